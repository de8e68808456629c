// TPgConnection: statements, transactions, table facts and read-only client queries.
#include "server/db/pg_connection.h"

#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include "platform/rtl/sysutils.h"
#include "server/db/sql_values.h"

namespace kz {

namespace {

// Names given to the connection are identifiers as written without quotes, which
// PostgreSQL reads in lower case.
std::string Fold(const std::string& name) {
    return IsSqlIdentifier(name) ? LowerCase(name) : name;
}

// Column names PostgreSQL folded come back in the upper case of the company database.
std::string Unfold(const std::string& name) {
    return LowerCase(name) == name ? UpperCase(name) : name;
}

// A table name as pg_class and pg_namespace hold it: "table" or "schema.table", folded.
std::string FoldQualified(const std::string& table) {
    size_t dot = table.find('.');
    if (dot == std::string::npos) return Fold(table);
    return Fold(table.substr(0, dot)) + "." + Fold(table.substr(dot + 1));
}

std::string QualifiedName(const std::string& table) {
    size_t dot = table.find('.');
    if (dot == std::string::npos) return QuoteSqlName(Fold(table));
    return QuoteSqlName(Fold(table.substr(0, dot))) + "." +
           QuoteSqlName(Fold(table.substr(dot + 1)));
}

TDbRowChange Folded(const TDbRowChange& change) {
    TDbRowChange out = change;
    out.Table = Fold(out.Table);
    for (auto& [name, value] : out.Values)
        name = Fold(name);
    for (TDbCondition& c : out.Where)
        c.Column = Fold(c.Column);
    return out;
}

// Notices ("there is no transaction in progress") are meant for a person at a console.
void IgnoreNotice(void*, const char*) {}

bool Succeeded(const PGresult* r) {
    ExecStatusType s = PQresultStatus(r);
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK || s == PGRES_EMPTY_QUERY;
}

int64_t RowsTouched(const PGresult* r) {
    const char* n = PQcmdTuples(const_cast<PGresult*>(r));
    return n && *n ? std::strtoll(n, nullptr, 10) : 0;
}

const int kReadOnlyViolation = PgErrorCode("25006");
// Rows a server-side cursor hands over at a time.
constexpr int kPgBatchRows = 1000;
// The role client text runs under: it may read the company's tables and nothing else.
const char* const kClientRole = "kzn_reader";
// Functions a read-only statement could still write, signal, change its role or run other text
// with; the client role must not be able to call them.
const char* const kClientForbidden =
    "lo_from_bytea(oid, bytea), lo_put(oid, bigint, bytea), lo_unlink(oid), lo_create(oid), "
    "lo_creat(integer), lo_import(text), lo_import(text, oid), lo_export(oid, text), "
    "pg_terminate_backend(integer, bigint), pg_cancel_backend(integer), "
    "set_config(text, text, boolean), query_to_xml(text, boolean, boolean, text), "
    "query_to_xmlschema(text, boolean, boolean, text), "
    "query_to_xml_and_xmlschema(text, boolean, boolean, text)";

// What a client statement's session settings go back to after it.
const char* const kSessionSettings = "SET DateStyle = ISO, YMD";
const char* const kSessionReset =
    "RESET ALL; SELECT pg_catalog.pg_advisory_unlock_all(); SET DateStyle = ISO, YMD";

// Cancels the statement of a connection when its time limit has passed: a cursor that keeps its
// rows is filled by the commit, which the engine's own statement time limit does not cover.
class TPgWatchdog {
  public:
    TPgWatchdog(std::function<void()> cancel, int64_t limitMs) {
        if (limitMs <= 0) return;
        thread_ = std::thread([this, cancel = std::move(cancel), limitMs] {
            std::unique_lock guard(lock_);
            if (!done_.wait_for(guard, std::chrono::milliseconds(limitMs),
                                [this] { return over_; })) {
                fired_ = true;
                cancel();
            }
        });
    }
    ~TPgWatchdog() {
        if (!thread_.joinable()) return;
        {
            std::lock_guard guard(lock_);
            over_ = true;
        }
        done_.notify_one();
        thread_.join();
    }
    TPgWatchdog(const TPgWatchdog&) = delete;
    TPgWatchdog& operator=(const TPgWatchdog&) = delete;
    bool Fired() {
        std::lock_guard guard(lock_);
        return fired_;
    }

  private:
    std::mutex lock_;
    std::condition_variable done_;
    bool over_ = false;
    bool fired_ = false;
    std::thread thread_;
};

// The error of a client statement, in the words of what went wrong.
[[noreturn]] void RaiseClientError(const EDBEngineError& e) {
    int code = e.ErrorCount() > 0 ? e.Errors[0].ErrorCode : 0;
    if (code == kReadOnlyViolation)
        DatabaseError("A read-only query may not change the database: " + e.Message());
    if (code == PgErrorCode("57014")) {
        if (e.Message().find("statement timeout") != std::string::npos)
            RaiseClientTimeLimit(ClientStatementLimit());
        DatabaseError("The statement was cancelled");
    }
    if (code == PgErrorCode("42501"))
        DatabaseError("A client statement may only read the company's tables: " + e.Message());
    throw e;
}

}  // namespace

TPgConnection::TPgConnection(const std::string& conninfo) {
    conn_ = PQconnectdb(conninfo.c_str());
    try {
        if (!conn_ || PQstatus(conn_) != CONNECTION_OK)
            RaisePgError(conn_, nullptr, "Cannot connect to PostgreSQL");
        PQsetNoticeProcessor(conn_, IgnoreNotice, nullptr);
        if (PQsetClientEncoding(conn_, "UTF8") != 0)
            RaisePgError(conn_, nullptr, "Cannot set the client encoding");
        // Dates come back in the one form TryParseIsoDateTime reads.
        Exec(kSessionSettings);
        cancel_ = PQgetCancel(conn_);
    } catch (...) {
        PQfinish(conn_);
        throw;
    }
}

TPgConnection::~TPgConnection() {
    {
        std::lock_guard guard(cancelLock_);
        if (cancel_) PQfreeCancel(cancel_);
        cancel_ = nullptr;
    }
    PQfinish(conn_);
}

void TPgConnection::Cancel() {
    std::lock_guard guard(cancelLock_);
    char error[256];
    if (cancel_) PQcancel(cancel_, error, sizeof error);
}

void TPgConnection::PrepareClientRole() {
    const std::string role = kClientRole;
    // Several servers may prepare at once: the role made by another is as good.
    Exec("DO $kz$ BEGIN CREATE ROLE " + role +
         " NOLOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOINHERIT; EXCEPTION WHEN "
         "duplicate_object OR unique_violation THEN NULL; END $kz$");
    Exec("DO $kz$ BEGIN EXECUTE 'GRANT " + role +
         " TO ' || quote_ident(current_user); EXCEPTION WHEN OTHERS THEN NULL; END $kz$");
    TPgResult schema = Exec("SELECT quote_ident(current_schema())");
    std::string name = PQgetvalue(schema.get(), 0, 0);
    Exec("GRANT USAGE ON SCHEMA " + name + " TO " + role);
    Exec("GRANT SELECT ON ALL TABLES IN SCHEMA " + name + " TO " + role);
    Exec("ALTER DEFAULT PRIVILEGES IN SCHEMA " + name + " GRANT SELECT ON TABLES TO " + role);
    for (const char* table : {"kzpassword", "kzsignin"})
        if (TableExists(table)) Exec(std::string("REVOKE ALL ON ") + table + " FROM " + role);
    // Only an owner of the functions (a superuser) may take them from everybody; the server's
    // own role keeps them (backups call set_config). Without that, client text is refused.
    Exec("DO $kz$ BEGIN REVOKE EXECUTE ON FUNCTION " + std::string(kClientForbidden) +
         " FROM PUBLIC; EXECUTE 'GRANT EXECUTE ON FUNCTION " + kClientForbidden +
         " TO ' || quote_ident(current_user); EXCEPTION WHEN OTHERS THEN NULL; END $kz$");
}

void TPgConnection::CheckClientRole() {
    if (clientRoleChecked_) return;
    TPgResult r = Execute(
        "SELECT r.rolsuper OR r.rolbypassrls OR r.rolcreaterole, "
        "EXISTS (SELECT 1 FROM pg_catalog.pg_class c WHERE c.relowner = r.oid) OR "
        "EXISTS (SELECT 1 FROM pg_catalog.pg_namespace n WHERE n.nspowner = r.oid), "
        "pg_catalog.pg_has_role(current_user, r.oid, 'MEMBER'), "
        "(SELECT count(*) FROM unnest(string_to_array(?, ';')) f "
        " WHERE pg_catalog.has_function_privilege(r.oid, f, 'EXECUTE')) "
        "FROM pg_catalog.pg_roles r WHERE r.rolname = ?",
        {{"", Variant(StringReplaceAll(std::string(kClientForbidden), "), ", ");"))},
         {"", Variant(std::string(kClientRole))}},
        true);
    if (PQntuples(r.get()) == 0)
        DatabaseError(std::string("Client statements run under the database role ") + kClientRole +
                      ", which does not exist: load the database with kzappserver --init or "
                      "prepare it with kzappserver --prepare-role");
    if (PQgetvalue(r.get(), 0, 0)[0] == 't' || PQgetvalue(r.get(), 0, 1)[0] == 't')
        DatabaseError(std::string("The role ") + kClientRole +
                      " may do more than read (a superuser or an owner): client statements do "
                      "not run under it");
    if (PQgetvalue(r.get(), 0, 2)[0] != 't')
        DatabaseError(std::string("The server's role may not act as ") + kClientRole +
                      ": prepare it with kzappserver --prepare-role");
    if (std::atoi(PQgetvalue(r.get(), 0, 3)) != 0)
        DatabaseError(std::string("The role ") + kClientRole +
                      " may still call functions that write, signal or change roles: run "
                      "kzappserver --prepare-role as a superuser of the database");
    clientRoleChecked_ = true;
}

std::string TPgConnection::ClientSettings() const {
    std::string sql = std::string("SET LOCAL ROLE ") + kClientRole;
    if (int64_t limit = ClientStatementLimit(); limit > 0)
        sql += "; SET LOCAL statement_timeout = " + std::to_string(limit);
    return sql;
}

bool TPgConnection::Lost() const {
    return !conn_ || PQstatus(conn_) == CONNECTION_BAD;
}

TPgResult TPgConnection::Exec(const std::string& sql) {
    TPgResult r(PQexec(conn_, sql.c_str()));
    if (!r || !Succeeded(r.get())) RaisePgError(conn_, r.get(), "");
    return r;
}

TPgResult TPgConnection::ExecuteNumbered(const std::string& sql, const std::vector<Variant>& values,
                                         bool guarded) {
    bool guard = guarded && InTransaction();
    if (guard) Exec("SAVEPOINT kz_statement");
    TPgParams p(values);
    TPgResult r(PQexecParams(conn_, sql.c_str(), p.Count(), p.Types(), p.Values(), p.Lengths(),
                             p.Formats(), 0));
    if (!r || !Succeeded(r.get())) {
        // The statement's own error is the one to report; undoing it brings no news.
        if (guard)
            TPgResult(PQexec(conn_,
                             "ROLLBACK TO SAVEPOINT kz_statement; "
                             "RELEASE SAVEPOINT kz_statement"));
        RaisePgError(conn_, r.get(), "");
    }
    if (guard) Exec("RELEASE SAVEPOINT kz_statement");
    return r;
}

TPgResult TPgConnection::Execute(const std::string& sql, const std::vector<TDbParam>& params,
                                 bool guarded) {
    bool any = false;
    for (const TSqlToken& t : ScanSql(sql, dialect_.Lexicon()))
        any = any || t.Significant();
    if (!any) DatabaseError("There is no statement to run");
    if (!IsSingleStatement(sql, dialect_.Lexicon()))
        DatabaseError("Only one statement runs at a time; scripts go to ExecScript");
    std::vector<TSqlPlaceholder> numbered;
    std::string text = NumberPlaceholders(sql, dialect_.Lexicon(), numbered);
    std::vector<Variant> values;
    for (const TSqlPlaceholder& p : numbered)
        values.push_back(ParamValue(params, p));
    return ExecuteNumbered(text, values, guarded);
}

std::unique_ptr<IDbCursor> TPgConnection::Cursor(TPgResult result) {
    std::vector<TDbColumn> columns = Describe(result.get());
    return std::make_unique<TPgCursor>(std::move(result), std::move(columns));
}

std::vector<TDbColumn> TPgConnection::Describe(pg_result* r) {
    int n = PQnfields(r);
    std::vector<TDbColumn> columns(static_cast<size_t>(n));
    TResultKeys keys;
    for (int i = 0; i < n; ++i) {
        TDbColumn& c = columns[static_cast<size_t>(i)];
        c.Name = Unfold(PQfname(r, i));
        Oid table = PQftable(r, i);
        TypeFromOid(c, PQftype(r, i), PQfmod(r, i), table != InvalidOid);
        if (table == InvalidOid) {
            c.ReadOnly = true;
            continue;
        }
        const TableFacts& facts = Facts(table);
        keys.ReadFrom(&facts, facts.KeyCount);
        auto it = facts.Columns.find(PQftablecol(r, i));
        if (it == facts.Columns.end()) continue;
        c.Required = it->second.Required;
        c.InKey = it->second.InKey;
        if (c.InKey) keys.KeyColumn(std::to_string(it->first));
    }
    keys.Settle(columns);
    return columns;
}

namespace {

// Rows read from a server-side cursor a batch at a time; the cursor is closed with it.
class TPgBatchCursor : public IDbCursor {
  public:
    using Fetch = std::function<TPgResult()>;
    using Close = std::function<void()>;
    TPgBatchCursor(TPgResult first, std::vector<TDbColumn> columns, Fetch fetch, Close close)
        : columns_(std::move(columns)), fetch_(std::move(fetch)), close_(std::move(close)) {
        Take(std::move(first));
    }
    ~TPgBatchCursor() override { close_(); }
    const std::vector<TDbColumn>& Columns() const override { return columns_; }
    bool Next() override {
        while (!batch_->Next()) {
            if (!more_) return false;
            Take(fetch_());
        }
        return true;
    }
    Variant Value(int column) const override { return batch_->Value(column); }

  private:
    void Take(TPgResult result) {
        more_ = PQntuples(result.get()) >= kPgBatchRows;
        batch_ = std::make_unique<TPgCursor>(std::move(result), columns_);
    }
    std::vector<TDbColumn> columns_;
    Fetch fetch_;
    Close close_;
    std::unique_ptr<TPgCursor> batch_;
    bool more_ = false;
};

}  // namespace

std::unique_ptr<IDbCursor> TPgConnection::OpenBatchedReadOnly(const std::string& sql,
                                                              const std::vector<TDbParam>& params) {
    std::string name = "kz_rows_" + std::to_string(++cursors_);
    CheckClientRole();
    // The cursor is filled when its read-only transaction commits, so the query's own
    // failures (a write it attempts among them) come from the commit. The commit keeps what
    // the statement set for the session (set_config, advisory locks): that is undone at once.
    Exec("BEGIN READ ONLY; " + ClientSettings());
    std::optional<TPgWatchdog> watchdog;
    try {
        Execute("DECLARE " + name + " NO SCROLL CURSOR WITH HOLD FOR " + sql, params, false);
        watchdog.emplace([this] { Cancel(); }, ClientStatementLimit());
        Exec("COMMIT");
        watchdog.reset();
        Exec(kSessionReset);
    } catch (const EDBEngineError& e) {
        bool timedOut = watchdog && watchdog->Fired();
        watchdog.reset();
        if (InTransaction()) TPgResult(PQexec(conn_, "ROLLBACK"));
        TPgResult(PQexec(conn_, kSessionReset));
        if (timedOut) RaiseClientTimeLimit(ClientStatementLimit());
        RaiseClientError(e);
    } catch (...) {
        if (InTransaction()) TPgResult(PQexec(conn_, "ROLLBACK"));
        TPgResult(PQexec(conn_, kSessionReset));
        throw;
    }
    const std::string fetch = "FETCH FORWARD " + std::to_string(kPgBatchRows) + " FROM " + name;
    TPgResult first;
    try {
        first = Exec(fetch);
    } catch (...) {
        TPgResult(PQexec(conn_, ("CLOSE " + name).c_str()));
        throw;
    }
    std::vector<TDbColumn> columns = Describe(first.get());
    pg_conn* conn = conn_;
    return std::make_unique<TPgBatchCursor>(
        std::move(first), std::move(columns), [this, fetch] { return Exec(fetch); },
        [conn, name] { TPgResult(PQexec(conn, ("CLOSE " + name).c_str())); });
}

const TPgConnection::TableFacts& TPgConnection::Facts(unsigned table) {
    auto it = facts_.find(table);
    if (it != facts_.end()) return it->second;
    TPgResult r = Execute(
        "SELECT a.attnum, a.attnotnull AND NOT a.atthasdef AND a.attidentity = '', "
        "COALESCE(a.attnum = ANY (i.indkey), false) "
        "FROM pg_catalog.pg_attribute a LEFT JOIN pg_catalog.pg_index i "
        "ON i.indrelid = a.attrelid AND i.indisprimary "
        "WHERE a.attrelid = ?::oid AND a.attnum > 0 AND NOT a.attisdropped",
        {{"", Variant(std::to_string(table))}}, true);
    TableFacts facts;
    for (int row = 0; row < PQntuples(r.get()); ++row) {
        ColumnFacts& c = facts.Columns[std::atoi(PQgetvalue(r.get(), row, 0))];
        c.Required = PQgetvalue(r.get(), row, 1)[0] == 't';
        c.InKey = PQgetvalue(r.get(), row, 2)[0] == 't';
        facts.KeyCount += c.InKey ? 1 : 0;
    }
    return facts_.emplace(table, std::move(facts)).first->second;
}

std::unique_ptr<IDbCursor> TPgConnection::OpenQuery(const std::string& sql,
                                                    const std::vector<TDbParam>& params) {
    if (readOnly_) return OpenReadOnlyQuery(sql, params);
    return Cursor(Execute(sql, params, true));
}

std::unique_ptr<IDbCursor> TPgConnection::OpenReadOnlyQuery(const std::string& sql,
                                                            const std::vector<TDbParam>& params) {
    CheckReadOnlyQuery(sql, dialect_.Lexicon());
    if (!InTransaction()) return OpenBatchedReadOnly(sql, params);
    CheckClientRole();
    // The read-only query ends by rolling back to its savepoint, which also undoes what it set:
    // releasing it would leave the rest of the transaction read-only too.
    Exec("SAVEPOINT kz_read; SET TRANSACTION READ ONLY; " + ClientSettings());
    const char* end = "ROLLBACK TO SAVEPOINT kz_read; RELEASE SAVEPOINT kz_read";
    std::unique_ptr<IDbCursor> cursor;
    try {
        cursor = Cursor(Execute(sql, params, false));
    } catch (const EDBEngineError& e) {
        // The query's own error is the one to report; ending the read-only step brings no news.
        TPgResult(PQexec(conn_, end));
        RaiseClientError(e);
    } catch (...) {
        TPgResult(PQexec(conn_, end));
        throw;
    }
    Exec(end);
    return cursor;
}

std::unique_ptr<IDbCursor> TPgConnection::SelectRows(const std::string& table,
                                                     const std::vector<TDbCondition>& where) {
    std::vector<TDbCondition> folded = where;
    for (TDbCondition& c : folded)
        c.Column = Fold(c.Column);
    std::vector<Variant> values;
    std::string sql = SqlOfSelect(Fold(table), folded, values);
    std::vector<TSqlPlaceholder> numbered;
    return Cursor(
        ExecuteNumbered(NumberPlaceholders(sql, dialect_.Lexicon(), numbered), values, true));
}

int64_t TPgConnection::ApplyChange(const TDbRowChange& change) {
    RefuseWhenReadOnly("a change");
    std::vector<Variant> values;
    std::string sql = SqlOfChange(Folded(change), values);
    std::vector<TSqlPlaceholder> numbered;
    TPgResult r =
        ExecuteNumbered(NumberPlaceholders(sql, dialect_.Lexicon(), numbered), values, true);
    return RowsTouched(r.get());
}

int64_t TPgConnection::ExecSQL(const std::string& sql, const std::vector<TDbParam>& params) {
    RefuseWhenReadOnly("ExecSQL");
    facts_.clear();
    return RowsTouched(Execute(sql, params, true).get());
}

void TPgConnection::ExecScript(const std::string& text) {
    RefuseWhenReadOnly("ExecScript");
    bool outer = InTransaction();
    Exec(outer ? "SAVEPOINT kz_script" : "BEGIN");
    facts_.clear();
    // The simple protocol takes many statements in one text and stops at the first failure.
    TPgResult r(PQexec(conn_, text.c_str()));
    if (!r || !Succeeded(r.get())) {
        // The script's own error is the one to report; undoing it brings no news.
        TPgResult(PQexec(conn_, outer ? "ROLLBACK TO SAVEPOINT kz_script; "
                                        "RELEASE SAVEPOINT kz_script"
                                      : "ROLLBACK"));
        RaisePgError(conn_, r.get(), "The script failed");
    }
    Exec(outer ? "RELEASE SAVEPOINT kz_script" : "COMMIT");
}

void TPgConnection::StartTransaction() {
    if (InTransaction()) DatabaseError("A transaction is already active");
    savepoints_.Clear();
    Exec("BEGIN");
}

void TPgConnection::Commit() {
    CheckTransaction("Commit");
    // COMMIT of a failed transaction answers as if it had worked, after rolling back.
    if (PQtransactionStatus(conn_) == PQTRANS_INERROR) {
        Exec("ROLLBACK");
        DatabaseError("The transaction failed and was rolled back");
    }
    Exec("COMMIT");
}

void TPgConnection::Rollback() {
    if (InTransaction()) Exec("ROLLBACK");
}

bool TPgConnection::InTransaction() const {
    PGTransactionStatusType s = PQtransactionStatus(conn_);
    return s == PQTRANS_INTRANS || s == PQTRANS_INERROR || s == PQTRANS_ACTIVE;
}

bool TPgConnection::TableExists(const std::string& table) {
    CheckSqlIdentifier(table, "table", true);
    TPgResult r = Execute(
        "SELECT 1 FROM pg_catalog.pg_class WHERE oid = to_regclass(?) "
        "AND relkind IN ('r', 'v', 'm', 'p', 'f')",
        {{"", Variant(QualifiedName(table))}}, true);
    return PQntuples(r.get()) > 0;
}

std::vector<std::string> TPgConnection::TableNames() {
    TPgResult r = Execute(
        "SELECT c.relname FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n "
        "ON n.oid = c.relnamespace WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p')",
        {}, true);
    std::vector<std::string> names;
    for (int row = 0; row < PQntuples(r.get()); ++row)
        names.push_back(Unfold(PQgetvalue(r.get(), row, 0)));
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
    return names;
}

int64_t TPgConnection::CountRows(const std::string& table) {
    CheckSqlIdentifier(table, "table", true);
    TPgResult r = Execute("SELECT COUNT(*) FROM " + QualifiedName(table), {}, true);
    return std::strtoll(PQgetvalue(r.get(), 0, 0), nullptr, 10);
}

std::vector<TRowEstimate> TPgConnection::EstimateRows(const std::vector<std::string>& tables) {
    std::vector<TRowEstimate> out(tables.size());
    // The planner's estimate is pg_class.reltuples: -1 until the table was first analysed or
    // vacuumed. One statement answers for every table of the current schema (a name with a
    // schema is looked up there).
    std::string names = "{";
    for (const std::string& t : tables) {
        CheckSqlIdentifier(t, "table", true);
        if (names.size() > 1) names += ',';
        names += FoldQualified(t);
    }
    names += '}';
    if (tables.empty()) return out;
    TPgResult r = Execute(
        "SELECT CASE WHEN n.nspname = current_schema() THEN c.relname "
        "ELSE n.nspname || '.' || c.relname END, c.reltuples::bigint "
        "FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
        "WHERE c.relkind IN ('r', 'p') AND (CASE WHEN n.nspname = current_schema() THEN "
        "c.relname ELSE n.nspname || '.' || c.relname END) = ANY ($1::text[])",
        {{"", Variant(names)}}, true);
    std::map<std::string, int64_t> known;
    for (int row = 0; row < PQntuples(r.get()); ++row)
        known[PQgetvalue(r.get(), row, 0)] = std::strtoll(PQgetvalue(r.get(), row, 1), nullptr, 10);
    for (size_t i = 0; i < tables.size(); ++i) {
        auto it = known.find(FoldQualified(tables[i]));
        if (it == known.end() || it->second < 0) continue;
        out[i] = {it->second, TEstimateSource::Statistics};
    }
    return out;
}

void TPgConnection::SetReadOnly(bool readOnly) {
    // SET is undone with the transaction it ran in; outside one it holds for the session.
    if (InTransaction()) DatabaseError("The read-only setting changes outside a transaction");
    Exec(readOnly ? "SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"
                  : "SET SESSION CHARACTERISTICS AS TRANSACTION READ WRITE");
    readOnly_ = readOnly;
}

}  // namespace kz
