// The dialog service: everything the user must answer (message dialogs, modal forms) goes
// through one service. The Qt back end shows real dialogs; headless, a scripted responder
// answers from a queue (or with the default button) and keeps a transcript.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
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

enum TOpenOption {
    ofReadOnly,
    ofOverwritePrompt,
    ofHideReadOnly,
    ofNoChangeDir,
    ofPathMustExist,
    ofFileMustExist,
    ofCreatePrompt,
    ofNoReadOnlyReturn,
    ofEnableSizing
};
KZ_DECLARE_ENUM(TOpenOption);
using TOpenOptions = Set<TOpenOption>;

enum class TFileDialogKind { Open, Save };

// What a file dialog asks (Filter as "Text|*.txt|All|*", FilterIndex 1-based) and, once it
// was confirmed, the file and the filter the user chose.
struct TFileDialogRequest {
    TFileDialogKind Kind = TFileDialogKind::Open;
    std::string Title;
    std::string FileName;
    std::string Filter;
    int FilterIndex = 1;
    std::string DefaultExt;
    std::string InitialDir;
    TOpenOptions Options;
    // The title shown: Title, else "Open" or "Save As".
    std::string Caption() const;
};

class IDialogService {
  public:
    virtual ~IDialogService() = default;
    virtual TModalResult ShowMessageDialog(const TMessageDialog& dialog) = 0;
    // Runs a modal form until its ModalResult is set.
    virtual void RunModalForm(TCustomForm* form) = 0;
    // Asks for a file to open or save; false when the user cancelled. Services without file
    // dialogs of their own leave them to the scripted responder.
    virtual bool ExecuteFileDialog(TFileDialogRequest& request);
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
        // A file dialog: "open" or "save"; Caption is its title, Text the file chosen (empty
        // when cancelled).
        std::string FileDialog;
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
    // The next file dialog chooses name (put in its initial folder when relative, with its
    // default extension when it has none), or is cancelled.
    void AnswerFile(const std::string& name);
    void CancelFile();
    // Unqueued dialogs answer with their default button (the first button when none); an
    // unqueued file dialog is cancelled.
    const std::vector<Entry>& Transcript() const { return transcript_; }
    void Clear();
    int PendingAnswers() const { return static_cast<int>(answers_.size()); }

    TModalResult ShowMessageDialog(const TMessageDialog& dialog) override;
    void RunModalForm(TCustomForm* form) override;
    bool ExecuteFileDialog(TFileDialogRequest& request) override;

  private:
    std::deque<std::function<TModalResult(const TMessageDialog&)>> answers_;
    std::deque<std::optional<std::string>> fileAnswers_;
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
// A transcript entry as scripted runs print it: "dialog KIND CAPTION | TEXT", KIND the
// message type, "form", "open" or "save" (a cancelled file dialog's text is "cancel").
std::string TranscriptLine(const TScriptedDialogs::Entry& entry);

TModalResult MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons,
                        int helpContext = 0);

}  // namespace kz
