// TSocketConnection: reaches an application server object by program identifier, over TCP
// or, when the address is 127.0.0.1, in process through the same program-identifier registry.
#pragma once

#include <memory>
#include <string>

#include "platform/db/remote_server.h"
#include "platform/midas/rpc_client.h"

namespace kz {

class TSocketConnection : public TCustomRemoteServer {
    KZ_CLASS(TSocketConnection, TCustomRemoteServer)
  public:
    explicit TSocketConnection(TComponent* owner);
    ~TSocketConnection() override;

    std::string Address;
    std::string Host;  // used when Address is empty
    int Port = 211;
    std::string ServerName;  // the program identifier of the server object
    std::string ServerGUID;
    bool SupportCallbacks = false;
    TComponent* ObjectBroker = nullptr;
    std::chrono::milliseconds ConnectTimeout{std::chrono::seconds(10)};
    // A remote server reached through TLS, its certificate checked against TlsCaFile (PEM;
    // empty: the system's certificates).
    bool UseTls = false;
    std::string TlsCaFile;

    bool Connected() const override;
    void SetConnected(bool connected);
    // Raises ERpcError (remote) or EOleSysError (in process) when the server cannot be had.
    void Open() { SetConnected(true); }
    void Close() { SetConnected(false); }
    // True when the server object lives in this process.
    bool InProcess() const { return connected_ && !client_; }

    TNotifyEvent BeforeConnect;
    TNotifyEvent AfterConnect;
    TNotifyEvent BeforeDisconnect;
    TNotifyEvent AfterDisconnect;

  private:
    std::string Target() const { return Address.empty() ? Host : Address; }
    std::shared_ptr<TRpcClient> client_;
    bool connected_ = false;
};

}  // namespace kz
