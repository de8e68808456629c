// TClientDataSet: the active order of the records (index field names and index definitions),
// kept as records are posted, and the searches over the records.
#include <algorithm>

#include "platform/db/client_data_set.h"
#include "platform/rtl/sysutils.h"

namespace kz {

namespace {
bool ListHas(std::string_view list, std::string_view name) {
    for (const std::string& n : SplitFieldNames(list))
        if (SameText(n, name)) return true;
    return false;
}
}  // namespace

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
    if (!indexFieldNames_.empty()) {
        for (const std::string& n : SplitFieldNames(indexFieldNames_))
            keys.push_back({column(n), false, false});
    } else if (!indexName_.empty() && !SameText(indexName_, "DEFAULT_ORDER")) {
        const TIndexDef* def = indexDefs_.Find(indexName_);
        if (!def) DatabaseError("Index '" + indexName_ + "' not found", Name());
        bool allDesc = def->Options.Contains(TIndexOption::ixDescending);
        bool allCi = def->Options.Contains(TIndexOption::ixCaseInsensitive);
        for (const std::string& n : SplitFieldNames(def->Fields))
            keys.push_back({column(n), allDesc || ListHas(def->DescFields, n),
                            allCi || ListHas(def->CaseInsFields, n)});
        unique = def->Options.Contains(TIndexOption::ixUnique) ||
                 def->Options.Contains(TIndexOption::ixPrimary);
    }
    sortKeys_ = std::move(keys);
    uniqueIndex_ = unique;
}

int TClientDataSet::CompareSlots(uint32_t a, uint32_t b) const {
    for (const SortKey& k : sortKeys_) {
        int r = store_->Compare(a, b, k.col, k.caseIns);
        if (r != 0) return k.desc ? -r : r;
    }
    return 0;
}

bool TClientDataSet::SlotLess(uint32_t a, uint32_t b) const {
    int r = CompareSlots(a, b);
    // Equal keys keep the order in which the records came.
    return r != 0 ? r < 0 : a < b;
}

void TClientDataSet::RebuildView() {
    view_.clear();
    if (!store_) return;
    view_.reserve(static_cast<size_t>(store_->LiveCount()));
    for (uint32_t slot : store_->Records())
        if (store_->Status(slot) != TUpdateStatus::usDeleted) view_.push_back(slot);
    if (sortKeys_.empty()) return;
    if (sortKeys_.size() == 1 && store_->Kind(sortKeys_[0].col) == TStorageKind::Text &&
        !sortKeys_[0].caseIns) {
        // The common click-to-sort on a text column: compare the texts directly.
        int col = sortKeys_[0].col;
        struct Item {
            std::string_view text;
            uint32_t slot;
            bool null;
        };
        std::vector<Item> items;
        items.reserve(view_.size());
        for (uint32_t s : view_)
            items.push_back({store_->GetText(s, col), s, store_->IsNull(s, col)});
        bool desc = sortKeys_[0].desc;
        std::sort(items.begin(), items.end(), [desc](const Item& x, const Item& y) {
            int r = x.null != y.null ? (x.null ? -1 : 1) : x.text.compare(y.text);
            if (r != 0) return desc ? r > 0 : r < 0;
            return x.slot < y.slot;
        });
        for (size_t i = 0; i < items.size(); ++i)
            view_[i] = items[i].slot;
        return;
    }
    std::sort(view_.begin(), view_.end(),
              [this](uint32_t a, uint32_t b) { return SlotLess(a, b); });
}

int TClientDataSet::PlaceInView(uint32_t slot, int) {
    auto it = std::upper_bound(view_.begin(), view_.end(), slot,
                               [this](uint32_t a, uint32_t b) { return SlotLess(a, b); });
    int at = static_cast<int>(it - view_.begin());
    view_.insert(it, slot);
    return at;
}

void TClientDataSet::CheckUnique(uint32_t candidate) const {
    if (!uniqueIndex_ || sortKeys_.empty()) return;
    int64_t self = CurrentSlot();
    auto range =
        std::equal_range(view_.begin(), view_.end(), candidate,
                         [this](uint32_t a, uint32_t b) { return CompareSlots(a, b) < 0; });
    for (auto it = range.first; it != range.second; ++it)
        if (static_cast<int64_t>(*it) != self || insertSlot_ >= 0)
            DatabaseError("Key violation", Name());
}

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
    if (!indexFieldNames_.empty()) indexName_.clear();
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

void TClientDataSet::SetIndexName(std::string_view name) {
    if (Active()) CheckBrowseMode();
    std::string oldNames = indexFieldNames_, oldName = indexName_;
    indexName_ = std::string(name);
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
    if (SameText(indexName_, name)) RefreshIndex();
}

void TClientDataSet::DeleteIndex(std::string_view name) {
    int i = indexDefs_.IndexOf(name);
    if (i < 0) DatabaseError("Index '" + std::string(name) + "' not found", Name());
    indexDefs_.Delete(i);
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
                        w.impossible = static_cast<double>(w.i) != d;
                        break;
                    }
                    case TStorageKind::Currency:
                        w.i = values[k].AsCurrency().scaled;
                        break;
                    case TStorageKind::Double:
                        w.d = IsStringType(fields[k]->DataType()) ? 0 : values[k].AsDouble();
                        if (fields[k]->DataType() == TFieldType::ftDate ||
                            fields[k]->DataType() == TFieldType::ftTime ||
                            fields[k]->DataType() == TFieldType::ftDateTime)
                            w.d = values[k].AsDateTime();
                        break;
                    case TStorageKind::Text:
                        w.s = values[k].AsString();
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
    std::string upper;
    int count = static_cast<int>(view_.size());
    for (int pos = std::max(from, 0); pos < count; ++pos) {
        uint32_t slot = view_[static_cast<size_t>(pos)];
        bool all = true;
        for (const Want& w : wants) {
            bool null = store_->IsNull(slot, w.col);
            if (w.null || null) {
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
                        all = partial ? have.substr(0, w.s.size()) == w.s : have == w.s;
                        break;
                    }
                    case TStorageKind::Nested:
                        all = false;
                        break;
                }
            }
            if (!all) break;
        }
        if (all) return pos;
    }
    return -1;
}

}  // namespace kz
