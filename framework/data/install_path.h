// Where the client is installed, package paths and language directories.
#pragma once

#include <string>
#include <string_view>

namespace kz {

// The registry key of the installation.
constexpr const char* kKeystoneKey = "Software\\KZN\\Keystone";

// Registry "ClientPath", else "ServerPath", else empty; no separator is added.
void GetInstallPath(std::string& path);
std::string GetInstallPath();
// As GetInstallPath; when that is empty, the temporary directory; "/tmp" as a last resort.
void GetInstallPathOrTemp(std::string& path);
std::string GetInstallPathOrTemp();
// An absolute path (the counterpart of a path with a drive or share) stays as it is; a path
// beginning with "\" is taken below base without that first character; any other path is
// taken below base. Windows separators in the result become "/".
void ResolvePackagePath(std::string_view path, std::string_view base, std::string& result);
std::string ResolvePackagePath(std::string_view path, std::string_view base);
// The shared data folder of an installed layout (code table, language files, sample database
// scripts): "<prefix>/share/kzn/" for a program in "<prefix>/bin/", whatever the prefix.
// Found relative to the program folder, so a moved installation still finds it. Ends with a
// separator; empty for an empty programDir.
std::string SharedDataDirectory(const std::string& programDir);
// The shared data folder for the running program.
std::string SharedDataDirectory();

}  // namespace kz
