// TQBEForm: the components, what the program form calls, the field lists and the advanced
// page, and the conditions handed back.
#include "framework/forms/qbe_form.h"

#include <algorithm>
#include <type_traits>

#include "framework/controls/kz_lists.h"
#include "framework/controls/string_align_grid.h"
#include "framework/data/dm_radical.h"
#include "framework/data/generation.h"
#include "framework/data/libstrs.h"
#include "framework/forms/form_builder.h"
#include "framework/forms/frm_radical.h"
#include "platform/db/client_data_set.h"
#include "platform/db/field.h"
#include "platform/db/string_fields.h"
#include "platform/rtl/properties.h"
#include "platform/rtl/sysutils.h"
#include "platform/vcl/buttons.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/dbctrls.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/listview.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/stdctrls.h"
#include "platform/vcl/stdctrls_lists.h"
#include "platform/vcl/ww_controls.h"

namespace kz {

namespace {

// IsSystemName matches these names without regard to case. FillFieldLists puts each field that
// matches after all other fields in both field lists.
const char* const kSystemFields[] = {"COMPANY",  "CREATOR",   "USR_GROUP", "CREATE_DATE",
                                     "MODIFIER", "MODI_DATE", "FLAG"};
// Consulted only when the table name is ATTACH (case-insensitive). A data field with one of these
// names goes into the first group even if it is hidden or its name has no column-number ending.
const char* const kAttachFields[] = {"Parent",   "KeyValues", "CompanyID", "UserID",
                                     "Type",     "SeqNo",     "FileName",  "DocID",
                                     "Revision", "AddDate",   "AddTime",   "KeyFields"};
// For the ATTACH table, Setup uses this list in place of any select expressions the caller passed.
// FillFieldLists then reads it as comma-separated "expression alias" items.
const char* const kAttachSelect =
    "KZNMA.MA002 UserName, ADM.MB002 ProgName, KZN.MB002 CompanyName, DMS.Status, "
    "DMS.DocName, DMS.DocType, DMS.Description";
// The row-limit choices. The default text "500" set in BuildComponents and the fallback of
// TopRowLimit are both the first entry.
const char* const kTopRows[] = {"500", "0", "100", "200", "1000", "1500"};
// The message lines when no language file gives them, one per "\\n". The generation-6 build
// has no language files and its own fixed texts; its delete question names no scheme.
const char* const kMessageLines =
    kGeneration6
        ? "希望您能够先输入您要找的信息!\\n方案保存失败!\\n方案名\\n建立日期\\n方案载入失败!"
          "\\n确实要删除此方案吗？\\n输入的日期信息错误, 请重新输入!"
          "\\n输入的年月信息错误, 请重新输入!\\n方案名不可空白!\\n方案名长度不可大于20!"
          "\\n此方案名称已经存在！\\n更改方案名失败!"
        : "请输入条件值!\\n保存查询方案失败!\\n方案名\\n建立日期\\n开启查询方案失败!"
          "\\n是否删除查询方案: \\n日期格式不正确!\\n年月格式不正确!\\n方案名不可空白!"
          "\\n方案名不可超过20个字!\\n已存在同名的方案!\\n方案更名失败!";

// Case-insensitive test against the seven names above. A true result sends the field to the second
// group in FillFieldLists.
bool IsSystemName(const std::string& name) {
    for (const char* f : kSystemFields)
        if (SameText(name, f)) return true;
    return false;
}

// A name ending in two characters that read as a number of at least 1 (MA001, MB012).
bool EndsInColumnNumber(const std::string& name) {
    // Names shorter than two characters fail. Examples: "MA001" gives "01", which is 1, so true;
    // "MA000" gives 0, so false; "NAME" gives "ME", which is not a number, so false.
    if (name.size() < 2) return false;
    int32_t n = 0;
    return TryStrToInt(name.substr(name.size() - 2), n) && n >= 1;
}

// Field-list lines are "caption\tname", so this returns the name or expression part. Text with no
// tab gives an empty string.
std::string SecondTabPart(const std::string& line) {
    const size_t tab = line.find('\t');
    return tab == std::string::npos ? std::string() : line.substr(tab + 1);
}

}  // namespace

KZ_DEFINE_CLASS(TQBEForm, TKZForm)
void TQBEForm::DescribeClass(TClassBuilder<TQBEForm>& b) {
    // SetPropText in this file binds OnActivate, OnShow, OnClose, OnDrawItem and OnMouseMove by
    // these handler names, so every name bound that way appears in this registration.
    b.Method("QBEFormCreate", &TQBEForm::QBEFormCreate)
        .Method("FormActivate", &TQBEForm::FormActivate);
    // The generation-6 dialog has no show and close handlers, no drawn field list and no
    // hints over the field lists.
    if constexpr (!kGeneration6)
        b.Method("FormShow", &TQBEForm::FormShow)
            .Method("cboFieldDrawItem", &TQBEForm::cboFieldDrawItem)
            .Method("FormClose", &TQBEForm::FormClose)
            .Method("ListBox1MouseMove", &TQBEForm::ListBox1MouseMove)
            .Method("TabSheet2MouseMove", &TQBEForm::TabSheet2MouseMove);
    // Handlers registered in every build, including those that BuildComponents also binds directly
    // as event objects.
    b.Method("cboFieldChange", &TQBEForm::cboFieldChange)
        .Method("BbAssignClick", &TQBEForm::BbAssignClick)
        .Method("BBClearClick", &TQBEForm::BBClearClick)
        .Method("SpeedButton1Click", &TQBEForm::SpeedButton1Click)
        .Method("SpeedButton2Click", &TQBEForm::SpeedButton2Click)
        .Method("btnInsertClick", &TQBEForm::btnInsertClick)
        .Method("btnOpenClick", &TQBEForm::btnOpenClick)
        .Method("btnDeleteClick", &TQBEForm::btnDeleteClick)
        .Method("ToolButton1Click", &TQBEForm::ToolButton1Click)
        .Method("lstConditionEdited", &TQBEForm::lstConditionEdited)
        .Method("cbTopRowKeyPress", &TQBEForm::cbTopRowKeyPress)
        .Method("BBOKClick", &TQBEForm::BBOKClick);
}

// fieldNames_ is kept parallel to the items of cboField: index i of one matches index i of the
// other. FieldOfLine depends on this.
TQBEForm::TQBEForm(TComponent* owner)
    : TKZForm(owner),
      fieldNames_(std::make_unique<TStringList>()),
      fieldInfos_(std::make_unique<TRecordInfoList>()) {
    SetName("QBEForm");
    SetCaption("设置查询条件");
    SetClientWidth(640);
    SetClientHeight(420);
    // Components exist before the events are bound by name. QBEFormCreate runs last because it
    // sets item indexes and appends records on the components built here.
    BuildComponents();
    SetPropText(this, "OnActivate", "FormActivate");
    if constexpr (!kGeneration6) {
        SetPropText(this, "OnShow", "FormShow");
        SetPropText(this, "OnClose", "FormClose");
    }
    QBEFormCreate(this);
}

TQBEForm::~TQBEForm() = default;

// Walks up the owner chain and returns the first owner that is a TfrmRadical. Returns null when
// there is none, so each caller checks the result before using it.
TfrmRadical* TQBEForm::ProgramForm() const {
    for (const TComponent* c = Owner(); c; c = c->Owner())
        if (auto* f = As<TfrmRadical>(c)) return const_cast<TfrmRadical*>(f);
    return nullptr;
}

void TQBEForm::BuildComponents() {
    pnlTop = MakeComponent<TPanel>(this, this, "pnlTop");
    pnlTop->SetAlign(alTop);
    pnlTop->SetHeight(33);
    auto* topLabel = MakeComponent<TLabel>(this, pnlTop, "lblTopRow");
    topLabel->SetCaption("总信息笔数限制");
    topLabel->SetBounds(8, 8, 100, 17);
    // The combo's class is taken from the member's own declared type.
    cbTopRow = MakeComponent<std::remove_pointer_t<decltype(cbTopRow)>>(this, pnlTop, "cbTopRow");
    cbTopRow->SetBounds(112, 5, 90, 21);
    for (const char* n : kTopRows)
        cbTopRow->Items()->Add(n);
    // Matches the value TopRowLimit falls back to when the text is not a usable number.
    cbTopRow->SetText("500");
    // Only digits and backspace get through to the row-limit box (see cbTopRowKeyPress).
    cbTopRow->OnKeyPress = TKeyPressEvent(this, &TQBEForm::cbTopRowKeyPress);

    auto* pnlFoot = MakeComponent<TPanel>(this, this, "pnlFoot");
    pnlFoot->SetAlign(alBottom);
    pnlFoot->SetHeight(40);
    BBOK = MakeComponent<TBitBtn>(this, pnlFoot, "BBOK");
    BBOK->SetCaption("确定(&O)");
    // After OnClick runs DoCondition, the mrOk modal result closes the dialog. Execute relies on
    // that result.
    BBOK->SetModalResult(mrOk);
    BBOK->SetBounds(460, 8, 80, 25);
    BBOK->OnClick = TNotifyEvent(this, &TQBEForm::BBOKClick);
    BBCancel = MakeComponent<TBitBtn>(this, pnlFoot, "BBCancel");
    BBCancel->SetCaption("取消(&C)");
    BBCancel->SetCancel(true);
    BBCancel->SetModalResult(mrCancel);
    BBCancel->SetBounds(548, 8, 80, 25);
    // Hidden memo that holds the message texts, one per line. MessageLine reads them by index.
    moMsgLNG = MakeComponent<TMemo>(this, pnlFoot, "moMsgLNG");
    moMsgLNG->SetVisible(false);

    pnlLeft = MakeComponent<TPanel>(this, this, "pnlLeft");
    pnlLeft->SetAlign(alLeft);
    pnlLeft->SetWidth(160);
    auto* tools = MakeComponent<TToolBar>(this, pnlLeft, "tbSchemes");
    tools->SetAlign(alTop);
    btnInsert = MakeComponent<TToolButton>(this, tools, "btnInsert");
    btnInsert->SetCaption("保存(&N)");
    btnInsert->OnClick = TNotifyEvent(this, &TQBEForm::btnInsertClick);
    btnOpen = MakeComponent<TToolButton>(this, tools, "btnOpen");
    btnOpen->SetCaption("开启(&O)");
    btnOpen->OnClick = TNotifyEvent(this, &TQBEForm::btnOpenClick);
    btnDelete = MakeComponent<TToolButton>(this, tools, "btnDelete");
    btnDelete->SetCaption("删除(&D)");
    btnDelete->OnClick = TNotifyEvent(this, &TQBEForm::btnDeleteClick);
    ToolButton1 = MakeComponent<TToolButton>(this, tools, "ToolButton1");
    ToolButton1->OnClick = TNotifyEvent(this, &TQBEForm::ToolButton1Click);
    lstCondition = MakeComponent<TListView>(this, pnlLeft, "lstCondition");
    lstCondition->SetAlign(alClient);
    lstCondition->OnEdited = TLVEditedEvent(this, &TQBEForm::lstConditionEdited);
    // Double-clicking a scheme does the same as the open button.
    lstCondition->OnDblClick = TNotifyEvent(this, &TQBEForm::btnOpenClick);
    mnList = MakeComponent<TPopupMenu>(this, nullptr, "mnList");
    const char* viewCaptions[] = {"大型图标(&G)", "小型图标(&M)", "清单(&L)", "详细信息(&D)"};
    TMenuItem** views[] = {&N7, &N8, &N9, &N10};
    // The four items N7 to N10 are built in TViewStyle order. Item i passes i to SetViewStyle,
    // which casts it to TViewStyle, so the captions must stay in the order icon, small icon, list,
    // details.
    for (int i = 0; i < 4; ++i) {
        *views[i] = MakeComponent<TMenuItem>(this, nullptr, ("N" + IntToStr(7 + i)).c_str());
        (*views[i])->SetCaption(viewCaptions[i]);
        (*views[i])->SetRadioItem(true);
        (*views[i])->OnClick = TNotifyEvent::Function([this, i](TObject*) { SetViewStyle(i); });
        mnList->Items()->Add(*views[i]);
    }
    lstCondition->SetPopupMenu(mnList);

    pgcMain = MakeComponent<TPageControl>(this, this, "pgcMain");
    pgcMain->SetAlign(alClient);
    // A sheet is created without a parent and attached through SetPageControl, which adds it as
    // the next tab.
    auto page = [this](const char* name, const char* caption) {
        auto* sheet = MakeComponent<TTabSheet>(this, nullptr, name);
        sheet->SetPageControl(pgcMain);
        sheet->SetCaption(caption);
        return sheet;
    };
    tbsGrid = page("tbsGrid", "一般选项");
    tbsAdvanced = page("tbsAdvanced", "高级设置");
    tbsBody = page("tbsBody", "单身设置");
    // A hidden page that holds only the key-filter rows built by BuildKeyFilterPage.
    TabSheet30 = page("TabSheet30", "一般选项");
    TabSheet30->SetTabVisible(false);
    // Enter moves between the grid's cells; on the other pages it confirms.
    pgcMain->OnChange = TNotifyEvent::Function([this](TObject*) { PageShown(); });

    sg1 = MakeComponent<TStringAlignGrid>(this, tbsGrid, "sg1");
    sg1->SetAlign(alClient);
    SetupGrid();

    // The head page must be built first. BuildKeyFilterPage binds its edits to wwDataSource1,
    // which this first call creates.
    BuildAdvancedPage(tbsAdvanced, false);
    BuildAdvancedPage(tbsBody, true);
    BuildKeyFilterPage();
    // Created hidden. Its Checked state decides whether DoCondition builds the combined
    // head-and-body condition and whether GetCondition returns it.
    chkBody = MakeComponent<TCheckBox>(this, tbsAdvanced, "chkBody");
    chkBody->SetCaption("含单身筛选条件");
    chkBody->SetBounds(8, 300, 160, 17);
    chkBody->SetVisible(false);
}

// Builds the same row of value controls on two pages. With body set, component names get the
// suffix "2" and go into the ...2 members. Only the head page gets the change and exit handlers,
// the field lists and the sort buttons.
void TQBEForm::BuildAdvancedPage(TTabSheet* page, bool body) {
    const std::string n = body ? "2" : "";
    auto name = [&n](const char* base) { return std::string(base) + n; };
    auto* field = MakeComponent<TComboBox>(this, page, name("cboField").c_str());
    // The generation-6 build uses a plain drop-down list. Otherwise the list is owner-drawn, so
    // cboFieldDrawItem can expand the tab in each "caption\tname" line.
    if constexpr (kGeneration6) {
        field->SetStyle(csDropDownList);
    } else {
        field->SetStyle(csOwnerDrawFixed);
        SetPropText(field, "OnDrawItem", "cboFieldDrawItem");
    }
    field->SetBounds(8, 8, 150, 21);
    auto* op = MakeComponent<TComboBox>(this, page, name("CbOperator").c_str());
    op->SetStyle(csDropDownList);
    op->SetBounds(162, 8, 90, 21);
    // The advanced page offers the grid's operators without the last one, "IN".
    const TQBEOperators& operators = DefaultQBEOperators();
    // Writing i + 1 < size instead of i < size - 1 keeps an empty list from underflowing. An
    // item's index equals its index in the operator table, and BbAssignClick passes that index on
    // as OperatorIndex.
    for (size_t i = 0; i + 1 < operators.size(); ++i)
        op->Items()->Add(operators[i].first);
    // An in-memory data set whose string field QBE is edited by both the value combo and the check
    // box. This lets cboFieldChange attach the date, year-month and year text handlers to whatever
    // the user types.
    auto* data = new TwwClientDataSet(this);
    data->SetName(name("cdsTemp"));
    data->FieldDefs().Add("QBE", TFieldType::ftString, 255);
    auto* qbe = new TStringField(data);
    qbe->SetFieldName("QBE");
    qbe->SetSize(255);
    qbe->SetDataSet(data);
    // The key-filter page's values (never read).
    for (int i = 1; i <= 8 && !body; ++i) {
        auto* key = new TStringField(data);
        key->SetFieldName("K" + IntToStr(i));
        key->SetSize(255);
        key->FieldKind = TFieldKind::fkCalculated;
        key->SetDataSet(data);
    }
    // Called after every field is defined. QBEFormCreate later appends a record so the bound
    // controls have a row to edit.
    data->CreateDataSet();
    auto* source = new TwwDataSource(this);
    source->SetName(body ? "wwDataSource2" : "wwDataSource1");
    source->SetDataSet(data);
    auto* value = MakeComponent<TwwDBComboBox>(this, page, name("cboValue").c_str());
    value->SetBounds(256, 8, 150, 21);
    value->SetDataSource(source);
    value->SetDataField("QBE");
    // The check box lies over the value combo at the same bounds. cboFieldChange shows exactly one
    // of the two.
    auto* check = MakeComponent<TFDbCheckBox>(this, page, name("ckbValue").c_str());
    check->SetBounds(256, 8, 150, 21);
    check->SetDataSource(source);
    check->SetDataField("QBE");
    check->SetVisible(false);
    auto* assign = MakeComponent<TButton>(this, page, name("BbAssign").c_str());
    assign->SetCaption("添加(&A)");
    assign->SetBounds(410, 6, 70, 25);
    assign->OnClick = TNotifyEvent(this, &TQBEForm::BbAssignClick);
    auto* clear = MakeComponent<TButton>(this, page, name("BBClear").c_str());
    clear->SetCaption("清除(&L)");
    clear->SetBounds(410, 34, 70, 25);
    clear->OnClick = TNotifyEvent(this, &TQBEForm::BBClearClick);
    auto* logic = MakeComponent<TRadioGroup>(this, page, name("rgLogic").c_str());
    logic->SetCaption("条件关系");
    logic->SetBounds(8, 34, 150, 40);
    logic->Items()->Add("AND");
    logic->Items()->Add("OR");
    auto* memo = MakeComponent<TMemo>(this, page, body ? "Memo2" : "Memo1");
    memo->SetBounds(8, 80, 472, 110);
    // The body page ends here. It has no field-change or exit handler, no field lists and no sort
    // buttons.
    if (body) {
        cboField2 = field, CbOperator2 = op, cdsTemp2 = data, wwDataSource2 = source;
        cboValue2 = value, ckbValue2 = check, BbAssign2 = assign, BBClear2 = clear;
        rgLogic2 = logic, Memo2 = memo;
        return;
    }
    cboField = field, CbOperator = op, cdsTemp = data, wwDataSource1 = source;
    cboValue = value, ckbValue = check, BbAssign = assign, BBClear = clear;
    rgLogic = logic, Memo1 = memo;
    // Only the head page's field combo reconfigures the value editor when the field changes.
    cboField->OnChange = TNotifyEvent(this, &TQBEForm::cboFieldChange);
    // A masked value of separators only is no value.
    cboValue->OnExit = TNotifyEvent::Function([this](TObject*) {
        // Example: with separator "/", a date mask left as "  /  /    " has nothing left after
        // spaces and separators are removed. The field is cleared, so BbAssignClick then treats
        // the value as empty.
        TField* value = cdsTemp->FieldByName("QBE");
        if (value->EditMask.empty()) return;
        std::string typed = cboValue->GetText();
        std::erase_if(typed, [this](char c) {
            return c == ' ' || DateFormat().Separator.find(c) != std::string::npos;
        });
        if (typed.empty()) value->Clear();
    });
    // ListBox1 holds the available fields, and ListBox2 holds the chosen sort fields. SpeedButton1
    // and SpeedButton2 move lines between them.
    ListBox1 = MakeComponent<TFCheckListBox>(this, page, "ListBox1");
    ListBox1->SetBounds(8, 196, 200, 96);
    if constexpr (!kGeneration6) {
        SetPropText(ListBox1, "OnMouseMove", "ListBox1MouseMove");
        SetPropText(page, "OnMouseMove", "TabSheet2MouseMove");
    }
    SpeedButton1 = MakeComponent<TSpeedButton>(this, page, "SpeedButton1");
    SpeedButton1->SetCaption(">");
    SpeedButton1->SetBounds(214, 210, 24, 24);
    SpeedButton1->OnClick = TNotifyEvent(this, &TQBEForm::SpeedButton1Click);
    SpeedButton2 = MakeComponent<TSpeedButton>(this, page, "SpeedButton2");
    SpeedButton2->SetCaption("<");
    SpeedButton2->SetBounds(214, 240, 24, 24);
    SpeedButton2->OnClick = TNotifyEvent(this, &TQBEForm::SpeedButton2Click);
    ListBox2 = MakeComponent<TFCheckListBox>(this, page, "ListBox2");
    ListBox2->SetBounds(244, 196, 236, 96);
    // A check mark takes the field in descending order; lines are dragged into sort order.
    ListBox2->SetCheckStyle(fcsDescending);
    ListBox2->SetDragReorder(true);
    if constexpr (!kGeneration6) SetPropText(ListBox2, "OnMouseMove", "ListBox1MouseMove");
}

// Starts with the first operator and AND. The logic choices stay disabled until a memo has a line,
// which BbAssignClick checks.
void TQBEForm::QBEFormCreate(TObject*) {
    CbOperator->SetItemIndex(0);
    CbOperator2->SetItemIndex(0);
    rgLogic->SetItemIndex(0);
    rgLogic2->SetItemIndex(0);
    rgLogic->SetEnabled(false);
    rgLogic2->SetEnabled(false);
    cdsTemp->Append();
    cdsTemp2->Append();
    // The body page stays hidden at creation.
    tbsBody->SetTabVisible(false);
    std::string lines;
    // The texts come from the language file, or from kMessageLines when the file gives none. The
    // two-character sequence "\n" in them becomes a real line break, so each message is one memo
    // line for MessageLine.
    GetLangText("TQBEForm", "moMsgLngLines", lines, true, kMessageLines);
    moMsgLNG->Lines()->SetText(StringReplaceAll(lines, "\\n", "\n"));
    // Outside code pages 936 and 950, FillFieldLists pads captions to 22 characters instead of the
    // default width.
    if (UICodePage() != "936" && UICodePage() != "950") labelWidth_ = 22;
}

// Acts only on the first activation, selecting the grid page and setting the default button. Later
// activations leave the page where the user put it.
void TQBEForm::FormActivate(TObject*) {
    if (!firstActivation_) return;
    firstActivation_ = false;
    pgcMain->SetActivePage(tbsGrid);
    PageShown();
}

// Eight rows, 28 pixels apart: row i sits at top 8 + 28i, so the eighth row is at 204.
void TQBEForm::BuildKeyFilterPage() {
    // Carried for stored forms and language files; the dialog never shows or reads it.
    for (int i = 0; i < 8; ++i) {
        const std::string n = IntToStr(i + 1);
        const int top = 8 + i * 28;
        lblKeyField[i] = MakeComponent<TLabel>(this, TabSheet30, ("lblKeyField" + n).c_str());
        lblKeyField[i]->SetBounds(8, top + 3, 120, 17);
        cboKeyFilter[i] = MakeComponent<TComboBox>(this, TabSheet30, ("cboKeyFilter" + n).c_str());
        cboKeyFilter[i]->SetStyle(csDropDownList);
        cboKeyFilter[i]->SetBounds(132, top, 90, 21);
        edKeyValue[i] = MakeComponent<TwwDBEdit>(this, TabSheet30, ("edKeyValue" + n).c_str());
        edKeyValue[i]->SetBounds(226, top, 180, 21);
        // Edit i is bound to the calculated field K(i) of the head page's temporary data set,
        // which BuildAdvancedPage creates only for the head page.
        edKeyValue[i]->SetDataSource(wwDataSource1);
        edKeyValue[i]->SetDataField("K" + n);
    }
}

void TQBEForm::FormShow(TObject* Sender) {
    // The base form's show handling runs before the lists are widened.
    TKZForm::FormShow(Sender);
    // Drop-down lists as wide as their widest line (plus room), within the page.
    auto widen = [](TComboBox* combo, int extra) {
        TCanvas canvas;
        canvas.Font.Assign(combo->Font());
        int widest = 0;
        for (int i = 0; i < combo->Items()->Count(); ++i)
            widest = std::max(widest, canvas.TextWidth(ExpandTabs(combo->Items()->Get(i))));
        int width = std::max(combo->Width(), widest + extra);
        if (TWinControl* parent = combo->Parent())
            width = std::min(width, parent->ClientWidth() - combo->Left() - 5);
        combo->SetDropDownWidth(std::max(width, combo->Width()));
    };
    const bool chinese = UICodePage() == "936" || UICodePage() == "950";
    for (TComboBox* field : {cboField, cboField2}) {
        widen(field, 60);
        TCanvas canvas;
        canvas.Font.Assign(field->Font());
        // Item height for the owner-drawn lists: the text height plus 2 on code pages 936 and 950,
        // plus 5 on the others.
        field->SetItemHeight(chinese ? canvas.TextHeight("测试") + 2
                                     : canvas.TextHeight("Test") + 5);
    }
    for (TComboBox* op : {CbOperator, CbOperator2})
        widen(op, 5);
}

void TQBEForm::cboFieldDrawItem(TWinControl* Control, int Index, TRect Rect,
                                TOwnerDrawState State) {
    // Ignores indexes outside the item list. It clears the rectangle, uses the highlight text
    // colour for the selected item, and expands tabs so captions and names line up in columns.
    auto* combo = As<TCustomComboBox>(Control);
    if (!combo || Index < 0 || Index >= combo->Items()->Count()) return;
    TCanvas* canvas = combo->Canvas();
    canvas->FillRect(Rect);
    canvas->Font.SetColor(State.Contains(odSelected) ? clHighlightText : combo->Font()->GetColor());
    canvas->TextOut(Rect.Left + 2, Rect.Top + 1, ExpandTabs(combo->Items()->Get(Index)));
}

void TQBEForm::FormClose(TObject*, TCloseAction&) {
    // Closing the dialog removes any hint still on screen.
    ReleaseHint();
}

void TQBEForm::ReleaseHint() {
    // Resetting hintIndex_ to -1 makes the next ListBox1MouseMove create a new window instead of
    // treating a line as already hinted.
    if (!hintWindow_) return;
    delete hintWindow_;
    hintWindow_ = nullptr;
    hintIndex_ = -1;
}

void TQBEForm::TabSheet2MouseMove(TObject*, TShiftState, int, int) {
    // Moving the mouse over the page outside the lists hides the hint.
    ReleaseHint();
}

// Shared by both field lists. It shows a line's full text in a hint only when the line is too wide
// for its list.
void TQBEForm::ListBox1MouseMove(TObject* Sender, TShiftState, int X, int Y) {
    auto* list = As<TCustomListBox>(Sender);
    if (!list) return;
    // With the true argument, a point below the last item gives -1, which removes the hint.
    const int index = list->ItemAtPos(TPoint{X, Y}, true);
    if (index < 0) {
        ReleaseHint();
        return;
    }
    // The same line is already hinted on this form, so the hint is not activated again on every
    // mouse move.
    if (hintWindow_ && index == hintIndex_ && hintWindow_->Parent() == this) return;
    const std::string text = ExpandTabs(list->Items()->Get(index));
    TCanvas canvas;
    canvas.Font.Assign(list->Font());
    // The check box takes the left of the line.
    if (canvas.TextWidth(text) + 20 <= list->ClientWidth()) {
        ReleaseHint();
        return;
    }
    // Created on first need and reused from line to line until ReleaseHint deletes it.
    if (!hintWindow_) {
        hintWindow_ = new THintWindow(this);
        hintWindow_->SetColor(static_cast<TColor>(0xDDFFFF));
    }
    hintWindow_->Font()->Assign(list->Font());
    const TRect line = list->ItemRect(index);
    // The line's top-left corner is converted to form coordinates. CalcHintRect gives a rectangle
    // at the origin, so its Right and Bottom serve as width and height for Bounds.
    const TPoint at = list->ClientToParent(TPoint{line.Left, line.Top}, this);
    TRect r = hintWindow_->CalcHintRect(text);
    r = Bounds(at.X, at.Y, r.Right, r.Bottom);
    hintWindow_->ActivateHint(this, r, text);
    hintIndex_ = index;
}

// Called on page change, on first activation and from Setup, so the default button always follows
// the active page.
void TQBEForm::PageShown() {
    // Enter moves between the grid's cells; on the other pages it confirms.
    BBOK->SetDefault(pgcMain->ActivePage() != tbsGrid);
}

// An index outside the memo gives an empty string. For example, index 12 when there are 12 lines
// (0 to 11).
std::string TQBEForm::MessageLine(int index) const {
    return index >= 0 && index < moMsgLNG->Lines()->Count() ? moMsgLNG->Lines()->Get(index)
                                                            : std::string();
}

void TQBEForm::ShowError(int line) const {
    // Used with index 0 by BbAssignClick when no value was entered.
    KzConverter()->ShowMessageBox(MessageLine(line), mtError, {mbOK});
}

// The kind comes from the program form's Sys001Value and the separator from its Sys002Text. The
// separator becomes "/" when there is no program form or its text is empty.
TQBEDateFormat TQBEForm::DateFormat() const {
    TQBEDateFormat f;
    if (TfrmRadical* program = ProgramForm()) {
        f.Kind = program->Sys001Value;
        f.Separator = program->Sys002Text;
    }
    if (f.Separator.empty()) f.Separator = "/";
    return f;
}

// ---- what the program form calls -----------------------------------------------------------

void TQBEForm::Setup(TDataSet* dataSet, const std::string& tableName, bool hideTopRow,
                     const std::string& selectExpressions, const std::string& keyFields) {
    // Call order matters. FillFieldLists runs while translated_ is still false on the first call,
    // so captions go through DisplayToData once; later calls skip that and use the already
    // translated form.
    headDataSet_ = dataSet;
    tableName_ = tableName;
    keyFields_ = keyFields;
    selectExpressions_ = Trim(selectExpressions);
    // For ATTACH, the fixed select list replaces the caller's expressions.
    if (SameText(tableName_, "ATTACH")) selectExpressions_ = kAttachSelect;
    FillFieldLists();
    // Testing Visible makes the 33-pixel shrink, which equals pnlTop's height, happen only once
    // when Setup is called again.
    if (hideTopRow && pnlTop->Visible()) {
        pnlTop->SetVisible(false);
        SetClientHeight(ClientHeight() - 33);
    }
    pgcMain->SetActivePage(tbsGrid);
    PageShown();
    LoadSchemes();
    FillGridFields();
    // The form is translated only on the first Setup.
    if (!translated_) {
        KzConverter()->TranslateForm(this, VarArrayOf({Variant(std::string())}));
        translated_ = true;
    }
    PrefillKeyRows();
}

bool TQBEForm::Execute(std::string& condition, std::string& order) {
    // Any result other than OK returns false and leaves condition and order untouched.
    if (ShowModal() != mrOk) return false;
    // The order falls back in turn: the advanced page's sort, then defaultOrder_, then the key
    // fields.
    if (!Trim(orderText_).empty())
        order = orderText_;
    else if (!defaultOrder_.empty())
        order = defaultOrder_;
    else
        order = keyFields_;
    // BBOKClick has already run DoCondition, so the stored texts reflect the page the user
    // confirmed.
    GetCondition(condition);
    condition = VarToStr(KzConverter()->FromDisplay(Variant(condition)));
    return true;
}

// Examples: "", "abc" and "-5" give 500; " 1000 " gives 1000.
int TQBEForm::TopRowLimit() const {
    int32_t n = 0;
    if (!TryStrToInt(Trim(cbTopRow->GetText()), n) || n < 0) return 500;
    return n;
}

// A negative number becomes 0. Text not yet in the list is inserted at the top and selected.
void TQBEForm::SelectTopRow(int n) {
    const std::string text = IntToStr(n < 0 ? 0 : n);
    int index = cbTopRow->Items()->IndexOf(text);
    if (index < 0) {
        cbTopRow->Items()->Insert(0, text);
        index = 0;
    }
    cbTopRow->SetItemIndex(index);
}

// Builds the condition without showing the dialog. On the grid page it returns whereText_ even if
// chkBody is checked. The order is orderText_ alone, without Execute's fallbacks, so it is empty
// on the grid page.
void TQBEForm::BuildCondition(std::string& condition, std::string& order) {
    DoCondition();
    if (pgcMain->ActivePage() == tbsGrid)
        condition = whereText_;
    else
        GetCondition(condition);
    condition = VarToStr(KzConverter()->FromDisplay(Variant(condition)));
    order = orderText_;
}

void TQBEForm::GetCondition(std::string& condition) const {
    // A checked chkBody selects the combined head-and-body condition.
    condition = chkBody->Checked() ? fullWhereText_ : whereText_;
}

void TQBEForm::BBOKClick(TObject*) {
    // Runs before the modal result closes the dialog, so Execute reads fresh texts.
    DoCondition();
}

void TQBEForm::cbTopRowKeyPress(TObject*, char& key) {
    // Any key other than a digit or backspace becomes #0, which the control discards.
    if (key != '\b' && (key < '0' || key > '9')) key = 0;
}

void TQBEForm::DoCondition() {
    // The grid's pending cell edit is committed first, so the last typed value counts. The grid
    // gives no sort, so orderText_ is cleared.
    if (pgcMain->ActivePage() == tbsGrid) {
        sg1->CommitEditor();
        whereText_ = QBEGridCondition(GridRows(), *fieldInfos_, DateFormat());
        orderText_.clear();
        return;
    }
    // Example: when the program form's ClientSettings.Flag is false and CompanyDB is "ABC", the
    // body query gets the prefix "ABC..".
    if (chkBody->Checked()) {
        whereText_ = Trim(Memo1->GetText());
        bodyWhereText_ = Trim(Memo2->GetText());
        TQBEBodyQuery q;
        q.TableName = tableName_;
        q.KeyFields = keyFields_;
        if (TfrmRadical* program = ProgramForm(); program && !program->ClientSettings.Flag)
            q.DatabasePrefix = program->ClientSettings.CompanyDB + "..";
        fullWhereText_ = QBEFullWhere(whereText_, bodyWhereText_, q);
    } else {
        // Without body conditions, the memo text is used untrimmed.
        whereText_ = Memo1->GetText();
    }
    // Sort items follow ListBox2's on-screen order. The second tab part supplies the name or
    // expression, and a check mark means descending.
    std::vector<TQBESortItem> items;
    items.reserve(static_cast<size_t>(ListBox2->Items()->Count()));
    for (int i = 0; i < ListBox2->Items()->Count(); ++i)
        items.push_back({SecondTabPart(ListBox2->Items()->Get(i)), ListBox2->Checked(i)});
    orderText_ = QBEOrderText(items, tableName_, selectExpressions_);
}

// ---- field lists of the advanced page -------------------------------------------------------

void TQBEForm::FillFieldLists() {
    // The three parallel lists are cleared together. Without an active head data set they stay
    // empty.
    cboField->Items()->Clear();
    ListBox1->Items()->Clear();
    fieldNames_->Clear();
    if (!headDataSet_ || !headDataSet_->Active()) return;
    // "name=expression" items become "expression name".
    std::vector<std::string> selectItems;
    // An item "UserName=KZNMA.MA002" becomes "KZNMA.MA002 UserName". Items with no "=", or with a
    // space before it, are kept as they are.
    for (int i = 1, n = CountFields(selectExpressions_, ","); i <= n; ++i) {
        std::string item = Trim(GetField(selectExpressions_, ",", i));
        const size_t eq = item.find('=');
        const std::string before = Trim(item.substr(0, eq));
        if (!before.empty() && before.find(' ') == std::string::npos && eq != std::string::npos)
            item = Trim(item.substr(eq + 1)).append(" ").append(before);
        selectItems.push_back(item);
    }
    // First group: ordinary and column-numbered fields. Second group: system fields, which are
    // listed after the first group.
    std::vector<std::pair<std::string, std::string>> first, second;  // caption, name
    for (TField* f : headDataSet_->Fields()) {
        // Only data fields are listed. Calculated and other kinds are skipped.
        if (f->FieldKind != TFieldKind::fkData) continue;
        const std::string& name = f->FieldName();
        std::string caption = f->DisplayLabel();
        if (!translated_) caption = VarToStr(KzConverter()->DisplayToData(Variant(caption)));
        // Padding captions to labelWidth_ lines up the tab-separated names.
        caption = PadRight(caption, labelWidth_);
        if (IsSystemName(name)) {
            second.emplace_back(caption, name);
            continue;
        }
        bool attach = false;
        if (SameText(tableName_, "ATTACH"))
            for (const char* a : kAttachFields)
                attach = attach || SameText(name, a);
        // Visible column-numbered fields, and on the ATTACH table the attach fields even when
        // hidden, are listed under their own field name.
        if ((EndsInColumnNumber(name) && f->Visible()) || attach) {
            first.emplace_back(caption, name);
            continue;
        }
        // Any other hidden field is left out.
        if (!f->Visible()) continue;
        bool matched = false;
        // The first select item containing the name wins; this is a plain substring test. If the
        // item contains a space followed by the name, the text before that becomes the expression.
        // Example: field "UserName" with "KZNMA.MA002 UserName" gives "KZNMA.MA002".
        for (const std::string& item : selectItems) {
            const size_t at = item.find(" " + name);
            if (item.find(name) == std::string::npos) continue;
            first.emplace_back(caption, at == std::string::npos ? name : item.substr(0, at));
            matched = true;
            break;
        }
        // A visible field that no item matches is kept only when select expressions exist. With
        // none, such fields are not listed.
        if (!matched && !selectItems.empty()) first.emplace_back(caption, name);
    }
    // Each line goes into cboField and ListBox1 alike, and its name into fieldNames_, which keeps
    // the three lists index-aligned.
    for (const auto& list : {first, second})
        for (const auto& [caption, name] : list) {
            const std::string line = std::string(caption).append("\t").append(name);
            cboField->Items()->Add(line);
            ListBox1->Items()->Add(line);
            fieldNames_->Add(name);
        }
    // Selecting the first field and calling cboFieldChange sets up the value editor for it.
    if (cboField->Items()->Count() > 0) {
        cboField->SetItemIndex(0);
        cboFieldChange(cboField);
    }
}

// Looks the line up in cboField and takes the real field name from fieldNames_ at that index. If
// the line is not found, it falls back to the part after the tab.
TField* TQBEForm::FieldOfLine(const std::string& line) const {
    if (!headDataSet_) return nullptr;
    const int index = cboField->Items()->IndexOf(line);
    const std::string name =
        index >= 0 && index < fieldNames_->Count() ? fieldNames_->Get(index) : SecondTabPart(line);
    return headDataSet_->FindField(Trim(name));
}

void TQBEForm::cboFieldChange(TObject*) {
    // Every earlier handler, mask and value is removed, and the combo is shown with the check box
    // hidden, before the editor is set up for the new field.
    TField* value = cdsTemp->FieldByName("QBE");
    value->OnGetText = TFieldGetTextEvent();
    value->OnSetText = TFieldSetTextEvent();
    value->OnValidate = TFieldNotifyEvent();
    value->EditMask.clear();
    value->Clear();
    cboValue->OnKeyPress = TKeyPressEvent();
    cboValue->SetVisible(true);
    ckbValue->SetVisible(false);
    TField* field = FieldOfLine(cboField->GetText());
    if (!field) return;
    // For unquoted types, only digits, backspace, minus and a single dot are accepted. Example:
    // with "12.5" typed, a second '.' is refused.
    if (QBEUnquotedType(field->DataType()))
        cboValue->OnKeyPress = TKeyPressEvent::Function([this](TObject*, char& key) {
            const std::string typed = cboValue->GetText();
            const bool ok = (key >= '0' && key <= '9') || key == '\b' || key == '-' ||
                            (key == '.' && typed.find('.') == std::string::npos);
            if (!ok) key = 0;
        });
    TdmRadical* dm = ProgramForm() ? ProgramForm()->DataModule : nullptr;
    const bool systemDate =
        SameText(field->FieldName(), "CREATE_DATE") || SameText(field->FieldName(), "MODI_DATE");
    // A date field, meaning CREATE_DATE, MODI_DATE or one whose OnSetText is the data module's
    // date handler, gets the same mask and text handlers, so typed dates are read as on the
    // program form.
    if (dm &&
        (systemDate || field->OnSetText == TFieldSetTextEvent(dm, &TdmRadical::DateFieldSetText))) {
        dm->DateFieldEditMask(value);
        value->OnGetText = TFieldGetTextEvent(dm, &TdmRadical::DateFieldGetText);
        value->OnSetText = TFieldSetTextEvent(dm, &TdmRadical::DateFieldSetText);
        value->OnValidate = TFieldNotifyEvent(dm, &TdmRadical::DateFieldValidate);
    } else if (dm && field->OnSetText == TFieldSetTextEvent(dm, &TdmRadical::YMFieldSetText)) {
        dm->YMFieldEditMask(value);
        value->OnGetText = TFieldGetTextEvent(dm, &TdmRadical::YMFieldGetText);
        value->OnSetText = TFieldSetTextEvent(dm, &TdmRadical::YMFieldSetText);
        value->OnValidate = TFieldNotifyEvent(dm, &TdmRadical::YMFieldValidate);
    } else if (dm && field->OnSetText == TFieldSetTextEvent(dm, &TdmRadical::YearFieldSetText)) {
        value->OnGetText = TFieldGetTextEvent(dm, &TdmRadical::YearFieldGetText);
        value->OnSetText = TFieldSetTextEvent(dm, &TdmRadical::YearFieldSetText);
    }
    auto* ww = As<TwwClientDataSet>(headDataSet_);
    std::string kind, params;
    // The head data set's control type decides the editor. CheckBox takes "checked;unchecked" from
    // its parameters. CustomEdit copies style, map list and items from a combo on the data
    // module's owner, and returns so the reset below does not undo them.
    if (ww && ww->FindControlType(field->FieldName(), kind, params)) {
        if (SameText(kind, "CheckBox")) {
            ckbValue->SetValueChecked(GetField(params, ";", 1));
            ckbValue->SetValueUnchecked(GetField(params, ";", 2));
            ckbValue->SetVisible(true);
            cboValue->SetVisible(false);
        } else if (SameText(kind, "CustomEdit") && dm && dm->Owner()) {
            if (auto* combo =
                    As<TwwDBComboBox>(dm->Owner()->FindComponent(Trim(GetField(params, ";", 1))))) {
                cboValue->SetStyle(combo->Style());
                cboValue->SetMapList(combo->MapList());
                cboValue->Items()->Assign(combo->Items());
                return;
            }
        }
    }
    // The default is a plain editable drop-down with no items and no map list.
    cboValue->SetStyle(csDropDown);
    cboValue->SetMapList(false);
    cboValue->Items()->Clear();
}

void TQBEForm::BbAssignClick(TObject*) {
    // The value box's text is committed to its field first.
    cdsTemp->UpdateRecord();
    // The value is read after UpdateRecord, so it includes text typed but not yet posted.
    TField* valueField = cdsTemp->FieldByName("QBE");
    const std::string value = valueField->AsString();
    // An empty value shows message 0 and returns focus to the value box. A field that cannot be
    // found stops without a message.
    if (Trim(value).empty()) {
        ShowError(0);
        if (cboValue->Visible() && cboValue->CanFocus()) cboValue->SetFocus();
        return;
    }
    const std::string line = cboField->GetText();
    TField* field = FieldOfLine(line);
    if (!field) return;
    TQBEAdvancedInput in;
    in.TableName = tableName_;
    in.SelectExpressions = selectExpressions_;
    in.FieldName = field->FieldName();
    // For select-mapped fields this is the expression; otherwise it is the field name.
    in.Expression = Trim(SecondTabPart(line));
    in.DataType = field->DataType();
    in.OperatorIndex = CbOperator->ItemIndex();
    in.Value = value;
    const bool systemDate =
        SameText(in.FieldName, "CREATE_DATE") || SameText(in.FieldName, "MODI_DATE");
    TfrmRadical* program = ProgramForm();
    // Set only for CREATE_DATE or MODI_DATE, and only when a program form exists with SqlType 0.
    in.DateSubstring = systemDate && program && program->SqlType == 0;
    const std::string text = QBEAdvancedLine(in);
    // An empty result from QBEAdvancedLine adds nothing to the memo.
    if (text.empty()) return;
    // Whether this is the first line is passed to QBEMemoLine along with the chosen AND or OR.
    const bool first = Memo1->Lines()->Count() == 0;
    Memo1->Lines()->Add(QBEMemoLine(first, rgLogic->ItemIndex() == 1 ? "OR" : "AND", text));
    // The logic choices become usable once the memo has a line.
    rgLogic->SetEnabled(Memo1->Lines()->Count() > 0);
}

void TQBEForm::BBClearClick(TObject*) {
    // After clearing, the logic choices stay disabled until the next line is added.
    Memo1->Lines()->Clear();
    rgLogic->SetEnabled(false);
}

void TQBEForm::SpeedButton1Click(TObject*) {
    const int i = ListBox1->ItemIndex();
    if (i < 0) return;
    const std::string item = ListBox1->Items()->Get(i);
    // Duplicates are skipped by exact match on the whole "caption\tname" line.
    if (ListBox2->Items()->IndexOf(item) < 0) ListBox2->Items()->Add(item);
}

void TQBEForm::SpeedButton2Click(TObject*) {
    const int i = ListBox2->ItemIndex();
    // Does nothing when no sort line is selected.
    if (i >= 0) ListBox2->Items()->Delete(i);
}

void TQBEForm::SetViewStyle(int style) {
    // Style 0 to 3 is cast straight to TViewStyle. The matching menu item is checked and the
    // others are unchecked.
    lstCondition->SetViewStyle(static_cast<TViewStyle>(style));
    TMenuItem* items[] = {N7, N8, N9, N10};
    for (int i = 0; i < 4; ++i)
        items[i]->SetChecked(i == style);
}

void TQBEForm::ToolButton1Click(TObject*) {
    // Cycles through the four views. For example, 3 wraps to 0.
    SetViewStyle((static_cast<int>(lstCondition->ViewStyle()) + 1) % 4);
}

}  // namespace kz
