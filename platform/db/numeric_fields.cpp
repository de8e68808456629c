// Number fields: conversions, range checks and formatted texts.
#include "platform/db/numeric_fields.h"

#include <cmath>

#include "platform/rtl/format.h"
#include "platform/rtl/sysutils.h"

namespace kz {

// Each class is registered with its parent; DescribeClass lists the properties reachable by name,
// here the two format strings every number field shares.
KZ_DEFINE_CLASS(TNumericField, TField)
void TNumericField::DescribeClass(TClassBuilder<TNumericField>& b) {
    b.Property("DisplayFormat", &TNumericField::DisplayFormat)
        .Property("EditFormat", &TNumericField::EditFormat);
}
KZ_DEFINE_CLASS(TIntegerField, TNumericField)
void TIntegerField::DescribeClass(TClassBuilder<TIntegerField>&) {}
KZ_DEFINE_CLASS(TSmallintField, TIntegerField)
void TSmallintField::DescribeClass(TClassBuilder<TSmallintField>&) {}
KZ_DEFINE_CLASS(TWordField, TIntegerField)
void TWordField::DescribeClass(TClassBuilder<TWordField>&) {}
KZ_DEFINE_CLASS(TAutoIncField, TIntegerField)
void TAutoIncField::DescribeClass(TClassBuilder<TAutoIncField>&) {}
KZ_DEFINE_CLASS(TLargeintField, TIntegerField)
void TLargeintField::DescribeClass(TClassBuilder<TLargeintField>&) {}
KZ_DEFINE_CLASS(TFloatField, TNumericField)
void TFloatField::DescribeClass(TClassBuilder<TFloatField>& b) {
    // Float fields expose their digit count and money flag; the BCD class below does the same with
    // its own members.
    b.Property("Precision", &TFloatField::Precision).Property("Currency", &TFloatField::IsCurrency);
}
KZ_DEFINE_CLASS(TCurrencyField, TFloatField)
void TCurrencyField::DescribeClass(TClassBuilder<TCurrencyField>&) {}
KZ_DEFINE_CLASS(TBCDField, TNumericField)
void TBCDField::DescribeClass(TClassBuilder<TBCDField>& b) {
    b.Property("Precision", &TBCDField::Precision).Property("Currency", &TBCDField::IsCurrency);
}

TNumericField::TNumericField(TComponent* owner, TFieldType type) : TField(owner, type) {
    // Number fields are right-aligned by default, and every subclass inherits it.
    Alignment = TAlignment::taRightJustify;
}

const std::string& TNumericField::FormatFor(bool displayText) const {
    // Display text always uses DisplayFormat; edit text uses EditFormat when set and DisplayFormat
    // otherwise. An empty result means the plain default text.
    return displayText || EditFormat.empty() ? DisplayFormat : EditFormat;
}

// ---- integers ----

TIntegerField::TIntegerField(TComponent* owner, TFieldType type) : TNumericField(owner, type) {}

void TIntegerField::CheckRange(int64_t v) const {
    int64_t lo = TypeMin(), hi = TypeMax();
    // Setting either bound replaces both type limits: with MinValue 1 and MaxValue 100 even a
    // smallint rejects 0, while both 0 gives a smallint -32768 to 32767.
    if (MinValue != 0 || MaxValue != 0) {
        lo = MinValue;
        hi = MaxValue;
    }
    if (v < lo || v > hi)
        DatabaseError(std::to_string(v) + " is not a valid value for field '" + DisplayName() +
                      "'. The allowed range is " + std::to_string(lo) + " to " +
                      std::to_string(hi));
}

Variant TIntegerField::PrepareValue(const Variant& v) const {
    int64_t n = 0;
    // Text must parse as a 64-bit integer or a conversion error is raised.
    if (v.IsString()) {
        std::string s = v.AsString();
        if (!TryStrToInt64(s, n)) ConvertError(s, "integer value");
    } else if (v.Type() == VarType::Double || v.Type() == VarType::Single ||
               v.Type() == VarType::Currency) {
        // Floating values are rounded half away from zero by llround: 2.5 becomes 3, -2.5 becomes
        // -3.
        n = static_cast<int64_t>(std::llround(v.AsDouble()));
    } else {
        try {
            n = v.AsInt64();
        } catch (const EVariantError&) {
            // A variant that cannot be read as an integer raises an access error naming its type.
            AccessError(VarTypeName(v.Type()));
        }
    }
    // The range is checked on the full 64-bit value before narrowing, so the casts below never cut
    // a value that passed.
    CheckRange(n);
    // Storage width follows DataType: 64 bits for largeint, 16 for smallint, 32 for every other
    // integer type, words included, since 65535 fits.
    if (DataType() == TFieldType::ftLargeint) return Variant(n);
    if (DataType() == TFieldType::ftSmallint) return Variant(static_cast<int16_t>(n));
    return Variant(static_cast<int32_t>(n));
}

std::string TIntegerField::GetAsString() const {
    Variant v = GetData();
    return v.IsEmptyOrNull() ? std::string() : IntToStr(v.AsInt64());
}

void TIntegerField::SetAsStringValue(std::string_view v) {
    // Blank or whitespace-only text clears the field to null rather than storing 0.
    if (Trim(v).empty()) {
        Clear();
        return;
    }
    int64_t n;
    if (!TryStrToInt64(v, n)) ConvertError(v, "integer value");
    // Parsed text takes the same path as a 64-bit assignment.
    SetAsLargeIntValue(n);
}

int32_t TIntegerField::GetAsInteger() const {
    // Reads the 64-bit value and narrows it; null reads as 0.
    return static_cast<int32_t>(GetAsLargeInt());
}

int64_t TIntegerField::GetAsLargeInt() const {
    Variant v = GetData();
    return v.IsEmptyOrNull() ? 0 : v.AsInt64();
}

void TIntegerField::SetAsLargeIntValue(int64_t v) {
    SetAsVariant(Variant(v));
}

void TIntegerField::SetAsFloatValue(double v) {
    // Rounds half away from zero, like PrepareValue, before taking the integer path.
    SetAsLargeIntValue(static_cast<int64_t>(std::llround(v)));
}

void TIntegerField::GetText(std::string& text, bool displayText) const {
    Variant v = GetData();
    if (v.IsEmptyOrNull()) {
        text.clear();
        return;
    }
    const std::string& fmt = FormatFor(displayText);
    // Without a format the plain decimal text is used; a format runs through FormatFloat after
    // conversion to double.
    text = fmt.empty() ? IntToStr(v.AsInt64()) : FormatFloat(fmt, static_cast<double>(v.AsInt64()));
}

// ---- floats ----

TFloatField::TFloatField(TComponent* owner, TFieldType type) : TNumericField(owner, type) {}

Variant TFloatField::PrepareValue(const Variant& v) const {
    double d = 0;
    if (v.IsString()) {
        std::string s = v.AsString();
        if (!TryStrToFloat(s, d)) ConvertError(s, "floating point value");
    } else {
        try {
            d = v.AsDouble();
        } catch (const EVariantError&) {
            AccessError(VarTypeName(v.Type()));
        }
    }
    // Checked only when either bound is nonzero, and then both apply: MinValue 0 and MaxValue 1
    // rejects 1.5.
    if ((MinValue != 0 || MaxValue != 0) && (d < MinValue || d > MaxValue))
        DatabaseError(FloatToStr(d) + " is not a valid value for field '" + DisplayName() +
                      "'. The allowed range is " + FloatToStr(MinValue) + " to " +
                      FloatToStr(MaxValue));
    return Variant(d);
}

std::string TFloatField::GetAsString() const {
    Variant v = GetData();
    return v.IsEmptyOrNull() ? std::string() : FloatToStr(v.AsDouble());
}

void TFloatField::SetAsStringValue(std::string_view v) {
    if (Trim(v).empty()) {
        Clear();
        return;
    }
    double d;
    if (!TryStrToFloat(v, d)) ConvertError(v, "floating point value");
    SetAsFloatValue(d);
}

int32_t TFloatField::GetAsInteger() const {
    // Integer reads round the stored double half away from zero, so 2.5 reads as 3; null reads 0.
    return static_cast<int32_t>(std::llround(GetAsFloat()));
}

int64_t TFloatField::GetAsLargeInt() const {
    return std::llround(GetAsFloat());
}

double TFloatField::GetAsFloat() const {
    Variant v = GetData();
    return v.IsEmptyOrNull() ? 0.0 : v.AsDouble();
}

void TFloatField::SetAsFloatValue(double v) {
    SetAsVariant(Variant(v));
}

void TFloatField::GetText(std::string& text, bool displayText) const {
    Variant v = GetData();
    if (v.IsEmptyOrNull()) {
        text.clear();
        return;
    }
    const std::string& fmt = FormatFor(displayText);
    double d = v.AsDouble();
    // A format wins; otherwise money fields use CurrencyDecimals decimals, in currency form for
    // display text and plain fixed digits for edit text, and other floats use Precision
    // significant digits in general form.
    if (!fmt.empty()) {
        text = FormatFloat(fmt, d);
    } else if (IsCurrency) {
        int digits = DefaultFormatSettings().CurrencyDecimals;
        text = displayText ? FloatToStrF(d, TFloatFormat::ffCurrency, Precision, digits)
                           : FloatToStrF(d, TFloatFormat::ffFixed, Precision, digits);
    } else {
        text = FloatToStrF(d, TFloatFormat::ffGeneral, Precision, 0);
    }
}

TCurrencyField::TCurrencyField(TComponent* owner) : TFloatField(owner, TFieldType::ftCurrency) {
    // Only the money flag differs from a plain float field; the value is still stored as a double.
    IsCurrency = true;
}

// ---- BCD ----

TBCDField::TBCDField(TComponent* owner) : TNumericField(owner, TFieldType::ftBCD) {
    // Default scale of 4, matching the four decimals Currency holds; CreateFieldFromDef replaces
    // it with any positive definition size.
    SetSize(4);
}

Variant TBCDField::PrepareValue(const Variant& v) const {
    // Text is parsed as a double and converted to Currency; unlike integer and float fields, no
    // range is checked.
    if (v.IsString()) {
        std::string s = v.AsString();
        double d;
        if (!TryStrToFloat(s, d)) ConvertError(s, "BCD value");
        return Variant(Currency::FromDouble(d));
    }
    try {
        return Variant(v.AsCurrency());
    } catch (const EVariantError&) {
        AccessError(VarTypeName(v.Type()));
    }
}

std::string TBCDField::GetAsString() const {
    Variant v = GetData();
    return v.IsEmptyOrNull() ? std::string() : CurrToStr(v.AsCurrency());
}

void TBCDField::SetAsStringValue(std::string_view v) {
    if (Trim(v).empty()) {
        Clear();
        return;
    }
    // The text is not parsed here but passed on unchanged as a string variant.
    SetAsVariant(Variant(std::string(v)));
}

int32_t TBCDField::GetAsInteger() const {
    return static_cast<int32_t>(GetAsLargeInt());
}

int64_t TBCDField::GetAsLargeInt() const {
    // Rounds half away from zero through a double: 2.5 reads as 3.
    return std::llround(GetAsCurrency().ToDouble());
}

Currency TBCDField::GetAsCurrency() const {
    Variant v = GetData();
    return v.IsEmptyOrNull() ? Currency{} : v.AsCurrency();
}

void TBCDField::GetText(std::string& text, bool displayText) const {
    Variant v = GetData();
    if (v.IsEmptyOrNull()) {
        text.clear();
        return;
    }
    const std::string& fmt = FormatFor(displayText);
    Currency c = v.AsCurrency();
    // A format uses FormatCurr; money fields get the currency form in display text only;
    // everything else, edit text of money fields included, uses CurrToStr.
    if (!fmt.empty())
        text = FormatCurr(fmt, c);
    else if (IsCurrency && displayText)
        text = FloatToStrF(c.ToDouble(), TFloatFormat::ffCurrency, Precision,
                           DefaultFormatSettings().CurrencyDecimals);
    else
        text = CurrToStr(c);
}

}  // namespace kz
