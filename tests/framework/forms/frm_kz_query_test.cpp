// The query-job form signed on to the real server objects on the sample database: conditions
// from the page's controls, the request it sends to the query server, the body labelled and
// formatted from the server's answer, the messages of failed queries, code checks, the page
// rules of the body and the keys of the form.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/conditions/select_panel.h"
#include "framework/controls/fdb_grid.h"
#include "framework/controls/kz_edits.h"
#include "framework/data/dm_kz_query.h"
#include "framework/data/server_protocol.h"
#include "framework/forms/form_builder.h"
#include "framework/forms/frm_kz_query.h"
#include "framework/language/code_converter.h"
#include "platform/db/client_data_set.h"
#include "platform/db/numeric_fields.h"
#include "platform/rtl/automation.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/sysutils.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/keys.h"
#include "platform/vcl/mask.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/stdctrls.h"
#include "platform/vcl/ww_controls.h"
#include "platform/vcl/ww_grid.h"
#include "server/objects/query_server_object.h"
#include "tests/framework/data/server_module_fixture.h"

namespace kz {
namespace {

// A query window on the systems of the suite. Page one counts the tables of the current
// system (ADMMC-50) under a range panel, a list panel, a name edit, a kind check box and a kind
// combo box; page two lists items (INVMB-01) under an item edit (required), a date edit, a
// date range panel and a year-month range panel.
class TfrmKzQuerySample : public TfrmKzQuery {
    // The class macro pairs with KZ_DEFINE_CLASS and the empty DescribeClass after the class body,
    // which adds nothing to the builder.
    KZ_CLASS(TfrmKzQuerySample, TfrmKzQuery)
  public:
    // The constructor builds both query pages. ts01 comes from the base form, and ts02 is added
    // here, so the pages' indexes 0 and 1 match the slots that PrepareSettings fills. Panels sit
    // in the left column at x=10 and edits in the right column at x=340, each stacked by its top
    // offset.
    explicit TfrmKzQuerySample(TComponent* owner) : TfrmKzQuery(owner) {
        SetBounds(0, 0, 760, 560);
        ts01->SetCaption("查笔数");
        // Range panels are filled through their BeginEdit and EndEdit boxes. The discrete panel
        // spKinds is filled through its Items list, as the condition cases do.
        spTables = Panel(ts01, "spTables", sp_Range, 10);
        spKinds = Panel(ts01, "spKinds", sp_Discrete, 80);
        edName = MakeEdit<TEdit>(ts01, "edName", 160);
        chkKind = MakeComponent<TCheckBox>(this, ts01, "chkKind");
        chkKind->SetBounds(10, 190, 120, 21);
        cboKind = MakeComponent<TComboBox>(this, ts01, "cboKind");
        cboKind->SetBounds(10, 220, 160, 21);
        // The item order matters to value maps such as "ALL,1,3". Index 0 takes ALL, which yields
        // no condition, index 1 takes '1' and index 2 takes '3'.
        for (const char* kind : {"全部", "主档单头", "交易单头档"})
            cboKind->Items()->Add(kind);

        // The page's caption reappears in the required-control dialog and in the form caption
        // after a run.
        ts02 = AddQueryPage("ts02", "查品号");
        edItem = MakeEdit<TEdit>(ts02, "edItem", 10);
        edDate = MakeEdit<TEdit>(ts02, "edDate", 40);
        edNote = MakeEdit<TMaskEdit>(ts02, "edNote", 70);
        spDates = Panel(ts02, "spDates", sp_Range, 100);
        spMonths = Panel(ts02, "spMonths", sp_Range, 170);
    }

    // The base settings come first and then each page's slot is overwritten. A spec such as
    // "ADMMC-50" is split at the dash into table "ADMMC" and number "50" in the request. A
    // condition map lists "control:TABLE.FIELD" pairs joined by '|'. A master link names a head
    // field whose current value becomes a condition. MC000 is listed as a number field, so the
    // body formats it numerically. The check-box entry for MB004 later shows up in the body's list
    // as "MB004;CheckBox;Y;N".
    void PrepareSettings() override {
        TfrmKzQuery::PrepareSettings();
        QuerySpecs[0] = "ADMMC-50";
        MasterLinks[0] = "MA001:ADMMC.MC004";
        ConditionMaps[0] = "spTables:ADMMC.MC001|edName:ADMMC.MC002";
        NumberFieldLists[0] = "MC000";
        QuerySpecs[1] = "INVMB-01";
        ConditionMaps[1] = "edItem:INVMB.MB001";
        RequiredControls[1] = "edItem";
        ControlTypeLists[1]->Add("MB004;CheckBox");
    }

    // The controls are public so the fixture can set them directly and read their state.
    TTabSheet* ts02 = nullptr;
    TSelectPanel* spTables = nullptr;
    TSelectPanel* spKinds = nullptr;
    TEdit* edName = nullptr;
    TCheckBox* chkKind = nullptr;
    TComboBox* cboKind = nullptr;
    TEdit* edItem = nullptr;
    TEdit* edDate = nullptr;
    TMaskEdit* edNote = nullptr;
    TSelectPanel* spDates = nullptr;
    TSelectPanel* spMonths = nullptr;

  private:
    // Every panel gets the same size and no column header. Only its style and vertical offset
    // differ.
    TSelectPanel* Panel(TTabSheet* page, const char* name, TSelectStyle style, int top) {
        auto* panel = MakeComponent<TSelectPanel>(this, page, name);
        panel->SetBounds(10, top, 315, 57);
        panel->SetStyle(style);
        panel->SetShowColumnHeader(false);
        return panel;
    }
    // One template serves both TEdit and TMaskEdit, so edNote can take an edit mask while sharing
    // the right-hand layout.
    template <class EditClass>
    EditClass* MakeEdit(TTabSheet* page, const char* name, int top) {
        auto* edit = MakeComponent<EditClass>(this, page, name);
        edit->SetBounds(340, top, 160, 21);
        return edit;
    }
};
// The definition macro registers the sample class against TfrmKzQuery.
KZ_DEFINE_CLASS(TfrmKzQuerySample, TfrmKzQuery)
void TfrmKzQuerySample::DescribeClass(TClassBuilder<TfrmKzQuerySample>&) {}

// Stands between the form and the query server: passes every call on and keeps the requests.
class TQueryServerTap : public IDispatch {
  public:
    // The tap wraps the module's real query-server object, so the form still receives genuine
    // answers while the fixture watches.
    explicit TQueryServerTap(Variant inner) : inner_(std::move(inner)) {}
    Variant Invoke(std::string_view member, DispatchKind kind,
                   std::vector<Variant>& args) override {
        // The request is recorded before the call is forwarded, so a query the server rejects
        // still counts as sent. Only the get-query-data member is recorded, compared without
        // regard to case, and only its first argument. Calls with no arguments are skipped.
        if (SameText(std::string(member), protocol::query::kGetQueryData) && !args.empty())
            Requests.push_back(args[0]);
        return inner_.AsDispatch()->Invoke(member, kind, args);
    }
    std::vector<Variant> Requests;

  private:
    Variant inner_;
};

// Stands before the broker's validator: counts the code checks.
class TValidatorTap : public IDispatch {
  public:
    explicit TValidatorTap(Variant inner) : inner_(std::move(inner)) {}
    Variant Invoke(std::string_view member, DispatchKind kind,
                   std::vector<Variant>& args) override {
        // Every CheckValue call is counted, whatever its outcome, before it is passed on to the
        // real validator.
        if (SameText(std::string(member), "CheckValue")) ++Checks;
        return inner_.AsDispatch()->Invoke(member, kind, args);
    }
    int Checks = 0;

  private:
    Variant inner_;
};

// Runs of blanks as one, no blanks at the ends: SQL reads them alike.
std::string Squeezed(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += c;
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

}  // namespace

namespace test {
namespace {

// The fixture is parametrised by backend name. It relies on ServerModuleFixture for db_, brokers_,
// manager_, dm_ and the Connect and New helpers.
class FrmKzQueryTest : public ServerModuleFixture {
  protected:
    // When the fixture has no database, form_ stays null, and TearDown checks for that.
    void SetUp() override {
        ServerModuleFixture::SetUp();
        // The base SetUp has to run first, because the database, brokers and message manager come
        // from it.
        if (!db_) return;
        Application()->HostsPrograms = true;
        form_ = New<TfrmKzQuerySample>(nullptr);
        form_->SetName("frmCNTQ08");
        form_->SetModuleFileName("/opt/kz/cntq08c.so");
        // The module must exist before Brokers, DataModule and OpenWithParams use it. The open
        // parameters are the user, company ID, company database, 0 and an empty Variant.
        TdmKzQuery* m = Connect<TdmKzQuery>("CNTQ08", "DS", form_);
        form_->Brokers = brokers_.get();
        form_->DataModule = m;
        form_->OpenWithParams(VarArrayOf({Variant(brokers_->UserID), Variant(brokers_->CompanyID),
                                          Variant(brokers_->CompanyDB), Variant(0), Variant()}));
        form_->GroupList = "'ADMIN'";
        // All rights from 0 to 14 are cleared and then set one by one before ApplyRights, so every
        // switch the rights govern starts enabled.
        form_->UserRights.reset();
        for (int r = 0; r <= 14; ++r)
            form_->UserRights.set(static_cast<size_t>(r));
        form_->ApplyRights();
        form_->Show();
        // The tap is installed after the form has opened, so only the requests made by the tests
        // pass through it. The fixture and the module's Variant share ownership of the tap.
        tap_ = std::make_shared<TQueryServerTap>(m->QueryServer);
        m->QueryServer = Variant(std::static_pointer_cast<IDispatch>(tap_));
        // Making ADM the current head record gives the default master link its value. The dialogs
        // and messages from setting up are then cleared, so each test starts with empty
        // transcripts.
        ShowSystem("ADM");
        ScriptedDialogs()->Clear();
        Messages().clear();
    }
    // The module is released before the form it was connected to is freed. Queued messages are
    // then processed before the application's hosting flag is reset.
    void TearDown() override {
        if (form_) {
            dm_.reset();
            TObject::Free(form_);
            form_ = nullptr;
        }
        Application()->ProcessMessages();
        Application()->HostsPrograms = false;
        ScriptedDialogs()->Clear();
        ServerModuleFixture::TearDown();
    }

    // This is an unchecked static_cast, so dm_ must hold the module that Connect<TdmKzQuery> made.
    TdmKzQuery* Module() { return static_cast<TdmKzQuery*>(dm_.get()); }
    TClientDataSet* Head() { return Module()->cdsMain; }
    TClientDataSet* Body() { return Module()->cdsBody; }
    // Every system in the head, the given one current.
    void ShowSystem(const std::string& system) {
        form_->OpenWithCondition(Head(), "All", "MA001");
        while (Head()->GetNextPacket() > 0) {
        }
        ASSERT_TRUE(Head()->Locate("MA001", Variant(system))) << system;
        form_->ApplyFunctionSwitches();
    }
    // The change handler is called directly after the page is set, so the form reacts as it would
    // to a user's switch of page, for example by moving btnView2.
    void ShowPage(TTabSheet* page) {
        form_->pgBody->SetActivePage(page);
        form_->pgBodyChange(form_->pgBody);
    }
    // This opens a separate connection that bypasses the form and its server objects. Every value
    // comes back as a trimmed string, so expected values compare without padding.
    std::vector<std::vector<std::string>> Stored(const std::string& sql) {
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
    // The result is -1 when the query returns no rows or its first cell is not an integer.
    int StoredCount(const std::string& sql) {
        const auto rows = Stored(sql);
        return rows.empty() ? -1 : StrToIntDef(rows[0][0], -1);
    }
    // This returns a reference so tests can clear the message codes between steps. Codes look like
    // "E;000003".
    std::vector<std::string>& Messages() { return manager_->Messages; }
    bool Shown(const std::string& code) const {
        return std::find(manager_->Messages.begin(), manager_->Messages.end(), code) !=
               manager_->Messages.end();
    }
    int ShownTimes(const std::string& code) const {
        return static_cast<int>(
            std::count(manager_->Messages.begin(), manager_->Messages.end(), code));
    }
    // The text of the most recent scripted dialog, or an empty string when none has been shown.
    std::string LastText() const {
        const auto& t = ScriptedDialogs()->Transcript();
        return t.empty() ? std::string() : t.back().Text;
    }
    int Dialogs() const { return static_cast<int>(ScriptedDialogs()->Transcript().size()); }
    // The body's column as shown, record by record.
    std::vector<std::string> Column(const std::string& field) {
        std::vector<std::string> values;
        for (Body()->First(); !Body()->Eof(); Body()->Next())
            values.push_back(Body()->FieldByName(field)->DisplayText());
        return values;
    }
    std::string Element(const Variant& request, int i) { return VarToStr(request[i]); }
    // The condition the page's controls make, as sent.
    std::string Condition() {
        form_->BuildConditionText();
        return Squeezed(form_->ExtraCondition);
    }
    // The mask is removed first because one case puts a date mask on spTables. Left in place, that
    // mask would shape the next case's blank text.
    void ClearConditions() {
        for (TSelectPanel* p : {form_->spTables, form_->spDates, form_->spMonths}) {
            p->SetEditMask("");
            p->BeginEdit()->SetText("");
            p->EndEdit()->SetText("");
        }
        // An item index of -1 means nothing is chosen, which the combo cases expect to give no
        // condition.
        form_->spKinds->Items()->Clear();
        for (TCustomEdit* e : std::initializer_list<TCustomEdit*>{form_->edName, form_->edItem,
                                                                  form_->edDate, form_->edNote})
            e->SetText("");
        form_->chkKind->SetChecked(false);
        form_->cboKind->SetItemIndex(-1);
    }

    // The raw pointer is owned by the fixture and freed in TearDown.
    TfrmKzQuerySample* form_ = nullptr;
    std::shared_ptr<TQueryServerTap> tap_;
};

TEST_P(FrmKzQueryTest, ConditionsFromThePageControls) {
    // edDate and spDates are made date controls, so "2024/03/05" is sent as '20240305'. spMonths
    // takes the other-mask type, under which "2024/01" is sent as '20240101'.
    form_->SetDateControls("edDate,spDates");
    form_->spMonths->SetValueType(vt_OtherMask);
    // The date cases assume date kind 1 with separator "/", meaning year, month and day typed with
    // slashes.
    ASSERT_EQ(form_->Sys001Value, 1);
    ASSERT_EQ(form_->Sys002Text, "/");
    struct Case {
        const char* name;
        TTabSheet* page;
        std::string map;
        std::function<void()> set;
        std::string condition;
    };
    TfrmKzQuerySample* f = form_;
    auto range = [](TSelectPanel* p, const char* low, const char* high) {
        p->BeginEdit()->SetText(low);
        p->EndEdit()->SetText(high);
    };
    // Each case swaps its own map into its page's slot. Equal ends give an equality. A lone lower
    // end gives >=. A lone upper end gives <= OR IS NULL. With a check box map "1,3", a tick takes
    // the first value and no tick takes the second. ALL anywhere yields no condition. A quote is
    // doubled. A control the form lacks is ignored. Several controls are joined by AND in map
    // order.
    const Case cases[] = {
        {"range, both ends", f->ts01, "spTables:ADMMC.MC001",
         [&] { range(f->spTables, "ADMMA", "ADMMC"); },
         "(ADMMC.MC001 Between 'ADMMA' and 'ADMMC')"},
        {"range, the same value at both ends", f->ts01, "spTables:ADMMC.MC001",
         [&] { range(f->spTables, "ADMMB", "ADMMB"); }, "(ADMMC.MC001='ADMMB')"},
        {"range, the lower end", f->ts01, "spTables:ADMMC.MC001",
         [&] { range(f->spTables, "ADMMB", ""); }, "(ADMMC.MC001>= 'ADMMB')"},
        {"range, the upper end", f->ts01, "spTables:ADMMC.MC001",
         [&] { range(f->spTables, "", "ADMMB"); },
         "(ADMMC.MC001<= 'ADMMB' OR ADMMC.MC001 IS NULL )"},
        {"range, reversed and turned round when the panel is left", f->ts01, "spTables:ADMMC.MC001",
         [&] {
             // The ends are reversed. DoExit turns them round, so the sent range runs from ADMMA
             // to ADMTL.
             range(f->spTables, "ADMTL", "ADMMA");
             f->spTables->DoExit();
         },
         "(ADMMC.MC001 Between 'ADMMA' and 'ADMTL')"},
        {"range, both ends blank under a mask", f->ts01, "spTables:ADMMC.MC001",
         [&] { f->spTables->SetEditMask("9999/99/99;1;_"); }, ""},
        {"list, several items", f->ts01, "spKinds:ADMMC.MC003",
         [&] {
             // The captions go into the IN list in the order they were added, each quoted and
             // separated by ", ".
             for (const char* kind : {"1", "3", "4"})
                 f->spKinds->Items()->Add()->SetCaption(kind);
         },
         "(ADMMC.MC003 IN ('1', '3', '4'))"},
        {"list, one item", f->ts01, "spKinds:ADMMC.MC003",
         [&] { f->spKinds->Items()->Add()->SetCaption("2"); }, "(ADMMC.MC003 IN ('2'))"},
        {"list, empty", f->ts01, "spKinds:ADMMC.MC003", [] {}, ""},
        {"check box ticked", f->ts01, "chkKind:ADMMC.MC003;1,3",
         [&] { f->chkKind->SetChecked(true); }, "ADMMC.MC003='1'"},
        {"check box not ticked", f->ts01, "chkKind:ADMMC.MC003;1,3", [] {}, "ADMMC.MC003='3'"},
        {"check box for all, ticked", f->ts01, "chkKind:ADMMC.MC003;ALL,3",
         [&] { f->chkKind->SetChecked(true); }, ""},
        {"check box for all, not ticked", f->ts01, "chkKind:ADMMC.MC003;ALL,3", [] {}, ""},
        {"combo box, a kind", f->ts01, "cboKind:ADMMC.MC003;ALL,1,3",
         [&] { f->cboKind->SetItemIndex(2); }, "ADMMC.MC003='3'"},
        {"combo box, all", f->ts01, "cboKind:ADMMC.MC003;ALL,1,3",
         [&] { f->cboKind->SetItemIndex(0); }, ""},
        {"combo box, nothing chosen", f->ts01, "cboKind:ADMMC.MC003;ALL,1,3", [] {}, ""},
        {"edit text", f->ts01, "edName:ADMMC.MC002", [&] { f->edName->SetText(" 品号信息档 "); },
         "ADMMC.MC002='品号信息档'"},
        {"edit text keeps its own words", f->ts01, "edName:ADMMC.MC002",
         [&] { f->edName->SetText("Tom and Jerry"); }, "ADMMC.MC002='Tom and Jerry'"},
        {"edit text with a quote", f->ts01, "edName:ADMMC.MC002",
         [&] { f->edName->SetText("O'Neil"); }, "ADMMC.MC002='O''Neil'"},
        {"edit, empty", f->ts01, "edName:ADMMC.MC002", [] {}, ""},
        {"date edit", f->ts02, "edDate:INVMB.MB013", [&] { f->edDate->SetText("2024/03/05"); },
         "INVMB.MB013='20240305'"},
        {"date edit, not a date: sent as typed", f->ts02, "edDate:INVMB.MB013",
         [&] { f->edDate->SetText("abc"); }, "INVMB.MB013='abc'"},
        {"date range", f->ts02, "spDates:INVMB.MB013",
         [&] { range(f->spDates, "2024/01/01", "2024/03/31"); },
         "(INVMB.MB013 Between '20240101' and '20240331')"},
        {"year-month range", f->ts02, "spMonths:ACTMB.MB000",
         [&] { range(f->spMonths, "2024/01", "2024/03"); },
         "(ACTMB.MB000 Between '20240101' and '20240301')"},
        {"a control the form does not have", f->ts01, "cboNoSuch:ADMMC.MC003;ALL,1", [] {}, ""},
        {"several controls", f->ts01,
         "spTables:ADMMC.MC001|spKinds:ADMMC.MC003|edName:ADMMC.MC002|chkKind:ADMMC.MC003;1,3|"
         "cboKind:ADMMC.MC003;ALL,1,3",
         [&] {
             // chkKind ticked takes '1' from "1,3", and cboKind at index 1 takes '1' from
             // "ALL,1,3", so MC003='1' appears twice.
             range(f->spTables, "ADMMA", "ADMMC");
             f->spKinds->Items()->Add()->SetCaption("1");
             f->spKinds->Items()->Add()->SetCaption("2");
             f->edName->SetText("表");
             f->chkKind->SetChecked(true);
             f->cboKind->SetItemIndex(1);
         },
         "(ADMMC.MC001 Between 'ADMMA' and 'ADMMC') AND (ADMMC.MC003 IN ('1', '2')) AND "
         "ADMMC.MC002='表' AND ADMMC.MC003='1' AND ADMMC.MC003='1'"},
        {"several controls, the first without a condition", f->ts01,
         "edName:ADMMC.MC002|cboKind:ADMMC.MC003;ALL,1,3|chkKind:ADMMC.MC003;1,3",
         [&] { f->cboKind->SetItemIndex(1); }, "ADMMC.MC003='1' AND ADMMC.MC003='3'"},
    };
    // The page's own map is saved and put back after each case, so later cases and the request
    // tests still see the sample's settings.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearConditions();
        ShowPage(c.page);
        // The page index chooses the settings slot, 0 for ts01 and 1 for ts02.
        const size_t page = static_cast<size_t>(c.page->PageIndex());
        const std::string saved = form_->ConditionMaps[page];
        form_->ConditionMaps[page] = c.map;
        c.set();
        EXPECT_EQ(Condition(), c.condition);
        form_->ConditionMaps[page] = saved;
    }
}

TEST_P(FrmKzQueryTest, TheRequestCarriesTheHeadAndThePageConditions) {
    // The master links on the current head record.
    struct LinkCase {
        const char* system;
        std::string links;
        std::string condition;
    };
    // Each link reads the named head field on the current record. Two links are joined by AND. An
    // empty head value, as for MA003 on QMS, an unknown field or an empty list each yield no
    // condition.
    const LinkCase links[] = {
        {"ADM", "MA001:ADMMC.MC004", "ADMMC.MC004='ADM'"},
        {"ADM", "MA001:ADMMC.MC004|MA004:ADMMA.MA004", "ADMMC.MC004='ADM' AND ADMMA.MA004='BASE'"},
        {"QMS", "MA003:ADMMC.MC005", ""},
        {"QMS", "MA003:ADMMC.MC005|MA001:ADMMC.MC004", "ADMMC.MC004='QMS'"},
        {"ADM", "NOSUCH:ADMMC.MC004", ""},
        {"ADM", "", ""},
    };
    for (const LinkCase& c : links) {
        SCOPED_TRACE(c.links + " on " + c.system);
        ShowSystem(c.system);
        form_->MasterLinks[0] = c.links;
        EXPECT_EQ(form_->MasterLinkCondition(0), c.condition);
    }
    // The default link is restored for the request cases below.
    form_->MasterLinks[0] = "MA001:ADMMC.MC004";

    // The language of the user interface.
    struct LanguageCase {
        const char* codePage;
        const char* language;
    };
    // Code page 936 maps to CHS, 950 to CHT and 437 to ENG. Any other page, or none, sends an
    // empty language element.
    const LanguageCase languages[] = {
        {"936", "CHS"}, {"950", "CHT"}, {"437", "ENG"}, {"1252", ""}, {"", ""}};
    // The converter's code page is shared state, so it is saved here and restored after the cases.
    const std::string codePage = form_->KzConverter()->UICodePage;
    for (const LanguageCase& c : languages) {
        SCOPED_TRACE(c.codePage);
        form_->KzConverter()->UICodePage = c.codePage;
        EXPECT_EQ(Element(form_->BuildRequest(0, ""), protocol::query::qrLanguage), c.language);
    }
    form_->KzConverter()->UICodePage = codePage;

    // Requests as sent, one after another on the first page.
    struct RunCase {
        const char* name;
        const char* system;
        std::function<void()> set;
        std::string condition;  // item 11
        Variant pageParams;     // item 12
    };
    // The page's conditions come before the master link. PageParams element 0 travels once as item
    // 12 and is then cleared, so the following run sends none. With FirstRun false the run sends
    // no condition at all.
    const RunCase runs[] = {
        {"the head's system", "ADM", [] {}, "ADMMC.MC004='ADM'", Variant()},
        {"the page's conditions first", "ADM",
         [&] {
             form_->spTables->BeginEdit()->SetText("ADMMA");
             form_->spTables->EndEdit()->SetText("ADMMC");
         },
         "(ADMMC.MC001 Between 'ADMMA' and 'ADMMC') AND ADMMC.MC004='ADM'", Variant()},
        {"page parameters", "INV", [&] { form_->PageParams.PutElement({0}, Variant("P-01")); },
         "ADMMC.MC004='INV'", Variant("P-01")},
        {"page parameters only once", "INV", [] {}, "ADMMC.MC004='INV'", Variant()},
        {"no link without the head's value", "QMS",
         [&] {
             form_->MasterLinks[0] = "MA003:ADMMC.MC005";
             form_->edName->SetText("品号信息档");
         },
         "ADMMC.MC002='品号信息档'", Variant()},
        {"no condition without the first run", "ADM", [&] { form_->FirstRun = false; }, "",
         Variant()},
    };
    // The order matters. The head record is chosen first, then the page, then the controls are
    // cleared and the link reset before the case sets its own values. Requests are cleared last,
    // so only this run's call is counted.
    for (const RunCase& c : runs) {
        SCOPED_TRACE(c.name);
        ShowSystem(c.system);
        ShowPage(form_->ts01);
        ClearConditions();
        form_->MasterLinks[0] = "MA001:ADMMC.MC004";
        c.set();
        tap_->Requests.clear();
        form_->RunQuery();
        // The run must make exactly one get-query-data call.
        ASSERT_EQ(tap_->Requests.size(), 1u);
        const Variant& r = tap_->Requests[0];
        ASSERT_TRUE(r.IsArray());
        // The request is a 14-element array indexed from 0. It holds the table and number split
        // from the spec, the company database and ID at 5 and 6, empty items 7 to 10, the
        // condition at 11, the page parameters at 12 and the language at 13.
        EXPECT_EQ(VarArrayLowBound(r, 1), 0);
        EXPECT_EQ(VarArrayHighBound(r, 1), 13);
        EXPECT_EQ(Element(r, 0), "ADMMC");
        EXPECT_EQ(Element(r, 1), "50");
        EXPECT_EQ(Element(r, 2), "");
        EXPECT_EQ(r[3].AsInteger(), 1);
        EXPECT_EQ(Element(r, 4), "");
        EXPECT_EQ(Element(r, 5), brokers_->CompanyDB);
        EXPECT_EQ(Element(r, 6), brokers_->CompanyID);
        for (int i = 7; i <= 10; ++i)
            EXPECT_TRUE(r[i].IsEmptyOrNull()) << i;
        EXPECT_EQ(Squeezed(Element(r, 11)), c.condition);
        if (c.pageParams.IsEmptyOrNull())
            EXPECT_TRUE(r[12].IsEmptyOrNull()) << VarToStr(r[12]);
        else
            EXPECT_EQ(Element(r, 12), VarToStr(c.pageParams));
        EXPECT_EQ(Element(r, 13), "CHS");
        // What was sent is spent.
        EXPECT_TRUE(form_->FirstRun);
        EXPECT_EQ(form_->ExtraCondition, "");
        EXPECT_TRUE(form_->PageParams[0].IsEmptyOrNull());
        EXPECT_EQ(form_->ActiveQueryPage, 0);
        EXPECT_EQ(form_->QueryTable, "ADMMC");
        EXPECT_EQ(form_->QueryNumber, "50");
    }
}

TEST_P(FrmKzQueryTest, TheBodyIsLabelledFromTheServersDescriptions) {
    // The expected row count is read straight from the database. More than three rows makes the
    // sort checks below meaningful.
    const int tables = StoredCount("SELECT COUNT(*) FROM ADMMC WHERE MC004 = 'ADM'");
    ASSERT_GT(tables, 3);
    // The form is still on ts01 with ADM current, so the run uses spec ADMMC-50 with the ADM link.
    form_->RunQuery();
    EXPECT_EQ(Dialogs(), 0) << LastText();
    ASSERT_TRUE(Body()->Active());
    ASSERT_EQ(Body()->RecordCount(), tables);
    EXPECT_EQ(form_->pgBody->ActivePage(), form_->tsResult);
    EXPECT_EQ(form_->LastQueryPage, form_->ts01);
    EXPECT_EQ(form_->gdMain->DataSource(), Module()->dsBody);
    EXPECT_EQ(form_->OrderBy, "MC001");
    EXPECT_NE(form_->QueryCommand.find("FROM ADMMC"), std::string::npos) << form_->QueryCommand;
    // The caption joins the program name, the bracketed company name and the caption of the page
    // that was queried.
    EXPECT_EQ(form_->Caption(), brokers_->ProgramName + "[KZN演示公司]-查笔数");

    // Labels in field order; an unlabelled field is hidden; a long text gets width 20.
    struct FieldCase {
        const char* field;
        const char* label;
        bool visible;
    };
    // Fields are checked in order. MC004, the master link's field, has no label and is hidden.
    // STATUS is the text column that gets width 20.
    const FieldCase fields[] = {{"MC001", "表/文档编号", true}, {"MC002", "名称", true},
                                {"MC003", "种类", true},        {"MC000", "笔数", true},
                                {"MC004", "", false},           {"STATUS", "状态", true},
                                {"CHANGE", "变化", true},       {"LAST_COUNTED", "上次计数", true}};
    ASSERT_EQ(Body()->Fields().Count(), 8);
    for (size_t i = 0; i < std::size(fields); ++i) {
        SCOPED_TRACE(fields[i].field);
        TField* f = Body()->Fields()[static_cast<int>(i)];
        EXPECT_EQ(f->FieldName(), fields[i].field);
        EXPECT_EQ(f->Visible(), fields[i].visible);
        if (fields[i].visible) EXPECT_EQ(f->DisplayLabel(), fields[i].label);
    }
    EXPECT_EQ(Body()->FieldByName("STATUS")->DisplayWidth(), 20);
    // The count takes the standard number format; its numbers are the table's rows.
    auto* count = As<TNumericField>(Body()->FieldByName("MC000"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->DisplayFormat, "#,##0.#######");
    ASSERT_TRUE(Body()->Locate("MC001", Variant("ADMMA")));
    // The ADMMA row's count must equal the row count of table ADMMA, read directly.
    EXPECT_EQ(count->AsInteger(), StoredCount("SELECT COUNT(*) FROM ADMMA"));
    EXPECT_EQ(form_->CurrencyFields, "");

    // The ordering column's title is coloured.
    for (const auto& [field, coloured] : {std::pair{"MC001", true}, {"MC002", false}}) {
        TColor brush = clWindow;
        TAlignment align = taCenter;
        form_->gdMainCalcTitleAttributes(form_->gdMain, field, nullptr, brush, align);
        EXPECT_EQ(brush == static_cast<TColor>(0xC8C800), coloured) << field;
    }

    // A title click sorts by the column, a second one the other way round.
    const std::vector<std::string> names = Column("MC001");
    std::vector<std::string> up = names, down = names;
    std::sort(up.begin(), up.end());
    std::sort(down.rbegin(), down.rend());
    ASSERT_NE(up, down);
    TField* name = Body()->FieldByName("MC001");
    struct SortCase {
        const std::vector<std::string>& order;
        int image;
    };
    // Three clicks on the same title alternate the order up, down, up. The title image is 0 for
    // ascending and 1 for descending, while the other column shows no image (-1).
    for (const SortCase& s : {SortCase{up, 0}, SortCase{down, 1}, SortCase{up, 0}}) {
        form_->gdMainTitleButtonClick(form_->gdMain, "MC001");
        EXPECT_EQ(Column("MC001"), s.order);
        TwwTitleImageAttributes image;
        form_->gdMainCalcTitleImage(form_->gdMain, name, image);
        EXPECT_EQ(image.ImageIndex, s.image);
        TwwTitleImageAttributes other;
        form_->gdMainCalcTitleImage(form_->gdMain, Body()->FieldByName("MC002"), other);
        EXPECT_EQ(other.ImageIndex, -1);
    }
}

TEST_P(FrmKzQueryTest, DisplayKindsOfTheBodyColumns) {
    // The first valid item with an 8-character date supplies the value, which is split into year,
    // month and day for the expected display.
    const auto items =
        Stored("SELECT MB001, MB013 FROM INVMB WHERE MB013 <> '' AND MB015 = 'Y' ORDER BY MB001");
    ASSERT_FALSE(items.empty());
    const std::string item = items[0][0];
    const std::string date = items[0][1];
    ASSERT_EQ(date.size(), 8u);
    const std::string y = date.substr(0, 4), mo = date.substr(4, 2), d = date.substr(6, 2);
    ShowPage(form_->ts02);
    struct Case {
        int kind;
        const char* separator;
        std::string shown;
    };
    // Kind 1 shows year/month/day, kind 2 month/day/year, and kind 3 day, month, year joined by
    // the given separator.
    const Case cases[] = {{1, "/", y + "/" + mo + "/" + d},
                          {2, "/", mo + "/" + d + "/" + y},
                          {3, "-", d + "-" + mo + "-" + y}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        form_->Sys001Value = c.kind;
        form_->Sys002Text = c.separator;
        // After a run the result page is active. Showing ts02 again makes the next run read the
        // page instead of repeating the last request.
        if (form_->pgBody->ActivePage() != form_->ts02) ShowPage(form_->ts02);
        form_->edItem->SetText(item);
        form_->RunQuery();
        EXPECT_EQ(Dialogs(), 0) << LastText();
        ASSERT_EQ(Body()->RecordCount(), 1);
        EXPECT_EQ(form_->LastQueryPage, form_->ts02);
        EXPECT_EQ(Body()->FieldByName("MB001")->DisplayLabel(), "品号");
        TField* effective = Body()->FieldByName("MB013");
        EXPECT_EQ(effective->DisplayLabel(), "生效日期");
        EXPECT_EQ(effective->DisplayText(), c.shown);
        EXPECT_EQ(effective->DisplayWidth(), 10);
        EXPECT_EQ(form_->CurrencyFields, "MB011");
        EXPECT_EQ(form_->YearMonthFields, "");
        // The valid flag is a check box; the page's own check box column is there too.
        auto* body = As<TwwClientDataSet>(Body());
        ASSERT_NE(body, nullptr);
        // MB015 is typed as a check box by the server's answer and MB004 by the page's
        // ControlTypeLists entry. Both carry Y;N, and there are no other entries.
        EXPECT_GE(body->ControlTypeList()->IndexOf("MB015;CheckBox;Y;N"), 0);
        EXPECT_GE(body->ControlTypeList()->IndexOf("MB004;CheckBox;Y;N"), 0);
        EXPECT_EQ(body->ControlTypeList()->Count(), 2);
    }
    // The date settings are restored so that later steps format as kind 1 with "/".
    form_->Sys001Value = 1;
    form_->Sys002Text = "/";

    // Year-months without the day, amounts listed, both ordering columns coloured.
    ShowPage(form_->ts02);
    form_->QuerySpecs[1] = "actmb-01";
    form_->ConditionMaps[1] = "";
    form_->RequiredControls[1] = "";
    form_->RunQuery();
    EXPECT_EQ(Dialogs(), 0) << LastText();
    ASSERT_GT(Body()->RecordCount(), 0);
    EXPECT_EQ(form_->QueryTable, "ACTMB");
    EXPECT_EQ(form_->YearMonthFields, "MB000");
    EXPECT_EQ(form_->CurrencyFields, "MB004,MB005,MB006");
    TField* month = Body()->FieldByName("MB000");
    EXPECT_EQ(month->DisplayLabel(), "年月");
    EXPECT_GE(month->DisplayWidth(), 8);
    std::vector<std::string> months = Column("MB000");
    std::sort(months.begin(), months.end());
    months.erase(std::unique(months.begin(), months.end()), months.end());
    // The distinct displayed months are exactly three, each shown without the day.
    EXPECT_EQ(months, (std::vector<std::string>{"2024/01", "2024/02", "2024/03"}));
    // MB001 and MB000 both get the coloured title, so both count as ordering columns. The amount
    // column MB004 does not.
    for (const auto& [field, coloured] :
         {std::pair{"MB001", true}, {"MB000", true}, {"MB004", false}}) {
        TColor brush = clWindow;
        TAlignment align = taCenter;
        form_->gdMainCalcTitleAttributes(form_->gdMain, field, nullptr, brush, align);
        EXPECT_EQ(brush == static_cast<TColor>(0xC8C800), coloured) << field;
    }
}

TEST_P(FrmKzQueryTest, FailedQueriesStayOnTheQueryPage) {
    struct Case {
        const char* name;
        std::function<void()> set;
        std::string text;  // the message shown
        bool sent;         // a request reached the server
    };
    // sent tells whether the server saw a request. The unknown spec and the empty result both
    // reach the server. Blank or malformed specs (no dash, nothing after it, no table) are
    // rejected on the form with a message naming F2Option[0]. A text ending in "\r" marks a
    // message followed by the server's own words.
    const Case cases[] = {
        {"nothing matches",
         [&] {
             form_->spTables->BeginEdit()->SetText("ZZZ1");
             form_->spTables->EndEdit()->SetText("ZZZ9");
         },
         "没有任何符合的信息.", true},
        {"an unknown query", [&] { form_->QuerySpecs[0] = "ADMMC-99"; }, "开窗种类指定错误", true},
        {"the server's statement fails",
         [&] {
             // A query row for number 98 is inserted directly into KZQUERY with a statement that
             // names a missing column, so the server's run of it fails.
             db_->Open()->ExecSQL(
                 "INSERT INTO KZQUERY (QTABLE, QNUMBER, TITLE, QKIND, SQL_TEXT, DISPLAY_LABELS, "
                 "ORDER_BY) VALUES ('ADMMC', '98', 'x', 'SQL', 'SELECT NOSUCHCOLUMN FROM ADMMC', "
                 "'x$$1', '')",
                 {});
             form_->QuerySpecs[0] = "ADMMC-98";
         },
         "后端运行失败.\n\r", true},
        {"no query set", [&] { form_->QuerySpecs[0] = " "; },
         "To PR:请先设置 F2Option[0]的开窗值!!", false},
        {"no number", [&] { form_->QuerySpecs[0] = "ADMMC"; },
         "To PR:F2Option[0]的开窗值设置错误!!", false},
        {"nothing after the dash", [&] { form_->QuerySpecs[0] = "ADMMC-"; },
         "To PR:F2Option[0]的开窗值设置错误!!", false},
        {"no table", [&] { form_->QuerySpecs[0] = "-50"; }, "To PR:F2Option[0]的开窗值设置错误!!",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShowPage(form_->ts01);
        ClearConditions();
        // The spec is reset before each case, so every case starts from the working ADMMC-50.
        form_->QuerySpecs[0] = "ADMMC-50";
        c.set();
        tap_->Requests.clear();
        ScriptedDialogs()->Clear();
        Messages().clear();
        form_->RunQuery();
        EXPECT_EQ(tap_->Requests.size(), c.sent ? 1u : 0u);
        ASSERT_EQ(Dialogs(), 1);
        // For the server failure only the prefix is fixed. The rest must mention the missing
        // column, and ServerStatus must contain a ';'.
        if (c.text.back() == '\r') {
            // The server's own words follow.
            EXPECT_EQ(LastText().substr(0, c.text.size()), c.text);
            EXPECT_NE(UpperCase(LastText()).find("NOSUCHCOLUMN"), std::string::npos) << LastText();
            EXPECT_NE(form_->ServerStatus.find(';'), std::string::npos);
        } else {
            EXPECT_EQ(Trim(LastText()), c.text);
        }
        // These failures show one dialog but record no coded message.
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(form_->pgBody->ActivePage(), form_->ts01);
        EXPECT_TRUE(!Body()->Active() || Body()->IsEmpty());
        EXPECT_TRUE(form_->btnView->Enabled());
        // The result page cannot be shown without rows.
        form_->pgBody->ClickTab(form_->tsResult->PageIndex());
        EXPECT_FALSE(form_->miTable2Excel->Enabled());
        EXPECT_FALSE(form_->miTable2Excel2->Enabled());
    }
}

TEST_P(FrmKzQueryTest, RequiredControlsAndRepeatingFromTheResultPage) {
    // The first item whose code starts with RM is used.
    const std::string item =
        Stored("SELECT MB001 FROM INVMB WHERE MB001 LIKE 'RM%' ORDER BY MB001")[0][0];
    // Required edits are coloured when the form opens.
    EXPECT_EQ(form_->edItem->Color(), static_cast<TColor>(0xAFFFFF));
    EXPECT_NE(form_->edDate->Color(), static_cast<TColor>(0xAFFFFF));

    ShowPage(form_->ts02);
    // With three required controls and only edDate filled, edItem and edNote are reported as
    // E;000003, two times in all. No request is sent, focus goes to the first empty one, and the
    // dialog names the page's caption.
    form_->RequiredControls[1] = "edItem,edDate,edNote";
    form_->edDate->SetText("2024/01/01");
    form_->RunQuery();
    EXPECT_TRUE(tap_->Requests.empty());
    // Each empty one is named; the first gets the focus.
    EXPECT_EQ(ShownTimes("E;000003"), 2);
    EXPECT_NE(LastText().find("查品号"), std::string::npos) << LastText();
    EXPECT_EQ(form_->ActiveControl(), form_->edItem);
    EXPECT_EQ(form_->pgBody->ActivePage(), form_->ts02);

    // With only edItem required and filled, the run sends one request. The item becomes the whole
    // condition, because page two has no master link.
    form_->RequiredControls[1] = "edItem";
    form_->edDate->SetText("");
    form_->edItem->SetText(item);
    Messages().clear();
    form_->RunQuery();
    ASSERT_EQ(tap_->Requests.size(), 1u);
    EXPECT_TRUE(Messages().empty());
    ASSERT_EQ(form_->pgBody->ActivePage(), form_->tsResult);
    ASSERT_EQ(Body()->RecordCount(), 1);
    EXPECT_EQ(Squeezed(Element(tap_->Requests[0], 11)), "INVMB.MB001='" + item + "'");

    // From the result page the last request runs again: no check of the page, its settings
    // not read again.
    form_->edItem->SetText("");
    form_->QuerySpecs[1] = "";
    Messages().clear();
    ScriptedDialogs()->Clear();
    form_->RunQuery();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Dialogs(), 0) << LastText();
    ASSERT_EQ(tap_->Requests.size(), 2u);
    EXPECT_EQ(Element(tap_->Requests[1], 0), "INVMB");
    EXPECT_EQ(Element(tap_->Requests[1], 1), "01");
    // The same condition as before, so the same one record.
    EXPECT_EQ(Squeezed(Element(tap_->Requests[1], 11)), "INVMB.MB001='" + item + "'");
    EXPECT_EQ(form_->pgBody->ActivePage(), form_->tsResult);
    EXPECT_EQ(form_->LastQueryPage, form_->ts02);
    EXPECT_EQ(Body()->RecordCount(), 1);
}

TEST_P(FrmKzQueryTest, CodeChecks) {
    // The validator is wrapped so each case can count its server checks.
    auto validator = std::make_shared<TValidatorTap>(brokers_->Validator);
    brokers_->Validator = Variant(std::static_pointer_cast<IDispatch>(validator));
    struct Case {
        const char* name;
        Variant params;
        const char* kind;
        bool found;
        int checks;           // calls made to the server
        const char* message;  // empty for none
        std::string answer;   // element 1 of the answer when found
    };
    // Blank parameters, whether all elements of an array or a single empty Variant, count as found
    // without any server call. A code not found gives E;000001 for kind E, W;000004 for kind W and
    // nothing for kind N. When found, element 1 of the answer holds the code's name.
    const Case cases[] = {
        {"all parameters empty", VarArrayOf({Variant(""), Variant(" ")}), "E", true, 0, "", ""},
        {"one empty parameter", Variant(""), "W", true, 0, "", ""},
        {"found", VarArrayOf({Variant("ADMMA")}), "E", true, 1, "", "系统信息档"},
        {"not found, error", VarArrayOf({Variant("NOSUCH")}), "E", false, 1, "E;000001", ""},
        {"not found, warning", VarArrayOf({Variant("NOSUCH")}), "W", false, 1, "W;000004", ""},
        {"not found, silent", VarArrayOf({Variant("NOSUCH")}), "N", false, 1, "", ""},
    };
    // The expected name of ADMMA is read directly from ADMMC.
    const std::string admma = Stored("SELECT MC002 FROM ADMMC WHERE MC001 = 'ADMMA'")[0][0];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        validator->Checks = 0;
        Messages().clear();
        ScriptedDialogs()->Clear();
        Variant answer = Variant("unchanged");
        EXPECT_EQ(form_->CheckCodeValue("ADMMC", "01", c.kind, answer, c.params), c.found);
        EXPECT_EQ(validator->Checks, c.checks);
        if (*c.message) {
            ASSERT_EQ(Messages().size(), 1u);
            EXPECT_EQ(Messages()[0], c.message);
            EXPECT_NE(LastText().find("字段"), std::string::npos) << LastText();
        } else {
            EXPECT_TRUE(Messages().empty()) << Messages()[0];
            EXPECT_EQ(Dialogs(), 0);
        }
        if (c.found && c.checks > 0) {
            ASSERT_TRUE(answer.IsArray());
            EXPECT_EQ(VarToStr(answer[1]), admma);
        }
    }
    // The company's currency gave the decimals when the form opened.
    EXPECT_EQ(form_->CurrencyDecimals, (std::array<int, 4>{4, 2, 4, 2}));
}

TEST_P(FrmKzQueryTest, BodyPagesExportsAndHeadMoves) {
    // exports also checks that both export items agree before reporting one of them.
    auto resultTab = [&] { form_->pgBody->ClickTab(form_->tsResult->PageIndex()); };
    auto exports = [&] {
        EXPECT_EQ(form_->miTable2Excel->Enabled(), form_->miTable2Excel2->Enabled());
        return form_->miTable2Excel->Enabled();
    };
    // Without a body the result page is no destination.
    ASSERT_FALSE(Body()->Active());
    resultTab();
    EXPECT_EQ(form_->pgBody->ActivePage(), form_->ts01);
    EXPECT_FALSE(exports());
    EXPECT_TRUE(form_->btnView->Enabled());
    EXPECT_TRUE(form_->mniView->Enabled());

    // A successful run moves to the result page. The export items turn on, while the view buttons,
    // head pages and next button turn off. ApplyFunctionSwitches keeps that state.
    form_->RunQuery();
    ASSERT_EQ(form_->pgBody->ActivePage(), form_->tsResult);
    const int rows = Body()->RecordCount();
    ASSERT_GT(rows, 0);
    EXPECT_TRUE(exports());
    EXPECT_FALSE(form_->btnView->Enabled());
    EXPECT_FALSE(form_->btnView2->Enabled());
    EXPECT_FALSE(form_->mniView->Enabled());
    EXPECT_FALSE(form_->pgHead->Enabled());
    EXPECT_FALSE(form_->btnNext->Enabled());
    form_->ApplyFunctionSwitches();
    EXPECT_TRUE(exports());

    // Ctrl+Page Up lowers the head on the result page; leaving it restores the height.
    const int height = form_->pgHead->Height();
    EXPECT_EQ(height, form_->HeadHeight);
    EXPECT_EQ(form_->SendKeyDown(VK_PRIOR, TShiftState{ssCtrl}), 0);
    EXPECT_EQ(form_->pgHead->Height(), height - 5);
    form_->pgBody->ClickTab(0);
    EXPECT_EQ(form_->pgBody->ActivePage(), form_->ts01);
    EXPECT_EQ(form_->pgHead->Height(), height);
    EXPECT_FALSE(exports());
    EXPECT_TRUE(form_->btnView->Enabled());
    EXPECT_TRUE(form_->pgHead->Enabled());
    EXPECT_TRUE(form_->btnNext->Enabled());
    form_->ApplyFunctionSwitches();
    EXPECT_FALSE(exports());
    resultTab();
    EXPECT_EQ(form_->pgBody->ActivePage(), form_->tsResult);
    EXPECT_TRUE(exports());
    EXPECT_EQ(Body()->RecordCount(), rows);

    // The form laid out again (normal and maximised) keeps the body.
    form_->SetWidth(form_->Width() - 1);
    form_->SetWidth(form_->Width() + 1);
    const TAlign align = form_->gdHead->Align();
    form_->gdHead->SetAlign(alNone);
    form_->gdHead->SetAlign(align);
    EXPECT_EQ(Body()->RecordCount(), rows);
    form_->WindowState = wsMaximized;
    form_->RunQuery();
    form_->WindowState = wsNormal;
    EXPECT_EQ(Body()->RecordCount(), rows);
    EXPECT_EQ(form_->pgBody->ActivePage(), form_->tsResult);

    // A move to another head record empties the body.
    form_->pgBody->ClickTab(0);
    Head()->Next();
    EXPECT_TRUE(Body()->Active());
    EXPECT_EQ(Body()->RecordCount(), 0);
    resultTab();
    EXPECT_FALSE(exports());
    form_->pgBody->ClickTab(0);
    Head()->Prior();
    EXPECT_EQ(Body()->RecordCount(), 0);
}

TEST_P(FrmKzQueryTest, ServerVersionOnCtrlShiftAltS) {
    // After a run, ServerStatus holds the server version followed by ';'.
    form_->RunQuery();
    ASSERT_EQ(form_->pgBody->ActivePage(), form_->tsResult);
    EXPECT_EQ(form_->ServerStatus, std::string(kServerVersion) + ";");
    Messages().clear();
    ScriptedDialogs()->Clear();
    // Ctrl+Alt+S without Shift shows nothing. With Shift as well, the form handles the key,
    // records I;000001 and shows the version.
    form_->SendKeyDown('S', TShiftState{ssCtrl, ssAlt});
    EXPECT_FALSE(Shown("I;000001"));
    EXPECT_EQ(form_->SendKeyDown('S', TShiftState{ssCtrl, ssShift, ssAlt}), 0);
    ASSERT_EQ(Messages(), (std::vector<std::string>{"I;000001"}));
    EXPECT_NE(LastText().find(kServerVersion), std::string::npos) << LastText();
}

TEST_P(FrmKzQueryTest, DateControlsCheckTheirDatesAndGiveTheirHandlersBack) {
    TfrmKzQuerySample* f = form_;
    ShowPage(f->ts02);
    // The program's own handlers of the edit.
    int entered = 0, left = 0;
    // Handlers are set on the edit before SetDateControls, which takes them over. The counters
    // prove those handlers are not called while the edit is a date control.
    const TNotifyEvent ownEnter = TNotifyEvent::Function([&](TObject*) { ++entered; });
    const TNotifyEvent ownExit = TNotifyEvent::Function([&](TObject*) { ++left; });
    f->edDate->OnEnter = ownEnter;
    f->edDate->OnExit = ownExit;
    f->spDates->SetValueType(vt_String);
    // Listing spDates turns its string value type into a date type with sign "/" and date type 1.
    f->SetDateControls("edDate,spDates");
    EXPECT_EQ(f->DateControls, "edDate,spDates");
    EXPECT_EQ(f->spDates->ValueType(), vt_Date);
    EXPECT_EQ(f->spDates->DateSign(), "/");
    EXPECT_EQ(f->spDates->DateType(), static_cast<TDateType>(1));
    ASSERT_TRUE(f->edDate->OnEnter);
    ASSERT_TRUE(f->edDate->OnExit);

    // Entering an empty date edit gives today's date; leaving checks the date.
    f->edDate->SetText("");
    // Entering an empty date edit fills in today's date as yyyy/mm/dd.
    f->edDate->OnEnter(f->edDate);
    EXPECT_EQ(f->edDate->GetText(), FormatDateTime("yyyy/mm/dd", Date()));
    struct Case {
        const char* text;
        bool bad;
    };
    // 2024/02/29 is valid as a leap day, while 2023/02/29 and month 13 are not. An empty text
    // passes, and single-digit parts such as "2024/1/5" pass.
    const Case cases[] = {{"2024/02/29", false}, {"2023/02/29", true}, {"2024/13/01", true},
                          {"", false},           {"2024/1/5", false},  {"abc", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        f->edDate->SetText(c.text);
        // Focus is moved away before the exit handler runs, so a bad date shows as focus returning
        // to edDate.
        f->edItem->SetFocus();
        Messages().clear();
        f->edDate->OnExit(f->edDate);
        EXPECT_EQ(Shown("E;000005"), c.bad);
        if (c.bad) EXPECT_EQ(f->ActiveControl(), f->edDate);
    }
    EXPECT_EQ(entered, 0);
    EXPECT_EQ(left, 0);

    // Another list: the edit is a plain edit again, with its own handlers.
    f->SetDateControls("spDates");
    ASSERT_TRUE(f->edDate->OnEnter);
    ASSERT_TRUE(f->edDate->OnExit);
    f->edDate->OnEnter(f->edDate);
    f->edDate->OnExit(f->edDate);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(left, 1);
    // An edit without handlers of its own gets none back.
    f->SetDateControls("edNote");
    f->SetDateControls("");
    EXPECT_FALSE(f->edNote->OnEnter);
    EXPECT_FALSE(f->edNote->OnExit);

    // Only panels and edits hold dates.
    ScriptedDialogs()->Clear();
    // A check box cannot hold a date. The dialog lists the control kinds that are allowed.
    f->SetDateControls("chkKind");
    ASSERT_EQ(Dialogs(), 1);
    EXPECT_NE(LastText().find("TSelectPanel, TMaskedit, TEdit"), std::string::npos) << LastText();
}

TEST_P(FrmKzQueryTest, ResultGridColoursAndControlTypes) {
    // Page one binds the kind column to a combo box of the result page.
    auto* kinds = MakeComponent<TwwDBComboBox>(form_, form_->tsResult, "cboKinds");
    form_->ControlTypeLists[0]->Add("MC003;CustomEdit;cboKinds");
    form_->RunQuery();
    ASSERT_GT(Body()->RecordCount(), 2);
    auto* body = As<TwwClientDataSet>(Body());
    EXPECT_GE(body->ControlTypeList()->IndexOf("MC003;CustomEdit;cboKinds"), 0);
    EXPECT_EQ(kinds->DataSource(), Module()->dsBody);
    EXPECT_EQ(kinds->DataField(), "MC003");

    // Rows alternate their colours; the active row is teal.
    struct ColourCase {
        int record;
        TGridDrawState state;
        bool highlight;
        TColor brush;
        TColor font;
    };
    // Records 1 and 3 share one colour and record 2 takes the other. The highlight flag or the
    // gdSelected state gives 0x808000 with highlight text. A fixed cell keeps the brush and font
    // it was passed.
    const ColourCase colours[] = {
        {1, {}, false, static_cast<TColor>(15532027), clBlack},
        {2, {}, false, static_cast<TColor>(15202766), clBlack},
        {3, {}, false, static_cast<TColor>(15532027), clBlack},
        {2, {}, true, static_cast<TColor>(0x808000), clHighlightText},
        {2, {gdSelected}, false, static_cast<TColor>(0x808000), clHighlightText},
        {2, {gdFixed}, false, clBtnFace, clRed},
    };
    for (const ColourCase& c : colours) {
        SCOPED_TRACE(c.record);
        // The record number is set first because the colour depends on the current row.
        Body()->SetRecNo(c.record);
        TFont font;
        font.SetColor(clRed);
        TColor brush = clBtnFace;
        form_->gdMainCalcCellColors(form_->gdMain, Body()->Fields()[0], c.state, c.highlight, &font,
                                    brush);
        EXPECT_EQ(brush, c.brush);
        EXPECT_EQ(font.GetColor(), c.font);
    }

    // Sorted, then a query of the other page: its control types only, the combo box let go,
    // the sorting off.
    form_->gdMainTitleButtonClick(form_->gdMain, "MC002");
    EXPECT_NE(Module()->BodySortField, nullptr);
    ShowPage(form_->ts02);
    form_->edItem->SetText(Stored("SELECT MIN(MB001) FROM INVMB")[0][0]);
    form_->RunQuery();
    ASSERT_EQ(form_->LastQueryPage, form_->ts02);
    EXPECT_LT(body->ControlTypeList()->IndexOf("MC003;CustomEdit;cboKinds"), 0);
    EXPECT_EQ(kinds->DataSource(), nullptr);
    EXPECT_EQ(Module()->BodySortField, nullptr);
}

TEST_P(FrmKzQueryTest, BodyPagesFollowTheHead) {
    auto pagesEnabled = [&] {
        bool all = true;
        for (int i = 0; i < form_->pgBody->PageCount(); ++i)
            all = all && form_->pgBody->Pages(i)->Enabled();
        return all;
    };
    // At the start every body page is enabled, the view button is on and refresh is off.
    EXPECT_TRUE(pagesEnabled());
    EXPECT_TRUE(form_->btnView->Enabled());
    EXPECT_FALSE(form_->btnReFresh->Enabled());
    // The run button sits at the top right of the query page shown.
    EXPECT_EQ(form_->btnView2->Parent(), form_->ts01);
    // btnView2 sits 5 pixels from the top and 5 from the right edge of the page's client area, and
    // it moves to whichever query page is shown.
    EXPECT_EQ(form_->btnView2->Top(), 5);
    EXPECT_EQ(form_->btnView2->Left() + form_->btnView2->Width() + 5, form_->ts01->ClientWidth());
    ShowPage(form_->ts02);
    EXPECT_EQ(form_->btnView2->Parent(), form_->ts02);

    // A head without records offers no query.
    form_->OpenWithCondition(Head(), "MA001 = 'NOSUCH'", "MA001");
    ASSERT_TRUE(Head()->IsEmpty());
    form_->ApplyFunctionSwitches();
    EXPECT_FALSE(pagesEnabled());
    EXPECT_FALSE(form_->btnView->Enabled());
    EXPECT_FALSE(form_->btnView2->Enabled());
    EXPECT_FALSE(form_->mniView->Enabled());
    ShowSystem("ADM");
    EXPECT_TRUE(pagesEnabled());
    EXPECT_TRUE(form_->mniView->Enabled());

    // Ctrl+Page Down gives the head back its height, never more.
    ShowPage(form_->ts01);
    form_->RunQuery();
    ASSERT_EQ(form_->pgBody->ActivePage(), form_->tsResult);
    // Three lowerings take the head to -15 and one raise brings it to -10. Four more raises stop
    // at HeadHeight, since only two are needed and the rest change nothing.
    const int height = form_->HeadHeight;
    for (int i = 0; i < 3; ++i)
        form_->SendKeyDown(VK_PRIOR, TShiftState{ssCtrl});
    EXPECT_EQ(form_->pgHead->Height(), height - 15);
    form_->SendKeyDown(VK_NEXT, TShiftState{ssCtrl});
    EXPECT_EQ(form_->pgHead->Height(), height - 10);
    for (int i = 0; i < 4; ++i)
        form_->SendKeyDown(VK_NEXT, TShiftState{ssCtrl});
    EXPECT_EQ(form_->pgHead->Height(), height);
}

// Every test of the fixture runs once on each backend named here.
INSTANTIATE_TEST_SUITE_P(Backends, FrmKzQueryTest, ::testing::Values("sqlite", "postgresql"));

}  // namespace
}  // namespace test
}  // namespace kz
