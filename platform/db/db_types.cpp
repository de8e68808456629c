// Type names and the field-name list splitting shared by the data-set runtime.
#include "platform/db/db_types.h"

#include <array>
#include <vector>

#include "platform/rtl/sysutils.h"

namespace kz {

// Always throws; an empty component name leaves the message unchanged.
void DatabaseError(const std::string& message, std::string_view componentName) {
    if (componentName.empty()) throw EDatabaseError(message);
    throw EDatabaseError(std::string(componentName) + ": " + message);
}

namespace {
// Indexed by TFieldType: entry i is the name of the enumerator numbered i, so the order must
// follow the enum's.
constexpr std::array<const char*, 21> kTypeNames = {
    "unknown",  "string", "smallint", "integer",   "word",       "boolean",  "float",
    "currency", "bcd",    "date",     "time",      "datetime",   "bytes",    "varbytes",
    "autoinc",  "blob",   "memo",     "fixedchar", "widestring", "largeint", "dataset",
};
}  // namespace

// A value past the table falls back to "unknown" instead of reading outside the array.
const char* FieldTypeName(TFieldType type) {
    auto i = static_cast<size_t>(type);
    return i < kTypeNames.size() ? kTypeNames[i] : "unknown";
}

TFieldType FieldTypeFromName(std::string_view name) {
    // Compares without regard to case and skips entry 0, so "unknown" and any name not in the
    // table both reach the ftUnknown return.
    for (size_t i = 1; i < kTypeNames.size(); ++i)
        if (SameText(name, kTypeNames[i])) return static_cast<TFieldType>(i);
    return TFieldType::ftUnknown;
}

bool IsStringType(TFieldType type) {
    return type == TFieldType::ftString || type == TFieldType::ftFixedChar ||
           type == TFieldType::ftWideString || type == TFieldType::ftMemo;
}

bool IsNumericType(TFieldType type) {
    switch (type) {
        case TFieldType::ftSmallint:
        case TFieldType::ftInteger:
        case TFieldType::ftWord:
        case TFieldType::ftLargeint:
        case TFieldType::ftAutoInc:
        case TFieldType::ftFloat:
        case TFieldType::ftCurrency:
        case TFieldType::ftBCD:
            return true;
        default:
            return false;
    }
}

// ftMemo is in both this set and IsStringType's.
bool IsBlobType(TFieldType type) {
    return type == TFieldType::ftBytes || type == TFieldType::ftVarBytes ||
           type == TFieldType::ftBlob || type == TFieldType::ftMemo;
}

std::vector<std::string> SplitFieldNames(std::string_view names) {
    std::vector<std::string> out;
    size_t start = 0;
    // Using <= lets the piece after the last ';' be read too. For "A;;B " the pieces are "A", ""
    // and "B", giving [A, B]; the loop ends once start passes the end.
    while (start <= names.size()) {
        size_t end = names.find(';', start);
        if (end == std::string_view::npos) end = names.size();
        std::string item = Trim(names.substr(start, end - start));
        if (!item.empty()) out.push_back(std::move(item));
        start = end + 1;
    }
    return out;
}

}  // namespace kz
