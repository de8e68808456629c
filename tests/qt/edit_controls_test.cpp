// The data edit and combo with an embedded button on the Qt back end.
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "framework/controls/kz_edits.h"
#include "tests/qt/qt_test_support.h"

namespace kz {
namespace {

using QtEditControls = QtFormTest;

TEST_F(QtEditControls, EmbeddedButtonSitsInsideTheEditAndClicks) {
    auto* edit = Add<TKzBtnDBEdit>(10, 10, 150, 21);
    edit->SetCaption("客户");
    auto* combo = Add<TKzBtnDBCombo>(10, 40, 150, 21);
    int dialogs = 0;
    // A call from the edit adds 1 and a call from any other sender adds 100, so one stray call
    // cannot still add up to 1.
    edit->OnDialog = TNotifyEvent::Function([&](TObject* s) { dialogs += s == edit ? 1 : 100; });
    form_->Show();
    Flush();
    QWidget* line = PeerWidget(edit);
    QWidget* button = PeerWidget(edit->Button());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->parentWidget(), line);
    EXPECT_TRUE(button->isVisible());
    // A 17-pixel square button, 2 pixels in from the top and from the right of the 150-wide edit:
    // its left edge is 150 - 2 - 17 = 131.
    EXPECT_EQ(button->geometry(), QRect(150 - 2 - 17, 2, 17, 17));
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, 8));
    Flush();
    EXPECT_EQ(dialogs, 1);
    QWidget* comboButton = PeerWidget(combo->Button());
    ASSERT_NE(comboButton, nullptr);
    EXPECT_EQ(comboButton->parentWidget(), PeerWidget(combo));
    EXPECT_TRUE(PeerWidget(edit->EditLabel())->isVisible());
    // Making the edit read-only disables its button, and hiding the edit hides both the button and
    // the caption label.
    edit->SetReadOnly(true);
    EXPECT_FALSE(button->isEnabled());
    edit->Hide();
    EXPECT_FALSE(button->isVisible());
    EXPECT_FALSE(PeerWidget(edit->EditLabel())->isVisible());
}

}  // namespace
}  // namespace kz
