// Published properties by name and path ("Font.Name", "TitleFont.Color"), read and written as
// variants or as text. Names compare without regard to case; a wrong path or value raises
// EPropertyError (callers that must not fail swallow it).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/object.h"

namespace kz {

// The object that the last segment of path belongs to, with that segment's property record.
struct TPropTarget {
    TObject* Object = nullptr;
    const TPropInfo* Prop = nullptr;
};
TPropTarget ResolvePropPath(TObject* obj, std::string_view path);

const TPropInfo* GetPropInfo(const TObject* obj, std::string_view name);
bool IsPublishedProp(const TObject* obj, std::string_view name);
std::vector<const TPropInfo*> GetPropList(const TObject* obj);

Variant GetPropValue(TObject* obj, std::string_view path);
void SetPropValue(TObject* obj, std::string_view path, const Variant& value);
TObject* GetObjectProp(TObject* obj, std::string_view path);
void SetObjectProp(TObject* obj, std::string_view path, TObject* value);

// Text forms: integers (or their identifier, clRed), enumeration names, sets as "[a,b]",
// floats in the default float format, the name of a referenced component, the name of the
// published method an event calls.
std::string GetPropText(TObject* obj, std::string_view path);
void SetPropText(TObject* obj, std::string_view path, std::string_view text);

// Text and value of one property record.
std::string PropValueToText(const TPropInfo& prop, const Variant& value);
Variant PropTextToValue(const TPropInfo& prop, std::string_view text);

}  // namespace kz
