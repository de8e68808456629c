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
// Converts one character (one to four UTF-8 bytes, or a one- or two-byte code) directly
// between code pages; empty when it cannot be converted exactly.
std::string ConvertCodePage(std::string_view bytes, int fromCodePage, int toCodePage);

}  // namespace kz
