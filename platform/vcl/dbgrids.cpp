// TCustomDBGrid, its columns, its data link and its list of selected records.
#include "platform/vcl/dbgrids.h"

#include <algorithm>

#include "platform/db/string_fields.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/keys.h"

namespace kz {

KZ_DEFINE_ENUM(TDBGridOption, "dgEditing", "dgAlwaysShowEditor", "dgTitles", "dgIndicator",
               "dgColumnResize", "dgColLines", "dgRowLines", "dgTabs", "dgRowSelect",
               "dgAlwaysShowSelection", "dgConfirmDelete", "dgCancelOnExit", "dgMultiSelect")

namespace {
constexpr int kIndicatorWidth = 12;
constexpr int kCellMargin = 2;

// The x at which a text starts in a cell of that alignment.
int AlignedX(const TCanvas& canvas, const TRect& rect, TAlignment alignment,
             const std::string& text) {
    // The x leaves a margin on the left or right but none when centred. Example: rect 10..110 and
    // a text 40 wide give 68 when right-justified, 40 when centred and 12 otherwise. A text wider
    // than the cell starts left of rect.Left when right-justified or centred.
    switch (alignment) {
        case taRightJustify:
            return rect.Right - kCellMargin - canvas.TextWidth(text);
        case taCenter:
            return rect.Left + (rect.Width() - canvas.TextWidth(text)) / 2;
        default:
            return rect.Left + kCellMargin;
    }
}

// Removes the last character (not byte) of a UTF-8 text.
void DropLastChar(std::string& text) {
    // Steps back over continuation bytes (10xxxxxx) to the lead byte and erases from there.
    // Example: "aé" is 'a', 0xC3, 0xA9; i starts at 2, 0xA9 is a continuation so i becomes 1, 0xC3
    // is not, and erasing from 1 leaves "a". An empty text is left alone.
    if (text.empty()) return;
    size_t i = text.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
        --i;
    text.erase(i);
}
}  // namespace

// ---- TColumnTitle ---------------------------------------------------------------------------

KZ_DEFINE_CLASS(TColumnTitle, TPersistent)
void TColumnTitle::DescribeClass(TClassBuilder<TColumnTitle>& b) {
    // Publishes the title's properties by name with their getters and setters; Color also carries
    // the colour type info.
    b.Property("Alignment", &TColumnTitle::Alignment, &TColumnTitle::SetAlignment)
        .Property("Caption", &TColumnTitle::Caption, &TColumnTitle::SetCaption)
        .Property("Color", &TColumnTitle::Color, &TColumnTitle::SetColor, &TypeInfoColor())
        .ObjectProperty("Font", &TColumnTitle::Font, &TColumnTitle::SetFont);
}

// The title keeps its column only as a pointer; with a null column the setters just store their
// value and no flag is kept.
TColumnTitle::TColumnTitle(TColumn* column) : column_(column), font_(std::make_unique<TFont>()) {
    font_->OnChange = TNotifyEvent(this, &TColumnTitle::FontChanged);
}

TColumnTitle::~TColumnTitle() = default;

// The caption comes from the first source that applies: a caption set on the column, then the
// stored caption when there is no column, then the field's DisplayLabel, then the column's field
// name. Example: a column named "CUST_ID" whose field is not found shows "CUST_ID".
std::string TColumnTitle::Caption() const {
    if (column_ && column_->assigned_.Contains(cvTitleCaption)) return caption_;
    if (!column_) return caption_;
    if (TField* f = column_->Field()) return f->DisplayLabel();
    return column_->FieldName();
}

// Setting the caption marks cvTitleCaption, so even an empty caption is used from then on, and
// DrawTitleCell then only fills the cell.
void TColumnTitle::SetCaption(const std::string& caption) {
    caption_ = caption;
    if (!column_) return;
    column_->assigned_.Include(cvTitleCaption);
    column_->Changed();
}

TAlignment TColumnTitle::Alignment() const {
    return alignment_;
}

void TColumnTitle::SetAlignment(TAlignment alignment) {
    alignment_ = alignment;
    if (!column_) return;
    column_->assigned_.Include(cvTitleAlignment);
    column_->Changed();
}

TColor TColumnTitle::Color() const {
    return color_;
}

void TColumnTitle::SetColor(TColor color) {
    color_ = color;
    if (!column_) return;
    column_->assigned_.Include(cvTitleColor);
    column_->Changed();
}

TFont* TColumnTitle::Font() const {
    return font_.get();
}

void TColumnTitle::SetFont(TFont* font) {
    font_->Assign(font);
}

// Font changes made while the grid lays out are not counted as set, because BindColumns copies the
// grid's title font into every title whose font is not set, and that copy must not mark
// cvTitleFont.
void TColumnTitle::FontChanged(TObject*) {
    if (!column_ || (column_->Grid() && column_->Grid()->layingOut_)) return;
    column_->assigned_.Include(cvTitleFont);
    column_->Changed();
}

// Clears the four title flags and resets alignment and colour; the stored caption is kept but no
// longer read, and the font stays until the next layout copies the grid's title font into it.
void TColumnTitle::RestoreDefaults() {
    if (!column_) return;
    column_->assigned_.Exclude(cvTitleCaption);
    column_->assigned_.Exclude(cvTitleAlignment);
    column_->assigned_.Exclude(cvTitleColor);
    column_->assigned_.Exclude(cvTitleFont);
    alignment_ = taLeftJustify;
    color_ = clBtnFace;
    column_->Changed();
}

// Copies values only, not the column's flags; TColumn::Assign copies those after. The font's
// Assign fires FontChanged, which marks cvTitleFont unless the grid is laying out.
void TColumnTitle::Assign(const TPersistent* src) {
    auto* other = dynamic_cast<const TColumnTitle*>(src);
    if (!other) {
        TPersistent::Assign(src);
        return;
    }
    caption_ = other->caption_;
    alignment_ = other->alignment_;
    color_ = other->color_;
    font_->Assign(other->font_.get());
}

// ---- TColumn -------------------------------------------------------------------------------

KZ_DEFINE_CLASS(TColumn, TCollectionItem)
void TColumn::DescribeClass(TClassBuilder<TColumn>& b) {
    b.Property("Alignment", &TColumn::Alignment, &TColumn::SetAlignment)
        .Property("Color", &TColumn::Color, &TColumn::SetColor, &TypeInfoColor())
        .Property("FieldName", &TColumn::FieldName, &TColumn::SetFieldName)
        .ObjectProperty("Font", &TColumn::Font, &TColumn::SetFont)
        .ObjectProperty("PickList", &TColumn::PickList, &TColumn::SetPickList)
        .Property("ReadOnly", &TColumn::ReadOnly, &TColumn::SetReadOnly)
        .ObjectProperty("Title", &TColumn::Title, &TColumn::SetTitle)
        .Property("Visible", &TColumn::Visible, &TColumn::SetVisible)
        .Property("Width", &TColumn::Width, &TColumn::SetWidth);
}

// The title, font and pick list are created before the column joins a collection, so the column is
// complete whenever something reads it.
TColumn::TColumn(TCollection* collection)
    : title_(std::make_unique<TColumnTitle>(this)),
      font_(std::make_unique<TFont>()),
      pickList_(std::make_unique<TStringList>()) {
    // A change to the column's font marks cvFont through FontChanged.
    font_->OnChange = TNotifyEvent(this, &TColumn::FontChanged);
    // The column joins its collection only when whole: joining lays the grid out, which
    // reads the column.
    if (collection) SetCollection(collection);
}

TColumn::~TColumn() = default;

// The grid is found through the collection; a column outside a TDBGridColumns has none, and Color
// and DefaultWidth then use their fallbacks.
TCustomDBGrid* TColumn::Grid() const {
    auto* columns = dynamic_cast<TDBGridColumns*>(Collection());
    return columns ? columns->Grid() : nullptr;
}

// A new name resolves its field at once only when the grid's data set is active; otherwise field_
// stays null until BindColumns binds it. The name is not a flag in assigned_.
void TColumn::SetFieldName(const std::string& name) {
    if (name == fieldName_) return;
    fieldName_ = name;
    TCustomDBGrid* grid = Grid();
    field_ = grid && grid->DataSet() && grid->DataSet()->Active() ? grid->DataSet()->FindField(name)
                                                                  : nullptr;
    Changed();
}

// The width fits DisplayWidth zeros in the column font, or the caption in the title font if that
// is wider, plus both margins. Example: DisplayWidth 10 with "0" 7 wide gives 70; a caption 90
// wide makes it 90; the margins bring it to 94. Without a grid or a field the width is 64.
int TColumn::DefaultWidth() const {
    TCustomDBGrid* grid = Grid();
    if (!grid || !field_) return 64;
    TCanvas canvas;
    canvas.Font.Assign(font_.get());
    int width = field_->DisplayWidth() * canvas.TextWidth("0");
    canvas.Font.Assign(title_->Font());
    width = std::max(width, canvas.TextWidth(title_->Caption()));
    return width + 2 * kCellMargin;
}

// Until SetWidth is called the width follows the field, the fonts and the caption.
int TColumn::Width() const {
    return assigned_.Contains(cvWidth) ? width_ : DefaultWidth();
}

// A negative width is stored as 0; the width counts as set from now on, so a user's resize stays
// through later layouts.
void TColumn::SetWidth(int width) {
    width_ = std::max(0, width);
    assigned_.Include(cvWidth);
    Changed();
}

// A set alignment wins; otherwise the field's, and the stored value when there is no field.
TAlignment TColumn::Alignment() const {
    if (assigned_.Contains(cvAlignment) || !field_) return alignment_;
    return field_->Alignment;
}

void TColumn::SetAlignment(TAlignment alignment) {
    alignment_ = alignment;
    assigned_.Include(cvAlignment);
    Changed();
}

// Visibility is not tracked in assigned_, so RestoreDefaults leaves it as it is.
void TColumn::SetVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    Changed();
}

// Without a set value the column is read-only only when it has a field and that field is
// read-only.
bool TColumn::ReadOnly() const {
    if (assigned_.Contains(cvReadOnly)) return readOnly_;
    return field_ && field_->ReadOnly;
}

void TColumn::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    assigned_.Include(cvReadOnly);
    Changed();
}

// A column whose colour is not set follows the grid's colour, so changing the grid's colour
// changes it too.
TColor TColumn::Color() const {
    if (assigned_.Contains(cvColor)) return color_;
    TCustomDBGrid* grid = Grid();
    return grid ? grid->Color() : color_;
}

void TColumn::SetColor(TColor color) {
    color_ = color;
    assigned_.Include(cvColor);
    Changed();
}

TFont* TColumn::Font() const {
    return font_.get();
}

void TColumn::SetFont(TFont* font) {
    font_->Assign(font);
}

void TColumn::FontChanged(TObject*) {
    TCustomDBGrid* grid = Grid();
    if (grid && grid->layingOut_) return;
    assigned_.Include(cvFont);
    Changed();
}

// Every flag goes, cvWidth included, so width, alignment, colour, read-only and fonts follow the
// field and the grid again; the stored values remain but are not read.
void TColumn::RestoreDefaults() {
    assigned_ = {};
    title_->RestoreDefaults();
    Changed();
}

// A column with no field name shows its class name.
std::string TColumn::DisplayName() const {
    return fieldName_.empty() ? ClassName() : fieldName_;
}

// Values are copied first and the flags last, so that exactly the flags of the source count as
// set. The fonts are copied under a layout guard so that their FontChanged calls, which would mark
// cvFont and cvTitleFont, are skipped.
void TColumn::Assign(const TPersistent* src) {
    auto* other = dynamic_cast<const TColumn*>(src);
    if (!other) {
        TCollectionItem::Assign(src);
        return;
    }
    fieldName_ = other->fieldName_;
    width_ = other->width_;
    alignment_ = other->alignment_;
    visible_ = other->visible_;
    readOnly_ = other->readOnly_;
    color_ = other->color_;
    pickList_->Assign(other->pickList_.get());
    {
        TCustomDBGrid* grid = Grid();
        std::unique_ptr<TCustomDBGrid::TLayoutGuard> guard;
        if (grid) guard = std::make_unique<TCustomDBGrid::TLayoutGuard>(grid);
        font_->Assign(other->font_.get());
        title_->Assign(other->title_.get());
    }
    assigned_ = other->assigned_;
    Changed();
}

// ---- TDBGridColumns ------------------------------------------------------------------------

KZ_DEFINE_CLASS(TDBGridColumns, TCollection)
void TDBGridColumns::DescribeClass(TClassBuilder<TDBGridColumns>&) {}

// The collection creates its items as TColumn and holds the grid as its owner under the name
// "Columns".
TDBGridColumns::TDBGridColumns(TCustomDBGrid* grid)
    : TCollection([](TCollection* c) -> TCollectionItem* { return New<TColumn>(c); }, grid,
                  "Columns"),
      grid_(grid) {}

// While the columns are still the default ones, the first Add made by a program clears them and
// switches to csCustomized. internal_ keeps Update from laying the grid out during that Clear.
// BindColumns and RebuildColumns add through TCollection::Add and so never come here.
TColumn* TDBGridColumns::Add() {
    if (!internal_ && state_ == TDBGridColumnsState::csDefault) {
        // The first column a program adds replaces the default ones.
        internal_ = true;
        Clear();
        internal_ = false;
        state_ = TDBGridColumnsState::csCustomized;
    }
    return static_cast<TColumn*>(TCollection::Add());
}

// Going back to csDefault only lays the grid out, and BindColumns then builds the columns from the
// fields. Any other state rebuilds the columns from the visible fields now, which also sets
// csCustomized.
void TDBGridColumns::SetState(TDBGridColumnsState state) {
    if (state == state_) return;
    if (state == TDBGridColumnsState::csDefault) {
        state_ = state;
        grid_->LayoutChanged();
    } else {
        RebuildColumns();
    }
}

// One column per visible field of the active data set, in field order; with no active data set
// there are no columns, but the state is still csCustomized. SetFieldName binds each field at once
// because the data set is active.
void TDBGridColumns::RebuildColumns() {
    internal_ = true;
    BeginUpdate();
    Clear();
    if (TDataSet* ds = grid_->DataSet(); ds && ds->Active())
        for (TField* f : ds->Fields().List())
            if (f->Visible())
                static_cast<TColumn*>(TCollection::Add())->SetFieldName(f->FieldName());
    state_ = TDBGridColumnsState::csCustomized;
    EndUpdate();
    internal_ = false;
}

// Restores each column inside one BeginUpdate/EndUpdate pair.
void TDBGridColumns::RestoreDefaults() {
    BeginUpdate();
    for (int i = 0; i < Count(); ++i)
        Items(i)->RestoreDefaults();
    EndUpdate();
}

// Any change to an item lays the grid out, except while internal_ is set.
void TDBGridColumns::Update(TCollectionItem*) {
    if (!internal_) grid_->LayoutChanged();
}

// ---- TBookmarkList -------------------------------------------------------------------------

bool TBookmarkList::CurrentRowSelected() const {
    // There is no current row to select without an active data set that holds records.
    TDataSet* ds = grid_->DataSet();
    if (!ds || !ds->Active() || ds->IsEmpty()) return false;
    return IsSelected(ds->GetBookmark());
}

void TBookmarkList::SetCurrentRowSelected(bool selected) {
    TDataSet* ds = grid_->DataSet();
    if (!ds || !ds->Active() || ds->IsEmpty()) return;
    Select(ds->GetBookmark(), selected);
}

// A bookmark counts only when it is valid, belongs to the grid's present data set and its Id is in
// ids_, the lookup set kept beside the ordered list_.
bool TBookmarkList::IsSelected(const TBookmark& bookmark) const {
    return bookmark.IsValid() && bookmark.DataSet == grid_->DataSet() &&
           ids_.count(bookmark.Id) > 0;
}

// The position is in the order in which the records were selected; -1 when the bookmark is not
// selected.
int TBookmarkList::IndexOf(const TBookmark& bookmark) const {
    if (!IsSelected(bookmark)) return -1;
    auto it = std::find(list_.begin(), list_.end(), bookmark);
    return it == list_.end() ? -1 : static_cast<int>(it - list_.begin());
}

// Bookmarks that are invalid or come from another data set are ignored. Nothing changes when the
// record is already in the asked state, so list_ holds each record at most once and the grid
// repaints only on a real change.
void TBookmarkList::Select(const TBookmark& bookmark, bool selected) {
    if (!bookmark.IsValid() || bookmark.DataSet != grid_->DataSet()) return;
    if (selected == IsSelected(bookmark)) return;
    if (selected) {
        list_.push_back(bookmark);
        ids_.insert(bookmark.Id);
    } else {
        list_.erase(std::find(list_.begin(), list_.end(), bookmark));
        ids_.erase(bookmark.Id);
    }
    Changed();
}

// An empty list is not repainted again.
void TBookmarkList::Clear() {
    if (list_.empty()) return;
    list_.clear();
    ids_.clear();
    Changed();
}

// Records are deleted from the most recently selected back. Each bookmark leaves the list before
// its record is deleted, so a throw leaves only the records not yet reached. Controls are enabled
// again and the grid repainted on both paths, and the exception is rethrown.
void TBookmarkList::Delete() {
    TDataSet* ds = grid_->DataSet();
    if (!ds || list_.empty()) return;
    ds->DisableControls();
    try {
        // Each record goes by its bookmark; one that is already gone is passed over.
        while (!list_.empty()) {
            TBookmark b = list_.back();
            list_.pop_back();
            ids_.erase(b.Id);
            if (!ds->BookmarkValid(b)) continue;
            ds->GotoBookmark(b);
            ds->Delete();
        }
    } catch (...) {
        ds->EnableControls();
        Changed();
        throw;
    }
    ds->EnableControls();
    Changed();
}

// Drops the bookmarks whose records are gone; without an active data set all go. Example: three
// selected and one deleted elsewhere leaves two, repaints and returns true; when nothing was
// dropped it returns false with no repaint.
bool TBookmarkList::Refresh() {
    TDataSet* ds = grid_->DataSet();
    size_t before = list_.size();
    std::erase_if(list_, [&](const TBookmark& b) {
        bool gone = !ds || !ds->Active() || !ds->BookmarkValid(b);
        if (gone) ids_.erase(b.Id);
        return gone;
    });
    if (list_.size() == before) return false;
    Changed();
    return true;
}

// A change to the selection only repaints the grid.
void TBookmarkList::Changed() {
    grid_->Invalidate();
}

// ---- TGridDataLink -------------------------------------------------------------------------

void TGridDataLink::SetWindow(int firstRow, int rows) {
    // Negative values are stored as 0.
    firstRow_ = std::max(0, firstRow);
    windowRows_ = std::max(0, rows);
}

// Each read is counted; the returned scope is held while one row's fields are read, as in CellText
// and PaintDataCell.
std::unique_ptr<TReadRowScope> TGridDataLink::ReadRow(int row) {
    ++rowsRead_;
    return std::make_unique<TReadRowScope>(DataSet(), row);
}

// Each notice of the link is passed on to the matching method of the grid; activation and layout
// changes both lay it out again.
void TGridDataLink::ActiveChanged() {
    grid_->LayoutChanged();
}

void TGridDataLink::DataSetChanged() {
    grid_->DataChanged();
}

void TGridDataLink::DataSetScrolled(int) {
    grid_->Scrolled();
}

void TGridDataLink::EditingChanged() {
    grid_->EditingChanged();
}

void TGridDataLink::FocusControl(TField** field) {
    grid_->FocusField(field);
}

void TGridDataLink::LayoutChanged() {
    grid_->LayoutChanged();
}

void TGridDataLink::RecordChanged(TField* field) {
    grid_->RecordChanged(field);
}

void TGridDataLink::UpdateData() {
    grid_->UpdateData();
}

// ---- TCustomDBGrid -------------------------------------------------------------------------

KZ_DEFINE_CLASS(TCustomDBGrid, TCustomGrid)
void TCustomDBGrid::DescribeClass(TClassBuilder<TCustomDBGrid>& b) {
    // Publishes the grid's properties and events by name with their getters and setters.
    b.ObjectProperty("Columns", &TCustomDBGrid::Columns, &TCustomDBGrid::SetColumns)
        .ObjectProperty("DataSource", &TCustomDBGrid::DataSource, &TCustomDBGrid::SetDataSource)
        .Property("DBOptions", &TCustomDBGrid::DBOptions, &TCustomDBGrid::SetDBOptions)
        .Property("ReadOnly", &TCustomDBGrid::ReadOnly, &TCustomDBGrid::SetReadOnly)
        .Property("SelectedIndex", &TCustomDBGrid::SelectedIndex, &TCustomDBGrid::SetSelectedIndex)
        .ObjectProperty("TitleFont", &TCustomDBGrid::TitleFont, &TCustomDBGrid::SetTitleFont)
        .EventProperty("OnCellClick", &TCustomDBGrid::OnCellClick)
        .EventProperty("OnColEnter", &TCustomDBGrid::OnColEnter)
        .EventProperty("OnColExit", &TCustomDBGrid::OnColExit)
        .EventProperty("OnColumnMoved", &TCustomDBGrid::OnColumnMoved)
        .EventProperty("OnDrawColumnCell", &TCustomDBGrid::OnDrawColumnCell)
        .EventProperty("OnEditButtonClick", &TCustomDBGrid::OnEditButtonClick)
        .EventProperty("OnTitleClick", &TCustomDBGrid::OnTitleClick);
}

TCustomDBGrid::TCustomDBGrid(TComponent* owner)
    : TCustomGrid(owner),
      link_(this),
      columns_(std::make_unique<TDBGridColumns>(this)),
      titleFont_(std::make_unique<TFont>()),
      bookmarks_(this) {
    // A change to the title font lays the grid out through TitleFontChanged.
    titleFont_->OnChange = TNotifyEvent(this, &TCustomDBGrid::TitleFontChanged);
    // The initial options are turned into grid options here, before the first layout sizes the
    // grid.
    SetDBOptions(dbOptions_);
    LayoutChanged();
}

TCustomDBGrid::~TCustomDBGrid() {
    layingOut_ = true;  // the columns leave without laying the grid out
    // With layingOut_ set, the layouts that letting go of the data source would cause return at
    // once.
    link_.SetDataSource(nullptr);
}

void TCustomDBGrid::BeforeDestruction() {
    layingOut_ = true;  // nothing is laid out again while the grid goes
    link_.SetDataSource(nullptr);
    TCustomGrid::BeforeDestruction();
}

// The selected bookmarks belong to the old data set, so they are cleared before the source
// changes.
void TCustomDBGrid::SetDataSource(TDataSource* source) {
    if (source == link_.DataSource()) return;
    bookmarks_.Clear();
    link_.SetDataSource(source);
    LayoutChanged();
}

void TCustomDBGrid::SetColumns(TDBGridColumns* columns) {
    columns_->Assign(columns);
}

// Only titles and the indicator change the fixed rows and columns, so only they lay the grid out.
// Dropping dgMultiSelect drops the selection. Example: {dgRowSelect, dgEditing, dgTabs} is stored
// as {dgRowSelect, dgTabs} and gives the fixed lines, goDrawFocusSelected, goRowSelect and goTabs.
void TCustomDBGrid::SetDBOptions(TDBGridOptions options) {
    bool layout = options.Contains(dgTitles) != dbOptions_.Contains(dgTitles) ||
                  options.Contains(dgIndicator) != dbOptions_.Contains(dgIndicator);
    if (!options.Contains(dgMultiSelect)) bookmarks_.Clear();
    // Row selection and an always-shown editor exclude each other.
    if (options.Contains(dgRowSelect)) {
        options.Exclude(dgEditing);
        options.Exclude(dgAlwaysShowEditor);
    }
    dbOptions_ = options;
    TGridOptions grid{goFixedVertLine, goFixedHorzLine, goDrawFocusSelected};
    if (options.Contains(dgColLines)) grid.Include(goVertLine);
    if (options.Contains(dgRowLines)) grid.Include(goHorzLine);
    if (options.Contains(dgColumnResize)) grid.Include(goColSizing);
    if (options.Contains(dgEditing)) grid.Include(goEditing);
    if (options.Contains(dgAlwaysShowEditor)) grid.Include(goAlwaysShowEditor);
    if (options.Contains(dgRowSelect)) grid.Include(goRowSelect);
    if (options.Contains(dgTabs)) grid.Include(goTabs);
    SetOptions(grid);
    if (layout) LayoutChanged();
    Changed("DBOptions");
}

void TCustomDBGrid::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    // Making the grid read-only closes an open editor.
    if (readOnly && EditorMode()) HideEditor();
    Changed("ReadOnly");
}

void TCustomDBGrid::SetTitleFont(TFont* font) {
    titleFont_->Assign(font);
}

// Titles without their own font take the grid's title font at layout, and default widths depend on
// that font.
void TCustomDBGrid::TitleFontChanged(TObject*) {
    LayoutChanged();
}

// ---- layout ----

void TCustomDBGrid::LayoutChanged() {
    // Nested calls return at once. The guard covers the font copies in BindColumns and the column
    // changes the steps below cause.
    if (layingOut_) return;
    TLayoutGuard guard(this);
    BindColumns();
    shown_.clear();
    for (int i = 0; i < columns_->Count(); ++i)
        if (columns_->Items(i)->Visible()) shown_.push_back(columns_->Items(i));
    // The grid keeps at least one data column and one data row, even when there are no columns or
    // records. Example: titles and indicator shown with 3 visible columns and 10 records gives 4
    // columns and 11 rows; an empty data set gives 2 rows.
    int titles = TitleOffset(), indicator = IndicatorOffset();
    int cols = indicator + std::max(1, VisibleColumnCount());
    int rows = titles + std::max(1, link_.Active() ? DataSet()->ViewRowCount() : 0);
    // Fixed counts are lowered before the totals change and set in full after, so at no step do
    // the fixed counts exceed the new totals.
    if (FixedCols() > indicator) SetFixedCols(indicator);
    if (FixedRows() > titles) SetFixedRows(titles);
    SetColCount(cols);
    SetRowCount(rows);
    SetFixedCols(indicator);
    SetFixedRows(titles);
    ApplyColumnWidths();
    // A layout may take away the field or the right to edit the current cell, so an open editor
    // that no longer fits is hidden.
    if (EditorMode() && !CanEditShow()) HideEditor();
    SyncCurrentRow();
    ColumnsLaidOut();
    Changed("Columns");
    Invalidate();
}

void TCustomDBGrid::BindColumns() {
    // An inactive link binds every column to no field.
    TDataSet* ds = link_.Active() ? DataSet() : nullptr;
    // Default columns are rebuilt from the visible fields on each layout. Setting fieldName_
    // directly avoids the Changed that SetFieldName would cause, and internal_ keeps Clear from
    // laying out again.
    if (columns_->State() == TDBGridColumnsState::csDefault) {
        columns_->internal_ = true;
        columns_->Clear();
        if (ds)
            for (TField* f : ds->Fields().List())
                if (f->Visible()) {
                    auto* c = static_cast<TColumn*>(columns_->TCollection::Add());
                    c->fieldName_ = f->FieldName();
                }
        columns_->internal_ = false;
    }
    for (int i = 0; i < columns_->Count(); ++i) {
        TColumn* c = columns_->Items(i);
        // A name that the data set does not have leaves the column with no field.
        c->field_ = ds ? ds->FindField(c->fieldName_) : nullptr;
        // Fonts and colours not set on the column follow the grid's.
        if (!c->assigned_.Contains(cvFont)) c->font_->Assign(Font());
        if (!c->assigned_.Contains(cvTitleFont)) c->title_->Font()->Assign(titleFont_.get());
    }
}

// Column 0 is the indicator when shown; data columns follow at IndicatorOffset onward, in the
// order of shown_.
void TCustomDBGrid::ApplyColumnWidths() {
    if (IndicatorOffset() > 0) SetColWidths(0, kIndicatorWidth);
    for (int i = 0; i < VisibleColumnCount(); ++i)
        SetColWidths(IndicatorOffset() + i, shown_[static_cast<size_t>(i)]->Width());
}

void TCustomDBGrid::UpdateRowCount() {
    // Same row formula as LayoutChanged; the row count is set only when it differs, under the
    // layout guard.
    int rows = TitleOffset() + std::max(1, link_.Active() ? DataSet()->ViewRowCount() : 0);
    if (rows == RowCount()) return;
    TLayoutGuard guard(this);
    SetRowCount(rows);
}

// Moves the grid's current cell to the data set's current record, keeping the column. A negative
// current row is taken as 0, and the row is capped at the last grid row.
void TCustomDBGrid::SyncCurrentRow() {
    if (!link_.Active()) return;
    int current = std::max(0, DataSet()->ViewCurrentRow());
    int row = std::min(GridRowOf(current), RowCount() - 1);
    if (row == Row()) return;
    // syncing_ makes SelectCell and CurrentChanged treat this as the grid following the data set:
    // no posting, no moving the data set back and no OnColEnter. The earlier value comes back, on
    // a throw too, so nested calls keep it.
    bool saved = syncing_;
    syncing_ = true;
    try {
        MoveCurrent(Col(), row, true);
    } catch (...) {
        syncing_ = saved;
        throw;
    }
    syncing_ = saved;
}

// ---- data link events ----

void TCustomDBGrid::DataChanged() {
    if (layingOut_) return;
    UpdateRowCount();
    SyncCurrentRow();
    // The editor reloads the field's text unless the user has typed into it, in which case the
    // typed text stays.
    if (EditorMode() && !editorModified_) {
        HideEditor();
        ShowEditor();
    }
    Invalidate();
}

void TCustomDBGrid::Scrolled() {
    if (layingOut_) return;
    UpdateRowCount();
    // While SelectCell moves the data set itself (moving_), the row is not synced here; SelectCell
    // checks where the data set landed afterwards.
    if (!moving_) SyncCurrentRow();
    if (EditorMode() && !editorModified_) {
        HideEditor();
        ShowEditor();
    }
    Invalidate();
}

void TCustomDBGrid::RecordChanged(TField* field) {
    if (layingOut_) return;
    UpdateRowCount();
    SyncCurrentRow();
    // A null field means the whole record changed; only then, or when the edited field changed, is
    // the editor reloaded.
    bool editorField = !field || field == SelectedField();
    if (EditorMode() && !editorModified_ && editorField) {
        HideEditor();
        ShowEditor();
    }
    Invalidate();
}

void TCustomDBGrid::EditingChanged() {
    if (layingOut_) return;
    // Once the record is posted or cancelled, nothing typed is pending, and the editor follows the
    // field again.
    if (!link_.Editing()) editorModified_ = false;
    UpdateRowCount();
    SyncCurrentRow();
    Invalidate();
}

// Selects the column that shows the field, focuses the grid and sets *field to null to report that
// the field was found; a field no shown column holds is left as it is.
void TCustomDBGrid::FocusField(TField** field) {
    if (!field || !*field) return;
    for (int i = 0; i < VisibleColumnCount(); ++i)
        if (shown_[static_cast<size_t>(i)]->Field() == *field) {
            SetSelectedIndex(i);
            if (CanFocus()) SetFocus();
            *field = nullptr;
            return;
        }
}

// ---- columns and cells ----

TColumn* TCustomDBGrid::ColumnAt(int col) const {
    // Example: with the indicator shown, grid column 1 is shown_[0] and column 0 gives null.
    int index = col - IndicatorOffset();
    if (index < 0 || index >= VisibleColumnCount()) return nullptr;
    return shown_[static_cast<size_t>(index)];
}

int TCustomDBGrid::SelectedIndex() const {
    // The indicator column reads as the first data column.
    return std::max(0, Col() - IndicatorOffset());
}

void TCustomDBGrid::SetSelectedIndex(int index) {
    if (VisibleColumnCount() == 0) return;
    // Out-of-range indexes are clamped, so Left at the first column and Right at the last leave
    // the selection where it is.
    index = std::clamp(index, 0, VisibleColumnCount() - 1);
    SetCol(IndicatorOffset() + index);
}

TColumn* TCustomDBGrid::SelectedColumn() const {
    return ColumnAt(Col());
}

TField* TCustomDBGrid::SelectedField() const {
    TColumn* c = SelectedColumn();
    return c ? c->Field() : nullptr;
}

void TCustomDBGrid::SetSelectedField(TField* field) {
    if (!field) return;
    for (int i = 0; i < VisibleColumnCount(); ++i)
        if (shown_[static_cast<size_t>(i)]->Field() == field) {
            SetSelectedIndex(i);
            return;
        }
}

std::string TCustomDBGrid::CellText(int visibleColumn, int dataRow) {
    // An empty text is returned when the link is inactive, the column index is out of range, the
    // column has no field or the row is outside the records in view.
    if (!link_.Active() || visibleColumn < 0 || visibleColumn >= VisibleColumnCount()) return {};
    TField* field = shown_[static_cast<size_t>(visibleColumn)]->Field();
    if (!field || dataRow < 0 || dataRow >= DataSet()->ViewRowCount()) return {};
    auto scope = link_.ReadRow(dataRow);
    return DisplayTextOf(shown_[static_cast<size_t>(visibleColumn)]);
}

std::string TCustomDBGrid::DisplayTextOf(TColumn* column) {
    TField* field = column ? column->Field() : nullptr;
    return field ? field->DisplayText() : std::string();
}

// The returned function holds the grid and column pointers and reads whatever row is current when
// it is called.
std::function<std::string()> TCustomDBGrid::DisplayTextReader(TColumn* column) {
    return [this, column] { return DisplayTextOf(column); };
}

// True only for a TStringField that has no OnGetText handler.
bool TCustomDBGrid::ShowsStoredText(TColumn* column) {
    TField* field = column ? column->Field() : nullptr;
    return As<TStringField>(field) && !field->OnGetText;
}

// Copies the column's pick list lines in order; a null column gives an empty list.
std::vector<std::string> TCustomDBGrid::PickListOf(TColumn* column) {
    std::vector<std::string> out;
    if (!column) return out;
    for (int i = 0; i < column->PickList()->Count(); ++i)
        out.push_back(column->PickList()->Get(i));
    return out;
}

bool TCustomDBGrid::RowSelected(int dataRow) const {
    // With nothing selected, no bookmark is looked up.
    if (bookmarks_.Count() == 0 || !link_.Active()) return false;
    return bookmarks_.IsSelected(DataSet()->BookmarkOfRow(dataRow));
}

// ---- painting ----

void TCustomDBGrid::Paint() {
    // The link learns which records are on screen before the base grid paints their cells.
    int first = DataRowOf(TopRow());
    link_.SetWindow(first, VisibleRowCount());
    TCustomGrid::Paint();
}

void TCustomDBGrid::DrawCell(int col, int row, TRect rect, TGridDrawState state) {
    TCanvas* canvas = Canvas();
    // Title cells over the indicator have no column and are only filled with the fixed colour.
    if (row < TitleOffset()) {
        if (TColumn* column = ColumnAt(col)) {
            DrawTitleCell(column, rect);
        } else {
            canvas->BrushColor = FixedColor();
            canvas->FillRect(rect);
        }
        return;
    }
    if (col < IndicatorOffset()) {
        DrawIndicatorCell(DataRowOf(row), rect);
        return;
    }
    PaintDataCell(col, row, rect, state);
}

void TCustomDBGrid::PaintDataCell(int col, int row, const TRect& rect, TGridDrawState state) {
    TCanvas* canvas = Canvas();
    TColumn* column = ColumnAt(col);
    int dataRow = DataRowOf(row);
    // Cells without a column, or below the last record, are filled with the grid's colour.
    if (!column || !link_.Active() || dataRow < 0 || dataRow >= DataSet()->ViewRowCount()) {
        canvas->BrushColor = Color();
        canvas->FillRect(rect);
        return;
    }
    auto scope = link_.ReadRow(dataRow);
    // A cell is highlighted when it is the selected cell and the grid has the focus or
    // dgAlwaysShowSelection is on, or when its record is in the bookmark list.
    bool highlight =
        (state.Contains(gdSelected) && (Focused() || dbOptions_.Contains(dgAlwaysShowSelection))) ||
        RowSelected(dataRow);
    if (highlight) state.Include(gdSelected);
    TFont font;
    font.Assign(column->Font());
    TColor brush = column->Color();
    if (highlight) {
        brush = clHighlight;
        font.SetColor(clHighlightText);
    }
    // The derived grid may still change font and brush here, after highlighting chose its colours.
    CalcCellColors(column->Field(), state, highlight, font, brush);
    canvas->Font.Assign(&font);
    canvas->BrushColor = brush;
    DrawColumnCell(rect, col - IndicatorOffset(), column, state);
}

// Does nothing here; a derived grid may change the cell's font and brush.
void TCustomDBGrid::CalcCellColors(TField*, TGridDrawState, bool, TFont&, TColor&) {}

void TCustomDBGrid::DrawBlankCell(int, int, const TRect&, TColor) {}

// The default drawing comes first, so an OnDrawColumnCell handler draws over it.
void TCustomDBGrid::DrawColumnCell(const TRect& rect, int dataCol, TColumn* column,
                                   TGridDrawState state) {
    if (DefaultDrawing()) DefaultDrawColumnCell(rect, dataCol, column, state);
    OnDrawColumnCell(this, rect, dataCol, column, state);
}

void TCustomDBGrid::DefaultDrawColumnCell(const TRect& rect, int, TColumn* column, TGridDrawState) {
    // TextRect fills the cell as it draws the text.
    TCanvas* canvas = Canvas();
    // A cell without a field, or with an empty text, is only filled with the brush already set.
    std::string text = column && column->Field() ? DisplayTextOf(column) : std::string();
    if (text.empty()) {
        canvas->FillRect(rect);
        return;
    }
    canvas->TextRect(rect, AlignedX(*canvas, rect, column->Alignment(), text),
                     rect.Top + kCellMargin, text);
}

void TCustomDBGrid::CalcTitleAttributes(TColumn*, TFont&, TColor&, TAlignment&) {}

void TCustomDBGrid::DrawTitleCell(TColumn* column, const TRect& rect) {
    TCanvas* canvas = Canvas();
    TFont font;
    font.Assign(column->Title()->Font());
    TColor brush = column->Title()->Color();
    TAlignment alignment = column->Title()->Alignment();
    // A derived grid may change the title's font, colour and alignment before drawing.
    CalcTitleAttributes(column, font, brush, alignment);
    canvas->Font.Assign(&font);
    canvas->BrushColor = brush;
    std::string caption = column->Title()->Caption();
    if (caption.empty())
        canvas->FillRect(rect);
    else
        canvas->TextRect(rect, AlignedX(*canvas, rect, alignment, caption), rect.Top + kCellMargin,
                         caption);
}

// Indicator cells use the fixed colour; with an inactive link they are left blank.
void TCustomDBGrid::DrawIndicatorCell(int dataRow, const TRect& rect) {
    TCanvas* canvas = Canvas();
    canvas->BrushColor = FixedColor();
    if (!link_.Active()) {
        canvas->FillRect(rect);
        return;
    }
    // The current record shows its state; another selected record a dot.
    std::string mark;
    if (dataRow == DataSet()->ViewCurrentRow()) {
        TDataSetState state = DataSet()->State();
        // The current record's mark tells whether the data set is editing, inserting or browsing.
        mark = state == TDataSetState::dsEdit     ? "I"
               : state == TDataSetState::dsInsert ? "*"
                                                  : "\u25B6";
    } else if (RowSelected(dataRow)) {
        mark = "\u25CF";
    }
    if (mark.empty()) {
        canvas->FillRect(rect);
        return;
    }
    canvas->Font.Assign(Font());
    canvas->TextRect(rect, AlignedX(*canvas, rect, taCenter, mark), rect.Top + kCellMargin, mark);
}

// ---- moving ----

bool TCustomDBGrid::SelectCell(int col, int row) {
    // Moves the grid makes to follow the data set, or during layout, only ask the base grid.
    if (syncing_ || layingOut_) return TCustomGrid::SelectCell(col, row);
    if (!TCustomGrid::SelectCell(col, row)) return false;
    // A new column first writes the editor's text into the field, then fires OnColExit.
    if (col != Col()) {
        UpdateData();
        ColExit();
    }
    if (row == Row() || !link_.Active()) return true;
    TDataSet* ds = DataSet();
    int target = DataRowOf(row);
    // The target is found again by its bookmark after the record being edited is posted or
    // cancelled, since that may move the records after it.
    TBookmark mark = ds->BookmarkOfRow(target);
    // moving_ keeps Scrolled from syncing the row while MoveBy runs. On a throw the grid goes back
    // to the data set's record before the exception is rethrown.
    moving_ = true;
    try {
        ds->CheckBrowseMode();
        if (mark.IsValid()) target = ds->RowOfBookmark(mark);
        int current = ds->ViewCurrentRow();
        // Example: target 5 with current record 2 moves by 3.
        if (target >= 0 && current >= 0 && target != current) ds->MoveBy(target - current);
    } catch (...) {
        moving_ = false;
        SyncCurrentRow();
        throw;
    }
    moving_ = false;
    UpdateRowCount();
    // When the data set did not land on the clicked row, the grid follows the data set and the
    // move is refused.
    if (GridRowOf(ds->ViewCurrentRow()) != row) {
        SyncCurrentRow();
        Invalidate();
        return false;
    }
    Invalidate();
    return true;
}

// OnColEnter fires only for a move of the user to another column, not for syncs or layouts.
void TCustomDBGrid::CurrentChanged(TGridCoord previous) {
    if (syncing_ || layingOut_) return;
    if (previous.X != Col()) ColEnter();
}

void TCustomDBGrid::ColEnter() {
    OnColEnter(this);
}

void TCustomDBGrid::ColExit() {
    OnColExit(this);
}

void TCustomDBGrid::MoveRows(int distance, TShiftState shift) {
    if (!link_.Active() || distance == 0) return;
    TDataSet* ds = DataSet();
    int from = ds->ViewCurrentRow();
    // Up from a new record nobody typed into takes it back; Down past the last record
    // starts a new one where the grid may add records.
    if (distance < 0 && ds->State() == TDataSetState::dsInsert && !ds->Modified() &&
        !editorModified_) {
        // The untouched new record is dropped instead of moving up; nothing else moves.
        ds->Cancel();
    } else {
        UpdateData();
        int moved = ds->MoveBy(distance);
        bool canAppend = dbOptions_.Contains(dgEditing) && !readOnly_ && ds->CanModify();
        // Example: Down on the last record gives MoveBy 0 at Eof and appends a record when editing
        // is allowed and the data set is not already inserting.
        if (distance == 1 && moved == 0 && ds->Eof() && canAppend &&
            ds->State() != TDataSetState::dsInsert)
            ds->Append();
    }
    AfterKeyMove(shift, from);
}

// Without dgMultiSelect or an active link the selection is left alone.
void TCustomDBGrid::AfterKeyMove(TShiftState shift, int fromRow) {
    if (!dbOptions_.Contains(dgMultiSelect) || !link_.Active()) return;
    TDataSet* ds = DataSet();
    if (shift.Contains(ssShift)) {
        // Shift extends the selection over the rows passed.
        int to = ds->ViewCurrentRow();
        // Every row from fromRow to the new current row is selected, both ends included. Example:
        // from 2 to 5 selects 2, 3, 4 and 5; from 5 to 2 selects the same rows with a step of -1.
        // A negative fromRow selects none.
        int step = to >= fromRow ? 1 : -1;
        for (int r = fromRow; fromRow >= 0 && r != to + step; r += step)
            bookmarks_.Select(ds->BookmarkOfRow(r), true);
    } else if (AutoUnselect) {
        bookmarks_.Clear();
    }
}

void TCustomDBGrid::DeleteCurrent() {
    if (!link_.Active()) return;
    TDataSet* ds = DataSet();
    if (readOnly_ || !ds->CanModify() || ds->IsEmpty()) return;
    // With one or no selected record, the current record is deleted.
    bool many = dbOptions_.Contains(dgMultiSelect) && bookmarks_.Count() > 1;
    if (dbOptions_.Contains(dgConfirmDelete) &&
        MessageDlg(many ? "Delete all selected records?" : "Delete record?", mtConfirmation,
                   mbOKCancel) != mrOk)
        return;
    if (many)
        bookmarks_.Delete();
    else
        ds->Delete();
}

// ---- keys and mouse ----

void TCustomDBGrid::KeyDown(Word& key, TShiftState shift) {
    // The key events only: the grid moves the data set, not the plain grid's cells.
    TCustomControl::KeyDown(key, shift);  // NOLINT(bugprone-parent-virtual-call)
    // A key already handled by the control's own handler, or an inactive link, leaves the data set
    // alone.
    if (key == 0 || !link_.Active()) return;
    TDataSet* ds = DataSet();
    bool ctrl = shift.Contains(ssCtrl);
    bool rowSelect = dbOptions_.Contains(dgRowSelect);
    int column = SelectedIndex();
    int last = std::max(0, VisibleColumnCount() - 1);
    int from = ds->ViewCurrentRow();
    switch (key) {
        case VK_UP:
            MoveRows(-1, shift);
            break;
        case VK_DOWN:
            MoveRows(1, shift);
            break;
        case VK_PRIOR:
            MoveRows(-VisibleRowCount(), shift);
            break;
        case VK_NEXT:
            MoveRows(VisibleRowCount(), shift);
            break;
        case VK_HOME:
            // Ctrl, or row selection, makes Home and End go to the first or last record after
            // writing the editor; otherwise they go to the first or last column.
            if (ctrl || rowSelect) {
                UpdateData();
                ds->First();
                AfterKeyMove(shift, from);
            } else {
                SetSelectedIndex(0);
            }
            break;
        case VK_END:
            if (ctrl || rowSelect) {
                UpdateData();
                ds->Last();
                AfterKeyMove(shift, from);
            } else {
                SetSelectedIndex(last);
            }
            break;
        case VK_LEFT:
            if (!rowSelect) SetSelectedIndex(column - 1);
            break;
        case VK_RIGHT:
            if (!rowSelect) SetSelectedIndex(column + 1);
            break;
        case VK_TAB:
            if (!dbOptions_.Contains(dgTabs) || ctrl) return;
            // Tab runs through the columns and on to the next (previous) record.
            if (shift.Contains(ssShift)) {
                if (column > 0) {
                    SetSelectedIndex(column - 1);
                } else if (!ds->Bof() && from > 0) {
                    // Empty shift: a Tab move never extends the selection, and AutoUnselect may
                    // clear it.
                    MoveRows(-1, {});
                    SetSelectedIndex(last);
                }
            } else if (column < last) {
                SetSelectedIndex(column + 1);
            } else {
                // Tab at the last column goes on to the next record and may append one, as Down
                // does.
                MoveRows(1, {});
                SetSelectedIndex(0);
            }
            break;
        case VK_INSERT:
            if (dbOptions_.Contains(dgEditing) && !readOnly_ && ds->CanModify() && !ctrl) {
                UpdateData();
                ds->Insert();
            }
            break;
        case VK_DELETE:
            // Delete without Ctrl is left for other handlers.
            if (!ctrl) return;
            DeleteCurrent();
            break;
        case VK_ESCAPE:
            // With nothing to cancel, Escape is left to other handlers.
            if (!EditorMode() && ds->State() == TDataSetState::dsBrowse) return;
            CancelEdit();
            break;
        case VK_RETURN:
            // Return writes the editor's text and closes the editor unless it is always shown;
            // with no editor it opens one when it can, and otherwise the key is passed on.
            if (EditorMode()) {
                UpdateData();
                if (!dbOptions_.Contains(dgAlwaysShowEditor)) HideEditor();
            } else if (CanEditShow()) {
                ShowEditor();
            } else {
                return;
            }
            break;
        case VK_F2:
            if (CanEditShow()) ShowEditor();
            break;
        default:
            return;
    }
    // Each handled key is consumed; the cases that return leave it for others.
    key = 0;
}

void TCustomDBGrid::KeyPress(char& key) {
    TCustomControl::KeyPress(key);
    if (key == 0) return;
    // Backspace shortens the editor's text by one whole UTF-8 character; without an editor it is
    // passed on.
    if (key == '\b') {
        if (!EditorMode()) return;
        std::string text = InplaceEditText();
        DropLastChar(text);
        SetInplaceEditText(text);
        Changed("InplaceEditText");
        key = 0;
        return;
    }
    // Other control characters and DEL are left to other handlers.
    if (static_cast<unsigned char>(key) < 32 || key == 127) return;
    TypeText(std::string(1, key));
    key = 0;
}

// An empty text does nothing; a cell that cannot be edited ignores typing.
void TCustomDBGrid::TypeText(const std::string& text) {
    if (text.empty()) return;
    if (!EditorMode()) {
        if (!CanEditShow()) return;
        ShowEditor();
        // Typing into a cell not yet being edited replaces what it held.
        SetInplaceEditText(text);
    } else {
        SetInplaceEditText(InplaceEditText() + text);
    }
    // Notifies listeners that the editor's text changed.
    Changed("InplaceEditText");
}

void TCustomDBGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // The control's handler runs rather than the plain grid's; the grid's own cell handling goes
    // through ClickCell.
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != mbLeft) return;
    if (CanFocus() && !Focused()) SetFocus();
    int col = -1, row = -1;
    pressedTitle_ = -1;
    if (!MouseToCell(x, y, col, row)) return;
    // A press on a title only remembers its visible column; the click is fired on release. A press
    // on the corner over the indicator gives -1 and no click.
    if (row < TitleOffset())
        pressedTitle_ = col - IndicatorOffset();
    else
        ClickCell(col, row, shift);
}

void TCustomDBGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomGrid::MouseUp(button, shift, x, y);
    int pressed = pressedTitle_;
    pressedTitle_ = -1;
    int col = -1, row = -1;
    if (button != mbLeft || pressed < 0 || !MouseToCell(x, y, col, row)) return;
    // A title click needs the release over the same title that was pressed.
    if (row < TitleOffset() && col - IndicatorOffset() == pressed) ClickTitle(pressed);
}

void TCustomDBGrid::ClickCell(int col, int row, TShiftState shift) {
    if (row < TitleOffset()) {
        if (col >= IndicatorOffset()) ClickTitle(col - IndicatorOffset());
        return;
    }
    // Clicks below the last record are ignored.
    if (!link_.Active() || row >= RowCount()) return;
    if (DataRowOf(row) >= DataSet()->ViewRowCount()) return;
    // A click in the indicator keeps the current column, at least the first data column.
    if (col < IndicatorOffset()) col = std::max(Col(), IndicatorOffset());
    FocusCell(std::min(col, ColCount() - 1), row, true);
    if (Row() != row) return;  // the move was refused
    if (dbOptions_.Contains(dgMultiSelect)) {
        // Ctrl toggles the clicked record; a plain click clears the others when AutoUnselect is
        // set and selects it.
        if (shift.Contains(ssCtrl)) {
            bookmarks_.SetCurrentRowSelected(!bookmarks_.CurrentRowSelected());
        } else {
            if (AutoUnselect) bookmarks_.Clear();
            bookmarks_.SetCurrentRowSelected(true);
        }
    }
    // OnCellClick fires only after the move was accepted.
    CellClick(SelectedColumn());
}

void TCustomDBGrid::ClickTitle(int visibleColumn) {
    if (visibleColumn < 0 || visibleColumn >= VisibleColumnCount()) return;
    TitleClick(shown_[static_cast<size_t>(visibleColumn)]);
}

void TCustomDBGrid::TitleClick(TColumn* column) {
    OnTitleClick(column);
}

void TCustomDBGrid::CellClick(TColumn* column) {
    OnCellClick(column);
}

void TCustomDBGrid::DoExit() {
    TCustomGrid::DoExit();
    if (!link_.Active()) return;
    UpdateData();
    TDataSet* ds = DataSet();
    // With dgCancelOnExit, an inserted record nothing was written to is dropped when the grid
    // loses focus.
    if (dbOptions_.Contains(dgCancelOnExit) && ds->State() == TDataSetState::dsInsert &&
        !ds->Modified())
        ds->Cancel();
}

void TCustomDBGrid::MoveVisibleColumn(int from, int to) {
    if (from < 0 || to < 0 || from >= VisibleColumnCount() || to >= VisibleColumnCount() ||
        from == to)
        return;
    // A moved column keeps its place: the default columns become the grid's own.
    if (columns_->State() == TDBGridColumnsState::csDefault) {
        TLayoutGuard guard(this);
        columns_->state_ = TDBGridColumnsState::csCustomized;
    }
    TColumn* moving = shown_[static_cast<size_t>(from)];
    // The move is to the collection index of the column shown at "to"; hidden columns keep their
    // places among the others.
    int target = shown_[static_cast<size_t>(to)]->Index();
    moving->SetIndex(target);
    LayoutChanged();
    // The event gets visible column indexes.
    OnColumnMoved(this, from, to);
}

void TCustomDBGrid::ResizeVisibleColumn(int index, int width) {
    if (index < 0 || index >= VisibleColumnCount()) return;
    // Columns become customized for the same reason as in MoveVisibleColumn; SetWidth marks
    // cvWidth, so the width stays.
    if (columns_->State() == TDBGridColumnsState::csDefault) {
        TLayoutGuard guard(this);
        columns_->state_ = TDBGridColumnsState::csCustomized;
    }
    shown_[static_cast<size_t>(index)]->SetWidth(width);
}

// ---- in-place editing ----

std::string TCustomDBGrid::ColumnEditText(TColumn* column) {
    // The editor starts from the field's edit text, where cells show its display text.
    TField* field = column ? column->Field() : nullptr;
    return field ? field->Text() : std::string();
}

bool TCustomDBGrid::CanEditColumn(TColumn* column) const {
    TField* field = column ? column->Field() : nullptr;
    // Only data fields, not calculated or lookup ones, can be edited, and then only when the
    // column is not read-only and the field can be modified.
    return field && field->FieldKind == TFieldKind::fkData && !column->ReadOnly() &&
           field->CanModify();
}

// The grid, dgEditing, the data set, the column and the field must all allow editing before the
// base grid is asked.
bool TCustomDBGrid::CanEditShow() const {
    if (!link_.Active() || readOnly_ || !dbOptions_.Contains(dgEditing)) return false;
    if (!DataSet()->CanModify() || !CanEditColumn(ColumnAt(Col()))) return false;
    return TCustomGrid::CanEditShow();
}

std::string TCustomDBGrid::GetEditText(int col, int) {
    return ColumnEditText(ColumnAt(col));
}

// Only the first change of an editing session puts the record into edit; later changes return at
// once.
void TCustomDBGrid::SetEditText(int, int, const std::string&) {
    if (editorModified_) return;
    // Marked first: putting the data set into edit tells the grid the record changed, and
    // the editor must keep what was typed.
    editorModified_ = true;
    bool editing = false;
    try {
        editing = link_.Edit();
    } catch (...) {
        editorModified_ = false;
        throw;
    }
    // When the data set cannot go into edit, the flag is dropped and the editor closes, so what
    // was typed is lost.
    if (!editing) {
        editorModified_ = false;
        HideEditor();
    }
}

void TCustomDBGrid::UpdateData() {
    // Nothing is written when nothing was typed or no editor is open.
    if (!editorModified_ || !EditorMode()) return;
    TColumn* column = SelectedColumn();
    // A column without a field has nowhere to write, so the typed text is dropped.
    if (!column || !column->Field()) {
        editorModified_ = false;
        return;
    }
    // The field may refuse the text; the editor then keeps it and stays modified.
    StoreEditText(column, InplaceEditText());
    editorModified_ = false;
}

void TCustomDBGrid::StoreEditText(TColumn* column, const std::string& text) {
    // Writes through the field's SetText, which is where a refusal of the text comes from.
    column->Field()->SetText(text);
}

// Escape works in two steps: first it drops the typed text, then it cancels the record.
void TCustomDBGrid::CancelEdit() {
    if (editorModified_) {
        // The first Escape drops what was typed; the record stays in edit.
        editorModified_ = false;
        HideEditor();
        ShowEditor();
        return;
    }
    // The second Escape cancels the whole record and closes the editor unless it is always shown.
    if (link_.Active()) DataSet()->Cancel();
    if (!dbOptions_.Contains(dgAlwaysShowEditor)) HideEditor();
}

// TDBGrid publishes no properties of its own beyond those of TCustomDBGrid.
KZ_DEFINE_CLASS(TDBGrid, TCustomDBGrid)
void TDBGrid::DescribeClass(TClassBuilder<TDBGrid>&) {}

}  // namespace kz
