// The item master maintenance window (a single-table program) driven by kzhost scripts against
// the in-process server: each key sequence of the edit cycle and the rows it leaves in the
// database, the open modes the host asks for, and the import of records from an XML text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/host/script_run_fixture.h"

namespace kz {
namespace {

class SingleTableRunTest : public test::ScriptRunFixture {
  protected:
    test::HostRun RunItems(const std::string& script, std::vector<std::string> options = {}) {
        options.insert(options.begin(), {"--script", "-"});
        return Run(script, options, KZ_ITEM_PLUGIN);
    }
    std::vector<std::vector<std::string>> Items(const std::string& where) const {
        return Query(
            "SELECT MB001, MB002, MB003, MB015, UDF01, UDF02, CREATOR, FLAG FROM INVMB "
            "WHERE " +
            where + " ORDER BY MB001");
    }
};

using Rows = std::vector<std::vector<std::string>>;

struct CycleCase {
    const char* name;
    std::vector<std::string> options;
    const char* script;
    const char* where;  // the rows checked afterwards
    Rows rows;
    const char* output;  // a line the run must print, or nullptr
};

const CycleCase kCycles[] = {
    {"AddSaveAndStartTheNext",
     {},
     // F12 saves; keeping on adding, the next record starts at once and Escape leaves it.
     "key F5\nfocus edMB001\ntype T-100\nfocus edMB002\ntype 新品\nfocus edMB003\ntype M8\n"
     "key F12\nshow edMB001.Text\nkey Escape\nclose\n",
     "MB001 LIKE 'T-%'",
     {{"T-100", "新品", "M8", "Y", "中国大陆", "新品 M8", "KZ", "1"}},
     "edMB001.Text = \n"},
    {"TwoRecordsInARow",
     {},
     "key F5\nfocus edMB001\ntype T-201\nfocus edMB002\ntype 甲\nfocus edMB003\ntype 1\nkey F12\n"
     "focus edMB001\ntype T-202\nfocus edMB002\ntype 乙\nfocus edMB003\ntype 2\nkey F12\n"
     "key Escape\nclose\n",
     "MB001 LIKE 'T-%'",
     {{"T-201", "甲", "1", "Y", "中国大陆", "甲 1", "KZ", "1"},
      {"T-202", "乙", "2", "Y", "中国大陆", "乙 2", "KZ", "1"}},
     nullptr},
    {"EnterOnTheLastInputControlSaves",
     {},
     "key F5\nfocus edMB001\ntype T-300\nfocus edMB002\ntype 丙\nfocus edMB003\ntype 3\n"
     "focus edMB015\nkey Enter\n"
     "key Escape\nclose\n",
     "MB001 LIKE 'T-%'",
     {{"T-300", "丙", "3", "Y", "中国大陆", "丙 3", "KZ", "1"}},
     nullptr},
    {"RequiredFieldRefusesTheSave",
     {},
     // The name is required: the save is refused, and closing discards the record.
     "key F5\nfocus edMB001\ntype T-400\nkey F12\nanswer no\nclose\n",
     "MB001 LIKE 'T-%'",
     {},
     "MB002不可空白"},
    {"CancelledAddLeavesNothing",
     {},
     "key F5\nfocus edMB001\ntype T-500\nfocus edMB002\ntype 丁\nanswer ok\nkey Escape\nclose\n",
     "MB001 LIKE 'T-%'",
     {},
     "确定要放弃新增吗?"},
    {"EditByOpenMode",
     // Opened to edit one item: the change is saved and the change count grows.
     {"--open-mode", "3", "--start-param", "MB001='FG-0005'"},
     "focus edMB002\nkey Ctrl+A\ntype 开关电源模块(新)\nkey F12\nclose\n",
     "MB001 = 'FG-0005'",
     {{"FG-0005", "开关电源模块(新)", "", "", "", "", "", ""}},
     nullptr},
    {"AddWithParametersClosesAfterTheSave",
     // Opened by another program to add one record: the save closes the window.
     {"--open-mode", "7"},
     "focus edMB001\ntype T-600\nfocus edMB002\ntype 戊\nfocus edMB003\ntype 6\nkey F12\n"
     "show frmInvi02.Visible\n",
     "MB001 LIKE 'T-%'",
     {{"T-600", "戊", "6", "Y", "中国大陆", "戊 6", "KZ", "1"}},
     "frmInvi02.Visible = False"},
    {"DeleteAfterConfirmation",
     {"--start-param", "MB001='FG-0010'"},
     "answer ok\nkey F8\nclose\n",
     "MB001 = 'FG-0010'",
     {},
     nullptr},
    {"ImportTwoRecordsThenClose",
     {"--open-mode", "13", "--start-param",
      "<dataimport headfields=\"MB001|MB002|MB003\" bodyfields=\"\">"
      "<item><head><row MB001=\"IMP-1\" MB002=\"导入一\" MB003=\"A\"/></head></item>"
      "<item><head><row MB001=\"IMP-2\" MB002=\"导入二\" MB003=\"B\"/></head></item>"
      "</dataimport>"},
     "",
     "MB001 LIKE 'IMP-%'",
     {{"IMP-1", "导入一", "A", "Y", "中国大陆", "导入一 A", "KZ", "1"},
      {"IMP-2", "导入二", "B", "Y", "中国大陆", "导入二 B", "KZ", "1"}},
     nullptr},
    {"ImportStopsAtTheFirstFailure",
     // The second record lacks its required name: the first stays saved, the rest is not
     // tried, and the user is told how far it went.
     {"--open-mode", "13", "--start-param",
      "<dataimport headfields=\"MB001|MB002|MB003\" bodyfields=\"\">"
      "<item><head><row MB001=\"IMP-3\" MB002=\"导入三\" MB003=\"C\"/></head></item>"
      "<item><head><row MB001=\"IMP-4\" MB002=\"\" MB003=\"D\"/></head></item>"
      "<item><head><row MB001=\"IMP-5\" MB002=\"导入五\" MB003=\"E\"/></head></item>"
      "</dataimport>"},
     "",
     "MB001 LIKE 'IMP-%'",
     {{"IMP-3", "导入三", "C", "Y", "中国大陆", "导入三 C", "KZ", "1"}},
     "导入在第2笔中止，已保存1笔"},
};

TEST_F(SingleTableRunTest, EditCycleLeavesTheseRows) {
    for (const CycleCase& c : kCycles) {
        SCOPED_TRACE(c.name);
        // Each case starts from the sample rows.
        Query("DELETE FROM INVMB WHERE MB001 LIKE 'T-%' OR MB001 LIKE 'IMP-%'");
        const test::HostRun run = RunItems(c.script, c.options);
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        Rows rows = Items(c.where);
        if (std::string(c.name) == "EditByOpenMode") {
            // Only the name changed; the rest of the sample row is as it was.
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(rows[0][1], c.rows[0][1]);
            EXPECT_EQ(rows[0][7], "2");
            continue;
        }
        EXPECT_EQ(rows, c.rows) << run.out << run.err;
        if (c.output) EXPECT_NE(run.out.find(c.output), std::string::npos) << run.out << run.err;
    }
}

TEST_F(SingleTableRunTest, DeletingARecordRemovesItsAttachments) {
    ASSERT_EQ(Query("SELECT COUNT(*) FROM ATTACH WHERE PARENT = 'INVI02' AND KEYVALUES = "
                    "'FG-0005'")[0][0],
              "2");
    const test::HostRun run =
        RunItems("answer ok\nkey F8\nclose\n", {"--start-param", "MB001='FG-0005'"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(Items("MB001 = 'FG-0005'").empty());
    EXPECT_EQ(Query("SELECT COUNT(*) FROM ATTACH WHERE PARENT = 'INVI02' AND KEYVALUES = "
                    "'FG-0005'")[0][0],
              "0");
    // Another record's attachments stay.
    EXPECT_EQ(Query("SELECT COUNT(*) FROM ATTACH WHERE PARENT = 'INVI02' AND KEYVALUES = "
                    "'FG-0010'")[0][0],
              "1");
}

TEST_F(SingleTableRunTest, AttachmentsAndDocumentsOfTheItem) {
    const std::string file = Path("tmp/规格书.txt");
    std::filesystem::create_directories(Path("tmp"));
    test::WriteWholeFile(file, "M6 x 20, zinc plated\n");
    // The item's drawing is a document whose content the document service keeps.
    Query("UPDATE INVMB SET MB008 = 'NOTE-0001' WHERE MB001 = 'FG-0005'");
    const test::HostRun run = RunItems(
        "key Ctrl+T\n"
        "answer " +
            file +
            "\n"
            "click btnAdd\n"
            "dump grdFiles\n"
            "close\n"
            "key F10\n"
            "close\n",
        {"--start-param", "MB001='FG-0005'"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("0003\t规格书.txt\tKZ"), std::string::npos) << run.out;
    EXPECT_EQ(Query("SELECT FILENAME FROM ATTACH WHERE PARENT = 'INVI02' AND KEYVALUES = "
                    "'FG-0005' AND SEQNO = '0003'"),
              (Rows{{"规格书.txt"}}));
    // F10 checked the document out into the user's folder.
    bool checkedOut = false;
    const std::filesystem::path docs = std::filesystem::path(Install()) / "c_data" / "KZ" / "docs";
    if (std::filesystem::exists(docs))
        for (const auto& entry : std::filesystem::directory_iterator(docs))
            checkedOut =
                checkedOut || entry.path().filename().string().rfind("NOTE-0001_0001_", 0) == 0;
    EXPECT_TRUE(checkedOut) << run.out << run.err;
}

TEST_F(SingleTableRunTest, BrowseGridShowsTheItems) {
    // The selection column first, the user-defined and system columns hidden.
    const test::HostRun run =
        RunItems("dump gdHead\nclose\n", {"--start-param", "MB001 IN ('FG-0005', 'FG-0010')"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
              "选定\tMB001\tMB002\tMB003\tMB004\tMB005\tMB006\tMB007\tMB008\tMB009\tMB010\tMB011"
              "\tMB012\tMB013\tMB014\tMB015");
    EXPECT_NE(run.out.find("\nN\tFG-0005\t开关电源模块\tKZ-105B\t"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\nN\tFG-0010\t触摸显示面板\t"), std::string::npos) << run.out;
}

TEST_F(SingleTableRunTest, PrintAndBatchPrint) {
    // The print hook runs for the current record; batch printing for every selected record in
    // the order chosen, then the selection is gone; with none selected it prints nothing.
    const test::HostRun run = RunItems(
        "click miPrint\n"
        "show lblPrinted.Caption\n"
        "click miBBUnSelectAll\n"
        "click miBBPrint\n"
        "show lblPrinted.Caption\n"
        "click miBBSelectAll\n"
        "click miBBPrint\n"
        "show lblPrinted.Caption\n"
        "click miBBPrint\n"
        "show lblPrinted.Caption\n"
        "close\n",
        {"--start-param", "MB001 IN ('FG-0005', 'FG-0010')"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "lblPrinted.Caption = 打印 FG-0005\n"
              "lblPrinted.Caption = 打印 FG-0005\n"
              "lblPrinted.Caption = 打印 FG-0005,打印 FG-0005,打印 FG-0010\n"
              "lblPrinted.Caption = 打印 FG-0005,打印 FG-0005,打印 FG-0010\n")
        << run.err;
}

TEST_F(SingleTableRunTest, SavedConditionsExportAndOptions) {
    // A scheme of the advanced page kept for the user: the query button offers it.
    Query(
        "INSERT INTO KZCONDITION (NCONDITION, CREATOR, PROGRAMME, CREATE_DATE, VCONDITION, "
        "ActivePage) VALUES ('成品', 'KZ', 'INVI02', '20261201', '100' || char(7) || "
        "'(INVMB.MB001 IN (''FG-0005'', ''FG-0010''))' || char(3) || char(3) || '0' || "
        "char(3), 1)");
    const test::HostRun run = RunItems(
        "show btnQuery.Style\n"
        "click mnu0\n"
        "show pgHead.ActivePage\n"
        "dump gdHead\n"
        // The plain export: the file is made and the user declines to open it.
        "answer no\n"
        "key Ctrl+F2\n"
        // Options: adding no longer keeps on adding.
        "click miOptions\n"
        "click chkKeepOnAdd\n"
        "click btnOK\n"
        "key F5\nfocus edMB001\ntype T-900\nfocus edMB002\ntype 己\nfocus edMB003\ntype 9\n"
        "key F12\n"
        "show edMB001.Text\n"
        "show btnOK.Enabled\n"
        "close\n");
    EXPECT_EQ(run.status, 0) << run.err;
    for (const char* expected :
         {"btnQuery.Style = tbsDropDown\n", "pgHead.ActivePage = tbsBrowse\n",
          "N\tFG-0005\t开关电源模块\t", "N\tFG-0010\t触摸显示面板\t", "是否打开文档?",
          "dialog form ", "edMB001.Text = T-900\n", "btnOK.Enabled = False\n"})
        EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\n" << run.out;
    // Only the two items of the scheme came back.
    EXPECT_EQ(run.out.find("EC-0002"), std::string::npos) << run.out;
    bool exported = false;
    const std::filesystem::path folder = std::filesystem::path(Install()) / "c_data" / "KZ";
    if (std::filesystem::exists(folder))
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            exported = exported || (entry.path().filename().string().rfind("INVI02_", 0) == 0 &&
                                    entry.path().extension() == ".xls");
    EXPECT_TRUE(exported);
    EXPECT_EQ(Items("MB001 = 'T-900'").size(), 1u);
}

TEST_F(SingleTableRunTest, UserDefinedFieldsOnTheirPage) {
    // The labels of the sample's fields, the hint of their lookup, and a lookup left without
    // a choice keeping the field's text.
    const test::HostRun run = RunItems(
        "key F7\nkey Ctrl+Tab\nshow pgHead.ActivePage\n"
        "show edUDF01.Caption\nshow edUDF02.Caption\nshow edUDF01.Hint\n"
        "focus edUDF01\nkey F2\nshow edUDF01.Text\nshow edUDF03.Visible\n"
        "answer ok\nkey Escape\nclose\n",
        {"--start-param", "MB001='FG-0005'"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, run.out.find("dialog")),
              "pgHead.ActivePage = tbsUDF\n"
              "edUDF01.Caption = 产地\n"
              "edUDF02.Caption = 品名规格\n"
              "edUDF01.Hint = [F2]常用语查询\n"
              "edUDF01.Text = 中国大陆\n"
              "edUDF03.Visible = False\n")
        << run.err;
}

TEST_F(SingleTableRunTest, PagesFollowTheKeyboardAndTheEditState) {
    const test::HostRun run = RunItems(
        "show tbsBrowse.TabVisible\n"
        "key F5\n"
        "show tbsBrowse.TabVisible\n"
        "key Ctrl+Tab\nshow pgHead.ActivePage\n"
        "key Ctrl+Tab\nshow pgHead.ActivePage\n"
        "key Ctrl+Shift+Tab\nshow pgHead.ActivePage\n"
        "answer ok\nkey Escape\n"
        "show tbsBrowse.TabVisible\n"
        "key Ctrl+Tab\nshow pgHead.ActivePage\n"
        "close\n",
        {"--start-param", "MB001 LIKE 'FG-%'"});
    EXPECT_EQ(run.status, 0) << run.err;
    // Editing, the user-defined page follows the first page and wraps to it, never to the
    // browse page; browsing, the browse page is reached.
    EXPECT_EQ(run.out,
              "tbsBrowse.TabVisible = True\n"
              "tbsBrowse.TabVisible = False\n"
              "pgHead.ActivePage = tbsUDF\n"
              "pgHead.ActivePage = tbsHead1\n"
              "pgHead.ActivePage = tbsUDF\n"
              "tbsBrowse.TabVisible = True\n"
              "pgHead.ActivePage = tbsBrowse\n")
        << run.err;
}

}  // namespace
}  // namespace kz
