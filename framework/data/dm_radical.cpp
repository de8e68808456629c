// TdmRadical: components, connecting and signing on, stamping and settling the system columns,
// and the key conditions built from a record.
#include "framework/data/dm_radical.h"

#include "framework/data/server_protocol.h"

#include <array>
#include <cstdlib>
#include <utility>

#include "framework/data/brokers.h"
#include "framework/data/brokers_support.h"
#if KZ_GENERATION == 6
#include "framework/data/data_dictionary.h"
#endif
#include "framework/data/keystone_ini.h"
#include "framework/data/lang_message.h"
#include "framework/data/libstrs.h"
#include "framework/data/server_protocol.h"
#include "platform/db/client_data_set.h"
#include "platform/db/string_fields.h"
#include "platform/midas/socket_connection.h"
#include "platform/rtl/sysutils.h"

namespace kz {

namespace {

// Program identifiers of the server objects and the members the module calls on them.
constexpr std::string_view kAppServerName = protocol::app::kProgId;
// Any lookup server found on the connection must carry this GUID as well as the program
// identifier.
constexpr std::string_view kLookupServerName = protocol::lookup::kProgId;
constexpr const char* kLookupServerGUID = "{BB19C8CE-93C6-11D2-B924-0080C8938389}";
constexpr std::string_view kMemberUseTicket = protocol::kUseTicket;
constexpr std::string_view kMemberConnect = protocol::app::kConnect;
constexpr std::string_view kMemberSvrData = protocol::app::kSvrData;
constexpr std::string_view kMemberWhatis = protocol::app::kWhatIs;
constexpr const char* kManagerTicket = "Ticket";

// Seven system column names are listed here. IsSystemField compares against them without regard to
// letter case.
constexpr std::array<const char*, 7> kSystemFields = {
    "COMPANY", "CREATOR", "USR_GROUP", "CREATE_DATE", "MODIFIER", "MODI_DATE", "FLAG"};

struct SystemLabel {
    const char* Field;
    const char* Id;
    const char* Default;
};
// Each label has an identifier for the language messages and a default text, which is used when no
// message is found.
constexpr std::array<SystemLabel, 7> kSystemLabels = {{
    {"COMPANY", "sCompany", "公司编号"},
    {"CREATOR", "sCreator", "录入者"},
    {"USR_GROUP", "sGroup", "组编号"},
    {"CREATE_DATE", "sCreateDate", "录入日期"},
    {"MODIFIER", "sModifier", "更改者"},
    {"MODI_DATE", "sModiDate", "更改日期"},
    {"FLAG", "sFlag", "标识"},
}};

bool IsDateTyped(const TField* field) {
    TFieldType t = field->DataType();
    return t == TFieldType::ftDate || t == TFieldType::ftDateTime;
}

// Writes a system column whatever its read-only setting: showing the columns makes them
// read-only for the user, not for the stamping.
void WriteSystemField(TField* field, const std::string& text) {
    // A missing field is ignored, so data sets without some system columns can still be stamped.
    if (!field) return;
    const bool readOnly = field->ReadOnly;
    field->ReadOnly = false;
    try {
        // Date columns take eight-digit dates through StrToDate8. Text that yields 0 clears the
        // field instead of storing a zero date.
        if (IsDateTyped(field)) {
            TDateTime date = StrToDate8(text);
            if (date == 0)
                field->Clear();
            else
                field->SetAsDateTime(date);
        } else {
            field->SetAsString(text);
        }
    } catch (...) {
        field->ReadOnly = readOnly;
        throw;
    }
    field->ReadOnly = readOnly;
}

int FlagValue(const TField* flag) {
    // A flag that is empty or not a number counts as 0.
    return StrToIntDef(Trim(flag->AsString()), 0);
}

// Puts a flag back when the scope ends, whatever way it ends.
class TFlagScope {
  public:
    // The constructor sets the flag to true and keeps its old value. Nested scopes therefore each
    // restore what they found, and only the outermost one clears the flag.
    explicit TFlagScope(bool& flag) : flag_(flag), old_(std::exchange(flag, true)) {}
    ~TFlagScope() { flag_ = old_; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

  private:
    bool& flag_;
    bool old_;
};

// Numbers, dates, times, bytes and auto-increment values go into a condition without quotes. Every
// other type is quoted.
bool UnquotedType(TFieldType t) {
    switch (t) {
        case TFieldType::ftSmallint:
        case TFieldType::ftInteger:
        case TFieldType::ftWord:
        case TFieldType::ftFloat:
        case TFieldType::ftCurrency:
        case TFieldType::ftBCD:
        case TFieldType::ftDate:
        case TFieldType::ftTime:
        case TFieldType::ftDateTime:
        case TFieldType::ftBytes:
        case TFieldType::ftAutoInc:
        case TFieldType::ftLargeint:
            return true;
        default:
            return false;
    }
}

}  // namespace

KZ_DEFINE_CLASS(TdmRadical, TDataModule)
void TdmRadical::DescribeClass(TClassBuilder<TdmRadical>& b) {
    // Properties and handlers are registered with the class builder under these names.
    b.Property("DateKind", &TdmRadical::DateKind)
        .Property("DateSeparator", &TdmRadical::DateSeparator)
        .Property("ConnectFlag", &TdmRadical::ConnectFlag)
        .Property("ServerDate", &TdmRadical::ServerDate)
        .Method("TimeFieldEditMask", &TdmRadical::TimeFieldEditMask)
        .Method("TimeFieldGetText", &TdmRadical::TimeFieldGetText)
        .Method("TimeFieldSetText", &TdmRadical::TimeFieldSetText)
        .Method("TimeFieldValidate", &TdmRadical::TimeFieldValidate)
        .Method("DayFieldEditMask", &TdmRadical::DayFieldEditMask)
        .Method("DayFieldSetText", &TdmRadical::DayFieldSetText)
        .Method("DayFieldValidate", &TdmRadical::DayFieldValidate)
        .Method("MonthFieldEditMask", &TdmRadical::MonthFieldEditMask)
        .Method("MonthFieldSetText", &TdmRadical::MonthFieldSetText)
        .Method("MonthFieldValidate", &TdmRadical::MonthFieldValidate)
        .Method("DateFieldEditMask", &TdmRadical::DateFieldEditMask)
        .Method("DateFieldGetText", &TdmRadical::DateFieldGetText)
        .Method("DateFieldSetText", &TdmRadical::DateFieldSetText)
        .Method("DateFieldValidate", &TdmRadical::DateFieldValidate)
        .Method("DateTimeFieldGetText", &TdmRadical::DateTimeFieldGetText)
        .Method("MDFieldEditMask", &TdmRadical::MDFieldEditMask)
        .Method("MDFieldGetText", &TdmRadical::MDFieldGetText)
        .Method("MDFieldSetText", &TdmRadical::MDFieldSetText)
        .Method("MDFieldValidate", &TdmRadical::MDFieldValidate)
        .Method("YMFieldEditMask", &TdmRadical::YMFieldEditMask)
        .Method("YMFieldGetText", &TdmRadical::YMFieldGetText)
        .Method("YMFieldSetText", &TdmRadical::YMFieldSetText)
        .Method("YMFieldValidate", &TdmRadical::YMFieldValidate)
        .Method("YearFieldEditMask", &TdmRadical::YearFieldEditMask)
        .Method("YearFieldGetText", &TdmRadical::YearFieldGetText)
        .Method("YearFieldSetText", &TdmRadical::YearFieldSetText)
        .Method("PercentFieldEditMask", &TdmRadical::PercentFieldEditMask)
        .Method("PercentFieldGetText", &TdmRadical::PercentFieldGetText)
        .Method("PercentFieldSetText", &TdmRadical::PercentFieldSetText)
        .Method("SecondFieldEditMask", &TdmRadical::SecondFieldEditMask)
        .Method("SecondFldGetText", &TdmRadical::SecondFldGetText)
        .Method("SecondFldSetText", &TdmRadical::SecondFldSetText)
        .Method("DOGetText", &TdmRadical::DOGetText)
        .Method("DOSetText", &TdmRadical::DOSetText)
        .Method("BarCodeFieldSetText", &TdmRadical::BarCodeFieldSetText)
        .Method("CostFieldSetText", &TdmRadical::CostFieldSetText)
        .Method("CustomerFieldSetText", &TdmRadical::CustomerFieldSetText)
        .Method("ProviderFieldSetText", &TdmRadical::ProviderFieldSetText);
}

TdmRadical::TdmRadical(TComponent* owner) : TDataModule(owner) {
    // SOB is only created and named here; nothing in this file uses it.
    SOB = new TComponent(this);
    SOB->SetName("SOB");

    // MIDAS has no address yet: ConnectServer fills it from the client settings before opening.
    MIDAS = new TSocketConnection(this);
    MIDAS->SetName("MIDAS");
    MIDAS->ServerName = kAppServerName;
    MIDAS->SupportCallbacks = false;

    cdsSaveCondition = new TClientDataSet(this);
    cdsSaveCondition->SetName("cdsSaveCondition");
    cdsSaveCondition->ProviderName = "pvdConSave";
    cdsSaveCondition->SetRemoteServer(MIDAS);
    // The index keeps the saved conditions ordered by condition, creator and program.
    cdsSaveCondition->AddIndex("Index1", "NCONDITION;CREATOR;PROGRAMME");
    cdsSaveCondition->SetIndexName("Index1");

    scLookUpData = new TSocketConnection(this);
    scLookUpData->SetName("scLookUpData");
    scLookUpData->ServerName = kLookupServerName;
    scLookUpData->ServerGUID = kLookupServerGUID;
    // This address only applies until ConnectLookupServer copies the main connection's address,
    // port and TLS settings.
    scLookUpData->Address = "127.0.0.1";
    scLookUpData->SupportCallbacks = false;
}

TdmRadical::~TdmRadical() = default;

// ---- connecting ------------------------------------------------------------------------------

void TdmRadical::AfterConnect() {}

void TdmRadical::PresentTicket(TSocketConnection* connection) {
    std::string ticket;
    // Without a broker or a bound manager, an empty ticket is presented, and the server's answer
    // decides.
    if (Brokers && brokers::IsBound(Brokers->Manager)) {
        try {
            ticket = VarToStr(Brokers->Manager.GetProperty(kManagerTicket));
        } catch (const std::exception&) {
            // A host without tickets: the server's refusal below says what is wrong.
        }
    }
    int32_t answer = 0;
    // A failure while presenting the ticket closes the connection before it is passed on. This way
    // a half-signed connection is not left open.
    try {
        answer = connection->AppServer().Call(kMemberUseTicket, {Variant(ticket)}).AsInteger();
    } catch (...) {
        connection->Close();
        throw;
    }
    // An answer of 0 is the only acceptance. Any other answer closes the connection and raises
    // ESignInRefused, with a separate message when there was no ticket to show.
    if (answer == 0) return;
    connection->Close();
    if (ticket.empty())
        throw ESignInRefused("Not signed in: the host holds no sign-in ticket for the server '" +
                             connection->ServerName + "'");
    throw ESignInRefused("The server '" + connection->ServerName +
                         "' refused the sign-in ticket (code " + IntToStr(answer) + ")");
}

bool TdmRadical::ConnectServer() {
    if (!Brokers) throw Exception("The data module " + Name() + " has no broker to connect with");
    std::string host;
    // Port 211 and an empty host apply when the client settings hold no server list or report an
    // error.
    int port = 211;
    bool useTls = false;
    std::string caFile;
    {
        TKeystoneIniC ini;
        if (ini.ErrorCode.empty() && !ini.ServerList.IsEmpty()) {
            host = VarToStr(ini.ServerList.GetElement({0, 0}));
            port = ini.ServerList.GetElement({1, 0}).AsInteger();
        }
        useTls = ini.UseTls;
        caFile = ini.TlsCaFile;
        DBConvertKind = ini.DBConvertKind;
    }
    // A port outside 1 to 65535 is refused before anything is closed or changed.
    if (port <= 0 || port > 65535)
        throw Exception("The server port " + IntToStr(port) + " in the client settings is invalid");

    // The connection is closed and AppServer cleared first, so a reconnect never keeps the old
    // server object.
    MIDAS->Close();
    AppServer = Variant();
    MIDAS->Address = host;
    MIDAS->ObjectBroker = nullptr;
    MIDAS->Port = port;
    MIDAS->UseTls = useTls;
    MIDAS->TlsCaFile = caFile;
    // On 127.0.0.1 the connection creates the server object in process.
    if (!MIDAS->Connected()) MIDAS->Open();
    // An unbound server object returns false before any ticket is shown. A refused ticket throws
    // instead.
    if (!brokers::IsBound(MIDAS->AppServer())) return false;
    PresentTicket(MIDAS);
    AppServer = MIDAS->AppServer();

    // The logon is a six-element text array: program, user, company, company database, ConnectFlag
    // and ProgramFlagY, the last two as text.
    Variant logon = VarArrayCreate({0, 5}, VarType::OleStr);
    logon.PutElement({0}, Variant(Brokers->ProgramID));
    logon.PutElement({1}, Variant(Brokers->UserID));
    logon.PutElement({2}, Variant(Brokers->CompanyID));
    logon.PutElement({3}, Variant(Brokers->CompanyDB));
    logon.PutElement({4}, Variant(VarToStr(Variant(ConnectFlag))));
    logon.PutElement({5}, Variant(VarToStr(Variant(Brokers->ProgramFlagY))));
    const int32_t answer = AppServer.Call(kMemberConnect, {logon}).AsInteger();
    // A refused logon leaves the server without an identity for this connection: it answers
    // nothing more, so the rest of the sign-on would only fail on its first call.
    if (answer != 0) return false;

    // After the logon the order matters. Server values come first, then the lookup server, then
    // the AfterConnect hook, so that subclasses can wire their connections. The data sets open
    // next, and the data dictionary comes last because it only applies to open data sets.
    Brokers->ServerValues->SetText(VarToStr(AppServer.Call(kMemberSvrData)));
    ConnectLookupServer();
    AfterConnect();
    OpenProviderDataSets();
    ApplyDataDictionary();
    return true;
}

bool TdmRadical::ConnectLookupServer() {
    // The lookup server always follows the main connection's address, port and TLS settings. A
    // refused ticket throws, so the result is only ever true.
    scLookUpData->Close();
    scLookUpData->Address = MIDAS->Address;
    scLookUpData->Port = MIDAS->Port;
    scLookUpData->UseTls = MIDAS->UseTls;
    scLookUpData->TlsCaFile = MIDAS->TlsCaFile;
    scLookUpData->Open();
    PresentTicket(scLookUpData);
    return true;
}

void TdmRadical::OpenProviderDataSets() {
    // The loop runs over a copy of the component list, so components created or freed while a data
    // set opens do not disturb it. Only data sets with a provider that are still closed are
    // opened.
    for (TComponent* c : std::vector<TComponent*>(ComponentList())) {
        auto* cds = As<TClientDataSet>(c);
        if (cds && !cds->ProviderName.empty() && !cds->Active()) cds->Open();
    }
}

void TdmRadical::ApplyDataDictionary([[maybe_unused]] TDataSet* dataSet) {
#if KZ_GENERATION == 6
    // The dictionary is created and loaded once for the program. If it did not load, every later
    // call does nothing.
    if (!DataDictionary) {
        DataDictionary = new TDDObject(this);
        DataDictionary->SetName("DataDictionary");
        if (Brokers) DataDictionary->Load(TDDObject::CacheFolder(), Brokers->ProgramID);
    }
    if (!DataDictionary->Loaded()) return;
    // A given data set gets the dictionary alone. Without one, every open client data set of the
    // module gets it.
    if (dataSet) {
        DataDictionary->ApplyTo(dataSet, this);
        return;
    }
    for (TComponent* c : ComponentList())
        if (auto* cds = As<TClientDataSet>(c); cds && cds->Active())
            DataDictionary->ApplyTo(cds, this);
#endif
}

void TdmRadical::LoadServerDate() {
    if (!brokers::IsBound(AppServer)) return;
    try {
        // If the server cannot answer, the local date in YYYYMMDD form is used instead.
        ServerDate = VarToStr(AppServer.Call(kMemberWhatis, {Variant("TODAY")}));
    } catch (const std::exception&) {
        ServerDate = FormatDateTime("YYYYMMDD", Date());
    }
}

// ---- stamping and settling -------------------------------------------------------------------

void TdmRadical::StampRecord(TDataSet* dataSet) {
    // While SettleFlags edits and posts records, stamping is skipped, so settling does not stamp
    // the record again.
    if (settling_ || !dataSet) return;
    TField* flag = dataSet->FindField("FLAG");
    if (!flag) return;
    const int value = FlagValue(flag);
    // A negative flag marks a record that was already stamped and not yet settled. It is not
    // stamped twice.
    if (value < 0) return;
    auto text = [this](std::string TBrokers::*member) {
        return Brokers ? Brokers->*member : std::string();
    };
    switch (dataSet->State()) {
        // A new record gets company, creator, creation date, group and the flag -1. After settling
        // the flag becomes 1.
        case TDataSetState::dsInsert:
            WriteSystemField(dataSet->FindField("COMPANY"), text(&TBrokers::CompanyID));
            WriteSystemField(dataSet->FindField("CREATOR"), text(&TBrokers::UserID));
            WriteSystemField(dataSet->FindField("CREATE_DATE"), ServerDate);
            WriteSystemField(dataSet->FindField("USR_GROUP"), text(&TBrokers::UserGroup));
            WriteSystemField(flag, "-1");
            break;
        case TDataSetState::dsEdit:
            WriteSystemField(dataSet->FindField("MODIFIER"), text(&TBrokers::UserID));
            WriteSystemField(dataSet->FindField("MODI_DATE"), ServerDate);
            // Remainder with the sign of the dividend: 999 wraps to 0.
            WriteSystemField(flag, IntToStr(-(int64_t{value} + 1) % 1000));
            break;
        // Records in any other state are not stamped.
        default:
            break;
    }
}

void TdmRadical::SettleFlags(TDataSet* dataSet) {
    if (!dataSet || !dataSet->Active()) return;
    TField* flag = dataSet->FindField("FLAG");
    std::vector<TDataSet*> nested;
    for (TField* f : dataSet->Fields())
        if (auto* field = As<TDataSetField>(f); field && field->NestedDataSet())
            nested.push_back(field->NestedDataSet());
    // Data sets with neither a flag nor nested details are left untouched, and the cursor is not
    // moved.
    if (!flag && nested.empty()) return;

    // The settling flag is set for the whole walk and restored even if a post fails.
    TFlagScope settling(settling_);
    dataSet->DisableControls();
    TBookmark place = dataSet->GetBookmark();
    try {
        dataSet->First();
        while (!dataSet->Eof()) {
            // The details of each master record are settled while that record is current, because
            // nested data sets show only the current master's rows.
            for (TDataSet* detail : nested)
                SettleFlags(detail);
            if (flag) {
                const int value = FlagValue(flag);
                // Only negative flags change, and they become positive: -6 is posted as 6.
                if (value < 0) {
                    dataSet->Edit();
                    WriteSystemField(flag, IntToStr(-int64_t{value}));
                    dataSet->Post();
                }
            }
            dataSet->Next();
        }
        // The cursor goes back to where it was, if that record still exists, and controls are
        // enabled again even on failure.
        if (dataSet->BookmarkValid(place)) dataSet->GotoBookmark(place);
    } catch (...) {
        dataSet->EnableControls();
        throw;
    }
    dataSet->EnableControls();
}

bool TdmRadical::ApplyDataSet(TDataSet* dataSet) {
    if (!dataSet) return false;
    try {
        // The pending record is stamped as it is posted; settling then makes its mark positive.
        if (dataSet->State() == TDataSetState::dsEdit ||
            dataSet->State() == TDataSetState::dsInsert)
            dataSet->Post();
        SettleFlags(dataSet);
        auto* cds = As<TClientDataSet>(dataSet);
        if (!cds) return true;
        // ApplyUpdates(0) returns the number of failed updates, so the result is true only when
        // none failed. Data sets that are not client data sets return true once settled.
        return cds->ApplyUpdates(0) == 0;
    } catch (const std::exception& e) {
        // The failure is logged and then passed on to the caller.
        WriteAlertLog("Class knlRadical-311", e.what(), "D");
        throw;
    }
}

// ---- system columns ---------------------------------------------------------------------------

bool TdmRadical::IsSystemField(const std::string& name) {
    for (const char* system : kSystemFields)
        if (SameText(name, system)) return true;
    return false;
}

void TdmRadical::FillNullFields(TDataSet* dataSet) {
    if (!dataSet) return;
    // The loop runs over a copy of the field list. Only stored fields that are null and are text,
    // small integer, integer or float are filled: text with "" and numbers with "0".
    for (TField* field : std::vector<TField*>(dataSet->Fields().List())) {
        // Calculated and lookup fields hold no stored value to fill (and may be read-only).
        if (field->FieldKind != TFieldKind::fkData || !field->IsNull()) continue;
        const TFieldType t = field->DataType();
        const bool text = As<TStringField>(field) != nullptr;
        const bool number =
            t == TFieldType::ftSmallint || t == TFieldType::ftInteger || t == TFieldType::ftFloat;
        if (!text && !number) continue;
        // The value is a filler, not a user's entry: it is not validated.
        TFieldNotifyEvent validate = std::exchange(field->OnValidate, TFieldNotifyEvent());
        try {
            field->SetAsString(text ? "" : "0");
        } catch (...) {
            field->OnValidate = validate;
            throw;
        }
        field->OnValidate = validate;
    }
}

void TdmRadical::SetSystemFieldsVisible(TDataSet* dataSet, bool visible) {
    if (!dataSet) return;
    for (TField* field : dataSet->Fields()) {
        if (!IsSystemField(field->FieldName())) continue;
        field->SetVisible(visible);
        // Shown to the user, they are still written only by the stamping.
        field->ReadOnly = visible;
    }
}

void TdmRadical::SetSystemFieldLabels(TDataSet* dataSet) {
    if (!dataSet) return;
    for (const SystemLabel& label : kSystemLabels) {
        TField* field = dataSet->FindField(label.Field);
        if (!field) continue;
        // Each present system column gets its language label, and missing columns are skipped.
        field->SetDisplayLabel(GetLangMessage(false, "TdmRadical", label.Id, label.Default));
    }
    // The two date columns are shown through DateTimeFieldGetText.
    for (const char* name : {"CREATE_DATE", "MODI_DATE"})
        if (TField* field = dataSet->FindField(name))
            field->OnGetText = TFieldGetTextEvent(this, &TdmRadical::DateTimeFieldGetText);
}

void TdmRadical::LocalizeFields() {
    // The conversion kind is read again from the client settings before converting, so a change
    // there takes effect.
    DBConvertKind = TKeystoneIniC().DBConvertKind;
    for (TComponent* c : ComponentList()) {
        auto* cds = As<TClientDataSet>(c);
        if (!cds) continue;
        for (TField* field : cds->Fields()) {
            field->SetDisplayLabel(DataToDisplay(field->DisplayLabel()));
            // Only text and memo fields get conversion handlers, and only where no handler exists
            // yet. Every field's label is converted.
            if (!As<TStringField>(field) && !As<TMemoField>(field)) continue;
            if (!field->OnGetText)
                field->OnGetText = TFieldGetTextEvent(this, &TdmRadical::DOGetText);
            if (!field->OnSetText)
                field->OnSetText = TFieldSetTextEvent(this, &TdmRadical::DOSetText);
        }
    }
}

// ---- key conditions -----------------------------------------------------------------------------

void TdmRadical::BuildKeyCondition(TDataSet* dataSet, const std::string& fields,
                                   std::string& condition, const std::string& qualifier,
                                   const std::string& targets) {
    condition.clear();
    if (!dataSet) return;
    // With no targets, the field list itself supplies them.
    const std::string& targetList = targets.empty() ? fields : targets;
    const int count = CountFields(fields, ",");
    for (int i = 1; i <= count; ++i) {
        std::string name = Trim(GetField(fields, ",", i));
        // A table prefix on a field name is dropped for the lookup, so "A.ITEM" looks up ITEM.
        if (size_t dot = name.find('.'); dot != std::string::npos) name.erase(0, dot + 1);
        TField* field = dataSet->FindField(name);
        if (!field) continue;
        // Targets pair with the field names by position, so a skipped name skips its target.
        std::string target = Trim(GetField(targetList, ",", i));
        if (target.empty()) target = name;
        std::string prefix = qualifier;
        // A prefix on the target replaces the qualifier. For example, fields "A.ITEM,QTY" with
        // qualifier "T" and no targets give "A.ITEM='x' and T.QTY=5".
        if (size_t dot = target.rfind('.'); dot != std::string::npos) {
            prefix = target.substr(0, dot);
            target.erase(0, dot + 1);
        }
        std::string column = prefix;
        if (!column.empty()) column += '.';
        column += target;
        const std::string value =
            UnquotedType(field->DataType()) ? field->AsString() : QuotedStr(field->AsString());
        // Conditions are joined with " and ". Fields the data set lacks add nothing, and when no
        // field is found the result is empty.
        if (!condition.empty()) condition += " and ";
        condition.append(column).append("=").append(value);
    }
}

// ---- conversions and rejections
// ------------------------------------------------------------------

std::string TdmRadical::DataToDisplay(const std::string& text) const {
    return ConvertDisplayText(DBConvertKind, text);
}

std::string TdmRadical::DisplayToData(const std::string& text) const {
    // Kinds 1 and 2 convert back through each other, and any other kind converts with 0.
    const int back = DBConvertKind == 1 ? 2 : DBConvertKind == 2 ? 1 : 0;
    return ConvertDisplayText(back, text);
}

void TdmRadical::Reject(const std::string& code) {
    // Abort follows the message, so the action in progress stops after the user has seen it.
    if (Brokers) Brokers->ShowMessage("E", code, {Variant("")});
    Abort();
}

}  // namespace kz
