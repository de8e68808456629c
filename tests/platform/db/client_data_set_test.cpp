// The client data set: indexes kept while records change, bookmarks across sorts, the change
// log, and packets in and out.
#include <gtest/gtest.h>

#include "platform/db/packet_codec.h"
#include "tests/platform/db/db_test_support.h"

namespace kz::test {
namespace {

using Texts = std::vector<std::string>;

class ClientDataSetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ds = MakePeople();
        AddPerson(*ds, 1, "Cid", "Oslo", 30);
        AddPerson(*ds, 2, "Ann", "Rome", 10);
        AddPerson(*ds, 3, "Bob", "Oslo", 20);
        AddPerson(*ds, 4, "ann", "Pisa", 40);
        ds->MergeChangeLog();
        ds->First();
    }
    DataSetPtr ds;
};

TEST_F(ClientDataSetTest, IndexesOrderTheRecords) {
    struct Case {
        const char* name;
        std::function<void()> set;
        Texts ids;
    };
    std::vector<Case> cases = {
        {"field names", [&] { ds->SetIndexFieldNames("NAME"); }, {"2", "3", "1", "4"}},
        {"two fields", [&] { ds->SetIndexFieldNames("CITY;AMOUNT"); }, {"3", "1", "4", "2"}},
        {"descending definition",
         [&] {
             ds->AddIndex("byAmountDesc", "AMOUNT", {TIndexOption::ixDescending});
             ds->SetIndexName("byAmountDesc");
         },
         {"4", "1", "3", "2"}},
        {"one field descending of two",
         [&] {
             ds->AddIndex("byCityNameDesc", "CITY;NAME", {}, "NAME");
             ds->SetIndexName("byCityNameDesc");
         },
         {"1", "3", "4", "2"}},
        {"case-insensitive",
         [&] {
             ds->AddIndex("byNameCi", "NAME;ID", {TIndexOption::ixCaseInsensitive});
             ds->SetIndexName("byNameCi");
         },
         {"2", "4", "3", "1"}},
        {"back to the default order", [&] { ds->SetIndexName(""); }, {"1", "2", "3", "4"}},
    };
    for (const Case& c : cases) {
        c.set();
        EXPECT_EQ(Column(*ds, "ID"), c.ids) << c.name;
    }
    EXPECT_THROW(ds->SetIndexFieldNames("NOPE"), EDatabaseError);
    EXPECT_EQ(ds->IndexFieldNames(), "");
    EXPECT_THROW(ds->SetIndexName("missing"), EDatabaseError);
    EXPECT_EQ(Column(*ds, "ID"), (Texts{"1", "2", "3", "4"}));
}

TEST_F(ClientDataSetTest, TheIndexIsKeptWhileRecordsAreEditedInsertedAndDeleted) {
    ds->SetIndexFieldNames("NAME");
    ds->Locate("ID", Variant(2));
    ds->Edit();
    ds->FieldByName("NAME")->SetAsString("Zoe");
    EXPECT_EQ(ds->RecNo(), 1);  // stays in place while edited
    ds->Post();
    EXPECT_EQ(Column(*ds, "NAME"), (Texts{"Bob", "Cid", "Zoe", "ann"}));
    EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 2);  // the cursor follows the record
    EXPECT_EQ(ds->RecNo(), 3);
    ds->First();
    ds->Insert();
    ds->FieldByName("ID")->SetAsInteger(5);
    ds->FieldByName("NAME")->SetAsString("Dan");
    ds->Post();
    EXPECT_EQ(ds->RecNo(), 3);
    EXPECT_EQ(Column(*ds, "NAME"), (Texts{"Bob", "Cid", "Dan", "Zoe", "ann"}));
    ds->Next();
    ds->Delete();
    EXPECT_EQ(ds->FieldByName("NAME")->AsString(), "ann");
    ds->SetIndexFieldNames("");
    // Inserted before "Bob" (the first record in name order), which is third by arrival.
    EXPECT_EQ(Column(*ds, "ID"), (Texts{"1", "5", "3", "4"}));
}

TEST_F(ClientDataSetTest, AUniqueIndexRefusesADuplicateAndKeepsTheEdit) {
    ds->AddIndex("pk", "ID", {TIndexOption::ixPrimary, TIndexOption::ixUnique});
    ds->SetIndexName("pk");
    ds->Append();
    ds->FieldByName("ID")->SetAsInteger(3);
    try {
        ds->Post();
        ADD_FAILURE();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "cdsPeople: Key violation");
    }
    EXPECT_EQ(ds->State(), TDataSetState::dsInsert);
    ds->FieldByName("ID")->SetAsInteger(6);
    ds->Post();
    ds->Edit();
    ds->FieldByName("NAME")->SetAsString("same key, other name");
    ds->Post();  // its own key is no duplicate
    EXPECT_EQ(ds->RecordCount(), 5);
}

TEST_F(ClientDataSetTest, BookmarksSurviveSorting) {
    ds->Locate("ID", Variant(3));
    TBookmark bob = ds->GetBookmark();
    ds->Locate("ID", Variant(4));
    TBookmark ann = ds->GetBookmark();
    EXPECT_EQ(ds->CompareBookmarks(bob, ann), -1);
    ds->SetIndexFieldNames("AMOUNT");
    EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 4);  // the current record stays current
    EXPECT_EQ(ds->RecNo(), 4);
    ds->AddIndex("desc", "AMOUNT", {TIndexOption::ixDescending});
    ds->SetIndexName("desc");
    EXPECT_EQ(ds->CompareBookmarks(bob, ann), 1);  // by position in the current order
    ds->GotoBookmark(bob);
    EXPECT_EQ(ds->FieldByName("NAME")->AsString(), "Bob");
    EXPECT_EQ(ds->RecNo(), 3);
}

TEST_F(ClientDataSetTest, TheChangeLogRecordsEachKindOfChange) {
    EXPECT_EQ(ds->ChangeCount(), 0);
    ds->Edit();
    ds->FieldByName("NAME")->SetAsString("Cyd");
    EXPECT_TRUE(ds->Modified());
    ds->Post();
    EXPECT_FALSE(ds->Modified());
    EXPECT_EQ(ds->UpdateStatus(), TUpdateStatus::usModified);
    EXPECT_EQ(ds->FieldByName("NAME")->OldValue().AsString(), "Cid");
    ds->Edit();
    ds->FieldByName("NAME")->SetAsString("Cyr");
    ds->Post();
    EXPECT_EQ(ds->ChangeCount(), 1);  // one record, changed twice
    EXPECT_EQ(ds->FieldByName("NAME")->OldValue().AsString(), "Cid");
    ds->Next();
    ds->Delete();
    AddPerson(*ds, 9, "New", "Oslo", 1);
    EXPECT_EQ(ds->UpdateStatus(), TUpdateStatus::usInserted);
    EXPECT_TRUE(ds->FieldByName("NAME")->OldValue().IsNull());
    EXPECT_EQ(ds->ChangeCount(), 3);
    ds->Edit();
    ds->Post();  // nothing changed: nothing logged
    EXPECT_EQ(ds->ChangeCount(), 3);
    ds->Delete();  // an inserted record deleted again leaves no trace
    EXPECT_EQ(ds->ChangeCount(), 2);

    ds->CancelUpdates();
    EXPECT_EQ(ds->ChangeCount(), 0);
    EXPECT_EQ(Column(*ds, "NAME"), (Texts{"Cid", "Ann", "Bob", "ann"}));
}

TEST_F(ClientDataSetTest, MergeChangeLogKeepsTheValuesAsOriginals) {
    ds->Edit();
    ds->FieldByName("CITY")->SetAsString("Lima");
    ds->Post();
    ds->Last();
    ds->Delete();
    ds->MergeChangeLog();
    EXPECT_EQ(ds->ChangeCount(), 0);
    ds->First();
    EXPECT_EQ(ds->UpdateStatus(), TUpdateStatus::usUnmodified);
    EXPECT_EQ(ds->FieldByName("CITY")->OldValue().AsString(), "Lima");
    ds->CancelUpdates();
    EXPECT_EQ(ds->RecordCount(), 3);
}

TEST_F(ClientDataSetTest, RevertRecordUndoesOneRecord) {
    ds->Edit();
    ds->FieldByName("AMOUNT")->SetAsFloat(99);
    ds->Post();
    ds->Next();
    ds->Edit();
    ds->FieldByName("AMOUNT")->SetAsFloat(98);
    ds->Post();
    ds->RevertRecord();
    EXPECT_EQ(ds->FieldByName("AMOUNT")->AsFloat(), 10);
    EXPECT_EQ(ds->ChangeCount(), 1);
}

TEST_F(ClientDataSetTest, DataRoundTripsWithTheChangeLog) {
    ds->Edit();
    ds->FieldByName("NAME")->SetAsString("Cyd");
    ds->Post();
    ds->Last();
    ds->Delete();
    AddPerson(*ds, 7, "Eve", "Bern", 70);
    Variant data = ds->Data();
    DataSetPtr copy(new TClientDataSet(nullptr));
    copy->SetData(data);
    EXPECT_EQ(Column(*copy, "NAME"), (Texts{"Cyd", "Ann", "Bob", "Eve"}));
    EXPECT_EQ(copy->ChangeCount(), 3);
    EXPECT_EQ(copy->FieldByName("NAME")->OldValue().AsString(), "Cid");
    EXPECT_EQ(copy->FieldByName("NAME")->Size(), 20);
    EXPECT_TRUE(copy->FieldByName("ID")->Required);
    copy->CancelUpdates();
    EXPECT_EQ(Column(*copy, "NAME"), (Texts{"Cid", "Ann", "Bob", "ann"}));
}

TEST_F(ClientDataSetTest, DamagedOrForeignPacketsAreRefusedAndNothingIsLoaded) {
    std::string good = ds->DataPacket();
    auto pack = [](const std::function<void(TPacker&)>& f) {
        msgpack::sbuffer b;
        TPacker pk(b);
        f(pk);
        return std::string(b.data(), b.size());
    };
    // A packet of version 1 with one integer field "A", ready for its "rows".
    auto oneIntegerField = [](TPacker& pk) {
        pk.pack_map(3);
        pk.pack(std::string("version"));
        pk.pack(1);
        pk.pack(std::string("fields"));
        pk.pack_array(1);
        pk.pack_map(3);
        pk.pack(std::string("name"));
        pk.pack(std::string("A"));
        pk.pack(std::string("type"));
        pk.pack(std::string("integer"));
        pk.pack(std::string("size"));
        pk.pack(0);
        pk.pack(std::string("rows"));
    };
    struct Case {
        const char* name;
        std::string bytes;
        std::string message;
    };
    std::vector<Case> cases = {
        {"empty", "", "Damaged data packet"},
        {"truncated", good.substr(0, good.size() / 2), "Damaged data packet"},
        {"not a map", pack([](TPacker& pk) { pk.pack(5); }),
         "Damaged data packet: the document is not a map"},
        {"other version", pack([](TPacker& pk) {
             pk.pack_map(1);
             pk.pack(std::string("version"));
             pk.pack(2);
         }),
         "Data packet version 2 is not supported (expected 1)"},
        {"no fields", pack([](TPacker& pk) {
             pk.pack_map(2);
             pk.pack(std::string("version"));
             pk.pack(1);
             pk.pack(std::string("rows"));
             pk.pack_array(0);
         }),
         "Damaged data packet: \"fields\" is missing"},
        {"row of the wrong width", pack([&](TPacker& pk) {
             oneIntegerField(pk);
             pk.pack_array(2);
             pk.pack_array(1);
             pk.pack(1);
             pk.pack_array(2);
             pk.pack(1);
             pk.pack(2);
         }),
         "Damaged data packet: a row does not have one value per field"},
        {"value of the wrong type", pack([&](TPacker& pk) {
             oneIntegerField(pk);
             pk.pack_array(1);
             pk.pack_array(1);
             pk.pack(std::string("x"));
         }),
         "Damaged data packet: field 'A' holds a value of the wrong type"},
    };
    for (const Case& c : cases) {
        try {
            ds->SetDataPacket(c.bytes);
            ADD_FAILURE() << c.name;
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Message().substr(0, c.message.size()), c.message) << c.name;
        }
        EXPECT_TRUE(ds->Active()) << c.name;  // the old records are still there
        EXPECT_EQ(ds->RecordCount(), 4) << c.name;
    }
    EXPECT_THROW(ds->SetData(Variant("text")), EDatabaseError);
}

TEST_F(ClientDataSetTest, VariantsSurviveTheirMsgpackForm) {
    Variant arr2d = VarArrayCreate({1, 2, 0, 1});
    arr2d.PutElement({1, 0}, Variant("a"));
    arr2d.PutElement({2, 1}, Variant(2.5));
    struct Case {
        const char* name;
        Variant value;
    };
    std::vector<Case> cases = {
        {"empty", Variant()},
        {"null", Variant::Null()},
        {"Boolean", Variant(true)},
        {"integer", Variant(int32_t{-7})},
        {"large integer", Variant(int64_t{1} << 40)},
        {"double", Variant(0.1)},
        {"wide string", Variant("信息笔数")},
        {"date", Variant::Date(45000.25)},
        {"currency", Variant(Currency{123456})},
        {"byte string with code page", Variant(AnsiString{"\xD0\xC5", 936})},
        {"raw bytes", Variant(AnsiString{std::string("\0\1", 2), CP_BYTES})},
        {"error", Variant::Error(-5)},
        {"array", VarArrayOf({Variant(1), Variant("x"), VarArrayOf({Variant(true)})})},
        {"two-dimensional array", arr2d},
    };
    for (const Case& c : cases) {
        Variant back = DecodeVariant(EncodeVariant(c.value));
        EXPECT_TRUE(back.Same(c.value)) << c.name;
    }
}

TEST_F(ClientDataSetTest, ControlTypesAreFoundByField) {
    ds->ControlType().Add("MC003;CustomEdit;cboMC003G");
    ds->ControlType().Add("MA032;CheckBox;Y;N");
    std::string kind, params;
    ASSERT_TRUE(ds->FindControlType("mc003", kind, params));
    EXPECT_EQ(kind, "CustomEdit");
    EXPECT_EQ(params, "cboMC003G");
    ASSERT_TRUE(ds->FindControlType("MA032", kind, params));
    EXPECT_EQ(params, "Y;N");
    EXPECT_FALSE(ds->FindControlType("MA001", kind, params));
}

}  // namespace
}  // namespace kz::test
