// Data sources, data links and field data links.
#include "platform/db/data_source.h"

#include <algorithm>

namespace kz {

KZ_DEFINE_CLASS(TDataSource, TComponent)
void TDataSource::DescribeClass(TClassBuilder<TDataSource>& b) {
    // Registers the published properties and events by name. AutoEdit has no setter and is
    // assigned directly.
    b.ObjectProperty("DataSet", &TDataSource::DataSet, &TDataSource::SetDataSet)
        .Property("Enabled", &TDataSource::Enabled, &TDataSource::SetEnabled)
        .Property("AutoEdit", &TDataSource::AutoEdit)
        .EventProperty("OnDataChange", &TDataSource::OnDataChange)
        .EventProperty("OnStateChange", &TDataSource::OnStateChange)
        .EventProperty("OnUpdateData", &TDataSource::OnUpdateData);
}

TDataSource::TDataSource(TComponent* owner) : TComponent(owner) {}

TDataSource::~TDataSource() {
    // Clearing each link's back-pointer keeps the links' destructors from touching this source.
    if (dataSet_) dataSet_->RemoveDataSource(this);
    for (TDataLink* l : links_)
        l->dataSource_ = nullptr;
}

void TDataSource::BeforeDestruction() {
    SetDataSet(nullptr);
    // Iterates a copy, because SetDataSource(nullptr) erases the link from links_ during the loop.
    for (TDataLink* l : std::vector<TDataLink*>(links_))
        l->SetDataSource(nullptr);
    TComponent::BeforeDestruction();
}

void TDataSource::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    // When the data set is freed, the free notification drops the pointer to it.
    if (operation == opRemove && component == dataSet_) SetDataSet(nullptr);
}

void TDataSource::SetDataSet(TDataSet* dataSet) {
    if (dataSet == dataSet_) return;
    // Unregisters from the old data set's source list and its free notification before registering
    // with the new one, then UpdateState passes on the new state.
    if (dataSet_) {
        dataSet_->RemoveDataSource(this);
        RemoveFreeNotification(dataSet_);
    }
    dataSet_ = dataSet;
    if (dataSet_) {
        dataSet_->AddDataSource(this);
        FreeNotification(dataSet_);
    }
    UpdateState();
}

void TDataSource::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    UpdateState();
}

void TDataSource::UpdateState() {
    // The state mirrors the data set only while enabled and linked; otherwise it is inactive.
    TDataSetState state = enabled_ && dataSet_ ? dataSet_->State() : TDataSetState::dsInactive;
    if (state == state_) return;
    bool wasActive = state_ != TDataSetState::dsInactive;
    state_ = state;
    // Links get deUpdateState before OnStateChange. Going from inactive to active also sends
    // deDataSetChange.
    NotifyLinks(TDataEvent::deUpdateState, 0);
    OnStateChange(this);
    if (!wasActive && state_ != TDataSetState::dsInactive) {
        // A data set that becomes visible to the links shows its current record.
        NotifyLinks(TDataEvent::deDataSetChange, 0);
        OnDataChange(this, nullptr);
    }
}

void TDataSource::Edit() {
    // Only starts editing from browse; in edit or insert state it does nothing.
    if (AutoEdit && dataSet_ && state_ == TDataSetState::dsBrowse) dataSet_->Edit();
}

bool TDataSource::IsLinkedTo(const TDataSet* dataSet) const {
    return dataSet && dataSet_ == dataSet;
}

void TDataSource::NotifyLinks(TDataEvent event, intptr_t info) {
    // Walks a copy and rechecks membership, so a link removed by an earlier link's handler is
    // skipped, and one added meanwhile waits for the next event.
    for (TDataLink* l : std::vector<TDataLink*>(links_))
        if (std::find(links_.begin(), links_.end(), l) != links_.end()) l->DataEvent(event, info);
}

void TDataSource::DataEvent(TDataEvent event, intptr_t info) {
    // deUpdateState is handled before the inactive check so an inactive source can become active;
    // an inactive source drops every other event.
    if (event == TDataEvent::deUpdateState) {
        UpdateState();
        return;
    }
    if (state_ == TDataSetState::dsInactive) return;
    NotifyLinks(event, info);
    switch (event) {
        case TDataEvent::deFieldChange:
            // For deFieldChange, info carries the changed TField pointer.
            OnDataChange(this, reinterpret_cast<TField*>(info));
            break;
        case TDataEvent::deRecordChange:
        case TDataEvent::deDataSetChange:
        case TDataEvent::deDataSetScroll:
        case TDataEvent::deLayoutChange:
            OnDataChange(this, nullptr);
            break;
        case TDataEvent::deUpdateRecord:
            OnUpdateData(this);
            break;
        default:
            break;
    }
}

// ---- TDataLink ----

TDataLink::~TDataLink() {
    // Removes this link from its source's list so the source never calls a destroyed link.
    if (dataSource_) {
        auto& links = dataSource_->links_;
        links.erase(std::remove(links.begin(), links.end(), this), links.end());
    }
}

void TDataLink::SetDataSource(TDataSource* source) {
    if (source == dataSource_) return;
    if (dataSource_) {
        auto& links = dataSource_->links_;
        links.erase(std::remove(links.begin(), links.end(), this), links.end());
    }
    dataSource_ = source;
    // The link moves from one source's list to the other's, and UpdateState reports the change.
    if (dataSource_) dataSource_->links_.push_back(this);
    UpdateState();
}

void TDataLink::SetReadOnly(bool readOnly) {
    if (readOnly_ == readOnly) return;
    readOnly_ = readOnly;
    UpdateState();
}

int TDataLink::RecordCount() const {
    // A plain link shows one record while active.
    return active_ ? 1 : 0;
}

void TDataLink::UpdateState() {
    TDataSetState state = dataSource_ ? dataSource_->State() : TDataSetState::dsInactive;
    bool active = state != TDataSetState::dsInactive;
    if (active != active_) {
        active_ = active;
        ActiveChanged();
    }
    // ActiveChanged runs before EditingChanged. A read-only link never counts as editing, even in
    // edit or insert state.
    bool editing =
        !readOnly_ && (state == TDataSetState::dsEdit || state == TDataSetState::dsInsert);
    if (editing != editing_) {
        editing_ = editing;
        EditingChanged();
    }
}

bool TDataLink::Edit() {
    // Returns whether editing after the attempt; a read-only link never starts an edit.
    if (!readOnly_ && dataSource_) dataSource_->Edit();
    return editing_;
}

void TDataLink::UpdateRecord() {
    if (updating_) return;
    updating_ = true;
    try {
        UpdateData();
    } catch (...) {
        updating_ = false;
        throw;
    }
    updating_ = false;
}

void TDataLink::DataSetScrolled(int) {
    // By default a scroll is handled as a full data set change.
    DataSetChanged();
}

void TDataLink::DataEvent(TDataEvent event, intptr_t info) {
    switch (event) {
        case TDataEvent::deUpdateState:
            UpdateState();
            break;
        case TDataEvent::deFieldChange:
        case TDataEvent::deRecordChange:
            if (!updating_) RecordChanged(reinterpret_cast<TField*>(info));
            break;
        case TDataEvent::deDataSetChange:
            DataSetChanged();
            break;
        case TDataEvent::deDataSetScroll:
            DataSetScrolled(static_cast<int>(info));
            break;
        case TDataEvent::deLayoutChange:
            LayoutChanged();
            break;
        case TDataEvent::deUpdateRecord:
            UpdateRecord();
            break;
        case TDataEvent::deCheckBrowseMode:
            CheckBrowseMode();
            break;
        case TDataEvent::deFocusControl:
            // The handler receives the address of the field pointer and may clear it.
            FocusControl(reinterpret_cast<TField**>(info));
            break;
        default:
            break;
    }
}

// ---- TFieldDataLink ----

void TFieldDataLink::SetFieldName(std::string_view name) {
    fieldName_ = std::string(name);
    UpdateField();
}

void TFieldDataLink::UpdateField() {
    TField* f = nullptr;
    // FindField gives null for an unknown name, so the link then binds no field. A change of
    // binding drops the pending modification and refreshes the control.
    if (Active() && !fieldName_.empty() && DataSet()) f = DataSet()->FindField(fieldName_);
    if (f != field_) {
        field_ = f;
        modified_ = false;
        OnDataChange(nullptr);
    }
}

bool TFieldDataLink::CanModify() const {
    return !ReadOnly() && field_ && field_->CanModify();
}

void TFieldDataLink::Reset() {
    RecordChanged(nullptr);
}

void TFieldDataLink::ActiveChanged() {
    UpdateField();
    OnActiveChange(nullptr);
}

void TFieldDataLink::EditingChanged() {
    OnEditingChange(nullptr);
}

void TFieldDataLink::FocusControl(TField** field) {
    // Clearing *field makes links notified later see null and leave the focus alone.
    if (*field && *field == field_ && OnFocusControl) {
        *field = nullptr;
        OnFocusControl(Control);
    }
}

void TFieldDataLink::LayoutChanged() {
    UpdateField();
    TDataLink::LayoutChanged();
}

void TFieldDataLink::RecordChanged(TField* field) {
    // A null field means the whole record changed.
    if (field == nullptr || field == field_) {
        OnDataChange(Control);
        modified_ = false;
    }
}

void TFieldDataLink::UpdateData() {
    // The control's text is written only when marked modified; the mark is cleared even with no
    // field bound.
    if (modified_) {
        if (field_) OnUpdateData(Control);
        modified_ = false;
    }
}

}  // namespace kz
