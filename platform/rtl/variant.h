// The automation variant: every value that crosses a host or server boundary is one of these.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kz {

class IDispatch;
class VarArray;

using TDateTime = double;

// Type codes keep the automation numbering so that they can be stored and sent as they are.
enum class VarType : uint16_t {
    Empty = 0,
    Null = 1,
    SmallInt = 2,
    Integer = 3,
    Single = 4,
    Double = 5,
    Currency = 6,
    Date = 7,
    OleStr = 8,  // wide (Unicode) string
    Dispatch = 9,
    Error = 10,
    Boolean = 11,
    Variant = 12,  // element type of arrays of variants
    ShortInt = 16,
    Byte = 17,
    Word = 18,
    LongWord = 19,
    Int64 = 20,
    String = 0x100,  // byte string with its code page
    Array = 0x2000,  // flag, combined with the element type in VarTypeCode
};

const char* VarTypeName(VarType t);

// Currency: a fixed-point number with four decimals, stored scaled by 10000.
struct Currency {
    int64_t scaled = 0;
    static Currency FromDouble(double d);
    double ToDouble() const { return static_cast<double>(scaled) / 10000.0; }
    friend bool operator==(Currency a, Currency b) { return a.scaled == b.scaled; }
};

// A byte string in a given code page (936 GB, 950 BIG5, 437, ...).
struct AnsiString {
    std::string bytes;
    uint16_t codePage = 0;  // 0: the system ANSI code page
    friend bool operator==(const AnsiString&, const AnsiString&) = default;
};

struct VarDate {
    TDateTime value = 0;
    friend bool operator==(VarDate, VarDate) = default;
};
struct VarError {
    int32_t code = 0;
    friend bool operator==(VarError, VarError) = default;
};

class Variant {
  public:
    Variant() = default;
    Variant(int16_t v) : v_(v) {}
    Variant(int32_t v) : v_(v) {}
    Variant(int64_t v) : v_(v) {}
    Variant(int8_t v) : v_(v) {}
    Variant(uint8_t v) : v_(v) {}
    Variant(uint16_t v) : v_(v) {}
    Variant(uint32_t v) : v_(v) {}
    Variant(long long v) : v_(static_cast<int64_t>(v)) {}
    Variant(float v) : v_(v) {}
    Variant(double v) : v_(v) {}
    Variant(bool v) : v_(v) {}
    Variant(Currency v) : v_(v) {}
    Variant(VarDate v) : v_(v) {}
    Variant(VarError v) : v_(v) {}
    Variant(const char* s) : v_(std::string(s)) {}
    Variant(std::string s) : v_(std::move(s)) {}
    Variant(std::string_view s) : v_(std::string(s)) {}
    Variant(AnsiString s) : v_(std::move(s)) {}
    Variant(std::shared_ptr<IDispatch> d);
    Variant(std::shared_ptr<VarArray> a);

    static Variant Null();
    static Variant Date(TDateTime d) { return Variant(VarDate{d}); }
    static Variant Error(int32_t code) { return Variant(VarError{code}); }
    // The automation "missing parameter" value.
    static Variant NoParam() { return Error(static_cast<int32_t>(0x80020004u)); }

    VarType Type() const;
    // Type as the automation type code: arrays carry the Array flag with their element type.
    uint16_t TypeCode() const;

    bool IsEmpty() const { return Type() == VarType::Empty; }
    bool IsNull() const { return Type() == VarType::Null; }
    bool IsEmptyOrNull() const { return IsEmpty() || IsNull(); }
    bool IsArray() const { return std::holds_alternative<std::shared_ptr<VarArray>>(v_); }
    bool IsString() const;   // wide or byte string
    bool IsNumeric() const;  // integers, floats, currency (not Boolean)
    bool IsOrdinal() const;  // integer types

    // Conversions follow the automation rules; an impossible one raises EVariantError.
    std::string AsString() const;  // Null raises; wide and byte strings come back as UTF-8
    // AsString for a variant that is not read again: a UTF-8 string is moved out, not copied
    // (the variant keeps an empty string).
    std::string TakeString();
    int32_t AsInteger() const;
    int64_t AsInt64() const;
    double AsDouble() const;
    bool AsBoolean() const;
    TDateTime AsDateTime() const;
    Currency AsCurrency() const;
    std::shared_ptr<IDispatch> AsDispatch() const;
    // The automation Boolean: 16-bit, -1 for true.
    int16_t AsWordBool() const { return AsBoolean() ? -1 : 0; }

    // Direct access to the stored alternative; nullptr when the variant holds another type.
    template <class T>
    const T* Get() const {
        return std::get_if<T>(&v_);
    }
    const AnsiString* GetAnsi() const { return std::get_if<AnsiString>(&v_); }
    const VarArray* Array() const;
    // Writable array; copied first when another variant shares it.
    VarArray* MutableArray();

    // Array elements by index (one dimension) or indices (several dimensions).
    Variant operator[](int index) const;
    Variant GetElement(std::initializer_list<int> indices) const;
    void PutElement(std::initializer_list<int> indices, Variant value);

    // Late-bound automation calls on a variant that holds an automation object.
    Variant Call(std::string_view member, std::vector<Variant>& args) const;
    Variant Call(std::string_view member, std::initializer_list<Variant> args = {}) const;
    Variant GetProperty(std::string_view name) const;
    void SetProperty(std::string_view name, const Variant& value) const;

    // Strict equality: same type and value (arrays element by element).
    bool Same(const Variant& other) const;
    // Comparison by the automation rules: Null and Empty first, numbers by value, texts as text.
    friend bool operator==(const Variant& a, const Variant& b);
    friend int VarCompare(const Variant& a, const Variant& b);

  private:
    struct NullTag {
        bool operator==(const NullTag&) const = default;
    };
    using Storage =
        std::variant<std::monostate, NullTag, int16_t, int32_t, float, double, Currency, VarDate,
                     std::string, std::shared_ptr<IDispatch>, VarError, bool, int8_t, uint8_t,
                     uint16_t, uint32_t, int64_t, AnsiString, std::shared_ptr<VarArray>>;
    explicit Variant(NullTag t) : v_(t) {}
    Storage v_;
};

// Bounds of one dimension of a variant array.
struct VarArrayBound {
    int low = 0;
    int high = -1;
    int Count() const { return high >= low ? high - low + 1 : 0; }
};

// A variant array of one or more dimensions; elements are always stored as variants, the
// element type says what the array was created for.
class VarArray {
  public:
    VarArray(std::vector<VarArrayBound> bounds, VarType elementType = VarType::Variant);

    int DimCount() const { return static_cast<int>(bounds_.size()); }
    int LowBound(int dim = 1) const;  // dimensions count from 1
    int HighBound(int dim = 1) const;
    VarType ElementType() const { return elementType_; }
    size_t ElementCount() const { return data_.size(); }

    const Variant& At(std::initializer_list<int> indices) const;
    Variant& At(std::initializer_list<int> indices);
    const Variant& At(const int* indices, int count) const;
    Variant& At(const int* indices, int count);
    // One-dimensional shortcuts.
    const Variant& operator[](int index) const { return At({index}); }
    Variant& operator[](int index) { return At({index}); }
    // Elements in storage order: the last dimension runs fastest.
    const std::vector<Variant>& Elements() const { return data_; }
    std::vector<Variant>& Elements() { return data_; }
    // Changes the high bound of the last dimension, keeping the elements that stay in range.
    void Redim(int highBound);

  private:
    size_t Offset(const int* indices, int count) const;
    std::vector<VarArrayBound> bounds_;
    VarType elementType_;
    std::vector<Variant> data_;
};

// The runtime's familiar array functions. Bounds come in low/high pairs per dimension.
Variant VarArrayCreate(std::initializer_list<int> bounds, VarType elementType = VarType::Variant);
Variant VarArrayCreate(const std::vector<VarArrayBound>& bounds,
                       VarType elementType = VarType::Variant);
Variant VarArrayOf(std::initializer_list<Variant> values);
Variant VarArrayOf(const std::vector<Variant>& values);
int VarArrayDimCount(const Variant& v);
int VarArrayLowBound(const Variant& v, int dim);
int VarArrayHighBound(const Variant& v, int dim);
void VarArrayRedim(Variant& v, int highBound);
bool VarIsArray(const Variant& v);
bool VarIsEmpty(const Variant& v);
bool VarIsNull(const Variant& v);
VarType VarTypeOf(const Variant& v);
// Text of a variant; Null and Empty give empty text instead of an error.
std::string VarToStr(const Variant& v);
std::string VarToStrDef(const Variant& v, std::string_view def);
// Converts to the given scalar type (EVariantError when impossible).
Variant VarAsType(const Variant& v, VarType t);

}  // namespace kz
