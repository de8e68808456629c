// The select panel's exit check (trimming, swapping reversed ranges by value type, the blank
// text of the mask, discarded bounds), how it reads date bounds, its edit mask, and the
// condition texts a query job makes of it.
#include <gtest/gtest.h>

#include <optional>

#include "framework/conditions/select_panel.h"
#include "framework/conditions/select_panel_condition.h"
#include "platform/rtl/datetime.h"
#include "tests/framework/conditions/select_panel_fixture.h"

namespace kz {
namespace {

using test::Log;

// The fixture supplies form, panel, other, log and the helpers ShowForm, SetBounds, Focus and
// AddRows used below.
class SelectPanelExitTest : public test::SelectPanelFixture {};

// The defaults let most rows give only a type and four texts. dt_NoneCare leaves dates without a
// reading, so they are compared as text.
struct ExitRow {
    const char* name;
    TValueType valueType;
    const char* low;
    const char* high;
    const char* keptLow;
    const char* keptHigh;
    TDateType dateType = dt_NoneCare;
    const char* dateSign = "/";
    const char* editMask = "";
    bool useDiscard = false;
    const char* discard = "";
    bool autoChangeDateSite = true;
};

// Texts are compared by byte order after trimming, so "10" sorts before "9", and a blank bound
// becomes empty. Numbers and floats are compared by value, and floats are rewritten plainly (".5"
// becomes "0.5"). A bound that does not parse leaves both bounds untouched. Dates are read by
// their date type: years count from 1912 (89 is 2000), and a month-year stands for its first day,
// so "2024/05" equals "2024/05/01" and is not swapped. A bound equal to the discard text after
// trimming blocks the swap for texts and dates, but not for numbers. With the mask ";1", an empty
// bound takes the mask's blank text.
TEST_F(SelectPanelExitTest, LeavingThePanelPutsTheRangeInOrder) {
    const ExitRow rows[] = {
        // Texts in byte order.
        {"text reversed", vt_String, "B", "A", "A", "B"},
        {"text in order", vt_String, "A", "B", "A", "B"},
        {"text: 10 sorts before 9", vt_String, "9", "10", "10", "9"},
        {"text trimmed first", vt_String, "  B ", " A", "A", "B"},
        {"text with one bound only", vt_String, "B", "", "B", ""},
        {"text with a blank bound only", vt_String, "B", "   ", "B", ""},
        {"text in the code page's order", vt_String, "上海", "北京", "北京", "上海"},
        {"time", vt_Time, "10:00", "09:30", "09:30", "10:00"},
        // Numbers by value.
        {"number 9 to 10 kept", vt_Number, "9", "10", "9", "10"},
        {"number 10 to 9", vt_Number, "10", "9", "9", "10"},
        {"negative numbers", vt_Number, "-1", "-5", "-5", "-1"},
        {"numbers beyond 32 bits", vt_Number, "12345678901", "2", "2", "12345678901"},
        {"a lower bound that is no number stays", vt_Number, "x", "5", "x", "5"},
        {"an upper bound that is no number stays", vt_Number, "5", "x", "5", "x"},
        {"float", vt_Float, "10.5", "9.75", "9.75", "10.5"},
        {"float written plainly", vt_Float, "2.50", "010", "2.5", "10"},
        {"float rewritten, then swapped", vt_Float, "007", "-1.0", "-1", "7"},
        {"float fraction only", vt_Float, ".5", "-.25", "-0.25", "0.5"},
        {"float that is no number stays", vt_Float, "1e5x", "2", "1e5x", "2"},
        {"other masks are left", vt_OtherMask, "B", "A", "B", "A"},
        // Dates.
        {"date without its reading compares text", vt_Date, "2024/1/5", "2024/1/10", "2024/1/10",
         "2024/1/5"},
        {"date year-month-day", vt_Date, "2024/05/01", "2024/01/31", "2024/01/31", "2024/05/01",
         dt_YYYYMMDD},
        {"date month-day-year in order", vt_Date, "12/31/2023", "01/15/2024", "12/31/2023",
         "01/15/2024", dt_MMDDYYYY},
        {"date month-day-year reversed", vt_Date, "01/15/2024", "12/31/2023", "12/31/2023",
         "01/15/2024", dt_MMDDYYYY},
        {"date day-month-year in order", vt_Date, "31/12/2023", "01/01/2024", "31/12/2023",
         "01/01/2024", dt_DDMMYYYY},
        {"two-digit years from 1912", vt_Date, "90/05", "89/12/31", "89/12/31", "90/05", dt_YYMMDD},
        {"three-digit years from 1912", vt_Date, "113/05/01", "112/12/31", "112/12/31", "113/05/01",
         dt_YYYMMDD},
        {"month-year gets its first day", vt_Date, "05/2024", "04/30/2024", "04/30/2024", "05/2024",
         dt_MMDDYYYY},
        {"month-year as day-month-year", vt_Date, "05/2024", "30/04/2024", "30/04/2024", "05/2024",
         dt_DDMMYYYY},
        {"the first of the month is not after it", vt_Date, "2024/05", "2024/05/01", "2024/05",
         "2024/05/01", dt_YYYYMMDD},
        {"another separator", vt_Date, "2024-05-01", "2024-01-01", "2024-01-01", "2024-05-01",
         dt_YYYYMMDD, "-"},
        {"an impossible upper date stays", vt_Date, "2024/05/01", "2024/13/01", "2024/05/01",
         "2024/13/01", dt_YYYYMMDD},
        {"an unreadable lower date stays", vt_Date, "soon", "2024/01/01", "soon", "2024/01/01",
         dt_YYYYMMDD},
        {"dates left alone when asked", vt_Date, "2024/05/01", "2024/01/01", "2024/05/01",
         "2024/01/01", dt_YYYYMMDD, "/", "", false, "", false},
        // Discarded bounds.
        {"a discarded lower bound", vt_String, "*", "$", "*", "$", dt_NoneCare, "/", "", true, "*"},
        {"the same without discarding", vt_String, "*", "$", "$", "*"},
        {"a discarded bound, trimmed", vt_String, " * ", "$", "*", "$", dt_NoneCare, "/", "", true,
         " * "},
        {"a discarded date", vt_Date, "2024/05/01", "*", "2024/05/01", "*", dt_NoneCare, "/", "",
         true, "*"},
        {"numbers do not discard", vt_Number, "9", "8", "8", "9", dt_NoneCare, "/", "", true, "9"},
        // The mask's blank text is no bound.
        {"a blank upper bound under a mask", vt_String, "12/31", "", "12/31", "  /  ", dt_NoneCare,
         "/", "!99/99;1;_"},
        {"a blank date under a mask", vt_Date, "12/31", "", "12/31", "  /  ", dt_NoneCare, "/",
         "!99/99;1;_"},
        {"two bounds under a mask", vt_String, "12/31", "01/01", "01/01", "12/31", dt_NoneCare, "/",
         "!99/99;1;_"},
        {"literals left out of the value", vt_String, "1231", "0101", "0101", "1231", dt_NoneCare,
         "/", "!99/99;0;_"},
    };
    // A new panel per row keeps settings from leaking between rows; it is freed at the end of the
    // pass.
    for (const ExitRow& r : rows) {
        auto p = new TSelectPanel(form);
        p->SetValueType(r.valueType);
        p->SetDateType(r.dateType);
        p->SetDateSign(r.dateSign);
        p->SetEditMask(r.editMask);
        p->SetUseDiscard(r.useDiscard);
        p->SetDiscard(r.discard);
        p->SetAutoChangeDateSite(r.autoChangeDateSite);
        p->BeginEdit()->SetText(r.low);
        p->EndEdit()->SetText(r.high);
        p->DoExit();
        EXPECT_EQ(p->BeginEdit()->GetText(), r.keptLow) << r.name;
        EXPECT_EQ(p->EndEdit()->GetText(), r.keptHigh) << r.name;
        TObject::Free(p);
    }
}

// The swap happens before OnExit fires and raises no OnChange. Only the move of focus to other,
// outside the panel, logs an exit, and the trailing space of "ADMMA " is trimmed away.
TEST_F(SelectPanelExitTest, TheRangeIsInOrderBeforeOnExitAndNoChangeIsReported) {
    ShowForm();
    SetBounds("ADMMC", "ADMMA ");
    for (TLumMaskEdit* edit : {panel->BeginEdit(), panel->EndEdit()})
        edit->OnChange = TNotifyEvent::Function(
            [&, edit](TObject*) { log.push_back("change " + edit->Name()); });
    panel->OnExit = TNotifyEvent::Function([&](TObject* sender) {
        log.push_back("exit " + panel->BeginEdit()->GetText() + ".." + panel->EndEdit()->GetText() +
                      (sender == panel ? "" : " (other sender)"));
    });
    Focus(panel->EndEdit());
    Focus(other);
    EXPECT_EQ(log, Log{"exit ADMMA..ADMMC"});
    // The user's own typing is reported as ever.
    panel->BeginEdit()->TextEdited("ADMMB");
    EXPECT_EQ(log, (Log{"exit ADMMA..ADMMC", "change BeginEdit"}));
}

// ReadDateBound gives no value unless the text has one or two separators and every part is a
// number forming a real date. Parts are trimmed. A missing day means the first of the month. A
// two-digit year counts from 1912, so "90/05" is 1 May 2001. The separator may be longer than one
// character.
TEST_F(SelectPanelExitTest, DateBoundsAreReadByTheDateType) {
    struct Row {
        const char* name;
        TDateType type;
        const char* sign;
        const char* text;
        std::optional<TDateTime> date;
    };
    const Row rows[] = {
        {"year-month-day", dt_YYYYMMDD, "/", "2024/05/15", EncodeDate(2024, 5, 15)},
        {"parts are trimmed", dt_YYYYMMDD, "/", " 2024 / 5 / 15 ", EncodeDate(2024, 5, 15)},
        {"month-day-year", dt_MMDDYYYY, "/", "05/15/2024", EncodeDate(2024, 5, 15)},
        {"day-month-year", dt_DDMMYYYY, "/", "15/05/2024", EncodeDate(2024, 5, 15)},
        {"two-digit year", dt_YYMMDD, "/", "89/12/31", EncodeDate(2000, 12, 31)},
        {"two-digit year-month", dt_YYMMDD, "/", "90/05", EncodeDate(2001, 5, 1)},
        {"three-digit year", dt_YYYMMDD, "/", "113/05/15", EncodeDate(2024, 5, 15)},
        {"year-month", dt_YYYYMMDD, "/", "2024/05", EncodeDate(2024, 5, 1)},
        {"month-year", dt_MMDDYYYY, "/", "05/2024", EncodeDate(2024, 5, 1)},
        {"month-year, day first", dt_DDMMYYYY, "/", "05/2024", EncodeDate(2024, 5, 1)},
        {"a longer separator", dt_YYYYMMDD, "--", "2024--05--15", EncodeDate(2024, 5, 15)},
        {"without a reading", dt_NoneCare, "/", "2024/05/15", std::nullopt},
        {"empty", dt_YYYYMMDD, "/", "", std::nullopt},
        {"blank", dt_YYYYMMDD, "/", "   ", std::nullopt},
        {"no separator", dt_YYYYMMDD, "/", "20240515", std::nullopt},
        {"three separators", dt_YYYYMMDD, "/", "2024/05/15/1", std::nullopt},
        {"a part no number", dt_YYYYMMDD, "/", "2024/May/15", std::nullopt},
        {"an impossible day", dt_YYYYMMDD, "/", "2024/02/30", std::nullopt},
        {"no month 13", dt_MMDDYYYY, "/", "13/01/2024", std::nullopt},
        {"no separator set", dt_YYYYMMDD, "", "2024/05/15", std::nullopt},
        {"the other separator", dt_YYYYMMDD, "-", "2024/05/15", std::nullopt},
    };
    for (const Row& r : rows) {
        panel->SetDateType(r.type);
        panel->SetDateSign(r.sign);
        EXPECT_EQ(panel->ReadDateBound(r.text), r.date) << r.name;
    }
    panel->SetDateType(dt_YYYYMMDD);
    panel->SetDateSign("/");
    panel->SetEditMask("!9999/99/99;1;_");
    // The blank text of a mask is no date.
    EXPECT_EQ(panel->ReadDateBound(panel->BlankText()), std::nullopt);
}

// SetEditMask gives the mask to both editors. With ";1" the blank text keeps the literals and
// existing text is reformatted to "12/31/2024". With ";0" the blank text is empty and the text
// stays as it was. The empty upper editor then holds the blank text, and the change count allows
// at most one OnChange.
TEST_F(SelectPanelExitTest, TheEditMaskReachesBothEditorsAndDefinesTheBlankText) {
    struct Row {
        const char* name;
        const char* mask;
        const char* blank;
        const char* kept;  // what the lower editor holds after "12312024" was there
    };
    const Row rows[] = {
        {"no mask", "", "", "12312024"},
        {"literals kept", "!99/99/9999;1;_", "  /  /    ", "12/31/2024"},
        {"literals dropped", "!99/99/9999;0;_", "", "12312024"},
    };
    for (const Row& r : rows) {
        auto p = new TSelectPanel(form);
        p->BeginEdit()->SetText("12312024");
        int changes = 0;
        p->BeginEdit()->OnChange = TNotifyEvent::Function([&](TObject*) { ++changes; });
        p->SetEditMask(r.mask);
        EXPECT_EQ(p->EditMask(), r.mask) << r.name;
        EXPECT_EQ(p->BeginEdit()->EditMask(), r.mask) << r.name;
        EXPECT_EQ(p->EndEdit()->EditMask(), r.mask) << r.name;
        EXPECT_EQ(p->BlankText(), r.blank) << r.name;
        EXPECT_EQ(p->BeginEdit()->GetText(), r.kept) << r.name;
        EXPECT_EQ(p->EndEdit()->GetText(), r.blank) << r.name;
        EXPECT_LE(changes, 1) << r.name;
        TObject::Free(p);
    }
}

// Both bounds give Between, or = when they are equal. A lower bound alone gives >=. An upper bound
// alone gives <= OR IS NULL. Number bounds that are not numbers are quoted. Date and year-month
// bounds are written as eight digits by dateKind, and a year-month gets day 01. Discrete and
// user-choice styles ignore the bounds, use the item list and skip empty items.
TEST_F(SelectPanelExitTest, QueryConditionsComeFromTheBoundsOrTheList) {
    struct Row {
        const char* name;
        TSelectStyle style;
        TValueType valueType;
        const char* low;
        const char* high;
        std::vector<std::string> items;
        int dateKind;
        const char* condition;
        const char* editMask = "";
    };
    const Row rows[] = {
        {"range", sp_Range, vt_String, "A", "C", {}, 1, " (MC001 Between 'A' and 'C') "},
        {"one value", sp_Range, vt_String, "A", "A", {}, 1, " (MC001='A') "},
        {"lower bound only", sp_Range, vt_String, "A", "", {}, 1, " (MC001>= 'A')"},
        {"upper bound only",
         sp_Range,
         vt_String,
         "",
         "C",
         {},
         1,
         " (MC001<= 'C' OR MC001 IS NULL )"},
        {"nothing", sp_Range, vt_String, "", "", {}, 1, ""},
        {"quotes stay inside the text",
         sp_Range,
         vt_String,
         "O'Brien",
         "",
         {},
         1,
         " (MC001>= 'O''Brien')"},
        {"numbers", sp_Range, vt_Number, "1", "10", {}, 1, " (MC001 Between 1 and 10) "},
        {"a number that is none is quoted",
         sp_Range,
         vt_Number,
         "1 or 1=1",
         "",
         {},
         1,
         " (MC001>='1 or 1=1')"},
        {"dates in the stored form",
         sp_Range,
         vt_Date,
         "2024/05/01",
         "2024/05/31",
         {},
         1,
         " (MC001 Between '20240501' and '20240531') "},
        {"dates month first", sp_Range, vt_Date, "05/01/2024", "", {}, 2, " (MC001>= '20240501')"},
        {"dates from 1912", sp_Range, vt_Date, "113/05/01", "", {}, 5, " (MC001>= '20240501')"},
        {"year-months get their first day",
         sp_Range,
         vt_OtherMask,
         "2024/05",
         "2024/06",
         {},
         1,
         " (MC001 Between '20240501' and '20240601') "},
        {"year-months month first",
         sp_Range,
         vt_OtherMask,
         "05/2024",
         "",
         {},
         2,
         " (MC001>= '20240501')"},
        {"year-months day first",
         sp_Range,
         vt_OtherMask,
         "05/2024",
         "",
         {},
         3,
         " (MC001>= '20240501')"},
        {"blank bounds under a mask", sp_Range, vt_Date, "", "", {}, 1, "", "!9999/99/99;1;_"},
        {"list", sp_Discrete, vt_String, "A", "C", {"X", "Y"}, 1, "(MC001 IN ('X', 'Y'))"},
        {"empty list", sp_Discrete, vt_String, "A", "C", {}, 1, ""},
        {"list with an empty value",
         sp_Discrete,
         vt_String,
         "",
         "",
         {"X", ""},
         1,
         "(MC001 IN ('X'))"},
        {"the user's list", sp_UserChoice, vt_String, "A", "C", {"X"}, 1, "(MC001 IN ('X'))"},
    };
    for (const Row& r : rows) {
        auto p = new TSelectPanel(form);
        p->SetStyle(r.style);
        if (r.style == sp_UserChoice) p->SetUserChoice(false);
        p->SetValueType(r.valueType);
        p->SetEditMask(r.editMask);
        p->BeginEdit()->SetText(r.low);
        p->EndEdit()->SetText(r.high);
        for (const auto& item : r.items)
            ASSERT_TRUE(p->ItemList()->AddValues(std::vector<std::string>{item}));
        EXPECT_EQ(SelectPanelCondition(*p, "MC001", r.dateKind, "/"), r.condition) << r.name;
        TObject::Free(p);
    }
}

// SelectPanelRange returns a zero-based pair: the lower bound in stored date form and an empty
// upper bound. SelectPanelList leaves element 0 empty and puts each row's first value from element
// 1 on, so {"X", "x"} contributes "X".
TEST_F(SelectPanelExitTest, ConditionValuesHaveTheirPositions) {
    panel->SetValueType(vt_Date);
    SetBounds("2024/05/01", "");
    Variant range = SelectPanelRange(*panel, 1, "/");
    ASSERT_EQ(VarArrayLowBound(range, 1), 0);
    ASSERT_EQ(VarArrayHighBound(range, 1), 1);
    EXPECT_EQ(range[0].AsString(), "20240501");
    EXPECT_EQ(range[1].AsString(), "");
    AddRows({{"X", "x"}, {"Y"}});
    Variant list = SelectPanelList(*panel);
    ASSERT_EQ(VarArrayLowBound(list, 1), 0);
    ASSERT_EQ(VarArrayHighBound(list, 1), 2);
    EXPECT_TRUE(list[0].IsEmpty());
    EXPECT_EQ(list[1].AsString(), "X");
    EXPECT_EQ(list[2].AsString(), "Y");
}

}  // namespace
}  // namespace kz
