// The .xls stream writer: one sheet of typed cells written as a BIFF8 workbook.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/excel/xls_string_table.h"
#include "platform/rtl/atomic_file.h"

namespace kz {

// Writes cells as they come: each cell record goes at once to an anonymous scratch file, and
// only the distinct texts stay in memory (the shared string table must come before the sheet
// in the file). StorePage assembles the workbook under a temporary name beside the target;
// CloseStream renames it into place, so an abandoned or failed export leaves no file.
//
// Rows and columns count from 0. The format holds 65,536 rows and 256 columns: a cell beyond
// them raises EInOutError (error code EFBIG) and is not written, as do all failures here (with
// the system's error number, or EINVAL for a refused name), so the caller catches one class.
// Texts longer than 32,767 characters are cut there; NaN and infinite numbers, which the
// format cannot hold as numbers, are written as the texts "NaN", "INF" and "-INF".
class TQRXLSFilter {
  public:
    static constexpr int MaxRows = 65536;
    static constexpr int MaxCols = 256;

    TQRXLSFilter();
    TQRXLSFilter(const TQRXLSFilter&) = delete;
    TQRXLSFilter& operator=(const TQRXLSFilter&) = delete;
    virtual ~TQRXLSFilter();

    // Starts a workbook to be saved as fileName (Windows separators are taken as "/"). Raises
    // EInOutError naming the folder when it is missing or cannot be written.
    virtual void OpenStream(const std::string& fileName);
    // Puts the stored workbook in place under its name; without StorePage nothing is saved.
    virtual void CloseStream();

    void SetSheetName(std::string_view name);
    void WriteText(int row, int col, std::string_view utf8);
    void WriteNumber(int row, int col, double value);
    // Width in characters of the default font (0 to 255).
    void SetColumnWidth(int col, double chars);
    // Ends the sheet and writes the workbook; no cell can be added afterwards.
    void StorePage();

    const std::string& FileName() const { return fileName_; }
    bool IsOpen() const { return file_.IsOpen(); }
    const TXlsStringTable& Strings() const { return *strings_; }

  private:
    void CheckCell(int row, int col);
    void PutCellRecord(uint16_t type, int row, int col, const uint8_t* body, size_t size);
    void WriteCells(class TCompoundFileWriter& out);
    void Reset();

    std::string fileName_;
    std::string sheetName_ = "Sheet1";
    TAtomicFile file_;
    int scratch_ = -1;
    std::unique_ptr<TBufferedFile> cells_;
    std::unique_ptr<TXlsStringTable> strings_;
    std::map<int, uint16_t> widths_;  // column → width in 1/256 of a character
    std::u16string text_;
    bool stored_ = false;
    bool inOrder_ = true;  // every cell came after the one before it (row, then column)
    int lastRow_ = -1, lastCol_ = -1;
    int minRow_ = 0, maxRow_ = -1, minCol_ = 0, maxCol_ = -1;
};

}  // namespace kz
