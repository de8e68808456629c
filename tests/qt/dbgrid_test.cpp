// The data grid on the screen: a table view whose rows are the data set's, painted by the
// grid for the rows shown only, moved by keys, clicks and the scroll bar, with user column
// resizes and moves going to the grid's columns.
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QtTest/QTest>

#include "platform/db/client_data_set.h"
#include "platform/qt/qt_convert.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/ww_grid.h"
#include "tests/qt/qt_test_support.h"

namespace kz {
namespace {

class QtDBGrid : public QtFormTest {
  protected:
    // The rows are filled with controls disabled so attached controls are not updated on each
    // Append, and the set is rewound to the first record before they are enabled. The form's
    // window is made active so the QTest key events reach the focused table.
    void SetUp() override {
        QtFormTest::SetUp();
        ds_ = new TClientDataSet(form_);
        ds_->FieldDefs().Add("ID", TFieldType::ftInteger);
        ds_->FieldDefs().Add("NAME", TFieldType::ftString, 20);
        ds_->CreateDataSet();
        ds_->DisableControls();
        for (int i = 1; i <= 1000; ++i) {
            ds_->Append();
            ds_->FieldByName("ID")->SetAsInteger(i);
            ds_->FieldByName("NAME")->SetAsString("名稱 " + std::to_string(i));
            ds_->Post();
        }
        ds_->First();
        ds_->EnableControls();
        source_ = new TDataSource(form_);
        source_->SetDataSet(ds_);
        grid_ = Add<TDBGrid>(10, 10, 360, 25 * 9);
        grid_->SetDataSource(source_);
        form_->Show();
        QApplication::setActiveWindow(PeerWidget(form_));
        Flush();
        table_ = WidgetOf<QTableView>(grid_);
        ASSERT_NE(table_, nullptr);
    }
    // Gives the centre of a cell in viewport coordinates, as mouseClick on the viewport expects;
    // rows are zero-based, so record n is row n - 1.
    QPoint CellCenter(int row, int column) {
        QRect r = table_->visualRect(table_->model()->index(row, column));
        return r.center();
    }

    TClientDataSet* ds_ = nullptr;
    TDataSource* source_ = nullptr;
    TDBGrid* grid_ = nullptr;
    QTableView* table_ = nullptr;
};

TEST_F(QtDBGrid, ShowsTheRecordsWithFixedRowsAndPaintsOnlyThoseShown) {
    EXPECT_EQ(table_->model()->rowCount(), 1000);
    EXPECT_EQ(table_->model()->columnCount(), 2);
    EXPECT_EQ(table_->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    EXPECT_EQ(table_->model()->headerData(1, Qt::Horizontal).toString(), "NAME");
    EXPECT_EQ(table_->model()->index(41, 1).data().toString(), QString("名稱 42"));
    // The read counter is reset right before a synchronous repaint, so it counts only the records
    // that this repaint fetched. shown is the number of rows that fit plus two, and twice that is
    // the allowed ceiling, far below the 1000 records.
    grid_->DataLink()->ResetRowsRead();
    table_->viewport()->repaint();
    int shown = table_->viewport()->height() / table_->verticalHeader()->defaultSectionSize() + 2;
    EXPECT_GT(grid_->DataLink()->RowsRead(), 0);
    EXPECT_LE(grid_->DataLink()->RowsRead(), shown * 2);
    // The grid's colours reach the screen: the current cell is highlighted.
    QImage image = table_->viewport()->grab().toImage();
    QRect current = table_->visualRect(table_->model()->index(0, 0));
    EXPECT_EQ(QColor(image.pixel(current.right() - 3, current.top() + 3)), ToQColor(clHighlight));
}

TEST_F(QtDBGrid, KeysClicksAndTheScrollBarMoveTogether) {
    // Model rows are zero-based while RecNo is one-based, so Down from record 1 gives record 2 on
    // row 1.
    QTest::keyClick(table_, Qt::Key_Down);
    EXPECT_EQ(ds_->RecNo(), 2);
    EXPECT_EQ(table_->currentIndex().row(), 1);
    QTest::keyClick(table_, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(ds_->RecNo(), 1000);
    // TopRow is one-based against the zero-based scroll value. With the last record current and a
    // grid 25 * 9 high, the value ends at 990 or above.
    EXPECT_EQ(table_->verticalScrollBar()->value(), grid_->TopRow() - 1);
    EXPECT_GE(table_->verticalScrollBar()->value(), 990);
    // The user scrolls the view: the grid's top row follows and a click lands on the record
    // under the pointer.
    table_->verticalScrollBar()->setValue(400);
    // Setting the scroll bar to 400 makes record 401 the top row. Row 403 under the click is
    // record 404, and clicking column 1 makes NAME the selected field.
    EXPECT_EQ(grid_->TopRow(), 401);
    QTest::mouseClick(table_->viewport(), Qt::LeftButton, {}, CellCenter(403, 1));
    EXPECT_EQ(ds_->RecNo(), 404);
    EXPECT_EQ(grid_->SelectedField(), ds_->FieldByName("NAME"));
    // A press and release on a title clicks it.
    std::string clicked;
    grid_->OnTitleClick =
        TDBGridClickEvent::Function([&](TColumn* c) { clicked = c->FieldName(); });
    QHeaderView* titles = table_->horizontalHeader();
    // The point is 10 pixels into the first section, in the header viewport's coordinates.
    QPoint title(titles->sectionViewportPosition(0) + 10, titles->height() / 2);
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, title);
    EXPECT_EQ(clicked, "ID");
}

TEST_F(QtDBGrid, EditsFollowTheField) {
    // Row 2 is record 3. Typing a letter opens the inplace editor with that letter as its text,
    // and the editor keeps the focus, so the following B is appended.
    QTest::mouseClick(table_->viewport(), Qt::LeftButton, {}, CellCenter(2, 1));
    QTest::keyClick(table_, Qt::Key_A);
    ASSERT_TRUE(grid_->EditorMode());
    auto* editor = table_->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->hasFocus()) << "the editor takes the keys that follow";
    QTest::keyClick(editor, Qt::Key_B);
    EXPECT_EQ(editor->text(), "ab");
    EXPECT_EQ(ds_->State(), TDataSetState::dsEdit);
    // Down in the editor posts the edit and moves to record 4; going back to record 3 shows the
    // stored 'ab' in both the field and the model.
    QTest::keyClick(editor, Qt::Key_Down);
    EXPECT_EQ(ds_->RecNo(), 4);
    ds_->SetRecNo(3);
    EXPECT_EQ(ds_->FieldByName("NAME")->AsString(), "ab");
    EXPECT_EQ(table_->model()->index(2, 1).data().toString(), "ab");
}

TEST_F(QtDBGrid, UserResizesAndMovesGoToTheColumns) {
    QHeaderView* titles = table_->horizontalHeader();
    // The header section width includes the grid line, so a 150-pixel section becomes a column
    // width of 150 minus GridLineWidth.
    titles->resizeSection(1, 150);
    EXPECT_EQ(grid_->VisibleColumns(1)->Width(), 150 - grid_->GridLineWidth());
    // Moving a section reorders the grid's columns and the model's columns. The header's logical
    // and visual orders therefore stay the same, and logical index 0 is now NAME.
    titles->moveSection(1, 0);
    EXPECT_EQ(grid_->VisibleColumns(0)->FieldName(), "NAME");
    EXPECT_EQ(titles->logicalIndex(0), 0) << "the header keeps the model's order";
    EXPECT_EQ(table_->model()->headerData(0, Qt::Horizontal).toString(), "NAME");
    // The data set closing and reopening with other rows resets the view.
    ds_->Close();
    // Closing the data set empties the model once the pending events are flushed.
    Flush();
    EXPECT_EQ(table_->model()->rowCount(), 0);
}

}  // namespace
}  // namespace kz

namespace kz {
namespace {

TEST_F(QtFormTest, InfoPowerGridEditsThroughItsControlTypes) {
    auto* ds = new TwwClientDataSet(form_);
    ds->FieldDefs().Add("MC003", TFieldType::ftString, 1);
    ds->FieldDefs().Add("FLAG", TFieldType::ftString, 1);
    ds->CreateDataSet();
    ds->Append();
    ds->FieldByName("MC003")->SetAsString("1");
    ds->FieldByName("FLAG")->SetAsString("Y");
    ds->Post();
    // Each ControlType entry names a field, a control type and its arguments, separated by ';'.
    // MC003 is edited through the combo named cboKind, and FLAG is edited as a check box with the
    // values Y and N. The combo is a map list, so the text before each tab is shown and the part
    // after it is stored.
    ds->ControlType().Add("MC003;CustomEdit;cboKind");
    ds->ControlType().Add("FLAG;CheckBox;Y;N");
    auto* combo = new TwwDBComboBox(form_);
    combo->SetName("cboKind");
    combo->SetMapList(true);
    for (const char* line : {"1.主档\t1", "2.主档单身\t2", "3.其他\t3"})
        combo->Items()->Add(line);
    auto* source = new TwwDataSource(form_);
    source->SetDataSet(ds);
    auto* grid = Add<TwwDBGrid>(10, 10, 300, 120);
    grid->SetDataSource(source);
    form_->Show();
    QApplication::setActiveWindow(PeerWidget(form_));
    Flush();
    auto* table = WidgetOf<QTableView>(grid);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->model()->index(0, 0).data().toString(), QString("1.主档"));

    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualRect(table->model()->index(0, 0)).center());
    // F2 opens the editor on the current cell. For MC003 this is a QComboBox listing the three
    // display texts, set to the one whose stored value is 1.
    QTest::keyClick(table, Qt::Key_F2);
    ASSERT_TRUE(grid->EditorMode());
    auto* picker = table->findChild<QComboBox*>();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->count(), 3);
    EXPECT_EQ(picker->currentText(), QString("1.主档"));
    // Picking index 2 updates the inplace edit text at once, and Return writes its stored value 3
    // to the field and closes the picker.
    picker->setCurrentIndex(2);
    EXPECT_EQ(grid->InplaceEditText(), "3.其他");
    QTest::keyClick(picker, Qt::Key_Return);
    EXPECT_EQ(ds->FieldByName("MC003")->AsString(), "3");
    EXPECT_FALSE(picker->isVisible());

    // Each click on a check box cell turns it over.
    QPoint box = table->visualRect(table->model()->index(0, 1)).center();
    // Each click on the FLAG cell flips the field between the two listed values, Y to N and back.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, box);
    EXPECT_EQ(ds->FieldByName("FLAG")->AsString(), "N");
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, box);
    EXPECT_EQ(ds->FieldByName("FLAG")->AsString(), "Y");
}

}  // namespace
}  // namespace kz
