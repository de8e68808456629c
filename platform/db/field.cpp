// TField: naming, display attributes, value access through the data set, texts; and TFields.
#include "platform/db/field.h"

#include <algorithm>

#include "platform/db/data_set.h"
#include "platform/rtl/edit_mask.h"
#include "platform/rtl/sysutils.h"

namespace kz {

KZ_DEFINE_CLASS(TField, TComponent)
void TField::DescribeClass(TClassBuilder<TField>& b) {
    // Registers the published properties. ReadOnly, Required and EditMask are plain data members
    // and are given without a setter.
    b.Property("FieldName", &TField::FieldName, &TField::SetFieldName)
        .Property("DisplayLabel", &TField::DisplayLabel, &TField::SetDisplayLabel)
        .Property("DisplayWidth", &TField::DisplayWidth, &TField::SetDisplayWidth)
        .Property("Visible", &TField::Visible, &TField::SetVisible)
        .Property("ReadOnly", &TField::ReadOnly)
        .Property("Required", &TField::Required)
        .Property("Size", &TField::Size, &TField::SetSize)
        .Property("Index", &TField::Index, &TField::SetIndex)
        .Property("EditMask", &TField::EditMask)
        .EventProperty("OnChange", &TField::OnChange)
        .EventProperty("OnValidate", &TField::OnValidate)
        .EventProperty("OnGetText", &TField::OnGetText)
        .EventProperty("OnSetText", &TField::OnSetText);
}

TField::TField(TComponent* owner) : TComponent(owner) {}
TField::TField(TComponent* owner, TFieldType type) : TComponent(owner), dataType_(type) {}

TField::~TField() {
    if (dataSet_) dataSet_->RemoveField(this);
}

// Leaves the data set's field list before the base class's destruction step runs.
void TField::BeforeDestruction() {
    if (dataSet_) dataSet_->RemoveField(this);
    TComponent::BeforeDestruction();
}

// Both data sets are checked to be closed and the name to be free before anything changes, so an
// error leaves the field where it was.
void TField::SetDataSet(TDataSet* dataSet) {
    if (dataSet == dataSet_) return;
    if (dataSet_) dataSet_->CheckInactive();
    if (dataSet) {
        dataSet->CheckInactive();
        if (!fieldName_.empty() && dataSet->FindField(fieldName_))
            DatabaseError("Duplicate field name '" + fieldName_ + "'", dataSet->Name());
    }
    // The field leaves its old list before joining the new one, so it is never in two lists at
    // once.
    if (dataSet_) dataSet_->RemoveField(this);
    if (dataSet) {
        dataSet->fields_.Add(this);
        dataSet_ = dataSet;
    }
}

// Finding the field itself is no duplicate, so setting the same name again is accepted; without a
// data set any name is.
void TField::SetFieldName(std::string_view name) {
    if (dataSet_) {
        dataSet_->CheckInactive();
        TField* other = dataSet_->FindField(name);
        if (other && other != this)
            DatabaseError("Duplicate field name '" + std::string(name) + "'", dataSet_->Name());
    }
    fieldName_ = std::string(name);
}

void TField::SetDisplayLabel(std::string_view label) {
    // A label equal to the field name is stored empty, so the label keeps following the name:
    // label "Qty" on field "Qty", then renamed "Amount", shows "Amount".
    displayLabel_ = label == fieldName_ ? std::string() : std::string(label);
    if (dataSet_) dataSet_->DataEvent(TDataEvent::deLayoutChange);
}

void TField::SetDisplayWidth(int width) {
    // There is no check for an unchanged width, so every call sends a layout change; zero or less
    // makes DisplayWidth use DefaultWidth.
    displayWidth_ = width;
    if (dataSet_) dataSet_->DataEvent(TDataEvent::deLayoutChange);
}

void TField::SetVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    if (dataSet_) dataSet_->DataEvent(TDataEvent::deLayoutChange);
}

void TField::SetSize(int size) {
    if (dataSet_) dataSet_->CheckInactive();
    size_ = size;
}

int TField::Index() const {
    return dataSet_ ? dataSet_->fields_.IndexOf(this) : -1;
}

// Ignored while detached; Move clamps the index into the list.
void TField::SetIndex(int index) {
    if (!dataSet_) return;
    dataSet_->fields_.Move(this, index);
    dataSet_->DataEvent(TDataEvent::deLayoutChange);
}

Variant TField::GetData() const {
    if (!dataSet_) DatabaseError("Field '" + DisplayName() + "' has no dataset");
    return dataSet_->GetFieldValue(*this);
}

void TField::SetData(const Variant& v) {
    if (!dataSet_) DatabaseError("Field '" + DisplayName() + "' has no dataset");
    dataSet_->SetFieldValue(*this, v);
}

bool TField::IsNull() const {
    return GetData().IsEmptyOrNull();
}

void TField::AccessError(const char* typeName) const {
    DatabaseError("Cannot access field '" + DisplayName() + "' as type " + typeName);
}

void TField::ConvertError(std::string_view text, const char* what) const {
    throw EConvertError("'" + std::string(text) + "' is not a valid " + what + " for field '" +
                        DisplayName() + "'");
}

void TField::SetAsVariant(const Variant& v) {
    // Empty and Null are both stored as Null without PrepareValue; any other value goes through
    // PrepareValue first, where a subclass checks or adjusts it.
    SetData(v.IsEmptyOrNull() ? Variant::Null() : PrepareValue(v));
}

std::string TField::GetAsString() const {
    Variant v = GetData();
    return v.IsEmptyOrNull() ? std::string() : v.AsString();
}
// The base class converts to no type: each typed accessor below raises AccessError, which never
// returns, unless a subclass overrides it.
void TField::SetAsStringValue(std::string_view) {
    AccessError("String");
}
int32_t TField::GetAsInteger() const {
    AccessError("Integer");
}
void TField::SetAsIntegerValue(int32_t) {
    AccessError("Integer");
}
int64_t TField::GetAsLargeInt() const {
    AccessError("LargeInt");
}
void TField::SetAsLargeIntValue(int64_t) {
    AccessError("LargeInt");
}
double TField::GetAsFloat() const {
    AccessError("Float");
}
void TField::SetAsFloatValue(double) {
    AccessError("Float");
}
Currency TField::GetAsCurrency() const {
    // Currency goes through the float accessors, so a field that supports AsFloat supports
    // AsCurrency with the precision of a double.
    return Currency::FromDouble(GetAsFloat());
}
void TField::SetAsCurrencyValue(Currency v) {
    SetAsFloatValue(v.ToDouble());
}
bool TField::GetAsBoolean() const {
    AccessError("Boolean");
}
void TField::SetAsBooleanValue(bool) {
    AccessError("Boolean");
}
TDateTime TField::GetAsDateTime() const {
    AccessError("DateTime");
}
void TField::SetAsDateTimeValue(TDateTime) {
    AccessError("DateTime");
}

void TField::GetText(std::string& text, bool) const {
    // The base ignores the display flag, so edit and display texts are the same.
    text = GetAsString();
}

// An assigned OnGetText replaces GetText entirely; the cast is needed because the event takes a
// non-const Sender.
std::string TField::Text() const {
    std::string text;
    if (OnGetText)
        OnGetText(const_cast<TField*>(this), text, false);
    else
        GetText(text, false);
    return text;
}

std::string TField::DisplayText() const {
    std::string text;
    if (OnGetText)
        OnGetText(const_cast<TField*>(this), text, true);
    else
        GetText(text, true);
    return text;
}

void TField::SetText(std::string_view text) {
    // An empty text clears the field: whether that is allowed is the field's Required.
    if (!text.empty() && !EditMask.empty() && dataSet_ && dataSet_->ValidatesWithMask() &&
        !TEditMask(EditMask).Fits(text))
        DatabaseError("Invalid value for field '" + DisplayName() + "': the text does not fit " +
                      "its edit mask '" + EditMask + "'");
    // The mask check comes first, so OnSetText and SetAsStringValue only see text that fits the
    // mask or is empty.
    if (OnSetText)
        OnSetText(this, std::string(text));
    else
        SetAsStringValue(text);
}

Variant TField::OldValue() const {
    if (!dataSet_) DatabaseError("Field '" + DisplayName() + "' has no dataset");
    return dataSet_->GetOldFieldValue(*this);
}

Variant TField::CurValue() const {
    if (!dataSet_) DatabaseError("Field '" + DisplayName() + "' has no dataset");
    return dataSet_->GetCurFieldValue(*this);
}

bool TField::CanModify() const {
    if (ReadOnly || !dataSet_ || !dataSet_->Active()) return false;
    // Calculated and lookup fields can be modified even when the data set itself cannot, as long
    // as it is open and the field is not ReadOnly.
    return FieldKind != TFieldKind::fkData || dataSet_->CanModify();
}

void TField::FocusControl() {
    // The links receive the address of one pointer: the first control that takes the focus
    // clears it, so that no other control takes it as well.
    TField* field = this;
    // The info is the address of a local, valid only while DataEvent runs.
    if (dataSet_)
        dataSet_->DataEvent(TDataEvent::deFocusControl, reinterpret_cast<intptr_t>(&field));
}

void TField::CheckRequired() const {
    // Only data fields are checked and ReadOnly fields are exempt; IsNull raises when there is no
    // data set.
    if (Required && !ReadOnly && FieldKind == TFieldKind::fkData && IsNull())
        DatabaseError("Field '" + DisplayName() + "' must have a value");
}

// ---- TFields ----

TField* TFields::operator[](int index) const {
    // Raises EListError naming the index for anything outside 0 to Count() - 1.
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return list_[static_cast<size_t>(index)];
}

TField* TFields::FindField(std::string_view name) const {
    // Linear search; the first name matching without regard to case wins.
    for (TField* f : list_)
        if (SameText(f->FieldName(), name)) return f;
    return nullptr;
}

TField* TFields::FieldByName(std::string_view name) const {
    TField* f = FindField(name);
    if (!f)
        DatabaseError("Field '" + std::string(name) + "' not found",
                      dataSet_ ? dataSet_->Name() : "");
    return f;
}

int TFields::IndexOf(const TField* field) const {
    // Compares pointers, so a field held in another list gives -1.
    auto it = std::find(list_.begin(), list_.end(), field);
    return it == list_.end() ? -1 : static_cast<int>(it - list_.begin());
}

void TFields::Add(TField* field) {
    list_.push_back(field);
}

void TFields::Remove(TField* field) {
    // Removes every occurrence; a field not in the list is no error.
    list_.erase(std::remove(list_.begin(), list_.end(), field), list_.end());
}

void TFields::Move(TField* field, int index) {
    int from = IndexOf(field);
    if (from < 0) return;
    // The index is clamped before the erase, so it names a final position: in [A, B, C], Move(A,
    // 5) clamps to 2, erasing A leaves [B, C], and inserting gives [B, C, A].
    index = std::clamp(index, 0, Count() - 1);
    list_.erase(list_.begin() + from);
    list_.insert(list_.begin() + index, field);
}

}  // namespace kz
