// The workbook automation object driven by late-bound calls as the spreadsheet export makes
// them, with each saved .xlsx file read back by openpyxl.
#include "platform/excel/excel_application.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "platform/excel/excel_workbook.h"
#include "platform/rtl/automation.h"
#include "platform/rtl/exceptions.h"
#include "tests/platform/excel/workbook_reader.h"

namespace kz {
namespace {

using test::ReadBack;
using test::ReadersAvailable;
using test::TempFolder;

// Get, Put and Call are thin wrappers over DispatchInvoke that only choose property get, property
// put or method. Put wraps its one value as the single argument.
Variant Get(const Variant& o, std::string_view member, std::vector<Variant> args = {}) {
    return DispatchInvoke(o, member, DispatchKind::PropertyGet, args);
}
void Put(const Variant& o, std::string_view member, Variant value) {
    std::vector<Variant> args{std::move(value)};
    DispatchInvoke(o, member, DispatchKind::PropertyPut, args);
}
Variant Call(const Variant& o, std::string_view member, std::vector<Variant> args = {}) {
    return DispatchInvoke(o, member, DispatchKind::Method, args);
}
// The cell as the export reaches it: the sheet's Cells, then Item(row, col).
Variant Cell(const Variant& sheet, int row, int col) {
    // Two late-bound calls: Cells with no arguments, then Item on it with a 1-based row and
    // column.
    return Get(Get(sheet, "Cells"), "Item", {Variant(row), Variant(col)});
}

// Registers the automation class, creates the application by name, asks for one sheet per new
// workbook, keeps it hidden, adds a workbook and takes its active sheet. Each test builds its own
// Session.
struct Session {
    Variant app, book, sheet;
    Session() {
        // Called first so that CreateOleObject can find the class by its name.
        RegisterExcelApplication();
        app = CreateOleObject("Excel.Application");
        Put(app, "SheetsInNewWorkbook", Variant(1));
        Put(app, "Visible", Variant(false));
        book = Call(Get(app, "WorkBooks"), "Add");
        sheet = Get(book, "ActiveSheet");
    }
};

// Splits the reader's style text at each '|', keeping empty parts. "a||b" gives three parts and
// text without a bar gives one. The checks below read eight parts: format, font name, size, bold,
// italic, underline, strikethrough, colour.
std::vector<std::string> Fields(const std::string& style) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t bar = style.find('|', start);
        // On the last part bar is npos, so bar - start is huge and substr takes the rest of the
        // string.
        parts.push_back(style.substr(start, bar - start));
        if (bar == std::string::npos) return parts;
        start = bar + 1;
    }
}

// One cell as the export writes it and as the reader must find it.
struct ExportCell {
    int row, col;
    // The value passed to Value.
    Variant value;
    const char* numberFormat;  // nullptr: left alone
    const char* fontStyle;     // nullptr: no font settings
    bool underline, strike;
    int bgrColor;  // -1: none
    // Read back:
    const char* type;
    std::string shown;  // the text, or empty for numbers (compared as numbers)
    // Expected style parts. Bold and italic are "0" or "1"; "-" marks an underline or colour the
    // reader found unset.
    const char* wantFormat;
    const char* wantBold;
    const char* wantItalic;
    const char* wantUnderline;
    const char* wantColor;
};

// Writes cells the way the export does (select, number format, colour, font, value), saves, reads
// the file back, then checks every value and style part.
TEST(ExcelApplication, ExportCallsReadBackCellByCellWithFormats) {
    // Reading back needs python3 with openpyxl, and without it the test is skipped.
    if (!ReadersAvailable()) GTEST_SKIP() << "/usr/bin/python3 lacks openpyxl";
    TempFolder dir;
    Session s;
    Put(s.sheet, "Name", Variant("CNTQ08"));
    // Row 4 column 2 is missing on purpose, because it is written below as the failed cell. NaN
    // and both infinities cannot be stored as numbers and come back as text.
    const std::vector<ExportCell> cells = {
        {1, 1, Variant("代码"), "@", "Bold", false, false, -1, "text", "代码", "@", "1", "0", "-",
         "-"},
        {1, 2, Variant("数据表不存在"), "@", "Italic", true, false, -1, "text", "数据表不存在", "@",
         "0", "1", "single", "-"},
        {1, 3, Variant("資料表"), "@", "Bold Italic", false, true, -1, "text", "資料表", "@", "1",
         "1", "-", "-"},
        {2, 1, Variant(int32_t{42}), "0_ ", nullptr, false, false, -1, "number", "", "0_ ", "0",
         "0", "-", "-"},
        {2, 2, Variant(-1234.5), "#,##0.00_ ", "Regular", false, false, 255, "number", "",
         "#,##0.00_ ", "0", "0", "-", "FFFF0000"},
        {2, 3, Variant(1e-9), "0.000000000_ ", nullptr, false, false, -1, "number", "",
         "0.000000000_ ", "0", "0", "-", "-"},
        {3, 1, Variant(int64_t{-2147483648LL}), "0_ ", nullptr, false, false, -1, "number", "",
         "0_ ", "0", "0", "-", "-"},
        {3, 2, Variant(98765432109.25), "#,##0.00_);(#,##0.00)", nullptr, false, false, -1,
         "number", "", "#,##0.00_);(#,##0.00)", "0", "0", "-", "-"},
        {3, 3, Variant("Y"), "@", nullptr, false, false, -1, "text", "Y", "@", "0", "0", "-", "-"},
        {4, 1, Variant(true), nullptr, nullptr, false, false, -1, "bool", "1", "General", "0", "0",
         "-", "-"},
        {4, 3, Variant(std::numeric_limits<double>::quiet_NaN()), nullptr, nullptr, false, false,
         -1, "text", "NaN", "General", "0", "0", "-", "-"},
        {5, 1, Variant(std::numeric_limits<double>::infinity()), nullptr, nullptr, false, false, -1,
         "text", "INF", "General", "0", "0", "-", "-"},
        {5, 2, Variant(-std::numeric_limits<double>::infinity()), nullptr, nullptr, false, false,
         -1, "text", "-INF", "General", "0", "0", "-", "-"},
    };
    // A cell with no fontStyle gets no font calls at all and keeps the default font, as the checks
    // at f[1] and f[2] expect.
    for (const ExportCell& c : cells) {
        Variant cell = Cell(s.sheet, c.row, c.col);
        Call(cell, "Select");
        if (c.numberFormat) Put(cell, "NumberFormatLocal", Variant(c.numberFormat));
        // BGR 255 has red in its low byte. The reader reports it as FFFF0000.
        if (c.bgrColor >= 0) Put(Get(cell, "Font"), "color", Variant(c.bgrColor));
        if (c.fontStyle) {
            Variant font = Get(cell, "Font");
            Put(font, "Name", Variant("宋体"));
            Put(font, "FontStyle", Variant(c.fontStyle));
            // Underline 2 reads back as "single" and -4142 as unset ("-"). Strikethrough is an
            // int16 of -1 or 0.
            Put(font, "Underline", Variant(c.underline ? 2 : -4142));
            Put(font, "Strikethrough", c.strike ? Variant(int16_t{-1}) : Variant(int16_t{0}));
            Put(font, "Size", Variant(12));
        }
        Put(cell, "Value", c.value);
    }
    // A cell that failed: red through the palette, with "Error!".
    Variant bad = Cell(s.sheet, 4, 2);
    // The palette index gives the same FFFF0000 the BGR colour gave, as checked at the end.
    Put(Get(bad, "Font"), "ColorIndex", Variant(3));
    Put(bad, "Value", Variant("Error!"));
    // An empty value leaves an empty cell.
    Put(Cell(s.sheet, 6, 1), "Value", Variant::Null());

    // The path uses a backslash and .xls, but FullName shows '/' as the separator and .xlsx as the
    // extension.
    std::string given = dir.Path() + "\\CNTQ08_20240101120000.xls";
    Call(s.book, "SaveAs", {Variant(given)});
    std::string written = dir.Path() + "/CNTQ08_20240101120000.xlsx";
    EXPECT_EQ(Get(s.book, "FullName").AsString(), written);
    // Exactly one file, under the renamed name.
    EXPECT_EQ(dir.Files(), std::vector<std::string>{"CNTQ08_20240101120000.xlsx"});

    test::ReadWorkbook book = ReadBack(written);
    ASSERT_TRUE(book.ok) << book.output.substr(0, 2000);
    EXPECT_TRUE(book.warnings.empty()) << book.output.substr(0, 2000);
    EXPECT_EQ(book.sheets, std::vector<std::string>{"CNTQ08"});
    // Counts cells with a value: the 13 in the table plus the error cell. The Null cell at 6,1 is
    // not stored at all.
    size_t valued = 0;
    for (const auto& [at, cell] : book.cells)
        valued += cell.type != "blank";
    EXPECT_EQ(valued, cells.size() + 1);
    for (const ExportCell& c : cells) {
        auto it = book.cells.find({c.row, c.col});
        ASSERT_NE(it, book.cells.end()) << c.row << "," << c.col;
        const test::ReadCell& got = it->second;
        EXPECT_EQ(got.type, c.type) << c.row << "," << c.col;
        // Numbers are compared after parsing, so the reader's way of printing a number does not
        // matter.
        if (std::string(c.type) == "number") {
            EXPECT_EQ(std::strtod(got.value.c_str(), nullptr), c.value.AsDouble())
                << c.row << "," << c.col;
        } else {
            EXPECT_EQ(got.value, c.shown) << c.row << "," << c.col;
        }
        std::vector<std::string> f = Fields(got.style);
        ASSERT_EQ(f.size(), 8u) << got.style;
        EXPECT_EQ(f[0], c.wantFormat) << c.row << "," << c.col;
        // Cells without font settings keep the default Calibri at 11.
        EXPECT_EQ(f[1], c.fontStyle ? "宋体" : "Calibri") << c.row << "," << c.col;
        EXPECT_EQ(f[2], c.fontStyle ? "12.0" : "11.0") << c.row << "," << c.col;
        EXPECT_EQ(f[3], c.wantBold) << c.row << "," << c.col;
        EXPECT_EQ(f[4], c.wantItalic) << c.row << "," << c.col;
        EXPECT_EQ(f[5], c.wantUnderline) << c.row << "," << c.col;
        EXPECT_EQ(f[6], c.strike ? "1" : "0") << c.row << "," << c.col;
        // An automatic font colour is stored as the theme's text colour.
        std::string color = c.wantColor;
        EXPECT_EQ(f[7], color == "-" ? "theme:1" : color) << c.row << "," << c.col;
    }
    const test::ReadCell& error = book.cells.at({4, 2});
    EXPECT_EQ(error.value, "Error!");
    EXPECT_EQ(Fields(error.style)[7], "FFFF0000");
    EXPECT_EQ(book.cells.count({6, 1}), 0u);
}

// The order of writes must not matter. Cells go in bottom-up and right-to-left, one value is
// replaced, and a font change comes after the value.
TEST(ExcelApplication, CellsWrittenInAnyOrderAndRestyledLaterReadBack) {
    if (!ReadersAvailable()) GTEST_SKIP() << "/usr/bin/python3 lacks openpyxl";
    TempFolder dir;
    Session s;
    // Bottom-up, with a value replaced and a font set after the value.
    for (int r = 50; r >= 1; --r)
        for (int c = 3; c >= 1; --c)
            Put(Get(s.sheet, "Cells", {Variant(r), Variant(c)}), "Value", Variant(r * 10 + c));
    // A string replaces the number at 7,2, and the cell is checked as text.
    Put(Cell(s.sheet, 7, 2), "Value", Variant("replaced"));
    Put(Get(Cell(s.sheet, 9, 1), "Font"), "Bold", Variant(true));
    // Columns takes a column number here; later tests pass a range like "B:D".
    Put(Get(s.sheet, "Columns", {Variant(2)}), "ColumnWidth", Variant(30));
    // A path with no extension gets .xlsx appended.
    Call(s.book, "SaveAs", {Variant(dir.Path() + "/any")});
    EXPECT_EQ(Get(s.book, "FullName").AsString(), dir.Path() + "/any.xlsx");

    test::ReadWorkbook book = ReadBack(dir.Path() + "/any.xlsx");
    ASSERT_TRUE(book.ok) << book.output.substr(0, 2000);
    // The file holds the width with the cell margins added (30.71 for 30 characters).
    ASSERT_EQ(book.widths.size(), 1u);
    EXPECT_NEAR(book.widths[2], 30.0, 1.0);
    // 50 rows × 3 columns = 150. Writing a cell again adds no second cell.
    ASSERT_EQ(book.cells.size(), 150u);
    for (int r = 1; r <= 50; ++r) {
        for (int c = 1; c <= 3; ++c) {
            const test::ReadCell& got = book.cells.at({r, c});
            if (r == 7 && c == 2) {
                EXPECT_EQ(got.value, "replaced");
                continue;
            }
            EXPECT_EQ(got.type, "number") << r << "," << c;
            EXPECT_EQ(std::strtod(got.value.c_str(), nullptr), r * 10 + c) << r << "," << c;
            EXPECT_EQ(Fields(got.style)[3], r == 9 && c == 1 ? "1" : "0") << r << "," << c;
        }
    }
}

// Round-trips property values in memory, so no file or reader is needed.
TEST(ExcelApplication, PropertiesReadBackWhatWasPut) {
    Session s;
    Variant cell = Cell(s.sheet, 3, 4);
    EXPECT_TRUE(Get(cell, "Value").IsEmpty());
    Put(cell, "Value", Variant("数据"));
    EXPECT_EQ(Get(cell, "Value").AsString(), "数据");
    Put(cell, "Value", Variant(2.5));
    EXPECT_EQ(Get(cell, "Value").AsDouble(), 2.5);
    // A new cell's format is "General". NumberFormatLocal sets the same value that NumberFormat
    // reads.
    EXPECT_EQ(Get(cell, "NumberFormat").AsString(), "General");
    Put(cell, "NumberFormatLocal", Variant("0.00_ "));
    EXPECT_EQ(Get(cell, "NumberFormat").AsString(), "0.00_ ");
    Variant font = Get(cell, "Font");
    // The cases run in order on one font object, so each sees the state left by the ones before
    // it. Size 9 reads back as 9.0, and Strikethrough -1 reads back as true.
    struct Case {
        const char* member;
        Variant put;
        Variant expected;
    } cases[] = {
        {"Name", Variant("Tahoma"), Variant("Tahoma")},
        {"Size", Variant(9), Variant(9.0)},
        {"FontStyle", Variant("Bold Italic"), Variant("Bold Italic")},
        {"Bold", Variant(false), Variant(false)},
        {"FontStyle", Variant("Italic"), Variant("Italic")},
        {"Underline", Variant(2), Variant(2)},
        {"Underline", Variant(-4142), Variant(-4142)},
        {"Strikethrough", Variant(int16_t{-1}), Variant(true)},
        {"Strikethrough", Variant(0), Variant(false)},
        {"color", Variant(255), Variant(255)},
        {"ColorIndex", Variant(5), Variant(5)},
        {"Color", Variant(0xFF0000), Variant(0xFF0000)},  // blue in BGR is index 5
    };
    for (const Case& c : cases) {
        Put(font, c.member, c.put);
        EXPECT_TRUE(Get(font, c.member) == c.expected) << c.member << " " << VarToStr(c.put);
    }
    // After the last case set Color, ColorIndex reads the palette index that matches it.
    EXPECT_EQ(Get(font, "ColorIndex").AsInteger(), 5);
    // The value and the number format survived every font change.
    EXPECT_EQ(Get(cell, "Value").AsDouble(), 2.5);
    EXPECT_EQ(Get(cell, "NumberFormatLocal").AsString(), "0.00_ ");
    // Putting Null empties the cell again.
    Put(cell, "Value", Variant::Null());
    EXPECT_TRUE(Get(cell, "Value").IsEmpty());

    // Column widths through a run of columns, one of its items, and a cell of the column.
    Put(Get(s.sheet, "Columns", {Variant("B:D")}), "ColumnWidth", Variant(12));
    Put(Get(Get(s.sheet, "Columns", {Variant("B:D")}), "Item", {Variant(2)}), "ColumnWidth",
        Variant(20));
    EXPECT_EQ(Get(Cell(s.sheet, 1, 2), "ColumnWidth").AsDouble(), 12);
    EXPECT_EQ(Get(Cell(s.sheet, 9, 3), "ColumnWidth").AsDouble(), 20);
    EXPECT_EQ(Get(Cell(s.sheet, 1, 4), "ColumnWidth").AsDouble(), 12);
    EXPECT_EQ(Get(Cell(s.sheet, 1, 5), "ColumnWidth").AsDouble(), 8.43);

    // -1 is taken as true.
    Put(s.app, "Visible", Variant(-1));
    EXPECT_TRUE(Get(s.app, "Visible").AsBoolean());
    Put(s.app, "DisplayAlerts", Variant(false));
    EXPECT_EQ(Get(Get(s.app, "Workbooks"), "Count").AsInteger(), 1);
    // Close removes the workbook. Quit also closes the one added after it, leaving none.
    Call(s.book, "Close");
    EXPECT_EQ(Get(Get(s.app, "Workbooks"), "Count").AsInteger(), 0);
    Call(Get(s.app, "Workbooks"), "Add");
    Call(s.app, "Quit");
    EXPECT_EQ(Get(Get(s.app, "Workbooks"), "Count").AsInteger(), 0);
}

// Each bad address must raise both through Cells().Item and through Cells(row, col). Rows go from
// 1 to 1048576 and columns from 1 to 16384, and "A1" is not a column name.
TEST(ExcelApplication, OutOfRangeCellsAndBadValuesRaise) {
    Session s;
    struct Case {
        const char* name;
        Variant row, col;
    } cases[] = {
        {"row 0", Variant(0), Variant(1)},
        {"row 1,048,577", Variant(1048577), Variant(1)},
        {"column 0", Variant(1), Variant(0)},
        {"column 16,385", Variant(1), Variant(16385)},
        {"negative", Variant(-5), Variant(1)},
        {"not a column name", Variant(1), Variant("A1")},
        {"NaN row", Variant(std::nan("")), Variant(1)},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(Get(Get(s.sheet, "Cells"), "Item", {c.row, c.col}), EOleError) << c.name;
        EXPECT_THROW(Get(s.sheet, "Cells", {c.row, c.col}), EOleError) << c.name;
    }
    // The largest address. The column name XFD is column 16384.
    Variant last = Get(s.sheet, "Cells", {Variant(1048576), Variant("XFD")});
    Put(last, "Value", Variant(1));
    EXPECT_EQ(Get(last, "Column").AsInteger(), 16384);
    // Refused values: an object as a cell value, font size 0, ColorIndex 57, a Value on the whole
    // Cells, 0 sheets per workbook, and a member that does not exist.
    EXPECT_THROW(Put(last, "Value", Variant(s.sheet)), EOleError);
    EXPECT_THROW(Put(Get(last, "Font"), "Size", Variant(0)), EOleError);
    EXPECT_THROW(Put(Get(last, "Font"), "ColorIndex", Variant(57)), EOleError);
    EXPECT_THROW(Put(Get(s.sheet, "Cells"), "Value", Variant(1)), EOleError);
    EXPECT_THROW(Put(s.app, "SheetsInNewWorkbook", Variant(0)), EOleError);
    EXPECT_THROW(Call(last, "NoSuchMember"), EOleError);
}

// Freezing after row 1 leaves A2 as the top-left cell of the moving pane. AutoFilter with rows 1
// to 4 and columns 1 to 3 gives the range A1:C4.
TEST(ExcelApplication, FrozenTitleRowAndFilterAreSaved) {
    if (!ReadersAvailable()) GTEST_SKIP() << "no workbook readers";
    TempFolder folder;
    Session s;
    for (int col = 1; col <= 3; ++col)
        for (int row = 1; row <= 4; ++row)
            Put(Cell(s.sheet, row, col), "Value", Variant(row * 10 + col));
    Call(s.sheet, "FreezePanes", {Variant(1), Variant(0)});
    Call(s.sheet, "AutoFilter", {Variant(1), Variant(1), Variant(4), Variant(3)});
    // Ranges that cannot be are refused and change nothing.
    EXPECT_THROW(Call(s.sheet, "FreezePanes", {Variant(-1), Variant(0)}), EOleError);
    EXPECT_THROW(Call(s.sheet, "AutoFilter", {Variant(4), Variant(1), Variant(1), Variant(3)}),
                 EOleError);
    EXPECT_THROW(Call(s.sheet, "AutoFilter", {Variant(0), Variant(1), Variant(4), Variant(3)}),
                 EOleError);
    const std::string path = folder.Path() + "/filtered.xlsx";
    Call(s.book, "SaveAs", {Variant(path)});
    test::ReadWorkbook book = ReadBack(path);
    ASSERT_TRUE(book.ok) << book.output;
    EXPECT_EQ(book.frozen, "A2");
    EXPECT_EQ(book.filter, "A1:C4");
    EXPECT_EQ((book.cells[{4, 3}].type), "number");
}

// Characters not allowed in a sheet name become '_', and a 34-character name is cut to its first
// 31. The empty name, "x'" and "History" are refused.
TEST(ExcelApplication, SheetNamesAreMadeValidOrRefused) {
    Session s;
    struct Case {
        const char* given;
        const char* stored;  // nullptr: refused
    } cases[] = {
        {"CNTQ08", "CNTQ08"},
        {"a/b:c", "a_b_c"},
        {"0123456789012345678901234567890123", "0123456789012345678901234567890"},
        {"", nullptr},
        {"x'", nullptr},
        {"History", nullptr},
    };
    for (const Case& c : cases) {
        if (c.stored) {
            Put(s.sheet, "Name", Variant(c.given));
            EXPECT_EQ(Get(s.sheet, "Name").AsString(), c.stored);
        } else {
            EXPECT_THROW(Put(s.sheet, "Name", Variant(c.given)), EOleError) << c.given;
        }
    }
    // Sheet names must differ within a workbook regardless of case, so "DATA" clashes with "Data".
    Put(s.app, "SheetsInNewWorkbook", Variant(2));
    Variant two = Call(Get(s.app, "Workbooks"), "Add");
    Put(Get(two, "Sheets", {Variant(1)}), "Name", Variant("Data"));
    EXPECT_THROW(Put(Get(two, "Sheets", {Variant(2)}), "Name", Variant("DATA")), EOleError);
}

// .xls in any case becomes .xlsx, .xlsx stays, and any other name gets .xlsx appended. In
// "f.g.xls" only the last extension changes.
TEST(ExcelApplication, SaveAsNamesTheFileAfterItsFormat) {
    TempFolder dir;
    struct Case {
        const char* given;
        const char* written;
    } cases[] = {
        {"a.xls", "a.xlsx"}, {"b.XLS", "b.xlsx"},     {"c.xlsx", "c.xlsx"},
        {"d", "d.xlsx"},     {"e.txt", "e.txt.xlsx"}, {"f.g.xls", "f.g.xlsx"},
    };
    for (const Case& c : cases) {
        Session s;
        Put(Cell(s.sheet, 1, 1), "Value", Variant(1));
        Call(s.book, "SaveAs", {Variant(dir.Path() + "/" + c.given)});
        std::string want = dir.Path() + "/" + c.written;
        EXPECT_EQ(Get(s.book, "FullName").AsString(), want) << c.given;
        EXPECT_TRUE(std::filesystem::exists(want)) << c.given;
    }
    // Six cases, six distinct files.
    EXPECT_EQ(dir.Files().size(), std::size(cases));
}

// A folder that does not exist and a path whose parent is a file both raise. The message names the
// folder, and no file is left behind.
TEST(ExcelApplication, SavingIntoAnUnusableFolderRaisesAndLeavesNoFile) {
    TempFolder dir;
    struct Case {
        std::string path;
        std::string named;
    } cases[] = {
        {dir.Path() + "/missing/x.xls", dir.Path() + "/missing/"},
        {"/etc/passwd/x.xls", "/etc/passwd"},
    };
    for (const Case& c : cases) {
        Session s;
        Put(Cell(s.sheet, 1, 1), "Value", Variant("x"));
        try {
            Call(s.book, "SaveAs", {Variant(c.path)});
            ADD_FAILURE() << c.path << " was saved";
        } catch (const EOleError& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
    }
    EXPECT_TRUE(dir.Files().empty());
}

// Texts over the limit are cut to 32767 characters, not bytes: the Chinese text keeps 32767
// characters although each takes three bytes in UTF-8. A lone invalid byte is replaced, not
// dropped.
TEST(ExcelApplication, LongTextsAreCutAtTheCellLimit) {
    if (!ReadersAvailable()) GTEST_SKIP() << "/usr/bin/python3 lacks openpyxl";
    TempFolder dir;
    Session s;
    std::string chinese;
    for (int i = 0; i < 40000; ++i)
        chinese += "表";
    Put(Cell(s.sheet, 1, 1), "Value", Variant(std::string(40000, 'q')));
    Put(Cell(s.sheet, 2, 1), "Value", Variant(chinese));
    Put(Cell(s.sheet, 3, 1), "Value", Variant(std::string("bad \xC3 byte")));
    Call(s.book, "SaveAs", {Variant(dir.Path() + "/long.xlsx")});
    test::ReadWorkbook book = ReadBack(dir.Path() + "/long.xlsx");
    ASSERT_TRUE(book.ok) << book.output.substr(0, 2000);
    EXPECT_EQ(book.cells.at({1, 1}).value, std::string(32767, 'q'));
    std::string cut;
    for (int i = 0; i < 32767; ++i)
        cut += "表";
    EXPECT_EQ(book.cells.at({2, 1}).value, cut);
    EXPECT_EQ(book.cells.at({3, 1}).value, "bad \xEF\xBF\xBD byte");
}

// Control characters and invalid bytes in the format, font name and value must still give a file
// the reader can open. The expected parts show the control character removed, the quote and <&>
// kept, and the invalid byte replaced.
TEST(ExcelApplication, HostileFormatTextsStillGiveAReadableFile) {
    if (!ReadersAvailable()) GTEST_SKIP() << "/usr/bin/python3 lacks openpyxl";
    TempFolder dir;
    Session s;
    Variant cell = Cell(s.sheet, 1, 1);
    Put(cell, "NumberFormat", Variant(std::string("0.0\x01\"<&>\xFF")));
    Put(Get(cell, "Font"), "Name",
        Variant(std::string("Ari\x02"
                            "al\xC3")));
    Put(cell, "Value",
        Variant(std::string("a\x01"
                            "b")));
    // A 300-character format is refused outright, and the earlier format stays.
    EXPECT_THROW(Put(cell, "NumberFormat", Variant(std::string(300, '0'))), EOleError);
    Call(s.book, "SaveAs", {Variant(dir.Path() + "/hostile.xlsx")});
    test::ReadWorkbook book = ReadBack(dir.Path() + "/hostile.xlsx");
    ASSERT_TRUE(book.ok) << book.output.substr(0, 2000);
    std::vector<std::string> f = Fields(book.cells.at({1, 1}).style);
    ASSERT_EQ(f.size(), 8u);
    EXPECT_EQ(f[0], "0.0\"<&>\xEF\xBF\xBD");
    EXPECT_EQ(f[1], "Arial\xEF\xBF\xBD");
}

// Uses the workbook data directly. There are 100000 rows × 2 columns, and each cell's format is
// built and then interned.
TEST(ExcelWorkbookData, EqualFormatsAreStoredOnce) {
    TExcelWorkbookData book(1);
    TExcelSheetData& sheet = *book.Sheets()[0];
    TExcelFormats& formats = book.Formats();
    for (uint32_t r = 0; r < 100000; ++r) {
        for (uint32_t c = 0; c < 2; ++c) {
            TExcelCell& cell = sheet.At(r, c);
            // At copies the cell's current format. After the changes, Intern returns the index of
            // an equal format if one is already stored.
            TExcelFormat f = formats.At(cell.format);
            f.numberFormat = formats.InternText(c ? "0.00_ " : "@");
            f.fontName = formats.InternText("宋体");
            // Odd rows get a colour and even rows none, giving two colours per column.
            f.color = (r % 2) ? 0xFF0000 : -1;
            cell.format = formats.Intern(f);
            sheet.SetNumber(cell, r);
        }
    }
    EXPECT_EQ(formats.Count(), 5u);  // the default and two columns × two colours
    // The cells were appended row by row, so the sheet is still in row order.
    EXPECT_TRUE(sheet.InRowOrder());
    EXPECT_EQ(sheet.Cells().size(), 200000u);
    EXPECT_EQ(sheet.Find(99999, 1)->number, 99999);
    // At creates a blank cell at an earlier row. That ends row order, but Find still locates old
    // cells and the new blank one, and a cell never created gives nullptr.
    sheet.At(5, 5);
    EXPECT_TRUE(sheet.InRowOrder() == false);
    EXPECT_EQ(sheet.Find(99999, 1)->number, 99999);
    EXPECT_EQ(sheet.Find(5, 5)->Kind(), TExcelCellKind::Blank);
    EXPECT_EQ(sheet.Find(5, 6), nullptr);
}

}  // namespace
}  // namespace kz
