// The list controls: list box and combo box, with the item list that tells its control exactly
// which lines changed so that selections follow their lines.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/stdctrls.h"

namespace kz {

enum TOwnerDrawStateItem {
    odSelected,
    odGrayed,
    odDisabled,
    odChecked,
    odFocused,
    odDefault,
    odHotLight,
    odInactive,
    odNoAccel,
    odNoFocusRect,
    odReserved1,
    odReserved2,
    odComboBoxEdit
};
KZ_DECLARE_ENUM(TOwnerDrawStateItem);
using TOwnerDrawState = Set<TOwnerDrawStateItem>;

using TDrawItemEvent =
    Event<void(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State)>;
using TMeasureItemEvent = Event<void(TWinControl* Control, int Index, int& Height)>;

enum TListBoxStyle {
    lbStandard,
    lbOwnerDrawFixed,
    lbOwnerDrawVariable,
    lbVirtual,
    lbVirtualOwnerDraw
};
KZ_DECLARE_ENUM(TListBoxStyle);
enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
KZ_DECLARE_ENUM(TComboBoxStyle);

// What happened to the lines of a list control. Other covers reorderings and batches: the
// control compares the lines it knew with the present ones.
enum class TItemsChange { Inserted, Deleted, Cleared, Replaced, Exchanged, Other };

class TControlItems;

class IItemsOwner {
  public:
    virtual ~IItemsOwner() = default;
    virtual void ItemsChanged(TItemsChange change, int index, int other) = 0;
};

// The Items of list and combo boxes: a string list that reports each change to its control.
class TControlItems : public TStringList {
    KZ_CLASS(TControlItems, TStringList)
  public:
    explicit TControlItems(IItemsOwner* owner) : owner_(owner) {}
    int Add(std::string_view s) override;
    void Insert(int index, std::string_view s) override;
    void Delete(int index) override;
    void Clear() override;
    void Put(int index, std::string_view s) override;
    void PutObject(int index, TObject* object) override;
    void Exchange(int a, int b) override;

    // Where each present line was before the last Other change (by text and occurrence);
    // empty when the lines are not a reordering of the old ones.
    std::vector<int> Reordering() const;
    // Where a line ends up after such a reordering (-1 when gone), and after an exchange.
    static int Reordered(const std::vector<int>& order, int oldIndex);
    static int Exchanged(int index, int a, int b);

  protected:
    void Changed() override;

  private:
    struct TPending {
        TItemsChange change = TItemsChange::Other;
        int index = -1;
        int other = -1;
    };
    template <class F>
    void Run(TItemsChange change, int index, int other, F&& f);
    IItemsOwner* owner_;
    TPending pending_;
    std::vector<std::string> known_;
};

// Per-line state a list box keeps with each line: the selection and, for the check-list box,
// the check mark and whether the line can be checked.
struct TListItemState {
    bool Selected = false;
    TCheckBoxState State = cbUnchecked;
    bool Enabled = true;
};

class TCustomListBox : public TWinControl, public IItemsOwner {
    KZ_CLASS(TCustomListBox, TWinControl)
  public:
    explicit TCustomListBox(TComponent* owner);
    ~TCustomListBox() override;

    TStrings* Items() const { return items_.get(); }
    void SetItems(TStrings* items) { items_->Assign(items); }
    int Count() const { return items_->Count(); }
    // Single selection: the selected line. Multiple selection: the focused line; setting it
    // selects that line alone, as a click does.
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index);
    bool MultiSelect() const { return multiSelect_; }
    void SetMultiSelect(bool v);
    bool ExtendedSelect() const { return extendedSelect_; }
    void SetExtendedSelect(bool v) { extendedSelect_ = v; }
    bool Selected(int index) const;
    void SetSelected(int index, bool selected);
    int SelCount() const;
    void ClearSelection();
    void SelectAll();
    void DeleteSelected();
    void Clear() { items_->Clear(); }
    bool Sorted() const { return items_->Sorted(); }
    void SetSorted(bool v);
    TListBoxStyle Style() const { return style_; }
    void SetStyle(TListBoxStyle v);
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int v);
    int Columns() const { return columns_; }
    void SetColumns(int v);
    int TopIndex() const { return topIndex_; }
    void SetTopIndex(int v);
    bool IntegralHeight() const { return integralHeight_; }
    void SetIntegralHeight(bool v) { integralHeight_ = v; }
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle v);
    TCanvas* Canvas() { return &canvas_; }
    const std::string& ImeName() const { return imeName_; }
    void SetImeName(const std::string& v) { imeName_ = v; }
    TImeMode ImeMode() const { return imeMode_; }
    void SetImeMode(TImeMode v) { imeMode_ = v; }
    // The rectangle of a line in the client area (one column).
    TRect ItemRect(int index) const;
    // The line at a client point; -1 past the last line when existing, else Count().
    int ItemAtPos(TPoint pos, bool existing) const;

    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;

    // The user clicked a line: Ctrl toggles and Shift extends in an extended multiple
    // selection; then OnClick.
    virtual void SelectByUser(int index, TShiftState shift = {});
    // Draws a line: OnDrawItem for the owner-drawn styles, else the text.
    virtual void DrawItem(int index, TRect rect, TOwnerDrawState state);
    void KeyDown(Word& key, TShiftState shift) override;

    void ItemsChanged(TItemsChange change, int index, int other) override;

  protected:
    const TListItemState& ItemState(int index) const;
    TListItemState& ItemState(int index);
    // A line's state changed (selection, check mark): the peer redraws.
    void ItemStateChanged();

  private:
    std::unique_ptr<TControlItems> items_;
    std::vector<TListItemState> states_;
    int itemIndex_ = -1;
    int anchor_ = -1;
    bool multiSelect_ = false;
    bool extendedSelect_ = true;
    TListBoxStyle style_ = lbStandard;
    int itemHeight_ = 16;
    int columns_ = 0;
    int topIndex_ = 0;
    bool integralHeight_ = false;
    TBorderStyle borderStyle_ = bsSingle;
    std::string imeName_;
    TImeMode imeMode_ = imDontCare;
    TCanvas canvas_;
};

class TListBox : public TCustomListBox {
    KZ_CLASS(TListBox, TCustomListBox)
  public:
    using TCustomListBox::TCustomListBox;
};

// A combo box. ItemIndex and Text stay together: choosing a line shows its text, and a text
// set by the program selects the line that holds it. Only the user's actions fire OnChange
// and OnSelect, as the familiar control does.
class TCustomComboBox : public TWinControl, public IItemsOwner {
    KZ_CLASS(TCustomComboBox, TWinControl)
  public:
    explicit TCustomComboBox(TComponent* owner);
    ~TCustomComboBox() override;

    TStrings* Items() const { return items_.get(); }
    void SetItems(TStrings* items) { items_->Assign(items); }
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index);
    void SetText(const std::string& text) override;
    // The text a line shows (in the list and, when chosen, in the box): the line itself here;
    // combos that keep more than the shown text in a line say which part shows.
    virtual std::string ItemText(int index) const { return items_->Get(index); }
    // Whether the edit part refuses typing (data-aware combos that cannot change their field).
    virtual bool EditReadOnly() const { return false; }
    TComboBoxStyle Style() const { return style_; }
    void SetStyle(TComboBoxStyle v);
    int DropDownCount() const { return dropDownCount_; }
    void SetDropDownCount(int v) { dropDownCount_ = v; }
    // Width of the drop-down list in pixels; 0 or less than the box: the box's width.
    int DropDownWidth() const { return dropDownWidth_; }
    void SetDropDownWidth(int v);
    bool Sorted() const { return items_->Sorted(); }
    void SetSorted(bool v);
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int v) { maxLength_ = v; }
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int v);
    bool DroppedDown() const { return droppedDown_; }
    void SetDroppedDown(bool v);
    TCanvas* Canvas() { return &canvas_; }
    const std::string& ImeName() const { return imeName_; }
    void SetImeName(const std::string& v) { imeName_ = v; }
    TImeMode ImeMode() const { return imeMode_; }
    void SetImeMode(TImeMode v) { imeMode_ = v; }
    void Clear();

    TNotifyEvent OnChange;
    TNotifyEvent OnSelect;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;
    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;

    // The user chose a line in the list: its text is shown, OnClick, then OnSelect (OnChange
    // when there is no OnSelect).
    virtual void SelectByUser(int index);
    // The user typed in the edit part (the back end's input path): OnChange.
    virtual void TextEdited(const std::string& text);
    virtual void DrawItem(int index, TRect rect, TOwnerDrawState state);
    void KeyDown(Word& key, TShiftState shift) override;
    void KeyPress(char& key) override;

    void ItemsChanged(TItemsChange change, int index, int other) override;

  protected:
    virtual void Change();
    virtual void Select();
    bool HasEditPart() const { return style_ == csDropDown || style_ == csSimple; }

  private:
    void ShowItem(int index);
    std::unique_ptr<TControlItems> items_;
    int itemIndex_ = -1;
    TComboBoxStyle style_ = csDropDown;
    int dropDownCount_ = 8;
    int dropDownWidth_ = 0;
    int maxLength_ = 0;
    int itemHeight_ = 16;
    bool droppedDown_ = false;
    std::string imeName_;
    TImeMode imeMode_ = imDontCare;
    TCanvas canvas_;
};

class TComboBox : public TCustomComboBox {
    KZ_CLASS(TComboBox, TCustomComboBox)
  public:
    using TCustomComboBox::TCustomComboBox;
};

}  // namespace kz
