// The client's dialect adapted to each engine: a table of texts, the refusals, and the adapted
// texts running on every back end.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/rtl/datetime.h"
#include "server/db/sql_dialect.h"
#include "tests/server/db/database_connector.h"

namespace kz::test {
namespace {

using Texts = std::vector<std::string>;

// These two dialect objects are built once and shared by every test in this file. The same object
// adapts every case and then its own output, so Adapt must give the same result for the same text
// each time it is called.
const TSqlDialect kSqlite(TSqlEngine::Sqlite);
const TSqlDialect kPostgreSql(TSqlEngine::PostgreSql);

// Each row gives a client text and what each engine should receive. A null postgresql means the
// PostgreSQL result equals the SQLite one, so only rows whose engines differ spell it out:
// Brackets, Substring and GetDate.
struct AdaptCase {
    const char* name;
    const char* client;
    const char* sqlite;
    const char* postgresql;  // null: as on SQLite
};

// In these cases TOP becomes a LIMIT at the end of its own statement. That LIMIT goes before a
// trailing comment or semicolon, and inside the closing parenthesis of a subquery. $$ prefixes and
// database or owner qualifiers are removed from table names, but an alias qualifier such as
// A.MC001 stays. Text inside string literals, quoted names and comments is never touched.
const AdaptCase kCases[] = {
    {"Plain", "SELECT * FROM ADMMC WHERE MC001 = ?", "SELECT * FROM ADMMC WHERE MC001 = ?",
     nullptr},
    {"Top", "SELECT TOP 10 MC001 FROM ADMMC ORDER BY MC001",
     "SELECT MC001 FROM ADMMC ORDER BY MC001 LIMIT 10", nullptr},
    {"TopLowerCase", "select top 1 * from t", "select * from t LIMIT 1", nullptr},
    {"TopInParentheses", "SELECT TOP (5) A FROM T", "SELECT A FROM T LIMIT 5", nullptr},
    {"DistinctTop", "SELECT DISTINCT TOP 3 A FROM T", "SELECT DISTINCT A FROM T LIMIT 3", nullptr},
    {"TopNamedParameter", "SELECT TOP :n A FROM T WHERE B = ?",
     "SELECT A FROM T WHERE B = ? LIMIT :n", nullptr},
    {"TopBeforeTrailingComment", "SELECT TOP 2 A FROM T -- first two",
     "SELECT A FROM T LIMIT 2 -- first two", nullptr},
    {"TopBeforeSemicolon", "SELECT TOP 2 A FROM T;", "SELECT A FROM T LIMIT 2;", nullptr},
    {"TopInSubquery", "SELECT A FROM T WHERE B IN (SELECT TOP 1 B FROM U ORDER BY C) AND D = 1",
     "SELECT A FROM T WHERE B IN (SELECT B FROM U ORDER BY C LIMIT 1) AND D = 1", nullptr},
    {"TopInBoth", "SELECT TOP 5 A, (SELECT TOP 1 X FROM U) AS Y FROM T",
     "SELECT A, (SELECT X FROM U LIMIT 1) AS Y FROM T LIMIT 5", nullptr},
    {"CompanyPrefix", "SELECT * FROM $$ADMMC A JOIN $$ADMMB B ON B.MB001 = A.MC001",
     "SELECT * FROM ADMMC A JOIN ADMMB B ON B.MB001 = A.MC001", nullptr},
    {"CompanyPrefixQualifier", "SELECT * FROM $$..ADMMC", "SELECT * FROM ADMMC", nullptr},
    {"DatabaseQualifier", "SELECT * FROM COMP01..ADMMC", "SELECT * FROM ADMMC", nullptr},
    {"OwnerQualifier", "SELECT * FROM COMP01.dbo.ADMMC", "SELECT * FROM ADMMC", nullptr},
    // A run of prefixes or a chain of qualifiers goes as a whole, not one step per adaptation.
    {"CompanyPrefixRepeated", "SELECT * FROM $$$$ADMMA", "SELECT * FROM ADMMA", nullptr},
    {"CompanyPrefixThenQualifier", "SELECT * FROM $$COMP01..ADMMA", "SELECT * FROM ADMMA", nullptr},
    {"QualifierChain", "SELECT x..y..z FROM x.dbo.y..t", "SELECT z FROM t", nullptr},
    {"QualifierThenPrefix", "SELECT * FROM COMP01..$$ADMMA", "SELECT * FROM ADMMA", nullptr},
    {"LonePrefixes", "SELECT $$$$ + 1", "SELECT $$$$ + 1", nullptr},
    {"ColumnOfAnAliasStays", "SELECT A.MC001 FROM ADMMC A", "SELECT A.MC001 FROM ADMMC A", nullptr},
    // PostgreSQL reads the names of the company database in lower case.
    {"Brackets", "SELECT [Group], [a\"b] FROM T", "SELECT \"Group\", \"a\"\"b\" FROM T",
     "SELECT \"group\", \"a\"\"b\" FROM T"},
    {"IsNull", "SELECT ISNULL(MC002, '') FROM T", "SELECT COALESCE(MC002, '') FROM T", nullptr},
    {"IsNullOperatorStays", "SELECT A FROM T WHERE B ISNULL", "SELECT A FROM T WHERE B ISNULL",
     nullptr},
    {"Substring", "SELECT SUBSTRING(MC001, 1, 2) FROM T", "SELECT substr(MC001, 1, 2) FROM T",
     "SELECT SUBSTRING(MC001, 1, 2) FROM T"},
    {"GetDate", "SELECT GETDATE() AS D", "SELECT datetime('now','localtime') AS D",
     "SELECT LOCALTIMESTAMP AS D"},
    {"PlusStays", "SELECT A + B FROM T", "SELECT A + B FROM T", nullptr},
    {"LiteralsUntouched",
     "SELECT 'TOP 5 $$ADMMC A..B ISNULL(x) [y] GETDATE()' FROM T WHERE C = 'it''s'",
     "SELECT 'TOP 5 $$ADMMC A..B ISNULL(x) [y] GETDATE()' FROM T WHERE C = 'it''s'", nullptr},
    {"QuotedNamesUntouched", "SELECT \"$$A\", \"X..Y\" FROM T", "SELECT \"$$A\", \"X..Y\" FROM T",
     nullptr},
    {"CommentsUntouched", "SELECT A /* TOP 5 $$B */ FROM T -- ISNULL(",
     "SELECT A /* TOP 5 $$B */ FROM T -- ISNULL(", nullptr},
    {"Chinese", "SELECT TOP 1 * FROM $$ADMMC WHERE MC002 = '表格'",
     "SELECT * FROM ADMMC WHERE MC002 = '表格' LIMIT 1", nullptr},
};

// Every row runs inside one test, so the row name is streamed into each failure message to show
// which row failed.
TEST(SqlDialect, AdaptsClientTextToEachEngine) {
    for (const AdaptCase& c : kCases) {
        EXPECT_EQ(kSqlite.Adapt(c.client), c.sqlite) << c.name;
        // When the row leaves postgresql null, the SQLite expectation is used instead. For "Top",
        // both engines must give "SELECT MC001 FROM ADMMC ORDER BY MC001 LIMIT 10".
        EXPECT_EQ(kPostgreSql.Adapt(c.client), c.postgresql ? c.postgresql : c.sqlite) << c.name;
    }
}

// Adapt must be idempotent for every row on both engines. For example, "... LIMIT 10" fed back
// must not gain a second LIMIT. This is also why a chain such as "$$$$ADMMA" has to be removed
// whole in a single pass.
TEST(SqlDialect, AdaptingTwiceChangesNothingMore) {
    for (const AdaptCase& c : kCases)
        for (const TSqlDialect* d : {&kSqlite, &kPostgreSql}) {
            std::string once = d->Adapt(c.client);
            EXPECT_EQ(d->Adapt(once), once) << c.name << " on " << d->SqlType();
        }
}

// These TOP forms have no LIMIT equivalent here, so Adapt throws EDatabaseError instead of passing
// them through. They are a percentage, WITH TIES, a positional ? count, a missing count, and TOP
// in two branches of a UNION. A named count such as :n is accepted, as the TopNamedParameter row
// shows.
TEST(SqlDialect, RefusesWhatHasNoEquivalent) {
    for (const char* sql : {"SELECT TOP 10 PERCENT A FROM T", "SELECT TOP 3 WITH TIES A FROM T",
                            "SELECT TOP ? A FROM T", "SELECT TOP A FROM T",
                            "SELECT TOP 1 A FROM T UNION SELECT TOP 2 B FROM U"})
        EXPECT_THROW(kSqlite.Adapt(sql), EDatabaseError) << sql;
}

// SqlType gives the engine name in upper case. AdaptedClientTextRuns compares this name with the
// connection's own SqlType.
TEST(SqlDialect, NamesTheEngines) {
    EXPECT_EQ(kSqlite.SqlType(), "SQLITE");
    EXPECT_EQ(kPostgreSql.SqlType(), "POSTGRESQL");
}

// This fixture is created for each back end through the macro at the end of the file. The tables
// and items are set up only when the base SetUp did not skip that back end.
class DialectOnBackEndTest : public BackEndTest {
  protected:
    void SetUp() override {
        BackEndTest::SetUp();
        // When the back end is skipped, Db must not be used, so SetUp returns before creating
        // anything.
        if (IsSkipped()) return;
        CreateTables(*Db);
        AddItems(*Db);
    }
    // Client adapts the text with the connection's own dialect and runs it read-only with no
    // parameters. It returns the first column of each row as text, in the order the engine returns
    // the rows.
    Texts Client(const std::string& sql) {
        Texts out;
        std::unique_ptr<IDbCursor> c = Db->OpenReadOnlyQuery(Db->Dialect().Adapt(sql), {});
        while (c->Next())
            out.push_back(VarToStr(c->Value(0)));
        return out;
    }
};

// The expected rows come from what AddItems inserts. ORDER BY CODE gives A1, B2 and then an item
// whose NAME makes ISNULL yield "-". SUBSTRING(KIND, 2, 2) turns TOOL into "OO". The || operator
// is passed through unchanged and must work on every engine.
TEST_P(DialectOnBackEndTest, AdaptedClientTextRuns) {
    struct Case {
        const char* name;
        const char* sql;
        Texts rows;
    };
    const Case cases[] = {
        {"Top", "SELECT TOP 2 CODE FROM $$ITEMS ORDER BY CODE", {"A1", "B2"}},
        {"TopInSubquery",
         "SELECT CODE FROM COMP01..ITEMS WHERE QTY IN (SELECT TOP 1 QTY FROM ITEMS ORDER BY QTY "
         "DESC)",
         {"B2"}},
        {"IsNull", "SELECT ISNULL(NAME, '-') FROM [ITEMS] ORDER BY CODE", {"Hammer", "螺絲", "-"}},
        {"Substring", "SELECT SUBSTRING(KIND, 2, 2) FROM ITEMS ORDER BY CODE", {"OO", "IP", "OO"}},
        {"Concatenation", "SELECT CODE || '-' || KIND FROM ITEMS WHERE CODE = 'A1'", {"A1-TOOL"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Client(c.sql), c.rows) << c.name;
    // The connection and its dialect must name the same engine.
    EXPECT_EQ(Db->SqlType(), Db->Dialect().SqlType());
}

// On every back end, GETDATE must come back typed as ftDateTime and hold a Variant date, not text.
TEST_P(DialectOnBackEndTest, GetDateIsALocalDateTime) {
    std::unique_ptr<IDbCursor> c =
        Db->OpenReadOnlyQuery(Db->Dialect().Adapt("SELECT GETDATE() AS NOW_ FROM ITEMS"), {});
    EXPECT_EQ(c->Columns()[0].DataType, TFieldType::ftDateTime);
    ASSERT_TRUE(c->Next());
    EXPECT_EQ(c->Value(0).Type(), VarType::Date);
    // The same calendar day as the system clock here, unless midnight passed in between.
    TDateTime before = SystemNow(), now = c->Value(0).AsDateTime();
    // std::trunc keeps only the whole-day part of a TDateTime. The lower bound allows the engine's
    // day to be one day behind a clock read afterwards. For example, a query at 23:59:59 on day N
    // followed by a clock reading on day N+1 still passes.
    EXPECT_LE(std::trunc(before) - 1, std::trunc(now));
    // The engine's day may not be later than a fresh clock reading.
    EXPECT_LE(std::trunc(now), std::trunc(SystemNow()));
}

// This instantiates the fixture's parametrised tests for the back ends the macro supplies.
KZ_ON_EVERY_BACK_END(DialectOnBackEndTest);

}  // namespace
}  // namespace kz::test
