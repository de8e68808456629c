// Code pages: conversion between UTF-8 text and byte strings of the legacy code pages.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kz {

constexpr int CP_GB = 936;
constexpr int CP_BIG5 = 950;
constexpr int CP_OEM_US = 437;
constexpr int CP_UTF8 = 65001;

// The system ANSI code page: the environment variable KZN_ACP when it holds a number,
// otherwise 936, unless a test has overridden it.
int GetACP();
// Overrides the system ANSI code page for this process; 0 returns to the default.
void SetACPOverride(int codePage);

// The iconv name of a code page ("CP936", "UTF-8", ...).
std::string CodePageName(int codePage);
bool IsCodePageSupported(int codePage);

// UTF-8 text to bytes in the code page. Characters the code page lacks, and malformed input,
// become '?', as the system conversion writes its default character.
std::string UnicodeToCodePage(std::string_view utf8, int codePage);
// Bytes in the code page to UTF-8 text; undecodable bytes become '?'.
std::string CodePageToUnicode(std::string_view bytes, int codePage);
// The BIG5 round-trip mapping: two ranges of BIG5 byte pairs that the system table cannot map
// (lead 0x81-0xFF with trail 0x80-0xA0, and 0xA3 with trail 0xC0-0xDF or 0xE1-0xFE) are given
// private code points so that they survive a conversion to Unicode and back. It applies to
// code page 950 (and to the ANSI code page when that is 950) while enabled; off by default.
void SetBig5RoundTrip(bool enabled);
bool Big5RoundTripEnabled();
// The code point a BIG5 pair maps to under the round-trip mapping, 0 when it has none; and the
// reverse (false when the code point is not one of the mapping's).
char32_t Big5RoundTripCodePoint(uint8_t lead, uint8_t trail);
bool Big5RoundTripBytes(char32_t codePoint, uint8_t& lead, uint8_t& trail);

// Converts one character (one to four UTF-8 bytes, or a one- or two-byte code) directly
// between code pages; empty when it cannot be converted exactly.
std::string ConvertCodePage(std::string_view bytes, int fromCodePage, int toCodePage);

}  // namespace kz
