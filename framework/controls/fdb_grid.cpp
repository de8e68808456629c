// TFDBGrid and its row colours.
#include "framework/controls/fdb_grid.h"

#include <algorithm>
#include <cmath>

#include "platform/db/numeric_fields.h"
#include "platform/rtl/sysutils.h"

namespace kz {

namespace {

const bool kGridRegistered = [] {
    RegisterClass(TFDBGrid::StaticClass());
    return true;
}();

#if KZ_GENERATION != 6
// The grid lines of blank rows when the grid paints itself (no back end draws them).
constexpr TColor kBlankLineColor = clSilver;

constexpr int kBoxSize = 13;

// The check-box bitmaps the grid carries with it: a framed white box, ticked or not, with
// cut corners in the transparent colour.
TBitmap CheckBitmap(bool checked) {
    TBitmap bitmap(kBoxSize, kBoxSize, clWhite);
    bitmap.SetTransparentColor(clFuchsia);
    bitmap.Transparent = true;
    const TColor frame = 0x808080;
    for (int i = 0; i < kBoxSize; ++i) {
        bitmap.SetPixel(i, 0, frame);
        bitmap.SetPixel(i, kBoxSize - 1, frame);
        bitmap.SetPixel(0, i, frame);
        bitmap.SetPixel(kBoxSize - 1, i, frame);
    }
    for (int x : {0, kBoxSize - 1})
        for (int y : {0, kBoxSize - 1})
            bitmap.SetPixel(x, y, clFuchsia);
    if (checked) {
        // A tick two pixels thick: down from (3, 6) to (5, 8), then up to (9, 4).
        for (int t = 0; t <= 2; ++t)
            for (int dy : {0, 1})
                bitmap.SetPixel(3 + t, 6 + t + dy, clBlack);
        for (int t = 1; t <= 4; ++t)
            for (int dy : {0, 1})
                bitmap.SetPixel(5 + t, 8 - t + dy, clBlack);
    }
    return bitmap;
}

// The amount a field holds: its value for a number field, its text read as a number for
// others; 0 for what is no number (null, text, infinities).
double AmountOf(TField* field) {
    double value = 0;
    if (As<TNumericField>(field))
        value = field->IsNull() ? 0 : field->AsFloat();
    else if (!TryStrToFloat(field->AsString(), value))
        value = 0;
    return std::isfinite(value) ? value : 0;
}
#endif

}  // namespace

#if KZ_GENERATION == 6
KZ_DEFINE_CLASS(TFDBGrid, TwwDBGrid)
void TFDBGrid::DescribeClass(TClassBuilder<TFDBGrid>&) {}

TFDBGrid::TFDBGrid(TComponent* owner) : TwwDBGrid(owner) {
    (void)kGridRegistered;
}

TFDBGrid::~TFDBGrid() = default;
#else

// ---- TFDBGridColors ------------------------------------------------------------------------

KZ_DEFINE_CLASS(TFDBGridColors, TPersistent)
void TFDBGridColors::DescribeClass(TClassBuilder<TFDBGridColors>& b) {
    b.Property("EvenRecColor", &TFDBGridColors::EvenRecColor, &TFDBGridColors::SetEvenRecColor,
               &TypeInfoColor())
        .Property("FocusRecColor", &TFDBGridColors::FocusRecColor,
                  &TFDBGridColors::SetFocusRecColor, &TypeInfoColor())
        .Property("OddRecColor", &TFDBGridColors::OddRecColor, &TFDBGridColors::SetOddRecColor,
                  &TypeInfoColor());
}

void TFDBGridColors::SetEvenRecColor(TColor v) {
    if (v == even_) return;
    even_ = v;
    Changed();
}

void TFDBGridColors::SetOddRecColor(TColor v) {
    if (v == odd_) return;
    odd_ = v;
    Changed();
}

void TFDBGridColors::SetFocusRecColor(TColor v) {
    if (v == focus_) return;
    focus_ = v;
    Changed();
}

void TFDBGridColors::Changed() {
    if (grid_) grid_->LayoutChanged();
}

void TFDBGridColors::Assign(const TPersistent* src) {
    auto* other = dynamic_cast<const TFDBGridColors*>(src);
    if (!other) {
        TPersistent::Assign(src);
        return;
    }
    bool changed = even_ != other->even_ || odd_ != other->odd_ || focus_ != other->focus_;
    even_ = other->even_;
    odd_ = other->odd_;
    focus_ = other->focus_;
    if (changed) Changed();
}

// ---- TFDBGrid ------------------------------------------------------------------------------

KZ_DEFINE_CLASS(TFDBGrid, TwwDBGrid)
void TFDBGrid::DescribeClass(TClassBuilder<TFDBGrid>& b) {
    b.ObjectProperty("CHNCurrencyFields", &TFDBGrid::CHNCurrencyFields)
        .Property("GrawGridInBlank", &TFDBGrid::GrawGridInBlank, &TFDBGrid::SetGrawGridInBlank)
        .ObjectProperty("GridColors", &TFDBGrid::GridColors, &TFDBGrid::SetGridColors);
}

TFDBGrid::TFDBGrid(TComponent* owner)
    : TwwDBGrid(owner),
      colors_(std::make_unique<TFDBGridColors>(this)),
      currency_(std::make_unique<TCurrencyStyle>(this)),
      checked_(CheckBitmap(true)),
      unchecked_(CheckBitmap(false)) {
    (void)kGridRegistered;
}

TFDBGrid::~TFDBGrid() = default;

void TFDBGrid::SetGrawGridInBlank(bool v) {
    if (v == drawBlank_) return;
    drawBlank_ = v;
    LayoutChanged();
}

TColor TFDBGrid::RowColor(int rowNumber) const {
    return rowNumber % 2 != 0 ? colors_->OddRecColor() : colors_->EvenRecColor();
}

int TFDBGrid::RecordRows() {
    TDataSet* ds = DataSet();
    return ds && ds->Active() ? ds->ViewRowCount() : 0;
}

// ---- colours ----

void TFDBGrid::CalcCellColors(TField* field, TGridDrawState state, bool highlight, TFont& font,
                              TColor& brush) {
    if (state.Contains(gdFixed)) return;
    if (DataSet()) {
        // Rows are counted in the order shown, so that they alternate also around a record
        // being inserted.
        brush = RowColor(DataRowOf(paintRow_) + 1);
        if (paintRow_ == Row()) brush = colors_->FocusRecColor();
        font.SetColor(Font()->GetColor());
        // The grid's own highlight (the current cell, selected records) stays on top.
        if (highlight) {
            brush = clHighlight;
            font.SetColor(clHighlightText);
        }
    }
    TwwDBGrid::CalcCellColors(field, state, highlight, font, brush);
}

// ---- painting ----

void TFDBGrid::DrawCell(int col, int row, TRect rect, TGridDrawState state) {
    paintRow_ = row;
    if (drawBlank_ && row >= TitleOffset() && DataRowOf(row) >= RecordRows()) {
        // The row a grid without records keeps is the first of the blank rows.
        DrawBlankCell(col, DataRowOf(row) + 1, rect, clNone);
        return;
    }
    TwwDBGrid::DrawCell(col, row, rect, state);
}

void TFDBGrid::DrawColumnCell(const TRect& rect, int dataCol, TColumn* column,
                              TGridDrawState state) {
    TField* field = column ? column->Field() : nullptr;
    int decimals = 0;
    if (!field || !currency_->Enabled() ||
        !currency_->FieldDecimals(field->FieldName(), decimals)) {
        TwwDBGrid::DrawColumnCell(rect, dataCol, column, state);
        return;
    }
    // The ledger covers the whole cell: the field's text, which it would hide, is not drawn
    // first; the program's draw event still comes before it.
    OnDrawColumnCell(this, rect, dataCol, column, state);
    // The column lines reach through the row line above, so that they run on unbroken.
    int lineOffset = DBOptions().Contains(dgRowLines) ? GridLineWidth() : 0;
    currency_->DrawField(Canvas(), rect, lineOffset, AmountOf(field), field->FieldName());
}

void TFDBGrid::DrawCheckBoxCell(const TRect& rect, TColumn*, bool checked) {
    TCanvas* canvas = Canvas();
    canvas->FillRect(rect);
    const TBitmap& bitmap = checked ? checked_ : unchecked_;
    int spareWidth = rect.Width() - bitmap.Width();
    int spareHeight = rect.Height() - bitmap.Height();
    // A cell too small for the box shows its colour only; the box never spills over.
    if (spareWidth < 0 || spareHeight < 0) return;
    canvas->Draw(rect.Left + std::min(spareWidth / 2 + 2, spareWidth),
                 rect.Top + std::min(spareHeight / 2 + 1, spareHeight), bitmap);
}

void TFDBGrid::DrawBlankCell(int col, int rowNumber, const TRect& rect, TColor lineColor) {
    TCanvas* canvas = Canvas();
    const TColor brush = canvas->BrushColor;
    canvas->BrushColor = col < IndicatorOffset() ? FixedColor() : RowColor(rowNumber);
    canvas->FillRect(rect);
    const int line = GridLineWidth();
    if (lineColor != clNone && line > 0) {
        const TColor pen = canvas->PenColor;
        const int penWidth = canvas->PenWidth;
        const TPoint position = canvas->PenPos();
        bool fixed = col < FixedCols();
        TGridOptions options = Options();
        canvas->PenColor = lineColor;
        canvas->PenWidth = line;
        if (options.Contains(fixed ? goFixedVertLine : goVertLine)) {
            canvas->MoveTo(rect.Right, rect.Top);
            canvas->LineTo(rect.Right, rect.Bottom + line - 1);
        }
        if (options.Contains(fixed ? goFixedHorzLine : goHorzLine)) {
            canvas->MoveTo(rect.Left, rect.Bottom);
            canvas->LineTo(rect.Right + line - 1, rect.Bottom);
        }
        canvas->PenColor = pen;
        canvas->PenWidth = penWidth;
        canvas->MoveTo(position.X, position.Y);
    }
    canvas->BrushColor = brush;
}

void TFDBGrid::Paint() {
    TwwDBGrid::Paint();
    if (!drawBlank_) return;
    // Below the grid's last row, empty rows down to the bottom of the client area.
    const int line = GridLineWidth();
    const int height = DefaultRowHeight() + line;
    const int lastRow = RowCount() - 1;
    TRect last = CellRect(FixedCols() > 0 ? 0 : LeftCol(), lastRow);
    if (last.Height() <= 0 || height <= 0) return;
    int rowNumber = DataRowOf(lastRow) + 2;
    for (int y = last.Bottom + line; y < ClientHeight(); y += height, ++rowNumber) {
        for (int col = 0; col < ColCount(); ++col) {
            TRect cell = CellRect(col, lastRow);
            if (cell.Width() <= 0) continue;
            DrawBlankCell(col, rowNumber, Rect(cell.Left, y, cell.Right, y + DefaultRowHeight()),
                          kBlankLineColor);
        }
    }
}

// ---- clicks below the records ----

int TFDBGrid::ColumnAtX(int x) const {
    int row = FixedRows() > 0 ? 0 : TopRow();
    for (int col = 0; col < ColCount(); ++col) {
        TRect cell = CellRect(col, row);
        if (cell.Width() > 0 && x >= cell.Left && x < cell.Right + GridLineWidth()) return col;
    }
    return -1;
}

int TFDBGrid::BottomOfRecords() {
    int records = RecordRows();
    int lastRow = records > 0 ? GridRowOf(records - 1) : TitleOffset() - 1;
    if (lastRow < 0) return 0;
    TRect last = CellRect(FixedCols() > 0 ? 0 : LeftCol(), lastRow);
    if (last.Height() <= 0) return -1;
    return last.Bottom + GridLineWidth();
}

void TFDBGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TwwDBGrid::MouseDown(button, shift, x, y);
    // A left click below the records, in a data column, starts a new record there.
    if (button != mbLeft) return;
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active()) return;
    int col = ColumnAtX(x);
    int bottom = BottomOfRecords();
    if (col < IndicatorOffset() || bottom < 0 || y < bottom || y >= ClientHeight()) return;
    int index = col - IndicatorOffset();
    if (ds->State() == TDataSetState::dsInsert && !ds->Modified()) {
        // The untouched new record at the end is the one the click asks for.
        if (ds->Eof()) {
            SetSelectedIndex(index);
            return;
        }
        ds->Cancel();
    }
    if (!ds->CanModify() || ReadOnly() || !DBOptions().Contains(dgEditing)) return;
    HideEditor();
    ds->Append();
    SetSelectedIndex(index);
}

#endif

}  // namespace kz
