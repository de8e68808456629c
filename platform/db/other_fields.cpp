// Boolean, date and time, binary, memo and nested data-set fields.
#include "platform/db/other_fields.h"

#include <cmath>

#include "platform/db/data_set.h"
#include "platform/rtl/sysutils.h"

namespace kz {

KZ_DEFINE_CLASS(TBooleanField, TField)
void TBooleanField::DescribeClass(TClassBuilder<TBooleanField>& b) {
    // DisplayValues is registered with SetDisplayValues as its setter, so setting it by name also
    // rebuilds the true and false texts.
    b.Property("DisplayValues", &TBooleanField::DisplayValues, &TBooleanField::SetDisplayValues);
}
KZ_DEFINE_CLASS(TDateTimeField, TField)
void TDateTimeField::DescribeClass(TClassBuilder<TDateTimeField>& b) {
    b.Property("DisplayFormat", &TDateTimeField::DisplayFormat);
}
KZ_DEFINE_CLASS(TDateField, TDateTimeField)
void TDateField::DescribeClass(TClassBuilder<TDateField>&) {}
KZ_DEFINE_CLASS(TTimeField, TDateTimeField)
void TTimeField::DescribeClass(TClassBuilder<TTimeField>&) {}
KZ_DEFINE_CLASS(TBinaryField, TField)
void TBinaryField::DescribeClass(TClassBuilder<TBinaryField>&) {}
KZ_DEFINE_CLASS(TBytesField, TBinaryField)
void TBytesField::DescribeClass(TClassBuilder<TBytesField>&) {}
KZ_DEFINE_CLASS(TVarBytesField, TBinaryField)
void TVarBytesField::DescribeClass(TClassBuilder<TVarBytesField>&) {}
KZ_DEFINE_CLASS(TBlobField, TBinaryField)
void TBlobField::DescribeClass(TClassBuilder<TBlobField>&) {}
KZ_DEFINE_CLASS(TMemoField, TField)
void TMemoField::DescribeClass(TClassBuilder<TMemoField>&) {}
KZ_DEFINE_CLASS(TDataSetField, TField)
void TDataSetField::DescribeClass(TClassBuilder<TDataSetField>&) {}

// ---- Boolean ----

TBooleanField::TBooleanField(TComponent* owner) : TField(owner, TFieldType::ftBoolean) {}

void TBooleanField::SetDisplayValues(std::string_view values) {
    // Splits at the first semicolon: "Yes;No" gives Yes and No, "Y" gives Y and an empty false
    // text, and an empty or ";" value falls back to True and False.
    size_t semi = values.find(';');
    std::string t(values.substr(0, semi));
    std::string f =
        semi == std::string_view::npos ? std::string() : std::string(values.substr(semi + 1));
    if (t.empty() && f.empty()) {
        t = "True";
        f = "False";
    }
    // The raw value is kept as given, even when the defaults were substituted.
    displayValues_ = std::string(values);
    trueText_ = t;
    falseText_ = f;
}

Variant TBooleanField::PrepareValue(const Variant& v) const {
    if (v.IsString()) {
        std::string s = Trim(v.AsString());
        // Input matches any non-empty leading part of a display text, ignoring case: with
        // "Yes;No", "y" and "YE" give true. The true text is tried first, so "O" with "On;Off"
        // gives true.
        if (!s.empty() && SameText(s, Copy(trueText_, 1, Length(s)))) return Variant(true);
        if (!s.empty() && SameText(s, Copy(falseText_, 1, Length(s)))) return Variant(false);
        // The words True and False are accepted as well, whatever the display texts are.
        if (SameText(s, "True")) return Variant(true);
        if (SameText(s, "False")) return Variant(false);
        ConvertError(s, "Boolean value");
    }
    try {
        // Non-text variants convert by AsBoolean; a failure raises an access error naming the
        // type.
        return Variant(v.AsBoolean());
    } catch (const EVariantError&) {
        AccessError(VarTypeName(v.Type()));
    }
}

std::string TBooleanField::GetAsString() const {
    Variant v = GetData();
    if (v.IsEmptyOrNull()) return std::string();
    // Text reads return the display texts, not literal True and False.
    return v.AsBoolean() ? trueText_ : falseText_;
}

void TBooleanField::SetAsStringValue(std::string_view v) {
    if (Trim(v).empty()) {
        Clear();
        return;
    }
    SetAsVariant(Variant(std::string(v)));
}

bool TBooleanField::GetAsBoolean() const {
    Variant v = GetData();
    // Null reads as false.
    return !v.IsEmptyOrNull() && v.AsBoolean();
}

void TBooleanField::GetText(std::string& text, bool) const {
    text = GetAsString();
}

// ---- date and time ----

TDateTimeField::TDateTimeField(TComponent* owner, TFieldType type) : TField(owner, type) {}

Variant TDateTimeField::PrepareValue(const Variant& v) const {
    TDateTime d = 0;
    if (v.IsString()) {
        std::string s = v.AsString();
        // The parser follows DataType: date and time fields use their own parsers, other types the
        // combined one, and the error names the expected kind.
        bool ok = DataType() == TFieldType::ftDate   ? TryStrToDate(s, d)
                  : DataType() == TFieldType::ftTime ? TryStrToTime(s, d)
                                                     : TryStrToDateTime(s, d);
        if (!ok)
            ConvertError(s, DataType() == TFieldType::ftDate   ? "date"
                            : DataType() == TFieldType::ftTime ? "time"
                                                               : "date and time");
    } else {
        try {
            d = v.AsDateTime();
        } catch (const EVariantError&) {
            AccessError(VarTypeName(v.Type()));
        }
    }
    // Date fields drop the fractional day and time fields keep only it, unsigned: 45000.75 stores
    // 45000 as a date and 0.75 as a time, and -1.25 gives 0.25 as a time.
    if (DataType() == TFieldType::ftDate) d = std::trunc(d);
    if (DataType() == TFieldType::ftTime) d = std::fabs(d - std::trunc(d));
    return Variant::Date(d);
}

TDateTime TDateTimeField::GetAsDateTime() const {
    Variant v = GetData();
    return v.IsEmptyOrNull() ? 0.0 : v.AsDateTime();
}

// The string value is the edit text, so DisplayFormat never applies to it.
std::string TDateTimeField::GetAsString() const {
    std::string text;
    GetText(text, false);
    return text;
}

void TDateTimeField::SetAsStringValue(std::string_view v) {
    if (Trim(v).empty()) {
        Clear();
        return;
    }
    SetAsVariant(Variant(std::string(v)));
}

void TDateTimeField::GetText(std::string& text, bool displayText) const {
    Variant v = GetData();
    if (v.IsEmptyOrNull()) {
        text.clear();
        return;
    }
    TDateTime d = v.AsDateTime();
    // DisplayFormat applies to display text only; edit text and unformatted display use the
    // default form for the field's type.
    if (displayText && !DisplayFormat.empty())
        text = FormatDateTime(DisplayFormat, d);
    else if (DataType() == TFieldType::ftDate)
        text = DateToStr(d);
    else if (DataType() == TFieldType::ftTime)
        text = TimeToStr(d);
    else
        text = DateTimeToStr(d);
}

// ---- binary and memo ----

TBinaryField::TBinaryField(TComponent* owner, TFieldType type) : TField(owner, type) {}

Variant TBinaryField::PrepareValue(const Variant& v) const {
    // Ansi text keeps its bytes but is retagged CP_BYTES; anything else is read as a string and
    // tagged the same way.
    if (const AnsiString* a = v.GetAnsi()) return Variant(AnsiString{a->bytes, CP_BYTES});
    return Variant(AnsiString{v.AsString(), CP_BYTES});
}

std::string TBinaryField::GetAsString() const {
    Variant v = GetData();
    // Ansi values return their raw bytes unchanged.
    if (const AnsiString* a = v.GetAnsi()) return a->bytes;
    return v.IsEmptyOrNull() ? std::string() : v.AsString();
}

void TBinaryField::SetAsStringValue(std::string_view v) {
    // Unlike the other fields, blank text is not cleared to null but stored as bytes, so an empty
    // string gives an empty value.
    SetAsVariant(Variant(AnsiString{std::string(v), CP_BYTES}));
}

void TBinaryField::GetText(std::string& text, bool) const {
    switch (DataType()) {
        case TFieldType::ftBytes:
            text = "(Bytes)";
            break;
        case TFieldType::ftVarBytes:
            text = "(VarBytes)";
            break;
        default:
            // Blob text shows only whether data is there, lower case when null and upper case
            // otherwise; Bytes and VarBytes show a fixed tag either way.
            text = IsNull() ? "(blob)" : "(BLOB)";
    }
}

TMemoField::TMemoField(TComponent* owner) : TField(owner, TFieldType::ftMemo) {}

void TMemoField::GetText(std::string& text, bool displayText) const {
    // Display text is a placeholder, lower case when null; edit text is the full memo content.
    if (displayText)
        text = IsNull() ? "(memo)" : "(MEMO)";
    else
        text = GetAsString();
}

TDataSetField::TDataSetField(TComponent* owner) : TField(owner, TFieldType::ftDataSet) {}

void TDataSetField::GetText(std::string& text, bool) const {
    // Always the same placeholder, whatever the nested data or null state.
    text = "(DATASET)";
}

}  // namespace kz
