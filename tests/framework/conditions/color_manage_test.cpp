// Colour management: rules read from the colour XML, grid cells and controls painted from the
// server's style texts, the colour filter dialog and its stored switch, and the containers of
// user-defined fields.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/conditions/color_manage.h"
#include "framework/conditions/udf_fields.h"
#include "framework/data/brokers.h"
#include "framework/forms/color_qbe_form.h"
#include "framework/forms/frm_radical.h"
#include "platform/db/client_data_set.h"
#include "platform/db/field_factory.h"
#include "platform/rtl/automation.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/stdctrls.h"

namespace kz::test {
namespace {

// This deleter lets unique_ptr release a form through TObject::Free.
struct FreeObject {
    void operator()(TObject* o) const { TObject::Free(o); }
};

// A form with an edit, a label, the body grid and a colour data set keyed by CODE.
class ColorManageTest : public ::testing::Test {
  protected:
    // The edit, label and grid are owned by the form and named as the components of kXml. The
    // colour data set has the key column CODE and one style column per target, including TD004 for
    // a field of the grid. cell_ and other_ belong to no data set: cell_ shares its name with the
    // body's field rule, and other_ (TD005) has none.
    void SetUp() override {
        form_.reset(New<TForm>(nullptr));
        form_->SetName("frmTest");
        edit_ = new TEdit(form_.get());
        edit_->SetName("edMA002");
        edit_->SetParent(form_.get());
        edit_->SetColor(clWhite);
        label_ = new TLabel(form_.get());
        label_->SetName("lblMA003");
        label_->SetParent(form_.get());
        label_->SetColor(clBtnFace);
        grid_ = new TDBGrid(form_.get());
        grid_->SetName("gdBody1");
        grid_->SetParent(form_.get());
        colours_ = new TClientDataSet(form_.get());
        for (const char* name : {"CODE", "edMA002", "lblMA003", "gdBody1", "TD004"}) {
            TField* f = CreateFieldOfType(TFieldType::ftString, form_.get());
            f->SetFieldName(name);
            f->SetSize(60);
            f->SetDataSet(colours_);
        }
        colours_->CreateDataSet();
        cell_ = CreateFieldOfType(TFieldType::ftString, form_.get());
        cell_->SetFieldName("TD004");
        other_ = CreateFieldOfType(TFieldType::ftString, form_.get());
        other_->SetFieldName("TD005");
    }
    // This appends one record keyed by code. The edit and label columns hold their controls' style
    // texts, row holds the grid's row style and field holds the TD004 field style.
    void AddColours(const std::string& code, const std::string& edit, const std::string& label,
                    const std::string& row, const std::string& field) {
        colours_->Append();
        colours_->FieldByName("CODE")->SetAsString(code);
        colours_->FieldByName("edMA002")->SetAsString(edit);
        colours_->FieldByName("lblMA003")->SetAsString(label);
        colours_->FieldByName("gdBody1")->SetAsString(row);
        colours_->FieldByName("TD004")->SetAsString(field);
        colours_->Post();
    }
    // This reads the rules of the given part of the colour XML against the test form.
    std::unique_ptr<TColorComponents> Load(const std::string& part, const std::string& xml) {
        return TColorComponents::LoadFromXml(form_.get(), part, xml);
    }

    // The raw pointers below are owned by form_ and are freed with it.
    std::unique_ptr<TForm, FreeObject> form_;
    TEdit* edit_ = nullptr;
    TLabel* label_ = nullptr;
    TDBGrid* grid_ = nullptr;
    TClientDataSet* colours_ = nullptr;
    TField* cell_ = nullptr;
    TField* other_ = nullptr;
};

// In the head, edMA002 is enabled and on the form, lblMA003 is disabled, and edNothing is not on
// the form. The body holds the grid itself and TD004, a field of it.
const char* const kXml = R"(<?xml version="1.0"?>
<colormanager>
  <head>
    <component name="edMA002" enable="Y">
      <condition value="1" colorx="255" bkcolor="65535" msg="urgent"/>
      <condition value="2" colorx="0" bkcolor="16777215"/>
    </component>
    <component name="lblMA003" enable="N"><condition value="x"/></component>
    <component name="edNothing" enable="Y"><condition value="x"/></component>
  </head>
  <body>
    <component name="gdBody1" enable="Y"><condition value="r" msg="row"/></component>
    <component name="TD004" enable="Y"><condition value="f" msg="field"/></component>
  </body>
</colormanager>)";

TEST_F(ColorManageTest, RulesFromTheColourXml) {
    auto head = Load("head", kXml);
    // Disabled rules and rules of components the form lacks are left out.
    ASSERT_EQ(head->Count(), 1);
    TColorComponent* item = head->Items(0);
    EXPECT_EQ(item->TargetControl, edit_);
    ASSERT_EQ(item->Conditions->Count(), 2);
    EXPECT_EQ(item->Conditions->Items(0)->MatchValue, "1");
    EXPECT_EQ(item->Conditions->Items(0)->FontColor, "255");
    EXPECT_EQ(item->Conditions->Items(0)->BackColor, "65535");
    EXPECT_EQ(item->Conditions->Items(0)->MsgText, "urgent");
    EXPECT_EQ(item->Conditions->Items(1)->MsgText, "");
    // A lookup by component name with an empty second argument finds the only head rule.
    EXPECT_EQ(head->FindColourComponent("edMA002", ""), item);

    auto body = Load("body", kXml);
    ASSERT_EQ(body->Count(), 2);
    // A body name other than the grid names a field of the grid.
    EXPECT_EQ(body->Items(1)->TargetControl, grid_);
    EXPECT_EQ(body->Items(1)->FieldName, "TD004");
    EXPECT_EQ(body->FindByField("TD004"), body->Items(1));
    EXPECT_EQ(body->FindColourComponent("gdBody1", ""), body->Items(0));

    // Text that does not parse, unknown parts and parts that would change the query: nothing.
    for (const auto& [part, xml] :
         std::vector<std::pair<std::string, std::string>>{{"head", "<colormanager><head>"},
                                                          {"foot", kXml},
                                                          {"head/component|//body", kXml},
                                                          {"", kXml}}) {
        // The cases are unclosed XML, an unknown part, a part holding path syntax, and an empty
        // part. Each yields an empty collection.
        SCOPED_TRACE(part);
        EXPECT_EQ(Load(part, xml)->Count(), 0);
    }
}

// A style is "name=value" pairs joined by ';'. A missing name, an empty style or a lone quote as
// the value all read as empty text.
TEST_F(ColorManageTest, StyleValues) {
    struct Row {
        const char* style;
        const char* name;
        const char* value;
    };
    const Row rows[] = {
        {"bkcolor=255;colorx=0", "bkcolor", "255"},
        {"bkcolor=255;colorx=0", "colorx", "0"},
        {"bold=Y", "bold", "Y"},
        {"bold='", "bold", ""},
        {"italic=Y", "bold", ""},
        {"bkcolor=12", "colorx", ""},
        {"", "bkcolor", ""},
    };
    for (const Row& r : rows)
        EXPECT_EQ(StyleValue(r.style, r.name), r.value) << r.style << " / " << r.name;
    // The colours are inverted bit by bit: 255 becomes 0xFFFFFF ^ 0x0000FF = 0xFFFF00, and
    // 0x102030 becomes 0xEFDFCF.
    EXPECT_EQ(InverseColor(255), 0xFFFF00);
    EXPECT_EQ(InverseColor(0x102030), 0xEFDFCF);
}

// Row values in, colours out.
TEST_F(ColorManageTest, GridCellsFromTheStyleOfTheirRecord) {
    struct Row {
        const char* name;
        const char* rowStyle;
        const char* fieldStyle;
        const char* key;
        TField* cell;
        TColor brush;
        TColor font;
        bool bold;
        bool result;
    };
    // On its own cell the field style wins over the row style. A font colour equal to the brush is
    // inverted, 255 to 0xFFFF00. A cell without a field rule takes the row style, and italic does
    // not set bold. An unknown key leaves the defaults and still returns true. A colour that is no
    // number returns false and leaves the defaults.
    const Row rows[] = {
        {"field rule on its cell", "bkcolor=1", "bkcolor=65280;colorx=16711680;bold=Y", "A", cell_,
         65280, 16711680, true, true},
        {"red on red turns cyan", "", "bkcolor=255;colorx=255", "A", cell_, 255, 0xFFFF00, false,
         true},
        {"row rule on another cell", "bkcolor=12345;italic=Y", "bkcolor=1", "A", other_, 12345,
         clWindowText, false, true},
        {"record not found", "bkcolor=1", "bkcolor=1", "Z", cell_, clWindow, clWindowText, false,
         true},
        {"empty style", "", "", "A", cell_, clWindow, clWindowText, false, true},
        {"colour that is no number", "", "bkcolor=red", "A", cell_, clWindow, clWindowText, false,
         false},
    };
    auto body = Load("body", kXml);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Each case starts from an emptied data set that holds only record A.
        colours_->EmptyDataSet();
        AddColours("A", "", "", r.rowStyle, r.fieldStyle);
        // The brush starts as clWindow and the font keeps its defaults, which are what the
        // unmatched cases expect back.
        TColor brush = clWindow;
        TFont font;
        EXPECT_EQ(
            body->PaintGridCell(grid_, r.cell, brush, &font, colours_, Variant(r.key), "CODE"),
            r.result);
        EXPECT_EQ(brush, r.brush);
        EXPECT_EQ(font.GetColor(), r.font);
        EXPECT_EQ(font.GetStyle().Contains(fsBold), r.bold);
    }
}

TEST_F(ColorManageTest, ControlsTakeAndGiveBackTheirLook) {
    const std::string xml =
        "<colormanager><head><component name=\"edMA002\" enable=\"Y\"/>"
        "<component name=\"lblMA003\" enable=\"Y\"/></head></colormanager>";
    auto head = Load("head", xml);
    ASSERT_EQ(head->Count(), 2);
    // Navy is set before SaveControls, so RestoreControls must bring navy back.
    edit_->Font()->SetColor(clNavy);
    head->SaveControls();
    // The edit takes the style in its own column and the label the style in lblMA003. The grid
    // columns stay empty.
    AddColours("A", "bkcolor=65535;colorx=65535;bold=Y", "bkcolor=65535;colorx=255;italic=Y", "",
               "");
    head->ApplyToControls(colours_);
    // The white edit takes the background; its text, yellow on yellow, is inverted.
    EXPECT_EQ(edit_->Color(), 65535);
    EXPECT_EQ(edit_->Font()->GetColor(), InverseColor(65535));
    EXPECT_TRUE(edit_->Font()->GetStyle().Contains(fsBold));
    // The label keeps the colour the form gave it; its text and style still change.
    EXPECT_EQ(label_->Color(), clBtnFace);
    EXPECT_EQ(label_->Font()->GetColor(), 255);
    EXPECT_TRUE(label_->Font()->GetStyle().Contains(fsItalic));
    // Restoring brings back the saved colours and clears the styles the rules added.
    head->RestoreControls();
    EXPECT_EQ(edit_->Color(), clWhite);
    EXPECT_EQ(edit_->Font()->GetColor(), clNavy);
    EXPECT_FALSE(edit_->Font()->GetStyle().Contains(fsBold));
    EXPECT_FALSE(label_->Font()->GetStyle().Contains(fsItalic));
}

// The counter of the work center as far as the dialog uses it: the user's settings.
class TSettingsCounter : public TAutoObject {
  public:
    // Each call is recorded as "name:p[2]:p[3]", with "=p[4]" added when a fifth parameter is
    // given. Parameters are read from the array's low bound, and fewer than four make at() throw.
    // GetUserDefine answers Stored, or Empty when Stored is empty; any other counter answers true.
    TSettingsCounter() {
        RegisterMethod("GETCOUNTER", [this](std::vector<Variant>& a) {
            const std::string name = VarToStr(a.at(0));
            std::vector<std::string> p;
            for (int i = VarArrayLowBound(a[1], 1); i <= VarArrayHighBound(a[1], 1); ++i)
                p.push_back(VarToStr(a[1][i]));
            Calls.push_back(name + ":" + p.at(2) + ":" + p.at(3) +
                            (p.size() > 4 ? "=" + p[4] : ""));
            if (name == "GetUserDefine") return Stored.empty() ? Variant() : Variant(Stored);
            return Variant(true);
        });
    }
    std::string Stored;
    std::vector<std::string> Calls;
};

TEST_F(ColorManageTest, ColourFilterDialog) {
    auto counter = std::make_shared<TSettingsCounter>();
    counter->Stored = "<InputSettings003><IsColorManage>True</IsColorManage></InputSettings003>";
    // A hosted program form: the host, not the form, signs on.
    Application()->HostsPrograms = true;
    std::unique_ptr<TfrmRadical, FreeObject> program(New<TfrmRadical>(nullptr));
    Application()->HostsPrograms = false;
    program->Brokers->ProgramID = "INVI02";
    program->Brokers->Counter = Variant(std::static_pointer_cast<IDispatch>(counter));
    TColorConditions rules;
    // There are two rules with the same background, one of them without a message. Their font
    // colour is no number.
    for (const char* msg : {"urgent", ""}) {
        TColorCondition* c = rules.Add();
        c->MsgText = msg;
        c->BackColor = "65535";
        c->FontColor = "x";
    }
    rules.Items(0)->IsOn = true;
    TColorQBEForm* dialog = TColorQBEForm::CreateColourQBEForm(program.get(), rules);
    // The stored IsColorManage value True turns the switch on. It is read with one GetUserDefine
    // call for program INVI02 and section InputSettings003.
    EXPECT_TRUE(dialog->IsColourManaged());
    ASSERT_EQ(counter->Calls.size(), 1u);
    EXPECT_EQ(counter->Calls[0], "GetUserDefine:INVI02:InputSettings003");
    ASSERT_NE(dialog->ConditionBox(1), nullptr);
    EXPECT_EQ(dialog->ConditionBox(1)->Caption(), "");
    EXPECT_EQ(dialog->ConditionBox(0)->Color(), 65535);
    // The condition boxes are stacked 20 apart, starting at 5.
    EXPECT_EQ(dialog->ConditionBox(0)->Top(), 5);
    EXPECT_EQ(dialog->ConditionBox(1)->Top(), 25);

    // OK: the boxes' states become the rules', the switch is stored for every program.
    ScriptedDialogs()->Clear();
    ScriptedDialogs()->OnModalForm([](TCustomForm* f) {
        auto* d = static_cast<TColorQBEForm*>(f);
        // Execute(false): the switch is off and the rules' boxes cannot be used.
        EXPECT_FALSE(d->boxMain->Enabled());
        EXPECT_TRUE(d->ConditionBox(0)->Checked());
        d->chkColorManage->SetChecked(true);
        EXPECT_TRUE(d->boxMain->Enabled());
        d->ConditionBox(1)->SetChecked(true);
        // Switching off clears every rule's box.
        d->chkColorManage->SetChecked(false);
        EXPECT_FALSE(d->ConditionBox(0)->Checked());
        EXPECT_FALSE(d->ConditionBox(1)->Checked());
        d->chkColorManage->SetChecked(true);
        d->ConditionBox(1)->SetChecked(true);
        d->SetModalResult(mrOk);
    });
    // The calls are cleared so that only the writes made by Execute are counted.
    counter->Calls.clear();
    EXPECT_TRUE(dialog->Execute(false, rules));
    EXPECT_FALSE(rules.Items(0)->IsOn);
    EXPECT_TRUE(rules.Items(1)->IsOn);
    ASSERT_EQ(counter->Calls.size(), 1u);
    // The switch is written for kAllPrograms, under the section's IsColorManage element, as True.
    EXPECT_EQ(counter->Calls[0],
              "SetUserDefine:********************:InputSettings003/IsColorManage=True");

    // Cancel: the rules stay as they were and nothing is stored.
    ScriptedDialogs()->OnModalForm(
        [](TCustomForm* f) { static_cast<TColorQBEForm*>(f)->ConditionBox(1)->SetChecked(false); });
    counter->Calls.clear();
    EXPECT_FALSE(dialog->Execute(true, rules));
    EXPECT_TRUE(rules.Items(1)->IsOn);
    EXPECT_TRUE(counter->Calls.empty());
    ScriptedDialogs()->Clear();
}

// FindByField matches a related field by its FieldRef. The related field with only a name has a
// null FieldRef, yet a null lookup still finds nothing.
TEST(UDFFields, RelatedFieldsFoundByTheirField) {
    TClientDataSet cds(nullptr);
    TField* a = CreateFieldOfType(TFieldType::ftString, &cds);
    a->SetFieldName("MA007");
    a->SetDataSet(&cds);
    TField* b = CreateFieldOfType(TFieldType::ftString, &cds);
    b->SetFieldName("MA008");
    b->SetDataSet(&cds);
    TUDFFields fields;
    TUDFField* udf = fields.Add();
    udf->FieldName = "UDF02";
    udf->Setting = "C";
    TUDFRelatedField* related = udf->RelatedFields->Add();
    related->FieldRef = a;
    related->FieldName = "MA007";
    TUDFRelatedField* missing = udf->RelatedFields->Add();
    missing->FieldName = "MA099";
    EXPECT_EQ(udf->RelatedFields->FindByField(a), related);
    EXPECT_EQ(udf->RelatedFields->FindByField(b), nullptr);
    EXPECT_EQ(udf->RelatedFields->FindByField(nullptr), nullptr);
    // Deleting the field also drops its related fields from the collection.
    fields.Delete(0);
    EXPECT_EQ(fields.Count(), 0);
}

}  // namespace
}  // namespace kz::test
