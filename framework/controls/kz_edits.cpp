// TExtPageControl, TKzDBEdit, TKzBtnDBEdit and TKzBtnDBCombo.
#include "framework/controls/kz_edits.h"

#include <algorithm>
#include <vector>

#include "platform/vcl/extctrls.h"
#include "platform/vcl/grids.h"
#include "platform/vcl/stdctrls.h"

namespace kz {

namespace {
// Registers the four published classes by name during static initialization. The embedded
// TKzEditButton is not registered here, since its host control creates it in code.
const bool kEditsRegistered = [] {
    RegisterClass(TExtPageControl::StaticClass());
    RegisterClass(TKzDBEdit::StaticClass());
    RegisterClass(TKzBtnDBEdit::StaticClass());
    RegisterClass(TKzBtnDBCombo::StaticClass());
    return true;
}();

// The width of a combo box's drop-down arrow, which the embedded button stays left of.
constexpr int kDropDownWidth = 17;

// Controls that take typed input or a choice. A radio group is one choice as a whole: its
// buttons are not walked.
bool TakesInput(const TControl* c) {
    // A pure type test: TabStop and visibility are left to the callers. Because a radio group
    // matches here, LastInputIn never descends into it.
    return c->Is<TCustomEdit>() || c->Is<TCustomComboBox>() || c->Is<TCustomCheckBox>() ||
           c->Is<TRadioButton>() || c->Is<TCustomRadioGroup>() || c->Is<TCustomListBox>() ||
           c->Is<TCustomGrid>();
}

// The last input control inside container in tab order, depth first.
TWinControl* LastInputIn(const TWinControl* container) {
    // Only windowed children are considered, so labels and other non-windowed controls are never
    // tab stops.
    std::vector<TWinControl*> children;
    for (TControl* c : container->ControlList())
        if (auto* w = As<TWinControl>(c)) children.push_back(w);
    // The sort is stable, so children with equal TabOrder keep their ControlList order; walking
    // backwards, the later one in the list wins the tie.
    std::stable_sort(children.begin(), children.end(),
                     [](TWinControl* a, TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
    // Walks from the highest tab order down, and the first visible hit wins. Example: an edit at
    // tab 0 and a panel at tab 1 holding a visible combo box return the combo box, because the
    // panel is searched first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        TWinControl* c = *it;
        // A hidden container hides its whole subtree, so nothing inside it is considered.
        if (!c->Visible()) continue;
        if (TakesInput(c)) {
            // The parts inside an input control (a grid's in-place editor) are not stops.
            if (c->TabStop()) return c;
            continue;
        }
        // A container with no input control gives nullptr, and the walk moves on to the sibling
        // before it in tab order.
        if (TWinControl* inner = LastInputIn(c)) return inner;
    }
    return nullptr;
}
}  // namespace

// ---- TExtPageControl -----------------------------------------------------------------------

KZ_DEFINE_CLASS(TExtPageControl, TPageControl)
void TExtPageControl::DescribeClass(TClassBuilder<TExtPageControl>& b) {
    b.EventProperty("OnDrawTab", &TExtPageControl::OnDrawTab);
}

TExtPageControl::TExtPageControl(TComponent* owner) : TPageControl(owner) {
    (void)kEditsRegistered;
}

bool TExtPageControl::DrawTab(int tabIndex, TRect rect, bool active) {
    // False tells the caller to draw the tab itself.
    if (!OnDrawTab) return false;
    OnDrawTab(this, tabIndex, rect, active);
    return true;
}

bool TExtPageControl::IsInputControl(const TControl* control) {
    auto* w = As<TWinControl>(control);
    // Unlike the page walk, this does not check visibility. Non-windowed controls always give
    // false.
    return w && w->TabStop() && TakesInput(w);
}

TWinControl* TExtPageControl::LastInputControl(int page) const {
    // An out-of-range page gives nullptr rather than throwing.
    if (page < 0 || page >= PageCount()) return nullptr;
    return LastInputIn(Pages(page));
}

void TExtPageControl::PageLastControls(TStrings* names) const {
    // The clear and the adds are bracketed in one update, so observers of the list see a single
    // change.
    names->BeginUpdate();
    names->Clear();
    for (int i = 0; i < PageCount(); ++i) {
        TWinControl* last = LastInputControl(i);
        // An empty line keeps one line per page, so line i always belongs to page i.
        names->Add(last ? last->Name() : std::string());
    }
    names->EndUpdate();
}

// ---- TKzDBEdit -----------------------------------------------------------------------------

KZ_DEFINE_CLASS(TKzDBEdit, TDBEdit)
void TKzDBEdit::DescribeClass(TClassBuilder<TKzDBEdit>& b) {
    b.Property("Caption", &TKzDBEdit::Caption, &TKzDBEdit::SetCaption)
        .Property("LabelPosition", &TKzDBEdit::LabelPosition, &TKzDBEdit::SetLabelPosition)
        .Property("LabelSpacing", &TKzDBEdit::LabelSpacing, &TKzDBEdit::SetLabelSpacing);
}

TKzDBEdit::TKzDBEdit(TComponent* owner) : TLabelledControl(owner, lpLeft, 4) {
    (void)kEditsRegistered;
}

// ---- the embedded button -------------------------------------------------------------------

KZ_DEFINE_CLASS(TKzEditButton, TGSpeedButton)
void TKzEditButton::DescribeClass(TClassBuilder<TKzEditButton>&) {}

TKzEditButton::TKzEditButton(TComponent* owner) : TGSpeedButton(owner) {}

// Each side clears the other's pointer when it goes, whichever is destroyed first. This way
// neither one follows a pointer to a freed object.
TKzEditButton::~TKzEditButton() {
    if (host_) host_->button_ = nullptr;
}

void TKzEditButton::Click() {
    // A disabled button swallows the click completely: neither the base click nor the dialog
    // request runs.
    if (!Enabled()) return;
    TGSpeedButton::Click();
    // The base click (and its OnClick handlers) runs before the host's dialog request.
    if (host_) host_->ButtonClicked();
}

// TWithEditButton lists Base before TEditButtonHost, so the control is fully constructed before
// this constructor creates a button owned and parented by it.
TEditButtonHost::TEditButtonHost(TWinControl* control, int rightReserve)
    : control_(control), button_(new TKzEditButton(control)), rightReserve_(rightReserve) {
    // Links back to the host before anything else, so clicks and destruction can always reach it.
    button_->host_ = this;
    button_->SetParent(control);
    button_->SetFlat(true);
    button_->SetGlyphIndex(8);
    // Uses the control's size at construction; later resizes reach PlaceButton through
    // TWithEditButton::SetBounds.
    PlaceButton();
}

TEditButtonHost::~TEditButtonHost() {
    // The control frees the button after this part of it is gone.
    if (button_) button_->host_ = nullptr;
}

void TEditButtonHost::SetButtonSpacing(int v) {
    // Out-of-range values are clamped rather than refused. Example: 300 becomes 255 and -5 becomes
    // 0.
    spacing_ = std::clamp(v, 0, 255);
    PlaceButton();
}

int TEditButtonHost::GlyphIndex() const {
    return button_ ? button_->GlyphIndex() : 0;
}

void TEditButtonHost::SetGlyphIndex(int index) {
    if (button_) button_->SetGlyphIndex(index);
}

const std::string& TEditButtonHost::ButtonHint() const {
    // The static empty string lets a reference be returned after the button is gone.
    static const std::string kNone;
    return button_ ? button_->Hint() : kNone;
}

void TEditButtonHost::SetButtonHint(const std::string& hint) {
    if (button_) button_->SetHint(hint);
}

void TEditButtonHost::PlaceButton() {
    if (!button_) return;
    // The button is a square as tall as the control minus the spacing above and below, and never
    // negative. Example: height 21, spacing 2 gives side 17; with width 120 and reserve 0 it sits
    // at left 101, top 2; a combo's reserve of 17 moves it to left 84.
    const int side = std::max(0, control_->Height() - 2 * spacing_);
    button_->SetBounds(std::max(0, control_->Width() - rightReserve_ - spacing_ - side), spacing_,
                       side, side);
}

void TEditButtonHost::ReadOnlyChanged(bool readOnly) {
    // Reached only through TWithEditButton::SetReadOnly, so the button follows the read-only state
    // only when it is changed through that setter.
    if (button_) button_->SetEnabled(!readOnly);
}

void TEditButtonHost::ButtonClicked() {
    // An assigned OnDialog replaces the lookup request entirely; the form gets WM_F2LOOKUP only
    // when no handler is set.
    if (OnDialog)
        OnDialog(control_);
    else
        AskF2Lookup(control_);
}

TGSpeedButton* EmbeddedEditButton(TComponent* component) {
    // Anything other than these two classes, including nullptr, gives nullptr.
    if (auto* edit = As<TKzBtnDBEdit>(component)) return edit->Button();
    if (auto* combo = As<TKzBtnDBCombo>(component)) return combo->Button();
    return nullptr;
}

namespace {
template <class T>
void DescribeEditButton(TClassBuilder<T>& b) {
    b.Property("ButtonSpacing", &T::ButtonSpacing, &T::SetButtonSpacing)
        .Property("GlyphIndex", &T::GlyphIndex, &T::SetGlyphIndex)
        .Property("ButtonHint", &T::ButtonHint, &T::SetButtonHint)
        .EventProperty("OnDialog", &T::OnDialog)
        .Property("ReadOnly", &T::ReadOnly, &T::SetReadOnly);
}
}  // namespace

// ---- TKzBtnDBEdit --------------------------------------------------------------------------

KZ_DEFINE_CLASS(TKzBtnDBEdit, TKzDBEdit)
void TKzBtnDBEdit::DescribeClass(TClassBuilder<TKzBtnDBEdit>& b) {
    DescribeEditButton(b);
}

// A plain edit has no drop-down arrow, so nothing is reserved at its right edge.
TKzBtnDBEdit::TKzBtnDBEdit(TComponent* owner) : TWithEditButton(owner, 0) {}

// ---- TKzBtnDBCombo -------------------------------------------------------------------------

KZ_DEFINE_CLASS(TKzBtnDBCombo, TDBComboBox)
void TKzBtnDBCombo::DescribeClass(TClassBuilder<TKzBtnDBCombo>& b) {
    DescribeEditButton(b);
}

// The button stays left of the combo's drop-down arrow.
TKzBtnDBCombo::TKzBtnDBCombo(TComponent* owner) : TWithEditButton(owner, kDropDownWidth) {
    (void)kEditsRegistered;
}

}  // namespace kz
