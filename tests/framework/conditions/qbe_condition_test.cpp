// Query-by-example conditions as texts: grid rows to WHERE text, the advanced page's lines,
// sort lists, the body sub-query and scheme texts; typed values always stay values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/conditions/qbe_condition.h"
#include "platform/rtl/sysutils.h"

namespace kz::test {
namespace {

// Fields of an item table: a code, a name with a pick list, a quantity, a creation date, a
// year-month and a blob the grid does not offer.
class QBEConditionTest : public ::testing::Test {
  protected:
    // SetUp registers seven fields. A pick list entry holds the display text, a tab, then the
    // stored value, so a row naming "成品" is written as '2'.
    void SetUp() override {
        Add("MB001", "品号", "INVMB.MB001", TFieldType::ftString);
        TRecordInfo* kind = Add("MB005", "类别", "INVMB.MB005", TFieldType::ftString);
        kind->PickList->Add("原料\t1");
        kind->PickList->Add("成品\t2");
        Add("MB009", "安全存量", "INVMB.MB009", TFieldType::ftFloat);
        // An ftBCD field counts as a number in the grid, so the "currency numbers unquoted" row
        // expects 3 without quotes.
        Add("MB010", "成本", "INVMB.MB010", TFieldType::ftBCD);
        // The column is a string, but ValueKind Date makes row values be read with format_ and
        // written as eight digits: year, month, day.
        Add("CREATE_DATE", "录入日期", "INVMB.CREATE_DATE", TFieldType::ftString)->ValueKind =
            TQBEValueKind::Date;
        // With ValueKind YearMonth a value such as "2024/5" is written as six digits, '202405'.
        Add("MB013", "生效年月", "INVMB.MB013", TFieldType::ftString)->ValueKind =
            TQBEValueKind::YearMonth;
        // A memo field is registered, but the grid rejects it: the "field not offered" row expects
        // no condition.
        Add("NOTE", "备注", "INVMB.NOTE", TFieldType::ftMemo);
    }
    // Fills only the caption, SQL expression and type, then registers the record under its field
    // name. It returns the record so SetUp can go on to set PickList or ValueKind.
    TRecordInfo* Add(const char* name, const char* caption, const char* expr, TFieldType type) {
        auto* info = new TRecordInfo;
        info->DisplayCaption = caption;
        info->SqlExpr = expr;
        info->DataType = type;
        infos_.AddInfo(name, info);
        return info;
    }
    // Rows find their field by display caption, not by field name, and the caption is trimmed
    // first (" 品号 " still matches).
    TRecordInfoList infos_;
    // Shared by every row, so RowConditions sets Kind before each call; the other grid tests use
    // the default format.
    TQBEDateFormat format_;
};

// A TQBERow is caption, operator word, value and logic word. The expected text keeps the trailing
// logic word, and an empty expectation means the row is rejected as a whole. Number rows must
// parse fully and finitely ("12abc", "1e999" and statement text give nothing). Logic other than
// AND or OR falls back to AND. An operator may be typed as its code ("ilike" acts as contains),
// but "LIKE" is not accepted.
TEST_F(QBEConditionTest, RowConditions) {
    struct Row {
        const char* name;
        TQBERow row;
        // Chooses the date reading for the row. Kinds 4 and 5 read years counted from 1912:
        // "90/2/3" is 90 + 1911 = 2001, giving '20010203'.
        int dateKind;
        const char* condition;
    };
    const Row rows[] = {
        {"text equal", {"品号", "等于", "A001", "AND"}, 1, "INVMB.MB001 = 'A001' AND"},
        {"caption without regard to case",
         {" 品号 ", "不等于", "x", "OR"},
         1,
         "INVMB.MB001 <> 'x' OR"},
        {"quote doubled", {"品号", "等于", "O'Brien", "AND"}, 1, "INVMB.MB001 = 'O''Brien' AND"},
        {"starts with", {"品号", "起始于", "A0", "AND"}, 1, "INVMB.MB001 like 'A0%' AND"},
        {"ends with", {"品号", "终止于", "01", "AND"}, 1, "INVMB.MB001 like '%01' AND"},
        {"contains", {"品号", "包含", "0", "AND"}, 1, "INVMB.MB001 like '%0%' AND"},
        {"in, texts", {"品号", "存在于", "A, B", "AND"}, 1, "INVMB.MB001 IN ('A','B') AND"},
        {"in, numbers", {"安全存量", "存在于", "1, 2", "AND"}, 1, "INVMB.MB009 IN (1,2) AND"},
        {"in, empty elements skipped",
         {"安全存量", "存在于", "1,,2,", "AND"},
         1,
         "INVMB.MB009 IN (1,2) AND"},
        {"pick list display to stored",
         {"类别", "等于", "成品", "AND"},
         1,
         "INVMB.MB005 = '2' AND"},
        {"pick list inside in",
         {"类别", "存在于", "原料,成品", "AND"},
         1,
         "INVMB.MB005 IN ('1','2') AND"},
        {"number normalised",
         {"安全存量", "大于或等于", " 010.50 ", "AND"},
         1,
         "INVMB.MB009 >= 10.5 AND"},
        {"number with like", {"安全存量", "起始于", "5", "AND"}, 1, "INVMB.MB009 like '5%' AND"},
        {"currency numbers unquoted", {"成本", "小于", "3", "AND"}, 1, "INVMB.MB010 < 3 AND"},
        {"date kind 1",
         {"录入日期", "等于", "2001/2/3", "AND"},
         1,
         "INVMB.CREATE_DATE = '20010203' AND"},
        {"date kind 3",
         {"录入日期", "等于", "3/2/2001", "AND"},
         3,
         "INVMB.CREATE_DATE = '20010203' AND"},
        {"date kind 4",
         {"录入日期", "大于", "90/2/3", "AND"},
         4,
         "INVMB.CREATE_DATE > '20010203' AND"},
        {"year-month", {"生效年月", "等于", "2024/5", "AND"}, 1, "INVMB.MB013 = '202405' AND"},
        {"logic other than AND or OR",
         {"品号", "等于", "A", "OR 1=1 --"},
         1,
         "INVMB.MB001 = 'A' AND"},
        {"operator code typed", {"品号", "ilike", "A", "AND"}, 1, "INVMB.MB001 like '%A%' AND"},
        // No condition at all:
        {"not a number", {"安全存量", "等于", "12abc", "AND"}, 1, ""},
        {"number with statement", {"安全存量", "等于", "1; DROP TABLE INVMB --", "AND"}, 1, ""},
        {"in with a non-number", {"安全存量", "存在于", "1) OR (1=1", "AND"}, 1, ""},
        {"infinite number", {"安全存量", "等于", "1e999", "AND"}, 1, ""},
        {"not a date", {"录入日期", "等于", "2001-02-03", "AND"}, 1, ""},
        {"blank value", {"品号", "等于", "   ", "AND"}, 1, ""},
        {"unknown field", {"品名", "等于", "A", "AND"}, 1, ""},
        {"unknown operator", {"品号", "LIKE", "A", "AND"}, 1, ""},
        {"field not offered", {"备注", "等于", "A", "AND"}, 1, ""},
        {"empty field", {"", "等于", "A", "AND"}, 1, ""},
    };
    // SCOPED_TRACE names the failing row; Kind is reset each pass because format_ is shared.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        format_.Kind = r.dateKind;
        EXPECT_EQ(QBERowCondition(r.row, infos_, format_), r.condition);
    }
}

// Each kept row is put in parentheses, and its logic word joins it to the next kept row; the last
// row's logic word is dropped. The spaces inside the expected texts differ from case to case and
// are compared exactly.
TEST_F(QBEConditionTest, GridConditionsGroupEachRow) {
    EXPECT_EQ(QBEGridCondition({{"品号", "等于", "A", "AND"}, {"品号", "包含", "B", "AND"}}, infos_,
                               format_),
              " (INVMB.MB001 = 'A' ) AND (INVMB.MB001 like '%B%' ) ");
    // Here the first row's OR joins the rows; the second row's AND is the last word and is
    // dropped.
    EXPECT_EQ(QBEGridCondition({{"安全存量", "等于", "1", "OR"}, {"品号", "等于", "A", "AND"}},
                               infos_, format_),
              " (INVMB.MB009 = 1)  OR (INVMB.MB001 = 'A' ) ");
    // Rows without a condition leave no trace.
    EXPECT_EQ(
        QBEGridCondition({{"", "", "", ""}, {"品号", "等于", "A", "OR"}, {"品号", "", "", ""}},
                         infos_, format_),
        " (INVMB.MB001 = 'A') ");
    // A row with an empty field and a default-constructed row produce no text at all, not an empty
    // pair of parentheses.
    EXPECT_EQ(QBEGridCondition({{"", "等于", "", "AND"}, {}}, infos_, format_), "");
    EXPECT_EQ(QBEGridCondition({}, infos_, format_), "");
}

// The same text is read both as a full date and as a year-month, so each row shows which of the
// two readings accepts it. Kind 6 and an empty separator accept nothing. A five-digit year and
// month 0 are refused. In "113/5" under kind 4, 113 + 1911 = 2024.
TEST_F(QBEConditionTest, DatesAndYearMonthsByTheProgramsFormat) {
    struct Row {
        const char* text;
        int kind;
        const char* separator;
        const char* date;
        const char* yearMonth;
    };
    const Row rows[] = {
        {"2001/2/3", 1, "/", "20010203", ""},
        {"2/3/2001", 2, "/", "20010203", ""},
        {"3.2.2001", 3, ".", "20010203", ""},
        {"90/2/3", 5, "/", "20010203", ""},
        {"2001/2/3", 6, "/", "", ""},
        {"2001/x/3", 1, "/", "", ""},
        {"2024/5", 1, "/", "", "202405"},
        {"5/2024", 2, "/", "", "202405"},
        {"113/5", 4, "/", "", "202405"},
        {"2024/0", 1, "/", "", ""},
        {"2024/5", 1, "", "", ""},
        {"99999/1/1", 1, "/", "", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        // The format is built from its kind and separator in that order.
        TQBEDateFormat f{r.kind, r.separator};
        EXPECT_EQ(QBEDateValue(r.text, f), r.date);
        EXPECT_EQ(QBEYearMonthValue(r.text, f), r.yearMonth);
    }
}

// Each input is table, select list, field name, expression, field type, operator index, value and
// an optional flag. Indices follow the default operator order (0 =, 1 >=, 2 <=, 3 >, 5 <>, 6
// starts with, 8 contains). Index 9 yields nothing. Unlike the grid, ftCurrency values are quoted
// here, while ftInteger values must be numbers.
TEST_F(QBEConditionTest, AdvancedPageLines) {
    struct Row {
        const char* name;
        TQBEAdvancedInput in;
        const char* line;
    };
    // Expression rules: an expression found in the select list is used as is. One that is absent
    // falls back to table.fieldname. The alias itself is used bare. The final true asks for a
    // SUBSTRING of the first eight characters.
    const Row rows[] = {
        {"text",
         {"INVMB", "", "MB001", "MB001", TFieldType::ftString, 0, "A'1"},
         "(INVMB.MB001 = 'A''1')"},
        {"integer unquoted",
         {"INVMB", "", "MB009", "MB009", TFieldType::ftInteger, 3, "12"},
         "(INVMB.MB009 > 12)"},
        {"currency quoted",
         {"INVMB", "", "MB010", "MB010", TFieldType::ftCurrency, 1, "2.5"},
         "(INVMB.MB010 >= '2.5')"},
        {"integer that is no number",
         {"INVMB", "", "MB009", "MB009", TFieldType::ftInteger, 0, "1 or 1=1"},
         ""},
        {"starts with",
         {"INVMB", "", "MB002", "MB002", TFieldType::ftString, 6, "螺"},
         "(INVMB.MB002 like '螺%')"},
        {"contains on a number",
         {"INVMB", "", "MB009", "MB009", TFieldType::ftFloat, 8, "5"},
         "(INVMB.MB009 like '%5%')"},
        {"select expression",
         {"A", "B.MA002 CustName", "CustName", "B.MA002", TFieldType::ftString, 0, "x"},
         "(B.MA002 = 'x')"},
        {"expression not in the select list",
         {"A", "B.MA002 CustName", "CustName", "B.MA003", TFieldType::ftString, 0, "x"},
         "(A.CustName = 'x')"},
        {"expression named in the select list",
         {"A", "B.MA002 CustName", "CustName", "CustName", TFieldType::ftString, 0, "x"},
         "(CustName = 'x')"},
        {"no table", {"", "", "MB001", "MB001", TFieldType::ftString, 5, "x"}, "(MB001 <> 'x')"},
        {"system date on the first eight characters",
         {"INVMB", "", "CREATE_DATE", "CREATE_DATE", TFieldType::ftString, 2, "20240101", true},
         "(SUBSTRING(INVMB.CREATE_DATE ,1,8 ) <= '20240101')"},
        {"blank value", {"INVMB", "", "MB001", "MB001", TFieldType::ftString, 0, " "}, ""},
        {"operator out of range",
         {"INVMB", "", "MB001", "MB001", TFieldType::ftString, 9, "x"},
         ""},
    };
    // Every line that is kept is wrapped in parentheses.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(QBEAdvancedLine(r.in), r.line);
    }
    // The first memo line has no logic word. Later lines get two spaces and the logic word, and
    // any word other than AND or OR becomes AND.
    EXPECT_EQ(QBEMemoLine(true, "OR", "(A = 1)"), "(A = 1)");
    EXPECT_EQ(QBEMemoLine(false, "OR", "(A = 1)"), "  OR (A = 1)");
    EXPECT_EQ(QBEMemoLine(false, "; delete", "(A = 1)"), "  AND (A = 1)");
}

// A word matches only where it stands whole, bounded by spaces, commas or line breaks. "Names"
// does not contain "Name", and an empty word is never found.
TEST_F(QBEConditionTest, WholeWordsOrderAndBodyQueries) {
    EXPECT_TRUE(QBEWholeWord("A.X Name,B.Y Kind", "Kind"));
    EXPECT_TRUE(QBEWholeWord("Name\r\nKind", "Kind"));
    EXPECT_FALSE(QBEWholeWord("A.X Names", "Name"));
    EXPECT_FALSE(QBEWholeWord("A.X Name", ""));

    // A sort field that appears as a whole word in the select list stays bare ("Kind"); others get
    // the table prefix. An empty field name is skipped, and the flag picks desc over asc.
    EXPECT_EQ(QBEOrderText({{"MB001", false}, {"Kind", true}, {"", true}}, "INVMB", "B.Y Kind"),
              "INVMB.MB001 asc,Kind desc");
    EXPECT_EQ(QBEOrderText({{"MB001", true}}, "", ""), "MB001 desc");
    EXPECT_EQ(QBEOrderText({}, "INVMB", ""), "");

    // The body query names the head table and its keys, the body table and its keys, and a
    // database prefix. The keys are paired by position in the sub-query's join.
    TQBEBodyQuery q{"COPTC", "TC001,TC002", "COPTD", "TD001,TD002", "KZNDEMO..", ""};
    EXPECT_EQ(QBEFullWhere("TC004='C1'", "", q), "TC004='C1'");
    // With a body condition, the head condition is put in parentheses and followed by a count(*)
    // sub-query over the body table that must be > 0.
    EXPECT_EQ(QBEFullWhere("TC004='C1'", "TD004='I1'", q),
              "(TC004='C1') and  ( select count(*) FROM KZNDEMO..COPTD COPTD where  "
              "(COPTC.TC001=COPTD.TD001) and  (COPTC.TC002=COPTD.TD002) and  ( TD004='I1' ) ) "
              "> 0 ");
    // Without a head condition, only the sub-query remains, starting with a space.
    EXPECT_EQ(QBEFullWhere("", "TD004='I1'", q).substr(0, 24), " ( select count(*) FROM ");
}

// In grid form the scheme is the top row, \x07, then each row's four fields joined by CRLF and
// closed by \x08. A row with an empty field is left out, so three rows come back as two.
TEST_F(QBEConditionTest, SchemesRoundTrip) {
    TQBEScheme grid;
    grid.TopRow = "200";
    grid.Rows = {
        {"品号", "等于", "A'1", "AND"}, {"", "", "", "AND"}, {"安全存量", "大于", "5", "OR"}};
    const std::string text = QBESchemeText(qpGrid, grid);
    EXPECT_EQ(text, "200\x07品号\r\n等于\r\nA'1\r\nAND\x08安全存量\r\n大于\r\n5\r\nOR\x08");
    TQBEScheme back = ParseQBEScheme(qpGrid, text);
    EXPECT_EQ(back.TopRow, "200");
    ASSERT_EQ(back.Rows.size(), 2u);
    EXPECT_EQ(back.Rows[0], (std::vector<std::string>{"品号", "等于", "A'1", "AND"}));
    EXPECT_EQ(back.Rows[1], (std::vector<std::string>{"安全存量", "大于", "5", "OR"}));
    EXPECT_TRUE(back.Memo1.empty());

    // In advanced form the memos, sort list and body flag are stored instead of rows; the round
    // trip must return each of them unchanged.
    TQBEScheme advanced;
    advanced.TopRow = "0";
    advanced.Memo1 = "(A.X = 1)\r\n  AND (A.Y = 'b')";
    advanced.Sort = {{"品号\tMB001", true}, {"品名\tMB002", false}};
    advanced.Body = true;
    advanced.Memo2 = "(TD004 = 'I1')";
    back = ParseQBEScheme(qpAdvanced, QBESchemeText(qpAdvanced, advanced));
    EXPECT_EQ(back.TopRow, "0");
    EXPECT_EQ(back.Memo1, advanced.Memo1);
    EXPECT_EQ(back.Sort, advanced.Sort);
    EXPECT_TRUE(back.Body);
    EXPECT_EQ(back.Memo2, advanced.Memo2);
    EXPECT_TRUE(back.Rows.empty());

    // Texts stored by another version, cut short or made up: what can be read is read.
    for (const std::string& bad :
         {std::string(), std::string("500"), std::string("500\x07\x08\x08"),
          std::string("1\x07memo\x03item-without-flag"), std::string("1\x07m\x03a\x08"),
          std::string(100000, '\x08')}) {
        // The size names the case, because the texts hold control characters.
        SCOPED_TRACE(bad.size());
        TQBEScheme g = ParseQBEScheme(qpGrid, bad);
        TQBEScheme a = ParseQBEScheme(qpAdvanced, bad);
        // Whatever the input, every parsed grid row has exactly four fields and at most one sort
        // item is read.
        for (const auto& row : g.Rows)
            EXPECT_EQ(row.size(), 4u);
        EXPECT_LE(a.Sort.size(), 1u);
    }
    // A sort item whose flag is missing is still read.
    EXPECT_EQ(ParseQBEScheme(qpAdvanced, "1\x07m\x03item-without-flag").Sort.size(), 1u);
}

// The default table is ten pairs of display word and code, with IN last. A translated table may
// change the words but must name the same codes in the same order; otherwise the defaults are
// returned.
TEST(QBEOperators, TranslatedTablesKeepTheCodes) {
    const TQBEOperators& d = DefaultQBEOperators();
    ASSERT_EQ(d.size(), 10u);
    EXPECT_EQ(d[9], (std::pair<std::string, std::string>{"存在于", "IN"}));
    std::string english;
    const char* words[] = {"equal", "at least", "at most", "above", "below",
                           "not",   "starts",   "ends",    "has",   "in"};
    // Builds one "word\tcode" line per entry, each ended by CRLF, which is the form
    // ParseQBEOperators reads.
    for (size_t i = 0; i < d.size(); ++i)
        english += std::string(words[i]) + "\t" + d[i].second + "\r\n";
    TQBEOperators t = ParseQBEOperators(english);
    EXPECT_EQ(t[6], (std::pair<std::string, std::string>{"starts", "LLIKE"}));
    // A table that names other codes, or too few, is not used.
    EXPECT_EQ(ParseQBEOperators("equal\t=\n"), d);
    EXPECT_EQ(ParseQBEOperators(StringReplaceAll(english, "\tIN", "\tOR 1=1")), d);
}

}  // namespace
}  // namespace kz::test
