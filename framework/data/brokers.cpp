// TBrokers: identity, binding the services, program and system information, validator and
// counter calls.
#include "framework/data/brokers.h"

#include "framework/data/generation.h"
#include "framework/data/server_protocol.h"

#include <algorithm>

#include "framework/data/brokers_support.h"
#include "platform/db/data_set.h"
#include "platform/db/field.h"
#include "platform/rtl/automation.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/sysutils.h"
#include "platform/vcl/backend.h"

namespace kz {

namespace {

// The answers of an owner that offers no interface: the system's code page, no conversion,
// no window, no lookup capture.
class TNeutralOwner : public IBrokersOwner {
  public:
    // The neutral owner gives an empty caption, zero for every numeric or handle answer except the
    // product ID, ignores stored lookup requests and answers an empty Variant for the stored
    // lookup answer.
    std::string OwnerCaption() const override { return {}; }
    std::string OwnerUICodePage() const override { return SystemCodePageText(); }
    std::string OwnerSystemCodePage() const override { return SystemCodePageText(); }
    uint8_t OwnerConvertKind() const override { return 0; }
    uintptr_t OwnerWindowHandle() override { return 0; }
    // Answers 3, the same value TBrokers::ProductID falls back to when the manager is unbound or
    // fails.
    int32_t OwnerProductID() const override { return 3; }
    uint64_t OwnerUserRights() const override { return 0; }
    uint8_t LookupCaptureState() const override { return 0; }
    void StoreLookupRequest(const Variant&) override {}
    Variant StoredLookupAnswer() const override { return {}; }

  private:
    // Code page 936 or 950 is passed through as its number in text; any other active code page is
    // reported as "437", so on a system with code page 1252 both code-page answers are "437".
    static std::string SystemCodePageText() {
        int acp = GetACP();
        return acp == 936 || acp == 950 ? std::to_string(acp) : "437";
    }
};

}  // namespace

KZ_DEFINE_CLASS(TBrokers, TComponent)
void TBrokers::DescribeClass(TClassBuilder<TBrokers>& b) {
    // Exposes these eight members to the class system under their own names.
    b.Property("ProgramID", &TBrokers::ProgramID)
        .Property("UserID", &TBrokers::UserID)
        .Property("UserGroup", &TBrokers::UserGroup)
        .Property("CompanyID", &TBrokers::CompanyID)
        .Property("CompanyDB", &TBrokers::CompanyDB)
        .Property("ProgramName", &TBrokers::ProgramName)
        .Property("ProgramName2", &TBrokers::ProgramName2)
        .Property("ServiceMask", &TBrokers::ServiceMask);
}

TBrokers::TBrokers(TComponent* owner) : TComponent(owner) {}

// The three services that BindServices obtains from Manager are emptied before Manager itself.
TBrokers::~TBrokers() {
    LookupWindow = Variant();
    Validator = Variant();
    Counter = Variant();
    Manager = Variant();
}

// Callers always get an owner: the component's Owner when it implements IBrokersOwner, otherwise
// one shared neutral owner.
IBrokersOwner& TBrokers::Site() const {
    if (auto* site = dynamic_cast<IBrokersOwner*>(Owner())) return *site;
    static TNeutralOwner neutral;
    return neutral;
}

// Only conversion kinds 1 and 2 go to the owner; any other kind, including the neutral owner's 0,
// returns the text unchanged.
std::string TBrokers::Convert(const std::string& text) const {
    uint8_t kind = Site().OwnerConvertKind();
    if (kind == 1 || kind == 2) return Site().ConvertForDisplay(kind, text);
    return text;
}

// ---- services and information ----------------------------------------------------------------

bool TBrokers::BindServices() {
    // Each service is fetched only when its bit is set in ServiceMask and it is not bound yet, so
    // a second call keeps the services already held. LoadProgramInfo's own result does not change
    // the answer, but an exception from it yields false.
    if (!brokers::IsBound(Manager)) return false;
    try {
        if ((ServiceMask & kServiceValidator) && !brokers::IsBound(Validator))
            Validator = Manager.Call("Com_Validator");
        if ((ServiceMask & kServiceLookupWindow) && !brokers::IsBound(LookupWindow))
            LookupWindow = Manager.Call("Com_F2Window");
        if ((ServiceMask & kServiceCounter) && !brokers::IsBound(Counter))
            Counter = Manager.Call("Com_Counter");
        LoadProgramInfo();
        return true;
    } catch (const std::exception&) {
        // The host could not hand out its services: the user hears it, the caller sees false.
        Beep();
        Beep();
        Beep();
        return false;
    }
}

// The query goes through the counter service, so it gives an empty Variant whenever Counter is
// unbound or the call throws.
Variant TBrokers::SimpleSql(const std::string& sql, const std::string& columns) {
    return GetCounter(
        std::string(protocol::service::kCounterSimpleSql),
        VarArrayOf({Variant(sql), Variant(columns), Variant(CompanyDB), Variant("N")}));
}

bool TBrokers::LoadProgramInfo() {
    // Chosen at compile time; single quotes in ProgramID are doubled, so O'K is sent as 'O''K'.
    if constexpr (kGeneration6) {
        // Generation 6 asks for the title alone, with a query of its own.
        const Variant rows = SimpleSql("SELECT MB002 FROM ADMMB AS ADMMB  WHERE MB001='" +
                                           StringReplaceAll(ProgramID, "'", "''") + "'",
                                       "MB002");
        // The first element may be a row array (its first column is the title) or a plain value.
        const Variant first = brokers::Element(rows, 0);
        ProgramName = first.IsArray() ? brokers::ElementText(first, 0) : VarToStr(first);
        return !ProgramName.empty();
    }
    Variant answer;
    // The validator's "06" check on ADMMB fills answer with the program's row; an unbound
    // validator or a failed call leaves answer empty, which returns false below.
    CheckValue("ADMMB", "06", answer, VarArrayOf({ProgramID, CompanyDB}));
    if (!answer.IsArray() || brokers::ElementCount(answer) == 0) return false;
    auto at = [&answer](int i) { return brokers::ElementText(answer, i); };
    ProgramName = at(0);
    ProgramName2 = at(1);
    ProgramAttr2 = {at(2), at(3)};
    // The attribute fields are taken in the order 4, 6, 5, not in element order.
    ProgramAttr = {at(4), at(6), at(5)};
    ProgramFlagY = at(7) == "Y";
    std::string kind = at(8);
    // "W" gives 1, "E" 2, "Z" 3, anything else 0.
    ProgramKind = kind == "W" ? 1 : kind == "E" ? 2 : kind == "Z" ? 3 : 0;
    // A tenth element replaces ProgramName only when the owner's UI code page is "437".
    if (brokers::ElementCount(answer) > 9 && Site().OwnerUICodePage() == "437") ProgramName = at(9);
    return true;
}

bool TBrokers::LoadSysInfo() {
    if (!brokers::IsBound(Counter)) return false;
    Variant answer;
    try {
        // Any failure of the call gives false, and SysValues is left as it was.
        answer = Counter.Call("GetSysInfo", {CompanyID});
    } catch (const std::exception&) {
        return false;
    }
    std::vector<std::pair<std::string, std::string>> pairs;
    if (!brokers::TwoRowColumns(answer, pairs)) return false;
    for (const auto& [name, value] : pairs)
        if (!name.empty()) SysValues->SetValue(name, value);
    return true;
}

std::string TBrokers::GetSysValue(const std::string& name) const {
    // An empty name is never looked up, and SetSysValue ignores it.
    if (name.empty()) return {};
    return SysValues->Values(name);
}

void TBrokers::SetSysValue(const std::string& name, const std::string& value) {
    if (name.empty()) return;
    SysValues->SetValue(name, value);
}

std::string TBrokers::GetMessage(const std::string& kind, const std::string& code) {
    if (!brokers::IsBound(Manager)) return {};
    try {
        // An unbound manager or a failed call gives an empty text.
        return VarToStr(Manager.Call("GetMessage", {kind, code}));
    } catch (const std::exception&) {
        return {};
    }
}

// ---- validator -----------------------------------------------------------------------------

void TBrokers::PrepareValidator() {
    // Older validators lack these properties; the call itself still works without them.
    try {
        // Each property is set in its own try so that a validator lacking one still receives the
        // other.
        Validator.SetProperty("ProductID", Variant(Site().OwnerProductID()));
    } catch (const std::exception&) {
    }
    try {
        Validator.SetProperty("BaseLimited", Variant(ServerValues->Values("BaseLimited")));
    } catch (const std::exception&) {
    }
}

bool TBrokers::CallValidator(const char* member, const std::string& table, const std::string& key,
                             Variant& answer, const Variant& params) {
    if (!brokers::IsBound(Validator)) return false;
    PrepareValidator();
    try {
        // The fifth argument carries answer in and out: after the call it is read back from
        // args[4]. When the call throws, answer keeps what the caller passed.
        std::vector<Variant> args{table, key, CompanyDB, params, answer};
        bool found = Validator.Call(member, args).AsBoolean();
        answer = args[4];
        return found;
    } catch (const std::exception&) {
        return false;
    }
}

bool TBrokers::CheckValue(const std::string& table, const std::string& key, Variant& answer,
                          const Variant& params) {
    return CallValidator("CheckValue", table, key, answer, params);
}

bool TBrokers::QueryData(const std::string& table, const std::string& key, Variant& answer,
                         const Variant& params) {
    return CallValidator("QueryData", table, key, answer, params);
}

void TBrokers::QueryMaxSeq(TDataSet* dataSet, const std::string& table, std::string& result,
                           const std::string& text, const std::string& fields) {
    // "unKnow" is the result for an unbound validator, a null data set, a false answer or any
    // exception.
    result = "unKnow";
    if (!brokers::IsBound(Validator) || !dataSet) return;
    try {
        std::vector<Variant> values;
        // Every name before the last comma is looked up in the data set; the last field is not.
        // For "A, B,C" the values of A and B (names trimmed) are sent; with no comma no values are
        // sent.
        size_t last = fields.rfind(',');
        if (last != std::string::npos) {
            std::string head = fields.substr(0, last);
            size_t start = 0;
            while (true) {
                size_t comma = head.find(',', start);
                std::string name = Trim(head.substr(start, comma - start));
                values.emplace_back(dataSet->FieldByName(name)->AsString());
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        }
        PrepareValidator();
        std::vector<Variant> args{table,     fields,    VarArrayOf(values), text,
                                  CompanyID, CompanyDB, Variant()};
        // The sequence comes back through the seventh argument and is used only when the call
        // answers true.
        if (Validator.Call("QueryMaxSeq", args).AsBoolean()) result = VarToStr(args[6]);
    } catch (const std::exception&) {
        result = "unKnow";
    }
}

// ---- counter -------------------------------------------------------------------------------

Variant TBrokers::GetCounter(const std::string& name, const Variant& params) {
    if (!brokers::IsBound(Counter)) return {};
    try {
        // The company ID and database always travel as a third argument after the caller's
        // parameters.
        return Counter.Call("GETCOUNTER", {name, params, VarArrayOf({CompanyID, CompanyDB})});
    } catch (const std::exception&) {
        return {};
    }
}

std::string TBrokers::GetProgramName(const std::string& programCode) {
    std::string name = programCode;
    Variant answer = GetCounter(
        "SimpleSQL", VarArrayOf({"SELECT MB002,MB011,MB012,MB013 FROM ADMMB WHERE MB001=" +
                                     QuotedStr(programCode),
                                 "MB002,MB011,MB012,MB013", CompanyDB, "N"}));
    // The program code itself is the answer when no row comes back or the first row is not an
    // array.
    if (brokers::ElementCount(answer) == 0) return name;
    Variant row = brokers::Element(answer, 0);
    if (!row.IsArray()) return name;
    // Column MB011 (index 1) is taken for the "437" UI code page, MB002 (index 0) otherwise.
    return brokers::ElementText(row, Site().OwnerUICodePage() == "437" ? 1 : 0);
}

int TBrokers::MaxRecord() const {
    int32_t value = 0;
    // A missing or non-numeric MAX_RECORD counts as 0; the result is capped at 40, so "100" gives
    // 40, while negative values pass unchanged.
    if (!TryStrToInt(ServerValues->Values("MAX_RECORD"), value)) value = 0;
    return std::min(value, 40);
}

int32_t TBrokers::VersionType() {
    if (!brokers::IsBound(Manager)) return 0;
    try {
        // Any failure reading the property gives 0, as does an unbound manager.
        return Manager.GetProperty("VersionType").AsInteger();
    } catch (const std::exception&) {
        return 0;
    }
}

int32_t TBrokers::ProductID() {
    // Falls back to 3, matching the neutral owner's product ID.
    if (!brokers::IsBound(Manager)) return 3;
    try {
        return Manager.GetProperty("ProductID").AsInteger();
    } catch (const std::exception&) {
        return 3;
    }
}

}  // namespace kz
