// Values between Variants and the engines: parameters found by position or name, dates in
// ISO text, exact decimals as text, and the type of a column of text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/db/db_connection.h"
#include "server/db/sql_text.h"

namespace kz {

// Size given to text columns that declare none and are computed by the query; stored text
// columns without a size are memos.
constexpr int kComputedTextSize = 255;

// The value a placeholder takes: the parameter at its position, or the one of its name
// (compared without case). EDatabaseError when there is none.
const Variant& ParamValue(const std::vector<TDbParam>& params, const TSqlPlaceholder& p);

// A byte string with code page CP_BYTES is binary data, every other string is text.
bool IsBytesValue(const Variant& v);

// "YYYY-MM-DD HH:MM:SS.mmm"; dateOnlyWhenMidnight gives "YYYY-MM-DD" for a value without a
// time of day, and whole seconds drop the ".mmm". EDatabaseError outside years 1..9999.
std::string IsoDateTime(TDateTime value, bool dateOnlyWhenMidnight);
// Reads "YYYY-MM-DD", with a time "[T ]HH:MM[:SS[.fff...]]" and a zone ("Z", "+08", "-05:30")
// that is ignored, or a time alone "HH:MM[:SS[.fff]]". Fractions round to milliseconds.
bool TryParseIsoDateTime(std::string_view text, TDateTime& value);

// "-12.5" for Currency{-125000}: no exponent, no trailing zeros.
std::string CurrencyText(Currency value);
// Exact for decimal text with any number of decimals (rounded half away from zero to four).
bool TryParseCurrency(std::string_view text, Currency& value);

// The column of a number with declared precision and scale: BCD when a Currency holds it (at
// most four decimals and fourteen digits before the point), float otherwise.
void SetDecimalType(TDbColumn& column, int precision, int scale);

// A text column: a string of its size, or a memo (stored) or a computed string without one.
void SetTextType(TDbColumn& column, int size, bool stored);

}  // namespace kz
