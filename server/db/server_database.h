// IServerDatabase: what the application server needs of a database beyond a provider's
// connection: statements of its own, scripts, table facts, savepoints and read-only queries.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/db_connection.h"
#include "server/db/sql_dialect.h"

namespace kz {

// Where an estimate of a table's rows comes from.
enum class TEstimateSource {
    None,          // the engine knows nothing of the table (never analysed); Rows is -1
    Statistics,    // the engine's statistics (PostgreSQL's planner estimate, SQLite's ANALYZE)
    LargestRowId,  // SQLite without statistics: the largest row id, an upper bound
};

struct TRowEstimate {
    int64_t Rows = -1;
    TEstimateSource Source = TEstimateSource::None;
};

// One connection of one session; not shared between threads at the same time. Cursors must
// not outlive their connection. Engine failures raise EDBEngineError (the engine's message
// and code); what the connection refuses itself raises EDatabaseError.
//
// Names given to the connection (tables, columns of a row change) are identifiers as written
// without quotes: PostgreSQL folds them to lower case as it does in SQL text, and column
// names it reports in lower case come back in upper case, the convention of the company
// database, so that both engines answer alike.
class IServerDatabase : public IDbConnection {
  public:
    // Runs one statement of the server's own; returns the rows it changed.
    virtual int64_t ExecSQL(const std::string& sql, const std::vector<TDbParam>& params) = 0;
    // Runs statements separated by ";" (quoted ";" and comments are fine) as one unit: after
    // a failure none of them has left a trace. The text holds no transaction statements.
    virtual void ExecScript(const std::string& text) = 0;

    // Table names are identifiers, optionally with a schema ("SCHEMA.TABLE"); anything
    // else raises EDatabaseError before the database is asked. A view counts as a table here.
    virtual bool TableExists(const std::string& table) = 0;
    // The base tables of the connection's schema, in name order without regard to case.
    virtual std::vector<std::string> TableNames() = 0;
    // The exact number of rows (COUNT(*)).
    virtual int64_t CountRows(const std::string& table) = 0;
    // Estimates of the tables' rows from what the engine keeps, in the order given, without
    // reading the tables: one statement for all of them where the engine allows. A name that
    // is no identifier raises EDatabaseError; a table the engine does not know gets None.
    virtual std::vector<TRowEstimate> EstimateRows(const std::vector<std::string>& tables) = 0;

    virtual const TSqlDialect& Dialect() const = 0;
    std::string SqlType() const { return Dialect().SqlType(); }

    // Savepoints inside the open transaction (names are identifiers). ApplyChange already
    // keeps a failed row from spoiling the transaction; these serve the server's own steps.
    virtual void Savepoint(const std::string& name) = 0;
    virtual void RollbackToSavepoint(const std::string& name) = 0;
    virtual void ReleaseSavepoint(const std::string& name) = 0;

    // A read-only connection runs queries only: OpenQuery goes through OpenReadOnlyQuery,
    // ExecSQL, ExecScript and ApplyChange raise EDatabaseError, and the engine itself is set
    // to refuse writes.
    virtual void SetReadOnly(bool readOnly) = 0;
    virtual bool ReadOnly() const = 0;
    // True once the connection to the database is lost (the server went away or ended the
    // session); nothing more can run on it and a new connection is needed.
    virtual bool Lost() const { return false; }
    // Runs text that came from a client: one SELECT (or WITH ... SELECT) statement and nothing
    // else, checked on the text (EDatabaseError) and enforced by the engine as well. The
    // text is run as given; client text goes through Dialect().Adapt first.
    //
    // Client text runs with a time limit (ClientStatementLimit) from its opening to its last
    // row, and no value of its result may be larger than MaxClientValue.
    virtual std::unique_ptr<IDbCursor> OpenReadOnlyQuery(const std::string& sql,
                                                         const std::vector<TDbParam>& params) = 0;
    // Stops the statement running on this connection now, if any; callable from any thread
    // while another uses the connection. The statement fails with "cancelled".
    virtual void Cancel() {}
    // Makes the database ready for client text where the engine needs it (PostgreSQL: the role
    // client text runs under, with read rights on the current schema's tables).
    virtual void PrepareClientRole() {}
};

// The time limit of client statements in milliseconds (a server setting; default 30 s, 0: none).
void SetClientStatementLimit(int64_t milliseconds);
int64_t ClientStatementLimit();
// Raises EDatabaseError for a client statement stopped at a limit of that many milliseconds.
[[noreturn]] void RaiseClientTimeLimit(int64_t milliseconds);
// The largest single value a client statement's result may hold, in bytes.
constexpr int64_t kMaxClientValue = 64 << 20;

// Tables of the server's own that no client statement may read (password hashes, sign-in
// tickets), named without regard to case.
bool IsPrivateServerTable(std::string_view table);

}  // namespace kz
