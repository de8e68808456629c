// Loading the sample database (the SQL scripts in the installation's data/seed folder).
#pragma once

#include <string>

namespace kz {

struct TSeedReport {
    std::string Folder;
    size_t Tables = 0;
};

// The folder of the scripts: the one given, else $KZN_SEED_DIR, else "data/seed" beside or
// above the running program, else the source tree's. Raises Exception when none holds them.
std::string FindSeedFolder(const std::string& given = {});

// Runs schema.sql and sample.sql as one unit. Raises Exception when the database
// already holds tables: the sample only goes into an empty database.
TSeedReport LoadSampleDatabase(const std::string& url, const std::string& seedFolder = {});

}  // namespace kz
