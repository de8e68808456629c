// TClientDataSet: a data set over an in-memory record store, with indexes, a change log,
// packets, nested data sets and a provider reached through a remote server.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/db/app_server.h"
#include "platform/db/data_set.h"
#include "platform/db/index_defs.h"
#include "platform/db/other_fields.h"
#include "platform/db/packet.h"
#include "platform/db/params.h"
#include "platform/db/record_store.h"
#include "platform/rtl/string_list.h"

namespace kz {

class TClientDataSet;
class TCustomRemoteServer;

// A failed record of ApplyUpdates, as the provider reported it.
class EReconcileError : public EDatabaseError {
  public:
    EReconcileError(std::string message, int errorCode, std::string context, int previousError)
        : EDatabaseError(std::move(message)),
          ErrorCode(errorCode),
          Context(std::move(context)),
          PreviousError(previousError) {}
    const char* ClassName() const noexcept override { return "EReconcileError"; }
    int ErrorCode;
    std::string Context;
    int PreviousError;
};

enum class TReconcileAction : uint8_t { raSkip, raAbort, raMerge, raCorrect, raCancel, raRefresh };

// DataSet holds the failed record alone: its fields' Value is the client's value, OldValue the
// value as fetched, CurValue the server's (Null when the server no longer has the record).
// For raCorrect the handler edits and posts DataSet's record; it is sent again, matched against
// the server's values. raMerge keeps the fields this client changed over the server's record.
using TReconcileErrorEvent = Event<void(TClientDataSet* DataSet, EReconcileError* E,
                                        TUpdateKind UpdateKind, TReconcileAction& Action)>;
using TRemoteEvent = Event<void(TObject* Sender, Variant& OwnerData)>;

class TClientDataSet : public TDataSet {
    KZ_CLASS(TClientDataSet, TDataSet)
  public:
    explicit TClientDataSet(TComponent* owner);
    ~TClientDataSet() override;
    void BeforeDestruction() override;

    // ---- local data ----
    // Makes an empty data set from FieldDefs and opens it.
    void CreateDataSet();
    void EmptyDataSet();
    // The records with their change log as a packet (a CP_BYTES byte string); setting it
    // replaces the records and opens the data set.
    Variant Data() const;
    void SetData(const Variant& data);
    std::string DataPacket() const;
    void SetDataPacket(std::string_view packet);
    // A local data file holds the data packet. Loading refuses a file larger than
    // kMaxDataFileSize or one that is not a packet (EDatabaseError); saving writes a
    // temporary file beside the target and renames it, so a failed save keeps the old file.
    static constexpr uintmax_t kMaxDataFileSize = uintmax_t{256} << 20;
    void LoadFromFile(const std::string& path);
    void SaveToFile(const std::string& path) const;
    // Adds the records of a packet; hitEof marks that no more are to be fetched.
    void AppendData(const Variant& data, bool hitEof);
    // The pending changes as a delta packet.
    Variant Delta() const;
    // Bytes held by the records, for memory figures.
    size_t MemoryUsed() const;

    // ---- provider ----
    std::string ProviderName;
    TCustomRemoteServer* RemoteServer() const { return remoteServer_; }
    void SetRemoteServer(TCustomRemoteServer* server);
    // A provider interface used directly, instead of a remote server's.
    void SetAppServer(std::shared_ptr<IAppServer> server) { appServer_ = std::move(server); }
    std::shared_ptr<IAppServer> AppServer() const;
    bool HasAppServer() const;
    // Records per request; -1 fetches all at once.
    int PacketRecords = -1;
    // Moving past the last fetched record fetches the next packet.
    bool FetchOnDemand = true;
    std::string CommandText;
    TParams& Params() { return params_; }
    // Field definitions are kept with the component (no request for them at design time).
    bool StoreDefs = false;
    // Texts set through the fields (SetText, what data-aware controls write) must fit the
    // fields' edit masks; EDatabaseError otherwise.
    bool ValidateWithMask = false;
    bool ValidatesWithMask() const override { return ValidateWithMask; }
    // Closed with a provider: the field descriptions are fetched without a record; open, the
    // definitions are those of the open packet already.
    void InitFieldDefs() override;
    // Fetches the next packet; returns the number of records it held (0 when all are here).
    int GetNextPacket();
    bool AllFetched() const { return allFetched_; }
    Variant DataRequest(const Variant& data);
    void FetchParams();
    // Sends the delta; MaxErrors -1 tolerates any number of failed records. Returns the
    // number of failed records; each is handed to OnReconcileError.
    int ApplyUpdates(int MaxErrors);
    TReconcileErrorEvent OnReconcileError;
    TRemoteEvent BeforeGetRecords, AfterGetRecords, BeforeApplyUpdates, AfterApplyUpdates;

    // ---- indexes ----
    const std::string& IndexFieldNames() const { return indexFieldNames_; }
    void SetIndexFieldNames(std::string_view names);
    const std::string& IndexName() const { return indexName_; }
    void SetIndexName(std::string_view name);
    TIndexDefs& IndexDefs() { return indexDefs_; }
    const TIndexDefs& IndexDefs() const { return indexDefs_; }
    void AddIndex(std::string_view name, std::string_view fields, TIndexOptions options = {},
                  std::string_view descFields = {}, std::string_view caseInsFields = {});
    void DeleteIndex(std::string_view name);
    // Applies changed index definitions to the active order.
    void RefreshIndex();

    // ---- change log ----
    int ChangeCount() const;
    TUpdateStatus UpdateStatus() const;
    void CancelUpdates();
    void MergeChangeLog();
    // Back to the values of the current record as fetched.
    void RevertRecord();
    bool LogChanges = true;

    // ---- nested data sets ----
    // The master's field this data set shows the records of; nullptr for a top-level set.
    TDataSetField* DataSetField() const;
    void SetDataSetField(TDataSetField* field);

    // The control-type list the grids and exports read: "field;kind;parameters" lines.
    TStringList& ControlType() { return controlType_; }
    // The kind and parameters of a field's entry; false when it has none.
    bool FindControlType(std::string_view fieldName, std::string& kind, std::string& params) const;

    int RecordCount() const override;
    bool StoredTextAt(const TField& field, int row, std::string_view& text) const override;
    bool CanModify() const override;
    Variant GetOldFieldValue(const TField& field) const override;
    Variant GetCurFieldValue(const TField& field) const override;

  protected:
    void InternalOpen() override;
    void InternalClose() override;
    void InternalFieldsBound() override;
    int InternalRecordCount() const override { return static_cast<int>(view_.size()); }
    int InternalPosition() const override { return pos_; }
    void InternalSetPosition(int position) override;
    void InternalInsert(bool append) override;
    void InternalEdit() override;
    void InternalPost() override;
    void InternalCancel() override;
    void InternalDelete() override;
    Variant InternalGetFieldValue(const TField& field) const override;
    void InternalSetFieldValue(const TField& field, const Variant& value) override;
    int64_t InternalBookmark() const override;
    int64_t InternalBookmarkAt(int position) const override;
    int InternalBookmarkPosition(int64_t id) const override;
    int InternalLocate(const std::vector<TField*>& fields, const std::vector<Variant>& values,
                       TLocateOptions options, int from) const override;
    Variant InternalValueAt(const TField& field, int position) const override;
    bool InternalFetchMore() override;
    void AfterCursorMove() override;
    void Notification(TComponent* component, TOperation operation) override;

  private:
    struct SortKey {
        int col;
        bool desc;
        bool caseIns;
    };
    // The slot fields read: the edit copy, the record being inserted, or the current record.
    int64_t ActiveSlot() const;
    // The record the cursor stands on, whatever the state.
    int64_t CurrentSlot() const;
    int ColumnOf(const TField& field) const;
    TRecordStore* Store() const { return store_; }
    void BuildSortKeys();
    void RebuildView();
    bool SlotLess(uint32_t a, uint32_t b) const;
    int CompareSlots(uint32_t a, uint32_t b) const;
    // Re-places a posted record in the active order and returns its position.
    int PlaceInView(uint32_t slot, int hint);
    void CheckUnique(uint32_t slot) const;
    void ReloadView(int64_t keepSlot);
    // Asks the provider for count records (0: the field descriptions only).
    std::unique_ptr<TRecordStore> FetchPacket(int options, int count);
    void NestedMasterChanged();
    TRecordStore* NestedStoreOfMaster() const;
    void Reconcile(const TUpdateResult& result, const std::vector<uint32_t>& slots);
    TReconcileAction HandleReconcileError(const TUpdateError& error, uint32_t slot);
    void ApplyReconcileAction(TReconcileAction action, const TUpdateError& error, uint32_t slot,
                              const TClientDataSet* errorSet);
    void LoadPending(std::unique_ptr<TRecordStore> store);

    std::unique_ptr<TRecordStore> ownStore_;
    std::unique_ptr<TRecordStore> pending_;
    std::unique_ptr<TRecordStore> emptyNested_;
    TRecordStore* store_ = nullptr;
    std::vector<uint32_t> view_;
    int pos_ = -1;
    int64_t editSlot_ = -1;
    int64_t insertSlot_ = -1;
    int insertPos_ = 0;
    int savedPos_ = -1;
    bool insertAppend_ = false;
    std::vector<SortKey> sortKeys_;
    bool uniqueIndex_ = false;
    std::string indexFieldNames_;
    std::string indexName_;
    TIndexDefs indexDefs_;
    TParams params_;
    TCustomRemoteServer* remoteServer_ = nullptr;
    std::shared_ptr<IAppServer> appServer_;
    bool allFetched_ = true;
    Variant ownerData_;
    TClientDataSet* master_ = nullptr;
    std::string nestedFieldName_;
    int nestedCol_ = -1;
    std::vector<TClientDataSet*> details_;
    TStringList controlType_;
    int64_t autoIncNext_ = 1;
    // While a reconcile error is handled: the server's values of the failed record.
    std::vector<Variant> curValues_;
};

}  // namespace kz
