// The query-by-example dialog on the screen: a modal window whose condition grid offers the
// fields in a drop-down list, takes a typed value and hands back the condition on OK.
#include <QComboBox>
#include <QtTest/QTest>

#include "framework/controls/kz_lists.h"
#include "framework/controls/string_align_grid.h"
#include "framework/forms/qbe_form.h"
#include "platform/db/client_data_set.h"
#include "platform/vcl/buttons.h"
#include "tests/qt/qt_test_support.h"

namespace kz {
namespace {

using QtQBEForm = QtFormTest;

TEST_F(QtQBEForm, AFieldChosenInTheGridAndAValueTypedGiveTheCondition) {
    auto* ds = new TClientDataSet(form_);
    ds->FieldDefs().Add("MA001", TFieldType::ftString, 10);
    ds->FieldDefs().Add("MA002", TFieldType::ftString, 30);
    ds->CreateDataSet();
    ds->FieldByName("MA001")->SetDisplayLabel("代号");
    ds->FieldByName("MA002")->SetDisplayLabel("名称");
    auto* qbe = New<TQBEForm>(form_);
    qbe->Setup(ds, "ADMMA", true, "", "MA001");
    bool shown = false;
    Later([&] {
        struct CloseAtEnd {
            TQBEForm* q;
            ~CloseAtEnd() {
                if (q->ModalResult() == mrNone) q->SetModalResult(mrCancel);
            }
        } closeAtEnd{qbe};
        shown = PeerWidget(qbe) && PeerWidget(qbe)->isVisible();
        QWidget* grid = PeerWidget(qbe->sg1);
        ASSERT_NE(grid, nullptr);
        // The field cell of the first row edits in a list of the fields.
        TRect field = qbe->sg1->CellRect(0, 1);
        QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(field.Left + 5, field.Top + 5));
        auto* combo = grid->findChild<QComboBox*>();
        ASSERT_NE(combo, nullptr);
        const int name = combo->findText(QString::fromUtf8("名称"));
        ASSERT_GE(name, 0);
        combo->setCurrentIndex(name);
        emit combo->activated(name);
        // The value cell takes typed text.
        TRect value = qbe->sg1->CellRect(2, 1);
        QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(value.Left + 5, value.Top + 5));
        QTest::keyClicks(grid, "Ledger");
        QTest::mouseClick(PeerWidget(qbe->BBOK), Qt::LeftButton);
    });
    std::string condition, order;
    ASSERT_TRUE(qbe->Execute(condition, order));
    EXPECT_TRUE(shown);
    EXPECT_EQ(condition, " (ADMMA.MA002 = 'Ledger' ) ");
    EXPECT_EQ(order, "MA001");
}

}  // namespace
}  // namespace kz
