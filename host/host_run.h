// One run of kzhost: sign in, load the program plug-in, open and show its window, report the
// controller's notifications, and close it again.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

namespace kz {

struct THostRunOptions {
    // The installation; its registry file is used when KZN_REGISTRY is not set, and the
    // plug-in is looked for there when the given path does not exist.
    std::string InstallDir;
    std::string User = "KZ";
    std::string Company = "KZN";
    // The password: read from PasswordFile (its first line) when that is set, else from the
    // environment variable KZN_PASSWORD, else asked for in a sign-in window (not headless).
    std::string PasswordFile;
    std::optional<int> OpenMode;
    std::optional<std::string> StartParam;
    bool Headless = false;
    // Headless: close the window as soon as it has been shown.
    bool CloseAfterShow = false;
    // Run the window modally instead of modelessly.
    bool Modal = false;
    // The script that drives the window ("-" for standard input), headless or on the screen;
    // what it shows goes to out instead of the notifications. It answers every dialog, so the
    // password must come from a file or the environment.
    std::string Script;
    // Print on the error stream how long each step of the run took ("timing STEP MS ms"):
    // signing in, loading the plug-in, opening the program, showing its window, and each
    // command of the script.
    bool Timings = false;
    // What the host's manager tells the programs: its dependency version and product (to try
    // a program against another host).
    int DependencyVersion = 8000;
    int ProductID = 1;
    std::string Plugin;
};

// The password of a run as the options give it; nothing (and a reason in why) when none is
// given headless or the user cancelled the sign-in window.
std::optional<std::string> RunPassword(const THostRunOptions& options, std::string& why);

// Exit codes of a run.
constexpr int kHostOk = 0;
constexpr int kHostProgramFailed = 1;
constexpr int kHostSetupFailed = 2;
constexpr int kHostNoGui = 3;
// A line of the script could not be run.
constexpr int kHostScriptFailed = 4;

// Prints "notify 0x..." for every notification, the messages shown headless, and errors on
// err; a scripted run prints what its script shows instead. argc and argv go to the graphical
// back end.
int RunHost(const THostRunOptions& options, int& argc, char** argv, std::ostream& out,
            std::ostream& err);

}  // namespace kz
