// TDLLMTCtrller.
#include "framework/forms/dll_controller.h"

#include "framework/data/generation.h"

#include <dlfcn.h>

#include "platform/rtl/sysutils.h"

namespace kz {

KZ_DEFINE_CLASS(TDLLMTCtrller, TDLLBaseController)
void TDLLMTCtrller::DescribeClass(TClassBuilder<TDLLMTCtrller>&) {}

namespace {

const char* const kTooOld = "This program's version is too old, please update.";
const char* const kHostTooOld = "ZenithWorkCenter version too old,please update.";
const char* const kHostTooOldBang = "ZenithWorkCenter version too old,please update!";

void ShowText(const std::string& text) {
    Application()->MessageBox(text, Application()->Title, MB_OK);
}

// Always throws, and the message names the variable that was not assigned.
[[noreturn]] void InternalError(const char* variable) {
    throw Exception(std::string("KZN DLL Internal Error :\rNot Assign \"") + variable +
                    "\" varible");
}

// The path of the file a code address lies in.
std::string ModuleOf(const void* address) {
    // dladdr fills info for the loaded module that contains the address. The result is empty for a
    // null address or one outside any loaded module.
    Dl_info info{};
    if (address && dladdr(address, &info) != 0 && info.dli_fname) return info.dli_fname;
    return {};
}

}  // namespace

// Creates the controller from controllerClass. An instance that is not a TDLLBaseController is
// freed before the error is raised. Only a TDLLMTCtrller receives the form class and the module
// path; any other controller is returned without them.
TDLLBaseController* CreateProgramController(const TClass* controllerClass, const TClass* formClass,
                                            const void* moduleAddress) {
    if (!controllerClass) InternalError("DLLControllerClass");
    TObject* object = controllerClass->CreateInstance(nullptr);
    auto* controller = As<TDLLBaseController>(object);
    if (!controller) {
        TObject::Free(object);
        InternalError("DLLControllerClass");
    }
    if (auto* mt = As<TDLLMTCtrller>(controller)) {
        mt->FormClass = formClass;
        mt->ModulePath = ModuleOf(moduleAddress);
    }
    return controller;
}

// Closes with silent 0, so the close handlers still run when the controller goes away with its
// form open.
TDLLMTCtrller::~TDLLMTCtrller() {
    if (Form) CloseForm(0);
}

void TDLLMTCtrller::GetVersionText(std::string& text) {
    if (Form) text = Form->VersionText;
}

WordBool TDLLMTCtrller::GetVisible() {
    return Form && Form->Visible() ? kWordTrue : kWordFalse;
}

void TDLLMTCtrller::SetVisible(WordBool value) {
    if (!Form) return;
    Form->SetVisible(value != 0);
    if (value == 0) return;
    if (Form->WindowState == wsMinimized) Form->WindowState = wsNormal;
    Form->BringToFront();
}

uintptr_t TDLLMTCtrller::GetWindowHandle() {
    return Form ? Form->Handle() : 0;
}

void TDLLMTCtrller::CheckHostVersion() {
    try {
        // The plug-in's dependency version must equal the host's "DependencyVersion" property;
        // each direction of mismatch shows and raises its own text.
        if (kDependencyVersion < Manager.GetProperty("DependencyVersion").AsInteger()) {
            ShowText(kTooOld);
            throw Exception(kTooOld);
        }
        if (kDependencyVersion > Manager.GetProperty("DependencyVersion").AsInteger()) {
            ShowText(kHostTooOld);
            throw Exception(kHostTooOld);
        }
    } catch (const std::exception& e) {
        ShowText(kHostTooOldBang);
        throw Exception(std::string(kHostTooOldBang) + e.what());
    }
}

// The form is created only on the first Open, and later calls reuse it. The result is 0 only when
// OpenWithParams succeeds, otherwise -1.
int32_t TDLLMTCtrller::Open(const Variant& param) {
    int32_t result = -1;
    if (!Form) {
        if (!FormClass) InternalError("frmRadicalClass");
        auto* form = As<TfrmRadical>(FormClass->CreateInstance(nullptr));
        if (!form) InternalError("frmRadicalClass");
        Form = form;
        // Generation 6 takes neither the plug-in's path from the host nor the host's version:
        // the form finds its own file, and any host is accepted.
        if (!kGeneration6) {
            Form->SetModuleFileName(ModulePath);
            CheckHostVersion();
        }
        // The form's broker gets the host's manager before NotifyCreated tells anyone that the
        // form exists.
        Form->Brokers->Manager = Manager;
        NotifyCreated();
    }
    InstallHooks();
    if (Form->OpenWithParams(param)) result = 0;
    return result;
}

void TDLLMTCtrller::InstallHooks() {
    // A second Open on the same form must not chain a hook to itself.
    auto hook = [](auto& event, auto& saved, auto mine) {
        if (event == mine) return;
        saved = event;
        event = mine;
    };
    // Each hook keeps the form's previous handler so that the controller's handler can call it
    // first.
    hook(Form->OnShow, SavedOnShow, TNotifyEvent(this, &TDLLMTCtrller::FormShown));
    hook(Form->OnHide, SavedOnHide, TNotifyEvent(this, &TDLLMTCtrller::FormHidden));
    hook(Form->OnDestroy, SavedOnDestroy, TNotifyEvent(this, &TDLLMTCtrller::FormDestroyed));
    hook(Form->OnClose, SavedOnClose, TCloseEvent(this, &TDLLMTCtrller::FormClosed));
}

// Reads param[1]. If that item is a non-empty array, its element 0 is the text and its element 1
// the value; otherwise the item itself is the text. For example, [x, ["ABC", 5]] gives text "ABC"
// and value 5. Any failure while reading gives -1.
int32_t TDLLMTCtrller::SetStartParam(const Variant& param) {
    if (!Form || param.IsEmptyOrNull() || !param.IsArray()) return -1;
    try {
        Variant item = param[1];
        if (item.IsArray() && !item.IsEmptyOrNull()) {
            Form->StartParamText = VarToStr(item[0]);
            Form->StartParamValue = item[1];
        } else {
            Form->StartParamText = VarToStr(item);
        }
    } catch (const std::exception&) {
        return -1;
    }
    return 0;
}

// Only clears switches and never sets one. For example, hostBits 0b00001101 has bits 1 and 4–7
// clear, so elements 3, 4, 5, 6 and 7 are reset.
void TDLLMTCtrller::WithdrawSwitches(TFunctionSwitches& switches, int32_t hostBits) {
    // Host bit → switch element; the first four are not in order.
    static constexpr int kElement[8] = {0, 3, 2, 1, 4, 5, 6, 7};
    for (int bit = 0; bit < 8; ++bit)
        if ((hostBits & (1 << bit)) == 0) switches.reset(static_cast<size_t>(kElement[bit]));
}

// Modes 1–5 pass through unchanged, and 7 and 8 pass through and take the parameter. 10 becomes 9
// with the parameter, 12 becomes 10, and 13 becomes 11 (0 in generation 6). Every other mode gives
// 0.
uint8_t TDLLMTCtrller::TranslateOpenMode(int32_t hostMode, bool& takesParam) {
    takesParam = false;
    switch (hostMode) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
            return static_cast<uint8_t>(hostMode);
        case 7:
        case 8:
            takesParam = true;
            return static_cast<uint8_t>(hostMode);
        case 10:
            takesParam = true;
            return 9;
        case 12:
            return 10;
        case 13:
            // Generation 6 has no import mode.
            return kGeneration6 ? 0 : 11;
        default:
            return 0;
    }
}

int32_t TDLLMTCtrller::SetOpenMode(int32_t mode, int32_t switches, const Variant& param) {
    if (!Form) return -1;
    WithdrawSwitches(Form->FunctionSwitches, switches);
    Form->ApplyFunctionSwitches();
    bool takesParam = false;
    Form->OpenMode = TranslateOpenMode(mode, takesParam);
    // ModeParam is overwritten only for modes that take a parameter, so any other mode leaves the
    // earlier value in place.
    if (takesParam) Form->ModeParam = param;
    return 0;
}

void TDLLMTCtrller::ShowModalForm(Variant& result) {
    if (!Form) return;
    Form->ShowModal();
    // Closing the modal form can destroy it, and FormDestroyed then clears Form; the check keeps
    // ReturnValue from being read off a freed form.
    if (Form) result = Form->ReturnValue;
    CloseForm(0);
}

void TDLLMTCtrller::CloseForm(int32_t silent) {
    // The guard skips a form that is already gone or being destroyed. Form is not cleared here;
    // FormDestroyed clears it.
    if (!Form || Form->IsDestroying()) return;
    // With silent 0, FormClosed runs with caHide first, so the form's saved OnClose handler and
    // the base controller both see the close.
    if (silent == 0) {
        TCloseAction action = caHide;
        FormClosed(Form, action);
    }
    TObject::Free(Form);
}

int32_t TDLLMTCtrller::GetConnectionInfo(Variant& info) {
    if (!Form) return -1;
    TBrokers* b = Form->Brokers;
    // The order is fixed: user, company, program ID, program name.
    info = VarArrayOf({Variant(b->UserID), Variant(b->CompanyID), Variant(b->ProgramID),
                       Variant(b->ProgramName)});
    return 0;
}

void TDLLMTCtrller::FormShown(TObject* sender) {
    SavedOnShow(sender);
    TDLLBaseController::FormShown(sender);
}

void TDLLMTCtrller::FormHidden(TObject* sender) {
    SavedOnHide(sender);
    TDLLBaseController::FormHidden(sender);
}

// The return code and value are taken before Form is cleared so that they outlive the form. Form
// becomes nullptr even when it was already null.
void TDLLMTCtrller::FormDestroyed(TObject* sender) {
    if (Form) {
        ResultCode = Form->ReturnCode;
        ResultValue = Form->ReturnValue;
        SavedOnDestroy(sender);
        DoNotify(kNotifyDestroyed);
    }
    Form = nullptr;
}

void TDLLMTCtrller::FormClosed(TObject* sender, TCloseAction& action) {
    SavedOnClose(sender, action);
    TDLLBaseController::FormClosed(sender, action);
}

}  // namespace kz
