// The open and save dialogs as components: their settings are published, and Execute asks the
// dialog service for the file.
#pragma once

#include <string>

#include "platform/rtl/component.h"
#include "platform/vcl/dialogs.h"

namespace kz {

class TOpenDialog : public TComponent {
    KZ_CLASS(TOpenDialog, TComponent)
  public:
    explicit TOpenDialog(TComponent* owner);

    std::string FileName;
    std::string Filter;
    int FilterIndex = 1;
    std::string DefaultExt;
    std::string InitialDir;
    std::string Title;
    TOpenOptions Options{ofHideReadOnly, ofEnableSizing};

    // Shows the dialog; true (with FileName and FilterIndex set) when the user chose a file.
    virtual bool Execute();

  protected:
    virtual TFileDialogKind Kind() const { return TFileDialogKind::Open; }
};

class TSaveDialog : public TOpenDialog {
    KZ_CLASS(TSaveDialog, TOpenDialog)
  public:
    using TOpenDialog::TOpenDialog;

  protected:
    TFileDialogKind Kind() const override { return TFileDialogKind::Save; }
};

}  // namespace kz
