// The host's lookup-window service: rows offered to the picker and the picked rows returned,
// with the scripted picker or another picker plugged in.
#include <gtest/gtest.h>

#include "host/calc_expression.h"
#include "host/host_services.h"
#include "host/hosted_program.h"
#include "host/lookup_window_form.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/listview.h"
#include "platform/vcl/stdctrls.h"
#include "tests/host/host_fixture.h"

namespace kz {
namespace {

// A request as the broker builds it, with the fields the service reads.
Variant Request(const std::string& table, const std::string& window, const Variant& params) {
    // Slots 0 to 2 carry table, window and parameters. Slot 3 stays a default Variant here;
    // WindowPickerSearchesAndPicks puts the multiple-selection flag there.
    std::vector<Variant> r(19);
    r[0] = table;
    r[1] = window;
    r[2] = params;
    r[5] = "KZN";
    r[6] = "KZNDEMO";
    // Slot 7 reaches the picker as ParentWindow, which AnotherPickerPlugsIn checks against 0x42.
    r[7] = static_cast<int64_t>(0x42);
    return VarArrayOf(r);
}

// A picker that keeps what it was offered and picks the last row.
class TLastRowPicker : public ILookupPicker {
  public:
    // Stores the request before looking at it, so a test can read Offered even when nothing was
    // offered. With no rows it returns no index, which keeps size() - 1 from giving -1; with 11
    // rows it returns {10}.
    std::vector<int> PickRows(const TLookupPickRequest& r) override {
        Offered = r;
        if (r.Rows.empty()) return {};
        return {static_cast<int>(r.Rows.size()) - 1};
    }
    // Always yields a phrase, so GetPhrase2 returns 0 while this picker is plugged in.
    std::optional<std::string> PickPhrase(const TPhrasePickRequest&) override { return "phrase"; }
    std::optional<std::string> PickCharacters(const TCharacterPickRequest&) override {
        return std::nullopt;
    }
    // A copy of the last lookup request; it stays default until PickRows first runs.
    TLookupPickRequest Offered;
};

class LookupWindowTest : public test::HostFixture {
  protected:
    // Every test starts signed in as DS, with window_ the lookup-window service taken from that
    // manager.
    void SetUp() override {
        HostFixture::SetUp();
        manager_ = SignIn("DS");
        window_ = manager_.Call("Com_F2Window");
    }
    THostSession& Session() { return ManagerOf(manager_).Session(); }
    Variant manager_;
    Variant window_;
};

// Each row scripts the session's picker and then makes one lookup on ADMMA; answer rows are
// compared by column 0. The position rows show that ACT, ADM and BOM sit at positions 0 to 2.
TEST_F(LookupWindowTest, ScriptedPicks) {
    struct Row {
        const char* name;
        std::function<void(TScriptedPicker&)> script;
        std::vector<std::string> picked;  // key column of the answer rows
    };
    const Row rows[] = {
        {"by key", [](TScriptedPicker& p) { p.PickKey("INV"); }, {"INV"}},
        {"by position, several",
         [](TScriptedPicker& p) {
             // Positions are answered in the order scripted, not the table order: 2 then 0 gives
             // BOM before ACT.
             p.PickRowsAt({2, 0});
         },
         {"BOM", "ACT"}},
        {"positions out of range dropped",
         [](TScriptedPicker& p) {
             // 99 lies past the 11 rows offered and is dropped without failing the pick; position
             // 1 alone gives ADM.
             p.PickRowsAt({99, 1});
         },
         {"ADM"}},
        {"unknown key cancels", [](TScriptedPicker& p) { p.PickKey("XYZ"); }, {}},
        {"cancel", [](TScriptedPicker& p) { p.Cancel(); }, {}},
        {"unscripted cancels", [](TScriptedPicker&) {}, {}},
        {"a phrase answer cancels a lookup", [](TScriptedPicker& p) { p.AnswerPhrase("x"); }, {}},
    };
    // One scripted picker serves every row, so each row's script has to be used up by its own
    // call.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        r.script(Session().ScriptedPicker());
        Variant answer = window_.Call("F2GetData", {Request("ADMMA", "01", Variant())});
        std::vector<std::string> keys;
        // The IsArray guard turns a cancelled lookup into no keys instead of indexing a non-array.
        for (int i = 0; answer.IsArray() && i <= VarArrayHighBound(answer, 1); ++i)
            keys.push_back(VarToStr(answer[i][0]));
        EXPECT_EQ(keys, r.picked);
        // A cancelled lookup answers with an empty Variant, not an empty array.
        EXPECT_EQ(answer.IsEmpty(), r.picked.empty());
        // Even the phrase answer, which does not fit a lookup, is consumed by it, so nothing is
        // left over for the next row.
        EXPECT_EQ(Session().ScriptedPicker().PendingAnswers(), 0);
    }
    // The transcript gains one entry per lookup, cancelled and unscripted ones included, hence one
    // per row.
    const auto& transcript = Session().ScriptedPicker().Transcript();
    ASSERT_EQ(transcript.size(), std::size(rows));
    EXPECT_EQ(transcript[0].Title, "系统信息查询");
    EXPECT_EQ(transcript[0].RowCount, 11);
    // The transcript keeps the keys in picked order.
    EXPECT_EQ(transcript[1].Picked, (std::vector<std::string>{"BOM", "ACT"}));
    EXPECT_TRUE(transcript[4].Cancelled);
}

TEST_F(LookupWindowTest, AnotherPickerPlugsIn) {
    TLastRowPicker picker;
    // The picker is a local; the session is set back to nullptr before the test returns.
    Session().SetPicker(&picker);
    // The first parameter narrows the offered rows to those whose fourth column, MC004, is INV;
    // the second becomes the search text.
    Variant answer =
        window_.Call("F2GetData", {Request("ADMMC", "01", VarArrayOf({"INV", "INVM"}))});
    EXPECT_EQ(picker.Offered.Table, "ADMMC");
    EXPECT_EQ(picker.Offered.Labels,
              (std::vector<std::string>{"表/文档编号", "名称", "种类", "系统编号"}));
    EXPECT_EQ(picker.Offered.Columns,
              (std::vector<std::string>{"MC001", "MC002", "MC003", "MC004"}));
    EXPECT_EQ(picker.Offered.SearchText, "INVM");
    EXPECT_EQ(picker.Offered.ParentWindow, 0x42u);
    // Without a row the loop below would pass vacuously and back() would be undefined.
    ASSERT_FALSE(picker.Offered.Rows.empty());
    for (const auto& row : picker.Offered.Rows)
        EXPECT_EQ(VarToStr(row[3]), "INV");
    ASSERT_TRUE(answer.IsArray());
    EXPECT_TRUE(answer[0].Same(VarArrayOf(picker.Offered.Rows.back())));

    // args[3] is an in-out argument: the picked phrase replaces old.
    std::vector<Variant> args{"DS", "KZN", 0, "old"};
    EXPECT_EQ(window_.Call("GetPhrase2", args).AsInteger(), 0);
    EXPECT_EQ(args[3].AsString(), "phrase");
    Session().SetPicker(nullptr);
    EXPECT_EQ(window_.Call("GetPhrase2", args).AsInteger(), -1);
}

// Neither a short request array nor an unknown table reaches a picker, so the transcript stays
// empty.
TEST_F(LookupWindowTest, BadRequests) {
    EXPECT_THROW(window_.Call("F2GetData", {VarArrayOf({"ADMMA", "01"})}), EOleError);
    EXPECT_THROW(window_.Call("F2GetData", {Request("NOSUCH", "01", Variant())}), Exception);
    EXPECT_TRUE(Session().ScriptedPicker().Transcript().empty());
}

TEST_F(LookupWindowTest, Calculator) {
    EXPECT_EQ(window_.Call("GetCalcValue", {"(1+2)*3", 0}).AsString(), "9");
    EXPECT_THROW(window_.Call("GetCalcValue", {"1/0", 0}), ECalcError);
}

// A manager that never signed in: the counter service can be taken but not used, GetMessage
// answers an empty string instead of throwing, and Com_Counter returns the same object each time.
TEST_F(LookupWindowTest, ServicesBeforeSignIn) {
    Variant manager = THostManager::Create();
    Variant counter = manager.Call("Com_Counter");
    EXPECT_THROW(counter.Call("GetSysInfo", {"KZN"}), EOleError);
    EXPECT_EQ(manager.Call("GetMessage", {"E", "000001"}).AsString(), "");
    EXPECT_TRUE(manager.Call("Com_Counter").AsDispatch() == counter.AsDispatch());
}

TEST_F(LookupWindowTest, HelpRequestsAreRecorded) {
    manager_.Call("CallHelp", {VarArrayOf({"CNT", "14080000"})});
    ASSERT_EQ(Session().HelpRequests.size(), 1u);
    EXPECT_EQ(Session().HelpRequests[0].Program, "CNT");
    EXPECT_EQ(Session().HelpRequests[0].Keyword, "14080000");
}

// Only the signed-in user DS is accepted; for KZN the database KZNDEMO is accepted and OTHER
// refused.
TEST_F(LookupWindowTest, OpenWithParamsChecksTheCompanyDatabase) {
    EXPECT_TRUE(
        manager_.Call("OpenWithParams", {OpenParameters("DS", "KZN", "KZNDEMO", 0)}).AsBoolean());
    EXPECT_FALSE(
        manager_.Call("OpenWithParams", {OpenParameters("DS", "KZN", "OTHER", 0)}).AsBoolean());
    EXPECT_FALSE(
        manager_.Call("OpenWithParams", {OpenParameters("OLDUSER", "KZN", "", 0)}).AsBoolean());
    // Another user would have to sign in with a password; the signed-in user changes company
    // on the ticket of the host session.
    EXPECT_FALSE(
        manager_.Call("OpenWithParams", {OpenParameters("TESTER", "DEMO2", "", 0)}).AsBoolean());
    EXPECT_TRUE(
        manager_.Call("OpenWithParams", {OpenParameters("DS", "DEMO2", "", 0)}).AsBoolean());
    // The accepted change moves the session to DEMO2 under the same user, and the manager's Ticket
    // property reads the session's 64-character ticket.
    EXPECT_EQ(Session().UserID, "DS");
    EXPECT_EQ(Session().CompanyDB, "DEMO2");
    EXPECT_EQ(manager_.GetProperty("Ticket").AsString(), Session().Ticket());
    EXPECT_EQ(Session().Ticket().size(), 64u);
}

// The lookup window as the user sees it: the rows to search, typed text narrowing them, the
// picked rows returned; cancelling returns nothing.
TEST_F(LookupWindowTest, WindowPickerSearchesAndPicks) {
    // TFormPicker shows a TLookupWindowForm modally; the OnModalForm hook below plays the user
    // inside that modal call.
    TFormPicker picker;
    Session().SetPicker(&picker);
    struct Case {
        const char* name;
        bool multiple;
        std::function<void(TLookupWindowForm&)> user;
        std::vector<std::string> picked;
    } cases[] = {
        {"the first row is chosen",
         false,
         [](TLookupWindowForm& f) { f.SetModalResult(mrOk); },
         {"ACT"}},
        {"typing narrows, Enter picks",
         false,
         [](TLookupWindowForm& f) {
             // Lowercase inv still matches INV, and it is the only row left shown.
             f.Search->SetText("inv");
             ASSERT_EQ(f.Shown().size(), 1u);
             f.Search->SendKey(VK_RETURN);
         },
         {"INV"}},
        {"several rows",
         true,
         [](TLookupWindowForm& f) {
             // Row 0 stays selected from the start, so selecting rows 1 and 2 yields all three in
             // list order.
             f.List->Items()->Item(1)->SetSelected(true);
             f.List->Items()->Item(2)->SetSelected(true);
             f.SetModalResult(mrOk);
         },
         {"ACT", "ADM", "BOM"}},
        {"nothing matches",
         false,
         [](TLookupWindowForm& f) {
             f.Search->SetText("zzz");
             EXPECT_TRUE(f.Shown().empty());
             f.SetModalResult(mrOk);
         },
         {}},
        {"cancelled", false, [](TLookupWindowForm& f) { f.SetModalResult(mrCancel); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool shown = false;
        // ASSERT_NE inside the hook only leaves the hook; shown then stays false and
        // EXPECT_TRUE(shown) reports it.
        ScriptedDialogs()->OnModalForm([&](TCustomForm* form) {
            auto* f = dynamic_cast<TLookupWindowForm*>(form);
            ASSERT_NE(f, nullptr);
            shown = true;
            EXPECT_FALSE(f->Shown().empty());
            EXPECT_EQ(f->List->MultiSelect(), c.multiple);
            c.user(*f);
        });
        Variant request = Request("ADMMA", "01", Variant());
        // Slot 3 sets whether the form's list allows several rows, checked in the hook through
        // MultiSelect.
        request.PutElement({3}, Variant(c.multiple));
        Variant answer = window_.Call("F2GetData", {request});
        EXPECT_TRUE(shown);
        std::vector<std::string> keys;
        for (int i = 0; answer.IsArray() && i <= VarArrayHighBound(answer, 1); ++i)
            keys.push_back(answer[i][0].AsString());
        EXPECT_EQ(keys, c.picked);
    }
    Session().SetPicker(nullptr);
}

}  // namespace
}  // namespace kz
