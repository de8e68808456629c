// The wire end to end on loopback: open, invoke with by-reference arguments, properties, close,
// server-side failures, damaged, oversized and slow messages, calls that run long beside quick
// ones, cancellation, and running out of file descriptors.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <asio.hpp>

#include <fcntl.h>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>

#include "platform/midas/rpc_client.h"
#include "platform/midas/rpc_server.h"

namespace kz {
namespace {

// Counts the TCounterServer objects alive in the whole process. Tests share it, so each test
// compares against a value read at its start rather than against zero.
std::atomic<int> liveObjects{0};

// Lets the tests check by-reference arguments, server-side exceptions and property get and set
// against one running total per object.
class TCounterServer : public TAutoObject {
  public:
    TCounterServer() {
        ++liveObjects;
        // Add needs two arguments. It adds the first to the total and writes the new total into
        // the second slot, which the client sees after the call: with a total of 40, Add(2, nil)
        // brings the slot back as 42.
        RegisterMethod("Add", [this](std::vector<Variant>& args) {
            RequireArgs("Add", args, 2);
            total_ += args[0].AsInteger();
            args[1] = Variant(total_);  // an out argument
            return Variant(true);
        });
        // Fail throws on every call, so a test can see how a server exception's message reaches
        // the client.
        RegisterMethod("Fail", [](std::vector<Variant>&) -> Variant {
            throw Exception("the database is gone");
        });
        // The setter takes its value from the last argument (args.back()), so it does not depend
        // on how many arguments come before it.
        RegisterProperty(
            "Total", [this](std::vector<Variant>&) { return Variant(total_); },
            [this](std::vector<Variant>& args) { total_ = args.back().AsInteger(); });
    }
    ~TCounterServer() override { --liveObjects; }

  private:
    // Each object starts at 0, which lets a second connection's fresh object be told apart from
    // the first connection's.
    int total_ = 0;
};

class RpcTest : public ::testing::Test {
  protected:
    // The class is registered before the server starts. MaxFrame is kept small, so the
    // oversized-message tests can pass it cheaply. Port 0 lets the system choose a free port,
    // which Start returns. Server threads write the log, so every append is taken under logLock.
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
    // The server stops first, so the class stays registered for as long as any connection can
    // still open objects.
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
    // Lines from the server's Log callback. Read them only while holding logLock.
    std::vector<std::string> log;
};

// The class, method and property names are given here in other letter cases than they were
// registered in ("test.counter", "ADD", "total"), and the test expects each to resolve.
TEST_F(RpcTest, CallsTravelWithTheirOutArguments) {
    auto client = Connect();
    Variant counter = client->Open("test.counter");
    std::vector<Variant> args{Variant(5), Variant()};
    // args travels by reference: the server's write into args[1] comes back into this vector.
    EXPECT_TRUE(counter.Call("ADD", args).AsBoolean());
    EXPECT_EQ(args[1].AsInteger(), 5);
    counter.SetProperty("Total", Variant(40));
    args = {Variant(2), Variant()};
    counter.Call("Add", args);
    EXPECT_EQ(args[1].AsInteger(), 42);
    EXPECT_EQ(counter.GetProperty("total").AsInteger(), 42);

    // A second connection has objects of its own.
    auto other = Connect();
    // The first connection's object is at 42 here, so a 0 shows that objects are not shared
    // between connections.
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
    // With Fail, each of these three is a failed call (unknown method, unknown class, unknown wire
    // method), giving the four "failed call" log lines counted below.
    EXPECT_THROW(counter.Call("Missing"), ERpcError);
    EXPECT_THROW(client->Open("No.Such.Server"), ERpcError);
    EXPECT_THROW(client->Call("explode", {}), ERpcError);
    // The connection still answers after four failures.
    EXPECT_EQ(counter.GetProperty("Total").AsInteger(), 0);
    // The lock is held to the end of the test while the log is scanned.
    std::lock_guard guard(logLock);
    int failed = 0;
    for (const auto& line : log)
        failed += line.find("failed call") != std::string::npos;
    EXPECT_EQ(failed, 4);
}

TEST_F(RpcTest, ObjectsAreFreedWithTheirConnection) {
    // liveObjects is shared with other tests, so only the change from this value is checked.
    int before = liveObjects.load();
    {
        auto client = Connect();
        Variant a = client->Open("Test.Counter");
        Variant b = client->Open("Test.Counter");
        EXPECT_EQ(liveObjects.load(), before + 2);
        // Dropping the last reference is expected to close the object on the server. Handle 1,
        // which was the first object opened on this connection and the one a held, must then be
        // unknown.
        a = Variant();  // closed explicitly: its handle is gone
        EXPECT_THROW(
            client->Call("invoke", {Variant(1), Variant("Total"), VarArrayOf({}), Variant(1)}),
            ERpcError);
        EXPECT_EQ(liveObjects.load(), before + 1);
        client->Close();
    }
    // The remaining object is freed after the connection closes, off this thread, so the test
    // polls for up to 200 × 5 ms = 1 s.
    for (int i = 0; i < 200 && liveObjects.load() != before; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(liveObjects.load(), before);
}

// What comes back on a socket until its end, or until nothing has come for 3 seconds (plain
// recv with a receive timeout: a server that keeps the connection open fails the test rather
// than hanging it).
std::string ReadUntilClosed(int fd, bool* closed = nullptr) {
    timeval limit{3, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::string reply;
    char buf[4096];
    while (true) {
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) {
            // n == 0 is an orderly close by the peer. A negative n is the timeout or an error, so
            // closed stays false.
            if (closed) *closed = n == 0;
            return reply;
        }
        reply.append(buf, static_cast<size_t>(n));
    }
}

// Sends raw bytes and returns what the server answers before it closes the connection.
// With piece set, the bytes go that many at a time with a pause between, as separate reads.
std::string RawExchange(uint16_t port, const std::string& bytes, size_t piece = 0) {
    asio::io_context io;
    asio::ip::tcp::socket s(io);
    s.connect({asio::ip::make_address("127.0.0.1"), port});
    s.set_option(asio::ip::tcp::no_delay(true));
    asio::error_code wec;
    // Writing stops at the first error, because the server may close midway after rejecting the
    // message. The rest of the bytes are dropped, and whatever reply came back is still read.
    for (size_t at = 0; at < bytes.size() && !wec;) {
        // piece 0 sends everything in one write. piece 100 with 250 bytes sends 100, 100 and 50.
        size_t n = piece ? std::min(piece, bytes.size() - at) : bytes.size() - at;
        asio::write(s, asio::buffer(bytes.data() + at, n), wec);
        at += n;
        if (piece) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A server that keeps the connection open fails the exchange rather than hanging it.
    return ReadUntilClosed(s.native_handle());
}

// An invoke request whose argument array holds count strings of size bytes each.
std::string ManySmallStrings(int count, size_t size) {
    // Letters cycle a to z, so the strings differ. The payload is count × size bytes, e.g. 40 ×
    // 100 = 4000, plus framing.
    std::vector<Variant> args;
    for (int i = 0; i < count; ++i)
        args.push_back(Variant(std::string(size, 'a' + i % 26)));
    // Request id 7 invokes Add on handle 1.
    return EncodeRequest({7, "invoke", {Variant(1), Variant("Add"), VarArrayOf(args)}});
}

// An invoke request whose arguments are arrays of nils, count nils in all: a value per byte.
std::string NestedNils(int count) {
    // Nils go in groups of at most 10: a count of 25 gives groups of 10, 10 and 5, so the count of
    // values grows while the bytes stay few.
    std::vector<Variant> groups;
    for (int i = 0; i < count; i += 10) {
        std::vector<Variant> nils(static_cast<size_t>(std::min(10, count - i)), Variant::Null());
        groups.push_back(VarArrayOf(nils));
    }
    return EncodeRequest({7, "invoke", {Variant(1), Variant("Add"), VarArrayOf(groups)}});
}

// Feeds bytes to a reader in pieces of the given sizes (cycled; 0 means all at once) and
// collects the requests, or the failure.
std::string ReadRequests(const std::string& bytes, std::vector<size_t> pieces, size_t maxFrame,
                         std::vector<TRpcRequest>* requests = nullptr) {
    // The reader enforces maxFrame, which is the limit the rows below test.
    TRpcStreamReader reader(maxFrame);
    try {
        size_t k = 0;
        for (size_t at = 0; at < bytes.size();) {
            // Piece sizes cycle through the list by k modulo its length.
            size_t n = pieces[k++ % pieces.size()];
            // A 0, or a piece larger than what is left, is clamped to the remaining bytes, so {0}
            // feeds everything at once.
            if (n == 0 || n > bytes.size() - at) n = bytes.size() - at;
            reader.Feed(bytes.data() + at, n);
            at += n;
            // One feed can complete several requests, so they are drained until none is ready.
            while (auto r = reader.NextRequest())
                if (requests) requests->push_back(std::move(*r));
        }
    } catch (const ERpcError& e) {
        // The first failure ends the feeding, and its message becomes the outcome the rows match
        // against.
        return e.Message();
    }
    // An empty result means every byte formed complete requests. "partial" means an unfinished
    // message was left over.
    return reader.HasPartial() ? "partial" : "";
}

TEST(RpcStreamReader, LimitsHoldHoweverTheBytesArrive) {
    std::string nested;  // an array in an array ... 100 deep
    for (int i = 0; i < 100; ++i)
        nested += '\x91';
    nested += '\xC0';
    struct Row {
        const char* name;
        std::string bytes;
        size_t maxFrame;
        const char* failure;  // nullptr: read whole
    };
    // Each row runs whole, one byte at a time and in a cycle of 7, 300 and 2, and its limit must
    // hold the same way in all three.
    const Row rows[] = {
        {"4000 bytes in small strings", ManySmallStrings(40, 100), 8192, nullptr},
        {"the same past a limit of 1024", ManySmallStrings(40, 100), 1024, "larger than the limit"},
        {"one string past the limit", ManySmallStrings(1, 2000), 1024, "larger than the limit"},
        {"a value per byte, 1000 of them", NestedNils(1000), 4096, nullptr},
        {"a value per byte, 3000 of them", NestedNils(3000), 4096, "more than 2048 values"},
        {"nested too deeply", std::string("\x94\x00\x01\xA6invoke", 10) + nested, 4096,
         "nested too deeply"},
        {"a reserved byte", std::string("\x94\x00\x01\xC1", 4), 4096, "reserved"},
    };
    for (const Row& r : rows) {
        for (std::vector<size_t> pieces : {std::vector<size_t>{0}, {1}, {7, 300, 2}}) {
            std::string outcome = ReadRequests(r.bytes, pieces, r.maxFrame);
            if (r.failure)
                EXPECT_NE(outcome.find(r.failure), std::string::npos)
                    << r.name << " in pieces of " << pieces[0] << ": " << outcome;
            else
                EXPECT_EQ(outcome, "") << r.name << " in pieces of " << pieces[0];
        }
    }
}

TEST(RpcStreamReader, RequestsComeOutTheSameWholeOrInPieces) {
    std::string stream;
    for (uint32_t id = 1; id <= 20; ++id) {
        // The element written at {2, 1} is read back at the end, after the round trip.
        Variant matrix = VarArrayCreate({1, 2, 0, 1});  // travels as an array value
        matrix.PutElement({2, 1}, Variant("cell"));
        // The string arguments are id × 50 long (50 to 1000 bytes), so the requests cross the
        // piece boundaries in varied places.
        stream += EncodeRequest({id,
                                 "invoke",
                                 {Variant(static_cast<int>(id)), Variant("M"),
                                  VarArrayOf({Variant(std::string(id * 50, 'x')), matrix})}});
    }
    std::vector<TRpcRequest> whole, pieces;
    ASSERT_EQ(ReadRequests(stream, {0}, 65536, &whole), "");
    // A fixed seed keeps the 200 piece sizes, each between 1 and 90, the same on every run.
    std::mt19937 random(42);
    std::vector<size_t> sizes;
    for (int i = 0; i < 200; ++i)
        sizes.push_back(1 + random() % 90);
    ASSERT_EQ(ReadRequests(stream, sizes, 65536, &pieces), "");
    ASSERT_EQ(whole.size(), 20u);
    ASSERT_EQ(pieces.size(), 20u);
    for (size_t i = 0; i < whole.size(); ++i) {
        EXPECT_EQ(pieces[i].Id, whole[i].Id);
        // Re-encoding compares each request's whole contents, not just its id.
        EXPECT_EQ(EncodeRequest(pieces[i]), EncodeRequest(whole[i]));
    }
    // whole[19] is the request with id 20. Params[2] is its argument array, and element 1 of that
    // array is the matrix.
    EXPECT_EQ(whole[19].Params[2].Array()->Elements()[1].GetElement({2, 1}).AsString(), "cell");
}

TEST_F(RpcTest, DamagedAndOversizedMessagesGetAnErrorReplyAndTheConnectionCloses) {
    struct Row {
        const char* name;
        std::string bytes;
        size_t piece = 0;
    };
    const Row rows[] = {
        {"reserved msgpack byte", std::string("\xC1\x00\x00", 3)},
        {"over the frame limit", std::string("\xDB\x00\x01\x00\x00", 5) + std::string(5000, 'x')},
        // Small pieces of a message that only their sum makes too large.
        {"over the frame limit in pieces", ManySmallStrings(60, 100), 500},
        // Well under the frame limit, but a value per byte.
        {"too many values", NestedNils(3000)},
    };
    for (const Row& r : rows) {
        // The reply is read until the server closes the connection.
        std::string reply = RawExchange(port, r.bytes, r.piece);
        // A default reader is enough to decode the server's error reply.
        TRpcStreamReader reader;
        reader.Feed(reply.data(), reply.size());
        auto response = reader.NextResponse();
        ASSERT_TRUE(response) << r.name;
        // Id 0 because the server never read the id of the damaged request.
        EXPECT_EQ(response->Id, 0u) << r.name;
        EXPECT_TRUE(response->Error.has_value()) << r.name;
    }
    // A well-formed request of the wrong shape is answered and the connection stays usable.
    auto client = Connect();
    // An invoke with only a handle is valid on the wire but has the wrong number of parameters.
    EXPECT_THROW(client->Call("invoke", {Variant(1)}), ERpcError);
    EXPECT_TRUE(client->Connected());
}

TEST_F(RpcTest, AMessageMustArriveWithinTheReadTimeoutOfItsFirstByte) {
    // The fixture's server is replaced by one with a 300 ms ReadTimeout and the default frame
    // limit. The new server keeps the same log callback.
    server->Stop();
    TRpcServerOptions options;
    options.ReadTimeout = std::chrono::milliseconds(300);
    options.Log = [this](const std::string& line) {
        std::lock_guard guard(logLock);
        log.push_back(line);
    };
    server = std::make_unique<TRpcServer>(options);
    port = server->Start("127.0.0.1", 0);
    // 60 bytes at one every 25 ms: each read comes well within the timeout, the whole does not.
    std::string request = EncodeRequest({3, "open", {Variant(std::string(50, 'x'))}});
    ASSERT_GE(request.size(), 60u);
    asio::io_context io;
    asio::ip::tcp::socket s(io);
    s.connect({asio::ip::make_address("127.0.0.1"), port});
    s.set_option(asio::ip::tcp::no_delay(true));
    size_t sent = 0;
    asio::error_code ec;
    auto began = std::chrono::steady_clock::now();
    for (; sent < request.size() && !ec; ++sent) {
        asio::write(s, asio::buffer(request.data() + sent, 1), ec);
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        // Stop after 1 s. A write to a connection the server has closed may not fail at once, so
        // the loop cannot rely on write errors alone.
        if (std::chrono::steady_clock::now() - began > std::chrono::seconds(1)) break;
    }
    // The server has closed the connection: nothing comes back but its end.
    bool closed = false;
    std::string reply = ReadUntilClosed(s.native_handle(), &closed);
    EXPECT_TRUE(closed);
    EXPECT_EQ(reply, "");
    // Fewer bytes than the whole request were sent, so the server closed the connection before the
    // message could complete.
    EXPECT_LT(sent, request.size());
    std::lock_guard guard(logLock);
    bool timedOut = false;
    for (const auto& line : log)
        timedOut |= line.find("timed out: a message was not complete") != std::string::npos;
    EXPECT_TRUE(timedOut);
}

// A server object whose Wait blocks until the object is cancelled, and whose calls note the
// order they ran in.
std::atomic<int> liveWaiters{0};
// Counts Wait calls that are blocked right now. Tests poll it to know that calls are running.
std::atomic<int> waiting{0};
std::mutex orderLock;
// The names of Note calls, in the order they finished sleeping. Guarded by orderLock.
std::vector<std::string> callOrder;

// Implements ICancellable, so a blocked Wait ends only when Cancel is called. The tests expect the
// server to call it when a connection ends and when the server stops.
class TWaiterServer : public TAutoObject, public ICancellable {
  public:
    TWaiterServer() {
        ++liveWaiters;
        // waiting is raised under the lock before blocking, so a count of 3 means three calls are
        // inside. Once cancelled, Wait throws and the caller gets an error reply.
        RegisterMethod("Wait", [this](std::vector<Variant>&) {
            std::unique_lock guard(lock_);
            ++waiting;
            cancelledCv_.wait(guard, [this] { return cancelled_; });
            --waiting;
            throw Exception("cancelled");
            return Variant();
        });
        // Note sleeps args[1] ms and then records args[0]. If calls of one connection overlapped,
        // a quicker later call would be recorded first.
        RegisterMethod("Note", [](std::vector<Variant>& args) {
            RequireArgs("Note", args, 2);
            std::this_thread::sleep_for(std::chrono::milliseconds(args[1].AsInteger()));
            std::lock_guard guard(orderLock);
            callOrder.push_back(args[0].AsString());
            return args[0];
        });
        RegisterMethod("Ping", [](std::vector<Variant>&) { return Variant("pong"); });
    }
    ~TWaiterServer() override { --liveWaiters; }
    // The flag is set under the same lock as the wait predicate, so the notify cannot fall between
    // a check and the wait.
    void Cancel() override {
        std::lock_guard guard(lock_);
        cancelled_ = true;
        cancelledCv_.notify_all();
    }

  private:
    std::mutex lock_;
    std::condition_variable cancelledCv_;
    bool cancelled_ = false;
};

// Uses one socket thread and four workers, so slow calls hold workers while the socket thread
// keeps reading. MaxObjects caps each connection at 5. This SetUp replaces the base one, so it
// registers Test.Counter itself and sets no Log.
class RpcPoolTest : public RpcTest {
  protected:
    void SetUp() override {
        RegisterOleClass("Test.Waiter", [] { return std::make_shared<TWaiterServer>(); });
        RegisterOleClass("Test.Counter", [] { return std::make_shared<TCounterServer>(); });
        TRpcServerOptions options;
        options.Threads = 1;  // one socket thread for all connections
        options.Workers = 4;
        options.MaxObjects = 5;
        server = std::make_unique<TRpcServer>(options);
        port = server->Start("127.0.0.1", 0);
    }
    void TearDown() override {
        server->Stop();
        UnregisterOleClass("Test.Waiter");
        UnregisterOleClass("Test.Counter");
    }
    // Polls for up to 1000 × 5 ms = 5 s and returns silently on timeout. Callers assert
    // afterwards.
    static void WaitFor(const std::function<bool()>& done) {
        for (int i = 0; i < 1000 && !done(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
};

TEST_F(RpcPoolTest, AQuickCallIsAnsweredWhileOtherConnectionsRunSlowOnes) {
    int before = liveWaiters.load();
    // Three connections open a waiter each and call Wait, which runs until cancelled.
    asio::io_context io;
    std::vector<std::unique_ptr<asio::ip::tcp::socket>> slow;
    // Raw sockets are used so the test does not block waiting for the Wait replies. The three Wait
    // calls take three of the four workers.
    for (int i = 0; i < 3; ++i) {
        slow.push_back(std::make_unique<asio::ip::tcp::socket>(io));
        slow.back()->connect({asio::ip::make_address("127.0.0.1"), port});
        asio::write(
            *slow.back(),
            asio::buffer(
                EncodeRequest({1, "open", {Variant("Test.Waiter")}}) +
                EncodeRequest(
                    {2, "invoke", {Variant(1), Variant("Wait"), VarArrayCreate({0, -1})}})));
    }
    WaitFor([] { return waiting.load() == 3; });
    ASSERT_EQ(waiting.load(), 3);
    EXPECT_EQ(liveWaiters.load(), before + 3);
    auto quick = Connect();
    // A stuck pool then fails the test after 5 s instead of hanging it.
    quick->CallTimeout = std::chrono::seconds(5);
    EXPECT_EQ(quick->Open("Test.Waiter").Call("Ping").AsString(), "pong");
    quick->Close();
    // A connection that ends cancels the call it was running; its object is freed after.
    slow[0]->close();
    WaitFor([&] { return liveWaiters.load() == before + 2; });
    EXPECT_EQ(waiting.load(), 2);
    EXPECT_EQ(liveWaiters.load(), before + 2);
    // Stopping the server cancels the rest.
    server->Stop();
    // These are checked with no polling, so Stop is expected to return only after the cancelled
    // calls have ended and their objects are freed.
    EXPECT_EQ(waiting.load(), 0);
    EXPECT_EQ(liveWaiters.load(), before);
}

TEST_F(RpcPoolTest, CallsOfOneConnectionRunOneAtATimeAndAnswerInOrder) {
    {
        std::lock_guard guard(orderLock);
        callOrder.clear();
    }
    auto client = Connect();
    client->Open("Test.Waiter");
    // Three calls in one write: the slow first one must finish before the others start.
    std::string bytes;
    // first sleeps 80 ms. If calls ran side by side, second (0 ms) and third (10 ms) would be
    // recorded before it.
    const std::pair<const char*, int> calls[] = {{"first", 80}, {"second", 0}, {"third", 10}};
    uint32_t id = 10;
    for (auto [name, ms] : calls)
        bytes += EncodeRequest(
            {id++,
             "invoke",
             {Variant(1), Variant("Note"), VarArrayOf({Variant(name), Variant(ms)})}});
    client->Close();
    asio::io_context io;
    asio::ip::tcp::socket s(io);
    s.connect({asio::ip::make_address("127.0.0.1"), port});
    // The open with id 1 creates handle 1 on this new connection, and the three invokes address
    // that handle.
    asio::write(s, asio::buffer(EncodeRequest({1, "open", {Variant("Test.Waiter")}}) + bytes));
    TRpcStreamReader reader;
    std::vector<uint32_t> ids;
    std::array<char, 4096> buf;
    // Reads until four responses have arrived: the open and the three invokes.
    while (ids.size() < 4) {
        size_t n = s.read_some(asio::buffer(buf));
        reader.Feed(buf.data(), n);
        while (auto r = reader.NextResponse()) {
            EXPECT_FALSE(r->Error) << *r->Error;
            ids.push_back(r->Id);
        }
    }
    // The answers come back in the order the requests were sent.
    EXPECT_EQ(ids, (std::vector<uint32_t>{1, 10, 11, 12}));
    std::lock_guard guard(orderLock);
    EXPECT_EQ(callOrder, (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(RpcPoolTest, AConnectionMayHoldOnlySoManyObjects) {
    auto client = Connect();
    std::vector<Variant> objects;
    for (int i = 0; i < 5; ++i)
        objects.push_back(client->Open("Test.Counter"));
    try {
        client->Open("Test.Counter");
        FAIL() << "a sixth object was opened";
    } catch (const ERpcError& e) {
        EXPECT_NE(e.Message().find("at most 5 objects"), std::string::npos) << e.Message();
    }
    // Dropping the Variant closes its object on the server and frees a slot under the limit of 5.
    objects.pop_back();  // closing one makes room again
    EXPECT_NO_THROW(objects.push_back(client->Open("Test.Counter")));
    // Another connection counts its own.
    EXPECT_NO_THROW(Connect()->Open("Test.Counter"));
}

TEST_F(RpcPoolTest, EndedConnectionsAreDropped) {
    for (int i = 0; i < 20; ++i) {
        auto client = Connect();
        client->Open("Test.Counter");
        client->Close();
    }
    // ConnectionCount is expected to drop to 0 after the last close, but not at once, hence the
    // polling.
    WaitFor([this] { return server->ConnectionCount() == 0; });
    EXPECT_EQ(server->ConnectionCount(), 0);
}

// Runs out of file descriptors while a client waits to be accepted, then frees them.
TEST_F(RpcTest, OutOfDescriptorsTheServerWaitsAndAcceptsAgain) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers' own checks open a pipe to test memory: with no descriptor left they
    // report the server's code as faulty.
    GTEST_SKIP() << "the sanitizer runtime needs descriptors of its own";
#endif
    // The old limit is saved so it can be restored below.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
    std::vector<int> filler;
    asio::io_context io;
    asio::ip::tcp::socket s(io);
    // Opening the socket here means connect needs no new descriptor once the table is full.
    s.open(asio::ip::tcp::v4());  // the client's descriptors are taken before they run out
    {
        rlimit low = old;
        // A soft limit of 256 keeps the filling loop short. /dev/null is then opened until it
        // fails, which exhausts the process's descriptors, and the server in this same process
        // shares them.
        low.rlim_cur = 256;
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
        while (true) {
            int fd = open("/dev/null", O_RDONLY);
            if (fd < 0) break;
            filler.push_back(fd);
        }
        ASSERT_FALSE(filler.empty());
        // The connection can complete in the listen backlog while the server cannot accept it. The
        // 400 ms gives the server time to try more than once.
        s.connect({asio::ip::make_address("127.0.0.1"), port});
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    // The descriptors are freed and the limit restored. The server is then expected to accept the
    // waiting connection.
    for (int fd : filler)
        close(fd);
    setrlimit(RLIMIT_NOFILE, &old);
    asio::write(s, asio::buffer(EncodeRequest({5, "open", {Variant("Test.Counter")}})));
    TRpcStreamReader reader;
    std::array<char, 512> buf;
    std::optional<TRpcResponse> response;
    // Reads until one whole response has been decoded.
    while (!response) {
        size_t n = s.read_some(asio::buffer(buf));
        reader.Feed(buf.data(), n);
        response = reader.NextResponse();
    }
    EXPECT_EQ(response->Id, 5u);
    EXPECT_FALSE(response->Error);
    std::lock_guard guard(logLock);
    int refusals = 0, resumed = 0;
    for (const auto& line : log) {
        refusals += line.find("cannot accept connections") != std::string::npos;
        resumed += line.find("accepting connections again") != std::string::npos;
    }
    EXPECT_EQ(refusals, 1) << "logged once however often it tried";
    EXPECT_EQ(resumed, 1);
}

TEST(RpcClient, UnreachableServerIsAClearError) {
    TRpcClient client;
    // The probe only finds a free port. Once it stops, nothing listens there.
    TRpcServer probe;
    uint16_t port = probe.Start("127.0.0.1", 0);
    probe.Stop();
    try {
        // A 2 s connect timeout bounds the wait if the refusal is slow to come.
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
        // The events are recorded in order, so the check below also proves that connect comes
        // before disconnect.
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
    // A server name with no registered class: Open must throw and leave the connection closed.
    TSocketConnection bad(nullptr);
    bad.Address = "localhost";
    bad.Port = port;
    bad.ServerName = "No.Such.Server";
    EXPECT_THROW(bad.Open(), ERpcError);
    EXPECT_FALSE(bad.Connected());
}

}  // namespace
}  // namespace kz
