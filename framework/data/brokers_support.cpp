// Helpers for the answers of automation services.
#include "framework/data/brokers_support.h"

#include "framework/data/brokers_owner.h"
#include "framework/data/libstrs.h"
#include "platform/rtl/automation.h"

namespace kz::brokers {

namespace {
// Any failure to turn the value into text gives empty text instead of an exception.
std::string SafeText(const Variant& v) {
    try {
        return VarToStr(v);
    } catch (const std::exception&) {
        return {};
    }
}
}  // namespace

// A Variant holding a null IDispatch pointer counts as unbound, as does any other kind of value.
bool IsBound(const Variant& v) {
    const auto* d = v.Get<std::shared_ptr<IDispatch>>();
    return d && *d;
}

// Only the first dimension is counted. For example, bounds 1 to 3 give 3, and a 2-D array gives
// its row count.
int ElementCount(const Variant& v) {
    const VarArray* a = v.Array();
    if (!a) return 0;
    return a->HighBound(1) - a->LowBound(1) + 1;
}

// The position is taken relative to the lower bound: with bounds 1 to 3, i = 0 reads element 1. An
// array with more than one dimension gives Empty.
Variant Element(const Variant& v, int i) {
    const VarArray* a = v.Array();
    if (!a || a->DimCount() != 1 || i < 0 || i >= ElementCount(v)) return {};
    return (*a)[a->LowBound(1) + i];
}

std::vector<Variant> Elements(const Variant& v) {
    std::vector<Variant> out;
    const int n = ElementCount(v);
    out.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        out.push_back(Element(v, i));
    return out;
}

std::string ElementText(const Variant& v, int i) {
    return SafeText(Element(v, i));
}

// Pairs are appended to whatever pairs already holds. In the 2-D form the first row holds the
// names and the second the values, and at least two rows are needed. In the nested form element 0
// holds the names: a values array shorter than the names gives empty values, and a non-array names
// element gives false.
bool TwoRowColumns(const Variant& v, std::vector<std::pair<std::string, std::string>>& pairs) {
    const VarArray* a = v.Array();
    if (!a) return false;
    if (a->DimCount() == 2) {
        if (a->HighBound(1) - a->LowBound(1) < 1) return false;
        int names = a->LowBound(1);
        for (int c = a->LowBound(2); c <= a->HighBound(2); ++c) {
            int at[2] = {names, c};
            int vat[2] = {names + 1, c};
            pairs.emplace_back(SafeText(a->At(at, 2)), SafeText(a->At(vat, 2)));
        }
        return true;
    }
    if (a->DimCount() == 1 && ElementCount(v) >= 2) {
        Variant names = Element(v, 0);
        Variant values = Element(v, 1);
        if (!names.IsArray()) return false;
        for (int c = 0; c < ElementCount(names); ++c)
            pairs.emplace_back(ElementText(names, c), ElementText(values, c));
        return true;
    }
    return false;
}

}  // namespace kz::brokers

namespace kz {

std::string ConvertDisplayText(int kind, const std::string& text) {
    // The tables work on the legacy bytes: the text goes to them and comes back as Unicode.
    if (kind == 1) return AnsiToWide(Big5ToGB(WideToAnsi(text, 950)), 936);
    if (kind == 2) return AnsiToWide(GBToBig5(WideToAnsi(text, 936)), 950);
    return text;
}

}  // namespace kz
