// The provider on every back end: a client data set fetches typed packets with keys and
// applies its changes, conflicts and failures are reported per record.
#include <gtest/gtest.h>

#include "platform/db/client_data_set.h"
#include "platform/db/provider.h"
#include "platform/db/remote_server.h"
#include "platform/rtl/datetime.h"
#include "tests/server/db/database_connector.h"

namespace kz::test {
namespace {

using Texts = std::vector<std::string>;

struct FreeDeleter {
    // TObject instances are released through TObject::Free, so data sets held in a unique_ptr need
    // this deleter.
    void operator()(TObject* o) const { TObject::Free(o); }
};
using DataSetPtr = std::unique_ptr<TClientDataSet, FreeDeleter>;

class ProviderBackEndTest : public BackEndTest {
  protected:
    // On top of the fresh tables, this builds a provider named pvdItems that reads ITEMS in CODE
    // order, plus a local connection, both owned by module_. Client data sets reach the provider
    // by that name through the connection.
    void SetUp() override {
        BackEndTest::SetUp();
        // A skipped test has no database to fill, so nothing else is built.
        if (IsSkipped()) return;
        CreateTables(*Db);
        AddItems(*Db);
        module_.reset(new TComponent(nullptr));
        provider_ = new TProvider(module_.get());
        provider_->SetName("pvdItems");
        provider_->Connection = Db.get();
        provider_->CommandText = "SELECT * FROM ITEMS ORDER BY CODE";
        provider_->TableName = "ITEMS";
        connection_ = new TLocalConnection(module_.get());
    }
    void TearDown() override {
        // module_ owns the provider and connection, so it is freed before the base TearDown ends
        // the database connection that the provider uses.
        TObject::Free(module_.release());
        BackEndTest::TearDown();
    }
    DataSetPtr Client() {
        // Each call gives an unopened data set bound to pvdItems. Opening it fetches through the
        // provider from Db.
        DataSetPtr ds(new TClientDataSet(nullptr));
        ds->ProviderName = "pvdItems";
        ds->SetRemoteServer(connection_);
        return ds;
    }
    // Records in order as "CODE NAME QTY".
    Texts Rows(TClientDataSet& ds) {
        Texts out;
        ds.First();
        while (!ds.Eof()) {
            out.push_back(ds.FieldByName("CODE")->AsString() + " " +
                          ds.FieldByName("NAME")->AsString() + " " +
                          ds.FieldByName("QTY")->AsString());
            ds.Next();
        }
        return out;
    }
    Texts DbRows() {
        // A fresh client reads the table again, so the result shows what was written rather than
        // any client's pending changes.
        DataSetPtr ds = Client();
        ds->Open();
        return Rows(*ds);
    }

    std::unique_ptr<TComponent> module_;
    TProvider* provider_ = nullptr;
    TLocalConnection* connection_ = nullptr;
};

TEST_P(ProviderBackEndTest, FetchesTypedRecordsWithTheirKey) {
    DataSetPtr ds = Client();
    // With two records per packet, Open fetches only A1 and B2. Last pulls the remaining packet,
    // so the count grows to 3.
    ds->PacketRecords = 2;
    ds->Open();
    EXPECT_EQ(ds->RecordCount(), 2);
    ds->Last();
    EXPECT_EQ(ds->RecordCount(), 3);
    EXPECT_TRUE(ds->FieldByName("CODE")->ProviderFlags.Contains(TProviderFlag::pfInKey));
    EXPECT_FALSE(ds->FieldByName("NAME")->ProviderFlags.Contains(TProviderFlag::pfInKey));
    EXPECT_EQ(ds->FieldByName("NAME")->Size(), 40);
    EXPECT_EQ(ds->FieldByName("PRICE")->DataType(), TFieldType::ftBCD);
    // C3 has no name, so its NAME text is empty and its line holds two spaces.
    EXPECT_EQ(Rows(*ds), (Texts{"A1 Hammer 5", "B2 螺絲 100", "C3  0"}));
    ds->First();
    ds->Next();
    EXPECT_EQ(ds->FieldByName("PRICE")->AsString(), "0.25");
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd", ds->FieldByName("DAY")->AsDateTime()), "2024-02-29");
    EXPECT_FALSE(ds->FieldByName("ACTIVE")->AsBoolean());
    EXPECT_TRUE(ds->FieldByName("STAMP")->IsNull());
}

TEST_P(ProviderBackEndTest, AppliesEditsDeletesAndInserts) {
    DataSetPtr ds = Client();
    ds->Open();
    ds->Edit();
    ds->FieldByName("NAME")->SetAsString("Mallet");
    ds->FieldByName("STAMP")->SetAsDateTime(EncodeDate(2024, 5, 6) + EncodeTime(7, 8, 9, 10));
    ds->Post();
    // Post leaves the cursor on A1, so Next lands on B2.
    ds->Next();
    ds->Delete();  // B2, found by every value it had, dates and Unicode text among them
    ds->Append();
    ds->FieldByName("CODE")->SetAsString("D4");
    ds->FieldByName("NAME")->SetAsString("鋸子");
    ds->FieldByName("QTY")->SetAsInteger(7);
    ds->FieldByName("PRICE")->SetAsFloat(8.75);
    ds->Post();
    EXPECT_EQ(ds->ApplyUpdates(0), 0);
    EXPECT_EQ(ds->ChangeCount(), 0);
    EXPECT_FALSE(Db->InTransaction());
    EXPECT_EQ(DbRows(), (Texts{"A1 Mallet 5", "C3  0", "D4 鋸子 7"}));
    // Currency counts ten-thousandths: 125000 is 12.50, A1's price. The stamp must match exactly,
    // milliseconds included, for A1 to be found.
    EXPECT_EQ(Codes(*Db, "SELECT CODE FROM ITEMS WHERE STAMP = ? AND PRICE = ?",
                    {{"", Variant::Date(EncodeDate(2024, 5, 6) + EncodeTime(7, 8, 9, 10))},
                     {"", Variant(Currency{125000})}}),
              (Texts{"A1"}));

    // A record without a name is found through its Null, and deleted.
    ds->First();
    // The records are now A1, C3 and D4, so this lands on C3, whose Null NAME must be matched as
    // Null.
    ds->Next();
    ds->Delete();
    EXPECT_EQ(ds->ApplyUpdates(0), 0);
    EXPECT_EQ(Db->CountRows("ITEMS"), 2);
}

TEST_P(ProviderBackEndTest, ReportsConflictsAndFailuresPerRecord) {
    DataSetPtr ds = Client();
    ds->Open();
    ds->Edit();
    ds->FieldByName("QTY")->SetAsInteger(6);  // changed meanwhile: a conflict
    ds->Post();
    ds->Next();
    ds->Edit();
    ds->FieldByName("QTY")->SetAsInteger(99);
    ds->Post();
    ds->Append();
    ds->FieldByName("CODE")->SetAsString("C3");  // taken: the database refuses it
    ds->Post();
    ds->Append();
    ds->FieldByName("CODE")->SetAsString("E5");
    ds->Post();
    // A second connection changes A1's QTY after this client read it as 5, so the update, which
    // looks A1 up by its old values, finds no row.
    std::unique_ptr<IServerDatabase> other = Connector->Open();
    other->ExecSQL("UPDATE ITEMS SET QTY = 50 WHERE CODE = 'A1'", {});

    Texts seen;
    ds->OnReconcileError = TReconcileErrorEvent::Function(
        [&](TClientDataSet* d, EReconcileError*, TUpdateKind kind, TReconcileAction& action) {
            seen.push_back(d->FieldByName("CODE")->AsString() + " " +
                           (kind == TUpdateKind::ukInsert ? "insert" : "modify"));
            action = TReconcileAction::raSkip;
        });
    // ApplyUpdates(-1) allows any number of errors and returns their count. Here there are two:
    // the A1 conflict and the duplicate C3 insert. B2's edit and E5's insert are written.
    EXPECT_EQ(ds->ApplyUpdates(-1), 2);
    EXPECT_EQ(seen, (Texts{"A1 modify", "C3 insert"}));
    // The rest went through in the same transaction, which the failure did not spoil.
    EXPECT_EQ(Codes(*Db, "SELECT QTY FROM ITEMS ORDER BY CODE"), (Texts{"50", "99", "0", ""}));
    EXPECT_EQ(ds->ChangeCount(), 2);

    // With no error allowed, nothing is written.
    DataSetPtr strict = Client();
    strict->Open();
    // E5 sorts after C3, so Last reaches it.
    strict->Last();
    strict->Delete();  // E5
    strict->Append();
    strict->FieldByName("CODE")->SetAsString("A1");
    strict->Post();
    strict->OnReconcileError = ds->OnReconcileError;
    // ApplyUpdates(0) allows no error. The duplicate A1 insert fails, the call returns 1, and the
    // E5 delete is undone with it, so four rows remain and no transaction is left open.
    EXPECT_EQ(strict->ApplyUpdates(0), 1);
    EXPECT_EQ(Db->CountRows("ITEMS"), 4);
    EXPECT_FALSE(Db->InTransaction());
}

// Runs each test above once for every name DatabaseBackEnds returns.
KZ_ON_EVERY_BACK_END(ProviderBackEndTest);

}  // namespace
}  // namespace kz::test
