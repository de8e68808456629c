// The common routine library: strings, dates, numbers, query conditions, durations, logs,
// the stored-password codec, code-page conversion and the GB/BIG5 code tables.
// Conversions return neutral values instead of raising; log writers never raise.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "platform/rtl/datetime.h"
#include "platform/rtl/variant.h"

namespace kz {

// ---- strings -------------------------------------------------------------------------------

std::string PadLeft(std::string_view text, int width, char pad = ' ');
std::string PadRight(std::string_view text, int width, char pad = ' ');
// The text with each tab replaced by blanks up to the next stop every `every` characters, as
// a list draws a line with expanded tabs.
std::string ExpandTabs(std::string_view text, int every = 8);
// The n-th (from 1) field separated by sep; empty when there are fewer than n fields.
std::string GetField(std::string_view text, std::string_view sep, int n);
// Separators + 1; 0 for empty text.
int CountFields(std::string_view text, std::string_view sep);
// Returns the part before the first separator and leaves the rest in text; without a
// separator returns the whole text and empties it.
std::string SplitFirst(std::string& text, std::string_view sep);
// Replaces every occurrence (searching again from the start after each replacement), then
// trims when asked. Nothing is replaced when search and replacement are equal without regard
// to case, or when the replacement contains the search text (which would never end).
std::string ReplaceAll(std::string_view text, std::string_view search, std::string_view replacement,
                       bool trim);
// value with at least digits digits, zero-filled ("%.*d").
std::string ZeroPad(int digits, int64_t value);
bool IsLocalHost(std::string_view host);
// The Chinese caption of an English button name; other texts unchanged.
std::string ButtonCaption(std::string_view name);
// The 16-bit value of the four hexadecimal digits at characters 2 to 5; 0 when they are not.
uint16_t HexCode4(std::string_view text);
// Two bytes: high byte, then low byte.
std::string CodeToStr(uint16_t code);

// ---- dates and numbers ---------------------------------------------------------------------

std::string FormatDateByKind(int kind, std::string_view sep, TDateTime date);
std::string FormatDateTimeByKind(int kind, std::string_view sep, TDateTime dateTime);
// Display text to the stored "YYYYMMDD" form; "0" when blank or a part is not positive.
std::string DateTextToDate8(std::string_view text, int kind, std::string_view sep);
TDateTime ParseDateByKind(std::string_view text, int kind, std::string_view sep);
TDateTime StrToDate8(std::string_view date8);
bool IsValidDate8(std::string_view date8);
TDateTime StrToDateTime17(std::string_view text);
double RoundDecimal(int decimals, double value);
int CompareFloat(double a, double b);
bool IsEmptyOrNull(const Variant& v);
Variant IfThenVar(bool flag, const Variant& a, const Variant& b);
// [total seconds, duration text] of a + sign * b; (0, "000:00:00") when refused.
Variant AddTimes(std::string_view a, std::string_view b, int sign);
std::string FormatSeconds(int64_t seconds);

// ---- query conditions ----------------------------------------------------------------------

enum ConditionValueKind { cvkText = 1, cvkNumber = 2, cvkNumber2 = 3 };

void AddRangeCondition(std::string& where, std::string_view field, const Variant& value,
                       std::string& condition, bool startAtOne, int valueKind);
void AddInCondition(std::string& where, std::string_view field, const Variant& value,
                    std::string& condition);

// ---- logs ----------------------------------------------------------------------------------

bool WriteAlertLog(std::string_view name, std::string_view text, std::string_view period);
bool WriteErrorLog(std::string_view text);
// A report block in the error log; e may be null.
void LogException(const std::exception* e, std::string_view context, std::string_view note);

// ---- code pages and passwords --------------------------------------------------------------

std::string WideToAnsi(std::string_view wide, int codePage);
std::string AnsiToWide(std::string_view ansi, int codePage);
Variant VarWideToAnsi(const Variant& v, int codePage);
Variant VarAnsiToWide(const Variant& v, int codePage);
// Byte strings: GB (code page 936) to BIG5 (950) and back, through the code tables.
std::string GBToBig5(std::string_view gb);
std::string Big5ToGB(std::string_view big5);
std::string EncodePassword(std::string_view clear);
std::string DecodeSQLSa(std::string_view stored);

constexpr const char* kEmptyPasswordMarker = "KZ_Say_NoPassWord_ThePassWordIsEmpty";
constexpr const char* kPasswordErrorMarker = "KZ_Say_Password_Error";

}  // namespace kz
