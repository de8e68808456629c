// TfrmSingle's services beside the edit cycle: the user-defined fields (their page, values the
// server computes and lookups), attachments, links from grid cells to other programs, the
// calculator, the colour filter of the browse grid, the print formats with the local default,
// and the import of records from an XML text.
#include <pugixml.hpp>

#include <algorithm>

#include "framework/data/generation.h"
#if KZ_GENERATION != 6
#include "framework/conditions/color_manage.h"
#include "framework/conditions/udf_fields.h"
#include "framework/forms/color_qbe_form.h"
#endif
#include "framework/controls/fdb_grid.h"
#include "framework/controls/kz_edits.h"
#include "framework/data/brokers_support.h"
#include "framework/data/lang_message.h"
#include "framework/data/libstrs.h"
#include "framework/data/server_protocol.h"
#include "framework/data/user_def_ini.h"
#include "framework/forms/frm_single.h"
#include "framework/language/code_converter.h"
#include "framework/language/mt_doc.h"
#include "platform/db/client_data_set.h"
#include "platform/db/data_source.h"
#include "platform/rtl/automation.h"
#include "platform/rtl/properties.h"
#include "platform/rtl/sysutils.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/stdctrls.h"

namespace kz {

namespace {

// Ends each name in LinkFields. IsLinkField also puts it before the list and around the name, so a
// whole name must match: "UST" is never found inside "CUST".
constexpr char kLinkSeparator = '\x03';
// A link condition takes at most this much of a value split for two target fields.
constexpr size_t kLinkValueLength = 15;

// Both the field name and the value are trimmed. A missing data set, a missing field and a blank
// value all give an empty string, so callers only test for empty.
std::string TextOf(TDataSet* dataSet, const std::string& fieldName) {
    TField* f = dataSet ? dataSet->FindField(Trim(fieldName)) : nullptr;
    return f ? Trim(f->AsString()) : std::string();
}

// Compares the start of the text to the prefix, ignoring case, so "udf05" starts with "UDF". A
// text shorter than the prefix never matches.
bool StartsText(const std::string& prefix, const std::string& text) {
    return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

// A component's setting in the settings document; empty when it has none.
std::string SettingOf(const TMT_Doc* doc, const std::string& id, const char* name) {
    // The settings document answers TMT_Doc::NoValue for a missing setting. It is mapped to an
    // empty string so callers treat "unset" and "blank" alike.
    const std::string value = doc->ComponentSetting(id, name);
    return value == TMT_Doc::NoValue ? std::string() : value;
}

// Doubles each single quote so the value can sit between quotes in SQL text: it's becomes it''s.
// The caller adds the surrounding quotes.
std::string Quoted(const std::string& value) {
    return StringReplaceAll(value, "'", "''");
}

}  // namespace

// ---- server statements ----

std::vector<std::vector<std::string>> TfrmSingle::SimpleSqlRows(const std::string& sql,
                                                                const std::string& columns) {
    // Each element of the broker's answer becomes one row of strings. Without a broker there are
    // no rows.
    std::vector<std::vector<std::string>> rows;
    if (!Brokers) return rows;
    const Variant answer = Brokers->SimpleSql(sql, columns);
    for (const Variant& row : brokers::Elements(answer)) {
        std::vector<std::string> values;
        // An element that is not itself an array becomes a one-column row, so callers can always
        // read front() of a row. An answer [[a,b],[c,d]] gives two rows of two columns.
        if (VarIsArray(row)) {
            for (const Variant& v : brokers::Elements(row))
                values.push_back(VarToStr(v));
        } else {
            values.push_back(VarToStr(row));
        }
        rows.push_back(std::move(values));
    }
    return rows;
}

// ---- user-defined fields ----

TField* TfrmSingle::FindQualifiedField(const std::string& name) {
    // The name is read as table, dot, field, and one trailing character that is dropped. Example:
    // "ABC.F1x" has the dot at 3 and size 7, so the table is "ABC" and the field is substr(4, 2) =
    // "F1". A name with no dot, or nothing after the dot, gives nullptr.
    const size_t dot = name.find('.');
    if (dot == std::string::npos || dot + 2 > name.size()) return nullptr;
    const std::string table = Trim(name.substr(0, dot));
    // The item ends with one closing character after the field name.
    const std::string field = Trim(name.substr(dot + 1, name.size() - dot - 2));
    // A name with exactly one character after the dot leaves an empty field name, so no lookup is
    // made.
    if (field.empty()) return nullptr;
    return FindHeadField(table, field);
}

// Binds each "edUDFnn" edit whose cdsMain field "UDFnn" exists, for nn from 01 to 100. A number
// that lacks either the edit or the field is skipped. Bound fields are hidden and the edits shown.
// Labels come from the server, or else from a default numbered by the count of bound fields.
void TfrmSingle::SetupUserFields() {
    TdmBase* m = BaseModule();
    if (!m) return;
    bool labelsRead = false;
    std::vector<std::vector<std::string>> labels;
    // Picks which label column is used: the second column of a label row for the two code pages
    // tested here, the third for any other.
    const bool chinese = KzConverter()->UICodePage == "950" || KzConverter()->UICodePage == "936";
    int running = 0;
    for (int i = 1; i <= 100; ++i) {
        // Pads numbers below ten to two digits: 5 gives "UDF05", 51 gives "UDF51", 100 gives
        // "UDF100".
        const std::string fieldName = "UDF" + (i < 10 ? "0" + IntToStr(i) : IntToStr(i));
        auto* edit = As<TKzBtnDBEdit>(FindComponent("ed" + fieldName));
        TField* field = m->cdsMain->FindField(fieldName);
        if (!edit || !field) continue;
        ++running;
        edit->SetDataSource(m->dsMain);
        edit->SetDataField(fieldName);
        edit->SetVisible(true);
        field->SetVisible(false);
        // The labels are read once, at the first bound field. The flag is set before the query, so
        // a failed query is not retried for later fields, and they get default labels.
        if (!labelsRead && Brokers) {
            labelsRead = true;
            Variant answer;
            try {
                if (Brokers->QueryData("ADMMD", "03", answer,
                                       Variant(Brokers->ServerValues->Values("M11_TABLE"))))
                    for (const Variant& row : brokers::Elements(answer)) {
                        std::vector<std::string> values;
                        for (const Variant& v : brokers::Elements(row))
                            values.push_back(VarToStr(v));
                        // Rows with fewer than three columns are dropped, so the row[1] and row[2]
                        // reads below stay in range.
                        if (values.size() >= 3) labels.push_back(std::move(values));
                    }
            } catch (const std::exception& e) {
                LogException(&e, "SingleCF-UDFLabels", e.what());
            }
        }
        std::string label;
        for (const auto& row : labels)
            if (SameText(Trim(row[0]), fieldName)) label = chinese ? row[1] : row[2];
        // The default is numbered by how many fields are bound so far, not by the field's own
        // number. UDF51 bound as the thirteenth field is labelled with 13.
        if (label.empty())
            label = StringReplaceAll(TranslateText("sUdfFieldDisplay", "自定义项%d"), "%d",
                                     IntToStr(running));
        field->SetDisplayLabel(label);
        edit->SetCaption(label);
    }
    udfBound_ = running;
    // The user-defined page is shown only when at least one field was bound.
    tbsUDF->SetTabVisible(running > 0);
}

// The hints follow the same rule HandleF2Key uses to choose a lookup. A DataSource setting other
// than empty or "Custom" gives a query hint built from the edit's caption; otherwise the edit gets
// the phrase-lookup hint. The control hint carries an "[F2]" prefix that the button hint lacks.
void TfrmSingle::SetUDFHints() {
    TdmBase* m = BaseModule();
    if (!m) return;
    for (TField* field : m->cdsMain->Fields()) {
        if (!StartsText("UDF", field->FieldName())) continue;
        auto* edit = As<TKzBtnDBEdit>(FindComponent("ed" + field->FieldName()));
        if (!edit) continue;
        const std::string source = SettingOf(GetSettingsDoc(), edit->Name(), "DataSource");
        std::string hint;
        if (!source.empty() && !SameText(source, "Custom"))
            hint = StringReplaceAll(TranslateText("sQuery", "%s查询"), "%s", edit->Caption());
        else
            hint = TranslateText("sHINT_PHRASE", "常用语查询");
        edit->SetButtonHint(hint);
        edit->SetHint("[F2]" + hint);
    }
}

// The base handling runs first. Only edUDF controls bound to a field go on. A configured
// DataSource opens a server lookup window; otherwise the common-phrase list is used. A value is
// stored only when something was picked.
void TfrmSingle::HandleF2Key(Word& key, TWinControl* control) {
    TfrmBase::HandleF2Key(key, control);
    if (!control || !StartsText("edUDF", control->Name()) || !Brokers) return;
    TField* field = ControlField(control);
    if (!field) return;
    TMT_Doc* doc = GetSettingsDoc();
    const std::string name = control->Name();
    const std::string source = SettingOf(doc, name, "DataSource");
    std::string value;
    bool picked = false;
    if (!source.empty() && !SameText(source, "Custom")) {
        const std::string ref = SettingOf(doc, name, "RefFileID");
        // RefFileID is split at its first dash: "ABC-01" gives "ABC" and "01". Without a dash, the
        // whole text is sent with an empty second part.
        const size_t dash = ref.find('-');
        Variant window;
        // When the server refuses the link, the method returns with the key untouched, so F2 is
        // left to whatever else handles it.
        if (!Brokers->CheckValue(
                "F2LINK", "01", window,
                VarArrayOf(
                    {Variant("1"), Variant(ref.substr(0, dash)),
                     Variant(dash == std::string::npos ? std::string() : ref.substr(dash + 1))})))
            return;
        const std::vector<Variant> parts = brokers::Elements(window);
        // The first two parts of the answer name the window that F2GetData opens, so at least two
        // are required.
        if (parts.size() < 2) return;
        // Ten parameters, blank by default, are filled in order from the RefCondID field list with
        // the current record's values. Blank names take no slot, and names past the tenth are
        // ignored: "A, ,B" fills slots 0 and 1 with A's and B's values.
        std::vector<Variant> params(10, Variant(std::string()));
        size_t at = 0;
        for (const std::string& f : SplitString(SettingOf(doc, name, "RefCondID"), ',')) {
            if (at >= params.size()) break;
            if (Trim(f).empty()) continue;
            params[at++] = Variant(TextOf(field->DataSet(), f));
        }
        Variant result;
        Brokers->F2GetData(VarToStr(parts[0]), VarToStr(parts[1]), result,
                           SettingOf(doc, name, "F2Field"), SettingOf(doc, name, "F2FieldID"),
                           SettingOf(doc, name, "RefFieldID"), 0, {}, false, false, {},
                           VarArrayOf(params));
        const std::vector<Variant> rows = brokers::Elements(result);
        // Only the first returned row is used. Its columns are joined with commas, so ["X","Y"]
        // stores "X,Y". A scalar row counts as one column.
        if (rows.empty()) return;
        std::vector<std::string> columns;
        for (const Variant& v : brokers::Elements(rows.front()))
            columns.push_back(VarToStr(v));
        if (columns.empty() && !VarIsArray(rows.front())) columns.push_back(VarToStr(rows.front()));
        value.clear();
        for (size_t i = 0; i < columns.size(); ++i)
            value += (i ? "," : "") + columns[i];
        picked = true;
    } else {
        // GetPhrase edits the value in place, starting from the field's current text.
        value = field->AsString();
        const std::string before = value;
        Brokers->GetPhrase(value);
        // A lookup left without a choice answers nothing: the field keeps its text.
        picked = !value.empty() && value != before;
    }
    // A read-only field, or no choice, leaves both the field and the key unchanged.
    if (!picked || field->ReadOnly) return;
    TDataSet* d = field->DataSet();
    // A browsing data set is put into edit mode first. Insert and edit states are left as they
    // are.
    if (d->State() == TDataSetState::dsBrowse) d->Edit();
    field->SetAsString(value);
    // Clearing the key consumes F2 once a value was stored.
    key = 0;
}

#if KZ_GENERATION != 6
// Builds one value per related field, in definition order. A bound field gives its current text.
// An unbound one takes the same-named entry of values, or an empty string when values is null.
// These go to the server with the definition's setting and the company database. The result is the
// first column of the first row; an empty answer gives false.
bool TfrmSingle::LoadUDFData(TUDFField* definition, const TStrings* values, Variant& result) {
    if (!definition || !Brokers) return false;
    std::vector<Variant> related;
    for (int i = 0; i < definition->RelatedFields->Count(); ++i) {
        TUDFRelatedField* r = definition->RelatedFields->Items(i);
        if (r->FieldRef)
            related.emplace_back(r->FieldRef->AsString());
        else
            related.emplace_back(values ? values->Values(r->FieldName) : std::string());
    }
    const Variant answer = Brokers->GetCounter(
        std::string(protocol::service::kCounterQueryUDFData),
        VarArrayOf({Variant(definition->Setting), Variant(std::string()),
                    Variant(Brokers->CompanyDB), Variant("N"), VarArrayOf(related)}));
    const std::vector<Variant> rows = brokers::Elements(answer);
    if (rows.empty()) return false;
    const std::vector<Variant> first = brokers::Elements(rows.front());
    if (first.empty()) return false;
    result = first.front();
    return true;
}

void TfrmSingle::AssignUDFValues(TField* field) {
    TdmBase* m = BaseModule();
    // Only changes to cdsMain fields compute anything. A call made while values are being stored
    // (assigningUDF_ set) returns at once.
    if (!m || !field || field->DataSet() != m->cdsMain || assigningUDF_) return;
    // Storing a value changes a field too; that change computes nothing more.
    struct TGuard {
        bool& flag;
        explicit TGuard(bool& f) : flag(f) { flag = true; }
        ~TGuard() { flag = false; }
    } guard(assigningUDF_);
    bool failed = false;
    // Each definition is checked against the changed field. A definition whose related fields
    // include that field has its target field computed and stored.
    for (int i = 0; i < UDFDefinitions->Count(); ++i) {
        TUDFField* udf = UDFDefinitions->Items(i);
        bool follows = false;
        for (int j = 0; j < udf->RelatedFields->Count(); ++j) {
            TUDFRelatedField* r = udf->RelatedFields->Items(j);
            // Every related field is rebound here, not only up to the first match, because
            // LoadUDFData reads the FieldRef of each of them.
            r->FieldRef = FindQualifiedField(r->FieldName);
            follows = follows || r->FieldRef == field;
        }
        if (!follows) continue;
        TField* target = m->cdsMain->FindField(udf->FieldName);
        if (!target) continue;
        try {
            Variant value;
            // values is null here, so an unbound related field is sent as an empty string.
            if (!LoadUDFData(udf, nullptr, value)) continue;
            if (m->cdsMain->State() == TDataSetState::dsBrowse) m->cdsMain->Edit();
            target->SetValue(value);
        } catch (const std::exception& e) {
            LogException(&e, "SingleCF-AssignUDF", e.what());
            // Each failure is logged, but the message box is shown at most once per changed field.
            if (failed || !Brokers) continue;
            failed = true;
            Brokers->ShowMessage(
                "E", "000032",
                {Variant(StringReplaceAll(
                    TranslateText("sUDFError", "自定义栏位(%s)赋值错误，可能是类型不匹配！！"),
                    "%s", target->DisplayLabel()))});
        }
    }
}

// The flag chooses the rows: "Y" those with a non-blank TL012, "N" those with a blank one, any
// other flag all rows. The rows are for this program and come in TL011 order, as field name, query
// name and related-field list.
std::vector<std::vector<std::string>> TfrmSingle::ReadUDFRows(const std::string& flag) {
    const std::string filter = flag == "Y"   ? " TL012 <> '' "
                               : flag == "N" ? " TL012 = '' "
                                             : " 1=1 ";
    std::vector<std::vector<std::string>> rows = SimpleSqlRows(
        " SELECT TL006,TL013,TL012 FROM $$ADMTK ADMTK  LEFT JOIN $$ADMTL ADMTL ON TK001 = TL001 "
        "AND TL010 = 'Y'  WHERE " +
            filter + " AND TK003 = 'Y' AND TL005 = " + QuotedStr("Z01") +
            " AND TL003 = " + QuotedStr(GetProgramCode()) + " ORDER BY TL011 ",
        "TL006,TL013,TL012");
    // Rows with fewer than three columns, or a blank field name, are dropped, so callers can index
    // the three columns.
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [](const std::vector<std::string>& r) {
                                  return r.size() < 3 || Trim(r[0]).empty();
                              }),
               rows.end());
    return rows;
}

#endif

std::vector<TUserFieldDefinition> TfrmSingle::UserFieldDefinitions() const {
    // Returns a copy of newRecordUDF_, the definitions the data module applies to a new record.
    return newRecordUDF_;
}

// ---- attachments ----

std::string TfrmSingle::CurrentAttachmentKey() const {
    // With cdsMain closed or empty the key is empty, and HasAttachment then answers false. The
    // MasterKey field names are read in order, with blank names skipped.
    TdmSingle* m = SingleModule();
    if (!m || !m->cdsMain->Active() || m->cdsMain->IsEmpty()) return {};
    std::string key;
    bool first = true;
    for (const std::string& raw : SplitString(m->MasterKey, ',')) {
        const std::string name = Trim(raw);
        if (name.empty()) continue;
        std::string value;
        // While a record is added with automatic numbering, its document-number part is
        // NewRecordNumber rather than the field's text.
        if (EditState == esInsert && m->AutoNumber && SameText(name, m->DocNoField))
            value = NewRecordNumber;
        else
            value = TextOf(m->cdsMain, name);
        // Values are joined with "||", and blank values still take their place. MasterKey "A, B"
        // with values "X" and "01" gives "X||01"; a blank B gives "X||".
        if (!first) key += "||";
        key += value;
        first = false;
    }
    return key;
}

void TfrmSingle::LoadAttachmentKeys() {
    // The list is cleared first, so a failed query leaves no record marked as having attachments.
    AttachmentKeys->Clear();
    if (!Brokers) return;
    try {
        for (const auto& row :
             SimpleSqlRows(" SELECT DISTINCT KeyValues FROM ATTACH WHERE Parent = '" +
                               Quoted(GetProgramCode()) + "' AND CompanyID = '" +
                               Quoted(Brokers->CompanyID) + "'",
                           "KeyValues"))
            if (!row.empty()) AttachmentKeys->Add(row.front());
    } catch (const std::exception& e) {
        LogException(&e, "SingleCF-AttachmentKeys", e.what());
    }
}

bool TfrmSingle::HasAttachment() {
    const std::string key = CurrentAttachmentKey();
    // An empty key never counts as found.
    return !key.empty() && AttachmentKeys->IndexOf(key) >= 0;
}

void TfrmSingle::ShowAttachments() {
    // Attachments are not shown for a record being added. Outside editing they open only while
    // miLast is enabled.
    if (!AttachmentsEnabled || EditState == esInsert) return;
    if (EditState != esEdit && !miLast->Enabled()) return;
    TdmBase* m = BaseModule();
    if (!m || !Brokers) return;
    AttachmentKey = CurrentAttachmentKey();
    if (AttachmentKey.empty()) return;
    // The attachment window is an automation object. It receives the company, user, program,
    // record key and the key field names joined by "||" in the same layout as the key.
    Variant window = CreateOleObject("AttachC.Class1");
    window.Call("Init",
                {VarArrayOf({Variant(Brokers->CompanyID), Variant(Brokers->UserID),
                             Variant(GetProgramCode()), Variant(AttachmentKey),
                             Variant(StringReplaceAll(m->MasterKey, ",", "||")), Variant("1")})});
    // The form's window handle is passed as the parent of the modal window.
    window.SetProperty("ParentHandle", Variant(static_cast<int64_t>(Handle())));
    window.Call("ShowModal", {});
    // The user may have added the first or removed the last file of the record.
    LoadAttachmentKeys();
}

// ---- grid links ----

void TfrmSingle::LoadLinkFields() {
    // The list is cleared first, so without a module or broker, or after a failure, no grid field
    // counts as a link.
    LinkFields.clear();
    if (!DataModule || !Brokers) return;
    try {
        std::vector<std::string> names;
        for (const auto& row : SimpleSqlRows(
                 "SELECT MR004,MR005 FROM ADMMR WHERE MR001= " + QuotedStr(GetProgramCode()),
                 "MR004,MR005"))
            for (const std::string& value : row) {
                // MR004 and MR005 both give link field names, trimmed and upper-cased. Duplicates
                // are kept once, in first-seen order. Rows ["cust","CUST"] and ["ITEM",""] give
                // "CUST", separator, "ITEM", separator.
                const std::string name = UpperCase(Trim(value));
                if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
                    names.push_back(name);
            }
        for (const std::string& name : names)
            LinkFields += name + kLinkSeparator;
    } catch (const std::exception& e) {
        LogException(&e, "SingleCF-LinkFields", e.what());
    }
}

bool TfrmSingle::IsLinkField(const std::string& fieldName) const {
    if (fieldName.empty() || LinkFields.empty()) return false;
    // With LinkFields "CUST", sep, "ITEM", sep, the name "cust" becomes "CUST"+sep and is searched
    // as sep+"CUST"+sep in sep+"CUST"+sep+"ITEM"+sep, which is found.
    const std::string needle = UpperCase(fieldName) + kLinkSeparator;
    return (std::string(1, kLinkSeparator) + LinkFields).find(kLinkSeparator + needle) !=
           std::string::npos;
}

#if KZ_GENERATION != 6
void TfrmSingle::gdHeadMouseMove(TObject*, TShiftState Shift, int X, int Y) {
    TdmBase* m = BaseModule();
    if (!m) return;
    std::string hint;
    // The link is disarmed on every move. Only a move with Ctrl held over a non-blank link cell
    // arms it again, and only then does the next left click follow the link.
    LinkArmed = false;
    int col = 0, row = 0;
    if (EditState == esBrowse && gdHead->MouseToCell(X, Y, col, row) &&
        row >= gdHead->TitleOffset()) {
        // Removes the indicator column from the mouse column, giving the index among visible
        // columns. Title rows (row < TitleOffset) never link.
        const int visible = col - gdHead->IndicatorOffset();
        TColumn* column = visible >= 0 && visible < gdHead->VisibleColumnCount()
                              ? gdHead->VisibleColumns(visible)
                              : nullptr;
        TField* field = column ? column->Field() : nullptr;
        if (field && IsLinkField(field->FieldName())) {
            // The cell under the mouse is read from its row without moving the record.
            const std::string text = Trim(gdHead->CellText(visible, gdHead->DataRowOf(row)));
            if (!text.empty()) {
                hint = TranslateText("sGridHint", "按住CTRL并单击鼠标以跟踪链接");
                if (Shift.Contains(ssCtrl)) {
                    LinkArmed = true;
                    gdHead->SetCursor(crHandPoint);
                }
            }
        }
    }
    if (!LinkArmed) gdHead->SetCursor(crDefault);
    // The colour message is used as the hint only when no link hint applies. It is looked up by
    // the current record's keys, not by the row under the mouse.
    if (hint.empty() && ColourManage && m->cdsMainColor && m->cdsMainColor->Active()) {
        const Variant keys = CurrentKeyValues();
        try {
            if (!keys.IsEmpty() &&
                m->cdsMainColor->Locate(StringReplaceAll(m->MasterKey, ",", ";"), keys)) {
                TField* style = m->cdsMainColor->FindField("gdHead");
                if (style) hint = StyleValue(style->AsString(), "msg");
            }
        } catch (const std::exception&) {
        }
    }
    // The hint is assigned only when it changes, not on every mouse move.
    if (hint != gdHead->Hint()) gdHead->SetHint(hint);
}

void TfrmSingle::gdHeadMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
    // Only a left click on a link cell that was armed with Ctrl follows the link.
    if (Button != mbLeft || !LinkArmed) return;
    int col = 0, row = 0;
    // Clicking the cell first makes the clicked row current and its column selected, so FollowLink
    // reads that record and SelectedField.
    if (gdHead->MouseToCell(X, Y, col, row)) gdHead->ClickCell(col, row, {});
    if (TdmBase* m = BaseModule()) FollowLink(gdHead, m->cdsMain);
}

#endif

// Builds the condition by case. Same source and same target: "T1='v1'". Two sources and two
// targets: "T1='v1' and T2='v2'". Two sources into one target: "T1='v1Xv2'". One source split over
// two targets: either by length or at the separator X.
std::string TfrmSingle::LinkCondition(const std::vector<std::string>& row, TDataSet* dataSet,
                                      uint8_t sqlType) {
    // MR002..MR011: S1 = MR004, S2 = MR005, T1 = MR007, T2 = MR008, X = MR009.
    if (row.size() < 8) return {};
    const std::string s1 = Trim(row[2]), s2 = Trim(row[3]);
    const std::string t1 = Trim(row[5]), t2 = Trim(row[6]), x = Trim(row[7]);
    const std::string v1 = TextOf(dataSet, s1), v2 = TextOf(dataSet, s2);
    const bool sameSource = SameText(s1, s2), sameTarget = SameText(t1, t2);
    // Without a first target field there is nothing to compare.
    if (t1.empty()) return {};
    if (sameSource && sameTarget) {
        if (v1.empty()) return {};
        return t1 + "='" + Quoted(v1) + "'";
    }
    // A condition is built when at least one source value is non-blank; the blank one is still
    // written into it.
    if (v1.empty() && v2.empty()) return {};
    if (!sameSource && !sameTarget)
        return t1 + "='" + Quoted(v1) + "' and " + t2 + "='" + Quoted(v2) + "'";
    // Two sources into one target join with X: v1 "A", X "-", v2 "01" gives T1='A-01'.
    if (!sameSource) return t1 + "='" + Quoted(v1 + x + v2) + "'";
    // Splitting one source needs a second target field.
    if (t2.empty()) return {};
    if (x.empty()) {
        // One source for two targets without a separator: the first part of the value fills
        // the first target, the rest the second.
        const std::string a = v1.substr(0, std::min(kLinkValueLength, v1.size()));
        const std::string b = v1.size() > a.size() ? v1.substr(a.size()) : std::string();
        std::string condition = t1 + "='" + Quoted(a) + "'";
        if (!b.empty()) condition += " and " + t2 + "='" + Quoted(b) + "'";
        return condition;
    }
    // The value is split at the first X. Without X the whole value goes to the first part and the
    // second part is empty.
    const size_t at = v1.find(x);
    const std::string a = at == std::string::npos ? v1 : v1.substr(0, at);
    const std::string b = at == std::string::npos ? std::string() : v1.substr(at + x.size());
    if (Trim(a).empty() && Trim(b).empty()) return {};
    const std::string joined = Quoted(a + x + b);
    // SqlType 0 joins with "+" and cuts each column to its part's length. v1 "A-01" with X "-"
    // gives SUBSTRING(T1,1,1)+'-'+SUBSTRING(T2,1,2)='A-01'. Other types join with "||".
    if (sqlType == 0)
        return "SUBSTRING(" + t1 + ",1," + IntToStr(static_cast<int>(a.size())) + ")+'" +
               Quoted(x) + "'+SUBSTRING(" + t2 + ",1," + IntToStr(static_cast<int>(b.size())) +
               ")='" + joined + "'";
    return t1 + "||'" + Quoted(x) + "'||" + t2 + "='" + joined + "'";
}

bool TfrmSingle::LookupLinkedValue(TDataSet* dataSet, TField* field, std::string& program,
                                   std::string& condition) {
    program.clear();
    condition.clear();
    // Both outputs are cleared first. A blank cell links nowhere.
    if (!dataSet || !field || Trim(field->AsString()).empty()) return false;
    const std::string name = field->FieldName();
    // The program's link rows name the field as either source. The columns start at MR002, so
    // row[1] is MR003 (the selector field), row[4] MR006 (the target program) and row[8] MR010
    // (the selector value).
    const auto rows = SimpleSqlRows("SELECT * FROM ADMMR AS ADMMR  WHERE MR001='" +
                                        Quoted(GetProgramCode()) + "' and (MR004='" + Quoted(name) +
                                        "' or MR005='" + Quoted(name) + "')  order by MR011",
                                    "MR002,MR003,MR004,MR005,MR006,MR007,MR008,MR009,MR010,MR011");
    if (rows.empty() || rows.front().size() < 9) return false;
    const std::vector<std::string>* chosen = &rows.front();
    // A blank selector on the first row means that row is used. Otherwise the current record's
    // value of the selector field picks the first row whose MR010 equals it, and no match gives
    // false.
    const std::string selector = Trim(rows.front()[1]);
    if (!selector.empty()) {
        chosen = nullptr;
        const std::string current = TextOf(dataSet, selector);
        for (const auto& row : rows) {
            if (row.size() < 9 || Trim(row[8]).empty()) continue;
            if (Trim(row[8]) == current) {
                chosen = &row;
                break;
            }
        }
        if (!chosen) return false;
    }
    program = Trim((*chosen)[4]);
    condition = LinkCondition(*chosen, dataSet, SqlType);
    // True only when both a target program and a condition exist.
    return !program.empty() && !condition.empty();
}

void TfrmSingle::FollowLink(TCustomDBGrid* grid, TDataSet* dataSet) {
    if (!grid || !dataSet) return;
    TCursorScope hourglass(crHourGlass);
    std::string program, condition;
    try {
        // A failed lookup is logged and opens nothing.
        if (!LookupLinkedValue(dataSet, grid->SelectedField(), program, condition)) return;
    } catch (const std::exception& e) {
        LogException(&e, "SingleCF-FollowLink", e.what());
        return;
    }
    // Disarmed before the program opens, so a further click needs another Ctrl move.
    LinkArmed = false;
    CallServerFunction(program, condition);
}

bool TfrmSingle::LookupRule(const std::string& condition, Variant& rows) {
    rows = Variant();
    if (!Brokers || Trim(condition).empty()) return false;
    // SYS174 set to "Y" reads EFSMC, anything else ADMMQ. The condition is appended as given, so
    // it must be a complete SQL condition.
    const std::string table = Trim(Brokers->GetSysValue("SYS174")) == "Y" ? "EFSMC" : "ADMMQ";
    std::vector<Variant> list;
    std::string sql = "SELECT * FROM " + table;
    sql.append(" WHERE ").append(condition);
    for (const auto& row : SimpleSqlRows(sql, "*"))
        list.push_back(VarArrayOf(std::vector<Variant>(row.begin(), row.end())));
    if (list.empty()) return false;
    // Each row becomes an array of its column strings. With no rows the result stays an empty
    // Variant.
    rows = VarArrayOf(list);
    return true;
}

bool TfrmSingle::LookupLatestRule(const std::string& condition, Variant& row) {
    row = Variant();
    if (!Brokers) return false;
    const std::string dateColumn = Trim(Brokers->GetSysValue("SYS060"));
    const std::string table = Trim(Brokers->GetSysValue("SYS174")) == "Y" ? "EFSMC" : "ADMMQ";
    // A blank date column or condition gives false without a query.
    if (dateColumn.empty() || Trim(condition).empty()) return false;
    // Sorting by the date column descending makes the first row the latest.
    const auto rows = SimpleSqlRows(
        "SELECT * FROM " + table + " WHERE " + condition + " ORDER BY " + dateColumn + " DESC",
        "*");
    if (rows.empty()) return false;
    row = VarArrayOf(std::vector<Variant>(rows.front().begin(), rows.front().end()));
    return true;
}

// ---- the calculator ----

void TfrmSingle::RunCalculator(TWinControl* control) {
    if (!control || !Brokers) return;
    TField* field = ControlField(control);
    // The calculator starts from the field's display text when the control edits a field,
    // otherwise from the control's own text.
    const std::string text = field ? field->DisplayText() : control->GetText();
    const std::string result = Trim(Brokers->GetCalcValue(text));
    if (result.empty()) return;
    // A blank result, or a combo box, changes nothing.
    if (As<TCustomComboBox>(control)) return;
    if (field) {
        if (field->ReadOnly || !field->DataSet()) return;
        if (IsReadOnlyControl(control)) return;
        if (auto* grid = As<TCustomDBGrid>(control); grid && grid->ReadOnly()) return;
        TDataSet* d = field->DataSet();
        // A browsing data set is put into edit only when it can be modified and the form itself is
        // not in browse state.
        if (d->State() == TDataSetState::dsBrowse) {
            if (!d->CanModify() || EditState == esBrowse) return;
            d->Edit();
        }
        double value = 0;
        if (!TryStrToFloat(result, value)) return;
        const std::string shown = field->DisplayText();
        // When the field shows a value ending in "%" that differs from its Text, the result is
        // scaled: a result of 0.15 is stored as 15.
        if (field->Text() != shown && !shown.empty() && shown.back() == '%') value *= 100;
        // A result that is not a number stores nothing.
        field->SetAsFloat(value);
        return;
    }
    // A control without a field gets the result as text only when it is enabled and not read-only.
    if (IsReadOnlyControl(control) || !control->Enabled()) return;
    control->SetText(result);
}

#if KZ_GENERATION != 6
void TfrmSingle::miCaclClick(TObject*) {
    // Acts on whichever control has focus when the menu item is used.
    RunCalculator(ActiveControl());
}

void TfrmSingle::btnCalcClick(TObject*) {
    // The tool button does the same, on the focused control.
    RunCalculator(ActiveControl());
}

// ---- colour conditions ----

void TfrmSingle::CreateColourComponents(const std::string& xml) {
    // Cleared first, so a definition that fails to load leaves no colour components.
    ColourComponents.reset();
    try {
        ColourComponents = TColorComponents::LoadFromXml(this, "head", xml);
    } catch (const std::exception& e) {
        LogException(&e, "SingleCF-ColourComponents", e.what());
        ColourComponents.reset();
    }
}

void TfrmSingle::PrepareColours() {
    try {
        // The program's colour definition is read from NH003. No row gives an empty definition.
        const auto rows = SimpleSqlRows(
            "SELECT NH003 FROM $$ADMNH WHERE NH001 = " + QuotedStr(UpperCase(GetProgramCode())),
            "NH003");
        CreateColourComponents(rows.empty() || rows.front().empty() ? std::string()
                                                                    : rows.front().front());
    } catch (const std::exception& e) {
        LogException(&e, "SingleCF-ColourRules", e.what());
    }
    // The menu is rebuilt and the old query form freed in every case. A new query form is made
    // only when gdHead has at least one colour condition.
    BuildColourMenu();
    if (ColourQBEForm) {
        TObject::Free(ColourQBEForm);
        ColourQBEForm = nullptr;
    }
    TColorComponent* grid =
        ColourComponents ? ColourComponents->FindColourComponent("gdHead", "") : nullptr;
    if (grid && grid->Conditions->Count() > 0)
        ColourQBEForm = TColorQBEForm::CreateColourQBEForm(this, *grid->Conditions);
}

void TfrmSingle::BuildColourMenu() {
    if (!pmColorCondition) return;
    // Existing items are removed and freed one by one, always from the front, before the new
    // conditions are added.
    while (pmColorCondition->Items()->Count() > 0) {
        TMenuItem* old = pmColorCondition->Items()->Items(0);
        pmColorCondition->Items()->Remove(old);
        TObject::Free(old);
    }
    TColorComponent* grid =
        ColourComponents ? ColourComponents->FindColourComponent("gdHead", "") : nullptr;
    if (!grid) return;
    for (int i = 0; i < grid->Conditions->Count(); ++i) {
        const TColorCondition* c = grid->Conditions->Items(i);
        auto* item = new TMenuItem(this);
        item->SetName("mnuColor" + IntToStr(i));
        item->SetCaption(KzConverter()->ToDisplayText(c->MsgText));
        // The tag holds the condition's index; ColourConditionClick uses it to find the condition.
        item->SetTag(i);
        // Colours come from the condition's text. Text that is not a number falls back to the
        // default given here.
        const TColor font = static_cast<TColor>(StrToIntDef(c->FontColor, 0));
        const TColor back = static_cast<TColor>(StrToIntDef(c->BackColor, 0xFFFFFF));
        item->OnDrawItem = TMenuDrawItemEvent::Function(
            [item, font, back](TObject*, TCanvas* canvas, TRect rect, bool selected) {
                // Each item is painted in its condition's colours, inverted while selected. The
                // caption is centred but never starts left of the item.
                canvas->BrushColor = selected ? InverseColor(back) : back;
                canvas->FillRect(rect);
                canvas->Font.SetColor(selected ? InverseColor(font) : font);
                const std::string text = StripHotkey(item->Caption());
                const int x = rect.Left + (rect.Width() - canvas->TextWidth(text)) / 2;
                const int y = rect.Top + (rect.Height() - canvas->TextHeight(text)) / 2;
                canvas->TextOut(std::max(rect.Left, x), y, text);
            });
        // The click handler is attached by its published name.
        SetPropText(item, "OnClick", "ColourConditionClick");
        pmColorCondition->Items()->Add(item);
    }
}

void TfrmSingle::ColourConditionClick(TObject* item) {
    auto* menuItem = As<TMenuItem>(item);
    TColorComponent* grid =
        ColourComponents ? ColourComponents->FindColourComponent("gdHead", "") : nullptr;
    if (!menuItem || !grid) return;
    for (int i = 0; i < grid->Conditions->Count(); ++i)
        grid->Conditions->Items(i)->IsOn = i == menuItem->Tag;
    RunColourFilter();
}

void TfrmSingle::btnColorQueryClick(TObject*) {
    TColorComponent* grid =
        ColourComponents ? ColourComponents->FindColourComponent("gdHead", "") : nullptr;
    if (!ColourQBEForm || !grid) return;
    // A cancelled query form changes nothing.
    if (!ColourQBEForm->Execute(ColourManage, *grid->Conditions)) return;
    // When the user turned colour management off in the form, the button is hidden too.
    if (!ColourQBEForm->IsColourManaged()) ColourManagementOff();
    RunColourFilter();
}

void TfrmSingle::RunColourFilter() {
    TdmBase* m = BaseModule();
    if (!m) return;
    TColorComponent* grid =
        ColourComponents ? ColourComponents->FindColourComponent("gdHead", "") : nullptr;
    std::string filter;
    if (grid)
        for (int i = 0; i < grid->Conditions->Count(); ++i) {
            const TColorCondition* c = grid->Conditions->Items(i);
            // Each condition that is on is wrapped and joined with " or ". Two conditions A and B
            // give " ( A ) or  ( B ) or ".
            if (c->IsOn) filter += " ( " + c->MatchValue + " ) or ";
        }
    const std::string previous = LastCondition;
    std::string condition;
    if (filter.size() >= 3) {
        // Removes the trailing "or " left by the join.
        filter.resize(filter.size() - 3);
        condition = filter;
        // "All" stands for no condition at all: nothing to narrow.
        if (!Trim(previous).empty() && !SameText(Trim(previous), "All") &&
            UpperCase(filter).find(UpperCase(previous)) == std::string::npos)
            condition = "(" + previous + ") and (" + filter + ")";
    } else {
        // With no condition on, the last query's condition is run again unchanged.
        condition = previous;
    }
    // "$$" stands for the company database. It becomes the company database name followed by "..",
    // or is removed when there is no broker.
    condition = StringReplaceAll(condition, "$$", Brokers ? Brokers->CompanyDB + ".." : "", true);
    try {
        TCursorScope hourglass(crHourGlass);
        TopRowStep();
        try {
            // The colour data first, as a query opens them: reopening it after the main data
            // set would disturb the packets the main data set still has to fetch.
            OpenColourData(condition, LastOrder);
            // Closing before the new request makes Open fetch with the new condition and order.
            // "All" is sent as an empty condition.
            m->cdsMain->Close();
            m->cdsMain->DataRequest(
                VarArrayOf({Variant(SameText(Trim(condition), "All") ? std::string() : condition),
                            Variant(LastOrder)}));
            m->cdsMain->Open();
        } catch (const std::exception& e) {
            LogException(&e, "SingleCF-ColourFilter", e.what());
            Brokers->ShowMessage("E", "000032",
                                 {Variant(KzConverter()->ToDisplayText("颜色筛选出错！！"))});
            // On failure the previous condition is reopened, so the grid is not left closed.
            OpenWithCondition(m->cdsMain, previous, LastOrder);
        }
        // LastCondition keeps the condition from before the filter, so the next colour filter
        // starts from the same base.
        LastCondition = previous;
        SetEditState(esBrowse);
    } catch (const std::exception& e) {
        LastCondition = previous;
        KzConverter()->ShowMessageBox(KzConverter()->ToDisplayText(e.what()), mtError, {mbOK});
        Brokers->ShowMessage("W", "000001", {Variant(std::string())});
    }
    // Runs in every case, after errors too.
    pgHead->SetActivePage(tbsBrowse);
    FocusControlOf(gdHead);
}

#endif

void TfrmSingle::gdHeadCalcCellColors(TObject*, TField* Field, TGridDrawState, bool, TFont* AFont,
                                      TColor& ABrush) {
    // The font is reset for every cell so a style from an earlier cell does not carry over. Link
    // fields are blue and underlined only in browse state.
    if (AFont) {
        AFont->SetColor(clBlack);
        AFont->SetStyle({});
        if (EditState == esBrowse && Field && IsLinkField(Field->FieldName())) {
            AFont->SetColor(clBlue);
            AFont->SetStyle({fsUnderline});
        }
    }
#if KZ_GENERATION != 6
    TdmBase* m = BaseModule();
    // Colour painting needs colour management on and the colour data open.
    if (!ColourManage || !ColourComponents || !m || !m->cdsMainColor ||
        !m->cdsMainColor->Active() || !Field)
        return;
    ColourComponents->PaintGridCell(gdHead, Field, ABrush, AFont, m->cdsMainColor,
                                    CurrentKeyValues(), m->MasterKey);
#else
    (void)ABrush;
#endif
}

#if KZ_GENERATION != 6
void TfrmSingle::ResetColours() {
    if (!ColourComponents) return;
    try {
        // Errors while restoring controls are ignored.
        ColourComponents->RestoreControls();
    } catch (const std::exception&) {
    }
}

void TfrmSingle::TakeColours(TDataSet* colourData) {
    if (ColourManage && ColourComponents && colourData)
        ColourComponents->ApplyToControls(colourData);
}
#endif

// ---- print formats ----

void TfrmSingle::FormatKeyValue(std::string& value) {
    value.clear();
    TdmBase* m = BaseModule();
    if (!m) return;
    const std::vector<std::string> keys = SplitString(m->MasterKey, ',');
    // The key is the current record's value of the first MasterKey field, or empty.
    if (!keys.empty()) value = TextOf(m->cdsMain, keys.front());
}

void TfrmSingle::FillVoucherFormats(TMenuItem* item, bool force) {
    // An already-filled menu is kept unless force is set.
    if (!item || (!force && item->Count() > 0)) return;
    while (item->Count() > 0) {
        TMenuItem* old = item->Items(0);
        item->Remove(old);
        TObject::Free(old);
    }
    const std::string report = UpperCase(Trim(ProgramAlias));
    std::vector<std::vector<std::string>> rows;
    try {
        // The formats are the WARRANT rows whose NT001 contains the program alias, ignoring case.
        // Only NT002 is requested, so it becomes each caption. A blank alias makes no query.
        if (!report.empty())
            rows = SimpleSqlRows("select NT001,NT002 from WARRANT where UPPER(NT001) like '%" +
                                     Quoted(report) + "%' order by NT002",
                                 "NT002");
    } catch (const std::exception& e) {
        LogException(&e, "SingleCF-VoucherFormats", e.what());
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].empty()) continue;
        auto* format = new TMenuItem(this);
        format->SetCaption(KzConverter()->ToDisplayText(rows[i].front()));
        format->SetRadioItem(true);
        format->SetEnabled(true);
        SetPropText(format, "OnClick", "VoucherFormatClick");
        item->Add(format);
    }
    // Without formats a single disabled placeholder is added, and no default is looked up.
    if (item->Count() == 0) {
        auto* none = new TMenuItem(this);
        none->SetCaption(TranslateText("sNoFormat", "<无格式>"));
        none->SetEnabled(false);
        item->Add(none);
        return;
    }
    std::string key;
    FormatKeyValue(key);
    TUserDefIni ini;
    // The local default is stored per report and key value. Only the item whose caption matches it
    // is checked; the no-format value checks none.
    const std::string chosen = ini.GetDefaultFormat(report, key);
    for (int i = 0; i < item->Count(); ++i)
        item->Items(i)->SetChecked(!SameText(chosen, TUserDefIni::kNoFormat) &&
                                   item->Items(i)->Caption() == chosen);
}

void TfrmSingle::VoucherFormatClick(TObject* Sender) {
    auto* item = As<TMenuItem>(Sender);
    if (!item || !Brokers) return;
    const std::string caption = StripHotkey(item->Caption());
    // A checked item asks to remove the local default; an unchecked one asks to make it the
    // default.
    const std::string question =
        item->Checked()
            ? TranslateText("sCancelDefaultFormat", "是否要取消本机默认格式?")
            : StringReplaceAll(TranslateText("sSetDefaultFormat", "将格式[%s]设为本机默认格式?"),
                               "%s", caption);
    // Any answer other than 1 leaves the menu and the stored default unchanged.
    if (Brokers->ShowMessage("W", "100079", {Variant(question)}) != 1) return;
    const bool checking = !item->Checked();
    // Setting a default unchecks all items of the menu before checking this one.
    if (TMenuItem* parent = item->Parent(); parent && checking)
        for (int i = 0; i < parent->Count(); ++i)
            parent->Items(i)->SetChecked(false);
    item->SetChecked(checking);
    try {
        std::string key;
        FormatKeyValue(key);
        TUserDefIni ini;
        const std::string report = UpperCase(Trim(ProgramAlias));
        if (checking)
            ini.SetDefaultFormat(report, key, caption);
        else
            ini.DeleteDefaultFormat(report, key);
    } catch (const std::exception& e) {
        LogException(&e, "SingleCF-DefaultFormat", e.what());
        // A failed store puts this item's check back as it was.
        item->SetChecked(!checking);
        Brokers->ShowMessage("E", "000032", {Variant(TranslateText("sUpdError", "更新失败!"))});
    }
}

// ---- import ----

void TfrmSingle::ImportData(const std::string& xml) {
    // importSaved_ counts the records saved by this call and appears in the stop message.
    KeepOnAdd = false;
    importSaved_ = 0;
    TdmSingle* m = SingleModule();
    struct TCloseOnEnd {
        TfrmSingle* form;
        // CloseOnShow is set on every exit, the early returns included.
        ~TCloseOnEnd() { form->CloseOnShow = true; }
    } closeOnEnd{this};
    if (!m) return;
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.data(), xml.size())) {
        Brokers->ShowMessage("E", "000032",
                             {Variant(TranslateText("sImportXml", "导入的资料不是有效的XML"))});
        return;
    }
    // The first dataimport element anywhere in the document is used. Its headfields and bodyfields
    // attributes list the field names separated by "|".
    const pugi::xml_node root = doc.select_node("//dataimport").node();
    if (!root) return;
    const std::vector<std::string> headFields =
        SplitString(root.attribute("headfields").value(), '|');
    const std::vector<std::string> bodyFields =
        SplitString(root.attribute("bodyfields").value(), '|');
    // Body rows are written only when the data module has a cdsBody1 client data set.
    TClientDataSet* body = As<TClientDataSet>(m->FindComponent("cdsBody1"));
    int total = 0;
    for (pugi::xml_node record : root.children()) {
        // Only element children count as records. total counts them from 1 and numbers the record
        // a stop refers to.
        if (record.type() != pugi::node_element) continue;
        ++total;
        bool saved = false;
        try {
            // A record that cannot be added ends the import without a message.
            if (!DoAdd(true)) break;
            const pugi::xml_node head = record.select_node("head/row").node();
            for (const std::string& raw : headFields) {
                const std::string name = Trim(raw);
                if (name.empty()) continue;
                // Only fields that exist in cdsMain are set. A missing head row or attribute gives
                // an empty string.
                if (TField* f = m->cdsMain->FindField(name))
                    f->SetAsString(head.attribute(name.c_str()).value());
            }
            if (body)
                for (const pugi::xpath_node& row : record.select_nodes("body/*")) {
                    body->Append();
                    for (const std::string& raw : bodyFields) {
                        const std::string name = Trim(raw);
                        if (name.empty()) continue;
                        if (TField* f = body->FindField(name))
                            f->SetAsString(row.node().attribute(name.c_str()).value());
                    }
                    body->Post();
                }
            saved = DoSave();
        } catch (const std::exception& e) {
            LogException(&e, "SingleCF-Import", e.what());
        }
        if (!saved) {
            // What was saved stays; the rest is not tried.
            if (m->cdsMain->State() != TDataSetState::dsBrowse) DoCancel(false);
            Brokers->ShowMessage("E", "000032",
                                 {Variant(StringReplaceAll(
                                     StringReplaceAll(TranslateText("sImportStopped",
                                                                    "导入在第%d笔中止，已保存%s笔"),
                                                      "%d", IntToStr(total)),
                                     "%s", IntToStr(importSaved_)))});
            return;
        }
        ++importSaved_;
    }
}

}  // namespace kz
