// Class records and published properties: names, factories, ancestry, paths, texts and errors.
#include "platform/rtl/properties.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/component.h"

namespace kz {
namespace {

// Names are registered below in ordinal order, so alClient is 3 and akBottom is 3; tests rely on
// these ordinals for masks and range checks.
enum TPropAlign { alNone, alTop, alBottom, alClient };
enum TPropAnchor { akLeft, akTop, akRight, akBottom };
using TPropAnchors = Set<TPropAnchor>;

}  // namespace

KZ_DEFINE_ENUM(TPropAlign, "alNone", "alTop", "alBottom", "alClient");
KZ_DEFINE_ENUM(TPropAnchor, "akLeft", "akTop", "akRight", "akBottom");

namespace {

using TClickEvent = Event<void(TObject* Sender)>;
using TKeyEvent = Event<void(TObject* Sender, int& Key)>;

// Each pair ties an integer to a name. The map is used both to read names as values and to print a
// known value by its name.
const TIdentMap& ColorIdents() {
    static const TIdentMap map{{0x0000FF, "clRed"}, {0x00FF00, "clLime"}, {0, "clBlack"}};
    return map;
}
// An integer type record that carries the identifier map; a property given this record accepts and
// prints the color names.
const TTypeInfo& ColorType() {
    static const TTypeInfo info{TTypeKind::tkInteger, "TColor", {}, nullptr, &ColorIdents()};
    return info;
}

// A font-like sub-object: not a component, reached through a path.
class TPropFont : public TPersistent {
    KZ_CLASS(TPropFont, TPersistent)
  public:
    std::string Name = "Tahoma";
    int Size = 9;
    int Color = 0;
};
KZ_DEFINE_CLASS(TPropFont, TPersistent)
void TPropFont::DescribeClass(TClassBuilder<TPropFont>& b) {
    // Only Color gets the identifier type, so Font.Color reads "clLime" while Size stays a plain
    // integer.
    b.Property("Name", &TPropFont::Name)
        .Property("Size", &TPropFont::Size)
        .Property("Color", &TPropFont::Color, &ColorType());
}

// Publishes one property of each type kind, a getter/setter pair, a getter with no setter, an
// owned sub-object, a component reference and two event types.
class TPropControl : public TComponent {
    KZ_CLASS(TPropControl, TComponent)
  public:
    explicit TPropControl(TComponent* owner) : TComponent(owner) {}

    int GetWidth() const { return width_; }
    // WidthWrites counts every setter call, so tests can prove that a rejected value never reached
    // the setter.
    void SetWidth(int w) {
        ++WidthWrites;
        width_ = w;
    }
    int GetLineCount() const { return 3; }
    TPropFont* Font() const { return font_.get(); }
    TPropControl* Partner() const { return partner_; }
    // Moves the free notification from the old partner to the new one, so freeing the partner
    // calls Notification and clears the pointer instead of leaving a stale one.
    void SetPartner(TPropControl* p) {
        if (partner_) partner_->RemoveFreeNotification(this);
        partner_ = p;
        if (p) p->FreeNotification(this);
    }

    bool Visible = true;
    std::string Caption;
    TPropAlign Align = alNone;
    TPropAnchors Anchors{akLeft, akTop};
    double Ratio = 0.5;
    int64_t Big = 0;
    char Accel = 'a';
    int Color = 0;
    TClickEvent OnClick;
    TKeyEvent OnKey;
    int WidthWrites = 0;

  protected:
    // The base runs first so the component's own bookkeeping still happens; after that, the
    // reference is dropped only when the partner itself is being removed.
    void Notification(TComponent* component, TOperation operation) override {
        inherited::Notification(component, operation);
        if (operation == opRemove && component == partner_) partner_ = nullptr;
    }

  private:
    int width_ = 10;
    // The control owns its font. Font() hands out the raw pointer, and since the property has no
    // setter, the object cannot be replaced through properties.
    std::unique_ptr<TPropFont> font_ = std::make_unique<TPropFont>();
    TPropControl* partner_ = nullptr;
};
KZ_DEFINE_CLASS(TPropControl, TComponent)
void TPropControl::DescribeClass(TClassBuilder<TPropControl>& b) {
    // The calls set the published order that the ancestors-first list test checks. Font has only a
    // getter, so it is read-only, while Partner's setter lets it be written by component name.
    b.Property("Width", &TPropControl::GetWidth, &TPropControl::SetWidth)
        .Property("Visible", &TPropControl::Visible)
        .Property("Caption", &TPropControl::Caption)
        .Property("Align", &TPropControl::Align)
        .Property("Anchors", &TPropControl::Anchors)
        .Property("Ratio", &TPropControl::Ratio)
        .Property("Big", &TPropControl::Big)
        .Property("Accel", &TPropControl::Accel)
        .Property("Color", &TPropControl::Color, &ColorType())
        .Property("LineCount", &TPropControl::GetLineCount)
        .ObjectProperty("Font", &TPropControl::Font)
        .ObjectProperty("Partner", &TPropControl::Partner, &TPropControl::SetPartner)
        .EventProperty("OnClick", &TPropControl::OnClick)
        .EventProperty("OnKey", &TPropControl::OnKey);
}

// Republishes Width (its own record replaces the ancestor's) and adds Default.
class TPropButton : public TPropControl {
    KZ_CLASS(TPropButton, TPropControl)
  public:
    explicit TPropButton(TComponent* owner) : TPropControl(owner) {}
    bool Default = false;
};
KZ_DEFINE_CLASS(TPropButton, TPropControl)
void TPropButton::DescribeClass(TClassBuilder<TPropButton>& b) {
    // Publishing Width again gives the button its own record, which takes the ancestor's slot in
    // the list instead of being appended after Default.
    b.Property("Default", &TPropButton::Default)
        .Property("Width", &TPropControl::GetWidth, &TPropControl::SetWidth);
}

class TPropForm : public TComponent {
    KZ_CLASS(TPropForm, TComponent)
  public:
    explicit TPropForm(TComponent* owner) : TComponent(owner) {}
    // Stands for a form: handlers and references of its parts are found on it.
    bool IsModuleRoot() const override { return true; }
    // Each handler records its own name and the sender's component name, so tests can see which
    // method ran and for which sender.
    void ButtonClick(TObject* sender) { Clicks.push_back("ButtonClick " + Describe(sender)); }
    void OtherClick(TObject* sender) { Clicks.push_back("OtherClick " + Describe(sender)); }
    // Setting the key to 0 through the reference lets a test see that this handler ran.
    void KeyDown(TObject*, int& key) { key = 0; }
    std::vector<std::string> Clicks;

  private:
    static std::string Describe(TObject* o) {
        // Senders that are not components are printed as "?".
        auto c = As<TComponent>(o);
        return c ? c->Name() : std::string("?");
    }
};
KZ_DEFINE_CLASS(TPropForm, TComponent)
void TPropForm::DescribeClass(TClassBuilder<TPropForm>& b) {
    // Event texts name these published methods; because lookup ignores case, "buttonclick" binds
    // ButtonClick.
    b.Method("ButtonClick", &TPropForm::ButtonClick)
        .Method("OtherClick", &TPropForm::OtherClick)
        .Method("KeyDown", &TPropForm::KeyDown);
}

class TPropAbstract : public TComponent {
    KZ_CLASS(TPropAbstract, TComponent)
  public:
    explicit TPropAbstract(TComponent* owner) : TComponent(owner) {}
    // The pure virtual method makes the class abstract, so its class record reports that it cannot
    // create instances.
    virtual void Paint() = 0;
};
KZ_DEFINE_CLASS(TPropAbstract, TComponent)
void TPropAbstract::DescribeClass(TClassBuilder<TPropAbstract>&) {}

// The exception class raised by f, or "none".
template <class F>
std::string RaisedBy(F&& f) {
    // Only Exception-derived errors are caught and named; any other exception escapes and fails
    // the test.
    try {
        f();
    } catch (const Exception& e) {
        return e.ClassName();
    }
    return "none";
}

// A form that owns a control, a button and a panel, as a stored form would.
class PropertiesTest : public ::testing::Test {
  protected:
    PropertiesTest() {
        // Form1 owns all three parts, so component names resolve through the form, and freeing the
        // form frees the parts.
        form = new TPropForm(nullptr);
        form->SetName("Form1");
        control = new TPropControl(form);
        control->SetName("Edit1");
        button = new TPropButton(form);
        button->SetName("Button1");
        panel = new TPropControl(form);
        panel->SetName("Panel1");
    }
    // Only the form is freed, because it frees the components it owns.
    ~PropertiesTest() override { TObject::Free(form); }

    TPropForm* form;
    TPropControl* control;
    TPropButton* button;
    TPropControl* panel;
};

// ---- class records -------------------------------------------------------------------------

TEST(ClassRecord, NamesAndParentsWalkTheChain) {
    TPropButton button(nullptr);
    EXPECT_EQ(button.ClassName(), "TPropButton");
    ASSERT_NE(button.ClassParent(), nullptr);
    EXPECT_EQ(button.ClassParent(), &TPropControl::StaticClass());
    std::vector<std::string> chain;
    // Follows ClassParent until it returns null; TObject is the root and has no parent.
    for (const TClass* c = button.ClassType(); c; c = c->ClassParent())
        chain.push_back(c->ClassName());
    EXPECT_EQ(chain, (std::vector<std::string>{"TPropButton", "TPropControl", "TComponent",
                                               "TPersistent", "TObject"}));
    EXPECT_EQ(TObject::StaticClass().ClassParent(), nullptr);
}

TEST(ClassRecord, InheritsFromIsAndAs) {
    TPropControl control(nullptr);
    TPropButton button(nullptr);
    TPropFont font;
    struct Case {
        const char* name;
        const TObject* object;
        const TClass* cls;
        bool expected;
    };
    // A class counts as inheriting from itself, and a persistent class that is not a component
    // fails the TComponent check.
    const Case cases[] = {
        {"button is a control", &button, &TPropControl::StaticClass(), true},
        {"button is itself", &button, &TPropButton::StaticClass(), true},
        {"button is a component", &button, &TComponent::StaticClass(), true},
        {"control is not a button", &control, &TPropButton::StaticClass(), false},
        {"font is persistent", &font, &TPersistent::StaticClass(), true},
        {"font is not a component", &font, &TComponent::StaticClass(), false},
        {"everything is an object", &font, &TObject::StaticClass(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.object->InheritsFrom(c.cls), c.expected);
    }
    EXPECT_TRUE(button.Is<TPropControl>());
    EXPECT_FALSE(control.Is<TPropButton>());
    // As returns the same pointer on a match, and null on a mismatch or a null input, without
    // raising.
    EXPECT_EQ(As<TPropControl>(&button), &button);
    EXPECT_EQ(As<TPropButton>(&control), nullptr);
    EXPECT_EQ(As<TComponent>(static_cast<const TObject*>(&font)), nullptr);
    EXPECT_EQ(As<TComponent>(static_cast<TObject*>(nullptr)), nullptr);
}

TEST(ClassRecord, FactoryCreatesTheDynamicClassWithItsOwner) {
    TPropForm form(nullptr);
    const TClass& cls = TPropButton::StaticClass();
    ASSERT_TRUE(cls.CanCreate());
    // The record's factory builds the class it describes and hands it the owner, which adds the
    // new button to the form's components and later frees it.
    TObject* made = cls.CreateInstance(&form);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ClassType(), &cls);
    auto button = As<TPropButton>(made);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Owner(), &form);
    EXPECT_EQ(form.ComponentCount(), 1);

    // A persistent class is created without an owner, so nothing frees it but the caller.
    TObject* font = TPropFont::StaticClass().CreateInstance();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->ClassName(), "TPropFont");
    TObject::Free(font);
}

TEST(ClassRecord, AbstractClassesCannotBeCreated) {
    const TClass& cls = TPropAbstract::StaticClass();
    EXPECT_FALSE(cls.CanCreate());
    // Creating an abstract class raises EPropertyError instead of returning null.
    EXPECT_EQ(RaisedBy([&] { cls.CreateInstance(nullptr); }), "EPropertyError");
}

TEST(ClassRecord, RegisteredClassesAreFoundByNameWithoutRegardToCase) {
    // An unknown name gives null rather than raising.
    EXPECT_EQ(FindClass("TPropRegisteredNever"), nullptr);
    RegisterClass(TPropButton::StaticClass());
    EXPECT_EQ(FindClass("TPropButton"), &TPropButton::StaticClass());
    EXPECT_EQ(FindClass("tpropbutton"), &TPropButton::StaticClass());
    // Registering a class does not register its ancestors.
    EXPECT_EQ(FindClass("TPropControl"), nullptr);
    TPropForm form(nullptr);
    // The upper-case name still matches, and the form owns the created button and frees it.
    TObject* made = FindClass("TPROPBUTTON")->CreateInstance(&form);
    EXPECT_TRUE(made->Is<TPropButton>());
}

TEST(ClassRecord, PropertiesListAncestorsFirstAndRepublishedInPlace) {
    std::vector<std::string> names;
    // Name and Tag come from TComponent, and Default, the button's only new property, comes last.
    // The republished Width stays at index 2 because it replaces the ancestor's record in place.
    const auto props = TPropButton::StaticClass().Properties();
    for (const TPropInfo* p : props)
        names.push_back(p->Name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"Name", "Tag", "Width", "Visible", "Caption", "Align",
                                        "Anchors", "Ratio", "Big", "Accel", "Color", "LineCount",
                                        "Font", "Partner", "OnClick", "OnKey", "Default"}));
    // The record in Width's place is the button's own.
    EXPECT_EQ(props[2], TPropButton::StaticClass().OwnProperty("Width"));
    EXPECT_NE(props[2], TPropControl::StaticClass().OwnProperty("Width"));
    // FindProperty searches the class and its ancestors without regard to case, while OwnProperty
    // sees only the class's own records; Caption is inherited, so OwnProperty finds nothing.
    EXPECT_EQ(TPropButton::StaticClass().FindProperty("WIDTH"), props[2]);
    EXPECT_EQ(TPropButton::StaticClass().OwnProperty("Caption"), nullptr);
    EXPECT_NE(TPropButton::StaticClass().FindProperty("caption"), nullptr);
}

TEST(ClassRecord, TypeKindsFollowTheFieldTypes) {
    TPropControl c(nullptr);
    struct Case {
        const char* prop;
        TTypeKind kind;
    };
    // bool maps to an enumeration, char to tkChar, int64_t to tkInt64, Set to tkSet, Event to
    // tkMethod and the sub-object getter to tkClass.
    const Case cases[] = {
        {"Width", TTypeKind::tkInteger},  {"Visible", TTypeKind::tkEnumeration},
        {"Caption", TTypeKind::tkString}, {"Align", TTypeKind::tkEnumeration},
        {"Anchors", TTypeKind::tkSet},    {"Ratio", TTypeKind::tkFloat},
        {"Big", TTypeKind::tkInt64},      {"Accel", TTypeKind::tkChar},
        {"Font", TTypeKind::tkClass},     {"OnClick", TTypeKind::tkMethod},
        {"Tag", TTypeKind::tkInteger},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.prop);
        const TPropInfo* p = GetPropInfo(&c, k.prop);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->PropType->Kind, k.kind);
    }
    EXPECT_EQ(GetPropInfo(&c, "Align")->PropType->Name, "TPropAlign");
    // A set's type record points at the record of its element enumeration.
    EXPECT_EQ(GetPropInfo(&c, "Anchors")->PropType->CompType, &EnumTypeInfo<TPropAnchor>());
    EXPECT_FALSE(GetPropInfo(&c, "LineCount")->IsWritable());
    EXPECT_TRUE(GetPropInfo(&c, "Width")->IsWritable());
    // Blanks around the name are ignored. A null object has no published properties, and asking
    // about one gives false instead of raising.
    EXPECT_TRUE(IsPublishedProp(&c, " visible "));
    EXPECT_FALSE(IsPublishedProp(&c, "Height"));
    EXPECT_FALSE(IsPublishedProp(nullptr, "Width"));
}

TEST(ClassRecord, EnumNamesAndIdentifierMaps) {
    const TTypeInfo& align = EnumTypeInfo<TPropAlign>();
    // EnumValue ignores case and gives -1 for an unknown name; EnumName gives empty text for any
    // ordinal outside 0..3.
    EXPECT_EQ(align.EnumValue("ALCLIENT"), 3);
    EXPECT_EQ(align.EnumValue("alMiddle"), -1);
    EXPECT_EQ(align.EnumName(1), "alTop");
    EXPECT_EQ(align.EnumName(4), "");
    EXPECT_EQ(align.EnumName(-1), "");
    int32_t v = -7;
    // Both lookups write their output only on success; on failure the caller's variable keeps its
    // value, here -7 or "unchanged".
    EXPECT_TRUE(IdentToInt("CLLIME", v, ColorIdents()));
    EXPECT_EQ(v, 0x00FF00);
    v = -7;
    EXPECT_FALSE(IdentToInt("clPurple", v, ColorIdents()));
    EXPECT_EQ(v, -7);
    std::string ident = "unchanged";
    EXPECT_TRUE(IntToIdent(0xFF, ident, ColorIdents()));
    EXPECT_EQ(ident, "clRed");
    ident = "unchanged";
    EXPECT_FALSE(IntToIdent(0x123456, ident, ColorIdents()));
    EXPECT_EQ(ident, "unchanged");
}

// ---- paths ---------------------------------------------------------------------------------

TEST_F(PropertiesTest, PathsReachSubObjectsAndReferencedComponents) {
    // The path is walked segment by segment; the result pairs the last object reached with the
    // record of the last segment's property.
    TPropTarget t = ResolvePropPath(control, "Font.Name");
    EXPECT_EQ(t.Object, control->Font());
    EXPECT_EQ(t.Prop, TPropFont::StaticClass().FindProperty("Name"));

    control->SetPartner(panel);
    // Partner is a reference, not an owned sub-object, yet the path crosses it the same way, and
    // every segment ignores case.
    t = ResolvePropPath(control, "partner.font.SIZE");
    EXPECT_EQ(t.Object, panel->Font());
    EXPECT_EQ(t.Prop->Name, "Size");

    // Text is accepted for a string property, and the write lands on the panel reached through the
    // reference, not on control.
    SetPropValue(control, "Partner.Caption", "through the reference");
    EXPECT_EQ(panel->Caption, "through the reference");
    EXPECT_EQ(GetObjectProp(control, "Partner"), panel);
    EXPECT_EQ(GetObjectProp(control, "Font"), control->Font());
}

TEST_F(PropertiesTest, BadPathsRaisePropertyErrors) {
    struct Case {
        const char* name;
        const char* path;
    };
    // Every case fails while the path is being resolved, so reading and writing fail the same way,
    // with EPropertyError rather than a conversion error. Partner is unset here, so
    // "Partner.Caption" has nothing to walk into.
    const Case cases[] = {
        {"unknown property", "Height"},
        {"unknown segment inside a sub-object", "Font.Weight"},
        {"unknown first segment", "Pen.Color"},
        {"a value is not an object", "Width.Size"},
        {"an event is not an object", "OnClick.Name"},
        {"empty last segment", "Font."},
        {"empty path", ""},
        {"reference holding nothing", "Partner.Caption"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RaisedBy([&] { ResolvePropPath(control, c.path); }), "EPropertyError");
        EXPECT_EQ(RaisedBy([&] { GetPropValue(control, c.path); }), "EPropertyError");
        EXPECT_EQ(RaisedBy([&] { SetPropText(control, c.path, "1"); }), "EPropertyError");
    }
    // A null root object raises the same error.
    EXPECT_EQ(RaisedBy([&] { ResolvePropPath(nullptr, "Width"); }), "EPropertyError");
}

// ---- values --------------------------------------------------------------------------------

TEST_F(PropertiesTest, ValuesRoundTripAsVariants) {
    SetPropValue(control, "Width", Variant(120));
    EXPECT_EQ(control->GetWidth(), 120);
    EXPECT_EQ(GetPropValue(control, "WIDTH").AsInteger(), 120);

    SetPropValue(control, "Caption", Variant("Save"));
    EXPECT_EQ(control->Caption, "Save");
    // An enumeration takes its ordinal: 3 is alClient.
    SetPropValue(control, "Align", Variant(3));
    EXPECT_EQ(control->Align, alClient);
    // A set travels as a bit mask indexed by ordinal: 0b1010 has bits 1 and 3, which are akTop and
    // akBottom, and it reads back as the same int64.
    SetPropValue(control, "Anchors", Variant(int64_t{0b1010}));
    EXPECT_EQ(control->Anchors, (TPropAnchors{akTop, akBottom}));
    EXPECT_EQ(GetPropValue(control, "Anchors").AsInt64(), 0b1010);
    SetPropValue(control, "Ratio", Variant(2.25));
    EXPECT_DOUBLE_EQ(control->Ratio, 2.25);
    SetPropValue(control, "Big", Variant(int64_t{1} << 40));
    EXPECT_EQ(control->Big, int64_t{1} << 40);
    // A text variant given to an integer property is parsed, so "14" becomes 14.
    SetPropValue(control, "Font.Size", Variant("14"));
    EXPECT_EQ(control->Font()->Size, 14);
    // Tag, inherited from TComponent, is written the same way as the control's own properties.
    SetPropValue(control, "Tag", Variant(-5));
    EXPECT_EQ(control->Tag, -5);
}

TEST_F(PropertiesTest, TextsArrivingAsVariantsAreReadAsNames) {
    // Text variants are read as names in the same forms that the text functions accept; an integer
    // variant for an identifier property is stored as is, even when no name exists for it.
    SetPropValue(control, "Align", Variant("alBottom"));
    EXPECT_EQ(control->Align, alBottom);
    SetPropValue(control, "Anchors", Variant("[akRight]"));
    EXPECT_EQ(control->Anchors, TPropAnchors{akRight});
    SetPropValue(control, "Color", Variant("clLime"));
    EXPECT_EQ(control->Color, 0x00FF00);
    SetPropValue(control, "Color", Variant(0x123456));
    EXPECT_EQ(control->Color, 0x123456);
}

TEST_F(PropertiesTest, BooleanPropertiesTakeFalseAsAVariant) {
    SetPropValue(control, "Visible", Variant(false));
    EXPECT_FALSE(control->Visible);
    // Any nonzero integer sets the Boolean to true, and reading it back gives a Boolean variant.
    SetPropValue(control, "Visible", Variant(1));
    EXPECT_TRUE(control->Visible);
    EXPECT_TRUE(GetPropValue(control, "Visible").AsBoolean());
}

TEST_F(PropertiesTest, BooleanPropertiesTakeTrueAsAVariant) {
    control->Visible = false;
    // A Boolean true is -1 as an integer; the enumeration must still take it.
    EXPECT_EQ(RaisedBy([&] { SetPropValue(control, "Visible", Variant(true)); }), "none");
    EXPECT_TRUE(control->Visible);
}

TEST_F(PropertiesTest, BooleanPropertiesReadAsTrueAndFalse) {
    control->Visible = false;
    // Boolean text is capitalized: False and True.
    EXPECT_EQ(GetPropText(control, "Visible"), "False");
    control->Visible = true;
    EXPECT_EQ(GetPropText(control, "Visible"), "True");
}

TEST_F(PropertiesTest, TextFormsOfEveryKind) {
    struct Case {
        const char* name;
        const char* path;
        const char* text;
        const char* readBack;
    };
    // Each case writes text and reads it back. Blanks around integers are trimmed, names come back
    // in their declared case, an integer with an identifier prints by name (255 becomes clRed),
    // set members are sorted by ordinal without blanks, and strings keep their blanks.
    const Case cases[] = {
        {"integer", "Width", "42", "42"},
        {"integer with blanks", "Width", " -7 ", "-7"},
        {"identifier", "Color", "clRed", "clRed"},
        {"identifier without regard to case", "Color", "CLLIME", "clLime"},
        {"integer without identifier", "Color", "4660", "4660"},
        {"integer that has an identifier", "Color", "255", "clRed"},
        {"enumeration", "Align", "alTop", "alTop"},
        {"enumeration without regard to case", "Align", "ALCLIENT", "alClient"},
        {"enumeration by ordinal", "Align", "2", "alBottom"},
        {"boolean", "Visible", "false", "False"},
        {"set", "Anchors", "[akBottom, akLeft]", "[akLeft,akBottom]"},
        {"empty set", "Anchors", "[]", "[]"},
        {"set without regard to case", "Anchors", "[AKTOP]", "[akTop]"},
        {"float", "Ratio", "1.25", "1.25"},
        {"int64", "Big", "-9000000000", "-9000000000"},
        {"char", "Accel", "x", "x"},
        {"string keeps its blanks", "Caption", " a b ", " a b "},
        {"sub-object value", "Font.Name", "SimSun", "SimSun"},
        {"sub-object identifier", "Font.Color", "clLime", "clLime"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one control and run in order, so the last Anchors case and the last
        // Font.Color case decide the values checked after the loop.
        SetPropText(control, c.path, c.text);
        EXPECT_EQ(GetPropText(control, c.path), c.readBack);
    }
    EXPECT_EQ(control->Font()->Color, 0x00FF00);
    EXPECT_EQ(control->Anchors, (TPropAnchors{akTop}));
}

TEST_F(PropertiesTest, BadValuesRaiseConvertErrorsAndLeaveTheValue) {
    struct Case {
        const char* name;
        const char* path;
        const char* text;
    };
    // 99999999999 is outside the int range, "1.5" is not a whole number, ordinals outside 0..3 are
    // refused, and a set needs both brackets and only known members.
    const Case cases[] = {
        {"integer from words", "Width", "wide"},
        {"integer out of range", "Width", "99999999999"},
        {"integer from a float", "Width", "1.5"},
        {"unknown identifier", "Color", "clPurple"},
        {"unknown enumeration name", "Align", "alMiddle"},
        {"enumeration ordinal out of range", "Align", "4"},
        {"negative enumeration ordinal", "Align", "-1"},
        {"boolean from words", "Visible", "maybe"},
        {"set without brackets", "Anchors", "akLeft,akTop"},
        {"set without closing bracket", "Anchors", "[akLeft"},
        {"set with an unknown member", "Anchors", "[akLeft,akMiddle]"},
        {"float from words", "Ratio", "half"},
        {"int64 from words", "Big", "big"},
        {"sub-object integer", "Font.Size", "large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The text read before and after, together with the setter count, shows that a failed
        // conversion neither changes the value nor calls the setter.
        const std::string before = GetPropText(control, c.path);
        const int writes = control->WidthWrites;
        EXPECT_EQ(RaisedBy([&] { SetPropText(control, c.path, c.text); }), "EPropertyConvertError");
        EXPECT_EQ(GetPropText(control, c.path), before);
        EXPECT_EQ(control->WidthWrites, writes);
    }
}

TEST_F(PropertiesTest, BadVariantsRaiseConvertErrorsAndLeaveTheValue) {
    struct Case {
        const char* name;
        const char* path;
        Variant value;
    };
    // 1 << 40 fits the variant's int64 but not the int behind Width, and ordinals 9 and -1 fall
    // outside 0..3.
    const Case cases[] = {
        {"integer from words", "Width", Variant("wide")},
        {"integer overflow", "Width", Variant(int64_t{1} << 40)},
        {"float from words", "Ratio", Variant("half")},
        {"enumeration ordinal out of range", "Align", Variant(9)},
        {"negative enumeration ordinal", "Align", Variant(-1)},
        {"unknown enumeration name", "Align", Variant("alMiddle")},
        {"bad set text", "Anchors", Variant("[akNowhere]")},
        {"unknown identifier", "Color", Variant("clPurple")},
        {"boolean from words", "Visible", Variant("maybe")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = GetPropText(control, c.path);
        const int writes = control->WidthWrites;
        EXPECT_EQ(RaisedBy([&] { SetPropValue(control, c.path, c.value); }),
                  "EPropertyConvertError");
        EXPECT_EQ(GetPropText(control, c.path), before);
        EXPECT_EQ(control->WidthWrites, writes);
    }
}

TEST_F(PropertiesTest, ReadOnlyPropertiesRefuseWrites) {
    // LineCount has only a getter, so reading works and both kinds of write raise EPropertyError,
    // not a conversion error.
    EXPECT_EQ(GetPropValue(control, "LineCount").AsInteger(), 3);
    EXPECT_EQ(RaisedBy([&] { SetPropValue(control, "LineCount", Variant(4)); }), "EPropertyError");
    EXPECT_EQ(RaisedBy([&] { SetPropText(control, "LineCount", "4"); }), "EPropertyError");
    TPropFont* font = control->Font();
    // Font has no setter, so both an object write and an empty text are refused, and the font
    // pointer is unchanged.
    EXPECT_EQ(RaisedBy([&] { SetObjectProp(control, "Font", nullptr); }), "EPropertyError");
    EXPECT_EQ(RaisedBy([&] { SetPropText(control, "Font", ""); }), "EPropertyError");
    EXPECT_EQ(control->Font(), font);
    // Objects and events have no plain value.
    EXPECT_EQ(RaisedBy([&] { GetPropValue(control, "Font"); }), "EPropertyError");
    EXPECT_EQ(RaisedBy([&] { GetPropValue(control, "OnClick"); }), "EPropertyError");
    // Asking for an object from a plain value property also raises.
    EXPECT_EQ(RaisedBy([&] { GetObjectProp(control, "Width"); }), "EPropertyError");
}

// ---- references ----------------------------------------------------------------------------

TEST_F(PropertiesTest, ReferencesAreSetAndReadByComponentName) {
    // Component names match without regard to case, and reading back gives the component's own
    // name.
    SetPropText(control, "Partner", "panel1");
    EXPECT_EQ(control->Partner(), panel);
    EXPECT_EQ(GetPropText(control, "Partner"), "Panel1");
    // A button is a control, so it fits.
    SetPropText(control, "Partner", " Button1 ");
    EXPECT_EQ(control->Partner(), button);
    // Empty text clears the reference, and a cleared reference reads back as empty text.
    SetPropText(control, "Partner", "");
    EXPECT_EQ(control->Partner(), nullptr);
    EXPECT_EQ(GetPropText(control, "Partner"), "");
    // The sub-object is not a component: its text is empty.
    EXPECT_EQ(GetPropText(control, "Font"), "");
}

TEST_F(PropertiesTest, ReferencesToUnknownOrUnfitComponentsAreRefused) {
    control->SetPartner(panel);
    // An unknown name raises a conversion error and keeps the old partner.
    EXPECT_EQ(RaisedBy([&] { SetPropText(control, "Partner", "Panel9"); }),
              "EPropertyConvertError");
    EXPECT_EQ(control->Partner(), panel);
    // The form is found by name but is not a control.
    EXPECT_EQ(RaisedBy([&] { SetPropText(control, "Partner", "Form1"); }), "EPropertyConvertError");
    EXPECT_EQ(control->Partner(), panel);
    // A direct object write checks the class as well: the form is not a TPropControl, so the
    // reference is kept.
    EXPECT_EQ(RaisedBy([&] { SetObjectProp(control, "Partner", form); }), "EPropertyConvertError");
    EXPECT_EQ(control->Partner(), panel);
}

TEST_F(PropertiesTest, ReferencesAreFoundDownTheOwnershipTree) {
    // Inner is owned by the panel, not the form, so finding it by name means searching below the
    // form's direct components.
    auto inner = new TPropControl(panel);
    inner->SetName("Inner");
    SetPropText(control, "Partner", "Inner");
    EXPECT_EQ(control->Partner(), inner);
    // Freeing the referenced component clears the reference.
    TObject::Free(inner);
    // Freeing Inner clears the reference through the free notification registered in SetPartner.
    EXPECT_EQ(control->Partner(), nullptr);
    EXPECT_EQ(GetPropText(control, "Partner"), "");
}

// ---- events by name ------------------------------------------------------------------------

TEST_F(PropertiesTest, HandlersAreBoundByPublishedMethodName) {
    // The method is looked up on the module root, the form here because IsModuleRoot is true,
    // without regard to case; the text reads back with the method's declared name.
    SetPropText(button, "OnClick", "buttonclick");
    EXPECT_EQ(GetPropText(button, "OnClick"), "ButtonClick");
    SetPropText(control, "OnClick", "OtherClick");
    button->OnClick(button);
    control->OnClick(control);
    EXPECT_EQ(form->Clicks, (std::vector<std::string>{"ButtonClick Button1", "OtherClick Edit1"}));
    // The bound event compares equal to a delegate built from the same object and method.
    EXPECT_EQ(button->OnClick, TClickEvent(form, &TPropForm::ButtonClick));

    // Empty text unassigns the event, and an unassigned event reads back as empty text.
    SetPropText(button, "OnClick", "");
    EXPECT_FALSE(button->OnClick.IsAssigned());
    EXPECT_EQ(GetPropText(button, "OnClick"), "");
}

TEST_F(PropertiesTest, AnOwnedFormKeepsItsOwnHandlers) {
    // A dialog owned by a form: its buttons bind to the dialog's methods, not to the owner's
    // of the same name.
    auto* dialog = new TPropForm(form);
    // The dialog is also a module root, so ok's nearest root is the dialog, not Form1.
    dialog->SetName("Dialog1");
    auto* ok = new TPropButton(dialog);
    ok->SetName("btnOk");
    SetPropText(ok, "OnClick", "ButtonClick");
    ok->OnClick(ok);
    EXPECT_EQ(dialog->Clicks, (std::vector<std::string>{"ButtonClick btnOk"}));
    EXPECT_TRUE(form->Clicks.empty());
    EXPECT_EQ(ok->OnClick, TClickEvent(dialog, &TPropForm::ButtonClick));
}

TEST_F(PropertiesTest, UnknownOrUnfitHandlersAreRefused) {
    SetPropText(button, "OnClick", "ButtonClick");
    // The copy lets the test check that each refused binding leaves the event exactly as it was.
    const TClickEvent saved = button->OnClick;
    EXPECT_EQ(RaisedBy([&] { SetPropText(button, "OnClick", "NoSuchHandler"); }),
              "EPropertyConvertError");
    EXPECT_EQ(button->OnClick, saved);
    // KeyDown takes a key: it does not fit a click event.
    EXPECT_EQ(RaisedBy([&] { SetPropText(button, "OnClick", "KeyDown"); }),
              "EPropertyConvertError");
    EXPECT_EQ(button->OnClick, saved);
    // The method's signature must match the event's: KeyDown fits OnKey, and the call zeroes the
    // key through the reference.
    SetPropText(button, "OnKey", "KeyDown");
    int key = 13;
    button->OnKey(button, key);
    EXPECT_EQ(key, 0);
}

TEST_F(PropertiesTest, HandlersThatAreNoPublishedMethodHaveNoText) {
    // A delegate made from a plain function names no published method, so its text is empty.
    button->OnClick = TClickEvent::Function([](TObject*) {});
    EXPECT_EQ(GetPropText(button, "OnClick"), "");
    // The text names the published method of whichever object the delegate calls.
    TPropForm other(nullptr);
    // other does not own the button, yet the name is still found on the delegate's target object.
    button->OnClick = TClickEvent(&other, &TPropForm::ButtonClick);
    EXPECT_EQ(GetPropText(button, "OnClick"), "ButtonClick");
}

TEST(PropertyList, GetPropListFollowsTheDynamicClass) {
    TPropButton button(nullptr);
    TComponent* asComponent = &button;
    // The list follows the object's dynamic class, so a button seen as a TComponent still ends
    // with Default; a null object yields an empty list.
    auto list = GetPropList(asComponent);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.back()->Name, "Default");
    EXPECT_TRUE(GetPropList(nullptr).empty());
}

}  // namespace
}  // namespace kz
