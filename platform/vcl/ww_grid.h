// TwwDBGrid: the InfoPower-style data grid. Its columns may be given as "Selected" lines
// ("FIELD<tab>width in characters<tab>title"); titles can act as buttons and show images; a
// colour event lets the program colour each cell and title; and the data set's control types
// choose a cell's editor: a combo box by its map list (the cell shows the display text, the
// field keeps the value) or a check box by its two values.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/vcl/dbgrids.h"
#include "platform/vcl/imglist.h"
#include "platform/vcl/ww_controls.h"

namespace kz {

class TwwDBGrid;

// Where the grid's layout is saved for a user; the grid keeps the settings for its owner.
class TwwIniAttributes : public TPersistent {
    KZ_CLASS(TwwIniAttributes, TPersistent)
  public:
    bool Enabled = false;
    bool SaveToRegistry = false;
    std::string FileName;
    std::string SectionName;
    std::string Delimiter = ";;";
    void Assign(const TPersistent* src) override;
};

enum TwwTitleImageAlignment { tiaLeft, tiaRight, tiaCenter };
KZ_DECLARE_ENUM(TwwTitleImageAlignment);

struct TwwTitleImageAttributes {
    int ImageIndex = -1;
    TwwTitleImageAlignment Alignment = tiaRight;
};

// The editor a cell gets from its field's control type.
enum class TwwCellEditor { Text, Combo, CheckBox };

using TwwCalcCellColorsEvent = Event<void(TObject* Sender, TField* Field, TGridDrawState State,
                                          bool Highlight, TFont* AFont, TColor& ABrush)>;
using TwwCalcTitleAttributesEvent =
    Event<void(TObject* Sender, const std::string& AFieldName, TFont* AFont, TColor& ABrush,
               TAlignment& ATitleAlignment)>;
using TwwCalcTitleImageEvent =
    Event<void(TObject* Sender, TField* Field, TwwTitleImageAttributes& Attributes)>;
using TwwTitleButtonClickEvent = Event<void(TObject* Sender, const std::string& AFieldName)>;

class TwwDBGrid : public TCustomDBGrid {
    KZ_CLASS(TwwDBGrid, TCustomDBGrid)
  public:
    explicit TwwDBGrid(TComponent* owner);
    ~TwwDBGrid() override;

    // "FIELD<tab>width<tab>title" lines; not empty, they are the grid's columns. The grid
    // keeps them in step when the user resizes or moves a column.
    TStrings* Selected() const { return selected_.get(); }
    void SetSelected(TStrings* lines);
    bool TitleButtons() const { return titleButtons_; }
    void SetTitleButtons(bool v);
    TAlignment TitleAlignment() const { return titleAlignment_; }
    void SetTitleAlignment(TAlignment v);
    int TitleLines() const { return titleLines_; }
    void SetTitleLines(int v);
    TImageList* TitleImageList() const { return titleImages_; }
    void SetTitleImageList(TImageList* list);
    TwwIniAttributes* IniAttributes() const { return ini_.get(); }
    void SetIniAttributes(TwwIniAttributes* v) { ini_->Assign(v); }
    bool MultiSelect() const { return DBOptions().Contains(dgMultiSelect); }
    void SetMultiSelect(bool v);

    // The selected records (multi-select), in the order chosen.
    TBookmarkList* SelectedList() { return SelectedRows(); }
    void SelectRecord() { SelectedRows()->SetCurrentRowSelected(true); }
    void UnselectRecord() { SelectedRows()->SetCurrentRowSelected(false); }
    bool IsSelected() const;
    void SelectAll();
    void UnselectAll() { SelectedRows()->Clear(); }

    // The editor a column's cells get, and the combo box or check values behind it.
    TwwCellEditor CellEditorOf(TColumn* column) const;
    TwwDBCustomComboBox* ComboOf(TColumn* column) const;
    // The checked and unchecked values of a check-box column.
    bool CheckValuesOf(TColumn* column, std::string& checked, std::string& unchecked) const;
    // Turns the current record's check box over (checked to unchecked and back).
    void ToggleCheckBox();

    std::string DisplayTextOf(TColumn* column) override;
    std::function<std::string()> DisplayTextReader(TColumn* column) override;
    bool ShowsStoredText(TColumn* column) override;
    std::vector<std::string> PickListOf(TColumn* column) override;
    void KeyPress(char& key) override;

    TwwCalcCellColorsEvent OnCalcCellColors;
    TwwCalcTitleAttributesEvent OnCalcTitleAttributes;
    TwwCalcTitleImageEvent OnCalcTitleImage;
    TwwTitleButtonClickEvent OnTitleButtonClick;

  protected:
    void CalcCellColors(TField* field, TGridDrawState state, bool highlight, TFont& font,
                        TColor& brush) override;
    void CalcTitleAttributes(TColumn* column, TFont& font, TColor& brush,
                             TAlignment& alignment) override;
    void DrawTitleCell(TColumn* column, const TRect& rect) override;
    void DrawColumnCell(const TRect& rect, int dataCol, TColumn* column,
                        TGridDrawState state) override;
    // Draws a check-box cell; a derived grid may draw its own boxes.
    virtual void DrawCheckBoxCell(const TRect& rect, TColumn* column, bool checked);
    void TitleClick(TColumn* column) override;
    void CellClick(TColumn* column) override;
    std::string ColumnEditText(TColumn* column) override;
    bool CanEditColumn(TColumn* column) const override;
    void StoreEditText(TColumn* column, const std::string& text) override;
    void ColumnsLaidOut() override;
    void Notification(TComponent* component, TOperation operation) override;

  private:
    void SelectedChanged(TObject* sender);
    void ApplySelected();
    void WriteSelected();
    std::optional<TwwControlType> ControlTypeOf(TColumn* column) const;

    std::unique_ptr<TStringList> selected_;
    std::unique_ptr<TwwIniAttributes> ini_;
    TImageList* titleImages_ = nullptr;
    bool titleButtons_ = false;
    TAlignment titleAlignment_ = taLeftJustify;
    int titleLines_ = 1;
    bool applyingSelected_ = false;
};

}  // namespace kz
