// TSTQ01C: a small program plug-in for the host's tests, built as every program is: the
// framework's controller around a root program form whose root data module signs in to the
// application server, so that a host run shows what crosses the plug-in boundary for real.
#include "framework/data/dm_radical.h"
#include "framework/forms/dll_controller.h"
#include "tests/host/plugin/tst_script_controls.h"

namespace kz {
namespace {

class TfrmTstq01 : public TfrmRadical {
    KZ_CLASS(TfrmTstq01, TfrmRadical)
  public:
    explicit TfrmTstq01(TComponent* owner) : TfrmRadical(owner) {
        SetCaption("TSTQ01");
        VersionText = "1.0.0";
        AddScriptControls(this);
        CreateDataModule();
    }
    const TClass* DataModuleClass() const override { return &TdmRadical::StaticClass(); }
};
KZ_DEFINE_CLASS(TfrmTstq01, TfrmRadical)
void TfrmTstq01::DescribeClass(TClassBuilder<TfrmTstq01>&) {}

}  // namespace
}  // namespace kz

KZ_PROGRAM_PLUGIN(kz::TDLLMTCtrller, kz::TfrmTstq01)
