// Parameters and their packaged form.
#include "platform/db/params.h"

#include "platform/rtl/sysutils.h"

namespace kz {

// Appends without checking for an existing name, so with duplicates FindParam and ParamByName see
// only the earliest entry. The returned reference points into the vector and a later CreateParam
// may reallocate it.
TParam& TParams::CreateParam(TFieldType type, std::string_view name, TParamType paramType) {
    TParam p;
    p.Name = std::string(name);
    p.DataType = type;
    p.ParamType = paramType;
    items_.push_back(std::move(p));
    return items_.back();
}

// Linear scan with SameText, so the first entry whose name matches without regard to case wins.
TParam* TParams::FindParam(std::string_view name) {
    for (TParam& p : items_)
        if (SameText(p.Name, name)) return &p;
    return nullptr;
}

const TParam* TParams::FindParam(std::string_view name) const {
    for (const TParam& p : items_)
        if (SameText(p.Name, name)) return &p;
    return nullptr;
}

TParam& TParams::ParamByName(std::string_view name) {
    TParam* p = FindParam(name);
    if (!p) DatabaseError("Parameter '" + std::string(name) + "' not found");
    return *p;
}

// Each entry is a four-element array in the fixed order that Unpackage reads back; both enums
// travel as int32 integers.
Variant TParams::Package() const {
    if (items_.empty()) return Variant();
    std::vector<Variant> list;
    for (const TParam& p : items_)
        list.push_back(
            VarArrayOf({Variant(p.Name), p.Value, Variant(static_cast<int32_t>(p.DataType)),
                        Variant(static_cast<int32_t>(p.ParamType))}));
    return VarArrayOf(list);
}

void TParams::Unpackage(const Variant& package) {
    // Mirrors Package, which yields Empty for an empty list, so a round trip of no parameters
    // clears the list.
    if (package.IsEmptyOrNull()) {
        items_.clear();
        return;
    }
    const VarArray* a = package.Array();
    if (!a) DatabaseError("Malformed parameter list");
    // Built into a local list and moved in only at the end, so an element that raises the
    // malformed error leaves items_ as it was.
    std::vector<TParam> list;
    for (const Variant& e : a->Elements()) {
        const VarArray* item = e.Array();
        // Only name and value are required; a shorter item keeps TParam's defaults of ftUnknown
        // and ptInput.
        if (!item || item->ElementCount() < 2) DatabaseError("Malformed parameter list");
        const auto& f = item->Elements();
        TParam p;
        p.Name = f[0].AsString();
        p.Value = f[1];
        if (f.size() > 2) p.DataType = static_cast<TFieldType>(f[2].AsInteger());
        if (f.size() > 3) p.ParamType = static_cast<TParamType>(f[3].AsInteger());
        list.push_back(std::move(p));
    }
    items_ = std::move(list);
}

}  // namespace kz
