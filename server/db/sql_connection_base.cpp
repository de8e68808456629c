// Savepoints and the read-only switch of the SQL back ends.
#include "server/db/sql_connection_base.h"

#include <atomic>

#include "platform/rtl/sysutils.h"
#include "server/db/sql_text.h"

namespace kz {

// Forgets the savepoints whenever no transaction is open, so names kept from a transaction that
// has since ended cannot let Find accept a name the engine no longer knows.
void TSqlConnectionBase::CheckTransaction(const char* what) {
    if (InTransaction()) return;
    savepoints_.Clear();
    DatabaseError(std::string(what) + " needs an open transaction");
}

void TSqlConnectionBase::RefuseWhenReadOnly(const char* what) const {
    if (readOnly_)
        DatabaseError(std::string("The connection is read-only: ") + what + " is refused");
}

// The name is checked as an identifier before it is quoted and sent; it is pushed only after
// SAVEPOINT has run, so a failed command leaves no entry on the stack.
void TSqlConnectionBase::Savepoint(const std::string& name) {
    CheckSqlIdentifier(name, "savepoint");
    CheckTransaction("A savepoint");
    RunCommand("SAVEPOINT " + QuoteSqlName(name));
    savepoints_.Push(name);
}

// The stack is trimmed before the command runs: an unknown name raises EDatabaseError from Find
// and the engine never sees a ROLLBACK TO for it.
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

namespace kz {

namespace {

std::atomic<int64_t> clientStatementLimit{30000};

}  // namespace

void SetClientStatementLimit(int64_t milliseconds) {
    // Zero or a negative value both store 0, which means no limit.
    clientStatementLimit = milliseconds > 0 ? milliseconds : 0;
}

int64_t ClientStatementLimit() {
    return clientStatementLimit;
}

void RaiseClientTimeLimit(int64_t milliseconds) {
    // A whole number of seconds reads in seconds, anything else in milliseconds: 30000 gives "30
    // s", 1500 gives "1500 ms".
    std::string limit = milliseconds % 1000 == 0 ? std::to_string(milliseconds / 1000) + " s"
                                                 : std::to_string(milliseconds) + " ms";
    DatabaseError("The statement took longer than the limit of " + limit +
                  " for client statements and was stopped");
}

bool IsPrivateServerTable(std::string_view table) {
    // Only the part after the last dot counts, and surrounding double quotes are dropped after
    // upper-casing: "public.kzsignin" and "\"KzPassword\"" both match.
    if (size_t dot = table.rfind('.'); dot != std::string_view::npos) table.remove_prefix(dot + 1);
    std::string name = UpperCase(std::string(table));
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        name = name.substr(1, name.size() - 2);
    return name == "KZPASSWORD" || name == "KZSIGNIN";
}

}  // namespace kz
