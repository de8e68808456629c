// In-memory results and the providers' connection adapters.
#include "server/objects/result_set.h"

#include "platform/db/db_types.h"

namespace kz {

namespace {

// Walks a held result without copying it; the shared_ptr keeps the rows alive as long as the
// cursor, even after the connection is given another result.
class TResultCursor : public IDbCursor {
  public:
    explicit TResultCursor(std::shared_ptr<const TResultSet> result) : result_(std::move(result)) {}
    const std::vector<TDbColumn>& Columns() const override { return result_->Columns; }
    bool Next() override {
        if (next_ >= result_->Rows.size()) return false;
        // row_ is the row just reached and next_ stays one ahead, so Next returns false once every
        // row has been read.
        row_ = next_++;
        return true;
    }
    Variant Value(int column) const override {
        return result_->Rows[row_][static_cast<size_t>(column)];
    }

  private:
    std::shared_ptr<const TResultSet> result_;
    size_t next_ = 0;
    size_t row_ = 0;
};

}  // namespace

// Reads from the cursor's current position to its end; each row holds one value per column, in
// column order.
TResultSet ReadResultSet(IDbCursor& cursor) {
    TResultSet out;
    out.Columns = cursor.Columns();
    const size_t n = out.Columns.size();
    while (cursor.Next()) {
        std::vector<Variant> row(n);
        for (size_t i = 0; i < n; ++i)
            row[i] = cursor.Value(static_cast<int>(i));
        out.Rows.push_back(std::move(row));
    }
    return out;
}

std::unique_ptr<IDbCursor> CursorOver(std::shared_ptr<const TResultSet> result) {
    // A null result is served as an empty one, with no columns and no rows.
    if (!result) result = std::make_shared<TResultSet>();
    return std::make_unique<TResultCursor>(std::move(result));
}

// The statement and parameters are ignored: every query gets a fresh cursor over the same held
// result.
std::unique_ptr<IDbCursor> TResultConnection::OpenQuery(const std::string&,
                                                        const std::vector<TDbParam>&) {
    return CursorOver(result_);
}

std::unique_ptr<IDbCursor> TResultConnection::SelectRows(const std::string&,
                                                         const std::vector<TDbCondition>&) {
    DatabaseError("A query result cannot be searched by row");
}

int64_t TResultConnection::ApplyChange(const TDbRowChange&) {
    DatabaseError("A query result cannot be changed");
}

void TResultConnection::StartTransaction() {
    DatabaseError("A query result cannot be changed");
}

std::unique_ptr<IDbCursor> TClientQueryConnection::OpenQuery(const std::string& sql,
                                                             const std::vector<TDbParam>& params) {
    // Adapt turns the statement into the database's dialect before it runs read-only.
    return db_.OpenReadOnlyQuery(db_.Dialect().Adapt(sql), params);
}

}  // namespace kz
