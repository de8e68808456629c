// The automation variant: storage, arrays, late-bound calls and comparison.
#include "platform/rtl/variant.h"

#include <cmath>

#include "platform/rtl/automation.h"
#include "platform/rtl/exceptions.h"

namespace kz {

// Returns the display name used in conversion error messages; SmallInt is spelled "Smallint". A
// value matching no enumerator, such as a TypeCode that combines the Array flag with an element
// type, falls through to "Unknown".
const char* VarTypeName(VarType t) {
    switch (t) {
        case VarType::Empty:
            return "Empty";
        case VarType::Null:
            return "Null";
        case VarType::SmallInt:
            return "Smallint";
        case VarType::Integer:
            return "Integer";
        case VarType::Single:
            return "Single";
        case VarType::Double:
            return "Double";
        case VarType::Currency:
            return "Currency";
        case VarType::Date:
            return "Date";
        case VarType::OleStr:
            return "OleStr";
        case VarType::Dispatch:
            return "Dispatch";
        case VarType::Error:
            return "Error";
        case VarType::Boolean:
            return "Boolean";
        case VarType::Variant:
            return "Variant";
        case VarType::ShortInt:
            return "ShortInt";
        case VarType::Byte:
            return "Byte";
        case VarType::Word:
            return "Word";
        case VarType::LongWord:
            return "LongWord";
        case VarType::Int64:
            return "Int64";
        case VarType::String:
            return "String";
        case VarType::Array:
            return "Array";
    }
    return "Unknown";
}

// Scales by 10000 and rounds in the current rounding mode, which by default sends halves to even:
// 1.23456 becomes 12345.6, then 12346, so the result reads 1.2346.
Currency Currency::FromDouble(double d) {
    double scaled = std::nearbyint(d * 10000.0);
    // The bounds are plus and minus 2^63, the upper one exclusive because 2^63 does not fit in
    // int64_t. Both comparisons are false for NaN, so the negation rejects NaN as well.
    if (!(scaled >= -9.2233720368547758e18 && scaled < 9.2233720368547758e18))
        throw EVariantError("Currency value out of range");
    return Currency{static_cast<int64_t>(scaled)};
}

// A null pointer leaves the variant Empty (monostate) instead of storing a null handle, so IsEmpty
// is true for it.
Variant::Variant(std::shared_ptr<IDispatch> d) {
    if (d) v_ = std::move(d);
}

// A null array pointer likewise gives an Empty variant, so Array() never returns null for a
// variant whose Type is Array.
Variant::Variant(std::shared_ptr<VarArray> a) {
    if (a) v_ = std::move(a);
}

// NullTag is a separate alternative from monostate, which keeps Null and Empty apart in Type and
// in VarCompare's ranking.
Variant Variant::Null() {
    return Variant(NullTag{});
}

VarType Variant::Type() const {
    // Indexed by the Storage alternative index, so this list must follow the order of Storage in
    // the header exactly. For example, int8_t is alternative 12 and maps to ShortInt.
    // VarType::Variant is absent because no variant ever stores it.
    static constexpr VarType kTypes[] = {
        VarType::Empty,    VarType::Null,     VarType::SmallInt, VarType::Integer,
        VarType::Single,   VarType::Double,   VarType::Currency, VarType::Date,
        VarType::OleStr,   VarType::Dispatch, VarType::Error,    VarType::Boolean,
        VarType::ShortInt, VarType::Byte,     VarType::Word,     VarType::LongWord,
        VarType::Int64,    VarType::String,   VarType::Array};
    // This checks only the count, not the order, of the two lists.
    static_assert(std::size(kTypes) == std::variant_size_v<Storage>);
    return kTypes[v_.index()];
}

uint16_t Variant::TypeCode() const {
    // An array reports its element type OR'ed with the Array flag, so an array of Integer gives
    // 0x2000 | 3 = 0x2003.
    if (const VarArray* a = Array())
        return static_cast<uint16_t>(VarType::Array) | static_cast<uint16_t>(a->ElementType());
    return static_cast<uint16_t>(Type());
}

bool Variant::IsString() const {
    return std::holds_alternative<std::string>(v_) || std::holds_alternative<AnsiString>(v_);
}

bool Variant::IsOrdinal() const {
    switch (Type()) {
        case VarType::SmallInt:
        case VarType::Integer:
        case VarType::ShortInt:
        case VarType::Byte:
        case VarType::Word:
        case VarType::LongWord:
        case VarType::Int64:
            return true;
        default:
            return false;
    }
}

// Boolean and Date are not numeric here, although NumericValue in the conversions does give them a
// value.
bool Variant::IsNumeric() const {
    VarType t = Type();
    return IsOrdinal() || t == VarType::Single || t == VarType::Double || t == VarType::Currency;
}

const VarArray* Variant::Array() const {
    auto p = std::get_if<std::shared_ptr<VarArray>>(&v_);
    return p ? p->get() : nullptr;
}

// Copy on write: a use count above one means another holder shares the array, so this variant gets
// its own copy before the caller writes. The copy duplicates the element vector. Nested arrays
// stay shared until they are written through their own MutableArray.
VarArray* Variant::MutableArray() {
    auto p = std::get_if<std::shared_ptr<VarArray>>(&v_);
    if (!p) return nullptr;
    // Arrays have value semantics: a shared array is copied before it is written.
    if (p->use_count() > 1) *p = std::make_shared<VarArray>(**p);
    return p->get();
}

static const VarArray& RequireArray(const Variant& v) {
    const VarArray* a = v.Array();
    if (!a) throw EVariantError("Variant is not an array");
    return *a;
}

// Returns a copy of the element, so assigning to the result does not change the array; use
// PutElement to write.
Variant Variant::operator[](int index) const {
    return RequireArray(*this).At({index});
}

Variant Variant::GetElement(std::initializer_list<int> indices) const {
    return RequireArray(*this).At(indices);
}

void Variant::PutElement(std::initializer_list<int> indices, Variant value) {
    // Checked first so that a non-array raises EVariantError instead of MutableArray returning
    // null.
    RequireArray(*this);
    // Going through MutableArray means other copies of this variant keep the old element.
    MutableArray()->At(indices) = std::move(value);
}

Variant Variant::Call(std::string_view member, std::vector<Variant>& args) const {
    return DispatchInvoke(*this, member, DispatchKind::Method, args);
}

Variant Variant::Call(std::string_view member, std::initializer_list<Variant> args) const {
    // The list is copied into a local vector, so changes that DispatchInvoke makes to the
    // arguments do not reach the caller.
    std::vector<Variant> a(args);
    return Call(member, a);
}

Variant Variant::GetProperty(std::string_view name) const {
    std::vector<Variant> a;
    return DispatchInvoke(*this, name, DispatchKind::PropertyGet, a);
}

void Variant::SetProperty(std::string_view name, const Variant& value) const {
    // The new value is the single argument of the property put.
    std::vector<Variant> a{value};
    DispatchInvoke(*this, name, DispatchKind::PropertyPut, a);
}

bool Variant::Same(const Variant& other) const {
    // Different alternatives are never the same, so Integer 1 and Int64 1 differ here, although
    // operator== finds them equal.
    if (v_.index() != other.v_.index()) return false;
    // Both sides hold arrays once the indices match, so b is not null. Shape, element type and
    // every element in storage order must match, and elements are compared recursively.
    if (const VarArray* a = Array()) {
        const VarArray* b = other.Array();
        if (a->DimCount() != b->DimCount() || a->ElementType() != b->ElementType()) return false;
        for (int d = 1; d <= a->DimCount(); ++d)
            if (a->LowBound(d) != b->LowBound(d) || a->HighBound(d) != b->HighBound(d))
                return false;
        for (size_t i = 0; i < a->ElementCount(); ++i)
            if (!a->Elements()[i].Same(b->Elements()[i])) return false;
        return true;
    }
    if (auto d = std::get_if<double>(&v_)) {
        double e = *std::get_if<double>(&other.v_);
        // Unlike plain ==, a double NaN is the same as another NaN; 0.0 and -0.0 compare equal.
        return *d == e || (std::isnan(*d) && std::isnan(e));
    }
    if (auto d = std::get_if<VarDate>(&v_))
        return d->value == std::get_if<VarDate>(&other.v_)->value;
    if (auto e = std::get_if<VarError>(&v_))
        return e->code == std::get_if<VarError>(&other.v_)->code;
    // The remaining alternatives use their own ==; for automation objects, shared_ptr equality
    // compares the pointer, so only the same object matches.
    return v_ == other.v_;
}

// ---- arrays -------------------------------------------------------------------------------

VarArray::VarArray(std::vector<VarArrayBound> bounds, VarType elementType)
    : bounds_(std::move(bounds)), elementType_(elementType) {
    // A zero-dimension array is rejected, so DimCount is at least one and bounds_.back() in Redim
    // is always valid.
    if (bounds_.empty()) throw EVariantError("A variant array needs at least one dimension");
    size_t n = 1;
    for (const auto& b : bounds_) {
        // high may be exactly low - 1, giving an empty dimension. Bounds {1,3},{0,1} give 3 * 2 =
        // 6 elements, all Empty.
        if (b.high < b.low - 1) throw EVariantError("Invalid variant array bounds");
        n *= static_cast<size_t>(b.Count());
    }
    data_.resize(n);
}

// Dimensions count from 1; dimension 0 or past DimCount raises.
int VarArray::LowBound(int dim) const {
    if (dim < 1 || dim > DimCount()) throw EVariantError("Variant array dimension out of range");
    return bounds_[static_cast<size_t>(dim - 1)].low;
}

int VarArray::HighBound(int dim) const {
    if (dim < 1 || dim > DimCount()) throw EVariantError("Variant array dimension out of range");
    return bounds_[static_cast<size_t>(dim - 1)].high;
}

// Row-major offset with the last dimension running fastest. For bounds [1..3][0..1] and indices
// (2,1): 0*3 + (2-1) = 1, then 1*2 + (1-0) = 3.
size_t VarArray::Offset(const int* indices, int count) const {
    if (count != DimCount()) throw EVariantError("Wrong number of variant array indices");
    size_t offset = 0;
    for (int d = 0; d < count; ++d) {
        const auto& b = bounds_[static_cast<size_t>(d)];
        int i = indices[d];
        if (i < b.low || i > b.high) {
            throw EVariantError("Variant array index " + std::to_string(i) + " out of bounds [" +
                                std::to_string(b.low) + ".." + std::to_string(b.high) + "]");
        }
        offset = offset * static_cast<size_t>(b.Count()) + static_cast<size_t>(i - b.low);
    }
    return offset;
}

const Variant& VarArray::At(const int* indices, int count) const {
    return data_[Offset(indices, count)];
}

Variant& VarArray::At(const int* indices, int count) {
    return data_[Offset(indices, count)];
}

const Variant& VarArray::At(std::initializer_list<int> indices) const {
    return At(indices.begin(), static_cast<int>(indices.size()));
}

Variant& VarArray::At(std::initializer_list<int> indices) {
    return At(indices.begin(), static_cast<int>(indices.size()));
}

// Only the last dimension's high bound changes. An invalid bound raises before anything is
// modified.
void VarArray::Redim(int highBound) {
    auto& last = bounds_.back();
    if (highBound < last.low - 1) throw EVariantError("Invalid variant array bounds");
    // outer is the product of the other dimensions. When the last dimension is empty, the division
    // would be by zero, so that product is recomputed from the bounds.
    size_t outer = last.Count() ? data_.size() / static_cast<size_t>(last.Count()) : 0;
    if (outer == 0) {
        outer = 1;
        for (size_t d = 0; d + 1 < bounds_.size(); ++d)
            outer *= static_cast<size_t>(bounds_[d].Count());
    }
    auto oldCount = static_cast<size_t>(last.Count());
    last.high = highBound;
    auto newCount = static_cast<size_t>(last.Count());
    std::vector<Variant> data(outer * newCount);
    // Each outer row keeps its first min(old, new) elements. For [0..1][0..2] redimmed to 3,
    // element (1,2) moves from 1*3+2 = 5 to 1*4+2 = 6; new slots are Empty.
    for (size_t o = 0; o < outer; ++o)
        for (size_t i = 0; i < std::min(oldCount, newCount); ++i)
            data[o * newCount + i] = std::move(data_[o * oldCount + i]);
    data_ = std::move(data);
}

Variant VarArrayCreate(const std::vector<VarArrayBound>& bounds, VarType elementType) {
    return Variant(std::make_shared<VarArray>(bounds, elementType));
}

Variant VarArrayCreate(std::initializer_list<int> bounds, VarType elementType) {
    // Bounds come flat as low/high pairs, so {0,9,1,5} makes two dimensions, [0..9] and [1..5].
    if (bounds.size() == 0 || bounds.size() % 2 != 0)
        throw EVariantError("VarArrayCreate needs a low and a high bound per dimension");
    std::vector<VarArrayBound> b;
    for (auto it = bounds.begin(); it != bounds.end(); it += 2)
        b.push_back({it[0], it[1]});
    return VarArrayCreate(b, elementType);
}

Variant VarArrayOf(const std::vector<Variant>& values) {
    // The result is zero-based with element type Variant; empty input gives bounds [0..-1] and no
    // elements.
    auto a = std::make_shared<VarArray>(
        std::vector<VarArrayBound>{{0, static_cast<int>(values.size()) - 1}});
    a->Elements() = values;
    return Variant(std::move(a));
}

Variant VarArrayOf(std::initializer_list<Variant> values) {
    return VarArrayOf(std::vector<Variant>(values));
}

int VarArrayDimCount(const Variant& v) {
    // A non-array gives 0 here, while the bound functions below raise.
    return v.Array() ? v.Array()->DimCount() : 0;
}
int VarArrayLowBound(const Variant& v, int dim) {
    return RequireArray(v).LowBound(dim);
}
int VarArrayHighBound(const Variant& v, int dim) {
    return RequireArray(v).HighBound(dim);
}

void VarArrayRedim(Variant& v, int highBound) {
    RequireArray(v);
    // Redim runs through MutableArray, so other variants sharing the array keep their old size.
    v.MutableArray()->Redim(highBound);
}

bool VarIsArray(const Variant& v) {
    return v.IsArray();
}
bool VarIsEmpty(const Variant& v) {
    return v.IsEmpty();
}
bool VarIsNull(const Variant& v) {
    return v.IsNull();
}
VarType VarTypeOf(const Variant& v) {
    return v.Type();
}

}  // namespace kz
