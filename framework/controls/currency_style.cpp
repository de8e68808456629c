// TCurrencyStyle: settings, the list of ledger fields and the ledger drawing.
#include "framework/controls/currency_style.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/rtl/format.h"
#include "platform/rtl/sysutils.h"
#include "platform/vcl/controls.h"

namespace kz {

namespace {

// A field's own decimals are taken only within what a cell can show.
bool ParseDecimals(std::string_view text, int& decimals) {
    int32_t v = 0;
    // The text is trimmed first. Anything not an integer from 0 to kMaxDigits is refused, and
    // decimals is left as it was.
    if (!TryStrToInt(Trim(text), v) || v < 0 || v > TCurrencyStyle::kMaxDigits) return false;
    decimals = v;
    return true;
}

std::string FormatTextOf(int decimals) {
    // 2 gives "0.00" and 0 gives "0".
    return decimals > 0 ? "0." + std::string(static_cast<size_t>(decimals), '0') : "0";
}

}  // namespace

KZ_DEFINE_CLASS(TCurrencyStyle, TPersistent)
void TCurrencyStyle::DescribeClass(TClassBuilder<TCurrencyStyle>& b) {
    using S = TCurrencyStyle;
    // The names here are the stored property names. "_Enabled" maps to Enabled, and the colour
    // properties carry the colour type info.
    b.Property("CHNHeight", &S::CHNHeight)
        .Property("CHNWidth", &S::CHNWidth)
        .Property("Color", &S::Color, &S::SetColor, &TypeInfoColor())
        .Property("ColorUseGridCellColor", &S::ColorUseGridCellColor, &S::SetColorUseGridCellColor)
        .ObjectProperty("CurrencyFont", &S::CurrencyFont, &S::SetCurrencyFont)
        .Property("CurrencyNames", &S::CurrencyNames, &S::SetCurrencyNames)
        .Property("CurrencySymbol", &S::CurrencySymbol, &S::SetCurrencySymbol)
        .Property("CurrencySymbolAligned", &S::CurrencySymbolAligned, &S::SetCurrencySymbolAligned)
        .Property("DecimalNumber", &S::DecimalNumber, &S::SetDecimalNumber)
        .Property("DecimalSeparatorColor", &S::DecimalSeparatorColor, &S::SetDecimalSeparatorColor,
                  &TypeInfoColor())
        .Property("DigitalNumber", &S::DigitalNumber, &S::SetDigitalNumber)
        .Property("ENGHeight", &S::ENGHeight)
        .Property("ENGWidth", &S::ENGWidth)
        .Property("FixColWidth", &S::FixColWidth, &S::SetFixColWidth)
        .Property("GridLineColor", &S::GridLineColor, &S::SetGridLineColor, &TypeInfoColor())
        .Property("GridLineWidth", &S::GridLineWidth, &S::SetGridLineWidth)
        .Property("KilobitSeparatorColor", &S::KilobitSeparatorColor, &S::SetKilobitSeparatorColor,
                  &TypeInfoColor())
        .Property("MaxLength", &S::MaxLength, &S::SetMaxLength)
        .Property("NegativeColor", &S::NegativeColor, &S::SetNegativeColor, &TypeInfoColor())
        .ObjectProperty("NegativeFont", &S::NegativeFont, &S::SetNegativeFont)
        .Property("ShowNegativeColor", &S::ShowNegativeColor, &S::SetShowNegativeColor)
        .Property("ShowNegativeFont", &S::ShowNegativeFont, &S::SetShowNegativeFont)
        .Property("ShowNegativeSign", &S::ShowNegativeSign, &S::SetShowNegativeSign)
        .Property("TextLayout", &S::TextLayout, &S::SetTextLayout)
        .Property("Value", &S::Value, &S::SetValue)
        .Property("ZeroEmpty", &S::ZeroEmpty, &S::SetZeroEmpty)
        .Property("_Enabled", &S::Enabled, &S::SetEnabled)
        .EventProperty("OnChange", &S::OnChange);
}

TCurrencyStyle::TCurrencyStyle(TControl* control)
    : control_(control),
      currencyFont_(std::make_unique<TFont>()),
      negativeFont_(std::make_unique<TFont>()) {
    // The font handlers are set before the first measuring, so each later font change measures
    // again.
    currencyFont_->OnChange = TNotifyEvent(this, &TCurrencyStyle::CurrencyFontChanged);
    negativeFont_->OnChange = TNotifyEvent(this, &TCurrencyStyle::NegativeFontChanged);
    // Parses the name table and measures both fonts once at construction, so drawing never meets
    // unset metrics.
    ParseNames();
    MeasureGlyphs();
    Measure(*negativeFont_, negativeMetrics_);
}

TCurrencyStyle::~TCurrencyStyle() {
    // Clears the handlers, so changes the fonts report while being destroyed reach no method of
    // this style.
    currencyFont_->OnChange = {};
    negativeFont_->OnChange = {};
}

// Every setter ends here: OnChange fires, then the owning control, if any, is repainted.
void TCurrencyStyle::Change() {
    OnChange(this);
    if (control_) control_->Invalidate();
}

// ---- settings ----

void TCurrencyStyle::SetCurrencySymbol(const std::string& v) {
    currencySymbol_ = v;
    Change();
}

void TCurrencyStyle::SetColor(TColor v) {
    color_ = v;
    Change();
}

void TCurrencyStyle::SetMaxLength(int v) {
    maxLength_ = v;
    Change();
}

void TCurrencyStyle::SetCurrencySymbolAligned(bool v) {
    symbolAligned_ = v;
    Change();
}

void TCurrencyStyle::SetDecimalNumber(int v) {
    // Values below 0, or not below digitalNumber_, are ignored with no Change, so at least one
    // integer column remains. With 10 digits, 0 to 9 are accepted.
    if (v < 0 || v >= digitalNumber_) return;
    decimalNumber_ = v;
    UpdateFormat();
    Change();
}

void TCurrencyStyle::SetDecimalSeparatorColor(TColor v) {
    decimalSeparatorColor_ = v;
    Change();
}

void TCurrencyStyle::SetDigitalNumber(int v) {
    // At least one column: the columns share the cell's width between them.
    if (v < decimalNumber_ || v > kMaxDigits || v < 1) return;
    digitalNumber_ = v;
    Change();
}

void TCurrencyStyle::SetGridLineColor(TColor v) {
    gridLineColor_ = v;
    Change();
}

void TCurrencyStyle::SetGridLineWidth(int v) {
    // A negative width would make columns overlap; a wide one leaves no room for digits.
    gridLineWidth_ = std::clamp(v, 0, 16);
    Change();
}

void TCurrencyStyle::SetKilobitSeparatorColor(TColor v) {
    kilobitSeparatorColor_ = v;
    Change();
}

void TCurrencyStyle::SetNegativeColor(TColor v) {
    negativeColor_ = v;
    Change();
}

void TCurrencyStyle::SetShowNegativeColor(bool v) {
    showNegativeColor_ = v;
    Change();
}

void TCurrencyStyle::SetShowNegativeFont(bool v) {
    showNegativeFont_ = v;
    Change();
}

void TCurrencyStyle::SetShowNegativeSign(bool v) {
    showNegativeSign_ = v;
    Change();
}

void TCurrencyStyle::SetValue(double v) {
    // Magnitude and sign are kept apart. -0.0 and NaN both get sign 1, because neither compares
    // below 0.
    magnitude_ = std::fabs(v);
    sign_ = v < 0 ? -1 : 1;
    Change();
}

void TCurrencyStyle::SetZeroEmpty(bool v) {
    zeroEmpty_ = v;
    Change();
}

void TCurrencyStyle::SetTextLayout(TTextLayout v) {
    textLayout_ = v;
    Change();
}

void TCurrencyStyle::SetFixColWidth(bool v) {
    fixColWidth_ = v;
    Change();
}

void TCurrencyStyle::SetCurrencyNames(const std::string& v) {
    currencyNames_ = v;
    // The name table is rebuilt before Change, so the repaint already sees it.
    ParseNames();
    Change();
}

void TCurrencyStyle::SetEnabled(bool v) {
    enabled_ = v;
    Change();
}

void TCurrencyStyle::SetColorUseGridCellColor(bool v) {
    colorUseGridCellColor_ = v;
    Change();
}

void TCurrencyStyle::UpdateFormat() {
    format_ = FormatTextOf(decimalNumber_);
}

void TCurrencyStyle::CurrencyFontChanged(TObject*) {
    // The digits are drawn plain: a style given with the font is taken away again (which
    // calls here once more).
    if (!currencyFont_->GetStyle().Empty()) {
        // SetStyle fires this handler again; that second call finds no style and does the
        // measuring. The return keeps the measuring from running twice.
        currencyFont_->SetStyle({});
        return;
    }
    MeasureGlyphs();
    Change();
}

void TCurrencyStyle::NegativeFontChanged(TObject*) {
    Measure(*negativeFont_, negativeMetrics_);
    Change();
}

void TCurrencyStyle::Measure(const TFont& font, Metrics& metrics) {
    TCanvas canvas;
    canvas.Font.Assign(&font);
    // Resetting the metrics also empties the cached character widths, so CharWidth measures again
    // with the new font.
    metrics = Metrics();
    metrics.zeroWidth = canvas.TextWidth("0");
    metrics.zeroHeight = canvas.TextHeight("0");
}

void TCurrencyStyle::MeasureGlyphs() {
    Measure(*currencyFont_, currencyMetrics_);
    TCanvas canvas;
    canvas.Font.Assign(currencyFont_.get());
    engWidth_ = canvas.TextWidth("0");
    engHeight_ = canvas.TextHeight("09");
    // The Chinese glyph in a font of the same face as high as "分" and three quarters of a
    // digit wide on average; our fonts take no average width, so a full-width glyph counts as
    // two such widths.
    int fenHeight = canvas.TextHeight("分");
    // Only the local canvas's font is resized, so currencyFont_ raises no change. For example,
    // engWidth_ 8 gives an average of 6 and chnWidth_ 12.
    int averageWidth = engWidth_ * 3 / 4;
    canvas.Font.SetHeight(fenHeight);
    chnWidth_ = 2 * averageWidth;
    chnHeight_ = canvas.TextHeight("分");
}

int TCurrencyStyle::CharWidth(TCanvas& canvas, Metrics& metrics, std::string_view ch) const {
    if (ch.size() == 1 && static_cast<unsigned char>(ch[0]) < 128) {
        // ASCII widths are cached per metrics and indexed by byte. A 0 means not yet measured, so
        // each stored width is at least 1. Other characters are measured on every call.
        int& w = metrics.widths[static_cast<unsigned char>(ch[0])];
        if (w == 0) w = std::max(1, canvas.TextWidth(std::string(ch)));
        return w;
    }
    return canvas.TextWidth(std::string(ch));
}

// ---- the ledger fields ----

void TCurrencyStyle::ParseNames() {
    std::string text = currencyNames_;
    // Semicolons and line breaks both separate entries. For example, "AMT=2;PRICE" lists AMT with
    // 2 decimals, and PRICE with the style's own decimals.
    std::replace(text.begin(), text.end(), ';', '\n');
    names_.SetText(text);
    // A name with its decimals wins over a bare entry of the same name; the first of each
    // kind counts.
    decimalsByName_.clear();
    // Pass 0 takes entries with '=' and pass 1 takes bare names. emplace keeps the first insertion
    // of a name, so a bare name counts only when no '=' entry holds it. Names are trimmed and
    // upper-cased.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < names_.Count(); ++i) {
            const std::string& entry = names_.Get(i);
            size_t eq = entry.find('=');
            if ((eq != std::string::npos) != (pass == 0)) continue;
            std::string name = UpperCase(Trim(entry.substr(0, eq)));
            if (name.empty()) continue;
            int decimals = -1;
            // An unreadable count is stored as -1, which means the style's decimals, and the entry
            // still claims its name.
            if (eq != std::string::npos && !ParseDecimals(entry.substr(eq + 1), decimals))
                decimals = -1;
            decimalsByName_.emplace(std::move(name), decimals);
        }
    }
}

bool TCurrencyStyle::FieldDecimals(std::string_view fieldName, int& decimals) const {
    if (fieldName.empty() || decimalsByName_.empty()) return false;
    // The lookup is case-blind because the keys were upper-cased. A stored -1 becomes
    // decimalNumber_.
    auto it = decimalsByName_.find(UpperCase(fieldName));
    if (it == decimalsByName_.end()) return false;
    decimals = it->second >= 0 ? it->second : decimalNumber_;
    return true;
}

bool TCurrencyStyle::DrawField(TCanvas* canvas, const TRect& rect, int lineOffset, double value,
                               std::string_view fieldName) {
    int decimals = 0;
    // Returns false, with nothing drawn, when the style is disabled, the canvas is null or the
    // field is not listed.
    if (!enabled_ || !canvas || !FieldDecimals(fieldName, decimals)) return false;
    DrawAmount(canvas, rect, false, lineOffset, decimals, value);
    return true;
}

// ---- drawing ----

void TCurrencyStyle::DrawAmount(TCanvas* canvas, const TRect& rect, bool blank, int lineOffset,
                                int decimals, double value) {
    // Nothing is drawn into an empty rectangle. From here on, every exit puts the canvas's font
    // and brush back.
    if (!enabled_ || !canvas || rect.Width() <= 0 || rect.Height() <= 0) return;
    TFont savedFont;
    savedFont.Assign(&canvas->Font);
    const TColor savedBrush = canvas->BrushColor;

    // The amount drawn is kept, as the style's value, without telling anyone: this is painting.
    magnitude_ = std::fabs(value);
    sign_ = value < 0 ? -1 : 1;
    const int d = std::clamp(decimals, 0, kMaxDigits);
    // q counts the decimal point, which is a character of the text but takes no column.
    const int q = d > 0 ? 1 : 0;
    const bool negative = value < 0;
    const bool negativeFont = negative && showNegativeFont_;
    canvas->Font.Assign(negativeFont ? negativeFont_.get() : currencyFont_.get());
    Metrics& metrics = negativeFont ? negativeMetrics_ : currencyMetrics_;

    // Columns.
    const int L = gridLineWidth_;
    const int cellWidth = rect.Width();
    int n = 0;
    int w = 0;
    // With fixed widths, each column is one pixel wider than "0", and as many fit as the cell
    // allows. digitalNumber_ is overwritten without Change: a width of 100, L 1 and "0" 7 wide
    // give w 8 and n 11. Otherwise 10 digits give w (100 - 9) / 10 = 9.
    if (fixColWidth_) {
        w = metrics.zeroWidth + 1;
        n = cellWidth / (L + w);
        if (n >= 1) digitalNumber_ = n;
    } else {
        n = digitalNumber_;
        w = (cellWidth - L * (n - 1)) / n;
    }
    // The brush colour the cell came with becomes the style's colour and stays stored in color_.
    if (colorUseGridCellColor_) color_ = savedBrush;
    canvas->BrushColor = negative && showNegativeColor_ ? negativeColor_ : color_;
    canvas->FillRect(rect);
    if (n < 1 || w < 1) {
        // No room for a single column: the cell shows its background only.
        canvas->BrushColor = savedBrush;
        canvas->Font.Assign(&savedFont);
        return;
    }
    // The pixels left over widen column 1 only. For example, n 10, w 9 and L 1 in a cell 100 wide
    // leave a margin of 1.
    const int margin = cellWidth - L * (n - 1) - n * w;
    auto columnLeft = [&](int k) { return rect.Left + (k == 1 ? 0 : margin + (k - 1) * (L + w)); };
    auto columnRight = [&](int k) { return rect.Left + margin + k * w + (k - 1) * L; };

    // Column lines: the decimal point, every third integer digit, the others.
    if (L > 0) {
        const TColor savedPen = canvas->PenColor;
        const int savedWidth = canvas->PenWidth;
        const TPoint savedPos = canvas->PenPos();
        canvas->PenWidth = L;
        for (int i = 1; i < n; ++i) {
            // Line i stands at column i's right edge, and column i + 1 starts right after it.
            int x = rect.Left + margin + i * (L + w) - L;
            int integerDigitsLeft = n - d - i;
            canvas->PenColor = i == n - d ? decimalSeparatorColor_
                               // Thousands lines stand between integer digits only.
                               : integerDigitsLeft > 0 && integerDigitsLeft % 3 == 0
                                   ? kilobitSeparatorColor_
                                   : gridLineColor_;
            // Lines start lineOffset pixels above the cell, reaching into the row above.
            canvas->MoveTo(x, rect.Top - lineOffset);
            canvas->LineTo(x, rect.Bottom);
        }
        canvas->PenColor = savedPen;
        canvas->PenWidth = savedWidth;
        canvas->MoveTo(savedPos.X, savedPos.Y);
    }

    // A blank cell, or a zero with zeroEmpty_, keeps only its background and lines.
    if ((zeroEmpty_ && value == 0) || blank) {
        canvas->BrushColor = savedBrush;
        canvas->Font.Assign(&savedFont);
        return;
    }

    // The text, or "#" in every column when it does not fit.
    const int s = currencySymbol_.empty() ? 0 : 1;
    std::string text;
    if (std::isfinite(value)) {
        static const TFormatSettings settings;  // "." whatever the user's conventions
        // With the sign hidden, a negative value is formatted as positive, and the negative colour
        // and font still apply.
        text =
            FormatFloat(FormatTextOf(d), negative && !showNegativeSign_ ? -value : value, settings);
    }
    int length = static_cast<int>(text.size());
    // A number too large for plain digits comes back with an exponent: it does not fit either.
    bool digitsOnly = text.find_first_not_of("-.0123456789") == std::string::npos;
    // The text fits when its columns (length - q) plus the symbol's column are at most n. With n
    // 10, d 2 and a symbol, "1234567.89" fits. "12345678.90" becomes seven '#', a '.' and two '#',
    // whose length gives exactly one empty column for the symbol. A non-finite value also gives
    // '#'.
    if (text.empty() || !digitsOnly || n + q - length < s) {
        text = std::string(static_cast<size_t>(std::max(0, n - d - s)), '#');
        if (q) text += '.';
        text += std::string(static_cast<size_t>(d), '#');
        length = n + q - s;
    }
    // The point is looked up only when there are decimals; the "0" format has none.
    const size_t point = q ? text.find('.') : std::string::npos;
    const std::string integer = text.substr(0, point);
    const std::string fraction =
        point == std::string::npos ? std::string() : text.substr(point + 1);

    int top = 0;
    // The top layout keeps the text at the cell's top; centring adds one pixel.
    if (textLayout_ == tlCenter)
        top = (rect.Height() - metrics.zeroHeight) / 2 + 1;
    else if (textLayout_ == tlBottom)
        top = rect.Height() - metrics.zeroHeight;
    const int y = rect.Top + top;

    // One character centred in column k; clipped to the column when it would spill over.
    auto drawIn = [&](int k, std::string_view ch) {
        if (k < 1 || k > n) return;
        int left = columnLeft(k), right = columnRight(k);
        int chWidth = CharWidth(*canvas, metrics, ch);
        int x = left + (right - left - chWidth) / 2;
        // Clips to the column only when the character is wider than the column or the font is
        // taller than the cell.
        if (chWidth > right - left || metrics.zeroHeight > rect.Height())
            canvas->TextRect(Rect(left, rect.Top, right, rect.Bottom), x, y, std::string(ch));
        else
            canvas->TextOut(x, y, std::string(ch));
    };

    // Empty columns before the number, one of them with the symbol.
    const int empty = n + q - length;
    // The symbol goes in column 1 when aligned, or when only one column is empty; otherwise it
    // goes just left of the number. For "1234.56" with n 10 and d 2, empty is 4, so the symbol
    // lands in column 4 and the digits start in column 5.
    if (s && empty >= 1) drawIn(symbolAligned_ || empty == 1 ? 1 : empty, currencySymbol_);
    // The integer part (with its sign) ends in column n - d, the decimals fill the last d.
    const int integerLength = static_cast<int>(integer.size());
    // A minus sign belongs to the integer text and takes a column of its own.
    for (int j = 0; j < integerLength; ++j)
        drawIn(n - d - integerLength + 1 + j,
               std::string_view(&integer[static_cast<size_t>(j)], 1));
    // No more than d decimals are drawn.
    for (int j = 0; j < static_cast<int>(fraction.size()) && j < d; ++j)
        drawIn(n - d + 1 + j, std::string_view(&fraction[static_cast<size_t>(j)], 1));

    canvas->BrushColor = savedBrush;
    canvas->Font.Assign(&savedFont);
}

void TCurrencyStyle::Assign(const TPersistent* src) {
    // Anything that is not a TCurrencyStyle goes to the base Assign.
    auto* other = dynamic_cast<const TCurrencyStyle*>(src);
    if (!other) {
        TPersistent::Assign(src);
        return;
    }
    // The fields are copied directly, bypassing the setters' checks and their Change calls. The
    // value is copied too, and one Change at the end reports everything.
    currencySymbol_ = other->currencySymbol_;
    color_ = other->color_;
    maxLength_ = other->maxLength_;
    symbolAligned_ = other->symbolAligned_;
    decimalNumber_ = other->decimalNumber_;
    decimalSeparatorColor_ = other->decimalSeparatorColor_;
    digitalNumber_ = other->digitalNumber_;
    gridLineColor_ = other->gridLineColor_;
    gridLineWidth_ = other->gridLineWidth_;
    kilobitSeparatorColor_ = other->kilobitSeparatorColor_;
    negativeColor_ = other->negativeColor_;
    showNegativeColor_ = other->showNegativeColor_;
    showNegativeFont_ = other->showNegativeFont_;
    showNegativeSign_ = other->showNegativeSign_;
    magnitude_ = other->magnitude_;
    sign_ = other->sign_;
    zeroEmpty_ = other->zeroEmpty_;
    textLayout_ = other->textLayout_;
    fixColWidth_ = other->fixColWidth_;
    currencyNames_ = other->currencyNames_;
    enabled_ = other->enabled_;
    colorUseGridCellColor_ = other->colorUseGridCellColor_;
    // The format and the name table are rebuilt from the copied settings.
    UpdateFormat();
    ParseNames();
    // The fonts tell of their own change (and measure again) when they differ.
    currencyFont_->Assign(other->currencyFont_.get());
    negativeFont_->Assign(other->negativeFont_.get());
    Change();
}

}  // namespace kz
