// The options dialog and the dialog base it is built on: the stored form and its defaults, the
// examples of the number formats, the keys of every framework dialog, the choices read from
// the user's settings (odd answers included) and only the changed ones written back; then the
// same against the real server objects of the sample database.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/controls/db_label.h"
#include "framework/data/brokers.h"
#include "framework/data/user_define.h"
#include "framework/forms/frm_radical.h"
#include "framework/forms/kz_dialog.h"
#include "framework/forms/options_form.h"
#include "platform/db/client_data_set.h"
#include "platform/db/data_source.h"
#include "platform/rtl/automation.h"
#include "platform/rtl/sysutils.h"
#include "platform/vcl/buttons.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/grids.h"
#include "platform/vcl/keys.h"
#include "platform/vcl/stdctrls.h"
#include "platform/vcl/stdctrls_lists.h"
#include "platform/vcl/ww_controls.h"
#include "tests/framework/data/server_module_fixture.h"

namespace kz::test {
namespace {

// Deleter for std::unique_ptr, so framework objects are released through TObject::Free instead of
// delete.
struct Free {
    void operator()(TObject* o) const { TObject::Free(o); }
};

// "name:program:path=value" of a counter call (the value only for writes).
std::string CallText(std::vector<Variant>& a) {
    std::vector<std::string> p;
    if (a.size() > 1 && a[1].IsArray())
        for (int i = VarArrayLowBound(a[1], 1); i <= VarArrayHighBound(a[1], 1); ++i)
            p.push_back(VarToStr(a[1][i]));
    // Padding to five elements keeps p[2], p[3] and p[4] in range when the array is shorter or
    // missing; the absent parts become empty strings.
    p.resize(5);
    const std::string name = VarToStr(a.at(0));
    return name + ":" + p[2] + ":" + p[3] + (name == "SetUserDefine" ? "=" + p[4] : "");
}

// The work center's counter as far as the dialog uses it: answers per section, calls recorded.
class TSettingsCounter : public TAutoObject {
  public:
    // Each call is recorded before it is answered, so a write that throws still appears in Calls.
    TSettingsCounter() {
        RegisterMethod("GETCOUNTER", [this](std::vector<Variant>& a) {
            Calls.push_back(CallText(a));
            if (VarToStr(a.at(0)) == "SetUserDefine") {
                // With FailWrites set, every write throws after having been recorded.
                if (FailWrites) throw Exception("the server went away");
                return Variant(true);
            }
            // The section name is element 3 of the argument array; a section with no entry in
            // Answers gets an empty Variant.
            const std::string section = VarToStr(a[1][3]);
            auto it = Answers.find(section);
            return it == Answers.end() ? Variant() : it->second;
        });
    }
    std::map<std::string, Variant> Answers;
    std::vector<std::string> Calls;
    bool FailWrites = false;

    // Keeps only the recorded writes, in call order, by the "SetUserDefine:" prefix that CallText
    // produces.
    std::vector<std::string> Writes() const {
        std::vector<std::string> w;
        for (const std::string& c : Calls)
            if (c.rfind("SetUserDefine:", 0) == 0) w.push_back(c);
        return w;
    }
};

// A dialog of the framework with a few controls to move between.
class TfrmSampleDialog : public TfrmKZDialog {
    KZ_CLASS(TfrmSampleDialog, TfrmKZDialog)
  public:
    // Two edits, a memo and a grid give Enter a control to move on to and controls where it must
    // stay.
    explicit TfrmSampleDialog(TComponent* owner) : TfrmKZDialog(owner) {
        Edit1 = Add<TEdit>("Edit1");
        Edit2 = Add<TEdit>("Edit2");
        Memo = Add<TMemo>("Memo");
        Grid = Add<TStringGrid>("Grid");
    }
    // Each F-key override logs the key and the control and then passes them to the base dialog's
    // F2 handler.
    void HandleF2Key(Word& key, TWinControl* control) override { Log(key, control); }
    void HandleF3Key(Word& key, TWinControl* control) override { Log(key, control); }
    void HandleF4Key(Word& key, TWinControl* control) override { Log(key, control); }

    TEdit* Edit1;
    TEdit* Edit2;
    TMemo* Memo;
    TStringGrid* Grid;
    std::vector<std::string> Keys;

  private:
    template <class T>
    T* Add(const char* name) {
        auto* c = new T(this);
        c->SetName(name);
        c->SetParent(this);
        return c;
    }
    // Example: VK_F3 - VK_F1 + 1 = 3, so F3 on Edit2 is logged as "F3 Edit2"; a null control is
    // logged as "-".
    void Log(Word key, TWinControl* control) {
        Keys.push_back("F" + std::to_string(key - VK_F1 + 1) + " " +
                       (control ? control->Name() : std::string("-")));
        TfrmKZDialog::HandleF2Key(key, control);
    }
};
KZ_DEFINE_CLASS(TfrmSampleDialog, TfrmKZDialog)
void TfrmSampleDialog::DescribeClass(TClassBuilder<TfrmSampleDialog>&) {}

// The order is the order of kDefaults and of every expected vector below: keep on add, focus page
// one, colour management, fuzzy input, number auto zero, number thousand, money auto zero, money
// thousand.
std::vector<bool> States(const TfrmOptions& d) {
    return {d.chkKeepOnAdd->Checked(),      d.chkFocusPageOne->Checked(),
            d.chkColorManage->Checked(),    d.chkFastInput->Checked(),
            d.chkNumberAutoZero->Checked(), d.chkNumberThousand->Checked(),
            d.chkMoneyAutoZero->Checked(),  d.chkMoneyThousand->Checked()};
}

// Keep on add, focus page one, colour management, fuzzy input, then the number boxes.
const std::vector<bool> kDefaults = {true, true, false, true, true, true, true, true};

class OptionsTest : public ::testing::Test {
  protected:
    // Dialogs scripted by an earlier test are cleared first, so only this test's hook answers
    // ShowModal.
    void SetUp() override {
        ScriptedDialogs()->Clear();
        // A hosted program form: the host, not the form, signs on.
        Application()->HostsPrograms = true;
        program_.reset(New<TfrmRadical>(nullptr));
        Application()->HostsPrograms = false;
        program_->SetCaption("Stock items");
        // Sys001Value and Sys002Text are what a dialog owned by this form reports as NumberingKind
        // 3 and DateSeparator "-".
        program_->Sys001Value = 3;
        program_->Sys002Text = "-";
        program_->Brokers->CompanyID = "KZN";
        program_->Brokers->UserID = "DS";
        program_->Brokers->ProgramID = "INVI02";
        counter_ = std::make_shared<TSettingsCounter>();
        // The broker's counter becomes the scripted TSettingsCounter, so every settings read and
        // write reaches it as a GETCOUNTER call.
        program_->Brokers->Counter = Variant(std::static_pointer_cast<IDispatch>(counter_));
    }
    void TearDown() override {
        program_.reset();
        ScriptedDialogs()->Clear();
    }

    // Shows a new dialog of the program modally; script acts on it and closes it (or not).
    std::vector<bool> Run(const std::function<void(TfrmOptions&)>& script,
                          TModalResult* result = nullptr) {
        // Owned by the program form, so the dialog takes its broker and reads the user's settings
        // through counter_.
        std::unique_ptr<TfrmOptions, Free> dialog(New<TfrmOptions>(program_.get()));
        std::vector<bool> shown;
        // The hook runs once the dialog is modal; the check-box states are captured before the
        // script acts, so shown holds what was loaded, not what the script changed.
        ScriptedDialogs()->OnModalForm([&](TCustomForm* f) {
            auto* d = static_cast<TfrmOptions*>(f);
            shown = States(*d);
            script(*d);
        });
        TModalResult r = dialog->ShowModal();
        if (result) *result = r;
        return shown;
    }

    std::unique_ptr<TfrmRadical, Free> program_;
    std::shared_ptr<TSettingsCounter> counter_;
};

// The stored defaults: caption, size, dialog border, desktop-centred position, the general page
// first and the number panel shown.
TEST_F(OptionsTest, StoredFormAndDefaults) {
    // Without a program form: no broker, the defaults of the form.
    std::unique_ptr<TfrmOptions, Free> d(New<TfrmOptions>(nullptr));
    EXPECT_EQ(d->Brokers, nullptr);
    EXPECT_EQ(d->Caption(), "选项");
    EXPECT_EQ(d->ClientWidth(), 394);
    EXPECT_EQ(d->ClientHeight(), 322);
    EXPECT_TRUE(d->KeyPreview());
    EXPECT_EQ(d->BorderStyle, bsDialog);
    EXPECT_EQ(d->Position, poDesktopCenter);
    EXPECT_EQ(d->pgMain->ActivePage(), d->tsGeneral);
    EXPECT_EQ(d->tsGeneral->Caption(), "常规");
    EXPECT_EQ(d->tsDisplay->Caption(), "显示");
    EXPECT_EQ(States(*d), kDefaults);
    EXPECT_EQ(d->lstType->Items()->Text(), "数值\n金额\n");
    EXPECT_EQ(d->lstType->ItemIndex(), 0);
    EXPECT_TRUE(d->pnlNumber->Visible());
    EXPECT_FALSE(d->pnlMoney->Visible());
    EXPECT_EQ(d->lblType->FocusControl(), d->lstType);
    EXPECT_TRUE(d->btnOK->Default());
    EXPECT_EQ(d->btnOK->ModalResult(), mrOk);
    EXPECT_TRUE(d->btnCancel->Cancel());
    EXPECT_EQ(d->btnCancel->ModalResult(), mrCancel);
    EXPECT_FALSE(d->mmoMsg->Visible());
    // The other kind shows the other panel, and back.
    d->lstType->SelectByUser(1);
    EXPECT_FALSE(d->pnlNumber->Visible());
    EXPECT_TRUE(d->pnlMoney->Visible());
    d->lstType->SelectByUser(0);
    EXPECT_TRUE(d->pnlNumber->Visible());
    EXPECT_FALSE(d->pnlMoney->Visible());
    // Shown: the examples with the defaults (amounts have two decimals without a program).
    d->Show();
    // With the default boxes both examples have thousands separators and padded zeros: three
    // decimals for quantities, two for amounts.
    EXPECT_EQ(d->lblNumberExample->Caption(), "9,999,999.900");
    EXPECT_EQ(d->lblMoneyExample->Caption(), "9,999,999.90");
    // OK without a broker stores nothing and fails nothing.
    d->btnOK->Click();
    EXPECT_EQ(d->ModalResult(), mrOk);
}

// Thousand adds the separators and auto zero pads the decimals, for example thousand without auto
// zero gives "9,999,999.9" and auto zero without thousand gives "9999999.900" for quantities and
// "9999999.90" for amounts.
TEST_F(OptionsTest, ExamplesFollowTheBoxes) {
    struct Case {
        bool thousand;
        bool autoZero;
        const char* number;
        const char* money;
    };
    // Each row changes at least one box of each kind from the row before.
    const Case cases[] = {
        {true, false, "9,999,999.9", "9,999,999.9"},
        {false, true, "9999999.900", "9999999.90"},
        {false, false, "9999999.9", "9999999.9"},
        {true, true, "9,999,999.900", "9,999,999.90"},
    };
    std::unique_ptr<TfrmOptions, Free> d(New<TfrmOptions>(nullptr));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.number));
        d->chkNumberThousand->SetChecked(c.thousand);
        d->chkNumberAutoZero->SetChecked(c.autoZero);
        d->chkMoneyThousand->SetChecked(c.thousand);
        d->chkMoneyAutoZero->SetChecked(c.autoZero);
        // The boxes' clicks redraw the examples at once.
        EXPECT_EQ(d->lblNumberExample->Caption(), c.number);
        EXPECT_EQ(d->lblMoneyExample->Caption(), c.money);
    }
}

// A dialog takes the broker, the numbering kind, the date separator and the caption from the
// program form that owns it.
TEST_F(OptionsTest, DialogTakesTheProgramFormsSettings) {
    std::unique_ptr<TfrmSampleDialog, Free> d(New<TfrmSampleDialog>(program_.get()));
    EXPECT_EQ(d->Brokers, program_->Brokers);
    EXPECT_EQ(d->NumberingKind, 3);
    EXPECT_EQ(d->DateSeparator, "-");
    EXPECT_EQ(d->Caption(), "Stock items");
    // The options dialog names itself from its message lines instead.
    std::unique_ptr<TfrmOptions, Free> options(New<TfrmOptions>(program_.get()));
    EXPECT_EQ(options->Caption(), "选项");
    // Owned by something that is no program form: no broker, the default date settings.
    std::unique_ptr<TComponent, Free> holder(New<TComponent>(nullptr));
    // Owned by a plain component: NumberingKind falls back to 1 and the separator to an empty
    // string.
    std::unique_ptr<TfrmSampleDialog, Free> loose(New<TfrmSampleDialog>(holder.get()));
    EXPECT_EQ(loose->Brokers, nullptr);
    EXPECT_EQ(loose->NumberingKind, 1);
    EXPECT_EQ(loose->DateSeparator, "");
}

// Each F-key, whether pressed or sent as a message, is logged with the control it acted on; the
// messages carry the control's pointer as their last parameter.
TEST_F(OptionsTest, DialogKeys) {
    std::unique_ptr<TfrmSampleDialog, Free> d(New<TfrmSampleDialog>(program_.get()));
    d->Show();
    // F2, F3, F4 act on the focused control.
    d->Edit2->SetFocus();
    d->Edit2->SendKeyDown(VK_F2);
    d->Edit2->SendKeyDown(VK_F3);
    d->Edit2->SendKeyDown(VK_F4);
    // A control's messages act on that control and focus it.
    d->Perform(WM_KZ_F2, 0, reinterpret_cast<intptr_t>(d->Edit1));
    EXPECT_EQ(d->ActiveControl(), d->Edit1);
    d->Perform(WM_KZ_F3, 0, reinterpret_cast<intptr_t>(d->Memo));
    EXPECT_EQ(d->ActiveControl(), d->Memo);
    d->Perform(WM_KZ_F4, 0, reinterpret_cast<intptr_t>(d->Edit2));
    // A message naming no control of the dialog is ignored: nothing, another form's control,
    // a number that is no control at all.
    std::unique_ptr<TfrmSampleDialog, Free> other(New<TfrmSampleDialog>(nullptr));
    // None of these three messages appears in Keys, and the focus stays on Edit2, where the last
    // valid message left it.
    d->Perform(WM_KZ_F2, 0, 0);
    d->Perform(WM_KZ_F2, 0, reinterpret_cast<intptr_t>(other->Edit1));
    d->Perform(WM_KZ_F3, 0, 0x1234);
    EXPECT_EQ(d->Keys, (std::vector<std::string>{"F2 Edit2", "F3 Edit2", "F4 Edit2", "F2 Edit1",
                                                 "F3 Memo", "F4 Edit2"}));
    EXPECT_EQ(d->ActiveControl(), d->Edit2);

    // Enter moves on from an edit, stays in a memo and in a grid.
    d->Edit1->SetFocus();
    d->Edit1->SendKey(VK_RETURN);
    EXPECT_EQ(d->ActiveControl(), d->Edit2);
    d->Memo->SetFocus();
    d->Memo->SendKey(VK_RETURN);
    EXPECT_EQ(d->ActiveControl(), d->Memo);
    d->Grid->SetFocus();
    d->Grid->SendKey(VK_RETURN);
    EXPECT_EQ(d->ActiveControl(), d->Grid);
}

// Each combo entry is "text\tvalue"; entry 1 is "特殊\t2", so the box shows the bare text only when
// the display or the data is converted and the box is bound to a data field, and otherwise the
// whole line with the tab and value.
TEST_F(OptionsTest, ConvertedDataComboBoxesShowTheTextOfTheirEntry) {
    TClientDataSet data(nullptr);
    data.FieldDefs().Add("KIND", TFieldType::ftString, 1);
    data.CreateDataSet();
    data.Append();
    TDataSource source(nullptr);
    source.SetDataSet(&data);
    struct Case {
        const char* name;
        uint8_t uiKind;
        uint8_t dbKind;
        bool bound;
        const char* shown;
    };
    const Case cases[] = {
        {"display converted", 2, 0, true, "特殊"},
        {"data converted", 0, 1, true, "特殊"},
        {"nothing converted", 0, 0, true, "特殊\t2"},
        {"no data field", 2, 0, false, "特殊\t2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TfrmSampleDialog, Free> d(New<TfrmSampleDialog>(nullptr));
        auto* box = new TwwDBComboBox(d.get());
        box->SetName("cboKind");
        box->SetParent(d.get());
        box->Items()->SetText("一般\t1\n特殊\t2\n");
        box->SetDataSource(&source);
        if (c.bound) box->SetDataField("KIND");
        box->SetItemIndex(1);
        // The convert kinds are set before Show, so the adjustment they cause happens as the
        // dialog is shown.
        d->KzConverter()->UIConvertKind = c.uiKind;
        d->KzConverter()->DBConvertKind = c.dbKind;
        d->Show();
        EXPECT_EQ(box->GetText(), c.shown);
    }
    // A box without a selected entry is left as it is.
    std::unique_ptr<TfrmSampleDialog, Free> d(New<TfrmSampleDialog>(nullptr));
    auto* box = new TwwDBComboBox(d.get());
    box->SetParent(d.get());
    box->Items()->SetText("一般\t1\n");
    box->SetDataSource(&source);
    box->SetDataField("KIND");
    d->KzConverter()->UIConvertKind = 2;
    EXPECT_NO_THROW(d->Show());
    EXPECT_EQ(box->ItemIndex(), -1);
}

// Each answer is an XML document whose root is the section name and whose direct children hold the
// values.
TEST_F(OptionsTest, ChoicesAreReadFromTheUsersSettings) {
    counter_->Answers["NumberFieldsSetting"] = Variant(
        "<NumberFieldsSetting><QuantityFieldAutoZero>true</QuantityFieldAutoZero>"
        "<QuantityFieldThousand>FALSE</QuantityFieldThousand>"
        "<MoneyFieldAutoZero>yes</MoneyFieldAutoZero></NumberFieldsSetting>");
    counter_->Answers["InputSettings002"] =
        Variant("<InputSettings002><IsKeepOnAdd>False</IsKeepOnAdd></InputSettings002>");
    counter_->Answers["InputSettings003"] =
        Variant("<InputSettings003><IsColorManage>True</IsColorManage></InputSettings003>");
    std::vector<bool> shown = Run([](TfrmOptions& d) {
        // The examples show what was loaded.
        EXPECT_EQ(d.lblNumberExample->Caption(), "9999999.900");
        // Quantities: auto zero on, thousand off; amounts: thousand kept at its default, auto zero
        // off because "yes" is not "true".
        EXPECT_EQ(d.lblMoneyExample->Caption(), "9,999,999.9");
        d.SetModalResult(mrCancel);
    });
    // "true" in any case checks; any other text unchecks; a missing element keeps the default.
    EXPECT_EQ(shown, (std::vector<bool>{false, true, true, true, true, false, false, true}));
    // Exactly one read per section in this order, all for this program's code, and no write
    // because the dialog was cancelled.
    EXPECT_EQ(counter_->Calls, (std::vector<std::string>{"GetUserDefine:INVI02:NumberFieldsSetting",
                                                         "GetUserDefine:INVI02:InputSettings001",
                                                         "GetUserDefine:INVI02:InputSettings002",
                                                         "GetUserDefine:INVI02:InputSettings003",
                                                         "GetUserDefine:INVI02:InputSettings004"}));
}

// Each case gives every section the same answer; none may change a box, and since nothing then
// differs from what was loaded, OK writes nothing.
TEST_F(OptionsTest, OddAnswersLeaveTheDefaults) {
    struct Case {
        const char* name;
        Variant answer;
    };
    const Case cases[] = {
        {"nothing", Variant()},
        {"null", Variant::Null()},
        {"empty text", Variant("")},
        {"not XML", Variant("True,True,False")},
        {"unclosed XML", Variant("<NumberFieldsSetting><QuantityFieldAutoZero>False")},
        {"a number", Variant(42)},
        {"an array",
         VarArrayOf({Variant("<a><QuantityFieldAutoZero>False</QuantityFieldAutoZero></a>")})},
        {"a huge document", Variant("<a><QuantityFieldAutoZero>False</QuantityFieldAutoZero>" +
                                    std::string(1 << 20, ' ') + "</a>")},
        {"elements nested deeper",
         Variant("<a><b><QuantityFieldAutoZero>False</QuantityFieldAutoZero></b></a>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        counter_->Answers.clear();
        for (const char* section : {"NumberFieldsSetting", "InputSettings001", "InputSettings002",
                                    "InputSettings003", "InputSettings004"})
            counter_->Answers[section] = c.answer;
        counter_->Calls.clear();
        TModalResult result = mrNone;
        std::vector<bool> shown = Run([](TfrmOptions& d) { d.btnOK->Click(); }, &result);
        EXPECT_EQ(shown, kDefaults);
        EXPECT_EQ(result, mrOk);
        EXPECT_TRUE(counter_->Writes().empty());
    }
}

// Each write is recorded as CallText makes it; the expected text names the section, the path and
// the value written.
TEST_F(OptionsTest, OnlyChangedChoicesAreWritten) {
    struct Case {
        const char* name;
        std::function<void(TfrmOptions&)> change;
        std::vector<std::string> writes;
    };
    // The number settings are written as one whole document at path ".", holding all four values,
    // including the unchanged ones.
    const std::string numbers =
        "SetUserDefine:********************:.=<NumberFieldsSetting Enabled=\"True\">  "
        "<QuantityFieldAutoZero>True</QuantityFieldAutoZero>  "
        "<QuantityFieldThousand>True</QuantityFieldThousand>  "
        "<MoneyFieldAutoZero>True</MoneyFieldAutoZero>  "
        "<MoneyFieldThousand>False</MoneyFieldThousand></NumberFieldsSetting>";
    const Case cases[] = {
        {"nothing changed", [](TfrmOptions&) {}, {}},
        {"changed and changed back",
         [](TfrmOptions& d) {
             // Writes are decided by comparing with the loaded values, not by counting clicks, so
             // a box set back to its loaded state writes nothing.
             d.chkKeepOnAdd->SetChecked(false);
             d.chkKeepOnAdd->SetChecked(true);
             d.chkMoneyAutoZero->SetChecked(false);
             d.chkMoneyAutoZero->SetChecked(true);
         },
         {}},
        {"one amount switch: the whole document",
         [](TfrmOptions& d) { d.chkMoneyThousand->SetChecked(false); },
         {numbers}},
        {"two amount switches: still one document",
         [](TfrmOptions& d) {
             // A box changed back next to one really changed still gives a single document, with
             // only MoneyFieldThousand False.
             d.chkMoneyThousand->SetChecked(false);
             d.chkNumberAutoZero->SetChecked(false);
             d.chkNumberAutoZero->SetChecked(true);
         },
         {numbers}},
        {"input settings: every program or this one",
         [](TfrmOptions& d) {
             // Focus page one and keep on add are written with the same program part as the number
             // document, colour management and fuzzy input under INVI02, one write per value.
             d.chkKeepOnAdd->SetChecked(false);
             d.chkFocusPageOne->SetChecked(false);
             d.chkColorManage->SetChecked(true);
             d.chkFastInput->SetChecked(false);
         },
         {"SetUserDefine:********************:InputSettings001/IsFocusPageOne=False",
          "SetUserDefine:********************:InputSettings002/IsKeepOnAdd=False",
          "SetUserDefine:INVI02:InputSettings003/IsColorManage=True",
          "SetUserDefine:INVI02:InputSettings004/FastInputEnabled=False"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        counter_->Calls.clear();
        TModalResult result = mrNone;
        Run(
            [&](TfrmOptions& d) {
                c.change(d);
                d.btnOK->Click();
            },
            &result);
        EXPECT_EQ(result, mrOk);
        EXPECT_EQ(counter_->Writes(), c.writes);
    }
    // Cancel stores nothing, whatever changed.
    counter_->Calls.clear();
    TModalResult result = mrNone;
    Run(
        [](TfrmOptions& d) {
            d.chkKeepOnAdd->SetChecked(false);
            d.chkMoneyThousand->SetChecked(false);
            d.btnCancel->Click();
        },
        &result);
    EXPECT_EQ(result, mrCancel);
    EXPECT_TRUE(counter_->Writes().empty());
}

// The counter throws on every write; the dialog still closes with mrOk, and the checked transcript
// entries must all be forms, so no message is shown about the failure.
TEST_F(OptionsTest, FailedWritesAreNotReported) {
    counter_->FailWrites = true;
    TModalResult result = mrNone;
    bool keepOnAdd = true;
    Run(
        [&](TfrmOptions& d) {
            d.chkKeepOnAdd->SetChecked(false);
            d.chkMoneyThousand->SetChecked(false);
            d.btnOK->Click();
            // The dialog's result reflects the unchecked box although storing it failed.
            keepOnAdd = d.KeepOnAdd();
        },
        &result);
    // Both writes were tried; the dialog still confirms the user's choice.
    EXPECT_EQ(counter_->Writes().size(), 2u);
    EXPECT_EQ(result, mrOk);
    EXPECT_FALSE(keepOnAdd);
    for (const TScriptedDialogs::Entry& e : ScriptedDialogs()->Transcript())
        EXPECT_TRUE(e.IsForm) << e.Text;
}

// ---- against the real server objects -------------------------------------------------------

// Passes the counter calls on to the work center's service and records them.
class TRecordingCounter : public TAutoObject {
  public:
    explicit TRecordingCounter(Variant service) : service_(std::move(service)) {
        RegisterMethod("GETCOUNTER", [this](std::vector<Variant>& a) {
            Calls.push_back(CallText(a));
            return service_.Call("GETCOUNTER", a);
        });
    }
    std::vector<std::string> Writes() const {
        std::vector<std::string> w;
        for (const std::string& c : Calls)
            if (c.rfind("SetUserDefine:", 0) == 0) w.push_back(c);
        return w;
    }
    std::vector<std::string> Calls;

  private:
    Variant service_;
};

class OptionsServerTest : public ServerModuleFixture {
  protected:
    // Without a database connection no program is opened.
    void SetUp() override {
        ServerModuleFixture::SetUp();
        if (!db_) return;
        Open("INVI02");
    }
    void TearDown() override {
        CloseProgram();
        ScriptedDialogs()->Clear();
        ServerModuleFixture::TearDown();
    }
    // The data module is released before the program form it was connected with, and program_ is
    // cleared so a second call does nothing.
    void CloseProgram() {
        if (!program_) return;
        dm_.reset();
        TObject::Free(program_);
        program_ = nullptr;
    }
    // Each Open closes the previous program, connects program code and user, and wraps the
    // broker's counter in a new recorder, so Writes() covers only calls made since this program
    // was opened.
    void Open(const std::string& code, const std::string& user = "DS") {
        CloseProgram();
        Application()->HostsPrograms = true;
        program_ = New<TfrmRadical>(nullptr);
        Application()->HostsPrograms = false;
        TdmBase* m = Connect(code, user, program_);
        program_->Brokers = brokers_.get();
        program_->DataModule = m;
        recorder_ = std::make_shared<TRecordingCounter>(brokers_->Counter);
        brokers_->Counter = Variant(std::static_pointer_cast<IDispatch>(recorder_));
    }
    std::vector<bool> Run(const std::function<void(TfrmOptions&)>& script) {
        std::unique_ptr<TfrmOptions, Free> dialog(New<TfrmOptions>(program_));
        std::vector<bool> shown;
        ScriptedDialogs()->OnModalForm([&](TCustomForm* f) {
            auto* d = static_cast<TfrmOptions*>(f);
            shown = States(*d);
            script(*d);
        });
        dialog->ShowModal();
        return shown;
    }

    TfrmRadical* program_ = nullptr;
    std::shared_ptr<TRecordingCounter> recorder_;
};

// The expected states come from the settings stored in the sample database for each program and
// user; confirming them unchanged must write nothing.
TEST_P(OptionsServerTest, StoredChoicesAreShown) {
    struct Case {
        const char* program;
        const char* user;
        std::vector<bool> shown;
    };
    const Case cases[] = {
        // DS keeps colour management on and fuzzy input off for CNTQ08 only, and amounts
        // without trailing zeros for every program.
        {"CNTQ08", "DS", {true, true, true, false, true, true, false, true}},
        {"INVI02", "DS", {true, true, false, true, true, true, false, true}},
        // TESTER keeps adding off, quantities without trailing zeros.
        {"INVI02", "TESTER", {false, true, false, true, false, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.user);
        Open(c.program, c.user);
        EXPECT_EQ(Run([](TfrmOptions& d) { d.btnOK->Click(); }), c.shown);
        // Confirmed without a change: nothing is written.
        EXPECT_TRUE(recorder_->Writes().empty());
    }
}

// Three changes give three writes: the number document, keep on add, and fuzzy input.
TEST_P(OptionsServerTest, ChangedChoicesAreStoredAndReadBack) {
    Run([](TfrmOptions& d) {
        d.chkMoneyThousand->SetChecked(false);
        d.chkKeepOnAdd->SetChecked(false);
        d.chkFastInput->SetChecked(false);
        d.btnOK->Click();
    });
    EXPECT_EQ(recorder_->Writes().size(), 3u);
    // A new dialog shows what was stored.
    recorder_->Calls.clear();
    // Read back in a new dialog: money thousand, keep on add and fuzzy input are off, the rest as
    // loaded for INVI02.
    EXPECT_EQ(Run([](TfrmOptions& d) { d.btnOK->Click(); }),
              (std::vector<bool>{false, true, false, false, true, true, false, false}));
    EXPECT_TRUE(recorder_->Writes().empty());
    // Keeping on adding was stored for every program, fuzzy input for this one only.
    Open("CMSI09");
    EXPECT_EQ(Run([](TfrmOptions& d) { d.SetModalResult(mrCancel); }),
              (std::vector<bool>{false, true, false, true, true, true, false, false}));
    EXPECT_FALSE(ReadUserDefine(brokers_.get(), "CMSI09", "InputSettings002", "IsKeepOnAdd", true));
    EXPECT_TRUE(
        ReadUserDefine(brokers_.get(), "CMSI09", "InputSettings004", "FastInputEnabled", true));
}

// SYS003 names the company currency; the amount example takes its number of decimals from that
// currency, so a currency with none shows the value rounded to 10,000,000.
TEST_P(OptionsServerTest, AmountExampleUsesTheCompanyCurrency) {
    struct Case {
        const char* currency;
        const char* example;
    };
    const Case cases[] = {
        {"RMB", "9,999,999.90"},  // two decimals
        {"NTD", "10,000,000"},    // none
        {"XXX", "10,000,000"},    // not in the master table: none
        {"", "9,999,999.90"},     // no company currency: two, as without a program form
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.currency);
        brokers_->SetSysValue("SYS003", c.currency);
        std::string example;
        Run([&](TfrmOptions& d) {
            d.chkMoneyAutoZero->SetChecked(true);
            example = d.lblMoneyExample->Caption();
            d.btnCancel->Click();
        });
        EXPECT_EQ(example, c.example);
    }
}

// Each server test runs once against SQLite and once against PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Backends, OptionsServerTest, ::testing::Values("sqlite", "postgresql"));

}  // namespace
}  // namespace kz::test
