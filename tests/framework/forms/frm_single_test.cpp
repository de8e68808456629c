// The single-table program form signed on to the real server objects on the sample database:
// the edit cycle and what it leaves in the database, the keyboard and page rules, the services
// beside the edit cycle (user-defined fields, attachments, grid links, the calculator, the
// colour filter, print formats, import) and two clients saving the same record.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/conditions/color_manage.h"
#include "framework/controls/fdb_grid.h"
#include "framework/controls/kz_edits.h"
#include "framework/data/dm_single.h"
#include "framework/data/libstrs.h"
#include "framework/data/user_def_ini.h"
#include "framework/forms/form_builder.h"
#include "framework/forms/frm_single.h"
#include "framework/language/code_converter.h"
#include "platform/db/client_data_set.h"
#include "platform/db/numeric_fields.h"
#include "platform/rtl/automation.h"
#include "platform/rtl/sysutils.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/dbctrls.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/keys.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/stdctrls.h"
#include "tests/framework/data/server_module_fixture.h"

namespace kz {
namespace {

// An item master window: page one edits code, name, safety stock and standard cost, page two
// the drawing number (a memo) and the size; the user-defined page and the browse page follow.
class TfrmSingleSample : public TfrmSingle {
    KZ_CLASS(TfrmSingleSample, TfrmSingle)
  public:
    // Builds the second head page and all input controls in code. Page one gets four edits stacked
    // 28 pixels apart in tab order 0 to 3, so the standard cost edit, at order 3, sits at y = 12 +
    // 3 × 28 = 96. Page two holds the memo at tab order 0 and the size edit at 1. The edits vector
    // holds code, name, stock, cost and size in that order, without the memo, and Bind walks it.
    explicit TfrmSingleSample(TComponent* owner) : TfrmSingle(owner) {
        SetBounds(0, 0, 760, 520);
        tbsHead2 = MakeComponent<TTabSheet>(this, nullptr, "tbsHead2");
        // The page joins the form's existing page control and is moved to index 1, right after the
        // first head page; the page-key test asserts this index before it runs.
        tbsHead2->SetPageControl(pgHead);
        tbsHead2->SetCaption("其他");
        tbsHead2->SetPageIndex(1);
        const char* first[] = {"MB001", "MB002", "MB009", "MB010"};
        int order = 0;
        for (const char* field : first) {
            auto* edit =
                MakeComponent<TKzDBEdit>(this, tbsHead1, (std::string("ed") + field).c_str());
            edit->SetBounds(100, 12 + order * 28, 160, 21);
            edit->SetTabOrder(order++);
            edit->SetDataField(field);
            edits.push_back(edit);
        }
        memo = MakeComponent<TDBMemo>(this, tbsHead2, "mmMB008");
        memo->SetBounds(100, 12, 260, 60);
        memo->SetTabOrder(0);
        memo->SetDataField("MB008");
        auto* size = MakeComponent<TKzDBEdit>(this, tbsHead2, "edMB003");
        size->SetBounds(100, 80, 260, 21);
        size->SetTabOrder(1);
        size->SetDataField("MB003");
        edits.push_back(size);
        // Names the main data set and its name field; the save tests expect a record with an empty
        // name to be refused with E;000003.
        RequiredFields = "cdsMain:MB002";
    }
    // The controls edit the module's main data set.
    void Bind(TdmSingle* module) {
        // Only the controls in edits get a data source here, so the memo is bound on its own on
        // the next line.
        for (TKzDBEdit* e : edits)
            e->SetDataSource(module->dsMain);
        memo->SetDataSource(module->dsMain);
        // Edit finds these controls by component name, so Bind depends on the constructor having
        // already created them.
        EditFocusControl = Edit("MB002");
        AddFocusControl = Edit("MB001");
    }
    TKzDBEdit* Edit(const std::string& field) { return As<TKzDBEdit>(FindComponent("ed" + field)); }
    // Counts print requests in Printed instead of printing, and always reports success.
    bool DoPrint() override {
        ++Printed;
        return true;
    }

    TTabSheet* tbsHead2 = nullptr;
    TDBMemo* memo = nullptr;
    std::vector<TKzDBEdit*> edits;
    int Printed = 0;
};
// DescribeClass is empty, so this class hands the class builder nothing beyond what its parent
// describes.
KZ_DEFINE_CLASS(TfrmSingleSample, TfrmSingle)
void TfrmSingleSample::DescribeClass(TClassBuilder<TfrmSingleSample>&) {}

// The lookup window's calculator: answers a fixed result and remembers the expressions.
class TCalculatorStandIn : public TAutoObject {
  public:
    TCalculatorStandIn() {
        // Registers GetCalcValue for late-bound calls. It records its first argument as text and
        // answers Result. a.at(0) throws std::out_of_range when called without arguments. The
        // calculator test expects exactly one recorded expression per key that opens the
        // calculator.
        RegisterMethod("GetCalcValue", [this](std::vector<Variant>& a) {
            Expressions.push_back(VarToStr(a.at(0)));
            return Variant(Result);
        });
    }
    std::vector<std::string> Expressions;
    // The answer given back; the numeric calculator cases expect it in the field, and setting it
    // to empty tests that an empty answer writes nothing.
    std::string Result = "12.5";
};

}  // namespace

namespace test {
namespace {

// Another client of the same server database: its own broker, session, form and module.
struct Client {
    // Each client has its own manager, whose Messages collects the codes its broker reports, and
    // its own brokers object; it shares only the database with the fixture.
    std::shared_ptr<TManagerStandIn> manager = std::make_shared<TManagerStandIn>();
    std::unique_ptr<TBrokers> brokers = std::make_unique<TBrokers>(nullptr);
    TfrmSingleSample* form = nullptr;
    TdmSingle* module = nullptr;
    // The destructor body frees the form before the brokers and manager members are destroyed, so
    // the form never outlives the objects it was opened with; the module pointer is not freed
    // here.
    ~Client() {
        if (form) TObject::Free(form);
    }
};

class FrmSingleTest : public ServerModuleFixture {
  protected:
    void SetUp() override {
        ServerModuleFixture::SetUp();
        // With no database for this backend, SetUp stops before making a form, leaving form_ null,
        // which TearDown checks.
        if (!db_) return;
        Application()->HostsPrograms = true;
        calculator_ = std::make_shared<TCalculatorStandIn>();
        // The calculator is wrapped as an IDispatch Variant on the fixture's broker before the
        // form exists; calculator_ keeps it reachable so tests can read Expressions and change
        // Result.
        brokers_->LookupWindow = Variant(std::static_pointer_cast<IDispatch>(calculator_));
        form_ = MakeForm();
        // The fixture's module connects for program INVI02 as user DS, with the form as its owner
        // argument.
        TdmSingle* m = Connect<TdmSingle>("INVI02", "DS", form_);
        OpenForm(form_, brokers_.get(), m);
    }
    void TearDown() override {
        if (form_) {
            // The module is released before the form it was connected to is freed.
            dm_.reset();
            TObject::Free(form_);
            form_ = nullptr;
        }
        // Messages still queued, such as a deferred close, are processed before the lookup window
        // and the hosting flag are reset.
        Application()->ProcessMessages();
        if (brokers_) brokers_->LookupWindow = Variant();
        Application()->HostsPrograms = false;
        // Scripted answers and the transcript are cleared so an unused answer cannot carry into
        // the next test.
        ScriptedDialogs()->Clear();
        ServerModuleFixture::TearDown();
    }

    TfrmSingleSample* MakeForm() {
        auto* form = New<TfrmSingleSample>(nullptr);
        // Every form gets the same name and module file, so the fixture's form and a second
        // client's form present as the same program.
        form->SetName("frmINVI02");
        form->SetModuleFileName("/opt/kz/invi02c.so");
        return form;
    }
    // Opens and shows the form as its controller does, then grants every right.
    void OpenForm(TfrmSingleSample* form, TBrokers* brokers, TdmSingle* module,
                  const std::function<void(TfrmSingleSample*)>& beforeShow = {}) {
        // Order matters: the brokers and module are assigned and the controls bound before
        // OpenWithParams, which opens with the broker's user, company and company database. The
        // group list, rights and the caller's hook then apply before Show, so options set in the
        // hook, such as OpenMode, StartParamText or ColourManage, are in place when the form
        // shows.
        form->Brokers = brokers;
        form->DataModule = module;
        form->Bind(module);
        const std::string companyDB = brokers->CompanyDB;
        form->OpenWithParams(VarArrayOf({Variant(brokers->UserID), Variant(brokers->CompanyID),
                                         Variant(companyDB), Variant(0), Variant()}));
        form->GroupList = "'ADMIN','SALES'";
        GrantAll(form);
        if (beforeShow) beforeShow(form);
        form->Show();
        // Cleared after Show so a test sees only the dialogs it causes itself.
        ScriptedDialogs()->Clear();
    }
    // A second client signed on for the user, its form opened.
    void OpenClient(Client& c, const std::string& user = "DS",
                    const std::function<void(TfrmSingleSample*)>& beforeShow = {}) {
        // The second client uses company KZN and the fixture's company database, so both clients
        // read and write the same records; broker, session, form and module are its own.
        c.brokers->Manager = Variant(std::static_pointer_cast<IDispatch>(c.manager));
        c.brokers->CompanyID = "KZN";
        c.brokers->CompanyDB = brokers_->CompanyDB;
        c.brokers->UserGroup = "ADMIN";
        c.form = MakeForm();
        // Connects as the given user through this client's own brokers and manager, with the
        // client's form as owner.
        c.module = ConnectWith<TdmSingle>(*c.brokers, *c.manager, "INVI02", user, c.form);
        OpenForm(c.form, c.brokers.get(), c.module, beforeShow);
    }
    static void GrantAll(TfrmSingle* form) {
        // All bits are cleared first, so a bit set by an earlier case, such as 16 in the page-key
        // test, is dropped. Then 0 to 14 and the listed numbers are set, every function switch is
        // turned on, and ApplyRights applies the result to the form.
        form->UserRights.reset();
        for (int r = 0; r <= 14; ++r)
            form->UserRights.set(static_cast<size_t>(r));
        for (int r : {32, 33, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45})
            form->UserRights.set(static_cast<size_t>(r));
        form->FunctionSwitches.set();
        form->ApplyRights();
    }

    // Casts the fixture's dm_ down; valid only after SetUp connected a TdmSingle.
    TdmSingle* Module() { return static_cast<TdmSingle*>(dm_.get()); }
    TClientDataSet* Main() { return Module()->cdsMain; }
    // Field and Set read and write the main data set's current record as text.
    std::string Field(const std::string& name) { return Main()->FieldByName(name)->AsString(); }
    void Set(const std::string& name, const std::string& value) {
        Main()->FieldByName(name)->SetAsString(value);
    }
    // Rows of a statement run on the database itself.
    std::vector<std::vector<std::string>> Stored(const std::string& sql) {
        // Each call opens its own direct connection, apart from the form's module, so results show
        // what the database holds rather than the client's cached rows.
        std::unique_ptr<IServerDatabase> direct = db_->Open();
        std::unique_ptr<IDbCursor> c = direct->OpenQuery(sql, {});
        std::vector<std::vector<std::string>> rows;
        while (c->Next()) {
            std::vector<std::string> row;
            for (int i = 0; i < static_cast<int>(c->Columns().size()); ++i)
                row.push_back(Trim(VarToStr(c->Value(i))));
            rows.push_back(std::move(row));
        }
        return rows;
    }
    int StoredItems(const std::string& where = "1=1") {
        const auto rows = Stored("SELECT COUNT(*) FROM INVMB WHERE " + where);
        // No row and a non-numeric count both give -1; a COUNT can never be negative, so -1 cannot
        // be mistaken for a real count.
        return rows.empty() ? -1 : StrToIntDef(rows[0][0], -1);
    }
    std::string StoredValue(const std::string& item, const std::string& column) {
        const auto rows =
            Stored("SELECT " + column + " FROM INVMB WHERE MB001 = " + QuotedStr(item));
        return rows.empty() ? "<none>" : rows[0][0];
    }
    // Runs a statement on a connection of its own, dropped right after; the user-defined field
    // test deletes ADMMD rows with it.
    void Execute(const std::string& sql) { db_->Open()->ExecSQL(sql, {}); }
    // The message codes the broker asked the host for, "E;000008", in order.
    std::vector<std::string>& Messages() { return manager_->Messages; }
    // Looks for the code anywhere in the list, not only at its end.
    bool Shown(const std::string& code) const {
        for (const std::string& m : manager_->Messages)
            if (m == code) return true;
        return false;
    }
    // The whole text of the last message box.
    std::string LastText() const {
        const auto& t = ScriptedDialogs()->Transcript();
        // Empty when no message box has been shown.
        return t.empty() ? std::string() : t.back().Text;
    }
    // Every record of the main data set fetched; its item codes.
    std::vector<std::string> Items() {
        std::vector<std::string> codes;
        // An inactive data set yields no codes. Otherwise packets are fetched until none remain,
        // so the walk from First to Eof covers every record, not only the first packet.
        if (!Main()->Active()) return codes;
        while (Main()->GetNextPacket() > 0) {
        }
        for (Main()->First(); !Main()->Eof(); Main()->Next())
            codes.push_back(Field("MB001"));
        return codes;
    }
    std::vector<std::string> StoredItemCodes(const std::string& where) {
        std::vector<std::string> codes;
        // Ordered by MB001, so tests can take the n-th code matching a pattern and compare it with
        // sorted client lists.
        for (const auto& row : Stored("SELECT MB001 FROM INVMB WHERE " + where + " ORDER BY MB001"))
            codes.push_back(row[0]);
        return codes;
    }
    void Locate(const std::string& item) {
        // Reopens the main data set on the "All" condition sorted by MB001 and fetches every
        // packet so Locate can reach records beyond the first packet. On failure, the ASSERT_TRUE
        // returns only from this helper; the calling test goes on.
        form_->OpenWithCondition(Main(), "All", "MB001");
        while (Main()->GetNextPacket() > 0) {
        }
        ASSERT_TRUE(Main()->Locate("MB001", Variant(item))) << item;
    }

    // Key strings of the program's records with attachments, as stored.
    std::vector<std::string> AttachedKeys() {
        std::vector<std::string> keys;
        // DISTINCT because one record can own several attachment rows; the ordering lets the list
        // be compared entry by entry with the form's keys.
        for (const auto& row : Stored("SELECT DISTINCT KEYVALUES FROM ATTACH WHERE PARENT = "
                                      "'INVI02' AND COMPANYID = 'KZN' ORDER BY KEYVALUES"))
            keys.push_back(row[0]);
        return keys;
    }
    int AttachmentRows(const std::string& key) {
        // COUNT returns exactly one row, so [0][0] is always present.
        return StrToIntDef(Stored("SELECT COUNT(*) FROM ATTACH WHERE PARENT = 'INVI02' AND "
                                  "KEYVALUES = " +
                                  QuotedStr(key))[0][0],
                           -1);
    }

    // Stays null when SetUp found no database.
    TfrmSingleSample* form_ = nullptr;
    std::shared_ptr<TCalculatorStandIn> calculator_;
};

TEST_P(FrmSingleTest, OpensOnTheFirstPageWithItsLastInputControl) {
    EXPECT_EQ(form_->pgHead->ActivePageIndex(), 0);
    // The size edit has the higher tab order on page two, the last head page, and is expected as
    // the last input control.
    EXPECT_EQ(form_->LastInputControl, form_->Edit("MB003"));
    EXPECT_EQ(form_->EditState, esBrowse);
    EXPECT_TRUE(form_->tbsBrowse->TabVisible());
}

TEST_P(FrmSingleTest, SavingThroughTheProviderLeavesTheRecordInTheDatabase) {
    // The third item whose code starts with RM; at throws if the sample holds fewer, which fails
    // the test.
    const std::string existing = StoredItemCodes("MB001 like 'RM%'").at(2);
    const std::string existingName = StoredValue(existing, "MB002");
    struct Case {
        const char* name;
        bool keepOnAdd;
        std::function<void()> act;  // what the user does before saving
        bool saved;
        TEditState state;
        TDataSetState dataState;
        std::string item;     // the record looked up in the database afterwards
        std::string stored;   // its name there, "<none>" when absent
        const char* message;  // the message shown, empty when none
    };
    // The cases run in order on one form and depend on each other. The second leaves a fresh
    // insert open, which the next iteration cancels. The duplicate-key case expects the name
    // stored by "edit and save". The refused duplicate leaves the data set in dsEdit while the
    // form still reports esInsert.
    const Case cases[] = {
        {"add and save", false,
         [&] {
             ASSERT_TRUE(form_->DoAdd(true));
             Set("MB001", "T-0001");
             Set("MB002", "测试件一");
             Set("MB003", "规格一");
         },
         true, esBrowse, TDataSetState::dsBrowse, "T-0001", "测试件一", ""},
        {"add and save with the next record started at once", true,
         [&] {
             ASSERT_TRUE(form_->DoAdd(true));
             Set("MB001", "T-0002");
             Set("MB002", "测试件二");
             Set("MB003", "规格二");
         },
         true, esInsert, TDataSetState::dsInsert, "T-0002", "测试件二", ""},
        {"edit and save", true,
         [&] {
             Locate(existing);
             ASSERT_TRUE(form_->DoEdit());
             Set("MB002", "改过的名字");
         },
         true, esBrowse, TDataSetState::dsBrowse, existing, "改过的名字", ""},
        {"a required field left empty", false,
         [&] {
             ASSERT_TRUE(form_->DoAdd(true));
             Set("MB001", "T-0003");
             Set("MB003", "规格三");
         },
         false, esInsert, TDataSetState::dsInsert, "T-0003", "<none>", "E;000003"},
        {"a key field left empty", false,
         [&] {
             ASSERT_TRUE(form_->DoAdd(true));
             Set("MB002", "没有品号");
             Set("MB003", "规格四");
         },
         false, esInsert, TDataSetState::dsInsert, "", "<none>", "E;000003"},
        {"a key the database already holds", false,
         [&] {
             ASSERT_TRUE(form_->DoAdd(true));
             Set("MB001", existing);
             Set("MB002", "重复的品号");
             Set("MB003", "规格五");
         },
         false, esInsert, TDataSetState::dsEdit, existing, "改过的名字", "E;000008"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Any edit or insert left by the previous case is cancelled, so each case starts from
        // browsing.
        if (form_->EditState != esBrowse) ASSERT_TRUE(form_->DoCancel(false));
        Messages().clear();
        form_->KeepOnAdd = c.keepOnAdd;
        c.act();
        // FLAG is read before the save; for the edited record the save must raise it by one, so a
        // stored "3" expects "4". StrToIntDef falls back to -9 for text that is not a number.
        const std::string flag = StoredValue(c.item, "FLAG");
        EXPECT_EQ(form_->DoSave(), c.saved);
        EXPECT_EQ(form_->EditState, c.state);
        EXPECT_EQ(Main()->State(), c.dataState);
        EXPECT_EQ(form_->LastSaveFailed, !c.saved);
        EXPECT_EQ(StoredValue(c.item, "MB002"), c.stored);
        // Only the KeepOnAdd save ends in insert, with a new empty record on the first page.
        if (c.state == esInsert && c.saved) {
            // The next record is new and empty.
            EXPECT_EQ(Field("MB001"), "");
            EXPECT_EQ(form_->pgHead->ActivePageIndex(), 0);
        }
        if (c.saved && c.item == existing)
            EXPECT_EQ(StoredValue(c.item, "FLAG"), IntToStr(StrToIntDef(flag, -9) + 1));
        if (*c.message)
            EXPECT_TRUE(Shown(c.message)) << LastText();
        else
            EXPECT_TRUE(Messages().empty()) << Messages().front();
        // After a refused save the OK button is expected to stay enabled.
        if (!c.saved) EXPECT_TRUE(form_->btnOK->Enabled());
    }
    // Guards the edit case: if the sample name had already been the new one, the stored-name check
    // would pass without any save.
    EXPECT_NE(existingName, "改过的名字");
}

TEST_P(FrmSingleTest, AFailedEditIsDiscardedEvenWhenTheUserKeepsIt) {
    const std::string item = StoredItemCodes("MB001 like 'HW%'").at(0);
    const std::string name = StoredValue(item, "MB002");
    Locate(item);
    ASSERT_TRUE(form_->DoEdit());
    // Blanking the required name makes the save fail with E;000003 and leaves the form in esEdit,
    // where the changed size is still pending.
    Set("MB002", "");
    Set("MB003", "改了规格");
    EXPECT_FALSE(form_->DoSave());
    EXPECT_TRUE(Shown("E;000003"));
    EXPECT_EQ(form_->EditState, esEdit);
    // Escape asks; the user declines, yet the failed changes go.
    ScriptedDialogs()->Answer(mrCancel);
    // FormKeyDown takes the key by reference, so it needs a variable rather than a constant.
    Word escape = VK_ESCAPE;
    form_->FormKeyDown(form_, escape, TShiftState());
    EXPECT_TRUE(Shown("C;000002"));
    EXPECT_EQ(form_->EditState, esBrowse);
    EXPECT_EQ(Main()->State(), TDataSetState::dsBrowse);
    // A change count of zero means nothing from the failed edit is left in the client's change
    // log.
    EXPECT_EQ(Main()->ChangeCount(), 0);
    EXPECT_EQ(Field("MB002"), name);
    EXPECT_EQ(StoredValue(item, "MB002"), name);
}

// The records with attachments, as the server lists them (a read of the table ATTACH, whose
// name is also a statement word of SQLite).
TEST_P(FrmSingleTest, AttachmentKeysComeFromTheServer) {
    // The keys the form loads must match the database's sorted keys in count and in order.
    form_->LoadAttachmentKeys();
    const auto attached = AttachedKeys();
    ASSERT_GE(attached.size(), 2u);
    ASSERT_EQ(form_->AttachmentKeys->Count(), static_cast<int>(attached.size()));
    for (size_t i = 0; i < attached.size(); ++i)
        EXPECT_EQ(form_->AttachmentKeys->Strings(static_cast<int>(i)), attached[i]);
}

TEST_P(FrmSingleTest, DeletingARecordRemovesItsAttachments) {
    const auto attached = AttachedKeys();
    ASSERT_GE(attached.size(), 2u);
    form_->LoadAttachmentKeys();
    ASSERT_EQ(form_->AttachmentKeys->Count(), static_cast<int>(attached.size()));
    // Attachment keys of this program are bare item codes, as the loop below checks through
    // CurrentAttachmentKey.
    const std::string item = attached[0];
    const std::string other = attached[1];
    struct Case {
        std::string item;
        bool attachment;
    };
    const Case cases[] = {
        {item, true}, {other, true}, {StoredItemCodes("MB001 like 'PK%'").at(0), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        Locate(c.item);
        EXPECT_EQ(form_->CurrentAttachmentKey(), c.item);
        EXPECT_EQ(form_->HasAttachment(), c.attachment);
    }
    // Declined, nothing goes.
    Locate(item);
    // The queued answer goes to the next confirmation; with mrCancel, DoDelete returns false and
    // the record, its key and both attachment rows stay.
    ScriptedDialogs()->Answer(mrCancel);
    EXPECT_FALSE(form_->DoDelete(true));
    EXPECT_EQ(StoredItems("MB001 = " + QuotedStr(item)), 1);
    EXPECT_GE(form_->AttachmentKeys->IndexOf(item), 0);
    // The sample data gives the first attached record two attachment rows.
    EXPECT_EQ(AttachmentRows(item), 2);
    // Confirmed, the record, its attachment rows and its key go; the others stay.
    ScriptedDialogs()->Answer(mrOk);
    // Confirming also drops the key from AttachmentKeys without reloading the list, while the
    // other record's key and rows stay.
    ASSERT_TRUE(form_->DoDelete(true));
    EXPECT_EQ(StoredItems("MB001 = " + QuotedStr(item)), 0);
    EXPECT_EQ(form_->AttachmentKeys->IndexOf(item), -1);
    EXPECT_GE(form_->AttachmentKeys->IndexOf(other), 0);
    EXPECT_EQ(AttachmentRows(item), 0);
    EXPECT_GT(AttachmentRows(other), 0);
}

TEST_P(FrmSingleTest, OpenModesWithParametersCloseTheFormAfterTheSave) {
    const std::string item = StoredItemCodes("MB001 like 'EC%'").at(1);
    struct Case {
        const char* name;
        uint8_t mode;
        std::string key;  // the record the form adds or edits
        TEditState state;
        bool closes;
        int returnCode;  // what the host receives when the form closes
    };
    // Modes 7 and 8 set CloseAfterSave: the save hides the window and the host gets 1. Modes 1 and
    // 3 stay open with ReturnCode 0 until Close, then give 2. Only the edit modes 3 and 8 get
    // StartParamText, which selects the record by its code.
    const Case cases[] = {
        {"add with parameters", 7, "T-0701", esInsert, true, 1},
        {"edit with parameters", 8, item, esEdit, true, 1},
        {"add", 1, "T-0101", esInsert, false, 2},
        {"edit", 3, item, esEdit, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string("名称 ") + c.name;
        // A fresh client for each case, freed at the end of the iteration, so no mode or record
        // carries into the next case.
        Client client;
        OpenClient(client, "DS", [&](TfrmSingleSample* f) {
            f->OpenMode = c.mode;
            // The first element of ModeParam is expected in the module's ModeParams, checked only
            // for the closing modes.
            f->ModeParam = VarArrayOf({Variant("来自主程序"), Variant(c.mode)});
            if (c.mode == 3 || c.mode == 8) f->StartParamText = "MB001 = " + QuotedStr(c.key);
            f->KeepOnAdd = false;
        });
        TfrmSingleSample* f = client.form;
        TClientDataSet* main = client.module->cdsMain;
        ASSERT_EQ(f->EditState, c.state);
        EXPECT_EQ(f->CloseAfterSave, c.closes);
        if (c.closes) {
            EXPECT_EQ(VarToStr(client.module->ModeParams[0]), "来自主程序");
        }
        if (c.state == esInsert) {
            main->FieldByName("MB001")->SetAsString(c.key);
            main->FieldByName("MB003")->SetAsString("规格");
        } else {
            EXPECT_EQ(main->FieldByName("MB001")->AsString(), c.key);
        }
        main->FieldByName("MB002")->SetAsString(name);
        // KeepOnAdd is cleared again before the save so the save ends in browse instead of
        // starting a new insert.
        f->KeepOnAdd = false;
        // Messages queued while the form opened are processed before the save.
        Application()->ProcessMessages();
        ASSERT_TRUE(f->DoSave());
        EXPECT_EQ(StoredValue(c.key, "MB002"), name);
        EXPECT_EQ(f->EditState, esBrowse);
        // A hosted window closes by hiding; its controller frees it when the host ends it.
        EXPECT_EQ(f->Visible(), !c.closes);
        if (!c.closes) {
            EXPECT_EQ(f->ReturnCode, 0);
            f->Close();
            EXPECT_FALSE(f->Visible());
        }
        EXPECT_EQ(f->ReturnCode, c.returnCode);
        // Nothing may stay queued after the window closes.
        EXPECT_EQ(Application()->PendingMessages(), 0);
    }
}

TEST_P(FrmSingleTest, PageKeysKeepAnEditOnTheHeadPages) {
    // The browse page's index is read from the form rather than fixed in the test.
    const int browse = form_->tbsBrowse->PageIndex();
    ASSERT_EQ(form_->tbsHead2->PageIndex(), 1);
    // A page whose tab is hidden is skipped: the user-defined page's tab is hidden here.
    form_->tbsUDF->SetTabVisible(false);
    struct Case {
        const char* name;
        bool editing;
        bool barSecondPage;  // right 16
        int from;
        Word key;
        TShiftState shift;
        int to;
    };
    const TShiftState ctrl{ssCtrl}, ctrlShift{ssCtrl, ssShift};
    // With the user-defined tab hidden, the head pages are 0 and 1. While editing, Ctrl+Tab and
    // Ctrl+Page Down go forward and wrap, so 1 goes to 0. Ctrl+Shift+Tab and Ctrl+Page Up go back,
    // so 0 goes to 1. While browsing, both directions leave the head pages for the browse page.
    // With right 16 set, page 0 stays put in every direction.
    const Case cases[] = {
        {"editing, next from the last head page", true, false, 1, VK_TAB, ctrl, 0},
        {"editing, next by page down", true, false, 1, VK_NEXT, ctrl, 0},
        {"editing, next from the first page", true, false, 0, VK_TAB, ctrl, 1},
        {"editing, previous from the first page", true, false, 0, VK_TAB, ctrlShift, 1},
        {"editing, previous by page up", true, false, 0, VK_PRIOR, ctrl, 1},
        {"editing, previous from the second page", true, false, 1, VK_TAB, ctrlShift, 0},
        {"browsing, next from the last head page", false, false, 1, VK_TAB, ctrl, browse},
        {"browsing, previous from the first page", false, false, 0, VK_TAB, ctrlShift, browse},
        {"browsing, barred second page", false, true, 0, VK_TAB, ctrl, 0},
        {"editing, barred second page", true, true, 0, VK_TAB, ctrl, 0},
        {"editing, barred second page backwards", true, true, 0, VK_TAB, ctrlShift, 0},
    };
    Locate(StoredItemCodes("MB001 like 'FG%'").at(0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GrantAll clears right 16 left by an earlier case before this case decides whether to set
        // it.
        GrantAll(form_);
        if (c.barSecondPage) form_->UserRights.set(16);
        if (c.editing) ASSERT_TRUE(form_->DoEdit());
        form_->pgHead->SetActivePageIndex(c.from);
        // The form handles each of these keys and hands back 0.
        EXPECT_EQ(form_->SendKeyDown(c.key, c.shift), 0);
        EXPECT_EQ(form_->pgHead->ActivePageIndex(), c.to);
        // The browse tab shows only while browsing.
        EXPECT_EQ(form_->tbsBrowse->TabVisible(), !c.editing);
        // Cancelling returns to browsing, which brings the browse tab back before the next case.
        if (c.editing) ASSERT_TRUE(form_->DoCancel(false));
        EXPECT_TRUE(form_->tbsBrowse->TabVisible());
    }
    // Adding also hides the browse tab and disables it.
    ASSERT_TRUE(form_->DoAdd(true));
    EXPECT_FALSE(form_->tbsBrowse->TabVisible());
    EXPECT_FALSE(form_->tbsBrowse->Enabled());
}

TEST_P(FrmSingleTest, EnterMovesOnAndSavesAtTheLastInputControl) {
    const std::string item = StoredItemCodes("MB001 like 'PK%'").at(3);
    const std::string name = StoredValue(item, "MB002");
    Locate(item);
    ASSERT_TRUE(form_->DoEdit());
    // One edit session runs through all the cases in order, and only the last one saves. MB002
    // moves to MB009 on the same page. MB010, the last control on page one, moves to the memo on
    // page one. The memo keeps focus and takes the line break. MB003, the last input control,
    // saves and returns to browse.
    Set("MB002", "回车保存");
    struct Case {
        const char* name;
        TWinControl* control;
        TWinControl* next;  // focused afterwards
        int page;           // active afterwards
        TEditState state;
    };
    const Case cases[] = {
        {"a control inside the page", form_->Edit("MB002"), form_->Edit("MB009"), 0, esEdit},
        {"the last control of the first page", form_->Edit("MB010"), form_->memo, 1, esEdit},
        {"a memo", form_->memo, form_->memo, 1, esEdit},
        {"the last input control", form_->Edit("MB003"), nullptr, -1, esBrowse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form_->pgHead->SetActivePage(As<TTabSheet>(c.control->Parent()));
        c.control->SetFocus();
        ASSERT_EQ(form_->ActiveControl(), c.control);
        c.control->SendKey(VK_RETURN);
        if (c.next) EXPECT_EQ(form_->ActiveControl(), c.next);
        if (c.page >= 0) EXPECT_EQ(form_->pgHead->ActivePageIndex(), c.page);
        EXPECT_EQ(form_->EditState, c.state);
        // Until the last case saves, the database keeps the original name.
        EXPECT_EQ(StoredValue(item, "MB002"), c.state == esBrowse ? "回车保存" : name);
        // The memo took the line break as typed text.
        if (c.control == form_->memo)
            EXPECT_NE(form_->memo->GetText().find('\n'), std::string::npos)
                << form_->memo->GetText();
    }
}

TEST_P(FrmSingleTest, UserDefinedFieldsTakeTheirLabelsAndValuesFromTheServer) {
    struct Case {
        const char* name;
        const char* codePage;
        const char* unlisted;             // ADMMD row removed, empty for none
        std::vector<std::string> labels;  // UDF01, UDF02, UDF51
    };
    const Case cases[] = {
        {"simplified display", "936", "", {"产地", "品名规格", "净重(kg)"}},
        {"traditional display", "950", "", {"产地", "品名规格", "净重(kg)"}},
        {"other display", "437", "", {"Origin", "Name and model", "Net weight (kg)"}},
        {"an unlisted field is numbered", "936", "UDF51", {"产地", "品名规格", "自定义项3"}},
        {"numbered in the order found",
         "437",
         "UDF01",
         {"自定义项1", "Name and model", "自定义项3"}},
    };
    // The display code page is swapped only around SetupUserFields and restored at once, so
    // nothing else in the form runs under a case's code page.
    const std::string codePage = form_->KzConverter()->UICodePage;
    form_->OpenWithCondition(Main(), "All", "MB001");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The deletes persist across cases. The fourth case removes UDF51. The fifth removes UDF01
        // while UDF51 is already gone. Both fields are then unlisted and take the numbered labels
        // 自定义项1 and 自定义项3, as the first and third of the three fields, while UDF02 keeps its
        // label.
        if (*c.unlisted)
            Execute("DELETE FROM ADMMD WHERE MD001 = 'INVMB' AND MD002 = '" +
                    std::string(c.unlisted) + "'");
        form_->KzConverter()->UICodePage = c.codePage;
        form_->SetupUserFields();
        form_->KzConverter()->UICodePage = codePage;
        const char* fields[] = {"UDF01", "UDF02", "UDF51"};
        for (size_t i = 0; i < 3; ++i) {
            auto* edit = As<TKzBtnDBEdit>(form_->FindComponent(std::string("ed") + fields[i]));
            ASSERT_NE(edit, nullptr);
            EXPECT_TRUE(edit->Visible());
            EXPECT_EQ(edit->DataSource(), Module()->dsMain);
            EXPECT_EQ(edit->Caption(), c.labels[i]) << fields[i];
            EXPECT_EQ(Main()->FieldByName(fields[i])->DisplayLabel(), c.labels[i]);
            // The edits show the user-defined fields while the data set fields stay hidden.
            EXPECT_FALSE(Main()->FieldByName(fields[i])->Visible());
        }
    }
    // Edits without a field stay hidden.
    EXPECT_FALSE(As<TKzBtnDBEdit>(form_->FindComponent("edUDF03"))->Visible());

    // A new record takes the default origin; the name and size make the combined name, and
    // it follows each change of either.
    ASSERT_TRUE(form_->DoAdd(true));
    EXPECT_EQ(Field("UDF01"), "中国大陆");
    Set("MB001", "T-UDF1");
    Set("MB002", "六角螺栓");
    Set("MB003", "M8×30");
    // The combined name is the name, a space and the size: 六角螺栓 and M8×30 give 六角螺栓 M8×30.
    EXPECT_EQ(Field("UDF02"), "六角螺栓 M8×30");
    Set("MB003", "M10×40");
    EXPECT_EQ(Field("UDF02"), "六角螺栓 M10×40");
    // A field no definition follows changes nothing.
    Set("UDF02", "手工改过");
    Set("MB009", "12");
    EXPECT_EQ(Field("UDF02"), "手工改过");
    ASSERT_TRUE(form_->DoSave());
    // The hand-typed combined name and the default origin are what reach the database.
    EXPECT_EQ(StoredValue("T-UDF1", "UDF02"), "手工改过");
    EXPECT_EQ(StoredValue("T-UDF1", "UDF01"), "中国大陆");
    // Editing recomputes it too.
    Locate("T-UDF1");
    ASSERT_TRUE(form_->DoEdit());
    Set("MB002", "内六角螺栓");
    // Changing the name during an edit recomputes UDF02 from the new name and the stored size
    // M10×40.
    EXPECT_EQ(Field("UDF02"), "内六角螺栓 M10×40");
}

TEST_P(FrmSingleTest, CalculatorOnNumericFieldsOnly) {
    Locate(StoredItemCodes("MB001 like 'RM%'").at(0));
    ASSERT_TRUE(form_->DoEdit());
    // The cost field must be a TNumericField so its display and edit formats can be switched case
    // by case.
    auto* cost = As<TNumericField>(Main()->FieldByName("MB010"));
    ASSERT_NE(cost, nullptr);
    struct Case {
        const char* name;
        const char* field;
        char key;
        const char* percentFormat;  // display format of the field, empty for none
        const char* editFormat;
        bool calculator;
        double stored;  // the field's value afterwards (numeric fields)
    };
    // Every case runs on the same record in one edit. The operator keys open the calculator only
    // in numeric fields; a digit, or any key in the text field, is typed. With the 0.00% display
    // format the result depends on the edit format: with 0.#### the answer 12.5 lands as 1250, and
    // with none as 12.5.
    const Case cases[] = {
        {"plus in a number", "MB009", '+', "", "", true, 12.5},
        {"times in a number", "MB010", '*', "", "", true, 12.5},
        {"divide in a number", "MB009", '/', "", "", true, 12.5},
        {"plus in a percentage", "MB010", '+', "0.00%", "0.####", true, 1250},
        {"the same text shown and edited", "MB010", '+', "0.00%", "", true, 12.5},
        {"plus in a text", "MB002", '+', "", "", false, 0},
        {"a digit in a number", "MB009", '7', "", "", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cost->DisplayFormat = c.percentFormat;
        cost->EditFormat = c.editFormat;
        calculator_->Expressions.clear();
        TKzDBEdit* edit = form_->Edit(c.field);
        edit->SetFocus();
        TField* field = Main()->FieldByName(c.field);
        // Read before the key because the expression sent to the calculator must equal the field's
        // display text.
        const std::string shown = field->DisplayText();
        const std::string before = edit->GetText();
        // SendKeyPress returns the key left after handling: 0 when the calculator took it, the key
        // itself when it was typed.
        const char left = edit->SendKeyPress(c.key);
        if (c.calculator) {
            EXPECT_EQ(left, 0);
            ASSERT_EQ(calculator_->Expressions.size(), 1u);
            EXPECT_EQ(calculator_->Expressions[0], shown);
            EXPECT_DOUBLE_EQ(field->AsFloat(), c.stored);
        } else {
            EXPECT_EQ(left, c.key);
            EXPECT_TRUE(calculator_->Expressions.empty());
            EXPECT_NE(edit->GetText(), before);
            EXPECT_NE(edit->GetText().find(c.key), std::string::npos);
        }
    }
    // The formats are reset so later steps see the cost field as plain numbers.
    cost->DisplayFormat = "";
    cost->EditFormat = "";
    // Nothing is written while browsing, nor when the calculator gives nothing back.
    ASSERT_TRUE(form_->DoCancel(false));
    const std::string stock = Field("MB009");
    // While browsing, the calculator writes nothing and does not start an edit.
    form_->RunCalculator(form_->Edit("MB009"));
    EXPECT_EQ(Field("MB009"), stock);
    EXPECT_EQ(Main()->State(), TDataSetState::dsBrowse);
    ASSERT_TRUE(form_->DoEdit());
    calculator_->Result = "";
    // An empty answer from the calculator leaves the field's value as it was.
    form_->RunCalculator(form_->Edit("MB009"));
    EXPECT_EQ(Field("MB009"), stock);
}

TEST_P(FrmSingleTest, ColourFilterNarrowsThePreviousCondition) {
    // The colour rules of the program, read when the form is shown with colour management on.
    Client client;
    // ColourManage is set in the hook, before Show, because the colour rules are read when the
    // form shows.
    OpenClient(client, "DS", [](TfrmSingleSample* f) { f->ColourManage = true; });
    TfrmSingleSample* f = client.form;
    TClientDataSet* main = client.module->cdsMain;
    ASSERT_NE(f->ColourComponents, nullptr);
    TColorComponent* grid = f->ColourComponents->FindColourComponent("gdHead", "");
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->Conditions->Count(), 2);
    ASSERT_EQ(f->pmColorCondition->Items()->Count(), 2);
    EXPECT_NE(f->ColourQBEForm, nullptr);
    // Fetches every packet and sorts the codes so they compare with StoredItemCodes, which orders
    // by MB001.
    auto items = [&]() {
        std::vector<std::string> codes;
        while (main->GetNextPacket() > 0) {
        }
        for (main->First(); !main->Eof(); main->Next())
            codes.push_back(main->FieldByName("MB001")->AsString());
        std::sort(codes.begin(), codes.end());
        return codes;
    };
    struct Case {
        const char* name;
        std::string previous;
        std::vector<int> chosen;  // conditions switched on; -1 clicks the first menu item
        std::string where;        // what the records shown satisfy
        const char* message;      // shown when the filter fails
    };
    // These are table-qualified condition texts. The final check expects condition 0 to hold
    // invalid again, and stock serves as the previous condition of one case.
    const std::string invalid = "INVMB.MB015='N'";
    const std::string stock = "INVMB.MB009>=400";
    // A previous condition is joined by "and" to the chosen conditions joined by "or". Choosing -1
    // clicks the first menu item, which applies condition 0 alone. "All", an empty previous
    // condition, or one equal to a chosen condition leaves only the conditions. With none chosen,
    // the previous records stay. Choice 2 puts malformed text into condition 0, which the database
    // refuses with E;000032, keeping the previous records.
    const Case cases[] = {
        {"two conditions after a query",
         "MB001 like 'HW%'",
         {0, 1},
         "MB001 like 'HW%' and (MB015='N' or MB009>=400)",
         ""},
        {"one condition from the menu",
         "MB001 like 'HW%'",
         {-1},
         "MB001 like 'HW%' and MB015='N'",
         ""},
        {"no previous condition", "", {0, 1}, "MB015='N' or MB009>=400", ""},
        {"the previous condition already among them", stock, {0, 1}, "MB015='N' or MB009>=400", ""},
        {"after all records", "All", {1}, "MB009>=400", ""},
        {"no condition chosen", "MB001 like 'EC%'", {}, "MB001 like 'EC%'", ""},
        {"a condition the database refuses",
         "MB001 like 'RM%'",
         {2},
         "MB001 like 'RM%'",
         "E;000032"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case reopens on its previous condition and switches every condition off, since IsOn
        // would otherwise carry over from the last case.
        f->OpenWithCondition(main, c.previous, "MB001");
        for (int i = 0; i < grid->Conditions->Count(); ++i)
            grid->Conditions->Items(i)->IsOn = false;
        std::string saved;
        for (int i : c.chosen) {
            if (i == 2) {
                // Condition 0's text is saved and put back after the run so later cases and the
                // final check see the original.
                saved = grid->Conditions->Items(0)->MatchValue;
                grid->Conditions->Items(0)->MatchValue = "MB015 = = 'N'";
                grid->Conditions->Items(0)->IsOn = true;
            } else if (i >= 0) {
                grid->Conditions->Items(i)->IsOn = true;
            }
        }
        client.manager->Messages.clear();
        if (!c.chosen.empty() && c.chosen[0] == -1)
            f->ColourConditionClick(f->pmColorCondition->Items()->Items(0));
        else
            f->RunColourFilter();
        if (!saved.empty()) grid->Conditions->Items(0)->MatchValue = saved;
        EXPECT_EQ(items(), StoredItemCodes(c.where));
        EXPECT_FALSE(items().empty());
        // The filter narrows the records without replacing LastCondition.
        EXPECT_EQ(f->LastCondition, c.previous);
        EXPECT_EQ(f->pgHead->ActivePage(), f->tbsBrowse);
        EXPECT_EQ(f->EditState, esBrowse);
        if (*c.message) {
            ASSERT_FALSE(client.manager->Messages.empty());
            EXPECT_EQ(client.manager->Messages.back(), c.message);
        } else {
            EXPECT_TRUE(client.manager->Messages.empty());
        }
    }
    EXPECT_EQ(invalid, grid->Conditions->Items(0)->MatchValue);
}

TEST_P(FrmSingleTest, LinkConditionsFromTheLinkRow) {
    auto data = std::make_unique<TClientDataSet>(nullptr);
    data->FieldDefs().Add("A", TFieldType::ftString, 30);
    data->FieldDefs().Add("B", TFieldType::ftString, 30);
    // A two-column data set supplies the source values; each case appends and posts a record,
    // which is then current when LinkCondition runs.
    data->CreateDataSet();
    // MR002 .. MR011: sequence, selector, source 1, source 2, program, target 1, target 2,
    // separator, selector value, order.
    auto row = [](const char* s1, const char* s2, const char* t1, const char* t2, const char* x) {
        // Builds a ten-entry row: sequence 0001, blank selector, the two sources, program PURI01,
        // the two targets, the separator, blank selector value and order 0001.
        return std::vector<std::string>{"0001", "", s1, s2, "PURI01", t1, t2, x, "", "0001"};
    };
    struct Case {
        const char* name;
        std::vector<std::string> row;
        const char* a;
        const char* b;
        uint8_t sqlType;
        std::string condition;
    };
    // Values are quoted with doubled quotes, so O'NEIL gives 'O''NEIL'. Two sources into one
    // target join with the separator, 2201 and 0001 giving '2201-0001', or '22010001' without one.
    // One source split into two targets uses SUBSTRING with the + operator under type 0, four
    // characters each for 2201-0001, and || under type 1. One blank of two values gives ''.
    // All-blank values, or a row shorter than ten entries, give an empty condition.
    const Case cases[] = {
        {"same source, same target", row("A", "A", "MA001", "MA001", ""), "V0001", "", 0,
         "MA001='V0001'"},
        {"same source, blank value", row("A", "A", "MA001", "MA001", ""), "  ", "x", 0, ""},
        {"a quote in the value", row("A", "A", "MA001", "MA001", ""), "O'NEIL", "", 1,
         "MA001='O''NEIL'"},
        {"two sources, two targets", row("A", "B", "TC001", "TC002", ""), "2201", "0001", 0,
         "TC001='2201' and TC002='0001'"},
        {"two sources, two targets, one blank", row("A", "B", "TC001", "TC002", ""), "", "0001", 0,
         "TC001='' and TC002='0001'"},
        {"two sources, two targets, both blank", row("A", "B", "TC001", "TC002", ""), "", "", 0,
         ""},
        {"two sources, one target, separator", row("A", "B", "TC003", "TC003", "-"), "2201", "0001",
         0, "TC003='2201-0001'"},
        {"two sources, one target, no separator", row("A", "B", "TC003", "TC003", ""), "2201",
         "0001", 1, "TC003='22010001'"},
        {"one source, two targets, first dialect", row("A", "A", "TC001", "TC002", "-"),
         "2201-0001", "", 0, "SUBSTRING(TC001,1,4)+'-'+SUBSTRING(TC002,1,4)='2201-0001'"},
        {"one source, two targets, second dialect", row("A", "A", "TC001", "TC002", "-"), "2201-01",
         "", 1, "TC001||'-'||TC002='2201-01'"},
        {"one source, two targets, blank value", row("A", "A", "TC001", "TC002", "-"), "", "", 1,
         ""},
        {"a row too short", {"0001", "", "A"}, "x", "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data->Append();
        data->FieldByName("A")->SetAsString(c.a);
        data->FieldByName("B")->SetAsString(c.b);
        data->Post();
        EXPECT_EQ(TfrmSingle::LinkCondition(c.row, data.get(), c.sqlType), c.condition);
    }

    // The links of the sample program: the supplier and the currency open their programs.
    EXPECT_EQ(form_->LinkFields, std::string("MB007\x03MB012\x03"));
    const std::string item = StoredItemCodes("MB007 <> ''").at(0);
    Locate(item);
    std::string program, condition;
    // program and condition are out parameters; the condition pairs the linked program's key field
    // with the current record's value.
    ASSERT_TRUE(form_->LookupLinkedValue(Main(), Main()->FieldByName("MB007"), program, condition));
    EXPECT_EQ(program, "PURI01");
    EXPECT_EQ(condition, "MA001='" + StoredValue(item, "MB007") + "'");
    ASSERT_TRUE(form_->LookupLinkedValue(Main(), Main()->FieldByName("MB012"), program, condition));
    EXPECT_EQ(program, "CMSI09");
    EXPECT_EQ(condition, "MF001='" + StoredValue(item, "MB012") + "'");
    // A field outside LinkFields gives false, and so does a link field with an empty value.
    EXPECT_FALSE(
        form_->LookupLinkedValue(Main(), Main()->FieldByName("MB002"), program, condition));
    Locate(StoredItemCodes("MB007 = ''").at(0));
    EXPECT_FALSE(
        form_->LookupLinkedValue(Main(), Main()->FieldByName("MB007"), program, condition));
}

TEST_P(FrmSingleTest, PrintFormatsWithTheLocalDefault) {
    const std::string item = StoredItemCodes("MB001 like 'FG%'").at(0);
    Locate(item);
    std::vector<std::string> formats;
    // The formats are read for alias INVR01 and ordered by name, the order the menu is expected to
    // show.
    for (const auto& row : Stored("SELECT NT002 FROM WARRANT WHERE UPPER(NT001) LIKE '%INVR01%' "
                                  "ORDER BY NT002"))
        formats.push_back(row[0]);
    ASSERT_GE(formats.size(), 2u);
    EXPECT_EQ(form_->ProgramAlias, "INVR01");
    // The ini entry, in section VoucherFormatDef under key INVR01_ plus the item code, makes the
    // second format this item's local default, so only menu item 1 should be checked.
    WriteInstallFile("UserDef.ini",
                     "[VoucherFormatDef]\r\nINVR01_" + item + "=" + formats[1] + "\r\n");
    TMenuItem* menu = form_->miVoucherFormats;
    // The menu is filled each time it opens, and opening it again must not add items.
    form_->MenuItem1Click(nullptr);
    ASSERT_EQ(menu->Count(), static_cast<int>(formats.size()));
    for (int i = 0; i < menu->Count(); ++i) {
        SCOPED_TRACE(formats[static_cast<size_t>(i)]);
        EXPECT_EQ(menu->Items(i)->Caption(), formats[static_cast<size_t>(i)]);
        EXPECT_TRUE(menu->Items(i)->Enabled());
        EXPECT_TRUE(menu->Items(i)->RadioItem());
        EXPECT_EQ(menu->Items(i)->Checked(), i == 1);
    }
    // Opening the menu again keeps it; the print pop-up fills its own.
    form_->MenuItem1Click(nullptr);
    EXPECT_EQ(menu->Count(), static_cast<int>(formats.size()));
    form_->popPrintPopup(nullptr);
    EXPECT_EQ(form_->miVoucherFormatsPrint->Count(), static_cast<int>(formats.size()));
    // The print pop-up's menu checks the same default.
    EXPECT_TRUE(form_->miVoucherFormatsPrint->Items(1)->Checked());

    // Choosing another format asks, then makes it the default of this computer.
    ScriptedDialogs()->Answer(mrOk);
    form_->VoucherFormatClick(menu->Items(0));
    EXPECT_TRUE(Shown("W;100079"));
    EXPECT_NE(LastText().find(formats[0]), std::string::npos);
    EXPECT_TRUE(menu->Items(0)->Checked());
    EXPECT_FALSE(menu->Items(1)->Checked());
    // A fresh TUserDefIni reads the default back, keyed by alias and item code.
    EXPECT_EQ(TUserDefIni().GetDefaultFormat("INVR01", item), formats[0]);
    // Declined, nothing changes; confirmed on the checked one, the default goes.
    ScriptedDialogs()->Answer(mrCancel);
    form_->VoucherFormatClick(menu->Items(0));
    EXPECT_TRUE(menu->Items(0)->Checked());
    ScriptedDialogs()->Answer(mrOk);
    form_->VoucherFormatClick(menu->Items(0));
    EXPECT_FALSE(menu->Items(0)->Checked());
    // Confirming the already-checked format unchecks it and leaves kNoFormat as the default.
    EXPECT_EQ(TUserDefIni().GetDefaultFormat("INVR01", item), TUserDefIni::kNoFormat);

    // A report without formats offers one disabled item.
    form_->ProgramAlias = "NOSUCH";
    form_->FillVoucherFormats(menu, true);
    ASSERT_EQ(menu->Count(), 1);
    EXPECT_FALSE(menu->Items(0)->Enabled());
    EXPECT_EQ(menu->Items(0)->Caption(), "<无格式>");
}

TEST_P(FrmSingleTest, ImportSavesEachRecordAndStopsAtTheFirstFailure) {
    const std::string existing = StoredItemCodes("MB001 like 'PK%'").at(0);
    // Each record is one item element with one head row; MB003 and MB009 are fixed so every saved
    // record can be checked for them.
    auto record = [](const std::string& code, const std::string& name) {
        return "<item><head><row MB001=\"" + code + "\" MB002=\"" + name +
               "\" MB003=\"导入规格\" MB009=\"15\"/></head></item>";
    };
    // headfields also names NOFIELD; the two-record case expects both records saved anyway.
    auto document = [](const std::string& records) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><dataimport "
               "headfields=\"MB001|MB002|MB003|MB009|NOFIELD\" bodyfields=\"\">" +
               records + "</dataimport>";
    };
    struct Case {
        const char* name;
        std::string xml;
        std::vector<std::string> stored;  // item codes saved
        const char* message;              // shown at the end, empty for none
        std::string text;                 // part of its text
    };
    // Saving stops at the first record that fails. IMP-12 has no name, so the valid IMP-13 after
    // it is not saved either, and the closing E;000032 text contains 已保存1笔 with the count saved.
    // Text that is not well-formed XML saves nothing.
    const Case cases[] = {
        {"two records",
         document(record("IMP-01", "导入一") + record("IMP-02", "导入二")),
         {"IMP-01", "IMP-02"},
         "",
         ""},
        {"the second without a name",
         document(record("IMP-11", "导入一") + record("IMP-12", "") + record("IMP-13", "导入三")),
         {"IMP-11"},
         "E;000032",
         "已保存1笔"},
        {"the second already stored",
         document(record("IMP-21", "导入一") + record(existing, "导入二")),
         {"IMP-21"},
         "E;000032",
         "已保存1笔"},
        {"no XML",
         "<dataimport headfields=\"MB001\"><item><head><row MB001=\"IMP-31\"/>",
         {},
         "E;000032",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both flags are set to the opposite of what ImportData leaves, so the checks below show
        // that each import sets CloseOnShow and clears KeepOnAdd.
        form_->CloseOnShow = false;
        form_->KeepOnAdd = true;
        Messages().clear();
        form_->ImportData(c.xml);
        EXPECT_TRUE(form_->CloseOnShow);
        EXPECT_FALSE(form_->KeepOnAdd);
        EXPECT_EQ(form_->EditState, esBrowse);
        for (const std::string& code : c.stored) {
            EXPECT_EQ(StoredValue(code, "MB003"), "导入规格") << code;
            EXPECT_EQ(StoredValue(code, "MB009"), "15") << code;
        }
        // The first five characters of the first saved code, for example IMP-1 from IMP-11, match
        // every code of that case, so any record saved after the failure would show up; the
        // malformed case uses IMP-3.
        const std::string prefix = c.stored.empty() ? "IMP-3" : c.stored[0].substr(0, 5);
        EXPECT_EQ(StoredItemCodes("MB001 like '" + prefix + "%'"), c.stored);
        if (*c.message) {
            ASSERT_FALSE(Messages().empty());
            EXPECT_EQ(Messages().back(), c.message);
            if (!c.text.empty())
                EXPECT_NE(LastText().find(c.text), std::string::npos) << LastText();
        } else {
            EXPECT_TRUE(Messages().empty()) << Messages().front();
        }
    }
    EXPECT_EQ(StoredValue(existing, "MB002"),
              Stored("SELECT MB002 FROM INVMB WHERE MB001 = " + QuotedStr(existing))[0][0]);
}

TEST_P(FrmSingleTest, ImportModeSavesAndClosesTheWindow) {
    Client client;
    OpenClient(client, "DS", [](TfrmSingleSample* f) {
        // Mode 11 imports the XML given in StartParamText while the form opens. The elements a and
        // b each wrap one record's head.
        f->OpenMode = 11;
        f->StartParamText =
            "<dataimport headfields=\"MB001|MB002|MB003\"><a><head><row MB001=\"IMP-41\" "
            "MB002=\"甲\" MB003=\"乙\"/></head></a><b><head><row MB001=\"IMP-42\" MB002=\"丙\" "
            "MB003=\"丁\"/></head></b></dataimport>";
    });
    // Both records are already stored when OpenClient returns, and CloseOnShow is set.
    EXPECT_TRUE(client.form->CloseOnShow);
    EXPECT_EQ(StoredItemCodes("MB001 like 'IMP-4%'"),
              (std::vector<std::string>{"IMP-41", "IMP-42"}));
    EXPECT_EQ(StoredValue("IMP-42", "MB003"), "丁");
    // The window closes once it is up (the close waits in the message queue).
    Application()->ProcessMessages();
    EXPECT_FALSE(client.form->Visible());
    // The import mode's close hands the host 2.
    EXPECT_EQ(client.form->ReturnCode, 2);
}

TEST_P(FrmSingleTest, TheSecondOfTwoClientsSavingTheSameRecordIsRefused) {
    const std::string item = StoredItemCodes("MB001 like 'HW%'").at(4);
    // FLAG is read before either save so the test can show that exactly one save reached the
    // database.
    const std::string flag = StoredValue(item, "FLAG");
    Client other;
    OpenClient(other, "DS");
    TClientDataSet* theirs = other.module->cdsMain;
    // Both clients open only this record, each on its own session.
    other.form->OpenWithCondition(theirs, "MB001 = " + QuotedStr(item), "MB001");
    form_->OpenWithCondition(Main(), "MB001 = " + QuotedStr(item), "MB001");
    // Both start editing the same record.
    ASSERT_TRUE(form_->DoEdit());
    ASSERT_TRUE(other.form->DoEdit());
    Set("MB002", "第一位用户");
    theirs->FieldByName("MB002")->SetAsString("第二位用户");
    theirs->FieldByName("MB003")->SetAsString("第二位的规格");
    // The first save stores its name and, as checked below, raises FLAG by one.
    ASSERT_TRUE(form_->DoSave());
    EXPECT_EQ(StoredValue(item, "MB002"), "第一位用户");
    // The second save finds the record changed: refused, still editing, the user's values
    // kept, the database keeping the first user's.
    other.manager->Messages.clear();
    EXPECT_FALSE(other.form->DoSave());
    EXPECT_NE(std::find(other.manager->Messages.begin(), other.manager->Messages.end(), "E;000008"),
              other.manager->Messages.end());
    EXPECT_EQ(other.form->EditState, esEdit);
    EXPECT_EQ(theirs->State(), TDataSetState::dsEdit);
    EXPECT_TRUE(other.form->LastSaveFailed);
    EXPECT_EQ(theirs->FieldByName("MB002")->AsString(), "第二位用户");
    EXPECT_EQ(theirs->FieldByName("MB003")->AsString(), "第二位的规格");
    EXPECT_EQ(StoredValue(item, "MB002"), "第一位用户");
    EXPECT_NE(StoredValue(item, "MB003"), "第二位的规格");
    EXPECT_EQ(StoredValue(item, "FLAG"), IntToStr(StrToIntDef(flag, -9) + 1));
    // Cancelling discards the refused edit.
    ScriptedDialogs()->Answer(mrCancel);
    // The cancel confirmation is answered mrCancel, yet the refused edit still ends with no
    // changes left in the client's log.
    other.form->DoCancel(true);
    EXPECT_EQ(other.form->EditState, esBrowse);
    EXPECT_EQ(theirs->ChangeCount(), 0);
}

// Each test runs twice, once with each backend name as its parameter.
INSTANTIATE_TEST_SUITE_P(Backends, FrmSingleTest, ::testing::Values("sqlite", "postgresql"));

}  // namespace
}  // namespace test
}  // namespace kz
