// Sign-in on the sample database: nothing answers before it, one answer for a wrong password and
// an unknown user, failures slow down, tickets serve other connections until they expire, and
// client statements cannot read the password and ticket tables.
#include <gtest/gtest.h>

#include "platform/rtl/automation.h"
#include "server/objects/app_server_object.h"
#include "server/objects/lookup_server_object.h"
#include "server/objects/query_server_object.h"
#include "server/objects/sign_in.h"
#include "server/service/service_object.h"
#include "tests/server/sample_database.h"

namespace kz::test {
namespace {

class SignInTest : public SampleDatabaseTest {
  protected:
    void SetUp() override {
        SampleDatabaseTest::SetUp();
        // Clearing the failure count in both SetUp and TearDown keeps the refused sign-ins of one
        // test, such as RepeatedFailuresMakeTheUserWait, from making a later test's sign-ins wait.
        ResetSignInFailures();
    }
    void TearDown() override {
        ResetSignInFailures();
        SampleDatabaseTest::TearDown();
    }
    // Each call builds a new server object with no sign-in of its own, so the tests use it to
    // stand for a new connection. A kind other than the four shown leaves d null and yields a
    // Variant holding a null pointer.
    static Variant Object(const std::string& kind) {
        std::shared_ptr<IDispatch> d;
        if (kind == "app") d = std::make_shared<TAppServerObject>();
        if (kind == "query") d = std::make_shared<TQueryServerObject>();
        if (kind == "lookup") d = std::make_shared<TLookupServerObject>();
        if (kind == "service") d = std::make_shared<TServiceObject>();
        return Variant(d);
    }
    // The answer of "SignIn" and the ticket it gave.
    static int SignIn(const Variant& object, const std::string& user, const std::string& password,
                      std::string* ticket = nullptr) {
        // The third argument is an out parameter. DispatchInvoke writes the ticket back into
        // args[2], which is why the arguments are a named vector that is read after the call.
        std::vector<Variant> args{Variant(user), Variant(password), Variant()};
        int r = DispatchInvoke(object, "SignIn", DispatchKind::Method, args).AsInteger();
        // A refused sign-in is expected to leave an empty string here, so a caller's earlier value
        // does not survive.
        if (ticket) *ticket = VarToStr(args[2]);
        return r;
    }
    // Calls a member with three fixed arguments and returns the exception text, or "answered" when
    // nothing is thrown. Once signed in, a member may still throw for other reasons (wrong
    // arguments, an unknown name), so the tests compare this only with the not-signed-in message.
    static std::string ErrorOf(const Variant& object, const std::string& member) {
        try {
            object.Call(member, {Variant("KZN"), Variant("ADMMA"), Variant()});
        } catch (const std::exception& e) {
            return e.what();
        }
        return "answered";
    }
};

// Every case starts from a new object. The refusal is expected for every member, even
// "NoSuchMember", which no object has. After DS's ticket is presented, the same call may still
// fail, but never with the sign-in message.
TEST_P(SignInTest, EveryObjectRefusesEveryMemberBeforeASignIn) {
    const struct {
        const char* object;
        const char* member;
    } cases[] = {
        {"app", "Connect"},          {"app", "SvrData"},        {"app", "AS_GetRecords"},
        {"app", "LoadTable"},        {"query", "GetQueryData"}, {"query", "AS_GetProviderNames"},
        {"lookup", "GetLookupData"}, {"service", "GetMessage"}, {"service", "GETCOUNTER"},
        {"service", "NoSuchMember"},
    };
    for (const auto& c : cases) {
        Variant object = Object(c.object);
        EXPECT_EQ(ErrorOf(object, c.member), "Not signed in: sign in or present a ticket first")
            << c.object << "." << c.member;
        ASSERT_EQ(SignInAs(object, "DS"), 0);
        EXPECT_NE(ErrorOf(object, c.member), "Not signed in: sign in or present a ticket first")
            << c.object << "." << c.member;
    }
}

TEST_P(SignInTest, WrongPasswordAndUnknownUserGetTheSameAnswer) {
    Variant app = Object("app");
    std::string ticket = "unchanged";
    // The ticket starts as a non-empty value, so the next check shows that the refusal writes an
    // empty ticket and does not just leave the argument alone.
    EXPECT_EQ(SignIn(app, "GUEST", "wrong", &ticket), siRefused);
    EXPECT_EQ(ticket, "");
    // An unknown user, empty names, a 5000-character user and a 100000-character password all get
    // the same siRefused as a wrong password. The last two show that oversized input is refused,
    // not rejected with an error.
    EXPECT_EQ(SignIn(app, "NOBODY", "guest-demo"), siRefused);
    EXPECT_EQ(SignIn(app, "", ""), siRefused);
    EXPECT_EQ(SignIn(app, std::string(5000, 'U'), "x"), siRefused);
    EXPECT_EQ(SignIn(app, "GUEST", std::string(100000, 'p')), siRefused);
    EXPECT_EQ(ErrorOf(app, "SvrData"), "Not signed in: sign in or present a ticket first");
    // A disabled account is the one case that answers with something other than siRefused.
    EXPECT_EQ(SignIn(app, "OLDUSER", "olduser-demo"), siUserDisabled);
    EXPECT_EQ(SignIn(app, "GUEST", "guest-demo", &ticket), siOk);
    // Issued tickets are 64 characters long; UseTicket below also refuses wrong tickets of this
    // length.
    EXPECT_EQ(ticket.size(), 64u);
    // The logon is for the signed-in user only.
    Variant logon = VarArrayOf({Variant("CNTQ08"), Variant("DS"), Variant("KZN"),
                                Variant("KZNDEMO"), Variant("True"), Variant("False")});
    // Element 1 of the logon array is the user name. DS is not the signed-in GUEST, so Connect
    // answers crUnknownUser. Putting GUEST in that element, with every other element unchanged,
    // gives crOk.
    EXPECT_EQ(app.Call("Connect", {logon}).AsInteger(), crUnknownUser);
    logon.PutElement({1}, Variant("GUEST"));
    EXPECT_EQ(app.Call("Connect", {logon}).AsInteger(), crOk);
}

TEST_P(SignInTest, RepeatedFailuresMakeTheUserWait) {
    Variant app = Object("app");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(SignIn(app, "TESTER", "guess " + std::to_string(i)), siRefused) << i;
    // Now even the right password waits its turn; other users are not held up.
    EXPECT_EQ(SignIn(app, "TESTER", "tester-demo"), siTooManyFailures);
    // The hold is per user name: NOBODY still gets the plain siRefused and GUEST signs in, while
    // TESTER is held.
    EXPECT_EQ(SignIn(app, "NOBODY", "a"), siRefused);
    EXPECT_EQ(SignIn(app, "GUEST", "guest-demo"), siOk);
    // Only clearing the failure count lets TESTER's right password succeed again within the test.
    ResetSignInFailures();
    EXPECT_EQ(SignIn(app, "TESTER", "tester-demo"), siOk);
}

TEST_P(SignInTest, ATicketSignsInOtherConnectionsUntilItExpires) {
    std::string ticket;
    // The ticket comes from a service object, yet each new object of all four kinds accepts it.
    ASSERT_EQ(SignIn(Object("service"), "TESTER", "tester-demo", &ticket), siOk);
    for (const char* kind : {"app", "query", "lookup", "service"})
        EXPECT_EQ(Object(kind).Call("UseTicket", {Variant(ticket)}).AsInteger(), siOk) << kind;
    // The refused tickets are: empty, one character, 64 non-hex characters, 64 zeros, and the real
    // ticket shifted left by one with "0" appended. The last one has the right length and nearly
    // the right text.
    for (const std::string& bad : {std::string(), std::string("x"), std::string(64, 'g'),
                                   std::string(64, '0'), ticket.substr(1) + "0"})
        EXPECT_EQ(Object("app").Call("UseTicket", {Variant(bad)}).AsInteger(), siRefused) << bad;

    // Only the hash of a ticket is kept.
    std::unique_ptr<IServerDatabase> db = db_->Open();
    // Matching the plain ticket against TICKET_HASH must find no row.
    std::unique_ptr<IDbCursor> c =
        db->OpenQuery("SELECT COUNT(*) FROM KZSIGNIN WHERE TICKET_HASH=?", {{"", Variant(ticket)}});
    ASSERT_TRUE(c->Next());
    EXPECT_EQ(c->Value(0).AsInteger(), 0);

    // Ages every TESTER sign-in row by one second more than kTicketLifetimeSeconds, so the ticket
    // counts as expired without the test waiting.
    db->ExecSQL("UPDATE KZSIGNIN SET ISSUED=ISSUED-? WHERE USER_ID='TESTER'",
                {{"", Variant(kTicketLifetimeSeconds + 1)}});
    EXPECT_EQ(Object("app").Call("UseTicket", {Variant(ticket)}).AsInteger(), siRefused);
}

TEST_P(SignInTest, SigningOutEndsTheTicketEverywhere) {
    std::string ticket;
    Variant service = Object("service");
    ASSERT_EQ(SignIn(service, "GUEST", "guest-demo", &ticket), siOk);
    Variant app = Object("app");
    ASSERT_EQ(app.Call("UseTicket", {Variant(ticket)}).AsInteger(), siOk);
    // Signing out on the object that issued the ticket refuses that object's own next call and any
    // later UseTicket, even though app had already used the ticket.
    service.Call("SignOut");
    EXPECT_EQ(ErrorOf(service, "GetMessage"), "Not signed in: sign in or present a ticket first");
    EXPECT_EQ(Object("query").Call("UseTicket", {Variant(ticket)}).AsInteger(), siRefused);
}

TEST_P(SignInTest, ANewPasswordEndsTheOldOneAndItsTickets) {
    std::string ticket;
    ASSERT_EQ(SignIn(Object("app"), "GUEST", "guest-demo", &ticket), siOk);
    // The password is changed through a direct database connection, not through a server object.
    // After the change, the old password and the ticket issued under it are refused, and only the
    // new password works.
    SetUserPassword(*db_->Open(), "GUEST", "Another one");
    EXPECT_EQ(SignIn(Object("app"), "GUEST", "guest-demo"), siRefused);
    EXPECT_EQ(Object("app").Call("UseTicket", {Variant(ticket)}).AsInteger(), siRefused);
    EXPECT_EQ(SignIn(Object("app"), "GUEST", "Another one"), siOk);
    // An unknown user and an empty password are both rejected by throwing Exception.
    EXPECT_THROW(SetUserPassword(*db_->Open(), "NOBODY", "x"), Exception);
    EXPECT_THROW(SetUserPassword(*db_->Open(), "GUEST", ""), Exception);

    std::unique_ptr<IDbCursor> c =
        db_->Open()->OpenQuery("SELECT PASSWORD_HASH FROM KZPASSWORD WHERE USER_ID='GUEST'", {});
    ASSERT_TRUE(c->Next());
    std::string stored = c->Value(0).AsString();
    // The stored value must be an Argon2id encoded hash (prefix "$argon2id$") and must not contain
    // the plain password's text.
    EXPECT_EQ(stored.rfind("$argon2id$", 0), 0u) << stored;
    EXPECT_EQ(stored.find("Another"), std::string::npos);
}

TEST_P(SignInTest, ClientStatementsCannotReadPasswordsOrTickets) {
    std::unique_ptr<IServerDatabase> db = db_->Open();
    // Each statement is refused: a direct read of either table, a read of KZPASSWORD hidden in an
    // EXISTS subquery, and one inside a WITH clause written in lower case. KZUSER itself stays
    // readable.
    for (const char* sql :
         {"SELECT * FROM KZPASSWORD", "SELECT USER_ID FROM KZSIGNIN",
          "SELECT U.USER_ID FROM KZUSER U WHERE EXISTS (SELECT 1 FROM KZPASSWORD P WHERE "
          "P.USER_ID=U.USER_ID)",
          "WITH X AS (SELECT PASSWORD_HASH FROM kzpassword) SELECT * FROM X"})
        EXPECT_THROW(db->OpenReadOnlyQuery(sql, {}), Exception) << sql;
    EXPECT_NO_THROW(db->OpenReadOnlyQuery("SELECT USER_ID FROM KZUSER", {}));
}

// The postgresql runs are skipped by SampleDatabaseTest::SetUp when KZ_TEST_PG is unset or empty.
INSTANTIATE_TEST_SUITE_P(Backends, SignInTest, ::testing::ValuesIn(ServerBackends()), BackendName);

}  // namespace
}  // namespace kz::test
