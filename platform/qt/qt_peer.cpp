// The base peer: common properties and the routing of the user's input to the model.
#include "platform/qt/qt_peer.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_widgets.h"
#include "platform/vcl/forms.h"

namespace kz {

namespace {
// The widget stores the address of its peer under this property. A value of 0, which the
// destructor writes, makes FromWidget return nullptr at that widget instead of searching further
// up.
const char* const kPeerProperty = "kzPeer";
}

// alive_ is shared only so that Call and RouteEvent can hold weak pointers to it. When it expires,
// they know model code has destroyed the peer.
TQtPeer::TQtPeer(TControl* control)
    : control_(control),
      context_(std::make_unique<QObject>()),
      alive_(std::make_shared<bool>(true)) {}

// Resetting alive_ first lets a weak pointer held by a Call further up the stack see that the peer
// is gone. Resetting context_ disconnects every connection made with Context(). Clearing the hooks
// stops the widget and its parts from calling back into this freed peer.
TQtPeer::~TQtPeer() {
    alive_.reset();
    // The peers of child controls go first: their widgets live inside this one.
    if (auto* win = As<TWinControl>(control_))
        for (TControl* child : win->ControlList())
            child->DestroyPeer();
    context_.reset();
    if (widget_) {
        for (QObject* part : widget_->findChildren<QObject*>())
            if (auto* hooked = dynamic_cast<TQtHooked*>(part)) hooked->ClearHooks();
        if (auto* hooked = dynamic_cast<TQtHooked*>(widget_.data())) hooked->ClearHooks();
        widget_->setProperty(kPeerProperty, QVariant::fromValue<quintptr>(0));
        widget_->hide();
        // Later: the widget may be the sender of the signal whose handler freed the control.
        widget_->deleteLater();
    }
}

// widget_ is a QPointer, so it becomes null if Qt deletes the widget. The null checks in
// PropertyChanged, SetFocus, Invalidate and Repaint rely on this.
void TQtPeer::SetWidget(QWidget* widget) {
    widget_ = widget;
}

uintptr_t TQtPeer::Handle() const {
    return reinterpret_cast<uintptr_t>(widget_.data());
}

// A part such as an inner editor carries no property of its own, so the search walks up to the
// widget that has one. It stops at the window boundary, so a separate top-level window never
// resolves to the peer of the control it is parented to.
TQtPeer* TQtPeer::FromWidget(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        QVariant v = w->property(kPeerProperty);
        if (v.isValid()) return reinterpret_cast<TQtPeer*>(v.value<quintptr>());
        if (w->isWindow()) return nullptr;
    }
    return nullptr;
}

// The result is nullptr for a null control, for a control without a peer, and for a peer of
// another kind.
TQtPeer* TQtPeer::Of(const TControl* control) {
    return control ? dynamic_cast<TQtPeer*>(control->Peer()) : nullptr;
}

// TUpdate marks every write below as the peer's own, so the widget's change signals are not taken
// for the user's. Visibility comes last, so the widget appears only once it is parented, sized and
// styled.
void TQtPeer::Attach() {
    TUpdate update(this);
    if (TWinControl* parent = control_->Parent()) {
        if (TQtPeer* parentPeer = Of(parent)) widget_->setParent(parentPeer->ClientWidget());
    }
    widget_->setProperty(kPeerProperty,
                         QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(this)));
    for (std::string_view name : {"Font", "Color", "Enabled", "Text", "Hint", "Cursor", "Bounds"})
        Apply(name);
    for (std::string_view name : OwnProperties())
        Apply(name);
    ApplyFocusPolicy();
    ApplyVisible();
}

// The change is ignored when the widget is not set or Qt has deleted it.
void TQtPeer::PropertyChanged(std::string_view name) {
    if (!widget_) return;
    TUpdate update(this);
    Apply(name);
}

// Names no branch matches are ignored here. Derived peers handle their own names before passing
// the rest on.
void TQtPeer::Apply(std::string_view name) {
    if (name == "Bounds") {
        ApplyBounds();
    } else if (name == "Visible") {
        ApplyVisible();
    } else if (name == "Enabled") {
        widget_->setEnabled(control_->Enabled());
    } else if (name == "Text") {
        ApplyText();
    } else if (name == "Hint" || name == "ShowHint") {
        // A hint shows only when both the control and the application allow it. An empty string
        // clears the tooltip.
        bool show = control_->ShowHint() && Application()->ShowHint;
        widget_->setToolTip(show ? ShortHint(control_->Hint()) : QString());
    } else if (name == "Font") {
        widget_->setFont(ToQFont(*control_->Font()));
        // The text colour comes from the font, so a font change repaints the colours too.
        ApplyColors();
    } else if (name == "Color") {
        ApplyColors();
    } else if (name == "Cursor") {
        if (control_->Cursor() == crDefault)
            widget_->unsetCursor();
        else
            widget_->setCursor(ToQtCursorShape(control_->Cursor()));
    } else if (name == "TabStop") {
        ApplyFocusPolicy();
    } else if (name == "TabOrder") {
        // Tab order is kept by the form's peer. The check against this stops a form from
        // forwarding the change to itself.
        if (TQtPeer* form = Of(GetParentForm(control_)); form && form != this)
            form->PropertyChanged("TabOrder");
    } else if (name == "Children") {
        // Stacking follows the model's order: the last control is on top.
        if (auto* win = As<TWinControl>(control_))
            for (TControl* child : win->ControlList())
                if (TQtPeer* peer = Of(child); peer && peer->widget_) peer->widget_->raise();
    }
}

void TQtPeer::ApplyBounds() {
    widget_->setGeometry(control_->Left(), control_->Top(), control_->Width(), control_->Height());
}

void TQtPeer::ApplyVisible() {
    widget_->setVisible(control_->Visible());
}

void TQtPeer::ApplyColors() {
    QPalette palette = widget_->palette();
    QColor background = ToQColor(control_->Color());
    QColor text = ToQColor(control_->Font()->GetColor());
    // Only the Active and Inactive groups are set. The Disabled group keeps whatever the widget's
    // palette had.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, BackgroundRole(), background);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::ButtonText, text);
    }
    widget_->setPalette(palette);
    widget_->setAutoFillBackground(FillsBackground());
}

void TQtPeer::ApplyFocusPolicy() {
    auto* win = As<TWinControl>(control_);
    // Tab and click both focus a widget under StrongFocus; only a click focuses one under
    // ClickFocus.
    if (!Focusable() || !win)
        widget_->setFocusPolicy(Qt::NoFocus);
    else
        widget_->setFocusPolicy(win->TabStop() ? Qt::StrongFocus : Qt::ClickFocus);
}

void TQtPeer::SetFocus() {
    if (widget_ && widget_->focusPolicy() != Qt::NoFocus) widget_->setFocus(Qt::OtherFocusReason);
}

void TQtPeer::Invalidate() {
    if (widget_) widget_->update();
}

void TQtPeer::Repaint() {
    if (!widget_ || !widget_->isVisible()) return;
    // A window shown a moment ago is not on the screen until the window system has exposed
    // it; those events are taken now, the user's input is left for the event loop so that no
    // click runs in the middle of the operation that paints.
    QWindow* window = widget_->window()->windowHandle();
    if (window && !window->isExposed())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // This paints at once, unlike Invalidate's update, which only schedules a paint.
    widget_->repaint();
}

// The weak pointer is taken before f runs, so a peer destroyed inside f is detected. When Call
// returns false, the caller must not touch any member.
bool TQtPeer::Call(const std::function<void()>& f) {
    std::weak_ptr<bool> alive = alive_;
    try {
        f();
    } catch (const std::exception& e) {
        Application()->ShowException(e);
    }
    return !alive.expired();
}

bool TQtPeer::PassKeyToWidget(Word, TShiftState) const {
    return false;
}

bool TQtPeer::MousePress(QWidget*, QMouseEvent*) {
    return false;
}
bool TQtPeer::MouseRelease(QWidget*, QMouseEvent*) {
    return false;
}
bool TQtPeer::MouseMove(QWidget*, QMouseEvent*) {
    return false;
}
bool TQtPeer::MouseDoubleClick(QWidget*, QMouseEvent*) {
    return false;
}

// The peer's own handler sees each mouse event first. Model events follow only while the peer
// lives. The return value is true once the peer is gone, so Qt goes no further with the event of a
// freed widget.
bool TQtPeer::RouteEvent(QWidget* target, QEvent* event) {
    std::weak_ptr<bool> alive = alive_;
    auto gone = [&] { return alive.expired(); };
    // Mouse positions in the control's client coordinates; none for parts outside it.
    auto position = [&](QMouseEvent* e, QPoint& p) {
        QWidget* origin = ClientOrigin();
        if (target != origin && !origin->isAncestorOf(target)) return false;
        p = target->mapTo(origin, e->position().toPoint());
        return true;
    };
    switch (event->type()) {
        case QEvent::KeyPress:
            return KeyPressed(static_cast<QKeyEvent*>(event));
        case QEvent::KeyRelease:
            return KeyReleased(static_cast<QKeyEvent*>(event));
        case QEvent::FocusIn:
            return FocusEntered();
        case QEvent::ContextMenu:
            return ContextMenu(static_cast<QContextMenuEvent*>(event));
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            focusRefused_ = false;
            pressedInside_ = e->button() == Qt::LeftButton;
            bool used = MousePress(target, e);
            QPoint p;
            if (!gone() && position(e, p))
                Call([&] {
                    control_->MouseDown(MouseButtonOf(e->button()),
                                        ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
                });
            return used || gone();
        }
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(event);
            bool used = MouseRelease(target, e);
            QPoint p;
            // A release outside the client area, or after the peer is gone, is consumed and sends
            // no MouseUp.
            if (gone() || !position(e, p)) return true;
            // Suppose a left press at (5,5), then a release at (120,5) on a client 100 wide.
            // MouseUp is still sent, but no Click, because the release point is outside the rect.
            bool click = pressedInside_ && e->button() == Qt::LeftButton && ClicksOnRelease() &&
                         ClientOrigin()->rect().contains(p);
            pressedInside_ = false;
            if (!Call([&] {
                    control_->MouseUp(MouseButtonOf(e->button()),
                                      ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
                }))
                return true;
            // Click runs only if MouseUp left the peer alive.
            if (click) Call([&] { control_->Click(); });
            return used || gone();
        }
        case QEvent::MouseButtonDblClick: {
            auto* e = static_cast<QMouseEvent*>(event);
            // Clearing the flag stops the release that follows a double click from also producing
            // a Click.
            pressedInside_ = false;
            bool used = MouseDoubleClick(target, e);
            if (!gone() && e->button() == Qt::LeftButton) Call([&] { control_->DblClick(); });
            return used || gone();
        }
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(event);
            bool used = MouseMove(target, e);
            QPoint p;
            if (!gone() && position(e, p))
                Call([&] {
                    control_->MouseMove(ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
                });
            return used || gone();
        }
        case QEvent::Wheel: {
            auto* e = static_cast<QWheelEvent*>(event);
            QWidget* origin = ClientOrigin();
            // Wheel events outside the client area return false and go on to Qt. Only the vertical
            // angle delta is passed, unscaled.
            if (target != origin && !origin->isAncestorOf(target)) return false;
            QPoint p = target->mapTo(origin, e->position().toPoint());
            bool handled = false;
            Call([&] {
                handled = control_->DoMouseWheel(ShiftStateOf(e->modifiers(), e->buttons()),
                                                 e->angleDelta().y(), TPoint{p.x(), p.y()});
            });
            return handled || gone();
        }
        default:
            return false;
    }
}

// VirtualKeyOf gives 0 for keys with no model code, and those are left to Qt. SendKeyDown returns
// the key left over after the model's path, and 0 means the model used it.
bool TQtPeer::KeyPressed(QKeyEvent* event) {
    auto* win = As<TWinControl>(control_);
    Word key = VirtualKeyOf(event);
    if (!win || key == 0) return false;
    TShiftState shift = ShiftStateOf(event->modifiers());
    // The model's key path: menu shortcuts, the form's key preview, the control, dialog keys.
    Word left = 0;
    if (!Call([&] { left = win->SendKeyDown(key, shift); })) return true;
    if (left == 0) return true;
    if (PassKeyToWidget(left, shift)) {
        // The Qt key is remembered so that its release is also let through to the widget.
        passedKeys_.insert(event->key());
        return false;
    }
    if (char c = KeyCharOf(event, left, shift)) {
        char rest = 0;
        if (!Call([&] { rest = win->SendKeyPress(c); })) return true;
        if (rest != 0 && TypesNatively()) {
            passedKeys_.insert(event->key());
            return false;
        }
        return true;
    }
    QString text = event->text();
    // Characters beyond ASCII are passed on only when the peer reads the widget's text back.
    if (AcceptsNativeText() && !text.isEmpty() && text[0].unicode() >= 0x80) {
        passedKeys_.insert(event->key());
        return false;
    }
    return true;
}

// Auto-repeat releases are never sent to the model as KeyUp. A release whose press went to the
// widget returns false, so the widget receives both halves.
bool TQtPeer::KeyReleased(QKeyEvent* event) {
    auto* win = As<TWinControl>(control_);
    Word key = VirtualKeyOf(event);
    if (!win || key == 0) return false;
    bool passed = passedKeys_.erase(event->key()) > 0 || event->isAutoRepeat();
    if (!event->isAutoRepeat() &&
        !Call([&] { win->SendKeyUp(key, ShiftStateOf(event->modifiers())); }))
        return true;
    return !passed;
}

// This always returns false, so Qt still delivers the focus to the widget. The model's active
// control moves only when the form exists, is not the control itself, has another control active
// and the control can take the focus.
bool TQtPeer::FocusEntered() {
    auto* win = As<TWinControl>(control_);
    if (!win) return false;
    TCustomForm* form = GetParentForm(win);
    if (!form || form == win || form->ActiveControl() == win || !win->CanFocus()) return false;
    TWinControl* old = form->ActiveControl();
    try {
        form->FocusControl(win);
    } catch (const std::exception& e) {
        // The control being left refused (its exit check failed): the focus goes back to it
        // before the message shows, and the click that moved the focus does not count.
        focusRefused_ = true;
        QPointer<QWidget> back = Of(old) ? Of(old)->widget_ : nullptr;
        if (back) back->setFocus(Qt::OtherFocusReason);
        Application()->ShowException(e);
        // Once the message has gone, the window gives the focus back to the widget that had it
        // last; the refused one may have taken it on the way.
        QTimer::singleShot(0, back, [back] {
            if (back) back->setFocus(Qt::OtherFocusReason);
        });
    }
    return false;
}

// PopupComponent is set before Popup so the menu's handlers can see which control it opened for.
// The event is used up whenever a popup menu exists, even if Popup throws.
bool TQtPeer::ContextMenu(QContextMenuEvent* event) {
    TPopupMenu* menu = control_->PopupMenu();
    if (!menu) return false;
    menu->PopupComponent = control_;
    QPoint at = event->globalPos();
    Call([&] { menu->Popup(at.x(), at.y()); });
    return true;
}

}  // namespace kz
