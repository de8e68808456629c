// The in-memory database back end of the data-set tests.
#include "tests/platform/db/memory_database.h"

#include "platform/rtl/sysutils.h"

namespace kz::test {

namespace {

// Cursor over rows copied out at query time, so later changes to the table do not show in an open
// cursor.
class RowsCursor : public IDbCursor {
  public:
    RowsCursor(std::vector<TDbColumn> cols, std::vector<std::vector<Variant>> rows)
        : cols_(std::move(cols)), rows_(std::move(rows)) {}
    const std::vector<TDbColumn>& Columns() const override { return cols_; }
    bool Next() override { return ++at_ < rows_.size(); }
    Variant Value(int column) const override { return rows_[at_][static_cast<size_t>(column)]; }

  private:
    std::vector<TDbColumn> cols_;
    std::vector<std::vector<Variant>> rows_;
    // Starts one before the first row; the first Next wraps it to 0, so Value is valid only after
    // a Next that returned true.
    size_t at_ = static_cast<size_t>(-1);
};

// All conditions must hold, and an empty list matches every row. A null condition value matches
// only null or empty cells, and a non-null one never matches a null cell. Column names are
// compared without regard to case; an unknown one throws.
bool Matches(const TMemoryDatabase::Table& t, const std::vector<Variant>& row,
             const std::vector<TDbCondition>& where) {
    for (const TDbCondition& c : where) {
        int col = -1;
        for (size_t i = 0; i < t.Columns.size(); ++i)
            if (SameText(t.Columns[i].Name, c.Column)) col = static_cast<int>(i);
        if (col < 0) throw EDatabaseError("Unknown column " + c.Column);
        const Variant& v = row[static_cast<size_t>(col)];
        if (c.Value.IsEmptyOrNull()) {
            if (!v.IsEmptyOrNull()) return false;
        } else if (v.IsEmptyOrNull() || VarCompare(v, c.Value) != 0) {
            return false;
        }
    }
    return true;
}

int ColumnIndex(const TMemoryDatabase::Table& t, const std::string& name) {
    for (size_t i = 0; i < t.Columns.size(); ++i)
        if (SameText(t.Columns[i].Name, name)) return static_cast<int>(i);
    throw EDatabaseError("Unknown column " + name);
}

}  // namespace

TMemoryDatabase::Table& TMemoryDatabase::CreateTable(const std::string& name,
                                                     std::vector<TDbColumn> columns) {
    // Table names are stored upper-cased, so every lookup ignores case; creating an existing name
    // again replaces its columns and drops its rows.
    Table& t = tables_[UpperCase(name)];
    t.Columns = std::move(columns);
    t.Rows.clear();
    return t;
}

TMemoryDatabase::Table& TMemoryDatabase::GetTable(const std::string& name) {
    auto it = tables_.find(UpperCase(name));
    if (it == tables_.end()) throw EDatabaseError("No table " + name);
    return it->second;
}

// The row is stored as given; its length and values are not checked against the columns.
void TMemoryDatabase::Insert(const std::string& table, std::vector<Variant> row) {
    GetTable(table).Rows.push_back(std::move(row));
}

std::unique_ptr<IDbCursor> TMemoryDatabase::OpenQuery(const std::string& sql,
                                                      const std::vector<TDbParam>& params) {
    // Only the prefix test uses the upper-cased copy; the table and column names keep their case,
    // which GetTable and Matches ignore anyway.
    std::string upper = UpperCase(Trim(sql));
    if (upper.rfind("SELECT * FROM ", 0) != 0) throw EDatabaseError("Unsupported query: " + sql);
    std::string rest = Trim(sql.substr(14));
    std::string table = rest.substr(0, rest.find(' '));
    std::vector<TDbCondition> where;
    // For "SELECT * FROM PEOPLE WHERE ID = :ID", rest is "PEOPLE WHERE ID = :ID" and table is
    // "PEOPLE"; skipping the 7 characters of " WHERE " leaves "ID = :ID", giving column "ID" and
    // param ":ID". Only one condition is read.
    size_t w = UpperCase(rest).find(" WHERE ");
    if (w != std::string::npos) {
        std::string cond = rest.substr(w + 7);
        size_t eq = cond.find('=');
        std::string column = Trim(cond.substr(0, eq));
        std::string param = Trim(cond.substr(eq + 1));
        if (param.empty() || param[0] != ':') throw EDatabaseError("Unsupported query: " + sql);
        // A parameter not given leaves the value null, which then matches only rows whose cell is
        // null; with several parameters of the same name the last one wins.
        Variant value = Variant::Null();
        for (const TDbParam& p : params)
            if (SameText(p.Name, param.substr(1))) value = p.Value;
        where.push_back({column, value});
    }
    return SelectRows(table, where);
}

std::unique_ptr<IDbCursor> TMemoryDatabase::SelectRows(const std::string& table,
                                                       const std::vector<TDbCondition>& where) {
    Table& t = GetTable(table);
    std::vector<std::vector<Variant>> rows;
    for (const auto& row : t.Rows)
        if (Matches(t, row, where)) rows.push_back(row);
    return std::make_unique<RowsCursor>(t.Columns, std::move(rows));
}

int64_t TMemoryDatabase::ApplyChange(const TDbRowChange& change) {
    // The hook runs before anything is touched, so a throwing hook leaves both the table and the
    // Journal unchanged.
    if (BeforeChange) BeforeChange(change);
    Table& t = GetTable(change.Table);
    const char* kinds[] = {"modify", "insert", "delete"};
    // The entry is written before the insert's checks, so an insert refused for a duplicate key or
    // an unknown column still appears in the Journal.
    Journal.push_back(std::string(kinds[static_cast<int>(change.Kind)]) + " " + change.Table);
    if (change.Kind == TUpdateKind::ukInsert) {
        // Columns not named in Values stay null.
        std::vector<Variant> row(t.Columns.size(), Variant::Null());
        for (const auto& [name, value] : change.Values)
            row[static_cast<size_t>(ColumnIndex(t, name))] = value;
        // Each key column is checked on its own against every stored row; a null key value is
        // never a duplicate.
        for (size_t i = 0; i < t.Columns.size(); ++i)
            if (t.Columns[i].InKey)
                for (const auto& other : t.Rows)
                    if (!row[i].IsEmptyOrNull() && VarCompare(other[i], row[i]) == 0)
                        throw EDatabaseError("Duplicate key in " + change.Table);
        t.Rows.push_back(std::move(row));
        return 1;
    }
    // Modify and delete act on every row matching Where (all rows when it is empty) and return how
    // many matched; zero matches is not an error.
    int64_t n = 0;
    for (auto it = t.Rows.begin(); it != t.Rows.end();) {
        if (!Matches(t, *it, change.Where)) {
            ++it;
            continue;
        }
        ++n;
        if (change.Kind == TUpdateKind::ukDelete) {
            // erase returns the next iterator, so the loop goes on without skipping a row.
            it = t.Rows.erase(it);
            continue;
        }
        for (const auto& [name, value] : change.Values)
            (*it)[static_cast<size_t>(ColumnIndex(t, name))] = value;
        ++it;
    }
    return n;
}

void TMemoryDatabase::StartTransaction() {
    if (inTransaction_) throw EDatabaseError("A transaction is already active");
    // The snapshot is a full copy of all tables, taken before any change of the transaction.
    snapshot_ = tables_;
    inTransaction_ = true;
    Journal.push_back("start");
}

void TMemoryDatabase::Commit() {
    inTransaction_ = false;
    snapshot_.clear();
    Journal.push_back("commit");
}

void TMemoryDatabase::Rollback() {
    // Restores every table, including rows added with Insert since the start.
    tables_ = snapshot_;
    inTransaction_ = false;
    Journal.push_back("rollback");
}

}  // namespace kz::test
