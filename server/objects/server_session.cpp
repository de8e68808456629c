// A client connection's database, logon and server values.
#include "server/objects/server_session.h"

#include "framework/data/server_protocol.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"
#include "server/objects/server_database_source.h"
#include "server/objects/sign_in.h"

namespace kz {

namespace {

// Spare connections a session keeps for parallel work between requests.
constexpr size_t kMaxSpares = 4;

}  // namespace

// A default opener uses the process's server database. alive_ lets give-back functions from Keep
// reach this session for as long as it exists.
TServerSession::TServerSession(Opener opener)
    : opener_(std::move(opener)), alive_(std::make_shared<TAlive>()) {
    if (!opener_) opener_ = [] { return OpenServerDatabase(); };
    alive_->session = this;
}

// The session pointer is cleared under alive_->lock first. A give-back running on another thread
// then either finishes before this point or finds null and lets its connection close. Errors from
// Rollback are swallowed, because a destructor must not throw.
TServerSession::~TServerSession() {
    {
        std::lock_guard guard(alive_->lock);
        alive_->session = nullptr;
    }
    // A connection that goes away takes back what it left open.
    if (db_ && db_->InTransaction()) {
        try {
            db_->Rollback();
        } catch (...) {
        }
    }
}

// beforeReconnect_ runs before the reset, so open cursors let go of the old connection first. The
// new connection is opened outside cancelLock_, so a slow open does not hold up Cancel. Only the
// swap of db_ happens under the lock, which keeps Cancel's view of db_ whole.
IServerDatabase& TServerSession::Db() {
    // A connection the database has dropped (restarted, ended the session) is replaced; what
    // it had open is gone with it, as after a rollback.
    if (db_ && db_->Lost()) {
        if (beforeReconnect_) beforeReconnect_();
        std::lock_guard guard(cancelLock_);
        db_.reset();
    }
    if (!db_) {
        std::unique_ptr<IServerDatabase> opened = opener_();
        std::lock_guard guard(cancelLock_);
        db_ = std::move(opened);
    }
    return *db_;
}

// Spares are taken from the back, and any that are lost are dropped along the way. If none is
// usable, a new one is opened outside the lock. The raw pointer stays in lent_, within reach of
// Cancel, until GiveBack or Keep removes it.
std::unique_ptr<IServerDatabase> TServerSession::BorrowAnother() {
    std::unique_ptr<IServerDatabase> db;
    {
        std::lock_guard guard(cancelLock_);
        while (!spares_.empty() && !db) {
            db = std::move(spares_.back());
            spares_.pop_back();
            if (db->Lost()) db.reset();
        }
    }
    if (!db) db = opener_();
    std::lock_guard guard(cancelLock_);
    lent_.push_back(db.get());
    return db;
}

// A null connection is ignored. One that is not kept as a spare (lost, inside a transaction, or
// with four spares already held) is closed when db goes out of scope.
void TServerSession::GiveBack(std::unique_ptr<IServerDatabase> db) {
    if (!db) return;
    std::lock_guard guard(cancelLock_);
    std::erase(lent_, db.get());
    // A connection left inside a transaction or lost is not worth keeping.
    if (!db->Lost() && !db->InTransaction() && spares_.size() < kMaxSpares)
        spares_.push_back(std::move(db));
}

// SignIn needs args to reach index saPassword. A failed SignIn also ends any logon. The ticket
// slot, when present, is overwritten even on failure, where it receives empty text.
std::optional<Variant> TServerSession::Gate(std::string_view member, std::vector<Variant>& args) {
    if (SameText(member, protocol::kSignIn)) {
        if (args.size() <= protocol::saPassword)
            throw Exception("SignIn needs a user and a password");
        std::string user = VarToStr(args[protocol::saUser]);
        std::string ticket;
        TSignInResult r = SignInUser(Db(), user, VarToStr(args[protocol::saPassword]), ticket);
        if (r == siOk) {
            signedInUser_ = user;
            ticket_ = ticket;
        } else {
            signedInUser_.clear();
            ticket_.clear();
            loggedOn_ = false;
        }
        if (args.size() > protocol::saTicket) args[protocol::saTicket] = Variant(ticket);
        return Variant(static_cast<int32_t>(r));
    }
    if (SameText(member, protocol::kUseTicket)) {
        if (args.empty()) throw Exception("UseTicket needs a ticket");
        std::string user;
        TSignInResult r = UserOfTicket(Db(), VarToStr(args[0]), user);
        // A logon survives only when the ticket is valid for the user already signed in. For
        // example, if A is signed in and a valid ticket for B arrives, loggedOn_ is cleared and B
        // becomes the signed-in user.
        if (r != siOk || !SameText(user, signedInUser_)) loggedOn_ = false;
        signedInUser_ = r == siOk ? user : std::string();
        ticket_ = r == siOk ? VarToStr(args[0]) : std::string();
        return Variant(static_cast<int32_t>(r));
    }
    if (SameText(member, protocol::kSignOut)) {
        // The ticket ends for every connection that presented it.
        if (!ticket_.empty()) RevokeTicket(Db(), ticket_);
        ticket_.clear();
        signedInUser_.clear();
        loggedOn_ = false;
        return Variant();
    }
    // Any other member requires a sign-in. nullopt tells the caller to dispatch the member itself.
    RequireSignIn();
    return std::nullopt;
}

void TServerSession::RequireSignIn() const {
    if (signedInUser_.empty()) throw Exception("Not signed in: sign in or present a ticket first");
}

TConnectResult TServerSession::Connect(const TLogon& logon) {
    // Logon and cached values are reset first, so a Connect that fails or raises leaves the
    // session logged off.
    loggedOn_ = false;
    values_.clear();
    RequireSignIn();
    if (Trim(logon.UserID).empty() || Trim(logon.CompanyID).empty()) return crBadRequest;
    if (!SameText(Trim(logon.UserID), signedInUser_)) return crUnknownUser;
    std::vector<TRow> user =
        Rows("SELECT ENABLED FROM KZUSER WHERE USER_ID=?", {{"", Variant(Trim(logon.UserID))}});
    if (user.empty()) return crUnknownUser;
    // Only an ENABLED of "N" (after trimming, in any case) disables the user; Null counts as
    // enabled.
    if (!user[0][0].IsNull() && UpperCase(Trim(user[0][0].AsString())) == "N")
        return crUserDisabled;
    std::string db;
    TConnectResult company = CheckCompany(Trim(logon.CompanyID), Trim(logon.CompanyDB), db);
    if (company != crOk) return company;
    // The stored logon keeps trimmed identifiers, the company's database as stored (not as
    // requested), and an upper-case ProgramID.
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
    // An empty companyDB accepts any database. Otherwise the names are compared without regard to
    // case.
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
    // A row for the exact program sorts before the '*' row, so power[0] is the program-specific
    // one when both exist.
    std::vector<TRow> power = Rows(
        "SELECT POWER_DATA FROM KZPOWER WHERE USER_ID=? AND PROGRAMME IN (?, '*') "
        "ORDER BY CASE WHEN PROGRAMME='*' THEN 1 ELSE 0 END",
        {{"", Variant(logon_.UserID)}, {"", Variant(logon_.ProgramID)}});
    std::vector<TRow> program = Rows(
        "SELECT M11_TABLE, M11_KEY, M11_SELECT, D11_TABLE, D11_KEY, D11_SELECT, H11_KEY, "
        "MAX_RECORD FROM KZPROGRAM WHERE PROGRAMME=?",
        {{"", Variant(logon_.ProgramID)}});
    add("BaseLimited", Variant("N"));
    // MAX_RECORD falls back to 100 when the program is unknown or its column 7 is Null.
    add("MAX_RECORD", program.empty() || program[0][7].IsNull() ? Variant(100) : program[0][7]);
    add("USER_GROUP", user.empty() ? Variant() : user[0][0]);
    add("EX_POWER", user.empty() ? Variant() : user[0][1]);
    add("GROUP_LIST", user.empty() ? Variant() : user[0][2]);
    add("POWER_DATA", power.empty() ? Variant() : power[0][0]);
    static const char* kProgramNames[] = {"M11_TABLE", "M11_KEY",    "M11_SELECT", "D11_TABLE",
                                          "D11_KEY",   "D11_SELECT", "H11_KEY"};
    // Columns 0 to 6 of the program row line up with kProgramNames; column 7 is MAX_RECORD, taken
    // above.
    for (int i = 0; i < 7; ++i)
        add(kProgramNames[i], program.empty() ? Variant() : program[0][static_cast<size_t>(i)]);
    add("SQLTYPE", Variant(1));
    add("DBTYPE", Variant(Db().SqlType()));
    add("SERVER_DATE", Variant(ServerToday()));
}

std::string TServerSession::ServerValues() {
    RequireLogon();
    // Values are loaded once per logon and cached in values_, which Connect clears. Lines keep the
    // order of LoadServerValues and end with CR LF, for example
    // "BaseLimited=N\r\nMAX_RECORD=100\r\n".
    if (values_.empty()) LoadServerValues();
    std::string out;
    for (const auto& [name, value] : values_)
        out.append(name).append("=").append(value).append("\r\n");
    return out;
}

std::string TServerSession::ServerValue(const std::string& name) {
    RequireLogon();
    if (values_.empty()) LoadServerValues();
    // The first name that matches without regard to case wins. An absent name and an empty value
    // both give empty text.
    for (const auto& [n, value] : values_)
        if (SameText(n, name)) return value;
    return {};
}

namespace {

// A result larger than this is refused rather than built in memory: no client could take it.
constexpr size_t kMaxResultBytes = size_t{256} << 20;

size_t SizeOf(const Variant& v) {
    // This is a rough size: a string counts its length plus 16, and any other value counts 16. For
    // example, "abc" counts 19.
    return v.IsString() ? v.AsString().size() + 16 : 16;
}

std::vector<TRow> ReadAll(IDbCursor& cursor) {
    std::vector<TRow> rows;
    const size_t n = cursor.Columns().size();
    size_t bytes = 0;
    while (cursor.Next()) {
        TRow row(n);
        for (size_t i = 0; i < n; ++i) {
            row[i] = cursor.Value(static_cast<int>(i));
            bytes += SizeOf(row[i]);
        }
        // The total covers every row read so far and is checked after each row, so reading stops
        // once the sum passes 256 MB (268435456 bytes).
        if (bytes > kMaxResultBytes)
            throw Exception("The result is larger than the server allows (" +
                            std::to_string(kMaxResultBytes >> 20) + " MB): narrow the condition");
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

template <class Read>
auto TServerSession::Retried(Read read) -> decltype(read(std::declval<IServerDatabase&>())) {
    // The retry happens only when db_ is found lost after the failure; any other error is
    // rethrown. The second attempt is not guarded. Its Db() call replaces the lost connection and
    // first runs beforeReconnect_.
    try {
        return read(Db());
    } catch (const std::exception&) {
        // A read that finds the connection lost runs once more on a fresh one; nothing was
        // changed, and outside a transaction nothing else is lost with the old connection.
        if (!db_ || !db_->Lost()) throw;
    }
    return read(Db());
}

std::vector<TRow> TServerSession::Rows(const std::string& sql,
                                       const std::vector<TDbParam>& params) {
    // The cursor is a temporary, so it is released as soon as ReadAll has returned its rows.
    return Retried([&](IServerDatabase& db) { return ReadAll(*db.OpenQuery(sql, params)); });
}

Variant TServerSession::Value(const std::string& sql, const std::vector<TDbParam>& params) {
    return Retried([&](IServerDatabase& db) {
        std::unique_ptr<IDbCursor> c = db.OpenQuery(sql, params);
        // Null is returned both when there is no row and when the result has no columns.
        if (!c->Next() || c->Columns().empty()) return Variant::Null();
        return c->Value(0);
    });
}

std::vector<TRow> TServerSession::ClientRows(const std::string& sql) {
    return Retried([&](IServerDatabase& db) {
        // The client's statement is adapted to the connection's dialect and opened read-only, with
        // no parameters.
        return ReadAll(*db.OpenReadOnlyQuery(db.Dialect().Adapt(sql), {}));
    });
}

TServerSession::TGiveBack TServerSession::Keep(IServerDatabase* db) {
    {
        // Removing the pointer from lent_ takes the connection out of Cancel's reach.
        std::lock_guard guard(cancelLock_);
        std::erase(lent_, db);
    }
    // The lambda shares ownership of alive_, so it stays usable after the session is gone. In that
    // case the connection in back is closed when the lambda returns.
    return [alive = alive_](std::unique_ptr<IServerDatabase> back) {
        std::lock_guard guard(alive->lock);
        if (alive->session) alive->session->GiveBack(std::move(back));
    };
}

void TServerSession::Cancel() {
    // The flag is set before taking the lock, so the request's work can see it even while the lock
    // is busy. The lock then keeps db_ and lent_ steady while each connection is cancelled.
    cancelled_ = true;
    std::lock_guard guard(cancelLock_);
    if (db_) db_->Cancel();
    for (IServerDatabase* db : lent_)
        db->Cancel();
}

std::vector<Variant> ArgArray(const Variant& v) {
    std::vector<Variant> out;
    if (!v.IsArray()) return out;
    // Only dimension 1 is read, between its own low and high bounds, which need not start at 0.
    for (int i = VarArrayLowBound(v, 1); i <= VarArrayHighBound(v, 1); ++i)
        out.push_back(v[i]);
    return out;
}

Variant RowsToVariant(const std::vector<TRow>& rows) {
    // No rows give Empty rather than an empty array.
    if (rows.empty()) return Variant();
    std::vector<Variant> out;
    out.reserve(rows.size());
    for (const TRow& r : rows)
        out.push_back(VarArrayOf(r));
    return VarArrayOf(out);
}

std::string ServerToday() {
    // The date comes from Now(), on the server's clock.
    return FormatDateTime("yyyymmdd", Now());
}

}  // namespace kz
