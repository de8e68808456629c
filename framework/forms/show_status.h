// TfrmShowStatus: the modeless progress window long operations show while they run (a caption,
// a line of text and a gauge stepped once per record).
#pragma once

#include <string>

#include "framework/data/dm_single.h"
#include "framework/forms/kz_form.h"

namespace kz {

class TBevel;
class TGauge;
class TLabel;

class TfrmShowStatus : public TKZForm {
    KZ_CLASS(TfrmShowStatus, TKZForm)
  public:
    explicit TfrmShowStatus(TComponent* owner);

    TBevel* Bevel1;
    TGauge* StatusBar;
    TLabel* Label1;

    // Caption and text become text (converted for display); the gauge runs from min to max
    // and is hidden for the empty range 0..0. The window is shown and painted at once.
    void ShowProgress(const std::string& text, int min, int max);
    // One step on, up to the maximum.
    void StepProgress();
    void CloseProgress();

    void FormCreate(TObject* sender);
    void FormDestroy(TObject* sender);

  private:
    // What the gauge showed when it was last painted: a step repaints only when it changes.
    int shownPercent_ = -1;
};

// The progress of a data module's export in a status window of the form: closing the window
// cancels the export.
class TStatusExportProgress : public IExportProgress {
  public:
    explicit TStatusExportProgress(TComponent* owner);
    ~TStatusExportProgress() override;
    TStatusExportProgress(const TStatusExportProgress&) = delete;
    TStatusExportProgress& operator=(const TStatusExportProgress&) = delete;

    void ShowProgress(const std::string& text, int min, int max) override;
    void SetProgressMax(int max) override;
    void StepProgress() override;
    bool ProgressCancelled() override;
    TfrmShowStatus* Window() const { return window_; }

  private:
    TfrmShowStatus* window_;
};

}  // namespace kz
