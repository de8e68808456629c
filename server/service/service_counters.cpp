// The counters of the service object's GETCOUNTER, and document serials.
#include <cctype>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"
#include "server/db/sql_text.h"
#include "server/service/service_object.h"
#include "server/service/service_statements.h"
#include "server/service/service_transaction.h"

namespace kz {

namespace {

// An array gives its elements, Empty gives none, and any other value, Null included, becomes a
// list of one.
std::vector<Variant> Elements(const Variant& params) {
    if (params.IsArray()) return ArgArray(params);
    if (params.IsEmpty()) return {};
    return {params};
}

// An index past the end reads as empty text, so a short parameter list fills out with "".
std::string ElementText(const std::vector<Variant>& list, size_t i) {
    return i < list.size() ? VarToStr(list[i]) : std::string();
}

using TTransaction = TServiceTransaction;

}  // namespace

Variant TServiceObject::GetCounter(const std::string& name, const Variant& params,
                                   const Variant& company) {
    using namespace protocol::service;
    // Sign-in is required for every counter name, before the company pair is read.
    session_.RequireLogon();
    // company is an array whose ccCompany element names the company; a missing or blank one falls
    // back to the session's company.
    std::vector<Variant> pair = Elements(company);
    std::string companyID = Trim(ElementText(pair, ccCompany));
    if (companyID.empty()) companyID = session_.Logon().CompanyID;
    // Names are matched without case; a name that is none of these reserved ones is taken as a
    // KZCOUNTER counter.
    if (SameText(name, kCounterSimpleSql)) return SimpleSql(params);
    if (SameText(name, kCounterGetUserDefine)) return GetUserDefine(params);
    if (SameText(name, kCounterSetUserDefine)) return Variant(SetUserDefine(params));
    if (SameText(name, kCounterQueryUDFData)) return QueryUDFData(params);
    if (SameText(name, kCounterTransactionSQL)) return Variant(TransactionSQL(params, companyID));
    if (SameText(name, kCounterQueryMaxSeq)) {
        std::vector<Variant> p = Elements(params);
        std::string seq;
        // The parameters are [table, field list, key values, prefix]; a missing third element
        // passes Empty, which gives no key values.
        if (!QueryMaxSeq(ElementText(p, 0), ElementText(p, 1), p.size() > 2 ? p[2] : Variant(),
                         ElementText(p, 3), seq))
            return {};
        return Variant(seq);
    }
    // companyID is used only here and by TransactionSQL; the other names do not use it.
    return Variant(NextCounterValue(companyID, name, params));
}

// [statement, result columns, company database, "N"] -> rows
Variant TServiceObject::SimpleSql(const Variant& params) {
    // Only the statement and the result column list are read from the parameters.
    std::vector<Variant> p = Elements(params);
    std::string sql = ElementText(p, 0);
    if (Trim(sql).empty()) throw Exception("SimpleSql: no statement given");
    // No values are bound, so a statement with placeholders is refused by ReadOnlyRows.
    return RowsToVariant(ReadOnlyRows(sql, {}, ElementText(p, 1)));
}

// [company, user, program, section] -> the section's XML text, or Empty
Variant TServiceObject::GetUserDefine(const Variant& params) {
    std::vector<Variant> p = Elements(params);
    std::string company = Trim(ElementText(p, 0));
    std::string user = Trim(ElementText(p, 1));
    // The company and user must be the session's, ignoring case and spaces; the query below binds
    // the session's own values, not these.
    RequireUser(company, user);
    std::string program = Trim(ElementText(p, 2));
    std::string section = Trim(ElementText(p, 3));
    const std::string sql =
        "SELECT CONTENT FROM KZUSERDEF WHERE COMPANY=? AND USER_ID=? AND PROGRAMME=? AND "
        "SECTION=?";
    auto read = [&](const std::string& prog) {
        return session_.Value(sql, {{"", Variant(session_.Logon().CompanyID)},
                                    {"", Variant(session_.Logon().UserID)},
                                    {"", Variant(prog)},
                                    {"", Variant(section)}});
    };
    // The program's own setting first, then the one for all programs.
    Variant content = read(program);
    // The fallback is taken only when no row exists; a row with empty content answers Empty
    // without trying the setting for all programs.
    if (content.IsNull() && program != kAllPrograms) content = read(kAllPrograms);
    if (content.IsNull() || VarToStr(content).empty()) return {};
    return Variant(VarToStr(content));
}

// [company, user, program, path, value]: path "." stores value as the whole document of the
// section its document element names; "Section/Key/..." sets the text of that element.
bool TServiceObject::SetUserDefine(const Variant& params) {
    std::vector<Variant> p = Elements(params);
    std::string company = Trim(ElementText(p, 0));
    std::string user = Trim(ElementText(p, 1));
    RequireUser(company, user);
    std::string program = Trim(ElementText(p, 2));
    std::string path = Trim(ElementText(p, 3));
    // The value is not trimmed, so leading and trailing spaces are stored as given.
    std::string value = ElementText(p, 4);
    if (program.empty()) throw Exception("SetUserDefine: no program given");

    IServerDatabase& db = session_.Db();
    const std::vector<TDbParam> owner = {{"", Variant(session_.Logon().CompanyID)},
                                         {"", Variant(session_.Logon().UserID)},
                                         {"", Variant(program)}};
    // The read, the update and the insert share one transaction.
    TTransaction transaction(db);
    std::string stored;
    // For "." nothing is read, since the value replaces the whole section.
    if (path != ".") {
        std::vector<TDbParam> key = owner;
        key.push_back({"", Variant(SettingSection(path))});
        stored = VarToStr(session_.Value(
            "SELECT CONTENT FROM KZUSERDEF WHERE COMPANY=? AND USER_ID=? AND PROGRAMME=? AND "
            "SECTION=?",
            key));
    }
    // ComposeUserSetting yields the section to write and its full new content, built from the
    // stored content, the path and the value.
    TUserSetting setting = ComposeUserSetting(stored, path, value);
    const std::string& section = setting.Section;
    const std::string& content = setting.Content;
    // The parameters follow the UPDATE's placeholders: content first, then company, user, program
    // and section.
    std::vector<TDbParam> update = {{"", Variant(content)}};
    update.insert(update.end(), owner.begin(), owner.end());
    update.push_back({"", Variant(section)});
    int64_t changed = db.ExecSQL(
        "UPDATE KZUSERDEF SET CONTENT=? WHERE COMPANY=? AND USER_ID=? AND PROGRAMME=? AND "
        "SECTION=?",
        update);
    // No row updated means this section is new for the user and program, so it is inserted.
    if (changed == 0) {
        std::vector<TDbParam> insert = owner;
        insert.push_back({"", Variant(section)});
        insert.push_back({"", Variant(content)});
        db.ExecSQL(
            "INSERT INTO KZUSERDEF (COMPANY, USER_ID, PROGRAMME, SECTION, CONTENT) VALUES "
            "(?, ?, ?, ?, ?)",
            insert);
    }
    transaction.Commit();
    // Every failure throws, so the answer is always true.
    return true;
}

// [query name, "", company database, "N", related values] -> rows of the query
Variant TServiceObject::QueryUDFData(const Variant& params) {
    std::vector<Variant> p = Elements(params);
    std::string query = Trim(ElementText(p, 0));
    // The statement to run is stored in ADMTL, found by the trimmed query name.
    Variant sql = session_.Value("SELECT TL014 FROM ADMTL WHERE TL013=?", {{"", Variant(query)}});
    if (sql.IsNull() || Trim(VarToStr(sql)).empty())
        throw Exception("QueryUDFData: no query '" + query + "'");
    // Values come from the fifth element; the empty column list returns every column.
    return RowsToVariant(
        ReadOnlyRows(VarToStr(sql), Elements(p.size() > 4 ? p[4] : Variant()), ""));
}

// The statement (or [statement, ...]): only the removal of a record's attachment rows (with
// their stored contents), for the signed-in company.
int64_t TServiceObject::TransactionSQL(const Variant& params, const std::string& company) {
    std::vector<Variant> p = Elements(params);
    std::string sql = ElementText(p, 0);
    // Only a statement ParseAttachmentDelete recognises is accepted, and it is not run as given:
    // its parent, company and key are bound into two fixed deletes.
    std::optional<TAttachmentDelete> del = ParseAttachmentDelete(sql);
    if (!del) throw Exception("TransactionSQL: the statement is not one this server runs");
    // The company must match both the signed-in company and the one passed to GETCOUNTER, which
    // itself defaults to the signed-in one.
    if (!SameText(Trim(del->CompanyID), session_.Logon().CompanyID) ||
        !SameText(Trim(del->CompanyID), company))
        throw Exception("TransactionSQL: attachments of another company cannot be removed");
    IServerDatabase& db = session_.Db();
    const std::vector<TDbParam> key = {
        {"", Variant(del->Parent)}, {"", Variant(del->CompanyID)}, {"", Variant(del->KeyValues)}};
    TTransaction transaction(db);
    // The stored files go with their rows.
    db.ExecSQL("DELETE FROM ATTACHFILE WHERE PARENT=? AND COMPANYID=? AND KEYVALUES=?", key);
    int64_t n =
        db.ExecSQL("DELETE FROM ATTACH WHERE PARENT=? AND COMPANYID=? AND KEYVALUES=?", key);
    transaction.Commit();
    // The count is of ATTACH rows removed; the content rows are not counted.
    return n;
}

// A sequence counter of KZCOUNTER: its prefix and the next value; params may give the width
// of the number (zero-padded).
std::string TServiceObject::NextCounterValue(const std::string& company, const std::string& name,
                                             const Variant& params) {
    std::vector<Variant> p = Elements(params);
    int width = 0;
    // A missing or non-numeric first parameter leaves width 0, so the number is not padded.
    if (!p.empty() && p[0].IsNumeric()) width = p[0].AsInteger();
    IServerDatabase& db = session_.Db();
    // The counter name is trimmed for the lookup; the error message below shows it as given.
    std::vector<TDbParam> key = {{"", Variant(company)}, {"", Variant(Trim(name))}};
    TTransaction transaction(db);
    // The increment comes first so that two sessions never read the same value.
    int64_t changed = db.ExecSQL(
        "UPDATE KZCOUNTER SET LAST_VALUE=COALESCE(LAST_VALUE, 0)+1 WHERE COMPANY=? AND NAME=?",
        key);
    if (changed == 0) throw Exception("No counter '" + name + "' for company '" + company + "'");
    // Read in the same transaction, so it sees this session's increment; rows[0] exists because
    // the update just matched a row.
    std::vector<TRow> rows =
        session_.Rows("SELECT PREFIX, LAST_VALUE FROM KZCOUNTER WHERE COMPANY=? AND NAME=?", key);
    transaction.Commit();
    // Example: prefix "PO", LAST_VALUE 42 and width 5 give "PO00042"; a width of 2 leaves "PO42".
    std::string number = std::to_string(rows[0][1].AsInt64());
    if (width > static_cast<int>(number.size()))
        number = std::string(static_cast<size_t>(width) - number.size(), '0') + number;
    return VarToStr(rows[0][0]) + number;
}

bool TServiceObject::QueryMaxSeq(const std::string& table, const std::string& fieldList,
                                 const Variant& values, const std::string& text, std::string& seq) {
    session_.RequireLogon();
    std::string t = Trim(table);
    // The table and column names are spliced into the SQL text, so each must pass IsSqlIdentifier;
    // only the key values are bound.
    if (!IsSqlIdentifier(t)) throw Exception("QueryMaxSeq: '" + table + "' is not a table name");
    std::vector<std::string> fields;
    size_t start = 0;
    // The list is split on commas, each entry trimmed and empty ones skipped, so "A, ,B," gives A
    // and B.
    while (start <= fieldList.size()) {
        size_t comma = fieldList.find(',', start);
        std::string f = Trim(fieldList.substr(
            start, comma == std::string::npos ? std::string::npos : comma - start));
        if (!f.empty()) {
            if (!IsSqlIdentifier(f))
                throw Exception("QueryMaxSeq: '" + f + "' is not a column name");
            fields.push_back(f);
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (fields.empty()) throw Exception("QueryMaxSeq: no fields given");
    std::vector<Variant> keyValues = Elements(values);
    // The last field is the serial and each field before it needs one value; extra values are
    // ignored.
    if (keyValues.size() + 1 < fields.size())
        throw Exception("QueryMaxSeq: " + std::to_string(fields.size() - 1) +
                        " key value(s) needed, " + std::to_string(keyValues.size()) + " given");
    const std::string& serial = fields.back();

    std::string where;
    std::vector<TDbParam> bound;
    // Example: fields "TA001,TA002,TA003" with values [x, y] give " WHERE TA001=? AND TA002=?" and
    // TA003 as the serial.
    for (size_t i = 0; i + 1 < fields.size(); ++i) {
        where += (where.empty() ? " WHERE " : " AND ") + fields[i] + "=?";
        bound.push_back({"", Variant(VarToStr(keyValues[i]))});
    }
    IServerDatabase& db = session_.Db();
    std::unique_ptr<IDbCursor> probe =
        db.OpenReadOnlyQuery("SELECT " + serial + " FROM " + t + " WHERE 1=0", {});
    const TDbColumn& column = probe->Columns().at(0);
    const bool textColumn = column.DataType == TFieldType::ftString ||
                            column.DataType == TFieldType::ftWideString ||
                            column.DataType == TFieldType::ftFixedChar;
    // A text serial fills its column; a numeric one takes the digits it needs.
    int width = 0;
    // Example: a text column of size 11 with prefix "AB" leaves a width of 9; a prefix that fills
    // the column leaves no room and answers false.
    if (textColumn && column.Size > 0) {
        width = column.Size - static_cast<int>(text.size());
        if (width <= 0) return false;
    }
    std::vector<std::string> used;
    std::unique_ptr<IDbCursor> rows =
        db.OpenReadOnlyQuery("SELECT " + serial + " FROM " + t + where, bound);
    while (rows->Next())
        used.push_back(VarToStr(rows->Value(0)));
    std::optional<std::string> next = NextSerial(used, text, width);
    // False when NextSerial finds no number left within the width; seq is then left unchanged.
    if (!next) return false;
    seq = *next;
    return true;
}

}  // namespace kz
