// The quick search on the screen: the dialog runs as a modal window over a data grid, the
// user types a text and presses Next, and the grid's table view moves to the row found.
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QtTest/QTest>

#include "framework/forms/search_dialog.h"
#include "platform/db/client_data_set.h"
#include "platform/vcl/buttons.h"
#include "platform/vcl/stdctrls_lists.h"
#include "platform/vcl/ww_controls.h"
#include "platform/vcl/ww_grid.h"
#include "tests/qt/qt_test_support.h"

namespace kz {
namespace {

class QtSearchDialog : public QtFormTest {
  protected:
    void SetUp() override {
        QtFormTest::SetUp();
        ds_ = new TwwClientDataSet(form_);
        ds_->FieldDefs().Add("CODE", TFieldType::ftString, 10);
        ds_->FieldDefs().Add("NAME", TFieldType::ftString, 20);
        ds_->CreateDataSet();
        for (int i = 1; i <= 300; ++i) {
            ds_->Append();
            ds_->FieldByName("CODE")->SetAsString("C" + std::to_string(i));
            ds_->FieldByName("NAME")->SetAsString(i == 250 ? "Status 信息笔数"
                                                           : "名称 " + std::to_string(i));
            ds_->Post();
        }
        ds_->First();
        auto* source = new TwwDataSource(form_);
        source->SetDataSet(ds_);
        grid_ = Add<TwwDBGrid>(10, 10, 360, 200);
        grid_->SetDataSource(source);
        search_ = new TkzSearchDialog(form_);
        search_->SetSearchGrid(grid_);
        form_->Show();
        Flush();
        table_ = WidgetOf<QTableView>(grid_);
        ASSERT_NE(table_, nullptr);
    }
    TwwClientDataSet* ds_ = nullptr;
    TwwDBGrid* grid_ = nullptr;
    TkzSearchDialog* search_ = nullptr;
    QTableView* table_ = nullptr;
};

TEST_F(QtSearchDialog, TypingAndNextMoveTheGridToTheRowFound) {
    bool shown = false;
    int rowSeen = -1;
    Later([&] {
        TfrmSearchDlg* dialog = search_->Dialog();
        ASSERT_NE(dialog, nullptr);
        // Whatever the checks find, the modal window ends.
        struct CloseAtEnd {
            TfrmSearchDlg* d;
            ~CloseAtEnd() {
                if (d->ModalResult() == mrNone) d->SetModalResult(mrCancel);
            }
        } closeAtEnd{dialog};
        QWidget* window = PeerWidget(dialog);
        shown = window && window->isVisible();
        // The column list offers the fields by their labels; NAME is chosen.
        auto* fields = WidgetOf<QComboBox>(dialog->cbbFields);
        ASSERT_NE(fields, nullptr);
        // As when the user picks it from the list.
        const int name = fields->findText("NAME");
        fields->setCurrentIndex(name);
        Q_EMIT fields->activated(name);
        EXPECT_EQ(dialog->cbbFields->ItemIndex(), name);
        QWidget* text = PeerWidget(dialog->cbbText);
        ASSERT_NE(text, nullptr);
        QWidget* editor = text->findChild<QLineEdit*>();
        // Typed without regard to case.
        QTest::keyClicks(editor ? editor : text, "status");
        QTest::mouseClick(PeerWidget(dialog->btnNext), Qt::LeftButton);
        rowSeen = table_->currentIndex().row();
        QTest::mouseClick(PeerWidget(dialog->btnClose), Qt::LeftButton);
    });
    search_->Execute();
    EXPECT_TRUE(shown);
    EXPECT_EQ(ds_->RecNo(), 250);
    EXPECT_EQ(rowSeen, 249);
    EXPECT_EQ(table_->currentIndex().row(), 249);
    EXPECT_EQ(search_->SearchText, "status");
}

}  // namespace
}  // namespace kz
