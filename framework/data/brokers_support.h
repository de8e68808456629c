// Small helpers for the answers of automation services: bound objects, array elements by
// position from the lower bound, two-row tables.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/variant.h"

namespace kz::brokers {

// True when v holds an automation object.
bool IsBound(const Variant& v);
// Elements of the first dimension of an array; 0 for anything else.
int ElementCount(const Variant& v);
// Element i (counted from the lower bound) of a one-dimensional array; Empty when out of range.
Variant Element(const Variant& v, int i);
// Every element of a one-dimensional array, from the lower bound; none for anything else.
std::vector<Variant> Elements(const Variant& v);
// Its text; Null, Empty and out of range give empty text.
std::string ElementText(const Variant& v, int i);
// A table of two rows (names, values), as a two-dimensional array or as an array of two
// arrays, as (name, value) pairs column by column; false when v is neither.
bool TwoRowColumns(const Variant& v, std::vector<std::pair<std::string, std::string>>& pairs);

}  // namespace kz::brokers
