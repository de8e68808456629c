// Common routines: date display kinds, stored dates, rounding and durations.
#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/data/libstrs.h"
#include "platform/rtl/sysutils.h"

namespace kz {

namespace {

// Only the first character of the separator is used. An empty separator joins the parts with
// nothing between them.
std::string FirstChar(std::string_view sep) {
    return Copy(sep, 1, 1);
}

bool DecodeParts(TDateTime value, int& y, int& m, int& d) {
    // Rejects NaN, infinity and serials outside [-693593, 2958466) before DecodeDate ever sees
    // them.
    if (!std::isfinite(value) || value < -693593 || value >= 2958466) return false;
    DecodeDate(value, y, m, d);
    return true;
}

// Kind 1 gives y-m-d, kind 2 m-d-y and kind 3 d-m-y. Kinds 4 and 5 subtract 1911 from the year and
// pad it to 2 or 3 digits; padding never truncates. For example, 2024 with kind 4 gives "113", and
// 2010 with kind 5 gives "099". Any other kind gives empty text.
std::string DateByKind(int kind, const std::string& s, int y, int m, int d) {
    switch (kind) {
        case 1:
            return ZeroPad(4, y) + s + ZeroPad(2, m) + s + ZeroPad(2, d);
        case 2:
            return ZeroPad(2, m) + s + ZeroPad(2, d) + s + ZeroPad(4, y);
        case 3:
            return ZeroPad(2, d) + s + ZeroPad(2, m) + s + ZeroPad(4, y);
        case 4:
            return ZeroPad(2, y - 1911) + s + ZeroPad(2, m) + s + ZeroPad(2, d);
        case 5:
            return ZeroPad(3, y - 1911) + s + ZeroPad(2, m) + s + ZeroPad(2, d);
        default:
            return {};
    }
}

// A trimmed field read as an integer, or the fallback when it is not one.
int FieldValue(std::string_view text, int fallback) {
    return StrToIntDef(Trim(text), fallback);
}

bool AllDigits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

std::string FormatDateByKind(int kind, std::string_view sep, TDateTime date) {
    int y, m, d;
    // A zero serial counts as no date and gives empty text.
    if (date == 0 || !DecodeParts(date, y, m, d)) return {};
    return DateByKind(kind, FirstChar(sep), y, m, d);
}

std::string FormatDateTimeByKind(int kind, std::string_view sep, TDateTime dateTime) {
    int y, m, d, hh, nn, ss, zzz;
    if (dateTime == 0 || !DecodeParts(dateTime, y, m, d)) return {};
    std::string date = DateByKind(kind, FirstChar(sep), y, m, d);
    if (date.empty()) return {};
    DecodeTime(dateTime, hh, nn, ss, zzz);
    // Milliseconds follow a colon, as in "08:05:09:007".
    return date + " " + ZeroPad(2, hh) + ":" + ZeroPad(2, nn) + ":" + ZeroPad(2, ss) + ":" +
           ZeroPad(3, zzz);
}

// Without a separator, the fixed positions 1-4, 5-6 and 7-8 are read whatever the kind. A missing
// or non-positive field gives "0". The day is not checked against the month: "02/31/2024", kind 2,
// sep "/" gives "20240231".
std::string DateTextToDate8(std::string_view displayText, int kind, std::string_view sep) {
    std::string text = Trim(displayText);
    if (text.empty()) return "0";
    int p1, p2, p3;
    if (!sep.empty()) {
        p1 = FieldValue(SplitFirst(text, sep), 0);
        p2 = FieldValue(SplitFirst(text, sep), 0);
        p3 = FieldValue(SplitFirst(text, sep), 0);
    } else {
        p1 = FieldValue(Copy(text, 1, 4), 0);
        p2 = FieldValue(Copy(text, 5, 2), 0);
        p3 = FieldValue(Copy(text, 7, 2), 0);
    }
    if (p1 <= 0 || p2 <= 0 || p3 <= 0) return "0";
    switch (kind) {
        case 2:
            return ZeroPad(4, p3) + ZeroPad(2, p1) + ZeroPad(2, p2);
        case 3:
            return ZeroPad(4, p3) + ZeroPad(2, p2) + ZeroPad(2, p1);
        case 4:
        case 5:
            // Widened to 64 bits so that adding 1911 to a large p1 cannot overflow.
            return ZeroPad(4, int64_t{p1} + 1911) + ZeroPad(2, p2) + ZeroPad(2, p3);
        default:
            return ZeroPad(4, p1) + ZeroPad(2, p2) + ZeroPad(2, p3);
    }
}

// The fallback is -1, so a missing or non-numeric field rejects the text. For kinds 4 and 5, a p1
// above 9999 makes the year 0, which TryEncodeDate refuses. Only the year and month are validated;
// the day is added to the 1st. For example, kind 1 "2024/2/31" gives Feb 1 + 30 = March 2.
TDateTime ParseDateByKind(std::string_view displayText, int kind, std::string_view sep) {
    std::string text(displayText);
    int p1 = FieldValue(SplitFirst(text, sep), -1);
    int p2 = FieldValue(SplitFirst(text, sep), -1);
    int p3 = FieldValue(SplitFirst(text, sep), -1);
    if (p1 <= 0 || p2 <= 0 || p3 <= 0 || kind < 1 || kind > 5) return 0;
    int year, month, day;
    switch (kind) {
        case 1:
            year = p1, month = p2, day = p3;
            break;
        case 2:
            year = p3, month = p1, day = p2;
            break;
        case 3:
            year = p3, month = p2, day = p1;
            break;
        default:
            year = p1 > 9999 ? 0 : p1 + 1911, month = p2, day = p3;
            break;
    }
    TDateTime first;
    if (!TryEncodeDate(year, month, 1, first)) return 0;
    // A day past the month's end runs on into the following months, within the calendar.
    TDateTime result = first + (day - 1);
    // Stops a day overflow from running past the calendar's last serial.
    if (result >= 2958466) return 0;
    return result;
}

TDateTime StrToDate8(std::string_view date8) {
    if (date8.size() != 8 || !AllDigits(date8)) return 0;
    TDateTime date;
    if (!TryEncodeDate(StrToInt(date8.substr(0, 4)), StrToInt(date8.substr(4, 2)),
                       StrToInt(date8.substr(6, 2)), date))
        return 0;
    return date;
}

// Empty text counts as valid. Because both sides are exactly eight digits, the string comparison
// orders them the same way as numbers.
bool IsValidDate8(std::string_view date8) {
    if (date8.empty()) return true;
    if (date8.size() != 8 || !AllDigits(date8)) return false;
    if (date8 < "17530101" || date8 > "99991231") return false;
    return StrToDate8(date8) != 0;
}

// The layout is yyyymmddhhnnsszzz. If any date field is zero, only the time is returned:
// "00000000123000000" gives 12:30:00.
TDateTime StrToDateTime17(std::string_view text) {
    if (text.size() != 17 || !AllDigits(text)) return 0;
    auto part = [&](size_t at, size_t len) { return StrToInt(text.substr(at, len)); };
    int y = part(0, 4), m = part(4, 2), d = part(6, 2);
    TDateTime time;
    if (!TryEncodeTime(part(8, 2), part(10, 2), part(12, 2), part(14, 3), time)) return 0;
    if (y == 0 || m == 0 || d == 0) return time;
    TDateTime date;
    if (!TryEncodeDate(y, m, d, date)) return 0;
    return date + time;
}

namespace {

// The default float text and back: drops the binary noise beyond 15 significant digits.
double TextRoundTrip(double value) {
    return StrToFloatDef(FloatToStr(value), value);
}

}  // namespace

// The nudge pushes values stored just below a half upward before Format rounds them. For example,
// 2.675 to 2 places prints "2.68". Decimals are clamped to 0..18. If the formatted text does not
// parse, the input comes back.
double RoundDecimal(int decimals, double value) {
    if (!std::isfinite(value)) return value;
    double v = TextRoundTrip(value);
    v += v > 0 ? 1e-12 : -1e-12;
    int places = std::clamp(decimals, 0, 18);
    return StrToFloatDef(Format("%.*f", {places, v}), value);
}

// Values within 1e-10 after the round trip are equal, so 0.1+0.2 compared with 0.3 gives 0.
int CompareFloat(double a, double b) {
    double x = TextRoundTrip(a), y = TextRoundTrip(b);
    if (std::fabs(x - y) < 1e-10) return 0;
    return x > y ? 1 : -1;
}

bool IsEmptyOrNull(const Variant& v) {
    return v.IsEmptyOrNull();
}

Variant IfThenVar(bool flag, const Variant& a, const Variant& b) {
    return flag ? a : b;
}

// Returns [total seconds, text]. A sign other than ±1, or input that is not three digit-only colon
// fields of at least 8 characters, gives the default pair. For example, "01:30:00" + "00:45:30"
// gives 8130 and "0002:15:30".
Variant AddTimes(std::string_view a, std::string_view b, int sign) {
    Variant result = VarArrayOf({Variant(int64_t{0}), Variant("000:00:00")});
    auto seconds = [](std::string_view text, int64_t& total) {
        std::string t = Trim(text);
        if (t.size() < 8 || CountFields(t, ":") != 3) return false;
        for (char c : t)
            if (c != ':' && (c < '0' || c > '9')) return false;
        int64_t h, m, s;
        if (!TryStrToInt64(Trim(GetField(t, ":", 1)), h) ||
            !TryStrToInt64(Trim(GetField(t, ":", 2)), m) ||
            !TryStrToInt64(Trim(GetField(t, ":", 3)), s))
            return false;
        // Keeps the sum far from overflow: a million years of hours is plenty.
        if (h > int64_t{1} << 40 || m > int64_t{1} << 40 || s > int64_t{1} << 40) return false;
        total = h * 3600 + m * 60 + s;
        return true;
    };
    int64_t s1, s2;
    if ((sign != 1 && sign != -1) || !seconds(a, s1) || !seconds(b, s2)) return result;
    int64_t total = s1 + sign * s2;
    result.PutElement({0}, Variant(total));
    result.PutElement({1}, Variant(FormatSeconds(total)));
    return result;
}

std::string FormatSeconds(int64_t seconds) {
    // The int64 minimum is excluded because negating it overflows. For example, -3661 gives
    // "-0001:01:01", and hours above 9999 simply widen the field.
    if (seconds == 0 || seconds == std::numeric_limits<int64_t>::min()) return "0000:00:00";
    int64_t v = seconds < 0 ? -seconds : seconds;
    return std::string(seconds < 0 ? "-" : "") + ZeroPad(4, v / 3600) + ":" +
           ZeroPad(2, (v / 60) % 60) + ":" + ZeroPad(2, v % 60);
}

}  // namespace kz
