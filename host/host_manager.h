// THostManager: the work center's automation manager ("ZenithWorkCenter.Manager") that every
// program's controller and broker talk to.
#pragma once

#include <memory>
#include <string>

#include "host/host_session.h"
#include "platform/rtl/automation.h"

namespace kz {

constexpr const char* kManagerProgId = "ZenithWorkCenter.Manager";

struct THostManagerOptions {
    int32_t DependencyVersion = 8000;
    int32_t ProductID = 1;
    int32_t VersionType = 0;
};

// Properties "DependencyVersion", "ProductID", "VersionType". Methods:
//   Connect(user, company) -> Boolean
//   OpenWithParams([user, company, company database, window, extra]) -> Boolean
//   GetMessage(kind, code) -> catalogue text in the user's language
//   Com_Validator, Com_F2Window, Com_Counter -> the service objects (one each per manager)
//   CallHelp([program, keyword]) -> recorded
//   ExecWork(info, parameters, options, show mode, out result) -> code
// ExecWork's info is [user, company, program code, window]; options are those of
// TProgramLaunch; codes: 0 started, -1 no program file, -2 not loadable, -3 no controller,
// -4 the rights could not be read, -5 no right to run the program, -6 the program did not
// open, -7 anything else. Started programs hold the manager: THostSession::Shutdown closes
// them.
class THostManager : public TAutoObject {
  public:
    explicit THostManager(std::shared_ptr<THostSession> session = nullptr,
                          THostManagerOptions options = {});
    ~THostManager() override;

    THostSession& Session() const { return *session_; }
    const std::shared_ptr<THostSession>& SharedSession() const { return session_; }
    const THostManagerOptions& Options() const { return options_; }

    // The manager as an automation variant whose services keep the session alive.
    static Variant Create(std::shared_ptr<THostSession> session = nullptr,
                          THostManagerOptions options = {});

    int32_t ExecWork(const Variant& info, const Variant& params, const Variant& options,
                     int32_t mode, Variant& result);

  private:
    std::shared_ptr<THostSession> session_;
    THostManagerOptions options_;
    Variant validator_;
    Variant lookupWindow_;
    Variant counter_;
    // Set by Create, so that programs the manager starts are given the same manager.
    std::weak_ptr<IDispatch> self_;
};

// Registers "ZenithWorkCenter.Manager" with the program-identifier registry; every creation
// gets its own session.
void RegisterHostManager();

}  // namespace kz
