// kzcds: local data files (the client's ".cds" caches, such as the data dictionary's) to and
// from tab-separated text, so that an administrator can read one or prepare one.
//
//   kzcds text FILE.cds           the file's columns and rows as tab-separated lines
//   kzcds make TEXT FILE.cds      a data file of text columns from tab-separated lines: the
//                                 first line names the columns, each further line is a row
//
// Exit codes: 0 done, 1 the input was refused (with the reason), 2 wrong usage.
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/client_data_set.h"
#include "platform/db/field.h"
#include "platform/rtl/sysutils.h"

namespace {

// A column is at most this wide; a longer value is refused rather than cut.
constexpr size_t kWidestColumn = 8000;
constexpr size_t kMostColumns = 1000;

struct FreeComponent {
    void operator()(kz::TComponent* c) const { kz::TObject::Free(c); }
};
using DataSet = std::unique_ptr<kz::TClientDataSet, FreeComponent>;

std::vector<std::string> Cells(std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> cells;
    size_t start = 0;
    for (size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', start)) {
        cells.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    cells.push_back(line.substr(start));
    return cells;
}

int PrintText(const std::string& path) {
    DataSet data(new kz::TClientDataSet(nullptr));
    data->LoadFromFile(path);
    const int columns = data->FieldCount();
    for (int i = 0; i < columns; ++i)
        std::cout << (i ? "\t" : "") << data->Fields()[i]->FieldName();
    std::cout << '\n';
    for (data->First(); !data->Eof(); data->Next()) {
        for (int i = 0; i < columns; ++i)
            std::cout << (i ? "\t" : "") << data->Fields()[i]->AsString();
        std::cout << '\n';
    }
    return 0;
}

int MakeFile(const std::string& textPath, const std::string& path) {
    std::ifstream in(textPath, std::ios::binary);
    if (!in) throw kz::Exception("cannot read " + textPath);
    std::string line;
    if (!std::getline(in, line)) throw kz::Exception(textPath + " has no column names");
    const std::vector<std::string> names = Cells(line);
    if (names.size() > kMostColumns) throw kz::Exception("too many columns");
    std::vector<std::vector<std::string>> rows;
    std::vector<size_t> widths(names.size(), 1);
    for (int number = 2; std::getline(in, line); ++number) {
        if (line.empty() || line == "\r") continue;
        std::vector<std::string> cells = Cells(line);
        if (cells.size() > names.size())
            throw kz::Exception("line " + std::to_string(number) + " has more cells than columns");
        cells.resize(names.size());
        for (size_t i = 0; i < cells.size(); ++i) {
            if (cells[i].size() > kWidestColumn)
                throw kz::Exception("line " + std::to_string(number) + ": a value is too long");
            widths[i] = std::max(widths[i], cells[i].size());
        }
        rows.push_back(std::move(cells));
    }
    DataSet data(new kz::TClientDataSet(nullptr));
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string name = kz::Trim(names[i]);
        if (name.empty()) throw kz::Exception("column " + std::to_string(i + 1) + " has no name");
        data->FieldDefs().Add(name, kz::TFieldType::ftString, static_cast<int>(widths[i]));
    }
    data->CreateDataSet();
    for (const auto& row : rows) {
        data->Append();
        for (size_t i = 0; i < row.size(); ++i)
            data->Fields()[static_cast<int>(i)]->SetAsString(row[i]);
        data->Post();
    }
    data->MergeChangeLog();
    data->SaveToFile(path);
    std::cout << path << ": " << rows.size() << " rows\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 2 && args[0] == "text") return PrintText(args[1]);
        if (args.size() == 3 && args[0] == "make") return MakeFile(args[1], args[2]);
    } catch (const std::exception& e) {
        std::cerr << "kzcds: " << e.what() << "\n";
        return 1;
    }
    std::cerr << "usage: kzcds text FILE.cds\n"
                 "       kzcds make TEXT FILE.cds\n";
    return 2;
}
