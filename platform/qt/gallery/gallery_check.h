// The gallery's self-check: the window renders, controls sit at their model bounds, and typed
// keys reach the model. Also saves the screenshot.
#pragma once

#include <string>

#include "platform/qt/gallery/gallery_form.h"

namespace kz {

// Waits for the form's window to be on the screen, runs the checks when asked, saves the
// screenshot when a file is named. Returns the number of failed checks.
int RunGalleryCheck(TGalleryForm* form, const std::string& screenshot, bool check);

}  // namespace kz
