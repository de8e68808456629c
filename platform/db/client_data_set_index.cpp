// TClientDataSet: the active order of the records (index field names and index definitions),
// kept as records are posted, and the searches over the records.
#include <algorithm>
#include <bit>

#include "platform/db/client_data_set.h"
#include "platform/rtl/sysutils.h"

namespace kz {

namespace {
// True when name is one of the field names in list; SameText makes the match ignore case.
bool ListHas(std::string_view list, std::string_view name) {
    for (const std::string& n : SplitFieldNames(list))
        if (SameText(n, name)) return true;
    return false;
}
// Sorting by words: each key of a record becomes one 64-bit word whose unsigned order is the
// key's order (descending keys inverted), and a bit per key says whether it comes before or
// after the other records' nulls. The records are then sorted as small fixed-size items
// holding their words, so that comparing two records reads no column and builds no value.
// Only texts longer than their word compare their bytes, and only when the words tie. The
// order is exactly that of CompareSlots, with equal keys in slot order.

constexpr uint64_t kSignBit = uint64_t{1} << 63;

// Flipping the sign bit maps signed order onto unsigned order: -1 becomes 0x7FFF…FF and 0 becomes
// 0x8000…00, so -1 still comes first.
uint64_t IntWord(int64_t v) {
    return static_cast<uint64_t>(v) ^ kSignBit;
}

uint64_t DoubleWord(double d) {
    if (d == 0) d = 0;  // -0 and +0 are the same key
    auto bits = std::bit_cast<uint64_t>(d);
    return (bits & kSignBit) ? ~bits : bits | kSignBit;
}

// The first 7 bytes (folded to upper case for a case-insensitive key), then the length up to 8:
// texts shorter than 8 bytes are equal exactly when their words are.
uint64_t TextWord(std::string_view s, bool fold) {
    // Example: "ab" with folding gives bytes 41 42 00 00 00 00 00 and then length 2. A text's
    // missing bytes are zero, so "a" (41 00…) sorts before "ab" (41 42…).
    uint64_t w = 0;
    for (size_t i = 0; i < 7; ++i) {
        auto c = static_cast<unsigned char>(i < s.size() ? s[i] : 0);
        // Only ASCII a to z are folded; every other byte keeps its value.
        if (fold && c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 32);
        w = w << 8 | c;
    }
    // The length is capped at 8, so every text of 8 bytes or more carries the same low byte, which
    // the sort's tie check reads.
    return w << 8 | std::min<size_t>(s.size(), 8);
}

template <size_t K>
struct TSortItem {
    // One word per key, in key order, compared as unsigned numbers.
    uint64_t words[K];
    uint32_t slot;
    uint32_t after;  // bit k: key k sorts after the same key of a null (non-null ascending)
};

template <size_t K, typename Key>
void SortByWords(const TRecordStore& store, const std::vector<Key>& keys,
                 std::vector<uint32_t>& view) {
    // Items start with the view's slots in view order. K is 1 to 4, the counts RebuildView sends
    // here, and after holds one bit per key.
    std::vector<TSortItem<K>> items(view.size());
    for (size_t i = 0; i < view.size(); ++i) {
        items[i].slot = view[i];
        items[i].after = 0;
    }
    // Only text keys can have equal words yet different values, so only they are marked for a byte
    // comparison on ties.
    bool textTies[K] = {};
    for (size_t k = 0; k < K; ++k) {
        const Key& key = keys[k];
        TStorageKind kind = store.Kind(key.col);
        textTies[k] = kind == TStorageKind::Text;
        // A descending key's words are inverted, so the ascending unsigned sort yields descending
        // values.
        uint64_t flip = key.desc ? ~uint64_t{0} : 0;
        for (TSortItem<K>& it : items) {
            uint32_t slot = it.slot;
            bool null = store.IsNull(slot, key.col);
            // A null key keeps word 0 (inverted when descending). The after bit, not the word,
            // places nulls.
            uint64_t w = 0;
            if (!null) {
                switch (kind) {
                    case TStorageKind::Int16:
                    case TStorageKind::Int32:
                    case TStorageKind::Int64:
                    case TStorageKind::Bool:
                        w = IntWord(store.GetInt(slot, key.col));
                        break;
                    case TStorageKind::Currency:
                        w = IntWord(store.GetCurrency(slot, key.col));
                        break;
                    case TStorageKind::Double:
                        w = DoubleWord(store.GetDouble(slot, key.col));
                        break;
                    case TStorageKind::Text:
                        w = TextWord(store.GetText(slot, key.col), key.caseIns);
                        break;
                    case TStorageKind::Nested:
                        break;
                }
            }
            it.words[k] = w ^ flip;
            // The bit is set for a non-null value of an ascending key and for a null of a
            // descending key. Nulls therefore come first when ascending and last when descending.
            it.after |= static_cast<uint32_t>(null == key.desc) << k;
        }
    }
    std::sort(items.begin(), items.end(), [&](const TSortItem<K>& a, const TSortItem<K>& b) {
        for (size_t k = 0; k < K; ++k) {
            // The null bit is compared before the word, so nulls and values never interleave
            // whatever their words hold.
            uint32_t x = a.after >> k & 1, y = b.after >> k & 1;
            if (x != y) return x < y;
            if (a.words[k] != b.words[k]) return a.words[k] < b.words[k];
            // Equal words of texts of 8 bytes or more: the bytes decide.
            if (textTies[k]) {
                const Key& key = keys[k];
                // The word is un-inverted so that its length byte can be read. A length byte of 8
                // means both texts are at least 8 bytes long and share their first 7 (folded)
                // bytes. The bit test holds only for non-null keys, since the bit equals desc
                // exactly for nulls.
                uint64_t w = key.desc ? ~a.words[k] : a.words[k];
                if ((w & 0xFF) == 8 && x != static_cast<uint32_t>(key.desc)) {
                    int r = store.Compare(a.slot, b.slot, key.col, key.caseIns);
                    // The store's result is negated for descending keys, as in CompareSlots.
                    if (r != 0) return key.desc ? r > 0 : r < 0;
                }
            }
        }
        // Records whose keys all tie fall back to slot number, the same tie rule as SlotLess.
        return a.slot < b.slot;
    });
    for (size_t i = 0; i < items.size(); ++i)
        view[i] = items[i].slot;
}

}  // namespace

// IndexFieldNames wins over IndexName. When both are empty, or the name is DEFAULT_ORDER, there
// are no keys. Keys are built in a local list, so a missing field or index raises before sortKeys_
// or uniqueIndex_ change.
void TClientDataSet::BuildSortKeys() {
    std::vector<SortKey> keys;
    bool unique = false;
    auto column = [&](const std::string& name) {
        int col = FieldDefs().IndexOf(name);
        if (col < 0) DatabaseError("Field '" + name + "' not found", Name());
        if (FieldDefs()[col].DataType == TFieldType::ftDataSet)
            DatabaseError("Field '" + name + "' cannot be used in an index", Name());
        return col;
    };
    // Plain field names give ascending, case-sensitive keys and never a unique index.
    if (!indexFieldNames_.empty()) {
        for (const std::string& n : SplitFieldNames(indexFieldNames_))
            keys.push_back({column(n), false, false});
    } else if (!indexName_.empty() && !SameText(indexName_, "DEFAULT_ORDER")) {
        const TIndexDef* def = indexDefs_.Find(indexName_);
        if (!def) DatabaseError("Index '" + indexName_ + "' not found", Name());
        // The index-wide descending or case-insensitive options apply to every field. Otherwise
        // DescFields and CaseInsFields pick fields one by one.
        bool allDesc = def->Options.Contains(TIndexOption::ixDescending);
        bool allCi = def->Options.Contains(TIndexOption::ixCaseInsensitive);
        for (const std::string& n : SplitFieldNames(def->Fields))
            keys.push_back({column(n), allDesc || ListHas(def->DescFields, n),
                            allCi || ListHas(def->CaseInsFields, n)});
        // Only a definition marked unique or primary makes CheckUnique look for duplicates.
        unique = def->Options.Contains(TIndexOption::ixUnique) ||
                 def->Options.Contains(TIndexOption::ixPrimary);
    }
    sortKeys_ = std::move(keys);
    uniqueIndex_ = unique;
}

// The first key that differs decides, and a descending key negates the store's result. 0 means
// every key is equal.
int TClientDataSet::CompareSlots(uint32_t a, uint32_t b) const {
    for (const SortKey& k : sortKeys_) {
        int r = store_->Compare(a, b, k.col, k.caseIns);
        if (r != 0) return k.desc ? -r : r;
    }
    return 0;
}

// Distinct slots are never equal here, so this is a strict total order, which PlaceInView's binary
// search relies on.
bool TClientDataSet::SlotLess(uint32_t a, uint32_t b) const {
    int r = CompareSlots(a, b);
    // Equal keys keep the order in which the records came.
    return r != 0 ? r < 0 : a < b;
}

void TClientDataSet::RebuildView() {
    // Records marked deleted stay in the store but are left out of the view.
    view_.clear();
    if (!store_) return;
    view_.reserve(static_cast<size_t>(store_->LiveCount()));
    for (uint32_t slot : store_->Records())
        if (store_->Status(slot) != TUpdateStatus::usDeleted) view_.push_back(slot);
    // With no keys, the view keeps the order in which Records() yields the slots.
    if (sortKeys_.empty()) return;
    // One to four keys use the word sort. More keys fall back to SlotLess, which reads columns on
    // every comparison.
    switch (sortKeys_.size()) {
        case 1:
            SortByWords<1>(*store_, sortKeys_, view_);
            return;
        case 2:
            SortByWords<2>(*store_, sortKeys_, view_);
            return;
        case 3:
            SortByWords<3>(*store_, sortKeys_, view_);
            return;
        case 4:
            SortByWords<4>(*store_, sortKeys_, view_);
            return;
        default:
            std::sort(view_.begin(), view_.end(),
                      [this](uint32_t a, uint32_t b) { return SlotLess(a, b); });
    }
}

// The hint is ignored. view_ must already be in SlotLess order; upper_bound puts the slot after
// equal-keyed records with lower slot numbers.
int TClientDataSet::PlaceInView(uint32_t slot, int) {
    auto it = std::upper_bound(view_.begin(), view_.end(), slot,
                               [this](uint32_t a, uint32_t b) { return SlotLess(a, b); });
    int at = static_cast<int>(it - view_.begin());
    view_.insert(it, slot);
    return at;
}

// Nothing is checked without a unique index and its keys.
void TClientDataSet::CheckUnique(uint32_t candidate) const {
    if (!uniqueIndex_ || sortKeys_.empty()) return;
    int64_t self = CurrentSlot();
    // equal_range compares keys only, with no slot tie-break, so it spans every record whose key
    // equals the candidate's. view_ must be sorted by those keys.
    auto range =
        std::equal_range(view_.begin(), view_.end(), candidate,
                         [this](uint32_t a, uint32_t b) { return CompareSlots(a, b) < 0; });
    // While inserting, any equal record is a violation. Otherwise only the cursor's own record may
    // share the key.
    for (auto it = range.first; it != range.second; ++it)
        if (static_cast<int64_t>(*it) != self || insertSlot_ >= 0)
            DatabaseError("Key violation", Name());
}

// The cursor follows keepSlot to its new position. If keepSlot is -1 or no longer in the view, the
// old position number is kept.
void TClientDataSet::ReloadView(int64_t keepSlot) {
    RebuildView();
    int pos = -1;
    if (keepSlot >= 0) pos = InternalBookmarkPosition(keepSlot);
    if (pos < 0) pos = pos_;
    CursorChanged(pos);
}

void TClientDataSet::SetIndexFieldNames(std::string_view names) {
    if (Active()) CheckBrowseMode();
    std::string oldNames = indexFieldNames_, oldName = indexName_;
    indexFieldNames_ = std::string(names);
    // Empty names leave IndexName alone, so a named index takes over again.
    if (!indexFieldNames_.empty()) indexName_.clear();
    // While inactive, only the names are stored.
    if (!Active()) return;
    try {
        BuildSortKeys();
    } catch (...) {
        indexFieldNames_ = oldNames;
        indexName_ = oldName;
        BuildSortKeys();
        throw;
    }
    // Stays on the same record under the new order.
    ReloadView(CurrentSlot());
}

void TClientDataSet::SetIndexName(std::string_view name) {
    if (Active()) CheckBrowseMode();
    std::string oldNames = indexFieldNames_, oldName = indexName_;
    indexName_ = std::string(name);
    // Setting a name always clears IndexFieldNames, so SetIndexName("") returns to the store's
    // order.
    indexFieldNames_.clear();
    if (!Active()) return;
    try {
        BuildSortKeys();
    } catch (...) {
        indexFieldNames_ = oldNames;
        indexName_ = oldName;
        BuildSortKeys();
        throw;
    }
    ReloadView(CurrentSlot());
}

void TClientDataSet::AddIndex(std::string_view name, std::string_view fields, TIndexOptions options,
                              std::string_view descFields, std::string_view caseInsFields) {
    TIndexDef& def = indexDefs_.Add(name, fields, options);
    def.DescFields = std::string(descFields);
    def.CaseInsFields = std::string(caseInsFields);
    // The order is rebuilt only when the added definition is the active index.
    if (SameText(indexName_, name)) RefreshIndex();
}

void TClientDataSet::DeleteIndex(std::string_view name) {
    int i = indexDefs_.IndexOf(name);
    if (i < 0) DatabaseError("Index '" + std::string(name) + "' not found", Name());
    indexDefs_.Delete(i);
    // Deleting the active index drops to the store's order.
    if (SameText(indexName_, name)) SetIndexName("");
}

void TClientDataSet::RefreshIndex() {
    if (!Active()) return;
    CheckBrowseMode();
    BuildSortKeys();
    ReloadView(CurrentSlot());
}

// ---- searching ----

int TClientDataSet::InternalLocate(const std::vector<TField*>& fields,
                                   const std::vector<Variant>& values, TLocateOptions options,
                                   int from) const {
    // Any field without a positive FieldNo sends the whole search to TDataSet's own search.
    for (TField* f : fields)
        if (f->FieldNo() <= 0) return TDataSet::InternalLocate(fields, values, options, from);
    bool ci = options.Contains(TLocateOption::loCaseInsensitive);
    bool partial = options.Contains(TLocateOption::loPartialKey);
    // Each wanted value converted once to its column's form.
    struct Want {
        int col;
        TStorageKind kind;
        bool null;
        bool impossible;
        int64_t i;
        double d;
        std::string s;
    };
    // Values are converted before the scan. A value that fails to convert, or that its column
    // cannot hold, ends the search with -1 before any record is read.
    std::vector<Want> wants;
    for (size_t k = 0; k < fields.size(); ++k) {
        Want w{ColumnOf(*fields[k]),
               store_->Kind(ColumnOf(*fields[k])),
               values[k].IsEmptyOrNull(),
               false,
               0,
               0,
               {}};
        if (!w.null) {
            try {
                switch (w.kind) {
                    case TStorageKind::Bool:
                        w.i = values[k].AsBoolean() ? 1 : 0;
                        break;
                    case TStorageKind::Int16:
                    case TStorageKind::Int32:
                    case TStorageKind::Int64: {
                        double d = values[k].AsDouble();
                        w.i = static_cast<int64_t>(d);
                        // Example: 2.5 for an Int32 field truncates to 2, and 2.0 differs from
                        // 2.5, so no record can match.
                        w.impossible = static_cast<double>(w.i) != d;
                        break;
                    }
                    case TStorageKind::Currency:
                        w.i = values[k].AsCurrency().scaled;
                        break;
                    case TStorageKind::Double:
                        w.d = IsStringType(fields[k]->DataType()) ? 0 : values[k].AsDouble();
                        // Date and time fields are matched through AsDateTime.
                        if (fields[k]->DataType() == TFieldType::ftDate ||
                            fields[k]->DataType() == TFieldType::ftTime ||
                            fields[k]->DataType() == TFieldType::ftDateTime)
                            w.d = values[k].AsDateTime();
                        break;
                    case TStorageKind::Text:
                        w.s = values[k].AsString();
                        // For a case-insensitive search the wanted text is upper-cased once here,
                        // and each stored text is upper-cased during the scan.
                        if (ci) w.s = UpperCase(w.s);
                        break;
                    case TStorageKind::Nested:
                        w.impossible = true;
                        break;
                }
            } catch (const Exception&) {
                w.impossible = true;
            }
        }
        if (w.impossible) return -1;
        wants.push_back(std::move(w));
    }
    // One buffer is reused for each row's upper-cased text.
    std::string upper;
    int count = static_cast<int>(view_.size());
    // A linear scan in view order starting at from, with a negative from taken as 0. The result is
    // a view position, not a slot.
    for (int pos = std::max(from, 0); pos < count; ++pos) {
        uint32_t slot = view_[static_cast<size_t>(pos)];
        bool all = true;
        for (const Want& w : wants) {
            bool null = store_->IsNull(slot, w.col);
            if (w.null || null) {
                // A null wanted value matches only a null column, and a non-null value never
                // matches a null column.
                all = w.null && null;
            } else {
                switch (w.kind) {
                    case TStorageKind::Int16:
                    case TStorageKind::Int32:
                    case TStorageKind::Int64:
                    case TStorageKind::Bool:
                        all = store_->GetInt(slot, w.col) == w.i;
                        break;
                    case TStorageKind::Currency:
                        all = store_->GetCurrency(slot, w.col) == w.i;
                        break;
                    case TStorageKind::Double:
                        all = store_->GetDouble(slot, w.col) == w.d;
                        break;
                    case TStorageKind::Text: {
                        std::string_view have = store_->GetText(slot, w.col);
                        if (ci) {
                            upper = UpperCase(have);
                            have = upper;
                        }
                        // A partial key compares only as many bytes as the wanted text has, so
                        // "Sm" matches "Smith". A full key needs equal texts.
                        all = partial ? have.substr(0, w.s.size()) == w.s : have == w.s;
                        break;
                    }
                    case TStorageKind::Nested:
                        all = false;
                        break;
                }
            }
            // The first field that fails ends this record's check.
            if (!all) break;
        }
        if (all) return pos;
    }
    return -1;
}

}  // namespace kz
