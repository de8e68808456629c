// TfrmDocuCondition: the modal window in which the user names a query condition before it is
// saved; a name the user already gave a condition of the same program is replaced only when
// the user agrees.
#pragma once

#include <cstdint>
#include <string>

#include "framework/forms/kz_form.h"

namespace kz {

class TBitBtn;
class TBrokers;
class TDBLabel;
class TEdit;

class TfrmDocuCondition : public TKZForm {
    KZ_CLASS(TfrmDocuCondition, TKZForm)
  public:
    // The longest name a condition may have (the column that keeps it).
    static constexpr int kMaxNameLength = 20;

    explicit TfrmDocuCondition(TComponent* owner);

    TDBLabel* lblCondition;
    TEdit* edConName;
    TBitBtn* btnOk;
    TBitBtn* btnCancel;

    // The user agreed to replace the condition of the same name.
    bool ReplaceExisting = false;
    // The broker of the program form the owner belongs to; nullptr when there is none.
    TBrokers* Brokers = nullptr;
    // The owner's conversion kinds of the user interface and of the stored data.
    uint8_t OwnerConvertKind = 0;
    uint8_t OwnerDBConvertKind = 0;

    void FormCreate(TObject* sender);
    void FormKeyPress(TObject* sender, char& key);
    void btnOkClick(TObject* sender);

    // Shows the window modally for the query form qbeForm (its owner) and frees it: [name,
    // replace] when confirmed, a one-element array with an empty text when cancelled.
    static Variant AskConditionName(TComponent* qbeForm);

  private:
    // Shows text as a message box of the window and puts the focus back into the name.
    void Refuse(const std::string& text);
};

}  // namespace kz
