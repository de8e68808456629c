// The table-view probe.
#include "platform/qt/qt_view_probe.h"

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include "platform/qt/qt_peer.h"

namespace kz {

namespace {

// Texts held in vectors, answered as they are.
class TVectorModel : public QAbstractTableModel {
  public:
    // Every text is fetched once, row by row. Cell (r,c) sits at r*cols+c, so in a table of 2 rows
    // and 3 columns, cell (1,2) is text 5.
    TVectorModel(int rows, int cols, const std::function<std::string(int, int)>& text)
        : cols_(cols) {
        texts_.reserve(static_cast<size_t>(rows) * static_cast<size_t>(cols));
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                texts_.push_back(QString::fromStdString(text(r, c)));
    }
    // A table with no columns reports no rows, which keeps the division from running with a zero
    // divisor. Only the root has rows, since the table is flat.
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() || cols_ == 0 ? 0 : static_cast<int>(texts_.size()) / cols_;
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : cols_;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole) return {};
        return texts_[static_cast<size_t>(index.row()) * static_cast<size_t>(cols_) +
                      static_cast<size_t>(index.column())];
    }

  private:
    int cols_;
    std::vector<QString> texts_;
};

class TViewProbe : public TQtTableProbe {
  public:
    explicit TViewProbe(QTableView* view) : view_(view) {}
    int RowCount() const override { return view_->model() ? view_->model()->rowCount() : 0; }
    // With per-item scrolling, as BareView sets it, the scroll value is a row index.
    void ScrollTo(int row) override { view_->verticalScrollBar()->setValue(row); }
    void ScrollStep(int start) override {
        QScrollBar* bar = view_->verticalScrollBar();
        // If the maximum is 10, a value of 8 steps to 9. At 9, 9+1<10 fails, so the value goes
        // back to start; a step never reaches the maximum itself.
        int value = bar->value() + 1 < bar->maximum() ? bar->value() + 1 : start;
        bar->setValue(value);
        Repaint();
    }
    void Repaint() override { view_->viewport()->repaint(); }

  protected:
    QTableView* view_;
};

class TBareProbe : public TViewProbe {
  public:
    // The destructor resets owned_ first because members are destroyed in reverse order. Without
    // it, the model would go before the view that still uses it.
    TBareProbe(std::unique_ptr<QTableView> view, std::unique_ptr<TVectorModel> model)
        : TViewProbe(view.get()), owned_(std::move(view)), model_(std::move(model)) {}
    ~TBareProbe() override { owned_.reset(); }

  private:
    std::unique_ptr<QTableView> owned_;
    std::unique_ptr<TVectorModel> model_;
};

}  // namespace

// A probe is made only when the peer's own widget is a QTableView. The probe does not own that
// view.
std::unique_ptr<TQtTableProbe> TQtTableProbe::Of(TControl* control) {
    TQtPeer* peer = TQtPeer::Of(control);
    auto* view = peer ? qobject_cast<QTableView*>(peer->Widget()) : nullptr;
    if (!view) return nullptr;
    return std::make_unique<TViewProbe>(view);
}

std::unique_ptr<TQtTableProbe> TQtTableProbe::BareView(
    int rows, const std::vector<int>& columnWidths, int rowHeight, int width, int height,
    const std::function<std::string(int row, int col)>& text) {
    auto model = std::make_unique<TVectorModel>(rows, static_cast<int>(columnWidths.size()), text);
    auto view = std::make_unique<QTableView>();
    view->setModel(model.get());
    // Fixed sections keep every row at rowHeight. Processing events lets the view lay itself out
    // before the probe is returned.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(rowHeight);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    for (size_t i = 0; i < columnWidths.size(); ++i)
        view->horizontalHeader()->resizeSection(static_cast<int>(i), columnWidths[i]);
    view->resize(width, height);
    view->show();
    QCoreApplication::processEvents();
    return std::make_unique<TBareProbe>(std::move(view), std::move(model));
}

}  // namespace kz
