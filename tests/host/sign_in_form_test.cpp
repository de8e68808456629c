// Where the host's password comes from: the sign-in window (typed, or cancelled), a password
// file, the environment; headless with none of them the run is refused with a reason.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host/host_run.h"
#include "host/sign_in_form.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/stdctrls.h"

namespace kz {
namespace {

namespace fs = std::filesystem;

class SignInFormTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ScriptedDialogs()->Clear();
        ::unsetenv("KZN_PASSWORD");
        file_ = fs::temp_directory_path() / ("kz_pw_" + std::to_string(::getpid()));
    }
    void TearDown() override {
        ScriptedDialogs()->Clear();
        ::unsetenv("KZN_PASSWORD");
        fs::remove(file_);
    }
    fs::path file_;
};

TEST_F(SignInFormTest, TheWindowAsksOnceAndHidesWhatIsTyped) {
    std::string prompt;
    char shown = 0;
    ScriptedDialogs()->OnModalForm([&](TCustomForm* form) {
        auto* f = dynamic_cast<TSignInForm*>(form);
        ASSERT_NE(f, nullptr);
        prompt = f->Prompt->GetText();
        shown = f->Password->PasswordChar();
        f->Password->SetText("ds-demo");
        f->SetModalResult(mrOk);
    });
    EXPECT_EQ(AskPassword("DS", "KZN"), std::optional<std::string>("ds-demo"));
    EXPECT_NE(prompt.find("DS"), std::string::npos);
    EXPECT_NE(prompt.find("KZN"), std::string::npos);
    EXPECT_EQ(shown, '*');

    ScriptedDialogs()->OnModalForm([](TCustomForm* form) {
        dynamic_cast<TSignInForm*>(form)->Password->SetText("typed, then cancelled");
    });
    EXPECT_EQ(AskPassword("DS", "KZN"), std::nullopt);
}

TEST_F(SignInFormTest, PasswordSources) {
    THostRunOptions o;
    o.Headless = true;
    std::string why;
    EXPECT_EQ(RunPassword(o, why), std::nullopt);
    EXPECT_NE(why.find("--password-file"), std::string::npos) << why;

    ::setenv("KZN_PASSWORD", "from the environment", 1);
    EXPECT_EQ(RunPassword(o, why), std::optional<std::string>("from the environment"));

    // The file comes first; its first line is the password, a CR before the LF is not.
    std::ofstream(file_) << "from a file\r\nsecond line\n";
    o.PasswordFile = file_.string();
    EXPECT_EQ(RunPassword(o, why), std::optional<std::string>("from a file"));
    std::ofstream(file_) << "\n";
    EXPECT_EQ(RunPassword(o, why), std::nullopt);
    EXPECT_NE(why.find("holds no password"), std::string::npos) << why;
    fs::remove(file_);
    EXPECT_EQ(RunPassword(o, why), std::nullopt);
    EXPECT_NE(why.find("cannot read"), std::string::npos) << why;
}

}  // namespace
}  // namespace kz
