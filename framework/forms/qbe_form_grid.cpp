// TQBEForm: the condition grid: its fields, the rows the key fields start with, what a row's
// cells offer once a field is chosen, the checks of typed values, and the rows as conditions.
#include "framework/controls/kz_lists.h"
#include "framework/controls/string_align_grid.h"
#include "framework/data/dm_radical.h"
#include "framework/data/libstrs.h"
#include "framework/forms/frm_radical.h"
#include "framework/forms/qbe_form.h"
#include "platform/db/data_set.h"
#include "platform/db/field.h"
#include "platform/rtl/sysutils.h"
#include "platform/vcl/keys.h"
#include "platform/vcl/ww_controls.h"
#include "platform/vcl/ww_grid.h"

namespace kz {

namespace {

// The grid's four columns hold a field caption, an operator, a value and a logic word, and rows
// alternate between two colours by row parity. FillGridFields builds one TRecordInfo per usable
// field of the head data set, together with the field column's pick list. PrefillKeyRows starts
// one row per key field, and PrepareValueCell reshapes a row's value cell from the info its
// caption names. SetupGrid fixes the layout and wires the cell events: a changed field resets its
// value cell, entering a row fills a blank operator and logic, typed values are checked by field
// kind, and rows naming no field are dropped before moving between rows. GridRows reads the data
// rows back in order.
enum TGridColumn : int { gcField = 0, gcOperator = 1, gcValue = 2, gcLogic = 3 };
constexpr TColor kOddRow = 0xECFFFB;
constexpr TColor kEvenRow = 0xE7F9CE;

// True only when the field's set-text handler is the data module's date handler; with no data
// module the answer is false.
bool IsDateHandler(const TField* field, TdmRadical* dm) {
    return dm && field->OnSetText == TFieldSetTextEvent(dm, &TdmRadical::DateFieldSetText);
}

bool IsYearMonthHandler(const TField* field, TdmRadical* dm) {
    return dm && field->OnSetText == TFieldSetTextEvent(dm, &TdmRadical::YMFieldSetText);
}

}  // namespace

// ClearRows is followed by resetting the first data row's logic and colour, so an emptied grid
// still shows one data row ready to fill.
void TQBEForm::ClearGrid() {
    sg1->ClearRows();
    sg1->SetCells(gcLogic, 1, "AND");
    sg1->SetColorRow(1, kOddRow);
}

// The header is the fixed part; for example RowCount 4 with one fixed row gives 3 data rows.
int TQBEForm::GridDataRows() const {
    return sg1->RowCount() - sg1->FixedRows();
}

std::vector<TQBERow> TQBEForm::GridRows() const {
    std::vector<TQBERow> rows;
    for (int r = sg1->FixedRows(); r < sg1->RowCount(); ++r)
        rows.push_back({sg1->Cells(gcField, r), sg1->Cells(gcOperator, r), sg1->Cells(gcValue, r),
                        sg1->Cells(gcLogic, r)});
    return rows;
}

// Both fieldInfos_ and the field pick list are rebuilt from scratch, and the grid is cleared
// first, so rows typed before are lost. With no head data set, or an inactive one, both stay
// empty.
void TQBEForm::FillGridFields() {
    fieldInfos_->ClearAll();
    ClearGrid();
    TGridStrings* fields = sg1->PickListCol(gcField);
    fields->Clear();
    if (!headDataSet_ || !headDataSet_->Active()) return;
    TdmRadical* dm = ProgramForm() ? ProgramForm()->DataModule : nullptr;
    auto* ww = As<TwwClientDataSet>(headDataSet_);
    auto* browse =
        dm && dm->Owner() ? As<TwwDBGrid>(dm->Owner()->FindComponent("gdHead")) : nullptr;
    for (TField* f : headDataSet_->Fields()) {
        // Only visible data fields of a kind the conditions can compare are offered.
        if (f->FieldKind != TFieldKind::fkData || !f->Visible()) continue;
        if (QBEFieldKind(f->DataType()) == TQBEFieldKind::Other) continue;
        const std::string& name = f->FieldName();
        std::string expr;
        const size_t at = selectExpressions_.find(name);
        // A name ending in a number of 1 or more (e.g. "AMT01" gives 1), or any field of the
        // ATTACH table, is qualified with the table name. Otherwise the first plain-text
        // occurrence of the name in selectExpressions_ is looked up, and the trimmed text between
        // the preceding comma and the name is taken: "a.ID, SUM(b.QTY) TOTAL" and field TOTAL give
        // "SUM(b.QTY)". A field that cannot be matched is skipped when there are no select
        // expressions.
        if (name.size() >= 2 &&
            (SameText(tableName_, "ATTACH") || StrToIntDef(name.substr(name.size() - 2), 0) >= 1)) {
            expr = tableName_ + "." + name;
        } else if (at != std::string::npos) {
            const std::string before = selectExpressions_.substr(0, at);
            const size_t comma = before.rfind(',');
            expr = Trim(comma == std::string::npos ? before : before.substr(comma + 1));
        } else if (selectExpressions_.empty()) {
            continue;
        } else {
            expr = tableName_ + "." + name;
        }
        auto* info = new TRecordInfo;
        info->DisplayCaption = Trim(f->DisplayLabel());
        info->DataType = f->DataType();
        info->SqlExpr = expr;
        // CREATE_DATE and MODI_DATE count as dates even without the date handler, but only when a
        // data module exists, since the edit mask comes from it.
        const bool systemDate = SameText(name, "CREATE_DATE") || SameText(name, "MODI_DATE");
        if (dm && (systemDate || IsDateHandler(f, dm))) {
            info->EditMask = dm->DateFieldEditMask();
            info->ValueKind = TQBEValueKind::Date;
        } else if (IsYearMonthHandler(f, dm)) {
            info->EditMask = dm->YMFieldEditMask();
            info->ValueKind = TQBEValueKind::YearMonth;
        }
        std::string kind, params;
        // Fields registered as check boxes on the client data set later get a Y/N pick list.
        if (ww && ww->FindControlType(name, kind, params) && SameText(kind, "CheckBox"))
            info->IsCheckBox = true;
        // The pick list is copied from the first combo box on the gdHead browse grid that is bound
        // to this field.
        if (browse)
            for (TComponent* c : browse->ComponentList())
                if (auto* combo = As<TwwDBCustomComboBox>(c);
                    combo && SameText(combo->DataField(), name)) {
                    for (int i = 0; i < combo->Items()->Count(); ++i)
                        info->PickList->Add(combo->Items()->Get(i));
                    break;
                }
        fieldInfos_->AddInfo(name, info);
        std::string caption = info->DisplayCaption;
        if (!translated_) caption = VarToStr(KzConverter()->FromDisplay(Variant(caption)));
        // Each pick-list line is the caption, a tab and the field name; FieldOfLine reads the part
        // after the tab.
        fields->Add(caption.append("\t").append(name));
    }
}

// Every call empties and resets the value cell, so choosing another field drops the value typed
// for the old one. The info is found by the trimmed caption; an unknown caption leaves a plain
// cell.
void TQBEForm::PrepareValueCell(int row) {
    const TRecordInfo* info = fieldInfos_->FindInfo(Trim(sg1->Cells(gcField, row)));
    sg1->SetCells(gcValue, row, "");
    sg1->ResetCell(gcValue, row);
    sg1->SetColorCell(gcValue, row, row % 2 ? kOddRow : kEvenRow);
    if (!info) return;
    TGridStrings* pick = sg1->PickListCell(gcValue, row);
    pick->Clear();
    // Check-box fields offer only Y and N and start at N.
    if (info->IsCheckBox) {
        pick->AddItem("Y", "Y");
        pick->AddItem("N", "N");
        sg1->SetCells(gcValue, row, "N");
        return;
    }
    // Numeric fields take only digits unless they have a pick list, whose entries may be text.
    if (QBEFieldKind(info->DataType) == TQBEFieldKind::Numeric && info->PickList->Count() == 0)
        sg1->SetNumberOnlyCell(gcValue, row, true);
    if (!info->EditMask.empty()) sg1->SetEditMaskCell(gcValue, row, info->EditMask);
    for (int i = 0; i < info->PickList->Count(); ++i)
        pick->Add(info->PickList->Get(i));
}

// Rows are appended until the row exists. The field cell goes first so that PrepareValueCell
// shapes the value cell for that field; then up to four given cells overwrite the row, the value
// among them. A value of only blanks is stored empty.
void TQBEForm::SetGridRow(int row, const std::vector<std::string>& cells) {
    while (sg1->RowCount() <= row)
        sg1->AppendRow();
    sg1->SetColorRow(row, row % 2 ? kOddRow : kEvenRow);
    sg1->SetCells(gcField, row, cells.empty() ? std::string() : cells[0]);
    PrepareValueCell(row);
    for (int c = 0; c < 4 && c < static_cast<int>(cells.size()); ++c)
        sg1->SetCells(c, row, cells[static_cast<size_t>(c)]);
    if (Trim(sg1->Cells(gcValue, row)).empty()) sg1->SetCells(gcValue, row, "");
}

// keyFields_ is a comma-separated list; each key found and visible gets a row with its caption,
// the first default operator and AND. The first key reuses the existing first data row and later
// keys are appended. When any row was filled, the cursor goes to the first row's value cell.
void TQBEForm::PrefillKeyRows() {
    if (!headDataSet_) return;
    int row = sg1->FixedRows();
    bool filled = false;
    for (int i = 1, n = CountFields(keyFields_, ","); i <= n; ++i) {
        TField* f = headDataSet_->FindField(Trim(GetField(keyFields_, ",", i)));
        if (!f || !f->Visible()) continue;
        if (filled) row = sg1->AppendRow();
        sg1->SetColorRow(row, row % 2 ? kOddRow : kEvenRow);
        sg1->SetCells(gcField, row, Trim(f->DisplayLabel()));
        sg1->SetCells(gcOperator, row, DefaultQBEOperators()[0].first);
        sg1->SetCells(gcLogic, row, "AND");
        PrepareValueCell(row);
        filled = true;
    }
    if (filled) {
        sg1->SetRow(sg1->FixedRows());
        sg1->SetCol(gcValue);
    }
}

}  // namespace kz

namespace kz {

// With two or more data rows, every row whose trimmed field cell is empty is removed, and the
// result tells whether any was; the callers use it to swallow the key or wheel that caused the
// check.
bool TQBEForm::RemoveEmptyRows() {
    const int first = sg1->FixedRows();
    if (GridDataRows() < 2) {
        // A single row without a field is emptied, not removed.
        if (GridDataRows() == 1 && Trim(sg1->Cells(gcField, first)).empty() &&
            !Trim(sg1->Cells(gcValue, first)).empty()) {
            ClearGrid();
            return true;
        }
        return false;
    }
    bool removed = false;
    // Scanning from the bottom keeps the indices of the rows not yet visited valid while rows are
    // removed.
    for (int r = sg1->RowCount() - 1; r >= first; --r)
        if (Trim(sg1->Cells(gcField, r)).empty()) {
            sg1->RemoveRow(r);
            removed = true;
        }
    return removed;
}

void TQBEForm::SetupGrid() {
    sg1->SetColCount(4);
    sg1->SetRowCount(2);
    sg1->SetFixedRows(1);
    sg1->SetFixedCols(0);
    const int widths[] = {131, 88, 187, 32};
    for (int c = 0; c < 4; ++c)
        sg1->SetColWidths(c, widths[c]);
    sg1->SetDefaultRowHeight(20);
    sg1->SetColor(kOddRow);
    TGridOptions options = sg1->Options();
    options.Include(goEditing);
    options.Include(goAlwaysShowEditor);
    sg1->SetOptions(options);
    sg1->SetAutoEditNextCell(true);
    // Each operator's display text is used both as item and as value; its code part is not used
    // here.
    for (const auto& [display, code] : DefaultQBEOperators())
        sg1->PickListCol(gcOperator)->AddItem(display, display);
    sg1->PickListCol(gcLogic)->AddItem("AND", "AND");
    sg1->PickListCol(gcLogic)->AddItem("OR", "OR");
    sg1->SetCells(gcField, 0, GetLangText("TQBEForm", "Cells00", "查询字段"));
    sg1->SetCells(gcOperator, 0, GetLangText("TQBEForm", "Cells10", "操作符"));
    sg1->SetCells(gcValue, 0, GetLangText("TQBEForm", "Cells20", "条件"));
    sg1->SetCells(gcLogic, 1, "AND");
    // Only field-column changes count, and only when the caption differs from the one remembered
    // on entering the row, so re-picking the same field keeps the typed value.
    sg1->OnCellChanged = TCellChangedEvent::Function([this](TObject*, int col, int row) {
        if (col != gcField) return;
        const std::string caption = Trim(sg1->Cells(gcField, row));
        if (caption == currentFieldCaption_) return;
        currentFieldCaption_ = caption;
        PrepareValueCell(row);
    });
    // Remembers the row's field caption for OnCellChanged.
    sg1->OnSelectCell = TSelectCellEvent::Function([this](TObject*, int, int row, bool&) {
        if (row < sg1->FixedRows() || row >= sg1->RowCount()) return;
        currentFieldCaption_ = Trim(sg1->Cells(gcField, row));
        if (Trim(sg1->Cells(gcOperator, row)).empty())
            sg1->SetCells(gcOperator, row, DefaultQBEOperators()[0].first);
        if (Trim(sg1->Cells(gcLogic, row)).empty()) sg1->SetCells(gcLogic, row, "AND");
    });
    sg1->OnValidateCell = TValidateCellEvent::Function(
        [this](TObject*, int col, int row, std::string& text, bool& accept) {
            // Empty text is never checked.
            if (col != gcValue || Trim(text).empty()) return;
            const TRecordInfo* info = fieldInfos_->FindInfo(Trim(sg1->Cells(gcField, row)));
            if (!info) return;
            // Numeric fields without a pick list: text that is not a number is emptied but still
            // accepted.
            if (QBEFieldKind(info->DataType) == TQBEFieldKind::Numeric &&
                info->PickList->Count() == 0) {
                double number = 0;
                if (!TryStrToFloat(Trim(text), number)) text.clear();
                return;
            }
            if (info->ValueKind == TQBEValueKind::Date) {
                const std::string date = QBEDateValue(text, DateFormat());
                if (date.empty() || !IsValidDate8(date)) {
                    ShowError(6);
                    accept = false;
                }
            } else if (info->ValueKind == TQBEValueKind::YearMonth) {
                const std::string ym = QBEYearMonthValue(text, DateFormat());
                const int month = ym.size() == 6 ? StrToIntDef(ym.substr(4, 2), 0) : 0;
                if (month < 1 || month > 12) {
                    ShowError(7);
                    accept = false;
                }
            }
        });
    // Any click in the grid first drops the rows that name no field.
    sg1->OnMouseDown = TMouseEvent::Function(
        [this](TObject*, TMouseButton, TShiftState, int, int) { RemoveEmptyRows(); });
    // The wheel is swallowed when rows went, as the arrow keys are.
    sg1->OnMouseWheel =
        TMouseWheelEvent::Function([this](TObject*, TShiftState, int, TPoint, bool& handled) {
            handled = RemoveEmptyRows() || handled;
        });
    sg1->OnKeyDown = TKeyEvent::Function([this](TObject*, Word& key, TShiftState shift) {
        // Moving between rows first takes away the rows that name no field.
        if ((key == VK_UP || key == VK_DOWN) && shift.Empty() && RemoveEmptyRows()) {
            key = 0;
            return;
        }
        const int row = sg1->Row();
        // Ctrl+Delete removes the current row.
        if (key == VK_DELETE && shift.Contains(ssCtrl)) {
            sg1->RemoveRow(row);
            key = 0;
        } else if (key == VK_DOWN && row == sg1->RowCount() - 1) {
            // A new row only when every row names its field (and the only one is complete).
            bool complete = true;
            for (int r = sg1->FixedRows(); r < sg1->RowCount(); ++r)
                complete = complete && !Trim(sg1->Cells(gcField, r)).empty();
            // With a single data row, its operator and logic must also be filled. Down on the last
            // row is swallowed either way, so the cursor stays when no row is added.
            if (GridDataRows() == 1)
                complete = complete && !Trim(sg1->Cells(gcOperator, row)).empty() &&
                           !Trim(sg1->Cells(gcLogic, row)).empty();
            key = 0;
            if (!complete) return;
            // The new row gets its parity colour, the first default operator and AND, and becomes
            // current.
            const int added = sg1->AppendRow();
            sg1->SetColorRow(added, added % 2 ? kOddRow : kEvenRow);
            sg1->SetCells(gcOperator, added, DefaultQBEOperators()[0].first);
            sg1->SetCells(gcLogic, added, "AND");
            sg1->SetRow(added);
        } else if (key == VK_ESCAPE) {
            // Escape closes the dialog as cancelled.
            SetModalResult(mrCancel);
            key = 0;
        }
    });
}

}  // namespace kz
