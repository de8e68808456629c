// TFDBGrid: the data grid of every program form. Rows are painted in alternating colours with
// a colour of their own for the current row, empty rows fill the area below the last record,
// check-box cells show the CHECKED and UNCHECKED bitmaps, and the fields listed in
// CHNCurrencyFields are drawn as ledger amounts. The generation-6 grid is painted by the
// inherited grid alone: it has no row colours, blank rows or ledger amounts.
#pragma once

#include <memory>

#include "framework/data/generation.h"
#include "platform/vcl/ww_grid.h"
#if KZ_GENERATION != 6
#include "framework/controls/currency_style.h"
#endif

namespace kz {

class TFDBGrid;

#if KZ_GENERATION != 6

// The row colours of a TFDBGrid; a new colour lays the grid out again.
class TFDBGridColors : public TPersistent {
    KZ_CLASS(TFDBGridColors, TPersistent)
  public:
    static constexpr TColor kEvenRecColor = 15202766;   // RGB 206, 249, 231
    static constexpr TColor kOddRecColor = 15532027;    // RGB 251, 255, 236
    static constexpr TColor kFocusRecColor = 15916215;  // RGB 183, 220, 242

    explicit TFDBGridColors(TFDBGrid* grid = nullptr) : grid_(grid) {}
    TColor EvenRecColor() const { return even_; }
    void SetEvenRecColor(TColor v);
    TColor OddRecColor() const { return odd_; }
    void SetOddRecColor(TColor v);
    TColor FocusRecColor() const { return focus_; }
    void SetFocusRecColor(TColor v);
    void Assign(const TPersistent* src) override;

  private:
    void Changed();
    TFDBGrid* grid_;
    TColor even_ = kEvenRecColor;
    TColor odd_ = kOddRecColor;
    TColor focus_ = kFocusRecColor;
};
#endif

class TFDBGrid : public TwwDBGrid {
    KZ_CLASS(TFDBGrid, TwwDBGrid)
  public:
    explicit TFDBGrid(TComponent* owner);
    ~TFDBGrid() override;
#if KZ_GENERATION != 6

    TFDBGridColors* GridColors() const {
        return colors_.get();
    }
    void SetGridColors(TFDBGridColors* colors) {
        colors_->Assign(colors);
    }
    TCurrencyStyle* CHNCurrencyFields() const {
        return currency_.get();
    }
    // Empty rows below the last record (the name is the one stored forms use).
    bool GrawGridInBlank() const {
        return drawBlank_;
    }
    void SetGrawGridInBlank(bool v);
    // The bitmaps of check-box cells.
    const TBitmap& CheckedBitmap() const {
        return checked_;
    }
    const TBitmap& UncheckedBitmap() const {
        return unchecked_;
    }

    // The colour of a data row by its number (1 for the first record): odd and even rows
    // alternate.
    TColor RowColor(int rowNumber) const;

    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    bool PaintsBlankRows() const override {
        return drawBlank_;
    }
    void DrawBlankCell(int col, int rowNumber, const TRect& rect, TColor lineColor) override;

  protected:
    void CalcCellColors(TField* field, TGridDrawState state, bool highlight, TFont& font,
                        TColor& brush) override;
    void DrawCell(int col, int row, TRect rect, TGridDrawState state) override;
    void DrawColumnCell(const TRect& rect, int dataCol, TColumn* column,
                        TGridDrawState state) override;
    void DrawCheckBoxCell(const TRect& rect, TColumn* column, bool checked) override;

  private:
    // The records the grid shows (0 without an open data set).
    int RecordRows();
    // The grid column whose cell spans x; -1 outside every column.
    int ColumnAtX(int x) const;
    // The bottom of the last record's row on the client area (the title's without records);
    // -1 when the last record is out of view.
    int BottomOfRecords();

    std::unique_ptr<TFDBGridColors> colors_;
    std::unique_ptr<TCurrencyStyle> currency_;
    bool drawBlank_ = true;
    TBitmap checked_;
    TBitmap unchecked_;
    int paintRow_ = -1;  // the grid row being drawn
#endif
};

}  // namespace kz
