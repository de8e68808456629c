// The peers of the edit, the masked edit and the memo. Typing goes through the model's key
// path, which edits the model's text (its mask, case and length rules included); the widget
// shows the result. What the widget edits itself (paste, input methods) is read back whole.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_peers.h"

namespace kz {

namespace {

// Clipboard and undo keys are the widget's: the model has no clipboard.
bool IsClipboardKey(Word key, TShiftState shift) {
    // With Alt held no key counts here, so Alt combinations always take the model's key path.
    if (shift.Contains(ssAlt)) return false;
    // With Ctrl, the letters C, V, X, Z and Y and the Insert key go to the widget, which does its
    // own copy, paste, cut, undo and redo.
    if (shift.Contains(ssCtrl))
        return key == 'C' || key == 'V' || key == 'X' || key == 'Z' || key == 'Y' ||
               key == VK_INSERT;
    // Without Ctrl or Alt, only Shift+Insert and Shift+Delete pass. Plain Insert and Delete stay
    // with the model.
    return shift.Contains(ssShift) && (key == VK_INSERT || key == VK_DELETE);
}

// Mirrors a TCustomEdit in a QLineEdit. The model's Caption is the widget's text, and its SelStart
// and SelLength are the widget's selection. Each side is pushed to the other when it changes.
class TEditPeer : public TQtPeer {
  public:
    explicit TEditPeer(TCustomEdit* edit) : TQtPeer(edit), edit_(edit) {
        line_ = new QLineEdit();
        SetWidget(line_);
        // Qt emits textEdited only for user edits, not for setText. The Updating() check also
        // drops edits raised while the peer itself writes the widget.
        QObject::connect(line_, &QLineEdit::textEdited, Context(), [this](const QString& text) {
            if (!Updating()) UserEdited(text);
        });
        // Selection and caret moves update the model's selection. The Updating() checks keep the
        // peer's own writes from echoing back.
        QObject::connect(line_, &QLineEdit::selectionChanged, Context(), [this] {
            if (!Updating()) ReadSelection();
        });
        QObject::connect(line_, &QLineEdit::cursorPositionChanged, Context(), [this](int, int) {
            if (!Updating()) ReadSelection();
        });
    }

  protected:
    // Apply below handles these names itself. Any other name falls through to TQtPeer::Apply.
    std::vector<std::string_view> OwnProperties() const override {
        return {"ReadOnly", "PasswordChar", "BorderStyle", "SelStart"};
    }
    QPalette::ColorRole BackgroundRole() const override { return QPalette::Base; }
    bool Focusable() const override { return true; }
    bool AcceptsNativeText() const override { return true; }
    // Only the clipboard and undo keys reach the QLineEdit directly. Every other key goes through
    // the model, which keeps its mask, case and length rules.
    bool PassKeyToWidget(Word key, TShiftState shift) const override {
        return IsClipboardKey(key, shift);
    }

    void Apply(std::string_view name) override {
        if (name == "SelStart") {
            // reading_ is set while SetModelSelection writes the model. The model's SelStart
            // notice from that write is then not written back into the widget.
            if (!reading_) WriteSelection();
        } else if (name == "ReadOnly") {
            line_->setReadOnly(edit_->ReadOnly());
        } else if (name == "PasswordChar") {
            // Any nonzero PasswordChar masks the text, but Qt shows its own echo character, not
            // the model's.
            line_->setEchoMode(edit_->PasswordChar() ? QLineEdit::Password : QLineEdit::Normal);
        } else if (name == "BorderStyle") {
            line_->setFrame(edit_->BorderStyle() != bsNone);
        } else {
            TQtPeer::Apply(name);
        }
    }

    void ApplyText() override {
        QString text = ToQString(edit_->Caption());
        // setText only runs when the text differs, because QLineEdit::setText clears the selection
        // and moves the caret to the end.
        if (line_->text() != text) line_->setText(text);
        // The selection is written after the text, because positions are converted against the
        // widget's current text.
        WriteSelection();
    }

  private:
    void UserEdited(const QString& text) {
        // The caret stays where the widget's edit left it.
        int first, last;
        // The selection is read before the model runs, so the caret keeps the place the widget's
        // edit gave it even if the model rewrites the text.
        WidgetSelection(first, last);
        // If Call reports false, neither the selection nor the text is sent back.
        if (!Call([&] { edit_->TextEdited(FromQString(text)); })) return;
        SetModelSelection(first, last);
        // The model may have made it another text (case, mask): the widget shows the model's.
        TUpdate update(this);
        ApplyText();
    }

    void WidgetSelection(int& first, int& last) const {
        QString text = line_->text();
        // With no selection, both ends are the caret. QLineEdit positions are UTF-16 positions,
        // converted by CharIndexOf into the model's indices.
        int start = line_->hasSelectedText() ? line_->selectionStart() : line_->cursorPosition();
        int end = line_->hasSelectedText() ? line_->selectionEnd() : start;
        first = CharIndexOf(text, start);
        last = CharIndexOf(text, end);
    }

    void ReadSelection() {
        int first, last;
        WidgetSelection(first, last);
        SetModelSelection(first, last);
    }

    void SetModelSelection(int first, int last) {
        // No write happens when the model already has this selection, so caret signals that change
        // nothing cost no model round trip.
        if (first == edit_->SelStart() && last - first == edit_->SelLength()) return;
        reading_ = true;
        // The start is set before the length. For example, first 2 and last 5 give SelStart 2 and
        // SelLength 3.
        Call([&] {
            edit_->SetSelStart(first);
            edit_->SetSelLength(last - first);
        });
        reading_ = false;
    }

    void WriteSelection() {
        QString text = line_->text();
        // Both ends come from the model and are converted back into positions in the widget's text
        // by Utf16PositionOf.
        int start = Utf16PositionOf(text, edit_->SelStart());
        int end = Utf16PositionOf(text, edit_->SelStart() + edit_->SelLength());
        // setSelection takes a start and a length. For example, start 1 and end 4 select 3
        // positions.
        if (end > start) {
            if (line_->selectionStart() != start || line_->selectionEnd() != end)
                line_->setSelection(start, end - start);
        } else if (line_->hasSelectedText() || line_->cursorPosition() != start) {
            line_->deselect();
            line_->setCursorPosition(start);
        }
    }

    TCustomEdit* edit_;
    QLineEdit* line_;
    // True only inside SetModelSelection's model writes.
    bool reading_ = false;
};

// Does the same as TEditPeer over a QPlainTextEdit, for a TCustomMemo.
class TMemoPeer : public TQtPeer {
  public:
    explicit TMemoPeer(TCustomMemo* memo) : TQtPeer(memo), memo_(memo) {
        text_ = new QPlainTextEdit();
        SetWidget(text_);
        // Unlike textEdited, textChanged also fires for programmatic changes. The Updating() check
        // is what keeps ApplyText's insertText from being read back as a user edit.
        QObject::connect(text_, &QPlainTextEdit::textChanged, Context(), [this] {
            if (!Updating()) UserEdited();
        });
        QObject::connect(text_, &QPlainTextEdit::cursorPositionChanged, Context(), [this] {
            if (!Updating()) ReadSelection();
        });
        QObject::connect(text_, &QPlainTextEdit::selectionChanged, Context(), [this] {
            if (!Updating()) ReadSelection();
        });
    }

  protected:
    std::vector<std::string_view> OwnProperties() const override {
        return {"ReadOnly", "WordWrap", "ScrollBars", "BorderStyle", "SelStart"};
    }
    QPalette::ColorRole BackgroundRole() const override { return QPalette::Base; }
    bool Focusable() const override { return true; }
    bool AcceptsNativeText() const override { return true; }
    // Lines up and down and pages are the widget's: the model's memo moves along the text only.
    bool PassKeyToWidget(Word key, TShiftState shift) const override {
        if (IsClipboardKey(key, shift)) return true;
        return key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT;
    }

    void Apply(std::string_view name) override {
        if (name == "SelStart") {
            // reading_ guards this the same way as in TEditPeer.
            if (!reading_) WriteSelection();
        } else if (name == "ReadOnly") {
            text_->setReadOnly(memo_->ReadOnly());
        } else if (name == "WordWrap") {
            text_->setLineWrapMode(memo_->WordWrap() ? QPlainTextEdit::WidgetWidth
                                                     : QPlainTextEdit::NoWrap);
        } else if (name == "ScrollBars") {
            TScrollStyle s = memo_->ScrollBars();
            // ssBoth turns on both bars. ssNone, and any other value not listed, turns both off.
            bool h = s == ssHorizontal || s == ssBoth, v = s == ssVertical || s == ssBoth;
            // Bars are always on or always off, never shown only as needed, so they match the
            // model even when the text fits.
            text_->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
            text_->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        } else if (name == "BorderStyle") {
            text_->setFrameShape(memo_->BorderStyle() != bsNone ? QFrame::StyledPanel
                                                                : QFrame::NoFrame);
        } else {
            TQtPeer::Apply(name);
        }
    }

    // Only the changed middle of the text is replaced: the view keeps its scroll position and
    // a long text is not laid out again for each key.
    void ApplyText() override {
        // For example, now is "hello world" and wanted is "hello brave world". The prefix is 6 and
        // the suffix is 5. The empty range at 6 is replaced by "brave ".
        QString now = text_->toPlainText();
        QString wanted = ToQString(memo_->Caption());
        if (now != wanted) {
            int prefix = 0;
            // The shorter length bounds both scans.
            int limit = static_cast<int>(std::min(now.size(), wanted.size()));
            while (prefix < limit && now[prefix] == wanted[prefix])
                ++prefix;
            int suffix = 0;
            // The suffix may not reach into the prefix within the shorter text. For example, "aa"
            // to "aaa" gives prefix 2 and suffix 0, and inserts "a" at 2.
            while (suffix < limit - prefix &&
                   now[now.size() - 1 - suffix] == wanted[wanted.size() - 1 - suffix])
                ++suffix;
            // The cursor is a fresh one on the document, not the widget's, so the user's caret is
            // not moved here. WriteSelection sets it afterwards.
            QTextCursor cursor(text_->document());
            cursor.setPosition(prefix);
            cursor.setPosition(static_cast<int>(now.size()) - suffix, QTextCursor::KeepAnchor);
            cursor.insertText(wanted.mid(prefix, wanted.size() - suffix - prefix));
        }
        WriteSelection();
    }

  private:
    void UserEdited() {
        int first, last;
        WidgetSelection(first, last);
        // The whole plain text is sent, because textChanged does not say what changed.
        if (!Call([&] { memo_->TextEdited(FromQString(text_->toPlainText())); })) return;
        SetModelSelection(first, last);
        TUpdate update(this);
        ApplyText();
    }

    void WidgetSelection(int& first, int& last) const {
        QString text = text_->toPlainText();
        QTextCursor cursor = text_->textCursor();
        // With nothing selected, selectionStart and selectionEnd both equal the caret position.
        first = CharIndexOf(text, cursor.selectionStart());
        last = CharIndexOf(text, cursor.selectionEnd());
    }

    void ReadSelection() {
        int first, last;
        WidgetSelection(first, last);
        SetModelSelection(first, last);
    }

    void SetModelSelection(int first, int last) {
        if (first == memo_->SelStart() && last - first == memo_->SelLength()) return;
        reading_ = true;
        Call([&] {
            memo_->SetSelStart(first);
            memo_->SetSelLength(last - first);
        });
        reading_ = false;
    }

    void WriteSelection() {
        QString text = text_->toPlainText();
        int start = Utf16PositionOf(text, memo_->SelStart());
        int end = Utf16PositionOf(text, memo_->SelStart() + memo_->SelLength());
        QTextCursor cursor = text_->textCursor();
        // Nothing is done when the widget already shows this range. For an empty range, the caret
        // must also sit at start.
        if (cursor.selectionStart() == start && cursor.selectionEnd() == end &&
            (end > start || cursor.position() == start))
            return;
        // The anchor is at start and the position at end, so the caret ends at the selection's
        // end.
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        // The cursor from textCursor() is a copy, so setTextCursor is what makes the widget show
        // it.
        text_->setTextCursor(cursor);
    }

    TCustomMemo* memo_;
    QPlainTextEdit* text_;
    bool reading_ = false;
};

}  // namespace

// These factories are the only way to make these peers outside this file, since the classes sit in
// an anonymous namespace.
std::unique_ptr<TQtPeer> CreateEditPeer(TCustomEdit* edit) {
    return std::make_unique<TEditPeer>(edit);
}

std::unique_ptr<TQtPeer> CreateMemoPeer(TCustomMemo* memo) {
    return std::make_unique<TMemoPeer>(memo);
}

}  // namespace kz
