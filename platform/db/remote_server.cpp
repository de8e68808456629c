// Remote servers: the adapter to an automation server object, and the local connection.
#include "platform/db/remote_server.h"

#include "platform/db/db_types.h"
#include "platform/db/provider.h"

namespace kz {

KZ_DEFINE_CLASS(TCustomRemoteServer, TComponent)
void TCustomRemoteServer::DescribeClass(TClassBuilder<TCustomRemoteServer>&) {}
KZ_DEFINE_CLASS(TLocalConnection, TCustomRemoteServer)
void TLocalConnection::DescribeClass(TClassBuilder<TLocalConnection>&) {}

// Replacing the server also drops the cached adapter, so the next GetServer wraps the new object
// instead of returning one built over the old.
void TCustomRemoteServer::SetAppServer(const Variant& server) {
    appServer_ = server;
    adapter_.reset();
}

std::shared_ptr<IAppServer> TCustomRemoteServer::GetServer() {
    // A server given through SetServer wins, even when AppServer also holds an automation object.
    if (direct_) return direct_;
    if (appServer_.Type() != VarType::Dispatch)
        DatabaseError("The remote server is not connected", Name());
    // The adapter is built once and then reused until SetAppServer resets it.
    if (!adapter_) adapter_ = std::make_shared<TDispatchAppServer>(appServer_);
    return adapter_;
}

std::shared_ptr<IAppServer> TLocalConnection::GetServer() {
    // Built on first use. The lambdas capture the owner pointer and look providers up at each
    // call, so providers the owner gains later are still found.
    if (!local_) {
        TComponent* owner = Owner();
        local_ = std::make_shared<TLocalAppServer>(
            [owner](const std::string& name) -> TProvider* {
                // Null when there is no owner, or when the named component is missing or is not a
                // TProvider.
                return owner ? As<TProvider>(owner->FindComponent(name)) : nullptr;
            },
            [owner] {
                std::vector<std::string> names;
                if (owner)
                    for (TComponent* c : owner->ComponentList())
                        if (As<TProvider>(c)) names.push_back(c->Name());
                return names;
            });
    }
    return local_;
}

}  // namespace kz
