// What the SQL back ends share: the read-only switch and the savepoints of the open
// transaction, on top of one engine command.
#pragma once

#include <string>

#include "server/db/savepoint_stack.h"
#include "server/db/server_database.h"

namespace kz {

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
