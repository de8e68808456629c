// The progress window and the condition-name window without a server: the gauge's range and
// steps, texts converted for the interface's language, names refused before any lookup, and
// the keyboard and cancel paths. The lookup of existing names runs against the real server in
// the host's tests.
#include <gtest/gtest.h>

#include <functional>

#include "framework/controls/db_label.h"
#include "framework/forms/docu_condition.h"
#include "framework/forms/frm_radical.h"
#include "framework/forms/show_status.h"
#include "platform/vcl/buttons.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/keys.h"
#include "platform/vcl/stdctrls.h"
#include "tests/framework/data/test_install.h"

namespace kz {
namespace {

// Lets unique_ptr release framework objects through TObject::Free.
struct FreeDeleter {
    void operator()(TObject* o) const { TObject::Free(o); }
};

// The message boxes of the transcript, without the modal windows.
std::vector<TScriptedDialogs::Entry> Messages() {
    std::vector<TScriptedDialogs::Entry> out;
    for (const TScriptedDialogs::Entry& e : ScriptedDialogs()->Transcript())
        if (!e.IsForm) out.push_back(e);
    return out;
}

class StatusWindowsTest : public test::InstallFixture {
  protected:
    void SetUp() override {
        InstallFixture::SetUp();
        // Set for every test and reset in TearDown so later fixtures start without it.
        Application()->HostsPrograms = true;
        ScriptedDialogs()->Clear();
    }
    void TearDown() override {
        ScriptedDialogs()->Clear();
        Application()->HostsPrograms = false;
        InstallFixture::TearDown();
    }
    void UseLanguage(const std::string& uiCodePage) {
        // The windows read the interface code page from this file, so each test writes it before
        // building a window.
        WriteInstallFile("KeystoneC.ini", "[CodePage]\nUICodePage=" + uiCodePage + "\n");
    }
};

// ---- progress window -------------------------------------------------------------------------

TEST_F(StatusWindowsTest, TheProgressWindowAsBuilt) {
    // Under code page 936 the label shows "处理进度".
    UseLanguage("936");
    std::unique_ptr<TfrmShowStatus, FreeDeleter> status(New<TfrmShowStatus>(nullptr));
    EXPECT_EQ(status->Caption(), "Status");
    EXPECT_EQ(status->ClientWidth(), 501);
    EXPECT_EQ(status->ClientHeight(), 65);
    EXPECT_EQ(status->BorderStyle, bsSingle);
    EXPECT_EQ(status->BorderIcons, TBorderIcons{biSystemMenu});
    EXPECT_EQ(status->Position, poScreenCenter);
    EXPECT_EQ(status->Label1->Caption(), "处理进度");
    EXPECT_EQ(status->StatusBar->ForeColor(), clBlue);
    EXPECT_EQ(status->StatusBar->BackColor(), clWindow);
    EXPECT_EQ(status->StatusBar->Progress(), 0);
    EXPECT_EQ(status->Bevel1->Shape(), bsFrame);
    EXPECT_FALSE(status->Visible());
}

// Row traces: 0..5 after five steps is 5, 100%, and a sixth step stays there; 0..4 after one step
// is 25%; 200..300 after 50 steps is 250, 50%; -10..-5 after two steps is -8, 40%; an empty range
// 0..0 hides the gauge; 7..3 shows it but stays at 7, 0%.
TEST_F(StatusWindowsTest, TheGaugeFollowsTheRangeAndTheSteps) {
    struct Row {
        const char* name;
        int min, max, steps;
        bool gauge;
        int progress;  // after the steps
        int percent;
    };
    const Row rows[] = {
        {"empty range: text only", 0, 0, 0, false, 0, 0},
        {"five records, five steps fill it", 0, 5, 5, true, 5, 100},
        {"a sixth step changes nothing", 0, 5, 6, true, 5, 100},
        {"part of the way", 0, 4, 1, true, 1, 25},
        {"a range above the gauge's own maximum", 200, 300, 50, true, 250, 50},
        {"negative numbers", -10, -5, 2, true, -8, 40},
        {"one record, nothing done yet", 0, 1, 0, true, 0, 0},
        {"a range given backwards is empty", 7, 3, 4, true, 7, 0},
    };
    UseLanguage("936");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::unique_ptr<TfrmShowStatus, FreeDeleter> status(New<TfrmShowStatus>(nullptr));
        // Shows the window without modal state, with the text as both caption and label.
        status->ShowProgress("导出到Excel", r.min, r.max);
        EXPECT_TRUE(status->Visible());
        EXPECT_FALSE(status->IsModal());
        EXPECT_EQ(status->Caption(), "导出到Excel");
        EXPECT_EQ(status->Label1->Caption(), "导出到Excel");
        EXPECT_EQ(status->StatusBar->Visible(), r.gauge);
        if (r.gauge) {
            // Only a shown gauge is checked for its minimum.
            EXPECT_EQ(status->StatusBar->MinValue(), r.min);
        }
        for (int i = 0; i < r.steps; ++i)
            status->StepProgress();
        EXPECT_EQ(status->StatusBar->Progress(), r.progress);
        EXPECT_EQ(status->StatusBar->PercentDone(), r.percent);
        // Hides the window again.
        status->CloseProgress();
        EXPECT_FALSE(status->Visible());
    }
}

// Reopening resets progress to 0 and takes the new maximum; an empty range hides the gauge but
// still updates the label.
TEST_F(StatusWindowsTest, ASecondOperationStartsTheGaugeAfresh) {
    UseLanguage("936");
    std::unique_ptr<TfrmShowStatus, FreeDeleter> status(New<TfrmShowStatus>(nullptr));
    status->ShowProgress("第一次", 0, 3);
    for (int i = 0; i < 3; ++i)
        status->StepProgress();
    status->CloseProgress();
    status->ShowProgress("第二次", 0, 10);
    EXPECT_EQ(status->StatusBar->Progress(), 0);
    EXPECT_EQ(status->StatusBar->MaxValue(), 10);
    status->ShowProgress("没有笔数", 0, 0);
    EXPECT_FALSE(status->StatusBar->Visible());
    EXPECT_EQ(status->Label1->Caption(), "没有笔数");
}

// The same text is shown as is under 936 and converted under 950, with the label's charset
// following the code page.
TEST_F(StatusWindowsTest, TheTextIsShownInTheInterfacesLanguage) {
    struct Row {
        const char* codePage;
        const char* shown;
        int charset;
    };
    const Row rows[] = {
        {"936", "处理资料中", GB2312_CHARSET},
        {"950", "處理資料中", CHINESEBIG5_CHARSET},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.codePage);
        UseLanguage(r.codePage);
        std::unique_ptr<TfrmShowStatus, FreeDeleter> status(New<TfrmShowStatus>(nullptr));
        status->ShowProgress("处理资料中", 0, 2);
        EXPECT_EQ(status->Caption(), r.shown);
        EXPECT_EQ(status->Label1->Caption(), r.shown);
        EXPECT_EQ(status->Label1->Font()->GetName(), "SimSun");
        EXPECT_EQ(status->Label1->Font()->GetCharset(), r.charset);
    }
}

// ---- condition-name window -------------------------------------------------------------------

// A program form with a query form of its own, as the condition window's owners are.
class ConditionNameTest : public StatusWindowsTest {
  protected:
    // A program form owning a query form, since the condition window takes its broker from the
    // program and its caption from the query form.
    void SetUp() override {
        StatusWindowsTest::SetUp();
        UseLanguage("936");
        program_.reset(New<TfrmRadical>(nullptr));
        program_->SetCaption("信息笔数查询作业[KZN演示公司]");
        qbe_ = New<TKZForm>(program_.get());
        qbe_->SetCaption("设置查询条件");
    }
    void TearDown() override {
        program_.reset();
        StatusWindowsTest::TearDown();
    }
    // Runs the window with script acting on it while it is shown.
    Variant Ask(const std::function<void(TfrmDocuCondition*)>& script) {
        ScriptedDialogs()->OnModalForm(
            [script](TCustomForm* form) { script(As<TfrmDocuCondition>(form)); });
        // The answer is a variant array.
        return TfrmDocuCondition::AskConditionName(qbe_);
    }
    std::unique_ptr<TfrmRadical, FreeDeleter> program_;
    TKZForm* qbe_ = nullptr;
};

TEST_F(ConditionNameTest, TheWindowTakesItsOwnersBrokerAndCaption) {
    std::unique_ptr<TfrmDocuCondition, FreeDeleter> form(New<TfrmDocuCondition>(qbe_));
    EXPECT_EQ(form->Brokers, program_->Brokers);
    EXPECT_NE(form->Brokers, nullptr);
    EXPECT_EQ(form->Caption(), "设置查询条件");
    EXPECT_FALSE(form->ReplaceExisting);
    // The edit's limit is the window's own constant.
    EXPECT_EQ(form->edConName->MaxLength(), TfrmDocuCondition::kMaxNameLength);
    EXPECT_EQ(ColorToRGB(form->edConName->Color()), 0xAFFFFF);
    EXPECT_EQ(form->lblCondition->Caption(), "方案名");
    EXPECT_EQ(form->lblCondition->FocusControl(), form->edConName);
    EXPECT_LT(form->lblCondition->Left(), form->edConName->Left());
    EXPECT_TRUE(form->btnCancel->Cancel());
    EXPECT_EQ(form->btnCancel->ModalResult(), mrCancel);
    EXPECT_EQ(form->btnOk->Hint(), "确定");
    EXPECT_TRUE(form->BorderIcons.Empty());
    EXPECT_TRUE(form->KeyPreview());
}

// Empty and whitespace-only names are refused: an error box with OK only, captioned by the query
// form and in SimSun, focus back in the edit, and after Cancel a one-element array holding an
// empty text.
TEST_F(ConditionNameTest, ABlankNameIsRefusedAndTheWindowStaysOpen) {
    for (const char* name : {"", "   ", "\t "}) {
        SCOPED_TRACE(std::string("[") + name + "]");
        ScriptedDialogs()->Clear();
        bool stayedOpen = false;
        TWinControl* focused = nullptr;
        Variant answer = Ask([&](TfrmDocuCondition* form) {
            form->edConName->SetText(name);
            form->btnOk->Click();
            stayedOpen = form->Visible() && form->ModalResult() == mrNone;
            focused = form->ActiveControl();
            EXPECT_EQ(focused, form->edConName);
            form->btnCancel->Click();
        });
        EXPECT_TRUE(stayedOpen);
        const auto messages = Messages();
        ASSERT_EQ(messages.size(), 1u);
        const TScriptedDialogs::Entry& message = messages[0];
        // The message ends in six blanks.
        EXPECT_EQ(message.Text, "方案名不可空白!      ");
        EXPECT_EQ(message.DlgType, mtError);
        EXPECT_EQ(message.Buttons, std::vector<TMsgDlgBtn>{mbOK});
        EXPECT_EQ(message.Caption, "设置查询条件");
        EXPECT_EQ(message.FontName, "SimSun");
        EXPECT_EQ(VarArrayHighBound(answer, 1), 0);
        EXPECT_EQ(VarToStr(answer.GetElement({0})), "");
    }
}

// Under code page 437 the message comes from the ENG language file.
TEST_F(ConditionNameTest, TheLanguageFileSuppliesTheMessage) {
    UseLanguage("437");
    WriteInstallFile("MultiLanguage/ENG/TfrmDocuCondition.Lng",
                     "<x><sProjNameEmpty Msg='The scheme needs a name!'/></x>");
    Ask([](TfrmDocuCondition* form) { form->btnOk->Click(); });
    const auto messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    // The system's code page is still 936: the six blanks stay.
    EXPECT_EQ(messages[0].Text, "The scheme needs a name!      ");
}

// Twenty characters fill the limit, so typing more fails; setting the text directly bypasses the
// limit, and OK then refuses it with an error and the window stays open.
TEST_F(ConditionNameTest, NamesLongerThanTheLimitCannotBeTypedNorSet) {
    const std::string twenty = "一二三四五六七八九十一二三四五六七八九十";
    Variant answer = Ask([&](TfrmDocuCondition* form) {
        form->edConName->SetFocus();
        EXPECT_TRUE(form->edConName->TypeText(twenty));
        EXPECT_FALSE(form->edConName->TypeText("X"));
        EXPECT_EQ(form->edConName->GetText(), twenty);
        form->edConName->SetText(twenty + "X");
        form->btnOk->Click();
        EXPECT_EQ(form->ModalResult(), mrNone);
        EXPECT_TRUE(form->Visible());
    });
    EXPECT_EQ(VarArrayHighBound(answer, 1), 0);
    const auto messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].DlgType, mtError);
}

// Enter in the edit moves focus to OK without closing the window.
TEST_F(ConditionNameTest, EnterMovesToTheNextControl) {
    Ask([](TfrmDocuCondition* form) {
        form->edConName->SetFocus();
        form->edConName->SendKey(VK_RETURN);
        EXPECT_EQ(form->ActiveControl(), form->btnOk);
        EXPECT_EQ(form->ModalResult(), mrNone);
    });
}

// Cancel ignores the typed name and gives one empty element.
TEST_F(ConditionNameTest, CancelGivesOneEmptyText) {
    Variant answer = Ask([](TfrmDocuCondition* form) {
        form->edConName->SetText("财务类系统");
        form->btnCancel->Click();
    });
    ASSERT_TRUE(answer.IsArray());
    EXPECT_EQ(VarArrayHighBound(answer, 1), 0);
    EXPECT_EQ(VarToStr(answer.GetElement({0})), "");
    // The window was freed with its answer.
    EXPECT_EQ(qbe_->ComponentCount(), 2);
}

}  // namespace
}  // namespace kz
