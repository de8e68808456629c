// The select panel in the user's language: a new panel takes the texts of its own language
// file (or its built-in ones, shown as the interface wants them), a form's language file
// overrides them per panel, and under traditional Chinese every text it shows ends up
// traditional after the form's conversion.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/conditions/select_panel.h"
#include "framework/forms/kz_form.h"
#include "framework/language/code_converter.h"
#include "platform/vcl/forms.h"
#include "tests/framework/data/test_install.h"

namespace kz {

// A program window with two panels: its language file addresses sp01; sp02 keeps what the
// program gives it (simplified Chinese, as programs are written).
class TfrmPanelHost : public TKZForm {
    KZ_CLASS(TfrmPanelHost, TKZForm)
  public:
    explicit TfrmPanelHost(TComponent* owner) : TKZForm(owner) {
        SetName("frmPanelHost");
        SetBounds(0, 0, 640, 480);
        sp01 = new TSelectPanel(this);
        sp01->SetName("sp01");
        sp01->SetParent(this);
        sp01->SetCaption("选择文档编号");
        sp02 = new TSelectPanel(this);
        sp02->SetName("sp02");
        sp02->SetParent(this);
        sp02->SetTop(120);
        sp02->SetCaption("单据类别");
        TStringList captions{"类别", "说明"};
        sp02->SetColumnCaptions(&captions);
        sp02->DeleteButton()->SetHint("删除这一类别");
    }
    TSelectPanel* sp01;
    TSelectPanel* sp02;
};
KZ_DEFINE_CLASS(TfrmPanelHost, TKZForm)
void TfrmPanelHost::DescribeClass(TClassBuilder<TfrmPanelHost>&) {}

namespace {

namespace fs = std::filesystem;

struct Language {
    const char* codePage;
    const char* dir;
};
constexpr Language kCHS{"936", "CHS"};
constexpr Language kCHT{"950", "CHT"};
constexpr Language kENG{"437", "ENG"};

// What a panel shows: its caption, the mode switch's word, the two lines of each bound word
// list (as the labels show them), and the hint of each child by TSelectPanelChild.
struct Shown {
    std::string caption;
    std::string hintWord;
    std::array<std::string, 2> begin;
    std::array<std::string, 2> final;
    std::array<std::string, kSelectPanelChildCount> hints;
};

const char* const kChildNames[kSelectPanelChildCount] = {
    "TypeCheck", "BeginEdit",  "BeginButton",  "EndEdit",    "EndButton",
    "ItemList",  "ListButton", "DeleteButton", "ClearButton"};

// The texts a new panel starts with in each language (the caption is the group box's, empty).
const Shown kChinese{"",
                     "区间选择",
                     {"起", "起"},
                     {"止", "止"},
                     {"用户自定输入方式", "区间选择-起始信息", "区间选择-起始信息开窗",
                      "区间选择-截止信息", "区间选择-截止信息开窗", "多选-己选择的信息",
                      "多选-信息开窗", "多选-删除一笔信息", "多选-删除己选信息"}};
const Shown kTraditional{"",
                         "區間選擇",
                         {"起", "起"},
                         {"止", "止"},
                         {"用戶自定輸入方式", "區間選擇-起始信息", "區間選擇-起始信息開窗",
                          "區間選擇-截止信息", "區間選擇-截止信息開窗", "多選-己選擇的信息",
                          "多選-信息開窗", "多選-刪除一筆信息", "多選-刪除己選信息"}};
const Shown kEnglish{
    "",
    "Range",
    {"From", "From"},
    {"To", "To"},
    {"Switch between a range and a list", "Range: from", "Range: look up the from value",
     "Range: to", "Range: look up the to value", "List: the chosen values", "List: look up values",
     "List: delete one value", "List: delete the chosen values"}};

// What the panel shows, read from the controls that show it.
Shown ShownBy(TSelectPanel* panel) {
    Shown s;
    s.caption = panel->Caption();
    s.hintWord = panel->TypeCheck()->Caption();
    // Line 0 labels the horizontal range, line 1 the vertical one.
    const bool vertical = panel->UseVertical();
    for (int line = 0; line < 2; ++line) {
        panel->SetUseVertical(line == 1);
        s.begin[line] = panel->BeginLabel()->Caption();
        s.final[line] = panel->EndLabel()->Caption();
    }
    panel->SetUseVertical(vertical);
    for (int i = 0; i < kSelectPanelChildCount; ++i)
        s.hints[i] = panel->Child(static_cast<TSelectPanelChild>(i))->Hint();
    return s;
}

void ExpectShows(TSelectPanel* panel, const Shown& expected) {
    // The properties hold what the controls show.
    EXPECT_EQ(panel->HintWord(), expected.hintWord);
    ASSERT_GE(panel->BeginWords()->Count(), 2);
    ASSERT_GE(panel->FinalWords()->Count(), 2);
    ASSERT_GE(panel->ChildHints()->Count(), kSelectPanelChildCount);
    Shown shown = ShownBy(panel);
    EXPECT_EQ(shown.caption, expected.caption);
    EXPECT_EQ(shown.hintWord, expected.hintWord);
    for (int line = 0; line < 2; ++line) {
        SCOPED_TRACE("line " + std::to_string(line));
        EXPECT_EQ(panel->BeginWords()->Get(line), expected.begin[line]);
        EXPECT_EQ(shown.begin[line], expected.begin[line]);
        EXPECT_EQ(panel->FinalWords()->Get(line), expected.final[line]);
        EXPECT_EQ(shown.final[line], expected.final[line]);
    }
    for (int i = 0; i < kSelectPanelChildCount; ++i)
        EXPECT_EQ(shown.hints[i], expected.hints[i]) << kChildNames[i];
}

// Every text the panel shows or holds for showing, named.
std::vector<std::pair<std::string, std::string>> TextsOf(TSelectPanel* panel) {
    std::vector<std::pair<std::string, std::string>> texts;
    Shown s = ShownBy(panel);
    texts.emplace_back("Caption", s.caption);
    texts.emplace_back("TypeCheck.Caption", s.hintWord);
    for (int line = 0; line < 2; ++line) {
        texts.emplace_back("BeginLabel.Caption", s.begin[line]);
        texts.emplace_back("EndLabel.Caption", s.final[line]);
    }
    for (int i = 0; i < kSelectPanelChildCount; ++i)
        texts.emplace_back(std::string(kChildNames[i]) + ".Hint", s.hints[i]);
    texts.emplace_back("HintWord", panel->HintWord());
    for (auto [name, lines] : {std::pair{"BeginWords", panel->BeginWords()},
                               std::pair{"FinalWords", panel->FinalWords()},
                               std::pair{"ChildHints", panel->ChildHints()},
                               std::pair{"ColumnCaptions", panel->ColumnCaptions()}})
        for (int i = 0; i < lines->Count(); ++i)
            texts.emplace_back(std::string(name) + "_" + std::to_string(i), lines->Get(i));
    return texts;
}

class SelectPanelLanguageTest : public test::InstallFixture {
  protected:
    void SetUp() override {
        InstallFixture::SetUp();
        const char* data = std::getenv("KZ_TEST_DATA");
        ASSERT_NE(data, nullptr) << "KZ_TEST_DATA names the installation template";
        fs::copy(fs::path(data) / "MultiLanguage", Path("kzn/MultiLanguage"),
                 fs::copy_options::recursive);
        fs::copy_file(fs::path(data) / "Language", Path("kzn/Language"));
        host = New<TForm>(nullptr);
        host->SetBounds(0, 0, 640, 480);
    }

    void TearDown() override {
        TObject::Free(host);
        Application()->ProcessMessages();
        InstallFixture::TearDown();
    }

    void UseLanguage(const Language& language) {
        WriteInstallFile("KeystoneC.ini", std::string("[CodePage]\nUICodePage=") +
                                              language.codePage + "\nDBCodePage=936\n");
    }

    std::string LanguageFile(const Language& language, const std::string& unit) const {
        return std::string("MultiLanguage/") + language.dir + "/" + unit + ".Lng";
    }

    TSelectPanel* NewPanel() {
        auto panel = new TSelectPanel(host);
        panel->SetParent(host);
        panel->SetBounds(10, 10, 353, 105);
        return panel;
    }

    // Under traditional Chinese no text may hold a character the GB to BIG5 conversion
    // would still change.
    static void ExpectTraditional(TSelectPanel* panel) {
        TCodeConverter oracle(nullptr);
        ASSERT_NE(oracle.Translator(), nullptr);
        for (const auto& [name, text] : TextsOf(panel))
            EXPECT_EQ(oracle.GbToBig5Text(text), text) << name;
    }

    TForm* host = nullptr;
};

TEST_F(SelectPanelLanguageTest, NewPanelShowsTheTextsOfItsLanguageFile) {
    const std::pair<Language, const Shown*> rows[] = {
        {kCHS, &kChinese}, {kCHT, &kTraditional}, {kENG, &kEnglish}};
    for (const auto& [language, expected] : rows) {
        SCOPED_TRACE(language.dir);
        UseLanguage(language);
        TSelectPanel* panel = NewPanel();
        ExpectShows(panel, *expected);
        if (std::string_view(language.dir) == "CHT") ExpectTraditional(panel);
        // The mode switch and the list show the same texts in every style.
        panel->SetStyle(sp_UserChoice);
        EXPECT_EQ(panel->TypeCheck()->Caption(), expected->hintWord);
        panel->SetStyle(sp_Discrete);
        EXPECT_EQ(panel->ItemList()->Hint(), expected->hints[5]);
        TObject::Free(panel);
    }
}

TEST_F(SelectPanelLanguageTest, MessagesTheFileLacksKeepTheBuiltInTextsAsTheInterfaceShowsThem) {
    // A file with some messages: those it has win, an empty message included; an element
    // without Msg counts as missing.
    const std::string partial =
        "<?xml version='1.0' encoding='UTF-8'?><TSelectPanel><Messages>"
        "<sHintWord Msg='HW'/><sFinalWord Msg='FW'/><sChildHint2 Msg=''/>"
        "<sChildHint7 Text='no message'/><sChildHint8 Msg='CH8'/></Messages></TSelectPanel>";
    auto partially = [](Shown s) {
        s.hintWord = "HW";
        s.final = {"FW", "FW"};
        s.hints[2] = "";
        s.hints[8] = "CH8";
        return s;
    };
    struct Row {
        Language language;
        const char* file;  // nullptr: no file
        Shown expected;
    };
    const Row rows[] = {
        {kCHS, nullptr, kChinese},
        {kCHT, nullptr, kTraditional},
        {kENG, nullptr, kChinese},
        {kCHS, "<TSelectPanel><Messages><sHintWord Msg='x'/>", kChinese},  // broken XML
        {kCHT, "<TSelectPanel><Messages><sHintWord Msg='x'/>", kTraditional},
        {kCHS, partial.c_str(), partially(kChinese)},
        {kCHT, partial.c_str(), partially(kTraditional)},
        {kENG, partial.c_str(), partially(kChinese)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.language.dir) + (r.file ? " " + std::string(r.file) : ""));
        UseLanguage(r.language);
        std::string file = LanguageFile(r.language, "TSelectPanel");
        if (r.file)
            WriteInstallFile(file, r.file);
        else
            fs::remove(Path("kzn/" + file));
        TSelectPanel* panel = NewPanel();
        ExpectShows(panel, r.expected);
        if (std::string_view(r.language.dir) == "CHT") ExpectTraditional(panel);
        TObject::Free(panel);
    }
}

TEST_F(SelectPanelLanguageTest, FormFileOverridesThePanelsTextsAndTheConversionReachesAll) {
    struct Row {
        Language language;
        const char* element;  // the form file's element for sp01
        Shown sp01;
        Shown sp02;
        const char* columns;  // sp02's column captions
    };
    auto with = [](Shown s, const char* caption, const char* hintWord, const char* begin0,
                   const char* final1, const char* hint3, const char* hint7, const char* hint8) {
        s.caption = caption;
        if (hintWord) s.hintWord = hintWord;
        if (begin0) s.begin[0] = begin0;
        if (final1) s.final[1] = final1;
        if (hint3) s.hints[3] = hint3;
        if (hint7) s.hints[7] = hint7;
        if (hint8) s.hints[8] = hint8;
        return s;
    };
    const Row rows[] = {
        {kCHS,
         "<sp01 Caption='单据编号' HintWord='编号区间' BeginWords_0='自' FinalWords_1='至' "
         "ChildHints_3='[F2]查单据编号' ChildHints_8='清除全部编号'/>",
         with(kChinese, "单据编号", "编号区间", "自", "至", "[F2]查单据编号", nullptr,
              "清除全部编号"),
         with(kChinese, "单据类别", nullptr, nullptr, nullptr, nullptr, "删除这一类别", nullptr),
         "类别,说明"},
        // A traditional file with a text left in simplified characters: the form's
        // conversion still shows it in traditional ones.
        {kCHT,
         "<sp01 Caption='單據編號' HintWord='編號區間' BeginWords_0='自' FinalWords_1='至' "
         "ChildHints_3='[F2]查单据编号' ChildHints_8='清除全部編號'/>",
         with(kTraditional, "單據編號", "編號區間", "自", "至", "[F2]查單據編號", nullptr,
              "清除全部編號"),
         with(kTraditional, "單據類別", nullptr, nullptr, nullptr, nullptr, "刪除這一類別",
              nullptr),
         "類別,說明"},
        {kENG,
         "<sp01 Caption='Document number' HintWord='Number range' BeginWords_0='From no.' "
         "FinalWords_1='Up to' ChildHints_3='[F2] Look up numbers' "
         "ChildHints_8='Clear all numbers'/>",
         with(kEnglish, "Document number", "Number range", "From no.", "Up to",
              "[F2] Look up numbers", nullptr, "Clear all numbers"),
         // The program's own texts have no English in any file: they stay as written.
         with(kEnglish, "单据类别", nullptr, nullptr, nullptr, nullptr, "删除这一类别", nullptr),
         "类别,说明"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.language.dir);
        UseLanguage(r.language);
        WriteInstallFile(LanguageFile(r.language, "TfrmPanelHost"),
                         std::string("<?xml version='1.0' encoding='UTF-8'?><TfrmPanelHost>"
                                     "<Components>") +
                             r.element + "</Components></TfrmPanelHost>");
        auto form = New<TfrmPanelHost>(nullptr);
        // As a program window opens: its own texts converted, translated, everything
        // converted again; it translates once only, not again when shown.
        form->ConvertOnce();
        form->TranslateSelf(true);
        form->KzConverter()->ConvertForm(form);
        form->TranslateOnShow = false;
        form->Show();
        {
            SCOPED_TRACE("sp01");
            ExpectShows(form->sp01, r.sp01);
        }
        {
            SCOPED_TRACE("sp02");
            ExpectShows(form->sp02, r.sp02);
            EXPECT_EQ(form->sp02->ColumnCaptions()->CommaText(), r.columns);
        }
        if (std::string_view(r.language.dir) == "CHT") {
            ExpectTraditional(form->sp01);
            ExpectTraditional(form->sp02);
        }
        TObject::Free(form);
    }
}

}  // namespace
}  // namespace kz
