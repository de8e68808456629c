// kzgallery: shows one form with every control of the component model through the Qt back end.
// --screenshot FILE saves a picture of the window; --check types into it and checks what the
// model and the screen show, then exits; --page chooses the page shown first.
#include <CLI/CLI.hpp>

#include "platform/qt/gallery/gallery_check.h"
#include "platform/qt/gallery/gallery_form.h"
#include "platform/qt/qt_backend.h"

int main(int argc, char** argv) {
    using namespace kz;
    // Qt takes its own options (-platform, ...) first.
    InstallQtBackend(argc, argv);
    CLI::App app{"The component gallery"};
    std::string screenshot;
    bool check = false;
    int page = 0;
    app.add_option("--screenshot", screenshot, "Save a PNG of the window and exit");
    app.add_flag("--check", check, "Check rendering, placement and input, then exit");
    app.add_option("--page", page,
                   "The page shown first (0: lists, 1: grid, 2: list view, 3: data grid)");
    CLI11_PARSE(app, argc, argv);

    Application()->Title = "kzgallery";
    auto* form = New<TGalleryForm>(Application());
    Application()->MainForm = form;
    form->Pages->SetActivePageIndex(page);
    form->Show();
    if (check || !screenshot.empty()) {
        int failed = RunGalleryCheck(form, screenshot, check);
        UninstallQtBackend();
        return failed == 0 ? 0 : 1;
    }
    RunQtApplication();
    UninstallQtBackend();
    return 0;
}
