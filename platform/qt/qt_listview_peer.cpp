// The peer of list views: a tree widget without branches showing the items (report columns in
// vsReport, the captions alone otherwise). Clicks, check boxes and column clicks go to the
// model, whose selection the widget then shows.
#include <QHeaderView>
#include <QMouseEvent>
#include <QTreeWidget>

#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_peers.h"

namespace kz {

namespace {

class TListViewPeer : public TQtPeer {
  public:
    // Clicks are handled in MousePress, so Qt's selection mode serves only to show several
    // selected rows.
    explicit TListViewPeer(TListView* view) : TQtPeer(view), view_(view) {
        tree_ = new QTreeWidget();
        tree_->setRootIsDecorated(false);
        tree_->setUniformRowHeights(true);
        tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        tree_->setSelectionMode(QAbstractItemView::MultiSelection);
        SetWidget(tree_);
        QObject::connect(
            tree_->header(), &QHeaderView::sectionClicked, Context(), [this](int section) {
                // A section with no model column behind it, such as the filler column of a report
                // without columns, is ignored.
                if (Updating() || !view_->ColumnClick() || section >= view_->Columns()->Count())
                    return;
                Call([&] { view_->ColClick(view_->Column(section)); });
            });
    }

  protected:
    std::vector<std::string_view> OwnProperties() const override {
        return {"ViewStyle", "Items", "ColumnClick", "RowSelect"};
    }
    QPalette::ColorRole BackgroundRole() const override { return QPalette::Base; }
    bool Focusable() const override { return true; }

    void Apply(std::string_view name) override {
        // Check boxes and images live on the rows, so each of these changes rebuilds every row.
        if (name == "Items" || name == "Checkboxes" || name == "SmallImages" ||
            name == "LargeImages") {
            ApplyItems();
        } else if (name == "Columns" || name == "ViewStyle" || name == "ShowColumnHeaders") {
            // The column count decides how many cells each row fills, so rows are rebuilt after
            // the columns.
            ApplyColumns();
            ApplyItems();
        } else if (name == "Selection") {
            ApplySelection();
        } else if (name == "ColumnClick") {
            tree_->header()->setSectionsClickable(view_->ColumnClick());
        } else if (name == "RowSelect") {
            tree_->setAllColumnsShowFocus(view_->RowSelect());
        } else if (name == "TopItem") {
            // Scrolls to the focused item; without one, or without a row at its index, the view
            // does not scroll.
            if (TListItem* item = view_->GetNextItem(nullptr, sdAll, {isFocused}))
                if (QTreeWidgetItem* row = tree_->topLevelItem(item->Index()))
                    tree_->scrollToItem(row);
        } else {
            TQtPeer::Apply(name);
        }
    }

    bool MousePress(QWidget* target, QMouseEvent* event) override {
        if (target != tree_->viewport()) return false;
        if (event->button() != Qt::LeftButton) return true;
        tree_->setFocus(Qt::MouseFocusReason);
        if (FocusRefused()) return true;
        QPoint at = event->position().toPoint();
        QTreeWidgetItem* row = tree_->itemAt(at);
        // Rows are built in item order, so a row's index is its item's index; a press below the
        // last row gives a null item, which still goes to ClickItem.
        TListItem* item = row ? view_->Items()->Item(tree_->indexOfTopLevelItem(row)) : nullptr;
        bool onBox = item && view_->Checkboxes() &&
                     at.x() - tree_->visualItemRect(row).left() <
                         tree_->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 6;
        if (!Call([&] {
                if (onBox)
                    item->SetChecked(!item->Checked());
                else
                    view_->ClickItem(item, ShiftStateOf(event->modifiers()));
            }))
            return true;
        TUpdate update(this);
        // Rebuilds all rows, since a click or a toggle may change the selection and checks of
        // several items.
        ApplyItems();
        return true;
    }
    bool MouseMove(QWidget* target, QMouseEvent* event) override {
        return target == tree_->viewport() && event->buttons() != Qt::NoButton;
    }
    bool MouseRelease(QWidget* target, QMouseEvent*) override {
        return target == tree_->viewport();
    }
    bool MouseDoubleClick(QWidget* target, QMouseEvent*) override {
        return target == tree_->viewport();
    }

  private:
    bool Report() const { return view_->ViewStyle() == vsReport; }

    void ApplyColumns() {
        // Views other than vsReport show one column, and a report keeps at least one even with no
        // columns defined.
        int count = Report() ? std::max(1, view_->Columns()->Count()) : 1;
        tree_->setColumnCount(count);
        tree_->setHeaderHidden(!Report() || !view_->ShowColumnHeaders());
        QStringList labels;
        for (int i = 0; i < count; ++i)
            labels << (i < view_->Columns()->Count() ? ToQString(view_->Column(i)->Caption())
                                                     : QString());
        tree_->setHeaderLabels(labels);
        for (int i = 0; i < count && i < view_->Columns()->Count() && Report(); ++i) {
            int width = view_->Column(i)->Width();
            // A negative width means fit to contents, done in ApplyItems once the texts are set.
            if (width >= 0) tree_->setColumnWidth(i, width);
        }
    }

    void ApplyItems() {
        int columns = tree_->columnCount();
        TImageList* images =
            view_->ViewStyle() == vsIcon ? view_->LargeImages() : view_->SmallImages();
        tree_->clear();
        for (TListItem* item : *view_->Items()) {
            auto* row = new QTreeWidgetItem(tree_);
            row->setText(0, ToQString(item->Caption()));
            // Column c shows sub-item c - 1, and missing sub-items leave cells empty; for example,
            // three columns with one sub-item leave column 2 blank.
            for (int c = 1; c < columns && c - 1 < item->SubItems()->Count(); ++c)
                row->setText(c, ToQString(item->SubItems()->Get(c - 1)));
            if (view_->Checkboxes())
                row->setCheckState(0, item->Checked() ? Qt::Checked : Qt::Unchecked);
            // vsIcon takes the large images and other styles the small ones; a null pixmap leaves
            // the row without an icon.
            QPixmap image = ImageListPixmap(images, item->ImageIndex());
            if (!image.isNull()) row->setIcon(0, QIcon(image));
        }
        for (int i = 0; i < columns && i < view_->Columns()->Count() && Report(); ++i)
            if (view_->Column(i)->Width() < 0) tree_->resizeColumnToContents(i);
        ApplySelection();
    }

    void ApplySelection() {
        int n = std::min(tree_->topLevelItemCount(), view_->Items()->Count());
        for (int i = 0; i < n; ++i) {
            TListItem* item = view_->Items()->Item(i);
            QTreeWidgetItem* row = tree_->topLevelItem(i);
            if (row->isSelected() != item->Selected()) row->setSelected(item->Selected());
            if (view_->Checkboxes())
                row->setCheckState(0, item->Checked() ? Qt::Checked : Qt::Unchecked);
            if (item->Focused() && tree_->currentItem() != row)
                tree_->setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
        }
    }

    TListView* view_;
    QTreeWidget* tree_;
};

}  // namespace

std::unique_ptr<TQtPeer> CreateListViewPeer(TListView* view) {
    return std::make_unique<TListViewPeer>(view);
}

}  // namespace kz
