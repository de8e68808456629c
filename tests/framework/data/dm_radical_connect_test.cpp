// The root data module against the real server objects on the sample database: signing on in
// process (127.0.0.1) and over a socket, refused tickets and logons, unreachable servers, and
// the change counters of records applied to the server.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/midas/rpc_server.h"
#include "platform/midas/socket_connection.h"
#include "server/objects/server_database_source.h"
#include "server/objects/server_objects.h"
#include "server/objects/sign_in.h"
#include "tests/framework/data/dm_radical_fixture.h"
#include "tests/server/sample_database.h"

namespace kz::test {
namespace {

// The two routes the client settings can select; UseTransport turns each one into the server
// section of KeystoneC.ini.
enum class Transport { InProcess, Socket };

// Runs every test once per server backend name; the parameter chooses which sample database SetUp
// creates.
class DmRadicalConnect : public DmRadicalFixture,
                         public ::testing::WithParamInterface<std::string> {
  protected:
    void SetUp() override {
        // The sample copy is made before the installation points the temporary folder at itself.
        std::string why;
        db_ = SampleDatabase::Create(GetParam(), why);
        // A backend whose sample database cannot be made skips the test with the reason Create
        // gave, and db_ stays null so TearDown can tell.
        if (!db_) GTEST_SKIP() << why;
        DmRadicalFixture::SetUp();
        SetServerDatabaseUrl(db_->Url());
        RegisterServerObjects();
        // The ticket is issued from the sample database for user "DS" and handed out by the
        // manager object, so the server's ticket check passes unless a test overrides it.
        manager_->Ticket = IssueTicket(*db_->Open(), "DS");
        server_ = std::make_unique<TRpcServer>();
        // Port 0 asks for any free port; Start returns the one it bound, which the socket route
        // writes to the ini.
        port_ = server_->Start("127.0.0.1", 0);
    }
    void TearDown() override {
        // After a skip in SetUp nothing was built, so there is nothing to tear down.
        if (!db_) return;
        // The module goes first so its connections close while the server still runs; the database
        // URL is cleared before the sample database is dropped.
        dm_.reset();
        server_->Stop();
        server_.reset();
        DmRadicalFixture::TearDown();
        SetServerDatabaseUrl("");
        db_.reset();
    }

    // Client settings that reach the server in process (127.0.0.1) or through the socket
    // ("localhost" is not served in process).
    void UseTransport(Transport transport) {
        if (transport == Transport::InProcess)
            WriteServer("127.0.0.1", "211");
        else
            WriteServer("localhost", std::to_string(port_));
    }
    void WriteServer(const std::string& host, const std::string& port,
                     const std::string& more = {}) {
        // Keys in more are appended after ServerPort and must end with their own newline, as
        // "UseTLS=1\n" does.
        WriteInstallFile("KeystoneC.ini", "[Server Information]\nComputerName=" + host +
                                              "\nServerPort=" + port + "\n" + more);
    }
    // A fresh module, as each program form creates its own.
    void NewModule() {
        // A fresh module after WriteServer connects with the new settings; the broker must be
        // attached before ConnectServer is called.
        dm_.reset(New<TdmRadical>(nullptr));
        dm_->Brokers = brokers_.get();
    }
    // Reads straight from the sample database, past the module, with each value turned into text
    // by VarToStr, so tests see what the server stored.
    std::vector<std::vector<std::string>> Query(const std::string& sql) const {
        std::unique_ptr<IDbCursor> c = db_->Open()->OpenQuery(sql, {});
        std::vector<std::vector<std::string>> rows;
        while (c->Next()) {
            std::vector<std::string> row;
            for (size_t i = 0; i < c->Columns().size(); ++i)
                row.push_back(VarToStr(c->Value(static_cast<int>(i))));
            rows.push_back(std::move(row));
        }
        return rows;
    }

    std::unique_ptr<SampleDatabase> db_;
    std::unique_ptr<TRpcServer> server_;
    uint16_t port_ = 0;
};

TEST_P(DmRadicalConnect, SignsOnAndOpensItsDataSets) {
    for (Transport transport : {Transport::InProcess, Transport::Socket}) {
        SCOPED_TRACE(transport == Transport::InProcess ? "in process" : "socket");
        UseTransport(transport);
        NewModule();
        // Cleared so the values checked below can only come from this sign-on.
        brokers_->ServerValues->Clear();
        ASSERT_TRUE(dm_->ConnectServer());
        EXPECT_EQ(dm_->MIDAS->InProcess(), transport == Transport::InProcess);
        EXPECT_EQ(dm_->scLookUpData->Connected(), true);
        EXPECT_EQ(dm_->scLookUpData->InProcess(), transport == Transport::InProcess);
        // The lookup connection follows the main one to the same address on both routes.
        EXPECT_EQ(dm_->scLookUpData->Address, dm_->MIDAS->Address);
        // The logon went with the broker's identity.
        EXPECT_EQ(VarToStr(dm_->AppServer.Call("WhatIs", {Variant("USER")})), "DS");
        EXPECT_EQ(VarToStr(dm_->AppServer.Call("WhatIs", {Variant("COMPANY")})), "KZN");
        // The values filled at logon carry the user group; POWER_DATA only has to be present.
        EXPECT_EQ(brokers_->ServerValues->Values("USER_GROUP"), "ADMIN");
        EXPECT_FALSE(brokers_->ServerValues->Values("POWER_DATA").empty());
        // The lookup server answers: it accepted the ticket too.
        Variant rows = dm_->scLookUpData->AppServer().Call(
            "GetLookupData", {Variant("ADMMA"), Variant("01"), Variant("AD")});
        EXPECT_TRUE(rows.IsArray());
        // A successful connect also opens the save-condition data set, sorted by Index1.
        EXPECT_TRUE(dm_->cdsSaveCondition->Active());
        EXPECT_EQ(dm_->cdsSaveCondition->IndexName(), "Index1");
        dm_->LoadServerDate();
        // Eight characters, the same layout as the date digits StampRecord writes into
        // CREATE_DATE.
        EXPECT_EQ(dm_->ServerDate.size(), 8u);
    }
}

TEST_P(DmRadicalConnect, RefusedTicketsCloseTheConnection) {
    struct Row {
        const char* name;
        const char* ticket;
        const char* message;
    };
    // An empty ticket is refused with its own message, apart from a ticket the server does not
    // know.
    const Row rows[] = {
        {"unknown ticket", "not-a-ticket", "refused the sign-in ticket"},
        {"no ticket", "", "Not signed in"},
    };
    for (Transport transport : {Transport::InProcess, Transport::Socket}) {
        UseTransport(transport);
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.name) +
                         (transport == Transport::InProcess ? " in process" : " socket"));
            NewModule();
            manager_->Ticket = r.ticket;
            try {
                // Any exception other than ESignInRefused escapes the try and fails the test.
                dm_->ConnectServer();
                ADD_FAILURE() << "connected with a refused ticket";
            } catch (const ESignInRefused& e) {
                EXPECT_NE(std::string(e.what()).find(r.message), std::string::npos) << e.what();
                // The refusal also names the server class that refused.
                EXPECT_NE(std::string(e.what()).find("RUVUD01A.Class1"), std::string::npos);
            }
            // A refusal leaves nothing half open: no main connection, no server object and no
            // save-condition data set.
            EXPECT_FALSE(dm_->MIDAS->Connected());
            EXPECT_TRUE(dm_->AppServer.IsEmpty());
            EXPECT_FALSE(dm_->cdsSaveCondition->Active());
        }
    }
}

TEST_P(DmRadicalConnect, RefusedLogonStopsTheSignOn) {
    UseTransport(Transport::InProcess);
    NewModule();
    // An unknown company makes the logon itself fail, which ConnectServer reports by returning
    // false rather than throwing.
    brokers_->CompanyID = "NOPE";
    brokers_->ServerValues->SetText("BEFORE=1");
    EXPECT_FALSE(dm_->ConnectServer());
    // The earlier values are left as they were; Text() ends each line with a newline.
    EXPECT_EQ(brokers_->ServerValues->Text(), "BEFORE=1\n");
    EXPECT_FALSE(dm_->scLookUpData->Connected());
    EXPECT_FALSE(dm_->cdsSaveCondition->Active());
}

TEST_P(DmRadicalConnect, UnreachableServersRaiseClearErrors) {
    // A port that was just free: nothing listens there.
    auto probe = std::make_unique<TRpcServer>();
    // Starting a server and stopping it at once yields a port that was free a moment ago and now
    // has no listener.
    const uint16_t closed = probe->Start("127.0.0.1", 0);
    probe->Stop();
    struct Row {
        const char* name;
        std::string host;
        std::string port;
        std::string more;
    };
    // The first four rows leave more empty; the TLS row reaches the live socket server but asks
    // for TLS, which it does not offer. Names under .invalid never resolve.
    const Row rows[] = {
        {"nothing listening", "localhost", std::to_string(closed)},
        {"no host", "", "211"},
        {"port out of range", "localhost", "70000"},
        {"unknown host", "no-such-host.invalid", "211"},
        {"TLS to a server without it", "localhost", std::to_string(port_), "UseTLS=1\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        WriteServer(r.host, r.port, r.more);
        NewModule();
        try {
            dm_->ConnectServer();
            ADD_FAILURE() << "connected";
        } catch (const std::exception& e) {
            // Any std::exception is accepted as long as it carries a message for the user.
            EXPECT_STRNE(e.what(), "");
        }
        EXPECT_FALSE(dm_->MIDAS->Connected());
        EXPECT_FALSE(dm_->scLookUpData->Connected());
    }
}

TEST_P(DmRadicalConnect, ChangeCountersReachTheServer) {
    UseTransport(Transport::Socket);
    NewModule();
    // Owned by the module, so it is freed with dm_; its provider and remote server are set before
    // ConnectServer, which opens it as the next assertions check.
    auto* cdsMain = new TClientDataSet(dm_.get());
    cdsMain->ProviderName = "pvdMain";
    cdsMain->SetRemoteServer(dm_->MIDAS);
    cdsMain->BeforePost = TDataSetNotifyEvent(dm_.get(), &TdmRadical::StampRecord);
    ASSERT_TRUE(dm_->ConnectServer());
    ASSERT_TRUE(cdsMain->Active());
    // Loaded so ServerDate equals the CREATE_DATE the server will store.
    dm_->LoadServerDate();
    const std::string row =
        "SELECT FLAG, CREATOR, CREATE_DATE, MODIFIER FROM ADMMA WHERE MA001='ZZ1'";

    cdsMain->Append();
    cdsMain->FieldByName("MA001")->SetAsString("ZZ1");
    cdsMain->FieldByName("MA002")->SetAsString("测试系统");
    cdsMain->Post();
    // StampRecord marks a new record -1 until it is applied.
    EXPECT_EQ(cdsMain->FieldByName("FLAG")->AsInteger(), -1);
    // Changed again before applying: still one change.
    cdsMain->Edit();
    cdsMain->FieldByName("MA003")->SetAsString("first");
    cdsMain->Post();
    EXPECT_EQ(cdsMain->FieldByName("FLAG")->AsInteger(), -1);
    // Applying turns -1 into the count 1 and stores CREATOR "DS" with the server date, leaving
    // MODIFIER empty.
    ASSERT_TRUE(dm_->ApplyDataSet(cdsMain));
    EXPECT_EQ(Query(row),
              (std::vector<std::vector<std::string>>{{"1", "DS", dm_->ServerDate, ""}}));

    // The record is found again before editing, since the cursor position after applying is not
    // relied on.
    ASSERT_TRUE(cdsMain->Locate("MA001", Variant("ZZ1")));
    cdsMain->Edit();
    cdsMain->FieldByName("MA003")->SetAsString("second");
    cdsMain->Post();
    // The stored count 1 becomes the pending -2; applying stores 2 and stamps MODIFIER.
    EXPECT_EQ(cdsMain->FieldByName("FLAG")->AsInteger(), -2);
    ASSERT_TRUE(dm_->ApplyDataSet(cdsMain));
    EXPECT_EQ(Query(row)[0][0], "2");
    EXPECT_EQ(Query(row)[0][3], "DS");

    // Changed behind the client's back, so the reopened data set fetches 999; the next change
    // wraps it to 0, and 0 is what gets stored.
    db_->Open()->ExecSQL("UPDATE ADMMA SET FLAG=999 WHERE MA001='ZZ1'", {});
    cdsMain->Close();
    cdsMain->Open();
    ASSERT_TRUE(cdsMain->Locate("MA001", Variant("ZZ1")));
    cdsMain->Edit();
    cdsMain->FieldByName("MA003")->SetAsString("third");
    cdsMain->Post();
    ASSERT_TRUE(dm_->ApplyDataSet(cdsMain));
    EXPECT_EQ(Query(row)[0][0], "0");
}

// One instance per name from ServerBackends, each test named by BackendName.
INSTANTIATE_TEST_SUITE_P(Backends, DmRadicalConnect, ::testing::ValuesIn(ServerBackends()),
                         BackendName);

}  // namespace
}  // namespace kz::test
