// Text fields: size limits and conversions of their text to other types.
#include "platform/db/string_fields.h"

#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/rtl/sysutils.h"

namespace kz {

KZ_DEFINE_CLASS(TStringField, TField)
void TStringField::DescribeClass(TClassBuilder<TStringField>&) {}
KZ_DEFINE_CLASS(TFixedCharField, TStringField)
void TFixedCharField::DescribeClass(TClassBuilder<TFixedCharField>&) {}
KZ_DEFINE_CLASS(TWideStringField, TStringField)
void TWideStringField::DescribeClass(TClassBuilder<TWideStringField>&) {}

// A new text field starts with a size of 20 characters.
TStringField::TStringField(TComponent* owner, TFieldType type) : TField(owner, type) {
    SetSize(20);
}

// For example, with Size 5 the text "abcdefg" is stored as "abcde". A Size of 0 or less keeps the
// whole text.
Variant TStringField::PrepareValue(const Variant& v) const {
    std::string s = v.AsString();
    // Longer texts are cut to the field's size, counted in characters, as the store keeps them.
    if (Size() > 0 && Length(s) > Size()) s = Copy(s, 1, Size());
    return Variant(std::move(s));
}

std::string TStringField::GetAsString() const {
    Variant v = GetData();
    if (v.IsEmptyOrNull()) return std::string();
    // Only fixed-width fields strip their trailing padding on reading. An empty or null value
    // reads as an empty text, so the numeric getters below see it as empty.
    return FixedChar() ? TrimRight(v.AsString()) : v.TakeString();
}

void TStringField::SetAsStringValue(std::string_view v) {
    SetAsVariant(Variant(std::string(v)));
}

int32_t TStringField::GetAsInteger() const {
    std::string s = GetAsString();
    int32_t n = 0;
    // An empty text reads as 0 without an error. Any other text that does not parse raises
    // ConvertError; for example, "12a" fails.
    if (!s.empty() && !TryStrToInt(s, n)) ConvertError(s, "integer value");
    return n;
}

void TStringField::SetAsIntegerValue(int32_t v) {
    SetAsStringValue(IntToStr(v));
}

int64_t TStringField::GetAsLargeInt() const {
    std::string s = GetAsString();
    int64_t n = 0;
    // The same rule as GetAsInteger, with the 64-bit range.
    if (!s.empty() && !TryStrToInt64(s, n)) ConvertError(s, "integer value");
    return n;
}

void TStringField::SetAsLargeIntValue(int64_t v) {
    SetAsStringValue(IntToStr(v));
}

double TStringField::GetAsFloat() const {
    std::string s = GetAsString();
    double d = 0;
    // An empty text gives 0.0; unparsable text raises ConvertError.
    if (!s.empty() && !TryStrToFloat(s, d)) ConvertError(s, "floating point value");
    return d;
}

void TStringField::SetAsFloatValue(double v) {
    SetAsStringValue(FloatToStr(v));
}

bool TStringField::GetAsBoolean() const {
    // Only the first character of the trimmed text decides. "Yes", "true" and "T" read as true,
    // "No" and "f" as false, an empty text as false, and "1" raises ConvertError.
    std::string s = Trim(GetAsString());
    if (s.empty()) return false;
    switch (s[0]) {
        case 'Y':
        case 'y':
        case 'T':
        case 't':
            return true;
        case 'N':
        case 'n':
        case 'F':
        case 'f':
            return false;
        default:
            ConvertError(s, "Boolean value");
    }
}

void TStringField::SetAsBooleanValue(bool v) {
    // "T" and "F" are letters that GetAsBoolean reads back as the same value.
    SetAsStringValue(v ? "T" : "F");
}

TDateTime TStringField::GetAsDateTime() const {
    std::string s = GetAsString();
    TDateTime d = 0;
    // An empty text gives the zero date-time rather than an error.
    if (!s.empty() && !TryStrToDateTime(s, d)) ConvertError(s, "date and time");
    return d;
}

void TStringField::SetAsDateTimeValue(TDateTime v) {
    SetAsStringValue(DateTimeToStr(v));
}

}  // namespace kz
