// TfrmDocuCondition.
#include "framework/forms/docu_condition.h"

#include "framework/controls/db_label.h"
#include "framework/data/brokers.h"
#include "framework/forms/frm_radical.h"
#include "platform/rtl/properties.h"
#include "platform/rtl/sysutils.h"
#include "platform/vcl/buttons.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/messages.h"
#include "platform/vcl/stdctrls.h"

namespace kz {

namespace {

// The section under which btnOkClick looks up its three message texts; the third argument of each
// lookup is the text written in the code.
const char kSection[] = "TfrmDocuCondition";

// The program form a component belongs to: the component itself or the first owner above it.
TfrmRadical* ProgramFormOf(TComponent* component) {
    // The walk starts with the component itself and climbs through Owner(). The first TfrmRadical
    // found is returned, so a dialog owned by a query form that a program form owns gets that
    // program form. The result is nullptr when the chain ends without one.
    for (TComponent* c = component; c; c = c->Owner())
        if (auto* form = dynamic_cast<TfrmRadical*>(c)) return form;
    return nullptr;
}

// The nearest form of the owner chain, starting at component.
template <class T>
T* NearestOf(TComponent* component) {
    // The same owner walk for any type T. FormCreate uses it to find the nearest TKZForm and the
    // nearest TCustomForm, which need not be the same component.
    for (TComponent* c = component; c; c = c->Owner())
        if (auto* found = dynamic_cast<T*>(c)) return found;
    return nullptr;
}

}  // namespace

KZ_DEFINE_CLASS(TfrmDocuCondition, TKZForm)
void TfrmDocuCondition::DescribeClass(TClassBuilder<TfrmDocuCondition>& b) {
    b.Method("FormCreate", &TfrmDocuCondition::FormCreate)
        .Method("FormKeyPress", &TfrmDocuCondition::FormKeyPress)
        .Method("btnOkClick", &TfrmDocuCondition::btnOkClick);
}

TfrmDocuCondition::TfrmDocuCondition(TComponent* owner) : TKZForm(owner) {
    SetName("frmDocuCondition");
    BorderStyle = bsDialog;
    // With an empty set of border icons the dialog has no system buttons. It ends through btnOk,
    // btnCancel or Escape, because btnCancel is the Cancel button.
    BorderIcons = TBorderIcons{};
    // Key preview lets FormKeyPress see Enter before the focused edit does.
    SetKeyPreview(true);
    SetClientWidth(262);
    SetClientHeight(92);

    edConName = new TEdit(this);
    edConName->SetName("edConName");
    edConName->SetBounds(72, 16, 170, 21);
    // The same limit that btnOkClick checks, so typing can never go past what the click accepts.
    edConName->SetMaxLength(kMaxNameLength);
    // Red 255, green 255, blue 175.
    edConName->SetColor(static_cast<TColor>(0xAFFFFF));
    edConName->SetText("");
    edConName->SetParent(this);

    // The label is given no bounds here. It is tied to the name edit through its Pos setting and
    // SetFocusControl.
    lblCondition = new TDBLabel(this);
    lblCondition->SetName("lblCondition");
    lblCondition->SetParent(this);
    lblCondition->SetCaption("方案名");
    lblCondition->SetPos(psLeft);
    lblCondition->SetFocusControl(edConName);

    btnOk = new TBitBtn(this);
    btnOk->SetName("btnOk");
    btnOk->SetBounds(48, 54, 75, 25);
    btnOk->SetCaption("确定");
    btnOk->SetHint("确定");
    btnOk->SetParent(this);
    // Handlers are wired by their registered names, so each string must match a name given in
    // DescribeClass.
    SetPropText(btnOk, "OnClick", "btnOkClick");

    btnCancel = new TBitBtn(this);
    btnCancel->SetName("btnCancel");
    btnCancel->SetBounds(140, 54, 75, 25);
    btnCancel->SetCaption("取消");
    btnCancel->SetHint("取消");
    // Escape or a click on Cancel ends ShowModal with mrCancel without running any of btnOkClick's
    // checks.
    btnCancel->SetCancel(true);
    btnCancel->SetModalResult(mrCancel);
    btnCancel->SetParent(this);

    SetActiveControl(edConName);
    SetPropText(this, "OnCreate", "FormCreate");
    SetPropText(this, "OnKeyPress", "FormKeyPress");
}

void TfrmDocuCondition::FormCreate(TObject* sender) {
    TKZForm::FormCreate(sender);
    // The program form's broker is what btnOkClick uses to look for a duplicate name. Without a
    // program form, Brokers stays nullptr and that check is skipped.
    if (TfrmRadical* program = ProgramFormOf(Owner())) Brokers = program->Brokers;
    if (TKZForm* owner = NearestOf<TKZForm>(Owner())) {
        OwnerConvertKind = owner->UIConvertKind();
        OwnerDBConvertKind = owner->DBConvertKind();
    }
    // The owner's conversion kinds are copied before this call, so the conversion already sees
    // them.
    ConvertOnce();
    if (auto* owner = NearestOf<TCustomForm>(Owner())) SetCaption(owner->Caption());
    // Each new dialog starts with no replacement agreed.
    ReplaceExisting = false;
}

void TfrmDocuCondition::FormKeyPress(TObject*, char& key) {
    // Enter acts like Tab: the key is cleared so the edit never receives it, and WM_NEXTDLGCTL
    // with both parameters 0 moves the focus to the next control.
    if (key != '\r') return;
    key = 0;
    Perform(WM_NEXTDLGCTL, 0, 0);
}

void TfrmDocuCondition::Refuse(const std::string& text) {
    KzConverter()->ShowMessageBox(text, mtError, {mbOK});
    // CanFocus is checked first because focusing a control that cannot take focus raises an error.
    if (edConName->CanFocus()) edConName->SetFocus();
}

void TfrmDocuCondition::btnOkClick(TObject*) {
    const std::string name = edConName->GetText();
    // Trim is used only for the emptiness test. A name of two blanks is refused, while " a "
    // passes and keeps its blanks.
    if (Trim(name).empty()) {
        Refuse(GetLangText(kSection, "sProjNameEmpty", "方案名不可空白!"));
        return;
    }
    // Typing stops at the edit's limit; a longer text set by a program is refused here, since
    // the server keeps no more.
    if (Length(name) > kMaxNameLength) {
        Refuse(GetLangText(kSection, "sProjNameTooLong", "方案名不可超过20个字!"));
        return;
    }
    Variant answer;
    // The duplicate lookup is made per user and per program. When there is no broker, exists is
    // false and the name is accepted at once. answer is not read after the call.
    const bool exists =
        Brokers &&
        Brokers->CheckValue("DOCUS", "01", answer,
                            VarArrayOf({DisplayToData(Variant(name)), Variant(Brokers->UserID),
                                        Variant(Brokers->ProgramID)}));
    if (exists) {
        const std::string question =
            GetLangText(kSection, "sReplaceProj", "此方案名已存在！是否将原来的方案替换为此方案?");
        // Any answer other than OK, including closing the message box, leaves the dialog open with
        // the focus back in the name.
        if (KzConverter()->ShowMessageBox(question, mtConfirmation, mbOKCancel) != mrOk) {
            if (edConName->CanFocus()) edConName->SetFocus();
            return;
        }
        ReplaceExisting = true;
    }
    // The modal result is set only after all three checks pass, and this is what ends ShowModal.
    SetModalResult(mrOk);
}

Variant TfrmDocuCondition::AskConditionName(TComponent* qbeForm) {
    auto* form = New<TfrmDocuCondition>(qbeForm);
    try {
        const TModalResult result = form->ShowModal();
        // Any result other than mrCancel, which in practice is the mrOk set by btnOkClick, yields
        // the typed text and the replace flag.
        Variant answer =
            result == mrCancel
                ? VarArrayOf({Variant(std::string())})
                : VarArrayOf({Variant(form->edConName->GetText()), Variant(form->ReplaceExisting)});
        TObject::Free(form);
        return answer;
    } catch (...) {
        TObject::Free(form);
        throw;
    }
}

}  // namespace kz
