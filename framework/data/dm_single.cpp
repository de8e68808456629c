// TdmSingle: keep values, automatic numbers, default values, sorting by a column, the
// "MultiSelected" column, user-defined fields, colours of the current record, the save check
// and failed saves.
#include "framework/data/dm_single.h"

#include <utility>

#include "framework/data/brokers.h"
#include "framework/data/generation.h"
#include "framework/data/lang_message.h"
#include "framework/data/libstrs.h"
#include "framework/data/server_protocol.h"
#include "framework/output/ole_excel.h"
#include "platform/db/data_source.h"
#include "platform/db/field_factory.h"
#include "platform/db/other_fields.h"
#include "platform/db/string_fields.h"
#include "platform/rtl/sysutils.h"

namespace kz {

namespace {

// Name of the calculated selection column; CreateMultiSelectedField looks for it so the column is
// added only once.
constexpr const char* kMultiSelected = "MultiSelected";
// The generation-6 build's own refusals of a save over restricted sub-head base data.
constexpr const char* kSubHeadRefusedAll =
    "此单据不可改动!!原因是子单头基础数据（仓库/客户等）无权限修改。";
// %s is replaced by the offending keys, one per line, in ShowSubHeadRefusal.
constexpr const char* kSubHeadRefusedList =
    "此单据不可改动!!原因是以下子单头有无权限修改的基础数据（仓库/客户等）:\r\n\r\n%s";
// The form's edit state while it adds records (esInsert).
constexpr uint8_t kInsertState = 2;

// SortDataSet refuses to sort on blob, nested data-set and unknown fields.
bool SortableType(TFieldType type) {
    return !IsBlobType(type) && type != TFieldType::ftDataSet && type != TFieldType::ftUnknown;
}

}  // namespace

KZ_DEFINE_CLASS(TdmSingle, TdmBase)
void TdmSingle::DescribeClass(TClassBuilder<TdmSingle>& b) {
    // Makes four properties and three handlers reachable by name through the class description.
    b.Property("AutoNumber", &TdmSingle::AutoNumber)
        .Property("KeyFieldCount", &TdmSingle::KeyFieldCount)
        .Property("DefaultIndexFields", &TdmSingle::DefaultIndexFields)
        .Property("ShowMultiSelected", &TdmSingle::ShowMultiSelected)
        .Method("cdsMainReconcileError", &TdmSingle::cdsMainReconcileError)
        .Method("cdsMainAfterScroll", &TdmSingle::cdsMainAfterScroll)
        .Method("MultiSelectedGetText", &TdmSingle::MultiSelectedGetText);
}

// Each '/', '\' or control character becomes '_', e.g. "a/b" gives "a_b"; an empty result, "." or
// ".." is replaced as a whole by "_".
std::string SafePathPart(const std::string& name) {
    std::string safe;
    for (char c : name)
        safe += c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 ? '_' : c;
    if (safe.empty() || safe == "." || safe == "..") return "_";
    return safe;
}

// Hooks cdsMain's reconcile-error and after-scroll events to this module and creates the
// spreadsheet component; outside generation 6 that component is given code page 950.
TdmSingle::TdmSingle(TComponent* owner)
    : TdmBase(owner), KeepValues(std::make_unique<TStringList>()) {
    cdsMain->OnReconcileError = TReconcileErrorEvent(this, &TdmSingle::cdsMainReconcileError);
    cdsMain->AfterScroll = TDataSetNotifyEvent(this, &TdmSingle::cdsMainAfterScroll);
    OLEExcel1 = new TOLEExcel(this);
    OLEExcel1->SetName("OLEExcel1");
    OLEExcel1->AutoCloseExcel = true;
    OLEExcel1->ExceptRaise = true;
    OLEExcel1->ThousandSign = ",";
    if constexpr (!kGeneration6) OLEExcel1->UICodePage = "950";
}

TdmSingle::~TdmSingle() = default;

ISingleDataOwner* TdmSingle::SingleOwner() const {
    return dynamic_cast<ISingleDataOwner*>(Owner());
}

void TdmSingle::LogLine(const std::string& text) const {
    // Alert-log lines carry the program ID, or the class name when there are no brokers.
    WriteAlertLog(Brokers ? Brokers->ProgramID : std::string("TdmSingle"), text, "D");
}

// ---- keep values ------------------------------------------------------------------------------

void TdmSingle::CaptureKeepValues() {
    // Each name=value entry takes the current record's text. A non-null value gets a trailing
    // space that RestoreKeepValues trims, while null or unreadable fields store an empty value.
    // Names with no field in cdsMain keep their previous value.
    for (int i = 0; i < KeepValues->Count(); ++i) {
        const std::string name = KeepValues->Names(i);
        TField* f = cdsMain->FindField(name);
        if (!f) continue;
        std::string value;
        try {
            if (!f->IsNull()) value = f->AsString() + " ";
        } catch (const std::exception&) {
            value.clear();
        }
        KeepValues->Put(i, KeepValues->Names(i) + "=" + value);
    }
}

void TdmSingle::RestoreKeepValues() {
    for (int i = 0; i < KeepValues->Count(); ++i) {
        TField* f = cdsMain->FindField(KeepValues->Names(i));
        if (!f) continue;
        try {
            // The value is trimmed, so "ABC " restores as "ABC" and a blank entry sets an empty
            // string.
            f->SetAsString(Trim(KeepValues->ValueFromIndex(i)));
        } catch (const std::exception&) {
            // A carried-over value the field no longer takes is simply not carried over.
        }
    }
}

void TdmSingle::ClearKeepValues() {
    // Every kept value becomes a single space, which RestoreKeepValues trims to an empty string;
    // the names stay.
    for (int i = 0; i < KeepValues->Count(); ++i)
        KeepValues->Put(i, KeepValues->Names(i) + "= ");
}

// ---- numbering and defaults ------------------------------------------------------------------

void TdmSingle::SetAutoNumber(bool on) {
    // Setting the same value again does nothing. Turning numbering on takes the last master-key
    // field as the document number and drops its Required flag, so the record may be posted while
    // that field is still empty; turning it off only clears the name.
    if (on == AutoNumber) return;
    AutoNumber = on;
    DocNoField.clear();
    if (on && !Trim(MasterKey).empty()) {
        DocNoField = Trim(GetField(MasterKey, ",", CountFields(MasterKey, ",")));
        if (TField* f = cdsMain->FindField(DocNoField)) f->Required = false;
    }
}

void TdmSingle::SetMasterKey(const std::string& keys) {
    TdmBase::SetMasterKey(keys);
    // KeyFieldCount counts the comma-separated key fields, 0 for a blank key. When numbering was
    // switched on before a key existed, the document-number field is picked here instead.
    KeyFieldCount = Trim(MasterKey).empty() ? 0 : CountFields(MasterKey, ",");
    if (AutoNumber && DocNoField.empty() && KeyFieldCount > 0) {
        DocNoField = Trim(GetField(MasterKey, ",", KeyFieldCount));
        if (TField* f = cdsMain->FindField(DocNoField)) f->Required = false;
    }
}

void TdmSingle::GetDocNoField(std::string& name) {
    name = DocNoField;
}

void TdmSingle::ApplyDefaultValues() {
    // Does nothing unless DefaultValues is two-dimensional with at least two rows. The first row
    // holds field names and the next the values, column by column, and names not in cdsMain are
    // skipped; e.g. [["STATUS","QTY"],["N",0]] sets STATUS to N and QTY to 0.
    if (!VarIsArray(DefaultValues) || VarArrayDimCount(DefaultValues) != 2) return;
    const int rowLow = VarArrayLowBound(DefaultValues, 1);
    if (VarArrayHighBound(DefaultValues, 1) < rowLow + 1) return;
    const int low = VarArrayLowBound(DefaultValues, 2), high = VarArrayHighBound(DefaultValues, 2);
    for (int i = low; i <= high; ++i) {
        const std::string name = VarToStr(DefaultValues.GetElement({rowLow, i}));
        if (TField* f = cdsMain->FindField(name))
            f->SetValue(DefaultValues.GetElement({rowLow + 1, i}));
    }
}

void TdmSingle::NewRecordHook(TDataSet* dataSet) {
    // Order matters: kept values are restored first, defaults then override them, and user-defined
    // fields are computed last from the filled fields. AutoNumber is cleared directly rather than
    // through SetAutoNumber, so DocNoField and the Required flag stay as they were.
    TdmBase::NewRecordHook(dataSet);
    AutoNumber = false;
    RestoreKeepValues();
    ApplyDefaultValues();
    udfErrorShown_ = false;
    FillUserFields();
}

// ---- user-defined fields --------------------------------------------------------------------

void TdmSingle::FillUserFields() {
    ISingleDataOwner* owner = SingleOwner();
    // Without an owning form that offers the interface, or without brokers, no field is filled.
    if (!owner || !Brokers) return;
    for (const TUserFieldDefinition& def : owner->UserFieldDefinitions()) {
        TField* target = cdsMain->FindField(def.TargetField);
        if (!target) continue;
        std::vector<Variant> related;
        for (const std::string& name : def.RelatedFields) {
            TField* f = cdsMain->FindField(name);
            related.emplace_back(f ? f->AsString() : std::string());
        }
        // The request holds the definition name, an empty string, the company database, "N" and
        // the related fields' texts in definition order; a related field not found sends an empty
        // string.
        const Variant request =
            VarArrayOf({Variant(def.Name), Variant(std::string()), Variant(Brokers->CompanyDB),
                        Variant("N"), VarArrayOf(related)});
        const Variant answer =
            Brokers->GetCounter(std::string(protocol::service::kCounterQueryUDFData), request);
        // Only the first element of the first row of the answer is used; an empty answer or an
        // empty row leaves the target unchanged.
        if (!VarIsArray(answer) || VarArrayHighBound(answer, 1) < VarArrayLowBound(answer, 1))
            continue;
        const Variant first = answer[VarArrayLowBound(answer, 1)];
        if (!VarIsArray(first) || VarArrayHighBound(first, 1) < VarArrayLowBound(first, 1))
            continue;
        try {
            target->SetValue(first[VarArrayLowBound(first, 1)]);
        } catch (const std::exception&) {
            // A failing assignment shows the type-mismatch message with the field's label only
            // once until NewRecordHook clears the flag; later failures are skipped silently.
            if (udfErrorShown_) continue;
            udfErrorShown_ = true;
            const std::string text = GetLangMessage(false, "TfrmSingle", "sUDFError",
                                                    "自定义栏位(%s)赋值错误，可能是类型不匹配！！");
            Brokers->ShowMessage("E", "000032",
                                 {Variant(StringReplaceAll(text, "%s", target->DisplayLabel()))});
        }
    }
}

// ---- sorting --------------------------------------------------------------------------------

void TdmSingle::SortMain(const std::string& fieldName) {
    // SortField keeps the column of cdsMain's current order between clicks.
    SortDataSet(cdsMain, fieldName, SortField, DefaultIndexFields, "Single-763:");
}

void TdmSingle::SortDataSet(TClientDataSet* dataSet, const std::string& fieldName,
                            TField*& sortField, const std::string& defaultIndexFields,
                            const char* logTag) {
    // A form that forbids sorting or a closed data set makes the call a no-op, and so does an
    // unknown or unsortable field name.
    if (ISingleDataOwner* owner = SingleOwner(); owner && !owner->SortAllowed()) return;
    if (!dataSet->Active()) return;
    TField* field = nullptr;
    if (!fieldName.empty()) {
        field = dataSet->FindField(fieldName);
        if (!field || !SortableType(field->DataType())) return;
    }
    const int before = dataSet->RecordCount();
    // An empty name restores the default index fields, but only when a column sort is in place.
    if (!field) {
        if (!sortField) return;
        sortField = nullptr;
        dataSet->SetIndexName("");
        dataSet->SetIndexFieldNames(defaultIndexFields);
    } else {
        // A column sort happens only while the data set is browsing, never during an edit.
        if (dataSet->State() != TDataSetState::dsBrowse) return;
        const std::string name = field->FieldName();
        const TIndexDef* current = dataSet->IndexName().empty()
                                       ? nullptr
                                       : dataSet->IndexDefs().Find(dataSet->IndexName());
        // The current order counts as ascending when it comes from IndexFieldNames or from a named
        // index without ixDescending. A click on a new column, or on the same column while
        // descending, sorts ascending; a second click on the ascending column switches to a
        // descending index named after the field, created once and reused.
        const bool ascending = !dataSet->IndexFieldNames().empty() ||
                               (current && !current->Options.Contains(TIndexOption::ixDescending));
        if (field != sortField || !ascending) {
            sortField = field;
            dataSet->SetIndexFieldNames(name);
        } else {
            TIndexDef* def = dataSet->IndexDefs().Find(name);
            if (!def) def = &dataSet->IndexDefs().Add(name, name, {TIndexOption::ixDescending});
            def->Fields = name;
            def->DescFields = name;
            def->Options = {TIndexOption::ixDescending};
            // The index definition was changed in place, so an index that is already selected is
            // refreshed rather than selected again.
            if (SameText(dataSet->IndexName(), name))
                dataSet->RefreshIndex();
            else
                dataSet->SetIndexName(name);
        }
    }
    // The move through the grid happens only when the record count differs from what it was before
    // the sort.
    if (dataSet->RecordCount() == before) return;
    // The grids are told of the new order by a move there and back, with the data source's
    // change handler held off so that the form does not react twice.
    TDataSource* source = nullptr;
    // When several data sources show this data set, the last one found is the one held off.
    for (TComponent* c : ComponentList())
        if (auto* ds = As<TDataSource>(c); ds && ds->DataSet() == dataSet) source = ds;
    TDataChangeEvent change;
    // The change handler is put back after the move; a failed move is only logged with the
    // caller's tag.
    if (source) change = std::exchange(source->OnDataChange, TDataChangeEvent());
    try {
        dataSet->Next();
        dataSet->Prior();
    } catch (const std::exception& e) {
        LogLine(std::string(logTag) + e.what());
    }
    if (source) source->OnDataChange = change;
}

// ---- the selection column -------------------------------------------------------------------

void TdmSingle::CreateMultiSelectedField() {
    // Does nothing once cdsMain is open or the column exists, so it has to run before the first
    // open.
    if (cdsMain->Active() || cdsMain->FindField(kMultiSelected)) return;
    // A persistent field of its own would hide the columns the server describes: those become
    // persistent first.
    if (cdsMain->Fields().Count() == 0) {
        // Field definitions are read first if none are known yet; hidden definitions get no field.
        if (cdsMain->FieldDefs().Count() == 0) cdsMain->InitFieldDefs();
        for (int i = 0; i < cdsMain->FieldDefs().Count(); ++i) {
            const TFieldDef& def = cdsMain->FieldDefs()[i];
            if (def.Hidden) continue;
            TField* f = CreateFieldFromDef(def, this);
            f->SetDataSet(cdsMain);
        }
    }
    // The flag is set in every generation; generation 6 stops here with only the persistent
    // fields.
    FieldsMadePersistent = true;
    if constexpr (kGeneration6) return;
    auto* field = new TStringField(this);
    field->SetFieldName(kMultiSelected);
    field->SetSize(1);
    // A calculated, read-only, one-character field placed first; its text comes from
    // MultiSelectedGetText, never from stored data.
    field->FieldKind = TFieldKind::fkCalculated;
    field->SetDataSet(cdsMain);
    field->SetIndex(0);
    field->ReadOnly = true;
    field->SetVisible(ShowMultiSelected);
    field->OnGetText = TFieldGetTextEvent(this, &TdmSingle::MultiSelectedGetText);
    std::string codePage;
    if (auto* site = dynamic_cast<IBrokersOwner*>(Owner())) codePage = site->OwnerUICodePage();
    // The label follows the owner's code page: the Chinese label for 950 or 936, else "Selected".
    field->SetDisplayLabel(codePage == "950" || codePage == "936" ? "选定" : "Selected");
    MultiSelectedField = field;
    if (ISingleDataOwner* owner = SingleOwner()) owner->MultiSelectedCreated(field);
}

void TdmSingle::MultiSelectedGetText(TField*, std::string& Text, bool) {
    ISingleDataOwner* owner = SingleOwner();
    // "Y" when the owner's grid holds the current record among its selected rows; "N" otherwise,
    // or when there is no owner.
    Text = owner && owner->CurrentRecordSelected() ? "Y" : "N";
}

void TdmSingle::SetMultiSelectedVisible(bool visible) {
    // The choice is stored even before the column exists, so CreateMultiSelectedField applies it
    // later.
    ShowMultiSelected = visible;
    if (MultiSelectedField) MultiSelectedField->SetVisible(visible);
}

// ---- colours, saving, scrolling --------------------------------------------------------------

void TdmSingle::ShowCurrentColours() {
#if KZ_GENERATION != 6
    ISingleDataOwner* owner = SingleOwner();
    if (!owner || !owner->ColourManageOn()) return;
    try {
        // One more packet of colour data is fetched when it holds fewer records than cdsMain.
        // Colours are reset before the lookup, so a record not found in the colour data shows
        // none; the key list uses ';', e.g. MasterKey "CO,DOCNO" locates on "CO;DOCNO".
        if (cdsMainColor->Active() && cdsMainColor->RecordCount() < cdsMain->RecordCount())
            cdsMainColor->GetNextPacket();
        owner->ResetColours();
        if (!cdsMainColor->Active() || MasterKey.empty()) return;
        if (cdsMainColor->Locate(StringReplaceAll(MasterKey, ",", ";"), owner->CurrentKeyValues()))
            owner->TakeColours(cdsMainColor);
    } catch (const std::exception&) {
        // The colours are an aid: a record without them is shown plainly.
    }
#endif
}

bool TdmSingle::ApplyDataSet(TDataSet* dataSet) {
    const bool saved = TdmBase::ApplyDataSet(dataSet);
    // Only a successful save of cdsMain goes on; other data sets and failed saves return the base
    // result unchanged.
    if (!saved || dataSet != cdsMain) return saved;
    IMainDataOwner* main = dynamic_cast<IMainDataOwner*>(Owner());
    const bool adding = main && main->MainEditState() == kInsertState;
    // Values are kept for the next new record only when the form was adding.
    if (adding) CaptureKeepValues();
#if KZ_GENERATION != 6
    if (ISingleDataOwner* owner = SingleOwner(); owner && owner->ColourManageOn()) {
        try {
            owner->RefreshColourData(adding);
        } catch (const std::exception&) {
            // Old colours until the next query are better than a failed save.
        }
        ShowCurrentColours();
    }
#endif
    return saved;
}

void TdmSingle::cdsMainAfterScroll(TDataSet* DataSet) {
    ISingleDataOwner* owner = SingleOwner();
    // Colours are skipped while a start parameter waits to be applied; the base handler runs in
    // any case.
    if (owner && !owner->StartParamPending()) ShowCurrentColours();
    TdmBase::cdsMainAfterScroll(DataSet);
}

bool TdmSingle::ExtraCheck() {
    if (!TdmBase::ExtraCheck()) return false;
    // The sub-head check runs only when the server values give an H11_KEY. cdsMain, cdsBody1 and
    // data sets not nested in cdsMain through a data-set field are skipped.
    if (!Brokers || Trim(Brokers->ServerValues->Values("H11_KEY")).empty()) return true;
    for (TComponent* c : ComponentList()) {
        auto* cds = As<TClientDataSet>(c);
        if (!cds || cds == cdsMain || SameText(cds->Name(), "cdsBody1")) continue;
        if (!cds->DataSetField() || cds->DataSetField()->DataSet() != cdsMain) continue;
        std::string list;
        // The first nested data set that fails CheckBaseLimitedRecs shows its list and refuses the
        // save; the rest are not checked.
        if (CheckBaseLimitedRecs(cds, "H11", list)) continue;
        ShowSubHeadRefusal(list);
        return false;
    }
    return true;
}

void TdmSingle::cdsMainReconcileError(TClientDataSet*, EReconcileError* E, TUpdateKind,
                                      TReconcileAction&) {
    if (!E) return;
    // The error text is converted for display before it is shown; generation 6 logs Context and
    // PreviousError with fixed wording, other builds with the localised failed-save text.
    Message(Owner(), DataToDisplay(E->what()), mtError, TMsgDlgButtons{mbOK});
    if constexpr (kGeneration6) {
        LogLine("Single保存失败 Context :" + E->Context);
        LogLine("Single保存失败 PreviousError :" + IntToStr(E->PreviousError));
        return;
    }
    const std::string failed = GetLangMessage(false, kLangSection, "sFailedSave", "保存失败");
    LogLine(failed + " Single Context :" + E->Context);
    LogLine(failed + " Single PreviousError :" + IntToStr(E->PreviousError));
}

void TdmSingle::ShowSubHeadRefusal(const std::string& list) {
    // The offending sub-heads' keys, one per line ("ALL": every record of a sub-head).
    const std::string keys = StringReplaceAll(list, ";", "\r\n");
    if constexpr (kGeneration6) {
        const std::string text = list == "ALL" ? std::string(kSubHeadRefusedAll)
                                               : StringReplaceAll(kSubHeadRefusedList, "%s", keys);
        Message(Owner(), text, mtError, TMsgDlgButtons{mbOK});
        return;
    }
    // Outside generation 6 the texts come by message code through the brokers, the key list passed
    // after two blank lines.
    if (list == "ALL")
        Brokers->ShowMessage("E", "200570");
    else
        Brokers->ShowMessage("E", "200571", {Variant("\r\n\r\n" + keys)});
}

// ---- numbers ----------------------------------------------------------------------------------

int TdmSingle::GetDecimals(const std::string& fieldName, int defaultValue) {
    // Entries are tried in array order and the first non-empty fragment found in the field name
    // wins, case-sensitively; e.g. fragment "QTY" with 3 decimals gives 3 for "ORDERQTY".
    for (const TDecimalPlace& place : DecimalPlaces)
        if (!place.Fragment.empty() && fieldName.find(place.Fragment) != std::string::npos)
            return place.Decimals;
    return defaultValue;
}

void TdmSingle::ApplyNumberFormats() {
    if (!Brokers) return;
    // Without brokers nothing is formatted. SYS003 is taken as the currency, and each non-blank
    // list of the four kinds gets that currency's decimals for its kind.
    const std::string currency = Brokers->GetSysValue("SYS003");
    for (int kind = 0; kind < kDecimalKindCount; ++kind) {
        if (Trim(NumberFormatLists[static_cast<size_t>(kind)]).empty()) continue;
        ApplyNumberFormats(NumberFormatLists[static_cast<size_t>(kind)],
                           CurrencyDecimals(currency, kind), true);
    }
}

}  // namespace kz
