// Automation objects of the workbook writer: application, workbooks, sheets, ranges, fonts.
#include "platform/excel/excel_application.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/excel/excel_text.h"
#include "platform/excel/excel_workbook.h"
#include "platform/rtl/automation.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"

namespace kz {

namespace {

// Constant values used by the automation interface. Font.Underline maps the underline values to
// the style codes 0 to 4 that are stored in TExcelFormat.
constexpr int XlNone = -4142;
constexpr int XlAutomatic = -4105;
constexpr int XlUnderlineDouble = -4119;
constexpr int XlUnderlineSingle = 2;
constexpr int XlUnderlineSingleAccounting = 4;
constexpr int XlUnderlineDoubleAccounting = 5;

// The spreadsheet program's default palette, for ColorIndex 1 to 56 (0xRRGGBB).
constexpr int32_t Palette[56] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};

// Member names compare without regard to case, without building upper-cased copies: cells
// are written by the hundred thousand.
bool Is(std::string_view a, std::string_view b) {
    // Case is folded for ASCII letters only; other bytes must match exactly.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

[[noreturn]] void Unsupported(std::string_view member) {
    // Marked noreturn, so Invoke can end on this call without a return value.
    throw EOleError("Method '" + std::string(member) + "' not supported by automation object");
}

const Variant& PutValue(std::string_view member, const std::vector<Variant>& args) {
    // A property put carries its value last, after any index arguments.
    if (args.empty()) throw EOleError("Property '" + std::string(member) + "' needs a value");
    return args.back();
}

// "A" is 1, "Z" 26, "AA" 27; 0 when the text is not a column name.
uint32_t ColumnFromLetters(std::string_view s) {
    // Texts of at most three letters are accepted. For example, "AB" is 1 * 26 + 2 = 28 and "XFD"
    // is 16,384. Anything else gives 0, which Index then rejects.
    uint32_t n = 0;
    if (s.empty() || s.size() > 3) return 0;
    for (char c : s) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        if (c < 'A' || c > 'Z') return 0;
        n = n * 26 + static_cast<uint32_t>(c - 'A' + 1);
    }
    return n;
}

// A row or column number from 1, checked against the sheet's size; returned from 0.
uint32_t Index(const Variant& v, bool column) {
    // Numbers are truncated, so 2.9 means row 2 and returns 1. NaN, infinities and out-of-range
    // values all end in the same error. Letters are accepted for columns only.
    uint32_t limit = column ? TExcelSheetData::MaxCols : TExcelSheetData::MaxRows;
    int64_t n = 0;
    if (column && v.IsString()) {
        n = ColumnFromLetters(v.AsString());
    } else {
        double d = v.AsDouble();
        if (!std::isfinite(d) || d < 1 || d > limit)
            n = 0;
        else
            n = static_cast<int64_t>(d);
    }
    if (n < 1 || n > limit) {
        throw EOleError(std::string(column ? "Column " : "Row ") + VarToStr(v) +
                        " is outside the sheet (" + (column ? "1 to 16,384" : "1 to 1,048,576") +
                        ")");
    }
    return static_cast<uint32_t>(n - 1);
}

// A number format or font name as the file can hold it: repaired UTF-8 without control
// characters (an XML attribute cannot carry them), at most 255 bytes.
std::string AttributeText(const Variant& v, std::string_view member) {
    // ExcelCellText may write its repaired text into buffer, so buffer must outlive repaired. The
    // 255 limit counts bytes after the control characters are dropped.
    std::string buffer;
    std::string given = v.AsString();
    std::string_view repaired = ExcelCellText(given, buffer);
    std::string clean;
    for (char c : repaired)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) clean += c;
    if (clean.size() > 255) {
        throw EOleError("'" + std::string(member) + "' holds at most 255 characters");
    }
    return clean;
}

// Only the texts "true", "-1" and "1" count as true for strings. Any other string, such as "yes",
// is false without a numeric conversion. Other values are true when non-zero.
bool TruthOf(const Variant& v) {
    if (v.IsString()) {
        std::string s = v.AsString();
        return SameText(s, "true") || SameText(s, "-1") || SameText(s, "1");
    }
    return v.AsDouble() != 0;
}

// The objects below share the workbook's data; a range or font outlives nothing it needs.
struct TSheetRef {
    // The shared pointer keeps the workbook data, and with it the sheet pointed to, alive for as
    // long as any object holding this reference lives.
    std::shared_ptr<TExcelWorkbookData> book;
    TExcelSheetData* sheet = nullptr;
};

// Reads the format of one cell. Each change copies that format, edits the copy, interns it and
// points the cell at the resulting id, so the cells sharing the old format keep it.
class TExcelFont : public IDispatch {
  public:
    TExcelFont(TSheetRef ref, uint32_t row, uint32_t col)
        : ref_(std::move(ref)), row_(row), col_(col) {}

    Variant Invoke(std::string_view member, DispatchKind kind,
                   std::vector<Variant>& args) override {
        bool put = kind == DispatchKind::PropertyPut;
        // A cell that Find does not return uses format 0.
        const TExcelFormat& f = Current();
        TExcelFormats& formats = ref_.book->Formats();
        if (Is(member, "Name")) {
            if (!put)
                return Variant(f.fontName ? formats.Text(f.fontName) : std::string("Calibri"));
            std::string name = AttributeText(PutValue(member, args), member);
            return Change([&](TExcelFormat& g) { g.fontName = formats.InternText(name); });
        }
        if (Is(member, "Size")) {
            // Sizes are kept in twentieths of a point: 11.5 is stored as 230, and 409 as 8180,
            // which fits in uint16. A stored 0 reads as 11.
            if (!put) return Variant(f.size20 ? f.size20 / 20.0 : 11.0);
            double size = PutValue(member, args).AsDouble();
            if (!std::isfinite(size) || size < 1 || size > 409) {
                throw EOleError("Font size " + VarToStr(args.back()) + " is outside 1 to 409");
            }
            return Change(
                [&](TExcelFormat& g) { g.size20 = static_cast<uint16_t>(std::lround(size * 20)); });
        }
        if (Is(member, "Bold")) {
            if (!put) return Variant(f.bold != 0);
            bool on = TruthOf(PutValue(member, args));
            return Change([&](TExcelFormat& g) { g.bold = on; });
        }
        if (Is(member, "Italic")) {
            if (!put) return Variant(f.italic != 0);
            bool on = TruthOf(PutValue(member, args));
            return Change([&](TExcelFormat& g) { g.italic = on; });
        }
        if (Is(member, "FontStyle")) {
            if (!put) {
                if (f.bold && f.italic) return Variant("Bold Italic");
                return Variant(f.bold ? "Bold" : f.italic ? "Italic" : "Regular");
            }
            // English style names and those of the Chinese program ("加粗", "倾斜", "常规").
            std::string style = PutValue(member, args).AsString();
            // Pos gives 0 when the text is absent. "Bold Italic" sets both flags, and "Regular"
            // clears both.
            bool bold = Pos("bold", LowerCase(style)) > 0 || Pos("加粗", style) > 0 ||
                        Pos("粗体", style) > 0;
            bool italic = Pos("italic", LowerCase(style)) > 0 || Pos("倾斜", style) > 0 ||
                          Pos("斜体", style) > 0;
            return Change([&](TExcelFormat& g) {
                g.bold = bold;
                g.italic = italic;
            });
        }
        if (Is(member, "Underline")) {
            if (!put) {
                static const int values[] = {XlNone, XlUnderlineSingle, XlUnderlineDouble,
                                             XlUnderlineSingleAccounting,
                                             XlUnderlineDoubleAccounting};
                // The stored codes 0 to 4 index this table, and any other code reads as no
                // underline.
                return Variant(values[f.underline < 5 ? f.underline : 0]);
            }
            const Variant& v = PutValue(member, args);
            uint8_t style = 0;
            // A Boolean true means a single underline. Among integers, 1 and -1 (what True
            // converts to) also mean a single underline, alongside the automation value for it.
            if (v.Type() == VarType::Boolean) {
                style = v.AsBoolean() ? 1 : 0;
            } else {
                switch (v.AsInteger()) {
                    case XlUnderlineSingle:
                    case -1:
                    case 1:
                        style = 1;
                        break;
                    case XlUnderlineDouble:
                        style = 2;
                        break;
                    case XlUnderlineSingleAccounting:
                        style = 3;
                        break;
                    case XlUnderlineDoubleAccounting:
                        style = 4;
                        break;
                    case XlNone:
                    case 0:
                        style = 0;
                        break;
                    default:
                        throw EOleError("Unknown underline style " + VarToStr(v));
                }
            }
            return Change([&](TExcelFormat& g) { g.underline = style; });
        }
        if (Is(member, "Strikethrough")) {
            if (!put) return Variant(f.strike != 0);
            bool on = TruthOf(PutValue(member, args));
            return Change([&](TExcelFormat& g) { g.strike = on; });
        }
        if (Is(member, "Color")) {
            if (!put) {
                // Colours are stored as 0xRRGGBB, with -1 meaning automatic. Reading swaps the
                // bytes back to the caller's order, and automatic reads as 0.
                int32_t c = f.color < 0 ? 0 : f.color;
                return Variant(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
            }
            // The caller's colour is 0xBBGGRR (255 is red).
            int64_t bgr = PutValue(member, args).AsInt64();
            if (bgr < 0 || bgr > 0xFFFFFF)
                throw EOleError("Colour " + VarToStr(args.back()) + " is not a colour");
            auto c = static_cast<int32_t>(bgr);
            // For example, 255 (red to the caller) is stored as 0xFF0000.
            int32_t rgb = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
            return Change([&](TExcelFormat& g) { g.color = rgb; });
        }
        if (Is(member, "ColorIndex")) {
            if (!put) {
                // The first exact palette match wins. The palette repeats colours: index 26 stores
                // 0xFF00FF, which then reads back as 7.
                if (f.color < 0) return Variant(XlAutomatic);
                for (int i = 0; i < 56; ++i)
                    if (Palette[i] == f.color) return Variant(i + 1);
                return Variant(XlAutomatic);
            }
            int index = PutValue(member, args).AsInteger();
            // Automatic, none and 0 all store -1, which means automatic.
            int32_t rgb = -1;
            if (index >= 1 && index <= 56) {
                rgb = Palette[index - 1];
            } else if (index != XlAutomatic && index != XlNone && index != 0) {
                throw EOleError("Colour index " + std::to_string(index) + " is outside 1 to 56");
            }
            return Change([&](TExcelFormat& g) { g.color = rgb; });
        }
        Unsupported(member);
    }

  private:
    const TExcelFormat& Current() const {
        const TExcelCell* cell = ref_.sheet->Find(row_, col_);
        return ref_.book->Formats().At(cell ? cell->format : 0);
    }
    template <class F>
    Variant Change(F change) {
        // Copying before the edit keeps the shared format in the table unchanged.
        TExcelFormat f = Current();
        change(f);
        uint16_t id = ref_.book->Formats().Intern(f);
        ref_.sheet->At(row_, col_).format = id;
        return {};
    }
    TSheetRef ref_;
    uint32_t row_, col_;
};

// A cell, all the cells of a sheet, or a run of whole columns.
class TExcelRange : public IDispatch {
  public:
    // For Cell, first_ and second_ are the row and column. For Columns they are the first and last
    // column. AllCells does not use them.
    enum class Kind { Cell, AllCells, Columns };

    TExcelRange(TSheetRef ref, Kind kind, uint32_t first = 0, uint32_t second = 0)
        : ref_(std::move(ref)), kind_(kind), first_(first), second_(second) {}

    Variant Invoke(std::string_view member, DispatchKind kind,
                   std::vector<Variant>& args) override {
        bool put = kind == DispatchKind::PropertyPut;
        if (Is(member, "Value") || Is(member, "Value2")) {
            RequireCell(member);
            // A put answers Empty, and a get answers the cell's value.
            return put ? (SetValue(PutValue(member, args)), Variant()) : GetValue();
        }
        if (Is(member, "Item")) {
            if (kind_ == Kind::AllCells) {
                if (args.size() < 2) throw EOleError("Cells.Item needs a row and a column");
                // Goes through CellAt, so repeated lookups can reuse one cell object.
                return Variant(CellAt(Index(args[0], false), Index(args[1], true)));
            }
            if (kind_ == Kind::Columns) {
                if (args.empty()) throw EOleError("Columns.Item needs a column");
                // Numbered from the range's own first column. For example, Columns("C:E").Item(2)
                // is column D, index 3. A number past the range's last column raises an error.
                uint32_t col = first_ + Index(args[0], true);
                if (col > second_)
                    throw EOleError("Column " + VarToStr(args[0]) + " is outside the range");
                return Variant(std::make_shared<TExcelRange>(ref_, Kind::Columns, col, col));
            }
            // On a cell, Item ignores its arguments and answers a new object for the same cell.
            return Variant(std::make_shared<TExcelRange>(ref_, Kind::Cell, first_, second_));
        }
        if (Is(member, "NumberFormat") || Is(member, "NumberFormatLocal")) {
            RequireCell(member);
            return put ? (SetNumberFormat(PutValue(member, args)), Variant()) : GetNumberFormat();
        }
        if (Is(member, "Font")) {
            RequireCell(member);
            return Variant(std::make_shared<TExcelFont>(ref_, first_, second_));
        }
        if (Is(member, "Select") || Is(member, "Activate")) {
            // Only a single cell moves the selection; the other kinds just answer true.
            if (kind_ == Kind::Cell) ref_.sheet->Select(first_, second_);
            return Variant(true);
        }
        if (Is(member, "ColumnWidth")) {
            // A cell addresses its own column. Reading returns the width of the first column
            // addressed.
            uint32_t from = kind_ == Kind::Cell ? second_ : first_;
            uint32_t to = kind_ == Kind::Cell ? second_ : second_;
            if (kind_ == Kind::AllCells) to = TExcelSheetData::MaxCols - 1;
            if (!put) return Variant(ref_.sheet->ColumnWidth(from));
            double width = PutValue(member, args).AsDouble();
            if (!std::isfinite(width) || width < 0 || width > 255) {
                throw EOleError("Column width " + VarToStr(args.back()) + " is outside 0 to 255");
            }
            // A put may cover at most 1,025 columns.
            if (to - from > 1024) throw EOleError("Set the width of fewer columns at a time");
            for (uint32_t c = from; c <= to; ++c)
                ref_.sheet->SetColumnWidth(c, width);
            return {};
        }
        if (Is(member, "Row"))
            return Variant(static_cast<int32_t>(kind_ == Kind::Cell ? first_ + 1 : 1));
        if (Is(member, "Column")) {
            return Variant(static_cast<int32_t>((kind_ == Kind::Cell ? second_ : first_) + 1));
        }
        Unsupported(member);
    }

    // A cell of this sheet. An export asks for one cell object per value and drops it at
    // once: the object no caller holds any more is reused instead of allocating another.
    std::shared_ptr<TExcelRange> CellAt(uint32_t row, uint32_t col) {
        // A use count of 1 means only spare_ still holds the object, so moving it cannot change a
        // cell that some caller is holding. A held object is left alone, and a new one replaces it
        // as the spare.
        if (spare_ && spare_.use_count() == 1) {
            spare_->first_ = row;
            spare_->second_ = col;
            return spare_;
        }
        spare_ = std::make_shared<TExcelRange>(ref_, Kind::Cell, row, col);
        return spare_;
    }

  private:
    void RequireCell(std::string_view member) const {
        if (kind_ != Kind::Cell) {
            throw EOleError("'" + std::string(member) + "' is available on a single cell only");
        }
    }

    Variant GetValue() const {
        const TExcelCell* cell = ref_.sheet->Find(first_, second_);
        // A cell that was never written reads as Empty, the same as a blank cell.
        if (!cell) return {};
        switch (cell->Kind()) {
            case TExcelCellKind::Number:
                return Variant(cell->number);
            case TExcelCellKind::Text:
                return Variant(ref_.sheet->Text(*cell));
            case TExcelCellKind::Boolean:
                // Booleans are kept in the number field as 0 or 1.
                return Variant(cell->number != 0);
            case TExcelCellKind::Blank:
                break;
        }
        return {};
    }

    void SetValue(const Variant& v) {
        TExcelSheetData& sheet = *ref_.sheet;
        switch (v.Type()) {
            case VarType::Empty:
            case VarType::Null:
                sheet.SetBlank(sheet.At(first_, second_));
                return;
            case VarType::OleStr:
                sheet.SetText(sheet.At(first_, second_), *v.Get<std::string>());
                return;
            case VarType::String:
                sheet.SetText(sheet.At(first_, second_), v.AsString());
                return;
            case VarType::Boolean:
                sheet.SetBoolean(sheet.At(first_, second_), v.AsBoolean());
                return;
            case VarType::Date: {
                TExcelCell& cell = sheet.At(first_, second_);
                // A date is stored as its serial number.
                sheet.SetNumber(cell, v.AsDouble());
                // A date keeps its meaning when the cell has no number format of its own.
                TExcelFormats& formats = ref_.book->Formats();
                if (formats.At(cell.format).numberFormat == 0) {
                    TExcelFormat f = formats.At(cell.format);
                    double whole = 0;
                    // The fractional part picks the format. For example, 45000.5 gets "yyyy/m/d
                    // h:mm:ss" and 45000 gets "yyyy/m/d". A format set earlier is kept.
                    bool timeOfDay = std::modf(v.AsDouble(), &whole) != 0;
                    f.numberFormat =
                        formats.InternText(timeOfDay ? "yyyy/m/d h:mm:ss" : "yyyy/m/d");
                    cell.format = formats.Intern(f);
                }
                return;
            }
            default:
                break;
        }
        // The remaining numeric types are stored as doubles. Arrays, objects and the like are
        // refused.
        if (!v.IsNumeric()) {
            throw EOleError(std::string("A cell cannot hold a value of type ") +
                            VarTypeName(v.Type()));
        }
        sheet.SetNumber(sheet.At(first_, second_), v.AsDouble());
    }

    Variant GetNumberFormat() const {
        const TExcelCell* cell = ref_.sheet->Find(first_, second_);
        const TExcelFormats& formats = ref_.book->Formats();
        uint16_t id = formats.At(cell ? cell->format : 0).numberFormat;
        // A number format id of 0 is the absence of a format and reads as "General".
        return Variant(id ? formats.Text(id) : std::string("General"));
    }

    void SetNumberFormat(const Variant& v) {
        std::string text = AttributeText(v, "NumberFormat");
        // "General", also as the Chinese program names it, is the absence of a format.
        if (SameText(text, "General") || text == "G/通用格式") text.clear();
        TExcelFormats& formats = ref_.book->Formats();
        TExcelCell& cell = ref_.sheet->At(first_, second_);
        // Copy, edit, intern, as in the font, so other cells that share the format are untouched.
        TExcelFormat f = formats.At(cell.format);
        f.numberFormat = formats.InternText(text);
        cell.format = formats.Intern(f);
    }

    TSheetRef ref_;
    Kind kind_;
    uint32_t first_, second_;  // a cell: row and column; columns: the first and the last
    // The cell object CellAt handed out last; it is reused while no caller holds it.
    std::shared_ptr<TExcelRange> spare_;
};

class TExcelWorksheet : public TAutoObject {
  public:
    TExcelWorksheet(TSheetRef ref, int index);

    // Cells is asked for once a value: answered before the general member lookup.
    Variant Invoke(std::string_view member, DispatchKind kind,
                   std::vector<Variant>& args) override {
        // With no arguments, Cells returns cells_ directly. Calls with a row and column go on to
        // the registered property.
        if (args.empty() && kind != DispatchKind::PropertyPut && Is(member, "Cells")) {
            return Variant(std::shared_ptr<IDispatch>(cells_));
        }
        return TAutoObject::Invoke(member, kind, args);
    }

  private:
    TSheetRef ref_;
    std::shared_ptr<TExcelRange> cells_;
};

class TExcelWorkbook;

struct TApplicationState {
    // Changed through SheetsInNewWorkbook, which allows 1 to 255. It is read only when
    // Workbooks.Add creates a workbook.
    int sheetsInNewWorkbook = 1;
    bool visible = false;
    bool displayAlerts = true;
    bool screenUpdating = true;
    // Kept in the order added; the last one is treated as the active workbook.
    std::vector<std::shared_ptr<TExcelWorkbook>> workbooks;
};

class TExcelWorkbook : public TAutoObject {
  public:
    // number comes from the counter in Workbooks.Add, so the names run "Book1", "Book2", and so
    // on, and are not reused after a Close.
    TExcelWorkbook(const std::shared_ptr<TApplicationState>& app, int sheets, int number)
        : app_(app),
          data_(std::make_shared<TExcelWorkbookData>(sheets)),
          name_("Book" + std::to_string(number)) {
        for (size_t i = 0; i < data_->Sheets().size(); ++i) {
            // Each worksheet object takes its sheet's 1-based position, fixed when the object is
            // created; Index and Select rely on it.
            sheets_.push_back(std::make_shared<TExcelWorksheet>(
                TSheetRef{data_, data_->Sheets()[i].get()}, static_cast<int>(i + 1)));
        }
        RegisterProperty("ActiveSheet", [this](std::vector<Variant>&) {
            return Variant(std::shared_ptr<IDispatch>(sheets_[data_->ActiveSheet()]));
        });
        auto sheetsMember = [this](std::vector<Variant>& args) {
            if (args.empty())
                return Variant(std::shared_ptr<IDispatch>(sheets_[data_->ActiveSheet()]));
            return Variant(std::shared_ptr<IDispatch>(Sheet(args[0])));
        };
        RegisterProperty("Sheets", sheetsMember);
        RegisterProperty("Worksheets", sheetsMember);
        RegisterMethod("SaveAs", [this](std::vector<Variant>& args) {
            RequireArgs("SaveAs", args, 1);
            // The name TargetName returns is what gets saved, and it is then remembered for Save,
            // FullName and Name.
            std::string target = TExcelWorkbookData::TargetName(args[0].AsString());
            data_->Save(target);
            fullName_ = target;
            return Variant();
        });
        RegisterMethod("Save", [this](std::vector<Variant>&) {
            if (fullName_.empty()) throw EOleError("The workbook has not been saved under a name");
            data_->Save(fullName_);
            return Variant();
        });
        RegisterProperty("FullName", [this](std::vector<Variant>&) {
            return Variant(fullName_.empty() ? name_ : fullName_);
        });
        RegisterProperty("Name", [this](std::vector<Variant>&) {
            // Name is the part after the last '/': "/tmp/out.xls" gives "out.xls". Without a '/',
            // rfind returns npos, and npos + 1 is 0, so the whole name is kept.
            return Variant(fullName_.empty() ? name_ : fullName_.substr(fullName_.rfind('/') + 1));
        });
        RegisterMethod("Close", [this](std::vector<Variant>&) {
            // Removes this workbook from the application's list; if the application no longer
            // exists, nothing happens. The object itself lives on while callers still hold it.
            if (auto app = app_.lock()) {
                std::erase_if(app->workbooks, [this](const auto& w) { return w.get() == this; });
            }
            return Variant();
        });
    }

    // Names match without regard to case, and numbers count from 1; for example, Sheet(2) is the
    // second sheet.
    std::shared_ptr<TExcelWorksheet> Sheet(const Variant& which) {
        if (which.IsString()) {
            std::string name = which.AsString();
            for (size_t i = 0; i < sheets_.size(); ++i)
                if (SameText(data_->Sheets()[i]->Name(), name)) return sheets_[i];
            throw EOleError("There is no sheet named '" + name + "'");
        }
        int i = which.AsInteger();
        if (i < 1 || i > static_cast<int>(sheets_.size())) {
            throw EOleError("There is no sheet number " + std::to_string(i));
        }
        return sheets_[i - 1];
    }

  private:
    // The application lists its workbooks: a workbook must not keep the application alive.
    std::weak_ptr<TApplicationState> app_;
    std::shared_ptr<TExcelWorkbookData> data_;
    std::vector<std::shared_ptr<TExcelWorksheet>> sheets_;
    std::string name_;
    std::string fullName_;
};

// ref_ is declared before cells_, so it is already set when cells_ is built from it.
TExcelWorksheet::TExcelWorksheet(TSheetRef ref, int index)
    : ref_(std::move(ref)),
      cells_(std::make_shared<TExcelRange>(ref_, TExcelRange::Kind::AllCells)) {
    RegisterProperty(
        "Name", [this](std::vector<Variant>&) { return Variant(ref_.sheet->Name()); },
        [this](std::vector<Variant>& args) {
            std::string clean;
            std::string error;
            // CheckSheetName runs before SetName, so if it raises, the sheet keeps its old name.
            if (!SanitizeSheetName(args.back().AsString(), clean, error)) throw EOleError(error);
            ref_.book->CheckSheetName(clean, ref_.sheet);
            ref_.sheet->SetName(clean);
        });
    RegisterProperty("Cells", [this](std::vector<Variant>& args) {
        if (args.size() >= 2) {
            // Cells(row, column) gives the same cell as Cells.Item(row, column).
            return Variant(cells_->CellAt(Index(args[0], false), Index(args[1], true)));
        }
        return Variant(std::shared_ptr<IDispatch>(cells_));
    });
    RegisterProperty("Columns", [this](std::vector<Variant>& args) {
        uint32_t first = 0, last = TExcelSheetData::MaxCols - 1;
        if (!args.empty()) {
            // Accepts "B:D", with reversed ends like "D:B" swapped, a single "C", or a number.
            // Without arguments, the range covers every column.
            std::string text = args[0].IsString() ? args[0].AsString() : std::string();
            size_t colon = text.find(':');
            if (colon != std::string::npos) {
                first = Index(Variant(text.substr(0, colon)), true);
                last = Index(Variant(text.substr(colon + 1)), true);
                if (last < first) std::swap(first, last);
            } else {
                first = last = Index(args[0], true);
            }
        }
        return Variant(
            std::make_shared<TExcelRange>(ref_, TExcelRange::Kind::Columns, first, last));
    });
    // index counts from 1, while the workbook's active sheet counts from 0.
    auto activate = [this, index](std::vector<Variant>&) {
        ref_.book->SetActiveSheet(static_cast<size_t>(index - 1));
        return Variant(true);
    };
    RegisterMethod("Select", activate);
    RegisterMethod("Activate", activate);
    RegisterProperty("Index", [index](std::vector<Variant>&) { return Variant(index); });
    // FreezePanes(rows, columns): that many rows and columns stay in view (0, 0: none).
    RegisterMethod("FreezePanes", [this](std::vector<Variant>& args) {
        RequireArgs("FreezePanes", args, 2);
        const int rows = args[0].AsInteger();
        const int cols = args[1].AsInteger();
        // Counts start at 0, and a count must stay below the sheet's number of rows or columns.
        if (rows < 0 || cols < 0 || rows >= static_cast<int>(TExcelSheetData::MaxRows) ||
            cols >= static_cast<int>(TExcelSheetData::MaxCols))
            throw EOleError("FreezePanes: no such rows or columns");
        ref_.sheet->FreezePanes(static_cast<uint32_t>(rows), static_cast<uint32_t>(cols));
        return Variant();
    });
    // AutoFilter(firstRow, firstColumn, lastRow, lastColumn), numbered from 1: the filter
    // buttons on the range's first row.
    RegisterMethod("AutoFilter", [this](std::vector<Variant>& args) {
        RequireArgs("AutoFilter", args, 4);
        TExcelSheetData::TRangeBounds range;
        // The bounds are given from 1 and stored from 0.
        range.FirstRow = Index(args[0], false);
        range.FirstCol = Index(args[1], true);
        range.LastRow = Index(args[2], false);
        range.LastCol = Index(args[3], true);
        if (range.LastRow < range.FirstRow || range.LastCol < range.FirstCol)
            throw EOleError("AutoFilter: the range ends before it begins");
        ref_.sheet->SetAutoFilter(range);
        return Variant();
    });
}

class TExcelWorkbooks : public TAutoObject {
  public:
    explicit TExcelWorkbooks(std::shared_ptr<TApplicationState> app) : app_(std::move(app)) {
        RegisterMethod("Add", [this](std::vector<Variant>&) {
            // made_ only grows, so closed workbooks do not free their numbers.
            auto book = std::make_shared<TExcelWorkbook>(app_, app_->sheetsInNewWorkbook, ++made_);
            app_->workbooks.push_back(book);
            return Variant(std::shared_ptr<IDispatch>(book));
        });
        RegisterProperty("Count", [this](std::vector<Variant>&) {
            return Variant(static_cast<int32_t>(app_->workbooks.size()));
        });
        RegisterProperty("Item", [this](std::vector<Variant>& args) {
            RequireArgs("Item", args, 1);
            int i = args[0].AsInteger();
            if (i < 1 || i > static_cast<int>(app_->workbooks.size())) {
                throw EOleError("There is no workbook number " + std::to_string(i));
            }
            return Variant(std::shared_ptr<IDispatch>(app_->workbooks[i - 1]));
        });
        RegisterMethod("Close", [this](std::vector<Variant>&) {
            // Drops every workbook from the list; the objects that callers still hold stay usable.
            app_->workbooks.clear();
            return Variant();
        });
    }

  private:
    std::shared_ptr<TApplicationState> app_;
    int made_ = 0;
};

class TExcelApplication : public TAutoObject {
  public:
    // app_ is declared before workbooks_, so the shared state exists when the collection is built
    // around it.
    TExcelApplication()
        : app_(std::make_shared<TApplicationState>()),
          workbooks_(std::make_shared<TExcelWorkbooks>(app_)) {
        RegisterProperty("Workbooks", [this](std::vector<Variant>&) {
            return Variant(std::shared_ptr<IDispatch>(workbooks_));
        });
        RegisterProperty(
            "SheetsInNewWorkbook",
            [this](std::vector<Variant>&) { return Variant(app_->sheetsInNewWorkbook); },
            [this](std::vector<Variant>& args) {
                int n = args.back().AsInteger();
                // The limit matches the range that sheetsInNewWorkbook allows for a new workbook.
                if (n < 1 || n > 255) throw EOleError("A new workbook has 1 to 255 sheets");
                app_->sheetsInNewWorkbook = n;
            });
        // Nothing is ever shown: these are recorded for whoever asks.
        RegisterProperty(
            "Visible", [this](std::vector<Variant>&) { return Variant(app_->visible); },
            [this](std::vector<Variant>& args) { app_->visible = TruthOf(args.back()); });
        RegisterProperty(
            "DisplayAlerts", [this](std::vector<Variant>&) { return Variant(app_->displayAlerts); },
            [this](std::vector<Variant>& args) { app_->displayAlerts = TruthOf(args.back()); });
        RegisterProperty(
            "ScreenUpdating",
            [this](std::vector<Variant>&) { return Variant(app_->screenUpdating); },
            [this](std::vector<Variant>& args) { app_->screenUpdating = TruthOf(args.back()); });
        RegisterProperty("ActiveWorkbook", [this](std::vector<Variant>&) {
            if (app_->workbooks.empty()) return Variant();
            // The workbook added most recently counts as the active one.
            return Variant(std::shared_ptr<IDispatch>(app_->workbooks.back()));
        });
        RegisterProperty("ActiveSheet", [this](std::vector<Variant>&) {
            if (app_->workbooks.empty()) return Variant();
            std::vector<Variant> none;
            // Forwards to that workbook's own ActiveSheet property.
            return app_->workbooks.back()->Invoke("ActiveSheet", DispatchKind::PropertyGet, none);
        });
        RegisterMethod("Quit", [this](std::vector<Variant>&) {
            app_->workbooks.clear();
            return Variant();
        });
    }

  private:
    std::shared_ptr<TApplicationState> app_;
    std::shared_ptr<TExcelWorkbooks> workbooks_;
};

}  // namespace

void RegisterExcelApplication() {
    // Each creation gives a new application with its own state and workbooks.
    RegisterOleClass("Excel.Application", [] { return std::make_shared<TExcelApplication>(); });
}

}  // namespace kz
