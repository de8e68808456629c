// Starting another program for the host manager's "ExecWork": a replaceable launcher, and the
// one that loads the program's plug-in into this process.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/variant.h"

namespace kz {

class THostedProgram;

// Results of a launch (the codes "ExecWork" answers).
constexpr int32_t kLaunchOk = 0;
constexpr int32_t kLaunchNoFile = -1;
constexpr int32_t kLaunchLoadFailed = -2;
constexpr int32_t kLaunchNoController = -3;
constexpr int32_t kLaunchNoRight = -5;
constexpr int32_t kLaunchOpenFailed = -6;
constexpr int32_t kLaunchFailed = -7;

// Show modes of a launch.
constexpr int32_t kShowModal = 1;
constexpr int32_t kShowModeless = 2;

struct TProgramLaunch {
    std::string UserID;
    std::string CompanyID;
    std::string CompanyDB;
    std::string ProgramCode;
    uintptr_t ParentWindow = 0;
    // Start parameters handed to the program's SetStartParam (Empty: none).
    Variant Params;
    // [open mode, function switches, mode parameter]; an open mode of 0 leaves the program's
    // own mode.
    Variant Options;
    int32_t ShowMode = kShowModeless;
    // The manager the program is given.
    Variant Manager;
};

class IProgramLauncher {
  public:
    virtual ~IProgramLauncher() = default;
    // Starts the program; result receives what a modal run returns. One of the codes above.
    virtual int32_t Launch(const TProgramLaunch& launch, Variant& result) = 0;
};

// Loads "<program code>C.so" from the given folders (the first that holds it), opens it with
// the launch's user and company and shows it. Programs run in this process until the
// launcher is destroyed.
class TPluginLauncher : public IProgramLauncher {
  public:
    explicit TPluginLauncher(std::vector<std::string> folders);
    ~TPluginLauncher() override;

    int32_t Launch(const TProgramLaunch& launch, Variant& result) override;
    // The plug-in file of a program, or empty when no folder holds it.
    std::string FindProgramFile(const std::string& programCode) const;
    int RunningCount() const { return static_cast<int>(running_.size()); }

  private:
    std::vector<std::string> folders_;
    std::vector<std::unique_ptr<THostedProgram>> running_;
};

// The folders a client installation keeps its program plug-ins in: the package folders of
// "KeystoneC.ini", then the client folder.
std::vector<std::string> ProgramFolders();

}  // namespace kz
