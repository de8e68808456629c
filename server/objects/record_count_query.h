// The record-count query: for the rows of the table register (ADMMC) that a condition selects,
// the number of records each table holds, or a status when the table cannot be counted.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "server/db/server_database.h"
#include "server/objects/result_set.h"
#include "server/objects/server_session.h"

namespace kz {

struct TTableCount {
    std::string Table;
    int64_t Count = 0;
    bool Exists = false;
    bool ValidName = true;
    std::string Error;  // a failed count
    // An estimate from the engine's statistics instead of a count (Count -1: none known).
    bool Estimated = false;
    TEstimateSource Source = TEstimateSource::None;
    // The count kept from the previous exact count of the table, if any.
    bool HasPrevious = false;
    int64_t Previous = 0;
    std::string PreviousAt;  // YYYYMMDDhhmmss
};

// What a count request asks: the company whose history is kept, the language of the texts
// ("CHS", "CHT", "ENG") and whether estimates will do.
struct TCountRequest {
    std::string Company;
    std::string Language;
    bool Estimate = false;
};

// The request item that carries a page's parameters holds "ESTIMATE" for estimates.
bool AsksForEstimates(const std::string& pageParams);

// Counts the tables: in parallel on several connections where the back end serves them
// concurrently (PostgreSQL), one after another on the session's connection otherwise.
std::vector<TTableCount> CountTables(TServerSession& session,
                                     const std::vector<std::string>& tables);

// Estimates of the tables' rows from the engine's statistics, without reading the tables.
std::vector<TTableCount> EstimateTables(TServerSession& session,
                                        const std::vector<std::string>& tables);

// The result of the query: the register's columns with MC000 (the count, or the estimate)
// after MC003, then STATUS, CHANGE (rows since the previous exact count) and LAST_COUNTED (the
// day of that count, YYYYMMDD). Texts are in the request's language; an estimate's status
// begins with "~".
TResultSet RecordCountResult(TServerSession& session, const TResultSet& registerRows,
                             const TCountRequest& request);

// The exact counts of named tables, kept in the history: columns MC001, MC000, STATUS, CHANGE
// and LAST_COUNTED, a row per table in the order given.
TResultSet ExactCountResult(TServerSession& session, const std::vector<std::string>& tables,
                            const TCountRequest& request);

// The labels of the columns the count adds after STATUS, as "label$kind$edition" entries.
std::string HistoryColumnLabels(const std::string& language);

}  // namespace kz
