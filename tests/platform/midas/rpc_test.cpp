// The wire end to end on loopback: open, invoke with by-reference arguments, properties, close,
// server-side failures, and damaged or oversized messages.
#include <gtest/gtest.h>

#include <asio.hpp>

#include <atomic>
#include <mutex>

#include "platform/midas/rpc_client.h"
#include "platform/midas/rpc_server.h"

namespace kz {
namespace {

std::atomic<int> liveObjects{0};

class TCounterServer : public TAutoObject {
  public:
    TCounterServer() {
        ++liveObjects;
        RegisterMethod("Add", [this](std::vector<Variant>& args) {
            RequireArgs("Add", args, 2);
            total_ += args[0].AsInteger();
            args[1] = Variant(total_);  // an out argument
            return Variant(true);
        });
        RegisterMethod("Fail", [](std::vector<Variant>&) -> Variant {
            throw Exception("the database is gone");
        });
        RegisterProperty(
            "Total", [this](std::vector<Variant>&) { return Variant(total_); },
            [this](std::vector<Variant>& args) { total_ = args.back().AsInteger(); });
    }
    ~TCounterServer() override { --liveObjects; }

  private:
    int total_ = 0;
};

class RpcTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterOleClass("Test.Counter", [] { return std::make_shared<TCounterServer>(); });
        TRpcServerOptions options;
        options.MaxFrame = 4096;
        options.Threads = 2;
        options.Log = [this](const std::string& line) {
            std::lock_guard guard(logLock);
            log.push_back(line);
        };
        server = std::make_unique<TRpcServer>(options);
        port = server->Start("127.0.0.1", 0);
    }
    void TearDown() override {
        server->Stop();
        UnregisterOleClass("Test.Counter");
    }
    std::shared_ptr<TRpcClient> Connect() {
        auto client = std::make_shared<TRpcClient>();
        client->Connect("127.0.0.1", port);
        return client;
    }
    std::unique_ptr<TRpcServer> server;
    uint16_t port = 0;
    std::mutex logLock;
    std::vector<std::string> log;
};

TEST_F(RpcTest, CallsTravelWithTheirOutArguments) {
    auto client = Connect();
    Variant counter = client->Open("test.counter");
    std::vector<Variant> args{Variant(5), Variant()};
    EXPECT_TRUE(counter.Call("ADD", args).AsBoolean());
    EXPECT_EQ(args[1].AsInteger(), 5);
    counter.SetProperty("Total", Variant(40));
    args = {Variant(2), Variant()};
    counter.Call("Add", args);
    EXPECT_EQ(args[1].AsInteger(), 42);
    EXPECT_EQ(counter.GetProperty("total").AsInteger(), 42);

    // A second connection has objects of its own.
    auto other = Connect();
    EXPECT_EQ(other->Open("Test.Counter").GetProperty("Total").AsInteger(), 0);
}

TEST_F(RpcTest, FailuresComeBackAsErrorsAndTheConnectionLives) {
    auto client = Connect();
    Variant counter = client->Open("Test.Counter");
    try {
        counter.Call("Fail");
        FAIL();
    } catch (const ERpcError& e) {
        EXPECT_EQ(e.Message(), "the database is gone");
    }
    EXPECT_THROW(counter.Call("Missing"), ERpcError);
    EXPECT_THROW(client->Open("No.Such.Server"), ERpcError);
    EXPECT_THROW(client->Call("explode", {}), ERpcError);
    EXPECT_EQ(counter.GetProperty("Total").AsInteger(), 0);
    std::lock_guard guard(logLock);
    int failed = 0;
    for (const auto& line : log)
        failed += line.find("failed call") != std::string::npos;
    EXPECT_EQ(failed, 4);
}

TEST_F(RpcTest, ObjectsAreFreedWithTheirConnection) {
    int before = liveObjects.load();
    {
        auto client = Connect();
        Variant a = client->Open("Test.Counter");
        Variant b = client->Open("Test.Counter");
        EXPECT_EQ(liveObjects.load(), before + 2);
        a = Variant();  // closed explicitly: its handle is gone
        EXPECT_THROW(
            client->Call("invoke", {Variant(1), Variant("Total"), VarArrayOf({}), Variant(1)}),
            ERpcError);
        EXPECT_EQ(liveObjects.load(), before + 1);
        client->Close();
    }
    for (int i = 0; i < 200 && liveObjects.load() != before; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(liveObjects.load(), before);
}

// Sends raw bytes and returns what the server answers before it closes the connection.
std::string RawExchange(uint16_t port, const std::string& bytes) {
    asio::io_context io;
    asio::ip::tcp::socket s(io);
    s.connect({asio::ip::make_address("127.0.0.1"), port});
    asio::write(s, asio::buffer(bytes));
    std::string reply;
    std::array<char, 4096> buf;
    asio::error_code ec;
    while (true) {
        size_t n = s.read_some(asio::buffer(buf), ec);
        if (ec) break;
        reply.append(buf.data(), n);
    }
    return reply;
}

TEST_F(RpcTest, DamagedAndOversizedMessagesGetAnErrorReplyAndTheConnectionCloses) {
    struct Row {
        const char* name;
        std::string bytes;
    };
    const Row rows[] = {
        {"reserved msgpack byte", std::string("\xC1\x00\x00", 3)},
        {"over the frame limit", std::string("\xDB\x00\x01\x00\x00", 5) + std::string(5000, 'x')},
    };
    for (const Row& r : rows) {
        std::string reply = RawExchange(port, r.bytes);
        TRpcStreamReader reader;
        reader.Feed(reply.data(), reply.size());
        auto response = reader.NextResponse();
        ASSERT_TRUE(response) << r.name;
        EXPECT_EQ(response->Id, 0u) << r.name;
        EXPECT_TRUE(response->Error.has_value()) << r.name;
    }
    // A well-formed request of the wrong shape is answered and the connection stays usable.
    auto client = Connect();
    EXPECT_THROW(client->Call("invoke", {Variant(1)}), ERpcError);
    EXPECT_TRUE(client->Connected());
}

TEST(RpcClient, UnreachableServerIsAClearError) {
    TRpcClient client;
    TRpcServer probe;
    uint16_t port = probe.Start("127.0.0.1", 0);
    probe.Stop();
    try {
        client.Connect("127.0.0.1", port, std::chrono::seconds(2));
        FAIL();
    } catch (const ERpcError& e) {
        EXPECT_NE(e.Message().find("Cannot connect to 127.0.0.1"), std::string::npos)
            << e.Message();
    }
    EXPECT_FALSE(client.Connected());
}

}  // namespace
}  // namespace kz

#include "platform/midas/socket_connection.h"

namespace kz {
namespace {

TEST_F(RpcTest, SocketConnectionReachesTheSameServerRemotelyAndInProcess) {
    for (const char* address : {"127.0.0.1", "localhost"}) {
        TSocketConnection conn(nullptr);
        conn.Address = address;
        conn.Port = port;
        conn.ServerName = "Test.Counter";
        std::vector<std::string> log;
        conn.AfterConnect = TNotifyEvent::Function([&](TObject*) { log.push_back("connected"); });
        conn.AfterDisconnect =
            TNotifyEvent::Function([&](TObject*) { log.push_back("disconnected"); });
        conn.Open();
        EXPECT_EQ(conn.InProcess(), std::string(address) == "127.0.0.1") << address;
        conn.AppServer().SetProperty("Total", Variant(7));
        EXPECT_EQ(conn.AppServer().GetProperty("Total").AsInteger(), 7) << address;
        conn.Close();
        EXPECT_TRUE(conn.AppServer().IsEmpty());
        EXPECT_EQ(log, (std::vector<std::string>{"connected", "disconnected"})) << address;
    }
    TSocketConnection bad(nullptr);
    bad.Address = "localhost";
    bad.Port = port;
    bad.ServerName = "No.Such.Server";
    EXPECT_THROW(bad.Open(), ERpcError);
    EXPECT_FALSE(bad.Connected());
}

}  // namespace
}  // namespace kz
