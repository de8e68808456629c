// The user's input on the widgets reaches the model: typing, function keys through the key
// preview, cleared keys, clicks, check boxes, combo and list choices, the masked edit, tabs
// and tool-button menus.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QWheelEvent>
#include <QtTest/QTest>

#include "framework/controls/kz_lists.h"
#include "platform/vcl/buttons.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/mask.h"
#include "tests/qt/qt_test_support.h"

namespace kz {
namespace {

class QtInput : public QtFormTest {
  protected:
    // Activating the form's window before flushing lets the tests' keyboard focus checks land on
    // the form's widgets, because the offscreen platform does not activate a shown window by
    // itself.
    void Show() {
        form_->Show();
        QApplication::setActiveWindow(PeerWidget(form_));
        Flush();
    }
    std::vector<std::string> log_;
    // Each handler copies its label and appends it to log_, so a test can compare the exact order
    // of events against one expected vector.
    TNotifyEvent Logger(const std::string& what) {
        return TNotifyEvent::Function([this, what](TObject*) { log_.push_back(what); });
    }
};

TEST_F(QtInput, TypingIntoAnEditChangesItsTextAndFiresOnChange) {
    auto* edit = Add<TEdit>(10, 10, 150, 21);
    edit->SetCharCase(ecUpperCase);
    std::vector<std::string> texts;
    edit->OnChange = TNotifyEvent::Function([&](TObject*) { texts.push_back(edit->GetText()); });
    Show();
    auto* line = WidgetOf<QLineEdit>(edit);
    // With upper case set, each typed letter raises OnChange once and the model stores it
    // uppercased, so the three keys give "A", "AB", "ABC".
    QTest::keyClicks(line, "abc");
    EXPECT_EQ(edit->GetText(), "ABC");
    EXPECT_TRUE(edit->Modified());
    EXPECT_EQ(texts, (std::vector<std::string>{"A", "AB", "ABC"}));
    EXPECT_EQ(line->text(), "ABC") << "the widget shows the model's text";
    // The caret starts at 3. Left moves it to 2, and Backspace removes the B at index 1, which
    // leaves "AC" with both carets at 1.
    QTest::keyClick(line, Qt::Key_Left);
    QTest::keyClick(line, Qt::Key_Backspace);
    EXPECT_EQ(edit->GetText(), "AC");
    EXPECT_EQ(edit->SelStart(), 1);
    EXPECT_EQ(line->cursorPosition(), 1);
}

TEST_F(QtInput, TextTheWidgetEditsItselfIsReadBack) {
    auto* edit = Add<TEdit>(10, 10, 150, 21);
    int changes = 0;
    edit->OnChange = TNotifyEvent::Function([&](TObject*) { ++changes; });
    Show();
    auto* line = WidgetOf<QLineEdit>(edit);
    QApplication::clipboard()->setText("pasted");
    // Ctrl+V is the widget's own edit rather than typed keys. The whole paste is read back as one
    // change, and the caret ends after its 6 characters.
    QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->GetText(), "pasted");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(edit->SelStart(), 6);
}

TEST_F(QtInput, ClickingPutsTheModelsCaretWhereTheWidgetsIs) {
    auto* edit = Add<TEdit>(10, 10, 150, 21);
    Show();
    edit->SetText("abcdef");
    auto* line = WidgetOf<QLineEdit>(edit);
    line->setCursorPosition(2);
    EXPECT_EQ(edit->SelStart(), 2);
    // Selecting from 1 for 3 characters covers "bcd", so typing X replaces them and "abcdef"
    // becomes "aXef".
    line->setSelection(1, 3);
    EXPECT_EQ(edit->SelStart(), 1);
    EXPECT_EQ(edit->SelLength(), 3);
    QTest::keyClicks(line, "X");
    EXPECT_EQ(edit->GetText(), "aXef");
}

TEST_F(QtInput, FunctionKeysReachAKeyPreviewFormFirst) {
    auto* edit = Add<TEdit>(10, 10, 150, 21);
    form_->SetKeyPreview(true);
    form_->OnKeyDown = TKeyEvent::Function([&](TObject*, Word& key, TShiftState) {
        log_.push_back("form " + std::to_string(key));
        // Setting the key to 0 in the previewing form stops it there, so the edit's handler never
        // sees F5. F7 (virtual key 118) goes on to the edit, but F5 (116) does not.
        if (key == VK_F5) key = 0;
    });
    edit->OnKeyDown = TKeyEvent::Function(
        [&](TObject*, Word& key, TShiftState) { log_.push_back("edit " + std::to_string(key)); });
    Show();
    auto* line = WidgetOf<QLineEdit>(edit);
    QTest::keyClick(line, Qt::Key_F7);
    QTest::keyClick(line, Qt::Key_F5);
    EXPECT_EQ(log_, (std::vector<std::string>{"form 118", "edit 118", "form 116"}))
        << "F5 was cleared by the form and stopped there";
}

TEST_F(QtInput, MenuShortcutsRunFromTheWidgets) {
    auto* edit = Add<TEdit>(10, 10, 150, 21);
    auto* menu = new TMainMenu(form_);
    auto* item = new TMenuItem(form_);
    item->SetCaption("&Find");
    item->SetShortCut(ShortCut('F', {ssCtrl}));
    item->OnClick = Logger("find");
    auto* top = new TMenuItem(form_);
    top->SetCaption("&Edit");
    top->Add(item);
    menu->Items()->Add(top);
    form_->SetMenu(menu);
    Show();
    // The menu's Ctrl+F shortcut fires even though the edit has focus, and it is consumed: no F
    // reaches the edit's text.
    QTest::keyClick(WidgetOf(edit), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(log_, (std::vector<std::string>{"find"}));
    EXPECT_EQ(edit->GetText(), "");
}

TEST_F(QtInput, TabMovesTheModelsFocusAndTheWidgetsWithIt) {
    auto* first = Add<TEdit>(10, 10, 150, 21);
    auto* second = Add<TEdit>(10, 40, 150, 21);
    second->OnEnter = Logger("enter second");
    Show();
    ASSERT_EQ(form_->ActiveControl(), first);
    QTest::keyClick(WidgetOf(first), Qt::Key_Tab);
    EXPECT_EQ(form_->ActiveControl(), second);
    EXPECT_TRUE(WidgetOf(second)->hasFocus());
    EXPECT_EQ(log_, (std::vector<std::string>{"enter second"}));
}

TEST_F(QtInput, TabFollowsTheModelsTabOrder) {
    auto* a = Add<TEdit>(10, 10, 150, 21);
    auto* b = Add<TEdit>(10, 40, 150, 21);
    auto* c = Add<TEdit>(10, 70, 150, 21);
    // Tab order 0 puts c first, so the order becomes c, a, b. c then gets the initial focus, Tab
    // goes from c to a, and Backtab goes from a back to c.
    c->SetTabOrder(0);
    Show();
    ASSERT_EQ(form_->ActiveControl(), c);
    EXPECT_TRUE(WidgetOf(c)->hasFocus());
    QTest::keyClick(WidgetOf(c), Qt::Key_Tab);
    EXPECT_EQ(form_->ActiveControl(), a);
    EXPECT_TRUE(WidgetOf(a)->hasFocus());
    QTest::keyClick(WidgetOf(a), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(form_->ActiveControl(), c);
    // Moving b to the front changes the order to b, c, a. Tab from c still reaches a.
    b->SetTabOrder(0);
    QTest::keyClick(WidgetOf(c), Qt::Key_Tab);
    EXPECT_EQ(form_->ActiveControl(), a);
    EXPECT_TRUE(WidgetOf(a)->hasFocus());
}

TEST_F(QtInput, ClickingAButtonFiresOnClickAsDoSpaceAndTheDefaultButtonsEnter) {
    auto* edit = Add<TEdit>(10, 10, 150, 21);
    auto* button = Add<TButton>(10, 40, 75, 25);
    button->OnClick = Logger("click");
    // Because the button has a modal result, a click copies mrOk into the form's ModalResult as
    // well as firing OnClick.
    button->SetModalResult(mrOk);
    auto* other = Add<TButton>(100, 40, 75, 25);
    other->SetDefault(true);
    other->OnClick = Logger("default");
    Show();
    QTest::mouseClick(WidgetOf(button), Qt::LeftButton);
    EXPECT_EQ(log_, (std::vector<std::string>{"click"}));
    EXPECT_EQ(form_->ModalResult(), mrOk);
    EXPECT_EQ(form_->ActiveControl(), button) << "the click moved the model's focus";
    // Space on the focused button clicks it a second time. Return in the edit then goes to the
    // default button, not the focused one, which gives the third log entry.
    QTest::keyClick(WidgetOf(button), Qt::Key_Space);
    edit->SetFocus();
    QTest::keyClick(WidgetOf(edit), Qt::Key_Return);
    EXPECT_EQ(log_, (std::vector<std::string>{"click", "click", "default"}));
}

TEST_F(QtInput, CheckingABoxGoesThroughTheModel) {
    auto* box = Add<TCheckBox>(10, 10, 120, 17);
    // With grayed allowed, each click steps unchecked to grayed, grayed to checked, and checked to
    // unchecked. The widget's tri-state is expected to mirror the model at each step.
    box->SetAllowGrayed(true);
    box->OnClick = Logger("click");
    Show();
    auto* check = WidgetOf<QCheckBox>(box);
    // The click at x 6 is aimed at the check indicator on the left, mid-height, rather than at the
    // caption.
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
    EXPECT_EQ(box->State(), cbGrayed);
    EXPECT_EQ(check->checkState(), Qt::PartiallyChecked);
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
    EXPECT_EQ(box->State(), cbChecked);
    QTest::keyClick(check, Qt::Key_Space);
    EXPECT_EQ(box->State(), cbUnchecked);
    EXPECT_EQ(check->checkState(), Qt::Unchecked);
    // The two clicks and the Space press each fire OnClick once, for 3 in total.
    EXPECT_EQ(log_.size(), 3u);
}

TEST_F(QtInput, RadioButtonsUncheckTheirNeighboursThroughTheModel) {
    auto* a = Add<TRadioButton>(10, 10, 100, 17);
    auto* b = Add<TRadioButton>(10, 30, 100, 17);
    a->SetChecked(true);
    Show();
    // Both radio buttons share the form as parent, so checking b through the model unchecks a in
    // both model and widget.
    QTest::mouseClick(WidgetOf(b), Qt::LeftButton, {}, QPoint(6, 8));
    EXPECT_TRUE(b->Checked());
    EXPECT_FALSE(a->Checked());
    EXPECT_FALSE(WidgetOf<QRadioButton>(a)->isChecked());
    EXPECT_TRUE(WidgetOf<QRadioButton>(b)->isChecked());
}

TEST_F(QtInput, PickingAComboItemSelectsItInTheModel) {
    auto* combo = Add<TComboBox>(10, 10, 150, 21);
    combo->SetStyle(csDropDownList);
    for (const char* s : {"red", "green", "blue"})
        combo->Items()->Add(s);
    combo->OnDropDown = Logger("drop down");
    combo->OnSelect = Logger("select");
    combo->OnCloseUp = Logger("close up");
    Show();
    auto* box = WidgetOf<QComboBox>(combo);
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_TRUE(combo->DroppedDown());
    ASSERT_TRUE(box->view()->isVisible());
    // In the open list the user moves to the last line and takes it.
    QAbstractItemView* view = box->view();
    // Row 0 is made current first so that two Down presses land on row 2, "blue".
    view->setCurrentIndex(view->model()->index(0, 0));
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
    // The Return that closes the popup needs a flush before close-up and the selection can be
    // checked. The expected log order is drop down, then select, then close up.
    Flush();
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(combo->GetText(), "blue");
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(log_, (std::vector<std::string>{"drop down", "select", "close up"}));
    // Up on the closed box moves from index 2 to 1, and that change must show in the model's
    // ItemIndex as well as the widget.
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(combo->ItemIndex(), 1) << "arrow keys go through the model";
    EXPECT_EQ(box->currentText(), "green");
}

TEST_F(QtInput, TypingIntoTheEditorOfAComboBox) {
    auto* combo = Add<TComboBox>(10, 10, 150, 21);
    combo->Items()->Add("alpha");
    std::vector<std::string> texts;
    combo->OnChange = TNotifyEvent::Function([&](TObject*) { texts.push_back(combo->GetText()); });
    Show();
    auto* box = WidgetOf<QComboBox>(combo);
    // Keys go to the combo's line editor. Each keystroke raises OnChange, which gives "a" and then
    // "al".
    QTest::keyClicks(box->lineEdit(), "al");
    EXPECT_EQ(combo->GetText(), "al");
    EXPECT_EQ(box->lineEdit()->text(), "al");
    EXPECT_EQ(texts, (std::vector<std::string>{"a", "al"}));
}

TEST_F(QtInput, AClickOnAListLineSelectsItThroughTheModel) {
    auto* list = Add<TListBox>(10, 10, 150, 120);
    list->SetMultiSelect(true);
    for (const char* s : {"one", "two", "three", "four"})
        list->Items()->Add(s);
    list->OnClick = Logger("click");
    Show();
    auto* view = WidgetOf<QListWidget>(list);
    // Item layout is forced so that visualItemRect returns real positions before any line is
    // clicked.
    view->doItemsLayout();
    auto at = [&](int row) { return view->visualItemRect(view->item(row)).center(); };
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at(1));
    // The plain click selects row 1 and the shift-click extends the selection to row 3, so rows 1
    // to 3 give SelCount 3 while row 0 stays unselected.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, at(3));
    EXPECT_EQ(list->SelCount(), 3);
    EXPECT_TRUE(list->Selected(2));
    EXPECT_FALSE(list->Selected(0));
    EXPECT_TRUE(view->item(3)->isSelected());
    EXPECT_FALSE(view->item(0)->isSelected());
    // The control-click toggles row 2 off alone. Together with the two clicks before it, the list
    // fires OnClick 3 times.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, at(2));
    EXPECT_FALSE(list->Selected(2));
    EXPECT_FALSE(view->item(2)->isSelected());
    EXPECT_EQ(log_.size(), 3u);
}

TEST_F(QtInput, ACheckListBoxTogglesOnItsBox) {
    auto* list = Add<TCheckListBox>(10, 10, 150, 120);
    for (const char* s : {"one", "two"})
        list->Items()->Add(s);
    list->OnClickCheck = Logger("check");
    Show();
    auto* view = WidgetOf<QListWidget>(list);
    view->doItemsLayout();
    QRect line = view->visualItemRect(view->item(1));
    // The click 4 pixels inside the line's left edge hits the check box, so it fires OnClickCheck
    // and checks the item, rather than just selecting it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      QPoint(line.left() + 4, line.center().y()));
    EXPECT_TRUE(list->Checked(1));
    EXPECT_EQ(view->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(log_, (std::vector<std::string>{"check"}));
}

TEST_F(QtInput, TheMaskedEditTypesThroughTheMask) {
    // Each mask has three fields split by ';': the pattern, whether literals are kept in Text (1)
    // or dropped (0), and the blank character shown in empty positions.
    struct Case {
        const char* mask;
        const char* typed;
        const char* blankText;
        const char* editText;
        const char* text;
    } cases[] = {
        {"!\\(999\\) 000-0000;1;_", "0105551234", "(___) ___-____", "(010) 555-1234",
         "(010) 555-1234"},
        {"00:00;1;*", "1230", "**:**", "12:30", "12:30"},
        {"00/00;0;_", "1/2", "__/__", "1_/2_", "1 2"},
        {">LL-000;0;_", "ab-12", "__-___", "AB-12_", "AB12"},
    };
    for (const Case& c : cases) {
        auto* edit = Add<TMaskEdit>(10, 10, 150, 21);
        edit->SetEditMask(c.mask);
        Show();
        edit->SetFocus();
        auto* line = WidgetOf<QLineEdit>(edit);
        EXPECT_EQ(line->text(), c.blankText) << c.mask;
        edit->SetSelStart(0);
        // A typed separator such as '/' skips the rest of the current field, so "1/2" under 00/00
        // fills "1_/2_". The '>' mask uppercases letters, so "ab" becomes "AB". With literals
        // dropped, Text omits the separators, as in "AB12".
        QTest::keyClicks(line, c.typed);
        EXPECT_EQ(edit->EditText(), c.editText) << c.mask;
        EXPECT_EQ(edit->GetText(), c.text) << c.mask;
        EXPECT_EQ(line->text(), c.editText) << c.mask;
        // Each case frees its edit and flushes, so the next case's edit, at the same bounds, is
        // the only masked edit on the form.
        TObject::Free(edit);
        Flush();
    }
}

TEST_F(QtInput, BackspaceInAMaskedEditLeavesABlank) {
    auto* edit = Add<TMaskEdit>(10, 10, 150, 21);
    edit->SetEditMask("000-000;1;_");
    Show();
    edit->SetFocus();
    auto* line = WidgetOf<QLineEdit>(edit);
    edit->SetSelStart(0);
    QTest::keyClicks(line, "1234");
    // After "1234" the text is "123-4__" with the caret at 5. Backspace turns the 4 back into a
    // blank and moves the caret to 4, just past the literal.
    QTest::keyClick(line, Qt::Key_Backspace);
    EXPECT_EQ(edit->EditText(), "123-___");
    EXPECT_EQ(line->text(), "123-___");
    EXPECT_EQ(line->cursorPosition(), 4);
}

TEST_F(QtInput, TypingIntoAMemoKeepsItsLinesInTheModel) {
    auto* memo = Add<TMemo>(10, 10, 200, 100);
    Show();
    memo->SetFocus();
    auto* text = WidgetOf<QPlainTextEdit>(memo);
    QTest::keyClicks(text, "ab");
    QTest::keyClick(text, Qt::Key_Return);
    QTest::keyClicks(text, "cd");
    EXPECT_EQ(memo->Lines()->Count(), 2);
    EXPECT_EQ(memo->Lines()->Get(1), "cd");
    EXPECT_EQ(text->toPlainText(), "ab\ncd");
    // The caret was at 5, the end of "cd". Up moves it to column 2 of the first line, which is
    // offset 2 in the model.
    QTest::keyClick(text, Qt::Key_Up);
    EXPECT_EQ(memo->SelStart(), 2) << "the widget moved up a line; the model follows";
}

TEST_F(QtInput, ATabClickAsksTheModelWhichMayRefuse) {
    auto* pages = Add<TPageControl>(0, 0, 300, 200);
    for (const char* caption : {"One", "Two"}) {
        auto* sheet = new TTabSheet(form_);
        sheet->SetCaption(caption);
        sheet->SetPageControl(pages);
    }
    bool allow = false;
    // OnChanging copies allow into ok, so the first click on tab 1 is refused and both model and
    // tab bar stay on page 0.
    pages->OnChanging = TTabChangingEvent::Function([&](TObject*, bool& ok) { ok = allow; });
    pages->OnChange = Logger("change");
    Show();
    QTabBar* bar = PeerWidget(pages)->findChild<QTabBar*>();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_EQ(pages->ActivePageIndex(), 0);
    EXPECT_EQ(bar->currentIndex(), 0);
    allow = true;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_EQ(pages->ActivePageIndex(), 1);
    EXPECT_EQ(bar->currentIndex(), 1);
    // Only the allowed switch fires OnChange. The refused click leaves no log entry.
    EXPECT_EQ(log_, (std::vector<std::string>{"change"}));
}

TEST_F(QtInput, AToolButtonsArrowDropsItsMenu) {
    auto* bar = Add<TToolBar>(0, 0, 200, 29);
    auto* menu = new TPopupMenu(form_);
    menu->OnPopup = Logger("popup");
    for (const char* caption : {"First", "Second"}) {
        auto* item = new TMenuItem(form_);
        item->SetCaption(caption);
        item->OnClick = Logger(caption);
        menu->Items()->Add(item);
    }
    auto* button = new TToolButton(form_);
    button->SetParent(bar);
    button->SetStyle(tbsDropDown);
    button->SetDropdownMenu(menu);
    button->OnClick = Logger("click");
    Show();
    QWidget* widget = WidgetOf(button);
    // The arrow-area click below depends on the widget being exactly as wide as the model's
    // button.
    ASSERT_EQ(widget->width(), button->Width());
    // The menu opens modally: the user picks the second line with the keyboard.
    Later([] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(popup, nullptr);
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
    });
    // A click 4 pixels from the right edge hits the drop-down arrow. It fires OnPopup and then the
    // chosen item's click, but not the button's OnClick.
    QTest::mouseClick(widget, Qt::LeftButton, {},
                      QPoint(widget->width() - 4, widget->height() / 2));
    EXPECT_EQ(log_, (std::vector<std::string>{"popup", "Second"}));
    log_.clear();
    // A click near the left edge hits the button body, which fires only OnClick and opens no menu.
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(4, widget->height() / 2));
    EXPECT_EQ(log_, (std::vector<std::string>{"click"}));
}

TEST_F(QtInput, ASpeedButtonPressedAndReleasedClicksAndStaysDown) {
    auto* a = new TSpeedButton(form_);
    a->SetBounds(10, 10, 25, 25);
    a->SetParent(form_);
    // With a group index set, the click leaves the speed button down after release.
    a->SetGroupIndex(1);
    a->OnClick = Logger("click");
    Show();
    QTest::mouseClick(WidgetOf(a), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(a->Down());
    EXPECT_EQ(log_, (std::vector<std::string>{"click"}));
}

TEST_F(QtInput, ALabelClickRunsItsClick) {
    auto* label = Add<TLabel>(10, 10, 60, 17);
    label->OnClick = Logger("label");
    Show();
    QTest::mouseClick(WidgetOf(label), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(log_, (std::vector<std::string>{"label"}));
}

TEST_F(QtInput, ResizingTheWindowResizesTheFormInTheModel) {
    auto* panel = Add<TPanel>(0, 0, 10, 10);
    // With client alignment the panel fills the form's client area, so after the window is resized
    // to 480 by 260 the panel takes that size at origin 0,0.
    panel->SetAlign(alClient);
    Show();
    QWidget* window = PeerWidget(form_);
    window->resize(480, 260);
    Flush();
    EXPECT_EQ(form_->Width(), 480);
    EXPECT_EQ(form_->Height(), 260);
    EXPECT_EQ(panel->Width(), 480) << "the aligned panel follows";
    EXPECT_EQ(WidgetOf(panel)->geometry(), QRect(0, 0, 480, 260));
}

TEST_F(QtInput, AFailedExitCheckKeepsTheFocusAndShowsTheError) {
    auto* masked = Add<TMaskEdit>(10, 10, 150, 21);
    // With three required digits, typing only "1" leaves the field incomplete, so moving focus
    // away fails the mask check.
    masked->SetEditMask("000;1;_");
    auto* other = Add<TEdit>(10, 40, 150, 21);
    Show();
    ASSERT_EQ(form_->ActiveControl(), masked);
    masked->SetSelStart(0);
    QTest::keyClicks(WidgetOf(masked), "1");
    std::string shown;
    // The error box is modal, so this callback reads its label text and presses OK. Otherwise the
    // click below would not return.
    Later([&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        shown = box->findChild<QLabel*>("qt_msgbox_label")->text().toStdString();
        for (QAbstractButton* button : box->findChildren<QAbstractButton*>())
            if (button->text() == "OK") button->click();
    });
    // The click on the other edit tries to move focus. The failed check shows the message and
    // keeps ActiveControl on the masked edit.
    QTest::mouseClick(WidgetOf(other), Qt::LeftButton);
    Flush();
    EXPECT_EQ(shown, "Invalid input value. Use escape key to abandon changes");
    EXPECT_EQ(form_->ActiveControl(), masked);
    // The window's focus goes to the edit that kept it (it shows once the window is active
    // again; the offscreen platform does not activate it by itself).
    EXPECT_EQ(PeerWidget(form_)->focusWidget(), WidgetOf(masked));
}

TEST_F(QtInput, TheRightButtonOpensTheControlsPopupMenu) {
    auto* memo = Add<TMemo>(10, 10, 200, 100);
    auto* menu = new TPopupMenu(form_);
    auto* item = new TMenuItem(form_);
    item->SetCaption("Clear");
    item->OnClick = Logger("clear");
    menu->Items()->Add(item);
    menu->OnPopup = Logger("popup");
    memo->SetPopupMenu(menu);
    Show();
    auto* text = WidgetOf<QPlainTextEdit>(memo);
    Later([] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(popup, nullptr);
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
    });
    QPoint at(20, 20);
    // The context menu event is sent straight to the viewport with both local and global
    // positions, so the popup menu opens as it would for a right click.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, text->viewport()->mapToGlobal(at));
    QApplication::sendEvent(text->viewport(), &event);
    EXPECT_EQ(log_, (std::vector<std::string>{"popup", "clear"}));
    // After popping up, the menu records the memo as its PopupComponent and the global point as
    // LastPopupPoint.
    EXPECT_EQ(menu->PopupComponent, memo);
    QPoint global = text->viewport()->mapToGlobal(at);
    EXPECT_EQ(menu->LastPopupPoint, (TPoint{global.x(), global.y()}));
}

TEST_F(QtInput, ListLinesTheWheelAndDraggingFollowTheModel) {
    auto* list = Add<TFCheckListBox>(10, 10, 150, 60);
    for (int i = 0; i < 12; ++i)
        list->Items()->Add("line " + std::to_string(i));
    list->SetDragReorder(true);
    std::vector<int> wheels;
    bool swallow = true;
    list->OnMouseWheel =
        TMouseWheelEvent::Function([&](TObject*, TShiftState, int delta, TPoint, bool& handled) {
            wheels.push_back(delta);
            handled = swallow;
        });
    auto* combo = Add<TComboBox>(200, 10, 80, 21);
    combo->Items()->Add("x");
    // The drop-down width set on the model becomes the minimum width of the combo's popup view.
    combo->SetDropDownWidth(260);
    Show();
    EXPECT_EQ(WidgetOf<QComboBox>(combo)->view()->minimumWidth(), 260);

    auto* view = WidgetOf<QListWidget>(list);
    view->doItemsLayout();
    // Lines are as tall as the model says; a scroll tells the model its top line.
    EXPECT_EQ(view->visualItemRect(view->item(1)).height(), list->ItemHeight());
    view->verticalScrollBar()->setValue(3);
    EXPECT_EQ(list->TopIndex(), 3);
    QRect line = view->visualItemRect(view->item(4));
    EXPECT_EQ(list->ItemAtPos(TPoint{line.center().x(), line.center().y()}, true), 4);

    // The wheel reaches the model first; a handled turn does not scroll.
    // Qt offers an unused turn to the parents as new events of the same time and place.
    quint64 stamp = 1000;
    auto turn = [&] {
        QPointF at = view->viewport()->rect().center();
        QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // Each turn gets a fresh timestamp, so the second turn counts as a new event rather than a
        // repeat of the first.
        wheel.setTimestamp(++stamp);
        QApplication::sendEvent(view->viewport(), &wheel);
    };
    // One notch down is -120. While the handler sets handled, the model records the delta and the
    // list does not scroll.
    turn();
    EXPECT_EQ(wheels, (std::vector<int>{-120}));
    EXPECT_EQ(view->verticalScrollBar()->value(), 3);
    swallow = false;
    // Unhandled, the same notch scrolls the list past 3, and TopIndex follows the new scroll
    // value.
    turn();
    EXPECT_EQ(wheels.size(), 2u);
    EXPECT_GT(view->verticalScrollBar()->value(), 3);
    EXPECT_EQ(list->TopIndex(), view->verticalScrollBar()->value());

    // A line dragged onto another takes its place.
    view->verticalScrollBar()->setValue(0);
    auto centre = [&](int row) { return view->visualItemRect(view->item(row)).center(); };
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, at, view->viewport()->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &e);
    };
    send(QEvent::MouseButtonPress, centre(0) + QPoint(30, 0), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, centre(2) + QPoint(30, 0), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, centre(2) + QPoint(30, 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(list->Items()->Get(2), "line 0");
    EXPECT_EQ(view->item(2)->text(), "line 0");
}

}  // namespace
}  // namespace kz
