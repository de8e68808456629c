// The standard, button and extra controls headless: change events, memo lines, dialog keys
// and modal results, exclusive radio and speed buttons, list selections that follow their
// lines, radio groups, check-list boxes, timers and published property paths.
#include <gtest/gtest.h>

#include <functional>

#include "platform/rtl/properties.h"
#include "platform/vcl/buttons.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"

namespace kz {
namespace {

using TLog = std::vector<std::string>;

// The log is captured by reference and the entry by value, so the log must outlive every control
// that keeps this handler.
TNotifyEvent Logger(TLog& log, std::string entry) {
    return TNotifyEvent::Function([&log, entry](TObject*) { log.push_back(entry); });
}

// Sends one key press per character in string order; an empty string sends none.
void Type(TWinControl* control, const std::string& keys) {
    for (char c : keys)
        control->SendKeyPress(c);
}

// ---- edit and memo -------------------------------------------------------------------------

TEST(Edit, OnChangeFiresOncePerChange) {
    auto form = New<TForm>(nullptr);
    auto edit = new TEdit(form);
    edit->SetParent(form);
    TLog log;
    // The handler reads the caption when it fires, so each entry is the text after that change.
    edit->OnChange = TNotifyEvent::Function([&](TObject*) { log.push_back(edit->Caption()); });
    edit->SetText("abc");
    // Setting the same text again fires nothing: the expected log holds "abc" only once.
    edit->SetText("abc");
    SetPropText(edit, "Text", "abd");
    // Changes made in code leave Modified false; only the key input below sets it.
    EXPECT_FALSE(edit->Modified());
    // With the caret at 3, past all three characters, typing "e" appends and logs "abde".
    edit->SetSelStart(3);
    Type(edit, "e");
    // The key press with code 8 takes the text from "abde" back to "abd", as the expected log
    // shows.
    edit->SendKeyPress(8);
    EXPECT_TRUE(edit->Modified());
    edit->SetMaxLength(3);
    // With MaxLength 3 and three characters present, one more character beeps once and leaves
    // "abd", so nothing is logged.
    int beeps = HeadlessBeepCount();
    Type(edit, "x");
    EXPECT_EQ(HeadlessBeepCount(), beeps + 1);
    // Start 0 and length 2 select "ab"; the typed "Z" replaces them, giving "Zd".
    edit->SetSelStart(0);
    edit->SetSelLength(2);
    Type(edit, "Z");
    // Switching to upper case rewrites the text already present, logged as "ZD".
    edit->SetCharCase(ecUpperCase);
    edit->SetReadOnly(true);
    Type(edit, "q");
    // Text set from code is upper-cased to "NEW" and clears Modified again.
    edit->SetText("new");
    EXPECT_FALSE(edit->Modified());
    TLog expected = {"abc", "abd", "abde", "abd", "Zd", "ZD", "NEW"};
    EXPECT_EQ(log, expected);
    TObject::Free(form);
}

TEST(Edit, CaretKeysMoveAndSelect) {
    auto edit = new TEdit(nullptr);
    edit->SetText("hello");
    edit->SendKeyDown(VK_END);
    EXPECT_EQ(edit->SelStart(), 5);
    // Shift+Left from the end selects one character back, position 4 with length 1, which is "o".
    edit->SendKeyDown(VK_LEFT, {ssShift});
    EXPECT_EQ(edit->SelText(), "o");
    edit->SendKeyDown(VK_HOME, {ssShift});
    EXPECT_EQ(edit->SelText(), "hello");
    // Right without Shift collapses the selection to its far end, so the caret lands at 5, not 0.
    edit->SendKeyDown(VK_RIGHT);
    EXPECT_EQ(edit->SelStart(), 5);
    edit->SendKeyDown(VK_LEFT);
    edit->SendKeyDown(VK_DELETE);
    EXPECT_EQ(edit->Caption(), "hell");
    edit->SetSelStart(1);
    // SetSelText at position 1 gives "h" + "EE" + "ell" = "hEEell", and the caret ends after the
    // insert at 1 + 2 = 3.
    edit->SetSelText("EE");
    EXPECT_EQ(edit->Caption(), "hEEell");
    EXPECT_EQ(edit->SelStart(), 3);
    TObject::Free(edit);
}

// Name labels failures, Act changes the memo, and Text and Lines are what its caption and line
// list must be afterwards.
struct TMemoCase {
    const char* Name;
    std::function<void(TMemo*)> Act;
    const char* Text;
    TLog Lines;
};

// SetText keeps whether the text ends in a break, turns "\r\n" and a lone "\r" into "\n" and keeps
// empty lines, while changes through Lines end the last line with a break.
TEST(Memo, LinesAndTextStayInStep) {
    const TMemoCase cases[] = {
        {"TextMakesLines", [](TMemo* m) { m->SetText("a\nb\n"); }, "a\nb\n", {"a", "b"}},
        {"NoFinalBreak", [](TMemo* m) { m->SetText("a\nb"); }, "a\nb", {"a", "b"}},
        {"WindowsBreaks", [](TMemo* m) { m->SetText("a\r\nb\rc"); }, "a\nb\nc", {"a", "b", "c"}},
        {"EmptyLineInside", [](TMemo* m) { m->SetText("a\n\nb"); }, "a\n\nb", {"a", "", "b"}},
        {"AddEndsTheLastLine",
         [](TMemo* m) {
             // "a" has no final break; after Add the text is "a\nx\n", so the first line gains one
             // too.
             m->SetText("a");
             m->Lines()->Add("x");
         },
         "a\nx\n",
         {"a", "x"}},
        {"InsertDeletePut",
         [](TMemo* m) {
             // Insert gives z, a, x; Delete(1) removes a; Put(0) replaces z with y, leaving y and
             // x.
             m->SetText("a\nx\n");
             m->Lines()->Insert(0, "z");
             m->Lines()->Delete(1);
             m->Lines()->Put(0, "y");
         },
         "y\nx\n",
         {"y", "x"}},
        {"LinesTextByPath",
         [](TMemo* m) { SetPropText(m, "Lines.Text", "p\nq"); },
         "p\nq\n",
         {"p", "q"}},
        {"ClearLines",
         [](TMemo* m) {
             m->SetText("a\nb");
             m->Lines()->Clear();
         },
         "",
         {}},
    };
    // Each case builds a fresh memo, so no case sees another's text, and the name is streamed into
    // failures.
    for (const TMemoCase& c : cases) {
        auto memo = new TMemo(nullptr);
        c.Act(memo);
        EXPECT_EQ(memo->Caption(), c.Text) << c.Name;
        EXPECT_EQ(memo->Lines()->ToVector(), c.Lines) << c.Name;
        TObject::Free(memo);
    }
}

TEST(Memo, BatchedLineChangesFireOnce) {
    auto memo = new TMemo(nullptr);
    int changes = 0;
    memo->OnChange = TNotifyEvent::Function([&](TObject*) { ++changes; });
    memo->Lines()->Add("one");
    memo->Lines()->Add("two");
    EXPECT_EQ(changes, 2);
    // Replacing the whole text with three lines fires once, not once per line: the count goes from
    // 2 to 3.
    memo->Lines()->SetText("a\nb\nc\n");
    EXPECT_EQ(changes, 3);
    TStringList source{"x", "y"};
    // One more event for the whole list, after which the caption holds both lines with final
    // breaks.
    memo->SetLines(&source);
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(memo->Caption(), "x\ny\n");
    TObject::Free(memo);
}

// ---- buttons and the form's dialog keys ----------------------------------------------------

class TDialogForm : public TForm {
  public:
    // Builds an edit, a memo and three buttons owned by and parented to this form; ok is the
    // default with mrOk, cancel is the cancel button with mrCancel, and other has neither role nor
    // result. Each button logs its name when clicked, so the tests see which one Enter, Escape or
    // a click reached.
    explicit TDialogForm(TComponent* owner) : TForm(owner) {
        edit = Add<TEdit>("edit");
        memo = Add<TMemo>("memo");
        ok = Add<TButton>("ok");
        ok->SetDefault(true);
        ok->SetModalResult(mrOk);
        cancel = Add<TButton>("cancel");
        cancel->SetCancel(true);
        cancel->SetModalResult(mrCancel);
        other = Add<TButton>("other");
        for (TButton* b : {ok, cancel, other})
            b->OnClick = Logger(log, b->Name());
    }
    // Creates a T owned by this form, which therefore frees it, then names and parents it; the
    // combo test also calls it from outside.
    template <class T>
    T* Add(const char* name) {
        auto c = new T(this);
        c->SetName(name);
        c->SetParent(this);
        return c;
    }
    TEdit* edit;
    TMemo* memo;
    TButton* ok;
    TButton* cancel;
    TButton* other;
    // Filled by the buttons' OnClick handlers in click order.
    TLog log;
};

TEST(Button, DefaultAndCancelAnswerEnterAndEscape) {
    auto form = New<TDialogForm>(nullptr);
    form->Show();
    // Enter in the edit clicks the default button: "ok" is logged and the form's result becomes
    // mrOk.
    form->edit->SendKey(VK_RETURN);
    EXPECT_EQ(form->ModalResult(), mrOk);
    // Escape clicks the cancel button, logging "cancel" and setting mrCancel.
    form->edit->SendKey(VK_ESCAPE);
    EXPECT_EQ(form->ModalResult(), mrCancel);
    // A memo keeps Enter for a new line.
    form->memo->SetFocus();
    form->memo->SendKey(VK_RETURN);
    EXPECT_EQ(form->memo->Caption(), "\n");
    // A focused button takes Enter from the default one.
    form->other->SetFocus();
    // Enter clicks the focused "other" instead of ok, and the form's result then reads mrNone.
    form->other->SendKey(VK_RETURN);
    EXPECT_EQ(form->ModalResult(), mrNone);
    // Space also clicks the focused button, logging "other" a second time.
    form->other->SendKey(VK_SPACE);
    // A disabled default button lets Enter through.
    form->ok->SetEnabled(false);
    form->edit->SetFocus();
    // SendKeyDown returns the key left after handling; getting VK_RETURN back shows nothing took
    // it, and ok is not logged again.
    EXPECT_EQ(form->edit->SendKeyDown(VK_RETURN), VK_RETURN);
    TLog expected = {"ok", "cancel", "other", "other"};
    EXPECT_EQ(form->log, expected);
    TObject::Free(form);
}

TEST(Button, ModalResultEndsTheModalLoop) {
    auto* dialogs = ScriptedDialogs();
    dialogs->Clear();
    auto form = New<TDialogForm>(nullptr);
    // Each ShowModal runs the callback last given to OnModalForm with the shown form, in place of
    // a user; clicking ok puts its mrOk on the form and ends the loop.
    dialogs->OnModalForm([](TCustomForm* f) { static_cast<TDialogForm*>(f)->ok->Click(); });
    EXPECT_EQ(form->ShowModal(), mrOk);
    dialogs->OnModalForm([](TCustomForm* f) {
        auto d = static_cast<TDialogForm*>(f);
        d->edit->SetText("typed");
        d->edit->SendKey(VK_ESCAPE);
    });
    EXPECT_EQ(form->ShowModal(), mrCancel);
    dialogs->OnModalForm([](TCustomForm* f) { static_cast<TDialogForm*>(f)->other->Click(); });
    EXPECT_EQ(form->ShowModal(), mrCancel);  // a plain button leaves the form open: cancelled
    // One click per run, so one entry each.
    TLog expected = {"ok", "cancel", "other"};
    EXPECT_EQ(form->log, expected);
    TObject::Free(form);
}

// Toggle, SetChecked and the Checked property all fire OnClick when the state really changes; the
// handler logs the state's published name.
TEST(CheckBox, ToggleCyclesThroughGrayedWhenAllowed) {
    auto box = new TCheckBox(nullptr);
    TLog log;
    box->OnClick =
        TNotifyEvent::Function([&](TObject*) { log.push_back(GetPropText(box, "State")); });
    box->Toggle();
    box->SetAllowGrayed(true);
    // With AllowGrayed these three calls run checked, unchecked, grayed and back to checked.
    box->Toggle();
    box->Toggle();
    box->Toggle();
    box->SetChecked(true);  // unchanged: no click
    // Changing Checked by path fires OnClick too, logging "cbUnchecked".
    SetPropText(box, "Checked", "False");
    // Space on key-up toggles like Toggle: from unchecked with AllowGrayed it goes to grayed.
    box->SendKeyUp(VK_SPACE);
    TLog expected = {"cbChecked", "cbUnchecked", "cbGrayed",
                     "cbChecked", "cbUnchecked", "cbGrayed"};
    EXPECT_EQ(log, expected);
    TObject::Free(box);
}

// Exclusion follows the parent, not the owner: all four are owned by the form, but r1 to r3 share
// one group box and r4 sits in another.
TEST(RadioButton, CheckingOneUnchecksItsSiblingsOnly) {
    auto form = New<TForm>(nullptr);
    auto group1 = new TGroupBox(form);
    group1->SetParent(form);
    auto group2 = new TGroupBox(form);
    group2->SetParent(form);
    TLog log;
    std::vector<TRadioButton*> radios;
    for (int i = 0; i < 4; ++i) {
        auto r = new TRadioButton(form);
        r->SetName("r" + std::to_string(i + 1));
        r->SetParent(i < 3 ? group1 : group2);
        r->OnClick = Logger(log, r->Name());
        radios.push_back(r);
    }
    radios[0]->SetChecked(true);
    radios[1]->SetChecked(true);
    // r4 is in the other group, so r2 stays checked.
    radios[3]->SetChecked(true);
    // r2 is already checked, so no click: the log holds "r2" once.
    radios[1]->SetChecked(true);
    radios[2]->SendKeyUp(VK_SPACE);
    std::vector<bool> checked;
    for (auto r : radios)
        checked.push_back(r->Checked());
    EXPECT_EQ(checked, (std::vector<bool>{false, false, true, true}));
    EXPECT_EQ(log, (TLog{"r1", "r2", "r4", "r3"}));
    // Tab enters a group at its checked button.
    EXPECT_FALSE(radios[0]->TabStop());
    EXPECT_TRUE(radios[2]->TabStop());
    TObject::Free(form);
}

// One button is reused for every kind, so each SetKind must overwrite the roles the previous kind
// set: after bkNo, bkRetry reads false for both Default and Cancel.
TEST(BitBtn, KindsSetCaptionResultAndDialogRole) {
    auto form = New<TForm>(nullptr);
    auto button = new TBitBtn(form);
    button->SetParent(form);
    struct Case {
        TBitBtnKind Kind;
        const char* Caption;
        TModalResult Result;
        bool Default, Cancel;
    } cases[] = {
        {bkOK, "OK", mrOk, true, false},
        {bkCancel, "Cancel", mrCancel, false, true},
        {bkYes, "&Yes", mrYes, true, false},
        {bkNo, "&No", mrNo, false, true},
        {bkRetry, "&Retry", mrRetry, false, false},
    };
    for (const Case& c : cases) {
        button->SetKind(c.Kind);
        EXPECT_EQ(button->Caption(), c.Caption);
        EXPECT_EQ(button->ModalResult(), c.Result);
        EXPECT_EQ(button->Default(), c.Default);
        EXPECT_EQ(button->Cancel(), c.Cancel);
        EXPECT_EQ(button->Kind(), c.Kind);
    }
    // A modal result other than the kind's own makes the kind read bkCustom.
    button->SetModalResult(mrAbort);
    EXPECT_EQ(GetPropText(button, "Kind"), "bkCustom");
    // A Close button closes its form.
    button->SetKind(bkClose);
    form->Show();
    button->Click();
    EXPECT_FALSE(form->Visible());
    TObject::Free(form);
}

// In these cases the cell count is width over height: 64 / 16 = 4, 16 / 16 = 1, and 32 / 16 = 2
// after widening.
TEST(BitBtn, GlyphStripsGiveTheirCellCount) {
    auto button = new TBitBtn(nullptr);
    TBitmap strip(64, 16);
    button->SetGlyph(&strip);
    EXPECT_EQ(button->NumGlyphs(), 4);
    TBitmap single(16, 16, clRed);
    button->SetGlyph(&single);
    EXPECT_EQ(button->NumGlyphs(), 1);
    TBitmap wide = WidenGlyph(*button->Glyph());
    button->SetGlyph(&wide);
    EXPECT_EQ(button->NumGlyphs(), 2);
    EXPECT_EQ(button->Glyph()->Width(), 32);
    // 20 is not a whole multiple of the height 16.
    TBitmap odd(20, 16);
    button->SetGlyph(&odd);
    EXPECT_EQ(button->NumGlyphs(), 2);  // not a strip: the count stays
    TObject::Free(button);
}

// All three share group index 1, so pressing one raises whichever other was down.
TEST(SpeedButton, GroupedButtonsStayDownOneAtATime) {
    auto form = New<TForm>(nullptr);
    TLog log;
    std::vector<TSpeedButton*> buttons;
    for (int i = 0; i < 3; ++i) {
        auto b = new TSpeedButton(form);
        b->SetName("b" + std::to_string(i + 1));
        b->SetParent(form);
        b->SetGroupIndex(1);
        b->OnClick = Logger(log, b->Name());
        buttons.push_back(b);
    }
    // A press and release at the same point inside the button counts as a user click and updates
    // Down.
    auto click = [](TSpeedButton* b) {
        b->MouseDown(mbLeft, {}, 2, 2);
        b->MouseUp(mbLeft, {}, 2, 2);
    };
    // Renders Down for b1 to b3 as '1' or '0' in creation order.
    auto downs = [&] {
        std::string s;
        for (auto b : buttons)
            s += b->Down() ? '1' : '0';
        return s;
    };
    click(buttons[0]);
    EXPECT_EQ(downs(), "100");
    click(buttons[1]);
    EXPECT_EQ(downs(), "010");
    // Clicking the button that is already down still fires OnClick, logging "b2" again.
    click(buttons[1]);
    EXPECT_EQ(downs(), "010");  // without AllowAllUp the down button stays down
    // AllowAllUp is set only on b3, yet the next click lets b2 go up, so the flag acts for the
    // whole group.
    buttons[2]->SetAllowAllUp(true);
    click(buttons[1]);
    EXPECT_EQ(downs(), "000");
    buttons[0]->MouseDown(mbLeft, {}, 2, 2);
    // x 200 lies outside the button, so neither a click nor a log entry follows.
    buttons[0]->MouseUp(mbLeft, {}, 200, 2);  // released elsewhere: no click
    buttons[2]->Click();                      // a click in code leaves Down alone
    EXPECT_EQ(downs(), "000");
    EXPECT_EQ(log, (TLog{"b1", "b2", "b2", "b2", "b3"}));
    TObject::Free(form);
}

// ---- combo box -----------------------------------------------------------------------------

struct TComboCase {
    const char* Name;
    TComboBoxStyle Style;
    std::function<void(TComboBox*)> Act;
    int ItemIndex;
    const char* Text;
};

// Each case starts from apple, banana, cherry at 0 to 2, and its log must stay empty because
// changes made in code fire neither OnChange nor OnSelect.
TEST(ComboBox, ItemIndexAndTextStayTogether) {
    const TComboCase cases[] = {
        {"IndexShowsText", csDropDown, [](TComboBox* c) { c->SetItemIndex(1); }, 1, "banana"},
        {"TextSelectsLine", csDropDown, [](TComboBox* c) { c->SetText("cherry"); }, 2, "cherry"},
        {"FreeTextSelectsNothing", csDropDown, [](TComboBox* c) { c->SetText("durian"); }, -1,
         "durian"},
        {"ListTakesOnlyItsLines", csDropDownList, [](TComboBox* c) { c->SetText("durian"); }, -1,
         ""},
        {"ListMatchesIgnoringCase", csDropDownList, [](TComboBox* c) { c->SetText("BANANA"); }, 1,
         "banana"},
        {"NoIndexClearsText", csDropDown,
         [](TComboBox* c) {
             c->SetItemIndex(2);
             // Index -1 clears the caption even though this style allows free text.
             c->SetItemIndex(-1);
         },
         -1, ""},
        {"OutOfRangeIsNoIndex", csDropDown, [](TComboBox* c) { c->SetItemIndex(7); }, -1, ""},
        {"InsertBeforeShifts", csDropDown,
         [](TComboBox* c) {
             c->SetItemIndex(1);
             // Inserting apricot at 0 moves banana from 1 to 2, and the index follows it.
             c->Items()->Insert(0, "apricot");
         },
         2, "banana"},
        {"DeleteBeforeShifts", csDropDown,
         [](TComboBox* c) {
             c->SetItemIndex(2);
             c->Items()->Delete(0);
         },
         1, "cherry"},
        {"DeletingTheLineKeepsTypedText", csDropDown,
         [](TComboBox* c) {
             // A drop-down keeps "banana" as typed text after its line is deleted while the index
             // drops to -1; the list style below clears it.
             c->SetItemIndex(1);
             c->Items()->Delete(1);
         },
         -1, "banana"},
        {"DeletingTheLineEmptiesAList", csDropDownList,
         [](TComboBox* c) {
             c->SetItemIndex(1);
             c->Items()->Delete(1);
         },
         -1, ""},
        {"ReplacingItemsDropsTheIndex", csDropDown,
         [](TComboBox* c) {
             c->SetItemIndex(1);
             // New items drop the index even though banana is still among them.
             SetPropText(c, "Items.Text", "banana\nfig\n");
         },
         -1, "banana"},
        {"ReplacingItemsEmptiesAList", csDropDownList,
         [](TComboBox* c) {
             c->SetItemIndex(1);
             c->Items()->SetText("x\ny\n");
         },
         -1, ""},
        {"IndexRestoredAfterReplacing", csDropDownList,
         [](TComboBox* c) {
             c->SetItemIndex(1);
             int keep = c->ItemIndex();
             c->Items()->SetText("x\ny\n");
             c->SetItemIndex(keep);
         },
         1, "y"},
        {"RenamingTheLineRenamesTheText", csDropDown,
         [](TComboBox* c) {
             c->SetItemIndex(0);
             c->Items()->Put(0, "avocado");
         },
         0, "avocado"},
        {"SortingFollowsTheLine", csDropDown,
         [](TComboBox* c) {
             // Sorting gives fig, kiwi, pear, so pear moves from 0 to 2 and the index follows.
             c->Items()->SetText("pear\nfig\nkiwi\n");
             c->SetItemIndex(0);
             c->SetSorted(true);
         },
         2, "pear"},
        {"ExchangeFollowsTheLine", csDropDown,
         [](TComboBox* c) {
             c->SetItemIndex(0);
             c->Items()->Exchange(0, 2);
         },
         2, "apple"},
        {"IndexByPath", csDropDown, [](TComboBox* c) { SetPropText(c, "ItemIndex", "2"); }, 2,
         "cherry"},
    };
    // The style is set before the items, so every case loads the same lines under its own style.
    for (const TComboCase& c : cases) {
        auto combo = new TComboBox(nullptr);
        TLog log;
        combo->OnChange = Logger(log, "change");
        combo->OnSelect = Logger(log, "select");
        combo->SetStyle(c.Style);
        combo->Items()->SetText("apple\nbanana\ncherry\n");
        c.Act(combo);
        EXPECT_EQ(combo->ItemIndex(), c.ItemIndex) << c.Name;
        EXPECT_EQ(combo->Caption(), c.Text) << c.Name;
        EXPECT_TRUE(log.empty()) << c.Name << ": changes in code fire no events";
        TObject::Free(combo);
    }
}

// The combo sits on the dialog whose ok is the default button, so the test can check that Enter in
// an open list does not reach it.
TEST(ComboBox, UserActionsFireClickSelectAndChange) {
    auto form = New<TDialogForm>(nullptr);
    auto combo = form->Add<TComboBox>("combo");
    combo->Items()->SetText("apple\nbanana\ncherry\n");
    TLog log;
    combo->OnClick = Logger(log, "click");
    combo->OnSelect = Logger(log, "select");
    combo->OnChange =
        TNotifyEvent::Function([&](TObject*) { log.push_back("change " + combo->Caption()); });
    combo->OnDropDown = Logger(log, "dropdown");
    combo->OnCloseUp = Logger(log, "closeup");
    form->Show();
    combo->SetFocus();
    // Picks banana, logging click and select but no change.
    combo->SelectByUser(1);
    combo->SendKey(VK_DOWN);
    combo->OnSelect = nullptr;
    // With OnSelect cleared, Up back to banana logs click and then "change banana".
    combo->SendKey(VK_UP);
    // Typing "s" edits the text to "bananas" and fires OnChange alone.
    Type(combo, "s");
    combo->SendKey(VK_DOWN, {ssAlt});
    combo->SendKey(VK_RETURN);  // closes the list, not the form
    EXPECT_EQ(form->ModalResult(), mrNone);
    TLog expected = {"click",         "select",         "click",    "select", "click",
                     "change banana", "change bananas", "dropdown", "closeup"};
    EXPECT_EQ(log, expected);
    TObject::Free(form);
}

TEST(ComboBox, DropDownListJumpsByFirstLetter) {
    auto combo = new TComboBox(nullptr);
    combo->SetStyle(csDropDownList);
    combo->Items()->SetText("apple\nbanana\navocado\n");
    // With nothing selected, "a" picks the first line starting with it; the second "a" skips
    // banana to avocado at 2.
    Type(combo, "a");
    EXPECT_EQ(combo->ItemIndex(), 0);
    Type(combo, "a");
    EXPECT_EQ(combo->Caption(), "avocado");
    TObject::Free(combo);
}

// ---- list boxes ----------------------------------------------------------------------------

std::string Selection(const TCustomListBox* list) {
    std::string s;
    for (int i = 0; i < list->Count(); ++i)
        s += list->Selected(i) ? '1' : '0';
    return s;
}

TEST(ListBox, SelectionsFollowTheirLines) {
    auto list = new TListBox(nullptr);
    TLog log;
    list->OnClick = Logger(log, "click");
    list->Items()->SetText("d\nb\ne\na\nc\n");
    list->SetMultiSelect(true);
    // A plain pick selects b alone; Shift with 3 then extends from b through a, giving 01110.
    list->SelectByUser(1);
    list->SelectByUser(3, {ssShift});
    EXPECT_EQ(Selection(list), "01110");
    list->SelectByUser(0, {ssCtrl});
    EXPECT_EQ(Selection(list), "11110");
    // Inserting z at 0 shifts every flag down one line.
    list->Items()->Insert(0, "z");
    EXPECT_EQ(Selection(list), "011110");
    list->Items()->Delete(1);
    EXPECT_EQ(Selection(list), "01110");
    EXPECT_EQ(list->SelCount(), 3);
    // Sorting gives a, b, c, e, z; the flags move with a, b and e, giving 11010.
    list->SetSorted(true);  // b, e and a stay selected
    EXPECT_EQ(list->Items()->CommaText(), "a,b,c,e,z");
    EXPECT_EQ(Selection(list), "11010");
    list->DeleteSelected();
    EXPECT_EQ(list->Items()->CommaText(), "c,z");
    list->SelectByUser(0);
    list->SetItemIndex(1);
    EXPECT_EQ(Selection(list), "01");
    EXPECT_EQ(log.size(), 4u);
    TObject::Free(list);
}

TEST(ListBox, SingleSelectionIsTheItemIndex) {
    auto list = new TListBox(nullptr);
    list->Items()->SetText("a\nb\nc\n");
    list->SetSelected(2, true);
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(Selection(list), "001");
    list->SendKeyDown(VK_UP);
    EXPECT_EQ(list->ItemIndex(), 1);
    // Unselecting the selected line leaves no ItemIndex, so multi-select off ties the two
    // together.
    list->SetSelected(1, false);
    EXPECT_EQ(list->ItemIndex(), -1);
    // With three lines, index 3 is out of range.
    EXPECT_THROW(list->Selected(3), EListError);
    TObject::Free(list);
}

TEST(ListBox, OwnerDrawGoesThroughOnDrawItem) {
    auto list = new TListBox(nullptr);
    list->Items()->SetText("a\nb\n");
    TLog log;
    list->OnDrawItem =
        TDrawItemEvent::Function([&](TWinControl*, int index, TRect rect, TOwnerDrawState state) {
            log.push_back(std::to_string(index) + "@" + std::to_string(rect.Top) +
                          (state.Contains(odSelected) ? " selected" : ""));
        });
    // A standard list paints "a" on its own canvas, as the last recorded op shows, without calling
    // the handler.
    list->DrawItem(0, list->ItemRect(0), {});
    EXPECT_TRUE(log.empty());  // a standard list draws its text itself
    EXPECT_EQ(list->Canvas()->Ops().back().text, "a");
    SetPropText(list, "Style", "lbOwnerDrawFixed");
    // Once owner-drawn, DrawItem hands index, rect and state to the handler; ItemRect(1) has Top
    // 16 here.
    list->DrawItem(1, list->ItemRect(1), {odSelected});
    EXPECT_EQ(log, (TLog{"1@16 selected"}));
    TObject::Free(list);
}

TEST(CheckListBox, CheckMarksFollowLinesAndUserToggles) {
    auto list = new TCheckListBox(nullptr);
    TLog log;
    list->OnClickCheck = TNotifyEvent::Function(
        [&](TObject*) { log.push_back(std::to_string(list->State(list->ItemIndex()))); });
    list->Items()->SetText("c\na\nb\n");
    list->SetChecked(0, true);
    list->SetState(2, cbGrayed);
    // Inserting d moves c to 1 and b to 3, and the marks go with their lines.
    list->Items()->Insert(0, "d");
    list->SetSorted(true);
    EXPECT_EQ(list->Items()->CommaText(), "a,b,c,d");
    EXPECT_EQ(list->State(1), cbGrayed);
    EXPECT_TRUE(list->Checked(2));
    // The grayed b is not counted, only the checked c.
    EXPECT_EQ(list->CheckedCount(), 1);
    list->SetAllowGrayed(true);
    list->SetItemIndex(0);
    for (int i = 0; i < 3; ++i)
        list->SendKeyPress(' ');
    list->SetItemEnabled(3, false);
    // d is disabled, so the user toggle changes nothing and logs nothing.
    list->ToggleByUser(3);
    EXPECT_EQ(list->State(3), cbUnchecked);
    EXPECT_EQ(log, (TLog{"2", "1", "0"}));
    TObject::Free(list);
}

// ---- extra controls ------------------------------------------------------------------------

TEST(RadioGroup, ItemIndexChecksItsButtonAndClicks) {
    auto form = New<TForm>(nullptr);
    auto group = new TRadioGroup(form);
    group->SetParent(form);
    group->SetBounds(0, 0, 200, 100);
    TLog log;
    group->OnClick = TNotifyEvent::Function(
        [&](TObject*) { log.push_back(std::to_string(group->ItemIndex())); });
    SetPropText(group, "Items.Text", "A\nB\nC\n");
    ASSERT_EQ(group->ButtonCount(), 3);
    EXPECT_EQ(group->Buttons(1)->Caption(), "B");
    group->SetItemIndex(1);
    EXPECT_TRUE(group->Buttons(1)->Checked());
    // Checking button 2 directly moves ItemIndex to 2, unchecks button 1 and logs "2".
    group->Buttons(2)->SetChecked(true);  // the user's click on a button
    EXPECT_EQ(group->ItemIndex(), 2);
    EXPECT_FALSE(group->Buttons(1)->Checked());
    group->Items()->Add("D");
    EXPECT_EQ(group->ItemIndex(), 2);
    // With two lines index 2 no longer exists; it reads 1 and button 1 is checked, with no click
    // logged.
    group->Items()->SetText("A\nB\n");
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_TRUE(group->Buttons(1)->Checked());
    // Index -1 unchecks button 1 and logs nothing.
    group->SetItemIndex(-1);
    EXPECT_FALSE(group->Buttons(1)->Checked());
    EXPECT_EQ(log, (TLog{"1", "2"}));
    group->SetColumns(2);
    EXPECT_EQ(group->Buttons(0)->Top(), group->Buttons(1)->Top());
    EXPECT_LT(group->Buttons(0)->Left(), group->Buttons(1)->Left());
    TObject::Free(form);
}

TEST(Timer, FiresWhileEnabledAsTheClockMoves) {
    auto timer = new TTimer(nullptr);
    timer->SetInterval(100);
    int fired = 0;
    timer->OnTimer = TNotifyEvent::Function([&](TObject*) { ++fired; });
    EXPECT_NE(std::find(Timers().begin(), Timers().end(), timer), Timers().end());
    // At interval 100, 250 ms fire at 100 and 200; the 50 ms left over carry into the next call.
    EXPECT_EQ(AdvanceTimers(250), 2);
    EXPECT_EQ(AdvanceTimers(50), 1);  // 300 ms in all
    // Tick fires the handler directly: three clock fires plus this one make 4.
    timer->Tick();
    EXPECT_EQ(fired, 4);
    timer->SetEnabled(false);
    timer->Tick();
    EXPECT_EQ(AdvanceTimers(1000), 0);
    EXPECT_EQ(fired, 4);
    // A handler may free its own timer.
    auto once = new TTimer(nullptr);
    once->SetInterval(10);
    once->OnTimer = TNotifyEvent::Function([&](TObject* t) {
        ++fired;
        TObject::Free(t);
    });
    // An interval of 10 fires just once in 100 ms, because its first handler frees it and it
    // leaves Timers().
    EXPECT_EQ(AdvanceTimers(100), 1);
    EXPECT_EQ(std::find(Timers().begin(), Timers().end(), once), Timers().end());
    TObject::Free(timer);
}

TEST(Gauge, ProgressStaysInRangeAndGivesThePercentage) {
    auto gauge = new TGauge(nullptr);
    struct Case {
        int Min, Max, Progress, Expected, Percent;
    } cases[] = {
        {0, 100, 30, 30, 30},    {0, 100, 130, 100, 100}, {50, 150, 25, 50, 0},
        {50, 150, 100, 100, 50}, {0, 3, 1, 1, 33},
    };
    // MaxValue goes to 1000 first so the new MinValue, up to 50, never passes a Max left by the
    // previous case, such as 3.
    for (const Case& c : cases) {
        gauge->SetMaxValue(1000);
        gauge->SetMinValue(c.Min);
        gauge->SetMaxValue(c.Max);
        // Progress stays within Min and Max: 130 becomes 100, and 25 under Min 50 becomes 50.
        gauge->SetProgress(c.Progress);
        EXPECT_EQ(gauge->Progress(), c.Expected);
        // (100 - 50) * 100 / (150 - 50) = 50, and 1 * 100 / 3 = 33 with the fraction dropped.
        EXPECT_EQ(GetPropValue(gauge, "PercentDone").AsInteger(), c.Percent);
    }
    // The last case left Max at 3, so a MinValue of 10 above it throws.
    EXPECT_THROW(gauge->SetMinValue(10), EInvalidOperation);
    TObject::Free(gauge);
}

// ---- labels and published properties -------------------------------------------------------

TEST(Label, AutoSizeFollowsCaptionAndFont) {
    auto label = new TLabel(nullptr);
    label->Font()->SetHeight(-12);
    // The & is neither shown nor measured; at this font the five letters make the label 30 wide
    // and 14 high.
    label->SetCaption("&Hello");
    EXPECT_EQ(label->DisplayText(), "Hello");
    EXPECT_EQ(label->Width(), 30);
    EXPECT_EQ(label->Height(), 14);
    label->Font()->SetHeight(-16);
    EXPECT_EQ(label->Width(), 40);
    label->SetAlignment(taRightJustify);
    label->SetLeft(100);
    // Right-justified, the shorter caption keeps the right edge at 100 + 40 = 140, so Left moves
    // instead.
    label->SetCaption("Hi");
    EXPECT_EQ(label->Left() + label->Width(), 140);
    // Wrapping keeps words whole and breaks only a word wider than the line.
    label->SetWordWrap(true);
    // Each line is 18 high at this font, so the heights count lines.
    label->SetWidth(48);
    label->SetCaption("aa bbbb cc");
    EXPECT_EQ(label->Height(), 3 * 18);
    label->SetCaption("abcdefghij");
    EXPECT_EQ(label->Height(), 2 * 18);
    // The explicit break ends a line: the wide characters take 2 lines and x the third.
    label->SetCaption("中文中文中文\nx");
    EXPECT_EQ(label->Height(), 3 * 18);
    TObject::Free(label);
}

// The controls are owned by the form but not parented; their published properties are read and
// written by name or dotted path.
TEST(Controls, PublishedPropertiesByPath) {
    auto form = New<TForm>(nullptr);
    auto edit = new TEdit(form);
    auto combo = new TComboBox(form);
    auto memo = new TMemo(form);
    auto panel = new TPanel(form);
    auto box = new TCheckBox(form);
    auto label = new TLabel(form);
    SetPropText(edit, "Font.Name", "Tahoma");
    EXPECT_EQ(edit->Font()->GetName(), "Tahoma");
    // Enumerations are written by value name, and a char by a one-character string.
    SetPropText(edit, "BorderStyle", "bsNone");
    EXPECT_EQ(edit->BorderStyle(), bsNone);
    SetPropText(edit, "PasswordChar", "*");
    EXPECT_EQ(edit->PasswordChar(), '*');
    SetPropText(combo, "Style", "csDropDownList");
    SetPropText(combo, "Items.Text", "x\ny\n");
    EXPECT_EQ(combo->Items()->Count(), 2);
    SetPropText(memo, "ScrollBars", "ssBoth");
    EXPECT_EQ(GetPropText(memo, "ScrollBars"), "ssBoth");
    EXPECT_EQ(GetPropText(panel, "BevelOuter"), "bvRaised");
    EXPECT_EQ(GetPropText(panel, "Alignment"), "taCenter");
    SetPropText(box, "State", "cbGrayed");
    EXPECT_EQ(box->State(), cbGrayed);
    SetObjectProp(label, "FocusControl", edit);
    EXPECT_EQ(label->FocusControl(), edit);
    // Freeing the edit clears the label's reference to it, as the next check shows.
    TObject::Free(edit);
    EXPECT_EQ(label->FocusControl(), nullptr);
    EXPECT_THROW(SetPropText(combo, "Style", "csNothing"), EPropertyError);
    // Text controls name the input method they ask for, so that forms can clear it.
    for (TComponent* c : form->ComponentList())
        if (IsPublishedProp(c, "ImeName")) SetPropText(c, "ImeName", "");
    // The loop above set ImeName only where it is published: on the combo, not the panel.
    EXPECT_TRUE(IsPublishedProp(combo, "ImeName"));
    EXPECT_FALSE(IsPublishedProp(panel, "ImeName"));
    EXPECT_EQ(GetPropText(memo, "ImeMode"), "imDontCare");
    TObject::Free(form);
}

}  // namespace
}  // namespace kz

namespace kz {
namespace {

// Children aligned in a panel stay inside its border and bevels, and follow changes to them.
TEST(Controls, PanelAlignsChildrenInsideBorderAndBevels) {
    // inset is BevelWidth for each bevel other than bvNone, plus BorderWidth, plus 1 for bsSingle:
    // 1 + 3 + 1 = 5, and two bevels of width 2 give 4.
    struct Case {
        const char* name;
        TBevelCut outer, inner;
        int bevelWidth, borderWidth;
        TBorderStyle style;
        int inset;
    } cases[] = {
        {"default raised bevel", bvRaised, bvNone, 1, 0, bsNone, 1},
        {"no bevels", bvNone, bvNone, 1, 0, bsNone, 0},
        {"both bevels, width 2", bvLowered, bvRaised, 2, 0, bsNone, 4},
        {"border width and single border", bvRaised, bvNone, 1, 3, bsSingle, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = New<TForm>(nullptr);
        auto panel = new TPanel(form);
        panel->SetParent(form);
        panel->SetBounds(0, 0, 200, 100);
        auto top = new TPanel(form);
        top->SetParent(panel);
        top->SetHeight(20);
        top->SetAlign(alTop);
        auto client = new TPanel(form);
        client->SetParent(panel);
        client->SetAlign(alClient);
        // The bevels and border change after both children are aligned.
        panel->SetBevelOuter(c.outer);
        panel->SetBevelInner(c.inner);
        panel->SetBevelWidth(c.bevelWidth);
        panel->SetBorderWidth(c.borderWidth);
        panel->SetBorderStyle(c.style);
        // With inset 5, top is (5, 5, 195, 25) and client fills the rest, (5, 25, 195, 95).
        EXPECT_EQ(top->BoundsRect(), Rect(c.inset, c.inset, 200 - c.inset, c.inset + 20));
        EXPECT_EQ(client->BoundsRect(), Rect(c.inset, c.inset + 20, 200 - c.inset, 100 - c.inset));
        TObject::Free(form);
    }
}

}  // namespace
}  // namespace kz

namespace kz {
namespace {

// Each text a canvas records keeps the font it was drawn in, so that a painting back end draws
// a bold heading and a plain line in their own fonts; only TextRect clips.
TEST(Canvas, TextsKeepTheirFontAndClipping) {
    TCanvas canvas;
    canvas.Font.SetName("SimSun");
    canvas.Font.SetSize(12);
    canvas.TextOut(0, 0, "heading");
    canvas.Font.SetSize(9);
    canvas.Font.SetName("Tahoma");
    // TextRect records a filled rectangle and then "line" at (2, 22) inside it, so the line's op
    // is at index 2.
    canvas.TextRect(Rect(0, 20, 50, 40), 2, 22, "line");
    canvas.Font.SetName("Arial");        // later changes do not reach what was drawn
    ASSERT_EQ(canvas.Ops().size(), 3u);  // the text, the filled rectangle, the text
    const TCanvas::Op& heading = canvas.Ops()[0];
    const TCanvas::Op& line = canvas.Ops()[2];
    ASSERT_TRUE(heading.font && line.font);
    EXPECT_EQ(heading.font->GetName(), "SimSun");
    EXPECT_EQ(heading.font->GetSize(), 12);
    EXPECT_FALSE(heading.clip);
    EXPECT_EQ(line.font->GetName(), "Tahoma");
    EXPECT_EQ(line.font->GetSize(), 9);
    EXPECT_TRUE(line.clip);
}

}  // namespace
}  // namespace kz
