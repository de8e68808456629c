// Class records and run-time type information: every class has a record with its name, parent,
// published properties, published methods and factory; properties are read and written by
// name (paths such as "Font.Name"), as variants or as text.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/rtl/events.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/variant.h"

namespace kz {

class TObject;
class TComponent;
class TClass;

KZ_EXCEPTION_CLASS(EPropertyError, Exception);
KZ_EXCEPTION_CLASS(EPropertyConvertError, EPropertyError);

enum class TTypeKind {
    tkUnknown,
    tkInteger,
    tkChar,
    tkEnumeration,
    tkFloat,
    tkString,
    tkSet,
    tkClass,
    tkMethod,
    tkInt64
};

// Identifier names of integer values (clRed, crHourGlass, ...).
struct TIdentMapEntry {
    int32_t Value;
    const char* Name;
};
using TIdentMap = std::vector<TIdentMapEntry>;
bool IdentToInt(std::string_view ident, int32_t& value, const TIdentMap& map);
bool IntToIdent(int32_t value, std::string& ident, const TIdentMap& map);

struct TTypeInfo {
    TTypeInfo(TTypeKind kind, std::string name, std::vector<std::string> enumNames = {},
              const TTypeInfo* compType = nullptr, const TIdentMap* idents = nullptr,
              std::function<const TClass*()> classType = {})
        : Kind(kind),
          Name(std::move(name)),
          EnumNames(std::move(enumNames)),
          CompType(compType),
          Idents(idents),
          ClassType(std::move(classType)) {}

    TTypeKind Kind = TTypeKind::tkUnknown;
    std::string Name;
    std::vector<std::string> EnumNames;        // tkEnumeration: names by ordinal
    const TTypeInfo* CompType = nullptr;       // tkSet: the element enumeration
    const TIdentMap* Idents = nullptr;         // tkInteger: identifier names
    std::function<const TClass*()> ClassType;  // tkClass

    int EnumValue(std::string_view name) const;  // -1 when unknown (case-insensitive)
    std::string EnumName(int value) const;       // empty when out of range
};

// Type records of the plain types.
const TTypeInfo& TypeInfoInteger();
const TTypeInfo& TypeInfoInt64();
const TTypeInfo& TypeInfoFloat();
const TTypeInfo& TypeInfoString();
const TTypeInfo& TypeInfoChar();
const TTypeInfo& TypeInfoBoolean();

// Enumerations publish their names through a specialisation of EnumTypeInfo, made with
// KZ_DECLARE_ENUM in a header and KZ_DEFINE_ENUM in a source file.
template <class E>
const TTypeInfo& EnumTypeInfo();

#define KZ_DECLARE_ENUM(E) \
    template <>            \
    const ::kz::TTypeInfo& EnumTypeInfo<E>()
#define KZ_DEFINE_ENUM(E, ...)                                                                \
    template <>                                                                               \
    const ::kz::TTypeInfo& EnumTypeInfo<E>() {                                                \
        static const ::kz::TTypeInfo info{::kz::TTypeKind::tkEnumeration, #E, {__VA_ARGS__}}; \
        return info;                                                                          \
    }

// A set of enumeration values (up to 64), as the published set properties hold them.
template <class E>
class Set {
  public:
    using Element = E;
    constexpr Set() = default;
    constexpr Set(std::initializer_list<E> values) {
        for (E v : values)
            Include(v);
    }
    static constexpr Set FromBits(uint64_t bits) {
        Set s;
        s.bits_ = bits;
        return s;
    }
    constexpr bool Contains(E v) const { return bits_ >> static_cast<unsigned>(v) & 1; }
    constexpr Set& Include(E v) {
        bits_ |= uint64_t{1} << static_cast<unsigned>(v);
        return *this;
    }
    constexpr Set& Exclude(E v) {
        bits_ &= ~(uint64_t{1} << static_cast<unsigned>(v));
        return *this;
    }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr uint64_t Bits() const { return bits_; }
    friend constexpr Set operator+(Set a, Set b) { return FromBits(a.bits_ | b.bits_); }
    friend constexpr Set operator-(Set a, Set b) { return FromBits(a.bits_ & ~b.bits_); }
    friend constexpr Set operator*(Set a, Set b) { return FromBits(a.bits_ & b.bits_); }
    friend constexpr bool operator==(Set a, Set b) = default;

  private:
    uint64_t bits_ = 0;
};

// The type record of Set<E>.
template <class E>
const TTypeInfo& SetTypeInfo() {
    static const TTypeInfo info{
        TTypeKind::tkSet, "set of " + EnumTypeInfo<E>().Name, {}, &EnumTypeInfo<E>()};
    return info;
}

// A published property. Value properties use Get/Set (variants: integers, floats, texts,
// enumeration ordinals, set bits); class properties GetObject/SetObject; events GetEvent/SetEvent
// (the delegate as std::any) and GetMethod (its identity).
struct TPropInfo {
    std::string Name;
    const TTypeInfo* PropType = nullptr;
    std::function<Variant(const TObject*)> Get;
    std::function<void(TObject*, const Variant&)> Set;
    std::function<TObject*(const TObject*)> GetObject;
    std::function<void(TObject*, TObject*)> SetObject;
    std::function<std::any(const TObject*)> GetEvent;
    std::function<void(TObject*, const std::any&)> SetEvent;
    std::function<TMethod(const TObject*)> GetMethod;
    bool IsWritable() const { return Set || SetObject || SetEvent; }
};

// A published method: binds the method of a given object into a delegate (std::any holding
// the Event type of its signature).
struct TMethodInfo {
    std::string Name;
    std::array<uintptr_t, 2> Code{};
    std::function<std::any(TObject*)> Bind;
};

using TClassFactory = std::function<TObject*(TComponent* owner)>;

// The identity of a class, shared by every record of it: the runtime keeps one per class name
// and ancestry, for the life of the process.
struct TClassIdentity;

// A class record. A framework class is compiled into the host and into every plug-in, each with
// its own record; the records of one class (same name, same ancestry) share one identity, and
// the class tests compare identities, so a plug-in's object is of the host's classes.
class TClass {
  public:
    TClass(const char* name, const TClass* parent, TClassFactory factory,
           const std::function<void(TClass&)>& describe);
    ~TClass();
    TClass(const TClass&) = delete;
    TClass& operator=(const TClass&) = delete;

    const std::string& ClassName() const { return name_; }
    const TClass* ClassParent() const { return parent_; }
    const TClassIdentity* Identity() const { return identity_; }
    // Whether other is a record of this same class (possibly another module's).
    bool SameClass(const TClass* other) const { return other && other->identity_ == identity_; }
    bool InheritsFrom(const TClass* other) const;
    // Creates an instance (components with the given owner); EPropertyError for abstract classes.
    TObject* CreateInstance(TComponent* owner = nullptr) const;
    bool CanCreate() const { return static_cast<bool>(factory_); }

    // Properties and methods are looked up without regard to case, this class first.
    const TPropInfo* FindProperty(std::string_view name) const;
    // Every published property, the ancestors' first, each name once.
    std::vector<const TPropInfo*> Properties() const;
    const TPropInfo* OwnProperty(std::string_view name) const;
    const TMethodInfo* FindMethod(std::string_view name) const;
    const TMethodInfo* FindMethodByCode(const std::array<uintptr_t, 2>& code) const;

    void AddProperty(TPropInfo prop);
    void AddMethod(TMethodInfo method);

  private:
    friend void RegisterClass(const TClass& cls);

    std::string name_;
    const TClass* parent_;
    TClassIdentity* identity_ = nullptr;
    TClassFactory factory_;
    std::vector<std::unique_ptr<TPropInfo>> props_;
    std::vector<TMethodInfo> methods_;
};

// Classes found by name (for building components from stored descriptions). A name keeps the
// class registered first; registering another record of it (a second plug-in's) changes
// nothing. When the registered record's module is unloaded, a loaded record of the same class
// takes its place.
void RegisterClass(const TClass& cls);
const TClass* FindClass(std::string_view name);  // nullptr when not registered

}  // namespace kz
