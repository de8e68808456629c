// TfrmRadical.
#include "framework/forms/frm_radical.h"

#include <dlfcn.h>

#include "framework/data/generation.h"

#include <algorithm>
#include <cstdlib>

#include "framework/data/dm_radical.h"
#include "framework/data/keystone_ini.h"
#include "framework/data/libstrs.h"
#include "framework/data/module_controller.h"
#include "framework/data/server_protocol.h"
#include "platform/db/data_source.h"
#include "platform/db/numeric_fields.h"
#include "platform/db/other_fields.h"
#include "platform/db/string_fields.h"
#include "platform/midas/socket_connection.h"
#include "platform/rtl/automation.h"
#include "platform/rtl/file_utils.h"
#include "platform/rtl/properties.h"
#include "platform/rtl/sysutils.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/grids.h"
#include "platform/vcl/keys.h"
#include "platform/vcl/shell.h"

namespace kz {

namespace {

// The rights every user has before the server tells otherwise: 0..14 and 22..59.
TUserRights InitialRights() {
    // Starts from an empty set and switches on 0..14 and 22..59. That is 53 of the 64 rights;
    // 15..21 and 60..63 stay off. LoadUserContext replaces the set only once the server has been
    // reached.
    TUserRights r;
    for (int i = 0; i <= 14; ++i)
        r.set(static_cast<size_t>(i));
    for (int i = 22; i <= 59; ++i)
        r.set(static_cast<size_t>(i));
    return r;
}

// Whether the control is a grid or lies in one.
bool InGrid(const TControl* control) {
    // Starts at the control itself and climbs through its parents, so a grid passed in directly
    // also counts. A null control gives false.
    for (const TControl* c = control; c; c = c->Parent())
        if (c->Is<TCustomGrid>()) return true;
    return false;
}

// With no broker the answer is an empty string, so a half-built form reads empty values instead of
// failing.
std::string ServerValue(const TBrokers* brokers, const std::string& name) {
    return brokers ? brokers->ServerValues->Values(name) : std::string();
}

// Program forms are read with fields of every class the data-set runtime publishes.
const bool kFieldClassesRegistered = [] {
    // Every class is registered once, at static initialisation, so a form stream naming any of
    // these field classes can be read before the first form is built.
    for (const TClass* cls : {&TField::StaticClass(),          &TStringField::StaticClass(),
                              &TFixedCharField::StaticClass(), &TWideStringField::StaticClass(),
                              &TNumericField::StaticClass(),   &TIntegerField::StaticClass(),
                              &TSmallintField::StaticClass(),  &TWordField::StaticClass(),
                              &TAutoIncField::StaticClass(),   &TLargeintField::StaticClass(),
                              &TFloatField::StaticClass(),     &TCurrencyField::StaticClass(),
                              &TBCDField::StaticClass(),       &TBooleanField::StaticClass(),
                              &TDateTimeField::StaticClass(),  &TDateField::StaticClass(),
                              &TTimeField::StaticClass(),      &TBinaryField::StaticClass(),
                              &TBytesField::StaticClass(),     &TVarBytesField::StaticClass(),
                              &TBlobField::StaticClass(),      &TMemoField::StaticClass(),
                              &TDataSetField::StaticClass()})
        RegisterClass(*cls);
    // The value itself is never read; the constructor names it only so the initialiser stays in
    // the program.
    return true;
}();

// Registers one handler per function-key message on TfrmRadical's class. Each handler turns the
// message into a call of the matching virtual HandleFnKey, so a descendant's override receives
// keys sent by controls as well as keys typed on the form.
const bool kRadicalHandlers = [] {
    struct Key {
        uint32_t msg;
        Word key;
        void (TfrmRadical::*handler)(Word&, TWinControl*);
    };
    // Each entry pairs a message with the key code handed to the handler and the member to call.
    // For example, WM_KZ_F3 calls HandleF3Key with VK_F3.
    for (Key k : {Key{WM_KZ_F2, VK_F2, &TfrmRadical::HandleF2Key},
                  Key{WM_KZ_F3, VK_F3, &TfrmRadical::HandleF3Key},
                  Key{WM_KZ_F4, VK_F4, &TfrmRadical::HandleF4Key},
                  Key{WM_KZ_F11, VK_F11, &TfrmRadical::HandleF11Key}})
        RegisterMessageHandler(TfrmRadical::StaticClass(), k.msg, [k](TObject* self, TMessage& m) {
            // The handler is registered for TfrmRadical's class, so the object receiving the
            // message is taken as that form.
            auto* form = static_cast<TfrmRadical*>(self);
            // Does what FormKeyDown's F2 case does: the lookup state is cleared before the F2
            // handler runs. A message-driven F2 is therefore not taken for a capture started by
            // GetBaseClassParam or SetReturn.
            if (k.msg == WM_KZ_F2) form->LookupState = 0;
            // The handler takes the key by reference. This local copy gives it somewhere to write;
            // changes do not travel back into the message.
            Word key = k.key;
            // The message carries the control as its second parameter, as window messages do.
            auto* control =
                reinterpret_cast<TWinControl*>(m.LParam);  // NOLINT(performance-no-int-to-ptr)
            (form->*k.handler)(key, control);
        });
    return true;
}();

}  // namespace

// DescribeClass publishes these names so that the SetPropText bindings in the constructor can
// reach methods and properties by name.
KZ_DEFINE_CLASS(TfrmRadical, TKZForm)
void TfrmRadical::DescribeClass(TClassBuilder<TfrmRadical>& b) {
    b.Property("VersionText", &TfrmRadical::VersionText)
        .Property("StartParamText", &TfrmRadical::StartParamText)
        .Property("ReturnCode", &TfrmRadical::ReturnCode)
        .Property("ModuleFileName", &TfrmRadical::ModuleFileName)
        .Method("FormCreate", &TfrmRadical::FormCreate)
        .Method("FormDestroy", &TfrmRadical::FormDestroy)
        .Method("FormClose", &TfrmRadical::FormClose)
        .Method("FormKeyDown", &TfrmRadical::FormKeyDown)
        .Method("FormKeyPress", &TfrmRadical::FormKeyPress)
        .Method("FormResize", &TfrmRadical::FormResize)
        .Method("FormShow", &TfrmRadical::FormShow)
        .Method("FormPaint", &TfrmRadical::FormPaint);
}

// Binds each form event to the published method of the same name, so each string here must match a
// name given to Method in DescribeClass. Naming the two registration constants in the body keeps
// their static initialisers in the program.
TfrmRadical::TfrmRadical(TComponent* owner) : TKZForm(owner) {
    (void)kRadicalHandlers;
    (void)kFieldClassesRegistered;
    SetPropText(this, "OnCreate", "FormCreate");
    SetPropText(this, "OnDestroy", "FormDestroy");
    SetPropText(this, "OnClose", "FormClose");
    SetPropText(this, "OnKeyDown", "FormKeyDown");
    SetPropText(this, "OnKeyPress", "FormKeyPress");
    SetPropText(this, "OnResize", "FormResize");
    SetPropText(this, "OnShow", "FormShow");
    SetPropText(this, "OnPaint", "FormPaint");
}

TfrmRadical::~TfrmRadical() = default;

// ---- creation and opening ----

void TfrmRadical::FormCreate(TObject* sender) {
    // The base form is created first. The broker is then made with the form as owner, and named,
    // before anything below reads Brokers.
    TKZForm::FormCreate(sender);
    Brokers = new TBrokers(this);
    Brokers->SetName("Brokers");
    TranslateOnShow = false;
    UserRights = InitialRights();
    // 511 is binary 111111111, so switches 0..8 start on and 9..15 off.
    FunctionSwitches = TFunctionSwitches(511);
    StartParamText.clear();
    OpenMode = 0;
    // A stand-alone run opens itself here, during creation. A hosted form is left for its host to
    // open through OpenWithParams.
    if (!IsHosted()) OpenStandAlone();
    Application()->HintPause = 100;
    Application()->HintHidePause = 500000;
    LookupState = 0;
}

// Any failure is caught, shown and recorded in OpenFailed. FormPaint then closes the window at its
// first paint, not while it is still being created.
void TfrmRadical::OpenStandAlone() {
    // A developer's run without a host: the work center's manager in this process, and the
    // fixed test company.
    Brokers->Manager = CreateOleObject("ZenithWorkCenter.Manager");
    // The fixed test company of the generation.
    const std::string company = kGeneration6 ? "PRTest60" : "PRTest65";
    try {
        // The developer's password comes from KZN_PASSWORD, as for a headless host.
        std::vector<Variant> connect{Variant("KZ"), Variant(company)};
        // The password is added as a third argument only when KZN_PASSWORD is set and not empty;
        // otherwise Connect gets two arguments.
        if (const char* password = std::getenv("KZN_PASSWORD"); password && *password)
            connect.emplace_back(std::string(password));
        // A false answer from Connect becomes an exception, so it takes the same message-and-fail
        // path as any other error.
        if (!Brokers->Manager.Call("Connect", connect).AsBoolean())
            throw Exception("User KZ cannot sign in to company " + company);
        // The array follows the layout OpenWithParams reads: user, company, company database, host
        // window (here 0) and extra parameter. OpenWithParams returns true unless it throws, so a
        // failure normally reaches OpenFailed through the catch below.
        OpenFailed = !OpenWithParams(VarArrayOf({Variant("KZ"), Variant(company), Variant(company),
                                                 Variant(0), Variant(std::string())}));
    } catch (const std::exception& e) {
        Application()->MessageBox(e.what(), "Error!!", MB_OK | MB_ICONERROR);
        OpenFailed = true;
    }
}

namespace {
// The file the framework's own code runs from (the plug-in, or a program's executable).
std::string FrameworkModuleFile() {
    // dladdr reports the file of the loaded object that holds the given address, here this very
    // function. A zero result or a missing file name falls back to the executable's file name.
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&FrameworkModuleFile), &info) != 0 && info.dli_fname)
        return info.dli_fname;
    return GetModuleFileName();
}
}  // namespace

// Fills ModuleFileName when it is empty, so the first call fixes the name that later calls and
// ShowFileProperties use.
bool TfrmRadical::IsHosted() {
    if constexpr (kGeneration6) {
        // Hosted exactly when the framework runs from a shared library.
        if (ModuleFileName.empty()) ModuleFileName = FrameworkModuleFile();
        // Extensions compare without case. "prog.SO" and "prog.dll" count as hosted; "prog" with
        // no extension does not.
        const std::string ext = ExtractFileExt(ModuleFileName);
        return SameText(ext, ".so") || SameText(ext, ".dll");
    }
    // A module that is the running executable is a stand-alone run; a plug-in is hosted.
    if (!ModuleFileName.empty())
        return !SameText(ExtractFileName(ModuleFileName), ExtractFileName(GetModuleFileName()));
    // With no module name yet, a host application that runs programs makes the form hosted.
    // Otherwise the executable's own file name is recorded, so later calls find the two names
    // equal and answer false again.
    if (Application()->HostsPrograms) return true;
    ModuleFileName = ExtractFileName(GetModuleFileName());
    return false;
}

std::string TfrmRadical::GetProgramCode() const {
    // Generation 6 always names the program by the file its own code runs from.
    const std::string module = kGeneration6 ? FrameworkModuleFile() : ModuleFileName;
    // No module name gives an empty code, and with it no help topic.
    if (module.empty()) return {};
    std::string name = ExtractFileName(module);
    // Only the part of the file name before its first dot counts, e.g. "prg01x.dll" is cut to
    // "prg01x".
    size_t dot = name.find('.');
    size_t end = dot == std::string::npos ? name.size() : dot;
    // Step back from the first "." to the last digit before it.
    size_t i = end;
    // Drops the trailing non-digits of that part, so "prg01x" becomes "PRG01". A name with no
    // digit at all shrinks to an empty code.
    while (i > 0 && !(name[i - 1] >= '0' && name[i - 1] <= '9'))
        --i;
    return UpperCase(name.substr(0, i));
}

// Sets the settings and the broker's user, company and program before BindServices and
// LoadSysInfo. It then loads the user context and rights, converts and translates the form and
// builds its caption. AfterOpen gives descendants their turn; the host window and alias are taken
// only after it.
bool TfrmRadical::OpenWithParams(const Variant& param) {
    SetVisible(false);
    bool hosted = IsHosted();
    // A non-array parameter gives -1, so every element read below is empty.
    int upper = param.IsArray() ? VarArrayHighBound(param, 1) : -1;
    if (hosted) {
        // A hosted call with fewer than five elements shows a message and posts WM_CLOSE. The
        // opening below still runs; the close arrives later through the message queue.
        if (upper < 4) {
            Brokers->ShowMessage("E", "000038");
            Application()->PostMessage(this, WM_CLOSE);
        } else {
            ExtraParam = param[4];
        }
    } else {
        // Without a host, the extra parameter is a one-element array holding an array with one
        // empty variant.
        ExtraParam = VarArrayOf({VarArrayOf({Variant()})});
    }
    // Indexes past the array's top give an empty string instead of reading outside it.
    auto element = [&](int i) { return i <= upper ? VarToStr(param[i]) : std::string(); };
    VersionType = Brokers->VersionType();
    ProductID = Brokers->ProductID();
    PrepareSettings();
    Brokers->UserID = element(0);
    Brokers->CompanyID = element(1);
    Brokers->CompanyDB = element(2);
    // GetProgramCode already upper-cases its result. Upper-casing again keeps the ID upper-case
    // even when a descendant's override does not.
    Brokers->ProgramID = UpperCase(GetProgramCode());
    Brokers->BindServices();
    Brokers->LoadSysInfo();
    // Runs after LoadSysInfo; it reads the broker's system values and the server's values about
    // the user.
    LoadUserContext();
    ConvertOnce();
#if KZ_GENERATION != 6
    TranslateSelf(true);
#endif
    if (auto* module = DataModule) {
        module->LocalizeFields();
#if KZ_GENERATION != 6
        ApplyLanguageBelowBase(module, true);
#endif
    }
    std::string caption = Brokers->ProgramName;
    // Product 5 appends an edition suffix to the caption. Generation 6 uses the fixed text; the
    // others look it up, with that text as the fallback.
    if (ProductID == 5)
        caption += kGeneration6 ? std::string("-普及版")
                                : GetLangText("TfrmRadical", "sPublicVer", "-普及版", false);
    // The caption is the program name, then any suffix, then the KZN002 system value in brackets.
    SetCaption(caption + "[" + Brokers->GetSysValue("KZN002") + "]");
    KzConverter()->ConvertForm(this);
    AfterOpen();
    // Element 3 is read as the host window only when the array has at least four elements;
    // otherwise the handle is 0.
    HostWindow = upper >= 3 ? static_cast<uintptr_t>(param[3].AsInt64()) : 0;
    // A blank ProgramName2 leaves ProgramAlias as it was.
    if (std::string alias = Trim(Brokers->ProgramName2); !alias.empty()) ProgramAlias = alias;
    // PrepareSettings leaves CompanyDB alone, so it is filled here from element 2.
    ClientSettings.CompanyDB = element(2);
    return true;
}

void TfrmRadical::PrepareSettings() {
    // Takes the ini's folder, file name and profile user and clears Flag. TfrmSingle calls this
    // first and then adds its own settings.
    TKeystoneIniC ini;
    ClientSettings.WorkFolder = ini.IniDir;
    ClientSettings.ConfigFile = ini.IniFileName;
    ClientSettings.ThirdSetting = ini.ProfileUser;
    ClientSettings.Flag = false;
}

void TfrmRadical::LoadUserContext() {
    std::string sys001 = Brokers->GetSysValue("SYS001");
    int32_t value = 1;
    // SYS001 must parse as an integer. "3" gives 3, while an empty or non-numeric value gives 1.
    Sys001Value = TryStrToInt(sys001, value) ? value : 1;
    Sys002Text = Brokers->GetSysValue("SYS002");
    // Without a data module, or when ConnectServer fails, no server values are read and the rights
    // stay as InitialRights set them.
    if (!DataModule) return;
    DataModule->Brokers = Brokers;
    if (!DataModule->ConnectServer()) return;
    Brokers->UserGroup = ServerValue(Brokers, "USER_GROUP");
    // Generation 6 knows no extra rights.
    ExtraPower = kGeneration6 ? std::string() : ServerValue(Brokers, "EX_POWER");
    GroupList = ServerValue(Brokers, "GROUP_LIST");
    // DecodeRights replaces UserRights in every case. An empty POWER_DATA leaves only rights
    // 15..29 on and shows a message.
    if (!DecodeRights(ServerValue(Brokers, "POWER_DATA"), UserRights))
        Brokers->ShowMessage("E", "000004");
    DataModule->DateKind = Sys001Value;
    DataModule->DateSeparator = Sys002Text;
    std::vector<Variant> args{Variant(std::string(protocol::app::kWhatIsSqlType))};
    // The server's answer is cut to one byte. TfrmSingle sends a top-row limit before queries only
    // when this is 0.
    SqlType = static_cast<uint8_t>(
        DataModule->AppServer.Call(std::string(protocol::app::kWhatIs), args).AsInteger());
}

bool TfrmRadical::DecodeRights(const std::string& powerData, TUserRights& rights) {
    // These first lines give the result for empty text: rights 15..29 only. Text that is present
    // clears them again, starts from 0..14 and adds rights by position.
    rights.reset();
    for (int i = 15; i <= 29; ++i)
        rights.set(static_cast<size_t>(i));
    if (powerData.empty()) return false;
    std::vector<std::string> parts = SplitString(powerData, ',');
    // Pads to at least six parts so parts[1]..parts[5] can be read even from short text; parts[0]
    // is not read.
    parts.resize(std::max<size_t>(parts.size(), 6));
    rights.reset();
    for (int i = 0; i <= 14; ++i)
        rights.set(static_cast<size_t>(i));
    // These two parts compare as whole words without case. The position checks below need an exact
    // upper-case letter.
    if (SameText(parts[1], "Y")) rights.set(30);
    if (SameText(parts[2], "Y")) rights.set(31);
    // Right 37 is on for every non-empty text.
    rights.set(37);
    // Positions count from 1; only upper-case "Y" and "R" count.
    auto at = [](const std::string& s, size_t position) {
        // A position past the end reads as a space, so short text switches nothing on for it.
        return position <= s.size() ? s[position - 1] : ' ';
    };
    const std::string& p3 = parts[3];
    // Example: parts[3] "NYNNNNYR" sets 38 from position 2, 32 from the 'Y' at position 7 and 35
    // from the 'R' at position 8.
    for (size_t pos = 2; pos <= 6; ++pos)
        if (at(p3, pos) == 'Y') rights.set(36 + pos);  // 2..6 → 38..42
    if (at(p3, 7) == 'Y') rights.set(32);
    if (at(p3, 7) == 'R') rights.set(34);
    if (at(p3, 8) == 'Y') rights.set(33);
    if (at(p3, 8) == 'R') rights.set(35);
    if (at(p3, 9) == 'Y') rights.set(36);
    for (size_t pos = 10; pos <= 12; ++pos)
        if (at(p3, pos) == 'Y') rights.set(33 + pos);  // 10..12 → 43..45
    // Positions 1..7 of parts[4] map to rights 46..52, and those of parts[5] to 53..59. For
    // example, parts[5] "YN" sets 53 only.
    for (size_t pos = 1; pos <= 7; ++pos) {
        if (at(parts[4], pos) == 'Y') rights.set(45 + pos);  // 46..52
        if (at(parts[5], pos) == 'Y') rights.set(52 + pos);  // 53..59
    }
    return true;
}

int32_t TfrmRadical::CallServerFunction(const std::string& name, const std::string& text) {
    Variant result;
    // The server's answer variant is filled but dropped; only ExecWork's code is returned.
    return Brokers->ExecWork(name, Variant(text), true, result,
                             VarArrayOf({Variant(0), Variant(0), Variant()}));
}

void TfrmRadical::GetServerText(const std::string& name, std::string& text) {
    text = Brokers->GetSysValue(name);
}

const TClass* TfrmRadical::DataModuleClass() const {
    // A descendant overrides this with its own module class, and CreateDataModule instantiates
    // whatever it returns.
    return &TDataModule::StaticClass();
}

TComponent* TfrmRadical::CreateDataModule() {
    // The module is created with the form as owner. DataModule is set only when the module is a
    // TdmRadical; otherwise it keeps its earlier value, while the caller still gets the module.
    auto* module = static_cast<TComponent*>(DataModuleClass()->CreateInstance(this));
    if (auto* radical = As<TdmRadical>(module)) DataModule = radical;
    return module;
}

// ---- closing ----

void TfrmRadical::FormDestroy(TObject*) {
    TObject::Free(OwnedObject);
    // Cleared after freeing, so a second destroy call has nothing left to free.
    OwnedObject = nullptr;
}

void TfrmRadical::FormClose(TObject*, TCloseAction&) {
    if (!DataModule) return;
    // Each connection is closed only when it exists and is connected. Without a data module
    // nothing is closed.
    if (DataModule->MIDAS && DataModule->MIDAS->Connected()) DataModule->MIDAS->Close();
    if (DataModule->scLookUpData && DataModule->scLookUpData->Connected())
        DataModule->scLookUpData->Close();
}

// ---- showing, painting, moving ----

void TfrmRadical::FormShow(TObject* sender) {
    TKZForm::FormShow(sender);
    // A minimized window is restored before AfterShow runs.
    if (WindowState == wsMinimized) WindowState = wsNormal;
    AfterShow();
    BringToFront();
}

void TfrmRadical::FormPaint(TObject*) {
    // Closes a form whose stand-alone opening failed, at its first paint.
    if (OpenFailed) Close();
}

void TfrmRadical::FormResize(TObject*) {
    // The host's window is repainted when a program window moves or resizes over it; here
    // the window system does that itself, so there is nothing to ask of it.
}

// ---- keys ----

void TfrmRadical::FocusControlOf(TWinControl* control) {
    if (!control) return;
    // Checks only the direct parent for a grid, unlike InGrid, which climbs all the way up.
    if (control->Parent() && control->Parent()->Is<TCustomGrid>()) return;
    if (control->CanFocus()) control->SetFocus();
}

// The four function-key handlers only move focus here. Descendants override them, and both
// FormKeyDown and the function-key messages reach those overrides.
void TfrmRadical::HandleF2Key(Word&, TWinControl* control) {
    FocusControlOf(control);
}
void TfrmRadical::HandleF3Key(Word&, TWinControl* control) {
    FocusControlOf(control);
}
void TfrmRadical::HandleF4Key(Word&, TWinControl* control) {
    FocusControlOf(control);
}
void TfrmRadical::HandleF11Key(Word&, TWinControl* control) {
    FocusControlOf(control);
}

void TfrmRadical::FormKeyDown(TObject*, Word& key, TShiftState shift) {
    // Keys are acted on but left unchanged, so the control and later handlers still see them.
    TWinControl* active = ActiveControl();
    switch (key) {
        case VK_F1:
            ShowHelp();
            break;
        case VK_F2:
            LookupState = 0;
            HandleF2Key(key, active);
            break;
        case VK_F3:
            HandleF3Key(key, active);
            break;
        case VK_F4:
            HandleF4Key(key, active);
            break;
        case VK_F11:
            HandleF11Key(key, active);
            break;
        case 'V':
            // Only Ctrl+Alt+V without Shift opens the properties; with Shift added it does nothing
            // here.
            if (shift.Contains(ssCtrl) && shift.Contains(ssAlt) && !shift.Contains(ssShift))
                ShowFileProperties();
            break;
        default:
            break;
    }
}

void TfrmRadical::FormKeyPress(TObject*, char& key) {
    // Enter outside a grid is swallowed, and WM_NEXTDLGCTL with zero parameters moves the focus to
    // the next control. Inside a grid, Enter is left to the grid.
    if (key != '\r') return;
    TWinControl* active = ActiveControl();
    if (active && InGrid(active)) return;
    key = 0;
    Perform(WM_NEXTDLGCTL, 0, 0);
}

std::string TfrmRadical::HelpTopic() const {
    std::string code = GetProgramCode();
    // The fourth character of the program code picks the kind. "XYZI07" gives "1" for I, then "1",
    // then its last two characters: "1107". "XYZA15" gives "6415". Any other kind, or Q in
    // generation 6, gives an empty topic and no help.
    if (code.size() < 4) return {};
    char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(code[3])));
    // Generation 6 has no help for query jobs ("Q").
    std::string prefix = kind == 'I' || (kind == 'Q' && !kGeneration6) ? "1"
                         : kind == 'A'                                 ? "6"
                         : kind == 'M'                                 ? "8"
                                                                       : "";
    if (prefix.empty()) return {};
    return prefix + (kind == 'I' ? "1" : "4") + code.substr(code.size() - 2);
}

std::string TfrmRadical::GetHelpKeyword(const std::string& topic) const {
    TWinControl* active = ActiveControl();
    // Takes three characters starting from the third: "XXABC9" gives "ABC". A name of two
    // characters or fewer gives "".
    auto middle = [](const std::string& field) {
        return field.size() > 2 ? field.substr(2, 3) : std::string();
    };
    // In a grid, the keyword comes from the nearest control up the chain that publishes
    // SelectedField: topic + "2" + the middle of that field's name. If no control publishes it,
    // the keyword is topic + "0000".
    if (active && InGrid(active)) {
        for (const TControl* c = active; c; c = c->Parent())
            if (const TPropInfo* info = GetPropInfo(c, "SelectedField"); info) {
                auto* field = As<TField>(GetObjectProp(const_cast<TControl*>(c), "SelectedField"));
                return topic + "2" + (field ? middle(field->FieldName()) : std::string());
            }
        return topic + "0000";
    }
    // Outside a grid, a control bound to a data set named "cdsMain" gives topic + "1" + the middle
    // of its DataField. For example, topic "1107" with field "XXQTY1" gives "11071QTY".
    if (active && Active()) {
        if (auto* source = As<TDataSource>(
                GetPropInfo(active, "DataSource") ? GetObjectProp(active, "DataSource") : nullptr);
            source && source->DataSet() && source->DataSet()->Name() == "cdsMain")
            return topic + "1" + middle(GetPropText(active, "DataField"));
    }
    return topic + "0000";
}

std::string TfrmRadical::CurrentHelpKeyword() const {
    std::string topic = HelpTopic();
    return topic.empty() ? std::string() : GetHelpKeyword(topic);
}

void TfrmRadical::ShowHelp() {
    std::string keyword = CurrentHelpKeyword();
    // An empty keyword means the program has no help topic, so nothing is asked of the host.
    if (keyword.empty()) return;
    // The host gets one array holding the first three characters of the program code and the
    // keyword; a failed call is swallowed below.
    std::vector<Variant> args{
        VarArrayOf({Variant(GetProgramCode().substr(0, 3)), Variant(keyword)})};
    try {
        Brokers->Manager.Call("CallHelp", args);
    } catch (const std::exception&) {
        // Help that cannot be shown is not an error of the program.
    }
}

void TfrmRadical::ShowFileProperties() {
    ShellExecute("properties", ModuleFileName);
}

// ---- lookups ----

void TfrmRadical::GetBaseClassParam(TObject* sender, TLookupParams& param) {
    // LookupOpenParam is cleared first. While LookupState is 1, whatever the F2 handler stores
    // through StoreLookupRequest lands in LookupOpenParam and is copied into param; the rest of
    // param comes from the form's own settings.
    LookupState = 1;
    LookupOpenParam = Variant();
    Word key = VK_F2;
    HandleF2Key(key, As<TWinControl>(sender));
    param.OpenParam = LookupOpenParam;
    param.Sys001 = Sys001Value;
    param.Sys002 = Sys002Text;
    // Edit follows right 32 or 34, and delete right 33 or 35. These are a 'Y' or 'R' at position 7
    // or 8 of the third POWER_DATA part.
    param.RightsEdit = UserRights.test(32) || UserRights.test(34);
    param.RightsDelete = UserRights.test(33) || UserRights.test(35);
    param.FastInput = FastInput;
    // Both functions capture the form, so they hold only while it lives.
    param.ToDisplay = [this](const Variant& v) { return ToDisplay(v); };
    param.FromDisplay = [this](const Variant& v) { return FromDisplay(v); };
    param.Caption = Caption();
    param.UICodePage = UICodePage();
    // Cleared afterwards, so later F2 presses are no longer lookup captures.
    LookupState = 0;
}

void TfrmRadical::SetReturn(TObject* sender, TLookupParams& param) {
    LookupState = 2;
    // The answer is stored before the F2 handler runs, so that handler can read it through
    // StoredLookupAnswer while LookupState is 2.
    LookupReturn = param.Return;
    Word key = VK_F2;
    HandleF2Key(key, As<TWinControl>(sender));
    LookupState = 0;
}

// ---- helpers for descendants ----

void TfrmRadical::RebindDataSource(TComponent* source) {
    // Walks only the components this form owns. Those with no DataSource property, with none set,
    // or already pointing at source are left alone; one pointing at another object of the same
    // name is moved to source.
    if (!source) return;
    for (int i = 0; i < ComponentCount(); ++i) {
        TComponent* c = Components(i);
        if (!GetPropInfo(c, "DataSource")) continue;
        auto* current = As<TComponent>(GetObjectProp(c, "DataSource"));
        if (current && current != source && current->Name() == source->Name())
            SetObjectProp(c, "DataSource", source);
    }
}

void TfrmRadical::ArrangeToolButtons(TWinControl* toolbar) {
    if (!toolbar) return;
    // Each visible button starts where the previous one ended, and hidden ones take no room. For
    // example, widths 23, hidden, 30 give lefts 0 and 23.
    int x = 0;
    for (int i = 0; i < toolbar->ControlCount(); ++i) {
        TControl* button = toolbar->Controls(i);
        if (!button->Visible()) continue;
        button->SetLeft(x);
        x = button->Left() + button->Width();
    }
}

}  // namespace kz
