// Index definitions of a client data set.
#include "platform/db/index_defs.h"

#include "platform/rtl/sysutils.h"

namespace kz {

TIndexDef& TIndexDefs::Add(std::string_view name, std::string_view fields, TIndexOptions options) {
    // A name of only spaces is rejected too, though the name is stored untrimmed.
    if (Trim(name).empty()) DatabaseError("An index needs a name");
    // The duplicate check ignores case, so "ByName" and "BYNAME" clash.
    if (IndexOf(name) >= 0) DatabaseError("Duplicate index name '" + std::string(name) + "'");
    TIndexDef def;
    def.Name = std::string(name);
    def.Fields = std::string(fields);
    def.Options = options;
    items_.push_back(std::move(def));
    // The reference points into the vector and stays valid only until a later Add or Delete
    // reallocates or shifts it.
    return items_.back();
}

int TIndexDefs::IndexOf(std::string_view name) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (SameText(items_[i].Name, name)) return static_cast<int>(i);
    return -1;
}

TIndexDef* TIndexDefs::Find(std::string_view name) {
    int i = IndexOf(name);
    return i < 0 ? nullptr : &items_[static_cast<size_t>(i)];
}

const TIndexDef* TIndexDefs::Find(std::string_view name) const {
    int i = IndexOf(name);
    return i < 0 ? nullptr : &items_[static_cast<size_t>(i)];
}

// Lists match only with the same count and the same names in the same order, ignoring case:
// "Name;City" matches "name;city" but not "City;Name". DescFields, CaseInsFields and Options are
// not compared, and the first match wins.
const TIndexDef* TIndexDefs::FindIndexForFields(std::string_view fields) const {
    std::vector<std::string> want = SplitFieldNames(fields);
    for (const TIndexDef& d : items_) {
        std::vector<std::string> have = SplitFieldNames(d.Fields);
        if (have.size() != want.size()) continue;
        bool same = true;
        for (size_t i = 0; i < have.size() && same; ++i)
            same = SameText(have[i], want[i]);
        if (same) return &d;
    }
    return nullptr;
}

}  // namespace kz
