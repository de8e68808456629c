// TSelectPanel's exit check: trimmed bounds, a reversed range swapped as the value type reads
// it, the edit mask and its blank text, date bounds read by the date type.
#include "framework/conditions/select_panel.h"

#include <cctype>

#include "framework/conditions/text_order.h"
#include "framework/data/libstrs.h"
#include "platform/rtl/sysutils.h"

namespace kz {

namespace {

// Counts separate occurrences, e.g. "2024/05/01" with "/" gives 2.
int CountOf(std::string_view text, std::string_view sep) {
    int count = 0;
    for (size_t at = text.find(sep); at != std::string_view::npos;
         at = text.find(sep, at + sep.size()))
        ++count;
    return count;
}

bool ReadPart(std::string_view text, std::string_view sep, int n, int& value) {
    // The nth field between separators, trimmed; false when it is not an integer.
    std::string part = Trim(GetField(text, sep, n));
    return TryStrToInt(part, value);
}

// A decimal number written from its integer and fractional parts: no sign for zero, no
// leading zeros, no trailing fractional zeros, no point without a fraction. Texts that are
// not plain decimal numbers are left as they are.
std::string NormalDecimal(const std::string& text) {
    // Worked example: "-007.500" gives "-7.5", ".5" gives "0.5", "12." gives "12" and "-0.00"
    // gives "0".
    std::string t = Trim(text);
    size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    std::string whole, fraction;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])))
        whole += t[i++];
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])))
            fraction += t[i++];
    }
    // Anything left after the digits, such as "1e3", or a text with no digits returns the original
    // untrimmed text.
    if (i != t.size() || (whole.empty() && fraction.empty())) return text;
    // With all zeros find_first_not_of gives npos; the min erases the whole string, which the next
    // lines turn into "0".
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    // For an all-zero fraction npos + 1 wraps to 0, so the whole fraction is erased.
    fraction.erase(fraction.find_last_not_of('0') + 1);
    if (whole.empty()) whole = "0";
    std::string result = whole + (fraction.empty() ? "" : "." + fraction);
    return negative && result != "0" ? "-" + result : result;
}

}  // namespace

void TSelectPanel::DoExit() {
    focusInside_ = false;
    // A mask starting with "!" leaves the bounds untrimmed.
    if (!editMask_.starts_with("!")) {
        TrimBound(beginEdit_);
        TrimBound(endEdit_);
    }
    // A range with one empty side is never swapped.
    if (!beginEdit_->GetText().empty() && !endEdit_->GetText().empty() &&
        Reversed(beginEdit_, endEdit_))
        SwapBounds();
    // The inherited exit comes last, so OnExit sees the trimmed and ordered bounds.
    TCustomGroupBox::DoExit();
}

void TSelectPanel::TrimBound(TLumMaskEdit* edit) {
    std::string text = edit->GetText();
    std::string trimmed = Trim(text);
    if (trimmed == text) return;
    TQuietEdit quiet(edit);
    edit->SetText(trimmed);
}

bool TSelectPanel::SkipsSwap(const std::string& bound) const {
    return bound == blankText_ || (useDiscard_ && Trim(bound) == Trim(discard_));
}

bool TSelectPanel::Reversed(TLumMaskEdit* lower, TLumMaskEdit* upper) {
    std::string low = lower->GetText();
    std::string high = upper->GetText();
    switch (valueType_) {
        case vt_Number: {
            // A bound that is not a number cannot be said to lie beyond the other one.
            int64_t a, b;
            // Compared as numbers, so low "10" and high "9" count as reversed, unlike a byte
            // comparison.
            return TryStrToInt64(low, a) && TryStrToInt64(high, b) && b < a;
        }
        case vt_Float: {
            // Both editors are rewritten in normal decimal form even when no swap follows, e.g.
            // "1.50" becomes "1.5".
            for (TLumMaskEdit* edit : {lower, upper}) {
                std::string text = edit->GetText();
                std::string normal = NormalDecimal(text);
                if (normal == text) continue;
                TQuietEdit quiet(edit);
                edit->SetText(normal);
            }
            double a, b;
            return TryStrToFloat(lower->GetText(), a) && TryStrToFloat(upper->GetText(), b) &&
                   b < a;
        }
        case vt_Date: {
            // Dates are swapped only with AutoChangeDateSite set.
            if (!autoChangeDateSite_ || SkipsSwap(low) || SkipsSwap(high)) return false;
            if (dateType_ == dt_NoneCare) return CompareAnsiBytes(low, high) > 0;
            std::optional<TDateTime> a = ReadDateBound(low);
            std::optional<TDateTime> b = ReadDateBound(high);
            // A date that cannot be read never causes a swap.
            return a && b && *a > *b;
        }
        case vt_String:
        case vt_Time:
            if (SkipsSwap(low) || SkipsSwap(high)) return false;
            return CompareAnsiBytes(low, high) > 0;
        case vt_OtherMask:
            // Year-month bounds are never swapped.
            return false;
    }
    return false;
}

void TSelectPanel::SwapBounds() {
    // Both texts are read through EditText before either editor is written, so neither value is
    // lost.
    std::string low = beginEdit_->EditText();
    std::string high = endEdit_->EditText();
    TQuietEdit quietLow(beginEdit_);
    TQuietEdit quietHigh(endEdit_);
    beginEdit_->SetEditText(high);
    endEdit_->SetEditText(low);
}

std::optional<TDateTime> TSelectPanel::ReadDateBound(std::string_view bound) const {
    std::string text = Trim(bound);
    if (text.empty() || bound == blankText_ || text == Trim(blankText_)) return std::nullopt;
    if (dateSign_.empty() || dateType_ == dt_NoneCare) return std::nullopt;
    const std::string& sep = dateSign_;
    // Exactly one separator means a year and month without a day, two a full date; any other count
    // cannot be read.
    switch (CountOf(text, sep)) {
        case 1:
            // The day is missing: the first of the month.
            if (dateType_ == dt_MMDDYYYY)
                text = Copy(text, 1, 2) + sep + "01" + Copy(text, 3, Length(text));
            else if (dateType_ == dt_DDMMYYYY)
                text = "01" + sep + text;
            else
                text += sep + "01";
            break;
        case 2:
            break;
        default:
            return std::nullopt;
    }
    int p1, p2, p3;
    if (!ReadPart(text, sep, 1, p1) || !ReadPart(text, sep, 2, p2) || !ReadPart(text, sep, 3, p3))
        return std::nullopt;
    // Parts in the order year, month, day unless the date type reorders them.
    int year = p1, month = p2, day = p3;
    switch (dateType_) {
        case dt_MMDDYYYY:
            year = p3, month = p1, day = p2;
            break;
        case dt_DDMMYYYY:
            year = p3, month = p2, day = p1;
            break;
        case dt_YYMMDD:
        case dt_YYYMMDD:
            // Example: "113/05/01" read as dt_YYMMDD gives year 113 + 1911 = 2024.
            year = p1 + 1911;
            break;
        default:
            break;
    }
    TDateTime date;
    // An impossible date such as month 13 or 30 February gives nullopt.
    if (!TryEncodeDate(year, month, day, date)) return std::nullopt;
    return date;
}

void TSelectPanel::SetEditMask(const std::string& v) {
    editMask_ = v;
    // The old text is read before the mask changes and put back after the blank text is taken.
    std::string previous = beginEdit_->GetText();
    beginEdit_->SetEditMask(v);
    endEdit_->SetEditMask(v);
    TQuietEdit quiet(beginEdit_);
    beginEdit_->SetText("");
    // The blank text is what the lower editor holds when emptied under the new mask.
    blankText_ = beginEdit_->GetText();
    beginEdit_->SetText(previous);
}

}  // namespace kz
