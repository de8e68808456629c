// Bitmap buttons and speed buttons: buttons with a glyph strip (up, disabled, down, held down).
#pragma once

#include <memory>
#include <string>

#include "platform/vcl/stdctrls.h"

namespace kz {

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
KZ_DECLARE_ENUM(TButtonLayout);
enum TBitBtnKind {
    bkCustom,
    bkOK,
    bkCancel,
    bkHelp,
    bkYes,
    bkNo,
    bkClose,
    bkAbort,
    bkRetry,
    bkIgnore,
    bkAll
};
KZ_DECLARE_ENUM(TBitBtnKind);
enum TButtonStyle { bsAutoDetect, bsWin31, bsNew };
KZ_DECLARE_ENUM(TButtonStyle);

// The glyph and its cell count, shared by both kinds of button. A glyph whose width is a whole
// multiple (up to four) of its height is a strip of that many cells.
class TButtonGlyph {
  public:
    TButtonGlyph() : bitmap_(std::make_unique<TBitmap>()) {}
    TBitmap* Bitmap() const { return bitmap_.get(); }
    void Assign(const TBitmap* glyph);
    int NumGlyphs() const { return numGlyphs_; }
    // Limited to 1 .. 4.
    void SetNumGlyphs(int n);

  private:
    std::unique_ptr<TBitmap> bitmap_;
    int numGlyphs_ = 1;
};

class TBitBtn : public TButton {
    KZ_CLASS(TBitBtn, TButton)
  public:
    explicit TBitBtn(TComponent* owner);

    TBitmap* Glyph() const { return glyph_.Bitmap(); }
    void SetGlyph(TBitmap* glyph);
    int NumGlyphs() const { return glyph_.NumGlyphs(); }
    void SetNumGlyphs(int n);
    // A standard kind sets the caption, ModalResult, Default and Cancel; it reads back as
    // bkCustom once ModalResult, Default or Cancel no longer match it.
    TBitBtnKind Kind() const;
    void SetKind(TBitBtnKind kind);
    TButtonLayout Layout() const { return layout_; }
    void SetLayout(TButtonLayout v);
    int Margin() const { return margin_; }
    void SetMargin(int v);
    int Spacing() const { return spacing_; }
    void SetSpacing(int v);
    TButtonStyle Style() const { return style_; }
    void SetStyle(TButtonStyle v);

    // A Close button closes its form instead of clicking.
    void Click() override;

  private:
    TButtonGlyph glyph_;
    TBitBtnKind kind_ = bkCustom;
    TButtonLayout layout_ = blGlyphLeft;
    int margin_ = -1;
    int spacing_ = 4;
    TButtonStyle style_ = bsAutoDetect;
};

// A button without a window. With a GroupIndex it stays down when clicked and releases the
// other buttons of its group (same parent, same index); AllowAllUp lets the down one come up.
class TSpeedButton : public TGraphicControl {
    KZ_CLASS(TSpeedButton, TGraphicControl)
  public:
    explicit TSpeedButton(TComponent* owner);

    TBitmap* Glyph() const { return glyph_.Bitmap(); }
    void SetGlyph(TBitmap* glyph);
    int NumGlyphs() const { return glyph_.NumGlyphs(); }
    void SetNumGlyphs(int n);
    bool Flat() const { return flat_; }
    void SetFlat(bool v);
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int v);
    bool Down() const { return down_; }
    void SetDown(bool v);
    bool AllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool v);
    TButtonLayout Layout() const { return layout_; }
    void SetLayout(TButtonLayout v);
    int Margin() const { return margin_; }
    void SetMargin(int v);
    int Spacing() const { return spacing_; }
    void SetSpacing(int v);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v);
    // Pressed under the mouse (drawn down until released).
    bool Pressed() const { return pressed_; }

    // The mouse path: a left press and a release over the button toggle a grouped button
    // and click.
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

  private:
    template <class F>
    void ForGroup(F&& f);
    TButtonGlyph glyph_;
    bool flat_ = false;
    int groupIndex_ = 0;
    bool down_ = false;
    bool allowAllUp_ = false;
    TButtonLayout layout_ = blGlyphLeft;
    int margin_ = -1;
    int spacing_ = 4;
    bool transparent_ = true;
    bool pressed_ = false;
};

}  // namespace kz
