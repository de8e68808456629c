// SQL texts of row changes for the back ends that speak SQL.
#include "platform/db/db_connection.h"

namespace kz {

namespace {
// Wraps a name in double quotes and doubles each quote inside it, so a"b becomes "a""b" and cannot
// end the quoted name early.
std::string Quote(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// Appends to params rather than replacing them, so values pushed earlier for a SET list keep their
// placeholder order. An empty list gives an empty string and thus no WHERE at all.
std::string WhereClause(const std::vector<TDbCondition>& where, std::vector<Variant>& params) {
    std::string sql;
    for (const TDbCondition& c : where) {
        sql += sql.empty() ? " WHERE " : " AND ";
        // A Null or empty value becomes IS NULL with no parameter, since in SQL a comparison with
        // NULL never matches.
        if (c.Value.IsEmptyOrNull()) {
            sql += Quote(c.Column) + " IS NULL";
        } else {
            sql += Quote(c.Column) + " = ?";
            params.push_back(c.Value);
        }
    }
    return sql;
}
}  // namespace

std::string SqlOfChange(const TDbRowChange& change, std::vector<Variant>& params) {
    params.clear();
    std::string sql;
    switch (change.Kind) {
        // For Values {a: 1, b: 2} on table t this yields INSERT INTO "t" ("a", "b") VALUES (?, ?)
        // with params [1, 2].
        case TUpdateKind::ukInsert: {
            std::string cols, marks;
            for (const auto& [name, value] : change.Values) {
                if (!cols.empty()) {
                    cols += ", ";
                    marks += ", ";
                }
                cols += Quote(name);
                marks += "?";
                params.push_back(value);
            }
            return "INSERT INTO " + Quote(change.Table) + " (" + cols + ") VALUES (" + marks + ")";
        }
        case TUpdateKind::ukModify: {
            sql = "UPDATE " + Quote(change.Table) + " SET ";
            bool first = true;
            for (const auto& [name, value] : change.Values) {
                if (!first) sql += ", ";
                first = false;
                sql += Quote(name) + " = ?";
                params.push_back(value);
            }
            // The SET values are already in params, so the WHERE values follow them, as their
            // placeholders do.
            return sql + WhereClause(change.Where, params);
        }
        case TUpdateKind::ukDelete:
            return "DELETE FROM " + Quote(change.Table) + WhereClause(change.Where, params);
    }
    // Reached only for a Kind outside the three cases, giving an empty string and no params.
    return sql;
}

std::string SqlOfSelect(const std::string& table, const std::vector<TDbCondition>& where,
                        std::vector<Variant>& params) {
    params.clear();
    return "SELECT * FROM " + Quote(table) + WhereClause(where, params);
}

}  // namespace kz
