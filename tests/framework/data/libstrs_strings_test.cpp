// Common routines: string helpers, button captions, code pages of variants and stored passwords.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "framework/data/libstrs.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/variant.h"
#include "tests/framework/data/test_install.h"

namespace kz {
namespace {

// ---- padding, fields, splitting ------------------------------------------------------------

TEST(LibstrsStrings, Padding) {
    struct Row {
        const char* name;
        bool left;
        const char* text;
        int width;
        char pad;
        const char* expected;
    };
    // Width counts characters, not bytes, so one three-byte character gets two blanks. Text at or
    // over the width, or a negative width, comes back unchanged.
    const Row rows[] = {
        {"left with blanks", true, "ab", 5, ' ', "   ab"},
        {"right with blanks", false, "ab", 5, ' ', "ab   "},
        {"left with zeros", true, "7", 3, '0', "007"},
        {"right with dots", false, "7", 3, '.', "7.."},
        {"already that long", true, "abc", 3, '0', "abc"},
        {"longer than width stays whole", false, "abcdef", 3, ' ', "abcdef"},
        {"negative width", true, "ab", -4, ' ', "ab"},
        {"empty text", true, "", 2, '*', "**"},
        {"width counts characters", true, "国", 3, ' ', "  国"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.left ? PadLeft(r.text, r.width, r.pad) : PadRight(r.text, r.width, r.pad),
                  r.expected);
    }
    EXPECT_EQ(PadLeft("x", 3), "  x");  // the pad character defaults to a blank
    EXPECT_EQ(PadRight("x", 3), "x  ");
}

TEST(LibstrsStrings, ExpandTabsToStops) {
    // Tabs advance to the next multiple of the stop width, eight by default, counting characters.
    // After ab, six blanks follow; a tab at column 8 runs to 16; and the two Chinese characters
    // likewise leave six blanks.
    const std::pair<const char*, const char*> rows[] = {
        {"", ""},
        {"no tabs", "no tabs"},
        {"\t", "        "},
        {"ab\tc", "ab      c"},
        {"abcdefgh\tx", "abcdefgh        x"},
        {"国家\tMA001", "国家      MA001"},
        {"a\t\tb", "a               b"},
    };
    for (const auto& [text, expected] : rows)
        EXPECT_EQ(ExpandTabs(text), expected) << text;
    EXPECT_EQ(ExpandTabs("a\tb", 4), "a   b");
    // A stop width of 0 turns each tab into a single blank.
    EXPECT_EQ(ExpandTabs("a\tb", 0), "a b");
}

TEST(LibstrsStrings, GetFieldAndCountFields) {
    struct Row {
        const char* name;
        const char* text;
        const char* sep;
        int n;
        const char* field;
        int count;
    };
    // Fields are numbered from 1; field 0 or one past the end gives empty text. Each separator
    // adds a field, so a; has two fields and ; alone has two empty ones, while empty text has
    // none.
    const Row rows[] = {
        {"first", "a;b;c", ";", 1, "a", 3},
        {"last", "a;b;c", ";", 3, "c", 3},
        {"past the end", "a;b;c", ";", 4, "", 3},
        {"field zero", "a;b;c", ";", 0, "", 3},
        {"empty middle field", "a;;c", ";", 2, "", 3},
        {"trailing separator", "a;", ";", 2, "", 2},
        {"only a separator", ";", ";", 1, "", 2},
        {"no separator", "abc", ";", 1, "abc", 1},
        {"empty text", "", ";", 1, "", 0},
        {"separator of several characters", "10::20::30", "::", 2, "20", 3},
        {"multi-byte text", "甲,乙,丙", ",", 3, "丙", 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(GetField(r.text, r.sep, r.n), r.field);
        EXPECT_EQ(CountFields(r.text, r.sep), r.count);
    }
}

TEST(LibstrsStrings, SplitFirstConsumesTheText) {
    // SplitFirst returns the text before the first separator and removes it, with the separator,
    // from its argument. With no separator left it returns the whole rest and empties the
    // argument, so a further call gives empty text.
    std::string text = "2024/05/07";
    EXPECT_EQ(SplitFirst(text, "/"), "2024");
    EXPECT_EQ(text, "05/07");
    EXPECT_EQ(SplitFirst(text, "/"), "05");
    EXPECT_EQ(SplitFirst(text, "/"), "07");
    EXPECT_EQ(text, "");
    EXPECT_EQ(SplitFirst(text, "/"), "");

    std::string multi = "a - b - c";
    EXPECT_EQ(SplitFirst(multi, " - "), "a");
    EXPECT_EQ(multi, "b - c");

    std::string leading = "/x";
    EXPECT_EQ(SplitFirst(leading, "/"), "");
    EXPECT_EQ(leading, "x");
}

TEST(LibstrsStrings, ReplaceAll) {
    struct Row {
        const char* name;
        const char* text;
        const char* search;
        const char* replacement;
        bool trim;
        const char* expected;
    };
    // The leftmost occurrence is replaced and the search starts over, so replacements can build
    // new occurrences. Removing ab from aaabbb goes aabb, ab, empty; turning ab into ba makes aaab
    // go aaba, abaa, baaa. Matching respects case, but a replacement containing the search without
    // regard to case leaves the text untouched. The trim flag still applies then, so a
    // blank-padded x gives x. An empty search changes nothing.
    const Row rows[] = {
        {"every occurrence", "a.b.c", ".", "-", false, "a-b-c"},
        {"removal", "a.b.c", ".", "", false, "abc"},
        {"trimmed afterwards", "  a b  ", "b", "c", true, "a c"},
        {"not trimmed without the flag", "  a b  ", "b", "c", false, "  a c  "},
        {"searched again from the start", "aaabbb", "ab", "", false, ""},
        {"new occurrence formed on the left", "aab", "ab", "b", false, "b"},
        {"double blanks collapse", "a    b", "  ", " ", false, "a b"},
        {"equal without regard to case", "aBc", "B", "b", false, "aBc"},
        {"replacement containing the search", "x", "x", "xx", false, "x"},
        {"empty search", "abc", "", "z", false, "abc"},
        {"not found", "abc", "z", "y", false, "abc"},
        {"Chinese text", "甲乙甲", "甲", "丙", false, "丙乙丙"},
        {"new occurrence formed on the right", "abb", "ab", "a", false, "a"},
        {"replacement joins both neighbours", "aXb", "X", "", false, "ab"},
        {"cascade through nested occurrences", "aaabbb", "ab", "b", false, "bbb"},
        {"overlapping occurrences", "aaaa", "aa", "b", false, "bb"},
        {"longer replacement moves left", "aaab", "ab", "ba", false, "baaa"},
        {"occurrence rebuilt by the replacement's end", "xabcbc", "abc", "a", false, "xa"},
        {"search longer than the text", "ab", "abc", "", false, "ab"},
        {"whole text is one occurrence", "abc", "abc", "", true, ""},
        {"replacement containing the search with trim", " x ", "x", "xy", true, "x"},
        {"case differs but not equal without regard to case", "AbAB", "AB", "c", false, "Abc"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(ReplaceAll(r.text, r.search, r.replacement, r.trim), r.expected);
    }
}

// The defining rule, written out: replace the leftmost occurrence until there is none.
TEST(LibstrsStrings, ReplaceAllAgreesWithRepeatedLeftmostReplacement) {
    // The reference would loop forever when the replacement contains the search, so such pairs are
    // skipped below.
    auto reference = [](std::string text, const std::string& search, const std::string& with) {
        for (size_t at = text.find(search); at != std::string::npos; at = text.find(search))
            text.replace(at, search.size(), with);
        return text;
    };
    const char* searches[] = {"ab", "aa", "aba", "b", "abab"};
    const char* replacements[] = {"", "b", "ba", "bb", "a", "bba"};
    for (const char* search : searches) {
        for (const char* with : replacements) {
            if (std::string_view(with).find(search) != std::string_view::npos) continue;
            // Every text of up to eight letters over {a, b}.
            for (int length = 0; length <= 8; ++length) {
                // Bit i of bits picks a or b at position i, covering all 2^length texts, 511 per
                // search and replacement pair.
                for (int bits = 0; bits < (1 << length); ++bits) {
                    std::string text;
                    for (int i = 0; i < length; ++i)
                        text += (bits >> i & 1) ? 'b' : 'a';
                    ASSERT_EQ(ReplaceAll(text, search, with, false), reference(text, search, with))
                        << text << " / " << search << " -> " << with;
                }
            }
        }
    }
}

TEST(LibstrsStrings, ZeroPad) {
    struct Row {
        const char* name;
        int digits;
        int64_t value;
        const char* expected;
    };
    // The digit count is a minimum and the minus sign goes before the zeros; even the smallest
    // int64 prints in full.
    const Row rows[] = {
        {"filled", 4, 7, "0007"},
        {"wider than digits", 2, 123, "123"},
        {"zero", 3, 0, "000"},
        {"no minimum", 0, 5, "5"},
        {"negative keeps sign before zeros", 3, -5, "-005"},
        {"largest", 1, std::numeric_limits<int64_t>::max(), "9223372036854775807"},
        {"smallest", 1, std::numeric_limits<int64_t>::min(), "-9223372036854775808"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(ZeroPad(r.digits, r.value), r.expected);
    }
}

TEST(LibstrsStrings, IsLocalHostIsAnExactMatch) {
    EXPECT_TRUE(IsLocalHost("127.0.0.1"));
    EXPECT_FALSE(IsLocalHost("localhost"));
    EXPECT_FALSE(IsLocalHost(" 127.0.0.1"));
    EXPECT_FALSE(IsLocalHost("127.0.0.10"));
    EXPECT_FALSE(IsLocalHost(""));
}

TEST(LibstrsStrings, ButtonCaption) {
    const std::pair<const char*, const char*> rows[] = {
        {"Yes", "是(&Y)"},
        {"No", "否(&N)"},
        {"OK", "确定"},
        {"Cancel", "取消"},
        {"Abort", "中断(&A)"},
        {"Retry", "重试(&R)"},
        {"Ignore", "忽略(&I)"},
        {"All", "全部(&A)"},
        {"NoToAll", "全否(&o)"},
        {"YesToAll", "全是(&A)"},
        {"Help", "帮助(&H)"},
        // Anything else, including other spellings of the same names, stays as it is.
        {"yes", "yes"},
        {"OK ", "OK "},
        {"Close", "Close"},
        {"", ""},
    };
    for (const auto& [name, caption] : rows) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ButtonCaption(name), caption);
    }
}

TEST(LibstrsStrings, HexCode4AndCodeToStr) {
    struct Row {
        const char* name;
        const char* text;
        uint16_t code;
    };
    // HexCode4 reads the four characters after the leading one as hexadecimal digits. Too few or
    // non-hexadecimal characters give 0, the same value as $0000.
    const Row rows[] = {
        {"table value", "$B0EA", 0xB0EA},
        {"only characters 2 to 5 count", "$A1A1xyz", 0xA1A1},
        {"zero", "$0000", 0},
        {"too short", "$A1", 0},
        {"not hexadecimal", "$ZZZZ", 0},
        {"empty", "", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(HexCode4(r.text), r.code);
    }
    // CodeToStr gives two bytes, high byte first, keeping a zero high byte as a NUL.
    EXPECT_EQ(CodeToStr(0xB0EA), "\xB0\xEA");
    EXPECT_EQ(CodeToStr(0x0041), std::string("\0A", 2));
    EXPECT_EQ(CodeToStr(HexCode4("$C3C5")), "\xC3\xC5");
}

// ---- code pages ----------------------------------------------------------------------------

TEST(LibstrsCodePages, StringsBetweenUnicodeAndCodePages) {
    EXPECT_EQ(WideToAnsi("国", CP_GB), "\xB9\xFA");
    EXPECT_EQ(WideToAnsi("國", CP_BIG5), "\xB0\xEA");
    EXPECT_EQ(AnsiToWide("\xB9\xFA", CP_GB), "国");
    EXPECT_EQ(AnsiToWide("\xB0\xEA", CP_BIG5), "國");
    // Plain ASCII passes through unchanged and empty text stays empty.
    EXPECT_EQ(WideToAnsi("abc", CP_GB), "abc");
    EXPECT_EQ(WideToAnsi("", CP_BIG5), "");
}

TEST(LibstrsCodePages, VarWideToAnsiLeavesEmptyNullAndOtherTypes) {
    EXPECT_TRUE(VarWideToAnsi(Variant(), CP_GB).IsEmpty());
    EXPECT_TRUE(VarWideToAnsi(Variant::Null(), CP_GB).IsNull());
    EXPECT_TRUE(VarAnsiToWide(Variant(), CP_GB).IsEmpty());
    EXPECT_TRUE(VarAnsiToWide(Variant::Null(), CP_GB).IsNull());
    EXPECT_TRUE(VarWideToAnsi(Variant(int32_t{42}), CP_GB).Same(Variant(int32_t{42})));
    EXPECT_TRUE(VarWideToAnsi(Variant(2.5), CP_GB).Same(Variant(2.5)));
}

TEST(LibstrsCodePages, VarWideToAnsiConvertsScalarsAndEveryArrayElement) {
    Variant scalar = VarWideToAnsi(Variant("国"), CP_GB);
    ASSERT_NE(scalar.GetAnsi(), nullptr);
    EXPECT_EQ(scalar.GetAnsi()->bytes, "\xB9\xFA");

    // One dimension, with arrays nested inside, and an element that is no string.
    Variant inner = VarArrayOf({Variant("國"), Variant(int32_t{7})});
    Variant outer = VarArrayOf({Variant("門"), inner, Variant(true)});
    // Conversion descends into nested arrays and builds new ones, leaving non-string elements as
    // they are and the caller's arrays unchanged.
    Variant converted = VarWideToAnsi(outer, CP_BIG5);
    ASSERT_TRUE(converted.IsArray());
    ASSERT_NE(converted[0].GetAnsi(), nullptr);
    EXPECT_EQ(converted[0].GetAnsi()->bytes, "\xAA\xF9");
    Variant convertedInner = converted[1];
    ASSERT_TRUE(convertedInner.IsArray());
    ASSERT_NE(convertedInner[0].GetAnsi(), nullptr);
    EXPECT_EQ(convertedInner[0].GetAnsi()->bytes, "\xB0\xEA");
    EXPECT_TRUE(convertedInner[1].Same(Variant(int32_t{7})));
    EXPECT_TRUE(converted[2].Same(Variant(true)));

    // The caller's array, including the nested one, is left as it was.
    EXPECT_TRUE(outer[0].Same(Variant("門")));
    EXPECT_TRUE(outer[1][0].Same(Variant("國")));
    EXPECT_TRUE(inner[0].Same(Variant("國")));
}

TEST(LibstrsCodePages, TwoDimensionalArraysWithNestedArrays) {
    Variant grid = VarArrayCreate({0, 1, 0, 1});
    grid.PutElement({0, 0}, Variant("国"));
    grid.PutElement({0, 1}, Variant(int32_t{1}));
    grid.PutElement({1, 0}, VarArrayOf({Variant("门")}));
    grid.PutElement({1, 1}, Variant("说"));

    // Two-dimensional arrays are converted cell by cell, including an array held in one cell.
    Variant ansi = VarWideToAnsi(grid, CP_GB);
    ASSERT_NE(ansi.GetElement({0, 0}).GetAnsi(), nullptr);
    EXPECT_EQ(ansi.GetElement({0, 0}).GetAnsi()->bytes, "\xB9\xFA");
    EXPECT_TRUE(ansi.GetElement({0, 1}).Same(Variant(int32_t{1})));
    Variant nested = ansi.GetElement({1, 0});
    ASSERT_TRUE(nested.IsArray());
    ASSERT_NE(nested[0].GetAnsi(), nullptr);
    EXPECT_EQ(nested[0].GetAnsi()->bytes, "\xC3\xC5");
    ASSERT_NE(ansi.GetElement({1, 1}).GetAnsi(), nullptr);
    EXPECT_EQ(ansi.GetElement({1, 1}).GetAnsi()->bytes, "\xCB\xB5");
    EXPECT_TRUE(grid.GetElement({0, 0}).Same(Variant("国")));

    // And back again.
    Variant wide = VarAnsiToWide(ansi, CP_GB);
    EXPECT_TRUE(wide.GetElement({0, 0}).Same(Variant("国")));
    EXPECT_TRUE(wide.GetElement({1, 0})[0].Same(Variant("门")));
    EXPECT_TRUE(wide.GetElement({1, 1}).Same(Variant("说")));
    EXPECT_TRUE(wide.GetElement({0, 1}).Same(Variant(int32_t{1})));
}

TEST(LibstrsCodePages, VarAnsiToWideDecodesFromTheGivenCodePage) {
    // The bytes are read in the code page the caller names.
    Variant big5 = VarAnsiToWide(Variant(AnsiString{"\xB0\xEA", 0}), CP_BIG5);
    EXPECT_TRUE(big5.Same(Variant("國")));
    Variant gb =
        VarAnsiToWide(VarArrayOf({Variant(AnsiString{"\xB9\xFA", 0}), Variant("x")}), CP_GB);
    EXPECT_TRUE(gb[0].Same(Variant("国")));
    // An element that is already a wide string is kept as it is.
    EXPECT_TRUE(gb[1].Same(Variant("x")));
}

// ---- stored passwords ----------------------------------------------------------------------

bool IsLowerHex(const std::string& s) {
    // True when every character is a digit or a lowercase a to f; empty text passes.
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

TEST(LibstrsPasswords, RoundTripKeepsTheStoredForm) {
    const std::string longText(300, 'x');
    struct Row {
        const char* name;
        std::string clear;
    };
    // Each byte becomes two lowercase hexadecimal digits, doubling the length. High bytes, a zero
    // byte, long text and the error marker's own text all round trip.
    const Row rows[] = {
        {"short", "sa"},
        {"blanks and symbols", " p@ss w0rd! "},
        {"high bytes", "\xB0\xEA\xFF\x80"},
        {"UTF-8 text", "密码"},
        {"embedded zero byte", std::string("a\0b", 3)},
        {"longer than any key period", longText},
        {"the marker text itself", "KZ_Say_Password_Error"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::string stored = EncodePassword(r.clear);
        EXPECT_EQ(stored.size(), r.clear.size() * 2);
        EXPECT_TRUE(IsLowerHex(stored)) << stored;
        EXPECT_EQ(DecodeSQLSa(stored), r.clear);
    }
}

TEST(LibstrsPasswords, EmptyPasswordIsStoredAsTheMarker) {
    // Empty text is stored as the encoded empty-password marker, not as empty text. Decoding that
    // marker gives empty text back, as does decoding empty stored text.
    std::string stored = EncodePassword("");
    EXPECT_EQ(stored, EncodePassword(kEmptyPasswordMarker));
    EXPECT_EQ(stored.size(), std::string(kEmptyPasswordMarker).size() * 2);
    EXPECT_EQ(DecodeSQLSa(stored), "");
    // An empty stored text holds no characters at all.
    EXPECT_EQ(DecodeSQLSa(""), "");
}

TEST(LibstrsPasswords, HexadecimalDigitsInEitherCase) {
    std::string stored = EncodePassword("Secret");
    // Decoding also accepts uppercase digits, though encoding produces lowercase.
    std::string upper = stored;
    for (char& c : upper)
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    EXPECT_EQ(DecodeSQLSa(upper), "Secret");
}

TEST(LibstrsPasswords, StoredTextIsNotThePlainHexadecimalForm) {
    EXPECT_NE(EncodePassword("sa"), "7361");
}

// Rejected input writes to the error log, so these tests need an installation to write into.
class LibstrsPasswordErrors : public test::InstallFixture {};

// The error-log entry of rejected input is checked with the logs.
TEST_F(LibstrsPasswordErrors, UnreadableTextGivesTheErrorMarker) {
    // Odd length, non-hexadecimal characters, blanks and high bytes each make decoding return the
    // error marker.
    const char* rows[] = {"zz", "abc", "0g", "  ", "7361-", "\xB0\xEA"};
    for (const char* stored : rows) {
        SCOPED_TRACE(stored);
        EXPECT_EQ(DecodeSQLSa(stored), kPasswordErrorMarker);
    }
}

}  // namespace
}  // namespace kz
