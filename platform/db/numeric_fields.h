// The number fields: integers of every width, auto-increment, float, currency and BCD, with
// their display and edit formats (FormatFloat patterns).
#pragma once

#include "platform/db/field.h"

namespace kz {

// Base of every number field: holds the two format strings and right alignment, while subclasses
// supply conversions, parsing and text.
class TNumericField : public TField {
    KZ_CLASS(TNumericField, TField)
  public:
    // A bare numeric field takes ftInteger as its type.
    explicit TNumericField(TComponent* owner) : TNumericField(owner, TFieldType::ftInteger) {}
    // Patterns for FormatFloat; an empty edit format falls back to the display format.
    std::string DisplayFormat;
    std::string EditFormat;

  protected:
    // Subclasses pass their own data type, which later decides storage width and parsing.
    TNumericField(TComponent* owner, TFieldType type);
    // The format the text of a non-null value uses; empty for the default text.
    const std::string& FormatFor(bool displayText) const;
};

// Field for 32-bit integers; the narrower and wider variants override only TypeMin, TypeMax and
// DefaultWidth and share the conversions here.
class TIntegerField : public TNumericField {
    KZ_CLASS(TIntegerField, TNumericField)
  public:
    explicit TIntegerField(TComponent* owner) : TIntegerField(owner, TFieldType::ftInteger) {}
    // Both 0: the range of the type.
    int64_t MinValue = 0;
    int64_t MaxValue = 0;

  protected:
    TIntegerField(TComponent* owner, TFieldType type);
    // CheckRange uses these limits when MinValue and MaxValue are both 0.
    virtual int64_t TypeMin() const { return INT32_MIN; }
    virtual int64_t TypeMax() const { return INT32_MAX; }
    // 11 is the length of -2147483648, the widest 32-bit value as text.
    int DefaultWidth() const override { return 11; }
    Variant PrepareValue(const Variant& v) const override;
    std::string GetAsString() const override;
    void SetAsStringValue(std::string_view v) override;
    int32_t GetAsInteger() const override;
    // 32-bit assignments widen and join the 64-bit path.
    void SetAsIntegerValue(int32_t v) override { SetAsLargeIntValue(v); }
    int64_t GetAsLargeInt() const override;
    void SetAsLargeIntValue(int64_t v) override;
    // Null reads 0.0 through GetAsLargeInt.
    double GetAsFloat() const override { return static_cast<double>(GetAsLargeInt()); }
    void SetAsFloatValue(double v) override;
    void GetText(std::string& text, bool displayText) const override;

  private:
    void CheckRange(int64_t v) const;
};

class TSmallintField : public TIntegerField {
    KZ_CLASS(TSmallintField, TIntegerField)
  public:
    explicit TSmallintField(TComponent* owner) : TIntegerField(owner, TFieldType::ftSmallint) {}

  protected:
    int64_t TypeMin() const override { return INT16_MIN; }
    int64_t TypeMax() const override { return INT16_MAX; }
    // 6 is the length of -32768.
    int DefaultWidth() const override { return 6; }
};

class TWordField : public TIntegerField {
    KZ_CLASS(TWordField, TIntegerField)
  public:
    explicit TWordField(TComponent* owner) : TIntegerField(owner, TFieldType::ftWord) {}

  protected:
    int64_t TypeMin() const override { return 0; }
    int64_t TypeMax() const override { return UINT16_MAX; }
    // 5 is the length of 65535; negative values fail CheckRange unless the bounds are set.
    int DefaultWidth() const override { return 5; }
};

// Keeps the 32-bit limits and width of TIntegerField; only its data type differs.
class TAutoIncField : public TIntegerField {
    KZ_CLASS(TAutoIncField, TIntegerField)
  public:
    explicit TAutoIncField(TComponent* owner) : TIntegerField(owner, TFieldType::ftAutoInc) {}
};

class TLargeintField : public TIntegerField {
    KZ_CLASS(TLargeintField, TIntegerField)
  public:
    explicit TLargeintField(TComponent* owner) : TIntegerField(owner, TFieldType::ftLargeint) {}

  protected:
    // With the full 64-bit range, CheckRange rejects nothing unless MinValue or MaxValue is set.
    int64_t TypeMin() const override { return INT64_MIN; }
    int64_t TypeMax() const override { return INT64_MAX; }
    int DefaultWidth() const override { return 15; }
};

// Field storing a double; every integer assignment is converted to double first.
class TFloatField : public TNumericField {
    KZ_CLASS(TFloatField, TNumericField)
  public:
    explicit TFloatField(TComponent* owner) : TFloatField(owner, TFieldType::ftFloat) {}
    // Shown as money when no format is set.
    bool IsCurrency = false;
    // Significant digits of the default text.
    int Precision = 15;
    // Both 0: no range check.
    double MinValue = 0;
    double MaxValue = 0;

  protected:
    TFloatField(TComponent* owner, TFieldType type);
    Variant PrepareValue(const Variant& v) const override;
    std::string GetAsString() const override;
    void SetAsStringValue(std::string_view v) override;
    int32_t GetAsInteger() const override;
    void SetAsIntegerValue(int32_t v) override { SetAsFloatValue(v); }
    int64_t GetAsLargeInt() const override;
    void SetAsLargeIntValue(int64_t v) override { SetAsFloatValue(static_cast<double>(v)); }
    double GetAsFloat() const override;
    void SetAsFloatValue(double v) override;
    void GetText(std::string& text, bool displayText) const override;
};

// Float field whose constructor sets the money flag, so its default display text uses the currency
// form.
class TCurrencyField : public TFloatField {
    KZ_CLASS(TCurrencyField, TFloatField)
  public:
    explicit TCurrencyField(TComponent* owner);
};

// Exact decimal numbers with up to four decimals (Size is the scale).
class TBCDField : public TNumericField {
    KZ_CLASS(TBCDField, TNumericField)
  public:
    explicit TBCDField(TComponent* owner);
    // Precision is passed to FloatToStrF for display text of money values; Size holds the scale.
    int Precision = 18;
    bool IsCurrency = false;

  protected:
    Variant PrepareValue(const Variant& v) const override;
    std::string GetAsString() const override;
    void SetAsStringValue(std::string_view v) override;
    int32_t GetAsInteger() const override;
    // The value is widened to 64 bits before scaling by 10000, the factor behind Currency's four
    // decimals: 12 becomes Currency{120000}.
    void SetAsIntegerValue(int32_t v) override { SetAsCurrencyValue(Currency{int64_t{v} * 10000}); }
    int64_t GetAsLargeInt() const override;
    void SetAsLargeIntValue(int64_t v) override { SetAsCurrencyValue(Currency{v * 10000}); }
    // Reads go through Currency, so null reads 0.0.
    double GetAsFloat() const override { return GetAsCurrency().ToDouble(); }
    // Float assignments convert through Currency::FromDouble, so at most four decimals remain.
    void SetAsFloatValue(double v) override { SetAsCurrencyValue(Currency::FromDouble(v)); }
    Currency GetAsCurrency() const override;
    void SetAsCurrencyValue(Currency v) override { SetAsVariant(Variant(v)); }
    void GetText(std::string& text, bool displayText) const override;
};

}  // namespace kz
