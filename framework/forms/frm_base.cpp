// TfrmBase: the components, the published handlers, the edit flow (add, edit, delete, cancel,
// close) and the reopening of data sets with a condition.
#include "framework/forms/frm_base.h"

#include "framework/data/generation.h"

#include "framework/data/libstrs.h"
#include "framework/data/server_protocol.h"
#include "framework/forms/form_builder.h"
#include "framework/forms/qbe_form.h"
#if KZ_GENERATION != 6
#include "framework/forms/search_dialog.h"
#endif
#include "framework/forms/show_status.h"
#include "framework/forms/tool_images.h"
#include "framework/language/mt_doc.h"
#include "platform/db/client_data_set.h"
#include "platform/db/data_source.h"
#include "platform/db/other_fields.h"
#include "platform/midas/socket_connection.h"
#include "platform/rtl/properties.h"
#include "platform/rtl/sysutils.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/imglist.h"
#include "platform/vcl/menus.h"

namespace kz {

KZ_DEFINE_ENUM(TEditState, "esBrowse", "esEdit", "esInsert")

namespace {

// The components most of the form's parts carry, for the designers of descendant forms.
constexpr int kBaseTag = 2000;

// One row of the toolbar table. member is a pointer to member, so the loop can store each new
// button in its field. A null handler leaves OnClick unset, as for btnPrint and btnReFresh.
struct TToolSpec {
    TToolButton* TfrmBase::*member;
    const char* name;
    const char* hint;
    int image;  // -1: a separator
    const char* handler;
};

// One row of a menu table. A null caption makes a "-" separator, a key of 0 gives no shortcut, and
// a negative image leaves the image index unset.
struct TMenuSpec {
    TMenuItem* TfrmBase::*member;
    const char* name;
    const char* caption;
    Word key;
    TShiftState shift;
    int image;
    const char* handler;
};

}  // namespace

KZ_DEFINE_CLASS(TfrmBase, TfrmRadical)
void TfrmBase::DescribeClass(TClassBuilder<TfrmBase>& b) {
    // Every name registered here is one that the SetPropText calls in BuildComponents and in the
    // constructor can bind to an event.
    b.Method("FormCreate", &TfrmBase::FormCreate)
        .Method("FormShow", &TfrmBase::FormShow)
        .Method("FormActivate", &TfrmBase::FormActivate)
        .Method("FormCloseQuery", &TfrmBase::FormCloseQuery)
        .Method("FormClose", &TfrmBase::FormClose)
        .Method("FormKeyDown", &TfrmBase::FormKeyDown)
        .Method("miAddClick", &TfrmBase::miAddClick)
        .Method("miQueryClick", &TfrmBase::miQueryClick)
        .Method("miEditClick", &TfrmBase::miEditClick)
        .Method("miDeleteClick", &TfrmBase::miDeleteClick)
        .Method("miFirstClick", &TfrmBase::miFirstClick)
        .Method("miPriorClick", &TfrmBase::miPriorClick)
        .Method("miNextClick", &TfrmBase::miNextClick)
        .Method("miLastClick", &TfrmBase::miLastClick)
        .Method("miViewItemClick", &TfrmBase::miViewItemClick)
        .Method("NGClick", &TfrmBase::NGClick)
        .Method("miToolBarClick", &TfrmBase::miToolBarClick)
        .Method("miManagerClick", &TfrmBase::miManagerClick)
        .Method("miExitClick", &TfrmBase::miExitClick)
        .Method("DateFieldDBComboDlgExit", &TfrmBase::DateFieldDBComboDlgExit);
#if KZ_GENERATION != 6
    // The generation-6 form has no search entries.
    b.Method("MenuItem11Click", &TfrmBase::MenuItem11Click)
        .Method("mnSearchClick", &TfrmBase::mnSearchClick)
        .Method("kzSearchDialog1InitDialog", &TfrmBase::kzSearchDialog1InitDialog)
        .Method("kzSearchDialog1BeforeSearch", &TfrmBase::kzSearchDialog1BeforeSearch)
        .Method("kzSearchDialog1AfterSearch", &TfrmBase::kzSearchDialog1AfterSearch)
        .Method("kzSearchDialog1SelectField", &TfrmBase::kzSearchDialog1SelectField);
#endif
}

// The components have to exist before the form's events are wired to their handlers by name.
TfrmBase::TfrmBase(TComponent* owner) : TfrmRadical(owner) {
    BuildComponents();
    SetPropText(this, "OnCreate", "FormCreate");
    SetPropText(this, "OnShow", "FormShow");
    SetPropText(this, "OnActivate", "FormActivate");
    SetPropText(this, "OnCloseQuery", "FormCloseQuery");
    SetPropText(this, "OnClose", "FormClose");
    SetPropText(this, "OnKeyDown", "FormKeyDown");
}

TfrmBase::~TfrmBase() = default;

void TfrmBase::BuildComponents() {
    Status = MakeComponent<TStatusBar>(this, this, "Status");
    Status->SetAlign(alBottom);
    // Five status panels with widths 40, 400, 50, 50 and 60. SetStatusText addresses them by this
    // order.
    const std::pair<const char*, int> panels[] = {
        {"浏览", 40}, {"", 400}, {"单据笔数", 50}, {"0/0", 50}, {"", 60}};
    for (const auto& [text, width] : panels) {
        TStatusPanel* panel = Status->Panels()->Add();
        panel->SetText(text);
        panel->SetWidth(width);
    }

    // The image list gets no parent; MakeComponent would skip one anyway, because it is not a
    // control.
    ImageList1 = MakeComponent<TImageList>(this, nullptr, "ImageList1");
    ImageList1->SetWidth(kToolImageSize);
    ImageList1->SetHeight(kToolImageSize);
    AddProgramToolImages(ImageList1);

    ToolBar1 = MakeComponent<TToolBar>(this, this, "ToolBar1");
    ToolBar1->SetAlign(alTop);
    ToolBar1->SetFlat(true);
    ToolBar1->SetButtonWidth(25);
    ToolBar1->SetButtonHeight(25);
    ToolBar1->SetImages(ImageList1);
    ToolBar1->SetShowHint(true);
    const TToolSpec tools[] = {
        {&TfrmBase::btnAdd, "btnAdd", "新增", 0, "miAddClick"},
        {&TfrmBase::btnQuery, "btnQuery", "查询", 1, "miQueryClick"},
        {&TfrmBase::btnEdit, "btnEdit", "更改", 2, "miEditClick"},
        {&TfrmBase::btnDelete, "btnDelete", "删除", 3, "miDeleteClick"},
        {&TfrmBase::btnPrint, "btnPrint", "打印", 4, nullptr},
        {&TfrmBase::ToolButton1, "ToolButton1", "", -1, nullptr},
        {&TfrmBase::btnFirst, "btnFirst", "第一个", 5, "miFirstClick"},
        {&TfrmBase::btnPrior, "btnPrior", "上一个", 6, "miPriorClick"},
        {&TfrmBase::btnNext, "btnNext", "下一个", 7, "miNextClick"},
        {&TfrmBase::btnLast, "btnLast", "最后一个", 8, "miLastClick"},
        {&TfrmBase::btnReFresh, "btnReFresh", "重取", 9, nullptr},
        {&TfrmBase::ToolButton6, "ToolButton6", "", -1, nullptr},
    };
    // Every button is owned by the form, placed on ToolBar1 and tagged kBaseTag. Separators get
    // neither a hint nor an image.
    for (const TToolSpec& t : tools) {
        TToolButton* button = MakeComponent<TToolButton>(this, ToolBar1, t.name);
        button->SetTag(kBaseTag);
        if (t.image < 0) {
            button->SetStyle(tbsSeparator);
        } else {
            button->SetHint(t.hint);
            button->SetImageIndex(t.image);
        }
        if (t.handler) SetPropText(button, "OnClick", t.handler);
        this->*t.member = button;
    }
    btnAdd->SetEnabled(false);
    ArrangeToolButtons(ToolBar1);

    MainMenu = MakeComponent<TMainMenu>(this, nullptr, "MainMenu");
    MainMenu->OwnerDraw = true;
    MainMenu->SetImages(ImageList1);
    SetMenu(MainMenu);
    // Makes one top-level menu item with a group index (11, 12 and 100 below) and stores it
    // through the member pointer. Unlike the sub-items, top-level items get no tag.
    auto menu = [this](TMenuItem* TfrmBase::*member, const char* name, const char* caption,
                       int group) {
        TMenuItem* item = MakeComponent<TMenuItem>(this, nullptr, name);
        item->SetCaption(caption);
        item->SetGroupIndex(group);
        MainMenu->Items()->Add(item);
        this->*member = item;
        return item;
    };
    // Appends the sub-items in the listed order. Each one is tagged kBaseTag and stored in its
    // field.
    auto items = [this](TMenuItem* parent, std::initializer_list<TMenuSpec> specs) {
        for (const TMenuSpec& m : specs) {
            TMenuItem* item = MakeComponent<TMenuItem>(this, nullptr, m.name);
            item->SetTag(kBaseTag);
            item->SetCaption(m.caption ? m.caption : "-");
            if (m.key) item->SetShortCut(ShortCut(m.key, m.shift));
            if (m.image >= 0) item->SetImageIndex(m.image);
            if (m.handler) SetPropText(item, "OnClick", m.handler);
            parent->Add(item);
            this->*m.member = item;
        }
    };
    // none is an empty shift state. Together the tables give F5 to F8 for add, query, edit and
    // delete, F10 for viewing, Ctrl+H for first and Ctrl+E for last; prior and next have no
    // shortcut.
    const TShiftState none, ctrl{ssCtrl};
    items(menu(&TfrmBase::MenuItem1, "MenuItem1", "资料(&D)", 11),
          {
              {&TfrmBase::miAdd, "miAdd", "新增(&A)", VK_F5, none, 0, "miAddClick"},
              {&TfrmBase::miQuery, "miQuery", "查询(&Q)", VK_F6, none, 1, "miQueryClick"},
              {&TfrmBase::miEdit, "miEdit", "更改(&E)", VK_F7, none, 2, "miEditClick"},
              {&TfrmBase::miDelete, "miDelete", "删除(&D)", VK_F8, none, 3, "miDeleteClick"},
              {&TfrmBase::miViewItem, "miViewItem", "查看文档(&V)", VK_F10, none, -1,
               "miViewItemClick"},
              {&TfrmBase::shit, "shit", nullptr, 0, none, -1, nullptr},
              {&TfrmBase::miFirst, "miFirst", "第一个(&F)", 'H', ctrl, 5, "miFirstClick"},
              {&TfrmBase::miPrior, "miPrior", "上一个(&P)", 0, none, 6, "miPriorClick"},
              {&TfrmBase::miNext, "miNext", "下一个(&N)", 0, none, 7, "miNextClick"},
              {&TfrmBase::miLast, "miLast", "最后一个(&L)", 'E', ctrl, 8, "miLastClick"},
              {&TfrmBase::N9, "N9", nullptr, 0, none, -1, nullptr},
              {&TfrmBase::NG, "NG", "保存视图(&G)", 0, none, -1, "NGClick"},
          });
    miViewItem->SetVisible(false);
    TMenuItem* functions = menu(&TfrmBase::MenuItem11, "MenuItem11", "功能(&F)", 12);
    items(functions,
          {
              {&TfrmBase::miToolBar, "miToolBar", "工具栏(&S)", 'S', ctrl, -1, "miToolBarClick"},
              {&TfrmBase::miManager, "miManager", "管理字段(&M)", 'M', ctrl, -1, "miManagerClick"},
          });
    // Generation 6 has no quick search.
    if constexpr (!kGeneration6) {
        items(functions,
              {
                  {&TfrmBase::mnSp, "mnSp", nullptr, 0, none, -1, nullptr},
                  {&TfrmBase::mnSearch, "mnSearch", "快速定位(&F)", 'F', ctrl, -1, "mnSearchClick"},
              });
        // Each click on the Functions menu enables quick search again according to whether a grid
        // is active.
        SetPropText(MenuItem11, "OnClick", "MenuItem11Click");
    }
    // The toolbar starts visible, so the menu check starts on to match it.
    miToolBar->SetChecked(true);
    items(menu(&TfrmBase::MenuItem16, "MenuItem16", "退出(&X)", 100),
          {{&TfrmBase::miExit, "miExit", "退出(&X)", 0, none, -1, "miExitClick"}});

#if KZ_GENERATION != 6
    KzUserIntl1 = MakeComponent<TKzUserIntl>(this, nullptr, "KzUserIntl1");
    KzUserIntl1->DialogFont()->SetName("宋体");
    // A negative font height gives the character height in pixels, as usual for VCL fonts.
    KzUserIntl1->DialogFont()->SetHeight(-13);
    TKzUserMessages* messages = KzUserIntl1->UserMessages();
    messages->SearchedTextBlank = "查找的值不可为空。";
    messages->SearchedTextNotFound = "\"%s\"没有找到";
    TKzUserDialogInfo* info = KzUserIntl1->UserDialogInfo();
    info->BtnClose = "关闭(&O)";
    info->BtnNext = "下一个(&N)";
    info->ChkCaseSentitive = "区分大小写(&C)";
    info->ChkWholeWords = "全字匹配(&W)";
    info->GrpDirection = "方向";
    info->GrpFields = "字段(&S)";
    info->GrpOptions = "选项";
    info->GrpOrigin = "区域";
    info->LblSearchText = "查找的值(&T)";
    info->RbBackward = "向上(&B)";
    info->RbForward = "向下(&D)";
    info->RbFromCursor = "从当前位置查找(&F)";
    info->RbFromBeginning = "从头开始查找(&E)";

    // The search dialog searches forward from the cursor, ignores case, matches parts of words,
    // lists fields sorted by name and shows no messages of its own.
    kzSearchDialog1 = MakeComponent<TkzSearchDialog>(this, nullptr, "kzSearchDialog1");
    kzSearchDialog1->Caption = "快速定位";
    kzSearchDialog1->CaseSensitive = false;
    kzSearchDialog1->Direction = sdForward;
    kzSearchDialog1->ShowMessages = false;
    kzSearchDialog1->SortFields = sfSortByFieldName;
    kzSearchDialog1->Origin = soFromCursor;
    kzSearchDialog1->WholeWordsOnly = false;
    kzSearchDialog1->SetUserIntl(KzUserIntl1);
    SetPropText(kzSearchDialog1, "OnInitDialog", "kzSearchDialog1InitDialog");
    SetPropText(kzSearchDialog1, "BeforeSearch", "kzSearchDialog1BeforeSearch");
    SetPropText(kzSearchDialog1, "AfterSearch", "kzSearchDialog1AfterSearch");
    SetPropText(kzSearchDialog1, "OnSelectField", "kzSearchDialog1SelectField");
#endif
}

// ---- helpers ----

TdmBase* TfrmBase::BaseModule() const {
    // The result may be nullptr; every caller in this file checks it before use.
    return As<TdmBase>(DataModule);
}

TDataSet* TfrmBase::MainDataSet() const {
    TdmBase* m = BaseModule();
    return m ? m->cdsMain : nullptr;
}

void TfrmBase::SetStatusText(int panel, const std::string& text) {
    // A panel index at or beyond the panel count is ignored.
    if (panel < Status->Panels()->Count()) Status->Panels()->Items(panel)->SetText(text);
}

// ---- creation, showing, closing ----

void TfrmBase::FormCreate(TObject* Sender) {
    TfrmRadical::FormCreate(Sender);
    // Rights are applied only after the base class has finished its creation steps.
    ApplyRights();
}

void TfrmBase::FormShow(TObject* Sender) {
    TfrmRadical::FormShow(Sender);
}

void TfrmBase::FormActivate(TObject*) {}

void TfrmBase::FormCloseQuery(TObject*, bool& CanClose) {
    CanClose = true;
    // Closing is always allowed without a data module or in browse state. Otherwise the question
    // asked depends on whether a record is being edited or inserted.
    if (!DataModule || EditState == esBrowse) return;
    const TModalResult answer =
        Brokers->ShowMessage("D", EditState == esEdit ? "000002" : "000001");
    // Yes saves and No discards without asking again; any other answer keeps the form open. DoSave
    // as written here returns false, so Yes keeps the form open unless DoSave is overridden.
    if (answer == mrYes)
        CanClose = DoSave();
    else if (answer == mrNo)
        CanClose = DoCancel(false);
    else
        CanClose = false;
}

void TfrmBase::FormClose(TObject* Sender, TCloseAction& Action) {
    TfrmRadical::FormClose(Sender, Action);
    // The QBE form is freed only when this form owns it. Resetting the pointer stops ApplyQBEQuery
    // from using a freed form.
    if (QBEForm && QBEForm->Owner() == this) {
        TObject::Free(QBEForm);
        QBEForm = nullptr;
    }
}

void TfrmBase::FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
    TfrmRadical::FormKeyDown(Sender, Key, Shift);
    // Escape closes the form in browse state, and the close still passes through FormCloseQuery.
    // In the other states it cancels the edit after asking.
    if (Key != VK_ESCAPE) return;
    if (EditState == esBrowse)
        DoExitProgram();
    else
        DoCancel(true);
}

// ---- menu and toolbar ----

void TfrmBase::miAddClick(TObject*) {
    DoAdd(true);
}
void TfrmBase::miQueryClick(TObject*) {
    DoQuery();
}
void TfrmBase::miEditClick(TObject*) {
    DoEdit();
}
void TfrmBase::miDeleteClick(TObject*) {
    DoDelete(true);
}

void TfrmBase::miFirstClick(TObject*) {
    if (TDataSet* d = MainDataSet()) d->First();
}

void TfrmBase::miPriorClick(TObject*) {
    TDataSet* d = MainDataSet();
    // Prior is not called at the start of the data.
    if (d && !d->Bof()) d->Prior();
}

void TfrmBase::miNextClick(TObject*) {
    TDataSet* d = MainDataSet();
    if (!d) return;
    d->Next();
    // Standing on the last fetched record, the first step only reports the end; the second
    // fetches the next packet through the module's scroll hook.
    if (d->Eof()) d->Next();
}

// When not at the end, Last moves to the last record. At the end, only a client data set is asked
// for its next packet; any other data set is left alone.
void TfrmBase::miLastClick(TObject*) {
    TDataSet* d = MainDataSet();
    if (!d) return;
    if (!d->Eof()) {
        d->Last();
        return;
    }
    if (auto* cds = As<TClientDataSet>(d)) cds->GetNextPacket();
}

void TfrmBase::miViewItemClick(TObject*) {
    ViewDocument();
}

void TfrmBase::NGClick(TObject*) {
    SaveGridViews();
}

void TfrmBase::miToolBarClick(TObject*) {
    // The toolbar's visibility always follows the new check state.
    miToolBar->SetChecked(!miToolBar->Checked());
    ToolBar1->SetVisible(miToolBar->Checked());
}

void TfrmBase::miManagerClick(TObject*) {
    miManager->SetChecked(!miManager->Checked());
    // The check toggles even when there is no module to pass it to.
    if (TdmBase* m = BaseModule()) m->SetSystemFieldsVisible(miManager->Checked());
}

#if KZ_GENERATION != 6
void TfrmBase::MenuItem11Click(TObject*) {
    if (mnSearch) mnSearch->SetEnabled(ActiveGrid() != nullptr);
}
#endif

void TfrmBase::miExitClick(TObject*) {
    Close();
}

// ---- the edit flow ----

void TfrmBase::SetEditState(TEditState state) {
    // ShowEditState receives 1 for browse, 2 for edit and 3 for insert.
    EditState = state;
    switch (state) {
        case esBrowse:
            ShowEditState(1);
            break;
        case esEdit:
            ShowEditState(2);
            break;
        case esInsert:
            ShowEditState(3);
            break;
    }
}

// The condition "1=2" matches no row, so cdsMain reopens empty with its fields in place before
// Append. The state is set before Append so its events run with esInsert, and again after so the
// state is esInsert even if those events changed it. The bool argument is not used.
bool TfrmBase::DoAdd(bool) {
    TdmBase* m = BaseModule();
    if (!m) return false;
    m->LoadServerDate();
    OpenWithCondition(m->cdsMain, "1=2", m->MasterKey);
    SetEditState(esInsert);
    m->cdsMain->Append();
    SetEditState(esInsert);
    return true;
}

bool TfrmBase::DoEdit() {
    TdmBase* m = BaseModule();
    if (!m || !m->CanModify()) return false;
    TDataSet* d = m->cdsMain;
    // Editing needs an open, browsing, non-empty set and a module that allows changes; otherwise
    // nothing happens and the result is false.
    if (!d->Active() || d->State() != TDataSetState::dsBrowse || d->IsEmpty()) return false;
    m->LoadServerDate();
    SetEditState(esEdit);
    d->Edit();
    SetEditState(esEdit);
    return true;
}

bool TfrmBase::DoDelete(bool ask) {
    TdmBase* m = BaseModule();
    if (!m) return false;
    TDataSet* d = m->cdsMain;
    if (!d->Active() || d->State() != TDataSetState::dsBrowse || d->IsEmpty() || !m->CanModify())
        return false;
    // With ask set, only mrOk goes on to the deletion.
    if (ask && Brokers->ShowMessage("C", "000001") != mrOk) return false;
    bool done = true;
    try {
        CascadeDelete(d);
        // The deletion is sent to the server right away; 0 tells ApplyUpdates to tolerate no
        // errors.
        m->cdsMain->ApplyUpdates(0);
    } catch (const EAbort&) {
        done = false;
    } catch (const std::exception& e) {
        LogException(&e, "BaseCF-484", e.what());
        Brokers->ShowMessage("E", "000007");
        done = false;
    }
    SetEditState(esBrowse);
    return done;
}

bool TfrmBase::DoQuery() {
    return true;
}

bool TfrmBase::DoPrint() {
    return true;
}

bool TfrmBase::DoSave() {
    return false;
}

bool TfrmBase::DoCancel(bool ask) {
    TdmBase* m = BaseModule();
    if (!m) return true;
    TClientDataSet* d = m->cdsMain;
    // Changes are pending when the set is open and either its change log has entries or the
    // current record is modified.
    const bool pending = d->Active() && (d->ChangeCount() > 0 || d->Modified());
    bool confirmed = true;
    if (pending && ask) {
        const char* code = EditState == esInsert ? "000004" : "000002";
        // In browse state nothing is asked even when changes are pending. For example, in esEdit
        // with ChangeCount 1 and ask set, message "000002" is shown and only OK confirms.
        confirmed = EditState == esBrowse || Brokers->ShowMessage("C", code) == mrOk;
    }
    // Cancel drops the edit of the current record, and CancelUpdates then drops the change log.
    auto discard = [&] {
        if (d->Active()) {
            d->Cancel();
            d->CancelUpdates();
        }
        SetEditState(esBrowse);
    };
    if (confirmed) {
        discard();
        // With CloseAfterSave the return value is cleared and the set is closed after discarding.
        if (CloseAfterSave) {
            ReturnValue = Variant();
            d->Close();
        }
    } else if (EditState == esEdit && LastSaveFailed && !KeepFailedChanges()) {
        discard();
    }
    return confirmed;
}

bool TfrmBase::DoExitProgram() {
    Close();
    return true;
}

bool TfrmBase::KeepFailedChanges() {
    return false;
}

// Deletes the current record of dataSet together with every record of its active nested data sets,
// deepest levels first. The four scroll and delete handlers are detached for the duration and
// restored on both paths.
void TfrmBase::CascadeDelete(TDataSet* dataSet) {
    // The handlers of the data set would act on a record half gone.
    const auto afterDelete = dataSet->AfterDelete;
    const auto afterScroll = dataSet->AfterScroll;
    const auto beforeDelete = dataSet->BeforeDelete;
    const auto beforeScroll = dataSet->BeforeScroll;
    dataSet->AfterDelete = {};
    dataSet->AfterScroll = {};
    dataSet->BeforeDelete = {};
    dataSet->BeforeScroll = {};
    auto restore = [&] {
        dataSet->AfterDelete = afterDelete;
        dataSet->AfterScroll = afterScroll;
        dataSet->BeforeDelete = beforeDelete;
        dataSet->BeforeScroll = beforeScroll;
    };
    try {
        for (TField* field : dataSet->Fields()) {
            auto* nested = As<TDataSetField>(field);
            TDataSet* details = nested ? nested->NestedDataSet() : nullptr;
            if (!details || !details->Active()) continue;
            details->DisableControls();
            try {
                // Each pass moves to the last detail record and deletes it recursively, which
                // first empties that record's own details. The loop ends when the detail set is
                // empty.
                while (!details->IsEmpty()) {
                    details->Last();
                    CascadeDelete(details);
                }
            } catch (...) {
                details->EnableControls();
                throw;
            }
            details->EnableControls();
        }
        dataSet->Delete();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

// ---- opening with a condition ----

void TfrmBase::ApplyQBEQuery() {
    // Without a QBE form nothing happens. Otherwise the main set is reopened with the QBE
    // condition and its order text.
    if (!QBEForm) return;
    std::string condition;
    QBEForm->GetCondition(condition);
    OpenWithCondition(MainDataSet(), condition, QBEForm->OrderText());
}

void TfrmBase::AdjustCondition(const std::string& condition, std::string& result) {
    result = condition;
}

namespace {
// Closes a client data set and opens it again through its provider with a condition ("All":
// none) and an order.
void ReopenThroughProvider(TDataSet* dataSet, const std::string& condition,
                           const std::string& order) {
    // "All", in any letter case, means no condition. The order is sent every time, and only a
    // client data set receives the request before Open.
    dataSet->Close();
    const std::string where = SameText(condition, "All") ? std::string() : condition;
    if (auto* cds = As<TClientDataSet>(dataSet))
        cds->DataRequest(VarArrayOf({Variant(where), Variant(order)}));
    dataSet->Open();
}
}  // namespace

void TfrmBase::OpenWithCondition(TDataSet* dataSet, const std::string& condition,
                                 const std::string& order) {
    if (!dataSet) return;
    // Only for the main set: the untranslated condition and the order are remembered, and the
    // colour data is reopened with them.
    if (dataSet == MainDataSet()) {
        LastCondition = condition;
        LastOrder = order;
        OpenColourData(condition, order);
    }
    try {
        // The database keeps simplified characters.
        std::string where = condition;
        // Under code page 950 the condition is converted before it reaches the provider; the order
        // is not converted.
        if (KzConverter()->UICodePage == "950")
            where = VarToStr(KzConverter()->Convert(1, Variant(where)));
        // The hourglass cursor is shown while the set closes and reopens.
        TCursorScope hourglass(crHourGlass);
        ReopenThroughProvider(dataSet, where, order);
    } catch (const std::exception& e) {
        LogException(&e, "knlBase-103", e.what());
    }
}

bool TfrmBase::ReopenColourData(const std::string& condition, const std::string& order) {
    TdmBase* m = BaseModule();
    // Without a module or a colour data set the result is false. AfterColourData's result is
    // ignored; only an error makes the result false.
    if (!m || !m->cdsMainColor) return false;
    try {
        ReopenThroughProvider(m->cdsMainColor, condition, order);
        AfterColourData();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool TfrmBase::OpenColourData(const std::string& condition, const std::string& order) {
    return ReopenColourData(condition, order);
}

bool TfrmBase::RefreshColourData() {
    TdmBase* m = BaseModule();
    if (!m || !m->cdsMainColor) return false;
    try {
        // Builds a condition from the current main record's key fields. With MasterKey "DOC,
        // LINE", DOC a text "A1", LINE the integer 3 and table T, the terms are "T.DOC='A1' and
        // T.LINE=3 and ". Key names with no field are skipped.
        const std::string table = Trim(Brokers->ServerValues->Values("M11_TABLE"));
        std::string terms;
        for (const std::string& raw : SplitString(m->MasterKey, ',')) {
            const std::string name = Trim(raw);
            TField* field = m->cdsMain->FindField(name);
            if (!field) continue;
            std::string value;
            // Numeric types and ftBytes go in as written; every other type is quoted.
            switch (field->DataType()) {
                case TFieldType::ftSmallint:
                case TFieldType::ftInteger:
                case TFieldType::ftWord:
                case TFieldType::ftFloat:
                case TFieldType::ftBytes:
                    value = field->AsString();
                    break;
                default:
                    value = QuotedStr(field->AsString());
                    break;
            }
            if (!table.empty()) terms.append(table).append(".");
            terms.append(name).append("=").append(value).append(" and ");
        }
        // The last "and " goes; the condition ends in one blank.
        LastCondition = terms.size() >= 4 ? terms.substr(0, terms.size() - 4) : std::string();
    } catch (const std::exception&) {
        return false;
    }
    return ReopenColourData(LastCondition, std::string());
}

bool TfrmBase::AfterColourData() {
    return false;
}

void TfrmBase::MainAfterScroll(TDataSet* dataSet) {
    UpdateRecordRights(dataSet);
}

Variant TfrmBase::CurrentKeyValues() const {
    TdmBase* m = BaseModule();
    // With no module or a closed main set, the result is an empty Variant.
    if (!m || !m->cdsMain->Active()) return {};
    std::vector<Variant> values;
    for (const std::string& name : SplitString(m->MasterKey, ','))
        if (TField* field = m->cdsMain->FindField(Trim(name))) values.push_back(field->Value());
    // A single key gives its value directly. Several keys give an array in MasterKey order, and
    // key names with no field are left out.
    if (values.size() == 1) return values.front();
    return VarArrayOf(values);
}

TModalResult TfrmBase::OwnerMessageBox(const std::string& text, TMsgDlgType type,
                                       TMsgDlgButtons buttons) {
    return static_cast<TModalResult>(KzConverter()->ShowMessageBox(text, type, buttons));
}

// The export progress is shown through this form.
std::unique_ptr<IExportProgress> TfrmBase::CreateExportProgress() {
    return std::make_unique<TStatusExportProgress>(this);
}

std::string TfrmBase::ConfigDir() const {
    // A slash is added unless the folder is empty or already ends with one; for example "cfg"
    // becomes "cfg/" and "" stays "".
    std::string dir = ClientSettings.WorkFolder;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

}  // namespace kz
