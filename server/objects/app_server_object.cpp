// The program's application server object: logon, server values, main table and colours.
#include "server/objects/app_server_object.h"
#include "server/db/sql_text.h"

#include <cctype>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"
#include "server/objects/app_server_state.h"

namespace kz {

using namespace protocol::app;

namespace {

bool TextIsTrue(const std::string& s) {
    // The text is trimmed and compared case-insensitively, so " yes " counts as true. Both "-1"
    // and "1" count as true. Anything else, the empty string included, is false.
    std::string u = UpperCase(Trim(s));
    return u == "TRUE" || u == "-1" || u == "1" || u == "Y" || u == "YES";
}

// A condition or order a client sends: "All" means none.
std::string ClientClause(const Variant& v) {
    // "All" is matched after trimming and without regard to case, so " all " gives an empty
    // clause, which callers treat as no condition or order.
    std::string s = Trim(VarToStr(v));
    return SameText(s, "All") ? std::string() : s;
}

std::string WithoutTrailingSemicolons(std::string sql) {
    // Strips semicolons and blanks from the end, so "SELECT * FROM T ; ;" becomes "SELECT * FROM
    // T". A WHERE, ORDER BY or LIMIT can then be appended.
    sql = Trim(sql);
    while (!sql.empty() && sql.back() == ';')
        sql = Trim(sql.substr(0, sql.size() - 1));
    return sql;
}

// True when the upper-cased text holds a WHERE outside parentheses and quotes.
bool HasOuterWhere(const std::string& sql) {
    // A single quote toggles the quoted state, so a doubled quote inside a literal toggles twice
    // and leaves the state unchanged. Only a WHERE at depth 0 with no letter or digit on either
    // side counts. "SELECT * FROM T WHERE A=1" gives true. "SELECT * FROM (SELECT * FROM T WHERE
    // A=1) Q" gives false.
    std::string u = UpperCase(sql);
    int depth = 0;
    bool quoted = false;
    for (size_t i = 0; i < u.size(); ++i) {
        char c = u[i];
        if (c == '\'') quoted = !quoted;
        if (quoted) continue;
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if (depth == 0 && u.compare(i, 5, "WHERE") == 0 &&
            (i == 0 || !std::isalnum(static_cast<unsigned char>(u[i - 1]))) &&
            (i + 5 >= u.size() || !std::isalnum(static_cast<unsigned char>(u[i + 5]))))
            return true;
    }
    return false;
}

}  // namespace

// Creates the three providers with Module as their owner. ConSave's fixed text has two "?"
// placeholders, filled from its Params when a logon succeeds.
TAppServerObject::State::State(TServerSession::Opener opener)
    : Session(std::move(opener)), Module(std::make_unique<TComponent>(nullptr)) {
    Main = new TProvider(Module.get());
    Main->SetName(kMainProvider);
    Color = new TProvider(Module.get());
    Color->SetName(kColorProvider);
    ConSave = new TProvider(Module.get());
    ConSave->SetName(kSchemeProvider);
    ConSave->CommandText =
        "SELECT NCONDITION, CREATOR, PROGRAMME, CREATE_DATE, VCONDITION, "
        "ActivePage AS \"ActivePage\" FROM KZCONDITION WHERE CREATOR=? AND PROGRAMME=? "
        "ORDER BY NCONDITION";
    ConSave->KeyFields = "NCONDITION;CREATOR;PROGRAMME";

    // Before the session reconnects, each provider drops its cursor and its pointer to the old
    // connection, and the client query wrapper is released. Provider() builds them again against
    // the new connection on the next request.
    Session.SetBeforeReconnect([this] {
        for (TProvider* p : {Main, Color, ConSave}) {
            p->Reset();
            p->Connection = nullptr;
        }
        ClientQueries.reset();
    });
    // The request carries the condition and order at drCondition and drOrder. A missing item gives
    // an empty clause, and so does "All".
    Main->OnDataRequest = TDataRequestEvent::Function([this](TObject*, const Variant& input) {
        std::vector<Variant> a = ArgArray(input);
        MainCondition = a.size() > drCondition ? ClientClause(a[drCondition]) : std::string();
        MainOrder = a.size() > drOrder ? ClientClause(a[drOrder]) : std::string();
        // The colour data's cursor may still be handing out packets: it is left alone.
        ConfigureMainOnly();
        return Variant();
    });
    Color->OnDataRequest = TDataRequestEvent::Function([this](TObject*, const Variant& input) {
        std::vector<Variant> a = ArgArray(input);
        ColorCondition = a.size() > drCondition ? ClientClause(a[drCondition]) : std::string();
        ColorOrder = a.size() > drOrder ? ClientClause(a[drOrder]) : std::string();
        ConfigureColorOnly();
        return Variant();
    });
}

TAppServerObject::State::~State() = default;

// Logon is checked before the provider is looked up, and the database is reached only for a known
// provider. ClientQueries is created lazily. After a reconnect it is rebuilt around the new
// database.
TProvider* TAppServerObject::State::Provider(const std::string& name) {
    Session.RequireLogon();
    TComponent* c = Module->FindComponent(name);
    auto* p = dynamic_cast<TProvider*>(c);
    if (!p) throw Exception("Provider '" + name + "' not found");
    // First the database (a lost connection is replaced here, letting go of the old cursors).
    IServerDatabase& db = Session.Db();
    if (!ClientQueries) ClientQueries = std::make_unique<TClientQueryConnection>(db);
    // Main and colour queries carry client conditions; the scheme query is our own.
    p->Connection = p == ConSave ? static_cast<IDbConnection*>(&db)
                                 : static_cast<IDbConnection*>(ClientQueries.get());
    return p;
}

// M11_SELECT wins over M11_TABLE. The table is used only when no select text is set, and then it
// must be a plain identifier. For table T and condition "A=1", the result is "SELECT * FROM T
// WHERE A=1". When the select text already has an outer WHERE, " AND (A=1)" is appended instead.
std::string TAppServerObject::State::MainSql(const std::string& condition,
                                             const std::string& order) {
    std::string table = Session.ServerValue("M11_TABLE");
    std::string sql = WithoutTrailingSemicolons(Session.ServerValue("M11_SELECT"));
    if (sql.empty()) {
        if (!IsSqlIdentifier(table)) throw Exception("The program has no main table");
        sql = "SELECT * FROM " + table;
    }
    if (!condition.empty())
        sql += HasOuterWhere(sql) ? " AND (" + condition + ")" : " WHERE " + condition;
    if (!order.empty()) sql += " ORDER BY " + order;
    return sql;
}

void TAppServerObject::State::ConfigureMain() {
    // Rebuilds both queries from the same server values. OnDataRequest calls only one of the two.
    ConfigureMainOnly();
    ConfigureColorOnly();
}

void TAppServerObject::State::ConfigureMainOnly() {
    // M11_KEY may be comma-separated. "ID,LINE" gives KeyFields "ID;LINE", and when the client
    // sent no order it gives ORDER BY ID,LINE. A TopRow of 0 adds no LIMIT. A TableName that is
    // not an identifier is left empty. Reset drops the old cursor, so the next request runs the
    // new text.
    std::string table = Session.ServerValue("M11_TABLE");
    std::string keys = StringReplaceAll(Session.ServerValue("M11_KEY"), ",", ";");
    std::string order = MainOrder.empty() ? StringReplaceAll(keys, ";", ",") : MainOrder;
    std::string limit = TopRow > 0 ? " LIMIT " + IntToStr(TopRow) : std::string();
    Main->CommandText = MainSql(MainCondition, order) + limit;
    Main->TableName = IsSqlIdentifier(table) ? table : std::string();
    Main->KeyFields = keys;
    Main->Reset();
}

void TAppServerObject::State::ConfigureColorOnly() {
    // Follows the same rules as the main query but uses the colour condition and order, and sets
    // no TableName.
    std::string keys = StringReplaceAll(Session.ServerValue("M11_KEY"), ",", ";");
    std::string limit = TopRow > 0 ? " LIMIT " + IntToStr(TopRow) : std::string();
    std::string colorOrder = ColorOrder.empty() ? StringReplaceAll(keys, ";", ",") : ColorOrder;
    Color->CommandText = MainSql(ColorCondition, colorOrder) + limit;
    Color->KeyFields = keys;
    Color->Reset();
}

TAppServerObject::TAppServerObject(TServerSession::Opener opener)
    : TAppServerObject(std::make_shared<State>(std::move(opener))) {}

// The local app server reaches the providers through a raw State pointer, while state_ keeps State
// alive for as long as this object exists. The provider names it lists are the three made in
// State's constructor.
TAppServerObject::TAppServerObject(std::shared_ptr<State> state)
    : TAppServerAutoObject(std::make_shared<TLocalAppServer>(
          [s = state.get()](const std::string& name) { return s->Provider(name); },
          [] {
              return std::vector<std::string>{std::string(kMainProvider),
                                              std::string(kColorProvider),
                                              std::string(kSchemeProvider)};
          })),
      state_(std::move(state)) {
    RegisterMembers();
    RegisterSchemeMembers();
}

TAppServerObject::~TAppServerObject() = default;

void TAppServerObject::RegisterMembers() {
    // The registered lambdas hold State by reference, which stays valid because state_ owns it.
    State& s = *state_;
    RegisterMethod(kConnect, [&s](std::vector<Variant>& a) {
        RequireArgs(kConnect, a, 1);
        std::vector<Variant> items = ArgArray(a[0]);
        // A request with fewer than kConnectMinItems items returns crBadRequest without calling
        // Connect. Missing optional flags read as false.
        if (items.size() < kConnectMinItems) return Variant(static_cast<int32_t>(crBadRequest));
        TLogon logon;
        logon.ProgramID = VarToStr(items[ciProgram]);
        logon.UserID = VarToStr(items[ciUser]);
        logon.CompanyID = VarToStr(items[ciCompany]);
        logon.CompanyDB = VarToStr(items[ciCompanyDB]);
        logon.ConnectFlag =
            items.size() > ciConnectFlag && TextIsTrue(VarToStr(items[ciConnectFlag]));
        logon.ProgramFlagY =
            items.size() > ciProgramFlagY && TextIsTrue(VarToStr(items[ciProgramFlagY]));
        TConnectResult r = s.Session.Connect(logon);
        // A successful logon clears the client conditions, orders and TopRow, so the new session
        // starts from the full main query. It also binds ConSave's two placeholders to the
        // logged-on user and programme.
        if (r == crOk) {
            s.MainCondition.clear();
            s.MainOrder.clear();
            s.ColorCondition.clear();
            s.ColorOrder.clear();
            s.TopRow = 0;
            s.ConSave->Params = {{"CREATOR", Variant(s.Session.Logon().UserID)},
                                 {"PROGRAMME", Variant(s.Session.Logon().ProgramID)}};
            s.ConfigureMain();
        }
        return Variant(static_cast<int32_t>(r));
    });
    RegisterMethod(kSvrData,
                   [&s](std::vector<Variant>&) { return Variant(s.Session.ServerValues()); });
    RegisterMethod(kWhatIs, [&s](std::vector<Variant>& a) {
        RequireArgs(kWhatIs, a, 1);
        std::string what = UpperCase(Trim(VarToStr(a[0])));
        // Both back ends join texts with "||" and limit rows with LIMIT: dialect 1.
        if (what == kWhatIsSqlType) return Variant(static_cast<uint8_t>(1));
        if (what == kWhatIsToday) return Variant(ServerToday());
        if (what == kWhatIsDbType) return Variant(s.Session.Db().SqlType());
        if (what == kWhatIsUser) return Variant(s.Session.Logon().UserID);
        if (what == kWhatIsCompany) return Variant(s.Session.Logon().CompanyID);
        // An unrecognised word gives an empty Variant.
        return Variant();
    });
    RegisterMethod(kGetRecCount, [&s](std::vector<Variant>&) {
        // Counts the rows of the main query under the client's condition, with no ORDER BY and
        // ignoring TopRow, by wrapping it as a subquery. An empty result gives 0.
        s.Session.RequireLogon();
        std::vector<TRow> rows =
            s.Session.ClientRows("SELECT COUNT(*) FROM (" + s.MainSql(s.MainCondition, "") + ") Q");
        return rows.empty() ? Variant(0) : rows[0][0];
    });
    RegisterMethod(kSetTopRow, [&s](std::vector<Variant>& a) {
        RequireArgs(kSetTopRow, a, 1);
        s.Session.RequireLogon();
        // An empty, null or non-positive argument gives 0, meaning no LIMIT. Both queries are then
        // rebuilt.
        int n = a[0].IsEmptyOrNull() ? 0 : a[0].AsInteger();
        s.TopRow = n > 0 ? n : 0;
        s.ConfigureMain();
        return Variant(std::string());
    });
    RegisterMethod(kGetFormat, [&s](std::vector<Variant>& a) {
        RequireArgs(kGetFormat, a, 2);
        s.Session.RequireLogon();
        // Looks up the company-wide row (USER_ID '*') for the trimmed company and the upper-cased,
        // trimmed programme. The answer is always returned as text.
        Variant v = s.Session.Value(
            "SELECT CONTENT FROM KZUSERDEF WHERE COMPANY=? AND USER_ID='*' AND PROGRAMME=? AND "
            "SECTION='FORMAT'",
            {{"", Variant(Trim(VarToStr(a[0])))}, {"", Variant(UpperCase(Trim(VarToStr(a[1]))))}});
        return Variant(VarToStr(v));
    });
    // GetBaseLimitedRecs(prefix, condition, count) -> [records the user may see of those the
    // condition selects, their keys]; -1 when the user's base-data rights restrict nothing.
    RegisterMethod(kGetBaseLimitedRecs, [&s](std::vector<Variant>& a) {
        RequireArgs(kGetBaseLimitedRecs, a, 2);
        s.Session.RequireLogon();
        return s.BaseLimitedRecords(VarToStr(a[0]), Trim(VarToStr(a[1])));
    });
}

Variant TAppServerObject::State::BaseLimitedRecords(std::string prefix,
                                                    const std::string& condition) {
    // Normalises the prefix first: "m11" becomes "M11_". When there is no valid table, no limit
    // rows, or only blank limit terms, the result is [-1, ""]. Non-blank terms are joined as "(A)
    // AND (B)", and the client's condition is added with AND.
    Variant unrestricted = VarArrayOf({Variant(-1), Variant(std::string())});
    prefix = UpperCase(Trim(prefix));
    if (prefix.find('_') == std::string::npos) prefix += "_";
    const std::string table = Trim(Session.ServerValue(prefix + "TABLE"));
    if (!IsSqlIdentifier(table)) return unrestricted;
    std::vector<TRow> limits =
        Session.Rows("SELECT CONDITION FROM KZBASELIMIT WHERE USER_ID=? AND TABLE_NAME=?",
                     {{"", Variant(Session.Logon().UserID)}, {"", Variant(UpperCase(table))}});
    std::string where;
    for (const TRow& limit : limits) {
        const std::string term = Trim(VarToStr(limit[0]));
        if (term.empty()) continue;
        where += (where.empty() ? "(" : " AND (") + term + ")";
    }
    if (where.empty()) return unrestricted;
    if (!condition.empty()) where += " AND (" + condition + ")";

    // Keeps only key names that are identifiers. If none are left, it throws.
    std::vector<std::string> keys;
    for (const std::string& k :
         SplitFieldNames(StringReplaceAll(Session.ServerValue(prefix + "KEY"), ",", ";")))
        if (IsSqlIdentifier(k)) keys.push_back(k);
    if (keys.empty()) throw Exception("The table " + table + " has no key fields");
    std::string columns;
    for (const std::string& k : keys)
        columns += (columns.empty() ? "" : ",") + k;
    // Keys go back as the client builds them: each value padded to its column, joined by "-".
    std::vector<int> widths;
    {
        IServerDatabase& db = Session.Db();
        std::unique_ptr<IDbCursor> probe =
            db.OpenReadOnlyQuery("SELECT " + columns + " FROM " + table + " WHERE 1=0", {});
        for (const TDbColumn& c : probe->Columns())
            widths.push_back(c.DataType == TFieldType::ftString ? c.Size : 0);
    }
    std::vector<TRow> rows = Session.ClientRows("SELECT " + columns + " FROM " + table + " WHERE " +
                                                where + " ORDER BY " + columns);
    std::string list;
    // With widths {5,0} and values "AB" and 7, the key is "AB   -7". Keys are joined with ";", and
    // the count is the number of rows read.
    for (const TRow& row : rows) {
        std::string key;
        for (size_t i = 0; i < row.size(); ++i) {
            std::string text = VarToStr(row[i]);
            const int width = i < widths.size() ? widths[i] : 0;
            if (static_cast<int>(text.size()) < width)
                text.append(static_cast<size_t>(width) - text.size(), ' ');
            if (i) key += "-";
            key += text;
        }
        if (!list.empty()) list += ";";
        list += key;
    }
    return VarArrayOf({Variant(static_cast<int32_t>(rows.size())), Variant(list)});
}

Variant TAppServerObject::Invoke(std::string_view member, DispatchKind kind,
                                 std::vector<Variant>& args) {
    // The session may answer a member itself. In that case normal dispatch is skipped.
    if (std::optional<Variant> answer = state_->Session.Gate(member, args)) return *answer;
    return TAppServerAutoObject::Invoke(member, kind, args);
}

void TAppServerObject::Cancel() {
    // Forwards the cancel request to the session.
    state_->Session.Cancel();
}

}  // namespace kz
