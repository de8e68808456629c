// INVI02C: the item master maintenance window, a single-table program written for the host's
// tests and the end-to-end runs. Its head page edits the columns of INVMB, the user-defined
// fields of the sample database fill their own page, and the browse page lists the items. It
// adds, edits, deletes, saves, queries, exports, prints (the report is a line in the status
// bar) and shows the attachments of an item.
#include "framework/controls/fdb_grid.h"
#include "framework/controls/kz_edits.h"
#include "framework/data/dm_single.h"
#include "framework/forms/dll_controller.h"
#include "framework/forms/form_builder.h"
#include "framework/forms/frm_single.h"
#include "platform/db/client_data_set.h"
#include "platform/rtl/sysutils.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/stdctrls.h"

namespace kz {
namespace {

class TdmInvi02 : public TdmSingle {
    KZ_CLASS(TdmInvi02, TdmSingle)
  public:
    explicit TdmInvi02(TComponent* owner) : TdmSingle(owner) {
        QuantityDecimals->Add("3=MB009");
        // A new item starts in use.
        DefaultValues = VarArrayCreate({0, 1, 0, 0});
        DefaultValues.PutElement({0, 0}, Variant("MB015"));
        DefaultValues.PutElement({1, 0}, Variant("Y"));
    }
};
KZ_DEFINE_CLASS(TdmInvi02, TdmSingle)
void TdmInvi02::DescribeClass(TClassBuilder<TdmInvi02>&) {}

class TfrmInvi02 : public TfrmSingle {
    KZ_CLASS(TfrmInvi02, TfrmSingle)
  public:
    explicit TfrmInvi02(TComponent* owner) : TfrmSingle(owner) {
        SetName("frmInvi02");
        SetCaption("INVI02");
        VersionText = "1.2.0";
        SetBounds(0, 0, 760, 520);
        CreateDataModule();
        auto* module = static_cast<TdmInvi02*>(DataModule);
        const struct {
            const char* field;
            const char* caption;
            int width;
        } fields[] = {
            {"MB001", "品号", 160},     {"MB002", "品名", 260},     {"MB003", "规格", 260},
            {"MB004", "库存单位", 60},  {"MB005", "品号类别", 80},  {"MB006", "主要库别", 80},
            {"MB007", "主供应商", 100}, {"MB008", "图号", 160},     {"MB009", "安全存量", 120},
            {"MB010", "标准成本", 120}, {"MB011", "标准售价", 120}, {"MB012", "计价币种", 60},
            {"MB015", "有效码", 30}};
        int row = 0;
        for (const auto& f : fields) {
            const std::string name = std::string("ed") + f.field;
            auto* edit = MakeComponent<TKzDBEdit>(this, tbsHead1, name.c_str());
            edit->SetBounds(100, 12 + row * 28, f.width, 21);
            edit->SetTabOrder(row);
            edit->SetCaption(f.caption);
            edit->SetDataSource(module->dsMain);
            edit->SetDataField(f.field);
            ++row;
        }
        EditFocusControl = static_cast<TWinControl*>(FindComponent("edMB002"));
        AddFocusControl = static_cast<TWinControl*>(FindComponent("edMB001"));
        RequiredFields = "cdsMain:MB002";
        // F10 opens the drawing of the item through the document service.
        DocumentFields = "cdsMain:MB001";
        printed_ = MakeComponent<TLabel>(this, Status, "lblPrinted");
        printed_->SetVisible(false);
        // The attachments of the current item.
        auto* attach = MakeComponent<TMenuItem>(this, nullptr, "miAttach");
        attach->SetCaption("附件(&A)");
        attach->SetShortCut(ShortCut('T', TShiftState{ssCtrl}));
        attach->OnClick = TNotifyEvent::Function([this](TObject*) { ShowAttachments(); });
        miTools->Add(attach);
    }
    const TClass* DataModuleClass() const override { return &TdmInvi02::StaticClass(); }
    void PrepareSettings() override {
        TfrmSingle::PrepareSettings();
        AttachmentsEnabled = true;
    }
    void AfterShow() override {
        TfrmSingle::AfterShow();
        LoadAttachmentKeys();
    }
    // The report of this test program: the printed item in the status bar.
    bool DoPrint() override {
        TDataSet* d = MainDataSet();
        if (!d || !d->Active() || d->IsEmpty()) return false;
        const std::string line =
            (PreviewPrint ? "预览 " : "打印 ") + d->FieldByName("MB001")->AsString();
        Status->Panels()->Items(1)->SetText(line);
        // What was printed, in order, for the scripts to read.
        printed_->SetCaption(printed_->Caption().empty() ? line : printed_->Caption() + "," + line);
        return true;
    }

  private:
    TLabel* printed_ = nullptr;
};
KZ_DEFINE_CLASS(TfrmInvi02, TfrmSingle)
void TfrmInvi02::DescribeClass(TClassBuilder<TfrmInvi02>&) {}

}  // namespace
}  // namespace kz

KZ_PROGRAM_PLUGIN(kz::TDLLMTCtrller, kz::TfrmInvi02)
