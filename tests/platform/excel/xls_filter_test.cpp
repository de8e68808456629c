// The .xls stream writer, read back by xlrd: every cell, texts in several scripts, numbers
// exact, the shared string table over CONTINUE records, large files, limits and failures.
#include "platform/excel/xls_filter.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "tests/platform/excel/workbook_reader.h"

namespace kz {
namespace {

using test::ReadBack;
using test::ReadersAvailable;
using test::TempFolder;

// Tests that read files back skip, rather than fail, when the Python readers are missing.
#define REQUIRE_READERS() \
    if (!ReadersAvailable()) GTEST_SKIP() << "/usr/bin/python3 lacks xlrd or openpyxl"

// What a test wrote, to compare with what the reader finds: every written cell and no other.
struct Expected {
    // Maps (row, col) to the expected type and text. Numbers are kept apart as doubles so Check
    // can compare them exactly after parsing the reader's printed form.
    std::map<std::pair<int, int>, std::pair<std::string, std::string>> cells;  // type, value
    std::map<std::pair<int, int>, double> numbers;

    // shown: what the reader must find when it differs from what was written.
    void Text(TQRXLSFilter& w, int r, int c, const std::string& s, const char* shown = nullptr) {
        // The expected text is the shown form when one is given, else the text as written.
        w.WriteText(r, c, s);
        cells[{r, c}] = {"text", shown ? std::string(shown) : s};
        // Drops any number written earlier at this cell, so the last write alone decides what
        // Check expects.
        numbers.erase({r, c});
    }
    void Number(TQRXLSFilter& w, int r, int c, double v) {
        w.WriteNumber(r, c, v);
        // The value text is left empty; for number cells, Check reads numbers instead.
        cells[{r, c}] = {"number", ""};
        numbers[{r, c}] = v;
    }
    void Check(const test::ReadWorkbook& book) const {
        ASSERT_TRUE(book.ok) << book.output.substr(0, 2000);
        // gtest streams the message only when the assertion fails, so front() is reached only when
        // there is a warning.
        EXPECT_TRUE(book.warnings.empty()) << book.warnings.front();
        // Equal counts, together with each lookup below, mean the reader found no cells that were
        // not written.
        EXPECT_EQ(book.cells.size(), cells.size());
        for (const auto& [at, want] : cells) {
            auto it = book.cells.find(at);
            ASSERT_NE(it, book.cells.end()) << "row " << at.first << " col " << at.second;
            EXPECT_EQ(it->second.type, want.first) << "row " << at.first << " col " << at.second;
            if (want.first == "number") {
                double got = std::strtod(it->second.value.c_str(), nullptr);
                // Exact double equality: the printed number must round-trip to the very value
                // written.
                EXPECT_EQ(got, numbers.at(at)) << "row " << at.first << " col " << at.second;
            } else {
                EXPECT_EQ(it->second.value, want.second)
                    << "row " << at.first << " col " << at.second;
            }
        }
    }
};

TEST(XlsFilter, EveryCellReadsBackWithItsTypeAndValue) {
    REQUIRE_READERS();
    TempFolder dir;
    std::string path = dir.Path() + "/cells.xls";
    TQRXLSFilter w;
    w.OpenStream(path);
    w.SetSheetName("数据表");
    Expected e;
    const std::vector<std::string> texts = {
        "Name",       "数据表不存在",
        "資料表",     "mixed 中文 and Latin é",
        "",           "tab\there",
        "two\nlines", "emoji 😀 outside the basic plane",
        "Ünïcödé",    "ÿ is the last one-byte character",
    };
    // The texts fill row 0, columns 0 to 9, including an empty text, control characters and a
    // character outside the basic plane.
    for (size_t i = 0; i < texts.size(); ++i)
        e.Text(w, 0, static_cast<int>(i), texts[i]);
    const std::vector<double> numbers = {0,
                                         1,
                                         -1,
                                         42,
                                         -123456789,
                                         1e-9,
                                         1.5,
                                         0.1,
                                         123.45,
                                         -0.01,
                                         3.14159,
                                         1e300,
                                         -2.5e-300,
                                         536870911,
                                         536870912,
                                         -536870912,
                                         -536870913,
                                         9007199254740993.0,
                                         4294967296.0,
                                         2.5};
    // Five numbers per row in rows 1 to 4; for example, i = 7 goes to row 2, column 2.
    for (size_t i = 0; i < numbers.size(); ++i)
        e.Number(w, 1 + static_cast<int>(i / 5), static_cast<int>(i % 5), numbers[i]);
    // Gaps stay empty: nothing at (5, 0..3), a lone cell further on.
    e.Number(w, 5, 4, 7);
    // Column 255 is the last column the writer accepts (see the limits test), written here far
    // below the other rows.
    e.Text(w, 200, 255, "last column");
    e.Text(w, 6, 0, "NaN?");
    // Not-a-number and the infinities are recorded straight into e as text cells, so the test
    // expects them to read back as the texts NaN, INF and -INF, not as numbers.
    w.WriteNumber(6, 1, std::numeric_limits<double>::quiet_NaN());
    e.cells[{6, 1}] = {"text", "NaN"};
    w.WriteNumber(6, 2, std::numeric_limits<double>::infinity());
    e.cells[{6, 2}] = {"text", "INF"};
    w.WriteNumber(6, 3, -std::numeric_limits<double>::infinity());
    e.cells[{6, 3}] = {"text", "-INF"};
    // Malformed UTF-8 becomes the replacement character, never a broken string.
    e.Text(w, 7, 0, std::string("bad \xFF\xFE byte"), "bad \xEF\xBF\xBD\xEF\xBF\xBD byte");
    w.SetColumnWidth(0, 20);
    w.StorePage();
    w.CloseStream();

    test::ReadWorkbook book = ReadBack(path);
    ASSERT_EQ(book.sheets, std::vector<std::string>{"数据表"}) << book.output.substr(0, 500);
    e.Check(book);
    // Only column 0 was given a width, so exactly one entry must come back.
    EXPECT_EQ(book.widths, (std::map<int, double>{{0, 20.0}}));
}

TEST(XlsFilter, CellsOutOfOrderAreSortedAndTheLastWriteWins) {
    REQUIRE_READERS();
    TempFolder dir;
    std::string path = dir.Path() + "/order.xls";
    TQRXLSFilter w;
    w.OpenStream(path);
    Expected e;
    e.Number(w, 3, 3, 33);
    e.Text(w, 0, 1, "first");
    e.Number(w, 3, 0, 30);
    // Written without recording it in e; the next line replaces it with a number, which is what
    // Check must see.
    w.WriteText(0, 0, "replaced");
    e.Number(w, 0, 0, 1);  // a number now where a text was
    // Overwrites "first" at (0, 1), written earlier with another cell in between.
    e.Text(w, 0, 1, "second");
    w.StorePage();
    w.CloseStream();
    e.Check(ReadBack(path));
}

TEST(XlsFilter, LongSharedStringTableSpansContinueRecords) {
    REQUIRE_READERS();
    TempFolder dir;
    std::string path = dir.Path() + "/strings.xls";
    TQRXLSFilter w;
    w.OpenStream(path);
    Expected e;
    // 20,000 distinct texts fill many CONTINUE records; odd lengths and two-byte texts put
    // record boundaries inside strings at every parity.
    for (int i = 0; i < 20000; ++i) {
        // Every third text starts with two Chinese characters, and i % 7 appends up to six x's.
        // For example, i = 9 gives "资料9xx" and i = 10 gives "row 10xxx".
        std::string s =
            (i % 3 == 0 ? "资料" : "row ") + std::to_string(i) + std::string(i % 7, 'x');
        e.Text(w, i, 0, s);
        e.Text(w, i, 1, "repeated");  // one entry in the table, 20,000 references
    }
    std::string latin(20000, 'a');
    for (size_t i = 0; i < latin.size(); ++i)
        latin[i] = static_cast<char>('a' + i % 26);
    e.Text(w, 0, 2, latin);
    std::string chinese;
    for (int i = 0; i < 20000; ++i)
        chinese += (i % 2) ? "表" : "数";
    e.Text(w, 1, 2, chinese);
    // Over the limit: cut to 32,767 characters.
    std::string tooLong(40000, 'z');
    w.WriteText(2, 2, tooLong);
    // The reader must find the first 32,767 characters of the 40,000-character text.
    e.cells[{2, 2}] = {"text", std::string(32767, 'z')};
    w.StorePage();
    // Storing the page leaves the stream open; only CloseStream finishes the file.
    EXPECT_EQ(w.IsOpen(), true);
    w.CloseStream();
    e.Check(ReadBack(path));
}

TEST(XlsFilter, LargeFileUsesAllocationTableExtensionSectors) {
    REQUIRE_READERS();
    TempFolder dir;
    std::string path = dir.Path() + "/large.xls";
    TQRXLSFilter w;
    w.OpenStream(path);
    Expected e;
    // 65,536 rows of seven full-precision numbers: over 8 MB, more allocation-table sectors
    // than the header can list.
    for (int r = 0; r < TQRXLSFilter::MaxRows; ++r)
        for (int c = 0; c < 7; ++c)
            e.Number(w, r, c, r + c / 7.0 + 0.001);
    w.StorePage();
    w.CloseStream();
    // The header's count of extension sectors (offset 72) shows the path was taken.
    std::ifstream file(path, std::ios::binary);
    unsigned char header[76];
    ASSERT_TRUE(file.read(reinterpret_cast<char*>(header), sizeof header));
    // Bytes 72 and 73, read little-endian, give the low 16 bits of the extension-sector count,
    // which must be non-zero.
    EXPECT_GT(header[72] | header[73] << 8, 0);
    e.Check(ReadBack(path));
}

// Needs no readers, because nothing is read back.
TEST(XlsFilter, CellsBeyondTheFormatAreRefused) {
    TempFolder dir;
    std::string path = dir.Path() + "/limits.xls";
    struct Case {
        const char* name;
        int row, col;
    } cases[] = {{"row 65,537", 65536, 0},
                 {"column 257", 0, 256},
                 {"negative row", -1, 0},
                 {"negative column", 0, -1}};
    TQRXLSFilter w;
    w.OpenStream(path);
    // The bottom-right cell, row 65,535 and column 255, must be accepted; a throw here fails the
    // test.
    w.WriteNumber(65535, 255, 1);  // the last cell there is
    for (const Case& c : cases) {
        try {
            // Every case, the column ones included, must raise EInOutError with EFBIG and a
            // message naming "65,536 rows".
            w.WriteNumber(c.row, c.col, 1);
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.ErrorCode, EFBIG) << c.name;
            EXPECT_NE(std::string(e.what()).find("65,536 rows"), std::string::npos) << e.what();
        }
        // Text writes go through the same bounds check as numbers.
        EXPECT_THROW(w.WriteText(c.row, c.col, "x"), EInOutError) << c.name;
    }
    // Column widths are limited to the same 256 columns.
    EXPECT_THROW(w.SetColumnWidth(256, 10), EInOutError);
}

TEST(XlsFilter, SeventyThousandRowsAreRefusedAtTheFormatsLastRow) {
    TempFolder dir;
    std::string path = dir.Path() + "/rows.xls";
    TQRXLSFilter w;
    w.OpenStream(path);
    int refusedAt = -1;
    // Stops at the first refusal; rows 0 to 65,535 must all be accepted.
    for (int r = 0; r < 70000; ++r) {
        try {
            w.WriteNumber(r, 0, r);
        } catch (const EInOutError&) {
            refusedAt = r;
            break;
        }
    }
    EXPECT_EQ(refusedAt, 65536);
    // Abandoned without storing the page: no file, not even a temporary one.
    w.CloseStream();
    EXPECT_TRUE(dir.Files().empty());
}

TEST(XlsFilter, StoringAfterARefusalGivesAValidFileOfTheRowsThatFit) {
    REQUIRE_READERS();
    TempFolder dir;
    std::string path = dir.Path() + "/fit.xls";
    TQRXLSFilter w;
    w.OpenStream(path);
    Expected e;
    for (int r = 0; r < TQRXLSFilter::MaxRows; ++r)
        e.Number(w, r, 0, r);
    // The refused write must not spoil the rows already written; they are all expected back.
    EXPECT_THROW(w.WriteNumber(TQRXLSFilter::MaxRows, 0, 1), EInOutError);
    w.StorePage();
    w.CloseStream();
    e.Check(ReadBack(path));
}

TEST(XlsFilter, UnusableFoldersRaiseAndLeaveNoFile) {
    TempFolder dir;
    struct Case {
        const char* name;
        std::string path;
        std::string named;  // what the message must name
    } cases[] = {
        {"missing folder", dir.Path() + "/missing/x.xls", dir.Path() + "/missing/"},
        {"a file as folder", "/etc/passwd/x.xls", "/etc/passwd"},
        {"no file name", dir.Path() + "/", dir.Path()},
    };
    // Each case gets a fresh filter, so a failed open in one case cannot leave state for the next.
    for (const Case& c : cases) {
        TQRXLSFilter w;
        try {
            w.OpenStream(c.path);
            ADD_FAILURE() << c.name << " opened";
        } catch (const EInOutError& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos)
                << c.name << ": " << e.what();
            // The error must carry a non-zero code, not just a message.
            EXPECT_NE(e.ErrorCode, 0) << c.name;
        }
        // A failed open leaves the filter closed, so writes must be refused instead of reaching no
        // file.
        EXPECT_FALSE(w.IsOpen()) << c.name;
        EXPECT_THROW(w.WriteText(0, 0, "x"), EInOutError) << c.name;
    }
    // No case may leave anything in the temporary folder, not even a partial file.
    EXPECT_TRUE(dir.Files().empty());
}

TEST(XlsFilter, NothingAppearsBeforeTheStreamIsClosed) {
    TempFolder dir;
    std::string path = dir.Path() + "/late.xls";
    {
        TQRXLSFilter w;
        w.OpenStream(path);
        w.WriteText(0, 0, "x");
        w.StorePage();
        // Once the page is stored, further writes and a second StorePage are refused, and the file
        // exists only after CloseStream.
        EXPECT_THROW(w.WriteText(1, 0, "after"), EInOutError);
        EXPECT_THROW(w.StorePage(), EInOutError);
        EXPECT_FALSE(std::filesystem::exists(path));
        // Destroyed without CloseStream: the stored workbook is dropped with its temporary.
    }
    EXPECT_TRUE(dir.Files().empty());
    TQRXLSFilter w;
    w.OpenStream(dir.Path() + "\\win.xls");  // Windows separators are taken as folders
    w.StorePage();
    w.CloseStream();
    // The one file expected in dir is win.xls, so the backslash acted as a folder separator.
    EXPECT_EQ(dir.Files(), std::vector<std::string>{"win.xls"});
}

// A derived filter opens and closes its own way and still gets the base's work done.
class RecordingFilter : public TQRXLSFilter {
  public:
    // Logs first, then calls the base so the stream really opens.
    void OpenStream(const std::string& fileName) override {
        log += "open;";
        TQRXLSFilter::OpenStream(fileName);
    }
    void CloseStream() override {
        log += "close;";
        TQRXLSFilter::CloseStream();
    }
    std::string log;
};

TEST(XlsFilter, DerivedFiltersOverrideOpeningAndClosing) {
    REQUIRE_READERS();
    TempFolder dir;
    RecordingFilter f;
    // Calls go through a base reference, so the log proves the overrides were reached by virtual
    // dispatch.
    TQRXLSFilter& base = f;
    base.OpenStream(dir.Path() + "/derived.xls");
    base.WriteText(0, 0, "ok");
    base.StorePage();
    base.CloseStream();
    EXPECT_EQ(f.log, "open;close;");
    test::ReadWorkbook book = ReadBack(dir.Path() + "/derived.xls");
    ASSERT_TRUE(book.ok) << book.output;
    // No name was set, so the default Sheet1 is expected.
    EXPECT_EQ(book.sheets, std::vector<std::string>{"Sheet1"});
    EXPECT_EQ(book.cells.at({0, 0}).value, "ok");
}

TEST(XlsFilter, SheetNamesFollowTheProgramsRules) {
    struct Case {
        const char* name;
        std::string given;
        std::string stored;  // empty: refused
    } cases[] = {
        {"plain", "CNTQ08", "CNTQ08"},
        {"forbidden characters", "a/b\\c[d]e:f*g?h", "a_b_c_d_e_f_g_h"},
        {"too long", std::string(40, 'n'), std::string(31, 'n')},
        {"Chinese cut by characters",
         std::string("数据表数据表数据表数据表数据表数据表数据表数据表数据表数据表数据表"),
         "数据表数据表数据表数据表数据表数据表数据表数据表数据表数据表数"},
        {"empty", "", ""},
        {"apostrophe first", "'x", ""},
        {"reserved", "history", ""},
    };
    for (const Case& c : cases) {
        TQRXLSFilter w;
        // An empty stored value marks a name that must be refused even before any stream is open.
        if (c.stored.empty()) {
            EXPECT_THROW(w.SetSheetName(c.given), EInOutError) << c.name;
            continue;
        }
        EXPECT_NO_THROW(w.SetSheetName(c.given)) << c.name;
        // Without readers, the test checks only that the name is accepted.
        if (!ReadersAvailable()) continue;
        TempFolder dir;
        w.OpenStream(dir.Path() + "/n.xls");
        // The name is set again after OpenStream, on the open stream, and then read back.
        w.SetSheetName(c.given);
        w.StorePage();
        w.CloseStream();
        test::ReadWorkbook book = ReadBack(dir.Path() + "/n.xls");
        ASSERT_TRUE(book.ok) << c.name << book.output;
        // The stored name must match case by case: forbidden characters become underscores and
        // long names are cut to 31 characters, counting Chinese characters, not bytes.
        EXPECT_EQ(book.sheets, std::vector<std::string>{c.stored}) << c.name;
    }
}

}  // namespace
}  // namespace kz
