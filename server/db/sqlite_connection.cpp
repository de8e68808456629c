// TSqliteConnection: statements, transactions, table facts and read-only client queries.
#include "server/db/sqlite_connection.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <set>

#include "platform/rtl/sysutils.h"
#include "server/db/sql_values.h"

namespace kz {

namespace {

// Long enough for another session's apply to finish; a writer holds the lock only that long.
constexpr int kBusyTimeoutMs = 10000;

// What a client statement may do while it is prepared: read tables other than the server's
// private ones, and call functions.
int ReadOnlyAuthorizer(void*, int action, const char* table, const char*, const char*,
                       const char*) {
    switch (action) {
        case SQLITE_READ:
            // For a read, the third argument is the table. Tables that IsPrivateServerTable names
            // are refused, and a null table name is let through.
            return table && IsPrivateServerTable(table) ? SQLITE_DENY : SQLITE_OK;
        case SQLITE_SELECT:
        case SQLITE_FUNCTION:
        case SQLITE_RECURSIVE:
            return SQLITE_OK;
        default:
            return SQLITE_DENY;
    }
}

bool OnlyBlanksLeft(std::string_view tail) {
    // Scanning with the SQLite lexicon keeps a ";" inside a literal or comment from counting:
    // "SELECT 1; -- done" passes, and "SELECT 1; SELECT 2" does not.
    for (const TSqlToken& t : ScanSql(tail, TSqlLexicon::Sqlite()))
        if (t.Significant() && !t.IsSymbol(';')) return false;
    return true;
}

// SQLite keeps dates as text, and "2024-01-05" and "2024-01-05 00:00:00" are the same day
// however a row was written: date conditions compare Julian days, not spellings.
std::vector<TDbCondition> TakeDateConditions(std::vector<TDbCondition>& where) {
    // Every condition whose value is a Date moves from where into the result, in its order, and
    // the conditions left behind go to the generic SQL builders.
    std::vector<TDbCondition> dates;
    auto isDate = [](const TDbCondition& c) { return c.Value.Type() == VarType::Date; };
    std::copy_if(where.begin(), where.end(), std::back_inserter(dates), isDate);
    where.erase(std::remove_if(where.begin(), where.end(), isDate), where.end());
    return dates;
}

void AppendDateConditions(std::string& sql, bool hasWhere, const std::vector<TDbCondition>& dates,
                          std::vector<Variant>& values) {
    // hasWhere says whether the SQL already has a WHERE clause. The values follow those the
    // builder collected, in the order of the added "?" marks, so "... WHERE "A" = ? AND
    // julianday("D") = julianday(?)" binds [a, d].
    for (const TDbCondition& c : dates) {
        sql += hasWhere ? " AND " : " WHERE ";
        hasWhere = true;
        sql += "julianday(" + QuoteSqlName(c.Column) + ") = julianday(?)";
        values.push_back(c.Value);
    }
}

std::string QualifiedName(const std::string& table) {
    // Splitting at the first dot is enough because CheckSqlIdentifier allows one schema; "S.T" is
    // quoted as two names.
    size_t dot = table.find('.');
    if (dot == std::string::npos) return QuoteSqlName(table);
    return QuoteSqlName(table.substr(0, dot)) + "." + QuoteSqlName(table.substr(dot + 1));
}

}  // namespace

TSqliteConnection::TSqliteConnection(const std::string& path, bool create) {
    // Without create, a missing file fails instead of being made.
    int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    // A constructor that throws gets no destructor call, so the catch closes the handle itself
    // before rethrowing.
    try {
        if (rc == SQLITE_CANTOPEN && !create)
            RaiseSqliteError(db_, rc,
                             "The database '" + path +
                                 "' does not exist or cannot be opened (kzappserver --init "
                                 "creates a new one)");
        if (rc != SQLITE_OK) RaiseSqliteError(db_, rc, "Cannot open the database '" + path + "'");
        sqlite3_extended_result_codes(db_, 1);
        // A locked database is retried for up to kBusyTimeoutMs before a statement fails with a
        // busy code.
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        // The server never needs these, and a client statement must not reach for them.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        // A limit of zero attached databases makes any ATTACH fail.
        sqlite3_limit(db_, SQLITE_LIMIT_ATTACHED, 0);
        // No value the server keeps comes near this; a client statement that builds a larger
        // one fails instead of taking the memory.
        sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, static_cast<int>(kMaxClientValue));
        // Every 1000 virtual machine steps, the handler compares the clock's Deadline with now,
        // and a nonzero return interrupts the running statement. A Deadline of 0 means no limit,
        // and TSqliteArmed sets the Deadline of clock_ around client steps.
        sqlite3_progress_handler(
            db_, 1000,
            [](void* clock) {
                int64_t deadline = static_cast<TSqliteClock*>(clock)->Deadline;
                return deadline != 0 && TSqliteClock::Now() >= deadline ? 1 : 0;
            },
            &clock_);
        // Write-ahead logging lets readers on other connections go on while one writes. Foreign
        // key checks are a per-connection setting in SQLite and stay off unless turned on here.
        Exec("PRAGMA journal_mode = WAL");
        Exec("PRAGMA synchronous = NORMAL");
        Exec("PRAGMA foreign_keys = ON");
    } catch (...) {
        sqlite3_close_v2(db_);
        throw;
    }
}

TSqliteConnection::~TSqliteConnection() {
    sqlite3_close_v2(db_);
}

void TSqliteConnection::Fail(int rc, const std::string& context) const {
    RaiseSqliteError(db_, rc, context);
}

void TSqliteConnection::Exec(const std::string& sql) {
    char* message = nullptr;
    // The error text that sqlite3_exec returns is freed unread, and Fail gets the connection and
    // the code instead. A text with several statements runs them all.
    int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
    sqlite3_free(message);
    if (rc != SQLITE_OK) Fail(rc, "");
}

TSqliteStmt TSqliteConnection::Prepare(const std::string& sql, bool clientText) {
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    // The authorizer is set only around the prepare, because SQLite consults it while compiling.
    // It is removed before any check can throw, so statements the server prepares later are not
    // restricted, and its denial surfaces as SQLITE_AUTH.
    if (clientText) sqlite3_set_authorizer(db_, ReadOnlyAuthorizer, nullptr);
    int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &raw, &tail);
    if (clientText) sqlite3_set_authorizer(db_, nullptr, nullptr);
    // Wrapping raw before the checks keeps it held by TSqliteStmt on every exit.
    TSqliteStmt stmt(raw);
    if (rc == SQLITE_AUTH)
        DatabaseError(std::string("A read-only query may only read: ") + sqlite3_errmsg(db_));
    if (rc != SQLITE_OK) Fail(rc, "");
    // Empty text, or text of only blanks and comments, prepares to a null statement.
    if (!stmt) DatabaseError("There is no statement to run");
    // tail points just after the first statement, and anything there other than blanks, comments
    // and ";" is a second statement.
    if (!OnlyBlanksLeft(std::string_view(tail, sql.data() + sql.size() - tail)))
        DatabaseError(clientText ? "A read-only query must be a single statement"
                                 : "Only one statement runs at a time; scripts go to ExecScript");
    // After the text check and the authorizer, this asks SQLite itself whether the compiled
    // statement writes.
    if (clientText && !sqlite3_stmt_readonly(stmt.get()))
        DatabaseError("A read-only query may not change the database");
    return stmt;
}

std::unique_ptr<IDbCursor> TSqliteConnection::Start(TSqliteStmt stmt) {
    // The first step runs here so that Describe can look at the first row when a column has no
    // declared type, and the cursor learns whether that row exists.
    int rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) Fail(rc, "");
    bool hasRow = rc == SQLITE_ROW;
    std::vector<TDbColumn> columns = Describe(stmt.get(), hasRow);
    return std::make_unique<TSqliteCursor>(std::move(stmt), std::move(columns), hasRow);
}

int64_t TSqliteConnection::Run(sqlite3_stmt* stmt) {
    // Only DML sets the count of changes; a statement that changed nothing leaves the total
    // as it was, and the count of the one before must not be taken for its own.
    sqlite3_int64 before = sqlite3_total_changes64(db_);
    int rc;
    // Any rows the statement returns are stepped through and dropped.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) Fail(rc, "");
    // After an INSERT of 3 rows, a CREATE TABLE leaves the total unchanged, so it reports 0 and
    // not the 3 that sqlite3_changes64 still holds.
    return sqlite3_total_changes64(db_) == before ? 0 : sqlite3_changes64(db_);
}

std::vector<TDbColumn> TSqliteConnection::Describe(sqlite3_stmt* stmt, bool hasRow) {
    int n = sqlite3_column_count(stmt);
    std::vector<TDbColumn> columns(static_cast<size_t>(n));
    TResultKeys keys;
    for (int i = 0; i < n; ++i) {
        TDbColumn& c = columns[static_cast<size_t>(i)];
        c.Name = sqlite3_column_name(stmt, i);
        const char* declared = sqlite3_column_decltype(stmt, i);
        const char* table = sqlite3_column_table_name(stmt, i);
        // A declared type comes from a table column, and table != nullptr tells TypeFromDeclared
        // whether that column is stored. An expression without a declared type is typed from its
        // value in the first row, if there is one.
        if (declared && *declared)
            TypeFromDeclared(c, declared, table != nullptr);
        else
            TypeFromValue(c, stmt, i, hasRow);
        // A column with no origin table is computed and cannot be written back.
        if (!table) {
            c.ReadOnly = true;
            continue;
        }
        // The facts of each origin table feed keys. The origin name is upper-cased to match the
        // facts map, and a column missing from the map keeps its defaults.
        const TableFacts& facts = Facts(sqlite3_column_database_name(stmt, i), table);
        keys.ReadFrom(&facts, facts.KeyCount);
        auto it = facts.Columns.find(UpperCase(sqlite3_column_origin_name(stmt, i)));
        if (it == facts.Columns.end()) continue;
        c.Required = it->second.Required;
        c.InKey = it->second.InKey;
        if (c.InKey) keys.KeyColumn(it->first);
    }
    // Settle gets the whole column list only after every column has reported its key membership.
    keys.Settle(columns);
    return columns;
}

const TSqliteConnection::TableFacts& TSqliteConnection::Facts(const char* schema,
                                                              const char* table) {
    // Facts are cached under the schema and the upper-cased table, e.g. "main.ORDERS". ExecSQL and
    // ExecScript clear the cache because they may change a table's shape.
    std::string key = std::string(schema ? schema : "main") + "." + UpperCase(table);
    auto it = facts_.find(key);
    if (it != facts_.end()) return it->second;
    TableFacts facts;
    TSqliteStmt stmt = Prepare(
        "SELECT name, \"notnull\" AND dflt_value IS NULL, pk FROM pragma_table_info(?, ?)", false);
    BindSqliteValues(stmt.get(), {Variant(table), Variant(schema ? schema : "main")});
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        ColumnFacts& c = facts.Columns[UpperCase(
            reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0)))];
        c.Required = sqlite3_column_int(stmt.get(), 1) != 0;
        c.InKey = sqlite3_column_int(stmt.get(), 2) > 0;
        facts.KeyCount += c.InKey ? 1 : 0;
    }
    if (rc != SQLITE_DONE) Fail(rc, "");
    // The returned reference points into facts_ and is used before the cache can next be cleared.
    return facts_.emplace(key, std::move(facts)).first->second;
}

std::unique_ptr<IDbCursor> TSqliteConnection::OpenQuery(const std::string& sql,
                                                        const std::vector<TDbParam>& params) {
    // A read-only connection sends every query through the checked client path.
    if (readOnly_) return OpenReadOnlyQuery(sql, params);
    std::vector<TSqlPlaceholder> numbered;
    // Placeholders become ?1, ?2 ..., which SQLite binds by number, and numbered tells
    // BindSqliteParams which parameter each number takes.
    TSqliteStmt stmt = Prepare(NumberPlaceholders(sql, dialect_.Lexicon(), numbered, '?'), false);
    BindSqliteParams(stmt.get(), numbered, params);
    return Start(std::move(stmt));
}

std::unique_ptr<IDbCursor> TSqliteConnection::OpenReadOnlyQuery(
    const std::string& sql, const std::vector<TDbParam>& params) {
    // Three checks come in turn: this text check, the authorizer during Prepare with clientText
    // true, and sqlite3_stmt_readonly.
    CheckReadOnlyQuery(sql, dialect_.Lexicon());
    std::vector<TSqlPlaceholder> numbered;
    TSqliteStmt stmt = Prepare(NumberPlaceholders(sql, dialect_.Lexicon(), numbered, '?'), true);
    BindSqliteParams(stmt.get(), numbered, params);
    int64_t limit = ClientStatementLimit();
    // A limit of 0 or less gives a deadline of 0, which the progress handler treats as no
    // deadline.
    int64_t deadline = limit > 0 ? TSqliteClock::Now() + limit * 1000000 : 0;
    int rc;
    {
        // The clock is armed only for this step, and the cursor receives the clock, the deadline
        // and the limit for the steps that follow.
        TSqliteArmed armed(&clock_, deadline);
        rc = sqlite3_step(stmt.get());
    }
    // RaiseClientStepError gets the deadline and the limit along with the code, since an interrupt
    // here can come from the deadline.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) RaiseClientStepError(db_, rc, deadline, limit);
    bool hasRow = rc == SQLITE_ROW;
    std::vector<TDbColumn> columns = Describe(stmt.get(), hasRow);
    return std::make_unique<TSqliteCursor>(std::move(stmt), std::move(columns), hasRow, &clock_,
                                           deadline, limit);
}

void TSqliteConnection::Cancel() {
    // sqlite3_interrupt may be called from another thread, and the statement running on this
    // connection then stops with an interrupt code.
    sqlite3_interrupt(db_);
}

std::unique_ptr<IDbCursor> TSqliteConnection::SelectRows(const std::string& table,
                                                         const std::vector<TDbCondition>& where) {
    // The caller's conditions are copied because the date conditions are moved out of the list.
    std::vector<TDbCondition> plain = where;
    std::vector<TDbCondition> dates = TakeDateConditions(plain);
    std::vector<Variant> values;
    std::string sql = SqlOfSelect(table, plain, values);
    AppendDateConditions(sql, !plain.empty(), dates, values);
    TSqliteStmt stmt = Prepare(sql, false);
    BindSqliteValues(stmt.get(), values);
    return Start(std::move(stmt));
}

int64_t TSqliteConnection::ApplyChange(const TDbRowChange& change) {
    RefuseWhenReadOnly("a change");
    TDbRowChange plain = change;
    std::vector<TDbCondition> dates = TakeDateConditions(plain.Where);
    std::vector<Variant> values;
    std::string sql = SqlOfChange(plain, values);
    AppendDateConditions(sql, !plain.Where.empty(), dates, values);
    TSqliteStmt stmt = Prepare(sql, false);
    BindSqliteValues(stmt.get(), values);
    // Run returns the number of rows the change touched, or 0 when it touched none.
    return Run(stmt.get());
}

int64_t TSqliteConnection::ExecSQL(const std::string& sql, const std::vector<TDbParam>& params) {
    RefuseWhenReadOnly("ExecSQL");
    std::vector<TSqlPlaceholder> numbered;
    TSqliteStmt stmt = Prepare(NumberPlaceholders(sql, dialect_.Lexicon(), numbered, '?'), false);
    BindSqliteParams(stmt.get(), numbered, params);
    // The cache is cleared before running, as the statement may alter or drop a table whose facts
    // are cached.
    facts_.clear();
    return Run(stmt.get());
}

void TSqliteConnection::ExecScript(const std::string& text) {
    RefuseWhenReadOnly("ExecScript");
    // Inside a caller's transaction, the script runs under a savepoint so that a failure undoes
    // only the script. Otherwise it runs in its own transaction, which takes the write lock at
    // once.
    bool outer = InTransaction();
    Exec(outer ? "SAVEPOINT kz_script" : "BEGIN IMMEDIATE");
    facts_.clear();
    const char* at = text.c_str();
    const char* end = at + text.size();
    int number = 0;
    try {
        while (at < end) {
            sqlite3_stmt* raw = nullptr;
            const char* from = at;
            // at moves to the end of each compiled statement, so the loop walks the script one
            // statement at a time.
            int rc = sqlite3_prepare_v2(db_, from, static_cast<int>(end - from), &raw, &at);
            TSqliteStmt stmt(raw);
            // A prepare error names the statement being prepared, one past those run so far.
            if (rc != SQLITE_OK)
                Fail(rc, "Statement " + std::to_string(number + 1) + " of the script");
            if (!stmt) {  // a lone ";", or blanks and comments to the end
                // If at did not move, looping again would repeat forever; a lone ";" moves it, and
                // the loop goes on.
                if (at == from) break;
                continue;
            }
            ++number;
            int step;
            while ((step = sqlite3_step(stmt.get())) == SQLITE_ROW) {
            }
            if (step != SQLITE_DONE)
                Fail(step, "Statement " + std::to_string(number) + " of the script");
        }
        Exec(outer ? "RELEASE kz_script" : "COMMIT");
    } catch (...) {
        // The script's own failure is what the caller needs to hear; undoing it cannot fail
        // in a way that would tell more.
        sqlite3_exec(db_, outer ? "ROLLBACK TO kz_script; RELEASE kz_script" : "ROLLBACK", nullptr,
                     nullptr, nullptr);
        throw;
    }
}

void TSqliteConnection::StartTransaction() {
    if (InTransaction()) DatabaseError("A transaction is already active");
    // Savepoint bookkeeping starts empty with each transaction.
    savepoints_.Clear();
    // Taking the write lock now lets a busy database wait here instead of failing a write
    // halfway through the transaction.
    Exec(readOnly_ ? "BEGIN" : "BEGIN IMMEDIATE");
}

void TSqliteConnection::Commit() {
    CheckTransaction("Commit");
    Exec("COMMIT");
}

void TSqliteConnection::Rollback() {
    // The engine may have rolled back already (a full disk, an interrupt): nothing is left.
    if (InTransaction()) Exec("ROLLBACK");
}

bool TSqliteConnection::InTransaction() const {
    // SQLite is in autocommit mode exactly when no transaction is open.
    return sqlite3_get_autocommit(db_) == 0;
}

bool TSqliteConnection::TableExists(const std::string& table) {
    // The schema is looked up first, because naming an unknown schema in the second query would
    // fail to prepare instead of answering false.
    CheckSqlIdentifier(table, "table", true);
    size_t dot = table.find('.');
    std::string schema = dot == std::string::npos ? "main" : table.substr(0, dot);
    std::string name = dot == std::string::npos ? table : table.substr(dot + 1);
    TSqliteStmt known = Prepare("SELECT 1 FROM pragma_database_list WHERE name = ?", false);
    BindSqliteValues(known.get(), {Variant(schema)});
    if (sqlite3_step(known.get()) != SQLITE_ROW) return false;
    // Tables and views both count, and the name is compared without case.
    TSqliteStmt stmt = Prepare("SELECT 1 FROM " + QuoteSqlName(schema) +
                                   ".sqlite_master WHERE type IN ('table', 'view') AND name = ? "
                                   "COLLATE NOCASE",
                               false);
    BindSqliteValues(stmt.get(), {Variant(name)});
    int rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) Fail(rc, "");
    return rc == SQLITE_ROW;
}

std::vector<std::string> TSqliteConnection::TableNames() {
    std::vector<std::string> names;
    std::unique_ptr<IDbCursor> c =
        Start(Prepare("SELECT name FROM sqlite_master WHERE type = "
                      "'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                      false));
    while (c->Next())
        names.push_back(c->Value(0).AsString());
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
    return names;
}

int64_t TSqliteConnection::CountRows(const std::string& table) {
    CheckSqlIdentifier(table, "table", true);
    // The name is checked before it is spliced into the SQL, and each part is quoted.
    TSqliteStmt stmt = Prepare("SELECT COUNT(*) FROM " + QualifiedName(table), false);
    int rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW) Fail(rc, "");
    return sqlite3_column_int64(stmt.get(), 0);
}

std::vector<TRowEstimate> TSqliteConnection::EstimateRows(const std::vector<std::string>& tables) {
    std::vector<TRowEstimate> out(tables.size());
    // All names are checked before any query runs, so one bad name fails the whole call.
    for (const std::string& t : tables)
        CheckSqlIdentifier(t, "table", true);
    // ANALYZE leaves each table's row count as the first number of its sqlite_stat1 lines.
    std::map<std::string, int64_t> analysed;
    bool hasStatistics = false;
    {
        // sqlite_stat1 exists only once ANALYZE has run, and querying it otherwise would fail to
        // prepare.
        TSqliteStmt probe = Prepare(
            "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'sqlite_stat1'", false);
        hasStatistics = sqlite3_step(probe.get()) == SQLITE_ROW;
    }
    if (hasStatistics) {
        TSqliteStmt stmt = Prepare("SELECT tbl, stat FROM sqlite_stat1", false);
        int rc;
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
            const auto* tbl = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
            const auto* stat = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 1));
            if (!tbl || !stat) continue;
            // stat holds one line per index, and strtoll reads its first number, the table's row
            // count: "1200 40 1" gives 1200. The largest count seen for each table is kept.
            const int64_t rows = std::strtoll(stat, nullptr, 10);
            int64_t& kept = analysed[UpperCase(tbl)];
            kept = std::max(kept, rows);
        }
        if (rc != SQLITE_DONE) Fail(rc, "");
    }
    for (size_t i = 0; i < tables.size(); ++i) {
        const std::string& t = tables[i];
        // Statistics are keyed by the upper-cased table name, so the lookup ignores case.
        if (auto it = analysed.find(UpperCase(t)); it != analysed.end()) {
            out[i] = {it->second, TEstimateSource::Statistics};
            continue;
        }
        // Without statistics the largest row id bounds the rows from above: one step down the
        // table's tree. A table without row ids, or none at all, has no estimate.
        sqlite3_stmt* raw = nullptr;
        const std::string sql = "SELECT max(rowid) FROM " + QualifiedName(t);
        // A failed prepare, as for a table without a rowid column, leaves that entry
        // value-initialised.
        if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr) !=
            SQLITE_OK) {
            sqlite3_finalize(raw);
            continue;
        }
        TSqliteStmt stmt(raw);
        // An empty table gives NULL and an estimate of 0, while rows 1 to 100 with 40 of them
        // deleted still give 100.
        if (sqlite3_step(stmt.get()) == SQLITE_ROW)
            out[i] = {sqlite3_column_type(stmt.get(), 0) == SQLITE_NULL
                          ? 0
                          : sqlite3_column_int64(stmt.get(), 0),
                      TEstimateSource::LargestRowId};
    }
    return out;
}

void TSqliteConnection::SetReadOnly(bool readOnly) {
    // As on PostgreSQL, where the setting would be undone with the transaction it ran in.
    if (InTransaction()) DatabaseError("The read-only setting changes outside a transaction");
    // query_only makes the engine refuse any write on this connection.
    Exec(readOnly ? "PRAGMA query_only = ON" : "PRAGMA query_only = OFF");
    readOnly_ = readOnly;
}

}  // namespace kz
