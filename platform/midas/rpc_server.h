// The application-server side of the wire: accepts connections, keeps the objects each
// connection opened (one logon per connection: every connection gets its own server objects)
// and answers open, invoke and close. Objects are created through the program-identifier
// registry, so the same server objects serve remote and in-process clients.
//
// Threads: a few socket threads only read, frame, decode and write; the calls themselves (and
// the creation and freeing of objects) run on a pool of workers, so a slow call on one
// connection never holds up another. The calls of one connection run one at a time, in the
// order they arrived, and their replies go out in that order. When a connection ends (or the
// server stops) every object of it that is ICancellable is cancelled at once, from a socket
// thread and while a call of it may be running; the objects are freed after that call returns.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/midas/rpc_message.h"

namespace kz {

struct TRpcServerOptions {
    // The largest message, in bytes, and the most values it may hold (0: DefaultMaxElements).
    // A message past either is answered with an error and its connection closed.
    size_t MaxFrame = kDefaultMaxFrame;
    size_t MaxElements = 0;
    // A connection that sends nothing for this long (while none of its calls runs) is closed.
    std::chrono::milliseconds IdleTimeout{std::chrono::minutes(30)};
    // A message must be complete within this time of its first byte.
    std::chrono::milliseconds ReadTimeout{std::chrono::seconds(60)};
    // Threads that read and write the sockets.
    int Threads = 2;
    // Threads that run the calls: at most this many calls run at once, server-wide.
    int Workers = 8;
    // Objects one connection may hold open at once.
    int MaxObjects = 256;
    // TLS: the server's certificate chain and private key (PEM files). When both are set every
    // connection must open with a TLS handshake (TLS 1.2 or later), completed within
    // ReadTimeout; when neither is, connections are plain TCP.
    std::string TlsCertFile;
    std::string TlsKeyFile;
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
    // The connections the server holds; one that has ended is dropped once its objects are
    // freed.
    int ConnectionCount() const;

    // The implementation, shared with the connections it serves (rpc_server.cpp).
    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace kz
