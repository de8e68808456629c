// Code-page orders of texts.
#include "framework/conditions/text_order.h"

#include <algorithm>

#include "platform/rtl/codepage.h"
#include "platform/rtl/sysutils.h"

namespace kz {

namespace {

bool IsAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The text in the ANSI code page; plain ASCII needs no conversion.
std::string AnsiBytes(std::string_view s) {
    return IsAscii(s) ? std::string(s) : UnicodeToCodePage(s, GetACP());
}

// ASCII letters in upper case; the trail bytes of double-byte characters (which may look
// like letters) stay as they are.
std::string FoldAnsi(std::string bytes, int codePage) {
    const bool doubleByte = codePage == CP_GB || codePage == CP_BIG5;
    for (size_t i = 0; i < bytes.size(); ++i) {
        auto c = static_cast<unsigned char>(bytes[i]);
        if (doubleByte && c >= 0x81) {
            ++i;
        } else if (c >= 'a' && c <= 'z') {
            bytes[i] = static_cast<char>(c - 'a' + 'A');
        }
    }
    return bytes;
}

int Sign(int v) {
    return (v > 0) - (v < 0);
}

}  // namespace

int CompareAnsiBytes(std::string_view a, std::string_view b) {
    int result = Sign(AnsiBytes(a).compare(AnsiBytes(b)));
    return result != 0 ? result : Sign(a.compare(b));
}

int CompareLocaleText(std::string_view a, std::string_view b) {
    return Sign(LocaleTextKey(a).compare(LocaleTextKey(b)));
}

std::string LocaleTextKey(std::string_view text) {
    // Characters the code page lacks all become '?': the UTF-8 form keeps them apart.
    return FoldAnsi(AnsiBytes(text), GetACP()) + '\0' + UpperCase(text);
}

}  // namespace kz
