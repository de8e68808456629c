// TfrmOptions: the components, loading the choices from the server, the examples and writing
// back what changed.
#include "framework/forms/options_form.h"

#include <algorithm>

#include <pugixml.hpp>

#include "framework/controls/db_label.h"
#include "framework/data/brokers.h"
#include "framework/data/dm_base.h"
#include "framework/data/server_protocol.h"
#include "framework/data/user_define.h"
#include "framework/forms/form_builder.h"
#include "framework/forms/frm_radical.h"
#include "platform/rtl/format.h"
#include "platform/rtl/properties.h"
#include "platform/rtl/sysutils.h"
#include "platform/vcl/buttons.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/stdctrls.h"
#include "platform/vcl/stdctrls_lists.h"

namespace kz {

namespace {

// A user setting kept as "True"/"False" under section/key for one program or for all.
struct TInputSetting {
    // Member pointer to the box that shows the setting.
    TCheckBox* TfrmOptions::*Box;
    const char* Section;
    const char* Key;
    // When set, saving writes under kEveryProgram instead of the program's own ID; loading always
    // reads with the program's ID.
    bool ForEveryProgram;
    // Passed to ReadUserDefine as the value when nothing is stored; it matches the box's checked
    // state set at construction.
    bool Default;
};
// Loading and saving both walk this table, so a new input setting needs a box, a row here and a
// place in ShowLoadedValues.
const TInputSetting kInputSettings[] = {
    {&TfrmOptions::chkFocusPageOne, "InputSettings001", "IsFocusPageOne", true, true},
    {&TfrmOptions::chkKeepOnAdd, "InputSettings002", "IsKeepOnAdd", true, true},
    {&TfrmOptions::chkColorManage, "InputSettings003", "IsColorManage", false, false},
    {&TfrmOptions::chkFastInput, "InputSettings004", "FastInputEnabled", false, true},
};

// The elements of the number-settings document, in the order the document lists them.
struct TNumberSetting {
    TCheckBox* TfrmOptions::*Box;
    const char* Element;
};
const TNumberSetting kNumberSettings[] = {
    {&TfrmOptions::chkNumberAutoZero, "QuantityFieldAutoZero"},
    {&TfrmOptions::chkNumberThousand, "QuantityFieldThousand"},
    {&TfrmOptions::chkMoneyAutoZero, "MoneyFieldAutoZero"},
    {&TfrmOptions::chkMoneyThousand, "MoneyFieldThousand"},
};

// The four %s are filled in the order of NumberSettingsText's arguments: quantity auto-zero,
// quantity thousands, money auto-zero, money thousands; that order must match this text.
const char kNumberDocument[] =
    "<NumberFieldsSetting Enabled=\"True\">  <QuantityFieldAutoZero>%s</QuantityFieldAutoZero>  "
    "<QuantityFieldThousand>%s</QuantityFieldThousand>  <MoneyFieldAutoZero>%s</MoneyFieldAutoZero>"
    "  <MoneyFieldThousand>%s</MoneyFieldThousand></NumberFieldsSetting>";

// A settings document larger than this is no document the dialog wrote; it is not parsed.
constexpr size_t kMaxSettingsText = 64 * 1024;
// Amount decimals beyond this cannot be shown by a double anyway.
constexpr int kMostDecimals = 15;
// Used when there is no data module or broker, or when the currency gives no decimals.
constexpr int kDefaultMoneyDecimals = 2;

// These two spellings are what ApplyNumberSettings compares against, case ignored, and what
// Changed compares with the recorded states.
const char* BoolText(bool value) {
    return value ? "True" : "False";
}

TCheckBox* MakeBox(TfrmOptions* form, TWinControl* parent, const char* name, const char* caption,
                   bool checked, TRect bounds) {
    auto* box = MakeComponent<TCheckBox>(form, parent, name);
    // The rectangle's fields are used as left, top, width and height, not as corners: {16, 16,
    // 220, 17} is a box 220 wide and 17 high.
    box->SetBounds(bounds.Left, bounds.Top, bounds.Right, bounds.Bottom);
    box->SetCaption(caption);
    box->SetChecked(checked);
    return box;
}

}  // namespace

KZ_DEFINE_CLASS(TfrmOptions, TfrmKZDialog)
void TfrmOptions::DescribeClass(TClassBuilder<TfrmOptions>& b) {
    b.Method("FormCreate", &TfrmOptions::FormCreate)
        .Method("FormShow", &TfrmOptions::FormShow)
        .Method("FormDestroy", &TfrmOptions::FormDestroy)
        .Method("lstTypeClick", &TfrmOptions::lstTypeClick)
        .Method("chkNumberThousandClick", &TfrmOptions::chkNumberThousandClick)
        .Method("chkNumberAutoZeroClick", &TfrmOptions::chkNumberAutoZeroClick)
        .Method("chkMoneyThousandClick", &TfrmOptions::chkMoneyThousandClick)
        .Method("chkMoneyAutoZeroClick", &TfrmOptions::chkMoneyAutoZeroClick)
        .Method("btnOKClick", &TfrmOptions::btnOKClick);
}

TfrmOptions::TfrmOptions(TComponent* owner) : TfrmKZDialog(owner) {
    SetName("frmOptions");
    SetCaption("选项");
    Position = poDesktopCenter;
    BorderIcons = TBorderIcons{biSystemMenu};
    // The controls are built in the constructor because FormCreate and the handlers use them
    // before the dialog is shown.
    BuildComponents();
    // Created after the controls; FormDestroy releases it, after which Changed treats every box as
    // changed.
    InitialValues = std::make_unique<TStringList>();
    // Bound by name; TKZForm::AfterConstruction later resolves these names in this class.
    SetPropText(this, "OnCreate", "FormCreate");
    SetPropText(this, "OnShow", "FormShow");
    SetPropText(this, "OnDestroy", "FormDestroy");
}

TfrmOptions::~TfrmOptions() = default;

void TfrmOptions::BuildComponents() {
    pgMain = MakeComponent<TPageControl>(this, this, "pgMain");
    pgMain->SetBounds(8, 8, 378, 268);
    // The tab sheets are created without a parent and joined to the page control through
    // SetPageControl.
    tsGeneral = MakeComponent<TTabSheet>(this, nullptr, "tsGeneral");
    tsGeneral->SetPageControl(pgMain);
    tsGeneral->SetCaption("常规");
    tsDisplay = MakeComponent<TTabSheet>(this, nullptr, "tsDisplay");
    tsDisplay->SetPageControl(pgMain);
    tsDisplay->SetCaption("显示");

    chkKeepOnAdd = MakeBox(this, tsGeneral, "chkKeepOnAdd", "保存后继续录入下一笔(&N)", true,
                           {16, 16, 220, 17});
    chkFocusPageOne = MakeBox(this, tsGeneral, "chkFocusPageOne", "修改时转至第一页(&F)", true,
                              {16, 44, 220, 17});
    chkColorManage =
        MakeBox(this, tsGeneral, "chkColorManage", "启用颜色管理", false, {16, 72, 140, 17});
    chkFastInput =
        MakeBox(this, tsGeneral, "chkFastInput", "启用模糊输入", true, {16, 100, 140, 17});
    lblStart = MakeComponent<TLabel>(this, tsGeneral, "lblStart");
    lblStart->SetBounds(160, 74, 120, 13);
    lblStart->SetCaption("(下次开启生效)");
    lbl02 = MakeComponent<TLabel>(this, tsGeneral, "lbl02");
    lbl02->SetBounds(160, 102, 120, 13);
    lbl02->SetCaption("(下次开启生效)");

    lblType = MakeComponent<TLabel>(this, tsDisplay, "lblType");
    lblType->SetBounds(8, 8, 80, 13);
    lblType->SetCaption("分类(&C)");
    lstType = MakeComponent<TListBox>(this, tsDisplay, "lstType");
    lstType->SetBounds(8, 24, 80, 180);
    lstType->Items()->Add("数值");
    lstType->Items()->Add("金额");
    lblType->SetFocusControl(lstType);
    SetPropText(lstType, "OnClick", "lstTypeClick");
    lblNumberHint = MakeComponent<TDBLabel>(this, tsDisplay, "lblNumberHint");
    lblNumberHint->SetAutoAlign(false);
    lblNumberHint->SetBounds(8, 210, 356, 26);
    lblNumberHint->SetCaption(
        "数值格式用于一般数字的表示。\r\n金额格式则提供了单价、金额的专用格式");

    // The two display panels differ only in names, captions and handler names, so one description
    // per panel drives a single building loop.
    struct PanelSpec {
        TPanel* TfrmOptions::*Panel;
        TGroupBox* TfrmOptions::*Group;
        TLabel* TfrmOptions::*Example;
        TCheckBox* TfrmOptions::*Thousand;
        TCheckBox* TfrmOptions::*AutoZero;
        const char* Names[5];
        const char* ThousandCaption;
        const char* ThousandClick;
        const char* AutoZeroClick;
    };
    const PanelSpec panels[] = {
        {&TfrmOptions::pnlNumber,
         &TfrmOptions::grpNumberExample,
         &TfrmOptions::lblNumberExample,
         &TfrmOptions::chkNumberThousand,
         &TfrmOptions::chkNumberAutoZero,
         {"pnlNumber", "grpNumberExample", "lblNumberExample", "chkNumberThousand",
          "chkNumberAutoZero"},
         "使用(,)千位分隔符(&U)",
         "chkNumberThousandClick",
         "chkNumberAutoZeroClick"},
        {&TfrmOptions::pnlMoney,
         &TfrmOptions::grpMoneyExample,
         &TfrmOptions::lblMoneyExample,
         &TfrmOptions::chkMoneyThousand,
         &TfrmOptions::chkMoneyAutoZero,
         {"pnlMoney", "grpMoneyExample", "lblMoneyExample", "chkMoneyThousand", "chkMoneyAutoZero"},
         "使用千位分隔符(,)(&U)",
         "chkMoneyThousandClick",
         "chkMoneyAutoZeroClick"},
    };
    for (const PanelSpec& p : panels) {
        TPanel* panel = MakeComponent<TPanel>(this, tsDisplay, p.Names[0]);
        // Both panels share the same bounds and lie over each other; lstTypeClick makes only the
        // chosen one visible.
        panel->SetBounds(96, 8, 268, 196);
        panel->SetBevelOuter(bvNone);
        panel->SetCaption("");
        TGroupBox* group = MakeComponent<TGroupBox>(this, panel, p.Names[1]);
        group->SetBounds(4, 4, 260, 64);
        group->SetCaption("示例");
        TLabel* example = MakeComponent<TLabel>(this, group, p.Names[2]);
        example->SetBounds(16, 28, 228, 13);
        // The fixed text is replaced by the formatted example once ShowLoadedValues calls the
        // click handlers.
        example->SetCaption("1234567.7");
        TCheckBox* thousand =
            MakeBox(this, panel, p.Names[3], p.ThousandCaption, true, {8, 84, 250, 17});
        SetPropText(thousand, "OnClick", p.ThousandClick);
        TCheckBox* autoZero =
            MakeBox(this, panel, p.Names[4], "小数位自动补零(&Z)", true, {8, 112, 250, 17});
        SetPropText(autoZero, "OnClick", p.AutoZeroClick);
        // The member pointers store the new controls in the dialog's fields, which the handlers
        // and the tables use.
        this->*p.Panel = panel;
        this->*p.Group = group;
        this->*p.Example = example;
        this->*p.Thousand = thousand;
        this->*p.AutoZero = autoZero;
    }

    btnOK = MakeComponent<TBitBtn>(this, this, "btnOK");
    btnOK->SetBounds(216, 288, 75, 25);
    btnOK->SetCaption("确定");
    btnOK->SetDefault(true);
    btnOK->SetModalResult(mrOk);
    SetPropText(btnOK, "OnClick", "btnOKClick");
    btnCancel = MakeComponent<TBitBtn>(this, this, "btnCancel");
    btnCancel->SetBounds(304, 288, 75, 25);
    btnCancel->SetCaption("取消");
    btnCancel->SetCancel(true);
    btnCancel->SetModalResult(mrCancel);
    // The hidden memo's first line holds the title FormCreate converts into the caption.
    mmoMsg = MakeComponent<TMemo>(this, this, "mmoMsg");
    mmoMsg->SetBounds(8, 288, 100, 25);
    mmoMsg->SetVisible(false);
    mmoMsg->Lines()->SetText("选项");
}

// ---- creation, showing, closing ----

void TfrmOptions::FormCreate(TObject* sender) {
    // The base handler runs first: it copies the broker and settings from the program form and
    // sets the owner's caption, which the next lines replace.
    TfrmKZDialog::FormCreate(sender);
    const std::string title = mmoMsg->Lines()->Count() > 0 ? mmoMsg->Lines()->Get(0) : "";
    const int kind = KzConverter()->SystemCodePage == "950" ? 2 : 0;
    // An empty memo gives an empty title, so the caption becomes the converted empty text.
    SetCaption(VarToStr(KzConverter()->Convert(kind, Variant(title))));
    pgMain->SetActivePage(tsGeneral);
    for (int i = 0; i < tsDisplay->ControlCount(); ++i)
        if (auto* panel = dynamic_cast<TPanel*>(tsDisplay->Controls(i))) panel->SetVisible(false);
    // Selecting the first category and calling the handler directly shows the number panel, since
    // setting the index in code fires no click.
    lstType->SetItemIndex(0);
    lstTypeClick(lstType);
    AfterOptionsCreate();
}

void TfrmOptions::FormShow(TObject* sender) {
    TfrmKZDialog::FormShow(sender);
    // Loading comes first, so the states ShowLoadedValues records are the loaded ones and only the
    // user's edits count as changes.
    LoadValues();
    ShowLoadedValues();
}

void TfrmOptions::FormDestroy(TObject*) {
    InitialValues.reset();
}

// ---- the display page ----

void TfrmOptions::lstTypeClick(TObject*) {
    // Every panel on the page is hidden first; an index outside 0 and 1, such as -1, leaves all of
    // them hidden.
    for (int i = 0; i < tsDisplay->ControlCount(); ++i)
        if (auto* panel = dynamic_cast<TPanel*>(tsDisplay->Controls(i))) panel->SetVisible(false);
    switch (lstType->ItemIndex()) {
        case 0:
            pnlNumber->SetVisible(true);
            break;
        case 1:
            pnlMoney->SetVisible(true);
            break;
        default:
            break;
    }
}

std::string TfrmOptions::NumberFormat() const {
    // With both boxes checked the format is "#,##0.000"; with neither it is "###0.###".
    return std::string("#") + (chkNumberThousand->Checked() ? "," : "") + "##0." +
           (chkNumberAutoZero->Checked() ? "000" : "###");
}

int TfrmOptions::MoneyDecimals() const {
    // The decimals come from the amount decimals of the currency named by the system value
    // "SYS003", looked up through the program's data module.
    TfrmRadical* program = OwnerProgram();
    auto* module = program ? dynamic_cast<TdmBase*>(program->DataModule) : nullptr;
    if (!module || !module->Brokers) return kDefaultMoneyDecimals;
    const int decimals = module->CurrencyDecimals(module->Brokers->GetSysValue("SYS003"), dkAmount);
    // A company without its own currency gives no decimals to go by.
    if (decimals < 0) return kDefaultMoneyDecimals;
    // Clamped to kMostDecimals: 20 gives 15, 2 stays 2.
    return std::min(decimals, kMostDecimals);
}

std::string TfrmOptions::MoneyFormat() const {
    // With two decimals and both boxes checked the format is "#,##0.00"; unchecking auto-zero
    // gives "#,##0.##".
    return std::string("#") + (chkMoneyThousand->Checked() ? "," : "") + "##0." +
           std::string(static_cast<size_t>(MoneyDecimals()),
                       chkMoneyAutoZero->Checked() ? '0' : '#');
}

void TfrmOptions::chkNumberThousandClick(TObject*) {
    // Each pair of handlers does the same work: whichever box is clicked, the example is rebuilt
    // from both boxes of its panel.
    lblNumberExample->SetCaption(FormatFloat(NumberFormat(), kExampleValue));
}
void TfrmOptions::chkNumberAutoZeroClick(TObject*) {
    lblNumberExample->SetCaption(FormatFloat(NumberFormat(), kExampleValue));
}
void TfrmOptions::chkMoneyThousandClick(TObject*) {
    lblMoneyExample->SetCaption(FormatFloat(MoneyFormat(), kExampleValue));
}
void TfrmOptions::chkMoneyAutoZeroClick(TObject*) {
    lblMoneyExample->SetCaption(FormatFloat(MoneyFormat(), kExampleValue));
}

// ---- loading ----

void TfrmOptions::ApplyNumberSettings(const std::string& text) {
    // A blank or oversized text leaves all four boxes as they are.
    if (Trim(text).empty() || text.size() > kMaxSettingsText) return;
    pugi::xml_document doc;
    // A text that does not parse also leaves the boxes unchanged.
    if (!doc.load_buffer(text.data(), text.size())) return;
    const pugi::xml_node root = doc.document_element();
    if (!root) return;
    for (const TNumberSetting& s : kNumberSettings) {
        // A missing element leaves its box; a present one checks the box only when its text is
        // "True" in any case, and any other text unchecks it.
        const pugi::xml_node element = root.child(s.Element);
        if (!element) continue;
        (this->*s.Box)->SetChecked(SameText(element.text().as_string(), "True"));
    }
}

void TfrmOptions::LoadValues() {
    // Without a broker nothing is read and the boxes keep their construction defaults.
    if (!Brokers) return;
    try {
        const Variant answer =
            Brokers->GetCounter(std::string(protocol::service::kCounterGetUserDefine),
                                VarArrayOf({Variant(Brokers->CompanyID), Variant(Brokers->UserID),
                                            Variant(Brokers->ProgramID), Variant(kNumberSection)}));
        // Only a text is a document; anything else the server sends leaves the defaults.
        if (answer.IsString()) ApplyNumberSettings(VarToStr(answer));
    } catch (const std::exception&) {
        // A setting that cannot be read leaves the boxes as they are.
    }
    // The input settings are read through the program's broker, the one FormCreate copied into
    // Brokers; when it is null an empty program ID is passed along with it.
    TfrmRadical* program = OwnerProgram();
    if (!program) return;
    for (const TInputSetting& s : kInputSettings)
        (this->*s.Box)
            ->SetChecked(ReadUserDefine(
                program->Brokers, program->Brokers ? program->Brokers->ProgramID : std::string(),
                s.Section, s.Key, s.Default));
}

void TfrmOptions::ShowLoadedValues() {
    // Ensures a category is selected so one panel is always shown after loading.
    if (lstType->ItemIndex() < 0) lstType->SetItemIndex(0);
    lstTypeClick(lstType);
    // Calling one handler per panel is enough, since each rebuilds its example from both of the
    // panel's boxes.
    chkNumberThousandClick(chkNumberThousand);
    chkMoneyThousandClick(chkMoneyThousand);
    if (!InitialValues) return;
    InitialValues->Clear();
    // Records all eight boxes as entries such as "chkKeepOnAdd=True", which Changed later compares
    // by name.
    for (TCheckBox* box :
         {chkKeepOnAdd, chkFocusPageOne, chkColorManage, chkFastInput, chkNumberAutoZero,
          chkNumberThousand, chkMoneyAutoZero, chkMoneyThousand})
        InitialValues->Add(box->Name() + "=" + BoolText(box->Checked()));
}

// ---- saving ----

bool TfrmOptions::Changed(const TCheckBox* box) const {
    // Without a recorded state (never shown) every box counts as changed.
    if (!InitialValues) return true;
    // A box whose name was not recorded counts as changed.
    const int i = InitialValues->IndexOfName(box->Name());
    return i < 0 || InitialValues->ValueFromIndex(i) != BoolText(box->Checked());
}

std::string TfrmOptions::NumberSettingsText() const {
    return Format(kNumberDocument,
                  {BoolText(chkNumberAutoZero->Checked()), BoolText(chkNumberThousand->Checked()),
                   BoolText(chkMoneyAutoZero->Checked()), BoolText(chkMoneyThousand->Checked())});
}

void TfrmOptions::SaveChangedValues() {
    if (!Brokers) return;
    // The answers are not shown; a setting that could not be stored is simply not kept.
    for (const TInputSetting& s : kInputSettings) {
        TCheckBox* box = this->*s.Box;
        if (!Changed(box)) continue;
        (void)WriteUserDefine(Brokers,
                              s.ForEveryProgram ? std::string(kEveryProgram) : Brokers->ProgramID,
                              s.Section, s.Key, box->Checked());
    }
    // If any one of the four number boxes changed, the whole document is rewritten with all four
    // values.
    const bool numbersChanged =
        std::any_of(std::begin(kNumberSettings), std::end(kNumberSettings),
                    [this](const TNumberSetting& s) { return Changed(this->*s.Box); });
    // The number settings are one document, stored whole.
    if (numbersChanged)
        (void)Brokers->GetCounter(
            std::string(protocol::service::kCounterSetUserDefine),
            VarArrayOf({Variant(Brokers->CompanyID), Variant(Brokers->UserID),
                        Variant(kEveryProgram), Variant("."), Variant(NumberSettingsText())}));
}

void TfrmOptions::btnOKClick(TObject*) {
    // The result is set before saving, so it is already OK while the changed settings are written.
    SetModalResult(mrOk);
    SaveChangedValues();
}

// ---- what the caller reads ----

bool TfrmOptions::KeepOnAdd() const {
    // These read the boxes directly, so they report the current check state, saved or not, and
    // need the dialog still alive.
    return chkKeepOnAdd->Checked();
}
bool TfrmOptions::FocusPageOne() const {
    return chkFocusPageOne->Checked();
}
bool TfrmOptions::MoneyAutoZero() const {
    return chkMoneyAutoZero->Checked();
}
bool TfrmOptions::MoneyThousand() const {
    return chkMoneyThousand->Checked();
}
bool TfrmOptions::NumberAutoZero() const {
    return chkNumberAutoZero->Checked();
}
bool TfrmOptions::NumberThousand() const {
    return chkNumberThousand->Checked();
}
bool TfrmOptions::ColorManage() const {
    return chkColorManage->Checked();
}
bool TfrmOptions::FastInput() const {
    return chkFastInput->Checked();
}

}  // namespace kz
