// TfrmBase: rights and the enabling of actions, field modes, required fields, the start-up
// steps, user settings, grid views, quick search, and documents a record refers to.
#include <algorithm>
#include <filesystem>

#include "framework/data/keystone_ini.h"
#include "framework/data/libstrs.h"
#include "framework/data/user_define.h"
#include "framework/forms/frm_base.h"
#if KZ_GENERATION != 6
#include "framework/forms/search_dialog.h"
#endif
#include "framework/language/mt_doc.h"
#include "platform/db/client_data_set.h"
#include "platform/db/data_source.h"
#include "platform/db/numeric_fields.h"
#include "platform/midas/socket_connection.h"
#include "platform/rtl/automation.h"
#include "platform/rtl/ini_file.h"
#include "platform/rtl/properties.h"
#include "platform/rtl/sysutils.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/shell.h"
#include "platform/vcl/ww_controls.h"

namespace kz {

namespace {

// Items "name:FIELD,FIELD" of a list, with the name and the fields split.
struct TFieldListItem {
    // The data set name of the item, trimmed; matched against component names without regard to
    // case.
    std::string Name;
    // The trimmed field names after the colon, in list order; duplicates are kept here.
    std::vector<std::string> Fields;
};

// Items without a colon are skipped, so "cdsMain:A, B;junk;cdsBody:C" gives two items: cdsMain
// with A and B, and cdsBody with C.
std::vector<TFieldListItem> ListItems(const std::string& list) {
    std::vector<TFieldListItem> items;
    for (const std::string& raw : SplitString(list, ';')) {
        const size_t colon = raw.find(':');
        if (colon == std::string::npos) continue;
        TFieldListItem item{Trim(raw.substr(0, colon)), {}};
        for (const std::string& f : SplitString(std::string_view(raw).substr(colon + 1), ','))
            item.Fields.push_back(Trim(f));
        items.push_back(std::move(item));
    }
    return items;
}

// The data set component of that name among the module's, or nullptr.
TDataSet* ModuleDataSet(const TComponent* module, const std::string& name) {
    // A missing module or a blank name finds nothing; otherwise the first data set whose name
    // matches without regard to case wins.
    if (!module || name.empty()) return nullptr;
    for (int i = 0; i < module->ComponentCount(); ++i)
        if (auto* d = As<TDataSet>(module->Components(i)); d && SameText(d->Name(), name)) return d;
    return nullptr;
}

bool HasTrueProperty(TObject* object, const char* name) {
    // The property must exist and read exactly "True", so an object without the property never
    // counts as true.
    return GetPropInfo(object, name) && GetPropText(object, name) == "True";
}

}  // namespace

// ---- rights ----

void TfrmBase::SetRecordRights(const std::array<int, 5>& rights) {
    // The array order is edit, delete, function 4, function 5, function 12; each entry is a right
    // number tested in UserRights.
    CanEdit = Right(rights[0]);
    CanDelete = Right(rights[1]);
    CanFunction4 = Right(rights[2]);
    CanFunction5 = Right(rights[3]);
    CanFunction12 = Right(rights[4]);
}

// Turns the right numbers into the Can* and field-list flags: 37 query, 36 add, 42 print, 32/34
// and 33/35 for the two field lists, 43 and 44 for functions 10 and 11.
void TfrmBase::ApplyRights() {
    CanQuery = Right(37);
    FieldList1Full = Right(32);
    FieldList1ReadOnly = Right(34);
    FieldList2Full = Right(33);
    FieldList2ReadOnly = Right(35);
    CanAdd = Right(36);
    CanPrint = Right(42);
    // Under record-level rights the record's creator decides (UpdateRecordRights).
    if (!Right(31)) SetRecordRights({38, 39, 40, 41, 45});
    CanFunction10 = Right(43);
    CanFunction11 = Right(44);
    // Every change of rights ends by refreshing the enabled state of the buttons and menu items.
    ApplyFunctionSwitches();
}

void TfrmBase::UpdateRecordRights(TDataSet* dataSet) {
    if (!dataSet) return;
    // Record rights need right 31, an open data set and both CREATOR and USR_GROUP fields;
    // otherwise the record flags are left as they are.
    if (Right(31) && dataSet->Active()) {
        TField* creatorField = dataSet->FindField("CREATOR");
        TField* groupField = dataSet->FindField("USR_GROUP");
        if (creatorField && groupField) {
            const std::string creator = creatorField->AsString();
            const std::string group = groupField->AsString();
            std::array<int, 5> rights{38, 39, 40, 41, 45};
            // A blank creator or the user's own record keeps the own-record rights 38 to 45.
            if (!creator.empty() && creator != Brokers->UserID) {
                // The group counts as the user's when it appears quoted in GroupList: with
                // GroupList "'G1','G2'" and group G2, "'G2'" is found and rights 47 to 52 apply;
                // any other creator's record gets 54 to 59.
                const bool sameGroup = GroupList.find("'" + group + "'") != std::string::npos ||
                                       GroupList.find("\"" + group + "\"") != std::string::npos;
                rights = sameGroup ? std::array<int, 5>{47, 48, 49, 50, 52}
                                   : std::array<int, 5>{54, 55, 56, 57, 59};
            }
            SetRecordRights(rights);
        }
    }
    // ApplyRights runs after the record rights are set; under right 31 it leaves them untouched
    // and refreshes the actions.
    ApplyRights();
    TdmBase* m = BaseModule();
    const std::string total = IntToStr(m ? m->RecordCount : 0);
    const int recNo = dataSet->Active() ? dataSet->RecNo() : 0;
    // Panel 3 shows the position over the module's count, e.g. record 5 of 120 gives "5/120"; with
    // no current record (RecNo 0) only "120".
    SetStatusText(3, recNo > 0 ? IntToStr(recNo) + "/" + total : total);
}

void TfrmBase::ApplyFunctionSwitches() {
    // Without a main data set nothing is enabled or disabled.
    TDataSet* d = MainDataSet();
    if (!d) return;
    const bool editing =
        d->State() == TDataSetState::dsEdit || d->State() == TDataSetState::dsInsert;
    // Record actions need browse state and at least one record; an empty set has both Bof and Eof.
    const bool records = !editing && !(d->Bof() && d->Eof());
    // Host switch bits by index: 0 add, 1 edit, 2 query, 3 delete, 4 print; an action is enabled
    // only when its right and its switch are both on.
    auto on = [this](int n) { return FunctionSwitches.test(static_cast<size_t>(n)); };
    const bool add = !editing && CanAdd && on(0);
    const bool query = !editing && CanQuery && on(2);
    const bool edit = records && CanEdit && on(1);
    const bool del = records && CanDelete && on(3);
    btnAdd->SetEnabled(add);
    miAdd->SetEnabled(add);
    btnQuery->SetEnabled(query);
    miQuery->SetEnabled(query);
    btnEdit->SetEnabled(edit);
    miEdit->SetEnabled(edit);
    btnDelete->SetEnabled(del);
    miDelete->SetEnabled(del);
    btnPrint->SetEnabled(records && CanPrint && on(4));
    for (TToolButton* b : {btnFirst, btnPrior, btnNext, btnLast})
        b->SetEnabled(records);
    for (TMenuItem* i : {miFirst, miPrior, miNext, miLast})
        i->SetEnabled(records);
    // Closing is blocked while a record is being edited or inserted.
    miExit->SetEnabled(!editing);
    // The document menu entry shows only for a non-empty open data set and a non-empty
    // DocumentFields.
    const bool documents = d->Active() && !d->IsEmpty() && !DocumentFields.empty();
    miViewItem->SetVisible(documents);
    miViewItem->SetEnabled(documents);
    // Each refresh clears the failed-save flag.
    LastSaveFailed = false;
    // The extra rights override the rules above: "name=Y" enables, anything else disables.
    for (const std::string& item : SplitString(ExtraPower, ';')) {
        if (Trim(item).empty()) continue;
        const size_t eq = item.find('=');
        const std::string name = Trim(item.substr(0, eq));
        const std::string value = eq == std::string::npos ? std::string() : item.substr(eq + 1);
        TComponent* c = FindComponent(name);
        // Names that match no component of the form are ignored.
        if (!c) continue;
        const bool enabled = value == "Y";
        // Menu items are set directly; other components only when they publish an Enabled
        // property.
        if (auto* menuItem = As<TMenuItem>(c))
            menuItem->SetEnabled(enabled);
        else if (GetPropInfo(c, "Enabled"))
            SetPropText(c, "Enabled", enabled ? "True" : "False");
    }
}

void TfrmBase::ShowEditState(uint8_t code) {
    // Codes 1 to 3 pick the label at code - 1 (browse, edit, insert); any other code leaves panel
    // 0 as it is and only refreshes the actions.
    if (code >= 1 && code <= 3) {
        static const char* const kEnglish[] = {"Browse", "Edit", "Insert"};
        static const char* const kChinese[] = {"浏览", "更改", "新增"};
        const std::string& page = KzConverter()->UICodePage;
        std::string text;
        // The Chinese labels are used only for UI code pages 950 and 936, and are passed through
        // the converter when the form is converted.
        if (page != "950" && page != "936") {
            text = kEnglish[code - 1];
        } else {
            text = kChinese[code - 1];
            if (Converted) text = VarToStr(KzConverter()->ToDisplay(Variant(text)));
        }
        SetStatusText(0, text);
    }
    ApplyFunctionSwitches();
}

// ---- field modes ----

void TfrmBase::ApplyFieldMode(const std::string& list, const std::string& mode) {
    // With no data module there are no fields to change.
    if (!DataModule) return;
    // Any mode other than "ReadOnly", "Disabled" included, hides the field and unbinds its
    // controls.
    const bool readOnly = SameText(mode, "ReadOnly");
    for (const TFieldListItem& item : ListItems(list)) {
        TDataSet* d = ModuleDataSet(DataModule, item.Name);
        if (!d) continue;
        for (const std::string& name : item.Fields) {
            TField* field = d->FindField(name);
            if (!field) continue;
            if (readOnly)
                field->ReadOnly = true;
            else
                field->SetVisible(false);
            // Every component of the form whose DataField names the field is treated, whatever
            // data set it is bound to.
            for (int i = 0; i < ComponentCount(); ++i) {
                TComponent* c = Components(i);
                if (!GetPropInfo(c, "DataField") || !SameText(GetPropText(c, "DataField"), name))
                    continue;
                auto* control = As<TControl>(c);
                if (readOnly) {
                    // Read-only controls also leave the tab order so the user does not land on
                    // them.
                    if (GetPropInfo(c, "ReadOnly")) SetPropText(c, "ReadOnly", "True");
                    if (auto* win = As<TWinControl>(c)) win->SetTabStop(false);
                } else {
                    // Clearing DataField unbinds the control so the hidden value cannot be shown
                    // or typed into.
                    SetPropText(c, "DataField", "");
                    if (control) control->SetEnabled(false);
                }
                // Both modes paint the control in the form's colour so it looks inactive.
                if (control) control->SetColor(Color());
            }
        }
    }
}

// ---- required fields ----

bool TfrmBase::CheckRequired(TDataSet* dataSet) {
    // In browse state nothing is saved, so no field is required.
    if (EditState == esBrowse) return true;
    return CheckRequiredList(dataSet, RequiredFields);
}

bool TfrmBase::CheckRequiredList(TDataSet* dataSet, const std::string& list) {
    // A null data set always passes.
    if (!dataSet) return true;
    for (const TFieldListItem& item : ListItems(list)) {
        // Only the first item naming this data set is checked; MergeRequiredFields leaves one item
        // per data set.
        if (!SameText(item.Name, dataSet->Name())) continue;
        for (const std::string& name : item.Fields) {
            TField* field = name.empty() ? nullptr : dataSet->FindField(name);
            // Fields that are read-only, hidden or not plain data fields (calculated or lookup)
            // are not checked.
            if (!field || field->ReadOnly || !field->Visible() ||
                field->FieldKind != TFieldKind::fkData)
                continue;
            // A value of only blanks counts as empty.
            if (!Trim(field->AsString()).empty()) continue;
            // Message 000003 gets the field's display label; the check stops at the first empty
            // field and focuses it.
            Brokers->ShowMessage("E", "000003", {Variant(field->DisplayLabel())});
            FocusField(dataSet, field);
            return false;
        }
        return true;
    }
    return true;
}

void TfrmBase::FocusField(TDataSet* dataSet, TField* field) {
    // For a detail data set shown in the active grid, selecting the grid column is enough.
    if (dataSet != MainDataSet()) {
        if (auto* grid = As<TCustomDBGrid>(ActiveControl())) {
            grid->SetSelectedField(field);
            return;
        }
    }
    TComponent* owner = dataSet->Owner();
    if (!owner) return;
    // Data sources of the data set's owner are searched from last to first, and their links
    // likewise, for a visible control bound to the field.
    for (int i = owner->ComponentCount() - 1; i >= 0; --i) {
        auto* source = As<TDataSource>(owner->Components(i));
        if (!source || source->DataSet() != dataSet) continue;
        const auto& links = source->DataLinkList();
        for (auto it = links.rbegin(); it != links.rend(); ++it) {
            auto* link = dynamic_cast<TFieldDataLink*>(*it);
            if (!link || link->Field() != field) continue;
            auto* control = As<TWinControl>(link->Control);
            if (!control || !control->Visible()) continue;
            // Show the pages on the way, so that the control can take the focus.
            for (TWinControl* c = control->Parent(); c && c != this; c = c->Parent()) {
                auto* sheet = As<TTabSheet>(c);
                if (!sheet || !sheet->TabVisible()) continue;
                TPageControl* pages = sheet->PageControl();
                // A page control that is hidden or disabled cannot show its page, so the walk
                // stops there.
                if (!pages || !pages->Visible() || !pages->Enabled()) break;
                pages->SetActivePage(sheet);
            }
            // Once a bound control is found the search ends, even when it cannot take the focus.
            if (control->CanFocus()) control->SetFocus();
            return;
        }
    }
}

void TfrmBase::MergeRequiredFields(const std::string& list) {
    // A list equal to RequiredFields already is left as it is.
    if (list == RequiredFields) return;
    // Each data set's item, in first-seen order, with its fields.
    std::vector<TFieldListItem> merged;
    for (const std::string& raw : SplitString(list, ';')) {
        const size_t colon = raw.find(':');
        if (colon == std::string::npos) continue;
        const std::string name = Trim(raw.substr(0, colon));
        const std::string fields = Trim(raw.substr(colon + 1));
        // Items without a name or without fields are dropped.
        if (name.empty() || fields.empty()) continue;
        std::vector<std::string> combined;
        for (const std::string& f : SplitString(fields, ','))
            combined.push_back(Trim(f));
        // An earlier item of the same data set is taken out; its fields follow the new ones.
        auto same = std::find_if(merged.begin(), merged.end(),
                                 [&](const TFieldListItem& m) { return SameText(m.Name, name); });
        // E.g. "cdsMain:A,B;cdsBody:C;cdsMain:B,D": the second cdsMain item gives B,D then A,B;
        // duplicates drop to B,D,A and the item moves to the end, giving
        // "cdsBody:C;cdsMain:B,D,A".
        if (same != merged.end()) {
            combined.insert(combined.end(), same->Fields.begin(), same->Fields.end());
            merged.erase(same);
        }
        std::vector<std::string> unique;
        // Field names are compared exactly, with case, for duplicates.
        for (const std::string& f : combined)
            if (!f.empty() && std::find(unique.begin(), unique.end(), f) == unique.end())
                unique.push_back(f);
        merged.push_back({name, std::move(unique)});
    }
    std::string result;
    for (const TFieldListItem& item : merged) {
        result += item.Name + ":";
        for (size_t i = 0; i < item.Fields.size(); ++i)
            result += (i ? "," : "") + item.Fields[i];
        result += ";";
    }
    // Drops the final ";" of the rebuilt list.
    if (!result.empty()) result.pop_back();
    RequiredFields = result;
}

void TfrmBase::AddRequiredFields(const std::string& list) {
    // The new list is placed first, so for a data set both lists name, the fields already required
    // come first and the new ones follow.
    MergeRequiredFields(list + ";" + RequiredFields);
}

// ---- start-up ----

void TfrmBase::PrepareSettings() {
    // The root form's settings are prepared before this form resets its own flags.
    TfrmRadical::PrepareSettings();
    DocumentByItem = true;
    LastSaveFailed = false;
    PreviewPrint = false;
}

void TfrmBase::LoadUserContext() {
    TdmBase* m = BaseModule();
    // A form without a server-backed module skips the whole user context, the root form's part
    // included.
    if (!m) return;
    TfrmRadical::LoadUserContext();
    m->SetSystemFieldsVisible(false);
    for (int i = 0; i < m->ComponentCount(); ++i)
        if (As<TDataSource>(m->Components(i))) RebindDataSource(m->Components(i));
    // Code 1 is the browse label.
    ShowEditState(1);
    // The main data set's current record sets the first record rights and the status count.
    UpdateRecordRights(m->cdsMain);
    // Panel 4 shows the server connection as "address - port".
    if (m->MIDAS) SetStatusText(4, m->MIDAS->Address + " - " + IntToStr(m->MIDAS->Port));
}

void TfrmBase::AfterOpen() {
    if (DataModule) {
        TfrmRadical::AfterOpen();
        // Right 34 (read-only) takes precedence over right 32 (full); with neither, the first
        // field list is hidden.
        if (Right(34))
            ApplyFieldMode(FieldRightList1, "ReadOnly");
        else if (!Right(32))
            ApplyFieldMode(FieldRightList1, "Disabled");
        if (Right(35))
            ApplyFieldMode(FieldRightList2, "ReadOnly");
        else if (!Right(33))
            ApplyFieldMode(FieldRightList2, "Disabled");
        // System value SYS024 hides option list 1 for "1" or "3" and option list 2 for "1" or "2";
        // any other value hides neither.
        const std::string sys024 = Brokers->GetSysValue("SYS024");
        if (sys024 == "1" || sys024 == "3") ApplyFieldMode(OptionFieldList1, "Disabled");
        if (sys024 == "1" || sys024 == "2") ApplyFieldMode(OptionFieldList2, "Disabled");
        // A hint without a short part ("|long") would show nothing as a tooltip.
        for (TControl* c : ControlList()) {
            const std::string& hint = c->Hint();
            // E.g. "|Long text" becomes " |Long text", which has a non-empty short part.
            if (!hint.empty() && Trim(hint.substr(0, hint.find('|'))).empty())
                c->SetHint(" " + hint);
        }
    }
    // These two user settings are read even without a data module; each defaults to true.
    FocusPageOne = ReadUserDefine("InputSettings001", "IsFocusPageOne", true);
    KeepOnAdd = ReadUserDefine("InputSettings002", "IsKeepOnAdd", true);
}

void TfrmBase::AfterShow() {
    TfrmRadical::AfterShow();
    // Open mode 10 skips the field settings, and so the required fields read from them.
    if (OpenMode != 10) LoadFieldSettings();
    // Grid views load after the field settings, then the descendant's hook runs.
    LoadGridViews();
    AfterLoadGridViews();
    if (TdmBase* m = BaseModule(); m && Brokers)
        for (const char* name : {"M11_TABLE", "D11_TABLE", "H11_TABLE", "F11_TABLE"}) {
            // Each of the four server values may name a table; blank ones are skipped and each
            // table's failure is logged alone.
            const std::string table = Trim(Brokers->ServerValues->Values(name));
            if (table.empty()) continue;
            try {
                m->LoadFieldPrecision(table);
            } catch (const std::exception& e) {
                LogException(&e, "BaseCF-LoadFieldPrecision", table);
            }
        }
}

void TfrmBase::LoadFieldSettings() {
    TfrmRadical::LoadFieldSettings();
    std::string fields;
    try {
        // Collects the ids of the components marked Required='-1' in the settings document; a
        // failure leaves the list empty.
        fields = GetSettingsDoc()->SelectIdList("Components/*[Required='-1']");
    } catch (const std::exception& e) {
        LogException(&e, "BaseCF-LoadFieldSettings", e.what());
    }
    // The ids are required fields of cdsMain and merge with the ones already set.
    if (!fields.empty()) MergeRequiredFields("cdsMain:" + fields + ";" + RequiredFields);
}

TMT_Doc* TfrmBase::GetSettingsDoc() {
    // The document is fetched once and cached for the form's life.
    if (settingsDoc_) return settingsDoc_.get();
    std::string text;
    try {
        // Without a data module, an app server or brokers, no format is asked for and the text
        // stays empty.
        if (DataModule && !DataModule->AppServer.IsEmpty() && Brokers)
            text = VarToStr(DataModule->AppServer.Call(
                "GetFormat", {Variant(Brokers->CompanyID), Variant(GetProgramCode())}));
        text = VarToStr(KzConverter()->ToDisplay(Variant(text)));
        // Blank text gives no parsed document.
        if (!Trim(text).empty()) settingsDoc_ = TMT_Doc::CreateFrom(text);
    } catch (const std::exception& e) {
        LogException(&e, "BaseCF-GetSettingsDoc", e.what());
        settingsDoc_.reset();
    }
    // An empty document stands in when there is no text or the fetch or parse failed, so callers
    // always get a document.
    if (!settingsDoc_) settingsDoc_ = TMT_Doc::Create();
    settingsDoc_->Converter = KzConverter();
    return settingsDoc_.get();
}

bool TfrmBase::ReadUserDefine(const std::string& section, const std::string& key, bool def) {
    // Without brokers the default comes back unread.
    return Brokers ? kz::ReadUserDefine(Brokers, Brokers->ProgramID, section, key, def) : def;
}

std::string TfrmBase::GetHelpKeyword(const std::string& topic) const {
    // In browse state the keyword is the topic followed by "0000"; otherwise the root form
    // decides.
    if (EditState == esBrowse) return topic + "0000";
    return TfrmRadical::GetHelpKeyword(topic);
}

// ---- function keys ----

namespace {
// A read-only control takes no lookup key.
bool SwallowOnReadOnly(Word& key, TWinControl* control) {
    // Only a control whose ReadOnly property reads "True" swallows the key.
    if (!control || !HasTrueProperty(control, "ReadOnly")) return false;
    key = 0;
    return true;
}
}  // namespace

void TfrmBase::HandleF2Key(Word& key, TWinControl* control) {
    TfrmRadical::HandleF2Key(key, control);
    // The root handler runs first; on a read-only control the key is zeroed and EAbort stops any
    // further handling silently.
    if (SwallowOnReadOnly(key, control)) throw EAbort("");
}

void TfrmBase::HandleF3Key(Word& key, TWinControl* control) {
    TfrmRadical::HandleF3Key(key, control);
    if (SwallowOnReadOnly(key, control)) throw EAbort("");
}

void TfrmBase::HandleF4Key(Word& key, TWinControl* control) {
    TfrmRadical::HandleF4Key(key, control);
    if (SwallowOnReadOnly(key, control)) throw EAbort("");
}

void TfrmBase::HandleF11Key(Word& key, TWinControl* control) {
    TfrmRadical::HandleF11Key(key, control);
    // Picking needs an open mode other than 10, a data module, a document list and a control.
    const bool pick = OpenMode != 10 && DataModule && !DocumentFields.empty() && control;
    // F11 is consumed whether or not a pick follows.
    key = 0;
    if (!pick) return;
    const std::string className = control->ClassName();
    // The two button editors named here are left alone when read-only.
    if ((className == "TKzBtnDBEdit" || className == "TKzBtnDBCombo") &&
        HasTrueProperty(control, "ReadOnly"))
        return;
    auto* source = GetPropInfo(control, "DataSource")
                       ? As<TDataSource>(GetObjectProp(control, "DataSource"))
                       : nullptr;
    TDataSet* d = source ? source->DataSet() : nullptr;
    if (!d || !d->Active()) return;
    // "set:F1,F2;set2:F3" read as lines set=F1,F2.
    std::string value;
    // Spaces are removed from the list before the fields of the control's data set are joined with
    // commas.
    for (const TFieldListItem& item : ListItems(StringReplaceAll(DocumentFields, " ", "")))
        if (SameText(item.Name, d->Name())) {
            for (size_t i = 0; i < item.Fields.size(); ++i)
                value += (i ? "," : "") + item.Fields[i];
            break;
        }
    value = Trim(value);
    if (value.empty()) return;
    TField* field = nullptr;
    // A grid gives its selected column; another control the field its DataField names.
    if (auto* grid = As<TCustomDBGrid>(control))
        field = grid->SelectedField();
    else if (GetPropInfo(control, "DataField"))
        field = d->FindField(GetPropText(control, "DataField"));
    if (!field || field->ReadOnly) return;
    // Commas wrap both sides so only whole names match: with "DOC1,DOC2", DOC2 matches but DOC
    // does not.
    if (("," + value + ",").find("," + field->FieldName() + ",") == std::string::npos) return;
    Variant picked;
    // The user picks from the characters dialog; nothing or an empty array cancels.
    Brokers->ShowCharaters(2, 0, picked, Handle());
    if (!picked.IsArray() || VarArrayHighBound(picked, 1) < VarArrayLowBound(picked, 1)) return;
    // The picked value is written only while the form edits or inserts; the data set is put in
    // edit first when needed.
    if (EditState != esEdit && EditState != esInsert) return;
    if (d->State() != TDataSetState::dsEdit && d->State() != TDataSetState::dsInsert) d->Edit();
    // The first element of the picked array becomes the field's text.
    field->SetAsString(VarToStr(picked.GetElement({VarArrayLowBound(picked, 1)})));
}

// ---- grid views ----

std::string TfrmBase::GridViewFile(bool perUser) const {
    TKeystoneIniC config;
    // The default folder is c_Data under the client path; an ini setting can replace it, and an
    // unreadable ini keeps the default.
    std::string folder = config.ClientPath + "c_Data/";
    if (!config.IniFileName.empty()) {
        try {
            TIniFile ini(config.IniFileName);
            folder = ini.ReadString("Client Components", "GridViewDataPath", folder);
        } catch (const std::exception&) {
            // The default folder serves.
        }
    }
    // Backslashes become slashes and a trailing slash is ensured before the user folder is added.
    folder = StringReplaceAll(folder, "\\", "/");
    if (!folder.empty() && folder.back() != '/') folder += '/';
    if (perUser && Brokers) folder += Brokers->UserID + "/";
    // E.g. folder "<client>/c_Data", user U01 and program ABC01 give
    // "<client>/c_Data/U01/ABC01C.ugs"; the shared copy lacks "U01/".
    return folder + GetProgramCode() + "C.ugs";
}

namespace {
// With an index of 0 or more and a name containing CDSBODY (any case), page 2 of cdsBody uses
// section "2_cdsBody"; other data sets, or index -1, use the plain name.
std::string GridViewSection(const TDataSet* dataSet, int index) {
    std::string upper = dataSet->Name();
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (index >= 0 && upper.find("CDSBODY") != std::string::npos)
        return IntToStr(index) + "_" + dataSet->Name();
    return dataSet->Name();
}
}  // namespace

void TfrmBase::WriteGridView(const std::string& file, TDataSet* dataSet, int index) {
    // A data set without a name has no section and is skipped.
    if (!dataSet || dataSet->Name().empty()) return;
    TIniFile ini(file);
    const std::string section = GridViewSection(dataSet, index);
    // The section is erased first so fields no longer present leave no stale keys.
    ini.EraseSection(section);
    for (TField* field : dataSet->Fields()) {
        // Each key is a field name and each value "position;width", plus ";format" for numeric
        // fields.
        std::string value = IntToStr(field->Index()) + ";" + IntToStr(field->DisplayWidth());
        if (auto* number = As<TNumericField>(field)) value += ";" + number->DisplayFormat;
        ini.WriteString(section, field->FieldName(), value);
    }
}

void TfrmBase::ReadGridView(const std::string& file, TDataSet* dataSet, int index) {
    if (!dataSet || dataSet->Name().empty()) return;
    TIniFile ini(file);
    const std::string section = GridViewSection(dataSet, index);
    TStringList keys;
    ini.ReadSection(section, keys);
    // The field count bounds the positions a saved view may ask for.
    const int count = dataSet->FieldCount();
    for (int i = 0; i < keys.Count(); ++i) {
        const std::string value = ini.ReadString(section, keys.Get(i), "");
        TField* field = dataSet->FindField(keys.Get(i));
        if (value.empty() || !field) continue;
        const std::vector<std::string> parts = SplitString(value, ';');
        int32_t position = 0, width = 0;
        // Values with fewer than two parts, non-numbers or negatives are skipped.
        if (parts.size() < 2 || !TryStrToInt(Trim(parts[0]), position) ||
            !TryStrToInt(Trim(parts[1]), width) || position < 0 || width < 0)
            continue;
        try {
            if (auto* number = As<TNumericField>(field); number && parts.size() > 2) {
                // A format may hold ";" itself (positive;negative;zero).
                std::string format = parts[2];
                // E.g. "3;120;#,##0;-#,##0" splits into four parts; parts from the third on are
                // rejoined into "#,##0;-#,##0".
                for (size_t k = 3; k < parts.size(); ++k)
                    format += ";" + parts[k];
                // A blank format keeps the field's own.
                if (!Trim(format).empty()) number->DisplayFormat = format;
            }
            field->SetDisplayWidth(width);
            // Positions beyond the last field are clamped: with 5 fields, a saved position 9
            // becomes index 4.
            field->SetIndex(std::min(position, count - 1));
        } catch (const std::exception&) {
            // A field whose view does not apply keeps its own.
        }
    }
}

void TfrmBase::SaveGridViews() {
    if (!DataModule) return;
    // Saving always writes the user's copy, with index -1, so body pages get no prefix.
    const std::string file = GridViewFile(true);
    try {
        // The user's folder is created when missing; any failure is logged and the remaining views
        // are not saved.
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        for (int i = 0; i < DataModule->ComponentCount(); ++i)
            if (auto* d = As<TDataSet>(DataModule->Components(i))) WriteGridView(file, d);
    } catch (const std::exception& e) {
        LogException(&e, "BaseCF-SaveGridViews", file);
    }
}

void TfrmBase::LoadGridViews() {
    if (!DataModule) return;
    std::string file = GridViewFile(true);
    std::error_code error;
    // The user's copy wins; without it the shared copy is read; without either nothing is loaded.
    if (!std::filesystem::exists(file, error)) file = GridViewFile(false);
    if (!std::filesystem::exists(file, error)) return;
    for (int i = 0; i < DataModule->ComponentCount(); ++i) {
        auto* d = As<TDataSet>(DataModule->Components(i));
        if (!d) continue;
        // A failing data set is logged and the others still load.
        try {
            ReadGridView(file, d);
        } catch (const std::exception& e) {
            LogException(&e, "BaseCF-LoadGridViews", file);
        }
    }
}

// An empty hook for descendants, run right after the views load.
void TfrmBase::AfterLoadGridViews() {}

// ---- quick search ----

TCustomDBGrid* TfrmBase::ActiveGrid() const {
    // Walks from the active control up its parents, so a cell editor inside a grid still finds
    // that grid.
    for (TControl* c = ActiveControl(); c; c = c->Parent())
        if (auto* grid = As<TCustomDBGrid>(c)) return grid;
    return nullptr;
}

#if KZ_GENERATION != 6
void TfrmBase::mnSearchClick(TObject*) {
    TCustomDBGrid* grid = ActiveGrid();
    if (!grid || !kzSearchDialog1) return;
    kzSearchDialog1->SetSearchGrid(grid);
    TdmBase* m = BaseModule();
    // The module's scroll hook is switched off while the dialog searches and restored afterwards,
    // on exceptions too.
    const bool following = m && m->ScrollHookActive;
    if (m) m->ScrollHookActive = false;
    try {
        kzSearchDialog1->Execute();
    } catch (...) {
        if (m) m->ScrollHookActive = following;
        throw;
    }
    if (m) m->ScrollHookActive = following;
}

void TfrmBase::kzSearchDialog1InitDialog(TfrmSearchDlg* Dialog) {
    if (!Dialog) return;
    Dialog->Font()->Assign(ToolBar1->Font());
    // Code page 950 selects conversion kind 2, any other page kind 0, for the dialog's caption.
    const int kind = KzConverter()->SystemCodePage == "950" ? 2 : 0;
    Dialog->SetCaption(VarToStr(KzConverter()->Convert(kind, Variant(kzSearchDialog1->Caption))));
    // Every captioned component of the dialog gets its caption in display text.
    for (int i = 0; i < Dialog->ComponentCount(); ++i) {
        TComponent* c = Dialog->Components(i);
        if (GetPropInfo(c, "Caption"))
            SetPropText(c, "Caption", KzConverter()->ToDisplayText(GetPropText(c, "Caption")));
    }
    try {
        TCustomDBGrid* grid = kzSearchDialog1->SearchGrid();
        TField* field = grid ? grid->SelectedField() : nullptr;
        if (!field) return;
        // The dialog starts on the grid's selected column when its display label is in the field
        // list; the change handler runs as if the user had chosen it.
        const int index = Dialog->cbbFields->Items()->IndexOf(field->DisplayLabel());
        if (index < 0) return;
        Dialog->cbbFields->SetItemIndex(index);
        Dialog->cbbFieldsChange(Dialog->cbbFields);
    } catch (const std::exception&) {
        // The dialog starts on its first field.
    }
}

void TfrmBase::kzSearchDialog1BeforeSearch(TfrmSearchDlg* Dialog) {
    // A blank search text shows message 000032 and EAbort cancels the search without an error.
    if (!Dialog || !Trim(Dialog->cbbText->GetText()).empty()) return;
    const std::string text =
        KzConverter()->ToDisplayText(KzUserIntl1->UserMessages()->SearchedTextBlank);
    Brokers->ShowMessage("E", "000032", {Variant(text)});
    throw EAbort("");
}

void TfrmBase::kzSearchDialog1AfterSearch(TfrmSearchDlg* Dialog, bool& Found) {
    // Only a search that found nothing shows a message, with "%s" replaced by the searched text.
    if (Found || !Dialog) return;
    const std::string pattern =
        KzConverter()->ToDisplayText(KzUserIntl1->UserMessages()->SearchedTextNotFound);
    Brokers->ShowMessage("E", "000032",
                         {Variant(StringReplaceAll(pattern, "%s", Dialog->cbbText->GetText()))});
}

void TfrmBase::kzSearchDialog1SelectField(TfrmSearchDlg* Dialog, const std::string& FieldName,
                                          const std::string&) {
    // The field is looked up in the dialog's primary data set and selected in the searched grid.
    TCustomDBGrid* grid = kzSearchDialog1->SearchGrid();
    TDataSet* d = kzSearchDialog1->GetPrimaryDataSet();
    if (!Dialog || !grid || !d) return;
    if (TField* field = d->FindField(FieldName)) grid->SetSelectedField(field);
}
#endif

// ---- documents ----

bool TfrmBase::ViewDocument() {
    // Returns false only without a data module; every other outcome, success or not, returns true.
    if (!DataModule) return false;
    if (DocumentFields.empty()) return true;
    // Only the first item of DocumentFields is used; its name picks the data set and the trimmed
    // rest after the colon is passed to FindField.
    const std::string first = SplitString(DocumentFields, ';').front();
    const size_t colon = first.find(':');
    if (colon == std::string::npos) return true;
    TDataSet* d = ModuleDataSet(DataModule, Trim(first.substr(0, colon)));
    TField* field = d ? d->FindField(Trim(first.substr(colon + 1))) : nullptr;
    if (!field) return true;
    Variant answer;
    // The field's value is checked against one of two lookups, chosen by DocumentByItem.
    const bool found =
        DocumentByItem
            ? Brokers->CheckValue("INVMB", "12", answer, VarArrayOf({Variant(field->AsString())}))
            : Brokers->CheckValue("CMSMV", "07", answer, VarArrayOf({Variant(field->AsString())}));
    // The answer must be an array with at least two elements, and the first must not be empty.
    if (!found || !answer.IsArray() ||
        VarArrayHighBound(answer, 1) < VarArrayLowBound(answer, 1) + 1)
        return true;
    const int low = VarArrayLowBound(answer, 1);
    if (VarToStr(answer.GetElement({low})).empty()) return true;
    try {
        Variant service = CreateOleObject("DmsC.DMSClass1");
        // The second argument receives the service's output; the first two answer elements follow
        // the user id and "R".
        std::vector<Variant> args{
            VarArrayOf({Variant(Brokers->UserID), Variant("R"), answer.GetElement({low}),
                        answer.GetElement({low + 1}), Variant(std::string())}),
            Variant()};
        const Variant result = service.Call("CheckOut", args);
        const Variant& output = args[1];
        // A non-negative result with a non-empty output opens the output's first element through
        // the shell.
        if (result.AsInteger() >= 0 && output.IsArray() &&
            VarArrayHighBound(output, 1) >= VarArrayLowBound(output, 1))
            ShellExecute("open", VarToStr(output.GetElement({VarArrayLowBound(output, 1)})));
    } catch (const std::exception& e) {
        // Service failures are logged and the method still returns true.
        LogException(&e, "BaseCF-ViewDocument", e.what());
    }
    return true;
}

// ---- date editors ----

void TfrmBase::DateFieldDBComboDlgExit(TObject* Sender) {
    auto* control = As<TControl>(Sender);
    // Only controls with both DataSource and DataField properties are handled.
    if (!control || !GetPropInfo(control, "DataSource") || !GetPropInfo(control, "DataField"))
        return;
    auto* source = As<TDataSource>(GetObjectProp(control, "DataSource"));
    TDataSet* d = source ? source->DataSet() : nullptr;
    TField* field = d ? d->FindField(GetPropText(control, "DataField")) : nullptr;
    if (!field) return;
    std::string text = control->GetText();
    // Every character in Sys002Text is stripped, so a date editor showing only those characters
    // counts as blank.
    for (char c : Sys002Text)
        text.erase(std::remove(text.begin(), text.end(), c), text.end());
    // Nothing happens when text remains, the field cannot be modified or is already null.
    if (!Trim(text).empty() || !field->CanModify() || field->IsNull()) return;
    // Only fields whose edit mask is the module's date mask are cleared.
    if (auto* m = BaseModule(); !m || field->EditMask != m->DateFieldEditMask()) return;
    // A blanked date mask empties the date instead of failing.
    if (d->State() != TDataSetState::dsEdit && d->State() != TDataSetState::dsInsert) d->Edit();
    // The data set is put in edit when needed and the field is set to null.
    field->Clear();
}

}  // namespace kz
