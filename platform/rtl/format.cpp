// Format with its argument checks, and the FloatToStrF family of float texts.
#include "platform/rtl/format.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>

#include "platform/rtl/exceptions.h"

namespace kz {

// Formats numbers and argument lists as text. Every float result comes from FloatText, which asks
// a Converter (a closure over the value that returns its TFloatRec for a precision and a decimals
// cap) for digits and lays them out as general, exponent, fixed, number or currency text.
// FloatToStrF, FloatToStr, CurrToStr and Format's float specifiers differ only in the converter,
// precision and settings they pass. Format drives a Formatter whose read position and
// next-argument index advance together as each specifier is parsed, converted and padded. A bad
// specifier, a missing argument or a mismatched type raises EConvertError.
const TFormatSettings& DefaultFormatSettings() {
    static const TFormatSettings settings;
    return settings;
}

namespace {

using Converter = std::function<TFloatRec(int, int)>;

std::string Group(std::string_view digits, char separator) {
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A separator goes before each digit whose count of remaining digits is a multiple of
        // three: "1234567" gives "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
        out += digits[i];
    }
    return out;
}

std::string IntegerDigits(const TFloatRec& r) {
    // The value is 0.Digits × 10^Exponent, so the integer part is the first Exponent digits,
    // zero-padded when Digits is shorter: Digits "12" with Exponent 4 gives "1200"; anything below
    // one gives "0".
    if (r.Exponent <= 0) return "0";
    std::string out = r.Digits.substr(0, r.Exponent);
    out.resize(r.Exponent, '0');
    return out;
}

// `count` digits after the decimal point, padded with zeros.
std::string FractionDigits(const TFloatRec& r, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        // Fraction place i is digit Exponent+i, and negative indexes are the zeros between the
        // point and a small value's first digit: Digits "5", Exponent -1, count 3 gives "050".
        const int index = r.Exponent + i;
        out += index >= 0 && index < static_cast<int>(r.Digits.size()) ? r.Digits[index] : '0';
    }
    return out;
}

std::string ExponentText(int exponent, bool alwaysSign, int minDigits) {
    std::string out = "E";
    if (exponent < 0) {
        out += '-';
    } else if (alwaysSign) {
        out += '+';
    }
    const std::string digits = std::to_string(std::abs(exponent));
    // Leading zeros are added up to minDigits: (-5, false, 3) gives "E-005".
    out.append(std::max(0, minDigits - static_cast<int>(digits.size())), '0');
    return out + digits;
}

// The sixteen negative and four positive currency layouts of the locale tables: '$' stands for
// the currency string, '1' for the amount.
constexpr std::array<std::string_view, 4> kCurrencyLayouts = {"$1", "1$", "$ 1", "1 $"};
constexpr std::array<std::string_view, 16> kNegCurrencyLayouts = {
    "($1)", "-$1",  "$-1",  "$1-",  "(1$)", "-1$",  "1-$",   "1$-",
    "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)"};

std::string CurrencyText(std::string_view amount, bool negative, const TFormatSettings& fs) {
    // Out-of-range format numbers are clamped to the ends of the tables, so any int selects some
    // layout.
    const std::string_view layout = negative
                                        ? kNegCurrencyLayouts[std::clamp(fs.NegCurrFormat, 0, 15)]
                                        : kCurrencyLayouts[std::clamp(fs.CurrencyFormat, 0, 3)];
    std::string out;
    for (char c : layout) {
        if (c == '$') {
            out += fs.CurrencyString;
        } else if (c == '1') {
            out += amount;
        } else {
            out += c;
        }
    }
    return out;
}

std::string FloatText(const Converter& convert, TFloatFormat format, int precision, int digits,
                      const TFormatSettings& fs) {
    // This first conversion, with no decimals cap, detects NaN and infinity and supplies the
    // digits for the general and exponent forms; the fixed forms convert again below with their
    // own cap.
    TFloatRec r = convert(precision, 9999);
    if (r.kind == TFloatRec::Kind::NaN) return "NAN";
    if (r.kind == TFloatRec::Kind::Infinite) return r.Negative ? "-INF" : "INF";
    const std::string sign = r.Negative ? "-" : "";
    switch (format) {
        case TFloatFormat::ffGeneral: {
            if (r.Digits.empty()) return "0";
            const int fractionCount = static_cast<int>(r.Digits.size()) - r.Exponent;
            // The text turns scientific when the integer digits exceed the precision or the value
            // is below 0.0001: 1E20 at precision 15 has Exponent 21 and gives "1E20", while
            // 0.00012 has Exponent -3 and gives "0.00012".
            if (r.Exponent > precision || r.Exponent < -3) {
                std::string out = sign + r.Digits[0];
                if (r.Digits.size() > 1) out += fs.DecimalSeparator + r.Digits.substr(1);
                return out + ExponentText(r.Exponent - 1, false, std::clamp(digits, 0, 4));
            }
            std::string out = sign + IntegerDigits(r);
            if (fractionCount > 0) out += fs.DecimalSeparator + FractionDigits(r, fractionCount);
            return out;
        }
        case TFloatFormat::ffExponent: {
            // The mantissa is cut or zero-padded to exactly precision digits: 1234.5 at precision
            // 4 converts to Digits "1235" and Exponent 4, and gives "1.235E+3" when digits is 0.
            std::string mantissa = r.Digits.empty() ? "0" : r.Digits;
            mantissa.resize(std::max(precision, 1), '0');
            std::string out = sign + mantissa[0];
            if (mantissa.size() > 1) out += fs.DecimalSeparator + mantissa.substr(1);
            // Zero has no digits, so its exponent is forced to 0; precision 4 and digits 3 give
            // "0.000E+000".
            const int exponent = r.Digits.empty() ? 0 : r.Exponent - 1;
            return out + ExponentText(exponent, true, std::clamp(digits, 0, 4));
        }
        case TFloatFormat::ffFixed:
        case TFloatFormat::ffNumber:
        case TFloatFormat::ffCurrency: {
            digits = std::clamp(digits, 0, 18);
            // Reconverting with digits as the decimals cap makes the rounding happen at the last
            // shown place instead of at the precision.
            r = convert(precision, digits);
            // More integer digits than the precision holds cannot be shown as fixed.
            if (r.Exponent > precision)
                return FloatText(convert, TFloatFormat::ffGeneral, precision, 0, fs);
            std::string amount = IntegerDigits(r);
            // Only the number and currency forms group the integer digits; fixed leaves them
            // plain.
            if (format != TFloatFormat::ffFixed) amount = Group(amount, fs.ThousandSeparator);
            if (digits > 0) amount += fs.DecimalSeparator + FractionDigits(r, digits);
            if (format == TFloatFormat::ffCurrency) return CurrencyText(amount, r.Negative, fs);
            return (r.Negative ? "-" : "") + amount;
        }
    }
    return {};
}

Converter DoubleConverter(double value) {
    return
        [value](int precision, int decimals) { return FloatToDecimal(value, precision, decimals); };
}

Converter ShortestConverter(double value) {
    return [value](int precision, int decimals) {
        return FloatToShortestDecimal(value, precision, decimals);
    };
}

}  // namespace

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
    return FloatToStrF(value, format, precision, digits, DefaultFormatSettings());
}

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                        const TFormatSettings& settings) {
    // The general form shows the decimal text the double stands for; the others the digits
    // of the exact value to the precision asked.
    const Converter convert =
        format == TFloatFormat::ffGeneral ? ShortestConverter(value) : DoubleConverter(value);
    // The precision is clamped to 1..18, the range the double converters accept.
    return FloatText(convert, format, std::clamp(precision, 1, 18), digits, settings);
}

std::string FloatToStr(double value) {
    return FloatToStr(value, DefaultFormatSettings());
}

std::string FloatToStr(double value, const TFormatSettings& settings) {
    return FloatToStrF(value, TFloatFormat::ffGeneral, 15, 0, settings);
}

std::string CurrToStr(Currency value) {
    return CurrToStr(value, DefaultFormatSettings());
}

std::string CurrToStr(Currency value, const TFormatSettings& settings) {
    const Converter convert = [value](int precision, int decimals) {
        return CurrToDecimal(value, precision, decimals);
    };
    // Precision 19 keeps every digit a 64-bit scaled amount can have. Scaled 125000 converts to
    // Digits "125" and Exponent 2, and the general form prints it as "12.5".
    return FloatText(convert, TFloatFormat::ffGeneral, 19, 0, settings);
}

namespace {

size_t Utf8Length(std::string_view s) {
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), which is the number of
    // characters, so width padding is measured in characters rather than bytes.
    return std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; });
}

// Byte length of the first `count` characters.
size_t Utf8Prefix(std::string_view s, size_t count) {
    size_t i = 0;
    for (size_t chars = 0; i < s.size(); ++i) {
        // The loop stops at the lead byte of character count+1, so i is the byte length of the
        // first count characters, or s.size() when the text is shorter.
        if ((s[i] & 0xC0) != 0x80 && chars++ == count) break;
    }
    return i;
}

// Single-pass reader of one pattern. pos_ is the read position in fmt_ and next_ is the next
// argument to consume. An explicit index only moves next_, so later specifiers continue after the
// indexed argument: "%1:s %s" takes arguments 1 and 2.
class Formatter {
  public:
    Formatter(std::string_view fmt, const FormatArg* args, size_t count,
              const TFormatSettings& settings)
        : fmt_(fmt), args_(args), count_(count), fs_(settings) {}

    std::string Run() {
        std::string out;
        while (pos_ < fmt_.size()) {
            const size_t percent = fmt_.find('%', pos_);
            // When no '%' remains, percent is npos and substr copies the rest of the pattern.
            out += fmt_.substr(pos_, percent - pos_);
            if (percent == std::string_view::npos) break;
            pos_ = percent + 1;
            out += Specifier();
        }
        return out;
    }

  private:
    // Widths and precisions past this are taken as a broken pattern rather than a request for
    // that many blanks.
    static constexpr int kMaxCount = 1 << 20;

    [[noreturn]] void Fail() const {
        throw EConvertError("Format '" + std::string(fmt_) +
                            "' invalid or incompatible with argument");
    }

    char Peek() const { return pos_ < fmt_.size() ? fmt_[pos_] : '\0'; }

    const FormatArg& Take() {
        // Running out of arguments is reported as a format error instead of reading past the
        // array.
        if (next_ >= count_) Fail();
        return args_[next_++];
    }

    int64_t IntegerOf(const FormatArg& a) const {
        if (a.kind() == FormatArg::Kind::Int) return a.intValue();
        // Only Int arguments and variants give an integer; Char, Bool, Float, Currency and String
        // arguments fail.
        if (a.kind() == FormatArg::Kind::Var) return a.variantValue().AsInt64();
        Fail();
    }

    // Digits or "*" (an integer argument); nothing when neither is there.
    std::optional<int64_t> Count() {
        // A '*' takes the count from the next argument, which may be negative.
        if (Peek() == '*') {
            ++pos_;
            return IntegerOf(Take());
        }
        if (Peek() < '0' || Peek() > '9') return std::nullopt;
        int64_t n = 0;
        while (Peek() >= '0' && Peek() <= '9') {
            n = n * 10 + (fmt_[pos_++] - '0');
            // The bound is checked after every digit, so n cannot overflow however long the digit
            // run is.
            if (n > kMaxCount) Fail();
        }
        return n;
    }

    std::string Specifier() {
        if (Peek() == '%') {
            ++pos_;
            return "%";
        }
        // This first count is an index when ':' follows and otherwise the width. A '-' is looked
        // for only when no number came first, so "%-5d" and "%2:-5d" are left-aligned, while in
        // "%5-d" the '-' is taken as the type and rejected.
        std::optional<int64_t> n = Count();
        if (Peek() == ':') {
            if (!n || *n < 0) Fail();
            ++pos_;
            // An index past the end is not checked here; it fails later, in Take.
            next_ = static_cast<size_t>(*n);
            n.reset();
        }
        bool left = false;
        if (!n) {
            if (Peek() == '-') {
                left = true;
                ++pos_;
            }
            n = Count();
        }
        int64_t width = n.value_or(0);
        // A negative width, which only '*' can supply, means left alignment: Format("%*d", {-4,
        // 7}) gives "7   ".
        if (width < 0) {
            left = true;
            width = -width;
        }
        int64_t precision = -1;
        if (Peek() == '.') {
            ++pos_;
            // A '.' with no digits means precision 0. A negative precision from '*' is treated
            // below as none.
            precision = Count().value_or(0);
        }
        if (width > kMaxCount || precision > kMaxCount) Fail();
        if (pos_ >= fmt_.size()) Fail();
        // OR-ing 0x20 makes "%D" the same as "%d". Any character that is not a type letter in
        // either case is rejected by Convert.
        const char type = static_cast<char>(fmt_[pos_++] | 0x20);
        std::string text =
            Convert(type, Take(), static_cast<int>(std::max<int64_t>(precision, -1)));
        const size_t length = Utf8Length(text);
        // Padding only widens the text; text longer than the width is never cut.
        if (static_cast<size_t>(width) > length) {
            const std::string pad(width - length, ' ');
            text = left ? text + pad : pad + text;
        }
        return text;
    }

    std::string Convert(char type, const FormatArg& a, int precision) {
        switch (type) {
            case 'd': {
                const int64_t v = IntegerOf(a);
                // The magnitude is negated in unsigned arithmetic so INT64_MIN still gets its
                // digits. The precision pads the digits and the sign stays outside: Format("%.4d",
                // {-12}) gives "-0012".
                const uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : v;
                return (v < 0 ? "-" : "") + Padded(std::to_string(magnitude), precision);
            }
            case 'u':
                return Padded(std::to_string(Unsigned(IntegerOf(a))), precision);
            case 'x':
                return Padded(Hex(Unsigned(IntegerOf(a))), precision);
            case 'p':
                // %p ignores the precision and always shows at least eight hex digits.
                return Padded(Hex(static_cast<uint64_t>(IntegerOf(a))), 8);
            case 's': {
                std::string s = StringOf(a);
                // The precision cuts the text to that many characters without splitting a UTF-8
                // sequence.
                if (precision >= 0) s.resize(Utf8Prefix(s, precision));
                return s;
            }
            case 'e':
            case 'f':
            case 'g':
            case 'n':
            case 'm':
                return FloatSpecifier(type, a, precision);
            default:
                Fail();
        }
    }

    // Negative 32-bit values read as their unsigned 32-bit pattern, as the runtime shows an
    // Integer argument; wider values as 64-bit patterns.
    static uint64_t Unsigned(int64_t v) {
        // -1 shows as "FFFFFFFF" with %x and as 4294967295 with %u; values below INT32_MIN keep
        // their full 64-bit pattern.
        if (v < 0 && v >= INT32_MIN) return static_cast<uint32_t>(v);
        return static_cast<uint64_t>(v);
    }

    static std::string Hex(uint64_t v) {
        std::string out;
        do {
            // Digits are prepended from the least significant end, and the do-while makes 0 give
            // "0".
            out.insert(out.begin(), "0123456789ABCDEF"[v & 15]);
            v >>= 4;
        } while (v != 0);
        return out;
    }

    static std::string Padded(std::string digits, int minDigits) {
        if (static_cast<int>(digits.size()) < minDigits)
            digits.insert(0, minDigits - digits.size(), '0');
        return digits;
    }

    std::string StringOf(const FormatArg& a) const {
        if (a.kind() == FormatArg::Kind::String) return std::string(a.stringValue());
        if (a.kind() == FormatArg::Kind::Char)
            return std::string(1, static_cast<char>(a.intValue()));
        if (a.kind() == FormatArg::Kind::Var) return a.variantValue().AsString();
        Fail();
    }

    std::string FloatSpecifier(char type, const FormatArg& a, int precision) const {
        // `exact` honours the significant digits asked for (%e); `general` and `fixed` start
        // from the decimal text the double stands for, as FloatToStr and FormatFloat do, and
        // `fixed` shows up to `most` integer digits.
        Converter exact;
        Converter general;
        Converter fixed;
        int most = 18;
        if (a.kind() == FormatArg::Kind::Currency) {
            // Currency arguments hold their scaled integer in intValue. All three forms use the
            // exact currency digits, and up to 19 integer digits can be shown.
            const Currency c{a.intValue()};
            exact = general = fixed = [c](int p, int d) { return CurrToDecimal(c, p, d); };
            most = 19;
        } else if (a.kind() == FormatArg::Kind::Float || a.kind() == FormatArg::Kind::Var) {
            const double v =
                a.kind() == FormatArg::Kind::Float ? a.floatValue() : a.variantValue().AsDouble();
            exact = DoubleConverter(v);
            general = fixed = ShortestConverter(v);
        } else {
            Fail();
        }
        // With no precision, %e and %g use 15 significant digits, %f and %n use 2 decimals, and %m
        // uses CurrencyDecimals. Format("%.3g", {1234.5}) rounds the shortest digits "12345" to
        // "123", and since Exponent 4 exceeds 3 the result is "1.23E3".
        const int significant = precision < 0 ? 15 : std::clamp(precision, 1, most);
        const int decimals = precision < 0 ? 2 : precision;
        switch (type) {
            case 'e':
                return FloatText(exact, TFloatFormat::ffExponent, significant, 3, fs_);
            case 'g':
                return FloatText(general, TFloatFormat::ffGeneral, significant, 0, fs_);
            case 'f':
                // The fixed forms pass most as the precision, so they fall back to the general
                // form only when the integer digits exceed 18 (19 for currency).
                return FloatText(fixed, TFloatFormat::ffFixed, most, decimals, fs_);
            case 'n':
                return FloatText(fixed, TFloatFormat::ffNumber, most, decimals, fs_);
            default:
                return FloatText(fixed, TFloatFormat::ffCurrency, most,
                                 precision < 0 ? fs_.CurrencyDecimals : precision, fs_);
        }
    }

    // fmt_, args_ and fs_ are borrowed, so the pattern, the arguments and the settings must
    // outlive Run.
    std::string_view fmt_;
    const FormatArg* args_;
    size_t count_;
    const TFormatSettings& fs_;
    size_t pos_ = 0;
    size_t next_ = 0;
};

}  // namespace

std::string Format(std::string_view fmt, std::initializer_list<FormatArg> args) {
    // The initializer_list's array lives until the end of the full expression, which covers the
    // whole of Run.
    return Formatter(fmt, args.begin(), args.size(), DefaultFormatSettings()).Run();
}

std::string Format(std::string_view fmt, const FormatArg* args, size_t count) {
    return Formatter(fmt, args, count, DefaultFormatSettings()).Run();
}

std::string Format(std::string_view fmt, std::initializer_list<FormatArg> args,
                   const TFormatSettings& settings) {
    return Formatter(fmt, args.begin(), args.size(), settings).Run();
}

}  // namespace kz
