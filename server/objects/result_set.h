// Query results held in memory, and the two connection adapters the server's providers read
// through: one that serves a held result, one that runs client statements read-only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/db/db_connection.h"
#include "server/db/server_database.h"

namespace kz {

struct TResultSet {
    std::vector<TDbColumn> Columns;
    std::vector<std::vector<Variant>> Rows;
};

// Reads what is left of a cursor.
TResultSet ReadResultSet(IDbCursor& cursor);
std::unique_ptr<IDbCursor> CursorOver(std::shared_ptr<const TResultSet> result);

// Answers every query with the result last set (none: no columns, no rows); refuses changes.
class TResultConnection : public IDbConnection {
  public:
    void SetResult(std::shared_ptr<const TResultSet> result) { result_ = std::move(result); }
    const std::shared_ptr<const TResultSet>& Result() const { return result_; }

    std::unique_ptr<IDbCursor> OpenQuery(const std::string& sql,
                                         const std::vector<TDbParam>& params) override;
    std::unique_ptr<IDbCursor> SelectRows(const std::string& table,
                                          const std::vector<TDbCondition>& where) override;
    int64_t ApplyChange(const TDbRowChange& change) override;
    void StartTransaction() override;
    void Commit() override {}
    void Rollback() override {}
    bool InTransaction() const override { return false; }

  private:
    std::shared_ptr<const TResultSet> result_;
};

// Queries run read-only with the dialect adapted (their text holds client conditions);
// selects of rows and applied changes go to the database as they are.
class TClientQueryConnection : public IDbConnection {
  public:
    explicit TClientQueryConnection(IServerDatabase& db) : db_(db) {}

    std::unique_ptr<IDbCursor> OpenQuery(const std::string& sql,
                                         const std::vector<TDbParam>& params) override;
    std::unique_ptr<IDbCursor> SelectRows(const std::string& table,
                                          const std::vector<TDbCondition>& where) override {
        return db_.SelectRows(table, where);
    }
    int64_t ApplyChange(const TDbRowChange& change) override { return db_.ApplyChange(change); }
    void StartTransaction() override { db_.StartTransaction(); }
    void Commit() override { db_.Commit(); }
    void Rollback() override { db_.Rollback(); }
    bool InTransaction() const override { return db_.InTransaction(); }

  private:
    IServerDatabase& db_;
};

}  // namespace kz
