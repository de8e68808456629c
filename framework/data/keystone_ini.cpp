// Client and server configuration readers.
#include "framework/data/keystone_ini.h"

#include "framework/data/install_path.h"
#include "framework/data/libstrs.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/file_utils.h"
#include "platform/rtl/ini_file.h"
#include "platform/rtl/registry.h"
#include "platform/rtl/sysutils.h"

namespace kz {

bool IniTextIsTrue(const std::string& text) {
    // Upper-casing first makes "yes", "True" and "y" count. Any other text, including empty, is
    // false.
    std::string t = UpperCase(text);
    return t == "1" || t == "Y" || t == "YES" || t == "TRUE";
}

std::string LanguageCodeOf(const std::string& codePage) {
    if (codePage == "936") return "CHS";
    if (codePage == "950") return "CHT";
    if (codePage == "437") return "ENG";
    return {};
}

void TKeystoneIniBase::DeriveConvertKinds() {
    // Equal code pages give 0 for both kinds. For example, UI "936" on a "950" system with DB
    // "950" gives UIConvertKind 4 and DBConvertKind 1, while UI "950" with DB "936" gives 2 and 2.
    // Both readers call this again after the file has replaced the code pages.
    UIConvertKind = UICodePage == "950"                              ? 2
                    : UICodePage == "936" && SystemCodePage == "950" ? 4
                                                                     : 0;
    DBConvertKind = UICodePage == "950" && DBCodePage == "936"   ? 2
                    : UICodePage == "936" && DBCodePage == "950" ? 1
                                                                 : 0;
}

std::unique_ptr<TIniFile> TKeystoneIniBase::OpenSettings(const char* pathValue,
                                                         const char* fileName,
                                                         std::string& installPath) {
    // Every shared field is reset before the registry is touched, so a load that stops early holds
    // defaults, never values from an earlier load of the same object.
    ErrorCode.clear();
    installPath.clear();
    IniDir.clear();
    ProfileType = "0";
    ProfileUser = "Default";
    UICodePage = "936";
    DBCodePage = "936";
    SystemCodePage = std::to_string(GetACP());
    // Any system code page other than 936 or 950 folds to "437". The UI page starts from it, and
    // it is also the UI default in ReadCodePages.
    if (SystemCodePage != "936" && SystemCodePage != "950") SystemCodePage = "437";
    UICodePage = SystemCodePage;
    SupportCallBack = false;
    IniFileName.clear();
    DeriveConvertKinds();

    TRegistry reg;
    reg.RootKey = HKEY::HKEY_LOCAL_MACHINE;
    if (!reg.OpenKeyReadOnly(kKeystoneKey)) {
        // A missing key records an error code. An empty install path below returns null with
        // ErrorCode left empty.
        ErrorCode = "E;000015";
        return nullptr;
    }
    installPath = NormalizePath(reg.ReadString(pathValue));
    ProfileType = reg.ReadString("ProfileType");
    reg.CloseKey();
    if (installPath.empty()) return nullptr;
    installPath = IncludeTrailingPathDelimiter(installPath);

    // A ProfileType other than empty or "0" points to a per-user folder named by the logon name,
    // cut to 32 characters. ProfileUser keeps that name even when the fallback below returns to
    // the install directory.
    if (!ProfileType.empty() && ProfileType != "0") {
        std::string logon = GetLogonName().substr(0, 32);
        IniDir = installPath + "Profile/" + logon + "/";
        ProfileUser = logon;
    } else {
        IniDir = installPath;
    }
    IniFileName = IniDir + fileName;
    if (!FileExists(IniFileName)) {
        IniDir = installPath;
        IniFileName = installPath + fileName;
    }
    // The reader is returned for whichever path was settled on, whether or not a file exists
    // there.
    return std::make_unique<TIniFile>(IniFileName);
}

void TKeystoneIniBase::ReadCodePages(const TIniFile& ini) {
    UICodePage = ini.ReadString("CodePage", "UICodePage", SystemCodePage);
    DBCodePage = ini.ReadString("CodePage", "DBCodePage", "936");
}

void TKeystoneIniBase::ReadPackagePaths(const TIniFile& ini, const std::string& installPath,
                                        const char* defaultDir) {
    TStringList lines;
    ini.ReadSectionValues("WorkDLLPath", lines);
    WorkDLLPaths->Clear();
    // An empty or missing [WorkDLLPath] section gives the single default package directory below
    // the install path. Only the values are used; the keys are ignored.
    if (lines.Count() == 0) {
        WorkDLLPaths->Add(installPath + defaultDir);
        return;
    }
    for (int i = 0; i < lines.Count(); ++i) {
        std::string value = lines.ValueFromIndex(i);
        // A Windows separator keeps an empty value relative to the install directory.
        if (value.empty() || (value.back() != '\\' && value.back() != '/')) value += '\\';
        // For example, "D:\pkg" becomes "D:\pkg\" and stays absolute, while "C_PKG" becomes
        // "<install>C_PKG/".
        WorkDLLPaths->Add(ResolvePackagePath(value, installPath));
    }
}

// ---- client --------------------------------------------------------------------------------

TKeystoneIniC::TKeystoneIniC() {
    LoadSettings();
}

bool TKeystoneIniC::LoadSettings() {
    // Cleared first, so a reload that fails leaves no list from a previous load.
    ServerList = Variant();
    auto ini = OpenSettings("ClientPath", "KeystoneC.ini", ClientPath);
    if (!ini) return false;

    LangType = ini->ReadString("Client Components", "LangType", "ENG");
    ProductVersion = ini->ReadString("ProductVersion", "Version", "");
    CreateGifBeforeSendEF = ini->ReadString("UserDefine", "CreateGifBeforeSendEF", "Y");
    ReadCodePages(*ini);
    SupportCallBack =
        IniTextIsTrue(UpperCase(ini->ReadString("Server Information", "SupportCallBack", "0")));
    UseTls = IniTextIsTrue(UpperCase(ini->ReadString("Server Information", "UseTLS", "0")));
    TlsCaFile = Trim(ini->ReadString("Server Information", "TLSCAFile", ""));
    std::string computers =
        Trim(ini->ReadString("Server Information", "ComputerName", "127.0.0.1"));
    // One port applies to every host in the list.
    int port = ini->ReadInteger("Server Information", "ServerPort", 211);
    ReadPackagePaths(*ini, ClientPath, "C_PKG/");
    const char* taskKeys[] = {"AutoCheckNewMsg", "CheckInterval", "PopupMsg", "LoginCheck"};
    const char* taskDefaults[] = {"1", "1", "1", "0"};
    // The keys and defaults pair by index. The count of 4 matches both arrays and
    // TaskMessageCenterSettings.
    for (size_t i = 0; i < 4; ++i) {
        TaskMessageCenterSettings[i] =
            ini->ReadString("TaskMessageCenter Setting", taskKeys[i], taskDefaults[i]);
    }
    // Run again because ReadCodePages replaced the defaults set in OpenSettings.
    DeriveConvertKinds();

    // Only one trailing ";" is dropped, so "a;b;" gives two hosts. An empty field inside, as in
    // "a;;b", still yields an empty host name.
    if (!computers.empty() && computers.back() == ';') computers.pop_back();
    if (computers.empty()) {
        ErrorCode = "E;000016";
        return false;
    }
    std::vector<std::string> hosts;
    std::string rest = computers;
    while (true) {
        size_t at = rest.find(';');
        hosts.push_back(rest.substr(0, at));
        if (at == std::string::npos) break;
        rest.erase(0, at + 1);
    }
    ServerList = VarArrayCreate({0, 1, 0, static_cast<int>(hosts.size()) - 1});
    for (size_t i = 0; i < hosts.size(); ++i) {
        ServerList.PutElement({0, static_cast<int>(i)}, Variant(hosts[i]));
        ServerList.PutElement({1, static_cast<int>(i)}, Variant(int32_t{port}));
    }
    return true;
}

// ---- server --------------------------------------------------------------------------------

TKeystoneIniS::TKeystoneIniS() {
    LoadSettings();
}

bool TKeystoneIniS::LoadSettings() {
    // Reset before opening, so an early return leaves no settings or kind from an earlier load.
    DBSettings = Variant();
    DBKind = 0;
    auto ini = OpenSettings("ServerPath", "KeystoneS.ini", ServerPath);
    if (!ini) return false;

    // The grid is 4 rows by 8 columns. Rows 0 and 1 fill all eight columns, row 2 fills columns
    // 0..3 and row 3 fills 0..2.
    DBSettings = VarArrayCreate({0, 3, 0, 7});
    auto cell = [this](int row, int col, Variant v) {
        DBSettings.PutElement({row, col}, std::move(v));
    };
    const char* dbe = "DBE Setting";

    ProductVersion = ini->ReadString("ProductVersion", "Version", "");
    ReadCodePages(*ini);
    cell(0, 1, ini->ReadString(dbe, "MainUserName", "sa"));
    cell(0, 2, DecodeSQLSa(ini->ReadString(dbe, "XXXXXX", "")));
    cell(0, 0, ini->ReadString(dbe, "MainAlias", "Zenith"));
    cell(0, 3, ini->ReadString(dbe, "MainDBType", "MSSQL"));
    cell(0, 4, ini->ReadString(dbe, "MainDBName", ""));
    std::string mainServer = ini->ReadString(dbe, "MainServerName", "");
    cell(0, 5, mainServer);
    SystemControlAddress = ini->ReadString(dbe, "SystemControlAddress", "");
    // A blank or whitespace-only address falls back to MainServerName. Otherwise the text is kept
    // untrimmed.
    if (Trim(SystemControlAddress).empty()) SystemControlAddress = mainServer;
    OtherSystemControlAddress = ini->ReadString(dbe, "OtherSystemControlAddress", "");
    if (Trim(OtherSystemControlAddress).empty()) OtherSystemControlAddress = mainServer;
    cell(0, 6, int32_t{ini->ReadInteger(dbe, "MainConnectionTimeOut", 300)});
    cell(0, 7, int32_t{ini->ReadInteger(dbe, "MainCommandTimeOut", 3000)});
    cell(1, 0, ini->ReadString(dbe, "TempAlias", "ZenithTemp"));
    cell(1, 1, ini->ReadString(dbe, "TempUserName", "sa"));
    cell(1, 2, DecodeSQLSa(ini->ReadString(dbe, "TempPassword", "")));
    cell(1, 3, ini->ReadString(dbe, "TempDBType", "PARADOX"));
    cell(1, 4, ini->ReadString(dbe, "TempDBName", ""));
    cell(1, 5, ini->ReadString(dbe, "TempDriverName", "PostgreSQL"));
    cell(1, 6, int32_t{ini->ReadInteger(dbe, "TempConnectionTimeOut", 300)});
    cell(1, 7, int32_t{ini->ReadInteger(dbe, "TempCommandTimeOut", 3000)});
    cell(2, 0, Trim(ini->ReadString("DBPasswordCtrl", "ComputerName", "")));
    cell(2, 1, int32_t{ini->ReadInteger("DBPasswordCtrl", "ServerPort", 211)});
    cell(2, 2, int32_t{ini->ReadInteger("DBPasswordCtrl", "ClientSocketPort", 1024)});
    SupportCallBack =
        IniTextIsTrue(UpperCase(ini->ReadString("DBPasswordCtrl", "SupportCallBack", "0")));
    cell(2, 3, ini->ReadString(dbe, "DataBaseCodeOrder", "Chinese_Taiwan_Stroke_BIN"));
    cell(3, 0, ini->ReadString(dbe, "EctAlias", "EDIDATA"));
    cell(3, 1, ini->ReadString(dbe, "EctUserName", "sa"));
    cell(3, 2, ini->ReadString(dbe, "EctPassword", ""));
    ReadPackagePaths(*ini, ServerPath, "S_PKG/");

    std::string dbType = DBSettings.GetElement({0, 3}).AsString();
    // Matching ignores case, so "Oracle" gives 1 and "db2" gives 2. Anything else, including the
    // default "MSSQL", gives 0.
    DBKind = SameText(dbType, "ORACLE") ? 1 : SameText(dbType, "DB2") ? 2 : 0;
    DeriveConvertKinds();
    return true;
}

}  // namespace kz
