// The string grid with per-cell settings: settings resolved cell > row > column > grid, pick
// lists of display texts and stored values, masked and number-only typing, Enter moving from
// cell to cell, a cell's text stored when it is left after validation, and row handling.
#include "framework/controls/string_align_grid.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/properties.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"

namespace kz {
namespace {

using Log = std::vector<std::string>;

// A condition grid as the query form has it: four columns without a fixed column, a header
// row, editing always on.
class StringAlignGridTest : public ::testing::Test {
  protected:
    // Builds the condition grid with four columns and no fixed column. The header row is row 0, as
    // RemoveRow(0) throwing and FixedRows() being 1 after clearing bear out. This leaves rows 1
    // and 2 as data rows, and row 1 is where editing starts.
    void SetUp() override {
        grid = New<TStringAlignGrid>(nullptr);
        grid->SetColCount(4);
        grid->SetFixedCols(0);
        grid->SetRowCount(3);
        grid->SetDefaultColWidth(60);
        grid->SetBounds(0, 0, 400, 200);
        // Editing and always-show-editor together make moving onto a cell open its editor, which
        // the tests check through EditorMode() after SetCol and key moves.
        grid->SetOptions(grid->Options() + TGridOptions{goEditing, goAlwaysShowEditor});
        // Records each stored change with the text the cell holds when the event fires, so tests
        // can assert exactly which commits happened and in what order.
        grid->OnCellChanged = TCellChangedEvent::Function([this](TObject*, int c, int r) {
            log.push_back("changed " + std::to_string(c) + "," + std::to_string(r) + " " +
                          grid->Cells(c, r));
        });
    }
    // The grid has no owner, so it is freed here; tests that parent it to a form detach it again
    // before freeing the form.
    void TearDown() override { TObject::Free(grid); }
    // Each character goes in as its own key press, so a '\b' in the string acts as a typed
    // backspace.
    void Type(const std::string& keys) {
        for (char c : keys)
            grid->SendKeyPress(c);
    }
    // The canvas operations that painted one cell's text.
    const TCanvas::Op* TextOp(const std::string& text) {
        // Returns the first TextOut carrying exactly this text, or nullptr; the painting test
        // gives each cell a distinct text so the match is unambiguous.
        for (const auto& op : grid->Canvas()->Ops())
            if (op.kind == TCanvas::Op::Kind::TextOut && op.text == text) return &op;
        return nullptr;
    }
    TStringAlignGrid* grid = nullptr;
    Log log;
};

TEST_F(StringAlignGridTest, SettingsResolveCellThenRowThenColumnThenGrid) {
    struct Case {
        std::optional<TAlignment> col, row, cell;
        TAlignment expected;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, taLeftJustify},
        {taCenter, std::nullopt, std::nullopt, taCenter},
        {taCenter, taRightJustify, std::nullopt, taRightJustify},
        {taCenter, taRightJustify, taLeftJustify, taLeftJustify},
        {std::nullopt, std::nullopt, taCenter, taCenter},
        {taRightJustify, std::nullopt, taCenter, taCenter},
    };
    // Every level is reassigned on each pass, nullopt included, so no case inherits a setting from
    // the one before. For example, column taCenter, row taRightJustify and no cell setting resolve
    // to taRightJustify; with nothing set the grid default taLeftJustify applies.
    for (const Case& c : cases) {
        grid->SetAlignCol(2, c.col);
        grid->SetAlignRow(1, c.row);
        grid->SetAlignCell(2, 1, c.cell);
        EXPECT_EQ(grid->CellAlignment(2, 1), c.expected)
            << c.col.has_value() << c.row.has_value() << c.cell.has_value();
    }

    struct ColorCase {
        std::optional<TColor> col, row, cell;
        TColor expected;
    };
    const ColorCase colors[] = {
        {std::nullopt, std::nullopt, std::nullopt, clWindow},
        {clRed, std::nullopt, std::nullopt, clRed},
        {clRed, 0xECFFFB, std::nullopt, 0xECFFFB},
        {clRed, 0xECFFFB, clLime, clLime},
    };
    // Font colours use the same per-level values; when no level is set, CellFontColor falls back
    // to the grid font's colour rather than clWindow.
    for (const ColorCase& c : colors) {
        grid->SetColorCol(1, c.col);
        grid->SetColorRow(2, c.row);
        grid->SetColorCell(1, 2, c.cell);
        grid->SetFontColorCol(1, c.col);
        grid->SetFontColorRow(2, c.row);
        grid->SetFontColorCell(1, 2, c.cell);
        EXPECT_EQ(grid->CellColor(1, 2), c.expected);
        EXPECT_EQ(grid->CellFontColor(1, 2),
                  c.col || c.row || c.cell ? c.expected : grid->Font()->GetColor());
    }
    // A column's settings stay out of the header row; a header row takes its own.
    grid->SetColorCol(3, clRed);
    EXPECT_EQ(grid->CellColor(3, 0), grid->FixedColor());
    grid->SetColorRow(0, clYellow);
    EXPECT_EQ(grid->CellColor(3, 0), clYellow);
    EXPECT_EQ(grid->CellColor(3, 1), clRed);
    // A row font style reaches every cell in that row only: (0,1) is bold and (0,2) has no style.
    grid->SetFontStyleRow(1, TFontStyles{fsBold});
    EXPECT_EQ(grid->CellFontStyle(0, 1), TFontStyles{fsBold});
    EXPECT_EQ(grid->CellFontStyle(0, 2), TFontStyles{});
    // The last colour case left cell (1,2) lime over row 2's 0xECFFFB; resetting the cell drops
    // only its own settings, so the row colour shows again.
    grid->ResetCell(1, 2);
    EXPECT_EQ(grid->CellColor(1, 2), 0xECFFFB);
    // Likewise a row's settings stay out of a header column.
    grid->SetFixedCols(1);
    EXPECT_EQ(grid->CellColor(0, 2), grid->FixedColor());
    EXPECT_EQ(grid->CellColor(2, 2), 0xECFFFB);
    // Indices past the grid's size throw: there are four columns (0 to 3) and three rows (0 to 2).
    EXPECT_THROW(grid->SetColorCell(4, 1, clRed), EInvalidGridOperation);
    EXPECT_THROW(grid->SetAlignRow(3, taCenter), EInvalidGridOperation);
}

TEST_F(StringAlignGridTest, PaintingUsesTheCellsSettings) {
    grid->SetCells(1, 1, "right");
    grid->SetCells(2, 1, "middle");
    grid->SetCells(3, 1, "left");
    grid->SetAlignCell(1, 1, taRightJustify);
    grid->SetAlignCol(2, taCenter);
    grid->SetColorRow(1, 0xECFFFB);
    grid->SetFontColorCell(3, 1, clRed);
    grid->Paint();
    TCanvas* canvas = grid->Canvas();
    // Text sits 2 pixels in from the side it is aligned to. For a cell spanning 120 to 180 with a
    // 30-pixel text, right alignment starts it at 180 - 2 - 30 = 148, centring at 120 + 15 = 135,
    // and left alignment at 122.
    for (int col = 1; col <= 3; ++col) {
        TRect cell = grid->CellRect(col, 1);
        const std::string& text = grid->Cells(col, 1);
        const TCanvas::Op* op = TextOp(text);
        ASSERT_NE(op, nullptr) << text;
        int width = canvas->TextWidth(text);
        int expected = col == 1   ? cell.Right - 2 - width
                       : col == 2 ? cell.Left + (cell.Width() - width) / 2
                                  : cell.Left + 2;
        EXPECT_EQ(op->rect.Left, expected) << text;
        EXPECT_EQ(op->font->GetColor(), col == 3 ? clRed : grid->Font()->GetColor()) << text;
        // The row colour counts as painted only if some FillRect covers exactly this cell's
        // rectangle in 0xECFFFB.
        bool filled = false;
        for (const auto& fill : canvas->Ops())
            filled = filled || (fill.kind == TCanvas::Op::Kind::FillRect && fill.rect == cell &&
                                fill.color == 0xECFFFB);
        EXPECT_TRUE(filled) << "row colour behind " << text;
    }
}

TEST_F(StringAlignGridTest, PickListsShowDisplayTextsAndStoreValues) {
    TGridStrings ops;
    // AddItem pairs a display text with a stored value, while Add stores one text as both, so
    // StoredValue(2) is "AND". ValueOf passes unknown texts through unchanged.
    ops.AddItem("等于", "=");
    ops.AddItem("大于", ">");
    ops.Add("AND");
    EXPECT_EQ(ops.DisplayText(1), "大于");
    EXPECT_EQ(ops.StoredValue(1), ">");
    EXPECT_EQ(ops.StoredValue(2), "AND");
    EXPECT_EQ(ops.ValueOf("等于"), "=");
    EXPECT_EQ(ops.ValueOf("other"), "other");
    EXPECT_EQ(ops.DisplayOf(">"), "大于");
    EXPECT_EQ(ops.DisplayTexts(), (std::vector<std::string>{"等于", "大于", "AND"}));

    // StoredValue maps a cell's text through the pick list that serves it. A text not in that
    // list, or a column without a list, yields the text itself.
    grid->PickListCol(1)->Assign(&ops);
    grid->SetCells(1, 1, "大于");
    grid->SetCells(1, 2, "typed");
    grid->SetCells(2, 1, "大于");
    EXPECT_EQ(grid->StoredValue(1, 1), ">");
    EXPECT_EQ(grid->StoredValue(1, 2), "typed");
    EXPECT_EQ(grid->StoredValue(2, 1), "大于") << "no list serves column 2";
    // A cell's own list wins; an emptied one gives way to the column's again.
    grid->PickListCell(1, 1)->AddItem("大于", "GT");
    EXPECT_EQ(grid->StoredValue(1, 1), "GT");
    grid->PickListCell(1, 1)->Clear();
    EXPECT_EQ(grid->StoredValue(1, 1), ">");
    EXPECT_EQ(grid->CellPickList(1, 0), nullptr) << "the header is no data cell";
}

TEST_F(StringAlignGridTest, APickListCellsEditorOffersTheItemsAndStoresTheChosenOne) {
    grid->PickListCol(1)->AddItem("等于", "=");
    grid->PickListCol(1)->AddItem("包含", "ILIKE");
    // Row 1 is the current row here, so SetCol moves between cells (0,1) and (1,1); only column 1
    // has a pick list.
    grid->SetCol(0);
    EXPECT_TRUE(grid->EditorPickList().empty()) << "a plain cell edits in a line";
    grid->SetCol(1);
    ASSERT_TRUE(grid->EditorMode());
    EXPECT_EQ(grid->EditorPickList(), (std::vector<std::string>{"等于", "包含"}));
    // Choosing an item stores its display text at once, which fires one cell change and leaves the
    // editor unmodified. An out-of-range index such as 5 changes nothing, so the log holds a
    // single entry.
    grid->ChooseEditorItem(1);
    EXPECT_EQ(grid->Cells(1, 1), "包含");
    EXPECT_EQ(grid->StoredValue(1, 1), "ILIKE");
    EXPECT_EQ(grid->InplaceEditText(), "包含");
    EXPECT_FALSE(grid->EditorModified());
    grid->ChooseEditorItem(5);
    EXPECT_EQ(log, (Log{"changed 1,1 包含"}));
}

TEST_F(StringAlignGridTest, MasksAndNumberOnlyCellsFilterTypedKeys) {
    struct Case {
        const char* name;
        const char* mask;
        bool numberOnly;
        std::string keys;
        std::string editor;  // the editor's text after the keys
        std::string stored;  // the cell's text after leaving it
    };
    const Case cases[] = {
        {"plain", "", false, "ab1", "ab1", "ab1"},
        {"backspace", "", false, "ab\bc", "ac", "ac"},
        {"number only", "", true, "1a2.-x3", "12.-3", "12.-3"},
        {"number only backspace", "", true, "12\b5", "15", "15"},
        {"date", "0000/00/00;1;_", false, "20010203", "2001/02/03", "2001/02/03"},
        {"date typing separators", "0000/00/00;1;_", false, "2001/02/03", "2001/02/03",
         "2001/02/03"},
        {"date refuses letters", "0000/00/00;1;_", false, "20a01x02", "2001/02/__", "2001/02/  "},
        {"date backspace", "0000/00/00;1;_", false, "200102\b", "2001/0_/__", "2001/0 /  "},
        {"date left blank", "0000/00/00;1;_", false, "\b", "____/__/__", ""},
    };
    // Leaving column 2 first and clearing the cell lets each case reopen the editor with its own
    // mask. The mask "0000/00/00;1;_" shows underscores for unfilled digits and skips typed
    // slashes. On leaving, unfilled places are stored as spaces, and a wholly blank date is stored
    // as "".
    for (const Case& c : cases) {
        grid->SetCol(0);
        grid->SetCells(2, 1, "");
        grid->SetEditMaskCell(2, 1, c.mask[0] ? std::optional<std::string>(c.mask) : std::nullopt);
        grid->SetNumberOnlyCell(2, 1, c.numberOnly);
        grid->SetCol(2);
        ASSERT_TRUE(grid->EditorMode()) << c.name;
        Type(c.keys);
        EXPECT_EQ(grid->InplaceEditText(), c.editor) << c.name;
        EXPECT_EQ(grid->Cells(2, 1), "") << c.name << ": stored only when left";
        grid->SetCol(3);
        EXPECT_EQ(grid->Cells(2, 1), c.stored) << c.name;
    }
    // Text that reaches the editor whole (a paste, an input method) passes the same filter.
    grid->SetEditMaskCell(2, 1, std::nullopt);
    grid->SetNumberOnlyCell(2, 1, true);
    grid->SetCol(2);
    // Text set in one piece is filtered like typed keys: number-only keeps digits, '.' and '-', so
    // "7q.5" becomes "7.5".
    grid->SetInplaceEditText("7q.5");
    EXPECT_EQ(grid->InplaceEditText(), "7.5");
    // The arrows move the caret inside the text and the grid only at its ends.
    grid->SetNumberOnlyCell(2, 1, std::nullopt);
    grid->SetInplaceEditText("ab");
    grid->SendKeyDown(VK_LEFT);
    Type("c");
    EXPECT_EQ(grid->InplaceEditText(), "acb");
    grid->SendKeyDown(VK_HOME);
    grid->SendKeyDown(VK_LEFT);
    EXPECT_EQ(grid->Col(), 1);
    grid->SendKeyDown(VK_END);
    grid->SendKeyDown(VK_RIGHT);
    EXPECT_EQ(grid->Col(), 2);
    grid->SetCol(2);
    // Delete takes the character after the caret.
    grid->SetNumberOnlyCell(2, 1, std::nullopt);
    grid->SetInplaceEditText("abc");
    // Puts the caret after 'a' with nothing selected, so Delete removes 'b'.
    grid->SetInplaceEditSelection(1, 0);
    grid->SendKeyDown(VK_DELETE);
    EXPECT_EQ(grid->InplaceEditText(), "ac");
}

TEST_F(StringAlignGridTest, EnterAndTabMoveFromCellToCell) {
    struct Step {
        Word key;
        int col, row;
    };
    grid->SetAutoEditNextCell(true);
    grid->SetOptions(grid->Options() + TGridOptions{goTabs});
    grid->FocusCell(2, 1);
    // Enter and Tab both move right, wrapping to column 0 of the next row. From the last cell
    // (3,2), Enter wraps to the first data cell (0,1), never to the header row.
    const Step steps[] = {
        {VK_RETURN, 3, 1}, {VK_RETURN, 0, 2}, {VK_TAB, 1, 2}, {VK_RETURN, 2, 2},
        {VK_RETURN, 3, 2}, {VK_RETURN, 0, 1},  // from the last cell back to the first
    };
    for (const Step& s : steps) {
        grid->SendKeyDown(s.key);
        EXPECT_EQ(grid->Col(), s.col);
        EXPECT_EQ(grid->Row(), s.row);
        EXPECT_TRUE(grid->EditorMode());
    }
    // What was typed is stored as Enter leaves the cell.
    Type("x");
    grid->SendKeyDown(VK_RETURN);
    EXPECT_EQ(grid->Cells(0, 1), "x");
    EXPECT_EQ(grid->Col(), 1);
    // Without AutoEditNextCell Enter stores the text and stays.
    grid->SetAutoEditNextCell(false);
    Type("y");
    EXPECT_EQ(grid->SendKeyDown(VK_RETURN), 0);
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(grid->Cells(1, 1), "y");
    EXPECT_EQ(log, (Log{"changed 0,1 x", "changed 1,1 y"}));
    // A form's key handler sees Enter first and may take it.
    grid->SetAutoEditNextCell(true);
    // The handler zeroes Enter before the grid acts on it, so the current cell stays at column 1.
    grid->OnKeyDown = TKeyEvent::Function([](TObject*, Word& key, TShiftState) {
        if (key == VK_RETURN) key = 0;
    });
    grid->SendKeyDown(VK_RETURN);
    EXPECT_EQ(grid->Col(), 1);
}

TEST_F(StringAlignGridTest, ARefusedTextKeepsTheEditorOpen) {
    Log checks;
    // Refuses "bad" and rewrites " 7 " to "7", logging every check so the test can count how often
    // validation ran.
    grid->OnValidateCell =
        TValidateCellEvent::Function([&](TObject*, int c, int r, std::string& text, bool& accept) {
            checks.push_back(std::to_string(c) + "," + std::to_string(r) + " " + text);
            if (text == "bad") accept = false;
            if (text == " 7 ") text = "7";
        });
    auto form = New<TForm>(nullptr);
    grid->SetParent(form);
    auto edit = new TEdit(form);
    edit->SetParent(form);
    form->Show();
    form->FocusControl(grid);
    grid->SetAutoEditNextCell(true);
    grid->FocusCell(1, 1);
    // Enter, clicking another cell, CommitEditor and moving focus each rerun the check on "bad".
    // That makes the four entries in checks, and each refusal keeps the grid focused, on (1,1) and
    // in edit mode.
    Type("bad");
    grid->SendKeyDown(VK_RETURN);
    grid->ClickCell(3, 2);
    EXPECT_FALSE(grid->CommitEditor());
    EXPECT_THROW(form->FocusControl(edit), EAbort);
    EXPECT_EQ(form->ActiveControl(), grid);
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_TRUE(grid->EditorMode());
    EXPECT_EQ(grid->InplaceEditText(), "bad");
    EXPECT_EQ(grid->Cells(1, 1), "");
    // Escape drops the typed text; a text the check rewrites is stored as rewritten.
    grid->SendKeyDown(VK_ESCAPE);
    EXPECT_EQ(grid->InplaceEditText(), "");
    EXPECT_FALSE(grid->EditorModified());
    Type(" 7 ");
    form->FocusControl(edit);
    EXPECT_EQ(form->ActiveControl(), edit);
    EXPECT_EQ(grid->Cells(1, 1), "7");
    EXPECT_EQ(checks, (Log{"1,1 bad", "1,1 bad", "1,1 bad", "1,1 bad", "1,1  7 "}));
    EXPECT_EQ(log, (Log{"changed 1,1 7"}));
    // Detached so that freeing the form leaves the grid for TearDown to free.
    grid->SetParent(nullptr);
    TObject::Free(form);
}

TEST_F(StringAlignGridTest, RowsAreAppendedRemovedAndClearedWithTheirSettings) {
    grid->SetColorCol(2, clLime);
    grid->SetCells(0, 1, "one");
    grid->SetCells(0, 2, "two");
    grid->SetColorRow(2, clRed);
    grid->SetEditMaskCell(2, 2, "00");
    // AppendRow returns the new row's index. Removing row 1 moves row 2 up together with its red
    // colour and its "00" mask, while "three" moves to row 2 without any row colour. Column 0
    // therefore reads clWindow there, since only column 2 is lime.
    EXPECT_EQ(grid->AppendRow(), 3);
    grid->SetCells(0, 3, "three");
    grid->RemoveRow(1);
    EXPECT_EQ(grid->RowCount(), 3);
    EXPECT_EQ(grid->Cells(0, 1), "two");
    EXPECT_EQ(grid->CellColor(0, 1), clRed) << "the row's settings move with it";
    EXPECT_EQ(grid->CellEditMask(2, 1), "00");
    EXPECT_EQ(grid->Cells(0, 2), "three");
    EXPECT_EQ(grid->CellColor(0, 2), clWindow);
    EXPECT_THROW(grid->RemoveRow(0), EInvalidGridOperation);

    grid->PickListCell(1, 1)->Add("x");
    // ClearRows leaves one empty data row and drops row and cell settings, cell pick lists
    // included. Column settings stay, and the editor remains open.
    grid->ClearRows();
    EXPECT_EQ(grid->RowCount(), 2);
    EXPECT_EQ(grid->Cells(0, 1), "");
    EXPECT_EQ(grid->CellEditMask(2, 1), "");
    EXPECT_EQ(grid->CellPickList(1, 1), nullptr);
    EXPECT_EQ(grid->CellColor(2, 1), clLime) << "row settings go, column settings stay";
    EXPECT_TRUE(grid->EditorMode());
    // A grown grid's new rows start without the settings of rows once there.
    EXPECT_EQ(grid->AppendRow(), 2);
    EXPECT_EQ(grid->CellColor(0, 2), clWindow);
    // The only data row is emptied rather than removed.
    grid->RemoveRow(2);
    grid->SetCells(1, 1, "last");
    grid->SetFontColorCell(1, 1, clRed);
    grid->RemoveRow(1);
    EXPECT_EQ(grid->RowCount(), 2);
    EXPECT_EQ(grid->FixedRows(), 1);
    EXPECT_EQ(grid->Cells(1, 1), "");
    EXPECT_EQ(grid->CellFontColor(1, 1), grid->Font()->GetColor());
}

TEST_F(StringAlignGridTest, CommitEditorStoresTheOpenEditorsText) {
    // With nothing typed, CommitEditor succeeds without storing anything. After a commit the
    // editor stays open and unmodified, so neither a second commit nor leaving the cell logs
    // another change.
    grid->FocusCell(1, 2);
    EXPECT_TRUE(grid->CommitEditor()) << "nothing to store";
    Type("abc");
    EXPECT_TRUE(grid->EditorModified());
    EXPECT_EQ(grid->Cells(1, 2), "");
    EXPECT_TRUE(grid->CommitEditor());
    EXPECT_EQ(grid->Cells(1, 2), "abc");
    EXPECT_TRUE(grid->EditorMode()) << "the editor stays open";
    EXPECT_FALSE(grid->EditorModified());
    EXPECT_TRUE(grid->CommitEditor());
    grid->SetCol(2);
    EXPECT_EQ(log, (Log{"changed 1,2 abc"}));
    // Typing replaces the text the editor showed selected.
    grid->SetCol(1);
    Type("z");
    EXPECT_EQ(grid->InplaceEditText(), "z");
}

TEST_F(StringAlignGridTest, StoredFormsSetItsPropertiesByName) {
    EXPECT_TRUE(grid->Is<TStringGrid>());
    // Properties are set by name and text as a stored form sets them. RowCount 5 makes row 4
    // valid, and that cell, having no setting of its own, falls back to the grid-wide Alignment.
    SetPropText(grid, "AutoEditNextCell", "True");
    SetPropText(grid, "Alignment", "taCenter");
    SetPropText(grid, "RowCount", "5");
    EXPECT_TRUE(grid->AutoEditNextCell());
    EXPECT_EQ(grid->Alignment(), taCenter);
    EXPECT_EQ(grid->CellAlignment(1, 4), taCenter);
    EXPECT_EQ(GetPropText(grid, "Alignment"), "taCenter");
}

}  // namespace
}  // namespace kz
