// Decimal conversion of floats and currency, and FormatFloat / FormatCurr pattern formatting.
#include "platform/rtl/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <string_view>
#include <vector>

namespace kz {

namespace {

// Turns doubles and currency amounts into TFloatRec decimal digits, and lays out those digits
// under FormatFloat and FormatCurr patterns. FloatToDecimal rounds the exact binary value printed
// by std::to_chars, FloatToShortestDecimal starts from the shortest round-tripping text, and
// CurrToDecimal reads the scaled integer directly. Each rounds half away from zero on the decimal
// text, and a zero result has no digits and no sign. A pattern is split into sections, and the
// chosen one is parsed into tokens and placeholder counts, rounded through a Converter to what it
// can show, and then rendered token by token.
void TrimTrailingZeros(TFloatRec& r) {
    while (!r.Digits.empty() && r.Digits.back() == '0')
        r.Digits.pop_back();
    // A value that rounds or trims to nothing becomes canonical zero (not negative, Exponent 0),
    // so callers can test for zero with Digits.empty().
    if (r.Digits.empty()) {
        r.Negative = false;
        r.Exponent = 0;
    }
}

// Keeps the first `keep` digits, rounding half away from zero on the decimal text.
void RoundTo(TFloatRec& r, int keep) {
    if (keep < static_cast<int>(r.Digits.size())) {
        // keep 0 rounds on the first digit, so 0.6 to zero decimals gives Digits "1", Exponent 1.
        // A negative keep means the value lies below half the last kept place, and everything is
        // dropped: 0.06 to zero decimals has keep -1 and gives zero.
        const bool up = keep >= 0 && r.Digits[keep] >= '5';
        r.Digits.resize(std::max(keep, 0));
        if (up) {
            int i = keep - 1;
            // The carry turns trailing nines into zeros. When it passes the first digit, a '1' is
            // prepended and the exponent grows: 9.96 to one decimal is "996" kept to 2, which
            // becomes "100" with Exponent 2 and is trimmed to "1", meaning 10.
            while (i >= 0 && r.Digits[i] == '9')
                r.Digits[i--] = '0';
            if (i >= 0) {
                ++r.Digits[i];
            } else {
                r.Digits.insert(r.Digits.begin(), '1');
                ++r.Exponent;
            }
        }
    }
    TrimTrailingZeros(r);
}

int KeepCount(const TFloatRec& r, int precision, int decimals) {
    // At most precision significant digits are kept, and no more than Exponent+decimals, so the
    // last kept digit sits at the decimals-th place: 1234.5678 (Exponent 4) with 2 decimals keeps
    // 6. The clamp keeps the sum from overflowing int.
    return std::min(precision, r.Exponent + std::clamp(decimals, -9999, 9999));
}

}  // namespace

namespace {

// Reads the digits and exponent of to_chars' scientific text ("1.2345e+03") into r.
void ReadScientific(const char* first, const char* last, TFloatRec& r) {
    r.Digits.clear();
    const char* p = first;
    for (; p != last && *p != 'e'; ++p) {
        if (*p != '.') r.Digits.push_back(*p);
    }
    int exponent = 0;
    // from_chars accepts a leading '-' but not '+', so only the plus sign is skipped.
    if (p != last) std::from_chars(p + (p[1] == '+' ? 2 : 1), last, exponent);
    // to_chars writes d.ddd × 10^e, and a TFloatRec means 0.dddd × 10^Exponent, hence e + 1.
    r.Exponent = exponent + 1;
}

// The exact decimal value of a positive finite double to `count` significant digits, rounded
// half away from zero. The digits are printed with a margin; only when the margin reads as an
// exact half does the whole expansion (at most 767 significant digits) decide.
void ExactDigits(double magnitude, int count, TFloatRec& r) {
    char buf[800];
    const int margin = 20;
    auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific,
                             count - 1 + margin);
    ReadScientific(buf, res.ptr, r);
    const std::string_view tail = std::string_view(r.Digits).substr(count);
    // Only a tail that reads as an exact half cannot show which way the true value lies.
    // Reprinting with 780 decimals covers the whole expansion, so those exact digits decide. Any
    // other tail already fixes the direction.
    if (tail[0] == '5' && tail.find_first_not_of('0', 1) == std::string_view::npos) {
        res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 780);
        ReadScientific(buf, res.ptr, r);
    }
    RoundTo(r, count);
}

TFloatRec NonFinite(double value) {
    TFloatRec r;
    r.kind = std::isnan(value) ? TFloatRec::Kind::NaN : TFloatRec::Kind::Infinite;
    // NaN is never marked negative, so it has no sign to show.
    r.Negative = !std::isnan(value) && value < 0;
    return r;
}

}  // namespace

TFloatRec FloatToDecimal(double value, int precision, int decimals) {
    if (!std::isfinite(value)) return NonFinite(value);
    TFloatRec r;
    // Zero, including -0.0, returns empty digits and no sign.
    if (value == 0) return r;
    precision = std::clamp(precision, 1, 18);
    // At least 15 exact digits are taken first and then rounded again to the precision and
    // decimals. That two-step rounding is what lets 2.67499... give 2.68 at precision 15.
    ExactDigits(std::fabs(value), std::max(precision, 15), r);
    r.Negative = value < 0;
    RoundTo(r, KeepCount(r, precision, decimals));
    return r;
}

TFloatRec FloatToShortestDecimal(double value, int precision, int decimals) {
    if (!std::isfinite(value)) return NonFinite(value);
    TFloatRec r;
    if (value == 0) return r;
    precision = std::clamp(precision, 1, 18);
    char buf[64];
    const auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    ReadScientific(buf, res.ptr, r);
    TrimTrailingZeros(r);
    const int keep = KeepCount(r, precision, decimals);
    // keep is at least 1 here because a nonzero value has at least one digit. Places past the
    // shortest text are filled from the exact value: 0.5 with 2 decimals keeps 2 exact digits
    // "50", which trim to "5".
    if (keep >= static_cast<int>(r.Digits.size())) {
        // Places beyond the shortest text show the exact value's digits, not zeros.
        ExactDigits(std::fabs(value), keep, r);
    } else {
        RoundTo(r, keep);
    }
    // A value that rounds to zero loses its sign.
    r.Negative = value < 0 && !r.Digits.empty();
    return r;
}

TFloatRec CurrToDecimal(Currency value, int precision, int decimals) {
    TFloatRec r;
    if (value.scaled == 0) return r;
    // Negating in unsigned arithmetic keeps INT64_MIN's magnitude exact.
    const uint64_t magnitude = value.scaled < 0 ? 0 - static_cast<uint64_t>(value.scaled)
                                                : static_cast<uint64_t>(value.scaled);
    r.Negative = value.scaled < 0;
    r.Digits = std::to_string(magnitude);
    // The amount is scaled by 10000, so four of its digits lie after the point: scaled 123456
    // gives Digits "123456", Exponent 2, meaning 12.3456.
    r.Exponent = static_cast<int>(r.Digits.size()) - 4;
    TrimTrailingZeros(r);
    RoundTo(r, KeepCount(r, std::clamp(precision, 1, 19), decimals));
    return r;
}

namespace {

// Gives the digits of the value being formatted for (precision, decimals).
using Converter = std::function<TFloatRec(int, int)>;

// One section of a pattern, taken apart into the pieces that output is built from.
struct Section {
    // Tokens keep the section's order, so literals stay where they were written between digit
    // placeholders.
    enum class Type { Literal, IntDigit, DecDigit, Point, Exponent };
    struct Token {
        Type type;
        std::string_view text;  // literal text, or the exponent letter and sign
    };
    std::vector<Token> tokens;
    int intPlaces = 0;  // digit placeholders before the decimal point
    int intForced = 0;  // of those, the ones from the first '0' on
    int decPlaces = 0;
    int decForced = 0;  // placeholders after the point up to the last '0'
    bool thousands = false;
    bool scientific = false;
    // The number of '0's after E+ or E-: the minimum count of exponent digits.
    int expDigits = 0;
};

// A ';' inside single or double quotes does not split, so "'a;b'" stays one section; a pattern
// with no ';' gives exactly one section.
std::vector<std::string_view> SplitSections(std::string_view pattern) {
    std::vector<std::string_view> sections;
    size_t start = 0;
    char quote = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            sections.push_back(pattern.substr(start, i - start));
            start = i + 1;
            // A fourth section has no meaning; the runtime ignores it.
            if (sections.size() == 3) return sections;
        }
    }
    sections.push_back(pattern.substr(start));
    return sections;
}

Section ParseSection(std::string_view text) {
    Section s;
    bool afterPoint = false;
    int firstZero = -1;
    auto literal = [&](size_t pos, size_t len) {
        s.tokens.push_back({Section::Type::Literal, text.substr(pos, len)});
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\'' || c == '"') {
            // An unterminated quote runs to the end of the section. The quotes themselves are not
            // copied.
            const size_t end = std::min(text.find(c, i + 1), text.size());
            literal(i + 1, end - i - 1);
            // Setting i to the closing quote lets the loop's ++i step past it.
            i = end;
        } else if (s.scientific) {
            literal(i, 1);  // everything after the exponent is plain text
        } else if (c == '0' || c == '#') {
            if (afterPoint) {
                ++s.decPlaces;
                // decForced ends at the last '0' even when '#'s come before it: ".0#0#" has 4
                // places and 3 forced.
                if (c == '0') s.decForced = s.decPlaces;
                s.tokens.push_back({Section::Type::DecDigit, {}});
            } else {
                // intForced counts the placeholders from the first '0' to the point: in "#,#00"
                // there are 4 placeholders with the first '0' at index 2, so 2 integer digits are
                // always shown.
                if (c == '0' && firstZero < 0) firstZero = s.intPlaces;
                ++s.intPlaces;
                s.tokens.push_back({Section::Type::IntDigit, {}});
            }
        } else if (c == '.' && !afterPoint) {
            afterPoint = true;
            s.tokens.push_back({Section::Type::Point, {}});
        } else if (c == ',') {
            // A comma after the point is dropped, not copied.
            if (!afterPoint) s.thousands = true;
        } else if ((c == 'E' || c == 'e') && i + 1 < text.size() &&
                   (text[i + 1] == '+' || text[i + 1] == '-')) {
            // Only 'E' or 'e' followed by a sign starts an exponent; otherwise the letter is
            // literal text. The '0's after the sign are counted, and the final --i makes the loop
            // resume on the next character.
            s.scientific = true;
            s.tokens.push_back({Section::Type::Exponent, text.substr(i, 2)});
            i += 2;
            while (i < text.size() && text[i] == '0') {
                ++s.expDigits;
                ++i;
            }
            --i;
        } else {
            literal(i, 1);
        }
    }
    if (firstZero >= 0) s.intForced = s.intPlaces - firstZero;
    // Grouping never applies to scientific output.
    if (s.scientific) s.thousands = false;
    return s;
}

// The digits a section shows: integer part, decimal part and (scientific) the exponent.
struct Shown {
    std::string intPart;
    std::string decPart;
    int exponent = 0;
    bool zero = true;
};

Shown RoundForSection(const Section& s, const Converter& convert) {
    Shown shown;
    if (s.scientific) {
        // Scientific form keeps as many significant digits as there are placeholders, and shifts
        // the exponent so intPlaces digits come before the point. "0.00E+00" with 1234.5 converts
        // to "123" with Exponent 4, giving intPart "1", decPart "23" and exponent 3, rendered as
        // "1.23E+03".
        const TFloatRec r = convert(std::max(1, s.intPlaces + s.decPlaces), 9999);
        shown.zero = r.Digits.empty();
        if (shown.zero) {
            shown.intPart.assign(std::max(1, s.intForced), '0');
        } else {
            const size_t lead = static_cast<size_t>(s.intPlaces);
            shown.exponent = r.Exponent - s.intPlaces;
            shown.intPart = r.Digits.substr(0, lead);
            shown.intPart.resize(lead, '0');
            if (r.Digits.size() > lead) shown.decPart = r.Digits.substr(lead);
        }
    } else {
        // Precision 19 leaves the rounding to the decimal places alone: 0.005 under "0.00" has
        // Digits "5", Exponent -2, keep 0, which rounds up to "1" with Exponent -1, so decPart is
        // "01".
        const TFloatRec r = convert(19, s.decPlaces);
        shown.zero = r.Digits.empty();
        if (r.Exponent > 0) {
            shown.intPart = r.Digits.substr(0, r.Exponent);
            shown.intPart.resize(r.Exponent, '0');
            if (static_cast<int>(r.Digits.size()) > r.Exponent)
                shown.decPart = r.Digits.substr(r.Exponent);
        } else {
            // For values below one the integer part stays empty (until forced zeros are added),
            // and the decimal part starts with -Exponent zeros.
            shown.decPart = std::string(-r.Exponent, '0') + r.Digits;
        }
        if (static_cast<int>(shown.intPart.size()) < s.intForced)
            shown.intPart.insert(0, s.intForced - shown.intPart.size(), '0');
    }
    if (static_cast<int>(shown.decPart.size()) < s.decForced)
        shown.decPart.append(s.decForced - shown.decPart.size(), '0');
    return shown;
}

std::string Render(const Section& s, const Shown& shown, bool minus, const TFormatSettings& fs) {
    std::string out = minus ? "-" : "";
    const int intLen = static_cast<int>(shown.intPart.size());
    // Appends integer digits [from, to), each followed by a separator where a group ends.
    auto appendInt = [&](int from, int to) {
        // Separators are placed by digit position from the right: intPart "1234567" renders as
        // "1,234,567".
        for (int j = from; j < to; ++j) {
            out += shown.intPart[j];
            const int fromRight = intLen - 1 - j;
            if (s.thousands && fromRight > 0 && fromRight % 3 == 0) out += fs.ThousandSeparator;
        }
    };
    int intIndex = 0;
    size_t decIndex = 0;
    for (const Section::Token& t : s.tokens) {
        switch (t.type) {
            case Section::Type::Literal:
                out += t.text;
                break;
            case Section::Type::IntDigit: {
                // Digits beyond the placeholders all go to the first one.
                const int place = s.intPlaces - 1 - intIndex++;
                if (intIndex == 1) {
                    appendInt(0, std::max(0, intLen - place));
                } else if (place < intLen) {
                    appendInt(intLen - 1 - place, intLen - place);
                }
                break;
            }
            case Section::Type::Point:
                // A section with no integer placeholders writes the integer digits at the point,
                // so ".00" with 12.5 gives "12.50".
                if (s.intPlaces == 0) appendInt(0, intLen);
                // The separator appears only when some decimal digit is shown: "#.##" with 3 gives
                // "3".
                if (!shown.decPart.empty()) out += fs.DecimalSeparator;
                break;
            case Section::Type::DecDigit:
                if (decIndex < shown.decPart.size()) out += shown.decPart[decIndex];
                ++decIndex;
                break;
            case Section::Type::Exponent: {
                // The exponent letter keeps its case, and a '+' sign is shown only when the
                // pattern has "+"; a negative exponent always shows '-'.
                out += t.text[0];
                if (shown.exponent < 0) {
                    out += '-';
                } else if (t.text[1] == '+') {
                    out += '+';
                }
                const std::string digits = std::to_string(std::abs(shown.exponent));
                out.append(std::max(0, s.expDigits - static_cast<int>(digits.size())), '0');
                out += digits;
                break;
            }
        }
    }
    return out;
}

std::string FormatDecimal(std::string_view pattern, bool negative, const Converter& convert,
                          const TFormatSettings& fs) {
    const std::vector<std::string_view> sections = SplitSections(pattern);
    // An empty or missing negative section falls back to the first section with a '-'. A negative
    // section that is used supplies its own sign text.
    const bool ownNegative = negative && sections.size() > 1 && !sections[1].empty();
    Section section = ParseSection(sections[ownNegative ? 1 : 0]);
    const Shown shown = RoundForSection(section, convert);
    // Zero is detected after rounding, so 0.01 under "0.0;-0.0;'zero'" produces "zero".
    if (!shown.zero) return Render(section, shown, negative && !ownNegative, fs);
    // A value that rounds to nothing shows as zero: no sign, the zero section when there is one.
    const bool ownZero = sections.size() > 2 && !sections[2].empty();
    section = ParseSection(sections[ownZero ? 2 : 0]);
    // The zero converter gives an empty record, so the zero section shows only its forced zeros.
    const Converter zero = [](int, int) { return TFloatRec{}; };
    return Render(section, RoundForSection(section, zero), false, fs);
}

}  // namespace

std::string FormatFloat(std::string_view pattern, double value) {
    return FormatFloat(pattern, value, DefaultFormatSettings());
}

std::string FormatFloat(std::string_view pattern, double value, const TFormatSettings& settings) {
    // Beyond 18 integer digits the decimal conversion has nothing exact to show.
    if (pattern.empty() || !std::isfinite(value) || std::fabs(value) >= 1e18)
        return FloatToStr(value, settings);
    const Converter convert = [value](int precision, int decimals) {
        return FloatToShortestDecimal(value, precision, decimals);
    };
    return FormatDecimal(pattern, value < 0, convert, settings);
}

std::string FormatCurr(std::string_view pattern, Currency value) {
    return FormatCurr(pattern, value, DefaultFormatSettings());
}

std::string FormatCurr(std::string_view pattern, Currency value, const TFormatSettings& settings) {
    // An empty pattern falls back to the general currency text.
    if (pattern.empty()) return CurrToStr(value, settings);
    const Converter convert = [value](int precision, int decimals) {
        return CurrToDecimal(value, precision, decimals);
    };
    return FormatDecimal(pattern, value.scaled < 0, convert, settings);
}

}  // namespace kz
