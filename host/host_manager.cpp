// The work center's manager object.
#include "host/host_manager.h"

#include "host/attachment_objects.h"

#include "framework/data/brokers_support.h"
#include "framework/data/server_protocol.h"
#include "host/host_services.h"
#include "platform/rtl/exceptions.h"

namespace kz {

THostManager::THostManager(std::shared_ptr<THostSession> session, THostManagerOptions options)
    : session_(session ? std::move(session) : std::make_shared<THostSession>()), options_(options) {
    RegisterProperty("DependencyVersion",
                     [this](std::vector<Variant>&) { return Variant(options_.DependencyVersion); });
    RegisterProperty("ProductID",
                     [this](std::vector<Variant>&) { return Variant(options_.ProductID); });
    RegisterProperty("VersionType",
                     [this](std::vector<Variant>&) { return Variant(options_.VersionType); });

    RegisterMethod("Connect", [this](std::vector<Variant>& a) {
        RequireArgs("Connect", a, 2);
        std::optional<std::string> password;
        if (a.size() > 2 && !a[2].IsEmptyOrNull()) password = VarToStr(a[2]);
        return Variant(session_->Connect(VarToStr(a[0]), VarToStr(a[1]), password));
    });
    // The ticket of the host session's sign-in: a program's own server connections present it
    // ("UseTicket") instead of asking the user for the password again.
    RegisterProperty("Ticket", [this](std::vector<Variant>&) {
        return Variant(session_->Connected() ? session_->Ticket() : std::string());
    });
    RegisterMethod("OpenWithParams", [this](std::vector<Variant>& a) {
        RequireArgs("OpenWithParams", a, 1);
        const Variant& p = a[0];
        std::string user = brokers::ElementText(p, 0);
        std::string company = brokers::ElementText(p, 1);
        std::string companyDB = brokers::ElementText(p, 2);
        if (user.empty() || company.empty()) return Variant(false);
        if (!session_->Connected() || session_->UserID != user || session_->CompanyID != company)
            if (!session_->Connect(user, company)) return Variant(false);
        return Variant(companyDB.empty() || companyDB == session_->CompanyDB);
    });
    RegisterMethod("GetMessage", [this](std::vector<Variant>& a) {
        RequireArgs("GetMessage", a, 2);
        if (!session_->Connected()) return Variant(std::string());
        return session_->Service().Call(protocol::service::kGetMessage,
                                        {a[0], a[1], session_->Language});
    });
    RegisterMethod("Com_Validator", [this](std::vector<Variant>&) {
        if (validator_.IsEmpty())
            validator_ = Variant(std::make_shared<TValidatorService>(session_));
        return validator_;
    });
    RegisterMethod("Com_F2Window", [this](std::vector<Variant>&) {
        if (lookupWindow_.IsEmpty())
            lookupWindow_ = Variant(std::make_shared<TLookupWindowService>(session_));
        return lookupWindow_;
    });
    RegisterMethod("Com_Counter", [this](std::vector<Variant>&) {
        if (counter_.IsEmpty()) counter_ = Variant(std::make_shared<TCounterService>(session_));
        return counter_;
    });
    RegisterMethod("CallHelp", [this](std::vector<Variant>& a) {
        RequireArgs("CallHelp", a, 1);
        const Variant& topic = a[0];
        if (topic.IsArray())
            session_->HelpRequests.push_back(
                {brokers::ElementText(topic, 0), brokers::ElementText(topic, 1)});
        else
            session_->HelpRequests.push_back({std::string(), VarToStr(topic)});
        if (session_->OnHelp) session_->OnHelp(session_->HelpRequests.back());
        return Variant();
    });
    RegisterMethod("ExecWork", [this](std::vector<Variant>& a) {
        RequireArgs("ExecWork", a, 4);
        if (a.size() < 5) a.emplace_back();
        return Variant(ExecWork(a[0], a[1], a[2],
                                a[3].IsEmptyOrNull() ? kShowModeless : a[3].AsInteger(), a[4]));
    });
}

THostManager::~THostManager() = default;

Variant THostManager::Create(std::shared_ptr<THostSession> session, THostManagerOptions options) {
    auto manager = std::make_shared<THostManager>(std::move(session), options);
    manager->self_ = manager;
    return Variant(std::shared_ptr<IDispatch>(manager));
}

int32_t THostManager::ExecWork(const Variant& info, const Variant& params, const Variant& options,
                               int32_t mode, Variant& result) {
    TProgramLaunch launch;
    launch.UserID = brokers::ElementText(info, 0);
    launch.CompanyID = brokers::ElementText(info, 1);
    launch.ProgramCode = brokers::ElementText(info, 2);
    Variant window = brokers::Element(info, 3);
    launch.ParentWindow = window.IsEmptyOrNull() ? 0 : static_cast<uintptr_t>(window.AsInt64());
    launch.Params = params;
    launch.Options = options;
    launch.ShowMode = mode;
    if (auto self = self_.lock()) launch.Manager = Variant(self);

    if (!session_->Connected()) return -4;
    try {
        if (launch.UserID.empty()) launch.UserID = session_->UserID;
        if (launch.CompanyID.empty()) launch.CompanyID = session_->CompanyID;
        launch.CompanyDB = session_->CompanyDB;
        Variant allowed = session_->Service().Call(protocol::service::kCheckProgramRight,
                                                   {launch.UserID, launch.ProgramCode});
        if (!allowed.AsBoolean()) return kLaunchNoRight;
    } catch (const std::exception&) {
        return -4;
    }
    try {
        return session_->Launcher()->Launch(launch, result);
    } catch (const std::exception&) {
        return kLaunchFailed;
    }
}

void RegisterHostManager() {
    RegisterOleClass(kManagerProgId, [] {
        std::shared_ptr<IDispatch> manager = THostManager::Create().AsDispatch();
        // A program that makes its own manager (a developer's run without the host) gets the
        // attachment window and the document service of that manager's session.
        RegisterAttachmentObjects(static_cast<THostManager&>(*manager).SharedSession());
        return manager;
    });
}

}  // namespace kz
