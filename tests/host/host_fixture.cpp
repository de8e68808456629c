// The host test installation and its sample database.
#include "tests/host/host_fixture.h"

#include <mutex>

#include "platform/rtl/sysutils.h"
#include "platform/vcl/dialogs.h"
#include "server/db/database_url.h"
#include "server/objects/server_database_source.h"
#include "server/objects/server_objects.h"
#include "server/service/service_object.h"

namespace kz::test {

namespace {

// The seed loaded once per process into a template file; each test works on a copy.
const std::filesystem::path& SeedTemplate() {
    // The file name carries the process id so that test processes running at once use separate
    // templates; a leftover file of that name is removed before the schema and sample scripts are
    // run into it.
    static std::once_flag once;
    static std::filesystem::path path;
    std::call_once(once, [] {
        path = std::filesystem::temp_directory_path() /
               ("kz_host_seed_" + std::to_string(::getpid()) + ".db");
        std::filesystem::remove(path);
        std::unique_ptr<IServerDatabase> db = OpenDatabase("sqlite:" + path.string(), true);
        db->ExecScript(ReadWholeFile(std::filesystem::path(KZ_SEED_DIR) / "schema.sql"));
        db->ExecScript(ReadWholeFile(std::filesystem::path(KZ_SEED_DIR) / "sample.sql"));
        // Closes the template database before any test copies the file.
        db.reset();
        // The template is deleted when the process exits.
        std::atexit([] { std::filesystem::remove(path); });
    });
    return path;
}

}  // namespace

void HostFixture::SetUp() {
    // Made before the installation points the temporary folder at itself.
    const std::filesystem::path& seed = SeedTemplate();
    InstallFixture::SetUp();
    std::filesystem::path db = root_ / "kzn" / "kzn.db";
    // copy_file with default options fails if the target exists, so every test needs a fresh
    // installation folder.
    std::filesystem::copy_file(seed, db);
    dbUrl_ = "sqlite:" + db.string();
    // The server database URL is set before the service and server objects are registered, and it
    // is cleared again in TearDown.
    SetServerDatabaseUrl(dbUrl_);
    WriteClientSettings();
    RegisterServiceObject();
    RegisterServerObjects();
    ScriptedDialogs()->Clear();
}

void HostFixture::TearDown() {
    // Sessions opened by SignIn are shut down before the database URL is cleared and the
    // installation is taken down.
    for (auto& s : sessions_)
        s->Shutdown();
    sessions_.clear();
    ScriptedDialogs()->Clear();
    SetServerDatabaseUrl("");
    InstallFixture::TearDown();
}

void HostFixture::WriteClientSettings(const std::string& uiCodePage) {
    WriteInstallFile("KeystoneC.ini", "[CodePage]\nUICodePage=" + uiCodePage +
                                          "\n[Server Information]\nComputerName=127.0.0.1\n"
                                          "ServerPort=211\n");
}

// The session is kept in sessions_ so it lives until TearDown; a failed Connect is reported with
// the session's last error, yet the manager is still returned.
Variant HostFixture::SignIn(const std::string& user, const std::string& company) {
    auto session = std::make_shared<THostSession>();
    sessions_.push_back(session);
    Variant manager = THostManager::Create(session);
    // The demo passwords of the sample: the user id in lower case and "-demo".
    EXPECT_TRUE(manager.Call("Connect", {user, company, LowerCase(user) + "-demo"}).AsBoolean())
        << session->LastError();
    return manager;
}

// The variant must hold a manager made by THostManager::Create; for anything else the cast yields
// null and is dereferenced.
THostManager& HostFixture::ManagerOf(const Variant& manager) const {
    return *dynamic_cast<THostManager*>(manager.AsDispatch().get());
}

// Opens its own connection on each call and runs the statement without parameters.
std::vector<std::vector<std::string>> HostFixture::Query(const std::string& sql) const {
    std::unique_ptr<IServerDatabase> db = OpenDatabase(dbUrl_);
    std::unique_ptr<IDbCursor> c = db->OpenQuery(sql, {});
    std::vector<std::vector<std::string>> rows;
    while (c->Next()) {
        std::vector<std::string> row;
        for (size_t i = 0; i < c->Columns().size(); ++i)
            row.push_back(VarToStr(c->Value(static_cast<int>(i))));
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace kz::test
