// OpenDatabase: the back end chosen by the form of the address.
#include "server/db/database_url.h"

#include <cctype>

#include "server/db/pg_connection.h"
#include "server/db/sqlite_connection.h"

namespace kz {

namespace {

bool StartsWith(const std::string& s, std::string_view prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

// "key=value ..." as libpq reads it: the text opens with a keyword and "=".
bool IsKeywordString(const std::string& s) {
    // All-blank text gives npos for i and k alike, and 'k == i' then rejects it, as it does text
    // opening with a non-word character.
    size_t i = s.find_first_not_of(" \t");
    size_t k = i;
    while (k < s.size() && (std::isalnum(static_cast<unsigned char>(s[k])) || s[k] == '_'))
        ++k;
    // A keyword running to the end of the text has no '=' after it: 'dbname' alone is not a
    // keyword string, but 'dbname = kz' is.
    if (k == i || k >= s.size()) return false;
    k = s.find_first_not_of(" \t", k);
    return k != std::string::npos && s[k] == '=';
}

}  // namespace

std::unique_ptr<IServerDatabase> OpenDatabase(const std::string& url, bool create) {
    if (StartsWith(url, "sqlite:")) {
        std::string path = url.substr(7);
        if (StartsWith(path, "//")) path = path.substr(2);
        if (path.empty()) DatabaseError("The database address \"sqlite:\" names no file");
        return std::make_unique<TSqliteConnection>(path, create);
    }
    if (StartsWith(url, "postgresql://") || StartsWith(url, "postgres://") || IsKeywordString(url))
        return std::make_unique<TPgConnection>(url);
    size_t colon = url.find(':');
    // Only a prefix of at most 20 characters before the first colon is echoed as the scheme;
    // otherwise the message shows '?'.
    std::string scheme(colon != std::string::npos && colon <= 20 ? url.substr(0, colon) : "?");
    DatabaseError("Unknown kind of database address (" + scheme +
                  "): expected sqlite:PATH, postgresql://... or a libpq keyword string");
}

}  // namespace kz
