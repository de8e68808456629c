// File-system helpers, the logon name and the temporary directory.
#pragma once

#include <string>
#include <string_view>

namespace kz {

constexpr char PathDelim = '/';

bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
// Creates the directory and any missing parents; false when that fails.
bool ForceDirectories(const std::string& path);
bool DeleteFile(const std::string& path);

// Windows separators become "/"; everything else about the name is kept.
std::string NormalizePath(std::string_view path);
std::string IncludeTrailingPathDelimiter(std::string_view path);
std::string ExcludeTrailingPathDelimiter(std::string_view path);
// The directory part including its trailing separator ("a/b/" for "a/b/c.txt").
std::string ExtractFilePath(std::string_view path);
std::string ExtractFileName(std::string_view path);
std::string ExtractFileExt(std::string_view path);  // with the dot
std::string ChangeFileExt(std::string_view path, std::string_view ext);

// Reads a whole file; false when it cannot be opened or read.
bool ReadFileText(const std::string& path, std::string& contents);
// Appends text to the file, creating it when missing; false on any input/output error.
bool AppendFileText(const std::string& path, std::string_view text);

// The user's logon name (empty when it cannot be found).
std::string GetLogonName();
// The temporary directory with a trailing separator: TMPDIR, else "/tmp/".
std::string GetTempDirectory();
// Full path of the running program and its directory (with a trailing separator).
std::string GetModuleFileName();
std::string GetModuleDirectory();

}  // namespace kz
