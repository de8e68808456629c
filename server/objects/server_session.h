// TServerSession: what one client connection holds on the server: its database connection
// (opened on first use), the logon it made, and the row helpers the server objects share.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/data/server_protocol.h"
#include "platform/rtl/variant.h"
#include "server/db/server_database.h"

namespace kz {

struct TLogon {
    std::string ProgramID;
    std::string UserID;
    std::string CompanyID;
    std::string CompanyDB;
    bool ConnectFlag = false;
    bool ProgramFlagY = false;
};

using TRow = std::vector<Variant>;

class TServerSession {
  public:
    using Opener = std::function<std::unique_ptr<IServerDatabase>()>;
    // Without an opener the process's server database is used.
    explicit TServerSession(Opener opener = {});
    ~TServerSession();

    IServerDatabase& Db();
    // Runs before a lost connection is replaced, so that what reads from it (open cursors) is
    // let go first.
    void SetBeforeReconnect(std::function<void()> handler) {
        beforeReconnect_ = std::move(handler);
    }
    // A further, independent connection to the same database for parallel work, from the
    // session's spares (opened when there is none); given back after the work, it serves the
    // next request instead of a fresh connection. Cancel stops what runs on lent connections.
    std::unique_ptr<IServerDatabase> BorrowAnother();
    void GiveBack(std::unique_ptr<IServerDatabase> db);

    // Sign-in: the members "SignIn" [user, password, out ticket] and "UseTicket" [ticket] are
    // the only ones a connection may call before it is signed in; "SignOut" ends the ticket. Gate
    // answers them (and returns their result) or, for any other member, raises Exception unless
    // signed in.
    std::optional<Variant> Gate(std::string_view member, std::vector<Variant>& args);
    bool SignedIn() const { return !signedInUser_.empty(); }
    const std::string& SignedInUser() const { return signedInUser_; }
    // Raises Exception "Not signed in" unless a sign-in or a ticket succeeded.
    void RequireSignIn() const;

    // Checks user, company and company database; on success the session is logged on. The
    // user must be the one signed in (crUnknownUser otherwise).
    TConnectResult Connect(const TLogon& logon);
    // Whether the company exists and, when a database is named, has that one (db receives the
    // company's database): crOk, crUnknownCompany or crWrongCompanyDB.
    TConnectResult CheckCompany(const std::string& company, const std::string& companyDB,
                                std::string& db);
    bool LoggedOn() const { return loggedOn_; }
    const TLogon& Logon() const { return logon_; }
    // Raises Exception "Not logged on" unless Connect succeeded.
    void RequireLogon() const;
    // The user's group, rights and the program's main-table settings, as name=value lines.
    std::string ServerValues();
    // The value of a name=value line of ServerValues (empty when absent).
    std::string ServerValue(const std::string& name);

    // Every row of a query; texts as UTF-8, typed values otherwise.
    std::vector<TRow> Rows(const std::string& sql, const std::vector<TDbParam>& params = {});
    // The first value of the first row; Null when there is no row.
    Variant Value(const std::string& sql, const std::vector<TDbParam>& params = {});
    // Rows of a statement that came from a client: one SELECT, read-only, dialect adapted.
    std::vector<TRow> ClientRows(const std::string& sql);
    // Stops the statement the session runs now (its connection went away, the server stops);
    // callable from any thread. Cancelled() tells the work of the current request that it was
    // stopped; a new request starts with ClearCancelled.
    void Cancel();
    bool Cancelled() const { return cancelled_; }
    void ClearCancelled() { cancelled_ = false; }
    // A connection from BorrowAnother that the caller keeps for work outliving the request:
    // Cancel no longer reaches it. The function returned takes it back once that work is
    // done, from any thread, if the session still exists then (else it is closed).
    using TGiveBack = std::function<void(std::unique_ptr<IServerDatabase>)>;
    TGiveBack Keep(IServerDatabase* db);

  private:
    void LoadServerValues();
    template <class Read>
    auto Retried(Read read) -> decltype(read(std::declval<IServerDatabase&>()));
    Opener opener_;
    std::function<void()> beforeReconnect_;
    std::unique_ptr<IServerDatabase> db_;
    std::mutex cancelLock_;
    std::atomic<bool> cancelled_{false};
    // Reached by kept connections' give-backs; cleared when the session ends.
    struct TAlive {
        std::mutex lock;
        TServerSession* session = nullptr;
    };
    std::shared_ptr<TAlive> alive_;
    std::vector<std::unique_ptr<IServerDatabase>> spares_;
    std::vector<IServerDatabase*> lent_;
    TLogon logon_;
    bool loggedOn_ = false;
    std::string signedInUser_;
    std::string ticket_;
    std::vector<std::pair<std::string, std::string>> values_;
};

// Text of an argument: Empty and Null give empty text; byte strings are converted to UTF-8.
std::string VarToStr(const Variant& v);
// The elements of a one-dimensional array argument (empty when it is not an array).
std::vector<Variant> ArgArray(const Variant& v);
// Rows as a variant array of row arrays (Empty when there are none).
Variant RowsToVariant(const std::vector<TRow>& rows);
// The server date as "YYYYMMDD".
std::string ServerToday();

}  // namespace kz
