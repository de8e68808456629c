// TUserDefIni.
#include "framework/data/user_def_ini.h"

#include <filesystem>
#include <system_error>

#include "framework/data/keystone_ini.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/file_utils.h"
#include "platform/rtl/ini_file.h"
#include "platform/rtl/sysutils.h"

namespace kz {

namespace {

const char kFileName[] = "UserDef.ini";

enum class TFileState { Missing, Readable, Unusable };

// Only a regular file of sensible size is read: a pipe or device of that name would block or
// never end, and a huge file is no settings file of ours.
TFileState StateOf(const std::string& fileName) {
    if (fileName.empty()) return TFileState::Unusable;
    std::error_code ec;
    const auto status = std::filesystem::status(fileName, ec);
    if (status.type() == std::filesystem::file_type::not_found) return TFileState::Missing;
    if (ec || !std::filesystem::is_regular_file(status)) return TFileState::Unusable;
    const std::uintmax_t size = std::filesystem::file_size(fileName, ec);
    if (ec || size > TUserDefIni::kMaxFileSize) return TFileState::Unusable;
    return TFileState::Readable;
}

// A text the file can keep on one line and give back as written.
bool FitsOnALine(const std::string& text) {
    return text.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

}  // namespace

TUserDefIni::TUserDefIni() : Entries(std::make_unique<TStringList>()) {
    TKeystoneIniC ini;
    // Without a client directory there is no file: nothing is read, and nothing is written
    // into whatever directory the process happens to run in.
    if (!ini.ClientPath.empty())
        FileName = IncludeTrailingPathDelimiter(ini.ClientPath) + kFileName;
    Load();
}

TUserDefIni::TUserDefIni(std::string fileName)
    : Entries(std::make_unique<TStringList>()), FileName(std::move(fileName)) {
    Load();
}

void TUserDefIni::Load() {
    Entries->Clear();
    if (StateOf(FileName) != TFileState::Readable) return;
    TIniFile ini(FileName);
    ini.ReadSectionValues(kSection, *Entries);
}

std::string TUserDefIni::EntryKey(const std::string& report, const std::string& keyValue) {
    // The file drops the blanks around a key, so a key value padded to its column's width is
    // looked up as the file keeps it.
    return Trim(StringReplaceAll(report + "_" + keyValue, "=", "$EQUAL$"));
}

std::string TUserDefIni::GetDefaultFormat(const std::string& report,
                                          const std::string& keyValue) const {
    const int i = Entries->IndexOfName(EntryKey(report, keyValue));
    if (i < 0) return kNoFormat;
    std::string format = Entries->ValueFromIndex(i);
    return format.empty() ? std::string(kNoFormat) : format;
}

void TUserDefIni::CheckWritable() const {
    if (FileName.empty())
        throw EInOutError("No client directory is configured for " + std::string(kFileName), 0);
    if (StateOf(FileName) == TFileState::Unusable)
        throw EInOutError(FileName + " is not a settings file that can be rewritten", 0);
}

void TUserDefIni::SetDefaultFormat(const std::string& report, const std::string& keyValue,
                                   const std::string& format) {
    const std::string key = EntryKey(report, keyValue);
    // A line break would end the entry early and start a line of the text's choosing; a key
    // that begins like a section or a comment would not be read back as a key.
    if (!FitsOnALine(key) || !FitsOnALine(format) || key[0] == '[' || key[0] == ';')
        throw Exception("The print format of '" + key.substr(0, 200) + "' cannot be kept in " +
                        std::string(kFileName));
    CheckWritable();
    TIniFile ini(FileName);
    if (SameText(format, kNoFormat))
        ini.DeleteKey(kSection, key);
    else
        ini.WriteString(kSection, key, format);
    Load();
}

void TUserDefIni::DeleteDefaultFormat(const std::string& report, const std::string& keyValue) {
    const std::string key = EntryKey(report, keyValue);
    if (!FitsOnALine(key) || StateOf(FileName) != TFileState::Readable) return;
    TIniFile ini(FileName);
    ini.DeleteKey(kSection, key);
    Load();
}

}  // namespace kz
