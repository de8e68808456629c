// Forms headless: focus and keys, menu shortcuts, the modal loop with scripted answers, the
// dialog transcript, posted messages and destruction.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/vcl/dialogs.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/imglist.h"
#include "platform/vcl/menus.h"

namespace kz {
namespace {

// A focusable edit that appends "enter <name>" and "exit <name>" to a log owned by the caller. The
// vector must outlive the control.
class TLogEdit : public TWinControl {
  public:
    TLogEdit(TComponent* owner, std::vector<std::string>* log) : TWinControl(owner), log_(log) {
        SetTabStop(true);
        OnEnter = TNotifyEvent::Function([this](TObject*) { log_->push_back("enter " + Name()); });
        OnExit = TNotifyEvent::Function([this](TObject*) { log_->push_back("exit " + Name()); });
    }

  private:
    std::vector<std::string>* log_;
};

// Three logging edits, named ed1 to ed3 and created in that order, so Tab moves ed1 to ed2 to ed3.
// The form also has a main menu with one F9 item and a key handler that logs every key it sees.
class TTestForm : public TForm {
  public:
    explicit TTestForm(TComponent* owner) : TForm(owner) {
        for (const char* name : {"ed1", "ed2", "ed3"}) {
            auto e = new TLogEdit(this, &log);
            e->SetName(name);
            e->SetParent(this);
        }
        menu = new TMainMenu(this);
        SetMenu(menu);
        auto run = new TMenuItem(this);
        run->SetShortCut(ShortCut(VK_F9, {}));
        run->OnClick = TNotifyEvent::Function([this](TObject*) { log.push_back("F9 menu"); });
        menu->Items()->Add(run);
        OnCreate = TNotifyEvent::Function([this](TObject*) { log.push_back("create"); });
        OnShow = TNotifyEvent::Function([this](TObject*) { log.push_back("show"); });
        OnKeyDown = TKeyEvent::Function([this](TObject*, Word& key, TShiftState) {
            log.push_back("form key " + std::to_string(key));
            // Setting the key to 0 consumes it. The shortcut test expects SendKeyDown to return 0
            // for F5.
            if (key == VK_F5) key = 0;
        });
    }
    // Finds the edit by its component name, "ed1" to "ed3".
    TWinControl* Edit(int i) { return As<TWinControl>(FindComponent("ed" + std::to_string(i))); }
    std::vector<std::string> log;
    TMainMenu* menu;
};

TEST(Form, ShowFocusesTheFirstControlAndTabMovesOn) {
    auto form = New<TTestForm>(nullptr);
    form->SetKeyPreview(true);
    form->Show();
    EXPECT_EQ(form->ActiveControl(), form->Edit(1));
    form->Edit(1)->SendKey(VK_TAB);
    form->Edit(2)->SendKey(VK_TAB, {ssShift});
    form->Perform(WM_NEXTDLGCTL, 0, 0);
    EXPECT_EQ(form->ActiveControl(), form->Edit(2));
    // With KeyPreview on, the form's OnKeyDown sees each Tab (VK_TAB is 9) before the focus moves.
    // Shift+Tab from ed2 goes back to ed1, and WM_NEXTDLGCTL with wparam 0 moves forward again to
    // ed2.
    std::vector<std::string> expected = {"create",    "show",      "enter ed1",  "form key 9",
                                         "exit ed1",  "enter ed2", "form key 9", "exit ed2",
                                         "enter ed1", "exit ed1",  "enter ed2"};
    EXPECT_EQ(form->log, expected);
    TObject::Free(form);
}

// F9 matches the menu shortcut, so its OnClick runs and the form's key handler never logs "form
// key 120". F5 (116) reaches the form and is cleared, giving 0. F6 (117) is only logged and comes
// back unchanged.
TEST(Form, MenuShortcutsComeBeforeKeyPreviewAndClearedKeysStop) {
    auto form = New<TTestForm>(nullptr);
    form->SetKeyPreview(true);
    form->Show();
    form->log.clear();
    EXPECT_EQ(form->Edit(1)->SendKeyDown(VK_F9), 0);
    EXPECT_EQ(form->Edit(1)->SendKeyDown(VK_F5), 0);
    EXPECT_EQ(form->Edit(1)->SendKeyDown(VK_F6), VK_F6);
    std::vector<std::string> expected = {"F9 menu", "form key 116", "form key 117"};
    EXPECT_EQ(form->log, expected);
    TObject::Free(form);
}

TEST(Form, ModalLoopTakesTheScriptedAnswer) {
    auto* dialogs = ScriptedDialogs();
    dialogs->Clear();
    auto form = New<TTestForm>(nullptr);
    form->SetCaption("Pick");
    // The hook runs while the modal loop is live. It posts a message to the form and sets the
    // modal result, and that ends the loop with mrOk.
    dialogs->OnModalForm([](TCustomForm* f) {
        Application()->PostMessage(f, WM_USER + 1);
        f->SetModalResult(mrOk);
    });
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(form->ShowModal(), mrCancel);  // nothing scripted: cancelled
    // Both ShowModal calls are recorded as form entries carrying the form's caption.
    ASSERT_EQ(dialogs->Transcript().size(), 2u);
    EXPECT_TRUE(dialogs->Transcript()[0].IsForm);
    EXPECT_EQ(dialogs->Transcript()[0].Caption, "Pick");
    // Delivers the WM_USER + 1 posted by the hook before the form is freed.
    Application()->ProcessMessages();
    TObject::Free(form);
}

TEST(Form, MessageDialogsAreAnsweredAndRecorded) {
    auto* dialogs = ScriptedDialogs();
    dialogs->Clear();
    dialogs->Answer(mrNo);
    // The one queued answer goes to this dialog. The mtConfirmation dialog gets the caption
    // "Confirm", and the transcript shows its default button is mbYes.
    EXPECT_EQ(MessageDlg("Save?", mtConfirmation, mbYesNoCancel), mrNo);
    TMessageDialog d = CreateMessageDialog("Delete?", mtWarning, mbYesNo);
    d.DefaultButton = mbNo;
    d.ButtonCaptions[mbYes] = "是(&Y)";
    // Nothing more is queued. The test expects mrNo, which is the DefaultButton set above.
    EXPECT_EQ(d.ShowModal(), mrNo);
    EXPECT_EQ(Application()->MessageBox("Oops", "Error!!", MB_OK | MB_ICONERROR), IDOK);
    const auto& t = dialogs->Transcript();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].Caption, "Confirm");
    EXPECT_EQ(t[0].DefaultButton, mbYes);
    // Only the Yes caption is replaced; No keeps its default text. The '&' accelerator marker is
    // kept as part of the recorded caption.
    EXPECT_EQ(t[1].ButtonCaptions, (std::vector<std::string>{"是(&Y)", "No"}));
    EXPECT_EQ(t[2].Caption, "Error!!");
    // MessageBox passes its caption through as is, and MB_ICONERROR is recorded as the dialog type
    // mtError.
    EXPECT_EQ(t[2].DlgType, mtError);
}

TEST(Form, ReleaseFreesAfterPendingMessagesAndFreedControlsLoseTheirs) {
    auto form = New<TTestForm>(nullptr);
    form->Show();
    TWinControl* ed = form->Edit(2);
    Application()->PostMessage(ed, WM_USER);
    // The edit itself is freed here; the form it sat on stays alive.
    TObject::Free(ed);  // its queued message goes with it
    EXPECT_EQ(Application()->PendingMessages(), 0);
    bool destroyed = false;
    form->OnDestroy = TNotifyEvent::Function([&](TObject*) { destroyed = true; });
    // Release only schedules the destruction. The form is destroyed while pending messages are
    // processed, so the test does not free it again.
    form->Release();
    EXPECT_FALSE(destroyed);
    Application()->ProcessMessages();
    EXPECT_TRUE(destroyed);
}

}  // namespace
}  // namespace kz

namespace kz {
namespace {

// WidenGlyph doubles the width. The left half is the glyph unchanged, and the right half is a
// greyed copy of the same size.
TEST(Glyph, WideningAddsAGreyedCellOfTheSameSize) {
    TBitmap glyph(16, 16, clFuchsia);  // the bottom-left pixel makes fuchsia transparent
    for (int i = 2; i < 14; ++i)
        glyph.SetPixel(i, 8, clBlack);  // a dark stroke
    glyph.SetPixel(3, 3, clYellow);     // a light dot
    TBitmap wide = WidenGlyph(glyph);
    ASSERT_EQ(wide.Width(), 32);
    ASSERT_EQ(wide.Height(), 16);
    EXPECT_EQ(wide.TransparentColor(), clFuchsia);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(wide.Pixel(x, y), glyph.Pixel(x, y));
    // (5, 8) lies on the black stroke, so it turns into the button shadow colour. The pixel one
    // step down and right, (6, 9), gets the highlight colour.
    EXPECT_EQ(wide.Pixel(16 + 5, 8), ColorToRGB(clBtnShadow));     // dark pixels: shadow
    EXPECT_EQ(wide.Pixel(16 + 6, 9), ColorToRGB(clBtnHighlight));  // with a highlight below
    EXPECT_EQ(wide.Pixel(16 + 3, 3), clFuchsia);                   // light pixels vanish
    // The background pixel at (0, 0) keeps the transparent colour in the greyed half as well.
    EXPECT_EQ(wide.Pixel(16 + 0, 0), clFuchsia);
}

TEST(Form, NextControlMessageMovesOnAndBack) {
    auto form = New<TTestForm>(nullptr);
    form->Show();
    form->Perform(WM_NEXTDLGCTL, 0, 0);
    EXPECT_EQ(form->ActiveControl(), form->Edit(2));
    // wparam 1 moves backwards, here from ed2 to ed1.
    form->Perform(WM_NEXTDLGCTL, 1, 0);
    EXPECT_EQ(form->ActiveControl(), form->Edit(1));
    form->Edit(3)->SetEnabled(false);
    form->Perform(WM_NEXTDLGCTL, 1, 0);  // backwards from the first wraps, skipping ed3
    EXPECT_EQ(form->ActiveControl(), form->Edit(2));
    // With lparam nonzero, wparam carries the control to focus directly instead of a direction.
    form->Perform(WM_NEXTDLGCTL, reinterpret_cast<intptr_t>(form->Edit(1)), 1);
    EXPECT_EQ(form->ActiveControl(), form->Edit(1));
    TObject::Free(form);
}

// Moving the focus leaves and enters the containers between the two controls, innermost
// exit first and outermost enter first; moves inside a container do not touch it.
TEST(Form, FocusLeavesAndEntersContainers) {
    // Every control is a logging edit, so the containers outer and inner log their own enter and
    // exit.
    std::vector<std::string> log;
    auto form = New<TForm>(nullptr);
    auto make = [&](const char* name, TWinControl* parent) {
        auto c = new TLogEdit(form, &log);
        c->SetName(name);
        c->SetParent(parent);
        return c;
    };
    TWinControl* outer = make("outer", form);
    TWinControl* inner = make("inner", outer);
    TWinControl* a1 = make("a1", inner);
    TWinControl* a2 = make("a2", inner);
    TWinControl* b = make("b", form);
    form->Show();
    form->FocusControl(a1);
    log.clear();
    // In the last move, outer is an ancestor of a1. Only a1 and inner are left, and outer is
    // neither left nor entered again.
    struct Move {
        TWinControl* to;
        std::vector<std::string> log;
    } moves[] = {
        {a2, {"exit a1", "enter a2"}},
        {b, {"exit a2", "exit inner", "exit outer", "enter b"}},
        {a1, {"exit b", "enter outer", "enter inner", "enter a1"}},
        {outer, {"exit a1", "exit inner"}},
    };
    for (const Move& m : moves) {
        log.clear();
        form->FocusControl(m.to);
        EXPECT_EQ(log, m.log) << m.to->Name();
        EXPECT_EQ(form->ActiveControl(), m.to);
    }
    // A container whose exit handler keeps the focus inside ends the move there.
    form->FocusControl(a1);
    inner->OnExit = TNotifyEvent::Function([&](TObject*) {
        log.push_back("exit inner");
        // Moving the focus from inside the exit handler takes over the move. Per the expected log,
        // outer is not left and b is never entered.
        a2->SetFocus();
    });
    log.clear();
    form->FocusControl(b);
    EXPECT_EQ(log, (std::vector<std::string>{"exit a1", "exit inner", "enter a2"}));
    EXPECT_EQ(form->ActiveControl(), a2);
    TObject::Free(form);
}

TEST(Form, AnExitHandlerThatRaisesKeepsTheFocus) {
    auto form = New<TTestForm>(nullptr);
    form->Show();
    // The exception leaves SetFocus, and the focus stays on ed1.
    form->Edit(1)->OnExit = TNotifyEvent::Function([](TObject*) { throw EAbort(); });
    EXPECT_THROW(form->Edit(2)->SetFocus(), EAbort);
    EXPECT_EQ(form->ActiveControl(), form->Edit(1));
    TObject::Free(form);
}

TEST(Form, OwnerDrawnMenuItemsShowTheirPictureCheckMarkAndShortCut) {
    TMainMenu menu(nullptr);
    TImageList images(nullptr);
    images.SetWidth(18);
    images.SetHeight(18);
    images.Add(TBitmap(18, 18, clRed));
    // Draws one item on a fresh canvas that records operations and returns the list, so each call
    // sees only that item's drawing.
    auto draw = [](TMenuItem& item) {
        TCanvas canvas;
        item.DrawItem(&canvas, Rect(0, 0, 200, 22), false);
        return canvas.Ops();
    };
    auto count = [](const std::vector<TCanvas::Op>& ops, TCanvas::Op::Kind kind) {
        return std::count_if(ops.begin(), ops.end(),
                             [&](const auto& op) { return op.kind == kind; });
    };
    TMenuItem add(nullptr), check(nullptr), off(nullptr);
    add.SetCaption("&Add");
    add.SetImageIndex(0);
    add.SetShortCut(ShortCut(VK_F5, {}));
    check.SetCaption("Toolbar");
    check.SetChecked(true);
    off.SetCaption("Off");
    off.SetEnabled(false);
    for (TMenuItem* i : {&add, &check, &off})
        menu.Items()->Add(i);

    // Without pictures the caption sits after a narrow margin.
    std::vector<TCanvas::Op> ops = draw(add);
    EXPECT_EQ(count(ops, TCanvas::Op::Kind::Draw), 0);
    menu.SetImages(&images);
    ops = draw(add);
    // Once the menu has images, the item with ImageIndex 0 draws exactly one picture.
    ASSERT_EQ(count(ops, TCanvas::Op::Kind::Draw), 1);
    std::vector<std::string> texts;
    for (const auto& op : ops)
        if (op.kind == TCanvas::Op::Kind::TextOut) texts.push_back(op.text);
    // The '&' marker is stripped from the caption, and the shortcut text is drawn as a separate
    // text operation.
    EXPECT_EQ(texts, (std::vector<std::string>{"Add", "F5"}));
    // A checked item without a picture gets a check mark; a disabled one is grey.
    ops = draw(check);
    // The check mark is drawn as two line operations.
    EXPECT_EQ(count(ops, TCanvas::Op::Kind::Line), 2);
    ops = draw(off);
    // The last operation of the disabled item uses the grey text colour.
    EXPECT_EQ(ops.back().font->GetColor(), clGrayText);
    // The items are locals, so they are taken out of the menu before they go out of scope.
    menu.Items()->Remove(&add);
    menu.Items()->Remove(&check);
    menu.Items()->Remove(&off);
}

}  // namespace
}  // namespace kz
