// A scripted run: reads commands (see script_command.h) and carries them out on a form as a
// person at the keyboard would, printing what that person would see. It knows forms and
// components only, so any program's window can be driven.
#pragma once

#include <deque>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "host/script_command.h"
#include "platform/vcl/dialogs.h"

namespace kz {

class TComponent;
class TCustomDBGrid;
class TCustomForm;
class TDataSet;
class TFormWatch;

// Installed as the dialog service while it runs: every dialog prints one line
// ("dialog KIND CAPTION | TEXT") and takes the reply the script queued with "answer"; a modal
// form runs the script's next commands until it has its result.
class TScriptRunner : public TScriptedDialogs {
  public:
    TScriptRunner(std::istream& script, std::ostream& out, std::ostream& err);
    ~TScriptRunner() override;
    TScriptRunner(const TScriptRunner&) = delete;
    TScriptRunner& operator=(const TScriptRunner&) = delete;

    // Runs the script on form (nullptr: the program shows none), then Finish.
    void Run(TCustomForm* form);
    // The commands left (the window is gone: each is an error), then the posted messages.
    void Finish();
    // False once a line could not be run; the message went to err as "script:LINE: ...".
    bool Succeeded() const { return !failed_; }
    // Called after each command with its line number and text as written.
    std::function<void(int line, const std::string& text)> OnCommandDone;

    // Saves a picture of the window as it is on the screen to a PNG file; throws when it
    // cannot. Only a run with a window system has one: without it "screenshot" is an error.
    using TWindowPicture = std::function<void(TCustomForm* form, const std::string& file)>;
    void SetWindowPicture(TWindowPicture picture) { picture_ = std::move(picture); }

    TModalResult ShowMessageDialog(const TMessageDialog& dialog) override;
    void RunModalForm(TCustomForm* form) override;
    bool ExecuteFileDialog(TFileDialogRequest& request) override;

  private:
    struct TQueuedAnswer {
        std::string Text;
        int Line = 0;
    };

    // Runs commands until the script ends or fails; on a modal form, also until it has its
    // result or is gone.
    void RunCommands(TFormWatch* watch, bool modal);
    std::optional<std::string> NextLine();
    void Execute(const TScriptCommand& command, TFormWatch* watch);
    void Fail(int line, const std::string& message);
    void Print(const std::string& line);
    void PrintDialog(const Entry& entry);

    void Focus(TCustomForm* form, const std::string& name);
    void Type(TCustomForm* form, const std::string& text);
    void Click(TCustomForm* form, const std::string& name);
    void Show(TCustomForm* form, const std::string& path);
    void Dump(TCustomForm* form, const std::string& name);
    void DumpGrid(TCustomDBGrid* grid);
    void DumpDataSet(TDataSet* ds);
    void Texts(TCustomForm* form);
    void Screenshot(TCustomForm* form, const std::string& file);
    void WaitIdle();

    std::istream& script_;
    std::ostream& out_;
    std::ostream& err_;
    int line_ = 0;
    bool ended_ = false;
    bool failed_ = false;
    std::deque<TQueuedAnswer> answers_;
    TWindowPicture picture_;
    // While a file dialog is up, the messages it shows print after its own line.
    int fileDialogDepth_ = 0;
    std::vector<std::string> heldLines_;
};

// The component a script names in form: the form itself or a component it owns (at any
// depth) by name, then a path through published object properties ("sp01.BeginEdit").
// EScriptError when there is none.
TObject* ResolveScriptName(TCustomForm* form, const std::string& name);

// The text as one line: line breaks become "\n" and tabs "\t" (written as two characters).
std::string OneLineText(const std::string& text);

}  // namespace kz
