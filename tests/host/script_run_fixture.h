// Runs of the real kzhost, headless, on a program plug-in with a script on standard input,
// against the in-process server of a test installation on a copy of the sample database.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/rtl/sysutils.h"
#include "tests/host/host_fixture.h"

extern char** environ;

namespace kz::test {

struct HostRun {
    int status = -1;
    std::string out;
    std::string err;
};

class ScriptRunFixture : public HostFixture {
  protected:
    void SetUp() override {
        HostFixture::SetUp();
        // The child's in-process server finds the sample database through the server settings.
        WriteInstallFile("KeystoneS.ini",
                         "[DBE Setting]\nMainAlias=Zenith\nMainDBType=SQLITE\nMainDBName=kzn.db\n");
        password_.emplace("KZN_PASSWORD", std::string("kz-demo"));
    }
    void TearDown() override {
        password_.reset();
        HostFixture::TearDown();
    }

    // Runs kzhost headless on the test program with script on standard input; "%DIR%" in the
    // script stands for a scratch folder.
    HostRun Run(const std::string& script, std::vector<std::string> extra = {},
                const std::string& plugin = KZ_TEST_PLUGIN) {
        std::string in = Path("script.in"), out = Path("script.out"), err = Path("script.err");
        WriteWholeFile(in, Expand(script));
        std::vector<std::string> args{KZ_HOST_EXE, "--headless", "--install", Install()};
        if (extra.empty()) extra = {"--script", "-"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(plugin);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 0, in.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        pid_t pid = 0;
        int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&files);
        HostRun run;
        if (spawned != 0) {
            ADD_FAILURE() << "cannot start " << KZ_HOST_EXE;
            return run;
        }
        // A run that hangs is stopped, so that the suite reports it instead of waiting.
        int status = 0;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                ADD_FAILURE() << "kzhost did not finish";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = ReadWholeFile(out);
        run.err = ReadWholeFile(err);
        return run;
    }

    std::string Expand(const std::string& text) const {
        return StringReplaceAll(text, "%DIR%", Path("tmp"));
    }

  private:
    std::optional<ScopedEnv> password_;
};

}  // namespace kz::test
