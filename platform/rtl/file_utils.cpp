// File-system helpers on POSIX.
#include "platform/rtl/file_utils.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kz {

// POSIX helpers that test, create and delete files and directories, take path text apart and
// rebuild it, read or append whole files, and find the logon name, the temporary directory and the
// running program's path. The existence checks go through stat, so a symbolic link is judged by
// its target, and an empty path is never a file or a directory. The path-text functions only
// transform strings and never touch the file system. ExtractFilePath, ExtractFileName and
// ExtractFileExt all split at the last '/' or '\\', so ChangeFileExt only ever replaces the
// extension of the final name.
bool FileExists(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ForceDirectories(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    // Errors are ignored here; the result comes only from whether the directory exists afterwards,
    // so a directory that already existed also gives true.
    std::filesystem::create_directories(ExcludeTrailingPathDelimiter(path), ec);
    return DirectoryExists(path);
}

bool DeleteFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

std::string NormalizePath(std::string_view path) {
    std::string r(path);
    for (char& c : r)
        if (c == '\\') c = '/';
    return r;
}

std::string IncludeTrailingPathDelimiter(std::string_view path) {
    std::string r(path);
    if (r.empty() || r.back() != PathDelim) r += PathDelim;
    return r;
}

std::string ExcludeTrailingPathDelimiter(std::string_view path) {
    std::string r(path);
    // Stops at one character so "/" stays the root instead of becoming empty; "a//" gives "a".
    while (r.size() > 1 && r.back() == PathDelim)
        r.pop_back();
    return r;
}

std::string ExtractFilePath(std::string_view path) {
    size_t at = path.find_last_of("/\\");
    return at == std::string_view::npos ? std::string() : std::string(path.substr(0, at + 1));
}

std::string ExtractFileName(std::string_view path) {
    size_t at = path.find_last_of("/\\");
    return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

std::string ExtractFileExt(std::string_view path) {
    // Only the final name is searched, so a dot in a directory ("a.d/b") gives no extension, and
    // "x.tar.gz" gives ".gz".
    std::string name = ExtractFileName(path);
    size_t at = name.rfind('.');
    return at == std::string::npos ? std::string() : name.substr(at);
}

std::string ChangeFileExt(std::string_view path, std::string_view ext) {
    std::string ext0 = ExtractFileExt(path);
    // With no extension ext0 is empty and ext is simply appended: ("a/b", ".txt") gives "a/b.txt".
    std::string r(path.substr(0, path.size() - ext0.size()));
    return r + std::string(ext);
}

bool ReadFileText(const std::string& path, std::string& contents) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return false;
    contents = ss.str();
    return true;
}

bool AppendFileText(const std::string& path, std::string_view text) {
    FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose runs even after a short write so the handle is released, and a failed close (for
    // example when flushing buffered data fails) also fails the call.
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

std::string GetLogonName() {
    // KZN_LOGON takes precedence, then the passwd entry of the effective user, and USER only when
    // that lookup finds nothing.
    if (const char* env = std::getenv("KZN_LOGON"); env && *env) return env;
    struct passwd pw;
    struct passwd* result = nullptr;
    char buffer[1024];
    if (getpwuid_r(geteuid(), &pw, buffer, sizeof buffer, &result) == 0 && result)
        return result->pw_name;
    if (const char* env = std::getenv("USER"); env && *env) return env;
    return {};
}

std::string GetTempDirectory() {
    const char* env = std::getenv("TMPDIR");
    return IncludeTrailingPathDelimiter(env && *env ? env : "/tmp");
}

std::string GetModuleFileName() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

std::string GetModuleDirectory() {
    return ExtractFilePath(GetModuleFileName());
}

}  // namespace kz
