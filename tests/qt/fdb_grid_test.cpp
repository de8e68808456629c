// The framework's data grid on the screen: its row colours, the blank rows below the records
// (in the cells and in the indicator column) and the ledger cells' lines reach the pixels,
// and a click below the records starts a new one.
#include <QHeaderView>
#include <QTableView>
#include <QtTest/QTest>

#include "framework/controls/fdb_grid.h"
#include "platform/db/client_data_set.h"
#include "platform/qt/qt_convert.h"
#include "tests/qt/qt_test_support.h"

namespace kz {
namespace {

class QtFDBGrid : public QtFormTest {
  protected:
    void SetUp() override {
        QtFormTest::SetUp();
        ds_ = new TClientDataSet(form_);
        ds_->FieldDefs().Add("NAME", TFieldType::ftString, 10);
        ds_->FieldDefs().Add("AMOUNT", TFieldType::ftFloat);
        ds_->CreateDataSet();
        for (int i = 1; i <= 3; ++i) {
            ds_->Append();
            ds_->FieldByName("NAME")->SetAsString("name " + std::to_string(i));
            ds_->FieldByName("AMOUNT")->SetAsFloat(i * 1234.5);
            ds_->Post();
        }
        ds_->First();
        auto* source = new TDataSource(form_);
        source->SetDataSet(ds_);
        grid_ = Add<TFDBGrid>(10, 10, 360, 25 * 9);
        grid_->SetDataSource(source);
        grid_->ResizeVisibleColumn(0, 100);
        grid_->ResizeVisibleColumn(1, 150);
        grid_->CHNCurrencyFields()->SetCurrencyNames("AMOUNT");
        grid_->CHNCurrencyFields()->SetEnabled(true);
        form_->Show();
        Flush();
        table_ = WidgetOf<QTableView>(grid_);
        ASSERT_NE(table_, nullptr);
    }
    QImage Grab() { return table_->viewport()->grab().toImage(); }
    QColor Pixel(const QImage& image, int x, int y) { return QColor(image.pixel(x, y)); }

    TClientDataSet* ds_ = nullptr;
    TFDBGrid* grid_ = nullptr;
    QTableView* table_ = nullptr;
};

TEST_F(QtFDBGrid, RowColoursAndBlankRowsReachTheScreen) {
    QImage image = Grab();
    auto rowColor = [&](int row) {
        QRect r = table_->visualRect(table_->model()->index(row, 0));
        return Pixel(image, r.right() - 3, r.top() + 1);  // clear of the text
    };
    // The current record (the first) has its colour; the others alternate.
    EXPECT_EQ(Pixel(image, table_->visualRect(table_->model()->index(0, 1)).left() + 2,
                    table_->visualRect(table_->model()->index(0, 1)).top() + 2),
              ToQColor(TFDBGridColors::kFocusRecColor));
    EXPECT_EQ(rowColor(1), ToQColor(TFDBGridColors::kEvenRecColor));
    EXPECT_EQ(rowColor(2), ToQColor(TFDBGridColors::kOddRecColor));
    // Below the records the rows go on, alternating, down to the bottom of the view.
    int height = table_->verticalHeader()->defaultSectionSize();
    int below = table_->visualRect(table_->model()->index(2, 0)).bottom() + 2;
    for (int k = 0; below + k * height + 5 < image.height(); ++k)
        EXPECT_EQ(
            Pixel(image, 20, below + k * height + 5),
            ToQColor(k % 2 == 0 ? TFDBGridColors::kEvenRecColor : TFDBGridColors::kOddRecColor))
            << "blank row " << k;
    EXPECT_EQ(
        Pixel(image, 20, image.height() - 2),
        ToQColor((image.height() - 2 - below) / height % 2 == 0 ? TFDBGridColors::kEvenRecColor
                                                                : TFDBGridColors::kOddRecColor));
    // The indicator column goes on in the title colour.
    QHeaderView* indicator = table_->verticalHeader();
    QImage side = indicator->viewport()->grab().toImage();
    EXPECT_EQ(Pixel(side, side.width() / 2, below + height + 5), ToQColor(grid_->FixedColor()));
    // Off, the view's own background shows.
    grid_->SetGrawGridInBlank(false);
    Flush();
    image = Grab();
    EXPECT_NE(Pixel(image, 20, below + 5), ToQColor(TFDBGridColors::kEvenRecColor));
}

TEST_F(QtFDBGrid, LedgerLinesAreDrawnWhereTheGridPutsThem) {
    QImage image = Grab();
    QRect cell = table_->visualRect(table_->model()->index(1, 1));
    // Where the lines go in this cell, as the style lays them out with the screen's fonts.
    TCanvas canvas;
    canvas.BrushColor = TFDBGridColors::kEvenRecColor;
    TRect rect{cell.left(), cell.top(), cell.right() + 1, cell.bottom() + 1};
    TCurrencyStyle* style = grid_->CHNCurrencyFields();
    style->DrawAmount(&canvas, rect, false, 1, 2, 2469);
    int decimal = -1, thousands = -1, plain = -1;
    for (const TCanvas::Op& op : canvas.Ops()) {
        if (op.kind != TCanvas::Op::Kind::Line) continue;
        if (op.color == style->DecimalSeparatorColor()) decimal = op.rect.Left;
        if (op.color == style->KilobitSeparatorColor()) thousands = op.rect.Left;
        if (op.color == style->GridLineColor()) plain = op.rect.Left;
    }
    ASSERT_GT(decimal, cell.left());
    ASSERT_GT(thousands, cell.left());
    ASSERT_GT(plain, cell.left());
    int y = cell.center().y();
    EXPECT_EQ(Pixel(image, decimal, y), ToQColor(style->DecimalSeparatorColor()));
    EXPECT_EQ(Pixel(image, thousands, y), ToQColor(style->KilobitSeparatorColor()));
    EXPECT_EQ(Pixel(image, plain, cell.top() + 1), ToQColor(style->GridLineColor()));
    // Between the lines the digits are drawn: the box left of the decimal line holds ink.
    int ink = 0;
    for (int x = decimal - 5; x < decimal; ++x)
        for (int yy = cell.top(); yy <= cell.bottom(); ++yy)
            ink += Pixel(image, x, yy) != ToQColor(TFDBGridColors::kEvenRecColor);
    EXPECT_GT(ink, 0);
}

TEST_F(QtFDBGrid, AClickBelowTheRecordsStartsANewOne) {
    int below = table_->visualRect(table_->model()->index(2, 1)).bottom() + 30;
    QTest::mouseClick(table_->viewport(), Qt::LeftButton, {},
                      QPoint(table_->columnViewportPosition(1) + 20, below));
    EXPECT_EQ(ds_->State(), TDataSetState::dsInsert);
    EXPECT_EQ(grid_->SelectedIndex(), 1);
    Flush();
    EXPECT_EQ(table_->model()->rowCount(), 4);
    ds_->Cancel();
}

}  // namespace
}  // namespace kz
