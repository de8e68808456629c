// TCurrencyStyle: amounts drawn in the ledger style of Chinese bookkeeping forms, one digit per
// boxed column, with a coloured line for the decimal point and one after every third integer
// digit. A data grid owns one and hands it the cells of the fields listed in CurrencyNames.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/rtl/string_list.h"
#include "platform/vcl/graphics.h"
#include "platform/vcl/stdctrls.h"

namespace kz {

class TControl;

class TCurrencyStyle : public TPersistent {
    KZ_CLASS(TCurrencyStyle, TPersistent)
  public:
    // The most digit columns an amount may be given.
    static constexpr int kMaxDigits = 18;

    // control is invalidated on every change (it may be nullptr).
    explicit TCurrencyStyle(TControl* control = nullptr);
    ~TCurrencyStyle() override;

    TNotifyEvent OnChange;

    // The font of the digits; its style is always empty. A change measures the glyphs again.
    TFont* CurrencyFont() const { return currencyFont_.get(); }
    void SetCurrencyFont(TFont* font) { currencyFont_->Assign(font); }
    // Drawn in one column left of the number (or in the first column, CurrencySymbolAligned).
    const std::string& CurrencySymbol() const { return currencySymbol_; }
    void SetCurrencySymbol(const std::string& v);
    // Width of "0" and height of "09" in CurrencyFont (ENG); size of "分" in a font of the same
    // face as high as "分" and three quarters of "0" wide on average (CHN).
    int CHNWidth() const { return chnWidth_; }
    int ENGWidth() const { return engWidth_; }
    int CHNHeight() const { return chnHeight_; }
    int ENGHeight() const { return engHeight_; }
    TColor Color() const { return color_; }
    void SetColor(TColor v);
    // "0", then "." and DecimalNumber zeros when there are decimals.
    const std::string& FormatText() const { return format_; }
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int v);
    bool CurrencySymbolAligned() const { return symbolAligned_; }
    void SetCurrencySymbolAligned(bool v);
    // Decimals of a listed field without its own; refused unless 0 <= v < DigitalNumber.
    int DecimalNumber() const { return decimalNumber_; }
    void SetDecimalNumber(int v);
    TColor DecimalSeparatorColor() const { return decimalSeparatorColor_; }
    void SetDecimalSeparatorColor(TColor v);
    // Digit columns; refused unless DecimalNumber <= v <= 18 (and at least one column). With
    // FixColWidth the drawing sets it to the number of columns the cell had room for.
    int DigitalNumber() const { return digitalNumber_; }
    void SetDigitalNumber(int v);
    TColor GridLineColor() const { return gridLineColor_; }
    void SetGridLineColor(TColor v);
    int GridLineWidth() const { return gridLineWidth_; }
    void SetGridLineWidth(int v);
    TColor KilobitSeparatorColor() const { return kilobitSeparatorColor_; }
    void SetKilobitSeparatorColor(TColor v);
    TColor NegativeColor() const { return negativeColor_; }
    void SetNegativeColor(TColor v);
    TFont* NegativeFont() const { return negativeFont_.get(); }
    void SetNegativeFont(TFont* font) { negativeFont_->Assign(font); }
    bool ShowNegativeColor() const { return showNegativeColor_; }
    void SetShowNegativeColor(bool v);
    bool ShowNegativeFont() const { return showNegativeFont_; }
    void SetShowNegativeFont(bool v);
    // False draws the absolute value of a negative amount.
    bool ShowNegativeSign() const { return showNegativeSign_; }
    void SetShowNegativeSign(bool v);
    // Held as a magnitude and a sign of +1 or -1; the amount last drawn.
    double Value() const { return magnitude_ * sign_; }
    void SetValue(double v);
    bool ZeroEmpty() const { return zeroEmpty_; }
    void SetZeroEmpty(bool v);
    TTextLayout TextLayout() const { return textLayout_; }
    void SetTextLayout(TTextLayout v);
    // Columns as wide as a digit (as many as the cell has room for) rather than DigitalNumber
    // columns sharing the cell.
    bool FixColWidth() const { return fixColWidth_; }
    void SetFixColWidth(bool v);
    // The fields drawn in ledger style: entries "FIELD" or "FIELD=decimals", separated by ";"
    // or line breaks.
    const std::string& CurrencyNames() const { return currencyNames_; }
    void SetCurrencyNames(const std::string& v);
    // The entries, one a line.
    const TStringList& CurrencyNameList() const { return names_; }
    // Nothing is drawn while false.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    // The background follows the cell's colour (the canvas's brush when drawing starts).
    bool ColorUseGridCellColor() const { return colorUseGridCellColor_; }
    void SetColorUseGridCellColor(bool v);

    // The decimals a field is drawn with; false when it is not listed.
    bool FieldDecimals(std::string_view fieldName, int& decimals) const;
    // Draws the cell of a listed field in ledger style; false when the field is not listed
    // (or drawing is off) and nothing was drawn.
    bool DrawField(TCanvas* canvas, const TRect& rect, int lineOffset, double value,
                   std::string_view fieldName);
    // Draws an amount in ledger style: the background, the column lines (from lineOffset
    // above the cell, so that they join the lines of the row above), then the digits, or the
    // columns empty when blank. Brush, pen and font are left as they were.
    void DrawAmount(TCanvas* canvas, const TRect& rect, bool blank, int lineOffset, int decimals,
                    double value);

    void Assign(const TPersistent* src) override;

  private:
    // Glyph sizes measured once per font.
    struct Metrics {
        int zeroWidth = 0;
        int zeroHeight = 0;
        std::array<int, 128> widths{};  // ASCII widths, 0 until measured
    };
    void Change();
    void CurrencyFontChanged(TObject* sender);
    void NegativeFontChanged(TObject* sender);
    void MeasureGlyphs();
    static void Measure(const TFont& font, Metrics& metrics);
    int CharWidth(TCanvas& canvas, Metrics& metrics, std::string_view ch) const;
    void UpdateFormat();
    void ParseNames();

    TControl* control_;
    std::unique_ptr<TFont> currencyFont_;
    std::unique_ptr<TFont> negativeFont_;
    std::string currencySymbol_;
    int chnWidth_ = 0;
    int engWidth_ = 0;
    int chnHeight_ = 0;
    int engHeight_ = 0;
    TColor color_ = clWhite;
    std::string format_ = "0.00";
    int maxLength_ = kMaxDigits;
    bool symbolAligned_ = false;
    int decimalNumber_ = 2;
    TColor decimalSeparatorColor_ = clRed;
    int digitalNumber_ = 10;
    TColor gridLineColor_ = clSilver;
    int gridLineWidth_ = 1;
    TColor kilobitSeparatorColor_ = clGreen;
    TColor negativeColor_ = clRed;
    bool showNegativeColor_ = false;
    bool showNegativeFont_ = false;
    bool showNegativeSign_ = true;
    double magnitude_ = 0;
    int sign_ = 1;
    bool zeroEmpty_ = false;
    TTextLayout textLayout_ = tlCenter;
    bool fixColWidth_ = true;
    std::string currencyNames_ = ";;";
    TStringList names_;
    // Upper-cased field name to its decimals (-1: DecimalNumber).
    std::unordered_map<std::string, int> decimalsByName_;
    bool enabled_ = false;
    bool colorUseGridCellColor_ = true;
    Metrics currencyMetrics_;
    Metrics negativeMetrics_;
};

}  // namespace kz
