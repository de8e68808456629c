// CNTQ08C: the record-count query job "信息笔数查询作业". The head browses the systems of the
// suite; on the query page the user chooses a range or a list of table/document numbers in
// sp01 and runs the query; the result page lists, for every table of the chosen system, its
// kind and how many records it holds. Everything else is the query-job framework.
#include "modules/cntq08/cntq08.h"

#include "framework/conditions/select_panel.h"
#include "framework/controls/kz_edits.h"
#include "framework/data/brokers_support.h"
#include "framework/forms/dll_controller.h"
#include "framework/forms/form_builder.h"
#include "platform/db/client_data_set.h"
#include "platform/db/field.h"
#include "platform/rtl/properties.h"
#include "platform/rtl/sysutils.h"
#include "platform/vcl/comctrls.h"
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

}  // namespace

KZ_DEFINE_CLASS(TfrmCntq08, TfrmKzQuery)
void TfrmCntq08::DescribeClass(TClassBuilder<TfrmCntq08>& b) {
    b.Method("sp01Exit", &TfrmCntq08::sp01Exit).Method("FormCreate", &TfrmCntq08::FormCreate);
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
    NumberFieldLists[0] = "MC000";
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
