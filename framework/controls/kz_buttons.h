// TKZCheckBox and TKzRadioButton: the framework's check box and radio button, with the caption
// on either side of the box (Alignment), under the framework's own class names so that stored
// forms and language files address them as such.
#pragma once

#include "platform/vcl/stdctrls.h"

namespace kz {

class TKZCheckBox : public TCheckBox {
    KZ_CLASS(TKZCheckBox, TCheckBox)
  public:
    explicit TKZCheckBox(TComponent* owner);
};

class TKzRadioButton : public TRadioButton {
    KZ_CLASS(TKzRadioButton, TRadioButton)
  public:
    explicit TKzRadioButton(TComponent* owner);
};

}  // namespace kz
