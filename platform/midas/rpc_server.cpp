// The application-server side of the wire, on Asio.
#include "platform/midas/rpc_server.h"

#include <asio.hpp>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/rtl/automation.h"

namespace kz {

namespace {

using asio::ip::tcp;

class Session : public std::enable_shared_from_this<Session> {
  public:
    Session(tcp::socket socket, const TRpcServerOptions& options, std::atomic<int>& count)
        : socket_(std::move(socket)),
          timer_(socket_.get_executor()),
          options_(options),
          reader_(options.MaxFrame),
          count_(count) {
        asio::error_code ec;
        auto ep = socket_.remote_endpoint(ec);
        peer_ = ec ? std::string("?") : ep.address().to_string() + ":" + std::to_string(ep.port());
        ++count_;
    }
    ~Session() {
        --count_;
        Log("connection closed: " + peer_ + " (" + std::to_string(objects_.size()) +
            " object(s) freed)");
    }

    void Start() {
        Log("connection from " + peer_);
        Read();
    }

    void Close() {
        asio::post(socket_.get_executor(), [self = shared_from_this()] {
            asio::error_code ec;
            self->timer_.cancel();
            self->socket_.shutdown(tcp::socket::shutdown_both, ec);
            self->socket_.close(ec);
        });
    }

  private:
    void Log(const std::string& line) const {
        if (options_.Log) options_.Log(line);
    }

    void ArmTimer() {
        auto wait = reader_.HasPartial() ? options_.ReadTimeout : options_.IdleTimeout;
        timer_.expires_after(wait);
        timer_.async_wait([self = shared_from_this()](const asio::error_code& ec) {
            if (ec) return;
            self->Log("connection " + self->peer_ + " timed out");
            asio::error_code ignored;
            self->socket_.close(ignored);
        });
    }

    void Read() {
        ArmTimer();
        socket_.async_read_some(asio::buffer(buffer_),
                                [self = shared_from_this()](const asio::error_code& ec, size_t n) {
                                    self->timer_.cancel();
                                    if (ec) return;
                                    self->OnData(n);
                                });
    }

    void OnData(size_t n) {
        std::string replies;
        bool fatal = false;
        try {
            reader_.Feed(buffer_.data(), n);
            while (true) {
                std::optional<TRpcRequest> request;
                try {
                    request = reader_.NextRequest();
                } catch (const ERpcError& e) {
                    // A request we could read the id of is answered and the stream goes on;
                    // a damaged stream cannot be resynchronised.
                    if (!reader_.BadId) throw;
                    Log("failed call from " + peer_ + ": " + e.Message());
                    replies += EncodeResponse({*reader_.BadId, e.Message(), {}});
                    continue;
                }
                if (!request) break;
                replies += EncodeResponse(Handle(*request));
            }
        } catch (const ERpcError& e) {
            Log("bad message from " + peer_ + ": " + e.Message());
            replies += EncodeResponse({0, e.Message(), {}});
            fatal = true;
        }
        if (replies.empty()) {
            Read();
            return;
        }
        auto data = std::make_shared<std::string>(std::move(replies));
        asio::async_write(
            socket_, asio::buffer(*data),
            [self = shared_from_this(), data, fatal](const asio::error_code& ec, size_t) {
                if (ec || fatal) {
                    asio::error_code ignored;
                    self->socket_.close(ignored);
                    return;
                }
                self->Read();
            });
    }

    TRpcResponse Handle(TRpcRequest& r) {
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
            if (r.Params.size() != 1 || !r.Params[0].IsString())
                throw ERpcError("open needs a program identifier");
            Variant object = CreateOleObject(r.Params[0].AsString());
            int32_t handle = nextHandle_++;
            objects_[handle] = object.AsDispatch();
            return Variant(handle);
        }
        if (r.Method == "close") {
            if (r.Params.size() != 1) throw ERpcError("close needs a handle");
            objects_.erase(r.Params[0].AsInteger());
            return Variant::Null();
        }
        if (r.Method == "invoke") {
            if (r.Params.size() < 3 || !r.Params[1].IsString() || !r.Params[2].IsArray())
                throw ERpcError("invoke needs a handle, a member name and an argument array");
            auto it = objects_.find(r.Params[0].AsInteger());
            if (it == objects_.end()) throw ERpcError("Unknown object handle");
            const VarArray* a = r.Params[2].Array();
            if (a->DimCount() != 1)
                throw ERpcError("invoke needs a one-dimensional argument array");
            std::vector<Variant> args(a->Elements().begin(), a->Elements().end());
            int kind = r.Params.size() > 3 ? r.Params[3].AsInteger() : 0;
            DispatchKind k = kind == 1   ? DispatchKind::PropertyGet
                             : kind == 2 ? DispatchKind::PropertyPut
                                         : DispatchKind::Method;
            Variant result = it->second->Invoke(r.Params[1].AsString(), k, args);
            return VarArrayOf({result, VarArrayOf(args)});
        }
        throw ERpcError("Unknown method '" + r.Method + "'");
    }

    tcp::socket socket_;
    asio::steady_timer timer_;
    const TRpcServerOptions& options_;
    TRpcStreamReader reader_;
    std::array<char, 64 * 1024> buffer_{};
    std::map<int32_t, std::shared_ptr<IDispatch>> objects_;
    int32_t nextHandle_ = 1;
    std::string peer_;
    std::atomic<int>& count_;
};

}  // namespace

struct TRpcServer::Impl {
    explicit Impl(TRpcServerOptions o) : options(std::move(o)), acceptor(io) {}
    TRpcServerOptions options;
    asio::io_context io;
    tcp::acceptor acceptor;
    std::vector<std::thread> threads;
    std::mutex sessionsLock;
    std::vector<std::weak_ptr<Session>> sessions;
    std::atomic<int> connections{0};
    uint16_t port = 0;
    bool running = false;

    void Accept() {
        acceptor.async_accept(
            asio::make_strand(io), [this](const asio::error_code& ec, tcp::socket s) {
                if (ec) {
                    if (ec != asio::error::operation_aborted && acceptor.is_open()) Accept();
                    return;
                }
                auto session = std::make_shared<Session>(std::move(s), options, connections);
                {
                    std::lock_guard guard(sessionsLock);
                    sessions.push_back(session);
                }
                session->Start();
                Accept();
            });
    }
};

TRpcServer::TRpcServer(TRpcServerOptions options)
    : impl_(std::make_unique<Impl>(std::move(options))) {}

TRpcServer::~TRpcServer() {
    Stop();
}

uint16_t TRpcServer::Start(const std::string& host, uint16_t port) {
    if (impl_->running) throw ERpcError("The server is already running");
    asio::error_code ec;
    auto address = asio::ip::make_address(host, ec);
    if (ec) throw ERpcError("Invalid listening address '" + host + "'");
    tcp::endpoint endpoint(address, port);
    impl_->acceptor.open(endpoint.protocol(), ec);
    if (!ec) impl_->acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) impl_->acceptor.bind(endpoint, ec);
    if (!ec) impl_->acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        asio::error_code ignored;
        impl_->acceptor.close(ignored);
        throw ERpcError("Cannot listen on " + host + ":" + std::to_string(port) + ": " +
                        ec.message());
    }
    impl_->port = impl_->acceptor.local_endpoint().port();
    impl_->running = true;
    impl_->Accept();
    int n = std::max(1, impl_->options.Threads);
    for (int i = 0; i < n; ++i)
        impl_->threads.emplace_back([this] { impl_->io.run(); });
    return impl_->port;
}

void TRpcServer::Stop() {
    if (!impl_->running) return;
    impl_->running = false;
    asio::post(impl_->io, [this] {
        asio::error_code ec;
        impl_->acceptor.close(ec);
        std::lock_guard guard(impl_->sessionsLock);
        for (auto& weak : impl_->sessions)
            if (auto s = weak.lock()) s->Close();
        impl_->sessions.clear();
    });
    // Sessions end as their sockets close; the context then runs out of work.
    for (auto& t : impl_->threads)
        t.join();
    impl_->threads.clear();
}

uint16_t TRpcServer::Port() const {
    return impl_->port;
}
int TRpcServer::ConnectionCount() const {
    return impl_->connections.load();
}

}  // namespace kz
