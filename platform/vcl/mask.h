// The masked edit: an edit that types through an edit mask (TEditMask).
#pragma once

#include <string>

#include "platform/rtl/edit_mask.h"
#include "platform/vcl/stdctrls.h"

namespace kz {

class TCustomMaskEdit : public TCustomEdit {
    KZ_CLASS(TCustomMaskEdit, TCustomEdit)
  public:
    explicit TCustomMaskEdit(TComponent* owner);

    const std::string& EditMask() const { return mask_.EditMask(); }
    // Keeps the typed characters and lays them out on the new mask.
    void SetEditMask(const std::string& editMask);
    bool IsMasked() const { return mask_.IsMasked(); }
    const TEditMask& Mask() const { return mask_; }
    // The text as shown, with literals and blanks.
    const std::string& EditText() const { return Caption(); }
    void SetEditText(const std::string& text);
    // The value: see TEditMask::Unformat.
    std::string GetText() const override;
    void SetText(const std::string& text) override;
    void TextEdited(const std::string& text) override;

    // EMaskError "Invalid input value. Use escape key to abandon changes" when the user left a
    // required position empty; the caret goes to it.
    virtual void ValidateEdit();
    // Puts back the text the control had when it took the focus.
    void Reset();

    void KeyDown(Word& key, TShiftState shift) override;
    void KeyPress(char& key) override;
    void DoEnter() override;
    void DoExit() override;

  private:
    void TypeChar(const std::string& ch);
    void BlankRange(int from, int to);
    void PutEditText(std::vector<std::string> chars, int caret);
    TEditMask mask_;
    std::string enterText_;
};

class TMaskEdit : public TCustomMaskEdit {
    KZ_CLASS(TMaskEdit, TCustomMaskEdit)
  public:
    using TCustomMaskEdit::TCustomMaskEdit;
};

}  // namespace kz
