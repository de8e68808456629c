// The program form on the screen: its toolbar shows the drawn pictures, menu short-cuts typed on
// the window reach their items, and a click on a column title of its grid sorts the single-table
// module's data, the other way round on the second click.
#include <QApplication>
#include <QImage>
#include <QtTest/QTest>

#include "framework/data/dm_single.h"
#include "framework/forms/frm_base.h"
#include "platform/db/client_data_set.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/imglist.h"
#include "platform/vcl/menus.h"
#include "tests/qt/qt_test_support.h"

namespace kz {
namespace {

class QtProgramForm : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureQtBackend();
        Application()->HostsPrograms = true;
        form_ = New<TfrmBase>(nullptr);
        form_->SetBounds(0, 0, 640, 400);
        module_ = New<TdmSingle>(form_);
        form_->DataModule = module_;
        TClientDataSet* items = module_->cdsMain;
        items->FieldDefs().Add("MB001", TFieldType::ftString, 10);
        items->FieldDefs().Add("MB002", TFieldType::ftString, 20);
        items->CreateDataSet();
        for (const char* code : {"B02", "A01", "C03"}) {
            items->Append();
            items->FieldByName("MB001")->SetAsString(code);
            items->FieldByName("MB002")->SetAsString(std::string("item ") + code);
            items->Post();
        }
        grid_ = new TDBGrid(form_);
        grid_->SetName("gdHead");
        grid_->SetParent(form_);
        grid_->SetBounds(0, 40, 400, 200);
        grid_->SetDataSource(module_->dsMain);
        grid_->OnTitleClick = TDBGridClickEvent::Function([this](TColumn* column) {
            if (column && column->Field()) module_->SortMain(column->Field()->FieldName());
        });
        form_->ApplyRights();
        form_->Show();
        QApplication::setActiveWindow(PeerWidget(form_));
        Flush();
    }
    void TearDown() override {
        TObject::Free(form_);
        Application()->HostsPrograms = false;
        Flush();
    }
    std::vector<std::string> Codes() {
        std::vector<std::string> codes;
        TClientDataSet* items = module_->cdsMain;
        for (items->First(); !items->Eof(); items->Next())
            codes.push_back(items->FieldByName("MB001")->AsString());
        return codes;
    }
    TfrmBase* form_ = nullptr;
    TdmSingle* module_ = nullptr;
    TDBGrid* grid_ = nullptr;
};

TEST_F(QtProgramForm, ToolbarPicturesShortCutsAndTitleSorting) {
    // Every tool button shows its picture.
    EXPECT_EQ(form_->ImageList1->Count(), 10);
    QWidget* add = PeerWidget(form_->btnAdd);
    ASSERT_NE(add, nullptr);
    const QImage shot = add->grab().toImage();
    int green = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            green += c.green() > 0x80 && c.red() < 0x60 && c.blue() < 0x60;
        }
    EXPECT_GT(green, 10) << "the plus of the add picture";

    // Ctrl+S turns the toolbar off and on through its menu item.
    QWidget* window = PeerWidget(form_);
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    Flush();
    EXPECT_FALSE(form_->miToolBar->Checked());
    EXPECT_FALSE(PeerWidget(form_->ToolBar1)->isVisible());
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    Flush();
    EXPECT_TRUE(PeerWidget(form_->ToolBar1)->isVisible());

    // A click on a title sorts by it; the second click turns the order round.
    QWidget* gridWidget = PeerWidget(grid_);
    ASSERT_NE(gridWidget, nullptr);
    const TRect title = grid_->CellRect(1, 0);
    const QPoint at(title.Left + 5, title.Top + 5);
    QTest::mouseClick(gridWidget, Qt::LeftButton, {}, at);
    EXPECT_EQ(Codes(), (std::vector<std::string>{"A01", "B02", "C03"}));
    QTest::mouseClick(gridWidget, Qt::LeftButton, {}, at);
    EXPECT_EQ(Codes(), (std::vector<std::string>{"C03", "B02", "A01"}));
}

}  // namespace
}  // namespace kz
