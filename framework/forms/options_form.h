// TfrmOptions ("选项"): the options dialog of a program window. The user chooses how input
// behaves (keep adding after a save, the first page when editing, colour management, fuzzy
// input) and how numbers and amounts are shown (thousands separator, trailing zeros); the
// choices are read from the user's settings on the application server and only the changed
// ones are written back.
#pragma once

#include <memory>
#include <string>

#include "framework/forms/kz_dialog.h"
#include "platform/rtl/string_list.h"

namespace kz {

class TBitBtn;
class TCheckBox;
class TDBLabel;
class TGroupBox;
class TLabel;
class TListBox;
class TMemo;
class TPageControl;
class TPanel;
class TTabSheet;

class TfrmOptions : public TfrmKZDialog {
    KZ_CLASS(TfrmOptions, TfrmKZDialog)
  public:
    // The number-settings section and the program value that stands for every program.
    static constexpr const char* kNumberSection = "NumberFieldsSetting";
    // The value shown in both examples.
    static constexpr double kExampleValue = 9999999.9;

    explicit TfrmOptions(TComponent* owner);
    ~TfrmOptions() override;

    // ---- components ----
    TPageControl* pgMain = nullptr;
    TTabSheet* tsGeneral = nullptr;
    TTabSheet* tsDisplay = nullptr;
    TCheckBox* chkKeepOnAdd = nullptr;
    TCheckBox* chkFocusPageOne = nullptr;
    TCheckBox* chkColorManage = nullptr;
    TCheckBox* chkFastInput = nullptr;
    TLabel* lblStart = nullptr;
    TLabel* lbl02 = nullptr;
    TListBox* lstType = nullptr;
    TLabel* lblType = nullptr;
    TDBLabel* lblNumberHint = nullptr;
    TPanel* pnlNumber = nullptr;
    TGroupBox* grpNumberExample = nullptr;
    TLabel* lblNumberExample = nullptr;
    TCheckBox* chkNumberThousand = nullptr;
    TCheckBox* chkNumberAutoZero = nullptr;
    TPanel* pnlMoney = nullptr;
    TGroupBox* grpMoneyExample = nullptr;
    TLabel* lblMoneyExample = nullptr;
    TCheckBox* chkMoneyThousand = nullptr;
    TCheckBox* chkMoneyAutoZero = nullptr;
    TBitBtn* btnOK = nullptr;
    TBitBtn* btnCancel = nullptr;
    TMemo* mmoMsg = nullptr;

    // Check-box name and "True"/"False" of every box as loaded; freed with the window
    // (FormDestroy).
    std::unique_ptr<TStringList> InitialValues;

    // ---- virtual operations, in slot order ----
    // Refreshes the display page and the examples, then records the loaded states.
    virtual void ShowLoadedValues();
    // Called at the end of creation; descendants add their own options here.
    virtual void AfterOptionsCreate() {}

    // ---- what the caller reads after OK ----
    bool KeepOnAdd() const;
    bool FocusPageOne() const;
    bool MoneyAutoZero() const;
    bool MoneyThousand() const;
    bool NumberAutoZero() const;
    bool NumberThousand() const;
    bool ColorManage() const;
    bool FastInput() const;

    // ---- published handlers ----
    void FormCreate(TObject* sender);
    void FormShow(TObject* sender);
    void FormDestroy(TObject* sender);
    void lstTypeClick(TObject* sender);
    void chkNumberThousandClick(TObject* sender);
    void chkNumberAutoZeroClick(TObject* sender);
    void chkMoneyThousandClick(TObject* sender);
    void chkMoneyAutoZeroClick(TObject* sender);
    void btnOKClick(TObject* sender);

    // Reads the user's choices from the server into the boxes (defaults where none is kept).
    void LoadValues();
    // Writes every choice that differs from the loaded one.
    void SaveChangedValues();
    // The display formats of the examples.
    std::string NumberFormat() const;
    std::string MoneyFormat() const;
    // The decimals of amounts: the company currency's, through the owner's data module; 2 when
    // the owner cannot tell.
    int MoneyDecimals() const;
    // The number-settings document of the four number boxes.
    std::string NumberSettingsText() const;

  private:
    void BuildComponents();
    void ApplyNumberSettings(const std::string& text);
    bool Changed(const TCheckBox* box) const;
};

}  // namespace kz
