// The peer of data grids: a table view over a model that asks the grid for the rows on
// screen only. Rows have one fixed height, so the view never measures contents and a scroll
// step costs the same over a hundred records and a million. Every cell, title and indicator
// is drawn by the grid onto its canvas (its colour and draw events included) and painted
// here; the user's column resizes and moves go to the grid's columns.
#include <algorithm>

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTableView>

#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_inplace_editor.h"
#include "platform/qt/qt_peers.h"

namespace kz {

namespace {

// Paints the grid's cell (col, row) into rect through the grid's canvas.
void PaintGridCell(TCustomDBGrid* grid, QPainter* painter, const QRect& rect, int col, int row) {
    if (col < 0 || row < 0 || col >= grid->ColCount() || row >= grid->RowCount()) return;
    TRect r{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};
    TQtCanvas canvas(painter);
    canvas.Draw(*grid->Canvas(), [&] { grid->PaintCell(col, row, r); });
}

// Paints cell col of the blank row rowNumber (below the records) into rect through the grid's
// canvas.
void PaintBlankCell(TCustomDBGrid* grid, QPainter* painter, const QRect& rect, int col,
                    int rowNumber, TColor lineColor) {
    TRect r{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};
    TQtCanvas canvas(painter);
    canvas.Draw(*grid->Canvas(), [&] { grid->DrawBlankCell(col, rowNumber, r, lineColor); });
}

// Where the area below the last row of a table view or header begins (0 without rows).
int BelowLastRow(const QHeaderView* rows) {
    int count = rows->count();
    if (count == 0) return 0;
    return rows->sectionViewportPosition(count - 1) + rows->sectionSize(count - 1);
}

// Rows of the model are the rows of the data set's view; columns the grid's visible ones.
class TDBGridModel : public QAbstractTableModel {
  public:
    explicit TDBGridModel(TCustomDBGrid* grid) : grid_(grid) {}
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : cols_;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !grid_) return {};
        return ToQString(grid_->CellText(index.column(), index.row()));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal || !grid_ ||
            section >= grid_->VisibleColumnCount())
            return {};
        return ToQString(grid_->VisibleColumns(section)->Title()->Caption());
    }
    // Takes the grid's sizes; true when they changed (the view was reset).
    bool Sync() {
        int rows = 0;
        if (TDataSet* ds = grid_->DataSet(); ds && ds->Active()) rows = ds->ViewRowCount();
        int cols = grid_->VisibleColumnCount();
        if (rows == rows_ && cols == cols_) return false;
        beginResetModel();
        rows_ = rows;
        cols_ = cols;
        endResetModel();
        return true;
    }
    void Detach() { grid_ = nullptr; }

  private:
    TCustomDBGrid* grid_;
    int rows_ = 0;
    int cols_ = 0;
};

class TDBGridDelegate : public QStyledItemDelegate {
  public:
    explicit TDBGridDelegate(TCustomDBGrid* grid) : grid_(grid) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (!grid_) return;
        PaintGridCell(grid_, painter, option.rect, index.column() + grid_->IndicatorOffset(),
                      index.row() + grid_->TitleOffset());
    }
    void Detach() { grid_ = nullptr; }

  private:
    TCustomDBGrid* grid_;
};

// The titles (horizontal) and the indicator column (vertical), drawn by the grid.
class TDBGridHeader : public QHeaderView {
  public:
    TDBGridHeader(Qt::Orientation orientation, TCustomDBGrid* grid)
        : QHeaderView(orientation), grid_(grid) {}
    void Detach() { grid_ = nullptr; }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QHeaderView::paintEvent(event);
        if (!grid_ || orientation() != Qt::Vertical || !grid_->PaintsBlankRows()) return;
        // The indicator column goes on below the records, as the blank rows do.
        QPainter painter(viewport());
        int height = defaultSectionSize();
        int rowNumber = count() + 1;
        for (int y = BelowLastRow(this); y < viewport()->height() && height > 0;
             y += height, ++rowNumber)
            PaintBlankCell(grid_, &painter, QRect(0, y, viewport()->width(), height), 0, rowNumber,
                           clNone);
    }

    void paintSection(QPainter* painter, const QRect& rect, int logical) const override {
        if (!grid_) return;
        if (orientation() == Qt::Horizontal)
            PaintGridCell(grid_, painter, rect, logical + grid_->IndicatorOffset(), 0);
        else
            PaintGridCell(grid_, painter, rect, 0, logical + grid_->TitleOffset());
    }

  private:
    TCustomDBGrid* grid_;
};

// The table view, which goes on painting rows below the records where the grid draws them.
class TDBGridTable : public QTableView {
  public:
    explicit TDBGridTable(TCustomDBGrid* grid) : grid_(grid) {}
    void Detach() { grid_ = nullptr; }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QTableView::paintEvent(event);
        if (!grid_ || !grid_->PaintsBlankRows() || !model()) return;
        QPainter painter(viewport());
        int line = grid_->GridLineWidth();
        TColor lineColor = clNone;
        if (showGrid()) {
            // The blank rows' lines take the colour the view draws the records' lines in.
            QStyleOptionViewItem option;
            initViewItemOption(&option);
            QColor c = QColor::fromRgba(static_cast<QRgb>(
                style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
            lineColor = c.red() | c.green() << 8 | c.blue() << 16;
        }
        int height = verticalHeader()->defaultSectionSize();
        int rowNumber = model()->rowCount() + 1;
        int offset = grid_->IndicatorOffset();
        for (int y = BelowLastRow(verticalHeader()); y < viewport()->height() && height > 0;
             y += height, ++rowNumber) {
            for (int c = 0; c < model()->columnCount(); ++c) {
                if (isColumnHidden(c)) continue;
                int x = columnViewportPosition(c);
                int width = columnWidth(c);
                if (x + width <= 0 || x >= viewport()->width()) continue;
                PaintBlankCell(grid_, &painter,
                               QRect(x, y, std::max(0, width - line), std::max(0, height - line)),
                               c + offset, rowNumber, lineColor);
            }
        }
    }

  private:
    TCustomDBGrid* grid_;
};

class TDBGridPeer : public TQtPeer {
  public:
    explicit TDBGridPeer(TCustomDBGrid* grid) : TQtPeer(grid), grid_(grid) {
        table_ = new TDBGridTable(grid);
        model_ = new TDBGridModel(grid);
        delegate_ = new TDBGridDelegate(grid);
        titles_ = new TDBGridHeader(Qt::Horizontal, grid);
        indicator_ = new TDBGridHeader(Qt::Vertical, grid);
        model_->setParent(table_);
        delegate_->setParent(table_);
        table_->setHorizontalHeader(titles_);
        table_->setVerticalHeader(indicator_);
        table_->setModel(model_);
        table_->setItemDelegate(delegate_);
        table_->setFrameShape(QFrame::NoFrame);
        table_->setSelectionMode(QAbstractItemView::NoSelection);
        table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
        table_->setWordWrap(false);
        table_->setCornerButtonEnabled(false);
        // One height for every row: the view never asks the rows for their size.
        indicator_->setSectionResizeMode(QHeaderView::Fixed);
        titles_->setSectionResizeMode(QHeaderView::Interactive);
        titles_->setSectionsMovable(true);
        titles_->setHighlightSections(false);
        // Columns with a pick list (a combo box's display texts) edit in a drop-down.
        TQtInplaceEditor::TCallbacks callbacks;
        callbacks.Updating = [this] { return Updating(); };
        callbacks.TextEdited = [this](const QString& text) {
            Call([&] { grid_->SetInplaceEditText(FromQString(text)); });
        };
        editor_ = std::make_unique<TQtInplaceEditor>(table_->viewport(), Context(), callbacks);
        SetWidget(table_);
        QObject::connect(table_->verticalScrollBar(), &QScrollBar::valueChanged, Context(),
                         [this](int value) {
                             if (Updating()) return;
                             Call([&] { grid_->SetTopRow(value + grid_->TitleOffset()); });
                         });
        QObject::connect(table_->horizontalScrollBar(), &QScrollBar::valueChanged, Context(),
                         [this](int value) {
                             if (Updating()) return;
                             Call([&] { grid_->SetLeftCol(value + grid_->IndicatorOffset()); });
                         });
        QObject::connect(titles_, &QHeaderView::sectionResized, Context(),
                         [this](int logical, int, int size) {
                             if (Updating()) return;
                             grid_->CancelTitleClick();
                             int line = grid_->GridLineWidth();
                             Call([&] { grid_->ResizeVisibleColumn(logical, size - line); });
                         });
        QObject::connect(titles_, &QHeaderView::sectionMoved, Context(),
                         [this](int, int from, int to) {
                             if (Updating()) return;
                             grid_->CancelTitleClick();
                             // The header goes back to the model's order; the grid's columns
                             // move instead, and the model follows them.
                             {
                                 TUpdate update(this);
                                 titles_->moveSection(to, from);
                             }
                             Call([&] { grid_->MoveVisibleColumn(from, to); });
                         });
    }

    ~TDBGridPeer() override {
        model_->Detach();
        table_->Detach();
        delegate_->Detach();
        titles_->Detach();
        indicator_->Detach();
    }

    void Invalidate() override {
        table_->viewport()->update();
        titles_->viewport()->update();
        indicator_->viewport()->update();
    }

  protected:
    std::vector<std::string_view> OwnProperties() const override {
        return {"Columns", "EditorMode"};
    }
    QPalette::ColorRole BackgroundRole() const override { return QPalette::Base; }
    bool Focusable() const override { return true; }
    bool Editing() const { return editor_->Visible(); }
    bool TypesNatively() const override { return Editing(); }
    bool AcceptsNativeText() const override { return Editing(); }
    bool PassKeyToWidget(Word key, TShiftState shift) const override {
        if (!Editing()) return false;
        if (editor_->Picking() && (key == VK_F4 || (key == VK_DOWN && shift.Contains(ssAlt))))
            return true;
        if (key == VK_DELETE || key == VK_LEFT || key == VK_RIGHT) return true;
        return shift.Contains(ssCtrl) && (key == 'C' || key == 'V' || key == 'X' || key == 'Z');
    }

    // Presses on the cells are the grid's (it moves the data set and the view follows);
    // presses on the titles also reach the header, which resizes and moves columns.
    bool MousePress(QWidget* target, QMouseEvent*) override { return target == table_->viewport(); }
    bool MouseDoubleClick(QWidget* target, QMouseEvent*) override {
        return target == table_->viewport();
    }

    void Apply(std::string_view name) override {
        if (name == "EditorMode") {
            ApplyEditor();
        } else if (name == "InplaceEditText") {
            TUpdate update(this);
            QString text = ToQString(grid_->InplaceEditText());
            if (Editing()) editor_->SetText(text, static_cast<int>(text.size()), 0);
        } else if (name == "Columns" || name == "Size" || name == "FixedCols" ||
                   name == "FixedRows" || name == "DBOptions" || name == "Options" ||
                   name == "ColWidths" || name == "RowHeights" || name == "GridLineWidth") {
            ApplyLayout();
        } else if (name == "Selection" || name == "TopLeft") {
            ApplyPosition();
        } else {
            TQtPeer::Apply(name);
        }
        Invalidate();
    }

  private:
    void ApplyLayout() {
        TUpdate update(this);
        model_->Sync();
        int line = grid_->GridLineWidth();
        TDBGridOptions options = grid_->DBOptions();
        table_->setShowGrid(line > 0 &&
                            (options.Contains(dgColLines) || options.Contains(dgRowLines)));
        // Section sizes include the grid line after the cell, as the grid lays itself out.
        indicator_->setMinimumSectionSize(1);
        indicator_->setDefaultSectionSize(grid_->DefaultRowHeight() + line);
        indicator_->setVisible(grid_->IndicatorOffset() > 0);
        if (grid_->IndicatorOffset() > 0) indicator_->setFixedWidth(grid_->ColWidths(0) + line);
        titles_->setVisible(grid_->TitleOffset() > 0);
        if (grid_->TitleOffset() > 0) titles_->setFixedHeight(grid_->RowHeights(0) + line);
        titles_->setMinimumSectionSize(1);
        for (int i = 0; i < grid_->VisibleColumnCount(); ++i)
            titles_->resizeSection(i, grid_->ColWidths(i + grid_->IndicatorOffset()) + line);
        ApplyPosition();
        if (Editing()) PlaceEditor();
    }

    void ApplyPosition() {
        TUpdate update(this);
        int row = grid_->Row() - grid_->TitleOffset();
        int col = grid_->Col() - grid_->IndicatorOffset();
        QModelIndex current = model_->index(row, col);
        if (current.isValid())
            table_->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
        table_->verticalScrollBar()->setValue(grid_->TopRow() - grid_->TitleOffset());
        table_->horizontalScrollBar()->setValue(grid_->LeftCol() - grid_->IndicatorOffset());
        if (Editing()) PlaceEditor();
    }

    void PlaceEditor() {
        QModelIndex index = model_->index(grid_->Row() - grid_->TitleOffset(),
                                          grid_->Col() - grid_->IndicatorOffset());
        QRect cell = table_->visualRect(index);
        editor_->Place(cell.adjusted(0, 0, -grid_->GridLineWidth(), -grid_->GridLineWidth()));
    }

    void ApplyEditor() {
        if (!grid_->EditorMode()) {
            if (editor_->Hide()) table_->setFocus(Qt::OtherFocusReason);
            return;
        }
        TUpdate update(this);
        PlaceEditor();
        // The caret goes to the end of the field's text.
        QString text = ToQString(grid_->InplaceEditText());
        editor_->Show(text, grid_->PickListOf(grid_->SelectedColumn()), table_->font(),
                      static_cast<int>(text.size()), 0, table_->hasFocus());
    }

    TCustomDBGrid* grid_;
    TDBGridTable* table_;
    TDBGridModel* model_;
    TDBGridDelegate* delegate_;
    TDBGridHeader* titles_;
    TDBGridHeader* indicator_;
    std::unique_ptr<TQtInplaceEditor> editor_;
};

}  // namespace

std::unique_ptr<TQtPeer> CreateDBGridPeer(TCustomDBGrid* grid) {
    return std::make_unique<TDBGridPeer>(grid);
}

}  // namespace kz
