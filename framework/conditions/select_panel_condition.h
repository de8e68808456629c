// What a query job reads from a select panel: the range of its two bounds or the list of its
// values, as condition values and as the condition text on a column.
#pragma once

#include <string>
#include <string_view>

#include "framework/conditions/select_panel.h"
#include "platform/rtl/variant.h"

namespace kz {

// The two bounds as a variant array (positions 0 and 1); an empty or blank bound is empty.
// Dates (vt_Date) and year-months (vt_OtherMask, the first of the month) are given in the
// stored form "YYYYMMDD", read by the company's date kind (1 to 5) and separator.
Variant SelectPanelRange(const TSelectPanel& panel, int dateKind, std::string_view dateSep);
// The captions of the listed values at positions 1 to the count (position 0 stays empty), as
// the list condition reads them.
Variant SelectPanelList(const TSelectPanel& panel);
// The condition on column: the list condition outside range mode, the range condition in it
// (numbers unquoted, everything else as text); empty when nothing is chosen. It is the
// condition alone, without "Where".
std::string SelectPanelCondition(const TSelectPanel& panel, std::string_view column, int dateKind,
                                 std::string_view dateSep);

}  // namespace kz
