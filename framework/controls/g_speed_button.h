// TGSpeedButton, the speed button whose glyph comes by number from the glyph store, and
// TF2Button, the small flat button beside an edit that asks its form for the lookup window.
#pragma once

#include "platform/vcl/buttons.h"

namespace kz {

class TGSpeedButton : public TSpeedButton {
    KZ_CLASS(TGSpeedButton, TSpeedButton)
  public:
    explicit TGSpeedButton(TComponent* owner);
    int GlyphIndex() const { return glyphIndex_; }
    void SetGlyphIndex(int index);
    int HintIndex = 0;

  private:
    int glyphIndex_ = 0;
};

// The message a lookup button sends the form of its edit (WM_USER + 10).
constexpr uint32_t WM_F2LOOKUP = 1034;

// What a lookup button does for its control: focuses it if it can take the focus and, when it
// holds the focus, sends its form WM_F2LOOKUP with the control as the second parameter.
void AskF2Lookup(TWinControl* control);

class TF2Button : public TGSpeedButton {
    KZ_CLASS(TF2Button, TGSpeedButton)
  public:
    explicit TF2Button(TComponent* owner);
    TWinControl* F2Control() const { return f2Control_; }
    // Refused (with an error dialog) when another lookup button already serves the control.
    void SetF2Control(TWinControl* control);
    bool AutoAlign() const { return autoAlign_; }
    void SetAutoAlign(bool v);
    int Gap() const { return gap_; }
    void SetGap(int v);
    void Click() override;
    // Square, beside the control: its height, at its top, Gap to the right of it.
    void Align();

  protected:
    void Notification(TComponent* component, TOperation operation) override;

  private:
    TWinControl* f2Control_ = nullptr;
    bool autoAlign_ = true;
    int gap_ = 2;
};

}  // namespace kz
