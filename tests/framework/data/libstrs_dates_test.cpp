// Common routines: date display kinds, stored dates, rounding, comparison and durations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "framework/data/libstrs.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/variant.h"

namespace kz {
namespace {

// ---- display kinds -------------------------------------------------------------------------

TEST(LibstrsDates, FormatDateByKind) {
    const TDateTime jan5 = EncodeDate(2001, 1, 5);
    struct Row {
        const char* name;
        int kind;
        const char* sep;
        TDateTime date;
        const char* expected;
    };
    // Kinds 1 to 3 order the parts as year-month-day, month-day-year and day-month-year. Kinds 4
    // and 5 print the year minus 1911, so 2001 gives 90, which kind 5 pads to 090, and 2024 gives
    // 113. Only the first separator character is used and the time of day is ignored. A zero date
    // or a kind outside 1 to 5 gives empty text.
    const Row rows[] = {
        {"kind 1", 1, "/", jan5, "2001/01/05"},
        {"kind 2", 2, "/", jan5, "01/05/2001"},
        {"kind 3", 3, "/", jan5, "05/01/2001"},
        {"kind 4 counts from 1912", 4, "/", jan5, "90/01/05"},
        {"kind 5 with three digits", 5, "/", jan5, "090/01/05"},
        {"kind 5 after 2011", 5, "-", EncodeDate(2024, 12, 31), "113-12-31"},
        {"only the first separator character", 1, "-.", jan5, "2001-01-05"},
        {"empty separator", 1, "", jan5, "20010105"},
        {"time of day is dropped", 1, "/", jan5 + 0.75, "2001/01/05"},
        {"zero date", 1, "/", 0, ""},
        {"unknown kind", 6, "/", jan5, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(FormatDateByKind(r.kind, r.sep, r.date), r.expected);
    }
}

TEST(LibstrsDates, FormatDateTimeByKind) {
    // EncodeTime takes hours, minutes, seconds and milliseconds, so the milliseconds field is
    // expected as 007.
    const TDateTime at = EncodeDate(2001, 1, 5) + EncodeTime(13, 4, 5, 7);
    struct Row {
        const char* name;
        int kind;
        TDateTime value;
        const char* expected;
    };
    // Each kind prints its date form, a blank, then hours, minutes, seconds and three-digit
    // milliseconds joined by colons. A zero value still gives empty text rather than a midnight
    // stamp.
    const Row rows[] = {
        {"kind 1", 1, at, "2001/01/05 13:04:05:007"},
        {"kind 2", 2, at, "01/05/2001 13:04:05:007"},
        {"kind 3", 3, at, "05/01/2001 13:04:05:007"},
        {"kind 4", 4, at, "90/01/05 13:04:05:007"},
        {"kind 5", 5, at, "090/01/05 13:04:05:007"},
        {"midnight", 1, EncodeDate(2001, 1, 5), "2001/01/05 00:00:00:000"},
        {"zero", 1, 0, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(FormatDateTimeByKind(r.kind, "/", r.value), r.expected);
    }
}

TEST(LibstrsDates, DateTextToDate8) {
    struct Row {
        const char* name;
        const char* text;
        int kind;
        const char* sep;
        const char* expected;
    };
    // The result is eight-character year-month-day text, with month and day padded to two digits,
    // or the text 0 on any failure. Unlike formatting and parsing, an unknown kind is read as kind
    // 1. Months and days are not range-checked, so 2024/13/40 gives 20241340.
    const Row rows[] = {
        {"kind 1", "2024/5/7", 1, "/", "20240507"},
        {"kind 2", "5/7/2024", 2, "/", "20240507"},
        {"kind 3", "7/5/2024", 3, "/", "20240507"},
        {"kind 4 from 1912", "90/1/5", 4, "/", "20010105"},
        {"kind 5", "113/05/07", 5, "/", "20240507"},
        {"unknown kind reads as kind 1", "2024/5/7", 9, "/", "20240507"},
        {"blanks around the parts", " 2024 / 5 / 7 ", 1, "/", "20240507"},
        {"separator of several characters", "2024 - 5 - 7", 1, " - ", "20240507"},
        {"no separator", "20240507", 1, "", "20240507"},
        {"ranges are not checked", "2024/13/40", 1, "/", "20241340"},
        {"extra parts are ignored", "2024/5/7/9", 1, "/", "20240507"},
        {"blank text", "   ", 1, "/", "0"},
        {"empty text", "", 4, "/", "0"},
        {"missing part", "2024/5", 1, "/", "0"},
        {"zero part", "2024/0/7", 1, "/", "0"},
        {"negative part", "-1/5/7", 1, "/", "0"},
        {"not a number", "2024/ab/07", 1, "/", "0"},
        {"garbage bytes", "\xFF\xFE/\x01/\x80", 1, "/", "0"},
        {"too large for an integer", "99999999999/1/1", 1, "/", "0"},
        {"largest integer year in kind 4", "2147483647/1/1", 4, "/", "21474855580101"},
        {"short text without separator", "2024", 1, "", "0"},
    };
    // With an empty separator an eight-digit text is accepted, while the four-character 2024 gives
    // 0.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // In kind 4 the year is stored plus 1911 without wrapping: 2147483647 + 1911 = 2147485558,
        // past the 32-bit range, appears whole before 0101.
        EXPECT_EQ(DateTextToDate8(r.text, r.kind, r.sep), r.expected);
    }
}

TEST(LibstrsDates, ParseDateByKind) {
    struct Row {
        const char* name;
        const char* text;
        int kind;
        TDateTime expected;
    };
    // A day past the end of its month rolls forward instead of failing. April has 30 days, so
    // 2024/4/31 becomes 1 May. February 2024 has 29 days, so day 30 is 1 March, and February 2023
    // has 28, so it is 2 March. Day 32 of December crosses into the next year. A month outside 1
    // to 12, a kind outside 1 to 5, or a result past the last calendar day gives 0.
    const Row rows[] = {
        {"kind 1", "2024/5/7", 1, EncodeDate(2024, 5, 7)},
        {"kind 2", "5/7/2024", 2, EncodeDate(2024, 5, 7)},
        {"kind 3", "7/5/2024", 3, EncodeDate(2024, 5, 7)},
        {"kind 4", "113/5/7", 4, EncodeDate(2024, 5, 7)},
        {"kind 5", "090/01/05", 5, EncodeDate(2001, 1, 5)},
        {"blanks around the parts", " 2024 / 5 / 7 ", 1, EncodeDate(2024, 5, 7)},
        {"day 31 of a 30-day month", "2024/4/31", 1, EncodeDate(2024, 5, 1)},
        {"30 February of a leap year", "2024/2/30", 1, EncodeDate(2024, 3, 1)},
        {"day beyond the month in kind 2", "2/30/2023", 2, EncodeDate(2023, 3, 2)},
        {"day beyond the month in kind 3", "31/4/2024", 3, EncodeDate(2024, 5, 1)},
        {"day running into the next year", "2024/12/32", 1, EncodeDate(2025, 1, 1)},
        {"impossible month", "2024/13/1", 1, 0},
        {"zero part", "2024/0/1", 1, 0},
        {"not a number", "2024/x/1", 1, 0},
        {"missing part", "2024/5", 1, 0},
        {"kind 0", "2024/5/7", 0, 0},
        {"kind 6", "2024/5/7", 6, 0},
        {"empty", "", 1, 0},
        {"garbage bytes", "\xFF/\xFE/\x80", 1, 0},
        {"past the last calendar day", "9999/12/32", 1, 0},
        {"huge day", "2024/1/2147483647", 1, 0},
        {"huge year in kind 4", "2147483647/1/1", 4, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(ParseDateByKind(r.text, r.kind, "/"), r.expected);
    }
}

// ---- stored dates --------------------------------------------------------------------------

TEST(LibstrsDates, StoredDates) {
    struct Row {
        const char* name;
        const char* text;
        bool valid;
        TDateTime date;
    };
    // IsValidDate8 demands exactly eight digits forming a real day from 1753-01-01 to 9999-12-31.
    // StrToDate8 refuses only impossible or malformed dates, so 17521231 is invalid yet still
    // converts. Empty text counts as valid and converts to 0.
    const Row rows[] = {
        {"first allowed day", "17530101", true, EncodeDate(1753, 1, 1)},
        {"last allowed day", "99991231", true, EncodeDate(9999, 12, 31)},
        {"day before the first", "17521231", false, EncodeDate(1752, 12, 31)},
        {"29 February of a leap year", "20240229", true, EncodeDate(2024, 2, 29)},
        {"29 February otherwise", "20230229", false, 0},
        {"30 February", "20240230", false, 0},
        {"month 13", "20241301", false, 0},
        {"day zero", "20240100", false, 0},
        {"all zeros", "00000000", false, 0},
        {"seven digits", "2024013", false, 0},
        {"nine digits", "202401311", false, 0},
        {"separators", "2024-1-9", false, 0},
        {"garbage bytes", "\xFF\xFE\xFD\xFC\xFB\xFA\xF9\xF8", false, 0},
        {"empty text is no date", "", true, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(IsValidDate8(r.text), r.valid);
        EXPECT_EQ(StrToDate8(r.text), r.date);
    }
}

TEST(LibstrsDates, StrToDateTime17) {
    const TDateTime time = EncodeTime(13, 4, 5, 7);
    struct Row {
        const char* name;
        const char* text;
        TDateTime expected;
    };
    // The seventeen digits are year, month, day, hour, minute, second and three of milliseconds. A
    // zero year, month or day yields the time alone. An impossible day, an out-of-range time
    // field, a wrong length or a non-digit makes the whole result 0.
    const Row rows[] = {
        {"date and time", "20240507130405007", EncodeDate(2024, 5, 7) + time},
        {"zero date gives the time", "00000000130405007", time},
        {"zero month gives the time", "20240007130405007", time},
        {"zero day gives the time", "20240500130405007", time},
        {"impossible day", "20240230130405007", 0},
        {"hour 25", "20240507250000000", 0},
        {"minute 60", "20240507006000000", 0},
        {"sixteen digits", "2024050713040500", 0},
        {"letters", "2024050713040500x", 0},
        {"empty", "", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Date plus time is a fraction of a day, so the comparison allows for floating-point
        // rounding.
        EXPECT_DOUBLE_EQ(StrToDateTime17(r.text), r.expected);
    }
}

// ---- numbers -------------------------------------------------------------------------------

TEST(LibstrsNumbers, RoundDecimal) {
    struct Row {
        const char* name;
        int decimals;
        double value;
        double expected;
    };
    // Rounding is half away from zero on the decimal value as written, not on the nearest double.
    // 2.675 and 1.005 are stored just below their halves yet round up to 2.68 and 1.01, and -0.5
    // goes to -1.
    const Row rows[] = {
        {"half up despite the binary value", 2, 2.675, 2.68},
        {"negative half away from zero", 0, -0.5, -1},
        {"positive half", 0, 0.5, 1},
        {"negative with decimals", 2, -2.675, -2.68},
        {"1.005", 2, 1.005, 1.01},
        {"sum carrying binary noise", 1, 0.15 + 0.1, 0.3},
        {"already round", 3, 1.25, 1.25},
        {"rounds down", 2, 1.234, 1.23},
        {"zero", 2, 0, 0},
        {"large value", 2, 1e15, 1e15},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_DOUBLE_EQ(RoundDecimal(r.decimals, r.value), r.expected);
    }
    // NaN and infinity pass through as they are.
    EXPECT_TRUE(std::isnan(RoundDecimal(2, std::nan(""))));
    EXPECT_EQ(RoundDecimal(2, std::numeric_limits<double>::infinity()),
              std::numeric_limits<double>::infinity());
}

TEST(LibstrsNumbers, CompareFloat) {
    struct Row {
        const char* name;
        double a, b;
        int expected;
    };
    // Values closer than a small tolerance compare equal; these rows place it between 1e-11 and
    // 1e-9. So 0.1 + 0.2, which differs from 0.3 only in its last binary digits, counts as equal.
    // Otherwise the result is -1 or 1 by ordinary order.
    const Row rows[] = {
        {"binary noise counts as equal", 0.1 + 0.2, 0.3, 0},
        {"equal", 5, 5, 0},
        {"below the tolerance", 1e-11, 0, 0},
        {"above the tolerance", 1e-9, 0, 1},
        {"smaller", 1, 2, -1},
        {"greater", 2, 1, 1},
        {"negative", -3, -2, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(CompareFloat(r.a, r.b), r.expected);
    }
}

TEST(LibstrsNumbers, IsEmptyOrNull) {
    // Only an unassigned variant and Null count; an empty string, integer zero and an empty array
    // are values.
    EXPECT_TRUE(IsEmptyOrNull(Variant()));
    EXPECT_TRUE(IsEmptyOrNull(Variant::Null()));
    EXPECT_FALSE(IsEmptyOrNull(Variant("")));
    EXPECT_FALSE(IsEmptyOrNull(Variant(int32_t{0})));
    EXPECT_FALSE(IsEmptyOrNull(VarArrayOf({})));
}

// ---- durations -----------------------------------------------------------------------------

TEST(LibstrsDurations, AddTimes) {
    struct Row {
        const char* name;
        const char* a;
        const char* b;
        int sign;
        int64_t seconds;
        const char* text;
    };
    // Each text is hours:minutes:seconds, with hours of any length. Element 0 of the result is the
    // signed total in seconds and element 1 is that total formatted as by FormatSeconds. Sign 1
    // adds and -1 subtracts: 36000 - 5415 = 30585 seconds, shown as 8:29:45. Any refused input,
    // including another sign or a 64-bit overflow, gives 0 with 000:00:00. Its three hour digits
    // tell a refusal from a real zero, 0000:00:00.
    const Row rows[] = {
        {"difference", "10:00:00", "01:30:15", -1, 30585, "0008:29:45"},
        {"sum", "10:00:00", "01:30:15", 1, 41415, "0011:30:15"},
        {"negative result", "00:00:00", "01:00:01", -1, -3601, "-0001:00:01"},
        {"zero is a result, not a refusal", "00:00:00", "00:00:00", 1, 0, "0000:00:00"},
        {"minutes over 59", "00:90:00", "00:00:00", 1, 5400, "0001:30:00"},
        {"hours over 9999", "10000:00:00", "00:00:01", 1, 36000001, "10000:00:01"},
        {"blanks around", " 10:00:00 ", " 01:30:15 ", -1, 30585, "0008:29:45"},
        {"second text of seven characters", "10:00:00", "1:30:15", -1, 0, "000:00:00"},
        {"first text of seven characters", "1:30:15", "10:00:00", 1, 0, "000:00:00"},
        {"four fields", "10:00:00:00", "01:30:15", 1, 0, "000:00:00"},
        {"two fields", "10000:00", "01:30:15", 1, 0, "000:00:00"},
        {"letter", "10:0a:00", "01:30:15", 1, 0, "000:00:00"},
        {"minus sign inside", "-1:00:000", "01:30:15", 1, 0, "000:00:00"},
        {"empty field", "10::00000", "01:30:15", 1, 0, "000:00:00"},
        {"sign 0", "10:00:00", "01:30:15", 0, 0, "000:00:00"},
        {"sign 2", "10:00:00", "01:30:15", 2, 0, "000:00:00"},
        {"garbage bytes", "\xFF\xFE:\x80\x81:00", "01:30:15", 1, 0, "000:00:00"},
        {"too large for 64 bits", "99999999999999999999:00:00", "00:00:00", 1, 0, "000:00:00"},
        {"overflowing the seconds", "9223372036854775807:00:00", "00:00:00", 1, 0, "000:00:00"},
    };
    // Refusals include texts shorter than eight characters such as 1:30:15, a fourth or missing
    // field, a letter, an embedded minus and an empty field.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Variant result = AddTimes(r.a, r.b, r.sign);
        ASSERT_TRUE(result.IsArray());
        ASSERT_EQ(VarArrayLowBound(result, 1), 0);
        ASSERT_EQ(VarArrayHighBound(result, 1), 1);
        EXPECT_EQ(result[0].AsInt64(), r.seconds);
        EXPECT_EQ(result[1].AsString(), r.text);
    }
}

TEST(LibstrsDurations, FormatSeconds) {
    struct Row {
        const char* name;
        int64_t seconds;
        const char* expected;
    };
    // Hours take at least four digits and widen as needed, with a minus sign ahead for negative
    // totals. For the largest int64, 9223372036854775807 / 3600 gives 2562047788015215 hours with
    // 1807 seconds left, which is 30 minutes 7 seconds. The smallest int64 has no 64-bit negation
    // and gives 0000:00:00.
    const Row rows[] = {
        {"zero", 0, "0000:00:00"},
        {"seconds only", 59, "0000:00:59"},
        {"one of each", 3661, "0001:01:01"},
        {"negative", -3661, "-0001:01:01"},
        {"minus one second", -1, "-0000:00:01"},
        {"more than 9999 hours", 36000000, "10000:00:00"},
        {"largest", std::numeric_limits<int64_t>::max(), "2562047788015215:30:07"},
        {"smallest has no positive counterpart", std::numeric_limits<int64_t>::min(), "0000:00:00"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(FormatSeconds(r.seconds), r.expected);
    }
}

}  // namespace
}  // namespace kz
