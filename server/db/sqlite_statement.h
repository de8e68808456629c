// SQLite statements: Variants bound to placeholders, columns typed from declared types or
// values, and TSqliteCursor reading rows as Variants.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/db_connection.h"
#include "server/db/sql_text.h"

struct sqlite3;
struct sqlite3_stmt;

namespace kz {

// Raises EDBEngineError with the engine's message and extended result code.
[[noreturn]] void RaiseSqliteError(sqlite3* db, int rc, const std::string& context);

// Finalizes the statement.
struct TSqliteStmtDeleter {
    void operator()(sqlite3_stmt* stmt) const;
};
using TSqliteStmt = std::unique_ptr<sqlite3_stmt, TSqliteStmtDeleter>;

// The values of a statement prepared from text NumberPlaceholders numbered with "?": the
// parameter at its position or of its name for each number. A placeholder of another form
// ("@name") raises EDatabaseError rather than stay unbound.
void BindSqliteParams(sqlite3_stmt* stmt, const std::vector<TSqlPlaceholder>& numbered,
                      const std::vector<TDbParam>& params);
// Values in placeholder order.
void BindSqliteValues(sqlite3_stmt* stmt, const std::vector<Variant>& values);

// The type of a column from the type it was declared with ("VARCHAR(20)", "NUMERIC(12,2)").
// stored: the column is a column of a table, not computed by the query.
void TypeFromDeclared(TDbColumn& column, std::string_view declared, bool stored);
// The type of a computed column from its first value: its storage class, and a date for
// text in ISO form (what SQLite's date functions give).
void TypeFromValue(TDbColumn& column, sqlite3_stmt* stmt, int index, bool hasRow);

// A value of the current row, converted to the column's type.
Variant SqliteValue(sqlite3_stmt* stmt, int index, const TDbColumn& column);

// The rows of a statement already stepped once (the first row decides the types of computed
// columns and brings errors out when the query is opened).
// The time limit of client statements on one connection: the connection's progress handler
// stops a statement while the deadline armed for it has passed. Steps of other statements run
// unarmed.
struct TSqliteClock {
    std::atomic<int64_t> Deadline{0};  // steady clock nanoseconds; 0: none
    static int64_t Now();
};

// Arms the clock for one step of a client statement.
class TSqliteArmed {
  public:
    TSqliteArmed(TSqliteClock* clock, int64_t deadline) : clock_(clock) {
        if (clock_) clock_->Deadline = deadline;
    }
    ~TSqliteArmed() {
        if (clock_) clock_->Deadline = 0;
    }
    TSqliteArmed(const TSqliteArmed&) = delete;
    TSqliteArmed& operator=(const TSqliteArmed&) = delete;

  private:
    TSqliteClock* clock_;
};

// Raises the error of a step of a client statement: a clear text when its time ran out or it
// was cancelled, the engine's error otherwise.
[[noreturn]] void RaiseClientStepError(sqlite3* db, int rc, int64_t deadline, int64_t limitMs);

class TSqliteCursor : public IDbCursor {
  public:
    // A client statement's cursor steps under the clock with its deadline.
    TSqliteCursor(TSqliteStmt stmt, std::vector<TDbColumn> columns, bool hasRow,
                  TSqliteClock* clock = nullptr, int64_t deadline = 0, int64_t limitMs = 0)
        : stmt_(std::move(stmt)),
          columns_(std::move(columns)),
          hasRow_(hasRow),
          clock_(clock),
          deadline_(deadline),
          limitMs_(limitMs) {}
    const std::vector<TDbColumn>& Columns() const override { return columns_; }
    bool Next() override;
    Variant Value(int column) const override;

  private:
    TSqliteStmt stmt_;
    std::vector<TDbColumn> columns_;
    bool hasRow_;
    bool started_ = false;
    TSqliteClock* clock_;
    int64_t deadline_;
    int64_t limitMs_;
};

}  // namespace kz
