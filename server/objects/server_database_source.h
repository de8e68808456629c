// Where the server objects of this process find their database: a URL set by the server
// program (its --db option) or, when none is set, the main database of "KeystoneS.ini".
#pragma once

#include <memory>
#include <string>

#include "server/db/server_database.h"

namespace kz {

// "sqlite:PATH" or a PostgreSQL connection string; an empty URL goes back to the setting file.
void SetServerDatabaseUrl(const std::string& url);
// The URL in use: the one set, else the one "KeystoneS.ini" describes ("MainDBType" "SQLITE":
// "MainDBName" is the file, relative to the server folder; "POSTGRESQL": "MainServerName",
// "MainDBName", "MainUserName" and the password). Raises Exception when neither gives one.
std::string ServerDatabaseUrl();
// A new connection for one client session.
std::unique_ptr<IServerDatabase> OpenServerDatabase();

}  // namespace kz
