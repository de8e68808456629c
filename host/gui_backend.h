// The graphical side of kzhost: installing a widget back end and running its event loop. The
// Qt back end fills these in; a build without it reports that it has none.
#pragma once

#include <string>

namespace kz {

class TControl;
class TDLLBaseController;

// Installs the graphical back end for the process; false with the reason when there is none.
bool InstallGuiBackend(int& argc, char** argv, std::string& error);
// Runs the event loop until the program window of the controller is closed or hidden.
void RunGuiLoop(TDLLBaseController& controller);
// Saves what the screen shows of the control's window as a PNG file; throws Exception when
// there is no such window (headless) or the file cannot be written.
void SaveGuiWindowPicture(const TControl* control, const std::string& file);

}  // namespace kz
