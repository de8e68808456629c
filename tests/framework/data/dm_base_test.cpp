// The server-backed data module on its own: the select lists of the main and detail queries,
// decimals and formats of numeric columns from every source, typed numbers against the
// column's precision, and the base-data rights check answered by a stand-in server object.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/data/dm_base.h"
#include "platform/db/numeric_fields.h"
#include "platform/rtl/automation.h"
#include "tests/framework/data/dm_radical_fixture.h"

namespace kz::test {
namespace {

// Every test here starts from a new TdmBase that reads its system and server values through the
// fixture's broker. Each row of a table calls Fresh again, so it sees none of the settings, caches
// or messages the row before it left.
class DmBaseTest : public DmRadicalFixture {
  protected:
    // The base SetUp has to run first, because Fresh uses brokers_ and manager_, which that setup
    // creates.
    void SetUp() override {
        DmRadicalFixture::SetUp();
        Fresh();
    }
    // A new module and a broker without values, for each row of a table.
    void Fresh() {
        // Resetting dm_ destroys the module the previous row used. Brokers is set before any
        // module method can read sys or server values through it.
        dm_.reset(New<TdmBase>(nullptr));
        dm_->Brokers = brokers_.get();
        // Values such as sys068 or M11_KEY that one row sets must not carry into the next row.
        brokers_->SysValues->Clear();
        brokers_->ServerValues->Clear();
        // The message checks count only the catalogue messages asked after this point.
        manager_->Messages.clear();
    }
    // The cast is valid because Fresh only ever stores a TdmBase in dm_.
    TdmBase* Base() { return static_cast<TdmBase*>(dm_.get()); }

    // "cdsItems" with a currency code and three numbers, one record.
    TClientDataSet* MakeItems(const std::string& currency, double price, double qty) {
        // AMT is price times quantity. For example, MakeItems("RMB", 10, 2) stores AMT = 20, which
        // the currency test later shows as "20.00".
        TClientDataSet* cds = MakeDataSet({{"CUR", TFieldType::ftString},
                                           {"PRICE", TFieldType::ftFloat},
                                           {"QTY", TFieldType::ftFloat},
                                           {"AMT", TFieldType::ftFloat}});
        // The name matters: format keys such as "cdsItems:PRICE" find the data set by this name.
        cds->SetName("cdsItems");
        cds->Append();
        cds->FieldByName("CUR")->SetAsString(currency);
        cds->FieldByName("PRICE")->SetAsFloat(price);
        cds->FieldByName("QTY")->SetAsFloat(qty);
        cds->FieldByName("AMT")->SetAsFloat(price * qty);
        cds->Post();
        return cds;
    }
    // A currency as the master table would give it, without asking a server.
    void CacheCurrency(const std::string& code, int price, int amount) {
        // The price argument fills MF003 and MF005 and the amount argument fills MF004 and MF006.
        // The setting is filed under its currency code, which is the key later lookups use.
        auto* s = new TCurrencySetting;
        s->Currency = code;
        s->MF003 = price;
        s->MF004 = amount;
        s->MF005 = price;
        s->MF006 = amount;
        Base()->CurrencySettings->AddObject(code, s);
    }
};

// The master list drops the first column, which is the key, and removes AS. A FROM inside
// parentheses does not end the list. The join clause runs from the JOIN keyword up to WHERE or the
// end of the text.
TEST_F(DmBaseTest, SelectListsAndJoinClause) {
    struct Row {
        const char* sql;
        const char* master;
        const char* join;
    };
    const Row rows[] = {
        {"SELECT A.MA001, A.MA002 AS N, (SELECT MAX(X) FROM T) M FROM T1 A LEFT JOIN B ON "
         "B.K=A.MA001 WHERE A.MA001>'1'",
         "A.MA002 N, (SELECT MAX(X) FROM T) M", " LEFT JOIN B ON B.K=A.MA001 "},
        // The join is kept as written; the list is upper-cased.
        {"select a.ma001, a.ma002 from t1 a inner join b on b.k=a.ma001", "A.MA002",
         " inner join b on b.k=a.ma001"},
        {"SELECT MA001,MA002,MA003 FROM ADMMA", "MA002,MA003", ""},
        {"SELECT MA001 FROM ADMMA WHERE MA001 IN (SELECT X FROM Y LEFT JOIN Z ON 1=1)", "",
         " LEFT JOIN Z ON 1=1)"},
        // Unbalanced parentheses: the first FROM anywhere ends the list.
        {"SELECT MA001, (MA002 FROM ADMMA", "(MA002", ""},
        {"", "", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.sql);
        // Seeding a stale value shows that every parse overwrites JoinClause, and sets it to empty
        // when the text has no join.
        Base()->JoinClause = "stale";
        Base()->ParseMasterSelect(r.sql);
        EXPECT_EQ(Base()->MasterSelectList, r.master);
        EXPECT_EQ(Base()->JoinClause, r.join);
    }
    // The detail list follows the same rules: the first column TD001 is dropped, AS goes, and the
    // text is upper-cased.
    Base()->ParseDetailSelect("select td001, td002 as n, td003 from coptd where 1=1");
    EXPECT_EQ(Base()->DetailSelectList, "TD002 N, TD003");
    // A second call that differs only in case leaves the first spelling, "ma001", in place.
    Base()->SetMasterKey("ma001");
    Base()->SetMasterKey("MA001");
    EXPECT_EQ(Base()->MasterKey, "ma001");
}

// A name counts only when it is bounded by a comma, semicolon, colon, space, CR, LF or either end
// of the text. Digits and underscores belong to the word, so "QTY2" and "QTY_X" do not match. The
// match ignores case, and an earlier longer word such as "QTYQTY" does not stop a later exact
// match.
TEST_F(DmBaseTest, WholeWordsOfFieldLists) {
    struct Row {
        const char* list;
        const char* name;
        bool found;
    };
    const Row rows[] = {
        {"QTY,AMT", "QTY", true},      {"QTY,AMT", "AMT", true},    {"QTY2,AMT", "QTY", false},
        {"XQTY;QTY", "QTY", true},     {"A:QTY\nB", "QTY", true},   {"A QTY\r", "QTY", true},
        {"QTY_X", "QTY", false},       {"", "QTY", false},          {"QTY", "", false},
        {"cdsItems:qty", "QTY", true}, {"QTYQTY,QTY", "QTY", true},
    };
    // An empty list or an empty name never matches.
    for (const Row& r : rows)
        EXPECT_EQ(ContainsWholeWord(r.list, r.name), r.found) << r.list << " / " << r.name;
}

// Column facts and settings in, display and edit format out.
TEST_F(DmBaseTest, NumberFormatsFromEverySource) {
    struct Row {
        const char* name;
        const char* field;
        bool money;
        const char* sysDecimalFields;
        const char* sys068;
        const char* quantityLine;
        const char* currency;
        bool thousand;
        bool autoZero;
        double value;
        const char* display;
        const char* editFormat;
    };
    // Worked cases: "2=QTY,AMT" gives 2 decimals, so 1234.567 shows as 1,234.57. A quantity line
    // of 99 is held to 15 decimals. A negative line, or no source at all, gives the seven-place
    // edit format while the display keeps the stored text. A sys068 value that is not a number
    // still gives 3 decimals here. Currency XXX caches 0 price decimals, so 1234.5 rounds to
    // 1,235.
    const Row rows[] = {
        {"system decimals", "QTY", false, "QTY", "3", "", "RMB", true, true, 1234.5, "1,234.500",
         "##0.###"},
        {"system value not a number", "QTY", false, "QTY", "x", "", "RMB", true, true, 2.25,
         "2.250", "##0.###"},
        {"quantity list", "QTY", false, "", "", "2=QTY,AMT", "RMB", true, true, 1234.567,
         "1,234.57", "##0.##"},
        {"quantity, no separator, no zeros", "QTY", false, "", "", "2=QTY", "RMB", false, false,
         1234.5, "1234.5", "##0.##"},
        {"quantity absurd decimals", "QTY", false, "", "", "99=QTY", "RMB", true, true, 1.5,
         "1.500000000000000", "##0.###############"},
        {"quantity negative decimals", "QTY", false, "", "", "-7=QTY", "RMB", true, true, 1.5,
         "1.5", "##0.#######"},
        {"unknown quantity shows the stored text", "QTY", false, "", "", "", "RMB", true, true,
         1234.5, "1234.5", "##0.#######"},
        {"money of the record's currency", "PRICE", true, "", "", "", "NTD", true, true, 1234.5,
         "1,234.500", "##0.###"},
        {"money four decimals", "PRICE", true, "", "", "", "RMB", true, true, 1234.5, "1,234.5000",
         "##0.####"},
        {"money without trailing zeros", "PRICE", true, "", "", "", "RMB", true, false, 1234.5,
         "1,234.5", "##0.####"},
        {"money of a currency the table lacks", "PRICE", true, "", "", "", "XXX", true, true,
         1234.5, "1,235", "##0."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Fresh clears the module, so each row's sources are the only ones FieldDecimals can see.
        Fresh();
        CacheCurrency("RMB", 4, 2);
        CacheCurrency("NTD", 3, 0);
        CacheCurrency("XXX", 0, 0);
        // The same value goes into both PRICE and QTY, so whichever field a row reads holds
        // r.value.
        TClientDataSet* cds = MakeItems(r.currency, r.value, r.value);
        TdmBase* m = Base();
        m->SysDecimalFields = r.sysDecimalFields;
        brokers_->SetSysValue("sys068", r.sys068);
        // An empty line is skipped rather than added, so the row has no quantity entry at all.
        if (*r.quantityLine) m->QuantityDecimals->Add(r.quantityLine);
        m->CurrencyFields->Add("CUR||dkPrice=cdsItems:PRICE");
        m->MoneyThousand = m->QuantityThousand = r.thousand;
        m->MoneyAutoZero = m->QuantityAutoZero = r.autoZero;
        // FieldDecimals takes its answer from the sources set up above: SysDecimalFields with
        // sys068, the quantity lines, or nothing.
        const int decimals = m->FieldDecimals(r.field);
        // NTD and XXX prices: the row's edit format follows the currency's own decimals.
        m->ApplyNumberFormats(std::string("cdsItems:") + r.field, decimals, r.money);
        // Only money rows apply currency formats. These replace the decimals from FieldDecimals
        // with those of the record's currency.
        if (r.money) m->ApplyCurrencyFormats(cds, nullptr, "");
        auto* field = As<TNumericField>(cds->FieldByName(r.field));
        EXPECT_EQ(field->DisplayText(), r.display);
        EXPECT_EQ(field->EditFormat, r.editFormat);
    }
}

// The two CurrencyFields lines tie CUR to PRICE as a price and to AMT as an amount. From then on
// the formats follow the currency of the current record.
TEST_F(DmBaseTest, CurrencyChangeReappliesFormats) {
    CacheCurrency("RMB", 4, 2);
    CacheCurrency("NTD", 3, 0);
    TClientDataSet* cds = MakeItems("RMB", 10, 2);
    Base()->CurrencyFields->Add("CUR||dkPrice=cdsItems:PRICE");
    Base()->CurrencyFields->Add("CUR||dkAmount=cdsItems:AMT");
    // Formats follow the current record's currency from the start.
    Base()->InitCurrencyFormats();
    auto* amount = As<TNumericField>(cds->FieldByName("AMT"));
    EXPECT_EQ(amount->EditFormat, "##0.##");
    EXPECT_EQ(amount->DisplayText(), "20.00");
    cds->Edit();
    // Changing CUR while editing reformats at once. NTD caches 0 amount decimals, so AMT goes from
    // "20.00" to "20", and PRICE takes the 3 NTD price decimals.
    cds->FieldByName("CUR")->SetAsString("NTD");
    EXPECT_EQ(amount->EditFormat, "##0.");
    EXPECT_EQ(amount->DisplayText(), "20");
    EXPECT_EQ(As<TNumericField>(cds->FieldByName("PRICE"))->EditFormat, "##0.###");
    // The editor gets the plain number, not the grouped display text.
    cds->FieldByName("AMT")->SetAsFloat(12345.5);
    // With 0 decimals, 12345.5 rounds up to 12346. Text omits the grouping separator that
    // DisplayText shows.
    EXPECT_EQ(amount->Text(), "12346");
    EXPECT_EQ(amount->DisplayText(), "12,346");
    cds->Post();
    // A second record in RMB sets the two-decimal formats again ...
    cds->Append();
    cds->FieldByName("CUR")->SetAsString("RMB");
    // In RMB, with 2 amount decimals, 7.125 reads back as "7.13".
    cds->FieldByName("AMT")->SetAsFloat(7.125);
    cds->Post();
    EXPECT_EQ(amount->EditFormat, "##0.##");
    EXPECT_EQ(amount->Text(), "7.13");
    // ... and the first record, in NTD, still edits and shows without decimals.
    cds->First();
    EXPECT_EQ(amount->Text(), "12346");
    EXPECT_EQ(amount->DisplayText(), "12,346");
}

TEST_F(DmBaseTest, TypedNumbersAgainstTheColumnPrecision) {
    struct Row {
        const char* name;
        const char* precision;  // PrecisionList line, empty for none
        const char* quantityLine;
        const char* text;
        double stored;
        const char* message;  // catalogue message asked, empty for none
    };
    // "QTY=5.2" allows 5 digits with 2 decimals, so the limit is 999.99. With only 1 decimal,
    // 999.95 rounds to 1000.0, which passes the limit and is refused. Refused or unreadable text
    // leaves 0, not the earlier 1. Precisions such as 9999.2, or a scale above the precision, set
    // no limit.
    const Row rows[] = {
        {"above the limit", "QTY=5.2", "2=QTY", "1000", 0, "E;100280"},
        {"below minus the limit", "QTY=5.2", "2=QTY", "-1000", 0, "E;100288"},
        {"at the limit", "QTY=5.2", "2=QTY", "999.99", 999.99, ""},
        {"fewer decimals than the scale", "QTY=5.2", "1=QTY", "999.95", 0, "E;100280"},
        {"grouped and rounded", "", "0=QTY", "1,234.5", 1235, ""},
        {"negative rounds away from zero", "", "0=QTY", "-2.5", -3, ""},
        {"blank", "QTY=5.2", "2=QTY", "   ", 0, ""},
        {"not a number", "QTY=5.2", "2=QTY", "12abc", 0, ""},
        {"regular expression text", "", "2=QTY", ".*[0-9]+", 0, ""},
        {"no precision on the server", "", "", "123456789.123", 123456789.123, ""},
        {"absurd precision", "QTY=9999.2", "2=QTY", "5", 5, ""},
        {"scale above precision", "QTY=2.5", "2=QTY", "5", 5, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Fresh();
        TClientDataSet* cds = MakeItems("RMB", 1, 1);
        if (*r.precision) Base()->PrecisionList->Add(r.precision);
        if (*r.quantityLine) Base()->QuantityDecimals->Add(r.quantityLine);
        // Applying the formats installs the check on QTY, so it has to happen before the typed
        // text arrives.
        Base()->ApplyNumberFormats("cdsItems:QTY", Base()->FieldDecimals("QTY"), false);
        cds->Edit();
        // Edit might ask messages of its own; clearing them here leaves only the ones SetText
        // causes.
        manager_->Messages.clear();
        cds->FieldByName("QTY")->SetText(r.text);
        EXPECT_DOUBLE_EQ(cds->FieldByName("QTY")->AsFloat(), r.stored);
        if (*r.message) {
            ASSERT_EQ(manager_->Messages.size(), 1u);
            EXPECT_EQ(manager_->Messages[0], r.message);
        } else {
            EXPECT_TRUE(manager_->Messages.empty());
        }
        cds->Cancel();
    }
}

// The application server's answer to the rights question, and the questions it was asked.
class TRightsServer : public TAutoObject {
  public:
    TRightsServer() {
        // The method is registered by name, so late-bound calls through AppServer reach this
        // lambda. The three arguments are recorded before any throw, so a failing call is still
        // counted.
        RegisterMethod("GetBaseLimitedRecs", [this](std::vector<Variant>& a) {
            Asked.push_back(VarToStr(a.at(0)) + "|" + VarToStr(a.at(1)) + "|" + VarToStr(a.at(2)));
            if (Fail) throw Exception("rights table unavailable");
            return Answer;
        });
    }
    Variant Answer;
    bool Fail = false;
    std::vector<std::string> Asked;
};

// The answer is the permitted count followed by the permitted keys. A count of -1 or 6, which is
// all six records, passes. A count of 0 fails with "ALL". Otherwise the withheld keys are listed,
// padded to the field size of 4, at most four of them and then "...". A server exception lets the
// check pass with an empty list.
TEST_F(DmBaseTest, BaseDataRightsOfADataSet) {
    struct Row {
        const char* name;
        int permitted;
        std::vector<std::string> keys;
        bool fail;
        bool result;
        const char* list;
    };
    const Row rows[] = {
        {"nothing restricted", -1, {}, false, true, ""},
        {"every record permitted", 6, {}, false, true, ""},
        {"nothing permitted", 0, {}, false, false, "ALL"},
        {"two withheld", 4, {"A1  ", "A3  ", "A5  ", "A6"}, false, false, "A2  ;A4  "},
        {"more than four withheld", 1, {"A6"}, false, false, "A1  ;A2  ;A3  ;A4  ;..."},
        {"server failure", 0, {}, true, true, ""},
    };
    auto server = std::make_shared<TRightsServer>();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Fresh();
        TdmBase* m = Base();
        // These values build the question: the "M11_" prefix, the condition ADMMA.MA001= the
        // current key, and the record count.
        brokers_->ServerValues->SetText("M11_KEY=MA001\nM11_TABLE=ADMMA\n");
        m->MasterKey = "MA001";
        TClientDataSet* main = m->cdsMain;
        // The key field is created at run time and owned by the module, with a size of 4. That
        // size explains the padding of the listed keys, for example "A2  ".
        TField* key = CreateFieldOfType(TFieldType::ftString, m);
        key->SetFieldName("MA001");
        key->SetSize(4);
        key->SetDataSet(main);
        main->CreateDataSet();
        for (int i = 1; i <= 6; ++i) {
            main->Append();
            key->SetAsString("A" + std::to_string(i));
            main->Post();
        }
        // The current record is the third, which is why the condition asks for 'A3'.
        main->SetRecNo(3);
        // All rights calls from the module now go to this server object.
        m->AppServer = Variant(std::static_pointer_cast<IDispatch>(server));
        std::vector<Variant> keys;
        for (const std::string& k : r.keys)
            keys.push_back(Variant(k));
        server->Answer = VarArrayOf({Variant(r.permitted), VarArrayOf(keys)});
        server->Fail = r.fail;
        server->Asked.clear();
        std::string list;
        EXPECT_EQ(m->CheckBaseLimitedRecs(main, "M11", list), r.result);
        EXPECT_EQ(list, r.list);
        // The server is asked exactly once per check, failures included.
        ASSERT_EQ(server->Asked.size(), 1u);
        EXPECT_EQ(server->Asked[0], "M11_|ADMMA.MA001='A3'|6");
        // The walk leaves the user where they were.
        EXPECT_EQ(main->RecNo(), 3);
        main->Close();
    }
    // With no data set, the check passes and leaves the caller's list untouched.
    Fresh();
    std::string list = "untouched";
    EXPECT_TRUE(Base()->CheckBaseLimitedRecs(nullptr, "M11", list));
    EXPECT_EQ(list, "untouched");
}

}  // namespace
}  // namespace kz::test
