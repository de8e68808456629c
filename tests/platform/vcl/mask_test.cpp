// The edit-mask language (layout, values, allowed characters, the required-position check)
// and the masked edit typing through it.
#include <gtest/gtest.h>

#include "platform/rtl/properties.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/mask.h"

namespace kz {
namespace {

// Value goes into Format, EditText is the expected result of Format, and Text is the expected
// result of Unformat on that edit text.
struct TMaskCase {
    const char* Name;
    const char* Mask;
    const char* Value;     // set as Text
    const char* EditText;  // shown
    const char* Text;      // read back
};

// A mask has up to three sections split by ';': the pattern, the save-literals flag and the blank
// character. With "0000/00/00;0;_", the value "202401" shows as "2024/01/__" and reads back
// without literals or trailing blanks as "202401". A leading '!' right-aligns short fields:
// "1/2/2000" becomes "_1/_2/2000". When literals are saved, blanks read back as spaces.
const TMaskCase kMaskCases[] = {
    {"DateFull", "!99/99/0000;1;_", "12/31/2000", "12/31/2000", "12/31/2000"},
    {"DateEmpty", "!99/99/0000;1;_", "", "__/__/____", "  /  /    "},
    {"DateShortFieldsAlignRight", "!99/99/0000;1;_", "1/2/2000", "_1/_2/2000", " 1/ 2/2000"},
    {"DateWithoutLiteralsInValue", "!99/99/0000;1;_", "12", "12/__/____", "12/  /    "},
    {"CompactDate", "0000/00/00;0;_", "20240131", "2024/01/31", "20240131"},
    {"CompactDatePartial", "0000/00/00;0;_", "202401", "2024/01/__", "202401"},
    {"CompactDateEmpty", "0000/00/00;0;_", "", "____/__/__", ""},
    {"UpperCodeBlankSpace", ">LL-000;0; ", "ab123", "AB-123", "AB123"},
    {"UpperCodePartial", ">LL-000;0; ", "ab1", "AB-1  ", "AB1"},
    {"PhoneFull", "\\(999\\)000-0000;1;_", "(555)123-4567", "(555)123-4567", "(555)123-4567"},
    {"PhoneEmpty", "\\(999\\)000-0000;1;_", "", "(___)___-____", "(   )   -    "},
    {"TimeSavedByDefault", "99:99", "12:30", "12:30", "12:30"},
    {"LowerThenNoCase", "<ll<>LL;0;*", "ABcd", "abcd", "abcd"},
    {"ChineseLiterals", "0000年00月;0;_", "202401", "2024年01月", "202401"},
    {"SpaceLiteral", "000_000;0;*", "123456", "123 456", "123456"},
    {"InnerBlanksBecomeSpaces", "0000/00/00;0;_", "20 40131", "20_4/01/31", "20 40131"},
};

// Lets gtest print a case by its name instead of by its raw bytes.
void PrintTo(const TMaskCase& c, std::ostream* os) {
    *os << c.Name;
}

class EditMaskLayout : public testing::TestWithParam<TMaskCase> {};

TEST_P(EditMaskLayout, FormatsAndReadsBack) {
    const TMaskCase& c = GetParam();
    TEditMask mask(c.Mask);
    std::string edit = mask.Format(c.Value);
    EXPECT_EQ(edit, c.EditText);
    EXPECT_EQ(mask.Unformat(edit), c.Text);
    // The value read back lays out to the same edit text again.
    EXPECT_EQ(mask.Format(mask.Unformat(edit)), edit);
}

// Each Name becomes the test name suffix, so every Name must contain only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Masks, EditMaskLayout, testing::ValuesIn(kMaskCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Length counts the characters of the edit text. In the phone mask the backslash escapes add
// nothing, giving 13. When the save section is empty or missing, literals are saved, and a missing
// blank section gives '_'.
TEST(EditMask, SectionsGiveSaveFlagAndBlank) {
    struct Case {
        const char* Mask;
        bool Save;
        char Blank;
        int Length;
    } cases[] = {
        {"!99/99/0000;1;_", true, '_', 10}, {"0000/00/00;0;_", false, '_', 10},
        {">LL-000;0; ", false, ' ', 6},     {"\\(999\\)000-0000;1;_", true, '_', 13},
        {"000;;#", true, '#', 3},           {"000", true, '_', 3},
    };
    for (const Case& c : cases) {
        TEditMask mask(c.Mask);
        EXPECT_EQ(mask.SaveLiterals(), c.Save) << c.Mask;
        EXPECT_EQ(mask.Blank(), c.Blank) << c.Mask;
        EXPECT_EQ(mask.Length(), c.Length) << c.Mask;
    }
    EXPECT_FALSE(TEditMask("").IsMasked());
    EXPECT_TRUE(TEditMask("!99/99/0000;1;_").LeadingBlanks());
}

// Position is an index into the edit text. The character is passed as a string so that a multibyte
// character such as "中" can be tested. In ">LL-000" the '>' takes no position, so index 2 is the
// '-' literal.
TEST(EditMask, CharactersAllowedByPosition) {
    struct Case {
        const char* Name;
        const char* Mask;
        int Position;
        const char* Char;
        bool Allowed;
    } cases[] = {
        {"LetterTakesLetter", "L", 0, "a", true},   {"LetterRefusesDigit", "L", 0, "1", false},
        {"LetterTakesChinese", "l", 0, "中", true}, {"AlnumTakesDigit", "A", 0, "7", true},
        {"AlnumRefusesSign", "a", 0, "-", false},   {"AnyTakesSpace", "C", 0, " ", true},
        {"DigitRefusesLetter", "0", 0, "x", false}, {"OptionalDigit", "9", 0, "5", true},
        {"SignPosition", "#", 0, "-", true},        {"SignPositionDigit", "#", 0, "3", true},
        {"SignPositionLetter", "#", 0, "a", false}, {"LiteralRefusesAll", ">LL-000", 2, "-", false},
        {"PastTheEnd", "00", 2, "1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TEditMask(c.Mask).IsCharAllowed(c.Position, c.Char), c.Allowed) << c.Name;
}

// FirstMissing returns the index of the first required position left blank, or -1. In "2024/ 1/31"
// the space at index 5 does not satisfy a required digit, so 5 comes back.
TEST(EditMask, RequiredPositionsMustBeFilled) {
    struct Case {
        const char* Name;
        const char* Mask;
        const char* EditText;
        int Missing;
    } cases[] = {
        {"CompleteDate", "0000/00/00;0;_", "2024/01/31", -1},
        {"DayMissing", "0000/00/00;0;_", "2024/01/__", 8},
        {"OptionalMayStayBlank", "!99/99/0000;1;_", "__/__/2000", -1},
        {"SpaceIsNotADigit", "0000/00/00;0;_", "2024/ 1/31", 5},
        {"SpaceIsACharacter", "CC;0;_", "a ", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TEditMask(c.Mask).FirstMissing(c.EditText), c.Missing) << c.Name;
    // Validate reports the same check by throwing EMaskError. The catch lets the message be
    // compared.
    try {
        TEditMask("0000/00/00;0;_").Validate("2024/__/__");
        FAIL() << "no error";
    } catch (const EMaskError& e) {
        EXPECT_STREQ(e.what(), "Invalid input value. Use escape key to abandon changes");
    }
}

// Unlike Format, FormatMaskText shows blank positions as spaces rather than the blank character.
TEST(EditMask, FormatMaskTextShowsSpacesForBlanks) {
    EXPECT_EQ(FormatMaskText("0000/00/00;0;_", "20240131"), "2024/01/31");
    EXPECT_EQ(FormatMaskText("0000/00/00;0;_", "2024"), "2024/  /  ");
    EXPECT_EQ(FormatMaskText("!99/99/0000;1;_", "1/2/2000"), " 1/ 2/2000");
}

// ---- the masked edit -----------------------------------------------------------------------

class TMaskForm : public TForm {
  public:
    // The masked edit is created first, so it takes the focus on Show. Its OnChange logs the edit
    // text after each change.
    explicit TMaskForm(TComponent* owner) : TForm(owner) {
        date = new TMaskEdit(this);
        date->SetName("date");
        date->SetParent(this);
        other = new TEdit(this);
        other->SetName("other");
        other->SetParent(this);
        date->OnChange =
            TNotifyEvent::Function([this](TObject*) { log.push_back(date->EditText()); });
    }
    TMaskEdit* date;
    TEdit* other;
    std::vector<std::string> log;
};

// Sends one key press per byte, so only single-byte characters can be typed this way.
void Type(TWinControl* control, const std::string& keys) {
    for (char c : keys)
        control->SendKeyPress(c);
}

// There are eight logged changes for the eight digits. A typed '/' that lands on a literal moves
// the caret and raises no change.
TEST(MaskEdit, TypingFillsInputPositionsAndStepsOverLiterals) {
    auto form = New<TMaskForm>(nullptr);
    form->date->SetEditMask("!99/99/0000;1;_");
    form->Show();
    form->log.clear();
    form->date->SetSelStart(0);
    Type(form->date, "12/31");
    Type(form->date, "2000");
    EXPECT_EQ(form->date->EditText(), "12/31/2000");
    EXPECT_EQ(form->date->GetText(), "12/31/2000");
    EXPECT_TRUE(form->date->Modified());
    // One change per character placed; the typed '/' only moved the caret.
    std::vector<std::string> expected = {"1_/__/____", "12/__/____", "12/3_/____", "12/31/____",
                                         "12/31/2___", "12/31/20__", "12/31/200_", "12/31/2000"};
    EXPECT_EQ(form->log, expected);
    TObject::Free(form);
}

// Typing a separator before a field is full leaves the rest of that field blank. This differs from
// Format, which right-aligns the same value to "_1/_2/2000".
TEST(MaskEdit, AnEarlySeparatorEndsTheField) {
    auto form = New<TMaskForm>(nullptr);
    form->date->SetEditMask("!99/99/0000;1;_");
    Type(form->date, "1/2/2000");
    EXPECT_EQ(form->date->EditText(), "1_/2_/2000");
    TObject::Free(form);
}

// SetText("ab") gives "AB-   ". Caret 3 is the first digit position, where 'x' is refused with a
// single beep and no change, and then '1' is placed.
TEST(MaskEdit, RefusedCharactersBeepAndLeaveTheText) {
    auto form = New<TMaskForm>(nullptr);
    form->date->SetEditMask(">LL-000;0; ");
    form->date->SetText("ab");
    form->log.clear();
    int beeps = HeadlessBeepCount();
    form->date->SetSelStart(3);
    Type(form->date, "x1");
    EXPECT_EQ(HeadlessBeepCount(), beeps + 1);
    EXPECT_EQ(form->date->EditText(), "AB-1  ");
    EXPECT_EQ(form->log, std::vector<std::string>{"AB-1  "});
    form->date->SetSelStart(0);
    // Lowercase 'q' is turned to upper case by the '>' mask and overwrites the A.
    Type(form->date, "q");
    EXPECT_EQ(form->date->EditText(), "QB-1  ");
    TObject::Free(form);
}

// The backspace at caret 7 blanks position 6, the '1' of "01", and moves the caret to 6. Delete
// then blanks both selected day positions.
TEST(MaskEdit, BackspaceAndDeleteBlankPositions) {
    auto form = New<TMaskForm>(nullptr);
    form->date->SetEditMask("0000/00/00;0;_");
    form->date->SetText("20240131");
    form->date->SetSelStart(7);
    form->date->SendKeyPress(8);
    EXPECT_EQ(form->date->EditText(), "2024/0_/31");
    EXPECT_EQ(form->date->SelStart(), 6);
    form->date->SetSelStart(8);
    form->date->SetSelLength(2);
    form->date->SendKeyDown(VK_DELETE);
    EXPECT_EQ(form->date->EditText(), "2024/0_/__");
    // Literals are not saved and trailing blanks are dropped, so the remaining characters read
    // back as "20240".
    EXPECT_EQ(form->date->GetText(), "20240");
    TObject::Free(form);
}

TEST(MaskEdit, LeavingWithARequiredPositionEmptyKeepsTheFocus) {
    auto form = New<TMaskForm>(nullptr);
    form->date->SetEditMask("0000/00/00;0;_");
    form->Show();
    ASSERT_EQ(form->ActiveControl(), form->date);
    form->date->SetSelStart(0);
    Type(form->date, "2024");
    // Leaving by Tab validates the text and throws. The focus stays, and the caret moves to 5, the
    // first empty required position.
    EXPECT_THROW(form->date->SendKey(VK_TAB), EMaskError);
    EXPECT_EQ(form->ActiveControl(), form->date);
    EXPECT_EQ(form->date->SelStart(), 5);
    // Escape abandons the changes; then the edit may be left.
    form->date->SendKey(VK_ESCAPE);
    EXPECT_EQ(form->date->EditText(), "____/__/__");
    EXPECT_FALSE(form->date->Modified());
    form->date->SendKey(VK_TAB);
    EXPECT_EQ(form->ActiveControl(), form->other);
    TObject::Free(form);
}

TEST(MaskEdit, ANewMaskKeepsTheTypedCharacters) {
    auto form = New<TMaskForm>(nullptr);
    form->date->SetEditMask("0000/00/00;0;_");
    form->date->SetText("20240131");
    // The eight typed characters are laid out again around the new literals. The save flag is 1,
    // so Text keeps the dashes.
    form->date->SetEditMask("0000-00-00;1;_");
    EXPECT_EQ(form->date->EditText(), "2024-01-31");
    EXPECT_EQ(form->date->GetText(), "2024-01-31");
    form->date->SetEditMask("");
    EXPECT_EQ(form->date->GetText(), "20240131");
    // The property system sets the mask by name. The same eight characters now fill the 2+2+4
    // fields of the date mask, giving "20/24/0131".
    SetPropText(form->date, "EditMask", "!99/99/0000;1;_");
    EXPECT_EQ(GetPropText(form->date, "EditText"), "20/24/0131");
    EXPECT_EQ(GetPropText(form->date, "Text"), "20/24/0131");
    TObject::Free(form);
}

}  // namespace
}  // namespace kz
