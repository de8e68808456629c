// TField, the base of every field class, and TFields, a data set's ordered field list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/db_types.h"
#include "platform/rtl/alignment.h"
#include "platform/rtl/component.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/events.h"
#include "platform/rtl/variant.h"

namespace kz {

class TDataSet;
class TField;

using TFieldNotifyEvent = Event<void(TField* Sender)>;
// Text receives the text to show; DisplayText tells a display from an edit text.
using TFieldGetTextEvent = Event<void(TField* Sender, std::string& Text, bool DisplayText)>;
using TFieldSetTextEvent = Event<void(TField* Sender, const std::string& Text)>;

class TField : public TComponent {
    KZ_CLASS(TField, TComponent)
  public:
    explicit TField(TComponent* owner);
    ~TField() override;
    void BeforeDestruction() override;

    TDataSet* DataSet() const { return dataSet_; }
    // Adds the field to the data set's Fields (removing it from its previous one). A data set
    // must be closed to take or give up fields.
    void SetDataSet(TDataSet* dataSet);

    const std::string& FieldName() const { return fieldName_; }
    void SetFieldName(std::string_view name);
    TFieldType DataType() const { return dataType_; }
    TFieldKind FieldKind = TFieldKind::fkData;
    bool Calculated() const { return FieldKind == TFieldKind::fkCalculated; }
    bool Lookup() const { return FieldKind == TFieldKind::fkLookup; }
    // 1-based column of the record this field reads; 0 for calculated and lookup fields.
    int FieldNo() const { return fieldNo_; }

    // The label defaults to the field name.
    const std::string& DisplayLabel() const {
        return displayLabel_.empty() ? fieldName_ : displayLabel_;
    }
    void SetDisplayLabel(std::string_view label);
    const std::string& DisplayName() const { return DisplayLabel(); }
    int DisplayWidth() const { return displayWidth_ > 0 ? displayWidth_ : DefaultWidth(); }
    void SetDisplayWidth(int width);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    bool ReadOnly = false;
    bool Required = false;
    int Size() const { return size_; }
    void SetSize(int size);
    // Position in the data set's Fields; setting it moves the field there.
    int Index() const;
    void SetIndex(int index);
    std::string EditMask;
    TAlignment Alignment = TAlignment::taLeftJustify;
    TProviderFlags ProviderFlags{TProviderFlag::pfInUpdate, TProviderFlag::pfInWhere};
    // Lookup fields: the value of LookupResultField of the LookupDataSet record whose
    // LookupKeyFields equal this data set's KeyFields.
    TDataSet* LookupDataSet = nullptr;
    std::string LookupKeyFields;
    std::string LookupResultField;
    std::string KeyFields;

    bool IsNull() const;
    void Clear() { SetValue(Variant::Null()); }
    Variant Value() const { return GetAsVariant(); }
    void SetValue(const Variant& v) { SetAsVariant(v); }
    Variant AsVariant() const { return GetAsVariant(); }
    void SetAsVariantValue(const Variant& v) { SetAsVariant(v); }
    std::string AsString() const { return GetAsString(); }
    void SetAsString(std::string_view v) { SetAsStringValue(v); }
    int32_t AsInteger() const { return GetAsInteger(); }
    void SetAsInteger(int32_t v) { SetAsIntegerValue(v); }
    int64_t AsLargeInt() const { return GetAsLargeInt(); }
    void SetAsLargeInt(int64_t v) { SetAsLargeIntValue(v); }
    double AsFloat() const { return GetAsFloat(); }
    void SetAsFloat(double v) { SetAsFloatValue(v); }
    Currency AsCurrency() const { return GetAsCurrency(); }
    void SetAsCurrency(Currency v) { SetAsCurrencyValue(v); }
    bool AsBoolean() const { return GetAsBoolean(); }
    void SetAsBoolean(bool v) { SetAsBooleanValue(v); }
    TDateTime AsDateTime() const { return GetAsDateTime(); }
    void SetAsDateTime(TDateTime v) { SetAsDateTimeValue(v); }

    // The edit text and the display text, through OnGetText when it is assigned.
    std::string Text() const;
    std::string DisplayText() const;
    // Through OnSetText when it is assigned, else as AsString. When the data set validates
    // with masks, a non-empty text that does not fit EditMask raises EDatabaseError.
    void SetText(std::string_view text);

    // Values around the change log: OldValue is the value when the record was fetched,
    // NewValue the current one, CurValue the server's while a reconcile error is handled.
    Variant OldValue() const;
    Variant NewValue() const { return Value(); }
    Variant CurValue() const;

    bool CanModify() const;
    // Asks the data links to focus the control that edits this field.
    void FocusControl();
    // Raises "Field 'X' must have a value" when required and null.
    void CheckRequired() const;

    TFieldNotifyEvent OnChange;
    TFieldNotifyEvent OnValidate;
    TFieldGetTextEvent OnGetText;
    TFieldSetTextEvent OnSetText;

    // The raw value through the data set, without conversion.
    Variant GetData() const;
    void SetData(const Variant& v);
    // Raises the error every failed conversion uses, naming the field.
    [[noreturn]] void AccessError(const char* typeName) const;
    [[noreturn]] void ConvertError(std::string_view text, const char* what) const;

  protected:
    explicit TField(TComponent* owner, TFieldType type);
    void SetDataType(TFieldType type) { dataType_ = type; }
    virtual int DefaultWidth() const { return 10; }

    virtual Variant GetAsVariant() const { return GetData(); }
    virtual void SetAsVariant(const Variant& v);
    virtual std::string GetAsString() const;
    virtual void SetAsStringValue(std::string_view v);
    virtual int32_t GetAsInteger() const;
    virtual void SetAsIntegerValue(int32_t v);
    virtual int64_t GetAsLargeInt() const;
    virtual void SetAsLargeIntValue(int64_t v);
    virtual double GetAsFloat() const;
    virtual void SetAsFloatValue(double v);
    virtual Currency GetAsCurrency() const;
    virtual void SetAsCurrencyValue(Currency v);
    virtual bool GetAsBoolean() const;
    virtual void SetAsBooleanValue(bool v);
    virtual TDateTime GetAsDateTime() const;
    virtual void SetAsDateTimeValue(TDateTime v);
    virtual void GetText(std::string& text, bool displayText) const;
    // Checks and adjusts a value before it is stored (ranges, sizes).
    virtual Variant PrepareValue(const Variant& v) const { return v; }

  private:
    friend class TDataSet;
    friend class TFields;
    TDataSet* dataSet_ = nullptr;
    std::string fieldName_;
    TFieldType dataType_ = TFieldType::ftUnknown;
    int fieldNo_ = 0;
    int calcIndex_ = -1;
    std::string displayLabel_;
    int displayWidth_ = 0;
    bool visible_ = true;
    int size_ = 0;
};

// The fields of a data set in their display order.
class TFields {
  public:
    explicit TFields(TDataSet* dataSet) : dataSet_(dataSet) {}
    int Count() const { return static_cast<int>(list_.size()); }
    TField* operator[](int index) const;
    TField* Fields(int index) const { return (*this)[index]; }
    // Without regard to case; nullptr when absent.
    TField* FindField(std::string_view name) const;
    // EDatabaseError "Field 'X' not found" when absent.
    TField* FieldByName(std::string_view name) const;
    int IndexOf(const TField* field) const;
    const std::vector<TField*>& List() const { return list_; }
    auto begin() const { return list_.begin(); }
    auto end() const { return list_.end(); }

  private:
    friend class TField;
    friend class TDataSet;
    void Add(TField* field);
    void Remove(TField* field);
    void Move(TField* field, int index);
    TDataSet* dataSet_;
    std::vector<TField*> list_;
};

}  // namespace kz
