// Savepoints and the read-only switch of the SQL back ends.
#include "server/db/sql_connection_base.h"

#include "server/db/sql_text.h"

namespace kz {

void TSqlConnectionBase::CheckTransaction(const char* what) {
    if (InTransaction()) return;
    savepoints_.Clear();
    DatabaseError(std::string(what) + " needs an open transaction");
}

void TSqlConnectionBase::RefuseWhenReadOnly(const char* what) const {
    if (readOnly_)
        DatabaseError(std::string("The connection is read-only: ") + what + " is refused");
}

void TSqlConnectionBase::Savepoint(const std::string& name) {
    CheckSqlIdentifier(name, "savepoint");
    CheckTransaction("A savepoint");
    RunCommand("SAVEPOINT " + QuoteSqlName(name));
    savepoints_.Push(name);
}

void TSqlConnectionBase::RollbackToSavepoint(const std::string& name) {
    CheckTransaction("A savepoint");
    savepoints_.RollBackTo(name);
    RunCommand("ROLLBACK TO SAVEPOINT " + QuoteSqlName(name));
}

void TSqlConnectionBase::ReleaseSavepoint(const std::string& name) {
    CheckTransaction("A savepoint");
    savepoints_.Release(name);
    RunCommand("RELEASE SAVEPOINT " + QuoteSqlName(name));
}

}  // namespace kz
