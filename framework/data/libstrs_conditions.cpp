// Common routines: WHERE clauses from ranges and value lists.
#include <algorithm>

#include "framework/data/libstrs.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"

namespace kz {

namespace {

// Text of a condition value; values that have none (Null, objects, arrays) give empty text.
std::string ValueText(const Variant& v) {
    if (v.IsEmptyOrNull() || v.IsArray() || v.Type() == VarType::Dispatch ||
        v.Type() == VarType::Error)
        return {};
    try {
        return v.AsString();
    } catch (const Exception&) {
        return {};
    }
}

std::string ElementText(const VarArray& a, int index) {
    if (a.DimCount() != 1 || index < a.LowBound(1) || index > a.HighBound(1)) return {};
    return ValueText(a[index]);
}

void AppendCondition(std::string& where, const std::string& condition) {
    if (condition.empty()) return;
    where = where.empty() ? "Where " + condition : where + " and " + condition;
}

// Numbers go into the statement as they are; a text that is not a number is quoted instead,
// so that it can never become part of the statement itself.
std::string NumberLiteral(const std::string& text) {
    double d;
    return TryStrToFloat(text, d) ? text : QuotedStr(text);
}

}  // namespace

void AddRangeCondition(std::string& where, std::string_view field, const Variant& value,
                       std::string& condition, bool startAtOne, int valueKind) {
    condition.clear();
    if (valueKind < 1 || valueKind > 3) return;
    std::string low, high;
    if (const VarArray* a = value.Array()) {
        int first = startAtOne ? 1 : 0;
        low = ElementText(*a, first);
        high = ElementText(*a, first + 1);
    } else {
        low = ValueText(value);
    }
    const std::string f(field);
    const bool text = valueKind == cvkText;
    if (!text) {
        low = Trim(low);
        high = Trim(high);
    }
    auto literal = [text](const std::string& v) { return text ? QuotedStr(v) : NumberLiteral(v); };
    // Text conditions keep a blank after a one-sided operator; number conditions do not.
    const std::string gap = text ? " " : "";
    if (!low.empty() && !high.empty()) {
        condition = low != high
                        ? " (" + f + " Between " + literal(low) + " and " + literal(high) + ") "
                        : " (" + f + "=" + literal(low) + ") ";
    } else if (!low.empty()) {
        condition = " (" + f + ">=" + gap + literal(low) + ")";
    } else if (!high.empty()) {
        condition = " (" + f + "<=" + gap + literal(high) + " OR " + f + " IS NULL )";
    }
    AppendCondition(where, condition);
}

void AddInCondition(std::string& where, std::string_view field, const Variant& value,
                    std::string& condition) {
    condition.clear();
    std::string list;
    auto add = [&](const std::string& text) {
        if (text.empty()) return;
        if (!list.empty()) list += ", ";
        list += QuotedStr(text);
    };
    if (const VarArray* a = value.Array()) {
        if (a->DimCount() == 1) {
            for (int i = std::max(1, a->LowBound(1)); i <= a->HighBound(1); ++i) {
                const Variant& e = (*a)[i];
                const VarArray* inner = e.Array();
                if (inner && inner->DimCount() == 1 && inner->LowBound(1) <= 0 &&
                    inner->HighBound(1) >= 0)
                    add(ValueText((*inner)[0]));
                else
                    add(ValueText(e));
            }
        }
    } else {
        add(ValueText(value));
    }
    if (!list.empty()) condition = "(" + std::string(field) + " IN (" + list + "))";
    AppendCondition(where, condition);
}

}  // namespace kz
