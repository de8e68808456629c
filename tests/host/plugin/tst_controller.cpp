// TSTQ01C: a small program plug-in for the host's tests, built as every program is: the
// framework's controller around a program form whose single-table data module signs in to the
// application server, so that a host run shows what crosses the plug-in boundary for real.
// Its main table (the currencies) is shown in grdMain, the framework's data grid, the exchange
// rates with three decimals; it browses, sorts, searches, exports and saves its grid view.
#include "framework/controls/fdb_grid.h"
#include "framework/data/brokers.h"
#include "framework/data/dm_single.h"
#include "framework/forms/dll_controller.h"
#include "framework/forms/frm_base.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/shell.h"
#include "platform/vcl/stdctrls.h"
#include "tests/host/plugin/tst_script_controls.h"

namespace kz {
namespace {

class TdmTstq01 : public TdmSingle {
    KZ_CLASS(TdmTstq01, TdmSingle)
  public:
    explicit TdmTstq01(TComponent* owner) : TdmSingle(owner) { QuantityDecimals->Add("3=MF007"); }
    void AfterConnect() override {
        TdmSingle::AfterConnect();
        ApplyNumberFormats("cdsMain:MF007", FieldDecimals("MF007"), false);
    }
};
KZ_DEFINE_CLASS(TdmTstq01, TdmSingle)
void TdmTstq01::DescribeClass(TClassBuilder<TdmTstq01>&) {}

// The program window: the framework's toolbar, menus and status bar, the currencies in
// grdMain (a click on a title sorts, a second click the other way), and the two exports.
class TfrmTstq01 : public TfrmBase {
    KZ_CLASS(TfrmTstq01, TfrmBase)
  public:
    explicit TfrmTstq01(TComponent* owner) : TfrmBase(owner) {
        SetCaption("TSTQ01");
        VersionText = "1.0.0";
        AddScriptControls(this);
        CreateDataModule();
        auto* module = static_cast<TdmTstq01*>(DataModule);
        auto* grid = new TFDBGrid(this);
        grid->SetName("grdMain");
        grid->SetParent(this);
        grid->SetBounds(220, 200, 400, 120);
        grid->SetDataSource(module->dsMain);
        grid->OnTitleClick = TDBGridClickEvent::Function([module](TColumn* column) {
            if (column && column->Field()) module->SortMain(column->Field()->FieldName());
        });
        auto* exports = new TMenuItem(this);
        exports->SetName("miExport");
        exports->SetCaption("汇出(&E)");
        MainMenu->Items()->Add(exports);
        const struct {
            const char* name;
            const char* caption;
            Word key;
            bool formats;
        } items[] = {{"miTable2Excel", "资料转Excel(含格式)", VK_F1, true},
                     {"miTable2Excel2", "资料转Excel(不含格式)", VK_F2, false}};
        for (const auto& i : items) {
            auto* item = new TMenuItem(this);
            item->SetName(i.name);
            item->SetCaption(i.caption);
            item->SetShortCut(ShortCut(i.key, TShiftState{ssCtrl}));
            const bool formats = i.formats;
            item->OnClick = TNotifyEvent::Function([this, module, formats](TObject*) {
                if (formats)
                    module->ExportToExcel(module->cdsMain, this, true);
                else
                    module->ExportToXlsFile(module->cdsMain, this, true);
            });
            exports->Add(item);
        }
        AddHostServiceButtons(module);
    }
    const TClass* DataModuleClass() const override { return &TdmTstq01::StaticClass(); }

  private:
    // The host's attachment window and document service, called as the single-table form
    // calls them: the attachments of the current currency, and the demo note checked out.
    void AddHostServiceButtons(TdmTstq01* module) {
        auto* answer = static_cast<TLabel*>(FindComponent("lblAnswer"));
        auto* attach = new TButton(this);
        attach->SetName("btnAttach");
        attach->SetParent(this);
        attach->SetCaption("Attachments");
        attach->SetBounds(220, 8, 120, 24);
        attach->OnClick = TNotifyEvent::Function([this, module](TObject*) {
            Variant window = CreateOleObject("AttachC.Class1");
            window.Call("Init",
                        {VarArrayOf({Variant(Brokers->CompanyID), Variant(Brokers->UserID),
                                     Variant("TSTQ01"),
                                     Variant(module->cdsMain->FieldByName("MF001")->AsString()),
                                     Variant("MF001"), Variant("1")})});
            window.SetProperty("ParentHandle", Variant(static_cast<int64_t>(Handle())));
            window.Call("ShowModal");
        });
        auto* document = new TButton(this);
        document->SetName("btnDocument");
        document->SetParent(this);
        document->SetCaption("Document");
        document->SetBounds(220, 36, 120, 24);
        document->OnClick = TNotifyEvent::Function([this, answer](TObject*) {
            Variant service = CreateOleObject("DmsC.DMSClass1");
            std::vector<Variant> args{VarArrayOf({Variant(Brokers->UserID), Variant("R"),
                                                  Variant("NOTE-0002"), Variant(""), Variant("")}),
                                      Variant()};
            int result = service.Call("CheckOut", args).AsInteger();
            if (result >= 0 && args[1].IsArray()) {
                const std::string path = VarToStr(args[1][0]);
                ShellExecute("open", path);
                answer->SetCaption("checked out " + path);
            } else {
                answer->SetCaption("check-out failed " + std::to_string(result));
            }
        });
    }
};
KZ_DEFINE_CLASS(TfrmTstq01, TfrmBase)
void TfrmTstq01::DescribeClass(TClassBuilder<TfrmTstq01>&) {}

}  // namespace
}  // namespace kz

KZ_PROGRAM_PLUGIN(kz::TDLLMTCtrller, kz::TfrmTstq01)
