// The sample database loader.
#include "server/objects/seed_loader.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "framework/data/install_path.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/file_utils.h"
#include "server/db/database_url.h"

namespace kz {

namespace fs = std::filesystem;

namespace {

// Both scripts must be present; the error_code turns a path that cannot be examined into false
// rather than an exception.
bool HoldsSeed(const fs::path& dir) {
    std::error_code ec;
    return fs::is_regular_file(dir / "schema.sql", ec) &&
           fs::is_regular_file(dir / "sample.sql", ec);
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Exception("Cannot read " + path.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// Searches from the directory of the running module.
std::string FindSeedFolder(const std::string& given) {
    return FindSeedFolder(given, GetModuleDirectory());
}

// Order: the given folder (it must hold both scripts or this throws), KZN_SEED_DIR when set and
// not empty, the shared data directory's seed, then each folder from programDir upward. For
// /opt/kz/bin that tries /opt/kz/bin/data/seed, /opt/kz/bin/seed, /opt/kz/data/seed, /opt/kz/seed,
// /opt/data/seed and /opt/seed; the root itself is not searched.
std::string FindSeedFolder(const std::string& given, const std::string& programDir) {
    if (!given.empty()) {
        if (!HoldsSeed(given)) throw Exception(given + " holds no schema.sql and sample.sql");
        return given;
    }
    std::vector<fs::path> candidates;
    if (const char* env = std::getenv("KZN_SEED_DIR"); env && *env) candidates.emplace_back(env);
    if (!programDir.empty()) {
        candidates.push_back(fs::path(SharedDataDirectory(programDir)) / "seed");
        for (fs::path dir = fs::path(programDir).lexically_normal();
             !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
            if (!dir.has_filename()) continue;  // "/a/b/" names the same folder as "/a/b"
            candidates.push_back(dir / "data" / "seed");
            candidates.push_back(dir / "seed");
        }
    }
    // The first candidate holding both scripts wins, returned in normalized form.
    for (const fs::path& c : candidates)
        if (HoldsSeed(c)) return c.lexically_normal().string();
    throw Exception("The sample database scripts (data/seed) were not found; give --seed");
}

TSeedReport LoadSampleDatabase(const std::string& url, const std::string& seedFolder) {
    TSeedReport report;
    report.Folder = FindSeedFolder(seedFolder);
    std::unique_ptr<IServerDatabase> db = OpenDatabase(url, true);
    // Checked before either script is read, so a database that already has tables is left
    // untouched.
    if (!db->TableNames().empty())
        throw Exception(
            "The database already holds tables; the sample loads only into an "
            "empty database");
    std::string schema = ReadFile(fs::path(report.Folder) / "schema.sql");
    std::string sample = ReadFile(fs::path(report.Folder) / "sample.sql");
    // One unit: a failure leaves the database empty.
    db->ExecScript(schema + ";\n" + sample);
    db->PrepareClientRole();
    // The report gives the number of tables present after the load.
    report.Tables = db->TableNames().size();
    return report;
}

}  // namespace kz
