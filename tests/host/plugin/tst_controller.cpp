// TSTQ01C: a small program plug-in for the host's tests. Its controller follows the module
// controller's contract (version check, form event hooks, notifications) around a plain form,
// so that a host run shows what crosses the plug-in boundary.
#include "framework/data/module_controller.h"
#include "platform/vcl/forms.h"
#include "tests/host/plugin/tst_script_controls.h"

namespace kz {
namespace {

class TfrmTst : public TForm {
    KZ_CLASS(TfrmTst, TForm)
  public:
    explicit TfrmTst(TComponent* owner) : TForm(owner) {
        SetCaption("TSTQ01");
        AddScriptControls(this);
    }
    std::string VersionText = "1.0.0";
    int32_t ReturnCode = 0;
    Variant ReturnValue;
    std::string StartParamText;
    int32_t OpenMode = 0;
};
KZ_DEFINE_CLASS(TfrmTst, TForm)
void TfrmTst::DescribeClass(TClassBuilder<TfrmTst>&) {}

class TTstController : public TDLLBaseController {
    KZ_CLASS(TTstController, TDLLBaseController)
  public:
    TTstController() = default;
    ~TTstController() override {
        if (form_) CloseForm(0);
    }

    void GetVersionText(std::string& text) override {
        if (form_) text = form_->VersionText;
    }
    WordBool GetVisible() override { return form_ && form_->Visible() ? kWordTrue : kWordFalse; }
    void SetVisible(WordBool value) override {
        if (form_) form_->SetVisible(value != 0);
    }
    uintptr_t GetWindowHandle() override { return form_ ? form_->Handle() : 0; }

    int32_t Open(const Variant& param) override {
        if (!form_) {
            form_ = New<TfrmTst>(nullptr);
            if (Manager.GetProperty("DependencyVersion").AsInteger() != kDependencyVersion)
                throw Exception("ZenithWorkCenter version too old,please update!");
            user_ = VarToStr(param[0]);
            company_ = VarToStr(param[1]);
            NotifyCreated();
        }
        Hook(form_->OnShow, savedOnShow_, TNotifyEvent(this, &TTstController::FormShown));
        Hook(form_->OnHide, savedOnHide_, TNotifyEvent(this, &TTstController::FormHidden));
        Hook(form_->OnDestroy, savedOnDestroy_, TNotifyEvent(this, &TTstController::FormDestroyed));
        Hook(form_->OnClose, savedOnClose_, TCloseEvent(this, &TTstController::FormClosed));
        return 0;
    }
    int32_t SetStartParam(const Variant& param) override {
        if (!form_ || !param.IsArray()) return -1;
        form_->StartParamText = VarToStr(param[1]);
        return 0;
    }
    int32_t SetOpenMode(int32_t mode, int32_t, const Variant&) override {
        if (!form_) return -1;
        form_->OpenMode = mode;
        return 0;
    }
    void ShowModalForm(Variant& result) override {
        if (!form_) return;
        form_->ShowModal();
        result = form_->ReturnValue;
        CloseForm(0);
    }
    void CloseForm(int32_t silent) override {
        if (!form_ || form_->IsDestroying()) return;
        if (silent == 0) {
            TCloseAction action = caHide;
            FormClosed(form_, action);
        }
        TObject::Free(form_);
    }
    int32_t GetConnectionInfo(Variant& info) override {
        if (!form_) return -1;
        info = VarArrayOf({user_, company_, "TSTQ01", "TSTQ01"});
        return 0;
    }
    bool HasNoForm() override { return form_ == nullptr; }

    void FormShown(TObject* sender) override {
        savedOnShow_(sender);
        TDLLBaseController::FormShown(sender);
    }
    void FormHidden(TObject* sender) override {
        savedOnHide_(sender);
        TDLLBaseController::FormHidden(sender);
    }
    void FormDestroyed(TObject* sender) override {
        if (form_) {
            ResultCode = form_->ReturnCode;
            ResultValue = form_->ReturnValue;
            savedOnDestroy_(sender);
            DoNotify(kNotifyDestroyed);
        }
        form_ = nullptr;
    }
    void FormClosed(TObject* sender, TCloseAction& action) override {
        savedOnClose_(sender, action);
        TDLLBaseController::FormClosed(sender, action);
    }

  private:
    // Installs the controller's handler unless it is there already, keeping the form's own.
    template <class E>
    static void Hook(E& event, E& saved, E mine) {
        if (event == mine) return;
        saved = event;
        event = mine;
    }

    TfrmTst* form_ = nullptr;
    std::string user_;
    std::string company_;
    TNotifyEvent savedOnShow_;
    TNotifyEvent savedOnHide_;
    TNotifyEvent savedOnDestroy_;
    TCloseEvent savedOnClose_;
};
KZ_DEFINE_CLASS(TTstController, TDLLBaseController)
void TTstController::DescribeClass(TClassBuilder<TTstController>&) {}

}  // namespace
}  // namespace kz

extern "C" __attribute__((visibility("default"))) kz::TDLLBaseController* GetController() {
    return kz::New<kz::TTstController>();
}
