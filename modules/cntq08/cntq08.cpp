// CNTQ08C: the record-count query job "信息笔数查询作业". The head browses the systems of the
// suite; on the query page the user chooses a range or a list of table/document numbers in
// sp01 and runs the query; the result page lists, for every table of the chosen system, its
// kind and how many records it holds. Everything else is the query-job framework.
#include "modules/cntq08/cntq08.h"

#include <functional>
#include <map>
#include <tuple>

#include "framework/conditions/select_panel.h"
#include "framework/controls/fdb_grid.h"
#include "framework/controls/kz_edits.h"
#include "framework/data/brokers.h"
#include "framework/data/brokers_support.h"
#include "framework/data/server_protocol.h"
#include "framework/forms/dll_controller.h"
#include "framework/forms/form_builder.h"

#include "platform/db/client_data_set.h"
#include "platform/db/field.h"
#include "platform/db/numeric_fields.h"
#include "platform/rtl/format.h"
#include "platform/rtl/properties.h"
#include "platform/rtl/sysutils.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/keys.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/stdctrls.h"
#include "platform/vcl/ww_controls.h"

namespace kz {

// ---- the data module ----

KZ_DEFINE_CLASS(TdmCntq08, TdmKzQuery)
void TdmCntq08::DescribeClass(TClassBuilder<TdmCntq08>&) {}

TdmCntq08::TdmCntq08(TComponent* owner) : TdmKzQuery(owner) {
    SetName("dmCntq08");
    if (auto* head = As<TwwClientDataSet>(cdsMain))
        for (const char* entry :
             {"MA037;CustomEdit;cboMA037G", "MA038;CustomEdit;cboMA038G", "MA032;CheckBox;Y;N"})
            head->ControlTypeList()->Add(entry);
}

// ---- the form ----

namespace {

// The head fields: label, display width (0: the field's own) and visibility.
struct THeadField {
    const char* name;
    const char* label;
    int width;
    bool visible;
};
constexpr THeadField kHeadFields[] = {
    {"MA001", "系统编号", 0, true},
    {"MA002", "系统名称", 30, true},
    {"MA003", "备注", 40, true},
    {"MA004", "", 0, false},
};

// The kinds of a table in ADMMC.MC003, as the result page names them.
constexpr const char* kKinds[] = {"1.主档单头\t1",   "2.主档单身\t2",   "3.交易单头档\t3",
                                  "4.交易单身档\t4", "5.交易记录档\t5", "6.月档或统计档\t6",
                                  "7.系统文档\t7",   "8.其他\t8"};

// A count the server estimated has a status beginning with this mark; the count shows it too.
constexpr char kEstimateMark = '~';

bool IsEstimate(TDataSet* body) {
    TField* status = body->FindField("STATUS");
    if (!status) return false;
    const std::string text = status->AsString();
    return !text.empty() && text[0] == kEstimateMark;
}

// Calls visit on the current record, or on every record when all is set; the data set comes
// back to the record it stood on, its controls woken again and an edit left open cancelled,
// however the pass ends.
void VisitRows(TDataSet* dataSet, bool all, const std::function<void()>& visit) {
    const TBookmark keep = dataSet->GetBookmark();
    dataSet->DisableControls();
    auto restore = [&] {
        if (dataSet->State() != TDataSetState::dsBrowse) dataSet->Cancel();
        if (dataSet->BookmarkValid(keep)) dataSet->GotoBookmark(keep);
        dataSet->EnableControls();
    };
    try {
        if (!all)
            visit();
        else
            for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
                visit();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

// Sets a field the server sent read-only.
void Store(TField* field, const Variant& value) {
    if (!field) return;
    const bool readOnly = field->ReadOnly;
    field->ReadOnly = false;
    if (value.IsEmptyOrNull())
        field->Clear();
    else
        field->SetValue(value);
    field->ReadOnly = readOnly;
}

}  // namespace

KZ_DEFINE_CLASS(TfrmCntq08, TfrmKzQuery)
void TfrmCntq08::DescribeClass(TClassBuilder<TfrmCntq08>& b) {
    b.Method("sp01Exit", &TfrmCntq08::sp01Exit)
        .Method("FormCreate", &TfrmCntq08::FormCreate)
        .Method("miExactCountClick", &TfrmCntq08::miExactCountClick)
        .Method("miExactCountAllClick", &TfrmCntq08::miExactCountAllClick);
}

TfrmCntq08::TfrmCntq08(TComponent* owner) : TfrmKzQuery(owner) {
    SetName("frmCntq08");
    SetCaption("信息笔数查询作业");
    SetBounds(382, 167, 631, 460);
    CreateDataModule();
    auto* module = static_cast<TdmCntq08*>(DataModule);
    pgHead->SetHeight(156);

    // The head record.
    const struct {
        TKzDBEdit* TfrmCntq08::*member;
        const char* name;
        const char* field;
        const char* caption;
        int width;
    } edits[] = {{&TfrmCntq08::edMA001, "edMA001", "MA001", "系统编号", 49},
                 {&TfrmCntq08::edMA002, "edMA002", "MA002", "系统名称", 179},
                 {&TfrmCntq08::edMA003, "edMA003", "MA003", "备注", 179}};
    int top = 12;
    for (const auto& e : edits) {
        TKzDBEdit* edit = MakeComponent<TKzDBEdit>(this, tbsHead1, e.name);
        edit->SetBounds(80, top, e.width, 21);
        edit->SetCaption(e.caption);
        edit->SetDataSource(module->dsMain);
        edit->SetDataField(e.field);
        this->*e.member = edit;
        top += 30;
    }

    // The query page and its panel; the program opens on the query page.
    pgBody->SetActivePage(ts01);
    ts01->SetCaption("查信息笔数");
    sp01 = MakeComponent<TSelectPanel>(this, ts01, "sp01");
    sp01->SetCaption("选择文档编号");
    sp01->SetBounds(101, 40, 315, 57);
    sp01->SetStyle(sp_Range);
    sp01->SetUserChoice(true);
    sp01->SetValueType(vt_String);
    sp01->SetCanOpenWin(true);
    sp01->SetHintWord("区间选择");
    sp01->SetDateSign("/");
    sp01->SetGlyphIndex(8);
    sp01->SetColumnsAutoSize(true);
    sp01->SetShowColumnHeader(false);
    sp01->SetHideSelection(false);
    sp01->SetOtherWidth(185);
    sp01->SetOtherHeight(110);
    sp01->SetUseDiscard(false);
    sp01->SetUseVertical(false);
    TStringList words;
    words.Add("起");
    words.Add("起");
    sp01->SetBeginWords(&words);
    words.Clear();
    words.Add("止");
    words.Add("止");
    sp01->SetFinalWords(&words);
    TStringList hints;
    for (const char* hint : {"用户自定输入方式", "[F2]文档信息查询", "文档信息查询",
                             "[F2]文档信息查询", "文档信息查询", "多选-己选择的信息",
                             "多选-信息开窗", "多选-删除一笔信息", "多选-删除己选信息", " "})
        hints.Add(hint);
    sp01->SetChildHints(&hints);
    sp01->BeginEdit()->SetMaxLength(10);
    sp01->EndEdit()->SetMaxLength(10);
    SetPropText(sp01, "OnExit", "sp01Exit");

    chkEstimate = MakeComponent<TCheckBox>(this, ts01, "chkEstimate");
    chkEstimate->SetCaption("估算笔数");
    chkEstimate->SetHint("由数据库的统计信息估算笔数, 不逐笔计数");
    chkEstimate->SetBounds(101, 108, 200, 17);

    // The exact count of estimated rows, after the query itself in the menu.
    int at = MenuItem1->IndexOf(mniView) + 1;
    for (auto [member, name, caption, shortCut, handler] :
         {std::tuple{&TfrmCntq08::miExactCount, "miExactCount", "精确计数(&E)",
                     ShortCut(VK_F9, TShiftState{ssCtrl}), "miExactCountClick"},
          std::tuple{&TfrmCntq08::miExactCountAll, "miExactCountAll", "全部精确计数(&A)",
                     TShortCut{0}, "miExactCountAllClick"}}) {
        TMenuItem* item = MakeComponent<TMenuItem>(this, nullptr, name);
        item->SetCaption(caption);
        if (shortCut) item->SetShortCut(shortCut);
        item->SetEnabled(false);
        SetPropText(item, "OnClick", handler);
        MenuItem1->Insert(at++, item);
        this->*member = item;
    }

    // The kinds of the result's MC003 column.
    cboMC003G = MakeComponent<TwwDBComboBox>(this, tsResult, "cboMC003G");
    cboMC003G->SetVisible(false);
    cboMC003G->SetMapList(true);
    cboMC003G->SetDropDownCount(8);
    for (const char* kind : kKinds)
        cboMC003G->Items()->Add(kind);
}

const TClass* TfrmCntq08::DataModuleClass() const {
    return &TdmCntq08::StaticClass();
}

void TfrmCntq08::FormCreate(TObject* Sender) {
    TfrmKzQuery::FormCreate(Sender);
    VersionText = "880902-0.00.01";
}

void TfrmCntq08::PrepareSettings() {
    TfrmKzQuery::PrepareSettings();
    QuerySpecs[0] = "ADMMC-50";
    MasterLinks[0] = "MA001:ADMMC.MC004";
    ConditionMaps[0] = "sp01:ADMMC.MC001";
    RequiredControls[0].clear();
    ControlTypeLists[0]->Clear();
    ControlTypeLists[0]->Add("MC003;CustomEdit;cboMC003G");
    NumberFieldLists[0] = "MC000,CHANGE";
    PanelSwitches.clear();
    PanelSwitchCount = 1;
}

void TfrmCntq08::LoadUserContext() {
    TfrmKzQuery::LoadUserContext();
    TDataSet* head = MainDataSet();
    if (!head) return;
    for (const THeadField& f : kHeadFields) {
        TField* field = head->FindField(f.name);
        if (!field) continue;
        if (*f.label) field->SetDisplayLabel(f.label);
        if (f.width > 0) field->SetDisplayWidth(f.width);
        if (!f.visible) field->SetVisible(false);
    }
}

bool TfrmCntq08::IsPanelControl(TWinControl* control) const {
    for (TWinControl* c = control; c; c = c->Parent())
        if (c == sp01) return c != control;
    return false;
}

void TfrmCntq08::HandleF2Key(Word& key, TWinControl* control) {
    TfrmKzQuery::HandleF2Key(key, control);
    if (!control || !IsPanelControl(control)) return;
    TDataSet* head = MainDataSet();
    const std::string system =
        head && head->FindField("MA001") ? head->FieldByName("MA001")->AsString() : std::string();
    OpenLookupWindow(control, "ADMMC",
                     VarArrayOf({Variant(system), Variant(Trim(control->GetText()))}), "01");
    key = 0;
}

void TfrmCntq08::RunQuery() {
    // Sent with the next request only: every run says again what it wants.
    if (PageParams.IsArray() && brokers::ElementCount(PageParams) > 0)
        PageParams.PutElement({0}, chkEstimate->Checked() ? Variant("ESTIMATE") : Variant());
    TfrmKzQuery::RunQuery();
}

void TfrmCntq08::AfterQueryLoaded() {
    TfrmKzQuery::AfterQueryLoaded();
    TdmKzQuery* m = QueryModule();
    if (!m) return;
    TClientDataSet* body = m->cdsBody;
    // An estimate shows its mark before the number; a change shows its sign.
    if (TField* count = body->FindField("MC000"))
        count->OnGetText = TFieldGetTextEvent::Function([](TField* f, std::string& text, bool) {
            if (f->IsNull()) {
                text.clear();
            } else {
                auto* number = As<TNumericField>(f);
                text = number && !number->DisplayFormat.empty()
                           ? FormatFloat(number->DisplayFormat, f->AsFloat())
                           : f->AsString();
            }
            if (IsEstimate(f->DataSet())) text = kEstimateMark + text;
        });
    if (TField* change = body->FindField("CHANGE"))
        change->OnGetText = TFieldGetTextEvent::Function([](TField* f, std::string& text, bool) {
            if (f->IsNull()) {
                text.clear();
                return;
            }
            const int64_t n = f->AsLargeInt();
            text = (n > 0 ? "+" : "") + FormatFloat("#,##0", static_cast<double>(n));
        });
    ApplyFunctionSwitches();
}

void TfrmCntq08::ApplyFunctionSwitches() {
    TfrmKzQuery::ApplyFunctionSwitches();
    if (!miExactCount) return;
    TdmKzQuery* m = QueryModule();
    const bool rows = m && m->cdsBody->Active() && !m->cdsBody->IsEmpty();
    miExactCount->SetEnabled(rows);
    miExactCountAll->SetEnabled(rows);
}

bool TfrmCntq08::ExportView(TDataSet* dataSet, std::vector<TExportViewColumn>& columns) const {
    TdmKzQuery* m = QueryModule();
    if (!m || dataSet != m->cdsBody || !gdMain) return false;
    // A character of the sheet is about as wide as seven pixels of the grid.
    constexpr int kPixelsPerCharacter = 7;
    TDBGridColumns* shown = gdMain->Columns();
    for (int i = 0; i < shown->Count(); ++i) {
        TColumn* c = shown->Items(i);
        if (!c->Visible() || !c->Field() || !c->Field()->Visible()) continue;
        columns.push_back(
            {c->Field(), c->Title()->Caption(),
             std::max(1, (c->Width() + kPixelsPerCharacter - 1) / kPixelsPerCharacter)});
    }
    return !columns.empty();
}

bool TfrmCntq08::CountExactly(bool allRows) {
    TdmKzQuery* m = QueryModule();
    if (!m || !m->cdsBody->Active() || m->cdsBody->IsEmpty() || !Brokers) return false;
    TClientDataSet* body = m->cdsBody;
    TField* table = body->FindField("MC001");
    if (!table) return false;
    std::vector<Variant> tables;
    VisitRows(body, allRows, [&] { tables.emplace_back(Trim(table->AsString())); });
    Variant answer;
    try {
        TCursorScope hourglass(crHourGlass);
        std::vector<Variant> args{Variant(Brokers->CompanyID), Variant(Brokers->CompanyDB),
                                  VarArrayOf(tables), Variant(LanguageCode())};
        answer = m->QueryServer.Call(protocol::query::kCountRecords, args);
    } catch (const std::exception& e) {
        KzConverter()->ShowMessageBox(GetLangText("TfrmCntq08", "sCountFailed", "精确计数失败.") +
                                          "\n\r" + KzConverter()->ToDisplayText(e.what()),
                                      mtWarning, {mbOK});
        return false;
    }
    // The answer's rows by table: [table, count, status, change, last counted].
    std::map<std::string, std::vector<Variant>> counted;
    for (const Variant& row : brokers::Elements(answer)) {
        std::vector<Variant> cells = brokers::Elements(row);
        if (cells.size() < 5) continue;
        counted[UpperCase(Trim(VarToStr(cells[0])))] = std::move(cells);
    }
    VisitRows(body, allRows, [&] {
        auto it = counted.find(UpperCase(Trim(table->AsString())));
        if (it == counted.end()) return;
        body->Edit();
        Store(body->FindField("MC000"), it->second[1]);
        Store(body->FindField("STATUS"), it->second[2]);
        Store(body->FindField("CHANGE"), it->second[3]);
        Store(body->FindField("LAST_COUNTED"), it->second[4]);
        body->Post();
    });
    body->MergeChangeLog();
    return true;
}

void TfrmCntq08::miExactCountClick(TObject*) {
    CountExactly(false);
}

void TfrmCntq08::miExactCountAllClick(TObject*) {
    CountExactly(true);
}

void TfrmCntq08::sp01Exit(TObject*) {
    Variant answer;
    const std::string caption = sp01->Caption() + " ";
    auto check = [&](TWinControl* edit) {
        const std::string text = Trim(edit->GetText());
        return CheckCodeValue("ADMMC", "01", "N", answer, VarArrayOf({Variant(text)}));
    };
    if (!check(sp01->BeginEdit())) {
        Brokers->ShowMessage("E", "000001", {Variant(caption)});
        FocusControlOf(sp01->BeginEdit());
        return;
    }
    if (!check(sp01->EndEdit())) {
        Brokers->ShowMessage("E", "000001", {Variant(caption)});
        FocusControlOf(sp01->EndEdit());
    }
}

}  // namespace kz

KZ_PROGRAM_PLUGIN(kz::TDLLMTCtrller, kz::TfrmCntq08)
