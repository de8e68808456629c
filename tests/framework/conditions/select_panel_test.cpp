// The select panel: its children and published settings, modes and sizes, layout, the lookup
// buttons, focus and the events it passes on.
#include "framework/conditions/select_panel.h"

#include <gtest/gtest.h>
#include <png.h>

#include <functional>

#include "framework/controls/glyph_store.h"
#include "platform/rtl/properties.h"
#include "platform/vcl/dialogs.h"
#include "tests/framework/conditions/select_panel_fixture.h"

namespace kz {

// A form that logs the lookup requests it gets.
class TLookupLogForm : public TForm {
    // The class macros give the form the StaticClass that the message handler below is registered
    // against.
    KZ_CLASS(TLookupLogForm, TForm)
  public:
    using TForm::TForm;
    // The controls named by each lookup message, in the order received; the tests clear it before
    // each click and compare it whole.
    std::vector<TWinControl*> Requests;
};

KZ_DEFINE_CLASS(TLookupLogForm, TForm)
void TLookupLogForm::DescribeClass(TClassBuilder<TLookupLogForm>&) {}

namespace {

// Registered when the program starts; the bool only holds the result. The handler turns LParam
// back into the control pointer it carries and appends it to Requests.
const bool kLookupHandler = RegisterMessageHandler(
    TLookupLogForm::StaticClass(), WM_F2LOOKUP, [](TObject* self, TMessage& m) {
        static_cast<TLookupLogForm*>(self)->Requests.push_back(
            reinterpret_cast<TWinControl*>(m.LParam));
    });

using test::Log;

// Adds nothing to the fixture: its form, panel, outside edit and log.
class SelectPanelTest : public test::SelectPanelFixture {};

// Defaults are read as property text, the way a form file sees them, so enum values show by name
// and booleans as True or False.
TEST_F(SelectPanelTest, PublishedSettingsStartAsDocumented) {
    struct Row {
        const char* property;
        const char* text;
    };
    const Row rows[] = {
        {"AutoChangeDateSite", "True"},
        {"CanOpenWin", "True"},
        {"CheckDuplicate", "cd_None"},
        {"ColumnsAutoSize", "False"},
        {"DateType", "dt_NoneCare"},
        {"DateSign", "/"},
        {"Discard", ""},
        {"EditMask", ""},
        {"GlyphIndex", "8"},
        {"HintWord", "区间选择"},
        {"HideSelection", "False"},
        {"OtherHeight", "105"},
        {"OtherWidth", "200"},
        {"ShowColumnHeader", "False"},
        {"SortListBox", "False"},
        {"Style", "sp_Range"},
        {"UseDiscard", "False"},
        {"UserChoice", "True"},
        {"UseVertical", "False"},
        {"ValueType", "vt_String"},
    };
    // A fresh panel, because the fixture's one has had its bounds set; this one shows the
    // constructor's own size, 353x45.
    auto fresh = new TSelectPanel(form);
    for (const Row& r : rows)
        EXPECT_EQ(GetPropText(fresh, r.property), r.text) << r.property;
    EXPECT_EQ(fresh->Width(), 353);
    EXPECT_EQ(fresh->Height(), 45);
    EXPECT_EQ(As<TStrings>(GetObjectProp(fresh, "BeginWords"))->CommaText(), "起,起");
    EXPECT_EQ(As<TStrings>(GetObjectProp(fresh, "FinalWords"))->CommaText(), "止,止");
    EXPECT_EQ(As<TStrings>(GetObjectProp(fresh, "ColumnCaptions"))->CommaText(), "Data");
    EXPECT_EQ(As<TListColumns>(GetObjectProp(fresh, "Columns"))->Count(), 1);
    EXPECT_EQ(As<TListItems>(GetObjectProp(fresh, "Items"))->Count(), 0);
    EXPECT_EQ(fresh->ChildHints()->Count(), 9);
}

// Collects only the properties TSelectPanel declares itself, leaving out inherited ones. The order
// is checked exactly because it is the declaration order, not alphabetical: ColumnsAutoSize comes
// before CanOpenWin.
TEST_F(SelectPanelTest, PublishesItsPropertiesAndEventsInDeclaredOrder) {
    const std::vector<std::string> expected = {"AutoChangeDateSite",
                                               "BeginWords",
                                               "ColumnsAutoSize",
                                               "CanOpenWin",
                                               "CheckDuplicate",
                                               "ChildHints",
                                               "ColumnCaptions",
                                               "Columns",
                                               "DateType",
                                               "DateSign",
                                               "Discard",
                                               "EditMask",
                                               "FinalWords",
                                               "GlyphIndex",
                                               "HintWord",
                                               "HideSelection",
                                               "Items",
                                               "OtherHeight",
                                               "OtherWidth",
                                               "ShowColumnHeader",
                                               "SortListBox",
                                               "Style",
                                               "UseDiscard",
                                               "UserChoice",
                                               "UseVertical",
                                               "ValueType",
                                               "OnOpenWinClick",
                                               "OnClearClick",
                                               "OnDeleteClick",
                                               "OnTypeClick",
                                               "OnStyleChanging",
                                               "OnStyleChange",
                                               "OnItemSelect",
                                               "OnItemChange",
                                               "OnItemChanging"};
    std::vector<std::string> own;
    for (const TPropInfo* p : GetPropList(panel))
        if (TSelectPanel::StaticClass().OwnProperty(p->Name) == p) own.push_back(p->Name);
    EXPECT_EQ(own, expected);
    // Inherited events and Caption must still be published, though they are not in the list above.
    for (const char* inherited : {"OnExit", "OnEnter", "OnKeyDown", "OnKeyUp", "OnKeyPress",
                                  "OnClick", "OnMouseDown", "Caption"})
        EXPECT_TRUE(IsPublishedProp(panel, inherited)) << inherited;
}

// Form loading finds the class by name, creates it with the form as owner, and sets enum
// properties from their names; the children's classes must be found by name too.
TEST_F(SelectPanelTest, FormsBuildItByClassName) {
    const TClass* cls = FindClass("TSelectPanel");
    ASSERT_EQ(cls, &TSelectPanel::StaticClass());
    auto made = As<TSelectPanel>(cls->CreateInstance(form));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Owner(), form);
    SetPropText(made, "Style", "sp_UserChoice");
    SetPropText(made, "ValueType", "vt_Date");
    SetPropText(made, "DateType", "dt_YYMMDD");
    EXPECT_EQ(made->Style(), sp_UserChoice);
    EXPECT_EQ(made->ValueType(), vt_Date);
    EXPECT_EQ(made->DateType(), dt_YYMMDD);
    for (const char* name : {"TLumCheckBox", "TLumMaskEdit", "TLumListView"})
        EXPECT_NE(FindClass(name), nullptr) << name;
}

// Each of the nine children is owned by the panel and found by name. The switch sits on the panel
// itself, the range controls on RangePanel, and the list controls on ListPanel.
TEST_F(SelectPanelTest, ChildrenAreMadeWithThePanel) {
    struct Row {
        TSelectPanelChild child;
        const char* name;
        const char* className;
        TControl* parent;
    };
    const Row rows[] = {
        {TSelectPanelChild::TypeCheck, "TypeCheck", "TLumCheckBox", panel},
        {TSelectPanelChild::BeginEdit, "BeginEdit", "TLumMaskEdit", panel->RangePanel()},
        {TSelectPanelChild::BeginButton, "BeginButton", "TF2Button", panel->RangePanel()},
        {TSelectPanelChild::EndEdit, "EndEdit", "TLumMaskEdit", panel->RangePanel()},
        {TSelectPanelChild::EndButton, "EndButton", "TF2Button", panel->RangePanel()},
        {TSelectPanelChild::ItemList, "ItemList", "TLumListView", panel->ListPanel()},
        {TSelectPanelChild::ListButton, "ListButton", "TF2Button", panel->ListPanel()},
        {TSelectPanelChild::DeleteButton, "DeleteButton", "TGSpeedButton", panel->ListPanel()},
        {TSelectPanelChild::ClearButton, "ClearButton", "TGSpeedButton", panel->ListPanel()},
    };
    for (const Row& r : rows) {
        TControl* c = panel->Child(r.child);
        ASSERT_NE(c, nullptr) << r.name;
        EXPECT_EQ(c->Name(), r.name);
        EXPECT_EQ(c->ClassName(), r.className) << r.name;
        EXPECT_EQ(c->Owner(), panel) << r.name;
        EXPECT_EQ(c->Parent(), r.parent) << r.name;
        EXPECT_EQ(panel->FindComponent(r.name), c) << r.name;
    }
    // The list starts as a read-only report with multi-select and row select, unsorted, keeping
    // its selection shown and its header hidden.
    TLumListView* list = panel->ItemList();
    EXPECT_EQ(list->ViewStyle(), vsReport);
    EXPECT_TRUE(list->MultiSelect());
    EXPECT_TRUE(list->RowSelect());
    EXPECT_TRUE(list->ReadOnly());
    EXPECT_EQ(list->SortType(), stNone);
    EXPECT_FALSE(list->HideSelection());
    EXPECT_FALSE(list->ShowColumnHeaders());
    EXPECT_EQ(panel->BeginEdit()->Height(), 24);
    EXPECT_EQ(panel->EndEdit()->Height(), 24);
    for (TGSpeedButton* b : {panel->DeleteButton(), panel->ClearButton()}) {
        EXPECT_TRUE(b->Flat());
        EXPECT_EQ(b->Width(), 23);
        EXPECT_EQ(b->Height(), 23);
    }
    EXPECT_EQ(panel->DeleteButton()->GlyphIndex(), kDeleteOneGlyph);
    EXPECT_EQ(panel->ClearButton()->GlyphIndex(), kDeleteAllGlyph);
    EXPECT_EQ(panel->TypeCheck()->Caption(), "区间选择");
    // OpenWinButtons lists the three lookup buttons in the order begin, end, list.
    EXPECT_EQ(
        panel->OpenWinButtons(),
        (std::vector<TObject*>{panel->BeginButton(), panel->EndButton(), panel->ListButton()}));
}

// SetChildHints gives line i to child i for as many lines as there are children. A tenth line is
// ignored, three lines leave the other six hints as they were, and no lines change nothing.
TEST_F(SelectPanelTest, ChildHintsGoToTheChildrenTheListHasLinesFor) {
    struct Row {
        const char* name;
        std::vector<std::string> lines;
        std::vector<std::string> hints;  // by child index
    };
    const std::vector<std::string> defaults = {
        "用户自定输入方式",  "区间选择-起始信息",     "区间选择-起始信息开窗",
        "区间选择-截止信息", "区间选择-截止信息开窗", "多选-己选择的信息",
        "多选-信息开窗",     "多选-删除一笔信息",     "多选-删除己选信息"};
    const Row rows[] = {
        {"record-count program's ten lines",
         {"用户自定输入方式", "[F2]文档信息查询", "文档信息查询", "[F2]文档信息查询",
          "文档信息查询", "多选-己选择的信息", "多选-信息开窗", "多选-删除一笔信息",
          "多选-删除己选信息", " "},
         {"用户自定输入方式", "[F2]文档信息查询", "文档信息查询", "[F2]文档信息查询",
          "文档信息查询", "多选-己选择的信息", "多选-信息开窗", "多选-删除一笔信息",
          "多选-删除己选信息"}},
        {"three lines leave the rest",
         {"a", "b", "c"},
         {"a", "b", "c", "区间选择-截止信息", "区间选择-截止信息开窗", "多选-己选择的信息",
          "多选-信息开窗", "多选-删除一笔信息", "多选-删除己选信息"}},
        {"no lines change nothing", {}, defaults},
    };
    for (const Row& r : rows) {
        auto fresh = new TSelectPanel(form);
        // Every fresh panel first shows the default hints, so each row starts from the same state.
        for (int i = 0; i < kSelectPanelChildCount; ++i)
            EXPECT_EQ(fresh->Child(static_cast<TSelectPanelChild>(i))->Hint(), defaults[i]);
        TStringList lines;
        for (const auto& l : r.lines)
            lines.Add(l);
        fresh->SetChildHints(&lines);
        for (int i = 0; i < kSelectPanelChildCount; ++i)
            EXPECT_EQ(fresh->Child(static_cast<TSelectPanelChild>(i))->Hint(), r.hints[i])
                << r.name << " child " << i;
        TObject::Free(fresh);
    }
}

// sp_Range shows only the range area and hides the switch whatever UserChoice says; sp_Discrete
// shows only the list; sp_UserChoice shows the switch and picks the area from UserChoice. The
// switch's check follows UserChoice in every style.
TEST_F(SelectPanelTest, ModesShowTheirPanels) {
    struct Row {
        const char* name;
        TSelectStyle style;
        bool userChoice;
        bool typeCheck, range, list, rangeMode;
    };
    const Row rows[] = {
        {"range", sp_Range, true, false, true, false, true},
        {"range ignores the choice", sp_Range, false, false, true, false, true},
        {"list", sp_Discrete, true, false, false, true, false},
        {"choice of the range", sp_UserChoice, true, true, true, false, true},
        {"choice of the list", sp_UserChoice, false, true, false, true, false},
    };
    for (const Row& r : rows) {
        panel->SetStyle(r.style);
        panel->SetUserChoice(r.userChoice);
        EXPECT_EQ(panel->TypeCheck()->Visible(), r.typeCheck) << r.name;
        EXPECT_EQ(panel->RangePanel()->Visible(), r.range) << r.name;
        EXPECT_EQ(panel->ListPanel()->Visible(), r.list) << r.name;
        EXPECT_EQ(panel->IsRangeMode(), r.rangeMode) << r.name;
        EXPECT_EQ(panel->TypeCheck()->Checked(), r.userChoice) << r.name;
        // Both areas get the same bounds, so either fills the same place when shown.
        EXPECT_EQ(panel->RangePanel()->BoundsRect(), panel->ListPanel()->BoundsRect()) << r.name;
    }
}

// Width and height are exchanged with OtherWidth and OtherHeight when the panel moves between the
// horizontal range and any other layout. A new panel is 353x45 with other 200x105; going to the
// list gives 200x105 with other 353x45, and going back restores it. List to choice, or vertical
// range to list, stays in the tall layout and swaps nothing. While the panel or its form is
// loading, nothing is swapped.
TEST_F(SelectPanelTest, LeavingOrEnteringTheRangeExchangesTheSizes) {
    struct Size {
        int width, height, otherWidth, otherHeight;
        bool operator==(const Size&) const = default;
    };
    struct Row {
        const char* name;
        std::function<void(TSelectPanel*)> steps;
        Size after;
    };
    const Row rows[] = {
        {"range to list", [](TSelectPanel* p) { p->SetStyle(sp_Discrete); }, {200, 105, 353, 45}},
        {"range to list and back",
         [](TSelectPanel* p) {
             p->SetStyle(sp_Discrete);
             p->SetStyle(sp_Range);
         },
         {353, 45, 200, 105}},
        {"range to choice",
         [](TSelectPanel* p) { p->SetStyle(sp_UserChoice); },
         {200, 105, 353, 45}},
        {"list to choice keeps the size",
         [](TSelectPanel* p) {
             p->SetStyle(sp_Discrete);
             p->SetStyle(sp_UserChoice);
         },
         {200, 105, 353, 45}},
        {"vertical range", [](TSelectPanel* p) { p->SetUseVertical(true); }, {200, 105, 353, 45}},
        {"vertical range to list keeps the size",
         [](TSelectPanel* p) {
             p->SetUseVertical(true);
             p->SetStyle(sp_Discrete);
         },
         {200, 105, 353, 45}},
        {"vertical in the list changes no size",
         [](TSelectPanel* p) {
             p->SetStyle(sp_Discrete);
             p->SetUseVertical(true);
         },
         {200, 105, 353, 45}},
        {"while loading nothing is exchanged",
         [](TSelectPanel* p) {
             p->BeginLoading();
             p->SetStyle(sp_Discrete);
             p->SetUseVertical(true);
             p->EndLoading();
         },
         {353, 45, 200, 105}},
        {"while the parent is read nothing is exchanged",
         [this](TSelectPanel* p) {
             form->BeginLoading();
             p->SetStyle(sp_Discrete);
             form->EndLoading();
         },
         {353, 45, 200, 105}},
    };
    for (const Row& r : rows) {
        // A new parented panel per row, so each starts from the constructor's sizes.
        auto p = new TSelectPanel(form);
        p->SetParent(form);
        r.steps(p);
        Size got{p->Width(), p->Height(), p->OtherWidth(), p->OtherHeight()};
        EXPECT_EQ(got, r.after) << r.name << ": " << got.width << "x" << got.height << ", other "
                                << got.otherWidth << "x" << got.otherHeight;
        TObject::Free(p);
    }
}

// OnStyleChanging is asked with the old and new style, and a refusal keeps sp_Range and its 353
// width. Once accepted, OnStyleChange follows after the sizes are exchanged, so it sees 200x105.
// Setting the same style again asks nothing.
TEST_F(SelectPanelTest, StyleChangesAskFirstAndReportAfterwards) {
    auto name = [](TSelectStyle s) { return EnumTypeInfo<TSelectStyle>().EnumName(s); };
    bool refuse = true;
    panel->OnStyleChanging = TStyleChangingEvent::Function(
        [&](TObject* sender, TSelectStyle from, TSelectStyle to, bool& accept) {
            log.push_back("changing " + name(from) + ">" + name(to) +
                          (sender == panel ? "" : " (other sender)"));
            accept = !refuse;
        });
    panel->OnStyleChange =
        TStyleChangeEvent::Function([&](TObject*, TSelectStyle from, TSelectStyle to) {
            log.push_back("change " + name(from) + ">" + name(to) + " at " +
                          std::to_string(panel->Width()) + "x" + std::to_string(panel->Height()));
        });
    panel->SetStyle(sp_Discrete);
    EXPECT_EQ(panel->Style(), sp_Range);
    EXPECT_EQ(panel->Width(), 353);
    refuse = false;
    panel->SetStyle(sp_Discrete);
    panel->SetStyle(sp_Discrete);  // no change, no events
    EXPECT_EQ(log, (Log{"changing sp_Range>sp_Discrete", "changing sp_Range>sp_Discrete",
                        "change sp_Range>sp_Discrete at 200x105"}));
}

// Toggling the switch as a user would flips UserChoice and then calls OnTypeClick, which already
// sees the new mode. SetUserChoice from code changes the area without the event, and the second
// toggle goes back to the list and logs list again.
TEST_F(SelectPanelTest, TheModeSwitchIsTheUsersChoice) {
    panel->SetStyle(sp_UserChoice);
    panel->OnTypeClick = TNotifyEvent::Function([&](TObject* sender) {
        log.push_back(std::string("type click ") + (panel->IsRangeMode() ? "range" : "list") +
                      (sender == panel ? "" : " (other sender)"));
    });
    panel->TypeCheck()->Toggle();  // the user's click
    EXPECT_FALSE(panel->UserChoice());
    EXPECT_TRUE(panel->ListPanel()->Visible());
    panel->SetUserChoice(true);  // the program's setting reports nothing
    EXPECT_TRUE(panel->RangePanel()->Visible());
    panel->TypeCheck()->Toggle();
    EXPECT_EQ(log, (Log{"type click list", "type click list"}));
}

// The range area sits at (2, text height), with width minus 4 and height minus text height minus
// 2. Its controls run left to right on one line from x 2. The lower label is as wide as its text,
// the two edits are equally wide, and the row ends two or three pixels before the area's edge.
// Every control is centred on the 24-pixel edit height to within a pixel.
TEST_F(SelectPanelTest, TheHorizontalRangeIsOneCentredLine) {
    struct Row {
        const char* name;
        int width, height, fontHeight;
        bool canOpenWin;
        const char* lower;
        const char* upper;
    };
    const Row rows[] = {
        {"defaults", 353, 45, -11, true, "起", "止"},
        {"record-count program", 315, 57, -13, true, "起", "止"},
        {"without lookup buttons", 315, 57, -13, false, "起", "止"},
        {"long words", 400, 60, -12, true, "From", "Until"},
        {"too narrow for editors", 60, 45, -11, true, "起", "止"},
    };
    for (const Row& r : rows) {
        panel->Font()->SetHeight(r.fontHeight);
        panel->SetCanOpenWin(r.canOpenWin);
        // Each word list's first line is the horizontal label; the second line (x, y) belongs to
        // the vertical layout and must not show here.
        panel->BeginWords()->SetCommaText(std::string(r.lower) + ",x");
        panel->FinalWords()->SetCommaText(std::string(r.upper) + ",y");
        panel->SetBounds(0, 0, r.width, r.height);
        TCanvas canvas;
        canvas.Font.SetHeight(r.fontHeight);
        // Measured the way the layout is expected to measure it: the height of Ag in the panel's
        // font.
        const int textHeight = canvas.TextHeight("Ag");
        TPanel* area = panel->RangePanel();
        EXPECT_EQ(area->BoundsRect(), Bounds(2, textHeight, r.width - 4, r.height - textHeight - 2))
            << r.name;
        EXPECT_EQ(panel->BeginLabel()->Caption(), r.lower) << r.name;
        EXPECT_EQ(panel->EndLabel()->Caption(), r.upper) << r.name;
        EXPECT_EQ(panel->BeginLabel()->Width(), canvas.TextWidth(r.lower)) << r.name;
        // Left to right, each after the one before with a gap of one to four pixels.
        std::vector<TControl*> line = {panel->BeginLabel(), panel->BeginEdit()};
        // Without lookup buttons, the buttons leave the line, so the gaps are checked without
        // them.
        if (r.canOpenWin) line.push_back(panel->BeginButton());
        line.push_back(panel->EndLabel());
        line.push_back(panel->EndEdit());
        if (r.canOpenWin) line.push_back(panel->EndButton());
        EXPECT_EQ(line.front()->Left(), 2) << r.name;
        for (size_t i = 1; i < line.size(); ++i) {
            int gap = line[i]->Left() - (line[i - 1]->Left() + line[i - 1]->Width());
            EXPECT_GE(gap, 1) << r.name << " before " << line[i]->Name();
            EXPECT_LE(gap, 4) << r.name << " before " << line[i]->Name();
        }
        EXPECT_EQ(panel->BeginEdit()->Width(), panel->EndEdit()->Width()) << r.name;
        int right = line.back()->Left() + line.back()->Width();
        // Checked only when the edits have room; in the 60-pixel row they end with no width, and
        // the right edge is not checked.
        if (panel->BeginEdit()->Width() > 0) {
            EXPECT_LE(right, area->Width() - 2) << r.name;
            EXPECT_GE(right, area->Width() - 3) << r.name;
        }
        const int editTop = panel->BeginEdit()->Top();
        // Twice the top plus the edit's 24 is compared with the area height: equal means centred,
        // and one pixel allows for an odd remainder.
        EXPECT_LE(std::abs(editTop * 2 + 24 - area->Height()), 1) << r.name;
        for (TControl* c : line)
            EXPECT_LE(std::abs(c->Top() * 2 + c->Height() - (editTop * 2 + 24)), 1)
                << r.name << " " << c->Name() << " is not centred";
        for (TControl* b : {static_cast<TControl*>(panel->BeginButton()),
                            static_cast<TControl*>(panel->EndButton()),
                            static_cast<TControl*>(panel->ListButton())})
            EXPECT_EQ(b->Visible(), r.canOpenWin) << r.name;
        if (r.canOpenWin) {
            EXPECT_EQ(panel->BeginButton()->Width(), 24) << r.name;
        }
    }
}

// The vertical range and the user-choice range put the edits on two lines, labelled by the second
// line of each word list. With gap = (area height - 48) / 3, the two 24-pixel edits share the
// spare height evenly: one gap above and one between. The edits start right of the end label, the
// line ends two pixels before the area's edge, and a lookup button sits one pixel after its edit.
TEST_F(SelectPanelTest, VerticalRangeAndChoiceUseTwoLines) {
    struct Row {
        const char* name;
        TSelectStyle style;
        bool useVertical;
        bool canOpenWin;
    };
    const Row rows[] = {
        {"vertical range", sp_Range, true, true},
        {"vertical range without buttons", sp_Range, true, false},
        {"user choice", sp_UserChoice, false, true},
    };
    for (const Row& r : rows) {
        auto p = new TSelectPanel(form);
        p->SetParent(form);
        p->BeginWords()->SetCommaText("起,起始");
        p->FinalWords()->SetCommaText("止,截止日");
        p->SetStyle(r.style);
        p->SetUseVertical(r.useVertical);
        p->SetCanOpenWin(r.canOpenWin);
        TCanvas canvas;
        canvas.Font.Assign(p->Font());
        const int textHeight = canvas.TextHeight("Ag");
        // In user choice the area starts under the caption line and the switch, which is a text
        // height plus 2 tall.
        const int top = r.style == sp_UserChoice ? textHeight + textHeight + 2 : textHeight;
        TPanel* area = p->RangePanel();
        EXPECT_EQ(area->Top(), top) << r.name;
        EXPECT_EQ(p->BeginLabel()->Caption(), "起始") << r.name;
        EXPECT_EQ(p->EndLabel()->Caption(), "截止日") << r.name;
        const int gap = (area->Height() - 48) / 3;
        EXPECT_EQ(p->BeginEdit()->Top(), gap) << r.name;
        EXPECT_EQ(p->EndEdit()->Top(), 2 * gap + 24) << r.name;
        EXPECT_EQ(p->BeginEdit()->Left(), p->EndEdit()->Left()) << r.name;
        EXPECT_EQ(p->BeginEdit()->Width(), p->EndEdit()->Width()) << r.name;
        EXPECT_GT(p->BeginEdit()->Left(), p->EndLabel()->Left() + p->EndLabel()->Width()) << r.name;
        TControl* last = r.canOpenWin ? static_cast<TControl*>(p->EndButton()) : p->EndEdit();
        EXPECT_EQ(last->Left() + last->Width(), area->Width() - 2) << r.name;
        if (r.canOpenWin) {
            EXPECT_EQ(p->BeginButton()->Left(),
                      p->BeginEdit()->Left() + p->BeginEdit()->Width() + 1)
                << r.name;
        }
        TObject::Free(p);
    }
}

// The switch sits at x 16 under the caption line, as wide as its text plus 24 and a text height
// plus 2 tall, and the range area starts right under it. With the font at -20 the text height is
// 22, so the switch is at 22 and 24 tall, and the area starts at 46.
TEST_F(SelectPanelTest, TheModeSwitchSitsUnderTheCaption) {
    panel->SetStyle(sp_UserChoice);
    panel->SetHintWord("Range");
    TCanvas canvas;
    canvas.Font.Assign(panel->Font());
    EXPECT_EQ(panel->TypeCheck()->Caption(), "Range");
    EXPECT_EQ(panel->TypeCheck()->BoundsRect(),
              Bounds(16, canvas.TextHeight("Ag"), canvas.TextWidth("Range") + 24,
                     canvas.TextHeight("Ag") + 2));
    EXPECT_EQ(panel->RangePanel()->Top(), panel->TypeCheck()->Top() + panel->TypeCheck()->Height());
    // A larger font moves everything down.
    panel->Font()->SetHeight(-20);
    EXPECT_EQ(panel->TypeCheck()->Top(), 22);
    EXPECT_EQ(panel->TypeCheck()->Height(), 24);
    EXPECT_EQ(panel->RangePanel()->Top(), 46);
}

// In the list layout the list fills the area except a 24-pixel strip on the right, where 23x23
// buttons stack from the top: lookup at 0, delete at 23, clear at 46. Without the lookup button,
// delete and clear move up.
TEST_F(SelectPanelTest, TheListFillsItsPanelBesideAColumnOfButtons) {
    struct Row {
        const char* name;
        bool canOpenWin;
        std::vector<TControl*> stacked;
    };
    const Row rows[] = {
        {"with the lookup button",
         true,
         {panel->ListButton(), panel->DeleteButton(), panel->ClearButton()}},
        {"without it", false, {panel->DeleteButton(), panel->ClearButton()}},
    };
    panel->SetStyle(sp_Discrete);
    for (const Row& r : rows) {
        panel->SetCanOpenWin(r.canOpenWin);
        TPanel* area = panel->ListPanel();
        TLumListView* list = panel->ItemList();
        EXPECT_EQ(list->BoundsRect(), Bounds(0, 0, area->Width() - 24, area->Height())) << r.name;
        int y = 0;
        for (TControl* b : r.stacked) {
            EXPECT_EQ(b->BoundsRect(), Bounds(area->Width() - 23, y, 23, 23))
                << r.name << " " << b->Name();
            y += 23;
        }
    }
}

// Writes Glyphs/<number>.png in the installation as a width by height picture with every pixel
// zero; only its size matters to the tests here.
class GlyphPanelTest : public test::SelectPanelFixture {
  protected:
    void WriteGlyph(int number, int width, int height) {
        MakeInstallDir("Glyphs");
        std::vector<png_byte> rgba(static_cast<size_t>(width) * height * 4, 0);
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = static_cast<png_uint_32>(width);
        image.height = static_cast<png_uint_32>(height);
        image.format = PNG_FORMAT_RGBA;
        std::string path = Install() + "Glyphs/" + std::to_string(number) + ".png";
        // In the libpng simplified API a row stride of 0 means rows of width times four bytes, and
        // a zero result means the write failed.
        ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr));
    }
};

// SetGlyphIndex puts one glyph on all three lookup buttons, and the 32x16 picture is expected to
// count as two glyphs. File 7 is text, so loading it fails with an error dialog. The scripted
// answer makes that dialog raise, and the buttons and the panel fall back to glyph 0 while the
// delete button keeps its own glyph.
TEST_F(GlyphPanelTest, TheOpenWindowButtonsShareOneGlyph) {
    WriteGlyph(3, 32, 16);
    WriteGlyph(12, 16, 16);
    WriteInstallFile("Glyphs/7.png", "not a picture");
    panel->SetGlyphIndex(3);
    for (TObject* o : panel->OpenWinButtons()) {
        auto b = As<TF2Button>(o);
        EXPECT_EQ(b->GlyphIndex(), 3);
        EXPECT_EQ(b->NumGlyphs(), 2);
    }
    EXPECT_EQ(panel->GlyphIndex(), 3);
    // Loading that raises (here the error dialog itself) leaves all three on glyph 0.
    ScriptedDialogs()->Clear();
    ScriptedDialogs()->AnswerWith(
        [](const TMessageDialog&) -> TModalResult { throw EAbort("dialog refused"); });
    panel->SetGlyphIndex(7);
    for (TObject* o : panel->OpenWinButtons())
        EXPECT_EQ(As<TF2Button>(o)->GlyphIndex(), 0);
    EXPECT_EQ(panel->GlyphIndex(), 0);
    EXPECT_EQ(panel->DeleteButton()->GlyphIndex(), kDeleteOneGlyph);
    ScriptedDialogs()->Clear();
}

// A lookup button focuses its target, sends WM_F2LOOKUP to the form with that control, and only
// then calls OnOpenWinClick, which sees one request already logged. A disabled target gets
// nothing: no focus, no request and no event.
TEST_F(SelectPanelTest, OpenWindowButtonsFocusTheirControlAndAskTheForm) {
    // A form of its own class, so the handler registered for TLookupLogForm receives the messages;
    // the fixture's form is a plain TForm.
    auto lookupForm = New<TLookupLogForm>(nullptr);
    auto p = new TSelectPanel(lookupForm);
    p->SetParent(lookupForm);
    auto outside = new TEdit(lookupForm);
    outside->SetParent(lookupForm);
    outside->SetTabStop(true);
    p->SetStyle(sp_UserChoice);
    lookupForm->Show();
    outside->SetFocus();
    p->OnOpenWinClick = TOpenWinClickEvent::Function([&](TObject* sender, TWinControl* control) {
        log.push_back("event " + control->Name() + (sender == p ? "" : " (other sender)") +
                      " after " + std::to_string(lookupForm->Requests.size()) + " requests");
    });
    struct Row {
        const char* name;
        bool range;
        TGSpeedButton* button;
        TWinControl* target;
    };
    const Row rows[] = {
        {"lower bound", true, p->BeginButton(), p->BeginEdit()},
        {"upper bound", true, p->EndButton(), p->EndEdit()},
        {"list", false, p->ListButton(), p->ItemList()},
    };
    for (const Row& r : rows) {
        // UserChoice shows the area the button sits in before the button is clicked.
        p->SetUserChoice(r.range);
        // The focus goes outside first, so the active control after the click can only be the
        // button's doing.
        outside->SetFocus();
        lookupForm->Requests.clear();
        log.clear();
        r.button->Click();
        EXPECT_EQ(lookupForm->ActiveControl(), r.target) << r.name;
        EXPECT_EQ(lookupForm->Requests, std::vector<TWinControl*>{r.target}) << r.name;
        EXPECT_EQ(log, Log{"event " + r.target->Name() + " after 1 requests"}) << r.name;
    }
    // A disabled editor gets no window.
    p->SetUserChoice(true);
    outside->SetFocus();
    p->EndEdit()->SetEnabled(false);
    lookupForm->Requests.clear();
    log.clear();
    p->EndButton()->Click();
    EXPECT_TRUE(lookupForm->Requests.empty());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(lookupForm->ActiveControl(), outside);
    TObject::Free(lookupForm);
    Application()->ProcessMessages();
}

// Moving among the panel's children, the switch included, counts as one enter; leaving for the
// edit outside is one exit. The bounds were set as B..A, yet OnExit reads A..B, so the panel has
// put them in order before calling it.
TEST_F(SelectPanelTest, FocusEntersAndLeavesThePanelAsAWhole) {
    ShowForm();
    panel->OnEnter = TNotifyEvent::Function([&](TObject*) { log.push_back("enter"); });
    panel->OnExit = TNotifyEvent::Function([&](TObject*) {
        log.push_back("exit " + panel->BeginEdit()->GetText() + ".." + panel->EndEdit()->GetText());
    });
    SetBounds("B", "A");
    Focus(panel->BeginEdit());
    Focus(panel->EndEdit());
    panel->SetStyle(sp_UserChoice);
    Focus(panel->TypeCheck());
    EXPECT_EQ(log, Log{"enter"});
    Focus(other);
    EXPECT_EQ(log, (Log{"enter", "exit A..B"}));
    // Every time the focus leaves the panel it is an exit, checked at once.
    panel->EndEdit()->SetFocus();
    other->SetFocus();
    panel->BeginEdit()->SetFocus();
    EXPECT_EQ(log, (Log{"enter", "exit A..B", "enter", "exit A..B", "enter"}));
}

// OnExit may move the focus back inside; that neither counts as a second exit nor loops, and the
// focus ends on EndEdit.
TEST_F(SelectPanelTest, AnExitHandlerMayPutTheFocusBack) {
    ShowForm();
    int exits = 0;
    panel->OnExit = TNotifyEvent::Function([&](TObject*) {
        ++exits;
        panel->EndEdit()->SetFocus();
    });
    Focus(panel->BeginEdit());
    Focus(other);
    Application()->ProcessMessages();
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(form->ActiveControl(), panel->EndEdit());
}

TEST_F(SelectPanelTest, AnExitHandlerThatRaisesKeepsTheFocusInside) {
    ShowForm();
    panel->OnExit = TNotifyEvent::Function([](TObject*) { throw Exception("bad range"); });
    // The panel must hold the focus first, or leaving for the outside edit would not be an exit.
    Focus(panel->BeginEdit());
    // The refusal reaches whoever moved the focus; the focus stays in the panel.
    EXPECT_THROW(Focus(other), Exception);
    EXPECT_TRUE(panel->ContainsControl(form->ActiveControl()));
}

// Freeing the panel while its edit has the focus and a changed text fires no OnExit, clears the
// form's active control, and leaves the focus free to move elsewhere.
TEST_F(SelectPanelTest, FreeingThePanelWithTheFocusInsideIsSafe) {
    ShowForm();
    panel->OnExit = TNotifyEvent::Function([&](TObject*) { log.push_back("exit"); });
    Focus(panel->BeginEdit());
    panel->BeginEdit()->SetText("x");
    TObject::Free(panel);
    panel = nullptr;
    Application()->ProcessMessages();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(form->ActiveControl(), nullptr);
    other->SetFocus();
    EXPECT_EQ(form->ActiveControl(), other);
}

TEST_F(SelectPanelTest, SetFocusPicksTheEditorOfTheMode) {
    ShowForm();
    // SetFocus on the panel picks the editor of the shown mode: the lower edit for a range, the
    // list for the list.
    panel->SetFocus();
    EXPECT_EQ(form->ActiveControl(), panel->BeginEdit());
    panel->SetStyle(sp_Discrete);
    // The editor that had the focus is hidden: the focus goes to the list.
    EXPECT_EQ(form->ActiveControl(), panel->ItemList());
    Focus(other);
    panel->SetFocus();
    EXPECT_EQ(form->ActiveControl(), panel->ItemList());
}

// Disabling the panel reaches every control in its tree, walked recursively: 13 controls in all,
// area panels and labels included. Enabling through the published property reaches them all again.
TEST_F(SelectPanelTest, EnablingReachesEveryChild) {
    panel->SetEnabled(false);
    std::vector<TControl*> all;
    std::function<void(TWinControl*)> walk = [&](TWinControl* w) {
        for (TControl* c : w->ControlList()) {
            all.push_back(c);
            if (auto cw = As<TWinControl>(c)) walk(cw);
        }
    };
    walk(panel);
    EXPECT_EQ(all.size(), 13u);
    for (TControl* c : all)
        EXPECT_FALSE(c->Enabled()) << c->Name();
    SetPropValue(panel, "Enabled", Variant(true));
    for (TControl* c : all)
        EXPECT_TRUE(c->Enabled()) << c->Name();
}

// A mouse-down on any child reaches OnMouseDown with the panel as sender. The edit and the list
// pass their own coordinates unchanged; the label, the button and the switch have them mapped into
// the panel's. Double-clicks pass on too, and clicks come from the edit and the label but not from
// the delete button.
TEST_F(SelectPanelTest, PointerEventsOfTheChildrenReachThePanel) {
    panel->SetStyle(sp_UserChoice);
    panel->OnMouseDown =
        TMouseEvent::Function([&](TObject* sender, TMouseButton, TShiftState, int x, int y) {
            log.push_back(std::string(sender == panel ? "panel" : "other") + " down " +
                          std::to_string(x) + "," + std::to_string(y));
        });
    panel->OnClick = TNotifyEvent::Function([&](TObject* sender) {
        log.push_back(std::string(sender == panel ? "panel" : "other") + " click");
    });
    panel->OnDblClick = TNotifyEvent::Function([&](TObject* sender) {
        log.push_back(std::string(sender == panel ? "panel" : "other") + " double click");
    });
    struct Row {
        const char* name;
        TControl* child;
        bool ownCoordinates;
    };
    const Row rows[] = {
        {"lower editor", panel->BeginEdit(), true}, {"list", panel->ItemList(), true},
        {"label", panel->EndLabel(), false},        {"button", panel->ClearButton(), false},
        {"mode switch", panel->TypeCheck(), false},
    };
    for (const Row& r : rows) {
        log.clear();
        r.child->MouseDown(mbRight, {}, 3, 4);
        // ClientToParent with the panel maps the point through any area panel in between, up to
        // the panel.
        TPoint p = r.ownCoordinates ? TPoint{3, 4} : r.child->ClientToParent({3, 4}, panel);
        r.child->DblClick();
        EXPECT_EQ(log, (Log{"panel down " + std::to_string(p.X) + "," + std::to_string(p.Y),
                            "panel double click"}))
            << r.name;
    }
    log.clear();
    panel->BeginEdit()->Click();
    panel->BeginLabel()->Click();
    panel->DeleteButton()->Click();  // the button's own action, not the panel's click
    EXPECT_EQ(log, (Log{"panel click", "panel click"}));
}

// Key-downs and presses in an edit or in the list reach the panel's handlers with that child as
// sender, and the log shows the key values as numbers. The press still reaches the edit, which
// ends up holding 7.
TEST_F(SelectPanelTest, KeysOfTheEditorsAndTheListReachThePanel) {
    ShowForm();
    panel->OnKeyDown = TKeyEvent::Function([&](TObject* sender, Word& key, TShiftState) {
        log.push_back("down " + std::to_string(key) + " on " +
                      static_cast<TComponent*>(sender)->Name());
    });
    panel->OnKeyPress = TKeyPressEvent::Function([&](TObject* sender, char& key) {
        log.push_back(std::string("press ") + key + " on " +
                      static_cast<TComponent*>(sender)->Name());
    });
    Focus(panel->EndEdit());
    panel->EndEdit()->SendKey(VK_F2);
    panel->EndEdit()->SendKeyPress('7');
    // Switching to the list hides the focused edit, so the focus and the next key go to the list.
    panel->SetStyle(sp_Discrete);
    panel->ItemList()->SendKeyDown(VK_DOWN);
    EXPECT_EQ(log, (Log{"down 113 on EndEdit", "press 7 on EndEdit", "down 40 on ItemList"}));
    EXPECT_EQ(panel->EndEdit()->GetText(), "7");
}

}  // namespace
}  // namespace kz
