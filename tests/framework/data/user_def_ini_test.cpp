// The local settings file "UserDef.ini": where it lies, default print formats stored, found
// and removed again, key values that the file could not keep as they are, and files that are
// missing, damaged or no settings file at all.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "framework/data/user_def_ini.h"
#include "platform/rtl/exceptions.h"
#include "tests/framework/data/test_install.h"

namespace kz::test {
namespace {

// Tests TUserDefIni against the throw-away installation from InstallFixture, whose registry points
// the client path at the temporary kzn directory. Each test builds its own TUserDefIni objects. A
// second, fresh instance reading the file proves that a write reached disk and is not only held in
// the writer's Entries. Lookups are by report and key and fall back to "<New>" when nothing is
// stored. The expected file texts pin down the section name, the report_key=format entry form and
// CRLF line ends.
class UserDefIniTest : public InstallFixture {
  protected:
    // Install() already ends in a separator, so the file name is appended as it is.
    std::string IniPath() const { return Install() + "UserDef.ini"; }
};

TEST_F(UserDefIniTest, LiesInTheClientDirectoryAndStartsEmpty) {
    // The registry's client path has no trailing separator; the file name gets one.
    TUserDefIni ini;
    EXPECT_EQ(ini.FileName, IniPath());
    EXPECT_EQ(ini.Entries->Count(), 0);
    // A missing entry reads as the "<New>" marker, not as an empty string.
    EXPECT_EQ(ini.GetDefaultFormat("COPI06", "A001"), "<New>");
    EXPECT_FALSE(InstallFileExists("UserDef.ini"));
    // Writing creates the file.
    ini.SetDefaultFormat("COPI06", "A001", "Order form");
    EXPECT_TRUE(InstallFileExists("UserDef.ini"));
    EXPECT_EQ(ReadInstallFile("UserDef.ini"), "[VoucherFormatDef]\r\nCOPI06_A001=Order form\r\n");
}

TEST_F(UserDefIniTest, DefaultFormatsRoundTrip) {
    TUserDefIni writer;
    writer.SetDefaultFormat("COPI06", "A001", "Order form");
    writer.SetDefaultFormat("COPI06", "A002", "销货单");
    writer.SetDefaultFormat("INVI02", "A001", "Stock card");
    // Set again replaces.
    writer.SetDefaultFormat("COPI06", "A002", "销货单(二)");
    // Three entries, not four: setting COPI06/A002 a second time replaced its value instead of
    // adding a line.
    EXPECT_EQ(writer.Entries->Count(), 3);

    struct Case {
        const char* name;
        const char* report;
        const char* key;
        const char* format;
    };
    const Case cases[] = {
        {"stored", "COPI06", "A001", "Order form"},
        {"replaced", "COPI06", "A002", "销货单(二)"},
        {"other report, same key", "INVI02", "A001", "Stock card"},
        {"names compare without case", "copi06", "a001", "Order form"},
        {"key value padded to its column", "COPI06", "A001      ", "Order form"},
        {"unknown key", "COPI06", "A003", "<New>"},
        {"unknown report", "PURI07", "A001", "<New>"},
    };
    // A fresh reader loads from disk, so each case checks what the writer stored, not its
    // in-memory copy.
    TUserDefIni reader;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reader.GetDefaultFormat(c.report, c.key), c.format);
    }

    // "<New>" in any case removes the default; so does DeleteDefaultFormat.
    writer.SetDefaultFormat("COPI06", "A001", "<new>");
    EXPECT_EQ(writer.GetDefaultFormat("COPI06", "A001"), "<New>");
    writer.DeleteDefaultFormat("INVI02", "a001");
    EXPECT_EQ(writer.GetDefaultFormat("INVI02", "A001"), "<New>");
    // A new instance shows that both removals were written: only A002 remains.
    EXPECT_EQ(TUserDefIni().GetDefaultFormat("COPI06", "A002"), "销货单(二)");
    EXPECT_EQ(ReadInstallFile("UserDef.ini"), "[VoucherFormatDef]\r\nCOPI06_A002=销货单(二)\r\n");
    // Removing what is not there changes nothing.
    writer.DeleteDefaultFormat("COPI06", "none");
    // The count stays at 1, the lone COPI06_A002 left after the two removals above.
    EXPECT_EQ(writer.Entries->Count(), 1);
}

TEST_F(UserDefIniTest, EqualSignsInKeysAreEscaped) {
    TUserDefIni ini;
    // In the stored entry each "=" of the key is replaced by $EQUAL$, so the first "=" on the line
    // still separates name from value.
    ini.SetDefaultFormat("COPI06", "TYPE=A;NO=1", "Form A");
    EXPECT_EQ(ReadInstallFile("UserDef.ini"),
              "[VoucherFormatDef]\r\nCOPI06_TYPE$EQUAL$A;NO$EQUAL$1=Form A\r\n");
    EXPECT_EQ(TUserDefIni().GetDefaultFormat("COPI06", "TYPE=A;NO=1"), "Form A");
    // Not confused with a key that has no "=".
    EXPECT_EQ(ini.GetDefaultFormat("COPI06", "TYPE"), "<New>");
    ini.DeleteDefaultFormat("COPI06", "TYPE=A;NO=1");
    EXPECT_EQ(ini.GetDefaultFormat("COPI06", "TYPE=A;NO=1"), "<New>");
}

TEST_F(UserDefIniTest, TextsTheFileCannotKeepAreRefused) {
    TUserDefIni ini;
    ini.SetDefaultFormat("COPI06", "A001", "Order form");
    // A snapshot of the file, so each refused write can be checked to leave it byte for byte
    // unchanged.
    const std::string before = ReadInstallFile("UserDef.ini");
    struct Case {
        const char* name;
        std::string report;
        std::string key;
        std::string format;
    };
    const Case cases[] = {
        {"line break in the key", "COPI06", "A\r\n[Other]\r\nX", "F"},
        {"line break in the format", "COPI06", "A002", "F\n[Other]\nkey=value"},
        {"NUL in the key", "COPI06", std::string("A\0B", 3), "F"},
        {"key that reads as a section", "[COPI06]", "A", "F"},
        {"key that reads as a comment", ";COPI06", "A", "F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written as they are, these texts would break the line or read back as a section or a
        // comment, so the write must throw before the file is touched.
        EXPECT_THROW(ini.SetDefaultFormat(c.report, c.key, c.format), Exception);
        EXPECT_EQ(ReadInstallFile("UserDef.ini"), before);
    }
    // The earlier valid entry survives all the refused writes.
    EXPECT_EQ(TUserDefIni().GetDefaultFormat("COPI06", "A001"), "Order form");
}

TEST_F(UserDefIniTest, DamagedFilesReadAsEmptyOrKeepWhatTheyCan) {
    struct Case {
        const char* name;
        std::string text;
        const char* a001;  // the default of COPI06/A001 read from it
    };
    // An unclosed header still counts as the section, a byte-order mark and bare CR line ends are
    // accepted, and an empty value reads as no default.
    const Case cases[] = {
        {"binary junk", std::string("\x00\xff\xfe[\x01=\x02\n\x80\x81", 10), "<New>"},
        {"no section", "COPI06_A001=Order form\n", "<New>"},
        {"other sections only", "[Other]\nCOPI06_A001=Order form\n", "<New>"},
        {"unclosed header", "[VoucherFormatDef\nCOPI06_A001=Order form\n", "Order form"},
        {"byte-order mark and bare CR", "\xEF\xBB\xBF[VoucherFormatDef]\rCOPI06_A001=X\r", "X"},
        {"empty value", "[VoucherFormatDef]\nCOPI06_A001=\n", "<New>"},
        {"very long line", "[VoucherFormatDef]\nCOPI06_A001=" + std::string(100000, 'x') + "\n",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Overwrites the previous case's file, so each case starts from its own text.
        WriteInstallFile("UserDef.ini", c.text);
        TUserDefIni ini;
        // A null a001 marks the long-line case, whose 100000-character value is compared by size
        // only.
        if (c.a001)
            EXPECT_EQ(ini.GetDefaultFormat("COPI06", "A001"), c.a001);
        else
            EXPECT_EQ(ini.GetDefaultFormat("COPI06", "A001").size(), 100000u);
        // Writing keeps working and the new entry reads back.
        ini.SetDefaultFormat("COPI06", "B001", "Form B");
        // A fresh reader proves that the write landed even though the file it replaced was
        // damaged.
        EXPECT_EQ(TUserDefIni().GetDefaultFormat("COPI06", "B001"), "Form B");
    }
}

TEST_F(UserDefIniTest, NoSettingsFileIsReadOrRewritten) {
    struct Case {
        const char* name;
        void (*make)(const std::string& path);
    };
    // Each case puts something at the settings path that is not a readable settings file; the
    // oversized one passes kMaxFileSize by its padding alone.
    const Case cases[] = {
        {"a directory", [](const std::string& p) { std::filesystem::create_directory(p); }},
        {"a pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"an oversized file",
         [](const std::string& p) {
             WriteWholeFile(p, "[VoucherFormatDef]\nCOPI06_A001=X\n" +
                                   std::string(TUserDefIni::kMaxFileSize, ';'));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // remove_all also clears a directory or pipe left by the previous case.
        std::filesystem::remove_all(IniPath());
        c.make(IniPath());
        // A pipe would block a reader for ever; none of these is read.
        TUserDefIni ini;
        EXPECT_EQ(ini.Entries->Count(), 0);
        EXPECT_EQ(ini.GetDefaultFormat("COPI06", "A001"), "<New>");
        // Writing over any of these fails with EInOutError, while removing an entry does not
        // throw.
        EXPECT_THROW(ini.SetDefaultFormat("COPI06", "A001", "X"), EInOutError);
        EXPECT_NO_THROW(ini.DeleteDefaultFormat("COPI06", "A001"));
    }
    std::filesystem::remove_all(IniPath());
}

TEST_F(UserDefIniTest, WithoutAClientDirectoryThereIsNoFile) {
    // Without the registry file there is no client path, so FileName stays empty.
    RemoveRegistry();
    TUserDefIni ini;
    EXPECT_EQ(ini.FileName, "");
    EXPECT_EQ(ini.GetDefaultFormat("COPI06", "A001"), "<New>");
    EXPECT_THROW(ini.SetDefaultFormat("COPI06", "A001", "X"), EInOutError);
    // The bare name is checked against the working directory, so no file was created there either.
    EXPECT_FALSE(std::filesystem::exists("UserDef.ini"));
}

TEST_F(UserDefIniTest, AFileThatCannotBeWrittenRaises) {
    // The client directory is gone: the write fails and says so.
    TUserDefIni ini(Path("missing/dir/UserDef.ini"));
    EXPECT_THROW(ini.SetDefaultFormat("COPI06", "A001", "X"), EInOutError);
    // The failed write leaves nothing readable behind for that key.
    EXPECT_EQ(ini.GetDefaultFormat("COPI06", "A001"), "<New>");
}

}  // namespace
}  // namespace kz::test
