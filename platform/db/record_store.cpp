// Column storage and the change log of a client data set's records.
#include "platform/db/record_store.h"

#include <algorithm>
#include <cstring>

#include "platform/rtl/sysutils.h"

namespace kz {

// Maps a field type to how its values are stored. Every type not listed, such as strings, bytes
// and blobs, falls to Text. Date and time types share Double with floats, ftBCD becomes a scaled
// 64-bit Currency, and ftWord and ftAutoInc share Int32.
TStorageKind StorageKindOf(TFieldType type) {
    switch (type) {
        case TFieldType::ftSmallint:
            return TStorageKind::Int16;
        case TFieldType::ftInteger:
        case TFieldType::ftWord:
        case TFieldType::ftAutoInc:
            return TStorageKind::Int32;
        case TFieldType::ftLargeint:
            return TStorageKind::Int64;
        case TFieldType::ftFloat:
        case TFieldType::ftCurrency:
        case TFieldType::ftDate:
        case TFieldType::ftTime:
        case TFieldType::ftDateTime:
            return TStorageKind::Double;
        case TFieldType::ftBCD:
            return TStorageKind::Currency;
        case TFieldType::ftBoolean:
            return TStorageKind::Bool;
        case TFieldType::ftDataSet:
            return TStorageKind::Nested;
        default:
            return TStorageKind::Text;
    }
}

namespace {
// Bytes per cell in a column's fixed buffer. It is 0 for Text and Nested, whose values live in the
// text cells and arena or in child stores; every method tests width to choose the fixed path.
int WidthOf(TStorageKind kind) {
    switch (kind) {
        case TStorageKind::Int16:
            return 2;
        case TStorageKind::Int32:
            return 4;
        case TStorageKind::Bool:
            return 1;
        case TStorageKind::Int64:
        case TStorageKind::Double:
        case TStorageKind::Currency:
            return 8;
        default:
            return 0;
    }
}

bool IsDateType(TFieldType t) {
    return t == TFieldType::ftDate || t == TFieldType::ftTime || t == TFieldType::ftDateTime;
}

bool IsBytesType(TFieldType t) {
    return t == TFieldType::ftBytes || t == TFieldType::ftVarBytes || t == TFieldType::ftBlob;
}

// Folds only ASCII a–z to upper case and compares the other bytes as unsigned values; a shorter
// string that is a prefix of the other sorts first. Example: "abc" against "ABD" gives 'C' < 'D',
// so -1; "ab" against "AB" gives 0.
int CompareNoCase(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}
}  // namespace

// Builds one column per field definition with its kind and width. No slots exist yet, so every
// per-slot vector starts empty.
TRecordStore::TRecordStore(const TFieldDefs& defs) : defs_(defs) {
    columns_.resize(static_cast<size_t>(defs_.Count()));
    for (int i = 0; i < defs_.Count(); ++i) {
        Column& c = columns_[static_cast<size_t>(i)];
        c.type = defs_[i].DataType;
        c.kind = StorageKindOf(c.type);
        c.width = WidthOf(c.kind);
    }
}

TRecordStore::~TRecordStore() = default;

// Reserves capacity only and adds no slots. Null bits take one 64-bit word per 64 slots, plus one
// for the remainder.
void TRecordStore::Reserve(size_t slots) {
    for (Column& c : columns_) {
        if (c.width) c.fixed.reserve(slots * static_cast<size_t>(c.width));
        if (c.kind == TStorageKind::Text) c.text.reserve(slots);
        c.nulls.reserve(slots / 64 + 1);
    }
    status_.reserve(slots);
    records_.reserve(slots);
}

// Adds one slot to every column and returns its number; slot numbers only grow. The new slot
// starts null in every column, with a zero text cell and no nested store, and is unmodified. It is
// not a record until AppendRecord, InsertRecord or LoadRecord places it.
uint32_t TRecordStore::NewSlot() {
    uint32_t slot = slotCount_++;
    for (Column& c : columns_) {
        if (c.width)
            c.fixed.resize(c.fixed.size() + static_cast<size_t>(c.width));
        else if (c.kind == TStorageKind::Text)
            c.text.push_back(0);
        else
            c.nested.emplace_back();
        // A slot that starts a new 64-bit word needs that word first; for example, slot 64 pushes
        // word 1 before its bit is set.
        if ((slot & 63) == 0) c.nulls.push_back(0);
        c.nulls[slot >> 6] |= uint64_t{1} << (slot & 63);
    }
    status_.push_back(static_cast<uint8_t>(TUpdateStatus::usUnmodified));
    return slot;
}

// Unlike NewSlot, this grows the null words once. New words are filled with ones, and the loop
// sets the bits left in the last partial word.
uint32_t TRecordStore::NewSlots(uint32_t n) {
    uint32_t first = slotCount_;
    slotCount_ += n;
    for (Column& c : columns_) {
        if (c.width)
            c.fixed.resize(c.fixed.size() + static_cast<size_t>(n) * static_cast<size_t>(c.width));
        else if (c.kind == TStorageKind::Text)
            c.text.resize(c.text.size() + n);
        else
            c.nested.resize(c.nested.size() + n);
        c.nulls.resize((slotCount_ + 63) / 64, ~uint64_t{0});
        // Example: first = 60, n = 10 gives slotCount_ 70. Word 1 is new and all ones, and the
        // loop sets bits 60–63 of word 0 and stops at 64. With first = 64, the loop does nothing.
        for (uint32_t s = first; s < slotCount_ && (s & 63) != 0; ++s)
            c.nulls[s >> 6] |= uint64_t{1} << (s & 63);
    }
    status_.resize(slotCount_, static_cast<uint8_t>(TUpdateStatus::usUnmodified));
    return first;
}

// An estimate built from container capacities plus per-entry figures, recursing into every nested
// store a column holds.
size_t TRecordStore::MemoryUsed() const {
    size_t n = sizeof(*this) + records_.capacity() * 4 + status_.capacity() +
               originals_.size() * 16 + log_.capacity() * 4;
    for (const Column& c : columns_) {
        n += sizeof(Column) + c.fixed.capacity() + c.text.capacity() * 8 + c.arena.capacity() +
             c.nulls.capacity() * 8 + c.nested.capacity() * sizeof(void*);
        for (const auto& s : c.nested)
            if (s) n += s->MemoryUsed();
    }
    return n;
}

void TRecordStore::CopySlot(uint32_t dst, uint32_t src) {
    for (int col = 0; col < ColumnCount(); ++col) {
        Column& c = columns_[static_cast<size_t>(col)];
        if (c.kind == TStorageKind::Nested) continue;
        // A null source makes the destination null. For Text this also zeroes the cell, so the old
        // arena bytes of dst are no longer used.
        if (IsNull(src, col)) {
            SetNull(dst, col);
        } else if (c.width) {
            std::memcpy(&c.fixed[dst * static_cast<size_t>(c.width)],
                        &c.fixed[src * static_cast<size_t>(c.width)], static_cast<size_t>(c.width));
            SetNotNull(c, dst);
        } else {
            // Copies the bytes: a later in-place overwrite of one slot must not change the other.
            std::string copy(GetText(src, col));
            // SetText may append to the arena, and a reallocation would leave a view into the old
            // buffer dangling, so the copy must be taken first.
            SetText(dst, col, copy);
        }
    }
}

// Reads the cell by the column's width. Bool yields 0 or 1, and the default case reads Int64 and
// Currency cells as raw 8 bytes. The null bit is not checked; callers test IsNull first.
int64_t TRecordStore::GetInt(uint32_t slot, int col) const {
    const Column& c = columns_[static_cast<size_t>(col)];
    const uint8_t* p = &c.fixed[slot * static_cast<size_t>(c.width)];
    switch (c.kind) {
        case TStorageKind::Int16: {
            int16_t v;
            std::memcpy(&v, p, 2);
            return v;
        }
        case TStorageKind::Int32: {
            int32_t v;
            std::memcpy(&v, p, 4);
            return v;
        }
        case TStorageKind::Bool:
            return *p;
        default: {
            int64_t v;
            std::memcpy(&v, p, 8);
            return v;
        }
    }
}

// Assumes an 8-byte column, so the cell is at slot * 8.
double TRecordStore::GetDouble(uint32_t slot, int col) const {
    const Column& c = columns_[static_cast<size_t>(col)];
    double v;
    std::memcpy(&v, &c.fixed[slot * 8u], 8);
    return v;
}

// Returns the scaled integer exactly as SetCurrency stored it.
int64_t TRecordStore::GetCurrency(uint32_t slot, int col) const {
    const Column& c = columns_[static_cast<size_t>(col)];
    int64_t v;
    std::memcpy(&v, &c.fixed[slot * 8u], 8);
    return v;
}

// Bool cells are one byte wide, so the slot number is the byte index.
bool TRecordStore::GetBool(uint32_t slot, int col) const {
    return columns_[static_cast<size_t>(col)].fixed[slot] != 0;
}

// The cell holds the offset in its high 32 bits and the length in its low 32 bits. Example: (100
// << 32) | 5 views arena bytes 100–104. A null or new cell is 0, which gives an empty view. Any
// later append to the arena may invalidate the view.
std::string_view TRecordStore::GetText(uint32_t slot, int col) const {
    const Column& c = columns_[static_cast<size_t>(col)];
    uint64_t cell = c.text[slot];
    return std::string_view(c.arena.data() + (cell >> 32), static_cast<size_t>(cell & 0xFFFFFFFFu));
}

// Fixed cells keep their old bytes under the null bit. A text cell is reset to 0, so the next
// SetText appends instead of writing over the abandoned bytes.
void TRecordStore::SetNull(uint32_t slot, int col) {
    Column& c = columns_[static_cast<size_t>(col)];
    c.nulls[slot >> 6] |= uint64_t{1} << (slot & 63);
    if (c.kind == TStorageKind::Text) c.text[slot] = 0;
}

// Narrows to the column's width, so out-of-range values wrap. Example: 70000 into Int16 stores
// 4464. Int64 and Currency columns take the raw 8 bytes.
void TRecordStore::SetInt(uint32_t slot, int col, int64_t v) {
    Column& c = columns_[static_cast<size_t>(col)];
    uint8_t* p = &c.fixed[slot * static_cast<size_t>(c.width)];
    switch (c.kind) {
        case TStorageKind::Int16: {
            auto x = static_cast<int16_t>(v);
            std::memcpy(p, &x, 2);
            break;
        }
        case TStorageKind::Int32: {
            auto x = static_cast<int32_t>(v);
            std::memcpy(p, &x, 4);
            break;
        }
        case TStorageKind::Bool:
            *p = v != 0;
            break;
        case TStorageKind::Double: {
            auto x = static_cast<double>(v);
            std::memcpy(p, &x, 8);
            break;
        }
        default:
            std::memcpy(p, &v, 8);
    }
    SetNotNull(c, slot);
}

void TRecordStore::SetDouble(uint32_t slot, int col, double v) {
    Column& c = columns_[static_cast<size_t>(col)];
    std::memcpy(&c.fixed[slot * 8u], &v, 8);
    SetNotNull(c, slot);
}

void TRecordStore::SetCurrency(uint32_t slot, int col, int64_t scaled) {
    Column& c = columns_[static_cast<size_t>(col)];
    std::memcpy(&c.fixed[slot * 8u], &scaled, 8);
    SetNotNull(c, slot);
}

void TRecordStore::SetBool(uint32_t slot, int col, bool v) {
    Column& c = columns_[static_cast<size_t>(col)];
    c.fixed[slot] = v ? 1 : 0;
    SetNotNull(c, slot);
}

// Reuses the slot's arena space when the cell is not null and the new text fits; otherwise it
// appends. Example: a cell at offset 100 with length 10, set to "abc", keeps offset 100 with
// length 3. A 20-byte text instead goes to the arena's end, and the old 10 bytes stay unused.
void TRecordStore::SetText(uint32_t slot, int col, std::string_view v) {
    Column& c = columns_[static_cast<size_t>(col)];
    uint64_t cell = c.text[slot];
    size_t oldLen = static_cast<size_t>(cell & 0xFFFFFFFFu);
    if (!IsNull(slot, col) && v.size() <= oldLen) {
        // Shorter or equal texts are written in place so that editing does not grow the arena.
        std::memcpy(c.arena.data() + (cell >> 32), v.data(), v.size());
        c.text[slot] = (cell & ~uint64_t{0xFFFFFFFFu}) | v.size();
    } else {
        // Offsets must fit in 32 bits. The check throws before the arena or cell changes, so the
        // slot keeps its previous value.
        if (c.arena.size() + v.size() > 0xFFFFFFFFu)
            throw EDatabaseError("Text storage of column '" + defs_[col].Name + "' is full");
        uint64_t off = c.arena.size();
        c.arena.append(v);
        c.text[slot] = off << 32 | v.size();
    }
    SetNotNull(c, slot);
}

// Null cells give a Null variant. Date types are tagged as dates, and byte types are returned as
// CP_BYTES AnsiStrings. Nested columns also give Null, because their records are reached through
// Nested or FindNested.
Variant TRecordStore::GetValue(uint32_t slot, int col) const {
    if (IsNull(slot, col)) return Variant::Null();
    const Column& c = columns_[static_cast<size_t>(col)];
    switch (c.kind) {
        case TStorageKind::Int16:
            return Variant(static_cast<int16_t>(GetInt(slot, col)));
        case TStorageKind::Int32:
            return Variant(static_cast<int32_t>(GetInt(slot, col)));
        case TStorageKind::Int64:
            return Variant(GetInt(slot, col));
        case TStorageKind::Double:
            if (IsDateType(c.type)) return Variant::Date(GetDouble(slot, col));
            return Variant(GetDouble(slot, col));
        case TStorageKind::Currency:
            return Variant(Currency{GetCurrency(slot, col)});
        case TStorageKind::Bool:
            return Variant(GetBool(slot, col));
        case TStorageKind::Text:
            if (IsBytesType(c.type))
                return Variant(AnsiString{std::string(GetText(slot, col)), CP_BYTES});
            return Variant(std::string(GetText(slot, col)));
        case TStorageKind::Nested:
            return Variant::Null();
    }
    return Variant::Null();
}

// Empty or null variants null the cell. Integer kinds convert through AsInt64 and then narrow in
// SetInt. Text takes an AnsiString's raw bytes when it is marked CP_BYTES or the column holds
// bytes, and converts with AsString otherwise. A value for a Nested column is ignored.
void TRecordStore::SetValue(uint32_t slot, int col, const Variant& v) {
    if (v.IsEmptyOrNull()) {
        SetNull(slot, col);
        return;
    }
    const Column& c = columns_[static_cast<size_t>(col)];
    switch (c.kind) {
        case TStorageKind::Int16:
        case TStorageKind::Int32:
        case TStorageKind::Int64:
            SetInt(slot, col, v.AsInt64());
            break;
        case TStorageKind::Double:
            SetDouble(slot, col, IsDateType(c.type) ? v.AsDateTime() : v.AsDouble());
            break;
        case TStorageKind::Currency:
            SetCurrency(slot, col, v.AsCurrency().scaled);
            break;
        case TStorageKind::Bool:
            SetBool(slot, col, v.AsBoolean());
            break;
        case TStorageKind::Text:
            if (const AnsiString* a = v.GetAnsi();
                a && (a->codePage == CP_BYTES || IsBytesType(c.type)))
                SetText(slot, col, a->bytes);
            else
                SetText(slot, col, v.AsString());
            break;
        case TStorageKind::Nested:
            break;
    }
}

// Two nulls are equal, and a null never equals a value. Doubles compare with ==, so 0.0 equals
// -0.0; other fixed cells compare byte by byte, and texts by bytes. Nested cells always count as
// equal.
bool TRecordStore::SameValue(uint32_t a, uint32_t b, int col) const {
    bool na = IsNull(a, col), nb = IsNull(b, col);
    if (na || nb) return na == nb;
    const Column& c = columns_[static_cast<size_t>(col)];
    if (c.width) {
        if (c.kind == TStorageKind::Double) return GetDouble(a, col) == GetDouble(b, col);
        return std::memcmp(&c.fixed[a * static_cast<size_t>(c.width)],
                           &c.fixed[b * static_cast<size_t>(c.width)],
                           static_cast<size_t>(c.width)) == 0;
    }
    if (c.kind == TStorageKind::Text) return GetText(a, col) == GetText(b, col);
    return true;
}

// Returns -1, 0 or 1, with nulls sorting before any value. Bool cells are compared as integers 0
// and 1, and Nested cells always compare equal.
int TRecordStore::Compare(uint32_t a, uint32_t b, int col, bool caseInsensitive) const {
    bool na = IsNull(a, col), nb = IsNull(b, col);
    if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
    switch (columns_[static_cast<size_t>(col)].kind) {
        case TStorageKind::Int16:
        case TStorageKind::Int32:
        case TStorageKind::Int64:
        case TStorageKind::Bool: {
            int64_t x = GetInt(a, col), y = GetInt(b, col);
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        case TStorageKind::Currency: {
            int64_t x = GetCurrency(a, col), y = GetCurrency(b, col);
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        case TStorageKind::Double: {
            double x = GetDouble(a, col), y = GetDouble(b, col);
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        case TStorageKind::Text: {
            std::string_view x = GetText(a, col), y = GetText(b, col);
            if (caseInsensitive) return CompareNoCase(x, y);
            int r = x.compare(y);
            return r < 0 ? -1 : (r > 0 ? 1 : 0);
        }
        case TStorageKind::Nested:
            return 0;
    }
    return 0;
}

// Creates the child store from the field's child definitions on first use. Every call clears the
// null bit, so even an empty child counts as present.
TRecordStore& TRecordStore::Nested(uint32_t slot, int col) {
    Column& c = columns_[static_cast<size_t>(col)];
    auto& p = c.nested[slot];
    if (!p) p = std::make_unique<TRecordStore>(defs_[col].ChildDefs());
    SetNotNull(c, slot);
    return *p;
}

// Never creates a store; returns null when Nested has not been called for this cell.
const TRecordStore* TRecordStore::FindNested(uint32_t slot, int col) const {
    return columns_[static_cast<size_t>(col)].nested[slot].get();
}

// A linear search for `before`; when it is absent, `find` yields end() and the slot is appended.
// Only the order and the live count change; status and log stay untouched.
void TRecordStore::InsertRecord(uint32_t slot, uint32_t before) {
    auto it = std::find(records_.begin(), records_.end(), before);
    records_.insert(it, slot);
    ++liveCount_;
}

int64_t TRecordStore::Original(uint32_t slot) const {
    auto it = originals_.find(slot);
    return it == originals_.end() ? -1 : static_cast<int64_t>(it->second);
}

// Only the first change of an unmodified record copies its values into a fresh slot outside
// records_. Later calls, and calls for inserted or deleted records, do nothing, so the original
// keeps the values from fetch time. Nested stores are not copied.
void TRecordStore::LogModify(uint32_t slot) {
    if (Status(slot) != TUpdateStatus::usUnmodified) return;
    uint32_t orig = NewSlot();
    CopySlot(orig, slot);
    originals_[slot] = orig;
    status_[slot] = static_cast<uint8_t>(TUpdateStatus::usModified);
    log_.push_back(slot);
}

// Records no original. The caller places the slot with AppendRecord or InsertRecord, which counts
// it as live.
void TRecordStore::LogInsert(uint32_t slot) {
    status_[slot] = static_cast<uint8_t>(TUpdateStatus::usInserted);
    log_.push_back(slot);
}

// The live count drops in every case. An inserted record disappears from the log and from
// records_, leaving an orphaned slot. A modified record is already logged and keeps its place and
// original. Any other record is logged now.
bool TRecordStore::LogDelete(uint32_t slot) {
    --liveCount_;
    switch (Status(slot)) {
        case TUpdateStatus::usInserted:
            RemoveFromLog(slot);
            EraseRecord(slot);
            return false;
        case TUpdateStatus::usModified:
            status_[slot] = static_cast<uint8_t>(TUpdateStatus::usDeleted);
            return true;
        default:
            status_[slot] = static_cast<uint8_t>(TUpdateStatus::usDeleted);
            log_.push_back(slot);
            return true;
    }
}

// Appends in load order. Deleted records are not counted live, every changed status enters the log
// in that order, and a non-negative original becomes the record's original slot.
void TRecordStore::LoadRecord(uint32_t slot, TUpdateStatus status, int64_t original) {
    records_.push_back(slot);
    status_[slot] = static_cast<uint8_t>(status);
    if (status != TUpdateStatus::usDeleted) ++liveCount_;
    if (status != TUpdateStatus::usUnmodified) log_.push_back(slot);
    if (original >= 0) originals_[slot] = static_cast<uint32_t>(original);
}

// Counts the record out unless it was already deleted. Its original slot, if any, stays allocated,
// because slots are never reused.
void TRecordStore::DropRecord(uint32_t slot) {
    if (Status(slot) != TUpdateStatus::usDeleted) --liveCount_;
    RemoveFromLog(slot);
    originals_.erase(slot);
    EraseRecord(slot);
    status_[slot] = static_cast<uint8_t>(TUpdateStatus::usUnmodified);
}

// Includes the nested stores of every slot in records_, deleted records among them. Original slots
// are not in records_, so their nested stores are not counted.
int TRecordStore::ChangeCount() const {
    int n = static_cast<int>(log_.size());
    for (int col = 0; col < ColumnCount(); ++col) {
        const Column& c = columns_[static_cast<size_t>(col)];
        if (c.kind != TStorageKind::Nested) continue;
        for (uint32_t slot : records_)
            if (const auto& s = c.nested[slot]) n += s->ChangeCount();
    }
    return n;
}

void TRecordStore::RemoveFromLog(uint32_t slot) {
    log_.erase(std::remove(log_.begin(), log_.end(), slot), log_.end());
}

void TRecordStore::EraseRecord(uint32_t slot) {
    records_.erase(std::remove(records_.begin(), records_.end(), slot), records_.end());
}

// Nested stores are cancelled first, even for an unmodified record. An inserted record leaves
// records_ and the live count. A deleted record becomes live again, and it gets its old values
// back only if it has an original, meaning it was modified before the delete.
void TRecordStore::RevertRecord(uint32_t slot) {
    for (int col = 0; col < ColumnCount(); ++col)
        if (Kind(col) == TStorageKind::Nested)
            if (auto& s = columns_[static_cast<size_t>(col)].nested[slot]) s->CancelUpdates();
    TUpdateStatus st = Status(slot);
    if (st == TUpdateStatus::usUnmodified) return;
    RemoveFromLog(slot);
    if (st == TUpdateStatus::usInserted) {
        EraseRecord(slot);
        --liveCount_;
        status_[slot] = static_cast<uint8_t>(TUpdateStatus::usUnmodified);
        return;
    }
    if (st == TUpdateStatus::usDeleted) ++liveCount_;
    if (auto it = originals_.find(slot); it != originals_.end()) {
        CopySlot(slot, it->second);
        originals_.erase(it);
    }
    status_[slot] = static_cast<uint8_t>(TUpdateStatus::usUnmodified);
}

// Nested stores are merged first. A deleted record leaves records_ now; the live count already
// dropped when it was deleted.
void TRecordStore::AcceptRecord(uint32_t slot) {
    for (int col = 0; col < ColumnCount(); ++col)
        if (Kind(col) == TStorageKind::Nested)
            if (auto& s = columns_[static_cast<size_t>(col)].nested[slot]) s->MergeChangeLog();
    TUpdateStatus st = Status(slot);
    if (st == TUpdateStatus::usUnmodified) return;
    RemoveFromLog(slot);
    originals_.erase(slot);
    if (st == TUpdateStatus::usDeleted) EraseRecord(slot);
    status_[slot] = static_cast<uint8_t>(TUpdateStatus::usUnmodified);
}

// Iterates over copies because RevertRecord edits log_ and records_. The second pass reaches
// unmodified records whose nested stores hold changes.
void TRecordStore::CancelUpdates() {
    std::vector<uint32_t> log = log_;
    for (uint32_t slot : log)
        RevertRecord(slot);
    for (uint32_t slot : std::vector<uint32_t>(records_))
        RevertRecord(slot);
}

// Same two passes as CancelUpdates: the log copy first, then every record for nested changes.
void TRecordStore::MergeChangeLog() {
    std::vector<uint32_t> log = log_;
    for (uint32_t slot : log)
        AcceptRecord(slot);
    for (uint32_t slot : std::vector<uint32_t>(records_))
        AcceptRecord(slot);
}

}  // namespace kz
