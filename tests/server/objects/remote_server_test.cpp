// The server objects over a real socket: the same members as in process, many clients at
// once, and errors that leave the connection serving.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "framework/data/server_protocol.h"
#include "platform/db/client_data_set.h"
#include "platform/midas/rpc_client.h"
#include "platform/midas/rpc_server.h"
#include "platform/midas/socket_connection.h"
#include "server/db/server_database.h"
#include "server/objects/server_objects.h"
#include "tests/server/sample_database.h"

namespace kz::test {
namespace {

// Fixture that runs the server objects behind a real RPC server on a free local port and connects
// to them over the socket.
class RemoteServerTest : public SampleDatabaseTest {
  protected:
    void SetUp() override {
        SampleDatabaseTest::SetUp();
        if (IsSkipped()) return;
        RegisterServerObjects();
        TRpcServerOptions options;
        options.Threads = 4;
        server_ = std::make_unique<TRpcServer>(options);
        // Port 0 lets Start choose a free port and return it.
        port_ = server_->Start("127.0.0.1", 0);
    }
    void TearDown() override {
        // The server stops before the base teardown releases the sample database.
        if (server_) server_->Stop();
        server_.reset();
        SampleDatabaseTest::TearDown();
    }
    // "localhost" goes over the socket; only 127.0.0.1 is served in process.
    // Signed in as user with a ticket.
    std::unique_ptr<TSocketConnection> Connection(const std::string& serverName,
                                                  const std::string& user = "DS") {
        auto c = std::make_unique<TSocketConnection>(nullptr);
        c->Address = "localhost";
        c->Port = port_;
        c->ServerName = serverName;
        c->Open();
        // EXPECT rather than ASSERT, because an ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_EQ(SignInAs(c->AppServer(), user), 0);
        return c;
    }
    // The argument array for the main server's Connect member.
    static Variant Logon(const std::string& user = "DS") {
        return VarArrayOf({Variant("CNTQ08"), Variant(user), Variant("KZN"), Variant("KZNDEMO"),
                           Variant("True"), Variant("False")});
    }
    static Variant CountRequest(const std::string& condition) {
        // Only the named slots are set; the rest stay as created.
        Variant r = VarArrayCreate({0, protocol::query::kQueryRequestItems - 1});
        r.PutElement({protocol::query::qrTable}, Variant("ADMMC"));
        r.PutElement({protocol::query::qrNumber}, Variant("50"));
        r.PutElement({protocol::query::qrCompanyDB}, Variant("KZNDEMO"));
        r.PutElement({protocol::query::qrCompany}, Variant("KZN"));
        r.PutElement({protocol::query::qrCondition}, Variant(condition));
        r.PutElement({protocol::query::qrLanguage}, Variant("CHS"));
        return r;
    }
    std::unique_ptr<TRpcServer> server_;
    uint16_t port_ = 0;
};

TEST_P(RemoteServerTest, MembersAndProvidersOverTheSocket) {
    auto main = Connection(std::string(protocol::app::kProgId));
    // Confirms the calls below really cross the socket.
    ASSERT_FALSE(main->InProcess());
    Variant app = main->AppServer();
    EXPECT_EQ(app.Call("Connect", {Logon()}).AsInteger(), 0);
    EXPECT_NE(app.Call("SvrData").AsString().find("M11_TABLE=ADMMA"), std::string::npos);
    TClientDataSet head(nullptr);
    head.SetRemoteServer(main.get());
    head.ProviderName = "pvdMain";
    head.Open();
    EXPECT_GT(head.RecordCount(), 5);

    auto query = Connection(std::string(protocol::query::kProgId));
    std::vector<Variant> args{CountRequest("ADMMC.MC004='ADM'"), Variant()};
    EXPECT_TRUE(DispatchInvoke(query->AppServer(), protocol::query::kGetQueryData,
                               DispatchKind::Method, args)
                    .AsBoolean());
    // The second argument comes back filled with the row count, which must equal the database's
    // own count for the same condition.
    EXPECT_EQ(args[1].AsInt64(), [&] {
        std::unique_ptr<IDbCursor> c =
            db_->Open()->OpenQuery("SELECT COUNT(*) FROM ADMMC WHERE MC004='ADM'", {});
        c->Next();
        return c->Value(0).AsInt64();
    }());
    TClientDataSet body(nullptr);
    body.SetRemoteServer(query.get());
    body.ProviderName = "pvdQuery";
    body.Open();
    // The rows read through the provider agree with the count returned by the call.
    EXPECT_EQ(body.RecordCount(), args[1].AsInteger());
}

TEST_P(RemoteServerTest, ErrorsComeBackAndTheConnectionGoesOn) {
    auto main = Connection(std::string(protocol::app::kProgId));
    Variant app = main->AppServer();
    // Each failing call below raises an exception on the client while the same connection keeps
    // serving the calls that follow.
    EXPECT_THROW(app.Call("NoSuchMember"), Exception);
    EXPECT_THROW(app.Call("SvrData"), Exception);  // not logged on
    EXPECT_THROW(app.Call("Connect"), Exception);  // no argument
    // An argument of the wrong type answers -1 instead of throwing.
    EXPECT_EQ(app.Call("Connect", {Variant(42)}).AsInteger(), -1);
    EXPECT_EQ(app.Call("Connect", {Logon()}).AsInteger(), 0);
    // After a successful logon the same proxy answers normally.
    EXPECT_EQ(app.Call("WhatIs", {Variant("SQLTYPE")}).AsInteger(), 1);
    auto nothing = std::make_unique<TSocketConnection>(nullptr);
    nothing->Address = "localhost";
    nothing->Port = port_;
    nothing->ServerName = "NoSuch.Class1";
    // An unknown server name fails when the connection opens.
    EXPECT_THROW(nothing->Open(), Exception);
}

// A client that gives up on a slow call and goes away takes its statement with it: the server
// cancels it and frees the session long before the statement would have ended.
TEST_P(RemoteServerTest, AClientThatGoesAwayCancelsItsStatement) {
    int64_t saved = ClientStatementLimit();
    // The limit is set to 0 for this test and restored before the checks.
    SetClientStatementLimit(0);
    // Both statements run far longer than 30 seconds: a 60-second sleep on PostgreSQL, an
    // unbounded recursive count on SQLite.
    std::string slow =
        GetParam() == "postgresql"
            ? "pg_sleep(60) IS NOT NULL"
            : "(SELECT COUNT(*) FROM (WITH RECURSIVE C(X) AS (SELECT 1 UNION ALL SELECT X + 1 "
              "FROM C) SELECT X FROM C)) > 0";
    auto client = std::make_shared<TRpcClient>();
    client->Connect("127.0.0.1", port_);
    // The call gives up after 500 ms, so the dispatch below throws while the statement is still
    // running.
    client->CallTimeout = std::chrono::milliseconds(500);
    Variant query = client->Open(std::string(protocol::query::kProgId));
    ASSERT_EQ(SignInAs(query), 0);
    std::vector<Variant> args{CountRequest(slow), Variant()};
    auto started = std::chrono::steady_clock::now();
    EXPECT_THROW(DispatchInvoke(query, protocol::query::kGetQueryData, DispatchKind::Method, args),
                 Exception);
    // Dropping both the proxy and the client closes the connection.
    query = Variant();
    client.reset();
    // Polls every 20 ms for up to 30 seconds; the connection only goes once the server has stopped
    // the statement.
    while (server_->ConnectionCount() > 0 &&
           std::chrono::steady_clock::now() - started < std::chrono::seconds(30))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    SetClientStatementLimit(saved);
    EXPECT_EQ(server_->ConnectionCount(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30))
        << "the statement ran to its end";
}

// Many clients at once, each with its own logon, mixing queries and writes; every answer is
// checked, and every connection is gone afterwards.
TEST_P(RemoteServerTest, ManyClientsMixingQueriesAndWrites) {
    // 50 clients each make 200 calls in a cycle of four: a count, an insert, a delete and a
    // WhatIs.
    constexpr int kClients = 50;
    constexpr int kCalls = 200;
    std::atomic<int> wrong{0}, failed{0};
    std::vector<std::thread> clients;
    for (int n = 0; n < kClients; ++n)
        clients.emplace_back([&, n] {
            try {
                // Odd clients sign in as DS and even ones as TESTER.
                std::string user = n % 2 ? "DS" : "TESTER";
                auto main = Connection(std::string(protocol::app::kProgId), user);
                auto query = Connection(std::string(protocol::query::kProgId), user);
                Variant app = main->AppServer();
                if (app.Call("Connect", {Logon(user)}).AsInteger() != 0) ++wrong;
                for (int i = 0; i < kCalls; ++i) {
                    switch (i % 4) {
                        case 0: {
                            std::vector<Variant> a{CountRequest("ADMMC.MC001='ADMMA'"), Variant()};
                            if (!DispatchInvoke(query->AppServer(), protocol::query::kGetQueryData,
                                                DispatchKind::Method, a)
                                     .AsBoolean() ||
                                a[1].AsInteger() != 1)
                                ++wrong;
                            break;
                        }
                        case 1: {
                            // The name is unique per client and call, so concurrent inserts never
                            // collide.
                            std::string name = "c" + std::to_string(n) + "_" + std::to_string(i);
                            Variant scheme = VarArrayOf(
                                {Variant(name), Variant(user), Variant("20240515"),
                                 Variant("CNTQ08"), Variant("text"), Variant(0), Variant(false)});
                            // An empty answer means the write succeeded.
                            if (!app.Call("InsertConTable", {scheme}).AsString().empty()) ++wrong;
                            break;
                        }
                        case 2: {
                            // i - 1 is the insert made on the call just before, so every insert is
                            // deleted; 200 is a multiple of 4, so the last insert at 197 is
                            // deleted at 198.
                            std::string name =
                                "c" + std::to_string(n) + "_" + std::to_string(i - 1);
                            Variant key =
                                VarArrayOf({Variant(name), Variant(user), Variant("CNTQ08")});
                            if (!app.Call("DeleteConTable", {key}).AsString().empty()) ++wrong;
                            break;
                        }
                        default:
                            if (app.Call("WhatIs", {Variant("SQLTYPE")}).AsInteger() != 1) ++wrong;
                    }
                }
            } catch (const std::exception& e) {
                ADD_FAILURE() << "client " << n << ": " << e.what();
                ++failed;
            }
        });
    for (std::thread& t : clients)
        t.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(failed, 0);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Polls for up to 20 seconds while the server closes the departed connections.
    while (server_->ConnectionCount() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(server_->ConnectionCount(), 0);
    std::unique_ptr<IDbCursor> c = db_->Open()->OpenQuery(
        "SELECT COUNT(*) FROM KZCONDITION WHERE NCONDITION LIKE 'c%\\_%' ESCAPE '\\'", {});
    ASSERT_TRUE(c->Next());
    EXPECT_EQ(c->Value(0).AsInt64(), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, RemoteServerTest, ::testing::ValuesIn(ServerBackends()),
                         BackendName);

}  // namespace
}  // namespace kz::test
