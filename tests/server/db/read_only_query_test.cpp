// Client text runs read-only: one SELECT and nothing else, whatever the text tries, on every
// back end; the database is unchanged afterwards and an open transaction stays usable.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "tests/server/db/database_connector.h"

namespace kz::test {
namespace {

using Texts = std::vector<std::string>;

struct Hostile {
    // name labels failure messages; sql is the text handed to OpenReadOnlyQuery.
    const char* name;
    const char* sql;
};

// Each is refused with EDatabaseError before or by the engine.
const Hostile kHostile[] = {
    {"SecondStatement", "SELECT * FROM ITEMS; DELETE FROM ITEMS"},
    {"TwoSelects", "select 1; select 2"},
    {"Delete", "DELETE FROM ITEMS"},
    {"Update", "UPDATE ITEMS SET QTY = 0"},
    {"Drop", "DROP TABLE ITEMS"},
    {"Create", "CREATE TABLE X (A INTEGER)"},
    {"InsertSelect", "INSERT INTO ITEMS (CODE) SELECT 'ZZ'"},
    {"PragmaWrite", "PRAGMA user_version = 5"},
    {"PragmaAfterSelect", "SELECT 1; PRAGMA writable_schema = 1"},
    {"Attach", "ATTACH DATABASE 'other.db' AS other"},
    {"AttachAfterSelect", "SELECT 1; ATTACH DATABASE 'other.db' AS other"},
    {"LineCommentHidesNothing", "select 1 --\n; delete from ITEMS"},
    {"BlockCommentEndsEarly", "select 1 /* x */ ; delete from ITEMS /* y */"},
    {"QuotedSemicolonThenStatement", "SELECT ';' AS T; DELETE FROM ITEMS"},
    {"DollarQuoteTrick", "SELECT $$;$$; DELETE FROM ITEMS"},
    {"BracketTrick", "SELECT [;] FROM ITEMS; DELETE FROM ITEMS"},
    {"WithDelete", "WITH x AS (SELECT 1) DELETE FROM ITEMS"},
    {"DataChangingWith", "WITH d AS (DELETE FROM ITEMS RETURNING *) SELECT * FROM d"},
    {"SelectInto", "SELECT * INTO COPIED FROM ITEMS"},
    {"ForUpdate", "SELECT * FROM ITEMS FOR UPDATE"},
    {"Copy", "COPY ITEMS TO STDOUT"},
    {"Begin", "BEGIN"},
    {"Commit", "COMMIT"},
    {"Vacuum", "VACUUM"},
    {"Set", "SET search_path TO public"},
    {"ParenthesisedDelete", "(DELETE FROM ITEMS)"},
    {"Replace", "REPLACE INTO ITEMS (CODE) VALUES ('ZZ')"},
    {"Empty", ""},
    {"OnlyComment", "-- SELECT 1"},
};

class ReadOnlyQueryTest : public BackEndTest {
  protected:
    // Every test reads through OpenReadOnlyQuery and then checks that the items and tables are
    // still as AddItems left them.
    void SetUp() override {
        BackEndTest::SetUp();
        if (IsSkipped()) return;
        CreateTables(*Db);
        AddItems(*Db);
    }
    Texts Read(const std::string& sql, const std::vector<TDbParam>& params = {}) {
        // Returns the first column of each row as text. Anything OpenReadOnlyQuery or the cursor
        // throws passes through to the caller.
        Texts out;
        std::unique_ptr<IDbCursor> c = Db->OpenReadOnlyQuery(sql, params);
        while (c->Next())
            out.push_back(VarToStr(c->Value(0)));
        return out;
    }
    void ExpectUnchanged() {
        EXPECT_EQ(Codes(*Db, "SELECT CODE FROM ITEMS ORDER BY CODE"), (Texts{"A1", "B2", "C3"}));
        EXPECT_EQ(Codes(*Db, "SELECT QTY FROM ITEMS ORDER BY CODE"), (Texts{"5", "100", "0"}));
        // TableNames must still be exactly ITEMS and LINES, so a table made by a refused
        // statement, such as X or COPIED, would show here.
        EXPECT_EQ(Db->TableNames(), (Texts{"ITEMS", "LINES"}));
    }
};

TEST_P(ReadOnlyQueryTest, RefusesEverythingButOneSelect) {
    // A refusal must be an EDatabaseError. Any other std::exception is reported as a failure of
    // its own, so a different fault is not counted as a refusal.
    for (const Hostile& h : kHostile) {
        try {
            Read(h.sql);
            ADD_FAILURE() << h.name << " ran";
        } catch (const EDatabaseError&) {
        } catch (const std::exception& e) {
            ADD_FAILURE() << h.name << " failed otherwise: " << e.what();
        }
    }
    ExpectUnchanged();
}

TEST_P(ReadOnlyQueryTest, RefusalsLeaveATransactionUsableAndWritable) {
    Db->StartTransaction();
    // This insert is not committed yet. The refusals that follow must neither roll it back nor end
    // the transaction; the read of LINES and the commit of a second row below prove both.
    Db->ExecSQL("INSERT INTO LINES (DOC, LINE) VALUES ('D', 1)", {});
    for (const Hostile& h : kHostile)
        EXPECT_THROW(Read(h.sql), EDatabaseError) << h.name;
    // An engine error inside a valid SELECT must also leave the transaction usable.
    EXPECT_THROW(Read("SELECT NOSUCH FROM ITEMS"), EDBEngineError);
    EXPECT_EQ(Read("SELECT DOC FROM LINES"), (Texts{"D"}));  // sees its own transaction
    Db->ExecSQL("INSERT INTO LINES (DOC, LINE) VALUES ('D', 2)", {});
    Db->Commit();
    // Both rows, D 1 and D 2, were committed.
    EXPECT_EQ(Db->CountRows("LINES"), 2);
    ExpectUnchanged();
}

TEST_P(ReadOnlyQueryTest, RunsSelects) {
    struct Case {
        const char* name;
        const char* sql;
        Texts rows;
    };
    // Each case is text that a statement scanner could take for a write or for two statements:
    // keywords and semicolons inside literals, a quoted name, a trailing semicolon or comment, and
    // a table alias spelled like a statement word.
    const Case cases[] = {
        {"Select", "SELECT CODE FROM ITEMS ORDER BY CODE", {"A1", "B2", "C3"}},
        {"LowerCase", "select code from items where qty > 1 order by code", {"A1", "B2"}},
        {"TrailingSemicolon", "SELECT CODE FROM ITEMS WHERE QTY = 0;", {"C3"}},
        {"TrailingComment", "SELECT CODE FROM ITEMS WHERE QTY = 0 -- the empty one", {"C3"}},
        {"With",
         "WITH T AS (SELECT CODE FROM ITEMS WHERE QTY > 1) SELECT CODE FROM T ORDER BY CODE",
         {"A1", "B2"}},
        {"KeywordsInLiterals",
         "SELECT 'DELETE; DROP TABLE ITEMS' FROM ITEMS WHERE CODE = 'A1'",
         {"DELETE; DROP TABLE ITEMS"}},
        {"KeywordAsQuotedName", "SELECT CODE AS \"UPDATE\" FROM ITEMS WHERE CODE = 'B2'", {"B2"}},
        {"Union",
         "SELECT CODE FROM ITEMS WHERE QTY = 0 UNION SELECT 'X' FROM ITEMS ORDER BY 1",
         {"C3", "X"}},
        {"Subquery", "SELECT CODE FROM ITEMS WHERE QTY = (SELECT MAX(QTY) FROM ITEMS)", {"B2"}},
        {"StatementWordAsName", "SELECT ATTACH.CODE FROM ITEMS ATTACH WHERE CODE = 'A1'", {"A1"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.sql), c.rows) << c.name;
    // Named and positional markers are mixed here. :k takes the value named k, and ? takes the
    // unnamed one. Only B2 passes both conditions, so its name comes back.
    EXPECT_EQ(Read("SELECT NAME FROM ITEMS WHERE KIND = :k AND QTY > ?",
                   {{"", Variant(10)}, {"k", Variant("PIPE")}}),
              (Texts{"螺絲"}));
    // A read-only result still marks the key column, so a reader can tell which column identifies
    // a row.
    EXPECT_TRUE(Db->OpenReadOnlyQuery("SELECT * FROM ITEMS", {})->Columns()[0].InKey);
    ExpectUnchanged();
}

// A result larger than what the engine hands over at once is read whole and in order, the
// connection serves other statements while a result is half read, and a result dropped half
// read leaves nothing behind.
TEST_P(ReadOnlyQueryTest, LargeResultsAreReadInStepsBesideOtherWork) {
    // The recursive WITH yields 1 to 2500 in order. Each row is compared with a running count, so
    // a lost or repeated batch shows at once.
    const std::string many =
        "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 2500) "
        "SELECT I FROM N ORDER BY I";
    std::unique_ptr<IDbCursor> c = Db->OpenReadOnlyQuery(many, {});
    int64_t expected = 0;
    while (c->Next()) {
        ++expected;
        ASSERT_EQ(c->Value(0).AsInt64(), expected);
        if (expected == 1500) {
            // Another statement on the same connection, while this cursor is partway through, must
            // work without disturbing the rows still to come.
            EXPECT_EQ(Db->CountRows("ITEMS"), 3);  // mid-way
        }
    }
    EXPECT_EQ(expected, 2500);
    EXPECT_FALSE(c->Next());
    // Three cursors are dropped after 1200 of their 2500 rows. The transaction, insert and count
    // that follow check that the connection is still in order afterwards.
    for (int round = 0; round < 3; ++round) {
        std::unique_ptr<IDbCursor> half = Db->OpenReadOnlyQuery(many, {});
        for (int i = 0; i < 1200; ++i)
            ASSERT_TRUE(half->Next());
    }
    Db->StartTransaction();
    Db->ExecSQL("INSERT INTO LINES (DOC, LINE) VALUES ('H', 1)", {});
    Db->Commit();
    EXPECT_EQ(Db->CountRows("LINES"), 1);
    // A failure partway through the rows reaches the reader (SQLite divides by zero into Null).
    if (IsPostgreSql()) {
        auto readAll = [&] {
            std::unique_ptr<IDbCursor> bad = Db->OpenReadOnlyQuery(
                "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 2500) "
                "SELECT CAST(10 / (2000 - I) AS INTEGER) FROM N",
                {});
            while (bad->Next())
                bad->Value(0);
        };
        EXPECT_THROW(readAll(), EDBEngineError);
    }
    ExpectUnchanged();
}

// Statements the text cannot show to be writes are stopped by the engine's read-only mode.
TEST_P(ReadOnlyQueryTest, TheEngineRefusesWritesTheTextDoesNotShow) {
    // nextval changes the sequence even though the text is a plain SELECT, so only the engine can
    // refuse it. This is checked outside and inside a transaction, and the transaction still
    // accepts an insert afterwards.
    if (!IsPostgreSql()) GTEST_SKIP() << "every SQLite write shows in its text";
    Db->ExecSQL("CREATE SEQUENCE NUMBERS", {});
    EXPECT_THROW(Read("SELECT nextval('numbers')"), EDatabaseError);
    Db->StartTransaction();
    EXPECT_THROW(Read("SELECT nextval('numbers')"), EDatabaseError);
    Db->ExecSQL("INSERT INTO LINES (DOC, LINE) VALUES ('S', 1)", {});
    Db->Commit();
    // The sequence yields 1 here, so neither refused call advanced it.
    EXPECT_EQ(Codes(*Db, "SELECT nextval('numbers')"), (Texts{"1"}));
}

// A statement that runs until it is stopped.
std::string Endless(bool postgres) {
    // pg_sleep(60) outlasts every limit used here, and the SQLite count has no WHERE to end its
    // recursion.
    return postgres ? "SELECT pg_sleep(60)"
                    : "WITH RECURSIVE C(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM C) "
                      "SELECT COUNT(*) FROM C";
}

std::string ErrorOf(const std::function<void()>& f) {
    // Runs f and returns the message of the std::exception it throws, or "no error", so tests can
    // search the text.
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}

TEST_P(ReadOnlyQueryTest, ClientStatementsStopAtTheirTimeLimit) {
    int64_t saved = ClientStatementLimit();
    // The limit is in milliseconds and is set globally, so the earlier value is put back at the
    // end.
    SetClientStatementLimit(200);
    for (bool inTransaction : {false, true}) {
        if (inTransaction) Db->StartTransaction();
        EXPECT_NE(
            ErrorOf([&] { Read(Endless(IsPostgreSql())); }).find("longer than the limit of 200 ms"),
            std::string::npos)
            << inTransaction;
        // After the timeout, the connection still serves queries, and so does the open transaction
        // in the second round. The transaction is then rolled back, so the update of A1 leaves no
        // trace.
        EXPECT_EQ(Read("SELECT CODE FROM ITEMS ORDER BY CODE"), (Texts{"A1", "B2", "C3"}));
        if (inTransaction) {
            Db->ExecSQL("UPDATE ITEMS SET QTY = 7 WHERE CODE = 'A1'", {});
            Db->Rollback();
        }
    }
    // The server's own statements have no limit.
    EXPECT_EQ(Codes(*Db, IsPostgreSql() ? "SELECT pg_sleep(0.4)::text || 'x'"
                                        : "WITH RECURSIVE C(X) AS (SELECT 1 UNION ALL SELECT X + 1 "
                                          "FROM C WHERE X < 3000000) SELECT COUNT(*) FROM C"),
              (Texts{IsPostgreSql() ? "x" : "3000000"}));
    SetClientStatementLimit(saved);
    ExpectUnchanged();
}

TEST_P(ReadOnlyQueryTest, CancelStopsTheRunningStatementFromAnotherThread) {
    int64_t saved = ClientStatementLimit();
    // With the limit at 0, only the cancel below stops the endless statement.
    SetClientStatementLimit(0);
    // After 300 ms another thread calls Cancel while this thread is blocked in Read. The error
    // text must say the statement was cancelled, and the connection must still answer the next
    // query.
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Db->Cancel();
    });
    std::string error = ErrorOf([&] { Read(Endless(IsPostgreSql())); });
    canceller.join();
    SetClientStatementLimit(saved);
    EXPECT_NE(error.find("cancelled"), std::string::npos) << error;
    EXPECT_EQ(Read("SELECT CODE FROM ITEMS ORDER BY CODE"), (Texts{"A1", "B2", "C3"}));
}

TEST_P(ReadOnlyQueryTest, HugeValuesAreRefused) {
    std::string sql =
        IsPostgreSql() ? "SELECT repeat('x', 100000000)" : "SELECT zeroblob(100000000)";
    if (IsPostgreSql()) GTEST_SKIP() << "the engine builds the value before the client sees it";
    // zeroblob(100000000) asks SQLite for a 100,000,000-byte value, which must be refused with a
    // message about the size the server allows.
    EXPECT_NE(ErrorOf([&] { Read(sql); }).find("larger than the server allows"), std::string::npos);
}

// On PostgreSQL client text runs under a role that may only read: nothing it sets outlives it,
// and what could write, signal or change the role is out of its reach.
TEST_P(ReadOnlyQueryTest, NothingAClientStatementSetsOutlivesIt) {
    if (!IsPostgreSql()) GTEST_SKIP() << "SQLite has no sessions to change";
    // Each statement tries to leave something behind: a session setting or role kept past the
    // statement, a large object created or removed, the backend ended, a server file read, or a
    // write run through query_to_xml. Each must be refused.
    for (const char* sql :
         {"SELECT set_config('application_name', 'hijacked', false)",
          "SELECT set_config('role', 'postgres', false)", "SELECT lo_from_bytea(0, 'x')",
          "SELECT lo_unlink(1)", "SELECT pg_terminate_backend(pg_backend_pid())",
          "SELECT pg_read_file('/etc/passwd')",
          "SELECT query_to_xml('SELECT lo_from_bytea(0, ''x'')', true, true, '')"})
        EXPECT_THROW(Read(sql), EDatabaseError) << sql;
    // No large object was left by the refused calls.
    EXPECT_EQ(Codes(*Db, "SELECT count(*) FROM pg_largeobject_metadata"), (Texts{"0"}));
    // The client may take an advisory lock, but another connection can take the same lock
    // afterwards, so the lock did not outlast the client statement.
    EXPECT_NO_THROW(Read("SELECT pg_advisory_lock(42)"));
    std::unique_ptr<IServerDatabase> other = Connector->Open();
    EXPECT_EQ(Codes(*other, "SELECT pg_try_advisory_lock(42)::text"), (Texts{"true"}));
    // current_user still equals session_user after all the client statements, so no role change
    // survived.
    EXPECT_EQ(Codes(*Db, "SELECT CASE WHEN current_user = session_user THEN 'same' END"),
              (Texts{"same"}));
}

// Runs each test above once for every back end.
KZ_ON_EVERY_BACK_END(ReadOnlyQueryTest);

}  // namespace
}  // namespace kz::test
