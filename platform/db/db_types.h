// Enumerations and the exception class shared by fields, data sets, packets and providers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/typinfo.h"

namespace kz {

KZ_EXCEPTION_CLASS(EDatabaseError, Exception);

// Raises EDatabaseError; the component name, when given, is put in front as the platform does
// ("cdsMain: Field 'X' not found").
[[noreturn]] void DatabaseError(const std::string& message, std::string_view componentName = {});

// Code page of a byte string that holds raw bytes (blob contents, data packets), not text.
constexpr uint16_t CP_BYTES = 0xFFFF;

// Data types of fields. The numbering is stored in packets; only append.
enum class TFieldType : uint8_t {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftBytes,
    ftVarBytes,
    ftAutoInc,
    ftBlob,
    ftMemo,
    ftFixedChar,
    ftWideString,
    ftLargeint,
    ftDataSet,
};

// The packet name of a type ("string", "integer", ...) and back; ftUnknown when unknown.
const char* FieldTypeName(TFieldType type);
TFieldType FieldTypeFromName(std::string_view name);
bool IsStringType(TFieldType type);   // string, fixed char, wide string, memo
bool IsNumericType(TFieldType type);  // integers, float, currency, BCD, auto-increment
bool IsBlobType(TFieldType type);     // bytes kinds, blob and memo

enum class TFieldKind : uint8_t { fkData, fkCalculated, fkLookup, fkInternalCalc };

enum class TDataSetState : uint8_t {
    dsInactive,
    dsBrowse,
    dsEdit,
    dsInsert,
    dsSetKey,
    dsCalcFields,
    dsFilter,
    dsNewValue,
    dsOldValue,
    dsCurValue,
};

// Notifications a data set sends to its data sources and, through them, to the data links.
enum class TDataEvent : uint8_t {
    deFieldChange,
    deRecordChange,
    deDataSetChange,
    deDataSetScroll,
    deLayoutChange,
    deUpdateRecord,
    deUpdateState,
    deCheckBrowseMode,
    dePropertyChange,
    deFieldListChange,
    deFocusControl,
};

enum class TUpdateStatus : uint8_t { usUnmodified, usModified, usInserted, usDeleted };
enum class TUpdateKind : uint8_t { ukModify, ukInsert, ukDelete };

enum class TLocateOption : uint8_t { loCaseInsensitive, loPartialKey };
using TLocateOptions = Set<TLocateOption>;

enum class TProviderFlag : uint8_t { pfInUpdate, pfInWhere, pfInKey, pfHidden };
using TProviderFlags = Set<TProviderFlag>;

enum class TIndexOption : uint8_t {
    ixPrimary,
    ixUnique,
    ixDescending,
    ixCaseInsensitive,
    ixExpression,
};
using TIndexOptions = Set<TIndexOption>;

// Splits "A;B; C" into trimmed names; empty items are dropped.
std::vector<std::string> SplitFieldNames(std::string_view names);

}  // namespace kz
