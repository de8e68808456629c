// kzhost without a graphical back end: only headless runs are possible.
#include "host/gui_backend.h"

#include "framework/data/module_controller.h"

namespace kz {

bool InstallGuiBackend(int& argc, char** argv, std::string& error) {
    (void)argc;
    (void)argv;
    error = "this build has no graphical back end (Qt 6); run the program with --headless";
    return false;
}

void RunGuiLoop(TDLLBaseController& controller) {
    (void)controller;
}

}  // namespace kz
