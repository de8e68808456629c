// Counting the tables of the table register.
#include "server/objects/record_count_query.h"
#include "server/db/sql_text.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include "platform/rtl/sysutils.h"
#include "server/objects/count_history.h"

namespace kz {

namespace {

// Caps the connections that count at once, the session's own included, so at most three more are
// borrowed; 10 tables on PostgreSQL use 4 workers.
constexpr size_t kMaxCountConnections = 4;

// Sets the flags in order and stops at the first that fails: a bad name is never looked up, a
// missing table is never counted, and a count that throws keeps its message in Error instead of
// stopping the other tables.
void CountOne(IServerDatabase& db, const std::set<std::string>& existing, TTableCount& c) {
    c.ValidName = IsSqlIdentifier(c.Table);
    if (!c.ValidName) return;
    // The set holds upper-cased names (TableSet), so the lookup ignores the case the register
    // uses.
    c.Exists = existing.count(UpperCase(c.Table)) > 0;
    if (!c.Exists) return;
    try {
        c.Count = db.CountRows(c.Table);
    } catch (const std::exception& e) {
        c.Error = e.what();
    }
}

std::set<std::string> TableSet(IServerDatabase& db) {
    std::set<std::string> out;
    for (const std::string& t : db.TableNames())
        out.insert(UpperCase(t));
    return out;
}

struct StatusTexts {
    const char* Missing;
    const char* BadName;
    const char* Failed;
    const char* Statistics;
    const char* LargestRowId;
    const char* NoStatistics;
    const char* Change;
    const char* LastCounted;
};

// Any language other than "CHT" or "ENG", the empty one included, gets the first set of texts.
const StatusTexts& TextsOf(const std::string& language) {
    // An estimate's status begins with "~": the client marks its count by it.
    static const StatusTexts kChs{
        "数据表不存在",          "表名无效",          "计数失败: ", "~估算: 统计信息",
        "~估算: 最大行号(上限)", "~估算: 无统计信息", "变化",       "上次计数"};
    static const StatusTexts kCht{
        "資料表不存在",          "表名無效",          "計數失敗: ", "~估算: 統計資訊",
        "~估算: 最大列號(上限)", "~估算: 無統計資訊", "變化",       "上次計數"};
    static const StatusTexts kEng{"Table not found",
                                  "Invalid table name",
                                  "Count failed: ",
                                  "~estimate: statistics",
                                  "~estimate: largest row id (upper bound)",
                                  "~estimate: no statistics",
                                  "Change",
                                  "Last counted"};
    return language == "CHT" ? kCht : language == "ENG" ? kEng : kChs;
}

// Checks in the order CountOne sets the flags, so a table shows only its first problem; an exact
// count that succeeded gets an empty status.
std::string StatusText(const TTableCount& c, const std::string& language) {
    const StatusTexts& t = TextsOf(language);
    if (!c.ValidName) return t.BadName;
    if (!c.Exists) return t.Missing;
    if (!c.Error.empty()) return t.Failed + c.Error;
    if (c.Estimated) {
        switch (c.Source) {
            case TEstimateSource::Statistics:
                return t.Statistics;
            case TEstimateSource::LargestRowId:
                return t.LargestRowId;
            case TEstimateSource::None:
                return t.NoStatistics;
        }
    }
    return {};
}

// The count, the change since the previous count and that count's day, as the result holds
// them (Null where there is nothing to show).
Variant CountValue(const TTableCount& c) {
    // A missing table or a failed count shows 0 rows, and its status tells why.
    if (!c.Exists || !c.Error.empty()) return Variant(int64_t{0});
    // An estimate the engine does not know is left blank rather than shown as no rows.
    if (c.Estimated && c.Count < 0) return Variant::Null();
    return Variant(c.Count);
}

Variant ChangeValue(const TTableCount& c) {
    // Only an exact, successful count of an existing table with a kept previous count shows a
    // change: 120 rows now after 100 before gives 20.
    if (c.Estimated || !c.HasPrevious || !c.Error.empty() || !c.Exists) return Variant::Null();
    return Variant(c.Count - c.Previous);
}

Variant LastCountedValue(const TTableCount& c) {
    // PreviousAt is YYYYMMDDhhmmss, so its first eight characters are the day; with no previous
    // count the value is an empty text, not Null.
    return Variant(c.HasPrevious ? c.PreviousAt.substr(0, 8) : std::string());
}

// Every added column is read-only, since its values are computed rather than read from the
// register.
TDbColumn Column(const char* name, TFieldType type, int size = 0) {
    TDbColumn c;
    c.Name = name;
    c.DataType = type;
    c.Size = size;
    c.ReadOnly = true;
    return c;
}

// The previous counts of the tables, read on a connection of the session's own while the
// tables are counted; nullopt when no such connection sees the history (a private database).
std::optional<std::map<std::string, TKeptCount>> ReadPrevious(
    TServerSession& session, const std::string& company, const std::vector<std::string>& tables) {
    WaitForCountHistoryWrites();
    std::unique_ptr<IServerDatabase> db = session.BorrowAnother();
    std::optional<std::map<std::string, TKeptCount>> latest;
    try {
        // A connection without KZCOUNTLOG leaves latest nullopt, which makes KeepHistory read and
        // write on the session's connection; a read that throws gives an empty map, so the run is
        // still kept apart but has no previous counts.
        if (db->TableExists("KZCOUNTLOG")) latest = TCountHistory(*db).Latest(company, tables);
    } catch (const std::exception&) {
        latest = std::map<std::string, TKeptCount>();
    }
    session.GiveBack(std::move(db));
    return latest;
}

// Puts each table's previous count (latest, as ReadPrevious found it) into the counts and
// keeps this run: after the answer on a connection of its own when other connections see the
// history, at once on the session's otherwise. A stopped count keeps nothing: what it counted
// may be a part of the request only. A history that cannot be read or written leaves the
// counts as they are.
void KeepHistory(TServerSession& session, const std::string& company,
                 std::vector<TTableCount>& counts,
                 std::optional<std::map<std::string, TKeptCount>> latest) {
    if (session.Cancelled()) return;
    try {
        TCountHistory history(session.Db());
        // apart is true when ReadPrevious ran on another connection: latest already holds the
        // previous counts, and this run is written later on a borrowed connection.
        const bool apart = latest.has_value();
        std::vector<std::pair<std::string, int64_t>> run;
        for (const TTableCount& c : counts)
            if (c.Exists && c.Error.empty()) run.emplace_back(c.Table, c.Count);
        if (!apart) {
            std::vector<std::string> counted;
            counted.reserve(run.size());
            for (const auto& [table, rows] : run)
                counted.push_back(UpperCase(table));
            // Without a separate read, the previous counts are read here, before Record adds this
            // run; read after it, a table's previous count would be this run's own.
            latest = history.Latest(company, counted);
        }
        for (TTableCount& c : counts) {
            if (!c.Exists || !c.Error.empty()) continue;
            // Both paths look up upper-cased names, so the match ignores the register's case.
            if (auto it = latest->find(UpperCase(c.Table)); it != latest->end()) {
                c.HasPrevious = true;
                c.Previous = it->second.Rows;
                c.PreviousAt = it->second.CountedAt;
            }
        }
        if (!apart) {
            history.Record(company, run);
            return;
        }
        std::unique_ptr<IServerDatabase> writer = session.BorrowAnother();
        TServerSession::TGiveBack giveBack = session.Keep(writer.get());
        QueueCountHistoryWrite(std::move(writer), company, std::move(run), std::move(giveBack));
    } catch (const std::exception&) {
        // The counts stand without their history.
    }
}

std::vector<TTableCount> Counted(TServerSession& session, const std::vector<std::string>& tables,
                                 const TCountRequest& request) {
    // Estimates skip the history: ChangeValue shows no change for them and nothing is kept.
    if (request.Estimate) return EstimateTables(session, tables);
    session.ClearCancelled();
    // The history needs a positive number of days to keep and a company to keep them for.
    const bool history = CountHistoryDays() > 0 && !request.Company.empty();
    // The history is made where an older database lacks it, then read beside the counting.
    std::future<std::optional<std::map<std::string, TKeptCount>>> previous;
    if (history) {
        try {
            if (TCountHistory(session.Db()).Ensure()) {
                std::vector<std::string> names;
                for (const std::string& t : tables)
                    if (IsSqlIdentifier(t)) names.push_back(UpperCase(t));
                // The lambda copies names but holds session and request by reference;
                // previous.get() below runs before Counted returns, and if CountTables throws, the
                // std::async future's destructor still waits for the read.
                previous = std::async(std::launch::async, [&session, &request, names] {
                    return ReadPrevious(session, request.Company, names);
                });
            }
        } catch (const std::exception&) {
            // Counted without history.
        }
    }
    // The tables are counted on this thread while the previous counts are read on another
    // connection.
    std::vector<TTableCount> counts = CountTables(session, tables);
    if (previous.valid()) {
        std::optional<std::map<std::string, TKeptCount>> latest;
        try {
            latest = previous.get();
        } catch (const std::exception&) {
            // A failed read counts as no previous counts but still as a separate connection, so
            // the run is queued apart.
            latest = std::map<std::string, TKeptCount>();
        }
        KeepHistory(session, request.Company, counts, std::move(latest));
    }
    return counts;
}

// Compares names without regard to case; -1 when the register lacks the column.
int ColumnIndex(const TResultSet& r, const char* name) {
    for (size_t i = 0; i < r.Columns.size(); ++i)
        if (SameText(r.Columns[i].Name, name)) return static_cast<int>(i);
    return -1;
}

}  // namespace

std::vector<TTableCount> CountTables(TServerSession& session,
                                     const std::vector<std::string>& tables) {
    // counts matches tables index for index, which RecordCountResult relies on to pair each
    // register row with its count.
    std::vector<TTableCount> counts(tables.size());
    for (size_t i = 0; i < tables.size(); ++i)
        counts[i].Table = tables[i];
    // Returns before the table list is read or any connection is borrowed.
    if (tables.empty()) return counts;
    IServerDatabase& db = session.Db();
    std::set<std::string> existing = TableSet(db);
    // PostgreSQL serves several connections at once; so does a SQLite file to its readers, as
    // far as the machine has cores to count with.
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    size_t workers = size_t{1};
    // Other back ends keep a single worker on the session's connection. 10 tables on SQLite with 2
    // cores give min(4, 2, 10) = 2 workers: one borrowed connection on a thread plus the session's
    // own.
    if (db.SqlType() == "POSTGRESQL")
        workers = std::min(kMaxCountConnections, tables.size());
    else if (db.SqlType() == "SQLITE")
        workers = std::min({kMaxCountConnections, cores, tables.size()});
    if (workers <= 1) {
        for (TTableCount& c : counts)
            CountOne(db, existing, c);
        return counts;
    }
    std::atomic<size_t> next{0};
    // Each worker claims the next unclaimed index from the shared atomic until none is left, so
    // each table is counted once and a slow table does not hold back the rest; workers write to
    // different elements of counts.
    auto work = [&](IServerDatabase& conn) {
        for (size_t i = next++; i < counts.size(); i = next++)
            CountOne(conn, existing, counts[i]);
    };
    std::vector<std::unique_ptr<IServerDatabase>> extra;
    std::vector<std::thread> threads;
    // A connection that does not see the session's tables (a private in-memory database)
    // cannot share the work.
    std::string probe;
    // The last table that exists on the session's connection becomes the probe; with none, every
    // borrowed connection is accepted.
    for (const TTableCount& c : counts)
        if (existing.count(UpperCase(c.Table)) > 0) probe = c.Table;
    for (size_t w = 1; w < workers; ++w) {
        try {
            std::unique_ptr<IServerDatabase> conn = session.BorrowAnother();
            // A connection that cannot see the probe is given back and no more are tried, leaving
            // the work to those already started.
            if (!probe.empty() && !conn->TableExists(probe)) {
                session.GiveBack(std::move(conn));
                break;
            }
            extra.push_back(std::move(conn));
        } catch (...) {
            break;  // fewer connections just means less parallel work
        }
        // The thread starts only after its connection is stored in extra, which keeps the
        // connection alive until it is given back after the join.
        threads.emplace_back(work, std::ref(*extra.back()));
    }
    // The calling thread counts too, on the session's connection, so workers - 1 threads are
    // enough.
    work(db);
    for (std::thread& t : threads)
        t.join();
    for (std::unique_ptr<IServerDatabase>& e : extra)
        session.GiveBack(std::move(e));
    return counts;
}

bool AsksForEstimates(const std::string& pageParams) {
    // Surrounding spaces and case do not matter: " estimate " asks for estimates.
    return SameText(Trim(pageParams), "ESTIMATE");
}

std::vector<TTableCount> EstimateTables(TServerSession& session,
                                        const std::vector<std::string>& tables) {
    std::vector<TTableCount> counts(tables.size());
    IServerDatabase& db = session.Db();
    const std::set<std::string> existing = TableSet(db);
    std::vector<std::string> asked;
    std::vector<size_t> at;
    for (size_t i = 0; i < tables.size(); ++i) {
        TTableCount& c = counts[i];
        c.Table = tables[i];
        // Every table starts as an estimate with Count -1, so a table the engine gives no figure
        // for shows Null rather than 0.
        c.Estimated = true;
        c.Count = -1;
        c.ValidName = IsSqlIdentifier(c.Table);
        // ValidName is tested first, so an invalid name is never looked up.
        c.Exists = c.ValidName && existing.count(UpperCase(c.Table)) > 0;
        if (!c.Exists) continue;
        asked.push_back(c.Table);
        at.push_back(i);
    }
    try {
        // Only existing tables are asked; at maps each answer back to its row by position.
        const std::vector<TRowEstimate> estimates = db.EstimateRows(asked);
        // Both bounds are checked, so an answer shorter than the list asked leaves the remaining
        // tables at -1.
        for (size_t k = 0; k < estimates.size() && k < at.size(); ++k) {
            counts[at[k]].Count = estimates[k].Rows;
            counts[at[k]].Source = estimates[k].Source;
        }
    } catch (const std::exception& e) {
        // A single failure of the estimate call marks every asked table failed with the same
        // message.
        for (size_t i : at)
            counts[i].Error = e.what();
    }
    return counts;
}

std::string HistoryColumnLabels(const std::string& language) {
    const StatusTexts& t = TextsOf(language);
    // For "ENG" this gives "Change$$1;Last counted$D$1", one entry per added history column.
    return std::string(t.Change) + "$$1;" + t.LastCounted + "$D$1";
}

TResultSet RecordCountResult(TServerSession& session, const TResultSet& registerRows,
                             const TCountRequest& request) {
    // Without MC001 every table name is empty; without MC003 the count goes after the register's
    // last column.
    int tableCol = ColumnIndex(registerRows, "MC001");
    int kindCol = ColumnIndex(registerRows, "MC003");
    std::vector<std::string> tables;
    for (const auto& row : registerRows.Rows)
        tables.push_back(tableCol < 0 ? std::string()
                                      : Trim(VarToStr(row[static_cast<size_t>(tableCol)])));
    std::vector<TTableCount> counts = Counted(session, tables, request);

    TResultSet out;
    // With register columns MC001, MC002, MC003, MC004, MC003 is index 2, so MC000 is inserted at
    // 3, before MC004.
    size_t countAt = kindCol >= 0 ? static_cast<size_t>(kindCol) + 1 : registerRows.Columns.size();
    out.Columns = registerRows.Columns;
    out.Columns.insert(out.Columns.begin() + static_cast<std::ptrdiff_t>(countAt),
                       Column("MC000", TFieldType::ftLargeint));
    out.Columns.push_back(Column("STATUS", TFieldType::ftString, 255));
    out.Columns.push_back(Column("CHANGE", TFieldType::ftLargeint));
    out.Columns.push_back(Column("LAST_COUNTED", TFieldType::ftString, 8));
    for (size_t i = 0; i < registerRows.Rows.size(); ++i) {
        std::vector<Variant> row = registerRows.Rows[i];
        // The value goes in at the same index as the MC000 column, and counts[i] belongs to row i
        // because Counted keeps the order.
        row.insert(row.begin() + static_cast<std::ptrdiff_t>(countAt), CountValue(counts[i]));
        row.emplace_back(StatusText(counts[i], request.Language));
        row.push_back(ChangeValue(counts[i]));
        row.push_back(LastCountedValue(counts[i]));
        out.Rows.push_back(std::move(row));
    }
    return out;
}

TResultSet ExactCountResult(TServerSession& session, const std::vector<std::string>& tables,
                            const TCountRequest& request) {
    // The copy forces an exact count whatever the request asked, so the history is read and kept.
    TCountRequest exact = request;
    exact.Estimate = false;
    std::vector<TTableCount> counts = Counted(session, tables, exact);
    TResultSet out;
    out.Columns = {
        Column("MC001", TFieldType::ftString, 64), Column("MC000", TFieldType::ftLargeint),
        Column("STATUS", TFieldType::ftString, 255), Column("CHANGE", TFieldType::ftLargeint),
        Column("LAST_COUNTED", TFieldType::ftString, 8)};
    for (const TTableCount& c : counts)
        out.Rows.push_back({Variant(c.Table), CountValue(c),
                            Variant(StatusText(c, request.Language)), ChangeValue(c),
                            LastCountedValue(c)});
    return out;
}

}  // namespace kz
