// Tests of the calendar, FormatDateTime, date and time parsing and the replaceable clock.
#include "platform/rtl/datetime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <ctime>
#include <thread>
#include <vector>

#include "platform/rtl/exceptions.h"

namespace kz {
namespace {

// Uses the row's name field as the gtest parameter name, so each name must be unique and a valid
// test name.
template <class Row>
std::string RowName(const testing::TestParamInfo<Row>& info) {
    return info.param.name;
}

// Failure messages name the row instead of dumping its bytes.
template <class Row>
requires requires(const Row& r) {
    // Restricts PrintTo to row types that have a name member.
    r.name;
}
void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name;
}

// Defaulted equality and the stream operators below let EXPECT_EQ compare whole dates and times
// and print them.
struct Ymd {
    int year, month, day;
    friend bool operator==(const Ymd&, const Ymd&) = default;
};

// Wraps DecodeDate's out parameters in one comparable value.
Ymd DecodeYmd(TDateTime value) {
    Ymd d{};
    DecodeDate(value, d.year, d.month, d.day);
    return d;
}

struct Hmsz {
    int hour, min, sec, msec;
    friend bool operator==(const Hmsz&, const Hmsz&) = default;
};

// Wraps DecodeTime's out parameters in one comparable value.
Hmsz DecodeHmsz(TDateTime value) {
    Hmsz t{};
    DecodeTime(value, t.hour, t.min, t.sec, t.msec);
    return t;
}

std::ostream& operator<<(std::ostream& os, const Ymd& d) {
    return os << d.year << '-' << d.month << '-' << d.day;
}
std::ostream& operator<<(std::ostream& os, const Hmsz& t) {
    return os << t.hour << ':' << t.min << ':' << t.sec << '.' << t.msec;
}

// Tuesday 2024-03-05 14:07:09.045.
const TDateTime kSample = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 45);

// ---- Calendar ---------------------------------------------------------------------------------

struct DateRow {
    // serial counts days from 1899-12-30 as day 0. dayOfWeek runs 1 for Sunday through 7 for
    // Saturday, as the DayZero and SundayBefore rows show.
    const char* name;
    Ymd date;
    TDateTime serial;
    int dayOfWeek;
};

class DateCases : public testing::TestWithParam<DateRow> {};

TEST_P(DateCases, EncodeDecodeAndWeekday) {
    const DateRow& r = GetParam();
    EXPECT_EQ(EncodeDate(r.date.year, r.date.month, r.date.day), r.serial);
    EXPECT_EQ(DecodeYmd(r.serial), r.date);
    EXPECT_EQ(DayOfWeek(r.serial), r.dayOfWeek);
}

// The rows cover both sides of day zero as well as the first and last days of the calendar,
// 0001-01-01 and 9999-12-31.
INSTANTIATE_TEST_SUITE_P(Calendar, DateCases,
                         testing::Values(DateRow{"DayZero", {1899, 12, 30}, 0, 7},
                                         DateRow{"DayBefore", {1899, 12, 29}, -1, 6},
                                         DateRow{"SundayBefore", {1899, 12, 24}, -6, 1},
                                         DateRow{"Year1900", {1900, 1, 1}, 2, 2},
                                         DateRow{"UnixEpoch", {1970, 1, 1}, 25569, 5},
                                         DateRow{"Year2000", {2000, 1, 1}, 36526, 7},
                                         DateRow{"LeapDay", {2000, 2, 29}, 36585, 3},
                                         DateRow{"Sample", {2024, 3, 5}, 45356, 3},
                                         DateRow{"First", {1, 1, 1}, -693593, 2},
                                         DateRow{"Last", {9999, 12, 31}, 2958465, 6}),
                         RowName<DateRow>);

TEST(Calendar, LeapYearsAndMonthLengthsFollowTheGregorianRules) {
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_FALSE(IsLeapYear(2023));
    EXPECT_EQ(DaysInMonth(2024, 2), 29);
    EXPECT_EQ(DaysInMonth(2100, 2), 28);
    EXPECT_EQ(DaysInMonth(2023, 4), 30);
    EXPECT_EQ(DaysInMonth(2023, 12), 31);
}

// On failure TryEncodeDate leaves value untouched, which the -12345 sentinel checks. Years 0 and
// 10000 fall outside the calendar, just like impossible days and months.
TEST(Calendar, ImpossibleDatesAreRefused) {
    const Ymd bad[] = {{2023, 2, 29}, {1900, 2, 29}, {2024, 13, 1}, {2024, 0, 1},
                       {2024, 4, 31}, {2024, 1, 0},  {0, 1, 1},     {10000, 1, 1}};
    for (const Ymd& d : bad) {
        SCOPED_TRACE(testing::Message() << d);
        TDateTime value = -12345;
        EXPECT_FALSE(TryEncodeDate(d.year, d.month, d.day, value));
        EXPECT_EQ(value, -12345);
        try {
            EncodeDate(d.year, d.month, d.day);
            ADD_FAILURE() << "no exception";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), "Invalid argument to date encode");
        }
    }
}

// The time part decodes the same whether or not a whole day count is added. It is rounded to the
// nearest millisecond: 0.4 ms after ten o'clock stays at .000 and 0.6 ms becomes .001.
TEST(Calendar, TimesEncodeAndDecodeToTheMillisecond) {
    const Hmsz times[] = {{0, 0, 0, 0}, {14, 7, 9, 45}, {23, 59, 59, 999}, {12, 0, 0, 1}};
    for (const Hmsz& t : times) {
        SCOPED_TRACE(testing::Message() << t);
        EXPECT_EQ(DecodeHmsz(EncodeTime(t.hour, t.min, t.sec, t.msec)), t);
        EXPECT_EQ(DecodeHmsz(45356 + EncodeTime(t.hour, t.min, t.sec, t.msec)), t);
    }
    EXPECT_EQ(DecodeHmsz(0.5), (Hmsz{12, 0, 0, 0}));
    const TDateTime ten = EncodeTime(10, 0, 0, 0);
    EXPECT_EQ(DecodeHmsz(ten + 0.4 / MSecsPerDay), (Hmsz{10, 0, 0, 0}));
    EXPECT_EQ(DecodeHmsz(ten + 0.6 / MSecsPerDay), (Hmsz{10, 0, 0, 1}));
}

// Each field is checked against its own range. A negative hour is refused as well.
TEST(Calendar, ImpossibleTimesAreRefused) {
    const Hmsz bad[] = {
        {24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}, {-1, 0, 0, 0}};
    for (const Hmsz& t : bad) {
        SCOPED_TRACE(testing::Message() << t);
        TDateTime value;
        EXPECT_FALSE(TryEncodeTime(t.hour, t.min, t.sec, t.msec, value));
        EXPECT_THROW(EncodeTime(t.hour, t.min, t.sec, t.msec), EConvertError);
    }
}

// For -1.25 the whole part -1 gives 1899-12-29, and the fraction 0.25 gives 06:00. A plain floor
// would give 1899-12-28 18:00 instead.
TEST(Calendar, NegativeValuesReadTheFractionAsTimeOfDay) {
    EXPECT_EQ(DecodeYmd(-1.25), (Ymd{1899, 12, 29}));
    EXPECT_EQ(DecodeHmsz(-1.25), (Hmsz{6, 0, 0, 0}));
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", -1.25), "1899-12-29 06:00");
}

TEST(Calendar, TheLastMillisecondStaysOnItsDay) {
    // About 0.86 ms before midnight: decoding keeps the day and stops at .999 instead of rounding
    // into the next day.
    const TDateTime almostMidnight = 45356 + 0.99999999999;
    EXPECT_EQ(DecodeYmd(almostMidnight), (Ymd{2024, 3, 5}));
    EXPECT_EQ(DecodeHmsz(almostMidnight), (Hmsz{23, 59, 59, 999}));
    // Formatting rounds the whole value, so the date moves on with the time.
    EXPECT_EQ(FormatDateTime("yyyy/mm/dd hh:nn:ss.zzz", almostMidnight), "2024/03/06 00:00:00.000");
}

// Serials before the first day or after the last day, and NaN, decode to all zeros instead of
// raising.
TEST(Calendar, DatesOutsideTheCalendarDecodeAsZero) {
    EXPECT_EQ(DecodeYmd(-700000), (Ymd{0, 0, 0}));
    EXPECT_EQ(DecodeYmd(3e6), (Ymd{0, 0, 0}));
    EXPECT_EQ(DecodeYmd(std::nan("")), (Ymd{0, 0, 0}));
}

struct IncMonthRow {
    const char* name;
    Ymd from;
    int months;
    Ymd to;
};

class IncMonthCases : public testing::TestWithParam<IncMonthRow> {};

// The result is given the same time of day, so the checks also show that IncMonth keeps the
// fraction.
TEST_P(IncMonthCases, ClampsTheDayAndKeepsTheTime) {
    const IncMonthRow& r = GetParam();
    const TDateTime time = EncodeTime(8, 30, 0, 0);
    const TDateTime result =
        IncMonth(EncodeDate(r.from.year, r.from.month, r.from.day) + time, r.months);
    EXPECT_EQ(DecodeYmd(result), r.to);
    EXPECT_EQ(DecodeHmsz(result), (Hmsz{8, 30, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(
    Calendar, IncMonthCases,
    testing::Values(IncMonthRow{"Simple", {2024, 1, 15}, 1, {2024, 2, 15}},
                    IncMonthRow{"ToLeapFebruary", {2024, 1, 31}, 1, {2024, 2, 29}},
                    IncMonthRow{"ToShortFebruary", {2023, 1, 31}, 1, {2023, 2, 28}},
                    IncMonthRow{"Backwards", {2024, 3, 31}, -1, {2024, 2, 29}},
                    IncMonthRow{"OverYearEnd", {2024, 11, 15}, 3, {2025, 2, 15}},
                    IncMonthRow{"BackOverYearStart", {2024, 1, 15}, -13, {2022, 12, 15}},
                    IncMonthRow{"LeapDayNextYear", {2024, 2, 29}, 12, {2025, 2, 28}}),
    RowName<IncMonthRow>);

TEST(Calendar, IncMonthDefaultsToOneMonthAndRefusesLeavingTheCalendar) {
    EXPECT_EQ(DecodeYmd(IncMonth(EncodeDate(2024, 5, 31))), (Ymd{2024, 6, 30}));
    // The result would fall after 9999-12-31, so it is refused.
    EXPECT_THROW(IncMonth(EncodeDate(9999, 12, 1)), EConvertError);
}

// ---- FormatDateTime ----------------------------------------------------------------------------

struct FormatRow {
    const char* name;
    const char* pattern;
    TDateTime value;
    std::string expected;
};

class FormatDateTimeCases : public testing::TestWithParam<FormatRow> {};

TEST_P(FormatDateTimeCases, Formats) {
    const FormatRow& r = GetParam();
    EXPECT_EQ(FormatDateTime(r.pattern, r.value), r.expected);
}

// Day 45356 is 2024-03-05, the date of kSample.
const TDateTime kHalfPastMidnight = 45356 + EncodeTime(0, 30, 0, 0);
const TDateTime kNoon = 45356 + 0.5;

// Pattern letters are matched without regard to case. m directly after h means minutes. y and yy
// give two digits, while yyy gives four. The 12-hour markers turn hour 0 into 12. c drops the time
// at midnight. Quoted text and characters that are not codes are copied as they are.
INSTANTIATE_TEST_SUITE_P(
    FormatDateTime, FormatDateTimeCases,
    testing::Values(FormatRow{"CompactDate", "YYYYMMDD", kSample, "20240305"},
                    FormatRow{"CompactStamp", "yyyymmddhhnnss", kSample, "20240305140709"},
                    FormatRow{"StampWithMilliseconds", "YYYY/MM/DD hh:nn:ss:zzz", kSample,
                              "2024/03/05 14:07:09:045"},
                    FormatRow{"YearMonth", "YYYYMM", kSample, "202403"},
                    FormatRow{"Year", "YYYY", kSample, "2024"},
                    FormatRow{"ShortYears", "y|yy|yyy", kSample, "24|24|2024"},
                    FormatRow{"UnpaddedParts", "m/d/yy h:n:s", kSample, "3/5/24 14:7:9"},
                    FormatRow{"MonthNames", "mmm mmmm", kSample, "Mar March"},
                    FormatRow{"DayNames", "ddd dddd", kSample, "Tue Tuesday"},
                    FormatRow{"ShortDate", "ddddd", kSample, "2024/03/05"},
                    FormatRow{"LongDate", "dddddd", kSample, "2024年3月5日"},
                    FormatRow{"MinutesAfterHour", "h:m hh:mm", kSample, "14:7 14:07"},
                    FormatRow{"MonthAfterDay", "hh dd mm", kSample, "14 05 03"},
                    FormatRow{"Milliseconds", "z|zzz", kSample, "45|045"},
                    FormatRow{"LowerAmPm", "h:nn am/pm", kSample, "2:07 pm"},
                    FormatRow{"UpperAmPm", "h:nn AM/PM", kSample, "2:07 PM"},
                    FormatRow{"ShortAmPm", "hh a/p", kSample, "02 p"},
                    FormatRow{"SettingsAmPm", "hh:nn ampm", kSample, "02:07 PM"},
                    FormatRow{"MidnightHourIsTwelve", "h:nn am/pm", kHalfPastMidnight, "12:30 am"},
                    FormatRow{"NoonIsPm", "h:nn am/pm", kNoon, "12:00 pm"},
                    FormatRow{"PlainA", "a h", kSample, "a 14"},
                    FormatRow{"ShortTime", "t", kSample, "14:07"},
                    FormatRow{"LongTime", "tt", kSample, "14:07:09"},
                    FormatRow{"DateAndTime", "c", kSample, "2024/03/05 14:07:09"},
                    FormatRow{"DateAtMidnight", "c", 45356, "2024/03/05"},
                    FormatRow{"QuotedLiterals", "'Day' d \"of\" mmmm", kSample, "Day 5 of March"},
                    FormatRow{"OtherCharactersCopied", "[yyyy] x", kSample, "[2024] x"},
                    FormatRow{"UnicodeCopied", "yyyy年mm月", kSample, "2024年03月"}),
    RowName<FormatRow>);

TEST(FormatDateTime, SeparatorsComeFromTheSettings) {
    // The '/' and ':' in the pattern are replaced by the separators from the settings.
    TFormatSettings fs;
    fs.DateSeparator = '-';
    fs.TimeSeparator = '.';
    EXPECT_EQ(FormatDateTime("yyyy/mm/dd hh:nn", kSample, fs), "2024-03-05 14.07");
}

TEST(FormatDateTime, NestedFormatsThatNameEachOtherStop) {
    TFormatSettings fs;
    fs.ShortDateFormat = "[c]";
    // The outer c expands to "[c]", whose c expands to "[c]" once more. The next expansion gives
    // nothing, which yields "[[]]".
    EXPECT_EQ(FormatDateTime("c", 45356, fs), "[[]]");
}

TEST(FormatDateTime, TextFunctionsUseTheDefaultFormats) {
    EXPECT_EQ(DateToStr(kSample), "2024/03/05");
    EXPECT_EQ(TimeToStr(kSample), "14:07:09");
    EXPECT_EQ(DateTimeToStr(kSample), "2024/03/05 14:07:09");
    // At exact midnight DateTimeToStr drops the time, as the c format does.
    EXPECT_EQ(DateTimeToStr(45356), "2024/03/05");
}

// ---- Parsing -------------------------------------------------------------------------------

struct ParseRow {
    const char* name;
    const char* text;
    bool ok;
    // expected is compared only when ok is true.
    TDateTime expected;
};

// Parsing reads the current year for short years and missing years.
const TDateTime kParseToday = EncodeDate(2024, 6, 15) + 0.25;

class StrToDateCases : public testing::TestWithParam<ParseRow> {};

TEST_P(StrToDateCases, Parses) {
    const ParseRow& r = GetParam();
    // Fixes today at 2024-06-15 06:00, so short and missing years resolve the same way on every
    // run.
    ScopedClock clock(kParseToday);
    TDateTime value = -1;
    EXPECT_EQ(TryStrToDate(r.text, value), r.ok);
    if (r.ok) {
        EXPECT_EQ(value, r.expected);
    }
}

// With the clock in 2024, 74 maps to 1974 and 73 to 2073. A four-digit year such as 0024 is taken
// literally. Text after the date, including a time, is refused.
INSTANTIATE_TEST_SUITE_P(
    Parsing, StrToDateCases,
    testing::Values(
        ParseRow{"Slashes", "2024/03/05", true, 45356}, ParseRow{"Dashes", "2024-3-5", true, 45356},
        ParseRow{"Dots", "2024.03.05", true, 45356},
        ParseRow{"Blanks", "  2024/03/05 ", true, 45356},
        ParseRow{"ShortYear", "24/3/5", true, 45356},
        ParseRow{"ShortYearLastCentury", "80/1/2", true, EncodeDate(1980, 1, 2)},
        ParseRow{"ShortYearWindowStart", "74/1/2", true, EncodeDate(1974, 1, 2)},
        ParseRow{"ShortYearBeforeWindow", "73/1/2", true, EncodeDate(2073, 1, 2)},
        ParseRow{"FourDigitSmallYear", "0024/3/5", true, EncodeDate(24, 3, 5)},
        ParseRow{"MissingYearIsThisYear", "3/5", true, 45356},
        ParseRow{"NoSuchDay", "2024/02/30", false, 0},
        ParseRow{"NoSuchMonth", "2024/13/01", false, 0}, ParseRow{"Empty", "", false, 0},
        ParseRow{"Letters", "abc", false, 0}, ParseRow{"NumberOnly", "2024", false, 0},
        ParseRow{"EmptyPart", "2024//05", false, 0}, ParseRow{"Trailing", "2024/03/05x", false, 0},
        ParseRow{"WithTime", "2024/03/05 14:00", false, 0}),
    RowName<ParseRow>);

class StrToTimeCases : public testing::TestWithParam<ParseRow> {};

TEST_P(StrToTimeCases, Parses) {
    const ParseRow& r = GetParam();
    // Time parsing does not read the clock, so no ScopedClock is installed.
    TDateTime value = -1;
    EXPECT_EQ(TryStrToTime(r.text, value), r.ok);
    if (r.ok) {
        EXPECT_EQ(value, r.expected);
    }
}

// A single digit after the seconds dot counts as tenths, so ".5" is 500 ms. An hour above 12
// together with AM or PM is refused.
INSTANTIATE_TEST_SUITE_P(
    Parsing, StrToTimeCases,
    testing::Values(
        ParseRow{"HoursMinutes", "14:07", true, EncodeTime(14, 7, 0, 0)},
        ParseRow{"Seconds", " 14:07:09 ", true, EncodeTime(14, 7, 9, 0)},
        ParseRow{"Milliseconds", "14:07:09.045", true, EncodeTime(14, 7, 9, 45)},
        ParseRow{"FractionOfSecond", "14:07:09.5", true, EncodeTime(14, 7, 9, 500)},
        ParseRow{"Pm", "2:07 PM", true, EncodeTime(14, 7, 0, 0)},
        ParseRow{"MidnightAm", "12:00 am", true, 0},
        ParseRow{"NoonPm", "12:30 pm", true, EncodeTime(12, 30, 0, 0)},
        ParseRow{"HourTooLarge", "24:00", false, 0}, ParseRow{"MinuteTooLarge", "14:60", false, 0},
        ParseRow{"HourOnly", "14", false, 0}, ParseRow{"PmAfterThirteen", "13:00 PM", false, 0},
        ParseRow{"MissingSeconds", "14:07:", false, 0}, ParseRow{"Letters", "abc", false, 0}),
    RowName<ParseRow>);

class StrToDateTimeCases : public testing::TestWithParam<ParseRow> {};

TEST_P(StrToDateTimeCases, Parses) {
    const ParseRow& r = GetParam();
    ScopedClock clock(kParseToday);
    TDateTime value = -1;
    EXPECT_EQ(TryStrToDateTime(r.text, value), r.ok);
    if (r.ok) {
        EXPECT_EQ(value, r.expected);
    }
}

// A date and a time may each stand alone. EarlyDate yields -1.25, following the same
// negative-serial rule as decoding.
INSTANTIATE_TEST_SUITE_P(Parsing, StrToDateTimeCases,
                         testing::Values(ParseRow{"DateAndTime", "2024/03/05 14:07:09", true,
                                                  45356 + EncodeTime(14, 7, 9, 0)},
                                         ParseRow{"DateOnly", "2024-03-05", true, 45356},
                                         ParseRow{"TimeOnly", "14:07", true,
                                                  EncodeTime(14, 7, 0, 0)},
                                         ParseRow{"EarlyDate", "1899/12/29 06:00", true, -1.25},
                                         ParseRow{"BadTime", "2024/03/05 25:00", false, 0},
                                         ParseRow{"TrailingText", "2024/03/05 x", false, 0}),
                         RowName<ParseRow>);

// Each throwing parser quotes the rejected text in its message. The last check shows the throwing
// form returns the same value as the Try form.
TEST(Parsing, FailuresRaiseConvertErrorsNamingTheText) {
    const struct {
        TDateTime (*parse)(std::string_view);
        const char* message;
    } cases[] = {{StrToDate, "'x' is not a valid date"},
                 {StrToTime, "'x' is not a valid time"},
                 {StrToDateTime, "'x' is not a valid date and time"}};
    for (const auto& c : cases) {
        try {
            c.parse("x");
            ADD_FAILURE() << "no exception for " << c.message;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
    EXPECT_EQ(StrToDate("2024/03/05"), 45356);
}

// ---- Clock ------------------------------------------------------------------------------------

TEST(Clock, ScopedClockFixesNowDateAndTime) {
    ScopedClock clock(kSample);
    EXPECT_EQ(Now(), kSample);
    EXPECT_EQ(Date(), 45356);
    EXPECT_EQ(DecodeHmsz(Time()), (Hmsz{14, 7, 9, 45}));
}

TEST(Clock, ScopedClocksRestoreInReverseOrder) {
    ScopedClock outer(1000.0);
    {
        int calls = 0;
        // The inner clock is a function called on every Now(), so successive reads count up.
        ScopedClock inner([&calls] { return 2000.0 + ++calls; });
        EXPECT_EQ(Now(), 2001);
        EXPECT_EQ(Now(), 2002);
    }
    // Leaving the inner scope puts back the outer fixed clock.
    EXPECT_EQ(Now(), 1000);
}

TEST(Clock, SetClockReturnsThePreviousClock) {
    ScopedClock outer(1000.0);
    // The returned previous clock is callable and gives the outer fixed value. Passing it back to
    // SetClock restores it.
    ClockFunction previous = SetClock([] { return 3000.0; });
    ASSERT_TRUE(previous);
    EXPECT_EQ(previous(), 1000);
    EXPECT_EQ(Now(), 3000);
    SetClock(previous);
    EXPECT_EQ(Now(), 1000);
}

TEST(Clock, AnEmptyClockRestoresTheSystemClock) {
    ScopedClock outer(1000.0);
    // An empty function means the system clock. Its reading must lie between two direct SystemNow
    // calls.
    const ClockFunction previous = SetClock({});
    const TDateTime before = SystemNow();
    const TDateTime now = Now();
    const TDateTime after = SystemNow();
    SetClock(previous);
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
}

TEST(Clock, SystemNowIsLocalTime) {
    // Converts a time_t to a local serial. The seconds are capped at 59 because EncodeTime refuses
    // a leap second of 60.
    auto localSerial = [](std::time_t t) {
        std::tm tm{};
        localtime_r(&t, &tm);
        return EncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) +
               EncodeTime(tm.tm_hour, tm.tm_min, std::min(tm.tm_sec, 59), 0);
    };
    const TDateTime before = localSerial(std::time(nullptr));
    const TDateTime now = SystemNow();
    // One second is added because the later time() reading drops the fraction of a second that
    // SystemNow keeps.
    const TDateTime after = localSerial(std::time(nullptr)) + 1000 / MSecsPerDay;
    EXPECT_LE(before, now);
    EXPECT_LT(now, after);
}

TEST(Clock, ReadersSeeOnlyInstalledClocksWhileItIsReplaced) {
    ScopedClock outer(1.0);
    std::atomic<bool> stop{false};
    std::atomic<int> strays{0};
    std::vector<std::thread> readers;
    // Three readers call Now() in a loop while the main thread installs and restores clocks. Any
    // value other than 1.0 or 2.0 would mean a reader saw a clock that was only partly replaced.
    for (int i = 0; i < 3; ++i) {
        readers.emplace_back([&] {
            while (!stop) {
                const TDateTime v = Now();
                if (v != 1.0 && v != 2.0) ++strays;
            }
        });
    }
    for (int i = 0; i < 2000; ++i)
        ScopedClock swap(i % 2 == 0 ? 2.0 : 1.0);
    // Readers are stopped and joined before the count is checked, so no thread is still updating
    // it.
    stop = true;
    for (std::thread& t : readers)
        t.join();
    EXPECT_EQ(strays, 0);
}

}  // namespace
}  // namespace kz
