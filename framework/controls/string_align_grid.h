// TStringAlignGrid: a string grid whose cells carry their own look (alignment, background,
// font colour and style) and their own way of being edited (a pick list of display texts with
// stored values, an edit mask, number-only input), each set per cell, per row or per column.
// Its in-place editor commits a cell's text when the cell is left, after a validation event.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/rtl/alignment.h"
#include "platform/rtl/string_list.h"
#include "platform/vcl/grids.h"

namespace kz {

// The lines of a pick list: "display text<TAB>stored value". A line without a tab stores its
// display text.
class TGridStrings : public TStringList {
    KZ_CLASS(TGridStrings, TStringList)
  public:
    using TStringList::TStringList;

    void AddItem(std::string_view display, std::string_view value);
    std::string DisplayText(int index) const;
    std::string StoredValue(int index) const;
    // The first line showing (storing) the text; -1 when there is none.
    int IndexOfDisplay(std::string_view display) const;
    int IndexOfValue(std::string_view value) const;
    // The stored value of a display text; the text itself when no line shows it.
    std::string ValueOf(std::string_view display) const;
    // The display text of a stored value; the value itself when no line stores it.
    std::string DisplayOf(std::string_view value) const;
    // Every display text in order (what a drop-down list offers).
    std::vector<std::string> DisplayTexts() const;
};

using TValidateCellEvent =
    Event<void(TObject* Sender, int ACol, int ARow, std::string& Text, bool& Accept)>;
using TCellChangedEvent = Event<void(TObject* Sender, int ACol, int ARow)>;

class TStringAlignGrid : public TStringGrid {
    KZ_CLASS(TStringAlignGrid, TStringGrid)
  public:
    explicit TStringAlignGrid(TComponent* owner);
    ~TStringAlignGrid() override;

    // The grid's own defaults: Alignment here, the background Color (FixedColor for the
    // headers) and Font of the control.
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment);
    // Enter moves to the next cell (the first of the next row after the last column, the first
    // data cell after the last one) and opens its editor.
    bool AutoEditNextCell() const { return autoEditNextCell_; }
    void SetAutoEditNextCell(bool v) { autoEditNextCell_ = v; }

    // Settings of one cell, one row or one column; an empty value takes the setting away.
    // A cell's own setting wins over its row's, the row's over its column's, the column's over
    // the grid's. A row's settings reach its cells outside the fixed columns, a column's its
    // cells outside the fixed rows, so that a header row or column is set through its own
    // settings and data settings do not spill into the headers.
    void SetAlignCell(int col, int row, std::optional<TAlignment> alignment);
    void SetAlignRow(int row, std::optional<TAlignment> alignment);
    void SetAlignCol(int col, std::optional<TAlignment> alignment);
    void SetColorCell(int col, int row, std::optional<TColor> color);
    void SetColorRow(int row, std::optional<TColor> color);
    void SetColorCol(int col, std::optional<TColor> color);
    void SetFontColorCell(int col, int row, std::optional<TColor> color);
    void SetFontColorRow(int row, std::optional<TColor> color);
    void SetFontColorCol(int col, std::optional<TColor> color);
    void SetFontStyleCell(int col, int row, std::optional<TFontStyles> style);
    void SetFontStyleRow(int row, std::optional<TFontStyles> style);
    void SetFontStyleCol(int col, std::optional<TFontStyles> style);
    void SetEditMaskCell(int col, int row, std::optional<std::string> mask);
    void SetEditMaskRow(int row, std::optional<std::string> mask);
    void SetEditMaskCol(int col, std::optional<std::string> mask);
    // Number-only cells take digits, "." and "-" (and backspace) only.
    void SetNumberOnlyCell(int col, int row, std::optional<bool> numberOnly);
    void SetNumberOnlyRow(int row, std::optional<bool> numberOnly);
    void SetNumberOnlyCol(int col, std::optional<bool> numberOnly);
    // The pick list of a cell, a row or a column, made when first asked for. The list that
    // serves a cell is the first non-empty one of the cell, its row and its column.
    TGridStrings* PickListCell(int col, int row);
    TGridStrings* PickListRow(int row);
    TGridStrings* PickListCol(int col);
    // Takes away every setting of a cell.
    void ResetCell(int col, int row);

    // What a cell resolves to.
    TAlignment CellAlignment(int col, int row) const;
    TColor CellColor(int col, int row) const;
    TColor CellFontColor(int col, int row) const;
    TFontStyles CellFontStyle(int col, int row) const;
    std::string CellEditMask(int col, int row) const;
    bool CellNumberOnly(int col, int row) const;
    // The pick list that serves a cell; null when none does.
    const TGridStrings* CellPickList(int col, int row) const;
    // The cell's text as its pick list stores it (the text itself without a list or a line
    // showing it).
    std::string StoredValue(int col, int row) const;

    // Rows: appends an empty row and answers its index; removes a data row (the only data row
    // is emptied instead, since the grid keeps one); reduces the grid to one empty data row
    // (texts, cell and row settings of the data rows go, column settings stay).
    int AppendRow();
    void RemoveRow(int row);
    void ClearRows();

    // Stores the text of the open editor into its cell when it was changed: OnValidateCell may
    // change the text or refuse it (the editor then stays open with what was typed, and the
    // answer is false); a stored text is reported by OnCellChanged.
    bool CommitEditor();
    // Whether the open editor holds a change not yet stored.
    bool EditorModified() const { return editorModified_ && EditorMode(); }

    std::vector<std::string> EditorPickList() override;
    // Picking a choice stores it at once.
    void ChooseEditorItem(int index) override;

    void KeyDown(Word& key, TShiftState shift) override;
    void KeyPress(char& key) override;
    void DoExit() override;

    TValidateCellEvent OnValidateCell;
    TCellChangedEvent OnCellChanged;

  protected:
    bool SelectCell(int col, int row) override;
    void DrawCell(int col, int row, TRect rect, TGridDrawState state) override;
    bool DrawsOwnBackground() const override { return DefaultDrawing(); }
    std::string GetEditText(int col, int row) override;
    void SetEditText(int col, int row, const std::string& value) override;
    void SizeChanged(int oldColCount, int oldRowCount) override;
    void ColumnMoved(int from, int to) override;
    void RowMoved(int from, int to) override;

  private:
    struct TCellSettings {
        std::optional<TAlignment> Alignment;
        std::optional<TColor> Color;
        std::optional<TColor> FontColor;
        std::optional<TFontStyles> FontStyle;
        std::optional<std::string> EditMask;
        std::optional<bool> NumberOnly;
        std::unique_ptr<TGridStrings> PickList;
    };
    enum class TLevel { Cell, Row, Col };
    TCellSettings& Settings(TLevel level, int col, int row);
    // The settings that apply to a cell, the nearest first.
    std::vector<const TCellSettings*> Chain(int col, int row) const;
    template <class T>
    std::optional<T> Resolve(int col, int row, std::optional<T> TCellSettings::*member) const;
    template <class T>
    void Set(TLevel level, int col, int row, std::optional<T> TCellSettings::*member,
             std::optional<T> value);
    void CheckCell(int col, int row) const;
    void SettingsChanged(TLevel level, int col, int row);
    void MoveSettings(bool columns, int from, int to);
    void DropSettingsBeyond();
    // Typing into the open editor: plain, through a mask, and deleting.
    void TypePlain(const std::string& ch);
    void TypeMasked(const std::string& ch);
    void DeleteInEditor(bool backwards);
    void PutTyped(const std::string& text, int caret);
    std::string EditorValue() const;
    void MoveToNextCell();
    // Left, Right, Home and End inside the editor's text (moved only when move is set); false
    // when the key is the grid's.
    bool MoveCaret(Word key, bool move);

    TAlignment alignment_ = taLeftJustify;
    bool autoEditNextCell_ = false;
    bool editorModified_ = false;
    std::map<std::pair<int, int>, TCellSettings> cells_;  // by (col, row)
    std::map<int, TCellSettings> rows_;
    std::map<int, TCellSettings> cols_;
};

}  // namespace kz
