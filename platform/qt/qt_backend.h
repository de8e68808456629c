// The Qt 6 Widgets back end of the component model: peers are widgets, created when a form is
// shown and freed with their control; message dialogs and modal forms are real windows; model
// timers run on Qt timers.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/vcl/backend.h"
#include "platform/vcl/controls.h"

class QWidget;
class QObject;

namespace kz {

class TQtBackend;
class TQtDialogService;
class TQtTimerHost;

TQtBackend* InstallQtBackend(int& argc, char** argv);

class TQtBackend : public IWidgetBackend {
  public:
    TQtBackend();
    ~TQtBackend() override;
    std::unique_ptr<IControlPeer> CreatePeer(TControl* control) override;
    void ProcessEvents() override;
    void RunModal(TCustomForm* form) override;
    void Beep() override;
    void SetCursor(TCursor cursor) override;
    void Popup(TPopupMenu* menu, int x, int y) override;
    bool MeasureText(const TFont& font, std::string_view text, int& width, int& height) override;
    bool GetClipboardText(std::string& text) override;
    bool SetClipboardText(const std::string& text) override;

    // How many beeps were asked for (tests cannot hear them).
    int BeepCount() const { return beeps_; }
    TQtTimerHost* TimerHost() const { return timers_.get(); }

  private:
    friend TQtBackend* InstallQtBackend(int& argc, char** argv);
    std::unique_ptr<QObject> router_;
    std::unique_ptr<TQtDialogService> dialogs_;
    std::unique_ptr<TQtTimerHost> timers_;
    bool cursorOverridden_ = false;
    int beeps_ = 0;
};

// Creates the QApplication (when there is none yet) and installs the back end, its dialog
// service and its timer host for the process. Returns the back end.
TQtBackend* InstallQtBackend(int& argc, char** argv);
// Returns the process to headless (the QApplication stays).
void UninstallQtBackend();
// The installed Qt back end, or nullptr.
TQtBackend* QtBackend();

// Runs the application until it is terminated or its main form (without one: every form) is
// hidden; posted messages are delivered as they come.
void RunQtApplication();
// Runs the event loop, posted messages included, while running() holds.
void RunQtWhile(const std::function<bool()>& running);

// The widget of a control's peer; nullptr when the control has none.
QWidget* PeerWidget(const TControl* control);
// The widget child controls are placed in (the form's client area below its menu bar).
QWidget* PeerClientWidget(const TControl* control);

// Saves what the screen shows of the window of a control's peer as a PNG file, once the
// window is on the screen and has painted (its own rendering where there is no screen to
// read, as on the offscreen platform). Exception when the control has no window on the screen
// or the file cannot be written.
void SaveWindowPicture(const TControl* control, const std::string& file);

}  // namespace kz
