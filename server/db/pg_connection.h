// TPgConnection: the PostgreSQL back end (libpq), for a central database shared by several
// application servers.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "server/db/pg_statement.h"
#include "server/db/sql_connection_base.h"

namespace kz {

// Statements go through the extended protocol, which takes one statement and its parameters
// apart from the text. Results are fetched whole, so no cursor keeps a transaction open.
// Inside a transaction each statement runs under a savepoint: a failed one leaves the
// transaction usable, as on SQLite.
class TPgConnection : public TSqlConnectionBase {
  public:
    // A libpq connection string: "postgresql://..." or "host=... dbname=...".
    explicit TPgConnection(const std::string& conninfo);
    ~TPgConnection() override;
    TPgConnection(const TPgConnection&) = delete;
    TPgConnection& operator=(const TPgConnection&) = delete;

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
    bool Lost() const override;
    void SetReadOnly(bool readOnly) override;
    std::unique_ptr<IDbCursor> OpenReadOnlyQuery(const std::string& sql,
                                                 const std::vector<TDbParam>& params) override;

  protected:
    void RunCommand(const std::string& sql) override { Exec(sql); }

  public:
    void Cancel() override;
    // Creates the role client text runs under when it is missing, lets this connection's role
    // take it, and lets it read the tables of the current schema (those made later as well),
    // not the server's private ones; takes from everybody the large-object writers and the
    // signals to other sessions where this role may. Run by the sample loader and by
    // administrators once per schema.
    void PrepareClientRole() override;

  private:
    struct ColumnFacts {
        bool Required = false;
        bool InKey = false;
    };
    struct TableFacts {
        std::map<int, ColumnFacts> Columns;  // by attribute number
        int KeyCount = 0;
    };

    // Runs text with "?" or ":name" placeholders; guarded: under a savepoint when a
    // transaction is open.
    TPgResult Execute(const std::string& sql, const std::vector<TDbParam>& params, bool guarded);
    // Runs text with $n placeholders.
    TPgResult ExecuteNumbered(const std::string& sql, const std::vector<Variant>& values,
                              bool guarded);
    TPgResult Exec(const std::string& sql);
    std::unique_ptr<IDbCursor> Cursor(TPgResult result);
    // The typed columns of a result, with keys where it reads one table by its whole key.
    std::vector<TDbColumn> Describe(pg_result* result);
    // A client query outside a transaction: read through a server-side cursor in batches, so
    // that a large result never sits whole in this process.
    std::unique_ptr<IDbCursor> OpenBatchedReadOnly(const std::string& sql,
                                                   const std::vector<TDbParam>& params);
    const TableFacts& Facts(unsigned table);

    // Raises unless the client role exists and is neither a superuser nor an owner of tables.
    void CheckClientRole();
    // The statements that open and close a client statement's transaction or savepoint.
    std::string ClientSettings() const;

    pg_conn* conn_ = nullptr;
    pg_cancel* cancel_ = nullptr;
    std::mutex cancelLock_;
    bool clientRoleChecked_ = false;
    TSqlDialect dialect_{TSqlEngine::PostgreSql};
    std::map<unsigned, TableFacts> facts_;
    int cursors_ = 0;  // numbers the server-side cursors
};

}  // namespace kz
