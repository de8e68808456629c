// Published properties by name and path.
#include "platform/rtl/properties.h"

#include "platform/rtl/component.h"
#include "platform/rtl/format.h"
#include "platform/rtl/sysutils.h"

namespace kz {

namespace {

// Reads and writes published properties of an object by a dot-separated path, as variants, objects
// or text. ResolvePropPath follows each segment but the last through class-typed properties and
// returns the final object with its property record. Every path-taking function starts there, so a
// bad path raises EPropertyError before any value is touched. Text goes through PropValueToText
// and PropTextToValue, except object references, found by component name under the ownership root,
// and events, bound to named methods of that root.
[[noreturn]] void Unknown(const TObject* obj, std::string_view name) {
    throw EPropertyError("Property '" + std::string(name) + "' does not exist in class " +
                         (obj ? obj->ClassName() : std::string("(none)")));
}

// The ordinal of an enumeration value: a Boolean variant is 0 or 1 here, not -1.
int Ordinal(const Variant& v) {
    if (auto b = v.Get<bool>()) return *b ? 1 : 0;
    return v.AsInteger();
}

[[noreturn]] void BadValue(const TPropInfo& prop, std::string_view text) {
    throw EPropertyConvertError("Invalid value '" + std::string(text) + "' for property " +
                                prop.Name);
}

// Trims the single segment, so " Font " matches Font; a null object or an unknown name raises
// EPropertyError through Unknown.
const TPropInfo& Require(TObject* obj, std::string_view name) {
    if (!obj) Unknown(obj, name);
    const TPropInfo* p = obj->ClassType()->FindProperty(Trim(name));
    if (!p) Unknown(obj, name);
    return *p;
}

// The root of a component's ownership tree: where references and handlers are looked up.
TComponent* RootOf(TObject* obj) {
    TComponent* c = As<TComponent>(obj);
    while (c && !c->IsModuleRoot() && c->Owner())
        c = c->Owner();
    return c;
}

// Depth-first: the root itself, then its direct FindComponent lookup, then each owned component's
// subtree in ComponentList order; the first match wins.
TComponent* FindByName(TComponent* root, std::string_view name) {
    if (!root) return nullptr;
    if (SameText(root->Name(), name)) return root;
    if (TComponent* c = root->FindComponent(name)) return c;
    for (TComponent* c : root->ComponentList())
        if (TComponent* found = FindByName(c, name)) return found;
    return nullptr;
}

}  // namespace

// For "Font.Name", Require finds Font on obj, GetObject yields the font, rest becomes "Name", and
// the loop returns the font with its Name record. A middle segment must be class-typed, have an
// object getter and hold a non-null object.
TPropTarget ResolvePropPath(TObject* obj, std::string_view path) {
    std::string rest(path);
    while (true) {
        size_t dot = rest.find('.');
        if (dot == std::string::npos) return {obj, &Require(obj, rest)};
        const TPropInfo& p = Require(obj, rest.substr(0, dot));
        if (p.PropType->Kind != TTypeKind::tkClass || !p.GetObject)
            throw EPropertyError("Property " + p.Name + " has no properties of its own");
        TObject* next = p.GetObject(obj);
        if (!next) throw EPropertyError("Property " + p.Name + " holds no object");
        obj = next;
        rest.erase(0, dot + 1);
    }
}

// Takes one name, not a path, and answers null instead of raising.
const TPropInfo* GetPropInfo(const TObject* obj, std::string_view name) {
    return obj ? obj->ClassType()->FindProperty(Trim(name)) : nullptr;
}

bool IsPublishedProp(const TObject* obj, std::string_view name) {
    return GetPropInfo(obj, name) != nullptr;
}

std::vector<const TPropInfo*> GetPropList(const TObject* obj) {
    return obj ? obj->ClassType()->Properties() : std::vector<const TPropInfo*>();
}

Variant GetPropValue(TObject* obj, std::string_view path) {
    TPropTarget t = ResolvePropPath(obj, path);
    if (!t.Prop->Get) throw EPropertyError("Property " + t.Prop->Name + " has no plain value");
    return t.Prop->Get(t.Object);
}

void SetPropValue(TObject* obj, std::string_view path, const Variant& value) {
    TPropTarget t = ResolvePropPath(obj, path);
    if (!t.Prop->Set) throw EPropertyError("Property " + t.Prop->Name + " is read-only");
    const TTypeInfo& type = *t.Prop->PropType;
    // Texts arriving for ordinal properties are read as their names.
    if (value.IsString() &&
        (type.Kind == TTypeKind::tkEnumeration || type.Kind == TTypeKind::tkSet ||
         (type.Kind == TTypeKind::tkInteger && type.Idents))) {
        // A text such as "clRed" for an integer with identifiers, or "[a,b]" for a set, is first
        // turned into its ordinal or bits; integers without identifiers take the variant as it is.
        t.Prop->Set(t.Object, PropTextToValue(*t.Prop, value.AsString()));
        return;
    }
    // A numeric enumeration value must lie between 0 and the name count minus one: with three
    // names, 3 or -1 raise EPropertyConvertError, while true counts as 1.
    if (type.Kind == TTypeKind::tkEnumeration) {
        int v = Ordinal(value);
        if (v < 0 || v >= static_cast<int>(type.EnumNames.size()))
            BadValue(*t.Prop, value.AsString());
    }
    // Variant conversion failures inside the setter come back as EPropertyConvertError naming the
    // property.
    try {
        t.Prop->Set(t.Object, value);
    } catch (const EVariantError& e) {
        throw EPropertyConvertError("Invalid value for property " + t.Prop->Name + ": " +
                                    e.Message());
    }
}

TObject* GetObjectProp(TObject* obj, std::string_view path) {
    TPropTarget t = ResolvePropPath(obj, path);
    if (!t.Prop->GetObject) throw EPropertyError("Property " + t.Prop->Name + " is not an object");
    return t.Prop->GetObject(t.Object);
}

void SetObjectProp(TObject* obj, std::string_view path, TObject* value) {
    TPropTarget t = ResolvePropPath(obj, path);
    if (!t.Prop->SetObject) throw EPropertyError("Property " + t.Prop->Name + " is read-only");
    // A null value skips the class check so a reference can be cleared.
    if (value && t.Prop->PropType->ClassType && !value->InheritsFrom(t.Prop->PropType->ClassType()))
        throw EPropertyConvertError("A " + value->ClassName() + " does not fit property " +
                                    t.Prop->Name);
    t.Prop->SetObject(t.Object, value);
}

std::string PropValueToText(const TPropInfo& prop, const Variant& value) {
    const TTypeInfo& type = *prop.PropType;
    switch (type.Kind) {
        case TTypeKind::tkInteger: {
            std::string ident;
            // Prints the identifier when the table maps the value, else the plain number.
            if (type.Idents && IntToIdent(value.AsInteger(), ident, *type.Idents)) return ident;
            return std::to_string(value.AsInteger());
        }
        case TTypeKind::tkEnumeration:
            return type.EnumName(Ordinal(value));
        case TTypeKind::tkSet: {
            // Bit i marks EnumNames[i] of the component type: with names a, b, c the value 5
            // prints as "[a,c]" and 0 as "[]".
            auto bits = static_cast<uint64_t>(value.AsInt64());
            std::string text = "[";
            for (size_t i = 0; i < type.CompType->EnumNames.size(); ++i) {
                if (!(bits >> i & 1)) continue;
                if (text.size() > 1) text += ',';
                text += type.CompType->EnumNames[i];
            }
            return text + "]";
        }
        default:
            return value.AsString();
    }
}

Variant PropTextToValue(const TPropInfo& prop, std::string_view text) {
    const TTypeInfo& type = *prop.PropType;
    // Parsing uses the trimmed text, but error messages quote it as given.
    std::string t = Trim(text);
    switch (type.Kind) {
        case TTypeKind::tkInteger: {
            int32_t v;
            if (type.Idents && IdentToInt(t, v, *type.Idents)) return Variant(v);
            if (!TryStrToInt(t, v)) BadValue(prop, text);
            return Variant(v);
        }
        case TTypeKind::tkInt64: {
            int64_t v;
            if (!TryStrToInt64(t, v)) BadValue(prop, text);
            return Variant(v);
        }
        case TTypeKind::tkFloat: {
            double v;
            if (!TryStrToFloat(t, v)) BadValue(prop, text);
            return Variant(v);
        }
        case TTypeKind::tkEnumeration: {
            int v = type.EnumValue(t);
            int32_t ordinal;
            // A name wins; otherwise an in-range number is taken as the ordinal, so "2" picks the
            // third of three names unless one of them is "2".
            if (v < 0 && TryStrToInt(t, ordinal) && ordinal >= 0 &&
                ordinal < static_cast<int>(type.EnumNames.size()))
                v = ordinal;
            if (v < 0) BadValue(prop, text);
            return Variant(int32_t{v});
        }
        case TTypeKind::tkSet: {
            // Names between commas are trimmed and empty ones skipped, so "[ a , c ]" and "[a,,c]"
            // both give bits 1|4 = 5, and "[]" gives 0.
            if (t.size() < 2 || t.front() != '[' || t.back() != ']') BadValue(prop, text);
            uint64_t bits = 0;
            std::string inner = t.substr(1, t.size() - 2);
            size_t i = 0;
            // The <= lets the name after the last comma be read: comma falls back to inner.size()
            // and i then passes the end.
            while (i <= inner.size()) {
                size_t comma = inner.find(',', i);
                if (comma == std::string::npos) comma = inner.size();
                std::string name = Trim(inner.substr(i, comma - i));
                if (!name.empty()) {
                    int v = type.CompType->EnumValue(name);
                    if (v < 0) BadValue(prop, text);
                    bits |= uint64_t{1} << v;
                }
                i = comma + 1;
            }
            return Variant(static_cast<int64_t>(bits));
        }
        case TTypeKind::tkChar:
        case TTypeKind::tkString:
            // Char and string properties keep the text untrimmed.
            return Variant(std::string(text));
        default:
            BadValue(prop, text);
    }
}

std::string GetPropText(TObject* obj, std::string_view path) {
    TPropTarget t = ResolvePropPath(obj, path);
    switch (t.Prop->PropType->Kind) {
        case TTypeKind::tkClass: {
            // An object reference prints as the component's name, or as empty text when As yields
            // no component.
            auto c = As<TComponent>(t.Prop->GetObject(t.Object));
            return c ? c->Name() : std::string();
        }
        case TTypeKind::tkMethod: {
            TMethod m = t.Prop->GetMethod(t.Object);
            auto data = static_cast<const TObject*>(m.Data);
            // An unassigned event, or one without a data object, prints as empty text.
            return m.IsAssigned() && data ? data->MethodName(m) : std::string();
        }
        default:
            return PropValueToText(*t.Prop, t.Prop->Get(t.Object));
    }
}

void SetPropText(TObject* obj, std::string_view path, std::string_view text) {
    TPropTarget t = ResolvePropPath(obj, path);
    const TPropInfo& p = *t.Prop;
    switch (p.PropType->Kind) {
        case TTypeKind::tkClass: {
            if (!p.SetObject) throw EPropertyError("Property " + p.Name + " is read-only");
            std::string name = Trim(text);
            TComponent* target = nullptr;
            // Empty text clears the reference; an unknown name raises EPropertyConvertError.
            if (!name.empty()) {
                target = FindByName(RootOf(t.Object), name);
                if (!target) BadValue(p, text);
            }
            // Goes back through SetObjectProp with the single segment name so the class check
            // applies to the found component.
            SetObjectProp(t.Object, p.Name, target);
            return;
        }
        case TTypeKind::tkMethod: {
            std::string name = Trim(text);
            if (name.empty()) {
                p.SetEvent(t.Object, std::any());
                return;
            }
            // Handlers are methods of the module (form or data module) the component belongs
            // to: a dialog owned by a form keeps its own, a control gets its form's.
            TComponent* holder = RootOf(t.Object);
            const TMethodInfo* m = holder ? holder->MethodAddress(name) : nullptr;
            // The method is looked up on the root and bound to it as receiver; no root or no such
            // method raises EPropertyConvertError.
            if (!m) BadValue(p, text);
            p.SetEvent(t.Object, m->Bind(holder));
            return;
        }
        default:
            if (!p.Set) throw EPropertyError("Property " + p.Name + " is read-only");
            p.Set(t.Object, PropTextToValue(p, text));
    }
}

}  // namespace kz
