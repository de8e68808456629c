// The query-job data module: year-month masks by date format, and against the real server
// objects the second connection to the query server, a query filling the body, body sorting
// and the body emptied whenever the head moves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/data/dm_kz_query.h"
#include "framework/data/server_protocol.h"
#include "platform/midas/socket_connection.h"
#include "tests/framework/data/dm_single_fixture.h"
#include "tests/framework/data/server_module_fixture.h"

namespace kz::test {
namespace {

using DmKzQuery = DmSingleFixtureOf<TdmKzQuery>;

// DateKind picks the order and the digits of the year. Kinds 2 and 3 keep a year-first mask but
// put the month first in the in-order mask. Kind 4 gives a two-digit year and kind 5 a three-digit
// one. Kinds 0 and 6 fall back to a lone month part. The separator comes from DateSeparator. The
// trailing ";1; " is the edit-mask suffix that saves the literals and uses a space as the blank.
TEST_F(DmKzQuery, YearMonthMasksFollowTheDateFormat) {
    struct Row {
        int kind;
        const char* separator;
        const char* mask;
        const char* inOrder;
    };
    const Row rows[] = {
        {1, "/", "9999/99;1; ", "9999/99;1; "}, {2, "/", "9999/99;1; ", "99/9999;1; "},
        {3, "-", "9999-99;1; ", "99-9999;1; "}, {4, "/", "99/99;1; ", "99/99;1; "},
        {5, "/", "999/99;1; ", "999/99;1; "},   {5, ".", "999.99;1; ", "999.99;1; "},
        {0, "/", "/99;1; ", "/99;1; "},         {6, "", "99;1; ", "99;1; "},
    };
    // One module serves every row, so both fields are set again each time.
    for (const Row& r : rows) {
        m_->DateKind = r.kind;
        m_->DateSeparator = r.separator;
        std::string mask, inOrder;
        m_->GetYearMonthMask(mask);
        m_->GetYearMonthMaskInOrder(inOrder);
        EXPECT_EQ(mask, r.mask) << "format " << r.kind;
        EXPECT_EQ(inOrder, r.inOrder) << "format " << r.kind;
    }
}

// The body draws from the provider pvdQuery over the second connection, MIDAS1, while the head
// uses MIDAS.
TEST_F(DmKzQuery, TheBodyIsNamedForTheQueryServer) {
    EXPECT_EQ(m_->cdsBody->ProviderName, "pvdQuery");
    EXPECT_EQ(m_->cdsBody->RemoteServer(), m_->MIDAS1);
    EXPECT_EQ(m_->MIDAS1->ServerName, "ZaVezozE.Class1");
    EXPECT_EQ(m_->MIDAS->Address, "127.0.0.1");
    EXPECT_FALSE(m_->cdsBody->FetchOnDemand);
    EXPECT_TRUE(m_->cdsBody->ValidateWithMask);
}

class DmKzQueryConnect : public ServerModuleFixture {
  protected:
    // The steps run in order: a ticket is issued, the service accepts it, the service connects the
    // user to the company, and the broker takes the service as validator and counter. Only then
    // does LoadSysInfo run and the module connect.
    TdmKzQuery* ConnectQuery() {
        brokers_->ProgramID = "CNTQ08";
        brokers_->UserID = "DS";
        manager_->Ticket = IssueTicket(*db_->Open(), "DS");
        Variant service = CreateOleObject(protocol::service::kProgId);
        // A zero reply means the service accepted the ticket; the Connect call below is checked
        // the same way.
        EXPECT_EQ(service.Call(protocol::kUseTicket, {Variant(manager_->Ticket)}).AsInteger(), 0);
        std::vector<Variant> args = {Variant("DS"), Variant("KZN"), Variant()};
        EXPECT_EQ(service.Call(protocol::service::kConnect, args).AsInteger(), 0);
        brokers_->Validator = service;
        brokers_->Counter = service;
        brokers_->SysValues->Clear();
        // SysValues is cleared first, so the module sees only the values loaded for this company.
        brokers_->LoadSysInfo();
        auto* m = New<TdmKzQuery>(nullptr);
        dm_.reset(m);
        m->Brokers = brokers_.get();
        EXPECT_TRUE(m->ConnectServer());
        return m;
    }
    // Runs the record-count query of a system and opens the body with its rows.
    void RunQuery(TdmKzQuery* m, const std::string& system) {
        // Every slot of the request gets an empty string first, so the slots this query does not
        // use hold text rather than empty Variants.
        Variant request = VarArrayCreate({0, protocol::query::kQueryRequestItems - 1});
        for (int i = 0; i < protocol::query::kQueryRequestItems; ++i)
            request.PutElement({i}, Variant(std::string()));
        request.PutElement({protocol::query::qrTable}, Variant("ADMMC"));
        request.PutElement({protocol::query::qrNumber}, Variant("50"));
        request.PutElement({protocol::query::qrCompanyDB}, Variant(brokers_->CompanyDB));
        request.PutElement({protocol::query::qrCompany}, Variant(brokers_->CompanyID));
        request.PutElement({protocol::query::qrCondition}, Variant("ADMMC.MC004='" + system + "'"));
        std::vector<Variant> args = {request, Variant(0)};
        // GetQueryData fills the data on the query server; closing and opening the body is what
        // brings those rows into it.
        ASSERT_TRUE(m->QueryServer.Call(protocol::query::kGetQueryData, args).AsBoolean());
        m->cdsBody->Close();
        m->cdsBody->Open();
    }
};

TEST_P(DmKzQueryConnect, QueryServerFillsTheBodyAndAHeadMoveEmptiesIt) {
    TdmKzQuery* m = ConnectQuery();
    ASSERT_TRUE(m->MainOpened());
    ASSERT_TRUE(m->MIDAS1->Connected());
    EXPECT_FALSE(VarIsEmpty(m->QueryServer));
    // The body waits for a query: it does not open with the head.
    EXPECT_FALSE(m->cdsBody->Active());
    ASSERT_GE(m->cdsMain->RecordCount(), 2);
    m->cdsMain->First();
    RunQuery(m, m->cdsMain->Fields()[0]->AsString());
    ASSERT_TRUE(m->cdsBody->Active());
    ASSERT_GT(m->cdsBody->RecordCount(), 1);

    // Sorting the body by its first column, twice: ascending, then descending.
    TField* first = m->cdsBody->Fields()[0];
    // Sorting again by the same field reverses the direction, as the descending check below shows.
    m->SortBody(first->FieldName());
    std::vector<std::string> up;
    for (m->cdsBody->First(); !m->cdsBody->Eof(); m->cdsBody->Next())
        up.push_back(first->AsString());
    EXPECT_TRUE(std::is_sorted(up.begin(), up.end()));
    m->SortBody(first->FieldName());
    std::vector<std::string> down;
    for (m->cdsBody->First(); !m->cdsBody->Eof(); m->cdsBody->Next())
        down.push_back(first->AsString());
    EXPECT_TRUE(std::is_sorted(down.rbegin(), down.rend()));
    EXPECT_EQ(m->BodySortField, first);

    // Moving the head leaves the body open but empty.
    m->cdsMain->Next();
    EXPECT_TRUE(m->cdsBody->Active());
    EXPECT_EQ(m->cdsBody->RecordCount(), 0);

    // Ending the main connection ends the query server's too.
    m->MIDAS->Close();
    EXPECT_FALSE(m->cdsBody->Active());
    EXPECT_FALSE(m->MIDAS1->Connected());
}

INSTANTIATE_TEST_SUITE_P(Engines, DmKzQueryConnect, ::testing::Values("sqlite", "postgresql"));

}  // namespace
}  // namespace kz::test
