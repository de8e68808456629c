// The machine registry, read-only: an INI-format file named by KZN_REGISTRY
// (default /etc/kzn/registry.ini) whose sections are full key paths such as
// [HKEY_LOCAL_MACHINE\Software\KZN\Keystone].
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace kz {

class TIniFile;

enum class HKEY { HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS };

// Path of the registry file in force.
std::string RegistryFileName();

class TRegistry {
  public:
    TRegistry();
    ~TRegistry();
    HKEY RootKey = HKEY::HKEY_LOCAL_MACHINE;

    // Opens an existing key for reading; false when the file or the key is missing.
    bool OpenKeyReadOnly(std::string_view key);
    bool KeyExists(std::string_view key);
    void CloseKey();
    bool ValueExists(std::string_view name) const;
    // The value of an open key; empty when the key is not open or the value is absent.
    std::string ReadString(std::string_view name) const;

  private:
    std::string SectionOf(std::string_view key) const;
    std::unique_ptr<TIniFile> file_;
    std::string section_;
};

}  // namespace kz
