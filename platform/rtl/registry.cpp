// The read-only registry file.
#include "platform/rtl/registry.h"

#include <cstdlib>

#include "platform/rtl/ini_file.h"

namespace kz {

namespace {

// Reads registry values from an INI file whose sections are full key paths. SectionOf prefixes the
// root's name to a key stripped of leading and trailing slashes, turning each forward slash into a
// backslash. OpenKeyReadOnly loads the file named by RegistryFileName and keeps it with that
// section only when the section exists; the value reads use that pair until CloseKey drops it.
const char* RootName(HKEY root) {
    switch (root) {
        case HKEY::HKEY_CLASSES_ROOT:
            return "HKEY_CLASSES_ROOT";
        case HKEY::HKEY_CURRENT_USER:
            return "HKEY_CURRENT_USER";
        case HKEY::HKEY_LOCAL_MACHINE:
            return "HKEY_LOCAL_MACHINE";
        case HKEY::HKEY_USERS:
            return "HKEY_USERS";
    }
    return "";
}

}  // namespace

std::string RegistryFileName() {
    const char* env = std::getenv("KZN_REGISTRY");
    // An unset or empty KZN_REGISTRY falls back to the default path.
    return env && *env ? env : "/etc/kzn/registry.ini";
}

TRegistry::TRegistry() = default;
TRegistry::~TRegistry() = default;

std::string TRegistry::SectionOf(std::string_view key) const {
    while (!key.empty() && (key.front() == '\\' || key.front() == '/'))
        key.remove_prefix(1);
    while (!key.empty() && (key.back() == '\\' || key.back() == '/'))
        key.remove_suffix(1);
    // With root HKEY_LOCAL_MACHINE, "/Software/KZN/" becomes "HKEY_LOCAL_MACHINE\Software\KZN".
    std::string section = std::string(RootName(RootKey)) + "\\" + std::string(key);
    for (char& c : section)
        if (c == '/') c = '\\';
    return section;
}

bool TRegistry::KeyExists(std::string_view key) {
    TIniFile file(RegistryFileName());
    return file.SectionExists(SectionOf(key));
}

bool TRegistry::OpenKeyReadOnly(std::string_view key) {
    // Closing first means a failed open leaves no key open; each open rereads the file.
    CloseKey();
    auto file = std::make_unique<TIniFile>(RegistryFileName());
    std::string section = SectionOf(key);
    if (!file->SectionExists(section)) return false;
    file_ = std::move(file);
    section_ = section;
    return true;
}

void TRegistry::CloseKey() {
    file_.reset();
    section_.clear();
}

bool TRegistry::ValueExists(std::string_view name) const {
    return file_ && file_->ValueExists(section_, name);
}

std::string TRegistry::ReadString(std::string_view name) const {
    return file_ ? file_->ReadString(section_, name, "") : std::string();
}

}  // namespace kz
