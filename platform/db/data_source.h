// TDataSource: the bridge between a data set and its data links, which data-aware controls
// hold. Links are kept in the order they were attached.
#pragma once

#include <vector>

#include "platform/db/data_set.h"
#include "platform/rtl/string_list.h"

namespace kz {

class TDataLink;
class TDataSource;

using TDataChangeEvent = Event<void(TObject* Sender, TField* Field)>;

class TDataSource : public TComponent {
    KZ_CLASS(TDataSource, TComponent)
  public:
    explicit TDataSource(TComponent* owner);
    ~TDataSource() override;
    void BeforeDestruction() override;

    TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet* dataSet);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Controls may put the data set into edit when the user types.
    bool AutoEdit = true;
    // The data set's state while enabled, else inactive.
    TDataSetState State() const { return state_; }
    // Starts editing when AutoEdit allows and the data set is browsing.
    void Edit();
    bool IsLinkedTo(const TDataSet* dataSet) const;

    int DataLinkCount() const { return static_cast<int>(links_.size()); }
    TDataLink* DataLinks(int index) const { return links_.at(static_cast<size_t>(index)); }
    const std::vector<TDataLink*>& DataLinkList() const { return links_; }

    TDataChangeEvent OnDataChange;
    TNotifyEvent OnStateChange;
    TNotifyEvent OnUpdateData;

    // Called by the data set.
    void DataEvent(TDataEvent event, intptr_t info);

  protected:
    void Notification(TComponent* component, TOperation operation) override;

  private:
    friend class TDataLink;
    void UpdateState();
    void NotifyLinks(TDataEvent event, intptr_t info);
    TDataSet* dataSet_ = nullptr;
    bool enabled_ = true;
    TDataSetState state_ = TDataSetState::dsInactive;
    std::vector<TDataLink*> links_;
};

// A connection to a data source that hears its events through virtual hooks.
class TDataLink {
  public:
    TDataLink() = default;
    virtual ~TDataLink();
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;

    TDataSource* DataSource() const { return dataSource_; }
    void SetDataSource(TDataSource* source);
    TDataSet* DataSet() const { return dataSource_ ? dataSource_->DataSet() : nullptr; }
    bool Active() const { return active_; }
    bool Editing() const { return editing_; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);
    // The data set is one record wide for a link: the current record.
    int ActiveRecord() const { return 0; }
    int BufferCount() const { return 1; }
    int RecordCount() const;
    // Puts the data set into edit through the data source; false when it cannot.
    bool Edit();
    // Asks the link to write its control's value (UpdateData), once.
    void UpdateRecord();

    void DataEvent(TDataEvent event, intptr_t info);

  protected:
    virtual void ActiveChanged() {}
    virtual void CheckBrowseMode() {}
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    virtual void DataSetScrolled(int distance);
    virtual void EditingChanged() {}
    virtual void FocusControl(TField** field) { (void)field; }
    virtual void LayoutChanged() { DataSetChanged(); }
    virtual void RecordChanged(TField* field) { (void)field; }
    virtual void UpdateData() {}

  private:
    friend class TDataSource;
    void UpdateState();
    TDataSource* dataSource_ = nullptr;
    bool active_ = false;
    bool editing_ = false;
    bool readOnly_ = false;
    bool updating_ = false;
};

// The link of a data-aware control to one field.
class TFieldDataLink : public TDataLink {
  public:
    const std::string& FieldName() const { return fieldName_; }
    void SetFieldName(std::string_view name);
    TField* Field() const { return field_; }
    // The control that shows the field; not owned.
    TComponent* Control = nullptr;
    bool CanModify() const;
    // The control's value differs from the field's until UpdateData or Reset.
    void Modified() { modified_ = true; }
    bool IsModified() const { return modified_; }
    // Shows the field's value again, dropping what the control holds.
    void Reset();

    TNotifyEvent OnDataChange;
    TNotifyEvent OnEditingChange;
    TNotifyEvent OnUpdateData;
    TNotifyEvent OnActiveChange;
    // The data set asks for the field's control to take the focus.
    TNotifyEvent OnFocusControl;

  protected:
    void ActiveChanged() override;
    void EditingChanged() override;
    void FocusControl(TField** field) override;
    void LayoutChanged() override;
    void RecordChanged(TField* field) override;
    void UpdateData() override;

  private:
    void UpdateField();
    std::string fieldName_;
    TField* field_ = nullptr;
    bool modified_ = false;
};

}  // namespace kz
