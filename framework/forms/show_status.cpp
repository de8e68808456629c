// TfrmShowStatus.
#include "framework/forms/show_status.h"

#include <algorithm>

#include "platform/rtl/properties.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/stdctrls.h"

namespace kz {

// Registers FormCreate and FormDestroy by name, so the OnCreate and OnDestroy bindings the
// constructor sets as text can resolve to these methods.
KZ_DEFINE_CLASS(TfrmShowStatus, TKZForm)
void TfrmShowStatus::DescribeClass(TClassBuilder<TfrmShowStatus>& b) {
    b.Method("FormCreate", &TfrmShowStatus::FormCreate)
        .Method("FormDestroy", &TfrmShowStatus::FormDestroy);
}

TfrmShowStatus::TfrmShowStatus(TComponent* owner) : TKZForm(owner) {
    SetName("frmShowStatus");
    SetCaption("Status");
    BorderStyle = bsSingle;
    BorderIcons = TBorderIcons{biSystemMenu};
    Position = poScreenCenter;
    SetClientWidth(501);
    SetClientHeight(65);
    SetColor(clBtnFace);

    // Each child is owned by the form and placed in the 501 x 65 client area set above: the bevel
    // leaves a 4-pixel margin on every side (4 + 493 + 4 = 501, 4 + 57 + 4 = 65), and the label
    // and gauge sit inside it.
    Bevel1 = new TBevel(this);
    Bevel1->SetName("Bevel1");
    Bevel1->SetBounds(4, 4, 493, 57);
    Bevel1->SetShape(bsFrame);
    Bevel1->SetParent(this);

    StatusBar = new TGauge(this);
    StatusBar->SetName("StatusBar");
    StatusBar->SetBounds(14, 32, 473, 20);
    StatusBar->SetBackColor(clWindow);
    StatusBar->SetForeColor(clBlue);
    StatusBar->SetProgress(0);
    StatusBar->SetParent(this);

    Label1 = new TLabel(this);
    Label1->SetName("Label1");
    Label1->SetBounds(14, 12, 56, 13);
    Label1->SetCaption("处理进度");
    Label1->SetParent(this);

    // The handlers are attached by name, which works only because DescribeClass registered both
    // methods.
    SetPropText(this, "OnCreate", "FormCreate");
    SetPropText(this, "OnDestroy", "FormDestroy");
}

void TfrmShowStatus::FormCreate(TObject* sender) {
    TKZForm::FormCreate(sender);
}

void TfrmShowStatus::FormDestroy(TObject*) {}

void TfrmShowStatus::ShowProgress(const std::string& text, int min, int max) {
    const std::string shown = ConvertText(text);
    SetCaption(shown);
    Label1->SetCaption(shown);
    TCodeConverter::ApplyFont(UIConvertKind(), Label1->Font());
    // Only the range 0..0 hides the gauge: 5..5 fails the first test but passes the second, so it
    // is shown, and so is 0..10.
    if (max != min || max != 0) {
        // A range given backwards is taken as empty rather than refused: the caller is an
        // operation that is about to run, and its progress is only shown.
        max = std::max(max, min);
        // The gauge refuses a minimum above its maximum, so the bound that moves away from
        // the other goes first.
        if (min > StatusBar->MaxValue()) {
            StatusBar->SetMaxValue(max);
            StatusBar->SetMinValue(min);
        } else {
            StatusBar->SetMinValue(min);
            StatusBar->SetMaxValue(max);
        }
        // The gauge restarts at min, so each StepProgress moves it one unit toward max.
        StatusBar->SetProgress(min);
        StatusBar->SetVisible(true);
    } else {
        StatusBar->SetVisible(false);
    }
    // Recording the percent shown now means the first later step repaints only if it changes that
    // percent.
    shownPercent_ = StatusBar->PercentDone();
    Show();
    Repaint();
}

void TfrmShowStatus::StepProgress() {
    // A full gauge ignores further steps, so more records than the range never push it past the
    // maximum.
    if (StatusBar->Progress() >= StatusBar->MaxValue()) return;
    StatusBar->AddProgress(1);
    // A million records must not mean a million paintings: the gauge shows whole percents.
    const int percent = StatusBar->PercentDone();
    // With a range of 0..1000, ten steps make one percent, so only every tenth step paints.
    if (percent == shownPercent_) return;
    shownPercent_ = percent;
    StatusBar->Repaint();
}

void TfrmShowStatus::CloseProgress() {
    Close();
}

TStatusExportProgress::TStatusExportProgress(TComponent* owner)
    : window_(New<TfrmShowStatus>(owner)) {}

// The window is closed first and then freed here, so it does not stay on screen after the export.
TStatusExportProgress::~TStatusExportProgress() {
    window_->CloseProgress();
    TObject::Free(window_);
}

void TStatusExportProgress::ShowProgress(const std::string& text, int min, int max) {
    window_->ShowProgress(text, min, max);
}

// Only the gauge's maximum changes; the minimum, the position and the last painted percent stay as
// ShowProgress left them.
void TStatusExportProgress::SetProgressMax(int max) {
    window_->StatusBar->SetMaxValue(max);
}

void TStatusExportProgress::StepProgress() {
    window_->StepProgress();
}

// Pending messages are handled first so that a click on the close box takes effect before the
// check; the export treats a window that is no longer visible as cancelled.
bool TStatusExportProgress::ProgressCancelled() {
    Application()->ProcessMessages();
    return !window_->Visible();
}

}  // namespace kz
