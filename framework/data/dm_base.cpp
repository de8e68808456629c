// TdmBase: components, opening the main data set after the logon, the hooks of the main data
// set, the select lists of the main and detail queries, and the base-data rights check.
#include "framework/data/dm_base.h"

#include "platform/vcl/ww_controls.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <vector>

#include "framework/data/brokers.h"
#include "framework/data/brokers_support.h"
#include "framework/data/libstrs.h"
#include "framework/data/server_protocol.h"
#include "platform/db/client_data_set.h"
#include "platform/db/data_source.h"
#include "platform/midas/socket_connection.h"
#include "platform/rtl/sysutils.h"

namespace kz {

namespace {

// Joins the padded texts of a record's key fields into one key, e.g. "X1   " and "7" give "X1
// -7".
constexpr const char* kKeySeparator = "-";
// How many withheld keys CheckBaseLimitedRecs lists before it ends the list with ";...".
constexpr int kListedWithheld = 4;

// Puts a flag back when the scope ends, whatever way it ends.
class TValueScope {
  public:
    // Saves the flag's current value before setting the new one, so the destructor puts back what
    // was there when the scope began. Copying is disabled because two copies would each restore
    // the flag.
    TValueScope(bool& flag, bool value) : flag_(flag), old_(flag) { flag_ = value; }
    ~TValueScope() { flag_ = old_; }
    TValueScope(const TValueScope&) = delete;
    TValueScope& operator=(const TValueScope&) = delete;

  private:
    bool& flag_;
    bool old_;
};

// True when the first character of text is c, without regard to case.
bool BeginsWith(const std::string& text, char c) {
    // The cast keeps toupper away from negative char values. c must be given in upper case, since
    // only text[0] is upper-cased.
    return !text.empty() && std::toupper(static_cast<unsigned char>(text[0])) == c;
}

// The position of the first of words in text at or after from; npos when none occurs.
size_t FindFirstOf(const std::string& text, std::initializer_list<const char*> words,
                   size_t from = 0) {
    // npos is the largest size_t, so any found position wins the min. For "A LEFT JOIN B INNER
    // JOIN C" the result is the position of LEFT.
    size_t best = std::string::npos;
    for (const char* w : words)
        best = std::min(best, text.find(w, from));
    return best;
}

// A select list without its first column and with " AS " dropped.
std::string ColumnsAfterFirst(std::string list) {
    // The " AS " replacement matches upper case only, and both callers pass upper-cased text.
    list = Trim(StringReplaceAll(list, " AS ", " "));
    // The first column ends at the first comma outside parentheses.
    int depth = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i] == '(') ++depth;
        if (list[i] == ')') --depth;
        // A comma counts only at depth zero or below, so "ID, SUM(A,B) X, C" gives "SUM(A,B) X,
        // C". The "<= 0" also accepts a comma after a stray ")".
        if (list[i] == ',' && depth <= 0) return Trim(list.substr(i + 1));
    }
    // A list with no top-level comma has only its first column, so nothing is left.
    return {};
}

// Keys of the permitted records as the server lists them: an array of texts, or one text of
// keys separated by ";". Trailing blanks do not count.
std::set<std::string> PermittedKeys(const Variant& list) {
    std::set<std::string> keys;
    if (list.IsArray()) {
        for (const Variant& v : brokers::Elements(list))
            keys.insert(TrimRight(VarToStr(v)));
        return keys;
    }
    const std::string text = VarToStr(list);
    size_t start = 0;
    // The "<=" also yields the segment after a final ";", so "A;B;" gives {"A", "B", ""}. Empty
    // text gives {""}.
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        keys.insert(TrimRight(text.substr(start, end - start)));
        start = end + 1;
    }
    return keys;
}

}  // namespace

// Describes to the class model the properties and handlers that are reachable by name.
KZ_DEFINE_CLASS(TdmBase, TdmRadical)
void TdmBase::DescribeClass(TClassBuilder<TdmBase>& b) {
    b.Property("MasterKey", &TdmBase::MasterKey)
        .Property("MainTable", &TdmBase::MainTable)
        .Property("RecordCount", &TdmBase::RecordCount)
        .Property("ScrollHookActive", &TdmBase::ScrollHookActive)
        .Property("SysDecimalFields", &TdmBase::SysDecimalFields)
        .Property("MoneyAutoZero", &TdmBase::MoneyAutoZero)
        .Property("MoneyThousand", &TdmBase::MoneyThousand)
        .Property("QuantityAutoZero", &TdmBase::QuantityAutoZero)
        .Property("QuantityThousand", &TdmBase::QuantityThousand)
        .Method("NumberFieldSetText", &TdmBase::NumberFieldSetText)
        .Method("MoneyFieldGetText", &TdmBase::MoneyFieldGetText)
        .Method("QuantityFieldGetText", &TdmBase::QuantityFieldGetText)
        .Method("cdsMainBeforeOpen", &TdmBase::cdsMainBeforeOpen)
        .Method("cdsMainAfterOpen", &TdmBase::cdsMainAfterOpen)
        .Method("cdsMainAfterEdit", &TdmBase::cdsMainAfterEdit)
        .Method("cdsMainBeforePost", &TdmBase::cdsMainBeforePost)
        .Method("cdsMainBeforeScroll", &TdmBase::cdsMainBeforeScroll)
        .Method("cdsMainAfterScroll", &TdmBase::cdsMainAfterScroll)
        .Method("cdsMainNewRecord", &TdmBase::cdsMainNewRecord);
}

#if KZ_GENERATION != 6
KZ_DEFINE_CLASS(TCurrencySetting, TPersistent)
void TCurrencySetting::DescribeClass(TClassBuilder<TCurrencySetting>& b) {
    b.Property("MF005", &TCurrencySetting::MF005)
        .Property("Currency", &TCurrencySetting::Currency)
        .Property("MF004", &TCurrencySetting::MF004)
        .Property("MF003", &TCurrencySetting::MF003)
        .Property("MF006", &TCurrencySetting::MF006);
}
#endif

KZ_DEFINE_CLASS(TDecimalsObject, TObject)
void TDecimalsObject::DescribeClass(TClassBuilder<TDecimalsObject>&) {}

int TCurrencyEntry::Decimals(int kind) const {
    switch (kind) {
        case dkPrice:
            return MF003;
        case dkAmount:
            return MF004;
        case dkCost:
            return MF005;
        case dkTotalCost:
            return MF006;
        default:
            return -1;
    }
}

const char* DecimalKindName(int kind) {
    static const char* const kNames[kDecimalKindCount] = {"dkPrice", "dkAmount", "dkCost",
                                                          "dkTotalCost"};
    // Any kind outside 0..3 gives "", never an out-of-range read.
    return kind >= 0 && kind < kDecimalKindCount ? kNames[kind] : "";
}

bool ContainsWholeWord(std::string_view list, std::string_view name) {
    if (name.empty()) return false;
    auto separator = [](char c) {
        return c == '\n' || c == '\r' || c == ' ' || c == ',' || c == ':' || c == ';';
    };
    const std::string upperList = UpperCase(list);
    const std::string upperName = UpperCase(name);
    // Searching again from at + 1 tries every occurrence. With list "QTY1,QTY" and name "QTY", the
    // hit at 0 fails because "1" follows it, and the hit at 5 succeeds.
    for (size_t at = upperList.find(upperName); at != std::string::npos;
         at = upperList.find(upperName, at + 1)) {
        const size_t end = at + upperName.size();
        if ((at == 0 || separator(upperList[at - 1])) &&
            (end == upperList.size() || separator(upperList[end])))
            return true;
    }
    return false;
}

// ---- creation and destruction ------------------------------------------------------------------

TdmBase::TdmBase(TComponent* owner)
    : TdmRadical(owner),
      PrecisionList(std::make_unique<TStringList>()),
      QuantityDecimals(std::make_unique<TStringList>()),
      CurrencyFields(std::make_unique<TStringList>()),
      CurrencySettings(std::make_unique<TStringList>()) {
    // PacketRecords 20 holds until AfterConnect replaces it with the broker's record limit. With
    // FetchOnDemand off, further packets come only from cdsMainBeforeScroll.
    cdsMain = new TwwClientDataSet(this);
    cdsMain->SetName("cdsMain");
    cdsMain->SetRemoteServer(MIDAS);
    cdsMain->ProviderName = std::string(protocol::app::kMainProvider);
    cdsMain->PacketRecords = 20;
    cdsMain->FetchOnDemand = false;
    cdsMain->ValidateWithMask = true;
    cdsMain->BeforeOpen = TDataSetNotifyEvent(this, &TdmBase::cdsMainBeforeOpen);
    cdsMain->AfterOpen = TDataSetNotifyEvent(this, &TdmBase::cdsMainAfterOpen);
    cdsMain->AfterEdit = TDataSetNotifyEvent(this, &TdmBase::cdsMainAfterEdit);
    cdsMain->BeforePost = TDataSetNotifyEvent(this, &TdmBase::cdsMainBeforePost);
    cdsMain->BeforeScroll = TDataSetNotifyEvent(this, &TdmBase::cdsMainBeforeScroll);
    cdsMain->AfterScroll = TDataSetNotifyEvent(this, &TdmBase::cdsMainAfterScroll);
    cdsMain->OnNewRecord = TDataSetNotifyEvent(this, &TdmBase::cdsMainNewRecord);

    dsMain = new TDataSource(this);
    dsMain->SetName("dsMain");
    dsMain->SetDataSet(cdsMain);

    // The colours of the records; the generation-6 module has no colour data set.
    if constexpr (kGeneration6) return;
    // The colour data set gets its provider name only in AfterConnect, and OpenProviderDataSets
    // passes it over.
    cdsMainColor = new TClientDataSet(this);
    cdsMainColor->SetName("cdsMainColor");
    cdsMainColor->SetRemoteServer(MIDAS);
    cdsMainColor->PacketRecords = 20;
    cdsMainColor->FetchOnDemand = false;

    dsMainColor = new TDataSource(this);
    dsMainColor->SetName("dsMainColor");
    dsMainColor->SetDataSet(cdsMainColor);
}

TdmBase::~TdmBase() {
    // The entry objects are deleted here by hand. The string lists themselves are members, so they
    // are destroyed after this body has run.
    for (int i = 0; i < QuantityDecimals->Count(); ++i)
        delete QuantityDecimals->Objects(i);
    for (int i = 0; i < CurrencySettings->Count(); ++i)
        delete CurrencySettings->Objects(i);
}

void TdmBase::BeforeDestruction() {
    // The data sets close and the connection ends while the components are all still there.
    for (TComponent* c : ComponentList())
        if (auto* dataSet = As<TDataSet>(c)) {
            // Any exception from Close is swallowed, so one data set cannot stop the others from
            // closing or the connection from ending.
            try {
                dataSet->Close();
            } catch (...) {
                // A data set that cannot close cleanly is freed with the module all the same.
            }
        }
    // The connection closes only after every data set has been closed.
    if (MIDAS->Connected()) MIDAS->Close();
    TdmRadical::BeforeDestruction();
}

// ---- connecting ------------------------------------------------------------------------------

bool TdmBase::IsLocalServer() const {
    // Only this exact address counts after trimming; a host name such as "localhost" does not.
    return Trim(MIDAS->Address) == "127.0.0.1";
}

std::string TdmBase::ServerValue(const std::string& name) const {
    // Without a broker every server value is empty, so MainTable, MasterKey and the select lists
    // end up empty.
    return Brokers ? Brokers->ServerValues->Values(name) : std::string();
}

void TdmBase::AfterConnect() {
    // Cleared first so that MainOpened reads false if anything below throws.
    mainOpened_ = false;
    // The stamping writes the server's date, not the workstation's.
    LoadServerDate();
    const int limit = Brokers ? Brokers->MaxRecord() : 0;
    if (limit > 0) cdsMain->PacketRecords = limit;
    MainTable = ServerValue("M11_TABLE");
    SetMasterKey(ServerValue("M11_KEY"));
    // The select lists are parsed only when SYS150 begins with "Y" or "y". Otherwise they keep
    // whatever values they held before.
    if (Brokers && BeginsWith(Brokers->GetSysValue("SYS150"), 'Y')) {
        ParseMasterSelect(ServerValue("M11_SELECT"));
        ParseDetailSelect(ServerValue("D11_SELECT"));
    }
    // An exception from Open reaches the caller, leaving mainOpened_ false and skipping the colour
    // data set.
    cdsMain->Open();
    SetSystemFieldLabels(cdsMain);
    // The colours of the records are an extra: the program runs without them.
    if (cdsMainColor) {
        // Only std::exception failures are swallowed here; exceptions of any other type still
        // reach the caller.
        try {
            if (limit > 0) cdsMainColor->PacketRecords = limit;
            cdsMainColor->SetRemoteServer(MIDAS);
            cdsMainColor->ProviderName = std::string(protocol::app::kColorProvider);
            cdsMainColor->Open();
        } catch (const std::exception&) {
        }
    }
    mainOpened_ = cdsMain->Active();
}

void TdmBase::OpenProviderDataSets() {
    // The colour companion was tried once by AfterConnect; a failure there is not retried.
    for (TComponent* c : std::vector<TComponent*>(ComponentList())) {
        auto* cds = As<TClientDataSet>(c);
        if (cds && cds != cdsMainColor && !cds->ProviderName.empty() && !cds->Active()) cds->Open();
    }
}

void TdmBase::SetSystemFieldsVisible(bool visible) {
    TdmRadical::SetSystemFieldsVisible(cdsMain, visible);
}

void TdmBase::SetMasterKey(const std::string& keys) {
    // A value that differs only in case keeps the old text.
    if (!SameText(keys, MasterKey)) MasterKey = keys;
}

void TdmBase::ParseMasterSelect(const std::string& sql) {
    const std::string upper = UpperCase(sql);
    size_t from = std::string::npos;
    int depth = 0;
    // Skips any FROM inside parentheses, so a subquery column such as "(SELECT X FROM T2) Y" stays
    // in the select list.
    for (size_t i = 0; i < upper.size(); ++i) {
        if (upper[i] == '(') ++depth;
        if (upper[i] == ')') --depth;
        if (depth == 0 && upper.compare(i, 4, "FROM") == 0) {
            from = i;
            break;
        }
    }
    // Falls back to the first FROM anywhere when none was found at depth zero, for example when
    // the parentheses are unbalanced.
    if (from == std::string::npos) from = upper.find("FROM");
    if (from == std::string::npos) {
        MasterSelectList = ColumnsAfterFirst(upper);
        JoinClause.clear();
        return;
    }
    MasterSelectList = ColumnsAfterFirst(Trim(upper.substr(0, from)));
    // The rest after FROM, trimmed, in both cases at the same positions.
    std::string restUpper = upper.substr(from + 4);
    std::string rest = sql.substr(from + 4);
    const size_t lead = restUpper.find_first_not_of(" \t\r\n");
    if (lead == std::string::npos) {
        JoinClause.clear();
        return;
    }
    restUpper.erase(0, lead);
    rest.erase(0, lead);
    // The join runs from the first LEFT, RIGHT or INNER up to WHERE or the end, and keeps sql's
    // own case. "T1 a left join T2 b on a.k=b.k where x=1" gives " left join T2 b on a.k=b.k ".
    const size_t join = FindFirstOf(restUpper, {"LEFT", "RIGHT", "INNER"});
    if (join == std::string::npos) {
        JoinClause.clear();
        return;
    }
    size_t end = restUpper.find("WHERE", join);
    if (end == std::string::npos) end = restUpper.size();
    JoinClause = " " + rest.substr(join, end - join);
}

void TdmBase::ParseDetailSelect(const std::string& sql) {
    std::string upper = UpperCase(sql);
    // Unlike the main query, the first FROM is taken even when it is inside parentheses.
    const size_t from = upper.find("FROM");
    if (from != std::string::npos) upper.erase(from);
    DetailSelectList = ColumnsAfterFirst(Trim(upper));
}

void TdmBase::LoadFieldPrecision(const std::string& table) {
    if (!Brokers) return;
    Variant answer;
    // A failed query leaves PrecisionList as it was.
    if (!Brokers->QueryData("NUMFD", "01", answer, VarArrayOf({Variant(table)}))) return;
    for (const Variant& row : brokers::Elements(answer)) {
        std::vector<Variant> cells = brokers::Elements(row);
        if (cells.size() < 3) continue;
        const std::string name = Trim(VarToStr(cells[0]));
        // The first row of a name wins, and later rows of the same name are skipped. Each row
        // needs name, precision and scale, e.g. "QTY", "18", "4" becomes "QTY=18.4".
        if (name.empty() || PrecisionList->IndexOfName(name) >= 0) continue;
        int32_t precision = 0, scale = 0;
        // A column the server reports without a precision gets no range check.
        if (!TryStrToInt(Trim(VarToStr(cells[1])), precision) ||
            !TryStrToInt(Trim(VarToStr(cells[2])), scale) || precision <= 0 || scale < 0 ||
            scale > precision)
            continue;
        PrecisionList->Add(name + "=" + IntToStr(precision) + "." + IntToStr(scale));
    }
}

// ---- hooks of the main data set ----------------------------------------------------------------

IMainDataOwner* TdmBase::MainOwner() const {
    // Null when the owner does not implement IMainDataOwner, and every hook then takes its
    // no-owner path.
    return dynamic_cast<IMainDataOwner*>(Owner());
}

void TdmBase::NewRecordHook(TDataSet*) {}

bool TdmBase::ExtraCheck() {
    return true;
}

void TdmBase::cdsMainBeforeOpen(TDataSet*) {}

void TdmBase::cdsMainAfterOpen(TDataSet*) {
    InitCurrencyFormats();
    RecordCount = 0;
    // RecordCount stays 0 when no application server is bound.
    if (brokers::IsBound(AppServer))
        RecordCount = AppServer.Call(protocol::app::kGetRecCount).AsInteger();
}

void TdmBase::cdsMainAfterEdit(TDataSet* dataSet) {
    IMainDataOwner* owner = MainOwner();
    // Stamps when there is no owner, or when the owner's edit state is 1.
    if (!owner || owner->MainEditState() == 1) StampRecord(dataSet);
}

void TdmBase::cdsMainBeforePost(TDataSet* dataSet) {
    IMainDataOwner* owner = MainOwner();
    // A failed required-field check abandons the post through Abort.
    if (owner && !owner->CheckRequired(dataSet)) Abort();
}

void TdmBase::cdsMainBeforeScroll(TDataSet*) {
    if (!ScrollHookActive || cdsMain->State() != TDataSetState::dsBrowse) return;
    if (cdsMain->AllFetched()) return;
    // Fetches only when the cursor is at or past the last fetched record. For example, at RecNo 20
    // of 20 fetched records it fetches the next packet.
    if (!cdsMain->Eof() && cdsMain->RecNo() < cdsMain->RecordCount()) return;
    // The controls and the data source stay quiet while the packet arrives; the scroll that
    // follows repaints them once.
    TDataChangeEvent change = std::exchange(dsMain->OnDataChange, TDataChangeEvent());
    TValueScope hook(ScrollHookActive, false);
    cdsMain->DisableControls();
    try {
        cdsMain->GetNextPacket();
    } catch (...) {
        cdsMain->EnableControls();
        dsMain->OnDataChange = change;
        throw;
    }
    cdsMain->EnableControls();
    dsMain->OnDataChange = change;
}

void TdmBase::cdsMainAfterScroll(TDataSet* dataSet) {
    IMainDataOwner* owner = MainOwner();
    if (!owner) return;
    try {
        // Only std::exception failures are swallowed; exceptions of other types still stop the
        // scroll.
        owner->MainAfterScroll(dataSet);
    } catch (const std::exception&) {
        // The form's follow-up work never stops the user from moving.
    }
}

void TdmBase::cdsMainNewRecord(TDataSet* dataSet) {
    StampRecord(dataSet);
    NewRecordHook(dataSet);
    // FillNullFields runs last, after the stamp and the descendant's hook have set their values.
    FillNullFields(dataSet);
}

// ---- base-data rights
// ------------------------------------------------------------------------------

bool TdmBase::CheckBaseLimitedRecs(TDataSet* dataSet, std::string prefix, std::string& list) {
    // A missing, closed or empty data set counts as fully permitted.
    if (!dataSet || !dataSet->Active() || dataSet->IsEmpty()) return true;
    // "M11" becomes "M11_", so the server values read are "M11_KEY" and "M11_TABLE".
    if (prefix.find('_') == std::string::npos) prefix += "_";
    const std::string keyFields = ServerValue(prefix + "KEY");
    std::string condition;
    // A prefix beginning with "F" or "f" builds the condition from the detail data set "cdsBody1"
    // with the D11 key and table. That component may not exist, in which case a null data set is
    // passed.
    if (BeginsWith(prefix, 'F')) {
        auto* body = As<TDataSet>(FindComponent("cdsBody1"));
        BuildKeyCondition(body, ServerValue("D11_KEY"), condition, ServerValue("D11_TABLE"));
    } else {
        BuildKeyCondition(cdsMain, MasterKey, condition, ServerValue(prefix + "TABLE"));
    }
    const int total = dataSet->RecordCount();
    const std::string log = Brokers ? Brokers->ProgramID : std::string("TdmBase");
    Variant answer;
    // A failed server call is logged and treated as full permission.
    try {
        answer = AppServer.Call(protocol::app::kGetBaseLimitedRecs,
                                {Variant(prefix), Variant(condition), Variant(total)});
    } catch (const std::exception& e) {
        WriteAlertLog(
            log, std::string("BaseCD-876(对单身或子单身加基础数据权限时出错):") + e.what(), "D");
        return true;
    }
    bool result = true;
    try {
        std::vector<Variant> items = brokers::Elements(answer);
        // The first item is the permitted count. 0 withholds everything ("ALL"); a negative count,
        // no items, or a count equal to total means everything is permitted.
        const int permitted = items.empty() ? -1 : items[0].AsInteger();
        if (permitted == 0) {
            list = "ALL";
            return false;
        }
        if (permitted < 0 || permitted == total) return true;
        result = false;
        const std::set<std::string> keys =
            PermittedKeys(items.size() > 1 ? items[1] : Variant(std::string()));
        std::vector<TField*> fields;
        for (int i = 1, n = CountFields(keyFields, ","); i <= n; ++i) {
            std::string name = Trim(GetField(keyFields, ",", i));
            // Table prefixes are dropped, so "T.CODE" is looked up as "CODE". Key fields the data
            // set lacks are left out of the key.
            if (size_t dot = name.find('.'); dot != std::string::npos) name.erase(0, dot + 1);
            if (TField* f = dataSet->FindField(name)) fields.push_back(f);
        }
        list.clear();
        int listed = 0;
        dataSet->DisableControls();
        TBookmark place = dataSet->GetBookmark();
        try {
            for (dataSet->First(); !dataSet->Eof(); dataSet->Next()) {
                std::string key;
                for (TField* f : fields) {
                    std::string text = f->AsString();
                    // Each text is padded to its field size, so the key has the same fixed-width
                    // layout as the server's keys. Only trailing blanks are trimmed before the
                    // lookup.
                    if (static_cast<int>(text.size()) < f->Size())
                        text.append(static_cast<size_t>(f->Size()) - text.size(), ' ');
                    if (!key.empty()) key += kKeySeparator;
                    key += text;
                }
                if (keys.count(TrimRight(key))) continue;
                // The fifth withheld record adds ";..." and ends the walk.
                if (listed == kListedWithheld) {
                    list += ";...";
                    break;
                }
                if (!list.empty()) list += ";";
                list += key;
                ++listed;
            }
            // Returns to the starting record only when its bookmark is still valid.
            if (dataSet->BookmarkValid(place)) dataSet->GotoBookmark(place);
        } catch (...) {
            // The controls are re-enabled before rethrowing. The outer handler then logs the
            // error, and result stays false.
            dataSet->EnableControls();
            throw;
        }
        dataSet->EnableControls();
    } catch (const std::exception& e) {
        WriteAlertLog(
            log,
            std::string("BaseCD-876(解读对单身或子单身加基础数据权限的结果时出错):") + e.what(),
            "D");
    }
    return result;
}

}  // namespace kz
