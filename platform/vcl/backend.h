// The widget back end: peers are the windows of controls, created on demand when a control is
// shown in a GUI session. Headless there is no back end and no peer ever exists.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/vcl/graphics.h"

namespace kz {

class TControl;
class TCustomForm;
class TPopupMenu;

// The window of one control. The model stays the source of truth: the peer re-reads what
// changed and forwards the user's input to the model.
class IControlPeer {
  public:
    virtual ~IControlPeer() = default;
    virtual uintptr_t Handle() const = 0;
    // A published property of the control changed (its name); "Bounds", "Visible", "Enabled",
    // "Parent" and "Children" are sent for the structural changes.
    virtual void PropertyChanged(std::string_view name) = 0;
    virtual void SetFocus() = 0;
    virtual void Invalidate() = 0;
    // Paints the whole window now rather than at the next pass of the event loop, so that a
    // long operation on the user-interface thread still shows its progress.
    virtual void Repaint() = 0;
};

class IWidgetBackend {
  public:
    virtual ~IWidgetBackend() = default;
    virtual std::unique_ptr<IControlPeer> CreatePeer(TControl* control) = 0;
    // Delivers pending toolkit events (part of ProcessMessages).
    virtual void ProcessEvents() = 0;
    // Runs a modal window for the form until its ModalResult is set.
    virtual void RunModal(TCustomForm* form) = 0;
    virtual void Beep() = 0;
    virtual void SetCursor(TCursor cursor) = 0;
    // Shows a pop-up menu at a screen point and returns once it has closed (after the chosen
    // item's click).
    virtual void Popup(TPopupMenu* menu, int x, int y) {
        (void)menu;
        (void)x;
        (void)y;
    }
    // The size of a text in a font as the screen draws it; false leaves the model's estimate.
    virtual bool MeasureText(const TFont& font, std::string_view text, int& width, int& height) {
        (void)font;
        (void)text;
        (void)width;
        (void)height;
        return false;
    }
    // The desktop's clipboard text; false when the back end has none (the model keeps it).
    virtual bool GetClipboardText(std::string& text) {
        (void)text;
        return false;
    }
    virtual bool SetClipboardText(const std::string& text) {
        (void)text;
        return false;
    }
};

// The back end of the process; nullptr when headless.
IWidgetBackend* WidgetBackend();
void SetWidgetBackend(IWidgetBackend* backend);

// The back end's beep; headless, counted so that tests can see it.
void Beep();
int HeadlessBeepCount();

}  // namespace kz
