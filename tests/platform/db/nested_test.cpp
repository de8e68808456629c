// Nested data sets: the detail shows the records of the master's current record and keeps its
// own change log, which travels in the master's data and delta.
#include <gtest/gtest.h>

#include "tests/platform/db/db_test_support.h"

namespace kz::test {
namespace {

using Texts = std::vector<std::string>;

// Master "cdsHead" has a nested field LINES, and detail "cdsLines" is bound to it; head A has
// lines a1 and a2, head B has b1.
class NestedTest : public ::testing::Test {
  protected:
    void SetUp() override {
        master.reset(new TClientDataSet(nullptr));
        master->SetName("cdsHead");
        master->FieldDefs().Add("MA001", TFieldType::ftString, 10);
        TFieldDef& lines = master->FieldDefs().Add("LINES", TFieldType::ftDataSet);
        lines.ChildDefs().Add("MB002", TFieldType::ftInteger);
        lines.ChildDefs().Add("MB003", TFieldType::ftString, 10);
        master->CreateDataSet();
        detail.reset(new TClientDataSet(nullptr));
        detail->SetName("cdsLines");
        // Bound once the master's fields exist; from then on the detail opens and closes with the
        // master.
        detail->SetDataSetField(As<TDataSetField>(master->FieldByName("LINES")));
        AddHead("A", {{1, "a1"}, {2, "a2"}});
        AddHead("B", {{1, "b1"}});
        // Merging the log makes the sample data count as unchanged, so each test starts from
        // ChangeCount 0.
        master->MergeChangeLog();
        master->First();
    }
    void TearDown() override {
        // The detail goes first, while the master whose field it is bound to still exists.
        detail.reset();
        master.reset();
    }
    void AddHead(const char* key, std::vector<std::pair<int, const char*>> lines) {
        // The head is posted before its lines are appended, so the lines belong to the posted
        // record.
        master->Append();
        master->FieldByName("MA001")->SetAsString(key);
        master->Post();
        for (auto [n, text] : lines) {
            detail->Append();
            detail->FieldByName("MB002")->SetAsInteger(n);
            detail->FieldByName("MB003")->SetAsString(text);
            detail->Post();
        }
    }
    DataSetPtr master;
    DataSetPtr detail;
};

TEST_F(NestedTest, TheDetailFollowsTheMastersRecord) {
    EXPECT_TRUE(detail->Active());
    EXPECT_EQ(detail->DataSetField(), master->FieldByName("LINES"));
    EXPECT_EQ(Column(*detail, "MB003"), (Texts{"a1", "a2"}));
    master->Next();
    EXPECT_EQ(Column(*detail, "MB003"), (Texts{"b1"}));
    master->Append();
    // A new master record has no lines.
    EXPECT_TRUE(detail->IsEmpty());
    master->Cancel();
    EXPECT_EQ(master->FieldByName("LINES")->DisplayText(), "(DATASET)");
    master->Close();
    EXPECT_FALSE(detail->Active());
    // While the master is closed the detail cannot be opened on its own.
    EXPECT_THROW(detail->Open(), EDatabaseError);
}

TEST_F(NestedTest, DetailChangesCountInTheMastersLogAndCancelWithIt) {
    EXPECT_EQ(master->ChangeCount(), 0);
    detail->Last();
    detail->Edit();
    detail->FieldByName("MB003")->SetAsString("a2x");
    detail->Post();
    detail->First();
    detail->Delete();
    EXPECT_EQ(detail->ChangeCount(), 2);
    // The two detail changes count in the master's log, yet the head itself stays unmodified.
    EXPECT_EQ(master->ChangeCount(), 2);
    EXPECT_EQ(master->UpdateStatus(), TUpdateStatus::usUnmodified);
    master->Next();
    EXPECT_EQ(detail->ChangeCount(), 0);  // the other record's lines are untouched
    // Undoing the master's log also undoes the detail's edit and delete.
    master->CancelUpdates();
    master->First();
    EXPECT_EQ(master->ChangeCount(), 0);
    EXPECT_EQ(Column(*detail, "MB003"), (Texts{"a1", "a2"}));
}

TEST_F(NestedTest, TheDeltaCarriesNestedChangesAndDataRoundTrips) {
    detail->Append();
    detail->FieldByName("MB002")->SetAsInteger(3);
    detail->FieldByName("MB003")->SetAsString("a3");
    detail->Post();
    std::unique_ptr<TRecordStore> delta = DecodeDataPacket(PacketFromVariant(master->Delta()));
    ASSERT_EQ(delta->Records().size(), 1u);  // the head, unchanged itself, with its lines
    uint32_t head = delta->Records()[0];
    EXPECT_EQ(delta->Status(head), TUpdateStatus::usUnmodified);
    // Field 1 of the head is LINES, MA001 being field 0; the nested store holds only the changed
    // line.
    const TRecordStore* lines = delta->FindNested(head, 1);
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(lines->Records().size(), 1u);
    EXPECT_EQ(lines->Status(lines->Records()[0]), TUpdateStatus::usInserted);
    // Column 1 of a line is MB003.
    EXPECT_EQ(lines->GetText(lines->Records()[0], 1), "a3");

    DataSetPtr copy(new TClientDataSet(nullptr));
    copy->SetData(master->Data());
    DataSetPtr copyLines(new TClientDataSet(nullptr));
    copyLines->SetDataSetField(As<TDataSetField>(copy->FieldByName("LINES")));
    // The data is loaded again with the detail already bound, and all three lines show through it.
    copy->Close();
    copy->SetData(master->Data());
    EXPECT_EQ(Column(*copyLines, "MB003"), (Texts{"a1", "a2", "a3"}));
    // The inserted line came along in Data, so the copy's log counts it.
    EXPECT_EQ(copy->ChangeCount(), 1);
    // The detail copy is freed before copy, as in TearDown.
    copyLines.reset();
}

TEST_F(NestedTest, DeletingAllDetailRecordsLeavesTheMasterAlone) {
    // Controls are held while the loop deletes from the end until the head has no lines.
    detail->DisableControls();
    while (!detail->IsEmpty()) {
        detail->Last();
        detail->Delete();
    }
    detail->EnableControls();
    // Deleting head A, now without lines, leaves only B and its line.
    master->Delete();
    EXPECT_EQ(master->RecordCount(), 1);
    EXPECT_EQ(master->FieldByName("MA001")->AsString(), "B");
    EXPECT_EQ(Column(*detail, "MB003"), (Texts{"b1"}));
}

}  // namespace
}  // namespace kz::test
