// The data-aware controls headless: typing puts the data set into edit, leaving writes the
// field (or keeps the text when the field refuses it), Escape gives the field's value back,
// the read-only rules, following scrolls, closes and fields that go; the check box's value
// lists, the map-list combo, control types and picture masks.
#include <gtest/gtest.h>

#include "platform/db/numeric_fields.h"
#include "platform/db/string_fields.h"
#include "platform/vcl/dbctrls.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/ww_controls.h"
#include "tests/platform/db/db_test_support.h"

namespace kz::test {
namespace {

// Sends the text one char at a time through SendKeyPress, so the control sees real key presses,
// with its own key handling and read-only checks, rather than a set caption; an empty text sends
// nothing.
void Type(TWinControl* control, const std::string& text) {
    for (char c : text)
        control->SendKeyPress(c);
}

// A shown form with a first control to leave to and the people data set behind a source.
class DbControlsTest : public ::testing::Test {
  protected:
    // The first edit, the data set and the source are all given the form as owner. The two records
    // go in as Ann (ID 1, Oslo, 10) then Bob (ID 2, Rome, 20), and First puts the cursor back on
    // Ann, the value every bound control shows at the start.
    void SetUp() override {
        form = New<TForm>(nullptr);
        first = new TEdit(form);
        first->SetParent(form);
        ds = MakePeople(form);
        AddPerson(*ds, 1, "Ann", "Oslo", 10);
        AddPerson(*ds, 2, "Bob", "Rome", 20);
        ds->First();
        source = new TDataSource(form);
        source->SetDataSet(ds.get());
        form->Show();
    }
    void TearDown() override {
        // release gives up the pointer without freeing the data set, which was made with the form
        // as owner and goes when the form is freed.
        ds.release();
        TObject::Free(form);
    }
    template <class T>
    T* Bound(const std::string& field) {
        auto* c = new T(form);
        c->SetParent(form);
        c->SetDataSource(source);
        c->SetDataField(field);
        return c;
    }
    // The field is looked up by name on each call, so after the data set is closed and reopened it
    // gives the new field object.
    TField* F(const std::string& name) { return ds->FieldByName(name); }

    TForm* form = nullptr;
    TEdit* first = nullptr;
    DataSetPtr ds;
    TDataSource* source = nullptr;
};

// Focusing alone leaves the data set browsing. The first typed key starts the edit, the field
// keeps "Ann" while the control has focus, leaving writes "Cy" into the field, and only Post
// stores it in the record.
TEST_F(DbControlsTest, TypingEditsAndLeavingWritesTheField) {
    auto* ed = Bound<TDBEdit>("NAME");
    EXPECT_EQ(ed->Caption(), "Ann");
    ed->SetFocus();
    EXPECT_EQ(ds->State(), TDataSetState::dsBrowse);
    // Selecting everything first makes the typed text replace "Ann" instead of going in beside it;
    // every test that types a whole new value does the same.
    ed->SelectAll();
    Type(ed, "Cy");
    EXPECT_EQ(ds->State(), TDataSetState::dsEdit);
    EXPECT_EQ(F("NAME")->AsString(), "Ann");
    first->SetFocus();
    EXPECT_EQ(form->ActiveControl(), first);
    EXPECT_EQ(F("NAME")->AsString(), "Cy");
    // Leaving wrote the field but did not post, so this Post is what puts "Cy" into the first row
    // of the column.
    ds->Post();
    EXPECT_EQ(Column(*ds, "NAME"), (std::vector<std::string>{"Cy", "Bob"}));
}

TEST_F(DbControlsTest, AValueTheFieldRefusesKeepsTheTextAndTheFocus) {
    // Each case names the field to bind, the text to type, an optional step run on the field
    // before binding, and a piece of the expected error message.
    struct Case {
        const char* name;
        const char* field;
        const char* typed;
        std::function<void(TField*)> arm;
        const char* message;
    };
    // ID refuses "abc" by itself as not an integer. CITY accepts any text, so the second case
    // installs an OnValidate handler that throws only for "Paris".
    const Case cases[] = {
        {"integer given letters", "ID", "abc", nullptr, "'abc' is not a valid integer value"},
        {"OnValidate raising", "CITY", "Paris",
         [](TField* f) {
             f->OnValidate = TFieldNotifyEvent::Function([](TField* s) {
                 if (s->AsString() == "Paris") throw EDatabaseError("no Paris");
             });
         },
         "no Paris"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.arm) c.arm(F(c.field));
        auto* ed = Bound<TDBEdit>(c.field);
        // The field's value before typing; after the refusal the field, and after Escape the
        // caption, must be back to it.
        std::string before = F(c.field)->AsString();
        ed->SetFocus();
        ed->SelectAll();
        Type(ed, c.typed);
        // Leaving the control is where the write is tried, so the refusal must come out of moving
        // focus as an exception; ADD_FAILURE marks focus moving without one.
        try {
            first->SetFocus();
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            // Only a part of the message is matched, so the exception may carry more text around
            // the field's own message.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        // After the refusal the typed text stays on screen, focus stays on the edit and the field
        // is untouched, so the user can correct the typing.
        EXPECT_EQ(ed->Caption(), c.typed);
        EXPECT_EQ(form->ActiveControl(), ed);
        EXPECT_EQ(F(c.field)->AsString(), before);
        // Escape gives the field's value back; the edit this control began is cancelled.
        ed->SendKey(VK_ESCAPE);
        // Escape puts the field's value back on screen, and since this control began the edit and
        // nothing else changed, the edit ends and the data set is browsing again.
        EXPECT_EQ(ed->Caption(), before);
        EXPECT_EQ(ds->State(), TDataSetState::dsBrowse);
        first->SetFocus();
        EXPECT_EQ(form->ActiveControl(), first);
        // Freed so the next case binds a fresh control; the OnValidate handler stays on CITY only
        // for the rest of this test, since each test gets its own fixture.
        TObject::Free(ed);
    }
}

// Unlike the refused cases, another field changed during the same edit, so Escape only throws away
// this control's typing.
TEST_F(DbControlsTest, EscapeKeepsAnEditThatChangedOtherFields) {
    auto* ed = Bound<TDBEdit>("NAME");
    ed->SetFocus();
    ed->SelectAll();
    Type(ed, "Zed");
    // CITY is set directly on its field while the edit begun by typing into NAME is still open.
    F("CITY")->SetAsString("Bern");
    ed->SendKey(VK_ESCAPE);
    EXPECT_EQ(ed->Caption(), "Ann");
    // The edit stays open, since cancelling it would also lose the Bern written to CITY.
    EXPECT_EQ(ds->State(), TDataSetState::dsEdit);
    EXPECT_EQ(F("CITY")->AsString(), "Bern");
    // An unmodified control leaves Escape to the form.
    EXPECT_EQ(ed->SendKeyDown(VK_ESCAPE), VK_ESCAPE);
}

TEST_F(DbControlsTest, DisplayTextUnlessFocusedAndEditable) {
    // The handler adds "$" only when display text is asked for, so "$10" against "10" shows which
    // text a control asked for.
    F("AMOUNT")->OnGetText =
        TFieldGetTextEvent::Function([](TField* f, std::string& text, bool display) {
            text = (display ? "$" : "") + f->AsString();
        });
    auto* ed = Bound<TDBEdit>("AMOUNT");
    auto* label = Bound<TDBText>("AMOUNT");
    EXPECT_EQ(ed->Caption(), "$10");
    EXPECT_EQ(label->Caption(), "$10");
    // Focused and editable, the edit switches to the plain edit text; leaving switches it back to
    // the display text.
    ed->SetFocus();
    EXPECT_EQ(ed->Caption(), "10");
    first->SetFocus();
    EXPECT_EQ(ed->Caption(), "$10");
    // Scrolling to Bob refreshes both controls with his amount, 20.
    ds->Next();
    EXPECT_EQ(ed->Caption(), "$20");
    EXPECT_EQ(label->Caption(), "$20");
}

// The control takes the edit mask from the field. With this mask the typed "ab1cd" comes out as
// "ABCD", the digit refused and the letters upper-cased, and leaving writes that text.
TEST_F(DbControlsTest, TheFieldsEditMaskAndSizeApply) {
    F("CITY")->EditMask = ">LLLL;1;_";
    auto* ed = Bound<TDBEdit>("CITY");
    EXPECT_EQ(ed->EditMask(), ">LLLL;1;_");
    ed->SetFocus();
    ed->SelectAll();
    Type(ed, "ab1cd");
    EXPECT_EQ(ed->Caption(), "ABCD");
    first->SetFocus();
    EXPECT_EQ(F("CITY")->AsString(), "ABCD");
    // No length is set on this control, so its MaxLength of 20 comes from the NAME field.
    auto* name = Bound<TDBEdit>("NAME");
    EXPECT_EQ(name->MaxLength(), 20);
}

// Six separate causes, each of which must make a bound edit refuse typing, Delete and a pasted
// change, with a beep, while the field keeps "Ann".
TEST_F(DbControlsTest, ReadOnlyCases) {
    struct Case {
        const char* name;
        std::function<void(TDBEdit*)> arm;
    };
    // "no field" binds a name the data set lacks, leaving the control with no field to write.
    const Case cases[] = {
        {"control", [](TDBEdit* e) { e->SetReadOnly(true); }},
        {"field", [this](TDBEdit*) { F("NAME")->ReadOnly = true; }},
        {"data set", [this](TDBEdit*) { ds->ReadOnly = true; }},
        {"source disabled", [this](TDBEdit*) { source->SetEnabled(false); }},
        {"no AutoEdit", [this](TDBEdit*) { source->AutoEdit = false; }},
        {"no field", [](TDBEdit* e) { e->SetDataField("NOPE"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* ed = Bound<TDBEdit>("NAME");
        c.arm(ed);
        ed->SetFocus();
        std::string before = ed->Caption();
        // Beeps are counted before the input, so the check below sees only the beeps this input
        // caused.
        int beeps = HeadlessBeepCount();
        Type(ed, "x");
        ed->SendKey(VK_DELETE);
        ed->TextEdited("pasted");
        // Asked through the TCustomEdit base, so the check is on the edit's own read-only state,
        // whichever rule set it.
        EXPECT_TRUE(static_cast<TCustomEdit*>(ed)->ReadOnly());
        EXPECT_EQ(ed->Caption(), before);
        EXPECT_GT(HeadlessBeepCount(), beeps);
        // With the source enabled none of the refused input may start an edit; with it disabled
        // the state is compared with itself, so that case checks no state.
        EXPECT_EQ(ds->State(), source->Enabled() ? TDataSetState::dsBrowse : ds->State());
        EXPECT_EQ(F("NAME")->AsString(), "Ann");
        first->SetFocus();
        TObject::Free(ed);
        // The field, the data set and the source are shared across cases, so every rule is reset
        // here; the control-level rule went with the freed control.
        F("NAME")->ReadOnly = false;
        ds->ReadOnly = false;
        source->SetEnabled(true);
        source->AutoEdit = true;
    }
    // With AutoEdit off the control follows an edit begun elsewhere.
    source->AutoEdit = false;
    // With AutoEdit off the control does not edit on its own, but an Edit begun on the data set
    // makes it writable.
    auto* ed = Bound<TDBEdit>("NAME");
    ds->Edit();
    EXPECT_FALSE(static_cast<TCustomEdit*>(ed)->ReadOnly());
}

// Closing drops each control's field and text and makes the edit read-only; reopening and adding
// Cid binds them again by name, to the new field objects, and shows the new record.
TEST_F(DbControlsTest, ClosingReopeningAndFieldsThatGo) {
    auto* ed = Bound<TDBEdit>("NAME");
    auto* memo = Bound<TDBMemo>("CITY");
    ds->Close();
    EXPECT_EQ(ed->Field(), nullptr);
    EXPECT_EQ(ed->Caption(), "");
    EXPECT_EQ(memo->Caption(), "");
    EXPECT_TRUE(static_cast<TCustomEdit*>(ed)->ReadOnly());
    ds->CreateDataSet();
    AddPerson(*ds, 3, "Cid", "Kyiv", 30);
    ASSERT_NE(ed->Field(), nullptr);
    EXPECT_EQ(ed->Field(), F("NAME"));
    EXPECT_FALSE(static_cast<TCustomEdit*>(ed)->ReadOnly());
    EXPECT_EQ(ed->Caption(), "Cid");
    EXPECT_EQ(memo->Caption(), "Kyiv");

    // A persistent field freed while the data set is open: the control lets go of it.
    auto* owned = New<TClientDataSet>(form);
    // A second data set with persistent ID and NAME fields, NAME ten long; its one record has only
    // NAME set, to "Eve".
    auto* id = new TIntegerField(owned);
    id->SetFieldName("ID");
    id->SetDataSet(owned);
    auto* name = new TStringField(owned);
    name->SetFieldName("NAME");
    name->SetSize(10);
    name->SetDataSet(owned);
    owned->CreateDataSet();
    owned->Append();
    name->SetAsString("Eve");
    owned->Post();
    auto* src = new TDataSource(form);
    src->SetDataSet(owned);
    auto* bound = new TDBEdit(form);
    bound->SetParent(form);
    bound->SetDataSource(src);
    bound->SetDataField("NAME");
    EXPECT_EQ(bound->Caption(), "Eve");
    // The NAME field object itself is freed while the data set is open; the control must drop its
    // pointer, blank its text and turn read-only, and typing then changes nothing.
    TObject::Free(name);
    EXPECT_EQ(bound->Field(), nullptr);
    EXPECT_EQ(bound->Caption(), "");
    EXPECT_TRUE(static_cast<TCustomEdit*>(bound)->ReadOnly());
    Type(bound, "x");
    EXPECT_EQ(bound->Caption(), "");

    // A field renamed while closed is not found again.
    owned->Close();
    // ID is renamed KEY while closed and the old field defs are cleared before reopening, so the
    // old name must find nothing and the new name the same field object.
    id->SetFieldName("KEY");
    owned->FieldDefs().Clear();
    owned->CreateDataSet();
    bound->SetDataField("ID");
    EXPECT_EQ(bound->Field(), nullptr);
    bound->SetDataField("KEY");
    EXPECT_EQ(bound->Field(), id);

    // The data source goes: the control is left unbound.
    TObject::Free(src);
    // Freeing the source clears the control's pointer to it, and with it the field.
    EXPECT_EQ(bound->DataSource(), nullptr);
    EXPECT_EQ(bound->Field(), nullptr);
}

// A memo follows the edit's rules: typing starts the edit and leaving writes the field.
TEST_F(DbControlsTest, MemoWritesOnExit) {
    auto* memo = Bound<TDBMemo>("CITY");
    memo->SetFocus();
    memo->SelectAll();
    Type(memo, "Lima");
    EXPECT_EQ(ds->State(), TDataSetState::dsEdit);
    first->SetFocus();
    EXPECT_EQ(F("CITY")->AsString(), "Lima");
}

// ValueChecked and ValueUnchecked take ';'-separated lists; any entry matches, case aside ("y"
// checks a box whose list is "Y"), and a value in neither list, or a null, gives the grayed state.
TEST_F(DbControlsTest, CheckBoxValueLists) {
    struct Case {
        const char* name;
        const char* checked;
        const char* unchecked;
        const char* value;  // nullptr: null
        TCheckBoxState state;
    };
    const Case cases[] = {
        {"Y of Y;N", "Y", "N", "Y", cbChecked},
        {"N of Y;N", "Y", "N", "N", cbUnchecked},
        {"lower case", "Y", "N", "y", cbChecked},
        {"second value", "Y;T;1", "N;F;0", "1", cbChecked},
        {"second unchecked", "Y;T", "N;F", "F", cbUnchecked},
        {"unknown", "Y", "N", "X", cbGrayed},
        {"null", "Y", "N", nullptr, cbGrayed},
    };
    // One box on CITY serves every case; each case rewrites and posts the field, so the box must
    // follow the posted value.
    auto* box = Bound<TDBCheckBox>("CITY");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box->SetValueChecked(c.checked);
        box->SetValueUnchecked(c.unchecked);
        ds->Edit();
        if (c.value)
            F("CITY")->SetAsString(c.value);
        else
            F("CITY")->Clear();
        ds->Post();
        EXPECT_EQ(box->State(), c.state);
    }
    // Toggling writes the first value of the list.
    box->SetValueChecked("Y;T");
    box->SetValueUnchecked("N;F");
    ds->Edit();
    F("CITY")->SetAsString("F");
    ds->Post();
    // From unchecked ("F"), the toggle starts an edit and leaving writes "Y", the first entry of
    // the checked list, not "T".
    box->SetFocus();
    box->Toggle();
    EXPECT_EQ(ds->State(), TDataSetState::dsEdit);
    first->SetFocus();
    EXPECT_EQ(F("CITY")->AsString(), "Y");
    // Toggling back writes "N", the first unchecked entry; Post is called without leaving first,
    // and the toggled value still reaches the field.
    box->SetFocus();
    box->Toggle();
    ds->Post();
    EXPECT_EQ(F("CITY")->AsString(), "N");
    // Read-only: a click changes nothing.
    box->SetReadOnly(true);
    // With the box read-only the toggle leaves it unchecked and starts no edit.
    box->Toggle();
    EXPECT_EQ(box->State(), cbUnchecked);
    EXPECT_EQ(ds->State(), TDataSetState::dsBrowse);
}

// The drop-down list selects the line equal to the field's value; Down moves to the next line and
// starts the edit, leaving writes that line's text, and Cancel brings the display back to the
// record's Oslo.
TEST_F(DbControlsTest, ComboWritesTheTextOrTheChosenLine) {
    auto* combo = Bound<TDBComboBox>("CITY");
    combo->Items()->SetText("Oslo\nRome\nLima");
    combo->SetStyle(csDropDownList);
    EXPECT_EQ(combo->ItemIndex(), 0);
    combo->SetFocus();
    combo->SendKeyDown(VK_DOWN);
    EXPECT_EQ(ds->State(), TDataSetState::dsEdit);
    EXPECT_EQ(combo->Caption(), "Rome");
    first->SetFocus();
    EXPECT_EQ(F("CITY")->AsString(), "Rome");
    ds->Cancel();
    EXPECT_EQ(combo->Caption(), "Oslo");
}

// The table kinds of the record-count program, with Chinese display texts.
const char* const kKinds = "1.主档单头\t1\n2.主档单身\t2\n3.交易单头档\t3\n8.其他\t8\nplain";

// Each line is a display text, a tab and the stored value; "plain" has no tab, so it is both. CITY
// is set to "2" and posted before the combo is made.
TEST_F(DbControlsTest, MapListShowsDisplayTextsAndStoresValues) {
    ds->Edit();
    F("CITY")->SetAsString("2");
    ds->Post();
    auto* combo = Bound<TwwDBComboBox>("CITY");
    combo->Items()->SetText(kKinds);
    combo->SetStyle(csDropDownList);
    combo->SetDropDownCount(8);
    // Without the map list no line is "2": a drop-down list shows nothing.
    EXPECT_EQ(combo->Caption(), "");
    // With the map list on, the value "2" maps to the second line, whose display text shows;
    // ItemText gives only a line's display part.
    combo->SetMapList(true);
    EXPECT_EQ(combo->Caption(), "2.主档单身");
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(combo->ItemText(0), "1.主档单头");
    EXPECT_EQ(combo->ItemText(4), "plain");

    struct Case {
        const char* display;
        const char* value;
    };
    const Case both[] = {{"1.主档单头", "1"}, {"8.其他", "8"}, {"plain", "plain"}};
    // GetComboValue and GetComboDisplay convert in both directions, for mapped lines and for the
    // unmapped "plain" alike.
    for (const Case& c : both) {
        EXPECT_EQ(combo->GetComboValue(c.display), c.value);
        EXPECT_EQ(combo->GetComboDisplay(c.value), c.display);
    }
    // Text that matches no line passes through unchanged in either direction.
    EXPECT_EQ(combo->GetComboValue("unknown"), "unknown");
    EXPECT_EQ(combo->GetComboDisplay("9"), "9");

    combo->SetFocus();
    // Choosing the fourth line shows its display text, and leaving stores its value, "8".
    combo->SelectByUser(3);
    EXPECT_EQ(combo->Caption(), "8.其他");
    first->SetFocus();
    EXPECT_EQ(F("CITY")->AsString(), "8");
    // Bob's city "Rome" is no line's value, so no line is selected; back on Ann the stored "8"
    // shows its display text again.
    ds->Next();
    EXPECT_EQ(combo->ItemIndex(), -1);
    ds->Prior();
    EXPECT_EQ(combo->Caption(), "8.其他");
}

// Typing completes to the first display text that starts with what was typed, case aside: "al"
// becomes "Alpha" and "alps" becomes "Alps". Clearing the text first makes the typing start from
// nothing.
TEST_F(DbControlsTest, ShowMatchTextCompletesTyping) {
    auto* combo = Bound<TwwDBComboBox>("NAME");
    combo->Items()->SetText("Alpha\tA\nAlps\tL\nBeta\tB");
    combo->SetMapList(true);
    combo->SetShowMatchText(true);
    combo->SetFocus();
    combo->TextEdited("");
    Type(combo, "al");
    EXPECT_EQ(combo->Caption(), "Alpha");
    Type(combo, "ps");
    EXPECT_EQ(combo->Caption(), "Alps");
    // Key code 8 is a backspace; two of them take off the typed "ps" and leave the typed "al" in
    // the user's own case. "alx" then matches no line, so it stays as typed and, matching no
    // display text, is stored as it is.
    combo->SendKeyPress(8);
    combo->SendKeyPress(8);
    combo->SendKeyPress('x');
    EXPECT_EQ(combo->Caption(), "alx");
    first->SetFocus();
    EXPECT_EQ(F("NAME")->AsString(), "alx");
}

// Control types are ';'-separated lines of field, kind and parameters, the field matched case
// aside. A picture mask line is field, ';' and mask, or tab-separated when the mask itself holds
// ';', in which case the whole second part ("&&;;#") is the mask.
TEST(WwClientDataSet, ControlTypesAndPictureMasksByField) {
    auto* ds = New<TwwClientDataSet>(nullptr);
    ds->ControlType().Add("MC003;CustomEdit;cboMC003G");
    ds->ControlType().Add("MA032;CheckBox;Y;N");
    ds->PictureMasks()->Add("TEL;###-####");
    ds->PictureMasks()->Add("CODE\t&&;;#\tT\tT");
    struct Case {
        const char* field;
        bool found;
        const char* kind;
        std::vector<std::string> params;
    };
    const Case cases[] = {
        {"mc003", true, "CustomEdit", {"cboMC003G"}},
        {"MA032", true, "CheckBox", {"Y", "N"}},
        {"MA001", false, "", {}},
    };
    // A field with no line gives an empty optional, so kind and parameters are checked only where
    // one was found.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        auto type = ds->ControlTypeOf(c.field);
        ASSERT_EQ(type.has_value(), c.found);
        if (!type) continue;
        EXPECT_EQ(type->Kind, c.kind);
        EXPECT_EQ(type->Params, c.params);
    }
    // A field with no mask gives an empty text.
    EXPECT_EQ(ds->PictureMaskOf("tel"), "###-####");
    EXPECT_EQ(ds->PictureMaskOf("CODE"), "&&;;#");
    EXPECT_EQ(ds->PictureMaskOf("NONE"), "");
    // Made without an owner, so it is freed here.
    TObject::Free(ds);
}

// Accept with AutoFill true returns the text as the picture turns it, or no value when it refuses;
// IsComplete says whether a text fills every place that must be filled.
TEST(PictureMask, AcceptsFillsAndCompletes) {
    struct Case {
        const char* picture;
        const char* typed;
        std::optional<std::string> accepted;  // with AutoFill
        bool complete;
    };
    // "555" gains the literal "-"; "&" upper-cases and "~" lower-cases letters; "*#" takes any
    // count of digits while "*3#" refuses "1234"; "[#]" is optional; a choice completes from a
    // prefix, "ye" giving "Yes"; ";" makes the next "#" a literal, and the "x" at "!" comes back
    // "X"; each Chinese character fills one "@", so a place holds a character, not a byte.
    const Case cases[] = {
        {"###-####", "555", "555-", false},
        {"###-####", "5551234", "555-1234", true},
        {"###-####", "55a", std::nullopt, false},
        {"&&##", "ab12", "AB12", true},
        {"~?", "Ab", "ab", true},
        {"*#", "12345", "12345", true},
        {"*3#", "1234", std::nullopt, false},
        {"#[#]", "1", "1", true},
        {"{Y,N}", "n", "N", true},
        {"{Yes,No}", "ye", "Yes", true},
        {"{Yes,No}", "n", "No", true},
        {";#!", "#x", "#X", true},
        {"@@", "中文", "中文", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " / " + c.typed);
        TPictureMask m(c.picture);
        EXPECT_EQ(m.Accept(c.typed, true), c.accepted);
        // A refused case is checked on the raw typed text, which must then be incomplete.
        EXPECT_EQ(m.IsComplete(c.accepted.value_or(c.typed)), c.complete);
    }
    // Malformed pictures throw from the constructor: an unclosed "[" or "{", a trailing ";", a "*"
    // with nothing after it, the count in "*99999#" and a stray "]".
    for (const char* bad : {"[#", "{a,b", "#;", "*", "*99999#", "#]"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(TPictureMask{bad}, EPictureError);
    }
}

// The edit refuses the "x" and fills in the literal "-", giving "12-3". Leaving with the picture
// unfilled throws and keeps focus; a "4" typed at the end completes it, so leaving writes "12-34".
// A malformed picture is refused when set.
TEST_F(DbControlsTest, PictureEditRefusesAndFills) {
    auto* ed = Bound<TwwDBEdit>("CITY");
    ed->SetPictureMask("##-##");
    ed->SetFocus();
    ed->SelectAll();
    Type(ed, "12x3");
    EXPECT_EQ(ed->Caption(), "12-3");
    EXPECT_THROW(first->SetFocus(), EPictureError);
    EXPECT_EQ(form->ActiveControl(), ed);
    ed->SetSelStart(4);
    Type(ed, "4");
    first->SetFocus();
    EXPECT_EQ(F("CITY")->AsString(), "12-34");
    EXPECT_THROW(ed->SetPictureMask("{#"), EPictureError);
}

// This dialog's Execute only reports whether it still has a grid; freeing the grid must clear the
// dialog's pointer to it, and freeing the owner then takes the dialog as well.
TEST(WwCustomDialog, TheGridIsLetGoWhenFreed) {
    struct TSearch : TwwCustomDialog {
        using TwwCustomDialog::TwwCustomDialog;
        bool Execute() override { return Grid() != nullptr; }
    };
    auto* owner = New<TComponent>(nullptr);
    auto* grid = new TPanel(owner);
    auto* dialog = new TSearch(owner);
    dialog->SetGrid(grid);
    EXPECT_TRUE(dialog->Execute());
    TObject::Free(grid);
    EXPECT_EQ(dialog->Grid(), nullptr);
    EXPECT_FALSE(dialog->Execute());
    TObject::Free(owner);
}

}  // namespace
}  // namespace kz::test
