// The Qt back end: peers made on show and freed with their controls, property changes that
// reach the widgets, and the conversions of colours, keys and positions.
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>

#include "platform/qt/qt_convert.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/mask.h"
#include "tests/qt/qt_test_support.h"

namespace kz {
namespace {

using QtPeers = QtFormTest;

// Peers are created lazily. Before Show, neither the form nor its controls have one and Handle()
// is 0. After Show, Handle() is the address of the peer widget, and the edit's parent is the
// form's client widget rather than the top-level window. A control hidden at Show time stays
// without a peer until it is shown itself.
TEST_F(QtPeers, AreMadeWhenTheFormIsShownAndFreedWithTheirControls) {
    auto* edit = Add<TEdit>(10, 10, 100, 21);
    auto* panel = Add<TPanel>(10, 40, 100, 50);
    panel->Hide();
    auto* label = Add<TLabel>(5, 5, 40, 17, panel);
    EXPECT_FALSE(form_->PeerAllocated());
    EXPECT_FALSE(edit->PeerAllocated());
    EXPECT_EQ(edit->Handle(), 0u);

    form_->Show();
    ASSERT_TRUE(form_->PeerAllocated());
    ASSERT_TRUE(edit->PeerAllocated());
    EXPECT_FALSE(panel->PeerAllocated()) << "a hidden control has no window yet";
    EXPECT_NE(edit->Handle(), 0u);
    EXPECT_EQ(edit->Handle(), reinterpret_cast<uintptr_t>(PeerWidget(edit)));
    EXPECT_EQ(PeerWidget(edit)->parentWidget(), PeerClientWidget(form_));
    EXPECT_TRUE(PeerWidget(form_)->isWindow());
    EXPECT_TRUE(PeerWidget(form_)->isVisible());

    // Showing the panel creates the peers of its children too, so the label's widget is parented
    // to the panel's widget.
    panel->Show();
    ASSERT_TRUE(panel->PeerAllocated());
    ASSERT_TRUE(label->PeerAllocated()) << "children come with their parent";
    EXPECT_EQ(PeerWidget(label)->parentWidget(), PeerWidget(panel));

    // QPointer turns null when its QWidget is destroyed, which is how the test sees a peer being
    // freed. Flush runs the pending events first, so any deferred deletion has happened before the
    // check.
    QPointer<QWidget> editWidget = PeerWidget(edit);
    QPointer<QWidget> labelWidget = PeerWidget(label);
    // Freeing one control frees only its own widget; the label, which sits in another branch,
    // keeps its widget.
    TObject::Free(edit);
    Flush();
    EXPECT_TRUE(editWidget.isNull());
    EXPECT_FALSE(labelWidget.isNull());

    // Freeing the form takes down the top-level window and its descendant widgets, the label's
    // included. form_ is cleared so that nothing later uses the freed pointer.
    QPointer<QWidget> window = PeerWidget(form_);
    TObject::Free(form_);
    form_ = nullptr;
    Flush();
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(labelWidget.isNull());
}

// Reparenting after the peers exist destroys the old widget instead of moving it, and a new one is
// made under the new parent's widget.
TEST_F(QtPeers, ALeavingControlLosesItsWindowAndGetsANewOneElsewhere) {
    auto* left = Add<TPanel>(0, 0, 100, 100);
    auto* right = Add<TPanel>(100, 0, 100, 100);
    auto* button = Add<TButton>(5, 5, 75, 25, left);
    form_->Show();
    QPointer<QWidget> before = PeerWidget(button);
    button->SetParent(right);
    Flush();
    EXPECT_TRUE(before.isNull());
    ASSERT_NE(PeerWidget(button), nullptr);
    EXPECT_EQ(PeerWidget(button)->parentWidget(), PeerWidget(right));
}

// Closing the Qt window goes through OnCloseQuery. With canClose false the close is vetoed, and
// both the model's Visible and the window stay on. With canClose true the form becomes invisible
// and the window hides. The counter shows that the first close asked exactly once.
TEST_F(QtPeers, HidingTheFormHidesItsWindowAndClosingAsksTheModel) {
    int queries = 0;
    bool allow = false;
    form_->OnCloseQuery = TCloseQueryEvent::Function([&](TObject*, bool& canClose) {
        ++queries;
        canClose = allow;
    });
    form_->Show();
    QWidget* window = PeerWidget(form_);
    window->close();
    EXPECT_EQ(queries, 1);
    EXPECT_TRUE(form_->Visible());
    EXPECT_TRUE(window->isVisible()) << "the model refused";
    allow = true;
    window->close();
    EXPECT_FALSE(form_->Visible());
    EXPECT_FALSE(window->isVisible());
}

// ---- properties ----------------------------------------------------------------------------

class QtProperties : public QtFormTest, public ::testing::WithParamInterface<const char*> {};

// Each case changes one property after the widgets exist and checks the widget.
void RunPropertyCase(TForm* form, const std::string& which) {
    // The form is shown first, so each control created below has its peer once SetParent is
    // called, and every setter is checked against an existing widget.
    form->Show();
    if (which == "bounds") {
        auto* edit = new TEdit(form);
        edit->SetParent(form);
        // SetBounds maps one-to-one onto the widget geometry, and a single-side setter like
        // SetLeft keeps the other three values.
        edit->SetBounds(12, 34, 150, 24);
        EXPECT_EQ(PeerWidget(edit)->geometry(), QRect(12, 34, 150, 24));
        edit->SetLeft(20);
        EXPECT_EQ(PeerWidget(edit)->geometry(), QRect(20, 34, 150, 24));
    } else if (which == "form bounds and caption") {
        // For the form, the size is checked on the client widget while the position is checked on
        // the top-level window. The caption goes through as UTF-8.
        form->SetBounds(30, 40, 333, 222);
        form->SetCaption("Orders \xe8\xae\xa2\xe5\x8d\x95");
        QWidget* window = PeerWidget(form);
        EXPECT_EQ(PeerClientWidget(form)->size(), QSize(333, 222));
        EXPECT_EQ(window->pos(), QPoint(30, 40));
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Orders \xe8\xae\xa2\xe5\x8d\x95"));
    } else if (which == "caption") {
        auto* button = new TButton(form);
        button->SetParent(form);
        // The ampersand is passed through unchanged, since QPushButton uses the same & convention
        // for its mnemonic.
        button->SetCaption("&Save");
        EXPECT_EQ(qobject_cast<QPushButton*>(PeerWidget(button))->text(), "&Save");
    } else if (which == "visible") {
        auto* button = new TButton(form);
        button->SetParent(form);
        // After Hide the peer still exists and is only hidden, unlike the panel in the first test,
        // which was hidden before the form was shown and so got no peer.
        button->Hide();
        EXPECT_TRUE(PeerWidget(button)->isHidden());
        button->Show();
        EXPECT_FALSE(PeerWidget(button)->isHidden());
    } else if (which == "enabled") {
        auto* edit = new TEdit(form);
        edit->SetParent(form);
        edit->SetEnabled(false);
        EXPECT_FALSE(PeerWidget(edit)->isEnabled());
    } else if (which == "font") {
        auto* label = new TLabel(form);
        label->SetParent(form);
        // A point size of 12 is expected as a pixel size of 16. Each style flag in the set maps to
        // its own QFont attribute, and underline stays off because fsUnderline is not in the set.
        label->Font()->SetName("Tahoma");
        label->Font()->SetSize(12);
        label->Font()->SetStyle({fsBold, fsItalic});
        QFont font = PeerWidget(label)->font();
        EXPECT_EQ(font.families().value(0), "Tahoma");
        EXPECT_EQ(font.pixelSize(), 16);
        EXPECT_TRUE(font.bold());
        EXPECT_TRUE(font.italic());
        EXPECT_FALSE(font.underline());
    } else if (which == "font height and charset") {
        auto* edit = new TEdit(form);
        edit->SetParent(form);
        // A negative height is taken as a pixel size, so -20 gives 20. The charset adds a fallback
        // family after the first one, which is why index 1 is checked.
        edit->Font()->SetHeight(-20);
        edit->Font()->SetCharset(CHINESEBIG5_CHARSET);
        QFont font = PeerWidget(edit)->font();
        EXPECT_EQ(font.pixelSize(), 20);
        EXPECT_EQ(font.families().value(1), "Noto Sans CJK TC");
    } else if (which == "font colour") {
        auto* edit = new TEdit(form);
        edit->SetParent(form);
        // The font colour lands in the palette's Text role, and clRed converts to pure red.
        edit->Font()->SetColor(clRed);
        EXPECT_EQ(PeerWidget(edit)->palette().color(QPalette::Text), QColor(255, 0, 0));
    } else if (which == "colour") {
        auto* panel = new TPanel(form);
        panel->SetParent(form);
        // A background colour goes to the Window role and turns on autoFillBackground, without
        // which Qt does not fill a child widget's background with that role.
        panel->SetColor(clYellow);
        EXPECT_EQ(PeerWidget(panel)->palette().color(QPalette::Window), QColor(255, 255, 0));
        EXPECT_TRUE(PeerWidget(panel)->autoFillBackground());
    } else if (which == "system colour") {
        auto* edit = new TEdit(form);
        edit->SetParent(form);
        // A system colour is resolved through the application palette: clInfoBk uses the tooltip
        // background. For an edit, the colour goes to the Base role rather than Window.
        edit->SetColor(clInfoBk);
        EXPECT_EQ(PeerWidget(edit)->palette().color(QPalette::Base),
                  QApplication::palette().color(QPalette::ToolTipBase));
    } else if (which == "hint") {
        auto* button = new TButton(form);
        button->SetParent(form);
        // Only the text before the '|' becomes the tooltip, and only while ShowHint is on. Turning
        // ShowHint on afterwards applies the stored hint.
        button->SetHint("Save|Saves the record");
        EXPECT_EQ(PeerWidget(button)->toolTip(), "") << "ShowHint is off";
        button->SetShowHint(true);
        EXPECT_EQ(PeerWidget(button)->toolTip(), "Save");
    } else if (which == "cursor") {
        auto* panel = new TPanel(form);
        panel->SetParent(form);
        // crDefault unsets the widget's cursor, which clears WA_SetCursor so the widget inherits
        // its parent's cursor again.
        panel->SetCursor(crHandPoint);
        EXPECT_EQ(PeerWidget(panel)->cursor().shape(), Qt::PointingHandCursor);
        panel->SetCursor(crDefault);
        EXPECT_FALSE(PeerWidget(panel)->testAttribute(Qt::WA_SetCursor));
    } else if (which == "hourglass") {
        {
            // TCursorScope sets an application override cursor for its lifetime. The inner braces
            // end the scope, so after the destructor no override remains.
            TCursorScope wait(crHourGlass);
            ASSERT_NE(QApplication::overrideCursor(), nullptr);
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    } else if (which == "items and selection") {
        auto* list = new TListBox(form);
        list->SetParent(form);
        list->Items()->Add("one");
        list->Items()->Add("two");
        list->Items()->Add("three");
        // Indexes are zero-based on both sides: ItemIndex 2 is the third line and becomes the
        // current, selected row of the list widget.
        list->SetItemIndex(2);
        auto* view = qobject_cast<QListWidget*>(PeerWidget(list));
        ASSERT_EQ(view->count(), 3);
        EXPECT_EQ(view->item(1)->text(), "two");
        EXPECT_EQ(view->currentRow(), 2);
        EXPECT_TRUE(view->item(2)->isSelected());
        // Deleting a line above the selection shifts the current row from 2 to 1, so it still
        // points at 'three'.
        list->Items()->Delete(0);
        EXPECT_EQ(view->count(), 2);
        EXPECT_EQ(view->currentRow(), 1) << "the selection follows its line";
    } else if (which == "check state") {
        auto* box = new TCheckBox(form);
        box->SetParent(form);
        auto* check = qobject_cast<QCheckBox*>(PeerWidget(box));
        box->SetChecked(true);
        EXPECT_EQ(check->checkState(), Qt::Checked);
        // cbGrayed is the third state and maps to Qt::PartiallyChecked.
        box->SetState(cbGrayed);
        EXPECT_EQ(check->checkState(), Qt::PartiallyChecked);
    } else if (which == "read-only") {
        auto* edit = new TEdit(form);
        edit->SetParent(form);
        edit->SetReadOnly(true);
        EXPECT_TRUE(qobject_cast<QLineEdit*>(PeerWidget(edit))->isReadOnly());
    } else if (which == "text and selection") {
        auto* edit = new TEdit(form);
        edit->SetParent(form);
        edit->SetText("hello world");
        // SelStart and SelLength count characters: starting at 6 for 5 characters selects 'world'
        // in 'hello world'.
        edit->SetSelStart(6);
        edit->SetSelLength(5);
        auto* line = qobject_cast<QLineEdit*>(PeerWidget(edit));
        EXPECT_EQ(line->text(), "hello world");
        EXPECT_EQ(line->selectedText(), "world");
    } else if (which == "combo items and index") {
        auto* combo = new TComboBox(form);
        combo->SetParent(form);
        // With csDropDownList, SetText picks the item with that text, so 'green' selects index 1.
        combo->SetStyle(csDropDownList);
        combo->Items()->Add("red");
        combo->Items()->Add("green");
        combo->SetText("green");
        auto* box = qobject_cast<QComboBox*>(PeerWidget(combo));
        EXPECT_EQ(box->count(), 2);
        EXPECT_EQ(box->currentIndex(), 1);
        EXPECT_EQ(box->currentText(), "green");
    } else if (which == "memo lines") {
        auto* memo = new TMemo(form);
        memo->SetParent(form);
        // Each line, the last one included, is followed by a newline in the widget's text.
        memo->Lines()->Add("first");
        memo->Lines()->Add("\xe7\xac\xac\xe4\xba\x8c");
        EXPECT_EQ(qobject_cast<QPlainTextEdit*>(PeerWidget(memo))->toPlainText(),
                  QString::fromUtf8("first\n\xe7\xac\xac\xe4\xba\x8c\n"));
    } else if (which == "masked text") {
        auto* edit = new TMaskEdit(form);
        edit->SetParent(form);
        // The mask's last field sets '*' as the blank shown in unfilled positions while the ':'
        // literal stays. An empty value therefore shows '**:**', and '12:3' fills three of the
        // four digit positions, leaving the last one blank.
        edit->SetEditMask("00:00;1;*");
        EXPECT_EQ(qobject_cast<QLineEdit*>(PeerWidget(edit))->text(), "**:**");
        edit->SetText("12:3");
        EXPECT_EQ(qobject_cast<QLineEdit*>(PeerWidget(edit))->text(), "12:3*");
    } else if (which == "pages") {
        auto* pages = new TPageControl(form);
        pages->SetParent(form);
        // Each sheet is owned by the form but joins the page control through SetPageControl, which
        // gives one tab per sheet in the order added.
        for (const char* caption : {"General", "Detail"}) {
            auto* sheet = new TTabSheet(form);
            sheet->SetCaption(caption);
            sheet->SetPageControl(pages);
        }
        // The tab bar is found inside the page control's widget. The inactive page may have no
        // peer at all or a hidden one, so the check accepts either, while the active page must be
        // visible.
        pages->SetActivePageIndex(1);
        QTabBar* bar = PeerWidget(pages)->findChild<QTabBar*>();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->count(), 2);
        EXPECT_EQ(bar->tabText(0), "General");
        EXPECT_EQ(bar->currentIndex(), 1);
        EXPECT_TRUE(PeerWidget(pages->Pages(0)) == nullptr ||
                    PeerWidget(pages->Pages(0))->isHidden());
        EXPECT_TRUE(PeerWidget(pages->Pages(1))->isVisible());
    } else {
        // An unknown name fails at once, so a value in the list below that has no branch here
        // cannot pass silently.
        FAIL() << "no case " << which;
    }
}

TEST_P(QtProperties, ReachTheWidget) {
    RunPropertyCase(form_, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cases, QtProperties,
                         ::testing::Values("bounds", "form bounds and caption", "caption",
                                           "visible", "enabled", "font", "font height and charset",
                                           "font colour", "colour", "system colour", "hint",
                                           "cursor", "hourglass", "items and selection",
                                           "check state", "read-only", "text and selection",
                                           "combo items and index", "memo lines", "masked text",
                                           "pages"),
                         [](const auto& info) {
                             // gtest accepts only letters, digits and underscores in parameter
                             // names, so each other character becomes '_'; 'font height and
                             // charset' becomes 'font_height_and_charset'. The unsigned char cast
                             // keeps isalnum defined for bytes above 127.
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// ---- conversions ---------------------------------------------------------------------------

TEST(QtConvert, ColoursTakePlainValuesAndThePalettesRoles) {
    // EnsureQtBackend runs before the case table is built, because the table itself reads
    // QApplication::palette().
    EnsureQtBackend();
    // Plain colours keep red in the low byte, so 0x00336699 gives red 0x99, green 0x66 and blue
    // 0x33. System colours come from the current palette, clGrayText from its Disabled Text role,
    // while clInactiveCaptionText has a fixed grey.
    struct Case {
        TColor color;
        QColor expected;
    } cases[] = {
        {clRed, QColor(255, 0, 0)},
        {clNavy, QColor(0, 0, 128)},
        {0x00336699, QColor(0x99, 0x66, 0x33)},
        {clWindow, QApplication::palette().color(QPalette::Base)},
        {clBtnFace, QApplication::palette().color(QPalette::Button)},
        {clHighlight, QApplication::palette().color(QPalette::Highlight)},
        {clGrayText, QApplication::palette().color(QPalette::Disabled, QPalette::Text)},
        {clInactiveCaptionText, QColor(0xC0, 0xC0, 0xC0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToQColor(c.color), c.expected) << ColorToString(c.color);
    // clNone converts to a fully transparent colour.
    EXPECT_EQ(ToQColor(clNone).alpha(), 0);
}

TEST(QtConvert, KeysBecomeTheModelsVirtualKeys) {
    // Letters and digits keep their character codes. Return and keypad Enter both give VK_RETURN,
    // and Backtab with Shift gives VK_TAB. A keypad digit gets a code of its own rather than the
    // plain digit's, and an unmapped key gives 0.
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        Word expected;
    } cases[] = {
        {Qt::Key_A, {}, 'A'},
        {Qt::Key_7, {}, '7'},
        {Qt::Key_F1, {}, VK_F1},
        {Qt::Key_F12, {}, VK_F12},
        {Qt::Key_Return, {}, VK_RETURN},
        {Qt::Key_Enter, Qt::KeypadModifier, VK_RETURN},
        {Qt::Key_Backtab, Qt::ShiftModifier, VK_TAB},
        {Qt::Key_Escape, {}, VK_ESCAPE},
        {Qt::Key_PageDown, {}, VK_NEXT},
        {Qt::Key_Delete, {}, VK_DELETE},
        {Qt::Key_Left, {}, VK_LEFT},
        {Qt::Key_5, Qt::KeypadModifier, 0x65},
        {Qt::Key_Minus, {}, 0xBD},
        {Qt::Key_unknown, {}, 0},
    };
    for (const Case& c : cases) {
        QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
        EXPECT_EQ(VirtualKeyOf(&event), c.expected) << c.key;
    }
    // ShiftStateOf turns each Qt modifier into its own set member.
    EXPECT_EQ(ShiftStateOf(Qt::ShiftModifier | Qt::ControlModifier),
              (TShiftState{ssShift, ssCtrl}));
}

TEST(QtConvert, TypedCharactersFollowTheModelsKeyPress) {
    // The character follows the event's text: Ctrl+A yields control code 1, a key with no text
    // such as F2 yields 0, and Alt with a letter yields 0 even though the text is 'a'.
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        char expected;
    } cases[] = {
        {Qt::Key_A, {}, "a", 'a'},
        {Qt::Key_A, Qt::ShiftModifier, "A", 'A'},
        {Qt::Key_A, Qt::ControlModifier, "\x01", 1},
        {Qt::Key_Backspace, {}, "\b", 8},
        {Qt::Key_Return, {}, "\r", '\r'},
        {Qt::Key_ParenLeft, Qt::ShiftModifier, "(", '('},
        {Qt::Key_F2, {}, "", 0},
        {Qt::Key_A, Qt::AltModifier, "a", 0},
    };
    for (const Case& c : cases) {
        QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, c.text);
        // KeyCharOf is given the virtual key computed first and the shift state, in the same order
        // as a key press is handled.
        Word key = VirtualKeyOf(&event);
        EXPECT_EQ(KeyCharOf(&event, key, ShiftStateOf(c.modifiers)), c.expected) << c.key;
    }
}

TEST(QtConvert, CharacterPositionsCountCharactersNotUnits) {
    QString text = QString::fromUtf8(
        "a\xf0\x9f\x98\x80"
        "b\xe4\xb8\xad");  // a, an emoji, b, 中
    // The emoji is a surrogate pair, so the five UTF-16 units hold four characters: a at unit 0,
    // the emoji at 1 and 2, b at 3 and the last one at 4.
    EXPECT_EQ(text.size(), 5);
    // CharIndexOf maps a unit offset to a character index: unit 3 is b, character 2, and the end
    // offset 5 maps to the character count 4.
    EXPECT_EQ(CharIndexOf(text, 0), 0);
    EXPECT_EQ(CharIndexOf(text, 3), 2);
    EXPECT_EQ(CharIndexOf(text, 5), 4);
    // Utf16PositionOf goes the other way, and an index past the last character, such as 9, is
    // clamped to the text length 5.
    EXPECT_EQ(Utf16PositionOf(text, 2), 3);
    EXPECT_EQ(Utf16PositionOf(text, 4), 5);
    EXPECT_EQ(Utf16PositionOf(text, 9), 5);
}

TEST(QtConvert, GlyphCellsAreCutAndShowTheirBackgroundThrough) {
    EnsureQtBackend();
    // The 8 by 4 strip is split into two 4 by 4 cells, so pixel (5, 1) lands at (1, 1) in the
    // second cell. The olive fill is expected to come out transparent, and asking for a third cell
    // gives a null pixmap.
    TBitmap strip(8, 4, clOlive);
    strip.SetPixel(1, 1, clRed);
    strip.SetPixel(5, 1, clBlue);
    QImage up = GlyphCell(strip, 2, 0).toImage();
    QImage disabled = GlyphCell(strip, 2, 1).toImage();
    ASSERT_EQ(up.size(), QSize(4, 4));
    EXPECT_EQ(QColor(up.pixel(1, 1)), QColor(255, 0, 0));
    EXPECT_EQ(qAlpha(up.pixel(0, 0)), 0);
    EXPECT_EQ(QColor(disabled.pixel(1, 1)), QColor(0, 0, 255));
    EXPECT_TRUE(GlyphCell(strip, 2, 2).isNull());
}

}  // namespace
}  // namespace kz
