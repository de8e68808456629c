// TDBLabel: a label that attaches itself to a control, takes its caption from the display
// label of the control's field and keeps its place beside the control.
#pragma once

#include "platform/vcl/stdctrls.h"

namespace kz {

enum TPos { psTop, psLeft, psRight, psBottom };
KZ_DECLARE_ENUM(TPos);

class TDBLabel : public TLabel {
    KZ_CLASS(TDBLabel, TLabel)
  public:
    explicit TDBLabel(TComponent* owner);
    TWinControl* FocusControl() const { return TLabel::FocusControl(); }
    // Refused (with an error dialog) when another field label already serves the control.
    void SetFocusControl(TWinControl* control);
    bool AutoAlign() const { return autoAlign_; }
    void SetAutoAlign(bool v);
    bool AutoCaption() const { return autoCaption_; }
    void SetAutoCaption(bool v);
    TPos Pos() const { return pos_; }
    void SetPos(TPos v);
    int Gap() const { return gap_; }
    void SetGap(int v);
    // Caption from the field, then the position by Pos.
    void Realign();

  private:
    void TakeCaption();
    void Place();
    bool autoAlign_ = true;
    bool autoCaption_ = true;
    TPos pos_ = psLeft;
    int gap_ = 4;
};

}  // namespace kz
