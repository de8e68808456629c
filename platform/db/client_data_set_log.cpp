// TClientDataSet: the change log and the reconciling of the records a provider refused.
#include <algorithm>
#include <set>

#include "platform/db/client_data_set.h"

namespace kz {

// Zero when no record store is attached, so it can be asked of a closed data set.
int TClientDataSet::ChangeCount() const {
    return store_ ? store_->ChangeCount() : 0;
}

TUpdateStatus TClientDataSet::UpdateStatus() const {
    CheckActive();
    // While insertSlot_ is non-negative the current record reports as inserted without asking the
    // store.
    if (insertSlot_ >= 0) return TUpdateStatus::usInserted;
    int64_t slot = CurrentSlot();
    // A negative slot means there is no current record, as in an empty view, and that reports as
    // unmodified.
    return slot < 0 ? TUpdateStatus::usUnmodified : store_->Status(static_cast<uint32_t>(slot));
}

void TClientDataSet::CancelUpdates() {
    CheckActive();
    // Any pending edit or insert is dropped first, so the store is not reverted under an open edit
    // buffer.
    Cancel();
    // The current slot is taken before the store changes and handed to ReloadView, so the view is
    // rebuilt around it.
    int64_t keep = CurrentSlot();
    store_->CancelUpdates();
    ReloadView(keep);
}

void TClientDataSet::MergeChangeLog() {
    // A pending edit is posted or cancelled first, so an open edit becomes part of the log before
    // the log is merged.
    CheckBrowseMode();
    int64_t keep = CurrentSlot();
    store_->MergeChangeLog();
    ReloadView(keep);
}

void TClientDataSet::RevertRecord() {
    CheckActive();
    Cancel();
    int64_t slot = CurrentSlot();
    // With no current record there is nothing to revert.
    if (slot < 0) return;
    store_->RevertRecord(static_cast<uint32_t>(slot));
    ReloadView(slot);
}

namespace {

// Copies every non-nested column of one slot into another, possibly across stores; column indices
// of from are used on to, so both must share one layout, and nested columns are left as they were.
void CopyAcross(const TRecordStore& from, uint32_t src, TRecordStore& to, uint32_t dst) {
    for (int col = 0; col < from.ColumnCount(); ++col)
        if (from.Kind(col) != TStorageKind::Nested) to.SetValue(dst, col, from.GetValue(src, col));
}

void WriteValues(TRecordStore& store, uint32_t slot, const std::vector<Variant>& values) {
    // Writes by column index up to the shorter of the column count and values: with 5 columns and
    // 3 values, columns 0 to 2 are written and 3 and 4 keep their values.
    for (int col = 0; col < store.ColumnCount() && static_cast<size_t>(col) < values.size(); ++col)
        if (store.Kind(col) != TStorageKind::Nested)
            store.SetValue(slot, col, values[static_cast<size_t>(col)]);
}

// Unmodified and modified records both reach the handler as ukModify.
TUpdateKind KindOf(TUpdateStatus status) {
    switch (status) {
        case TUpdateStatus::usInserted:
            return TUpdateKind::ukInsert;
        case TUpdateStatus::usDeleted:
            return TUpdateKind::ukDelete;
        default:
            return TUpdateKind::ukModify;
    }
}

}  // namespace

// Row in each error is a position in slots, the delta row order given by EncodeDelta; rows outside
// it are ignored. With 3 slots and errors on rows 1 and 7, failed is {1}, slots 0 and 2 are
// accepted when Applied is set, and only row 1 goes to the handler.
void TClientDataSet::Reconcile(const TUpdateResult& result, const std::vector<uint32_t>& slots) {
    int64_t keep = CurrentSlot();
    std::set<int> failed;
    for (const TUpdateError& e : result.Errors)
        if (e.Row >= 0 && static_cast<size_t>(e.Row) < slots.size()) failed.insert(e.Row);
    // Records without an error leave the log only when the provider reports the packet as applied;
    // failed records stay logged either way.
    if (result.Applied)
        for (size_t i = 0; i < slots.size(); ++i)
            if (!failed.count(static_cast<int>(i))) store_->AcceptRecord(slots[i]);
    for (const TUpdateError& e : result.Errors) {
        if (e.Row < 0 || static_cast<size_t>(e.Row) >= slots.size()) continue;
        // raAbort stops handling the remaining errors, whose records stay in the log untouched.
        if (HandleReconcileError(e, slots[static_cast<size_t>(e.Row)]) == TReconcileAction::raAbort)
            break;
    }
    ReloadView(keep);
}

TReconcileAction TClientDataSet::HandleReconcileError(const TUpdateError& error, uint32_t slot) {
    TReconcileAction action = TReconcileAction::raSkip;
    // Without a handler the error is skipped and the record stays in the log.
    if (!OnReconcileError) return action;
    TUpdateStatus status = store_->Status(slot);
    // The failed record alone, with its fetched values as originals, for the handler to read.
    auto store = std::make_unique<TRecordStore>(store_->FieldDefs());
    uint32_t rec = store->NewSlot();
    // An inserted record has no originals, so its current values are loaded once, as inserted.
    if (status == TUpdateStatus::usInserted) {
        CopyAcross(*store_, slot, *store, rec);
        store->LoadRecord(rec, TUpdateStatus::usInserted, -1);
    } else {
        // Without an original slot the slot itself supplies the values that become the originals.
        int64_t orig = store_->Original(slot);
        CopyAcross(*store_, orig >= 0 ? static_cast<uint32_t>(orig) : slot, *store, rec);
        store->LoadRecord(rec, TUpdateStatus::usUnmodified, -1);
        // Logging a modification after loading keeps the copied values as originals, and the copy
        // after it becomes the current values the handler reads.
        store->LogModify(rec);
        CopyAcross(*store_, slot, *store, rec);
    }
    // A free-standing data set with no owner, opened on the one-record store and closed before
    // returning.
    TClientDataSet errorSet(nullptr);
    errorSet.LoadPending(std::move(store));
    errorSet.Open();
    if (error.HasCurrent) {
        errorSet.curValues_ = error.Current;
        // The server's values are padded with nulls or cut to the column count; without them every
        // current value is null.
        errorSet.curValues_.resize(static_cast<size_t>(store_->ColumnCount()));
    } else {
        errorSet.curValues_.assign(static_cast<size_t>(store_->ColumnCount()), Variant::Null());
    }
    EReconcileError e(error.Message, error.ErrorCode, error.Context, 0);
    // The handler may change action and may edit the record in errorSet.
    OnReconcileError(&errorSet, &e, KindOf(status), action);
    // An edit the handler left open is posted or cancelled here, so raCorrect reads only settled
    // values.
    errorSet.CheckBrowseMode();
    // Applied before errorSet is closed, because raCorrect copies from its store.
    ApplyReconcileAction(action, error, slot, &errorSet);
    errorSet.Close();
    return action;
}

void TClientDataSet::ApplyReconcileAction(TReconcileAction action, const TUpdateError& error,
                                          uint32_t slot, const TClientDataSet* errorSet) {
    // The status is read before any action changes the slot.
    TUpdateStatus status = store_->Status(slot);
    switch (action) {
        // Both leave the record logged as it is; the stopping for raAbort is done by Reconcile.
        case TReconcileAction::raSkip:
        case TReconcileAction::raAbort:
            return;
        case TReconcileAction::raCancel:
            store_->RevertRecord(slot);
            return;
        case TReconcileAction::raCorrect: {
            // A deleted record has no values to correct, and an empty error store has nothing to
            // copy.
            if (status == TUpdateStatus::usDeleted) return;
            const TRecordStore& from = *errorSet->store_;
            if (from.Records().empty()) return;
            // An unmodified record is logged as modified first, so the copied values count as a
            // change.
            if (status == TUpdateStatus::usUnmodified) store_->LogModify(slot);
            CopyAcross(from, from.Records().front(), *store_, slot);
            // The handler corrected the record knowing the server's values: the next apply
            // matches those.
            if (int64_t orig = store_->Original(slot); orig >= 0 && error.HasCurrent)
                WriteValues(*store_, static_cast<uint32_t>(orig), error.Current);
            return;
        }
        case TReconcileAction::raRefresh:
            // Without server values the record is dropped from the store; otherwise a deleted
            // record is restored, the server's values written, and the change accepted so the
            // record leaves the log matching the server.
            if (!error.HasCurrent) {
                store_->DropRecord(slot);
                return;
            }
            if (status == TUpdateStatus::usDeleted) store_->RevertRecord(slot);
            WriteValues(*store_, slot, error.Current);
            store_->AcceptRecord(slot);
            return;
        case TReconcileAction::raMerge: {
            // Inserted records and errors that carry no server values are left unchanged.
            if (!error.HasCurrent || status == TUpdateStatus::usInserted) return;
            int64_t orig = store_->Original(slot);
            if (status == TUpdateStatus::usModified && orig >= 0) {
                auto o = static_cast<uint32_t>(orig);
                // The fields this client changed keep its values; the rest take the server's.
                for (int col = 0; col < store_->ColumnCount(); ++col) {
                    if (store_->Kind(col) == TStorageKind::Nested) continue;
                    // A column whose current value equals its original is one this client did not
                    // change. Example: originals A=1 B=2, client B=5, server A=3 B=2 give current
                    // A=3 B=5 and originals A=3 B=2.
                    if (store_->SameValue(slot, o, col) &&
                        static_cast<size_t>(col) < error.Current.size())
                        store_->SetValue(slot, col, error.Current[static_cast<size_t>(col)]);
                }
                WriteValues(*store_, o, error.Current);
            } else if (status == TUpdateStatus::usDeleted) {
                // For a delete the server's values go into the originals, or into the slot when
                // there are none, so the next apply deletes against them.
                if (orig >= 0)
                    WriteValues(*store_, static_cast<uint32_t>(orig), error.Current);
                else
                    WriteValues(*store_, slot, error.Current);
            }
            return;
        }
    }
}

}  // namespace kz
