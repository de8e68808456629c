// One run of kzhost.
#include "host/host_run.h"

#include "platform/excel/excel_application.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <ostream>

#include "host/attachment_objects.h"
#include "host/gui_backend.h"
#include "host/host_manager.h"
#include "host/hosted_program.h"
#include "host/lookup_window_form.h"
#include "host/script_runner.h"
#include "host/sign_in_form.h"
#include "platform/rtl/sysutils.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/forms.h"
#include "server/objects/server_objects.h"
#include "server/service/service_object.h"

namespace kz {

namespace {

// Times the steps of a run for --timings: each report is the time since the previous one.
class TStepClock {
  public:
    // The clock already runs from construction, since last_ is initialised when the object is
    // made; a clock built with on false still tracks time but prints nothing.
    TStepClock(bool on, std::ostream& err) : on_(on), err_(err) {}
    // Measures from last_, which is the construction time, the last Restart or the previous
    // Report. It prints only when on, but always moves last_ to now. For example, Restart at 0 ms
    // and then Report("open") at 12.34 ms prints "timing open 12.3 ms", and the next step is
    // measured from there.
    void Report(const std::string& step) {
        const auto now = std::chrono::steady_clock::now();
        if (on_) {
            const double ms = std::chrono::duration<double, std::milli>(now - last_).count();
            char text[32];
            // One decimal place: 1234.56 ms is printed as "1234.6".
            std::snprintf(text, sizeof text, "%.1f", ms);
            err_ << "timing " << step << " " << text << " ms" << std::endl;
        }
        last_ = now;
    }
    // Drops the time since the last report without printing it, so the next step excludes work
    // done in between, such as creating the program before "open".
    void Restart() { last_ = std::chrono::steady_clock::now(); }

  private:
    bool on_;
    std::ostream& err_;
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

}  // namespace

namespace {

// Gives the lowercase word shown in the echoed "message" line; mtCustom and any value not listed
// give "custom".
const char* TypeName(TMsgDlgType type) {
    switch (type) {
        case mtWarning:
            return "warning";
        case mtError:
            return "error";
        case mtInformation:
            return "information";
        case mtConfirmation:
            return "confirmation";
        case mtCustom:
            break;
    }
    return "custom";
}

// Headless, every message is printed and then answered by the scripted responder.
class TEchoDialogs : public IDialogService {
  public:
    explicit TEchoDialogs(std::ostream& out) : out_(out) {}
    // One line per message: its type, its caption in brackets, then the text with trailing
    // whitespace trimmed and each CRLF turned into " | ". The answer comes from the scripted
    // responder, not from a person.
    TModalResult ShowMessageDialog(const TMessageDialog& dialog) override {
        out_ << "message " << TypeName(dialog.DlgType) << " [" << dialog.Caption
             << "]: " << StringReplaceAll(TrimRight(dialog.Text), "\r\n", " | ") << std::endl;
        return ScriptedDialogs()->ShowMessageDialog(dialog);
    }
    // Modal forms are not echoed; they go straight to the scripted responder.
    void RunModalForm(TCustomForm* form) override { ScriptedDialogs()->RunModalForm(form); }

  private:
    std::ostream& out_;
};

// Installs a dialog service for its lifetime. It keeps the service that SetDialogService returns
// and puts it back on destruction, so every exit from RunHost restores the previous service.
class TDialogServiceScope {
  public:
    explicit TDialogServiceScope(IDialogService* service) : saved_(SetDialogService(service)) {}
    ~TDialogServiceScope() { SetDialogService(saved_); }

  private:
    IDialogService* saved_;
};

// "%#x" prints hexadecimal with a 0x prefix, so code 26 gives "notify 0x1a", but zero prints as
// "notify 0" with no prefix. Negative codes are shown through their unsigned value.
std::string NotifyText(int32_t code) {
    char text[32];
    std::snprintf(text, sizeof text, "notify %#x", static_cast<unsigned>(code));
    return text;
}

// The plug-in as given, else in the installation or its program folders.
std::string ResolvePlugin(const THostRunOptions& o) {
    // Passing ec keeps filesystem errors from throwing; a path that cannot be examined simply
    // counts as not a file.
    std::error_code ec;
    // An existing path wins as it is. Otherwise only its file name is searched: "/tmp/x/sales.so"
    // with InstallDir "/opt/kz" tries "/opt/kz/sales.so" first, then each program folder in order.
    if (std::filesystem::is_regular_file(o.Plugin, ec)) return o.Plugin;
    std::filesystem::path name = std::filesystem::path(o.Plugin).filename();
    std::vector<std::string> folders;
    if (!o.InstallDir.empty()) folders.push_back(o.InstallDir);
    for (const std::string& f : ProgramFolders())
        folders.push_back(f);
    for (const std::string& folder : folders) {
        std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate.string();
    }
    // When no folder has it, the path comes back unchanged so that TPluginModule::Load reports it
    // as missing.
    return o.Plugin;
}

}  // namespace

// Sources in order: the first line of the password file, then a non-empty KZN_PASSWORD, then the
// sign-in window, but only on a screen without a script.
std::optional<std::string> RunPassword(const THostRunOptions& o, std::string& why) {
    if (!o.PasswordFile.empty()) {
        std::ifstream in(o.PasswordFile);
        std::string line;
        // An unreadable file and an empty file both fail here.
        if (!in || !std::getline(in, line)) {
            why = "cannot read the password file '" + o.PasswordFile + "'";
            return std::nullopt;
        }
        // Drops one trailing '\r' so files with CRLF endings work; a line holding only "\r" then
        // counts as empty and is rejected.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) {
            why = "the password file '" + o.PasswordFile + "' holds no password";
            return std::nullopt;
        }
        return line;
    }
    // An empty KZN_PASSWORD is treated as unset.
    if (const char* env = std::getenv("KZN_PASSWORD"); env && *env) return std::string(env);
    // A script answers every dialog and a headless run has no screen, so the sign-in window cannot
    // be used in either case.
    if (o.Headless || !o.Script.empty()) {
        why = "no password for user " + o.User + ": give --password-file FILE or set KZN_PASSWORD";
        return std::nullopt;
    }
    std::optional<std::string> typed = AskPassword(o.User, o.Company);
    if (!typed) why = "sign-in cancelled";
    return typed;
}

int RunHost(const THostRunOptions& o, int& argc, char** argv, std::ostream& out,
            std::ostream& err) {
    // An existing KZN_REGISTRY is left alone; the installation's registry.ini is set only when
    // none is set.
    if (!o.InstallDir.empty() && !std::getenv("KZN_REGISTRY")) {
        std::string registry = (std::filesystem::path(o.InstallDir) / "registry.ini").string();
        ::setenv("KZN_REGISTRY", registry.c_str(), 1);
    }
    // A script answers the dialogs itself, headless or on a screen, and is checked before
    // anyone signs in.
    std::ifstream scriptFile;
    std::istream* scriptIn = nullptr;
    if (!o.Script.empty()) {
        // "-" reads the script from standard input, so the run's own input becomes the script.
        if (o.Script == "-") {
            scriptIn = &std::cin;
        } else {
            // Binary mode turns off newline translation, so the script runner sees the bytes as
            // stored.
            scriptFile.open(o.Script, std::ios::binary);
            if (!scriptFile) {
                err << "kzhost: cannot read the script '" << o.Script << "'" << std::endl;
                return kHostSetupFailed;
            }
            scriptIn = &scriptFile;
        }
    }
    if (!o.Headless) {
        std::string error;
        // The graphical back end receives argc by reference and may change it; failure ends the
        // run with kHostNoGui before anything is registered or connected.
        if (!InstallGuiBackend(argc, argv, error)) {
            err << "kzhost: " << error << std::endl;
            return kHostNoGui;
        }
    }
    // The echo service is built on every run but installed only headless without a script.
    TEchoDialogs echo(out);
    std::optional<TScriptRunner> script;
    if (scriptIn) script.emplace(*scriptIn, out, err);
    // On a screen a script can take pictures of the window.
    if (script && !o.Headless)
        script->SetWindowPicture(
            [](TCustomForm* form, const std::string& file) { SaveGuiWindowPicture(form, file); });
    // Precedence: a script, then the headless echo, else nothing, which keeps the current dialog
    // service on a screen. The optional scope lives until RunHost returns.
    std::optional<TDialogServiceScope> dialogs;
    if (script)
        dialogs.emplace(&*script);
    else if (o.Headless)
        dialogs.emplace(&echo);

    RegisterServerObjects();
    RegisterServiceObject();
    RegisterHostManager();
    // The spreadsheet application the programs' formatted exports drive.
    RegisterExcelApplication();

    // Shared because the manager and the attachment objects keep their own references to the
    // session.
    auto session = std::make_shared<THostSession>();
    // Without a window system there is no help viewer: a request is reported instead.
    if (o.Headless)
        session->OnHelp = [&out](const THostSession::HelpRequest& h) {
            out << "help: " << h.Program << " " << h.Keyword << std::endl;
        };
    // The attachment window and the document service the programs create work through it.
    RegisterAttachmentObjects(session);
    // With a window system the lookup window is a real window; headless, and in a scripted
    // run, the script answers.
    TFormPicker windowPicker;
    // Only a screen run without a script gets real windows. Otherwise the session keeps its own
    // scripted picker, which the session sets as the default.
    if (!o.Headless && !script) session->SetPicker(&windowPicker);
    THostManagerOptions managerOptions;
    managerOptions.DependencyVersion = o.DependencyVersion;
    managerOptions.ProductID = o.ProductID;
    // The manager gets the session before the connection exists; the connection is made further
    // down.
    Variant manager = THostManager::Create(session, managerOptions);
    std::string why;
    // A missing password ends the run here, before any server is contacted.
    std::optional<std::string> password = RunPassword(o, why);
    if (!password) {
        err << "kzhost: " << why << std::endl;
        return kHostSetupFailed;
    }
    // Created just before Connect, so the first report, "sign-in", covers connecting and signing
    // in.
    TStepClock clock(o.Timings, err);
    try {
        // The password is always set here, so Connect signs in anew. A refusal returns false with
        // LastError; an unreachable server throws. Both are setup failures.
        if (!session->Connect(o.User, o.Company, password)) {
            err << "kzhost: " << session->LastError() << std::endl;
            return kHostSetupFailed;
        }
    } catch (const std::exception& e) {
        err << "kzhost: cannot reach the application server: " << e.what() << std::endl;
        return kHostSetupFailed;
    }

    std::unique_ptr<TPluginModule> module;
    try {
        clock.Report("sign-in");
        // The plug-in path is resolved against the installation and program folders before
        // loading; a missing or unloadable file throws into the handler below.
        module = TPluginModule::Load(ResolvePlugin(o));
        clock.Report("load-plugin");
    } catch (const std::exception& e) {
        err << "kzhost: " << e.what() << std::endl;
        return kHostSetupFailed;
    }

    int code = kHostOk;
    try {
        // A scripted run shows what a person would see; notifications are not among it.
        std::ostream* notices = script ? nullptr : &out;
        auto notify = TControllerNotifyEvent::Function([notices](int32_t c, TDLLBaseController* s) {
            if (!notices) return;
            std::ostream& out = *notices;
            out << NotifyText(c) << std::endl;
            // On the destroyed notification the controller's result code and value are printed as
            // well, with an empty string when the value has no text form.
            if (c == kNotifyDestroyed && s)
                out << "result " << s->ResultCode << " " << VarToStrDef(s->ResultValue, "")
                    << std::endl;
        });
        // The program takes over the module, so module is empty from here on, and creates the
        // controller with the manager and handler attached.
        THostedProgram program(std::move(module), manager, notify);
        TDLLBaseController& c = *program.Controller();
        clock.Restart();
        // Open returns 0 on success; the host window is passed as 0.
        const int32_t opened = c.Open(OpenParameters(o.User, o.Company, session->CompanyDB, 0));
        clock.Report("open");
        // A program that does not open still goes through Destroy below.
        if (opened != 0) {
            err << "kzhost: the program did not open" << std::endl;
            code = kHostProgramFailed;
        } else {
            // The start parameter goes as a two-element array whose first element is Empty.
            if (o.StartParam) c.SetStartParam(VarArrayOf({Variant(), *o.StartParam}));
            if (o.OpenMode) c.SetOpenMode(*o.OpenMode, 0xFF, Variant());
            if (o.Modal) {
                // A scripted run drives the window from inside its modal loop.
                Variant result;
                // Blocks until the modal window closes; the script is then finished so its outcome
                // is settled.
                c.ShowModalForm(result);
                if (script) script->Finish();
            } else {
                // The value -1 is passed as the visible flag; GetVisible is compared with 0 below.
                c.SetVisible(-1);
                clock.Report("show");
                if (script) {
                    if (o.Timings)
                        script->OnCommandDone = [&clock](int line, const std::string& text) {
                            clock.Report("script:" + std::to_string(line) + " " + Trim(text));
                        };
                    // The script gets the active form only if the program's window is visible,
                    // else nullptr.
                    script->Run(c.GetVisible() != 0 ? Screen()->ActiveForm() : nullptr);
                } else if (o.CloseAfterShow) {
                    // Handles the messages pending once, then goes on to destroy the program.
                    Application()->ProcessMessages();
                } else if (!o.Headless) {
                    // On a screen without a script, control stays in the GUI loop until it
                    // returns.
                    RunGuiLoop(c);
                } else {
                    // Headless there is no user: the run lasts while the program has messages
                    // of its own to handle.
                    while (!c.HasNoForm() && c.GetVisible() != 0 &&
                           Application()->HandleMessage()) {
                    }
                }
            }
        }
        // Destroying inside the try turns an exception from tear-down into kHostProgramFailed; the
        // destructor's later Destroy then does nothing.
        program.Destroy();
    } catch (const std::exception& e) {
        err << "kzhost: " << e.what() << std::endl;
        code = kHostProgramFailed;
    }
    // Runs after the program is gone so the session signs out only once no program uses it.
    session->Shutdown();
    // A failed script is reported only when everything else succeeded: a program that failed to
    // open keeps code 1 even if the script failed too.
    if (code == kHostOk && script && !script->Succeeded()) code = kHostScriptFailed;
    return code;
}

}  // namespace kz
