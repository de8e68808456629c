// TRecordStore: the compact in-memory records of a client data set, column by column, with the
// change log (update status and original values per record) kept beside them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/db/field_defs.h"
#include "platform/rtl/variant.h"

namespace kz {

// How a column keeps its values: fixed-width cells, or offsets into a byte arena for texts.
enum class TStorageKind : uint8_t { Int16, Int32, Int64, Double, Currency, Bool, Text, Nested };
TStorageKind StorageKindOf(TFieldType type);

// A record lives in a slot; slots are never reused, so a slot number is a stable identity
// (bookmarks hold it). Besides the live records, slots hold original values and edit copies.
class TRecordStore {
  public:
    explicit TRecordStore(const TFieldDefs& defs);
    ~TRecordStore();
    TRecordStore(const TRecordStore&) = delete;
    TRecordStore& operator=(const TRecordStore&) = delete;

    const TFieldDefs& FieldDefs() const { return defs_; }
    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    TStorageKind Kind(int col) const { return columns_[static_cast<size_t>(col)].kind; }
    TFieldType Type(int col) const { return columns_[static_cast<size_t>(col)].type; }

    uint32_t NewSlot();
    // n new slots at once (all null); returns the first.
    uint32_t NewSlots(uint32_t n);
    uint32_t SlotCount() const { return slotCount_; }
    void Reserve(size_t slots);
    // Room for that many more text bytes in a column, so that loading copies each text once.
    void ReserveText(int col, size_t bytes) {
        std::string& a = columns_[static_cast<size_t>(col)].arena;
        a.reserve(a.size() + bytes);
    }
    // Text bytes a column holds so far.
    size_t TextBytes(int col) const { return columns_[static_cast<size_t>(col)].arena.size(); }
    // Copies the values of src into dst; nested records stay with their slot.
    void CopySlot(uint32_t dst, uint32_t src);
    // Bytes held by the store, for the memory figures of the benchmarks.
    size_t MemoryUsed() const;

    bool IsNull(uint32_t slot, int col) const {
        const Column& c = columns_[static_cast<size_t>(col)];
        return (c.nulls[slot >> 6] >> (slot & 63) & 1) != 0;
    }
    int64_t GetInt(uint32_t slot, int col) const;
    double GetDouble(uint32_t slot, int col) const;
    int64_t GetCurrency(uint32_t slot, int col) const;
    bool GetBool(uint32_t slot, int col) const;
    std::string_view GetText(uint32_t slot, int col) const;
    void SetNull(uint32_t slot, int col);
    void SetInt(uint32_t slot, int col, int64_t v);
    void SetDouble(uint32_t slot, int col, double v);
    void SetCurrency(uint32_t slot, int col, int64_t scaled);
    void SetBool(uint32_t slot, int col, bool v);
    void SetText(uint32_t slot, int col, std::string_view v);
    // The value as the field of that type presents it (Null for a null cell).
    Variant GetValue(uint32_t slot, int col) const;
    // Converts by the variant rules; EVariantError when the value does not fit the column.
    void SetValue(uint32_t slot, int col, const Variant& v);
    bool SameValue(uint32_t a, uint32_t b, int col) const;
    // Order of two cells of one column: nulls first; texts by bytes or without case.
    int Compare(uint32_t a, uint32_t b, int col, bool caseInsensitive) const;
    // The nested records of a data-set column; created on first use.
    TRecordStore& Nested(uint32_t slot, int col);
    const TRecordStore* FindNested(uint32_t slot, int col) const;

    // Live records in their natural order; deleted ones stay here, marked, until the change
    // log is merged, so that cancelling a delete puts the record back where it was.
    const std::vector<uint32_t>& Records() const { return records_; }
    void AppendRecord(uint32_t slot) {
        records_.push_back(slot);
        ++liveCount_;
    }
    // Places slot before the record `before` (appends when before is not a record).
    void InsertRecord(uint32_t slot, uint32_t before);

    // ---- change log ----
    TUpdateStatus Status(uint32_t slot) const { return static_cast<TUpdateStatus>(status_[slot]); }
    // Slot of the values the record had when it was fetched; -1 when it has none.
    int64_t Original(uint32_t slot) const;
    // Call before the first change of a fetched record is written.
    void LogModify(uint32_t slot);
    void LogInsert(uint32_t slot);
    // Returns false when the record was inserted since the last merge: it is then gone.
    bool LogDelete(uint32_t slot);
    // Records with pending changes, in the order of their first change.
    const std::vector<uint32_t>& ChangeLog() const { return log_; }
    // Changes of this store and of every nested store.
    int ChangeCount() const;
    // Forgets the changes of one record: back to its original values, or removed when it was
    // inserted. Nested changes of the record are cancelled too.
    void RevertRecord(uint32_t slot);
    // Takes the current values as the new originals, recursively.
    void AcceptRecord(uint32_t slot);
    void CancelUpdates();
    void MergeChangeLog();
    // Adds a decoded record with its change-log state (original: slot of its original values
    // or -1).
    void LoadRecord(uint32_t slot, TUpdateStatus status, int64_t original);
    // Removes a record without a trace in the change log.
    void DropRecord(uint32_t slot);
    // Number of records that are not deleted.
    int LiveCount() const { return liveCount_; }

  private:
    struct Column {
        TStorageKind kind;
        TFieldType type;
        int width = 0;
        std::vector<uint8_t> fixed;
        std::vector<uint64_t> text;  // offset << 32 | length into arena
        std::string arena;
        std::vector<std::unique_ptr<TRecordStore>> nested;
        std::vector<uint64_t> nulls;
    };
    void SetNotNull(Column& c, uint32_t slot) {
        c.nulls[slot >> 6] &= ~(uint64_t{1} << (slot & 63));
    }
    void RemoveFromLog(uint32_t slot);
    void EraseRecord(uint32_t slot);

    TFieldDefs defs_;
    std::vector<Column> columns_;
    uint32_t slotCount_ = 0;
    std::vector<uint32_t> records_;
    std::vector<uint8_t> status_;
    std::unordered_map<uint32_t, uint32_t> originals_;
    std::vector<uint32_t> log_;
    int liveCount_ = 0;
};

}  // namespace kz
