// Shell verbs on files: "open" hands a file to the desktop's program for it, "properties" shows
// what the file is. Headless nothing is started; the requests are kept so that a run can be
// checked. A program may install its own handler (tests, a host with its own windows).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kz {

struct TShellRequest {
    std::string Verb;
    std::string Path;
};

using TShellHandler = std::function<bool(const TShellRequest& request)>;

// Runs the verb on the file; false when it could not be done.
bool ShellExecute(const std::string& verb, const std::string& path);
// Installs a handler in place of the default (an empty one restores the default); returns the
// previous one.
TShellHandler SetShellHandler(TShellHandler handler);
// The requests made since the process started (or since ClearShellRequests).
const std::vector<TShellRequest>& ShellRequests();
void ClearShellRequests();

}  // namespace kz
