// The field label: its caption comes from the display label of the field its control shows,
// taken again whenever one of its properties is set, and its place follows Pos and Gap.
#include "framework/controls/db_label.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/db/client_data_set.h"
#include "platform/db/data_source.h"
#include "platform/db/string_fields.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"
#include "tests/framework/data/test_install.h"

namespace kz {
namespace {

// An edit bound to a field through the published DataSource and DataField, as the data edits
// of the program forms are.
class TFieldEdit : public TEdit {
    KZ_CLASS(TFieldEdit, TEdit)
  public:
    using TEdit::TEdit;
    TDataSource* DataSource() const { return source_; }
    void SetDataSource(TDataSource* source) { source_ = source; }
    const std::string& DataField() const { return field_; }
    void SetDataField(const std::string& field) { field_ = field; }

  private:
    TDataSource* source_ = nullptr;
    std::string field_;
};
KZ_DEFINE_CLASS(TFieldEdit, TEdit)
void TFieldEdit::DescribeClass(TClassBuilder<TFieldEdit>& b) {
    b.ObjectProperty("DataSource", &TFieldEdit::DataSource, &TFieldEdit::SetDataSource)
        .Property("DataField", &TFieldEdit::DataField, &TFieldEdit::SetDataField);
}

class DBLabelTest : public test::InstallFixture {
  protected:
    void SetUp() override {
        InstallFixture::SetUp();
        form = New<TForm>(nullptr);
        edit = new TFieldEdit(form);
        edit->SetParent(form);
        edit->SetBounds(100, 50, 120, 21);
        // The field name is set before any data source exists, so the first steps of the caption
        // test have no field to read and keep the label's own caption.
        edit->SetDataField("MA001");
        systems = NewDataSet("cdsSystems");
        tables = NewDataSet("cdsTables");
        dsSystems = new TDataSource(form);
        dsTables = new TDataSource(form);
        label = new TDBLabel(form);
        label->SetParent(form);
        // Auto size is off so the 60 by 13 bounds stay as set, and the placement rows can state
        // exact rectangles.
        label->SetAutoSize(false);
        label->SetBounds(0, 0, 60, 13);
    }
    void TearDown() override {
        // Every other object in the fixture was created with the form as its owner, so freeing the
        // form frees them all.
        TObject::Free(form);
        InstallFixture::TearDown();
    }

    // A data set with the field MA001 made when it opens, labelled as its name.
    TClientDataSet* NewDataSet(const std::string& name) {
        auto ds = new TClientDataSet(form);
        ds->SetName(name);
        // Only definitions are added here, so the data set has no fields until CreateDataSet opens
        // it.
        ds->FieldDefs().Add("MA001", TFieldType::ftString, 3);
        ds->FieldDefs().Add("MA002", TFieldType::ftString, 24);
        return ds;
    }

    // Any published property set makes the label take its caption and place again.
    void Touch() { label->SetPos(label->Pos()); }

    TForm* form = nullptr;
    TFieldEdit* edit = nullptr;
    TClientDataSet* systems = nullptr;
    TClientDataSet* tables = nullptr;
    TDataSource* dsSystems = nullptr;
    TDataSource* dsTables = nullptr;
    TDBLabel* label = nullptr;
};

TEST_F(DBLabelTest, CaptionFollowsTheFieldOfTheControl) {
    struct Step {
        const char* what;
        std::function<void()> action;
        const char* caption;
    };
    // The steps run in order and each one starts from the state the earlier steps left behind. For
    // example, "back to the first field" expects the display label set two steps before.
    const Step steps[] = {
        {"no data source yet", [&] { label->SetFocusControl(edit); }, "挂靠标签"},
        {"a data source without a data set", [&] { edit->SetDataSource(dsSystems); }, "挂靠标签"},
        {"a closed data set has no fields", [&] { dsSystems->SetDataSet(systems); }, "挂靠标签"},
        {"opened: the field is labelled by its name", [&] { systems->CreateDataSet(); }, "MA001"},
        {"the display label changes",
         [&] { systems->FieldByName("MA001")->SetDisplayLabel("系统编号"); }, "系统编号"},
        {"another field of the control", [&] { edit->SetDataField("MA002"); }, "MA002"},
        {"a field the data set does not have", [&] { edit->SetDataField("MB001"); }, "MA002"},
        {"back to the first field", [&] { edit->SetDataField("MA001"); }, "系统编号"},
        {"another data source",
         [&] {
             dsTables->SetDataSet(tables);
             tables->CreateDataSet();
             tables->FieldByName("MA001")->SetDisplayLabel("System code");
             edit->SetDataSource(dsTables);
         },
         "System code"},
        {"its data set closed", [&] { tables->Close(); }, "System code"},
        {"automatic caption off",
         [&] {
             label->SetAutoCaption(false);
             // With automatic caption off, switching to a source whose field has another label
             // leaves the caption unchanged.
             edit->SetDataSource(dsSystems);
         },
         "System code"},
        {"automatic caption on again", [&] { label->SetAutoCaption(true); }, "系统编号"},
        {"a caption set by hand gives way to the field's label", [&] { label->SetCaption("编号"); },
         "系统编号"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.action();
        // Steps that only change the edit or the data side set no property of the label. Touch
        // makes the label take its caption again, so the expected caption can be checked after
        // every step.
        Touch();
        EXPECT_EQ(label->Caption(), s.caption);
    }
}

TEST_F(DBLabelTest, ControlsWithoutAFieldLeaveTheCaption) {
    auto plain = new TEdit(form);
    plain->SetParent(form);
    label->SetCaption("说明");
    // A plain TEdit publishes no DataSource or DataField, so the label finds no field and keeps
    // its own caption.
    label->SetFocusControl(plain);
    EXPECT_EQ(label->Caption(), "说明");
    label->SetFocusControl(nullptr);
    dsSystems->SetDataSet(systems);
    systems->CreateDataSet();
    edit->SetDataSource(dsSystems);
    // Setting the focus control alone takes the caption, without Touch.
    label->SetFocusControl(edit);
    EXPECT_EQ(label->Caption(), "MA001");
}

TEST_F(DBLabelTest, PersistentFieldsLabelTheControlBeforeTheDataSetOpens) {
    auto field = new TStringField(systems);
    field->SetFieldName("MA001");
    field->SetSize(3);
    field->SetDisplayLabel("系统编号");
    field->SetDataSet(systems);
    dsSystems->SetDataSet(systems);
    edit->SetDataSource(dsSystems);
    label->SetFocusControl(edit);
    // The data set is still closed, but its persistent field already exists and supplies the
    // display label.
    EXPECT_FALSE(systems->Active());
    EXPECT_EQ(label->Caption(), "系统编号");
}

TEST_F(DBLabelTest, PlaceFollowsPosGapAndTheControl) {
    struct Row {
        const char* what;
        TRect control;
        int labelHeight;
        TPos pos;
        int gap;
        TRect expected;
    };
    // Worked for the first row: left is 100 - 4 - 60 = 36 and top is 50 + (21 - 13) / 2 = 54. With
    // the control at 30 the left would be -34, so it is held at 0. For the low control the top
    // would be 0 + (5 - 13) / 2 = -4, which is also held at 0.
    const Row rows[] = {
        {"left, centred on a taller control", Bounds(100, 50, 120, 21), 13, psLeft, 4,
         Bounds(36, 54, 60, 13)},
        {"left, same height: same top", Bounds(100, 50, 120, 21), 21, psLeft, 4,
         Bounds(36, 50, 60, 21)},
        {"left, no room: at the container's edge", Bounds(30, 50, 120, 21), 13, psLeft, 4,
         Bounds(0, 54, 60, 13)},
        {"right with a wide gap", Bounds(100, 50, 120, 21), 13, psRight, 10,
         Bounds(230, 54, 60, 13)},
        {"top without a gap", Bounds(100, 50, 120, 21), 13, psTop, 0, Bounds(100, 37, 60, 13)},
        {"bottom", Bounds(100, 50, 120, 21), 13, psBottom, 4, Bounds(100, 75, 60, 13)},
        {"centred beside a low control near the top", Bounds(100, 0, 120, 5), 13, psRight, 4,
         Bounds(224, 0, 60, 13)},
    };
    label->SetFocusControl(edit);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        edit->SetBounds(r.control.Left, r.control.Top, r.control.Width(), r.control.Height());
        // The label goes back to the origin on each row with that row's height, so the result
        // depends on the row alone.
        label->SetBounds(0, 0, 60, r.labelHeight);
        label->SetGap(r.gap);
        // Pos is set after the control, size and gap, so the last placement uses all of that row's
        // values.
        label->SetPos(r.pos);
        EXPECT_EQ(label->BoundsRect(), r.expected);
    }
}

TEST_F(DBLabelTest, WithoutAutoAlignTheLabelStaysWhereItIs) {
    label->SetFocusControl(edit);
    label->SetAutoAlign(false);
    label->SetBounds(5, 6, 60, 13);
    label->SetPos(psRight);
    label->SetGap(9);
    // With AutoAlign off, neither Pos nor Gap moves the label.
    EXPECT_EQ(label->BoundsRect(), Bounds(5, 6, 60, 13));
    label->SetAutoAlign(true);
    // Switching AutoAlign back on places the label at once: 100 + 120 + 9 = 229 from the right
    // edge and gap, and 50 + (21 - 13) / 2 = 54 from centring on the edit.
    EXPECT_EQ(label->BoundsRect(), Bounds(229, 54, 60, 13));
}

TEST_F(DBLabelTest, AnAutoSizedLabelIsPlacedWithItsNewCaptionWidth) {
    dsSystems->SetDataSet(systems);
    systems->CreateDataSet();
    systems->FieldByName("MA001")->SetDisplayLabel("系统编号系统编号");
    edit->SetDataSource(dsSystems);
    label->SetAutoSize(true);
    label->SetCaption("x");
    // The width for a one-letter caption is the baseline for the wider caption that comes later.
    int narrow = label->Width();
    label->SetFocusControl(edit);
    EXPECT_EQ(label->Caption(), "系统编号系统编号");
    EXPECT_GT(label->Width(), narrow);
    // Pos is never set here, so the default puts the label to the left of the edit. Its right edge
    // plus the gap meets the edit's left edge, which shows the label was placed after it widened.
    EXPECT_EQ(label->Left() + label->Width() + label->Gap(), edit->Left());
}

}  // namespace
}  // namespace kz
