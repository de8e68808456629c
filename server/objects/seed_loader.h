// Loading the sample database (the SQL scripts in the installation's data/seed folder).
#pragma once

#include <string>

namespace kz {

struct TSeedReport {
    std::string Folder;
    size_t Tables = 0;
};

// The folder of the scripts: the one given, else $KZN_SEED_DIR, else "seed" in the shared data
// folder of the installed layout, else "data/seed" or "seed" in the program folder or above it
// (a build tree keeps a "data/seed" link to the sources). programDir defaults to the running
// program's folder. Raises Exception when none holds them.
std::string FindSeedFolder(const std::string& given = {});
std::string FindSeedFolder(const std::string& given, const std::string& programDir);

// Runs schema.sql and sample.sql as one unit. Raises Exception when the database
// already holds tables: the sample only goes into an empty database.
TSeedReport LoadSampleDatabase(const std::string& url, const std::string& seedFolder = {});

}  // namespace kz
