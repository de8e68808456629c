// The string grid with per-cell settings on the screen: a cell's background and alignment are
// what is painted, and a cell with a pick list edits in a drop-down list.
#include "framework/controls/string_align_grid.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QtTest/QTest>

#include "platform/qt/qt_convert.h"
#include "tests/qt/qt_test_support.h"

namespace kz {
namespace {

class QtStringAlignGrid : public QtFormTest {
  protected:
    // The leftmost and rightmost columns of text pixels inside a cell; -1 when none.
    static std::pair<int, int> InkSpan(const QImage& image, const TRect& cell) {
        int first = -1, last = -1;
        for (int x = cell.Left; x < cell.Right; ++x) {
            for (int y = cell.Top; y < cell.Bottom; ++y) {
                if (qGray(image.pixel(x, y)) >= 128) continue;
                if (first < 0) first = x;
                last = x;
                break;
            }
        }
        return {first, last};
    }
};

TEST_F(QtStringAlignGrid, CellColoursAlignmentAndPickListsReachTheScreen) {
    auto* grid = Add<TStringAlignGrid>(10, 10, 320, 120);
    grid->SetColCount(3);
    grid->SetFixedCols(0);
    grid->SetRowCount(3);
    grid->SetDefaultColWidth(100);
    grid->SetOptions(grid->Options() + TGridOptions{goEditing, goAlwaysShowEditor});
    grid->SetCells(0, 1, "WWW");
    grid->SetAlignCell(0, 1, taRightJustify);
    grid->SetCells(0, 2, "WWW");
    grid->SetColorCell(1, 1, clLime);
    grid->PickListCol(2)->AddItem("等于", "=");
    grid->PickListCol(2)->AddItem("包含", "ILIKE");
    grid->FocusCell(1, 2);
    form_->Show();
    QApplication::setActiveWindow(PeerWidget(form_));
    Flush();
    QWidget* widget = PeerWidget(grid);
    ASSERT_NE(widget, nullptr);
    QImage image = widget->grab().toImage();

    TRect coloured = grid->CellRect(1, 1);
    EXPECT_EQ(QColor(image.pixel(coloured.Right - 3, coloured.Top + 3)), ToQColor(clLime));
    TRect plain = grid->CellRect(2, 1);
    EXPECT_EQ(QColor(image.pixel(plain.Right - 3, plain.Top + 3)), ToQColor(clWindow));
    TRect right = grid->CellRect(0, 1);
    TRect left = grid->CellRect(0, 2);
    auto [rightFirst, rightLast] = InkSpan(image, right);
    auto [leftFirst, leftLast] = InkSpan(image, left);
    ASSERT_GE(rightFirst, 0);
    ASSERT_GE(leftFirst, 0);
    int middle = right.Left + right.Width() / 2;
    EXPECT_GT(rightFirst, middle) << "right-aligned text sits in the right half";
    EXPECT_LT(leftLast, middle) << "left-aligned text sits in the left half";

    // A click on a cell with a pick list opens a drop-down editor with its display texts.
    TRect pick = grid->CellRect(2, 1);
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(pick.Left + 5, pick.Top + 5));
    ASSERT_EQ(grid->Col(), 2);
    auto* combo = widget->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->isVisible());
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(1), QString("包含"));
    combo->setCurrentIndex(1);
    emit combo->activated(1);
    EXPECT_EQ(grid->Cells(2, 1), "包含");
    EXPECT_EQ(grid->StoredValue(2, 1), "ILIKE");
    // A plain cell edits in a line again; the keys typed there go through the cell's filter.
    grid->SetNumberOnlyCell(1, 1, true);
    TRect number = grid->CellRect(1, 1);
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(number.Left + 5, number.Top + 5));
    Flush();
    EXPECT_FALSE(combo->isVisible());
    auto* line = widget->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(line->isVisible());
    QTest::keyClicks(line, "1a2");
    EXPECT_EQ(line->text(), "12");
    QTest::keyClick(line, Qt::Key_Left);
    QTest::keyClicks(line, "5");
    EXPECT_EQ(line->text(), "152") << "typed at the widget's caret";
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(grid->Cells(1, 1), "152");
}

}  // namespace
}  // namespace kz
