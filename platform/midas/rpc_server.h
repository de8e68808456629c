// The application-server side of the wire: accepts connections, keeps the objects each
// connection opened (one logon per connection: every connection gets its own server objects)
// and answers open, invoke and close. Objects are created through the program-identifier
// registry, so the same server objects serve remote and in-process clients.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/midas/rpc_message.h"

namespace kz {

struct TRpcServerOptions {
    size_t MaxFrame = kDefaultMaxFrame;
    // A connection that sends nothing for this long is closed.
    std::chrono::milliseconds IdleTimeout{std::chrono::minutes(30)};
    // A message that has begun must be complete within this time.
    std::chrono::milliseconds ReadTimeout{std::chrono::seconds(60)};
    int Threads = 4;
    // One line per connection and per failed call.
    std::function<void(const std::string&)> Log;
};

class TRpcServer {
  public:
    explicit TRpcServer(TRpcServerOptions options = {});
    ~TRpcServer();
    TRpcServer(const TRpcServer&) = delete;
    TRpcServer& operator=(const TRpcServer&) = delete;

    // Binds and starts accepting; port 0 picks a free port. Returns the bound port. Raises
    // ERpcError when the address cannot be bound.
    uint16_t Start(const std::string& host, uint16_t port);
    // Stops accepting, closes every connection (freeing their objects) and joins the threads.
    void Stop();
    uint16_t Port() const;
    int ConnectionCount() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kz
