// The client data set: indexes kept while records change, bookmarks across sorts, the change
// log, and packets in and out.
#include <gtest/gtest.h>

#include <random>

#include "platform/db/packet_codec.h"
#include "tests/platform/db/db_test_support.h"

namespace kz::test {
namespace {

using Texts = std::vector<std::string>;

// Four people with a case-only name clash ("Ann" and "ann") and two sharing Oslo, so both case
// handling and multi-field ties show up in the orders below.
class ClientDataSetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ds = MakePeople();
        AddPerson(*ds, 1, "Cid", "Oslo", 30);
        AddPerson(*ds, 2, "Ann", "Rome", 10);
        AddPerson(*ds, 3, "Bob", "Oslo", 20);
        AddPerson(*ds, 4, "ann", "Pisa", 40);
        // Merging makes the four records the baseline: ChangeCount starts at 0, and CancelUpdates
        // in later tests returns to exactly these rows.
        ds->MergeChangeLog();
        ds->First();
    }
    DataSetPtr ds;
};

TEST_F(ClientDataSetTest, IndexesOrderTheRecords) {
    struct Case {
        const char* name;
        // Each case changes the index on the shared data set in turn; indexes added by earlier
        // cases stay defined, and the last case switches back to arrival order.
        std::function<void()> set;
        Texts ids;
    };
    // Traced from the fixture: by NAME the bytes put "Ann" < "Bob" < "Cid" < "ann", giving
    // 2,3,1,4; by CITY;AMOUNT, Oslo 20 (3) and Oslo 30 (1) come before Pisa (4) and Rome (2).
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
             // The fourth argument names the fields sorted descending, so only NAME is reversed:
             // within Oslo, Cid (1) comes before Bob (3), then Pisa and Rome ascending.
             ds->AddIndex("byCityNameDesc", "CITY;NAME", {}, "NAME");
             ds->SetIndexName("byCityNameDesc");
         },
         {"1", "3", "4", "2"}},
        {"case-insensitive",
         [&] {
             // Case-insensitively "Ann" and "ann" tie on NAME, and ID breaks the tie as 2 before
             // 4.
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
    // A field name that does not exist is refused, and no field index is left in force.
    EXPECT_THROW(ds->SetIndexFieldNames("NOPE"), EDatabaseError);
    EXPECT_EQ(ds->IndexFieldNames(), "");
    // An unknown index name is also refused; the arrival order set by the last case remains.
    EXPECT_THROW(ds->SetIndexName("missing"), EDatabaseError);
    EXPECT_EQ(Column(*ds, "ID"), (Texts{"1", "2", "3", "4"}));
}

// Indexes of one to six fields over every kind of column, with nulls, ties, texts that share
// long beginnings and differ in case, both signs of zero, ascending and descending: the order
// must agree with a plain comparison of the values, equal keys in the order records came.
TEST(ClientDataSetIndexTest, MultiFieldOrdersAgreeWithThePlainComparison) {
    DataSetPtr ds(new TClientDataSet(nullptr));
    ds->FieldDefs().Add("ID", TFieldType::ftInteger);
    ds->FieldDefs().Add("T", TFieldType::ftString, 20);
    ds->FieldDefs().Add("N", TFieldType::ftInteger);
    ds->FieldDefs().Add("L", TFieldType::ftLargeint);
    ds->FieldDefs().Add("F", TFieldType::ftFloat);
    ds->FieldDefs().Add("C", TFieldType::ftBCD, 4);
    ds->FieldDefs().Add("B", TFieldType::ftBoolean);
    ds->FieldDefs().Add("D", TFieldType::ftDate);
    ds->FieldDefs().Add("S", TFieldType::ftSmallint);
    ds->CreateDataSet();
    // Texts that share their first eight letters and differ only after them or only in case, the
    // empty text and null, so the keys must be compared in full.
    const std::vector<Variant> texts = {
        Variant::Null(),       Variant(""),           Variant("a"),
        Variant("A"),          Variant("ab"),         Variant("abcdefg"),
        Variant("abcdefgh"),   Variant("abcdefgH"),   Variant("ABCDEFGHij"),
        Variant("abcdefghIJ"), Variant("abcdefghij"), Variant("\xc3\xa9t\xc3\xa9"),
        Variant("zz")};
    // The type's extremes sit next to small values of both signs, so the order must hold across
    // the whole range.
    const std::vector<Variant> ints = {Variant::Null(), Variant(-5),        Variant(0),
                                       Variant(3),      Variant(INT32_MIN), Variant(INT32_MAX)};
    const std::vector<Variant> larges = {Variant::Null(), Variant(INT64_MIN), Variant(int64_t{-1}),
                                         Variant(int64_t{0}), Variant(INT64_MAX)};
    // -0.0 and 0.0 compare equal in the reference below, so records holding them count as ties and
    // must keep ID order.
    const std::vector<Variant> floats = {Variant::Null(), Variant(-0.0),  Variant(0.0),
                                         Variant(-1.5),   Variant(2.25),  Variant(1e300),
                                         Variant(-1e300), Variant(1e-300)};
    const std::vector<Variant> currencies = {Variant::Null(), Variant(Currency{-1}),
                                             Variant(Currency{0}), Variant(Currency{50000})};
    const std::vector<Variant> bools = {Variant::Null(), Variant(false), Variant(true)};
    const std::vector<Variant> dates = {Variant::Null(), Variant::Date(45000),
                                        Variant::Date(45000.5), Variant::Date(-700)};
    const std::vector<Variant> smalls = {Variant::Null(), Variant(int16_t{-32768}),
                                         Variant(int16_t{7}), Variant(int16_t{32767})};
    // A fixed seed gives the same 400 rows on every run, so a failure can be reproduced.
    std::mt19937 rng(11);
    auto pick = [&](const std::vector<Variant>& pool) { return pool[rng() % pool.size()]; };
    // 400 records drawn from small pools give many equal keys, which exercises the tie rule on
    // every case.
    for (int id = 1; id <= 400; ++id) {
        ds->Append();
        ds->FieldByName("ID")->SetAsInteger(id);
        ds->FieldByName("T")->SetValue(pick(texts));
        ds->FieldByName("N")->SetValue(pick(ints));
        ds->FieldByName("L")->SetValue(pick(larges));
        ds->FieldByName("F")->SetValue(pick(floats));
        ds->FieldByName("C")->SetValue(pick(currencies));
        ds->FieldByName("B")->SetValue(pick(bools));
        ds->FieldByName("D")->SetValue(pick(dates));
        ds->FieldByName("S")->SetValue(pick(smalls));
        ds->Post();
    }
    ds->MergeChangeLog();

    // options apply to every key field; descFields and caseInsFields name the single fields that
    // are reversed or compared without case.
    struct Case {
        const char* fields;
        TIndexOptions options;
        const char* descFields;
        const char* caseInsFields;
    };
    const std::vector<Case> cases = {
        {"T", {}, "", ""},
        {"T", {TIndexOption::ixDescending}, "", ""},
        {"T", {TIndexOption::ixCaseInsensitive}, "", ""},
        {"T;F", {TIndexOption::ixDescending}, "", ""},
        {"F;T", {}, "F", "T"},
        {"B;C;N", {}, "C", ""},
        {"D;L", {TIndexOption::ixDescending}, "", ""},
        {"S;T;F", {}, "T", "T"},
        {"N;B;D;C", {}, "B;C", ""},
        {"T;N;L;F;C;B", {}, "N;F", "T"},
        {"L;S", {}, "S", ""},
    };
    // The reference order: nulls equal each other and come before any value. Texts compare as
    // std::string, folding only ASCII a-z to upper case when ci is set. Large integers and
    // currencies compare as int64 (currency by its scaled integer), Booleans as 0 and 1, and every
    // other field as double.
    auto compare = [](const Variant& a, const Variant& b, const std::string& field, bool ci) {
        if (a.IsNull() || b.IsNull()) return a.IsNull() == b.IsNull() ? 0 : (a.IsNull() ? -1 : 1);
        if (field == "T") {
            std::string x = a.AsString(), y = b.AsString();
            if (ci)
                for (std::string* s : {&x, &y})
                    for (char& c : *s)
                        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        if (field == "L") {
            int64_t x = a.AsInt64(), y = b.AsInt64();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        if (field == "C") {
            int64_t x = a.AsCurrency().scaled, y = b.AsCurrency().scaled;
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        double x = field == "B" ? a.AsBoolean() : a.AsDouble();
        double y = field == "B" ? b.AsBoolean() : b.AsDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    };
    for (const Case& c : cases) {
        std::string name =
            std::string(c.fields) + " desc " + c.descFields + " ci " + c.caseInsFields +
            (c.options.Contains(TIndexOption::ixDescending) ? " all descending" : "") +
            (c.options.Contains(TIndexOption::ixCaseInsensitive) ? " all ci" : "");
        // Each case adds its index under the same name; it is dropped at the end of the loop, so
        // the name is free for the next case.
        ds->AddIndex("idx", c.fields, c.options, c.descFields, c.caseInsFields);
        ds->SetIndexName("idx");
        std::vector<std::string> keys;
        for (const std::string& f : SplitFieldNames(c.fields))
            keys.push_back(f);
        auto inList = [](const char* list, const std::string& f) {
            for (const std::string& n : SplitFieldNames(list))
                if (n == f) return true;
            return false;
        };
        struct Rec {
            int id;
            std::vector<Variant> values;
        };
        std::vector<Rec> order;
        // The records are read in index order, each with its ID and the values of its key fields.
        for (ds->First(); !ds->Eof(); ds->Next()) {
            Rec r{ds->FieldByName("ID")->AsInteger(), {}};
            for (const std::string& f : keys)
                r.values.push_back(ds->FieldByName(f)->Value());
            order.push_back(std::move(r));
        }
        // The index must hold every record, none lost and none doubled.
        ASSERT_EQ(order.size(), 400u) << name;
        // For each adjacent pair the first key that differs decides. If all keys are equal, the
        // earlier record must have the lower ID, which is its arrival order because IDs were
        // appended in increasing order.
        for (size_t i = 1; i < order.size(); ++i) {
            int r = 0;
            for (size_t k = 0; k < keys.size() && r == 0; ++k) {
                bool desc =
                    c.options.Contains(TIndexOption::ixDescending) || inList(c.descFields, keys[k]);
                bool ci = c.options.Contains(TIndexOption::ixCaseInsensitive) ||
                          inList(c.caseInsFields, keys[k]);
                r = compare(order[i - 1].values[k], order[i].values[k], keys[k], ci);
                // Descending flips the sign. For example, null against 3 gives -1 ascending but +1
                // descending, so in a descending key nulls must come last.
                if (desc) r = -r;
            }
            EXPECT_TRUE(r < 0 || (r == 0 && order[i - 1].id < order[i].id))
                << name << ": record " << order[i - 1].id << " before " << order[i].id;
        }
        // The default order is restored before the index is deleted, so the index removed is not
        // the active one.
        ds->SetIndexName("");
        ds->DeleteIndex("idx");
    }
}

// StoredTextAt reads a field's text at a row of the current view without moving the cursor; rows
// are counted from 0 in index order.
TEST_F(ClientDataSetTest, StoredTextsOfViewRows) {
    ds->SetIndexFieldNames("NAME");
    TField* name = ds->FieldByName("NAME");
    Texts seen;
    for (int row = 0; row < ds->ViewRowCount(); ++row) {
        std::string_view text;
        ASSERT_TRUE(ds->StoredTextAt(*name, row, text));
        seen.emplace_back(text);
    }
    // The view's order, as the rows are read.
    EXPECT_EQ(seen, (Texts{"Ann", "Bob", "Cid", "ann"}));
    // Every refused read below must leave the output untouched, which is checked after the Cancel
    // calls.
    std::string_view text = "untouched";
    // Rows outside the view, fields stored as numbers, and a record being inserted or edited
    // (rows move, values differ) are read through the field instead.
    EXPECT_FALSE(ds->StoredTextAt(*name, 4, text));
    EXPECT_FALSE(ds->StoredTextAt(*name, -1, text));
    // AMOUNT is stored as a number, so it has no stored text to hand out.
    EXPECT_FALSE(ds->StoredTextAt(*ds->FieldByName("AMOUNT"), 0, text));
    ds->Edit();
    EXPECT_FALSE(ds->StoredTextAt(*name, 0, text));
    ds->Cancel();
    ds->Append();
    EXPECT_FALSE(ds->StoredTextAt(*name, 0, text));
    ds->Cancel();
    EXPECT_EQ(text, "untouched");
    // A null text is empty.
    ds->First();
    ds->Edit();
    name->Clear();
    ds->Post();
    ASSERT_TRUE(ds->StoredTextAt(*name, 0, text));
    EXPECT_EQ(text, "");
}

TEST_F(ClientDataSetTest, TheIndexIsKeptWhileRecordsAreEditedInsertedAndDeleted) {
    ds->SetIndexFieldNames("NAME");
    // In NAME order Ann (ID 2) is the first record, hence RecNo 1.
    ds->Locate("ID", Variant(2));
    ds->Edit();
    ds->FieldByName("NAME")->SetAsString("Zoe");
    EXPECT_EQ(ds->RecNo(), 1);  // stays in place while edited
    ds->Post();
    // After the post "Zoe" moves between "Cid" and "ann", so the record re-sorts only when posted.
    EXPECT_EQ(Column(*ds, "NAME"), (Texts{"Bob", "Cid", "Zoe", "ann"}));
    EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 2);  // the cursor follows the record
    EXPECT_EQ(ds->RecNo(), 3);
    // Inserting at the first record places the new row before "Bob" in arrival order; by name it
    // lands third, between "Cid" and "Zoe".
    ds->First();
    ds->Insert();
    ds->FieldByName("ID")->SetAsInteger(5);
    ds->FieldByName("NAME")->SetAsString("Dan");
    ds->Post();
    EXPECT_EQ(ds->RecNo(), 3);
    EXPECT_EQ(Column(*ds, "NAME"), (Texts{"Bob", "Cid", "Dan", "Zoe", "ann"}));
    // Next moves to "Zoe"; deleting it leaves the cursor on the record that followed, "ann".
    ds->Next();
    ds->Delete();
    EXPECT_EQ(ds->FieldByName("NAME")->AsString(), "ann");
    ds->SetIndexFieldNames("");
    // Inserted before "Bob" (the first record in name order), which is third by arrival.
    EXPECT_EQ(Column(*ds, "ID"), (Texts{"1", "5", "3", "4"}));
}

TEST_F(ClientDataSetTest, AUniqueIndexRefusesADuplicateAndKeepsTheEdit) {
    // ixUnique makes Post check the ID against every other record.
    ds->AddIndex("pk", "ID", {TIndexOption::ixPrimary, TIndexOption::ixUnique});
    ds->SetIndexName("pk");
    ds->Append();
    ds->FieldByName("ID")->SetAsInteger(3);
    try {
        ds->Post();
        ADD_FAILURE();
    } catch (const EDatabaseError& e) {
        // The message carries the data set's name before the reason.
        EXPECT_EQ(e.Message(), "cdsPeople: Key violation");
    }
    // The failed post leaves the insert open with its values, so the key can be corrected and
    // posted again.
    EXPECT_EQ(ds->State(), TDataSetState::dsInsert);
    ds->FieldByName("ID")->SetAsInteger(6);
    ds->Post();
    ds->Edit();
    ds->FieldByName("NAME")->SetAsString("same key, other name");
    // The record being edited is left out of the uniqueness check.
    ds->Post();  // its own key is no duplicate
    EXPECT_EQ(ds->RecordCount(), 5);
}

TEST_F(ClientDataSetTest, BookmarksSurviveSorting) {
    ds->Locate("ID", Variant(3));
    TBookmark bob = ds->GetBookmark();
    ds->Locate("ID", Variant(4));
    TBookmark ann = ds->GetBookmark();
    // In arrival order Bob (ID 3) comes before ann (ID 4).
    EXPECT_EQ(ds->CompareBookmarks(bob, ann), -1);
    ds->SetIndexFieldNames("AMOUNT");
    EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 4);  // the current record stays current
    // By AMOUNT ascending the order is 10 (2), 20 (3), 30 (1), 40 (4), so ann is fourth.
    EXPECT_EQ(ds->RecNo(), 4);
    ds->AddIndex("desc", "AMOUNT", {TIndexOption::ixDescending});
    ds->SetIndexName("desc");
    // Descending, ann (40) is first and Bob (20) third, so the same two bookmarks now compare the
    // other way.
    EXPECT_EQ(ds->CompareBookmarks(bob, ann), 1);  // by position in the current order
    ds->GotoBookmark(bob);
    EXPECT_EQ(ds->FieldByName("NAME")->AsString(), "Bob");
    EXPECT_EQ(ds->RecNo(), 3);
}

// The cursor starts on Cid, the first record in arrival order.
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
    // Repeated edits of one record keep a single log entry, and OldValue stays the value before
    // the first edit.
    EXPECT_EQ(ds->ChangeCount(), 1);  // one record, changed twice
    EXPECT_EQ(ds->FieldByName("NAME")->OldValue().AsString(), "Cid");
    ds->Next();
    // Deleting Ann is the second entry; the insert below is the third.
    ds->Delete();
    AddPerson(*ds, 9, "New", "Oslo", 1);
    EXPECT_EQ(ds->UpdateStatus(), TUpdateStatus::usInserted);
    EXPECT_TRUE(ds->FieldByName("NAME")->OldValue().IsNull());
    EXPECT_EQ(ds->ChangeCount(), 3);
    ds->Edit();
    ds->Post();  // nothing changed: nothing logged
    EXPECT_EQ(ds->ChangeCount(), 3);
    // Deleting an inserted record removes its insert entry instead of adding a delete, so the
    // count falls from 3 to 2.
    ds->Delete();  // an inserted record deleted again leaves no trace
    EXPECT_EQ(ds->ChangeCount(), 2);

    // CancelUpdates restores the merged baseline: Cid's old name and the deleted Ann come back,
    // and the new record goes.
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
    // Merging makes the edited city the new original and the deletion final.
    ds->MergeChangeLog();
    EXPECT_EQ(ds->ChangeCount(), 0);
    ds->First();
    EXPECT_EQ(ds->UpdateStatus(), TUpdateStatus::usUnmodified);
    EXPECT_EQ(ds->FieldByName("CITY")->OldValue().AsString(), "Lima");
    ds->CancelUpdates();
    // The deleted record is no longer in the log, so cancelling cannot bring it back: 3 records
    // remain.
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
    // Only the current record (Ann, 10 before the edit) is reverted; Cid's change to 99 stays
    // logged.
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
    // Data carries the field definitions, the records and the change log together.
    Variant data = ds->Data();
    DataSetPtr copy(new TClientDataSet(nullptr));
    copy->SetData(data);
    EXPECT_EQ(Column(*copy, "NAME"), (Texts{"Cyd", "Ann", "Bob", "Eve"}));
    // The copy holds the same three entries: Cid's edit, ann's deletion and Eve's insertion.
    EXPECT_EQ(copy->ChangeCount(), 3);
    EXPECT_EQ(copy->FieldByName("NAME")->OldValue().AsString(), "Cid");
    // Field size and the Required flag travel with the packet too.
    EXPECT_EQ(copy->FieldByName("NAME")->Size(), 20);
    EXPECT_TRUE(copy->FieldByName("ID")->Required);
    copy->CancelUpdates();
    EXPECT_EQ(Column(*copy, "NAME"), (Texts{"Cid", "Ann", "Bob", "ann"}));
}

TEST_F(ClientDataSetTest, DamagedOrForeignPacketsAreRefusedAndNothingIsLoaded) {
    std::string good = ds->DataPacket();
    // Builds raw packet bytes by writing msgpack through TPacker into a buffer.
    auto pack = [](const std::function<void(TPacker&)>& f) {
        msgpack::sbuffer b;
        TPacker pk(b);
        f(pk);
        return std::string(b.data(), b.size());
    };
    // A packet of version 1 with one integer field "A", ready for its "rows".
    auto oneIntegerField = [](TPacker& pk) {
        // The map announces three entries, but only the key of the third is written; each case
        // supplies the "rows" value after the call.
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
             // Two rows: [1] fits the single field, [1, 2] has one value too many.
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
             // A text where field A expects an integer.
             pk.pack(std::string("x"));
         }),
         "Damaged data packet: field 'A' holds a value of the wrong type"},
    };
    for (const Case& c : cases) {
        try {
            // Each bad packet must throw EDatabaseError; reaching the next line means it was
            // accepted.
            ds->SetDataPacket(c.bytes);
            ADD_FAILURE() << c.name;
        } catch (const EDatabaseError& e) {
            // Only the message's start is compared, so a message may carry more detail after it.
            EXPECT_EQ(e.Message().substr(0, c.message.size()), c.message) << c.name;
        }
        // A refused packet loads nothing, and the four records from before remain.
        EXPECT_TRUE(ds->Active()) << c.name;  // the old records are still there
        EXPECT_EQ(ds->RecordCount(), 4) << c.name;
    }
    // A Variant that is not a packet is refused as well.
    EXPECT_THROW(ds->SetData(Variant("text")), EDatabaseError);
}

TEST_F(ClientDataSetTest, VariantsSurviveTheirMsgpackForm) {
    // The bounds come in low/high pairs: the first dimension runs 1 to 2, the second 0 to 1. Only
    // two of the four elements are set, so unset elements must survive too.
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
        // Each value is encoded to its msgpack form and decoded back; the result must be the Same
        // as the original.
        Variant back = DecodeVariant(EncodeVariant(c.value));
        EXPECT_TRUE(back.Same(c.value)) << c.name;
    }
}

TEST_F(ClientDataSetTest, ControlTypesAreFoundByField) {
    // Each entry reads field;kind;parameters.
    ds->ControlType().Add("MC003;CustomEdit;cboMC003G");
    ds->ControlType().Add("MA032;CheckBox;Y;N");
    std::string kind, params;
    // The field is found whatever its case: "mc003" matches MC003.
    ASSERT_TRUE(ds->FindControlType("mc003", kind, params));
    EXPECT_EQ(kind, "CustomEdit");
    EXPECT_EQ(params, "cboMC003G");
    ASSERT_TRUE(ds->FindControlType("MA032", kind, params));
    // Parameters are everything after the kind, semicolons included.
    EXPECT_EQ(params, "Y;N");
    // A field with no entry reports false.
    EXPECT_FALSE(ds->FindControlType("MA001", kind, params));
}

}  // namespace
}  // namespace kz::test
