// TfrmSingle: the components, the edit cycle with saving, the query and the saved conditions,
// printing and export hooks, the keyboard and page rules, the options and the start-up by open
// mode.
#include "framework/forms/frm_single.h"

#include "framework/data/generation.h"

#include <algorithm>
#include <set>

#if KZ_GENERATION != 6
#include "framework/conditions/color_manage.h"
#include "framework/conditions/udf_fields.h"
#include "framework/forms/color_qbe_form.h"
#include "framework/forms/options_form.h"
#endif
#include "framework/controls/fdb_grid.h"
#include "framework/controls/kz_edits.h"
#include "framework/data/lang_message.h"
#include "framework/data/libstrs.h"
#include "framework/data/server_protocol.h"
#include "framework/forms/form_builder.h"
#include "framework/forms/qbe_form.h"
#include "framework/forms/tool_images.h"
#include "framework/language/code_converter.h"
#include "framework/language/mt_doc.h"
#include "platform/db/client_data_set.h"
#include "platform/db/data_source.h"
#include "platform/db/db_types.h"
#include "platform/db/string_fields.h"
#include "platform/rtl/properties.h"
#include "platform/rtl/sysutils.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/dbctrls.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/imglist.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/stdctrls.h"

namespace kz {

namespace {

// Tags the designers of descendant forms see on the parts this form adds.
constexpr int kSingleTag = 4000;
// kSingleTag marks pnlHead and the OK and Cancel buttons; this tag marks the first head page.
constexpr int kHeadPageTag = 3000;
// Head pages whose rights are read (rights 0..14 enable, 16..29 bar pages 1..14).
constexpr int kRightPages = 15;

// One menu item to build: the form member that keeps it (none when null), its caption (null for a
// separator), its shortcut (0 for none), its image (-1 for none) and the published OnClick handler
// name (null for none).
struct TItemSpec {
    TMenuItem* TfrmSingle::*member;
    const char* name;
    const char* caption;  // nullptr: a separator
    TShortCut shortCut;
    int image;
    const char* handler;
};

// Controls of key fields and of required fields (0x00BBGGRR).
constexpr TColor kKeyFieldColour = static_cast<TColor>(0xC8C800);
constexpr TColor kRequiredColour = static_cast<TColor>(0xAFFFFF);

// Starts at the control's parent, so a control is not inside itself. A null control gives false.
bool IsInside(const TControl* control, const TWinControl* container) {
    for (const TControl* c = control ? control->Parent() : nullptr; c; c = c->Parent())
        if (c == container) return true;
    return false;
}

// Only the edit and insert states count; a null data set gives false.
bool IsEditing(TDataSet* d) {
    return d && (d->State() == TDataSetState::dsEdit || d->State() == TDataSetState::dsInsert);
}

}  // namespace

KZ_DEFINE_CLASS(TfrmSingle, TfrmBase)
void TfrmSingle::DescribeClass(TClassBuilder<TfrmSingle>& b) {
    // Methods are published by name so the SetPropText calls below can bind events to them. The
    // second list is published only outside generation 6, where the components using those names
    // are built.
    b.Method("miOKClick", &TfrmSingle::miOKClick)
        .Method("miCancelClick", &TfrmSingle::miCancelClick)
        .Method("miPrintClick", &TfrmSingle::miPrintClick)
        .Method("miPreviewClick", &TfrmSingle::miPreviewClick)
        .Method("miTable2ExcelClick", &TfrmSingle::miTable2ExcelClick)
        .Method("miTable2Excel2Click", &TfrmSingle::miTable2Excel2Click)
        .Method("MenuItem1Click", &TfrmSingle::MenuItem1Click)
        .Method("popPrintPopup", &TfrmSingle::popPrintPopup)
        .Method("pgHeadChanging", &TfrmSingle::pgHeadChanging)
        .Method("pgHeadChange", &TfrmSingle::pgHeadChange)
        .Method("gdHeadDblClick", &TfrmSingle::gdHeadDblClick)
        .Method("gdHeadTitleButtonClick", &TfrmSingle::gdHeadTitleButtonClick)
        .Method("gdHeadCalcTitleImage", &TfrmSingle::gdHeadCalcTitleImage)
        .Method("gdHeadCalcTitleAttributes", &TfrmSingle::gdHeadCalcTitleAttributes)
        .Method("gdHeadCalcCellColors", &TfrmSingle::gdHeadCalcCellColors)
        .Method("VoucherFormatClick", &TfrmSingle::VoucherFormatClick)
        .Method("SavedConditionClick", &TfrmSingle::SavedConditionClick)
        .Method("FormCreate", &TfrmSingle::FormCreate)
        .Method("FormShow", &TfrmSingle::FormShow)
        .Method("FormKeyDown", &TfrmSingle::FormKeyDown)
        .Method("FormKeyPress", &TfrmSingle::FormKeyPress)
        .Method("FormClose", &TfrmSingle::FormClose)
        .Method("FormResize", &TfrmSingle::FormResize)
        .Method("FormDestroy", &TfrmSingle::FormDestroy);
#if KZ_GENERATION != 6
    // Batch processing, selection, the tools, the colour query and the head grid's selection
    // and link handlers are not in the generation-6 form.
    b.Method("miBBPrintClick", &TfrmSingle::miBBPrintClick)
        .Method("miBBSelectAllClick", &TfrmSingle::miBBSelectAllClick)
        .Method("miBBUnSelectAllClick", &TfrmSingle::miBBUnSelectAllClick)
        .Method("P1Click", &TfrmSingle::P1Click)
        .Method("miOptionsClick", &TfrmSingle::miOptionsClick)
        .Method("miCaclClick", &TfrmSingle::miCaclClick)
        .Method("btnCalcClick", &TfrmSingle::btnCalcClick)
        .Method("btnColorQueryClick", &TfrmSingle::btnColorQueryClick)
        .Method("gdHeadKeyDown", &TfrmSingle::gdHeadKeyDown)
        .Method("gdHeadKeyUp", &TfrmSingle::gdHeadKeyUp)
        .Method("gdHeadColEnter", &TfrmSingle::gdHeadColEnter)
        .Method("gdHeadMouseMove", &TfrmSingle::gdHeadMouseMove)
        .Method("gdHeadMouseDown", &TfrmSingle::gdHeadMouseDown)
        .Method("ColourConditionClick", &TfrmSingle::ColourConditionClick);
#endif
}

TfrmSingle::TfrmSingle(TComponent* owner) : TfrmBase(owner) {
    // The attachment keys are kept sorted with duplicates ignored, so IndexOf finds a key by
    // search and a key added twice is kept once. All components are built in the constructor, so
    // they exist before FormCreate and before any descendant's constructor body runs.
    AttachmentKeys = std::make_unique<TStringList>();
    AttachmentKeys->SetSorted(true);
    AttachmentKeys->Duplicates = TDuplicates::dupIgnore;
    PageLastControls = std::make_unique<TStringList>();
#if KZ_GENERATION != 6
    UDFDefinitions = std::make_unique<TUDFFields>();
#endif
    BuildComponents();
}

TfrmSingle::~TfrmSingle() = default;

void TfrmSingle::BuildComponents() {
    // Widths for at most the first five status panels; a status bar with fewer panels gets only
    // those.
    const int widths[] = {45, 280, 65, 50, 50};
    for (int i = 0; i < Status->Panels()->Count() && i < 5; ++i)
        Status->Panels()->Items(i)->SetWidth(widths[i]);

    // The calculator and filter pictures go into imgSingle and are copied into ImageList1 in
    // FormCreate. The 12-pixel sort arrows in SortMapList are the title images
    // gdHeadCalcTitleImage picks: 0 for ascending, 1 for descending.
    AddSingleToolImages(ImageList1);
    imgSingle = MakeComponent<TImageList>(this, nullptr, "imgSingle");
    imgSingle->SetWidth(kToolImageSize);
    imgSingle->SetHeight(kToolImageSize);
    AddCalculatorAndFilterImages(imgSingle);
    SortMapList = MakeComponent<TImageList>(this, nullptr, "SortMapList");
    SortMapList->SetWidth(12);
    SortMapList->SetHeight(12);
    AddSortImages(SortMapList);

    // ---- popup menus ----
    auto popup = [this](const char* name) {
        // Popup menus are owned by the form and named, so published handler names can be bound to
        // them.
        return MakeComponent<TPopupMenu>(this, nullptr, name);
    };
    auto item = [this](TMenuItem* parent, const TItemSpec& s) {
        // Builds one item from a TItemSpec, adds it under parent and stores it in the given
        // member. The item is returned so a caller can disable it in the same expression.
        TMenuItem* i = MakeComponent<TMenuItem>(this, nullptr, s.name);
        i->SetCaption(s.caption ? s.caption : "-");
        if (s.shortCut) i->SetShortCut(s.shortCut);
        if (s.image >= 0) i->SetImageIndex(s.image);
        if (s.handler) SetPropText(i, "OnClick", s.handler);
        parent->Add(i);
        if (s.member) this->*s.member = i;
        return i;
    };
    // Starts empty; BuildSavedConditionMenu fills it on each show.
    mnCondition = popup("mnCondition");
    popPrint = popup("popPrint");
    // popPrintPopup refreshes the batch actions and voucher formats each time this menu opens.
    SetPropText(popPrint, "OnPopup", "popPrintPopup");
    item(popPrint->Items(),
         {&TfrmSingle::miDirectPrint, "miDirectPrint", "直接打印", 0, -1, "miPrintClick"});
    item(popPrint->Items(),
         {&TfrmSingle::miPriewPrint, "miPriewPrint", "打印预览", 0, -1, "miPreviewClick"});
    item(popPrint->Items(), {&TfrmSingle::miBreak, "miBreak", nullptr, 0, -1, nullptr});
    item(popPrint->Items(),
         {&TfrmSingle::miVoucherFormatsPrint, "miVoucherFormatsPrint", "凭证格式", 0, -1, nullptr});
    popOpenF2Window = popup("popOpenF2Window");
    // None of the three window items gets a handler here.
    item(popOpenF2Window->Items(),
         {&TfrmSingle::miOpenF2Window, "miOpenF2Window", "F2 查询窗口", 0, -1, nullptr});
    item(popOpenF2Window->Items(),
         {&TfrmSingle::miOpenF3Window, "miOpenF3Window", "F3 查询窗口", 0, -1, nullptr});
    item(popOpenF2Window->Items(),
         {&TfrmSingle::miOpenF4Window, "miOpenF4Window", "F4 查询窗口", 0, -1, nullptr});
    // Generation 6 has no multi-selection and no colour conditions.
    if constexpr (!kGeneration6) {
        // Generation 6 builds neither this popup nor pmColorCondition.
        pmMultiSelect = popup("pmMultiSelect");
        item(pmMultiSelect->Items(),
             {&TfrmSingle::miSelectAll, "miSelectAll", "全选", 0, -1, "miBBSelectAllClick"});
        item(pmMultiSelect->Items(), {&TfrmSingle::miUnSelectAll, "miUnSelectAll", "全不选", 0, -1,
                                      "miBBUnSelectAllClick"});
        pmColorCondition = popup("pmColorCondition");
        pmColorCondition->OwnerDraw = true;
    }

    // ---- toolbar ----
    ToolBar1->SetButtonWidth(32);
    ToolBar1->SetWrapable(false);
    btnQuery->SetStyle(tbsDropDown);
    // The query button starts as a drop-down; BuildSavedConditionMenu turns it into a plain button
    // when there are no saved conditions.
    btnQuery->SetDropdownMenu(mnCondition);
    btnPrint->SetStyle(tbsDropDown);
    btnPrint->SetDropdownMenu(popPrint);
    // Clicking the print button prints directly; its arrow opens popPrint for preview and voucher
    // formats.
    SetPropText(btnPrint, "OnClick", "miPrintClick");
    btnReFresh->SetEnabled(false);
    // The OK and Cancel buttons use images 10 and 11, like the miOK and miCancel items built
    // below, and carry kSingleTag.
    const struct {
        TToolButton* TfrmSingle::*member;
        const char* name;
        const char* hint;
        int image;
        const char* handler;
    } tools[] = {{&TfrmSingle::btnOK, "btnOK", "保存", 10, "miOKClick"},
                 {&TfrmSingle::btnCancel, "btnCancel", "取消", 11, "miCancelClick"}};
    for (const auto& t : tools) {
        // Made with ToolBar1 as parent, so they sit on the bar; FormCreate and FormShow lay the
        // bar out again.
        TToolButton* b = MakeComponent<TToolButton>(this, ToolBar1, t.name);
        b->SetHint(t.hint);
        b->SetImageIndex(t.image);
        b->SetTag(kSingleTag);
        SetPropText(b, "OnClick", t.handler);
        this->*t.member = b;
    }

    // ---- pages ----
    pnlHead = MakeComponent<TPanel>(this, this, "pnlHead");
    // The head panel is top-aligned and hidden. ApplyPageRights still enables it by right 0 while
    // editing.
    pnlHead->SetAlign(alTop);
    pnlHead->SetHeight(16);
    pnlHead->SetVisible(false);
    pnlHead->SetTag(kSingleTag);
    // The head pages fill the rest of the form. OnChanging records the page being left, and
    // OnChange can send the user back to it.
    pgHead = MakeComponent<TExtPageControl>(this, this, "pgHead");
    pgHead->SetAlign(alClient);
    pgHead->SetTabHeight(20);
    pgHead->SetTabWidth(80);
    pgHead->SetTabStop(false);
    SetPropText(pgHead, "OnChange", "pgHeadChange");
    SetPropText(pgHead, "OnChanging", "pgHeadChanging");
    auto page = [this](const char* name, const char* caption) {
        // Each sheet is owned by the form and appended to pgHead, so these pages take indexes 0
        // (details), 1 (user-defined) and 2 (browse) in creation order.
        TTabSheet* sheet = MakeComponent<TTabSheet>(this, nullptr, name);
        sheet->SetPageControl(pgHead);
        sheet->SetCaption(caption);
        return sheet;
    };
    tbsHead1 = page("tbsHead1", "详细字段");
    tbsHead1->SetTag(kHeadPageTag);
    tbsUDF = page("tbsUDF", "自定义信息");
    // Twelve and twelve user-defined edits (six and six in generation 6).
    const int perGroup = kGeneration6 ? 6 : 12;
    // Two columns of edits: the first group is numbered 1..perGroup, the second from 51 on. With
    // 12 per group, i = 13 gives number 52, name "edUDF52", x 420 and y 12 + 1*28 = 40. The
    // captions count 1..24.
    for (int i = 0; i < 2 * perGroup; ++i) {
        const int number = i < perGroup ? i + 1 : i - perGroup + 51;
        const std::string name = "edUDF" + Format("%.2d", {Variant(number)});
        TKzBtnDBEdit* edit = MakeComponent<TKzBtnDBEdit>(this, tbsUDF, name.c_str());
        // Each edit starts hidden.
        edit->SetVisible(false);
        edit->SetCaption("自定义项" + IntToStr(i + 1));
        edit->SetLabelPosition(lpLeft);
        edit->SetBounds(i < perGroup ? 110 : 420, 12 + (i % perGroup) * 28, 200, 21);
        edUDF.push_back(edit);
    }
    tbsBrowse = page("tbsBrowse", "信息浏览");
    // The browse grid is read-only except in the selection column (gdHeadColEnter). The
    // multi-selection set here is switched off by PrepareSettings and afterwards follows
    // UpdateBatchActions.
    gdHead = MakeComponent<TFDBGrid>(this, tbsBrowse, "gdHead");
    gdHead->SetAlign(alClient);
    gdHead->SetReadOnly(true);
    gdHead->SetColor(static_cast<TColor>(15532027));
    gdHead->SetMultiSelect(true);
    gdHead->SetTitleButtons(true);
    gdHead->SetTitleImageList(SortMapList);
    gdHead->SetTitleAlignment(taCenter);
    // These five grid handlers are bound in every generation; the five below only outside
    // generation 6.
    for (const auto& [event, handler] : {std::pair{"OnCalcCellColors", "gdHeadCalcCellColors"},
                                         {"OnCalcTitleAttributes", "gdHeadCalcTitleAttributes"},
                                         {"OnTitleButtonClick", "gdHeadTitleButtonClick"},
                                         {"OnDblClick", "gdHeadDblClick"},
                                         {"OnCalcTitleImage", "gdHeadCalcTitleImage"}})
        SetPropText(gdHead, event, handler);
#if KZ_GENERATION != 6
    // Generation 6 has no selection column and no links to follow in the head grid.
    for (const auto& [event, handler] : {std::pair{"OnColEnter", "gdHeadColEnter"},
                                         {"OnKeyDown", "gdHeadKeyDown"},
                                         {"OnKeyUp", "gdHeadKeyUp"},
                                         {"OnMouseDown", "gdHeadMouseDown"},
                                         {"OnMouseMove", "gdHeadMouseMove"}})
        SetPropText(gdHead, event, handler);
#endif
    // The details page is the one shown first.
    pgHead->SetActivePage(tbsHead1);

    // ---- menus ----
    SetPropText(MenuItem1, "OnClick", "MenuItem1Click");
    // Ctrl+P and Ctrl+N go to the prior-record and next-record items.
    miPrior->SetShortCut(ShortCut('P', TShiftState{ssCtrl}));
    miNext->SetShortCut(ShortCut('N', TShiftState{ssCtrl}));
    // Print, preview and voucher items start disabled; ApplyFunctionSwitches enables them
    // together.
    item(MenuItem1, {&TfrmSingle::miPreview, "miPreview", "预览(&B)", 0, -1, "miPreviewClick"})
        ->SetEnabled(false);
    item(MenuItem1, {&TfrmSingle::miPrint, "miPrint", "打印(&T)", 0, 4, "miPrintClick"})
        ->SetEnabled(false);
    item(MenuItem1, {&TfrmSingle::miVoucherFormats, "miVoucherFormats", "凭证格式", 0, -1, nullptr})
        ->SetEnabled(false);
    item(MenuItem11, {&TfrmSingle::N1, "N1", nullptr, 0, -1, nullptr});
    // F12 saves through miOK.
    item(MenuItem11, {&TfrmSingle::miOK, "miOK", "确定", ShortCut(VK_F12, {}), 10, "miOKClick"});
    item(MenuItem11, {&TfrmSingle::miCancel, "miCancel", "取消", 0, 11, "miCancelClick"});

    // The new menus go before the exit menu, which stays last.
    const int exitIndex = MainMenu->Items()->IndexOf(MenuItem16);
    // New top-level menus go in before MenuItem16, or at the end when it is not in the main menu.
    int at = exitIndex < 0 ? MainMenu->Items()->Count() : exitIndex;
    // at advances with each insert, so later menus follow earlier ones and all of them stay before
    // the exit menu. They share GroupIndex 100.
    auto menu = [&](TMenuItem* TfrmSingle::*member, const char* name, const char* caption) {
        TMenuItem* m = MakeComponent<TMenuItem>(this, nullptr, name);
        m->SetCaption(caption);
        m->SetGroupIndex(100);
        MainMenu->Items()->Insert(at++, m);
        this->*member = m;
        return m;
    };
    // Ctrl+F1 exports with formatting and Ctrl+F2 without.
    TMenuItem* exports = menu(&TfrmSingle::miExport, "miExport", "汇出(&E)");
    item(exports, {&TfrmSingle::miTable2Excel, "miTable2Excel", "资料转Excel(含格式)",
                   ShortCut(VK_F1, TShiftState{ssCtrl}), -1, "miTable2ExcelClick"});
    item(exports, {&TfrmSingle::miTable2Excel2, "miTable2Excel2", "资料转Excel(不含格式)",
                   ShortCut(VK_F2, TShiftState{ssCtrl}), -1, "miTable2Excel2Click"});
    // Generation 6 has no batch menu and no tools menu.
    if constexpr (kGeneration6) return;
    // Generation 6 has returned above, so only the other generations get the batch and tools
    // menus. Opening the batch menu refreshes its items through P1Click.
    TMenuItem* batch = menu(&TfrmSingle::P1, "P1", "整批处理(&P)");
    SetPropText(batch, "OnClick", "P1Click");
    item(batch, {&TfrmSingle::miBBPrint, "miBBPrint", "整批打印", 0, -1, "miBBPrintClick"});
    item(batch, {&TfrmSingle::mmm, "mmm", nullptr, 0, -1, nullptr});
    item(batch, {&TfrmSingle::miBBSelectAll, "miBBSelectAll", "全选", 0, -1, "miBBSelectAllClick"});
    item(batch, {&TfrmSingle::miBBUnSelectAll, "miBBUnSelectAll", "全不选", 0, -1,
                 "miBBUnSelectAllClick"});
    TMenuItem* tools2 = menu(&TfrmSingle::miTools, "miTools", "工具(&T)");
    item(tools2, {&TfrmSingle::miCacl, "miCacl", "计算器", 0, -1, "miCaclClick"});
    item(tools2, {&TfrmSingle::miOptions, "miOptions", "选项(&O)", 0, -1, "miOptionsClick"});
}

// ---- helpers ----

TdmSingle* TfrmSingle::SingleModule() const {
    // Null when there is no data module or it is not a TdmSingle; most edit-cycle methods then
    // fall back to TfrmBase.
    return As<TdmSingle>(DataModule);
}

std::string TfrmSingle::TranslateText(const std::string& key, const std::string& fallback) const {
    return GetLangMessage(false, kLangSection, key, fallback);
}

int TfrmSingle::HeadPageIndex(TTabSheet* page) const {
    // The browse page, a null page and a page of another control give -1; any other page gives its
    // index, e.g. 1 for tbsUDF.
    if (!page || page == tbsBrowse || page->PageControl() != pgHead) return -1;
    return page->PageIndex();
}

// ---- creation, showing, closing ----

void TfrmSingle::FormCreate(TObject* Sender) {
    // The calculator and colour-filter pictures follow the program form's.
    const int oldCount = ImageList1->Count();
    // Copies each imgSingle picture, with its mask, after ImageList1's existing pictures. oldCount
    // is therefore the index of the first copy, used by the calculator button, and oldCount + 1
    // the next, used by the colour filter.
    for (int i = 0; i < imgSingle->Count(); ++i) {
        TBitmap image, mask;
        imgSingle->GetBitmap(i, image);
        imgSingle->GetMask(i, mask);
        ImageList1->Add(image, &mask);
    }
    // Taken before the new buttons join the bar. A missing ToolButton6 gives -1 + 1 = 0, the start
    // of the bar.
    const int insertAt = ToolBar1->IndexOf(ToolButton6) + 1;
    // Generation 6 has neither the colour filter nor the calculator.
    if constexpr (kGeneration6) {
        // Generation 6 adds no buttons and goes straight to the base creation.
        TfrmBase::FormCreate(Sender);
        return;
    }
    ColourButton = MakeComponent<TToolButton>(this, nullptr, "btnColorQuery");
    ColourButton->SetStyle(tbsDropDown);
    ColourButton->SetDropdownMenu(pmColorCondition);
    ColourButton->SetImageIndex(oldCount + 1);
    ColourButton->SetHint("颜色筛选");
    SetPropText(ColourButton, "OnClick", "btnColorQueryClick");
    CalcButton = MakeComponent<TToolButton>(this, nullptr, "btnCalc");
    CalcButton->SetImageIndex(oldCount);
    CalcButton->SetHint("计算器");
    SetPropText(CalcButton, "OnClick", "btnCalcClick");
    // Placed right after ToolButton6, the colour filter first.
    CalcButton->SetParent(ToolBar1);
    ColourButton->SetParent(ToolBar1);
    // Example: ToolButton6 at index 5 gives insertAt 6, so the colour filter moves to 6 and the
    // calculator to 7.
    ToolBar1->MoveButton(ColourButton, insertAt);
    ToolBar1->MoveButton(CalcButton, insertAt + 1);
    // Lays the visible buttons out again from the left, in their new order.
    ArrangeToolButtons(ToolBar1);
    // The base creation runs last, once the buttons exist.
    TfrmBase::FormCreate(Sender);
}

void TfrmSingle::FormShow(TObject* Sender) {
    // Cleared here. AfterShow sets it when it runs a start condition, and it is read after the
    // base show below.
    InitialQueryDone = false;
#if KZ_GENERATION != 6
    if (ColourManage) PrepareColours();
    // The colour button shows only with colour management on, a visible query button and a colour
    // query form.
    if (ColourButton)
        ColourButton->SetVisible(ColourManage && btnQuery->Visible() && ColourQBEForm);
#endif
    ArrangeToolButtons(ToolBar1);
    TfrmBase::FormShow(Sender);
    // Saved conditions are read again on every show.
    BuildSavedConditionMenu();
#if KZ_GENERATION != 6
    if (ColourManage && ColourComponents) {
        if (TdmBase* m = BaseModule(); m && m->cdsMainColor && m->cdsMainColor->Active())
            ColourComponents->ApplyToControls(m->cdsMainColor);
    }
    // Current colours are shown again only after a start-up query ran.
    if (InitialQueryDone) {
        if (TdmSingle* m = SingleModule()) m->ShowCurrentColours();
    }
#endif
    // The hints pass through the converter into display text.
    if (ColourButton) ColourButton->SetHint(KzConverter()->ToDisplayText("颜色筛选"));
    if (CalcButton) CalcButton->SetHint(KzConverter()->ToDisplayText("计算器"));
    if (CloseOnShow) {
        // The window is not shown yet while this runs: it closes once it is.
        Application()->PostMessage(this, WM_CLOSE);
        // Returning here also skips loading the link fields.
        return;
    }
    LoadLinkFields();
}

void TfrmSingle::FormClose(TObject* Sender, TCloseAction& Action) {
    TfrmBase::FormClose(Sender, Action);
    // A hosted window is freed by its controller when the host ends the program; freeing it
    // here as well would leave the controller a freed form (and the release is queued where
    // the host never looks). Alone, the window frees itself.
    if (!IsHosted()) Action = caFree;
    // Open modes 7 and 8, adding or editing with parameters, return 1; every other mode returns 2.
    ReturnCode = (OpenMode == 7 || OpenMode == 8) ? 1 : 2;
}

void TfrmSingle::FormResize(TObject*) {
    // Panel 1 takes the form's width less 290, never below 0. For example, a width of 800 gives
    // 510.
    if (Status->Panels()->Count() > 1)
        Status->Panels()->Items(1)->SetWidth(std::max(0, Width() - 290));
}

void TfrmSingle::FormDestroy(TObject* Sender) {
#if KZ_GENERATION != 6
    if (ColourQBEForm) {
        TObject::Free(ColourQBEForm);
        ColourQBEForm = nullptr;
    }
    ColourComponents.reset();
#endif
    PageLastControls->Clear();
    AttachmentKeys->Clear();
    TfrmRadical::FormDestroy(Sender);
}

// ---- start-up ----

void TfrmSingle::PrepareSettings() {
    TfrmBase::PrepareSettings();
    // Attachments start off and the browse grid starts without multi-selection; UpdateBatchActions
    // turns selection on when batch printing is possible.
    AttachmentsEnabled = false;
    gdHead->SetMultiSelect(false);
}

void TfrmSingle::LoadUserContext() {
    TfrmBase::LoadUserContext();
    // The browse grid shows the module's main data set.
    if (TdmBase* m = BaseModule(); m && !gdHead->DataSource()) gdHead->SetDataSource(m->dsMain);
    // The first page is made active before pgHead lists the last control of each page into
    // PageLastControls.
    pgHead->SetActivePageIndex(0);
    pgHead->PageLastControls(PageLastControls.get());
    // The form's last input control is the last one of the last head page that has one.
    LastInputControl = nullptr;
    // Searches only pages before tbsUDF, last page first, skipping blank names and names no
    // component has. With tbsUDF at index 1 only entry 0 is read, so LastInputControl is the
    // details page's last control or null.
    for (int i = std::min(PageLastControls->Count(), HeadPageIndex(tbsUDF)) - 1; i >= 0; --i) {
        const std::string name = Trim(PageLastControls->Strings(i));
        if (name.empty()) continue;
        LastInputControl = As<TWinControl>(FindComponent(name));
        if (LastInputControl) break;
    }
    // The selection column makes the main data set's fields persistent, so that the settings
    // given to them here (labels, hidden user-defined fields) outlive a reopening.
    if (TdmSingle* s = SingleModule(); s && !s->FieldsMadePersistent) {
        // Fields are made persistent only once per module. The main set is closed around the
        // change and reopened only if it was open; errors are logged and start-up goes on.
        try {
            const bool wasActive = s->cdsMain->Active();
            if (wasActive) s->cdsMain->Close();
            s->CreateMultiSelectedField();
            // The new fields start visible: the system columns are hidden again.
            s->SetSystemFieldsVisible(miManager->Checked());
            if (wasActive) s->cdsMain->Open();
        } catch (const std::exception& e) {
            LogException(&e, "SingleCF-MultiSelected", e.what());
        }
    }
#if KZ_GENERATION != 6
    // Generation 6 loads no user-defined field definitions; SetupUserFields runs in every
    // generation.
    LoadUDFDefinitions();
#endif
    SetupUserFields();
}

#if KZ_GENERATION != 6
void TfrmSingle::LoadUDFDefinitions() {
    // Both definition lists are emptied first, so a second call does not add entries twice.
    UDFDefinitions->Clear();
    newRecordUDF_.clear();
    if (DataModule && Brokers) {
        try {
            // Each "Y" row gives one definition: row[0] is the field, row[1] its setting and
            // row[2] a ";" list of related fields. Blank entries are skipped, and each related
            // field is resolved through FindQualifiedField.
            for (const auto& row : ReadUDFRows("Y")) {
                TUDFField* udf = UDFDefinitions->Add();
                udf->FieldName = Trim(row[0]);
                udf->Setting = Trim(row[1]);
                for (const std::string& raw : SplitString(row[2], ';')) {
                    const std::string itemText = Trim(raw);
                    if (itemText.empty()) continue;
                    TUDFRelatedField* related = udf->RelatedFields->Add();
                    related->FieldName = itemText;
                    related->FieldRef = FindQualifiedField(itemText);
                }
            }
            // Fields without related fields take their value once, when a record is added.
            for (const auto& row : ReadUDFRows("N"))
                newRecordUDF_.push_back({Trim(row[1]), Trim(row[0]), {}});
        } catch (const std::exception& e) {
            // A failed read is logged. Definitions read so far stay, and the watcher below is
            // still set up for them.
            LogException(&e, "SingleCF-LoadUDF", e.what());
        }
        // The main data set's fields are made anew each time it opens, so the changes are
        // watched at its data source.
        if (TdmBase* m = BaseModule(); m && UDFDefinitions->Count() > 0 && !udfWatched_) {
            // udfWatched_ keeps the data source's handler from being wrapped a second time on a
            // later call.
            udfWatched_ = true;
            const TDataChangeEvent previous = m->dsMain->OnDataChange;
            // The new handler runs the previous one first, then assigns user-defined values for a
            // field change only. A record change, which comes with a null field, runs only the
            // previous handler.
            m->dsMain->OnDataChange =
                TDataChangeEvent::Function([this, previous](TObject* sender, TField* field) {
                    if (previous) previous(sender, field);
                    if (field) AssignUDFValues(field);
                });
        }
    }
}
#endif

void TfrmSingle::AfterOpen() {
    TfrmBase::AfterOpen();
    if (!DataModule) return;
    RequireComboFields();
    TdmSingle* m = SingleModule();
    if (m) {
        // The query form is made once and set up again on each open with the main set, its table,
        // the SQL-type flag, the select list and the key.
        if (!QBEForm) QBEForm = new TQBEForm(this);
        QBEForm->Setup(m->cdsMain, m->MainTable, SqlType != 0, m->MasterSelectList, m->MasterKey);
    }
    // The page stays only when user-defined fields were bound to its edits: those fields are
    // taken out of the grid, so the page is the only place they show.
    tbsUDF->SetTabVisible(udfBound_ > 0);
    if (m) m->ApplyNumberFormats();
    // Colour management is off in generation 6 whatever the user's setting; fast input is on when
    // the setting is missing.
    ColourManage = !kGeneration6 && ReadUserDefine("InputSettings003", "IsColorManage", false);
    FastInput = ReadUserDefine("InputSettings004", "FastInputEnabled", true);
}

void TfrmSingle::AfterShow() {
    TfrmBase::AfterShow();
    TdmSingle* m = SingleModule();
    if (!m) return;
    // Open mode 11 carries import data in StartParamText, so that text is not run as a query
    // condition.
    if (!StartParamText.empty() && OpenMode != 11) {
        InitialQueryDone = true;
        try {
            OpenWithCondition(m->cdsMain, StartParamText, "");
        } catch (const std::exception& e) {
            // The failure is logged and rethrown, so the open-mode action below does not run.
            LogException(&e, "Class BaseCF-476", e.what());
            throw;
        }
    }
    if (QBEForm)
        QBEForm->Setup(m->cdsMain, m->MainTable, SqlType != 0, m->MasterSelectList, m->MasterKey);
    AfterInitialQuery();
    // Copied before the field is cleared, for mode 11's import.
    const std::string importText = StartParamText;
    StartParamText.clear();
    // Mode 1 adds a fresh record, 3 edits, and 5 prints without preview. Modes 7 and 8 add or edit
    // with ModeParam and close after saving, and 11 imports; other modes only show the form.
    switch (OpenMode) {
        case 1:
            DoAdd(true);
            break;
        case 3:
            DoEdit();
            break;
        case 5:
            PreviewPrint = false;
            DoPrint();
            break;
        case 7:
            AddWithParams(ModeParam);
            break;
        case 8:
            EditWithParams(ModeParam);
            break;
        case 11:
            ImportData(importText);
            break;
        default:
            break;
    }
    // Mode 10 gets no user-defined hints.
    if (OpenMode != 10) SetUDFHints();
}

void TfrmSingle::LoadFieldSettings() {
    TfrmBase::LoadFieldSettings();
    try {
        // A failure is only logged; the base settings already applied stay.
        GetSettingsDoc()->ApplyGridFields(gdHead, "gdHead");
    } catch (const std::exception& e) {
        LogException(&e, "SingleCF-LoadFieldSettings", e.what());
    }
}

void TfrmSingle::AfterLoadGridViews() {
    // Colours key-field controls and then required-field controls; a key field takes the key
    // colour even when it is also required.
    TfrmBase::AfterLoadGridViews();
    // Spaces are removed, the text is upper-cased and commas wrap it, so a field is found as
    // ",NAME," or, after a data-set prefix, as ":NAME,". For example, "cdsMain:Code, Name" becomes
    // ",CDSMAIN:CODE,NAME,", which matches Code by ":CODE," and Name by ",NAME,".
    const std::string required = "," + UpperCase(StringReplaceAll(RequiredFields, " ", "")) + ",";
    for (const auto& [c, field] : MainFieldControls()) {
        if (IsKeyField(field))
            c->SetColor(kKeyFieldColour);
        else if (required.find("," + UpperCase(field) + ",") != std::string::npos ||
                 required.find(":" + UpperCase(field) + ",") != std::string::npos)
            c->SetColor(kRequiredColour);
    }
    // The grid repaints so its key-field titles take the colour from gdHeadCalcTitleAttributes.
    gdHead->Invalidate();
}

std::vector<std::pair<TControl*, std::string>> TfrmSingle::MainFieldControls() const {
    std::vector<std::pair<TControl*, std::string>> list;
    TdmBase* m = BaseModule();
    if (!m) return list;
    // Walks the form's components in order. It keeps controls that publish both DataSource and
    // DataField and are bound to the module's cdsMain under a non-empty field name.
    for (TComponent* component : ComponentList()) {
        auto* c = As<TControl>(component);
        if (!c || !GetPropInfo(c, "DataSource") || !GetPropInfo(c, "DataField")) continue;
        auto* source = As<TDataSource>(GetObjectProp(c, "DataSource"));
        if (!source || source->DataSet() != m->cdsMain) continue;
        std::string field = GetPropText(c, "DataField");
        if (!field.empty()) list.emplace_back(c, std::move(field));
    }
    return list;
}

bool TfrmSingle::IsKeyField(const std::string& fieldName) const {
    TdmBase* m = BaseModule();
    if (!m || Trim(fieldName).empty()) return false;
    // The key is a comma list, and names compare trimmed and without case: "Code" matches "CODE"
    // in "Id, CODE".
    for (const std::string& k : SplitString(m->MasterKey, ','))
        if (SameText(Trim(k), Trim(fieldName))) return true;
    return false;
}

void TfrmSingle::RequireComboFields() {
    // When both code pages are "936" the method returns before any field is added. Otherwise each
    // usable combo on a writable main field is made required.
    if (KzConverter()->SystemCodePage == "936" && KzConverter()->UICodePage == "936") return;
    TdmBase* m = BaseModule();
    if (!m) return;
    std::string fields;
    const std::string required = UpperCase(RequiredFields);
    for (const auto& [c, name] : MainFieldControls()) {
        auto* combo = As<TCustomComboBox>(c);
        // Disabled, hidden or read-only combos are left out, and so are read-only fields.
        if (!combo || !combo->Enabled() || !combo->Visible() || IsReadOnlyControl(combo)) continue;
        TField* field = m->cdsMain->FindField(name);
        if (!field || field->ReadOnly) continue;
        // A field whose name already occurs in RequiredFields is not added again.
        if (required.find(UpperCase(field->FieldName())) != std::string::npos) continue;
        if (!fields.empty()) fields += ",";
        fields += field->FieldName();
    }
    // Example: combos on Kind and Unit give AddRequiredFields("cdsMain:Kind,Unit").
    if (!fields.empty()) AddRequiredFields("cdsMain:" + fields);
}

// ---- rights and switches ----

void TfrmSingle::ApplyFunctionSwitches() {
    TfrmBase::ApplyFunctionSwitches();
    TDataSet* d = MainDataSet();
    // Printing needs all of these: the base left the print button enabled, an alias, browse state,
    // at least one record, CanPrint and switch 4. The print, preview and voucher items follow the
    // button.
    const bool print = btnPrint->Enabled() && !ProgramAlias.empty() && EditState == esBrowse && d &&
                       d->Active() && d->RecordCount() > 0 && CanPrint && FunctionSwitches.test(4);
    btnPrint->SetEnabled(print);
    for (TMenuItem* i : {miPrint, miPreview, miVoucherFormats})
        i->SetEnabled(print);
    // Save and Cancel are offered only in edit or insert state.
    const bool editing = EditState == esEdit || EditState == esInsert;
    btnOK->SetEnabled(editing);
    miOK->SetEnabled(editing);
    btnCancel->SetEnabled(editing);
    miCancel->SetEnabled(editing);
    // Export needs an open, non-empty set that is not being edited, and CanPrint.
    const bool exportable = d && d->Active() && !d->IsEmpty() && !IsEditing(d) && CanPrint;
    miTable2Excel->SetEnabled(exportable);
    miTable2Excel2->SetEnabled(exportable);
    UpdateBatchActions();
    // The browse tab is hidden outside browse state.
    tbsBrowse->SetTabVisible(EditState == esBrowse);
    // The colour button is enabled only while the query button is both enabled and visible.
    if (ColourButton) ColourButton->SetEnabled(btnQuery->Enabled() && btnQuery->Visible());
}

void TfrmSingle::UpdateBatchActions() {
    // Returns when the batch items were not built, as in generation 6. Batch printing needs direct
    // print, the print button and an alias; selecting all also needs browse state, and unselecting
    // follows selecting.
    if (!miBBPrint) return;
    miBBPrint->SetEnabled(miDirectPrint->Enabled() && btnPrint->Enabled() && !ProgramAlias.empty());
    miBBSelectAll->SetEnabled(EditState == esBrowse && miBBPrint->Enabled());
    miBBUnSelectAll->SetEnabled(miBBSelectAll->Enabled());
    // The module shows its selection column while selecting all is possible.
    if (TdmSingle* m = SingleModule()) m->SetMultiSelectedVisible(miBBSelectAll->Enabled());
    // Rows can be chosen for batch work exactly while batch printing is possible (the grid
    // starts without multi-selection, so selecting all would otherwise choose nothing).
    if (gdHead->MultiSelect() != miBBSelectAll->Enabled())
        gdHead->SetMultiSelect(miBBSelectAll->Enabled());
}

void TfrmSingle::ShowEditState(uint8_t code) {
    // For code 1, buttons on pnlHead or on a head page before the last are disabled: speed
    // buttons, TBitBtn (by class name) and TButton, except those inside a button edit. Key-field
    // controls are disabled for code 2. With pages details, user-defined and browse, only pages 0
    // and 1 are scanned.
    const int last = pgHead->PageCount() - 1;
    auto isButton = [](TControl* c) {
        const std::string cls = c->ClassName();
        return As<TSpeedButton>(c) || cls == "TBitBtn" || As<TButton>(c);
    };
    for (TComponent* component : ComponentList()) {
        auto* c = As<TControl>(component);
        if (!c || !isButton(c) || As<TKzBtnDBEdit>(c->Parent())) continue;
        bool onHead = IsInside(c, pnlHead);
        for (int i = 0; i < last && !onHead; ++i)
            onHead = IsInside(c, pgHead->Pages(i));
        if (onHead) c->SetEnabled(code != 1);
    }
    for (const auto& [c, field] : MainFieldControls())
        if (IsKeyField(field)) c->SetEnabled(code != 2);
    // Page rights are applied as editing for every code except 1.
    ApplyPageRights(code != 1);
    TfrmBase::ShowEditState(code);
}

void TfrmSingle::ApplyPageRights(bool editing) {
    // While editing, each page before the last, up to fifteen, is enabled by the right with its
    // own index. The last page is usable only outside editing, and pnlHead only while editing with
    // right 0. With three pages this enables pages 0 and 1 by rights 0 and 1 and disables browse.
    const int last = pgHead->PageCount() - 1;
    if (editing)
        for (int k = 0; k < last && k < kRightPages; ++k)
            pgHead->Pages(k)->SetEnabled(UserRights.test(static_cast<size_t>(k)));
    if (last >= 0) pgHead->Pages(last)->SetEnabled(!editing);
    pnlHead->SetEnabled(UserRights.test(0) && editing);
}

// ---- pages ----

void TfrmSingle::pgHeadChanging(TObject*, bool&) {
    // Kept so pgHeadChange can send the user back to it.
    PreviousPage = pgHead->ActivePage();
}

void TfrmSingle::pgHeadChange(TObject*) {
    TTabSheet* current = pgHead->ActivePage();
    const bool editing = EditState != esBrowse;
    auto restore = [&] {
        if (PreviousPage && PreviousPage != current) pgHead->SetActivePage(PreviousPage);
    };
    // With FocusPageOne set, the browse page cannot be entered during an edit.
    if (editing && FocusPageOne && current == tbsBrowse) {
        restore();
        return;
    }
    const int k = HeadPageIndex(current);
    // Page k from 1 to 14 is barred by right k + 15, e.g. page 1 by right 16. InitialRights sets
    // 22..59, so pages 7..14 are barred until the server's rights arrive; an empty POWER_DATA bars
    // pages 1..14.
    if (k >= 1 && k < kRightPages && UserRights.test(static_cast<size_t>(k) + 15)) restore();
}

void TfrmSingle::StepPage(bool forward) {
    // Steps to the next or previous visible page, wrapping round; each direction tries at most
    // count pages.
    const int count = pgHead->PageCount();
    const int browse = tbsBrowse->PageIndex();
    const bool editing = EditState != esBrowse;
    int index = pgHead->ActivePageIndex();
    PreviousPage = pgHead->ActivePage();
    // Going forward while editing, reaching the browse page jumps to page 0. Example: pages 0,
    // hidden 1 and browse 2, active 0, editing. Step one lands on hidden 1; step two reaches
    // browse and becomes 0, so nothing changes.
    if (forward) {
        for (int step = 0; step < count; ++step) {
            index = (index + 1) % count;
            if (editing && index == browse) index = 0;
            if (pgHead->Pages(index)->TabVisible()) break;
        }
    } else {
        for (int step = 0; step < count; ++step) {
            // Going backward from page 0 while editing lands on the last visible page before
            // browse instead of wrapping onto browse. If none is visible it ends at 0.
            if (editing && index == 0) {
                // Wraps to the last visible page before the browse page.
                int i = browse - 1;
                while (i > 0 && !pgHead->Pages(i)->TabVisible())
                    --i;
                index = i;
                break;
            }
            index = (index + count - 1) % count;
            if (pgHead->Pages(index)->TabVisible()) break;
        }
    }
    // With no move, no change rules run.
    if (index == pgHead->ActivePageIndex()) return;
    pgHead->SetActivePageIndex(index);
    // pgHeadChange is called here, with PreviousPage set above, so landing on a barred page
    // returns to the page the step began on.
    pgHeadChange(pgHead);
}

// ---- keyboard ----

void TfrmSingle::FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
    const bool ctrl = Shift.Contains(ssCtrl);
    // Ctrl+Shift+Tab is tested first because the Ctrl+Tab test below ignores Shift. Ctrl+PgUp also
    // steps back and Ctrl+PgDn forward.
    if ((ctrl && Shift.Contains(ssShift) && Key == VK_TAB) || (ctrl && Key == VK_PRIOR)) {
        StepPage(false);
        Key = 0;
    } else if ((ctrl && Key == VK_TAB) || (ctrl && Key == VK_NEXT)) {
        StepPage(true);
        Key = 0;
    } else if (Key == VK_RETURN && pgHead->ActivePage() == tbsBrowse &&
               As<TCustomDBGrid>(ActiveControl())) {
        // Enter in a grid on the browse page opens the details page under the same rules as a page
        // change.
        PreviousPage = tbsBrowse;
        pgHead->SetActivePageIndex(0);
        pgHeadChange(pgHead);
        Key = 0;
    }
    // Keys consumed above do not reach TfrmBase.
    if (Key == 0) return;
    TfrmBase::FormKeyDown(Sender, Key, Shift);
}

namespace {}  // namespace

TField* ControlField(TWinControl* control) {
    // A grid gives its selected field. A data-aware control gives the field its source's set has
    // under its DataField. Anything else gives null.
    if (!control) return nullptr;
    if (auto* grid = As<TCustomDBGrid>(control)) return grid->SelectedField();
    if (!GetPropInfo(control, "DataSource") || !GetPropInfo(control, "DataField")) return nullptr;
    auto* source = As<TDataSource>(GetObjectProp(control, "DataSource"));
    TDataSet* d = source ? source->DataSet() : nullptr;
    return d ? d->FindField(GetPropText(control, "DataField")) : nullptr;
}

std::string StripHotkey(const std::string& caption) {
    std::string text;
    for (size_t i = 0; i < caption.size(); ++i) {
        // An '&' is dropped and the character after it kept, so "Sa&ve" gives "Save" and "A&&B"
        // gives "A&B". A trailing '&' stays.
        if (caption[i] == '&' && i + 1 < caption.size()) ++i;
        text += caption[i];
    }
    return text;
}

bool IsReadOnlyControl(TObject* control) {
    // False when the control has no ReadOnly property with a getter.
    const TPropInfo* info = control ? GetPropInfo(control, "ReadOnly") : nullptr;
    return info && info->Get && info->Get(control).AsBoolean();
}

void TfrmSingle::FormKeyPress(TObject* Sender, char& Key) {
    TWinControl* control = ActiveControl();
    // '+', '*' and '/' on a numeric field open the calculator on the control and are not typed.
    if (control && (Key == '+' || Key == '*' || Key == '/')) {
        // Only a numeric field opens it; text fields and plain edits type the sign.
        TField* field = ControlField(control);
        if (field && IsNumericType(field->DataType())) {
            Key = 0;
            RunCalculator(control);
            return;
        }
    }
    TDataSet* d = MainDataSet();
    // Enter outside a memo, while the main set is open and not browsing, follows the page order
    // below.
    if (Key == '\r' && control && !As<TCustomMemo>(control) && d && d->Active() &&
        d->State() != TDataSetState::dsBrowse) {
        // Enter on the form's last input control saves.
        if (control == LastInputControl) {
            Key = 0;
            DoSave();
            return;
        }
        auto listed = [&](TControl* c) {
            return c && !c->Name().empty() && PageLastControls->IndexOf(c->Name()) >= 0;
        };
        TWinControl* group = control->Parent();
        const bool inRadioGroup =
            As<TRadioButton>(control) && group && As<TCustomRadioGroup>(group);
        // Enter on a page's listed last control, or on a radio button whose group is listed, moves
        // to the next page and focuses that page's first tab stop.
        if (listed(control) || (inRadioGroup && listed(group))) {
            Key = 0;
            StepPage(true);
            if (TTabSheet* page = pgHead->ActivePage()) {
                if (TWinControl* first = page->FindNextControl(nullptr, true, true, false))
                    FocusControlOf(first);
            }
            return;
        }
        // Enter on a radio button in another group moves focus on from the group, not between its
        // buttons.
        if (inRadioGroup) {
            Key = 0;
            SelectNext(group, true, true);
            return;
        }
    }
    // Every other key goes to TfrmRadical's rule, where Enter moves to the next control unless
    // inside a grid.
    TfrmRadical::FormKeyPress(Sender, Key);
}

// ---- menu handlers ----

void TfrmSingle::miOKClick(TObject*) {
    DoSave();
}

void TfrmSingle::miCancelClick(TObject*) {
    DoCancel(true);
}

void TfrmSingle::miPrintClick(TObject*) {
    PreviewPrint = false;
    DoPrint();
}

void TfrmSingle::miPreviewClick(TObject*) {
    // Preview is set only for this print and cleared afterwards.
    PreviewPrint = true;
    DoPrint();
    PreviewPrint = false;
}

void TfrmSingle::miTable2ExcelClick(TObject*) {
    // The export is owned by the form's owner when there is one, else by the form.
    if (TdmSingle* m = SingleModule()) m->ExportToExcel(m->cdsMain, Owner() ? Owner() : this, true);
}

void TfrmSingle::miTable2Excel2Click(TObject*) {
    if (TdmSingle* m = SingleModule())
        m->ExportToXlsFile(m->cdsMain, Owner() ? Owner() : this, true);
}

#if KZ_GENERATION != 6
void TfrmSingle::miBBPrintClick(TObject*) {
    TDataSet* d = MainDataSet();
    TBookmarkList* rows = gdHead->SelectedList();
    if (!d || rows->Count() == 0) return;
    // The bookmarks are copied because printing moves through the set; invalid ones are skipped.
    const std::vector<TBookmark> chosen = rows->List();
    // Controls stay frozen during the loop. They are re-enabled and the selection cleared on both
    // the normal and the failing path.
    d->DisableControls();
    try {
        for (const TBookmark& b : chosen) {
            if (!d->BookmarkValid(b)) continue;
            d->GotoBookmark(b);
            DoPrint();
        }
    } catch (...) {
        d->EnableControls();
        rows->Clear();
        throw;
    }
    d->EnableControls();
    rows->Clear();
}

void TfrmSingle::miBBSelectAllClick(TObject*) {
    pgHead->SetActivePage(tbsBrowse);
    TdmBase* m = BaseModule();
    // The module's scroll hook is switched off while every row is selected, so walking the rows
    // does not trigger it. Its old value comes back on both paths.
    const bool follow = m ? m->ScrollHookActive : false;
    if (m) m->ScrollHookActive = false;
    try {
        gdHead->SelectAll();
    } catch (...) {
        if (m) m->ScrollHookActive = follow;
        throw;
    }
    if (m) m->ScrollHookActive = follow;
}

void TfrmSingle::miBBUnSelectAllClick(TObject*) {
    gdHead->UnselectAll();
}

void TfrmSingle::P1Click(TObject*) {
    // Refreshes the batch items when their menu opens.
    UpdateBatchActions();
}
#endif

void TfrmSingle::MenuItem1Click(TObject*) {
    // Opening the file menu refreshes the batch actions and lists voucher formats under
    // miVoucherFormats.
    UpdateBatchActions();
    FillVoucherFormats(miVoucherFormats, false);
}

void TfrmSingle::popPrintPopup(TObject*) {
    UpdateBatchActions();
    FillVoucherFormats(miVoucherFormatsPrint, false);
}

#if KZ_GENERATION != 6
void TfrmSingle::miOptionsClick(TObject*) {
    // The dialog is owned by the form but freed explicitly on both paths.
    auto* dialog = new TfrmOptions(this);
    try {
        if (dialog->ShowModal() == mrOk) {
            KeepOnAdd = dialog->KeepOnAdd();
            FocusPageOne = dialog->FocusPageOne();
            // Only switching colour management off is acted on here, and it takes effect at once.
            if (ColourManage && !dialog->ColorManage()) ColourManagementOff();
            if (TdmBase* m = BaseModule()) {
                m->MoneyAutoZero = dialog->MoneyAutoZero();
                m->MoneyThousand = dialog->MoneyThousand();
                m->QuantityAutoZero = dialog->NumberAutoZero();
                m->QuantityThousand = dialog->NumberThousand();
                // Each data source of the module is detached and reattached, so bound controls
                // show their values again with the new number formats.
                for (TComponent* c : m->ComponentList()) {
                    auto* source = As<TDataSource>(c);
                    if (!source) continue;
                    TDataSet* d = source->DataSet();
                    source->SetDataSet(nullptr);
                    source->SetDataSet(d);
                }
            }
        }
    } catch (...) {
        TObject::Free(dialog);
        throw;
    }
    TObject::Free(dialog);
}

void TfrmSingle::ColourManagementOff() {
    // Errors while restoring the controls are ignored. The button is hidden, the flag cleared and
    // the bar laid out again.
    if (ColourComponents) {
        try {
            ColourComponents->RestoreControls();
        } catch (const std::exception&) {
        }
    }
    if (ColourButton) ColourButton->SetVisible(false);
    ColourManage = false;
    ArrangeToolButtons(ToolBar1);
}
#endif

// ---- the edit cycle ----

bool TfrmSingle::DoAdd(bool fresh) {
    TdmSingle* m = SingleModule();
    if (!m) return TfrmBase::DoAdd(fresh);
    // A fresh add clears the module's kept values. The details page shows before the base add, and
    // AddFocusControl gets the focus only after it succeeds.
    if (fresh) m->ClearKeepValues();
    pgHead->SetActivePageIndex(0);
    const bool done = TfrmBase::DoAdd(fresh);
    if (done && AddFocusControl) FocusControlOf(AddFocusControl);
    return done;
}

bool TfrmSingle::DoEdit() {
    if (!SingleModule()) return TfrmBase::DoEdit();
    // The details page is shown when FocusPageOne is set or the browse page is current. Coloured
    // controls are restored before editing starts.
    if (FocusPageOne || pgHead->ActivePage() == tbsBrowse) pgHead->SetActivePageIndex(0);
#if KZ_GENERATION != 6
    if (ColourManage && ColourComponents) {
        try {
            ColourComponents->RestoreControls();
        } catch (const std::exception&) {
        }
    }
#endif
    const bool done = TfrmBase::DoEdit();
    if (done && EditFocusControl) FocusControlOf(EditFocusControl);
    return done;
}

bool TfrmSingle::DoDelete(bool ask) {
    // The key is read before the base delete removes the record.
    const std::string key = CurrentAttachmentKey();
    const bool done = TfrmBase::DoDelete(ask);
    if (!done) return false;
    if (Brokers && !key.empty()) {
        try {
            // The key goes into the SQL with each quote doubled, so O'Neil becomes O''Neil. The
            // program code and company come from this form.
            Brokers->GetCounter(
                std::string(protocol::service::kCounterTransactionSQL),
                Variant(" DELETE FROM ATTACH  WHERE Parent = '" + GetProgramCode() + "'" +
                        "       AND CompanyID = '" + Brokers->CompanyID + "'" +
                        "       AND KeyValues = '" + StringReplaceAll(key, "'", "''") + "' "));
        } catch (const std::exception& e) {
            // The record is gone; its attachments are only orphaned.
            LogException(&e, "SingleCF-DeleteAttach", e.what());
        }
        // The key leaves the attachment list whether or not the server delete worked.
        const int at = AttachmentKeys->IndexOf(key);
        if (at >= 0) AttachmentKeys->Delete(at);
    }
    // Record rights are updated after each successful delete.
    if (TDataSet* d = MainDataSet()) UpdateRecordRights(d);
    return true;
}

void TfrmSingle::TopRowStep() {
    TdmBase* m = BaseModule();
    // A top-row limit is sent only for SQL type 0, and only with a module, a query form and an
    // application server.
    if (SqlType != 0 || !m || !QBEForm || m->AppServer.IsEmpty()) return;
    m->AppServer.Call(protocol::app::kSetTopRow, {Variant(QBEForm->TopRowLimit())});
}

void TfrmSingle::RunQuery(const std::string& condition, const std::string& order) {
    TdmBase* m = BaseModule();
    try {
        // The hourglass lasts for the try block. Errors are shown and followed by a warning
        // message.
        TCursorScope hourglass(crHourGlass);
        TopRowStep();
        std::string adjusted;
        // The condition is adjusted before the query. The edit state returns to browse only after
        // a successful open.
        AdjustCondition(condition, adjusted);
        OpenWithCondition(m->cdsMain, adjusted, order);
        SetEditState(esBrowse);
    } catch (const std::exception& e) {
        KzConverter()->ShowMessageBox(KzConverter()->ToDisplayText(e.what()), mtError, {mbOK});
        Brokers->ShowMessage("W", "000001", {Variant(std::string())});
    }
}

bool TfrmSingle::DoQuery() {
    TdmBase* m = BaseModule();
    if (!m) return TfrmBase::DoQuery();
    if (!QBEForm) QBEForm = new TQBEForm(this);
    // SYS151 sets the query form's top row; a missing or non-numeric value gives 0.
    QBEForm->SelectTopRow(StrToIntDef(Trim(Brokers->GetSysValue("SYS151")), 0));
    std::string condition, order;
    const bool confirmed = QBEForm->Execute(condition, order);
    if (confirmed) RunQuery(condition, order);
    // The browse page and grid take focus whether or not the query was confirmed.
    pgHead->SetActivePage(tbsBrowse);
    FocusControlOf(gdHead);
    return confirmed;
}

bool TfrmSingle::DoSave() {
    TdmSingle* m = SingleModule();
    if (!m) return TfrmBase::DoSave();
    TClientDataSet* d = m->cdsMain;
    bool saved = false;
    try {
        // A pending edit is posted first; the module then applies the changes.
        if (IsEditing(d)) d->Post();
        saved = m->ApplyDataSet(d);
    } catch (const EAbort&) {
        // A required field is empty: its message was shown and the record stays in edit.
        LastSaveFailed = true;
        // An abort returns here, so no further message is shown and the record stays in edit.
        return false;
    } catch (const std::exception& e) {
        // Other errors are logged and handled as a failed save.
        LogException(&e, "SingleCF-DoSave", e.what());
        saved = false;
    }
    if (saved) {
        // CloseAfterSave, set by AddWithParams and EditWithParams, closes the form. KeepOnAdd
        // during an insert starts another add that keeps values. Otherwise the form returns to
        // browse.
        if (CloseAfterSave) {
            SetEditState(esBrowse);
            Close();
        } else if (KeepOnAdd && EditState == esInsert) {
            DoAdd(false);
        } else {
            SetEditState(esBrowse);
        }
    } else {
        Brokers->ShowMessage("E", "000008");
        // A failed save shows a message and puts an existing record back into edit.
        if (d->Active() && !IsEditing(d) && !d->IsEmpty()) d->Edit();
    }
    LastSaveFailed = !saved;
    return saved;
}

bool TfrmSingle::DoCancel(bool ask) {
    const bool cancelled = TfrmBase::DoCancel(ask);
    // A confirmed cancel resets LastCondition to "1=1"; colours are shown again either way.
    if (cancelled) LastCondition = "1=1";
    if (TdmSingle* m = SingleModule()) m->ShowCurrentColours();
    return cancelled;
}

bool TfrmSingle::CheckRequired(TDataSet* dataSet) {
    TdmBase* m = BaseModule();
    if (m && dataSet == m->cdsMain && IsEditing(dataSet)) {
        // While the main set is in edit, every master key field is required. With automatic
        // numbering, the document-number field that the save fills is left out. Example: key
        // "DocNo, Line" with DocNoField "DocNo" checks the set's name followed by ":Line".
        std::string keys = m->MasterKey;
        // An automatic number is filled by the save; the document-number key is not asked.
        if (TdmSingle* s = SingleModule(); s && s->AutoNumber && !s->DocNoField.empty()) {
            std::string kept;
            for (const std::string& k : SplitString(keys, ','))
                if (!SameText(Trim(k), s->DocNoField)) kept += (kept.empty() ? "" : ",") + Trim(k);
            keys = kept;
        }
        // An empty key list skips this check; a failed check stops before the base checks run.
        if (!keys.empty() && !CheckRequiredList(dataSet, dataSet->Name() + ":" + keys))
            return false;
    }
    return TfrmBase::CheckRequired(dataSet);
}

void TfrmSingle::AddWithParams(const Variant& params) {
    CloseAfterSave = true;
    // ModeParams is set before the add or edit starts, and CloseAfterSave makes a successful save
    // close the form.
    if (TdmSingle* m = SingleModule()) m->ModeParams = params;
    DoAdd(true);
}

void TfrmSingle::EditWithParams(const Variant& params) {
    CloseAfterSave = true;
    if (TdmSingle* m = SingleModule()) m->ModeParams = params;
    DoEdit();
}

void TfrmSingle::OpenWithCondition(TDataSet* dataSet, const std::string& condition,
                                   const std::string& order) {
    TfrmBase::OpenWithCondition(dataSet, condition, order);
    TdmSingle* m = SingleModule();
    // After opening, a non-empty index on the main set becomes its default index.
    if (m && dataSet == m->cdsMain && !m->cdsMain->IndexFieldNames().empty())
        m->DefaultIndexFields = m->cdsMain->IndexFieldNames();
}

void TfrmSingle::GetNewNumber(std::string& number) {
    try {
        TdmSingle* m = SingleModule();
        if (!m || !Brokers) throw Exception("no data module");
        std::string docNo;
        m->GetDocNoField(docNo);
        // The number's date comes from DocDateField: text is read as eight digits, and a date
        // value is formatted as "yyyymmdd" first. Today's date is used when the field is missing.
        TField* dateField = m->cdsMain->FindField(m->DocDateField);
        TDateTime date = Date();
        if (dateField) {
            if (As<TStringField>(dateField))
                date = StrToDate8(Trim(dateField->AsString()));
            else
                date = StrToDate8(FormatDateTime("yyyymmdd", dateField->AsDateTime()));
        }
        const std::string dateText = FormatDateByKind(Sys001Value, "", date);
        std::string fields;
        // Each key name is trimmed and followed by a comma, so "Id, No" gives "Id,No,".
        for (const std::string& k : SplitString(m->MasterKey, ','))
            fields += Trim(k) + ",";
        Brokers->QueryMaxSeq(m->cdsMain, m->MainTable, number, dateText, fields);
        // An empty answer, or "unKnow" in any case, counts as a failure. It is logged, the number
        // becomes "unknown" and a message is shown.
        if (number.empty() || SameText(number, "unKnow")) throw Exception("no number");
    } catch (const std::exception& e) {
        LogException(&e, "SingleCF-GetNewNumber", e.what());
        number = "unknown";
        if (Brokers) Brokers->ShowMessage("E", "000033", {Variant(std::string())});
    }
}

TField* TfrmSingle::FindHeadField(const std::string& table, const std::string& fieldName) {
    TDataSet* d = MainDataSet();
    if (!d || !Brokers) return nullptr;
    // Only the table named by the server value M11_TABLE, compared trimmed and without case, is
    // searched; any other table gives null.
    if (!SameText(Trim(table), Trim(Brokers->ServerValues->Values("M11_TABLE")))) return nullptr;
    return d->FindField(fieldName);
}

// ---- saved conditions ----

void TfrmSingle::BuildSavedConditionMenu() {
    TdmBase* m = BaseModule();
    // Old items are removed and freed first, so each show rebuilds the menu from scratch.
    while (mnCondition->Items()->Count() > 0) {
        TMenuItem* old = mnCondition->Items()->Items(0);
        mnCondition->Items()->Remove(old);
        TObject::Free(old);
    }
    // The query button stays plain until at least one condition item exists.
    btnQuery->SetStyle(tbsButton);
    if (!m || m->AppServer.IsEmpty() || !Brokers || !m->cdsSaveCondition) return;
    try {
        // The server loads this user's saved conditions for this program. A non-blank answer is an
        // error: it is logged below, and the menu stays empty.
        const std::string error = VarToStr(
            m->AppServer.Call(protocol::app::kLoadTable,
                              {VarArrayOf({Variant(Brokers->UserID), Variant(GetProgramCode())})}));
        if (!Trim(error).empty()) throw Exception(error);
        TClientDataSet* schemes = m->cdsSaveCondition;
        schemes->Close();
        schemes->Open();
        int index = 0;
        for (schemes->First(); !schemes->Eof(); schemes->Next(), ++index) {
            auto* i = new TMenuItem(this);
            // Items are named mnu0, mnu1 and so on in row order and captioned in display text.
            i->SetName("mnu" + IntToStr(index));
            i->SetCaption(
                KzConverter()->ToDisplayText(schemes->FieldByName("NCONDITION")->AsString()));
            SetPropText(i, "OnClick", "SavedConditionClick");
            mnCondition->Items()->Add(i);
        }
    } catch (const std::exception& e) {
        LogException(&e, "SingleCF-SavedConditions", e.what());
    }
    if (mnCondition->Items()->Count() > 0) {
        btnQuery->SetStyle(tbsDropDown);
        btnQuery->SetDropdownMenu(mnCondition);
    }
}

void TfrmSingle::SavedConditionClick(TObject* item) {
    auto* menuItem = As<TMenuItem>(item);
    TdmBase* m = BaseModule();
    if (!menuItem || !m || !QBEForm || !Brokers) return;
    TClientDataSet* schemes = m->cdsSaveCondition;
    // The caption loses its hotkey mark and is converted back to data text, so it can match
    // NCONDITION exactly. Creator and program compare trimmed and without case.
    const std::string name =
        VarToStr(KzConverter()->DisplayToData(Variant(StripHotkey(menuItem->Caption()))));
    bool found = false;
    if (schemes && schemes->Active())
        for (schemes->First(); !schemes->Eof(); schemes->Next()) {
            if (schemes->FieldByName("NCONDITION")->AsString() == name &&
                SameText(Trim(schemes->FieldByName("CREATOR")->AsString()), Brokers->UserID) &&
                SameText(Trim(schemes->FieldByName("PROGRAMME")->AsString()), GetProgramCode())) {
                found = true;
                break;
            }
        }
    // With no match nothing runs. A match leaves the scheme set on that row, which is read below.
    if (!found) return;
    QBEForm->SelectTopRow(StrToIntDef(Trim(Brokers->GetSysValue("SYS151")), 0));
    std::string condition, order;
    try {
        // The scheme's page and condition text go to the query form, which builds the condition
        // and order. Errors are shown, and then no query runs.
        QBEForm->ApplyScheme(schemes->FieldByName("ActivePage")->AsInteger(),
                             schemes->FieldByName("VCONDITION")->AsString());
        QBEForm->BuildCondition(condition, order);
    } catch (const std::exception& e) {
        KzConverter()->ShowMessageBox(KzConverter()->ToDisplayText(e.what()), mtError, {mbOK});
        Brokers->ShowMessage("W", "000001", {Variant(std::string())});
        return;
    }
    RunQuery(condition, order);
    pgHead->SetActivePage(tbsBrowse);
    FocusControlOf(gdHead);
}

// ---- the browse grid ----

bool TfrmSingle::CurrentRecordSelected() const {
    // False whenever multi-selection is off.
    return gdHead && gdHead->MultiSelect() && gdHead->IsSelected();
}

void TfrmSingle::MultiSelectedCreated(TField*) {
    // The grid repaints to show the newly made selection column.
    gdHead->Invalidate();
}

void TfrmSingle::gdHeadDblClick(TObject*) {
    TdmSingle* m = SingleModule();
    TField* field = gdHead->SelectedField();
    // A double click in the selection column toggles the row. Anywhere else it opens the details
    // page under the page rules.
    if (m && field && field == m->MultiSelectedField) {
        if (gdHead->IsSelected())
            gdHead->UnselectRecord();
        else
            gdHead->SelectRecord();
        return;
    }
    PreviousPage = pgHead->ActivePage();
    pgHead->SetActivePageIndex(0);
    pgHeadChange(pgHead);
}

#if KZ_GENERATION != 6
void TfrmSingle::gdHeadKeyDown(TObject*, Word& Key, TShiftState Shift) {
    TdmSingle* m = SingleModule();
    // Holding Ctrl in browse state over a grid with a hint shows a hand cursor; gdHeadKeyUp
    // restores the default.
    if (EditState == esBrowse && Shift.Contains(ssCtrl) && !gdHead->Hint().empty())
        gdHead->SetCursor(crHandPoint);
    // Space in the selection column toggles the row and is consumed.
    if (Key == VK_SPACE && m && gdHead->SelectedField() &&
        gdHead->SelectedField() == m->MultiSelectedField) {
        if (gdHead->IsSelected())
            gdHead->UnselectRecord();
        else
            gdHead->SelectRecord();
        Key = 0;
    }
    // The switches are refreshed after every key, so the actions follow the current row.
    ApplyFunctionSwitches();
}

void TfrmSingle::gdHeadKeyUp(TObject*, Word&, TShiftState) {
    LinkArmed = false;
    gdHead->SetCursor(crDefault);
}

void TfrmSingle::gdHeadColEnter(TObject*) {
    TdmSingle* m = SingleModule();
    // The grid is editable only while the selection column is current, so rows can be ticked but
    // data cannot be changed.
    gdHead->SetReadOnly(
        !(m && gdHead->SelectedField() && gdHead->SelectedField() == m->MultiSelectedField));
}
#endif

void TfrmSingle::gdHeadTitleButtonClick(TObject*, const std::string& AFieldName) {
    TdmSingle* m = SingleModule();
    if (!m) return;
    // The selection column cannot be sorted.
    if (m->MultiSelectedField && SameText(m->MultiSelectedField->FieldName(), AFieldName)) return;
    m->SortMain(AFieldName);
}

void TfrmSingle::gdHeadCalcTitleImage(TObject*, TField* Field,
                                      TwwTitleImageAttributes& Attributes) {
    TdmSingle* m = SingleModule();
    if (!m || !Field || Field != m->SortField) return;
    // Ascending sorts go by index field names, descending ones by a descending index.
    const bool descending =
        m->cdsMain->IndexFieldNames().empty() && !m->cdsMain->IndexName().empty();
    // Descending when the set has no index field names but does have a named index; otherwise
    // ascending. Only the sort field's title gets an image.
    Attributes.ImageIndex = descending ? 1 : 0;
}

void TfrmSingle::gdHeadCalcTitleAttributes(TObject*, const std::string& AFieldName, TFont*,
                                           TColor& ABrush, TAlignment&) {
    // Key-field titles take the key colour; other titles keep the brush they were given.
    if (IsKeyField(AFieldName)) ABrush = kKeyFieldColour;
}

}  // namespace kz
