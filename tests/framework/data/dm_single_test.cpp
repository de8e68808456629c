// The single-table data module on local data sets: sorting by a column and its toggling, keep
// values, defaults, automatic numbers, the selection column, decimals by field name, the
// display texts of coded fields, and both spreadsheet exports read back by independent readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "framework/data/dm_single.h"
#include "framework/output/ole_excel.h"
#include "platform/excel/excel_application.h"
#include "platform/excel/xls_filter.h"
#include "platform/rtl/automation.h"
#include "platform/vcl/shell.h"
#include "platform/vcl/ww_controls.h"
#include "tests/framework/data/dm_single_fixture.h"
#include "tests/platform/excel/workbook_reader.h"

namespace kz::test {
namespace {

using DmSingle = DmSingleFixtureOf<TdmSingle>;
using F = TFieldType;

// ---- TOLEExcel ----------------------------------------------------------------------------------

TEST(OLEExcel, NumberFormatTextByTypeThousandsSignAndDecimals) {
    // Each row pairs a number type, thousands sign and decimal count with the exact format text;
    // an empty sign drops the '#,##' grouping, and another sign replaces the comma, so tp_Number4
    // with "'" and 1 decimal gives "#'##0.0_ ".
    struct Row {
        TNumberType type;
        const char* sign;
        uint16_t decimals;
        const char* expected;
    };
    const Row rows[] = {
        {tp_Number1, ",", 2, "#,##0.00_);(#,##0.00)"},
        {tp_Number2, ",", 0, "#,##0_);(#,##0)"},
        {tp_Number3, ",", 1, "#,##0.0;#,##0.0"},
        {tp_Number4, ",", 2, "#,##0.00_ "},
        {tp_Number5, ",", 3, "#,##0.000_ ;-#,##0.000 "},
        {tp_Number1, "", 2, "0.00_);(0.00)"},
        {tp_Number3, "", 0, "0;0"},
        {tp_Number4, "", 0, "0_ "},
        {tp_Number5, "", 1, "0.0_ ;-0.0 "},
        {tp_Number4, "'", 1, "#'##0.0_ "},
    };
    // No owner and no connection: NumberFormatText is computed from the three properties alone.
    TOLEExcel excel(nullptr);
    for (const Row& r : rows) {
        excel.NumberType = r.type;
        excel.ThousandSign = r.sign;
        excel.Decimals = r.decimals;
        EXPECT_EQ(excel.NumberFormatText(), r.expected)
            << "type " << int(r.type) << " sign '" << r.sign << "' decimals " << r.decimals;
    }
}

TEST(OLEExcel, CompareFloatWithinOneHundredMillionth) {
    struct Row {
        double a, b;
        int expected;
    };
    // Differences up to 1e-8 count as equal: 1+5e-9 against 1 gives 0, while 1+2e-8 against 1
    // gives 1 and the reverse gives -1; ±1e-9 against 0 is also 0.
    const Row rows[] = {{1, 1, 0},         {1 + 5e-9, 1, 0}, {1, 1 + 5e-9, 0}, {1 + 2e-8, 1, 1},
                        {1, 1 + 2e-8, -1}, {-3, 0, -1},      {1e-9, 0, 0},     {-1e-9, 0, 0}};
    for (const Row& r : rows)
        EXPECT_EQ(TOLEExcel::CompareFloat(r.a, r.b), r.expected) << r.a << " vs " << r.b;
}

TEST(OLEExcel, NegativeAmountsAreRedAndFontsAreApplied) {
    // Cell writes need a registered application, then Connect(true) and a new workbook before any
    // Put call.
    RegisterExcelApplication();
    TOLEExcel excel(nullptr);
    excel.Connect(true);
    ASSERT_TRUE(excel.Connected());
    excel.NewWorkbook();
    excel.SetSheetName("S");
    TFont font;
    font.SetName("宋体");
    font.SetSize(12);
    font.SetStyle(TFontStyles{fsBold, fsUnderline});
    excel.Decimals = 2;
    excel.PutFloat(1, 1, &font, true, -1234.5);
    excel.PutFloat(2, 1, &font, true, -1e-9);
    excel.PutFloat(3, 1, nullptr, true, -7);
    excel.PutText(4, 1, &font, true, Variant("00123"));
    excel.PutInteger(5, 1, true, Variant(42));
    auto cell = [&](int row) {
        return excel.Sheet().GetProperty("Cells").Call("Item", {Variant(row), Variant(1)});
    };
    // Excel's Color uses BGR order, so 255 is pure red, which is what a negative amount with a
    // font gets.
    EXPECT_EQ(cell(1).GetProperty("Font").GetProperty("Color").AsInteger(), 255);
    // With Decimals 2 the format matches the table row for tp_Number4 with ',' and 2 decimals.
    EXPECT_EQ(cell(1).GetProperty("NumberFormatLocal").AsString(), "#,##0.00_ ");
    EXPECT_EQ(cell(1).GetProperty("Font").GetProperty("FontStyle").AsString(), "Bold");
    // Underline value 2 is Excel's single underline style, matching fsUnderline.
    EXPECT_EQ(cell(1).GetProperty("Font").GetProperty("Underline").AsInteger(), 2);
    EXPECT_EQ(cell(1).GetProperty("Font").GetProperty("Name").AsString(), "宋体");
    // Within 1e-8 of zero is not negative; without a font nothing is coloured.
    EXPECT_NE(cell(2).GetProperty("Font").GetProperty("Color").AsInteger(), 255);
    EXPECT_NE(cell(3).GetProperty("Font").GetProperty("Color").AsInteger(), 255);
    // Text cells get the text format "@", which keeps the leading zeros of "00123" read back
    // below.
    EXPECT_EQ(cell(4).GetProperty("NumberFormatLocal").AsString(), "@");
    EXPECT_EQ(cell(4).GetProperty("Value").AsString(), "00123");
    EXPECT_EQ(cell(5).GetProperty("NumberFormatLocal").AsString(), "0_ ");
    // The cell writes leave the first cell selected, not the last one written.
    excel.Connect(false);
    EXPECT_FALSE(excel.Connected());
    EXPECT_TRUE(VarIsEmpty(excel.Application()));
}

// ---- sorting ------------------------------------------------------------------------------------

TEST_F(DmSingle, ColumnClicksSortAscendingThenDescendingThenAscending) {
    // MA001 and MA002 are paired B/2, C/1, A/3, so the MA002 column shows which order the rows are
    // in, and an MA001 sort shows up as 3,2,1 ascending.
    MakeMain({{"MA001", F::ftString}, {"MA002", F::ftInteger}, {"MA003", F::ftMemo}});
    AddRow({Variant("B"), Variant(2), Variant("x")});
    AddRow({Variant("C"), Variant(1), Variant("y")});
    AddRow({Variant("A"), Variant(3), Variant("z")});
    m_->DefaultIndexFields = "MA001";
    struct Step {
        const char* click;
        std::vector<std::string> ma002;
        const char* sortField;
    };
    // Repeated clicks on one column toggle direction, starting ascending; switching to another
    // column restarts ascending; memo or unknown names change nothing; an empty name clears
    // SortField and falls back to DefaultIndexFields.
    const Step steps[] = {
        {"MA002", {"1", "2", "3"}, "MA002"},
        {"MA002", {"3", "2", "1"}, "MA002"},
        {"MA002", {"1", "2", "3"}, "MA002"},
        {"MA002", {"3", "2", "1"}, "MA002"},
        {"MA001", {"3", "2", "1"}, "MA001"},  // A, B, C
        {"MA001", {"1", "2", "3"}, "MA001"},  // C, B, A
        {"MA003", {"1", "2", "3"}, "MA001"},  // a memo column does not sort
        {"NOPE", {"1", "2", "3"}, "MA001"},
        {"", {"3", "2", "1"}, ""},  // sorting off: the default order
    };
    for (const Step& s : steps) {
        m_->SortMain(s.click);
        EXPECT_EQ(Column("MA002"), s.ma002) << "after a click on '" << s.click << "'";
        EXPECT_EQ(m_->SortField ? m_->SortField->FieldName() : std::string(), s.sortField)
            << "after a click on '" << s.click << "'";
    }
}

// A record in edit state and a form whose SortAllowed is false both make SortMain leave SortField
// null and the insertion order B, A untouched.
TEST_F(DmSingle, SortingWaitsWhileEditingAndWhenTheFormForbidsIt) {
    MakeMain({{"MA001", F::ftString}});
    AddRow({Variant("B")});
    AddRow({Variant("A")});
    m_->cdsMain->First();
    m_->cdsMain->Edit();
    m_->SortMain("MA001");
    EXPECT_EQ(m_->SortField, nullptr);
    m_->cdsMain->Cancel();
    form_->sortAllowed = false;
    m_->SortMain("MA001");
    EXPECT_EQ(m_->SortField, nullptr);
    EXPECT_EQ(Column("MA001"), (std::vector<std::string>{"B", "A"}));
    form_->sortAllowed = true;
    // Once the form allows it again, the same click sorts ascending.
    m_->SortMain("MA001");
    EXPECT_EQ(Column("MA001"), (std::vector<std::string>{"A", "B"}));
}

// ---- new records --------------------------------------------------------------------------------

TEST_F(DmSingle, KeepValuesAreCapturedRestoredAndCleared) {
    MakeMain({{"MA001", F::ftString}, {"MA002", F::ftString}, {"MA003", F::ftInteger}});
    // Each "name=" entry marks a field whose value carries over to new records; MISSING names no
    // field, so its stored value is never overwritten.
    m_->KeepValues->Add("MA002=");
    m_->KeepValues->Add("MA003=");
    m_->KeepValues->Add("MISSING=old");
    AddRow({Variant("K1"), Variant("部门A"), Variant()});
    // The current record after AddRow's Post is the row just added, which is what gets captured.
    m_->CaptureKeepValues();
    // The captured text is stored with a trailing space and the null integer as an empty value;
    // Append below still gets "部门A" without that space.
    EXPECT_EQ(m_->KeepValues->Values("MA002"), "部门A ");
    EXPECT_EQ(m_->KeepValues->Values("MA003"), "");  // null
    EXPECT_EQ(m_->KeepValues->Values("MISSING"), "old");
    m_->cdsMain->Append();
    EXPECT_EQ(m_->cdsMain->FieldByName("MA002")->AsString(), "部门A");
    EXPECT_TRUE(m_->cdsMain->FieldByName("MA001")->AsString().empty());
    m_->cdsMain->Cancel();
    // Clearing leaves each entry as a single space, and a new record then gets an empty MA002.
    m_->ClearKeepValues();
    EXPECT_EQ(m_->KeepValues->Values("MA002"), " ");
    m_->cdsMain->Append();
    EXPECT_TRUE(m_->cdsMain->FieldByName("MA002")->AsString().empty());
    m_->cdsMain->Cancel();
}

TEST_F(DmSingle, DefaultValuesFillNewRecords) {
    MakeMain({{"MA001", F::ftString}, {"MA002", F::ftInteger}});
    // Row 0 holds field names and row 1 their values, one column per field: bounds {0,1,0,2} give
    // three pairs, and the unknown name NOPE is skipped.
    Variant defaults = VarArrayCreate({0, 1, 0, 2});
    defaults.PutElement({0, 0}, Variant("MA002"));
    defaults.PutElement({1, 0}, Variant(7));
    defaults.PutElement({0, 1}, Variant("NOPE"));
    defaults.PutElement({1, 1}, Variant(1));
    defaults.PutElement({0, 2}, Variant("MA001"));
    defaults.PutElement({1, 2}, Variant("默认"));
    m_->DefaultValues = defaults;
    m_->cdsMain->Append();
    EXPECT_EQ(m_->cdsMain->FieldByName("MA002")->AsInteger(), 7);
    EXPECT_EQ(m_->cdsMain->FieldByName("MA001")->AsString(), "默认");
    m_->cdsMain->Cancel();
    // A one-row array has no values: nothing is applied.
    m_->DefaultValues = VarArrayCreate({0, 0, 0, 0});
    m_->cdsMain->Append();
    EXPECT_EQ(m_->cdsMain->FieldByName("MA002")->AsInteger(), 0);  // filled as empty only
    m_->cdsMain->Cancel();
}

TEST_F(DmSingle, AutoNumberFreesTheLastKeyField) {
    MakeMain({{"TA001", F::ftString}, {"TA002", F::ftString}});
    m_->cdsMain->FieldByName("TA002")->Required = true;
    // A comma list gives two key fields.
    m_->SetMasterKey("TA001,TA002");
    EXPECT_EQ(m_->KeyFieldCount, 2);
    // Turning automatic numbering on makes the last key field, TA002, the document number field
    // and clears its Required flag so a new record can be posted without it; turning it off leaves
    // no document number field.
    m_->SetAutoNumber(true);
    std::string docNo;
    m_->GetDocNoField(docNo);
    EXPECT_EQ(docNo, "TA002");
    EXPECT_FALSE(m_->cdsMain->FieldByName("TA002")->Required);
    m_->SetAutoNumber(false);
    m_->GetDocNoField(docNo);
    EXPECT_EQ(docNo, "");
    m_->SetAutoNumber(true);
    m_->cdsMain->Append();  // each new record starts without automatic numbering
    EXPECT_FALSE(m_->AutoNumber);
    m_->cdsMain->Cancel();
}

TEST_F(DmSingle, SelectionColumnFollowsTheGrid) {
    TField* a = CreateFieldOfType(F::ftString, m_);
    a->SetFieldName("MA001");
    a->SetSize(10);
    a->SetDataSet(m_->cdsMain);
    // A second call must not add another column: the data set ends with MA001 plus one selection
    // field.
    m_->CreateMultiSelectedField();
    m_->CreateMultiSelectedField();
    ASSERT_NE(m_->MultiSelectedField, nullptr);
    EXPECT_EQ(form_->createdField, m_->MultiSelectedField);
    // The selection field sits at index 0, hidden, labelled Selected, and is reported to the form
    // through MultiSelectedCreated.
    EXPECT_EQ(m_->MultiSelectedField->Index(), 0);
    EXPECT_EQ(m_->cdsMain->Fields().Count(), 2);
    EXPECT_EQ(m_->MultiSelectedField->DisplayLabel(), "Selected");
    EXPECT_FALSE(m_->MultiSelectedField->Visible());
    // The data set is created only after the fields exist, so the selection column is part of its
    // structure.
    m_->cdsMain->CreateDataSet();
    m_->cdsMain->Append();
    m_->cdsMain->FieldByName("MA001")->SetAsString("A");
    m_->cdsMain->Post();
    // The text comes from the form's CurrentRecordSelected at the moment it is read, not from
    // stored data: N, then Y after the flag changes.
    EXPECT_EQ(m_->MultiSelectedField->DisplayText(), "N");
    form_->selected = true;
    EXPECT_EQ(m_->MultiSelectedField->DisplayText(), "Y");
    m_->SetMultiSelectedVisible(true);
    EXPECT_TRUE(m_->MultiSelectedField->Visible());
}

TEST_F(DmSingle, DecimalsByFieldNameFragment) {
    // Entries sit at indexes 0, 3 and 10 with gaps; GetDecimals looks for a fragment inside the
    // field name, PRICEAMT contains both PRICE and AMT and gets 4, and MB001 matches nothing, so
    // the default 7 passed in comes back.
    m_->DecimalPlaces[0] = {"PRICE", 4};
    m_->DecimalPlaces[3] = {"AMT", 2};
    m_->DecimalPlaces[10] = {"QTY", 3};
    struct Row {
        const char* field;
        int expected;
    };
    const Row rows[] = {{"UNITPRICE", 4}, {"AMT1", 2}, {"PRICEAMT", 4}, {"QTY", 3}, {"MB001", 7}};
    for (const Row& r : rows)
        EXPECT_EQ(m_->GetDecimals(r.field, 7), r.expected) << r.field;
}

TEST_F(DmSingle, CodedFieldsExportTheNameTheComboShows) {
    MakeMain({{"KIND", F::ftString}});
    // This entry ties field KIND to the component named cboKIND on the form; each combo line is
    // display text, a tab, then the stored code.
    m_->cdsMain->ControlType().Add("KIND;CustomEdit;cboKIND");
    auto* combo = new TwwDBComboBox(form_.get());
    combo->SetName("cboKIND");
    combo->Items()->Add("12.其他\t12");
    combo->Items()->Add("2.主档单身\t2");
    combo->Items()->Add("1.主档单头\t1");
    struct Row {
        const char* stored;
        const char* expected;
    };
    // Codes match whole: "12" gives 12.其他, not a line starting with 1. "主档" is no code but appears
    // in two lines and yields 2.主档单身, the earlier of them; an unmatched "9" and an empty value
    // pass through unchanged.
    const Row rows[] = {{"2", "2.主档单身"},    {"12", "12.其他"}, {"1", "1.主档单头"},
                        {"主档", "2.主档单身"}, {"9", "9"},        {"", ""}};
    for (const Row& r : rows) {
        std::string text;
        m_->ExportDisplayText(m_->cdsMain, form_.get(), text, r.stored, "KIND");
        EXPECT_EQ(text, r.expected) << r.stored;
    }
    std::string text;
    // A field with no control-type entry exports its stored text unchanged.
    m_->ExportDisplayText(m_->cdsMain, form_.get(), text, "2", "OTHER");
    EXPECT_EQ(text, "2");
}

TEST(SafePathPart, SeparatorsAndDotNamesCannotLeaveTheFolder) {
    // Separators become '_', and ".." and an empty part become "_", so the result is always a
    // single name inside the export folder; dots in "../etc" are kept, only the slash is replaced.
    EXPECT_EQ(SafePathPart("DS"), "DS");
    EXPECT_EQ(SafePathPart("../etc"), ".._etc");
    EXPECT_EQ(SafePathPart(".."), "_");
    EXPECT_EQ(SafePathPart("a\\b"), "a_b");
    EXPECT_EQ(SafePathPart(""), "_");
}

// ---- exports ------------------------------------------------------------------------------------

class DmSingleExport : public DmSingle {
  protected:
    // Eight columns of mixed types: HIDE is invisible and gets no column, KIND is coded through
    // cboKIND, and AMT gets 2 decimals by fragment. The rows hold full values, a tab inside text
    // with a negative count, and mostly nulls.
    void SetUp() override {
        DmSingle::SetUp();
        RegisterExcelApplication();
        ClearShellRequests();
        MakeMain({{"MA001", F::ftString},
                  {"QTY", F::ftInteger},
                  {"AMT", F::ftFloat},
                  {"OK", F::ftBoolean},
                  {"DT", F::ftDate},
                  {"HIDE", F::ftString},
                  {"KIND", F::ftString},
                  {"CODE", F::ftFixedChar}});
        m_->cdsMain->FieldByName("MA001")->SetDisplayLabel("系统名称");
        m_->cdsMain->FieldByName("HIDE")->SetVisible(false);
        m_->cdsMain->ControlType().Add("KIND;CustomEdit;cboKIND");
        auto* combo = new TwwDBComboBox(form_.get());
        combo->SetName("cboKIND");
        combo->Items()->Add("1.主档单头\t1");
        combo->Items()->Add("2.主档单身\t2");
        m_->DecimalPlaces[0] = {"AMT", 2};
        AddRow({Variant("库存系统"), Variant(12), Variant(-1234.5), Variant(true),
                Variant(VarDate{45000}), Variant("x"), Variant("2"), Variant("007")});
        AddRow({Variant("A\tB"), Variant(-3), Variant(0.125), Variant(false), Variant(),
                Variant("y"), Variant("1"), Variant("1")});
        AddRow({Variant("空"), Variant(), Variant(), Variant(), Variant(), Variant(), Variant("9"),
                Variant()});
        m_->cdsMain->RecNo();
        m_->cdsMain->First();
        m_->cdsMain->Next();  // the export comes back here
    }
    // The folder the exports write to; Files lists bare names and is empty when the folder was
    // never created.
    std::string Folder() const { return Install() + "c_data/DS"; }
    std::vector<std::string> Files() const {
        std::vector<std::string> out;
        if (!std::filesystem::exists(Folder())) return out;
        for (const auto& e : std::filesystem::directory_iterator(Folder()))
            out.push_back(e.path().filename().string());
        return out;
    }
};

TEST_F(DmSingleExport, WorkbookThroughTheApplicationHasEveryCellWithItsFormat) {
    if (!ReadersAvailable()) GTEST_SKIP() << "python3 with openpyxl and xlrd is not installed";
    form_->answer = mrNo;
    // One file, the cursor back on record 2, controls enabled again, and one progress window whose
    // range and steps are both 3, one per data row.
    ASSERT_TRUE(m_->ExportToExcel(m_->cdsMain, form_.get(), true));
    const std::string path = Folder() + "/CNTQ08_20240515102030.xlsx";
    EXPECT_EQ(Files(), std::vector<std::string>{"CNTQ08_20240515102030.xlsx"});
    EXPECT_EQ(m_->cdsMain->RecNo(), 2);
    EXPECT_FALSE(m_->cdsMain->ControlsDisabled());
    EXPECT_EQ(form_->progress.windows, 1);
    EXPECT_EQ(form_->progress.caption, "查询结果转 Excel 文件进度");
    EXPECT_EQ(form_->progress.max, 3);
    EXPECT_EQ(form_->progress.steps, 3);
    // The only message is the confirmation offering to open the file, with the full path between
    // carriage returns.
    ASSERT_EQ(form_->messages.size(), 1u);
    EXPECT_EQ(form_->messages[0],
              std::to_string(int(mtConfirmation)) + "|转出文档: \r" + path + "\r\r是否打开文档?");
    EXPECT_FALSE(m_->OLEExcel1->Connected());  // "No" lets the application go

    ReadWorkbook book = ReadBack(path);
    ASSERT_TRUE(book.ok) << book.output;
    EXPECT_EQ(book.sheets, std::vector<std::string>{"CNTQ08"});
    struct Cell {
        int row, col;
        const char* type;
        const char* value;
        const char* format;
    };
    // Rows and columns are 1-based here; headers use the display label when set, otherwise the
    // field name. With HIDE dropped, KIND is column 6. Numbers keep their number format, while
    // text, booleans as Y/N and coded names use "@".
    const Cell cells[] = {
        {1, 1, "text", "系统名称", "General"},
        {1, 2, "text", "QTY", "General"},
        {1, 3, "text", "AMT", "General"},
        {1, 4, "text", "OK", "General"},
        {1, 5, "text", "DT", "General"},
        {1, 6, "text", "KIND", "General"},
        {1, 7, "text", "CODE", "General"},
        {2, 1, "text", "库存系统", "@"},
        {2, 2, "number", "12.0", "0_ "},
        {2, 3, "number", "-1234.5", "#,##0.00_ "},
        {2, 4, "text", "Y", "@"},
        {2, 6, "text", "2.主档单身", "@"},
        {2, 7, "text", "007", "@"},
        {3, 1, "text", "A\tB", "@"},
        {3, 2, "number", "-3.0", "0_ "},
        {3, 3, "number", "0.125", "#,##0.00_ "},
        {3, 4, "text", "N", "@"},
        {3, 6, "text", "1.主档单头", "@"},
        {3, 7, "text", "1", "@"},
        {4, 1, "text", "空", "@"},
        {4, 6, "text", "9", "@"},
    };
    for (const Cell& c : cells) {
        auto it = book.cells.find({c.row, c.col});
        ASSERT_NE(it, book.cells.end()) << c.row << "," << c.col;
        EXPECT_EQ(it->second.type, c.type) << c.row << "," << c.col;
        EXPECT_EQ(it->second.value, c.value) << c.row << "," << c.col;
        // The reader's style string starts with the number format, up to the first '|'.
        EXPECT_EQ(it->second.style.substr(0, it->second.style.find('|')), c.format)
            << c.row << "," << c.col;
    }
    // Nothing else: the date column and the empty numbers stay empty, the hidden field has no
    // column.
    int written = 0;
    // Counting every non-blank cell proves nothing beyond the table was written.
    for (const auto& [at, cell] : book.cells)
        written += cell.type != "blank";
    EXPECT_EQ(written, static_cast<int>(std::size(cells)));
}

TEST_F(DmSingleExport, XlsFileHasEveryCellAndOpensOnYes) {
    if (!ReadersAvailable()) GTEST_SKIP() << "python3 with openpyxl and xlrd is not installed";
    form_->answer = mrYes;
    // mrYes on the confirmation produces exactly one shell OPEN request for the written file.
    ASSERT_TRUE(m_->ExportToXlsFile(m_->cdsMain, form_.get(), false));
    const std::string path = Folder() + "/CNTQ08_20240515102030.xls";
    EXPECT_EQ(Files(), std::vector<std::string>{"CNTQ08_20240515102030.xls"});
    ASSERT_EQ(ShellRequests().size(), 1u);
    EXPECT_EQ(ShellRequests()[0].Verb, "OPEN");
    EXPECT_EQ(ShellRequests()[0].Path, path);
    EXPECT_EQ(m_->cdsMain->RecNo(), 2);
    ReadWorkbook book = ReadBack(path);
    ASSERT_TRUE(book.ok) << book.output;
    EXPECT_TRUE(book.warnings.empty());
    struct Cell {
        int row, col;
        const char* type;
        const char* value;
    };
    // Rows and columns are 0-based for this reader; values match the automation export apart from
    // formats.
    const Cell cells[] = {
        {0, 0, "text", "系统名称"},  {0, 1, "text", "QTY"},      {0, 2, "text", "AMT"},
        {0, 3, "text", "OK"},        {0, 4, "text", "DT"},       {0, 5, "text", "KIND"},
        {0, 6, "text", "CODE"},      {1, 0, "text", "库存系统"}, {1, 1, "number", "12.0"},
        {1, 2, "number", "-1234.5"}, {1, 3, "text", "Y"},        {1, 5, "text", "2.主档单身"},
        {1, 6, "text", "007"},       {2, 0, "text", "A\tB"},     {2, 1, "number", "-3.0"},
        {2, 2, "number", "0.125"},   {2, 3, "text", "N"},        {2, 5, "text", "1.主档单头"},
        {2, 6, "text", "1"},         {3, 0, "text", "空"},       {3, 5, "text", "9"},
    };
    for (const Cell& c : cells) {
        auto it = book.cells.find({c.row, c.col});
        ASSERT_NE(it, book.cells.end()) << c.row << "," << c.col;
        EXPECT_EQ(it->second.type, c.type) << c.row << "," << c.col;
        EXPECT_EQ(it->second.value, c.value) << c.row << "," << c.col;
    }
    // The plain export writes a date as the text the grid shows.
    auto date = book.cells.find({1, 4});
    ASSERT_NE(date, book.cells.end());
    m_->cdsMain->First();
    const std::string shownDate = m_->cdsMain->FieldByName("DT")->DisplayText();
    EXPECT_FALSE(shownDate.empty());
    EXPECT_EQ(date->second.type, "text");
    EXPECT_EQ(date->second.value, shownDate);
    // The date is the only cell beyond the table, so null and empty values produce no cell at all.
    EXPECT_EQ(book.cells.size(), std::size(cells) + 1);
}

TEST_F(DmSingleExport, XlsFileShowsHandlerTextsAndNamesCodesAfreshEachTime) {
    if (!ReadersAvailable()) GTEST_SKIP() << "python3 with openpyxl and xlrd is not installed";
    // A text handler on a string field decides what is written, not the stored text.
    m_->cdsMain->FieldByName("MA001")->OnGetText =
        TFieldGetTextEvent::Function([](TField* f, std::string& text, bool display) {
            text = (display ? "<" : "[") + f->AsString() + ">";
        });
    auto* combo = static_cast<TwwDBComboBox*>(form_->FindComponent("cboKIND"));
    ASSERT_NE(combo, nullptr);
    struct Pass {
        const char* first;   // the combo's line for the stored value "1"
        const char* second;  // for "2"
    };
    // The combo's lines change between two exports: the second must not reuse the first's.
    const Pass passes[] = {{"1.主档单头\t1", "2.主档单身\t2"}, {"1.单头\t1", "2.单身\t2"}};
    std::set<std::string> seen;
    for (const Pass& p : passes) {
        combo->Items()->Clear();
        combo->Items()->Add(p.first);
        combo->Items()->Add(p.second);
        ASSERT_TRUE(m_->ExportToXlsFile(m_->cdsMain, form_.get(), false));
        std::string path;
        for (const std::string& name : Files())
            if (seen.insert(name).second) path = Folder() + "/" + name;
        ASSERT_FALSE(path.empty());
        ReadWorkbook book = ReadBack(path);
        ASSERT_TRUE(book.ok) << book.output;
        const std::string first(p.first), second(p.second);
        const std::pair<std::pair<int, int>, std::string> expected[] = {
            {{1, 0}, "<库存系统>"},
            {{2, 0}, "<A\tB>"},
            {{3, 0}, "<空>"},
            {{1, 5}, second.substr(0, second.find('\t'))},
            {{2, 5}, first.substr(0, first.find('\t'))},
            {{3, 5}, "9"},
        };
        for (const auto& [at, value] : expected) {
            auto it = book.cells.find(at);
            ASSERT_NE(it, book.cells.end()) << at.first << "," << at.second;
            EXPECT_EQ(it->second.value, value) << at.first << "," << at.second;
        }
    }
    EXPECT_EQ(m_->cdsMain->RecNo(), 2);
}

TEST_F(DmSingleExport, EmptyOrClosedDataSetsWriteNothing) {
    // Empty and closed data sets both report success but create no file, message or progress
    // window.
    m_->cdsMain->EmptyDataSet();
    EXPECT_TRUE(m_->ExportToExcel(m_->cdsMain, form_.get(), true));
    EXPECT_TRUE(m_->ExportToXlsFile(m_->cdsMain, form_.get(), false));
    m_->cdsMain->Close();
    EXPECT_TRUE(m_->ExportToExcel(m_->cdsMain, form_.get(), true));
    EXPECT_TRUE(m_->ExportToXlsFile(m_->cdsMain, form_.get(), false));
    EXPECT_TRUE(Files().empty());
    EXPECT_TRUE(form_->messages.empty());
    EXPECT_EQ(form_->progress.windows, 0);
}

TEST_F(DmSingleExport, ClosingTheStatusWindowStopsTheExportWithoutAFile) {
    // Enough rows that the export checks the window while rows remain.
    for (int i = 0; i < 100; ++i)
        AddRow({Variant("R" + std::to_string(i)), Variant(i)});
    m_->cdsMain->First();
    for (bool automation : {true, false}) {
        // The log is reset for each pass because its counts accumulate and closeAfter is compared
        // with them.
        form_->progress = ProgressLog{};
        form_->progress.closeAfter = 10;
        form_->messages.clear();
        const bool done = automation ? m_->ExportToExcel(m_->cdsMain, form_.get(), true)
                                     : m_->ExportToXlsFile(m_->cdsMain, form_.get(), false);
        // Both export paths report failure, write no file and show no message; the cursor returns
        // to record 1, where First left it.
        EXPECT_FALSE(done) << automation;
        EXPECT_LT(form_->progress.steps, 103) << automation;
        EXPECT_TRUE(Files().empty()) << automation;
        EXPECT_TRUE(form_->messages.empty()) << automation;
        EXPECT_EQ(m_->cdsMain->RecNo(), 1);
        EXPECT_FALSE(m_->cdsMain->ControlsDisabled());
    }
    EXPECT_FALSE(m_->OLEExcel1->Connected());
}

TEST_F(DmSingleExport, AFolderThatCannotBeMadeGetsItsMessageAndNoFile) {
    // A file where the export folder would go.
    std::ofstream(Install() + "c_data") << "not a folder";
    EXPECT_TRUE(m_->ExportToExcel(m_->cdsMain, form_.get(), true));
    EXPECT_TRUE(m_->ExportToXlsFile(m_->cdsMain, form_.get(), false));
    // Both exports still return true, but each shows its own error message; their wordings differ,
    // as the two expectations show.
    ASSERT_EQ(form_->messages.size(), 2u);
    EXPECT_EQ(form_->messages[0], std::to_string(int(mtError)) + "|创建目录" + Folder() + "失败!");
    EXPECT_EQ(form_->messages[1],
              std::to_string(int(mtError)) + "|创建目录：" + Folder() + " 失败!");
    EXPECT_FALSE(std::filesystem::is_directory(Install() + "c_data"));
}

TEST_F(DmSingleExport, TwoExportsInOneSecondKeepBothFiles) {
    ASSERT_TRUE(m_->ExportToXlsFile(m_->cdsMain, form_.get(), false));
    ASSERT_TRUE(m_->ExportToXlsFile(m_->cdsMain, form_.get(), false));
    std::vector<std::string> files = Files();
    std::sort(files.begin(), files.end());
    // Two exports with the same timestamp keep both files: the second gets a _2 suffix.
    EXPECT_EQ(files, (std::vector<std::string>{"CNTQ08_20240515102030.xls",
                                               "CNTQ08_20240515102030_2.xls"}));
}

TEST_F(DmSingleExport, MoreRowsThanAnXlsSheetHoldsAreRefusedWithoutAFile) {
    // Controls are disabled only while the bulk rows are added; with progress off, the refusal
    // happens without a status window.
    m_->cdsMain->DisableControls();
    for (int i = 0; i < TQRXLSFilter::MaxRows; ++i)
        AddRow({Variant("R"), Variant(i)});
    m_->cdsMain->EnableControls();
    form_->withProgress = false;
    EXPECT_FALSE(m_->ExportToXlsFile(m_->cdsMain, form_.get(), false));
    EXPECT_TRUE(Files().empty());
    ASSERT_EQ(form_->messages.size(), 1u);
    // The refusal message must mention the sheet row limit it enforces.
    EXPECT_NE(form_->messages[0].find("65535"), std::string::npos) << form_->messages[0];
}

}  // namespace
}  // namespace kz::test
