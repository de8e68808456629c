// The data grid headless: columns from fields and their own, moving the data set with keys
// and clicks, editing in place, selecting several records, painting only the rows shown, and
// data sets that close, reopen or lose fields under the grid.
#include <gtest/gtest.h>

#include <set>

#include "platform/db/field_factory.h"
#include "platform/db/string_fields.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/keys.h"
#include "platform/vcl/ww_grid.h"
#include "tests/platform/db/db_test_support.h"

namespace kz {
namespace {

using test::AddPerson;
using test::DataSetPtr;
using test::MakePeople;

// Fill picks kCities[i % 3], so record 1 is Tainan, record 2 Hsinchu and record 3 Taipei,
// repeating every three records.
const char* const kCities[] = {"Taipei", "Tainan", "Hsinchu"};

class DBGridTest : public ::testing::Test {
  protected:
    // The grid is 400 by 150, room for the title row and five data rows, which is why page keys
    // move five records. The data set starts empty; each test fills it.
    void SetUp() override {
        form = New<TForm>(nullptr);
        ds = MakePeople(form);
        source = new TDataSource(form);
        source->SetDataSet(ds.get());
        grid = new TDBGrid(form);
        grid->SetParent(form);
        grid->SetBounds(0, 0, 400, 25 * 6);  // a title row and five data rows, with their lines
        // The options are copied, changed and set back; changing the copy alone would not reach
        // the grid.
        TDBGridOptions options = grid->DBOptions();
        options.Include(dgAlwaysShowSelection);
        grid->SetDBOptions(options);
        grid->SetDataSource(source);
    }
    void TearDown() override {
        ds.reset();
        TObject::Free(form);
    }
    // Adds records with IDs 1 to count, names "name i" and amounts i × 1.5 (record 3 gets 4.5),
    // with the controls disabled so the grid is not refreshed for every record.
    void Fill(int count) {
        ds->DisableControls();
        for (int i = 1; i <= count; ++i)
            AddPerson(*ds, i, "name " + std::to_string(i), kCities[i % 3], i * 1.5);
        // First comes before EnableControls, so the grid refreshes once, already on record 1.
        ds->First();
        ds->EnableControls();
    }
    void Key(Word key, TShiftState shift = {}) { grid->SendKeyDown(key, shift); }
    int Id() { return ds->FieldByName("ID")->AsInteger(); }
    // The texts drawn on the canvas by the last Paint.
    std::vector<std::string> PaintedTexts() {
        // Clearing the recorded ops first keeps earlier paints out of the result.
        grid->Canvas()->Clear();
        grid->Paint();
        std::vector<std::string> out;
        for (const TCanvas::Op& op : grid->Canvas()->Ops())
            if (op.kind == TCanvas::Op::Kind::TextOut) out.push_back(op.text);
        return out;
    }

    TForm* form = nullptr;
    DataSetPtr ds;
    TDataSource* source = nullptr;
    TDBGrid* grid = nullptr;
};

// By default every visible field gets a column, in field order; hiding CITY removes its column,
// and a new display label becomes the column's title.
TEST_F(DBGridTest, DefaultColumnsFollowTheVisibleFields) {
    Fill(3);
    ASSERT_EQ(grid->VisibleColumnCount(), 4);
    EXPECT_EQ(grid->Columns()->State(), TDBGridColumnsState::csDefault);
    ds->FieldByName("CITY")->SetVisible(false);
    ds->FieldByName("NAME")->SetDisplayLabel("Name");
    ASSERT_EQ(grid->VisibleColumnCount(), 3);
    EXPECT_EQ(grid->VisibleColumns(1)->Title()->Caption(), "Name");
    EXPECT_EQ(grid->VisibleColumns(2)->FieldName(), "AMOUNT");
    // Title row plus three records; indicator plus three columns.
    EXPECT_EQ(grid->RowCount(), 4);
    EXPECT_EQ(grid->ColCount(), 4);
    // The default width is the wider of the field's display width and the title.
    EXPECT_GE(grid->VisibleColumns(1)->Width(), 20 * TCanvas().TextWidth("0"));
    // CellText takes a visible column index and a zero-based record index: column 1 is NAME, and
    // record 2 is the third record, "name 3".
    EXPECT_EQ(grid->CellText(1, 2), "name 3");
}

// Adding a column switches the grid to customized columns, so only the two added columns show; the
// one naming a missing field stays, with no field and empty cells.
TEST_F(DBGridTest, CustomColumnsKeepTheirSettings) {
    Fill(3);
    TColumn* amount = grid->Columns()->Add();
    amount->SetFieldName("AMOUNT");
    amount->Title()->SetCaption("Amount");
    amount->SetWidth(90);
    amount->SetAlignment(taRightJustify);
    TColumn* missing = grid->Columns()->Add();
    missing->SetFieldName("NOSUCH");
    EXPECT_EQ(grid->Columns()->State(), TDBGridColumnsState::csCustomized);
    ASSERT_EQ(grid->VisibleColumnCount(), 2);
    // Grid column 0 is the indicator, so grid column 1 is the first data column, here AMOUNT.
    EXPECT_EQ(grid->ColWidths(1), 90);
    EXPECT_EQ(amount->Field(), ds->FieldByName("AMOUNT"));
    EXPECT_EQ(missing->Field(), nullptr);
    EXPECT_EQ(grid->CellText(1, 0), "");
    // Hiding a column takes it out of the grid; the data set's field order is untouched.
    amount->SetVisible(false);
    EXPECT_EQ(grid->VisibleColumnCount(), 1);
    // Setting the state back to default throws away the custom columns and shows all four fields
    // again.
    grid->Columns()->SetState(TDBGridColumnsState::csDefault);
    EXPECT_EQ(grid->VisibleColumnCount(), 4);
}

// startRecNo and recNo are 1-based record numbers while GridRowOf takes a 0-based record index,
// hence the "- 1" wherever they meet; selectedIndex is the visible column index after the key.
struct NavCase {
    const char* name;
    int startRecNo;
    Word key;
    TShiftState shift;
    int recNo;
    int selectedIndex;
};

// With 20 records and five rows shown, page down from 1 reaches 6, page up from 12 reaches 7 and
// page down from 18 stops at 20; End, Right and Tab without Ctrl change the column and keep the
// record.
TEST_F(DBGridTest, KeysMoveTheDataSet) {
    Fill(20);
    const NavCase cases[] = {
        {"down", 1, VK_DOWN, {}, 2, 0},
        {"up at first stays", 1, VK_UP, {}, 1, 0},
        {"up", 5, VK_UP, {}, 4, 0},
        {"page down", 1, VK_NEXT, {}, 6, 0},
        {"page up", 12, VK_PRIOR, {}, 7, 0},
        {"page down near end", 18, VK_NEXT, {}, 20, 0},
        {"ctrl end", 3, VK_END, {ssCtrl}, 20, 0},
        {"ctrl home", 15, VK_HOME, {ssCtrl}, 1, 0},
        {"end goes to last column", 4, VK_END, {}, 4, 3},
        {"right", 4, VK_RIGHT, {}, 4, 1},
        {"tab", 4, VK_TAB, {}, 4, 1},
    };
    for (const NavCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the first column, so the column check sees only what its key did.
        grid->SetSelectedIndex(0);
        ds->SetRecNo(c.startRecNo);
        // The grid must already follow SetRecNo before the key is sent.
        ASSERT_EQ(grid->Row(), grid->GridRowOf(c.startRecNo - 1));
        Key(c.key, c.shift);
        EXPECT_EQ(ds->RecNo(), c.recNo);
        EXPECT_EQ(grid->Row(), grid->GridRowOf(c.recNo - 1));
        EXPECT_EQ(grid->SelectedIndex(), c.selectedIndex);
        // The current row is always in view.
        EXPECT_GE(grid->Row(), grid->TopRow());
        EXPECT_LT(grid->Row(), grid->TopRow() + grid->VisibleRowCount());
    }
    // Tab at the last column goes on to the next record's first column.
    ds->SetRecNo(3);
    grid->SetSelectedIndex(3);
    Key(VK_TAB);
    EXPECT_EQ(ds->RecNo(), 4);
    EXPECT_EQ(grid->SelectedIndex(), 0);
    // Shift+Tab from the first column goes back to the previous record's last column.
    Key(VK_TAB, {ssShift});
    EXPECT_EQ(ds->RecNo(), 3);
    EXPECT_EQ(grid->SelectedIndex(), 3);
}

// Clicks move the record and the column; the log gets column exit and enter events in the order
// fired, and title clicks.
TEST_F(DBGridTest, ClicksMoveTheDataSetAndReportTitlesAndColumns) {
    Fill(10);
    std::vector<std::string> log;
    grid->OnTitleClick =
        TDBGridClickEvent::Function([&](TColumn* c) { log.push_back("title " + c->FieldName()); });
    grid->OnColExit = TNotifyEvent::Function(
        [&](TObject*) { log.push_back("exit " + grid->SelectedColumn()->FieldName()); });
    grid->OnColEnter = TNotifyEvent::Function(
        [&](TObject*) { log.push_back("enter " + grid->SelectedColumn()->FieldName()); });
    // Grid column 2 is the visible column NAME, and the row of index 3 is record 4; moving from ID
    // to NAME logs "exit ID" then "enter NAME".
    grid->ClickCell(2, grid->GridRowOf(3), {});
    EXPECT_EQ(ds->RecNo(), 4);
    EXPECT_EQ(grid->SelectedField(), ds->FieldByName("NAME"));
    // Row 0 is the title row: the click reports the title and moves neither record nor column.
    grid->ClickCell(2, 0, {});
    // A click on the indicator picks the row and keeps the column.
    grid->ClickCell(0, grid->GridRowOf(1), {});
    EXPECT_EQ(ds->RecNo(), 2);
    EXPECT_EQ(grid->SelectedField(), ds->FieldByName("NAME"));
    // Only three entries: neither the title click nor the indicator click raises exit or enter
    // events.
    EXPECT_EQ(log, (std::vector<std::string>{"exit ID", "enter NAME", "title NAME"}));
    // The mouse goes through the same path: the cell under the point is clicked.
    TRect cell = grid->CellRect(3, grid->GridRowOf(2));
    // Two pixels inside the CITY cell of the third record's row.
    grid->MouseDown(mbLeft, {}, cell.Left + 2, cell.Top + 2);
    EXPECT_EQ(ds->RecNo(), 3);
    EXPECT_EQ(grid->SelectedField(), ds->FieldByName("CITY"));
    // Data set moves show in the grid.
    ds->Last();
    EXPECT_EQ(grid->Row(), grid->GridRowOf(9));
}

// Typing into the selected cell opens the in-place editor and starts the edit; further key presses
// and texts append, and one backspace takes off the whole "華", not one of its bytes. Down then
// posts the record and moves on.
TEST_F(DBGridTest, EditsInPlaceAndPostsOnRowChange) {
    Fill(3);
    grid->SetSelectedField(ds->FieldByName("NAME"));
    grid->TypeText("Li");
    EXPECT_TRUE(grid->EditorMode());
    EXPECT_EQ(ds->State(), TDataSetState::dsEdit);
    grid->SendKeyPress('n');
    grid->TypeText("華");
    EXPECT_EQ(grid->InplaceEditText(), "Lin華");
    grid->SendKeyPress('\b');
    EXPECT_EQ(grid->InplaceEditText(), "Lin");
    Key(VK_DOWN);
    EXPECT_EQ(ds->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(ds->RecNo(), 2);
    EXPECT_EQ(test::Column(*ds, "NAME")[0], "Lin");

    // Escape first drops the typing, then cancels the record's other changes.
    ds->Edit();
    ds->FieldByName("CITY")->SetAsString("Keelung");
    grid->TypeText("Wang");
    Key(VK_ESCAPE);
    EXPECT_EQ(grid->InplaceEditText(), "name 2");
    EXPECT_EQ(ds->State(), TDataSetState::dsEdit);
    Key(VK_ESCAPE);
    EXPECT_EQ(ds->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(ds->FieldByName("CITY")->AsString(), kCities[2]);
}

// "abc" cannot go into the integer ID, so Down throws and everything stays: record 1, the edit,
// the editor and its text.
TEST_F(DBGridTest, RefusedTextKeepsTheEditor) {
    Fill(3);
    grid->SetSelectedField(ds->FieldByName("ID"));
    grid->TypeText("abc");
    EXPECT_THROW(Key(VK_DOWN), Exception);
    EXPECT_EQ(ds->RecNo(), 1);
    EXPECT_EQ(ds->State(), TDataSetState::dsEdit);
    EXPECT_TRUE(grid->EditorMode());
    EXPECT_EQ(grid->InplaceEditText(), "abc");
    // A validation handler's refusal is the same.
    ds->FieldByName("ID")->OnValidate = TFieldNotifyEvent::Function([](TField* f) {
        if (f->AsInteger() > 100) throw EDatabaseError("too big");
    });
    // Return writes the editor's text: the handler refuses 101 and the text is kept, 42 is
    // accepted, and Down then posts it into the first record.
    grid->SetInplaceEditText("101");
    EXPECT_THROW(Key(VK_RETURN), EDatabaseError);
    EXPECT_EQ(grid->InplaceEditText(), "101");
    grid->SetInplaceEditText("42");
    Key(VK_RETURN);
    Key(VK_DOWN);
    EXPECT_EQ(test::Column(*ds, "ID")[0], "42");
}

// Down on the last record appends a blank record shown as a third row; Up from it, with nothing
// typed, takes it back, leaving two records.
TEST_F(DBGridTest, DownPastTheEndAppendsAndUpTakesItBack) {
    Fill(2);
    ds->Last();
    Key(VK_DOWN);
    EXPECT_EQ(ds->State(), TDataSetState::dsInsert);
    EXPECT_EQ(grid->RowCount(), 1 + 3);
    EXPECT_EQ(grid->Row(), grid->GridRowOf(2));
    Key(VK_UP);
    EXPECT_EQ(ds->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(ds->RecordCount(), 2);
    EXPECT_EQ(grid->RowCount(), 1 + 2);
    // Read-only grids do not append.
    grid->SetReadOnly(true);
    ds->Last();
    Key(VK_DOWN);
    EXPECT_EQ(ds->State(), TDataSetState::dsBrowse);
    grid->TypeText("x");
    EXPECT_FALSE(grid->EditorMode());
}

// Insert on record 2 adds a blank record before it, on its row; the records from there on show one
// row lower, so record index 1 is the blank and index 2 "name 2".
TEST_F(DBGridTest, InsertedRowShowsInPlaceAndClickingAwayPostsIt) {
    Fill(4);
    ds->SetRecNo(2);
    Key(VK_INSERT);
    ASSERT_EQ(ds->State(), TDataSetState::dsInsert);
    EXPECT_EQ(grid->Row(), grid->GridRowOf(1));
    // Rows after the new record show the records from its place on.
    EXPECT_EQ(grid->CellText(1, 0), "name 1");
    EXPECT_EQ(grid->CellText(1, 1), "");
    EXPECT_EQ(grid->CellText(1, 2), "name 2");
    grid->SetSelectedIndex(0);
    // The new record's ID and NAME are typed into columns 0 and 1.
    grid->TypeText("9");
    grid->SetSelectedIndex(1);
    grid->TypeText("new");
    // Clicking the row of "name 3" posts the new record first and lands on "name 3".
    grid->ClickCell(2, grid->GridRowOf(3), {});
    EXPECT_EQ(ds->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(ds->FieldByName("NAME")->AsString(), "name 3");
    // The new record was posted in its place, between "name 1" and "name 2".
    EXPECT_EQ(test::Column(*ds, "NAME"),
              (std::vector<std::string>{"name 1", "new", "name 2", "name 3", "name 4"}));
}

// With dgMultiSelect a plain click selects only its row and Ctrl+click adds or removes one;
// SelectedRows keeps the bookmarks in the order chosen.
TEST_F(DBGridTest, MultiSelectionKeepsTheOrderOfChoosing) {
    Fill(10);
    TDBGridOptions options = grid->DBOptions();
    options.Include(dgMultiSelect);
    grid->SetDBOptions(options);
    auto rowOf = [&](int recNo) { return grid->GridRowOf(recNo - 1); };
    grid->ClickCell(1, rowOf(5), {});
    grid->ClickCell(1, rowOf(2), {ssCtrl});
    grid->ClickCell(1, rowOf(8), {ssCtrl});
    // Visits each selected bookmark to read its ID, then returns to the kept bookmark, so the
    // current record is unchanged.
    auto ids = [&] {
        std::vector<int> out;
        TBookmark keep = ds->GetBookmark();
        for (const TBookmark& b : grid->SelectedRows()->List()) {
            ds->GotoBookmark(b);
            out.push_back(Id());
        }
        ds->GotoBookmark(keep);
        return out;
    };
    EXPECT_EQ(ids(), (std::vector<int>{5, 2, 8}));
    grid->ClickCell(1, rowOf(2), {ssCtrl});  // again: off
    EXPECT_EQ(ids(), (std::vector<int>{5, 8}));
    // RowSelected takes a 0-based record index: 4 is record 5, selected, and 1 is record 2, just
    // removed.
    EXPECT_TRUE(grid->RowSelected(4));
    EXPECT_FALSE(grid->RowSelected(1));
    // Shift with the arrows takes in the rows passed.
    Key(VK_DOWN, {ssShift});
    Key(VK_DOWN, {ssShift});
    EXPECT_EQ(ids(), (std::vector<int>{5, 8, 2, 3, 4}));
    // Deleting with the selection deletes the selected records after asking.
    ScriptedDialogs()->Clear();
    ScriptedDialogs()->Answer(mrOk);
    // Ctrl+Delete asks once, the scripted OK agrees, and all five selected records go, leaving IDs
    // 1, 6, 7, 9 and 10 and an empty selection.
    Key(VK_DELETE, {ssCtrl});
    EXPECT_EQ(test::Column(*ds, "ID"), (std::vector<std::string>{"1", "6", "7", "9", "10"}));
    EXPECT_EQ(grid->SelectedRows()->Count(), 0);
    ASSERT_EQ(ScriptedDialogs()->Transcript().size(), 1u);
    EXPECT_EQ(ScriptedDialogs()->Transcript()[0].Text, "Delete all selected records?");
    // A plain click leaves only its row selected.
    grid->ClickCell(1, rowOf(2), {ssCtrl});
    grid->ClickCell(1, rowOf(4), {});
    EXPECT_EQ(ids(), (std::vector<int>{9}));
}

// With 5000 records a paint reads at most the shown rows, plus the partly shown one, for each
// column, whether the cursor is at the start or at record 4000, so painting does not grow with the
// record count.
TEST_F(DBGridTest, PaintsOnlyTheRowsShown) {
    Fill(5000);
    grid->DataLink()->ResetRowsRead();
    std::vector<std::string> texts = PaintedTexts();
    int shown = grid->VisibleRowCount() + 1;  // the partly shown row below
    EXPECT_LE(grid->DataLink()->RowsRead(), shown * grid->VisibleColumnCount());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "name 1"), texts.end());
    // Moving to record 4000 scrolls the grid, so "name 4000" is drawn and "name 1" is not.
    ds->SetRecNo(4000);
    grid->DataLink()->ResetRowsRead();
    texts = PaintedTexts();
    EXPECT_LE(grid->DataLink()->RowsRead(), shown * grid->VisibleColumnCount());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "name 4000"), texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "name 1"), texts.end());
    // Painting read other rows, but the cursor stayed.
    EXPECT_EQ(ds->RecNo(), 4000);
}

// The calculated LABEL joins NAME and CITY with "@". The data set is closed and given persistent
// fields for its four stored columns before LABEL is added, and CreateDataSet reopens it with all
// five.
TEST_F(DBGridTest, CellHooksSeeTheRowBeingDrawn) {
    auto* calc = new TStringField(form);
    calc->SetFieldName("LABEL");
    calc->FieldKind = TFieldKind::fkCalculated;
    ds->Close();
    for (const char* name : {"ID", "NAME", "CITY", "AMOUNT"}) {
        TField* f = CreateFieldFromDef(*ds->FieldDefs().Find(name), form);
        f->SetDataSet(ds.get());
    }
    calc->SetDataSet(ds.get());
    ds->OnCalcFields = TDataSetNotifyEvent::Function([](TDataSet* d) {
        d->FieldByName("LABEL")->SetAsString(d->FieldByName("NAME")->AsString() + "@" +
                                             d->FieldByName("CITY")->AsString());
    });
    ds->CreateDataSet();
    Fill(4);
    // A set, since the order and count of draws do not matter here.
    std::set<std::string> seen;
    // The handler reads RecNo and LABEL together, so both must belong to the row being drawn:
    // record 3 gives "name 3@Taipei", since 3 % 3 picks kCities[0].
    grid->OnDrawColumnCell = TDrawColumnCellEvent::Function(
        [&](TObject*, const TRect&, int, TColumn* column, TGridDrawState) {
            if (column->FieldName() == "LABEL")
                seen.insert(std::to_string(ds->RecNo()) + " " + column->Field()->AsString());
        });
    PaintedTexts();
    EXPECT_EQ(seen, (std::set<std::string>{"1 name 1@Tainan", "2 name 2@Hsinchu", "3 name 3@Taipei",
                                           "4 name 4@Tainan"}));
    // After painting, the cursor and the calculated value are back on record 1.
    EXPECT_EQ(ds->RecNo(), 1);
    EXPECT_EQ(ds->FieldByName("LABEL")->AsString(), "name 1@Tainan");
}

// With the data set closed the grid has no columns and two rows; painting and a key must still
// run, and typing opens no editor.
TEST_F(DBGridTest, SurvivesDataSetsThatChangeUnderIt) {
    Fill(3);
    grid->SetSelectedIndex(2);
    ds->Close();
    EXPECT_EQ(grid->VisibleColumnCount(), 0);
    EXPECT_EQ(grid->RowCount(), 2);
    PaintedTexts();
    Key(VK_DOWN);
    grid->TypeText("x");
    EXPECT_FALSE(grid->EditorMode());

    // Reopened with other fields: the default columns follow.
    ds->FieldDefs().Clear();
    // The old defs are cleared, so CODE, a string four long, is the only field and the only
    // default column.
    ds->FieldDefs().Add("CODE", TFieldType::ftString, 4);
    ds->CreateDataSet();
    ASSERT_EQ(grid->VisibleColumnCount(), 1);
    EXPECT_EQ(grid->VisibleColumns(0)->FieldName(), "CODE");
    ds->Append();
    ds->FieldByName("CODE")->SetAsString("A1");
    ds->Post();
    // CellText(0, 0) is the first column of the first record.
    EXPECT_EQ(grid->CellText(0, 0), "A1");

    // A persistent field freed while shown: its column lets go of it.
    ds->Close();
    // CODE is made a persistent field before reopening and a custom column binds to it by name;
    // freeing the field must clear the column's pointer and empty its cell, and painting must
    // still run.
    TField* code = CreateFieldFromDef(*ds->FieldDefs().Find("CODE"), form);
    code->SetDataSet(ds.get());
    ds->CreateDataSet();
    TColumn* column = grid->Columns()->Add();
    column->SetFieldName("CODE");
    ASSERT_EQ(column->Field(), code);
    TObject::Free(code);
    EXPECT_EQ(column->Field(), nullptr);
    PaintedTexts();
    EXPECT_EQ(grid->CellText(0, 0), "");

    // The data source goes away.
    TObject::Free(source);
    // Freeing the source clears the grid's pointer to it; the custom column stays, with no field,
    // and painting still runs.
    EXPECT_EQ(grid->DataSource(), nullptr);
    ASSERT_EQ(grid->VisibleColumnCount(), 1);  // the grid's own column stays, unbound
    EXPECT_EQ(grid->VisibleColumns(0)->Field(), nullptr);
    PaintedTexts();
}

// The user's move and resize turn the columns customized. OnColumnMoved gets visible indexes,
// packed here as from × 10 + to, so moving 3 to 0 logs 30.
TEST_F(DBGridTest, ColumnsMovedAndResizedByTheUserStay) {
    Fill(2);
    std::vector<int> moves;
    grid->OnColumnMoved = TMovedColumnEvent::Function(
        [&](TObject*, int from, int to) { moves.push_back(from * 10 + to); });
    grid->MoveVisibleColumn(3, 0);
    // After the move visible column 1 is ID; its grid column is 2 because of the indicator.
    grid->ResizeVisibleColumn(1, 77);
    EXPECT_EQ(grid->Columns()->State(), TDBGridColumnsState::csCustomized);
    EXPECT_EQ(grid->VisibleColumns(0)->FieldName(), "AMOUNT");
    EXPECT_EQ(grid->VisibleColumns(1)->FieldName(), "ID");
    EXPECT_EQ(grid->ColWidths(2), 77);
    EXPECT_EQ(moves, (std::vector<int>{30}));
    // The data set's own field order is not touched.
    EXPECT_EQ(ds->Fields().List()[0]->FieldName(), "ID");
}

}  // namespace
}  // namespace kz

// ---- the InfoPower-style grid ----------------------------------------------------------------

namespace kz {
namespace {

class WwGridTest : public ::testing::Test {
  protected:
    // Three records of four fields, AMOUNT left null. The control type lines send MC003 to the
    // editor named by its parameter and FLAG, written in lower case, to a check box between Y and
    // N; the combo maps each display text to a one-character value.
    void SetUp() override {
        form = New<TForm>(nullptr);
        ds = new TwwClientDataSet(form);
        ds->FieldDefs().Add("MC001", TFieldType::ftString, 10);
        ds->FieldDefs().Add("MC003", TFieldType::ftString, 1);
        ds->FieldDefs().Add("FLAG", TFieldType::ftString, 1);
        ds->FieldDefs().Add("AMOUNT", TFieldType::ftFloat);
        ds->CreateDataSet();
        const char* rows[][3] = {{"ADMMA", "1", "Y"}, {"ADMMB", "2", "N"}, {"ADMMC", "3", "Y"}};
        for (auto& r : rows) {
            ds->Append();
            ds->FieldByName("MC001")->SetAsString(r[0]);
            ds->FieldByName("MC003")->SetAsString(r[1]);
            ds->FieldByName("FLAG")->SetAsString(r[2]);
            ds->Post();
        }
        ds->First();
        ds->ControlType().Add("MC003;CustomEdit;cboMC003G");
        ds->ControlType().Add("flag;CheckBox;Y;N");
        combo = new TwwDBComboBox(form);
        // The name the MC003 control type gives as its editor.
        combo->SetName("cboMC003G");
        combo->SetMapList(true);
        for (const char* line : {"1.主档\t1", "2.主档单身\t2", "3.其他\t3"})
            combo->Items()->Add(line);
        source = new TwwDataSource(form);
        source->SetDataSet(ds);
        grid = new TwwDBGrid(form);
        grid->SetParent(form);
        grid->SetBounds(0, 0, 500, 200);
        grid->SetDataSource(source);
    }
    // The data set, combo, source and grid all have the form as owner, so freeing the form is the
    // only cleanup.
    void TearDown() override { TObject::Free(form); }
    // Finds a visible column by field name, or null when none shows it.
    TColumn* ColumnOf(const std::string& field) {
        for (int i = 0; i < grid->VisibleColumnCount(); ++i)
            if (grid->VisibleColumns(i)->FieldName() == field) return grid->VisibleColumns(i);
        return nullptr;
    }
    void Select(const std::string& field) { grid->SetSelectedField(ds->FieldByName(field)); }

    TForm* form = nullptr;
    TwwClientDataSet* ds = nullptr;
    TwwDBComboBox* combo = nullptr;
    TwwDataSource* source = nullptr;
    TwwDBGrid* grid = nullptr;
};

// Each line of Selected is field, width in characters and title, tab-separated, and the lines set
// the columns in order; a line naming a missing field still gives a column, with no field.
TEST_F(WwGridTest, SelectedLinesAreTheColumnsAndFollowTheUser) {
    TStringList lines;
    lines.Add("MC003\t12\t种类");
    lines.Add("MC001\t8\t表~名称");
    lines.Add("NOSUCH\tx\t");
    grid->SetSelected(&lines);
    ASSERT_EQ(grid->VisibleColumnCount(), 3);
    EXPECT_EQ(grid->VisibleColumns(0)->Title()->Caption(), "种类");
    EXPECT_EQ(grid->VisibleColumns(1)->FieldName(), "MC001");
    int charWidth = TCanvas().TextWidth("0");
    // A width of 12 characters is 12 widths of "0" plus 4.
    EXPECT_EQ(grid->VisibleColumns(0)->Width(), 12 * charWidth + 4);
    EXPECT_EQ(grid->VisibleColumns(2)->Field(), nullptr);
    // The user's resize and move come back as lines.
    grid->ResizeVisibleColumn(1, 20 * charWidth + 4);
    grid->MoveVisibleColumn(1, 0);
    ASSERT_EQ(grid->Selected()->Count(), 3);
    EXPECT_EQ(grid->Selected()->Get(0), "MC001\t20\t表~名称");
    EXPECT_EQ(grid->Selected()->Get(1), "MC003\t12\t种类");
    // Emptied, the grid goes back to the data set's fields.
    grid->Selected()->Clear();
    EXPECT_EQ(grid->VisibleColumnCount(), 4);
}

// Control types choose each column's cell editor; MC001 has none, so it gets a plain text editor.
TEST_F(WwGridTest, ControlTypesChooseTheCellEditors) {
    TColumn* kind = ColumnOf("MC003");
    TColumn* flag = ColumnOf("FLAG");
    EXPECT_EQ(grid->CellEditorOf(kind), TwwCellEditor::Combo);
    EXPECT_EQ(grid->CellEditorOf(flag), TwwCellEditor::CheckBox);
    EXPECT_EQ(grid->CellEditorOf(ColumnOf("MC001")), TwwCellEditor::Text);
    // The combo's display text shows; the field keeps the value.
    EXPECT_EQ(grid->CellText(1, 1), "2.主档单身");
    // Read row after row, each column gives the text it shows.
    for (TColumn* column : {kind, ColumnOf("MC001"), ColumnOf("AMOUNT")}) {
        // The reader is made once per column and called on each record, and must give the same
        // text as DisplayTextOf there.
        auto reader = grid->DisplayTextReader(column);
        for (ds->First(); !ds->Eof(); ds->Next())
            EXPECT_EQ(reader(), grid->DisplayTextOf(column)) << column->FieldName();
    }
    ds->First();
    // The reader made on the first record follows the cursor, giving the second record's display
    // text after Next.
    auto kindText = grid->DisplayTextReader(kind);
    EXPECT_EQ(kindText(), "1.主档");
    ds->Next();
    EXPECT_EQ(kindText(), "2.主档单身");
    ds->First();
    // The pick list is the combo's display texts, not its values.
    EXPECT_EQ(grid->PickListOf(kind), (std::vector<std::string>{"1.主档", "2.主档单身", "3.其他"}));
    Select("MC003");
    // Typing a display text and pressing Return writes its value, "3", into the field.
    grid->TypeText("3.其他");
    grid->SendKeyDown(VK_RETURN);
    EXPECT_EQ(ds->FieldByName("MC003")->AsString(), "3");
    ds->Post();
    // A check box turns over with Space and with a click, between its two values.
    Select("FLAG");
    // Space on the FLAG cell turns Y to N without opening an editor, and a click on the current
    // cell turns it back to Y.
    grid->SendKeyPress(' ');
    EXPECT_EQ(ds->FieldByName("FLAG")->AsString(), "N");
    EXPECT_FALSE(grid->EditorMode());
    grid->ClickCell(grid->Col(), grid->Row(), {});
    EXPECT_EQ(ds->FieldByName("FLAG")->AsString(), "Y");
    // Cancel drops the FLAG changes, leaving the first record's Y.
    ds->Cancel();
    // Not on a read-only grid.
    grid->SetReadOnly(true);
    // On a read-only grid Space changes nothing and starts no edit.
    grid->SendKeyPress(' ');
    EXPECT_EQ(ds->FieldByName("FLAG")->AsString(), "Y");
    EXPECT_EQ(ds->State(), TDataSetState::dsBrowse);
}

TEST_F(WwGridTest, ColourAndTitleEventsPaintTheirCells) {
    std::vector<std::string> titleClicks;
    // With title buttons on, clicking a title reports its column's field; column 0 is MC001.
    grid->SetTitleButtons(true);
    grid->OnTitleButtonClick = TwwTitleButtonClickEvent::Function(
        [&](TObject*, const std::string& field) { titleClicks.push_back(field); });
    grid->ClickTitle(0);
    EXPECT_EQ(titleClicks, (std::vector<std::string>{"MC001"}));

    const TColor odd = static_cast<TColor>(15532027), even = static_cast<TColor>(15202766);
    // Non-fixed cells get one colour on odd record numbers and the other on even ones; fixed cells
    // keep their own.
    grid->OnCalcCellColors = TwwCalcCellColorsEvent::Function(
        [&](TObject*, TField*, TGridDrawState state, bool, TFont*, TColor& brush) {
            if (!state.Contains(gdFixed)) brush = ds->RecNo() % 2 ? odd : even;
        });
    grid->OnCalcTitleAttributes = TwwCalcTitleAttributesEvent::Function(
        [](TObject*, const std::string& field, TFont*, TColor& brush, TAlignment&) {
            if (field == "MC001") brush = clRed;
        });
    // Only the FillRect ops of this one paint are counted.
    grid->Canvas()->Clear();
    grid->Paint();
    std::vector<TColor> fills;
    for (const TCanvas::Op& op : grid->Canvas()->Ops())
        if (op.kind == TCanvas::Op::Kind::FillRect) fills.push_back(op.color);
    // The red fill shows the title handler ran for MC001.
    EXPECT_NE(std::find(fills.begin(), fills.end(), clRed), fills.end());
    // Each cell is filled once; the check box's own square is the window colour.
    EXPECT_EQ(std::count(fills.begin(), fills.end(), even), 4);  // the second record's cells
    EXPECT_EQ(std::count(fills.begin(), fills.end(), odd), 8);   // the first and third
}

// With multi-select on, SelectAll takes all three records without moving the cursor off record 2;
// UnselectRecord removes only the current record, and UnselectAll empties the list.
TEST_F(WwGridTest, SelectAllKeepsTheRecordOrderAndThePosition) {
    grid->SetMultiSelect(true);
    ds->SetRecNo(2);
    grid->SelectAll();
    EXPECT_EQ(grid->SelectedList()->Count(), 3);
    EXPECT_EQ(ds->RecNo(), 2);
    EXPECT_TRUE(grid->IsSelected());
    grid->UnselectRecord();
    EXPECT_EQ(grid->SelectedList()->Count(), 2);
    grid->UnselectAll();
    EXPECT_EQ(grid->SelectedList()->Count(), 0);
}

}  // namespace
}  // namespace kz
