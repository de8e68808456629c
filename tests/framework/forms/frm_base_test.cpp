// The program form signed on to the real server objects: which actions are enabled for each edit
// state, right and switch, record-level rights, the add / edit / delete / cancel / close flow,
// required fields, reopening with a condition, and grid views saved and restored.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/data/libstrs.h"
#include "framework/forms/frm_base.h"
#include "framework/forms/search_dialog.h"
#include "platform/db/client_data_set.h"
#include "platform/db/numeric_fields.h"
#include "platform/rtl/ini_file.h"
#include "platform/rtl/sysutils.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/keys.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/stdctrls.h"
#include "platform/vcl/stdctrls_lists.h"
#include "tests/framework/data/server_module_fixture.h"

namespace kz::test {
namespace {

// Drives a TfrmBase program form whose data module is connected through ServerModuleFixture, so
// every test runs once for each database engine listed in INSTANTIATE_TEST_SUITE_P. SetUp names
// the form, connects the module with the form as its owner and grants a fixed set of rights.
// Dialogs are scripted: a test queues answers with ScriptedDialogs()->Answer and reads what was
// shown from the transcript. Where a test needs the stored truth rather than the form's view,
// StoredItems opens a separate connection and counts INVMB rows directly. TearDown releases the
// module before the form, then leaves the rest to the fixture.
class FrmBaseTest : public ServerModuleFixture {
  protected:
    void SetUp() override {
        ServerModuleFixture::SetUp();
        // The fixture skipped the test because no sample database could be made for this engine,
        // so there is nothing to build.
        if (!db_) return;
        Application()->HostsPrograms = true;
        form_ = New<TfrmBase>(nullptr);
        form_->SetName("frmINVI02");
        form_->SetModuleFileName("/opt/kz/invi02c.so");
        // The form is the module's owner; Connect also keeps the module in dm_.
        TdmBase* m = Connect("INVI02", "DS", form_);
        form_->Brokers = brokers_.get();
        form_->DataModule = m;
        // RecordRightsFollowTheCreatorAndGroup uses SALES as a listed group and STOCK as one that
        // is not listed.
        form_->GroupList = "'ADMIN','SALES'";
        GrantAll();
        // Each test starts with no queued answers and an empty transcript.
        ScriptedDialogs()->Clear();
    }
    void TearDown() override {
        // form_ stays null when SetUp returned early.
        if (form_) {
            // The module in dm_ is released before its owner form is freed.
            dm_.reset();
            TObject::Free(form_);
            form_ = nullptr;
        }
        Application()->HostsPrograms = false;
        ScriptedDialogs()->Clear();
        ServerModuleFixture::TearDown();
    }
    // dm_ holds the module that Connect made in SetUp.
    TdmBase* Module() { return static_cast<TdmBase*>(dm_.get()); }
    TClientDataSet* Main() { return Module()->cdsMain; }
    // Clears every right, sets only the listed ones, then reapplies them so the buttons follow the
    // new set.
    void GrantAll() {
        form_->UserRights.reset();
        for (int r : {32, 33, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45})
            form_->UserRights.set(static_cast<size_t>(r));
        form_->ApplyRights();
    }
    // The number of records of INVMB in the database itself.
    int StoredItems(const std::string& where = "1=1") {
        std::unique_ptr<IServerDatabase> direct = db_->Open();
        std::unique_ptr<IDbCursor> c =
            direct->OpenQuery("SELECT COUNT(*) FROM INVMB WHERE " + where, {});
        // Returns -1 when the count query yields no row.
        return c->Next() ? static_cast<int>(c->Value(0).AsInteger()) : -1;
    }
    // The trimmed text of the latest dialog, or empty when nothing was shown.
    std::string LastMessage() {
        const auto& t = ScriptedDialogs()->Transcript();
        return t.empty() ? std::string() : Trim(t.back().Text);
    }

    TfrmBase* form_ = nullptr;
};

TEST_P(FrmBaseTest, ActionsFollowTheEditStateRightsAndSwitches) {
    struct Row {
        const char* name;
        std::vector<int> revoke;       // rights taken away
        int switchOff = -1;            // host switch cleared
        const char* extraPower = "";   // extra rights
        const char* state = "browse";  // browse, empty, edit
        bool documents = false;        // DocumentFields set
        // add, query, edit, delete, print, navigate, exit, view document
        std::array<bool, 8> expected;
    };
    const Row rows[] = {
        {"all granted, records",
         {},
         -1,
         "",
         "browse",
         false,
         {true, true, true, true, true, true, true, false}},
        {"no records",
         {},
         -1,
         "",
         "empty",
         false,
         {true, true, false, false, false, false, true, false}},
        {"editing",
         {},
         -1,
         "",
         "edit",
         false,
         {false, false, false, false, false, false, false, false}},
        {"no add or delete right",
         {36, 39},
         -1,
         "",
         "browse",
         false,
         {false, true, true, false, true, true, true, false}},
        {"no print right",
         {42},
         -1,
         "",
         "browse",
         false,
         {true, true, true, true, false, true, true, false}},
        {"host clears the edit switch",
         {},
         1,
         "",
         "browse",
         false,
         {true, true, false, true, true, true, true, false}},
        {"extra right takes query away",
         {},
         -1,
         "btnQuery=N",
         "browse",
         false,
         {true, false, true, true, true, true, true, false}},
        {"extra item without a value disables",
         {},
         -1,
         "btnAdd",
         "browse",
         false,
         {false, true, true, true, true, true, true, false}},
        {"extra right gives edit without the right",
         {38},
         -1,
         "btnEdit=Y",
         "browse",
         false,
         {true, true, true, true, true, true, true, false}},
        {"documents shown with records",
         {},
         -1,
         "",
         "browse",
         true,
         {true, true, true, true, true, true, true, true}},
        {"documents hidden without records",
         {},
         -1,
         "",
         "empty",
         true,
         {true, true, false, false, false, false, true, false}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Each row starts from the full grant, so it does not inherit revocations from the rows
        // before it.
        GrantAll();
        for (int n : r.revoke)
            form_->UserRights.reset(static_cast<size_t>(n));
        // Every host switch is on except the one that the row clears.
        form_->FunctionSwitches.set();
        if (r.switchOff >= 0) form_->FunctionSwitches.reset(static_cast<size_t>(r.switchOff));
        form_->ExtraPower = r.extraPower;
        form_->DocumentFields = r.documents ? "cdsMain:MB001" : "";
        const std::string state = r.state;
        // The condition 1=2 matches no record and gives the empty state; All opens every record.
        form_->OpenWithCondition(Main(), state == "empty" ? "1=2" : "All", "MB001");
        if (state == "edit") Main()->Edit();
        // Rights are applied after the state is set, because the enabled buttons depend on the
        // records and the edit state.
        form_->ApplyRights();
        const std::array<bool, 8> got{form_->btnAdd->Enabled(),   form_->btnQuery->Enabled(),
                                      form_->btnEdit->Enabled(),  form_->btnDelete->Enabled(),
                                      form_->btnPrint->Enabled(), form_->btnNext->Enabled(),
                                      form_->miExit->Enabled(),   form_->miViewItem->Visible()};
        EXPECT_EQ(got, r.expected);
        // Menu items follow their buttons.
        EXPECT_EQ(form_->miAdd->Enabled(), got[0] || std::string(r.extraPower) == "btnAdd");
        EXPECT_EQ(form_->miLast->Enabled(), got[5]);
        // Cancelling returns the set to browse for the next row.
        if (state == "edit") Main()->Cancel();
    }
}

TEST_P(FrmBaseTest, RecordRightsFollowTheCreatorAndGroup) {
    struct Row {
        const char* name;
        const char* creator;
        const char* group;
        std::vector<int> granted;  // besides 31
        bool canEdit, canDelete;
    };
    const Row rows[] = {
        {"own record", "DS", "ADMIN", {38, 39}, true, true},
        {"own record, no delete right", "DS", "ADMIN", {38}, true, false},
        {"no creator counts as own", "", "ADMIN", {38, 39}, true, true},
        {"other user of a listed group", "JOHN", "SALES", {47, 48}, true, true},
        {"listed group ignores own rights", "JOHN", "SALES", {38, 39}, false, false},
        {"other group", "JOHN", "STOCK", {54, 55}, true, true},
        {"other group, only same-group rights", "JOHN", "STOCK", {47, 48}, false, false},
    };
    // All rows edit the first record, overwriting its creator and group without posting.
    Main()->First();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Rights are rebuilt for each row: 31 and 37 always, then the row's own list.
        form_->UserRights.reset();
        form_->UserRights.set(31);
        form_->UserRights.set(37);
        for (int n : r.granted)
            form_->UserRights.set(static_cast<size_t>(n));
        Main()->Edit();
        Main()->FieldByName("CREATOR")->SetAsString(r.creator);
        Main()->FieldByName("USR_GROUP")->SetAsString(r.group);
        // CanEdit and CanDelete come from CREATOR, USR_GROUP and the rights; the rows show that
        // different rights count for own records, listed groups and other groups.
        form_->UpdateRecordRights(Main());
        EXPECT_EQ(form_->CanEdit, r.canEdit);
        EXPECT_EQ(form_->CanDelete, r.canDelete);
        // Cancel discards the overwritten fields, so the stored record is untouched.
        Main()->Cancel();
    }
    // The status bar counts the record among the total the server reported.
    Main()->First();
    Main()->Next();
    form_->UpdateRecordRights(Main());
    EXPECT_EQ(form_->Status->Panels()->Items(3)->Text(), "2/" + IntToStr(Module()->RecordCount));
}

TEST_P(FrmBaseTest, RequiredFieldsMergeAndStopASave) {
    struct Row {
        const char* current;
        const char* list;
        const char* merged;
    };
    // Row one merges the two cdsMain items as C, then A and B, trimming spaces and dropping the
    // second A. Row two puts the merged set at its later item's place and spelling (cdsmain after
    // cdsBody). Empty set names or field lists are ignored.
    const Row rows[] = {
        // A later item of a data set goes first; duplicates and blanks are dropped.
        {"", "cdsMain:A, B ,A;cdsMain:C", "cdsMain:C,A,B"},
        {"", "cdsMain:A;cdsBody:X,,Y;cdsmain:B", "cdsBody:X,Y;cdsmain:B,A"},
        {"", ":A;cdsMain:;cdsMain:B", "cdsMain:B"},
        {"", "garbage without a colon", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.list);
        form_->RequiredFields = r.current;
        form_->MergeRequiredFields(r.list);
        EXPECT_EQ(form_->RequiredFields, r.merged);
    }
    form_->RequiredFields = "cdsMain:MB003";
    // AddRequiredFields appends after the existing fields, unlike the merge order above.
    form_->AddRequiredFields("cdsMain:MB002");
    EXPECT_EQ(form_->RequiredFields, "cdsMain:MB003,MB002");

    // Browsing checks nothing; adding with an empty required field shows its label.
    form_->RequiredFields = "cdsMain:MB002,MB003";
    EXPECT_TRUE(form_->CheckRequired(Main()));
    ASSERT_TRUE(form_->DoAdd(true));
    Main()->FieldByName("MB001")->SetAsString("NEW-1");
    Main()->FieldByName("MB002")->SetAsString("螺丝");
    // MB003 is still empty, so the check fails.
    EXPECT_FALSE(form_->CheckRequired(Main()));
    EXPECT_NE(LastMessage().find(Main()->FieldByName("MB003")->DisplayLabel()), std::string::npos);
    // The data module's post asks the same check and is abandoned.
    EXPECT_THROW(Main()->Post(), EAbort);
    EXPECT_EQ(Main()->State(), TDataSetState::dsInsert);
    // Read-only or hidden fields are never reported missing.
    Main()->FieldByName("MB003")->ReadOnly = true;
    EXPECT_TRUE(form_->CheckRequired(Main()));
    Main()->FieldByName("MB003")->ReadOnly = false;
    Main()->FieldByName("MB003")->SetVisible(false);
    EXPECT_TRUE(form_->CheckRequired(Main()));
}

TEST_P(FrmBaseTest, AddEditDeleteCancelAndClose) {
    // The count before any change, the baseline showing that cancels and declined deletes store
    // nothing.
    const int stored = StoredItems();
    // Add: an empty result set with one new record.
    ASSERT_TRUE(form_->DoAdd(true));
    EXPECT_EQ(form_->EditState, esInsert);
    EXPECT_EQ(Main()->State(), TDataSetState::dsInsert);
    EXPECT_EQ(form_->LastCondition, "1=2");
    EXPECT_EQ(form_->Status->Panels()->Items(0)->Text(), "新增");
    EXPECT_FALSE(form_->btnAdd->Enabled());
    // Escape with a change asks; declined, the record stays.
    Main()->FieldByName("MB001")->SetAsString("NEW-2");
    // This answer is taken by the confirmation that Escape raises for the changed record.
    ScriptedDialogs()->Answer(mrCancel);
    Word escape = VK_ESCAPE;
    form_->FormKeyDown(form_, escape, TShiftState());
    EXPECT_EQ(form_->EditState, esInsert);
    EXPECT_NE(LastMessage(), "");
    ScriptedDialogs()->Answer(mrOk);
    // DoCancel(true) asks as well; mrOk confirms it and the new record is discarded.
    EXPECT_TRUE(form_->DoCancel(true));
    EXPECT_EQ(form_->EditState, esBrowse);
    EXPECT_EQ(Main()->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(StoredItems(), stored);

    // Edit needs a record. Starting it stamps the record, so Escape asks before it cancels.
    form_->OpenWithCondition(Main(), "All", "MB001");
    ASSERT_TRUE(form_->DoEdit());
    EXPECT_EQ(form_->EditState, esEdit);
    EXPECT_EQ(form_->Status->Panels()->Items(0)->Text(), "更改");
    EXPECT_EQ(Main()->FieldByName("MODIFIER")->AsString(), "DS");
    const size_t shown = ScriptedDialogs()->Transcript().size();
    ScriptedDialogs()->Answer(mrOk);
    escape = VK_ESCAPE;
    form_->FormKeyDown(form_, escape, TShiftState());
    EXPECT_EQ(form_->EditState, esBrowse);
    // Exactly one dialog, the confirmation raised because of the stamped record.
    EXPECT_EQ(ScriptedDialogs()->Transcript().size(), shown + 1);
    EXPECT_EQ(Main()->ChangeCount(), 0);

    // Closing while editing: No discards and closes, Cancel stays.
    ASSERT_TRUE(form_->DoEdit());
    Main()->FieldByName("MB002")->SetAsString("changed");
    bool canClose = true;
    ScriptedDialogs()->Answer(mrCancel);
    form_->FormCloseQuery(form_, canClose);
    EXPECT_FALSE(canClose);
    EXPECT_EQ(form_->EditState, esEdit);
    ScriptedDialogs()->Answer(mrNo);
    // canClose is still false from the previous call; the No answer sets it back to true.
    form_->FormCloseQuery(form_, canClose);
    EXPECT_TRUE(canClose);
    EXPECT_EQ(form_->EditState, esBrowse);
    EXPECT_EQ(Main()->ChangeCount(), 0);

    // Delete asks; declined nothing goes, confirmed the record goes on the server.
    Main()->First();
    // The key of the record to delete, used to check that it is gone from the table itself.
    const std::string key = Main()->FieldByName("MB001")->AsString();
    ScriptedDialogs()->Answer(mrCancel);
    EXPECT_FALSE(form_->DoDelete(true));
    EXPECT_EQ(StoredItems(), stored);
    ScriptedDialogs()->Answer(mrOk);
    EXPECT_TRUE(form_->DoDelete(true));
    EXPECT_EQ(form_->EditState, esBrowse);
    EXPECT_EQ(StoredItems(), stored - 1);
    EXPECT_EQ(StoredItems("MB001 = " + QuotedStr(key)), 0);
}

TEST_P(FrmBaseTest, ConditionsOpenTheMainSetAndFailuresStayQuiet) {
    form_->OpenWithCondition(Main(), "ALL", "MB001 desc");
    ASSERT_TRUE(Main()->Active());
    // Fetches the remaining packets, so RecordCount covers all rows and not only the first packet.
    while (Main()->GetNextPacket() > 0) {
    }
    EXPECT_EQ(Main()->RecordCount(), StoredItems());
    EXPECT_EQ(form_->LastOrder, "MB001 desc");
    form_->OpenWithCondition(Main(), "MB001 like 'FG%'", "MB001");
    while (Main()->GetNextPacket() > 0) {
    }
    EXPECT_EQ(Main()->RecordCount(), StoredItems("MB001 like 'FG%'"));
    // A condition the database refuses leaves the set closed and raises nothing.
    EXPECT_NO_THROW(form_->OpenWithCondition(Main(), "MB001 = = 1", ""));
    EXPECT_FALSE(Main()->Active());
    EXPECT_EQ(form_->LastCondition, "MB001 = = 1");

    // Navigation: Last when the set already reports its end fetches the next packet.
    form_->OpenWithCondition(Main(), "All", "MB001");
    const int first = Main()->RecordCount();
    // The scroll hook is off while Last and Next move past the end, so Eof holds with only the
    // first packet loaded when miLastClick runs.
    Module()->ScrollHookActive = false;
    Main()->Last();
    Main()->Next();
    Module()->ScrollHookActive = true;
    ASSERT_TRUE(Main()->Eof());
    form_->miLastClick(nullptr);
    // Checked only when the table holds more rows than the first packet brought.
    if (StoredItems() > first) EXPECT_GT(Main()->RecordCount(), first);
    form_->miFirstClick(nullptr);
    EXPECT_EQ(Main()->RecNo(), 1);
    // Prior on the first record stays there.
    form_->miPriorClick(nullptr);
    EXPECT_EQ(Main()->RecNo(), 1);
}

TEST_P(FrmBaseTest, GridViewsSavedPerUserAndRestored) {
    TField* name = Main()->FieldByName("MB002");
    auto* number = As<TNumericField>(Main()->FieldByName("MB009"));
    ASSERT_NE(number, nullptr);
    const int nameIndex = name->Index();
    name->SetDisplayWidth(33);
    name->SetIndex(0);
    number->DisplayFormat = "#,##0.000";
    form_->SaveGridViews();
    // The per-user copy lies below a DS folder and is named after the module file:
    // /opt/kz/invi02c.so gives INVI02C.ugs.
    const std::string userFile = form_->GridViewFile(true);
    EXPECT_NE(userFile.find("/DS/INVI02C.ugs"), std::string::npos);
    ASSERT_TRUE(std::filesystem::exists(userFile));
    TIniFile ini(userFile);
    // The value holds the index, then the width: 0;33 after moving MB002 to the front with width
    // 33.
    EXPECT_EQ(ini.ReadString("cdsMain", "MB002", ""), "0;33");
    // Only the tail is compared, because the display format ends the stored value.
    EXPECT_EQ(ini.ReadString("cdsMain", "MB009", "")
                  .substr(ini.ReadString("cdsMain", "MB009", "").rfind(';')),
              ";#,##0.000");

    // Restored on show.
    name->SetDisplayWidth(5);
    name->SetIndex(nameIndex);
    number->DisplayFormat = "";
    form_->LoadGridViews();
    EXPECT_EQ(name->DisplayWidth(), 33);
    EXPECT_EQ(name->Index(), 0);
    EXPECT_EQ(number->DisplayFormat, "#,##0.000");

    // Without the user's copy the shared one is read; damaged values skip their field only.
    std::filesystem::remove(userFile);
    const std::string shared = form_->GridViewFile(false);
    std::filesystem::create_directories(std::filesystem::path(shared).parent_path());
    // A shared file with damaged entries: MB002's x;y and the empty MB004 are unreadable, NOFIELD
    // names no field and the other section holds junk.
    std::ofstream(shared) << "[cdsMain]\nMB002=x;y\nMB003=1;44\nNOFIELD=1;2\nMB004=\n"
                          << "[other]\n\x01\x02 garbage\n";
    form_->LoadGridViews();
    // MB002 keeps the width of the earlier load, because its shared value is skipped.
    EXPECT_EQ(name->DisplayWidth(), 33);
    EXPECT_EQ(Main()->FieldByName("MB003")->DisplayWidth(), 44);
    // MB003=1;44 puts the field at index 1 with width 44.
    EXPECT_EQ(Main()->FieldByName("MB003")->Index(), 1);
    // Saving always writes the user's copy.
    form_->SaveGridViews();
    EXPECT_TRUE(std::filesystem::exists(userFile));
}

TEST_P(FrmBaseTest, QuickSearchInTheActiveGrid) {
    // The grid and the edit have the form as owner, which frees them with it.
    auto* grid = new TDBGrid(form_);
    grid->SetName("gdHead");
    grid->SetParent(form_);
    grid->SetDataSource(Module()->dsMain);
    auto* edit = new TEdit(form_);
    edit->SetParent(form_);
    // The search is offered only from a grid.
    form_->SetActiveControl(edit);
    // MenuItem11Click enables mnSearch by which control is active.
    form_->MenuItem11Click(nullptr);
    EXPECT_FALSE(form_->mnSearch->Enabled());
    form_->SetActiveControl(grid);
    form_->MenuItem11Click(nullptr);
    EXPECT_TRUE(form_->mnSearch->Enabled());

    form_->OpenWithCondition(Main(), "All", "MB001");
    Main()->First();
    grid->SetSelectedField(Main()->FieldByName("MB002"));
    // The MB002 of the last record, which the search must find starting from the first.
    const std::string wanted = [&] {
        Main()->Last();
        std::string name = Main()->FieldByName("MB002")->AsString();
        Main()->First();
        return name;
    }();
    bool hookDuring = true;
    std::string fieldShown;
    // Runs when the search dialog is shown modally; the messages that the dialog raises also go to
    // the transcript.
    ScriptedDialogs()->OnModalForm([&](TCustomForm* f) {
        auto* dialog = static_cast<TfrmSearchDlg*>(f);
        // Records whether the scroll hook was active while the dialog ran.
        hookDuring = Module()->ScrollHookActive;
        // The dialog starts on the grid's column.
        fieldShown = dialog->cbbFields->GetText();
        // A blank text is refused with the program's message; a text found moves the grid.
        dialog->cbbText->SetText("");
        dialog->btnNextClick(nullptr);
        dialog->cbbText->SetText("no such item anywhere");
        dialog->btnNextClick(nullptr);
        dialog->cbbText->SetText(wanted);
        dialog->btnNextClick(nullptr);
        // Closing the dialog with cancel lets mnSearchClick return.
        dialog->SetModalResult(mrCancel);
    });
    form_->mnSearchClick(nullptr);
    EXPECT_FALSE(hookDuring);
    EXPECT_TRUE(Module()->ScrollHookActive);
    EXPECT_EQ(fieldShown, Main()->FieldByName("MB002")->DisplayLabel());
    std::vector<std::string> messages;
    // Only messages are kept; the dialog itself appears as a form entry.
    for (const auto& e : ScriptedDialogs()->Transcript())
        if (!e.IsForm) messages.push_back(Trim(e.Text));
    // Two messages, one for the blank text and one for the text not found; the successful search
    // shows none.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find("查找的值不可为空。"), std::string::npos);
    EXPECT_NE(messages[1].find("\"no such item anywhere\"没有找到"), std::string::npos);
    // The found record stays current after the dialog closes.
    EXPECT_EQ(Main()->FieldByName("MB002")->AsString(), wanted);
}

// Each test runs once per engine; the fixture skips an engine whose sample database cannot be
// made.
INSTANTIATE_TEST_SUITE_P(Backends, FrmBaseTest, ::testing::Values("sqlite", "postgresql"));

}  // namespace
}  // namespace kz::test
