// The client side of the wire: one TCP connection, synchronous calls with a time limit, and
// remote objects that answer late-bound calls by forwarding them.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/midas/rpc_message.h"
#include "platform/rtl/automation.h"

namespace kz {

class TRpcClient : public std::enable_shared_from_this<TRpcClient> {
  public:
    TRpcClient();
    ~TRpcClient();
    TRpcClient(const TRpcClient&) = delete;
    TRpcClient& operator=(const TRpcClient&) = delete;

    // ERpcError when the server cannot be reached within the timeout.
    void Connect(const std::string& host, uint16_t port,
                 std::chrono::milliseconds timeout = std::chrono::seconds(10));
    void Close();
    bool Connected() const;
    // Sends a request and waits for its response. A failure reported by the server raises
    // ERpcError with the server's message; a broken or silent connection raises ERpcError and
    // closes the connection.
    Variant Call(const std::string& method, std::vector<Variant> params);
    std::chrono::milliseconds CallTimeout{std::chrono::minutes(5)};
    size_t MaxFrame = kDefaultMaxFrame;
    // TLS (set before Connect): the connection opens with a handshake that checks the server's
    // certificate against TlsCaFile (PEM; empty: the system's certificates) and its name
    // against the host connected to.
    bool Tls = false;
    std::string TlsCaFile;

    // Opens a server object by program identifier and returns it as an automation object.
    Variant Open(const std::string& progId);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    mutable std::mutex lock_;
};

// A server object reached through a client: calls by member name travel as "invoke".
class TRemoteObject : public IDispatch {
  public:
    TRemoteObject(std::shared_ptr<TRpcClient> client, int32_t handle);
    ~TRemoteObject() override;
    Variant Invoke(std::string_view member, DispatchKind kind, std::vector<Variant>& args) override;
    int32_t Handle() const { return handle_; }

  private:
    std::shared_ptr<TRpcClient> client_;
    int32_t handle_;
};

}  // namespace kz
