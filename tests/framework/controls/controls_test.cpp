// The glyph button, the lookup button, the field label and the list controls.
#include <gtest/gtest.h>
#include <png.h>

#include "framework/controls/db_label.h"
#include "framework/controls/g_speed_button.h"
#include "framework/controls/glyph_store.h"
#include "framework/controls/kz_lists.h"
#include "platform/db/client_data_set.h"
#include "platform/db/data_source.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"
#include "tests/framework/data/test_install.h"

namespace kz {
namespace {

// Fixture for the control tests; WriteGlyph puts PNG files under the install's Glyphs folder,
// where the glyph store looks them up by number.
class ControlsTest : public test::InstallFixture {
  protected:
    // Writes a glyph strip: black pixels on transparent ground.
    void WriteGlyph(int number, int width, int height) {
        MakeInstallDir("Glyphs");
        // The zeroed buffer starts fully transparent; only the middle row is made opaque black, so
        // for a 16-pixel-high strip, row 8 is the one that reads as black.
        std::vector<png_byte> rgba(static_cast<size_t>(width) * height * 4, 0);
        for (int x = 0; x < width; ++x)
            rgba[(static_cast<size_t>(height / 2) * width + x) * 4 + 3] = 255;
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = static_cast<png_uint_32>(width);
        image.height = static_cast<png_uint_32>(height);
        image.format = PNG_FORMAT_RGBA;
        std::string path = Install() + "Glyphs/" + std::to_string(number) + ".png";
        // The RGBA buffer is written with a row stride of 0, which libpng takes as tightly packed
        // rows of width times 4 bytes.
        ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr));
    }
};

TEST_F(ControlsTest, GlyphsComeByNumberFromTheStore) {
    WriteGlyph(3, 64, 16);
    WriteGlyph(8, 16, 16);
    MakeInstallDir("Glyphs/notes");
    WriteInstallFile("Glyphs/5.png", "not a picture");
    // The highest number is 8. The unreadable 5.png and the notes folder do not change that.
    EXPECT_EQ(GetMaxBmpID(), 8);
    TGSpeedButton button(nullptr);
    button.SetGlyphIndex(3);
    // A 64 by 16 strip holds four images: 64 / 16 = 4.
    EXPECT_EQ(button.NumGlyphs(), 4);  // a 64 x 16 strip holds four images
    EXPECT_EQ(button.Caption(), "");
    // Column 0 of row 8 is the opaque black line; the transparent ground is expected to come back
    // as fuchsia, the button's transparent colour.
    EXPECT_EQ(button.Glyph()->Pixel(0, 8), clBlack);
    EXPECT_EQ(button.Glyph()->TransparentColor(), clFuchsia);
    // Index 0 gives an empty glyph, and the number itself shows as the caption.
    button.SetGlyphIndex(0);
    EXPECT_TRUE(button.Glyph()->Empty());
    EXPECT_EQ(button.Caption(), "0");
    button.SetGlyphIndex(99);  // above the highest number
    EXPECT_TRUE(button.Glyph()->Empty());
    ScriptedDialogs()->Clear();
    // A file that is not a PNG raises one error dialog, and the caption falls back to the number,
    // as with index 0.
    button.SetGlyphIndex(5);  // a damaged file
    ASSERT_EQ(ScriptedDialogs()->Transcript().size(), 1u);
    EXPECT_EQ(ScriptedDialogs()->Transcript()[0].Text, "读取 BMP 发生错误");
    EXPECT_EQ(button.Caption(), "5");
}

TEST_F(ControlsTest, LookupButtonSitsBesideItsEditAndAsksTheForm) {
    auto form = New<TForm>(nullptr);
    auto edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetBounds(10, 20, 100, 22);
    edit->SetTabStop(true);
    auto other = new TEdit(form);
    other->SetParent(form);
    other->SetTabStop(true);
    auto f2 = new TF2Button(form);
    f2->SetParent(form);
    EXPECT_TRUE(f2->Flat());
    EXPECT_EQ(f2->GlyphIndex(), 8);
    f2->SetF2Control(edit);
    // The button sits right of the edit with a default gap of 2 (10 + 100 + 2 = 112) and takes the
    // edit's top and height. 22 is also its width.
    EXPECT_EQ(f2->BoundsRect(), Bounds(112, 20, 22, 22));
    f2->SetGap(5);
    // With gap 5, left becomes 10 + 100 + 5 = 115.
    EXPECT_EQ(f2->Left(), 115);

    intptr_t asked = 0;
    // The handler records the message's LParam, which should carry the edit the lookup is for.
    RegisterMessageHandler(TForm::StaticClass(), WM_F2LOOKUP,
                           [&](TObject*, TMessage& m) { asked = m.LParam; });
    form->Show();
    // Focus is moved to another edit first, so the click must bring focus back to the linked edit
    // before it sends the message.
    other->SetFocus();
    f2->Click();
    EXPECT_EQ(form->ActiveControl(), edit);
    EXPECT_EQ(asked, reinterpret_cast<intptr_t>(edit));

    ScriptedDialogs()->Clear();
    auto second = new TF2Button(form);
    second->SetF2Control(edit);
    // A second button linking to an edit that already has one is refused: it stays unlinked and
    // shows one dialog.
    EXPECT_EQ(second->F2Control(), nullptr);
    ASSERT_EQ(ScriptedDialogs()->Transcript().size(), 1u);
    EXPECT_EQ(ScriptedDialogs()->Transcript()[0].Text, "不能同时有两个 F2Button 指到同一个 Edit.");
    TObject::Free(edit);
    // Freeing the edit clears the first button's link.
    EXPECT_EQ(f2->F2Control(), nullptr);
    // The handler is replaced with a no-op because the old one holds a reference to the local
    // asked, which is gone after the test.
    RegisterMessageHandler(TForm::StaticClass(), WM_F2LOOKUP, [](TObject*, TMessage&) {});
    TObject::Free(form);
}

TEST_F(ControlsTest, FieldLabelTakesItsPlaceByPos) {
    auto form = New<TForm>(nullptr);
    auto edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetBounds(100, 50, 120, 21);
    auto label = new TDBLabel(form);
    label->SetParent(form);
    label->SetAutoSize(false);
    label->SetBounds(0, 0, 60, 13);
    EXPECT_EQ(label->Caption(), "挂靠标签");
    struct Row {
        TPos pos;
        TRect bounds;
    };
    const Row rows[] = {
        {psLeft, Bounds(36, 54, 60, 13)},
        {psRight, Bounds(224, 54, 60, 13)},
        {psTop, Bounds(100, 33, 60, 13)},
        {psBottom, Bounds(100, 75, 60, 13)},
    };
    label->SetFocusControl(edit);
    for (const Row& r : rows) {
        label->SetPos(r.pos);
        EXPECT_EQ(label->BoundsRect(), r.bounds) << static_cast<int>(r.pos);
    }
    edit->SetTop(0);
    label->SetPos(psTop);
    // With the edit at top 0, psTop would give -17, so it is clamped to 0.
    EXPECT_EQ(label->Top(), 0);  // never above the container
    TObject::Free(form);
}

TEST(ListControls, CheckListDrawsItsMarkAndMovesLinesWithTheirState) {
    TForm form(nullptr);
    TFCheckListBox list(nullptr);
    list.SetParent(&form);
    for (const char* s : {"A", "B", "C"})
        list.Items()->Add(s);
    list.SetChecked(0, true);
    list.SetItemEnabled(1, false);
    // Every style but the plain box draws its own lines; a descending mark is an arrow.
    EXPECT_EQ(list.Style(), lbStandard);
    list.SetCheckStyle(fcsDescending);
    EXPECT_EQ(list.Style(), lbOwnerDrawFixed);
    // Counts only the Line operations that drawing one item adds to the canvas log.
    auto lines = [&](int index) {
        const size_t before = list.Canvas()->Ops().size();
        list.DrawItem(index, list.ItemRect(index), {});
        int n = 0;
        for (size_t i = before; i < list.Canvas()->Ops().size(); ++i)
            n += list.Canvas()->Ops()[i].kind == TCanvas::Op::Kind::Line;
        return n;
    };
    // Item 2 is unchecked, so its count is the baseline. The checked item adds 3 lines for the
    // arrow and 2 for the cross.
    const int box = lines(2);
    EXPECT_EQ(lines(0), box + 3);
    list.SetCheckStyle(fcsCross);
    EXPECT_EQ(lines(0), box + 2);
    EXPECT_EQ(list.Canvas()->Ops().back().text, "A");

    // Moving A from 0 to 2 carries its checked state along. The disabled B shifts to 0, and the
    // selection follows A to 2.
    list.MoveItem(0, 2);
    EXPECT_EQ(list.Items()->Text(), "B\nC\nA\n");
    EXPECT_TRUE(list.Checked(2));
    EXPECT_FALSE(list.ItemEnabled(0));
    EXPECT_EQ(list.ItemIndex(), 2);
    list.MoveItem(0, 7);  // out of range: nothing
    EXPECT_EQ(list.Items()->Text(), "B\nC\nA\n");

    // Dragging needs DragReorder; a drop below the last line makes the line the last.
    int moved = 0;
    list.OnItemMoved = TNotifyEvent::Function([&](TObject*) { ++moved; });
    const int y0 = list.ItemRect(0).Top + 1;
    // Index 3 is one past the last of three lines, so this point lies below the list.
    const int below = list.ItemRect(3).Top + 1;
    auto drag = [&](int from, int to) {
        list.MouseDown(mbLeft, TShiftState{ssLeft}, 5, from);
        list.MouseMove(TShiftState{ssLeft}, 5, list.ItemRect(1).Top + 1);
        list.MouseUp(mbLeft, TShiftState(), 5, to);
    };
    drag(y0, below);
    EXPECT_EQ(list.Items()->Text(), "B\nC\nA\n");
    list.SetDragReorder(true);
    drag(y0, below);
    EXPECT_EQ(list.Items()->Text(), "C\nA\nB\n");
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(list.Cursor(), crDefault);
}

TEST(ListControls, ComboLabelFollowsItsBoxAndCheckBoxStoresYesNo) {
    TForm form(nullptr);
    TPanel panel(nullptr);
    panel.SetParent(&form);
    TKzComboBox combo(nullptr);
    combo.SetParent(&panel);
    combo.SetLabelCaption("Limit");
    combo.SetBounds(100, 40, 80, 21);
    TLabel* label = combo.EditLabel();
    EXPECT_EQ(label->Parent(), &panel);
    // The label is parented beside the combo on the panel, left of it by default, with its right
    // edge plus the spacing reaching the combo's left of 100.
    EXPECT_EQ(label->Left() + label->Width() + combo.LabelSpacing(), 100);
    combo.SetLabelPosition(lpAbove);
    EXPECT_EQ(label->Left(), 100);
    EXPECT_EQ(label->Top() + label->Height() + combo.LabelSpacing(), 40);
    combo.SetLabelPosition(lpRight);
    // Placed to the right, the label starts at 100 + 80 = 180 plus the spacing.
    EXPECT_EQ(label->Left(), 180 + combo.LabelSpacing());
    combo.SetVisible(false);
    EXPECT_FALSE(label->Visible());
    combo.SetEnabled(false);
    EXPECT_FALSE(label->Enabled());

    TClientDataSet data(nullptr);
    // One-character string field. The check box writes Y when checked and N when unchecked.
    data.FieldDefs().Add("OK", TFieldType::ftString, 1);
    data.CreateDataSet();
    data.Append();
    TDataSource source(nullptr);
    source.SetDataSet(&data);
    TFDbCheckBox check(nullptr);
    check.SetParent(&form);
    check.SetDataSource(&source);
    check.SetDataField("OK");
    check.Toggle();
    // UpdateRecord pulls the control's value into the field of the appended record, so each toggle
    // is visible in the data set.
    data.UpdateRecord();
    EXPECT_EQ(data.FieldByName("OK")->AsString(), "Y");
    check.Toggle();
    data.UpdateRecord();
    EXPECT_EQ(data.FieldByName("OK")->AsString(), "N");
}

}  // namespace
}  // namespace kz
