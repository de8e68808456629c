// The data-set state machine: event order, navigation, Bof/Eof, record numbers, bookmarks and
// the errors of misuse.
#include <gtest/gtest.h>

#include "platform/db/numeric_fields.h"
#include "platform/db/string_fields.h"
#include "tests/platform/db/db_test_support.h"

namespace kz::test {
namespace {

using Log = std::vector<std::string>;

// Each test starts from three people, Ann (ID 1, Oslo, 10), Bob (ID 2, Rome, 20) and Cid (ID 3,
// Oslo, 30), with the cursor on Ann.
class DataSetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ds = MakePeople();
        AddPerson(*ds, 1, "Ann", "Oslo", 10);
        AddPerson(*ds, 2, "Bob", "Rome", 20);
        AddPerson(*ds, 3, "Cid", "Oslo", 30);
        // Each AddPerson leaves the cursor on the record it appended, so First is what puts a test
        // on record 1 with Bof already set.
        ds->First();
    }
    DataSetPtr ds;
};

TEST_F(DataSetTest, OpenAndCloseRaiseTheirEventsInOrder) {
    ds->Close();
    // The log is attached only after Close, so the first Take holds just the events of opening.
    EventLog log(*ds);
    ds->CreateDataSet();
    EXPECT_EQ(log.Take(), (Log{"BeforeOpen", "AfterOpen"}));  // empty: no scroll
    AddPerson(*ds, 1, "Ann", "Oslo", 1);
    // Drops the insert, post and scroll events of AddPerson so that the next Take holds only the
    // close events.
    log.Take();
    ds->Close();
    EXPECT_EQ(log.Take(), (Log{"BeforeClose", "AfterClose"}));
    EXPECT_EQ(ds->State(), TDataSetState::dsInactive);
}

// The cases share one data set and run in order, each starting from the state the one before left
// behind: "post" needs the edit state from "edit", and "cancel" throws away the record "append"
// began.
TEST_F(DataSetTest, EditPostCancelInsertDeleteRaiseTheirEventsInOrder) {
    EventLog log(*ds);
    struct Case {
        const char* name;
        std::function<void()> act;
        Log expected;
    };
    std::vector<Case> cases = {
        {"edit", [&] { ds->Edit(); }, {"BeforeEdit", "AfterEdit"}},
        {"post",
         [&] {
             ds->FieldByName("NAME")->SetAsString("Ada");
             ds->Post();
         },
         {"BeforePost", "AfterPost"}},
        {"append",
         [&] { ds->Append(); },
         {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}},
        {"cancel", [&] { ds->Cancel(); }, {"BeforeCancel", "AfterCancel"}},
        {"delete",
         [&] { ds->Delete(); },
         {"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}},
        {"next", [&] { ds->Next(); }, {"BeforeScroll", "AfterScroll"}},
        {"next at the end",
         [&] {
             ds->Last();
             // Drops Last's own scroll events; at the end Next still raises BeforeScroll but no
             // AfterScroll, because the cursor does not move.
             log.Take();
             ds->Next();
         },
         {"BeforeScroll"}},
        {"unchanged record left by a move is cancelled",
         [&] {
             ds->First();
             ds->Edit();
             // Drops Edit's events; nothing was written, so the move cancels the edit instead of
             // posting it.
             log.Take();
             ds->Next();
         },
         {"BeforeCancel", "AfterCancel", "BeforeScroll", "AfterScroll"}},
        {"changed record left by a move is posted",
         [&] {
             ds->Edit();
             ds->FieldByName("CITY")->SetAsString("Pisa");
             // The written CITY marks the record as changed, so Prior posts it before it scrolls.
             log.Take();
             ds->Prior();
         },
         {"BeforePost", "AfterPost", "BeforeScroll", "AfterScroll"}},
    };
    for (const Case& c : cases) {
        // Empties anything left by the previous case, so each comparison sees only the events of
        // its own act.
        log.Take();
        c.act();
        EXPECT_EQ(log.Take(), c.expected) << c.name;
    }
}

TEST_F(DataSetTest, NavigationKeepsBofEofAndRecordNumbers) {
    EXPECT_TRUE(ds->Bof());
    EXPECT_FALSE(ds->Eof());
    EXPECT_EQ(ds->RecNo(), 1);
    // Prior on the first record keeps RecNo at 1 and sets Bof again.
    ds->Prior();
    EXPECT_TRUE(ds->Bof());
    EXPECT_EQ(ds->RecNo(), 1);
    ds->Next();
    EXPECT_FALSE(ds->Bof());
    EXPECT_EQ(ds->RecNo(), 2);
    ds->Next();
    EXPECT_EQ(ds->RecNo(), 3);
    EXPECT_FALSE(ds->Eof());  // on the last record, not past it
    // Next on the last record sets Eof, but the cursor stays on Cid, as the ID check shows.
    ds->Next();
    EXPECT_TRUE(ds->Eof());
    EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 3);
    // From record 3, MoveBy(-5) can only go back two records; it returns the distance actually
    // moved, -2, and stops at Bof.
    EXPECT_EQ(ds->MoveBy(-5), -2);
    EXPECT_TRUE(ds->Bof());
    EXPECT_EQ(ds->MoveBy(1), 1);
    // Record numbers count from 1, so 3 is Cid.
    ds->SetRecNo(3);
    EXPECT_EQ(ds->FieldByName("NAME")->AsString(), "Cid");
    // Unlike stepping onto the last record with Next, Last sets Eof at once.
    ds->Last();
    EXPECT_TRUE(ds->Eof());
    EXPECT_EQ(ds->RecordCount(), 3);
}

TEST_F(DataSetTest, AnEmptyDataSetIsAtBothEnds) {
    ds->EmptyDataSet();
    EXPECT_TRUE(ds->IsEmpty());
    EXPECT_TRUE(ds->Bof());
    EXPECT_TRUE(ds->Eof());
    // An empty set reports record number 0, and its fields read as null.
    EXPECT_EQ(ds->RecNo(), 0);
    EXPECT_TRUE(ds->FieldByName("NAME")->IsNull());
    ds->Edit();  // editing an empty set appends
    EXPECT_EQ(ds->State(), TDataSetState::dsInsert);
}

TEST_F(DataSetTest, InsertGoesBeforeTheCurrentRecordAndAppendToTheEnd) {
    ds->Next();
    ds->Insert();
    // A new record that has not been posted reports RecNo -1.
    EXPECT_EQ(ds->RecNo(), -1);
    ds->FieldByName("ID")->SetAsInteger(9);
    ds->Post();
    // After the post, the inserted record takes position 2 and Bob moves to 3, which the column
    // order below shows.
    EXPECT_EQ(ds->RecNo(), 2);
    EXPECT_EQ(Column(*ds, "ID"), (std::vector<std::string>{"1", "9", "2", "3"}));
    ds->Append();
    ds->FieldByName("ID")->SetAsInteger(10);
    ds->Post();
    // Append always adds at the end, so the fifth record is record 5.
    EXPECT_EQ(ds->RecNo(), 5);
    ds->Append();
    ds->Cancel();
    EXPECT_EQ(ds->RecNo(), 5);  // back where the cursor was
    EXPECT_EQ(ds->RecordCount(), 5);
}

TEST_F(DataSetTest, DeletingTheLastRecordMovesToTheNewLast) {
    ds->Last();
    ds->Delete();
    // Deleting Cid, the last record, leaves the cursor on Bob, the new last.
    EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 2);
    ds->Delete();
    ds->Delete();
    EXPECT_TRUE(ds->IsEmpty());
    // Delete on an empty set throws EDatabaseError.
    EXPECT_THROW(ds->Delete(), EDatabaseError);
}

// Every message starts with the data set's name, cdsPeople, as set in MakePeople.
TEST_F(DataSetTest, MisuseRaisesClearErrorsAndLeavesTheDataSetConsistent) {
    struct Case {
        const char* name;
        std::function<void()> act;
        const char* message;
    };
    std::vector<Case> cases = {
        {"post in browse state", [&] { ds->Post(); },
         "cdsPeople: Dataset not in edit or insert mode"},
        {"write in browse state", [&] { ds->FieldByName("NAME")->SetAsString("x"); },
         "cdsPeople: Dataset not in edit or insert mode"},
        {"unknown field", [&] { ds->FieldByName("NOPE"); }, "cdsPeople: Field 'NOPE' not found"},
        {"required field left empty",
         [&] {
             ds->Append();
             ds->FieldByName("NAME")->SetAsString("x");
             // MakePeople marks ID as required, so a post with only NAME set fails and the record
             // stays in insert state.
             ds->Post();
         },
         "cdsPeople: Field 'ID' must have a value"},
    };
    for (const Case& c : cases) {
        try {
            c.act();
            // Reached only when act returns without throwing.
            ADD_FAILURE() << c.name;
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Message(), c.message) << c.name;
        }
    }
    EXPECT_EQ(ds->State(), TDataSetState::dsInsert);  // the failed post keeps the record
    ds->Cancel();
    // Cancel throws away the record the failed post left behind, so the count is back to 3.
    EXPECT_EQ(ds->RecordCount(), 3);
    ds->Close();
    try {
        ds->Next();
        ADD_FAILURE();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "cdsPeople: Cannot perform this operation on a closed dataset");
    }
    // Once the set is closed, RecordCount and Edit throw as Next did.
    EXPECT_THROW(ds->RecordCount(), EDatabaseError);
    EXPECT_THROW(ds->Edit(), EDatabaseError);
}

TEST_F(DataSetTest, ReadOnlyDataSetRefusesChanges) {
    ds->ReadOnly = true;
    EXPECT_THROW(ds->Edit(), EDatabaseError);
    EXPECT_THROW(ds->Append(), EDatabaseError);
    EXPECT_THROW(ds->Delete(), EDatabaseError);
    // The refused calls leave the set in browse state.
    EXPECT_EQ(ds->State(), TDataSetState::dsBrowse);
}

TEST_F(DataSetTest, BookmarksReturnToTheirRecordAndCompareByPosition) {
    ds->Next();
    TBookmark second = ds->GetBookmark();
    ds->Last();
    TBookmark third = ds->GetBookmark();
    // CompareBookmarks gives -1, 0 or 1 by record position.
    EXPECT_EQ(ds->CompareBookmarks(second, third), -1);
    EXPECT_EQ(ds->CompareBookmarks(third, second), 1);
    EXPECT_EQ(ds->CompareBookmarks(second, second), 0);
    ds->GotoBookmark(second);
    EXPECT_EQ(ds->FieldByName("NAME")->AsString(), "Bob");
    ds->Delete();
    // Deleting Bob makes his bookmark invalid, and going to it throws.
    EXPECT_FALSE(ds->BookmarkValid(second));
    EXPECT_THROW(ds->GotoBookmark(second), EDatabaseError);
    // Cid's bookmark stays valid even though Cid's record number drops from 3 to 2.
    EXPECT_TRUE(ds->BookmarkValid(third));
}

TEST_F(DataSetTest, ABookmarkOfAnotherDataSetIsRefused) {
    DataSetPtr other = MakePeople();
    AddPerson(*other, 1, "Zed", "Oslo", 1);
    TBookmark foreign = other->GetBookmark();
    EXPECT_FALSE(ds->BookmarkValid(foreign));
    ds->Next();
    try {
        ds->GotoBookmark(foreign);
        ADD_FAILURE();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "cdsPeople: Bookmark does not belong to this dataset");
    }
    // The refused bookmark leaves the cursor where it was, on record 2.
    EXPECT_EQ(ds->RecNo(), 2);
}

TEST_F(DataSetTest, CalculatedAndLookupFieldsFollowTheRecord) {
    ds->Close();
    // Only ID and CITY get field defs; TWICE takes its value from OnCalcFields and COUNTRY from
    // the lookup below.
    ds->FieldDefs().Clear();
    ds->FieldDefs().Add("ID", TFieldType::ftInteger);
    ds->FieldDefs().Add("CITY", TFieldType::ftString, 10);
    auto* id = new TIntegerField(ds.get());
    id->SetFieldName("ID");
    id->SetDataSet(ds.get());
    auto* city = new TStringField(ds.get());
    city->SetFieldName("CITY");
    city->SetDataSet(ds.get());
    auto* twice = new TIntegerField(ds.get());
    twice->SetFieldName("TWICE");
    twice->FieldKind = TFieldKind::fkCalculated;
    twice->SetDataSet(ds.get());
    DataSetPtr cities(new TClientDataSet(nullptr));
    cities->FieldDefs().Add("CODE", TFieldType::ftString, 10);
    cities->FieldDefs().Add("COUNTRY", TFieldType::ftString, 10);
    cities->CreateDataSet();
    // The lookup table maps Oslo to Norway and Rome to Italy; it has no Lima.
    for (auto [c, n] : {std::pair{"Oslo", "Norway"}, std::pair{"Rome", "Italy"}}) {
        cities->Append();
        cities->FieldByName("CODE")->SetAsString(c);
        cities->FieldByName("COUNTRY")->SetAsString(n);
        cities->Post();
    }
    auto* country = new TStringField(ds.get());
    country->SetFieldName("COUNTRY");
    // COUNTRY is read from the cities row whose CODE equals this record's CITY, taking that row's
    // COUNTRY.
    country->FieldKind = TFieldKind::fkLookup;
    country->LookupDataSet = cities.get();
    country->KeyFields = "CITY";
    country->LookupKeyFields = "CODE";
    country->LookupResultField = "COUNTRY";
    country->SetDataSet(ds.get());
    int calcs = 0;
    // Sets TWICE to twice the ID and checks that the handler runs in dsCalcFields state.
    ds->OnCalcFields = TDataSetNotifyEvent::Function([&](TDataSet* d) {
        ++calcs;
        EXPECT_EQ(d->State(), TDataSetState::dsCalcFields);
        d->FieldByName("TWICE")->SetAsInteger(d->FieldByName("ID")->AsInteger() * 2);
    });
    ds->CreateDataSet();
    ds->Append();
    id->SetAsInteger(4);
    city->SetAsString("Rome");
    EXPECT_EQ(twice->AsInteger(), 8);  // recalculated as the fields change
    ds->Post();
    ds->Append();
    id->SetAsInteger(5);
    city->SetAsString("Lima");
    ds->Post();
    ds->First();
    // Record 1 has ID 4, so TWICE is 8, and its city Rome looks up Italy.
    EXPECT_EQ(twice->AsInteger(), 8);
    EXPECT_EQ(country->AsString(), "Italy");
    ds->Next();
    // ID 5 gives 10; Lima has no row in cities, so COUNTRY is null.
    EXPECT_EQ(twice->AsInteger(), 10);
    EXPECT_TRUE(country->IsNull());
    EXPECT_GT(calcs, 0);
    EXPECT_EQ(ds->State(), TDataSetState::dsBrowse);
    ds->Close();
    cities->Close();
}

// Each case starts on Bob (ID 2), so a failed Locate must leave the cursor on ID 2.
TEST_F(DataSetTest, LocateFindsByOneOrSeveralFieldsWithOptions) {
    struct Case {
        const char* name;
        const char* fields;
        Variant values;
        TLocateOptions options;
        int expectedId;  // 0: not found
    };
    std::vector<Case> cases = {
        {"one field", "NAME", Variant("Bob"), {}, 2},
        {"two fields", "CITY;NAME", VarArrayOf({Variant("Oslo"), Variant("Cid")}), {}, 3},
        {"case differs", "NAME", Variant("bob"), {}, 0},
        {"case-insensitive", "NAME", Variant("bOB"), {TLocateOption::loCaseInsensitive}, 2},
        {"partial key", "NAME", Variant("Ci"), {TLocateOption::loPartialKey}, 3},
        {"partial and case-insensitive",
         "CITY",
         Variant("ro"),
         {TLocateOption::loPartialKey, TLocateOption::loCaseInsensitive},
         2},
        {"number", "AMOUNT", Variant(30.0), {}, 3},
        {"integer given as text", "ID", Variant("2"), {}, 2},
        {"no match", "NAME", Variant("Dan"), {}, 0},
        {"null", "NAME", Variant::Null(), {}, 0},
    };
    for (const Case& c : cases) {
        ds->First();
        ds->Next();
        bool found = ds->Locate(c.fields, c.values, c.options);
        EXPECT_EQ(found, c.expectedId != 0) << c.name;
        // When nothing is found the expected ID is 2, the record the cursor was on before the
        // call.
        EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), found ? c.expectedId : 1 + 1) << c.name;
    }
    // Two field names with a single value throw, and so does an unknown field name.
    EXPECT_THROW(ds->Locate("NAME;CITY", Variant("Bob")), EDatabaseError);
    EXPECT_THROW(ds->Locate("NOPE", Variant("Bob")), EDatabaseError);
    // Lookup returns the named field of the first match, or null when nothing matches.
    EXPECT_EQ(ds->Lookup("NAME", Variant("Cid"), "CITY").AsString(), "Oslo");
    EXPECT_TRUE(ds->Lookup("NAME", Variant("Dan"), "CITY").IsNull());
}

TEST_F(DataSetTest, FieldIndexReordersTheFields) {
    TField* city = ds->FieldByName("CITY");
    city->SetIndex(0);
    std::vector<std::string> names;
    for (TField* f : ds->Fields())
        names.push_back(f->FieldName());
    // Moving CITY to index 0 shifts the other fields one place back, keeping their order.
    EXPECT_EQ(names, (std::vector<std::string>{"CITY", "ID", "NAME", "AMOUNT"}));
    EXPECT_EQ(city->Index(), 0);
    EXPECT_EQ(city->AsString(), "Oslo");  // the value still comes from its own column
}

}  // namespace
}  // namespace kz::test
