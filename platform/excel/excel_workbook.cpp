// The workbook's cell store and its save through libxlsxwriter.
#include "platform/excel/excel_workbook.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "platform/excel/excel_text.h"
#include "platform/rtl/atomic_file.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/file_utils.h"
#include "platform/rtl/sysutils.h"

namespace kz {

// Each field except the colour is shifted to a fixed offset and ORed into one 64-bit word. The
// word is multiplied by an odd constant, the colour is XORed in, and the high bits are folded down
// so the low bits also depend on every field. Equal formats always hash alike because operator==
// compares the same fields, and keys that collide are still told apart by it.
size_t TExcelFormats::Hash::operator()(const TExcelFormat& f) const {
    uint64_t a = uint64_t{f.numberFormat} | uint64_t{f.fontName} << 16 | uint64_t{f.size20} << 32 |
                 uint64_t{f.bold} << 48 | uint64_t{f.italic} << 50 | uint64_t{f.underline} << 52 |
                 uint64_t{f.strike} << 56;
    uint64_t h = a * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(f.color);
    return static_cast<size_t>(h ^ (h >> 31));
}

// Entry 0 of each table is the default: the all-defaults format and the empty text. An id of 0
// therefore means "nothing set", and Save passes no format for it.
TExcelFormats::TExcelFormats() {
    formats_.emplace_back();
    ids_.emplace(formats_[0], 0);
    texts_.emplace_back();
    textIds_.emplace("", 0);
}

// Returns the id of an equal format already held, or else appends the format. Ids are indexes into
// formats_, so At(id) is a plain vector access. The cap keeps every id within uint16_t; the
// largest id handed out is 65534.
uint16_t TExcelFormats::Intern(const TExcelFormat& format) {
    auto it = ids_.find(format);
    if (it != ids_.end()) return it->second;
    if (formats_.size() >= 65535) throw EOleError("Too many different cell formats in a workbook");
    auto id = static_cast<uint16_t>(formats_.size());
    formats_.push_back(format);
    ids_.emplace(format, id);
    return id;
}

// Works like Intern, but for number formats and font names. A std::string key is built for each
// lookup because the map is keyed by std::string.
uint16_t TExcelFormats::InternText(std::string_view text) {
    auto it = textIds_.find(std::string(text));
    if (it != textIds_.end()) return it->second;
    if (texts_.size() >= 65535) throw EOleError("Too many different formats and font names");
    auto id = static_cast<uint16_t>(texts_.size());
    texts_.emplace_back(text);
    textIds_.emplace(std::string(text), id);
    return id;
}

// FindCell changes nothing, so the const lookup reuses it.
const TExcelCell* TExcelSheetData::Find(uint32_t row, uint32_t col) const {
    return const_cast<TExcelSheetData*>(this)->FindCell(row, col);
}

// With the index built, a hash lookup on Key(row, col) finds the cell. Without it, the search
// relies on ascending rows: the binary search finds the first cell whose row is not below the
// wanted one. For example, with cells on rows 0, 0, 1 and 3, a search for row 2 stops at index 3,
// whose row is 3, so the scan below finds nothing and nullptr is returned.
TExcelCell* TExcelSheetData::FindCell(uint32_t row, uint32_t col) {
    if (indexed_) {
        auto it = index_.find(Key(row, col));
        return it == index_.end() ? nullptr : &cells_[it->second];
    }
    // A row past the last one written cannot hold a cell yet, so the search is skipped.
    if (cells_.empty() || row > cells_.back().row) return nullptr;
    // In order: the rows ascend, and a row's cells are together.
    size_t lo = 0, hi = cells_.size();
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        if (cells_[mid].row < row)
            lo = mid + 1;
        else
            hi = mid;
    }
    // Only the wanted row's cells are scanned, since they sit next to each other.
    for (size_t i = lo; i < cells_.size() && cells_[i].row == row; ++i)
        if (cells_[i].Col() == col) return &cells_[i];
    return nullptr;
}

// The index maps Key(row, col) to the cell's position. Reserving room first avoids rehashing while
// every existing cell is inserted. Key keeps the column in the low 16 bits, and columns stay below
// 16384, so keys never clash.
void TExcelSheetData::BuildIndex() {
    index_.reserve(cells_.size() * 2);
    for (uint32_t i = 0; i < cells_.size(); ++i)
        index_.emplace(Key(cells_[i].row, cells_[i].Col()), i);
    indexed_ = true;
}

// When the wanted row is the last one written and the sheet is not indexed, a miss in the backward
// scan means the cell does not exist. That is because a row's cells are together, so the code
// skips FindCell and appends a new cell.
TExcelCell& TExcelSheetData::At(uint32_t row, uint32_t col) {
    if (!cells_.empty() && !indexed_ && cells_.back().row == row) {
        // The common case: the row being written. Look back over it only.
        for (size_t i = cells_.size(); i-- > 0 && cells_[i].row == row;)
            if (cells_[i].Col() == col) return cells_[i];
    } else if (TExcelCell* found = FindCell(row, col)) {
        return *found;
    }
    // A new cell above the last row breaks the ascending order the binary search needs. The sheet
    // switches to the hash index for good, and Save can no longer stream it. The index is built
    // from the existing cells, and the new cell is added to it below.
    if (!cells_.empty() && row < cells_.back().row && !indexed_) {
        inOrder_ = false;
        BuildIndex();
    }
    // Index positions are uint32_t, so the cell count must stay below UINT32_MAX.
    if (cells_.size() >= UINT32_MAX) throw EOleError("Too many cells in a sheet");
    // The returned reference stays valid as the sheet grows, because the block store never moves
    // cells it already holds.
    TExcelCell& cell = cells_.emplace_back();
    cell.row = row;
    cell.SetCol(col);
    if (indexed_) index_.emplace(Key(row, col), static_cast<uint32_t>(cells_.size() - 1));
    return cell;
}

// The writer only ever receives finite numbers: NaN and the infinities are kept as text cells
// instead.
void TExcelSheetData::SetNumber(TExcelCell& cell, double value) {
    if (std::isnan(value)) return SetText(cell, "NaN");
    if (std::isinf(value)) return SetText(cell, value > 0 ? "INF" : "-INF");
    cell.SetKind(TExcelCellKind::Number);
    cell.number = value;
}

// A boolean shares the number field as 1 or 0. Save reads it back as number != 0.
void TExcelSheetData::SetBoolean(TExcelCell& cell, bool value) {
    cell.SetKind(TExcelCellKind::Boolean);
    cell.number = value ? 1 : 0;
}

// buffer holds a repaired or shortened copy only when ExcelCellText needs one. The text is copied
// into the store before buffer goes out of scope, so the view never outlives it.
void TExcelSheetData::SetText(TExcelCell& cell, std::string_view utf8) {
    std::string buffer;
    std::string_view text = ExcelCellText(utf8, buffer);
    // The writer takes zero-terminated texts: a text ends at its first NUL character.
    text = text.substr(0, text.find('\0'));
    cell.SetKind(TExcelCellKind::Text);
    cell.textOffset = texts_.Add(text);
}

// Each text is appended with a terminating NUL to the current block. A new block is opened when
// the text does not fit, sized to kBlock or to the text if that is larger. For example, a
// 2,000,000-byte text gets a block of exactly 2,000,001 bytes. The next Add then starts a fresh
// block, because used_ equals capacity_.
uint64_t TExcelTextStore::Add(std::string_view text) {
    size_t need = text.size() + 1;
    if (blocks_.empty() || used_ + need > capacity_) {
        capacity_ = std::max(kBlock, need);
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(capacity_));
        used_ = 0;
    }
    char* at = blocks_.back().get() + used_;
    std::memcpy(at, text.data(), text.size());
    at[text.size()] = '\0';
    // The block index goes in the high 32 bits and the offset in the low 32 bits, as Get expects.
    // For example, offset 100 in the third block gives (2 << 32) | 100.
    uint64_t place = uint64_t{blocks_.size() - 1} << 32 | used_;
    used_ += need;
    return place;
}

// A blank cell keeps its format.
void TExcelSheetData::SetBlank(TExcelCell& cell) {
    cell.SetKind(TExcelCellKind::Blank);
    cell.number = 0;
}

// Non-text cells give an empty view, because textOffset shares storage with number.
std::string_view TExcelSheetData::Text(const TExcelCell& cell) const {
    if (cell.Kind() != TExcelCellKind::Text) return {};
    return std::string_view(texts_.Get(cell.textOffset));
}

double TExcelSheetData::ColumnWidth(uint32_t col) const {
    auto it = widths_.find(col);
    return it == widths_.end() ? 8.43 : it->second;  // the default column width
}

// The sheets are named Sheet1, Sheet2 and so on. A count of 0 or less gives a workbook with no
// sheets.
TExcelWorkbookData::TExcelWorkbookData(int sheets) {
    for (int i = 1; i <= sheets; ++i)
        sheets_.push_back(std::make_shared<TExcelSheetData>("Sheet" + std::to_string(i)));
}

// Passing self lets a sheet keep its own name, or change only its case, without being refused.
void TExcelWorkbookData::CheckSheetName(const std::string& name,
                                        const TExcelSheetData* self) const {
    for (const auto& s : sheets_)
        if (s.get() != self && SameText(s->Name(), name))
            throw EOleError("A sheet named '" + name + "' already exists");
}

// A name counts as absolute only when it starts with "/". If the current folder cannot be read,
// the name stays relative. The extension is compared in lower case: "Report.XLS" becomes
// "Report.xlsx", and "data.csv" becomes "data.csv.xlsx".
std::string TExcelWorkbookData::TargetName(std::string_view fileName) {
    std::string name = NormalizePath(Trim(fileName));
    if (name.empty()) throw EOleError("SaveAs needs a file name");
    if (name.front() != '/') {
        std::error_code ec;
        std::string cwd = std::filesystem::current_path(ec).string();
        if (!ec) name = IncludeTrailingPathDelimiter(cwd) + name;
    }
    std::string ext = LowerCase(ExtractFileExt(name));
    if (ext == ".xlsx") return name;
    if (ext == ".xls") return ChangeFileExt(name, ".xlsx");
    return name + ".xlsx";
}

namespace {

// Builds the library format for one interned id, setting only the fields that differ from the
// defaults. Underline values 1 to 4 map through the table, and larger values are ignored. A colour
// of -1 (automatic) sets nothing.
lxw_format* MakeFormat(lxw_workbook* wb, const TExcelFormats& formats, uint16_t id) {
    const TExcelFormat& f = formats.At(id);
    lxw_format* x = workbook_add_format(wb);
    if (!x) throw EOleError("Out of memory while formatting the workbook");
    if (f.numberFormat) format_set_num_format(x, formats.Text(f.numberFormat).c_str());
    if (f.fontName) format_set_font_name(x, formats.Text(f.fontName).c_str());
    if (f.size20) format_set_font_size(x, f.size20 / 20.0);
    if (f.bold) format_set_bold(x);
    if (f.italic) format_set_italic(x);
    static const uint8_t underlines[] = {0, LXW_UNDERLINE_SINGLE, LXW_UNDERLINE_DOUBLE,
                                         LXW_UNDERLINE_SINGLE_ACCOUNTING,
                                         LXW_UNDERLINE_DOUBLE_ACCOUNTING};
    if (f.underline && f.underline < 5) format_set_underline(x, underlines[f.underline]);
    if (f.strike) format_set_font_strikeout(x);
    if (f.color >= 0) format_set_font_color(x, static_cast<lxw_color_t>(f.color));
    return x;
}

// Turns a library error code into EOleError carrying the library's own message.
void Check(lxw_error error, const std::string& what) {
    if (error != LXW_NO_ERROR) throw EOleError(what + ": " + lxw_strerror(error));
}

}  // namespace

// The atomic file is created first, so a missing or unwritable folder is reported before any work.
// The library then writes to the temporary name, and only a successful close is followed by
// Commit, which puts the file under target.
void TExcelWorkbookData::Save(const std::string& target) {
    TAtomicFile file;
    if (!file.Create(target))
        throw EOleError("Cannot save '" + target + "': " + file.ErrorMessage());
    file.CloseHandle();  // the library opens the file by its name

    // Cells created in row order can be streamed a row at a time; otherwise the library keeps
    // the whole sheet.
    bool inOrder =
        std::all_of(sheets_.begin(), sheets_.end(), [](const auto& s) { return s->InRowOrder(); });
    // A single sheet out of row order turns constant-memory mode off for the whole workbook.
    lxw_workbook_options options{};
    options.constant_memory = inOrder ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* wb = workbook_new_opt(file.TempName().c_str(), &options);
    if (!wb) throw EOleError("Cannot create the workbook '" + target + "'");
    try {
        // made caches one lxw_format per id, created the first time a cell uses it. Formats no
        // cell uses are never added to the workbook, and id 0 gives NULL, the library default.
        std::vector<lxw_format*> made(formats_.Count(), nullptr);
        auto format = [&](uint16_t id) -> lxw_format* {
            if (id == 0) return nullptr;
            if (!made[id]) made[id] = MakeFormat(wb, formats_, id);
            return made[id];
        };
        // Sheets are added in vector order. The library returns NULL for a name it refuses.
        for (const auto& sheet : sheets_) {
            lxw_worksheet* ws = workbook_add_worksheet(wb, sheet->Name().c_str());
            if (!ws) throw EOleError("The sheet name '" + sheet->Name() + "' cannot be used");
            for (const auto& [col, width] : sheet->ColumnWidths())
                Check(worksheet_set_column(ws, static_cast<lxw_col_t>(col),
                                           static_cast<lxw_col_t>(col), width, nullptr),
                      "Column width");
            if (sheet->FrozenRows() > 0 || sheet->FrozenCols() > 0)
                worksheet_freeze_panes(ws, sheet->FrozenRows(),
                                       static_cast<lxw_col_t>(sheet->FrozenCols()));
            if (const auto& filter = sheet->AutoFilter())
                Check(worksheet_autofilter(
                          ws, filter->FirstRow, static_cast<lxw_col_t>(filter->FirstCol),
                          filter->LastRow, static_cast<lxw_col_t>(filter->LastCol)),
                      "Filter range");
            const TExcelCellStore& cells = sheet->Cells();
            for (size_t i = 0; i < cells.size(); ++i) {
                const TExcelCell& cell = cells[i];
                // In a sheet kept in row order, creation order ascends by row, which is what
                // constant-memory mode needs.
                lxw_format* fmt = format(cell.format);
                switch (cell.Kind()) {
                    case TExcelCellKind::Number:
                        worksheet_write_number(ws, cell.row, cell.Col(), cell.number, fmt);
                        break;
                    case TExcelCellKind::Text:
                        // CText gives the zero-terminated text that SetText stored, cut at its
                        // first NUL.
                        worksheet_write_string(ws, cell.row, cell.Col(), sheet->CText(cell), fmt);
                        break;
                    case TExcelCellKind::Boolean:
                        worksheet_write_boolean(ws, cell.row, cell.Col(), cell.number != 0, fmt);
                        break;
                    case TExcelCellKind::Blank:
                        worksheet_write_blank(ws, cell.row, cell.Col(), fmt);
                        break;
                }
            }
            // The selection is the single remembered cell.
            worksheet_set_selection(ws, sheet->SelectedRow(), sheet->SelectedCol(),
                                    sheet->SelectedRow(), sheet->SelectedCol());
        }
    } catch (...) {
        workbook_close(wb);
        throw;
    }
    // Errors from writing the file surface at close. Commit runs only after the close succeeds.
    Check(workbook_close(wb), "Cannot save '" + target + "'");
    if (!file.Commit()) throw EOleError(file.ErrorMessage());
}

}  // namespace kz
