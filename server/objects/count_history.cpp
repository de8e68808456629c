// The record-count history.
#include "server/objects/count_history.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <random>

#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"
#include "server/db/server_database.h"

namespace kz {

namespace {

std::atomic<int> gHistoryDays{365};

// Rows per INSERT statement: one round trip for many counts, within every engine's limit of
// bound values.
constexpr size_t kRowsPerInsert = 100;

}  // namespace

void SetCountHistoryDays(int days) {
    gHistoryDays = std::max(0, days);
}

int CountHistoryDays() {
    return gHistoryDays;
}

std::string NewRunId() {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(random()),
                  static_cast<unsigned long long>(random()));
    return text;
}

bool TCountHistory::Ensure() {
    if (db_.TableExists("KZCOUNTLOG")) return true;
    try {
        db_.ExecScript(
            "CREATE TABLE KZCOUNTLOG (COMPANY VARCHAR(10) NOT NULL, TABLE_NAME VARCHAR(64) NOT "
            "NULL, RUN_ID VARCHAR(32) NOT NULL, COUNTED_AT VARCHAR(14) NOT NULL, ROW_COUNT "
            "BIGINT NOT NULL, PRIMARY KEY (COMPANY, TABLE_NAME, RUN_ID));"
            "CREATE INDEX KZCOUNTLOG_LATEST ON KZCOUNTLOG (COMPANY, TABLE_NAME, COUNTED_AT)");
        return true;
    } catch (const std::exception&) {
        // Another session made it meanwhile, or this connection may not create tables.
        return db_.TableExists("KZCOUNTLOG");
    }
}

std::map<std::string, TKeptCount> TCountHistory::Latest(const std::string& company) {
    std::map<std::string, TKeptCount> latest;
    std::unique_ptr<IDbCursor> rows = db_.OpenQuery(
        "SELECT L.TABLE_NAME, L.ROW_COUNT, L.COUNTED_AT FROM KZCOUNTLOG L WHERE L.COMPANY = ? "
        "AND L.COUNTED_AT = (SELECT MAX(M.COUNTED_AT) FROM KZCOUNTLOG M WHERE M.COMPANY = "
        "L.COMPANY AND M.TABLE_NAME = L.TABLE_NAME)",
        {{"", Variant(company)}});
    while (rows->Next()) {
        TKeptCount& kept = latest[UpperCase(VarToStr(rows->Value(0)))];
        kept.Rows = rows->Value(1).AsInt64();
        kept.CountedAt = VarToStr(rows->Value(2));
    }
    return latest;
}

std::string TCountHistory::Record(const std::string& company,
                                  const std::vector<std::pair<std::string, int64_t>>& counts) {
    std::string now = FormatDateTime("yyyymmddhhnnss", Now());
    const int days = CountHistoryDays();
    if (days <= 0 || counts.empty()) return now;
    const std::string run = NewRunId();
    const std::string cutoff = FormatDateTime("yyyymmddhhnnss", Now() - days);
    db_.StartTransaction();
    try {
        for (size_t first = 0; first < counts.size(); first += kRowsPerInsert) {
            const size_t last = std::min(counts.size(), first + kRowsPerInsert);
            std::string sql =
                "INSERT INTO KZCOUNTLOG (COMPANY, TABLE_NAME, RUN_ID, COUNTED_AT, ROW_COUNT) "
                "VALUES ";
            std::vector<TDbParam> params;
            params.reserve((last - first) * 5);
            for (size_t i = first; i < last; ++i) {
                sql += i == first ? "(?, ?, ?, ?, ?)" : ", (?, ?, ?, ?, ?)";
                params.push_back({"", Variant(company)});
                params.push_back({"", Variant(UpperCase(counts[i].first))});
                params.push_back({"", Variant(run)});
                params.push_back({"", Variant(now)});
                params.push_back({"", Variant(counts[i].second)});
            }
            db_.ExecSQL(sql, params);
        }
        db_.ExecSQL("DELETE FROM KZCOUNTLOG WHERE COMPANY = ? AND COUNTED_AT < ?",
                    {{"", Variant(company)}, {"", Variant(cutoff)}});
        db_.Commit();
    } catch (...) {
        if (db_.InTransaction()) db_.Rollback();
        throw;
    }
    return now;
}

}  // namespace kz
