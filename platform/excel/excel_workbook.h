// The cells, formats and columns of a workbook held until it is saved as a .xlsx file.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kz {

// A cell's look. Texts (number formats, font names) are interned to small numbers so that the
// whole key is a few bytes, compared and hashed without touching the heap.
struct TExcelFormat {
    uint16_t numberFormat = 0;  // 0: General
    uint16_t fontName = 0;      // 0: the default font
    uint16_t size20 = 0;        // twentieths of a point; 0: the default size
    uint8_t bold = 0;
    uint8_t italic = 0;
    uint8_t underline = 0;  // 0 none, 1 single, 2 double, 3 single accounting, 4 double accounting
    uint8_t strike = 0;
    int32_t color = -1;  // 0xRRGGBB; -1: automatic
    friend bool operator==(const TExcelFormat&, const TExcelFormat&) = default;
};

// Every distinct format once: 100,000 cells of a column share one entry.
class TExcelFormats {
  public:
    TExcelFormats();
    uint16_t Intern(const TExcelFormat& format);
    const TExcelFormat& At(uint16_t id) const { return formats_[id]; }
    size_t Count() const { return formats_.size(); }

    uint16_t InternText(std::string_view text);  // number formats and font names; "" is 0
    const std::string& Text(uint16_t id) const { return texts_[id]; }

  private:
    struct Hash {
        size_t operator()(const TExcelFormat& f) const;
    };
    std::vector<TExcelFormat> formats_;
    std::unordered_map<TExcelFormat, uint16_t, Hash> ids_;
    std::vector<std::string> texts_;
    std::unordered_map<std::string, uint16_t> textIds_;
};

enum class TExcelCellKind : uint8_t { Blank, Number, Text, Boolean };

// 16 bytes a cell: the column (14 bits) shares a word with the kind; texts live in the
// sheet's text store, zero-terminated for the writer.
struct TExcelCell {
    uint32_t row = 0;  // from 0
    uint16_t colKind = 0;
    uint16_t format = 0;
    union {
        double number;
        uint64_t textOffset;
    };
    TExcelCell() : number(0) {}

    uint32_t Col() const { return colKind & 0x3FFF; }
    void SetCol(uint32_t col) { colKind = static_cast<uint16_t>((colKind & 0xC000) | col); }
    TExcelCellKind Kind() const { return static_cast<TExcelCellKind>(colKind >> 14); }
    void SetKind(TExcelCellKind kind) {
        colKind = static_cast<uint16_t>((colKind & 0x3FFF) | static_cast<unsigned>(kind) << 14);
    }
};
static_assert(sizeof(TExcelCell) == 16);

// Cells kept in blocks of a fixed size: growing never copies what is held, so a sheet never
// needs room for its cells twice over, as a vector's growth would.
class TExcelCellStore {
  public:
    static constexpr size_t kBlock = size_t{1} << 15;
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    TExcelCell& operator[](size_t i) { return blocks_[i / kBlock][i % kBlock]; }
    const TExcelCell& operator[](size_t i) const { return blocks_[i / kBlock][i % kBlock]; }
    TExcelCell& back() { return (*this)[size_ - 1]; }
    const TExcelCell& back() const { return (*this)[size_ - 1]; }
    TExcelCell& emplace_back() {
        if (size_ % kBlock == 0) blocks_.push_back(std::make_unique<TExcelCell[]>(kBlock));
        return (*this)[size_++];
    }

  private:
    std::vector<std::unique_ptr<TExcelCell[]>> blocks_;
    size_t size_ = 0;
};

// Zero-terminated texts kept in blocks, for the same reason; a text's place holds its block
// (high 32 bits) and its offset in the block.
class TExcelTextStore {
  public:
    static constexpr size_t kBlock = size_t{1} << 20;
    uint64_t Add(std::string_view text);
    const char* Get(uint64_t place) const {
        return blocks_[static_cast<size_t>(place >> 32)].get() + (place & 0xFFFFFFFFu);
    }

  private:
    std::vector<std::unique_ptr<char[]>> blocks_;
    size_t used_ = 0;
    size_t capacity_ = 0;
};

// One sheet's cells in the order they were first written. While no cell is created above the
// last row written ("in order"), a cell is found by looking back over the current row or by a
// binary search of the rows; the first cell created above that row builds a hash index.
class TExcelSheetData {
  public:
    static constexpr uint32_t MaxRows = 1048576;
    static constexpr uint32_t MaxCols = 16384;

    explicit TExcelSheetData(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // The cell at (row, col), from 0; nullptr when it was never written.
    const TExcelCell* Find(uint32_t row, uint32_t col) const;
    // The cell at (row, col), created blank when missing.
    TExcelCell& At(uint32_t row, uint32_t col);

    void SetNumber(TExcelCell& cell, double value);
    void SetBoolean(TExcelCell& cell, bool value);
    void SetText(TExcelCell& cell, std::string_view utf8);
    void SetBlank(TExcelCell& cell);
    std::string_view Text(const TExcelCell& cell) const;
    const char* CText(const TExcelCell& cell) const { return texts_.Get(cell.textOffset); }

    bool InRowOrder() const { return inOrder_; }
    const TExcelCellStore& Cells() const { return cells_; }

    void SetColumnWidth(uint32_t col, double width) { widths_[col] = width; }
    double ColumnWidth(uint32_t col) const;
    const std::map<uint32_t, double>& ColumnWidths() const { return widths_; }

    void Select(uint32_t row, uint32_t col) {
        selectedRow_ = row;
        selectedCol_ = col;
    }
    uint32_t SelectedRow() const { return selectedRow_; }
    uint32_t SelectedCol() const { return selectedCol_; }

    // Rows and columns kept in view while the rest scrolls (0 and 0: none).
    void FreezePanes(uint32_t rows, uint32_t cols) {
        frozenRows_ = rows;
        frozenCols_ = cols;
    }
    uint32_t FrozenRows() const { return frozenRows_; }
    uint32_t FrozenCols() const { return frozenCols_; }
    // The range whose first row carries the filter buttons (from 0, last inclusive).
    struct TRangeBounds {
        uint32_t FirstRow = 0, FirstCol = 0, LastRow = 0, LastCol = 0;
    };
    void SetAutoFilter(TRangeBounds range) { autoFilter_ = range; }
    const std::optional<TRangeBounds>& AutoFilter() const { return autoFilter_; }

  private:
    TExcelCell* FindCell(uint32_t row, uint32_t col);
    static uint64_t Key(uint32_t row, uint32_t col) { return uint64_t{row} << 16 | col; }
    void BuildIndex();

    std::string name_;
    TExcelCellStore cells_;
    TExcelTextStore texts_;
    bool inOrder_ = true;
    bool indexed_ = false;
    std::unordered_map<uint64_t, uint32_t> index_;
    std::map<uint32_t, double> widths_;
    uint32_t selectedRow_ = 0, selectedCol_ = 0;
    uint32_t frozenRows_ = 0, frozenCols_ = 0;
    std::optional<TRangeBounds> autoFilter_;
};

// A workbook: its sheets and formats, saved through libxlsxwriter.
class TExcelWorkbookData {
  public:
    explicit TExcelWorkbookData(int sheets);

    std::vector<std::shared_ptr<TExcelSheetData>>& Sheets() { return sheets_; }
    TExcelFormats& Formats() { return formats_; }
    size_t ActiveSheet() const { return active_; }
    void SetActiveSheet(size_t index) { active_ = index; }
    // Sheet names are unique in a workbook, compared without regard to case: EOleError else.
    void CheckSheetName(const std::string& name, const TExcelSheetData* self) const;

    // The name a save under fileName writes: Windows separators become "/", a relative name
    // is taken from the current folder, and the extension follows the format: ".xls" becomes
    // ".xlsx", ".xlsx" stays, any other name gets ".xlsx" appended (so the file always opens
    // as what it is).
    static std::string TargetName(std::string_view fileName);
    // Writes the workbook to target (a name from TargetName) under a temporary name beside
    // it, then renames it. Raises EOleError naming the folder when it is missing or cannot be
    // written, and leaves no file behind on any failure.
    void Save(const std::string& target);

  private:
    std::vector<std::shared_ptr<TExcelSheetData>> sheets_;
    TExcelFormats formats_;
    size_t active_ = 0;
};

}  // namespace kz
