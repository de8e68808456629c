// The benchmark tables: built with one recursive statement per table, in one transaction each.
#include "bench/bench_tables.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "server/db/database_url.h"
#include "server/objects/seed_loader.h"

namespace kz::bench {

// Pads the number to three digits, so 7 gives "BEN007" and 200 gives "BEN200". The 16-byte buffer
// leaves room for larger numbers.
std::string TableName(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "BEN%03d", i);
    return name;
}

// Table i gets i units, and the last table also takes the remainder. For example, with 200 tables
// the units sum to 20100. 5,000,000 / 20100 gives 248 rows per unit. Table 1 has 248 rows, and
// table 200 has 49,600 plus the 15,200 left over, so all tables add up to exactly kTotalRows.
int64_t RowsOf(int i) {
    const int64_t unit = kTotalRows / (kTables * (kTables + 1) / 2);
    int64_t rows = unit * i;
    if (i == kTables) rows += kTotalRows - unit * (kTables * (kTables + 1) / 2);
    return rows;
}

std::string BenchUrl() {
    // The variable is returned unchanged, so it must already be a connection string or
    // "sqlite:PATH".
    if (const char* url = std::getenv("KZ_BENCH_DB")) return url;
    return "sqlite:" + (std::filesystem::temp_directory_path() / "kz_bench_server.db").string();
}

void BuildBenchTables(const std::string& url) {
    std::unique_ptr<IServerDatabase> db = OpenDatabase(url, true);
    // BENCH_DONE is created only after every table, the packet table and the program row are in
    // place, so its presence skips the whole build. The ADMMA row after this block is inserted on
    // every call, and NOT EXISTS keeps it from being added twice.
    if (!db->TableExists("BENCH_DONE")) {
        // The sample database provides ADMMC and KZPROGRAM, which the inserts below write into. It
        // is loaded only when ADMMC is absent.
        if (!db->TableExists("ADMMC")) LoadSampleDatabase(url);
        std::fprintf(stderr, "building %d tables with %lld rows ...\n", kTables,
                     static_cast<long long>(kTotalRows));
        for (int i = 1; i <= kTables; ++i) {
            std::string t = TableName(i);
            // Each table's creation, its rows and its ADMMC registration commit together.
            db->StartTransaction();
            db->ExecSQL("CREATE TABLE " + t +
                            " (ID INTEGER PRIMARY KEY, CODE VARCHAR(20), QTY NUMERIC(12,2))",
                        {});
            db->ExecSQL("INSERT INTO " + t +
                            " (ID, CODE, QTY) WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT "
                            "I+1 FROM N WHERE I<?) SELECT I, 'C' || I, I * 0.5 FROM N",
                        {{"", Variant(RowsOf(i))}});
            // MC004 'BEN' is the value the record-count request's condition selects, so these rows
            // are the tables it counts.
            db->ExecSQL("INSERT INTO ADMMC (MC001, MC002, MC003, MC004) VALUES (?, ?, '5', 'BEN')",
                        {{"", Variant(t)}, {"", Variant("bench " + t)}});
            db->Commit();
        }
        db->ExecSQL(
            "CREATE TABLE BENCH_PACKET (ID INTEGER PRIMARY KEY, CODE VARCHAR(20), NAME "
            "VARCHAR(40), QTY NUMERIC(12,2), DAY VARCHAR(8))",
            {});
        db->ExecSQL(
            "INSERT INTO BENCH_PACKET WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I+1 "
            "FROM N WHERE I<?) SELECT I, 'C' || I, 'name of ' || I, I * 0.25, '20240515' FROM N",
            {{"", Variant(kPacketRows)}});
        // Registers the program BENCH1 with BENCH_PACKET as its main table and ID as its key. This
        // is the program name the packet-fetching logons use.
        db->ExecSQL(
            "INSERT INTO KZPROGRAM (PROGRAMME, M11_TABLE, M11_KEY, MAX_RECORD) VALUES "
            "('BENCH1', 'BENCH_PACKET', 'ID', 100)",
            {});
        db->ExecSQL("CREATE TABLE BENCH_DONE (X INTEGER)", {});
    }
    // The system of the tables, so that the record-count program can stand on it.
    db->ExecSQL(
        "INSERT INTO ADMMA (MA001, MA002, MA003, MA004, COMPANY, FLAG) SELECT 'BEN', "
        "'Benchmark', '200 tables', 'TOOL', 'KZN', 1 WHERE NOT EXISTS (SELECT 1 FROM ADMMA "
        "WHERE MA001 = 'BEN')",
        {});
}

}  // namespace kz::bench
