// Where the client is installed, and package paths.
#include "framework/data/install_path.h"

#include <filesystem>

#include "platform/rtl/file_utils.h"
#include "platform/rtl/registry.h"

// The shared data folder relative to the program folder, as the build installs them.
#ifndef KZ_BIN_TO_DATA
#define KZ_BIN_TO_DATA "../share/kzn"
#endif

namespace kz {

// The path is cleared first, so a missing registry key leaves it empty rather than holding an
// earlier value. "ServerPath" is read only when "ClientPath" is empty after normalizing.
void GetInstallPath(std::string& path) {
    path.clear();
    TRegistry reg;
    reg.RootKey = HKEY::HKEY_LOCAL_MACHINE;
    if (!reg.OpenKeyReadOnly(kKeystoneKey)) return;
    path = NormalizePath(reg.ReadString("ClientPath"));
    if (path.empty()) path = NormalizePath(reg.ReadString("ServerPath"));
}

std::string GetInstallPath() {
    std::string path;
    GetInstallPath(path);
    return path;
}

void GetInstallPathOrTemp(std::string& path) {
    try {
        GetInstallPath(path);
        if (path.empty()) path = GetTempDirectory();
    } catch (...) {
        path.clear();
    }
    if (path.empty()) path = "/tmp";
}

std::string GetInstallPathOrTemp() {
    std::string path;
    GetInstallPathOrTemp(path);
    return path;
}

void ResolvePackagePath(std::string_view path, std::string_view base, std::string& result) {
    bool share = path.size() >= 2 && (path[0] == '\\' || path[0] == '/') &&
                 (path[1] == '\\' || path[1] == '/');
    bool drive = path.size() >= 2 && path[1] == ':' &&
                 ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    // The share test runs before the leading-backslash test, so "\\srv\x" stays absolute instead
    // of being taken below base. For example, "\C_PKG\" with base "/opt/kzn/" gives
    // "/opt/kzn/C_PKG\" before normalizing.
    if (share || drive || (!path.empty() && path[0] == '/')) {
        result = NormalizePath(path);
    } else if (!path.empty() && path[0] == '\\') {
        result = NormalizePath(std::string(base) + std::string(path.substr(1)));
    } else {
        result = NormalizePath(std::string(base) + std::string(path));
    }
}

std::string ResolvePackagePath(std::string_view path, std::string_view base) {
    std::string result;
    ResolvePackagePath(path, base, result);
    return result;
}

std::string SharedDataDirectory(const std::string& programDir) {
    // Without this check an empty programDir would yield the relative "../share/kzn/". For
    // example, "/usr/local/bin" becomes "/usr/local/bin/../share/kzn", which normalizes to
    // "/usr/local/share/kzn/".
    if (programDir.empty()) return {};
    std::filesystem::path dir = std::filesystem::path(programDir) / KZ_BIN_TO_DATA;
    return IncludeTrailingPathDelimiter(dir.lexically_normal().string());
}

std::string SharedDataDirectory() {
    return SharedDataDirectory(GetModuleDirectory());
}

}  // namespace kz
