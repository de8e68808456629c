// TColorQBEForm ("颜色筛选"): the user switches colour management and its single rules on and
// off; the dialog works on a copy of the rules and gives it back on OK.
#pragma once

#include <memory>

#include "framework/conditions/color_manage.h"
#include "framework/forms/kz_form.h"

namespace kz {

class TBitBtn;
class TCheckBox;
class TPanel;
class TScrollBox;

class TColorQBEForm : public TKZForm {
    KZ_CLASS(TColorQBEForm, TKZForm)
  public:
    // The owner is the program form: its broker reads and stores the user's choice.
    explicit TColorQBEForm(TComponent* owner);
    ~TColorQBEForm() override;

    TPanel* pnlHead = nullptr;
    TCheckBox* chkColorManage = nullptr;
    TPanel* pnlMain = nullptr;
    TScrollBox* boxMain = nullptr;
    TPanel* pnlFoot = nullptr;
    TBitBtn* BBOK = nullptr;
    TBitBtn* BBCancel = nullptr;

    std::unique_ptr<TColorConditions> Conditions;
    bool InitialEnabled = false;

    // The dialog of programForm with one check box per rule.
    static TColorQBEForm* CreateColourQBEForm(TComponent* programForm,
                                              const TColorConditions& conditions);
    // Shows the dialog; on OK the rules' switches go back into conditions. True for OK.
    bool Execute(bool enabled, TColorConditions& conditions);
    bool IsColourManaged() const;

    // The check box of rule index, or nullptr.
    TCheckBox* ConditionBox(int index) const;

    void ColorFormCreate(TObject* Sender);
    void chkColorManageClick(TObject* Sender);

  private:
    void BuildConditionBoxes();
    void Accept();
};

}  // namespace kz
