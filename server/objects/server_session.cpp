// A client connection's database, logon and server values.
#include "server/objects/server_session.h"

#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"
#include "server/objects/server_database_source.h"

namespace kz {

TServerSession::TServerSession(Opener opener) : opener_(std::move(opener)) {
    if (!opener_) opener_ = [] { return OpenServerDatabase(); };
}

TServerSession::~TServerSession() {
    // A connection that goes away takes back what it left open.
    if (db_ && db_->InTransaction()) {
        try {
            db_->Rollback();
        } catch (...) {
        }
    }
}

IServerDatabase& TServerSession::Db() {
    // A connection the database has dropped (restarted, ended the session) is replaced; what
    // it had open is gone with it, as after a rollback.
    if (db_ && db_->Lost()) {
        if (beforeReconnect_) beforeReconnect_();
        db_.reset();
    }
    if (!db_) db_ = opener_();
    return *db_;
}

std::unique_ptr<IServerDatabase> TServerSession::OpenAnother() {
    return opener_();
}

TConnectResult TServerSession::Connect(const TLogon& logon) {
    loggedOn_ = false;
    values_.clear();
    if (Trim(logon.UserID).empty() || Trim(logon.CompanyID).empty()) return crBadRequest;
    std::vector<TRow> user =
        Rows("SELECT ENABLED FROM KZUSER WHERE USER_ID=?", {{"", Variant(Trim(logon.UserID))}});
    if (user.empty()) return crUnknownUser;
    if (!user[0][0].IsNull() && UpperCase(Trim(user[0][0].AsString())) == "N")
        return crUserDisabled;
    std::string db;
    TConnectResult company = CheckCompany(Trim(logon.CompanyID), Trim(logon.CompanyDB), db);
    if (company != crOk) return company;
    logon_ = logon;
    logon_.UserID = Trim(logon.UserID);
    logon_.CompanyID = Trim(logon.CompanyID);
    logon_.CompanyDB = db;
    logon_.ProgramID = UpperCase(Trim(logon.ProgramID));
    loggedOn_ = true;
    return crOk;
}

TConnectResult TServerSession::CheckCompany(const std::string& company,
                                            const std::string& companyDB, std::string& db) {
    std::vector<TRow> rows =
        Rows("SELECT COMPANY_DB FROM KZCOMPANY WHERE COMPANY_ID=?", {{"", Variant(company)}});
    if (rows.empty()) return crUnknownCompany;
    db = Trim(VarToStr(rows[0][0]));
    if (!companyDB.empty() && !SameText(db, companyDB)) return crWrongCompanyDB;
    return crOk;
}

void TServerSession::RequireLogon() const {
    if (!loggedOn_) throw Exception("Not logged on: call Connect first");
}

void TServerSession::LoadServerValues() {
    values_.clear();
    auto add = [&](const std::string& name, const Variant& value) {
        std::string text = VarToStr(value);
        // One value per line: line breaks inside a stored statement become blanks.
        for (char& c : text)
            if (c == '\r' || c == '\n') c = ' ';
        values_.emplace_back(name, Trim(text));
    };
    std::vector<TRow> user =
        Rows("SELECT USR_GROUP, EX_POWER, GROUP_LIST FROM KZUSER WHERE USER_ID=?",
             {{"", Variant(logon_.UserID)}});
    std::vector<TRow> power = Rows(
        "SELECT POWER_DATA FROM KZPOWER WHERE USER_ID=? AND PROGRAMME IN (?, '*') "
        "ORDER BY CASE WHEN PROGRAMME='*' THEN 1 ELSE 0 END",
        {{"", Variant(logon_.UserID)}, {"", Variant(logon_.ProgramID)}});
    std::vector<TRow> program = Rows(
        "SELECT M11_TABLE, M11_KEY, M11_SELECT, D11_TABLE, D11_KEY, D11_SELECT, H11_KEY, "
        "MAX_RECORD FROM KZPROGRAM WHERE PROGRAMME=?",
        {{"", Variant(logon_.ProgramID)}});
    add("BaseLimited", Variant("N"));
    add("MAX_RECORD", program.empty() || program[0][7].IsNull() ? Variant(100) : program[0][7]);
    add("USER_GROUP", user.empty() ? Variant() : user[0][0]);
    add("EX_POWER", user.empty() ? Variant() : user[0][1]);
    add("GROUP_LIST", user.empty() ? Variant() : user[0][2]);
    add("POWER_DATA", power.empty() ? Variant() : power[0][0]);
    static const char* kProgramNames[] = {"M11_TABLE", "M11_KEY",    "M11_SELECT", "D11_TABLE",
                                          "D11_KEY",   "D11_SELECT", "H11_KEY"};
    for (int i = 0; i < 7; ++i)
        add(kProgramNames[i], program.empty() ? Variant() : program[0][static_cast<size_t>(i)]);
    add("SQLTYPE", Variant(1));
    add("DBTYPE", Variant(Db().SqlType()));
    add("SERVER_DATE", Variant(ServerToday()));
}

std::string TServerSession::ServerValues() {
    RequireLogon();
    if (values_.empty()) LoadServerValues();
    std::string out;
    for (const auto& [name, value] : values_)
        out.append(name).append("=").append(value).append("\r\n");
    return out;
}

std::string TServerSession::ServerValue(const std::string& name) {
    RequireLogon();
    if (values_.empty()) LoadServerValues();
    for (const auto& [n, value] : values_)
        if (SameText(n, name)) return value;
    return {};
}

namespace {

std::vector<TRow> ReadAll(IDbCursor& cursor) {
    std::vector<TRow> rows;
    const size_t n = cursor.Columns().size();
    while (cursor.Next()) {
        TRow row(n);
        for (size_t i = 0; i < n; ++i)
            row[i] = cursor.Value(static_cast<int>(i));
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

std::vector<TRow> TServerSession::Rows(const std::string& sql,
                                       const std::vector<TDbParam>& params) {
    return ReadAll(*Db().OpenQuery(sql, params));
}

Variant TServerSession::Value(const std::string& sql, const std::vector<TDbParam>& params) {
    std::unique_ptr<IDbCursor> c = Db().OpenQuery(sql, params);
    if (!c->Next() || c->Columns().empty()) return Variant::Null();
    return c->Value(0);
}

std::vector<TRow> TServerSession::ClientRows(const std::string& sql) {
    return ReadAll(*Db().OpenReadOnlyQuery(Db().Dialect().Adapt(sql), {}));
}

std::vector<Variant> ArgArray(const Variant& v) {
    std::vector<Variant> out;
    if (!v.IsArray()) return out;
    for (int i = VarArrayLowBound(v, 1); i <= VarArrayHighBound(v, 1); ++i)
        out.push_back(v[i]);
    return out;
}

Variant RowsToVariant(const std::vector<TRow>& rows) {
    if (rows.empty()) return Variant();
    std::vector<Variant> out;
    out.reserve(rows.size());
    for (const TRow& r : rows)
        out.push_back(VarArrayOf(r));
    return VarArrayOf(out);
}

std::string ServerToday() {
    return FormatDateTime("yyyymmdd", Now());
}

}  // namespace kz
