// Condition values and texts of a select panel.
#include "framework/conditions/select_panel_condition.h"

#include "framework/data/libstrs.h"
#include "platform/rtl/sysutils.h"

namespace kz {

namespace {

// A year-month display text with the first day added where the date kind puts the day.
std::string FirstOfMonth(const std::string& text, int dateKind, std::string_view sep) {
    // A year-month text without the separator gets "01" appended directly; otherwise the day goes
    // where the date kind puts it, e.g. kind 2 with "/" turns "05/2024" into "05" + "/01" +
    // "/2024" = "05/01/2024", kind 3 prefixes it and any other kind appends it.
    if (sep.empty() || text.find(sep) == std::string::npos) return text + "01";
    const std::string s(sep);
    if (dateKind == 2) return Copy(text, 1, 2) + s + "01" + Copy(text, 3, Length(text));
    if (dateKind == 3) return "01" + s + text;
    return text + s + "01";
}

std::string BoundValue(const TSelectPanel& panel, const std::string& bound, int dateKind,
                       std::string_view dateSep) {
    std::string text = Trim(bound);
    // Both the raw text and its trimmed form are tested against the blank text, so a bound holding
    // only what the mask shows when empty counts as not given.
    if (text.empty() || bound == panel.BlankText() || text == Trim(panel.BlankText())) return {};
    switch (panel.ValueType()) {
        case vt_Date:
            return DateTextToDate8(text, dateKind, dateSep);
        case vt_OtherMask:
            return DateTextToDate8(FirstOfMonth(text, dateKind, dateSep), dateKind, dateSep);
        default:
            // Other value types keep the bound as entered, untrimmed; trimming served only the
            // emptiness test.
            return bound;
    }
}

}  // namespace

Variant SelectPanelRange(const TSelectPanel& panel, int dateKind, std::string_view dateSep) {
    return VarArrayOf({Variant(BoundValue(panel, panel.BeginEdit()->GetText(), dateKind, dateSep)),
                       Variant(BoundValue(panel, panel.EndEdit()->GetText(), dateKind, dateSep))});
}

Variant SelectPanelList(const TSelectPanel& panel) {
    const TListItems* items = panel.Items();
    // Bounds 0 to the count give count + 1 elements, e.g. three items fill positions 1, 2 and 3
    // with their captions.
    Variant list = VarArrayCreate({0, items->Count()});
    for (int i = 0; i < items->Count(); ++i)
        list.MutableArray()->At({i + 1}) = Variant(items->Item(i)->Caption());
    return list;
}

std::string SelectPanelCondition(const TSelectPanel& panel, std::string_view column, int dateKind,
                                 std::string_view dateSep) {
    // where is handed to the helpers and then dropped; only what they write into condition is
    // returned.
    std::string where, condition;
    if (!panel.IsRangeMode()) {
        AddInCondition(where, column, SelectPanelList(panel), condition);
        return condition;
    }
    // Only integers and floats are passed as numbers; dates, times and year-months are already
    // text here.
    const bool number = panel.ValueType() == vt_Number || panel.ValueType() == vt_Float;
    AddRangeCondition(where, column, SelectPanelRange(panel, dateKind, dateSep), condition, false,
                      number ? cvkNumber : cvkText);
    return condition;
}

}  // namespace kz
