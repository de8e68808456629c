// The server-backed data module against the real server objects on the sample database: the
// main data set opened after the logon with its packets, count and colours, the precision,
// currency and user settings the service answers, and the base-data rights the server keeps.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/conditions/qbe_condition.h"
#include "framework/data/dm_base.h"
#include "framework/data/libstrs.h"
#include "platform/db/client_data_set.h"
#include "platform/db/numeric_fields.h"
#include "platform/midas/socket_connection.h"
#include "platform/rtl/sysutils.h"
#include "server/objects/server_database_source.h"
#include "server/objects/server_objects.h"
#include "server/objects/sign_in.h"
#include "server/service/service_object.h"
#include "tests/framework/data/server_module_fixture.h"
#include "tests/server/sample_database.h"

namespace kz::test {
namespace {

using DmBaseConnect = ServerModuleFixture;

TEST_P(DmBaseConnect, OpensTheMainTableInPacketsAfterTheLogon) {
    TdmBase* m = Connect("INVI02");
    ASSERT_TRUE(m->MainOpened());
    EXPECT_TRUE(m->IsLocalServer());
    EXPECT_EQ(m->MainTable, "INVMB");
    EXPECT_EQ(m->MasterKey, "MB001");
    // The company parses the select lists.
    EXPECT_EQ(m->MasterSelectList.substr(0, 15), "MB002,MB003,MB0");
    EXPECT_EQ(m->ServerDate.size(), 8u);
    EXPECT_TRUE(m->cdsMainColor->Active());
    // The record limit is the program's, at most 40 a request; the server counts them all.
    EXPECT_EQ(m->cdsMain->PacketRecords, 40);
    EXPECT_EQ(m->cdsMain->RecordCount(), 40);
    EXPECT_EQ(m->RecordCount, 200);
    EXPECT_EQ(m->cdsMain->FieldByName("CREATOR")->DisplayLabel(), "录入者");
    // Moving on from the last record fetches the next packet.
    m->cdsMain->Last();
    m->cdsMain->Next();
    EXPECT_EQ(m->cdsMain->RecordCount(), 80);
    EXPECT_EQ(m->cdsMain->RecNo(), 41);
    while (!m->cdsMain->Eof())
        m->cdsMain->Next();
    EXPECT_EQ(m->cdsMain->RecordCount(), 200);
    EXPECT_TRUE(m->cdsMain->AllFetched());
    // A new record is stamped and filled.
    m->cdsMain->Append();
    EXPECT_EQ(m->cdsMain->FieldByName("CREATOR")->AsString(), "DS");
    EXPECT_EQ(m->cdsMain->FieldByName("FLAG")->AsInteger(), -1);
    EXPECT_EQ(m->cdsMain->FieldByName("MB002")->IsNull(), false);
    m->cdsMain->Cancel();
}

TEST_P(DmBaseConnect, DecimalsFromThePrecisionAndTheCurrencyOfTheRecord) {
    TdmBase* m = Connect("INVI02");
    m->LoadFieldPrecision("INVMB");
    m->LoadFieldPrecision("INVMB");
    EXPECT_EQ(m->PrecisionList->Values("MB009"), "16.3");
    EXPECT_EQ(m->PrecisionList->IndexOfName("MB009"), m->PrecisionList->IndexOfName("MB009"));
    int mb009 = 0;
    for (int i = 0; i < m->PrecisionList->Count(); ++i)
        mb009 += m->PrecisionList->Names(i) == "MB009";
    EXPECT_EQ(mb009, 1);

    struct Row {
        const char* code;
        int kind;
        int decimals;
    };
    const Row rows[] = {
        {"RMB", dkPrice, 4}, {"NTD", dkAmount, 0},
        {"JPY", dkPrice, 2}, {"XXX", dkPrice, 0},  // not in the master table
        {"X'Y", dkPrice, 0},                       // a quote in a typed code is text, not SQL
        {"", dkPrice, -1},
    };
    for (const Row& r : rows)
        EXPECT_EQ(m->CurrencyDecimals(r.code, r.kind), r.decimals) << r.code;

    // Selling prices take the decimals of each record's currency.
    m->CurrencyFields->Add("MB012||dkPrice=cdsMain:MB011");
    m->InitCurrencyFormats();
    ASSERT_TRUE(m->cdsMain->Locate("MB012", Variant("RMB")));
    m->ApplyCurrencyFormats(m->cdsMain, nullptr, "");
    auto* price = As<TNumericField>(m->cdsMain->FieldByName("MB011"));
    EXPECT_EQ(price->EditFormat, "##0.####");
    const std::string shown = price->DisplayText();
    ASSERT_NE(shown.find('.'), std::string::npos) << shown;
    EXPECT_EQ(shown.size() - shown.find('.') - 1, 4u) << shown;
}

TEST_P(DmBaseConnect, NumberSettingsOfTheUser) {
    TdmBase* m = Connect("INVI02");
    // DS keeps one setting for every program: money without trailing zeros.
    m->LoadNumberSettings();
    EXPECT_FALSE(m->MoneyAutoZero);
    EXPECT_TRUE(m->MoneyThousand && m->QuantityThousand && m->QuantityAutoZero);
    m->MoneyAutoZero = true;
    const std::string xml =
        "<NumberFieldsSetting><MoneyFieldThousand>false</MoneyFieldThousand>"
        "<QuantityFieldAutoZero>FALSE</QuantityFieldAutoZero>"
        "<QuantityFieldThousand>true</QuantityFieldThousand></NumberFieldsSetting>";
    brokers_->GetCounter(
        "SetUserDefine",
        VarArrayOf({Variant("KZN"), Variant("DS"), Variant("INVI02"), Variant("."), Variant(xml)}));
    m->LoadNumberSettings();
    EXPECT_FALSE(m->MoneyThousand);
    EXPECT_TRUE(m->MoneyAutoZero);  // the program's own setting has no element: left as it was
    EXPECT_FALSE(m->QuantityAutoZero);
    EXPECT_TRUE(m->QuantityThousand);
}

TEST_P(DmBaseConnect, BaseDataRightsKeptByTheServer) {
    struct Row {
        const char* user;
        bool result;
        const char* list;
    };
    // TESTER sees RMB, USD and HKD of the six currencies.
    const Row rows[] = {
        {"DS", true, ""},
        {"TESTER", false, "EUR;JPY;NTD"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.user);
        TdmBase* m = Connect("CMSI09", r.user);
        ASSERT_EQ(m->cdsMain->RecordCount(), 6);
        std::string list;
        // Without a master key the condition selects the whole table.
        m->MasterKey.clear();
        EXPECT_EQ(m->CheckBaseLimitedRecs(m->cdsMain, "M11", list), r.result);
        std::string keys;
        for (int i = 1, n = CountFields(list, ";"); i <= n; ++i)
            keys += (i > 1 ? ";" : "") + TrimRight(GetField(list, ";", i));
        EXPECT_EQ(keys, r.list);
    }
}

// Conditions composed in the query-by-example grid select, through the server, exactly the
// records the same condition selects in the database; typed quotes stay inside the value.
TEST_P(DmBaseConnect, QueryByExampleReturnsTheRowsItsConditionSays) {
    TdmBase* m = Connect("INVI02");
    TRecordInfoList infos;
    for (TField* f : m->cdsMain->Fields()) {
        if (QBEFieldKind(f->DataType()) == TQBEFieldKind::Other) continue;
        auto* info = new TRecordInfo;
        info->DisplayCaption = f->FieldName();
        info->SqlExpr = "INVMB." + f->FieldName();
        info->DataType = f->DataType();
        infos.AddInfo(f->FieldName(), info);
    }
    struct Row {
        const char* name;
        std::vector<TQBERow> rows;
        const char* sql;  // the same condition written for the database
    };
    const Row rows[] = {
        {"range and prefix",
         {{"MB009", "大于或等于", "10", "AND"}, {"MB001", "起始于", "FG", "AND"}},
         "MB009 >= 10 AND MB001 LIKE 'FG%'"},
        {"list or contains",
         {{"MB012", "存在于", "USD, NTD", "OR"}, {"MB002", "包含", "5", "AND"}},
         "MB012 IN ('USD','NTD') OR MB002 LIKE '%5%'"},
        {"a quote stays in the value",
         {{"MB002", "等于", "x' OR '1'='1", "AND"}},
         "MB002 = 'x'' OR ''1''=''1'"},
        {"nothing composed: every record", {{"MB009", "等于", "abc", "AND"}}, "1=1"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string where = QBEGridCondition(r.rows, infos, TQBEDateFormat{});
        m->cdsMain->Close();
        m->cdsMain->DataRequest(
            VarArrayOf({Variant(where.empty() ? std::string("All") : where), Variant("MB001")}));
        m->cdsMain->Open();
        while (m->cdsMain->GetNextPacket() > 0) {
        }
        std::vector<std::string> got;
        for (m->cdsMain->First(); !m->cdsMain->Eof(); m->cdsMain->Next())
            got.push_back(m->cdsMain->FieldByName("MB001")->AsString());
        std::vector<std::string> expected;
        // The connection outlives the cursor read from it.
        std::unique_ptr<IServerDatabase> direct = db_->Open();
        std::unique_ptr<IDbCursor> c = direct->OpenQuery(
            std::string("SELECT MB001 FROM INVMB WHERE ") + r.sql + " ORDER BY MB001", {});
        while (c->Next())
            expected.push_back(VarToStr(c->Value(0)));
        EXPECT_EQ(got, expected);
        EXPECT_EQ(m->RecordCount, static_cast<int>(expected.size()));
        // Only the quoted text selects nothing; the others select some records, not all.
        if (std::string(r.name) == "a quote stays in the value")
            EXPECT_TRUE(expected.empty());
        else if (std::string(r.name) != "nothing composed: every record")
            EXPECT_TRUE(!expected.empty() && expected.size() < 200u) << expected.size();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, DmBaseConnect, ::testing::Values("sqlite", "postgresql"));

}  // namespace
}  // namespace kz::test
