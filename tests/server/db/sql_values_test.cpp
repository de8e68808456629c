// Values between Variants and the engines' text: ISO dates and exact decimals.
#include <gtest/gtest.h>

#include "platform/db/db_types.h"
#include "platform/rtl/datetime.h"
#include "server/db/sql_values.h"

namespace kz::test {
namespace {

// Stamp renders a value as year-month-day and time to the millisecond, so parsed and written
// values can be compared as text.
std::string Stamp(TDateTime d) {
    return FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", d);
}

// TryParseIsoDateTime accepts a date, a date with a time after a space or T, or a time alone,
// which falls on day zero, 1899-12-30. Fractions are rounded to milliseconds, so .9996 carries
// into the next second. Zone suffixes such as +08, -05:30 and Z are accepted and dropped without
// shifting the time. Impossible days, compact forms, hour 25, infinity, BC and empty text fail.
TEST(SqlValues, ReadsIsoDatesInTheFormsEnginesWrite) {
    struct Case {
        const char* text;
        const char* stamp;  // empty: not a date
    };
    const Case cases[] = {
        {"2024-01-05", "2024-01-05 00:00:00.000"},
        {"2024-01-05 10:30", "2024-01-05 10:30:00.000"},
        {"2024-01-05 10:30:15", "2024-01-05 10:30:15.000"},
        {"2024-01-05T10:30:15.25", "2024-01-05 10:30:15.250"},
        {"2024-01-05 10:30:15.123456", "2024-01-05 10:30:15.123"},
        {"2024-01-05 10:30:15.9996", "2024-01-05 10:30:16.000"},
        {"2024-01-05 10:30:15+08", "2024-01-05 10:30:15.000"},
        {"2024-01-05 10:30:15.5-05:30", "2024-01-05 10:30:15.500"},
        {"2024-01-05 10:30:15Z", "2024-01-05 10:30:15.000"},
        {"1850-06-01 06:00", "1850-06-01 06:00:00.000"},
        {"10:30:15", "1899-12-30 10:30:15.000"},
        {"2024-02-30", ""},
        {"20240105", ""},
        {"2024-01-05 25:00", ""},
        {"infinity", ""},
        {"0044-03-15 BC", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        // d starts at zero because only successful parses are compared.
        TDateTime d = 0;
        bool ok = TryParseIsoDateTime(c.text, d);
        EXPECT_EQ(ok, *c.stamp != 0) << c.text;
        if (ok) {
            EXPECT_EQ(Stamp(d), c.stamp) << c.text;
        }
    }
}

// IsoDateTime writes the date alone only when dateOnly is set and the time is midnight. Otherwise
// it always writes seconds, and adds milliseconds only when they are nonzero. Every text it writes
// must read back to the same millisecond.
TEST(SqlValues, WritesIsoDatesThatReadBack) {
    struct Case {
        TDateTime value;
        bool dateOnly;
        const char* text;
    };
    const Case cases[] = {
        {EncodeDate(2024, 1, 5), true, "2024-01-05"},
        {EncodeDate(2024, 1, 5), false, "2024-01-05 00:00:00"},
        {EncodeDate(2024, 1, 5) + EncodeTime(10, 30, 15, 0), true, "2024-01-05 10:30:15"},
        {EncodeDate(2024, 1, 5) + EncodeTime(10, 30, 15, 7), true, "2024-01-05 10:30:15.007"},
        {EncodeDate(1850, 6, 1) - EncodeTime(6, 0, 0, 0), true, "1850-06-01 06:00:00"},
    };
    // In the 1850 row, the date is before day zero, so its TDateTime is negative. Subtracting six
    // hours makes it more negative, and the fraction is read as the time of day on that same day.
    // The result is 06:00 on 1850-06-01, not 18:00 on the day before.
    for (const Case& c : cases) {
        std::string text = IsoDateTime(c.value, c.dateOnly);
        EXPECT_EQ(text, c.text);
        TDateTime back = 0;
        ASSERT_TRUE(TryParseIsoDateTime(text, back)) << text;
        EXPECT_EQ(Stamp(back), Stamp(c.value)) << text;
    }
    // A value one day before 0001-01-01 cannot be written, so it throws EDatabaseError.
    EXPECT_THROW(IsoDateTime(EncodeDate(1, 1, 1) - 1, true), EDatabaseError);
}

// TryParseCurrency stores the value times 10,000 in scaled, so "12.34" becomes 123400. A fifth
// decimal is rounded: 1.23456 becomes 12346 and 1.23454 becomes 12345. Blanks around the number
// and a sign are allowed. 922337203685478 is above the limit (INT64_MAX / 10,000), so it fails, as
// do exponents, two points, a lone sign and empty text.
TEST(SqlValues, DecimalsAreExact) {
    struct Case {
        const char* text;
        bool ok;
        int64_t scaled;
        const char* written;  // CurrencyText of the value read
    };
    const Case cases[] = {
        {"12.34", true, 123400, "12.34"},
        {"-0.0001", true, -1, "-0.0001"},
        {"+7", true, 70000, "7"},
        {"000123.4500", true, 1234500, "123.45"},
        {"1.23456", true, 12346, "1.2346"},
        {"1.23454", true, 12345, "1.2345"},
        {" 5 ", true, 50000, "5"},
        {"922337203685477.5807", true, INT64_MAX, "922337203685477.5807"},
        {"922337203685478", false, 0, ""},
        {"1e3", false, 0, ""},
        {"1.2.3", false, 0, ""},
        {"", false, 0, ""},
        {"-", false, 0, ""},
    };
    for (const Case& c : cases) {
        Currency v;
        EXPECT_EQ(TryParseCurrency(c.text, v), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(v.scaled, c.scaled) << c.text;
        // CurrencyText drops trailing zeros, and drops the point too when nothing follows it.
        EXPECT_EQ(CurrencyText(v), c.written) << c.text;
    }
    // INT64_MIN is written whole, one unit beyond the largest positive value, even though it has
    // no positive counterpart.
    EXPECT_EQ(CurrencyText(Currency{INT64_MIN}), "-922337203685477.5808");
}

// ParamValue looks a value up by zero-based position when the position is zero or more, and by
// name otherwise. Names are compared without case, so "code" finds "Code". A position past the end
// or an unknown name throws EDatabaseError.
TEST(SqlValues, ParametersByPositionOrName) {
    std::vector<TDbParam> params = {{"Code", Variant("A1")}, {"QTY", Variant(5)}};
    EXPECT_EQ(ParamValue(params, {1, ""}).AsInteger(), 5);
    EXPECT_EQ(ParamValue(params, {-1, "code"}).AsString(), "A1");
    EXPECT_THROW(ParamValue(params, {2, ""}), EDatabaseError);
    EXPECT_THROW(ParamValue(params, {-1, "name"}), EDatabaseError);
}

}  // namespace
}  // namespace kz::test
