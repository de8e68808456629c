// The record-count history.
#include "server/objects/count_history.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <random>
#include <thread>

#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"
#include "server/db/server_database.h"

namespace kz {

namespace {

// Days of history to keep, atomic because SetCountHistoryDays and the writer thread's Record may
// run at the same time; the setter clamps negatives to 0.
std::atomic<int> gHistoryDays{365};

// Rows per INSERT statement: one round trip for many counts, within every engine's limit of
// bound values.
constexpr size_t kRowsPerInsert = 20;
// Tables per look-up of their latest counts.
constexpr size_t kTablesPerLookup = 100;

// The thread that keeps the runs' counts, started with the first.
class THistoryWriter {
  public:
    // Serve returns only once the queue is empty, so jobs queued before destruction still run
    // before the join. The writer is a function-local static, so this runs at program exit.
    ~THistoryWriter() {
        {
            std::lock_guard guard(lock_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    void Queue(std::function<void()> job) {
        {
            std::lock_guard guard(lock_);
            jobs_.push_back(std::move(job));
            // The thread starts lazily while the lock is held, so two first calls to Queue cannot
            // both start one.
            if (!thread_.joinable()) thread_ = std::thread([this] { Serve(); });
        }
        wake_.notify_all();
    }
    void Wait() {
        std::unique_lock guard(lock_);
        // Waits for an empty queue and for the end of the job in hand: a popped job leaves jobs_
        // empty while it still writes, and busy_ covers that gap.
        idle_.wait(guard, [this] { return jobs_.empty() && !busy_; });
    }

  private:
    void Serve() {
        std::unique_lock guard(lock_);
        for (;;) {
            wake_.wait(guard, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;  // stopping with nothing left to write
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            busy_ = true;
            // The lock is released while the job runs so that Queue and Wait are not held up by a
            // slow write.
            guard.unlock();
            job();
            guard.lock();
            busy_ = false;
            idle_.notify_all();
        }
    }
    std::mutex lock_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

// A fresh run identifier: 32 hexadecimal digits.
std::string NewRunId() {
    // One generator per thread, seeded once from random_device, so no lock is needed.
    static thread_local std::mt19937_64 random{std::random_device{}()};
    char text[33];
    // Each 64-bit draw prints as 16 zero-padded hex digits, and with the terminating NUL the two
    // fill the 33 chars.
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(random()),
                  static_cast<unsigned long long>(random()));
    return text;
}

THistoryWriter& Writer() {
    static THistoryWriter writer;
    return writer;
}

}  // namespace

void QueueCountHistoryWrite(std::unique_ptr<IServerDatabase> db, std::string company,
                            std::vector<std::pair<std::string, int64_t>> counts,
                            std::function<void(std::unique_ptr<IServerDatabase>)> giveBack) {
    // The job is copied into the queue: the connection travels in a shared holder.
    auto held = std::make_shared<std::unique_ptr<IServerDatabase>>(std::move(db));
    // std::function needs a copyable callable and the unique_ptr is not copyable, hence the shared
    // holder; the job moves the connection out of it at the end.
    Writer().Queue([held, company = std::move(company), counts = std::move(counts),
                    giveBack = std::move(giveBack)] {
        try {
            TCountHistory(**held).Record(company, counts);
        } catch (const std::exception&) {
            // The counts were answered; only their history is missing.
        }
        // The connection goes back whether Record succeeded or threw; without giveBack it is
        // destroyed along with the job's holder.
        if (giveBack) giveBack(std::move(*held));
    });
}

void WaitForCountHistoryWrites() {
    Writer().Wait();
}

void SetCountHistoryDays(int days) {
    // Negative days are stored as 0, which turns recording off in Record.
    gHistoryDays = std::max(0, days);
}

int CountHistoryDays() {
    return gHistoryDays;
}

bool TCountHistory::Ensure() {
    if (db_.TableExists("KZCOUNTLOG")) return true;
    try {
        // Runs three statements as one script: the table keyed by company, table and run, an index
        // for the latest count of each table, and one for pruning by age.
        db_.ExecScript(
            "CREATE TABLE KZCOUNTLOG (COMPANY VARCHAR(10) NOT NULL, TABLE_NAME VARCHAR(64) NOT "
            "NULL, RUN_ID VARCHAR(32) NOT NULL, COUNTED_AT VARCHAR(14) NOT NULL, ROW_COUNT "
            "BIGINT NOT NULL, PRIMARY KEY (COMPANY, TABLE_NAME, RUN_ID));"
            "CREATE INDEX KZCOUNTLOG_LATEST ON KZCOUNTLOG (COMPANY, TABLE_NAME, COUNTED_AT);"
            "CREATE INDEX KZCOUNTLOG_AGE ON KZCOUNTLOG (COMPANY, COUNTED_AT)");
        return true;
    } catch (const std::exception&) {
        // Another session made it meanwhile, or this connection may not create tables.
        return db_.TableExists("KZCOUNTLOG");
    }
}

std::map<std::string, TKeptCount> TCountHistory::Latest(const std::string& company,
                                                        const std::vector<std::string>& tables) {
    std::map<std::string, TKeptCount> latest;
    // One look down the index per table, however long the history has grown.
    for (size_t first = 0; first < tables.size(); first += kTablesPerLookup) {
        // For 250 tables this gives three look-ups of 100, 100 and 50 names.
        const size_t last = std::min(tables.size(), first + kTablesPerLookup);
        std::string names;
        std::vector<TDbParam> params;
        for (size_t i = first; i < last; ++i) {
            names += i == first ? "(?)" : ", (?)";
            params.push_back({"", Variant(UpperCase(tables[i]))});
        }
        // Placeholders are bound in text order: the table names of the VALUES list first, then the
        // company for each of the two subqueries.
        params.push_back({"", Variant(company)});
        params.push_back({"", Variant(company)});
        std::unique_ptr<IDbCursor> rows = db_.OpenQuery(
            "WITH T (TNAME) AS (VALUES " + names +
                ") SELECT T.TNAME, (SELECT L.ROW_COUNT FROM KZCOUNTLOG L WHERE L.COMPANY = ? AND "
                "L.TABLE_NAME = T.TNAME ORDER BY L.COUNTED_AT DESC LIMIT 1), (SELECT "
                "MAX(L.COUNTED_AT) FROM KZCOUNTLOG L WHERE L.COMPANY = ? AND L.TABLE_NAME = "
                "T.TNAME) FROM T",
            params);
        while (rows->Next()) {
            // A table with no kept row yields a null count and is left out of the map.
            if (rows->Value(1).IsEmptyOrNull()) continue;
            TKeptCount& kept = latest[VarToStr(rows->Value(0))];
            kept.Rows = rows->Value(1).AsInt64();
            kept.CountedAt = VarToStr(rows->Value(2));
        }
    }
    return latest;
}

void TCountHistory::Record(const std::string& company,
                           const std::vector<std::pair<std::string, int64_t>>& counts) {
    const int days = CountHistoryDays();
    // Nothing is written, and no transaction is started, when history is off or the run is empty.
    if (days <= 0 || counts.empty()) return;
    // Stamps are fixed-width yyyymmddhhnnss texts, so comparing them as strings orders them in
    // time; every row of a run shares this stamp and one run id.
    const std::string now = FormatDateTime("yyyymmddhhnnss", Now());
    const std::string run = NewRunId();
    const std::string cutoff = FormatDateTime("yyyymmddhhnnss", Now() - days);
    db_.StartTransaction();
    try {
        // With 45 counts this sends three INSERTs of 20, 20 and 5 rows, bound with 100, 100 and 25
        // values.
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
        // Pruning runs in the same transaction, so a failed insert also leaves the old rows in
        // place.
        db_.ExecSQL("DELETE FROM KZCOUNTLOG WHERE COMPANY = ? AND COUNTED_AT < ?",
                    {{"", Variant(company)}, {"", Variant(cutoff)}});
        db_.Commit();
    } catch (...) {
        // Rolls back and rethrows, and QueueCountHistoryWrite then drops the error.
        if (db_.InTransaction()) db_.Rollback();
        throw;
    }
}

}  // namespace kz
