// The code converter: settings, value conversion both ways, form conversion with its skip
// list, fonts and message boxes.
#include "framework/language/code_converter.h"

#include <gtest/gtest.h>

#include "platform/vcl/forms.h"
#include "tests/framework/data/test_install.h"

namespace kz {
namespace {

class CodeConverterTest : public test::InstallFixture {
  protected:
    // SetACPOverride sets the system code page, and the install file gives the interface and
    // database code pages. A TCodeConverter built afterwards reads all three.
    void UseCodePages(const std::string& ui, const std::string& db, int system) {
        SetACPOverride(system);
        WriteInstallFile("KeystoneC.ini",
                         "[CodePage]\nUICodePage=" + ui + "\nDBCodePage=" + db + "\n");
    }
};

TEST_F(CodeConverterTest, WithoutInterfaceConversionEveryValuePassesUnchanged) {
    // The interface page 936 matches the 936 system, giving UIConvertKind 0 and no translator. The
    // database page 950 differs, giving DBConvertKind 1. Without a translator, even Convert with
    // kind 2 returns its input unchanged.
    UseCodePages("936", "950", 936);
    TCodeConverter conv(nullptr);
    EXPECT_EQ(conv.UIConvertKind, 0);
    EXPECT_EQ(conv.DBConvertKind, 1);
    EXPECT_EQ(conv.Translator(), nullptr);
    EXPECT_EQ(conv.Convert(2, Variant("国")).AsString(), "国");
    EXPECT_EQ(conv.DataToDisplay(Variant("國")).AsString(), "國");
}

TEST_F(CodeConverterTest, TraditionalInterfaceConvertsTextsAndArrays) {
    // Interface 950 on a 936 system gives kind 2 and a translator. ToDisplay turns simplified
    // characters into traditional ones, FromDisplay turns them back, and ASCII passes through
    // unchanged.
    UseCodePages("950", "936", 936);
    TCodeConverter conv(nullptr);
    ASSERT_NE(conv.Translator(), nullptr);
    EXPECT_EQ(conv.UIConvertKind, 2);
    EXPECT_EQ(conv.ToDisplay(Variant("国门说 abc")).AsString(), "國門說 abc");
    EXPECT_EQ(conv.FromDisplay(Variant("國門")).AsString(), "国门");
    EXPECT_EQ(conv.DataToDisplay(Variant("信息")).AsString(), "信息");
    // Non-text values keep their type, and Null stays Null.
    EXPECT_EQ(conv.ToDisplay(Variant(42)).Type(), VarType::Integer);
    EXPECT_TRUE(conv.ToDisplay(Variant::Null()).IsNull());

    Variant grid = VarArrayCreate({0, 1, 0, 1});
    grid.PutElement({0, 0}, Variant("国"));
    grid.PutElement({1, 1}, Variant(7.5));
    // A two-dimensional array is converted element by element into a new array. Numbers pass
    // through unchanged.
    Variant shown = conv.ToDisplay(grid);
    EXPECT_EQ(shown.GetElement({0, 0}).AsString(), "國");
    EXPECT_DOUBLE_EQ(shown.GetElement({1, 1}).AsDouble(), 7.5);
    EXPECT_EQ(grid.GetElement({0, 0}).AsString(), "国");  // the input is left alone

    // Arrays nested inside arrays are converted at every level. A three-dimensional array, by
    // contrast, comes back with its text unconverted.
    Variant nested = VarArrayOf({Variant("门"), VarArrayOf({Variant("说")})});
    Variant out = conv.ToDisplay(nested);
    EXPECT_EQ(out[0].AsString(), "門");
    EXPECT_EQ(out[1][0].AsString(), "說");
    Variant cube = VarArrayCreate({0, 0, 0, 0, 0, 0});
    cube.PutElement({0, 0, 0}, Variant("国"));
    EXPECT_EQ(conv.ToDisplay(cube).GetElement({0, 0, 0}).AsString(), "国");
}

TEST_F(CodeConverterTest, FontsFollowTheKind) {
    struct Row {
        int kind;
        TFontCharset charset;
    };
    // Kinds 2 and 3 take the BIG5 charset and every other kind takes GB2312. The font name is
    // SimSun for all of them.
    for (Row r : {Row{0, GB2312_CHARSET}, Row{1, GB2312_CHARSET}, Row{2, CHINESEBIG5_CHARSET},
                  Row{3, CHINESEBIG5_CHARSET}, Row{4, GB2312_CHARSET}}) {
        TFont font;
        TCodeConverter::ApplyFont(r.kind, &font);
        EXPECT_EQ(font.GetName(), "SimSun");
        EXPECT_EQ(font.GetCharset(), r.charset) << r.kind;
    }
}

class TTwoLabels : public TForm {
  public:
    explicit TTwoLabels(TComponent* owner) : TForm(owner) {
        for (const char* name : {"lbl1", "lbl2", "lbl3"}) {
            auto c = new TWinControl(this);
            c->SetName(name);
            c->SetParent(this);
            c->SetCaption("单头");
            c->SetHint("说明");
        }
        SetCaption("信息笔数查询作业");
    }
};

TEST_F(CodeConverterTest, FormConversionHonoursTheSkipList) {
    UseCodePages("950", "936", 936);
    auto form = New<TTwoLabels>(nullptr);
    auto& conv = *new TCodeConverter(form);  // the form frees it
    // A bare name such as "LBL1" (matched regardless of case) skips every property of that
    // component. A name-property pair skips just that property, so lbl2's Hint is still converted.
    // Even the skipped lbl1 has ParentFont cleared.
    conv.TranslateForm(form, VarArrayOf({Variant("LBL1"), VarArrayOf({"lbl2", "Caption"})}));
    auto c = [&](const char* name) { return As<TControl>(form->FindComponent(name)); };
    EXPECT_EQ(c("lbl1")->Caption(), "单头");
    EXPECT_EQ(c("lbl1")->Hint(), "说明");
    EXPECT_FALSE(c("lbl1")->ParentFont());
    EXPECT_EQ(c("lbl2")->Caption(), "单头");
    EXPECT_EQ(c("lbl2")->Hint(), "說明");
    // lbl3 is not on the skip list, so its caption is converted and its font takes the BIG5
    // charset.
    EXPECT_EQ(c("lbl3")->Caption(), "單頭");
    EXPECT_EQ(c("lbl3")->Font()->GetCharset(), CHINESEBIG5_CHARSET);
    EXPECT_EQ(form->Caption(), "信息笔数查询作业");  // only a BIG5 system converts the caption
    TObject::Free(form);
}

TEST_F(CodeConverterTest, GbInterfaceOnBig5SystemChangesFontsButNoTexts) {
    // GB interface and database pages on a BIG5 system give kind 4. Control fonts become SimSun
    // with GB2312, control captions stay as they are, and the form's own caption is converted.
    UseCodePages("936", "936", 950);
    auto form = New<TTwoLabels>(nullptr);
    auto& conv = *new TCodeConverter(form);  // the form frees it
    EXPECT_EQ(conv.UIConvertKind, 4);
    conv.ConvertForm(form);
    auto label = As<TControl>(form->FindComponent("lbl3"));
    EXPECT_EQ(label->Caption(), "单头");
    EXPECT_EQ(label->Font()->GetName(), "SimSun");
    EXPECT_EQ(label->Font()->GetCharset(), GB2312_CHARSET);
    EXPECT_EQ(form->Caption(), "信息筆數查詢作業");  // the system is BIG5: the caption is
    TObject::Free(form);
}

TEST_F(CodeConverterTest, MessageBoxesCarryTheFormCaptionAndBlanksOnGbSystems) {
    UseCodePages("936", "936", 936);
    auto form = New<TTwoLabels>(nullptr);
    form->WindowState = wsMinimized;
    auto& conv = *new TCodeConverter(form);  // the form frees it
    ScriptedDialogs()->Clear();
    ScriptedDialogs()->Answer(mrNo);
    // A non-empty text is shown with six blanks appended and the form caption as its title, and
    // the scripted mrNo is returned. An empty text shows nothing and returns 0. Showing a box
    // restores a minimized form to normal.
    EXPECT_EQ(conv.ShowMessageBox("删除吗?", mtConfirmation, mbYesNo), mrNo);
    EXPECT_EQ(conv.ShowMessageBox("", mtError, {mbOK}), 0);
    ASSERT_EQ(ScriptedDialogs()->Transcript().size(), 1u);
    const auto& e = ScriptedDialogs()->Transcript()[0];
    EXPECT_EQ(e.Text, "删除吗?      ");
    EXPECT_EQ(e.Caption, "信息笔数查询作业");
    EXPECT_EQ(e.FontName, "SimSun");
    EXPECT_EQ(form->WindowState, wsNormal);
    TObject::Free(form);
}

}  // namespace
}  // namespace kz
