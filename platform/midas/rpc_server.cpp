// The application-server side of the wire, on Asio: one io_context per socket thread (a
// connection's handlers all run on its thread, so none needs a strand) and a worker pool for
// the calls.
#include "platform/midas/rpc_server.h"

#include <asio.hpp>
#include <asio/ssl.hpp>
#include <msgpack.hpp>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/rtl/automation.h"

namespace kz {

namespace {

using asio::ip::tcp;
using Clock = std::chrono::steady_clock;

// A read takes at most kReadSize bytes into the session's buffer and the reader joins a document
// across reads, so a larger message just takes several reads. kMaxQueued bounds how many parsed
// requests wait behind the running call. kKeptBuffer bounds the capacity a reply buffer may keep
// between writes.
constexpr size_t kReadSize = 64 * 1024;
// Requests read ahead of the running call before reading pauses.
constexpr size_t kMaxQueued = 64;
// A reply buffer kept between writes up to this size; a larger one is given back.
constexpr size_t kKeptBuffer = 64 * 1024;

// Declared early so that Impl can keep its sessions keyed by Session pointer.
class Session;

}  // namespace

// The server's shared state. Accept, BackOff and Stop's closing handler all run on ios[0], the
// acceptor's context. The mutex guards sessions and acceptorClosed, and the condition variable
// wakes Stop when either changes.
struct TRpcServer::Impl {
    explicit Impl(TRpcServerOptions o) : options(std::move(o)) {}
    TRpcServerOptions options;
    std::vector<std::unique_ptr<asio::io_context>> ios;
    // Each guard keeps its context's run() from returning while the context has no work. Stop
    // clears them so the socket threads can end.
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> guards;
    // Workers run the calls and destroy freed objects, keeping blocking work off the socket
    // threads.
    std::unique_ptr<asio::thread_pool> pool;
    // The TLS context of the connections; without TLS it only carries the streams' unused layer.
    std::unique_ptr<asio::ssl::context> tls;
    bool useTls = false;
    std::unique_ptr<tcp::acceptor> acceptor;
    // Runs on ios[0] and delays the next accept after the process has run out of descriptors or
    // memory.
    std::unique_ptr<asio::steady_timer> backoff;
    std::vector<std::thread> threads;
    // Picks contexts round robin: with three contexts, successive accepts go to ios[0], ios[1],
    // ios[2], ios[0].
    size_t nextIo = 0;
    bool backingOff = false;  // touched on the accepting thread only
    bool stopping = false;    // likewise

    std::mutex lock;
    std::condition_variable changed;
    // The pointers are weak, so the map never keeps a session alive. A session's destructor
    // removes its own entry through Closed.
    std::unordered_map<Session*, std::weak_ptr<Session>> sessions;
    // Stop's wait also needs this flag, so it cannot finish before the acceptor is closed, even
    // when no session exists yet.
    bool acceptorClosed = false;
    // The port actually bound, which differs from the one asked for when that was 0.
    uint16_t port = 0;
    bool running = false;

    void Log(const std::string& line) const {
        if (options.Log) options.Log(line);
    }
    void Accept();
    void BackOff(const asio::error_code& ec);
    // Runs from a session's destructor on whatever thread drops the last reference, a socket
    // thread or a worker. Emptying the map is what lets Stop return.
    void Closed(Session* s) {
        std::lock_guard guard(lock);
        sessions.erase(s);
        changed.notify_all();
    }
};

namespace {

// One connection. Every pending read, write, timer wait and posted call holds a shared_ptr to it,
// so it lives until the last of them completes.
class Session : public std::enable_shared_from_this<Session> {
  public:
    // The TLS stream is built even without TLS, and socket_ refers to its inner socket. stream_ is
    // declared before socket_, so that reference is valid when it is taken.
    Session(TRpcServer::Impl& server, asio::io_context& io, tcp::socket socket)
        : server_(server),
          options_(server.options),
          io_(io),
          stream_(std::move(socket), *server.tls),
          socket_(stream_.next_layer()),
          tls_(server.useTls),
          timer_(io),
          reader_(options_.MaxFrame, options_.MaxElements),
          buffer_(new char[kReadSize]) {
        // A failed endpoint query leaves the peer as "?" instead of throwing. A failure to set
        // no_delay is ignored.
        asio::error_code ec;
        auto ep = socket_.remote_endpoint(ec);
        peer_ = ec ? std::string("?") : ep.address().to_string() + ":" + std::to_string(ep.port());
        socket_.set_option(tcp::no_delay(true), ec);
    }
    ~Session() { server_.Closed(this); }

    asio::io_context& Io() { return io_; }

    // The rest runs on the connection's socket thread, except where it says otherwise.
    void Start() {
        // Accept posts this onto the session's own context, so it runs on that socket thread.
        Log("connection from " + peer_);
        lastActivity_ = Clock::now();
        // Without TLS, the idle timer starts and reading begins at once.
        if (!tls_) {
            ArmTimer(lastActivity_ + options_.IdleTimeout);
            Read();
            return;
        }
        // Nothing is read before the handshake, and it must end within the read timeout.
        handshakeDeadline_ = lastActivity_ + options_.ReadTimeout;
        ArmTimer(handshakeDeadline_);
        stream_.async_handshake(asio::ssl::stream_base::server, [self = shared_from_this()](
                                                                    const asio::error_code& ec) {
            // The timer may already have closed the connection for a slow handshake.
            if (self->closed_) return;
            if (ec) {
                self->Close("refused: TLS handshake failed: " + ec.message());
                return;
            }
            // The timer stays armed at the handshake deadline. When it fires, OnTimer sees
            // handshaken_ and applies the idle rule from this new lastActivity_.
            self->handshaken_ = true;
            self->lastActivity_ = Clock::now();
            self->Read();
        });
    }

    // Ends the connection: its objects are cancelled now and freed on the pool once no call of
    // theirs runs.
    void Close(const std::string& why) {
        // Idempotent. Every later path checks closed_, so handlers that complete after this do
        // nothing.
        if (closed_) return;
        closed_ = true;
        // An empty reason closes quietly, as for an orderly end of stream or a close after the
        // final reply.
        if (!why.empty()) Log("connection " + peer_ + " " + why);
        asio::error_code ec;
        timer_.cancel();
        // Errors are ignored. Outstanding reads and writes complete with an error, and their
        // handlers return on closed_.
        socket_.shutdown(tcp::socket::shutdown_both, ec);
        socket_.close(ec);
        // Queued requests are dropped without an answer.
        queue_.clear();
        // The lock is held only to copy the handles, so Cancel runs without it.
        std::vector<std::shared_ptr<IDispatch>> objects;
        {
            std::lock_guard guard(objectsLock_);
            for (auto& [handle, object] : objects_)
                objects.push_back(object);
        }
        // Only objects implementing ICancellable are cancelled. A failing Cancel is logged and the
        // loop goes on, so each remaining object still gets its turn.
        for (auto& object : objects)
            if (auto* c = dynamic_cast<ICancellable*>(object.get())) {
                try {
                    c->Cancel();
                } catch (const std::exception& e) {
                    Log("cancelling an object of " + peer_ + " failed: " + e.what());
                }
            }
        // With a call running, freeing waits for OnCallDone, which sees closed_. Either way
        // FreeObjects is reached once, after no call of the connection runs.
        if (!busy_) FreeObjects();
    }

  private:
    // A request waiting for its turn, or an answer already known (a request that could not be
    // read), kept in line so that replies go out in order.
    struct Pending {
        // When error is set, the request is not run: the error text is its answer, sent in its
        // place in the queue.
        TRpcRequest request;
        std::optional<std::string> error;
        bool fatal = false;  // the stream is damaged: close once this is answered
    };

    void Log(const std::string& line) const { server_.Log(line); }

    // The expiry is recorded so OnData can tell whether a nearer deadline needs the timer moved.
    // expires_at cancels the previous wait, whose handler returns on the error.
    void ArmTimer(Clock::time_point at) {
        timerExpiry_ = at;
        timer_.expires_at(at);
        timer_.async_wait([self = shared_from_this()](const asio::error_code& ec) {
            if (ec || self->closed_) return;
            self->OnTimer();
        });
    }

    // The timer is armed once and moved only when a message begins: reads just note the time.
    void OnTimer() {
        // Example with IdleTimeout 60 s: the timer is armed for t=60 at t=0, and a read happens at
        // t=30. At t=60 idleEnd is t=90, so the timer is rearmed for t=90 instead of closing.
        auto now = Clock::now();
        // Before the handshake ends, only its deadline counts.
        if (tls_ && !handshaken_) {
            if (now >= handshakeDeadline_) {
                Close("timed out: the TLS handshake was not complete within " +
                      std::to_string(options_.ReadTimeout.count()) + " ms");
                return;
            }
            ArmTimer(handshakeDeadline_);
            return;
        }
        // A partial message is timed only while a read is outstanding. When reading is paused
        // because the queue is full or the stream is damaged, the partial message has no deadline.
        bool partial = reading_ && reader_.HasPartial();
        if (partial && now >= messageDeadline_) {
            Close("timed out: a message was not complete within " +
                  std::to_string(options_.ReadTimeout.count()) + " ms");
            return;
        }
        // A running call is the server's wait, not the client's.
        auto idleEnd = busy_ ? now + options_.IdleTimeout : lastActivity_ + options_.IdleTimeout;
        if (!busy_ && now >= idleEnd) {
            Close("timed out: idle");
            return;
        }
        // Wakes at whichever comes first, the idle end or the message deadline.
        ArmTimer(partial ? std::min(idleEnd, messageDeadline_) : idleEnd);
    }

    void Read() {
        // Reading pauses while kMaxQueued requests wait. Pump and write completion call Read again
        // once the queue shrinks. stopReading_ ends reading for good after a damaged stream.
        if (reading_ || closed_ || stopReading_ || queue_.size() >= kMaxQueued) return;
        reading_ = true;
        auto done = [self = shared_from_this()](const asio::error_code& ec, size_t n) {
            // Cleared first so that OnData's own call to Read can start the next read.
            self->reading_ = false;
            if (self->closed_) return;
            if (ec) {
                // End of file and a TLS stream truncated by the peer count as an ordinary end and
                // are closed quietly.
                bool ended = ec == asio::error::eof || ec == asio::ssl::error::stream_truncated;
                self->Close(ended ? "" : "lost: " + ec.message());
                return;
            }
            self->OnData(n);
        };
        // The one buffer is reused because only one read is ever outstanding, and OnData feeds its
        // bytes before the next read starts.
        auto buffer = asio::buffer(buffer_.get(), kReadSize);
        if (tls_)
            stream_.async_read_some(buffer, std::move(done));
        else
            socket_.async_read_some(buffer, std::move(done));
    }

    void OnData(size_t n) {
        auto now = Clock::now();
        lastActivity_ = now;
        std::optional<uint64_t> partialBefore;
        // The start before feeding tells whether this read began a new partial message.
        if (reader_.HasPartial()) partialBefore = reader_.PartialStart();
        try {
            reader_.Feed(buffer_.get(), n);
            while (true) {
                std::optional<TRpcRequest> request;
                try {
                    // NextRequest is drained until nothing complete is left, so one read can queue
                    // several requests.
                    request = reader_.NextRequest();
                } catch (const ERpcError& e) {
                    // A request we could read the id of is answered and the stream goes on;
                    // a damaged stream cannot be resynchronised.
                    if (!reader_.BadId) throw;
                    Log("failed call from " + peer_ + ": " + e.Message());
                    // The id was readable, so an error reply with that id goes out in order and
                    // later requests on the stream still run.
                    queue_.push_back({{*reader_.BadId, {}, {}}, e.Message(), false});
                    continue;
                }
                if (!request) break;
                queue_.push_back({std::move(*request), std::nullopt, false});
            }
        } catch (const ERpcError& e) {
            Log("bad message from " + peer_ + ": " + e.Message());
            // Nothing can be resynchronised, so the stream gets one final error reply with id 0.
            // Once it is written, closeAfterWrite_ makes Write close.
            queue_.push_back({{0, {}, {}}, e.Message(), true});
            stopReading_ = true;
        }
        // The whole of a message must arrive within the read timeout of its first byte.
        if (reader_.HasPartial() && reader_.PartialStart() != partialBefore) {
            messageDeadline_ = now + options_.ReadTimeout;
            // A later deadline needs no rearm, because OnTimer always takes the earlier of the
            // idle end and the deadline.
            if (messageDeadline_ < timerExpiry_) ArmTimer(messageDeadline_);
        }
        Pump();
        Read();
    }

    // Starts the next call, or answers what is already known, in arrival order.
    void Pump() {
        // At most one call runs at a time. Known answers ahead of the next call are encoded
        // immediately, so replies keep arrival order.
        while (!busy_ && !queue_.empty() && !closed_) {
            Pending& p = queue_.front();
            if (!p.error) {
                busy_ = true;
                // The request is moved out before the pop, while p still refers to the front
                // entry.
                RunCall(std::move(p.request));
                queue_.pop_front();
                break;
            }
            try {
                EncodeResponse(out_, {p.request.Id, p.error, {}});
            } catch (const std::exception&) {
                // A reply that cannot be encoded leaves the stream unusable, so the connection
                // ends after what is already queued for writing.
                closeAfterWrite_ = true;
            }
            if (p.fatal) closeAfterWrite_ = true;
            queue_.pop_front();
        }
        // Read is called after Write because popping entries may have brought the queue back under
        // kMaxQueued.
        Write();
        Read();
    }

    void RunCall(TRpcRequest request) {
        // Handle and encoding run on a worker. An encoding failure, such as a result that cannot
        // be packed, becomes an error reply with the same id.
        asio::post(*server_.pool, [self = shared_from_this(), r = std::move(request)]() mutable {
            // On a worker.
            TRpcResponse response = self->Handle(r);
            msgpack::sbuffer reply;
            try {
                EncodeResponse(reply, response);
            } catch (const std::exception& e) {
                self->Log("failed call from " + self->peer_ + ": " + r.Method + ": " + e.what());
                EncodeResponse(reply,
                               {r.Id, std::string("The result cannot be sent: ") + e.what(), {}});
            }
            response = {};  // the result is in the reply now: free it before the reply is sent
            // Posted back to the socket thread, the only thread that touches out_, busy_ and the
            // queue.
            asio::post(self->io_, [self, reply = std::move(reply)]() mutable {
                self->OnCallDone(std::move(reply));
            });
        });
    }

    void OnCallDone(msgpack::sbuffer reply) {
        busy_ = false;
        lastActivity_ = Clock::now();
        // Close waited for this call before freeing the objects.
        if (closed_) {
            FreeObjects();
            return;
        }
        // An empty out_ takes the reply by move, with no copy. Otherwise the reply is appended
        // behind replies already waiting.
        if (out_.size() == 0)
            out_ = std::move(reply);
        else
            out_.write(reply.data(), reply.size());
        Pump();
    }

    // Only one write runs at a time. out_ and sending_ are swapped, so replies arriving during a
    // write gather in out_ for the next one. An empty out_ with closeAfterWrite_ set ends the
    // connection.
    void Write() {
        if (writing_ || closed_) return;
        if (out_.size() == 0) {
            if (closeAfterWrite_) Close("");
            return;
        }
        std::swap(out_, sending_);
        writing_ = true;
        auto done = [self = shared_from_this()](const asio::error_code& ec, size_t) {
            self->writing_ = false;
            // A buffer up to kKeptBuffer keeps its capacity for reuse through the next swap. A
            // larger one is replaced by an empty buffer to give its memory back.
            if (self->sending_.size() > kKeptBuffer)
                self->sending_ = msgpack::sbuffer(0);
            else
                self->sending_.clear();
            if (self->closed_) return;
            if (ec) {
                self->Close("lost: " + ec.message());
                return;
            }
            self->lastActivity_ = Clock::now();
            // Writes whatever replies gathered during this write.
            self->Write();
            self->Read();
        };
        auto buffer = asio::buffer(sending_.data(), sending_.size());
        if (tls_)
            asio::async_write(stream_, buffer, std::move(done));
        else
            asio::async_write(socket_, buffer, std::move(done));
    }

    // Frees the objects on a worker: their destructors may talk to a database.
    void FreeObjects() {
        // Swapped out under the lock and destroyed outside it on a worker. The captured pointer
        // keeps the session alive until then, so its destructor, and Closed, run after the objects
        // are gone.
        asio::post(*server_.pool, [self = shared_from_this()] {
            std::map<int32_t, std::shared_ptr<IDispatch>> objects;
            {
                std::lock_guard guard(self->objectsLock_);
                objects.swap(self->objects_);
            }
            size_t n = objects.size();
            objects.clear();
            self->Log("connection closed: " + self->peer_ + " (" + std::to_string(n) +
                      " object(s) freed)");
        });
    }

    // On a worker, one call of the connection at a time.
    TRpcResponse Handle(TRpcRequest& r) {
        // Every exception becomes the reply's error text under the request's id, so a failed call
        // never breaks the stream.
        TRpcResponse response;
        response.Id = r.Id;
        try {
            response.Result = Dispatch(r);
        } catch (const std::exception& e) {
            Log("failed call from " + peer_ + ": " + r.Method + ": " + e.what());
            response.Error = e.what();
        }
        return response;
    }

    Variant Dispatch(TRpcRequest& r) {
        if (r.Method == "open") {
            // The limit is checked before the object is made. A negative MaxObjects counts as 0,
            // so every open is refused.
            if (r.Params.size() != 1 || !r.Params[0].IsString())
                throw ERpcError("open needs a program identifier");
            {
                std::lock_guard guard(objectsLock_);
                if (objects_.size() >= static_cast<size_t>(std::max(0, options_.MaxObjects)))
                    throw ERpcError("A connection may hold at most " +
                                    std::to_string(options_.MaxObjects) +
                                    " objects open; close some first");
            }
            Variant object = CreateOleObject(r.Params[0].AsString());
            // Handles start at 1 and only grow. Only this connection's one running call touches
            // the counter.
            int32_t handle = nextHandle_++;
            std::lock_guard guard(objectsLock_);
            objects_[handle] = object.AsDispatch();
            return Variant(handle);
        }
        // An unknown handle still returns nil, so closing twice is harmless.
        if (r.Method == "close") {
            if (r.Params.size() != 1) throw ERpcError("close needs a handle");
            std::shared_ptr<IDispatch> object;
            {
                std::lock_guard guard(objectsLock_);
                auto it = objects_.find(r.Params[0].AsInteger());
                if (it == objects_.end()) return Variant::Null();
                object = std::move(it->second);
                objects_.erase(it);
            }
            // The moved-out pointer is released at return, after the lock is released, so a slow
            // destructor does not hold it.
            return Variant::Null();  // the object goes here, outside the lock
        }
        if (r.Method == "invoke") {
            if (r.Params.size() < 3 || !r.Params[1].IsString() || !r.Params[2].IsArray())
                throw ERpcError("invoke needs a handle, a member name and an argument array");
            std::shared_ptr<IDispatch> object;
            {
                // The lock is held only for the lookup. Invoke runs without it, so Close can take
                // its snapshot of the objects and cancel them during the call.
                std::lock_guard guard(objectsLock_);
                auto it = objects_.find(r.Params[0].AsInteger());
                if (it == objects_.end()) throw ERpcError("Unknown object handle");
                object = it->second;
            }
            // The arguments are moved out of the request. Invoke may change them, and they go back
            // as the second element.
            VarArray* a = r.Params[2].MutableArray();
            if (a->DimCount() != 1)
                throw ERpcError("invoke needs a one-dimensional argument array");
            std::vector<Variant> args = std::move(a->Elements());
            // Any kind other than 1 or 2 means a method call: kind 5 invokes a method.
            int kind = r.Params.size() > 3 ? r.Params[3].AsInteger() : 0;
            DispatchKind k = kind == 1   ? DispatchKind::PropertyGet
                             : kind == 2 ? DispatchKind::PropertyPut
                                         : DispatchKind::Method;
            Variant result = object->Invoke(r.Params[1].AsString(), k, args);
            // [result, arguments after the call], moved in rather than copied.
            Variant outArgs = VarArrayCreate({0, static_cast<int>(args.size()) - 1});
            std::vector<Variant>& out = outArgs.MutableArray()->Elements();
            for (size_t i = 0; i < args.size(); ++i)
                out[i] = std::move(args[i]);
            Variant reply = VarArrayCreate({0, 1});
            std::vector<Variant>& pair = reply.MutableArray()->Elements();
            pair[0] = std::move(result);
            pair[1] = std::move(outArgs);
            return reply;
        }
        throw ERpcError("Unknown method '" + r.Method + "'");
    }

    TRpcServer::Impl& server_;
    const TRpcServerOptions& options_;
    asio::io_context& io_;
    asio::ssl::stream<tcp::socket> stream_;
    // A reference to stream_'s inner socket, valid for the session's whole life.
    tcp::socket& socket_;  // the stream's own socket: the connection itself without TLS
    const bool tls_;
    bool handshaken_ = false;
    Clock::time_point handshakeDeadline_;
    asio::steady_timer timer_;
    TRpcStreamReader reader_;
    // Never zero-filled: only the bytes each read wrote are looked at.
    std::unique_ptr<char[]> buffer_;  // not zero-filled: only what a read wrote is looked at
    std::string peer_;

    // The socket thread's state.
    std::deque<Pending> queue_;
    msgpack::sbuffer out_;      // replies waiting for the write in progress
    msgpack::sbuffer sending_;  // the write in progress
    // Updated by reads, completed writes, finished calls and the handshake, and measured by the
    // idle rule.
    Clock::time_point lastActivity_;
    Clock::time_point messageDeadline_;
    // The time the one pending timer wait is set for.
    Clock::time_point timerExpiry_;
    bool reading_ = false;
    bool writing_ = false;
    bool busy_ = false;  // a call runs on the pool
    bool closed_ = false;
    // Set after a damaged stream and never cleared.
    bool stopReading_ = false;
    bool closeAfterWrite_ = false;

    // Touched by the call running on the pool and, at closing, by the socket thread.
    std::mutex objectsLock_;
    std::map<int32_t, std::shared_ptr<IDispatch>> objects_;
    // Touched only by the running call on the pool.
    int32_t nextHandle_ = 1;  // the pool's only
};

// Errors that mean no further connection can be taken right now, so accepting again at once would
// fail the same way.
bool OutOfResources(const asio::error_code& ec) {
    return ec == asio::error::no_descriptors || ec == std::errc::too_many_files_open_in_system ||
           ec == asio::error::no_buffer_space || ec == asio::error::no_memory;
}

}  // namespace

// Logs once per episode, then retries after 100 ms on ios[0]. Stopping abandons the retry.
void TRpcServer::Impl::BackOff(const asio::error_code& ec) {
    // The connection waits in the backlog; trying again at once would spin.
    if (!backingOff) Log("cannot accept connections: " + ec.message());
    backingOff = true;
    backoff->expires_after(std::chrono::milliseconds(100));
    backoff->async_wait([this](const asio::error_code& e) {
        if (!e && !stopping) Accept();
    });
}

void TRpcServer::Impl::Accept() {
    // The accepted socket belongs to the chosen context, while the handler runs on the acceptor's
    // context, ios[0].
    asio::io_context& io = *ios[nextIo++ % ios.size()];
    try {
        acceptor->async_accept(io, [this, &io](const asio::error_code& ec, tcp::socket s) {
            if (stopping) return;
            if (ec) {
                // Stop closed the acceptor, so accepting ends here.
                if (ec == asio::error::operation_aborted || !acceptor->is_open()) return;
                if (OutOfResources(ec))
                    BackOff(ec);
                else
                    Accept();
                return;
            }
            if (backingOff) {
                backingOff = false;
                Log("accepting connections again");
            }
            try {
                // The session is registered before Start is posted, so Stop can find and close it.
                // A failure to build it is logged and accepting goes on.
                auto session = std::make_shared<Session>(*this, io, std::move(s));
                {
                    std::lock_guard guard(lock);
                    sessions.emplace(session.get(), session);
                }
                asio::post(io, [session] { session->Start(); });
            } catch (const std::exception& e) {
                Log(std::string("cannot serve a connection: ") + e.what());
            }
            Accept();
        });
    } catch (const std::system_error& e) {
        // An async_accept that throws is treated like a resource failure and retried later.
        BackOff(e.code());
    }
}

TRpcServer::TRpcServer(TRpcServerOptions options)
    : impl_(std::make_unique<Impl>(std::move(options))) {}

// Stop does nothing if the server is not running.
TRpcServer::~TRpcServer() {
    Stop();
}

// make_address accepts only a literal IPv4 or IPv6 address, not a host name.
uint16_t TRpcServer::Start(const std::string& host, uint16_t port) {
    Impl& m = *impl_;
    if (m.running) throw ERpcError("The server is already running");
    asio::error_code ec;
    auto address = asio::ip::make_address(host, ec);
    if (ec) throw ERpcError("Invalid listening address '" + host + "'");
    // TLS is asked for when either file is named, and needs both. A context is built in every case
    // because each session's stream wraps one.
    bool wantsTls = !m.options.TlsCertFile.empty() || !m.options.TlsKeyFile.empty();
    m.tls = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
    m.useTls = wantsTls;
    if (wantsTls) {
        if (m.options.TlsCertFile.empty() || m.options.TlsKeyFile.empty())
            throw ERpcError("TLS needs both a certificate file and a key file");
        try {
            // SSLv2, SSLv3, TLS 1.0 and TLS 1.1 are disabled.
            m.tls->set_options(asio::ssl::context::default_workarounds |
                               asio::ssl::context::no_sslv2 | asio::ssl::context::no_sslv3 |
                               asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1 |
                               asio::ssl::context::single_dh_use);
            m.tls->use_certificate_chain_file(m.options.TlsCertFile);
            m.tls->use_private_key_file(m.options.TlsKeyFile, asio::ssl::context::pem);
        } catch (const std::system_error& e) {
            throw ERpcError("Cannot use the TLS certificate '" + m.options.TlsCertFile +
                            "' and key '" + m.options.TlsKeyFile + "': " + e.what());
        }
    }
    // At least one socket thread. The hint of 1 tells each context that one thread runs it.
    int n = std::max(1, m.options.Threads);
    m.ios.clear();
    for (int i = 0; i < n; ++i)
        m.ios.push_back(std::make_unique<asio::io_context>(1));
    // Putting the acceptor and backoff timer on ios[0] keeps backingOff and stopping on thread 0,
    // with no lock.
    m.acceptor = std::make_unique<tcp::acceptor>(*m.ios[0]);
    m.backoff = std::make_unique<asio::steady_timer>(*m.ios[0]);
    tcp::endpoint endpoint(address, port);
    m.acceptor->open(endpoint.protocol(), ec);
    // Each step runs only if the ones before it succeeded. The first error closes the acceptor and
    // is reported.
    if (!ec) m.acceptor->set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) m.acceptor->bind(endpoint, ec);
    if (!ec) m.acceptor->listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        asio::error_code ignored;
        m.acceptor->close(ignored);
        throw ERpcError("Cannot listen on " + host + ":" + std::to_string(port) + ": " +
                        ec.message());
    }
    m.port = m.acceptor->local_endpoint().port();
    m.running = true;
    m.stopping = false;
    m.acceptorClosed = false;
    // The pool and the guards exist before Accept, so a connection accepted later can post its
    // calls.
    m.pool = std::make_unique<asio::thread_pool>(std::max(1, m.options.Workers));
    m.guards.clear();
    for (auto& io : m.ios)
        m.guards.push_back(asio::make_work_guard(*io));
    // The first accept handler waits until ios[0]'s thread runs.
    m.Accept();
    for (auto& io : m.ios) {
        // The reactor of a context is made with its first socket; made now, it cannot fail
        // later for want of descriptors.
        tcp::socket warm(*io);
        // A handler's exception is logged and run resumes. run returns normally once the guards
        // are gone and no work is left, which ends the thread.
        m.threads.emplace_back([&m, &io = *io] {
            while (true) {
                try {
                    io.run();
                    return;
                } catch (const std::exception& e) {
                    m.Log(std::string("unexpected failure on a socket thread: ") + e.what());
                }
            }
        });
    }
    return m.port;
}

void TRpcServer::Stop() {
    Impl& m = *impl_;
    if (!m.running) return;
    m.running = false;
    // The closing work runs on ios[0], the thread that owns the acceptor, stopping and the backoff
    // timer.
    asio::post(*m.ios[0], [&m] {
        m.stopping = true;
        asio::error_code ec;
        m.acceptor->close(ec);
        m.backoff->cancel();
        std::vector<std::shared_ptr<Session>> live;
        {
            std::lock_guard guard(m.lock);
            m.acceptorClosed = true;
            for (auto& [raw, weak] : m.sessions)
                if (auto s = weak.lock()) live.push_back(std::move(s));
            m.changed.notify_all();
        }
        for (auto& s : live)
            asio::post(s->Io(), [s] { s->Close("closed: the server stops"); });
    });
    // Every session ends once its running call (cancelled) has returned and its objects are
    // freed; then nothing is left for the threads to do.
    {
        std::unique_lock guard(m.lock);
        // Blocks until the acceptor is closed and every session's destructor has run, which
        // happens after its running call returns and its objects are freed.
        m.changed.wait(guard, [&m] { return m.acceptorClosed && m.sessions.empty(); });
    }
    // Releasing the guards lets each run() return, so the joins end. The pool is joined before the
    // contexts are destroyed.
    m.guards.clear();
    for (auto& t : m.threads)
        t.join();
    m.threads.clear();
    m.pool->join();
    m.pool.reset();
    m.backoff.reset();
    m.acceptor.reset();
    m.ios.clear();
}

// The port bound by the last Start, read without the lock.
uint16_t TRpcServer::Port() const {
    return impl_->port;
}
// Counts live sessions, including closed ones whose objects are still being freed.
int TRpcServer::ConnectionCount() const {
    std::lock_guard guard(impl_->lock);
    return static_cast<int>(impl_->sessions.size());
}

}  // namespace kz
