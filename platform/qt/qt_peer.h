// The base of every peer: owns the control's widget, mirrors the properties every control has
// (bounds, visibility, enabling, caption, font, colour, hint, cursor) and routes the user's
// input to the model. Derived peers add the widget kind and the control's own properties.
#pragma once

#include <QPalette>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <set>
#include <string_view>

#include "platform/vcl/controls.h"

class QKeyEvent;
class QMouseEvent;
class QContextMenuEvent;
class QEvent;

namespace kz {

class TQtPeer : public IControlPeer {
  public:
    explicit TQtPeer(TControl* control);
    ~TQtPeer() override;
    TQtPeer(const TQtPeer&) = delete;
    TQtPeer& operator=(const TQtPeer&) = delete;

    uintptr_t Handle() const override;
    void PropertyChanged(std::string_view name) override;
    void SetFocus() override;
    void Invalidate() override;
    void Repaint() override;

    TControl* Control() const { return control_; }
    QWidget* Widget() const { return widget_; }
    // Where the widgets of child controls go.
    virtual QWidget* ClientWidget() const { return widget_; }
    // The origin of the control's client coordinates (mouse positions are relative to it).
    virtual QWidget* ClientOrigin() const { return widget_; }

    // The peer that owns a widget: the widget's own, or that of the nearest enclosing widget of
    // the same window.
    static TQtPeer* FromWidget(QWidget* widget);
    static TQtPeer* Of(const TControl* control);

    // Input from the back end's event filter; true when the event is used up.
    bool RouteEvent(QWidget* target, QEvent* event);
    // Places the widget and applies every property; called once the peer is built.
    void Attach();

  protected:
    // The widget the peer owns (created by the derived peer's constructor).
    void SetWidget(QWidget* widget);
    // Applies one property to the widget; derived peers handle theirs and pass the rest on.
    virtual void Apply(std::string_view name);
    // The names Attach applies after the common ones.
    virtual std::vector<std::string_view> OwnProperties() const { return {}; }
    virtual void ApplyBounds();
    virtual void ApplyVisible();
    virtual void ApplyText() {}
    virtual void ApplyColors();
    // The palette role the control's Color paints and whether the widget fills it.
    virtual QPalette::ColorRole BackgroundRole() const { return QPalette::Window; }
    virtual bool FillsBackground() const { return false; }
    // Windowed controls that take the focus: Tab reaches them when TabStop, a click always.
    virtual bool Focusable() const { return false; }

    // Keys the model left alone that the widget handles itself (clipboard, scrolling).
    virtual bool PassKeyToWidget(Word key, TShiftState shift) const;
    // Characters the model's key-press path left go on to the widget (in-place editors).
    virtual bool TypesNatively() const { return false; }
    // Text beyond ASCII (input methods, other layouts) is typed by the widget and read back.
    virtual bool AcceptsNativeText() const { return false; }
    // A left click (press and release inside) runs the control's Click.
    virtual bool ClicksOnRelease() const { return false; }
    // The peer's own mouse handling, before the model's mouse events; true uses the event up.
    virtual bool MousePress(QWidget* target, QMouseEvent* event);
    virtual bool MouseRelease(QWidget* target, QMouseEvent* event);
    virtual bool MouseMove(QWidget* target, QMouseEvent* event);
    virtual bool MouseDoubleClick(QWidget* target, QMouseEvent* event);

    // Runs model code that may fail (shown as the application shows exceptions) or free the
    // control with this peer; false when the peer is gone afterwards.
    bool Call(const std::function<void()>& f);
    // Set while the peer writes the model's values into the widget: the widget's change
    // signals are the peer's own then, not the user's.
    bool Updating() const { return updating_ > 0; }
    class TUpdate {
      public:
        explicit TUpdate(TQtPeer* peer) : peer_(peer) { ++peer_->updating_; }
        ~TUpdate() { --peer_->updating_; }
        TUpdate(const TUpdate&) = delete;
        TUpdate& operator=(const TUpdate&) = delete;

      private:
        TQtPeer* peer_;
    };
    // The context of the peer's signal connections: they end with the peer.
    QObject* Context() const { return context_.get(); }
    // Whether a focus move to this control was refused since the last mouse press on it.
    bool FocusRefused() const { return focusRefused_; }

  private:
    bool KeyPressed(QKeyEvent* event);
    bool KeyReleased(QKeyEvent* event);
    bool FocusEntered();
    bool ContextMenu(QContextMenuEvent* event);
    void ApplyFocusPolicy();
    TControl* control_;
    QPointer<QWidget> widget_;
    std::unique_ptr<QObject> context_;
    std::shared_ptr<bool> alive_;
    int updating_ = 0;
    bool focusRefused_ = false;
    bool pressedInside_ = false;
    std::set<int> passedKeys_;
};

}  // namespace kz
