// The check box and the masked edit the select panel is made of: TLumCheckBox switches the
// panel between its modes, TLumMaskEdit holds one bound of a range.
#pragma once

#include "platform/vcl/mask.h"
#include "platform/vcl/stdctrls.h"

namespace kz {

// A check box whose two looks come from glyph bitmaps; caption, checked state and click as
// any check box.
class TLumCheckBox : public TCustomCheckBox {
    KZ_CLASS(TLumCheckBox, TCustomCheckBox)
  public:
    explicit TLumCheckBox(TComponent* owner);
};

// A masked edit whose change notification can be held back while its owner rewrites the text
// (the panel trims and swaps bounds without the user having changed anything).
class TLumMaskEdit : public TCustomMaskEdit {
    KZ_CLASS(TLumMaskEdit, TCustomMaskEdit)
  public:
    explicit TLumMaskEdit(TComponent* owner);
    bool NoChangeEvent = false;

  protected:
    void Change() override;
};

// Holds back the change notification of an edit while it lives.
class TQuietEdit {
  public:
    explicit TQuietEdit(TLumMaskEdit* edit) : edit_(edit), saved_(edit->NoChangeEvent) {
        edit_->NoChangeEvent = true;
    }
    ~TQuietEdit() { edit_->NoChangeEvent = saved_; }
    TQuietEdit(const TQuietEdit&) = delete;
    TQuietEdit& operator=(const TQuietEdit&) = delete;

  private:
    TLumMaskEdit* edit_;
    bool saved_;
};

}  // namespace kz
