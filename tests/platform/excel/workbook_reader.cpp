// Runs tests/platform/excel/read_workbook.py and parses what it prints.
#include "tests/platform/excel/workbook_reader.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace kz::test {

namespace {

// Turns a backslash and the character after it into one character: t, n and r give tab, newline
// and carriage return, and any other character stands for itself, so "a\\tb" gives a, tab, b and a
// doubled backslash gives one backslash. A backslash that ends the string is kept as it is.
std::string Unescape(const std::string& s) {
    std::string r;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            r += s[i];
            continue;
        }
        char c = s[++i];
        r += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return r;
}

// Splits on every tab and keeps empty fields, so "a\t\tb" gives "a", "", "b" and a line with no
// tab gives one part. The last field works because npos minus start is still large enough for
// substr to take the rest.
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        parts.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return parts;
}

// Wraps the text in single quotes for the shell and turns each quote inside it into '\'' (close,
// escaped quote, reopen), so a path with spaces or quotes stays one argument.
std::string Quoted(const std::string& s) {
    std::string r = "'";
    for (char c : s) {
        if (c == '\'')
            r += "'\\''";
        else
            r += c;
    }
    return r + "'";
}

}  // namespace

// The static makes the import probe run once per process. Only exit status 0, meaning both modules
// imported, counts as available.
bool ReadersAvailable() {
    static const bool available =
        std::system("/usr/bin/python3 -c 'import xlrd, openpyxl' >/dev/null 2>&1") == 0;
    return available;
}

ReadWorkbook ReadBack(const std::string& path) {
    ReadWorkbook book;
    std::string script = std::string(KZ_SOURCE_DIR) + "/tests/platform/excel/read_workbook.py";
    // 2>&1 folds Python's errors into output, so failure messages show the traceback. Such lines
    // are skipped below unless they happen to have four or more tab fields.
    std::string command = "/usr/bin/python3 " + Quoted(script) + " " + Quoted(path) + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    // If the command cannot be started, the book comes back with ok false and empty output.
    if (!pipe) return book;
    char buffer[1 << 16];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        book.output.append(buffer, n);
    int status = ::pclose(pipe);
    book.ok = status == 0;
    size_t start = 0;
    // Each line is parsed, including a last line with no newline. start = end + 1 then passes the
    // size and ends the loop.
    while (start < book.output.size()) {
        size_t end = book.output.find('\n', start);
        if (end == std::string::npos) end = book.output.size();
        std::vector<std::string> parts = Split(book.output.substr(start, end - start));
        start = end + 1;
        // The tagged two- and three-field lines are tested before the catch-all below. Any other
        // line with four or more fields is a cell: row, column, type, escaped value and optional
        // style.
        if (parts.size() == 2 && parts[0] == "warning") {
            book.warnings.push_back(Unescape(parts[1]));
        } else if (parts.size() == 3 && parts[0] == "width") {
            // atoi and strtod give 0 on text they cannot parse. A later line for the same column
            // overwrites the earlier one.
            book.widths[std::atoi(parts[1].c_str())] = std::strtod(parts[2].c_str(), nullptr);
        } else if (parts.size() == 2 && parts[0] == "frozen") {
            book.frozen = parts[1];
        } else if (parts.size() == 2 && parts[0] == "filter") {
            book.filter = parts[1];
        } else if (parts.size() == 2 && parts[0] == "sheet") {
            book.sheets.push_back(Unescape(parts[1]));
        } else if (parts.size() >= 4) {
            ReadCell cell{parts[2], Unescape(parts[3]), parts.size() > 4 ? parts[4] : ""};
            book.cells[{std::atoi(parts[0].c_str()), std::atoi(parts[1].c_str())}] = cell;
        }
    }
    return book;
}

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kzexcel.XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    // mkdtemp fills in the XXXXXX in place. On failure path_ stays empty, and the destructor then
    // removes nothing.
    path_ = ::mkdtemp(buf.data()) ? buf.data() : "";
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing if removal fails.
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> TempFolder::Files() const {
    std::vector<std::string> names;
    // Lists only direct entries by file name, in the order the directory gives.
    for (const auto& e : std::filesystem::directory_iterator(path_))
        names.push_back(e.path().filename().string());
    return names;
}

}  // namespace kz::test
