// TKZCheckBox and TKzRadioButton.
#include "framework/controls/kz_buttons.h"

namespace kz {

namespace {
// Runs once during static initialization and registers both classes under their names, so stored
// forms can create them. The constructors only mention the flag; it has no other use.
const bool kButtonsRegistered = [] {
    RegisterClass(TKZCheckBox::StaticClass());
    RegisterClass(TKzRadioButton::StaticClass());
    return true;
}();
}  // namespace

KZ_DEFINE_CLASS(TKZCheckBox, TCheckBox)
void TKZCheckBox::DescribeClass(TClassBuilder<TKZCheckBox>&) {}

TKZCheckBox::TKZCheckBox(TComponent* owner) : TCheckBox(owner) {
    (void)kButtonsRegistered;
}

KZ_DEFINE_CLASS(TKzRadioButton, TRadioButton)
void TKzRadioButton::DescribeClass(TClassBuilder<TKzRadioButton>&) {}

TKzRadioButton::TKzRadioButton(TComponent* owner) : TRadioButton(owner) {
    (void)kButtonsRegistered;
}

}  // namespace kz
