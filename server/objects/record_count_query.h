// The record-count query: for the rows of the table register (ADMMC) that a condition selects,
// the number of records each table holds, or a status when the table cannot be counted.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "server/objects/result_set.h"
#include "server/objects/server_session.h"

namespace kz {

struct TTableCount {
    std::string Table;
    int64_t Count = 0;
    bool Exists = false;
    bool ValidName = true;
    std::string Error;  // a failed count
};

// Counts the tables: in parallel on several connections where the back end serves them
// concurrently (PostgreSQL), one after another on the session's connection otherwise.
std::vector<TTableCount> CountTables(TServerSession& session,
                                     const std::vector<std::string>& tables);

// The result of the query: the register's columns with MC000 (the count) after MC003 and a
// STATUS column at the end, texts in the language given ("CHS", "CHT", "ENG").
TResultSet RecordCountResult(TServerSession& session, const TResultSet& registerRows,
                             const std::string& language);

}  // namespace kz
