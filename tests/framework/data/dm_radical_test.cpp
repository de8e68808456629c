// The root data module's field handlers (bound by name, as stored modules bind them), the
// system-column stamping and labels, null filling and key conditions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/data/dm_radical.h"
#include "platform/db/numeric_fields.h"
#include "platform/midas/socket_connection.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/properties.h"
#include "tests/framework/data/dm_radical_fixture.h"

namespace kz::test {
namespace {

using enum TFieldType;

// One-column data sets for the field handlers; each row builds a fresh data set so handlers bound
// by earlier rows cannot carry over.
class DmRadicalFields : public DmRadicalFixture {
  protected:
    // A one-field data set inserting a record, with the named handlers bound to the field.
    TField* Column(TFieldType type, int kind, const std::string& setText,
                   const std::string& getText = {}, const std::string& validate = {}) {
        // Set before anything runs because the handlers read DateKind when called, as the
        // edit-mask test shows by changing it between calls.
        dm_->DateKind = kind;
        TClientDataSet* cds = MakeDataSet({{"V", type}});
        TField* f = cds->FieldByName("V");
        // Handlers are bound by name, as a stored module binds them; an empty name leaves that
        // event unset.
        if (!setText.empty()) SetPropText(f, "OnSetText", setText);
        if (!getText.empty()) SetPropText(f, "OnGetText", getText);
        if (!validate.empty()) SetPropText(f, "OnValidate", validate);
        // Append puts the data set in insert state so SetText and SetValue can write the field.
        cds->Append();
        return f;
    }
    // Each entry is "E;code" for one catalogue text the module asked the manager for.
    std::vector<std::string> Messages() const { return manager_->Messages; }
};

TEST_F(DmRadicalFields, EveryHandlerIsPublishedByName) {
    const char* names[] = {"TimeFieldEditMask",
                           "TimeFieldGetText",
                           "TimeFieldSetText",
                           "TimeFieldValidate",
                           "DayFieldEditMask",
                           "DayFieldSetText",
                           "DayFieldValidate",
                           "MonthFieldEditMask",
                           "MonthFieldSetText",
                           "MonthFieldValidate",
                           "DateFieldEditMask",
                           "DateFieldGetText",
                           "DateFieldSetText",
                           "DateFieldValidate",
                           "DateTimeFieldGetText",
                           "MDFieldEditMask",
                           "MDFieldGetText",
                           "MDFieldSetText",
                           "MDFieldValidate",
                           "YMFieldEditMask",
                           "YMFieldGetText",
                           "YMFieldSetText",
                           "YMFieldValidate",
                           "YearFieldEditMask",
                           "YearFieldGetText",
                           "YearFieldSetText",
                           "PercentFieldEditMask",
                           "PercentFieldGetText",
                           "PercentFieldSetText",
                           "SecondFieldEditMask",
                           "SecondFldGetText",
                           "SecondFldSetText",
                           "DOGetText",
                           "DOSetText",
                           "BarCodeFieldSetText",
                           "CostFieldSetText",
                           "CustomerFieldSetText",
                           "ProviderFieldSetText"};
    // MethodAddress finds each handler under its published name; a missing one is named in the
    // failure.
    for (const char* name : names)
        EXPECT_NE(dm_->MethodAddress(name), nullptr) << name;
    // A stored module names the handler; the field calls the module's method.
    TClientDataSet* cds = MakeDataSet({{"T", ftString}});
    TField* f = cds->FieldByName("T");
    SetPropText(f, "OnGetText", "TimeFieldGetText");
    // Reading the event back gives the handler's name, so a stored module round-trips.
    EXPECT_EQ(GetPropText(f, "OnGetText"), "TimeFieldGetText");
}

TEST_F(DmRadicalFields, EditMasksFollowKindAndSeparator) {
    using Mask = std::string (TdmRadical::*)(TField*);
    struct Row {
        const char* name;
        Mask handler;
        int kind;
        const char* sep;
        const char* expected;
    };
    // Each row sets kind and separator because the masks are built from them; kind 5 uses three
    // year digits. The ";1; " tail makes a space the blank character, which is what the
    // untouched-mask inputs of the next test consist of.
    const Row rows[] = {
        {"time", &TdmRadical::TimeFieldEditMask, 1, "/", "99:99;1; "},
        {"day", &TdmRadical::DayFieldEditMask, 1, "/", "99;1; "},
        {"month", &TdmRadical::MonthFieldEditMask, 1, "/", "99;1; "},
        {"date kind 1", &TdmRadical::DateFieldEditMask, 1, "/", "9999/99/99;1; "},
        {"date kind 2", &TdmRadical::DateFieldEditMask, 2, "/", "99/99/9999;1; "},
        {"date kind 3", &TdmRadical::DateFieldEditMask, 3, "-", "99-99-9999;1; "},
        {"date kind 4", &TdmRadical::DateFieldEditMask, 4, "/", "99/99/99;1; "},
        {"date kind 5", &TdmRadical::DateFieldEditMask, 5, ".", "999.99.99;1; "},
        {"month-day", &TdmRadical::MDFieldEditMask, 3, "-", "99-99;1; "},
        {"year-month kind 1", &TdmRadical::YMFieldEditMask, 1, "/", "9999/99;1; "},
        {"year-month kind 2", &TdmRadical::YMFieldEditMask, 2, "/", "99/9999;1; "},
        {"year-month kind 4", &TdmRadical::YMFieldEditMask, 4, "/", "99/99;1; "},
        {"year-month kind 5", &TdmRadical::YMFieldEditMask, 5, "-", "999-99;1; "},
        {"year kind 1", &TdmRadical::YearFieldEditMask, 1, "/", "9999;1; "},
        {"year kind 5", &TdmRadical::YearFieldEditMask, 5, "/", "999;1; "},
        {"percent", &TdmRadical::PercentFieldEditMask, 1, "/", "###.##%;1; "},
        {"duration", &TdmRadical::SecondFieldEditMask, 1, "/", "9999:99:99;1; "},
    };
    TClientDataSet* cds = MakeDataSet({{"V", ftString}});
    TField* f = cds->FieldByName("V");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        dm_->DateKind = r.kind;
        dm_->DateSeparator = r.sep;
        // Called without a field, a handler only returns the mask.
        EXPECT_EQ((dm_.get()->*r.handler)(nullptr), r.expected);
        // Cleared first so the next check proves the handler itself wrote the mask into the field.
        f->EditMask.clear();
        EXPECT_EQ((dm_.get()->*r.handler)(f), r.expected);
        EXPECT_EQ(f->EditMask, r.expected);
    }
}

TEST_F(DmRadicalFields, TypedTextIsStoredInTheColumnLayout) {
    struct Row {
        const char* name;
        const char* handler;
        TFieldType type;
        int kind;
        const char* input;
        const char* stored;
    };
    // For kind 5, "113/05/07" is stored as 20240507 because 113 plus 1911 is 2024; kind 4 years
    // are read the same way, and "090" becomes 2001. Spaces-only input clears the column, parts
    // that are no numbers become zero ("ab:cd" is "0000"), and each part is padded to its width ("
    // 9: 5" is "0905").
    const Row rows[] = {
        {"time", "TimeFieldSetText", ftString, 1, "12:34", "1234"},
        {"time parts padded", "TimeFieldSetText", ftString, 1, " 9: 5", "0905"},
        {"untouched time mask", "TimeFieldSetText", ftString, 1, "  :  ", ""},
        {"time parts that are no numbers", "TimeFieldSetText", ftString, 1, "ab:cd", "0000"},
        {"day padded", "DayFieldSetText", ftString, 1, "5", "05"},
        {"blank day", "DayFieldSetText", ftString, 1, "  ", ""},
        {"month padded", "MonthFieldSetText", ftString, 1, " 7 ", "07"},
        {"date kind 1", "DateFieldSetText", ftString, 1, "2024/5/7", "20240507"},
        {"date kind 2", "DateFieldSetText", ftString, 2, "5/7/2024", "20240507"},
        {"date kind 3", "DateFieldSetText", ftString, 3, "7/5/2024", "20240507"},
        {"date kind 5", "DateFieldSetText", ftString, 5, "113/05/07", "20240507"},
        {"untouched date mask", "DateFieldSetText", ftString, 1, "    /  /  ", ""},
        {"month-day", "MDFieldSetText", ftString, 1, "05/15", "0515"},
        {"month-day kind 3 day first", "MDFieldSetText", ftString, 3, "15/05", "0515"},
        {"untouched month-day mask", "MDFieldSetText", ftString, 1, "  /  ", ""},
        {"month-day part no number", "MDFieldSetText", ftString, 1, "x/7", "0007"},
        {"year-month kind 1", "YMFieldSetText", ftString, 1, "2024/05", "202405"},
        {"year-month kind 2", "YMFieldSetText", ftString, 2, "05/2024", "202405"},
        {"year-month kind 4", "YMFieldSetText", ftString, 4, "113/5", "202405"},
        {"year-month kind 5", "YMFieldSetText", ftString, 5, "090/01", "200101"},
        {"year-month short year", "YMFieldSetText", ftString, 1, "24/5", "002405"},
        {"year-month zero month", "YMFieldSetText", ftString, 1, "2024/0", ""},
        {"year-month unknown kind", "YMFieldSetText", ftString, 6, "2024/05", ""},
        {"untouched year-month mask", "YMFieldSetText", ftString, 1, "    /  ", ""},
        {"year kind 1", "YearFieldSetText", ftString, 1, "24", "0024"},
        {"year kind 4", "YearFieldSetText", ftString, 4, "113", "2024"},
        {"year kind 5", "YearFieldSetText", ftString, 5, "090", "2001"},
        {"year no number", "YearFieldSetText", ftString, 1, "ab", "0000"},
        {"year unknown kind", "YearFieldSetText", ftString, 7, "2024", ""},
        {"percent", "PercentFieldSetText", ftFloat, 1, "12.50%", "0.125"},
        {"percent with blanks", "PercentFieldSetText", ftFloat, 1, "  7. 5%", "0.075"},
        {"whole percent", "PercentFieldSetText", ftFloat, 1, "12%", "0.12"},
        {"percent no number", "PercentFieldSetText", ftFloat, 1, "abc", "0"},
        {"duration", "SecondFldSetText", ftInteger, 1, "1:30:00", "5400"},
        {"duration zero", "SecondFldSetText", ftInteger, 1, "0", "0"},
        {"untouched duration mask", "SecondFldSetText", ftInteger, 1, "    :  :  ", "0"},
        {"long duration", "SecondFldSetText", ftInteger, 1, "100:00:01", "360001"},
        {"text unchanged", "DOSetText", ftString, 1, "abc", "abc"},
    };
    // Percent text loses its blanks and sign and is divided by 100 ("  7. 5%" is 7.5, stored as
    // 0.075); durations are stored as seconds, so "1:30:00" is 3600 plus 1800, 5400, with hours
    // not capped at 24 ("100:00:01" is 360001).
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Only the set-text handler is bound, so the stored value is exactly what it wrote.
        TField* f = Column(r.type, r.kind, r.handler);
        f->SetText(r.input);
        // A short kind-1 year is not widened ("24/5" stores year 0024); a month of zero or an
        // unknown kind (6 or 7 here) stores nothing, while an untouched duration mask stores 0.
        EXPECT_EQ(VarToStr(f->Value()), r.stored);
    }
    // None of these inputs is one the handlers refuse, so no catalogue text is asked for.
    EXPECT_TRUE(Messages().empty());
}

TEST_F(DmRadicalFields, StoredValuesAreShownInTheDisplayLayout) {
    struct Row {
        const char* name;
        const char* handler;
        TFieldType type;
        int kind;
        Variant stored;
        const char* shown;
    };
    // Display reverses the layout: "20240507" in kind 5 shows "113/05/07", and "192005" shows year
    // 9 padded to "009". Null, too short or impossible values ("2024", "20241307") show empty.
    // Date-time values of 17 digits split into date, hours, minutes, seconds and milliseconds; an
    // eight-digit stamped date shows as a plain date. Durations show hours in four digits, 5400 as
    // "0001:30:00".
    const Row rows[] = {
        {"time", "TimeFieldGetText", ftString, 1, "1234", "12:34"},
        {"null time", "TimeFieldGetText", ftString, 1, Variant::Null(), ""},
        {"date kind 1", "DateFieldGetText", ftString, 1, "20240507", "2024/05/07"},
        {"date kind 3", "DateFieldGetText", ftString, 3, "20240507", "07/05/2024"},
        {"date kind 5", "DateFieldGetText", ftString, 5, "20240507", "113/05/07"},
        {"broken date", "DateFieldGetText", ftString, 1, "2024", ""},
        {"null date", "DateFieldGetText", ftString, 1, Variant::Null(), ""},
        {"date-time", "DateTimeFieldGetText", ftString, 1, "20010105130405007",
         "2001/01/05 13:04:05:007"},
        {"date-time of a stamped date", "DateTimeFieldGetText", ftString, 3, "20240507",
         "07/05/2024"},
        {"date-time of a broken date", "DateTimeFieldGetText", ftString, 1, "20241307", ""},
        {"month-day", "MDFieldGetText", ftString, 1, "0515", "05/15"},
        {"month-day kind 3", "MDFieldGetText", ftString, 3, "0515", "15/05"},
        {"null month-day", "MDFieldGetText", ftString, 1, Variant::Null(), ""},
        {"year-month kind 1", "YMFieldGetText", ftString, 1, "202405", "2024/05"},
        {"year-month kind 2", "YMFieldGetText", ftString, 2, "202405", "05/2024"},
        {"year-month kind 4", "YMFieldGetText", ftString, 4, "202405", "113/05"},
        {"year-month kind 5", "YMFieldGetText", ftString, 5, "192005", "009/05"},
        {"year-month without month", "YMFieldGetText", ftString, 1, "2024", ""},
        {"blank year-month", "YMFieldGetText", ftString, 1, "  ", ""},
        {"year-month unknown kind", "YMFieldGetText", ftString, 6, "202405", ""},
        {"year kind 1", "YearFieldGetText", ftString, 1, "2024", "2024"},
        {"year kind 4", "YearFieldGetText", ftString, 4, "2024", "113"},
        {"year kind 5", "YearFieldGetText", ftString, 5, "2001", "090"},
        {"year zero", "YearFieldGetText", ftString, 1, "0", ""},
        {"percent", "PercentFieldGetText", ftFloat, 1, 0.125, "12.50%"},
        {"null percent", "PercentFieldGetText", ftFloat, 1, Variant::Null(), ""},
        {"duration", "SecondFldGetText", ftInteger, 1, 5400, "0001:30:00"},
        {"null duration", "SecondFldGetText", ftInteger, 1, Variant::Null(), ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Only the get-text handler is bound; SetValue writes the stored form directly.
        TField* f = Column(r.type, r.kind, {}, r.handler);
        f->SetValue(r.stored);
        EXPECT_EQ(f->DisplayText(), r.shown);
        // Both the display text and the edit text go through the handler and must agree.
        EXPECT_EQ(f->Text(), r.shown);
    }
}

TEST_F(DmRadicalFields, DateColumnsOfDateType) {
    // All three handlers on a real date column: the text becomes a date value, not a digit string.
    TField* f = Column(ftDate, 2, "DateFieldSetText", "DateFieldGetText", "DateFieldValidate");
    f->SetText("5/7/2024");
    EXPECT_EQ(f->AsDateTime(), EncodeDate(2024, 5, 7));
    // Kind 2 shows the month first, padded, as "05/07/2024".
    EXPECT_EQ(f->DisplayText(), "05/07/2024");
    // An untouched mask clears the date to null.
    f->SetText("  /  /    ");
    EXPECT_TRUE(f->IsNull());
    EXPECT_EQ(f->DisplayText(), "");
    // A date value before 1753 cannot be stored.
    f->SetAsDateTime(EncodeDate(2024, 5, 7));
    // Assigning the value directly still runs DateFieldValidate, which refuses a year before 1753
    // with EAbort, keeps the earlier value and asks for exactly one catalogue text.
    EXPECT_THROW(f->SetAsDateTime(EncodeDate(1700, 1, 1)), EAbort);
    EXPECT_EQ(f->AsDateTime(), EncodeDate(2024, 5, 7));
    EXPECT_EQ(Messages(), std::vector<std::string>{"E;000005"});
}

TEST_F(DmRadicalFields, RejectedEntriesKeepTheOldValueAndShowTheirCode) {
    struct Row {
        const char* name;
        const char* setText;
        const char* validate;
        TFieldType type;
        int kind;
        Variant before;
        const char* input;
        const char* code;
    };
    // Each row names its set-text handler and, where there is one, its validator; the duration
    // rows have none, so SecondFldSetText refuses bad parts itself. Refused: hour 24 or a
    // three-digit hour, 60 minutes or seconds, days 0 and 32, month 13, dates before 1753 and 30
    // February.
    const Row rows[] = {
        {"hour 24", "TimeFieldSetText", "TimeFieldValidate", ftString, 1, "1200", "24:00",
         "100187"},
        {"minute 60", "TimeFieldSetText", "TimeFieldValidate", ftString, 1, "1200", "12:60",
         "100187"},
        {"three-digit hour", "TimeFieldSetText", "TimeFieldValidate", ftString, 1, "1200", "123:00",
         "100187"},
        {"day 32", "DayFieldSetText", "DayFieldValidate", ftString, 1, "15", "32", "000005"},
        {"day 0", "DayFieldSetText", "DayFieldValidate", ftString, 1, "15", "0", "000005"},
        {"month 13", "MonthFieldSetText", "MonthFieldValidate", ftString, 1, "05", "13", "100002"},
        {"month and day out of range", "DateFieldSetText", "DateFieldValidate", ftString, 1,
         "20240507", "2024/13/40", "000005"},
        {"before 1753", "DateFieldSetText", "DateFieldValidate", ftString, 1, "20240507",
         "1752/12/31", "000005"},
        {"30 February", "MDFieldSetText", "MDFieldValidate", ftString, 1, "0515", "02/30",
         "000005"},
        {"year 1752", "YMFieldSetText", "YMFieldValidate", ftString, 1, "202405", "1752/05",
         "200820"},
        {"month 13 of a year", "YMFieldSetText", "YMFieldValidate", ftString, 1, "202405",
         "2024/13", "100002"},
        {"75 minutes", "SecondFldSetText", "", ftInteger, 1, 60, "1:75:00", "100187"},
        {"60 seconds", "SecondFldSetText", "", ftInteger, 1, 60, "1:00:60", "100187"},
        {"negative hours", "SecondFldSetText", "", ftInteger, 1, 60, "-1:00:00", "100187"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Messages and dialogs are cleared per row so each row must produce exactly one of each.
        manager_->Messages.clear();
        ScriptedDialogs()->Clear();
        TField* f = Column(r.type, r.kind, r.setText);
        // The value before the entry, which a refused entry must leave in place.
        f->SetValue(r.before);
        // An empty validator name means none is bound.
        if (*r.validate) SetPropText(f, "OnValidate", r.validate);
        EXPECT_THROW(f->SetText(r.input), EAbort);
        EXPECT_EQ(VarToStr(f->Value()), VarToStr(r.before));
        EXPECT_EQ(Messages(), std::vector<std::string>{std::string("E;") + r.code});
        ASSERT_EQ(ScriptedDialogs()->Transcript().size(), 1u);
        // The manager answers "message <code>%s", so the dialog the user sees contains the code.
        EXPECT_NE(ScriptedDialogs()->Transcript()[0].Text.find(r.code), std::string::npos);
    }
}

TEST_F(DmRadicalFields, ValidEntriesPassTheirChecks) {
    struct Row {
        const char* name;
        const char* setText;
        const char* validate;
        int kind;
        const char* input;
        const char* stored;
    };
    // Boundary values on the accepted side of each limit; a cleared mask stores an empty value,
    // not zero. The leap-day row passes because the clock in these tests falls in 2024.
    const Row rows[] = {
        {"last minute of the day", "TimeFieldSetText", "TimeFieldValidate", 1, "23:59", "2359"},
        {"midnight", "TimeFieldSetText", "TimeFieldValidate", 1, "0:0", "0000"},
        {"cleared time", "TimeFieldSetText", "TimeFieldValidate", 1, "  :  ", ""},
        {"day 31", "DayFieldSetText", "DayFieldValidate", 1, "31", "31"},
        {"month 12", "MonthFieldSetText", "MonthFieldValidate", 1, "12", "12"},
        {"leap day", "DateFieldSetText", "DateFieldValidate", 1, "2024/2/29", "20240229"},
        {"first valid date", "DateFieldSetText", "DateFieldValidate", 1, "1753/1/1", "17530101"},
        {"cleared date", "DateFieldSetText", "DateFieldValidate", 1, "    /  /  ", ""},
        {"29 February in a leap year", "MDFieldSetText", "MDFieldValidate", 1, "02/29", "0229"},
        {"first year-month", "YMFieldSetText", "YMFieldValidate", 1, "1753/01", "175301"},
        {"last year-month", "YMFieldSetText", "YMFieldValidate", 1, "9999/12", "999912"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TField* f = Column(ftString, r.kind, r.setText, {}, r.validate);
        f->SetText(r.input);
        EXPECT_EQ(VarToStr(f->Value()), r.stored);
    }
    EXPECT_TRUE(Messages().empty());
    // Accepted entries neither ask for a catalogue text nor show a dialog.
    EXPECT_TRUE(ScriptedDialogs()->Transcript().empty());
}

TEST_F(DmRadicalFields, MonthDayChecksTheCurrentYear) {
    // Moves the clock into 2023, which has no 29 February, for as long as year2023 lives.
    ScopedClock year2023(EncodeDate(2023, 3, 1));
    TField* f = Column(ftString, 1, "MDFieldSetText", {}, "MDFieldValidate");
    // A month-day has no year of its own, so the validator checks it against the current one.
    EXPECT_THROW(f->SetText("02/29"), EAbort);
    EXPECT_EQ(Messages(), std::vector<std::string>{"E;000005"});
}

TEST_F(DmRadicalFields, ChecksOutsideEditingPassAndNonNumbersRaise) {
    TField* f = Column(ftString, 1, "DayFieldSetText", {}, "DayFieldValidate");
    // The conversion error reaches the user as it is, without a catalogue message.
    EXPECT_THROW(f->SetText("x"), EConvertError);
    // The validator is unbound so 45 can be stored without being refused.
    f->OnValidate = nullptr;
    f->SetAsString("45");
    f->DataSet()->Post();
    // Called directly on a posted record, the validator lets 45 pass: the range check applies only
    // while the data set is being edited.
    dm_->DayFieldValidate(f);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(DmRadicalFields, NumberFormats) {
    struct Row {
        int decimals;
        const char* expected;
    };
    // Decimals of zero or less give up to seven optional decimals; a positive count fixes that
    // many zeros, capped at 11, so 15 gives 11.
    const Row rows[] = {{0, "#,##0.#######"},
                        {-3, "#,##0.#######"},
                        {2, "#,##0.00"},
                        {11, "#,##0.00000000000"},
                        {15, "#,##0.00000000000"}};
    for (const Row& r : rows)
        EXPECT_EQ(TdmRadical::NumberFieldDisplayFormat(r.decimals), r.expected) << r.decimals;
    // The edit format has no thousands separator and keeps seven optional decimals.
    EXPECT_EQ(TdmRadical::NumberFieldEditFormat(), "##0.#######");
}

TEST_F(DmRadicalFields, TextsCrossBetweenDatabaseAndDisplayCodePages) {
    TField* f = Column(ftString, 1, "DOSetText", "DOGetText");
    // Kind 2 converts typed text to the database form on the way in and back to the display form
    // on the way out.
    dm_->DBConvertKind = 2;
    f->SetText("體育");
    EXPECT_EQ(f->AsString(), "体育");
    EXPECT_EQ(f->DisplayText(), "體育");
    // With conversion off the stored form is shown as it is.
    dm_->DBConvertKind = 0;
    EXPECT_EQ(f->DisplayText(), "体育");
}

// ---- system columns ---------------------------------------------------------------------

class DmRadicalRecords : public DmRadicalFixture {
  protected:
    // Every column but MA001 is a system column; StampRecord runs before each post.
    TClientDataSet* SystemDataSet() {
        TClientDataSet* cds = MakeDataSet({{"MA001", ftString},
                                           {"COMPANY", ftString},
                                           {"CREATOR", ftString},
                                           {"USR_GROUP", ftString},
                                           {"CREATE_DATE", ftString},
                                           {"MODIFIER", ftString},
                                           {"MODI_DATE", ftString},
                                           {"FLAG", ftString}});
        cds->BeforePost = TDataSetNotifyEvent(dm_.get(), &TdmRadical::StampRecord);
        return cds;
    }
    static std::string Value(TDataSet* ds, const char* name) {
        return VarToStr(ds->FieldByName(name)->Value());
    }
};

TEST_F(DmRadicalRecords, StampingByStateAndChangeCounter) {
    struct Row {
        const char* name;
        bool insert;
        const char* flagBefore;
        const char* flagAfter;
        bool stamped;
    };
    // FLAG is a change counter: a count n of zero or more becomes the pending -(n+1), except that
    // 999 wraps to 0; a negative value is already pending, so it is left alone and nothing is
    // stamped; text that is no number counts as 0. A new record becomes -1 unless it is already
    // negative.
    const Row rows[] = {
        {"new record", true, "", "-1", true},
        {"new record with a count", true, "5", "-1", true},
        {"new record marked already", true, "-3", "-3", false},
        {"first change", false, "1", "-2", true},
        {"unchanged since fetched", false, "0", "-1", true},
        {"counter wraps", false, "999", "0", true},
        {"changed again before applying", false, "-2", "-2", false},
        {"counter that is no number", false, "abc", "-1", true},
    };
    // StampRecord writes ServerDate into the date columns, so it is fixed here.
    dm_->ServerDate = "20240515";
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TClientDataSet* cds = SystemDataSet();
        if (!r.insert) {
            // The existing record is posted without the handler, so only the edit under test is
            // stamped.
            cds->BeforePost = nullptr;
            cds->Append();
            cds->FieldByName("MA001")->SetAsString("A1");
            cds->Post();
            cds->BeforePost = TDataSetNotifyEvent(dm_.get(), &TdmRadical::StampRecord);
            cds->Edit();
        } else {
            cds->Append();
        }
        // FLAG is set in the open insert or edit state, just before the post that stamps it.
        cds->FieldByName("FLAG")->SetAsString(r.flagBefore);
        cds->Post();
        EXPECT_EQ(Value(cds, "FLAG"), r.flagAfter);
        // An insert stamps the creator pair, an edit the modifier pair.
        const char* stampedBy = r.insert ? "CREATOR" : "MODIFIER";
        const char* stampedOn = r.insert ? "CREATE_DATE" : "MODI_DATE";
        EXPECT_EQ(Value(cds, stampedBy), r.stamped ? "DS" : "");
        EXPECT_EQ(Value(cds, stampedOn), r.stamped ? "20240515" : "");
        // Only inserts also take the company and user group from the broker.
        if (r.insert) {
            EXPECT_EQ(Value(cds, "COMPANY"), r.stamped ? "KZN" : "");
            EXPECT_EQ(Value(cds, "USR_GROUP"), r.stamped ? "ADMIN" : "");
        }
        // The other pair stays empty in every row.
        EXPECT_EQ(Value(cds, r.insert ? "MODIFIER" : "CREATOR"), "");
    }
}

TEST_F(DmRadicalRecords, WithoutFlagNothingIsStamped) {
    TClientDataSet* cds = MakeDataSet({{"MA001", ftString}, {"CREATOR", ftString}});
    cds->BeforePost = TDataSetNotifyEvent(dm_.get(), &TdmRadical::StampRecord);
    cds->Append();
    cds->Post();
    // With no FLAG column StampRecord writes nothing, not even CREATOR.
    EXPECT_EQ(Value(cds, "CREATOR"), "");
}

TEST_F(DmRadicalRecords, ApplySettlesCountersThenLogsAndRaisesItsFailure) {
    TClientDataSet* cds = SystemDataSet();
    // Two new records, each posted with FLAG -1.
    for (const char* key : {"A1", "A2"}) {
        cds->Append();
        cds->FieldByName("MA001")->SetAsString(key);
        cds->Post();
    }
    cds->First();
    cds->Edit();
    cds->FieldByName("MA001")->SetAsString("A0");
    // The pending change is posted (and stamped) before the counters are settled; this data set
    // has no provider, so applying fails after that.
    EXPECT_ANY_THROW(dm_->ApplyDataSet(cds));
    // The failure leaves the data set browsing, with the pending edit posted.
    EXPECT_EQ(cds->State(), TDataSetState::dsBrowse);
    std::vector<std::string> flags;
    for (cds->First(); !cds->Eof(); cds->Next())
        flags.push_back(Value(cds, "FLAG"));
    // Both -1 marks were settled to 1 before applying failed.
    EXPECT_EQ(flags, (std::vector<std::string>{"1", "1"}));
    // The failure is logged under the install's Log folder, in a file named by the local clock's
    // date in these tests, with a timestamp to the millisecond.
    const std::string log = ReadInstallFile("Log/Alert_Class knlRadical-311_20240515.log");
    EXPECT_NE(log.find("[2024/05/15 10:20:30:045]"), std::string::npos) << log;
}

TEST_F(DmRadicalRecords, NestedRecordsAreSettledForEveryMasterRecord) {
    auto* master = new TClientDataSet(dm_.get());
    master->FieldDefs().Add("MA001", ftString, 10);
    master->FieldDefs().Add("FLAG", ftString, 4);
    // A nested data-set column whose child definitions are the detail columns.
    TFieldDef& lines = master->FieldDefs().Add("LINES", ftDataSet);
    lines.ChildDefs().Add("MB002", ftInteger);
    lines.ChildDefs().Add("FLAG", ftString, 4);
    master->CreateDataSet();
    auto* detail = new TClientDataSet(dm_.get());
    // The detail follows the nested field of the current master record.
    detail->SetDataSetField(As<TDataSetField>(master->FieldByName("LINES")));
    for (const char* key : {"A", "B"}) {
        master->Append();
        master->FieldByName("MA001")->SetAsString(key);
        master->FieldByName("FLAG")->SetAsString("-1");
        master->Post();
        for (int n : {1, 2}) {
            detail->Append();
            detail->FieldByName("MB002")->SetAsInteger(n);
            // Each master gets one pending detail (-3) and one settled detail (4).
            detail->FieldByName("FLAG")->SetAsString(n == 1 ? "-3" : "4");
            detail->Post();
        }
    }
    // Applying fails for lack of a provider, but only after settling.
    EXPECT_ANY_THROW(dm_->ApplyDataSet(master));
    std::vector<std::string> flags;
    for (master->First(); !master->Eof(); master->Next()) {
        flags.push_back(Value(master, "FLAG"));
        for (detail->First(); !detail->Eof(); detail->Next())
            flags.push_back(Value(detail, "FLAG"));
    }
    // Master -1 becomes 1, detail -3 becomes 3 and 4 stays 4 under both masters, so settling walks
    // every nested record of every master.
    EXPECT_EQ(flags, (std::vector<std::string>{"1", "3", "4", "1", "3", "4"}));
}

TEST_F(DmRadicalRecords, NullFieldsAreFilledWithoutValidation) {
    TClientDataSet* cds = MakeDataSet({{"S", ftString},
                                       {"I", ftInteger},
                                       {"SI", ftSmallint},
                                       {"F", ftFloat},
                                       {"D", ftDate},
                                       {"L", ftLargeint},
                                       {"K", ftString}});
    int validations = 0;
    TField* s = cds->FieldByName("S");
    // A validator that counts its calls and aborts, to show FillNullFields neither runs it nor is
    // stopped by it.
    s->OnValidate = TFieldNotifyEvent::Function([&](TField*) {
        ++validations;
        Abort();
    });
    // Kept to prove the same handler is bound again afterwards.
    const TMethod handler = s->OnValidate.Method();
    cds->Append();
    cds->FieldByName("K")->SetAsString("kept");
    // Fills each null field of the current record according to its type.
    dm_->FillNullFields(cds);
    EXPECT_EQ(validations, 0);
    EXPECT_EQ(s->OnValidate.Method(), handler);
    // Strings become empty but not null, integers, small integers and floats become 0, dates and
    // large integers stay null, and a field already set keeps its value.
    EXPECT_FALSE(s->IsNull());
    EXPECT_EQ(s->AsString(), "");
    EXPECT_EQ(VarToStr(cds->FieldByName("I")->Value()), "0");
    EXPECT_EQ(VarToStr(cds->FieldByName("SI")->Value()), "0");
    EXPECT_EQ(VarToStr(cds->FieldByName("F")->Value()), "0");
    EXPECT_TRUE(cds->FieldByName("D")->IsNull());
    EXPECT_TRUE(cds->FieldByName("L")->IsNull());
    EXPECT_EQ(cds->FieldByName("K")->AsString(), "kept");
}

TEST_F(DmRadicalRecords, SystemColumnsAreKnownShownAndLabelled) {
    // Names match ignoring case, but only whole names: "FLAGS" and "COMPANY_ID" are not system
    // columns.
    for (const char* name :
         {"COMPANY", "creator", "Usr_Group", "CREATE_DATE", "MODIFIER", "MODI_DATE", "FLAG"})
        EXPECT_TRUE(TdmRadical::IsSystemField(name)) << name;
    for (const char* name : {"", "MA001", "FLAGS", "COMPANY_ID"})
        EXPECT_FALSE(TdmRadical::IsSystemField(name)) << name;

    // The language file gives the creator label; the other system columns keep their built-in
    // labels and MA001 keeps its name.
    WriteInstallFile("MultiLanguage/CHS/TdmRadical.Lng", "<M><sCreator Msg=\"建立者\"/></M>");
    TClientDataSet* cds = SystemDataSet();
    dm_->SetSystemFieldLabels(cds);
    const std::pair<const char*, const char*> labels[] = {
        {"COMPANY", "公司编号"}, {"CREATOR", "建立者"},
        {"USR_GROUP", "组编号"}, {"CREATE_DATE", "录入日期"},
        {"MODIFIER", "更改者"},  {"MODI_DATE", "更改日期"},
        {"FLAG", "标识"},        {"MA001", "MA001"}};
    for (const auto& [name, label] : labels)
        EXPECT_EQ(cds->FieldByName(name)->DisplayLabel(), label) << name;
    // Both date columns get the date-time display handler, which shows a stamp with or without its
    // time.
    EXPECT_EQ(GetPropText(cds->FieldByName("CREATE_DATE"), "OnGetText"), "DateTimeFieldGetText");
    EXPECT_EQ(GetPropText(cds->FieldByName("MODI_DATE"), "OnGetText"), "DateTimeFieldGetText");

    for (bool visible : {false, true}) {
        // Visibility follows the flag only for system columns, and they are read-only exactly when
        // shown; MA001 stays visible and editable.
        dm_->SetSystemFieldsVisible(cds, visible);
        for (TField* f : cds->Fields()) {
            const bool system = f->FieldName() != "MA001";
            EXPECT_EQ(f->Visible(), system ? visible : true) << f->FieldName();
            EXPECT_EQ(f->ReadOnly, system && visible) << f->FieldName();
        }
    }
    // Read-only for the user, the columns are still stamped.
    cds->Append();
    cds->Post();
    // Stamping still fills the read-only columns on this insert.
    EXPECT_EQ(Value(cds, "CREATOR"), "DS");
    EXPECT_EQ(Value(cds, "FLAG"), "-1");
}

TEST_F(DmRadicalRecords, KeyConditions) {
    TClientDataSet* cds =
        MakeDataSet({{"MA001", ftString}, {"MA002", ftInteger}, {"MA003", ftFloat}});
    cds->Append();
    // The apostrophe exercises the quoting of text values.
    cds->FieldByName("MA001")->SetAsString("O'K");
    cds->FieldByName("MA002")->SetAsInteger(7);
    cds->FieldByName("MA003")->SetAsFloat(1.5);
    struct Row {
        const char* name;
        const char* fields;
        const char* qualifier;
        const char* targets;
        const char* expected;
    };
    // Text values are quoted with apostrophes doubled, numbers are written plain, and terms are
    // joined with " and ". The qualifier prefixes names that have none; targets rename fields by
    // position, a blank target keeps the field name, and a field the data set lacks is dropped
    // with its target.
    const Row rows[] = {
        {"text quoted", "MA001", "", "", "MA001='O''K'"},
        {"numbers unquoted", "MA002,MA003", "", "", "MA002=7 and MA003=1.5"},
        {"qualifier", "MA001,MA002", "ADMMA", "", "ADMMA.MA001='O''K' and ADMMA.MA002=7"},
        {"field qualifier kept through the targets", "X.MA002", "Q", "", "X.MA002=7"},
        {"targets rename", "MA001,MA002", "T", "MB001,B.MB002", "T.MB001='O''K' and B.MB002=7"},
        {"blank target is the field name", "MA001,MA002", "", ",Q.C", "MA001='O''K' and Q.C=7"},
        {"unknown field skipped with its target", "NOPE,MA002", "", "Z1,Z2", "Z2=7"},
        {"no fields", "", "A", "", ""},
    };
    for (const Row& r : rows) {
        // Filled first to show the condition is replaced, not appended to; with no fields it ends
        // empty.
        std::string condition = "left over";
        dm_->BuildKeyCondition(cds, r.fields, condition, r.qualifier, r.targets);
        EXPECT_EQ(condition, r.expected) << r.name;
    }
}

TEST_F(DmRadicalRecords, LocalizingConvertsLabelsAndAttachesTextHandlers) {
    // These two code pages in the ini make LocalizeFields choose DBConvertKind 2.
    WriteInstallFile("KeystoneC.ini", "[CodePage]\nUICodePage=950\nDBCodePage=936\n");
    TClientDataSet* cds = MakeDataSet({{"S", ftString}, {"T", ftString}, {"I", ftInteger}});
    cds->FieldByName("S")->SetDisplayLabel("体育");
    SetPropText(cds->FieldByName("T"), "OnGetText", "TimeFieldGetText");
    // Converts labels to the display form and binds the conversion text handlers by name.
    dm_->LocalizeFields();
    EXPECT_EQ(dm_->DBConvertKind, 2);
    EXPECT_EQ(cds->FieldByName("S")->DisplayLabel(), "體育");
    EXPECT_EQ(GetPropText(cds->FieldByName("S"), "OnGetText"), "DOGetText");
    EXPECT_EQ(GetPropText(cds->FieldByName("S"), "OnSetText"), "DOSetText");
    // A get-text handler already bound is kept, yet the conversion set-text handler is still
    // attached; the integer field gets neither.
    EXPECT_EQ(GetPropText(cds->FieldByName("T"), "OnGetText"), "TimeFieldGetText");
    EXPECT_EQ(GetPropText(cds->FieldByName("T"), "OnSetText"), "DOSetText");
    EXPECT_EQ(GetPropText(cds->FieldByName("I"), "OnGetText"), "");
    EXPECT_EQ(GetPropText(cds->FieldByName("I"), "OnSetText"), "");
}

// A server object that answers "Whatis" with a date, or fails.
class TDateServer : public TAutoObject {
  public:
    // fail chooses, once at construction, between answering and throwing.
    explicit TDateServer(bool fail) {
        RegisterMethod("WhatIs", [fail](std::vector<Variant>& a) {
            if (fail) throw Exception("gone");
            // Only "TODAY" gets the date; any other question gets an empty text.
            return Variant(VarToStr(a.at(0)) == "TODAY" ? "20231231" : "");
        });
    }
};

TEST_F(DmRadicalRecords, ServerDateFromTheServerOrTheLocalClock) {
    dm_->ServerDate = "kept";
    // Without a server object the date stays as it was.
    dm_->LoadServerDate();
    EXPECT_EQ(dm_->ServerDate, "kept");
    dm_->AppServer =
        Variant(std::static_pointer_cast<IDispatch>(std::make_shared<TDateServer>(false)));
    dm_->LoadServerDate();
    EXPECT_EQ(dm_->ServerDate, "20231231");
    dm_->AppServer =
        Variant(std::static_pointer_cast<IDispatch>(std::make_shared<TDateServer>(true)));
    dm_->LoadServerDate();
    // When the server throws, the date falls back to the local clock, which reads 15 May 2024 in
    // these tests.
    EXPECT_EQ(dm_->ServerDate, "20240515");
}

// ---- code completion ------------------------------------------------------------------------

// The lookup window: remembers each request and answers with the rows it is given.
class TLookupStandIn : public TAutoObject {
  public:
    // Answers every F2GetData call with whatever Answer holds; an empty Variant means nothing was
    // picked.
    TLookupStandIn() {
        RegisterMethod("F2GetData", [this](std::vector<Variant>& a) {
            RequireArgs("F2GetData", a, 1);
            const Variant& request = a[0];
            // Records the first two request items and the first element of the third, joined by
            // slashes.
            Requests.push_back(VarToStr(request[0]) + "/" + VarToStr(request[1]) + "/" +
                               VarToStr(request[2][0]));
            return Answer;
        });
    }
    std::vector<std::string> Requests;
    Variant Answer;
};

TEST_F(DmRadicalRecords, CodesAreCompletedThroughTheLookupWindow) {
    auto lookup = std::make_shared<TLookupStandIn>();
    brokers_->LookupWindow = Variant(std::static_pointer_cast<IDispatch>(lookup));
    // One picked row whose first column is the code that gets stored.
    const Variant picked = VarArrayOf({VarArrayOf({"C001", "客户一"})});
    enum Kind { Barcode, Cost, Customer, Provider };
    struct Row {
        const char* name;
        Kind kind;
        const char* mode;
        const char* text;
        Variant answer;
        const char* window;  // the caller's window, where it gives one
        const char* stored;
        const char* request;  // empty: no lookup
    };
    // Mode 1 keeps the typed text without a lookup; modes 2 and 3 ask the lookup window and store
    // the first column of the picked row. Mode 2 uses the window after the one mode 3 uses (62
    // after 61, and 71 after a caller's 70); in mode 3 a caller's window is used as given (88).
    // Empty text clears the field without a lookup, nothing picked keeps the typed text, and an
    // unknown mode keeps the old value.
    const Row rows[] = {
        {"customer kept as typed", Customer, "1", "c0", picked, "", "c0", ""},
        {"customer mode 2 uses the next window", Customer, "2", "c0", picked, "", "C001",
         "COPMA/62/c0"},
        {"customer mode 3", Customer, "3", "c0", picked, "", "C001", "COPMA/61/c0"},
        {"nothing picked keeps the typed text", Customer, "3", "c0", Variant(), "", "c0",
         "COPMA/61/c0"},
        {"cleared customer", Customer, "3", "", picked, "", "", ""},
        {"cost mode 3", Cost, "3", "6601", picked, "", "C001", "ACTMA/66/6601"},
        {"cost caller's window", Cost, "2", "6601", picked, "70", "C001", "ACTMA/71/6601"},
        {"supplier with the caller's window", Provider, "3", "p", picked, "88", "C001",
         "PURMA/88/p"},
        {"barcode kept as typed", Barcode, "1", "690", picked, "", "690", ""},
        {"barcode mode 2", Barcode, "2", "690", picked, "", "C001", "INVMB/64/690"},
        {"barcode unknown mode leaves the field", Barcode, "4", "690", picked, "", "old", ""},
        {"cleared barcode", Barcode, "4", "", picked, "", "", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        lookup->Requests.clear();
        lookup->Answer = r.answer;
        // Indexed by Kind, so this order must match the enum.
        const char* sys[] = {"SYS053", "SYS056", "SYS054", "SYS055"};
        brokers_->SetSysValue(sys[r.kind], r.mode);
        TClientDataSet* cds = MakeDataSet({{"C", ftString}});
        TField* f = cds->FieldByName("C");
        cds->Append();
        // "old" shows whether a handler left the field alone.
        f->SetAsString("old");
        switch (r.kind) {
            case Barcode:
                // The barcode, cost and provider handlers are called directly so that a caller's
                // window can be passed.
                dm_->BarCodeFieldSetText(f, r.text, Variant(), r.window);
                break;
            case Cost:
                dm_->CostFieldSetText(f, r.text, Variant(), r.window);
                break;
            case Customer:
                // The customer handler is bound by name and driven through the field's text, as a
                // stored module uses it.
                SetPropText(f, "OnSetText", "CustomerFieldSetText");
                f->SetText(r.text);
                break;
            case Provider:
                dm_->ProviderFieldSetText(f, r.text, r.window);
                break;
        }
        EXPECT_EQ(f->AsString(), r.stored);
        // The one request the row expects, or none when the row names none.
        EXPECT_EQ(lookup->Requests,
                  *r.request ? std::vector<std::string>{r.request} : std::vector<std::string>{});
    }
}

TEST_F(DmRadicalRecords, LookupParametersGoToTheDatabaseCodePage) {
    auto lookup = std::make_shared<TLookupStandIn>();
    lookup->Answer = VarArrayOf({VarArrayOf({"I001"})});
    brokers_->LookupWindow = Variant(std::static_pointer_cast<IDispatch>(lookup));
    // Mode 3 with the table name INVMX passed in asks window 63.
    brokers_->SetSysValue("SYS053", "3");
    dm_->DBConvertKind = 2;
    TClientDataSet* cds = MakeDataSet({{"C", ftString}});
    cds->Append();
    TField* f = cds->FieldByName("C");
    // The parameter goes to the lookup window in the database form ("號" becomes "号").
    dm_->BarCodeFieldSetText(f, "體", VarArrayOf({"號"}), "", "INVMX");
    EXPECT_EQ(lookup->Requests, std::vector<std::string>{"INVMX/63/号"});
    EXPECT_EQ(f->AsString(), "I001");
}

// ---- the sign-on sequence -------------------------------------------------------------------

// A server object that logs each call with its arguments.
class TLoggingServer : public TAutoObject {
  public:
    // Registers the three members the sign-on calls; each logs its object name, member and
    // arguments.
    explicit TLoggingServer(std::vector<std::string>& log, std::string name) {
        for (const char* member : {"UseTicket", "Connect", "SvrData"}) {
            // log is held by reference, so it must outlive every call made through these objects.
            RegisterMethod(member, [&log, name, member](std::vector<Variant>& a) {
                std::string line = name + "." + member;
                for (const Variant& v : a) {
                    if (!v.IsArray()) {
                        line += " " + VarToStr(v);
                        continue;
                    }
                    line += " [";
                    for (const Variant& e : v.Array()->Elements())
                        line += (e.Type() == VarType::OleStr ? "" : "?") + VarToStr(e) + ";";
                    line += "]";
                }
                log.push_back(line);
                // SvrData answers with two server values on CRLF-separated lines; the other
                // members return 0.
                return std::string(member) == "SvrData" ? Variant("MAX_RECORD=500\r\nUSER_GROUP=G1")
                                                        : Variant(int32_t{0});
            });
        }
    }
};

TEST_F(DmRadicalRecords, SignOnSequenceAndLogonItems) {
    std::vector<std::string> log;
    // ConnectServer creates the server objects through these registrations by ServerName.
    RegisterOleClass("Test.Main", [&log] { return std::make_shared<TLoggingServer>(log, "main"); });
    RegisterOleClass("Test.Lookup",
                     [&log] { return std::make_shared<TLoggingServer>(log, "lookup"); });
    // TLS and the CA file come from the ini and must reach both connections.
    WriteInstallFile("KeystoneC.ini",
                     "[Server Information]\nComputerName=127.0.0.1\nServerPort=4211\nUseTLS=1\n"
                     "TLSCAFile=/etc/kzn/ca.pem\n");
    dm_->MIDAS->ServerName = "Test.Main";
    dm_->scLookUpData->ServerName = "Test.Lookup";
    dm_->cdsSaveCondition->ProviderName.clear();
    manager_->Ticket = "T-1";
    brokers_->ProgramFlagY = false;
    EXPECT_TRUE(dm_->ConnectServer());
    // Unregistered right after the call, before any assertion, so the classes do not reach other
    // tests.
    UnregisterOleClass("Test.Main");
    UnregisterOleClass("Test.Lookup");
    // The main object gets the ticket, then Connect with the broker's program, user, company and
    // database followed by two flags, then SvrData; the lookup object only gets the ticket.
    EXPECT_EQ(log, (std::vector<std::string>{"main.UseTicket T-1",
                                             "main.Connect [CNTQ08;DS;KZN;KZNDEMO;True;False;]",
                                             "main.SvrData", "lookup.UseTicket T-1"}));
    // The server's answer, G1, replaces the broker's ADMIN among the server values.
    EXPECT_EQ(brokers_->ServerValues->Values("USER_GROUP"), "G1");
    for (TSocketConnection* c : {dm_->MIDAS, dm_->scLookUpData}) {
        EXPECT_EQ(c->Address, "127.0.0.1");
        EXPECT_EQ(c->Port, 4211);
        EXPECT_TRUE(c->UseTls);
        EXPECT_EQ(c->TlsCaFile, "/etc/kzn/ca.pem");
    }
}

}  // namespace
}  // namespace kz::test
