// kzhost: the work-center host. Loads a program plug-in by file name and shows its window.
#include <CLI/CLI.hpp>

#include <iostream>

#include "host/host_run.h"

// Parses the work-center host's command line into a THostRunOptions and hands it, with the raw
// arguments and the standard streams, to RunHost, whose result becomes the exit code. Only the
// PLUGIN positional is required; the other options and flags bind straight to option fields.
int main(int argc, char** argv) {
    CLI::App app{"kzhost: runs a program plug-in of the work center"};
    kz::THostRunOptions o;
    int openMode = 0;
    std::string startParam;
    app.add_option("--install", o.InstallDir,
                   "Installation folder (its registry.ini serves when KZN_REGISTRY is not set)");
    app.add_option("--user", o.User, "User to sign in")->capture_default_str();
    app.add_option("--company", o.Company, "Company to sign in to")->capture_default_str();
    app.add_option("--password-file", o.PasswordFile,
                   "File whose first line is the password (else KZN_PASSWORD, else a sign-in "
                   "window)");
    auto* mode = app.add_option("--open-mode", openMode, "Open mode handed to the program");
    auto* start = app.add_option("--start-param", startParam, "Start parameter text");
    app.add_flag("--headless", o.Headless, "Run without a screen");
    app.add_flag("--close-after-show", o.CloseAfterShow,
                 "Headless: close the program window as soon as it is shown");
    app.add_flag("--modal", o.Modal, "Show the program window modally");
    app.add_option("--dependency-version", o.DependencyVersion,
                   "Dependency version the host reports to the programs")
        ->capture_default_str();
    app.add_option("--product", o.ProductID, "Product number the host reports to the programs")
        ->capture_default_str();
    app.add_flag("--timings", o.Timings,
                 "Print how long each step of the run and each script command took");
    app.add_option("--script", o.Script,
                   "Drive the program window with the commands of FILE (- for standard input), "
                   "headless or on the screen");
    app.add_option("PLUGIN", o.Plugin, "The program plug-in (for example CNTQ08C.so)")->required();
    // On a parse error, or for --help, CLI11_PARSE prints its message and returns from main with
    // its exit code, so RunHost is not reached.
    CLI11_PARSE(app, argc, argv);
    // The open mode and start parameter go through locals and are copied only when given, so an
    // explicit 0 or empty text is told apart from an absent option, and otherwise the option
    // fields keep their own values.
    if (mode->count() > 0) o.OpenMode = openMode;
    if (start->count() > 0) o.StartParam = startParam;
    return kz::RunHost(o, argc, argv, std::cout, std::cerr);
}
