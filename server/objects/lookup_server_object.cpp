// Lookup rows by table and window code.
#include "server/objects/lookup_server_object.h"
#include "server/db/sql_text.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"

namespace kz {

namespace {

// Splits on sep and trims each piece; blank text gives no pieces, while an empty piece between
// separators is kept, so "a,,b" gives a, an empty piece and b.
std::vector<std::string> SplitTrimmed(const std::string& text, char sep) {
    std::vector<std::string> out;
    if (Trim(text).empty()) return out;
    size_t start = 0;
    while (true) {
        size_t at = text.find(sep, start);
        out.push_back(
            Trim(text.substr(start, at == std::string::npos ? std::string::npos : at - start)));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return out;
}

// "%" and "_" in a typed text match themselves.
std::string LikePrefix(const std::string& s) {
    std::string out;
    for (char c : s) {
        // The backslash is escaped too because it is the query's ESCAPE character: "10%_x" becomes
        // "10\%\_x%".
        if (c == '%' || c == '_' || c == '\\') out += '\\';
        out += c;
    }
    return out + "%";
}

}  // namespace

TLookupData LookupData(TServerSession& session, const std::string& table, const std::string& window,
                       const std::vector<std::string>& params) {
    // The table is upper-cased and both keys trimmed before they are matched against KZLOOKUP;
    // only the first matching row is used.
    std::vector<TRow> def = session.Rows(
        "SELECT TITLE, SQL_TEXT, COLUMNS, LABELS, KEY_COLUMN, PARAM_COLUMNS FROM KZLOOKUP "
        "WHERE QTABLE=? AND WINDOW_NO=?",
        {{"", Variant(UpperCase(Trim(table)))}, {"", Variant(Trim(window))}});
    if (def.empty()) throw Exception("No lookup window '" + window + "' for table '" + table + "'");
    TLookupData out;
    out.Title = VarToStr(def[0][0]);
    std::string sql = Trim(VarToStr(def[0][1]));
    out.Columns = SplitTrimmed(VarToStr(def[0][2]), ',');
    out.Labels = SplitTrimmed(VarToStr(def[0][3]), ';');
    std::string key = Trim(VarToStr(def[0][4]));
    std::vector<std::string> paramColumns = SplitTrimmed(VarToStr(def[0][5]), ',');
    // KeyColumn stays 0 when the key names no listed column; when several match without regard to
    // case, the last one wins.
    for (size_t i = 0; i < out.Columns.size(); ++i)
        if (SameText(out.Columns[i], key)) out.KeyColumn = static_cast<int>(i);

    std::string where;
    std::vector<TDbParam> bound;
    // Only parameters that have a parameter column are used; extras on either side are ignored,
    // and empty values add no filter.
    size_t n = std::min(params.size(), paramColumns.size());
    for (size_t i = 0; i < n; ++i) {
        std::string value = Trim(params[i]);
        if (value.empty()) continue;
        // A column name goes into the SQL text, so it must be a plain identifier, while the values
        // are always bound.
        if (!IsSqlIdentifier(paramColumns[i]))
            throw Exception("Lookup '" + window + "': bad parameter column '" + paramColumns[i] +
                            "'");
        where += where.empty() ? " WHERE " : " AND ";
        // Only the last parameter sent is a prefix match; when it has no column, no LIKE is added.
        if (i + 1 == params.size()) {
            where += paramColumns[i] + " LIKE ? ESCAPE '\\'";
            bound.push_back({"", Variant(LikePrefix(value))});
        } else {
            where += paramColumns[i] + "=?";
            bound.push_back({"", Variant(value)});
        }
    }
    // The order by the key column is kept only when the definition lists columns and the key is an
    // identifier.
    std::string order = out.Columns.empty() ? std::string() : " ORDER BY " + key;
    if (!IsSqlIdentifier(key)) order.clear();
    IServerDatabase& db = session.Db();
    std::unique_ptr<IDbCursor> c = db.OpenReadOnlyQuery(
        db.Dialect().Adapt("SELECT * FROM (" + sql + ") L" + where + order), bound);
    const size_t cols = c->Columns().size();
    while (c->Next()) {
        TRow row(cols);
        for (size_t i = 0; i < cols; ++i)
            row[i] = c->Value(static_cast<int>(i));
        out.Rows.push_back(std::move(row));
    }
    // When no columns are listed, the cursor's column names are sent instead.
    if (out.Columns.empty())
        for (const TDbColumn& col : c->Columns())
            out.Columns.push_back(col.Name);
    return out;
}

TLookupServerObject::TLookupServerObject(TServerSession::Opener opener)
    : session_(std::move(opener)) {
    using namespace protocol::lookup;
    // GetLookupData(table, window, parameters) -> [title, labels, columns, key column, rows]
    RegisterMethod(kGetLookupData, [this](std::vector<Variant>& a) {
        RequireArgs(kGetLookupData, a, 2);
        std::vector<std::string> params;
        // The third argument may be an array of parameters or a single value; empty or null means
        // no filter.
        if (a.size() > 2) {
            if (a[2].IsArray())
                for (const Variant& v : ArgArray(a[2]))
                    params.push_back(VarToStr(v));
            else if (!a[2].IsEmptyOrNull())
                params.push_back(VarToStr(a[2]));
        }
        TLookupData d = LookupData(session_, VarToStr(a[0]), VarToStr(a[1]), params);
        std::vector<Variant> labels(d.Labels.begin(), d.Labels.end());
        std::vector<Variant> columns(d.Columns.begin(), d.Columns.end());
        // Sized to laRows plus one so that every la slot filled below is in range.
        std::vector<Variant> answer(laRows + 1);
        answer[laTitle] = Variant(d.Title);
        answer[laLabels] = VarArrayOf(labels);
        answer[laColumns] = VarArrayOf(columns);
        answer[laKeyColumn] = Variant(d.KeyColumn);
        answer[laRows] = RowsToVariant(d.Rows);
        return VarArrayOf(answer);
    });
}

Variant TLookupServerObject::Invoke(std::string_view member, DispatchKind kind,
                                    std::vector<Variant>& args) {
    if (std::optional<Variant> answer = session_.Gate(member, args)) return *answer;
    return TAutoObject::Invoke(member, kind, args);
}

void TLookupServerObject::Cancel() {
    session_.Cancel();
}

}  // namespace kz
