// The client side of the wire, on Asio.
#include "platform/midas/rpc_client.h"

#include <asio.hpp>
#include <asio/ssl.hpp>

#include <array>
#include <optional>

namespace kz {

using asio::ip::tcp;

// All Asio state lives here; the io_context only runs inside a public method that holds the
// client's lock, so one chain of operations runs at a time.
struct TRpcClient::Impl {
    asio::io_context io;
    tcp::socket socket{io};
    asio::ssl::context tlsContext{asio::ssl::context::tls_client};
    // The stream wraps a reference to the socket and is set up only by Handshake; ReadSome and
    // WriteAll use TLS whenever it is set up.
    std::optional<asio::ssl::stream<tcp::socket&>> tls;
    std::unique_ptr<TRpcStreamReader> reader;
    // Ids start at 1, so no request uses 0, which Call treats as the server's answer to a message
    // it could not read.
    uint32_t nextId = 1;
    std::string peer;
    // Reused by every call and not zero-filled: only what a read wrote is looked at.
    std::unique_ptr<char[]> buffer{new char[kBufferSize]};
    static constexpr size_t kBufferSize = 64 * 1024;

    // Runs the pending operations for at most timeout; false when they did not finish.
    bool RunFor(std::chrono::milliseconds timeout) {
        // A previous run leaves the context stopped; without restart, run_for would return at
        // once. stopped() is true only when every pending handler has run, and false when the time
        // ran out first.
        io.restart();
        io.run_for(timeout);
        return io.stopped();
    }

    // The error code keeps close from throwing, since Drop runs in the destructor and in error
    // paths. Resetting the reader makes Connected and Call see no connection.
    void Drop() {
        asio::error_code ec;
        socket.close(ec);
        tls.reset();
        reader.reset();
    }

    template <class Handler>
    void ReadSome(Handler&& done) {
        auto b = asio::buffer(buffer.get(), kBufferSize);
        // Each read may fill the whole shared buffer; the handler receives the number of bytes
        // actually read.
        if (tls)
            tls->async_read_some(b, std::forward<Handler>(done));
        else
            socket.async_read_some(b, std::forward<Handler>(done));
    }
    template <class Handler>
    void WriteAll(const std::string& data, Handler&& done) {
        if (tls)
            asio::async_write(*tls, asio::buffer(data), std::forward<Handler>(done));
        else
            asio::async_write(socket, asio::buffer(data), std::forward<Handler>(done));
    }

    // The TLS handshake, checking the server's certificate and name; ERpcError when it fails.
    void Handshake(const std::string& host, const std::string& caFile,
                   std::chrono::milliseconds timeout) {
        // TLS 1.2 and later only. Certificate loading raises std::system_error, which is rethrown
        // as ERpcError naming the file.
        try {
            tlsContext.set_options(asio::ssl::context::default_workarounds |
                                   asio::ssl::context::no_sslv2 | asio::ssl::context::no_sslv3 |
                                   asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1);
            if (caFile.empty())
                tlsContext.set_default_verify_paths();
            else
                tlsContext.load_verify_file(caFile);
        } catch (const std::system_error& e) {
            throw ERpcError("Cannot use the certificates '" + caFile + "': " + e.what());
        }
        // Host-name verification checks the certificate against host, and the SNI extension sends
        // host so the server can choose its certificate.
        tls.emplace(socket, tlsContext);
        tls->set_verify_mode(asio::ssl::verify_peer);
        tls->set_verify_callback(asio::ssl::host_name_verification(host));
        SSL_set_tlsext_host_name(tls->native_handle(), host.c_str());
        // would_block is only a starting value; the handler overwrites it whenever it runs.
        asio::error_code ec = asio::error::would_block;
        tls->async_handshake(asio::ssl::stream_base::client,
                             [&ec](const asio::error_code& e) { ec = e; });
        if (!RunFor(timeout)) throw ERpcError("Timed out in the TLS handshake with " + host);
        if (ec) throw ERpcError("The TLS handshake with " + host + " failed: " + ec.message());
    }
};

TRpcClient::TRpcClient() : impl_(std::make_unique<Impl>()) {}
TRpcClient::~TRpcClient() {
    Close();
}

void TRpcClient::Connect(const std::string& host, uint16_t port,
                         std::chrono::milliseconds timeout) {
    std::lock_guard guard(lock_);
    // A repeated Connect first closes any earlier connection.
    impl_->Drop();
    asio::error_code ec = asio::error::would_block;
    tcp::resolver resolver(impl_->io);
    asio::error_code resolveError;
    auto endpoints = resolver.resolve(host, std::to_string(port), resolveError);
    if (resolveError)
        throw ERpcError("Cannot find the server " + host + ": " + resolveError.message());
    // async_connect tries the resolved endpoints in turn until one connects; ec then holds the
    // last attempt's error.
    asio::async_connect(impl_->socket, endpoints,
                        [&ec](const asio::error_code& e, const tcp::endpoint&) { ec = e; });
    if (!impl_->RunFor(timeout)) {
        impl_->Drop();
        throw ERpcError("Timed out connecting to " + host + ":" + std::to_string(port));
    }
    if (ec) {
        impl_->Drop();
        throw ERpcError("Cannot connect to " + host + ":" + std::to_string(port) + ": " +
                        ec.message());
    }
    // Turning off Nagle's algorithm sends small requests at once; a failure here is ignored.
    impl_->socket.set_option(tcp::no_delay(true), ec);
    if (Tls) {
        try {
            impl_->Handshake(host, TlsCaFile, timeout);
        } catch (...) {
            impl_->Drop();
            throw;
        }
    }
    // The reader is made last, so the connection counts as connected only after the TCP connect
    // and any handshake both succeed.
    impl_->reader = std::make_unique<TRpcStreamReader>(MaxFrame);
    impl_->peer = host + ":" + std::to_string(port);
}

void TRpcClient::Close() {
    std::lock_guard guard(lock_);
    impl_->Drop();
}

bool TRpcClient::Connected() const {
    std::lock_guard guard(lock_);
    return impl_->socket.is_open() && impl_->reader;
}

// The lock covers the whole exchange, so requests and responses of different calls never
// interleave on the connection.
Variant TRpcClient::Call(const std::string& method, std::vector<Variant> params) {
    std::lock_guard guard(lock_);
    if (!impl_->socket.is_open() || !impl_->reader) throw ERpcError("Not connected to a server");
    TRpcRequest request{impl_->nextId++, method, std::move(params)};
    std::string data = EncodeRequest(request);
    asio::error_code ec;
    bool done = false;
    std::optional<TRpcResponse> response;
    std::string failure;
    std::function<void()> readMore;
    // readMore arms one read, feeds the bytes to the reader, and arms itself again until a
    // matching response, an error or a decoding failure sets done.
    readMore = [&] {
        impl_->ReadSome([&](const asio::error_code& e, size_t n) {
            if (e) {
                failure = "The connection to " + impl_->peer + " was lost: " + e.message();
                done = true;
                return;
            }
            try {
                impl_->reader->Feed(impl_->buffer.get(), n);
                while (auto r = impl_->reader->NextResponse()) {
                    // A response with another id is discarded. Returning at the first match leaves
                    // any later bytes in the reader for the next call.
                    if (r->Id == request.Id || r->Id == 0) {
                        response = std::move(r);
                        done = true;
                        return;
                    }
                }
            } catch (const ERpcError& ex) {
                failure = ex.Message();
                done = true;
                return;
            }
            readMore();
        });
    };
    // Reading starts only after the whole request has been written.
    impl_->WriteAll(data, [&](const asio::error_code& e, size_t) {
        if (e) {
            failure = "Cannot send to " + impl_->peer + ": " + e.message();
            done = true;
            return;
        }
        readMore();
    });
    // CallTimeout covers sending and waiting together; done tells whether the chain finished
    // before the time ran out.
    impl_->RunFor(CallTimeout);
    if (!done) {
        impl_->Drop();
        throw ERpcError("The server " + impl_->peer + " did not answer " + method + " in time");
    }
    if (!failure.empty()) {
        impl_->Drop();
        throw ERpcError(failure);
    }
    // Reaching here with no failure means the handler that set done also filled response.
    if (response->Error) {
        // Id 0 answers a message the server could not read: the connection is finished.
        if (response->Id == 0) impl_->Drop();
        throw ERpcError(*response->Error);
    }
    return std::move(response->Result);
}

// shared_from_this requires the client to be owned by a std::shared_ptr; each remote object then
// keeps the client alive.
Variant TRpcClient::Open(const std::string& progId) {
    Variant handle = Call("open", {Variant(progId)});
    return Variant(std::make_shared<TRemoteObject>(shared_from_this(), handle.AsInteger()));
}

TRemoteObject::TRemoteObject(std::shared_ptr<TRpcClient> client, int32_t handle)
    : client_(std::move(client)), handle_(handle) {}

TRemoteObject::~TRemoteObject() {
    try {
        // "close" is sent only while connected, and exceptions are swallowed because a destructor
        // must not throw.
        if (client_->Connected()) client_->Call("close", {Variant(handle_)});
    } catch (const std::exception&) {
        // The server frees the object with the connection anyway.
    }
}

Variant TRemoteObject::Invoke(std::string_view member, DispatchKind kind,
                              std::vector<Variant>& args) {
    // 1 is a property get, 2 a property put, and any other kind is sent as 0.
    int k = kind == DispatchKind::PropertyGet ? 1 : kind == DispatchKind::PropertyPut ? 2 : 0;
    Variant reply = client_->Call(
        "invoke", {Variant(handle_), Variant(std::string(member)), VarArrayOf(args), Variant(k)});
    // The reply must be a one-dimensional pair: the result and an array of argument values sent
    // back.
    const VarArray* a = reply.Array();
    if (!a || a->DimCount() != 1 || a->ElementCount() != 2)
        throw ERpcError("Malformed reply to " + std::string(member));
    // Returned arguments are copied back by position, up to the shorter of the two lists, so
    // by-reference arguments see the server's changes.
    if (const VarArray* out = a->Elements()[1].Array()) {
        for (size_t i = 0; i < args.size() && i < out->ElementCount(); ++i)
            args[i] = out->Elements()[i];
    }
    return a->Elements()[0];
}

}  // namespace kz
