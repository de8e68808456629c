// Variant conversions by the automation rules, and comparison.
#include <cmath>
#include <limits>

#include "platform/rtl/codepage.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/variant.h"

namespace kz {

namespace {

// Marked noreturn so the conversion functions can end on this call without returning a value.
[[noreturn]] void CannotConvert(const Variant& v, VarType to) {
    throw EVariantError(std::string("Could not convert variant of type (") + VarTypeName(v.Type()) +
                        ") into type (" + VarTypeName(to) + ")");
}

[[noreturn]] void Overflow(const Variant& v, VarType to) {
    throw EVariantError(std::string("Overflow while converting variant of type (") +
                        VarTypeName(v.Type()) + ") into type (" + VarTypeName(to) + ")");
}

// The value of a numeric, Boolean or date variant as a double; false when it has none.
bool NumericValue(const Variant& v, double& d) {
    // Each line assigns through the comma operator and then returns true.
    if (auto p = v.Get<int16_t>()) return d = *p, true;
    if (auto p = v.Get<int32_t>()) return d = *p, true;
    if (auto p = v.Get<int64_t>()) return d = static_cast<double>(*p), true;
    if (auto p = v.Get<int8_t>()) return d = *p, true;
    if (auto p = v.Get<uint8_t>()) return d = *p, true;
    if (auto p = v.Get<uint16_t>()) return d = *p, true;
    if (auto p = v.Get<uint32_t>()) return d = *p, true;
    if (auto p = v.Get<float>()) return d = *p, true;
    if (auto p = v.Get<double>()) return d = *p, true;
    if (auto p = v.Get<Currency>()) return d = p->ToDouble(), true;
    if (auto p = v.Get<VarDate>()) return d = p->value, true;
    // True is -1 and false 0, the automation Boolean values.
    if (auto p = v.Get<bool>()) return d = *p ? -1 : 0, true;
    return false;
}

// Only integer types and Boolean count. A double would lose precision above 2^53, so int64 values
// pass through here unchanged.
bool ExactInteger(const Variant& v, int64_t& i) {
    if (auto p = v.Get<int16_t>()) return i = *p, true;
    if (auto p = v.Get<int32_t>()) return i = *p, true;
    if (auto p = v.Get<int64_t>()) return i = *p, true;
    if (auto p = v.Get<int8_t>()) return i = *p, true;
    if (auto p = v.Get<uint8_t>()) return i = *p, true;
    if (auto p = v.Get<uint16_t>()) return i = *p, true;
    if (auto p = v.Get<uint32_t>()) return i = *p, true;
    if (auto p = v.Get<bool>()) return i = *p ? -1 : 0, true;
    return false;
}

int64_t RoundToInt64(const Variant& v, double d, VarType to) {
    // Automation rounds halves to even when a float becomes an integer.
    double r = std::nearbyint(d);
    // Also catches NaN, since both comparisons are false for it.
    if (!(r >= -9.2233720368547758e18 && r < 9.2233720368547758e18)) Overflow(v, to);
    return static_cast<int64_t>(r);
}

// Exact integers are tried first, then Currency in integer arithmetic, then floats and dates
// through a double, then Empty as 0, then text. Null, objects, arrays and errors raise
// CannotConvert.
int64_t ToInt64(const Variant& v, VarType to) {
    int64_t i;
    if (ExactInteger(v, i)) return i;
    if (auto p = v.Get<Currency>()) {
        // C++ division truncates toward zero, so rem carries the sign of scaled. 3.5 (35000) gives
        // q=3, rem=5000, odd, so 4; -2.5 gives q=-2, rem=-5000, even, so -2.
        int64_t q = p->scaled / 10000, rem = p->scaled % 10000;
        // Halves go to the even neighbour, as for floats.
        if (rem > 5000 || (rem == 5000 && (q & 1))) ++q;
        if (rem < -5000 || (rem == -5000 && (q & 1))) --q;
        return q;
    }
    double d;
    if (NumericValue(v, d)) return RoundToInt64(v, d, to);
    if (v.IsEmpty()) return 0;
    // Text is tried as an integer, then as a float (then rounded), then as True/False ignoring
    // case and surrounding spaces.
    if (v.IsString()) {
        std::string s = v.AsString();
        if (TryStrToInt64(s, i)) return i;
        if (TryStrToFloat(s, d)) return RoundToInt64(v, d, to);
        std::string t = Trim(s);
        if (SameText(t, "True")) return -1;
        if (SameText(t, "False")) return 0;
    }
    CannotConvert(v, to);
}

}  // namespace

std::string Variant::AsString() const {
    if (auto p = Get<std::string>()) return *p;
    if (auto p = GetAnsi())
        return CodePageToUnicode(p->bytes, p->codePage ? p->codePage : GetACP());
    if (IsEmpty()) return {};
    if (auto p = Get<bool>()) return *p ? "True" : "False";
    if (auto p = Get<VarDate>()) return DateTimeToStr(p->value);
    if (auto p = Get<Currency>()) return CurrToStr(*p);
    if (auto p = Get<float>()) return FloatToStr(*p);
    if (auto p = Get<double>()) return FloatToStr(*p);
    int64_t i;
    if (ExactInteger(*this, i)) return std::to_string(i);
    // Null, objects, arrays and errors reach here; the error names OleStr as the target type.
    CannotConvert(*this, VarType::OleStr);
}

std::string Variant::TakeString() {
    // Only a UTF-8 string is moved out; byte strings and other types are converted as in AsString.
    if (auto p = std::get_if<std::string>(&v_)) return std::move(*p);
    return AsString();
}

int64_t Variant::AsInt64() const {
    return ToInt64(*this, VarType::Int64);
}

int32_t Variant::AsInteger() const {
    int64_t i = ToInt64(*this, VarType::Integer);
    // Unsigned 32-bit values keep their bit pattern, as they do in automation.
    if (Get<uint32_t>()) return static_cast<int32_t>(static_cast<uint32_t>(i));
    if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
        Overflow(*this, VarType::Integer);
    return static_cast<int32_t>(i);
}

double Variant::AsDouble() const {
    double d;
    if (NumericValue(*this, d)) return d;
    if (IsEmpty()) return 0;
    if (IsString()) {
        std::string s = AsString();
        if (TryStrToFloat(s, d)) return d;
        TDateTime dt;
        // Text that is not a number is tried as a date-time.
        if (TryStrToDateTime(s, dt)) return dt;
    }
    CannotConvert(*this, VarType::Double);
}

Currency Variant::AsCurrency() const {
    if (auto p = Get<Currency>()) return *p;
    int64_t i;
    if (ExactInteger(*this, i)) {
        // The limit is checked before multiplying, so i * 10000 cannot overflow int64.
        if (i > std::numeric_limits<int64_t>::max() / 10000 ||
            i < std::numeric_limits<int64_t>::min() / 10000)
            Overflow(*this, VarType::Currency);
        return Currency{i * 10000};
    }
    try {
        return Currency::FromDouble(AsDouble());
    } catch (const EVariantError&) {
        // Errors from the double path, range or parse, are reported as Overflow for a numeric or
        // string source. For other types, such as Date, Null or an object, the original error
        // propagates.
        if (IsNumeric() || IsString()) Overflow(*this, VarType::Currency);
        throw;
    }
}

bool Variant::AsBoolean() const {
    if (auto p = Get<bool>()) return *p;
    double d;
    // Any nonzero value is true; a Date converts by its numeric value.
    if (NumericValue(*this, d)) return d != 0;
    if (IsEmpty()) return false;
    if (IsString()) {
        std::string s = Trim(AsString());
        if (SameText(s, "True")) return true;
        if (SameText(s, "False")) return false;
        // Text such as "0.0" is false and "2" is true.
        if (TryStrToFloat(s, d)) return d != 0;
    }
    CannotConvert(*this, VarType::Boolean);
}

TDateTime Variant::AsDateTime() const {
    if (auto p = Get<VarDate>()) return p->value;
    double d;
    // Booleans are excluded, so True raises CannotConvert instead of becoming the date -1.
    if (!Get<bool>() && NumericValue(*this, d)) return d;
    if (IsEmpty()) return 0;
    if (IsString()) {
        std::string s = AsString();
        TDateTime dt;
        // For text, date-time parsing comes before plain numbers.
        if (TryStrToDateTime(s, dt)) return dt;
        if (TryStrToFloat(s, d)) return d;
    }
    CannotConvert(*this, VarType::Date);
}

std::shared_ptr<IDispatch> Variant::AsDispatch() const {
    if (auto p = Get<std::shared_ptr<IDispatch>>()) return *p;
    CannotConvert(*this, VarType::Dispatch);
}

std::string VarToStr(const Variant& v) {
    // Only Null needs handling here; Empty already gives empty text through AsString.
    return v.IsNull() ? std::string() : v.AsString();
}

std::string VarToStrDef(const Variant& v, std::string_view def) {
    return v.IsEmptyOrNull() ? std::string(def) : v.AsString();
}

Variant VarAsType(const Variant& v, VarType t) {
    // The same type returns a copy unchanged, which is also how an array converted to Array
    // succeeds.
    if (v.Type() == t) return v;
    if (t == VarType::Null) return Variant::Null();
    if (t == VarType::Empty) return Variant();
    // A Null source raises for every target other than Null and Empty.
    if (v.IsNull()) CannotConvert(v, t);
    // Range check for the narrow integer targets: 300 to Byte or -1 to LongWord raises Overflow.
    auto checked = [&](int64_t i, int64_t lo, int64_t hi) {
        if (i < lo || i > hi) Overflow(v, t);
        return i;
    };
    switch (t) {
        case VarType::SmallInt:
            return Variant(static_cast<int16_t>(checked(v.AsInt64(), INT16_MIN, INT16_MAX)));
        case VarType::Integer:
            return Variant(v.AsInteger());
        case VarType::ShortInt:
            return Variant(static_cast<int8_t>(checked(v.AsInt64(), INT8_MIN, INT8_MAX)));
        case VarType::Byte:
            return Variant(static_cast<uint8_t>(checked(v.AsInt64(), 0, UINT8_MAX)));
        case VarType::Word:
            return Variant(static_cast<uint16_t>(checked(v.AsInt64(), 0, UINT16_MAX)));
        case VarType::LongWord:
            return Variant(static_cast<uint32_t>(checked(v.AsInt64(), 0, UINT32_MAX)));
        case VarType::Int64:
            return Variant(v.AsInt64());
        case VarType::Single:
            return Variant(static_cast<float>(v.AsDouble()));
        case VarType::Double:
            return Variant(v.AsDouble());
        case VarType::Currency:
            return Variant(v.AsCurrency());
        case VarType::Date:
            return Variant::Date(v.AsDateTime());
        case VarType::Boolean:
            return Variant(v.AsBoolean());
        case VarType::OleStr:
            return Variant(v.AsString());
        case VarType::String:
            // The byte string is encoded in the system ANSI page and stored with code page 0,
            // which means that page.
            return Variant(AnsiString{UnicodeToCodePage(v.AsString(), GetACP()), 0});
        case VarType::Dispatch:
            return Variant(v.AsDispatch());
        default:
            // Targets Variant and Array, and any other value, cannot be produced.
            CannotConvert(v, t);
    }
}

int VarCompare(const Variant& a, const Variant& b) {
    // Empty and Null sort before everything else, Empty before Null.
    auto rank = [](const Variant& v) { return v.IsEmpty() ? 0 : v.IsNull() ? 1 : 2; };
    int ra = rank(a), rb = rank(b);
    // When either side is Empty or Null, only the ranks decide: Empty against 0 gives -1, and Null
    // against Null gives 0.
    if (ra != 2 || rb != 2) return ra < rb ? -1 : ra > rb ? 1 : 0;
    // Two texts are always compared as text, so "10" and "9" are not compared as numbers.
    if (a.IsString() && b.IsString()) return CompareStr(a.AsString(), b.AsString());
    int64_t ia, ib;
    if (ExactInteger(a, ia) && ExactInteger(b, ib)) return ia < ib ? -1 : ia > ib ? 1 : 0;
    double da, db;
    // Numeric text counts as a number against a real number: Integer 10 against "9" compares 10.0
    // with 9.0 and gives 1.
    bool na = NumericValue(a, da) || (a.IsString() && TryStrToFloat(a.AsString(), da));
    bool nb = NumericValue(b, db) || (b.IsString() && TryStrToFloat(b.AsString(), db));
    if (na && nb) return da < db ? -1 : da > db ? 1 : 0;
    if (a.IsArray() || b.IsArray() || a.Type() == VarType::Dispatch ||
        b.Type() == VarType::Dispatch) {
        throw EVariantError("Variants of type (" + std::string(VarTypeName(a.Type())) + ") and (" +
                            VarTypeName(b.Type()) + ") cannot be compared");
    }
    // Any other mix is compared as text; an Error variant raises CannotConvert inside AsString.
    return CompareStr(a.AsString(), b.AsString());
}

bool operator==(const Variant& a, const Variant& b) {
    // Arrays, automation objects and errors need strict sameness. Everything else uses VarCompare,
    // so Integer 1 equals Int64 1 and also the text "1.0".
    if (a.IsArray() || b.IsArray()) return a.Same(b);
    if (a.Type() == VarType::Dispatch || b.Type() == VarType::Dispatch) return a.Same(b);
    if (a.Type() == VarType::Error || b.Type() == VarType::Error) return a.Same(b);
    return VarCompare(a, b) == 0;
}

}  // namespace kz
