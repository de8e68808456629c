// TCustomGrid, TDrawGrid and TStringGrid.
#include "platform/vcl/grids.h"

#include <algorithm>

#include "platform/rtl/edit_mask.h"

namespace kz {

// The names must follow the order of the enumerators they stand for.
KZ_DEFINE_ENUM(TGridOption, "goFixedVertLine", "goFixedHorzLine", "goVertLine", "goHorzLine",
               "goRangeSelect", "goDrawFocusSelected", "goRowSizing", "goColSizing", "goRowMoving",
               "goColMoving", "goEditing", "goTabs", "goRowSelect", "goAlwaysShowEditor",
               "goThumbTracking")
KZ_DEFINE_ENUM(TGridDrawStateItem, "gdSelected", "gdFocused", "gdFixed")

namespace {
[[noreturn]] void OutOfRange() {
    throw EInvalidGridOperation("Grid index out of range");
}

// Moves one element so the elements in between shift by one. If one index lies past the end, the
// vector first grows with default elements; for example, size 2 moved from 0 to 4 grows to 5 and
// the element ends at index 4. This lets TStringGrid's short, sparse rows be reordered. When both
// indexes lie past the end, nothing happens.
template <class T>
void MoveElement(std::vector<T>& v, int from, int to) {
    if (from == to || from < 0 || to < 0) return;
    if (from >= static_cast<int>(v.size()) && to >= static_cast<int>(v.size())) return;
    int needed = std::max(from, to) + 1;
    if (static_cast<int>(v.size()) < needed) v.resize(static_cast<size_t>(needed));
    T value = std::move(v[static_cast<size_t>(from)]);
    v.erase(v.begin() + from);
    v.insert(v.begin() + to, std::move(value));
}
}  // namespace

// ---- TCustomGrid ---------------------------------------------------------------------------

KZ_DEFINE_CLASS(TCustomGrid, TCustomControl)
void TCustomGrid::DescribeClass(TClassBuilder<TCustomGrid>& b) {
    b.Property("Col", &TCustomGrid::Col, &TCustomGrid::SetCol)
        .Property("ColCount", &TCustomGrid::ColCount, &TCustomGrid::SetColCount)
        .Property("DefaultColWidth", &TCustomGrid::DefaultColWidth,
                  &TCustomGrid::SetDefaultColWidth)
        .Property("DefaultDrawing", &TCustomGrid::DefaultDrawing, &TCustomGrid::SetDefaultDrawing)
        .Property("DefaultRowHeight", &TCustomGrid::DefaultRowHeight,
                  &TCustomGrid::SetDefaultRowHeight)
        .Property("EditorMode", &TCustomGrid::EditorMode, &TCustomGrid::SetEditorMode)
        .Property("FixedColor", &TCustomGrid::FixedColor, &TCustomGrid::SetFixedColor,
                  &TypeInfoColor())
        .Property("FixedCols", &TCustomGrid::FixedCols, &TCustomGrid::SetFixedCols)
        .Property("FixedRows", &TCustomGrid::FixedRows, &TCustomGrid::SetFixedRows)
        .Property("GridLineWidth", &TCustomGrid::GridLineWidth, &TCustomGrid::SetGridLineWidth)
        .Property("LeftCol", &TCustomGrid::LeftCol, &TCustomGrid::SetLeftCol)
        .Property("Options", &TCustomGrid::Options, &TCustomGrid::SetOptions)
        .Property("Row", &TCustomGrid::Row, &TCustomGrid::SetRow)
        .Property("RowCount", &TCustomGrid::RowCount, &TCustomGrid::SetRowCount)
        .Property("TopRow", &TCustomGrid::TopRow, &TCustomGrid::SetTopRow)
        .EventProperty("OnColumnMoved", &TCustomGrid::OnColumnMoved)
        .EventProperty("OnDrawCell", &TCustomGrid::OnDrawCell)
        .EventProperty("OnGetEditText", &TCustomGrid::OnGetEditText)
        .EventProperty("OnRowMoved", &TCustomGrid::OnRowMoved)
        .EventProperty("OnSelectCell", &TCustomGrid::OnSelectCell)
        .EventProperty("OnSetEditText", &TCustomGrid::OnSetEditText)
        .EventProperty("OnTopLeftChanged", &TCustomGrid::OnTopLeftChanged);
}

// colCount_, rowCount_ and the two default sizes must be declared ahead of these vectors, so that
// they already hold their initial values here.
TCustomGrid::TCustomGrid(TComponent* owner)
    : TCustomControl(owner),
      colWidths_(static_cast<size_t>(colCount_), defaultColWidth_),
      rowHeights_(static_cast<size_t>(rowCount_), defaultRowHeight_) {
    SetBounds(0, 0, 320, 120);
    SetTabStop(true);
    SetColor(clWindow);
}

void TCustomGrid::SetColCount(int count) {
    // At least one column always remains. Fixed columns shrink to keep at least one non-fixed
    // column; for example, 3 fixed columns with SetColCount(2) leave 1 fixed.
    if (count < 1) count = 1;
    if (count <= fixedCols_) fixedCols_ = count - 1;
    ChangeSize(count, rowCount_);
}

void TCustomGrid::SetRowCount(int count) {
    if (count < 1) count = 1;
    if (count <= fixedRows_) fixedRows_ = count - 1;
    ChangeSize(colCount_, count);
}

void TCustomGrid::ChangeSize(int cols, int rows) {
    if (cols == colCount_ && rows == rowCount_) return;
    int oldCols = colCount_, oldRows = rowCount_;
    // The editor is closed only when its cell is removed by the new size.
    if (editorMode_ && (current_.X >= cols || current_.Y >= rows)) HideEditor();
    colCount_ = cols;
    rowCount_ = rows;
    // Existing widths and heights are kept; only new columns and rows get the default size.
    colWidths_.resize(static_cast<size_t>(cols), defaultColWidth_);
    rowHeights_.resize(static_cast<size_t>(rows), defaultRowHeight_);
    // The current cell, the anchor and the scroll position stay inside the grid.
    auto clamp = [&](TGridCoord& c) {
        // The min guards the lower bound so it never exceeds the upper one. For example, current
        // (5,5) resized to 3 columns becomes (2,5). topLeft_ is clamped here without raising
        // OnTopLeftChanged.
        c.X = std::clamp(c.X, std::min(fixedCols_, cols - 1), cols - 1);
        c.Y = std::clamp(c.Y, std::min(fixedRows_, rows - 1), rows - 1);
    };
    clamp(current_);
    clamp(anchor_);
    clamp(topLeft_);
    // The SizeChanged hook runs after the counts change but before the Changed notice, so a
    // subclass can trim its own storage to the new size first.
    SizeChanged(oldCols, oldRows);
    Changed("Size");
}

void TCustomGrid::SetFixedCols(int count) {
    // The count must leave at least one scrolling column.
    if (count < 0 || count >= colCount_)
        throw EInvalidGridOperation("Fixed column count must be less than column count");
    if (count == fixedCols_) return;
    fixedCols_ = count;
    // The grid starts over at its first scrolling column: a column that stopped being fixed
    // is shown rather than left scrolled out of view.
    current_.X = anchor_.X = topLeft_.X = count;
    Changed("FixedCols");
}

void TCustomGrid::SetFixedRows(int count) {
    if (count < 0 || count >= rowCount_)
        throw EInvalidGridOperation("Fixed row count must be less than row count");
    if (count == fixedRows_) return;
    fixedRows_ = count;
    current_.Y = anchor_.Y = topLeft_.Y = count;
    Changed("FixedRows");
}

void TCustomGrid::SetDefaultColWidth(int width) {
    // Every column is reset to the new default, including columns whose widths were set
    // individually.
    defaultColWidth_ = std::max(0, width);
    std::fill(colWidths_.begin(), colWidths_.end(), defaultColWidth_);
    Changed("ColWidths");
}

void TCustomGrid::SetDefaultRowHeight(int height) {
    defaultRowHeight_ = std::max(0, height);
    std::fill(rowHeights_.begin(), rowHeights_.end(), defaultRowHeight_);
    Changed("RowHeights");
}

int TCustomGrid::ColWidths(int col) const {
    if (col < 0 || col >= colCount_) OutOfRange();
    return colWidths_[static_cast<size_t>(col)];
}

void TCustomGrid::SetColWidths(int col, int width) {
    // Both accessors are range-checked against the column count and throw EInvalidGridOperation.
    // Negative widths are stored as 0, and such a column is skipped when painting.
    if (col < 0 || col >= colCount_) OutOfRange();
    colWidths_[static_cast<size_t>(col)] = std::max(0, width);
    Changed("ColWidths");
}

int TCustomGrid::RowHeights(int row) const {
    if (row < 0 || row >= rowCount_) OutOfRange();
    return rowHeights_[static_cast<size_t>(row)];
}

void TCustomGrid::SetRowHeights(int row, int height) {
    if (row < 0 || row >= rowCount_) OutOfRange();
    rowHeights_[static_cast<size_t>(row)] = std::max(0, height);
    Changed("RowHeights");
}

void TCustomGrid::SetGridLineWidth(int width) {
    gridLineWidth_ = std::max(0, width);
    Changed("GridLineWidth");
}

void TCustomGrid::SetFixedColor(TColor color) {
    fixedColor_ = color;
    Changed("FixedColor");
}

void TCustomGrid::SetOptions(TGridOptions options) {
    if (options == options_) return;
    options_ = options;
    // When editing stops being allowed, an open editor is closed. goAlwaysShowEditor then reopens
    // it only if ShowEditor's own checks pass.
    if (editorMode_ && !CanEditShow()) HideEditor();
    if (options_.Contains(goAlwaysShowEditor)) ShowEditor();
    Changed("Options");
}

void TCustomGrid::CheckIndex(int col, int row) const {
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_) OutOfRange();
}

void TCustomGrid::SetCol(int col) {
    // Goes through FocusCell, so OnSelectCell can veto the move and Click runs either way. Setting
    // the current value does nothing.
    if (col != current_.X) FocusCell(col, current_.Y, true);
}

void TCustomGrid::SetRow(int row) {
    if (row != current_.Y) FocusCell(current_.X, row, true);
}

void TCustomGrid::FocusCell(int col, int row, bool moveAnchor) {
    // Click runs after the move attempt, whether or not OnSelectCell allowed it.
    MoveCurrent(col, row, moveAnchor);
    Click();
}

void TCustomGrid::MoveCurrent(int col, int row, bool moveAnchor) {
    // An invalid index throws before OnSelectCell is asked. A veto leaves the current cell, the
    // selection and the editor unchanged.
    CheckIndex(col, row);
    if (!SelectCell(col, row)) return;
    if (TGridCoord{col, row} != current_) HideEditor();
    TGridCoord previous = current_;
    current_ = {col, row};
    // With goRangeSelect and moveAnchor false, the anchor stays put and the selection stretches
    // from it to the new current cell. In every other case the selection collapses to one cell.
    if (moveAnchor || !options_.Contains(goRangeSelect)) anchor_ = current_;
    ScrollIntoView();
    Changed("Selection");
    // CurrentChanged runs only on a real move and receives the previous cell, after scrolling and
    // the Selection notice.
    if (previous != current_) CurrentChanged(previous);
    if (options_.Contains(goAlwaysShowEditor)) ShowEditor();
}

bool TCustomGrid::SelectCell(int col, int row) {
    bool canSelect = true;
    OnSelectCell(this, col, row, canSelect);
    return canSelect;
}

TGridRect TCustomGrid::Selection() const {
    // The selection is the rectangle spanned by the anchor and the current cell, in either order.
    // For example, anchor (3,5) and current (1,2) give Left 1, Top 2, Right 3, Bottom 5. Row
    // selection widens it to every scrolling column.
    TGridRect r{std::min(anchor_.X, current_.X), std::min(anchor_.Y, current_.Y),
                std::max(anchor_.X, current_.X), std::max(anchor_.Y, current_.Y)};
    if (options_.Contains(goRowSelect)) {
        r.Left = fixedCols_;
        r.Right = colCount_ - 1;
    }
    return r;
}

void TCustomGrid::SetSelection(const TGridRect& selection) {
    // The rectangle must be normalised, with its corners inside the grid. OnSelectCell and
    // CurrentChanged are not involved, and the current cell becomes the bottom-right corner.
    CheckIndex(selection.Left, selection.Top);
    CheckIndex(selection.Right, selection.Bottom);
    HideEditor();
    anchor_ = {selection.Left, selection.Top};
    current_ = {selection.Right, selection.Bottom};
    ScrollIntoView();
    Changed("Selection");
}

void TCustomGrid::SetTopRow(int row) {
    // The top row is clamped to the scrolling rows. This is only valid because fixedRows_ is kept
    // below rowCount_.
    row = std::clamp(row, fixedRows_, rowCount_ - 1);
    if (row == topLeft_.Y) return;
    topLeft_.Y = row;
    Changed("TopLeft");
    OnTopLeftChanged(this);
}

void TCustomGrid::SetLeftCol(int col) {
    col = std::clamp(col, fixedCols_, colCount_ - 1);
    if (col == topLeft_.X) return;
    topLeft_.X = col;
    Changed("TopLeft");
    OnTopLeftChanged(this);
}

namespace {
// How many cells from first on fit into the room left after the fixed ones (at least one).
int FittingCells(const std::vector<int>& sizes, int fixed, int first, int room, int line) {
    for (int i = 0; i < fixed && i < static_cast<int>(sizes.size()); ++i)
        room -= sizes[static_cast<size_t>(i)] + line;
    int count = 0;
    for (int i = first; i < static_cast<int>(sizes.size()); ++i) {
        room -= sizes[static_cast<size_t>(i)] + line;
        if (room < 0) break;
        ++count;
    }
    return std::max(1, count);
}

// The first scrolled cell from which the cells up to last fit into the room left after the
// fixed ones (last itself when even it does not fit). Walks back only over what fits.
int FirstShowing(const std::vector<int>& sizes, int fixed, int last, int room, int line) {
    for (int i = 0; i < fixed && i < static_cast<int>(sizes.size()); ++i)
        room -= sizes[static_cast<size_t>(i)] + line;
    // With the same sizes and room, last 3 leaves 48. Cell 2 fits (17 left) but cell 1 does not,
    // so the first showing cell is 2.
    room -= sizes[static_cast<size_t>(last)] + line;
    int first = last;
    while (first - 1 >= fixed) {
        int size = sizes[static_cast<size_t>(first - 1)] + line;
        if (room - size < 0) break;
        room -= size;
        --first;
    }
    return first;
}
}  // namespace

int TCustomGrid::VisibleColCount() const {
    return FittingCells(colWidths_, fixedCols_, topLeft_.X, ClientWidth(), gridLineWidth_);
}

int TCustomGrid::VisibleRowCount() const {
    return FittingCells(rowHeights_, fixedRows_, topLeft_.Y, ClientHeight(), gridLineWidth_);
}

void TCustomGrid::ScrollIntoView() {
    TGridCoord topLeft = topLeft_;
    // A fixed current cell never scrolls. Moving before the top-left puts the current cell at the
    // top-left. Moving past the last whole visible cell scrolls just far enough for it to fit; the
    // max keeps that from scrolling backwards.
    if (current_.X >= fixedCols_) {
        if (current_.X < topLeft_.X)
            topLeft_.X = current_.X;
        else if (current_.X >= topLeft_.X + VisibleColCount())
            topLeft_.X = std::max(topLeft_.X, FirstShowing(colWidths_, fixedCols_, current_.X,
                                                           ClientWidth(), gridLineWidth_));
    }
    if (current_.Y >= fixedRows_) {
        if (current_.Y < topLeft_.Y)
            topLeft_.Y = current_.Y;
        else if (current_.Y >= topLeft_.Y + VisibleRowCount())
            topLeft_.Y = std::max(topLeft_.Y, FirstShowing(rowHeights_, fixedRows_, current_.Y,
                                                           ClientHeight(), gridLineWidth_));
    }
    // OnTopLeftChanged fires once, and only when either coordinate moved.
    if (topLeft != topLeft_) {
        Changed("TopLeft");
        OnTopLeftChanged(this);
    }
}

bool TCustomGrid::CanEditShow() const {
    // Editing needs goEditing, no row selection, an enabled grid and a non-fixed current cell.
    return options_.Contains(goEditing) && !options_.Contains(goRowSelect) && Enabled() &&
           current_.X >= fixedCols_ && current_.Y >= fixedRows_;
}

void TCustomGrid::SetEditorMode(bool v) {
    v ? ShowEditor() : HideEditor();
}

void TCustomGrid::ShowEditor() {
    // The editor opens on the cell's edit text with all of it selected. Positions count the
    // elements SplitChars returns.
    if (editorMode_ || !CanEditShow()) return;
    editorMode_ = true;
    editText_ = GetEditText(current_.X, current_.Y);
    editSelStart_ = 0;
    editSelLength_ = static_cast<int>(SplitChars(editText_).size());
    Changed("EditorMode");
}

void TCustomGrid::HideEditor() {
    // Only closes the editor. The text was already written through on each SetInplaceEditText, so
    // nothing is saved here.
    if (!editorMode_) return;
    editorMode_ = false;
    Changed("EditorMode");
}

void TCustomGrid::SetInplaceEditText(const std::string& text) {
    // Ignored when the editor is closed or the text is unchanged. Otherwise the caret moves to the
    // end and the text is written to the cell straight away.
    if (!editorMode_ || text == editText_) return;
    editText_ = text;
    editSelStart_ = static_cast<int>(SplitChars(editText_).size());
    editSelLength_ = 0;
    SetEditText(current_.X, current_.Y, text);
}

void TCustomGrid::SetInplaceEditSelection(int start, int length) {
    int size = static_cast<int>(SplitChars(editText_).size());
    // Clamps the selection into the text; for example, with 5 characters, start 7 and length 3
    // become start 5 and length 0.
    editSelStart_ = std::clamp(start, 0, size);
    editSelLength_ = std::clamp(length, 0, size - editSelStart_);
}

void TCustomGrid::PutEditor(const std::string& text, int selStart, int selLength) {
    // Replaces the editor's text and selection without writing to the cell or raising
    // OnSetEditText, unlike SetInplaceEditText.
    if (!editorMode_) return;
    editText_ = text;
    SetInplaceEditSelection(selStart, selLength);
    Changed("InplaceEditText");
}

void TCustomGrid::ChooseEditorItem(int index) {
    std::vector<std::string> choices = EditorPickList();
    // An index outside the pick list is ignored. The Changed notice that follows is raised even
    // when the chosen text equals the current one.
    if (index < 0 || index >= static_cast<int>(choices.size())) return;
    SetInplaceEditText(choices[static_cast<size_t>(index)]);
    Changed("InplaceEditText");
}

std::string TCustomGrid::GetEditText(int col, int row) {
    // The text starts empty and OnGetEditText supplies it; TStringGrid overrides this to start
    // from the cell's text.
    std::string value;
    OnGetEditText(this, col, row, value);
    return value;
}

void TCustomGrid::SetEditText(int col, int row, const std::string& value) {
    OnSetEditText(this, col, row, value);
}

// These hooks do nothing here; TStringGrid overrides them to keep its cell storage in step with
// the grid.
void TCustomGrid::SizeChanged(int, int) {}
void TCustomGrid::ColumnMoved(int, int) {}
void TCustomGrid::RowMoved(int, int) {}

void TCustomGrid::InvalidateCell(int, int) {
    // Any cell change repaints the whole control.
    Invalidate();
}

std::vector<int> TCustomGrid::VisibleIndexes(const std::vector<int>& sizes, int fixed, int first,
                                             int room) const {
    std::vector<int> out;
    int pos = 0;
    int count = static_cast<int>(sizes.size());
    for (int i = 0; i < std::min(fixed, count) && pos < room; ++i) {
        out.push_back(i);
        pos += sizes[static_cast<size_t>(i)] + gridLineWidth_;
    }
    for (int i = std::max(first, fixed); i < count && pos < room; ++i) {
        out.push_back(i);
        pos += sizes[static_cast<size_t>(i)] + gridLineWidth_;
    }
    return out;
}

int TCustomGrid::SpanBefore(const std::vector<int>& sizes, int fixed, int first, int index) const {
    // This is the pixel offset of a cell: the fixed cells before it plus the scrolled cells from
    // first up to it, each with a grid line. For example, index 3, fixed 1, first 2 gives 21+31 =
    // 52.
    int pos = 0;
    for (int i = 0; i < std::min(index, fixed); ++i)
        pos += sizes[static_cast<size_t>(i)] + gridLineWidth_;
    for (int i = first; i < index; ++i)
        pos += sizes[static_cast<size_t>(i)] + gridLineWidth_;
    return pos;
}

TRect TCustomGrid::CellRect(int col, int row) const {
    // An empty rectangle means the cell is outside the grid, scrolled out before the top-left, or
    // starts beyond the client area. A partly shown cell still gets its full size.
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_) return {};
    if ((col >= fixedCols_ && col < topLeft_.X) || (row >= fixedRows_ && row < topLeft_.Y))
        return {};
    int x = SpanBefore(colWidths_, fixedCols_, topLeft_.X, col);
    int y = SpanBefore(rowHeights_, fixedRows_, topLeft_.Y, row);
    if (x >= ClientWidth() || y >= ClientHeight()) return {};
    return Bounds(x, y, colWidths_[static_cast<size_t>(col)],
                  rowHeights_[static_cast<size_t>(row)]);
}

bool TCustomGrid::MouseToCell(int x, int y, int& col, int& row) const {
    col = row = -1;
    // Only the cells shown up to the point are looked at: the cost follows what is shown.
    auto find = [&](const std::vector<int>& sizes, int fixed, int first, int at) {
        int pos = 0;
        // Passing at+1 as the room stops the list at the cell holding the point. A grid line
        // belongs to the cell before it. For example, x = 25 with the sizes above passes cell 0
        // (ending at 21) and lands in cell 2.
        for (int i : VisibleIndexes(sizes, fixed, first, at + 1)) {
            int end = pos + sizes[static_cast<size_t>(i)] + gridLineWidth_;
            if (at < end) return i;
            pos = end;
        }
        return -1;
    };
    if (x < 0 || y < 0 || x >= ClientWidth() || y >= ClientHeight()) return false;
    col = find(colWidths_, fixedCols_, topLeft_.X, x);
    row = find(rowHeights_, fixedRows_, topLeft_.Y, y);
    if (col < 0 || row < 0) {
        col = row = -1;
        return false;
    }
    return true;
}

void TCustomGrid::ClickCell(int col, int row) {
    // Clicks on fixed cells or outside the grid do not move the focus.
    if (col < fixedCols_ || row < fixedRows_ || col >= colCount_ || row >= rowCount_) return;
    FocusCell(col, row, true);
}

void TCustomGrid::MoveColumn(int from, int to) {
    // Row 0 always exists, so only the column indexes are checked. Just the widths move here;
    // ColumnMoved moves the cell data, and the current cell keeps its coordinates.
    CheckIndex(from, 0);
    CheckIndex(to, 0);
    if (from == to) return;
    HideEditor();
    MoveElement(colWidths_, from, to);
    ColumnMoved(from, to);
    OnColumnMoved(this, from, to);
    Changed("Cells");
}

void TCustomGrid::MoveRow(int from, int to) {
    CheckIndex(0, from);
    CheckIndex(0, to);
    if (from == to) return;
    HideEditor();
    MoveElement(rowHeights_, from, to);
    RowMoved(from, to);
    OnRowMoved(this, from, to);
    Changed("Cells");
}

void TCustomGrid::DeleteColumn(int col) {
    // The column is moved to the end and then dropped. Because SetColCount keeps at least one
    // column, deleting the only column leaves it in place with its contents, since the size does
    // not change.
    MoveColumn(col, colCount_ - 1);
    SetColCount(colCount_ - 1);
}

void TCustomGrid::DeleteRow(int row) {
    MoveRow(row, rowCount_ - 1);
    SetRowCount(rowCount_ - 1);
}

void TCustomGrid::Paint() {
    TCanvas* canvas = Canvas();
    // Earlier recorded operations are discarded and the control's font is copied in, so every
    // repaint records afresh.
    canvas->Clear();
    canvas->Font.Assign(Font());
    // Only the cells on the client area are drawn: the fixed ones and those from the top-left
    // scrolled cell on, as far as the area reaches.
    std::vector<int> rows = VisibleIndexes(rowHeights_, fixedRows_, topLeft_.Y, ClientHeight());
    std::vector<int> cols = VisibleIndexes(colWidths_, fixedCols_, topLeft_.X, ClientWidth());
    for (int row : rows) {
        for (int col : cols) {
            TRect r = CellRect(col, row);
            // Zero-size cells and cells CellRect reports as off-screen are skipped.
            if (r.Width() <= 0 || r.Height() <= 0) continue;
            PaintCell(col, row, r);
        }
    }
    // OnPaint runs last, so a handler draws over the cells.
    OnPaint(this);
}

TGridDrawState TCustomGrid::CellState(int col, int row) const {
    TGridDrawState state;
    bool fixed = col < fixedCols_ || row < fixedRows_;
    // Only a non-fixed cell can be focused or selected.
    bool focused = !fixed && TGridCoord{col, row} == current_;
    if (fixed) state.Include(gdFixed);
    if (focused) state.Include(gdFocused);
    // The focused cell shows as selected only in row selection or when asked to.
    if (!fixed && Selection().Contains(col, row) &&
        (!focused || options_.Contains(goRowSelect) || options_.Contains(goDrawFocusSelected)))
        state.Include(gdSelected);
    return state;
}

void TCustomGrid::PaintCell(int col, int row, const TRect& rect) {
    TGridDrawState state = CellState(col, row);
    // The background is filled only when default drawing is on and the subclass does not draw its
    // own. The priority is fixed colour, then highlight, then the grid colour.
    if (defaultDrawing_ && !DrawsOwnBackground()) {
        Canvas()->BrushColor = state.Contains(gdFixed)      ? fixedColor_
                               : state.Contains(gdSelected) ? clHighlight
                                                            : Color();
        Canvas()->FillRect(rect);
    }
    DrawCell(col, row, rect, state);
}

void TCustomGrid::DrawCell(int col, int row, TRect rect, TGridDrawState state) {
    OnDrawCell(this, col, row, rect, state);
}

void TCustomGrid::KeyDown(Word& key, TShiftState shift) {
    // The base handler can consume the key by setting it to 0, and the grid then does nothing.
    TCustomControl::KeyDown(key, shift);
    if (key == 0) return;
    TGridCoord target = current_;
    bool ctrl = shift.Contains(ssCtrl);
    switch (key) {
        case VK_UP:
            --target.Y;
            break;
        case VK_DOWN:
            ++target.Y;
            break;
        case VK_LEFT:
            // In row selection the whole row is selected, so Left and Right are left unhandled.
            if (options_.Contains(goRowSelect)) return;
            --target.X;
            break;
        case VK_RIGHT:
            if (options_.Contains(goRowSelect)) return;
            ++target.X;
            break;
        case VK_PRIOR:
            target.Y -= VisibleRowCount();
            break;
        case VK_NEXT:
            target.Y += VisibleRowCount();
            break;
        case VK_HOME:
            if (ctrl)
                target.Y = fixedRows_;
            else
                target.X = fixedCols_;
            break;
        case VK_END:
            if (ctrl)
                target.Y = rowCount_ - 1;
            else
                target.X = colCount_ - 1;
            break;
        case VK_TAB:
            if (!options_.Contains(goTabs)) return;
            // Tab runs through the cells line by line and wraps at the ends.
            if (shift.Contains(ssShift)) {
                if (--target.X < fixedCols_) {
                    target.X = colCount_ - 1;
                    if (--target.Y < fixedRows_) target.Y = rowCount_ - 1;
                }
            } else if (++target.X >= colCount_) {
                target.X = fixedCols_;
                if (++target.Y >= rowCount_) target.Y = fixedRows_;
            }
            // Tab clears the key so it is not passed on. This also stops Shift+Tab from extending
            // the selection below.
            key = 0;
            break;
        case VK_F2:
            if (options_.Contains(goEditing)) ShowEditor();
            return;
        default:
            return;
    }
    // Every move is clamped into the scrolling cells, so Page Up near the top stops at the first
    // scrolling row.
    target.X = std::clamp(target.X, fixedCols_, colCount_ - 1);
    target.Y = std::clamp(target.Y, fixedRows_, rowCount_ - 1);
    bool extend = shift.Contains(ssShift) && key != 0 && options_.Contains(goRangeSelect);
    if (target != current_) FocusCell(target.X, target.Y, !extend);
}

// ---- TStringGridStrings --------------------------------------------------------------------

KZ_DEFINE_CLASS(TStringGridStrings, TStrings)
void TStringGridStrings::DescribeClass(TClassBuilder<TStringGridStrings>&) {}

// A strings view over one line of the grid. With column true, index_ is a column and the entries
// run down its rows; otherwise index_ is a row and the entries run across its columns.
TStringGridStrings::TStringGridStrings(TStringGrid* grid, bool column, int index)
    : grid_(grid), column_(column), index_(index) {}

int TStringGridStrings::Count() const {
    return column_ ? grid_->RowCount() : grid_->ColCount();
}

const std::string& TStringGridStrings::Get(int index) const {
    CheckIndex(index, Count());
    return column_ ? grid_->Cells(index_, index) : grid_->Cells(index, index_);
}

void TStringGridStrings::Put(int index, std::string_view s) {
    CheckIndex(index, Count());
    column_ ? grid_->SetCells(index_, index, s) : grid_->SetCells(index, index_, s);
}

TObject* TStringGridStrings::GetObject(int index) const {
    CheckIndex(index, Count());
    return column_ ? grid_->Objects(index_, index) : grid_->Objects(index, index_);
}

void TStringGridStrings::PutObject(int index, TObject* object) {
    CheckIndex(index, Count());
    column_ ? grid_->SetObjects(index_, index, object) : grid_->SetObjects(index, index_, object);
}

int TStringGridStrings::Add(std::string_view s) {
    // Takes the first empty cell in the line and returns -1 when none is free. An empty string is
    // stored as a blank so the cell counts as taken.
    for (int i = 0; i < Count(); ++i) {
        if (!Get(i).empty()) continue;
        // An empty text would leave the cell looking free; a blank marks it taken.
        Put(i, s.empty() ? std::string_view(" ") : s);
        return i;
    }
    return -1;
}

void TStringGridStrings::Insert(int, std::string_view) {
    throw EInvalidGridOperation("Cannot insert or delete rows from grid");
}

void TStringGridStrings::Delete(int) {
    throw EInvalidGridOperation("Cannot insert or delete rows from grid");
}

void TStringGridStrings::Clear() {
    // Empties every cell in the line, both text and object. Storage may grow to hold the empty
    // values.
    for (int i = 0; i < Count(); ++i) {
        Put(i, "");
        PutObject(i, nullptr);
    }
}

void TStringGridStrings::Assign(const TPersistent* src) {
    auto other = As<TStrings>(src);
    if (!other) {
        TStrings::Assign(src);
        return;
    }
    if (other == this) return;
    // Copies up to the shorter of the two lengths. Cells past the source's length keep their old
    // contents.
    int n = std::min(Count(), other->Count());
    for (int i = 0; i < n; ++i) {
        Put(i, other->Get(i));
        PutObject(i, other->GetObject(i));
    }
}

// ---- TStringGrid ---------------------------------------------------------------------------

KZ_DEFINE_CLASS(TDrawGrid, TCustomGrid)
void TDrawGrid::DescribeClass(TClassBuilder<TDrawGrid>&) {}

KZ_DEFINE_CLASS(TStringGrid, TDrawGrid)
void TStringGrid::DescribeClass(TClassBuilder<TStringGrid>&) {}

TStringGrid::TStringGrid(TComponent* owner) : TDrawGrid(owner) {}

TStringGrid::~TStringGrid() = default;

TStringGrid::Cell* TStringGrid::Find(int col, int row) {
    // Cells are stored sparsely: rows and cells exist only up to the highest index written, and a
    // missing one reads as empty text and a null object.
    if (row < 0 || col < 0 || row >= static_cast<int>(cells_.size())) return nullptr;
    auto& line = cells_[static_cast<size_t>(row)];
    return col < static_cast<int>(line.size()) ? &line[static_cast<size_t>(col)] : nullptr;
}

const TStringGrid::Cell* TStringGrid::Find(int col, int row) const {
    return const_cast<TStringGrid*>(this)->Find(col, row);
}

TStringGrid::Cell& TStringGrid::Ensure(int col, int row) {
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) OutOfRange();
    // Range-checked against the grid size, then grown on demand. For example, the first
    // SetCells(3, 5) creates six rows, and row 5 holds four cells.
    if (row >= static_cast<int>(cells_.size())) cells_.resize(static_cast<size_t>(row) + 1);
    auto& line = cells_[static_cast<size_t>(row)];
    if (col >= static_cast<int>(line.size())) line.resize(static_cast<size_t>(col) + 1);
    return line[static_cast<size_t>(col)];
}

const std::string& TStringGrid::Cells(int col, int row) const {
    // A read of a missing cell returns a shared empty string and allocates no storage.
    static const std::string empty;
    const Cell* cell = Find(col, row);
    return cell ? cell->text : empty;
}

void TStringGrid::SetCells(int col, int row, std::string_view text) {
    Cell& cell = Ensure(col, row);
    // Writing the same text triggers no repaint and no Changed notice.
    if (cell.text == text) return;
    cell.text = std::string(text);
    InvalidateCell(col, row);
    Changed("Cells");
}

TObject* TStringGrid::Objects(int col, int row) const {
    const Cell* cell = Find(col, row);
    return cell ? cell->object : nullptr;
}

void TStringGrid::SetObjects(int col, int row, TObject* object) {
    // Setting an object raises no Changed notice and no repaint.
    Ensure(col, row).object = object;
}

TStrings* TStringGrid::Cols(int col) {
    if (col < 0 || col >= ColCount()) OutOfRange();
    // One view per index is created on first request and kept in the grid's map, so repeated calls
    // return the same object.
    auto& view = colViews_[col];
    if (!view) view = std::make_unique<TStringGridStrings>(this, true, col);
    return view.get();
}

TStrings* TStringGrid::Rows(int row) {
    if (row < 0 || row >= RowCount()) OutOfRange();
    auto& view = rowViews_[row];
    if (!view) view = std::make_unique<TStringGridStrings>(this, false, row);
    return view.get();
}

void TStringGrid::DrawCell(int col, int row, TRect rect, TGridDrawState state) {
    // The text starts two pixels in from the cell's top-left and is clipped to the cell.
    // OnDrawCell runs after it and can draw over it.
    if (DefaultDrawing()) Canvas()->TextRect(rect, rect.Left + 2, rect.Top + 2, Cells(col, row));
    TDrawGrid::DrawCell(col, row, rect, state);
}

std::string TStringGrid::GetEditText(int col, int row) {
    std::string value = Cells(col, row);
    // OnGetEditText sees the stored text and may replace it.
    OnGetEditText(this, col, row, value);
    return value;
}

void TStringGrid::SetEditText(int col, int row, const std::string& value) {
    // The cell is written first, then OnSetEditText is raised through the base.
    SetCells(col, row, value);
    TDrawGrid::SetEditText(col, row, value);
}

void TStringGrid::SizeChanged(int, int) {
    // Storage past the new row and column counts is dropped. Text in removed rows or columns is
    // gone, and growing the grid again brings back empty cells.
    if (static_cast<int>(cells_.size()) > RowCount())
        cells_.resize(static_cast<size_t>(RowCount()));
    for (auto& line : cells_)
        if (static_cast<int>(line.size()) > ColCount())
            line.resize(static_cast<size_t>(ColCount()));
}

void TStringGrid::ColumnMoved(int from, int to) {
    // Each stored row is reordered on its own. MoveElement grows rows that are too short to hold
    // the target index, and leaves alone rows shorter than both indexes.
    for (auto& line : cells_)
        MoveElement(line, from, to);
}

void TStringGrid::RowMoved(int from, int to) {
    MoveElement(cells_, from, to);
}

}  // namespace kz
