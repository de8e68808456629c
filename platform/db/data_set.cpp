// TDataSet: opening and closing, fields, the edit states and their events.
#include "platform/db/data_set.h"

#include <algorithm>

#include "platform/db/data_source.h"
#include "platform/db/field_factory.h"
#include "platform/rtl/sysutils.h"

namespace kz {

KZ_DEFINE_CLASS(TDataSet, TComponent)
void TDataSet::DescribeClass(TClassBuilder<TDataSet>& b) {
    // Active goes through SetActive, so assigning it opens or closes the data set; the rest are
    // bound straight to their members.
    b.Property("Active", &TDataSet::Active, &TDataSet::SetActive)
        .Property("ReadOnly", &TDataSet::ReadOnly)
        .Property("AutoCalcFields", &TDataSet::AutoCalcFields)
        .EventProperty("BeforeOpen", &TDataSet::BeforeOpen)
        .EventProperty("AfterOpen", &TDataSet::AfterOpen)
        .EventProperty("BeforeClose", &TDataSet::BeforeClose)
        .EventProperty("AfterClose", &TDataSet::AfterClose)
        .EventProperty("BeforeInsert", &TDataSet::BeforeInsert)
        .EventProperty("AfterInsert", &TDataSet::AfterInsert)
        .EventProperty("BeforeEdit", &TDataSet::BeforeEdit)
        .EventProperty("AfterEdit", &TDataSet::AfterEdit)
        .EventProperty("BeforePost", &TDataSet::BeforePost)
        .EventProperty("AfterPost", &TDataSet::AfterPost)
        .EventProperty("BeforeCancel", &TDataSet::BeforeCancel)
        .EventProperty("AfterCancel", &TDataSet::AfterCancel)
        .EventProperty("BeforeDelete", &TDataSet::BeforeDelete)
        .EventProperty("AfterDelete", &TDataSet::AfterDelete)
        .EventProperty("BeforeScroll", &TDataSet::BeforeScroll)
        .EventProperty("AfterScroll", &TDataSet::AfterScroll)
        .EventProperty("OnNewRecord", &TDataSet::OnNewRecord)
        .EventProperty("OnCalcFields", &TDataSet::OnCalcFields);
}

TDataSet::TDataSet(TComponent* owner) : TComponent(owner), fields_(this) {
    // The definitions keep a pointer back to this data set.
    fieldDefs_.dataSet_ = this;
}

TDataSet::~TDataSet() {
    // Fields created by CreateFields are freed; any others are only unbound.
    ClearFieldsList();
}

void TDataSet::BeforeDestruction() {
    // Closing needs the full dynamic type: the records belong to the descendant.
    if (Active()) {
        // The cursor is closed without events, with the state briefly browse, and an exception is
        // swallowed so destruction can go on.
        state_ = TDataSetState::dsBrowse;
        try {
            CloseCursor();
        } catch (...) {
        }
        state_ = TDataSetState::dsInactive;
    }
    // A copy is walked because detaching a source can change dataSources_.
    for (TDataSource* s : std::vector<TDataSource*>(dataSources_))
        s->SetDataSet(nullptr);
    ClearFieldsList();
    TComponent::BeforeDestruction();
}

void TDataSet::ClearFieldsList() {
    // Fields CreateFields made are freed; persistent fields are unbound and dropped from the list
    // but not freed.
    for (TField* f : dynamicFields_) {
        f->dataSet_ = nullptr;
        fields_.Remove(f);
        TObject::Free(f);
    }
    dynamicFields_.clear();
    for (TField* f : fields_.List())
        f->dataSet_ = nullptr;
    fields_.list_.clear();
}

void TDataSet::RemoveField(TField* field) {
    // The field is unbound, not freed.
    fields_.Remove(field);
    dynamicFields_.erase(std::remove(dynamicFields_.begin(), dynamicFields_.end(), field),
                         dynamicFields_.end());
    field->dataSet_ = nullptr;
    // Controls bound to the field look their fields up again and let go of this one.
    if (Active()) DataEvent(TDataEvent::deLayoutChange);
}

void TDataSet::CheckActive() const {
    if (!Active()) DatabaseError("Cannot perform this operation on a closed dataset", Name());
}

void TDataSet::CheckInactive() const {
    if (Active()) DatabaseError("Cannot perform this operation on an open dataset", Name());
}

void TDataSet::CheckBrowseState() const {
    CheckActive();
    // Raises instead of settling an edit as CheckBrowseMode does.
    if (state_ != TDataSetState::dsBrowse)
        DatabaseError("Cannot perform this operation while the dataset is editing", Name());
}

TField* TDataSet::FieldByName(std::string_view name) const {
    TField* f = FindField(name);
    if (!f) DatabaseError("Field '" + std::string(name) + "' not found", Name());
    return f;
}

std::vector<TField*> TDataSet::GetFieldList(std::string_view names) const {
    std::vector<TField*> out;
    // Names are resolved in order and the first unknown one raises an error.
    for (const std::string& n : SplitFieldNames(names))
        out.push_back(FieldByName(n));
    return out;
}

Variant TDataSet::FieldValues(std::string_view names) const {
    std::vector<TField*> list = GetFieldList(names);
    // One name gives the plain value, several give a variant array in name order.
    if (list.size() == 1) return list[0]->Value();
    std::vector<Variant> values;
    for (TField* f : list)
        values.push_back(f->Value());
    return VarArrayOf(values);
}

void TDataSet::SetFieldValues(std::string_view names, const Variant& values) {
    std::vector<TField*> list = GetFieldList(names);
    // A single field with a non-array value is set directly; otherwise values are taken by
    // position, so a single field given an array takes element 0.
    if (list.size() == 1 && !values.IsArray()) {
        list[0]->SetValue(values);
        return;
    }
    for (size_t i = 0; i < list.size(); ++i)
        list[i]->SetValue(values[static_cast<int>(i)]);
}

// ---- opening and closing ----

void TDataSet::SetActive(bool active) {
    // Opening runs BeforeOpen, opens the cursor, places it on record 0 or -1 when empty, with bof
    // set and eof only when empty, then notifies; AfterScroll fires only if there are records.
    if (active == Active()) return;
    if (active) {
        BeforeOpen(this);
        OpenCursor();
        SetState(TDataSetState::dsBrowse);
        int count = InternalRecordCount();
        InternalSetPosition(count > 0 ? 0 : -1);
        bof_ = true;
        eof_ = count == 0;
        AfterCursorMove();
        CalculateFields();
        DataEvent(TDataEvent::deUpdateState);
        DataEvent(TDataEvent::deDataSetChange);
        AfterOpen(this);
        if (count > 0) AfterScroll(this);
    } else {
        BeforeClose(this);
        // SetState sends no deUpdateState for dsInactive, so it is sent once the cursor is closed.
        SetState(TDataSetState::dsInactive);
        CloseCursor();
        DataEvent(TDataEvent::deUpdateState);
        AfterClose(this);
    }
}

void TDataSet::OpenCursor() {
    InternalOpen();
    try {
        // Fields are created from the definitions only when none exist, and only those created are
        // removed if binding fails.
        defaultFields_ = fields_.Count() == 0;
        if (defaultFields_) CreateFields();
        BindFields();
        InternalFieldsBound();
    } catch (...) {
        InternalClose();
        if (defaultFields_) ClearFieldsList();
        throw;
    }
}

void TDataSet::CloseCursor() {
    InternalClose();
    calcValues_.clear();
    modified_ = false;
    inserting_ = false;
    if (defaultFields_) {
        ClearFieldsList();
        defaultFields_ = false;
    }
    // fieldNo_ 0 makes GetFieldValue return null for data fields while closed.
    for (TField* f : fields_.List())
        f->fieldNo_ = 0;
}

void TDataSet::CreateFields() {
    for (int i = 0; i < fieldDefs_.Count(); ++i) {
        const TFieldDef& def = fieldDefs_[i];
        // Hidden definitions get no field.
        if (def.Hidden) continue;
        TField* f = CreateFieldFromDef(def, nullptr);
        f->dataSet_ = this;
        fields_.Add(f);
        dynamicFields_.push_back(f);
    }
}

// Data fields are matched to definitions by name, with string types accepted for one another;
// every other field takes the next calculated slot, so data, calculated, lookup fields get
// calcIndex_ -1, 0, 1 and calcCount_ 2.
void TDataSet::BindFields() {
    calcCount_ = 0;
    for (TField* f : fields_.List()) {
        f->fieldNo_ = 0;
        f->calcIndex_ = -1;
        if (f->FieldKind == TFieldKind::fkData) {
            const TFieldDef* def = fieldDefs_.Find(f->FieldName());
            if (!def) DatabaseError("Field '" + f->FieldName() + "' not found", Name());
            if (def->DataType != f->DataType() &&
                !(IsStringType(def->DataType) && IsStringType(f->DataType())))
                DatabaseError("Type mismatch for field '" + f->DisplayName() +
                                  "', expecting: " + FieldTypeName(f->DataType()) +
                                  " actual: " + FieldTypeName(def->DataType),
                              Name());
            f->fieldNo_ = def->FieldNo;
        } else {
            f->calcIndex_ = calcCount_++;
        }
    }
    calcValues_.assign(static_cast<size_t>(calcCount_), Variant::Null());
}

// ---- field values ----

Variant TDataSet::GetFieldValue(const TField& field) const {
    // While a row other than the cursor's is being read, values come from readCalcValues_ and
    // readPosition_; otherwise from the current record.
    if (readRow_ >= 0 && readPosition_ != kCursorRecord) {
        if (field.calcIndex_ >= 0) {
            auto index = static_cast<size_t>(field.calcIndex_);
            return index < readCalcValues_.size() ? readCalcValues_[index] : Variant::Null();
        }
        if (readPosition_ < 0 || !Active() || field.fieldNo_ <= 0) return Variant::Null();
        return InternalValueAt(field, readPosition_);
    }
    if (field.calcIndex_ >= 0) {
        if (static_cast<size_t>(field.calcIndex_) >= calcValues_.size()) return Variant::Null();
        return calcValues_[static_cast<size_t>(field.calcIndex_)];
    }
    if (!Active() || field.fieldNo_ <= 0) return Variant::Null();
    return InternalGetFieldValue(field);
}

void TDataSet::SetFieldValue(TField& field, const Variant& value) {
    bool calc = field.calcIndex_ >= 0;
    if (readRow_ >= 0 && readPosition_ != kCursorRecord) {
        // A row of a view is being read: only its calculated fields can be set, by the
        // handlers that work them out.
        if (!calc || state_ != TDataSetState::dsCalcFields)
            DatabaseError("Cannot modify a record other than the current one", Name());
        auto index = static_cast<size_t>(field.calcIndex_);
        if (index < readCalcValues_.size()) readCalcValues_[index] = value;
        return;
    }
    // Calculated fields may also be set while calculating; data fields only in edit or insert.
    bool writable = state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert ||
                    (calc && state_ == TDataSetState::dsCalcFields);
    if (!writable) DatabaseError("Dataset not in edit or insert mode", Name());
    if (field.ReadOnly && state_ != TDataSetState::dsCalcFields)
        DatabaseError("Field '" + field.DisplayName() + "' cannot be modified", Name());
    if (calc) {
        calcValues_[static_cast<size_t>(field.calcIndex_)] = value;
        // A value set by a calculation fires no change events.
        if (state_ == TDataSetState::dsCalcFields) return;
    } else {
        // The old value is kept so a throwing OnValidate puts it back before the error goes on.
        Variant old = InternalGetFieldValue(field);
        InternalSetFieldValue(field, value);
        if (field.OnValidate) {
            try {
                field.OnValidate(&field);
            } catch (...) {
                InternalSetFieldValue(field, old);
                throw;
            }
        }
        modified_ = true;
        if (AutoCalcFields) CalculateFields();
    }
    // deFieldChange carries the field's address as its info.
    field.OnChange(&field);
    DataEvent(TDataEvent::deFieldChange, reinterpret_cast<intptr_t>(&field));
}

Variant TDataSet::GetOldFieldValue(const TField& field) const {
    // The base class keeps no older values, so old and current values are both the present ones.
    return GetFieldValue(field);
}

Variant TDataSet::GetCurFieldValue(const TField& field) const {
    return GetFieldValue(field);
}

void TDataSet::CalculateFields() {
    if (!HasCalcFields() || !Active()) return;
    // Every calculated value is reset to null; with no current record in browse they stay null.
    std::fill(calcValues_.begin(), calcValues_.end(), Variant::Null());
    if (InternalPosition() < 0 && state_ == TDataSetState::dsBrowse) return;
    RunCalcFields(calcValues_);
}

void TDataSet::RunCalcFields(std::vector<Variant>& values) {
    TDataSetState saved = state_;
    // dsCalcFields is what lets SetFieldValue write calculated fields; lookup fields are filled
    // before OnCalcFields, and the state is restored even when either throws.
    state_ = TDataSetState::dsCalcFields;
    try {
        for (TField* f : fields_.List()) {
            if (f->FieldKind != TFieldKind::fkLookup || !f->LookupDataSet) continue;
            Variant keys = FieldValues(f->KeyFields);
            values[static_cast<size_t>(f->calcIndex_)] =
                f->LookupDataSet->Lookup(f->LookupKeyFields, keys, f->LookupResultField);
        }
        OnCalcFields(this);
    } catch (...) {
        state_ = saved;
        throw;
    }
    state_ = saved;
}

// ---- states ----

void TDataSet::SetState(TDataSetState state) {
    if (state_ == state) return;
    state_ = state;
    // No deUpdateState is sent when the state becomes dsInactive.
    if (state != TDataSetState::dsInactive) DataEvent(TDataEvent::deUpdateState);
}

void TDataSet::CheckBrowseMode() {
    CheckActive();
    // deCheckBrowseMode lets bound controls push pending input first; the edit is then posted if
    // anything changed and cancelled otherwise.
    DataEvent(TDataEvent::deCheckBrowseMode);
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) {
        UpdateRecord();
        if (modified_)
            Post();
        else
            Cancel();
    }
}

void TDataSet::UpdateRecord() {
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
        DatabaseError("Dataset not in edit or insert mode", Name());
    // deUpdateRecord asks bound controls to write their values into the fields.
    DataEvent(TDataEvent::deUpdateRecord);
}

void TDataSet::BeginInsertAppend(bool append) {
    CheckBrowseMode();
    if (!CanModify()) DatabaseError("Cannot modify a read-only dataset", Name());
    BeforeInsert(this);
    BeforeScroll(this);
    // With 5 records and the cursor at 2, an insert goes at 2 and an append at 5; with no records,
    // at 0.
    insertRow_ = append ? InternalRecordCount() : std::max(InternalPosition(), 0);
    InternalInsert(append);
    inserting_ = true;
    bof_ = false;
    eof_ = append;
    SetState(TDataSetState::dsInsert);
    AfterCursorMove();
    try {
        // A throwing OnNewRecord undoes the insert and returns to browse before the error goes on.
        OnNewRecord(this);
    } catch (...) {
        InternalCancel();
        inserting_ = false;
        SetState(TDataSetState::dsBrowse);
        Resync();
        throw;
    }
    // Values set by OnNewRecord alone don't count as a change, so CheckBrowseMode cancels such a
    // record.
    modified_ = false;
    CalculateFields();
    DataEvent(TDataEvent::deDataSetChange);
    AfterInsert(this);
    AfterScroll(this);
}

void TDataSet::Append() {
    BeginInsertAppend(true);
}

void TDataSet::Insert() {
    BeginInsertAppend(false);
}

void TDataSet::Edit() {
    // Already editing or inserting does nothing; an empty data set appends instead.
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) return;
    CheckActive();
    if (InternalRecordCount() == 0) {
        Append();
        return;
    }
    if (!CanModify()) DatabaseError("Cannot modify a read-only dataset", Name());
    CheckBrowseMode();
    BeforeEdit(this);
    InternalEdit();
    modified_ = false;
    SetState(TDataSetState::dsEdit);
    DataEvent(TDataEvent::deRecordChange);
    AfterEdit(this);
}

void TDataSet::CheckRequiredFields() {
    for (TField* f : fields_.List()) {
        // Only writable data fields are checked; the first null one takes focus and raises an
        // error.
        if (f->Required && !f->ReadOnly && f->FieldKind == TFieldKind::fkData && f->IsNull()) {
            f->FocusControl();
            DatabaseError("Field '" + f->DisplayName() + "' must have a value", Name());
        }
    }
}

void TDataSet::Post() {
    // Raises unless editing or inserting, and BeforePost or a missing required value stops the
    // post before InternalPost.
    UpdateRecord();
    DataEvent(TDataEvent::deCheckBrowseMode);
    BeforePost(this);
    CheckRequiredFields();
    InternalPost();
    inserting_ = false;
    modified_ = false;
    bof_ = eof_ = false;
    SetState(TDataSetState::dsBrowse);
    Resync();
    AfterPost(this);
}

void TDataSet::Cancel() {
    // Outside edit or insert this does nothing; cancelling an insert on an empty data set leaves
    // both bof and eof set.
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert) return;
    DataEvent(TDataEvent::deCheckBrowseMode);
    BeforeCancel(this);
    bool wasInserting = state_ == TDataSetState::dsInsert;
    InternalCancel();
    inserting_ = false;
    modified_ = false;
    SetState(TDataSetState::dsBrowse);
    if (wasInserting) {
        bof_ = false;
        eof_ = InternalRecordCount() == 0;
        if (eof_) bof_ = true;
    }
    Resync();
    AfterCancel(this);
}

void TDataSet::Delete() {
    CheckActive();
    // Deleting a record being inserted just cancels it.
    if (state_ == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    if (InternalRecordCount() == 0)
        DatabaseError("Cannot perform this operation on an empty dataset", Name());
    if (!CanModify()) DatabaseError("Cannot modify a read-only dataset", Name());
    DataEvent(TDataEvent::deCheckBrowseMode);
    BeforeDelete(this);
    BeforeScroll(this);
    InternalDelete();
    modified_ = false;
    SetState(TDataSetState::dsBrowse);
    int count = InternalRecordCount();
    bof_ = eof_ = count == 0;
    Resync();
    AfterDelete(this);
    AfterScroll(this);
}

void TDataSet::ClearFields() {
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
        DatabaseError("Dataset not in edit or insert mode", Name());
    // Nested data set fields are skipped; values are set directly, without ReadOnly checks,
    // OnValidate or OnChange.
    for (TField* f : fields_.List())
        if (f->FieldKind == TFieldKind::fkData && f->DataType() != TFieldType::ftDataSet)
            InternalSetFieldValue(*f, Variant::Null());
    modified_ = true;
    CalculateFields();
    DataEvent(TDataEvent::deRecordChange);
}

void TDataSet::Resync() {
    // Details follow the cursor, calculated fields are worked out again, and controls redraw.
    AfterCursorMove();
    CalculateFields();
    DataEvent(TDataEvent::deDataSetChange);
}

void TDataSet::CursorChanged(int position) {
    // The position is kept in range: count 3 and position 5 give 2, count 0 gives -1.
    int count = InternalRecordCount();
    if (count == 0)
        position = -1;
    else
        position = std::clamp(position, 0, count - 1);
    InternalSetPosition(position);
    bof_ = position <= 0;
    eof_ = count == 0;
    Resync();
}

// ---- controls and data sources ----

void TDataSet::DisableControls() {
    // Calls nest; only the first records the state to compare against when controls are enabled
    // again.
    if (disableCount_++ == 0) {
        disableState_ = state_;
        enableEvent_ = TDataEvent::deDataSetChange;
    }
}

void TDataSet::EnableControls() {
    // Extra calls are ignored; the last one sends deUpdateState if the state changed, then the
    // held event when the data set was open throughout.
    if (disableCount_ == 0) return;
    if (--disableCount_ > 0) return;
    if (disableState_ != state_) DataEvent(TDataEvent::deUpdateState);
    if (disableState_ != TDataSetState::dsInactive && state_ != TDataSetState::dsInactive)
        DataEvent(enableEvent_);
}

void TDataSet::DataEvent(TDataEvent event, intptr_t info) {
    // While controls are disabled events are swallowed, and a layout change or closing turns the
    // held event into deLayoutChange.
    if (disableCount_ > 0) {
        if (event == TDataEvent::deLayoutChange ||
            (event == TDataEvent::deUpdateState && state_ == TDataSetState::dsInactive))
            enableEvent_ = TDataEvent::deLayoutChange;
        return;
    }
    // A copy is walked because a source can detach itself while handling the event.
    for (TDataSource* s : std::vector<TDataSource*>(dataSources_))
        s->DataEvent(event, info);
}

void TDataSet::AddDataSource(TDataSource* source) {
    dataSources_.push_back(source);
}

void TDataSet::RemoveDataSource(TDataSource* source) {
    dataSources_.erase(std::remove(dataSources_.begin(), dataSources_.end(), source),
                       dataSources_.end());
}

}  // namespace kz
