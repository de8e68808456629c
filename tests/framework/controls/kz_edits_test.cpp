// The extended page control, the data edit with a caption label and the data edit and combo
// with an embedded lookup button.
#include "framework/controls/kz_edits.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "platform/rtl/properties.h"
#include "platform/rtl/string_list.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"
#include "tests/framework/data/test_install.h"

namespace kz {
namespace {

// A form that records the lookup requests it receives and has a handler to bind by name.
class TRecordingForm : public TForm {
    KZ_CLASS(TRecordingForm, TForm)
  public:
    using TForm::TForm;
    void WndProc(TMessage& message) override {
        if (message.Msg == WM_F2LOOKUP) lookups.push_back(message.LParam);
        TForm::WndProc(message);
    }
    void edDialog(TObject* sender) { dialogs.push_back(sender); }
    std::vector<intptr_t> lookups;
    std::vector<TObject*> dialogs;
};
KZ_DEFINE_CLASS(TRecordingForm, TForm)
void TRecordingForm::DescribeClass(TClassBuilder<TRecordingForm>& b) {
    b.Method("edDialog", &TRecordingForm::edDialog);
}

class EditControlsTest : public test::InstallFixture {};

TEST_F(EditControlsTest, FormsCreateThemByNameAndReachTheirPublishedMembers) {
    struct Row {
        const char* cls;
        const char* prop;
        const char* initial;
        const char* changed;
    };
    const Row rows[] = {
        {"TKzDBEdit", "Caption", "", "客户"},
        {"TKzDBEdit", "LabelSpacing", "4", "6"},
        {"TKzDBEdit", "LabelPosition", "lpLeft", "lpAbove"},
        {"TKzBtnDBEdit", "Caption", "", "自定义项1"},
        {"TKzBtnDBEdit", "ButtonSpacing", "2", "3"},
        {"TKzBtnDBEdit", "GlyphIndex", "8", "12"},
        {"TKzBtnDBEdit", "ButtonHint", "", "常用语查询"},
        {"TKzBtnDBEdit", "ReadOnly", "False", "True"},
        {"TKzBtnDBCombo", "ButtonSpacing", "2", "0"},
        {"TKzBtnDBCombo", "GlyphIndex", "8", "12"},
        {"TKzBtnDBCombo", "ButtonHint", "", "查询"},
        {"TKzBtnDBCombo", "ReadOnly", "False", "True"},
    };
    auto form = New<TRecordingForm>(nullptr);
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.cls) + "." + r.prop);
        const TClass* cls = FindClass(r.cls);
        ASSERT_NE(cls, nullptr);
        auto control = As<TWinControl>(cls->CreateInstance(form));
        ASSERT_NE(control, nullptr);
        control->SetParent(form);
        EXPECT_EQ(GetPropText(control, r.prop), r.initial);
        SetPropText(control, r.prop, r.changed);
        EXPECT_EQ(GetPropText(control, r.prop), r.changed);
        EXPECT_EQ(control->GetText(), "");  // the caption is the label's, not the edit's text
    }
    for (const char* cls : {"TKzBtnDBEdit", "TKzBtnDBCombo"}) {
        auto control = As<TComponent>(FindClass(cls)->CreateInstance(form));
        SetPropText(control, "OnDialog", "edDialog");
        EXPECT_EQ(GetPropText(control, "OnDialog"), "edDialog") << cls;
    }
    ASSERT_NE(FindClass("TExtPageControl"), nullptr);
    const TPropInfo* drawTab = GetPropInfo(New<TExtPageControl>(form), "OnDrawTab");
    ASSERT_NE(drawTab, nullptr);
    EXPECT_EQ(drawTab->PropType->Kind, TTypeKind::tkMethod);
    TObject::Free(form);
}

TEST_F(EditControlsTest, CaptionLabelFollowsTheEdit) {
    auto form = New<TForm>(nullptr);
    auto panel = new TPanel(form);
    panel->SetParent(form);
    auto edit = new TKzDBEdit(form);
    edit->SetParent(panel);
    edit->SetCaption("客户代号");
    edit->SetBounds(120, 40, 100, 21);
    TLabel* label = edit->EditLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Parent(), panel);
    EXPECT_EQ(label->Caption(), "客户代号");
    EXPECT_GT(label->Width(), 0);
    EXPECT_EQ(label->Left() + label->Width() + 4, 120);

    edit->SetLabelPosition(lpAbove);
    edit->SetBounds(60, 80, 100, 21);
    EXPECT_EQ(label->Left(), 60);
    EXPECT_EQ(label->Top() + label->Height() + 4, 80);
    edit->SetLabelPosition(lpBelow);
    EXPECT_EQ(label->Top(), 80 + 21 + 4);
    edit->SetLabelSpacing(10);
    edit->SetLabelPosition(lpRight);
    EXPECT_EQ(label->Left(), 60 + 100 + 10);

    edit->SetVisible(false);
    EXPECT_FALSE(label->Visible());
    edit->SetVisible(true);
    EXPECT_TRUE(label->Visible());
    edit->SetParent(form);
    EXPECT_EQ(label->Parent(), form);
    TObject::Free(label);  // a label freed on its own leaves the edit working
    EXPECT_EQ(edit->EditLabel(), nullptr);
    edit->SetCaption("x");
    edit->SetBounds(0, 0, 50, 21);
    TObject::Free(form);
}

// Runs the same checks on the data edit and the data combo.
template <class T>
void CheckEmbeddedButton() {
    SCOPED_TRACE(T::StaticClass().ClassName());
    auto form = New<TRecordingForm>(nullptr);
    auto other = new TEdit(form);
    other->SetParent(form);
    other->SetTabStop(true);
    auto control = new T(form);
    control->SetName("edUDF01");
    control->SetParent(form);
    control->SetTabStop(true);
    control->SetBounds(10, 30, 150, 21);
    TGSpeedButton* button = control->Button();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Owner(), control);
    EXPECT_EQ(button->Parent(), control);
    EXPECT_EQ(EmbeddedEditButton(control), button);
    // A square inside the right edge (a combo's left of its drop-down arrow).
    EXPECT_EQ(button->Top(), 2);
    EXPECT_EQ(button->Height(), 17);
    EXPECT_EQ(button->Width(), 17);
    EXPECT_LE(button->Left() + button->Width() + 2, 150);
    EXPECT_GT(button->Left(), 100);
    const int fromRight = 150 - button->Left();
    control->SetBounds(10, 30, 200, 25);
    EXPECT_EQ(200 - button->Left(), fromRight + 4);  // 4 wider, the same margin
    EXPECT_EQ(button->Height(), 21);
    control->SetButtonHint("常用语查询");
    EXPECT_EQ(button->Hint(), "常用语查询");

    form->Show();
    other->SetFocus();
    button->Click();  // no handler: the form is asked for the lookup window of the control
    EXPECT_EQ(form->ActiveControl(), control);
    EXPECT_EQ(form->lookups, std::vector<intptr_t>{reinterpret_cast<intptr_t>(control)});
    EXPECT_TRUE(form->dialogs.empty());

    form->lookups.clear();
    SetPropText(control, "OnDialog", "edDialog");
    other->SetFocus();
    button->Click();
    EXPECT_EQ(form->dialogs, std::vector<TObject*>{control});
    EXPECT_TRUE(form->lookups.empty());

    form->dialogs.clear();
    SetPropText(control, "ReadOnly", "True");
    EXPECT_TRUE(control->ReadOnly());
    EXPECT_FALSE(button->Enabled());
    button->Click();
    EXPECT_TRUE(form->dialogs.empty());
    control->SetReadOnly(false);
    EXPECT_TRUE(button->Enabled());

    SetPropText(control, "OnDialog", "");
    control->SetEnabled(false);  // a disabled control gets no lookup window
    button->Click();
    EXPECT_TRUE(form->lookups.empty());
    TObject::Free(form);
}

TEST_F(EditControlsTest, ButtonAsksForTheDialogOrTheLookupWindow) {
    CheckEmbeddedButton<TKzBtnDBEdit>();
    CheckEmbeddedButton<TKzBtnDBCombo>();
}

// Adds a control to parent with a name and tab stop.
template <class T>
T* Add(TWinControl* parent, const char* name, bool tabStop = true) {
    auto c = new T(GetParentForm(parent));
    c->SetName(name);
    c->SetParent(parent);
    if constexpr (std::is_base_of_v<TWinControl, T>) c->SetTabStop(tabStop);
    return c;
}

TEST_F(EditControlsTest, PageControlNamesTheLastInputControlOfEachPage) {
    auto form = New<TForm>(nullptr);
    auto pages = Add<TExtPageControl>(form, "pgHead", false);
    auto ts1 = new TTabSheet(form);
    ts1->SetPageControl(pages);
    auto ts2 = new TTabSheet(form);
    ts2->SetPageControl(pages);
    auto ts3 = new TTabSheet(form);
    ts3->SetPageControl(pages);
    pages->SetActivePage(ts1);

    // Page 1: an edit, then a panel whose combo comes last in tab order though created first;
    // after the panel only what does not count: a button, a hidden edit, an edit that is no
    // tab stop, a label.
    Add<TEdit>(ts1, "edMA001");
    auto panel = Add<TPanel>(ts1, "pnlInner", false);
    auto combo = Add<TComboBox>(panel, "cboMA002");
    Add<TCheckBox>(panel, "chkMA003");
    combo->SetTabOrder(1);
    Add<TButton>(ts1, "btnGo");
    Add<TEdit>(ts1, "edHidden")->SetVisible(false);
    Add<TEdit>(ts1, "edNoStop", false);
    Add<TLabel>(ts1, "lblNote");
    auto hiddenPanel = Add<TPanel>(ts1, "pnlHidden", false);
    Add<TEdit>(hiddenPanel, "edInHidden");
    hiddenPanel->SetVisible(false);

    // Page 2 (not the active one): a group box holding a memo and, last, a radio group, which
    // counts as one choice; a disabled edit still counts but comes earlier.
    Add<TEdit>(ts2, "edDisabled")->SetEnabled(false);
    auto group = Add<TGroupBox>(ts2, "gbKind", false);
    auto radio = Add<TRadioGroup>(group, "rgKind");
    radio->Items()->Add("A");
    radio->Items()->Add("B");
    Add<TMemo>(group, "mmNote");
    radio->SetTabOrder(1);

    // Page 3: nothing to type into.
    Add<TButton>(ts3, "btnOnly");

    TStringList names;
    names.Add("left over");
    pages->PageLastControls(&names);
    ASSERT_EQ(names.Count(), 3);
    EXPECT_EQ(names.Get(0), "cboMA002");
    EXPECT_EQ(names.Get(1), "rgKind");
    EXPECT_EQ(names.Get(2), "");
    EXPECT_EQ(pages->LastInputControl(1), radio);
    EXPECT_EQ(pages->LastInputControl(2), nullptr);
    EXPECT_EQ(pages->LastInputControl(3), nullptr);
    EXPECT_EQ(pages->LastInputControl(-1), nullptr);

    // Owner-drawn tabs: the handler gets each tab; without one the back end draws.
    EXPECT_FALSE(pages->DrawTab(0, Rect(0, 0, 80, 20), true));
    std::vector<std::tuple<TWinControl*, int, TRect, bool>> drawn;
    pages->OnDrawTab = TDrawTabEvent::Function([&](TWinControl* c, int tab, TRect r, bool active) {
        drawn.emplace_back(c, tab, r, active);
    });
    EXPECT_TRUE(pages->DrawTab(1, Rect(80, 0, 160, 20), false));
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0],
              std::make_tuple(static_cast<TWinControl*>(pages), 1, Rect(80, 0, 160, 20), false));
    TObject::Free(form);
}

}  // namespace
}  // namespace kz
