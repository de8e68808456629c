// TControl and TWinControl: the visual component model. Every state lives here; a back-end
// peer mirrors it when there is a screen.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/alignment.h"
#include "platform/rtl/component.h"
#include "platform/rtl/string_list.h"
#include "platform/vcl/backend.h"
#include "platform/vcl/graphics.h"
#include "platform/vcl/keys.h"
#include "platform/vcl/messages.h"
#include "platform/vcl/types.h"

namespace kz {

class TWinControl;
class TCustomForm;
class TPopupMenu;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
KZ_DECLARE_ENUM(TAlign);
enum TMouseButton { mbLeft, mbRight, mbMiddle };
KZ_DECLARE_ENUM(TMouseButton);

using TMouseEvent =
    Event<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = Event<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
// WheelDelta counts 120 per notch, positive away from the user; MousePos is in client
// coordinates. Handled set true keeps the control from scrolling.
using TMouseWheelEvent =
    Event<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;
using TKeyEvent = Event<void(TObject* Sender, Word& Key, TShiftState Shift)>;
using TKeyPressEvent = Event<void(TObject* Sender, char& Key)>;

class TControl : public TComponent {
    KZ_CLASS(TControl, TComponent)
  public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    TWinControl* Parent() const { return parent_; }
    virtual void SetParent(TWinControl* parent);

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
    void SetTop(int v) { SetBounds(left_, v, width_, height_); }
    void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
    void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return Bounds(left_, top_, width_, height_); }
    virtual int ClientWidth() const { return width_; }
    virtual int ClientHeight() const { return height_; }
    void SetClientWidth(int v);
    void SetClientHeight(int v);
    TRect ClientRect() const { return Rect(0, 0, ClientWidth(), ClientHeight()); }
    // Position of a control-relative point on the parent's client area and back.
    TPoint ClientToParent(TPoint p, const TWinControl* parent = nullptr) const;

    TAlign Align() const { return align_; }
    void SetAlign(TAlign align);
    bool Visible() const { return visible_; }
    virtual void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible here and in every parent.
    bool Showing() const;
    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool enabled);

    // Caption and Text are the same window text, as they were.
    const std::string& Caption() const { return text_; }
    void SetCaption(const std::string& text) { SetText(text); }
    virtual std::string GetText() const { return text_; }
    virtual void SetText(const std::string& text);

    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& hint);
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool v);
    bool ParentShowHint() const { return parentShowHint_; }
    void SetParentShowHint(bool v);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool v);
    TFont* Font() const { return font_.get(); }
    void SetFont(TFont* font) { font_->Assign(font); }
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool v);
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);
    TPopupMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(TPopupMenu* menu);

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnResize;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TMouseWheelEvent OnMouseWheel;

    virtual void Click();
    virtual void DblClick();
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    // The wheel turned over the control: OnMouseWheel. Returns whether it was handled, in
    // which case the control does not scroll.
    virtual bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos);

    // Messages: Perform delivers at once through WndProc and the class's handler table.
    intptr_t Perform(uint32_t msg, intptr_t wParam = 0, intptr_t lParam = 0);
    virtual void WndProc(TMessage& message);
    virtual void DefaultHandler(TMessage& message);

    // The back-end peer; nullptr headless or before it is needed.
    IControlPeer* Peer() const { return peer_.get(); }
    bool PeerAllocated() const { return peer_ != nullptr; }
    // Creates the peer when a back end exists and the control is shown on one.
    virtual void PeerNeeded();
    void DestroyPeer();
    // Marks the window for painting at the next pass of the event loop.
    void Invalidate();
    // Paints the window at once (nothing headless).
    void Repaint();
    void Refresh() { Repaint(); }
    void BringToFront();
    void SendToBack();

  protected:
    void Notification(TComponent* component, TOperation operation) override;
    // Tells the peer that a property changed.
    void Changed(std::string_view property);
    virtual void ParentFontChanged();
    virtual void ParentColorChanged();
    virtual void Resize();
    // Sets the visible flag without side effects (forms start hidden).
    void InitVisible(bool visible) { visible_ = visible; }
    friend class TWinControl;

  private:
    void FontChanged(TObject* sender);
    TWinControl* parent_ = nullptr;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    TAlign align_ = alNone;
    bool visible_ = true;
    bool enabled_ = true;
    std::string text_;
    std::string hint_;
    bool showHint_ = false;
    bool parentShowHint_ = true;
    TColor color_ = clBtnFace;
    bool parentColor_ = false;
    std::unique_ptr<TFont> font_;
    bool parentFont_ = true;
    bool applyingParentFont_ = false;
    TCursor cursor_ = crDefault;
    TPopupMenu* popupMenu_ = nullptr;
    std::unique_ptr<IControlPeer> peer_;
};

// Controls without a window of their own (labels, bevels, speed buttons).
class TGraphicControl : public TControl {
    KZ_CLASS(TGraphicControl, TControl)
  public:
    using TControl::TControl;
    TCanvas* Canvas() { return &canvas_; }

  private:
    TCanvas canvas_;
};

class TWinControl : public TControl {
    KZ_CLASS(TWinControl, TControl)
  public:
    explicit TWinControl(TComponent* owner);
    ~TWinControl() override;

    int ControlCount() const { return static_cast<int>(controls_.size()); }
    TControl* Controls(int index) const;
    const std::vector<TControl*>& ControlList() const { return controls_; }
    bool ContainsControl(const TControl* control) const;
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);

    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool v);
    // Position among the parent's windowed children in tab order.
    int TabOrder() const;
    void SetTabOrder(int order);
    // Every focusable descendant in tab order (depth first).
    void GetTabOrderList(std::vector<TWinControl*>& list) const;
    virtual bool CanFocus() const;
    bool Focused() const;
    virtual void SetFocus();
    // The next control in tab order after current (wrapping); nullptr when there is none.
    TWinControl* FindNextControl(TWinControl* current, bool goForward, bool checkTabStop,
                                 bool checkParent) const;
    void SelectNext(TWinControl* current, bool goForward, bool checkTabStop);
    void SelectFirst();

    // The window handle: the peer's, or 0 without one.
    uintptr_t Handle();
    bool HandleAllocated() const { return PeerAllocated(); }
    void HandleNeeded() { PeerNeeded(); }
    void PeerNeeded() override;

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;

    virtual void DoEnter();
    virtual void DoExit();
    virtual void KeyDown(Word& key, TShiftState shift);
    virtual void KeyUp(Word& key, TShiftState shift);
    virtual void KeyPress(char& key);

    // The whole path of a key typed on this control: menu shortcuts, the form's key preview,
    // the control, then dialog keys (Tab, Enter, Escape). Returns the key as left after it.
    Word SendKeyDown(Word key, TShiftState shift = {});
    char SendKeyPress(char key);
    void SendKeyUp(Word key, TShiftState shift = {});
    // Key down, then the character it types (if any), then key up.
    void SendKey(Word key, TShiftState shift = {});

    // Lays out the aligned children within the client area.
    virtual void AlignControls();
    // Narrows the client area to the part aligned children share (without borders, bevels).
    virtual void AdjustClientRect(TRect& rect) const { (void)rect; }
    void Realign() { AlignControls(); }
    void SetBounds(int left, int top, int width, int height) override;

  protected:
    void ParentFontChanged() override;
    void ParentColorChanged() override;
    // Handles dialog keys; true when the key was used.
    virtual bool DialogKey(Word key, TShiftState shift);

  private:
    friend class TControl;
    std::vector<TControl*> controls_;
    std::vector<TWinControl*> tabList_;
    bool tabStop_ = false;
    bool aligning_ = false;
};

// A windowed control that paints itself.
class TCustomControl : public TWinControl {
    KZ_CLASS(TCustomControl, TWinControl)
  public:
    using TWinControl::TWinControl;
    TCanvas* Canvas() { return &canvas_; }
    TNotifyEvent OnPaint;
    virtual void Paint() { OnPaint(this); }

  private:
    TCanvas canvas_;
};

// The form a control sits on (the control itself when it is a form).
TCustomForm* GetParentForm(const TControl* control);

}  // namespace kz
