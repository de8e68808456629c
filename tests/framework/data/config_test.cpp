// Client and server configuration: the registry key, the setting files, install and package
// paths, and the language folders and messages.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/data/install_path.h"
#include "framework/data/keystone_ini.h"
#include "framework/data/lang_message.h"
#include "framework/data/libstrs.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/variant.h"
#include "tests/framework/data/test_install.h"

namespace kz {
namespace {

using Servers = std::vector<std::pair<std::string, int>>;

// Host and port of every column of a server list; empty for an Empty list.
Servers ServersOf(const Variant& list) {
    Servers r;
    if (!list.IsArray()) return r;
    // A value that is not an array gives an empty result, so the error rows of the table can
    // expect {} without a separate Empty check.
    EXPECT_EQ(VarArrayDimCount(list), 2);
    // The list must be two-dimensional, with a first dimension of exactly 0..1: row 0 holds the
    // host and row 1 the port, and each column in the second dimension is one server.
    EXPECT_EQ(VarArrayLowBound(list, 1), 0);
    EXPECT_EQ(VarArrayHighBound(list, 1), 1);
    EXPECT_EQ(VarArrayLowBound(list, 2), 0);
    // The loop walks the columns up to the high bound of dimension 2. A list built with no columns
    // would give an empty vector here as well, which is why callers also check IsEmpty.
    for (int i = 0; i <= VarArrayHighBound(list, 2); ++i) {
        Variant port = list.GetElement({1, i});
        // The port must be stored as an Integer variant, not as text. A port kept as the string
        // "3000" would fail here even though AsInteger might still convert it.
        EXPECT_EQ(VarTypeOf(port), VarType::Integer);
        r.emplace_back(list.GetElement({0, i}).AsString(), port.AsInteger());
    }
    return r;
}

std::vector<std::string> Lines(const TStringList& list) {
    // Converts the list into a vector so that EXPECT_EQ can compare it whole against a literal and
    // print both sides on failure.
    return list.ToVector();
}

// A byte string that may hold zero bytes.
template <size_t N>
std::string Bytes(const char (&s)[N]) {
    // N counts the literal's terminating zero, so N - 1 keeps every byte the literal spells out,
    // including embedded zeros. Bytes("\x00\xFF") has length 2, while building a std::string from
    // a plain const char* would stop at the first zero and give an empty string.
    return std::string(s, N - 1);
}

// Test fixture that writes the two setting files into the install directory, under the names that
// the readers build into IniFileName.
class KeystoneConfig : public test::InstallFixture {
  protected:
    void WriteClientIni(const std::string& text) { WriteInstallFile("KeystoneC.ini", text); }
    void WriteServerIni(const std::string& text) { WriteInstallFile("KeystoneS.ini", text); }
};

// ---- registry --------------------------------------------------------------------------------

TEST_F(KeystoneConfig, MissingRegistryKey) {
    // Each row names one way the registry key can be absent, and arrange applies that damage.
    struct Row {
        const char* name;
        std::function<void()> arrange;
    };
    const Row rows[] = {
        {"registry file missing", [this] { RemoveRegistry(); }},
        {"other key only",
         [this] { WriteRegistryText("[HKEY_LOCAL_MACHINE\\Software\\Other]\nClientPath=/x\n"); }},
        {"key under another root",
         [this] {
             WriteRegistryText("[HKEY_CURRENT_USER\\Software\\KZN\\Keystone]\nClientPath=/x\n");
         }},
        {"garbage bytes", [this] { WriteRegistryText(Bytes("\x00\xFF\xFE\x80[\n=\n")); }},
        {"empty file", [this] { WriteRegistryText(""); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Every row first rebuilds a valid registry and client file, then breaks it. Without this,
        // one row's damage would carry over into the next and hide what is being tested.
        WriteRegistry(Path("kzn"), Path("kzn"), "1");
        WriteClientIni("[Client Components]\nLangType=CHS\n");
        r.arrange();

        TKeystoneIniC c;
        // When the key is missing, both readers report E;000015 and leave every path empty.
        EXPECT_EQ(c.ErrorCode, "E;000015");
        EXPECT_EQ(c.ClientPath, "");
        EXPECT_EQ(c.IniDir, "");
        EXPECT_EQ(c.IniFileName, "");
        // The profile and code-page fields still hold their defaults. The code pages come from the
        // system code page, which is 936 here, and not from any file.
        EXPECT_EQ(c.ProfileType, "0");
        EXPECT_EQ(c.ProfileUser, "Default");
        EXPECT_EQ(c.SystemCodePage, "936");
        EXPECT_EQ(c.UICodePage, "936");
        EXPECT_EQ(c.DBCodePage, "936");
        EXPECT_FALSE(c.SupportCallBack);
        EXPECT_TRUE(c.ServerList.IsEmpty());
        EXPECT_EQ(c.WorkDLLPaths->Count(), 0);
        // The client file was written with LangType=CHS, yet it is not read, because no install
        // path exists to locate it.
        EXPECT_NE(c.LangType, "CHS");

        TKeystoneIniS s;
        EXPECT_EQ(s.ErrorCode, "E;000015");
        EXPECT_EQ(s.ServerPath, "");
        EXPECT_TRUE(s.DBSettings.IsEmpty());
        EXPECT_EQ(s.WorkDLLPaths->Count(), 0);

        // The free function agrees with the readers: with no key there is no install path.
        EXPECT_EQ(GetInstallPath(), "");
    }
}

TEST_F(KeystoneConfig, MissingKeyKeepsTheCodePagesOfTheSystem) {
    // The missing key must not stop the code pages from following the system ANSI page. With
    // CP_BIG5 the results match the "BIG5 system" row of CodePagesAndConversionKinds: page 950 and
    // conversion kind 2 on both sides.
    RemoveRegistry();
    SetACPOverride(CP_BIG5);
    TKeystoneIniC c;
    EXPECT_EQ(c.ErrorCode, "E;000015");
    EXPECT_EQ(c.SystemCodePage, "950");
    EXPECT_EQ(c.UICodePage, "950");
    EXPECT_EQ(c.UIConvertKind, 2);
    EXPECT_EQ(c.DBConvertKind, 2);
}

TEST_F(KeystoneConfig, EmptyInstallPathEndsWithoutErrorOrSettings) {
    WriteRegistry("", "", "0");
    WriteClientIni("[Server Information]\nComputerName=host1\n");
    WriteServerIni("[DBE Setting]\nMainAlias=A\n");
    TKeystoneIniC c;
    EXPECT_EQ(c.ErrorCode, "");
    EXPECT_EQ(c.ClientPath, "");
    EXPECT_EQ(c.IniFileName, "");
    EXPECT_TRUE(c.ServerList.IsEmpty());
    TKeystoneIniS s;
    EXPECT_EQ(s.ErrorCode, "");
    EXPECT_EQ(s.ServerPath, "");
    EXPECT_TRUE(s.DBSettings.IsEmpty());

    // Each reader reads its own value.
    WriteRegistry("", Path("kzn"), "0");
    // With only ServerPath set, the client still loads nothing while the server finds its
    // directory. This shows that the client reads ClientPath and the server reads ServerPath,
    // never each other's.
    EXPECT_TRUE(TKeystoneIniC().ServerList.IsEmpty());
    EXPECT_EQ(TKeystoneIniS().ServerPath, Install());
    WriteRegistry(Path("kzn"), "", "0");
    EXPECT_EQ(TKeystoneIniC().ClientPath, Install());
    EXPECT_TRUE(TKeystoneIniS().DBSettings.IsEmpty());
}

TEST_F(KeystoneConfig, InstallPathGetsOneTrailingSeparator) {
    // The registry values already end in '/', yet the result still equals Install(). The readers
    // add a separator only when one is missing; GetInstallPath, tested below, adds none.
    WriteRegistry(Path("kzn") + "/", Path("kzn") + "/", "0");
    EXPECT_EQ(TKeystoneIniC().ClientPath, Install());
    EXPECT_EQ(TKeystoneIniS().ServerPath, Install());
}

// ---- client file ---------------------------------------------------------------------------

TEST_F(KeystoneConfig, ClientDefaultsWithoutSettingFile) {
    TKeystoneIniC c;
    EXPECT_EQ(c.ErrorCode, "");
    EXPECT_EQ(c.ClientPath, Install());
    EXPECT_EQ(c.IniDir, Install());
    EXPECT_EQ(c.IniFileName, Install() + "KeystoneC.ini");
    EXPECT_EQ(c.ProfileType, "0");
    EXPECT_EQ(c.ProfileUser, "Default");
    EXPECT_EQ(c.LangType, "ENG");
    EXPECT_EQ(c.ProductVersion, "");
    EXPECT_EQ(c.CreateGifBeforeSendEF, "Y");
    EXPECT_EQ(c.SystemCodePage, "936");
    EXPECT_EQ(c.UICodePage, "936");
    EXPECT_EQ(c.DBCodePage, "936");
    EXPECT_FALSE(c.SupportCallBack);
    EXPECT_FALSE(c.UseTls);
    EXPECT_EQ(c.TlsCaFile, "");
    EXPECT_EQ(ServersOf(c.ServerList), (Servers{{"127.0.0.1", 211}}));
    EXPECT_EQ(Lines(*c.WorkDLLPaths), std::vector<std::string>{Install() + "C_PKG/"});
    // The four task-centre values are, in order, AutoCheckNewMsg, CheckInterval, PopupMsg and
    // LoginCheck, as ClientReadsEveryKey shows with A to D.
    EXPECT_EQ(c.TaskMessageCenterSettings, (std::array<std::string, 4>{"1", "1", "1", "0"}));
}

TEST_F(KeystoneConfig, ClientReadsEveryKey) {
    // GridViewDataPath is written but never asserted. TLSCAFile is surrounded by spaces to check
    // trimming, and Path1 uses backslashes to check separator conversion.
    WriteClientIni(
        "[Client Components]\nLangType=CHT\nGridViewDataPath=/elsewhere\n"
        "[ProductVersion]\nVersion=9.0.1\n"
        "[UserDefine]\nCreateGifBeforeSendEF=N\n"
        "[CodePage]\nUICodePage=950\nDBCodePage=950\n"
        "[Server Information]\nSupportCallBack=yes\nComputerName=app1\nServerPort=3001\n"
        "UseTLS=1\nTLSCAFile= /etc/kzn/ca.pem \n"
        "[WorkDLLPath]\nPath1=\\pkg\\one\nPath2=/opt/shared\n"
        "[TaskMessageCenter Setting]\nAutoCheckNewMsg=A\nCheckInterval=B\nPopupMsg=C\n"
        "LoginCheck=D\n");
    TKeystoneIniC c;
    EXPECT_EQ(c.ErrorCode, "");
    EXPECT_EQ(c.LangType, "CHT");
    EXPECT_EQ(c.ProductVersion, "9.0.1");
    EXPECT_EQ(c.CreateGifBeforeSendEF, "N");
    EXPECT_EQ(c.UICodePage, "950");
    EXPECT_EQ(c.DBCodePage, "950");
    EXPECT_EQ(c.UIConvertKind, 2);
    // On a 936 system, UI and DB pages both set to 950 give DBConvertKind 0, matching the "BIG5
    // interface with BIG5 data" row of the code page table.
    EXPECT_EQ(c.DBConvertKind, 0);
    EXPECT_TRUE(c.SupportCallBack);
    EXPECT_TRUE(c.UseTls);
    // The spaces around the value are trimmed.
    EXPECT_EQ(c.TlsCaFile, "/etc/kzn/ca.pem");
    EXPECT_EQ(ServersOf(c.ServerList), (Servers{{"app1", 3001}}));
    // "\pkg\one" loses its leading separator, is joined to the install directory with '/'
    // separators and gains a trailing '/'. "/opt/shared" is absolute, so it is kept and only gains
    // the trailing '/'.
    EXPECT_EQ(Lines(*c.WorkDLLPaths),
              (std::vector<std::string>{Install() + "pkg/one/", "/opt/shared/"}));
    EXPECT_EQ(c.TaskMessageCenterSettings, (std::array<std::string, 4>{"A", "B", "C", "D"}));
}

TEST_F(KeystoneConfig, CodePagesAndConversionKinds) {
    struct Row {
        const char* name;
        int acp;
        const char* codePageSection;
        const char* system;
        const char* ui;
        const char* db;
        int uiKind;
        int dbKind;
    };
    // In these rows, SystemCodePage follows the ANSI page except that 1252 and 65001 become 437,
    // UICodePage defaults to the system page, and DBCodePage defaults to 936 even on a 950 system.
    // UIConvertKind is 2 whenever the UI page is 950, 4 for UI 936 on a 950 system, and 0
    // otherwise. DBConvertKind is 2 for UI 950 with DB 936, 1 for UI 936 with DB 950, and 0 when
    // the two pages match. For example, UI 936 with DB 950 on a 950 system gives kinds 4 and 1.
    const Row rows[] = {
        {"ANSI 1252 becomes 437", 1252, "", "437", "437", "936", 0, 0},
        {"ANSI 437", 437, "", "437", "437", "936", 0, 0},
        {"ANSI UTF-8 becomes 437", 65001, "", "437", "437", "936", 0, 0},
        {"GB system", 936, "", "936", "936", "936", 0, 0},
        {"BIG5 system", 950, "", "950", "950", "936", 2, 2},
        {"GB interface on a BIG5 system with BIG5 data", 950, "UICodePage=936\nDBCodePage=950",
         "950", "936", "950", 4, 1},
        {"GB interface on a BIG5 system", 950, "UICodePage=936", "950", "936", "936", 4, 0},
        {"BIG5 interface with BIG5 data", 936, "UICodePage=950\nDBCodePage=950", "936", "950",
         "950", 2, 0},
        {"BIG5 interface with GB data", 936, "UICodePage=950", "936", "950", "936", 2, 2},
        {"GB interface with BIG5 data", 936, "DBCodePage=950", "936", "936", "950", 0, 1},
        {"other interface page kept as text", 936, "UICodePage=1252", "936", "1252", "936", 0, 0},
        {"English interface on a BIG5 system", 950, "UICodePage=437", "950", "437", "936", 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetACPOverride(r.acp);
        // The same [CodePage] section goes into both files, so one table checks the client and the
        // server reader alike.
        std::string section = std::string("[CodePage]\n") + r.codePageSection + "\n";
        WriteClientIni(section);
        WriteServerIni(section);
        TKeystoneIniC c;
        TKeystoneIniS s;
        // Both pointers are cast to the common base so the braced list has a single element type.
        // The fields compared below are reached through TKeystoneIniBase and are therefore members
        // of the base.
        for (const TKeystoneIniBase* reader :
             {static_cast<const TKeystoneIniBase*>(&c), static_cast<const TKeystoneIniBase*>(&s)}) {
            // The trace tells which of the two readers failed.
            SCOPED_TRACE(reader == &c ? "client" : "server");
            EXPECT_EQ(reader->SystemCodePage, r.system);
            EXPECT_EQ(reader->UICodePage, r.ui);
            EXPECT_EQ(reader->DBCodePage, r.db);
            EXPECT_EQ(reader->UIConvertKind, r.uiKind);
            EXPECT_EQ(reader->DBConvertKind, r.dbKind);
        }
    }
}

TEST_F(KeystoneConfig, ServerListFromComputerName) {
    struct Row {
        const char* name;
        const char* section;
        const char* error;
        Servers servers;
    };
    // ComputerName is unquoted and trimmed as a whole, one trailing ';' is removed, and the rest
    // is split on ';' with no per-entry trimming. Every entry shares ServerPort, or 211 when the
    // port is missing, not a number or too large. For example, "\" h1;h2; \"" becomes "h1;h2;",
    // then "h1;h2", giving h1:3000 and h2:3000. "a;;" becomes "a;", giving "a" and "". A value
    // that leaves nothing, such as ";", gives E;000016 and no list.
    const Row rows[] = {
        {"key absent", "", "", {{"127.0.0.1", 211}}},
        {"one host and port", "ComputerName=app1\nServerPort=3000", "", {{"app1", 3000}}},
        {"two hosts share the port, blanks and trailing separator",
         "ComputerName=\" h1;h2; \"\nServerPort=3000",
         "",
         {{"h1", 3000}, {"h2", 3000}}},
        {"entries are not trimmed one by one", "ComputerName=a; b", "", {{"a", 211}, {" b", 211}}},
        {"empty entry in the middle", "ComputerName=a;;b", "", {{"a", 211}, {"", 211}, {"b", 211}}},
        {"only one trailing separator is removed", "ComputerName=a;;", "", {{"a", 211}, {"", 211}}},
        {"port that is not a number", "ComputerName=h\nServerPort=abc", "", {{"h", 211}}},
        {"port too large", "ComputerName=h\nServerPort=99999999999", "", {{"h", 211}}},
        {"empty name", "ComputerName=", "E;000016", {}},
        {"blank name", "ComputerName=\"   \"", "E;000016", {}},
        {"only a separator", "ComputerName=;", "E;000016", {}},
        {"blanks and a separator", "ComputerName=\" ; \"", "E;000016", {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        WriteClientIni(std::string("[Server Information]\n") + r.section + "\n");
        TKeystoneIniC c;
        EXPECT_EQ(c.ErrorCode, r.error);
        EXPECT_EQ(ServersOf(c.ServerList), r.servers);
        // ServersOf returns an empty vector both for an Empty variant and for an array without
        // columns. This check requires the error rows to hold a truly Empty list.
        EXPECT_EQ(c.ServerList.IsEmpty(), r.servers.empty());
    }
}

TEST_F(KeystoneConfig, SupportCallBackTexts) {
    struct Row {
        const char* value;
        bool expected;
    };
    // The true texts in this table are 1, Y/y, YES/Yes and true/TRUE, so case does not matter for
    // them. Near misses such as "T", "2" and "YES!" count as false, as does an empty value.
    const Row rows[] = {
        {"1", true},    {"Y", true},    {"y", true},  {"YES", true},   {"Yes", true},
        {"true", true}, {"TRUE", true}, {"0", false}, {"N", false},    {"no", false},
        {"2", false},   {"T", false},   {"", false},  {"YES!", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.value);
        WriteClientIni(std::string("[Server Information]\nSupportCallBack=") + r.value + "\n");
        // The server reader takes SupportCallBack from [DBPasswordCtrl], while the client takes it
        // from [Server Information].
        WriteServerIni(std::string("[DBPasswordCtrl]\nSupportCallBack=") + r.value + "\n");
        EXPECT_EQ(TKeystoneIniC().SupportCallBack, r.expected);
        EXPECT_EQ(TKeystoneIniS().SupportCallBack, r.expected);
    }
    // Each reader reads its own section.
    WriteClientIni("[DBPasswordCtrl]\nSupportCallBack=1\n");
    WriteServerIni("[Server Information]\nSupportCallBack=1\n");
    EXPECT_FALSE(TKeystoneIniC().SupportCallBack);
    EXPECT_FALSE(TKeystoneIniS().SupportCallBack);
}

TEST_F(KeystoneConfig, PackageDirectories) {
    struct Row {
        const char* name;
        const char* section;
        std::vector<std::string> client;  // "@" stands for the install directory
    };
    // A leading separator is dropped and the rest is joined to the install directory. Drive
    // letters, network shares and absolute paths are kept. Backslashes become '/', exactly one
    // trailing '/' is ensured, key names are ignored, and file order is kept. An empty value, or
    // just "\", gives the install directory itself.
    const Row rows[] = {
        {"no section", "", {"@C_PKG/"}},
        {"empty section", "[WorkDLLPath]\n", {"@C_PKG/"}},
        {"relative with leading separator", "[WorkDLLPath]\nP=\\pkg\\a", {"@pkg/a/"}},
        {"relative", "[WorkDLLPath]\nP=pkg", {"@pkg/"}},
        {"trailing separator not doubled", "[WorkDLLPath]\nP=pkg\\", {"@pkg/"}},
        {"drive letter kept", "[WorkDLLPath]\nP=C:\\Kzn\\Pkg", {"C:/Kzn/Pkg/"}},
        {"network share kept", "[WorkDLLPath]\nP=\\\\server\\share\\pkg", {"//server/share/pkg/"}},
        {"absolute directory kept", "[WorkDLLPath]\nP=/opt/pkg/", {"/opt/pkg/"}},
        {"file order, key names dropped", "[WorkDLLPath]\nZ=b\nA=a\nM=\\c", {"@b/", "@a/", "@c/"}},
        {"only the leading separator", "[WorkDLLPath]\nP=\\", {"@"}},
        {"empty value is the install directory", "[WorkDLLPath]\nP=", {"@"}},
    };
    // Replaces the leading "@" placeholder with the real install directory, so the table can be
    // written without knowing where the fixture installs.
    auto expand = [this](std::vector<std::string> lines) {
        for (std::string& l : lines)
            if (!l.empty() && l[0] == '@') l = Install() + l.substr(1);
        return lines;
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        WriteClientIni(std::string(r.section) + "\n");
        EXPECT_EQ(Lines(*TKeystoneIniC().WorkDLLPaths), expand(r.client));
        WriteServerIni(std::string(r.section) + "\n");
        std::vector<std::string> server = r.client;
        // The rows differ between the two sides only in the default package directory, which is
        // S_PKG for the server.
        if (server == std::vector<std::string>{"@C_PKG/"}) server = {"@S_PKG/"};
        EXPECT_EQ(Lines(*TKeystoneIniS().WorkDLLPaths), expand(server));
    }
}

TEST_F(KeystoneConfig, ProfileDirectories) {
    const std::string user = std::string("Profile/") + kLogon + "/";
    struct Row {
        const char* name;
        const char* profileType;
        bool shared;
        bool perUser;
        bool expectUserDir;
        const char* profileUser;
        const char* langType;
    };
    // ProfileType "0" or empty means the shared files and the user "Default". Any other value
    // means the logon user, whose files sit in Profile/<logon>/. If that user's file is missing,
    // the reader falls back to the shared directory. With no file at all, IniDir is still the
    // install directory and the built-in defaults apply.
    const Row rows[] = {
        {"shared", "0", true, true, false, "Default", "SHARED"},
        {"empty type is shared", "", true, true, false, "Default", "SHARED"},
        {"per user", "1", true, true, true, kLogon, "USER"},
        {"any other type is per user", "2", false, true, true, kLogon, "USER"},
        {"per user without own file reads the shared one", "1", true, false, false, kLogon,
         "SHARED"},
        {"per user without any file", "1", false, false, false, kLogon, "ENG"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Removes the kzn tree under the fixture root so that shared or per-user files written by
        // an earlier row do not remain.
        std::filesystem::remove_all(root_ / "kzn");
        WriteRegistry(Path("kzn"), Path("kzn"), r.profileType);
        if (r.shared) {
            WriteClientIni("[Client Components]\nLangType=SHARED\n");
            WriteServerIni("[DBE Setting]\nMainAlias=SHARED\n");
        }
        if (r.perUser) {
            WriteInstallFile(user + "KeystoneC.ini", "[Client Components]\nLangType=USER\n");
            WriteInstallFile(user + "KeystoneS.ini", "[DBE Setting]\nMainAlias=USER\n");
        }
        std::string dir = r.expectUserDir ? Install() + user : Install();

        TKeystoneIniC c;
        EXPECT_EQ(c.ProfileType, r.profileType);
        EXPECT_EQ(c.ProfileUser, r.profileUser);
        EXPECT_EQ(c.IniDir, dir);
        EXPECT_EQ(c.IniFileName, dir + "KeystoneC.ini");
        EXPECT_EQ(c.LangType, r.langType);
        // ClientPath stays the install directory even when the settings come from the user
        // directory; only IniDir and IniFileName move.
        EXPECT_EQ(c.ClientPath, Install());

        TKeystoneIniS s;
        EXPECT_EQ(s.ProfileUser, r.profileUser);
        EXPECT_EQ(s.IniDir, dir);
        EXPECT_EQ(s.IniFileName, dir + "KeystoneS.ini");
        // Cell [0,0] holds MainAlias. When no file was read, the client shows ENG and the server
        // shows its default alias Zenith, so the two sides are checked for the same case.
        std::string alias = r.langType == std::string("ENG") ? "Zenith" : r.langType;
        EXPECT_EQ(s.DBSettings.GetElement({0, 0}).AsString(), alias);
    }
}

TEST_F(KeystoneConfig, MalformedSettingFiles) {
    struct Row {
        const char* name;
        std::string text;
        const char* langType;
        Servers servers;
    };
    const Row rows[] = {
        {"garbage bytes",
         Bytes("\x00\xFF\xFE\x01garbage\n\x80\x81=\x82\n"),
         "ENG",
         {{"127.0.0.1", 211}}},
        {"lines without values",
         "[Server Information\nComputerName\n=nohost\nServerPort=\n[Client Components]\nLangType",
         "ENG",
         {{"127.0.0.1", 211}}},
        {"keys outside their section",
         "LangType=CHS\nComputerName=h\n[Other]\nServerPort=1\n",
         "ENG",
         {{"127.0.0.1", 211}}},
        {"first of repeated keys",
         "[Client Components]\nLangType=A\nLangType=B\n",
         "A",
         {{"127.0.0.1", 211}}},
        {"byte order mark and CR LF",
         "\xEF\xBB\xBF[Client Components]\r\nLangType=CHS\r\n[Server Information]\r\n"
         "ComputerName=h\r\n",
         "CHS",
         {{"h", 211}}},
        {"names without regard to case",
         "[client components]\nlangtype=CHS\n",
         "CHS",
         {{"127.0.0.1", 211}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        WriteClientIni(r.text);
        TKeystoneIniC c;
        EXPECT_EQ(c.ErrorCode, "");
        EXPECT_EQ(c.LangType, r.langType);
        EXPECT_EQ(ServersOf(c.ServerList), r.servers);
    }
}

TEST_F(KeystoneConfig, SettingFileThatCannotBeRead) {
    // A directory bearing the file's name exists but cannot be read as a file. The reader treats
    // this like a missing file: no error, just defaults.
    MakeInstallDir("KeystoneC.ini");
    TKeystoneIniC c;
    EXPECT_EQ(c.ErrorCode, "");
    EXPECT_EQ(c.LangType, "ENG");
    EXPECT_EQ(ServersOf(c.ServerList), (Servers{{"127.0.0.1", 211}}));
}

TEST_F(KeystoneConfig, EveryCreationReadsAfresh) {
    // The first object keeps its values while the file changes; only a new object or LoadSettings
    // sees the new text.
    WriteClientIni("[Server Information]\nComputerName=first\n");
    TKeystoneIniC c;
    EXPECT_EQ(ServersOf(c.ServerList), (Servers{{"first", 211}}));
    WriteClientIni("[Server Information]\nComputerName=second\n");
    EXPECT_EQ(ServersOf(TKeystoneIniC().ServerList), (Servers{{"second", 211}}));

    // Loading again on the same object starts from scratch.
    EXPECT_TRUE(c.LoadSettings());
    EXPECT_EQ(ServersOf(c.ServerList), (Servers{{"second", 211}}));
    WriteClientIni("[Server Information]\nComputerName=\n");
    // On failure it returns false and sets ErrorCode. The server list is cleared rather than left
    // holding "second".
    EXPECT_FALSE(c.LoadSettings());
    EXPECT_EQ(c.ErrorCode, "E;000016");
    EXPECT_TRUE(c.ServerList.IsEmpty());
    RemoveRegistry();
    // A missing key on reload also clears ClientPath and IniFileName that the earlier load had
    // filled.
    EXPECT_FALSE(c.LoadSettings());
    EXPECT_EQ(c.ErrorCode, "E;000015");
    EXPECT_EQ(c.ClientPath, "");
    EXPECT_EQ(c.IniFileName, "");

    // The registry must be restored first, because the client part removed it. Otherwise the
    // server object would fail from the start and IsArray would not hold.
    WriteRegistry(Path("kzn"), Path("kzn"), "0");
    TKeystoneIniS s;
    ASSERT_TRUE(s.DBSettings.IsArray());
    RemoveRegistry();
    EXPECT_FALSE(s.LoadSettings());
    // A failed reload leaves DBSettings Empty instead of keeping the array from the first load.
    EXPECT_TRUE(s.DBSettings.IsEmpty());
}

// ---- server file ---------------------------------------------------------------------------

void ExpectCells(const Variant& settings,
                 const std::vector<std::pair<std::pair<int, int>, Variant>>& cells) {
    for (const auto& [at, expected] : cells) {
        // Names the cell in the failure trace. VarToStr prints the actual value whenever Same
        // rejects it.
        SCOPED_TRACE(testing::Message() << "cell [" << at.first << "," << at.second << "]");
        Variant actual = settings.GetElement({at.first, at.second});
        EXPECT_TRUE(actual.Same(expected)) << VarToStr(actual);
    }
}

TEST_F(KeystoneConfig, ServerDefaultsWithoutSettingFile) {
    TKeystoneIniS s;
    EXPECT_EQ(s.ErrorCode, "");
    EXPECT_EQ(s.ServerPath, Install());
    EXPECT_EQ(s.IniFileName, Install() + "KeystoneS.ini");
    ASSERT_TRUE(s.DBSettings.IsArray());
    EXPECT_EQ(VarArrayDimCount(s.DBSettings), 2);
    EXPECT_EQ(VarArrayLowBound(s.DBSettings, 1), 0);
    // DBSettings is a 4 × 8 array indexed [row, column]. In ServerReadsEveryKey, row 0 is the main
    // database, row 1 the temporary one, row 2 the [DBPasswordCtrl] host and ports plus
    // DataBaseCodeOrder, and row 3 the Ect alias, user and password.
    EXPECT_EQ(VarArrayHighBound(s.DBSettings, 1), 3);
    EXPECT_EQ(VarArrayLowBound(s.DBSettings, 2), 0);
    EXPECT_EQ(VarArrayHighBound(s.DBSettings, 2), 7);
    ExpectCells(s.DBSettings, {{{0, 0}, "Zenith"},
                               {{0, 1}, "sa"},
                               {{0, 2}, ""},
                               {{0, 3}, "MSSQL"},
                               {{0, 4}, ""},
                               {{0, 5}, ""},
                               {{0, 6}, int32_t{300}},
                               {{0, 7}, int32_t{3000}},
                               {{1, 0}, "ZenithTemp"},
                               {{1, 1}, "sa"},
                               {{1, 2}, ""},
                               {{1, 3}, "PARADOX"},
                               {{1, 4}, ""},
                               {{1, 5}, "PostgreSQL"},
                               {{1, 6}, int32_t{300}},
                               {{1, 7}, int32_t{3000}},
                               {{2, 0}, ""},
                               {{2, 1}, int32_t{211}},
                               {{2, 2}, int32_t{1024}},
                               {{2, 3}, "Chinese_Taiwan_Stroke_BIN"},
                               {{3, 0}, "EDIDATA"},
                               {{3, 1}, "sa"},
                               {{3, 2}, ""}});
    // Cells that no key fills stay Empty, not "", which tells them apart from a key read with an
    // empty value.
    const std::pair<int, int> emptyCells[] = {{2, 4}, {2, 5}, {2, 6}, {2, 7}, {3, 3},
                                              {3, 4}, {3, 5}, {3, 6}, {3, 7}};
    for (auto [row, col] : emptyCells) {
        EXPECT_TRUE(s.DBSettings.GetElement({row, col}).IsEmpty()) << row << "," << col;
    }
    EXPECT_EQ(s.DBKind, 0);
    EXPECT_EQ(s.SystemControlAddress, "");
    EXPECT_EQ(s.OtherSystemControlAddress, "");
    EXPECT_FALSE(s.SupportCallBack);
    EXPECT_EQ(s.ProductVersion, "");
    EXPECT_EQ(Lines(*s.WorkDLLPaths), std::vector<std::string>{Install() + "S_PKG/"});
}

TEST_F(KeystoneConfig, ServerReadsEveryKey) {
    // The Ect password is kept in its stored form, while the main and temporary passwords come
    // back decoded, as cells [0,2] and [1,2] show. The stored text is needed later as the expected
    // value.
    const std::string ectStored = EncodePassword("edi");
    WriteServerIni(
        "[ProductVersion]\nVersion=9.1\n"
        "[DBE Setting]\nMainUserName=u1\nXXXXXX=" +
        EncodePassword("main pw") +
        "\nMainAlias=Main\nMainDBType=oracle\nMainDBName=erp\nMainServerName=db1\n"
        "SystemControlAddress=ctl\nOtherSystemControlAddress=other\n"
        "MainConnectionTimeOut=30\nMainCommandTimeOut=60\n"
        "TempAlias=Tmp\nTempUserName=u2\nTempPassword=" +
        EncodePassword("temp pw") +
        "\nTempDBType=SQLITE\nTempDBName=tmpdb\nTempDriverName=Drv\n"
        "TempConnectionTimeOut=31\nTempCommandTimeOut=61\n"
        "DataBaseCodeOrder=Chinese_PRC_BIN\nEctAlias=Ect\nEctUserName=u3\n"
        "EctPassword=" +
        ectStored +
        "\n"
        "[DBPasswordCtrl]\nComputerName=\"  pwhost  \"\nServerPort=4000\n"
        "ClientSocketPort=4001\nSupportCallBack=TRUE\n"
        "[WorkDLLPath]\nP=spkg\n");
    TKeystoneIniS s;
    EXPECT_EQ(s.ErrorCode, "");
    EXPECT_EQ(s.ProductVersion, "9.1");
    ExpectCells(s.DBSettings, {{{0, 0}, "Main"},
                               {{0, 1}, "u1"},
                               {{0, 2}, "main pw"},
                               {{0, 3}, "oracle"},
                               {{0, 4}, "erp"},
                               {{0, 5}, "db1"},
                               {{0, 6}, int32_t{30}},
                               {{0, 7}, int32_t{60}},
                               {{1, 0}, "Tmp"},
                               {{1, 1}, "u2"},
                               {{1, 2}, "temp pw"},
                               {{1, 3}, "SQLITE"},
                               {{1, 4}, "tmpdb"},
                               {{1, 5}, "Drv"},
                               {{1, 6}, int32_t{31}},
                               {{1, 7}, int32_t{61}},
                               {{2, 0}, "pwhost"},
                               {{2, 1}, int32_t{4000}},
                               {{2, 2}, int32_t{4001}},
                               {{2, 3}, "Chinese_PRC_BIN"},
                               {{3, 0}, "Ect"},
                               {{3, 1}, "u3"},
                               {{3, 2}, Variant(ectStored)}});
    // MainDBType "oracle" gives DBKind 1; the DatabaseKind table covers the rest.
    EXPECT_EQ(s.DBKind, 1);
    EXPECT_EQ(s.SystemControlAddress, "ctl");
    EXPECT_EQ(s.OtherSystemControlAddress, "other");
    EXPECT_TRUE(s.SupportCallBack);
    EXPECT_EQ(Lines(*s.WorkDLLPaths), std::vector<std::string>{Install() + "spkg/"});
}

TEST_F(KeystoneConfig, DatabaseKind) {
    // The type must match as a whole, without regard to case: ORACLE gives 1, DB2 gives 2, and
    // anything else gives 0, including "ORACLE8" and an empty type.
    const std::pair<const char*, int> rows[] = {
        {"ORACLE", 1}, {"Oracle", 1}, {"DB2", 2}, {"db2", 2}, {"MSSQL", 0}, {"ORACLE8", 0}, {"", 0},
    };
    for (const auto& [type, kind] : rows) {
        SCOPED_TRACE(type);
        WriteServerIni(std::string("[DBE Setting]\nMainDBType=") + type + "\n");
        EXPECT_EQ(TKeystoneIniS().DBKind, kind);
    }
}

TEST_F(KeystoneConfig, ControlAddressesFallBackToTheMainServer) {
    // A blank SystemControlAddress and a missing OtherSystemControlAddress both fall back to
    // MainServerName.
    WriteServerIni("[DBE Setting]\nMainServerName=db1\nSystemControlAddress=\"   \"\n");
    TKeystoneIniS s;
    EXPECT_EQ(s.SystemControlAddress, "db1");
    EXPECT_EQ(s.OtherSystemControlAddress, "db1");
}

TEST_F(KeystoneConfig, UnreadablePasswordIsMarkedAndTheLoadGoesOn) {
    // A main password that cannot be decoded sets its cell to kPasswordErrorMarker. ErrorCode
    // stays empty, and the other cells, including the temporary password and the port, are still
    // read.
    WriteServerIni("[DBE Setting]\nXXXXXX=not hex\nMainAlias=Main\nTempPassword=" +
                   EncodePassword("temp") + "\n[DBPasswordCtrl]\nServerPort=4000\n");
    TKeystoneIniS s;
    EXPECT_EQ(s.ErrorCode, "");
    ExpectCells(s.DBSettings, {{{0, 2}, kPasswordErrorMarker},
                               {{0, 0}, "Main"},
                               {{1, 2}, "temp"},
                               {{2, 1}, int32_t{4000}}});
    // The failed decode also writes a programmer message to the alert log below the install
    // directory.
    std::string log = ReadInstallFile("Log/Alert_FlowForge_20240515.log");
    EXPECT_NE(log.find("Programer Message: 解析 Sa 时发生错误!"), std::string::npos) << log;
}

TEST_F(KeystoneConfig, EmptyStoredPasswords) {
    // An empty stored value and an encoded empty password both give "", and since neither counts
    // as a decode failure, no alert log is written.
    WriteServerIni("[DBE Setting]\nXXXXXX=\nTempPassword=" + EncodePassword("") + "\n");
    TKeystoneIniS s;
    ExpectCells(s.DBSettings, {{{0, 2}, ""}, {{1, 2}, ""}});
    EXPECT_FALSE(InstallFileExists("Log/Alert_FlowForge_20240515.log"));
}

// ---- install and package paths -------------------------------------------------------------

TEST_F(KeystoneConfig, GetInstallPath) {
    const std::string key = "[HKEY_LOCAL_MACHINE\\Software\\KZN\\Keystone]\n";
    struct Row {
        const char* name;
        std::string registry;
        const char* expected;
    };
    // The client path wins. The server path is used when the client path is empty or absent. The
    // value comes back as stored, except that backslashes become '/', and no separator is added or
    // removed.
    const Row rows[] = {
        {"client path first", key + "ClientPath=/opt/a\nServerPath=/srv\n", "/opt/a"},
        {"no separator is added or removed", key + "ClientPath=/opt/a/\n", "/opt/a/"},
        {"server path when the client path is empty", key + "ClientPath=\nServerPath=/srv\n",
         "/srv"},
        {"server path when the client path is absent", key + "ServerPath=/srv\n", "/srv"},
        {"both empty", key + "ClientPath=\nServerPath=\n", ""},
        {"key without values", key, ""},
        {"key missing", "[HKEY_LOCAL_MACHINE\\Software\\Other]\nClientPath=/x\n", ""},
        {"Windows separators", key + "ClientPath=C:\\Kzn\\Client\n", "C:/Kzn/Client"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        WriteRegistryText(r.registry);
        // The "stale" start value checks that the output parameter is overwritten even when the
        // result is empty.
        std::string path = "stale";
        GetInstallPath(path);
        EXPECT_EQ(path, r.expected);
        std::string orTemp;
        GetInstallPathOrTemp(orTemp);
        // When the install path is empty, GetInstallPathOrTemp falls back to the fixture's
        // temporary directory with a trailing '/'.
        EXPECT_EQ(orTemp, *r.expected ? std::string(r.expected) : Path("tmp") + "/");
    }
    RemoveRegistry();
    EXPECT_EQ(GetInstallPath(), "");
    EXPECT_EQ(GetInstallPathOrTemp(), Path("tmp") + "/");
    // With TMPDIR unset for this scope, the fallback becomes "/tmp/".
    test::ScopedEnv noTmp("TMPDIR", std::nullopt);
    EXPECT_EQ(GetInstallPathOrTemp(), "/tmp/");
}

TEST(ResolvePackagePath, Forms) {
    struct Row {
        const char* name;
        const char* path;
        const char* expected;
    };
    // These rows pass the base "/opt/kzn/". A single leading separator is dropped and the rest is
    // appended to the base. A letter and colon in either case, a "\\" share, or a leading '/' keep
    // the path as it is. Backslashes become '/'. No trailing separator is added: "1:\x" ends as
    // "/opt/kzn/1:/x", so the one seen in PackageDirectories comes from the readers.
    const Row rows[] = {
        {"leading separator is dropped", "\\pkg\\a\\", "/opt/kzn/pkg/a/"},
        {"relative", "pkg/", "/opt/kzn/pkg/"},
        {"drive letter", "C:\\Kzn\\Pkg\\", "C:/Kzn/Pkg/"},
        {"lower-case drive letter", "d:\\pkg\\", "d:/pkg/"},
        {"network share", "\\\\server\\share\\pkg\\", "//server/share/pkg/"},
        {"absolute", "/usr/lib/kzn/", "/usr/lib/kzn/"},
        {"only a separator", "\\", "/opt/kzn/"},
        {"empty", "", "/opt/kzn/"},
        {"digit and colon is no drive", "1:\\x", "/opt/kzn/1:/x"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::string result = "stale";
        ResolvePackagePath(r.path, "/opt/kzn/", result);
        EXPECT_EQ(result, r.expected);
    }
}

TEST(SharedDataDirectory, MovesWithThePrefix) {
    // An empty prefix gives an empty directory, and a prefix with or without a trailing '/' gives
    // the same result.
    EXPECT_EQ(SharedDataDirectory(""), "");
    const std::string opt = SharedDataDirectory("/opt/kzn/bin/");
    EXPECT_EQ(SharedDataDirectory("/opt/kzn/bin"), opt);
    // The result must lie below "/opt/kzn/", end in '/', contain no "..", and differ from the bin
    // directory it was derived from.
    ASSERT_EQ(opt.rfind("/opt/kzn/", 0), 0u) << opt;
    EXPECT_EQ(opt.back(), '/');
    EXPECT_EQ(opt.find(".."), std::string::npos) << opt;
    EXPECT_NE(opt, "/opt/kzn/bin/");
    // The same folder below another prefix.
    EXPECT_EQ(SharedDataDirectory("/home/u/kzn-demo/bin/"), "/home/u/kzn-demo/" + opt.substr(9));
}

// ---- language folders and messages ---------------------------------------------------------

TEST_F(KeystoneConfig, LanguageDirectory) {
    // All three language folders exist, so a row yields "" only when its code page has no mapping.
    for (const char* lang : {"CHS", "CHT", "ENG"})
        MakeInstallDir(std::string("MultiLanguage/") + lang);
    struct Row {
        const char* name;
        int acp;
        const char* codePageSection;
        const char* expected;  // below the install directory; empty for none
    };
    // The UI code page picks the folder: 936 gives CHS, 950 gives CHT, and 437 gives ENG. A system
    // page of 1252 becomes 437 first, so it reads English. Any other page, or one that is not a
    // number, yields no folder.
    const Row rows[] = {
        {"GB", 936, "", "MultiLanguage/CHS/"},
        {"BIG5", 936, "UICodePage=950", "MultiLanguage/CHT/"},
        {"English", 936, "UICodePage=437", "MultiLanguage/ENG/"},
        {"system code page 1252 reads English", 1252, "", "MultiLanguage/ENG/"},
        {"BIG5 system", 950, "", "MultiLanguage/CHT/"},
        {"unmapped code page", 936, "UICodePage=1252", ""},
        {"code page that is no number", 936, "UICodePage=CHS", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetACPOverride(r.acp);
        std::string section = std::string("[CodePage]\n") + r.codePageSection + "\n";
        WriteClientIni(section);
        WriteServerIni(section);
        std::string expected = *r.expected ? Install() + r.expected : "";
        std::string dir = "stale";
        // false reads the client's settings and true the server's. Both files hold the same
        // section here, so both must agree.
        GetLanguageDir(false, dir);
        EXPECT_EQ(dir, expected);
        EXPECT_EQ(GetLanguageDir(true), expected);
    }
}

TEST_F(KeystoneConfig, LanguageDirectoryMissing) {
    MakeInstallDir("MultiLanguage/CHT");
    // The folder must exist. Only CHT is present, while the default UI page 936 maps to CHS.
    EXPECT_EQ(GetLanguageDir(false), "");  // code page 936 wants CHS
    RemoveRegistry();
    MakeInstallDir("MultiLanguage/CHS");
    // Without the registry key there is no install path, so no folder is found for either side,
    // even with CHS present.
    EXPECT_EQ(GetLanguageDir(false), "");
    EXPECT_EQ(GetLanguageDir(true), "");
}

TEST_F(KeystoneConfig, LanguageDirectoryOfEachSide) {
    MakeInstallDir("client/MultiLanguage/CHS");
    MakeInstallDir("server/MultiLanguage/CHT");
    // The client and server install into different directories. The server file sets UI page 950
    // while the client uses the system's 936, so each side gets its own folder.
    WriteRegistry(Install() + "client", Install() + "server", "0");
    WriteInstallFile("server/KeystoneS.ini", "[CodePage]\nUICodePage=950\n");
    EXPECT_EQ(GetLanguageDir(false), Install() + "client/MultiLanguage/CHS/");
    EXPECT_EQ(GetLanguageDir(true), Install() + "server/MultiLanguage/CHT/");
}

TEST_F(KeystoneConfig, LanguageMessages) {
    // The unit's .Lng file is XML, and the message is the Msg attribute of the element named by
    // the identifier.
    WriteInstallFile("MultiLanguage/CHS/TdmRadical.Lng",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<Messages>\n"
                     "  <TdmRadical>\n"
                     "    <sCompany Msg=\"公司\"/>\n"
                     "    <sCreator Msg=\"建立者\" Other=\"x\"/>\n"
                     "    <sEmpty Msg=\"\"/>\n"
                     "    <sNoMsg Text=\"no Msg attribute\"/>\n"
                     "    <group><sNested Msg=\"nested\"/></group>\n"
                     "  </TdmRadical>\n"
                     "  <Other><sCompany Msg=\"second\"/></Other>\n"
                     "</Messages>\n");
    WriteInstallFile("MultiLanguage/CHS/TBroken.Lng", "<Messages><sCompany Msg=\"x\"></Messages");
    WriteInstallFile("MultiLanguage/CHS/TBinary.Lng", Bytes("\x00\xFF\xFE\x80\x81"));
    struct Row {
        const char* name;
        const char* unit;
        const char* id;
        const char* expected;
    };
    // An element at any depth is found, and an empty Msg is returned as "" rather than replaced. A
    // missing element or attribute, a name differing in case, a missing, broken or binary file,
    // and an identifier that is not a plain element name all yield the default passed in. The
    // later sCompany under Other does not replace the first one's text.
    const Row rows[] = {
        {"message", "TdmRadical", "sCompany", "公司"},
        {"another attribute beside", "TdmRadical", "sCreator", "建立者"},
        {"element at any depth", "TdmRadical", "sNested", "nested"},
        {"empty message is found", "TdmRadical", "sEmpty", ""},
        {"element without Msg", "TdmRadical", "sNoMsg", "默认"},
        {"no such element", "TdmRadical", "sMissing", "默认"},
        {"names are case-sensitive", "TdmRadical", "scompany", "默认"},
        {"no such file", "TNoUnit", "sCompany", "默认"},
        {"broken XML", "TBroken", "sCompany", "默认"},
        {"garbage bytes", "TBinary", "sCompany", "默认"},
        {"identifier that is no element name", "TdmRadical", "sCompany/..|//*", "默认"},
        {"empty identifier", "TdmRadical", "", "默认"},
        {"identifier with quote", "TdmRadical", "s'Company", "默认"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::string text = "stale";
        // The "stale" start value checks that the output is always overwritten, whether with the
        // message or the default.
        GetLangMessage(false, r.unit, r.id, text, "默认");
        EXPECT_EQ(text, r.expected);
    }
}

TEST_F(KeystoneConfig, LanguageMessagesWithoutLanguageFolder) {
    // Only the CHT folder holds the file, so with the default page 936 the CHS folder is missing
    // and the default comes back.
    WriteInstallFile("MultiLanguage/CHT/TdmRadical.Lng", "<M><sCompany Msg=\"公司\"/></M>");
    EXPECT_EQ(GetLangMessage(false, "TdmRadical", "sCompany", "默认"), "默认");
    SetACPOverride(CP_BIG5);
    // With the BIG5 system page, both sides map to CHT and find the message.
    EXPECT_EQ(GetLangMessage(false, "TdmRadical", "sCompany", "默认"), "公司");
    EXPECT_EQ(GetLangMessage(true, "TdmRadical", "sCompany", "默认"), "公司");
    RemoveRegistry();
    // Without the registry key, the language folder and therefore the message are lost, and the
    // default comes back.
    EXPECT_EQ(GetLangMessage(false, "TdmRadical", "sCompany", "默认"), "默认");
}

}  // namespace
}  // namespace kz
