// TQtInplaceEditor.
#include "platform/qt/qt_inplace_editor.h"

#include <QComboBox>
#include <QLineEdit>

#include "platform/qt/qt_convert.h"

namespace kz {

namespace {
// Texts count characters in the model and UTF-16 units in Qt.
int UnitsOf(const QString& text, int chars) {
    // Converts a count of characters into UTF-16 units: a high surrogate with a unit after it
    // counts as one character over two units. For example, in "a😀b" (four units), chars 2 gives
    // units 3. The loop stops at the end of the text, so a count past the end yields text.size().
    int units = 0;
    for (int c = 0; c < chars && units < text.size(); ++c)
        units += text.at(units).isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
    return units;
}

// The inverse of UnitsOf: counts the characters that cover the first units, and a position inside
// a surrogate pair rounds up past the pair. In "a😀b", units 2 steps u to 1 and then 3, giving
// chars 2.
int CharsOf(const QString& text, int units) {
    int chars = 0;
    for (int u = 0; u < units && u < text.size(); ++chars)
        u += text.at(u).isHighSurrogate() && u + 1 < text.size() ? 2 : 1;
    return chars;
}
}  // namespace

TQtInplaceEditor::TQtInplaceEditor(QWidget* parent, QObject* context, TCallbacks callbacks)
    : callbacks_(std::move(callbacks)) {
    line_ = new QLineEdit(parent);
    line_->setFrame(false);
    line_->hide();
    picker_ = new QComboBox(parent);
    picker_->setEditable(true);
    picker_->setInsertPolicy(QComboBox::NoInsert);
    picker_->hide();
    // An empty Updating callback counts as not updating, so every signal is then taken as the
    // user's.
    auto updating = [this] { return callbacks_.Updating && callbacks_.Updating(); };
    QObject::connect(line_, &QLineEdit::textEdited, context, [this, updating](const QString& t) {
        if (updating()) return;
        if (callbacks_.TextEdited) callbacks_.TextEdited(t);
        // Typing also moves the caret, so the selection is reported after the text, once the model
        // holds the new text.
        ReportSelection();
    });
    QObject::connect(picker_, &QComboBox::currentTextChanged, context,
                     [this, updating](const QString& t) {
                         // Filling the list in Show changes the current text while the picker can
                         // still be hidden; the visibility test keeps those changes from reaching
                         // TextEdited.
                         if (!updating() && picker_->isVisible() && callbacks_.TextEdited)
                             callbacks_.TextEdited(t);
                     });
    QObject::connect(picker_, &QComboBox::activated, context, [this, updating](int index) {
        if (!updating() && picker_->isVisible() && callbacks_.Chosen) callbacks_.Chosen(index);
    });
    // Both line edits report caret moves, but ReportSelection always reads the shown one through
    // Active.
    for (QLineEdit* edit : {line_, picker_->lineEdit()}) {
        QObject::connect(edit, &QLineEdit::cursorPositionChanged, context, [this, updating] {
            if (!updating()) ReportSelection();
        });
        QObject::connect(edit, &QLineEdit::selectionChanged, context, [this, updating] {
            if (!updating()) ReportSelection();
        });
    }
}

bool TQtInplaceEditor::Visible() const {
    return line_->isVisible() || picker_->isVisible();
}

bool TQtInplaceEditor::HasFocus() const {
    return line_->hasFocus() || picker_->hasFocus() || picker_->lineEdit()->hasFocus();
}

bool TQtInplaceEditor::Picking() const {
    return picker_->isVisible();
}

QLineEdit* TQtInplaceEditor::Active() const {
    // The drop-down list's own line edit holds its text, caret and selection, so while the list
    // shows it is the one read and written.
    return picker_->isVisible() ? picker_->lineEdit() : line_;
}

void TQtInplaceEditor::Place(const QRect& rect) {
    line_->setGeometry(rect);
    picker_->setGeometry(rect);
}

void TQtInplaceEditor::Show(const QString& text, const std::vector<std::string>& choices,
                            const QFont& font, int selStart, int selLength, bool focus) {
    QWidget* shown = line_;
    if (choices.empty()) {
        picker_->hide();
        line_->setFont(font);
        line_->setText(text);
    } else {
        line_->hide();
        picker_->clear();
        for (const std::string& choice : choices)
            picker_->addItem(ToQString(choice));
        picker_->setFont(font);
        picker_->setEditText(text);
        shown = picker_;
    }
    shown->show();
    // Runs after show() because Active picks its widget by visibility; called before it, the
    // selection would go to the hidden widget.
    SetText(text, selStart, selLength);
    if (focus) shown->setFocus(Qt::OtherFocusReason);
}

bool TQtInplaceEditor::Hide() {
    // Read before hiding, since hiding a widget moves the focus away from it.
    bool focused = HasFocus();
    line_->hide();
    picker_->hide();
    return focused;
}

void TQtInplaceEditor::SetText(const QString& text, int selStart, int selLength) {
    QLineEdit* edit = Active();
    if (picker_->isVisible()) {
        // Only a different text is written, so an echo of what the user just typed leaves the
        // widget as it is.
        if (picker_->currentText() != text) picker_->setEditText(text);
    } else if (line_->text() != text) {
        line_->setText(text);
    }
    int start = UnitsOf(text, selStart);
    int end = UnitsOf(text, selStart + selLength);
    // An empty selection puts the caret at its start; for example, selStart 3 with length 0 gives
    // the caret at unit 3 of an all-BMP text.
    if (end > start)
        edit->setSelection(start, end - start);
    else
        edit->setCursorPosition(start);
}

void TQtInplaceEditor::ReportSelection() {
    if (!callbacks_.SelectionChanged) return;
    QLineEdit* edit = Active();
    QString text = edit->text();
    // Qt gives positions in UTF-16 units; with nothing selected, start and end are both the caret.
    int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    int end = edit->hasSelectedText() ? edit->selectionEnd() : start;
    int first = CharsOf(text, start);
    // Both ends are converted to characters before the length is taken, so a surrogate pair counts
    // as one.
    callbacks_.SelectionChanged(first, CharsOf(text, end) - first);
}

}  // namespace kz
