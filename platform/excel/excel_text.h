// Texts as workbooks take them: UTF-8 checked and cut to a cell's limit, UTF-16 for the .xls
// format, and sheet names within the spreadsheet program's rules.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kz {

// A cell holds at most 32,767 UTF-16 units; longer texts are cut there (whole characters only)
// rather than refused, so an export of a long memo field still completes.
constexpr size_t MaxCellTextUnits = 32767;
// A sheet name holds at most 31 characters.
constexpr size_t MaxSheetNameUnits = 31;

// The text as a cell stores it: malformed UTF-8 becomes U+FFFD and the text is cut after
// MaxCellTextUnits UTF-16 units. Returns the input unchanged (no copy) in the common case.
std::string_view ExcelCellText(std::string_view utf8, std::string& buffer);

// UTF-8 to UTF-16 with the same repair and cut; out is replaced.
void ExcelTextToUtf16(std::string_view utf8, std::u16string& out);

// The sheet name made valid: each of []:*?/\ and every control character becomes "_", and the
// name is cut to MaxSheetNameUnits. Names the program refuses outright (empty, starting or
// ending with an apostrophe, "History") give false with a reason in error.
bool SanitizeSheetName(std::string_view name, std::string& out, std::string& error);

}  // namespace kz
