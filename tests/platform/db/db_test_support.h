// Fixtures of the data-set tests: a small client data set, a provider over the in-memory
// database, and a log of a data set's events in the order they came.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/db/client_data_set.h"
#include "platform/db/provider.h"
#include "platform/db/remote_server.h"
#include "tests/platform/db/memory_database.h"

namespace kz::test {

// Frees through TObject::Free, as owners do, so that data sets close before they go.
struct FreeDeleter {
    void operator()(TObject* o) const { TObject::Free(o); }
};
using DataSetPtr = std::unique_ptr<TClientDataSet, FreeDeleter>;

// A local data set with ID (integer), NAME (string 20), CITY (string 10), AMOUNT (float),
// opened empty.
DataSetPtr MakePeople(TComponent* owner = nullptr);
// Appends one record and posts it.
void AddPerson(TClientDataSet& ds, int id, const std::string& name, const std::string& city,
               double amount);
// The values of a field from the first record to the last, as texts; the cursor comes back.
std::vector<std::string> Column(TClientDataSet& ds, const std::string& field);

// Records every event of a data set as its name ("BeforePost", "AfterScroll", ...).
class EventLog {
  public:
    explicit EventLog(TDataSet& ds);
    std::vector<std::string> Take();

  private:
    std::vector<std::string> log_;
};

// An owner holding a database, a provider "pvdPeople" over table PEOPLE (ID key, NAME, CITY,
// AMOUNT) and a local connection for client data sets to use.
class ProviderFixture {
  public:
    ProviderFixture();
    ~ProviderFixture();
    void AddRow(int id, const std::string& name, const std::string& city, double amount);
    // A client data set on the provider, not yet opened.
    DataSetPtr Client();

    TMemoryDatabase Db;
    std::unique_ptr<TComponent> Module;
    TProvider* Provider = nullptr;
    TLocalConnection* Connection = nullptr;
};

}  // namespace kz::test
