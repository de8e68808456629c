// Shell verbs: xdg-open for "open" under a window system, a message with the file's facts for
// "properties"; headless, only the record.
#include "platform/vcl/shell.h"

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>

#include "platform/vcl/backend.h"
#include "platform/vcl/dialogs.h"

// Passed to posix_spawnp so that xdg-open inherits this process's environment.
extern char** environ;

namespace kz {

namespace {

// Every request is appended here before it runs, whether a handler, a default or nothing takes it.
std::vector<TShellRequest>& Requests() {
    static std::vector<TShellRequest> requests;
    return requests;
}

TShellHandler& Handler() {
    static TShellHandler handler;
    return handler;
}

// The file's name, folder, size and last change, shown as a message.
bool ShowProperties(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path p(path);
    std::string text = "Name: " + p.filename().string() + "\nFolder: " + p.parent_path().string();
    // A size error (missing or unreadable file) still shows the name and folder; the message
    // appears and then false is returned.
    if (auto size = fs::file_size(p, ec); !ec)
        text += "\nSize: " + std::to_string(size) + " bytes";
    else
        text += "\nThe file cannot be read.";
    MessageDlg(text, mtInformation, {mbOK});
    return !ec;
}

// Without a widget back end nothing is started. The call blocks until xdg-open exits, and succeeds
// only on a normal exit with status 0.
bool OpenWithDesktop(const std::string& path) {
    if (!WidgetBackend()) return false;
    const char* argv[] = {"xdg-open", path.c_str(), nullptr};
    pid_t pid = 0;
    // posix_spawnp searches PATH for the program; a nonzero return means it could not be started.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

// An installed handler takes every verb. Without one, only "properties" and "open" are known, and
// any other verb returns false.
bool ShellExecute(const std::string& verb, const std::string& path) {
    TShellRequest request{verb, path};
    Requests().push_back(request);
    if (Handler()) return Handler()(request);
    if (verb == "properties") return ShowProperties(path);
    if (verb == "open") return OpenWithDesktop(path);
    return false;
}

TShellHandler SetShellHandler(TShellHandler handler) {
    // The old handler is moved out first. An empty handler tests false in ShellExecute, which then
    // falls back to the defaults.
    TShellHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

const std::vector<TShellRequest>& ShellRequests() {
    return Requests();
}

void ClearShellRequests() {
    Requests().clear();
}

}  // namespace kz
