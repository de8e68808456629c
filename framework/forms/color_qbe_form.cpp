// TColorQBEForm: the rule check boxes, the colour-management switch and its storing as the
// user's setting.
#include "framework/forms/color_qbe_form.h"

#include "framework/data/brokers.h"
#include "framework/data/user_define.h"
#include "framework/forms/form_builder.h"
#include "framework/forms/frm_radical.h"
#include "platform/rtl/sysutils.h"
#include "platform/vcl/buttons.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/stdctrls.h"

namespace kz {

namespace {

constexpr const char* kSection = "InputSettings003";
constexpr const char* kKey = "IsColorManage";

// Walks up the owner chain from the form to the first TfrmRadical and returns its Brokers. When no
// owner is a program form it returns nullptr, and then ReadUserDefine answers its default and
// WriteUserDefine returns false.
TBrokers* BrokersOf(const TComponent* form) {
    for (const TComponent* c = form; c; c = c->Owner())
        if (const auto* program = As<TfrmRadical>(c)) return program->Brokers;
    return nullptr;
}

}  // namespace

KZ_DEFINE_CLASS(TColorQBEForm, TKZForm)
void TColorQBEForm::DescribeClass(TClassBuilder<TColorQBEForm>& b) {
    b.Method("ColorFormCreate", &TColorQBEForm::ColorFormCreate)
        .Method("chkColorManageClick", &TColorQBEForm::chkColorManageClick);
}

// The OK and Cancel buttons end ShowModal with mrOk or mrCancel. ColorFormCreate runs last so that
// Conditions exists before CreateColourQBEForm or Execute assigns rules into it.
TColorQBEForm::TColorQBEForm(TComponent* owner) : TKZForm(owner) {
    SetName("ColorQBEForm");
    SetCaption("颜色筛选");
    SetClientWidth(300);
    SetClientHeight(260);
    pnlHead = MakeComponent<TPanel>(this, this, "pnlHead");
    pnlHead->SetAlign(alTop);
    pnlHead->SetHeight(28);
    pnlHead->SetVisible(false);
    chkColorManage = MakeComponent<TCheckBox>(this, pnlHead, "chkColorManage");
    chkColorManage->SetCaption("启用颜色管理");
    chkColorManage->SetBounds(8, 4, 200, 20);
    chkColorManage->OnClick = TNotifyEvent(this, &TColorQBEForm::chkColorManageClick);
    pnlFoot = MakeComponent<TPanel>(this, this, "pnlFoot");
    pnlFoot->SetAlign(alBottom);
    pnlFoot->SetHeight(40);
    BBOK = MakeComponent<TBitBtn>(this, pnlFoot, "BBOK");
    BBOK->SetCaption("确定(&O)");
    BBOK->SetDefault(true);
    BBOK->SetModalResult(mrOk);
    BBOK->SetBounds(120, 8, 80, 25);
    BBCancel = MakeComponent<TBitBtn>(this, pnlFoot, "BBCancel");
    BBCancel->SetCaption("取消(&C)");
    BBCancel->SetCancel(true);
    BBCancel->SetModalResult(mrCancel);
    BBCancel->SetBounds(208, 8, 80, 25);
    pnlMain = MakeComponent<TPanel>(this, this, "pnlMain");
    pnlMain->SetAlign(alClient);
    boxMain = MakeComponent<TScrollBox>(this, pnlMain, "boxMain");
    boxMain->SetAlign(alClient);
    ColorFormCreate(this);
}

TColorQBEForm::~TColorQBEForm() = default;

void TColorQBEForm::ColorFormCreate(TObject*) {
    // Starts with no rules; CreateColourQBEForm and Execute copy the caller's rules in before the
    // boxes are built.
    Conditions = std::make_unique<TColorConditions>();
    // The program's own setting, else the one the user keeps for every program.
    TBrokers* brokers = BrokersOf(this);
    chkColorManage->SetChecked(ReadUserDefine(brokers, brokers ? brokers->ProgramID : std::string(),
                                              kSection, kKey, false));
}

TColorQBEForm* TColorQBEForm::CreateColourQBEForm(TComponent* programForm,
                                                  const TColorConditions& conditions) {
    auto* form = New<TColorQBEForm>(programForm);
    form->Conditions->Assign(&conditions);
    form->BuildConditionBoxes();
    return form;
}

// Frees the boxes named chkColor0, chkColor1, … up to the first missing index, then creates one
// box per rule named after its index. ConditionBox(i) therefore always finds the box of rule i.
void TColorQBEForm::BuildConditionBoxes() {
    for (int i = 0;; ++i) {
        TCheckBox* old = ConditionBox(i);
        if (!old) break;
        TObject::Free(old);
    }
    TCanvas canvas;
    canvas.Font.Assign(Font());
    // The width of three "0" characters is added as slack to each caption's measured width.
    const int digits = canvas.TextWidth("0") * 3;
    for (int i = 0; i < Conditions->Count(); ++i) {
        const TColorCondition* c = Conditions->Items(i);
        auto* box = new TCheckBox(this);
        box->SetName("chkColor" + IntToStr(i));
        box->SetParent(boxMain);
        // The rule's text comes from the server as stored; it shows in the user's characters,
        // as the rule's menu item does.
        const std::string caption = KzConverter()->ToDisplayText(c->MsgText);
        box->SetCaption(caption);
        // Boxes stack 20 pixels apart from y = 5, so rule 2 sits at y = 45.
        box->SetBounds(20, 5 + 20 * i, canvas.TextWidth(caption) + digits + 4, 17);
        // Rules show in their own colours; a colour that is no number leaves the default.
        int32_t colour = 0;
        if (TryStrToInt(Trim(c->BackColor), colour)) box->SetColor(colour);
        if (TryStrToInt(Trim(c->FontColor), colour)) box->Font()->SetColor(colour);
        box->SetChecked(c->IsOn);
    }
}

TCheckBox* TColorQBEForm::ConditionBox(int index) const {
    return As<TCheckBox>(FindComponent("chkColor" + IntToStr(index)));
}

// The passed switch state overrides the one ColorFormCreate loaded. InitialEnabled records it so
// that Accept stores the setting only when the user changed it. On Cancel, conditions is left
// untouched.
bool TColorQBEForm::Execute(bool enabled, TColorConditions& conditions) {
    chkColorManage->SetChecked(enabled);
    InitialEnabled = enabled;
    boxMain->SetEnabled(enabled);
    Conditions->Assign(&conditions);
    BuildConditionBoxes();
    if (ShowModal() != mrOk) return false;
    Accept();
    conditions.Assign(Conditions.get());
    return true;
}

bool TColorQBEForm::IsColourManaged() const {
    return chkColorManage->Checked();
}

// Turning colour management off disables the rule boxes and clears every tick; turning it on again
// re-enables them but does not restore the earlier ticks.
void TColorQBEForm::chkColorManageClick(TObject*) {
    const bool on = chkColorManage->Checked();
    boxMain->SetEnabled(on);
    if (on) return;
    for (int i = 0; i < Conditions->Count(); ++i)
        if (TCheckBox* box = ConditionBox(i)) box->SetChecked(false);
}

// Copies each box's tick into the matching rule and skips any index without a box. The switch is
// written only when it differs from Execute's starting value, and it is stored under the
// every-program code rather than the program's own ID.
void TColorQBEForm::Accept() {
    for (int i = 0; i < Conditions->Count(); ++i)
        if (TCheckBox* box = ConditionBox(i)) Conditions->Items(i)->IsOn = box->Checked();
    if (chkColorManage->Checked() != InitialEnabled)
        WriteUserDefine(BrokersOf(this), kEveryProgram, kSection, kKey, chkColorManage->Checked());
}

}  // namespace kz
