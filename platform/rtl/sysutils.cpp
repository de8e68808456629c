// String and number helpers: UTF-8 aware positions, trimming, case and number parsing.
#include "platform/rtl/sysutils.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <locale.h>
#include <wctype.h>

#include "platform/rtl/exceptions.h"

namespace kz {

namespace {

// Length in bytes of the UTF-8 sequence that starts with lead byte c; 1 for malformed bytes.
size_t SeqLen(std::string_view s, size_t i) {
    auto c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    if (i + n > s.size()) return 1;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return n;
}

// Lets Length skip decoding when every byte is below 0x80, where bytes and characters coincide.
bool IsAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

// Tests single bytes, so the lead and continuation bytes of multibyte characters (all 0x80 or
// above) are never trimmed and a UTF-8 character stays whole.
bool IsTrimmable(unsigned char c) {
    return c <= ' ';
}

char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}
char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// The case tables of a UTF-8 locale, made once; without one, only ASCII letters change case.
locale_t CaseLocale() {
    // Function-local static: the names are tried in order once, on first use, and the first locale
    // newlocale accepts is kept for the process; nullptr when none exists, which MapCase treats as
    // ASCII-only.
    static const locale_t locale = [] {
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8", "en_US.utf8"})
            if (locale_t l = newlocale(LC_CTYPE_MASK, name, nullptr)) return l;
        return static_cast<locale_t>(nullptr);
    }();
    return locale;
}

// The code point of the well-formed sequence of n bytes at s[i].
char32_t DecodeUtf8(std::string_view s, size_t i, size_t n) {
    // Keeps only the payload bits of each byte: 5 from a two-byte lead, 4 from a three-byte lead,
    // 3 from a four-byte lead, and 6 from each continuation byte.
    auto b = [&](size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[i + k])); };
    switch (n) {
        case 2:
            return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
        case 3:
            return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
        default:
            return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) |
                   (b(3) & 0x3F);
    }
}

// Picks the shortest form for c: below 0x80 one byte, below 0x800 two, below 0x10000 three,
// otherwise four, with the lead byte marking the length.
void EncodeUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Appends s with every character mapped through the locale's case table (upper or lower).
void MapCase(std::string_view s, bool upper, std::string& out) {
    // Clears first, so a buffer reused by AnsiUpperCaseTo holds only this result; reserving
    // s.size() fits the common case where case changes keep the byte length.
    out.clear();
    out.reserve(s.size());
    locale_t locale = CaseLocale();
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        // ASCII bytes skip the locale lookup, so the output for them is the same whether or not a
        // UTF-8 locale was found.
        if (c < 0x80) {
            out += upper ? AsciiUpper(static_cast<char>(c)) : AsciiLower(static_cast<char>(c));
            ++i;
            continue;
        }
        size_t n = SeqLen(s, i);
        // A lone byte at or above 0x80 is malformed and is copied unchanged, as is every multibyte
        // character when no UTF-8 locale is available.
        if (n == 1 || !locale) {
            out.append(s.substr(i, n));
            i += n;
            continue;
        }
        char32_t code = DecodeUtf8(s, i, n);
        auto mapped = static_cast<char32_t>(upper ? towupper_l(static_cast<wint_t>(code), locale)
                                                  : towlower_l(static_cast<wint_t>(code), locale));
        // Surrogates and values past Unicode would not encode: the character stays as it came.
        if (mapped == code || mapped > 0x10FFFF || (mapped >= 0xD800 && mapped <= 0xDFFF))
            out.append(s.substr(i, n));
        else
            EncodeUtf8(mapped, out);
        i += n;
    }
}

}  // namespace

int Length(std::string_view s) {
    // For "héllo" the loop below counts h, é (two bytes), l, l, o and returns 5, although the text
    // has 6 bytes.
    if (IsAscii(s)) return static_cast<int>(s.size());
    int n = 0;
    for (size_t i = 0; i < s.size(); i += SeqLen(s, i))
        ++n;
    return n;
}

size_t Utf8Offset(std::string_view s, int charIndex) {
    size_t i = 0;
    // Stops at the end of s, so an index past the last character gives s.size(), and zero or a
    // negative index gives 0.
    for (int k = 0; k < charIndex && i < s.size(); ++k)
        i += SeqLen(s, i);
    return i;
}

int Pos(std::string_view sub, std::string_view s) {
    if (sub.empty()) return 0;
    size_t at = s.find(sub);
    if (at == std::string_view::npos) return 0;
    // Converts the byte offset of the match into a character position: in "héllo", "llo" starts at
    // byte 3, "hé" is 2 characters, so Pos returns 3.
    return Length(s.substr(0, at)) + 1;
}

std::string Copy(std::string_view s, int index, int count) {
    if (index < 1) index = 1;
    if (count <= 0) return {};
    // Character index 1 is byte offset 0. For Copy("añob", 2, 2), from is 1, the two characters
    // "ñ" and "o" span 3 bytes, and the result is "ño".
    size_t from = Utf8Offset(s, index - 1);
    if (from >= s.size()) return {};
    size_t to = from + Utf8Offset(s.substr(from), count);
    return std::string(s.substr(from, to - from));
}

void Delete(std::string& s, int index, int count) {
    // Unlike Copy, an index below 1 does nothing rather than being moved to 1; a count reaching
    // past the end erases to the end.
    if (index < 1 || count <= 0) return;
    size_t from = Utf8Offset(s, index - 1);
    if (from >= s.size()) return;
    size_t len = Utf8Offset(std::string_view(s).substr(from), count);
    s.erase(from, len);
}

void Insert(std::string_view sub, std::string& s, int index) {
    if (index < 1) index = 1;
    // An index past the last character gives s.size(), so sub is appended.
    s.insert(Utf8Offset(s, index - 1), sub);
}

std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && IsTrimmable(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && IsTrimmable(static_cast<unsigned char>(s[e - 1])))
        --e;
    return std::string(s.substr(b, e - b));
}

std::string TrimLeft(std::string_view s) {
    size_t b = 0;
    while (b < s.size() && IsTrimmable(static_cast<unsigned char>(s[b])))
        ++b;
    return std::string(s.substr(b));
}

std::string TrimRight(std::string_view s) {
    size_t e = s.size();
    while (e > 0 && IsTrimmable(static_cast<unsigned char>(s[e - 1])))
        --e;
    return std::string(s.substr(0, e));
}

// Changes bytes 'a' to 'z' only; every other byte, including each byte of a multibyte character,
// is left as is and the length never changes.
std::string UpperCase(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        c = AsciiUpper(c);
    return r;
}

std::string LowerCase(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        c = AsciiLower(c);
    return r;
}

std::string AnsiUpperCase(std::string_view s) {
    std::string r;
    MapCase(s, true, r);
    return r;
}

std::string AnsiLowerCase(std::string_view s) {
    std::string r;
    MapCase(s, false, r);
    return r;
}

void AnsiUpperCaseTo(std::string_view s, std::string& out) {
    MapCase(s, true, out);
}

int CompareText(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Compares bytes after ASCII upper-casing, so non-ASCII characters compare by their raw
        // UTF-8 bytes and only differ in case when they are the same bytes.
        auto ca = static_cast<unsigned char>(AsciiUpper(a[i]));
        auto cb = static_cast<unsigned char>(AsciiUpper(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // When one text is a prefix of the other, the shorter sorts first: "ab" before "abc".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool SameText(std::string_view a, std::string_view b) {
    // The length check answers unequal lengths before any byte is compared.
    return a.size() == b.size() && CompareText(a, b) == 0;
}

int CompareStr(std::string_view a, std::string_view b) {
    int c = a.compare(b);
    // Normalises std::string_view::compare, whose sign is all that is defined, to exactly -1, 0 or
    // 1.
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

std::string StringOfChar(char c, int count) {
    return count > 0 ? std::string(static_cast<size_t>(count), c) : std::string();
}

std::string StringReplaceAll(std::string_view s, std::string_view from, std::string_view to,
                             bool ignoreCase) {
    if (from.empty()) return std::string(s);
    // UpperCase changes no byte lengths, so a match offset in haystack is the same offset in s,
    // and the copied text keeps the original's case.
    std::string haystack = ignoreCase ? UpperCase(s) : std::string(s);
    std::string needle = ignoreCase ? UpperCase(from) : std::string(from);
    std::string r;
    size_t i = 0;
    while (true) {
        size_t at = haystack.find(needle, i);
        if (at == std::string::npos) break;
        r.append(s.substr(i, at - i));
        r.append(to);
        // Searching resumes after the whole match, so replacements never overlap and text inserted
        // from to is never searched again.
        i = at + needle.size();
    }
    r.append(s.substr(i));
    return r;
}

std::vector<std::string> SplitString(std::string_view text, std::string_view separator) {
    std::vector<std::string> parts;
    if (separator.empty()) {
        parts.emplace_back(text);
        return parts;
    }
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        // When no separator is left, npos as the length takes the rest of the text; "a,b," with
        // "," gives "a", "b" and "".
        parts.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + separator.size();
    }
}

std::string QuotedStr(std::string_view s, char quote) {
    std::string r(1, quote);
    for (char c : s) {
        r += c;
        // A quote inside the text is doubled: QuotedStr("it's") gives "'it''s'".
        if (c == quote) r += quote;
    }
    r += quote;
    return r;
}

std::string IntToStr(int64_t value) {
    return std::to_string(value);
}

std::string IntToHex(int64_t value, int digits) {
    static const char hex[] = "0123456789ABCDEF";
    // The conversion to unsigned gives negative values their two's-complement digits: -1 gives
    // sixteen 'F's.
    auto u = static_cast<uint64_t>(value);
    std::string r;
    // do-while so that zero still yields "0"; digits only pads with leading zeros and never
    // shortens: IntToHex(255, 4) gives "00FF".
    do {
        r.insert(r.begin(), hex[u & 0xF]);
        u >>= 4;
    } while (u != 0);
    if (static_cast<int>(r.size()) < digits)
        r.insert(0, static_cast<size_t>(digits) - r.size(), '0');
    return r;
}

bool TryStrToInt64(std::string_view text, int64_t& value) {
    std::string s = Trim(text);
    size_t i = 0;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    int base = 10;
    if (i < s.size() && s[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= s.size()) return false;
    uint64_t acc = 0;
    // A negative value may reach 2^63, one more than the largest positive one, so
    // "-9223372036854775808" parses.
    const uint64_t limit = neg ? uint64_t(1) << 63 : (uint64_t(1) << 63) - 1;
    for (; i < s.size(); ++i) {
        char c = s[i];
        int d = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : 99;
        if (d >= base) return false;
        // Tests before multiplying whether acc * base + d would exceed limit, so the accumulator
        // never wraps.
        if (acc > (limit - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base)) {
            // Hexadecimal literals may spell the full 64-bit pattern, as "$FFFFFFFFFFFFFFFF".
            if (base != 16 || acc > (UINT64_MAX - static_cast<uint64_t>(d)) / 16) return false;
        }
        acc = acc * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    }
    if (base == 10 && acc > limit) return false;
    // The negation is done in unsigned arithmetic, so 2^63 becomes the most negative int64, and a
    // hexadecimal pattern above the int64 range, such as all sixteen F digits, reads as a negative
    // value (-1).
    value = neg ? static_cast<int64_t>(0 - acc) : static_cast<int64_t>(acc);
    return true;
}

bool TryStrToInt(std::string_view s, int32_t& value) {
    int64_t v;
    if (!TryStrToInt64(s, v)) return false;
    std::string t = Trim(s);
    // Re-detects hexadecimal notation on the trimmed text, because TryStrToInt64 does not report
    // which base it used.
    bool hex = t.find('$') != std::string::npos || t.find("0x") != std::string::npos ||
               t.find("0X") != std::string::npos;
    // Hexadecimal values up to 32 bits are taken as bit patterns: "$FFFFFFFF" gives -1, as the
    // 64-bit parse does with sixteen digits.
    if (hex && v >= 0 && v <= 0xFFFFFFFFLL) {
        value = static_cast<int32_t>(static_cast<uint32_t>(v));
        return true;
    }
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return false;
    value = static_cast<int32_t>(v);
    return true;
}

int32_t StrToInt(std::string_view s) {
    int32_t v;
    if (!TryStrToInt(s, v))
        throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
    return v;
}

int64_t StrToInt64(std::string_view s) {
    int64_t v;
    if (!TryStrToInt64(s, v))
        throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
    return v;
}

int32_t StrToIntDef(std::string_view s, int32_t def) {
    int32_t v;
    return TryStrToInt(s, v) ? v : def;
}

int64_t StrToInt64Def(std::string_view s, int64_t def) {
    int64_t v;
    return TryStrToInt64(s, v) ? v : def;
}

bool TryStrToFloat(std::string_view text, double& value) {
    std::string s = Trim(text);
    if (s.empty()) return false;
    // Only plain decimal notation: no hexadecimal floats, "inf" or "nan" spellings.
    size_t i = 0;
    // This scan only validates the shape; the value itself comes from std::from_chars below.
    if (s[i] == '+' || s[i] == '-') ++i;
    bool digits = false;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
        ++i, digits = true;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
            ++i, digits = true;
    }
    // Requires at least one digit before or after the point, so "." or "+" alone fails, while "5."
    // and ".5" pass.
    if (!digits) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        bool exp = false;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
            ++i, exp = true;
        if (!exp) return false;
    }
    if (i != s.size()) return false;
    // from_chars ignores the process locale, unlike strtod.
    size_t start = s[0] == '+' ? 1 : 0;
    double v = 0;
    auto [end, ec] = std::from_chars(s.data() + start, s.data() + s.size(), v);
    // Out of range with a negative exponent is an underflow and gives zero, as "1e-400" does;
    // otherwise it is an overflow and fails, as "1e400" does.
    if (ec == std::errc::result_out_of_range) {
        size_t e = s.find_first_of("eE");
        bool underflow = e != std::string::npos && e + 1 < s.size() && s[e + 1] == '-';
        if (!underflow) return false;
        v = 0;
    } else if (ec != std::errc() || end != s.data() + s.size()) {
        return false;
    }
    value = v;
    return true;
}

double StrToFloat(std::string_view s) {
    double v;
    if (!TryStrToFloat(s, v))
        throw EConvertError("'" + std::string(s) + "' is not a valid floating point value");
    return v;
}

double StrToFloatDef(std::string_view s, double def) {
    double v;
    return TryStrToFloat(s, v) ? v : def;
}

}  // namespace kz
