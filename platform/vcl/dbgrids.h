// Data grids: TCustomDBGrid shows the records of a data source in rows and chosen fields in
// columns, moves the data set as the user moves between rows, edits fields in place and can
// select several records. The grid reads only the rows it shows, through TGridDataLink, so
// its cost does not grow with the number of records.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/db/data_source.h"
#include "platform/rtl/collection.h"
#include "platform/rtl/string_list.h"
#include "platform/vcl/grids.h"

namespace kz {

class TCustomDBGrid;
class TColumn;

enum TDBGridOption {
    dgEditing,
    dgAlwaysShowEditor,
    dgTitles,
    dgIndicator,
    dgColumnResize,
    dgColLines,
    dgRowLines,
    dgTabs,
    dgRowSelect,
    dgAlwaysShowSelection,
    dgConfirmDelete,
    dgCancelOnExit,
    dgMultiSelect
};
KZ_DECLARE_ENUM(TDBGridOption);
using TDBGridOptions = Set<TDBGridOption>;

// What a column says itself rather than taking from its field or grid.
enum TColumnValue {
    cvColor,
    cvWidth,
    cvFont,
    cvAlignment,
    cvReadOnly,
    cvTitleColor,
    cvTitleCaption,
    cvTitleAlignment,
    cvTitleFont
};
using TColumnValues = Set<TColumnValue>;

// The title of a column: its caption (the field's display label unless set), alignment,
// colour and font.
class TColumnTitle : public TPersistent {
    KZ_CLASS(TColumnTitle, TPersistent)
  public:
    explicit TColumnTitle(TColumn* column = nullptr);
    ~TColumnTitle() override;
    TColumn* Column() const { return column_; }
    std::string Caption() const;
    void SetCaption(const std::string& caption);
    TAlignment Alignment() const;
    void SetAlignment(TAlignment alignment);
    TColor Color() const;
    void SetColor(TColor color);
    TFont* Font() const;
    void SetFont(TFont* font);
    void RestoreDefaults();
    void Assign(const TPersistent* src) override;

  private:
    void FontChanged(TObject* sender);
    TColumn* column_;
    std::string caption_;
    TAlignment alignment_ = taLeftJustify;
    TColor color_ = clBtnFace;
    std::unique_ptr<TFont> font_;
};

// One column of a data grid: the field it shows (by name), and how it shows it. Values not
// set on the column come from its field (width, alignment, read-only) or its grid (colour,
// font).
class TColumn : public TCollectionItem {
    KZ_CLASS(TColumn, TCollectionItem)
  public:
    explicit TColumn(TCollection* collection = nullptr);
    ~TColumn() override;

    TCustomDBGrid* Grid() const;
    const std::string& FieldName() const { return fieldName_; }
    void SetFieldName(const std::string& name);
    // The grid's data set's field of that name; nullptr when there is none (closed data set,
    // field gone).
    TField* Field() const { return field_; }
    TColumnTitle* Title() const { return title_.get(); }
    void SetTitle(TColumnTitle* title) { title_->Assign(title); }
    int Width() const;
    void SetWidth(int width);
    TAlignment Alignment() const;
    void SetAlignment(TAlignment alignment);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    bool ReadOnly() const;
    void SetReadOnly(bool readOnly);
    // Values the in-place editor offers as a drop-down list.
    TStrings* PickList() const { return pickList_.get(); }
    void SetPickList(TStrings* list) { pickList_->Assign(list); }
    TColor Color() const;
    void SetColor(TColor color);
    TFont* Font() const;
    void SetFont(TFont* font);
    // Values the column has been given (the rest follow the field and grid).
    TColumnValues AssignedValues() const { return assigned_; }
    void RestoreDefaults();
    // The width the column takes when none is set: the field's display width in digits or
    // the title's, whichever is wider.
    int DefaultWidth() const;
    std::string DisplayName() const override;
    void Assign(const TPersistent* src) override;

  private:
    friend class TColumnTitle;
    friend class TCustomDBGrid;
    void Changed() { TCollectionItem::Changed(false); }
    void FontChanged(TObject* sender);
    std::string fieldName_;
    TField* field_ = nullptr;
    std::unique_ptr<TColumnTitle> title_;
    int width_ = 64;
    TAlignment alignment_ = taLeftJustify;
    bool visible_ = true;
    bool readOnly_ = false;
    TColor color_ = clWindow;
    std::unique_ptr<TFont> font_;
    std::unique_ptr<TStringList> pickList_;
    TColumnValues assigned_;
};

// Default columns follow the data set's visible fields; customised ones are kept as set.
enum class TDBGridColumnsState { csDefault, csCustomized };

class TDBGridColumns : public TCollection {
    KZ_CLASS(TDBGridColumns, TCollection)
  public:
    explicit TDBGridColumns(TCustomDBGrid* grid);
    TCustomDBGrid* Grid() const { return grid_; }
    TColumn* Items(int index) const { return static_cast<TColumn*>(TCollection::Items(index)); }
    TColumn* operator[](int index) const { return Items(index); }
    TDBGridColumnsState State() const { return state_; }
    // Customised columns go back to the default ones.
    void SetState(TDBGridColumnsState state);
    // Replaces the columns with one per visible field of the data set (customised).
    void RebuildColumns();
    void RestoreDefaults();
    TColumn* Add();

  protected:
    void Update(TCollectionItem* item) override;

  private:
    friend class TCustomDBGrid;
    TCustomDBGrid* grid_;
    TDBGridColumnsState state_ = TDBGridColumnsState::csDefault;
    bool internal_ = false;
};

// The records selected in a multi-select grid, as bookmarks in the order they were chosen.
class TBookmarkList {
  public:
    explicit TBookmarkList(TCustomDBGrid* grid) : grid_(grid) {}
    int Count() const { return static_cast<int>(list_.size()); }
    const TBookmark& Items(int index) const { return list_.at(static_cast<size_t>(index)); }
    const std::vector<TBookmark>& List() const { return list_; }
    // The current record's selection.
    bool CurrentRowSelected() const;
    void SetCurrentRowSelected(bool selected);
    bool IsSelected(const TBookmark& bookmark) const;
    int IndexOf(const TBookmark& bookmark) const;
    // Adds (at the end) or removes one record.
    void Select(const TBookmark& bookmark, bool selected);
    void Clear();
    // Deletes the selected records from the data set.
    void Delete();
    // Drops bookmarks whose records are gone; true when one was dropped.
    bool Refresh();

  private:
    void Changed();
    TCustomDBGrid* grid_;
    std::vector<TBookmark> list_;
    std::unordered_set<int64_t> ids_;
};

// The grid's link to its data source. It tells the grid of every change and reads rows for
// it; the window is the range of rows the grid shows, and RowsRead counts the rows read.
class TGridDataLink : public TDataLink {
  public:
    explicit TGridDataLink(TCustomDBGrid* grid) : grid_(grid) {}
    int FirstRow() const { return firstRow_; }
    int WindowRows() const { return windowRows_; }
    void SetWindow(int firstRow, int rows);
    // Field reads come from the row until the returned scope ends.
    std::unique_ptr<TReadRowScope> ReadRow(int row);
    int64_t RowsRead() const { return rowsRead_; }
    void ResetRowsRead() { rowsRead_ = 0; }

  protected:
    void ActiveChanged() override;
    void DataSetChanged() override;
    void DataSetScrolled(int distance) override;
    void EditingChanged() override;
    void FocusControl(TField** field) override;
    void LayoutChanged() override;
    void RecordChanged(TField* field) override;
    void UpdateData() override;

  private:
    TCustomDBGrid* grid_;
    int firstRow_ = 0;
    int windowRows_ = 0;
    int64_t rowsRead_ = 0;
};

using TDrawColumnCellEvent = Event<void(TObject* Sender, const TRect& Rect, int DataCol,
                                        TColumn* Column, TGridDrawState State)>;
using TDBGridClickEvent = Event<void(TColumn* Column)>;
using TMovedColumnEvent = Event<void(TObject* Sender, int FromIndex, int ToIndex)>;

class TCustomDBGrid : public TCustomGrid {
    KZ_CLASS(TCustomDBGrid, TCustomGrid)
  public:
    explicit TCustomDBGrid(TComponent* owner);
    ~TCustomDBGrid() override;
    void BeforeDestruction() override;

    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSource* source);
    TDataSet* DataSet() const { return link_.DataSet(); }
    TGridDataLink* DataLink() { return &link_; }
    TDBGridColumns* Columns() const { return columns_.get(); }
    void SetColumns(TDBGridColumns* columns);
    TDBGridOptions DBOptions() const { return dbOptions_; }
    void SetDBOptions(TDBGridOptions options);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);
    TFont* TitleFont() const { return titleFont_.get(); }
    void SetTitleFont(TFont* font);

    // The visible columns in the order shown, and the grid column of each.
    int VisibleColumnCount() const { return static_cast<int>(shown_.size()); }
    TColumn* VisibleColumns(int index) const { return shown_.at(static_cast<size_t>(index)); }
    int TitleOffset() const { return dbOptions_.Contains(dgTitles) ? 1 : 0; }
    int IndicatorOffset() const { return dbOptions_.Contains(dgIndicator) ? 1 : 0; }

    // The column of the current cell: its index among the visible columns, its column and
    // its field. Setting SelectedField picks the first visible column showing it.
    int SelectedIndex() const;
    void SetSelectedIndex(int index);
    TColumn* SelectedColumn() const;
    TField* SelectedField() const;
    void SetSelectedField(TField* field);
    // The row of the data set's view shown at a grid row, and the grid row of a view row.
    int DataRowOf(int gridRow) const { return gridRow - TitleOffset(); }
    int GridRowOf(int dataRow) const { return dataRow + TitleOffset(); }
    // The text a cell shows (the field's display text), read without moving the data set.
    std::string CellText(int visibleColumn, int dataRow);
    // The text a column shows for the row being read (the current one outside painting).
    virtual std::string DisplayTextOf(TColumn* column);
    // Reads a column's display text as DisplayTextOf does, for one row after another, with what
    // the column needs looked up once: valid while the grid's set-up stays as it is. A grid
    // that shows texts of its own overrides both.
    virtual std::function<std::string()> DisplayTextReader(TColumn* column);
    // True when the column shows its field's text as the data set stores it (a string field
    // without a text handler), so that readers may take the stored text itself.
    virtual bool ShowsStoredText(TColumn* column);
    // The choices the in-place editor offers for a column (its pick list); none for a plain
    // text editor.
    virtual std::vector<std::string> PickListOf(TColumn* column);

    TBookmarkList* SelectedRows() { return &bookmarks_; }
    // Whether the row of the view is among the selected records.
    bool RowSelected(int dataRow) const;

    // Input the user gives: a click on a cell (data or title) and the text typed into the
    // in-place editor.
    void ClickCell(int col, int row, TShiftState shift);
    void ClickTitle(int visibleColumn);
    void TypeText(const std::string& text);
    // Moves a visible column to another place (the user drags it).
    void MoveVisibleColumn(int from, int to);
    // The user resizes a visible column.
    void ResizeVisibleColumn(int index, int width);
    // Re-reads the layout (columns, rows, current cell); the grid calls it itself on every
    // change of the data set.
    void LayoutChanged();

    void Paint() override;
    void KeyDown(Word& key, TShiftState shift) override;
    void KeyPress(char& key) override;
    // A press on a title clicks it when the button comes up on the same title, unless the
    // press began a column resize or move (CancelTitleClick).
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void CancelTitleClick() { pressedTitle_ = -1; }
    void DoExit() override;

    // Draws a cell's text the way the grid does when it draws by itself.
    void DefaultDrawColumnCell(const TRect& rect, int dataCol, TColumn* column,
                               TGridDrawState state);
    // The grid draws one cell of a visible row (the data set reads that row meanwhile).
    void PaintDataCell(int col, int row, const TRect& rect, TGridDrawState state);
    // Rows below the last record: a grid that fills the rest of its area with empty rows says
    // so, and draws each of their cells when asked. rowNumber counts on from the records (the
    // first row below the last record is the record count + 1); rect leaves out the grid
    // lines, which are drawn right of and below it in lineColor unless that is clNone.
    virtual bool PaintsBlankRows() const { return false; }
    virtual void DrawBlankCell(int col, int rowNumber, const TRect& rect, TColor lineColor);

    // Multi-selection: a plain click or move leaves only the current record selected.
    bool AutoUnselect = true;

    // Holds off laying the grid out again while changes that belong together are made.
    class TLayoutGuard {
      public:
        explicit TLayoutGuard(TCustomDBGrid* grid) : grid_(grid), saved_(grid->layingOut_) {
            grid->layingOut_ = true;
        }
        ~TLayoutGuard() { grid_->layingOut_ = saved_; }
        TLayoutGuard(const TLayoutGuard&) = delete;
        TLayoutGuard& operator=(const TLayoutGuard&) = delete;

      private:
        TCustomDBGrid* grid_;
        bool saved_;
    };

    TDrawColumnCellEvent OnDrawColumnCell;
    TNotifyEvent OnColEnter;
    TNotifyEvent OnColExit;
    TDBGridClickEvent OnCellClick;
    TDBGridClickEvent OnTitleClick;
    TMovedColumnEvent OnColumnMoved;
    TNotifyEvent OnEditButtonClick;

  protected:
    // Colours of a data cell before it is drawn; highlight tells a selected cell.
    virtual void CalcCellColors(TField* field, TGridDrawState state, bool highlight, TFont& font,
                                TColor& brush);
    // Font, colour and alignment of a column's title.
    virtual void CalcTitleAttributes(TColumn* column, TFont& font, TColor& brush,
                                     TAlignment& alignment);
    virtual void DrawTitleCell(TColumn* column, const TRect& rect);
    virtual void DrawIndicatorCell(int dataRow, const TRect& rect);
    virtual void DrawColumnCell(const TRect& rect, int dataCol, TColumn* column,
                                TGridDrawState state);
    virtual void TitleClick(TColumn* column);
    virtual void CellClick(TColumn* column);
    virtual void ColEnter();
    virtual void ColExit();
    // The text the in-place editor starts with, and whether a column can be edited.
    virtual std::string ColumnEditText(TColumn* column);
    virtual bool CanEditColumn(TColumn* column) const;
    // Writes what the in-place editor holds into the column's field (which may refuse it).
    virtual void StoreEditText(TColumn* column, const std::string& text);
    // The layout was rebuilt (columns bound to their fields).
    virtual void ColumnsLaidOut() {}

    void DrawCell(int col, int row, TRect rect, TGridDrawState state) override;
    bool DrawsOwnBackground() const override { return true; }
    bool SelectCell(int col, int row) override;
    std::string GetEditText(int col, int row) override;
    void SetEditText(int col, int row, const std::string& value) override;
    bool CanEditShow() const override;
    void CurrentChanged(TGridCoord previous) override;

    bool EditorModified() const { return editorModified_; }
    // Writes the in-place editor's text into the field (the field may refuse it).
    void UpdateData();
    // Escape: the editor's text goes back to the field's, or the record's changes go.
    void CancelEdit();
    TColumn* ColumnAt(int col) const;

  private:
    friend class TGridDataLink;
    friend class TDBGridColumns;
    friend class TBookmarkList;
    friend class TColumn;
    friend class TColumnTitle;
    void TitleFontChanged(TObject* sender);
    void DataChanged();
    void Scrolled();
    void RecordChanged(TField* field);
    void EditingChanged();
    void FocusField(TField** field);
    void SyncCurrentRow();
    void UpdateRowCount();
    void BindColumns();
    void ApplyColumnWidths();
    void MoveToDataRow(int dataRow, bool extend);
    void MoveRows(int distance, TShiftState shift);
    void DeleteCurrent();
    void AfterKeyMove(TShiftState shift, int fromRow);

    TGridDataLink link_;
    std::unique_ptr<TDBGridColumns> columns_;
    std::unique_ptr<TFont> titleFont_;
    std::vector<TColumn*> shown_;
    TDBGridOptions dbOptions_{dgEditing,  dgTitles, dgIndicator,     dgColumnResize, dgColLines,
                              dgRowLines, dgTabs,   dgConfirmDelete, dgCancelOnExit};
    bool readOnly_ = false;
    TBookmarkList bookmarks_;
    bool syncing_ = false;
    bool moving_ = false;
    bool editorModified_ = false;
    bool layingOut_ = false;
    int pressedTitle_ = -1;
};

class TDBGrid : public TCustomDBGrid {
    KZ_CLASS(TDBGrid, TCustomDBGrid)
  public:
    using TCustomDBGrid::TCustomDBGrid;
};

}  // namespace kz
