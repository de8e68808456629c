// TOLEExcel: one automation connection to the spreadsheet application ("Excel.Application"),
// with the workbook and sheet it works on and typed cell writes (texts, integers, formatted
// numbers, fonts, red negative amounts).
#pragma once

#include <cstdint>
#include <string>

#include "platform/rtl/component.h"
#include "platform/rtl/variant.h"

namespace kz {

class TFont;

enum TDateType : uint8_t {
    tpDate_1,
    tpDate_2,
    tpDate_3,
    tpDate_4,
    tpDate_5,
    tpDate_6,
    tpDate_7,
    tpDate_8,
    tpDate_9,
    tpDate_10,
    tpDate_11
};
enum TTimeType : uint8_t {
    tp_Time1,
    tp_Time2,
    tp_Time3,
    tp_Time4,
    tp_Time5,
    tp_Time6,
    tp_Time7,
    tp_Time8
};
enum TDateTimeType : uint8_t { tp_DateTime1, tp_DateTime2 };
enum TNumberType : uint8_t { tp_Number1, tp_Number2, tp_Number3, tp_Number4, tp_Number5 };

class TOLEExcel : public TComponent {
    KZ_CLASS(TOLEExcel, TComponent)
  public:
    explicit TOLEExcel(TComponent* owner);
    ~TOLEExcel() override;

    // ---- published settings ----
    // Quit the application when the component disconnects or is freed.
    bool AutoCloseExcel = true;
    bool ExceptRaise = true;
    uint16_t Decimals = 0;
    char DecimalSeparator = '.';
    TDateType DateType = tpDate_8;
    TTimeType TimeType = tp_Time1;
    TDateTimeType DateTimeType = tp_DateTime1;
    TNumberType NumberType = tp_Number4;
    // Thousands separator of NumberFormatText; empty for none.
    std::string ThousandSign = ",";
    std::string UICodePage = "936";

    bool Visible() const { return visible_; }
    // Also shows or hides the application while connected.
    void SetVisible(bool visible);

    // ---- the connection ----
    // true: creates the application object and holds it; false: quits it (AutoCloseExcel)
    // and drops application, workbook and sheet. Nothing while designing.
    void Connect(bool active);
    bool Connected() const { return connected_; }
    const Variant& Application() const { return application_; }
    const Variant& Workbook() const { return workbook_; }
    const Variant& Sheet() const { return sheet_; }

    // A workbook of one sheet; its active sheet becomes the sheet.
    void NewWorkbook();
    void SetSheetName(const std::string& name);
    // Saves the workbook; the file actually written (the application names it after its
    // format) is SavedFileName afterwards.
    void SaveAs(const std::string& fileName);
    const std::string& SavedFileName() const { return savedFileName_; }

    // ---- cells (rows and columns from 1) ----
    void SelectCell(int row, int col);
    // asText: the cell holds text ("@"). font: the cell takes its name, style, underline,
    // strike-through and size.
    void PutText(int row, int col, const TFont* font, bool asText, const Variant& value);
    // asNumber: the cell shows a whole number ("0_ ").
    void PutInteger(int row, int col, bool asNumber, const Variant& value);
    // formatted: the cell takes NumberFormatText. With a font, a negative value is red.
    void PutFloat(int row, int col, const TFont* font, bool formatted, double value);

    // The number format for Decimals, ThousandSign and NumberType.
    std::string NumberFormatText() const;
    // 0 when a and b are within 1e-8 of each other, 1 when a is greater, -1 when smaller.
    static int CompareFloat(double a, double b);

  private:
    Variant Cell(int row, int col) const;
    void SetNumberFormat(const Variant& cell, const std::string& format);
    void ApplyFont(const Variant& cell, const TFont& font);

    Variant application_;
    Variant workbook_;
    Variant sheet_;
    bool connected_ = false;
    bool visible_ = false;
    // Whether cell (1, 1) is the selection of the current sheet: the cell writes select it
    // before they format a cell, and once it is selected it stays so.
    bool homeSelected_ = false;
    std::string savedFileName_;
};

}  // namespace kz
