// Database addresses: the back end chosen by the form of the address, independent connections,
// and clear refusals.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "server/db/database_url.h"

namespace kz::test {
namespace {

namespace fs = std::filesystem;

class DatabaseUrlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Each test gets a scratch directory named after the process id, and TearDown removes it
        // with everything inside, so no test sees files left by another run.
        dir_ = fs::temp_directory_path() / ("kz_url_test_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(DatabaseUrlTest, SqliteCreatesItsFileOnlyWhenAsked) {
    for (const std::string prefix : {"sqlite:", "sqlite://"}) {
        fs::path file = dir_ / (prefix.size() == 7 ? "short.db" : "long.db");
        ASSERT_FALSE(fs::exists(file));
        // A mistyped path is an error, not a new empty database.
        EXPECT_THROW(OpenDatabase(prefix + file.string()), EDBEngineError) << prefix;
        EXPECT_FALSE(fs::exists(file)) << prefix;
        // The second argument asks OpenDatabase to create a missing file. The reopen without it
        // must then find the table, which shows that both addresses name the same database.
        std::unique_ptr<IServerDatabase> db = OpenDatabase(prefix + file.string(), true);
        EXPECT_TRUE(fs::exists(file)) << prefix;
        EXPECT_EQ(db->SqlType(), "SQLITE");
        db->ExecSQL("CREATE TABLE T (A INTEGER)", {});
        EXPECT_TRUE(OpenDatabase(prefix + file.string())->TableExists("T")) << prefix;
    }
}

TEST_F(DatabaseUrlTest, EachCallIsAConnectionOfItsOwn) {
    // Two ":memory:" addresses give two separate in-memory databases, so a table created through a
    // does not exist through b.
    std::unique_ptr<IServerDatabase> a = OpenDatabase("sqlite::memory:");
    std::unique_ptr<IServerDatabase> b = OpenDatabase("sqlite::memory:");
    a->ExecSQL("CREATE TABLE T (A INTEGER)", {});
    EXPECT_TRUE(a->TableExists("T"));
    EXPECT_FALSE(b->TableExists("T"));

    std::string file = "sqlite:" + (dir_ / "shared.db").string();
    // c and d share one file but not one connection, so a transaction started on c is not open on
    // d.
    std::unique_ptr<IServerDatabase> c = OpenDatabase(file, true);
    std::unique_ptr<IServerDatabase> d = OpenDatabase(file);
    c->StartTransaction();
    EXPECT_TRUE(c->InTransaction());
    EXPECT_FALSE(d->InTransaction());
    c->Rollback();
}

TEST_F(DatabaseUrlTest, RefusesAddressesOfOtherForms) {
    // Every address here must be refused with EDatabaseError. When the address carries
    // credentials, the message must not repeat the password part.
    for (const char* url : {"", "sqlite:", "mysql://kz:secret@db/erp", "just words",
                            "SQLITE:/tmp/x.db", "file:/tmp/x.db"}) {
        try {
            OpenDatabase(url);
            ADD_FAILURE() << url << " opened";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(std::string(e.Message()).find("secret"), std::string::npos) << e.Message();
        }
    }
}

TEST_F(DatabaseUrlTest, ReportsDatabasesThatCannotBeOpened) {
    // Three ways a connection fails: a SQLite file in a directory that does not exist, even with
    // creation asked; a libpq keyword string whose host is a socket directory with nothing
    // listening; and a PostgreSQL URL on port 1, bounded by connect_timeout.
    EXPECT_THROW(OpenDatabase("sqlite:" + (dir_ / "no" / "such" / "dir.db").string(), true),
                 EDBEngineError);
    EXPECT_THROW(OpenDatabase("host=" + (dir_ / "nosocket").string() + " port=1 dbname=x"),
                 EDBEngineError);
    EXPECT_THROW(OpenDatabase("postgresql://127.0.0.1:1/erp?connect_timeout=5"), EDBEngineError);
}

TEST_F(DatabaseUrlTest, PostgreSqlFromAKeywordString) {
    const char* pg = std::getenv("KZ_TEST_PG");
    // Runs only when KZ_TEST_PG is set. The string is handed over as it is and must select
    // PostgreSQL, and the new connection starts outside any transaction.
    if (!pg || !*pg) GTEST_SKIP() << "KZ_TEST_PG is not set: no PostgreSQL to test on";
    std::unique_ptr<IServerDatabase> db = OpenDatabase(pg);
    EXPECT_EQ(db->SqlType(), "POSTGRESQL");
    EXPECT_FALSE(db->InTransaction());
}

}  // namespace
}  // namespace kz::test
