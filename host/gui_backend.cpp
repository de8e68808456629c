// kzhost's window system: the Qt back end when the build has it; without it only headless
// runs are possible.
#include "host/gui_backend.h"

#include <cstdlib>

#include "framework/data/module_controller.h"
#include "platform/rtl/exceptions.h"
#include "platform/vcl/forms.h"

#ifdef KZ_HAVE_QT
#include "platform/qt/qt_backend.h"
#endif

namespace kz {

#ifdef KZ_HAVE_QT

bool InstallGuiBackend(int& argc, char** argv, std::string& error) {
    // Without a display the window system would end the process instead of failing.
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("QT_QPA_PLATFORM")) {
        error = "there is no display (DISPLAY is not set); run the program with --headless";
        return false;
    }
    try {
        InstallQtBackend(argc, argv);
        return true;
    } catch (const std::exception& e) {
        error = std::string("the window system could not be started: ") + e.what();
        return false;
    }
}

void RunGuiLoop(TDLLBaseController& controller) {
    RunQtWhile([&controller] {
        return !Application()->Terminated() && !controller.HasNoForm() &&
               controller.GetVisible() != 0;
    });
}

void SaveGuiWindowPicture(const TControl* control, const std::string& file) {
    if (!QtBackend()) throw Exception("there is no window system: the run is headless");
    SaveWindowPicture(control, file);
}

#else

bool InstallGuiBackend(int&, char**, std::string& error) {
    error = "this build has no graphical back end (Qt 6); run the program with --headless";
    return false;
}

void RunGuiLoop(TDLLBaseController&) {}

void SaveGuiWindowPicture(const TControl*, const std::string&) {
    throw Exception("this build has no graphical back end (Qt 6)");
}

#endif

}  // namespace kz
