// OpenDatabase: a connection of the server from the database address of its settings.
#pragma once

#include <memory>
#include <string>

#include "server/db/server_database.h"

namespace kz {

// "sqlite:PATH" (also "sqlite://PATH"; the file must exist unless create is set, so that a
// mistyped path is an error rather than a new empty database; ":memory:" is a private database
// in memory), "postgresql://..." / "postgres://..." or a libpq keyword string
// ("host=/run/pg port=5432 dbname=erp user=kz"). Each call opens a new, independent connection;
// EDatabaseError for an address of any other form (its text is not repeated, as it may hold a
// password), EDBEngineError when the database cannot be opened.
std::unique_ptr<IServerDatabase> OpenDatabase(const std::string& url, bool create = false);

}  // namespace kz
