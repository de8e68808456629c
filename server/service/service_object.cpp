// The service object: sign-in, messages, validator checks, system values, lookup data and
// program rights, and the member table.
#include "server/service/service_object.h"

#include "platform/db/db_types.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"
#include "server/db/sql_text.h"
#include "server/objects/lookup_server_object.h"

namespace kz {

namespace {

// Splits a comma list of result column names, trimming each and dropping empty entries; "A.MA001,
// B.MA002" gives MA001 and MA002.
std::vector<std::string> SplitNames(const std::string& list) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        std::string name = Trim(
            list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        // A qualified name ("A.MA001") names the column MA001 of the result.
        if (size_t dot = name.rfind('.'); dot != std::string::npos) name = name.substr(dot + 1);
        if (!name.empty()) out.push_back(name);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

// A parameter array, or a single value as an array of one.
std::vector<Variant> ParamList(const Variant& params) {
    // An Empty value gives no parameters; any other non-array value, Null included, gives one.
    if (params.IsArray()) return ArgArray(params);
    if (params.IsEmpty()) return {};
    return {params};
}

// Counts the tokens the dialect's scanner marks as parameters, so placeholders are counted as the
// scanner reads them rather than as raw question marks.
int CountPlaceholders(const std::string& sql, const TSqlLexicon& lexicon) {
    int n = 0;
    for (const TSqlToken& t : ScanSql(sql, lexicon))
        if (t.Kind == TSqlTokenKind::Param) ++n;
    return n;
}

}  // namespace

TServiceObject::TServiceObject(TServerSession::Opener opener) : session_(std::move(opener)) {
    using namespace protocol::service;
    // Each handler checks the least count of arguments first; out values are written back into the
    // argument vector only when the caller passed a slot that far.
    RegisterMethod(kConnect, [this](std::vector<Variant>& a) {
        RequireArgs(kConnect, a, 2);
        std::string companyDB;
        TConnectResult r = Connect(VarToStr(a[0]), VarToStr(a[1]), companyDB);
        if (a.size() > kConnectCompanyDBArg) a[kConnectCompanyDBArg] = Variant(companyDB);
        // The connect result is answered as a 32-bit integer.
        return Variant(static_cast<int32_t>(r));
    });
    RegisterMethod(kGetMessage, [this](std::vector<Variant>& a) {
        RequireArgs(kGetMessage, a, 2);
        return Variant(
            GetMessage(VarToStr(a[0]), VarToStr(a[1]), a.size() > 2 ? VarToStr(a[2]) : ""));
    });
    RegisterMethod(kCheckValue, [this](std::vector<Variant>& a) {
        RequireArgs(kCheckValue, a, 4);
        Variant answer;
        // The argument at index 2 is not read; index 3 carries the check's parameters.
        bool found = CheckValue(VarToStr(a[0]), VarToStr(a[1]), a[3], answer);
        if (a.size() > kCheckAnswerArg) a[kCheckAnswerArg] = answer;
        return Variant(found);
    });
    RegisterMethod(kQueryData, [this](std::vector<Variant>& a) {
        RequireArgs(kQueryData, a, 4);
        Variant answer;
        bool found = QueryData(VarToStr(a[0]), VarToStr(a[1]), a[3], answer);
        if (a.size() > kCheckAnswerArg) a[kCheckAnswerArg] = answer;
        return Variant(found);
    });
    RegisterMethod(kQueryMaxSeq, [this](std::vector<Variant>& a) {
        RequireArgs(kQueryMaxSeq, a, 4);
        std::string seq;
        bool ok = QueryMaxSeq(VarToStr(a[0]), VarToStr(a[1]), a[2], VarToStr(a[3]), seq);
        if (a.size() > kQueryMaxSeqSerialArg)
            a[kQueryMaxSeqSerialArg] = ok ? Variant(seq) : Variant();
        return Variant(ok);
    });
    RegisterMethod(kGetSysInfo, [this](std::vector<Variant>& a) {
        RequireArgs(kGetSysInfo, a, 1);
        return GetSysInfo(VarToStr(a[0]));
    });
    RegisterMethod(kGetCounter, [this](std::vector<Variant>& a) {
        RequireArgs(kGetCounter, a, 2);
        return GetCounter(VarToStr(a[0]), a[1], a.size() > 2 ? a[2] : Variant());
    });
    RegisterMethod(kGetProgramInfo, [this](std::vector<Variant>& a) {
        RequireArgs(kGetProgramInfo, a, 1);
        Variant answer;
        // Program information is check "06" of ADMMB, with the program and the second argument
        // (empty text when absent) as parameters; a program without a row answers Empty.
        CheckValue("ADMMB", "06", VarArrayOf({a[0], a.size() > 1 ? a[1] : Variant("")}), answer);
        return answer;
    });
    RegisterMethod(kGetLookupData, [this](std::vector<Variant>& a) {
        RequireArgs(kGetLookupData, a, 2);
        return GetLookupData(VarToStr(a[0]), VarToStr(a[1]), a.size() > 2 ? a[2] : Variant());
    });
    RegisterMethod(kCheckProgramRight, [this](std::vector<Variant>& a) {
        RequireArgs(kCheckProgramRight, a, 2);
        return Variant(CheckProgramRight(VarToStr(a[0]), VarToStr(a[1])));
    });
    // The attachment and document members are registered last, into the same member table.
    RegisterAttachmentMembers();
}

TConnectResult TServiceObject::Connect(const std::string& user, const std::string& company,
                                       std::string& companyDB) {
    TLogon logon;
    logon.UserID = user;
    logon.CompanyID = company;
    TConnectResult r = session_.Connect(logon);
    // The company database is handed back only on crOk; any other result empties the out argument.
    companyDB = r == crOk ? session_.Logon().CompanyDB : std::string();
    return r;
}

void TServiceObject::RequireUser(const std::string& company, const std::string& user) const {
    // Both values are compared without case or surrounding spaces.
    session_.RequireLogon();
    if (!SameText(Trim(company), session_.Logon().CompanyID) ||
        !SameText(Trim(user), session_.Logon().UserID))
        throw Exception("User-defined settings belong to the signed-in user and company only");
}

// ---- messages --------------------------------------------------------------------------------

std::string TServiceObject::GetMessage(const std::string& kind, const std::string& code,
                                       const std::string& lang) {
    std::string k = UpperCase(Trim(kind));
    // Kind "T" is looked up as "E", so both read the same messages.
    if (k == "T") k = "E";
    std::string language = UpperCase(Trim(lang));
    // No language given means CHS, which is also the fallback below.
    if (language.empty()) language = "CHS";
    const std::string sql = "SELECT TEXT FROM KZMESSAGE WHERE KIND=? AND CODE=? AND LANG=?";
    Variant text =
        session_.Value(sql, {{"", Variant(k)}, {"", Variant(Trim(code))}, {"", Variant(language)}});
    // A message not yet translated is shown in the language it was written in.
    if (text.IsNull() && language != "CHS")
        text = session_.Value(sql,
                              {{"", Variant(k)}, {"", Variant(Trim(code))}, {"", Variant("CHS")}});
    return VarToStr(text);
}

// ---- validator checks ------------------------------------------------------------------------

std::vector<TRow> TServiceObject::ReadOnlyRows(const std::string& sql,
                                               const std::vector<Variant>& values,
                                               const std::string& columns, bool firstOnly) {
    IServerDatabase& db = session_.Db();
    // The statement is adapted to the database's dialect first, and its placeholders are counted
    // in the adapted text.
    std::string text = db.Dialect().Adapt(sql);
    int placeholders = CountPlaceholders(text, db.Dialect().Lexicon());
    // Fewer values than placeholders is refused; extra values are ignored, as only as many are
    // bound as there are placeholders.
    if (static_cast<int>(values.size()) < placeholders)
        throw Exception("The statement takes " + std::to_string(placeholders) + " parameter(s), " +
                        std::to_string(values.size()) + " given");
    std::vector<TDbParam> bound;
    for (int i = 0; i < placeholders; ++i) {
        const Variant& v = values[static_cast<size_t>(i)];
        // An Empty value is bound as Null.
        bound.push_back({"", v.IsEmpty() ? Variant::Null() : v});
    }
    std::unique_ptr<IDbCursor> cursor = db.OpenReadOnlyQuery(text, bound);
    std::vector<int> pick;
    const std::vector<TDbColumn>& cols = cursor->Columns();
    // Each name is looked up without case; if the result has two columns of that name, the last
    // one is taken.
    for (const std::string& name : SplitNames(columns)) {
        int found = -1;
        for (size_t i = 0; i < cols.size(); ++i)
            if (SameText(cols[i].Name, name)) found = static_cast<int>(i);
        if (found < 0) throw Exception("The statement has no result column '" + name + "'");
        pick.push_back(found);
    }
    // An empty column list picks every column in result order.
    if (pick.empty())
        for (size_t i = 0; i < cols.size(); ++i)
            pick.push_back(static_cast<int>(i));
    std::vector<TRow> rows;
    while (cursor->Next()) {
        TRow row;
        row.reserve(pick.size());
        for (int c : pick)
            row.push_back(cursor->Value(c));
        rows.push_back(std::move(row));
        // firstOnly stops after one row, so the rest of the cursor is never read.
        if (firstOnly) break;
    }
    return rows;
}

std::vector<TRow> TServiceObject::CheckRows(const std::string& table, const std::string& checkNo,
                                            const Variant& params, bool firstOnly) {
    session_.RequireLogon();
    // The check's statement and column list are stored in KZCHECK under the upper-cased table and
    // the trimmed check number.
    std::vector<TRow> def =
        session_.Rows("SELECT SQL_TEXT, RESULT_COLUMNS FROM KZCHECK WHERE QTABLE=? AND CHECK_NO=?",
                      {{"", Variant(UpperCase(Trim(table)))}, {"", Variant(Trim(checkNo))}});
    if (def.empty()) throw Exception("No check '" + checkNo + "' for table '" + table + "'");
    // Only the first matching definition is used.
    return ReadOnlyRows(VarToStr(def[0][0]), ParamList(params), VarToStr(def[0][1]), firstOnly);
}

bool TServiceObject::CheckValue(const std::string& table, const std::string& checkNo,
                                const Variant& params, Variant& answer) {
    std::vector<TRow> rows = CheckRows(table, checkNo, params, true);
    // answer is the first row as an array, or Empty when nothing matched.
    answer = rows.empty() ? Variant() : VarArrayOf(rows[0]);
    return !rows.empty();
}

bool TServiceObject::QueryData(const std::string& table, const std::string& checkNo,
                               const Variant& params, Variant& answer) {
    std::vector<TRow> rows = CheckRows(table, checkNo, params, false);
    // answer holds every row, even when there are none; the result says whether any matched.
    answer = RowsToVariant(rows);
    return !rows.empty();
}

// ---- system values, lookups, rights ----------------------------------------------------------

Variant TServiceObject::GetSysInfo(const std::string& company) {
    session_.RequireLogon();
    std::vector<TRow> rows =
        session_.Rows("SELECT NAME, VALUE FROM KZSYSVAL WHERE COMPANY=? ORDER BY NAME",
                      {{"", Variant(Trim(company))}});
    // A two-by-N array: the first index is 0 for the name and 1 for the value, the second index is
    // the row.
    Variant table = VarArrayCreate({0, 1, 0, static_cast<int>(rows.size()) - 1});
    for (size_t i = 0; i < rows.size(); ++i) {
        int c = static_cast<int>(i);
        table.PutElement({0, c}, Variant(VarToStr(rows[i][0])));
        table.PutElement({1, c}, Variant(VarToStr(rows[i][1])));
    }
    return table;
}

Variant TServiceObject::GetLookupData(const std::string& table, const std::string& window,
                                      const Variant& params) {
    session_.RequireLogon();
    std::vector<std::string> texts;
    // Every parameter reaches LookupData as text.
    for (const Variant& v : ParamList(params))
        texts.push_back(VarToStr(v));
    TLookupData d = LookupData(session_, table, window, texts);
    std::vector<Variant> labels(d.Labels.begin(), d.Labels.end());
    std::vector<Variant> columns(d.Columns.begin(), d.Columns.end());
    using namespace protocol::service;
    // Sized so that laColumns is the last slot; each la index holds one part of the lookup.
    std::vector<Variant> answer(laColumns + 1);
    answer[laLabels] = VarArrayOf(labels);
    answer[laRows] = RowsToVariant(d.Rows);
    answer[laTitle] = Variant(d.Title);
    answer[laKeyColumn] = Variant(d.KeyColumn);
    answer[laColumns] = VarArrayOf(columns);
    return VarArrayOf(answer);
}

bool TServiceObject::CheckProgramRight(const std::string& user, const std::string& program) {
    session_.RequireLogon();
    // The program's own row decides before the user's default ('*'); an empty row withholds
    // the program.
    std::vector<TRow> rows = session_.Rows(
        "SELECT POWER_DATA FROM KZPOWER WHERE USER_ID=? AND PROGRAMME IN (?, '*') "
        "ORDER BY CASE WHEN PROGRAMME='*' THEN 1 ELSE 0 END",
        {{"", Variant(Trim(user))}, {"", Variant(UpperCase(Trim(program)))}});
    // No row at all answers false, as does a blank first row.
    return !rows.empty() && !Trim(VarToStr(rows[0][0])).empty();
}

void RegisterServiceObject() {
    // Each creation under kProgId makes a new service object, with its own session.
    RegisterOleClass(protocol::service::kProgId, [] { return std::make_shared<TServiceObject>(); });
}

Variant TServiceObject::Invoke(std::string_view member, DispatchKind kind,
                               std::vector<Variant>& args) {
    // The session's gate may answer a call itself; only when it gives nothing is the member
    // dispatched by name.
    if (std::optional<Variant> answer = session_.Gate(member, args)) return *answer;
    return TAutoObject::Invoke(member, kind, args);
}

void TServiceObject::Cancel() {
    // Cancelling is passed straight to the session.
    session_.Cancel();
}

}  // namespace kz
