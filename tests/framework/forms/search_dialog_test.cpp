// The quick search of a grid: directions and options, the column list, texts as the grid shows
// them, the dialog's own language, its events and its failures, all driven through the dialog
// as a user would (text typed, Next clicked, dialog closed).
#include "framework/forms/search_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/db/numeric_fields.h"
#include "platform/rtl/properties.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/ww_grid.h"
#include "tests/framework/data/test_install.h"

namespace kz {
namespace {

// Seven rows; HIDDEN stands before the searched columns, invisible, with texts that would
// match if it were read instead of them.
struct SampleRow {
    // Goes to HIDDEN, which SetUp makes invisible and places before CODE; a search reading field
    // positions instead of the picked column would match here, e.g. "A03" sits in HIDDEN of row 2
    // but in CODE of row 3.
    const char* hidden;
    const char* code;
    const char* name;
    const char* kind;
    // Shown through the "#,##0.00" display format set in SetUp, so 1234.5 appears as "1,234.50"
    // and 1234.56 as "1,234.56".
    double amount;
};
// Appended in this order, so the trailing comment of each row is its RecNo.
const SampleRow kRows[] = {
    {"A02", "A01", "xaby", "1", 1234.5},   // 1
    {"A03", "A02", "AB   ", "2", 7},       // 2
    {"A01", "A03", "Abc", "3", 0.25},      // 3
    {"ab", "A04", "abd", "1", 99},         // 4
    {"ab", "A05", "信息AB笔数", "2", 10},  // 5
    {"xaby", "A06", "ab", "3", 1234.56},   // 6
    {"B", "A07", "1+1=2 (a.b)", "1", -3},  // 7
};
constexpr int kRowCount = 7;

class SearchDialogTest : public test::InstallFixture {
  protected:
    void SetUp() override {
        InstallFixture::SetUp();
        // Message boxes and modal forms go into a transcript instead of the screen; clearing it
        // here and in TearDown keeps each test's checks to its own entries.
        dialogs = ScriptedDialogs();
        dialogs->Clear();
        // The form owns every component created below, so freeing it in TearDown frees them all.
        form = New<TForm>(nullptr);
        ds = new TwwClientDataSet(form);
        ds->SetName("cdsMain");
        // HIDDEN is defined first so it stands before the searched columns in field order.
        ds->FieldDefs().Add("HIDDEN", TFieldType::ftString, 10);
        ds->FieldDefs().Add("CODE", TFieldType::ftString, 10);
        ds->FieldDefs().Add("NAME", TFieldType::ftString, 20);
        ds->FieldDefs().Add("KIND", TFieldType::ftString, 1);
        ds->FieldDefs().Add("AMOUNT", TFieldType::ftFloat);
        ds->CreateDataSet();
        for (const SampleRow& r : kRows) {
            ds->Append();
            ds->FieldByName("HIDDEN")->SetAsString(r.hidden);
            ds->FieldByName("CODE")->SetAsString(r.code);
            ds->FieldByName("NAME")->SetAsString(r.name);
            ds->FieldByName("KIND")->SetAsString(r.kind);
            ds->FieldByName("AMOUNT")->SetAsFloat(r.amount);
            ds->Post();
        }
        // Hidden only after loading, so the rows still hold its values.
        ds->FieldByName("HIDDEN")->SetVisible(false);
        ds->FieldByName("CODE")->SetDisplayLabel("Code");
        ds->FieldByName("NAME")->SetDisplayLabel("Name");
        ds->FieldByName("KIND")->SetDisplayLabel("Kind");
        ds->FieldByName("AMOUNT")->SetDisplayLabel("Amount");
        // The grid and the search show this text, not the raw float.
        As<TFloatField>(ds->FieldByName("AMOUNT"))->DisplayFormat = "#,##0.00";
        // Ties KIND to the combo below; with the map list on, each item is "display
        // text<tab>stored value", so the stored "2" is shown as "2.主档单身".
        ds->ControlType().Add("KIND;CustomEdit;cboKind");
        combo = new TwwDBComboBox(form);
        combo->SetName("cboKind");
        combo->SetMapList(true);
        for (const char* line : {"1.主档单头\t1", "2.主档单身\t2", "3.其他\t3"})
            combo->Items()->Add(line);
        source = new TwwDataSource(form);
        source->SetDataSet(ds);
        grid = new TwwDBGrid(form);
        grid->SetName("gdHead");
        grid->SetParent(form);
        grid->SetBounds(0, 0, 500, 200);
        grid->SetDataSource(source);
        // The component under test, bound to the grid it searches.
        search = new TkzSearchDialog(form);
        search->SetName("kzSearchDialog1");
        search->SetSearchGrid(grid);
        // Every test starts on row 1 unless it moves the cursor.
        ds->First();
    }
    void TearDown() override {
        TObject::Free(form);
        dialogs->Clear();
        InstallFixture::TearDown();
    }

    // Runs the dialog: script gets it once it is shown; the dialog is closed afterwards.
    bool Run(const std::function<void(TfrmSearchDlg*)>& script) {
        // Fires when Execute shows the dialog modally; clicking Close after the script ends the
        // modal loop so Execute returns.
        dialogs->OnModalForm([script](TCustomForm* f) {
            auto dlg = As<TfrmSearchDlg>(f);
            // An ASSERT here only leaves the lambda, skipping the script but still needing Close
            // to be reached by the caller's flow.
            ASSERT_NE(dlg, nullptr);
            script(dlg);
            dlg->btnClose->Click();
        });
        return search->Execute();
    }
    // Picks a column of the list as the user would (by its field name).
    static void PickField(TfrmSearchDlg* dlg, const std::string& fieldName) {
        // FieldNames runs parallel to the combo's items, so the index of a field name is also the
        // index of its label.
        int index = dlg->FieldNames()->IndexOf(fieldName);
        ASSERT_GE(index, 0) << fieldName;
        // Selected as a user would, which raises OnSelectField (see EventsAroundTheSearch).
        dlg->cbbFields->SelectByUser(index);
    }
    static void Type(TfrmSearchDlg* dlg, const std::string& text) {
        // Typed text that Execute later writes back to SearchText.
        dlg->cbbText->TextEdited(text);
    }
    // The texts of the message boxes shown so far.
    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> out;
        // Modal forms are recorded too; only message boxes are kept.
        for (const auto& e : dialogs->Transcript())
            if (!e.IsForm) out.push_back(e.Text);
        return out;
    }
    int RecNo() const { return ds->RecNo(); }

    TScriptedDialogs* dialogs = nullptr;
    TForm* form = nullptr;
    TwwClientDataSet* ds = nullptr;
    TwwDBComboBox* combo = nullptr;
    TwwDataSource* source = nullptr;
    TwwDBGrid* grid = nullptr;
    TkzSearchDialog* search = nullptr;
};

TEST_F(SearchDialogTest, DirectionsAndOptions) {
    struct Case {
        const char* name;
        int start;
        const char* text;
        TkzSearchOrigin origin;
        TkzSearchDirection direction;
        bool whole;
        bool caseSensitive;
        // With 0 the row is expected to stay at start and one "not found" message to appear.
        int found;  // 0: not found, the row stays
    };
    // Traces on NAME, e.g. case-sensitive "ab" from row 1 passes "AB   " (2) and "Abc" (3) to
    // reach "abd" (4); whole-word "ab" with case passes "AB   " by case and "abd" and "信息AB笔数" as
    // not whole, landing on "ab" (6); from row 3 forward, "zzz" finds nothing.
    const Case cases[] = {
        {"contains without case finds xaby by AB", 2, "AB", soFromCursor, sdBackward, false, false,
         1},
        {"contains without case, next row first", 1, "ab", soFromCursor, sdForward, false, false,
         2},
        {"from cursor skips the current row", 2, "ab", soFromCursor, sdForward, false, false, 3},
        {"case sensitive passes AB and Abc", 1, "ab", soFromCursor, sdForward, false, true, 4},
        {"whole words ignore trailing blanks", 1, "ab", soFromCursor, sdForward, true, false, 2},
        {"whole words with case", 1, "ab", soFromCursor, sdForward, true, true, 6},
        {"whole words need the whole cell", 3, "AB", soFromCursor, sdForward, true, false, 6},
        {"chinese text without case", 1, "信息ab", soFromCursor, sdForward, false, false, 5},
        {"from beginning takes the first row", 4, "ab", soFromBeginning, sdForward, false, false,
         1},
        {"from beginning may find the current row", 1, "xa", soFromBeginning, sdForward, false,
         false, 1},
        {"backward from cursor", 4, "ab", soFromCursor, sdBackward, false, true, 1},
        {"backward from beginning starts at the last row", 1, "b", soFromBeginning, sdBackward,
         false, false, 7},
        {"backward from cursor at the first row", 1, "x", soFromCursor, sdBackward, false, false,
         0},
        {"forward from cursor at the last row", 7, "1", soFromCursor, sdForward, false, false, 0},
        {"not found keeps the row", 3, "zzz", soFromCursor, sdForward, false, false, 0},
        {"pattern characters are plain text", 1, "(A.B)", soFromCursor, sdForward, false, false, 7},
        {"a dot matches only a dot", 1, "a.y", soFromBeginning, sdForward, false, false, 0},
        {"brackets and stars are plain text", 1, "[a]*", soFromCursor, sdForward, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs->Clear();
        // Each case sets its own start row and options, as the loop shares one fixture.
        ds->SetRecNo(c.start);
        search->Origin = c.origin;
        search->Direction = c.direction;
        search->WholeWordsOnly = c.whole;
        search->CaseSensitive = c.caseSensitive;
        search->SearchText = c.text;
        Run([&](TfrmSearchDlg* dlg) {
            PickField(dlg, "NAME");
            // One Next per case, so found is the first match in the chosen direction.
            dlg->btnNext->Click();
        });
        EXPECT_EQ(RecNo(), c.found ? c.found : c.start);
        std::vector<std::string> expected;
        // The default not-found text quotes the search text as given.
        if (!c.found) expected.push_back("Search string \"" + std::string(c.text) + "\" not found");
        EXPECT_EQ(MessageTexts(), expected);
        // The data set's controls must be enabled again after every search, found or not.
        EXPECT_FALSE(ds->ControlsDisabled());
    }
}

// From row 6, "AB" from the beginning finds row 1; the origin then switches to the cursor, so the
// next clicks find rows 2 and 3 instead of row 1 again.
TEST_F(SearchDialogTest, FoundFromBeginningGoesOnFromTheCursor) {
    search->Origin = soFromBeginning;
    search->SearchText = "AB";
    ds->SetRecNo(6);
    std::vector<int> rows;
    Run([&](TfrmSearchDlg* dlg) {
        PickField(dlg, "NAME");
        // The dialog opens with the component's Origin.
        EXPECT_TRUE(dlg->rbBeginning->Checked());
        for (int i = 0; i < 3; ++i) {
            dlg->btnNext->Click();
            rows.push_back(RecNo());
            EXPECT_TRUE(dlg->rbCursor->Checked());
            EXPECT_FALSE(dlg->rbBeginning->Checked());
        }
    });
    EXPECT_EQ(rows, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(SearchDialogTest, CellsAreSearchedAsTheGridShowsThem) {
    struct Case {
        const char* name;
        const char* field;
        const char* text;
        bool whole;
        int found;
    };
    // KIND searches the map-list display text: "主档单身" is row 2's shown text, while "3" whole-word
    // fails against "3.其他"; AMOUNT matches "1,234.50" in row 1 but never the raw "1234.5"; CODE
    // "A03" lands on row 3, not row 2 where HIDDEN holds it.
    const Case cases[] = {
        {"map-list display text", "KIND", "主档单身", false, 2},
        {"map-list value is not shown", "KIND", "3", true, 0},
        {"display format", "AMOUNT", "1,234.50", true, 1},
        {"display format rounds", "AMOUNT", "1,234.56", true, 6},
        {"raw value is not shown", "AMOUNT", "1234.5", false, 0},
        {"invisible field before the column", "CODE", "A03", true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs->Clear();
        search->Origin = soFromBeginning;
        search->WholeWordsOnly = c.whole;
        search->SearchText = c.text;
        // The search starts at row 1 each time, which is also where a failed search leaves it.
        ds->First();
        Run([&](TfrmSearchDlg* dlg) {
            PickField(dlg, c.field);
            dlg->btnNext->Click();
        });
        EXPECT_EQ(RecNo(), c.found ? c.found : 1);
        EXPECT_EQ(MessageTexts().size(), c.found ? 0u : 1u);
    }
}

// Grid columns given as "FIELD<tab>width<tab>title" put NAME before CODE; picking CODE must still
// read CODE, so "A05" lands on row 5.
TEST_F(SearchDialogTest, GridColumnsInTheirOwnOrderAreReadByField) {
    TStringList lines;
    lines.Add("NAME\t10\tName");
    lines.Add("CODE\t8\tCode");
    grid->SetSelected(&lines);
    search->SearchText = "A05";
    Run([&](TfrmSearchDlg* dlg) {
        PickField(dlg, "CODE");
        dlg->btnNext->Click();
    });
    EXPECT_EQ(RecNo(), 5);
}

// sfSortByFieldName orders by display label, and sfFieldOrder by the data set's field order; both
// leave out the invisible HIDDEN and select the first item.
TEST_F(SearchDialogTest, ColumnListOrder) {
    struct Case {
        const char* name;
        TkzSortFields sort;
        std::vector<std::string> labels;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {"sorted by display label",
         sfSortByFieldName,
         {"Amount", "Code", "Kind", "Name"},
         {"AMOUNT", "CODE", "KIND", "NAME"}},
        {"field order",
         sfFieldOrder,
         {"Code", "Name", "Kind", "Amount"},
         {"CODE", "NAME", "KIND", "AMOUNT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        search->SortFields = c.sort;
        std::vector<std::string> labels, fields;
        // Starts at -2 so it differs from both "no selection" (-1) and the expected 0.
        int selected = -2;
        Run([&](TfrmSearchDlg* dlg) {
            for (int i = 0; i < dlg->cbbFields->Items()->Count(); ++i) {
                labels.push_back(dlg->cbbFields->Items()->Get(i));
                fields.push_back(dlg->FieldNames()->Get(i));
            }
            selected = dlg->cbbFields->ItemIndex();
        });
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(fields, c.fields);
        EXPECT_EQ(selected, 0);
    }
}

// With every field invisible the list is empty and nothing is selected, so Next fails when it
// looks up the field.
TEST_F(SearchDialogTest, EmptyColumnListFailsInTheFieldLookup) {
    for (TField* f : ds->Fields().List())
        f->SetVisible(false);
    search->SearchText = "ab";
    ds->SetRecNo(2);
    int items = -1;
    // The error thrown inside the modal callback passes out through Execute.
    EXPECT_THROW(Run([&](TfrmSearchDlg* dlg) {
                     items = dlg->cbbFields->Items()->Count();
                     EXPECT_EQ(dlg->cbbFields->ItemIndex(), -1);
                     dlg->btnNext->Click();
                 }),
                 EDatabaseError);
    EXPECT_EQ(items, 0);
    // The failure leaves the row where it was, the controls enabled and the dialog reference
    // cleared.
    EXPECT_EQ(RecNo(), 2);
    EXPECT_FALSE(ds->ControlsDisabled());
    EXPECT_EQ(search->Dialog(), nullptr);
}

// Execute copies each property into the dialog, and on close copies the typed text back to
// SearchText.
TEST_F(SearchDialogTest, ExecuteShowsThePropertiesAndKeepsTheText) {
    search->Caption = "快速定位";
    search->SearchText = "abc";
    search->CaseSensitive = true;
    search->WholeWordsOnly = true;
    search->Direction = sdBackward;
    search->Origin = soFromBeginning;
    TfrmSearchDlg* shown = nullptr;
    bool result = Run([&](TfrmSearchDlg* dlg) {
        // Dialog() points at the shown dialog only while it is open; afterwards it is null again.
        shown = search->Dialog();
        EXPECT_EQ(dlg->Caption(), "快速定位");
        EXPECT_EQ(dlg->cbbText->GetText(), "abc");
        EXPECT_TRUE(dlg->chkCase->Checked());
        EXPECT_TRUE(dlg->chkWholeWords->Checked());
        EXPECT_TRUE(dlg->rbBackward->Checked());
        EXPECT_FALSE(dlg->rbForward->Checked());
        EXPECT_TRUE(dlg->rbBeginning->Checked());
        EXPECT_FALSE(dlg->rbCursor->Checked());
        EXPECT_EQ(dlg->Grid, grid);
        EXPECT_EQ(dlg->SearchDialog(), search);
        // The dialog is owned by the application, not by the component's form.
        EXPECT_EQ(dlg->Owner(), Application());
        Type(dlg, "typed 信息");
    });
    EXPECT_FALSE(result);
    EXPECT_NE(shown, nullptr);
    EXPECT_EQ(search->Dialog(), nullptr);
    EXPECT_EQ(search->SearchText, "typed 信息");
    ASSERT_FALSE(dialogs->Transcript().empty());
    // The modal form is recorded by class name; Close gives mrCancel, matching Execute's false.
    EXPECT_EQ(dialogs->Transcript().back().Text, "TfrmSearchDlg");
    EXPECT_EQ(dialogs->Transcript().back().Result, mrCancel);
    // The dialog is freed with the run: nothing of it stays with the application.
    for (TComponent* c : Application()->ComponentList())
        EXPECT_EQ(As<TfrmSearchDlg>(c), nullptr);
}

// Return in the text box acts as Next (row 1 to 2) and leaves the dialog open, while Escape sets
// mrCancel; both keys are checked to come back as 0.
TEST_F(SearchDialogTest, KeysInTheTextBox) {
    search->SearchText = "ab";
    bool stillOpen = false;
    // Not Run: Escape closes the dialog itself, so no Close click follows.
    dialogs->OnModalForm([&](TCustomForm* f) {
        auto dlg = As<TfrmSearchDlg>(f);
        PickField(dlg, "NAME");
        EXPECT_EQ(dlg->cbbText->SendKeyDown(VK_RETURN), 0);
        EXPECT_EQ(RecNo(), 2);
        stillOpen = dlg->ModalResult() == mrNone;
        EXPECT_EQ(dlg->cbbText->SendKeyDown(VK_ESCAPE), 0);
        EXPECT_EQ(dlg->ModalResult(), mrCancel);
    });
    EXPECT_FALSE(search->Execute());
    EXPECT_TRUE(stillOpen);
}

// The user intl component supplies the captions by property name, the dialog font and the two
// message texts; freeing it puts the component's own texts back.
TEST_F(SearchDialogTest, UserIntlGivesTheTextsAndFont) {
    auto intl = new TKzUserIntl(form);
    intl->DialogFont()->SetName("宋体");
    intl->DialogFont()->SetHeight(-13);
    TKzUserMessages messages;
    messages.SearchedTextBlank = "查找的值不可为空。";
    messages.SearchedTextNotFound = "\"%s\"没有找到";
    intl->SetUserMessages(&messages);
    TKzUserDialogInfo info;
    const std::vector<std::pair<const char*, std::string>> captions = {
        {"BtnClose", "关闭(&O)"},
        {"BtnNext", "下一个(&N)"},
        {"ChkCaseSentitive", "区分大小写(&C)"},
        {"ChkWholeWords", "全字匹配(&W)"},
        {"GrpDirection", "方向"},
        {"GrpFields", "字段(&S)"},
        {"GrpOptions", "选项"},
        {"GrpOrigin", "区域"},
        {"LblSearchText", "查找的值(&T)"},
        {"RbBackward", "向上(&B)"},
        {"RbForward", "向下(&D)"},
        {"RbFromCursor", "从当前位置查找(&F)"},
        {"RbFromBeginning", "从头开始查找(&E)"},
    };
    // Each caption is set by the published property's name as spelled in the list.
    for (const auto& [name, text] : captions)
        SetPropText(&info, name, text);
    intl->SetUserDialogInfo(&info);
    search->SetUserIntl(intl);
    EXPECT_EQ(search->Messages(), intl->UserMessages());

    std::vector<std::string> shown;
    std::string fontName;
    int fontHeight = 0, itemHeight = 0, expectedItemHeight = -1;
    // Blank, so the first Next gives the blank-text error.
    search->SearchText = "";
    Run([&](TfrmSearchDlg* dlg) {
        for (TControl* c : std::vector<TControl*>{
                 dlg->btnClose, dlg->btnNext, dlg->chkCase, dlg->chkWholeWords, dlg->grpDirection,
                 dlg->grpFields, dlg->grpOptions, dlg->grpOrigin, dlg->lblText, dlg->rbBackward,
                 dlg->rbForward, dlg->rbCursor, dlg->rbBeginning})
            shown.push_back(c->Caption());
        fontName = dlg->Font()->GetName();
        fontHeight = dlg->Font()->GetHeight();
        itemHeight = dlg->cbbFields->ItemHeight();
        TCanvas canvas;
        canvas.Font.Assign(dlg->cbbFields->Font());
        // The field list's item height is expected to be the text height of "A" in its font plus
        // 2.
        expectedItemHeight = canvas.TextHeight("A") + 2;
        dlg->btnNext->Click();  // blank text
        Type(dlg, "zzz");
        PickField(dlg, "NAME");
        dlg->btnNext->Click();  // not found
    });
    std::vector<std::string> expected;
    for (const auto& caption : captions)
        expected.push_back(caption.second);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(fontName, "宋体");
    EXPECT_EQ(fontHeight, -13);
    EXPECT_EQ(itemHeight, expectedItemHeight);
    EXPECT_NE(itemHeight, 15);
    // The not-found text has its %s replaced by the search text.
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"查找的值不可为空。", "\"zzz\"没有找到"}));
    ASSERT_GE(dialogs->Transcript().size(), 2u);
    // Blank text is an error box; not found is an information box.
    EXPECT_EQ(dialogs->Transcript()[0].DlgType, mtError);
    EXPECT_EQ(dialogs->Transcript()[1].DlgType, mtInformation);
    // Freed, the texts go back to the component's own.
    TObject::Free(intl);
    // Freeing the intl clears the component's reference to it.
    EXPECT_EQ(search->UserIntl(), nullptr);
    EXPECT_EQ(search->Messages(), search->DefaultMessages());
}

TEST_F(SearchDialogTest, DefaultTextsAndPublishedProperties) {
    TKzUserDialogInfo info;
    TKzUserMessages messages;
    // Default captions and messages of freshly built objects.
    EXPECT_EQ(GetPropText(&info, "ChkCaseSentitive"), "&Case sentitive");
    EXPECT_EQ(GetPropText(&info, "RbFromBeginning"), "From b&eginning");
    EXPECT_EQ(messages.DataSetNotActive, "DataSource does not reference an active DataSet");
    EXPECT_EQ(GetPropText(&messages, "SearchedTextBlank"), "The search string cannot be blank.");
    // DataSetNotActive is not published, so it is read directly instead of by name.
    EXPECT_FALSE(IsPublishedProp(&messages, "DataSetNotActive"));
    TKzUserIntl intl(nullptr);
    EXPECT_EQ(intl.DialogFont()->GetName(), "MS Sans Serif");
    EXPECT_EQ(intl.DialogFont()->GetSize(), 9);

    // A component without owner shows the published defaults.
    TkzSearchDialog fresh(nullptr);
    EXPECT_EQ(fresh.Caption, "Search text");
    EXPECT_EQ(GetPropText(&fresh, "Direction"), "sdForward");
    EXPECT_EQ(GetPropText(&fresh, "Origin"), "soFromCursor");
    EXPECT_EQ(GetPropText(&fresh, "SortFields"), "sfSortByFieldName");
    EXPECT_EQ(GetPropText(&fresh, "ShowMessages"), "True");
    // A stored form sets them by name.
    SetPropText(search, "Caption", "快速定位");
    SetPropText(search, "CaseSensitive", "True");
    SetPropText(search, "Direction", "sdBackward");
    SetPropText(search, "ShowMessages", "False");
    SetPropText(search, "SortFields", "sfFieldOrder");
    SetPropText(search, "Origin", "soFromBeginning");
    SetPropText(search, "WholeWordsOnly", "True");
    // An empty reference leaves no grid.
    SetPropText(search, "SearchGrid", "");
    EXPECT_EQ(search->Caption, "快速定位");
    EXPECT_TRUE(search->CaseSensitive);
    EXPECT_EQ(search->Direction, sdBackward);
    EXPECT_FALSE(search->ShowMessages);
    EXPECT_EQ(search->SortFields, sfFieldOrder);
    EXPECT_EQ(search->Origin, soFromBeginning);
    EXPECT_TRUE(search->WholeWordsOnly);
    EXPECT_EQ(search->SearchGrid(), nullptr);
    // Copies are whole.
    TKzUserMessages changed;
    changed.DataSetNotActive = "x";
    changed.SearchedTextBlank = "y";
    changed.SearchedTextNotFound = "z %s";
    // Assign copies the unpublished DataSetNotActive as well as the published texts.
    messages.Assign(&changed);
    EXPECT_EQ(messages.DataSetNotActive, "x");
    EXPECT_EQ(messages.SearchedTextBlank, "y");
    EXPECT_EQ(messages.SearchedTextNotFound, "z %s");
}

// Each break of the grid, data source, data set or its active state raises ESearchError before any
// window or message appears, with the intl's text when one is set; each mend restores the chain
// for the next case.
TEST_F(SearchDialogTest, NoActiveDataSetRaisesSearchError) {
    struct Case {
        const char* name;
        std::function<void()> break_;
        std::function<void()> mend;
    };
    const Case cases[] = {
        {"no grid", [&] { search->SetSearchGrid(nullptr); }, [&] { search->SetSearchGrid(grid); }},
        {"grid without data source", [&] { grid->SetDataSource(nullptr); },
         [&] { grid->SetDataSource(source); }},
        {"data source without data set", [&] { source->SetDataSet(nullptr); },
         [&] { source->SetDataSet(ds); }},
        {"inactive data set", [&] { ds->Close(); }, [&] { ds->CreateDataSet(); }},
    };
    auto intl = new TKzUserIntl(form);
    intl->UserMessages()->DataSetNotActive = "资料集没有打开";
    for (bool withIntl : {false, true}) {
        // Runs all four cases first without and then with the intl.
        search->SetUserIntl(withIntl ? intl : nullptr);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (withIntl ? " (user texts)" : ""));
            c.break_();
            try {
                search->Execute();
                ADD_FAILURE() << "no error";
            } catch (const ESearchError& e) {
                EXPECT_EQ(std::string(e.what()),
                          withIntl ? "资料集没有打开"
                                   : "DataSource does not reference an active DataSet");
            }
            c.mend();
            // No dialog was shown and no message box raised.
            EXPECT_TRUE(dialogs->Transcript().empty());
        }
    }
    // Mended, the same component runs.
    EXPECT_FALSE(Run([](TfrmSearchDlg*) {}));
}

// Closing the data set while the dialog is open makes the next click raise ESearchError, and the
// dialog reference is still cleared.
TEST_F(SearchDialogTest, EachClickChecksTheDataSet) {
    search->SearchText = "ab";
    EXPECT_THROW(Run([&](TfrmSearchDlg* dlg) {
                     ds->Close();
                     dlg->btnNext->Click();
                 }),
                 ESearchError);
    EXPECT_EQ(search->Dialog(), nullptr);
}

// With messages on, blank text gives an error box with only OK, puts focus back in the text box
// and leaves row 3.
TEST_F(SearchDialogTest, BlankText) {
    search->SearchText = "";
    ds->SetRecNo(3);
    bool focused = false;
    Run([&](TfrmSearchDlg* dlg) {
        dlg->btnNext->SetFocus();
        dlg->btnNext->Click();
        focused = dlg->cbbText->Focused();
    });
    EXPECT_TRUE(focused);
    EXPECT_EQ(RecNo(), 3);
    // The message box, then the dialog itself when closed.
    ASSERT_EQ(dialogs->Transcript().size(), 2u);
    EXPECT_EQ(dialogs->Transcript()[0].Text, "The search string cannot be blank.");
    EXPECT_EQ(dialogs->Transcript()[0].DlgType, mtError);
    EXPECT_EQ(dialogs->Transcript()[0].Buttons, std::vector<TMsgDlgBtn>{mbOK});
    // Without messages, an empty text is searched like any other (every cell contains it).
    dialogs->Clear();
    search->ShowMessages = false;
    Run([&](TfrmSearchDlg* dlg) {
        PickField(dlg, "NAME");
        dlg->btnNext->Click();
    });
    EXPECT_EQ(RecNo(), 4);
    EXPECT_TRUE(MessageTexts().empty());
}

// A 200,001-character text cannot match a 20-character cell; the row stays at 1 and SearchText
// keeps the whole text.
TEST_F(SearchDialogTest, VeryLongTexts) {
    std::string longText(200000, 'a');
    longText += "信";
    ds->SetRecNo(3);
    ds->Edit();
    // Row 3's NAME is filled to the field's 20 characters with the same letter.
    ds->FieldByName("NAME")->SetAsString(longText.substr(0, 20));
    ds->Post();
    search->SearchText = longText;
    search->ShowMessages = false;
    ds->First();
    Run([&](TfrmSearchDlg* dlg) {
        PickField(dlg, "NAME");
        dlg->btnNext->Click();
    });
    EXPECT_EQ(RecNo(), 1);
    EXPECT_EQ(search->SearchText, longText);
}

// OnGetText throws on row 4's "abd"; searching "zzz" forward from row 2 reads row 3 and then fails
// on row 4.
TEST_F(SearchDialogTest, FailureWhileReadingACellPutsTheRowBack) {
    struct Failing : TObject {
        void GetText(TField* sender, std::string& text, bool) {
            text = sender->AsString();
            if (text == "abd") throw EConvertError("cannot show abd");
        }
    } failing;
    ds->FieldByName("NAME")->OnGetText = TFieldGetTextEvent(&failing, &Failing::GetText);
    ds->SetRecNo(2);
    search->SearchText = "zzz";
    EXPECT_THROW(Run([&](TfrmSearchDlg* dlg) {
                     PickField(dlg, "NAME");
                     dlg->btnNext->Click();
                 }),
                 EConvertError);
    // The error leaves the search with the cursor back on row 2 and the controls enabled.
    EXPECT_EQ(RecNo(), 2);
    EXPECT_FALSE(ds->ControlsDisabled());
}

// Row 2 is left in edit state; the search from the beginning finds "HERE" in the edited text, so
// the edit is posted first.
TEST_F(SearchDialogTest, EditedRecordIsPostedBeforeTheSearch) {
    ds->SetRecNo(2);
    ds->Edit();
    ds->FieldByName("NAME")->SetAsString("found here");
    search->Origin = soFromBeginning;
    search->SearchText = "HERE";
    Run([&](TfrmSearchDlg* dlg) {
        PickField(dlg, "NAME");
        dlg->btnNext->Click();
    });
    EXPECT_EQ(ds->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(RecNo(), 2);
    EXPECT_EQ(ds->FieldByName("NAME")->AsString(), "found here");
}

// Expected order: OnInitDialog once shown; OnSelectField for each pick; BeforeSearch for each
// click; AfterSearch only for searches from the cursor, found or not; an EAbort from BeforeSearch
// drops the click without AfterSearch or message.
TEST_F(SearchDialogTest, EventsAroundTheSearch) {
    struct Recorder : TObject {
        std::vector<std::string> log;
        TfrmSearchDlg* initDialog = nullptr;
        bool abort = false;
        void Init(TfrmSearchDlg* dlg) {
            initDialog = dlg;
            // Dialog() is already set when OnInitDialog runs.
            log.push_back("init " +
                          std::string(dlg->SearchDialog()->Dialog() == dlg ? "shown" : "?"));
        }
        void Before(TfrmSearchDlg* dlg) {
            log.push_back("before " + dlg->cbbText->GetText());
            if (abort) throw EAbort();
        }
        // found is passed by reference.
        void After(TfrmSearchDlg*, bool& found) {
            log.push_back(found ? "after found" : "after not found");
        }
        void Select(TfrmSearchDlg*, const std::string& field, const std::string& label) {
            log.push_back("select " + field + " " + label);
        }
    } rec;
    search->OnInitDialog = TkzSearchDialogEvent(&rec, &Recorder::Init);
    search->BeforeSearch = TkzSearchDialogEvent(&rec, &Recorder::Before);
    search->AfterSearch = TkzAfterSearchEvent(&rec, &Recorder::After);
    search->OnSelectField = TkzSelectFieldEvent(&rec, &Recorder::Select);
    search->ShowMessages = false;
    search->SearchText = "ab";
    Run([&](TfrmSearchDlg* dlg) {
        PickField(dlg, "NAME");
        dlg->btnNext->Click();  // row 2
        dlg->rbBeginning->SetChecked(true);
        // From the beginning, "ab" lands on row 1, where the test ends.
        dlg->btnNext->Click();  // found from the beginning: no AfterSearch
        Type(dlg, "zzz");
        dlg->btnNext->Click();  // not found
        rec.abort = true;
        // The abort happens after the logging, so "before zzz" still appears.
        dlg->btnNext->Click();  // abandoned silently
        PickField(dlg, "KIND");
    });
    std::vector<std::string> expected = {"init shown",      "select NAME Name", "before ab",
                                         "after found",     "before ab",        "before zzz",
                                         "after not found", "before zzz",       "select KIND Kind"};
    EXPECT_EQ(rec.log, expected);
    // The last search that moved was the one from the beginning.
    EXPECT_EQ(RecNo(), 1);
    EXPECT_TRUE(MessageTexts().empty());
}

// Checking From beginning unchecks From cursor, and its click handler checks From cursor back when
// both are unchecked.
TEST_F(SearchDialogTest, OriginRadioButtonsStayExclusive) {
    Run([&](TfrmSearchDlg* dlg) {
        EXPECT_TRUE(dlg->rbCursor->Checked());
        dlg->rbBeginning->SetChecked(true);
        EXPECT_FALSE(dlg->rbCursor->Checked());
        // A click that leaves From beginning unchecked puts the cursor origin back.
        dlg->rbCursor->SetChecked(false);
        dlg->rbBeginning->SetChecked(false);
        dlg->rbBeginningClick(dlg->rbBeginning);
        EXPECT_TRUE(dlg->rbCursor->Checked());
    });
}

// Both classes are registered under these names, can be built by name and publish Alignment.
TEST(SearchDialogControls, FrameworkButtonsAreFoundByClassName) {
    for (const char* name : {"TKZCheckBox", "TKzRadioButton"}) {
        SCOPED_TRACE(name);
        const TClass* cls = FindClass(name);
        ASSERT_NE(cls, nullptr);
        TObject* object = cls->CreateInstance(nullptr);
        ASSERT_NE(object, nullptr);
        SetPropText(object, "Alignment", "taLeftJustify");
        EXPECT_EQ(GetPropText(object, "Alignment"), "taLeftJustify");
        TObject::Free(object);
    }
}

}  // namespace
}  // namespace kz
