// The select panel's list of values: adding rows, deleting, clearing, sorting by a column,
// duplicates, column captions, the list's events and the form's code-page conversion.
#include <gtest/gtest.h>

#include "framework/conditions/select_panel.h"
#include "framework/language/code_converter.h"
#include "platform/rtl/properties.h"
#include "tests/framework/conditions/select_panel_fixture.h"

namespace kz {
namespace {

using test::Log;
using Rows = std::vector<std::vector<std::string>>;

// Works on the panel in its list mode; Table and ColumnNames read the list back, so each test
// compares whole rows and column captions rather than single items.
class SelectPanelListTest : public test::SelectPanelFixture {
  protected:
    void SetUp() override {
        SelectPanelFixture::SetUp();
        // Every test here uses the list, which shows only in sp_Discrete; as the size test checks,
        // this switch also exchanges the panel's size for its other one.
        panel->SetStyle(sp_Discrete);
    }

    Rows Table() const {
        Rows out;
        // One row per item: the caption first, then the sub-items in order, so a row added with
        // fewer values reads back shorter rather than padded.
        for (TListItem* item : *panel->Items()) {
            std::vector<std::string> row{item->Caption()};
            for (int i = 0; i < item->SubItems()->Count(); ++i)
                row.push_back(item->SubItems()->Get(i));
            out.push_back(row);
        }
        return out;
    }

    std::vector<std::string> ColumnNames() const {
        std::vector<std::string> out;
        // The count comes from the panel's Columns and the captions from the list's own columns,
        // so the two views must agree for this to read cleanly.
        for (int i = 0; i < panel->Columns()->Count(); ++i)
            out.push_back(panel->ItemList()->Column(i)->Caption());
        return out;
    }
};

// AddValues appends one row per call and adds columns up to the longest row so far, naming the
// extras Data2, Data3; a shorter row later removes none, so {A,a} then {B} leave two columns.
TEST_F(SelectPanelListTest, AddValuesMakesOneRowAndTheColumnsItNeeds) {
    struct Row {
        const char* name;
        Rows added;
        std::vector<std::string> columns;
        Rows table;
    };
    const Row rows[] = {
        {"one value", {{"ADMMA"}}, {"Data"}, {{"ADMMA"}}},
        {"three values",
         {{"ADMMA", "系统", "1"}},
         {"Data", "Data2", "Data3"},
         {{"ADMMA", "系统", "1"}}},
        {"shorter rows after longer ones",
         {{"A", "a"}, {"B"}},
         {"Data", "Data2"},
         {{"A", "a"}, {"B"}}},
        {"empty caption", {{"", "x"}}, {"Data", "Data2"}, {{"", "x"}}},
    };
    for (const Row& r : rows) {
        // Each row starts with no items and the single Data column, so columns grown by one row do
        // not carry into the next.
        panel->Items()->Clear();
        TStringList one{"Data"};
        panel->SetColumnCaptions(&one);
        for (const auto& values : r.added)
            EXPECT_TRUE(panel->ItemList()->AddValues(values)) << r.name;
        EXPECT_EQ(ColumnNames(), r.columns) << r.name;
        EXPECT_EQ(Table(), r.table) << r.name;
    }
    // An empty list of values adds nothing and reports false.
    EXPECT_FALSE(panel->ItemList()->AddValues(std::vector<std::string>{}));
}

// A one-dimensional array gives one row with each element as text (42 reads "42", Null reads
// empty); a plain value gives a one-cell row; null, empty, an empty array and a two-dimensional
// array add nothing and report false.
TEST_F(SelectPanelListTest, AddValuesTakesVariants) {
    struct Row {
        const char* name;
        Variant values;
        bool added;
        Rows table;
    };
    const Row rows[] = {
        {"array",
         VarArrayOf({Variant("ADMMB"), Variant(42), Variant::Null()}),
         true,
         {{"ADMMB", "42", ""}}},
        {"array with bound 1",
         [] {
             // Bounds 1..2: the elements are read from the array's own low bound, so X and Y make
             // the whole row.
             Variant v = VarArrayCreate({1, 2});
             v.MutableArray()->At({1}) = Variant("X");
             v.MutableArray()->At({2}) = Variant("Y");
             return v;
         }(),
         true,
         {{"X", "Y"}}},
        {"single value", Variant("ADMMC"), true, {{"ADMMC"}}},
        {"null", Variant::Null(), false, {}},
        {"empty", Variant(), false, {}},
        {"empty array", VarArrayCreate({0, -1}), false, {}},
        {"two dimensions", VarArrayCreate({0, 1, 0, 1}), false, {}},
    };
    for (const Row& r : rows) {
        // Cleared per row, so a refused add must leave the table empty.
        panel->Items()->Clear();
        EXPECT_EQ(panel->ItemList()->AddValues(r.values), r.added) << r.name;
        EXPECT_EQ(Table(), r.table) << r.name;
    }
}

// With ColumnsAutoSize on, each add sizes every column to its content without the header (the
// false argument); switched off, a longer code leaves column 0 narrower than what it holds.
TEST_F(SelectPanelListTest, AddValuesSizesColumnsWhenAsked) {
    panel->SetColumnsAutoSize(true);
    ASSERT_TRUE(panel->ItemList()->AddValues(std::vector<std::string>{"ADMMA", "主档"}));
    ASSERT_TRUE(panel->ItemList()->AddValues(std::vector<std::string>{"A", "系统信息档"}));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(panel->ItemList()->Column(i)->Width(),
                  panel->ItemList()->ColumnContentWidth(i, false));
    panel->SetColumnsAutoSize(false);
    ASSERT_TRUE(panel->ItemList()->AddValues(std::vector<std::string>{"A much longer code"}));
    EXPECT_LT(panel->ItemList()->Column(0)->Width(),
              panel->ItemList()->ColumnContentWidth(0, false));
}

// A handler that raises in OnItemChanging stops the add; AddValues reports false and the exception
// does not leave it, or the test would fail.
TEST_F(SelectPanelListTest, AnAddRefusedByTheListReportsFalse) {
    panel->OnItemChanging = TListViewDataChangingEvent::Function(
        [](TObject*, TListItem*, TItemChange, bool&) { throw Exception("refused"); });
    EXPECT_FALSE(panel->ItemList()->AddValues(std::vector<std::string>{"X"}));
}

// The delete button first asks OnDeleteClick with the panel as sender; only when the handler sets
// ok does it delete, and then just the focused item, not every selected one. The question is asked
// even when nothing is focused.
TEST_F(SelectPanelListTest, DeleteTakesTheFocusedValueUnlessRefused) {
    AddRows({{"A"}, {"B"}, {"C"}});
    bool accept = false;
    panel->OnDeleteClick = TDeleteClickEvent::Function([&](TObject* sender, bool& ok) {
        log.push_back(std::string("delete asked") + (sender == panel ? "" : " (other sender)"));
        ok = accept;
    });
    // A and B are both selected but only B is focused, which tells deleting by focus from deleting
    // by selection.
    panel->Items()->Item(0)->SetSelected(true);
    panel->Items()->Item(1)->SetSelected(true);
    panel->Items()->Item(1)->SetFocused(true);
    panel->DeleteButton()->Click();
    EXPECT_EQ(Captions(), (std::vector<std::string>{"A", "B", "C"}));
    accept = true;
    panel->DeleteButton()->Click();
    EXPECT_EQ(Captions(), (std::vector<std::string>{"A", "C"}));
    panel->DeleteButton()->Click();  // nothing focused any more
    EXPECT_EQ(Captions(), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(log, (Log{"delete asked", "delete asked", "delete asked"}));
}

// The form is shown so the focus can move. The clear button empties the list and focuses it before
// calling OnClearClick, which therefore sees zero items and ItemList active.
TEST_F(SelectPanelListTest, ClearEmptiesTheListAndFocusesIt) {
    ShowForm();
    AddRows({{"A"}, {"B"}});
    panel->OnClearClick = TNotifyEvent::Function([&](TObject* sender) {
        log.push_back("clear with " + std::to_string(panel->Items()->Count()) +
                      " items, focus on " + form->ActiveControl()->Name() +
                      (sender == panel ? "" : " (other sender)"));
    });
    panel->ClearButton()->Click();
    EXPECT_EQ(log, Log{"clear with 0 items, focus on ItemList"});
}

// A click on a column sorts by it without regard to case, with ties broken by the other column: a
// (1) comes before A (3). A second click on the same column reverses the order; a click on another
// column starts ascending again.
TEST_F(SelectPanelListTest, ColumnClicksSortAndReverse) {
    panel->SetShowColumnHeader(true);
    TStringList captions{"Code", "Name"};
    panel->SetColumnCaptions(&captions);
    AddRows({{"b", "2"}, {"A", "3"}, {"a", "1"}, {"C", "1"}});
    struct Row {
        const char* name;
        int column;
        std::vector<std::string> order;
    };
    const Row rows[] = {
        {"caption, ties by the sub-item", 0, {"a", "A", "b", "C"}},
        {"caption again reverses", 0, {"C", "b", "A", "a"}},
        {"sub-item, ties by the caption", 1, {"a", "C", "b", "A"}},
        {"sub-item again", 1, {"A", "b", "C", "a"}},
        {"back to the caption ascends", 0, {"a", "A", "b", "C"}},
    };
    for (const Row& r : rows) {
        // ColClick is called with the column itself, as a header click would call it.
        panel->ItemList()->ColClick(panel->ItemList()->Column(r.column));
        EXPECT_EQ(Captions(), r.order) << r.name;
    }
}

TEST_F(SelectPanelListTest, SortingFollowsTheCodePage) {
    struct Row {
        const char* name;
        int codePage;
        std::vector<std::string> order;
    };
    // GBK holds the common characters in pinyin order, BIG5 in stroke order.
    const Row rows[] = {
        {"simplified: bei, guang, shang", CP_GB, {"北京", "广州", "上海"}},
        {"traditional: strokes", CP_BIG5, {"中", "日", "國"}},
    };
    for (const Row& r : rows) {
        SetACPOverride(r.codePage);
        panel->Items()->Clear();
        // Sorting is off while adding, so the rows go in as written and switching it on afterwards
        // is what must reorder them.
        panel->SetSortListBox(false);
        if (r.codePage == CP_BIG5)
            AddRows({{"國"}, {"日"}, {"中"}});
        else
            AddRows({{"上海"}, {"广州"}, {"北京"}});
        panel->SetSortListBox(true);
        EXPECT_EQ(Captions(), r.order) << r.name;
    }
    SetACPOverride(CP_GB);
}

// SortListBox makes the list sort by text, so new rows go in place: the empty caption first, and A
// before b without regard to case. Turned off, the rows keep their order and a new one is
// appended.
TEST_F(SelectPanelListTest, ASortedListSortsWhatIsAdded) {
    panel->SetSortListBox(true);
    EXPECT_EQ(panel->ItemList()->SortType(), stText);
    AddRows({{"c"}, {"A"}, {"b"}, {""}});
    EXPECT_EQ(Captions(), (std::vector<std::string>{"", "A", "b", "c"}));
    panel->SetSortListBox(false);
    AddRows({{"a"}});
    EXPECT_EQ(Captions(), (std::vector<std::string>{"", "A", "b", "c", "a"}));
}

// Setting CheckDuplicate after the rows are in removes existing twins and turns SortListBox on
// unless the setting is cd_None. Without regard to case, the first of a and A stays; with case,
// only exact twins go. The range mode leaves the list alone, and sp_UserChoice with the list
// chosen counts as the list.
TEST_F(SelectPanelListTest, DuplicatesGoAsTheSettingSays) {
    struct Row {
        const char* name;
        TSelectStyle style;
        Rows values;
        TCheckDuplicate check;
        std::vector<std::string> kept;
    };
    const Row rows[] = {
        {"without regard to case",
         sp_Discrete,
         {{"a"}, {"A"}, {"b"}},
         cd_CaseInsensitive,
         {"a", "b"}},
        {"with case", sp_Discrete, {{"a"}, {"A"}, {"b"}}, cd_CheckCase, {"a", "A", "b"}},
        {"exact twins with case", sp_Discrete, {{"b"}, {"a"}, {"b"}}, cd_CheckCase, {"a", "b"}},
        {"none", sp_Discrete, {{"a"}, {"a"}}, cd_None, {"a", "a"}},
        {"in the range mode the list is left", sp_Range, {{"a"}, {"a"}}, cd_CheckCase, {"a", "a"}},
        {"the user's list choice counts as the list",
         sp_UserChoice,
         {{"x"}, {"X"}},
         cd_CaseInsensitive,
         {"x"}},
        {"chinese twins",
         sp_Discrete,
         {{"系统"}, {"系统"}, {"系"}},
         cd_CaseInsensitive,
         {"系", "系统"}},
    };
    for (const Row& r : rows) {
        auto p = new TSelectPanel(form);
        p->SetStyle(r.style);
        // UserChoice false picks the list side of sp_UserChoice.
        if (r.style == sp_UserChoice) p->SetUserChoice(false);
        for (const auto& v : r.values)
            ASSERT_TRUE(p->ItemList()->AddValues(v));
        p->SetCheckDuplicate(r.check);
        EXPECT_EQ(p->SortListBox(), r.check != cd_None) << r.name;
        std::vector<std::string> kept;
        for (TListItem* item : *p->Items())
            kept.push_back(item->Caption());
        EXPECT_EQ(kept, r.kept) << r.name;
        TObject::Free(p);
    }
}

// With the check set before adding, a row whose caption matches one already there is dropped
// whole: ADMMA/1 stays, while admma/2 and ADMMA/4 go with their sub-items.
TEST_F(SelectPanelListTest, AddedDuplicatesGo) {
    panel->SetCheckDuplicate(cd_CaseInsensitive);
    AddRows({{"ADMMA", "1"}, {"admma", "2"}, {"ADMMB", "3"}, {"ADMMA", "4"}});
    EXPECT_EQ(Table(), (Rows{{"ADMMA", "1"}, {"ADMMB", "3"}}));
}

// Setting ColumnCaptions replaces all columns by its lines; the list the property hands out stays
// tied to the columns, and columns added directly show in what it reads back.
TEST_F(SelectPanelListTest, ColumnCaptionsReadAndReplaceTheColumns) {
    TStringList captions{"Code", "Name", "Kind"};
    panel->SetColumnCaptions(&captions);
    EXPECT_EQ(ColumnNames(), (std::vector<std::string>{"Code", "Name", "Kind"}));
    EXPECT_EQ(panel->ColumnCaptions()->CommaText(), "Code,Name,Kind");
    // Changing the list handed out changes the columns too.
    auto held = As<TStrings>(GetObjectProp(panel, "ColumnCaptions"));
    // Two lines give two columns; the third column from before is gone.
    held->SetText("Table\nCount\n");
    EXPECT_EQ(ColumnNames(), (std::vector<std::string>{"Table", "Count"}));
    // Columns changed directly read back as they are.
    panel->Columns()->Add()->SetCaption("Extra");
    EXPECT_EQ(panel->ColumnCaptions()->CommaText(), "Table,Count,Extra");
    panel->SetShowColumnHeader(true);
    // Assigning the panel's own captions back rebuilds the same columns; with the header shown,
    // each is sized to its content with the header counted (true).
    panel->SetColumnCaptions(panel->ColumnCaptions());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(panel->ItemList()->Column(i)->Width(),
                  panel->ItemList()->ColumnContentWidth(i, true));
}

// The Items property copies: the source list view is freed before the panel's rows are read, and
// the row is still there.
TEST_F(SelectPanelListTest, ItemsAssignCopies) {
    auto source = New<TListView>(nullptr);
    TListItem* item = source->Items()->Add();
    item->SetCaption("ADMMA");
    item->SubItems()->Add("系统");
    SetObjectProp(panel, "Items", source->Items());
    TObject::Free(source);
    EXPECT_EQ(Table(), (Rows{{"ADMMA", "系统"}}));
}

// The list's item events reach the panel's handlers, and OnItemSelect keeps the list as sender.
// OnItemChanging can veto: A to Z is refused, so no change event fires and A stays, while B to Y
// goes through and reports text Y.
TEST_F(SelectPanelListTest, TheListsItemEventsReachThePanel) {
    AddRows({{"A"}, {"B"}});
    panel->OnItemSelect = TListViewSelectItemEvent::Function(
        [&](TObject* sender, TListItem* item, int index, bool on) {
            log.push_back("select " + item->Caption() + " at " + std::to_string(index) +
                          (on ? " on" : " off") + (sender == panel->ItemList() ? "" : " (sender)"));
        });
    panel->OnItemChange =
        TListViewDataChangeEvent::Function([&](TObject*, TListItem* item, TItemChange change) {
            if (change == ctText) log.push_back("text " + item->Caption());
        });
    panel->OnItemChanging = TListViewDataChangingEvent::Function(
        [&](TObject*, TListItem* item, TItemChange change, bool& allow) {
            if (change == ctText) {
                log.push_back("may change " + item->Caption());
                allow = item->Caption() != "A";
            }
        });
    panel->Items()->Item(1)->SetSelected(true);
    panel->Items()->Item(1)->SetSelected(false);
    panel->Items()->Item(0)->SetCaption("Z");
    panel->Items()->Item(1)->SetCaption("Y");
    EXPECT_EQ(log, (Log{"select B at 1 on", "select B at 1 off", "may change A", "may change B",
                        "text Y"}));
    EXPECT_EQ(Captions(), (std::vector<std::string>{"A", "Y"}));
}

// The list must hold the focus before a click or a mouse-down counts. While the edit outside
// raises EAbort on leaving, the click raises, selects nothing, and OnMouseDown is not called. Once
// that handler is removed, the mouse-down focuses the list and reaches the panel.
TEST_F(SelectPanelListTest, TheListTakesTheFocusBeforeAClickCounts) {
    ShowForm();
    AddRows({{"A"}, {"B"}});
    TLumListView* list = panel->ItemList();
    list->LeftClick(list->Items()->Item(1));
    EXPECT_EQ(form->ActiveControl(), list);
    EXPECT_TRUE(list->Items()->Item(1)->Selected());
    // When the focus cannot come (the editor outside refuses to let it go) the click is lost.
    Focus(other);
    // Set after the focus is already on other, so the handler runs only when the focus tries to
    // leave it.
    other->OnExit = TNotifyEvent::Function([](TObject*) { throw EAbort(); });
    EXPECT_THROW(list->LeftClick(list->Items()->Item(0)), EAbort);
    EXPECT_FALSE(list->Items()->Item(0)->Selected());
    EXPECT_EQ(form->ActiveControl(), other);
    log.clear();
    panel->OnMouseDown = TMouseEvent::Function(
        [&](TObject*, TMouseButton, TShiftState, int, int) { log.push_back("down"); });
    EXPECT_THROW(list->MouseDown(mbLeft, {}, 1, 1), EAbort);
    EXPECT_TRUE(log.empty());
    other->OnExit = nullptr;
    list->MouseDown(mbLeft, {}, 1, 1);
    EXPECT_EQ(form->ActiveControl(), list);
    EXPECT_EQ(log, Log{"down"});
}

// With UICodePage 950 and DBCodePage 936, the test asserts a converter of kind 2. ConvertForm then
// reaches the hint word and switch caption, the stored child hints and the delete button's hint,
// the bound words, the column captions and the item texts.
TEST_F(SelectPanelListTest, TheFormsConversionReachesThePanelsTexts) {
    SetACPOverride(CP_GB);
    WriteInstallFile("KeystoneC.ini", "[CodePage]\nUICodePage=950\nDBCodePage=936\n");
    TCodeConverter converter(nullptr);
    ASSERT_NE(converter.Translator(), nullptr);
    ASSERT_EQ(converter.UIConvertKind, 2);
    TStringList captions{"编号", "说明"};
    panel->SetColumnCaptions(&captions);
    AddRows({{"国", "门"}});
    converter.ConvertForm(form);
    EXPECT_EQ(panel->HintWord(), "區間選擇");
    EXPECT_EQ(panel->TypeCheck()->Caption(), "區間選擇");
    EXPECT_EQ(panel->ChildHints()->Get(7), "多選-刪除一筆信息");
    EXPECT_EQ(panel->DeleteButton()->Hint(), "多選-刪除一筆信息");
    EXPECT_EQ(panel->BeginWords()->CommaText(), "起,起");
    EXPECT_EQ(panel->ColumnCaptions()->CommaText(), "編號,說明");
    EXPECT_EQ(Table(), (Rows{{"國", "門"}}));
}

}  // namespace
}  // namespace kz
