// Boolean, date and time, binary, memo and nested data-set fields.
#pragma once

#include "platform/db/field.h"

namespace kz {

// Holds a Boolean value; the true and false texts start as "True" and "False", so Text gives those
// words until SetDisplayValues supplies others.
class TBooleanField : public TField {
    KZ_CLASS(TBooleanField, TField)
  public:
    explicit TBooleanField(TComponent* owner);
    // "True text;False text" for Text and DisplayText; typed texts are matched against them.
    const std::string& DisplayValues() const { return displayValues_; }
    void SetDisplayValues(std::string_view values);

  protected:
    // Five characters, the length of the default false text "False".
    int DefaultWidth() const override { return 5; }
    Variant PrepareValue(const Variant& v) const override;
    std::string GetAsString() const override;
    void SetAsStringValue(std::string_view v) override;
    bool GetAsBoolean() const override;
    // Writes go through SetAsVariant with a Boolean variant, so a typed Boolean and a Boolean
    // variant are stored the same way.
    void SetAsBooleanValue(bool v) override { SetAsVariant(Variant(v)); }
    void GetText(std::string& text, bool displayText) const override;

  private:
    // Kept as given, so that DisplayValues returns the string exactly as it was set.
    std::string displayValues_;
    std::string trueText_ = "True";
    std::string falseText_ = "False";
};

class TDateTimeField : public TField {
    KZ_CLASS(TDateTimeField, TField)
  public:
    // Delegates to the protected constructor with ftDateTime; TDateField and TTimeField use that
    // constructor with their own types and inherit every conversion.
    explicit TDateTimeField(TComponent* owner) : TDateTimeField(owner, TFieldType::ftDateTime) {}
    // A FormatDateTime pattern for DisplayText.
    std::string DisplayFormat;

  protected:
    TDateTimeField(TComponent* owner, TFieldType type);
    int DefaultWidth() const override { return 18; }
    Variant PrepareValue(const Variant& v) const override;
    std::string GetAsString() const override;
    void SetAsStringValue(std::string_view v) override;
    // The float form is the TDateTime number itself, in both directions, so AsFloat and AsDateTime
    // never disagree.
    double GetAsFloat() const override { return GetAsDateTime(); }
    void SetAsFloatValue(double v) override { SetAsDateTimeValue(v); }
    TDateTime GetAsDateTime() const override;
    // Stored as a Date variant rather than a plain double, so the value keeps its date type when
    // it is read back as a variant.
    void SetAsDateTimeValue(TDateTime v) override { SetAsVariant(Variant::Date(v)); }
    void GetText(std::string& text, bool displayText) const override;
};

// Differs from TDateTimeField only in its field type, ftDate, and its narrower default width.
class TDateField : public TDateTimeField {
    KZ_CLASS(TDateField, TDateTimeField)
  public:
    explicit TDateField(TComponent* owner) : TDateTimeField(owner, TFieldType::ftDate) {}

  protected:
    int DefaultWidth() const override { return 10; }
};

// Differs from TDateTimeField only in its field type, ftTime, and its narrower default width.
class TTimeField : public TDateTimeField {
    KZ_CLASS(TTimeField, TDateTimeField)
  public:
    explicit TTimeField(TComponent* owner) : TDateTimeField(owner, TFieldType::ftTime) {}

  protected:
    int DefaultWidth() const override { return 10; }
};

// Binary values: fixed and variable byte strings and blobs. Values are byte strings
// (AnsiString with CP_BYTES); AsString gives the bytes as they are.
class TBinaryField : public TField {
    KZ_CLASS(TBinaryField, TField)
  public:
    // The public constructor gives ftBlob, the same type TBlobField passes.
    explicit TBinaryField(TComponent* owner) : TBinaryField(owner, TFieldType::ftBlob) {}

  protected:
    TBinaryField(TComponent* owner, TFieldType type);
    Variant PrepareValue(const Variant& v) const override;
    std::string GetAsString() const override;
    void SetAsStringValue(std::string_view v) override;
    void GetText(std::string& text, bool displayText) const override;
};

// TBytesField, TVarBytesField and TBlobField only pass their own field type; all value handling is
// TBinaryField's.
class TBytesField : public TBinaryField {
    KZ_CLASS(TBytesField, TBinaryField)
  public:
    explicit TBytesField(TComponent* owner) : TBinaryField(owner, TFieldType::ftBytes) {}
};

class TVarBytesField : public TBinaryField {
    KZ_CLASS(TVarBytesField, TBinaryField)
  public:
    explicit TVarBytesField(TComponent* owner) : TBinaryField(owner, TFieldType::ftVarBytes) {}
};

class TBlobField : public TBinaryField {
    KZ_CLASS(TBlobField, TBinaryField)
  public:
    explicit TBlobField(TComponent* owner) : TBinaryField(owner, TFieldType::ftBlob) {}
};

class TMemoField : public TField {
    KZ_CLASS(TMemoField, TField)
  public:
    explicit TMemoField(TComponent* owner);

  protected:
    // Any variant is turned into its string form here, so a value that passes through PrepareValue
    // comes out as a string variant.
    Variant PrepareValue(const Variant& v) const override { return Variant(v.AsString()); }
    void SetAsStringValue(std::string_view v) override { SetAsVariant(Variant(std::string(v))); }
    void GetText(std::string& text, bool displayText) const override;
};

// The records of a nested data set; a client data set attached through its DataSetField
// shows those of the current master record.
class TDataSetField : public TField {
    KZ_CLASS(TDataSetField, TField)
  public:
    explicit TDataSetField(TComponent* owner);
    TDataSet* NestedDataSet() const { return nested_; }
    // Only stores the pointer; nothing is attached, opened or notified here.
    void SetNestedDataSet(TDataSet* dataSet) { nested_ = dataSet; }

  protected:
    // The field has no variant value of its own: reading always gives Null, and the records are
    // reached through NestedDataSet.
    Variant GetAsVariant() const override { return Variant::Null(); }
    // Writing any variant goes to AccessError with the name "Variant".
    void SetAsVariant(const Variant&) override { AccessError("Variant"); }
    void GetText(std::string& text, bool displayText) const override;

  private:
    // Null until SetNestedDataSet is called, so NestedDataSet can return null.
    TDataSet* nested_ = nullptr;
};

}  // namespace kz
