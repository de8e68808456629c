// The query-by-example dialog of a program form signed on to the real server objects: the
// fields it offers, conditions from the grid and from the advanced page, the record limit, and
// schemes saved, listed, opened, renamed and deleted on the server.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/controls/kz_lists.h"
#include "framework/controls/string_align_grid.h"
#include "framework/data/libstrs.h"
#include "framework/forms/docu_condition.h"
#include "framework/forms/frm_radical.h"
#include "framework/forms/qbe_form.h"
#include "platform/db/client_data_set.h"
#include "platform/rtl/sysutils.h"
#include "platform/vcl/buttons.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/keys.h"
#include "platform/vcl/listview.h"
#include "platform/vcl/stdctrls.h"
#include "platform/vcl/stdctrls_lists.h"
#include "platform/vcl/ww_controls.h"
#include "tests/framework/data/server_module_fixture.h"

namespace kz::test {
namespace {

class QBEFormTest : public ServerModuleFixture {
  protected:
    void SetUp() override {
        ServerModuleFixture::SetUp();
        if (!db_) return;
        Application()->HostsPrograms = true;
        program_ = New<TfrmRadical>(nullptr);
        program_->SetCaption("INVI02");
        TdmBase* m = Connect("INVI02", "DS", program_);
        program_->Brokers = brokers_.get();
        program_->DataModule = m;
        program_->Sys001Value = 1;
        program_->Sys002Text = "/";
        qbe_ = New<TQBEForm>(program_);
        qbe_->Setup(m->cdsMain, "INVMB", false, "", "MB001");
        // Shown once already: later showings keep the page the user left.
        qbe_->FormActivate(qbe_);
    }
    void TearDown() override {
        if (program_) {
            dm_.reset();
            TObject::Free(program_);
            program_ = nullptr;
        }
        Application()->HostsPrograms = false;
        ScriptedDialogs()->Clear();
        ServerModuleFixture::TearDown();
    }
    TdmBase* Module() { return static_cast<TdmBase*>(dm_.get()); }
    // A caption of a field as the grid offers it.
    std::string Caption(const char* field) {
        return Trim(Module()->cdsMain->FieldByName(field)->DisplayLabel());
    }
    void SetRow(int row, const std::string& field, const std::string& op, const std::string& value,
                const std::string& logic = "AND") {
        while (qbe_->sg1->RowCount() <= row)
            qbe_->sg1->AppendRow();
        qbe_->sg1->SetCells(0, row, field);
        qbe_->sg1->SetCells(1, row, op);
        qbe_->sg1->SetCells(2, row, value);
        qbe_->sg1->SetCells(3, row, logic);
    }
    bool RunOk(std::string& condition, std::string& order) {
        ScriptedDialogs()->OnModalForm([](TCustomForm* f) {
            auto* q = static_cast<TQBEForm*>(f);
            q->BBOK->Click();
        });
        return qbe_->Execute(condition, order);
    }
    std::vector<std::string> SchemeNames() {
        std::vector<std::string> names;
        for (int i = 0; i < qbe_->lstCondition->Items()->Count(); ++i)
            names.push_back(qbe_->lstCondition->Items()->Item(i)->Caption());
        return names;
    }

    TfrmRadical* program_ = nullptr;
    TQBEForm* qbe_ = nullptr;
};

TEST_P(QBEFormTest, FieldsOfferedAndKeyRowsPrefilled) {
    // The advanced page lists the fields, the system columns last.
    ASSERT_GT(qbe_->cboField->Items()->Count(), 10);
    EXPECT_EQ(qbe_->FieldNames().Get(0), "MB001");
    EXPECT_EQ(qbe_->FieldNames().Get(qbe_->FieldNames().Count() - 1), "FLAG");
    // The grid offers the text and number fields with their expressions.
    TRecordInfo* code = qbe_->FieldInfos().FindInfo(Caption("MB001"));
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->SqlExpr, "INVMB.MB001");
    // Without a select list only the numbered columns are offered; a column with the date
    // handlers takes dates.
    EXPECT_EQ(qbe_->FieldInfos().FindInfo(Caption("CREATE_DATE")), nullptr);
    Module()->cdsMain->FieldByName("MB013")->OnSetText =
        TFieldSetTextEvent(Module(), &TdmRadical::DateFieldSetText);
    qbe_->Setup(Module()->cdsMain, "INVMB", false, "", "MB001");
    TRecordInfo* from = qbe_->FieldInfos().FindInfo(Caption("MB013"));
    ASSERT_NE(from, nullptr);
    EXPECT_EQ(from->ValueKind, TQBEValueKind::Date);
    EXPECT_FALSE(from->EditMask.empty());
    // The key field starts the grid, its value cell current.
    EXPECT_EQ(qbe_->sg1->Cells(0, 1), Caption("MB001"));
    EXPECT_EQ(qbe_->sg1->Cells(1, 1), "等于");
    EXPECT_EQ(qbe_->sg1->Row(), 1);
    EXPECT_EQ(qbe_->sg1->Col(), 2);
    // The record limit.
    EXPECT_EQ(qbe_->TopRowLimit(), 500);
    qbe_->SelectTopRow(250);
    EXPECT_EQ(qbe_->TopRowLimit(), 250);
    EXPECT_EQ(qbe_->cbTopRow->Items()->Get(0), "250");
    qbe_->cbTopRow->SetText("x");
    EXPECT_EQ(qbe_->TopRowLimit(), 500);
}

TEST_P(QBEFormTest, ConditionsFromTheGrid) {
    std::string condition = "stale", order;
    // Only the prefilled key row, without a value: no condition, the key as the order.
    ASSERT_TRUE(RunOk(condition, order));
    EXPECT_EQ(condition, "");
    EXPECT_EQ(order, "MB001");

    SetRow(1, Caption("MB001"), "起始于", "FG");
    SetRow(2, Caption("MB009"), "大于或等于", "10", "OR");
    SetRow(3, Caption("MB012"), "存在于", "USD,NTD");
    ASSERT_TRUE(RunOk(condition, order));
    EXPECT_EQ(condition,
              " (INVMB.MB001 like 'FG%' ) AND (INVMB.MB009 >= 10)  OR (INVMB.MB012 IN "
              "('USD','NTD') ) ");
    std::string again, againOrder;
    qbe_->BuildCondition(again, againOrder);
    EXPECT_EQ(again, condition);

    // Moving between rows takes away the rows that name no field.
    SetRow(4, "", "等于", "x");
    SetRow(5, Caption("MB002"), "等于", "y");
    ASSERT_EQ(qbe_->sg1->RowCount(), 6);
    qbe_->sg1->SetRow(2);
    Word up = VK_UP;
    qbe_->sg1->OnKeyDown(qbe_->sg1, up, TShiftState());
    EXPECT_EQ(up, 0);
    EXPECT_EQ(qbe_->sg1->RowCount(), 5);
    EXPECT_EQ(qbe_->sg1->Cells(0, 4), Caption("MB002"));
    // So does the wheel, which is swallowed only when rows went.
    SetRow(5, "", "等于", "z");
    EXPECT_TRUE(qbe_->sg1->DoMouseWheel(TShiftState(), -120, TPoint{10, 10}));
    EXPECT_EQ(qbe_->sg1->RowCount(), 5);
    EXPECT_FALSE(qbe_->sg1->DoMouseWheel(TShiftState(), -120, TPoint{10, 10}));
    EXPECT_EQ(qbe_->sg1->RowCount(), 5);
    // Enter confirms on the advanced page only.
    EXPECT_FALSE(qbe_->BBOK->Default());
    EXPECT_TRUE(qbe_->ApplyScheme(qpAdvanced, "500\x07(A = 1)\x03\x030\x03"));
    EXPECT_TRUE(qbe_->BBOK->Default());
    EXPECT_EQ(qbe_->Memo1->GetText(), "(A = 1)");

    // Cancel hands back nothing.
    ScriptedDialogs()->OnModalForm([](TCustomForm*) {});
    EXPECT_FALSE(qbe_->Execute(condition, order));
}

TEST_P(QBEFormTest, ConditionsFromTheAdvancedPage) {
    qbe_->pgcMain->SetActivePage(qbe_->tbsAdvanced);
    auto choose = [&](const char* field) {
        const int i = qbe_->FieldNames().IndexOf(field);
        ASSERT_GE(i, 0);
        qbe_->cboField->SetItemIndex(i);
        qbe_->cboFieldChange(qbe_->cboField);
    };
    auto value = [&](const std::string& v) { qbe_->cdsTemp->FieldByName("QBE")->SetAsString(v); };
    // No value: message line 0 as an error, nothing added.
    choose("MB002");
    ScriptedDialogs()->Clear();
    qbe_->BbAssignClick(nullptr);
    EXPECT_EQ(qbe_->Memo1->Lines()->Count(), 0);
    ASSERT_EQ(ScriptedDialogs()->Transcript().size(), 1u);
    EXPECT_EQ(ScriptedDialogs()->Transcript()[0].DlgType, mtError);
    EXPECT_EQ(Trim(ScriptedDialogs()->Transcript()[0].Text), "请输入条件值!");
    EXPECT_EQ(qbe_->MessageLine(11), "方案更名失败!");

    value("螺'丝");
    qbe_->CbOperator->SetItemIndex(8);
    qbe_->BbAssignClick(nullptr);
    choose("MB009");
    value("10");
    qbe_->CbOperator->SetItemIndex(3);
    qbe_->rgLogic->SetItemIndex(1);
    qbe_->BbAssignClick(nullptr);
    ASSERT_EQ(qbe_->Memo1->Lines()->Count(), 2);
    EXPECT_EQ(qbe_->Memo1->Lines()->Get(0), "(INVMB.MB002 like '%螺''丝%')");
    // A decimal column is written as a text on this page.
    EXPECT_EQ(qbe_->Memo1->Lines()->Get(1), "  OR (INVMB.MB009 > '10')");

    // A date box left with only its separators holds no value.
    Module()->cdsMain->FieldByName("MB013")->OnSetText =
        TFieldSetTextEvent(Module(), &TdmRadical::DateFieldSetText);
    choose("MB013");
    EXPECT_FALSE(qbe_->cdsTemp->FieldByName("QBE")->EditMask.empty());
    qbe_->cdsTemp->FieldByName("QBE")->SetAsString("20240101");
    qbe_->cboValue->SetText("    /  /  ");
    qbe_->cboValue->OnExit(qbe_->cboValue);
    EXPECT_TRUE(qbe_->cdsTemp->FieldByName("QBE")->IsNull());

    // Sort: MB009 descending, then MB001.
    for (const char* f : {"MB009", "MB001"}) {
        qbe_->ListBox1->SetItemIndex(qbe_->FieldNames().IndexOf(f));
        qbe_->SpeedButton1Click(nullptr);
    }
    qbe_->ListBox2->SetChecked(0, true);
    std::string condition, order;
    ASSERT_TRUE(RunOk(condition, order));
    EXPECT_EQ(condition, "(INVMB.MB002 like '%螺''丝%')\n  OR (INVMB.MB009 > '10')\n");
    EXPECT_EQ(order, "INVMB.MB009 desc,INVMB.MB001 asc");
}

TEST_P(QBEFormTest, FirstShowingSizingHintsAndSortDragging) {
    // A dialog shown for the first time opens on the grid page; later it keeps the page.
    qbe_->SetName("QBEFormShownBefore");
    auto* fresh = New<TQBEForm>(program_);
    fresh->Setup(Module()->cdsMain, "INVMB", false, "", "MB001");
    fresh->pgcMain->SetActivePage(fresh->tbsAdvanced);
    std::string condition, order;
    auto pageShown = [&] {
        TTabSheet* shown = nullptr;
        ScriptedDialogs()->OnModalForm(
            [&](TCustomForm* f) { shown = static_cast<TQBEForm*>(f)->pgcMain->ActivePage(); });
        EXPECT_FALSE(fresh->Execute(condition, order));
        return shown;
    };
    EXPECT_EQ(pageShown(), fresh->tbsGrid);
    fresh->pgcMain->SetActivePage(fresh->tbsAdvanced);
    EXPECT_EQ(pageShown(), fresh->tbsAdvanced);

    // Drop-down lists: the widest line plus room, never past the page.
    TCanvas canvas;
    canvas.Font.Assign(fresh->cboField->Font());
    int widest = 0;
    for (int i = 0; i < fresh->cboField->Items()->Count(); ++i)
        widest = std::max(widest, canvas.TextWidth(ExpandTabs(fresh->cboField->Items()->Get(i))));
    const int room = fresh->tbsAdvanced->ClientWidth() - fresh->cboField->Left() - 5;
    EXPECT_EQ(fresh->cboField->DropDownWidth(),
              std::max(fresh->cboField->Width(), std::min(widest + 60, room)));
    EXPECT_GE(fresh->CbOperator->DropDownWidth(), fresh->CbOperator->Width());
    EXPECT_LE(fresh->CbOperator->DropDownWidth(),
              std::max(fresh->CbOperator->Width(),
                       fresh->tbsAdvanced->ClientWidth() - fresh->CbOperator->Left() - 5));
    EXPECT_GT(fresh->cboField->ItemHeight(), canvas.TextHeight("测试"));
    // Field lines are drawn with their tabs expanded, so the names line up.
    fresh->cboField->DrawItem(0, Rect(0, 0, 200, 16), {});
    EXPECT_EQ(fresh->cboField->Canvas()->Ops().back().text,
              ExpandTabs(fresh->cboField->Items()->Get(0)));

    // A line wider than its box floats over it while the mouse rests on it.
    TFCheckListBox* all = qbe_->ListBox1;
    all->SetWidth(60);
    auto hint = [this]() -> THintWindow* {
        for (int i = 0; i < qbe_->ComponentCount(); ++i)
            if (auto* h = As<THintWindow>(qbe_->Components(i)); h && h->Active()) return h;
        return nullptr;
    };
    const TRect first = all->ItemRect(0);
    qbe_->ListBox1MouseMove(all, TShiftState(), 5, first.Top + 2);
    ASSERT_NE(hint(), nullptr);
    EXPECT_EQ(hint()->Caption(), ExpandTabs(all->Items()->Get(0)));
    EXPECT_EQ(hint()->Color(), static_cast<TColor>(0xDDFFFF));
    EXPECT_EQ(hint()->Top(), all->ClientToParent(TPoint{0, first.Top}, qbe_).Y);
    // Past the last line, on the page outside the box and when the form closes, it goes.
    qbe_->ListBox1MouseMove(all, TShiftState(), 5, all->ItemRect(all->Count()).Top + 1);
    EXPECT_EQ(hint(), nullptr);
    qbe_->ListBox1MouseMove(all, TShiftState(), 5, first.Top + 2);
    ASSERT_NE(hint(), nullptr);
    qbe_->TabSheet2MouseMove(qbe_->tbsAdvanced, TShiftState(), 1, 1);
    EXPECT_EQ(hint(), nullptr);
    qbe_->ListBox1MouseMove(all, TShiftState(), 5, first.Top + 2);
    TCloseAction action = caHide;
    qbe_->FormClose(qbe_, action);
    EXPECT_EQ(hint(), nullptr);
    // A line that fits shows no hint.
    all->SetWidth(2000);
    qbe_->ListBox1MouseMove(all, TShiftState(), 5, first.Top + 2);
    EXPECT_EQ(hint(), nullptr);

    // The sort lines are dragged into order; the descending mark goes with its line.
    for (const char* f : {"MB009", "MB001", "MB002"}) {
        all->SetItemIndex(qbe_->FieldNames().IndexOf(f));
        qbe_->SpeedButton1Click(nullptr);
    }
    TFCheckListBox* sort = qbe_->ListBox2;
    EXPECT_EQ(sort->CheckStyle(), fcsDescending);
    sort->SetChecked(0, true);
    const int y0 = sort->ItemRect(0).Top + 2, y2 = sort->ItemRect(2).Top + 2;
    sort->MouseDown(mbLeft, TShiftState{ssLeft}, 30, y0);
    sort->MouseMove(TShiftState{ssLeft}, 30, y2);
    EXPECT_EQ(sort->DraggedIndex(), 0);
    sort->MouseUp(mbLeft, TShiftState(), 30, y2);
    EXPECT_EQ(sort->DraggedIndex(), -1);
    EXPECT_TRUE(sort->Checked(2));
    EXPECT_FALSE(sort->Checked(0));
    EXPECT_EQ(sort->ItemIndex(), 2);
    // A press and release on the same line moves nothing.
    sort->MouseDown(mbLeft, TShiftState{ssLeft}, 30, y0);
    sort->MouseUp(mbLeft, TShiftState(), 30, y0);
    EXPECT_TRUE(sort->Checked(2));
    qbe_->pgcMain->SetActivePage(qbe_->tbsAdvanced);
    ASSERT_TRUE(RunOk(condition, order));
    EXPECT_EQ(order, "INVMB.MB001 asc,INVMB.MB002 asc,INVMB.MB009 desc");
}

TEST_P(QBEFormTest, SchemesKeptOnTheServer) {
    SetRow(1, Caption("MB001"), "起始于", "FG");
    qbe_->SelectTopRow(200);
    // Saved under a name asked in the condition-name window.
    ScriptedDialogs()->OnModalForm([](TCustomForm* f) {
        auto* d = static_cast<TfrmDocuCondition*>(f);
        d->edConName->SetText("成品查询");
        d->btnOk->Click();
    });
    qbe_->btnInsertClick(nullptr);
    std::vector<std::string> names = SchemeNames();
    ASSERT_NE(std::find(names.begin(), names.end(), "成品查询"), names.end());

    // Opened after the grid was changed: the rows and the limit come back.
    SetRow(1, Caption("MB002"), "等于", "x");
    qbe_->SelectTopRow(0);
    for (int i = 0; i < qbe_->lstCondition->Items()->Count(); ++i)
        qbe_->lstCondition->Items()->Item(i)->SetSelected(
            qbe_->lstCondition->Items()->Item(i)->Caption() == "成品查询");
    qbe_->btnOpenClick(nullptr);
    EXPECT_EQ(qbe_->sg1->Cells(0, 1), Caption("MB001"));
    EXPECT_EQ(qbe_->sg1->Cells(2, 1), "FG");
    EXPECT_EQ(qbe_->TopRowLimit(), 200);

    // Renamed: too long, a duplicate and an empty name are refused.
    TListItem* item = qbe_->lstCondition->Selected();
    ASSERT_NE(item, nullptr);
    for (const std::string& bad : {std::string(21, 'x'), std::string("  ")}) {
        std::string s = bad;
        qbe_->lstConditionEdited(nullptr, item, s);
        EXPECT_EQ(s, "成品查询");
    }
    std::string s = "成品查询二";
    qbe_->lstConditionEdited(nullptr, item, s);
    EXPECT_EQ(s, "成品查询二");
    qbe_->LoadSchemes();
    names = SchemeNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "成品查询二"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "成品查询"), names.end());

    // Deleted after the question.
    for (int i = 0; i < qbe_->lstCondition->Items()->Count(); ++i)
        qbe_->lstCondition->Items()->Item(i)->SetSelected(
            qbe_->lstCondition->Items()->Item(i)->Caption() == "成品查询二");
    ScriptedDialogs()->Answer(mrYes);
    qbe_->btnDeleteClick(nullptr);
    names = SchemeNames();
    EXPECT_EQ(std::find(names.begin(), names.end(), "成品查询二"), names.end());
}

INSTANTIATE_TEST_SUITE_P(Backends, QBEFormTest, ::testing::Values("sqlite", "postgresql"));

}  // namespace
}  // namespace kz::test
