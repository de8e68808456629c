// The host's validator, counter and lookup-window services.
#include "host/host_services.h"

#include <algorithm>

#include "framework/data/brokers_support.h"
#include "framework/data/server_protocol.h"
#include "host/calc_expression.h"
#include "platform/rtl/exceptions.h"

namespace kz {

namespace {

// Forwards a call with its arguments as they are, so that out arguments come back.
Variant Forward(const THostSession& session, std::string_view member, std::vector<Variant>& args) {
    // The member sent is the protocol's name, not the automation name the program called; a is
    // passed by reference, so values the service writes into it are seen by the caller.
    return session.Service().Call(member, args);
}

// Empty or Null gives handle 0; anything else is read as a 64-bit integer.
uintptr_t HandleOf(const Variant& v) {
    if (v.IsEmptyOrNull()) return 0;
    return static_cast<uintptr_t>(v.AsInt64());
}

// A negative count is clamped by max for the reserve, and the loop then adds nothing.
std::vector<std::string> Texts(const Variant& list) {
    std::vector<std::string> out;
    const int count = brokers::ElementCount(list);
    out.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        out.push_back(brokers::ElementText(list, i));
    return out;
}

}  // namespace

// ---- validator -------------------------------------------------------------------------------

TValidatorService::TValidatorService(std::shared_ptr<THostSession> session)
    : session_(std::move(session)) {
    // CheckValue(table, key, company database, parameters, out answer) -> Boolean
    RegisterMethod("CheckValue", [this](std::vector<Variant>& a) {
        // RequireArgs sets a minimum: more arguments than five are forwarded as well.
        RequireArgs("CheckValue", a, 5);
        return Forward(*session_, protocol::service::kCheckValue, a);
    });
    // QueryData(table, key, company database, parameters, out rows) -> Boolean
    RegisterMethod("QueryData", [this](std::vector<Variant>& a) {
        RequireArgs("QueryData", a, 5);
        return Forward(*session_, protocol::service::kQueryData, a);
    });
    // QueryMaxSeq(table, field list, values, text, company, company database, out serial)
    RegisterMethod("QueryMaxSeq", [this](std::vector<Variant>& a) {
        RequireArgs("QueryMaxSeq", a, 7);
        return Forward(*session_, protocol::service::kQueryMaxSeq, a);
    });
    // The setter takes the last argument, which is the assigned value after any index arguments.
    RegisterProperty(
        "ProductID", [this](std::vector<Variant>&) { return Variant(ProductID); },
        [this](std::vector<Variant>& a) { ProductID = a.back().AsInteger(); });
    RegisterProperty(
        "BaseLimited", [this](std::vector<Variant>&) { return Variant(BaseLimited); },
        [this](std::vector<Variant>& a) { BaseLimited = VarToStr(a.back()); });
}

// ---- counter ---------------------------------------------------------------------------------

TCounterService::TCounterService(std::shared_ptr<THostSession> session)
    : session_(std::move(session)) {
    // GetSysInfo(company) -> [names][values]
    RegisterMethod("GetSysInfo", [this](std::vector<Variant>& a) {
        RequireArgs("GetSysInfo", a, 1);
        return Forward(*session_, protocol::service::kGetSysInfo, a);
    });
    // GETCOUNTER(name, parameters, [company, company database])
    RegisterMethod("GETCOUNTER", [this](std::vector<Variant>& a) {
        RequireArgs("GETCOUNTER", a, 2);
        // With only a name and parameters, a company array is appended. It has ccCompanyDB + 1
        // slots, holding the session's company and company database at their indexes, with every
        // other slot Empty. Three or more arguments are forwarded as given.
        if (a.size() < 3) {
            std::vector<Variant> company(protocol::service::ccCompanyDB + 1);
            company[protocol::service::ccCompany] = Variant(session_->CompanyID);
            company[protocol::service::ccCompanyDB] = Variant(session_->CompanyDB);
            a.push_back(VarArrayOf(company));
        }
        return Forward(*session_, protocol::service::kGetCounter, a);
    });
}

// ---- lookup window ---------------------------------------------------------------------------

TLookupWindowService::TLookupWindowService(std::shared_ptr<THostSession> session)
    : session_(std::move(session)) {
    RegisterMethod("F2GetData", [this](std::vector<Variant>& a) {
        // Only the request array is passed on; F2GetData does the work.
        RequireArgs("F2GetData", a, 1);
        return F2GetData(a[0]);
    });
    // GetPhrase2(user, company, window, var text) -> 0 picked, -1 cancelled
    RegisterMethod("GetPhrase2", [this](std::vector<Variant>& a) {
        RequireArgs("GetPhrase2", a, 4);
        // The window is the third argument but goes last in the request, after the current text
        // from the fourth.
        TPhrasePickRequest r{VarToStr(a[0]), VarToStr(a[1]), VarToStr(a[3]), HandleOf(a[2])};
        std::optional<std::string> phrase = session_->Picker()->PickPhrase(r);
        // On cancel the var argument keeps its text; on a pick the phrase is written back into
        // a[3] so the caller sees it.
        if (!phrase) return Variant(-1);
        a[3] = Variant(*phrase);
        return Variant(0);
    });
    // ShowCharaters(user, company, kind, flag, window) -> the chosen characters, or Empty
    RegisterMethod("ShowCharaters", [this](std::vector<Variant>& a) {
        RequireArgs("ShowCharaters", a, 4);
        // The window handle is an optional fifth argument, 0 when absent.
        TCharacterPickRequest r{VarToStr(a[0]), VarToStr(a[1]), a[2].AsInteger(), a[3].AsBoolean(),
                                a.size() > 4 ? HandleOf(a[4]) : 0};
        std::optional<std::string> chars = session_->Picker()->PickCharacters(r);
        return chars ? Variant(*chars) : Variant();
    });
    // GetCalcValue(expression, window) -> the value as text; ECalcError says what is wrong
    RegisterMethod("GetCalcValue", [](std::vector<Variant>& a) {
        RequireArgs("GetCalcValue", a, 1);
        return Variant(CalcValueText(EvaluateCalcExpression(VarToStr(a[0]))));
    });
}

Variant TLookupWindowService::F2GetData(const Variant& request) {
    // Requests with fewer than seven elements are rejected before any element is read.
    if (brokers::ElementCount(request) < 7)
        throw EOleError("F2GetData: the request is an array of 19 elements");
    auto at = [&request](int i) { return brokers::Element(request, i); };
    TLookupPickRequest pick;
    pick.Table = VarToStr(at(0));
    pick.Window = VarToStr(at(1));
    Variant params = at(2);
    pick.ParentWindow = HandleOf(at(7));
    // The request's second flag asks for a pick of several rows.
    pick.MultiSelect = !at(3).IsEmptyOrNull() && at(3).AsBoolean();
    // An array of parameters supplies its last element as the search text, so ["A","B","abc"]
    // gives "abc"; an empty array leaves it empty; a single value gives its own text.
    if (params.IsArray()) {
        int n = brokers::ElementCount(params);
        if (n > 0) pick.SearchText = brokers::ElementText(params, n - 1);
    } else {
        pick.SearchText = VarToStr(params);
    }
    // Only these five elements reach the server; elements 3 and 7 serve the local pick only.
    std::vector<Variant> args{at(0), at(1), params, at(5), at(6)};
    using namespace protocol::service;
    Variant data = session_->Service().Call(kGetLookupData, args);
    pick.Labels = Texts(brokers::Element(data, laLabels));
    Variant rows = brokers::Element(data, laRows);
    pick.Title = brokers::ElementText(data, laTitle);
    Variant key = brokers::Element(data, laKeyColumn);
    // A missing key column counts as column 0.
    pick.KeyColumn = key.IsEmptyOrNull() ? 0 : key.AsInteger();
    pick.Columns = Texts(brokers::Element(data, laColumns));
    // Each row is copied into plain values so the picker can show it and a picked index can be
    // turned back into the same row.
    for (int i = 0; i < brokers::ElementCount(rows); ++i) {
        Variant row = brokers::Element(rows, i);
        std::vector<Variant> values;
        const int count = brokers::ElementCount(row);
        values.reserve(static_cast<size_t>(std::max(count, 0)));
        for (int c = 0; c < count; ++c)
            values.push_back(brokers::Element(row, c));
        pick.Rows.push_back(std::move(values));
    }
    // The picker answers with row indexes; an empty list means nothing was picked.
    std::vector<int> picked = session_->Picker()->PickRows(pick);
    if (picked.empty()) return Variant();
    std::vector<Variant> answer;
    // Out-of-range indexes are skipped. With 3 rows and picks {1, 5}, only row 1 is returned, as a
    // one-element array of row arrays.
    for (int i : picked)
        if (i >= 0 && i < static_cast<int>(pick.Rows.size()))
            answer.push_back(VarArrayOf(pick.Rows[static_cast<size_t>(i)]));
    return answer.empty() ? Variant() : VarArrayOf(answer);
}

}  // namespace kz
