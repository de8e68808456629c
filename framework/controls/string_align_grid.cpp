// TGridStrings and TStringAlignGrid.
#include "framework/controls/string_align_grid.h"

#include <algorithm>

#include "platform/rtl/edit_mask.h"
#include "platform/rtl/properties.h"
#include "platform/vcl/backend.h"

namespace kz {

namespace {
// Glues the split characters back into one string.
std::string Join(const std::vector<std::string>& chars) {
    std::string out;
    for (const auto& c : chars)
        out += c;
    return out;
}

// Counts characters as SplitChars splits them, not bytes. The editor's caret and selection
// positions use the same units.
int CharCount(const std::string& text) {
    return static_cast<int>(SplitChars(text).size());
}

// Only the characters are checked, not their order or count, so "1-2.3." passes.
bool IsNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// Where an index stands after the element at from moved to to.
int Moved(int index, int from, int to) {
    if (index == from) return to;
    if (from < to && index > from && index <= to) return index - 1;
    if (from > to && index >= to && index < from) return index + 1;
    return index;
}
}  // namespace

// ---- TGridStrings --------------------------------------------------------------------------

KZ_DEFINE_CLASS(TGridStrings, TStringList)
void TGridStrings::DescribeClass(TClassBuilder<TGridStrings>&) {}

// Stores one line as display, tab, value. The display part must not contain a tab, because the
// first tab is where the line is split.
void TGridStrings::AddItem(std::string_view display, std::string_view value) {
    std::string line(display);
    line += '\t';
    line += value;
    Add(line);
}

std::string TGridStrings::DisplayText(int index) const {
    const std::string& line = Get(index);
    // When there is no tab, find gives npos and the whole line is the display text.
    return line.substr(0, line.find('\t'));
}

std::string TGridStrings::StoredValue(int index) const {
    const std::string& line = Get(index);
    size_t tab = line.find('\t');
    // A line without a tab serves as both display text and value.
    return tab == std::string::npos ? line : line.substr(tab + 1);
}

// A linear search; with duplicates, the first match wins.
int TGridStrings::IndexOfDisplay(std::string_view display) const {
    for (int i = 0; i < Count(); ++i)
        if (DisplayText(i) == display) return i;
    return -1;
}

int TGridStrings::IndexOfValue(std::string_view value) const {
    for (int i = 0; i < Count(); ++i)
        if (StoredValue(i) == value) return i;
    return -1;
}

std::string TGridStrings::ValueOf(std::string_view display) const {
    int i = IndexOfDisplay(display);
    // A display text that is not in the list passes through unchanged as its own value, so free
    // text is stored as typed.
    return i < 0 ? std::string(display) : StoredValue(i);
}

std::string TGridStrings::DisplayOf(std::string_view value) const {
    int i = IndexOfValue(value);
    return i < 0 ? std::string(value) : DisplayText(i);
}

std::vector<std::string> TGridStrings::DisplayTexts() const {
    std::vector<std::string> out;
    out.reserve(static_cast<size_t>(Count()));
    for (int i = 0; i < Count(); ++i)
        out.push_back(DisplayText(i));
    return out;
}

// ---- TStringAlignGrid ----------------------------------------------------------------------

KZ_DEFINE_CLASS(TStringAlignGrid, TStringGrid)
void TStringAlignGrid::DescribeClass(TClassBuilder<TStringAlignGrid>& b) {
    b.Property("Alignment", &TStringAlignGrid::Alignment, &TStringAlignGrid::SetAlignment)
        .Property("AutoEditNextCell", &TStringAlignGrid::AutoEditNextCell,
                  &TStringAlignGrid::SetAutoEditNextCell)
        .EventProperty("OnCellChanged", &TStringAlignGrid::OnCellChanged)
        .EventProperty("OnValidateCell", &TStringAlignGrid::OnValidateCell);
}

TStringAlignGrid::TStringAlignGrid(TComponent* owner) : TStringGrid(owner) {}

TStringAlignGrid::~TStringAlignGrid() = default;

void TStringAlignGrid::SetAlignment(TAlignment alignment) {
    // Setting the same alignment again does not repaint or signal a change.
    if (alignment == alignment_) return;
    alignment_ = alignment;
    Invalidate();
    Changed("Alignment");
}

void TStringAlignGrid::CheckCell(int col, int row) const {
    // Any negative index, or one at or beyond the current size, throws.
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount())
        throw EInvalidGridOperation("Grid index out of range");
}

// operator[] creates the entry on first use, so asking for settings makes a stored entry. Row and
// column checks use index 0 for the other axis, so a grid with no columns also rejects row
// settings, and vice versa.
TStringAlignGrid::TCellSettings& TStringAlignGrid::Settings(TLevel level, int col, int row) {
    switch (level) {
        case TLevel::Cell:
            CheckCell(col, row);
            return cells_[{col, row}];
        case TLevel::Row:
            CheckCell(0, row);
            return rows_[row];
        case TLevel::Col:
        default:
            CheckCell(col, 0);
            return cols_[col];
    }
}

// The order is cell, then row, then column. Row settings skip fixed columns and column settings
// skip fixed rows. Example: with one fixed column and one fixed row, cell (0,3) ignores row 3's
// settings but takes column 0's.
std::vector<const TStringAlignGrid::TCellSettings*> TStringAlignGrid::Chain(int col,
                                                                            int row) const {
    std::vector<const TCellSettings*> chain;
    if (auto it = cells_.find({col, row}); it != cells_.end()) chain.push_back(&it->second);
    if (col >= FixedCols())
        if (auto it = rows_.find(row); it != rows_.end()) chain.push_back(&it->second);
    if (row >= FixedRows())
        if (auto it = cols_.find(col); it != cols_.end()) chain.push_back(&it->second);
    return chain;
}

template <class T>
std::optional<T> TStringAlignGrid::Resolve(int col, int row,
                                           std::optional<T> TCellSettings::*member) const {
    // The first level that sets the attribute wins: cell over row over column. Unset everywhere
    // gives nullopt, and the caller picks the grid-wide default.
    for (const TCellSettings* s : Chain(col, row))
        if (s->*member) return s->*member;
    return std::nullopt;
}

template <class T>
void TStringAlignGrid::Set(TLevel level, int col, int row, std::optional<T> TCellSettings::*member,
                           std::optional<T> value) {
    // Assigning nullopt clears just this attribute at this level, so lookups fall through to the
    // next level. The entry itself stays in its map.
    Settings(level, col, row).*member = std::move(value);
    SettingsChanged(level, col, row);
}

void TStringAlignGrid::SettingsChanged(TLevel level, int col, int row) {
    Invalidate();
    // An unchanged editor on an affected cell shows the cell anew (its mask or list may have
    // changed); a changed one keeps what the user typed.
    if (!EditorMode() || editorModified_) return;
    // A cell change affects only the current cell, a row change only the current row, and a column
    // change only the current column.
    bool affected = level == TLevel::Cell  ? col == Col() && row == Row()
                    : level == TLevel::Row ? row == Row()
                                           : col == Col();
    if (!affected) return;
    std::string text = GetEditText(Col(), Row());
    // Reloads the cell and selects the whole text, as a freshly opened editor does.
    PutEditor(text, 0, CharCount(text));
    Changed("EditorMode");
}

void TStringAlignGrid::SetAlignCell(int col, int row, std::optional<TAlignment> alignment) {
    Set(TLevel::Cell, col, row, &TCellSettings::Alignment, alignment);
}
// Row setters pass column 0 and column setters row 0, only to satisfy the range check.
void TStringAlignGrid::SetAlignRow(int row, std::optional<TAlignment> alignment) {
    Set(TLevel::Row, 0, row, &TCellSettings::Alignment, alignment);
}
void TStringAlignGrid::SetAlignCol(int col, std::optional<TAlignment> alignment) {
    Set(TLevel::Col, col, 0, &TCellSettings::Alignment, alignment);
}
void TStringAlignGrid::SetColorCell(int col, int row, std::optional<TColor> color) {
    Set(TLevel::Cell, col, row, &TCellSettings::Color, color);
}
void TStringAlignGrid::SetColorRow(int row, std::optional<TColor> color) {
    Set(TLevel::Row, 0, row, &TCellSettings::Color, color);
}
void TStringAlignGrid::SetColorCol(int col, std::optional<TColor> color) {
    Set(TLevel::Col, col, 0, &TCellSettings::Color, color);
}
void TStringAlignGrid::SetFontColorCell(int col, int row, std::optional<TColor> color) {
    Set(TLevel::Cell, col, row, &TCellSettings::FontColor, color);
}
void TStringAlignGrid::SetFontColorRow(int row, std::optional<TColor> color) {
    Set(TLevel::Row, 0, row, &TCellSettings::FontColor, color);
}
void TStringAlignGrid::SetFontColorCol(int col, std::optional<TColor> color) {
    Set(TLevel::Col, col, 0, &TCellSettings::FontColor, color);
}
void TStringAlignGrid::SetFontStyleCell(int col, int row, std::optional<TFontStyles> style) {
    Set(TLevel::Cell, col, row, &TCellSettings::FontStyle, style);
}
void TStringAlignGrid::SetFontStyleRow(int row, std::optional<TFontStyles> style) {
    Set(TLevel::Row, 0, row, &TCellSettings::FontStyle, style);
}
void TStringAlignGrid::SetFontStyleCol(int col, std::optional<TFontStyles> style) {
    Set(TLevel::Col, col, 0, &TCellSettings::FontStyle, style);
}
void TStringAlignGrid::SetEditMaskCell(int col, int row, std::optional<std::string> mask) {
    Set(TLevel::Cell, col, row, &TCellSettings::EditMask, std::move(mask));
}
void TStringAlignGrid::SetEditMaskRow(int row, std::optional<std::string> mask) {
    Set(TLevel::Row, 0, row, &TCellSettings::EditMask, std::move(mask));
}
void TStringAlignGrid::SetEditMaskCol(int col, std::optional<std::string> mask) {
    Set(TLevel::Col, col, 0, &TCellSettings::EditMask, std::move(mask));
}
void TStringAlignGrid::SetNumberOnlyCell(int col, int row, std::optional<bool> numberOnly) {
    Set(TLevel::Cell, col, row, &TCellSettings::NumberOnly, numberOnly);
}
void TStringAlignGrid::SetNumberOnlyRow(int row, std::optional<bool> numberOnly) {
    Set(TLevel::Row, 0, row, &TCellSettings::NumberOnly, numberOnly);
}
void TStringAlignGrid::SetNumberOnlyCol(int col, std::optional<bool> numberOnly) {
    Set(TLevel::Col, col, 0, &TCellSettings::NumberOnly, numberOnly);
}

namespace {
// The list is created on first access, so callers can fill it straight away.
TGridStrings* ListOf(std::unique_ptr<TGridStrings>& list) {
    if (!list) list = std::make_unique<TGridStrings>();
    return list.get();
}
}  // namespace

// Asking for a pick list creates the cell entry and an empty list. An empty list is passed over by
// CellPickList, so it does not hide a row or column list.
TGridStrings* TStringAlignGrid::PickListCell(int col, int row) {
    return ListOf(Settings(TLevel::Cell, col, row).PickList);
}
TGridStrings* TStringAlignGrid::PickListRow(int row) {
    return ListOf(Settings(TLevel::Row, 0, row).PickList);
}
TGridStrings* TStringAlignGrid::PickListCol(int col) {
    return ListOf(Settings(TLevel::Col, col, 0).PickList);
}

void TStringAlignGrid::ResetCell(int col, int row) {
    // Removes every cell-level attribute, pick list included. Row and column settings still apply
    // afterwards.
    CheckCell(col, row);
    cells_.erase({col, row});
    SettingsChanged(TLevel::Cell, col, row);
}

TAlignment TStringAlignGrid::CellAlignment(int col, int row) const {
    return Resolve(col, row, &TCellSettings::Alignment).value_or(alignment_);
}

TColor TStringAlignGrid::CellColor(int col, int row) const {
    bool fixed = col < FixedCols() || row < FixedRows();
    // An unset colour falls back to FixedColor in fixed rows and columns, and to the grid's Color
    // elsewhere.
    return Resolve(col, row, &TCellSettings::Color).value_or(fixed ? FixedColor() : Color());
}

TColor TStringAlignGrid::CellFontColor(int col, int row) const {
    return Resolve(col, row, &TCellSettings::FontColor).value_or(Font()->GetColor());
}

TFontStyles TStringAlignGrid::CellFontStyle(int col, int row) const {
    return Resolve(col, row, &TCellSettings::FontStyle).value_or(Font()->GetStyle());
}

std::string TStringAlignGrid::CellEditMask(int col, int row) const {
    return Resolve(col, row, &TCellSettings::EditMask).value_or(std::string());
}

bool TStringAlignGrid::CellNumberOnly(int col, int row) const {
    return Resolve(col, row, &TCellSettings::NumberOnly).value_or(false);
}

const TGridStrings* TStringAlignGrid::CellPickList(int col, int row) const {
    // Empty lists are skipped, so the first non-empty list along the chain applies.
    for (const TCellSettings* s : Chain(col, row))
        if (s->PickList && s->PickList->Count() > 0) return s->PickList.get();
    return nullptr;
}

std::string TStringAlignGrid::StoredValue(int col, int row) const {
    const std::string& text = Cells(col, row);
    const TGridStrings* list = CellPickList(col, row);
    // Cells hold display texts; this maps one back to its stored value. Text not found in the list
    // is returned as it is.
    return list ? list->ValueOf(text) : text;
}

// ---- painting ------------------------------------------------------------------------------

void TStringAlignGrid::DrawCell(int col, int row, TRect rect, TGridDrawState state) {
    // Example: in a cell from 100 to 180, a 30-pixel text starts at 102 when left-aligned, 148
    // when right-aligned and 125 when centred, always 2 pixels below the top.
    if (DefaultDrawing()) {
        TCanvas* canvas = Canvas();
        bool selected = state.Contains(gdSelected);
        // A selected cell uses the highlight colours instead of its own.
        canvas->BrushColor = selected ? clHighlight : CellColor(col, row);
        canvas->FillRect(rect);
        canvas->Font.Assign(Font());
        canvas->Font.SetColor(selected ? clHighlightText : CellFontColor(col, row));
        canvas->Font.SetStyle(CellFontStyle(col, row));
        const std::string& text = Cells(col, row);
        int width = canvas->TextWidth(text);
        int x = rect.Left + 2;
        switch (CellAlignment(col, row)) {
            case taRightJustify:
                x = rect.Right - 2 - width;
                break;
            case taCenter:
                x = rect.Left + (rect.Width() - width) / 2;
                break;
            case taLeftJustify:
                break;
        }
        // TextRect clips to the cell, so a text too wide does not spill into its neighbours.
        canvas->TextRect(rect, x, rect.Top + 2, text);
    }
    // The drawing event, without the plain text drawing of the string grid.
    TDrawGrid::DrawCell(col, row, rect, state);  // NOLINT(bugprone-parent-virtual-call)
}

// ---- editing -------------------------------------------------------------------------------

std::string TStringAlignGrid::GetEditText(int col, int row) {
    // The editor opens (or re-reads the cell): nothing typed yet.
    editorModified_ = false;
    // Also called to refresh the editor, because it resets the modified flag. Escape,
    // SettingsChanged and CommitEditor all rely on that.
    std::string text = TStringGrid::GetEditText(col, row);
    std::string mask = CellEditMask(col, row);
    // The stored text is shown laid out in the cell's mask, when there is one.
    if (!mask.empty()) text = TEditMask(mask).Format(text);
    return text;
}

void TStringAlignGrid::SetEditText(int col, int row, const std::string& value) {
    // Text from outside the grid's own typing (the screen's editor, a paste) passes the same
    // filters as typed keys.
    std::string text = value;
    // A mask takes precedence over NumberOnly. Example: NumberOnly without a mask turns "12a-3"
    // into "12-3".
    if (std::string mask = CellEditMask(col, row); !mask.empty()) {
        text = TEditMask(mask).FormatEditText(value);
    } else if (CellNumberOnly(col, row)) {
        std::erase_if(text, [](char c) { return !IsNumberChar(c); });
    }
    if (text != InplaceEditText())
        PutEditor(text, std::min(InplaceEditSelStart(), CharCount(text)), 0);
    editorModified_ = true;
    // The cell itself takes the text when it is left (CommitEditor), so the string grid's own
    // storing is passed over.
    TDrawGrid::SetEditText(col, row, text);  // NOLINT(bugprone-parent-virtual-call)
}

std::string TStringAlignGrid::EditorValue() const {
    const std::string& text = InplaceEditText();
    std::string mask = CellEditMask(Col(), Row());
    if (mask.empty()) return text;
    // Unformat strips the mask's literals, so the stored text holds only the input.
    TEditMask m(mask);
    // A mask left blank stores nothing rather than its literals.
    if (m.InputText(text).find_first_not_of(' ') == std::string::npos) return {};
    return m.Unformat(text);
}

// Returns true when nothing is pending. A refusal from OnValidateCell returns false and leaves the
// modified flag set, so the typed text stays pending.
bool TStringAlignGrid::CommitEditor() {
    if (!EditorModified()) return true;
    int col = Col(), row = Row();
    std::string text = EditorValue();
    bool accept = true;
    OnValidateCell(this, col, row, text, accept);
    if (!accept) return false;
    editorModified_ = false;
    // When the cell no longer exists, the text is dropped but the commit still counts as done.
    if (col >= ColCount() || row >= RowCount()) return true;
    SetCells(col, row, text);
    // The editor shows the stored text as formatted again, with the caret at its end. GetEditText
    // clears the modified flag once more.
    if (EditorMode() && col == Col() && row == Row()) {
        std::string shown = GetEditText(col, row);
        PutEditor(shown, CharCount(shown), 0);
    }
    // OnCellChanged fires only after a successful store.
    OnCellChanged(this, col, row);
    return true;
}

// Only display texts are offered; values come back later through StoredValue.
std::vector<std::string> TStringAlignGrid::EditorPickList() {
    const TGridStrings* list = CellPickList(Col(), Row());
    return list ? list->DisplayTexts() : std::vector<std::string>{};
}

void TStringAlignGrid::ChooseEditorItem(int index) {
    std::vector<std::string> choices = EditorPickList();
    if (!EditorMode() || index < 0 || index >= static_cast<int>(choices.size())) return;
    const std::string& text = choices[static_cast<size_t>(index)];
    // The chosen display text goes through the same filtering as typing, and is stored at once.
    PutTyped(text, CharCount(text));
    CommitEditor();
}

bool TStringAlignGrid::SelectCell(int col, int row) {
    // Leaving the edited cell stores its text first; a refused text keeps the cell.
    if ((col != Col() || row != Row()) && !CommitEditor()) return false;
    return TStringGrid::SelectCell(col, row);
}

// Shows the text first, then runs it through SetEditText, which filters it and marks the editor
// modified.
void TStringAlignGrid::PutTyped(const std::string& text, int caret) {
    PutEditor(text, caret, 0);
    SetEditText(Col(), Row(), text);
}

// Replaces the selection with the character and puts the caret after it. Example: "abc" with start
// 1 and length 1, typing x, gives "axc" with the caret at 2.
void TStringAlignGrid::TypePlain(const std::string& ch) {
    std::vector<std::string> chars = SplitChars(InplaceEditText());
    int start = InplaceEditSelStart();
    int length = InplaceEditSelLength();
    chars.erase(chars.begin() + start, chars.begin() + start + length);
    chars.insert(chars.begin() + start, ch);
    PutTyped(Join(chars), start + 1);
}

void TStringAlignGrid::TypeMasked(const std::string& ch) {
    TEditMask mask(CellEditMask(Col(), Row()));
    // The editor text is first laid out in the full mask, so character positions line up with mask
    // positions.
    TEditMask::TTyping typing = mask.Type(SplitChars(mask.FormatEditText(InplaceEditText())),
                                          InplaceEditSelStart(), InplaceEditSelLength(), ch);
    switch (typing.Result) {
        case TEditMask::TTyping::Unchanged:
            break;
        case TEditMask::TTyping::CaretMoved:
            SetInplaceEditSelection(typing.Caret, 0);
            Changed("InplaceEditText");
            break;
        case TEditMask::TTyping::Typed:
            PutTyped(Join(typing.Chars), typing.Caret);
            break;
        case TEditMask::TTyping::Refused:
            Beep();
            break;
    }
}

// Without a selection, Backspace removes the character before the caret and Delete the one after
// it, and at either end nothing happens. Example: Backspace in "abc" with the caret at 2 gives
// "ac" with the caret at 1.
void TStringAlignGrid::DeleteInEditor(bool backwards) {
    int start = InplaceEditSelStart();
    int length = InplaceEditSelLength();
    std::string maskText = CellEditMask(Col(), Row());
    if (maskText.empty()) {
        std::vector<std::string> chars = SplitChars(InplaceEditText());
        if (length == 0) {
            if (backwards && start == 0) return;
            if (!backwards && start >= static_cast<int>(chars.size())) return;
            if (backwards) --start;
            length = 1;
        }
        chars.erase(chars.begin() + start, chars.begin() + start + length);
        PutTyped(Join(chars), start);
        return;
    }
    // In a masked cell deleting blanks input positions; literals stay.
    TEditMask mask(maskText);
    std::vector<std::string> chars = SplitChars(mask.FormatEditText(InplaceEditText()));
    int from = start, to = start + length;
    if (length == 0) {
        // Without a selection, the nearest input position in the key's direction is blanked. A
        // result outside the mask means there is none, and nothing changes.
        from = backwards ? mask.PrevInput(start) : mask.NextInput(start);
        if (from < 0 || from >= mask.Length()) return;
        to = from + 1;
    }
    for (int p = from; p < to && p < mask.Length(); ++p)
        if (!mask.Position(p).IsLiteral()) chars[static_cast<size_t>(p)] = {mask.Blank()};
    // Backspace leaves the caret on the blanked position; Delete keeps it where it was.
    PutTyped(Join(chars), backwards ? from : start);
}

void TStringAlignGrid::KeyPress(char& key) {
    // The base class and its handlers see the key first; a key they set to 0 is treated as
    // handled.
    TStringGrid::KeyPress(key);
    unsigned char c = static_cast<unsigned char>(key);
    bool backspace = c == 8;
    // Control characters are keys, not text; text beyond ASCII arrives as a whole edit.
    if (key == 0 || (!backspace && (c < 0x20 || c >= 0x7F))) return;
    if (!EditorMode()) {
        // A printable key on a cell without an editor opens one when allowed and is then typed
        // into it. Backspace never opens the editor.
        if (backspace || !CanEditShow()) return;
        ShowEditor();
        if (!EditorMode()) return;
    }
    // The key is consumed so the base editor does not insert it a second time.
    key = 0;
    if (backspace) {
        DeleteInEditor(true);
    } else if (CellNumberOnly(Col(), Row()) && CellEditMask(Col(), Row()).empty() &&
               !IsNumberChar(static_cast<char>(c))) {
        Beep();
    } else if (!CellEditMask(Col(), Row()).empty()) {
        TypeMasked(std::string(1, static_cast<char>(c)));
    } else {
        TypePlain(std::string(1, static_cast<char>(c)));
    }
}

void TStringAlignGrid::MoveToNextCell() {
    // After the last column, the move wraps to the first non-fixed column of the next row, and
    // after the last row back to the first non-fixed row. Example: 4 columns with 1 fixed, at
    // column 3 of the last row, goes to column 1 of row FixedRows.
    int col = Col() + 1, row = Row();
    if (col >= ColCount()) {
        col = FixedCols();
        if (++row >= RowCount()) row = FixedRows();
    }
    FocusCell(col, row, true);
    // The editor opens only if the grid really moved there (SelectCell can refuse because of a
    // failed commit) and editing is enabled.
    if (Col() == col && Row() == row && Options().Contains(goEditing)) ShowEditor();
}

// With move false this only tests whether the editor would take the key. At either end of the text
// the arrows are refused, so the grid moves to the next cell. With a selection, Left collapses it
// to its start and Right to its end.
bool TStringAlignGrid::MoveCaret(Word key, bool move) {
    int start = InplaceEditSelStart();
    int length = InplaceEditSelLength();
    int size = CharCount(InplaceEditText());
    int caret = start;
    switch (key) {
        case VK_LEFT:
            // The arrows move the caret inside the text and the grid at its ends.
            if (length == 0 && start == 0) return false;
            caret = length > 0 ? start : start - 1;
            break;
        case VK_RIGHT:
            if (length == 0 && start >= size) return false;
            caret = length > 0 ? start + length : start + 1;
            break;
        case VK_HOME:
            caret = 0;
            break;
        case VK_END:
            caret = size;
            break;
        default:
            return false;
    }
    if (move) {
        SetInplaceEditSelection(caret, 0);
        Changed("InplaceEditText");
    }
    return true;
}

void TStringAlignGrid::KeyDown(Word& key, TShiftState shift) {
    bool plain = !shift.Contains(ssCtrl) && !shift.Contains(ssAlt);
    bool caretKey = key == VK_LEFT || key == VK_RIGHT || key == VK_HOME || key == VK_END;
    // Only unshifted caret keys with the editor open and room to move take this path. The test
    // runs before the control's handlers so that they see the key first; if a handler zeroes it,
    // the caret stays put.
    if (EditorMode() && shift.Empty() && caretKey && MoveCaret(key, false)) {
        // The control's key handlers, without the grid's cell moves.
        TCustomControl::KeyDown(key, shift);  // NOLINT(bugprone-parent-virtual-call)
        if (key != 0 && MoveCaret(key, true)) key = 0;
        return;
    }
    // Other keys, and these three with Ctrl or Alt, get the grid's normal handling.
    if (!(plain && (key == VK_RETURN || key == VK_ESCAPE || key == VK_DELETE))) {
        TStringGrid::KeyDown(key, shift);
        return;
    }
    // The keys the grid's editor takes; the control's key handlers see them first.
    TCustomControl::KeyDown(key, shift);  // NOLINT(bugprone-parent-virtual-call)
    switch (key) {
        case VK_RETURN:
            // With AutoEditNextCell on, Return moves to the next cell, and SelectCell commits on
            // the way. Otherwise Return commits only a modified editor. An unmodified Return is
            // not consumed and reaches the form.
            if (autoEditNextCell_) {
                MoveToNextCell();
            } else if (EditorModified()) {
                CommitEditor();
            } else {
                return;
            }
            break;
        case VK_ESCAPE: {
            // Escape drops what was typed; an unchanged cell lets the form have the key.
            if (!EditorModified()) return;
            // Reloading the cell discards the typed text and clears the modified flag.
            std::string text = GetEditText(Col(), Row());
            PutEditor(text, 0, CharCount(text));
            break;
        }
        case VK_DELETE:
            // Delete outside the editor is left unconsumed.
            if (!EditorMode()) return;
            DeleteInEditor(false);
            break;
        default:
            return;
    }
    // Only keys handled here are zeroed.
    key = 0;
}

void TStringAlignGrid::DoExit() {
    // The base exit handling runs even when the commit is then refused.
    TStringGrid::DoExit();
    // A refused text keeps the focus in the grid (the validation has told the user why).
    if (!CommitEditor()) throw EAbort();
}

// ---- rows ----------------------------------------------------------------------------------

int TStringAlignGrid::AppendRow() {
    SetRowCount(RowCount() + 1);
    // The index of the newly added last row.
    return RowCount() - 1;
}

// Fixed rows and indices past the end throw. Removing the current row drops its pending edit.
void TStringAlignGrid::RemoveRow(int row) {
    if (row < FixedRows() || row >= RowCount())
        throw EInvalidGridOperation("Grid index out of range");
    if (row == Row()) editorModified_ = false;
    // The last data row is never deleted; it is emptied instead. Its cell settings go, but its row
    // settings stay. Example: one fixed row and RowCount 2 clears row 1 rather than deleting it.
    if (RowCount() - FixedRows() > 1) {
        DeleteRow(row);
        if (Options().Contains(goAlwaysShowEditor)) ShowEditor();
        return;
    }
    for (int col = 0; col < ColCount(); ++col) {
        SetCells(col, row, "");
        cells_.erase({col, row});
    }
    SettingsChanged(TLevel::Row, 0, row);
}

void TStringAlignGrid::ClearRows() {
    editorModified_ = false;
    // The pending edit is dropped and the editor hidden before the rows shrink.
    HideEditor();
    // The grid is left with exactly one empty data row.
    SetRowCount(FixedRows() + 1);
    int row = RowCount() - 1;
    for (int col = 0; col < ColCount(); ++col)
        SetCells(col, row, "");
    // Cell and row settings outside the fixed rows go; column settings and fixed-row settings
    // stay.
    std::erase_if(cells_, [&](const auto& entry) { return entry.first.second >= FixedRows(); });
    std::erase_if(rows_, [&](const auto& entry) { return entry.first >= FixedRows(); });
    Invalidate();
    if (Options().Contains(goAlwaysShowEditor)) ShowEditor();
}

void TStringAlignGrid::SizeChanged(int oldColCount, int oldRowCount) {
    TStringGrid::SizeChanged(oldColCount, oldRowCount);
    // Settings beyond the new size are dropped, so growing the grid again does not bring old
    // settings back.
    DropSettingsBeyond();
}

// Each map is pruned against the current ColCount and RowCount.
void TStringAlignGrid::DropSettingsBeyond() {
    std::erase_if(cells_, [&](const auto& entry) {
        return entry.first.first >= ColCount() || entry.first.second >= RowCount();
    });
    std::erase_if(rows_, [&](const auto& entry) { return entry.first >= RowCount(); });
    std::erase_if(cols_, [&](const auto& entry) { return entry.first >= ColCount(); });
}

// The maps are rebuilt because their keys change. Moved is a one-to-one mapping, so emplace never
// meets a duplicate key. Example: moving column 1 to 3 puts column 3's settings at 2.
void TStringAlignGrid::MoveSettings(bool columns, int from, int to) {
    std::map<std::pair<int, int>, TCellSettings> cells;
    for (auto& [at, settings] : cells_) {
        auto moved = columns ? std::pair{Moved(at.first, from, to), at.second}
                             : std::pair{at.first, Moved(at.second, from, to)};
        cells.emplace(moved, std::move(settings));
    }
    cells_ = std::move(cells);
    std::map<int, TCellSettings>& line = columns ? cols_ : rows_;
    std::map<int, TCellSettings> moved;
    for (auto& [at, settings] : line)
        moved.emplace(Moved(at, from, to), std::move(settings));
    line = std::move(moved);
}

void TStringAlignGrid::ColumnMoved(int from, int to) {
    // The base moves the cells first, then the settings follow the same permutation.
    TStringGrid::ColumnMoved(from, to);
    MoveSettings(true, from, to);
}

void TStringAlignGrid::RowMoved(int from, int to) {
    TStringGrid::RowMoved(from, to);
    // Rows are handled the same way, remapping row keys of cells and the row settings map.
    MoveSettings(false, from, to);
}

}  // namespace kz
