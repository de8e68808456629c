// The query server on the sample database: the record-count query, ordinary registered
// queries, conditions from the client and failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "framework/data/server_protocol.h"
#include "platform/db/client_data_set.h"
#include "platform/db/remote_server.h"
#include "platform/rtl/sysutils.h"
#include "server/objects/lookup_server_object.h"
#include "server/objects/query_server_object.h"
#include "tests/server/sample_database.h"

namespace kz::test {
namespace {

class QueryServerTest : public ServerObjectTest<TQueryServerObject> {
  protected:
    static Variant Request(const std::string& table, const std::string& number,
                           const std::string& condition, const std::string& language = "CHS",
                           const std::string& company = "KZN") {
        Variant r = VarArrayCreate({0, protocol::query::kQueryRequestItems - 1});
        r.PutElement({protocol::query::qrTable}, Variant(table));
        r.PutElement({protocol::query::qrNumber}, Variant(number));
        r.PutElement({2}, Variant(std::string()));
        r.PutElement({3}, Variant(1));
        r.PutElement({4}, Variant(std::string()));
        r.PutElement({protocol::query::qrCompanyDB}, Variant("KZNDEMO"));
        r.PutElement({protocol::query::qrCompany}, Variant(company));
        r.PutElement({protocol::query::qrCondition}, Variant(condition));
        r.PutElement({protocol::query::qrLanguage}, Variant(language));
        return r;
    }
    bool Run(const Variant& request) {
        std::vector<Variant> args{request, Variant()};
        return DispatchInvoke(server_, protocol::query::kGetQueryData, DispatchKind::Method, args)
            .AsBoolean();
    }
    std::unique_ptr<TClientDataSet> Body() {
        auto cds = std::make_unique<TClientDataSet>(nullptr);
        cds->SetRemoteServer(remote_.get());
        cds->ProviderName = "pvdQuery";
        cds->Open();
        return cds;
    }
    std::string Status() { return server_.GetProperty("ProgVerS").AsString(); }
    // Table number -> count as the database itself counts, for the tables of a system.
    std::map<std::string, int64_t> Expected(const std::string& system) {
        std::unique_ptr<IServerDatabase> db = db_->Open();
        std::vector<std::string> existing = db->TableNames();
        std::map<std::string, int64_t> out;
        std::unique_ptr<IDbCursor> c =
            db->OpenQuery("SELECT MC001 FROM ADMMC WHERE MC004=?", {{"", Variant(system)}});
        std::vector<std::string> tables;
        while (c->Next())
            tables.push_back(Trim(c->Value(0).AsString()));
        for (const std::string& t : tables) {
            bool exists = false;
            for (const std::string& e : existing)
                exists = exists || SameText(e, t);
            out[t] = exists ? db->CountRows(t) : -1;
        }
        return out;
    }
};

TEST_P(QueryServerTest, RecordCountOfEveryTableOfASystem) {
    for (const char* system : {"ADM", "INV"}) {
        ASSERT_TRUE(Run(Request("ADMMC", "50", std::string("ADMMC.MC004='") + system + "'")));
        EXPECT_EQ(Status(), std::string(kServerVersion) + ";");
        auto body = Body();
        std::map<std::string, int64_t> expected = Expected(system);
        ASSERT_EQ(body->RecordCount(), static_cast<int>(expected.size())) << system;
        ASSERT_FALSE(expected.empty());
        for (body->First(); !body->Eof(); body->Next()) {
            std::string table = Trim(body->FieldByName("MC001")->AsString());
            ASSERT_TRUE(expected.count(table)) << table;
            int64_t want = expected[table];
            EXPECT_EQ(body->FieldByName("MC000")->AsLargeInt(), want < 0 ? 0 : want) << table;
            EXPECT_EQ(body->FieldByName("STATUS")->AsString().empty(), want >= 0) << table;
            EXPECT_EQ(body->FieldByName("MC004")->AsString(), system);
        }
        // The count sits after the kind, as the display labels describe the columns.
        EXPECT_EQ(body->FieldByName("MC000")->Index(), body->FieldByName("MC003")->Index() + 1);
        std::string labels = server_.GetProperty("DisplayLabels").AsString();
        EXPECT_EQ(std::count(labels.begin(), labels.end(), ';') + 1, body->FieldCount());
    }
}

// Parallel counts on PostgreSQL borrow the session's spare connections: the next request finds
// them open instead of connecting anew.
TEST_P(QueryServerTest, CountsKeepTheirConnectionsForTheNextRequest) {
    if (db_->Backend() != "postgresql") GTEST_SKIP() << "SQLite counts on one connection";
    auto backends = [&] {
        std::unique_ptr<IDbCursor> c = db_->Open()->OpenQuery(
            "SELECT string_agg(pid::text, ',' ORDER BY pid) FROM pg_stat_activity WHERE "
            "application_name = ? AND pid <> pg_backend_pid()",
            {{"", Variant(db_->Schema())}});
        c->Next();
        return VarToStr(c->Value(0));
    };
    ASSERT_TRUE(Run(Request("ADMMC", "50", "ADMMC.MC004='ADM'")));
    std::string first = backends();
    EXPECT_GE(std::count(first.begin(), first.end(), ','), 2) << first;
    ASSERT_TRUE(Run(Request("ADMMC", "50", "ADMMC.MC004='ADM'")));
    EXPECT_EQ(backends(), first);
}

TEST_P(QueryServerTest, TablesMissingFromTheDatabaseAreReported) {
    std::unique_ptr<IServerDatabase> db = db_->Open();
    std::unique_ptr<IDbCursor> c = db->OpenQuery("SELECT MC001, MC004 FROM ADMMC", {});
    std::string missing, system;
    while (missing.empty() && c->Next())
        if (!db->TableExists(Trim(c->Value(0).AsString()))) {
            missing = Trim(c->Value(0).AsString());
            system = Trim(c->Value(1).AsString());
        }
    ASSERT_FALSE(missing.empty()) << "the sample lists tables the database lacks";
    struct Case {
        const char* language;
        const char* status;
    } cases[] = {{"CHS", "数据表不存在"}, {"CHT", "資料表不存在"}, {"ENG", "Table not found"}};
    for (const Case& k : cases) {
        ASSERT_TRUE(Run(Request("ADMMC", "50", "ADMMC.MC001='" + missing + "'", k.language)));
        auto body = Body();
        ASSERT_EQ(body->RecordCount(), 1);
        EXPECT_EQ(body->FieldByName("MC000")->AsLargeInt(), 0);
        EXPECT_EQ(body->FieldByName("STATUS")->AsString(), k.status);
    }
}

TEST_P(QueryServerTest, RangeAndListConditions) {
    ASSERT_TRUE(Run(
        Request("ADMMC", "50", "ADMMC.MC004='ADM' AND ADMMC.MC001 Between 'ADMMA' and 'ADMMC'")));
    auto range = Body();
    EXPECT_EQ(range->RecordCount(), 3);
    ASSERT_TRUE(Run(Request("ADMMC", "50", "ADMMC.MC001 IN ('ADMMA','INVMB')")));
    auto list = Body();
    ASSERT_EQ(list->RecordCount(), 2);
    EXPECT_EQ(list->FieldByName("MC001")->AsString(), "ADMMA");
    ASSERT_TRUE(Run(Request("ADMMC", "50", "ADMMC.MC001='NOSUCH'")));
    EXPECT_EQ(Body()->RecordCount(), 0);
    EXPECT_EQ(Status(), std::string(kServerVersion) + ";");
}

TEST_P(QueryServerTest, FailuresReachTheClientAsStatusOrResult) {
    EXPECT_FALSE(Run(Request("ADMMC", "99", "")));
    EXPECT_FALSE(Run(Request("NOSUCH", "50", "")));
    for (const char* bad : {"MC001 = = 1", "1=1; DELETE FROM ADMMC", "1=1; DROP TABLE ADMMC"}) {
        ASSERT_TRUE(Run(Request("ADMMC", "50", bad))) << bad;
        EXPECT_EQ(Body()->RecordCount(), 0) << bad;
        std::string status = Status();
        EXPECT_GT(status.size(), std::string(kServerVersion).size() + 1) << bad;
        EXPECT_EQ(status.find('\n'), std::string::npos);
    }
    std::unique_ptr<IDbCursor> c = db_->Open()->OpenQuery("SELECT COUNT(*) FROM ADMMC", {});
    ASSERT_TRUE(c->Next());
    EXPECT_GT(c->Value(0).AsInt64(), 0);
    EXPECT_THROW(Run(Request("ADMMC", "50", "", "CHS", "NOWHERE")), Exception);
    std::vector<Variant> shortRequest{VarArrayOf({Variant("ADMMC"), Variant("50")})};
    EXPECT_THROW(
        DispatchInvoke(server_, protocol::query::kGetQueryData, DispatchKind::Method, shortRequest),
        Exception);
}

TEST_P(QueryServerTest, LookupRowsFollowTheParameters) {
    TServerSession session;
    TLookupData all = LookupData(session, "ADMMC", "01", {"ADM", ""});
    ASSERT_FALSE(all.Rows.empty());
    TLookupData some = LookupData(session, "ADMMC", "01", {"ADM", "ADMM"});
    EXPECT_LT(some.Rows.size(), all.Rows.size() + 1);
    for (const TRow& row : some.Rows)
        EXPECT_EQ(VarToStr(row[static_cast<size_t>(some.KeyColumn)]).rfind("ADMM", 0), 0u);
    EXPECT_TRUE(LookupData(session, "ADMMC", "01", {"ADM", "%"}).Rows.empty());
    EXPECT_THROW(LookupData(session, "ADMMC", "nope", {}), Exception);
}

INSTANTIATE_TEST_SUITE_P(Backends, QueryServerTest, ::testing::ValuesIn(ServerBackends()),
                         BackendName);

}  // namespace
}  // namespace kz::test
