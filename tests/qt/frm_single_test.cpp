// The single-table form on the screen: its pages (the user-defined page hidden while no field
// is bound to it), the save and cancel buttons and the two buttons made at run time with their
// pictures, Ctrl+Tab typed on the window moving to the browse page, and the browse grid
// showing the records.
#include <QApplication>
#include <QImage>
#include <QTabBar>
#include <QtTest/QTest>

#include "framework/controls/fdb_grid.h"
#include "framework/controls/kz_edits.h"
#include "framework/data/dm_single.h"
#include "framework/forms/frm_single.h"
#include "platform/db/client_data_set.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/imglist.h"
#include "tests/qt/qt_test_support.h"

namespace kz {
namespace {

class QtSingleForm : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureQtBackend();
        Application()->HostsPrograms = true;
        form_ = New<TfrmSingle>(nullptr);
        form_->SetBounds(0, 0, 720, 460);
        module_ = New<TdmSingle>(form_);
        form_->DataModule = module_;
        TClientDataSet* items = module_->cdsMain;
        items->FieldDefs().Add("MB001", TFieldType::ftString, 10);
        items->FieldDefs().Add("MB002", TFieldType::ftString, 20);
        items->CreateDataSet();
        for (const char* code : {"A01", "B02", "C03"}) {
            items->Append();
            items->FieldByName("MB001")->SetAsString(code);
            items->FieldByName("MB002")->SetAsString(std::string("item ") + code);
            items->Post();
        }
        gdHead()->SetDataSource(module_->dsMain);
        auto* edit = new TKzDBEdit(form_);
        edit->SetName("edMB001");
        edit->SetParent(form_->tbsHead1);
        edit->SetBounds(100, 12, 160, 21);
        edit->SetCaption("品号");
        edit->SetDataSource(module_->dsMain);
        edit->SetDataField("MB001");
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
    TFDBGrid* gdHead() const { return form_->gdHead; }
    // How many pixels of a widget's picture are mostly of one colour channel.
    static int Coloured(QWidget* widget, bool green) {
        const QImage shot = widget->grab().toImage();
        int count = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                const int main = green ? c.green() : c.red();
                const int other =
                    green ? std::max(c.red(), c.blue()) : std::max(c.green(), c.blue());
                count += main > 0x80 && other < 0x60;
            }
        return count;
    }
    TfrmSingle* form_ = nullptr;
    TdmSingle* module_ = nullptr;
};

TEST_F(QtSingleForm, PagesButtonsAndBrowseGrid) {
    // Enabled (as while editing), save shows a green check mark and cancel a red ring; the
    // calculator and colour-filter
    // pictures follow the program form's twelve.
    ASSERT_NE(PeerWidget(form_->btnOK), nullptr);
    form_->btnOK->SetEnabled(true);
    form_->btnCancel->SetEnabled(true);
    Flush();
    EXPECT_GT(Coloured(PeerWidget(form_->btnOK), true), 10);
    EXPECT_GT(Coloured(PeerWidget(form_->btnCancel), false), 10);
    EXPECT_EQ(form_->ImageList1->Count(), 14);
    EXPECT_EQ(form_->CalcButton->ImageIndex(), 12);
    EXPECT_EQ(form_->ColourButton->ImageIndex(), 13);
    // The run-time buttons sit right after the separator ToolButton6.
    const int separator = form_->ToolBar1->IndexOf(form_->ToolButton6);
    EXPECT_EQ(form_->ToolBar1->IndexOf(form_->ColourButton), separator + 1);
    EXPECT_EQ(form_->ToolBar1->IndexOf(form_->CalcButton), separator + 2);

    // The tab bar shows the pages whose tabs are visible; hiding the user-defined page
    // takes its tab away.
    form_->tbsUDF->SetTabVisible(false);
    Flush();
    auto* tabs = PeerWidget(form_->pgHead)->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    int shown = 0;
    for (int i = 0; i < tabs->count(); ++i)
        shown += tabs->isTabVisible(i);
    EXPECT_EQ(shown, 2);

    // Ctrl+Tab typed in the head page's edit while browsing reaches the browse page; its grid
    // shows the three records.
    static_cast<TWinControl*>(form_->FindComponent("edMB001"))->SetFocus();
    Flush();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    Flush();
    EXPECT_EQ(form_->pgHead->ActivePage(), form_->tbsBrowse);
    EXPECT_TRUE(PeerWidget(gdHead())->isVisible());
    EXPECT_EQ(module_->cdsMain->RecordCount(), 3);
    EXPECT_EQ(gdHead()->CellText(0, 2), "C03");
}

}  // namespace
}  // namespace kz
