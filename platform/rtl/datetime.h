// Dates and times: TDateTime counts days since 1899-12-30, the fraction is the time of day.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/rtl/format.h"

namespace kz {

using TDateTime = double;

constexpr double MSecsPerDay = 86400000.0;

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
// EncodeDate raises EConvertError "Invalid argument to date encode" for an impossible day.
TDateTime EncodeDate(int year, int month, int day);
bool TryEncodeDate(int year, int month, int day, TDateTime& date);
// EncodeTime raises EConvertError "Invalid argument to time encode".
TDateTime EncodeTime(int hour, int min, int sec, int msec);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& time);
void DecodeDate(TDateTime date, int& year, int& month, int& day);
void DecodeTime(TDateTime time, int& hour, int& min, int& sec, int& msec);
int DayOfWeek(TDateTime date);  // 1 = Sunday
TDateTime IncMonth(TDateTime date, int months = 1);

// Patterns (letters in either case): y yy yyyy, m mm mmm mmmm (minutes after h), d dd ddd dddd
// ddddd (short date) dddddd (long date), h hh, n nn, s ss, z zzz, t tt, am/pm a/p, c,
// "/" and ":" (the separators), 'quoted' and "quoted" literals; anything else is copied.
std::string FormatDateTime(std::string_view pattern, TDateTime value);
std::string FormatDateTime(std::string_view pattern, TDateTime value,
                           const TFormatSettings& settings);
std::string DateToStr(TDateTime value);
std::string TimeToStr(TDateTime value);
std::string DateTimeToStr(TDateTime value);  // short date and long time; the time only when not 0
// Parse texts in the short date order (year, month, day) with the date separator, and an
// optional time "hh:nn[:ss[.zzz]]". StrToDate raises EConvertError "'x' is not a valid date".
bool TryStrToDate(std::string_view s, TDateTime& value);
bool TryStrToTime(std::string_view s, TDateTime& value);
bool TryStrToDateTime(std::string_view s, TDateTime& value);
TDateTime StrToDate(std::string_view s);
TDateTime StrToTime(std::string_view s);
TDateTime StrToDateTime(std::string_view s);

// The clock that Now, Date and Time read. Tests replace it to make time deterministic.
using ClockFunction = std::function<TDateTime()>;
TDateTime Now();
TDateTime Date();
TDateTime Time();
// Installs a clock for the whole process and returns the previous one; an empty function
// restores the system clock.
ClockFunction SetClock(ClockFunction clock);
// The system clock in local time.
TDateTime SystemNow();

// Installs a fixed clock while it lives.
class ScopedClock {
  public:
    explicit ScopedClock(TDateTime fixed);
    explicit ScopedClock(ClockFunction clock);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

  private:
    ClockFunction previous_;
};

}  // namespace kz
