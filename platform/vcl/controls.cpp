// TControl and TWinControl.
#include "platform/vcl/controls.h"

#include <algorithm>

#include "platform/vcl/forms.h"
#include "platform/vcl/menus.h"

namespace kz {

KZ_DEFINE_ENUM(TAlign, "alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient")
KZ_DEFINE_ENUM(TMouseButton, "mbLeft", "mbRight", "mbMiddle")

KZ_DEFINE_CLASS(TControl, TComponent)
void TControl::DescribeClass(TClassBuilder<TControl>& b) {
    b.Property("Left", &TControl::Left, &TControl::SetLeft)
        .Property("Top", &TControl::Top, &TControl::SetTop)
        .Property("Width", &TControl::Width, &TControl::SetWidth)
        .Property("Height", &TControl::Height, &TControl::SetHeight)
        .Property("ClientWidth", &TControl::ClientWidth, &TControl::SetClientWidth)
        .Property("ClientHeight", &TControl::ClientHeight, &TControl::SetClientHeight)
        .Property("Align", &TControl::Align, &TControl::SetAlign)
        .Property("Visible", &TControl::Visible, &TControl::SetVisible)
        .Property("Enabled", &TControl::Enabled, &TControl::SetEnabled)
        .Property("Caption", &TControl::Caption, &TControl::SetCaption)
        .Property("Text", &TControl::GetText, &TControl::SetText)
        .Property("Hint", &TControl::Hint, &TControl::SetHint)
        .Property("ShowHint", &TControl::ShowHint, &TControl::SetShowHint)
        .Property("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint)
        .Property("Color", &TControl::Color, &TControl::SetColor, &TypeInfoColor())
        .Property("ParentColor", &TControl::ParentColor, &TControl::SetParentColor)
        .ObjectProperty("Font", &TControl::Font, &TControl::SetFont)
        .Property("ParentFont", &TControl::ParentFont, &TControl::SetParentFont)
        .Property("Cursor", &TControl::Cursor, &TControl::SetCursor, &TypeInfoCursor())
        .ObjectProperty("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu)
        .EventProperty("OnClick", &TControl::OnClick)
        .EventProperty("OnDblClick", &TControl::OnDblClick)
        .EventProperty("OnResize", &TControl::OnResize)
        .EventProperty("OnMouseDown", &TControl::OnMouseDown)
        .EventProperty("OnMouseUp", &TControl::OnMouseUp)
        .EventProperty("OnMouseMove", &TControl::OnMouseMove)
        .EventProperty("OnMouseWheel", &TControl::OnMouseWheel);
}

TControl::TControl(TComponent* owner) : TComponent(owner), font_(std::make_unique<TFont>()) {
    font_->OnChange = TNotifyEvent(this, &TControl::FontChanged);
}

TControl::~TControl() {
    Application()->RemoveMessages(this);
    DestroyPeer();
    if (parent_) parent_->RemoveControl(this);
}

// The early return makes re-setting the same parent a no-op. The old parent is detached before the
// new one takes the control, so it is never in two control lists at once. parent_ is not assigned
// here; it is left to RemoveControl and InsertControl.
void TControl::SetParent(TWinControl* parent) {
    if (parent == parent_) return;
    if (parent == this) throw EComponentError("A control cannot be its own parent");
    if (parent_) parent_->RemoveControl(this);
    if (parent) parent->InsertControl(this);
}

// Negative sizes clamp to zero, so SetBounds(10, 10, -5, 20) stores a width of 0. An unchanged
// rectangle returns before any notification. Resize fires only when the width or height changed,
// so a pure move such as (10,10,50,20) to (30,10,50,20) raises no OnResize.
void TControl::SetBounds(int left, int top, int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    if (left == left_ && top == top_ && width == width_ && height == height_) return;
    bool resized = width != width_ || height != height_;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    Changed("Bounds");
    // An aligned control's new size or position changes the layout of its siblings, so the parent
    // realigns.
    if (parent_ && align_ != alNone) parent_->AlignControls();
    if (resized) Resize();
}

void TControl::Resize() {
    OnResize(this);
}

// Keeps the frame difference between outer and client size. With a width of 100 and a ClientWidth
// of 96, SetClientWidth(50) calls SetWidth(54).
void TControl::SetClientWidth(int v) {
    SetWidth(v + (width_ - ClientWidth()));
}
void TControl::SetClientHeight(int v) {
    SetHeight(v + (height_ - ClientHeight()));
}

// Adds each control's offset while walking up until parent is reached. With a null parent, the
// break after the first step adds only this control's own Left and Top.
TPoint TControl::ClientToParent(TPoint p, const TWinControl* parent) const {
    const TControl* c = this;
    while (c && c != parent) {
        p.X += c->left_;
        p.Y += c->top_;
        c = c->parent_;
        if (!parent) break;
    }
    return p;
}

void TControl::SetAlign(TAlign align) {
    if (align == align_) return;
    align_ = align;
    Changed("Align");
    if (parent_) parent_->AlignControls();
}

void TControl::SetVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    // A control that becomes visible asks for its native peer; hiding keeps an existing one.
    if (visible) PeerNeeded();
    Changed("Visible");
    if (parent_ && align_ != alNone) parent_->AlignControls();
}

// A control shows only if it and every ancestor up the parent chain are visible.
bool TControl::Showing() const {
    for (const TControl* c = this; c; c = c->parent_)
        if (!c->visible_) return false;
    return true;
}

void TControl::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Changed("Enabled");
}

void TControl::SetText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    Changed("Text");
}

void TControl::SetHint(const std::string& hint) {
    hint_ = hint;
    Changed("Hint");
}

// Setting ShowHint directly stops the control from following its parent's value.
void TControl::SetShowHint(bool v) {
    showHint_ = v;
    parentShowHint_ = false;
    Changed("ShowHint");
}

// Turning the flag on copies the parent's current value at once; turning it off leaves showHint_
// as it is.
void TControl::SetParentShowHint(bool v) {
    parentShowHint_ = v;
    if (v && parent_) showHint_ = parent_->showHint_;
}

// A color set directly stops following the parent. Children that follow their parent then take the
// new color. ParentColorChanged assigns color_ itself rather than calling SetColor, so it does not
// pass the color on further down.
void TControl::SetColor(TColor color) {
    if (color == color_) return;
    color_ = color;
    parentColor_ = false;
    Changed("Color");
    if (auto w = As<TWinControl>(this))
        for (TControl* c : w->ControlList())
            c->ParentColorChanged();
}

void TControl::SetParentColor(bool v) {
    parentColor_ = v;
    if (v) ParentColorChanged();
}

void TControl::ParentColorChanged() {
    if (parentColor_ && parent_) {
        color_ = parent_->color_;
        Changed("Color");
    }
}

void TControl::SetParentFont(bool v) {
    parentFont_ = v;
    if (v) ParentFontChanged();
}

// The flag tells FontChanged that this change comes from the parent, so the control keeps
// following the parent's font if Assign raises the font's OnChange.
void TControl::ParentFontChanged() {
    if (!parentFont_ || !parent_) return;
    applyingParentFont_ = true;
    font_->Assign(parent_->font_.get());
    applyingParentFont_ = false;
}

void TControl::FontChanged(TObject*) {
    // A font set directly no longer follows the parent's.
    if (!applyingParentFont_) parentFont_ = false;
    Changed("Font");
    // Controls that size themselves to their text hear of it through the message.
    Perform(CM_FONTCHANGED);
    // Each child that follows its parent's font copies it. Through that child's own FontChanged,
    // the change travels down the whole tree.
    if (auto w = As<TWinControl>(this))
        for (TControl* c : w->ControlList())
            c->ParentFontChanged();
}

void TControl::SetCursor(TCursor cursor) {
    cursor_ = cursor;
    Changed("Cursor");
}

// Free notification lets Notification clear popupMenu_ when the menu is destroyed, so the pointer
// never outlives the menu.
void TControl::SetPopupMenu(TPopupMenu* menu) {
    if (popupMenu_) popupMenu_->RemoveFreeNotification(this);
    popupMenu_ = menu;
    if (menu) menu->FreeNotification(this);
}

void TControl::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == popupMenu_) popupMenu_ = nullptr;
}

void TControl::Click() {
    OnClick(this);
}
void TControl::DblClick() {
    OnDblClick(this);
}
void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    OnMouseDown(this, button, shift, x, y);
}
void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    OnMouseUp(this, button, shift, x, y);
}
void TControl::MouseMove(TShiftState shift, int x, int y) {
    OnMouseMove(this, shift, x, y);
}
// Handlers report through the reference argument; with no handler assigned, the wheel event counts
// as unhandled.
bool TControl::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
    bool handled = false;
    OnMouseWheel(this, shift, wheelDelta, mousePos, handled);
    return handled;
}

// Sends the message synchronously through WndProc and returns whatever Result the handler left,
// starting from 0.
intptr_t TControl::Perform(uint32_t msg, intptr_t wParam, intptr_t lParam) {
    TMessage m{msg, wParam, lParam, 0};
    WndProc(m);
    return m.Result;
}

// A handler registered for this class and message number takes precedence; otherwise the message
// falls to DefaultHandler, which does nothing at this level.
void TControl::WndProc(TMessage& message) {
    if (const TMessageHandler* h = FindMessageHandler(ClassType(), message.Msg))
        (*h)(this, message);
    else
        DefaultHandler(message);
}

void TControl::DefaultHandler(TMessage&) {}

// A peer is created only once, only with a widget backend present, and never during destruction. A
// child waits until its parent has a peer. A control without a parent gets one only if it is a
// form.
void TControl::PeerNeeded() {
    if (peer_ || !WidgetBackend() || IsDestroying()) return;
    if (parent_) {
        if (!parent_->PeerAllocated()) return;  // the parent creates its children's peers
    } else if (!Is<TCustomForm>()) {
        return;
    }
    peer_ = WidgetBackend()->CreatePeer(this);
}

void TControl::DestroyPeer() {
    peer_.reset();
}

// Without a peer there is nothing on screen, so painting requests and property changes are
// dropped.
void TControl::Invalidate() {
    if (peer_) peer_->Invalidate();
}

void TControl::Repaint() {
    if (peer_) peer_->Repaint();
}

void TControl::Changed(std::string_view property) {
    if (peer_) peer_->PropertyChanged(property);
}

// The end of the parent's control list is the front of the z-order; erase-remove and then
// push_back moves this control there.
void TControl::BringToFront() {
    if (!parent_) return;
    auto& list = parent_->controls_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.push_back(this);
    parent_->Changed("Children");
}

// The start of the list is the back of the z-order.
void TControl::SendToBack() {
    if (!parent_) return;
    auto& list = parent_->controls_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.insert(list.begin(), this);
    parent_->Changed("Children");
}

KZ_DEFINE_CLASS(TGraphicControl, TControl)
void TGraphicControl::DescribeClass(TClassBuilder<TGraphicControl>&) {}

KZ_DEFINE_CLASS(TCustomControl, TWinControl)
void TCustomControl::DescribeClass(TClassBuilder<TCustomControl>& b) {
    b.EventProperty("OnPaint", &TCustomControl::OnPaint);
}

// Climbs to the topmost ancestor and returns it only if it is a form; a tree rooted in anything
// else yields nullptr.
TCustomForm* GetParentForm(const TControl* control) {
    const TControl* c = control;
    while (c && c->Parent())
        c = c->Parent();
    return const_cast<TCustomForm*>(As<TCustomForm>(c));
}

}  // namespace kz
