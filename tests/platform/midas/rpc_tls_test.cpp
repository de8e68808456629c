// The wire through TLS: a client that checks the server's certificate and name talks as over
// plain TCP; a client without TLS, a server without it, a certificate nobody vouches for, a
// name that does not match and a client that never finishes its handshake are all refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <asio.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/midas/rpc_client.h"
#include "platform/midas/rpc_server.h"

namespace kz {
namespace {

namespace fs = std::filesystem;

// Echo returns its first argument unchanged, so a test can compare the text it gets back with the
// text it sent.
class TEchoServer : public TAutoObject {
  public:
    TEchoServer() {
        RegisterMethod("Echo", [](std::vector<Variant>& args) {
            RequireArgs("Echo", args, 1);
            return args[0];
        });
    }
};

// A self-signed certificate for the names given, made by the openssl command.
bool MakeCertificate(const fs::path& dir, const std::string& name, const std::string& altNames) {
    // Makes a 2048-bit RSA key with no passphrase (-nodes) and a certificate valid for 2 days, as
    // name.key and name.pem in dir. Paths are in single quotes, output is discarded, and success
    // is judged by exit status 0.
    std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj '/CN=" + name +
                      "' -addext 'subjectAltName=" + altNames + "' -keyout '" +
                      (dir / (name + ".key")).string() + "' -out '" +
                      (dir / (name + ".pem")).string() + "' >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

class RpcTlsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The process id keeps parallel test runs out of each other's directories.
        dir = fs::temp_directory_path() / ("kz_tls_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        ready = MakeCertificate(dir, "localhost", "DNS:localhost,IP:127.0.0.1") &&
                MakeCertificate(dir, "elsewhere.example", "DNS:elsewhere.example");
    }
    static void TearDownTestSuite() { fs::remove_all(dir); }
    void SetUp() override {
        if (!ready) GTEST_SKIP() << "the openssl command could not make a test certificate";
        RegisterOleClass("Test.Echo", [] { return std::make_shared<TEchoServer>(); });
    }
    void TearDown() override {
        if (server) server->Stop();
        UnregisterOleClass("Test.Echo");
    }
    uint16_t Start(const std::string& certName, bool tls = true) {
        TRpcServerOptions options;
        // The 500 ms ReadTimeout is what closes the silent client in the handshake test.
        options.ReadTimeout = std::chrono::milliseconds(500);
        if (tls) {
            options.TlsCertFile = (dir / (certName + ".pem")).string();
            options.TlsKeyFile = (dir / (certName + ".key")).string();
        }
        server = std::make_unique<TRpcServer>(options);
        return server->Start("127.0.0.1", 0);
    }
    static std::shared_ptr<TRpcClient> Client(bool tls, const std::string& ca) {
        auto client = std::make_shared<TRpcClient>();
        client->Tls = tls;
        // An empty ca leaves TlsCaFile empty, and the test expects the system's trusted
        // certificates to be used then.
        client->TlsCaFile = ca.empty() ? std::string() : (dir / (ca + ".pem")).string();
        client->CallTimeout = std::chrono::seconds(5);
        return client;
    }
    static std::string Echo(TRpcClient& client, const std::string& text) {
        std::vector<Variant> args{Variant(text)};
        return client.Open("Test.Echo").Call("Echo", args).AsString();
    }
    static inline fs::path dir;
    static inline bool ready = false;
    std::unique_ptr<TRpcServer> server;
};

TEST_F(RpcTlsTest, AClientThatChecksTheServerTalksAsOverTcp) {
    uint16_t port = Start("localhost");
    for (const char* host : {"localhost", "127.0.0.1"}) {
        auto client = Client(true, "localhost");
        // 100000 bytes plus non-ASCII text make a message far larger than one TLS record.
        client->Connect(host, port);
        EXPECT_EQ(Echo(*client, std::string(100000, 'x') + "密码"),
                  std::string(100000, 'x') + "密码")
            << host;
    }
}

TEST_F(RpcTlsTest, WhatDoesNotMatchIsRefused) {
    uint16_t tlsPort = Start("localhost");
    // A certificate that does not vouch for this server, or vouches for another name.
    EXPECT_THROW(Client(true, "elsewhere.example")->Connect("localhost", tlsPort), ERpcError);
    EXPECT_THROW(Client(true, "")->Connect("localhost", tlsPort), ERpcError)
        << "a self-signed certificate is not among the system's";
    // A client without TLS gets no answer it can read.
    auto plain = Client(false, "");
    plain->Connect("127.0.0.1", tlsPort);
    // The TCP connect succeeds, but the call fails because the replies are TLS.
    EXPECT_THROW(Echo(*plain, "hello"), ERpcError);
    server->Stop();

    TRpcServer other{TRpcServerOptions{}};
    uint16_t plainPort = other.Start("127.0.0.1", 0);
    // A TLS client facing a plain server must fail at connect.
    EXPECT_THROW(Client(true, "localhost")->Connect("localhost", plainPort), ERpcError);
    other.Stop();

    TRpcServerOptions o;
    o.TlsCertFile = (dir / "elsewhere.example.pem").string();
    o.TlsKeyFile = (dir / "elsewhere.example.key").string();
    // The client trusts this certificate, but the certificate names elsewhere.example, not the
    // localhost the client connects to.
    TRpcServer wrongName(o);
    uint16_t wrongPort = wrongName.Start("127.0.0.1", 0);
    EXPECT_THROW(Client(true, "elsewhere.example")->Connect("localhost", wrongPort), ERpcError);
    wrongName.Stop();
}

TEST_F(RpcTlsTest, BadCertificateFilesStopTheStart) {
    TRpcServerOptions o;
    o.TlsCertFile = (dir / "localhost.pem").string();
    // Each temporary server must fail in Start: a missing key, a key file that does not exist, and
    // a key that belongs to another certificate.
    EXPECT_THROW(TRpcServer(o).Start("127.0.0.1", 0), ERpcError) << "no key";
    o.TlsKeyFile = (dir / "missing.key").string();
    EXPECT_THROW(TRpcServer(o).Start("127.0.0.1", 0), ERpcError);
    o.TlsKeyFile = (dir / "elsewhere.example.key").string();
    EXPECT_THROW(TRpcServer(o).Start("127.0.0.1", 0), ERpcError) << "a key of another certificate";
}

TEST_F(RpcTlsTest, AHandshakeThatNeverEndsIsClosed) {
    uint16_t port = Start("localhost");
    asio::io_context io;
    asio::ip::tcp::socket silent(io);
    // A plain TCP connect that never sends a handshake.
    silent.connect({asio::ip::make_address("127.0.0.1"), port});
    // One 20 s deadline covers both waits below.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (server->ConnectionCount() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(server->ConnectionCount(), 1);
    // The server's 500 ms ReadTimeout is expected to close the connection.
    while (server->ConnectionCount() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(server->ConnectionCount(), 0) << "the read timeout covers the handshake";
}

}  // namespace
}  // namespace kz
