// One suite, every back end: the connector gives each test a fresh, empty database of the
// back end it runs on — SQLite in a temporary file always, PostgreSQL in a schema of its own
// when KZ_TEST_PG holds a libpq connection string (scripts/pg-test.sh starts one).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "server/db/server_database.h"

namespace kz::test {

// "sqlite" and "postgresql".
std::vector<std::string> DatabaseBackEnds();
std::string BackEndTestName(const ::testing::TestParamInfo<std::string>& info);

class TDatabaseConnector {
  public:
    // Null, and the reason, when the back end is not available here.
    static std::unique_ptr<TDatabaseConnector> Create(const std::string& backEnd, std::string& why);
    // Removes the database (the file, or the schema with everything in it).
    ~TDatabaseConnector();

    // A new connection to this test's database.
    std::unique_ptr<IServerDatabase> Open() const;
    const std::string& BackEnd() const { return backEnd_; }

  private:
    TDatabaseConnector() = default;
    std::string backEnd_, url_, file_, schema_;
};

// A test on each back end with a connection to a fresh database (Db).
class BackEndTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override;
    void TearDown() override;
    bool IsPostgreSql() const { return GetParam() == "postgresql"; }

    std::unique_ptr<TDatabaseConnector> Connector;
    std::unique_ptr<IServerDatabase> Db;
};

// The tables of the database suites, the same text on every back end:
//   ITEMS (CODE key, KIND CHAR(4), NAME, NOTE TEXT, QTY, BIG, SMALL, PRICE NUMERIC(12,2),
//          WIDE NUMERIC(30,10), RATIO, DAY DATE, STAMP TIMESTAMP, ACTIVE, DATA bytes)
//   LINES (DOC + LINE key, ITEM, AMOUNT NOT NULL with a default)
void CreateTables(IServerDatabase& db);
// Three items: A1 Hammer (5 at 12.50), B2 螺絲 (100 at 0.25), C3 without a name (0 at 3).
void AddItems(IServerDatabase& db);
// The CODE values of a query's rows, in order.
std::vector<std::string> Codes(IServerDatabase& db, const std::string& sql,
                               const std::vector<TDbParam>& params = {});
// A value with its type, for comparing in tables of cases: "Integer:5", "Null",
// "Date:2024-01-05 10:30:00.000", "Bytes:00ff", "Currency:12.5".
std::string Show(const Variant& v);

// Instantiates a BackEndTest suite on every back end.
#define KZ_ON_EVERY_BACK_END(Suite)                                                                \
    INSTANTIATE_TEST_SUITE_P(BackEnds, Suite, ::testing::ValuesIn(::kz::test::DatabaseBackEnds()), \
                             ::kz::test::BackEndTestName)

}  // namespace kz::test
