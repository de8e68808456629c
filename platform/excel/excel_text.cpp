// Text repair and cutting for workbook cells and sheet names.
#include "platform/excel/excel_text.h"

#include <cstdint>

#include "platform/rtl/sysutils.h"

namespace kz {

namespace {

constexpr char32_t Replacement = 0xFFFD;

// Decodes one character at s[i]; advances i. Overlong forms, surrogates and values beyond
// U+10FFFF are malformed and give U+FFFD for their first byte.
char32_t NextCodePoint(std::string_view s, size_t& i) {
    // Callers must keep i below s.size(). Every failure path advances i by one byte only, so the
    // bytes after a bad lead byte are decoded again on their own.
    auto b0 = static_cast<uint8_t>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        ++i;
        return Replacement;
    }
    if (i + extra >= s.size()) {
        ++i;
        return Replacement;
    }
    for (int k = 1; k <= extra; ++k) {
        auto b = static_cast<uint8_t>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return Replacement;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Example: "\xC0\x80" decodes to 0, below min 0x80, so it gives U+FFFD for \xC0. The lone \x80
    // then matches no lead pattern and gives a second U+FFFD.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return Replacement;
    }
    i += extra + 1;
    return cp;
}

// Expects at most U+10FFFF. The callers here only pass decoded values or the '_' substitute.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool IsPlainAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<uint8_t>(c) >= 0x80) return false;
    return true;
}

}  // namespace

std::string_view ExcelCellText(std::string_view utf8, std::string& buffer) {
    // Fast path: short pure-ASCII text needs no decoding.
    if (utf8.size() <= MaxCellTextUnits && IsPlainAscii(utf8)) return utf8;
    // First check without copying: well-formed text within the limit is taken as it is.
    size_t units = 0;
    bool clean = true;
    for (size_t i = 0; i < utf8.size() && clean;) {
        size_t start = i;
        char32_t cp = NextCodePoint(utf8, i);
        // Units are UTF-16 code units, so a character at or above U+10000 counts twice. For
        // example, U+1F600 takes four UTF-8 bytes and counts as 2 units.
        units += cp >= 0x10000 ? 2 : 1;
        // A U+FFFD result is clean only if the source bytes really were the encoded U+FFFD.
        // "\xC3(" decodes \xC3 to U+FFFD from a single byte, so it forces the copy path.
        clean = units <= MaxCellTextUnits &&
                (cp != Replacement || utf8.substr(start, i - start) == "\xEF\xBF\xBD");
    }
    // The result points either into utf8 or into buffer, so both must outlive it.
    if (clean) return utf8;
    buffer.clear();
    units = 0;
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = NextCodePoint(utf8, i);
        size_t width = cp >= 0x10000 ? 2 : 1;
        // Stops before a character that would pass the limit, so a surrogate pair is never split.
        if (units + width > MaxCellTextUnits) break;
        units += width;
        AppendUtf8(buffer, cp);
    }
    return buffer;
}

void ExcelTextToUtf16(std::string_view utf8, std::u16string& out) {
    out.clear();
    size_t i = 0;
    while (i < utf8.size()) {
        char32_t cp = NextCodePoint(utf8, i);
        if (cp >= 0x10000) {
            if (out.size() + 2 > MaxCellTextUnits) break;
            cp -= 0x10000;
            // Example: U+1F600 minus 0x10000 is 0xF600. The high unit is 0xD800+0x3D = D83D and
            // the low unit is 0xDC00+0x200 = DE00.
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            if (out.size() + 1 > MaxCellTextUnits) break;
            out += static_cast<char16_t>(cp);
        }
    }
}

bool SanitizeSheetName(std::string_view name, std::string& out, std::string& error) {
    out.clear();
    size_t units = 0;
    size_t i = 0;
    while (i < name.size()) {
        char32_t cp = NextCodePoint(name, i);
        switch (cp) {
            case '[':
            case ']':
            case ':':
            case '*':
            case '?':
            case '/':
            case '\\':
                cp = '_';
                break;
            default:
                // Control characters and DEL are replaced like the forbidden punctuation, so the
                // name keeps its length in characters.
                if (cp < 0x20 || cp == 0x7F) cp = '_';
        }
        size_t width = cp >= 0x10000 ? 2 : 1;
        if (units + width > MaxSheetNameUnits) break;
        units += width;
        AppendUtf8(out, cp);
    }
    // Only an empty input leaves out empty, since every character is appended or replaced with
    // '_'. error is written only when false is returned.
    if (out.empty()) {
        error = "A sheet name cannot be empty";
        return false;
    }
    // Checked after truncation, so a cut that leaves an apostrophe at the end also fails.
    if (out.front() == '\'' || out.back() == '\'') {
        error = "The sheet name '" + out + "' cannot begin or end with an apostrophe";
        return false;
    }
    if (SameText(out, "History")) {
        error = "The sheet name 'History' is reserved";
        return false;
    }
    return true;
}

}  // namespace kz
