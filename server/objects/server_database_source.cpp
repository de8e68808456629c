// The database URL of the server process and the connections opened from it.
#include "server/objects/server_database_source.h"

#include <mutex>

#include "framework/data/keystone_ini.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"
#include "server/db/database_url.h"

namespace kz {

namespace {

// Function-local statics give one mutex and one URL per process, built on first use; every read
// and write of the URL goes through this mutex.
std::mutex& UrlMutex() {
    static std::mutex m;
    return m;
}

// An empty value means no URL was set, so ServerDatabaseUrl falls back to the setting file.
std::string& UrlSetting() {
    static std::string url;
    return url;
}

// A libpq keyword value in single quotes, with quotes and backslashes escaped.
std::string PgValue(const std::string& v) {
    // A quote or backslash gets a backslash in front of it, so O'Neil becomes 'O\'Neil'.
    std::string out = "'";
    for (char c : v) {
        if (c == '\'' || c == '\\') out += '\\';
        out += c;
    }
    return out + "'";
}

// Only row 0 of the database grid is read: column 3 is the type, 4 the name, 5 the host, 1 the
// user and 2 the password. Empty or Null cells give empty text.
std::string UrlFromSettingFile() {
    TKeystoneIniS ini;
    if (!ini.LoadSettings() || ini.DBSettings.IsEmpty())
        throw Exception("No database: give --db or set up \"KeystoneS.ini\" (" + ini.ErrorCode +
                        ")");
    auto cell = [&](int row, int col) {
        Variant v = ini.DBSettings.GetElement({row, col});
        return v.IsEmptyOrNull() ? std::string() : Trim(v.AsString());
    };
    std::string type = UpperCase(cell(0, 3));
    std::string name = cell(0, 4);
    if (type == "SQLITE") {
        if (name.empty()) throw Exception("\"KeystoneS.ini\": MainDBName is empty");
        // A name not starting with '/' is appended to ServerPath exactly as it stands.
        if (name.front() != '/') name = ini.ServerPath + name;
        return "sqlite:" + name;
    }
    if (type == "POSTGRESQL") {
        std::string url;
        auto add = [&](const char* key, const std::string& value) {
            // An empty setting leaves its keyword out of the string altogether.
            if (value.empty()) return;
            if (!url.empty()) url += ' ';
            url += std::string(key) + "=" + PgValue(value);
        };
        add("host", cell(0, 5));
        add("dbname", name);
        add("user", cell(0, 1));
        add("password", cell(0, 2));
        return url;
    }
    throw Exception("\"KeystoneS.ini\": MainDBType '" + cell(0, 3) +
                    "' is not served here (SQLITE or POSTGRESQL)");
}

}  // namespace

void SetServerDatabaseUrl(const std::string& url) {
    std::lock_guard lock(UrlMutex());
    UrlSetting() = url;
}

std::string ServerDatabaseUrl() {
    {
        std::lock_guard lock(UrlMutex());
        // The set URL is returned as a copy while the lock is held. The setting file is read
        // outside the lock, and it is read again on every call while no URL is set.
        if (!UrlSetting().empty()) return UrlSetting();
    }
    return UrlFromSettingFile();
}

std::unique_ptr<IServerDatabase> OpenServerDatabase() {
    // Each call opens a new connection from the URL in use at that moment.
    return OpenDatabase(ServerDatabaseUrl());
}

}  // namespace kz
