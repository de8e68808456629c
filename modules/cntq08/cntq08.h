// The record-count query job: its data module (the systems of the suite as the head, the
// query server's counts as the body) and its window.
#pragma once

#include "framework/data/dm_kz_query.h"
#include "framework/forms/frm_kz_query.h"

namespace kz {

class TKzDBEdit;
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

    const TClass* DataModuleClass() const override;
    void PrepareSettings() override;
    void LoadUserContext() override;
    // F2 on the panel's edits lists the tables of the current system.
    void HandleF2Key(Word& key, TWinControl* control) override;

    // ---- published handlers ----
    // Both ends of the range must be tables the register holds.
    void sp01Exit(TObject* Sender);
    void FormCreate(TObject* Sender);

  private:
    bool IsPanelControl(TWinControl* control) const;
};

}  // namespace kz
