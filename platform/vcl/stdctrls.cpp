// Label, buttons, check box, radio button, group box and scroll box.
#include "platform/vcl/stdctrls.h"

#include <algorithm>

#include "platform/rtl/sysutils.h"

namespace kz {

// The name lists follow the order of the enumerators declared in stdctrls.h.
KZ_DEFINE_ENUM(TTextLayout, "tlTop", "tlCenter", "tlBottom")
KZ_DEFINE_ENUM(TEditCharCase, "ecNormal", "ecUpperCase", "ecLowerCase")
KZ_DEFINE_ENUM(TScrollStyle, "ssNone", "ssHorizontal", "ssVertical", "ssBoth")
KZ_DEFINE_ENUM(TCheckBoxState, "cbUnchecked", "cbChecked", "cbGrayed")
KZ_DEFINE_ENUM(TImeMode, "imDisable", "imClose", "imOpen", "imDontCare", "imSAlpha", "imAlpha",
               "imHira", "imSKata", "imKata", "imChinese", "imSHanguel", "imHanguel")

// ---- TLabel --------------------------------------------------------------------------------

namespace {
// A font change re-runs AdjustBounds, so an auto-sized label is measured again with the new font.
const bool kLabelHandlers = RegisterMessageHandler(
    TLabel::StaticClass(), CM_FONTCHANGED,
    [](TObject* self, TMessage&) { static_cast<TLabel*>(self)->AdjustBounds(); });

// Greedy wrapping between words; a Chinese character is a word of its own, and a word wider
// than the line is broken where it must.
int WrappedLines(const TCanvas& canvas, const std::string& text, int width) {
    // lines starts at 1, so empty text still counts as one line; x is the width already used on
    // the current line.
    int lines = 1;
    int x = 0;
    // A new line starts only when something already sits on this one (x > 0), so an oversized
    // piece still goes alone onto an empty line. With width 100, x 80 and w 30, lines goes up and
    // x becomes 30.
    auto place = [&](int w) {
        if (x > 0 && x + w > width) {
            ++lines;
            x = 0;
        }
        x += w;
    };
    for (size_t i = 0; i < text.size();) {
        // An explicit newline always starts a new line, whatever the width.
        if (text[i] == '\n') {
            ++lines;
            x = 0;
            ++i;
            continue;
        }
        // n is the byte length of the UTF-8 character at i, and n == 1 means an ASCII byte.
        size_t n = Utf8Offset(std::string_view(text).substr(i), 1);
        bool ascii = n == 1;
        // Spaces add width but never wrap by themselves. They can push x past the width, and the
        // next word then wraps.
        if (ascii && text[i] == ' ') {
            x += canvas.TextWidth(" ");
            ++i;
            continue;
        }
        size_t end = i + n;
        // An ASCII word runs to the next space, newline or non-ASCII byte. A non-ASCII character
        // stays a word of its own, with end = i + n.
        while (ascii && end < text.size() && text[end] != ' ' && text[end] != '\n' &&
               static_cast<unsigned char>(text[end]) < 0x80)
            ++end;
        std::string word = text.substr(i, end - i);
        int w = canvas.TextWidth(word);
        if (w <= width) {
            place(w);
        } else {
            // A word wider than the line is placed one byte at a time, so it breaks wherever the
            // next piece no longer fits.
            for (char c : word)
                place(canvas.TextWidth(std::string(1, c)));
        }
        i = end;
    }
    return lines;
}
}  // namespace

KZ_DEFINE_CLASS(TLabel, TGraphicControl)
void TLabel::DescribeClass(TClassBuilder<TLabel>& b) {
    b.Property("Alignment", &TLabel::Alignment, &TLabel::SetAlignment)
        .Property("AutoSize", &TLabel::AutoSize, &TLabel::SetAutoSize)
        .Property("Layout", &TLabel::Layout, &TLabel::SetLayout)
        .Property("WordWrap", &TLabel::WordWrap, &TLabel::SetWordWrap)
        .Property("Transparent", &TLabel::Transparent, &TLabel::SetTransparent)
        .Property("ShowAccelChar", &TLabel::ShowAccelChar, &TLabel::SetShowAccelChar)
        .ObjectProperty("FocusControl", &TLabel::FocusControl, &TLabel::SetFocusControl);
}

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
    (void)kLabelHandlers;
    // Starts at the default 65×17 size, then fits it to the still-empty caption when AutoSize is
    // on.
    SetBounds(0, 0, 65, 17);
    AdjustBounds();
}

void TLabel::SetText(const std::string& text) {
    // Unchanged text returns early, which also skips the resize.
    if (text == Caption()) return;
    TGraphicControl::SetText(text);
    AdjustBounds();
}

void TLabel::SetAlignment(TAlignment v) {
    // Each setter ignores an unchanged value, so Changed fires only on a real change.
    if (v == alignment_) return;
    alignment_ = v;
    Changed("Alignment");
}

void TLabel::SetAutoSize(bool v) {
    if (v == autoSize_) return;
    autoSize_ = v;
    Changed("AutoSize");
    // AutoSize, WordWrap and ShowAccelChar change the measured size, so they re-run AdjustBounds;
    // Alignment, Layout and Transparent do not.
    AdjustBounds();
}

void TLabel::SetLayout(TTextLayout v) {
    if (v == layout_) return;
    layout_ = v;
    Changed("Layout");
}

void TLabel::SetWordWrap(bool v) {
    if (v == wordWrap_) return;
    wordWrap_ = v;
    Changed("WordWrap");
    AdjustBounds();
}

void TLabel::SetTransparent(bool v) {
    if (v == transparent_) return;
    transparent_ = v;
    Changed("Transparent");
}

void TLabel::SetShowAccelChar(bool v) {
    if (v == showAccelChar_) return;
    showAccelChar_ = v;
    Changed("ShowAccelChar");
    AdjustBounds();
}

void TLabel::SetFocusControl(TWinControl* control) {
    // Moves the free notification from the old control to the new one, so Notification can clear
    // focusControl_ if that control is freed first.
    if (focusControl_) focusControl_->RemoveFreeNotification(this);
    focusControl_ = control;
    if (control) control->FreeNotification(this);
}

void TLabel::Notification(TComponent* component, TOperation operation) {
    TGraphicControl::Notification(component, operation);
    // Drops the pointer when the focus control is removed, so the label never holds a freed
    // control.
    if (operation == opRemove && component == focusControl_) focusControl_ = nullptr;
}

std::string TLabel::DisplayText() const {
    if (!showAccelChar_) return Caption();
    std::string out;
    const std::string& s = Caption();
    // "&&" gives a literal "&" and a single "&" is dropped; "&File && Edit" becomes "File & Edit",
    // and a trailing lone "&" disappears.
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&') {
            if (i + 1 < s.size() && s[i + 1] == '&') out += s[++i];
            continue;
        }
        out += s[i];
    }
    return out;
}

void TLabel::AdjustBounds() {
    // Nothing is measured while loading, or when AutoSize is off.
    if (!autoSize_ || IsLoading()) return;
    // Measures with the label's own font copied into the canvas.
    Canvas()->Font.Assign(Font());
    std::string text = DisplayText();
    // An empty caption still keeps the height of a line.
    if (text.empty()) text = " ";
    int height = Canvas()->TextHeight(text);
    if (wordWrap_) {
        // Word wrap keeps the width and sets the height to line height times the wrapped line
        // count; a 15-pixel line over 3 lines gives 45.
        SetBounds(Left(), Top(), Width(), height * WrappedLines(*Canvas(), text, Width()));
        return;
    }
    int width = Canvas()->TextWidth(text);
    // A right-justified label keeps its right edge: Left 10, Width 65 and text width 40 give a new
    // left of 35.
    int left = alignment_ == taRightJustify ? Left() + Width() - width : Left();
    SetBounds(left, Top(), width, height);
}

// ---- TButtonControl, TButton ---------------------------------------------------------------

namespace {
const bool kButtonHandlers =
    RegisterMessageHandler(TButton::StaticClass(), CM_DIALOGKEY, [](TObject* self, TMessage& m) {
        auto button = static_cast<TButton*>(self);
        // Enter answers only for the active button, and Escape only for a Cancel button.
        bool answers = (m.WParam == VK_RETURN && button->IsActive()) ||
                       (m.WParam == VK_ESCAPE && button->Cancel());
        // The button must also pass CanFocus. Result is set to 1 only when it clicked.
        if (answers && button->CanFocus()) {
            button->Click();
            m.Result = 1;
        }
    });
}  // namespace

KZ_DEFINE_CLASS(TButtonControl, TWinControl)
void TButtonControl::DescribeClass(TClassBuilder<TButtonControl>& b) {
    b.Property("WordWrap", &TButtonControl::WordWrap, &TButtonControl::SetWordWrap);
}

TButtonControl::TButtonControl(TComponent* owner) : TWinControl(owner) {
    // Buttons, check boxes and radio buttons are tab stops from the start.
    SetTabStop(true);
}

void TButtonControl::SetWordWrap(bool v) {
    if (v == wordWrap_) return;
    wordWrap_ = v;
    Changed("WordWrap");
}

KZ_DEFINE_CLASS(TButton, TButtonControl)
void TButton::DescribeClass(TClassBuilder<TButton>& b) {
    b.Property("Default", &TButton::Default, &TButton::SetDefault)
        .Property("Cancel", &TButton::Cancel, &TButton::SetCancel)
        .Property("ModalResult", &TButton::ModalResult, &TButton::SetModalResult);
}

TButton::TButton(TComponent* owner) : TButtonControl(owner) {
    (void)kButtonHandlers;
    SetBounds(0, 0, 75, 25);
}

void TButton::SetDefault(bool v) {
    if (v == default_) return;
    default_ = v;
    Changed("Default");
}

bool TButton::IsActive() const {
    if (Focused()) return true;
    TCustomForm* form = GetParentForm(this);
    TWinControl* focused = form ? form->ActiveControl() : nullptr;
    // If the focus is not on this button, a Default button answers unless the form's active
    // control is a button, which then takes Enter itself. Without a form, only default_ decides.
    return default_ && !(focused && focused->Is<TButton>());
}

void TButton::Click() {
    // The form gets the modal result before the base Click runs OnClick.
    if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(modalResult_);
    TButtonControl::Click();
}

void TButton::KeyUp(Word& key, TShiftState shift) {
    TButtonControl::KeyUp(key, shift);
    // Space with no modifiers clicks on key release.
    if (key == VK_SPACE && shift.Empty()) Click();
}

// ---- TCustomCheckBox -----------------------------------------------------------------------

KZ_DEFINE_CLASS(TCustomCheckBox, TButtonControl)
void TCustomCheckBox::DescribeClass(TClassBuilder<TCustomCheckBox>& b) {
    b.Property("State", &TCustomCheckBox::State, &TCustomCheckBox::SetState)
        .Property("Checked", &TCustomCheckBox::Checked, &TCustomCheckBox::SetChecked)
        .Property("AllowGrayed", &TCustomCheckBox::AllowGrayed, &TCustomCheckBox::SetAllowGrayed)
        .Property("Alignment", &TCustomCheckBox::Alignment, &TCustomCheckBox::SetAlignment);
}

TCustomCheckBox::TCustomCheckBox(TComponent* owner) : TButtonControl(owner) {
    SetBounds(0, 0, 97, 17);
}

void TCustomCheckBox::SetState(TCheckBoxState v) {
    if (v == state_) return;
    state_ = v;
    Changed("State");
    // Any real state change counts as a click unless a TClicksDisabled guard is alive.
    if (!ClicksDisabled()) Click();
}

void TCustomCheckBox::SetAlignment(TAlignment v) {
    if (v == alignment_) return;
    alignment_ = v;
    Changed("Alignment");
}

void TCustomCheckBox::Toggle() {
    switch (state_) {
        case cbUnchecked:
            // With AllowGrayed the cycle is unchecked, grayed, checked, unchecked; without it, it
            // flips between unchecked and checked. Each step goes through SetState, so each fires
            // Click.
            SetState(allowGrayed_ ? cbGrayed : cbChecked);
            break;
        case cbChecked:
            SetState(cbUnchecked);
            break;
        case cbGrayed:
            SetState(cbChecked);
            break;
    }
}

void TCustomCheckBox::KeyUp(Word& key, TShiftState shift) {
    TButtonControl::KeyUp(key, shift);
    if (key == VK_SPACE && shift.Empty()) Toggle();
}

KZ_DEFINE_CLASS(TCheckBox, TCustomCheckBox)
void TCheckBox::DescribeClass(TClassBuilder<TCheckBox>&) {}

// ---- TRadioButton --------------------------------------------------------------------------

KZ_DEFINE_CLASS(TRadioButton, TButtonControl)
void TRadioButton::DescribeClass(TClassBuilder<TRadioButton>& b) {
    b.Property("Checked", &TRadioButton::Checked, &TRadioButton::SetChecked)
        .Property("Alignment", &TRadioButton::Alignment, &TRadioButton::SetAlignment);
}

TRadioButton::TRadioButton(TComponent* owner) : TButtonControl(owner) {
    SetBounds(0, 0, 113, 17);
}

void TRadioButton::SetChecked(bool v) {
    if (v == checked_) return;
    checked_ = v;
    // Only the checked button of a group is a tab stop, so Tab enters the group once.
    SetTabStop(v);
    Changed("Checked");
    // Unchecking stops here, with no sibling pass and no click, so buttons cleared by a sibling
    // stay silent.
    if (!v) return;
    if (Parent()) {
        // Calls SetChecked(false) on every other radio button of the same parent, which clears
        // their tab stop; their calls return at the !v check.
        for (TControl* c : Parent()->ControlList())
            if (auto sibling = As<TRadioButton>(c); sibling && sibling != this)
                sibling->SetChecked(false);
    }
    // Click comes only after the siblings are cleared, so OnClick sees the group settled.
    if (!ClicksDisabled()) Click();
}

void TRadioButton::SetAlignment(TAlignment v) {
    if (v == alignment_) return;
    alignment_ = v;
    Changed("Alignment");
}

void TRadioButton::KeyUp(Word& key, TShiftState shift) {
    TButtonControl::KeyUp(key, shift);
    // Space only checks; it never unchecks.
    if (key == VK_SPACE && shift.Empty()) SetChecked(true);
}

// ---- TCustomGroupBox -----------------------------------------------------------------------

KZ_DEFINE_CLASS(TCustomGroupBox, TCustomControl)
void TCustomGroupBox::DescribeClass(TClassBuilder<TCustomGroupBox>&) {}

TCustomGroupBox::TCustomGroupBox(TComponent* owner) : TCustomControl(owner) {
    SetBounds(0, 0, 185, 105);
}

KZ_DEFINE_CLASS(TGroupBox, TCustomGroupBox)
void TGroupBox::DescribeClass(TClassBuilder<TGroupBox>&) {}

// ---- Scrolling -----------------------------------------------------------------------------

KZ_DEFINE_CLASS(TControlScrollBar, TPersistent)
void TControlScrollBar::DescribeClass(TClassBuilder<TControlScrollBar>& b) {
    b.Property("Position", &TControlScrollBar::Position, &TControlScrollBar::SetPosition)
        .Property("Range", &TControlScrollBar::Range, &TControlScrollBar::SetRange)
        .Property("Visible", &TControlScrollBar::Visible, &TControlScrollBar::SetVisible)
        .Property("Increment", &TControlScrollBar::Increment, &TControlScrollBar::SetIncrement)
        .Property("Tracking", &TControlScrollBar::Tracking, &TControlScrollBar::SetTracking);
}

int TControlScrollBar::MaxPosition() const {
    // The content range minus the client extent along the bar's axis, never below 0. Range 500
    // with a client of 200 gives 300; range 100 gives 0.
    int view = horizontal_ ? control_->ClientWidth() : control_->ClientHeight();
    return std::max(0, range_ - view);
}

void TControlScrollBar::SetPosition(int v) {
    // Out-of-range values are clamped, so SetPosition(400) with a maximum of 300 sets 300.
    v = std::clamp(v, 0, MaxPosition());
    if (v == position_) return;
    position_ = v;
    control_->ScrollBarChanged(this);
}

void TControlScrollBar::SetRange(int v) {
    // A negative range becomes 0, and the position is pulled back if the range shrank. It notifies
    // even when nothing changed.
    range_ = std::max(0, v);
    position_ = std::min(position_, MaxPosition());
    control_->ScrollBarChanged(this);
}

void TControlScrollBar::SetVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    control_->ScrollBarChanged(this);
}

void TControlScrollBar::Assign(const TPersistent* src) {
    // Plain fields are copied without notification. The range is set before the position, so the
    // position is clamped against the new range.
    if (auto other = As<TControlScrollBar>(src)) {
        increment_ = other->increment_;
        tracking_ = other->tracking_;
        visible_ = other->visible_;
        SetRange(other->range_);
        SetPosition(other->position_);
        return;
    }
    TPersistent::Assign(src);
}

KZ_DEFINE_CLASS(TScrollingWinControl, TWinControl)
void TScrollingWinControl::DescribeClass(TClassBuilder<TScrollingWinControl>& b) {
    b.ObjectProperty("HorzScrollBar", &TScrollingWinControl::HorzScrollBar,
                     &TScrollingWinControl::SetHorzScrollBar)
        .ObjectProperty("VertScrollBar", &TScrollingWinControl::VertScrollBar,
                        &TScrollingWinControl::SetVertScrollBar)
        .Property("AutoScroll", &TScrollingWinControl::AutoScroll,
                  &TScrollingWinControl::SetAutoScroll);
}

// Each bar keeps a pointer back to this control for ScrollBarChanged; both bars live and die with
// it.
TScrollingWinControl::TScrollingWinControl(TComponent* owner)
    : TWinControl(owner),
      horz_(std::make_unique<TControlScrollBar>(this, true)),
      vert_(std::make_unique<TControlScrollBar>(this, false)) {}

TScrollingWinControl::~TScrollingWinControl() = default;

void TScrollingWinControl::SetAutoScroll(bool v) {
    if (v == autoScroll_) return;
    autoScroll_ = v;
    Changed("AutoScroll");
}

void TScrollingWinControl::ScrollBarChanged(const TControlScrollBar* bar) {
    // Reports a bar's change as a change of the HorzScrollBar or VertScrollBar property.
    Changed(bar->IsHorizontal() ? "HorzScrollBar" : "VertScrollBar");
}

void TScrollingWinControl::ScrollInView(TControl* control) {
    // Ignores null, controls outside this one, and the control itself.
    if (!control || !ContainsControl(control) || control == this) return;
    // p is the control's origin in this control's coordinates.
    TPoint p = control->ClientToParent({0, 0}, this);
    // Child positions are relative to the scrolled content.
    auto fit = [](TControlScrollBar* bar, int pos, int size, int view) {
        if (pos < bar->Position())
            bar->SetPosition(pos);
        else if (pos + size > bar->Position() + view)
            bar->SetPosition(pos + size - view);
    };
    fit(horz_.get(), p.X, control->Width(), ClientWidth());
    fit(vert_.get(), p.Y, control->Height(), ClientHeight());
}

KZ_DEFINE_CLASS(TScrollBox, TScrollingWinControl)
void TScrollBox::DescribeClass(TClassBuilder<TScrollBox>& b) {
    b.Property("BorderStyle", &TScrollBox::BorderStyle, &TScrollBox::SetBorderStyle,
               &TypeInfoBorderStyle());
}

TScrollBox::TScrollBox(TComponent* owner) : TScrollingWinControl(owner) {
    // The scroll box's default size.
    SetBounds(0, 0, 185, 41);
}

void TScrollBox::SetBorderStyle(TBorderStyle v) {
    if (v == borderStyle_) return;
    borderStyle_ = v;
    Changed("BorderStyle");
}

}  // namespace kz
