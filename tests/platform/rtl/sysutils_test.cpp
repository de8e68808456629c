// String and number helpers.
#include "platform/rtl/sysutils.h"

#include <gtest/gtest.h>

#include "platform/rtl/exceptions.h"

namespace kz {
namespace {

// Positions and lengths count characters from 1, not bytes. "门" is character 2 of "国门" even though
// it starts past the second byte. Pos returns 0 both for a miss and for an empty needle.
TEST(SysUtils, PositionsCountCharactersFromOne) {
    EXPECT_EQ(Pos("c", "abc"), 3);
    EXPECT_EQ(Pos("门", "国门"), 2);
    EXPECT_EQ(Pos("x", "abc"), 0);
    EXPECT_EQ(Pos("", "abc"), 0);
    EXPECT_EQ(Copy("信息笔数查询", 3, 2), "笔数");
    // Copy treats a start of 0 as 1, cuts a count that runs past the end, and returns "" when the
    // start is past the last character (4 in "abc").
    EXPECT_EQ(Copy("abc", 0, 2), "ab");
    EXPECT_EQ(Copy("abc", 3, 10), "c");
    EXPECT_EQ(Copy("abc", 4, 1), "");
    EXPECT_EQ(Length("国a"), 2);
    std::string s = "国门说";
    // Delete and Insert use character positions as well: they remove the 2nd character, then put
    // "X" at position 2.
    Delete(s, 2, 1);
    EXPECT_EQ(s, "国说");
    Insert("X", s, 2);
    EXPECT_EQ(s, "国X说");
}

TEST(SysUtils, TrimAndCase) {
    // Trim also strips control characters, including the NUL bytes in the next case.
    EXPECT_EQ(Trim("\t a b \r\n"), "a b");
    EXPECT_EQ(Trim(std::string("\0x\0", 3)), "x");
    EXPECT_EQ(TrimLeft("  a "), "a ");
    EXPECT_EQ(TrimRight("  a "), "  a");
    // UpperCase changes only ASCII letters; other characters pass through.
    EXPECT_EQ(UpperCase("abc国"), "ABC国");
    EXPECT_TRUE(SameText("Keystone", "KEYSTONE"));
    EXPECT_FALSE(SameText("a", "ab"));
    EXPECT_LT(CompareText("a", "B"), 0);
    // QuotedStr doubles inner single quotes.
    EXPECT_EQ(QuotedStr("it's"), "'it''s'");
    // With true, matching ignores case, so both "X" and "x" are replaced.
    EXPECT_EQ(StringReplaceAll("aXbxc", "x", "-", true), "a-b-c");
    // IntToHex pads to the given number of digits and uses uppercase digits.
    EXPECT_EQ(IntToHex(255, 4), "00FF");
}

TEST(SysUtils, AnsiCaseFollowsTheLettersOfEveryScript) {
    struct Row {
        const char* name;
        std::string text;
        std::string upper;
        std::string lower;
    };
    // The Ansi forms change letters in Latin, Greek, Cyrillic and full-width text. Malformed or
    // cut-off byte sequences are copied as they are, while the ASCII letters around them still
    // change.
    const Row rows[] = {
        {"ascii", "xaby", "XABY", "xaby"},
        {"accented latin", "àéîõü Ÿ", "ÀÉÎÕÜ Ÿ", "àéîõü ÿ"},
        {"greek", "αβγ Ω", "ΑΒΓ Ω", "αβγ ω"},
        {"cyrillic", "привет", "ПРИВЕТ", "привет"},
        {"full-width", "ａｂｃ", "ＡＢＣ", "ａｂｃ"},
        {"chinese has no case", "信息笔数ab查询", "信息笔数AB查询", "信息笔数ab查询"},
        {"malformed bytes stay",
         std::string("a\xC3(\xFF"
                     "b"),
         std::string("A\xC3(\xFF"
                     "B"),
         std::string("a\xC3(\xFF"
                     "b")},
        {"cut-off sequence stays", std::string("x\xE4\xBF"), std::string("X\xE4\xBF"),
         std::string("x\xE4\xBF")},
        {"empty", "", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(AnsiUpperCase(row.text), row.upper);
        EXPECT_EQ(AnsiLowerCase(row.text), row.lower);
        // The buffer starts non-empty so the test checks that AnsiUpperCaseTo replaces its
        // contents rather than appending.
        std::string buffer = "left over";
        AnsiUpperCaseTo(row.text, buffer);
        EXPECT_EQ(buffer, row.upper);
    }
}

TEST(SysUtils, IntegerParsing) {
    struct Row {
        const char* text;
        bool ok;
        int32_t value;
    };
    // "$" and "0x" mark hex, and blanks and a sign are allowed around the digits. "2147483648"
    // overflows int32 while "-2147483648" fits. "$FFFFFFFF" wraps to -1.
    const Row rows[] = {
        {"42", true, 42},         {" -7 ", true, -7},
        {"+3", true, 3},          {"$FF", true, 255},
        {"0x10", true, 16},       {"2147483647", true, 2147483647},
        {"2147483648", false, 0}, {"-2147483648", true, INT32_MIN},
        {"", false, 0},           {"12a", false, 0},
        {"1.5", false, 0},        {"-", false, 0},
        {"$FFFFFFFF", true, -1},
    };
    for (const Row& r : rows) {
        int32_t v = 0;
        EXPECT_EQ(TryStrToInt(r.text, v), r.ok) << r.text;
        if (r.ok) {
            EXPECT_EQ(v, r.value) << r.text;
        }
    }
    EXPECT_EQ(StrToIntDef("x", 211), 211);
    EXPECT_EQ(StrToInt64("9223372036854775807"), INT64_MAX);
    int64_t big;
    EXPECT_FALSE(TryStrToInt64("9223372036854775808", big));
    try {
        StrToInt("abc");
        FAIL();
    } catch (const EConvertError& e) {
        // The message quotes the input text.
        EXPECT_EQ(e.Message(), "'abc' is not a valid integer value");
    }
}

TEST(SysUtils, FloatParsing) {
    struct Row {
        const char* text;
        bool ok;
        double value;
    };
    // A leading or trailing dot and an exponent are accepted. An underflow like 1e-400 reads as 0,
    // but an overflow like 1e400 fails. "nan", hex floats, a comma decimal and a lone exponent are
    // rejected.
    const Row rows[] = {
        {"1.5", true, 1.5},  {" -2e3 ", true, -2000}, {".5", true, 0.5},   {"5.", true, 5},
        {"+1", true, 1},     {"1e-400", true, 0},     {"1e400", false, 0}, {"nan", false, 0},
        {"0x1p3", false, 0}, {"1,5", false, 0},       {"", false, 0},      {"e5", false, 0},
    };
    for (const Row& r : rows) {
        double v = 0;
        EXPECT_EQ(TryStrToFloat(r.text, v), r.ok) << r.text;
        if (r.ok) {
            EXPECT_DOUBLE_EQ(v, r.value) << r.text;
        }
    }
    EXPECT_THROW(StrToFloat("x"), EConvertError);
}

}  // namespace
}  // namespace kz
