// Statements the service accepts as text from clients beyond single SELECTs: the one write it
// knows, the removal of a record's attachment rows, is recognised and re-issued with bound
// values; anything else is refused.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kz {

struct TAttachmentDelete {
    std::string Parent;     // program
    std::string CompanyID;  // company
    std::string KeyValues;  // the record's key values joined with "||"
};

// Recognises " DELETE FROM ATTACH WHERE Parent = '...' AND CompanyID = '...' AND KeyValues =
// '...' " (keywords and names without regard to case, any blanks, an optional ";");
// nullopt for any other text.
std::optional<TAttachmentDelete> ParseAttachmentDelete(std::string_view sql);

// The next serial after the used ones: values are the serials already stored, prefix the
// text every serial starts with, width the number of digits after it (0: as many as the
// longest used one, at least one). nullopt when the next number does not fit the width.
std::optional<std::string> NextSerial(const std::vector<std::string>& used,
                                      const std::string& prefix, int width);

}  // namespace kz
