// Field definitions and their lists.
#include "platform/db/field_defs.h"

#include "platform/db/data_set.h"

#include "platform/rtl/sysutils.h"

namespace kz {

TFieldDef::TFieldDef() = default;
TFieldDef::TFieldDef(std::string name, TFieldType type, int size, bool required)
    : Name(std::move(name)), DataType(type), Size(size), Required(required) {}
TFieldDef::~TFieldDef() = default;

// Copying goes through operator=, so the member-wise copy and the deep copy of the child
// definitions live in one place.
TFieldDef::TFieldDef(const TFieldDef& other) {
    *this = other;
}

TFieldDef& TFieldDef::operator=(const TFieldDef& other) {
    if (this == &other) return *this;
    Name = other.Name;
    DataType = other.DataType;
    Size = other.Size;
    Precision = other.Precision;
    Required = other.Required;
    ReadOnly = other.ReadOnly;
    Hidden = other.Hidden;
    InKey = other.InKey;
    FieldNo = other.FieldNo;
    // Child definitions are copied deeply, so the copy and the source never share a nested list; a
    // source with no list yields none.
    childDefs_ = other.childDefs_ ? std::make_unique<TFieldDefs>(*other.childDefs_) : nullptr;
    return *this;
}

TFieldDefs& TFieldDef::ChildDefs() {
    // The list is created on first non-const access, so merely asking for it makes one;
    // HasChildDefs still reports false while it stays empty.
    if (!childDefs_) childDefs_ = std::make_unique<TFieldDefs>();
    return *childDefs_;
}

const TFieldDefs& TFieldDef::ChildDefs() const {
    // A const definition without children gets one shared empty list instead of allocating, so
    // reads and comparisons need no null check.
    static const TFieldDefs empty;
    return childDefs_ ? *childDefs_ : empty;
}

bool TFieldDef::HasChildDefs() const {
    return childDefs_ && childDefs_->Count() > 0;
}

bool operator==(const TFieldDef& a, const TFieldDef& b) {
    // FieldNo is left out, so definitions at different positions still compare equal; names match
    // without regard to case and child lists compare recursively.
    return SameText(a.Name, b.Name) && a.DataType == b.DataType && a.Size == b.Size &&
           a.Precision == b.Precision && a.Required == b.Required && a.ReadOnly == b.ReadOnly &&
           a.Hidden == b.Hidden && a.InKey == b.InKey && a.ChildDefs() == b.ChildDefs();
}

TFieldDef& TFieldDefs::Add(std::string name, TFieldType type, int size, bool required) {
    return AddDef(TFieldDef(std::move(name), type, size, required));
}

TFieldDef& TFieldDefs::AddDef(const TFieldDef& def) {
    if (def.Name.empty()) DatabaseError("Field definition without a name");
    if (IndexOf(def.Name) >= 0) DatabaseError("Duplicate field name '" + def.Name + "'");
    items_.push_back(std::make_unique<TFieldDef>(def));
    // FieldNo is set after the push from the new count, which makes it 1-based: the first
    // definition added gets 1. Any FieldNo carried in def is overwritten.
    items_.back()->FieldNo = Count();
    return *items_.back();
}

int TFieldDefs::IndexOf(std::string_view name) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (SameText(items_[i]->Name, name)) return static_cast<int>(i);
    return -1;
}

const TFieldDef* TFieldDefs::Find(std::string_view name) const {
    int i = IndexOf(name);
    return i < 0 ? nullptr : items_[static_cast<size_t>(i)].get();
}

// Existing definitions are dropped first; each source definition is copied deeply, children
// included.
void TFieldDefs::Assign(const TFieldDefs& other) {
    items_.clear();
    for (const auto& d : other.items_)
        items_.push_back(std::make_unique<TFieldDef>(*d));
    Updated = other.Updated;
}

void TFieldDefs::Update() {
    // Without an attached data set only the Updated flag changes.
    if (dataSet_) dataSet_->InitFieldDefs();
    Updated = true;
}

bool operator==(const TFieldDefs& a, const TFieldDefs& b) {
    // Lists of different length differ at once; otherwise items compare pairwise in order, so the
    // same definitions in another order are unequal.
    if (a.Count() != b.Count()) return false;
    for (int i = 0; i < a.Count(); ++i)
        if (!(a[i] == b[i])) return false;
    return true;
}

}  // namespace kz
