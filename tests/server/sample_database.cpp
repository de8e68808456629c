// Copies of the sample database for the server tests.
#include "tests/server/sample_database.h"

#include "server/objects/sign_in.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "server/db/database_url.h"
#include "server/objects/seed_loader.h"
#include "server/objects/server_database_source.h"

namespace kz::test {

namespace fs = std::filesystem;

namespace {

// Joined with the process id, this makes each copy's file or schema name unique within a process
// and across test processes running in parallel. It is atomic so that concurrent Create calls get
// distinct numbers.
std::atomic<int> counter{0};

// The sample loaded once per process into a template file, copied for each test.
const std::string& SqliteTemplate() {
    // call_once loads the sample at most once per process, even under concurrent Create calls. A
    // leftover file with the same name is removed first, and the file is removed again at exit.
    static std::once_flag once;
    static std::string path;
    std::call_once(once, [] {
        path = (fs::temp_directory_path() / ("kz_sample_" + std::to_string(::getpid()) + ".db"))
                   .string();
        fs::remove(path);
        LoadSampleDatabase("sqlite:" + path);
        std::atexit([] { fs::remove(path); });
    });
    return path;
}

}  // namespace

std::vector<std::string> ServerBackends() {
    return {"sqlite", "postgresql"};
}

std::string BackendName(const ::testing::TestParamInfo<std::string>& info) {
    return info.param;
}

std::unique_ptr<SampleDatabase> SampleDatabase::Create(const std::string& backend,
                                                       std::string& why) {
    std::unique_ptr<SampleDatabase> db(new SampleDatabase);
    db->backend_ = backend;
    std::string tag = std::to_string(::getpid()) + "_" + std::to_string(counter++);
    // SQLite copies are cheap file copies of the template. overwrite_existing covers a stale file
    // left under the same name.
    if (backend == "sqlite") {
        db->file_ = (fs::temp_directory_path() / ("kz_test_" + tag + ".db")).string();
        fs::copy_file(SqliteTemplate(), db->file_, fs::copy_options::overwrite_existing);
        db->url_ = "sqlite:" + db->file_;
        return db;
    }
    const char* pg = std::getenv("KZ_TEST_PG");
    // An unset or empty KZ_TEST_PG gives null with a reason, and SetUp turns that into a skip.
    if (!pg || !*pg) {
        why = "PostgreSQL not configured (KZ_TEST_PG)";
        return nullptr;
    }
    db->schema_ = "kzt_" + tag;
    OpenDatabase(pg)->ExecSQL("CREATE SCHEMA " + db->schema_, {});
    // application_name and search_path tie every connection made through url_ to this copy's
    // schema. The sample is loaded into that schema afresh for each test.
    db->url_ = std::string(pg) + " application_name=" + db->schema_ +
               " options='-csearch_path=" + db->schema_ + "'";
    LoadSampleDatabase(db->url_);
    return db;
}

// Removes the SQLite file and its -wal and -shm side files, or drops the PostgreSQL schema with
// everything in it. Any exception is swallowed, so the destructor never throws.
SampleDatabase::~SampleDatabase() {
    try {
        if (!file_.empty()) {
            fs::remove(file_);
            fs::remove(file_ + "-wal");
            fs::remove(file_ + "-shm");
        }
        if (!schema_.empty())
            OpenDatabase(std::getenv("KZ_TEST_PG"))
                ->ExecSQL("DROP SCHEMA " + schema_ + " CASCADE", {});
    } catch (...) {
    }
}

std::unique_ptr<IServerDatabase> SampleDatabase::Open() const {
    return OpenDatabase(url_);
}

std::string SampleDatabaseTest::Ticket(const std::string& user) const {
    // One ticket per user serves every connection of a test, as one sign-in serves a host's.
    std::lock_guard guard(ticketsLock_);
    // Under the lock, the first request for a user issues a ticket through a new connection. Later
    // requests reuse the cached ticket.
    auto it = tickets_.find(user);
    if (it == tickets_.end()) it = tickets_.emplace(user, IssueTicket(*db_->Open(), user)).first;
    return it->second;
}

int SampleDatabaseTest::SignInAs(const Variant& server, const std::string& user) const {
    return server.Call("UseTicket", {Variant(Ticket(user))}).AsInteger();
}

void SampleDatabaseTest::SetUp() {
    std::string why;
    db_ = SampleDatabase::Create(GetParam(), why);
    // GTEST_SKIP returns from SetUp. Derived fixtures check IsSkipped before using db_.
    if (!db_) GTEST_SKIP() << why;
    SetServerDatabaseUrl(db_->Url());
}

void SampleDatabaseTest::TearDown() {
    // The URL is cleared before the copy is destroyed, so server objects are not pointed at a
    // removed file or dropped schema.
    SetServerDatabaseUrl("");
    db_.reset();
}

}  // namespace kz::test
