// Data sources and data links: which events reach them, in which order, and links kept in
// the order they were attached.
#include <gtest/gtest.h>

#include "platform/db/data_source.h"
#include "tests/platform/db/db_test_support.h"

namespace kz::test {
namespace {

using Log = std::vector<std::string>;

// Writes each data-link notification to log as text, in the order the notifications arrive.
class RecordingLink : public TDataLink {
  public:
    Log log;

  protected:
    void ActiveChanged() override { log.push_back(Active() ? "active" : "inactive"); }
    void EditingChanged() override { log.push_back(Editing() ? "editing" : "not editing"); }
    void DataSetChanged() override { log.push_back("dataset changed"); }
    void DataSetScrolled(int) override { log.push_back("scrolled"); }
    void RecordChanged(TField* f) override {
        // A notification that carries no field is logged as "-".
        log.push_back(std::string("record changed ") + (f ? f->FieldName() : "-"));
    }
    void UpdateData() override { log.push_back("update data"); }
    void LayoutChanged() override { log.push_back("layout"); }
};

// The source logs its state as the enum's integer value; in these tests 1 comes with browsing, 2
// with editing, and 0 when the source is disabled or the set is closed.
class DataSourceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ds = MakePeople();
        AddPerson(*ds, 1, "Ann", "Oslo", 10);
        AddPerson(*ds, 2, "Bob", "Rome", 20);
        ds->First();
        source = new TDataSource(owner.get());
        source->OnStateChange = TNotifyEvent::Function([this](TObject*) {
            log.push_back("state " + std::to_string(static_cast<int>(source->State())));
        });
        source->OnDataChange = TDataChangeEvent::Function([this](TObject*, TField* f) {
            log.push_back(std::string("data ") + (f ? f->FieldName() : "-"));
        });
        source->OnUpdateData =
            TNotifyEvent::Function([this](TObject*) { log.push_back("update"); });
    }
    void TearDown() override {
        // The owner is freed first, and the data set only after it.
        TObject::Free(owner.release());
        ds.reset();
    }
    DataSetPtr ds;
    std::unique_ptr<TComponent> owner = std::make_unique<TComponent>(nullptr);
    TDataSource* source = nullptr;
    Log log;
};

TEST_F(DataSourceTest, SourceEventsFollowTheDataSet) {
    source->SetDataSet(ds.get());
    // Attaching reports the current state once, then a data change that names no field.
    EXPECT_EQ(log, (Log{"state 1", "data -"}));
    log.clear();
    ds->Edit();
    ds->FieldByName("NAME")->SetAsString("Ada");
    ds->Post();
    ds->Next();
    // Edit gives "state 2" and "data -", the write "data NAME", Post "update", "state 1" and "data
    // -", and Next the last "data -".
    EXPECT_EQ(log,
              (Log{"state 2", "data -", "data NAME", "update", "state 1", "data -", "data -"}));
    log.clear();
    source->SetEnabled(false);
    ds->Prior();
    // While the source is disabled, Prior's data change does not reach it; only the state change
    // is reported.
    EXPECT_EQ(log, (Log{"state 0"}));
    source->SetEnabled(true);
    log.clear();
    ds->Close();
    EXPECT_EQ(log, (Log{"state 0"}));
}

TEST_F(DataSourceTest, DisabledControlsHearOneChangeAtTheEnd) {
    source->SetDataSet(ds.get());
    log.clear();
    ds->DisableControls();
    EXPECT_TRUE(ds->ControlsDisabled());
    ds->Next();
    ds->Edit();
    ds->FieldByName("CITY")->SetAsString("Bern");
    ds->Post();
    ds->First();
    EXPECT_TRUE(log.empty());
    ds->EnableControls();
    // All the changes made while controls were disabled arrive as one data change when they are
    // enabled again.
    EXPECT_EQ(log, (Log{"data -"}));
    log.clear();
    ds->DisableControls();
    ds->Edit();
    ds->EnableControls();
    // A state change made while disabled is reported before that single data change.
    EXPECT_EQ(log, (Log{"state 2", "data -"}));
    ds->Cancel();
}

TEST_F(DataSourceTest, LinksHearEventsAndStayInAttachOrder) {
    RecordingLink first, second;
    // Both links are attached before the source has a data set, so they hear "active" when it gets
    // one.
    first.SetDataSource(source);
    second.SetDataSource(source);
    source->SetDataSet(ds.get());
    ASSERT_EQ(source->DataLinkCount(), 2);
    EXPECT_EQ(source->DataLinks(0), &first);
    EXPECT_EQ(source->DataLinks(1), &second);
    EXPECT_EQ(first.log, (Log{"active", "dataset changed"}));
    first.log.clear();
    ds->Next();
    ds->Edit();
    ds->FieldByName("NAME")->SetAsString("Bea");
    ds->Post();
    ds->FieldByName("NAME")->SetDisplayWidth(30);
    // Next gives "scrolled", Edit "editing" and a fieldless record change, the write names NAME,
    // Post gives "update data", "not editing" and "dataset changed", and the new display width
    // gives "layout".
    EXPECT_EQ(first.log, (Log{"scrolled", "editing", "record changed -", "record changed NAME",
                              "update data", "not editing", "dataset changed", "layout"}));
    std::vector<TDataLink*> reversed(source->DataLinkList().rbegin(),
                                     source->DataLinkList().rend());
    EXPECT_EQ(reversed.front(), &second);
    // Detaching a link removes it from the source's list.
    second.SetDataSource(nullptr);
    EXPECT_EQ(source->DataLinkCount(), 1);
}

TEST_F(DataSourceTest, FieldLinksFollowTheirFieldAndWriteBackOnPost) {
    source->SetDataSet(ds.get());
    TFieldDataLink link;
    TComponent control(nullptr);
    link.Control = &control;
    std::string shown;
    std::string typed;
    // The link shows the field's display text and, when asked for data, writes what was typed.
    link.OnDataChange = TNotifyEvent::Function(
        [&](TObject*) { shown = link.Field() ? link.Field()->DisplayText() : ""; });
    link.OnUpdateData = TNotifyEvent::Function([&](TObject*) { link.Field()->SetAsString(typed); });
    link.SetFieldName("NAME");
    link.SetDataSource(source);
    EXPECT_EQ(link.Field(), ds->FieldByName("NAME"));
    EXPECT_EQ(shown, "Ann");
    ds->Next();
    EXPECT_EQ(shown, "Bob");
    EXPECT_TRUE(link.Edit());
    typed = "Bo";
    // Modified marks the link as changed, so Post asks it for data before writing.
    link.Modified();
    ds->Post();  // the link writes what its control holds
    EXPECT_EQ(ds->FieldByName("NAME")->AsString(), "Bo");
    EXPECT_TRUE(link.CanModify());
    int focused = 0;
    link.OnFocusControl = TNotifyEvent::Function([&](TObject* c) {
        EXPECT_EQ(c, &control);
        ++focused;
    });
    ds->FieldByName("NAME")->FocusControl();
    ds->FieldByName("CITY")->FocusControl();
    // Only NAME is bound to this link, so CITY's FocusControl does not reach the control.
    EXPECT_EQ(focused, 1);
    ds->Close();
    // Closing the set unbinds the link from its field.
    EXPECT_EQ(link.Field(), nullptr);
}

}  // namespace
}  // namespace kz::test
