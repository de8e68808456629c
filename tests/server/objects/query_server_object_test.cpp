// The query server on the sample database: the record-count query, ordinary registered
// queries, conditions from the client and failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "framework/data/server_protocol.h"
#include "platform/db/client_data_set.h"
#include "platform/db/remote_server.h"
#include "platform/rtl/sysutils.h"
#include "server/objects/count_history.h"
#include "server/objects/lookup_server_object.h"
#include "server/objects/query_server_object.h"
#include "tests/server/sample_database.h"

namespace kz::test {
namespace {

// Fixture that drives the query server object in process against the sample database; each helper
// sends one request or reads back what the last request left on the server.
class QueryServerTest : public ServerObjectTest<TQueryServerObject> {
  protected:
    static Variant Request(const std::string& table, const std::string& number,
                           const std::string& condition, const std::string& language = "CHS",
                           const std::string& company = "KZN") {
        // The array spans indexes 0 to kQueryRequestItems - 1 and every slot is filled, so the
        // request always has the full length; the two-element request in the failure test shows
        // that a shorter array is refused with an exception.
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
        // The second argument is a slot the call can fill (the socket test reads the row count
        // from it); Run keeps only the boolean success result.
        std::vector<Variant> args{request, Variant()};
        return DispatchInvoke(server_, protocol::query::kGetQueryData, DispatchKind::Method, args)
            .AsBoolean();
    }
    // Reads the rows of the most recent Run through the pvdQuery provider, so it must be called
    // after Run; every call opens a fresh data set.
    std::unique_ptr<TClientDataSet> Body() {
        auto cds = std::make_unique<TClientDataSet>(nullptr);
        cds->SetRemoteServer(remote_.get());
        cds->ProviderName = "pvdQuery";
        cds->Open();
        return cds;
    }
    // On success this is kServerVersion followed by ";" alone; a failed condition appends its
    // message after the semicolon, so the string grows longer.
    std::string Status() { return server_.GetProperty("ProgVerS").AsString(); }
    // Table number -> count as the database itself counts, for the tables of a system.
    std::map<std::string, int64_t> Expected(const std::string& system) {
        std::unique_ptr<IServerDatabase> db = db_->Open();
        std::vector<std::string> existing = db->TableNames();
        std::map<std::string, int64_t> out;
        std::unique_ptr<IDbCursor> c =
            db->OpenQuery("SELECT MC001 FROM ADMMC WHERE MC004=?", {{"", Variant(system)}});
        std::vector<std::string> tables;
        // Table numbers are trimmed because the stored values may carry padding, and the client
        // rows are trimmed the same way before lookup.
        while (c->Next())
            tables.push_back(Trim(c->Value(0).AsString()));
        for (const std::string& t : tables) {
            bool exists = false;
            // SameText compares without regard to case, so a table listed as "admma" still counts
            // as present when the database reports "ADMMA".
            for (const std::string& e : existing)
                exists = exists || SameText(e, t);
            // -1 marks a listed table the database lacks; the tests turn it into an expected count
            // of 0 and a non-empty STATUS.
            out[t] = exists ? db->CountRows(t) : -1;
        }
        return out;
    }
};

TEST_P(QueryServerTest, RecordCountOfEveryTableOfASystem) {
    // Both systems run through the same server object in turn, so the second request also checks
    // that results from the first do not linger.
    for (const char* system : {"ADM", "INV"}) {
        ASSERT_TRUE(Run(Request("ADMMC", "50", std::string("ADMMC.MC004='") + system + "'")));
        EXPECT_EQ(Status(), std::string(kServerVersion) + ";");
        auto body = Body();
        std::map<std::string, int64_t> expected = Expected(system);
        // One client row per table listed for the system; the map key is the trimmed table number.
        ASSERT_EQ(body->RecordCount(), static_cast<int>(expected.size())) << system;
        // Guards against the loop below passing vacuously on an empty system.
        ASSERT_FALSE(expected.empty());
        for (body->First(); !body->Eof(); body->Next()) {
            std::string table = Trim(body->FieldByName("MC001")->AsString());
            ASSERT_TRUE(expected.count(table)) << table;
            int64_t want = expected[table];
            // A missing table (want = -1) must show count 0, and only missing tables carry a
            // STATUS text.
            EXPECT_EQ(body->FieldByName("MC000")->AsLargeInt(), want < 0 ? 0 : want) << table;
            EXPECT_EQ(body->FieldByName("STATUS")->AsString().empty(), want >= 0) << table;
            EXPECT_EQ(body->FieldByName("MC004")->AsString(), system);
        }
        // The count sits after the kind, as the display labels describe the columns.
        EXPECT_EQ(body->FieldByName("MC000")->Index(), body->FieldByName("MC003")->Index() + 1);
        std::string labels = server_.GetProperty("DisplayLabels").AsString();
        // Labels are joined by ';', so N labels contain N - 1 semicolons: five columns give
        // "a;b;c;d;e" with four.
        EXPECT_EQ(std::count(labels.begin(), labels.end(), ';') + 1, body->FieldCount());
    }
}

// Parallel counts on PostgreSQL borrow the session's spare connections: the next request finds
// them open instead of connecting anew.
TEST_P(QueryServerTest, CountsKeepTheirConnectionsForTheNextRequest) {
    if (db_->Backend() != "postgresql") GTEST_SKIP() << "SQLite counts on one connection";
    // Lists the pids of the other sessions that use this schema as application name, sorted and
    // comma-joined, so two snapshots can be compared as plain strings.
    auto backends = [&] {
        std::unique_ptr<IDbCursor> c = db_->Open()->OpenQuery(
            "SELECT string_agg(pid::text, ',' ORDER BY pid) FROM pg_stat_activity WHERE "
            "application_name = ? AND pid <> pg_backend_pid()",
            {{"", Variant(db_->Schema())}});
        c->Next();
        return VarToStr(c->Value(0));
    };
    // The counts alone: the history reads and writes on connections of its own, at times of
    // its own.
    WaitForCountHistoryWrites();
    // With 0 days the history writes no new rows (see the history test), which keeps its
    // connections out of the snapshot; 365 is restored afterwards.
    SetCountHistoryDays(0);
    ASSERT_TRUE(Run(Request("ADMMC", "50", "ADMMC.MC004='ADM'")));
    std::string first = backends();
    // Two commas mean at least three other sessions stayed open after the counts.
    EXPECT_GE(std::count(first.begin(), first.end(), ','), 2) << first;
    ASSERT_TRUE(Run(Request("ADMMC", "50", "ADMMC.MC004='ADM'")));
    // An identical pid list means the second request reused the same sessions instead of opening
    // new ones.
    EXPECT_EQ(backends(), first);
    SetCountHistoryDays(365);
}

TEST_P(QueryServerTest, TablesMissingFromTheDatabaseAreReported) {
    std::unique_ptr<IServerDatabase> db = db_->Open();
    std::unique_ptr<IDbCursor> c = db->OpenQuery("SELECT MC001, MC004 FROM ADMMC", {});
    std::string missing, system;
    // Stops at the first listed table that the database lacks; its system is kept alongside it.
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
        // The condition selects only the missing table, so exactly one row comes back.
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
    // An opened data set sits on its first row, so this checks that ADMMA comes before INVMB.
    EXPECT_EQ(list->FieldByName("MC001")->AsString(), "ADMMA");
    // A condition that matches nothing is still a success, with zero rows and the plain version
    // status.
    ASSERT_TRUE(Run(Request("ADMMC", "50", "ADMMC.MC001='NOSUCH'")));
    EXPECT_EQ(Body()->RecordCount(), 0);
    EXPECT_EQ(Status(), std::string(kServerVersion) + ";");
}

TEST_P(QueryServerTest, FailuresReachTheClientAsStatusOrResult) {
    // An unregistered query number and an unknown table make the call return false rather than
    // throw.
    EXPECT_FALSE(Run(Request("ADMMC", "99", "")));
    EXPECT_FALSE(Run(Request("NOSUCH", "50", "")));
    // A malformed or multi-statement condition still returns true; the error reaches the client in
    // the status, with no rows and on a single line.
    for (const char* bad : {"MC001 = = 1", "1=1; DELETE FROM ADMMC", "1=1; DROP TABLE ADMMC"}) {
        ASSERT_TRUE(Run(Request("ADMMC", "50", bad))) << bad;
        EXPECT_EQ(Body()->RecordCount(), 0) << bad;
        std::string status = Status();
        EXPECT_GT(status.size(), std::string(kServerVersion).size() + 1) << bad;
        EXPECT_EQ(status.find('\n'), std::string::npos);
    }
    // After the conditions above, ADMMA still holds rows.
    std::unique_ptr<IDbCursor> c = db_->Open()->OpenQuery("SELECT COUNT(*) FROM ADMMC", {});
    ASSERT_TRUE(c->Next());
    EXPECT_GT(c->Value(0).AsInt64(), 0);
    // An unknown company throws instead of returning false.
    EXPECT_THROW(Run(Request("ADMMC", "50", "", "CHS", "NOWHERE")), Exception);
    std::vector<Variant> shortRequest{VarArrayOf({Variant("ADMMC"), Variant("50")})};
    EXPECT_THROW(
        DispatchInvoke(server_, protocol::query::kGetQueryData, DispatchKind::Method, shortRequest),
        Exception);
}

TEST_P(QueryServerTest, LookupRowsFollowTheParameters) {
    TServerSession session;
    // The parameters are the system and a key prefix; an empty prefix returns every row of the
    // system.
    TLookupData all = LookupData(session, "ADMMC", "01", {"ADM", ""});
    ASSERT_FALSE(all.Rows.empty());
    TLookupData some = LookupData(session, "ADMMC", "01", {"ADM", "ADMM"});
    // The filtered set is never larger than the full one: at most all.size().
    EXPECT_LT(some.Rows.size(), all.Rows.size() + 1);
    for (const TRow& row : some.Rows)
        EXPECT_EQ(VarToStr(row[static_cast<size_t>(some.KeyColumn)]).rfind("ADMM", 0), 0u);
    // A '%' prefix returns no rows, so it does not act as a match-all.
    EXPECT_TRUE(LookupData(session, "ADMMC", "01", {"ADM", "%"}).Rows.empty());
    EXPECT_THROW(LookupData(session, "ADMMC", "nope", {}), Exception);
}

// Exact counts on demand keep their history: the next count shows the change and the day of
// the previous one; old rows are pruned by the server's setting, and 0 days keeps none.
TEST_P(QueryServerTest, ExactCountsKeepTheirHistory) {
    std::unique_ptr<IServerDatabase> db = db_->Open();
    // An older database without the history table gets one on the first count.
    db->ExecSQL("DROP TABLE KZCOUNTLOG", {});
    // Each answer row is an array keyed here by its first cell, the table name; cells 1 to 4 are
    // the count, the status, the change since the previous count (null when there is none) and the
    // day of the previous count.
    auto count = [&](std::vector<Variant> tables) {
        std::vector<Variant> args{Variant("KZN"), Variant("KZNDEMO"), VarArrayOf(tables),
                                  Variant("CHS")};
        std::map<std::string, std::vector<Variant>> rows;
        Variant answer =
            DispatchInvoke(server_, protocol::query::kCountRecords, DispatchKind::Method, args);
        // The history is written after the answer.
        WaitForCountHistoryWrites();
        for (int i = 0; i <= VarArrayHighBound(answer, 1); ++i) {
            Variant row = answer[i];
            std::vector<Variant> cells;
            for (int j = 0; j <= VarArrayHighBound(row, 1); ++j)
                cells.push_back(row[j]);
            rows[VarToStr(cells[0])] = cells;
        }
        return rows;
    };
    const int64_t items = db->CountRows("ADMMA");
    // One existing table, one missing table and one name the server rejects, all in a single
    // request.
    auto first = count({Variant("ADMMA"), Variant("NOSUCH"), Variant("x;drop")});
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first["ADMMA"][1].AsInt64(), items);
    EXPECT_EQ(VarToStr(first["ADMMA"][2]), "");
    EXPECT_TRUE(first["ADMMA"][3].IsNull());
    EXPECT_EQ(VarToStr(first["ADMMA"][4]), "");
    EXPECT_EQ(VarToStr(first["NOSUCH"][2]), "数据表不存在");
    EXPECT_EQ(VarToStr(first["x;drop"][2]), "表名无效");
    // The first count created the history table that was dropped above.
    ASSERT_TRUE(db->TableExists("KZCOUNTLOG"));

    db->ExecSQL("INSERT INTO ADMMA (MA001, MA002) VALUES ('ZY7', 'x')", {});
    auto second = count({Variant("ADMMA")});
    EXPECT_EQ(second["ADMMA"][1].AsInt64(), items + 1);
    // One row was inserted between the two counts, so the change is 1 and the previous count
    // happened today.
    EXPECT_EQ(second["ADMMA"][3].AsInt64(), 1);
    EXPECT_EQ(VarToStr(second["ADMMA"][4]), ServerToday());
    // Only tables that were counted are kept: one row per run.
    auto kept = [&](const std::string& where) {
        std::unique_ptr<IDbCursor> c =
            db->OpenQuery("SELECT COUNT(*) FROM KZCOUNTLOG WHERE " + where, {});
        c->Next();
        return c->Value(0).AsInt64();
    };
    // Two runs so far give two history rows; the missing and rejected names leave none.
    EXPECT_EQ(kept("COMPANY = 'KZN' AND TABLE_NAME = 'ADMMA'"), 2);
    EXPECT_EQ(kept("TABLE_NAME <> 'ADMMA'"), 0);

    // A row older than the kept days goes with the next run; 0 days keeps nothing new.
    db->ExecSQL(
        "INSERT INTO KZCOUNTLOG (COMPANY, TABLE_NAME, RUN_ID, COUNTED_AT, ROW_COUNT) "
        "VALUES ('KZN', 'ADMMA', 'old', '20000101000000', 1)",
        {});
    // With 30 days the old row is pruned while the new one is added: three rows before, minus the
    // old one, plus this run, gives three.
    SetCountHistoryDays(30);
    count({Variant("ADMMA")});
    EXPECT_EQ(kept("RUN_ID = 'old'"), 0);
    EXPECT_EQ(kept("TABLE_NAME = 'ADMMA'"), 3);
    // 0 days adds no row and prunes nothing, so three rows remain and the answer has no change
    // value.
    SetCountHistoryDays(0);
    auto without = count({Variant("ADMMA")});
    SetCountHistoryDays(365);
    EXPECT_EQ(kept("TABLE_NAME = 'ADMMA'"), 3);
    EXPECT_TRUE(without["ADMMA"][3].IsNull());

    // A request beyond the limit is refused whole.
    std::vector<Variant> many(protocol::query::kMostCountedTables + 1, Variant("ADMMA"));
    EXPECT_ANY_THROW(count(many));
    // Removes the inserted row; this runs only when no ASSERT above stopped the test.
    db->ExecSQL("DELETE FROM ADMMA WHERE MA001 = 'ZY7'", {});
}

// Estimates answer from the statistics, each status marked "~"; an estimate keeps no history.
TEST_P(QueryServerTest, EstimatesComeFromTheStatistics) {
    // Pending history writes from earlier tests finish first, so the baseline below stays stable.
    WaitForCountHistoryWrites();
    std::unique_ptr<IServerDatabase> db = db_->Open();
    // Refreshes the statistics that the estimates read.
    db->ExecSQL("ANALYZE", {});
    const int64_t before = [&] {
        std::unique_ptr<IDbCursor> c = db->OpenQuery("SELECT COUNT(*) FROM KZCOUNTLOG", {});
        c->Next();
        return c->Value(0).AsInt64();
    }();
    Variant request = Request("ADMMC", "50", "ADMMC.MC004='ADM'");
    // The page parameter slot switches the request to estimates.
    request.PutElement({protocol::query::qrPageParams}, Variant("ESTIMATE"));
    ASSERT_TRUE(Run(request));
    auto body = Body();
    std::map<std::string, int64_t> expected = Expected("ADM");
    int estimated = 0;
    for (body->First(); !body->Eof(); body->Next()) {
        const std::string table = Trim(body->FieldByName("MC001")->AsString());
        const std::string status = body->FieldByName("STATUS")->AsString();
        // A missing table keeps the plain not-found status, without '~'.
        if (expected[table] < 0) {
            EXPECT_EQ(status, "数据表不存在") << table;
            continue;
        }
        ASSERT_FALSE(status.empty()) << table;
        EXPECT_EQ(status[0], '~') << table;
        // Only rows with this exact status are compared with the exact count; other '~' statuses
        // are skipped.
        if (status != "~估算: 统计信息") continue;
        EXPECT_EQ(body->FieldByName("MC000")->AsLargeInt(), expected[table]) << table;
        EXPECT_TRUE(body->FieldByName("CHANGE")->IsNull()) << table;
        ++estimated;
    }
    // At least five tables must have been answered from the statistics.
    EXPECT_GE(estimated, 5);
    std::unique_ptr<IDbCursor> c = db->OpenQuery("SELECT COUNT(*) FROM KZCOUNTLOG", {});
    c->Next();
    // Estimates add no history rows.
    EXPECT_EQ(c->Value(0).AsInt64(), before);
}

// Every test runs once per backend that ServerBackends returns.
INSTANTIATE_TEST_SUITE_P(Backends, QueryServerTest, ::testing::ValuesIn(ServerBackends()),
                         BackendName);

}  // namespace
}  // namespace kz::test
