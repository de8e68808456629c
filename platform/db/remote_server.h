// TCustomRemoteServer: the component a client data set reaches its provider through, and
// TLocalConnection, which offers the providers of its own owner in process.
#pragma once

#include <memory>

#include "platform/db/app_server.h"
#include "platform/rtl/component.h"
#include "platform/rtl/string_list.h"

namespace kz {

class TCustomRemoteServer : public TComponent {
    KZ_CLASS(TCustomRemoteServer, TComponent)
  public:
    explicit TCustomRemoteServer(TComponent* owner) : TComponent(owner) {}

    // The server object: an automation object answering the AS_ members.
    const Variant& AppServer() const { return appServer_; }
    virtual void SetAppServer(const Variant& server);
    // What the client data sets call; an adapter over AppServer unless a derived connection
    // supplies its own. EDatabaseError when there is no server.
    virtual std::shared_ptr<IAppServer> GetServer();
    virtual bool Connected() const { return !appServer_.IsEmptyOrNull() || direct_ != nullptr; }
    // An IAppServer used directly, without automation (in-process servers and tests).
    void SetServer(std::shared_ptr<IAppServer> server) { direct_ = std::move(server); }

  private:
    Variant appServer_;
    std::shared_ptr<IAppServer> direct_;
    std::shared_ptr<IAppServer> adapter_;
};

class TLocalConnection : public TCustomRemoteServer {
    KZ_CLASS(TLocalConnection, TCustomRemoteServer)
  public:
    explicit TLocalConnection(TComponent* owner) : TCustomRemoteServer(owner) {}
    std::shared_ptr<IAppServer> GetServer() override;
    bool Connected() const override { return true; }

  private:
    std::shared_ptr<IAppServer> local_;
};

}  // namespace kz
