// The user settings document: loading and refusing texts, setting lookups (IDs with quotes),
// required-field lists, and applying settings to a form's controls and a grid's fields.
#include "framework/language/mt_doc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/language/code_converter.h"
#include "platform/db/client_data_set.h"
#include "platform/db/data_source.h"
#include "platform/db/field.h"
#include "platform/rtl/sysutils.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"
#include "tests/framework/data/test_install.h"

namespace kz {
namespace {

// Two zero characters. The explicit length keeps both, where building the string from the literal
// alone would stop at the first. Lookups answer this value when no setting exists.
const std::string kMarker("\0\0", 2);

// A document below MT_User with the given Components children and other root children.
std::string Doc(const std::string& components, const std::string& rest = "") {
    // The declaration names GB2312 while the texts in this file are UTF-8, which
    // DeclaredGb2312TextsAreReadAsTheUtf8TheyAre relies on; rest follows Components and holds grid
    // elements such as gdHead.
    return "<?xml version=\"1.0\" encoding=\"GB2312\"?><MT_User CompanyID=\"KZN\" "
           "ProgID=\"TEST01\"><Components>" +
           components + "</Components>" + rest + "</MT_User>";
}

std::string Component(const std::string& id, const std::string& settings) {
    // The ID is inserted as given, not escaped, so callers write &apos; and &quot; themselves.
    return "<Component ID=\"" + id + "\">" + settings + "</Component>";
}

// A program window as the framework lays it out: head and foot panels, head pages, labels and
// edits, and a grid over a client data set.
class MtDocTest : public test::InstallFixture {
  protected:
    void SetUp() override {
        // Order matters: pgHead must exist before Page attaches sheets to it, and the panels
        // before Edit puts edMA002 on pnlFoot. Every object is owned by form, and TearDown frees
        // only the form.
        InstallFixture::SetUp();
        form = New<TForm>(nullptr);
        form->SetName("frmTest01");
        pnlHead = Panel("pnlHead");
        pnlFoot = Panel("pnlFoot");
        pgHead = New<TPageControl>(form);
        pgHead->SetName("pgHead");
        pgHead->SetParent(form);
        tsBase = Page("tsBase", "基本资料");
        tsOther = Page("tsOther", "其他");
        tsMore = Page("tsMore", "更多");
        // lbMA001 sits on pnlHead and edMA001 on tsBase; the Parent tests start from these places.
        lbMA001 = New<TLabel>(form);
        lbMA001->SetName("lbMA001");
        lbMA001->SetCaption("代号");
        lbMA001->SetParent(pnlHead);
        edMA001 = Edit("edMA001", tsBase);
        edMA002 = Edit("edMA002", pnlFoot);

        cdsMain = New<TClientDataSet>(form);
        cdsMain->SetName("cdsMain");
        cdsMain->FieldDefs().Add("MA001", TFieldType::ftString, 10);
        cdsMain->FieldDefs().Add("MA002", TFieldType::ftString, 30);
        // A memo field, which grid settings leave alone except for its position.
        cdsMain->FieldDefs().Add("MA003", TFieldType::ftMemo);
        cdsMain->FieldDefs().Add("MA004", TFieldType::ftInteger);
        // The data set opens with its fields in definition order, MA001 to MA004, the order
        // FieldOrder reports before any Index setting.
        cdsMain->CreateDataSet();
        dsMain = New<TDataSource>(form);
        dsMain->SetDataSet(cdsMain);
        gdHead = New<TDBGrid>(form);
        gdHead->SetName("gdHead");
        gdHead->SetParent(form);
        gdHead->SetDataSource(dsMain);
    }
    void TearDown() override {
        TObject::Free(form);
        InstallFixture::TearDown();
    }
    TPanel* Panel(const char* name) {
        // Panels sit directly on the form, which ParentNeverPutsAControlInsideItself relies on
        // when it asks to move the form to Tail.
        auto panel = New<TPanel>(form);
        panel->SetName(name);
        panel->SetParent(form);
        return panel;
    }
    TTabSheet* Page(const char* name, const char* caption) {
        // Sheets join pgHead in creation order: tsBase, tsOther, tsMore.
        auto page = New<TTabSheet>(form);
        page->SetName(name);
        page->SetCaption(caption);
        page->SetPageControl(pgHead);
        return page;
    }
    TEdit* Edit(const char* name, TWinControl* parent) {
        // Owned by form but placed on the given parent, which may be a panel or a page.
        auto edit = New<TEdit>(form);
        edit->SetName(name);
        edit->SetParent(parent);
        return edit;
    }
    // Interface texts shown in traditional Chinese: the converter turns GB texts into BIG5.
    void UseTraditionalInterface() {
        // Replaces the settings file; a TCodeConverter created afterwards reports kind 2, as the
        // traditional test asserts.
        WriteInstallFile("KeystoneC.ini", "[CodePage]\nUICodePage=950\nDBCodePage=936\n");
    }
    TField* Field(const char* name) { return cdsMain->FieldByName(name); }
    std::string FieldOrder() const {
        // Field names joined by commas in the data set's current order: MA003,MA001,MA002,MA004
        // after MA003 moves to index 0.
        std::string order;
        for (TField* f : cdsMain->Fields())
            order += (order.empty() ? "" : ",") + f->FieldName();
        return order;
    }

    TForm* form = nullptr;
    TPanel* pnlHead = nullptr;
    TPanel* pnlFoot = nullptr;
    TPageControl* pgHead = nullptr;
    TTabSheet* tsBase = nullptr;
    TTabSheet* tsOther = nullptr;
    TTabSheet* tsMore = nullptr;
    TLabel* lbMA001 = nullptr;
    TEdit* edMA001 = nullptr;
    TEdit* edMA002 = nullptr;
    TClientDataSet* cdsMain = nullptr;
    TDataSource* dsMain = nullptr;
    TDBGrid* gdHead = nullptr;
};

// ---- loading -------------------------------------------------------------------------------

TEST_F(MtDocTest, EmptyDocumentHasRootAttributesAndComponents) {
    // NoValue is the two zero characters, so a setting that is present but empty can be told apart
    // from a missing one.
    EXPECT_EQ(TMT_Doc::NoValue, kMarker);
    auto doc = TMT_Doc::Create();
    ASSERT_TRUE(doc->Root());
    EXPECT_STREQ(doc->Root().name(), "MT_User");
    EXPECT_TRUE(doc->Root().attribute("CompanyID"));
    EXPECT_TRUE(doc->Root().attribute("ProgID"));
    ASSERT_TRUE(doc->ComponentsNode());
    EXPECT_EQ(doc->ComponentsNode().parent(), doc->Root());
    EXPECT_STREQ(doc->ComponentsNode().name(), "Components");
    EXPECT_EQ(doc->Document().document_element(), doc->Root());

    // On an empty document, every lookup answers the marker and the ID list is empty.
    EXPECT_EQ(doc->ComponentSetting("edMA001", "Visible"), kMarker);
    EXPECT_EQ(doc->FieldSetting("gdHead", "MA001", "Index"), kMarker);
    EXPECT_EQ(doc->SelectIdList("Components/*[Required='-1']"), "");
    // Nothing to apply: the form stays as it was.
    doc->ApplyComponents(form);
    doc->ApplyGridFields(gdHead, "gdHead");
    EXPECT_EQ(edMA001->Parent(), tsBase);
    // With no gdHead element, the field order stays as defined.
    EXPECT_EQ(FieldOrder(), "MA001,MA002,MA003,MA004");
}

TEST_F(MtDocTest, ComponentsElementIsCreatedOnlyWhenMissing) {
    // A root without Components gets one appended as its last child, after existing children such
    // as gdHead.
    TMT_Doc missing("<MT_User CompanyID=\"KZN\"><gdHead/></MT_User>");
    ASSERT_TRUE(missing.ComponentsNode());
    EXPECT_EQ(missing.ComponentsNode().parent(), missing.Root());
    EXPECT_EQ(missing.Root().last_child(), missing.ComponentsNode());

    TMT_Doc present(Doc(Component("edMA001", "<Visible>N</Visible>")));
    int count = 0;
    // Counting the Components children shows that an existing element is reused, not duplicated.
    for (pugi::xml_node c : present.Root().children("Components")) {
        (void)c;
        ++count;
    }
    EXPECT_EQ(count, 1);
    EXPECT_EQ(present.ComponentSetting("edMA001", "Visible"), "N");
}

TEST_F(MtDocTest, TextsThatAreNoDocumentAreRefused) {
    // Each text is malformed, has no single MT_User root, carries content outside the root, holds
    // a zero character, or exceeds MaxTextSize once the tags are added.
    const std::vector<std::string> bad = {
        "",
        "not xml at all",
        "<MT_User><Components>",
        "<MT_User></Components>",
        "<?xml version=\"1.0\" encoding=\"GB2312\"?>",
        "<!-- OrvelERP用户设置 -->",
        "<MT_User CompanyID=\"KZN></MT_User>",
        "<MT_User/><MT_User/>",
        "<MT_User/>trailing words",
        "leading words<MT_User/>",
        "<MT_User/><![CDATA[x]]>",
        std::string("<MT_User>\0</MT_User>", 20),
        "<MT_User>" + std::string(TMT_Doc::MaxTextSize, ' ') + "</MT_User>",
    };
    for (const std::string& text : bad) {
        SCOPED_TRACE(text.substr(0, 60));
        try {
            TMT_Doc doc(text);
            // Reached only if construction did not throw; an exception other than EMTDocError
            // propagates and fails the test as well.
            ADD_FAILURE() << "accepted";
        } catch (const EMTDocError& e) {
            // Whatever the cause, the message must name the user settings document.
            EXPECT_TRUE(e.Message().find("user settings document") != std::string::npos)
                << e.Message();
        }
    }
}

TEST_F(MtDocTest, DeclaredGb2312TextsAreReadAsTheUtf8TheyAre) {
    // Text declared GB2312 but written here as UTF-8 comes back unchanged, both from the lookup
    // and on the label.
    TMT_Doc doc(Doc(Component("lbMA001", "<DisplayLabel>品号</DisplayLabel>")));
    EXPECT_EQ(doc.ComponentSetting("lbMA001", "DisplayLabel"), "品号");
    doc.ApplyComponents(form);
    EXPECT_EQ(lbMA001->Caption(), "品号");
}

TEST_F(MtDocTest, DeeplyNestedTextIsReadWithoutRecursion) {
    const int depth = 200000;
    std::string nested;
    // Each level adds "<b>" and "</b>", 7 bytes, so 200000 levels take 1,400,000 bytes plus the
    // text; reserving once avoids repeated growth.
    nested.reserve(depth * 7 + 16);
    for (int i = 0; i < depth; ++i)
        nested += "<b>";
    nested += "deep";
    for (int i = 0; i < depth; ++i)
        nested += "</b>";
    // The markup nested inside Caption is flattened to its text, a, deep and z joined; a reader
    // recursing once per level would need 200000 nested calls.
    TMT_Doc doc(Doc(Component("lbMA001", "<Caption>a" + nested + "z</Caption>")));
    EXPECT_EQ(doc.ComponentSetting("lbMA001", "Caption"), "adeepz");
    doc.ApplyComponents(form);
    EXPECT_EQ(lbMA001->Caption(), "adeepz");
}

// ---- lookups -------------------------------------------------------------------------------

TEST_F(MtDocTest, SettingLookupsFindExactIdsAndAnswerTheMarkerOtherwise) {
    // Two components share the ID edMA001, and some IDs hold entity-escaped quotes; the grid
    // elements hold Field children with IDs of their own.
    TMT_Doc doc(Doc(Component("edMA001", "<DataSource>Custom</DataSource><Hint/>") +
                        Component("O&apos;Neil", "<RefFileID>CMS-01</RefFileID>") +
                        Component("a&quot;b&apos;c", "<F2Field>MA002</F2Field>") +
                        Component("x", "<Caption>only x</Caption>") +
                        Component("edMA001", "<DataSource>Second</DataSource>"),
                    "<gdHead><Field ID=\"MA001\"><Index>3</Index><DisplayLabel>  品号 \n"
                    "</DisplayLabel></Field><Field ID=\"it&apos;s]\"><Index>7</Index></Field>"
                    "</gdHead><gdBody><Field ID=\"MA001\"><Index>9</Index></Field></gdBody>"));
    struct Case {
        const char* id;
        const char* name;
        std::string expected;
    };
    // Covers duplicate IDs, exact case, decoded quotes, and query-like IDs that must not reach the
    // element x.
    const std::vector<Case> components = {
        {"edMA001", "DataSource", "Custom"},  // the first element of an ID answers
        {"edMA001", "Hint", ""},              // present but empty is not "no value"
        {"edMA001", "RefFileID", kMarker},
        {"edMA999", "DataSource", kMarker},
        {"EDMA001", "DataSource", kMarker},  // IDs compare exactly
        {"O'Neil", "RefFileID", "CMS-01"},
        {"a\"b'c", "F2Field", "MA002"},
        // Query syntax inside an ID is only text: it matches no other element.
        {"x' or '1'='1", "Caption", kMarker},
        {"x\"] | //*[@ID=\"x", "Caption", kMarker},
        {"x", "Caption", "only x"},
    };
    for (const Case& c : components) {
        SCOPED_TRACE(std::string(c.id) + "/" + c.name);
        EXPECT_EQ(doc.ComponentSetting(c.id, c.name), c.expected);
    }
    struct FieldCase {
        const char* grid;
        const char* id;
        const char* name;
        std::string expected;
    };
    // Field lookups go by grid element, then Field ID, then setting name; a field of another grid,
    // or a missing grid, answers the marker.
    const std::vector<FieldCase> fields = {
        {"gdHead", "MA001", "Index", "3"},
        {"gdHead", "MA001", "DisplayLabel", "品号"},  // blanks at the ends dropped
        {"gdBody", "MA001", "Index", "9"},
        {"gdHead", "it's]", "Index", "7"},
        {"gdHead", "MA002", "Index", kMarker},
        {"gdHead", "MA001", "Visible", kMarker},
        {"gdFoot", "MA001", "Index", kMarker},
        {"gdHead", "' or @ID='MA001", "Index", kMarker},
    };
    for (const FieldCase& c : fields) {
        SCOPED_TRACE(std::string(c.grid) + "/" + c.id + "/" + c.name);
        EXPECT_EQ(doc.FieldSetting(c.grid, c.id, c.name), c.expected);
    }
}

TEST_F(MtDocTest, RequiredFieldListKeepsTheLastFiveCharactersOfEachId) {
    TMT_Doc doc(Doc(Component("edMA001", "<Required>-1</Required>") +
                    Component("edMA002", "<Required>0</Required>") +
                    Component("cboMC003G", "<Required>-1</Required>") +
                    Component("ab", "<Required>-1</Required>") +
                    Component("ed编号品名", "<Required>-1</Required>") +
                    Component("edMA004", "<Visible>N</Visible>") +
                    "<Field ID=\"edMA005\"><Required>-1</Required></Field>"));
    // Each ID is cut to its last five characters: edMA001 gives MA001, cboMC003G gives C003G, and
    // ed编号品名 gives d编号品名, counting characters rather than bytes; ab, shorter than five, stays
    // whole. * also takes the Field element.
    EXPECT_EQ(doc.SelectIdList("Components/*[Required='-1']"), "MA001,C003G,ab,d编号品名,MA005");
    // Naming Component leaves out the Field element, so MA005 is dropped.
    EXPECT_EQ(doc.SelectIdList("Components/Component[Required='-1']"), "MA001,C003G,ab,d编号品名");
    EXPECT_EQ(doc.SelectIdList("Components/*[Required='1']"), "");
    // A malformed query raises EMTDocError instead of answering an empty list.
    EXPECT_THROW(doc.SelectIdList("Components/*[Required='-1'"), EMTDocError);
}

// ---- settings on components ----------------------------------------------------------------

TEST_F(MtDocTest, BooleanSettingsHideOnlyForNFalseZeroAndTheirParts) {
    struct Case {
        const char* value;
        bool shown;
    };
    // Every false value in this table is a piece of N||FALSE||0, ignoring case; the empty text,
    // and texts that are no such piece, such as NO, falsey and N||FALSE||0|, count as true.
    const std::vector<Case> cases = {
        {"N", false},           {"n", false},     {"false", false},
        {"False", false},       {"FALSE", false}, {"0", false},
        {"F", false},           {"als", false},   {"||", false},
        {"E||0", false},        {"Y", true},      {"1", true},
        {"-1", true},           {"", true},       {"True", true},
        {"yes", true},          {"NO", true},     {"falsey", true},
        {"N||FALSE||0|", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("value '") + c.value + "'");
        // SettingIsTrue decides; the three controls show it applied as Visible on a label,
        // TabVisible on a page and Enabled on an edit.
        EXPECT_EQ(TMT_Doc::SettingIsTrue(c.value), c.shown);
        // Each case starts from the opposite state, so a setting that does nothing fails.
        lbMA001->SetVisible(!c.shown);
        tsOther->SetTabVisible(!c.shown);
        edMA001->SetEnabled(!c.shown);
        TMT_Doc doc(
            Doc(Component("lbMA001", std::string("<DCVisible>") + c.value + "</DCVisible>") +
                Component("tsOther", std::string("<DCVisible>") + c.value + "</DCVisible>") +
                Component("edMA001", std::string("<Enabled>") + c.value + "</Enabled>")));
        doc.ApplyComponents(form);
        EXPECT_EQ(lbMA001->Visible(), c.shown);
        EXPECT_EQ(tsOther->TabVisible(), c.shown);
        EXPECT_EQ(edMA001->Enabled(), c.shown);
    }
}

TEST_F(MtDocTest, ParentMovesControlsToPanelsAndPages) {
    struct Move {
        std::string value;
        TWinControl* expected;
    };
    tsMore->SetCaption("其他");  // two pages show "其他": the last one wins
    // Header and Tail, or 单头 and 单尾, name the head and foot panels; other values match a component
    // name or a page caption. Anything unmatched, including lowercase header and the empty text,
    // leaves the control on tsBase.
    const std::vector<Move> moves = {
        {"Header", pnlHead},  // even from a page
        {"Tail", pnlFoot},    {"单头", pnlHead},    {"单尾", pnlFoot},
        {"tsOther", tsOther}, {"基本资料", tsBase}, {"其他", tsMore},
        {"header", tsBase},   {"", tsBase},         {"nowhere", tsBase},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE("Parent '" + m.value + "'");
        // Put back on tsBase each time, so every case starts from the same place.
        edMA001->SetParent(tsBase);
        TMT_Doc doc(Doc(Component("edMA001", "<Parent>" + m.value + "</Parent>")));
        doc.ApplyComponents(form);
        EXPECT_EQ(edMA001->Parent(), m.expected);
    }
}

TEST_F(MtDocTest, ParentNeverPutsAControlInsideItself) {
    // Each target is the control itself or lies inside it: pnlHead to itself, pgHead to one of its
    // own pages, the form to a panel it contains. All three stay put.
    TMT_Doc doc(Doc(Component("pnlHead", "<Parent>Header</Parent>") +
                    Component("pgHead", "<Parent>tsBase</Parent>") +
                    Component("frmTest01", "<Parent>Tail</Parent>")));
    doc.ApplyComponents(form);
    EXPECT_EQ(pnlHead->Parent(), form);
    EXPECT_EQ(pgHead->Parent(), form);
    EXPECT_EQ(form->Parent(), nullptr);
}

TEST_F(MtDocTest, PanelsOrPagesThatTheFormLacksLeaveTheControlWhereItIs) {
    // With pnlFoot gone, Tail names no panel; the setting is ignored without raising.
    TObject::Free(pnlFoot);
    pnlFoot = nullptr;
    TMT_Doc doc(Doc(Component("edMA001", "<Parent>Tail</Parent>")));
    doc.ApplyComponents(form);
    EXPECT_EQ(edMA001->Parent(), tsBase);
}

TEST_F(MtDocTest, PropertiesAreSetByKindAndUnknownNamesAreSkipped) {
    // edMA009 is absent from the form and is skipped; NoSuchProperty, Font.Name and Font are
    // skipped as well, so the label's font keeps its name.
    TMT_Doc doc(Doc(
        Component("edMA009", "<Visible>N</Visible>") +  // no such component
        Component("lbMA001",
                  "<DisplayLabel>品号</DisplayLabel><Width>120</Width><Tag> 42 </Tag>"
                  "<Alignment>Y</Alignment><NoSuchProperty>1</NoSuchProperty>"
                  "<Font.Name>Arial</Font.Name><Font>Arial</Font>") +
        Component("edMA002", "<Hint>输入名称</Hint><Text>abc</Text><ShowHint>false</ShowHint>") +
        Component("frmTest01", "<Caption>测试作业</Caption>")));
    // Started true, so that ShowHint false visibly takes effect.
    edMA002->SetShowHint(true);
    doc.ApplyComponents(form);
    // DisplayLabel on a label sets its Caption.
    EXPECT_EQ(lbMA001->Caption(), "品号");
    EXPECT_EQ(lbMA001->Width(), 120);
    // The blanks around 42 are accepted for the integer Tag.
    EXPECT_EQ(lbMA001->Tag, 42);
    EXPECT_EQ(static_cast<int>(lbMA001->Alignment()), 1);  // an enumeration takes 0 or 1
    EXPECT_NE(lbMA001->Font()->GetName(), "Arial");
    EXPECT_EQ(edMA002->Hint(), "输入名称");
    EXPECT_EQ(edMA002->GetText(), "abc");
    EXPECT_FALSE(edMA002->ShowHint());
    EXPECT_EQ(form->Caption(), "测试作业");
}

TEST_F(MtDocTest, NonNumericIntegerSettingRaisesAfterTheSettingsBeforeIt) {
    lbMA001->SetWidth(50);
    // Each value fails integer conversion; 99999999999 lies beyond the range of int.
    for (const char* value : {"wide", "", "12px", "clRed", "99999999999"}) {
        SCOPED_TRACE(value);
        TMT_Doc doc(Doc(Component("edMA001", "<Hint>before</Hint>") +
                        Component("lbMA001", std::string("<Width>") + value + "</Width>") +
                        Component("edMA002", "<Hint>after</Hint>")));
        edMA001->SetHint("");
        edMA002->SetHint("");
        // Settings apply in document order and stop at the failure: the Hint before it is set, the
        // Hint after it is not, and Width keeps 50.
        EXPECT_THROW(doc.ApplyComponents(form), EConvertError);
        EXPECT_EQ(edMA001->Hint(), "before");
        EXPECT_EQ(edMA002->Hint(), "");
        EXPECT_EQ(lbMA001->Width(), 50);
    }
}

TEST_F(MtDocTest, TraditionalInterfaceConvertsTextsAndTheHeadAndFootWords) {
    UseTraditionalInterface();
    TCodeConverter converter(form);
    ASSERT_EQ(converter.UIConvertKind, 2);
    tsOther->SetCaption("其他資料");  // the form's own texts were converted already
    TMT_Doc doc(
        Doc(Component("edMA001", "<Parent>单尾</Parent>") +
                Component("edMA002", "<Parent>单头</Parent>") +
                Component("lbMA001", "<Parent>其他资料</Parent><DisplayLabel>品号</DisplayLabel>"),
            "<gdHead><Field ID=\"MA002\"><DisplayLabel>品名规格</DisplayLabel></Field>"
            "</gdHead>"));
    // Assigned after construction; lookups and applying use it from here on.
    doc.Converter = &converter;
    // Texts are converted on lookup, so 品号 becomes 品號.
    EXPECT_EQ(doc.ComponentSetting("lbMA001", "DisplayLabel"), "品號");
    EXPECT_EQ(doc.FieldSetting("gdHead", "MA002", "DisplayLabel"), "品名規格");
    // The marker is answered unconverted.
    EXPECT_EQ(doc.ComponentSetting("lbMA001", "Hint"), kMarker);
    doc.ApplyComponents(form);
    doc.ApplyGridFields(gdHead, "gdHead");
    // 单尾 and 单头 still reach the foot and head panels, and 其他资料, once converted, matches the page
    // caption already in traditional form.
    EXPECT_EQ(edMA001->Parent(), pnlFoot);
    EXPECT_EQ(edMA002->Parent(), pnlHead);
    EXPECT_EQ(lbMA001->Parent(), tsOther);
    EXPECT_EQ(lbMA001->Caption(), "品號");
    EXPECT_EQ(Field("MA002")->DisplayLabel(), "品名規格");
}

// ---- settings on grid fields ---------------------------------------------------------------

TEST_F(MtDocTest, GridFieldsTakeLabelsVisibilityAndRequiredExceptMemoFields) {
    TMT_Doc doc(Doc("",
                    "<gdHead>"
                    "<Field ID=\"MA001\"><DisplayLabel>品号</DisplayLabel><Required>-1</Required>"
                    "<DisplayWidth>12</DisplayWidth></Field>"
                    "<Field ID=\"MA002\"><DCVisible>N</DCVisible><Required>0</Required>"
                    "<Caption>x</Caption><Parent>Header</Parent></Field>"
                    "<Field ID=\"MA003\"><DisplayLabel>备注</DisplayLabel>"
                    "<DCVisible>N</DCVisible></Field>"
                    "<Field ID=\"MA099\"><DisplayLabel>none</DisplayLabel></Field>"
                    "<Field ID=\"ma004\"><DisplayLabel>case</DisplayLabel></Field>"
                    "</gdHead>"
                    "<gdBody><Field ID=\"MA004\"><DisplayLabel>body</DisplayLabel></Field>"
                    "</gdBody>"));
    // Started true, so that Required 0 visibly clears it.
    Field("MA002")->Required = true;
    doc.ApplyGridFields(gdHead, "gdHead");
    // Required -1 sets the flag, and DisplayWidth is taken as a number.
    EXPECT_EQ(Field("MA001")->DisplayLabel(), "品号");
    EXPECT_TRUE(Field("MA001")->Required);
    EXPECT_EQ(Field("MA001")->DisplayWidth(), 12);
    EXPECT_FALSE(Field("MA002")->Visible());
    EXPECT_FALSE(Field("MA002")->Required);
    EXPECT_EQ(Field("MA003")->DisplayLabel(), "MA003");  // memo fields are left alone
    EXPECT_TRUE(Field("MA003")->Visible());
    EXPECT_EQ(Field("MA004")->DisplayLabel(), "MA004");  // neither "ma004" nor another grid's
    // A grid without a data set, or without its element, takes nothing.
    TMT_Doc other(Doc("",
                      "<gdHead><Field ID=\"MA004\"><DisplayLabel>x</DisplayLabel></Field>"
                      "</gdHead>"));
    other.ApplyGridFields(gdHead, "gdFoot");
    EXPECT_EQ(Field("MA004")->DisplayLabel(), "MA004");
    // Without a data source there are no fields to set.
    gdHead->SetDataSource(nullptr);
    other.ApplyGridFields(gdHead, "gdHead");
    EXPECT_EQ(Field("MA004")->DisplayLabel(), "MA004");
}

TEST_F(MtDocTest, IndexSettingsApplyInTextOrder) {
    // Positions are given once in field order and then again sorted by their texts, where
    // "10" comes before "2" and "3". Sorted by number (2, 3, 10) the order would end
    // MA003,MA004,MA002,MA001; without the sorted pass, MA003,MA001,MA004,MA002.
    TMT_Doc doc(Doc("",
                    "<gdHead><Field ID=\"MA001\"><Index>10</Index></Field>"
                    "<Field ID=\"MA002\"><Index>3</Index></Field>"
                    "<Field ID=\"MA004\"><Index>2</Index></Field></gdHead>"));
    doc.ApplyGridFields(gdHead, "gdHead");
    EXPECT_EQ(FieldOrder(), "MA003,MA004,MA001,MA002");
}

TEST_F(MtDocTest, IndexOfAMemoFieldCountsOnlyInTheOrderingPass) {
    // Index 0 on the memo field MA003 moves it to the front, even though its other settings are
    // ignored.
    TMT_Doc doc(Doc("", "<gdHead><Field ID=\"MA003\"><Index>0</Index></Field></gdHead>"));
    doc.ApplyGridFields(gdHead, "gdHead");
    EXPECT_EQ(FieldOrder(), "MA003,MA001,MA002,MA004");
}

TEST_F(MtDocTest, NonNumericIndexRaises) {
    TMT_Doc doc(Doc("", "<gdHead><Field ID=\"MA001\"><Index>first</Index></Field></gdHead>"));
    // The conversion fails before any field moves, so the order stays as defined.
    EXPECT_THROW(doc.ApplyGridFields(gdHead, "gdHead"), EConvertError);
    EXPECT_EQ(FieldOrder(), "MA001,MA002,MA003,MA004");
}

}  // namespace
}  // namespace kz
