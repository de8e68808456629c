// Grids and list views on the screen: the model paints and chooses, the widgets show it.
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTreeWidget>
#include <QtTest/QTest>

#include "platform/vcl/grids.h"
#include "platform/vcl/listview.h"
#include "platform/vcl/stdctrls.h"
#include "tests/qt/qt_test_support.h"

namespace kz {
namespace {

// Show makes the form's peer window the active window and then flushes, so the grabbed images and
// the QTest key presses in these tests act on widgets that are already shown.
class QtViews : public QtFormTest {
  protected:
    void Show() {
        form_->Show();
        QApplication::setActiveWindow(PeerWidget(form_));
        Flush();
    }
};

TEST_F(QtViews, AGridPaintsItsCellsPicksThemAndEditsInPlace) {
    auto* grid = Add<TStringGrid>(10, 10, 300, 150);
    grid->SetColCount(4);
    grid->SetRowCount(4);
    // Editing is added to the grid's existing options rather than replacing them. The F2 step
    // below relies on it to open the in-place editor.
    grid->SetOptions(grid->Options() + TGridOptions{goEditing});
    grid->SetFixedColor(clYellow);
    grid->SetCells(2, 2, "old");
    Show();
    QWidget* widget = PeerWidget(grid);
    QImage image = widget->grab().toImage();
    // Row 1 of column 0 lies in the fixed column, painted in the yellow fixed colour, while cell
    // (3,3) is an ordinary cell painted in the palette's base colour. Both are sampled 3 pixels
    // inside their top-right corner.
    TRect fixed = grid->CellRect(0, 1);
    TRect plain = grid->CellRect(3, 3);
    EXPECT_EQ(QColor(image.pixel(fixed.Left + fixed.Width() - 3, fixed.Top + 3)),
              QColor(255, 255, 0));
    EXPECT_EQ(QColor(image.pixel(plain.Left + plain.Width() - 3, plain.Top + 3)),
              QApplication::palette().color(QPalette::Base));

    TRect cell = grid->CellRect(2, 2);
    // A click 5 pixels inside the cell's top-left corner makes it the current cell and gives the
    // grid focus, which the ActiveControl check confirms.
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(cell.Left + 5, cell.Top + 5));
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(form_->ActiveControl(), grid);

    // F2 opens the editor on the current cell. The editor is found as a QLineEdit child of the
    // grid's widget, holding the cell text and covering exactly the cell's rectangle.
    QTest::keyClick(widget, Qt::Key_F2);
    ASSERT_TRUE(grid->EditorMode());
    auto* editor = widget->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->text(), "old");
    EXPECT_EQ(editor->geometry(), QRect(cell.Left, cell.Top, cell.Width(), cell.Height()));
    // The cell is read right after typing, so each keystroke must already reach the model's Cells
    // without the editor being closed. "new" replacing "old" shows the editor started with its
    // whole text selected.
    QTest::keyClicks(editor, "new");
    EXPECT_EQ(grid->Cells(2, 2), "new") << "the typed text replaced the selected one";
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(grid->Cells(2, 2), "ne");
    // Down moves the model to row 3 and hides the editor; this grid does not have
    // goAlwaysShowEditor.
    QTest::keyClick(editor, Qt::Key_Down);
    EXPECT_EQ(grid->Row(), 3) << "arrow keys move the model's current cell";
    EXPECT_FALSE(editor->isVisible());
}

TEST_F(QtViews, AListViewShowsItsItemsAndTakesClicksThroughTheModel) {
    auto* view = Add<TListView>(10, 10, 300, 150);
    view->SetViewStyle(vsReport);
    // With check boxes on, column 0 of each row carries a check box, which the click 4 pixels in
    // from the row's left edge is expected to toggle.
    view->SetCheckboxes(true);
    for (const char* caption : {"Code", "Name"})
        view->Columns()->Add()->SetCaption(caption);
    for (int i = 0; i < 3; ++i) {
        TListItem* item = view->Items()->Add();
        item->SetCaption("C" + std::to_string(i));
        item->SubItems()->Add("Name " + std::to_string(i));
    }
    // Only selections (not deselections) and column clicks are logged, in the order the handlers
    // fire, so the final comparison checks both which events came and their order.
    std::vector<std::string> log;
    view->OnSelectItem =
        TLVSelectItemEvent::Function([&](TObject*, TListItem* item, bool selected) {
            if (selected) log.push_back("select " + item->Caption());
        });
    view->OnColumnClick = TLVColumnClickEvent::Function(
        [&](TObject*, TListColumn* column) { log.push_back("column " + column->Caption()); });
    Show();
    auto* tree = WidgetOf<QTreeWidget>(view);
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(tree->headerItem()->text(1), "Name");
    EXPECT_EQ(tree->topLevelItem(2)->text(1), "Name 2");
    // doItemsLayout lays the rows out now, so visualItemRect returns real geometry for the clicks
    // below.
    tree->doItemsLayout();
    QRect row = tree->visualItemRect(tree->topLevelItem(1));
    // The click 60 pixels into row 1 lands on its text and selects it; the later click 4 pixels in
    // is expected to hit the check box instead.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      QPoint(row.left() + 60, row.center().y()));
    EXPECT_EQ(view->Selected(), view->Items()->Item(1));
    EXPECT_TRUE(tree->topLevelItem(1)->isSelected());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      QPoint(row.left() + 4, row.center().y()));
    EXPECT_TRUE(view->Items()->Item(1)->Checked());
    EXPECT_EQ(tree->topLevelItem(1)->checkState(0), Qt::Checked);
    QHeaderView* header = tree->header();
    // The click goes 5 pixels into header section 1, the "Name" column, and must reach
    // OnColumnClick.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    EXPECT_EQ(log, (std::vector<std::string>{"select C1", "column Name"}));
    QTest::keyClick(tree, Qt::Key_Down);
    EXPECT_EQ(view->Selected(), view->Items()->Item(2)) << "arrow keys go through the model";
    EXPECT_TRUE(tree->topLevelItem(2)->isSelected());
    EXPECT_FALSE(tree->topLevelItem(1)->isSelected());
}

TEST_F(QtViews, AScrollBoxMovesItsContentWithTheModelsPositions) {
    auto* box = Add<TScrollBox>(10, 10, 120, 80);
    box->SetBorderStyle(bsNone);
    // A range of 300 inside an 80-pixel-high box with no border leaves content to scroll, so the
    // vertical bar is expected to be visible.
    box->VertScrollBar()->SetRange(300);
    // The button is placed in the box at y 200, below the visible part, and its geometry stays in
    // content coordinates.
    auto* button = Add<TButton>(0, 200, 75, 25, box);
    Show();
    QWidget* widget = PeerWidget(box);
    // Both lookups search only direct children; the loop keeps the one whose orientation is
    // vertical.
    auto* bar = widget->findChild<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly);
    QList<QScrollBar*> bars =
        widget->findChildren<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly);
    QScrollBar* vertical = nullptr;
    for (QScrollBar* b : bars)
        if (b->orientation() == Qt::Vertical) vertical = b;
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(vertical, nullptr);
    EXPECT_TRUE(vertical->isVisible());
    EXPECT_EQ(PeerWidget(button)->geometry(), QRect(0, 200, 75, 25)) << "within the content";
    // Position 150 shifts the content up by 150, so the button's top at 200 maps to 200 - 150 = 50
    // inside the box.
    box->VertScrollBar()->SetPosition(150);
    EXPECT_EQ(vertical->value(), 150);
    EXPECT_EQ(PeerWidget(button)->mapTo(widget, QPoint(0, 0)), QPoint(0, 50));
    // Moving the Qt bar to 40 reaches the model and leaves the button at 200 - 40 = 160.
    vertical->setValue(40);
    EXPECT_EQ(box->VertScrollBar()->Position(), 40) << "the user's scrolling reaches the model";
    EXPECT_EQ(PeerWidget(button)->mapTo(widget, QPoint(0, 0)), QPoint(0, 160));
}

}  // namespace
}  // namespace kz
