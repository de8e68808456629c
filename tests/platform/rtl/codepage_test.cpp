// Code-page conversion through iconv.
#include "platform/rtl/codepage.h"

#include <gtest/gtest.h>

namespace kz {
namespace {

// Each row is checked in both directions. The byte string must therefore be exactly what the
// encoder produces, not merely something the decoder accepts.
TEST(CodePage, RoundTripsOfTheLegacyCodePages) {
    struct Row {
        int codePage;
        const char* text;
        const char* bytes;
    };
    const Row rows[] = {
        {936, "国门 abc", "\xB9\xFA\xC3\xC5 abc"},
        {950, "國門", "\xB0\xEA\xAA\xF9"},
        {437, "Ç", "\x80"},
        {936, "€", "\x80"},
    };
    for (const Row& r : rows) {
        // The streamed code page and text label the failing row in the test output.
        EXPECT_EQ(UnicodeToCodePage(r.text, r.codePage), r.bytes) << r.codePage << " " << r.text;
        EXPECT_EQ(CodePageToUnicode(r.bytes, r.codePage), r.text) << r.codePage << " " << r.text;
    }
}

// When converting to or from Unicode, each character or byte that cannot be converted becomes one
// '?'. ConvertCodePage between two legacy code pages behaves differently: it returns an empty
// string when the text has no counterpart in the target, as the last two checks show.
TEST(CodePage, UnconvertibleInputBecomesQuestionMarks) {
    EXPECT_EQ(UnicodeToCodePage("a国b", 437), "a?b");
    EXPECT_EQ(UnicodeToCodePage("x\xFFy", 936), "x?y");  // malformed UTF-8
    EXPECT_EQ(CodePageToUnicode("a\xFF", 936), "a?");    // lone lead byte at the end
    EXPECT_EQ(CodePageToUnicode("\xB9", 936), "?");
    EXPECT_EQ(ConvertCodePage("\xD6\xD0", 936, 950), "\xA4\xA4");  // 中
    EXPECT_EQ(ConvertCodePage("\xB9\xFA", 936, 950), "");          // 国: BIG5 has only 國
    EXPECT_EQ(ConvertCodePage("\xA4\xA2", 936, 950), "");          // kana: BIG5 has none
}

// The override is process-wide state. Passing 0 clears it, so later tests see the default again.
TEST(CodePage, AnsiCodePageDefaultsTo936AndCanBeOverridden) {
    EXPECT_EQ(GetACP(), 936);
    SetACPOverride(1252);
    EXPECT_EQ(GetACP(), 1252);
    SetACPOverride(0);
    EXPECT_EQ(GetACP(), 936);
    EXPECT_TRUE(IsCodePageSupported(950));
    EXPECT_FALSE(IsCodePageSupported(12345));
}

}  // namespace
}  // namespace kz

namespace kz {
namespace {

// With round-trip mode on, byte pairs the table lacks decode to the code points listed in each row
// and encode back to the same pair. A text that mixes them with ordinary characters therefore
// survives CodePageToUnicode followed by UnicodeToCodePage unchanged.
TEST(CodePage, Big5RoundTripKeepsThePairsTheTableLacks) {
    struct Row {
        const char* name;
        std::string bytes;
        char32_t codePoint;
    };
    const Row rows[] = {
        {"first range, lowest", "\x81\x80", 0xA001},  {"first range, trail A0", "\x81\xA0", 0xC001},
        {"first range, lead FE", "\xFE\x80", 0xA07E}, {"second range, C0", "\xA3\xC0", 0xC101},
        {"second range, DF", "\xA3\xDF", 0xC120},     {"second range, E2", "\xA3\xE2", 0xC123},
        {"second range, FE", "\xA3\xFE", 0xC13F},
    };
    SetBig5RoundTrip(true);
    for (const Row& r : rows) {
        auto lead = static_cast<uint8_t>(r.bytes[0]), trail = static_cast<uint8_t>(r.bytes[1]);
        EXPECT_EQ(Big5RoundTripCodePoint(lead, trail), r.codePoint) << r.name;
        // The ordinary character after the pair checks that decoding picks up again at the right
        // byte once the pair is consumed.
        std::string text = "a" + r.bytes + "\xB0\xEA";  // 國 after the pair
        std::string unicode = CodePageToUnicode(text, 950);
        EXPECT_EQ(UnicodeToCodePage(unicode, 950), text) << r.name;
    }
    // 0xA3 0xE0 lies between the two parts of the second range; ordinary characters are untouched.
    EXPECT_EQ(Big5RoundTripCodePoint(0xA3, 0xE0), 0u);
    EXPECT_EQ(Big5RoundTripCodePoint(0xA4, 0xC0), 0u);
    EXPECT_EQ(CodePageToUnicode("\xB0\xEA", 950), "國");
    // The mode is global, so it is switched off again before the test ends. After that the same
    // pair decodes to two question marks, one per byte.
    SetBig5RoundTrip(false);
    EXPECT_EQ(CodePageToUnicode("\xA3\xC0", 950), "??");
}

}  // namespace
}  // namespace kz
