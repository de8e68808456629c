// TSignInForm: the window that asks the user for the password once per host session.
#pragma once

#include <optional>
#include <string>

#include "platform/vcl/forms.h"

namespace kz {

class TEdit;
class TLabel;
class TButton;

class TSignInForm : public TForm {
    KZ_CLASS(TSignInForm, TForm)
  public:
    TSignInForm(TComponent* owner, const std::string& user, const std::string& company);

    TLabel* Prompt = nullptr;
    TEdit* Password = nullptr;  // "edPassword": shows '*' for every character typed
    TButton* OkButton = nullptr;
    TButton* CancelButton = nullptr;
};

// Shows the form modally; the password typed, or nothing when the user cancelled.
std::optional<std::string> AskPassword(const std::string& user, const std::string& company);

}  // namespace kz
