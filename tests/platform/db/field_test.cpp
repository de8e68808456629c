// Fields: conversions between types, texts and formats, events, and the errors that name the
// field.
#include <gtest/gtest.h>

#include "platform/db/numeric_fields.h"
#include "platform/db/other_fields.h"
#include "platform/db/string_fields.h"
#include "platform/rtl/sysutils.h"
#include "tests/platform/db/db_test_support.h"

namespace kz::test {
namespace {

// Gives every test one data set named "cdsTypes" with one field per type, left in Append so values
// can be written without Edit. The name is the prefix the read-only error in
// DisplayAttributesHaveDefaults expects, and the size 5 of S is what the truncation and
// display-width checks rely on.
class FieldTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ds.reset(new TClientDataSet(nullptr));
        ds->SetName("cdsTypes");
        auto& d = ds->FieldDefs();
        d.Add("S", TFieldType::ftString, 5);
        d.Add("FC", TFieldType::ftFixedChar, 4);
        d.Add("WS", TFieldType::ftWideString, 10);
        d.Add("SI", TFieldType::ftSmallint);
        d.Add("I", TFieldType::ftInteger);
        d.Add("W", TFieldType::ftWord);
        d.Add("L", TFieldType::ftLargeint);
        d.Add("A", TFieldType::ftAutoInc);
        d.Add("F", TFieldType::ftFloat);
        d.Add("C", TFieldType::ftCurrency);
        d.Add("B", TFieldType::ftBCD, 2);
        d.Add("BO", TFieldType::ftBoolean);
        d.Add("D", TFieldType::ftDate);
        d.Add("T", TFieldType::ftTime);
        d.Add("DT", TFieldType::ftDateTime);
        d.Add("BY", TFieldType::ftBytes, 4);
        d.Add("VB", TFieldType::ftVarBytes, 8);
        d.Add("M", TFieldType::ftMemo);
        d.Add("BL", TFieldType::ftBlob);
        ds->CreateDataSet();
        ds->Append();
    }
    // Every test reaches its fields through this lookup by name on the current fixture's data set.
    TField* F(const char* name) { return ds->FieldByName(name); }
    DataSetPtr ds;
};

TEST_F(FieldTest, DefaultFieldsHaveTheClassOfTheirType) {
    struct Case {
        const char* field;
        const TClass* cls;
        TFieldType type;
    };
    // One row per field defined in SetUp, pairing it with the field class and data type its
    // default field must have.
    std::vector<Case> cases = {
        {"S", &TStringField::StaticClass(), TFieldType::ftString},
        {"FC", &TFixedCharField::StaticClass(), TFieldType::ftFixedChar},
        {"WS", &TWideStringField::StaticClass(), TFieldType::ftWideString},
        {"SI", &TSmallintField::StaticClass(), TFieldType::ftSmallint},
        {"I", &TIntegerField::StaticClass(), TFieldType::ftInteger},
        {"W", &TWordField::StaticClass(), TFieldType::ftWord},
        {"L", &TLargeintField::StaticClass(), TFieldType::ftLargeint},
        {"A", &TAutoIncField::StaticClass(), TFieldType::ftAutoInc},
        {"F", &TFloatField::StaticClass(), TFieldType::ftFloat},
        {"C", &TCurrencyField::StaticClass(), TFieldType::ftCurrency},
        {"B", &TBCDField::StaticClass(), TFieldType::ftBCD},
        {"BO", &TBooleanField::StaticClass(), TFieldType::ftBoolean},
        {"D", &TDateField::StaticClass(), TFieldType::ftDate},
        {"T", &TTimeField::StaticClass(), TFieldType::ftTime},
        {"DT", &TDateTimeField::StaticClass(), TFieldType::ftDateTime},
        {"BY", &TBytesField::StaticClass(), TFieldType::ftBytes},
        {"VB", &TVarBytesField::StaticClass(), TFieldType::ftVarBytes},
        {"M", &TMemoField::StaticClass(), TFieldType::ftMemo},
        {"BL", &TBlobField::StaticClass(), TFieldType::ftBlob},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(F(c.field)->ClassType(), c.cls) << c.field;
        EXPECT_EQ(F(c.field)->DataType(), c.type) << c.field;
        // Only the AutoInc field has a value right after Append, because the insert numbers it;
        // every other field starts null.
        EXPECT_TRUE(F(c.field)->IsNull() || c.type == TFieldType::ftAutoInc) << c.field;
    }
    EXPECT_EQ(F("A")->AsInteger(), 1);  // numbered on insert
}

TEST_F(FieldTest, ValuesConvertBetweenTypes) {
    struct Case {
        const char* name;
        const char* field;
        std::function<void(TField*)> set;
        std::function<std::string(TField*)> get;
        std::string expected;
    };
    auto asString = [](TField* f) { return f->AsString(); };
    // Each case writes through one setter and reads back through one getter on the same field. The
    // cases share the one appended record, so a later case on a field overwrites what an earlier
    // one left, as "clear" does on I. Worked numbers: 2.5 stored in an integer reads "3", 7.6 read
    // as integer gives 8, "1.25" read back doubled gives "2.5" (so it was stored as a number), and
    // the date case adds half a day yet expects the bare date's value.
    std::vector<Case> cases = {
        {"string cut to its size", "S", [](TField* f) { f->SetAsString("abcdefg"); }, asString,
         "abcde"},
        {"string from integer", "S", [](TField* f) { f->SetAsInteger(42); }, asString, "42"},
        {"string to integer", "S", [](TField* f) { f->SetAsString("17"); },
         [](TField* f) { return std::to_string(f->AsInteger()); }, "17"},
        {"string to Boolean", "S", [](TField* f) { f->SetAsString("Yes"); },
         [](TField* f) { return f->AsBoolean() ? "T" : "F"; }, "T"},
        {"fixed char read without padding", "FC", [](TField* f) { f->SetAsString("ab  "); },
         asString, "ab"},
        {"wide string keeps Chinese", "WS", [](TField* f) { f->SetAsString("主档单头"); }, asString,
         "主档单头"},
        {"integer from text", "I", [](TField* f) { f->SetAsString(" 123 "); }, asString, "123"},
        {"integer from float rounds", "I", [](TField* f) { f->SetAsFloat(2.5); }, asString, "3"},
        {"large integer", "L", [](TField* f) { f->SetAsLargeInt(9000000000LL); }, asString,
         "9000000000"},
        {"float from text", "F", [](TField* f) { f->SetAsString("1.25"); },
         [](TField* f) { return FloatToStr(f->AsFloat() * 2); }, "2.5"},
        {"float to integer", "F", [](TField* f) { f->SetAsFloat(7.6); },
         [](TField* f) { return std::to_string(f->AsInteger()); }, "8"},
        {"BCD keeps decimals exactly", "B", [](TField* f) { f->SetAsString("12.3456"); }, asString,
         "12.3456"},
        {"Boolean from its text", "BO", [](TField* f) { f->SetAsString("false"); }, asString,
         "False"},
        {"date drops the time", "D",
         [](TField* f) { f->SetAsDateTime(EncodeDate(2024, 2, 29) + 0.5); },
         [](TField* f) { return FloatToStr(f->AsFloat()); }, FloatToStr(EncodeDate(2024, 2, 29))},
        {"date from text", "D", [](TField* f) { f->SetAsString("2024/03/01"); }, asString,
         "2024/03/01"},
        {"time keeps the time", "T", [](TField* f) { f->SetAsDateTime(EncodeTime(13, 5, 0, 0)); },
         asString, "13:05:00"},
        {"memo", "M", [](TField* f) { f->SetAsString("line1\nline2"); }, asString, "line1\nline2"},
        {"blob keeps bytes", "BL", [](TField* f) { f->SetAsString(std::string("a\0b", 3)); },
         [](TField* f) { return std::to_string(f->AsString().size()); }, "3"},
        {"variant into integer", "I", [](TField* f) { f->SetValue(Variant(int16_t{5})); }, asString,
         "5"},
        {"clear", "I",
         [](TField* f) {
             f->SetAsInteger(3);
             // Clearing after a value was set shows that Clear returns the field to null, not just
             // the never-written state.
             f->Clear();
         },
         [](TField* f) { return f->IsNull() ? "null" : "value"; }, "null"},
    };
    // The setter and getter are both handed the field looked up afresh; the case name labels any
    // failed comparison.
    for (const Case& c : cases) {
        c.set(F(c.field));
        EXPECT_EQ(c.get(F(c.field)), c.expected) << c.name;
    }
}

TEST_F(FieldTest, ImpossibleConversionsNameTheField) {
    struct Case {
        const char* name;
        std::function<void()> act;
        std::string message;
    };
    // Each act must throw an Exception whose message is compared in full. The message names the
    // field and quotes the refused text or number, and range errors also give the bounds of the
    // type: -32768 to 32767 for smallint, 0 to 65535 for word. Reads of the wrong type fail as
    // well as writes.
    std::vector<Case> cases = {
        {"text into integer", [&] { F("I")->SetAsString("abc"); },
         "'abc' is not a valid integer value for field 'I'"},
        {"text into float", [&] { F("F")->SetAsString("1,5x"); },
         "'1,5x' is not a valid floating point value for field 'F'"},
        {"text into date", [&] { F("D")->SetAsString("not a date"); },
         "'not a date' is not a valid date for field 'D'"},
        {"text into Boolean", [&] { F("BO")->SetAsString("maybe"); },
         "'maybe' is not a valid Boolean value for field 'BO'"},
        {"small integer out of range", [&] { F("SI")->SetAsInteger(40000); },
         "40000 is not a valid value for field 'SI'. The allowed range is -32768 to 32767"},
        {"negative word", [&] { F("W")->SetAsInteger(-1); },
         "-1 is not a valid value for field 'W'. The allowed range is 0 to 65535"},
        {"Boolean read from a date field", [&] { F("D")->AsBoolean(); },
         "Cannot access field 'D' as type Boolean"},
        {"integer read from a Boolean field", [&] { F("BO")->AsInteger(); },
         "Cannot access field 'BO' as type Integer"},
        {"text field holding text read as integer",
         [&] {
             F("S")->SetAsString("x1");
             // "x1" is stored in the string field without complaint; only reading it as an integer
             // fails, with the same wording as a refused write.
             F("S")->AsInteger();
         },
         "'x1' is not a valid integer value for field 'S'"},
    };
    for (const Case& c : cases) {
        try {
            c.act();
            // Reached only when act returned normally, which counts as a failure of that case.
            ADD_FAILURE() << c.name;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.message) << c.name;
        }
    }
    EXPECT_EQ(F("SI")->IsNull(), true);  // a refused value leaves the old one
}

TEST_F(FieldTest, DisplayAndEditFormatsFollowFormatFloat) {
    // The static casts rely on the field classes that DefaultFieldsHaveTheClassOfTheirType checks
    // for F, I, D and BO.
    auto* f = static_cast<TFloatField*>(F("F"));
    f->SetAsFloat(1234.5);
    // With no format the display text is the plain number.
    EXPECT_EQ(f->DisplayText(), "1234.5");
    f->DisplayFormat = "#,##0.00";
    EXPECT_EQ(f->DisplayText(), "1,234.50");
    EXPECT_EQ(f->Text(), "1,234.50");  // the edit text falls back to the display format
    f->EditFormat = "0.000";
    // Once EditFormat is set, Text uses it instead of the display format.
    EXPECT_EQ(f->Text(), "1234.500");
    auto* i = static_cast<TIntegerField*>(F("I"));
    i->SetAsInteger(1234567);
    i->DisplayFormat = "#,##0";
    EXPECT_EQ(i->DisplayText(), "1,234,567");
    // AsString ignores DisplayFormat, so program code still reads the plain number.
    EXPECT_EQ(i->AsString(), "1234567");
    auto* dt = static_cast<TDateTimeField*>(F("D"));
    dt->SetAsDateTime(EncodeDate(2023, 1, 9));
    dt->DisplayFormat = "yyyymmdd";
    EXPECT_EQ(dt->DisplayText(), "20230109");
    auto* b = static_cast<TBooleanField*>(F("BO"));
    // The display values give the texts for true and false in that order; "y" is accepted as the
    // true text despite its case and shows as "Y".
    b->SetDisplayValues("Y;N");
    b->SetAsString("y");
    EXPECT_EQ(b->DisplayText(), "Y");
    EXPECT_TRUE(b->AsBoolean());
    // A memo shows a fixed marker instead of its text.
    EXPECT_EQ(F("M")->DisplayText(), "(memo)");
    F("I")->Clear();
    EXPECT_EQ(F("I")->DisplayText(), "");
}

TEST_F(FieldTest, TextEventsValidationAndChangeRunInOrder) {
    std::vector<std::string> log;
    TField* s = F("S");
    // One handler serves both Text (display false, square brackets) and DisplayText (display true,
    // angle brackets), so edit and display texts can differ.
    s->OnGetText = TFieldGetTextEvent::Function([&](TField* f, std::string& text, bool display) {
        text = (display ? "<" : "[") + f->AsString() + (display ? ">" : "]");
    });
    // OnSetText takes over storing: SetText hands it the raw text, and the value kept is whatever
    // the handler writes, here upper-cased.
    s->OnSetText = TFieldSetTextEvent::Function([&](TField* f, const std::string& text) {
        log.push_back("set " + text);
        f->SetAsString(UpperCase(text));
    });
    // Validation runs on the handler's write, after the text was converted, so it sees "ABC" and
    // not "abc"; throwing here aborts the write.
    s->OnValidate = TFieldNotifyEvent::Function([&](TField* f) {
        log.push_back("validate " + f->AsString());
        if (f->AsString() == "BAD") throw EDatabaseError("bad value");
    });
    s->OnChange =
        TFieldNotifyEvent::Function([&](TField* f) { log.push_back("change " + f->AsString()); });
    // The order is set, then validate, then change: change fires only after validation passed.
    s->SetText("abc");
    EXPECT_EQ(log, (std::vector<std::string>{"set abc", "validate ABC", "change ABC"}));
    EXPECT_EQ(s->Text(), "[ABC]");
    EXPECT_EQ(s->DisplayText(), "<ABC>");
    log.clear();
    EXPECT_THROW(s->SetText("bad"), EDatabaseError);
    EXPECT_EQ(s->AsString(), "ABC");  // the refused value is not kept
    // Change never runs for the refused value.
    EXPECT_EQ(log, (std::vector<std::string>{"set bad", "validate BAD"}));
}

TEST_F(FieldTest, DisplayAttributesHaveDefaults) {
    TField* s = F("S");
    // DisplayLabel defaults to the field name until set; DisplayName then returns the label.
    EXPECT_EQ(s->DisplayLabel(), "S");
    s->SetDisplayLabel("Name");
    EXPECT_EQ(s->DisplayName(), "Name");
    // A string field's default width is its size, 5 here; an integer field's is 11.
    EXPECT_EQ(s->DisplayWidth(), 5);
    EXPECT_EQ(F("I")->DisplayWidth(), 11);
    s->SetDisplayWidth(20);
    EXPECT_EQ(s->DisplayWidth(), 20);
    EXPECT_TRUE(s->Visible());
    // Float fields are right-justified by default.
    EXPECT_EQ(F("F")->Alignment, TAlignment::taRightJustify);
    s->ReadOnly = true;
    // ReadOnly alone makes CanModify false, even while the data set is appending.
    EXPECT_FALSE(s->CanModify());
    try {
        s->SetAsString("x");
        ADD_FAILURE();
    } catch (const EDatabaseError& e) {
        // The message starts with the data set's name and names the field by its display label,
        // not by "S".
        EXPECT_EQ(e.Message(), "cdsTypes: Field 'Name' cannot be modified");
    }
}

// ---- edit masks -------------------------------------------------------------------------------

TEST(FieldMaskTest, TextsThatDoNotFitTheMaskAreRefusedWhenTheDataSetValidates) {
    // Each row gives a mask, a typed text, whether the text fits, and the stored result; the
    // second part of each mask is 1 where literals are saved and 0 where they are not, as the row
    // names say.
    struct Row {
        const char* name;
        const char* mask;
        const char* text;
        bool fits;
        const char* stored;  // what the field holds afterwards when the text fits
    };
    // From the rows: "0" places are required digits, "9" places may stay empty, "L" places need
    // letters, a text longer than the mask is refused, and an empty text always fits and leaves
    // the field empty.
    const Row rows[] = {
        {"date with its literals", "9999/99/99;1;_", "2024/01/15", true, "2024/01/15"},
        {"a letter in a digit place", "9999/99/99;1;_", "2024/0a/15", false, ""},
        {"too long for the mask", "9999/99/99;1;_", "2024/01/155", false, ""},
        {"required digits missing", "0000;1;_", "12", false, ""},
        {"optional digits may stay empty", "9999;1;_", "12", true, "12"},
        {"without saved literals", "000-000;0;_", "123456", true, "123456"},
        {"a sign where only digits go", "000-000;0;_", "12+456", false, ""},
        {"letters converted to upper case", ">LLL;1;_", "abc", true, "abc"},
        {"a digit where a letter is required", ">LLL;1;_", "ab1", false, ""},
        {"no mask: anything", "", "free text", true, "free text"},
        {"an empty text clears the field", "0000;1;_", "", true, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Each row runs twice; with ValidateWithMask off every text is accepted, so the mask
        // refuses texts only when the data set validates.
        for (bool validate : {true, false}) {
            SCOPED_TRACE(validate ? "validating" : "not validating");
            // A fresh data set per run keeps one run's stored or refused value out of the next.
            DataSetPtr ds(new TClientDataSet(nullptr));
            ds->SetName("cdsMasked");
            ds->FieldDefs().Add("CODE", TFieldType::ftString, 11);
            ds->CreateDataSet();
            ds->ValidateWithMask = validate;
            TField* f = ds->FieldByName("CODE");
            f->EditMask = r.mask;
            // The label is set so the check below can see that the error names the field by its
            // display label.
            f->SetDisplayLabel("编号");
            ds->Append();
            // Stored is compared only for fitting texts, because for a non-fitting text accepted
            // without validation the rows give no expected value.
            if (r.fits || !validate) {
                EXPECT_NO_THROW(f->SetText(r.text));
                if (r.fits) {
                    EXPECT_EQ(f->AsString(), r.stored);
                }
            } else {
                try {
                    f->SetText(r.text);
                    ADD_FAILURE() << "accepted";
                } catch (const EDatabaseError& e) {
                    // The message must quote both the display label and the full mask text.
                    EXPECT_NE(std::string(e.what()).find("'编号'"), std::string::npos) << e.what();
                    EXPECT_NE(std::string(e.what()).find(r.mask), std::string::npos) << e.what();
                }
                // A refused text leaves the appended field null.
                EXPECT_TRUE(f->IsNull());
            }
            // Cancel drops the appended record before the data set is freed.
            ds->Cancel();
        }
    }
}

TEST(FieldMaskTest, OnlyTheTextPathIsChecked) {
    DataSetPtr ds(new TClientDataSet(nullptr));
    ds->FieldDefs().Add("CODE", TFieldType::ftString, 10);
    ds->CreateDataSet();
    ds->ValidateWithMask = true;
    TField* f = ds->FieldByName("CODE");
    f->EditMask = "0000;1;_";
    ds->Append();
    // The program's own values are not typed texts.
    f->SetAsString("AB");
    // "AB" is stored although the mask wants four digits and validation is on.
    EXPECT_EQ(f->AsString(), "AB");
    // A handler that takes the text over still sees only texts that fit.
    std::vector<std::string> seen;
    // The handler stores whatever text it is given, so only the mask check decides what reaches
    // the field.
    f->OnSetText = TFieldSetTextEvent::Function([&](TField* field, const std::string& text) {
        seen.push_back(text);
        field->SetAsString(text);
    });
    // The mask check runs before OnSetText: "12x4" is refused without the handler seeing it, so
    // seen ends with just "1234".
    EXPECT_THROW(f->SetText("12x4"), EDatabaseError);
    f->SetText("1234");
    EXPECT_EQ(seen, std::vector<std::string>{"1234"});
    ds->Cancel();
}

}  // namespace
}  // namespace kz::test
