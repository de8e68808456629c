// Starting programs from their plug-ins.
#include "host/program_launcher.h"

#include <cctype>
#include <filesystem>

#include "framework/data/brokers_support.h"
#include "framework/data/keystone_ini.h"
#include "host/hosted_program.h"
#include "platform/rtl/sysutils.h"

namespace kz {

namespace {

// Program codes are letters and digits; anything else could name a file elsewhere.
bool IsProgramCode(const std::string& code) {
    // Empty codes and codes longer than 32 characters are refused too.
    if (code.empty() || code.size() > 32) return false;
    for (char c : code)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

TPluginLauncher::TPluginLauncher(std::vector<std::string> folders) : folders_(std::move(folders)) {}

TPluginLauncher::~TPluginLauncher() {
    // The last started first, as windows close on shutdown.
    while (!running_.empty())
        running_.pop_back();
}

std::string TPluginLauncher::FindProgramFile(const std::string& programCode) const {
    if (!IsProgramCode(programCode)) return {};
    // The file name is the upper-cased code plus 'C.so', so 'cntq08' looks for CNTQ08C.so.
    const std::string file = UpperCase(programCode) + "C.so";
    for (const std::string& folder : folders_) {
        std::error_code ec;
        std::filesystem::path path = std::filesystem::path(folder) / file;
        // The error_code overload keeps an unreadable folder from throwing; it just counts as not
        // holding the file, and the first folder that holds it wins.
        if (std::filesystem::is_regular_file(path, ec)) return path.string();
    }
    return {};
}

int32_t TPluginLauncher::Launch(const TProgramLaunch& launch, Variant& result) {
    std::string file = FindProgramFile(launch.ProgramCode);
    if (file.empty()) return kLaunchNoFile;
    // Each stage has its own catch, so the code returned tells where the launch stopped: loading,
    // building the controller, or opening and showing.
    std::unique_ptr<TPluginModule> module;
    try {
        module = TPluginModule::Load(file);
    } catch (const std::exception&) {
        return kLaunchLoadFailed;
    }
    std::unique_ptr<THostedProgram> program;
    try {
        program = std::make_unique<THostedProgram>(std::move(module), launch.Manager,
                                                   TControllerNotifyEvent());
    } catch (const std::exception&) {
        return kLaunchNoController;
    }
    TDLLBaseController* c = program->Controller();
    try {
        // On a failed open or any exception below, program goes out of scope and frees the
        // controller before its module.
        if (c->Open(OpenParameters(launch.UserID, launch.CompanyID, launch.CompanyDB,
                                   launch.ParentWindow)) != 0)
            return kLaunchOpenFailed;
        // A start parameter that is not an array is passed as [Empty, value].
        if (!launch.Params.IsEmptyOrNull())
            c->SetStartParam(launch.Params.IsArray() ? launch.Params
                                                     : VarArrayOf({Variant(), launch.Params}));
        Variant mode = brokers::Element(launch.Options, 0);
        if (!mode.IsEmptyOrNull() && mode.AsInteger() != 0) {
            Variant switches = brokers::Element(launch.Options, 1);
            // When the options hold no switches, 0xFF is passed as the function switches.
            c->SetOpenMode(mode.AsInteger(), switches.IsEmptyOrNull() ? 0xFF : switches.AsInteger(),
                           brokers::Element(launch.Options, 2));
        }
        if (launch.ShowMode == kShowModal) {
            // A modal run returns here without keeping the program, so it is freed once the modal
            // form has closed and result is filled.
            c->ShowModalForm(result);
            return kLaunchOk;
        }
        // Modeless programs are kept in running_, so their controller and module stay alive after
        // Launch returns.
        c->SetVisible(-1);
    } catch (const std::exception&) {
        return kLaunchFailed;
    }
    running_.push_back(std::move(program));
    return kLaunchOk;
}

std::vector<std::string> ProgramFolders() {
    // Package folders come first and the client folder last, so a plug-in in a package folder is
    // found before one of the same name in the client folder.
    TKeystoneIniC ini;
    std::vector<std::string> folders;
    folders.reserve(static_cast<size_t>(ini.WorkDLLPaths->Count()) + 1);
    for (int i = 0; i < ini.WorkDLLPaths->Count(); ++i)
        folders.push_back(ini.WorkDLLPaths->Get(i));
    if (!ini.ClientPath.empty()) folders.push_back(ini.ClientPath);
    return folders;
}

}  // namespace kz
