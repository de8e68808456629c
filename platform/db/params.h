// TParam and TParams: named values a client data set sends its provider with each request.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/db/db_types.h"
#include "platform/rtl/variant.h"

namespace kz {

enum class TParamType : uint8_t { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

class TParam {
  public:
    std::string Name;
    TFieldType DataType = TFieldType::ftUnknown;
    TParamType ParamType = TParamType::ptInput;
    Variant Value;
    bool IsNull() const { return Value.IsEmptyOrNull(); }
    std::string AsString() const { return VarToStr(Value); }
};

class TParams {
  public:
    int Count() const { return static_cast<int>(items_.size()); }
    TParam& operator[](int index) { return items_.at(static_cast<size_t>(index)); }
    const TParam& operator[](int index) const { return items_.at(static_cast<size_t>(index)); }
    TParam& CreateParam(TFieldType type, std::string_view name,
                        TParamType paramType = TParamType::ptInput);
    // Without regard to case; nullptr when absent.
    TParam* FindParam(std::string_view name);
    const TParam* FindParam(std::string_view name) const;
    // EDatabaseError "Parameter 'X' not found" when absent.
    TParam& ParamByName(std::string_view name);
    void Clear() { items_.clear(); }
    bool IsEmpty() const { return items_.empty(); }

    // As the provider calls travel: an array of [name, value, data type, parameter type]
    // arrays; Empty when there are no parameters.
    Variant Package() const;
    // Replaces the parameters with those of a package (EDatabaseError when malformed).
    void Unpackage(const Variant& package);

  private:
    std::vector<TParam> items_;
};

}  // namespace kz
