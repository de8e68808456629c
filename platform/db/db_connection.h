// IDbConnection and IDbCursor: what a provider needs of a database back end (SQLite,
// PostgreSQL, the in-memory one of the tests): typed result columns, bound parameters,
// transactions and the row changes of an apply.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/db_types.h"
#include "platform/rtl/variant.h"

namespace kz {

struct TDbColumn {
    std::string Name;
    TFieldType DataType = TFieldType::ftString;
    int Size = 0;
    int Precision = 0;
    bool Required = false;
    bool ReadOnly = false;
    bool InKey = false;
};

struct TDbParam {
    std::string Name;
    Variant Value;
};

// The rows of a query, read forward once.
class IDbCursor {
  public:
    virtual ~IDbCursor() = default;
    virtual const std::vector<TDbColumn>& Columns() const = 0;
    // Moves to the next row (the first on the first call); false when there is none.
    virtual bool Next() = 0;
    // A value of the current row, typed as its column (Null for SQL NULL).
    virtual Variant Value(int column) const = 0;
};

// A column compared with a value; a Null value means "IS NULL".
struct TDbCondition {
    std::string Column;
    Variant Value;
};

// One row of an apply: the values to write (insert, modify) and the conditions that find the
// row as the client saw it (modify, delete).
struct TDbRowChange {
    TUpdateKind Kind = TUpdateKind::ukModify;
    std::string Table;
    std::vector<std::pair<std::string, Variant>> Values;
    std::vector<TDbCondition> Where;
};

class IDbConnection {
  public:
    virtual ~IDbConnection() = default;
    // Parameters are bound, never put into the text.
    virtual std::unique_ptr<IDbCursor> OpenQuery(const std::string& sql,
                                                 const std::vector<TDbParam>& params) = 0;
    // The rows of a table that meet every condition (all columns).
    virtual std::unique_ptr<IDbCursor> SelectRows(const std::string& table,
                                                  const std::vector<TDbCondition>& where) = 0;
    // Returns the number of rows the change touched.
    virtual int64_t ApplyChange(const TDbRowChange& change) = 0;
    virtual void StartTransaction() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    virtual bool InTransaction() const = 0;
};

// The SQL of a row change with "?" placeholders, for back ends that speak SQL; params receives
// the values in placeholder order. Names are quoted with double quotes.
std::string SqlOfChange(const TDbRowChange& change, std::vector<Variant>& params);
std::string SqlOfSelect(const std::string& table, const std::vector<TDbCondition>& where,
                        std::vector<Variant>& params);

}  // namespace kz
