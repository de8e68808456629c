// TGSpeedButton and TF2Button.
#include "framework/controls/g_speed_button.h"

#include "framework/controls/glyph_store.h"
#include "platform/rtl/sysutils.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/forms.h"

namespace kz {

KZ_DEFINE_CLASS(TGSpeedButton, TSpeedButton)
void TGSpeedButton::DescribeClass(TClassBuilder<TGSpeedButton>& b) {
    b.Property("GlyphIndex", &TGSpeedButton::GlyphIndex, &TGSpeedButton::SetGlyphIndex)
        .Property("HintIndex", &TGSpeedButton::HintIndex);
}

TGSpeedButton::TGSpeedButton(TComponent* owner) : TSpeedButton(owner) {}

// The caption shows the index number until a bitmap replaces it. A skipped or failed load leaves
// the number showing.
void TGSpeedButton::SetGlyphIndex(int index) {
    if (index == glyphIndex_) return;
    glyphIndex_ = index;
    SetCaption(IntToStr(index));
    // An index of 0 or one above GetMaxBmpID empties the glyph and keeps the number as the
    // caption.
    if (index == 0 || index > GetMaxBmpID()) {
        Glyph()->SetSize(0, 0);
        Changed("Glyph");
        return;
    }
    try {
        TBitmap bitmap;
        // When LoadBmp returns false, the previous glyph stays.
        if (!LoadBmp(&bitmap, index)) return;
        SetGlyph(&bitmap);
        // For the glyph count below, a 64 by 16 strip gives 4 glyphs, and a bitmap taller than
        // wide gives 1.
        SetCaption("");
        // A strip of square images.
        SetNumGlyphs(bitmap.Height() > 0 ? std::max(1, bitmap.Width() / bitmap.Height()) : 1);
    } catch (const std::exception&) {
        // glyphIndex_ has already been stored, so setting the same index again will not retry the
        // load.
        MessageDlg("读取 BMP 发生错误", mtError, {mbOK});
    }
}

KZ_DEFINE_CLASS(TF2Button, TGSpeedButton)
void TF2Button::DescribeClass(TClassBuilder<TF2Button>& b) {
    b.ObjectProperty("F2Control", &TF2Button::F2Control, &TF2Button::SetF2Control)
        .Property("AutoAlign", &TF2Button::AutoAlign, &TF2Button::SetAutoAlign)
        .Property("Gap", &TF2Button::Gap, &TF2Button::SetGap);
}

TF2Button::TF2Button(TComponent* owner) : TGSpeedButton(owner) {
    SetFlat(true);
    // Uses glyph 8 by default.
    SetGlyphIndex(8);
}

// The same uniqueness check as for field labels, among the components of the same owner.
void TF2Button::SetF2Control(TWinControl* control) {
    if (control == f2Control_) return;
    if (control && Owner()) {
        for (TComponent* c : Owner()->ComponentList()) {
            auto other = As<TF2Button>(c);
            if (other && other != this && other->f2Control_ == control) {
                MessageDlg("不能同时有两个 F2Button 指到同一个 Edit.", mtError, {mbOK});
                return;
            }
        }
    }
    // With the free notification, Notification clears f2Control_ when the control is destroyed, so
    // the pointer never dangles.
    if (f2Control_) f2Control_->RemoveFreeNotification(this);
    f2Control_ = control;
    if (control) control->FreeNotification(this);
    Align();
}

void TF2Button::SetAutoAlign(bool v) {
    autoAlign_ = v;
    Align();
}

void TF2Button::SetGap(int v) {
    gap_ = std::clamp(v, 0, 255);
    Align();
}

void TF2Button::Align() {
    if (!autoAlign_ || !f2Control_) return;
    TWinControl* c = f2Control_;
    // A square as high as the control, placed right of it with the top aligned. A control at left
    // 100, 120 wide and 21 high, with a gap of 4, puts the button at 224, 21 by 21.
    SetBounds(c->Left() + c->Width() + gap_, c->Top(), c->Height(), c->Height());
}

// The form is asked only when focus has reached the control, and the control travels as the
// message's last parameter.
void AskF2Lookup(TWinControl* c) {
    if (!c || !c->Enabled()) return;
    if (c->CanFocus()) c->SetFocus();
    if (!c->Focused()) return;
    if (TCustomForm* form = GetParentForm(c))
        form->Perform(WM_F2LOOKUP, 0, reinterpret_cast<intptr_t>(c));
}

void TF2Button::Click() {
    // The inherited click, with the program's OnClick, runs before the lookup.
    TGSpeedButton::Click();
    AskF2Lookup(f2Control_);
}

void TF2Button::Notification(TComponent* component, TOperation operation) {
    TGSpeedButton::Notification(component, operation);
    if (operation == opRemove && component == f2Control_) f2Control_ = nullptr;
}

}  // namespace kz
