// The program's application server object on the sample database: logon, server values, the
// main table with client conditions, saved schemes.
#include <gtest/gtest.h>

#include <set>

#include "platform/db/client_data_set.h"
#include "platform/db/remote_server.h"
#include "platform/rtl/datetime.h"
#include "server/objects/app_server_object.h"
#include "tests/server/sample_database.h"

namespace kz::test {
namespace {

// LogonArray builds the six-element array that Connect takes: program, user, company, database and
// two flag strings.
Variant LogonArray(const std::string& program, const std::string& user, const std::string& company,
                   const std::string& db) {
    return VarArrayOf({Variant(program), Variant(user), Variant(company), Variant(db),
                       Variant("True"), Variant("False")});
}

class AppServerObjectTest : public ServerObjectTest<TAppServerObject> {
  protected:
    // Connect defaults to user DS in company KZN, database KZNDEMO and program CNTQ08.
    int Connect(const std::string& user = "DS", const std::string& company = "KZN",
                const std::string& db = "KZNDEMO", const std::string& program = "CNTQ08") {
        // A user without a valid ticket (unknown, disabled) tries while DS is signed in.
        if (SignInAs(server_, user) != 0) SignInAs(server_, "DS");
        // The test checks the integer code that Connect returns; the next test lists what each
        // code means.
        return server_.Call("Connect", {LogonArray(program, user, company, db)}).AsInteger();
    }
    // DataSet binds a client dataset to the test's remote server and a named provider. Opening it
    // goes through the server object, so the logon state applies.
    std::unique_ptr<TClientDataSet> DataSet(const std::string& provider) {
        auto cds = std::make_unique<TClientDataSet>(nullptr);
        cds->SetRemoteServer(remote_.get());
        cds->ProviderName = provider;
        return cds;
    }
    // Count queries the database directly, bypassing the server object, to produce expected
    // values. It expects exactly one result row.
    int64_t Count(const std::string& sql) {
        std::unique_ptr<IDbCursor> c = db_->Open()->OpenQuery(sql, {});
        EXPECT_TRUE(c->Next());
        return c->Value(0).AsInt64();
    }
};

// 0 means accepted. -1 means an empty user, or a logon array with only two elements. -2 means an
// unknown user, -4 an unknown company, and -5 a database that is not the company's. The database
// name is compared without case, and an empty database name is accepted.
TEST_P(AppServerObjectTest, ConnectChecksUserCompanyAndDatabase) {
    struct Case {
        const char* name;
        const char* user;
        const char* company;
        const char* db;
        int expected;
    } cases[] = {
        {"administrator", "DS", "KZN", "KZNDEMO", 0},
        {"database name in any case", "DS", "KZN", "kzndemo", 0},
        {"no database named", "TESTER", "KZN", "", 0},
        {"unknown user", "NOBODY", "KZN", "KZNDEMO", -2},
        {"unknown company", "DS", "NOWHERE", "KZNDEMO", -4},
        {"database of another company", "DS", "KZN", "OTHERDB", -5},
        {"empty user", "", "KZN", "KZNDEMO", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Connect(c.user, c.company, c.db), c.expected) << c.name;
    EXPECT_EQ(server_.Call("Connect", {VarArrayOf({Variant("CNTQ08"), Variant("DS")})}).AsInteger(),
              -1);
}

// A disabled user gets -3. In the second half, TESTER is disabled in KZUSER after signing in, and
// Connect still returns -3, so the flag is read at logon time.
TEST_P(AppServerObjectTest, DisabledUserIsRefused) {
    std::unique_ptr<IDbCursor> c =
        db_->Open()->OpenQuery("SELECT USER_ID FROM KZUSER WHERE ENABLED='N'", {});
    ASSERT_TRUE(c->Next()) << "the sample holds a disabled user";
    std::string user = c->Value(0).AsString();
    EXPECT_EQ(SignInAs(server_, user), -3);
    // Disabled after signing in: the logon still refuses.
    ASSERT_EQ(SignInAs(server_, "TESTER"), 0);
    db_->Open()->ExecSQL("UPDATE KZUSER SET ENABLED='N' WHERE USER_ID='TESTER'", {});
    EXPECT_EQ(
        server_.Call("Connect", {LogonArray("CNTQ08", "TESTER", "KZN", "KZNDEMO")}).AsInteger(),
        -3);
}

// Before a successful Connect, both the main provider and SvrData throw. A refused Connect, -2
// here, does not change that.
TEST_P(AppServerObjectTest, NothingIsServedBeforeLogon) {
    auto cds = DataSet("pvdMain");
    EXPECT_THROW(cds->Open(), Exception);
    EXPECT_THROW(server_.Call("SvrData"), Exception);
    EXPECT_EQ(Connect("NOBODY"), -2);
    EXPECT_THROW(cds->Open(), Exception);
}

// SvrData returns name=value lines. For program CNTQ08 its main table is ADMMA, keyed by MA001.
// WhatIs gives SQLTYPE 1 on each back end of the suite. TODAY follows the clock that ScopedClock
// pins and is written as yyyymmdd. Both spellings, WhatIs and Whatis, are expected to answer.
TEST_P(AppServerObjectTest, ServerValuesDescribeUserAndProgram) {
    ASSERT_EQ(Connect(), 0);
    TStringList values;
    values.SetText(server_.Call("SvrData").AsString());
    EXPECT_EQ(values.Values("M11_TABLE"), "ADMMA");
    EXPECT_EQ(values.Values("M11_KEY"), "MA001");
    EXPECT_EQ(values.Values("MAX_RECORD"), "100");
    EXPECT_EQ(values.Values("BaseLimited"), "N");
    EXPECT_NE(values.Values("M11_SELECT").find("FROM ADMMA"), std::string::npos);
    for (const char* name : {"USER_GROUP", "EX_POWER", "GROUP_LIST", "POWER_DATA", "D11_TABLE",
                             "M11_SELECT", "D11_SELECT", "H11_KEY"})
        EXPECT_GE(values.IndexOfName(name), 0) << name;
    EXPECT_FALSE(values.Values("POWER_DATA").empty());
    EXPECT_EQ(server_.Call("WhatIs", {Variant("SQLTYPE")}).AsInteger(), 1);
    ScopedClock clock(EncodeDate(2024, 5, 15));
    EXPECT_EQ(server_.Call("Whatis", {Variant("TODAY")}).AsString(), "20240515");
}

// With no request, the main table returns every ADMMA row, and GetRecCount agrees.
TEST_P(AppServerObjectTest, MainTableOpensWithTheClientsCondition) {
    ASSERT_EQ(Connect(), 0);
    auto cds = DataSet("pvdMain");
    cds->Open();
    EXPECT_EQ(cds->RecordCount(), Count("SELECT COUNT(*) FROM ADMMA"));
    EXPECT_EQ(server_.Call("GetRecCount").AsInt64(), Count("SELECT COUNT(*) FROM ADMMA"));
    ASSERT_NE(cds->FindField("MA002"), nullptr);

    cds->Close();
    // DataRequest sends a condition and an order. This condition leaves two rows, and MA001 DESC
    // puts INV first.
    cds->DataRequest(VarArrayOf({Variant("ADMMA.MA001 IN ('ADM','INV')"), Variant("MA001 DESC")}));
    cds->Open();
    ASSERT_EQ(cds->RecordCount(), 2);
    EXPECT_EQ(cds->FieldByName("MA001")->AsString(), "INV");
    EXPECT_EQ(server_.Call("GetRecCount").AsInt64(), 2);

    cds->Close();
    // The condition "All" brings back the full count again.
    cds->DataRequest(VarArrayOf({Variant("All"), Variant("")}));
    cds->Open();
    EXPECT_EQ(cds->RecordCount(), Count("SELECT COUNT(*) FROM ADMMA"));
}

// The colour data and the main data are read side by side in packets: a request of one
// does not restart the other's reading, so no record comes twice or goes missing.
TEST_P(AppServerObjectTest, MainAndColourDataReadInPacketsSideBySide) {
    ASSERT_EQ(Connect("DS", "KZN", "KZNDEMO", "INVI02"), 0);
    const int64_t total = Count("SELECT COUNT(*) FROM INVMB");
    // More than six rows means that at least three packets of three are needed.
    ASSERT_GT(total, 6);
    auto main = DataSet("pvdMain");
    auto colour = DataSet("pvdColor");
    for (TClientDataSet* d : {main.get(), colour.get()}) {
        // Setting FetchOnDemand to false means each further packet is fetched only by an explicit
        // GetNextPacket call.
        d->PacketRecords = 3;
        d->FetchOnDemand = false;
    }
    main->Open();
    ASSERT_EQ(main->RecordCount(), 3);
    // The colour dataset reopens with its own condition while the main dataset has read only its
    // first packet. Only after that do both loops read to the end, where a packet brings back zero
    // records.
    colour->Close();
    colour->DataRequest(VarArrayOf({Variant("INVMB.MB015 = 'Y'"), Variant("")}));
    colour->Open();
    while (main->GetNextPacket() > 0) {
    }
    while (colour->GetNextPacket() > 0) {
    }
    std::set<std::string> codes;
    for (main->First(); !main->Eof(); main->Next())
        codes.insert(main->FieldByName("MB001")->AsString());
    EXPECT_EQ(main->RecordCount(), total);
    // Collecting codes in a set and comparing its size with the total shows that no MB001 came
    // twice and none was lost.
    EXPECT_EQ(static_cast<int64_t>(codes.size()), total);
    EXPECT_EQ(colour->RecordCount(), Count("SELECT COUNT(*) FROM INVMB WHERE MB015 = 'Y'"));
}

// These conditions try to append a statement or close the parenthesis early. Open must throw for
// each one, and the unchanged count shows that nothing ran.
TEST_P(AppServerObjectTest, HostileConditionsChangeNothing) {
    ASSERT_EQ(Connect(), 0);
    int64_t before = Count("SELECT COUNT(*) FROM ADMMA");
    for (const char* condition :
         {"1=1; DELETE FROM ADMMA", "1=1; DROP TABLE ADMMA --", "1=1) UNION ALL SELECT 1; --"}) {
        auto cds = DataSet("pvdMain");
        cds->DataRequest(VarArrayOf({Variant(condition), Variant("")}));
        EXPECT_THROW(cds->Open(), Exception) << condition;
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ADMMA"), before);
}

TEST_P(AppServerObjectTest, ChangesToTheMainTableAreApplied) {
    ASSERT_EQ(Connect(), 0);
    auto cds = DataSet("pvdMain");
    cds->Open();
    ASSERT_TRUE(cds->Locate("MA001", Variant("ADM"), {}));
    cds->Edit();
    cds->FieldByName("MA003")->SetAsString("系统管理 remark");
    cds->Post();
    // ApplyUpdates(0) returns the number of errors, so 0 means the change was applied. The direct
    // read then shows the Chinese text stored unchanged.
    EXPECT_EQ(cds->ApplyUpdates(0), 0);
    std::unique_ptr<IDbCursor> c =
        db_->Open()->OpenQuery("SELECT MA003 FROM ADMMA WHERE MA001='ADM'", {});
    ASSERT_TRUE(c->Next());
    EXPECT_EQ(c->Value(0).AsString(), "系统管理 remark");
}

TEST_P(AppServerObjectTest, SchemesBelongToTheLogon) {
    ASSERT_EQ(Connect(), 0);
    // Each scheme call returns an empty string on success and a message when refused. The last
    // argument to InsertConTable allows a scheme to be replaced.
    auto insert = [&](const std::string& name, const std::string& text, bool replace) {
        return server_
            .Call("InsertConTable",
                  {VarArrayOf({Variant(name), Variant("DS"), Variant("2024/05/15 10:20:30"),
                               Variant("CNTQ08"), Variant(text), Variant(0), Variant(replace)})})
            .AsString();
    };
    auto key = [](const std::string& name, const std::string& user = "DS") {
        return VarArrayOf({Variant(name), Variant(user), Variant("CNTQ08")});
    };
    auto schemes = [&] {
        EXPECT_EQ(
            server_.Call("LoadTable", {VarArrayOf({Variant("DS"), Variant("CNTQ08")})}).AsString(),
            "");
        auto cds = DataSet("pvdConSave");
        cds->Open();
        std::map<std::string, std::string> out;
        for (cds->First(); !cds->Eof(); cds->Next())
            out[cds->FieldByName("NCONDITION")->AsString()] =
                cds->FieldByName("VCONDITION")->AsString() + "@" +
                cds->FieldByName("CREATE_DATE")->AsString();
        EXPECT_NE(cds->FindField("ActivePage"), nullptr);
        return out;
    };
    // Existing schemes are counted first, so the final check works whatever the sample holds: the
    // net change is one scheme, 范围三.
    size_t existing = schemes().size();
    // A duplicate name is refused unless replace is set. CREATE_DATE reads back as 20240515 from
    // the passed "2024/05/15 10:20:30".
    EXPECT_EQ(insert("范围一", "A", false), "");
    EXPECT_NE(insert("范围一", "B", false), "");
    EXPECT_EQ(schemes()["范围一"], "A@20240515");
    EXPECT_EQ(insert("范围一", "B", true), "");
    EXPECT_EQ(schemes()["范围一"], "B@20240515");
    EXPECT_NE(insert("这个方案的名称太长了超过了二十个字符的限制", "C", false), "");
    EXPECT_EQ(insert("范围二", "C", false), "");
    // Renaming onto an existing name is refused, while a free name is accepted.
    EXPECT_NE(server_.Call("ChangeConName", {key("范围一"), key("范围二")}).AsString(), "");
    EXPECT_EQ(server_.Call("ChangeConName", {key("范围一"), key("范围三")}).AsString(), "");
    // Deleting another user's scheme is refused. Deleting one that is already gone is refused as
    // well.
    EXPECT_NE(server_.Call("DeleteConTable", {key("范围二", "GUEST")}).AsString(), "");
    EXPECT_EQ(server_.Call("DeleteConTable", {key("范围二")}).AsString(), "");
    EXPECT_NE(server_.Call("DeleteConTable", {key("范围二")}).AsString(), "");
    auto left = schemes();
    EXPECT_EQ(left.size(), existing + 1);
    EXPECT_EQ(left["范围三"], "B@20240515");
    // LoadTable for a user other than the one logged on is refused.
    EXPECT_NE(
        server_.Call("LoadTable", {VarArrayOf({Variant("GUEST"), Variant("CNTQ08")})}).AsString(),
        "");
}

// The scheme list provider refuses changes. ApplyUpdates throws, and no row reaches KZCONDITION.
TEST_P(AppServerObjectTest, SchemeListRefusesChanges) {
    ASSERT_EQ(Connect(), 0);
    auto cds = DataSet("pvdConSave");
    cds->Open();
    cds->Append();
    cds->FieldByName("NCONDITION")->SetAsString("direct");
    cds->FieldByName("CREATOR")->SetAsString("GUEST");
    cds->FieldByName("PROGRAMME")->SetAsString("CNTQ08");
    cds->Post();
    EXPECT_ANY_THROW(cds->ApplyUpdates(0));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM KZCONDITION WHERE NCONDITION='direct'"), 0);
}

// A database connection that the server ends is replaced on the next call: one call fails,
// the ones after it work, and the main table opens again.
TEST_P(AppServerObjectTest, ALostDatabaseConnectionIsReplaced) {
    // Only the postgresql back end runs this test.
    if (db_->Backend() != "postgresql") GTEST_SKIP() << "an embedded database is never lost";
    ASSERT_EQ(Connect(), 0);
    auto cds = DataSet("pvdMain");
    cds->Open();
    int rows = cds->RecordCount();
    cds->Close();
    // This query ends every other PostgreSQL session whose application_name equals db_->Schema().
    // The test's own session is excluded by pg_backend_pid().
    db_->Open()->OpenQuery(
        "SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
        "WHERE application_name = ? AND pid <> pg_backend_pid()",
        {{"", Variant(db_->Schema())}});
    // The read that finds the connection gone runs again on a fresh one.
    EXPECT_EQ(server_.Call("GetRecCount").AsInteger(), rows);
    EXPECT_EQ(server_.Call("GetRecCount").AsInteger(), rows);
    cds->Open();
    EXPECT_EQ(cds->RecordCount(), rows);
}

// The suite runs once for each back end in ServerBackends, and BackendName names each instance.
INSTANTIATE_TEST_SUITE_P(Backends, AppServerObjectTest, ::testing::ValuesIn(ServerBackends()),
                         BackendName);

}  // namespace
}  // namespace kz::test
