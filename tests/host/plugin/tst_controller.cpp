// TSTQ01C: a small program plug-in for the host's tests, built as every program is: the
// framework's controller around a root program form whose root data module signs in to the
// application server, so that a host run shows what crosses the plug-in boundary for real.
// Its main table (the currencies) is shown in grdMain, the exchange rates with three decimals.
#include "framework/data/dm_base.h"
#include "framework/forms/dll_controller.h"
#include "platform/vcl/dbgrids.h"
#include "tests/host/plugin/tst_script_controls.h"

namespace kz {
namespace {

class TdmTstq01 : public TdmBase {
    KZ_CLASS(TdmTstq01, TdmBase)
  public:
    explicit TdmTstq01(TComponent* owner) : TdmBase(owner) { QuantityDecimals->Add("3=MF007"); }
    void AfterConnect() override {
        TdmBase::AfterConnect();
        ApplyNumberFormats("cdsMain:MF007", FieldDecimals("MF007"), false);
    }
};
KZ_DEFINE_CLASS(TdmTstq01, TdmBase)
void TdmTstq01::DescribeClass(TClassBuilder<TdmTstq01>&) {}

class TfrmTstq01 : public TfrmRadical {
    KZ_CLASS(TfrmTstq01, TfrmRadical)
  public:
    explicit TfrmTstq01(TComponent* owner) : TfrmRadical(owner) {
        SetCaption("TSTQ01");
        VersionText = "1.0.0";
        AddScriptControls(this);
        CreateDataModule();
        auto* grid = new TDBGrid(this);
        grid->SetName("grdMain");
        grid->SetParent(this);
        grid->SetBounds(220, 200, 400, 120);
        grid->SetDataSource(static_cast<TdmTstq01*>(DataModule)->dsMain);
    }
    const TClass* DataModuleClass() const override { return &TdmTstq01::StaticClass(); }
};
KZ_DEFINE_CLASS(TfrmTstq01, TfrmRadical)
void TfrmTstq01::DescribeClass(TClassBuilder<TfrmTstq01>&) {}

}  // namespace
}  // namespace kz

KZ_PROGRAM_PLUGIN(kz::TDLLMTCtrller, kz::TfrmTstq01)
