// Client and server configuration readers: each creation reads the registry and the setting
// file afresh; nothing is cached between creations.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/rtl/string_list.h"
#include "platform/rtl/variant.h"

namespace kz {

class TIniFile;

// Fields and derivations the client and server readers share.
class TKeystoneIniBase {
  public:
    virtual ~TKeystoneIniBase() = default;

    std::string IniDir;
    std::string ProfileType = "0";
    std::string ProfileUser = "Default";
    std::string UICodePage;
    std::string DBCodePage = "936";
    std::string SystemCodePage;
    uint8_t UIConvertKind = 0;
    uint8_t DBConvertKind = 0;
    bool SupportCallBack = false;
    // [Server Information] UseTLS (1: connections to a server other than this machine go through
    // TLS) and TLSCAFile (the certificates that vouch for the server; empty: the system's).
    bool UseTls = false;
    std::string TlsCaFile;
    std::string IniFileName;
    std::string ErrorCode;
    std::unique_ptr<TStringList> WorkDLLPaths = std::make_unique<TStringList>();
    std::string ProductVersion;

  protected:
    // Steps shared by both readers up to the point where the file is open; returns the file
    // or null when the load stops early. installPath receives the path with its separator.
    std::unique_ptr<TIniFile> OpenSettings(const char* pathValue, const char* fileName,
                                           std::string& installPath);
    void ReadCodePages(const TIniFile& ini);
    void DeriveConvertKinds();
    void ReadPackagePaths(const TIniFile& ini, const std::string& installPath,
                          const char* defaultDir);
};

class TKeystoneIniC : public TKeystoneIniBase {
  public:
    TKeystoneIniC();

    std::string ClientPath;
    // Rows 0..1, columns 0..n: host name and port of each application server; Empty until built.
    Variant ServerList;
    std::string LangType;
    std::string CreateGifBeforeSendEF;
    std::array<std::string, 4> TaskMessageCenterSettings;

    bool LoadSettings();
};

class TKeystoneIniS : public TKeystoneIniBase {
  public:
    TKeystoneIniS();

    std::string ServerPath;
    // Rows 0..3 (main, temporary, listening, EDI database), columns 0..7.
    Variant DBSettings;
    uint8_t DBKind = 0;
    std::string SystemControlAddress;
    std::string OtherSystemControlAddress;

    bool LoadSettings();
};

// True for "1", "Y", "YES", "TRUE" after upper-casing.
bool IniTextIsTrue(const std::string& text);

// "936" -> "CHS", "950" -> "CHT", "437" -> "ENG"; empty for other code pages.
std::string LanguageCodeOf(const std::string& codePage);

}  // namespace kz
