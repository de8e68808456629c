// TOLEExcel: the connection, the workbook and the typed cell writes.
#include "framework/output/ole_excel.h"

#include <cmath>

#include "framework/data/generation.h"
#include "platform/rtl/automation.h"
#include "platform/vcl/graphics.h"

namespace kz {

namespace {

// Values written straight to the Underline property by ApplyFont, picked by whether the TFont has
// fsUnderline.
constexpr int kUnderlineSingle = 2;
constexpr int kUnderlineNone = -4142;
constexpr int kRed = 255;  // 0xBBGGRR

// Booleans go to the application as the 16-bit values it knows: -1 for true.
Variant OleBool(bool on) {
    return Variant(static_cast<int16_t>(on ? -1 : 0));
}

}  // namespace

KZ_DEFINE_CLASS(TOLEExcel, TComponent)
void TOLEExcel::DescribeClass(TClassBuilder<TOLEExcel>& b) {
    // Registers the settings by name for the class model. Visible is bound to SetVisible, so
    // setting it through the model also reaches a connected application.
    b.Property("AutoCloseExcel", &TOLEExcel::AutoCloseExcel)
        .Property("ExceptRaise", &TOLEExcel::ExceptRaise)
        .Property("Decimals", &TOLEExcel::Decimals)
        .Property("DecimalSeparator", &TOLEExcel::DecimalSeparator)
        .Property("Visible", &TOLEExcel::Visible, &TOLEExcel::SetVisible)
        .Property("ThousandSign", &TOLEExcel::ThousandSign);
    // The generation-6 component has no code page setting: its texts go out as they are.
    if constexpr (!kGeneration6) b.Property("UICodePage", &TOLEExcel::UICodePage);
}

TOLEExcel::TOLEExcel(TComponent* owner) : TComponent(owner) {}

// Connect(false) quits the application when AutoCloseExcel is set. Its exceptions are swallowed so
// that none leaves the destructor.
TOLEExcel::~TOLEExcel() {
    try {
        Connect(false);
    } catch (...) {
        // An application that fails to quit is dropped all the same.
    }
    // Connect returns early while designing and may throw before it clears them, so the three
    // references are released here in every case.
    application_ = Variant();
    workbook_ = Variant();
    sheet_ = Variant();
}

void TOLEExcel::SetVisible(bool visible) {
    // While disconnected only the flag changes; the application is not told.
    visible_ = visible;
    if (connected_) application_.SetProperty("Visible", OleBool(visible));
}

void TOLEExcel::Connect(bool active) {
    // In the designer nothing is created or quit, and connected_ keeps its value.
    if (ComponentState().Contains(csDesigning)) return;
    if (active) {
        // Any earlier workbook and sheet belonged to the previous application object, so they are
        // dropped and the home-cell flag starts over.
        application_ = CreateOleObject("Excel.Application");
        workbook_ = Variant();
        sheet_ = Variant();
        homeSelected_ = false;
    } else if (!VarIsEmpty(application_)) {
        // The references go whatever Quit does: a failing application is not held on to.
        Variant application = std::exchange(application_, Variant());
        workbook_ = Variant();
        sheet_ = Variant();
        connected_ = false;
        homeSelected_ = false;
        if (AutoCloseExcel) application.Call("Quit");
    }
    // Both branches end here: connected_ is true exactly when an application object is held, so
    // disconnecting an unconnected component leaves it false.
    connected_ = !VarIsEmpty(application_);
}

void TOLEExcel::NewWorkbook() {
    // Without a connection nothing happens, and the old workbook and sheet stay.
    if (!connected_) return;
    // Changes the application's own setting so that the added workbook has a single sheet, which
    // becomes sheet_.
    application_.SetProperty("SheetsInNewWorkbook", Variant(1));
    workbook_ = application_.GetProperty("WorkBooks").Call("Add");
    // The new sheet has not had (1, 1) selected yet.
    homeSelected_ = false;
    if (!VarIsEmpty(workbook_)) sheet_ = workbook_.GetProperty("ActiveSheet");
}

void TOLEExcel::SetSheetName(const std::string& name) {
    if (!VarIsEmpty(sheet_)) sheet_.SetProperty("Name", Variant(name));
}

void TOLEExcel::SaveAs(const std::string& fileName) {
    if (VarIsEmpty(workbook_)) return;
    workbook_.Call("SaveAs", {Variant(fileName)});
    // Read back from the workbook because the saved name can differ from fileName, for example by
    // an extension the application adds.
    savedFileName_ = VarToStr(workbook_.GetProperty("FullName"));
}

Variant TOLEExcel::Cell(int row, int col) const {
    // Rows and columns count from 1. This needs the sheet_ set by NewWorkbook.
    return sheet_.GetProperty("Cells").Call("Item", {Variant(row), Variant(col)});
}

void TOLEExcel::SelectCell(int row, int col) {
    Cell(row, col).Call("Select");
    // Selecting any other cell clears the flag, so the next formatted write selects (1, 1) again.
    homeSelected_ = row == 1 && col == 1;
}

void TOLEExcel::SetNumberFormat(const Variant& cell, const std::string& format) {
    // Cell (1, 1) is selected at most once per sheet before formats are written, not before every
    // write.
    if (!homeSelected_) SelectCell(1, 1);
    cell.SetProperty("NumberFormatLocal", Variant(format));
}

void TOLEExcel::ApplyFont(const Variant& cell, const TFont& font) {
    Variant f = cell.GetProperty("Font");
    f.SetProperty("Name", Variant(font.GetName()));
    const TFontStyles style = font.GetStyle();
    const bool bold = style.Contains(fsBold), italic = style.Contains(fsItalic);
    // FontStyle is set only for bold or italic. A plain font leaves the cell's existing style as
    // it is.
    if (bold || italic)
        f.SetProperty("FontStyle", Variant(bold && italic ? "Bold Italic"
                                           : bold         ? "Bold"
                                                          : "Italic"));
    f.SetProperty("Underline",
                  Variant(style.Contains(fsUnderline) ? kUnderlineSingle : kUnderlineNone));
    f.SetProperty("Strikethrough", OleBool(style.Contains(fsStrikeOut)));
    f.SetProperty("Size", Variant(font.GetSize()));
}

void TOLEExcel::PutText(int row, int col, const TFont* font, bool asText, const Variant& value) {
    Variant cell = Cell(row, col);
    // The cell keeps a typed "00123" as text instead of the number 123.
    if (asText) SetNumberFormat(cell, "@");
    // The format is set before the font and the value, so the value arrives in a cell already
    // formatted as text.
    if (font) ApplyFont(cell, *font);
    cell.SetProperty("Value", value);
}

void TOLEExcel::PutInteger(int row, int col, bool asNumber, const Variant& value) {
    Variant cell = Cell(row, col);
    // "0_ " shows a whole number padded by the width of a space. Without asNumber the cell keeps
    // its format.
    if (asNumber) SetNumberFormat(cell, "0_ ");
    cell.SetProperty("Value", value);
}

void TOLEExcel::PutFloat(int row, int col, const TFont* font, bool formatted, double value) {
    Variant cell = Cell(row, col);
    if (formatted) SetNumberFormat(cell, NumberFormatText());
    if (font) {
        // Only cells written with a font are checked. The red colour is set before ApplyFont,
        // which does not touch the colour, so it stays. A value such as -1e-9 compares equal to 0
        // and stays uncoloured.
        if (CompareFloat(value, 0) < 0)
            cell.GetProperty("Font").SetProperty("color", Variant(kRed));
        ApplyFont(cell, *font);
    }
    cell.SetProperty("Value", Variant(value));
}

std::string TOLEExcel::NumberFormatText() const {
    // Example: Decimals 2 and ThousandSign "," give d "0.00", t "#,##" and n "#,##0.00". With
    // tp_Number4 the result is "#,##0.00_ "; with tp_Number5 it is "#,##0.00_ ;-#,##0.00 ".
    const std::string d = Decimals == 0 ? std::string("0") : "0." + std::string(Decimals, '0');
    const std::string t = ThousandSign.empty() ? std::string() : "#" + ThousandSign + "##";
    const std::string n = t + d;
    switch (NumberType) {
        case tp_Number1:
        case tp_Number2:
            // tp_Number1 and tp_Number2 give the same text: negatives in parentheses, and
            // positives padded by the width of a parenthesis.
            return n + "_);(" + n + ")";
        case tp_Number3:
            // Two sections with the same pattern, so negatives are shown without a minus sign.
            return n + ";" + n;
        case tp_Number4:
            return n + "_ ";
        case tp_Number5:
            return n + "_ ;-" + n + " ";
    }
    // A NumberType outside the five values falls back to the tp_Number4 form.
    return n + "_ ";
}

int TOLEExcel::CompareFloat(double a, double b) {
    // Example: 1.000000001 against 1 differs by 1e-9 and gives 0, while 1.00001 against 1 gives 1.
    if (std::fabs(a - b) < 1e-8) return 0;
    return a > b ? 1 : -1;
}

}  // namespace kz
