// Tests of Format, FloatToStr / FloatToStrF, FormatFloat / FormatCurr and the decimal conversion.
#include "platform/rtl/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/rtl/exceptions.h"

namespace kz {
namespace {

// Supplies each parameterized case's name from its row; gtest requires these names to be unique
// and made only of letters, digits and underscores.
template <class Row>
std::string RowName(const testing::TestParamInfo<Row>& info) {
    return info.param.name;
}

// Failure messages name the row instead of dumping its bytes.
template <class Row>
requires requires(const Row& r) {
    // The constraint limits this PrintTo to row types that have a name member.
    r.name;
}
// gtest finds this overload by argument-dependent lookup because the row types live in the same
// namespace.
void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name;
}

// Settings with a comma decimal separator and a dot thousand separator, used where a case checks
// that separators come from the settings.
TFormatSettings EuropeanSettings() {
    TFormatSettings fs;
    fs.DecimalSeparator = ',';
    fs.ThousandSeparator = '.';
    return fs;
}

// ---- Format -------------------------------------------------------------------------------

struct FormatRow {
    const char* name;
    // Format pattern; its specifiers take args in order unless an explicit index is given.
    const char* fmt;
    // Built implicitly from ints, doubles, strings, chars, booleans and Currency values.
    std::vector<FormatArg> args;
    std::string expected;
};

class FormatCases : public testing::TestWithParam<FormatRow> {};

TEST_P(FormatCases, Formats) {
    const FormatRow& row = GetParam();
    // Calls the pointer-and-count form; an empty args vector passes a count of zero.
    EXPECT_EQ(Format(row.fmt, row.args.data(), row.args.size()), row.expected);
}

// Some rows traced: %u of -1 prints 4294967295, the int's bits read as unsigned 32-bit; %.*d takes
// 3 as precision and then 7 as value, giving 007; in "%1:s %s" the explicit index 1 makes the
// following plain %s take argument 2; %f without precision gives two decimals; a value whose fixed
// text would need more than eighteen integer digits, like 1e19, falls back to general form; widths
// and precisions count characters, not bytes, for multi-byte text.
INSTANTIATE_TEST_SUITE_P(
    Format, FormatCases,
    testing::Values(
        FormatRow{"PlainText", "no specifiers", {}, "no specifiers"},
        FormatRow{"Percent", "100%%", {}, "100%"}, FormatRow{"Integer", "%d rows", {42}, "42 rows"},
        FormatRow{"IntegerWidth", "[%5d]", {42}, "[   42]"},
        FormatRow{"IntegerLeft", "[%-5d]", {42}, "[42   ]"},
        FormatRow{"IntegerPrecisionPads", "%.4d", {5}, "0005"},
        FormatRow{"NegativePrecisionPadsAfterSign", "%.4d", {-5}, "-0005"},
        FormatRow{"WidthAndPrecision", "[%6.3d]", {7}, "[   007]"},
        FormatRow{"StarPrecision", "%.*d", {3, 7}, "007"},
        FormatRow{"StarWidth", "[%*d]", {4, 7}, "[   7]"},
        FormatRow{
            "Int64Minimum", "%d", {std::numeric_limits<int64_t>::min()}, "-9223372036854775808"},
        FormatRow{"UnsignedOfNegativeInteger", "%u", {-1}, "4294967295"},
        FormatRow{"Hex", "%x", {255}, "FF"}, FormatRow{"HexPrecision", "%.4x", {255}, "00FF"},
        FormatRow{"HexOfNegativeInteger", "%x", {-2}, "FFFFFFFE"},
        FormatRow{"Pointer", "%p", {0x1234}, "00001234"},
        FormatRow{"UppercaseType", "%S:%D", {"a", 5}, "a:5"},
        FormatRow{"String", "<%s>", {"abc"}, "<abc>"}, FormatRow{"Char", "%s", {'c'}, "c"},
        FormatRow{"StringPrecisionTruncates", "%.2s", {"abcdef"}, "ab"},
        FormatRow{"StringWidth", "[%5s][%-5s]", {"ab", "cd"}, "[   ab][cd   ]"},
        FormatRow{"StringPrecisionCountsCharacters", "%.2s", {"中文字"}, "中文"},
        FormatRow{"StringWidthCountsCharacters", "[%4s]", {"中文"}, "[  中文]"},
        FormatRow{"Index", "%1:s %0:s", {"a", "b"}, "b a"},
        FormatRow{"IndexThenNext", "%1:s %s", {"a", "b", "c"}, "b c"},
        FormatRow{"IndexRepeats", "%0:s-%0:s", {"x"}, "x-x"},
        FormatRow{"IndexWithWidth", "[%0:-3s]", {"x"}, "[x  ]"},
        FormatRow{"ExponentDefault", "%e", {1234.5}, "1.23450000000000E+003"},
        FormatRow{"ExponentPrecision", "%.3e", {1234.5}, "1.23E+003"},
        FormatRow{"ExponentNegative", "%.2e", {-0.00012}, "-1.2E-004"},
        FormatRow{"FixedDefault", "%f", {3.14159}, "3.14"},
        FormatRow{"FixedPrecision", "%.3f", {2.0}, "2.000"},
        FormatRow{"FixedRoundsHalfAway", "%.0f|%.0f", {2.5, -2.5}, "3|-3"},
        FormatRow{"FixedDecimalText", "%.2f", {2.675}, "2.68"},
        FormatRow{"FixedWidth", "[%8.2f]", {3.14159}, "[    3.14]"},
        FormatRow{"PercentPattern", "%3.2f%%", {12.5}, "12.50%"},
        FormatRow{"FixedRoundedZeroHasNoSign", "%.2f", {-0.001}, "0.00"},
        FormatRow{"FixedSixteenIntegerDigits", "%.2f", {1e15}, "1000000000000000.00"},
        FormatRow{"FixedBeyondEighteenDigitsGoesGeneral", "%.2f", {1e19}, "1E19"},
        FormatRow{"ExponentEighteenDigits", "%.18e", {0.1}, "1.00000000000000006E-001"},
        FormatRow{"GeneralLikeFloatToStr", "%g|%g", {0.1, 1e20}, "0.1|1E20"},
        FormatRow{"GeneralPrecision", "%.3g", {1234.5}, "1.23E3"},
        FormatRow{"Number", "%n", {1234567.891}, "1,234,567.89"},
        FormatRow{"NumberNoDecimals", "%.0n", {1234.5}, "1,235"},
        FormatRow{"NumberNegative", "%n", {-1234.5}, "-1,234.50"},
        FormatRow{"Money", "%m", {1234.5}, "¥1,234.50"},
        FormatRow{"MoneyNegative", "%m", {-1234.5}, "¥-1,234.50"},
        FormatRow{"MoneyWidthCountsCharacters", "[%7.0m]", {12.5}, "[    ¥13]"},
        FormatRow{"CurrencyMoney", "%m", {Currency{12345678}}, "¥1,234.57"},
        FormatRow{"CurrencyKeepsAllDigits",
                  "%.4f",
                  {Currency{123456789012345678}},
                  "12345678901234.5678"},
        FormatRow{"CurrencyNegative", "%.4f", {Currency{-15}}, "-0.0015"},
        FormatRow{"FixedLargeAmount", "%.2f", {12345678901234.56}, "12345678901234.56"},
        FormatRow{"NumberLargeAmount", "%n", {-12345678901234.56}, "-12,345,678,901,234.56"},
        FormatRow{"MoneyLargeAmount", "%m", {9876543210987.65}, "¥9,876,543,210,987.65"},
        FormatRow{"FixedSeventeenDigits", "%.2f", {1234567890123456.75}, "1234567890123456.75"},
        FormatRow{"FixedExactBeyondTheShortestText", "%.18f", {0.1}, "0.100000000000000006"},
        FormatRow{"FixedTinyRoundsToZero", "%.4f", {1e-300}, "0.0000"},
        FormatRow{"GeneralShortestText", "%.17g", {0.1 + 0.2}, "0.30000000000000004"},
        FormatRow{"Mixed",
                  "%s has %d rows (%.1f%%)",
                  {"cdsMain", 3, 37.5},
                  "cdsMain has 3 rows (37.5%)"}),
    RowName<FormatRow>);

// Under EuropeanSettings %n groups with dots and uses a comma for decimals; 2.25 is exact in
// binary and rounds half away from zero to 2,3.
TEST(Format, SettingsChooseSeparatorsAndCurrencyLayout) {
    TFormatSettings fs = EuropeanSettings();
    EXPECT_EQ(Format("%n|%.1f", {1234.5, 2.25}, fs), "1.234,50|2,3");
    fs.CurrencyString = "$";
    fs.NegCurrFormat = 0;
    // With these values the expected text puts a negative amount in parentheses with the symbol
    // first, and a positive amount followed by a space and the symbol.
    fs.CurrencyFormat = 3;
    EXPECT_EQ(Format("%m|%m", {-5.0, 5.0}, fs), "($5,00)|5,00 $");
}

TEST(Format, VariantArgumentsConvertByTheVariantRules) {
    // int32 and double Variants serve %d and %f; for %s an integer Variant is converted to its
    // text, 7.
    const Variant integer(int32_t{7});
    const Variant real(2.5);
    const Variant text("abc");
    EXPECT_EQ(Format("%d %.1f %s %s", {integer, real, text, integer}), "7 2.5 abc 7");
    const Variant null = Variant::Null();
    // A Null Variant raises EVariantError from the conversion, not the EConvertError of a bad
    // pattern.
    EXPECT_THROW(Format("%s", {null}), EVariantError);
}

struct BadFormatRow {
    const char* name;
    const char* fmt;
    // Arguments that do not suit the pattern, or too few of them.
    std::vector<FormatArg> args;
};

class BadFormatCases : public testing::TestWithParam<BadFormatRow> {};

TEST_P(BadFormatCases, RaiseConvertErrorNamingThePattern) {
    const BadFormatRow& row = GetParam();
    try {
        // A row that does not throw fails here; exceptions of other types escape the catch and
        // fail the case as errors.
        Format(row.fmt, row.args.data(), row.args.size());
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        // The message quotes the whole pattern, not only the failing specifier.
        EXPECT_EQ(e.Message(),
                  "Format '" + std::string(row.fmt) + "' invalid or incompatible with argument");
    }
}

// Format does not convert between kinds: a float for %d, an integer for %f or %s, a Boolean for
// either, or Currency for %d all fail, as do a missing or out-of-range argument, a string as *
// width, an unknown type letter, a dash after the width, a lone % at the end and an oversized
// width.
INSTANTIATE_TEST_SUITE_P(
    Format, BadFormatCases,
    testing::Values(
        BadFormatRow{"FloatForInteger", "%d", {1.5}}, BadFormatRow{"IntegerForString", "%s", {5}},
        BadFormatRow{"StringForFloat", "%f", {"1.5"}}, BadFormatRow{"IntegerForFloat", "%f", {5}},
        BadFormatRow{"CurrencyForInteger", "%d", {Currency{10000}}},
        BadFormatRow{"BooleanForInteger", "%d", {true}},
        BadFormatRow{"BooleanForString", "%s", {false}}, BadFormatRow{"MissingArgument", "%d", {}},
        BadFormatRow{"TooFewArguments", "%s %s", {"a"}},
        BadFormatRow{"IndexOutOfRange", "%2:s", {"a", "b"}},
        BadFormatRow{"StringAsStarWidth", "%*d", {"4", 1}}, BadFormatRow{"UnknownType", "%y", {1}},
        BadFormatRow{"DashAfterWidth", "%5-d", {1}}, BadFormatRow{"TrailingPercent", "50%", {}},
        BadFormatRow{"HugeWidth", "%99999999d", {1}}),
    RowName<BadFormatRow>);

// ---- FloatToStr, FloatToStrF, CurrToStr ---------------------------------------------------------

struct FloatToStrRow {
    const char* name;
    double value;
    std::string expected;
};

class FloatToStrCases : public testing::TestWithParam<FloatToStrRow> {};

// FloatToStr gives general text with fifteen significant digits: 1/3 gives fifteen threes, 0.1 +
// 0.2 rounds to 0.3, and a value needing sixteen integer digits switches to scientific form, so
// 1e15 gives 1E15.
TEST_P(FloatToStrCases, GivesGeneralText) {
    EXPECT_EQ(FloatToStr(GetParam().value), GetParam().expected);
}

// 999999999999999.9 rounds at fifteen digits to 1000000000000000, which carries into the exponent
// and prints 1E15; values below 0.0001, such as 0.00001, also go scientific; NaN and the
// infinities print NAN, INF and -INF.
INSTANTIATE_TEST_SUITE_P(
    FloatToStr, FloatToStrCases,
    testing::Values(
        FloatToStrRow{"Zero", 0.0, "0"}, FloatToStrRow{"NegativeZero", -0.0, "0"},
        FloatToStrRow{"Integer", 100.0, "100"}, FloatToStrRow{"Tenth", 0.1, "0.1"},
        FloatToStrRow{"SumHidesBinaryError", 0.1 + 0.2, "0.3"},
        FloatToStrRow{"Third", 1.0 / 3, "0.333333333333333"},
        FloatToStrRow{"FifteenDigits", 123456789012345.0, "123456789012345"},
        FloatToStrRow{"SixteenDigitsGoScientific", 1e15, "1E15"},
        FloatToStrRow{"RoundingCarriesIntoExponent", 999999999999999.9, "1E15"},
        FloatToStrRow{"Large", 1e20, "1E20"}, FloatToStrRow{"LargeNegative", -1e20, "-1E20"},
        FloatToStrRow{"Largest", std::numeric_limits<double>::max(), "1.79769313486232E308"},
        FloatToStrRow{"DecimalText", 2.675, "2.675"}, FloatToStrRow{"NegativeHalf", -0.5, "-0.5"},
        FloatToStrRow{"SmallFixed", 0.0001, "0.0001"},
        FloatToStrRow{"SmallScientific", 0.00001, "1E-5"}, FloatToStrRow{"Tiny", 1.5e-7, "1.5E-7"},
        FloatToStrRow{"SixteenDigitsRoundToFifteen", 1234567890123456.0, "1.23456789012346E15"},
        FloatToStrRow{"ShortestTextHalfUp", 0.1234567890123455, "0.123456789012346"},
        FloatToStrRow{"NaN", std::nan(""), "NAN"}, FloatToStrRow{"Infinity", HUGE_VAL, "INF"},
        FloatToStrRow{"NegativeInfinity", -HUGE_VAL, "-INF"}),
    RowName<FloatToStrRow>);

// Only the decimal separator applies; general text has no grouping, so 1234.5 becomes 1234,5.
TEST(FloatToStr, UsesTheDecimalSeparatorOfTheSettings) {
    EXPECT_EQ(FloatToStr(1234.5, EuropeanSettings()), "1234,5");
}

struct FloatToStrFRow {
    const char* name;
    double value;
    TFloatFormat format;
    // Count of significant digits kept before formatting.
    int precision;
    // Decimals for fixed, number and currency formats; minimum exponent width for exponent and
    // general formats, as 1234.5 with 2 gives E+03.
    int digits;
    std::string expected;
};

class FloatToStrFCases : public testing::TestWithParam<FloatToStrFRow> {};

TEST_P(FloatToStrFCases, Formats) {
    const FloatToStrFRow& r = GetParam();
    EXPECT_EQ(FloatToStrF(r.value, r.format, r.precision, r.digits), r.expected);
}

using enum TFloatFormat;
// Rounding starts from the value cut to precision significant digits: 1.005 at fifteen digits
// reads 1.00500000000000 and rounds to 1.01, while at eighteen digits 2.675 shows its binary value
// just below 2.675 and gives 2.67. 1125899906842624.5 is exact in a double, so its half rounds
// away from zero to 1125899906842625. Fixed text longer than the precision, as for 1e20, falls
// back to general form.
INSTANTIATE_TEST_SUITE_P(
    FloatToStrF, FloatToStrFCases,
    testing::Values(
        FloatToStrFRow{"Fixed", 1234.5, ffFixed, 15, 2, "1234.50"},
        FloatToStrFRow{"FixedRoundsHalfUp", 0.5, ffFixed, 15, 0, "1"},
        FloatToStrFRow{"FixedFromFifteenDigits", 1.005, ffFixed, 15, 2, "1.01"},
        FloatToStrFRow{"FixedFromEighteenDigits", 2.675, ffFixed, 18, 2, "2.67"},
        FloatToStrFRow{"FixedTooLongGoesGeneral", 1e20, ffFixed, 15, 2, "1E20"},
        FloatToStrFRow{"Number", 1234.5, ffNumber, 15, 2, "1,234.50"},
        FloatToStrFRow{"NumberNegative", -1234567.891, ffNumber, 15, 1, "-1,234,567.9"},
        FloatToStrFRow{"NumberCarryAddsGroup", 999999.5, ffNumber, 15, 0, "1,000,000"},
        FloatToStrFRow{"Exponent", 1234.5, ffExponent, 4, 2, "1.235E+03"},
        FloatToStrFRow{"ExponentNegative", 0.000123, ffExponent, 3, 0, "1.23E-4"},
        FloatToStrFRow{"ExponentOneDigit", 5.0, ffExponent, 1, 3, "5E+000"},
        FloatToStrFRow{"ExponentZero", 0.0, ffExponent, 3, 2, "0.00E+00"},
        FloatToStrFRow{"GeneralShort", 1234.5, ffGeneral, 6, 2, "1234.5"},
        FloatToStrFRow{"GeneralBeyondPrecision", 1234.5, ffGeneral, 3, 0, "1.23E3"},
        FloatToStrFRow{"GeneralExponentDigits", 0.00001234, ffGeneral, 15, 2, "1.234E-05"},
        FloatToStrFRow{"Currency", 1234.5, ffCurrency, 15, 2, "¥1,234.50"},
        FloatToStrFRow{"CurrencyNegative", -1234.5, ffCurrency, 15, 0, "¥-1,235"},
        FloatToStrFRow{"FixedEighteenDigitsLargeAmount", 12345678901234.56, ffFixed, 18, 2,
                       "12345678901234.56"},
        FloatToStrFRow{"FixedExactHalfAwayFromZero", 1125899906842624.5, ffFixed, 16, 0,
                       "1125899906842625"},
        FloatToStrFRow{"ExponentExactHalfAwayFromZero", -0.125, ffExponent, 2, 0, "-1.3E-1"},
        FloatToStrFRow{"GeneralSeventeenDigits", 0.1, ffGeneral, 17, 0, "0.10000000000000001"},
        FloatToStrFRow{"NaN", std::nan(""), ffFixed, 15, 2, "NAN"}),
    RowName<FloatToStrFRow>);

TEST(CurrToStr, ShowsTheExactAmountWithoutTrailingZeros) {
    // Currency holds the amount times 10000, so 15000 is 1.5 and -1 is -0.0001; trailing zeros of
    // the four decimals are dropped, and the int64 minimum prints exactly.
    EXPECT_EQ(CurrToStr(Currency{15000}), "1.5");
    EXPECT_EQ(CurrToStr(Currency{0}), "0");
    EXPECT_EQ(CurrToStr(Currency{-1}), "-0.0001");
    EXPECT_EQ(CurrToStr(Currency{std::numeric_limits<int64_t>::min()}), "-922337203685477.5808");
    EXPECT_EQ(CurrToStr(Currency{15000}, EuropeanSettings()), "1,5");
}

// ---- FloatToDecimal ----------------------------------------------------------------------------

struct DecimalRow {
    const char* name;
    double value;
    int precision;
    // Limits digits after the point; 9999 in these rows leaves precision as the only limit.
    int decimals;
    // Significant digits with no trailing zeros; with Exponent the value is 0.Digits ×
    // 10^Exponent, so 2675 with 1 is 2.675.
    std::string digits;
    int exponent;
    bool negative;
};

class DecimalCases : public testing::TestWithParam<DecimalRow> {};

TEST_P(DecimalCases, GivesRoundedDigits) {
    const DecimalRow& r = GetParam();
    const TFloatRec rec = FloatToDecimal(r.value, r.precision, r.decimals);
    // Every row here is a finite value; non-finite ones are checked separately.
    EXPECT_EQ(rec.kind, TFloatRec::Kind::Finite);
    EXPECT_EQ(rec.Digits, r.digits);
    EXPECT_EQ(rec.Exponent, r.exponent);
    EXPECT_EQ(rec.Negative, r.negative);
}

// Traced: 0.006 to two decimals rounds to 0.01, stored as 1 with exponent -1; 999.96 to one
// decimal carries to 1000.0, stored as 1 with exponent 4; -0.4 to no decimals rounds to zero,
// which has empty digits, exponent 0 and no negative flag, like 0.0.
INSTANTIATE_TEST_SUITE_P(
    FloatToDecimal, DecimalCases,
    testing::Values(DecimalRow{"AllDigits", 2.675, 15, 9999, "2675", 1, false},
                    DecimalRow{"TwoDecimals", 2.675, 15, 2, "268", 1, false},
                    DecimalRow{"FewerSignificant", 123456.0, 2, 9999, "12", 6, false},
                    DecimalRow{"RoundsUpFromNothing", 0.006, 15, 2, "1", -1, false},
                    DecimalRow{"CarryAddsDigit", 999.96, 15, 1, "1", 4, false},
                    DecimalRow{"NegativeHalf", -1.5, 15, 0, "2", 1, true},
                    DecimalRow{"RoundedZeroIsNotNegative", -0.4, 15, 0, "", 0, false},
                    DecimalRow{"Zero", 0.0, 15, 9999, "", 0, false}),
    RowName<DecimalRow>);

TEST(FloatToDecimal, MarksNonFiniteValues) {
    // NaN and infinities report their kind instead of digits; an infinity keeps its sign in
    // Negative.
    EXPECT_EQ(FloatToDecimal(std::nan(""), 15).kind, TFloatRec::Kind::NaN);
    const TFloatRec inf = FloatToDecimal(-HUGE_VAL, 15);
    EXPECT_EQ(inf.kind, TFloatRec::Kind::Infinite);
    EXPECT_TRUE(inf.Negative);
}

// ---- FormatFloat and FormatCurr
// ------------------------------------------------------------------

struct FormatFloatRow {
    const char* name;
    // Up to three sections split by semicolons, for positive, negative and zero values; quoted
    // text and other characters are copied as literals.
    const char* pattern;
    double value;
    std::string expected;
};

class FormatFloatCases : public testing::TestWithParam<FormatFloatRow> {};

TEST_P(FormatFloatCases, Formats) {
    const FormatFloatRow& r = GetParam();
    // Rounding is half up on the value's decimal text, so 0.45 gives 0.5 and -1.005 gives -1.01,
    // while 1.0049999999999997 and 0.285 * 10, whose texts fall below the half, round down.
    EXPECT_EQ(FormatFloat(r.pattern, r.value), r.expected);
}

// Section rules traced: the zero section is chosen after rounding, so -0.001 with two decimals
// gives Zero; an empty negative section reuses the first with a leading minus; an empty zero
// section reuses the positive one. The minus goes before any literal prefix. Digits beyond the
// integer placeholders all go into the first one, and # placeholders drop a zero integer part, so
// #.## of 0 is empty. An empty pattern, or a value too large for fixed text, gives FloatToStr
// output.
INSTANTIATE_TEST_SUITE_P(
    FormatFloat, FormatFloatCases,
    testing::Values(
        FormatFloatRow{"Thousands", "#,##0.00", 1234567.891, "1,234,567.89"},
        FormatFloatRow{"ThousandsCarry", "#,##0", 999.5, "1,000"},
        FormatFloatRow{"ThousandsCommaAnywhere", "#,#", 1234567, "1,234,567"},
        FormatFloatRow{"OptionalDecimals", "##0.#######", 1.5, "1.5"},
        FormatFloatRow{"NoPointWithoutDecimals", "0.##", 1, "1"},
        FormatFloatRow{"DecimalText", "0.00", 2.675, "2.68"},
        FormatFloatRow{"DecimalTextCarry", "0.00", 0.995, "1.00"},
        FormatFloatRow{"ForcedIntegerDigits", "0000.00", -12.345, "-0012.35"},
        FormatFloatRow{"ExcessDigitsGoToFirstPlaceholder", "#", 1234567, "1234567"},
        FormatFloatRow{"NoIntegerPlaceholder", ".00", 12.5, "12.50"},
        FormatFloatRow{"OptionalOnlyZero", "#.##", 0, ""},
        FormatFloatRow{"OptionalOnlyFraction", "#.##", 0.5, ".5"},
        FormatFloatRow{"RoundHalfAway", "0", -2.5, "-3"},
        FormatFloatRow{"RoundedZeroHasNoSign", "0.00", -0.001, "0.00"},
        FormatFloatRow{"LiteralPrefix", "USD #,##0.00", 1234.5, "USD 1,234.50"},
        FormatFloatRow{"MinusBeforeLiteralPrefix", "USD #,##0.00", -1234.5, "-USD 1,234.50"},
        FormatFloatRow{"PercentIsText", "0.00%", 0.125, "0.13%"},
        FormatFloatRow{"UnderscoreIsText", "0_)", 5, "5_)"},
        FormatFloatRow{"Quoted", "'#'0\"x\"", 5, "#5x"},
        FormatFloatRow{"UnicodeText", "0.00元", 5, "5.00元"},
        FormatFloatRow{"NegativeSection", "#,##0.00;(#,##0.00);Zero", -1234, "(1,234.00)"},
        FormatFloatRow{"PositiveSection", "#,##0.00;(#,##0.00);Zero", 1234, "1,234.00"},
        FormatFloatRow{"ZeroSection", "#,##0.00;(#,##0.00);Zero", 0, "Zero"},
        FormatFloatRow{"RoundsIntoZeroSection", "#,##0.00;(#,##0.00);Zero", -0.001, "Zero"},
        FormatFloatRow{"EmptyNegativeSection", "#,##0.00;;Zero", -1234, "-1,234.00"},
        FormatFloatRow{"EmptyZeroSection", "0.00;(0.00);", 0, "0.00"},
        FormatFloatRow{"SemicolonInQuotes", "0';'0", 12, "1;2"},
        FormatFloatRow{"Scientific", "0.000E+00", 1234, "1.234E+03"},
        FormatFloatRow{"ScientificNegative", "0.000E+00", -1234, "-1.234E+03"},
        FormatFloatRow{"ScientificSmall", "0.000E+00", 0.5, "5.000E-01"},
        FormatFloatRow{"ScientificZero", "0.000E+00", 0, "0.000E+00"},
        FormatFloatRow{"ScientificOptional", "#.###E-0", 1234, "1.234E3"},
        FormatFloatRow{"ScientificOptionalSmall", "#.###E-0", 0.5, "5E-1"},
        FormatFloatRow{"ScientificOptionalZero", "#.###E-0", 0, "0E0"},
        FormatFloatRow{"ScientificTwoLeadingDigits", "00.0e+0", 1234, "12.3e+2"},
        FormatFloatRow{"LargeAmount", "#,##0.00", 12345678901234.56, "12,345,678,901,234.56"},
        FormatFloatRow{"LargeAmountNegative", "#,##0.00", -98765432109876.25,
                       "-98,765,432,109,876.25"},
        FormatFloatRow{"LargeAmountSections", "#,##0.00;(#,##0.00);-", -12345678901234.56,
                       "(12,345,678,901,234.56)"},
        FormatFloatRow{"SixteenDigitsHalfUp", "0.0", 123456789012345.65, "123456789012345.7"},
        FormatFloatRow{"SeventeenDigitsExact", "0.00", 1234567890123456.75, "1234567890123456.75"},
        FormatFloatRow{"HalfUpOfTheDecimalText", "0.0", 0.45, "0.5"},
        FormatFloatRow{"HalfUpOfTheDecimalTextNegative", "0.00", -1.005, "-1.01"},
        FormatFloatRow{"BelowHalfStaysDown", "0.00", 1.0049999999999997, "1.00"},
        FormatFloatRow{"ArithmeticNoiseBelowHalf", "0.0", 0.285 * 10, "2.8"},
        FormatFloatRow{"ZeroWithDecimals", "#,##0.00", 0.0, "0.00"},
        FormatFloatRow{"NegativeZero", "0.00", -0.0, "0.00"},
        FormatFloatRow{"Tiny", "0.00", 1e-300, "0.00"},
        FormatFloatRow{"TinyOptional", "#.##", 4e-3, ""},
        FormatFloatRow{"EighteenDecimalsExact", "0.000000000000000000", 0.1,
                       "0.100000000000000006"},
        FormatFloatRow{"ZeroSectionOfTinyValue", "0.00;-0.00;nil", -1e-10, "nil"},
        FormatFloatRow{"EmptyPatternIsFloatToStr", "", 0.1, "0.1"},
        FormatFloatRow{"HugeIsFloatToStr", "0.00", 1e20, "1E20"}),
    RowName<FormatFloatRow>);

TEST(FormatFloat, UsesTheSeparatorsOfTheSettings) {
    // The settings swap the grouping dot and the decimal comma, giving 1.234,50.
    EXPECT_EQ(FormatFloat("#,##0.00", 1234.5, EuropeanSettings()), "1.234,50");
}

TEST(FormatCurr, KeepsEveryDigitOfTheAmount) {
    // FormatCurr works from the Currency's exact value, so all eighteen digits of
    // 123456789012345678, that is 12345678901234.5678, survive.
    EXPECT_EQ(FormatCurr("#,##0.0000", Currency{123456789012345678}), "12,345,678,901,234.5678");
    // -50 is -0.005, which rounds away from zero to -0.01.
    EXPECT_EQ(FormatCurr("0.00", Currency{-50}), "-0.01");
    // -12345 is -1.2345; the negative section supplies the parentheses and no minus sign.
    EXPECT_EQ(FormatCurr("0.00;(0.00)", Currency{-12345}), "(1.23)");
    // An empty pattern gives CurrToStr-style text, 1.5.
    EXPECT_EQ(FormatCurr("", Currency{15000}), "1.5");
}

}  // namespace
}  // namespace kz
