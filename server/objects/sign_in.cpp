// Password hashes, tickets and the failure pause of sign-in.
#include "server/objects/sign_in.h"

#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"
#include "server/db/server_database.h"

namespace kz {

namespace {

void InitSodium() {
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw Exception("The password library cannot be initialised");
}

// Each hash takes tens of megabytes for a moment: a flood of sign-ins waits its turn instead
// of taking the machine's memory.
class THashSlots {
  public:
    void Acquire() {
        std::unique_lock guard(lock_);
        free_.wait(guard, [this] { return busy_ < kSlots; });
        ++busy_;
    }
    void Release() {
        {
            std::lock_guard guard(lock_);
            --busy_;
        }
        free_.notify_one();
    }

  private:
    static constexpr int kSlots = 2;
    std::mutex lock_;
    std::condition_variable free_;
    int busy_ = 0;
};

THashSlots& HashSlots() {
    static THashSlots slots;
    return slots;
}

struct THashSlot {
    THashSlot() { HashSlots().Acquire(); }
    ~THashSlot() { HashSlots().Release(); }
    THashSlot(const THashSlot&) = delete;
    THashSlot& operator=(const THashSlot&) = delete;
};

// Passwords longer than this are refused before hashing: nobody types them, and the hash of an
// endless text would be work for nothing.
constexpr size_t kMaxPassword = 1024;

// Failures per user name (upper case), kept for names that failed recently only.
struct TFailures {
    int Count = 0;
    std::chrono::steady_clock::time_point NotBefore;
};

class TFailureLog {
  public:
    // Whether an attempt for name may go ahead now.
    bool Allowed(const std::string& name) {
        std::lock_guard guard(lock_);
        auto it = log_.find(name);
        return it == log_.end() || std::chrono::steady_clock::now() >= it->second.NotBefore;
    }
    void Failed(const std::string& name) {
        std::lock_guard guard(lock_);
        auto now = std::chrono::steady_clock::now();
        if (log_.size() >= kMaxNames) Prune(now);
        TFailures& f = log_[name];
        ++f.Count;
        if (f.Count >= kFreeAttempts) {
            int shift = std::min(f.Count - kFreeAttempts, 6);
            f.NotBefore = now + std::chrono::seconds(1 << shift);
        }
    }
    void Succeeded(const std::string& name) {
        std::lock_guard guard(lock_);
        log_.erase(name);
    }
    void Clear() {
        std::lock_guard guard(lock_);
        log_.clear();
    }

  private:
    static constexpr int kFreeAttempts = 3;
    static constexpr size_t kMaxNames = 10000;
    void Prune(std::chrono::steady_clock::time_point now) {
        // Names whose pause is over and that failed long ago go first; a flood of made-up names
        // cannot grow the log beyond its bound.
        for (auto it = log_.begin(); it != log_.end();)
            it = now >= it->second.NotBefore + std::chrono::minutes(10) ? log_.erase(it) : ++it;
        if (log_.size() >= kMaxNames) log_.clear();
    }
    std::mutex lock_;
    std::map<std::string, TFailures> log_;
};

TFailureLog& Failures() {
    static TFailureLog log;
    return log;
}

// A stored form to check against when the user is unknown, so that the answer takes as long.
const std::string& DummyHash() {
    static const std::string hash = HashPassword("no such user");
    return hash;
}

std::string Hex(const unsigned char* data, size_t size) {
    std::string out(size * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), data, size);
    out.pop_back();
    return out;
}

// Tickets are stored as their hash: a copy of the table signs nobody in.
std::string TicketKey(const std::string& ticket) {
    InitSodium();
    unsigned char digest[32];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(ticket.data()),
                       ticket.size(), nullptr, 0);
    return Hex(digest, sizeof digest);
}

int64_t UnixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

std::string HashPassword(const std::string& password) {
    if (password.empty()) throw Exception("A password cannot be empty");
    if (password.size() > kMaxPassword) throw Exception("The password is too long");
    InitSodium();
    char out[crypto_pwhash_STRBYTES];
    THashSlot slot;
    if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw Exception("Not enough memory to hash the password");
    return out;
}

bool PasswordMatches(const std::string& stored, const std::string& password) {
    if (stored.empty() || stored.size() >= crypto_pwhash_STRBYTES || password.size() > kMaxPassword)
        return false;
    InitSodium();
    THashSlot slot;
    return crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) == 0;
}

void SetUserPassword(IServerDatabase& db, const std::string& user, const std::string& password) {
    std::string id = Trim(user);
    std::unique_ptr<IDbCursor> c =
        db.OpenQuery("SELECT USER_ID FROM KZUSER WHERE USER_ID=?", {{"", Variant(id)}});
    if (!c->Next()) throw Exception("Unknown user '" + id + "'");
    std::string hash = HashPassword(password);
    db.StartTransaction();
    try {
        db.ExecSQL("DELETE FROM KZPASSWORD WHERE USER_ID=?", {{"", Variant(id)}});
        db.ExecSQL("INSERT INTO KZPASSWORD (USER_ID, PASSWORD_HASH) VALUES (?, ?)",
                   {{"", Variant(id)}, {"", Variant(hash)}});
        // A new password ends the sessions the old one opened.
        db.ExecSQL("DELETE FROM KZSIGNIN WHERE USER_ID=?", {{"", Variant(id)}});
        db.Commit();
    } catch (...) {
        db.Rollback();
        throw;
    }
}

TSignInResult SignInUser(IServerDatabase& db, std::string& user, const std::string& password,
                         std::string& ticket) {
    ticket.clear();
    std::string id = Trim(user);
    std::string key = UpperCase(id);
    if (!Failures().Allowed(key)) return siTooManyFailures;
    std::string stored, enabled;
    bool known = false;
    if (!id.empty() && id.size() <= 64) {
        std::unique_ptr<IDbCursor> c = db.OpenQuery(
            "SELECT U.USER_ID, U.ENABLED, P.PASSWORD_HASH FROM KZUSER U JOIN "
            "KZPASSWORD P ON P.USER_ID=U.USER_ID WHERE U.USER_ID=?",
            {{"", Variant(id)}});
        if (c->Next()) {
            known = true;
            id = Trim(VarToStr(c->Value(0)));
            enabled = UpperCase(Trim(VarToStr(c->Value(1))));
            stored = VarToStr(c->Value(2));
        }
    }
    bool matches = PasswordMatches(known ? stored : DummyHash(), password) && known;
    if (!matches) {
        Failures().Failed(key);
        return siRefused;
    }
    Failures().Succeeded(key);
    if (enabled == "N") return siUserDisabled;
    user = id;
    ticket = IssueTicket(db, id);
    return siOk;
}

std::string IssueTicket(IServerDatabase& db, const std::string& user) {
    InitSodium();
    unsigned char raw[32];
    randombytes_buf(raw, sizeof raw);
    std::string ticket = Hex(raw, sizeof raw);
    int64_t now = UnixNow();
    db.ExecSQL("DELETE FROM KZSIGNIN WHERE ISSUED<?",
               {{"", Variant(now - kTicketLifetimeSeconds)}});
    db.ExecSQL("INSERT INTO KZSIGNIN (TICKET_HASH, USER_ID, ISSUED) VALUES (?, ?, ?)",
               {{"", Variant(TicketKey(ticket))}, {"", Variant(Trim(user))}, {"", Variant(now)}});
    return ticket;
}

TSignInResult UserOfTicket(IServerDatabase& db, const std::string& ticket, std::string& user) {
    user.clear();
    // A ticket is 64 hexadecimal digits; anything else is not looked up.
    if (ticket.size() != 64 ||
        !std::all_of(ticket.begin(), ticket.end(), [](char c) { return std::isxdigit(c & 0xFF); }))
        return siRefused;
    std::unique_ptr<IDbCursor> c = db.OpenQuery(
        "SELECT S.USER_ID, U.ENABLED FROM KZSIGNIN S JOIN KZUSER U ON U.USER_ID=S.USER_ID "
        "WHERE S.TICKET_HASH=? AND S.ISSUED>=?",
        {{"", Variant(TicketKey(ticket))}, {"", Variant(UnixNow() - kTicketLifetimeSeconds)}});
    if (!c->Next()) return siRefused;
    if (UpperCase(Trim(VarToStr(c->Value(1)))) == "N") return siUserDisabled;
    user = Trim(VarToStr(c->Value(0)));
    return siOk;
}

void RevokeTicket(IServerDatabase& db, const std::string& ticket) {
    db.ExecSQL("DELETE FROM KZSIGNIN WHERE TICKET_HASH=?", {{"", Variant(TicketKey(ticket))}});
}

void ResetSignInFailures() {
    Failures().Clear();
}

}  // namespace kz
