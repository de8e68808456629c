// TfrmKZDialog, the base of the framework's modal dialogs: it takes over the broker and the date
// settings of the program form that owns it, converts its texts for the display, and gives
// Enter, F2, F3 and F4 the meaning they have in every program window.
#pragma once

#include <cstdint>
#include <string>

#include "framework/forms/kz_form.h"

namespace kz {

class TBrokers;
class TfrmRadical;

class TfrmKZDialog : public TKZForm {
    KZ_CLASS(TfrmKZDialog, TKZForm)
  public:
    explicit TfrmKZDialog(TComponent* owner);

    // ---- fields, in order ----
    // The owner's numbering kind ("SYS001") and date separator ("SYS002").
    int32_t NumberingKind = 1;
    std::string DateSeparator;
    // The owner's broker; not owned. nullptr when the owner is no program form.
    TBrokers* Brokers = nullptr;

    // ---- virtual operations, in slot order ----
    // Each focuses the control when it can take the focus; dialogs with lookups override them.
    virtual void HandleF2Key(Word& key, TWinControl* control);
    virtual void HandleF3Key(Word& key, TWinControl* control);
    virtual void HandleF4Key(Word& key, TWinControl* control);

    // ---- published handlers ----
    void FormCreate(TObject* sender);
    void FormKeyDown(TObject* sender, Word& key, TShiftState shift);
    void FormKeyPress(TObject* sender, char& key);
    void FormShow(TObject* sender);

    // The program form the dialog belongs to: the owner when it is one, else nullptr.
    TfrmRadical* OwnerProgram() const;
    // The control among the dialog's own controls whose address is given; nullptr for any
    // other address. A function-key message carries its control as a number, which is only
    // dereferenced once it is known to be one of ours.
    TWinControl* OwnControl(intptr_t address) const;

  protected:
    void FocusControlOf(TWinControl* control);
};

}  // namespace kz
