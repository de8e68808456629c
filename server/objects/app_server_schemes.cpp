// The user's saved query schemes: listing, storing, deleting and renaming. Each member returns
// an error text, empty on success; a user reaches only the schemes of the logon.
#include <cctype>

#include "platform/rtl/sysutils.h"
#include "server/objects/app_server_object.h"
#include "server/objects/app_server_state.h"

namespace kz {

using namespace protocol::app;

namespace {

// Longest scheme name that ReadKey accepts, measured by Length after trimming; the error text
// ReadKey returns spells out the same 20.
constexpr size_t kMaxSchemeName = 20;

// One scheme's identity as KZCONDITION rows are matched on it: the name, the creator and the
// upper-cased program.
struct TSchemeKey {
    std::string Name, User, Program;
};

// [name, user, program] checked against the logon; returns an error text or empty.
std::string ReadKey(TServerSession& session, const Variant& v, TSchemeKey& key) {
    std::vector<Variant> a = ArgArray(v);
    if (a.size() < kSchemeKeyItems) return "The scheme key needs a name, a user and a program";
    key.Name = Trim(VarToStr(a[skName]));
    key.User = Trim(VarToStr(a[skUser]));
    key.Program = UpperCase(Trim(VarToStr(a[skProgram])));
    // The program is upper-cased so every statement matches it in one form, while name and user
    // keep the case they were sent in. The user is compared without regard to case, and before the
    // name is checked, so a key of another user is refused even when its name is empty or too
    // long.
    if (!SameText(key.User, session.Logon().UserID))
        return "Schemes of another user cannot be changed";
    if (key.Name.empty()) return "The scheme name is empty";
    if (static_cast<size_t>(Length(key.Name)) > kMaxSchemeName)
        return "The scheme name is longer than 20 characters";
    return {};
}

// True when at least one row has the key; it is called inside Guarded, so the check and the write
// that follows share one transaction.
bool SchemeExists(TServerSession& s, const TSchemeKey& k) {
    return s.Value(
                "SELECT COUNT(*) FROM KZCONDITION WHERE NCONDITION=? AND CREATOR=? AND "
                "PROGRAMME=?",
                {{"", Variant(k.Name)}, {"", Variant(k.User)}, {"", Variant(k.Program)}})
               .AsInt64() > 0;
}

// The first eight digits of a date-time text ("2024/05/15 10:20:30" gives "20240515").
std::string DateOfText(const std::string& text) {
    std::string digits;
    for (char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
        if (digits.size() == 8) break;
    }
    // Texts with fewer than eight digits, such as an empty one or "15.5.24" with six, fall back to
    // ServerToday; digits after the eighth, such as the time, are ignored.
    return digits.size() == 8 ? digits : ServerToday();
}

// Runs a change in its own transaction; returns an error text or empty.
template <class F>
std::string Guarded(TServerSession& s, F&& change) {
    // An error text from change rolls back just as an exception does, so a refused insert or
    // rename leaves nothing behind; an exception's text becomes the returned error instead of
    // reaching the caller.
    IServerDatabase& db = s.Db();
    try {
        db.StartTransaction();
        std::string error = change();
        if (error.empty())
            db.Commit();
        else
            db.Rollback();
        return error;
    } catch (const std::exception& e) {
        if (db.InTransaction()) db.Rollback();
        return e.what();
    }
}

}  // namespace

void TAppServerObject::RegisterSchemeMembers() {
    State& st = *state_;
    // Points the pvdConSave provider at one user's schemes for one program, with a missing user or
    // program item falling back to the logon's. Reset makes the provider's next read use the new
    // parameters. It answers an empty text on success.
    RegisterMethod(kLoadTable, [&st](std::vector<Variant>& a) {
        RequireArgs(kLoadTable, a, 1);
        st.Session.RequireLogon();
        std::vector<Variant> k = ArgArray(a[0]);
        std::string user =
            k.size() > slUser ? Trim(VarToStr(k[slUser])) : st.Session.Logon().UserID;
        std::string program = k.size() > slProgram ? UpperCase(Trim(VarToStr(k[slProgram])))
                                                   : st.Session.Logon().ProgramID;
        if (!SameText(user, st.Session.Logon().UserID))
            return Variant(std::string("Schemes of another user cannot be read"));
        st.ConSave->Params = {{"CREATOR", Variant(user)}, {"PROGRAMME", Variant(program)}};
        st.ConSave->Reset();
        return Variant(std::string());
    });
    RegisterMethod(kInsertConTable, [&st](std::vector<Variant>& a) {
        RequireArgs(kInsertConTable, a, 1);
        st.Session.RequireLogon();
        // The seven items follow the sc indexes; name, user and program are repacked into a
        // three-item key so that ReadKey checks them as it does for the other members.
        std::vector<Variant> v = ArgArray(a[0]);
        if (v.size() < kSchemeItems) return Variant(std::string("A scheme needs seven items"));
        TSchemeKey key;
        std::string error =
            ReadKey(st.Session, VarArrayOf({v[scName], v[scUser], v[scProgram]}), key);
        if (!error.empty()) return Variant(error);
        std::string date = DateOfText(VarToStr(v[scDate]));
        std::string text = VarToStr(v[scCondition]);
        // An empty active page stores 0, and an empty replace flag means no replace, so an
        // existing scheme is then refused with an error text.
        int page = v[scActivePage].IsEmptyOrNull() ? 0 : v[scActivePage].AsInteger();
        bool replace = !v[scReplace].IsEmptyOrNull() && v[scReplace].AsBoolean();
        return Variant(Guarded(st.Session, [&]() -> std::string {
            IServerDatabase& db = st.Session.Db();
            if (SchemeExists(st.Session, key)) {
                if (!replace) return "A scheme named '" + key.Name + "' already exists";
                db.ExecSQL(
                    "UPDATE KZCONDITION SET CREATE_DATE=?, VCONDITION=?, ActivePage=? "
                    "WHERE NCONDITION=? AND CREATOR=? AND PROGRAMME=?",
                    {{"", Variant(date)},
                     {"", Variant(text)},
                     {"", Variant(page)},
                     {"", Variant(key.Name)},
                     {"", Variant(key.User)},
                     {"", Variant(key.Program)}});
                return {};
            }
            db.ExecSQL(
                "INSERT INTO KZCONDITION (NCONDITION, CREATOR, PROGRAMME, CREATE_DATE, "
                "VCONDITION, ActivePage) VALUES (?, ?, ?, ?, ?, ?)",
                {{"", Variant(key.Name)},
                 {"", Variant(key.User)},
                 {"", Variant(key.Program)},
                 {"", Variant(date)},
                 {"", Variant(text)},
                 {"", Variant(page)}});
            return {};
        }));
    });
    RegisterMethod(kDeleteConTable, [&st](std::vector<Variant>& a) {
        RequireArgs(kDeleteConTable, a, 1);
        st.Session.RequireLogon();
        TSchemeKey key;
        std::string error = ReadKey(st.Session, a[0], key);
        if (!error.empty()) return Variant(error);
        return Variant(Guarded(st.Session, [&]() -> std::string {
            int64_t n = st.Session.Db().ExecSQL(
                "DELETE FROM KZCONDITION WHERE NCONDITION=? AND CREATOR=? AND PROGRAMME=?",
                {{"", Variant(key.Name)}, {"", Variant(key.User)}, {"", Variant(key.Program)}});
            // No matching row gives an error text, which makes Guarded roll back.
            return n == 0 ? "There is no scheme named '" + key.Name + "'" : std::string();
        }));
    });
    RegisterMethod(kChangeConName, [&st](std::vector<Variant>& a) {
        RequireArgs(kChangeConName, a, 2);
        st.Session.RequireLogon();
        TSchemeKey from, to;
        // Both keys must belong to the logon; the second is read only when the first passed, so
        // the first key's error is the one returned.
        std::string error = ReadKey(st.Session, a[0], from);
        if (error.empty()) error = ReadKey(st.Session, a[1], to);
        if (!error.empty()) return Variant(error);
        if (!SameText(from.Program, to.Program))
            return Variant(std::string("A scheme cannot move to another program"));
        return Variant(Guarded(st.Session, [&]() -> std::string {
            // The names are compared with case, so renaming to the same name skips the check and
            // just rewrites the row. The row is found by the old key, and its user and program do
            // not change.
            if (from.Name != to.Name && SchemeExists(st.Session, to))
                return "A scheme named '" + to.Name + "' already exists";
            int64_t n = st.Session.Db().ExecSQL(
                "UPDATE KZCONDITION SET NCONDITION=? WHERE NCONDITION=? AND CREATOR=? AND "
                "PROGRAMME=?",
                {{"", Variant(to.Name)},
                 {"", Variant(from.Name)},
                 {"", Variant(from.User)},
                 {"", Variant(from.Program)}});
            return n == 0 ? "There is no scheme named '" + from.Name + "'" : std::string();
        }));
    });
}

}  // namespace kz
