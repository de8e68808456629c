// The data-aware controls on the Qt back end: the line edit follows the field's read-only
// state and its display text, a map-list combo lists display texts; the clipboard is the
// desktop's; file-dialog filters become Qt's name filters.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>

#include "platform/db/client_data_set.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/vcl/clipbrd.h"
#include "platform/vcl/ww_controls.h"
#include "tests/qt/qt_test_support.h"

namespace kz {
namespace {

class QtDbControlsTest : public QtFormTest {
  protected:
    void SetUp() override {
        QtFormTest::SetUp();
        ds = new TClientDataSet(form_);
        ds->FieldDefs().Add("KIND", TFieldType::ftString, 10);
        ds->CreateDataSet();
        ds->Append();
        ds->FieldByName("KIND")->SetAsString("2");
        ds->Post();
        source = new TDataSource(form_);
        source->SetDataSet(ds);
    }
    TClientDataSet* ds = nullptr;
    TDataSource* source = nullptr;
};

TEST_F(QtDbControlsTest, TheLineEditFollowsTheFieldsState) {
    ds->FieldByName("KIND")->OnGetText =
        TFieldGetTextEvent::Function([](TField* f, std::string& text, bool display) {
            text = (display ? "#" : "") + f->AsString();
        });
    // A plain edit first takes the focus when the form shows: the data edit shows the display
    // text until it is entered.
    Add<TEdit>(10, 100, 100, 21);
    auto* ed = Add<TDBEdit>(10, 10, 100, 21);
    ed->SetDataSource(source);
    ed->SetDataField("KIND");
    form_->Show();
    Flush();
    auto* line = WidgetOf<QLineEdit>(ed);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), "#2");
    EXPECT_FALSE(line->isReadOnly());
    ed->SetFocus();
    Flush();
    EXPECT_EQ(line->text(), "2");
    ed->SetReadOnly(true);
    Flush();
    EXPECT_TRUE(line->isReadOnly());
    ed->SetReadOnly(false);
    ds->Close();
    Flush();
    EXPECT_TRUE(line->isReadOnly());
    EXPECT_EQ(line->text(), "");
}

TEST_F(QtDbControlsTest, AMapListComboListsDisplayTexts) {
    auto* combo = Add<TwwDBComboBox>(10, 40, 150, 21);
    combo->Items()->SetText("1.主档单头\t1\n2.主档单身\t2");
    combo->SetMapList(true);
    combo->SetStyle(csDropDownList);
    combo->SetDataSource(source);
    combo->SetDataField("KIND");
    Add<TEdit>(10, 100, 100, 21);
    form_->Show();
    Flush();
    auto* box = WidgetOf<QComboBox>(combo);
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->itemText(0), "1.主档单头");
    EXPECT_EQ(box->currentText(), "2.主档单身");
    combo->SetFocus();
    box->activated(0);
    Flush();
    form_->SelectNext(combo, true, true);
    EXPECT_EQ(ds->FieldByName("KIND")->AsString(), "1");
}

TEST(QtClipboard, TextGoesThroughTheDesktopsClipboard) {
    EnsureQtBackend();
    Clipboard()->SetAsText("复制 text");
    EXPECT_EQ(QApplication::clipboard()->text(), "复制 text");
    QApplication::clipboard()->setText("from Qt");
    EXPECT_EQ(Clipboard()->AsText(), "from Qt");
}

TEST(QtFileDialogs, FiltersBecomeNameFilters) {
    EXPECT_EQ(ToQtNameFilters("Text|*.txt;*.log|All|*"),
              (QStringList{"Text (*.txt *.log)", "All (*)"}));
    EXPECT_TRUE(ToQtNameFilters("").isEmpty());
    EXPECT_TRUE(ToQtNameFilters("dangling").isEmpty());
}

}  // namespace
}  // namespace kz
