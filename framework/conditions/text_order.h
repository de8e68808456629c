// Orders of texts as the system's ANSI code page sees them: the select panel compares its
// bounds and sorts its values the way the suite's users expect from their code page (GBK puts
// the common characters in pinyin order, BIG5 in stroke order).
#pragma once

#include <string>
#include <string_view>

namespace kz {

// Byte order of the two texts in the system ANSI code page; texts that the code page cannot
// tell apart fall back to the byte order of their UTF-8 forms. <0, 0 or >0.
int CompareAnsiBytes(std::string_view a, std::string_view b);
// The same order with the ASCII letters compared without regard to case; 0 only for texts
// that differ in the case of letters at most.
int CompareLocaleText(std::string_view a, std::string_view b);
// A text that equals another's key exactly when CompareLocaleText finds them equal.
std::string LocaleTextKey(std::string_view text);

}  // namespace kz
