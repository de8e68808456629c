// The sign-in window.
#include "host/sign_in_form.h"

#include <memory>

#include "platform/vcl/buttons.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/stdctrls.h"

namespace kz {

KZ_DEFINE_CLASS(TSignInForm, TForm)

void TSignInForm::DescribeClass(TClassBuilder<TSignInForm>&) {}

// Names each control (edPassword, btnOK, btnCancel), so FindComponent, and with it a script, can
// address them.
TSignInForm::TSignInForm(TComponent* owner, const std::string& user, const std::string& company)
    : TForm(owner) {
    SetName("frmSignIn");
    SetCaption("Sign in");
    SetBounds(0, 0, 360, 140);
    Position = poScreenCenter;
    BorderStyle = bsDialog;

    Prompt = new TLabel(this);
    Prompt->SetName("lblPrompt");
    Prompt->SetParent(this);
    Prompt->SetBounds(16, 14, 328, 18);
    Prompt->SetCaption("Password of user " + user + " for company " + company + ":");

    Password = new TEdit(this);
    Password->SetName("edPassword");
    Password->SetParent(this);
    Password->SetBounds(16, 38, 328, 24);
    // Each typed character shows as '*'.
    Password->SetPasswordChar('*');

    auto* ok = new TBitBtn(this);
    ok->SetName("btnOK");
    ok->SetParent(this);
    ok->SetKind(bkOK);
    ok->SetBounds(188, 80, 75, 25);
    auto* cancel = new TBitBtn(this);
    cancel->SetName("btnCancel");
    cancel->SetParent(this);
    cancel->SetKind(bkCancel);
    cancel->SetBounds(269, 80, 75, 25);
    OkButton = ok;
    CancelButton = cancel;
    // The focus starts in the password box.
    SetActiveControl(Password);
}

std::optional<std::string> AskPassword(const std::string& user, const std::string& company) {
    // The form has no owner; the unique_ptr frees it on return, after the password has been read.
    std::unique_ptr<TSignInForm> form(new TSignInForm(nullptr, user, company));
    // Any result other than mrOk, such as a cancel, gives nothing.
    if (form->ShowModal() != mrOk) return std::nullopt;
    return form->Password->GetText();
}

}  // namespace kz
