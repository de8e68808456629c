// What the SQL back ends share: the read-only switch and the savepoints of the open
// transaction, on top of one engine command.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "server/db/savepoint_stack.h"
#include "server/db/server_database.h"

namespace kz {

// Which columns of a result are its key: the key columns of a table count only when the result
// reads that one table and each of its key columns once (a table read twice, or a key read in
// part, does not find one row).
class TResultKeys {
  public:
    // A column read from a table (facts identifies it) whose key has keyCount columns.
    void ReadFrom(const void* facts, int keyCount) {
        several_ = several_ || (facts_ && facts_ != facts);
        facts_ = facts;
        keyCount_ = keyCount;
    }
    // The column is the table's key column identified by column.
    void KeyColumn(const std::string& column) {
        if (!seen_.insert(column).second) several_ = true;  // a self-join
    }
    // Clears InKey of every column unless the rule holds.
    void Settle(std::vector<TDbColumn>& columns) const {
        if (several_ || !facts_ || static_cast<int>(seen_.size()) != keyCount_)
            for (TDbColumn& c : columns)
                c.InKey = false;
    }

  private:
    const void* facts_ = nullptr;
    int keyCount_ = 0;
    bool several_ = false;
    std::set<std::string> seen_;
};

class TSqlConnectionBase : public IServerDatabase {
  public:
    void Savepoint(const std::string& name) override;
    void RollbackToSavepoint(const std::string& name) override;
    void ReleaseSavepoint(const std::string& name) override;
    bool ReadOnly() const override { return readOnly_; }

  protected:
    // Runs one statement of the server's own that returns no rows.
    virtual void RunCommand(const std::string& sql) = 0;
    void RefuseWhenReadOnly(const char* what) const;
    // Raises EDatabaseError (and forgets the savepoints) without an open transaction.
    void CheckTransaction(const char* what);

    bool readOnly_ = false;
    TSavepointStack savepoints_;
};

}  // namespace kz
