// The language files shipped with the installation: every file loads through the language
// controller in each language, every text the framework looks up is there with its Chinese
// default, the three languages carry the same elements and attributes, and the traditional
// Chinese files are the code-table conversion of the simplified ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "framework/conditions/select_panel.h"
#include "framework/data/lang_message.h"
#include "framework/forms/frm_base.h"
#include "framework/forms/kz_form.h"
#include "framework/forms/options_form.h"
#include "framework/language/language_controller.h"
#include "framework/language/translator.h"
#include "platform/rtl/properties.h"
#include "platform/rtl/sysutils.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/stdctrls.h"
#include "platform/vcl/stdctrls_lists.h"
#include "tests/framework/data/test_install.h"

namespace kz {
namespace {

namespace fs = std::filesystem;

struct Language {
    const char* codePage;
    const char* dir;
};
// Pairs the code page written to the settings file with the directory under MultiLanguage that
// holds that language's files; kLanguages[0] is the simplified Chinese entry, which later tests
// use as the reference.
constexpr Language kLanguages[] = {{"936", "CHS"}, {"950", "CHT"}, {"437", "ENG"}};

// Texts looked up by section (the file) and identifier, with the default built into the code.
struct Message {
    const char* section;
    const char* id;
    // The default built into the code: the CHS file must hold exactly this text, the CHT file its
    // code-table conversion, and every language the same format placeholders.
    const char* chinese;
};
// Each section named here must also ship as a CHS file, which EveryLanguageShipsTheSameFiles
// checks before any text is looked up.
const Message kMessages[] = {
    {"TfrmRadical", "sPublicVer", "-普及版"},
    {"TdmRadical", "sCompany", "公司编号"},
    {"TdmRadical", "sCreator", "录入者"},
    {"TdmRadical", "sGroup", "组编号"},
    {"TdmRadical", "sCreateDate", "录入日期"},
    {"TdmRadical", "sModifier", "更改者"},
    {"TdmRadical", "sModiDate", "更改日期"},
    {"TdmRadical", "sFlag", "标识"},
    {"TdmSingle", "sFailedSave", "保存失败"},
    {"TdmSingle", "sFailedCreateExcell", "创建新的 EXCEL 文件"},
    {"TdmSingle", "sConvertStat", "查询结果转 Excel 文件进度"},
    {"TdmSingle", "sCreateDirError", "创建目录%s失败!"},
    {"TdmSingle", "sOpenDoc", "转出文档: \r%s\r\r是否打开文档?"},
    {"TdmSingle", "sSaveAsError", "保存为----> %s 失败!"},
    {"TfrmSingle", "sUdfFieldDisplay", "自定义项%d"},
    {"TfrmSingle", "sUDFError", "自定义栏位(%s)赋值错误，可能是类型不匹配！！"},
    {"TfrmSingle", "sGridHint", "按住CTRL并单击鼠标以跟踪链接"},
    {"TfrmSingle", "sCancelDefaultFormat", "是否要取消本机默认格式?"},
    {"TfrmSingle", "sSetDefaultFormat", "将格式[%s]设为本机默认格式?"},
    {"TfrmSingle", "sUpdError", "更新失败!"},
    {"TfrmKzQuery", "sDefine0", "字段"},
    {"TfrmKzQuery", "sDefine2", "To PR:请先设置 F2Option[%s]的开窗值!!"},
    {"TfrmKzQuery", "sDefine4", "To PR:F2Option[%s]的开窗值设置错误!!"},
    {"TfrmKzQuery", "sDefine7", "开窗种类指定错误"},
    {"TfrmKzQuery", "sDefine8", "后端运行失败."},
    {"TfrmKzQuery", "sDefine9", "没有任何符合的信息."},
    {"TfrmKzQuery", "sDefine10", "TO PR: 请先设置 SelectPanel 的 ColumnCaptions"},
    {"TfrmKzQuery", "sDefine11", "判断日期的函数第一个参数错误, 只能传下列三种物件:"},
    {"TfrmDocuCondition", "sProjNameEmpty", "方案名不可空白!"},
    {"TfrmDocuCondition", "sReplaceProj", "此方案名已存在！是否将原来的方案替换为此方案?"},
    {"TSelectPanel", "sHintWord", "区间选择"},
    {"TSelectPanel", "sBeginWord", "起"},
    {"TSelectPanel", "sFinalWord", "止"},
    {"TSelectPanel", "sChildHint0", "用户自定输入方式"},
    {"TSelectPanel", "sChildHint1", "区间选择-起始信息"},
    {"TSelectPanel", "sChildHint2", "区间选择-起始信息开窗"},
    {"TSelectPanel", "sChildHint3", "区间选择-截止信息"},
    {"TSelectPanel", "sChildHint4", "区间选择-截止信息开窗"},
    {"TSelectPanel", "sChildHint5", "多选-己选择的信息"},
    {"TSelectPanel", "sChildHint6", "多选-信息开窗"},
    {"TSelectPanel", "sChildHint7", "多选-删除一笔信息"},
    {"TSelectPanel", "sChildHint8", "多选-删除己选信息"},
};

// Texts of a program window's components: in Chinese the file repeats what the window stores.
struct ComponentText {
    const char* file;
    const char* component;  // empty: the root element, i.e. the window itself
    const char* attribute;
    // Compared exactly, so the tab and stored value in list lines, and the single blank of the
    // last hint, are part of the expected text.
    const char* chinese;
};
// Only the Chinese files are checked against these entries; the other languages must match their
// element and attribute paths, as LanguagesCarryTheSameElementsAndAttributes checks.
const ComponentText kComponentTexts[] = {
    {"TfrmCntq08", "", "Caption", "信息笔数查询作业"},
    {"TColorQBEForm", "", "Caption", "颜色筛选"},
    {"TColorQBEForm", "chkColorManage", "Caption", "启用颜色管理"},
    {"TColorQBEForm", "BBOK", "Caption", "确定(&O)"},
    {"TColorQBEForm", "BBCancel", "Caption", "取消(&C)"},
    {"TfrmCntq08", "ts01", "Caption", "查信息笔数"},
    {"TfrmCntq08", "sp01", "Caption", "选择文档编号"},
    {"TfrmCntq08", "sp01", "HintWord", "区间选择"},
    {"TfrmCntq08", "sp01", "BeginWords_0", "起"},
    {"TfrmCntq08", "sp01", "BeginWords_1", "起"},
    {"TfrmCntq08", "sp01", "FinalWords_0", "止"},
    {"TfrmCntq08", "sp01", "FinalWords_1", "止"},
    {"TfrmCntq08", "sp01", "ChildHints_0", "用户自定输入方式"},
    {"TfrmCntq08", "sp01", "ChildHints_1", "[F2]文档信息查询"},
    {"TfrmCntq08", "sp01", "ChildHints_2", "文档信息查询"},
    {"TfrmCntq08", "sp01", "ChildHints_3", "[F2]文档信息查询"},
    {"TfrmCntq08", "sp01", "ChildHints_4", "文档信息查询"},
    {"TfrmCntq08", "sp01", "ChildHints_5", "多选-己选择的信息"},
    {"TfrmCntq08", "sp01", "ChildHints_6", "多选-信息开窗"},
    {"TfrmCntq08", "sp01", "ChildHints_7", "多选-删除一笔信息"},
    {"TfrmCntq08", "sp01", "ChildHints_8", "多选-删除己选信息"},
    {"TfrmCntq08", "sp01", "ChildHints_9", " "},
    {"TfrmCntq08", "cboMC003G", "Items_0", "1.主档单头\t1"},
    {"TfrmCntq08", "cboMC003G", "Items_1", "2.主档单身\t2"},
    {"TfrmCntq08", "cboMC003G", "Items_2", "3.交易单头档\t3"},
    {"TfrmCntq08", "cboMC003G", "Items_3", "4.交易单身档\t4"},
    {"TfrmCntq08", "cboMC003G", "Items_4", "5.交易记录档\t5"},
    {"TfrmCntq08", "cboMC003G", "Items_5", "6.月档或统计档\t6"},
    {"TfrmCntq08", "cboMC003G", "Items_6", "7.系统文档\t7"},
    {"TfrmCntq08", "cboMC003G", "Items_7", "8.其他\t8"},
};

// The format placeholders of a text in order ("%s", "%d", "%5.2f").
std::vector<std::string> Placeholders(const std::string& text) {
    std::vector<std::string> found;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        size_t j = i + 1;
        // Skips flags, widths and precision. For "%5.2f", j stops at 'f' and "%5.2f" is kept; for
        // "%%", j stops at the second '%' and "%%" is kept as one entry.
        while (j < text.size() &&
               std::string_view("-0123456789.:").find(text[j]) != std::string::npos)
            ++j;
        // A '%' that ends the text has no conversion letter and is dropped; setting i to j below
        // keeps the letter from being scanned again as a start.
        if (j < text.size()) found.push_back(text.substr(i, j - i + 1));
        i = j;
    }
    return found;
}

// What follows the tab of a list line: the stored value, the same in every language.
std::string StoredValue(const std::string& text) {
    size_t tab = text.find('\t');
    // The tab stays in the result: "5.交易记录档\t5" gives "\t5". A line without a tab gives the empty
    // text, so it never equals a line whose value after the tab is empty ("\t").
    return tab == std::string::npos ? std::string() : text.substr(tab);
}

// The traditional text of a simplified one, character by character through the code tables;
// a character the tables cannot convert fails the test, naming it.
std::string ToTraditional(const TTranslator& translator, const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        // n is used as the byte length of one character: the character is cut out and i moves past
        // it, so a multibyte character always reaches GBtoBIG5 whole.
        size_t n = Utf8Offset(std::string_view(text).substr(i), 1);
        std::string ch = text.substr(i, n);
        i += n;
        // Single-byte characters are copied unchanged, so markup, attribute names, digits and
        // ASCII punctuation, including a real '?', never reach the code table.
        if (ch.size() == 1) {
            out += ch;
            continue;
        }
        std::string converted = translator.GBtoBIG5(ch);
        // ADD_FAILURE does not stop the test, so conversion goes on and every unconvertible
        // character is reported in one run.
        if (converted == "?") ADD_FAILURE() << "the code table cannot convert " << ch;
        out += converted;
    }
    return out;
}

// Used to require English texts to hold no byte at or above 0x80; the empty text counts as ASCII,
// which is why callers check blankness separately.
bool IsAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Every attribute of a document as "element/element@attribute" in document order.
std::vector<std::string> AttributePaths(const pugi::xml_node& node, const std::string& prefix) {
    // Elements are listed too, each followed by its attributes and then its descendants: <A
    // x="1"><B/></A> gives /A, /A@x, /A/B. Comparing two such lists checks names, nesting, order
    // and counts at once; repeated sibling names give repeated paths.
    std::vector<std::string> paths;
    for (pugi::xml_node child : node.children()) {
        // Text, comments and declarations are skipped, so translated content between tags cannot
        // change the list.
        if (child.type() != pugi::node_element) continue;
        std::string path = prefix + "/" + child.name();
        paths.push_back(path);
        for (pugi::xml_attribute a : child.attributes())
            paths.push_back(path + "@" + a.name());
        for (std::string& p : AttributePaths(child, path))
            paths.push_back(std::move(p));
    }
    return paths;
}

class LanguageFilesTest : public test::InstallFixture {
  protected:
    void SetUp() override {
        // Each test works on a fresh installation from InstallFixture. The shipped files are
        // copied into it so the controller finds them under its own path, while shipped_ keeps
        // pointing at the template for direct reads.
        InstallFixture::SetUp();
        const char* data = std::getenv("KZ_TEST_DATA");
        // A failed ASSERT in SetUp ends the test before its body runs, so no test reads from a
        // missing template.
        ASSERT_NE(data, nullptr) << "KZ_TEST_DATA names the installation template";
        shipped_ = fs::path(data) / "MultiLanguage";
        ASSERT_TRUE(fs::is_directory(shipped_)) << shipped_;
        fs::copy(shipped_, Path("kzn/MultiLanguage"), fs::copy_options::recursive);
        fs::copy_file(fs::path(data) / "Language", Path("kzn/Language"));
    }

    void UseLanguage(const Language& language) {
        // Rewrites the whole settings file with only the UI code page. The FileName check in
        // EveryFileLoadsThroughTheLanguageController expects the controller's directory to follow
        // this value.
        WriteInstallFile("KeystoneC.ini",
                         std::string("[CodePage]\nUICodePage=") + language.codePage + "\n");
    }

    // The file names (without ".Lng") shipped for one language.
    std::set<std::string> Sections(const char* dir) const {
        std::set<std::string> names;
        // The scan is not recursive, and the extension must be exactly .Lng; the stem is the
        // section name, which is also the package name and the expected root element.
        for (const auto& entry : fs::directory_iterator(shipped_ / dir))
            if (entry.path().extension() == ".Lng") names.insert(entry.path().stem().string());
        return names;
    }

    // The template's MultiLanguage directory; tests that compare files read it directly, without
    // the controller.
    fs::path shipped_;
};

TEST_F(LanguageFilesTest, EveryLanguageShipsTheSameFiles) {
    std::set<std::string> chinese = Sections("CHS");
    // The sections every window and data module needs, plus every section named in kMessages, must
    // ship in Chinese; the other two directories must then hold exactly the same names, no more
    // and no fewer.
    for (const char* required : {"TKZForm", "TfrmRadical", "TdmRadical", "TSelectPanel"})
        EXPECT_TRUE(chinese.count(required)) << required;
    for (const Message& m : kMessages)
        EXPECT_TRUE(chinese.count(m.section)) << m.section;
    EXPECT_EQ(Sections("CHT"), chinese);
    EXPECT_EQ(Sections("ENG"), chinese);
}

TEST_F(LanguageFilesTest, EveryFileLoadsThroughTheLanguageController) {
    for (const Language& language : kLanguages) {
        UseLanguage(language);
        for (const std::string& section : Sections(language.dir)) {
            SCOPED_TRACE(std::string(language.dir) + "/" + section);
            // A new controller for each file, so nothing loaded for one section carries into the
            // next.
            TKzLangController controller(nullptr);
            controller.SetLangPackageName(section);
            // The path is fixed before activation: installation root, MultiLanguage, the directory
            // of the code page just written, then the section plus .Lng.
            EXPECT_EQ(controller.FileName(),
                      Install() + "MultiLanguage/" + language.dir + "/" + section + ".Lng");
            EXPECT_NO_THROW(controller.SetActive(true));
            // ASSERT rather than EXPECT, because the next lines dereference the reader and the
            // document.
            ASSERT_TRUE(controller.Active());
            EXPECT_NE(controller.Reader(), nullptr);
            // The root element must carry the section name: TSelectPanel.Lng must have the root
            // TSelectPanel.
            EXPECT_EQ(std::string(controller.Document()->document_element().name()), section);
        }
    }
}

TEST_F(LanguageFilesTest, EveryMessageIsThereInEveryLanguage) {
    TTranslator translator;
    // Passed as the default, so a text absent from the file comes back as this sentinel and is
    // caught, instead of an empty text that might pass the English check.
    const std::string missing = "<missing>";
    for (const Language& language : kLanguages) {
        UseLanguage(language);
        for (const Message& m : kMessages) {
            SCOPED_TRACE(std::string(language.dir) + "/" + m.section + "/" + m.id);
            std::string text = GetLangMessage(false, m.section, m.id, missing);
            ASSERT_NE(text, missing);
            std::string dir = language.dir;
            // The expected text depends on the language: for CHS, the built-in default verbatim;
            // for CHT, its conversion; for ENG, any non-blank ASCII text.
            if (dir == "CHS")
                EXPECT_EQ(text, m.chinese);
            else if (dir == "CHT")
                EXPECT_EQ(text, ToTraditional(translator, m.chinese));
            else
                EXPECT_TRUE(IsAscii(text) && !Trim(text).empty()) << text;
            // Every language must keep the same placeholders in the same order, since callers
            // format with fixed arguments: "创建目录%s失败!" needs exactly one %s in each file.
            EXPECT_EQ(Placeholders(text), Placeholders(m.chinese)) << text;
        }
    }
}

TEST_F(LanguageFilesTest, ChineseComponentTextsRepeatTheStoredOnes) {
    // Chinese only; the other languages are tied to these files through
    // LanguagesCarryTheSameElementsAndAttributes.
    UseLanguage(kLanguages[0]);
    for (const ComponentText& t : kComponentTexts) {
        SCOPED_TRACE(std::string(t.file) + "/" + t.component + "@" + t.attribute);
        TKzLangController controller(nullptr);
        controller.SetLangPackageName(t.file);
        controller.SetActive(true);
        pugi::xml_node root = controller.Document()->document_element();
        // An empty component name selects the root; otherwise //name finds the first element with
        // that name anywhere in the file.
        pugi::xml_node element = *t.component
                                     ? controller.Document()
                                           ->select_node((std::string("//") + t.component).c_str())
                                           .node()
                                     : root;
        ASSERT_TRUE(element);
        // The default keeps a missing attribute from passing, even where the expected text is
        // blank.
        EXPECT_EQ(std::string(element.attribute(t.attribute).as_string("<missing>")), t.chinese);
    }
}

TEST_F(LanguageFilesTest, LanguagesCarryTheSameElementsAndAttributes) {
    for (const std::string& section : Sections("CHS")) {
        SCOPED_TRACE(section);
        pugi::xml_document chinese, traditional, english;
        // Read straight from the template with pugixml rather than through the controller, so the
        // comparison does not depend on the configured code page.
        ASSERT_TRUE(chinese.load_file((shipped_ / "CHS" / (section + ".Lng")).c_str()));
        ASSERT_TRUE(traditional.load_file((shipped_ / "CHT" / (section + ".Lng")).c_str()));
        ASSERT_TRUE(english.load_file((shipped_ / "ENG" / (section + ".Lng")).c_str()));
        std::vector<std::string> paths = AttributePaths(chinese, "");
        // Equal path lists mean every element and attribute exists in all three files, at the same
        // place and in the same order.
        EXPECT_EQ(AttributePaths(traditional, ""), paths);
        EXPECT_EQ(AttributePaths(english, ""), paths);
        for (const std::string& path : paths) {
            size_t at = path.find('@');
            if (at == std::string::npos) continue;
            // Turns a path into XPath: /A/B@x becomes /A/B/@x, which selects the attribute x of B.
            std::string query = path.substr(0, at) + "/@" + path.substr(at + 1);
            std::string zh = chinese.select_node(query.c_str()).attribute().value();
            std::string en = english.select_node(query.c_str()).attribute().value();
            SCOPED_TRACE(path + " = " + en);
            EXPECT_TRUE(IsAscii(en));
            // A blank Chinese text must stay blank in English, and a non-blank one must not become
            // blank; ChildHints_9 is a single blank in both.
            EXPECT_EQ(Trim(en).empty(), Trim(zh).empty());
            EXPECT_EQ(Placeholders(en), Placeholders(zh));
            // The part from the tab on is the stored value, so "5.交易记录档\t5" needs an English line
            // ending in "\t5".
            EXPECT_EQ(StoredValue(en), StoredValue(zh));
        }
    }
}

TEST_F(LanguageFilesTest, TraditionalFilesAreTheConversionOfTheSimplifiedOnes) {
    TTranslator translator;
    for (const std::string& section : Sections("CHS")) {
        SCOPED_TRACE(section);
        // The whole file is converted, markup included; markup is ASCII and passes through
        // unchanged, so only the texts change.
        std::string expected =
            ToTraditional(translator, test::ReadWholeFile(shipped_ / "CHS" / (section + ".Lng")));
        std::string shipped = test::ReadWholeFile(shipped_ / "CHT" / (section + ".Lng"));
        // Byte-for-byte comparison: line endings and whitespace must match as well.
        if (shipped == expected) continue;
        // Leave the converted file beside the test so that it can be reviewed and copied.
        fs::path converted = fs::current_path() / "MultiLanguage-CHT" / (section + ".Lng");
        test::WriteWholeFile(converted, expected);
        ADD_FAILURE() << "CHT/" << section << ".Lng differs from the conversion of CHS/" << section
                      << ".Lng, written to " << converted;
    }
}

// A window with components of the names and kinds the record-count program's file addresses.
class TfrmCntq08 : public TKZForm {
    KZ_CLASS(TfrmCntq08, TKZForm)
  public:
    // Builds the window with the same Chinese texts as the CHS file. The Chinese row below
    // therefore expects them unchanged, while the other rows show the file's texts taking their
    // place.
    explicit TfrmCntq08(TComponent* owner) : TKZForm(owner) {
        SetName("frmCntq08");
        SetCaption("信息笔数查询作业");
        ts01 = new TTabSheet(this);
        ts01->SetName("ts01");
        ts01->SetCaption("查信息笔数");
        cboMC003G = new TComboBox(this);
        cboMC003G->SetName("cboMC003G");
        cboMC003G->SetParent(this);
        cboMC003G->Items()->SetText(
            "1.主档单头\t1\n2.主档单身\t2\n3.交易单头档\t3\n4.交易单身档\t4\n5.交易记录档\t5\n"
            "6.月档或统计档\t6\n7.系统文档\t7\n8.其他\t8\n");
        // A chosen item that translating the list must keep;
        // ProgramWindowTakesItsTextsFromTheShippedFiles checks index 4 afterwards.
        cboMC003G->SetItemIndex(4);
        sp01 = new TSelectPanel(this);
        sp01->SetName("sp01");
        sp01->SetParent(this);
        sp01->SetCaption("选择文档编号");
        // The trailing " \n" makes a tenth line holding one blank, matching ChildHints_9, so the
        // panel holds 10 hints.
        sp01->ChildHints()->SetText(
            "用户自定输入方式\n[F2]文档信息查询\n文档信息查询\n[F2]文档信息查询\n文档信息查询\n"
            "多选-己选择的信息\n多选-信息开窗\n多选-删除一笔信息\n多选-删除己选信息\n \n");
    }
    TTabSheet* ts01;
    TComboBox* cboMC003G;
    TSelectPanel* sp01;
};
// Registers the window class with TKZForm as its base; its own class description below is empty.
KZ_DEFINE_CLASS(TfrmCntq08, TKZForm)
void TfrmCntq08::DescribeClass(TClassBuilder<TfrmCntq08>&) {}

TEST_F(LanguageFilesTest, ProgramWindowTakesItsTextsFromTheShippedFiles) {
    // One language's expected texts. Here the CHT texts are written out instead of converted, so
    // the traditional file is checked against literal text.
    struct Row {
        Language language;
        const char* caption;
        const char* page;
        const char* kind5;
        const char* panel;
        const char* choice;
        const char* from;
        const char* editHint;
        const char* buttonHint;
    };
    const Row rows[] = {
        {kLanguages[0], "信息笔数查询作业", "查信息笔数", "5.交易记录档\t5", "选择文档编号",
         "区间选择", "起", "[F2]文档信息查询", "文档信息查询"},
        {kLanguages[1], "信息筆數查詢作業", "查信息筆數", "5.交易記錄檔\t5", "選擇文檔編號",
         "區間選擇", "起", "[F2]文檔信息查詢", "文檔信息查詢"},
        {kLanguages[2], "Record Count Query", "Record counts", "5.Transaction log\t5",
         "Table number", "Range", "From", "[F2] Look up tables", "Look up tables"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.language.dir);
        UseLanguage(r.language);
        auto form = New<TfrmCntq08>(nullptr);
        // The texts are read after Show, on a window created after the language was written.
        form->Show();
        EXPECT_EQ(form->Caption(), r.caption);
        EXPECT_EQ(form->ts01->Caption(), r.page);
        ASSERT_EQ(form->cboMC003G->Items()->Count(), 8);
        EXPECT_EQ(form->cboMC003G->Items()->Strings(4), r.kind5);
        EXPECT_EQ(form->cboMC003G->ItemIndex(), 4);
        TSelectPanel* panel = form->sp01;
        EXPECT_EQ(panel->Caption(), r.panel);
        EXPECT_EQ(panel->HintWord(), r.choice);
        // The type check box shows the same word as HintWord.
        EXPECT_EQ(panel->TypeCheck()->Caption(), r.choice);
        EXPECT_EQ(panel->BeginWords()->Strings(1), r.from);
        // The counts stay as built: translating replaces texts without adding or dropping lines.
        EXPECT_EQ(panel->FinalWords()->Count(), 2);
        EXPECT_EQ(panel->ChildHints()->Count(), 10);
        EXPECT_EQ(panel->BeginEdit()->Hint(), r.editHint);
        EXPECT_EQ(panel->BeginButton()->Hint(), r.buttonHint);
        EXPECT_EQ(panel->EndEdit()->Hint(), r.editHint);
        EXPECT_EQ(panel->EndButton()->Hint(), r.buttonHint);
        // Freed before the next row, so each language starts from a new window.
        TObject::Free(form);
    }
}

TEST_F(LanguageFilesTest, OptionsDialogStoresWhatItsChineseFileSays) {
    UseLanguage(kLanguages[0]);
    TKzLangController controller(nullptr);
    controller.SetLangPackageName("TfrmOptions");
    controller.SetActive(true);
    // Created without Show, so the dialog still holds its built-in texts, which must equal the
    // Chinese file attribute by attribute.
    auto* dialog = New<TfrmOptions>(nullptr);
    pugi::xml_node root = controller.Document()->document_element();
    EXPECT_EQ(dialog->Caption(), root.attribute("Caption").as_string());
    int checked = 0;
    for (pugi::xml_node element : root.child("Components").children()) {
        SCOPED_TRACE(element.name());
        TComponent* component = dialog->FindComponent(element.name());
        ASSERT_NE(component, nullptr);
        for (pugi::xml_attribute a : element.attributes()) {
            const std::string name = a.name();
            // A prefix test: in Items_3, the number after the six characters of "Items_" is the
            // index, here the fourth line of the list box.
            if (name.rfind("Items_", 0) == 0) {
                auto* list = As<TListBox>(component);
                ASSERT_NE(list, nullptr);
                EXPECT_EQ(list->Items()->Get(std::stoi(name.substr(6))), a.value());
            } else {
                // Any other attribute names a property, read back as text through GetPropText.
                EXPECT_EQ(GetPropText(component, name), a.value()) << name;
            }
            ++checked;
        }
    }
    // At least 20 comparisons, so an empty or missing Components element cannot pass unnoticed.
    EXPECT_GE(checked, 20);
    TObject::Free(dialog);
}

TEST_F(LanguageFilesTest, OptionsDialogTakesItsTextsFromTheShippedFiles) {
    TTranslator translator;
    struct Row {
        Language language;
        std::string caption;
        std::string keepOnAdd;
        std::string amounts;
    };
    const Row rows[] = {
        {kLanguages[0], "选项", "保存后继续录入下一笔(&N)", "金额"},
        {kLanguages[1], ToTraditional(translator, "选项"),
         ToTraditional(translator, "保存后继续录入下一笔(&N)"), ToTraditional(translator, "金额")},
        {kLanguages[2], "Options", "Add the &next record after saving", "Amounts"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.language.dir);
        UseLanguage(r.language);
        auto* dialog = New<TfrmOptions>(nullptr);
        dialog->Show();
        EXPECT_EQ(dialog->Caption(), r.caption);
        EXPECT_EQ(dialog->chkKeepOnAdd->Caption(), r.keepOnAdd);
        EXPECT_EQ(dialog->lstType->Items()->Get(1), r.amounts);
        // Translating the list keeps the plain numbers chosen, with their panel.
        EXPECT_EQ(dialog->lstType->ItemIndex(), 0);
        EXPECT_TRUE(dialog->pnlNumber->Visible());
        EXPECT_FALSE(dialog->pnlMoney->Visible());
        // The examples are the program's, not the file's.
        EXPECT_EQ(dialog->lblNumberExample->Caption(), "9,999,999.900");
        TObject::Free(dialog);
    }
}

TEST_F(LanguageFilesTest, ProgramFormStoresWhatItsChineseFileSaysAndTakesEveryLanguage) {
    // Set for the whole test and reset at its end; TfrmBase is created under it in both halves.
    Application()->HostsPrograms = true;
    UseLanguage(kLanguages[0]);
    TKzLangController controller(nullptr);
    controller.SetLangPackageName("TfrmBase");
    controller.SetActive(true);
    auto* form = New<TfrmBase>(nullptr);
    int checked = 0;
    for (pugi::xml_node element :
         controller.Document()->document_element().child("Components").children()) {
        SCOPED_TRACE(element.name());
        TComponent* component = form->FindComponent(element.name());
        ASSERT_NE(component, nullptr);
        for (pugi::xml_attribute a : element.attributes()) {
            const std::string name = a.name();
            // Names containing a dot are left out; only plain property names are compared.
            if (name.find('.') != std::string::npos) continue;
            EXPECT_EQ(GetPropText(component, name), a.value()) << name;
            ++checked;
        }
    }
    // At least 25 comparisons, for the same reason as the options dialog's minimum of 20.
    EXPECT_GE(checked, 25);
    TObject::Free(form);

    TTranslator translator;
    const std::tuple<Language, std::string, std::string, std::string> rows[] = {
        {kLanguages[0], "保存视图(&G)", "查询", "单据笔数"},
        {kLanguages[1], ToTraditional(translator, "保存视图(&G)"),
         ToTraditional(translator, "查询"), ToTraditional(translator, "单据笔数")},
        {kLanguages[2], "Save &grid view", "Query", "Records"},
    };
    for (const auto& [language, saveView, queryHint, records] : rows) {
        SCOPED_TRACE(language.dir);
        UseLanguage(language);
        form = New<TfrmBase>(nullptr);
        // TranslateSelf(true) translates the window directly, without showing it.
        form->TranslateSelf(true);
        EXPECT_EQ(form->NG->Caption(), saveView);
        EXPECT_EQ(form->btnQuery->Hint(), queryHint);
        // The third status panel's text is translated as well.
        EXPECT_EQ(form->Status->Panels()->Items(2)->Text(), records);
        TObject::Free(form);
    }
    Application()->HostsPrograms = false;
}

}  // namespace
}  // namespace kz
