// BIFF8 records of the .xls writer: the workbook globals, the sheet and its cells.
#include "platform/excel/xls_filter.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/excel/compound_file.h"
#include "platform/excel/excel_text.h"
#include "platform/excel/little_endian.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/file_utils.h"

namespace kz {

namespace {

// Record type numbers for the BIFF8 records this writer emits.
constexpr uint16_t RecBOF = 0x0809;
constexpr uint16_t RecEOF = 0x000A;
constexpr uint16_t RecCodePage = 0x0042;
constexpr uint16_t RecWindow1 = 0x003D;
constexpr uint16_t RecFont = 0x0031;
constexpr uint16_t RecXF = 0x00E0;
constexpr uint16_t RecStyle = 0x0293;
constexpr uint16_t RecBoundSheet = 0x0085;
constexpr uint16_t RecColInfo = 0x007D;
constexpr uint16_t RecDimensions = 0x0200;
constexpr uint16_t RecWindow2 = 0x023E;
constexpr uint16_t RecLabelSST = 0x00FD;
constexpr uint16_t RecNumber = 0x0203;
constexpr uint16_t RecRK = 0x027E;

// The 16 style formats come first, so the single cell format is at index 16. Every cell and column
// record refers to that index.
constexpr int StyleXFs = 16;
constexpr uint16_t CellXF = StyleXFs;  // the one cell format, right after the style formats

// Each record is a 4-byte header (type, then body length, both little-endian) followed by the
// body. The length is stored in 16 bits.
void Record(TCompoundFileWriter& out, uint16_t type, const std::vector<uint8_t>& body) {
    uint8_t header[4];
    le::Put16(header, type);
    le::Put16(header + 2, static_cast<uint16_t>(body.size()));
    out.Write(header, 4);
    out.Write(body.data(), body.size());
}

// The kind is 0x0005 for the workbook globals and 0x0010 for the sheet, as StorePage uses it.
std::vector<uint8_t> Bof(uint16_t kind) {
    std::vector<uint8_t> b(16, 0);
    le::Put16(&b[0], 0x0600);  // BIFF8
    le::Put16(&b[2], kind);
    le::Put16(&b[4], 0x0DBB);  // build and year of the format's first writer
    le::Put16(&b[6], 0x07CC);
    le::Put32(&b[8], 0x00000041);
    le::Put32(&b[12], 0x00000006);
    return b;
}

// A short text with an 8-bit length: one byte per character when all are below U+0100.
void PutShortText(std::vector<uint8_t>& b, std::u16string_view s) {
    // The length byte counts UTF-16 units, and the flag byte says whether each unit takes one or
    // two bytes. For example, "Sheet1" becomes 6, 0 and then six bytes. A name containing U+0416
    // is written with flag 1 and two bytes per unit, low byte first.
    bool wide = std::any_of(s.begin(), s.end(), [](char16_t c) { return c > 0xFF; });
    b.push_back(static_cast<uint8_t>(s.size()));
    b.push_back(wide ? 1 : 0);
    for (char16_t c : s) {
        b.push_back(static_cast<uint8_t>(c));
        if (wide) b.push_back(static_cast<uint8_t>(c >> 8));
    }
}

// A fixed 14-byte part comes first, followed by the font name as a short text.
std::vector<uint8_t> Font() {
    std::vector<uint8_t> b(14, 0);
    le::Put16(&b[0], 200);     // 10 points in twips
    le::Put16(&b[4], 0x7FFF);  // automatic colour
    le::Put16(&b[6], 400);     // normal weight
    PutShortText(b, u"Arial");
    return b;
}

// Style formats and the cell format differ only in the flag words set here.
std::vector<uint8_t> Xf(bool style) {
    std::vector<uint8_t> b(20, 0);
    le::Put16(&b[4], style ? 0xFFF5 : 0x0001);  // locked; a style has no parent
    b[6] = 0x20;                                // bottom aligned
    b[9] = style ? 0xF4 : 0x00;
    le::Put16(&b[18], 0x20C0);  // default pattern colours
    return b;
}

// The 30-bit RK form when it gives the number back exactly.
bool EncodeRK(double v, uint32_t& rk) {
    // Negative zero is left out of the integer form, where it would lose its sign. Its bits have
    // the low 34 bits clear, so it takes the float form below, which keeps the sign.
    bool negativeZero = v == 0 && std::signbit(v);
    // Integers from -2^29 to 2^29-1 fit the 30-bit signed field, with flag 2. For example, 5 gives
    // (5 << 2) | 2 = 22.
    if (!negativeZero && v >= -536870912.0 && v <= 536870911.0 && v == std::floor(v)) {
        rk = (static_cast<uint32_t>(static_cast<int32_t>(v)) << 2) | 2;
        return true;
    }
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    // The float form keeps only the top 30 bits of the double, and both flags come out 0, so bits
    // 0 to 33 must be zero. For example, 0.5 gives 0x3FE00000.
    if ((bits & 0x3FFFFFFFFull) == 0) {
        rk = static_cast<uint32_t>(bits >> 32);
        return true;
    }
    // The scaled form stores v times 100 as an integer with flags 3. The division back checks that
    // it is exact. For example, 0.01 gives n = 1, so rk = 7.
    double hundred = v * 100;
    if (hundred >= -536870912.0 && hundred <= 536870911.0 && hundred == std::floor(hundred)) {
        auto n = static_cast<int32_t>(hundred);
        if (static_cast<double>(n) / 100 == v) {
            rk = (static_cast<uint32_t>(n) << 2) | 3;
            return true;
        }
    }
    return false;
}

}  // namespace

TQRXLSFilter::TQRXLSFilter() : strings_(std::make_unique<TXlsStringTable>()) {}

TQRXLSFilter::~TQRXLSFilter() {
    Reset();
}

// Returns the filter to its freshly built state and discards any target file not yet committed.
// OpenStream, CloseStream and the destructor all call it.
void TQRXLSFilter::Reset() {
    cells_.reset();
    if (scratch_ >= 0) ::close(scratch_);
    scratch_ = -1;
    file_.Discard();
    strings_ = std::make_unique<TXlsStringTable>();
    widths_.clear();
    sheetName_ = "Sheet1";
    stored_ = false;
    inOrder_ = true;
    lastRow_ = lastCol_ = -1;
    minRow_ = minCol_ = 0;
    maxRow_ = maxCol_ = -1;
}

// Cells go to a scratch file first. The string table and the sheet's dimensions precede the cells
// in the stream, but they are known only after the last cell is written. errno is saved before
// Discard so that the reported code is the scratch file's.
void TQRXLSFilter::OpenStream(const std::string& fileName) {
    Reset();
    fileName_ = NormalizePath(fileName);
    if (!file_.Create(fileName_)) throw EInOutError(file_.ErrorMessage(), file_.ErrorCode());
    std::string error;
    scratch_ = OpenScratchFile(error);
    if (scratch_ < 0) {
        int code = errno;
        file_.Discard();
        throw EInOutError(error, code);
    }
    cells_ = std::make_unique<TBufferedFile>(scratch_, "scratch file of " + fileName_);
}

// The target is committed only if StorePage succeeded; otherwise Reset discards it. The message
// and code are read before Reset clears the file's state.
void TQRXLSFilter::CloseStream() {
    bool store = stored_ && file_.IsOpen();
    cells_.reset();
    if (scratch_ >= 0) ::close(scratch_);
    scratch_ = -1;
    if (store && !file_.Commit()) {
        std::string message = file_.ErrorMessage();
        int code = file_.ErrorCode();
        Reset();
        throw EInOutError(message, code);
    }
    Reset();
}

// The sheet name changes only when it can be made valid.
void TQRXLSFilter::SetSheetName(std::string_view name) {
    std::string clean;
    std::string error;
    if (!SanitizeSheetName(name, clean, error)) throw EInOutError(error, EINVAL);
    sheetName_ = clean;
}

// Cells are accepted only between OpenStream and StorePage.
void TQRXLSFilter::CheckCell(int row, int col) {
    if (!cells_ || stored_) {
        throw EInOutError(stored_ ? "The page of '" + fileName_ + "' is already stored"
                                  : std::string("No .xls file is open"),
                          EBADF);
    }
    if (row < 0 || row >= MaxRows || col < 0 || col >= MaxCols) {
        throw EInOutError("A .xls sheet holds 65,536 rows and 256 columns; the cell at row " +
                              std::to_string(row + 1) + ", column " + std::to_string(col + 1) +
                              " is beyond them",
                          EFBIG);
    }
}

// The record length counts row, column and format (6 bytes) plus the body. A cell at or before the
// previous one clears inOrder_, including the same cell written twice, so WriteCells sorts. The
// first cell sets both bounds, since maxRow_ < 0 means no cell yet.
void TQRXLSFilter::PutCellRecord(uint16_t type, int row, int col, const uint8_t* body,
                                 size_t size) {
    uint8_t head[10];
    le::Put16(head, type);
    le::Put16(head + 2, static_cast<uint16_t>(6 + size));
    le::Put16(head + 4, static_cast<uint16_t>(row));
    le::Put16(head + 6, static_cast<uint16_t>(col));
    le::Put16(head + 8, CellXF);
    cells_->Write(head, 10);
    cells_->Write(body, size);
    if (row < lastRow_ || (row == lastRow_ && col <= lastCol_)) inOrder_ = false;
    lastRow_ = row;
    lastCol_ = col;
    if (maxRow_ < 0) {
        minRow_ = maxRow_ = row;
        minCol_ = maxCol_ = col;
    } else {
        minRow_ = std::min(minRow_, row);
        maxRow_ = std::max(maxRow_, row);
        minCol_ = std::min(minCol_, col);
        maxCol_ = std::max(maxCol_, col);
    }
}

// The cell holds only the text's 32-bit index into the shared string table. text_ is reused across
// calls.
void TQRXLSFilter::WriteText(int row, int col, std::string_view utf8) {
    CheckCell(row, col);
    ExcelTextToUtf16(utf8, text_);
    uint8_t body[4];
    le::Put32(body, strings_->Add(text_));
    PutCellRecord(RecLabelSST, row, col, body, 4);
}

void TQRXLSFilter::WriteNumber(int row, int col, double value) {
    if (std::isnan(value)) return WriteText(row, col, "NaN");
    if (std::isinf(value)) return WriteText(row, col, value > 0 ? "INF" : "-INF");
    CheckCell(row, col);
    uint32_t rk = 0;
    // A number with an exact RK form takes a 4-byte body; any other number takes the full 8-byte
    // double.
    if (EncodeRK(value, rk)) {
        uint8_t body[4];
        le::Put32(body, rk);
        PutCellRecord(RecRK, row, col, body, 4);
    } else {
        uint8_t body[8];
        le::PutDouble(body, value);
        PutCellRecord(RecNumber, row, col, body, 8);
    }
}

// Widths are stored in 1/256 of a character. Clamping to 0–255 keeps the value within uint16_t;
// for example, 8.43 becomes 2158 and 255 becomes 65280. NaN counts as 0.
void TQRXLSFilter::SetColumnWidth(int col, double chars) {
    if (col < 0 || col >= MaxCols) {
        throw EInOutError(
            "A .xls sheet has 256 columns; column " + std::to_string(col + 1) + " is beyond them",
            EFBIG);
    }
    double clamped = std::isnan(chars) ? 0 : std::clamp(chars, 0.0, 255.0);
    widths_[col] = static_cast<uint16_t>(std::lround(clamped * 256));
}

// Cells written out of order are sorted by row and column, and of a cell written twice the
// last value stays: spreadsheet programs expect each row's cells once, left to right. Only
// then are the records read back into memory.
void TQRXLSFilter::WriteCells(TCompoundFileWriter& out) {
    // A sheet in order is copied straight through in 64 KiB chunks without loading it whole.
    uint64_t size = cells_->Position();
    if (inOrder_) {
        std::vector<uint8_t> chunk(1 << 16);
        for (uint64_t at = 0; at < size;) {
            size_t n = static_cast<size_t>(std::min<uint64_t>(chunk.size(), size - at));
            cells_->ReadAt(at, chunk.data(), n);
            out.Write(chunk.data(), n);
            at += n;
        }
        return;
    }
    std::vector<uint8_t> all(size);
    cells_->ReadAt(0, all.data(), size);
    struct Entry {
        uint32_t key;  // row << 8 | column
        uint32_t offset;
    };
    std::vector<Entry> entries;
    for (size_t at = 0; at + 10 <= all.size();) {
        uint16_t length = all[at + 2] | (all[at + 3] << 8);
        uint32_t row = all[at + 4] | (all[at + 5] << 8);
        uint32_t col = all[at + 6] | (all[at + 7] << 8);
        // Rows stay below 65536 and columns below 256, so row << 8 | col orders the cells by row,
        // then column, without clashes.
        entries.push_back({row << 8 | col, static_cast<uint32_t>(at)});
        // A record's size is its 4-byte header plus the length at bytes 2–3.
        at += 4 + length;
    }
    // A stable sort keeps writing order among equal keys, so the last entry of each run is the
    // value written last. It is the only one kept.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.key < b.key; });
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i + 1 < entries.size() && entries[i + 1].key == entries[i].key) continue;
        const uint8_t* r = all.data() + entries[i].offset;
        out.Write(r, 4 + (r[2] | (r[3] << 8)));
    }
}

void TQRXLSFilter::StorePage() {
    // Storing is allowed once per open file.
    if (!cells_ || stored_) {
        throw EInOutError(stored_ ? "The page of '" + fileName_ + "' is already stored"
                                  : std::string("No .xls file is open"),
                          EBADF);
    }
    try {
        TCompoundFileWriter out(file_.Handle(), fileName_);
        Record(out, RecBOF, Bof(0x0005));
        Record(out, RecCodePage, {0xB0, 0x04});  // 1200: texts are UTF-16
        std::vector<uint8_t> window1(18, 0);
        le::Put16(&window1[4], 0x4000);
        le::Put16(&window1[6], 0x2000);
        le::Put16(&window1[8], 0x0038);
        le::Put16(&window1[14], 1);
        le::Put16(&window1[16], 0x0258);
        Record(out, RecWindow1, window1);
        for (int i = 0; i < 5; ++i)  // font number 4 does not exist: five give 0-3 and 5
            Record(out, RecFont, Font());
        for (int i = 0; i < StyleXFs; ++i)
            Record(out, RecXF, Xf(true));
        Record(out, RecXF, Xf(false));
        Record(out, RecStyle, {0x00, 0x80, 0x00, 0xFF});  // built-in "Normal" on format 0

        std::u16string name;
        ExcelTextToUtf16(sheetName_, name);
        std::vector<uint8_t> sheet(6, 0);
        PutShortText(sheet, name);
        // The record body starts with a 4-byte stream offset for the sheet, which is not known
        // until the globals end. Its position, just past the 4-byte header, is remembered here and
        // patched at the sheet's BOF.
        uint64_t sheetOffsetAt = out.StreamPosition() + 4;
        Record(out, RecBoundSheet, sheet);

        // All cells are already written at this point, so the shared string table is complete.
        strings_->Write(out);
        Record(out, RecEOF, {});

        uint8_t offset[4];
        le::Put32(offset, static_cast<uint32_t>(out.StreamPosition()));
        out.PatchStream(sheetOffsetAt, offset, 4);
        Record(out, RecBOF, Bof(0x0010));
        for (const auto& [col, width] : widths_) {
            std::vector<uint8_t> info(12, 0);
            le::Put16(&info[0], static_cast<uint16_t>(col));
            le::Put16(&info[2], static_cast<uint16_t>(col));
            le::Put16(&info[4], width);
            le::Put16(&info[6], CellXF);
            Record(out, RecColInfo, info);
        }
        // Rows run from the first to one past the last, and columns likewise. A sheet without
        // cells gets all zeros.
        std::vector<uint8_t> dims(14, 0);
        if (maxRow_ >= 0) {
            le::Put32(&dims[0], static_cast<uint32_t>(minRow_));
            le::Put32(&dims[4], static_cast<uint32_t>(maxRow_ + 1));
            le::Put16(&dims[8], static_cast<uint16_t>(minCol_));
            le::Put16(&dims[10], static_cast<uint16_t>(maxCol_ + 1));
        }
        Record(out, RecDimensions, dims);
        WriteCells(out);
        std::vector<uint8_t> window2(18, 0);
        le::Put16(&window2[0], 0x06B6);  // grid, headers, zeros, selected and shown
        le::Put16(&window2[6], 64);      // default grid colour
        Record(out, RecWindow2, window2);
        Record(out, RecEOF, {});
        out.Finish(u"Workbook");
    } catch (...) {
        // On any failure the target is discarded and stored_ stays false.
        file_.Discard();
        throw;
    }
    // From here CheckCell refuses further cells, and CloseStream commits the file.
    stored_ = true;
    cells_.reset();
    ::close(scratch_);
    scratch_ = -1;
    strings_ = std::make_unique<TXlsStringTable>();
}

}  // namespace kz
