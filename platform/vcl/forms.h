// Forms, data modules, the application object with its message queue, and the screen.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/vcl/controls.h"
#include "platform/vcl/menus.h"

namespace kz {

KZ_EXCEPTION_CLASS(EInvalidOperation, Exception);

enum TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter
};
KZ_DECLARE_ENUM(TPosition);
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
KZ_DECLARE_ENUM(TFormBorderStyle);
// The border of a control (edits, lists, panels): the first two values of the form's border.
using TBorderStyle = TFormBorderStyle;
const TTypeInfo& TypeInfoBorderStyle();
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
KZ_DECLARE_ENUM(TBorderIcon);
using TBorderIcons = Set<TBorderIcon>;
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
KZ_DECLARE_ENUM(TWindowState);
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
KZ_DECLARE_ENUM(TFormStyle);
enum TCloseAction { caNone, caHide, caFree, caMinimize };
KZ_DECLARE_ENUM(TCloseAction);

using TCloseEvent = Event<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = Event<void(TObject* Sender, bool& CanClose)>;

class TCustomForm : public TWinControl {
    KZ_CLASS(TCustomForm, TWinControl)
  public:
    explicit TCustomForm(TComponent* owner);
    ~TCustomForm() override;
    bool IsModuleRoot() const override { return true; }

    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool v) { keyPreview_ = v; }
    TWinControl* ActiveControl() const { return activeControl_; }
    // Moves the focus (with exit and enter events) when the form is shown; otherwise the
    // control gets the focus when the form is shown.
    void SetActiveControl(TWinControl* control);
    TPosition Position = poDesigned;
    TFormBorderStyle BorderStyle = bsSizeable;
    TBorderIcons BorderIcons{biSystemMenu, biMinimize, biMaximize};
    TWindowState WindowState = wsNormal;
    TFormStyle FormStyle = fsNormal;
    bool Scaled = true;
    TMainMenu* Menu() const { return menu_; }
    void SetMenu(TMainMenu* menu);
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult result) { modalResult_ = result; }
    bool IsModal() const { return modal_; }
    bool Active() const;

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TNotifyEvent OnPaint;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TNotifyEvent OnShortCutKey;  // reserved for the framework's own hooks

    void Show();
    void Hide();
    void SetVisible(bool visible) override;
    // Asks OnCloseQuery, then OnClose; hides, frees (later) or minimises as the action says.
    void Close();
    virtual bool CloseQuery();
    // Frees the form once the pending messages have been handled.
    void Release();
    TModalResult ShowModal();
    void SetFocus() override;
    bool CanFocus() const override { return Visible() && Enabled(); }
    void FocusControl(TWinControl* control);
    // The form's menu shortcut handling: its main menu, then the pop-up menus it owns.
    virtual bool IsShortCut(Word key, TShiftState shift);
    void Activate();
    void Deactivate();
    void Paint() { OnPaint(this); }

    void AfterConstruction() override;
    void BeforeDestruction() override;
    // A control leaves the form (or is freed): the focus must not stay on it.
    void ControlRemoving(TControl* control);

  protected:
    virtual void DoShow() { OnShow(this); }
    virtual void DoHide() { OnHide(this); }
    virtual void DoCreate() { OnCreate(this); }
    virtual void DoDestroy() { OnDestroy(this); }
    virtual void DoClose(TCloseAction& action) { OnClose(this, action); }
    bool DialogKey(Word key, TShiftState shift) override;
    void Notification(TComponent* component, TOperation operation) override;

  private:
    friend class TApplication;
    bool CloseModal();
    bool keyPreview_ = false;
    TWinControl* activeControl_ = nullptr;
    TMainMenu* menu_ = nullptr;
    TModalResult modalResult_ = mrNone;
    bool modal_ = false;
    bool created_ = false;
};

class TForm : public TCustomForm {
    KZ_CLASS(TForm, TCustomForm)
  public:
    using TCustomForm::TCustomForm;
};

// A non-visual container of components.
class TDataModule : public TComponent {
    KZ_CLASS(TDataModule, TComponent)
  public:
    explicit TDataModule(TComponent* owner);
    bool IsModuleRoot() const override { return true; }
    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    void AfterConstruction() override;
    void BeforeDestruction() override;

  private:
    bool created_ = false;
};

class TApplication : public TComponent {
    KZ_CLASS(TApplication, TComponent)
  public:
    explicit TApplication(TComponent* owner);
    ~TApplication() override;

    // Queues a message for a control; it is delivered by ProcessMessages or a modal loop,
    // and dropped when the control is freed first.
    void PostMessage(TControl* target, uint32_t msg, intptr_t wParam = 0, intptr_t lParam = 0);
    // Delivers every pending message (and the back end's events).
    void ProcessMessages();
    // Delivers one pending message; false when there was none.
    bool HandleMessage();
    int PendingMessages() const { return static_cast<int>(queue_.size()); }
    void RemoveMessages(const TControl* target);

    int HintPause = 500;
    int HintHidePause = 2500;
    // The process is a work center that hosts program plug-ins (the host sets it): a program
    // form made here is hosted, not a developer's stand-alone run. The runtime is one per
    // process, so every module sees the same answer.
    bool HostsPrograms = false;
    bool ShowHint = true;
    std::string Title;
    std::string ExeName() const;
    TCustomForm* MainForm = nullptr;
    bool Terminated() const { return terminated_; }
    void Terminate() { terminated_ = true; }
    // Shows an exception through the dialog service (EAbort is silent).
    void ShowException(const std::exception& e);
    // A message box with the platform's flags (MB_OK, MB_YESNO, MB_ICONERROR, ...).
    int MessageBox(const std::string& text, const std::string& caption, unsigned flags);

  private:
    struct Posted {
        TControl* target;
        TMessage message;
    };
    std::deque<Posted> queue_;
    bool terminated_ = false;
};

class TScreen : public TComponent {
    KZ_CLASS(TScreen, TComponent)
  public:
    explicit TScreen(TComponent* owner);
    TCustomForm* ActiveForm() const { return activeForm_; }
    TWinControl* ActiveControl() const;
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);
    int FormCount() const { return static_cast<int>(forms_.size()); }
    TCustomForm* Forms(int index) const { return forms_.at(static_cast<size_t>(index)); }
    TFont HintFont;
    TFont IconFont;
    TFont MenuFont;
    int Width = 1024;
    int Height = 768;

  private:
    friend class TCustomForm;
    std::vector<TCustomForm*> forms_;
    TCustomForm* activeForm_ = nullptr;
    TCursor cursor_ = crDefault;
};

// The process's application and screen objects.
TApplication* Application();
TScreen* Screen();

// Puts the cursor in place while it lives and restores the previous one (the hourglass idiom).
class TCursorScope {
  public:
    explicit TCursorScope(TCursor cursor) : saved_(Screen()->Cursor()) {
        Screen()->SetCursor(cursor);
    }
    ~TCursorScope() { Screen()->SetCursor(saved_); }
    TCursorScope(const TCursorScope&) = delete;
    TCursorScope& operator=(const TCursorScope&) = delete;

  private:
    TCursor saved_;
};

// Message-box flags.
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_RETRYCANCEL = 0x5;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr unsigned MB_DEFBUTTON2 = 0x100;
constexpr unsigned MB_DEFBUTTON3 = 0x200;
constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7;

}  // namespace kz
