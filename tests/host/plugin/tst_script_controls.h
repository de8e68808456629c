// The controls of the test program's window that scripted runs drive.
#pragma once

namespace kz {

class TForm;

// Puts an edit, a combo box, buttons, a menu, a grid on an in-memory data set and a modal
// question on form.
void AddScriptControls(TForm* form);

}  // namespace kz
