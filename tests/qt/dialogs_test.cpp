// Message dialogs as message boxes, modal forms as modal windows, menus, owner drawing through
// the painting canvas, and model timers on Qt timers.
#include <QAbstractButton>
#include <QMenuBar>
#include <QPushButton>
#include <QWidgetAction>
#include <QtTest/QTest>

#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_menus.h"
#include "platform/qt/qt_timers.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/extctrls.h"
#include "tests/qt/qt_test_support.h"

namespace kz {
namespace {

// Clicks the button with that text in the modal dialog that runs next.
void AnswerWith(const QString& text) {
    // The lambda goes to Later rather than running here, because the dialog it clicks only exists
    // once the caller has entered the blocking modal call; callers must call this before that
    // call.
    Later([text] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
            if (button->text() == text) {
                button->click();
                return;
            }
        // With no matching button the dialog is still closed, so the blocking modal call returns
        // and the test reports a failure instead of hanging.
        ADD_FAILURE() << "no button " << text.toStdString();
        dialog->close();
    });
}

TEST(QtDialogs, AMessageBoxHasTheModelsCaptionIconButtonsAndDefault) {
    EnsureQtBackend();
    TMessageDialog d("Save the changes?", mtWarning, mbYesNoCancel);
    d.Caption = "Orders";
    // Only mbYes gets its own caption; No and Cancel keep their stock texts, which the expected
    // map below relies on.
    d.ButtonCaptions[mbYes] = "&Save";
    d.DefaultButton = mbNo;
    TQtMessageBox m = BuildMessageBox(d);
    EXPECT_EQ(m.Box->windowTitle(), "Orders");
    EXPECT_EQ(m.Box->text(), "Save the changes?");
    EXPECT_EQ(m.Box->icon(), QMessageBox::Warning);
    // Collecting the Qt buttons into a map keyed by their text makes the comparison independent of
    // the order in which the box lists them.
    std::map<QString, TMsgDlgBtn> texts;
    for (auto& [button, b] : m.Buttons)
        texts[button->text()] = b;
    EXPECT_EQ(texts, (std::map<QString, TMsgDlgBtn>{
                         {"&Save", mbYes}, {"No", mbNo}, {"Cancel", mbCancel}}));
    ASSERT_NE(m.Box->defaultButton(), nullptr);
    EXPECT_EQ(m.Box->defaultButton()->text(), "No");
    // The escape button is checked on its own: it goes to Cancel even though the default was moved
    // to No.
    ASSERT_NE(m.Box->escapeButton(), nullptr);
    EXPECT_EQ(m.Box->escapeButton()->text(), "Cancel");
}

TEST(QtDialogs, IconsFollowTheDialogType) {
    EnsureQtBackend();
    struct Case {
        TMsgDlgType type;
        QMessageBox::Icon icon;
    } cases[] = {{mtWarning, QMessageBox::Warning},
                 {mtError, QMessageBox::Critical},
                 {mtInformation, QMessageBox::Information},
                 {mtConfirmation, QMessageBox::Question},
                 {mtCustom, QMessageBox::NoIcon}};
    // Each dialog type is built into a one-button box and only its icon is compared; mtCustom must
    // give no icon at all.
    for (const Case& c : cases)
        EXPECT_EQ(BuildMessageBox(TMessageDialog("x", c.type, {mbOK})).Box->icon(), c.icon);
}

TEST(QtDialogs, MessageDlgAnswersWithTheButtonTheUserClicks) {
    EnsureQtBackend();
    // MessageDlg has to go through the Qt dialog service, or no QMessageBox would appear for
    // AnswerWith to click.
    ASSERT_NE(dynamic_cast<TQtDialogService*>(DialogService()), nullptr);
    AnswerWith("No");
    EXPECT_EQ(MessageDlg("Delete the record?", mtConfirmation, mbYesNoCancel), mrNo);
    TMessageDialog d("Retry the posting?", mtError, {mbAbort, mbRetry, mbIgnore});
    d.ButtonCaptions[mbRetry] = "&Again";
    // The button carries the model caption as given, ampersand included, so the text to click is
    // "&Again" and not "Again".
    AnswerWith("&Again");
    EXPECT_EQ(d.ShowModal(), mrRetry);
}

using QtModal = QtFormTest;

TEST_F(QtModal, AModalFormRunsAsAModalWindowUntilItsModalResult) {
    auto* ok = new TButton(form_);
    ok->SetCaption("OK");
    ok->SetModalResult(mrOk);
    ok->SetParent(form_);
    bool wasModal = false;
    // This runs while ShowModal blocks, the only time the peer window is both visible and
    // application-modal; it records that, then clicks OK.
    Later([&] {
        QWidget* window = PeerWidget(form_);
        wasModal =
            window && window->isVisible() && window->windowModality() == Qt::ApplicationModal;
        // Clicking the button whose modal result is mrOk is what ends the modal loop and makes
        // ShowModal return mrOk.
        QTest::mouseClick(PeerWidget(ok), Qt::LeftButton);
    });
    EXPECT_EQ(form_->ShowModal(), mrOk);
    EXPECT_TRUE(wasModal);
    // After ShowModal returns, both the model form and its peer window are hidden again.
    EXPECT_FALSE(form_->Visible());
    EXPECT_FALSE(PeerWidget(form_)->isVisible());
}

TEST_F(QtModal, ClosingTheModalWindowCancels) {
    // Closing the window with no modal result set makes ShowModal return mrCancel.
    Later([&] { PeerWidget(form_)->close(); });
    EXPECT_EQ(form_->ShowModal(), mrCancel);
}

// ---- menus ---------------------------------------------------------------------------------

class QtMenus : public QtFormTest {
  protected:
    // Builds an item owned by the form under the given parent; clicking it appends its caption to
    // log_, so triggers can be checked by caption.
    TMenuItem* Item(TMenuItem* parent, const std::string& caption) {
        auto* item = new TMenuItem(form_);
        item->SetCaption(caption);
        // The caption is captured by value, so the handler keeps its own copy after this helper
        // returns.
        item->OnClick =
            TNotifyEvent::Function([this, caption](TObject*) { log_.push_back(caption); });
        parent->Add(item);
        return item;
    }
    std::vector<std::string> log_;
};

TEST_F(QtMenus, TheMainMenuIsTheWindowsMenuBar) {
    auto* menu = new TMainMenu(form_);
    TMenuItem* file = Item(menu->Items(), "&File");
    TMenuItem* open = Item(file, "&Open");
    open->SetShortCut(ShortCut('O', {ssCtrl}));
    Item(file, "-");
    TMenuItem* hidden = Item(file, "Hidden");
    hidden->SetVisible(false);
    TMenuItem* check = Item(file, "&Wrap");
    check->SetChecked(true);
    form_->SetMenu(menu);
    form_->Show();
    QMenuBar* bar = PeerWidget(form_)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->actions().size(), 1);
    EXPECT_EQ(bar->actions()[0]->text(), "&File");
    QMenu* sub = bar->actions()[0]->menu();
    ASSERT_NE(sub, nullptr);
    // The sub-menu is never opened on screen, so the signal a menu receives before it opens is
    // emitted by hand before its actions are read.
    emit sub->aboutToShow();
    QList<QAction*> actions = sub->actions();
    // Five items were added to File; leaving out the hidden one gives Open, the separator made
    // from "-", and Wrap.
    ASSERT_EQ(actions.size(), 3) << "the hidden item is left out";
    // The short-cut's text follows the caption after a tab.
    EXPECT_EQ(actions[0]->text(), "&Open\tCtrl+O");
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_TRUE(actions[2]->isChecked());
    actions[0]->trigger();
    EXPECT_EQ(log_, (std::vector<std::string>{"&Open"}));
    // The client area keeps the model's size below the bar.
    EXPECT_EQ(PeerClientWidget(form_)->geometry().top(), bar->height());
    EXPECT_EQ(PeerClientWidget(form_)->size(), QSize(form_->Width(), form_->Height()));
}

TEST_F(QtMenus, OwnerDrawnItemsAreDrawnByTheModelsHandler) {
    auto* menu = new TPopupMenu(form_);
    menu->OwnerDraw = true;
    TMenuItem* item = Item(menu->Items(), "Paint me");
    item->OnDrawItem =
        TMenuDrawItemEvent::Function([](TObject*, TCanvas* canvas, TRect rect, bool) {
            canvas->BrushColor = clLime;
            canvas->FillRect(rect);
            canvas->BrushColor = clBlue;
            // A 4-pixel blue stripe at the left over the lime fill: the pixel at x = 1 must be
            // blue and the centre lime.
            canvas->FillRect(Rect(rect.Left, rect.Top, rect.Left + 4, rect.Bottom));
        });
    EnsureQtBackend();
    QMenu qmenu;
    FillQtMenu(&qmenu, menu->Items(), true);
    ASSERT_EQ(qmenu.actions().size(), 1);
    auto* action = qobject_cast<QWidgetAction*>(qmenu.actions()[0]);
    ASSERT_NE(action, nullptr);
    QWidget* widget = action->defaultWidget();
    // The widget is never shown inside an open menu, so it gets its size hint before it is
    // grabbed.
    widget->resize(widget->sizeHint());
    QImage image = widget->grab().toImage();
    EXPECT_EQ(QColor(image.pixel(image.width() / 2, image.height() / 2)), QColor(0, 255, 0));
    EXPECT_EQ(QColor(image.pixel(1, image.height() / 2)), QColor(0, 0, 255));
}

TEST(QtCanvas, PaintsWhatTheModelRecorded) {
    EnsureQtBackend();
    TCanvas canvas;
    canvas.BrushColor = clRed;
    canvas.FillRect(Rect(0, 0, 10, 10));
    TBitmap bitmap(3, 3, clBlue);
    canvas.Draw(20, 0, bitmap);
    canvas.PenColor = clLime;
    canvas.MoveTo(0, 15);
    canvas.LineTo(29, 15);
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter lives in its own block so it ends, finishing its painting, before the pixels
        // are read.
        QPainter painter(&image);
        TQtCanvas(&painter).Paint(canvas);
    }
    // Sample points: (5,5) lies in the red 0..10 square, (21,1) in the 3x3 bitmap drawn at x 20,
    // (15,15) on the lime line along y 15, and (15,5) where nothing was drawn, so it stays white.
    EXPECT_EQ(QColor(image.pixel(5, 5)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(image.pixel(21, 1)), QColor(0, 0, 255));
    EXPECT_EQ(QColor(image.pixel(15, 15)), QColor(0, 255, 0));
    EXPECT_EQ(QColor(image.pixel(15, 5)), QColor(255, 255, 255));
}

TEST_F(QtMenus, AnOwnerDrawnComboDrawsItsLineThroughTheModel) {
    auto* combo = new TComboBox(form_);
    combo->SetBounds(10, 10, 150, 24);
    combo->SetParent(form_);
    combo->SetStyle(csOwnerDrawFixed);
    combo->Items()->Add("green");
    combo->SetItemIndex(0);
    std::vector<TOwnerDrawState> states;
    combo->OnDrawItem =
        TDrawItemEvent::Function([&](TWinControl*, int, TRect rect, TOwnerDrawState state) {
            states.push_back(state);
            combo->Canvas()->BrushColor = clLime;
            combo->Canvas()->FillRect(rect);
        });
    form_->Show();
    QWidget* box = PeerWidget(combo);
    QImage image = box->grab().toImage();
    EXPECT_EQ(QColor(image.pixel(20, image.height() / 2)), QColor(0, 255, 0));
    ASSERT_FALSE(states.empty());
    // The last draw call is for the closed box's edit part, which is what the grabbed picture
    // shows.
    EXPECT_TRUE(states.back().Contains(odComboBoxEdit));
}

// ---- timers --------------------------------------------------------------------------------

TEST(QtTimers, ModelTimersTickOnQtTimersWhileTheyRun) {
    EnsureQtBackend();
    auto* timer = New<TTimer>(nullptr);
    int ticks = 0;
    timer->SetInterval(5);
    timer->OnTimer = TNotifyEvent::Function([&](TObject*) {
        // The handler switches the timer off on its third tick, so exactly three ticks are
        // expected.
        if (++ticks == 3) timer->SetEnabled(false);
    });
    // While the model timer is enabled the timer host holds a QTimer for it, with the model
    // interval copied over.
    QTimer* qtimer = QtBackend()->TimerHost()->TimerOf(timer);
    ASSERT_NE(qtimer, nullptr);
    EXPECT_EQ(qtimer->interval(), 5);
    // qWaitFor keeps processing Qt events for up to 5000 ms until three ticks have arrived.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 5000));
    EXPECT_EQ(ticks, 3) << "disabled in its own handler, it stops";
    // Disabling the model timer removes its QTimer; enabling it again creates a new one.
    EXPECT_EQ(QtBackend()->TimerHost()->TimerOf(timer), nullptr);
    timer->SetEnabled(true);
    EXPECT_NE(QtBackend()->TimerHost()->TimerOf(timer), nullptr);
    TObject::Free(timer);
    Flush();
}

}  // namespace
}  // namespace kz
