// String and number helpers with the runtime's familiar names and semantics. Texts are UTF-8;
// positions given to or returned by Pos, Copy, Delete and Insert count characters from 1.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kz {

// Characters of a UTF-8 text (a malformed byte counts as one character).
int Length(std::string_view s);
// Byte offset of the character with the given 0-based index; s.size() when past the end.
size_t Utf8Offset(std::string_view s, int charIndex);

// Position (from 1) of the first occurrence of sub in s, 0 when absent or sub is empty.
int Pos(std::string_view sub, std::string_view s);
// count characters starting at the character index (from 1); out-of-range parts are dropped.
std::string Copy(std::string_view s, int index, int count);
void Delete(std::string& s, int index, int count);
void Insert(std::string_view sub, std::string& s, int index);

// Trimming removes blanks and control characters (code points up to U+0020) at the ends.
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

// Case changes touch the ASCII letters only, as the runtime's UpperCase and LowerCase do.
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
int CompareText(std::string_view a, std::string_view b);
// Case changes of every letter that has a case (Latin with accents, Greek, Cyrillic, full-width
// letters), as the runtime's AnsiUpperCase and AnsiLowerCase follow the user's locale. Each
// character maps to one character; characters without case (Chinese) and malformed bytes stay
// as they are.
std::string AnsiUpperCase(std::string_view s);
std::string AnsiLowerCase(std::string_view s);
// AnsiUpperCase into a buffer the caller keeps, for loops that compare many texts.
void AnsiUpperCaseTo(std::string_view s, std::string& out);
bool SameText(std::string_view a, std::string_view b);
int CompareStr(std::string_view a, std::string_view b);

std::string StringOfChar(char c, int count);
std::string StringReplaceAll(std::string_view s, std::string_view from, std::string_view to,
                             bool ignoreCase = false);
std::string QuotedStr(std::string_view s, char quote = '\'');
// The parts of a text between separators: n separators give n + 1 parts, empty ones included.
std::vector<std::string> SplitString(std::string_view text, std::string_view separator);
inline std::vector<std::string> SplitString(std::string_view text, char separator) {
    return SplitString(text, std::string_view(&separator, 1));
}
std::string IntToStr(int64_t value);
std::string IntToHex(int64_t value, int digits);

// Integer parsing accepts surrounding blanks, a sign, decimal digits or "$"/"0x" hexadecimal.
bool TryStrToInt(std::string_view s, int32_t& value);
bool TryStrToInt64(std::string_view s, int64_t& value);
int32_t StrToInt(std::string_view s);  // EConvertError "'x' is not a valid integer value"
int64_t StrToInt64(std::string_view s);
int32_t StrToIntDef(std::string_view s, int32_t def);
int64_t StrToInt64Def(std::string_view s, int64_t def);

// Float parsing accepts surrounding blanks, a sign, digits with '.' and an exponent.
bool TryStrToFloat(std::string_view s, double& value);
double StrToFloat(std::string_view s);  // EConvertError "'x' is not a valid floating point value"
double StrToFloatDef(std::string_view s, double def);

// Integer division and modulus that truncate towards zero, as the runtime's div and mod.
inline int64_t Div(int64_t a, int64_t b) {
    return a / b;
}
inline int64_t Mod(int64_t a, int64_t b) {
    return a % b;
}

}  // namespace kz
