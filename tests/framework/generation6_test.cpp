// The generation-6 framework where it differs from the current one: the data dictionary read
// from the client's cache files, the query-by-example operators, messages and handlers, the
// refusal of a save over restricted sub-heads, the published handlers the forms lack, and the
// page the query form is stored with.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/conditions/qbe_condition.h"
#include "framework/controls/fdb_grid.h"
#include "framework/controls/kz_edits.h"
#include "framework/data/data_dictionary.h"
#include "framework/data/dm_radical.h"
#include "framework/data/dm_single.h"
#include "framework/data/generation.h"
#include "framework/forms/frm_base.h"
#include "framework/forms/frm_kz_query.h"
#include "framework/forms/frm_single.h"
#include "framework/forms/qbe_form.h"
#include "framework/output/ole_excel.h"
#include "platform/db/client_data_set.h"
#include "platform/db/field.h"
#include "platform/rtl/automation.h"
#include "platform/rtl/format.h"
#include "platform/rtl/properties.h"
#include "platform/rtl/sysutils.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/listview.h"

namespace kz::test {
namespace {

// The build fails here unless kGeneration6 is set, so none of these expectations can run against
// the other framework's behaviour.
static_assert(kGeneration6, "this test is built against the generation-6 framework");

// A unique_ptr deleter that releases components through TObject::Free instead of delete. It suits
// components made both with New<> and with plain new.
struct FreeComponent {
    void operator()(TComponent* c) const { TObject::Free(c); }
};

// ---- data dictionary ----------------------------------------------------------------------

class DataDictionaryTest : public ::testing::Test {
  protected:
    // Each test gets its own folder, named from the run's random seed and the test's name. The
    // folder is wiped before it is created so that files left by an earlier run cannot make a Load
    // succeed.
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("kz-dd-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        module_.reset(New<TdmRadical>(nullptr));
        // The module's date settings are fixed before any test runs. Tests compare field masks
        // against module_->DateFieldEditMask() on this same module.
        module_->DateKind = 1;
        module_->DateSeparator = "/";
    }
    // Resetting the module also frees every data set that Body() made, because the module owns
    // them.
    void TearDown() override {
        module_.reset();
        std::filesystem::remove_all(dir_);
    }
    // The trailing slash is needed because callers append file names straight to the folder, and
    // Load is given the folder in this form.
    std::string Folder() const { return dir_.string() + "/"; }

    // Writes a cache file of string columns prefix001..; each row gives the columns in order.
    void WriteFile(const std::string& file, const char* prefix, int columns,
                   const std::vector<std::vector<std::string>>& rows) {
        // The data set has no owner and is freed when it leaves scope, after SaveToFile. Every
        // column is a 40-character string.
        std::unique_ptr<TClientDataSet, FreeComponent> cds(new TClientDataSet(nullptr));
        // "%s%.3d" pads the column number to three digits: prefix "MN" with i=6 gives "MN006", the
        // column DataFilesRoundTripAndRefuseGarbage reads back.
        for (int i = 1; i <= columns; ++i)
            cds->FieldDefs().Add(Format("%s%.3d", {Variant(prefix), Variant(i)}),
                                 TFieldType::ftString, 40);
        cds->CreateDataSet();
        for (const auto& row : rows) {
            cds->Append();
            // Values are set by position, so a row may hold at most `columns` values. Fields that
            // a shorter row leaves out stay empty.
            for (size_t i = 0; i < row.size(); ++i)
                cds->Fields()[static_cast<int>(i)]->SetAsString(row[i]);
            cds->Post();
        }
        cds->SaveToFile(Folder() + file);
    }
    // Going by the assertions, each master line gives the program (compared upper-cased, so
    // "cntq08c" counts), a field name, a number in the fourth column, a kind ("date" or
    // "PERCENT"), a label and a width. Width 0 hides the field, and 99999999 tests the bound. The
    // OTHERPG line must not load.
    void WriteMaster(const std::string& name) {
        WriteFile("DDFM" + name + ".cds", "MN", 9,
                  {{"ADM", "cntq08c", "MC001", "1", "", "表号", "12", "", ""},
                   {"ADM", "CNTQ08C", "MC002", "2", "", "", "0", "", ""},
                   {"ADM", "CNTQ08C", "MC003", "3", "date", "统计日", "10", "", ""},
                   {"ADM", "CNTQ08C", "MC004", "4", "PERCENT", "比率", "99999999", "", ""},
                   {"ADM", "OTHERPG", "MC005", "5", "", "别的程序", "8", "", ""}});
    }
    // The third column matches a master line's fourth column: "1" attaches to MC001 and "3" to
    // MC003. The fifth and sixth columns are the value and its text. The OTHER line belongs to
    // another program and is dropped.
    void WriteDetail(const std::string& name) {
        // Written out of line order: the lists follow MP004.
        WriteFile("DDFD" + name + ".cds", "MP", 6,
                  {{"ADM", "cntq08c", "1", "2", "2", "明细"},
                   {"ADM", "cntq08c", "1", "1", "1", "单头"},
                   {"ADM", "CNTQ08C", "3", "1", "D", "日"},
                   {"ADM", "OTHER", "1", "1", "x", "y"}});
    }
    // A data set with the fields the dictionary names, and one it does not.
    TClientDataSet* Body() {
        // The data set is owned by module_, so callers never free it. MC009 has no dictionary line
        // and serves as the field that must stay untouched.
        auto* cds = new TClientDataSet(module_.get());
        for (const char* n : {"MC001", "MC002", "MC003", "MC004", "MC005", "MC009"})
            cds->FieldDefs().Add(n, TFieldType::ftString, 20);
        cds->CreateDataSet();
        return cds;
    }

    // This folder is removed in both SetUp and TearDown.
    std::filesystem::path dir_;
    // The module supplies the date and percent edit masks that ApplyTo uses, and it owns every
    // data set Body() returns.
    std::unique_ptr<TdmRadical, FreeComponent> module_;
};

TEST_F(DataDictionaryTest, FieldsTakeTheirAttributesFromTheCachedDictionary) {
    WriteMaster("CNTQ08C");
    WriteDetail("CNTQ08C");
    TDDObject dictionary(nullptr);
    // Load is given the folder and the dictionary name. It reads DDFM<name>.cds and DDFD<name>.cds
    // from that folder.
    ASSERT_TRUE(dictionary.Load(Folder(), "CNTQ08C"));
    // The master lines of this dictionary only (its name compared upper-cased).
    EXPECT_EQ(dictionary.FindField("MC005"), nullptr);
    // The field lookup ignores case, so "mc001" finds MC001. Its two detail lines come back joined
    // with ';' in MP004 order ("1;2"), with the texts in the same order, even though the lines
    // were written reversed.
    const TDDField* first = dictionary.FindField("mc001");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Values, "1;2");
    EXPECT_EQ(first->Texts, "单头;明细");
    ASSERT_NE(dictionary.FindField("MC003"), nullptr);
    EXPECT_EQ(dictionary.FindField("MC003")->Values, "D");

    TClientDataSet* body = Body();
    // The label of MC009 is captured first, so the test can show that ApplyTo leaves a field with
    // no dictionary line alone.
    const std::string before = body->FieldByName("MC009")->DisplayLabel();
    // The count of 4 matches the four lines of this program, MC001 to MC004. MC005's line belongs
    // to another program, and MC009 has no line at all.
    EXPECT_EQ(dictionary.ApplyTo(body, module_.get()), 4);
    TField* table = body->FieldByName("MC001");
    EXPECT_EQ(table->DisplayLabel(), "表号");
    EXPECT_EQ(table->DisplayWidth(), 12);
    // Width 0 hides; an empty label keeps the field's own.
    EXPECT_FALSE(body->FieldByName("MC002")->Visible());
    EXPECT_EQ(body->FieldByName("MC002")->DisplayLabel(), "MC002");
    // The "date" kind gets the module's date mask, and "PERCENT" gets its percent mask.
    EXPECT_EQ(body->FieldByName("MC003")->EditMask, module_->DateFieldEditMask());
    EXPECT_EQ(body->FieldByName("MC004")->EditMask, module_->PercentFieldEditMask());
    // A width beyond any screen is bounded.
    EXPECT_LE(body->FieldByName("MC004")->DisplayWidth(), 1000);
    // MC005 keeps its default visibility because its line belongs to OTHERPG.
    EXPECT_TRUE(body->FieldByName("MC005")->Visible());
    EXPECT_EQ(body->FieldByName("MC009")->DisplayLabel(), before);
}

// Each case rebuilds the folder from scratch, so files written for one case cannot satisfy the
// next.
TEST_F(DataDictionaryTest, TheDictionaryNeedsBothFilesIntact) {
    struct Case {
        const char* what;
        bool master, detail, damagedDetail;
    };
    for (const Case& c :
         {Case{"master only", true, false, false}, Case{"detail only", false, true, false},
          Case{"damaged detail", true, false, true}, Case{"neither", false, false, false}}) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        if (c.master) WriteMaster("CNTQ08C");
        if (c.detail) WriteDetail("CNTQ08C");
        // The master is written normally, but the detail file holds plain text that is not a data
        // packet.
        if (c.damagedDetail) std::ofstream(Folder() + "DDFDCNTQ08C.cds") << "not a packet";
        TDDObject dictionary(nullptr);
        // A failed Load leaves the dictionary unloaded. ApplyTo then changes nothing and returns
        // 0.
        EXPECT_FALSE(dictionary.Load(Folder(), "CNTQ08C"));
        EXPECT_FALSE(dictionary.Loaded());
        // Data sets from Body() collect under module_ across the cases, and all of them are freed
        // in TearDown.
        TClientDataSet* body = Body();
        EXPECT_EQ(dictionary.ApplyTo(body, module_.get()), 0);
        EXPECT_EQ(body->FieldByName("MC001")->DisplayLabel(), "MC001");
    }
}

// The five master lines and the label in MN006 read back exactly as written. A missing file and a
// garbage file both throw EDatabaseError instead of giving an empty set.
TEST_F(DataDictionaryTest, DataFilesRoundTripAndRefuseGarbage) {
    WriteMaster("X");
    std::unique_ptr<TClientDataSet, FreeComponent> cds(new TClientDataSet(nullptr));
    cds->LoadFromFile(Folder() + "DDFMX.cds");
    EXPECT_EQ(cds->RecordCount(), 5);
    EXPECT_EQ(cds->FieldByName("MN006")->AsString(), "表号");
    EXPECT_THROW(cds->LoadFromFile(Folder() + "missing.cds"), EDatabaseError);
    // This writes 64 bytes of 0xFF, which do not form a valid packet.
    std::ofstream(Folder() + "bad.cds") << std::string(64, '\xff');
    EXPECT_THROW(cds->LoadFromFile(Folder() + "bad.cds"), EDatabaseError);
}

TEST(Generation6Classes, OwnClassesAreRegistered) {
    // Both classes can be looked up by name, so they are registered.
    EXPECT_NE(FindClass("TDDObject"), nullptr);
    EXPECT_NE(FindClass("TDDField"), nullptr);
}

// ---- query by example -----------------------------------------------------------------------

TEST(Generation6QBE, OperatorsAndTheConditionsTheyWrite) {
    // Every operator is shown as its own code. This order fixes the OperatorIndex values used
    // below: 5 is "<>", 6 is "LIKE" and 7 is "IN".
    std::vector<std::string> codes;
    for (const auto& [display, code] : DefaultQBEOperators()) {
        EXPECT_EQ(display, code);
        codes.push_back(code);
    }
    EXPECT_EQ(codes, (std::vector<std::string>{"=", ">=", "<=", ">", "<", "<>", "LIKE", "IN"}));

    TQBEAdvancedInput in;
    in.TableName = "INVMB";
    in.FieldName = "MB002";
    in.Expression = "MB002";
    in.DataType = TFieldType::ftString;
    in.Value = "螺_丝%";
    in.OperatorIndex = 6;  // LIKE: the pattern as typed
    // The field is qualified with its table, the keyword is written in lower case, the value is
    // quoted with '_' and '%' left as typed, and the whole condition is wrapped in parentheses.
    EXPECT_EQ(QBEAdvancedLine(in), "(INVMB.MB002 like '螺_丝%')");
    in.OperatorIndex = 5;
    EXPECT_EQ(QBEAdvancedLine(in), "(INVMB.MB002 <> '螺_丝%')");
    // The advanced page has no "IN", nor anything past the list.
    for (int refused : {7, 8, -1}) {
        // Index 7 is "IN", 8 is past the eight operators, and -1 means nothing is selected. Each
        // of them writes an empty condition.
        in.OperatorIndex = refused;
        EXPECT_EQ(QBEAdvancedLine(in), "") << refused;
    }
}

class Generation6QBEForm : public ::testing::Test {
  protected:
    // The form has no owner, and qbe_ frees it in TearDown.
    void SetUp() override { qbe_.reset(New<TQBEForm>(nullptr)); }
    void TearDown() override {
        qbe_.reset();
        // The scripted dialogs are cleared so their transcript does not carry over into the next
        // test.
        ScriptedDialogs()->Clear();
    }
    // Returns the text of the most recent dialog with surrounding blanks trimmed, so padding added
    // to a shown text cannot upset comparisons. It returns an empty string when no dialog was
    // shown.
    std::string LastMessage() const {
        const auto& t = ScriptedDialogs()->Transcript();
        return t.empty() ? std::string() : Trim(t.back().Text);
    }
    std::unique_ptr<TQBEForm, FreeComponent> qbe_;
};

// The messages are looked up by index. Indexes 2, 3 and 8 are not checked here.
TEST_F(Generation6QBEForm, FixedMessagesAndNoShowOrCloseHandlers) {
    const std::vector<std::pair<int, std::string>> lines = {{0, "希望您能够先输入您要找的信息!"},
                                                            {1, "方案保存失败!"},
                                                            {4, "方案载入失败!"},
                                                            {5, "确实要删除此方案吗？"},
                                                            {6, "输入的日期信息错误, 请重新输入!"},
                                                            {7, "输入的年月信息错误, 请重新输入!"},
                                                            {9, "方案名长度不可大于20!"},
                                                            {10, "此方案名称已经存在！"},
                                                            {11, "更改方案名失败!"}};
    for (const auto& [index, text] : lines)
        EXPECT_EQ(qbe_->MessageLine(index), text) << index;

    // An empty search request.
    ScriptedDialogs()->Clear();
    qbe_->BbAssignClick(nullptr);
    EXPECT_EQ(LastMessage(), "希望您能够先输入您要找的信息!");

    // Renaming: too long and duplicate names are refused with the fixed texts.
    TListItem* a = qbe_->lstCondition->Items()->Add();
    a->SetCaption("甲");
    TListItem* b = qbe_->lstCondition->Items()->Add();
    b->SetCaption("乙");
    std::string name = std::string(21, 'x');
    // The new name is passed by reference. On refusal the handler sets it back to the item's
    // current caption, so the list keeps "甲".
    qbe_->lstConditionEdited(nullptr, a, name);
    EXPECT_EQ(name, "甲");
    EXPECT_EQ(LastMessage(), "方案名长度不可大于20!");
    name = "乙";
    // "乙" is refused because item b already carries that name.
    qbe_->lstConditionEdited(nullptr, a, name);
    EXPECT_EQ(name, "甲");
    EXPECT_EQ(LastMessage(), "此方案名称已经存在！");

    // No show or close events are bound, and none of the listed handlers are published.
    EXPECT_EQ(GetPropText(qbe_.get(), "OnShow"), "");
    EXPECT_EQ(GetPropText(qbe_.get(), "OnClose"), "");
    for (const char* handler :
         {"FormShow", "FormClose", "ListBox1MouseMove", "TabSheet2MouseMove", "cboFieldDrawItem"})
        EXPECT_EQ(TQBEForm::StaticClass().FindMethod(handler), nullptr) << handler;
    // BBOKClick is found, which shows that the lookups above do work. The empty results are
    // therefore real absences.
    EXPECT_NE(TQBEForm::StaticClass().FindMethod("BBOKClick"), nullptr);
    // The advanced page offers the operators but "IN".
    EXPECT_EQ(qbe_->CbOperator->Items()->Count(), 7);
}

// ---- forms ----------------------------------------------------------------------------------

TEST(Generation6Forms, PublishedHandlersTheFormsLack) {
    // Each name must be missing from TfrmSingle's published methods. The second list confirms that
    // the same lookup finds the handlers the form does publish.
    for (const char* handler :
         {"P1Click", "miBBPrintClick", "miBBSelectAllClick", "miBBUnSelectAllClick", "miCaclClick",
          "btnCalcClick", "miOptionsClick", "btnColorQueryClick", "gdHeadColEnter", "gdHeadKeyDown",
          "gdHeadKeyUp", "gdHeadMouseDown", "gdHeadMouseMove", "mnSearchClick", "MenuItem11Click",
          "kzSearchDialog1InitDialog", "kzSearchDialog1SelectField"})
        EXPECT_EQ(TfrmSingle::StaticClass().FindMethod(handler), nullptr) << handler;
    for (const char* handler : {"miOKClick", "gdHeadDblClick", "miTable2Excel2Click", "miAddClick"})
        EXPECT_NE(TfrmSingle::StaticClass().FindMethod(handler), nullptr) << handler;
}

// The work center's manager of a stand-alone run: it records the company asked for and
// refuses the sign-in.
class TRefusingManager : public TAutoObject {
  public:
    // The lambda captures the caller's vector by reference, so that vector must outlive the
    // object. Connect records args[1] as the company, or an empty string when fewer than two
    // arguments arrive, and returns false so the sign-in fails.
    explicit TRefusingManager(std::vector<std::string>& companies) {
        RegisterMethod("Connect", [&companies](std::vector<Variant>& args) {
            companies.push_back(args.size() > 1 ? VarToStr(args[1]) : std::string());
            return Variant(false);
        });
    }
};

TEST(Generation6Forms, AProgramLinkedIntoAnExecutableRunsAloneOnTheTestCompany) {
    // Generation 6 knows a hosted run only by the framework running from a shared library:
    // the host's flag does not count.
    Application()->HostsPrograms = true;
    // This vector collects the company of every Connect call the form makes.
    std::vector<std::string> companies;
    // The factory is registered only around the form's construction, because the sign-in happens
    // while the form is being built.
    RegisterOleClass("ZenithWorkCenter.Manager",
                     [&companies] { return std::make_shared<TRefusingManager>(companies); });
    std::unique_ptr<TfrmKzQuery, FreeComponent> form(New<TfrmKzQuery>(nullptr));
    // Unregistering the class and resetting the flag right away keeps both out of later tests.
    UnregisterOleClass("ZenithWorkCenter.Manager");
    Application()->HostsPrograms = false;
    // Despite the host flag, the form is not hosted. It asked for the test company once and, after
    // being refused, marks the open as failed.
    EXPECT_FALSE(form->IsHosted());
    EXPECT_EQ(companies, std::vector<std::string>{"PRTest60"});
    EXPECT_TRUE(form->OpenFailed);
    // The query form is stored with its result page active.
    EXPECT_EQ(form->pgBody->ActivePage(), form->tsResult);
    // This clears whatever dialogs the failed open showed.
    ScriptedDialogs()->Clear();
}

TEST(Generation6Classes, SharedClassesLackTheNewerPublishedMembers) {
    struct Case {
        const TClass& cls;
        const char* property;
    };
    // Each case pairs a class with a property that must be unpublished. ThousandSign and
    // KzConverter are found below, which shows FindProperty works on these classes.
    for (const Case& c : {Case{TFDBGrid::StaticClass(), "GridColors"},
                          Case{TFDBGrid::StaticClass(), "CHNCurrencyFields"},
                          Case{TFDBGrid::StaticClass(), "GrawGridInBlank"},
                          Case{TOLEExcel::StaticClass(), "UICodePage"},
                          Case{TKZForm::StaticClass(), "LangController"}})
        EXPECT_EQ(c.cls.FindProperty(c.property), nullptr)
            << c.cls.ClassName() << "." << c.property;
    EXPECT_NE(TOLEExcel::StaticClass().FindProperty("ThousandSign"), nullptr);
    EXPECT_NE(TKZForm::StaticClass().FindProperty("KzConverter"), nullptr);
    EXPECT_EQ(TKZForm::StaticClass().FindMethod("FormShow"), nullptr);
    // Registered classes of libraries the build links: the labelled combo box and the grid's
    // colour settings are not among them.
    for (const char* name : {"TKzComboBox", "TFDBGridColors", "TKzLangController"})
        EXPECT_EQ(FindClass(name), nullptr) << name;
    // TFCheckListBox is found, which shows that FindClass does see classes registered by these
    // libraries.
    EXPECT_NE(FindClass("TFCheckListBox"), nullptr);
}

TEST(Generation6Forms, TheFormsHaveNoColourDataSet) {
    std::unique_ptr<TdmSingle, FreeComponent> module(New<TdmSingle>(nullptr));
    // Neither the member nor a component named cdsMainColor exists, while cdsMain does.
    EXPECT_EQ(module->cdsMainColor, nullptr);
    EXPECT_EQ(module->FindComponent("cdsMainColor"), nullptr);
    EXPECT_NE(module->cdsMain, nullptr);
    // The plain export has no code page of its own.
    EXPECT_EQ(module->OLEExcel1->UICodePage, "936");
}

// ---- saving ---------------------------------------------------------------------------------

class SubHeadModule : public TdmSingle {
  public:
    using TdmSingle::ShowSubHeadRefusal;
    using TdmSingle::TdmSingle;
};

TEST(Generation6Saving, RestrictedSubHeadsAreRefusedWithTheFixedTexts) {
    // SubHeadModule only re-exports the protected ShowSubHeadRefusal so the test can call it. Its
    // inherited constructor lets it be built without an owner.
    std::unique_ptr<SubHeadModule, FreeComponent> module(new SubHeadModule(nullptr));
    ScriptedDialogs()->Clear();
    // "ALL" produces the general refusal text with no list. Any other argument is split on ';'
    // into one line per sub-head, with blanks kept, placed after an empty line.
    module->ShowSubHeadRefusal("ALL");
    module->ShowSubHeadRefusal("W01 ;W02 ");
    const auto& t = ScriptedDialogs()->Transcript();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].Text, "此单据不可改动!!原因是子单头基础数据（仓库/客户等）无权限修改。");
    EXPECT_EQ(t[1].Text,
              "此单据不可改动!!原因是以下子单头有无权限修改的基础数据（仓库/客户等）:\r\n\r\n"
              "W01 \r\nW02 ");
    // The listed refusal is shown as an error dialog.
    EXPECT_EQ(t[1].DlgType, mtError);
    ScriptedDialogs()->Clear();
}

}  // namespace
}  // namespace kz::test
