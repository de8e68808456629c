// The peer of grids: the model paints the cells onto its canvas (the gaps between them show
// as the grid lines); a click picks a cell through the model; the in-place editor is a line
// edit (a drop-down list for a cell with choices) over the current cell whose text goes to the
// model as it is typed, and which shows what the model types into it.
#include <QMouseEvent>
#include <QStyleOptionFocusRect>

#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_inplace_editor.h"
#include "platform/qt/qt_peers.h"
#include "platform/qt/qt_widgets.h"

namespace kz {

namespace {

class TGridPeer : public TQtPeer {
  public:
    explicit TGridPeer(TCustomGrid* grid) : TQtPeer(grid), grid_(grid) {
        widget_ = new TQtHookWidget();
        // The hook widget hands painting and wheel events to this peer.
        widget_->OnPaint = [this](QPainter& p) { Paint(p); };
        widget_->OnWheel = [this](QWheelEvent* event) {
            // angleDelta is in eighths of a degree, so one notch of 120 scrolls 3 rows. Wheeling
            // down gives a negative delta and raises TopRow. The max keeps TopRow at or below the
            // first non-fixed row.
            int rows = event->angleDelta().y() / 40;
            if (rows != 0)
                Call([&] {
                    grid_->SetTopRow(std::max(grid_->FixedRows(), grid_->TopRow() - rows));
                });
        };
        SetWidget(widget_);
        TQtInplaceEditor::TCallbacks callbacks;
        // Lets the editor ignore its own signals while the peer writes into it.
        callbacks.Updating = [this] { return Updating(); };
        callbacks.TextEdited = [this](const QString& text) {
            Call([&] { grid_->SetInplaceEditText(FromQString(text)); });
        };
        callbacks.Chosen = [this](int index) { Call([&] { grid_->ChooseEditorItem(index); }); };
        callbacks.SelectionChanged = [this](int start, int length) {
            // Editor selection changes are stored on the grid as the in-place editor's selection.
            grid_->SetInplaceEditSelection(start, length);
        };
        editor_ = std::make_unique<TQtInplaceEditor>(widget_, Context(), callbacks);
    }

  protected:
    std::vector<std::string_view> OwnProperties() const override { return {"EditorMode"}; }
    QPalette::ColorRole BackgroundRole() const override { return QPalette::Base; }
    bool Focusable() const override { return true; }
    // Native typing happens only while the editor is shown. Otherwise keys take the model's path.
    bool TypesNatively() const override { return editor_->Visible(); }
    bool AcceptsNativeText() const override { return editor_->Visible(); }
    bool PassKeyToWidget(Word key, TShiftState shift) const override {
        if (!editor_->Visible()) return false;
        // F4 and Alt+Down open the drop-down, and only for an editor with choices.
        if (editor_->Picking() && (key == VK_F4 || (key == VK_DOWN && shift.Contains(ssAlt))))
            return true;
        // Delete and the Ctrl clipboard and undo keys go to the editor. Arrows, Enter, Tab and the
        // rest go to the model, so it can move between cells.
        if (key == VK_DELETE) return true;
        return shift.Contains(ssCtrl) && (key == 'C' || key == 'V' || key == 'X' || key == 'Z');
    }

    void Apply(std::string_view name) override {
        if (name == "EditorMode") {
            ApplyEditor();
        } else if (name == "InplaceEditText") {
            // The editor's change signals raised by SetText are not sent back as edits.
            TUpdate update(this);
            if (editor_->Visible())
                editor_->SetText(ToQString(grid_->InplaceEditText()), grid_->InplaceEditSelStart(),
                                 grid_->InplaceEditSelLength());
        } else {
            TQtPeer::Apply(name);
            // Any other property may move or resize the current cell, so a shown editor is placed
            // again.
            if (editor_->Visible()) PlaceEditor();
        }
        // The grid repaints after every applied property.
        widget_->update();
    }

    bool MousePress(QWidget* target, QMouseEvent* event) override {
        // Only left presses on the grid widget itself pick a cell. The return is always false.
        if (target != widget_ || event->button() != Qt::LeftButton) return false;
        QPoint at = event->position().toPoint();
        int col, row;
        // A press outside every cell makes MouseToCell false, so no cell is clicked.
        if (grid_->MouseToCell(at.x(), at.y(), col, row)) Call([&] { grid_->ClickCell(col, row); });
        return false;
    }

  private:
    void Paint(QPainter& p) {
        // The grid colour fills everything first, so the area past the last cell shows it.
        p.fillRect(widget_->rect(), ToQColor(grid_->Color()));
        TQtCanvas canvas(&p);
        // The model's Paint runs inside Draw and draws through the grid's Canvas onto this
        // painter.
        canvas.Draw(*grid_->Canvas(), [this] { grid_->Paint(); });
        // The grid lines fill the gaps the model leaves between the cells.
        int line = grid_->GridLineWidth();
        QColor fixedLine = widget_->palette().color(QPalette::Dark);
        QColor plainLine = widget_->palette().color(QPalette::Midlight).darker(115);
        // With a line width of 0, no grid lines are drawn at all.
        for (int row = 0; row < grid_->RowCount() && line > 0; ++row) {
            for (int col = 0; col < grid_->ColCount(); ++col) {
                TRect r = grid_->CellRect(col, row);
                if (r.Width() <= 0 || r.Height() <= 0) continue;
                bool fixed = col < grid_->FixedCols() || row < grid_->FixedRows();
                TGridOptions options = grid_->Options();
                bool vertical = options.Contains(fixed ? goFixedVertLine : goVertLine);
                bool horizontal = options.Contains(fixed ? goFixedHorzLine : goHorzLine);
                QColor color = fixed ? fixedLine : plainLine;
                if (vertical) p.fillRect(r.Right, r.Top, line, r.Height() + line, color);
                if (horizontal) p.fillRect(r.Left, r.Bottom, r.Width() + line, line, color);
            }
        }
        // The focus rectangle is drawn only while the grid has focus and is not editing.
        if (!widget_->hasFocus() || grid_->EditorMode()) return;
        TRect cell = grid_->CellRect(grid_->Col(), grid_->Row());
        // A current cell with no width gets no focus rectangle.
        if (cell.Width() <= 0) return;
        QStyleOptionFocusRect option;
        option.initFrom(widget_);
        option.rect = QRect(cell.Left, cell.Top, cell.Width(), cell.Height());
        widget_->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, widget_);
    }

    void PlaceEditor() {
        TRect cell = grid_->CellRect(grid_->Col(), grid_->Row());
        editor_->Place(QRect(cell.Left, cell.Top, cell.Width(), cell.Height()));
    }

    void ApplyEditor() {
        if (!grid_->EditorMode()) {
            // When Hide returns true, focus goes back to the grid widget.
            if (editor_->Hide()) widget_->setFocus(Qt::OtherFocusReason);
            return;
        }
        TUpdate update(this);
        PlaceEditor();
        // The last argument lets the editor take focus only if the grid had it.
        editor_->Show(ToQString(grid_->InplaceEditText()), grid_->EditorPickList(), widget_->font(),
                      grid_->InplaceEditSelStart(), grid_->InplaceEditSelLength(),
                      widget_->hasFocus());
    }

    TCustomGrid* grid_;
    TQtHookWidget* widget_;
    std::unique_ptr<TQtInplaceEditor> editor_;
};

}  // namespace

std::unique_ptr<TQtPeer> CreateGridPeer(TCustomGrid* grid) {
    return std::make_unique<TGridPeer>(grid);
}

}  // namespace kz
