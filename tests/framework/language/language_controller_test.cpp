// The language controller: activation and its failures, components found by name anywhere in
// the document, property paths with indexes, identifier values and exclusions.
#include "framework/language/language_controller.h"

#include <gtest/gtest.h>

#include "platform/vcl/forms.h"
#include "platform/vcl/listview.h"
#include "platform/vcl/stdctrls.h"
#include "platform/vcl/stdctrls_lists.h"
#include "tests/framework/data/test_install.h"

namespace kz {
namespace {

// Builds a form with edName nested inside pnl, a combo of three items with index 1 selected, a
// two-line memo, a list view with two columns and one item, and a keep edit whose hint must
// survive the document.
class TSampleForm : public TForm {
  public:
    explicit TSampleForm(TComponent* owner) : TForm(owner) {
        SetName("frmSample");
        SetCaption("样本");
        auto panel = new TWinControl(this);
        panel->SetName("pnl");
        panel->SetParent(this);
        edName = new TEdit(this);
        edName->SetName("edName");
        edName->SetParent(panel);
        cbo = new TComboBox(this);
        cbo->SetName("cbo");
        cbo->SetParent(this);
        cbo->Items()->SetText("一\n二\n三\n");
        cbo->SetItemIndex(1);
        memo = new TMemo(this);
        memo->SetName("memo");
        memo->SetParent(this);
        memo->Lines()->SetText("a\nb\n");
        lv = new TListView(this);
        lv->SetName("lv");
        lv->SetParent(this);
        lv->Columns()->Add()->SetCaption("代号");
        lv->Columns()->Add()->SetCaption("笔数");
        lv->Items()->Add()->SetCaption("甲");
        keep = new TEdit(this);
        keep->SetName("keep");
        keep->SetParent(this);
        keep->SetHint("保留");
    }
    TEdit* edName;
    TComboBox* cbo;
    TMemo* memo;
    TListView* lv;
    TEdit* keep;
};

// Attribute names are property paths. "_n" indexes a list entry (Items_0, Lines_4,
// Columns_1.Caption), and dots walk into sub-objects. Components are matched by name wherever they
// sit in the tree, which is how edName is found under pnl.
const char* kDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<frmSample Caption="Sample" Font.Name="Tahoma">
  <Controls>
    <pnl><edName Hint="Name of the system" Color="clRed" Font.Style="[fsBold]"/></pnl>
    <cbo Items_0="One" Items_1="Two" Items_2="Three"/>
    <memo Lines_4="fifth"/>
    <lv Columns_1.Caption="Records" Items_0.Caption="first" Columns_9.Caption="none"/>
    <keep Hint="overwritten?"/>
  </Controls>
  <edName Hint="a second element is ignored" Nonsense="x" Color="notacolour"/>
</frmSample>)";

TEST(LanguageController, AppliesTheDocumentToTheWholeTree) {
    auto form = New<TSampleForm>(nullptr);
    auto lang = new TLanguageController(form);
    lang->SetXmlText(kDocument);
    // The excluded name is given padded and upper-cased, yet it still excludes keep.
    lang->ExcludeControls()->Add(" KEEP ");
    std::vector<std::string> loaded;
    // This records each component together with the element it was matched to.
    lang->BeforeLoadComponent =
        TLoadComponentEvent::Function([&](TObject*, TComponent* c, pugi::xml_node e) {
            loaded.push_back(c->Name() + ":" + e.name());
        });
    lang->SetActive(true);
    ASSERT_TRUE(lang->Active());
    // The document is applied only when the reader reads the form after activation.
    lang->Reader()->ReadComponent(form);

    EXPECT_EQ(form->Caption(), "Sample");
    EXPECT_EQ(form->Font()->GetName(), "Tahoma");
    EXPECT_EQ(form->edName->Hint(), "Name of the system");
    EXPECT_EQ(form->edName->Color(), clRed);
    EXPECT_TRUE(form->edName->Font()->GetStyle().Contains(fsBold));
    EXPECT_EQ(form->cbo->Items()->Text(), "One\nTwo\nThree\n");
    EXPECT_EQ(form->cbo->ItemIndex(), 1);  // the selection survives the new items
    // Lines_4 on a two-line memo adds empty lines so that "fifth" lands at index 4.
    EXPECT_EQ(form->memo->Lines()->Text(), "a\nb\n\n\nfifth\n");
    // Columns_9 has no column to match and is dropped without an error, and column 0 keeps its
    // text.
    EXPECT_EQ(form->lv->Column(1)->Caption(), "Records");
    EXPECT_EQ(form->lv->Column(0)->Caption(), "代号");
    EXPECT_EQ(form->lv->Items()->Item(0)->Caption(), "first");
    EXPECT_EQ(form->keep->Hint(), "保留");
    // The root is loaded first. edName is loaded only once, so the second element's values never
    // apply.
    EXPECT_EQ(loaded.front(), "frmSample:frmSample");
    EXPECT_EQ(std::count(loaded.begin(), loaded.end(), "edName:edName"), 1);
    TObject::Free(form);
}

TEST(LanguageController, ActivationFailuresAreLanguageControllerErrors) {
    TLanguageController lang(nullptr);
    try {
        // With neither a file nor text set, activation throws the error whose message is checked
        // below.
        lang.SetActive(true);
        FAIL();
    } catch (const LanguageControllerError& e) {
        EXPECT_EQ(e.Message(), "Cannot Find File !");
    }
    EXPECT_THROW(lang.Reader(), LanguageControllerError);
    lang.SetXmlText("<root><unclosed></root>");
    // Malformed XML throws and leaves the controller inactive. Reader also throws while the
    // controller is inactive.
    EXPECT_THROW(lang.SetActive(true), LanguageControllerError);
    EXPECT_FALSE(lang.Active());
    lang.SetXmlText("<root Caption='x'/>");
    std::vector<std::string> log;
    lang.BeforeOpen = TNotifyEvent::Function([&](TObject*) { log.push_back("before open"); });
    lang.AfterOpen = TNotifyEvent::Function([&](TObject*) { log.push_back("after open"); });
    lang.AfterClose = TNotifyEvent::Function([&](TObject*) { log.push_back("after close"); });
    lang.SetActive(true);
    // Setting new text closes the controller, so the events fire in the order: before open, after
    // open, after close.
    lang.SetXmlText("<other/>");  // new text: deactivated
    EXPECT_FALSE(lang.Active());
    EXPECT_EQ(log, (std::vector<std::string>{"before open", "after open", "after close"}));
}

class KzLangControllerTest : public test::InstallFixture {};

TEST_F(KzLangControllerTest, PackageNamePointsIntoTheLanguageDirectory) {
    // Code page 437 selects the ENG folder under MultiLanguage.
    WriteInstallFile("KeystoneC.ini", "[CodePage]\nUICodePage=437\n");
    WriteInstallFile(
        "MultiLanguage/ENG/TSampleForm.Lng",
        "<TSampleForm Caption='Sample form'><memo Lines_0='first line'/></TSampleForm>");
    auto form = New<TSampleForm>(nullptr);
    auto lang = new TKzLangController(form);
    lang->SetXmlText("<x/>");
    // Setting the package name points FileName at Install()+"MultiLanguage/ENG/<name>.Lng" and
    // clears the text set before it, so activation reads the file instead.
    lang->SetLangPackageName("TSampleForm");
    EXPECT_EQ(lang->FileName(), Install() + "MultiLanguage/ENG/TSampleForm.Lng");
    EXPECT_EQ(lang->XmlText()->Count(), 0);
    lang->SetActive(true);
    lang->Reader()->ReadComponent(form);
    EXPECT_EQ(form->Caption(), "Sample form");
    EXPECT_EQ(form->memo->Lines()->Strings(0), "first line");
    TObject::Free(form);
}

}  // namespace
}  // namespace kz
