// Fresh databases of every back end for the database suites.
#include "tests/server/db/database_connector.h"

#include <unistd.h>

#include <atomic>
#include <charconv>
#include <cstdlib>
#include <filesystem>

#include "platform/rtl/datetime.h"
#include "server/db/database_url.h"
#include "server/db/sql_values.h"

namespace kz::test {

namespace fs = std::filesystem;

namespace {

// The counter, combined with the process id, keeps database file and schema names distinct across
// connectors in one process and across processes running at once.
std::atomic<int> counter{0};

// The connection string with the search path set to the schema; libpq takes options in
// both of its forms.
std::string WithSearchPath(const std::string& conninfo, const std::string& schema) {
    bool url = conninfo.rfind("postgresql://", 0) == 0 || conninfo.rfind("postgres://", 0) == 0;
    if (!url) return conninfo + " options='-csearch_path=" + schema + "'";
    return conninfo + (conninfo.find('?') == std::string::npos ? "?" : "&") +
           "options=-csearch_path%3D" + schema;
}

}  // namespace

std::vector<std::string> DatabaseBackEnds() {
    return {"sqlite", "postgresql"};
}

// The parameter, "sqlite" or "postgresql", becomes the suffix of each parameterised test's name.
std::string BackEndTestName(const ::testing::TestParamInfo<std::string>& info) {
    return info.param;
}

std::unique_ptr<TDatabaseConnector> TDatabaseConnector::Create(const std::string& backEnd,
                                                               std::string& why) {
    // For SQLite, a temporary file path is cleared of any leftover with the same name. For
    // PostgreSQL, a null result carries the reason. Otherwise, a fresh schema is created over
    // KZ_TEST_PG, and the URL with that search path gets the client role prepared.
    std::unique_ptr<TDatabaseConnector> c(new TDatabaseConnector);
    c->backEnd_ = backEnd;
    std::string tag = std::to_string(::getpid()) + "_" + std::to_string(counter++);
    if (backEnd == "sqlite") {
        c->file_ = (fs::temp_directory_path() / ("kz_db_test_" + tag + ".db")).string();
        fs::remove(c->file_);
        c->url_ = "sqlite:" + c->file_;
        return c;
    }
    const char* pg = std::getenv("KZ_TEST_PG");
    if (!pg || !*pg) {
        why = "KZ_TEST_PG is not set: no PostgreSQL to test on (see scripts/pg-test.sh)";
        return nullptr;
    }
    c->schema_ = "kz_db_test_" + tag;
    OpenDatabase(pg)->ExecSQL("CREATE SCHEMA " + c->schema_, {});
    c->url_ = WithSearchPath(pg, c->schema_);
    OpenDatabase(c->url_)->PrepareClientRole();
    return c;
}

// The SQLite file is removed together with its -wal and -shm side files, and the PostgreSQL schema
// is dropped with everything in it. Errors become test failures instead of escaping the
// destructor.
TDatabaseConnector::~TDatabaseConnector() {
    try {
        if (!file_.empty())
            for (const char* suffix : {"", "-wal", "-shm"})
                fs::remove(file_ + suffix);
        if (!schema_.empty())
            OpenDatabase(std::getenv("KZ_TEST_PG"))
                ->ExecSQL("DROP SCHEMA " + schema_ + " CASCADE", {});
    } catch (const std::exception& e) {
        ADD_FAILURE() << "The test database was not removed: " << e.what();
    }
}

std::unique_ptr<IServerDatabase> TDatabaseConnector::Open() const {
    // Each call opens a new database handle on the connector's URL.
    return OpenDatabase(url_, true);
}

void BackEndTest::SetUp() {
    std::string why;
    Connector = TDatabaseConnector::Create(GetParam(), why);
    // Without a connector the test is skipped with the reason, so PostgreSQL cases skip when
    // KZ_TEST_PG is unset.
    if (!Connector) GTEST_SKIP() << why;
    Db = Connector->Open();
}

void BackEndTest::TearDown() {
    // Db is released before Connector, so the handle is closed before the file is deleted or the
    // schema dropped.
    Db.reset();
    Connector.reset();
}

void CreateTables(IServerDatabase& db) {
    // ITEMS covers integer, decimal, float, date, time, boolean and binary columns; LINES has a
    // two-column key and a defaulted NOT NULL amount.
    db.ExecScript(R"(
        CREATE TABLE ITEMS (
            CODE   VARCHAR(6) NOT NULL,
            KIND   CHAR(4),
            NAME   VARCHAR(40),
            NOTE   TEXT,
            QTY    INTEGER,
            BIG    BIGINT,
            SMALL  SMALLINT,
            PRICE  NUMERIC(12,2),
            WIDE   NUMERIC(30,10),
            RATIO  DOUBLE PRECISION,
            DAY    DATE,
            STAMP  TIMESTAMP,
            ACTIVE BOOLEAN,
            DATA   BYTEA,
            PRIMARY KEY (CODE)
        );
        CREATE TABLE LINES (
            DOC    VARCHAR(10) NOT NULL,
            LINE   INTEGER NOT NULL,
            ITEM   VARCHAR(6),
            AMOUNT NUMERIC(12,2) DEFAULT 0 NOT NULL,
            PRIMARY KEY (DOC, LINE)
        );
    )");
}

void AddItems(IServerDatabase& db) {
    // Three rows cover the cases: a non-ASCII name, a leap-day date, false, and a row with a null
    // name and date and a zero quantity.
    const std::string insert =
        "INSERT INTO ITEMS (CODE, KIND, NAME, QTY, PRICE, DAY, ACTIVE) VALUES (?, ?, ?, ?, ?, ?, "
        "?)";
    db.ExecSQL(insert, {{"", Variant("A1")},
                        {"", Variant("TOOL")},
                        {"", Variant("Hammer")},
                        {"", Variant(5)},
                        {"", Variant(Currency{125000})},
                        {"", Variant::Date(EncodeDate(2024, 1, 5))},
                        {"", Variant(true)}});
    db.ExecSQL(insert, {{"", Variant("B2")},
                        {"", Variant("PIPE")},
                        {"", Variant("螺絲")},
                        {"", Variant(100)},
                        {"", Variant(Currency{2500})},
                        {"", Variant::Date(EncodeDate(2024, 2, 29))},
                        {"", Variant(false)}});
    db.ExecSQL(insert, {{"", Variant("C3")},
                        {"", Variant("TOOL")},
                        {"", Variant::Null()},
                        {"", Variant(0)},
                        {"", Variant(Currency{30000})},
                        {"", Variant::Null()},
                        {"", Variant(true)}});
}

std::vector<std::string> Codes(IServerDatabase& db, const std::string& sql,
                               const std::vector<TDbParam>& params) {
    // The first column of each row is returned as text, in the order the query delivers the rows.
    std::vector<std::string> codes;
    std::unique_ptr<IDbCursor> c = db.OpenQuery(sql, params);
    while (c->Next())
        codes.push_back(VarToStr(c->Value(0)));
    return codes;
}

std::string Show(const Variant& v) {
    // Values are rendered as text tagged with their type name. Dates show milliseconds, floats use
    // to_chars' shortest round-trip form, and byte values show lowercase hex; for example, 0x0A
    // 0xFF gives "Bytes:0aff". Other strings fall through to the default form.
    switch (v.Type()) {
        case VarType::Null:
        case VarType::Empty:
            return VarTypeName(v.Type());
        case VarType::Date:
            return "Date:" + FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", v.AsDateTime());
        case VarType::Currency:
            return "Currency:" + CurrencyText(v.AsCurrency());
        case VarType::Single:
        case VarType::Double: {
            char buf[32];
            auto end = std::to_chars(buf, buf + sizeof buf, v.AsDouble()).ptr;
            return std::string(VarTypeName(v.Type())) + ":" + std::string(buf, end);
        }
        case VarType::String:
            if (IsBytesValue(v)) {
                std::string hex = "Bytes:";
                for (unsigned char b : v.GetAnsi()->bytes) {
                    const char* digits = "0123456789abcdef";
                    hex += digits[b >> 4];
                    hex += digits[b & 15];
                }
                return hex;
            }
            [[fallthrough]];
        default:
            return std::string(VarTypeName(v.Type())) + ":" + v.AsString();
    }
}

}  // namespace kz::test
