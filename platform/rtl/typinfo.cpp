// Class records and type records.
#include "platform/rtl/typinfo.h"

#include <map>
#include <mutex>
#include <vector>

#include "platform/rtl/alignment.h"
#include "platform/rtl/object.h"
#include "platform/rtl/sysutils.h"

namespace kz {

// Linear scan, first match wins; names compare ignoring ASCII case only.
bool IdentToInt(std::string_view ident, int32_t& value, const TIdentMap& map) {
    for (const auto& e : map) {
        if (SameText(e.Name, ident)) {
            value = e.Value;
            return true;
        }
    }
    return false;
}

// With several names for one value, the first entry in the map is returned.
bool IntToIdent(int32_t value, std::string& ident, const TIdentMap& map) {
    for (const auto& e : map) {
        if (e.Value == value) {
            ident = e.Name;
            return true;
        }
    }
    return false;
}

int TTypeInfo::EnumValue(std::string_view name) const {
    // Names are trimmed, then compared ignoring ASCII case; the index found is the ordinal.
    std::string n = Trim(name);
    for (size_t i = 0; i < EnumNames.size(); ++i)
        if (SameText(EnumNames[i], n)) return static_cast<int>(i);
    return -1;
}

std::string TTypeInfo::EnumName(int value) const {
    if (value < 0 || value >= static_cast<int>(EnumNames.size())) return {};
    return EnumNames[static_cast<size_t>(value)];
}

const TTypeInfo& TypeInfoInteger() {
    static const TTypeInfo info{TTypeKind::tkInteger, "Integer"};
    return info;
}
const TTypeInfo& TypeInfoInt64() {
    static const TTypeInfo info{TTypeKind::tkInt64, "Int64"};
    return info;
}
const TTypeInfo& TypeInfoFloat() {
    static const TTypeInfo info{TTypeKind::tkFloat, "Double"};
    return info;
}
const TTypeInfo& TypeInfoString() {
    static const TTypeInfo info{TTypeKind::tkString, "string"};
    return info;
}
const TTypeInfo& TypeInfoChar() {
    static const TTypeInfo info{TTypeKind::tkChar, "Char"};
    return info;
}
// Ordinals follow the name order: taLeftJustify is 0, taCenter is 2.
KZ_DEFINE_ENUM(TAlignment, "taLeftJustify", "taRightJustify", "taCenter")

const TTypeInfo& TypeInfoBoolean() {
    static const TTypeInfo info{TTypeKind::tkEnumeration, "Boolean", {"False", "True"}};
    return info;
}

// ---- class identities ----------------------------------------------------------------------

struct TClassIdentity {
    // The identity of the parent class, so identities form chains that match only when ancestries
    // match all the way up.
    const TClassIdentity* Parent = nullptr;
    std::vector<const TClass*> Records;  // the loaded records of the class, oldest first
    const TClass* Registered = nullptr;  // the record FindClass answers, while it is loaded
};

namespace {

struct ClassTable {
    // Guards both maps and every identity's Records and Registered.
    std::mutex lock;
    // Identities by upper-cased class name; classes of one name with different ancestors are
    // different classes.
    std::multimap<std::string, TClassIdentity*> identities;
    std::map<std::string, TClassIdentity*> registered;  // RegisterClass, by upper-cased name
};

// Never destroyed: records of plug-ins finalised after the runtime still leave the table, and
// identities outlive every record so that a pointer to one never dangles.
ClassTable& Classes() {
    static ClassTable* table = new ClassTable;
    return *table;
}

// The parent's identity is read before locking; it was set when the parent's record finished
// construction.
TClassIdentity* JoinIdentity(const TClass& cls) {
    auto& t = Classes();
    const TClassIdentity* parent = cls.ClassParent() ? cls.ClassParent()->Identity() : nullptr;
    std::string key = UpperCase(cls.ClassName());
    std::lock_guard guard(t.lock);
    TClassIdentity* identity = nullptr;
    for (auto [it, end] = t.identities.equal_range(key); it != end; ++it) {
        // Joins the identity with the same name and the same parent identity; a new identity is
        // made only for a new ancestry and is never freed.
        if (it->second->Parent == parent) {
            identity = it->second;
            break;
        }
    }
    if (!identity) {
        identity = new TClassIdentity;
        identity->Parent = parent;
        t.identities.emplace(std::move(key), identity);
    }
    identity->Records.push_back(&cls);
    return identity;
}

}  // namespace

TClass::TClass(const char* name, const TClass* parent, TClassFactory factory,
               const std::function<void(TClass&)>& describe)
    : name_(name), parent_(parent), factory_(std::move(factory)) {
    // describe fills in properties and methods while the record is still unknown to the class
    // table.
    if (describe) describe(*this);
    // Joined last: a record whose description throws never becomes known.
    identity_ = JoinIdentity(*this);
}

TClass::~TClass() {
    auto& t = Classes();
    std::lock_guard guard(t.lock);
    std::erase(identity_->Records, this);
    if (identity_->Registered == this)
        identity_->Registered = identity_->Records.empty() ? nullptr : identity_->Records.front();
}

bool TClass::InheritsFrom(const TClass* other) const {
    if (!other) return false;
    const TClassIdentity* identity = other->identity_;
    // Starts at this record itself, so a class inherits from itself; comparing identities lets a
    // plug-in's record match the host's record of the same class.
    for (const TClass* c = this; c; c = c->parent_)
        if (c->identity_ == identity) return true;
    return false;
}

TObject* TClass::CreateInstance(TComponent* owner) const {
    if (!factory_) throw EPropertyError("Cannot create an instance of the abstract class " + name_);
    return factory_(owner);
}

const TPropInfo* TClass::OwnProperty(std::string_view name) const {
    for (const auto& p : props_)
        if (SameText(p->Name, name)) return p.get();
    return nullptr;
}

const TPropInfo* TClass::FindProperty(std::string_view name) const {
    for (const TClass* c = this; c; c = c->parent_)
        if (const TPropInfo* p = c->OwnProperty(name)) return p;
    return nullptr;
}

// Builds the ancestor chain root first, so ancestors' properties come first in the result.
std::vector<const TPropInfo*> TClass::Properties() const {
    std::vector<const TClass*> chain;
    for (const TClass* c = this; c; c = c->parent_)
        chain.insert(chain.begin(), c);
    std::vector<const TPropInfo*> result;
    for (const TClass* c : chain) {
        for (const auto& p : c->props_) {
            // A descendant that republishes a property replaces the ancestor's record.
            bool replaced = false;
            for (auto& r : result) {
                if (SameText(r->Name, p->Name)) {
                    // The replacement keeps the ancestor's position in the list; only new names
                    // are appended.
                    r = p.get();
                    replaced = true;
                }
            }
            if (!replaced) result.push_back(p.get());
        }
    }
    return result;
}

const TMethodInfo* TClass::FindMethod(std::string_view name) const {
    for (const TClass* c = this; c; c = c->parent_)
        for (const auto& m : c->methods_)
            if (SameText(m.Name, name)) return &m;
    return nullptr;
}

// Both words of the code must match.
const TMethodInfo* TClass::FindMethodByCode(const std::array<uintptr_t, 2>& code) const {
    for (const TClass* c = this; c; c = c->parent_)
        for (const auto& m : c->methods_)
            if (m.Code == code) return &m;
    return nullptr;
}

void TClass::AddProperty(TPropInfo prop) {
    // Each property is held through unique_ptr, so pointers returned by FindProperty and
    // Properties stay valid while props_ grows.
    props_.push_back(std::make_unique<TPropInfo>(std::move(prop)));
}

void TClass::AddMethod(TMethodInfo method) {
    methods_.push_back(std::move(method));
}

void RegisterClass(const TClass& cls) {
    auto& t = Classes();
    std::lock_guard guard(t.lock);
    // operator[] inserts an empty slot for a new name, which the next line fills.
    TClassIdentity*& slot = t.registered[UpperCase(cls.ClassName())];
    // The first class registered under a name keeps it while any record of it is loaded.
    if (!slot || !slot->Registered) slot = cls.identity_;
    // Only the first record of the slot's identity becomes Registered; a second plug-in's record
    // of the same class finds Registered already set and changes nothing.
    if (slot == cls.identity_ && !slot->Registered) slot->Registered = &cls;
}

const TClass* FindClass(std::string_view name) {
    auto& t = Classes();
    std::lock_guard guard(t.lock);
    auto it = t.registered.find(UpperCase(name));
    return it == t.registered.end() ? nullptr : it->second->Registered;
}

// ---- TObject -------------------------------------------------------------------------------

const TClass& TObject::StaticClass() {
    static const TClass cls("TObject", nullptr, [](TComponent*) { return new TObject(); }, {});
    return cls;
}

const TMethodInfo* TObject::MethodAddress(std::string_view name) const {
    return ClassType()->FindMethod(name);
}

std::string TObject::MethodName(const TMethod& method) const {
    // Only a method bound to this very object is named; the code pair is then looked up through
    // the class's ancestry.
    if (method.Data != static_cast<const void*>(this)) return {};
    const TMethodInfo* m = ClassType()->FindMethodByCode(method.Code);
    return m ? m->Name : std::string();
}

void TObject::Free(TObject* object) {
    if (!object) return;
    // BeforeDestruction runs while the object is still whole, before any destructor; a null object
    // is ignored.
    object->BeforeDestruction();
    delete object;
}

}  // namespace kz
