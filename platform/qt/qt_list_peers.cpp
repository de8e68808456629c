// The peers of list boxes (check-list boxes too) and combo boxes. The model keeps the lines
// and the selection: a click on a line goes to the model's SelectByUser, and the widget shows
// the selection the model made of it. Owner-drawn lines are drawn by the model's DrawItem.
#include <QAbstractItemView>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>

#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_peers.h"
#include "platform/qt/qt_widgets.h"

namespace kz {

namespace {

// Lines painted and measured by functions of the peer.
class TOwnerDrawDelegate : public QStyledItemDelegate, public TQtHooked {
  public:
    // After ClearHooks nothing is painted and every row measures 16 pixels, so the delegate no
    // longer calls the functions it was given, which capture the peer.
    void ClearHooks() override {
        paint_ = [](QPainter*, const QStyleOptionViewItem&, int) {};
        height_ = [](int) { return 16; };
    }
    using PaintFunction = std::function<void(QPainter*, const QStyleOptionViewItem&, int row)>;
    using HeightFunction = std::function<int(int row)>;
    TOwnerDrawDelegate(QObject* parent, PaintFunction paint, HeightFunction height)
        : QStyledItemDelegate(parent), paint_(std::move(paint)), height_(std::move(height)) {}
    // Only the row reaches the peer's function; the model draws the whole line into the option's
    // rectangle.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        paint_(painter, option, index.row());
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The width follows the view; only the height comes from the peer, which lets variable
        // owner-draw lines differ in height.
        return {option.rect.width(), height_(index.row())};
    }

  private:
    PaintFunction paint_;
    HeightFunction height_;
};

// Qt flags a disabled item by the absence of State_Enabled, so odDisabled is added when that flag
// is missing.
TOwnerDrawState DrawStateOf(const QStyleOptionViewItem& option) {
    TOwnerDrawState state;
    if (option.state & QStyle::State_Selected) state.Include(odSelected);
    if (option.state & QStyle::State_HasFocus) state.Include(odFocused);
    if (!(option.state & QStyle::State_Enabled)) state.Include(odDisabled);
    return state;
}

TRect ToTRect(const QRect& r) {
    return Bounds(r.left(), r.top(), r.width(), r.height());
}

// These styles pick the owner-draw delegate in Apply; every other style paints through the plain
// delegate.
bool IsOwnerDraw(TListBoxStyle style) {
    return style == lbOwnerDrawFixed || style == lbOwnerDrawVariable || style == lbVirtualOwnerDraw;
}

// ---- list boxes ----------------------------------------------------------------------------

class TListBoxPeer : public TQtPeer {
  public:
    explicit TListBoxPeer(TCustomListBox* list) : TQtPeer(list), list_(list) {
        view_ = new QListWidget();
        // Item sizes must not be uniform, because each line takes its own height from its size
        // hint.
        view_->setUniformItemSizes(false);
        view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Both delegates are children of the view and are swapped by setItemDelegate when the
        // style changes.
        plain_ = new QStyledItemDelegate(view_);
        SetWidget(view_);
        delegate_ = new TOwnerDrawDelegate(
            view_,
            [this](QPainter* painter, const QStyleOptionViewItem& option, int row) {
                TQtCanvas canvas(painter);
                TOwnerDrawState state = DrawStateOf(option);
                // Qt's item state has no checked flag, so a check-list box adds odChecked from the
                // model's check state.
                if (auto* check = As<TCheckListBox>(list_); check && check->Checked(row))
                    state.Include(odChecked);
                canvas.Draw(*list_->Canvas(),
                            [&] { list_->DrawItem(row, ToTRect(option.rect), state); });
            },
            [this](int row) { return RowHeight(row); });
        // Keys the model leaves (pages) move the current line natively: the model follows.
        // Other moves of Qt's current line (it sets one when the list takes the focus) are not
        // the user's choice.
        QObject::connect(view_, &QListWidget::currentRowChanged, Context(), [this](int row) {
            // The flag is read and cleared before any early return, so it covers only the one
            // change that follows a passed page key.
            bool paging = paging_;
            paging_ = false;
            // A row of -1 comes from clearing the list, and a row equal to ItemIndex is the
            // model's own choice coming back.
            if (!paging || Updating() || row < 0 || row == list_->ItemIndex()) return;
            // When Call returns false, the widget is left as it is and the model's selection is
            // not written back.
            if (!Call([&] { list_->SelectByUser(row); })) return;
            TUpdate update(this);
            ApplySelection();
        });
        // The model knows the top line the user scrolled to (its positions count from it).
        QObject::connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, Context(),
                         [this](int top) {
                             // Scrolling done by the peer itself (Apply of TopIndex) is not sent
                             // back to the model.
                             if (Updating()) return;
                             TUpdate update(this);
                             Call([&] { list_->SetTopIndex(top); });
                         });
    }

  protected:
    std::vector<std::string_view> OwnProperties() const override {
        return {"Style", "MultiSelect", "BorderStyle", "Items"};
    }
    QPalette::ColorRole BackgroundRole() const override { return QPalette::Base; }
    bool Focusable() const override { return true; }
    bool PassKeyToWidget(Word key, TShiftState) const override {
        // Set on every key, so any other key clears it; the field is mutable because this method
        // is const. Only Page Up and Page Down go to the widget.
        paging_ = key == VK_PRIOR || key == VK_NEXT;
        return paging_;
    }

    void Apply(std::string_view name) override {
        if (name == "Items") {
            ApplyItems();
        } else if (name == "ItemIndex" || name == "Selection") {
            ApplySelection();
        } else if (name == "MultiSelect") {
            // Clicks never reach Qt's selection, so the mode matters only for what the view shows
            // and how many rows it keeps selected.
            view_->setSelectionMode(list_->MultiSelect() ? QAbstractItemView::MultiSelection
                                                         : QAbstractItemView::SingleSelection);
            ApplySelection();
        } else if (name == "Style" || name == "ItemHeight") {
            // An ItemHeight change rebuilds the lines too, since each line's height is set in its
            // size hint when it is created.
            view_->setItemDelegate(IsOwnerDraw(list_->Style()) ? delegate_ : plain_);
            ApplyItems();
        } else if (name == "BorderStyle") {
            view_->setFrameShape(list_->BorderStyle() != bsNone ? QFrame::StyledPanel
                                                                : QFrame::NoFrame);
        } else if (name == "TopIndex") {
            // A TopIndex outside the list, such as -1, finds no item and leaves the scroll
            // position alone.
            if (QListWidgetItem* item = view_->item(list_->TopIndex()))
                view_->scrollToItem(item, QAbstractItemView::PositionAtTop);
        } else {
            TQtPeer::Apply(name);
        }
    }

    // A press on a line selects it through the model (Ctrl and Shift as the model reads them);
    // a press on a check-list box's box toggles it.
    bool MousePress(QWidget* target, QMouseEvent* event) override {
        // Returning true keeps the press from Qt, so its native selection never runs; presses with
        // other buttons are swallowed as well.
        if (target != view_->viewport()) return false;
        if (event->button() != Qt::LeftButton) return true;
        QPoint at = event->position().toPoint();
        QModelIndex index = view_->indexAt(at);
        if (!index.isValid()) return true;
        int row = index.row();
        // A refused focus drops the press, so the model is not told of a click on a list that
        // could not take the focus.
        view_->setFocus(Qt::MouseFocusReason);
        if (FocusRefused()) return true;
        auto* check = As<TCheckListBox>(list_);
        // The box is the first part of the line; for example, an indicator width of 13 makes
        // presses within 19 pixels of the line's left edge toggle it.
        bool onBox = check && at.x() - view_->visualRect(index).left() < CheckBoxWidth();
        TShiftState shift = ShiftStateOf(event->modifiers());
        if (!Call([&] {
                if (onBox)
                    check->ToggleByUser(row);
                else
                    list_->SelectByUser(row, shift);
            }))
            return true;
        // The model may change several lines (Shift and Ctrl ranges), so the whole selection is
        // written back.
        TUpdate update(this);
        ApplySelection();
        return true;
    }
    bool MouseMove(QWidget* target, QMouseEvent* event) override {
        // Dragging does not select natively: the model's selection is the one shown.
        return target == view_->viewport() && event->buttons() != Qt::NoButton;
    }
    // Releases and double clicks on the lines are swallowed too, so Qt finishes no click of its
    // own.
    bool MouseRelease(QWidget* target, QMouseEvent*) override {
        return target == view_->viewport();
    }
    bool MouseDoubleClick(QWidget* target, QMouseEvent*) override {
        return target == view_->viewport();
    }

  private:
    // ItemHeight is the height of every line; only lbOwnerDrawVariable lets OnMeasureItem change
    // it for each row through the height it is passed.
    int RowHeight(int row) const {
        int height = list_->ItemHeight();
        if (list_->Style() == lbOwnerDrawVariable) list_->OnMeasureItem(list_, row, height);
        return height;
    }

    // Matches the width used to find a press on a check-list box's box.
    int CheckBoxWidth() const { return view_->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 6; }

    void ApplyItems() {
        TStrings* items = list_->Items();
        auto* check = As<TCheckListBox>(list_);
        // Every Items change clears the view and rebuilds all lines, then reapplies the selection.
        view_->clear();
        for (int i = 0; i < items->Count(); ++i) {
            auto* item = new QListWidgetItem(ToQString(items->Get(i)), view_);
            Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
            if (check) {
                flags |= Qt::ItemIsUserCheckable;
                // A disabled line loses ItemIsEnabled, so Qt draws it disabled and DrawStateOf
                // reports odDisabled.
                if (!check->ItemEnabled(i)) flags &= ~Qt::ItemIsEnabled;
                item->setCheckState(ToCheckState(check->State(i)));
            }
            // Lines are as tall as the model says, so that its positions are the screen's.
            item->setSizeHint(QSize(0, RowHeight(i)));
            item->setFlags(flags);
        }
        ApplySelection();
    }

    static Qt::CheckState ToCheckState(TCheckBoxState state) {
        // cbGrayed maps to PartiallyChecked, and any state other than cbChecked and cbGrayed shows
        // unchecked.
        return state == cbChecked  ? Qt::Checked
               : state == cbGrayed ? Qt::PartiallyChecked
                                   : Qt::Unchecked;
    }

    void ApplySelection() {
        auto* check = As<TCheckListBox>(list_);
        // Only lines present in both are synced, for the case where the model's item count and the
        // view's differ until Items is applied.
        int n = std::min(view_->count(), list_->Count());
        for (int i = 0; i < n; ++i) {
            QListWidgetItem* item = view_->item(i);
            // Writing only changed lines avoids selection signals for lines that stay the same.
            if (item->isSelected() != list_->Selected(i)) item->setSelected(list_->Selected(i));
            if (check) {
                item->setCheckState(ToCheckState(check->State(i)));
                Qt::ItemFlags flags = item->flags();
                flags.setFlag(Qt::ItemIsEnabled, check->ItemEnabled(i));
                item->setFlags(flags);
            }
        }
        int index = list_->ItemIndex();
        if (view_->currentRow() != index)
            view_->setCurrentRow(index, QItemSelectionModel::NoUpdate);
        // Repaints so owner-drawn lines show their new selection and check states.
        view_->viewport()->update();
    }

    TCustomListBox* list_;
    QListWidget* view_;
    TOwnerDrawDelegate* delegate_;
    QStyledItemDelegate* plain_;
    mutable bool paging_ = false;
};

// ---- combo boxes ---------------------------------------------------------------------------

bool IsOwnerDraw(TComboBoxStyle style) {
    return style == csOwnerDrawFixed || style == csOwnerDrawVariable;
}

// Only csDropDown and csSimple have an edit part; every other style is a list to choose from.
bool HasEditor(TComboBoxStyle style) {
    return style == csDropDown || style == csSimple;
}

class TComboBoxPeer : public TQtPeer {
  public:
    explicit TComboBoxPeer(TCustomComboBox* combo) : TQtPeer(combo), combo_(combo) {
        box_ = new TQtComboWidget();
        // NoInsert keeps typed text out of the list, so the lines stay the model's.
        box_->setInsertPolicy(QComboBox::NoInsert);
        plain_ = new QStyledItemDelegate(box_);
        SetWidget(box_);
        delegate_ = new TOwnerDrawDelegate(
            box_,
            [this](QPainter* painter, const QStyleOptionViewItem& option, int row) {
                TQtCanvas canvas(painter);
                canvas.Draw(*combo_->Canvas(), [&] {
                    combo_->DrawItem(row, ToTRect(option.rect), DrawStateOf(option));
                });
            },
            [this](int row) {
                // Same measuring as the list box: ItemHeight for every line, and OnMeasureItem per
                // row for csOwnerDrawVariable.
                int height = combo_->ItemHeight();
                if (combo_->Style() == csOwnerDrawVariable)
                    combo_->OnMeasureItem(combo_, row, height);
                return height;
            });
        // The user's choice of a line.
        QObject::connect(box_, qOverload<int>(&QComboBox::activated), Context(), [this](int row) {
            if (Updating()) return;
            // If the model does not take the choice, ApplyIndex is not run and the index is not
            // written back.
            if (!Call([&] { combo_->SelectByUser(row); })) return;
            TUpdate update(this);
            ApplyIndex();
        });
        // Opening the list may fill it (OnDropDown) first; the close-up comes after the chosen
        // line's selection, as the familiar control reports them.
        box_->OnShowPopup = [this] {
            if (Updating()) return;
            // inPopupCall_ makes Apply ignore the DroppedDown echo, so the popup that is opening
            // is not shown again.
            inPopupCall_ = true;
            Call([this] { combo_->SetDroppedDown(true); });
            inPopupCall_ = false;
        };
        box_->OnHidePopup = [this] {
            if (Updating()) return;
            // Queued, the close-up reaches the model after the current event, so a selection made
            // in the popup reaches SelectByUser first.
            QMetaObject::invokeMethod(
                Context(),
                [this] {
                    inPopupCall_ = true;
                    Call([this] { combo_->SetDroppedDown(false); });
                    inPopupCall_ = false;
                },
                Qt::QueuedConnection);
        };
        // Returns false for styles that are not owner-drawn, which leaves the closed box to Qt's
        // own painting.
        box_->OnPaint = [this](QPainter& painter) { return PaintClosed(painter); };
    }

  protected:
    std::vector<std::string_view> OwnProperties() const override {
        return {"Style", "Items", "ReadOnly", "DropDownWidth"};
    }
    QPalette::ColorRole BackgroundRole() const override { return QPalette::Base; }
    bool Focusable() const override { return true; }
    bool AcceptsNativeText() const override { return HasEditor(combo_->Style()); }
    bool PassKeyToWidget(Word key, TShiftState shift) const override {
        if (!HasEditor(combo_->Style()) || shift.Contains(ssAlt)) return false;
        // Passes only Ctrl+C, V, X and Z to the edit part, for the clipboard and undo; any
        // combination with Alt, and every key of a box without an edit part, stays with the model.
        return shift.Contains(ssCtrl) && (key == 'C' || key == 'V' || key == 'X' || key == 'Z');
    }

    void Apply(std::string_view name) override {
        if (name == "Items") {
            ApplyItems();
        } else if (name == "ItemIndex") {
            ApplyIndex();
        } else if (name == "DropDownWidth") {
            // A negative DropDownWidth is clamped to 0.
            box_->view()->setMinimumWidth(std::max(0, combo_->DropDownWidth()));
        } else if (name == "ReadOnly") {
            if (QLineEdit* edit = box_->lineEdit()) edit->setReadOnly(combo_->EditReadOnly());
        } else if (name == "Style" || name == "ItemHeight") {
            bool editable = HasEditor(combo_->Style());
            // setEditable is called only on a change; each switch to editable gets a new line edit
            // from Qt, which ConnectEditor then wires.
            if (box_->isEditable() != editable) {
                box_->setEditable(editable);
                if (editable) ConnectEditor();
            }
            // Applied here as well, because a new line edit does not carry the read-only state of
            // the one before it.
            if (QLineEdit* edit = box_->lineEdit()) edit->setReadOnly(combo_->EditReadOnly());
            box_->setItemDelegate(IsOwnerDraw(combo_->Style()) ? delegate_ : plain_);
            ApplyItems();
        } else if (name == "DroppedDown") {
            // Skips the echo of the model's SetDroppedDown made from the popup handlers above.
            if (inPopupCall_) return;
            if (combo_->DroppedDown())
                box_->showPopup();
            else
                box_->hidePopup();
        } else {
            TQtPeer::Apply(name);
        }
    }

    void ApplyText() override {
        if (QLineEdit* edit = box_->lineEdit()) {
            QString text = ToQString(combo_->Caption());
            // Only a different text is written, so the caret does not jump while the user types.
            if (edit->text() != text) edit->setText(text);
        }
        // Repaints so an owner-drawn closed box shows its current line again.
        box_->update();
    }

  private:
    void ConnectEditor() {
        QLineEdit* edit = box_->lineEdit();
        // Without a completer, Qt adds nothing to the typed text; the model alone decides what the
        // edit part holds.
        edit->setCompleter(nullptr);
        QObject::connect(edit, &QLineEdit::textEdited, Context(), [this](const QString& text) {
            if (Updating()) return;
            if (!Call([&] { combo_->TextEdited(FromQString(text)); })) return;
            TUpdate update(this);
            // The model may change both the text and the index in reply to typing, so both are
            // written back.
            ApplyText();
            ApplyIndex();
        });
    }

    void ApplyItems() {
        // Clearing resets Qt's current index, which ApplyIndex sets again after the lines are
        // added.
        box_->clear();
        // The list shows each line's shown part (a map list keeps its values out of sight).
        for (int i = 0; i < combo_->Items()->Count(); ++i)
            box_->addItem(ToQString(combo_->ItemText(i)));
        ApplyIndex();
    }

    void ApplyIndex() {
        // setCurrentIndex copies the chosen line into the edit part, so ApplyText runs after it
        // and writes the model's text over it.
        if (box_->currentIndex() != combo_->ItemIndex()) box_->setCurrentIndex(combo_->ItemIndex());
        // The edit part shows the model's text, which need not be a line of the list.
        ApplyText();
    }

    // An owner-drawn box draws its current line through the model, as the edit part.
    bool PaintClosed(QPainter& painter) {
        if (!IsOwnerDraw(combo_->Style())) return false;
        QStyleOptionComboBox option;
        option.initFrom(box_);
        // With no text and no edit field, the style draws only the frame and the arrow; the model
        // then draws the line into the field's rectangle.
        option.editable = false;
        option.currentText.clear();
        box_->style()->drawComplexControl(QStyle::CC_ComboBox, &option, &painter, box_);
        QRect field = box_->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                    QStyle::SC_ComboBoxEditField, box_);
        int index = combo_->ItemIndex();
        // With no current line, only the empty frame shows.
        if (index < 0) return true;
        TOwnerDrawState state{odComboBoxEdit};
        // A focused box draws its current line as selected and focused.
        if (box_->hasFocus()) state = TOwnerDrawState{odComboBoxEdit, odSelected, odFocused};
        TQtCanvas canvas(&painter);
        canvas.Draw(*combo_->Canvas(), [&] { combo_->DrawItem(index, ToTRect(field), state); });
        return true;
    }

    TCustomComboBox* combo_;
    TQtComboWidget* box_;
    TOwnerDrawDelegate* delegate_;
    QStyledItemDelegate* plain_;
    bool inPopupCall_ = false;
};

}  // namespace

std::unique_ptr<TQtPeer> CreateListBoxPeer(TCustomListBox* list) {
    return std::make_unique<TListBoxPeer>(list);
}

std::unique_ptr<TQtPeer> CreateComboBoxPeer(TCustomComboBox* combo) {
    return std::make_unique<TComboBoxPeer>(combo);
}

}  // namespace kz
