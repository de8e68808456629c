// The dialog service of the Qt back end: message dialogs as real message boxes with the
// model's caption, text, icon, buttons, button captions and default button; modal forms run
// in the back end's modal loop.
#pragma once

#include <QMessageBox>
#include <QStringList>
#include <map>
#include <memory>

#include "platform/vcl/dialogs.h"

namespace kz {

// A message box built from a message dialog, with the model's button of each of its buttons.
struct TQtMessageBox {
    std::unique_ptr<QMessageBox> Box;
    std::map<QAbstractButton*, TMsgDlgBtn> Buttons;
};
TQtMessageBox BuildMessageBox(const TMessageDialog& dialog, QWidget* parent = nullptr);

// A file-dialog filter "Text|*.txt;*.log|All|*" as Qt's name filters ("Text (*.txt *.log)").
QStringList ToQtNameFilters(const std::string& filter);

class TQtDialogService : public IDialogService {
  public:
    TModalResult ShowMessageDialog(const TMessageDialog& dialog) override;
    void RunModalForm(TCustomForm* form) override;
    bool ExecuteFileDialog(TFileDialogRequest& request) override;
};

}  // namespace kz
