// Program plug-ins in the host: loading by file name, the controller's notifications as the
// host sees them, and plug-ins that cannot serve.
#include "host/hosted_program.h"

#include <gtest/gtest.h>

#include "platform/vcl/dialogs.h"
#include "tests/host/host_fixture.h"

namespace kz {
namespace {

using Codes = std::vector<int32_t>;

// Each program loads KZ_TEST_PLUGIN afresh through TPluginModule::Load and reports every
// controller notification code into codes_, in the order they arrive.
class HostedProgramTest : public test::HostFixture {
  protected:
    // A program of the test plug-in whose notifications go to codes_.
    std::unique_ptr<THostedProgram> Load(const Variant& manager) {
        auto notify = TControllerNotifyEvent::Function(
            [this](int32_t code, TDLLBaseController*) { codes_.push_back(code); });
        return std::make_unique<THostedProgram>(TPluginModule::Load(KZ_TEST_PLUGIN), manager,
                                                notify);
    }
    Codes codes_;
};

// Open returns 0 and notifies created; each change of visibility notifies shown or hidden, and
// Destroy on a program whose form is still open notifies closed and then destroyed.
TEST_F(HostedProgramTest, ModelessRunNotifiesInOrder) {
    Variant manager = SignIn("KZ");
    auto program = Load(manager);
    TDLLBaseController& c = *program->Controller();
    EXPECT_TRUE(c.HasNoForm());
    ASSERT_EQ(c.Open(OpenParameters("KZ", "KZN", "KZNDEMO", 0)), 0);
    EXPECT_EQ(codes_, (Codes{kNotifyCreated}));
    EXPECT_EQ(c.SetStartParam(VarArrayOf({Variant(), "MA001='ADM'"})), 0);
    EXPECT_EQ(c.SetOpenMode(3, 0xFF, Variant()), 0);
    c.SetVisible(kWordTrue);
    EXPECT_EQ(c.GetVisible(), kWordTrue);
    Variant info;
    // While the form exists, GetConnectionInfo returns 0 and fills a four-element array: user,
    // company, program id and the program's name.
    EXPECT_EQ(c.GetConnectionInfo(info), 0);
    // The program's name is the one the program register gives TSTQ01.
    EXPECT_TRUE(info.Same(VarArrayOf({"KZ", "KZN", "TSTQ01", "测试查询作业"})))
        << VarToStr(info[3]);
    c.SetVisible(kWordFalse);
    c.SetVisible(kWordTrue);
    program->Destroy();
    EXPECT_EQ(codes_, (Codes{kNotifyCreated, kNotifyShown, kNotifyHidden, kNotifyShown,
                             kNotifyClosed, kNotifyDestroyed}));
}

// Once CloseForm(0) has closed the form, the controller reports no form and is not visible, and
// GetConnectionInfo returns -1; Destroy then adds only the destroyed notification.
TEST_F(HostedProgramTest, ClosingTheFormThenDestroyingTheController) {
    Variant manager = SignIn("KZ");
    auto program = Load(manager);
    TDLLBaseController& c = *program->Controller();
    c.Open(OpenParameters("KZ", "KZN", "KZNDEMO", 0));
    c.SetVisible(kWordTrue);
    c.CloseForm(0);
    EXPECT_TRUE(c.HasNoForm());
    EXPECT_EQ(c.GetVisible(), kWordFalse);
    Variant info;
    EXPECT_EQ(c.GetConnectionInfo(info), -1);
    program->Destroy();
    // Nothing more once the form is gone.
    EXPECT_EQ(codes_, (Codes{kNotifyCreated, kNotifyShown, kNotifyClosed, kNotifyDestroyed}));
}

// The rows lie one below and one above 8000; the manager is created with no session, and Open
// throws for either version.
TEST_F(HostedProgramTest, AHostOfAnotherVersionIsRefused) {
    struct Row {
        const char* name;
        int32_t version;
    };
    const Row rows[] = {{"older host", 7999}, {"newer host", 8001}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        codes_.clear();
        THostManagerOptions options;
        options.DependencyVersion = r.version;
        Variant manager = THostManager::Create(nullptr, options);
        auto program = Load(manager);
        EXPECT_THROW(program->Controller()->Open(OpenParameters("KZ", "KZN", "KZNDEMO", 0)),
                     Exception);
        // The form stays created without the controller's hooks: destroying the controller
        // closes it (0x140), and no destroy notification comes from an unhooked form.
        program->Destroy();
        EXPECT_EQ(codes_, (Codes{kNotifyClosed}));
    }
}

// Load throws EPluginError for a path that does not exist, for a file that is not a shared
// library, and for a bare library name, which is taken as a path rather than looked up on the
// loader's search path.
TEST_F(HostedProgramTest, FilesThatAreNoPlugIns) {
    struct Row {
        const char* name;
        std::string path;
        std::string message;
    };
    // WriteInstallFile's result serves as the written file's path.
    std::string text = WriteInstallFile("C_PKG/NOTAC.so", "not a shared library");
    const Row rows[] = {
        {"missing file", Install() + "C_PKG/NONE01C.so",
         "The program file \"" + Install() + "C_PKG/NONE01C.so\" does not exist"},
        {"not a library", text, "The program file \"" + text + "\" cannot be loaded: "},
        {"a bare library name is not searched for", "libm.so.6",
         "The program file \"libm.so.6\" does not exist"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        try {
            TPluginModule::Load(r.path);
            ADD_FAILURE() << "loaded";
        } catch (const EPluginError& e) {
            // Only the start of the message is compared, since the "cannot be loaded" text goes on
            // with the system loader's own error.
            EXPECT_EQ(std::string(e.what()).substr(0, r.message.size()), r.message);
        }
    }
}

// A real shared library without the GetController entry point is refused; the test is skipped when
// none of the listed system libraries exists.
TEST_F(HostedProgramTest, ALibraryWithoutGetController) {
    std::string lib;
    for (const char* candidate :
         {"/lib/x86_64-linux-gnu/libz.so.1", "/usr/lib/x86_64-linux-gnu/libz.so.1",
          "/lib/x86_64-linux-gnu/libm.so.6"})
        if (std::filesystem::exists(candidate)) {
            lib = candidate;
            break;
        }
    if (lib.empty()) GTEST_SKIP() << "no system library at a known place";
    try {
        TPluginModule::Load(lib);
        ADD_FAILURE() << "loaded";
    } catch (const EPluginError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "The program file \"" + lib + "\" does not export GetController");
    }
}

// ExecWork looks up the program file in the installation's C_PKG folder, so the test plug-in is
// copied there as TSTQ01C.so.
TEST_F(HostedProgramTest, ProgramsStartedThroughExecWorkShareTheManager) {
    std::filesystem::create_directories(root_ / "kzn" / "C_PKG");
    std::filesystem::copy_file(KZ_TEST_PLUGIN, root_ / "kzn" / "C_PKG" / "TSTQ01C.so");
    Variant manager = SignIn("DS");
    THostManager& m = ManagerOf(manager);
    Variant result;
    // Mode 2, unlike the modal mode 1 below, leaves the program running, and the session's
    // launcher counts it once.
    EXPECT_EQ(m.ExecWork(VarArrayOf({"DS", "KZN", "TSTQ01", 0}), Variant(), Variant(), 2, result),
              0);
    auto* launcher = dynamic_cast<TPluginLauncher*>(m.Session().Launcher());
    ASSERT_NE(launcher, nullptr);
    EXPECT_EQ(launcher->RunningCount(), 1);
    // FindProgramFile matches the id regardless of case and adds the C suffix and ".so"; an id
    // with a path part such as "../" finds nothing.
    EXPECT_EQ(launcher->FindProgramFile("tstq01"),
              (root_ / "kzn" / "C_PKG" / "TSTQ01C.so").string());
    EXPECT_EQ(launcher->FindProgramFile("../TSTQ01"), "");
    // A modal run comes back when the window closes (headless: at once).
    EXPECT_EQ(m.ExecWork(VarArrayOf({"DS", "KZN", "TSTQ01", 0}), Variant(), Variant(), 1, result),
              0);
    // The modal run has already ended, so only the program started in mode 2 is still counted.
    EXPECT_EQ(launcher->RunningCount(), 1);
    m.Session().Shutdown();
}

}  // namespace
}  // namespace kz
