// Text fields: strings of a maximum length, fixed-width character fields and wide strings.
#pragma once

#include "platform/db/field.h"

namespace kz {

// Holds every value as text. Each typed getter parses the text from GetAsString, and each typed
// setter formats its value as text and stores it through SetAsStringValue.
class TStringField : public TField {
    KZ_CLASS(TStringField, TField)
  public:
    // The protected constructor lets the subclasses choose ftFixedChar or ftWideString, and that
    // type alone decides what FixedChar returns.
    explicit TStringField(TComponent* owner) : TStringField(owner, TFieldType::ftString) {}
    // Fixed-width values keep their padding in the record; texts are read without it.
    bool FixedChar() const { return DataType() == TFieldType::ftFixedChar; }

  protected:
    TStringField(TComponent* owner, TFieldType type);
    // The display width follows Size, and falls back to 20 characters when Size is 0 or less.
    int DefaultWidth() const override { return Size() > 0 ? Size() : 20; }
    Variant PrepareValue(const Variant& v) const override;
    std::string GetAsString() const override;
    void SetAsStringValue(std::string_view v) override;
    int32_t GetAsInteger() const override;
    void SetAsIntegerValue(int32_t v) override;
    int64_t GetAsLargeInt() const override;
    void SetAsLargeIntValue(int64_t v) override;
    double GetAsFloat() const override;
    void SetAsFloatValue(double v) override;
    bool GetAsBoolean() const override;
    void SetAsBooleanValue(bool v) override;
    TDateTime GetAsDateTime() const override;
    void SetAsDateTimeValue(TDateTime v) override;
};

class TFixedCharField : public TStringField {
    KZ_CLASS(TFixedCharField, TStringField)
  public:
    // Differs from TStringField only in its data type, which makes FixedChar true, so readers get
    // the text without padding.
    explicit TFixedCharField(TComponent* owner) : TStringField(owner, TFieldType::ftFixedChar) {}
};

class TWideStringField : public TStringField {
    KZ_CLASS(TWideStringField, TStringField)
  public:
    explicit TWideStringField(TComponent* owner) : TStringField(owner, TFieldType::ftWideString) {}
};

}  // namespace kz
