// TClientDataSet: opening over a record store, field values, editing and local data.
#include "platform/db/client_data_set.h"

#include <algorithm>
#include <filesystem>

#include "platform/db/remote_server.h"
#include "platform/rtl/atomic_file.h"
#include "platform/rtl/file_utils.h"
#include "platform/rtl/sysutils.h"

namespace kz {

KZ_DEFINE_CLASS(TClientDataSet, TDataSet)
void TClientDataSet::DescribeClass(TClassBuilder<TClientDataSet>& b) {
    b.Property("ProviderName", &TClientDataSet::ProviderName)
        .Property("PacketRecords", &TClientDataSet::PacketRecords)
        .Property("FetchOnDemand", &TClientDataSet::FetchOnDemand)
        .Property("CommandText", &TClientDataSet::CommandText)
        .Property("StoreDefs", &TClientDataSet::StoreDefs)
        .Property("ValidateWithMask", &TClientDataSet::ValidateWithMask)
        .Property("IndexFieldNames", &TClientDataSet::IndexFieldNames,
                  &TClientDataSet::SetIndexFieldNames)
        .Property("IndexName", &TClientDataSet::IndexName, &TClientDataSet::SetIndexName)
        .ObjectProperty("RemoteServer", &TClientDataSet::RemoteServer,
                        &TClientDataSet::SetRemoteServer)
        .EventProperty("OnReconcileError", &TClientDataSet::OnReconcileError)
        .EventProperty("BeforeGetRecords", &TClientDataSet::BeforeGetRecords)
        .EventProperty("AfterGetRecords", &TClientDataSet::AfterGetRecords)
        .EventProperty("BeforeApplyUpdates", &TClientDataSet::BeforeApplyUpdates)
        .EventProperty("AfterApplyUpdates", &TClientDataSet::AfterApplyUpdates);
}

TClientDataSet::TClientDataSet(TComponent* owner) : TDataSet(owner) {}

TClientDataSet::~TClientDataSet() {
    if (master_) {
        auto& d = master_->details_;
        d.erase(std::remove(d.begin(), d.end(), this), d.end());
    }
    for (TClientDataSet* d : details_)
        d->master_ = nullptr;
}

void TClientDataSet::BeforeDestruction() {
    for (TClientDataSet* d : std::vector<TClientDataSet*>(details_)) {
        d->Close();
        d->master_ = nullptr;
    }
    details_.clear();
    TDataSet::BeforeDestruction();
    if (master_) {
        auto& d = master_->details_;
        d.erase(std::remove(d.begin(), d.end(), this), d.end());
        master_ = nullptr;
    }
}

void TClientDataSet::Notification(TComponent* component, TOperation operation) {
    TDataSet::Notification(component, operation);
    if (operation != opRemove) return;
    if (component == remoteServer_) remoteServer_ = nullptr;
    if (component == master_) {
        if (Active()) Close();
        master_ = nullptr;
    }
}

void TClientDataSet::SetRemoteServer(TCustomRemoteServer* server) {
    if (server == remoteServer_) return;
    if (remoteServer_) RemoveFreeNotification(remoteServer_);
    remoteServer_ = server;
    if (remoteServer_) FreeNotification(remoteServer_);
}

std::shared_ptr<IAppServer> TClientDataSet::AppServer() const {
    if (appServer_) return appServer_;
    if (remoteServer_) return remoteServer_->GetServer();
    DatabaseError("Missing remote server", Name());
}

bool TClientDataSet::HasAppServer() const {
    return appServer_ != nullptr || (remoteServer_ != nullptr && remoteServer_->Connected());
}

// ---- opening ----

void TClientDataSet::InternalOpen() {
    if (master_) {
        if (!master_->Active()) DatabaseError("The master of a nested dataset is closed", Name());
        int col = master_->FieldDefs().IndexOf(nestedFieldName_);
        if (col < 0 || master_->FieldDefs()[col].DataType != TFieldType::ftDataSet)
            DatabaseError("Field '" + nestedFieldName_ + "' is not a nested dataset", Name());
        nestedCol_ = col;
        FieldDefs() = master_->FieldDefs()[col].ChildDefs();
        emptyNested_ = std::make_unique<TRecordStore>(FieldDefs());
        TRecordStore* s = NestedStoreOfMaster();
        store_ = s ? s : emptyNested_.get();
        return;
    }
    if (pending_) {
        ownStore_ = std::move(pending_);
        allFetched_ = true;
    } else if (!ownStore_) {
        if (ProviderName.empty() || !HasAppServer())
            DatabaseError("Missing data provider or data packet", Name());
        ownStore_ = FetchPacket(grMetaData | grReset, PacketRecords);
    }
    FieldDefs() = ownStore_->FieldDefs();
    store_ = ownStore_.get();
}

void TClientDataSet::InternalFieldsBound() {
    try {
        BuildSortKeys();
    } catch (...) {
        // A stale index must not keep the records from being shown.
        sortKeys_.clear();
        indexFieldNames_.clear();
        indexName_.clear();
    }
    RebuildView();
    pos_ = view_.empty() ? -1 : 0;
    autoIncNext_ = 1;
    for (int col = 0; col < store_->ColumnCount(); ++col)
        if (store_->Type(col) == TFieldType::ftAutoInc)
            for (uint32_t slot : store_->Records())
                if (!store_->IsNull(slot, col))
                    autoIncNext_ = std::max(autoIncNext_, store_->GetInt(slot, col) + 1);
    for (TClientDataSet* d : details_)
        if (auto* f = As<TDataSetField>(FindField(d->nestedFieldName_))) f->SetNestedDataSet(d);
}

void TClientDataSet::InternalClose() {
    for (TClientDataSet* d : std::vector<TClientDataSet*>(details_))
        d->Close();
    view_.clear();
    pos_ = -1;
    editSlot_ = insertSlot_ = -1;
    store_ = nullptr;
    ownStore_.reset();
    emptyNested_.reset();
    allFetched_ = true;
}

void TClientDataSet::CreateDataSet() {
    CheckInactive();
    if (master_) DatabaseError("A nested dataset takes its records from its master", Name());
    if (FieldDefs().Count() == 0) {
        for (TField* f : Fields().List()) {
            if (f->FieldKind != TFieldKind::fkData) continue;
            TFieldDef& def = FieldDefs().Add(
                f->FieldName(), f->DataType(),
                IsStringType(f->DataType()) || IsBlobType(f->DataType()) ? f->Size() : 0,
                f->Required);
            if (f->DataType() == TFieldType::ftBCD) def.Size = f->Size();
        }
    }
    if (FieldDefs().Count() == 0) DatabaseError("Field definitions are missing", Name());
    pending_ = std::make_unique<TRecordStore>(FieldDefs());
    Open();
}

void TClientDataSet::EmptyDataSet() {
    CheckActive();
    Cancel();
    if (master_) {
        for (uint32_t slot : std::vector<uint32_t>(view_))
            store_->DropRecord(slot);
    } else {
        ownStore_ = std::make_unique<TRecordStore>(FieldDefs());
        store_ = ownStore_.get();
    }
    RebuildView();
    CursorChanged(-1);
}

size_t TClientDataSet::MemoryUsed() const {
    return (store_ ? store_->MemoryUsed() : 0) + view_.capacity() * sizeof(uint32_t);
}

// ---- packets ----

Variant TClientDataSet::Data() const {
    return PacketToVariant(DataPacket());
}

std::string TClientDataSet::DataPacket() const {
    CheckActive();
    return EncodeDataPacket(*store_, store_->Records(), true);
}

void TClientDataSet::SetData(const Variant& data) {
    SetDataPacket(PacketFromVariant(data));
}

void TClientDataSet::SetDataPacket(std::string_view packet) {
    if (master_) DatabaseError("A nested dataset takes its records from its master", Name());
    std::unique_ptr<TRecordStore> store = DecodeDataPacket(packet);
    Close();
    LoadPending(std::move(store));
    Open();
}

void TClientDataSet::LoadFromFile(const std::string& path) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) DatabaseError("Cannot open the data file " + path, Name());
    if (size > kMaxDataFileSize) DatabaseError("The data file " + path + " is too large", Name());
    std::string bytes;
    if (!ReadFileText(path, bytes)) DatabaseError("Cannot read the data file " + path, Name());
    try {
        SetDataPacket(bytes);
    } catch (const EDatabaseError&) {
        throw;
    } catch (const std::exception& e) {
        DatabaseError("The data file " + path + " is not a data packet: " + e.what(), Name());
    }
}

void TClientDataSet::SaveToFile(const std::string& path) const {
    const std::string bytes = DataPacket();
    TAtomicFile file;
    if (!file.Create(path)) DatabaseError(file.ErrorMessage(), Name());
    try {
        TBufferedFile out(file.Handle(), path);
        out.Write(bytes.data(), bytes.size());
        out.Flush();
    } catch (const std::exception& e) {
        file.Discard();
        DatabaseError("Cannot write the data file " + path + ": " + e.what(), Name());
    }
    if (!file.Commit()) DatabaseError(file.ErrorMessage(), Name());
}

void TClientDataSet::LoadPending(std::unique_ptr<TRecordStore> store) {
    pending_ = std::move(store);
}

void TClientDataSet::AppendData(const Variant& data, bool hitEof) {
    CheckActive();
    int64_t keep = CurrentSlot();
    AppendDataPacket(*store_, PacketFromVariant(data));
    allFetched_ = hitEof;
    ReloadView(keep);
}

Variant TClientDataSet::Delta() const {
    CheckActive();
    return PacketToVariant(EncodeDelta(*store_));
}

// ---- records and values ----

int64_t TClientDataSet::ActiveSlot() const {
    if (editSlot_ >= 0) return editSlot_;
    if (insertSlot_ >= 0) return insertSlot_;
    return pos_ >= 0 && pos_ < static_cast<int>(view_.size())
               ? static_cast<int64_t>(view_[static_cast<size_t>(pos_)])
               : -1;
}

int64_t TClientDataSet::CurrentSlot() const {
    if (insertSlot_ >= 0) return insertSlot_;
    return pos_ >= 0 && pos_ < static_cast<int>(view_.size())
               ? static_cast<int64_t>(view_[static_cast<size_t>(pos_)])
               : -1;
}

int TClientDataSet::ColumnOf(const TField& field) const {
    return field.FieldNo() - 1;
}

int TClientDataSet::RecordCount() const {
    CheckActive();
    return static_cast<int>(view_.size());
}

bool TClientDataSet::CanModify() const {
    if (!TDataSet::CanModify()) return false;
    return !master_ || !Active() || store_ != emptyNested_.get();
}

void TClientDataSet::InternalSetPosition(int position) {
    pos_ = position;
}

Variant TClientDataSet::InternalGetFieldValue(const TField& field) const {
    int64_t slot = ActiveSlot();
    if (slot < 0 || !store_) return Variant::Null();
    return store_->GetValue(static_cast<uint32_t>(slot), ColumnOf(field));
}

void TClientDataSet::InternalSetFieldValue(const TField& field, const Variant& value) {
    int64_t slot = ActiveSlot();
    if (slot < 0) DatabaseError("No current record", Name());
    try {
        store_->SetValue(static_cast<uint32_t>(slot), ColumnOf(field), value);
    } catch (const EVariantError&) {
        field.AccessError(VarTypeName(value.Type()));
    }
}

Variant TClientDataSet::GetOldFieldValue(const TField& field) const {
    if (field.FieldNo() <= 0 || !Active()) return GetFieldValue(field);
    int64_t slot = CurrentSlot();
    if (slot < 0 || insertSlot_ >= 0) return Variant::Null();
    auto s = static_cast<uint32_t>(slot);
    if (store_->Status(s) == TUpdateStatus::usInserted) return Variant::Null();
    int64_t orig = store_->Original(s);
    return store_->GetValue(orig >= 0 ? static_cast<uint32_t>(orig) : s, ColumnOf(field));
}

Variant TClientDataSet::GetCurFieldValue(const TField& field) const {
    int col = ColumnOf(field);
    if (col < 0 || static_cast<size_t>(col) >= curValues_.size()) return Variant();
    return curValues_[static_cast<size_t>(col)];
}

Variant TClientDataSet::InternalValueAt(const TField& field, int position) const {
    if (field.FieldNo() <= 0) return position == pos_ ? GetFieldValue(field) : Variant::Null();
    if (position < 0 || position >= static_cast<int>(view_.size())) return Variant::Null();
    return store_->GetValue(view_[static_cast<size_t>(position)], ColumnOf(field));
}

bool TClientDataSet::StoredTextAt(const TField& field, int row, std::string_view& text) const {
    // Rows move while a record is inserted, and the record being edited holds other values.
    if (State() != TDataSetState::dsBrowse || !store_ || field.FieldNo() <= 0) return false;
    if (row < 0 || row >= static_cast<int>(view_.size())) return false;
    const int col = ColumnOf(field);
    if (col < 0 || col >= store_->ColumnCount() || store_->Kind(col) != TStorageKind::Text)
        return false;
    text = store_->GetText(view_[static_cast<size_t>(row)], col);
    return true;
}

int64_t TClientDataSet::InternalBookmark() const {
    return CurrentSlot();
}

int64_t TClientDataSet::InternalBookmarkAt(int position) const {
    if (position < 0 || position >= static_cast<int>(view_.size())) return -1;
    return view_[static_cast<size_t>(position)];
}

int TClientDataSet::InternalBookmarkPosition(int64_t id) const {
    auto it = std::find(view_.begin(), view_.end(), static_cast<uint32_t>(id));
    return it == view_.end() ? -1 : static_cast<int>(it - view_.begin());
}

// ---- editing ----

void TClientDataSet::InternalInsert(bool append) {
    savedPos_ = pos_;
    insertAppend_ = append;
    insertPos_ = append ? static_cast<int>(view_.size()) : std::max(pos_, 0);
    insertSlot_ = store_->NewSlot();
    for (int col = 0; col < store_->ColumnCount(); ++col)
        if (store_->Type(col) == TFieldType::ftAutoInc)
            store_->SetInt(static_cast<uint32_t>(insertSlot_), col, autoIncNext_++);
}

void TClientDataSet::InternalEdit() {
    editSlot_ = store_->NewSlot();
    store_->CopySlot(static_cast<uint32_t>(editSlot_), view_[static_cast<size_t>(pos_)]);
}

void TClientDataSet::InternalPost() {
    if (insertSlot_ >= 0) {
        auto slot = static_cast<uint32_t>(insertSlot_);
        CheckUnique(slot);
        if (!insertAppend_ && insertPos_ < static_cast<int>(view_.size()))
            store_->InsertRecord(slot, view_[static_cast<size_t>(insertPos_)]);
        else
            store_->AppendRecord(slot);
        if (LogChanges) store_->LogInsert(slot);
        insertSlot_ = -1;
        if (sortKeys_.empty()) {
            int at = std::min(insertPos_, static_cast<int>(view_.size()));
            view_.insert(view_.begin() + at, slot);
            pos_ = at;
        } else {
            pos_ = PlaceInView(slot, -1);
        }
        return;
    }
    if (editSlot_ < 0) return;
    auto edited = static_cast<uint32_t>(editSlot_);
    uint32_t slot = view_[static_cast<size_t>(pos_)];
    bool changed = false;
    for (int col = 0; col < store_->ColumnCount() && !changed; ++col)
        changed =
            store_->Kind(col) != TStorageKind::Nested && !store_->SameValue(edited, slot, col);
    if (changed) {
        CheckUnique(edited);
        if (LogChanges) store_->LogModify(slot);
        store_->CopySlot(slot, edited);
        if (!sortKeys_.empty()) {
            view_.erase(view_.begin() + pos_);
            pos_ = PlaceInView(slot, pos_);
        }
    }
    editSlot_ = -1;
}

void TClientDataSet::InternalCancel() {
    if (insertSlot_ >= 0) {
        insertSlot_ = -1;
        int count = static_cast<int>(view_.size());
        pos_ = count == 0 ? -1 : std::clamp(savedPos_, 0, count - 1);
    }
    editSlot_ = -1;
}

void TClientDataSet::InternalDelete() {
    uint32_t slot = view_[static_cast<size_t>(pos_)];
    if (LogChanges)
        store_->LogDelete(slot);
    else
        store_->DropRecord(slot);
    view_.erase(view_.begin() + pos_);
    if (pos_ >= static_cast<int>(view_.size())) pos_ = static_cast<int>(view_.size()) - 1;
}

// ---- control types ----

bool TClientDataSet::FindControlType(std::string_view fieldName, std::string& kind,
                                     std::string& params) const {
    for (const std::string& line : controlType_) {
        size_t semi = line.find(';');
        if (semi == std::string::npos || !SameText(Trim(line.substr(0, semi)), fieldName)) continue;
        std::string rest = line.substr(semi + 1);
        size_t next = rest.find(';');
        kind = rest.substr(0, next);
        params = next == std::string::npos ? std::string() : rest.substr(next + 1);
        return true;
    }
    return false;
}

}  // namespace kz
