// The database the server and program benchmarks count: 200 tables of the system "BEN" holding
// 5,000,000 rows in all (registered in ADMMC, the system in ADMMA), and a 100,000-row table for
// packet fetching. Built once in the temporary folder (or in KZ_BENCH_DB) and kept.
#pragma once

#include <cstdint>
#include <string>

namespace kz::bench {

inline constexpr int kTables = 200;
inline constexpr int64_t kTotalRows = 5000000;
inline constexpr int kPacketRows = 100000;

// "BEN001" ... "BEN200".
std::string TableName(int i);
// Rows of table i (1-based): growing with i, kTotalRows in all.
int64_t RowsOf(int i);
// KZ_BENCH_DB when set (a PostgreSQL connection string of an empty database or schema, or
// "sqlite:PATH"), else a SQLite file in the temporary folder.
std::string BenchUrl();
// Loads the sample database and the benchmark tables unless they are there already.
void BuildBenchTables(const std::string& url);

}  // namespace kz::bench
