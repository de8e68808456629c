// TDLLMTCtrller: the module controller of a program plug-in. It makes the program form, checks
// the host's version, hooks the form's show, hide, close and destroy events (keeping the form's
// own handlers) and tells the host what happens through the notification event.
//
// A program plug-in names its controller and form classes and exports GetController:
//
//   KZ_PROGRAM_PLUGIN(TDLLMTCtrller, TfrmCntq08)
#pragma once

#include "framework/data/module_controller.h"
#include "framework/forms/frm_radical.h"

namespace kz {

class TDLLMTCtrller : public TDLLBaseController {
    KZ_CLASS(TDLLMTCtrller, TDLLBaseController)
  public:
    TDLLMTCtrller() = default;
    ~TDLLMTCtrller() override;

    TfrmRadical* Form = nullptr;
    TNotifyEvent SavedOnShow;
    TNotifyEvent SavedOnHide;
    TNotifyEvent SavedOnDestroy;
    TCloseEvent SavedOnClose;

    // What the plug-in set while it started: the form class Open makes and the plug-in's own
    // file.
    const TClass* FormClass = nullptr;
    std::string ModulePath;

    void GetVersionText(std::string& text) override;
    WordBool GetVisible() override;
    void SetVisible(WordBool value) override;
    uintptr_t GetWindowHandle() override;
    int32_t Open(const Variant& param) override;
    int32_t SetStartParam(const Variant& param) override;
    int32_t SetOpenMode(int32_t mode, int32_t switches, const Variant& param) override;
    void ShowModalForm(Variant& result) override;
    void CloseForm(int32_t silent) override;
    int32_t GetConnectionInfo(Variant& info) override;
    bool HasNoForm() override { return Form == nullptr; }
    void FormShown(TObject* sender) override;
    void FormHidden(TObject* sender) override;
    void FormDestroyed(TObject* sender) override;
    void FormClosed(TObject* sender, TCloseAction& action) override;

    // The form's open mode for a host mode (0 for the modes the form does not know), and
    // whether the host's parameter goes with it.
    static uint8_t TranslateOpenMode(int32_t hostMode, bool& takesParam);
    // Clears the switches whose host bit is 0.
    static void WithdrawSwitches(TFunctionSwitches& switches, int32_t hostBits);

  private:
    void CheckHostVersion();
    void InstallHooks();
};

// Makes the controller for GetController: an instance of controllerClass that will make
// formClass; moduleAddress is any address inside the plug-in (its file becomes the form's
// module file). Raises the internal errors when a class is not set.
TDLLBaseController* CreateProgramController(const TClass* controllerClass, const TClass* formClass,
                                            const void* moduleAddress);

}  // namespace kz

// The class references of a program plug-in and its export.
#define KZ_PROGRAM_PLUGIN(ControllerClass, FormClass)                                             \
    namespace {                                                                                   \
    const ::kz::TClass* DLLControllerClass = &ControllerClass::StaticClass();                     \
    const ::kz::TClass* frmRadicalClass = &FormClass::StaticClass();                              \
    }                                                                                             \
    extern "C" __attribute__((visibility("default"))) ::kz::TDLLBaseController* GetController() { \
        return ::kz::CreateProgramController(DLLControllerClass, frmRadicalClass,                 \
                                             reinterpret_cast<const void*>(&GetController));      \
    }
