// Forms, data modules, the application object and the screen.
#include "platform/vcl/forms.h"

#include <algorithm>
#include <vector>

#include "platform/rtl/file_utils.h"
#include "platform/vcl/dialogs.h"

namespace kz {

KZ_DEFINE_ENUM(TPosition, "poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly",
               "poScreenCenter", "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter")
KZ_DEFINE_ENUM(TFormBorderStyle, "bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow",
               "bsSizeToolWin")
KZ_DEFINE_ENUM(TBorderIcon, "biSystemMenu", "biMinimize", "biMaximize", "biHelp")
KZ_DEFINE_ENUM(TWindowState, "wsNormal", "wsMinimized", "wsMaximized")
KZ_DEFINE_ENUM(TFormStyle, "fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop")
KZ_DEFINE_ENUM(TCloseAction, "caNone", "caHide", "caFree", "caMinimize")

const TTypeInfo& TypeInfoBorderStyle() {
    // Built once, on the first call, and shared by all later callers; it lists only the two names
    // bsNone and bsSingle, in that order.
    static const TTypeInfo info{TTypeKind::tkEnumeration, "TBorderStyle", {"bsNone", "bsSingle"}};
    return info;
}

namespace {

// Depth-first over a control's descendants until one answers the message.
bool Broadcast(TWinControl* parent, TMessage& message) {
    // A control sees the message before its own children do. The first non-zero Result ends the
    // whole walk and makes every enclosing call return true, so later siblings never see a message
    // that was already answered.
    for (TControl* c : parent->ControlList()) {
        c->WndProc(message);
        if (message.Result != 0) return true;
        if (auto w = As<TWinControl>(c); w && Broadcast(w, message)) return true;
    }
    return false;
}

// The handlers are registered when this variable is initialised; the form constructor reads it so
// that it is kept.
const bool kFormHandlers = [] {
    RegisterMessageHandler(TCustomForm::StaticClass(), WM_NEXTDLGCTL,
                           [](TObject* self, TMessage& m) {
                               auto form = static_cast<TCustomForm*>(self);
                               // A non-zero LParam means WParam carries the control to focus
                               // directly. Otherwise WParam only picks the direction: zero moves
                               // forward from the active control, anything else moves backward.
                               if (m.LParam != 0) {
                                   if (auto target = reinterpret_cast<TWinControl*>(m.WParam))
                                       target->SetFocus();
                               } else {
                                   form->SelectNext(form->ActiveControl(), m.WParam == 0, true);
                               }
                           });
    // Release posts this message, so the form is freed only when the application's queue reaches
    // it, after the handler that asked for it has returned.
    RegisterMessageHandler(TCustomForm::StaticClass(), CM_RELEASE,
                           [](TObject* self, TMessage&) { TObject::Free(self); });
    // Closing by message goes through Close, so OnCloseQuery and the close action apply just as
    // for a call in code.
    RegisterMessageHandler(TCustomForm::StaticClass(), WM_CLOSE, [](TObject* self, TMessage&) {
        static_cast<TCustomForm*>(self)->Close();
    });
    return true;
}();

}  // namespace

KZ_DEFINE_CLASS(TCustomForm, TWinControl)
void TCustomForm::DescribeClass(TClassBuilder<TCustomForm>& b) {
    b.Property("KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview)
        .ObjectProperty("ActiveControl", &TCustomForm::ActiveControl,
                        &TCustomForm::SetActiveControl)
        .Property("Position", &TCustomForm::Position)
        .Property("BorderStyle", &TCustomForm::BorderStyle)
        .Property("BorderIcons", &TCustomForm::BorderIcons)
        .Property("WindowState", &TCustomForm::WindowState)
        .Property("FormStyle", &TCustomForm::FormStyle)
        .Property("Scaled", &TCustomForm::Scaled)
        .ObjectProperty("Menu", &TCustomForm::Menu, &TCustomForm::SetMenu)
        .Property("ModalResult", &TCustomForm::ModalResult, &TCustomForm::SetModalResult)
        .EventProperty("OnCreate", &TCustomForm::OnCreate)
        .EventProperty("OnDestroy", &TCustomForm::OnDestroy)
        .EventProperty("OnShow", &TCustomForm::OnShow)
        .EventProperty("OnHide", &TCustomForm::OnHide)
        .EventProperty("OnActivate", &TCustomForm::OnActivate)
        .EventProperty("OnDeactivate", &TCustomForm::OnDeactivate)
        .EventProperty("OnPaint", &TCustomForm::OnPaint)
        .EventProperty("OnClose", &TCustomForm::OnClose)
        .EventProperty("OnCloseQuery", &TCustomForm::OnCloseQuery);
}

// A new form starts hidden at 0,0 with a size of 320 by 240, and joins the screen's form list; the
// destructor undoes that.
TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner) {
    (void)kFormHandlers;
    InitVisible(false);
    SetParentFont(false);
    SetBounds(0, 0, 320, 240);
    Screen()->forms_.push_back(this);
}

// Every global pointer to this form is cleared here, so Screen and Application keep nothing that
// refers to a freed form.
TCustomForm::~TCustomForm() {
    auto& forms = Screen()->forms_;
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
    if (Screen()->activeForm_ == this) Screen()->activeForm_ = nullptr;
    if (Application()->MainForm == this) Application()->MainForm = nullptr;
}

// created_ is set only after the base class's AfterConstruction has finished, and the destruction
// path checks it before firing OnDestroy.
void TCustomForm::AfterConstruction() {
    TWinControl::AfterConstruction();
    created_ = true;
    DoCreate();
}

// The form is hidden through InitVisible, not SetVisible, so the DoHide and deactivation steps of
// SetVisible are not taken while it is destroyed.
void TCustomForm::BeforeDestruction() {
    if (created_ && !IsDestroying()) DoDestroy();
    if (Visible()) InitVisible(false);
    TWinControl::BeforeDestruction();
}

// The free notification moves from the old menu to the new one, so freeing the current menu
// reaches Notification, which clears menu_.
void TCustomForm::SetMenu(TMainMenu* menu) {
    if (menu_) menu_->RemoveFreeNotification(this);
    menu_ = menu;
    if (menu) menu->FreeNotification(this);
    Changed("Menu");
}

void TCustomForm::Notification(TComponent* component, TOperation operation) {
    TWinControl::Notification(component, operation);
    if (operation == opRemove && component == menu_) menu_ = nullptr;
}

bool TCustomForm::Active() const {
    return Screen()->activeForm_ == this;
}

// A null control is accepted and clears the focus. The form itself, and any control outside the
// form, throw. While the form is hidden the control is only stored, and SetVisible focuses it once
// the form is shown.
void TCustomForm::SetActiveControl(TWinControl* control) {
    if (control && (control == this || !ContainsControl(control)))
        throw EInvalidOperation("Invalid property value: the active control must be on the form");
    if (!Visible()) {
        activeControl_ = control;
        return;
    }
    FocusControl(control);
}

void TCustomForm::FocusControl(TWinControl* control) {
    if (control == activeControl_) return;
    if (!Visible()) {
        activeControl_ = control;
        return;
    }
    // Leaving: the old control, then each container of it that does not hold the new one; the
    // active control climbs with the exits, so that a handler moving the focus elsewhere
    // starts from where the leaving stands (and this move then ends). An exit check may
    // refuse (an exception): the focus stays where it was.
    TWinControl* old = activeControl_;
    // The walk stops at the form or at the first container that also holds the new control; that
    // shared container is neither left nor entered. For example, going from Edit1 in Panel1 to
    // Edit2 in Panel2 exits Edit1 and then Panel1, then enters Panel2 and then Edit2.
    for (TWinControl* c = old; c && c != this && !(control && c->ContainsControl(control));
         c = c->Parent()) {
        try {
            c->DoExit();
        } catch (...) {
            // The old control is restored only if the refusing handler did not already move the
            // focus somewhere else.
            if (activeControl_ == c) activeControl_ = old;
            throw;
        }
        // An exit handler moved the focus itself, so this move stops here and the handler's move
        // stands.
        if (activeControl_ != c) return;
        // When a direct child of the form exits, activeControl_ becomes null rather than pointing
        // at the form.
        activeControl_ = c->Parent() == this ? nullptr : c->Parent();
    }
    activeControl_ = control;
    if (control) {
        // Entering: each container the old control was not in, outermost first, then the
        // control itself.
        std::vector<TWinControl*> entered;
        // The climb stops at any container that holds the old control, so containers that were
        // never left are not entered again.
        for (TWinControl* c = control; c && c != this && !(old && c->ContainsControl(old));
             c = c->Parent())
            entered.push_back(c);
        for (auto it = entered.rbegin(); it != entered.rend(); ++it)
            (*it)->DoEnter();
        // The widget peer receives focus only after every OnEnter has run.
        if (control->Peer()) control->Peer()->SetFocus();
    }
}

// The active control is cleared when the removed control is that control or a windowed control
// that holds it, so the form never points at a control that has left it.
void TCustomForm::ControlRemoving(TControl* control) {
    if (activeControl_ &&
        (activeControl_ == control || (Is<TWinControl>() && As<TWinControl>(control) &&
                                       As<TWinControl>(control)->ContainsControl(activeControl_))))
        activeControl_ = nullptr;
}

void TCustomForm::SetVisible(bool visible) {
    if (visible == Visible()) return;
    if (visible) {
        DoShow();
        TWinControl::SetVisible(true);
        AlignControls();
        Activate();
        // The control to focus is the stored ActiveControl, or else the one FindNextControl picks
        // from the start of the tab order.
        TWinControl* first =
            activeControl_ ? activeControl_ : FindNextControl(nullptr, true, true, false);
        // activeControl_ is reset first so that FocusControl's early return does not skip a stored
        // control, and the entry events run from the form downward.
        activeControl_ = nullptr;
        if (first && first->CanFocus()) FocusControl(first);
    } else {
        // Order when hiding: OnHide-side work first, then the form becomes invisible, then it is
        // deactivated if it was the active form.
        DoHide();
        TWinControl::SetVisible(false);
        if (Active()) Deactivate();
    }
}

void TCustomForm::Show() {
    SetVisible(true);
    if (Peer()) Peer()->PropertyChanged("Activate");
}

void TCustomForm::Hide() {
    SetVisible(false);
}

// Only one form is active at a time. The previous form is deactivated before this one takes over,
// so its OnDeactivate runs before this form's OnActivate.
void TCustomForm::Activate() {
    TScreen* screen = Screen();
    if (screen->activeForm_ == this) return;
    if (TCustomForm* old = screen->activeForm_) old->Deactivate();
    screen->activeForm_ = this;
    OnActivate(this);
}

void TCustomForm::Deactivate() {
    // Only the screen pointer is guarded; OnDeactivate fires even when this form was not the
    // active one.
    if (Screen()->activeForm_ == this) Screen()->activeForm_ = nullptr;
    OnDeactivate(this);
}

void TCustomForm::SetFocus() {
    if (!Visible() || !Enabled())
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    Activate();
}

bool TCustomForm::CloseQuery() {
    // canClose starts true, and a handler refuses the close by setting it to false.
    bool canClose = true;
    OnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::Close() {
    // A modal form only records mrCancel here. The ShowModal loop then ends it through CloseModal,
    // which runs the close checks.
    if (modal_) {
        modalResult_ = mrCancel;
        return;
    }
    if (!CloseQuery()) return;
    // The default action is caHide, or caMinimize for an MDI child; the OnClose path in DoClose
    // may change it.
    TCloseAction action = FormStyle == fsMDIChild ? caMinimize : caHide;
    DoClose(action);
    switch (action) {
        case caHide:
            Hide();
            break;
        case caMinimize:
            WindowState = wsMinimized;
            break;
        case caFree:
            Release();
            break;
        case caNone:
            break;
    }
}

void TCustomForm::Release() {
    Application()->PostMessage(this, CM_RELEASE);
}

// A refusal from OnCloseQuery, or a close action set to caNone, resets modalResult_ to mrNone and
// returns false, so ShowModal runs the form again. caFree posts the release, and ShowModal still
// hides the form afterwards.
bool TCustomForm::CloseModal() {
    TCloseAction action = caNone;
    if (CloseQuery()) {
        action = caHide;
        DoClose(action);
    }
    if (action == caNone) {
        modalResult_ = mrNone;
        return false;
    }
    if (action == caFree) Release();
    return true;
}

TModalResult TCustomForm::ShowModal() {
    // A form that is already visible, disabled or modal cannot be made modal.
    if (Visible() || !Enabled() || modal_)
        throw EInvalidOperation("Cannot make a visible window modal");
    modal_ = true;
    modalResult_ = mrNone;
    Show();
    try {
        // A form that keeps refusing to close cannot hold a headless run for ever.
        for (int attempt = 0;; ++attempt) {
            if (IWidgetBackend* backend = WidgetBackend())
                backend->RunModal(this);
            else
                DialogService()->RunModalForm(this);
            // A run that ended without any result counts as a cancel.
            if (modalResult_ == mrNone) modalResult_ = mrCancel;
            // With a widget back end the loop repeats until the form agrees to close. Without one
            // it stops after attempt 100, which is the 101st run, even if the form still refuses.
            if (CloseModal() || (attempt >= 100 && !WidgetBackend())) break;
        }
    } catch (...) {
        // The modal flag is cleared and the form hidden before the exception goes on, so the form
        // can be shown modally again later.
        modal_ = false;
        Hide();
        throw;
    }
    // When the headless cap ended the loop after a refusal, CloseModal has left mrNone; this turns
    // it into mrCancel.
    if (modalResult_ == mrNone) modalResult_ = mrCancel;
    modal_ = false;
    Hide();
    return modalResult_;
}

bool TCustomForm::IsShortCut(Word key, TShiftState shift) {
    // Shortcuts are matched only through the menu; a form without a menu matches none.
    return menu_ && menu_->IsShortCut(key, shift);
}

bool TCustomForm::DialogKey(Word key, TShiftState shift) {
    // Tab without Ctrl or Alt moves the focus, backward when Shift is held, and is always
    // consumed.
    if (key == VK_TAB && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt)) {
        SelectNext(activeControl_, !shift.Contains(ssShift), true);
        return true;
    }
    if ((key == VK_RETURN || key == VK_ESCAPE) && shift.Empty()) {
        // Only an unmodified Enter or Escape is broadcast, with the key in WParam; it counts as
        // handled only if some control answers it.
        TMessage m{CM_DIALOGKEY, key, 0, 0};
        return Broadcast(this, m);
    }
    return false;
}

KZ_DEFINE_CLASS(TForm, TCustomForm)
void TForm::DescribeClass(TClassBuilder<TForm>&) {}

// ---- TDataModule ---------------------------------------------------------------------------

KZ_DEFINE_CLASS(TDataModule, TComponent)
void TDataModule::DescribeClass(TClassBuilder<TDataModule>& b) {
    b.EventProperty("OnCreate", &TDataModule::OnCreate)
        .EventProperty("OnDestroy", &TDataModule::OnDestroy);
}

TDataModule::TDataModule(TComponent* owner) : TComponent(owner) {}

// The same pattern as the form: OnDestroy fires only for a module whose AfterConstruction has run.
void TDataModule::AfterConstruction() {
    TComponent::AfterConstruction();
    created_ = true;
    OnCreate(this);
}

void TDataModule::BeforeDestruction() {
    if (created_ && !IsDestroying()) OnDestroy(this);
    TComponent::BeforeDestruction();
}

// ---- TApplication --------------------------------------------------------------------------

KZ_DEFINE_CLASS(TApplication, TComponent)
void TApplication::DescribeClass(TClassBuilder<TApplication>& b) {
    b.Property("HintPause", &TApplication::HintPause)
        .Property("HintHidePause", &TApplication::HintHidePause)
        .Property("ShowHint", &TApplication::ShowHint)
        .Property("Title", &TApplication::Title);
}

TApplication::TApplication(TComponent* owner) : TComponent(owner) {}
TApplication::~TApplication() = default;

void TApplication::PostMessage(TControl* target, uint32_t msg, intptr_t wParam, intptr_t lParam) {
    // Messages posted to a null target are dropped. All others queue in order and are dispatched
    // one at a time by HandleMessage.
    if (!target) return;
    queue_.push_back({target, TMessage{msg, wParam, lParam, 0}});
}

bool TApplication::HandleMessage() {
    if (queue_.empty()) return false;
    // The message is copied out and removed before dispatch, so a handler that posts or removes
    // messages does not change the one being handled.
    Posted p = queue_.front();
    queue_.pop_front();
    p.target->WndProc(p.message);
    return true;
}

void TApplication::ProcessMessages() {
    if (IWidgetBackend* backend = WidgetBackend()) backend->ProcessEvents();
    // Messages posted while handling others wait for the next round, as a loop's would.
    size_t n = queue_.size();
    // The count is fixed before the loop starts. With three messages queued, a handler that posts
    // a fourth leaves it for the next call.
    for (size_t i = 0; i < n && HandleMessage(); ++i) {
    }
}

void TApplication::RemoveMessages(const TControl* target) {
    // Every pending message for the target is dropped; the others keep their order, so nothing is
    // dispatched to that control later.
    queue_.erase(std::remove_if(queue_.begin(), queue_.end(),
                                [target](const Posted& p) { return p.target == target; }),
                 queue_.end());
}

std::string TApplication::ExeName() const {
    return GetModuleFileName();
}

void TApplication::ShowException(const std::exception& e) {
    // EAbort ends silently. Any other exception is shown as an error dialog captioned with the
    // application title.
    if (dynamic_cast<const EAbort*>(&e)) return;
    TMessageDialog d(e.what(), mtError, {mbOK});
    d.Caption = Title;
    d.ShowModal();
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
    TMsgDlgButtons buttons;
    // The low four bits choose the buttons and the next four choose the icon; an unknown value
    // gives a single OK button or mtCustom.
    switch (flags & 0xF) {
        case MB_OKCANCEL:
            buttons = mbOKCancel;
            break;
        case MB_ABORTRETRYIGNORE:
            buttons = mbAbortRetryIgnore;
            break;
        case MB_YESNOCANCEL:
            buttons = mbYesNoCancel;
            break;
        case MB_YESNO:
            buttons = mbYesNo;
            break;
        case MB_RETRYCANCEL:
            buttons = {mbRetry, mbCancel};
            break;
        default:
            buttons = {mbOK};
            break;
    }
    TMsgDlgType type = mtCustom;
    switch (flags & 0xF0) {
        case MB_ICONERROR:
            type = mtError;
            break;
        case MB_ICONQUESTION:
            type = mtConfirmation;
            break;
        case MB_ICONWARNING:
            type = mtWarning;
            break;
        case MB_ICONINFORMATION:
            type = mtInformation;
            break;
    }
    TMessageDialog d(text, type, buttons);
    d.Caption = caption;
    auto list = d.ButtonList();
    // DEFBUTTON3 is tested first. For MB_YESNO with MB_DEFBUTTON2, def is 1 and the second listed
    // button becomes the default; an index past the end of the list leaves the default unset.
    size_t def = (flags & MB_DEFBUTTON3) ? 2 : (flags & MB_DEFBUTTON2) ? 1 : 0;
    if (def < list.size()) d.DefaultButton = list[def];
    return d.ShowModal();
}

// ---- TScreen -------------------------------------------------------------------------------

KZ_DEFINE_CLASS(TScreen, TComponent)
void TScreen::DescribeClass(TClassBuilder<TScreen>& b) {
    b.Property("Cursor", &TScreen::Cursor, &TScreen::SetCursor, &TypeInfoCursor());
}

TScreen::TScreen(TComponent* owner) : TComponent(owner) {}

TWinControl* TScreen::ActiveControl() const {
    // With no active form there is no active control.
    return activeForm_ ? activeForm_->ActiveControl() : nullptr;
}

void TScreen::SetCursor(TCursor cursor) {
    // The cursor is stored even with no back end, so Cursor always reads back the last value set.
    cursor_ = cursor;
    if (IWidgetBackend* backend = WidgetBackend()) backend->SetCursor(cursor);
}

TApplication* Application() {
    // Created on the first call and never deleted by this code, so it is still there when form
    // destructors reach it.
    static TApplication* app = new TApplication(nullptr);
    return app;
}

TScreen* Screen() {
    static TScreen* screen = new TScreen(nullptr);
    return screen;
}

}  // namespace kz
