// The sample database for server tests on every back end: SQLite in a temporary file always,
// PostgreSQL in a schema of its own when KZ_TEST_PG holds a connection string.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/db/remote_server.h"
#include "server/db/server_database.h"

namespace kz::test {

// The back ends a suite runs on: "sqlite" and "postgresql".
std::vector<std::string> ServerBackends();
// Test-name suffix of a back end.
std::string BackendName(const ::testing::TestParamInfo<std::string>& info);

class SampleDatabase {
  public:
    // A fresh copy of the sample database; null (and a reason) when the back end is not
    // available here.
    static std::unique_ptr<SampleDatabase> Create(const std::string& backend, std::string& why);
    ~SampleDatabase();

    const std::string& Url() const { return url_; }
    const std::string& Backend() const { return backend_; }
    // PostgreSQL: the schema, also the application name of every connection to this copy.
    const std::string& Schema() const { return schema_; }
    std::unique_ptr<IServerDatabase> Open() const;

  private:
    SampleDatabase() = default;
    std::string backend_, url_, file_, schema_;
};

// A test on the sample database that the server objects of the process use while it runs.
class SampleDatabaseTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override;
    void TearDown() override;
    // A sign-in ticket of user, issued as the administrator's tools do.
    std::string Ticket(const std::string& user = "DS") const;
    // Presents the ticket of user to a server object; its answer (0: signed in).
    int SignInAs(const Variant& server, const std::string& user = "DS") const;
    std::unique_ptr<SampleDatabase> db_;

  private:
    mutable std::mutex ticketsLock_;
    mutable std::map<std::string, std::string> tickets_;
};

// A test of one server object (of class T, created in process) on the sample database, with
// a remote-server component that client data sets reach it through.
template <class T>
class ServerObjectTest : public SampleDatabaseTest {
  protected:
    void SetUp() override {
        SampleDatabaseTest::SetUp();
        if (IsSkipped()) return;
        server_ = Variant(std::static_pointer_cast<IDispatch>(std::make_shared<T>()));
        ASSERT_EQ(SignInAs(server_), 0);
        remote_ = std::make_unique<TCustomRemoteServer>(nullptr);
        remote_->SetAppServer(server_);
    }
    void TearDown() override {
        remote_.reset();
        server_ = Variant();
        SampleDatabaseTest::TearDown();
    }
    Variant server_;
    std::unique_ptr<TCustomRemoteServer> remote_;
};

}  // namespace kz::test
