// The provider and the client data set together: packets on demand, deltas applied in one
// transaction, conflicts reported per record and reconciled by the handler's action.
#include <gtest/gtest.h>

#include "tests/platform/db/db_test_support.h"

namespace kz::test {
namespace {

using Texts = std::vector<std::string>;

// Each test gets its own ProviderFixture, which holds the database, the provider and the client
// factory. SetUp fills PEOPLE with the rows the tests count on.
class ProviderTest : public ::testing::Test {
  protected:
    // The tests depend on these five ids in this order: First is Ann (id 1), Last is Eve (id 5),
    // and a full fetch gives RecordCount 5.
    void SetUp() override {
        fx.AddRow(1, "Ann", "Oslo", 10);
        fx.AddRow(2, "Bob", "Rome", 20);
        fx.AddRow(3, "Cid", "Oslo", 30);
        fx.AddRow(4, "Dan", "Pisa", 40);
        fx.AddRow(5, "Eve", "Bern", 50);
    }
    std::string DbName(int id) {
        for (auto& row : fx.Db.GetTable("PEOPLE").Rows)
            if (row[0].AsInteger() == id) return row[1].AsString();
        return "<none>";
    }
    // Writes the database row without going through the provider, as another user would. The
    // client's original NAME then no longer matches the row, and ApplyUpdates reports that as a
    // conflict for this record.
    void ChangeBehindTheClient(int id, const char* name) {
        for (auto& row : fx.Db.GetTable("PEOPLE").Rows)
            if (row[0].AsInteger() == id) row[1] = Variant(name);
    }
    ProviderFixture fx;
};

// With the default packet size, Open fetches all five rows in one packet, so AllFetched is already
// true. The key flag and the string size of 20 come with the provider's metadata.
TEST_F(ProviderTest, OpensFromTheProviderWithKeysAndTypes) {
    DataSetPtr ds = fx.Client();
    ds->Open();
    EXPECT_EQ(ds->RecordCount(), 5);
    EXPECT_TRUE(ds->FieldByName("ID")->ProviderFlags.Contains(TProviderFlag::pfInKey));
    EXPECT_EQ(ds->FieldByName("NAME")->Size(), 20);
    EXPECT_EQ(Column(*ds, "NAME"), (Texts{"Ann", "Bob", "Cid", "Dan", "Eve"}));
    EXPECT_TRUE(ds->AllFetched());
}

// With PacketRecords 2, Open brings only the first packet of two records.
TEST_F(ProviderTest, PacketsComeOnDemand) {
    DataSetPtr ds = fx.Client();
    ds->PacketRecords = 2;
    ds->Open();
    EXPECT_EQ(ds->RecordCount(), 2);
    ds->Next();
    ds->Next();  // past the second record: the next packet comes
    // One more packet of two came, so 4 records are loaded. The cursor stands on id 3, the first
    // record of the new packet.
    EXPECT_EQ(ds->RecordCount(), 4);
    EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 3);
    // Last keeps asking until the provider runs dry. The packets hold 2 + 2 + 1 = 5 records, and
    // after that GetNextPacket returns 0.
    ds->Last();
    EXPECT_EQ(ds->RecordCount(), 5);
    EXPECT_TRUE(ds->AllFetched());
    EXPECT_EQ(ds->GetNextPacket(), 0);

    // With FetchOnDemand off, moving never fetches. Last stops on the third record with Eof true
    // although two rows remain on the server. Only the explicit GetNextPacket brings them, and it
    // returns the 2 it got.
    DataSetPtr manual = fx.Client();
    manual->PacketRecords = 3;
    manual->FetchOnDemand = false;
    manual->Open();
    manual->Last();
    EXPECT_EQ(manual->RecordCount(), 3);
    EXPECT_TRUE(manual->Eof());
    EXPECT_EQ(manual->GetNextPacket(), 2);
    EXPECT_EQ(manual->RecordCount(), 5);
    EXPECT_EQ(manual->FieldByName("ID")->AsInteger(), 3);  // fetching does not move
}

// The table now holds 1999 rows: the five from SetUp plus ids 6 to 1999. A packet of all of them
// is far over 4096 bytes, so Open must throw before such a packet exists.
TEST_F(ProviderTest, APacketLargerThanTheLimitIsRefusedNotBuilt) {
    for (int id = 6; id < 2000; ++id)
        fx.AddRow(id, "Name " + std::to_string(id), "Somewhere", id);
    fx.Provider->MaxPacketBytes = 4096;
    DataSetPtr all = fx.Client();
    try {
        all->Open();
        // Reached only if Open did not throw.
        ADD_FAILURE() << "a packet past the limit was built";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(std::string(e.Message()).find("fetch it in packets"), std::string::npos)
            << e.Message();
    }
    // In packets under the limit the same rows come.
    DataSetPtr paged = fx.Client();
    // Packets of 50 rows stay under the limit. Last pulls 40 of them: 39 × 50 + 49 = 1999.
    paged->PacketRecords = 50;
    paged->Open();
    paged->Last();
    EXPECT_EQ(paged->RecordCount(), 1999);
}

// One change of each kind: an edit of id 1, a delete of id 2 (the record after Next), and an
// insert of id 6.
TEST_F(ProviderTest, ApplyUpdatesWritesEveryChangeInOneTransaction) {
    DataSetPtr ds = fx.Client();
    ds->Open();
    ds->Edit();
    ds->FieldByName("NAME")->SetAsString("Ada");
    ds->Post();
    ds->Next();
    ds->Delete();
    AddPerson(*ds, 6, "Fay", "Lima", 60);
    // Clearing the journal leaves only what ApplyUpdates does. It shows one start, the three
    // changes in log order, and one commit.
    fx.Db.Journal.clear();
    // MaxErrors 0, and the return value is the error count, here 0.
    EXPECT_EQ(ds->ApplyUpdates(0), 0);
    EXPECT_EQ(fx.Db.Journal,
              (Texts{"start", "modify PEOPLE", "delete PEOPLE", "insert PEOPLE", "commit"}));
    // A fully applied log is emptied, so the next ApplyUpdates has nothing to send.
    EXPECT_EQ(ds->ChangeCount(), 0);
    EXPECT_EQ(DbName(1), "Ada");
    EXPECT_EQ(DbName(2), "<none>");
    EXPECT_EQ(DbName(6), "Fay");
    EXPECT_EQ(ds->ApplyUpdates(0), 0);  // nothing left to send
}

// Two edits, on id 1 and id 2, and only id 1 is changed in the database behind the client.
TEST_F(ProviderTest, ARowChangedMeanwhileIsReportedNotOverwritten) {
    DataSetPtr ds = fx.Client();
    ds->Open();
    ds->Edit();
    ds->FieldByName("NAME")->SetAsString("Ada");
    ds->Post();
    ds->Next();
    ds->Edit();
    ds->FieldByName("CITY")->SetAsString("Nice");
    ds->Post();
    ChangeBehindTheClient(1, "Anne");
    std::vector<std::string> seen;
    // The handler sees three versions of NAME: OldValue as it was fetched (Ann), the client's
    // value (Ada), and CurValue as the server now has it (Anne). raSkip leaves the change in the
    // log without touching the database.
    ds->OnReconcileError = TReconcileErrorEvent::Function(
        [&](TClientDataSet* d, EReconcileError* e, TUpdateKind kind, TReconcileAction& action) {
            seen.push_back(e->Message() + " / " + d->FieldByName("NAME")->OldValue().AsString() +
                           " / " + d->FieldByName("NAME")->AsString() + " / " +
                           d->FieldByName("NAME")->CurValue().AsString());
            EXPECT_EQ(kind, TUpdateKind::ukModify);
            action = TReconcileAction::raSkip;
        });
    // MaxErrors -1 sets no limit, so the conflict on id 1 does not stop the change to id 2. The
    // returned 1 is the count of errors.
    EXPECT_EQ(ds->ApplyUpdates(-1), 1);
    EXPECT_EQ(seen, (Texts{"Record not found or changed by another user / Ann / Ada / Anne"}));
    EXPECT_EQ(DbName(1), "Anne");     // not overwritten
    EXPECT_EQ(ds->ChangeCount(), 1);  // the other change went through, this one waits
    // The skipped record is still marked modified, ready to be sent again.
    ds->First();
    EXPECT_EQ(ds->UpdateStatus(), TUpdateStatus::usModified);
}

// Two edits, and id 5 is changed behind the client. With ApplyUpdates(0), one error is enough to
// roll back the whole transaction.
TEST_F(ProviderTest, MaxErrorsZeroAppliesAllOrNothing) {
    DataSetPtr ds = fx.Client();
    ds->Open();
    ds->Edit();
    ds->FieldByName("NAME")->SetAsString("Ada");
    ds->Post();
    ds->Last();
    ds->Edit();
    ds->FieldByName("NAME")->SetAsString("Eva");
    ds->Post();
    ChangeBehindTheClient(5, "Evelyn");
    fx.Db.Journal.clear();
    EXPECT_EQ(ds->ApplyUpdates(0), 1);
    // The journal ends with rollback instead of commit.
    EXPECT_EQ(fx.Db.Journal.back(), "rollback");
    EXPECT_EQ(DbName(1), "Ann");      // the successful change was rolled back too
    EXPECT_EQ(ds->ChangeCount(), 2);  // and both stay in the log
}

// Inserting id 3, which already exists, makes the database refuse with its own message. That
// message reaches the handler as the reconcile error for this record.
TEST_F(ProviderTest, ADatabaseFailureIsReportedForItsRecord) {
    DataSetPtr ds = fx.Client();
    ds->Open();
    AddPerson(*ds, 3, "Dup", "Oslo", 1);
    std::string message;
    ds->OnReconcileError = TReconcileErrorEvent::Function(
        [&](TClientDataSet*, EReconcileError* e, TUpdateKind kind, TReconcileAction& action) {
            message = e->Message();
            EXPECT_EQ(kind, TUpdateKind::ukInsert);
            // raCancel drops the insert from the client: the log empties and the count goes back
            // to five.
            action = TReconcileAction::raCancel;
        });
    EXPECT_EQ(ds->ApplyUpdates(-1), 1);
    EXPECT_EQ(message, "Duplicate key in PEOPLE");
    EXPECT_EQ(ds->ChangeCount(), 0);
    EXPECT_EQ(ds->RecordCount(), 5);  // the refused insert was cancelled
}

// Each row names an action and states what should follow: NAME and CITY on the client, the number
// of changes left in the log, and the database NAME after a second apply that has no handler.
TEST_F(ProviderTest, EachReconcileActionLeavesTheRecordAsItSays) {
    struct Case {
        const char* name;
        TReconcileAction action;
        std::function<void(TClientDataSet*)> handler;
        const char* clientName;
        const char* clientCity;
        int changeCount;
        const char* dbNameAfterSecondApply;
    };
    // A changeCount of 1 means the change stays pending and 0 means it was dropped. For merge, the
    // client's CITY is laid over the server's record, so the client shows Anne and Nice with the
    // change still pending.
    std::vector<Case> cases = {
        {"skip keeps the change", TReconcileAction::raSkip, nullptr, "Ada", "Oslo", 1, "Anne"},
        {"cancel goes back to the fetched values", TReconcileAction::raCancel, nullptr, "Ann",
         "Oslo", 0, "Anne"},
        {"refresh takes the server's record", TReconcileAction::raRefresh, nullptr, "Anne", "Oslo",
         0, "Anne"},
        {"merge keeps the client's field over the server's record", TReconcileAction::raMerge,
         nullptr, "Anne", "Nice", 1, "Anne"},
        {"correct takes what the handler wrote", TReconcileAction::raCorrect,
         [](TClientDataSet* d) {
             d->Edit();
             d->FieldByName("NAME")->SetAsString("Anya");
             d->Post();
         },
         "Anya", "Oslo", 1, "Anne"},
        {"abort leaves everything", TReconcileAction::raAbort, nullptr, "Ada", "Oslo", 1, "Anne"},
    };
    // Each case uses a fresh fixture with one row, so no case sees another's database or log.
    for (const Case& c : cases) {
        ProviderFixture local;
        local.AddRow(1, "Ann", "Oslo", 10);
        DataSetPtr ds = local.Client();
        ds->Open();
        ds->Edit();
        // For merge the client changes CITY rather than NAME. Its field and the server's NAME
        // change are then different fields.
        if (c.action == TReconcileAction::raMerge) {
            ds->FieldByName("CITY")->SetAsString("Nice");
        } else {
            ds->FieldByName("NAME")->SetAsString("Ada");
        }
        ds->Post();
        // The conflict is made after Post. For merge, the server's CITY also becomes Bern, so the
        // client's Nice has to win over a changed value.
        local.Db.GetTable("PEOPLE").Rows[0][1] = Variant("Anne");
        if (c.action == TReconcileAction::raMerge)
            local.Db.GetTable("PEOPLE").Rows[0][2] = Variant("Bern");
        ds->OnReconcileError = TReconcileErrorEvent::Function(
            [&](TClientDataSet* d, EReconcileError*, TUpdateKind, TReconcileAction& action) {
                // Only the correct case has a handler, which rewrites the record to Anya before
                // the action is returned.
                if (c.handler) c.handler(d);
                action = c.action;
            });
        EXPECT_EQ(ds->ApplyUpdates(-1), 1) << c.name;
        ds->First();
        EXPECT_EQ(ds->FieldByName("NAME")->AsString(), c.clientName) << c.name;
        EXPECT_EQ(ds->FieldByName("CITY")->AsString(), c.clientCity) << c.name;
        EXPECT_EQ(ds->ChangeCount(), c.changeCount) << c.name;
        // The second apply runs without a handler and sends whatever is left in the log. With the
        // expected values, the database keeps Anne except after correct (Anya), and merge also
        // writes CITY Nice.
        ds->OnReconcileError = nullptr;
        ds->ApplyUpdates(-1);
        EXPECT_EQ(local.Db.GetTable("PEOPLE").Rows[0][1].AsString(),
                  c.action == TReconcileAction::raCorrect ? "Anya" : c.dbNameAfterSecondApply)
            << c.name;
        if (c.action == TReconcileAction::raMerge) {
            EXPECT_EQ(local.Db.GetTable("PEOPLE").Rows[0][2].AsString(), "Nice") << c.name;
        }
    }
}

// The client reaches the provider through a chain: remote server, then automation object, then
// local app server. The lookup hands out fx.Provider only for the name "pvdPeople".
TEST_F(ProviderTest, RequestsReachTheProviderThroughAnAutomationObject) {
    auto local = std::make_shared<TLocalAppServer>(
        [this](const std::string& name) { return name == "pvdPeople" ? fx.Provider : nullptr; },
        [] { return std::vector<std::string>{"pvdPeople"}; });
    auto object = std::make_shared<TAppServerAutoObject>(local);
    TCustomRemoteServer remote(nullptr);
    remote.SetAppServer(Variant(std::shared_ptr<IDispatch>(object)));
    // Echoes the first element of the request with "got " in front, so the DataRequest below can
    // check what arrived.
    fx.Provider->OnDataRequest = TDataRequestEvent::Function(
        [](TObject*, const Variant& input) { return Variant("got " + input[0].AsString()); });
    DataSetPtr ds(new TClientDataSet(nullptr));
    ds->ProviderName = "pvdPeople";
    ds->SetRemoteServer(&remote);
    // Packets of 3: Open brings 3 records and Last brings the remaining 2 through the same chain.
    ds->PacketRecords = 3;
    ds->Open();
    EXPECT_EQ(ds->RecordCount(), 3);
    ds->Last();
    EXPECT_EQ(ds->RecordCount(), 5);
    ds->Edit();
    ds->FieldByName("CITY")->SetAsString("Graz");
    ds->Post();
    EXPECT_EQ(ds->ApplyUpdates(0), 0);
    // Rows[4] is id 5, the record Last left the cursor on, so the edit and the apply both crossed
    // the automation object.
    EXPECT_EQ(fx.Db.GetTable("PEOPLE").Rows[4][2].AsString(), "Graz");
    EXPECT_EQ(ds->DataRequest(VarArrayOf({Variant("1=2"), Variant("")})).AsString(), "got 1=2");
    EXPECT_EQ(remote.GetServer()->AS_GetProviderNames()[0].AsString(), "pvdPeople");
    ds->Close();
}

// Counts what a client data set asks of its provider.
class TCountingAppServer : public IAppServer {
  public:
    // Forwards every call unchanged to the wrapped server. Only AS_GetRecords also records what
    // was asked and what came back.
    explicit TCountingAppServer(std::shared_ptr<IAppServer> inner) : inner_(std::move(inner)) {}
    Variant AS_ApplyUpdates(const std::string& p, const Variant& d, int m, int& e,
                            Variant& o) override {
        return inner_->AS_ApplyUpdates(p, d, m, e, o);
    }
    Variant AS_GetRecords(const std::string& p, int count, int& recsOut, int options,
                          const std::string& text, Variant& params, Variant& o) override {
        // The requested count is recorded before forwarding, so a request for 0 records (field
        // definitions only) is counted too.
        Counts.push_back(count);
        Variant packet = inner_->AS_GetRecords(p, count, recsOut, options, text, params, o);
        RecordsSent += recsOut;
        return packet;
    }
    Variant AS_DataRequest(const std::string& p, const Variant& d) override {
        return inner_->AS_DataRequest(p, d);
    }
    Variant AS_GetProviderNames() override { return inner_->AS_GetProviderNames(); }
    Variant AS_GetParams(const std::string& p, Variant& o) override {
        return inner_->AS_GetParams(p, o);
    }
    // Counts keeps each requested count in call order, and RecordsSent adds up the recsOut of
    // every reply.
    std::vector<int> Counts;
    int RecordsSent = 0;

  private:
    std::shared_ptr<IAppServer> inner_;
};

// FieldDefs().Update on a closed data set should cost exactly one AS_GetRecords for 0 records,
// with no records sent. The test checks this both directly and through an automation object.
TEST_F(ProviderTest, FieldDefsUpdateDescribesAClosedDataSetWithoutItsRecords) {
    auto local = std::make_shared<TLocalAppServer>(
        [this](const std::string& name) { return name == "pvdPeople" ? fx.Provider : nullptr; },
        [] { return std::vector<std::string>{"pvdPeople"}; });
    struct Row {
        const char* name;
        bool remote;  // through an automation object, as a server object is reached
    };
    // Each row gets a new counting wrapper around the same local server, so its counts start at
    // zero.
    for (const Row& r : {Row{"local provider", false}, Row{"remote server", true}}) {
        SCOPED_TRACE(r.name);
        auto counting = std::make_shared<TCountingAppServer>(local);
        TCustomRemoteServer remote(nullptr);
        DataSetPtr ds(new TClientDataSet(nullptr));
        ds->ProviderName = "pvdPeople";
        if (r.remote) {
            remote.SetAppServer(Variant(
                std::shared_ptr<IDispatch>(std::make_shared<TAppServerAutoObject>(counting))));
            ds->SetRemoteServer(&remote);
        } else {
            ds->SetAppServer(counting);
        }
        ds->FieldDefs().Update();
        EXPECT_FALSE(ds->Active());
        EXPECT_TRUE(ds->FieldDefs().Updated);
        ASSERT_EQ(ds->FieldDefs().Count(), 4);
        EXPECT_EQ(ds->FieldDefs()[0].Name, "ID");
        EXPECT_EQ(ds->FieldDefs()[1].Name, "NAME");
        EXPECT_EQ(ds->FieldDefs()[1].Size, 20);
        // Index 3 is the fourth column. Its type comes from the provider's packet, not from
        // anything declared on the client.
        EXPECT_EQ(ds->FieldDefs()[3].DataType, TFieldType::ftFloat);
        // The only request so far asked for 0 records.
        EXPECT_EQ(counting->Counts, std::vector<int>{0});
        EXPECT_EQ(counting->RecordsSent, 0);
        // Opening afterwards fetches every record from the start.
        ds->Open();
        EXPECT_EQ(ds->RecordCount(), 5);
        // Open makes the second request, and it brings all five records.
        EXPECT_EQ(counting->RecordsSent, 5);
        // Open, the definitions are those of the packet: no further request.
        ds->FieldDefs().Update();
        // Still two requests: Update on an open data set adds none.
        EXPECT_EQ(counting->Counts.size(), 2u);
        ds->Close();
    }
}

// Without any app server there is nobody to ask, so Update keeps the one definition added by hand
// and does not open the data set.
TEST_F(ProviderTest, FieldDefsUpdateWithoutAProviderKeepsTheDefinitions) {
    DataSetPtr ds(new TClientDataSet(nullptr));
    ds->FieldDefs().Add("CODE", TFieldType::ftString, 6);
    ds->FieldDefs().Update();
    EXPECT_EQ(ds->FieldDefs().Count(), 1);
    EXPECT_FALSE(ds->Active());
    // A provider name without a server to ask is not a request either.
    ds->ProviderName = "pvdPeople";
    ds->FieldDefs().Update();
    EXPECT_EQ(ds->FieldDefs().Count(), 1);
    // A copy of the definitions describes nothing of its own.
    TFieldDefs copy = ds->FieldDefs();
    copy.Update();
    EXPECT_EQ(copy.Count(), 1);
}

// The head has a nested LINES field, and lines is bound to it as the detail data set.
TEST_F(ProviderTest, NestedChangesItCannotApplyAreRefusedNotDropped) {
    DataSetPtr head(new TClientDataSet(nullptr));
    head->FieldDefs().Add("ID", TFieldType::ftInteger);
    head->FieldDefs()
        .Add("LINES", TFieldType::ftDataSet)
        .ChildDefs()
        .Add("N", TFieldType::ftInteger);
    head->CreateDataSet();
    DataSetPtr lines(new TClientDataSet(nullptr));
    lines->SetDataSetField(As<TDataSetField>(head->FieldByName("LINES")));
    head->Append();
    head->FieldByName("ID")->SetAsInteger(1);
    head->Post();
    // After MergeChangeLog the head row counts as unchanged, so the delta carries only the nested
    // line insert.
    head->MergeChangeLog();
    lines->Append();
    lines->FieldByName("N")->SetAsInteger(1);
    lines->Post();
    int errors = 0;
    Variant owner;
    // The provider is called directly with the head's delta and MaxErrors -1, bypassing the
    // client's reconcile path.
    Variant result = fx.Provider->ApplyUpdates(head->Delta(), -1, errors, owner);
    // The result packet decodes to a list of per-record errors. The nested insert must appear
    // there as an error rather than disappear.
    TUpdateResult r = DecodeUpdateErrors(PacketFromVariant(result));
    ASSERT_EQ(errors, 1);
    EXPECT_EQ(r.Errors[0].Message, "Nested records cannot be applied by this provider");
    lines.reset();
}

// Three ways Open can fail: no provider or packet at all, a provider name nobody exports, and a
// CommandText the provider will not take.
TEST_F(ProviderTest, ProblemsWithTheProviderAreClearErrors) {
    DataSetPtr noServer(new TClientDataSet(nullptr));
    // The component name becomes the prefix of the first message.
    noServer->SetName("cdsLonely");
    try {
        noServer->Open();
        ADD_FAILURE();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "cdsLonely: Missing data provider or data packet");
    }
    DataSetPtr wrong = fx.Client();
    wrong->ProviderName = "pvdNone";
    try {
        wrong->Open();
        ADD_FAILURE();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "Provider not exported: pvdNone");
    }
    // A failed Open leaves the data set closed.
    EXPECT_FALSE(wrong->Active());
    DataSetPtr sql = fx.Client();
    sql->CommandText = "SELECT * FROM OTHER";
    EXPECT_THROW(sql->Open(), EDatabaseError);  // the provider keeps its own command
}

}  // namespace
}  // namespace kz::test
