// The process's simple message box. The dialog service installs the real one; until then the
// text goes to the standard error stream so that nothing the user should see is lost.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kz {

using ShowMessageHandler = std::function<void(const std::string& text)>;

void ShowMessage(std::string_view text);
// Returns the previous handler; an empty handler restores the standard-error fallback.
ShowMessageHandler SetShowMessageHandler(ShowMessageHandler handler);

}  // namespace kz
