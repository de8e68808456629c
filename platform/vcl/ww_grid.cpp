// TwwDBGrid: Selected lines, title buttons and images, colour events and the editors the data
// set's control types choose.
#include "platform/vcl/ww_grid.h"

#include <algorithm>
#include <charconv>

#include "platform/rtl/sysutils.h"

namespace kz {

KZ_DEFINE_ENUM(TwwTitleImageAlignment, "tiaLeft", "tiaRight", "tiaCenter")

namespace {
// The margin is added to a width made from characters, and taken off again when a column width is
// turned back into characters.
constexpr int kMargin = 4;  // the cell margins a width in characters leaves out

// Every tab splits the line and empty parts are kept: "" gives one empty part, and "A\t\tT" gives
// "A", "", "T". The result is never empty, which ApplySelected relies on when it reads parts[0].
std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        out.push_back(line.substr(start, tab == std::string::npos ? tab : tab - start));
        if (tab == std::string::npos) return out;
        start = tab + 1;
    }
}

// The width of "0" in the font is measured on a scratch canvas. It is at least 1 because
// WriteSelected divides by it.
int CharWidth(const TFont* font) {
    TCanvas canvas;
    canvas.Font.Assign(font);
    return std::max(1, canvas.TextWidth("0"));
}
}  // namespace

// ---- TwwIniAttributes ----------------------------------------------------------------------

KZ_DEFINE_CLASS(TwwIniAttributes, TPersistent)
void TwwIniAttributes::DescribeClass(TClassBuilder<TwwIniAttributes>& b) {
    b.Property("Delimiter", &TwwIniAttributes::Delimiter)
        .Property("Enabled", &TwwIniAttributes::Enabled)
        .Property("FileName", &TwwIniAttributes::FileName)
        .Property("SaveToRegistry", &TwwIniAttributes::SaveToRegistry)
        .Property("SectionName", &TwwIniAttributes::SectionName);
}

// Every setting is copied from another TwwIniAttributes; any other source goes to the inherited
// Assign.
void TwwIniAttributes::Assign(const TPersistent* src) {
    auto* other = dynamic_cast<const TwwIniAttributes*>(src);
    if (!other) {
        TPersistent::Assign(src);
        return;
    }
    Enabled = other->Enabled;
    SaveToRegistry = other->SaveToRegistry;
    FileName = other->FileName;
    SectionName = other->SectionName;
    Delimiter = other->Delimiter;
}

// ---- TwwDBGrid -----------------------------------------------------------------------------

KZ_DEFINE_CLASS(TwwDBGrid, TCustomDBGrid)
void TwwDBGrid::DescribeClass(TClassBuilder<TwwDBGrid>& b) {
    b.ObjectProperty("IniAttributes", &TwwDBGrid::IniAttributes, &TwwDBGrid::SetIniAttributes)
        .Property("MultiSelect", &TwwDBGrid::MultiSelect, &TwwDBGrid::SetMultiSelect)
        .ObjectProperty("Selected", &TwwDBGrid::Selected, &TwwDBGrid::SetSelected)
        .Property("TitleAlignment", &TwwDBGrid::TitleAlignment, &TwwDBGrid::SetTitleAlignment)
        .Property("TitleButtons", &TwwDBGrid::TitleButtons, &TwwDBGrid::SetTitleButtons)
        .ObjectProperty("TitleImageList", &TwwDBGrid::TitleImageList, &TwwDBGrid::SetTitleImageList)
        .Property("TitleLines", &TwwDBGrid::TitleLines, &TwwDBGrid::SetTitleLines)
        .EventProperty("OnCalcCellColors", &TwwDBGrid::OnCalcCellColors)
        .EventProperty("OnCalcTitleAttributes", &TwwDBGrid::OnCalcTitleAttributes)
        .EventProperty("OnCalcTitleImage", &TwwDBGrid::OnCalcTitleImage)
        .EventProperty("OnTitleButtonClick", &TwwDBGrid::OnTitleButtonClick);
}

TwwDBGrid::TwwDBGrid(TComponent* owner)
    : TCustomDBGrid(owner),
      selected_(std::make_unique<TStringList>()),
      ini_(std::make_unique<TwwIniAttributes>()) {
    // Each change to the Selected lines rebuilds the columns through SelectedChanged.
    selected_->OnChange = TNotifyEvent(this, &TwwDBGrid::SelectedChanged);
}

TwwDBGrid::~TwwDBGrid() {
    // The change handler is removed first, so the list no longer calls back into this grid while
    // the grid is being destroyed.
    selected_->OnChange = {};
}

void TwwDBGrid::SetSelected(TStrings* lines) {
    // Assign changes selected_, and its OnChange then applies the lines to the columns.
    selected_->Assign(lines);
}

void TwwDBGrid::SelectedChanged(TObject*) {
    // applyingSelected_ breaks the loop in which lines written back from the columns would be
    // applied to them again.
    if (!applyingSelected_) ApplySelected();
}

// Each line is "FIELD<tab>width in characters<tab>title", and the width and title are optional.
// Example: with "0" 7 pixels wide, "NAME\t20\tCustomer" gives a column for NAME that is 20 * 7 + 4
// = 144 pixels wide and titled Customer.
void TwwDBGrid::ApplySelected() {
    applyingSelected_ = true;
    try {
        TDBGridColumns* columns = Columns();
        if (selected_->Count() == 0) {
            columns->SetState(TDBGridColumnsState::csDefault);
        } else {
            columns->BeginUpdate();
            columns->Clear();
            int charWidth = CharWidth(Font());
            for (int i = 0; i < selected_->Count(); ++i) {
                std::vector<std::string> parts = SplitTabs(selected_->Get(i));
                // A line with an empty field name is skipped and adds no column.
                if (parts[0].empty()) continue;
                TColumn* column = columns->Add();
                column->SetFieldName(parts[0]);
                int chars = 0;
                if (parts.size() > 1) {
                    const std::string& w = parts[1];
                    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), chars);
                    // A width that does not parse, is not positive, or is above 1000 is ignored,
                    // and no width is set on the column.
                    if (ec != std::errc() || chars <= 0 || chars > 1000) chars = 0;
                }
                if (chars > 0) column->SetWidth(chars * charWidth + kMargin);
                if (parts.size() > 2 && !parts[2].empty()) column->Title()->SetCaption(parts[2]);
            }
            columns->EndUpdate();
        }
    } catch (...) {
        // The flag is reset on failure as well; otherwise later changes to the lines would never
        // be applied again.
        applyingSelected_ = false;
        throw;
    }
    applyingSelected_ = false;
    LayoutChanged();
}

void TwwDBGrid::WriteSelected() {
    // Nothing is written while lines are being applied, or when there are no Selected lines, in
    // which case the grid keeps its default columns.
    if (applyingSelected_ || selected_->Count() == 0) return;
    // The lines follow the columns as the user left them: their order and widths.
    int charWidth = CharWidth(Font());
    std::vector<std::string> lines;
    for (int i = 0; i < VisibleColumnCount(); ++i) {
        TColumn* c = VisibleColumns(i);
        // The width is rounded to the nearest character and is at least 1. A 144-pixel column with
        // "0" 7 wide gives (144 - 4 + 3) / 7 = 20, the same number ApplySelected read in.
        int chars = std::max(1, (c->Width() - kMargin + charWidth / 2) / charWidth);
        // A title is written only when the column's own caption is set; otherwise the third part
        // is left empty.
        std::string title =
            c->AssignedValues().Contains(cvTitleCaption) ? c->Title()->Caption() : std::string();
        lines.push_back(c->FieldName() + "\t" + std::to_string(chars) + "\t" + title);
    }
    // Lines that already match the layout are not rewritten, so the list raises no change for
    // them.
    bool same = static_cast<int>(lines.size()) == selected_->Count();
    for (size_t i = 0; same && i < lines.size(); ++i)
        same = lines[i] == selected_->Get(static_cast<int>(i));
    if (same) return;
    // The flag keeps this rewrite from reaching SelectedChanged and rebuilding the columns it was
    // taken from. BeginUpdate and EndUpdate group the clear and the adds.
    applyingSelected_ = true;
    selected_->BeginUpdate();
    selected_->Clear();
    for (const std::string& line : lines)
        selected_->Add(line);
    selected_->EndUpdate();
    applyingSelected_ = false;
}

void TwwDBGrid::ColumnsLaidOut() {
    WriteSelected();
}

void TwwDBGrid::SetTitleButtons(bool v) {
    titleButtons_ = v;
    Invalidate();
}

void TwwDBGrid::SetTitleAlignment(TAlignment v) {
    titleAlignment_ = v;
    Invalidate();
}

void TwwDBGrid::SetTitleLines(int v) {
    // The value is clamped to 1..10, so 0 becomes 1 and 15 becomes 10.
    titleLines_ = std::clamp(v, 1, 10);
    // Each title line takes a row's height.
    if (TitleOffset() > 0) SetRowHeights(0, DefaultRowHeight() * titleLines_);
    Invalidate();
}

void TwwDBGrid::SetTitleImageList(TImageList* list) {
    // The free notification moves to the new list, so Notification clears titleImages_ when that
    // list is freed.
    if (titleImages_) RemoveFreeNotification(titleImages_);
    titleImages_ = list;
    if (list) FreeNotification(list);
    Invalidate();
}

void TwwDBGrid::Notification(TComponent* component, TOperation operation) {
    TCustomDBGrid::Notification(component, operation);
    if (operation == opRemove && component == titleImages_) titleImages_ = nullptr;
}

void TwwDBGrid::SetMultiSelect(bool v) {
    // MultiSelect is kept in the grid's options as dgMultiSelect, and only that flag changes.
    TDBGridOptions options = DBOptions();
    if (v)
        options.Include(dgMultiSelect);
    else
        options.Exclude(dgMultiSelect);
    SetDBOptions(options);
}

bool TwwDBGrid::IsSelected() const {
    return const_cast<TwwDBGrid*>(this)->SelectedRows()->CurrentRowSelected();
}

void TwwDBGrid::SelectAll() {
    TDataSet* ds = DataSet();
    // Every record is marked only when there is a data set, it is open, and MultiSelect is on;
    // otherwise nothing happens.
    if (!ds || !ds->Active() || !MultiSelect()) return;
    // A pending edit is settled before the cursor starts to move.
    ds->CheckBrowseMode();
    TBookmark keep = ds->GetBookmark();
    // Controls stay disabled during the walk, so the grid is not repainted for each record. They
    // are enabled again on both the normal path and the failing one.
    ds->DisableControls();
    try {
        ds->First();
        while (!ds->Eof()) {
            SelectedRows()->SetCurrentRowSelected(true);
            ds->Next();
        }
        // The cursor returns to the record it started on if that bookmark is still valid;
        // otherwise it stays on the last record.
        if (ds->BookmarkValid(keep)) ds->GotoBookmark(keep);
    } catch (...) {
        ds->EnableControls();
        throw;
    }
    ds->EnableControls();
}

// ---- editors from the control types ----

std::optional<TwwControlType> TwwDBGrid::ControlTypeOf(TColumn* column) const {
    auto* ds = dynamic_cast<TwwClientDataSet*>(const_cast<TwwDBGrid*>(this)->DataSet());
    // Control types come only from a TwwClientDataSet, and only for a column bound to a field
    // name.
    if (!ds || !column || column->FieldName().empty()) return std::nullopt;
    return ds->ControlTypeOf(column->FieldName());
}

TwwDBCustomComboBox* TwwDBGrid::ComboOf(TColumn* column) const {
    if (!column) return nullptr;
    // A "CustomEdit" entry names a combo box in its first parameter, and that name is looked up
    // among the grid owner's components. For example, "MC003;CustomEdit;cboMC003G" finds
    // cboMC003G. A name that is not found, or is not a TwwDBCustomComboBox, falls through to the
    // search below.
    if (auto type = ControlTypeOf(column);
        type && SameText(type->Kind, "CustomEdit") && !type->Params.empty() && Owner()) {
        if (auto* combo =
                dynamic_cast<TwwDBCustomComboBox*>(Owner()->FindComponent(type->Params[0])))
            return combo;
    }
    // A combo box placed on the grid for the column's field serves it as well.
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* combo = dynamic_cast<TwwDBCustomComboBox*>(Controls(i));
            combo && SameText(combo->DataField(), column->FieldName()))
            return combo;
    // Without a combo, the column uses the inherited editor.
    return nullptr;
}

bool TwwDBGrid::CheckValuesOf(TColumn* column, std::string& checked, std::string& unchecked) const {
    auto type = ControlTypeOf(column);
    // A "CheckBox" entry gives the stored checked and unchecked values, which default to "True"
    // and "False". "MA032;CheckBox;Y;N" gives "Y" and "N", and "F;CheckBox" gives the defaults.
    if (!type || !SameText(type->Kind, "CheckBox")) return false;
    checked = !type->Params.empty() ? type->Params[0] : "True";
    unchecked = type->Params.size() > 1 ? type->Params[1] : "False";
    return true;
}

TwwCellEditor TwwDBGrid::CellEditorOf(TColumn* column) const {
    std::string checked, unchecked;
    // The check box is tested first, so it wins when a combo placed on the grid also serves the
    // column.
    if (CheckValuesOf(column, checked, unchecked)) return TwwCellEditor::CheckBox;
    if (ComboOf(column)) return TwwCellEditor::Combo;
    return TwwCellEditor::Text;
}

std::string TwwDBGrid::DisplayTextOf(TColumn* column) {
    TField* field = column ? column->Field() : nullptr;
    if (!field) return {};
    // With a mapped combo, the cell shows the display text of the field's value; a value not in
    // the list shows as stored.
    if (TwwDBCustomComboBox* combo = ComboOf(column); combo && combo->MapList())
        return combo->GetComboDisplay(field->AsString());
    return TCustomDBGrid::DisplayTextOf(column);
}

std::function<std::string()> TwwDBGrid::DisplayTextReader(TColumn* column) {
    TField* field = column ? column->Field() : nullptr;
    if (!field) return [] { return std::string(); };
    if (TwwDBCustomComboBox* combo = ComboOf(column); combo && combo->MapList())
        return [field, combo] { return combo->GetComboDisplay(field->AsString()); };
    return [field] { return field->DisplayText(); };
}

bool TwwDBGrid::ShowsStoredText(TColumn* column) {
    // A mapped combo shows the display text of the stored value.
    if (TwwDBCustomComboBox* combo = ComboOf(column); combo && combo->MapList()) return false;
    return TCustomDBGrid::ShowsStoredText(column);
}

std::vector<std::string> TwwDBGrid::PickListOf(TColumn* column) {
    TwwDBCustomComboBox* combo = ComboOf(column);
    // The drop-down of a combo column lists the combo's display texts, in the combo's order.
    if (!combo) return TCustomDBGrid::PickListOf(column);
    std::vector<std::string> out;
    out.reserve(static_cast<size_t>(combo->Items()->Count()));
    for (int i = 0; i < combo->Items()->Count(); ++i)
        out.push_back(combo->ItemText(i));
    return out;
}

std::string TwwDBGrid::ColumnEditText(TColumn* column) {
    // The editor opens on the same display text the cell shows, not on the stored value.
    if (TwwDBCustomComboBox* combo = ComboOf(column); combo && combo->MapList() && column->Field())
        return combo->GetComboDisplay(column->Field()->AsString());
    return TCustomDBGrid::ColumnEditText(column);
}

bool TwwDBGrid::CanEditColumn(TColumn* column) const {
    // A check box is turned over, never typed into.
    if (CellEditorOf(column) == TwwCellEditor::CheckBox) return false;
    return TCustomDBGrid::CanEditColumn(column);
}

void TwwDBGrid::StoreEditText(TColumn* column, const std::string& text) {
    if (TwwDBCustomComboBox* combo = ComboOf(column); combo && combo->MapList()) {
        // Text typed or picked in a mapped column is turned back into its stored value; text that
        // no line shows is stored as it was typed.
        column->Field()->SetText(combo->GetComboValue(text));
        return;
    }
    TCustomDBGrid::StoreEditText(column, text);
}

void TwwDBGrid::ToggleCheckBox() {
    TColumn* column = SelectedColumn();
    std::string checked, unchecked;
    if (!CheckValuesOf(column, checked, unchecked)) return;
    TField* field = column->Field();
    TDataSet* ds = DataSet();
    // Every condition that refuses an edit is checked before DataLink()->Edit(). A read-only grid,
    // column or field, a grid without dgEditing, or an empty data set leaves the record alone.
    if (!field || !ds || ReadOnly() || column->ReadOnly() || !DBOptions().Contains(dgEditing) ||
        !field->CanModify() || ds->IsEmpty())
        return;
    // Anything other than the checked value (case ignored) counts as unchecked, so toggling an
    // empty or unknown value sets the checked value.
    bool isChecked = SameText(field->AsString(), checked);
    // If the data set cannot be put into edit mode, no value is written.
    if (!DataLink()->Edit()) return;
    field->SetAsString(isChecked ? unchecked : checked);
}

void TwwDBGrid::KeyPress(char& key) {
    if (key == ' ' && CellEditorOf(SelectedColumn()) == TwwCellEditor::CheckBox) {
        // The key events only: the grid's own handling would type the space into an editor.
        TWinControl::KeyPress(key);  // NOLINT(bugprone-parent-virtual-call)
        // A key handler that cleared the space cancels the toggle.
        if (key == 0) return;
        ToggleCheckBox();
        key = 0;
        return;
    }
    TCustomDBGrid::KeyPress(key);
}

void TwwDBGrid::CellClick(TColumn* column) {
    // Each click on a check box turns it over, the click that moves to it included.
    if (CellEditorOf(column) == TwwCellEditor::CheckBox) ToggleCheckBox();
    TCustomDBGrid::CellClick(column);
}

// ---- painting ----

void TwwDBGrid::CalcCellColors(TField* field, TGridDrawState state, bool highlight, TFont& font,
                               TColor& brush) {
    OnCalcCellColors(this, field, state, highlight, &font, brush);
}

void TwwDBGrid::CalcTitleAttributes(TColumn* column, TFont& font, TColor& brush,
                                    TAlignment& alignment) {
    // The grid's TitleAlignment applies only to columns whose own title alignment is not set, and
    // the event may still change it afterwards.
    if (!column->AssignedValues().Contains(cvTitleAlignment)) alignment = titleAlignment_;
    OnCalcTitleAttributes(this, column->FieldName(), &font, brush, alignment);
}

void TwwDBGrid::DrawTitleCell(TColumn* column, const TRect& rect) {
    TCanvas* canvas = Canvas();
    TFont font;
    font.Assign(column->Title()->Font());
    TColor brush = column->Title()->Color();
    TAlignment alignment = column->Title()->Alignment();
    // Font, colour and alignment start from the column's title and pass through
    // CalcTitleAttributes before the cell is filled.
    CalcTitleAttributes(column, font, brush, alignment);
    canvas->Font.Assign(&font);
    canvas->BrushColor = brush;
    canvas->FillRect(rect);
    // "~" breaks a title into lines, drawn one under the other; what does not fit the title's
    // lines joins the last one.
    std::vector<std::string> lines;
    std::string caption = column->Title()->Caption();
    size_t start = 0;
    // Example: with TitleLines 2, "Unit~Price~Net" gives the lines "Unit" and "Price Net". lines
    // always has at least one entry, because titleLines_ is at least 1.
    for (bool more = true; more;) {
        size_t tilde = caption.find('~', start);
        more = tilde != std::string::npos;
        std::string part = caption.substr(start, more ? tilde - start : std::string::npos);
        if (static_cast<int>(lines.size()) < titleLines_)
            lines.push_back(part);
        else
            lines.back() += " " + part;
        start = tilde + 1;
    }
    // Each line takes the text height plus 2 pixels, and the first starts 2 pixels below the top
    // of the cell.
    int lineHeight = canvas->TextHeight("0") + 2;
    int y = rect.Top + 2;
    for (const std::string& line : lines) {
        int width = canvas->TextWidth(line);
        int x = alignment == taRightJustify ? rect.Right - 2 - width
                : alignment == taCenter     ? rect.Left + (rect.Width() - width) / 2
                                            : rect.Left + 2;
        // Each line is drawn in its own strip, so that it does not wipe the one above.
        TRect strip = Rect(rect.Left, std::max(rect.Top, y - 2), rect.Right,
                           std::min(rect.Bottom, y + lineHeight));
        // Empty lines, and strips that fall outside the cell, are not drawn.
        if (!line.empty() && strip.Height() > 0) canvas->TextRect(strip, x, y, line);
        y += lineHeight;
    }
    if (titleButtons_) {
        // A raised edge: the title reads as a button.
        canvas->PenColor = clBtnShadow;
        // The shadow runs along the bottom edge and up the right edge.
        canvas->MoveTo(rect.Left, rect.Bottom - 1);
        canvas->LineTo(rect.Right - 1, rect.Bottom - 1);
        canvas->LineTo(rect.Right - 1, rect.Top - 1);
    }
    // The event chooses the image; an index outside the list draws nothing.
    if (titleImages_ && OnCalcTitleImage) {
        TwwTitleImageAttributes attributes;
        OnCalcTitleImage(this, column->Field(), attributes);
        if (attributes.ImageIndex >= 0 && attributes.ImageIndex < titleImages_->Count()) {
            int w = titleImages_->Width();
            // Any alignment other than tiaLeft or tiaCenter puts the image at the right. The image
            // is always centred vertically.
            int x = attributes.Alignment == tiaLeft     ? rect.Left + 2
                    : attributes.Alignment == tiaCenter ? rect.Left + (rect.Width() - w) / 2
                                                        : rect.Right - w - 2;
            int iy = rect.Top + (rect.Height() - titleImages_->Height()) / 2;
            titleImages_->Draw(canvas, x, iy, attributes.ImageIndex);
        }
    }
}

void TwwDBGrid::DrawColumnCell(const TRect& rect, int dataCol, TColumn* column,
                               TGridDrawState state) {
    std::string checked, unchecked;
    // Columns that are not check boxes, or that have no field, are drawn as usual.
    if (!column || !column->Field() || !CheckValuesOf(column, checked, unchecked)) {
        TCustomDBGrid::DrawColumnCell(rect, dataCol, column, state);
        return;
    }
    // Check box cells are drawn here only with DefaultDrawing on, but OnDrawColumnCell fires
    // either way.
    if (DefaultDrawing()) {
        Canvas()->FillRect(rect);
        DrawCheckBoxCell(rect, column, SameText(column->Field()->AsString(), checked));
    }
    OnDrawColumnCell(this, rect, dataCol, column, state);
}

void TwwDBGrid::DrawCheckBoxCell(const TRect& rect, TColumn*, bool checked) {
    TCanvas* canvas = Canvas();
    // The box is at most 13 pixels and leaves a pixel free around it, and nothing is drawn below 5
    // pixels. A 20x18 cell gives 13; a 10x12 cell gives 8.
    int size = std::min({13, rect.Width() - 2, rect.Height() - 2});
    if (size < 5) return;
    int x = rect.Left + (rect.Width() - size) / 2;
    int y = rect.Top + (rect.Height() - size) / 2;
    // The caller's brush colour is saved here and restored after the box is filled.
    TColor brush = canvas->BrushColor;
    canvas->BrushColor = clWindow;
    canvas->FillRect(Rect(x, y, x + size, y + size));
    canvas->PenColor = clBtnShadow;
    canvas->MoveTo(x, y);
    canvas->LineTo(x + size - 1, y);
    canvas->LineTo(x + size - 1, y + size - 1);
    canvas->LineTo(x, y + size - 1);
    canvas->LineTo(x, y);
    if (checked) {
        canvas->PenColor = clWindowText;
        // The tick runs from the middle of the left side down to near the bottom, then up to the
        // top right.
        canvas->MoveTo(x + 3, y + size / 2);
        canvas->LineTo(x + size / 2 - 1, y + size - 4);
        canvas->LineTo(x + size - 3, y + 3);
    }
    canvas->BrushColor = brush;
}

void TwwDBGrid::TitleClick(TColumn* column) {
    // OnTitleButtonClick fires only with TitleButtons on, and before the inherited click handling.
    if (titleButtons_) OnTitleButtonClick(this, column->FieldName());
    TCustomDBGrid::TitleClick(column);
}

}  // namespace kz
