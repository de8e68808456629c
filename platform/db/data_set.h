// TDataSet: the state machine, navigation, bookmarks, searching and the notification of data
// sources that every data set shares. TClientDataSet supplies the records.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/db_types.h"
#include "platform/db/field.h"
#include "platform/db/field_defs.h"
#include "platform/rtl/component.h"
#include "platform/rtl/events.h"

namespace kz {

class TDataSource;
class TDataSet;

using TDataSetNotifyEvent = Event<void(TDataSet* DataSet)>;

// A position a data set can return to. It names its data set, so that a bookmark of another
// data set is refused instead of landing on an unrelated record.
struct TBookmark {
    const TDataSet* DataSet = nullptr;
    int64_t Id = -1;
    bool IsValid() const { return DataSet != nullptr && Id >= 0; }
    friend bool operator==(const TBookmark&, const TBookmark&) = default;
};

class TDataSet : public TComponent {
    KZ_CLASS(TDataSet, TComponent)
  public:
    explicit TDataSet(TComponent* owner);
    ~TDataSet() override;
    void BeforeDestruction() override;

    // ---- opening ----
    bool Active() const { return state_ != TDataSetState::dsInactive; }
    void SetActive(bool active);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    TDataSetState State() const { return state_; }
    TFieldDefs& FieldDefs() { return fieldDefs_; }
    const TFieldDefs& FieldDefs() const { return fieldDefs_; }

    // ---- fields ----
    TFields& Fields() { return fields_; }
    const TFields& Fields() const { return fields_; }
    int FieldCount() const { return fields_.Count(); }
    TField* FindField(std::string_view name) const { return fields_.FindField(name); }
    // EDatabaseError "<name>: Field 'X' not found" when absent.
    TField* FieldByName(std::string_view name) const;
    // The fields of a ";"-separated list; every name must exist.
    std::vector<TField*> GetFieldList(std::string_view names) const;
    // True when the fields were made from the field definitions at opening.
    bool DefaultFields() const { return defaultFields_; }
    // Whether a text set through a field must fit the field's edit mask.
    virtual bool ValidatesWithMask() const { return false; }
    // Fills FieldDefs from the data set's source without opening it (FieldDefs.Update); a
    // data set without a source of its own keeps the definitions it has.
    virtual void InitFieldDefs() {}
    Variant FieldValues(std::string_view names) const;
    void SetFieldValues(std::string_view names, const Variant& values);

    // ---- navigation ----
    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    // Returns how far the cursor moved.
    int MoveBy(int distance);
    bool Bof() const { return bof_; }
    bool Eof() const { return eof_; }
    bool IsEmpty() const;
    // 1-based; 0 when empty, -1 on a record being inserted.
    int RecNo() const;
    void SetRecNo(int recNo);
    virtual int RecordCount() const;

    // ---- editing ----
    void Append();
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    // Posts a changed record and cancels an unchanged one; nothing in browse state.
    void CheckBrowseMode();
    // Lets the data links write what their controls hold into the fields.
    void UpdateRecord();
    void ClearFields();
    bool Modified() const { return modified_; }
    virtual bool CanModify() const { return !ReadOnly; }
    bool ReadOnly = false;
    bool AutoCalcFields = true;
    // Recomputes calculated and lookup fields of the current record.
    void CalculateFields();
    // Re-reads the current record and tells the data sources.
    void Resync();

    // ---- bookmarks ----
    TBookmark GetBookmark() const;
    void GotoBookmark(const TBookmark& bookmark);
    bool BookmarkValid(const TBookmark& bookmark) const;
    // Order of two bookmarks in the current index: -1, 0, 1. Invalid bookmarks come first.
    int CompareBookmarks(const TBookmark& a, const TBookmark& b) const;
    void FreeBookmark(TBookmark& bookmark) { bookmark = TBookmark{}; }

    // ---- rows of a view ----
    // A view (a grid) shows the records in the current order plus, while inserting, the new
    // record at the place it was started. Rows count from 0.
    int ViewRowCount() const;
    // The row of the cursor's record (the new record while inserting); -1 when empty.
    int ViewCurrentRow() const;
    // Makes every field read (values, texts, RecNo) come from one row until EndReadRow, without
    // moving the cursor; calculated fields are computed for that row. The cursor's row reads
    // the record being edited. Rows outside the view read as empty.
    void BeginReadRow(int row);
    void EndReadRow();
    bool ReadingRow() const { return readRow_ >= 0; }
    // The bookmark of a row's record; invalid for the new record and outside the view.
    TBookmark BookmarkOfRow(int row) const;
    // The row of a bookmarked record, -1 when it is not in the view.
    int RowOfBookmark(const TBookmark& bookmark) const;
    // The text a string field holds in a view row, read where it is stored (no value is
    // built); false when the data set cannot give it so, and the field is to be read instead.
    // The text stays valid until the data set changes.
    virtual bool StoredTextAt(const TField& field, int row, std::string_view& text) const;

    // ---- controls ----
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }

    // ---- searching ----
    // Moves to the first record whose fields (";"-separated) equal the values (one value, or
    // an array with one element per field). Returns false and stays when none matches.
    bool Locate(std::string_view keyFields, const Variant& keyValues, TLocateOptions options = {});
    // The ResultFields values of the matching record, without moving; Null when none matches.
    Variant Lookup(std::string_view keyFields, const Variant& keyValues,
                   std::string_view resultFields);

    const std::vector<TDataSource*>& DataSources() const { return dataSources_; }

    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent OnNewRecord, OnCalcFields;

    // ---- used by fields ----
    Variant GetFieldValue(const TField& field) const;
    void SetFieldValue(TField& field, const Variant& value);
    virtual Variant GetOldFieldValue(const TField& field) const;
    virtual Variant GetCurFieldValue(const TField& field) const;
    // Sends an event to every data source unless the controls are disabled.
    void DataEvent(TDataEvent event, intptr_t info = 0);
    void CheckActive() const;
    void CheckInactive() const;

  protected:
    // ---- what a concrete data set supplies ----
    // Fills FieldDefs and prepares the records; fields are made and bound afterwards.
    virtual void InternalOpen() = 0;
    virtual void InternalClose() = 0;
    // Called once the fields are bound, before the cursor goes to the first record.
    virtual void InternalFieldsBound() {}
    virtual int InternalRecordCount() const = 0;
    // The cursor: a position in the current order, or -1 when there are no records.
    virtual int InternalPosition() const = 0;
    virtual void InternalSetPosition(int position) = 0;
    // Starts a new record before the current one (or at the end); the record is not
    // counted until it is posted.
    virtual void InternalInsert(bool append) = 0;
    virtual void InternalEdit() = 0;
    virtual void InternalPost() = 0;
    virtual void InternalCancel() = 0;
    virtual void InternalDelete() = 0;
    virtual Variant InternalGetFieldValue(const TField& field) const = 0;
    virtual void InternalSetFieldValue(const TField& field, const Variant& value) = 0;
    virtual int64_t InternalBookmark() const = 0;
    // Position of a bookmarked record in the current order, -1 when it is gone.
    virtual int InternalBookmarkPosition(int64_t id) const = 0;
    // Position of the first record at or after `from` that matches, -1 when none does.
    virtual int InternalLocate(const std::vector<TField*>& fields,
                               const std::vector<Variant>& values, TLocateOptions options,
                               int from) const;
    // Reads a field of the record at a position without moving the cursor.
    virtual Variant InternalValueAt(const TField& field, int position) const = 0;
    // The bookmark of the record at a position, -1 when there is none.
    virtual int64_t InternalBookmarkAt(int position) const {
        (void)position;
        return -1;
    }
    // Fetches more records when the cursor runs past the last one; false when none came.
    virtual bool InternalFetchMore() { return false; }
    // The cursor moved to another record, or the record set changed.
    virtual void AfterCursorMove() {}
    // After the record set changed under the cursor (reload, sort): re-reads and notifies.
    void CursorChanged(int position);
    virtual void DoAfterOpenFields() {}

    void SetState(TDataSetState state);
    void SetModified(bool modified) { modified_ = modified; }
    void CheckBrowseState() const;
    void ClearFieldsList();

  private:
    friend class TDataSource;
    friend class TField;
    void OpenCursor();
    void CloseCursor();
    void CreateFields();
    void BindFields();
    void CheckRequiredFields();
    void BeginInsertAppend(bool append);
    void NotifyScrolled(TDataEvent event);
    void AddDataSource(TDataSource* source);
    void RemoveDataSource(TDataSource* source);
    void RemoveField(TField* field);
    bool HasCalcFields() const { return calcCount_ > 0; }
    // Works out the lookup fields into values and runs OnCalcFields, in the calc-fields state.
    void RunCalcFields(std::vector<Variant>& values);

    TDataSetState state_ = TDataSetState::dsInactive;
    TFieldDefs fieldDefs_;
    TFields fields_;
    std::vector<TField*> dynamicFields_;
    bool defaultFields_ = false;
    bool bof_ = true;
    bool eof_ = true;
    bool modified_ = false;
    bool inserting_ = false;
    int disableCount_ = 0;
    TDataSetState disableState_ = TDataSetState::dsInactive;
    TDataEvent enableEvent_ = TDataEvent::deDataSetChange;
    std::vector<TDataSource*> dataSources_;
    int calcCount_ = 0;
    std::vector<Variant> calcValues_;
    int insertRow_ = 0;
    // The row being read for a view (-1: none), its position (kCursorRecord for the cursor's
    // record, kNoRecord outside the view) and its calculated fields.
    static constexpr int kCursorRecord = -2;
    static constexpr int kNoRecord = -3;
    int readRow_ = -1;
    int readPosition_ = kNoRecord;
    std::vector<Variant> readCalcValues_;
};

// Reads one row of a data set's view for the lifetime of the scope.
class TReadRowScope {
  public:
    TReadRowScope(TDataSet* dataSet, int row) : dataSet_(dataSet) { dataSet_->BeginReadRow(row); }
    ~TReadRowScope() { dataSet_->EndReadRow(); }
    TReadRowScope(const TReadRowScope&) = delete;
    TReadRowScope& operator=(const TReadRowScope&) = delete;

  private:
    TDataSet* dataSet_;
};

}  // namespace kz
