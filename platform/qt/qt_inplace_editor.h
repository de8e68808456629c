// The in-place editor of the grid peers: a line edit, or an editable drop-down list when the
// cell offers choices, placed over the current cell. It shows the model's editor text and
// reports the user's changes through callbacks.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QObject;
class QWidget;

namespace kz {

class TQtInplaceEditor {
  public:
    struct TCallbacks {
        // True while the peer writes the model's values into the widgets: their change
        // signals are then not the user's.
        std::function<bool()> Updating;
        // The user changed the text (typed, or picked a choice).
        std::function<void(const QString&)> TextEdited;
        // The user picked choice index of the drop-down list (after TextEdited).
        std::function<void(int)> Chosen;
        // The user moved the caret or the selection (start and length in characters).
        std::function<void(int, int)> SelectionChanged;
    };

    // The widgets are children of parent; their connections end with context.
    TQtInplaceEditor(QWidget* parent, QObject* context, TCallbacks callbacks);

    bool Visible() const;
    bool HasFocus() const;
    bool Picking() const;
    void Place(const QRect& rect);
    // Shows the line edit, or the drop-down list when there are choices, with the text and
    // the selection (in characters); takes the focus when focus is set.
    void Show(const QString& text, const std::vector<std::string>& choices, const QFont& font,
              int selStart, int selLength, bool focus);
    // Hides the editor; true when it had the focus.
    bool Hide();
    // Takes the model's text and selection while the editor shows.
    void SetText(const QString& text, int selStart, int selLength);

  private:
    QLineEdit* Active() const;
    void ReportSelection();
    QLineEdit* line_;
    QComboBox* picker_;
    TCallbacks callbacks_;
};

}  // namespace kz
