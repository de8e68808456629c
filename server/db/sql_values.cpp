// Values between Variants and the engines: parameters, ISO dates, exact decimals, text types.
#include "server/db/sql_values.h"

#include <algorithm>
#include <cstdio>

#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"

namespace kz {

// Position counts from zero among the "?" marks and is -1 for a named placeholder; the message
// counts from one, so Position 2 with two parameters reports "No value for parameter 3 (2 given)".
// A name is matched against each parameter in order, and the first match wins.
const Variant& ParamValue(const std::vector<TDbParam>& params, const TSqlPlaceholder& p) {
    if (p.Position >= 0) {
        if (static_cast<size_t>(p.Position) < params.size())
            return params[static_cast<size_t>(p.Position)].Value;
        DatabaseError("No value for parameter " + std::to_string(p.Position + 1) + " (" +
                      std::to_string(params.size()) + " given)");
    }
    for (const TDbParam& param : params)
        if (SameText(param.Name, p.Name)) return param.Value;
    DatabaseError("No value for parameter '" + p.Name + "'");
}

// Only an AnsiString variant can count as binary; any other variant gives false.
bool IsBytesValue(const Variant& v) {
    const AnsiString* a = v.GetAnsi();
    return a && a->codePage == CP_BYTES;
}

// Date and time are decoded separately, and the year is checked before any text is built.
// 2024-01-05 at 13:07:02.450 gives "2024-01-05 13:07:02.450", at 13:07:02.000 gives "2024-01-05
// 13:07:02", and at midnight with dateOnlyWhenMidnight gives "2024-01-05".
std::string IsoDateTime(TDateTime value, bool dateOnlyWhenMidnight) {
    int y, m, d, h, n, s, ms;
    DecodeDate(value, y, m, d);
    if (y < 1 || y > 9999) DatabaseError("Date value out of range: " + std::to_string(value));
    DecodeTime(value, h, n, s, ms);
    char buf[40];
    if (dateOnlyWhenMidnight && h == 0 && n == 0 && s == 0 && ms == 0)
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
    else if (ms == 0)
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, h, n, s);
    else
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", y, m, d, h, n, s, ms);
    return buf;
}

namespace {

// Reads exactly `count` digits at pos.
bool Digits(std::string_view t, size_t& pos, size_t count, int& out) {
    // pos moves only when all count digits were read, so a failure leaves it where it was, though
    // out may then hold a partial value.
    if (pos + count > t.size()) return false;
    out = 0;
    for (size_t i = 0; i < count; ++i) {
        char c = t[pos + i];
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    pos += count;
    return true;
}

// "HH:MM[:SS[.fff]]" as milliseconds of the day.
bool ParseTime(std::string_view t, size_t& pos, int64_t& msOfDay) {
    // Hours and minutes with their colon are required, while seconds and fraction are optional, so
    // "08:30" reads as 30600000.
    int h, n, s = 0;
    if (!Digits(t, pos, 2, h) || pos >= t.size() || t[pos++] != ':' || !Digits(t, pos, 2, n))
        return false;
    int ms = 0;
    if (pos < t.size() && t[pos] == ':') {
        ++pos;
        if (!Digits(t, pos, 2, s)) return false;
        if (pos < t.size() && t[pos] == '.') {
            // Milliseconds from the first three digits, rounded by the fourth.
            int digits = 0;
            // Digits past the fourth are consumed but do not count: ".5" scales up to 500 ms, and
            // ".12345" gives 123 ms, because its fourth digit 4 does not round.
            for (++pos; pos < t.size() && t[pos] >= '0' && t[pos] <= '9'; ++pos, ++digits) {
                if (digits < 3) ms = ms * 10 + (t[pos] - '0');
                if (digits == 3 && t[pos] >= '5') ++ms;
            }
            for (; digits < 3; ++digits)
                ms *= 10;
        }
    }
    // Rounding can carry ms up to 1000, and hour 24 passes the check, so the total is capped just
    // below one day: "23:59:59.9996" gives 86400000 and is clamped to 86399999.
    if (h > 24 || n > 59 || s > 60) return false;
    msOfDay = int64_t{h} * 3600000 + n * 60000 + s * 1000 + ms;
    msOfDay = std::min<int64_t>(msOfDay, static_cast<int64_t>(MSecsPerDay) - 1);
    return true;
}

}  // namespace

bool TryParseIsoDateTime(std::string_view text, TDateTime& value) {
    std::string_view t = text;
    while (!t.empty() && t.back() == ' ')
        t.remove_suffix(1);
    size_t pos = 0;
    int64_t ms = 0;
    // A colon at index 2 marks a time alone ("08:30"), and its value is the fraction of a day with
    // no date part.
    if (t.size() >= 3 && t[2] == ':') {
        if (!ParseTime(t, pos, ms) || pos != t.size()) return false;
        value = static_cast<double>(ms) / MSecsPerDay;
        return true;
    }
    int y, m, d;
    if (!Digits(t, pos, 4, y) || pos >= t.size() || t[pos++] != '-' || !Digits(t, pos, 2, m) ||
        pos >= t.size() || t[pos++] != '-' || !Digits(t, pos, 2, d))
        return false;
    TDateTime date;
    if (!TryEncodeDate(y, m, d, date)) return false;
    if (pos < t.size() && (t[pos] == ' ' || t[pos] == 'T')) {
        ++pos;
        if (!ParseTime(t, pos, ms)) return false;
        // The zone of a stamp with one; times here are local, as the client's are.
        if (pos < t.size() && t[pos] == 'Z') {
            ++pos;
        } else if (pos < t.size() && (t[pos] == '+' || t[pos] == '-')) {
            ++pos;
            while (pos < t.size() && ((t[pos] >= '0' && t[pos] <= '9') || t[pos] == ':'))
                ++pos;
        }
    }
    // Any leftover text fails the whole parse rather than reading a prefix.
    if (pos != t.size()) return false;
    double time = static_cast<double>(ms) / MSecsPerDay;
    // For a negative day number the time is subtracted, so the fraction lies on the side away from
    // zero, as negative TDateTime values keep it: day -1 at 06:00 gives -1.25.
    value = date >= 0 ? date + time : date - time;
    return true;
}

std::string CurrencyText(Currency value) {
    bool negative = value.scaled < 0;
    // Negating in unsigned arithmetic also covers the lowest Currency value; scaled 30001 gives
    // "3" and a remainder of 1, which prints as ".0001".
    uint64_t a =
        negative ? 0 - static_cast<uint64_t>(value.scaled) : static_cast<uint64_t>(value.scaled);
    std::string out = (negative ? "-" : "") + std::to_string(a / 10000);
    uint64_t frac = a % 10000;
    if (frac) {
        char buf[8];
        std::snprintf(buf, sizeof buf, ".%04u", static_cast<unsigned>(frac));
        out += buf;
        // The remainder is nonzero, so the loop stops before the point: ".5000" becomes ".5".
        while (out.back() == '0')
            out.pop_back();
    }
    return out;
}

bool TryParseCurrency(std::string_view text, Currency& value) {
    std::string_view t = text;
    while (!t.empty() && t.front() == ' ')
        t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ')
        t.remove_suffix(1);
    bool negative = !t.empty() && t[0] == '-';
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) t.remove_prefix(1);
    int64_t scaled = 0;
    int decimals = -1;  // digits after the point read so far; -1 before the point
    bool any = false, roundUp = false;
    for (char c : t) {
        if (c == '.' && decimals < 0) {
            decimals = 0;
            continue;
        }
        // A second point, an inner sign or any other character rejects the text.
        if (c < '0' || c > '9') return false;
        any = true;
        // Only the fifth decimal decides the rounding, and later ones are skipped. "1.23456" reads
        // 12345, its 6 sets roundUp, and the result is 12346; the sign is applied afterwards, so
        // rounding goes away from zero.
        if (decimals >= 4) {
            if (decimals++ == 4) roundUp = c >= '5';
            continue;
        }
        if (__builtin_mul_overflow(scaled, 10, &scaled) ||
            __builtin_add_overflow(scaled, c - '0', &scaled))
            return false;
        if (decimals >= 0) ++decimals;
    }
    // A sign or a point alone has no digits and fails.
    if (!any) return false;
    // Fewer than four decimals are scaled up, so "5" and "5." both become 50000.
    for (int i = std::max(decimals, 0); i < 4; ++i)
        if (__builtin_mul_overflow(scaled, 10, &scaled)) return false;
    if (roundUp && __builtin_add_overflow(scaled, 1, &scaled)) return false;
    value.scaled = negative ? -scaled : scaled;
    return true;
}

void SetDecimalType(TDbColumn& column, int precision, int scale) {
    // Size carries the scale for BCD. Precision 18 with scale 4 passes (14 integer digits), while
    // precision 19 with scale 4, or any scale above 4, gives float, and a float column keeps its
    // Size and Precision as they were.
    if (precision > 0 && scale >= 0 && scale <= 4 && precision - scale <= 14) {
        column.DataType = TFieldType::ftBCD;
        column.Size = scale;
        column.Precision = precision;
    } else {
        column.DataType = TFieldType::ftFloat;
    }
}

void SetTextType(TDbColumn& column, int size, bool stored) {
    // A size of 0 or less counts as none.
    if (size > 0) {
        column.DataType = TFieldType::ftString;
        column.Size = size;
    } else if (stored) {
        column.DataType = TFieldType::ftMemo;
    } else {
        column.DataType = TFieldType::ftString;
        column.Size = kComputedTextSize;
    }
}

}  // namespace kz
