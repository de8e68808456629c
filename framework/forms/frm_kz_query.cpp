// TfrmKzQuery: the query pages and the result page, the request to the query server, the body
// loaded from its answer, the conditions the page's controls make, date controls, lookups and
// code checks for the programs.
#include "framework/forms/frm_kz_query.h"

#include <algorithm>

#include "framework/conditions/lum_controls.h"
#include "framework/conditions/select_panel.h"
#include "framework/controls/fdb_grid.h"
#include "framework/controls/g_speed_button.h"
#include "framework/controls/kz_edits.h"
#include "framework/data/brokers_support.h"
#include "framework/data/dm_kz_query.h"
#include "framework/data/generation.h"
#include "framework/data/lang_message.h"
#include "framework/data/libstrs.h"
#include "framework/data/server_protocol.h"
#include "framework/forms/form_builder.h"
#include "framework/forms/tool_images.h"
#include "framework/language/code_converter.h"
#include "platform/db/client_data_set.h"
#include "platform/db/data_source.h"
#include "platform/db/numeric_fields.h"
#include "platform/db/string_fields.h"
#include "platform/rtl/properties.h"
#include "platform/rtl/sysutils.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/imglist.h"
#include "platform/vcl/mask.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/stdctrls.h"
#include "platform/vcl/ww_controls.h"

namespace kz {

namespace {

// A query form: each query page gathers conditions from its controls, and RunQuery turns them into
// a request for the query server and loads the answer into the body data set, which the grid on
// the result page shows. Settings for each query page sit in parallel vectors indexed by page,
// sized by SizePageArrays during PrepareSettings. DescribeClass registers the handlers by name,
// and BuildQueryComponents binds controls to those names with SetPropText. A run goes through
// BuildConditionText, MasterLinkCondition and BuildRequest, then the server call, then
// LoadQueryResult with ApplyDisplayLabels. Page changes, key presses and date-control handlers
// keep the buttons, head height and entered dates consistent.
constexpr TColor kRequiredColour = static_cast<TColor>(0xAFFFFF);    // red 255, green 255, blue 175
constexpr TColor kOrderTitleColour = static_cast<TColor>(0xC8C800);  // red 0, green 200, blue 200
constexpr TColor kOddRowColour = static_cast<TColor>(15532027);
constexpr TColor kEvenRowColour = static_cast<TColor>(15202766);
constexpr TColor kActiveRowColour = static_cast<TColor>(0x808000);  // red 0, green 128, blue 128

// Items of a "a|b|c" setting, blanks dropped.
std::vector<std::string> Items(const std::string& text, char separator = '|') {
    std::vector<std::string> items;
    // Each piece is trimmed and empty pieces are skipped, so " a | |b" gives "a" and "b";
    // duplicates are kept in order.
    for (const std::string& raw : SplitString(text, separator))
        if (!Trim(raw).empty()) items.push_back(Trim(raw));
    return items;
}

}  // namespace

void TfrmKzQuery::PlainMessage(const std::string& text) const {
    // An information box with only an OK button, used for the setup messages that stop a run or a
    // lookup.
    KzConverter()->ShowMessageBox(text, mtInformation, {mbOK});
}

KZ_DEFINE_CLASS(TfrmKzQuery, TfrmSingle)
void TfrmKzQuery::DescribeClass(TClassBuilder<TfrmKzQuery>& b) {
    // These names are the strings SetPropText uses to wire events, so renaming a handler means
    // changing both this table and every SetPropText call that names it.
    b.Method("btnViewClick", &TfrmKzQuery::btnViewClick)
        .Method("btnView2Click", &TfrmKzQuery::btnView2Click)
        .Method("mniViewClick", &TfrmKzQuery::mniViewClick)
        .Method("pgBodyChange", &TfrmKzQuery::pgBodyChange)
        .Method("pgBodyChanging", &TfrmKzQuery::pgBodyChanging)
        .Method("pgBodyResize", &TfrmKzQuery::pgBodyResize)
        .Method("gdMainCalcCellColors", &TfrmKzQuery::gdMainCalcCellColors)
        .Method("gdMainCalcTitleAttributes", &TfrmKzQuery::gdMainCalcTitleAttributes)
        .Method("gdMainTitleButtonClick", &TfrmKzQuery::gdMainTitleButtonClick)
        .Method("gdMainDblClick", &TfrmKzQuery::gdMainDblClick)
        .Method("gdMainCalcTitleImage", &TfrmKzQuery::gdMainCalcTitleImage)
        .Method("miTable2ExcelClick", &TfrmKzQuery::miTable2ExcelClick)
        .Method("miTable2Excel2Click", &TfrmKzQuery::miTable2Excel2Click)
        .Method("DateFieldEnter", &TfrmKzQuery::DateFieldEnter)
        .Method("DateFieldExit", &TfrmKzQuery::DateFieldExit)
        .Method("FormCreate", &TfrmKzQuery::FormCreate)
        .Method("FormShow", &TfrmKzQuery::FormShow)
        .Method("FormKeyDown", &TfrmKzQuery::FormKeyDown)
        .Method("FormKeyPress", &TfrmKzQuery::FormKeyPress)
        .Method("FormDestroy", &TfrmKzQuery::FormDestroy);
}

TfrmKzQuery::TfrmKzQuery(TComponent* owner) : TfrmSingle(owner) {
    // The list is created before the components are built, so PrepareSettings and SetDateControls
    // can always clear it.
    SavedDateEvents = std::make_unique<TStringList>();
    BuildQueryComponents();
}

TfrmKzQuery::~TfrmKzQuery() = default;

void TfrmKzQuery::BuildQueryComponents() {
    SetCaption("frmKzQuery");
    // Only the size is set here; the left and top positions stay as they are.
    SetBounds(Left(), Top(), 573, 513);
    pgHead->SetAlign(alTop);
    pgHead->SetHeight(180);
    TDBGridOptions options = gdHead->DBOptions();
    options.Include(dgRowSelect);
    gdHead->SetDBOptions(options);

    // The run picture follows the single-table form's.
    AddQueryRunImage(ImageList1);
    // AddQueryRunImage appends to the list, so the run picture is the last image, and the toolbar
    // button and menu item share that index.
    const int runImage = ImageList1->Count() - 1;

    pgBody = MakeComponent<TExtPageControl>(this, this, "pgBody");
    pgBody->SetAlign(alClient);
    SetPropText(pgBody, "OnChange", "pgBodyChange");
    SetPropText(pgBody, "OnChanging", "pgBodyChanging");
    SetPropText(pgBody, "OnResize", "pgBodyResize");
    // The form starts with one query page and the result page; programs add more query pages with
    // AddQueryPage, which keeps the result page last.
    ts01 = MakeComponent<TTabSheet>(this, nullptr, "ts01");
    ts01->SetPageControl(pgBody);
    ts01->SetCaption("查询");
    ts01->SetImageIndex(1);
    tsResult = MakeComponent<TTabSheet>(this, nullptr, "tsResult");
    tsResult->SetPageControl(pgBody);
    tsResult->SetCaption("查询结果");
    tsResult->SetImageIndex(2);
    // The generation-6 form is stored with the result page active; a program chooses its own.
    pgBody->SetActivePage(kGeneration6 ? tsResult : ts01);

    // The page's own run button is created on the first query page; PlaceRunButton later moves it
    // to whichever query page is active.
    btnView2 = MakeComponent<TF2Button>(this, ts01, "btnView2");
    btnView2->SetHint("开始查询");
    btnView2->SetFlat(true);
    btnView2->SetGlyphIndex(81);
    btnView2->SetAutoAlign(false);
    btnView2->SetBounds(0, 5, 23, 23);
    SetPropText(btnView2, "OnClick", "btnView2Click");

    gdMain = MakeComponent<TFDBGrid>(this, tsResult, "gdMain");
    gdMain->SetAlign(alClient);
    gdMain->SetColor(kOddRowColour);
    gdMain->SetReadOnly(true);
    gdMain->SetTitleButtons(true);
    gdMain->SetTitleAlignment(taCenter);
    gdMain->SetTitleLines(1);
    gdMain->IniAttributes()->Delimiter = ";;";
    gdMain->SetTitleImageList(SortMapList);
    // Each grid event is bound by name to a handler registered in DescribeClass.
    for (const auto& [event, handler] : {std::pair{"OnCalcCellColors", "gdMainCalcCellColors"},
                                         {"OnCalcTitleAttributes", "gdMainCalcTitleAttributes"},
                                         {"OnTitleButtonClick", "gdMainTitleButtonClick"},
                                         {"OnDblClick", "gdMainDblClick"},
                                         {"OnCalcTitleImage", "gdMainCalcTitleImage"}})
        SetPropText(gdMain, event, handler);

    btnView = MakeComponent<TToolButton>(this, nullptr, "btnView");
    btnView->SetHint("开始查询");
    btnView->SetImageIndex(runImage);
    SetPropText(btnView, "OnClick", "btnViewClick");
    btnView->SetParent(ToolBar1);
    // The run button is placed just after the query button, and the toolbar is laid out again so
    // the buttons do not overlap.
    ToolBar1->MoveButton(btnView, ToolBar1->IndexOf(btnQuery) + 1);
    ArrangeToolButtons(ToolBar1);
    btnDelete->SetEnabled(false);

    mniView = MakeComponent<TMenuItem>(this, nullptr, "mniView");
    mniView->SetCaption("开始查询(&L)");
    // F9 runs the query from the menu, with the same picture as the toolbar button.
    mniView->SetShortCut(ShortCut(VK_F9, {}));
    mniView->SetImageIndex(runImage);
    SetPropText(mniView, "OnClick", "mniViewClick");
    // The menu item goes right after the query item in the first menu.
    MenuItem1->Insert(MenuItem1->IndexOf(miQuery) + 1, mniView);
}

// ---- helpers ----

TdmKzQuery* TfrmKzQuery::QueryModule() const {
    // This is null when the data module is not a TdmKzQuery; every caller here checks for that
    // before using it.
    return As<TdmKzQuery>(DataModule);
}

std::string TfrmKzQuery::QueryText(const std::string& key, const std::string& fallback) const {
    // The fallback is converted to display text first, so a message missing from the language
    // section still appears in the interface code page.
    return GetLangMessage(false, kLangSection, key, KzConverter()->ToDisplayText(fallback));
}

int TfrmKzQuery::BodyPageIndex() const {
    return pgBody->ActivePageIndex();
}

bool TfrmKzQuery::OnResultPage() const {
    return pgBody->ActivePage() == tsResult;
}

std::string TfrmKzQuery::LanguageCode() const {
    const std::string& page = KzConverter()->UICodePage;
    // The interface code page picks the language code sent as the last request element; any other
    // code page sends an empty code.
    if (page == "936") return "CHS";
    if (page == "950") return "CHT";
    if (page == "437") return "ENG";
    return {};
}

TTabSheet* TfrmKzQuery::AddQueryPage(const char* name, const std::string& caption) {
    auto* sheet = MakeComponent<TTabSheet>(this, nullptr, name);
    sheet->SetPageControl(pgBody);
    sheet->SetCaption(caption);
    // Giving the new sheet the result page's index puts it just before the result page and pushes
    // the result page one place on, so the result page always stays last.
    sheet->SetPageIndex(tsResult->PageIndex());
    return sheet;
}

void TfrmKzQuery::SizePageArrays() {
    // The per-page lists get one slot for each page except the result page, and at least one. With
    // the two built-in pages this is one slot, so pages added after this call get no slots and are
    // skipped by the size checks below.
    const size_t pages = static_cast<size_t>(std::max(1, pgBody->PageCount() - 1));
    for (auto* list :
         {&ProtectedFieldSuffixB, &ProtectedFieldsB, &ProtectedFieldSuffixA, &ProtectedFieldsA,
          &QuerySpecs, &ConditionMaps, &MasterLinks, &RequiredControls, &NumberFieldLists})
        list->assign(pages, std::string());
    // Each page's request parameter starts as an empty Variant; RunQuery sends it once and then
    // empties it again.
    std::vector<Variant> params(pages);
    PageParams = VarArrayOf(params);
    ControlTypeLists.clear();
    // One control-type list per query page, read by ApplyBodyControlTypes when that page is
    // queried.
    for (size_t i = 0; i < pages; ++i)
        ControlTypeLists.push_back(std::make_unique<TStringList>());
}

// ---- creation and start-up ----

void TfrmKzQuery::FormCreate(TObject* Sender) {
    TfrmSingle::FormCreate(Sender);
    // The head height set at build time (180) is kept, so page changes and Ctrl+PgDn can restore
    // it.
    HeadHeight = pgHead->Height();
}

void TfrmKzQuery::PrepareSettings() {
    TfrmSingle::PrepareSettings();
    FunctionSwitches.reset();
    // All function switches are cleared and then only bit 2 is set.
    FunctionSwitches.set(2);
    // The per-page lists are cleared and resized here, so a program must fill them after this
    // call.
    SizePageArrays();
    DateControls.clear();
    YearMonthControls.clear();
    SavedDateEvents->Clear();
    OnDateFieldEnter = TNotifyEvent(this, &TfrmKzQuery::DateFieldEnter);
    OnDateFieldExit = TNotifyEvent(this, &TfrmKzQuery::DateFieldExit);
    // FirstRun stays true in practice, because RunQuery sets it back after each run, so every new
    // query rebuilds its conditions.
    FirstRun = true;
    PanelSwitches.clear();
    PanelSwitchCount = 1;
    ActiveQueryPage = 0;
    StartPage = 0;
    SortBodyEnabled = true;
}

void TfrmKzQuery::AfterOpen() {
    // The active body page picks the protected-field lists; with no active page, index 0 is used.
    const size_t page = static_cast<size_t>(std::max(0, BodyPageIndex()));
    auto withSuffix = [](const std::string& list, const std::string& suffix) {
        // The suffix is appended with a semicolon when present, e.g. "A;B" with suffix "C" gives
        // "A;B;C".
        return suffix.empty() ? list : list + ";" + suffix;
    };
    if (page < ProtectedFieldsB.size()) {
        FieldRightList2 = withSuffix(ProtectedFieldsB[page], ProtectedFieldSuffixB[page]);
        FieldRightList1 = withSuffix(ProtectedFieldsA[page], ProtectedFieldSuffixA[page]);
    }
    TfrmSingle::AfterOpen();
    // The result grid is bound to the body only once, on the first open that finds the grid
    // unbound.
    if (TdmKzQuery* m = QueryModule(); m && !gdMain->DataSource()) gdMain->SetDataSource(m->dsBody);
    // The company's currency decimals for the body's amounts.
    CurrencyDecimals.fill(0);
    if (Brokers) {
        Variant answer;
        // The lookup runs only when there are brokers. CheckCodeValue returns true at once for a
        // blank company value, and in that case the parts list is empty, so all the decimals stay
        // 0.
        if (CheckCodeValue("CMSMF", "01", "N", answer,
                           VarArrayOf({Variant(Brokers->GetSysValue("SYS003"))}))) {
            const std::vector<Variant> parts = brokers::Elements(answer);
            // Element 0 of the answer is skipped, and elements 1 to 4 fill the four decimal slots;
            // text that is missing or not numeric gives 0.
            for (size_t i = 1; i <= 4 && i < parts.size(); ++i)
                CurrencyDecimals[i - 1] = StrToIntDef(Trim(VarToStr(parts[i])), 0);
        }
    }
    // The required controls of every page are coloured, not only the active one's; a select panel
    // in range mode colours both edits, otherwise its item list.
    for (const std::string& list : RequiredControls)
        for (const std::string& name : Items(list, ',')) {
            TComponent* c = FindComponent(name);
            if (auto* panel = As<TSelectPanel>(c)) {
                if (panel->IsRangeMode()) {
                    panel->BeginEdit()->SetColor(kRequiredColour);
                    panel->EndEdit()->SetColor(kRequiredColour);
                } else {
                    panel->ItemList()->SetColor(kRequiredColour);
                }
            } else if (auto* edit = As<TCustomEdit>(c)) {
                edit->SetColor(kRequiredColour);
            }
        }
}

void TfrmKzQuery::FormShow(TObject* Sender) {
    TfrmSingle::FormShow(Sender);
    // Open mode 9 skips the start page because AfterShow runs the query at once; an out-of-range
    // start page leaves the current page as it is.
    if (OpenMode != 9 && StartPage >= 0 && StartPage < pgBody->PageCount())
        pgBody->SetActivePageIndex(StartPage);
    ApplyFunctionSwitches();
}

void TfrmKzQuery::AfterShow() {
    TfrmSingle::AfterShow();
    // In open mode 9 the query runs right after showing, from whatever page is active.
    if (OpenMode == 9) RunQuery();
}

void TfrmKzQuery::FormDestroy(TObject* Sender) {
    TfrmSingle::FormDestroy(Sender);
    SavedDateEvents->Clear();
    ControlTypeLists.clear();
}

// ---- switches ----

void TfrmKzQuery::ApplyFunctionSwitches() {
    TfrmSingle::ApplyFunctionSwitches();
    if (!pgBody) return;
    TDataSet* head = MainDataSet();
    // The query pages are usable only while the head has records and is neither being inserted nor
    // edited.
    const bool headRecords = head && head->Active() && !head->IsEmpty() &&
                             head->State() != TDataSetState::dsInsert &&
                             head->State() != TDataSetState::dsEdit;
    for (int i = 0; i < pgBody->PageCount(); ++i)
        pgBody->Pages(i)->SetEnabled(headRecords);
    // Refresh stays disabled on this form, whatever the base class decided.
    btnReFresh->SetEnabled(false);
    PlaceRunButton();
    // Running is offered only from a query page; the result page repeats a run through RunQuery's
    // repeat path only when called directly.
    btnView->SetEnabled(headRecords && !OnResultPage());
    btnView2->SetEnabled(btnView->Enabled());
    mniView->SetEnabled(btnView->Enabled());
    // head is non-null here, because btnView can only be enabled when headRecords is true;
    // CanRunQuery can then still disable all three run controls.
    if (btnView->Enabled() && head->RecNo() > 0) EnableRunQuery(CanRunQuery());
    // The exports serve the result page only.
    TDataSet* body = QueryModule() ? QueryModule()->cdsBody : nullptr;
    const bool exportable = OnResultPage() && body && body->Active() && !body->IsEmpty();
    miTable2Excel->SetEnabled(exportable);
    miTable2Excel2->SetEnabled(exportable);
}

void TfrmKzQuery::EnableRunQuery(bool flag) {
    // The three run controls always share one state, and none of them can be enabled on the result
    // page.
    btnView->SetEnabled(!OnResultPage() && flag);
    btnView2->SetEnabled(btnView->Enabled());
    mniView->SetEnabled(btnView->Enabled());
}

void TfrmKzQuery::PlaceRunButton() {
    TTabSheet* page = pgBody->ActivePage();
    // The result page has no run button, so it is left where it was.
    if (!page || page == tsResult) return;
    if (btnView2->Parent() != page) btnView2->SetParent(page);
    // Keeps the button 5 pixels from the right and top edges, e.g. a 400-pixel page and a 23-pixel
    // button give left 372; a narrow page clamps it to 0.
    btnView2->SetBounds(std::max(0, page->ClientWidth() - btnView2->Width() - 5), 5,
                        btnView2->Width(), btnView2->Height());
    btnView2->BringToFront();
}

void TfrmKzQuery::ApplyPanelSwitches() {
    const bool headOpen = MainDataSet() && MainDataSet()->Active();
    // Items read "page:component", e.g. "1:pnlTotals" shows that control only while page 1 is
    // active and the head is open. Items without a colon or naming no control are skipped, and a
    // page that is not a number reads as -1.
    for (const std::string& item : Items(PanelSwitches)) {
        const size_t colon = item.find(':');
        if (colon == std::string::npos) continue;
        auto* panel = As<TControl>(FindComponent(Trim(item.substr(colon + 1))));
        if (!panel) continue;
        panel->SetVisible(headOpen &&
                          StrToIntDef(Trim(item.substr(0, colon)), -1) == BodyPageIndex());
    }
}

// ---- pages ----

void TfrmKzQuery::pgBodyChanging(TObject*, bool&) {
    // Remembers the page being left, for pgBodyChange to restore the head height or refuse the
    // result page.
    leftPage_ = pgBody->ActivePage();
}

void TfrmKzQuery::pgBodyChange(TObject*) {
    TdmKzQuery* m = QueryModule();
    // Leaving the result page restores the head height that Ctrl+PgUp may have shrunk.
    if (leftPage_ == tsResult && !OnResultPage()) pgHead->SetHeight(HeadHeight);
    // The result page cannot be entered before a body has been loaded: the user is sent back to
    // the query page they came from.
    if (OnResultPage() && (!m || !m->cdsBody->Active()) && leftPage_ && leftPage_ != tsResult) {
        pgBody->SetActivePage(leftPage_);
        return;
    }
    const bool result = OnResultPage();
    btnView->SetEnabled(!result);
    // While results are shown, the head and its navigation buttons are locked so the body keeps
    // matching its head record.
    pgHead->SetEnabled(!result);
    for (TToolButton* b : {btnFirst, btnPrior, btnNext, btnLast})
        b->SetEnabled(!result);
    // The exports write the result rows: there must be some.
    const bool rows = m && m->cdsBody->Active() && !m->cdsBody->IsEmpty();
    miTable2Excel->SetEnabled(result && rows);
    miTable2Excel2->SetEnabled(result && rows);
    ApplyPanelSwitches();
    TDataSet* head = MainDataSet();
    // CanRunQuery gets the last word on the run controls only while the head has records; the next
    // lines copy btnView's state to the other two.
    if (head && head->Active() && !head->IsEmpty()) EnableRunQuery(CanRunQuery());
    btnView2->SetEnabled(btnView->Enabled());
    mniView->SetEnabled(btnView->Enabled());
    PlaceRunButton();
}

void TfrmKzQuery::pgBodyResize(TObject*) {
    PlaceRunButton();
}

void TfrmKzQuery::pgHeadChange(TObject* Sender) {
    TfrmSingle::pgHeadChange(Sender);
    // The base page change may resize the head, so its saved height is put back.
    pgHead->SetHeight(HeadHeight);
}

// ---- running the query ----

void TfrmKzQuery::btnViewClick(TObject*) {
    // The toolbar button, the page's own button and the menu item all go through RunQuery.
    RunQuery();
}
void TfrmKzQuery::btnView2Click(TObject*) {
    RunQuery();
}
void TfrmKzQuery::mniViewClick(TObject*) {
    RunQuery();
}

std::string TfrmKzQuery::MasterLinkCondition(int page) const {
    TDataSet* head = MainDataSet();
    // Without a head data set or link settings for the page there is no link condition.
    if (!head || page < 0 || static_cast<size_t>(page) >= MasterLinks.size()) return {};
    std::string condition;
    for (const std::string& item : Items(MasterLinks[static_cast<size_t>(page)])) {
        const size_t colon = item.find(':');
        if (colon == std::string::npos) continue;
        // Items read "headField:column"; head fields that are not found and empty head values are
        // skipped.
        TField* field = head->FindField(Trim(item.substr(0, colon)));
        if (!field) continue;
        const std::string text = Trim(field->AsString());
        if (text.empty()) continue;
        if (!condition.empty()) condition += " AND ";
        // E.g. "CUST:c.CUST_NO" with head value A01 adds c.CUST_NO='A01'; QuotedStr doubles any
        // quote in the value.
        condition += Trim(item.substr(colon + 1)) + "=" + QuotedStr(text);
    }
    return condition;
}

Variant TfrmKzQuery::BuildRequest(int page, const std::string& condition) const {
    // Elements 7 to 10 stay default Variants; 2 and 4 are empty strings, and 3 is always 1.
    std::vector<Variant> request(14);
    request[0] = Variant(QueryTable);
    request[1] = Variant(QueryNumber);
    request[2] = Variant(std::string());
    request[3] = Variant(1);
    request[4] = Variant(std::string());
    request[5] = Variant(Brokers ? Brokers->CompanyDB : std::string());
    request[6] = Variant(Brokers ? Brokers->CompanyID : std::string());
    request[11] = Variant(condition);
    const std::vector<Variant> params = brokers::Elements(PageParams);
    // Element 12 carries the page's one-time parameter; a page with no slot sends an empty Variant
    // there.
    if (page >= 0 && static_cast<size_t>(page) < params.size())
        request[12] = params[static_cast<size_t>(page)];
    request[13] = Variant(LanguageCode());
    return VarArrayOf(request);
}

void TfrmKzQuery::RunQuery() {
    TdmKzQuery* m = QueryModule();
    if (!m) return;
    // The hourglass lasts until RunQuery returns, early returns included.
    TCursorScope hourglass(crHourGlass);
    // Moving focus away makes the focused control's OnExit run, such as the date check, before its
    // value is read.
    if (pgBody->CanFocus()) pgBody->SetFocus();
    const bool repeat = OnResultPage();
    // A repeat from the result page reuses the page and condition of the last run, with no
    // required or spec checks.
    int page = repeat ? ActiveQueryPage : BodyPageIndex();
    if (!repeat) {
        // An empty required edit stops the run after its message, and focus goes to the first such
        // edit.
        if (!CheckRequiredConditions()) return;
        const std::string spec =
            static_cast<size_t>(page) < QuerySpecs.size() ? Trim(QuerySpecs[page]) : "";
        if (spec.empty()) {
            PlainMessage(
                StringReplaceAll(QueryText("sDefine2", "To PR:请先设置 F2Option[%s]的开窗值!!"),
                                 "%s", IntToStr(page)));
            return;
        }
        const size_t dash = spec.find('-');
        // A spec "xyz-3" gives table XYZ and number 3; with no dash the whole text is the table
        // and the number is empty, which gives the sDefine4 message.
        QueryTable = UpperCase(Trim(spec.substr(0, dash)));
        QueryNumber = dash == std::string::npos ? std::string() : Trim(spec.substr(dash + 1));
        if (QueryTable.empty() || QueryNumber.empty()) {
            PlainMessage(
                StringReplaceAll(QueryText("sDefine4", "To PR:F2Option[%s]的开窗值设置错误!!"),
                                 "%s", IntToStr(page)));
            return;
        }
        // The controls' conditions are built into ExtraCondition only on a new run, never on a
        // repeat.
        if (FirstRun) BuildConditionText();
    }
    // The condition: the page's own conditions and its master links on the head record.
    std::string condition;
    // The links are read from the head record as it is now, so a repeat still depends on the
    // current head.
    const std::string links = MasterLinkCondition(page);
    if (repeat) {
        // The same request again: the page's conditions were sent (and cleared) before.
        condition = lastCondition_;
    } else if (FirstRun) {
        condition = links;
        if (!ExtraCondition.empty())
            condition = links.empty() ? ExtraCondition : ExtraCondition + " AND " + links;
        ExtraCondition.clear();
    }
    lastCondition_ = condition;
    const Variant request = BuildRequest(page, condition);
    // FirstRun is set back to true after each run, so the next new run rebuilds its conditions
    // again.
    FirstRun = true;
    // The page's parameter has already been copied into the request, so it is cleared for later
    // runs.
    if (PageParams.IsArray() && page < brokers::ElementCount(PageParams))
        PageParams.PutElement({page}, Variant());
    // The control types are set before the body loads; ApplyDisplayLabels then adds the "L"
    // checkbox entries after this clear.
    ApplyBodyControlTypes();
    ActiveQueryPage = page;
    ApplyPanelSwitches();

    bool ok = false;
    try {
        // An unconnected server is handled like a failed call: it is logged, its text is kept in
        // ServerStatus and shown, and RunQuery returns without the relayout below.
        if (m->QueryServer.IsEmpty()) throw Exception("the query server is not connected");
        std::vector<Variant> args{request, Variant()};
        ok = m->QueryServer.Call(protocol::query::kGetQueryData, args).AsBoolean();
    } catch (const std::exception& e) {
        LogException(&e, "KzQueryCF-GetQueryData", e.what());
        // The leading semicolon leaves the version part empty and puts the error text in the
        // second part.
        ServerStatus = std::string(";") + e.what();
        ok = false;
        KzConverter()->ShowMessageBox(QueryText("sDefine8", "后端运行失败.") + "\n\r" +
                                          KzConverter()->ToDisplayText(e.what()),
                                      mtWarning, {mbOK});
        return;
    }
    // A false answer means the server refused the query kind; the empty-result and failure cases
    // are told apart below.
    if (!ok) {
        KzConverter()->ShowMessageBox(QueryText("sDefine7", "开窗种类指定错误"), mtWarning, {mbOK});
    } else if (!LoadQueryResult()) {
        // After loading, ServerStatus holds the server's version answer; a text after its first
        // semicolon is shown as a failure, and no text means no rows matched.
        const std::vector<std::string> status = SplitString(ServerStatus, ';');
        const std::string detail = status.size() > 1 ? Trim(status[1]) : std::string();
        const std::string text = detail.empty() ? QueryText("sDefine9", "没有任何符合的信息.")
                                                : QueryText("sDefine8", "后端运行失败.") + "\n\r" +
                                                      KzConverter()->ToDisplayText(detail);
        KzConverter()->ShowMessageBox(text, mtWarning, {mbOK});
        ok = false;
    }
    // The grids lay themselves out again.
    if (WindowState != wsMaximized) {
        SetWidth(Width() - 1);
        SetWidth(Width() + 1);
    } else {
        // A maximized form cannot change width, so the head grid's alignment is reset to make the
        // grids lay out again.
        const TAlign align = gdHead->Align();
        gdHead->SetAlign(alNone);
        gdHead->SetAlign(align);
    }
    if (!ok) return;
    // The page queried gives the caption suffix in setSelfFormOption and is treated as the page
    // just left.
    LastQueryPage = pgBody->Pages(page);
    leftPage_ = LastQueryPage;
    pgBody->SetActivePage(tsResult);
    // Called directly so that the buttons, exports and panel switches match the result page right
    // away.
    pgBodyChange(pgBody);
    // The caption is rebuilt with the queried page's caption, and the form is converted again when
    // a conversion is active.
    setSelfFormOption();
    TClientDataSet* body = m->cdsBody;
    // Controls stay disabled while AfterQueryLoaded walks the body from the first row; the earlier
    // position is then restored if its bookmark is still valid.
    body->DisableControls();
    try {
        const TBookmark keep = body->GetBookmark();
        body->First();
        AfterQueryLoaded();
        if (body->BookmarkValid(keep)) body->GotoBookmark(keep);
    } catch (...) {
        body->EnableControls();
        throw;
    }
    body->EnableControls();
    // Focus goes to the result grid only when it can take it.
    if (gdMain->CanFocus()) gdMain->SetFocus();
}

bool TfrmKzQuery::LoadQueryResult() {
    TdmKzQuery* m = QueryModule();
    if (!m) return false;
    TClientDataSet* body = m->cdsBody;
    // The body is closed before the server's properties are read; clearing the field definitions
    // makes Open build the fields from the new rows.
    body->Close();
    QueryCommand = VarToStr(m->QueryServer.GetProperty(protocol::query::kSQLCommand));
    // Line breaks are removed so the label list splits on semicolons alone.
    DisplayLabels = StringReplaceAll(
        StringReplaceAll(VarToStr(m->QueryServer.GetProperty(protocol::query::kDisplayLabels)),
                         "\r", ""),
        "\n", "");
    // OrderBy is kept for colouring the ordered column titles in gdMainCalcTitleAttributes.
    OrderBy = VarToStr(m->QueryServer.GetProperty(protocol::query::kOrderBy));
    // The fields are made from the new rows.

    body->FieldDefs().Clear();
    body->Open();
    const size_t page = static_cast<size_t>(std::max(0, ActiveQueryPage));
    // Only numeric fields named in the page's list get the number formats; other names are
    // ignored.
    if (page < NumberFieldLists.size())
        for (const std::string& name : Items(NumberFieldLists[page], ','))
            if (auto* f = As<TNumericField>(body->FindField(name))) {
                f->DisplayFormat = TdmRadical::NumberFieldDisplayFormat(0);
                f->EditFormat = TdmRadical::NumberFieldEditFormat();
            }
    // The version answer replaces any earlier status; RunQuery reads its second part when there
    // are no rows.
    ServerStatus = VarToStr(m->QueryServer.GetProperty(protocol::query::kProgVerS));
    // The result is decided by row count alone; labels and dictionary settings are applied even to
    // an empty body.
    const bool hasRows = !body->IsEmpty();
    if (page < ProtectedFieldsB.size()) {
        FieldRightList2 = ProtectedFieldsB[page];
        FieldRightList1 = ProtectedFieldsA[page];
    }
    // Labels and per-kind text handlers come before the dictionary and grid views, which may
    // override them.
    ApplyDisplayLabels();
    m->ApplyDataDictionary(body);
    LoadGridViews();
    // Labels are converted to the interface code page only when a conversion kind is set.
    const bool convert = KzConverter()->UIConvertKind != 0;
    for (TField* field : body->Fields()) {
        if (convert) field->SetDisplayLabel(KzConverter()->ToDisplayText(field->DisplayLabel()));
        if (!As<TStringField>(field)) continue;
        // Only string fields with no handler yet get the code-page handlers, so the date, year and
        // seconds handlers set by ApplyDisplayLabels stay in place.
        if (!field->OnGetText) field->OnGetText = TFieldGetTextEvent(this, &TfrmKzQuery::DOGetText);
        if (!field->OnSetText) field->OnSetText = TFieldSetTextEvent(this, &TfrmKzQuery::DOSetText);
    }
    gdMain->Invalidate();
    // False means the body has no rows, which RunQuery reports as no match or as a failure.
    return hasRows;
}

void TfrmKzQuery::ApplyDisplayLabels() {
    TdmKzQuery* m = QueryModule();
    // With no labels from the server the fields keep the names and widths the data set gave them.
    if (!m || Trim(DisplayLabels).empty()) return;
    TClientDataSet* body = m->cdsBody;
    const std::vector<std::string> entries = SplitString(DisplayLabels, ';');
    CurrencyFields.clear();
    YearMonthFields.clear();
    // The date kind and separator are copied into the handlers, so later changes to those settings
    // do not reach fields already loaded.
    const int dateKind = Sys001Value;
    const std::string sep = Sys002Text;
    // Entries match fields by position, not by name; fields after the last entry keep their
    // defaults.
    for (int i = 0; i < body->Fields().Count() && static_cast<size_t>(i) < entries.size(); ++i) {
        TField* field = body->Fields()[i];
        const std::vector<std::string> parts = SplitString(entries[static_cast<size_t>(i)], '$');
        const std::string label = parts.empty() ? std::string() : Trim(parts[0]);
        const std::string kind = parts.size() > 1 ? UpperCase(Trim(parts[1])) : std::string();
        // Each entry reads "label$kind"; an empty label hides the field.
        if (label.empty()) {
            field->SetVisible(false);
            continue;
        }
        field->SetDisplayLabel(label);
        // Fields of size 255 are narrowed to 20 characters in the grid.
        if (field->Size() == 255) field->SetDisplayWidth(20);
        if (kind == "D") {
            field->OnGetText =
                TFieldGetTextEvent::Function([dateKind, sep](TField* f, std::string& text, bool) {
                    const std::string stored = Trim(f->AsString());
                    // Stored dates are eight-digit texts; a text that is not a valid date is shown
                    // as stored.
                    text = IsValidDate8(stored)
                               ? FormatDateByKind(dateKind, sep, StrToDate8(stored))
                               : stored;
                });
            field->SetDisplayWidth(10);
        } else if (kind == "Y") {
            field->OnGetText =
                TFieldGetTextEvent::Function([dateKind](TField* f, std::string& text, bool) {
                    // The first four characters are the year; text that is not numeric shows
                    // blank.
                    const int year = StrToIntDef(Trim(f->AsString()).substr(0, 4), 0);
                    if (year == 0) {
                        text.clear();
                    } else if (dateKind == 4) {
                        // Kind 4 subtracts 1911 without padding, e.g. 2024 shows 113; kind 5 pads
                        // to three digits, e.g. 1995 shows 084; other kinds show four digits.
                        text = IntToStr(year - 1911);
                    } else if (dateKind == 5) {
                        text = Format("%.3d", {Variant(year - 1911)});
                    } else {
                        text = Format("%.4d", {Variant(year)});
                    }
                });
            field->SetDisplayWidth(6);
        } else if (kind == "YM") {
            field->OnGetText =
                TFieldGetTextEvent::Function([dateKind, sep](TField* f, std::string& text, bool) {
                    // A year-month gets day 01 so it can be checked and formatted, e.g. "202403"
                    // becomes "20240301".
                    const std::string stored = Trim(f->AsString()) + "01";
                    if (!IsValidDate8(stored)) {
                        text = Trim(f->AsString());
                        return;
                    }
                    text = FormatDateByKind(dateKind, sep, StrToDate8(stored));
                    // The formatted date loses its last three characters; texts shorter than three
                    // are kept whole.
                    if (text.size() >= 3) text.resize(text.size() - 3);
                });
            field->SetDisplayWidth(std::max(field->DisplayWidth(), 8));
            // The year-month and currency field names are collected as comma lists.
            YearMonthFields += (YearMonthFields.empty() ? "" : ",") + field->FieldName();
        } else if (kind == "C") {
            CurrencyFields += (CurrencyFields.empty() ? "" : ",") + field->FieldName();
        } else if (kind == "L") {
            // Logical fields are shown as checkboxes storing Y and N, when the body supports
            // control types.
            if (auto* ww = As<TwwClientDataSet>(body))
                ww->ControlTypeList()->Add(field->FieldName() + ";CheckBox;Y;N");
        } else if (kind == "S") {
            field->OnGetText = TFieldGetTextEvent::Function([](TField* f, std::string& text, bool) {
                // Null seconds show blank; other values are formatted from the integer count.
                text = f->IsNull() ? std::string() : FormatSeconds(f->AsLargeInt());
            });
            field->SetDisplayWidth(std::max(field->DisplayWidth(), 10));
        }
    }
}

void TfrmKzQuery::ApplyBodyControlTypes() {
    TdmKzQuery* m = QueryModule();
    if (!m) return;
    auto* body = As<TwwClientDataSet>(m->cdsBody);
    // On a query page that page's types apply; on the result page, or with no active page, the
    // last queried page's types apply.
    const int page = BodyPageIndex() >= 0 && !OnResultPage() ? BodyPageIndex() : ActiveQueryPage;
    if (body) body->ControlTypeList()->Clear();
    auto entries = [this](int p) -> const TStringList* {
        return p >= 0 && static_cast<size_t>(p) < ControlTypeLists.size()
                   ? ControlTypeLists[static_cast<size_t>(p)].get()
                   : nullptr;
    };
    // The combos bound for the previous page are released from the body before the new page's
    // combos are bound.
    if (const TStringList* previous = entries(controlTypesPage_))
        for (int i = 0; i < previous->Count(); ++i) {
            const std::vector<std::string> parts = SplitString(previous->Strings(i), ';');
            if (parts.size() >= 3 && SameText(Trim(parts[1]), "CUSTOMEDIT"))
                if (auto* combo = As<TwwDBComboBox>(FindComponent(Trim(parts[2]))))
                    combo->SetDataSource(nullptr);
        }
    // Entries read "field;kind;control"; entries with fewer than two parts are skipped, and
    // CUSTOMEDIT also needs the control name.
    if (const TStringList* current = entries(page))
        for (int i = 0; i < current->Count(); ++i) {
            const std::string entry = current->Strings(i);
            const std::vector<std::string> parts = SplitString(entry, ';');
            if (parts.size() < 2) continue;
            const std::string kind = UpperCase(Trim(parts[1]));
            if (kind == "CUSTOMEDIT" && parts.size() >= 3) {
                if (body) body->ControlTypeList()->Add(entry);
                if (auto* combo = As<TwwDBComboBox>(FindComponent(Trim(parts[2])))) {
                    combo->SetDataSource(m->dsBody);
                    combo->SetDataField(Trim(parts[0]));
                }
            } else if (kind == "CHECKBOX") {
                // A checkbox entry gets Y and N as its checked and unchecked values.
                if (body) body->ControlTypeList()->Add(entry + ";Y;N");
            }
        }
    // Changing pages after a first page has been set clears the body's sort, because the columns
    // may differ.
    if (page != controlTypesPage_ && controlTypesPage_ >= 0) m->SortBody("");
    controlTypesPage_ = page;
}

// ---- conditions ----

void TfrmKzQuery::BuildConditionText() {
    // Conditions from an earlier call are dropped even when the page has no map.
    ExtraCondition.clear();
    const int page = BodyPageIndex();
    if (page < 0 || static_cast<size_t>(page) >= ConditionMaps.size()) return;
    // Each control's condition on its own, joined here: the user's values are never rewritten.
    std::vector<std::string> conditions;
    const std::vector<std::string> dates = Items(DateControls, ',');
    auto isDateControl = [&](const std::string& name) {
        return std::any_of(dates.begin(), dates.end(),
                           [&](const std::string& d) { return SameText(d, name); });
    };
    // An empty text sends nothing; a year-month text gets the separator and day 01 before
    // conversion; a text that does not convert is sent unchanged.
    auto serverDate = [this](const std::string& text, bool yearMonth) {
        if (Trim(text).empty()) return std::string();
        const std::string full = yearMonth ? text + Sys002Text + "01" : text;
        const std::string date8 = DateTextToDate8(full, Sys001Value, Sys002Text);
        return IsValidDate8(date8) ? date8 : text;
    };
    // Items read "control:column" or "control:column;values"; items without a colon, with unknown
    // controls or with an empty column are skipped.
    for (const std::string& item : Items(ConditionMaps[static_cast<size_t>(page)])) {
        const size_t colon = item.find(':');
        if (colon == std::string::npos) continue;
        const std::string name = Trim(item.substr(0, colon));
        std::string rest = item.substr(colon + 1);
        std::string values;
        if (const size_t semi = rest.find(';'); semi != std::string::npos) {
            values = rest.substr(semi + 1);
            rest = rest.substr(0, semi);
        }
        const std::string column = Trim(rest);
        TComponent* c = FindComponent(name);
        if (!c || column.empty()) continue;
        std::string condition;
        if (auto* panel = As<TSelectPanel>(c)) {
            if (panel->IsRangeMode()) {
                std::string low = Trim(panel->BeginEdit()->GetText());
                std::string high = Trim(panel->EndEdit()->GetText());
                // A side showing the panel's blank text is treated as empty.
                if (low == Trim(panel->BlankText())) low.clear();
                if (high == Trim(panel->BlankText())) high.clear();
                // Dates and year-months (value type 5) go to the server as YYYYMMDD.
                if (panel->ValueType() == vt_Date || panel->ValueType() == vt_OtherMask) {
                    const bool yearMonth = panel->ValueType() == vt_OtherMask;
                    low = serverDate(low, yearMonth);
                    high = serverDate(high, yearMonth);
                }
                std::string where;
                // where is only a scratch argument; the range helper's result is read from
                // condition.
                AddRangeCondition(where, column, VarArrayOf({Variant(low), Variant(high)}),
                                  condition, false, cvkText);
            } else {
                // The list condition reads its values from position 1 on.
                std::vector<Variant> list{Variant()};
                for (int i = 0; i < panel->Items()->Count(); ++i)
                    list.emplace_back(panel->Items()->Item(i)->Caption());
                std::string where;
                AddInCondition(where, column, VarArrayOf(list), condition);
            }
        } else if (auto* box = As<TCheckBox>(c)) {
            const std::vector<std::string> choices = SplitString(values, ',');
            // The values give the checked value, then the unchecked one, e.g. "Y,N" checked gives
            // column='Y'. A first value of ALL adds no condition at all, and fewer than two values
            // add none either.
            if (choices.size() >= 2 && !SameText(Trim(choices[0]), "ALL")) {
                condition =
                    column + "=" + QuotedStr(Trim(box->Checked() ? choices[0] : choices[1]));
            }
        } else if (auto* combo = As<TCustomComboBox>(c)) {
            const std::vector<std::string> choices = SplitString(values, ',');
            const int index = combo->ItemIndex();
            // The value at the combo's index is used; no selection, an index past the values, or
            // ALL adds no condition.
            if (index >= 0 && static_cast<size_t>(index) < choices.size() &&
                !SameText(Trim(choices[static_cast<size_t>(index)]), "ALL")) {
                condition = column + "=" + QuotedStr(Trim(choices[static_cast<size_t>(index)]));
            }
        } else if (auto* edit = As<TCustomEdit>(c)) {
            std::string text = Trim(edit->GetText());
            if (!text.empty()) {
                // Edits listed as date controls are converted to YYYYMMDD; other edits send their
                // trimmed text.
                if (isDateControl(name)) text = serverDate(text, false);
                condition = column + "=" + QuotedStr(text);
            }
        }
        // Empty conditions are dropped, and the rest are joined with AND in the map's order.
        if (!Trim(condition).empty()) conditions.push_back(Trim(condition));
    }
    for (const std::string& condition : conditions)
        ExtraCondition += (ExtraCondition.empty() ? "" : " AND ") + condition;
}

bool TfrmKzQuery::CheckRequiredConditions() {
    const int page = BodyPageIndex();
    // A page without a required list passes.
    if (page < 0 || static_cast<size_t>(page) >= RequiredControls.size()) return true;
    bool ok = true;
    for (const std::string& name : Items(RequiredControls[static_cast<size_t>(page)], ',')) {
        auto* edit = As<TCustomEdit>(FindComponent(name));
        // Only edits are checked here; missing controls, non-edits and filled edits pass.
        if (!edit || !Trim(edit->GetText()).empty()) continue;
        const std::string caption = edit->Parent() ? edit->Parent()->GetText() : std::string();
        Brokers->ShowMessage("E", "000003", {Variant(caption)});
        // Every empty edit gets its own message with its parent's caption, but only the first one
        // takes the focus.
        if (ok) FocusControlOf(edit);
        ok = false;
    }
    return ok;
}

bool TfrmKzQuery::CheckCodeValue(const std::string& table, const std::string& checkNumber,
                                 const std::string& kind, Variant& result, const Variant& params) {
    // When every parameter is blank no lookup is made and the check passes; an empty array also
    // passes.
    bool allEmpty = true;
    for (const Variant& v : brokers::Elements(params))
        allEmpty = allEmpty && Trim(VarToStr(v)).empty();
    // A single value that is not an array is judged by its own text.
    if (!params.IsArray()) allEmpty = Trim(VarToStr(params)).empty();
    if (allEmpty) return true;
    if (!Brokers) return false;
    Variant answer;
    bool found = false;
    try {
        // A failing lookup is logged and treated as not found.
        found = Brokers->CheckValue(table, checkNumber, answer, params);
    } catch (const std::exception& e) {
        LogException(&e, "KzQueryCF-CheckCodeValue", e.what());
        found = false;
    }
    if (!found) {
        const std::string field = QueryText("sDefine0", "字段");
        // Kind E or W chooses an error or a warning message; any other kind fails silently.
        if (SameText(kind, "E")) Brokers->ShowMessage("E", "000001", {Variant(field)});
        if (SameText(kind, "W")) Brokers->ShowMessage("W", "000004", {Variant(field)});
        return false;
    }
    // The answer is converted to display text before it is returned.
    result = KzConverter()->ToDisplay(answer);
    return true;
}

void TfrmKzQuery::OpenLookupWindow(TWinControl* control, const std::string& table,
                                   const Variant& params, const std::string& checkNumber) {
    if (!control || !Brokers) return;
    TSelectPanel* panel = nullptr;
    // The nearest select panel among the control's parents decides whether the rows fill a list.
    for (TWinControl* p = control->Parent(); p && !panel; p = p->Parent())
        panel = As<TSelectPanel>(p);
    Variant rows;
    if (panel && control == panel->ItemList()) {
        // With headers shown, each row fills as many columns as there are captions; otherwise only
        // the first value is used.
        const int columns = panel->ShowColumnHeader() ? panel->ColumnCaptions()->Count() : 1;
        if (columns <= 0) {
            PlainMessage(QueryText("sDefine10", "TO PR: 请先设置 SelectPanel 的 ColumnCaptions"));
            return;
        }
        // All returned rows are added to the panel's list: value 0 as the caption and the next
        // values as sub-items; empty rows are skipped.
        Brokers->F2GetData(table, checkNumber, rows, {}, {}, {}, 0, {}, false, true, {}, params);
        for (const Variant& row : brokers::Elements(KzConverter()->ToDisplay(rows))) {
            const std::vector<Variant> values = brokers::Elements(row);
            if (values.empty()) continue;
            TListItem* item = panel->Items()->Add();
            item->SetCaption(VarToStr(values[0]));
            for (int c = 1; c < columns && static_cast<size_t>(c) < values.size(); ++c)
                item->SubItems()->Add(VarToStr(values[static_cast<size_t>(c)]));
        }
        return;
    }
    // For any other control only the first picked row is used.
    Brokers->F2GetData(table, checkNumber, rows, {}, {}, {}, 0, {}, false, false, {}, params);
    const std::vector<Variant> picked = brokers::Elements(KzConverter()->ToDisplay(rows));
    if (picked.empty()) return;
    const std::vector<Variant> first = brokers::Elements(picked.front());
    // Its first value is used, or the row itself when it is not an array; an empty result leaves
    // the control's text unchanged.
    const std::string text = VarToStr(first.empty() ? picked.front() : first.front());
    if (!text.empty()) control->SetText(text);
}

// ---- date controls ----

void TfrmKzQuery::SetDateControls(const std::string& list) {
    // The same list, compared without case, changes nothing.
    if (SameText(list, DateControls)) return;
    // The old controls get their own handlers back.
    for (const std::string& name : Items(DateControls, ','))
        if (auto* c = As<TWinControl>(FindComponent(name))) {
            // Old controls whose handlers were never saved have their OnEnter and OnExit cleared.
            const auto saved = savedDateHandlers_.find(UpperCase(name));
            c->OnEnter = saved != savedDateHandlers_.end() ? saved->second.first : TNotifyEvent();
            c->OnExit = saved != savedDateHandlers_.end() ? saved->second.second : TNotifyEvent();
        }
    DateControls = list;
    // SavedDateEvents keeps only the names of the events replaced; the handlers themselves are
    // kept in savedDateHandlers_.
    SavedDateEvents->Clear();
    savedDateHandlers_.clear();
    for (const std::string& name : Items(list, ',')) {
        TComponent* c = FindComponent(name);
        if (auto* panel = As<TSelectPanel>(c)) {
            panel->SetValueType(vt_Date);
            panel->SetDateSign(Sys002Text);
            // A panel keeps a date type it already has; otherwise the date kind 1 to 5 is used,
            // and any other kind leaves it as is.
            if (panel->DateType() == dt_NoneCare)
                panel->SetDateType(Sys001Value >= 1 && Sys001Value <= 5
                                       ? static_cast<TDateType>(Sys001Value)
                                       : dt_NoneCare);
            continue;
        }
        auto* control = As<TWinControl>(c);
        // Only edits can be date controls besides select panels; any other named control gets the
        // sDefine11 message and is skipped.
        if (!control || !(As<TCustomEdit>(c))) {
            PlainMessage(
                QueryText("sDefine11", "判断日期的函数第一个参数错误, 只能传下列三种物件:") + "\r" +
                "TSelectPanel, TMaskedit, TEdit");
            continue;
        }
        SavedDateEvents->Add(name + ".OnEnter");
        SavedDateEvents->Add(name + ".OnExit");
        // The handlers are saved under the upper-case name, so they can be put back when the list
        // changes.
        savedDateHandlers_[UpperCase(name)] = {control->OnEnter, control->OnExit};
        control->OnEnter = OnDateFieldEnter;
        control->OnExit = OnDateFieldExit;
    }
}

void TfrmKzQuery::DateFieldEnter(TObject* Sender) {
    auto* edit = As<TCustomEdit>(Sender);
    if (!edit) return;
    // A masked edit gets the date mask; a plain empty edit is filled with today's date.
    if (auto* masked = As<TCustomMaskEdit>(Sender)) {
        if (TdmRadical* m = DataModule) masked->SetEditMask(m->DateFieldEditMask());
    } else if (Trim(edit->GetText()).empty()) {
        edit->SetText(FormatDateByKind(Sys001Value, Sys002Text, Date()));
    }
}

void TfrmKzQuery::DateFieldExit(TObject* Sender) {
    auto* edit = As<TCustomEdit>(Sender);
    if (!edit) return;
    std::string text = Trim(edit->GetText());
    std::string digits = text;
    // Every separator character is removed, so an untouched mask such as "  /  /  " counts as
    // empty and is not checked.
    for (char c : Sys002Text)
        digits.erase(std::remove(digits.begin(), digits.end(), c), digits.end());
    if (Trim(digits).empty()) return;
    // The conversion answers "0" for a text without three positive parts; the day must exist.
    if (!IsValidDate8(DateTextToDate8(text, Sys001Value, Sys002Text))) {
        // An invalid date gives error 000005 and focus goes back to the edit; the text is kept.
        Brokers->ShowMessage("E", "000005");
        FocusControlOf(edit);
    }
}

// ---- the result grid ----

void TfrmKzQuery::gdMainCalcCellColors(TObject*, TField*, TGridDrawState State, bool Highlight,
                                       TFont* AFont, TColor& ABrush) {
    // Fixed cells keep the grid's own colours.
    if (State.Contains(gdFixed)) return;
    TdmKzQuery* m = QueryModule();
    const int recNo = m ? m->cdsBody->RecNo() : 0;
    // Rows alternate by record number: odd numbers, and records with no number, get the odd
    // colour.
    ABrush = recNo <= 0 || recNo % 2 == 1 ? kOddRowColour : kEvenRowColour;
    if (AFont) AFont->SetColor(clBlack);
    // Selected or highlighted cells get the active colour and highlight text instead.
    if (Highlight || State.Contains(gdSelected)) {
        ABrush = kActiveRowColour;
        if (AFont) AFont->SetColor(clHighlightText);
    }
}

void TfrmKzQuery::gdMainCalcTitleAttributes(TObject*, const std::string& AFieldName, TFont*,
                                            TColor& ABrush, TAlignment&) {
    // Each order entry is cut at its first blank and its last dot, e.g. "a.NAME DESC" marks the
    // NAME title.
    for (const std::string& raw : SplitString(OrderBy, ',')) {
        std::string name = Trim(raw);
        if (const size_t blank = name.find(' '); blank != std::string::npos) name.resize(blank);
        if (const size_t dot = name.rfind('.'); dot != std::string::npos)
            name = name.substr(dot + 1);
        if (SameText(name, AFieldName)) ABrush = kOrderTitleColour;
    }
}

void TfrmKzQuery::gdMainTitleButtonClick(TObject*, const std::string& AFieldName) {
    // Clicking a title sorts the body by that field unless sorting has been switched off.
    if (SortBodyEnabled)
        if (TdmKzQuery* m = QueryModule()) m->SortBody(AFieldName);
}

void TfrmKzQuery::gdMainCalcTitleImage(TObject*, TField* Field,
                                       TwwTitleImageAttributes& Attributes) {
    TdmKzQuery* m = QueryModule();
    if (!m || !Field || Field != m->BodySortField) return;
    // The sort field's title shows image 1 when the body has an index name but no field list, and
    // image 0 otherwise.
    const bool descending =
        m->cdsBody->IndexFieldNames().empty() && !m->cdsBody->IndexName().empty();
    Attributes.ImageIndex = descending ? 1 : 0;
}

void TfrmKzQuery::gdMainDblClick(TObject* Sender) {
    (void)Sender;
    // The result rows have no detail window of their own here.
}

void TfrmKzQuery::setSelfFormOption() {
    if (!Brokers) return;
    // The caption is the program name, the KZN002 system value in brackets, then the queried
    // page's caption.
    std::string caption = Brokers->ProgramName + "[" + Brokers->GetSysValue("KZN002") + "]-" +
                          (LastQueryPage ? LastQueryPage->Caption() : std::string());
    SetCaption(KzConverter()->ToDisplayText(caption));
    if (KzConverter()->UIConvertKind != 0) KzConverter()->ConvertForm(this);
}

void TfrmKzQuery::DOGetText(TField* Sender, std::string& Text, bool) {
    // String fields are shown in the interface code page.
    Text = KzConverter()->ToDisplayText(Sender->AsString());
}

void TfrmKzQuery::DOSetText(TField* Sender, const std::string& Text) {
    // Entered text is converted back only when the interface uses 950 and the database another
    // code page; otherwise it is stored as typed.
    if (KzConverter()->UICodePage == "950" && KzConverter()->DBCodePage != "950")
        Sender->SetAsString(VarToStr(KzConverter()->DisplayToData(Variant(Text))));
    else
        Sender->SetAsString(Text);
}

// ---- exports ----

void TfrmKzQuery::miTable2ExcelClick(TObject*) {
    // Both export items write the whole body, owned by the form's owner, or by the form when it
    // has none.
    if (TdmKzQuery* m = QueryModule()) m->ExportToExcel(m->cdsBody, Owner() ? Owner() : this, true);
}

void TfrmKzQuery::miTable2Excel2Click(TObject*) {
    if (TdmKzQuery* m = QueryModule())
        m->ExportToXlsFile(m->cdsBody, Owner() ? Owner() : this, true);
}

// ---- grid views ----

void TfrmKzQuery::SaveGridViews() {
    TfrmSingle::SaveGridViews();
}

void TfrmKzQuery::LoadGridViews() {
    TfrmSingle::LoadGridViews();
}

// ---- keys ----

void TfrmKzQuery::FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
    // Ctrl+Shift+Alt+S shows the first part of the server status; Key is cleared so the base
    // handler does not see it.
    if (Key == 'S' && Shift.Contains(ssShift) && Shift.Contains(ssCtrl) && Shift.Contains(ssAlt)) {
        const std::vector<std::string> status = SplitString(ServerStatus, ';');
        Brokers->ShowMessage(
            "I", "000001",
            {Variant(status.empty() ? std::string() : status[0]), Variant("ZaVezozE.Class1")});
        Key = 0;
        return;
    }
    if (OnResultPage() && Shift.Contains(ssCtrl) && (Key == VK_PRIOR || Key == VK_NEXT)) {
        // On the result page Ctrl+PgUp shrinks the head by 5 while it is over 30 pixels, and
        // Ctrl+PgDn grows it back up to its saved height.
        if (Key == VK_PRIOR && pgHead->Height() > 30) pgHead->SetHeight(pgHead->Height() - 5);
        if (Key == VK_NEXT) pgHead->SetHeight(std::min(HeadHeight, pgHead->Height() + 5));
        Key = 0;
        return;
    }
    TfrmSingle::FormKeyDown(Sender, Key, Shift);
}

void TfrmKzQuery::FormKeyPress(TObject* Sender, char& Key) {
    TfrmSingle::FormKeyPress(Sender, Key);
    // After the base handler, Enter moves to the next control, except in grids and memos where it
    // keeps its own meaning.
    if (Key == '\r' && ActiveControl() && !As<TCustomDBGrid>(ActiveControl()) &&
        !As<TCustomMemo>(ActiveControl())) {
        Key = 0;
        SelectNext(ActiveControl(), true, true);
    }
}

}  // namespace kz
