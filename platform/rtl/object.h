// TObject, the root of every class with a class record, and the macros and builder that give a
// class its record: KZ_CLASS in the class body, KZ_DEFINE_CLASS in its source file, where
// DescribeClass publishes properties, events and methods.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/rtl/typinfo.h"

namespace kz {

// Declared only so FactoryFor can test construction from a TComponent pointer.
class TComponent;

template <class T>
class TClassBuilder;

class TObject {
  public:
    virtual ~TObject() = default;
    static const TClass& StaticClass();
    // Overridden by KZ_CLASS, so a class without that macro reports the record of its nearest
    // ancestor that has one.
    virtual const TClass* ClassType() const { return &StaticClass(); }

    const std::string& ClassName() const { return ClassType()->ClassName(); }
    const TClass* ClassParent() const { return ClassType()->ClassParent(); }
    bool InheritsFrom(const TClass* cls) const { return ClassType()->InheritsFrom(cls); }
    template <class T>
    bool Is() const {
        // Tests the class records' inheritance, not C++ RTTI, so T must have a StaticClass.
        return InheritsFrom(&T::StaticClass());
    }
    // The published method of that name, or nullptr.
    const TMethodInfo* MethodAddress(std::string_view name) const;
    // The name of the published method of this class that a delegate calls; empty otherwise.
    std::string MethodName(const TMethod& method) const;

    // Called once the whole object is built (New<T>, class factories), and with the full
    // dynamic type still in place before the destructors run.
    virtual void AfterConstruction() {}
    virtual void BeforeDestruction() {}
    // BeforeDestruction, then delete. Safe on nullptr.
    static void Free(TObject* object);
};

// Creates an object and runs its AfterConstruction, as the familiar constructors did.
template <class T, class... A>
T* New(A&&... args) {
    T* object = new T(std::forward<A>(args)...);
    try {
        // Runs only after the constructor has finished, so virtual calls here reach the most
        // derived class.
        object->AfterConstruction();
    } catch (...) {
        // If AfterConstruction throws, the object is freed and the exception rethrown, so callers
        // never get a half-initialised object.
        TObject::Free(object);
        throw;
    }
    return object;
}

// Checked down-cast by class record (nullptr when obj is not a T).
template <class T>
T* As(TObject* obj) {
    // The static_cast relies on the class records following the C++ inheritance of the classes
    // they describe.
    return obj && obj->Is<T>() ? static_cast<T*>(obj) : nullptr;
}
template <class T>
const T* As(const TObject* obj) {
    return obj && obj->Is<T>() ? static_cast<const T*>(obj) : nullptr;
}

namespace detail {
template <class T>
TClassFactory FactoryFor() {
    // Prefers an owner constructor over a default one: a class with T(TComponent*) receives the
    // owner, one with only T() ignores it, and abstract or otherwise unbuildable classes get no
    // factory.
    if constexpr (std::is_abstract_v<T>) {
        return nullptr;
    } else if constexpr (std::is_constructible_v<T, TComponent*>) {
        return [](TComponent* owner) -> TObject* { return New<T>(owner); };
    } else if constexpr (std::is_default_constructible_v<T>) {
        return [](TComponent*) -> TObject* { return New<T>(); };
    } else {
        return nullptr;
    }
}
}  // namespace detail

// Must be placed in the class body; it ends with private:, so members declared after it are
// private until another access label.
#define KZ_CLASS(Self, Parent)                               \
  public:                                                    \
    static const ::kz::TClass& StaticClass();                \
    const ::kz::TClass* ClassType() const override {         \
        return &StaticClass();                               \
    }                                                        \
    static void DescribeClass(::kz::TClassBuilder<Self>& b); \
    using inherited = Parent;                                \
                                                             \
  private:

// The function-local static builds the record once on first use; the parent's StaticClass is
// evaluated as a constructor argument, so the parent record exists first.
#define KZ_DEFINE_CLASS(Self, Parent)                                                         \
    const ::kz::TClass& Self::StaticClass() {                                                 \
        static const ::kz::TClass cls(#Self, &Parent::StaticClass(),                          \
                                      ::kz::detail::FactoryFor<Self>(), [](::kz::TClass& c) { \
                                          ::kz::TClassBuilder<Self> b(c);                     \
                                          Self::DescribeClass(b);                             \
                                      });                                                     \
        return cls;                                                                           \
    }

// ---- value conversions between C++ property types and variants ----------------------------

namespace detail {

template <class V>
struct IsSet : std::false_type {};
template <class E>
struct IsSet<Set<E>> : std::true_type {};

template <class V>
const TTypeInfo* TypeOf() {
    // Order matters: bool and char are integral types and int64_t and uint64_t must precede the
    // general integral case to get 64-bit info; anything unmatched, such as std::string, is
    // treated as a string.
    if constexpr (std::is_same_v<V, bool>)
        return &TypeInfoBoolean();
    else if constexpr (std::is_same_v<V, char>)
        return &TypeInfoChar();
    else if constexpr (std::is_enum_v<V>)
        return &EnumTypeInfo<V>();
    else if constexpr (IsSet<V>::value)
        return &SetTypeInfo<typename V::Element>();
    else if constexpr (std::is_same_v<V, int64_t> || std::is_same_v<V, uint64_t>)
        return &TypeInfoInt64();
    else if constexpr (std::is_integral_v<V>)
        return &TypeInfoInteger();
    else if constexpr (std::is_floating_point_v<V>)
        return &TypeInfoFloat();
    else
        return &TypeInfoString();
}

template <class V>
Variant ToVariant(const V& v) {
    // char becomes a one-character string, a set becomes its 64-bit mask, and other integral types
    // are narrowed to int32_t, so a uint64_t above the int64_t maximum becomes negative.
    if constexpr (std::is_same_v<V, bool>)
        return Variant(v);
    else if constexpr (std::is_same_v<V, char>)
        return Variant(std::string(1, v));
    else if constexpr (std::is_enum_v<V>)
        return Variant(static_cast<int32_t>(v));
    else if constexpr (IsSet<V>::value)
        return Variant(static_cast<int64_t>(v.Bits()));
    else if constexpr (std::is_same_v<V, int64_t> || std::is_same_v<V, uint64_t>)
        return Variant(static_cast<int64_t>(v));
    else if constexpr (std::is_integral_v<V>)
        return Variant(static_cast<int32_t>(v));
    else if constexpr (std::is_floating_point_v<V>)
        return Variant(static_cast<double>(v));
    else
        return Variant(std::string(v));
}

template <class V>
V FromVariant(const Variant& v) {
    // The inverse of ToVariant; an empty string read into a char gives '\0'.
    if constexpr (std::is_same_v<V, bool>)
        return v.AsBoolean();
    else if constexpr (std::is_same_v<V, char>) {
        std::string s = v.AsString();
        return s.empty() ? '\0' : s[0];
    } else if constexpr (std::is_enum_v<V>)
        return static_cast<V>(v.AsInteger());
    else if constexpr (IsSet<V>::value)
        return V::FromBits(static_cast<uint64_t>(v.AsInt64()));
    else if constexpr (std::is_same_v<V, int64_t> || std::is_same_v<V, uint64_t>)
        return static_cast<V>(v.AsInt64());
    else if constexpr (std::is_integral_v<V>)
        return static_cast<V>(v.AsInteger());
    else if constexpr (std::is_floating_point_v<V>)
        return static_cast<V>(v.AsDouble());
    else
        return v.AsString();
}

// Splits a member function pointer into its class and plain signature; const and non-const members
// give the same Signature and thus the same Event type.
template <class M>
struct MemberFn;
template <class C, class R, class... A>
struct MemberFn<R (C::*)(A...)> {
    using Class = C;
    using Signature = R(A...);
};
template <class C, class R, class... A>
struct MemberFn<R (C::*)(A...) const> {
    using Class = C;
    using Signature = R(A...);
};

}  // namespace detail

// Publishes the members of T in its class record.
template <class T>
class TClassBuilder {
  public:
    // Holds a reference, so the builder must not outlive the record it fills.
    explicit TClassBuilder(TClass& cls) : cls_(cls) {}

    // A value property stored in a field.
    template <class C, class V>
    requires std::is_base_of_v<C, T> TClassBuilder& Property(const char* name, V C::*field,
                                                             const TTypeInfo* type = nullptr) {
        // The requires clause also accepts fields declared in a base C of T; Get and Set cast to
        // T, so they may only be used on objects of T or derived classes.
        TPropInfo p;
        p.Name = name;
        p.PropType = type ? type : detail::TypeOf<V>();
        p.Get = [field](const TObject* o) {
            return detail::ToVariant<V>(static_cast<const T*>(o)->*field);
        };
        p.Set = [field](TObject* o, const Variant& v) {
            static_cast<T*>(o)->*field = detail::FromVariant<V>(v);
        };
        cls_.AddProperty(std::move(p));
        return *this;
    }

    // A value property with a getter and an optional setter (member functions).
    template <class C, class V, class S = std::nullptr_t>
    requires std::is_base_of_v<C, T> TClassBuilder& Property(const char* name,
                                                             V (C::*getter)() const,
                                                             S setter = nullptr,
                                                             const TTypeInfo* type = nullptr) {
        using Value = std::decay_t<V>;
        // Decaying lets a getter returning const std::string& use std::string for the type info
        // and conversions.
        TPropInfo p;
        p.Name = name;
        p.PropType = type ? type : detail::TypeOf<Value>();
        p.Get = [getter](const TObject* o) {
            return detail::ToVariant<Value>((static_cast<const T*>(o)->*getter)());
        };
        // Without a setter Set stays empty and the property is read-only.
        if constexpr (!std::is_same_v<S, std::nullptr_t>) {
            p.Set = [setter](TObject* o, const Variant& v) {
                (static_cast<T*>(o)->*setter)(detail::FromVariant<Value>(v));
            };
        }
        cls_.AddProperty(std::move(p));
        return *this;
    }

    // An object property: a sub-object (Font, Items) or a reference to a component.
    template <class C, class O, class S = std::nullptr_t>
    requires std::is_base_of_v<C, T> TClassBuilder& ObjectProperty(const char* name,
                                                                   O* (C::*getter)() const,
                                                                   S setter = nullptr) {
        // One type info per template instantiation; the lambda looks up O's record only when it is
        // asked for.
        static const TTypeInfo info{
            TTypeKind::tkClass, "", {}, nullptr, nullptr, [] { return &O::StaticClass(); }};
        TPropInfo p;
        p.Name = name;
        p.PropType = &info;
        p.GetObject = [getter](const TObject* o) -> TObject* {
            return (static_cast<const T*>(o)->*getter)();
        };
        if constexpr (!std::is_same_v<S, std::nullptr_t>) {
            // The setter receives As<O>(value), so an object of the wrong class arrives as
            // nullptr.
            p.SetObject = [setter](TObject* o, TObject* value) {
                (static_cast<T*>(o)->*setter)(As<O>(value));
            };
        }
        cls_.AddProperty(std::move(p));
        return *this;
    }

    // An event stored in a field.
    template <class C, class Sig>
    requires std::is_base_of_v<C, T> TClassBuilder& EventProperty(const char* name,
                                                                  Event<Sig> C::*field) {
        static const TTypeInfo info{TTypeKind::tkMethod, "event"};
        TPropInfo p;
        p.Name = name;
        p.PropType = &info;
        // Returns a copy of the stored Event wrapped in std::any.
        p.GetEvent = [field](const TObject* o) -> std::any {
            return static_cast<const T*>(o)->*field;
        };
        p.GetMethod = [field](const TObject* o) {
            return (static_cast<const T*>(o)->*field).Method();
        };
        // name is captured as a pointer, so it must outlive the record; an empty any clears the
        // event.
        p.SetEvent = [field, name](TObject* o, const std::any& value) {
            if (!value.has_value()) {
                static_cast<T*>(o)->*field = Event<Sig>();
                return;
            }
            const Event<Sig>* e = std::any_cast<Event<Sig>>(&value);
            // An any holding an Event of another signature fails the any_cast and is rejected with
            // the property's name.
            if (!e) {
                throw EPropertyConvertError(std::string("The handler does not fit the event ") +
                                            name);
            }
            static_cast<T*>(o)->*field = *e;
        };
        cls_.AddProperty(std::move(p));
        return *this;
    }

    // A published method, found by name to bind handlers.
    template <class M>
    TClassBuilder& Method(const char* name, M method) {
        using Info = detail::MemberFn<M>;
        using C = typename Info::Class;
        TMethodInfo m;
        m.Name = name;
        m.Code = detail::CodeOf(method);
        // Binds o, cast to the method's declaring class, into an Event whose signature matches
        // what SetEvent of an event with that signature accepts.
        m.Bind = [method](TObject* o) -> std::any {
            return Event<typename Info::Signature>(static_cast<C*>(o), method);
        };
        cls_.AddMethod(std::move(m));
        return *this;
    }

  private:
    TClass& cls_;
};

}  // namespace kz
