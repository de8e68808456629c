// Reads an exported workbook back through an independent reader (xlrd, openpyxl) for tests.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kz::test {

struct ReadCell {
    std::string type;   // text, number, bool, blank
    std::string value;  // unescaped text, or the number as the reader printed it
    std::string style;  // .xlsx: number format|font|size|bold|italic|underline|strike|colour
};

struct ReadWorkbook {
    bool ok = false;
    std::string output;  // the reader's whole output, for failure messages
    std::vector<std::string> warnings;
    std::vector<std::string> sheets;
    std::map<int, double> widths;                   // column → width in characters
    std::string frozen;                             // .xlsx: the first cell that scrolls ("A2")
    std::string filter;                             // .xlsx: the filtered range ("A1:C9")
    std::map<std::pair<int, int>, ReadCell> cells;  // (row, col) as the writer numbers them
};

// True when /usr/bin/python3 has both readers; tests skip otherwise.
bool ReadersAvailable();
ReadWorkbook ReadBack(const std::string& path);

// A fresh empty folder under the temporary directory, removed with its contents at the end.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    const std::string& Path() const { return path_; }
    std::vector<std::string> Files() const;

  private:
    std::string path_;
};

}  // namespace kz::test
