// Grids: TCustomGrid (cells in columns and rows with fixed headers, a current cell, a
// selection and an in-place editor), TDrawGrid, and TStringGrid, which stores a text and an
// object per cell.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/controls.h"

namespace kz {

KZ_EXCEPTION_CLASS(EInvalidGridOperation, Exception);

enum TGridOption {
    goFixedVertLine,
    goFixedHorzLine,
    goVertLine,
    goHorzLine,
    goRangeSelect,
    goDrawFocusSelected,
    goRowSizing,
    goColSizing,
    goRowMoving,
    goColMoving,
    goEditing,
    goTabs,
    goRowSelect,
    goAlwaysShowEditor,
    goThumbTracking
};
KZ_DECLARE_ENUM(TGridOption);
using TGridOptions = Set<TGridOption>;
enum TGridDrawStateItem { gdSelected, gdFocused, gdFixed };
KZ_DECLARE_ENUM(TGridDrawStateItem);
using TGridDrawState = Set<TGridDrawStateItem>;

struct TGridCoord {
    int X = 0;
    int Y = 0;
    friend bool operator==(TGridCoord, TGridCoord) = default;
};

struct TGridRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool Contains(int col, int row) const {
        return col >= Left && col <= Right && row >= Top && row <= Bottom;
    }
    friend bool operator==(const TGridRect&, const TGridRect&) = default;
};

using TSelectCellEvent = Event<void(TObject* Sender, int ACol, int ARow, bool& CanSelect)>;
using TDrawCellEvent =
    Event<void(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState State)>;
using TGetEditEvent = Event<void(TObject* Sender, int ACol, int ARow, std::string& Value)>;
using TSetEditEvent = Event<void(TObject* Sender, int ACol, int ARow, const std::string& Value)>;
using TMovedEvent = Event<void(TObject* Sender, int FromIndex, int ToIndex)>;

class TCustomGrid : public TCustomControl {
    KZ_CLASS(TCustomGrid, TCustomControl)
  public:
    explicit TCustomGrid(TComponent* owner);

    int ColCount() const { return colCount_; }
    void SetColCount(int count);
    int RowCount() const { return rowCount_; }
    void SetRowCount(int count);
    // Fixed columns and rows are the headers; there must be one scrolling column and row.
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int count);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int count);
    // Setting a default size resets every column (row) to it.
    int DefaultColWidth() const { return defaultColWidth_; }
    void SetDefaultColWidth(int width);
    int DefaultRowHeight() const { return defaultRowHeight_; }
    void SetDefaultRowHeight(int height);
    int ColWidths(int col) const;
    void SetColWidths(int col, int width);
    int RowHeights(int row) const;
    void SetRowHeights(int row, int height);
    int GridLineWidth() const { return gridLineWidth_; }
    void SetGridLineWidth(int width);
    TColor FixedColor() const { return fixedColor_; }
    void SetFixedColor(TColor color);
    bool DefaultDrawing() const { return defaultDrawing_; }
    void SetDefaultDrawing(bool v) { defaultDrawing_ = v; }
    TGridOptions Options() const { return options_; }
    void SetOptions(TGridOptions options);

    // The current cell. Moving it asks SelectCell (OnSelectCell may refuse), closes the
    // editor and scrolls the cell into view; EInvalidGridOperation outside the grid.
    int Col() const { return current_.X; }
    void SetCol(int col);
    int Row() const { return current_.Y; }
    void SetRow(int row);
    // Moves to a cell in one step (one SelectCell question for both coordinates).
    void FocusCell(int col, int row, bool moveAnchor = true);
    // The selected range; setting it puts the current cell on its bottom-right corner.
    TGridRect Selection() const;
    void SetSelection(const TGridRect& selection);
    int TopRow() const { return topLeft_.Y; }
    void SetTopRow(int row);
    int LeftCol() const { return topLeft_.X; }
    void SetLeftCol(int col);
    int VisibleColCount() const;
    int VisibleRowCount() const;

    // The in-place editor: shown on the current cell when goEditing allows it; its text
    // comes from GetEditText and each change of it goes to SetEditText.
    bool EditorMode() const { return editorMode_; }
    void SetEditorMode(bool v);
    const std::string& InplaceEditText() const { return editText_; }
    // The user types into the editor (the caret goes to the end of the text).
    void SetInplaceEditText(const std::string& text);
    // The editor's caret and selected characters, counted in characters of its text; showing
    // the editor selects its whole text.
    int InplaceEditSelStart() const { return editSelStart_; }
    int InplaceEditSelLength() const { return editSelLength_; }
    void SetInplaceEditSelection(int start, int length);
    // The choices the editor of the current cell offers in a drop-down list; none for a line
    // editor.
    virtual std::vector<std::string> EditorPickList() { return {}; }
    // The user picks one of those choices (an index outside them is ignored).
    virtual void ChooseEditorItem(int index);

    // The cell's rectangle on the client area (empty when scrolled out of view).
    TRect CellRect(int col, int row) const;
    // The cell under a client point; false (and -1, -1) outside every cell.
    bool MouseToCell(int x, int y, int& col, int& row) const;
    // The user clicks a cell.
    void ClickCell(int col, int row);

    // Row and column moves and deletions; the cells' contents move with them.
    void MoveColumn(int from, int to);
    void MoveRow(int from, int to);
    void DeleteColumn(int col);
    void DeleteRow(int row);

    TSelectCellEvent OnSelectCell;
    TDrawCellEvent OnDrawCell;
    TGetEditEvent OnGetEditText;
    TSetEditEvent OnSetEditText;
    TNotifyEvent OnTopLeftChanged;
    TMovedEvent OnColumnMoved;
    TMovedEvent OnRowMoved;

    // Draws every visible cell through DrawCell onto the canvas.
    void Paint() override;
    // Draws one cell at rect (a painting back end's own place for it) onto the canvas.
    void PaintCell(int col, int row, const TRect& rect);
    // How a cell is drawn: fixed, focused, selected.
    TGridDrawState CellState(int col, int row) const;
    void KeyDown(Word& key, TShiftState shift) override;

  protected:
    virtual bool SelectCell(int col, int row);
    virtual void DrawCell(int col, int row, TRect rect, TGridDrawState state);
    virtual std::string GetEditText(int col, int row);
    virtual void SetEditText(int col, int row, const std::string& value);
    virtual bool CanEditShow() const;
    // The grid's dimensions changed (contents beyond them are dropped).
    virtual void SizeChanged(int oldColCount, int oldRowCount);
    virtual void ColumnMoved(int from, int to);
    virtual void RowMoved(int from, int to);
    // The current cell moved (after it was scrolled into view).
    virtual void CurrentChanged(TGridCoord previous) { (void)previous; }
    // True when DrawCell paints each cell's background itself (Paint does not fill first).
    virtual bool DrawsOwnBackground() const { return false; }
    void ShowEditor();
    void HideEditor();
    // Puts a text and selection into the open editor without handing the text to SetEditText
    // (a grid that types into its editor itself, or re-reads the cell); the peer shows it.
    void PutEditor(const std::string& text, int selStart, int selLength);
    void InvalidateCell(int col, int row);
    // Moves the current cell without the click that FocusCell reports.
    void MoveCurrent(int col, int row, bool moveAnchor);

  private:
    void ScrollIntoView();
    void ChangeSize(int cols, int rows);
    void CheckIndex(int col, int row) const;
    int SpanBefore(const std::vector<int>& sizes, int fixed, int first, int index) const;
    // The fixed indexes and those from first on that begin within room pixels.
    std::vector<int> VisibleIndexes(const std::vector<int>& sizes, int fixed, int first,
                                    int room) const;

    int colCount_ = 5;
    int rowCount_ = 5;
    int fixedCols_ = 1;
    int fixedRows_ = 1;
    int defaultColWidth_ = 64;
    int defaultRowHeight_ = 24;
    std::vector<int> colWidths_;
    std::vector<int> rowHeights_;
    int gridLineWidth_ = 1;
    TColor fixedColor_ = clBtnFace;
    bool defaultDrawing_ = true;
    TGridOptions options_{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
    TGridCoord current_{1, 1};
    TGridCoord anchor_{1, 1};
    TGridCoord topLeft_{1, 1};
    bool editorMode_ = false;
    std::string editText_;
    int editSelStart_ = 0;
    int editSelLength_ = 0;
};

class TDrawGrid : public TCustomGrid {
    KZ_CLASS(TDrawGrid, TCustomGrid)
  public:
    using TCustomGrid::TCustomGrid;
};

class TStringGrid;

// A column or row of a string grid as a list of texts; Insert and Delete are not possible.
class TStringGridStrings : public TStrings {
    KZ_CLASS(TStringGridStrings, TStrings)
  public:
    TStringGridStrings(TStringGrid* grid, bool column, int index);
    int Count() const override;
    const std::string& Get(int index) const override;
    void Put(int index, std::string_view s) override;
    TObject* GetObject(int index) const override;
    void PutObject(int index, TObject* object) override;
    // Fills the first empty cell; -1 when there is none.
    int Add(std::string_view s) override;
    void Insert(int index, std::string_view s) override;
    void Delete(int index) override;
    void Clear() override;
    // Copies as many lines as the column (row) has cells; the rest stay.
    void Assign(const TPersistent* src) override;

  private:
    TStringGrid* grid_;
    bool column_;
    int index_;
};

class TStringGrid : public TDrawGrid {
    KZ_CLASS(TStringGrid, TDrawGrid)
  public:
    explicit TStringGrid(TComponent* owner);
    ~TStringGrid() override;

    const std::string& Cells(int col, int row) const;
    void SetCells(int col, int row, std::string_view text);
    TObject* Objects(int col, int row) const;
    void SetObjects(int col, int row, TObject* object);
    // Live views of one column or row.
    TStrings* Cols(int col);
    void SetCols(int col, TStrings* texts) { Cols(col)->Assign(texts); }
    TStrings* Rows(int row);
    void SetRows(int row, TStrings* texts) { Rows(row)->Assign(texts); }

  protected:
    void DrawCell(int col, int row, TRect rect, TGridDrawState state) override;
    std::string GetEditText(int col, int row) override;
    void SetEditText(int col, int row, const std::string& value) override;
    void SizeChanged(int oldColCount, int oldRowCount) override;
    void ColumnMoved(int from, int to) override;
    void RowMoved(int from, int to) override;

  private:
    struct Cell {
        std::string text;
        TObject* object = nullptr;
    };
    Cell* Find(int col, int row);
    const Cell* Find(int col, int row) const;
    Cell& Ensure(int col, int row);

    std::vector<std::vector<Cell>> cells_;  // by row, each as long as its last used column
    std::map<int, std::unique_ptr<TStringGridStrings>> colViews_;
    std::map<int, std::unique_ptr<TStringGridStrings>> rowViews_;
};

}  // namespace kz
