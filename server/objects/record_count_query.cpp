// Counting the tables of the table register.
#include "server/objects/record_count_query.h"
#include "server/db/sql_text.h"

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>

#include "platform/rtl/sysutils.h"

namespace kz {

namespace {

constexpr size_t kMaxCountConnections = 4;

void CountOne(IServerDatabase& db, const std::set<std::string>& existing, TTableCount& c) {
    c.ValidName = IsSqlIdentifier(c.Table);
    if (!c.ValidName) return;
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

std::string StatusText(const TTableCount& c, const std::string& language) {
    struct Texts {
        const char* Missing;
        const char* BadName;
        const char* Failed;
    };
    static const Texts kChs{"数据表不存在", "表名无效", "计数失败: "};
    static const Texts kCht{"資料表不存在", "表名無效", "計數失敗: "};
    static const Texts kEng{"Table not found", "Invalid table name", "Count failed: "};
    const Texts& t = language == "CHT" ? kCht : language == "ENG" ? kEng : kChs;
    if (!c.ValidName) return t.BadName;
    if (!c.Exists) return t.Missing;
    if (!c.Error.empty()) return t.Failed + c.Error;
    return {};
}

int ColumnIndex(const TResultSet& r, const char* name) {
    for (size_t i = 0; i < r.Columns.size(); ++i)
        if (SameText(r.Columns[i].Name, name)) return static_cast<int>(i);
    return -1;
}

}  // namespace

std::vector<TTableCount> CountTables(TServerSession& session,
                                     const std::vector<std::string>& tables) {
    std::vector<TTableCount> counts(tables.size());
    for (size_t i = 0; i < tables.size(); ++i)
        counts[i].Table = tables[i];
    if (tables.empty()) return counts;
    IServerDatabase& db = session.Db();
    std::set<std::string> existing = TableSet(db);
    // PostgreSQL serves several connections at once; so does a SQLite file to its readers, as
    // far as the machine has cores to count with.
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    size_t workers = size_t{1};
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
    auto work = [&](IServerDatabase& conn) {
        for (size_t i = next++; i < counts.size(); i = next++)
            CountOne(conn, existing, counts[i]);
    };
    std::vector<std::unique_ptr<IServerDatabase>> extra;
    std::vector<std::thread> threads;
    // A connection that does not see the session's tables (a private in-memory database)
    // cannot share the work.
    std::string probe;
    for (const TTableCount& c : counts)
        if (existing.count(UpperCase(c.Table)) > 0) probe = c.Table;
    for (size_t w = 1; w < workers; ++w) {
        try {
            std::unique_ptr<IServerDatabase> conn = session.BorrowAnother();
            if (!probe.empty() && !conn->TableExists(probe)) {
                session.GiveBack(std::move(conn));
                break;
            }
            extra.push_back(std::move(conn));
        } catch (...) {
            break;  // fewer connections just means less parallel work
        }
        threads.emplace_back(work, std::ref(*extra.back()));
    }
    work(db);
    for (std::thread& t : threads)
        t.join();
    for (std::unique_ptr<IServerDatabase>& e : extra)
        session.GiveBack(std::move(e));
    return counts;
}

TResultSet RecordCountResult(TServerSession& session, const TResultSet& registerRows,
                             const std::string& language) {
    int tableCol = ColumnIndex(registerRows, "MC001");
    int kindCol = ColumnIndex(registerRows, "MC003");
    std::vector<std::string> tables;
    for (const auto& row : registerRows.Rows)
        tables.push_back(tableCol < 0 ? std::string()
                                      : Trim(VarToStr(row[static_cast<size_t>(tableCol)])));
    std::vector<TTableCount> counts = CountTables(session, tables);

    TResultSet out;
    size_t countAt = kindCol >= 0 ? static_cast<size_t>(kindCol) + 1 : registerRows.Columns.size();
    out.Columns = registerRows.Columns;
    TDbColumn count;
    count.Name = "MC000";
    count.DataType = TFieldType::ftLargeint;
    count.ReadOnly = true;
    out.Columns.insert(out.Columns.begin() + static_cast<std::ptrdiff_t>(countAt), count);
    TDbColumn status;
    status.Name = "STATUS";
    status.DataType = TFieldType::ftString;
    status.Size = 255;
    status.ReadOnly = true;
    out.Columns.push_back(status);
    for (size_t i = 0; i < registerRows.Rows.size(); ++i) {
        std::vector<Variant> row = registerRows.Rows[i];
        row.insert(row.begin() + static_cast<std::ptrdiff_t>(countAt), Variant(counts[i].Count));
        row.emplace_back(StatusText(counts[i], language));
        out.Rows.push_back(std::move(row));
    }
    return out;
}

}  // namespace kz
