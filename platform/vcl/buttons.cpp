// Bitmap buttons and speed buttons.
#include "platform/vcl/buttons.h"

#include <algorithm>

namespace kz {

KZ_DEFINE_ENUM(TButtonLayout, "blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom")
KZ_DEFINE_ENUM(TBitBtnKind, "bkCustom", "bkOK", "bkCancel", "bkHelp", "bkYes", "bkNo", "bkClose",
               "bkAbort", "bkRetry", "bkIgnore", "bkAll")
KZ_DEFINE_ENUM(TButtonStyle, "bsAutoDetect", "bsWin31", "bsNew")

void TButtonGlyph::Assign(const TBitmap* glyph) {
    // A null glyph empties the bitmap to 0 by 0; the height of 0 then skips the cell check below,
    // so NumGlyphs keeps its previous value.
    if (glyph)
        bitmap_->Assign(glyph);
    else
        bitmap_->SetSize(0, 0);
    int w = bitmap_->Width(), h = bitmap_->Height();
    // Cells are inferred only when the width is a whole multiple of the height. For example, 64x16
    // gives 4 cells. 80x16 gives 5, which is more than four, so it is taken as a single image.
    // 20x16 leaves NumGlyphs unchanged.
    if (h > 0 && w % h == 0) {
        int cells = w / h;
        SetNumGlyphs(cells > 4 ? 1 : cells);
    }
}

void TButtonGlyph::SetNumGlyphs(int n) {
    numGlyphs_ = std::clamp(n, 1, 4);
}

// ---- TBitBtn -------------------------------------------------------------------------------

namespace {
struct TKindDefaults {
    const char* Caption;
    TModalResult Result;
};
// Indexed by the enum's value, so the rows must stay in the declaration order of TBitBtnKind.
// Kinds with no modal result of their own (Help, Close) carry mrNone.
const TKindDefaults& KindDefaults(TBitBtnKind kind) {
    static const TKindDefaults table[] = {
        {"", mrNone},        {"OK", mrOk},          {"Cancel", mrCancel}, {"&Help", mrNone},
        {"&Yes", mrYes},     {"&No", mrNo},         {"&Close", mrNone},   {"Abort", mrAbort},
        {"&Retry", mrRetry}, {"&Ignore", mrIgnore}, {"&All", mrAll},
    };
    return table[static_cast<int>(kind)];
}
}  // namespace

KZ_DEFINE_CLASS(TBitBtn, TButton)
void TBitBtn::DescribeClass(TClassBuilder<TBitBtn>& b) {
    b.ObjectProperty("Glyph", &TBitBtn::Glyph, &TBitBtn::SetGlyph)
        .Property("NumGlyphs", &TBitBtn::NumGlyphs, &TBitBtn::SetNumGlyphs)
        .Property("Kind", &TBitBtn::Kind, &TBitBtn::SetKind)
        .Property("Layout", &TBitBtn::Layout, &TBitBtn::SetLayout)
        .Property("Margin", &TBitBtn::Margin, &TBitBtn::SetMargin)
        .Property("Spacing", &TBitBtn::Spacing, &TBitBtn::SetSpacing)
        .Property("Style", &TBitBtn::Style, &TBitBtn::SetStyle);
}

TBitBtn::TBitBtn(TComponent* owner) : TButton(owner) {}

void TBitBtn::SetGlyph(TBitmap* glyph) {
    glyph_.Assign(glyph);
    Changed("Glyph");
}

void TBitBtn::SetNumGlyphs(int n) {
    glyph_.SetNumGlyphs(n);
    Changed("NumGlyphs");
}

TBitBtnKind TBitBtn::Kind() const {
    if (kind_ == bkCustom) return bkCustom;
    bool wantsDefault = kind_ == bkOK || kind_ == bkYes;
    bool wantsCancel = kind_ == bkCancel || kind_ == bkNo;
    // The kind is recomputed from the current settings each time it is read. For example, after
    // SetKind(bkOK) followed by SetDefault(false), wantsDefault is true but Default() is false, so
    // the button reads back as bkCustom. The caption is not compared.
    if (wantsDefault != Default() || wantsCancel != Cancel() ||
        ModalResult() != KindDefaults(kind_).Result)
        return bkCustom;
    return kind_;
}

void TBitBtn::SetKind(TBitBtnKind kind) {
    kind_ = kind;
    // bkCustom only records the kind; caption, Default, Cancel and ModalResult keep whatever they
    // were.
    if (kind != bkCustom) {
        SetDefault(kind == bkOK || kind == bkYes);
        SetCancel(kind == bkCancel || kind == bkNo);
        SetModalResult(KindDefaults(kind).Result);
        SetCaption(KindDefaults(kind).Caption);
    }
    Changed("Kind");
}

void TBitBtn::SetLayout(TButtonLayout v) {
    layout_ = v;
    Changed("Layout");
}

void TBitBtn::SetMargin(int v) {
    // Any margin below -1 is raised to -1.
    margin_ = std::max(-1, v);
    Changed("Margin");
}

void TBitBtn::SetSpacing(int v) {
    spacing_ = v;
    Changed("Spacing");
}

void TBitBtn::SetStyle(TButtonStyle v) {
    style_ = v;
    Changed("Style");
}

void TBitBtn::Click() {
    // Goes through Kind() rather than kind_, so a Close button whose settings no longer match
    // reads as custom and clicks normally. A Close button with no parent form also falls through
    // to the ordinary click.
    if (Kind() == bkClose) {
        if (TCustomForm* form = GetParentForm(this)) {
            form->Close();
            return;
        }
    }
    TButton::Click();
}

// ---- TSpeedButton --------------------------------------------------------------------------

KZ_DEFINE_CLASS(TSpeedButton, TGraphicControl)
void TSpeedButton::DescribeClass(TClassBuilder<TSpeedButton>& b) {
    b.ObjectProperty("Glyph", &TSpeedButton::Glyph, &TSpeedButton::SetGlyph)
        .Property("NumGlyphs", &TSpeedButton::NumGlyphs, &TSpeedButton::SetNumGlyphs)
        .Property("Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat)
        .Property("GroupIndex", &TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex)
        .Property("Down", &TSpeedButton::Down, &TSpeedButton::SetDown)
        .Property("AllowAllUp", &TSpeedButton::AllowAllUp, &TSpeedButton::SetAllowAllUp)
        .Property("Layout", &TSpeedButton::Layout, &TSpeedButton::SetLayout)
        .Property("Margin", &TSpeedButton::Margin, &TSpeedButton::SetMargin)
        .Property("Spacing", &TSpeedButton::Spacing, &TSpeedButton::SetSpacing)
        .Property("Transparent", &TSpeedButton::Transparent, &TSpeedButton::SetTransparent);
}

TSpeedButton::TSpeedButton(TComponent* owner) : TGraphicControl(owner) {
    SetBounds(0, 0, 23, 22);
}

template <class F>
void TSpeedButton::ForGroup(F&& f) {
    // Visits only sibling speed buttons under the same parent with the same non-zero group index,
    // never this button itself. An ungrouped or parentless button has no group.
    if (groupIndex_ == 0 || !Parent()) return;
    for (TControl* c : Parent()->ControlList())
        if (auto other = As<TSpeedButton>(c);
            other && other != this && other->groupIndex_ == groupIndex_)
            f(other);
}

void TSpeedButton::SetGlyph(TBitmap* glyph) {
    glyph_.Assign(glyph);
    Changed("Glyph");
}

void TSpeedButton::SetNumGlyphs(int n) {
    glyph_.SetNumGlyphs(n);
    Changed("NumGlyphs");
}

void TSpeedButton::SetFlat(bool v) {
    flat_ = v;
    Changed("Flat");
}

void TSpeedButton::SetGroupIndex(int v) {
    if (v == groupIndex_) return;
    groupIndex_ = v;
    if (v == 0) SetDown(false);
    Changed("GroupIndex");
}

void TSpeedButton::SetDown(bool v) {
    // An ungrouped button can never be down; a request to press it is turned into a request to
    // release it.
    if (groupIndex_ == 0) v = false;
    if (v == down_) return;
    // The down button of a group comes up only when another goes down or AllowAllUp says so.
    if (down_ && !allowAllUp_) return;
    down_ = v;
    Changed("Down");
    if (v) {
        // Going down releases whichever other button of the group is down. It also copies this
        // button's AllowAllUp to that button, so the group keeps one shared setting.
        ForGroup([this](TSpeedButton* other) {
            if (!other->down_) return;
            other->down_ = false;
            other->allowAllUp_ = allowAllUp_;
            other->Changed("Down");
        });
    }
}

void TSpeedButton::SetAllowAllUp(bool v) {
    allowAllUp_ = v;
    // AllowAllUp is a group-wide setting, so it is copied to every other member. The copy is made
    // without a change notice on those members.
    ForGroup([v](TSpeedButton* other) { other->allowAllUp_ = v; });
    Changed("AllowAllUp");
}

void TSpeedButton::SetLayout(TButtonLayout v) {
    layout_ = v;
    Changed("Layout");
}

void TSpeedButton::SetMargin(int v) {
    margin_ = std::max(-1, v);
    Changed("Margin");
}

void TSpeedButton::SetSpacing(int v) {
    spacing_ = v;
    Changed("Spacing");
}

void TSpeedButton::SetTransparent(bool v) {
    transparent_ = v;
    Changed("Transparent");
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::MouseDown(button, shift, x, y);
    // The base handler runs first, so mouse-down events fire for any button. Only a left press on
    // an enabled button arms it and draws it pressed.
    if (button != mbLeft || !Enabled()) return;
    pressed_ = true;
    Invalidate();
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::MouseUp(button, shift, x, y);
    // A release counts only if this button saw the matching left press.
    if (button != mbLeft || !pressed_) return;
    pressed_ = false;
    Invalidate();
    // Released away from the button, the press is abandoned.
    if (!ClientRect().Contains({x, y})) return;
    // The grouped toggle happens before Click so that click handlers see the new Down state.
    // SetDown may refuse to release a down button, but Click runs either way.
    if (groupIndex_ != 0) SetDown(!down_);
    Click();
}

}  // namespace kz
