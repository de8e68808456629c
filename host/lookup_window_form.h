// The lookup window built with the component model: a search box above the rows a lookup
// offers, with OK and Cancel. Under a window system it is a real window; headless, a script
// answers it like any modal form. TFormPicker is the lookup service's picker that shows it.
#pragma once

#include <string>
#include <vector>

#include "host/lookup_picker.h"
#include "platform/vcl/forms.h"

namespace kz {

class TEdit;
class TListView;
class TButton;

class TLookupWindowForm : public TForm {
    KZ_CLASS(TLookupWindowForm, TForm)
  public:
    TLookupWindowForm(TComponent* owner, const TLookupPickRequest& request);

    TEdit* Search = nullptr;
    TListView* List = nullptr;
    TButton* OkButton = nullptr;
    TButton* CancelButton = nullptr;

    // Shows the rows holding the text in any column (case does not matter for Latin letters).
    void ApplyFilter(const std::string& text);
    // Request rows shown, in display order.
    const std::vector<int>& Shown() const { return shown_; }
    // Request rows selected, in display order.
    std::vector<int> Picked() const;

  private:
    void SearchChange(TObject* sender);
    void SearchKeyDown(TObject* sender, Word& key, TShiftState shift);
    void ListDblClick(TObject* sender);
    TLookupPickRequest request_;
    std::vector<int> shown_;
};

// A one-line input for a phrase.
class TPhraseForm : public TForm {
    KZ_CLASS(TPhraseForm, TForm)
  public:
    TPhraseForm(TComponent* owner, const std::string& text);
    TEdit* Phrase = nullptr;
};

// Shows the model-built windows modally; what the dialog service or window system answers is
// what the user chose.
class TFormPicker : public ILookupPicker {
  public:
    std::vector<int> PickRows(const TLookupPickRequest& request) override;
    std::optional<std::string> PickPhrase(const TPhrasePickRequest& request) override;
    std::optional<std::string> PickCharacters(const TCharacterPickRequest& request) override;
};

// Characters the character window offers, one per item.
const std::vector<std::string>& SpecialCharacters();

}  // namespace kz
