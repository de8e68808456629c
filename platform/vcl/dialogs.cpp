// The dialog service and the scripted responder.
#include "platform/vcl/dialogs.h"

#include <atomic>
#include <filesystem>

#include "platform/rtl/message_hook.h"
#include "platform/vcl/forms.h"

namespace kz {

// Routes every message dialog, modal form and file dialog through one process-wide service. A
// TMessageDialog collects caption, text, buttons and default button, and ShowModal hands it to
// DialogService(), which returns the installed service or else the static scripted responder.
// TScriptedDialogs answers from first-in-first-out queues (message answers, form scripts, file
// answers), falls back to defaults when a queue is empty, and appends one Entry per dialog to its
// transcript. The first call to DialogService or SetDialogService also installs the show-message
// handler, so plain messages reach the current service as custom OK dialogs. TranscriptLine turns
// entries into printable lines.
KZ_DEFINE_ENUM(TMsgDlgType, "mtWarning", "mtError", "mtInformation", "mtConfirmation", "mtCustom")
KZ_DEFINE_ENUM(TMsgDlgBtn, "mbYes", "mbNo", "mbOK", "mbCancel", "mbAbort", "mbRetry", "mbIgnore",
               "mbAll", "mbNoToAll", "mbYesToAll", "mbHelp")
KZ_DEFINE_ENUM(TOpenOption, "ofReadOnly", "ofOverwritePrompt", "ofHideReadOnly", "ofNoChangeDir",
               "ofPathMustExist", "ofFileMustExist", "ofCreatePrompt", "ofNoReadOnlyReturn",
               "ofEnableSizing")

TModalResult ModalResultOf(TMsgDlgBtn button) {
    // mbHelp yields mrNone, so it closes with no result of its own; the return after the switch
    // covers values outside the enumeration.
    switch (button) {
        case mbYes:
            return mrYes;
        case mbNo:
            return mrNo;
        case mbOK:
            return mrOk;
        case mbCancel:
            return mrCancel;
        case mbAbort:
            return mrAbort;
        case mbRetry:
            return mrRetry;
        case mbIgnore:
            return mrIgnore;
        case mbAll:
            return mrAll;
        case mbNoToAll:
            return mrNoToAll;
        case mbYesToAll:
            return mrYesToAll;
        case mbHelp:
            return mrNone;
    }
    return mrNone;
}

std::string ButtonName(TMsgDlgBtn button) {
    static const char* names[] = {"Yes",    "No",  "OK",      "Cancel",   "Abort", "Retry",
                                  "Ignore", "All", "NoToAll", "YesToAll", "Help"};
    // The table is indexed by the enumeration value, so its order must match TMsgDlgBtn; for
    // example, mbNoToAll (8) gives "NoToAll".
    return names[button];
}

namespace {
// mtCustom gets an empty caption here, which the constructor replaces with the application title.
const char* DefaultCaption(TMsgDlgType type) {
    switch (type) {
        case mtWarning:
            return "Warning";
        case mtError:
            return "Error";
        case mtInformation:
            return "Information";
        case mtConfirmation:
            return "Confirm";
        case mtCustom:
            break;
    }
    return "";
}
}  // namespace

TMessageDialog::TMessageDialog(std::string text, TMsgDlgType type, TMsgDlgButtons buttons)
    : Caption(DefaultCaption(type)), Text(std::move(text)), DlgType(type), Buttons(buttons) {
    // The title is read once, at construction, so later changes to it do not reach an existing
    // dialog.
    if (DlgType == mtCustom) Caption = Application()->Title;
    // The familiar default: OK, else Yes, else the first button.
    DefaultButton = buttons.Contains(mbOK)    ? mbOK
                    : buttons.Contains(mbYes) ? mbYes
                                              : kNoDefaultButton;
    // When neither OK nor Yes is present, the first button in layout order is used. For example,
    // mbAbortRetryIgnore gives mbAbort. An empty set leaves kNoDefaultButton.
    if (DefaultButton == kNoDefaultButton) {
        auto list = ButtonList();
        if (!list.empty()) DefaultButton = list.front();
    }
    // This name is what the scripted responder records as the entry's FontName.
    Font.SetName("MS Sans Serif");
}

std::vector<TMsgDlgBtn> TMessageDialog::ButtonList() const {
    std::vector<TMsgDlgBtn> list;
    // The loop walks the enumeration from mbYes to mbHelp, so the order never depends on how the
    // set was written. It relies on mbHelp being the last value.
    for (int b = mbYes; b <= mbHelp; ++b)
        if (Buttons.Contains(static_cast<TMsgDlgBtn>(b)))
            list.push_back(static_cast<TMsgDlgBtn>(b));
    return list;
}

std::string TMessageDialog::CaptionOf(TMsgDlgBtn button) const {
    auto it = ButtonCaptions.find(button);
    // A caption set in ButtonCaptions overrides the English name.
    return it != ButtonCaptions.end() ? it->second : ButtonName(button);
}

TModalResult TMessageDialog::ShowModal() const {
    // The dialog goes to whatever DialogService() returns at this moment, so an installed service
    // takes precedence over the scripted responder.
    return DialogService()->ShowMessageDialog(*this);
}

void TScriptedDialogs::Answer(TModalResult result) {
    // A fixed result is wrapped in a function, so fixed and computed answers share one queue and
    // keep their relative order.
    answers_.push_back([result](const TMessageDialog&) { return result; });
}

void TScriptedDialogs::AnswerWith(AnswerFunction answer) {
    answers_.push_back(std::move(answer));
}

void TScriptedDialogs::OnModalForm(FormScript script) {
    formScripts_.push_back(std::move(script));
}

void TScriptedDialogs::Clear() {
    answers_.clear();
    formScripts_.clear();
    transcript_.clear();
}

TModalResult TScriptedDialogs::ShowMessageDialog(const TMessageDialog& dialog) {
    // The dialog is copied into the entry before it is answered, so the transcript records what
    // was shown, with captions resolved through CaptionOf.
    Entry e;
    e.Caption = dialog.Caption;
    e.Text = dialog.Text;
    e.DlgType = dialog.DlgType;
    e.Buttons = dialog.ButtonList();
    for (TMsgDlgBtn b : e.Buttons)
        e.ButtonCaptions.push_back(dialog.CaptionOf(b));
    e.DefaultButton = dialog.DefaultButton;
    e.FontName = dialog.Font.GetName();
    // Precedence: the next queued answer, then the default button's result, then mrOk. For
    // example, an unqueued mbYesNoCancel dialog answers mrYes. An answer function sees the whole
    // dialog.
    if (!answers_.empty()) {
        auto answer = std::move(answers_.front());
        answers_.pop_front();
        e.Result = answer(dialog);
    } else if (dialog.DefaultButton != kNoDefaultButton) {
        e.Result = ModalResultOf(static_cast<TMsgDlgBtn>(dialog.DefaultButton));
    } else {
        // Only a dialog without any buttons reaches this case.
        e.Result = mrOk;
    }
    // The entry is appended after the answer ran, so any dialogs an answer function shows appear
    // earlier in the transcript.
    transcript_.push_back(e);
    return e.Result;
}

void TScriptedDialogs::RunModalForm(TCustomForm* form) {
    Entry e;
    e.IsForm = true;
    e.Caption = form->Caption();
    e.Text = form->ClassName();
    if (!formScripts_.empty()) {
        auto script = std::move(formScripts_.front());
        formScripts_.pop_front();
        // The script runs before any queued messages are handled and may already set the form's
        // ModalResult.
        script(form);
    }
    // Posted work runs as it would in the window's message loop.
    while (form->ModalResult() == mrNone && Application()->HandleMessage()) {
    }
    // A form the loop could not close, because it ran out of messages, counts as cancelled.
    if (form->ModalResult() == mrNone) form->SetModalResult(mrCancel);
    e.Result = form->ModalResult();
    transcript_.push_back(e);
}

std::string TFileDialogRequest::Caption() const {
    if (!Title.empty()) return Title;
    return Kind == TFileDialogKind::Open ? "Open" : "Save As";
}

bool IDialogService::ExecuteFileDialog(TFileDialogRequest& request) {
    // The call goes to the process's scripted responder, not to this service, so installed
    // services share the responder's file-answer queue.
    return ScriptedDialogs()->ExecuteFileDialog(request);
}

void TScriptedDialogs::AnswerFile(const std::string& name) {
    fileAnswers_.emplace_back(name);
}

void TScriptedDialogs::CancelFile() {
    // An empty optional marks a cancel in the same queue as the names.
    fileAnswers_.emplace_back(std::nullopt);
}

bool TScriptedDialogs::ExecuteFileDialog(TFileDialogRequest& request) {
    Entry e;
    e.FileDialog = request.Kind == TFileDialogKind::Open ? "open" : "save";
    e.Caption = request.Caption();
    // The entry starts as cancelled and becomes mrOk only when a name is finally chosen.
    e.Result = mrCancel;
    std::optional<std::string> answer;
    if (!fileAnswers_.empty()) {
        answer = std::move(fileAnswers_.front());
        fileAnswers_.pop_front();
    }
    // An empty name counts as a cancel, just like CancelFile or an empty queue.
    if (answer && !answer->empty()) {
        std::filesystem::path name(*answer);
        // For example, answer "notes", InitialDir "/tmp" and DefaultExt "txt" give
        // "/tmp/notes.txt". An absolute name keeps its folder, and "a.tar" keeps its extension.
        if (name.is_relative() && !request.InitialDir.empty())
            name = std::filesystem::path(request.InitialDir) / name;
        if (!name.has_extension() && !request.DefaultExt.empty()) name += "." + request.DefaultExt;
        std::error_code ec;
        // The error_code overload reports failures as "not existing" instead of throwing.
        bool exists = std::filesystem::exists(name, ec);
        bool chosen = true;
        // The checks the desktop's dialogs make before they close.
        if (request.Kind == TFileDialogKind::Open && !exists &&
            request.Options.Contains(ofFileMustExist)) {
            // The warning goes through this responder's own ShowMessageDialog, so it consumes a
            // queued message answer and adds its own entry before the file entry.
            TMessageDialog d(name.string() + "\nFile not found.", mtWarning, {mbOK});
            d.Caption = e.Caption;
            ShowMessageDialog(d);
            chosen = false;
        } else if (request.Kind == TFileDialogKind::Save && exists &&
                   request.Options.Contains(ofOverwritePrompt)) {
            TMessageDialog d(name.string() + " already exists.\nDo you want to replace it?",
                             mtWarning, mbYesNo);
            d.Caption = e.Caption;
            // The file is kept only on mrYes. Unqueued, the Yes/No prompt defaults to mbYes, so
            // replacing is accepted.
            chosen = ShowMessageDialog(d) == mrYes;
        }
        if (chosen) {
            // FileName is written only on success, so a cancelled request keeps the name it came
            // with.
            request.FileName = name.string();
            e.Text = request.FileName;
            e.Result = mrOk;
        }
    }
    transcript_.push_back(e);
    return e.Result == mrOk;
}

std::string TranscriptLine(const TScriptedDialogs::Entry& entry) {
    std::string kind;
    // The file-dialog kind takes precedence over IsForm and the message type.
    if (!entry.FileDialog.empty()) {
        kind = entry.FileDialog;
    } else if (entry.IsForm) {
        kind = "form";
    } else {
        // The table is indexed by DlgType and follows the TMsgDlgType order.
        static const char* types[] = {"warning", "error", "information", "confirmation", "custom"};
        kind = types[entry.DlgType];
    }
    std::string text = entry.Text;
    // For example, a cancelled open dialog prints "dialog open Open | cancel".
    if (!entry.FileDialog.empty() && entry.Result != mrOk) text = "cancel";
    return "dialog " + kind + " " + entry.Caption + " | " + text;
}

namespace {
// The atomic pointer allows installing and reading from different threads. nullptr means no
// service is installed.
std::atomic<IDialogService*> installed{nullptr};

void InstallShowMessage() {
    // The lambda initialising the function-local static runs once per process, so the handler is
    // registered only on the first call.
    static bool done = [] {
        SetShowMessageHandler([](const std::string& text) {
            TMessageDialog d(text, mtCustom, {mbOK});
            d.ShowModal();
        });
        return true;
    }();
    (void)done;
}
}  // namespace

TScriptedDialogs* ScriptedDialogs() {
    // The responder lives for the whole process and is reachable even while another service is
    // installed.
    static TScriptedDialogs responder;
    return &responder;
}

IDialogService* DialogService() {
    InstallShowMessage();
    IDialogService* s = installed.load();
    return s ? s : ScriptedDialogs();
}

IDialogService* SetDialogService(IDialogService* service) {
    InstallShowMessage();
    IDialogService* previous = installed.exchange(service);
    // When no service was installed before, the responder is returned. Passing the result back to
    // SetDialogService therefore restores the earlier state.
    return previous ? previous : ScriptedDialogs();
}

TMessageDialog CreateMessageDialog(const std::string& text, TMsgDlgType type,
                                   TMsgDlgButtons buttons) {
    return TMessageDialog(text, type, buttons);
}

TModalResult MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons,
                        int helpContext) {
    TMessageDialog d(text, type, buttons);
    // The help context is only stored on the dialog. Services receive it as part of the dialog
    // they are shown.
    d.HelpContext = helpContext;
    return d.ShowModal();
}

}  // namespace kz
