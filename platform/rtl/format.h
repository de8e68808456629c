// Format, FormatFloat and FloatToStr with the runtime's familiar semantics.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/rtl/variant.h"

namespace kz {

// Number and date conventions used by the formatting routines.
struct TFormatSettings {
    char DecimalSeparator = '.';
    char ThousandSeparator = ',';
    char DateSeparator = '/';
    char TimeSeparator = ':';
    std::string ShortDateFormat = "yyyy/mm/dd";
    std::string LongDateFormat = "yyyy'年'm'月'd'日'";
    std::string ShortTimeFormat = "hh:nn";
    std::string LongTimeFormat = "hh:nn:ss";
    std::string TimeAMString = "AM";
    std::string TimePMString = "PM";
    std::string CurrencyString = "¥";
    int CurrencyDecimals = 2;
    // Placement of the currency string: 0 "¥1", 1 "1¥", 2 "¥ 1", 3 "1¥ "; negative amounts use
    // the sixteen layouts of the locale tables (2 is "¥-1").
    int CurrencyFormat = 0;
    int NegCurrFormat = 2;
};

// The process's formatting conventions (Chinese defaults).
const TFormatSettings& DefaultFormatSettings();

// One argument of Format. A typed argument must match its specifier (%d takes integers,
// %f floats, %s texts); a variant argument is converted by the variant rules.
class FormatArg {
  public:
    FormatArg(int v) : kind_(Kind::Int), i_(v) {}
    FormatArg(long v) : kind_(Kind::Int), i_(v) {}
    FormatArg(long long v) : kind_(Kind::Int), i_(v) {}
    FormatArg(unsigned v) : kind_(Kind::Int), i_(v) {}
    FormatArg(unsigned long v) : kind_(Kind::Int), i_(static_cast<int64_t>(v)) {}
    FormatArg(unsigned long long v) : kind_(Kind::Int), i_(static_cast<int64_t>(v)) {}
    FormatArg(double v) : kind_(Kind::Float), d_(v) {}
    FormatArg(Currency v) : kind_(Kind::Currency), i_(v.scaled) {}
    FormatArg(const char* v) : kind_(Kind::String), s_(v) {}
    FormatArg(const std::string& v) : kind_(Kind::String), s_(v) {}
    FormatArg(std::string_view v) : kind_(Kind::String), s_(v) {}
    FormatArg(char v) : kind_(Kind::Char), i_(static_cast<unsigned char>(v)) {}
    FormatArg(bool v) : kind_(Kind::Bool), i_(v ? 1 : 0) {}
    FormatArg(const Variant& v) : kind_(Kind::Var), v_(&v) {}

    enum class Kind { Int, Float, Currency, String, Char, Bool, Var };
    Kind kind() const { return kind_; }
    int64_t intValue() const { return i_; }
    double floatValue() const { return d_; }
    std::string_view stringValue() const { return s_; }
    const Variant& variantValue() const { return *v_; }

  private:
    Kind kind_;
    int64_t i_ = 0;
    double d_ = 0;
    std::string_view s_;
    const Variant* v_ = nullptr;
};

// Format("%s has %d rows", {name, count}). Specifiers: %[index:][-][width][.precision]type
// with type d u x e f g n m p s and %%; width and precision may be "*" (taken from the
// arguments). A bad specifier or an argument of the wrong type raises EConvertError
// "Format 'x' invalid or incompatible with argument".
std::string Format(std::string_view fmt, std::initializer_list<FormatArg> args);
std::string Format(std::string_view fmt, const FormatArg* args, size_t count);
std::string Format(std::string_view fmt, std::initializer_list<FormatArg> args,
                   const TFormatSettings& settings);

// FormatFloat("#,##0.00", 1234.5): digit placeholders "0" and "#", "." decimal point,
// "," thousands, "E+" "E-" "e+" "e-" exponents, quoted literals, up to three sections
// (positive;negative;zero) separated by ";". Other characters (such as "_") are copied.
std::string FormatFloat(std::string_view pattern, double value);
std::string FormatFloat(std::string_view pattern, double value, const TFormatSettings& settings);
std::string FormatCurr(std::string_view pattern, Currency value);
std::string FormatCurr(std::string_view pattern, Currency value, const TFormatSettings& settings);

// Decimal digits of a number: value = 0.Digits × 10^Exponent. Digits carries no trailing zeros
// and is empty for zero (which is never negative).
struct TFloatRec {
    enum class Kind { Finite, Infinite, NaN };
    Kind kind = Kind::Finite;
    bool Negative = false;
    int Exponent = 0;
    std::string Digits;
};
// Rounds to precision significant digits (1..18) and to at most decimals digits after the point.
// The exact binary value is first taken to max(precision, 15) significant digits and that text
// is rounded half away from zero, so 2.675 (binary 2.67499...) gives 2.68 with precision 15 and
// 2.67 with precision 18.
TFloatRec FloatToDecimal(double value, int precision, int decimals = 9999);
// The decimal text the double stands for: the shortest digits that read back as the same double
// (2.675 for 2.67499...), rounded half away from zero to precision significant digits (1..18)
// and decimals digits after the point. Where more digits are kept than that text has, they are
// the exact value's digits, correctly rounded (12345678901234.56 keeps its .56; 0.1 shows
// 0.100000000000000006 to 18 digits). FormatFloat, FloatToStr and Format's %f %g %n %m use it.
TFloatRec FloatToShortestDecimal(double value, int precision, int decimals = 9999);
// The exact digits of a currency amount, rounded the same way (precision up to 19).
TFloatRec CurrToDecimal(Currency value, int precision = 19, int decimals = 9999);

enum class TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits);
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                        const TFormatSettings& settings);
// The default float text: general format with 15 significant digits ("0.1", "1E20"), from the
// shortest text of the double.
std::string FloatToStr(double value);
std::string FloatToStr(double value, const TFormatSettings& settings);
// The exact amount with up to four decimals and no trailing zeros ("12.5").
std::string CurrToStr(Currency value);
std::string CurrToStr(Currency value, const TFormatSettings& settings);

}  // namespace kz
