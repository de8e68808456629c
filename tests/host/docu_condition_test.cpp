// The condition-name window against the server: names the user already gave a condition of
// the program are looked up through the host's validator on the sample database.
#include "framework/forms/docu_condition.h"

#include <gtest/gtest.h>

#include <functional>

#include "framework/forms/frm_radical.h"
#include "platform/vcl/buttons.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/stdctrls.h"
#include "tests/host/host_fixture.h"

namespace kz {
namespace {

// Lets unique_ptr release the program form through TObject::Free instead of delete.
struct FreeDeleter {
    void operator()(TObject* o) const { TObject::Free(o); }
};

// Keeps only the message dialogs of the scripted transcript, dropping the entries for modal forms,
// so the counts below are of questions and warnings alone.
std::vector<TScriptedDialogs::Entry> Messages() {
    std::vector<TScriptedDialogs::Entry> out;
    for (const TScriptedDialogs::Entry& e : ScriptedDialogs()->Transcript())
        if (!e.IsForm) out.push_back(e);
    return out;
}

class DocuConditionTest : public test::HostFixture {
  protected:
    // HostsPrograms is on only while this fixture runs; TearDown frees the program form first,
    // while the sessions kept by HostFixture are still alive, and turns the flag off before the
    // base TearDown shuts them down.
    void SetUp() override {
        HostFixture::SetUp();
        Application()->HostsPrograms = true;
    }
    void TearDown() override {
        program_.reset();
        Application()->HostsPrograms = false;
        HostFixture::TearDown();
    }
    // A program form signed in as user, running program, with a query form of its own.
    void OpenProgram(const std::string& user, const std::string& program) {
        // Frees the program form of an earlier row before making the new one, so each row has its
        // own sign-in and brokers; the query form is owned by this form and goes with it.
        program_.reset(New<TfrmRadical>(nullptr));
        program_->SetCaption("信息笔数查询作业[KZN演示公司]");
        TBrokers* b = program_->Brokers;
        b->Manager = SignIn(user, "KZN");
        b->UserID = user;
        b->CompanyID = "KZN";
        // The company database is taken from the session the sign-in opened.
        b->CompanyDB = ManagerOf(b->Manager).Session().CompanyDB;
        b->ProgramID = program;
        ASSERT_TRUE(b->BindServices());
        qbe_ = New<TKZForm>(program_.get());
        qbe_->SetCaption("设置查询条件");
    }
    // The script runs when AskConditionName shows its modal window; the returned variant array
    // holds the entered name and whether an existing one is to be replaced (high bound 1), or a
    // single element (high bound 0) when no name was taken.
    Variant Ask(const std::function<void(TfrmDocuCondition*)>& script) {
        ScriptedDialogs()->OnModalForm(
            [script](TCustomForm* form) { script(As<TfrmDocuCondition>(form)); });
        return TfrmDocuCondition::AskConditionName(qbe_);
    }
    std::unique_ptr<TfrmRadical, FreeDeleter> program_;
    TKZForm* qbe_ = nullptr;
};

// A question comes only when the name is already stored for the same user and the same program,
// and the answer's second element is true exactly for those rows.
TEST_F(DocuConditionTest, ExistingNamesOfTheUserAndProgramAskBeforeTheyAreReplaced) {
    struct Row {
        const char* name;
        const char* user;
        const char* program;
        bool asked;
    };
    const Row rows[] = {
        {"财务类系统", "DS", "CNTQ08", true},
        {"名称含管理", "DS", "CNTQ08", true},
        // Saved by another user only.
        {"订单与采购", "DS", "CNTQ08", false},
        {"订单与采购", "TESTER", "CNTQ08", true},
        // Saved for another program only.
        {"财务类系统", "DS", "INVI02", false},
        {"新方案", "DS", "CNTQ08", false},
        // Quotes travel as a parameter, not as part of the statement.
        {"x' OR '1'='1", "DS", "CNTQ08", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + " " + r.user + " " + r.program);
        OpenProgram(r.user, r.program);
        ScriptedDialogs()->Clear();
        // The OK answer is queued before the window opens, so the replace question is confirmed
        // when it comes; rows without a question queue nothing.
        if (r.asked) ScriptedDialogs()->Answer(mrOk);
        Variant answer = Ask([&](TfrmDocuCondition* form) {
            form->edConName->SetText(r.name);
            form->btnOk->Click();
        });
        const auto messages = Messages();
        ASSERT_EQ(messages.size(), r.asked ? 1u : 0u);
        if (r.asked) {
            EXPECT_EQ(messages[0].Text, "此方案名已存在！是否将原来的方案替换为此方案?      ");
            EXPECT_EQ(messages[0].DlgType, mtConfirmation);
            EXPECT_EQ(messages[0].Buttons, (std::vector<TMsgDlgBtn>{mbOK, mbCancel}));
            EXPECT_EQ(messages[0].Caption, "设置查询条件");
        }
        ASSERT_EQ(VarArrayHighBound(answer, 1), 1);
        EXPECT_EQ(VarToStr(answer.GetElement({0})), r.name);
        EXPECT_EQ(answer.GetElement({1}).AsBoolean(), r.asked);
    }
}

// Cancelling the replace question leaves the window open with no modal result and the focus back
// on the name box; a second name that is not stored is then taken with no further message, so the
// transcript holds one message and the replace flag is false.
TEST_F(DocuConditionTest, CancellingTheQuestionKeepsTheWindowOpen) {
    OpenProgram("DS", "CNTQ08");
    ScriptedDialogs()->Answer(mrCancel);
    bool openAfterQuestion = false;
    Variant answer = Ask([&](TfrmDocuCondition* form) {
        form->edConName->SetText("财务类系统");
        form->btnOk->Click();
        openAfterQuestion = form->Visible() && form->ModalResult() == mrNone;
        EXPECT_EQ(form->ActiveControl(), form->edConName);
        EXPECT_FALSE(form->ReplaceExisting);
        // Another name is taken without a question.
        form->edConName->SetText("财务类系统二");
        form->btnOk->Click();
    });
    EXPECT_TRUE(openAfterQuestion);
    EXPECT_EQ(Messages().size(), 1u);
    ASSERT_EQ(VarArrayHighBound(answer, 1), 1);
    EXPECT_EQ(VarToStr(answer.GetElement({0})), "财务类系统二");
    EXPECT_FALSE(answer.GetElement({1}).AsBoolean());
}

// After the question is cancelled, the window's own Cancel ends it with a one-element answer
// holding an empty text.
TEST_F(DocuConditionTest, CancelAfterTheQuestionGivesOneEmptyText) {
    OpenProgram("DS", "CNTQ08");
    ScriptedDialogs()->Answer(mrCancel);
    Variant answer = Ask([](TfrmDocuCondition* form) {
        form->edConName->SetText("财务类系统");
        form->btnOk->Click();
        form->btnCancel->Click();
    });
    ASSERT_EQ(VarArrayHighBound(answer, 1), 0);
    EXPECT_EQ(VarToStr(answer.GetElement({0})), "");
}

// A blank name is refused in the window itself: one warning is shown, the modal result stays
// mrNone, and the answer has a single element.
TEST_F(DocuConditionTest, ABlankNameNeverReachesTheServer) {
    OpenProgram("DS", "CNTQ08");
    Variant answer = Ask([](TfrmDocuCondition* form) {
        form->edConName->SetText("  ");
        form->btnOk->Click();
        EXPECT_EQ(form->ModalResult(), mrNone);
    });
    const auto messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, "方案名不可空白!      ");
    EXPECT_EQ(VarArrayHighBound(answer, 1), 0);
}

}  // namespace
}  // namespace kz
