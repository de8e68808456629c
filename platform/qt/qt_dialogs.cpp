// The dialog service of the Qt back end.
#include "platform/qt/qt_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QPushButton>
#include <algorithm>

#include "platform/qt/qt_convert.h"
#include "platform/vcl/backend.h"
#include "platform/vcl/forms.h"

namespace kz {

namespace {
// Maps a dialog type to the box's icon; mtCustom, and any value the switch does not list, gets no
// icon.
QMessageBox::Icon IconOf(TMsgDlgType type) {
    switch (type) {
        case mtWarning:
            return QMessageBox::Warning;
        case mtError:
            return QMessageBox::Critical;
        case mtInformation:
            return QMessageBox::Information;
        case mtConfirmation:
            return QMessageBox::Question;
        case mtCustom:
            break;
    }
    return QMessageBox::NoIcon;
}

// Maps a button to the role Qt uses to place it and to decide whether a press accepts or rejects
// the box; Yes to all and All count as Yes, Retry and Ignore as accept, Abort as reject, and any
// other value falls back to accept.
QMessageBox::ButtonRole RoleOf(TMsgDlgBtn button) {
    switch (button) {
        case mbYes:
        case mbYesToAll:
        case mbAll:
            return QMessageBox::YesRole;
        case mbNo:
        case mbNoToAll:
            return QMessageBox::NoRole;
        case mbOK:
        case mbRetry:
        case mbIgnore:
            return QMessageBox::AcceptRole;
        case mbCancel:
        case mbAbort:
            return QMessageBox::RejectRole;
        case mbHelp:
            return QMessageBox::HelpRole;
    }
    return QMessageBox::AcceptRole;
}

// Captions keep their accelerator marks: Qt reads "&" the same way.
QString ButtonText(const TMessageDialog& dialog, TMsgDlgBtn button) {
    return ToQString(dialog.CaptionOf(button));
}
}  // namespace

// Builds the box without running it; the returned map from each added Qt button to its model
// button is what turns a click back into an answer, and the box is owned by the result.
TQtMessageBox BuildMessageBox(const TMessageDialog& dialog, QWidget* parent) {
    TQtMessageBox result;
    result.Box = std::make_unique<QMessageBox>(parent);
    QMessageBox* box = result.Box.get();
    box->setWindowTitle(ToQString(dialog.Caption));
    box->setText(ToQString(dialog.Text));
    box->setIcon(IconOf(dialog.DlgType));
    box->setFont(ToQFont(dialog.Font));
    QAbstractButton* escape = nullptr;
    // Buttons are added in the order of the dialog's list; the default is found by comparing
    // DefaultButton with each button's enum value.
    for (TMsgDlgBtn b : dialog.ButtonList()) {
        QPushButton* button = box->addButton(ButtonText(dialog, b), RoleOf(b));
        result.Buttons[button] = b;
        if (dialog.DefaultButton == static_cast<int>(b)) box->setDefaultButton(button);
        // Escape answers Cancel, else No, as the familiar dialogs do.
        if (b == mbCancel || (b == mbNo && !escape)) escape = button;
    }
    // Without a Cancel or No button no escape button is set here.
    if (escape) box->setEscapeButton(escape);
    return result;
}

// Parents the box on the top-level window of the active form's widget when that form has one, runs
// the box in its own event loop, and maps the clicked button back to a modal result.
TModalResult TQtDialogService::ShowMessageDialog(const TMessageDialog& dialog) {
    TCustomForm* active = Screen()->ActiveForm();
    QWidget* parent = nullptr;
    if (active && active->PeerAllocated())
        parent = reinterpret_cast<QWidget*>(active->Peer()->Handle());
    TQtMessageBox m = BuildMessageBox(dialog, parent ? parent->window() : nullptr);
    m.Box->exec();
    // A box closed without pressing one of its buttons leaves clickedButton outside the map, so
    // the lookup misses.
    auto it = m.Buttons.find(m.Box->clickedButton());
    if (it == m.Buttons.end()) {
        // Closed without a button: the escape answer, else Cancel.
        auto escape = m.Buttons.find(m.Box->escapeButton());
        return escape != m.Buttons.end() ? ModalResultOf(escape->second) : mrCancel;
    }
    return ModalResultOf(it->second);
}

// Each description and pattern pair becomes one Qt name filter; for example
// "Text|*.txt;*.log|All|*.*" gives "Text (*.txt *.log)" and "All (*.*)". A trailing description
// without patterns is dropped, and an empty filter gives an empty list.
QStringList ToQtNameFilters(const std::string& filter) {
    QStringList parts = ToQString(filter).split('|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1].split(';', Qt::SkipEmptyParts).join(' ');
        out << parts[i] + " (" + patterns + ")";
    }
    return out;
}

// Fills a Qt file dialog from the request, runs it modally and, on acceptance, writes back the
// first chosen file and the chosen filter; returns false, leaving the request unchanged, when
// cancelled or when nothing was chosen.
bool TQtDialogService::ExecuteFileDialog(TFileDialogRequest& request) {
    TCustomForm* active = Screen()->ActiveForm();
    QWidget* parent = nullptr;
    if (active && active->PeerAllocated())
        parent = reinterpret_cast<QWidget*>(active->Peer()->Handle());
    QFileDialog dialog(parent ? parent->window() : nullptr, ToQString(request.Caption()),
                       ToQString(request.InitialDir));
    // The same dialog on every desktop, and one that tests can drive.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    bool open = request.Kind == TFileDialogKind::Open;
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Only Open with ofFileMustExist limits the choice to existing files; a Save dialog always
    // accepts new names.
    dialog.setFileMode(open && request.Options.Contains(ofFileMustExist) ? QFileDialog::ExistingFile
                                                                         : QFileDialog::AnyFile);
    // Qt confirms overwrites unless told not to, so the option is the negation of
    // ofOverwritePrompt.
    dialog.setOption(QFileDialog::DontConfirmOverwrite,
                     !request.Options.Contains(ofOverwritePrompt));
    dialog.setDefaultSuffix(ToQString(request.DefaultExt));
    QStringList filters = ToQtNameFilters(request.Filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // FilterIndex is 1-based and is clamped into range; for example 0 selects the first filter
        // and 9 with three filters selects the third.
        int index = std::clamp(request.FilterIndex, 1, static_cast<int>(filters.size()));
        dialog.selectNameFilter(filters[index - 1]);
    }
    if (!request.FileName.empty()) dialog.selectFile(ToQString(request.FileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    request.FileName = FromQString(dialog.selectedFiles().first());
    if (!filters.isEmpty())
        request.FilterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return true;
}

// Uses the widget back end's modal loop when there is one; otherwise the scripted dialogs run the
// form.
void TQtDialogService::RunModalForm(TCustomForm* form) {
    if (IWidgetBackend* backend = WidgetBackend()) {
        backend->RunModal(form);
        return;
    }
    ScriptedDialogs()->RunModalForm(form);
}

}  // namespace kz
