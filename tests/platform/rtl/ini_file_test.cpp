// INI files and the registry file.
#include "platform/rtl/ini_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/rtl/file_utils.h"
#include "platform/rtl/registry.h"

namespace kz {
namespace {

class IniFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep each test's directory apart, so files left by one
        // test or one concurrent run never feed another.
        dir_ = std::filesystem::temp_directory_path() /
               ("kz_ini_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // Returns the full path so it can go straight to TIniFile; a failed write is reported, but the
    // test keeps going because EXPECT_TRUE is not fatal.
    std::string Write(const std::string& name, const std::string& text) {
        std::string path = (dir_ / name).string();
        EXPECT_TRUE(AppendFileText(path, text));
        return path;
    }
    std::filesystem::path dir_;
};

TEST_F(IniFileTest, ReadsWithProfileSemantics) {
    // One text holds CRLF and LF endings, blanks around keys and values, a comment, a second
    // section whose name differs only in case, a line without '=' and a line with an empty key, so
    // a single load exercises each parsing rule.
    TIniFile ini(
        Write("a.ini",
              "\xEF\xBB\xBF; comment\r\n[Server Information]\r\n ComputerName = host1;host2 \r\n"
              "ServerPort=0x10\r\nEmpty=\r\nQuoted=\" padded \"\r\nBad=12x\r\n"
              "[server information]\r\nComputerName=second section ignored\r\n"
              "[WorkDLLPath]\nb=/x/\na=y\nno equals sign\n=novalue\n"));
    // Section and key match without regard to case. The blanks around the value are trimmed, the
    // ';' inside it is kept, and the first of the two same-named sections wins.
    EXPECT_EQ(ini.ReadString("SERVER INFORMATION", "computername", "d"), "host1;host2");
    // "0x10" is read as hexadecimal, giving 16; "12x" is not a whole number, so the default 211
    // comes back rather than 12.
    EXPECT_EQ(ini.ReadInteger("Server Information", "ServerPort", 211), 16);
    EXPECT_EQ(ini.ReadInteger("Server Information", "Bad", 211), 211);
    EXPECT_EQ(ini.ReadInteger("Server Information", "Missing", 211), 211);
    // A key that is present with nothing after '=' yields the empty string, not the default; only
    // a missing section or key gives the default.
    EXPECT_EQ(ini.ReadString("Server Information", "Empty", "default"), "");
    // The surrounding double quotes are removed and the blanks inside them are kept.
    EXPECT_EQ(ini.ReadString("Server Information", "Quoted", ""), " padded ");
    EXPECT_EQ(ini.ReadString("Nowhere", "Empty", "default"), "default");
    TStringList lines;
    // The line without '=' and the line with an empty key are left out, so exactly two entries
    // remain, in file order.
    ini.ReadSectionValues("workdllpath", lines);
    ASSERT_EQ(lines.Count(), 2);
    EXPECT_EQ(lines[0], "b=/x/");
    EXPECT_EQ(lines[1], "a=y");
    // The same list is reused; "b,a" shows that it was cleared first and now holds only key names,
    // in file order.
    ini.ReadSection("WorkDLLPath", lines);
    EXPECT_EQ(lines.CommaText(), "b,a");
}

TEST_F(IniFileTest, MissingFileReadsEmptyAndWritingCreatesIt) {
    std::string path = (dir_ / "sub.ini").string();
    // Opening a path that does not exist succeeds, and every key reads as missing.
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("S", "K", "def"), "def");
    // Each write reaches the file at once: the later TIniFile objects load the file anew and see
    // every value without an explicit save.
    ini.WriteString("S", "K", "v1");
    ini.WriteInteger("S", "N", 5);
    ini.WriteString("T", "K", "v2");
    ini.WriteString("s", "k", "v3");  // replaces, without regard to case
    TIniFile again(path);
    EXPECT_EQ(again.ReadString("S", "K", ""), "v3");
    EXPECT_EQ(again.ReadInteger("S", "N", 0), 5);
    EXPECT_EQ(again.ReadString("T", "K", ""), "v2");
    // Deleting a key and erasing a section also write through, as the third reader shows.
    again.DeleteKey("S", "N");
    again.EraseSection("T");
    TIniFile third(path);
    EXPECT_FALSE(third.ValueExists("S", "N"));
    EXPECT_FALSE(third.SectionExists("T"));
    EXPECT_EQ(third.ReadString("S", "K", ""), "v3");
}

TEST_F(IniFileTest, WritingKeepsCommentsAndOtherLines) {
    std::string path = Write("keep.ini", "; top\n[A]\nx=1\n\n[B]\ny=2\n");
    TIniFile ini(path);
    ini.WriteString("A", "z", "3");
    std::string text;
    ASSERT_TRUE(ReadFileText(path, text));
    // The new key goes after the section's last key and before the blank line. Comments and blank
    // lines are kept, and the whole file is rewritten with CRLF endings although it was read with
    // LF.
    EXPECT_EQ(text, "; top\r\n[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n");
}

TEST_F(IniFileTest, UnwritableFileRaises) {
    std::filesystem::create_directories(dir_ / "blocked.ini");  // a directory in the way
    TIniFile ini((dir_ / "blocked.ini").string());
    // A directory in place of the file reads as empty and falls back to defaults; only the write
    // raises.
    EXPECT_EQ(ini.ReadString("S", "K", "d"), "d");
    EXPECT_ANY_THROW(ini.WriteString("S", "K", "v"));
}

TEST_F(IniFileTest, RegistryFileIsReadOnlyKeyLookup) {
    std::string path = Write("registry.ini",
                             "[HKEY_LOCAL_MACHINE\\Software\\KZN\\Keystone]\n"
                             "ClientPath=/opt/kzn\nProfileType=0\n");
    std::string saved = RegistryFileName();
    // The variable points TRegistry at the test file; the name that RegistryFileName gave before
    // is put back at the end.
    setenv("KZN_REGISTRY", path.c_str(), 1);
    TRegistry reg;
    // The key path is looked up under the HKEY_LOCAL_MACHINE section name without regard to case,
    // and value names also ignore case.
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\software\\kzn\\keystone"));
    EXPECT_EQ(reg.ReadString("ClientPath"), "/opt/kzn");
    EXPECT_TRUE(reg.ValueExists("profiletype"));
    EXPECT_FALSE(reg.ValueExists("ServerPath"));
    // A failed open also drops the key that was open before, so reads then give the empty string.
    EXPECT_FALSE(reg.OpenKeyReadOnly("Software\\Other"));
    EXPECT_EQ(reg.ReadString("ClientPath"), "");
    setenv("KZN_REGISTRY", (dir_ / "missing.ini").c_str(), 1);
    // A missing registry file makes even a known key fail to open.
    EXPECT_FALSE(reg.OpenKeyReadOnly("Software\\KZN\\Keystone"));
    setenv("KZN_REGISTRY", saved.c_str(), 1);
}

}  // namespace
}  // namespace kz
