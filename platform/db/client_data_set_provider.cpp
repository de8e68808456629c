// TClientDataSet: fetching packets from the provider, applying the change log through it, and
// nested data sets that show the records of their master's current record.
#include <algorithm>

#include "platform/db/client_data_set.h"
#include "platform/db/remote_server.h"

namespace kz {

std::unique_ptr<TRecordStore> TClientDataSet::FetchPacket(int options, int count) {
    std::shared_ptr<IAppServer> server = AppServer();
    // The parameters are sent packaged and, when the call leaves them non-empty, unpacked again
    // afterwards.
    Variant params = params_.Package();
    BeforeGetRecords(this, ownerData_);
    int recsOut = 0;
    Variant packet = server->AS_GetRecords(ProviderName, count, recsOut, options, CommandText,
                                           params, ownerData_);
    if (!params.IsEmptyOrNull()) params_.Unpackage(params);
    AfterGetRecords(this, ownerData_);
    std::unique_ptr<TRecordStore> store = DecodeDataPacket(PacketFromVariant(packet));
    // A first request for the field descriptions only leaves every record to be fetched.
    allFetched_ = count != 0 && (count < 0 || recsOut < count);
    return store;
}

void TClientDataSet::InitFieldDefs() {
    // Field definitions are only taken while closed.
    if (Active()) return;
    if (master_) {
        // A nested data set is described by its field of the master.
        if (!master_->Active()) return;
        int col = master_->FieldDefs().IndexOf(nestedFieldName_);
        // A missing field name or a field that is not ftDataSet leaves the definitions as they
        // are.
        if (col >= 0 && master_->FieldDefs()[col].DataType == TFieldType::ftDataSet)
            FieldDefs() = master_->FieldDefs()[col].ChildDefs();
        return;
    }
    // Without a provider name or an application server the definitions are left as they are.
    if (ProviderName.empty() || !HasAppServer()) return;
    // Count 0 asks only for the descriptions; the returned store is used for its definitions and
    // then released.
    std::unique_ptr<TRecordStore> described = FetchPacket(grMetaData | grReset, 0);
    FieldDefs() = described->FieldDefs();
    // The data set is still closed: opening fetches its records from the start.
    allFetched_ = true;
}

int TClientDataSet::GetNextPacket() {
    CheckActive();
    // Returns the number of records appended; nested data sets, fully fetched ones and ones
    // without a provider or server fetch nothing and return 0.
    if (master_ || allFetched_ || ProviderName.empty() || !HasAppServer()) return 0;
    // A pending edit is settled before records are appended under it.
    CheckBrowseMode();
    int64_t keep = CurrentSlot();
    int fetched = 0;
    {
        std::shared_ptr<IAppServer> server = AppServer();
        Variant params = params_.Package();
        BeforeGetRecords(this, ownerData_);
        int recsOut = 0;
        // PacketRecords 0 means fetch everything, sent as -1.
        int count = PacketRecords == 0 ? -1 : PacketRecords;
        Variant packet =
            server->AS_GetRecords(ProviderName, count, recsOut, 0, CommandText, params, ownerData_);
        AfterGetRecords(this, ownerData_);
        fetched = AppendDataPacket(*store_, PacketFromVariant(packet));
        allFetched_ = count < 0 || recsOut < count;
    }
    // The view is rebuilt when records arrived or when it no longer matches the store's live
    // count.
    if (fetched > 0 || view_.size() != static_cast<size_t>(store_->LiveCount())) ReloadView(keep);
    return fetched;
}

bool TClientDataSet::InternalFetchMore() {
    // Unlike GetNextPacket this also needs FetchOnDemand, does not settle a pending edit, and
    // extends the view in place instead of reloading it.
    if (!FetchOnDemand || master_ || allFetched_ || ProviderName.empty() || !HasAppServer())
        return false;
    std::shared_ptr<IAppServer> server = AppServer();
    Variant params = params_.Package();
    BeforeGetRecords(this, ownerData_);
    int recsOut = 0;
    int count = PacketRecords == 0 ? -1 : PacketRecords;
    Variant packet =
        server->AS_GetRecords(ProviderName, count, recsOut, 0, CommandText, params, ownerData_);
    AfterGetRecords(this, ownerData_);
    size_t before = store_->Records().size();
    AppendDataPacket(*store_, PacketFromVariant(packet));
    allFetched_ = count < 0 || recsOut < count;
    const auto& records = store_->Records();
    if (records.size() == before) return false;
    if (sortKeys_.empty()) {
        // Unsorted, new records simply go to the end of the view, skipping deleted ones; sorted,
        // the view is rebuilt and the cursor found again by its slot.
        for (size_t i = before; i < records.size(); ++i)
            if (store_->Status(records[i]) != TUpdateStatus::usDeleted) view_.push_back(records[i]);
    } else {
        int64_t keep = CurrentSlot();
        RebuildView();
        if (keep >= 0) pos_ = InternalBookmarkPosition(keep);
    }
    return true;
}

Variant TClientDataSet::DataRequest(const Variant& data) {
    return AppServer()->AS_DataRequest(ProviderName, data);
}

void TClientDataSet::FetchParams() {
    // ownerData_ is passed through a copy and replaced by whatever the call leaves in it.
    Variant owner = ownerData_;
    params_.Unpackage(AppServer()->AS_GetParams(ProviderName, owner));
    ownerData_ = owner;
}

int TClientDataSet::ApplyUpdates(int MaxErrors) {
    CheckActive();
    // A nested data set applies through its master, whose delta also carries the nested records.
    if (master_) return master_->ApplyUpdates(MaxErrors);
    CheckBrowseMode();
    // Edits open in details are settled so they are in the log before it is encoded.
    for (TClientDataSet* d : details_)
        if (d->Active()) d->CheckBrowseMode();
    // Nothing logged means no call to the server and a result of 0.
    if (ChangeCount() == 0) return 0;
    std::shared_ptr<IAppServer> server = AppServer();
    std::vector<uint32_t> slots;
    // slots receives the store slot of each delta row, which Reconcile uses to map the provider's
    // error rows back to records.
    std::string delta = EncodeDelta(*store_, &slots);
    BeforeApplyUpdates(this, ownerData_);
    int errorCount = 0;
    Variant result = server->AS_ApplyUpdates(ProviderName, PacketToVariant(std::move(delta)),
                                             MaxErrors, errorCount, ownerData_);
    AfterApplyUpdates(this, ownerData_);
    TUpdateResult outcome;
    // An empty result leaves outcome default-constructed.
    if (!result.IsEmptyOrNull()) outcome = DecodeUpdateErrors(PacketFromVariant(result));
    Reconcile(outcome, slots);
    for (TClientDataSet* d : details_)
        if (d->Active()) d->NestedMasterChanged();
    // The larger of the server's error count and the errors actually returned.
    return std::max(errorCount, static_cast<int>(outcome.Errors.size()));
}

// ---- nested data sets ----

void TClientDataSet::SetDataSetField(TDataSetField* field) {
    // Only while closed; any earlier master is let go first, so a null field just detaches, and a
    // field whose data set is not a TClientDataSet raises an error.
    CheckInactive();
    if (master_) {
        auto& d = master_->details_;
        d.erase(std::remove(d.begin(), d.end(), this), d.end());
        RemoveFreeNotification(master_);
        master_ = nullptr;
        nestedFieldName_.clear();
    }
    if (!field) return;
    auto* master = As<TClientDataSet>(field->DataSet());
    if (!master) DatabaseError("A nested dataset needs a client dataset as its master", Name());
    master_ = master;
    nestedFieldName_ = field->FieldName();
    master_->details_.push_back(this);
    FreeNotification(master_);
    field->SetNestedDataSet(this);
}

TDataSetField* TClientDataSet::DataSetField() const {
    // The field is looked up by name each time, giving null when the master no longer has it or it
    // is not a TDataSetField.
    return master_ ? As<TDataSetField>(master_->FindField(nestedFieldName_)) : nullptr;
}

TRecordStore* TClientDataSet::NestedStoreOfMaster() const {
    // Points into the master's store at the master's current slot, so it is only valid until the
    // master moves or its store changes.
    if (!master_ || !master_->Active() || !master_->store_ || nestedCol_ < 0) return nullptr;
    int64_t slot = master_->CurrentSlot();
    if (slot < 0) return nullptr;
    return &master_->store_->Nested(static_cast<uint32_t>(slot), nestedCol_);
}

void TClientDataSet::NestedMasterChanged() {
    // An open edit is cancelled, not posted, since it belonged to the master's previous record.
    if (State() == TDataSetState::dsEdit || State() == TDataSetState::dsInsert) Cancel();
    TRecordStore* s = NestedStoreOfMaster();
    // With no master record the data set shows emptyNested_, and the cursor goes to its first
    // record.
    store_ = s ? s : emptyNested_.get();
    RebuildView();
    CursorChanged(0);
}

void TClientDataSet::AfterCursorMove() {
    // A copy of details_ is walked, so the list can change during Open or NestedMasterChanged;
    // closed details are opened and open ones follow the new master record.
    for (TClientDataSet* d : std::vector<TClientDataSet*>(details_)) {
        if (!d->Active())
            d->Open();
        else
            d->NestedMasterChanged();
    }
}

}  // namespace kz
