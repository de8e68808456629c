// Registered query jobs run with the client's condition.
#include "server/objects/query_server_object.h"

#include "platform/db/provider.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"
#include "server/objects/record_count_query.h"
#include "server/objects/result_set.h"

namespace kz {

using namespace protocol::query;

const char* const kServerVersion = "KZN 9.0";

// Holds what the last GetQueryData left behind: the SQL run, its labels, order and error text, and
// the result behind the provider.
struct TQueryServerObject::State {
    explicit State(TServerSession::Opener opener)
        : Session(std::move(opener)), Module(std::make_unique<TComponent>(nullptr)) {
        Query = new TProvider(Module.get());
        Query->SetName(kProvider);
        // The provider reads through Results, so the result set there is what the client fetches
        // next.
        Query->Connection = &Results;
    }

    TServerSession Session;
    TResultConnection Results;
    std::unique_ptr<TComponent> Module;
    TProvider* Query = nullptr;
    std::string SQLCommand, DisplayLabels, OrderBy, ErrorDetail;

    bool Run(const std::vector<Variant>& request, int64_t& rows);
    void CheckCompany(const std::string& company, const std::string& companyDB);
};

namespace {

// The trimmed text of item i, or empty when the request is shorter.
std::string Item(const std::vector<Variant>& a, int i) {
    return static_cast<size_t>(i) < a.size() ? Trim(VarToStr(a[static_cast<size_t>(i)]))
                                             : std::string();
}

// The job's labels for a count result: one entry per column of the register's result (blank
// where the job gives none), then the labels of the history columns the count adds.
std::string CountLabels(const std::string& labels, size_t columns, const std::string& language) {
    // Blank labels pass unchanged. Otherwise the last two result columns are the history columns:
    // with 5 columns and labels "A;B", the first three entries become A, B and $$1, and the
    // history labels follow.
    if (Trim(labels).empty()) return labels;
    const size_t own = columns >= 2 ? columns - 2 : 0;
    std::vector<std::string> entries = SplitString(labels, ';');
    entries.resize(own, "$$1");
    std::string out;
    for (const std::string& e : entries)
        out += e + ";";
    return out + HistoryColumnLabels(language);
}

// A one-line text: the client shows "ProgVerS" fields separated by ";".
std::string OneLine(std::string s) {
    for (char& c : s)
        if (c == '\r' || c == '\n' || c == ';') c = ' ';
    return s;
}

}  // namespace

void TQueryServerObject::State::CheckCompany(const std::string& company,
                                             const std::string& companyDB) {
    std::string db;
    TConnectResult r = Session.CheckCompany(company, companyDB, db);
    // Any other result of Session.CheckCompany passes without error.
    if (r == crUnknownCompany) throw Exception("Unknown company '" + company + "'");
    if (r == crWrongCompanyDB)
        throw Exception("Company '" + company + "' has no database '" + companyDB + "'");
}

bool TQueryServerObject::State::Run(const std::vector<Variant>& request, int64_t& rows) {
    // Everything is cleared first, so properties read after a failed or unknown job show nothing
    // from the previous request.
    rows = 0;
    SQLCommand.clear();
    DisplayLabels.clear();
    OrderBy.clear();
    ErrorDetail.clear();
    Results.SetResult(nullptr);
    Query->Reset();
    CheckCompany(Item(request, qrCompany), Item(request, qrCompanyDB));
    std::vector<TRow> def = Session.Rows(
        "SELECT QKIND, SQL_TEXT, DISPLAY_LABELS, ORDER_BY FROM KZQUERY WHERE QTABLE=? AND "
        "QNUMBER=?",
        {{"", Variant(UpperCase(Item(request, qrTable)))}, {"", Variant(Item(request, qrNumber))}});
    // An unknown job answers false without raising, whereas an unknown company has already raised
    // above.
    if (def.empty()) return false;
    std::string kind = UpperCase(Trim(VarToStr(def[0][0])));
    std::string sql = Trim(VarToStr(def[0][1]));
    DisplayLabels = VarToStr(def[0][2]);
    OrderBy = Trim(VarToStr(def[0][3]));
    std::string condition = Item(request, qrCondition);
    // The client's condition and the job's order are appended after the job's SQL text.
    if (!condition.empty()) sql += " WHERE " + condition;
    if (!OrderBy.empty()) sql += " ORDER BY " + OrderBy;
    SQLCommand = sql;
    try {
        IServerDatabase& db = Session.Db();
        std::unique_ptr<IDbCursor> cursor = db.OpenReadOnlyQuery(db.Dialect().Adapt(sql), {});
        auto result = std::make_shared<TResultSet>(ReadResultSet(*cursor));
        // The cursor is released before a count runs further queries on the same session.
        cursor.reset();
        // For COUNT jobs the rows read are turned into count rows with history columns, and the
        // labels are padded to match them.
        if (kind == "COUNT") {
            TCountRequest count;
            count.Company = Item(request, qrCompany);
            count.Language = UpperCase(Item(request, qrLanguage));
            count.Estimate = AsksForEstimates(Item(request, qrPageParams));
            *result = RecordCountResult(Session, *result, count);
            DisplayLabels = CountLabels(DisplayLabels, result->Columns.size(), count.Language);
        }
        rows = static_cast<int64_t>(result->Rows.size());
        Results.SetResult(std::move(result));
    } catch (const std::exception& e) {
        // The job was valid; its failure reaches the user through "ProgVerS".
        ErrorDetail = OneLine(e.what());
    }
    // Answers true even when running failed, in which case ErrorDetail carries the message.
    return true;
}

TQueryServerObject::TQueryServerObject(TServerSession::Opener opener)
    : TQueryServerObject(std::make_shared<State>(std::move(opener))) {}

// The bases are built before state_, so the provider lookup captures the State through the
// parameter, and state_ keeps it alive for the object's lifetime. Only kProvider resolves, without
// regard to case.
TQueryServerObject::TQueryServerObject(std::shared_ptr<State> state)
    : TAppServerAutoObject(std::make_shared<TLocalAppServer>(
          [s = state.get()](const std::string& name) -> TProvider* {
              if (!SameText(name, kProvider)) throw Exception("Provider '" + name + "' not found");
              return s->Query;
          },
          [] { return std::vector<std::string>{std::string(kProvider)}; })),
      state_(std::move(state)) {
    State& s = *state_;
    RegisterMethod(kGetQueryData, [&s](std::vector<Variant>& a) {
        RequireArgs(kGetQueryData, a, qaRequest + 1);
        std::vector<Variant> request = ArgArray(a[qaRequest]);
        if (request.size() < static_cast<size_t>(kQueryRequestMinItems))
            throw Exception(std::string(kGetQueryData) + ": the request needs at least " +
                            std::to_string(kQueryRequestMinItems) + " items");
        int64_t rows = 0;
        bool ok = s.Run(request, rows);
        // The row count goes back through the by-reference argument when the caller passed that
        // slot.
        if (a.size() > qaRows) a[qaRows] = Variant(rows);
        return Variant(ok);
    });
    RegisterMethod(kCountRecords, [&s](std::vector<Variant>& a) {
        RequireArgs(kCountRecords, a, caTables + 1);
        s.CheckCompany(VarToStr(a[caCompany]), VarToStr(a[caCompanyDB]));
        std::vector<std::string> tables;
        for (const Variant& t : ArgArray(a[caTables])) {
            // Checked before each push, so a list longer than kMostCountedTables raises before any
            // counting starts.
            if (tables.size() >= kMostCountedTables)
                throw Exception(std::string(kCountRecords) + ": at most " +
                                std::to_string(kMostCountedTables) + " tables at a time");
            tables.push_back(Trim(VarToStr(t)));
        }
        TCountRequest count;
        count.Company = Trim(VarToStr(a[caCompany]));
        // The language item is optional; without it the count request keeps its default language.
        if (a.size() > static_cast<size_t>(caLanguage))
            count.Language = UpperCase(Trim(VarToStr(a[caLanguage])));
        return RowsToVariant(ExactCountResult(s.Session, tables, count).Rows);
    });
    RegisterProperty(kSQLCommand, [&s](std::vector<Variant>&) { return Variant(s.SQLCommand); });
    RegisterProperty(kDisplayLabels,
                     [&s](std::vector<Variant>&) { return Variant(s.DisplayLabels); });
    RegisterProperty(kOrderBy, [&s](std::vector<Variant>&) { return Variant(s.OrderBy); });
    RegisterProperty(kProgVerS, [&s](std::vector<Variant>&) {
        // The version and the last error are joined by ";", which is why OneLine replaces ";" in
        // the error.
        return Variant(std::string(kServerVersion) + ";" + s.ErrorDetail);
    });
}

TQueryServerObject::~TQueryServerObject() = default;

Variant TQueryServerObject::Invoke(std::string_view member, DispatchKind kind,
                                   std::vector<Variant>& args) {
    // When Gate gives an answer, that answer is returned and the member is not dispatched any
    // further.
    if (std::optional<Variant> answer = state_->Session.Gate(member, args)) return *answer;
    return TAppServerAutoObject::Invoke(member, kind, args);
}

void TQueryServerObject::Cancel() {
    state_->Session.Cancel();
}

}  // namespace kz
