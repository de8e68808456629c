// The base form: normalisation at creation, language files along the class chain in each
// language, and the one-time conversion of its texts.
#include "framework/forms/kz_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/conditions/select_panel.h"
#include "framework/controls/kz_edits.h"
#include "platform/rtl/properties.h"
#include "platform/vcl/buttons.h"
#include "platform/vcl/stdctrls.h"
#include "tests/framework/data/test_install.h"

namespace kz {
namespace {

// A program-like chain: TKZForm -> TfrmMiddle -> TfrmLeaf.
class TfrmMiddle : public TKZForm {
    // KZ_CLASS and the KZ_DEFINE_CLASS/DescribeClass pair below make up the class's description;
    // only methods registered in DescribeClass can be found by name.
    KZ_CLASS(TfrmMiddle, TKZForm)
  public:
    // The form is named "frmSample", and that is the element name the language files in
    // LanguageFilesApplyFromTheGeneralClassToTheSpecificOne address it by, whichever class's file
    // they come from.
    explicit TfrmMiddle(TComponent* owner) : TKZForm(owner) {
        SetName("frmSample");
        lblTitle = new TLabel(this);
        lblTitle->SetName("lblTitle");
        lblTitle->SetParent(this);
        lblTitle->SetCaption("系统代号");
        btnOk = new TBitBtn(this);
        btnOk->SetName("btnOk");
        btnOk->SetParent(this);
        btnOk->SetCaption("确定");
        // A 16x16 glyph is one cell; creation is expected to widen it to two cells, 32 pixels
        // wide.
        btnOk->Glyph()->SetSize(16, 16, clFuchsia);
        btnOk->Glyph()->SetPixel(8, 8, clBlack);
        btnTwo = new TBitBtn(this);
        btnTwo->SetName("btnTwo");
        btnTwo->SetParent(this);
        // At 32x16 with NumGlyphs 2 this glyph already has two cells, so creation must leave its
        // width alone.
        btnTwo->Glyph()->SetSize(32, 16, clFuchsia);
        btnTwo->SetNumGlyphs(2);
        // The handler is bound by name, not by pointer, so the name is looked up among the
        // registered methods of the class actually being created; a descendant that registers the
        // same name replaces this handler.
        SetPropText(btnOk, "OnClick", "btnOkClick");
    }
    TLabel* lblTitle;
    TBitBtn* btnOk;
    TBitBtn* btnTwo;
    // Records each call of the middle class's handler, so a test can tell whether a descendant's
    // handler ran instead.
    std::vector<std::string> middleCalls;
    void btnOkClick(TObject*) { middleCalls.push_back("middle ok"); }
};
KZ_DEFINE_CLASS(TfrmMiddle, TKZForm)
void TfrmMiddle::DescribeClass(TClassBuilder<TfrmMiddle>& b) {
    // Without this registration the name bound in the constructor would resolve to nothing for
    // TfrmMiddle and TfrmLeaf.
    b.Method("btnOkClick", &TfrmMiddle::btnOkClick);
}

// Registers no methods of its own, so the by-name binding resolves to TfrmMiddle's handler.
class TfrmLeaf : public TfrmMiddle {
    KZ_CLASS(TfrmLeaf, TfrmMiddle)
  public:
    using TfrmMiddle::TfrmMiddle;
};
KZ_DEFINE_CLASS(TfrmLeaf, TfrmMiddle)
void TfrmLeaf::DescribeClass(TClassBuilder<TfrmLeaf>&) {}

// A descendant with handlers of the names its ancestor bound in its constructor.
class TfrmHandlers : public TfrmMiddle {
    KZ_CLASS(TfrmHandlers, TfrmMiddle)
  public:
    explicit TfrmHandlers(TComponent* owner) : TfrmMiddle(owner) {}
    std::vector<std::string> calls;
    // Records "create" first and then runs the ancestor's creation handler, so the form's creation
    // steps still happen.
    void FormCreate(TObject* sender) {
        calls.push_back("create");
        TfrmMiddle::FormCreate(sender);
    }
    void btnOkClick(TObject*) { calls.push_back("leaf ok"); }
};
KZ_DEFINE_CLASS(TfrmHandlers, TfrmMiddle)
void TfrmHandlers::DescribeClass(TClassBuilder<TfrmHandlers>& b) {
    // Both names are registered here, so both the creation handler and the OnClick bound by
    // TfrmMiddle's constructor resolve to this class's methods.
    b.Method("FormCreate", &TfrmHandlers::FormCreate)
        .Method("btnOkClick", &TfrmHandlers::btnOkClick);
}

class KZFormTest : public test::InstallFixture {
  protected:
    // Writes the install's KeystoneC.ini, whose UICodePage decides the language the next created
    // form uses; call it before New.
    void UseLanguage(const std::string& uiCodePage) {
        WriteInstallFile("KeystoneC.ini", "[CodePage]\nUICodePage=" + uiCodePage + "\n");
    }
};

TEST_F(KZFormTest, HandlersBoundByNameReachTheFinalClass) {
    TfrmHandlers* form = New<TfrmHandlers>(nullptr);
    // The creation handler and a component's handler the ancestor named are the leaf's.
    EXPECT_EQ(form->calls, (std::vector<std::string>{"create"}));
    form->btnOk->Click();
    EXPECT_EQ(form->calls, (std::vector<std::string>{"create", "leaf ok"}));
    // The leaf's handler replaces the ancestor's rather than chaining to it, so the ancestor's
    // record stays empty.
    EXPECT_TRUE(form->middleCalls.empty());
    TObject::Free(form);
    // A form without handlers of its own keeps its ancestor's.
    TfrmLeaf* leaf = New<TfrmLeaf>(nullptr);
    leaf->btnOk->Click();
    EXPECT_EQ(leaf->middleCalls, (std::vector<std::string>{"middle ok"}));
    TObject::Free(leaf);
}

TEST_F(KZFormTest, CreationWidensOneCellGlyphsOnly) {
    UseLanguage("936");
    auto form = New<TfrmLeaf>(nullptr);
    // Widened at creation: the 16-pixel glyph became 32 pixels wide, with two cells.
    EXPECT_EQ(form->btnOk->NumGlyphs(), 2);
    EXPECT_EQ(form->btnOk->Glyph()->Width(), 32);
    EXPECT_EQ(form->btnTwo->NumGlyphs(), 2);
    EXPECT_EQ(form->btnTwo->Glyph()->Width(), 32);         // already two cells: left alone
    EXPECT_EQ(form->lblTitle->Font()->GetName(), "宋体");  // not code page 437: stored fonts
    // Under code page 936 the form is left to translate when it is shown.
    EXPECT_TRUE(form->TranslateOnShow);
    TObject::Free(form);
}

// A select panel's own lookup buttons, and the buttons inside the data edits and combos, are
// widened with the form's buttons.
class TfrmWithPanel : public TKZForm {
    KZ_CLASS(TfrmWithPanel, TKZForm)
  public:
    explicit TfrmWithPanel(TComponent* owner) : TKZForm(owner) {
        panel = new TSelectPanel(this);
        panel->SetName("sp01");
        panel->SetParent(this);
        for (TObject* b : panel->OpenWinButtons())
            As<TSpeedButton>(b)->Glyph()->SetSize(16, 16, clFuchsia);
        edit = new TKzBtnDBEdit(this);
        edit->SetName("edUDF01");
        edit->SetParent(this);
        edit->Button()->Glyph()->SetSize(16, 16, clFuchsia);
        combo = new TKzBtnDBCombo(this);
        combo->SetName("cboMC003G");
        combo->SetParent(this);
        combo->Button()->Glyph()->SetSize(16, 16, clFuchsia);
    }
    TSelectPanel* panel;
    TKzBtnDBEdit* edit;
    TKzBtnDBCombo* combo;
};
KZ_DEFINE_CLASS(TfrmWithPanel, TKZForm)
void TfrmWithPanel::DescribeClass(TClassBuilder<TfrmWithPanel>&) {}

TEST_F(KZFormTest, CreationWidensTheSelectPanelsButtons) {
    UseLanguage("936");
    auto form = New<TfrmWithPanel>(nullptr);
    std::vector<TObject*> buttons = form->panel->OpenWinButtons();
    ASSERT_FALSE(buttons.empty());
    buttons.push_back(form->edit->Button());
    buttons.push_back(form->combo->Button());
    for (TObject* b : buttons) {
        EXPECT_EQ(As<TSpeedButton>(b)->NumGlyphs(), 2);
        EXPECT_EQ(As<TSpeedButton>(b)->Glyph()->Width(), 32);
    }
    TObject::Free(form);
}

TEST_F(KZFormTest, EnglishCodePageSwitchesFontsToTahoma) {
    UseLanguage("437");
    auto form = New<TfrmLeaf>(nullptr);
    EXPECT_EQ(form->lblTitle->Font()->GetName(), "Tahoma");
    EXPECT_EQ(form->lblTitle->Font()->GetCharset(), GB2312_CHARSET);
    TObject::Free(form);
}

// Each row writes a language file for the middle class and one for the leaf class; the leaf's file
// is applied after the middle's, so its frmSample Caption wins, and texts only the middle's file
// names are kept.
TEST_F(KZFormTest, LanguageFilesApplyFromTheGeneralClassToTheSpecificOne) {
    struct Row {
        const char* codePage;
        const char* dir;
        const char* middle;
        const char* leaf;
        const char* title;
        const char* ok;
    };
    const Row rows[] = {
        {"437", "ENG",
         "<frmSample Caption='Middle'><lblTitle Caption='System'/><btnOk "
         "Caption='OK'/></frmSample>",
         "<frmSample Caption='Record count'/>", "System", "OK"},
        {"950", "CHT", "<frmSample Caption='中層'><lblTitle Caption='系統代號'/></frmSample>",
         "<frmSample Caption='資訊筆數查詢作業'/>", "系統代號", "確定"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.dir);
        UseLanguage(r.codePage);
        WriteInstallFile(std::string("MultiLanguage/") + r.dir + "/TfrmMiddle.Lng", r.middle);
        WriteInstallFile(std::string("MultiLanguage/") + r.dir + "/TfrmLeaf.Lng", r.leaf);
        auto form = New<TfrmLeaf>(nullptr);
        // Converts the stored texts before Show; the row for 950 has no btnOk entry, so its
        // expected caption differs from the stored one only through this conversion.
        form->ConvertOnce();
        form->Show();
        EXPECT_EQ(form->Caption(),
                  std::string(r.dir) == "ENG" ? "Record count" : "資訊筆數查詢作業");
        EXPECT_EQ(form->lblTitle->Caption(), r.title);
        EXPECT_EQ(form->btnOk->Caption(), r.ok);
        EXPECT_TRUE(form->Converted);
        TObject::Free(form);
    }
}

TEST_F(KZFormTest, WithoutLanguageFilesTheStoredTextsStay) {
    UseLanguage("437");
    // The language directory exists but holds no files, so every lookup falls back to the stored
    // texts.
    MakeInstallDir("MultiLanguage/ENG");
    auto form = New<TfrmLeaf>(nullptr);
    form->Show();
    EXPECT_EQ(form->lblTitle->Caption(), "系统代号");
    // A missing class file returns the given default.
    EXPECT_EQ(form->GetLangText("TfrmRadical", "sPublicVer", "-普及版"), "-普及版");
    WriteInstallFile("MultiLanguage/ENG/TfrmRadical.Lng", "<x><sPublicVer Msg='-Standard'/></x>");
    // The file written after the first lookup is read on the next call: the missing file was not
    // remembered as missing, and the Msg attribute of the named element is returned.
    EXPECT_EQ(form->GetLangText("TfrmRadical", "sPublicVer", "-普及版"), "-Standard");
    TObject::Free(form);
}

}  // namespace
}  // namespace kz
