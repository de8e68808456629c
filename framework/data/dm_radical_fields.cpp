// TdmRadical: the published field handlers that show, convert and check the coded columns.
// Stored layouts: time "HHMM", day and month "DD"/"MM", date "YYYYMMDD" (or a date value),
// month-day "MMDD", year-month "YYYYMM", year "YYYY", duration a number of seconds.
#include <string>

#include "framework/data/dm_radical.h"
#include "framework/data/libstrs.h"
#include "platform/db/data_set.h"
#include "platform/rtl/format.h"
#include "platform/rtl/sysutils.h"

namespace kz {

namespace {

// The part after the mask keeps its literal characters in the text handed to the SetText handlers
// and shows blanks as spaces, which is why those handlers split on separators and test for blank
// entries.
constexpr const char* kMaskTail = ";1; ";
// The era of kinds 4 and 5 counts years from 1912.
constexpr int kEraOffset = 1911;

// Validation only checks what the user is changing.
bool Editing(const TField* field) {
    // A field with no data set counts as not being edited, so its validation is skipped.
    const TDataSet* ds = field->DataSet();
    return ds && (ds->State() == TDataSetState::dsEdit || ds->State() == TDataSetState::dsInsert);
}

// Date and date-time fields hold date values; every other type holds its date as "YYYYMMDD" text.
bool IsDateTyped(const TField* field) {
    TFieldType t = field->DataType();
    return t == TFieldType::ftDate || t == TFieldType::ftDateTime;
}

// Mask positions for the year: kind 4 two, kind 5 three, every other kind four.
std::string YearPart(int kind) {
    if (kind == 4) return "99";
    if (kind == 5) return "999";
    return "9999";
}

// With a null field only the mask is returned; otherwise it also becomes the field's EditMask.
std::string WithMask(TField* field, std::string mask) {
    if (field) field->EditMask = mask;
    return mask;
}

// Blanks are trimmed first, and any text that is not a whole number gives 0: " 7 " gives 7, "ab"
// gives 0.
int NumberOr0(std::string_view text) {
    return StrToIntDef(Trim(text), 0);
}

// A text with nothing but blanks and separators: what an untouched edit mask hands over.
bool IsBlankEntry(const std::string& text, std::string_view separator) {
    // Empty text counts as blank; with an empty separator only spaces count as blank.
    for (char c : text)
        if (c != ' ' && separator.find(c) == std::string_view::npos) return false;
    return true;
}

// "Greater than '0'" as the stored texts are compared: "0", "" and "-..." are not.
bool AboveZeroText(const std::string& text) {
    // CompareStr is ordinal, so "01" passes while "-5" fails because '-' sorts before '0'.
    return CompareStr(text, "0") > 0;
}

// Two decimal digits of a stored text (1-based position); -1 when they are not digits.
int TwoDigits(const std::string& text, int position) {
    // Copy returns fewer characters near the end of the text, so the size test also catches texts
    // that are too short.
    std::string part = Copy(text, position, 2);
    if (part.size() != 2 || part[0] < '0' || part[0] > '9' || part[1] < '0' || part[1] > '9')
        return -1;
    return (part[0] - '0') * 10 + (part[1] - '0');
}

}  // namespace

// ---- times "HHMM" ---------------------------------------------------------------------------

std::string TdmRadical::TimeFieldEditMask(TField* Sender) {
    return WithMask(Sender, std::string("99:99") + kMaskTail);
}

void TdmRadical::TimeFieldGetText(TField* Sender, std::string& Text, bool) {
    // Insert is 1-based: "0930" shows as "09:30".
    Text = Sender->IsNull() ? std::string() : Sender->AsString();
    if (!Text.empty()) Insert(":", Text, 3);
}

void TdmRadical::TimeFieldSetText(TField* Sender, const std::string& Text) {
    // An untouched "  :  " entry clears the column instead of storing "0000".
    if (IsBlankEntry(Text, ":")) {
        Sender->SetAsString("");
        return;
    }
    // Each part is padded to two digits and non-numeric parts become 00: "9:5" stores "0905".
    Sender->SetAsString(ZeroPad(2, NumberOr0(GetField(Text, ":", 1))) +
                        ZeroPad(2, NumberOr0(GetField(Text, ":", 2))));
}

void TdmRadical::TimeFieldValidate(TField* Sender) {
    if (!Editing(Sender)) return;
    const std::string text = Sender->AsString();
    if (text.empty()) return;
    // TwoDigits gives -1 for non-digits, so the range tests also reject letters; "2460" fails on
    // minutes and "930" fails on length.
    const int hours = TwoDigits(text, 1), minutes = TwoDigits(text, 3);
    if (Length(text) != 4 || hours < 0 || hours > 23 || minutes < 0 || minutes > 59)
        Reject("100187");
}

// ---- days and months "DD", "MM" -------------------------------------------------------------

std::string TdmRadical::DayFieldEditMask(TField* Sender) {
    return WithMask(Sender, std::string("99") + kMaskTail);
}

std::string TdmRadical::MonthFieldEditMask(TField* Sender) {
    return WithMask(Sender, std::string("99") + kMaskTail);
}

void TdmRadical::DayFieldSetText(TField* Sender, const std::string& Text) {
    // A number that is none reaches the user as the conversion error it raises.
    Sender->SetAsString(Trim(Text).empty() ? std::string() : ZeroPad(2, StrToInt(Trim(Text))));
}

// As for days, a non-number raises the conversion error; " 7" stores "07".
void TdmRadical::MonthFieldSetText(TField* Sender, const std::string& Text) {
    Sender->SetAsString(Trim(Text).empty() ? std::string() : ZeroPad(2, StrToInt(Trim(Text))));
}

void TdmRadical::DayFieldValidate(TField* Sender) {
    if (!Editing(Sender)) return;
    const std::string text = Trim(Sender->AsString());
    if (text.empty()) return;
    // A non-number becomes 0 and is rejected. The range is 1-31 whatever the month.
    const int day = StrToIntDef(text, 0);
    if (day < 1 || day > 31) Reject("000005");
}

void TdmRadical::MonthFieldValidate(TField* Sender) {
    if (!Editing(Sender)) return;
    const std::string text = Trim(Sender->AsString());
    if (text.empty()) return;
    // Non-numbers become 0 and fail the 1-12 range.
    const int month = StrToIntDef(text, 0);
    if (month < 1 || month > 12) Reject("100002");
}

// ---- dates "YYYYMMDD" or date values ----------------------------------------------------------

std::string TdmRadical::DateFieldEditMask(TField* Sender) {
    // Kinds 2 and 3 put the year last; with "/" kind 2 gives "99/99/9999;1; " and kind 5 gives
    // "999/99/99;1; ".
    const std::string year = YearPart(DateKind);
    const std::string& s = DateSeparator;
    std::string mask =
        DateKind == 2 || DateKind == 3 ? "99" + s + "99" + s + year : year + s + "99" + s + "99";
    return WithMask(Sender, mask + kMaskTail);
}

void TdmRadical::DateFieldGetText(TField* Sender, std::string& Text, bool) {
    if (Sender->IsNull()) {
        Text.clear();
        return;
    }
    // Text columns are read as "YYYYMMDD" before being formatted for the display kind.
    const TDateTime date =
        IsDateTyped(Sender) ? Sender->AsDateTime() : StrToDate8(Sender->AsString());
    Text = FormatDateByKind(DateKind, DateSeparator, date);
}

void TdmRadical::DateFieldSetText(TField* Sender, const std::string& Text) {
    if (IsDateTyped(Sender)) {
        // A result of 0 or less, as from a blank or unreadable entry, clears the field instead of
        // storing a date.
        const TDateTime date = ParseDateByKind(Text, DateKind, DateSeparator);
        if (date > 0)
            Sender->SetAsDateTime(date);
        else
            Sender->Clear();
        return;
    }
    // DateTextToDate8 answers "0" for an entry that gives no date; that is stored as an empty
    // text.
    const std::string date8 = DateTextToDate8(Text, DateKind, DateSeparator);
    Sender->SetAsString(date8 == "0" ? std::string() : date8);
}

void TdmRadical::DateFieldValidate(TField* Sender) {
    if (!Editing(Sender)) return;
    std::string date8;
    if (IsDateTyped(Sender)) {
        if (Sender->IsNull()) return;
        // Date values are turned into "YYYYMMDD" so both field kinds go through the same
        // IsValidDate8 check.
        date8 = FormatDateTime("YYYYMMDD", Sender->AsDateTime());
    } else {
        date8 = Trim(Sender->AsString());
    }
    if (!IsValidDate8(date8)) Reject("000005");
}

void TdmRadical::DateTimeFieldGetText(TField* Sender, std::string& Text, bool) {
    if (Sender->IsNull()) {
        Text.clear();
        return;
    }
    if (IsDateTyped(Sender)) {
        Text = FormatDateTimeByKind(DateKind, DateSeparator, Sender->AsDateTime());
        return;
    }
    // The system columns keep their dates as "YYYYMMDD": they show as dates, not as nothing.
    const std::string stored = Sender->AsString();
    // An 8-character text is a date; when StrToDate8 gives 0 the cell shows nothing.
    if (stored.size() == 8) {
        const TDateTime date = StrToDate8(stored);
        Text = date == 0 ? std::string() : FormatDateByKind(DateKind, DateSeparator, date);
        return;
    }
    // Texts of any other length are read by StrToDateTime17 and shown with the time.
    Text = FormatDateTimeByKind(DateKind, DateSeparator, StrToDateTime17(stored));
}

// ---- month-days "MMDD" ------------------------------------------------------------------------

std::string TdmRadical::MDFieldEditMask(TField* Sender) {
    // The mask is the same for every kind; only the order of the two parts changes.
    return WithMask(Sender, "99" + DateSeparator + "99" + kMaskTail);
}

void TdmRadical::MDFieldGetText(TField* Sender, std::string& Text, bool) {
    // "0315" shows as "03/15" for kind 1 and as "15/03" for kind 3.
    const std::string md = Sender->IsNull() ? std::string() : Sender->AsString();
    if (md.empty()) {
        Text.clear();
        return;
    }
    // Kind 3 shows the day first.
    Text = DateKind == 3 ? Copy(md, 3, 2) + DateSeparator + Copy(md, 1, 2)
                         : Copy(md, 1, 2) + DateSeparator + Copy(md, 3, 2);
}

void TdmRadical::MDFieldSetText(TField* Sender, const std::string& Text) {
    if (IsBlankEntry(Text, DateSeparator)) {
        Sender->SetAsString("");
        return;
    }
    const std::string first = GetField(Text, DateSeparator, 1);
    const std::string second = GetField(Text, DateSeparator, 2);
    // The parts are swapped for kind 3, so "15/3" stores "0315" there.
    const int month = NumberOr0(DateKind == 3 ? second : first);
    const int day = NumberOr0(DateKind == 3 ? first : second);
    Sender->SetAsString(ZeroPad(2, month) + ZeroPad(2, day));
}

void TdmRadical::MDFieldValidate(TField* Sender) {
    if (!Editing(Sender)) return;
    // The month-day is checked as a date of the current year, so "0229" passes only in a leap
    // year.
    const std::string md = Sender->AsString();
    if (md.empty()) return;
    // The current year decides whether 29 February exists.
    if (!IsValidDate8(FormatDateTime("YYYY", Date()) + md)) Reject("000005");
}

// ---- year-months "YYYYMM" ---------------------------------------------------------------------

std::string TdmRadical::YMFieldEditMask(TField* Sender) {
    const std::string year = YearPart(DateKind);
    // Kinds 2 and 3 put the month first, as in "99/9999;1; ".
    std::string mask =
        DateKind == 2 || DateKind == 3 ? "99" + DateSeparator + year : year + DateSeparator + "99";
    return WithMask(Sender, mask + kMaskTail);
}

void TdmRadical::YMFieldGetText(TField* Sender, std::string& Text, bool) {
    // Cleared first so every early return shows an empty cell.
    Text.clear();
    const std::string ym = Sender->IsNull() ? std::string() : Trim(Sender->AsString());
    if (ym.empty()) return;
    const std::string year = Copy(ym, 1, 4), month = Copy(ym, 5, 2);
    // A missing or non-positive year or month shows nothing instead of a partial value.
    if (!AboveZeroText(year) || !AboveZeroText(month)) return;
    const int y = StrToIntDef(year, 0);
    const std::string& s = DateSeparator;
    switch (DateKind) {
        case 1:
            Text = ZeroPad(4, y) + s + month;
            break;
        case 2:
        case 3:
            Text = month + s + ZeroPad(4, y);
            break;
        case 4:
            // Kind 4 shows the era year unpadded ("202403" as "113/03"); kind 5 pads it to three
            // digits.
            Text = IntToStr(y - kEraOffset) + s + month;
            break;
        case 5:
            Text = ZeroPad(3, y - kEraOffset) + s + month;
            break;
        // Kinds outside 1-5 show nothing.
        default:
            break;
    }
}

void TdmRadical::YMFieldSetText(TField* Sender, const std::string& Text) {
    std::string stored;
    // A blank entry or a kind outside 1-5 leaves stored empty, so the column is cleared.
    if (!IsBlankEntry(Text, DateSeparator) && DateKind >= 1 && DateKind <= 5) {
        const std::string first = Trim(GetField(Text, DateSeparator, 1));
        const std::string second = Trim(GetField(Text, DateSeparator, 2));
        std::string year = DateKind == 2 || DateKind == 3 ? second : first;
        const std::string month = DateKind == 2 || DateKind == 3 ? first : second;
        if (AboveZeroText(year) && AboveZeroText(month)) {
            // Era years are turned back into calendar years: "113/3" in kind 4 stores "202403".
            if (DateKind >= 4) year = IntToStr(StrToIntDef(year, 0) + kEraOffset);
            stored = PadLeft(year, 4, '0') + PadLeft(month, 2, '0');
        }
    }
    Sender->SetAsString(stored);
}

void TdmRadical::YMFieldValidate(TField* Sender) {
    if (!Editing(Sender)) return;
    const std::string ym = Sender->AsString();
    if (ym.empty()) return;
    const int year = StrToIntDef(Copy(ym, 1, 4), 0);
    // Reject does not return, so the month is only checked once the length and the year range
    // 1753-9999 have passed.
    if (Length(ym) < 6 || year < 1753 || year > 9999) Reject("200820");
    const int month = StrToIntDef(Copy(ym, 5, 2), 0);
    if (month < 1 || month > 12) Reject("100002");
}

// ---- years "YYYY" ------------------------------------------------------------------------------

std::string TdmRadical::YearFieldEditMask(TField* Sender) {
    // The year mask follows the kind: "99" for kind 4, "999" for kind 5, "9999" otherwise.
    return WithMask(Sender, YearPart(DateKind) + kMaskTail);
}

void TdmRadical::YearFieldGetText(TField* Sender, std::string& Text, bool) {
    Text.clear();
    const std::string stored = Sender->IsNull() ? std::string() : Trim(Sender->AsString());
    // Only the first four characters are read, so a full date text still shows its year; "2024"
    // shows as "113" in kind 4.
    const std::string year = Copy(stored, 1, 4);
    if (!AboveZeroText(year)) return;
    const int y = StrToIntDef(year, 0);
    if (DateKind == 4)
        Text = IntToStr(y - kEraOffset);
    else if (DateKind == 5)
        Text = ZeroPad(3, y - kEraOffset);
    else
        Text = ZeroPad(4, y);
}

void TdmRadical::YearFieldSetText(TField* Sender, const std::string& Text) {
    std::string stored;
    // A cleared entry clears the year instead of storing year 0.
    if (!Trim(Text).empty()) {
        const int year = NumberOr0(Text);
        // Kinds 4 and 5 add the era offset: "113" stores "2024". Kinds 1-3 only pad, so "24"
        // stores "0024". Any other kind stores an empty text.
        if (DateKind >= 1 && DateKind <= 3)
            stored = ZeroPad(4, year);
        else if (DateKind == 4 || DateKind == 5)
            stored = ZeroPad(4, year + kEraOffset);
    }
    Sender->SetAsString(stored);
}

// ---- percentages (fractions)
// ----------------------------------------------------------------------

std::string TdmRadical::PercentFieldEditMask(TField* Sender) {
    // The mask allows three whole digits and two decimals before the percent sign.
    return WithMask(Sender, std::string("###.##%") + kMaskTail);
}

void TdmRadical::PercentFieldGetText(TField* Sender, std::string& Text, bool) {
    // The column holds a fraction, so 0.125 shows as "12.50%".
    Text = Sender->IsNull() ? std::string() : Format("%3.2f%%", {Sender->AsFloat() * 100});
}

void TdmRadical::PercentFieldSetText(TField* Sender, const std::string& Text) {
    // "12.50%": whole part before the point, fraction up to the percent sign.
    const size_t dot = Text.find('.');
    // The percent sign is searched after the point so the fraction ends there. Without a point,
    // the whole part runs to the percent sign or to the end.
    const size_t percent = Text.find('%', dot == std::string::npos ? 0 : dot);
    const size_t wholeEnd = dot != std::string::npos ? dot : percent;
    std::string number = Trim(Text.substr(0, wholeEnd));
    if (dot != std::string::npos)
        number +=
            "." + Trim(Text.substr(dot + 1, percent == std::string::npos ? std::string::npos
                                                                         : percent - dot - 1));
    // "12.50%" gives "12.50" and stores 0.125. An unreadable entry stores 0 instead of clearing
    // the field.
    double value = 0;
    if (!TryStrToFloat(number, value)) value = 0;
    Sender->SetAsFloat(value / 100);
}

// ---- durations (seconds)
// ----------------------------------------------------------------------------

std::string TdmRadical::SecondFieldEditMask(TField* Sender) {
    return WithMask(Sender, std::string("9999:99:99") + kMaskTail);
}

void TdmRadical::SecondFldGetText(TField* Sender, std::string& Text, bool) {
    Text = Sender->IsNull() ? std::string() : FormatSeconds(Sender->AsLargeInt());
}

void TdmRadical::SecondFldSetText(TField* Sender, const std::string& Text) {
    // A plain "0" is stored at once, without splitting into parts.
    if (Trim(Text) == "0") {
        Sender->SetAsLargeInt(0);
        return;
    }
    // Missing or non-numeric parts count as 0, so "5" is five hours.
    auto part = [&](int n) { return StrToInt64Def(Trim(GetField(Text, ":", n)), 0); };
    const int64_t hours = part(1), minutes = part(2), seconds = part(3);
    const std::string duration =
        ZeroPad(4, hours) + ":" + ZeroPad(2, minutes) + ":" + ZeroPad(2, seconds);
    // Hours above 9999 make the text longer than 10 characters, so they are rejected with the
    // minute and second range errors.
    if (duration.size() != 10 || hours < 0 || minutes < 0 || minutes > 59 || seconds < 0 ||
        seconds > 59)
        Reject("100187");
    // The seconds count stored is the first value AddTimes returns for the duration and a zero
    // duration.
    Sender->SetAsLargeInt(AddTimes(duration, "0000:00:00", 1)[0].AsInt64());
}

// ---- numbers and converted texts ----------------------------------------------------------------

std::string TdmRadical::NumberFieldDisplayFormat(int decimals) {
    // Decimals of 0 or less allow up to seven optional decimals. 3 gives "#,##0.000", and 15 is
    // capped at 11 zeros.
    if (decimals <= 0) return "#,##0.#######";
    return "#,##0." + std::string(static_cast<size_t>(decimals > 11 ? 11 : decimals), '0');
}

std::string TdmRadical::NumberFieldEditFormat() {
    // No group separators, so the text being edited can be read back as a number.
    return "##0.#######";
}

void TdmRadical::DOGetText(TField* Sender, std::string& Text, bool) {
    // DataToDisplay converts by DBConvertKind; kind 0 leaves the text unchanged.
    Text = DataToDisplay(Sender->AsString());
}

void TdmRadical::DOSetText(TField* Sender, const std::string& Text) {
    // DisplayToData converts the typed text back into the database code page before it is stored.
    Sender->SetAsString(DisplayToData(Text));
}

}  // namespace kz
