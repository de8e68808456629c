// TSqliteConnection: the embedded database back end (one file, WAL journal so that the
// connections of several sessions read while one writes).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "server/db/sql_connection_base.h"
#include "server/db/sqlite_statement.h"

namespace kz {

// Dates are kept as ISO text ("2024-01-05", "2024-01-05 10:30:00"), as SQLite's own date
// functions read them; a date column that holds a number is read as a Julian day.
class TSqliteConnection : public TSqlConnectionBase {
  public:
    // Opens the file, creating it when missing only if create is set (EDBEngineError
    // otherwise); ":memory:" gives a private database in memory.
    explicit TSqliteConnection(const std::string& path, bool create = true);
    ~TSqliteConnection() override;
    TSqliteConnection(const TSqliteConnection&) = delete;
    TSqliteConnection& operator=(const TSqliteConnection&) = delete;

    std::unique_ptr<IDbCursor> OpenQuery(const std::string& sql,
                                         const std::vector<TDbParam>& params) override;
    std::unique_ptr<IDbCursor> SelectRows(const std::string& table,
                                          const std::vector<TDbCondition>& where) override;
    int64_t ApplyChange(const TDbRowChange& change) override;
    void StartTransaction() override;
    void Commit() override;
    void Rollback() override;
    bool InTransaction() const override;

    int64_t ExecSQL(const std::string& sql, const std::vector<TDbParam>& params) override;
    void ExecScript(const std::string& text) override;
    bool TableExists(const std::string& table) override;
    std::vector<std::string> TableNames() override;
    int64_t CountRows(const std::string& table) override;
    std::vector<TRowEstimate> EstimateRows(const std::vector<std::string>& tables) override;
    const TSqlDialect& Dialect() const override { return dialect_; }
    void SetReadOnly(bool readOnly) override;
    std::unique_ptr<IDbCursor> OpenReadOnlyQuery(const std::string& sql,
                                                 const std::vector<TDbParam>& params) override;
    void Cancel() override;

  protected:
    void RunCommand(const std::string& sql) override { Exec(sql); }

  private:
    struct ColumnFacts {
        bool Required = false;
        bool InKey = false;
    };
    struct TableFacts {
        std::map<std::string, ColumnFacts> Columns;  // by upper-case name
        int KeyCount = 0;
    };

    // One statement (nothing may follow it but blanks, comments and ";"). Client text is
    // prepared under an authorizer that lets it read and nothing else.
    TSqliteStmt Prepare(const std::string& sql, bool clientText);
    // Steps once and types the columns.
    std::unique_ptr<IDbCursor> Start(TSqliteStmt stmt);
    // Steps to the end; the rows the statement itself changed.
    int64_t Run(sqlite3_stmt* stmt);
    void Exec(const std::string& sql);
    std::vector<TDbColumn> Describe(sqlite3_stmt* stmt, bool hasRow);
    const TableFacts& Facts(const char* schema, const char* table);
    [[noreturn]] void Fail(int rc, const std::string& context) const;

    sqlite3* db_ = nullptr;
    TSqliteClock clock_;
    TSqlDialect dialect_{TSqlEngine::Sqlite};
    std::map<std::string, TableFacts> facts_;
};

}  // namespace kz
