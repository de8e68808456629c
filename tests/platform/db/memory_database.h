// An in-memory database back end for the data-set tests: tables of typed rows, a tiny query
// form, transactions by snapshot, and a hook that injects failures into an apply.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/db_connection.h"

namespace kz::test {

class TMemoryDatabase : public IDbConnection {
  public:
    struct Table {
        std::vector<TDbColumn> Columns;
        std::vector<std::vector<Variant>> Rows;
    };

    Table& CreateTable(const std::string& name, std::vector<TDbColumn> columns);
    Table& GetTable(const std::string& name);
    void Insert(const std::string& table, std::vector<Variant> row);

    // "SELECT * FROM <table>", optionally "WHERE <column> = :<param>".
    std::unique_ptr<IDbCursor> OpenQuery(const std::string& sql,
                                         const std::vector<TDbParam>& params) override;
    std::unique_ptr<IDbCursor> SelectRows(const std::string& table,
                                          const std::vector<TDbCondition>& where) override;
    int64_t ApplyChange(const TDbRowChange& change) override;
    void StartTransaction() override;
    void Commit() override;
    void Rollback() override;
    bool InTransaction() const override { return inTransaction_; }

    // Called before each change is applied; may throw to simulate a failure.
    std::function<void(const TDbRowChange&)> BeforeChange;
    std::vector<std::string> Journal;  // "start", "commit", "rollback", "insert T", ...

  private:
    std::map<std::string, Table> tables_;
    std::map<std::string, Table> snapshot_;
    bool inTransaction_ = false;
};

}  // namespace kz::test
