// The record-count query job: its data module (the systems of the suite as the head, the
// query server's counts as the body) and its window.
#pragma once

#include "framework/data/dm_kz_query.h"
#include "framework/forms/frm_kz_query.h"

namespace kz {

class TCheckBox;
class TKzDBEdit;
class TMenuItem;
class TSelectPanel;
class TwwDBComboBox;

class TdmCntq08 : public TdmKzQuery {
    KZ_CLASS(TdmCntq08, TdmKzQuery)
  public:
    explicit TdmCntq08(TComponent* owner);
};

class TfrmCntq08 : public TfrmKzQuery {
    KZ_CLASS(TfrmCntq08, TfrmKzQuery)
  public:
    explicit TfrmCntq08(TComponent* owner);

    // ---- components ----
    TKzDBEdit* edMA001 = nullptr;
    TKzDBEdit* edMA002 = nullptr;
    TKzDBEdit* edMA003 = nullptr;
    TSelectPanel* sp01 = nullptr;
    TwwDBComboBox* cboMC003G = nullptr;
    // Estimates from the database's statistics instead of counts.
    TCheckBox* chkEstimate = nullptr;
    // The exact count of the current row (Ctrl+F9) and of every row of the result.
    TMenuItem* miExactCount = nullptr;
    TMenuItem* miExactCountAll = nullptr;

    const TClass* DataModuleClass() const override;
    void PrepareSettings() override;
    void LoadUserContext() override;
    // F2 on the panel's edits lists the tables of the current system.
    void HandleF2Key(Word& key, TWinControl* control) override;
    void RunQuery() override;
    void AfterQueryLoaded() override;
    void ApplyFunctionSwitches() override;
    // The exports of the result take its grid as the user sees it: the visible columns in
    // their order, with their titles and widths.
    bool ExportView(TDataSet* dataSet, std::vector<TExportViewColumn>& columns) const override;
    // Counts the tables of the result's rows exactly (the current row, or every row) and puts
    // the counts, their status and their history in place of what the rows showed; false
    // when the server could not count (the user was told).
    bool CountExactly(bool allRows);

    // ---- published handlers ----
    // Both ends of the range must be tables the register holds.
    void sp01Exit(TObject* Sender);
    void FormCreate(TObject* Sender);
    void miExactCountClick(TObject* Sender);
    void miExactCountAllClick(TObject* Sender);

  private:
    bool IsPanelControl(TWinControl* control) const;
};

}  // namespace kz
