// Calendar arithmetic, FormatDateTime, date and time parsing, and the replaceable clock.
#include "platform/rtl/datetime.h"

#include <array>
#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>

#include "platform/rtl/exceptions.h"

namespace kz {

namespace {

// Day numbers below count whole days from day 0, 1899-12-30, and the fraction of a value is the
// time of day.
constexpr int64_t kMSecsPerDay = 86400000;
constexpr int64_t kFirstDay = -693593;    // 0001-01-01
constexpr int64_t kLastDay = 2958465;     // 9999-12-31
constexpr int64_t kUnixEpochDay = 25569;  // 1970-01-01

constexpr std::array<const char*, 12> kShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char*, 12> kLongMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<const char*, 7> kShortDayNames = {"Sun", "Mon", "Tue", "Wed",
                                                       "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 7> kLongDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                      "Thursday", "Friday", "Saturday"};

// Proleptic Gregorian calendar in 400-year eras, counted from 1970-01-01 (H. Hinnant).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Shifts the year so that it starts in March; January and February count with the previous
    // year, and the leap day falls at the end of a year. For 1970-01-01: y=1969, era 4, yoe 369,
    // doy 306, doe 135080, and 4*146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    // Floor division, so negative years still fall into the right 400-year era.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
    // Inverse of DaysFromCivil. z=0 gives era 4, doe 135080, yoe 369, doy 306 and mp 10, hence day
    // 1, month 1 and year 369 + 1600 + 1 = 1970.
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes out the extra days of the 4-, 100- and 400-year leap cycles before dividing by 365,
    // which leaves the year within the era.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// A value taken apart: the calendar day is the whole part (also for the negative values before
// 1899-12-30, whose fraction is the time of day read as a positive number).
struct Stamp {
    int64_t day = 0;
    int64_t msec = 0;  // of the day, rounded to the nearest millisecond
    bool valid = false;
};

// A fraction that rounds up to 24:00 either moves on to the next day (carry) or stays at the
// last millisecond of its own day, so that a separately decoded date still matches.
Stamp Split(TDateTime value, bool carry) {
    Stamp s;
    // Non-finite values and values more than a day outside the range return day 0, msec 0 and
    // invalid. The one-day margin admits fractional values whose truncated day may still be in
    // range; the day test below decides.
    if (!std::isfinite(value) || value < kFirstDay - 1 || value > kLastDay + 1) return s;
    // trunc rounds toward zero, so -1.25 gives day -1 and fraction 0.25, which is 06:00.
    const double whole = std::trunc(value);
    s.day = static_cast<int64_t>(whole);
    s.msec = std::llround(std::fabs(value - whole) * MSecsPerDay);
    // A fraction such as 0.99999999999 rounds to 86400000 ms. With carry it becomes 00:00:00.000
    // of the next day; without carry it becomes 23:59:59.999 of the same day.
    if (s.msec >= kMSecsPerDay) {
        if (carry) {
            ++s.day;
            s.msec -= kMSecsPerDay;
        } else {
            s.msec = kMSecsPerDay - 1;
        }
    }
    s.valid = s.day >= kFirstDay && s.day <= kLastDay;
    return s;
}

TDateTime Combine(TDateTime date, TDateTime time) {
    // Before day 0 the time is subtracted so that its magnitude still reads as the time: day -1
    // combined with 0.25 becomes -1.25.
    return date >= 0 ? date + time : date - time;
}

char Upper(char c) {
    // ASCII only; every other byte passes through unchanged.
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

bool StartsWithText(std::string_view s, size_t pos, std::string_view prefix) {
    // An empty prefix never matches, and a prefix longer than what is left of s fails.
    if (prefix.empty() || s.size() - pos < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (Upper(s[pos + i]) != Upper(prefix[i])) return false;
    }
    return true;
}

std::string Number(int value, int minDigits) {
    std::string digits = std::to_string(value);
    // Pads with leading zeros but never truncates: Number(7, 2) is "07", and Number(2024, 2) stays
    // "2024".
    if (static_cast<int>(digits.size()) < minDigits)
        digits.insert(0, minDigits - digits.size(), '0');
    return digits;
}

// Writes FormatDateTime output for one decoded value.
class DateTimeWriter {
  public:
    DateTimeWriter(TDateTime value, const TFormatSettings& fs) : fs_(fs) {
        const Stamp s = Split(value, true);
        // Invalid values leave year, month and day at 0, so Letter writes zeros and skips month
        // and weekday names.
        if (s.valid) {
            CivilFromDays(s.day - kUnixEpochDay, year_, month_, day_);
            // 0 is Sunday. Day 0, a Saturday, gives (0+13)%7 = 6, and day -1 gives 12%7 = 5,
            // Friday; adding 7 keeps negative remainders from going below zero.
            dayOfWeek_ = static_cast<int>(((s.day % 7) + 7 + 6) % 7);
        }
        // The split carries, so 23:59:59.9996 becomes midnight of the next day, and the date and
        // time fields agree.
        msecOfDay_ = s.msec;
        hour_ = static_cast<int>(s.msec / 3600000);
        minute_ = static_cast<int>(s.msec / 60000 % 60);
        second_ = static_cast<int>(s.msec / 1000 % 60);
        msec_ = static_cast<int>(s.msec % 1000);
    }

    std::string Write(std::string_view pattern) {
        Append(pattern, 0);
        return std::move(out_);
    }

  private:
    // Nested formats (short date inside "c", a short date that names "c") stop here.
    static constexpr int kMaxDepth = 2;

    void Append(std::string_view p, int depth) {
        // Depths 0 to 2 are written, so a format may expand a nested format that names another
        // one. A cycle of formats naming each other stops at depth 3, where nothing more is
        // written.
        if (depth > kMaxDepth) return;
        char last = 0;  // the previous pattern letter; "m" after "h" means minutes
        size_t i = 0;
        while (i < p.size()) {
            const char c = Upper(p[i]);
            // count gathers a run of one letter regardless of case, so "yyyy" and "YyYy" are both
            // one run of four.
            size_t count = 1;
            while (i + count < p.size() && Upper(p[i + count]) == c)
                ++count;
            if (c == '\'' || c == '"') {
                // Text between matching quotes is copied without the quotes; an unclosed quote
                // copies the rest of the pattern, and i then moves past the end.
                const size_t end = std::min(p.find(p[i], i + 1), p.size());
                out_ += p.substr(i + 1, end - i - 1);
                i = end + 1;
                continue;
            }
            // Non-letters are handled one character at a time, with '/' and ':' replaced by the
            // settings' separators. last is not reset here, so in "h:m" the m still follows h and
            // means minutes.
            if (c < 'A' || c > 'Z') {
                if (c == '/') {
                    out_ += fs_.DateSeparator;
                } else if (c == ':') {
                    out_ += fs_.TimeSeparator;
                } else {
                    out_ += p[i];
                }
                ++i;
                continue;
            }
            if (c == 'A') {
                i += AmPm(p, i);
            } else if (Letter(c, count, last, p, depth)) {
                i += count;
            } else {
                // Letters with no meaning are copied in their original case, and last keeps the
                // letter before them.
                out_ += p[i++];
                continue;
            }
            last = c;
        }
    }

    // One run of `count` equal letters; false when the letter is plain text.
    bool Letter(char c, size_t count, char last, std::string_view p, int depth) {
        switch (c) {
            case 'Y':
                // Two letters or fewer give the year modulo 100 in two digits, 2024 as "24"; three
                // or more give four digits.
                out_ += count <= 2 ? Number(year_ % 100, 2) : Number(year_, 4);
                return true;
            case 'M':
                // Only "m" or "mm" right after an hour letter means minutes; "n" always does.
                // Three letters give the short month name, and four or more the long one.
                if (last == 'H' && count <= 2) {
                    out_ += Number(minute_, static_cast<int>(count));
                } else if (count <= 2) {
                    out_ += Number(month_, static_cast<int>(count));
                } else if (month_ > 0) {
                    out_ += (count == 3 ? kShortMonthNames : kLongMonthNames)[month_ - 1];
                }
                return true;
            case 'D':
                // d and dd give the day number, ddd and dddd the weekday name, ddddd the short
                // date format, and six or more the long date format.
                if (count <= 2) {
                    out_ += Number(day_, static_cast<int>(count));
                } else if (count <= 4) {
                    if (day_ > 0) out_ += (count == 3 ? kShortDayNames : kLongDayNames)[dayOfWeek_];
                } else {
                    Append(count == 5 ? fs_.ShortDateFormat : fs_.LongDateFormat, depth + 1);
                }
                return true;
            case 'H': {
                int hour = hour_;
                // The 12-hour test looks only at the pattern of this nesting level; hour 0 shows
                // as 12 and hour 13 as 1.
                if (HasAmPm(p)) hour = hour % 12 == 0 ? 12 : hour % 12;
                out_ += Number(hour, count >= 2 ? 2 : 1);
                return true;
            }
            case 'N':
                out_ += Number(minute_, count >= 2 ? 2 : 1);
                return true;
            case 'S':
                out_ += Number(second_, count >= 2 ? 2 : 1);
                return true;
            case 'Z':
                // One or two z give the milliseconds unpadded; three or more pad them to three
                // digits.
                out_ += Number(msec_, count >= 3 ? 3 : 1);
                return true;
            case 'T':
                // t gives the short time format; tt or more gives the long one.
                Append(count == 1 ? fs_.ShortTimeFormat : fs_.LongTimeFormat, depth + 1);
                return true;
            case 'C':
                Append(fs_.ShortDateFormat, depth + 1);
                // The time is added only when the rounded millisecond of the day is not 0, so a
                // value at exactly midnight prints as a date alone.
                if (msecOfDay_ != 0) {
                    out_ += ' ';
                    Append(fs_.LongTimeFormat, depth + 1);
                }
                return true;
            default:
                return false;
        }
    }

    // "am/pm" and "a/p" show the pattern's own letters, "ampm" the settings' strings; any other
    // "a" is plain text. Returns the pattern length used.
    size_t AmPm(std::string_view p, size_t i) {
        const bool pm = hour_ >= 12;
        if (StartsWithText(p, i, "am/pm")) {
            // The two letters come from the pattern, so their case is kept: at 15:00, "AM/PM"
            // gives "PM" and "am/pm" gives "pm".
            out_ += p.substr(pm ? i + 3 : i, 2);
            return 5;
        }
        if (StartsWithText(p, i, "a/p")) {
            // One letter is taken from the pattern: at 15:00, "a/p" gives "p".
            out_ += p[pm ? i + 2 : i];
            return 3;
        }
        if (StartsWithText(p, i, "ampm")) {
            out_ += pm ? fs_.TimePMString : fs_.TimeAMString;
            return 4;
        }
        // A lone 'a' is copied as text and uses up one character.
        out_ += p[i];
        return 1;
    }

    // Any am/pm marker outside quotes switches the pattern's hours to the 12-hour clock.
    static bool HasAmPm(std::string_view p) {
        for (size_t i = 0; i < p.size(); ++i) {
            if (p[i] == '\'' || p[i] == '"') {
                // Quoted text is skipped, so a quoted "am/pm" does not switch the hours to the
                // 12-hour clock.
                i = std::min(p.find(p[i], i + 1), p.size());
            } else if (StartsWithText(p, i, "am/pm") || StartsWithText(p, i, "a/p") ||
                       StartsWithText(p, i, "ampm")) {
                return true;
            }
        }
        return false;
    }

    const TFormatSettings& fs_;
    int year_ = 0, month_ = 0, day_ = 0, dayOfWeek_ = 0;
    int hour_ = 0, minute_ = 0, second_ = 0, msec_ = 0;
    int64_t msecOfDay_ = 0;
    std::string out_;
};

}  // namespace

bool IsLeapYear(int year) {
    // 1900 is not a leap year; 2000 is.
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month) {
    static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A month outside 1 to 12 yields 0, which makes TryEncodeDate reject every day.
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& date) {
    if (year < 1 || year > 9999 || day < 1 || day > DaysInMonth(year, month)) return false;
    // DaysFromCivil counts from 1970-01-01, so adding kUnixEpochDay moves it onto day 0 of this
    // type: 1970-01-01 becomes 25569.
    date = static_cast<TDateTime>(DaysFromCivil(year, month, day) + kUnixEpochDay);
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime date;
    if (!TryEncodeDate(year, month, day, date))
        throw EConvertError("Invalid argument to date encode");
    return date;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& time) {
    if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 ||
        msec > 999)
        return false;
    // 1000.0 turns the sum into a double before the division: 12:00:00.000 is 43200000 ms, which
    // is 0.5.
    time = ((hour * 60 + min) * 60 + sec) * 1000.0 + msec;
    time /= MSecsPerDay;
    return true;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
    TDateTime time;
    if (!TryEncodeTime(hour, min, sec, msec, time))
        throw EConvertError("Invalid argument to time encode");
    return time;
}

void DecodeDate(TDateTime date, int& year, int& month, int& day) {
    // No carry, so a value a fraction of a millisecond before midnight still decodes to its own
    // day, in line with DecodeTime's cap.
    const Stamp s = Split(date, false);
    year = month = day = 0;
    // Out-of-range and non-finite values decode to 0/0/0.
    if (s.valid) CivilFromDays(s.day - kUnixEpochDay, year, month, day);
}

void DecodeTime(TDateTime time, int& hour, int& min, int& sec, int& msec) {
    // Uses the magnitude of the fraction, so negative values read as positive times. Non-finite
    // values give 00:00:00.000, and rounding is capped at 23:59:59.999.
    const int64_t ms =
        std::isfinite(time)
            ? std::min<int64_t>(std::llround(std::fabs(time - std::trunc(time)) * MSecsPerDay),
                                kMSecsPerDay - 1)
            : 0;
    hour = static_cast<int>(ms / 3600000);
    min = static_cast<int>(ms / 60000 % 60);
    sec = static_cast<int>(ms / 1000 % 60);
    msec = static_cast<int>(ms % 1000);
}

int DayOfWeek(TDateTime date) {
    const int64_t day = static_cast<int64_t>(std::trunc(date));
    // Day 0, 1899-12-30, was a Saturday.
    return static_cast<int>(((day % 7) + 7 + 6) % 7) + 1;
}

TDateTime IncMonth(TDateTime date, int months) {
    int year, month, day;
    DecodeDate(date, year, month, day);
    // Counting months from year 0 lets months be negative: 2024-01 minus one month gives a total
    // of 24287, which is year 2023, month 12.
    const int64_t total = static_cast<int64_t>(year) * 12 + (month - 1) + months;
    year = static_cast<int>(total / 12);
    month = static_cast<int>(total % 12) + 1;
    // A day past the end of the target month is pulled back: 2024-01-31 plus one month is
    // 2024-02-29.
    day = std::min(day, DaysInMonth(year, month));
    const double time = std::fabs(date - std::trunc(date));
    // EncodeDate throws EConvertError when the result falls outside years 1 to 9999.
    return Combine(EncodeDate(year, month, day), time);
}

std::string FormatDateTime(std::string_view pattern, TDateTime value) {
    return FormatDateTime(pattern, value, DefaultFormatSettings());
}

std::string FormatDateTime(std::string_view pattern, TDateTime value,
                           const TFormatSettings& settings) {
    return DateTimeWriter(value, settings).Write(pattern);
}

std::string DateToStr(TDateTime value) {
    // "ddddd" expands to the short date format, "tt" to the long time format, and "c" to the short
    // date plus the long time when the time is not midnight.
    return FormatDateTime("ddddd", value);
}
std::string TimeToStr(TDateTime value) {
    return FormatDateTime("tt", value);
}
std::string DateTimeToStr(TDateTime value) {
    return FormatDateTime("c", value);
}

namespace {

// Reads the pieces of a date or time text from left to right.
class Scanner {
  public:
    explicit Scanner(std::string_view s) : s_(s) {}

    void SkipBlanks() {
        // Only spaces and tabs count as blanks.
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t'))
            ++pos_;
    }
    bool AtEnd() {
        SkipBlanks();
        return pos_ == s_.size();
    }
    bool Take(char c) {
        if (pos_ >= s_.size() || s_[pos_] != c) return false;
        ++pos_;
        return true;
    }
    bool TakeAny(std::string_view chars) {
        // Takes at most one character, so "//" is not read as one separator.
        return pos_ < s_.size() && chars.find(s_[pos_]) != std::string_view::npos && Take(s_[pos_]);
    }
    bool TakeText(std::string_view text) {
        if (!StartsWithText(s_, pos_, text)) return false;
        pos_ += text.size();
        return true;
    }
    // An unsigned number of up to nine digits.
    bool Number(int& value, int& digits) {
        value = digits = 0;
        while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') {
            // Nine digits keep value below 10^9, within int range; a tenth digit fails the whole
            // number.
            if (++digits > 9) return false;
            value = value * 10 + (s_[pos_++] - '0');
        }
        return digits > 0;
    }

  private:
    std::string_view s_;
    size_t pos_ = 0;
};

enum class DateOrder { YMD, MDY, DMY };

// The order of year, month and day follows the first of them in the short date format.
DateOrder OrderOf(std::string_view format) {
    // Quoted text is skipped. "dd/mm/yyyy" gives DMY, and a format with no Y, M or D falls back to
    // YMD.
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = Upper(format[i]);
        if (c == '\'' || c == '"') {
            i = std::min(format.find(format[i], i + 1), format.size());
        } else if (c == 'Y') {
            return DateOrder::YMD;
        } else if (c == 'M') {
            return DateOrder::MDY;
        } else if (c == 'D') {
            return DateOrder::DMY;
        }
    }
    return DateOrder::YMD;
}

// A year written with one or two digits lies within 50 years of the current year.
int ExpandYear(int year) {
    int current, month, day;
    // Reads the installed clock through Date, so a replaced clock also moves this window.
    DecodeDate(Date(), current, month, day);
    // With the current year 2024, the base is 1974. 30 becomes 1930, which is below the base, so
    // 2030; 80 becomes 1980. Two-digit years thus cover 1974 to 2073.
    const int base = current - 50;
    year += base / 100 * 100;
    return year < base ? year + 100 : year;
}

bool ScanDate(Scanner& sc, TDateTime& date) {
    const TFormatSettings& fs = DefaultFormatSettings();
    // Any of '/', '-', '.' or the settings' separator is accepted between parts, and the two
    // separators of one text may differ.
    const std::string separators = std::string("/-.") + fs.DateSeparator;
    int n[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    sc.SkipBlanks();
    if (!sc.Number(n[0], digits[0]) || !sc.TakeAny(separators) || !sc.Number(n[1], digits[1]))
        return false;
    // A third number is optional; without it, the date falls in the current year.
    const bool withYear = sc.TakeAny(separators);
    if (withYear && !sc.Number(n[2], digits[2])) return false;
    int year = 0, month = 0, day = 0, yearDigits = 0;
    switch (OrderOf(fs.ShortDateFormat)) {
        case DateOrder::YMD:
            // In year-first order the year leads only when three parts are given; two parts are
            // read as month and day.
            if (withYear) {
                year = n[0], yearDigits = digits[0], month = n[1], day = n[2];
            } else {
                month = n[0], day = n[1];
            }
            break;
        case DateOrder::MDY:
            month = n[0], day = n[1], year = n[2], yearDigits = digits[2];
            break;
        case DateOrder::DMY:
            day = n[0], month = n[1], year = n[2], yearDigits = digits[2];
            break;
    }
    if (!withYear) {
        int unusedMonth, unusedDay;
        DecodeDate(Date(), year, unusedMonth, unusedDay);
    } else if (yearDigits <= 2) {
        year = ExpandYear(year);
    }
    // TryEncodeDate rejects days that do not exist, such as 2023-02-29.
    return TryEncodeDate(year, month, day, date);
}

bool ScanTime(Scanner& sc, TDateTime& time) {
    const TFormatSettings& fs = DefaultFormatSettings();
    int hour, min, sec = 0, msec = 0, digits;
    sc.SkipBlanks();
    // Hours and minutes are required; seconds are optional, and a fraction of a second may follow
    // only after seconds.
    if (!sc.Number(hour, digits) || !sc.Take(fs.TimeSeparator) || !sc.Number(min, digits))
        return false;
    if (sc.Take(fs.TimeSeparator)) {
        if (!sc.Number(sec, digits)) return false;
        if (sc.Take('.')) {
            // The digits are a fraction of a second: ".5" is 500 ms, ".1234" 123 ms.
            if (!sc.Number(msec, digits)) return false;
            for (; digits < 3; ++digits)
                msec *= 10;
            for (; digits > 3; --digits)
                msec /= 10;
        }
    }
    sc.SkipBlanks();
    // The settings' strings are tried first, then "AM" and "PM"; all of them compare without
    // regard to case.
    const bool am = sc.TakeText(fs.TimeAMString) || sc.TakeText("AM");
    const bool pm = !am && (sc.TakeText(fs.TimePMString) || sc.TakeText("PM"));
    if (am || pm) {
        // With a marker the hour must be 1 to 12: 12 AM becomes 0, 12 PM stays 12, and 1 PM
        // becomes 13.
        if (hour < 1 || hour > 12) return false;
        hour = hour % 12 + (pm ? 12 : 0);
    }
    return TryEncodeTime(hour, min, sec, msec, time);
}

[[noreturn]] void RaiseNotValid(std::string_view s, const char* what) {
    throw EConvertError("'" + std::string(s) + "' is not a valid " + what);
}

}  // namespace

bool TryStrToDate(std::string_view s, TDateTime& value) {
    Scanner sc(s);
    // Only blanks may follow the date.
    return ScanDate(sc, value) && sc.AtEnd();
}

bool TryStrToTime(std::string_view s, TDateTime& value) {
    Scanner sc(s);
    return ScanTime(sc, value) && sc.AtEnd();
}

bool TryStrToDateTime(std::string_view s, TDateTime& value) {
    Scanner sc(s);
    TDateTime date, time = 0;
    if (ScanDate(sc, date)) {
        // After a valid date, the rest must be blanks or a complete time; a date followed by
        // anything else fails without a retry.
        if (!sc.AtEnd() && !(ScanTime(sc, time) && sc.AtEnd())) return false;
        value = Combine(date, time);
        return true;
    }
    // When no date can be read, the whole text is tried again from its start as a time alone.
    return TryStrToTime(s, value);
}

TDateTime StrToDate(std::string_view s) {
    TDateTime value;
    // The message quotes the input, as in "'32/1' is not a valid date".
    if (!TryStrToDate(s, value)) RaiseNotValid(s, "date");
    return value;
}

TDateTime StrToTime(std::string_view s) {
    TDateTime value;
    if (!TryStrToTime(s, value)) RaiseNotValid(s, "time");
    return value;
}

TDateTime StrToDateTime(std::string_view s) {
    TDateTime value;
    if (!TryStrToDateTime(s, value)) RaiseNotValid(s, "date and time");
    return value;
}

namespace {

// The installed clock; empty means the system clock. Callers run it outside the lock so that a
// clock may itself read or replace the clock.
struct ClockSlot {
    std::mutex mutex;
    ClockFunction clock;
};

ClockSlot& Slot() {
    // A function-local static is built on first use, and C++11 and later make that construction
    // thread-safe.
    static ClockSlot slot;
    return slot;
}

}  // namespace

TDateTime Now() {
    ClockFunction clock;
    {
        std::lock_guard<std::mutex> lock(Slot().mutex);
        clock = Slot().clock;
    }
    // An empty slot falls back to SystemNow.
    return clock ? clock() : SystemNow();
}

TDateTime Date() {
    // trunc rounds toward zero, matching Split's day convention for values before day 0.
    return std::trunc(Now());
}

TDateTime Time() {
    const TDateTime now = Now();
    // The magnitude of the fraction is the time of day, as in DecodeTime.
    return std::fabs(now - std::trunc(now));
}

ClockFunction SetClock(ClockFunction clock) {
    std::lock_guard<std::mutex> lock(Slot().mutex);
    // Swapping hands back the previous clock; installing an empty function brings back the system
    // clock.
    std::swap(Slot().clock, clock);
    return clock;
}

TDateTime SystemNow() {
    using namespace std::chrono;
    // Milliseconds since the Unix epoch: the whole seconds go to localtime_r, and the remainder
    // becomes the millisecond field.
    const int64_t ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    // localtime_r is the reentrant POSIX form, which fills local rather than shared static
    // storage.
    localtime_r(&seconds, &local);
    // A leap second reads as the last second of its minute.
    return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
           EncodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59),
                      static_cast<int>(ms % 1000));
}

// The clock returns the same fixed value on every call.
ScopedClock::ScopedClock(TDateTime fixed) : ScopedClock([fixed] { return fixed; }) {}

// The previous clock is kept for the destructor to put back, so nested ScopedClocks restore in
// reverse order.
ScopedClock::ScopedClock(ClockFunction clock) : previous_(SetClock(std::move(clock))) {}

ScopedClock::~ScopedClock() {
    SetClock(std::move(previous_));
}

}  // namespace kz
