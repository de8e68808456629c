// PostgreSQL statements: Variants as parameters of the extended protocol, columns typed from
// type OIDs, and TPgCursor reading a result as Variants.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/db_connection.h"

struct pg_conn;
struct pg_result;
struct pg_cancel;

namespace kz {

struct TPgResultDeleter {
    void operator()(pg_result* result) const;
};
using TPgResult = std::unique_ptr<pg_result, TPgResultDeleter>;

// An SQLSTATE ("25006") packed as PostgreSQL packs it, six bits a character.
int PgErrorCode(std::string_view sqlstate);

// Raises EDBEngineError with the server's message (and detail); the code is PgErrorCode of
// its SQLSTATE.
[[noreturn]] void RaisePgError(pg_conn* conn, const pg_result* result, const std::string& context);

// Parameters as libpq takes them. Strings go untyped so that the server reads them as what
// the statement needs (a date, a number); numbers, dates and Booleans carry their type;
// binary data goes in binary form.
class TPgParams {
  public:
    explicit TPgParams(const std::vector<Variant>& values);
    int Count() const { return static_cast<int>(values_.size()); }
    const unsigned* Types() const { return types_.data(); }
    const char* const* Values() const { return values_.data(); }
    const int* Lengths() const { return lengths_.data(); }
    const int* Formats() const { return formats_.data(); }

  private:
    std::vector<std::string> text_;
    std::vector<unsigned> types_;
    std::vector<const char*> values_;
    std::vector<int> lengths_;
    std::vector<int> formats_;
};

// The type of a result column from its type OID and modifier; stored: read from a table.
void TypeFromOid(TDbColumn& column, unsigned oid, int modifier, bool stored);

// The rows of a result fetched whole.
class TPgCursor : public IDbCursor {
  public:
    TPgCursor(TPgResult result, std::vector<TDbColumn> columns)
        : result_(std::move(result)), columns_(std::move(columns)) {}
    const std::vector<TDbColumn>& Columns() const override { return columns_; }
    bool Next() override;
    Variant Value(int column) const override;

  private:
    TPgResult result_;
    std::vector<TDbColumn> columns_;
    int row_ = -1;
};

}  // namespace kz
