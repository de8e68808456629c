// The dialog service: everything the user must answer (message dialogs, modal forms) goes
// through one service. The Qt back end shows real dialogs; headless, a scripted responder
// answers from a queue (or with the default button) and keeps a transcript.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/graphics.h"
#include "platform/vcl/types.h"

namespace kz {

class TCustomForm;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
KZ_DECLARE_ENUM(TMsgDlgType);
enum TMsgDlgBtn {
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp
};
KZ_DECLARE_ENUM(TMsgDlgBtn);
using TMsgDlgButtons = Set<TMsgDlgBtn>;
constexpr TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
constexpr TMsgDlgButtons mbYesNo{mbYes, mbNo};
constexpr TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
constexpr TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};
constexpr int kNoDefaultButton = -1;

TModalResult ModalResultOf(TMsgDlgBtn button);
// The English name of a button ("Yes", "NoToAll", ...), as button captions are keyed.
std::string ButtonName(TMsgDlgBtn button);

// A message dialog that can be created, adjusted (caption, default button, button captions,
// font) and then shown.
class TMessageDialog {
  public:
    TMessageDialog(std::string text, TMsgDlgType type, TMsgDlgButtons buttons);
    std::string Caption;
    std::string Text;
    TMsgDlgType DlgType;
    TMsgDlgButtons Buttons;
    int DefaultButton;  // a TMsgDlgBtn, or kNoDefaultButton
    std::map<TMsgDlgBtn, std::string> ButtonCaptions;
    TFont Font;
    int HelpContext = 0;
    // Buttons in the order they are laid out (the order of TMsgDlgBtn).
    std::vector<TMsgDlgBtn> ButtonList() const;
    std::string CaptionOf(TMsgDlgBtn button) const;
    TModalResult ShowModal() const;
};

class IDialogService {
  public:
    virtual ~IDialogService() = default;
    virtual TModalResult ShowMessageDialog(const TMessageDialog& dialog) = 0;
    // Runs a modal form until its ModalResult is set.
    virtual void RunModalForm(TCustomForm* form) = 0;
};

// The headless responder.
class TScriptedDialogs : public IDialogService {
  public:
    struct Entry {
        std::string Caption;
        std::string Text;
        TMsgDlgType DlgType = mtCustom;
        std::vector<TMsgDlgBtn> Buttons;
        std::vector<std::string> ButtonCaptions;
        int DefaultButton = kNoDefaultButton;
        std::string FontName;
        bool IsForm = false;  // a modal form: Caption is its caption, Text its class name
        TModalResult Result = mrNone;
    };
    using AnswerFunction = std::function<TModalResult(const TMessageDialog&)>;
    using FormScript = std::function<void(TCustomForm*)>;

    // The next dialog is answered with result (then the queue moves on).
    void Answer(TModalResult result);
    void AnswerWith(AnswerFunction answer);
    // The next modal form is handed to script, which may fill it and set its ModalResult;
    // a form left without a result is cancelled.
    void OnModalForm(FormScript script);
    // Unqueued dialogs answer with their default button (the first button when none).
    const std::vector<Entry>& Transcript() const { return transcript_; }
    void Clear();
    int PendingAnswers() const { return static_cast<int>(answers_.size()); }

    TModalResult ShowMessageDialog(const TMessageDialog& dialog) override;
    void RunModalForm(TCustomForm* form) override;

  private:
    std::deque<std::function<TModalResult(const TMessageDialog&)>> answers_;
    std::deque<FormScript> formScripts_;
    std::vector<Entry> transcript_;
};

// The service of the process: the one installed, or the process's scripted responder.
IDialogService* DialogService();
// Installs a service (nullptr returns to the scripted responder); returns the previous one.
IDialogService* SetDialogService(IDialogService* service);
// The process's scripted responder (also when another service is installed).
TScriptedDialogs* ScriptedDialogs();

TMessageDialog CreateMessageDialog(const std::string& text, TMsgDlgType type,
                                   TMsgDlgButtons buttons);
TModalResult MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons,
                        int helpContext = 0);

}  // namespace kz
