// GB/BIG5 code tables: linear indexes, loading the "Language" file and converting through it.
#include "framework/data/gb_big5.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "framework/data/install_path.h"
#include "framework/data/libstrs.h"
#include "platform/rtl/file_utils.h"
#include "tests/framework/data/test_install.h"

namespace kz {
namespace {

// Returns the folder named by KZ_TEST_DATA, or an empty string when the variable is unset or set
// to nothing; the fixtures append "/Language" to it, so a missing variable shows up as a failed
// load.
std::string TestDataDir() {
    const char* dir = std::getenv("KZ_TEST_DATA");
    return dir && *dir ? dir : "";
}

// Renders each byte as two uppercase hex digits, with pairs separated by one blank, so that a
// failed comparison prints byte values instead of raw multibyte text; for example "\xB0\xEA" gives
// "B0 EA" and an empty input gives "". Iterating as unsigned char keeps bytes at or above 0x80
// from sign-extending before the shift.
std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string r;
    for (unsigned char c : bytes) {
        if (!r.empty()) r += ' ';
        r += digits[c >> 4];
        r += digits[c & 0xF];
    }
    return r;
}

// ---- linear indexes ------------------------------------------------------------------------

TEST(GBBig5Index, GBK) {
    struct Row {
        const char* name;
        uint8_t lead, trail;
        int index;
    };
    // Expected indexes follow three blocks laid end to end. GB2312 A1-F7 × A1-FE is 94 per lead,
    // so B9FA gives (0xB9-0xA1)*94 + (0xFA-0xA1) = 24*94 + 89 = 2345. Next comes 81-A0 × 40-FE,
    // 191 trails per lead with 0x7F included, starting at 8178. Then AA-FE × 40-A0, 97 per lead,
    // from 14290, and A8-A9 × 40-A0 from 22535. Anything else gives -1.
    const Row rows[] = {
        {"first GB2312 code", 0xA1, 0xA1, 0},
        {"国", 0xB9, 0xFA, 2345},
        {"GB2312 symbol row A8", 0xA8, 0xA1, 658},
        {"last GB2312 code", 0xF7, 0xFE, 8177},
        {"first GBK code of 81-A0", 0x81, 0x40, 8178},
        {"0x7F trail has an index", 0x81, 0x7F, 8241},
        {"last GBK code of 81-A0", 0xA0, 0xFE, 14289},
        {"first GBK code of AA-FE", 0xAA, 0x40, 14290},
        {"last GBK code of AA-FE", 0xFE, 0xA0, 22534},
        {"first GBK code of A8-A9", 0xA8, 0x40, 22535},
        {"last GBK code of A8-A9", 0xA9, 0xA0, 22728},
        {"trail below 0x40", 0x81, 0x3F, -1},
        {"lead 0x80", 0x80, 0x40, -1},
        {"lead 0xFF", 0xFF, 0xA1, -1},
        {"upper half of AA-FE outside GB2312", 0xF8, 0xA1, -1},
        {"A1 with a low trail", 0xA1, 0x40, -1},
        {"ASCII", 0x41, 0x42, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // SCOPED_TRACE attaches the row name, so a failure points at the row that broke rather
        // than only at the loop.
        EXPECT_EQ(GBKLinearIndex(r.lead, r.trail), r.index);
    }
}

TEST(GBBig5Index, Big5) {
    struct Row {
        const char* name;
        uint8_t lead, trail;
        int index;
    };
    // Each lead byte has 157 trails: 40-7E (63) followed by A1-FE (94). For example, B0EA gives
    // (0xB0-0xA1)*157 + 63 + (0xEA-0xA1) = 2355 + 63 + 73 = 2491. The last code, FEFE, gives
    // 93*157 + 63 + 93 = 14757.
    const Row rows[] = {
        {"first code", 0xA1, 0x40, 0},
        {"end of the low trail range", 0xA1, 0x7E, 62},
        {"start of the high trail range", 0xA1, 0xA1, 63},
        {"end of the first row", 0xA1, 0xFE, 156},
        {"second row", 0xA2, 0x40, 157},
        {"國", 0xB0, 0xEA, 2491},
        {"last code", 0xFE, 0xFE, 14757},
        {"trail between the ranges", 0xA1, 0x80, -1},
        {"trail below 0x40", 0xA1, 0x3F, -1},
        {"trail 0xFF", 0xA1, 0xFF, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(Big5LinearIndex(r.lead, r.trail), r.index);
    }
}

// ---- the shipped table ---------------------------------------------------------------------

class GBBig5Tables : public ::testing::Test {
  protected:
    // The shipped file is loaded once for the whole suite. The result is only recorded here, so
    // that each test fails on its own in SetUp with a message naming the variable.
    static void SetUpTestSuite() {
        tables_ = new TGBBig5Tables;
        loaded_ = tables_->LoadFromFile(TestDataDir() + "/Language");
    }
    static void TearDownTestSuite() {
        delete tables_;
        tables_ = nullptr;
    }
    void SetUp() override {
        // Stops each test before it dereferences tables whose load failed.
        ASSERT_TRUE(loaded_) << "KZ_TEST_DATA must name the folder of the Language file";
    }
    static TGBBig5Tables* tables_;
    static bool loaded_;
};

// Static members of the fixture need these out-of-class definitions; both are reset in
// SetUpTestSuite.
TGBBig5Tables* GBBig5Tables::tables_ = nullptr;
bool GBBig5Tables::loaded_ = false;

TEST_F(GBBig5Tables, TablesCoverEveryLinearIndex) {
    // Each table is sized to the highest linear index plus one: 14758 BIG5 entries and 22729 GB
    // entries. An entry holds the other encoding's code as a 16-bit value, so GB index 2345 holds
    // 0xB0EA.
    EXPECT_EQ(tables_->Big5Count(), Big5LinearIndex(0xFE, 0xFE) + 1);
    EXPECT_EQ(tables_->GBCount(), GBKLinearIndex(0xA9, 0xA0) + 1);
    EXPECT_EQ(tables_->GBEntry(GBKLinearIndex(0xB9, 0xFA)), 0xB0EA);
    EXPECT_EQ(tables_->Big5Entry(Big5LinearIndex(0xB0, 0xEA)), 0xB9FA);
}

TEST_F(GBBig5Tables, GBToBig5) {
    struct Row {
        const char* name;
        std::string gb;
        std::string big5;
    };
    // A lone 0x80 becomes the pair A3E1. A lead byte at the end of the text is copied unchanged,
    // and so is 81 7F, even though that pair has a linear index.
    const Row rows[] = {
        {"国", "\xB9\xFA", "\xB0\xEA"},
        {"门", "\xC3\xC5", "\xAA\xF9"},
        {"说", "\xCB\xB5", "\xBB\xA1"},
        {"mixed with ASCII",
         "A\xB9\xFA"
         "1\xC3\xC5z",
         "A\xB0\xEA"
         "1\xAA\xF9z"},
        {"ASCII passes through", "Hello, 123!\r\n", "Hello, 123!\r\n"},
        {"byte 0x80 becomes A3E1", "x\x80y", "x\xA3\xE1y"},
        {"truncated trailing lead byte", "\xB9\xFA\xB9", "\xB0\xEA\xB9"},
        {"lead byte before 0x7F is copied", "\x81\x7F", "\x81\x7F"},
        {"empty", "", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(Hex(tables_->GBToBig5(r.gb)), Hex(r.big5));
    }
}

TEST_F(GBBig5Tables, Big5ToGB) {
    struct Row {
        const char* name;
        std::string big5;
        std::string gb;
    };
    const Row rows[] = {
        {"國", "\xB0\xEA", "\xB9\xFA"},
        {"門", "\xAA\xF9", "\xC3\xC5"},
        {"說", "\xBB\xA1", "\xCB\xB5"},
        {"mixed with ASCII", "a\xB0\xEA-\xAA\xF9", "a\xB9\xFA-\xC3\xC5"},
        {"A3E1 becomes byte 0x80", "x\xA3\xE1y", "x\x80y"},
        {"ASCII passes through", "Hello, 123!\r\n", "Hello, 123!\r\n"},
        {"truncated trailing lead byte", "\xB0\xEA\xB0", "\xB9\xFA\xB0"},
        {"lead byte before an invalid trail is copied", "\xB0\x30", "\xB0\x30"},
        {"empty", "", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(Hex(tables_->Big5ToGB(r.big5)), Hex(r.gb));
    }
}

TEST_F(GBBig5Tables, RoundTripOfCommonText) {
    // The GB bytes come from the system code-page conversion, so the table output is checked
    // against the system's BIG5 decoding and then converted back to the identical GB bytes.
    const std::string gb = WideToAnsi("中国人民说门开了", CP_GB);
    std::string big5 = tables_->GBToBig5(gb);
    EXPECT_EQ(AnsiToWide(big5, CP_BIG5), "中國人民說門開了");
    EXPECT_EQ(tables_->Big5ToGB(big5), gb);
}

TEST_F(GBBig5Tables, GarbageNeverBreaksTheScan) {
    // Every lead byte with the trail bytes around the range limits, followed by ASCII: the scan
    // always moves on, gives at most two output bytes per input byte and keeps the final ASCII.
    const int trails[] = {0x00, 0x3F, 0x40, 0x7E, 0x7F, 0x80, 0xA0, 0xA1, 0xFE, 0xFF};
    for (int lead = 0; lead < 256; ++lead) {
        for (int trail : trails) {
            SCOPED_TRACE(testing::Message() << lead << "," << trail);
            std::string in{static_cast<char>(lead), static_cast<char>(trail), 'A', 'B'};
            // Both directions run on the same bytes, whatever encoding they were meant to be. The
            // size bound allows for the 0x80 rule, which turns one byte into two.
            for (const std::string& out : {tables_->GBToBig5(in), tables_->Big5ToGB(in)}) {
                ASSERT_FALSE(out.empty());
                ASSERT_LE(out.size(), in.size() * 2);
                ASSERT_EQ(out.back(), 'B');
            }
        }
    }
}

TEST_F(GBBig5Tables, LongTextsOfEveryKind) {
    // Output longer than the input (0x80 doubles), shorter (A3E1 halves), ASCII runs of every
    // length around the eight-byte copies, and characters left to the system conversion.
    struct Row {
        const char* name;
        bool toBig5;
        std::string in;
        std::string out;
    };
    std::string ascii, asciiBig5;
    // Runs of 0 to 17 'a' characters before each character cover lengths below, at and past eight
    // and sixteen.
    for (int run = 0; run <= 17; ++run) {
        ascii += std::string(run, 'a') + "\xB9\xFA";
        asciiBig5 += std::string(run, 'a') + "\xB0\xEA";
    }
    std::string euros, euroBytes, unmapped, unmappedBig5;
    // 5000 repetitions make 10000-byte texts that shrink to 5000 bytes or grow from 5000, well
    // beyond any short-string size.
    for (int i = 0; i < 5000; ++i) {
        euros += "\xA3\xE1";
        euroBytes += '\x80';
        // Without tables the ideographic blank (GB A1A1) goes through the system.
        unmapped += "\xA1\xA1";
        unmappedBig5 += "\xA1\x40";
    }
    // Nothing is loaded into this object, so its counts stay zero.
    TGBBig5Tables none;
    const Row rows[] = {
        {"0x80 bytes double the text", true, euroBytes, euros},
        {"A3E1 pairs halve the text", false, euros, euroBytes},
        {"ASCII runs of every length", true, ascii, asciiBig5},
        {"ASCII runs back", false, asciiBig5, ascii},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.toBig5 ? tables_->GBToBig5(r.in) : tables_->Big5ToGB(r.in), r.out);
    }
    EXPECT_EQ(none.GBToBig5(unmapped + "end"), unmappedBig5 + "end");
}

TEST(GBBig5TableFile, MissingFileLeavesEmptyTables) {
    TGBBig5Tables tables;
    // Puts one entry in place first, so the check below shows that a failed file load empties the
    // tables instead of keeping their old contents.
    tables.LoadFromText("[GBtoBIG5]\nGBA1A1=$A140\n");
    ASSERT_EQ(tables.GBCount(), 1);
    EXPECT_FALSE(tables.LoadFromFile("/nonexistent/kz/Language"));
    EXPECT_EQ(tables.GBCount(), 0);
    EXPECT_EQ(tables.Big5Count(), 0);
    // Without tables every character goes through the system conversion.
    EXPECT_EQ(Hex(tables.GBToBig5("\xD6\xD0")), "A4 A4");
}

// ---- a hand-made table ---------------------------------------------------------------------

class SmallTable : public ::testing::Test {
  protected:
    void SetUp() override {
        // The text mixes CRLF and LF endings, blank lines, a ';' line, $0000 values, an unparsable
        // value and an unparsable key.
        tables_.LoadFromText(
            "[BIG5toGB]\r\n"
            "BIG5A140=$A1A1\r\n"
            "BIG5A141=$0000\r\n"
            "\r\n"
            "; not an entry\r\n"
            "BIG5A142=$A1A3\r\n"
            "[GBtoBIG5]\n"
            "GBA1A1=$0000\n"
            "\n"
            "GBA1A2=$A1A2\n"
            "GBA1A3=garbage\n"
            "GB----=$A1A4\n");
    }
    TGBBig5Tables tables_;
};

TEST_F(SmallTable, EntriesInFileOrder) {
    // Blank and ';' lines take no slot, but the "garbage" value and the "GB----" key do. Entries
    // are numbered in file order, not by the code in the key, so the A1A4 entry lands at index 3,
    // and the garbage value reads as 0.
    ASSERT_EQ(tables_.Big5Count(), 3);
    ASSERT_EQ(tables_.GBCount(), 4);
    EXPECT_EQ(tables_.Big5Entry(0), 0xA1A1);
    EXPECT_EQ(tables_.Big5Entry(1), 0);
    EXPECT_EQ(tables_.Big5Entry(2), 0xA1A3);
    EXPECT_EQ(tables_.GBEntry(0), 0);
    EXPECT_EQ(tables_.GBEntry(1), 0xA1A2);
    EXPECT_EQ(tables_.GBEntry(2), 0);
    EXPECT_EQ(tables_.GBEntry(3), 0xA1A4);
}

TEST_F(SmallTable, TableFirstThenSystemConversion) {
    struct Row {
        const char* name;
        bool toBig5;
        std::string in;
        const char* out;
    };
    // Each case picks a path: a nonzero entry at the character's index is used, while a zero entry
    // or an index at or past the count falls back to the system conversion.
    const Row rows[] = {
        // GB A1A2 is "、", BIG5 A142 in the system tables; the file's code wins.
        {"table code", true, "\xA1\xA2", "A1 A2"},
        // GB A1A1 is the ideographic blank, BIG5 A140.
        {"zero entry uses the system", true, "\xA1\xA1", "A1 40"},
        // GB A1A3 is "。", BIG5 A143.
        {"unreadable entry uses the system", true, "\xA1\xA3", "A1 43"},
        // 中 lies beyond the four entries.
        {"beyond the table uses the system", true, "\xD6\xD0", "A4 A4"},
        {"table code back", false, "\xA1\x40", "A1 A1"},
        // BIG5 A141 is the full-width comma, GB A3AC.
        {"zero entry back uses the system", false, "\xA1\x41", "A3 AC"},
        {"beyond the table back uses the system", false, "\xA4\xA4", "D6 D0"},
        {"0x80 rule does not need the table", true, "\x80", "A3 E1"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(Hex(r.toBig5 ? tables_.GBToBig5(r.in) : tables_.Big5ToGB(r.in)), r.out);
    }
}

// ---- the installed table -------------------------------------------------------------------

class InstalledTable : public test::InstallFixture {};

TEST_F(InstalledTable, FoundInTheClientInstallDirectory) {
    ASSERT_FALSE(TestDataDir().empty()) << "KZ_TEST_DATA must name the folder of the Language file";
    // Copies the shipped table into the client folder of the fixture's installation, where
    // FindTableFile with no argument looks.
    std::filesystem::copy_file(TestDataDir() + "/Language", root_ / "kzn" / "Language");
    EXPECT_EQ(TGBBig5Tables::FindTableFile(), Install() + "Language");
    // The process-wide tables are loaded once, on first use.
    EXPECT_EQ(Hex(GBToBig5("\xB9\xFA")), "B0 EA");
    EXPECT_EQ(Hex(Big5ToGB("\xB0\xEA")), "B9 FA");
    // Installed() returns the same object on each call, and the free GBToBig5 and Big5ToGB above
    // convert through the tables it holds.
    EXPECT_EQ(&TGBBig5Tables::Installed(), &TGBBig5Tables::Installed());
}

TEST_F(InstalledTable, NotFoundWithoutInstallation) {
    const std::string programDir = Path("bin") + "/";
    MakeInstallDir("../bin");
    RemoveRegistry();
    // With no registry and no file beside the program, the search finds nothing and returns an
    // empty string.
    EXPECT_EQ(TGBBig5Tables::FindTableFile(programDir), "");
    WriteRegistry(Path("kzn"), "", "0");
    EXPECT_EQ(TGBBig5Tables::FindTableFile(programDir), "");  // installed, but without the file
    std::filesystem::copy_file(TestDataDir() + "/Language", Path("bin") + "/Language");
    // A copy in the program's own folder is found once the installation offers none.
    EXPECT_EQ(TGBBig5Tables::FindTableFile(programDir), programDir + "Language");
}

TEST_F(InstalledTable, FoundInTheSharedDataOfTheInstalledLayout) {
    // A program in <prefix>/bin of an installation whose client folder has no copy.
    const std::string programDir = Path("prefix/bin") + "/";
    std::filesystem::create_directories(programDir);
    // The shared data folder is derived from the program folder and must lie under the prefix that
    // contains bin.
    const std::string shared = SharedDataDirectory(programDir);
    ASSERT_EQ(shared.rfind(Path("prefix") + "/", 0), 0u) << shared;
    EXPECT_EQ(TGBBig5Tables::FindTableFile(programDir), "");
    std::filesystem::create_directories(shared);
    std::filesystem::copy_file(TestDataDir() + "/Language", shared + "Language");
    EXPECT_EQ(TGBBig5Tables::FindTableFile(programDir), shared + "Language");
    // The client installation's own table comes first.
    std::filesystem::copy_file(TestDataDir() + "/Language", root_ / "kzn" / "Language");
    // Once the client installation also has a copy, that copy is returned instead of the shared
    // one.
    EXPECT_EQ(TGBBig5Tables::FindTableFile(programDir), Install() + "Language");
}

}  // namespace
}  // namespace kz
