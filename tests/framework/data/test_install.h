// A throw-away installation for tests: registry file, setting files, folders and a fixed clock.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/codepage.h"
#include "platform/rtl/datetime.h"

namespace kz::test {

// Sets an environment variable (or removes it for nullopt) and restores the old value.
class ScopedEnv {
  public:
    ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str())) old_ = old;
        Set(value);
    }
    ~ScopedEnv() { Set(old_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    void Set(const std::optional<std::string>& value) const {
        if (value)
            ::setenv(name_.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }

  private:
    std::string name_;
    std::optional<std::string> old_;
};

inline std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteWholeFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Lays out <root>/kzn/ as the installation of both the client and the server, points
// KZN_REGISTRY at <root>/registry.ini, logs on as "tester", uses code page 936 and stops the
// clock at 2024-05-15 10:20:30.045. Everything is put back in TearDown.
class InstallFixture : public ::testing::Test {
  protected:
    static constexpr const char* kLogon = "tester";

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        root_ = std::filesystem::temp_directory_path() /
                ("kz_data_" + std::to_string(::getpid()) + "_" + name);
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "kzn");
        std::filesystem::create_directories(root_ / "tmp");
        env_.emplace_back(std::make_unique<ScopedEnv>("KZN_REGISTRY", Path("registry.ini")));
        env_.emplace_back(std::make_unique<ScopedEnv>("KZN_LOGON", std::string(kLogon)));
        env_.emplace_back(std::make_unique<ScopedEnv>("TMPDIR", Path("tmp")));
        env_.emplace_back(std::make_unique<ScopedEnv>("KZN_ACP", std::nullopt));
        SetACPOverride(CP_GB);
        clock_.emplace(Stamp());
        WriteRegistry(Path("kzn"), Path("kzn"), "0");
    }

    void TearDown() override {
        clock_.reset();
        SetACPOverride(0);
        env_.clear();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    // The fixed time of the test clock.
    static TDateTime Stamp() { return EncodeDate(2024, 5, 15) + EncodeTime(10, 20, 30, 45); }

    // An absolute path below the temporary root.
    std::string Path(const std::string& relative) const { return (root_ / relative).string(); }
    // The install directory with its trailing separator.
    std::string Install() const { return Path("kzn") + "/"; }

    void WriteRegistry(const std::string& clientPath, const std::string& serverPath,
                       const std::string& profileType) {
        WriteRegistryText(
            "[HKEY_LOCAL_MACHINE\\Software\\KZN\\Keystone]\nClientPath=" + clientPath +
            "\nServerPath=" + serverPath + "\nProfileType=" + profileType + "\nUseKBIG5=0\n");
    }
    void WriteRegistryText(const std::string& text) {
        WriteWholeFile(root_ / "registry.ini", text);
    }
    void RemoveRegistry() { std::filesystem::remove(root_ / "registry.ini"); }

    // Writes a file below the install directory and returns its path.
    std::string WriteInstallFile(const std::string& relative, const std::string& text) {
        WriteWholeFile(root_ / "kzn" / relative, text);
        return Install() + relative;
    }
    void MakeInstallDir(const std::string& relative) {
        std::filesystem::create_directories(root_ / "kzn" / relative);
    }
    std::string ReadInstallFile(const std::string& relative) const {
        return ReadWholeFile(root_ / "kzn" / relative);
    }
    bool InstallFileExists(const std::string& relative) const {
        return std::filesystem::exists(root_ / "kzn" / relative);
    }

    std::filesystem::path root_;

  private:
    std::vector<std::unique_ptr<ScopedEnv>> env_;
    std::optional<ScopedClock> clock_;
};

}  // namespace kz::test
