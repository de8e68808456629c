// The attachment window of a record: its attachments in a grid, with buttons to add a file,
// remove the selected attachment, open it, and close. Built with the component model, so it is
// a real window under a window system and driven by a script headless ("grdFiles", "btnAdd",
// "btnRemove", "btnOpen", "btnClose", "lblStatus", the file dialog "dlgOpen").
#pragma once

#include <string>

#include "host/attachment_store.h"
#include "platform/vcl/forms.h"

namespace kz {

class TButton;
class TClientDataSet;
class TDataSource;
class TDBGrid;
class TLabel;
class TOpenDialog;

class TAttachmentForm : public TForm {
    KZ_CLASS(TAttachmentForm, TForm)
  public:
    // editable: the user may add and remove (else only open).
    TAttachmentForm(TComponent* owner, const TAttachmentStore& store, bool editable);

    TClientDataSet* Files = nullptr;
    TDataSource* FilesSource = nullptr;
    TDBGrid* Grid = nullptr;
    TButton* AddButton = nullptr;
    TButton* RemoveButton = nullptr;
    TButton* OpenButton = nullptr;
    TButton* CloseButton = nullptr;
    TLabel* Status = nullptr;
    TOpenDialog* OpenDialog = nullptr;

    // Reads the list from the server again; the row of seqNo (else the same row) stays current.
    void Reload(const std::string& seqNo = {});
    // The actions of the buttons; each tells the user what went wrong instead of raising.
    void AddFile();
    void RemoveSelected();
    void OpenSelected();

  private:
    void ButtonClick(TObject* sender);
    void GridDblClick(TObject* sender);
    bool CurrentRow(TAttachmentRow& row) const;
    void Fail(const std::string& text);
    void UpdateButtons();
    const TAttachmentStore& store_;
    bool editable_;
    std::vector<TAttachmentRow> rows_;
};

}  // namespace kz
