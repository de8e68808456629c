// TListView: a list of items with sub-items shown as icons, a list or report columns, with
// selection, check boxes, sorting and in-place editing of captions.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/collection.h"
#include "platform/vcl/controls.h"
#include "platform/vcl/imglist.h"

namespace kz {

class TListView;
class TListItems;

enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
KZ_DECLARE_ENUM(TViewStyle);
enum TSortType { stNone, stData, stText, stBoth };
KZ_DECLARE_ENUM(TSortType);
enum TItemChange { ctText, ctImage, ctState };
KZ_DECLARE_ENUM(TItemChange);
enum TItemState { isNone, isCut, isDropHilited, isFocused, isSelected, isActivating };
KZ_DECLARE_ENUM(TItemState);
using TItemStates = Set<TItemState>;
enum TSearchDirection { sdLeft, sdRight, sdAbove, sdBelow, sdAll };
KZ_DECLARE_ENUM(TSearchDirection);

// Column widths that size a column to its contents, or to the larger of contents and header.
constexpr int ColumnTextWidth = -1;
constexpr int ColumnHeaderWidth = -2;

class TListColumn : public TCollectionItem {
    KZ_CLASS(TListColumn, TCollectionItem)
  public:
    explicit TListColumn(TCollection* collection = nullptr);

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    int Width() const { return width_; }
    // ColumnTextWidth and ColumnHeaderWidth measure the column once; MinWidth and MaxWidth
    // (when not 0) bound the result.
    void SetWidth(int width);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);
    int MinWidth() const { return minWidth_; }
    void SetMinWidth(int v);
    int MaxWidth() const { return maxWidth_; }
    void SetMaxWidth(int v);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int v);
    int Tag = 0;

    std::string DisplayName() const override;
    void Assign(const TPersistent* src) override;
    TListView* ListView() const;

  private:
    std::string caption_;
    int width_ = 50;
    TAlignment alignment_ = taLeftJustify;
    bool autoSize_ = false;
    int minWidth_ = 0;
    int maxWidth_ = 0;
    int imageIndex_ = -1;
};

class TListColumns : public TOwnedCollection<TListColumn> {
    KZ_CLASS(TListColumns, TCollection)
  public:
    explicit TListColumns(TListView* owner);
    TListView* Owner() const { return owner_; }

  protected:
    void Update(TCollectionItem* item) override;

  private:
    TListView* owner_;
};

class TListItem : public TPersistent {
    KZ_CLASS(TListItem, TPersistent)
  public:
    explicit TListItem(TListItems* owner);
    ~TListItem() override;
    TListItem(const TListItem&) = delete;
    TListItem& operator=(const TListItem&) = delete;

    TListItems* Owner() const { return owner_; }
    TListView* ListView() const;
    int Index() const;
    // Removes the item from its list and frees it.
    void Delete();

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    // The texts of the report columns after the first.
    TStrings* SubItems() const { return subItems_.get(); }
    void SetSubItems(TStrings* items) { subItems_->Assign(items); }
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int index);
    int StateIndex() const { return stateIndex_; }
    void SetStateIndex(int index);
    int Indent() const { return indent_; }
    void SetIndent(int indent);
    bool Checked() const { return checked_; }
    void SetChecked(bool checked);
    bool Selected() const { return states_.Contains(isSelected); }
    void SetSelected(bool selected);
    bool Focused() const { return states_.Contains(isFocused); }
    void SetFocused(bool focused);
    TItemStates States() const { return states_; }
    void* Data() const { return data_; }
    void SetData(void* data);

    // Starts editing the caption in place; false when the list is read-only or OnEditing
    // refuses.
    bool EditCaption();
    void CancelEdit();
    void MakeVisible(bool partialOK);

    void Assign(const TPersistent* src) override;
    std::string GetNamePath() const override;
    void BeforeDestruction() override;

  private:
    friend class TListItems;
    friend class TListView;
    TListItems* owner_;
    std::string caption_;
    std::unique_ptr<TStringList> subItems_;
    int imageIndex_ = -1;
    int stateIndex_ = -1;
    int indent_ = 0;
    bool checked_ = false;
    TItemStates states_;
    void* data_ = nullptr;
};

class TListItems : public TPersistent {
    KZ_CLASS(TListItems, TPersistent)
  public:
    explicit TListItems(TListView* owner);
    ~TListItems() override;
    TListItems(const TListItems&) = delete;
    TListItems& operator=(const TListItems&) = delete;

    TListView* Owner() const { return owner_; }
    int Count() const { return static_cast<int>(items_.size()); }
    TListItem* Item(int index) const;
    TListItem* operator[](int index) const { return Item(index); }
    TListItem* Add();
    TListItem* Insert(int index);
    // OnDeletion runs while the item is still in the list.
    void Delete(int index);
    void Clear();
    int IndexOf(const TListItem* item) const;
    void BeginUpdate();
    void EndUpdate();
    // Copies captions, sub-items, images, check marks and data.
    void Assign(const TPersistent* src) override;
    std::string GetNamePath() const override;

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

  private:
    friend class TListView;
    friend class TListItem;
    void Remove(TListItem* item);
    TListView* owner_;
    std::vector<TListItem*> items_;  // owned
    int updateCount_ = 0;
};

using TLVChangeEvent = Event<void(TObject* Sender, TListItem* Item, TItemChange Change)>;
using TLVChangingEvent =
    Event<void(TObject* Sender, TListItem* Item, TItemChange Change, bool& AllowChange)>;
using TLVSelectItemEvent = Event<void(TObject* Sender, TListItem* Item, bool Selected)>;
using TLVDeletedEvent = Event<void(TObject* Sender, TListItem* Item)>;
using TLVCompareEvent =
    Event<void(TObject* Sender, TListItem* Item1, TListItem* Item2, intptr_t Data, int& Compare)>;
using TLVColumnClickEvent = Event<void(TObject* Sender, TListColumn* Column)>;
using TLVEditingEvent = Event<void(TObject* Sender, TListItem* Item, bool& AllowEdit)>;
using TLVEditedEvent = Event<void(TObject* Sender, TListItem* Item, std::string& S)>;
using TLVCompare = std::function<int(TListItem* Item1, TListItem* Item2, intptr_t Data)>;

class TListView : public TWinControl {
    KZ_CLASS(TListView, TWinControl)
  public:
    explicit TListView(TComponent* owner);
    ~TListView() override;

    TListColumns* Columns() const { return columns_.get(); }
    void SetColumns(TListColumns* columns) { columns_->Assign(columns); }
    TListColumn* Column(int index) const { return columns_->Items(index); }
    TListItems* Items() const { return items_.get(); }
    void SetItems(TListItems* items) { items_->Assign(items); }
    void Clear() { items_->Clear(); }

    TViewStyle ViewStyle() const { return viewStyle_; }
    void SetViewStyle(TViewStyle style);
    bool RowSelect() const { return rowSelect_; }
    void SetRowSelect(bool v);
    bool MultiSelect() const { return multiSelect_; }
    // Leaving multi-select keeps only the first selected item.
    void SetMultiSelect(bool v);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool v);
    bool HideSelection() const { return hideSelection_; }
    void SetHideSelection(bool v);
    bool GridLines() const { return gridLines_; }
    void SetGridLines(bool v);
    bool Checkboxes() const { return checkboxes_; }
    void SetCheckboxes(bool v);
    bool ColumnClick() const { return columnClick_; }
    void SetColumnClick(bool v);
    bool ShowColumnHeaders() const { return showColumnHeaders_; }
    void SetShowColumnHeaders(bool v);
    TSortType SortType() const { return sortType_; }
    // Any type but stNone sorts at once.
    void SetSortType(TSortType type);
    TImageList* LargeImages() const { return largeImages_; }
    void SetLargeImages(TImageList* images);
    TImageList* SmallImages() const { return smallImages_; }
    void SetSmallImages(TImageList* images);
    TImageList* StateImages() const { return stateImages_; }
    void SetStateImages(TImageList* images);

    // The first selected item; setting it selects the item (nullptr clears the selection).
    TListItem* Selected() const;
    void SetSelected(TListItem* item);
    int SelCount() const;
    void ClearSelection();
    void SelectAll();
    TListItem* ItemFocused() const;
    void SetItemFocused(TListItem* item);

    // Sorts with OnCompare, or by caption without it; false when there is nothing to sort.
    bool AlphaSort();
    // Sorts with compare (OnCompare with data when compare is empty).
    bool CustomSort(const TLVCompare& compare, intptr_t data);
    // The next item after start (or the first with nullptr) in a direction that has every
    // state of states.
    TListItem* GetNextItem(TListItem* start, TSearchDirection direction, TItemStates states) const;
    // An item whose caption is value (or starts with it when partial), ignoring case, searched
    // from startIndex (inclusive) or after it, wrapping to the top when wrap.
    TListItem* FindCaption(int startIndex, std::string_view value, bool partial, bool inclusive,
                           bool wrap) const;
    TListItem* FindData(int startIndex, const void* value, bool inclusive, bool wrap) const;

    // In-place editing of a caption: the editor's text is EditText while IsEditing.
    bool BeginEdit(TListItem* item);
    bool IsEditing() const { return editing_ != nullptr; }
    TListItem* EditingItem() const { return editing_; }
    const std::string& EditText() const { return editText_; }
    void SetEditText(const std::string& text);
    // Ends the edit: OnEdited may change the text, which becomes the caption.
    void EndEdit();
    void CancelEdit();

    // The user's actions: a click on an item (nullptr: on the empty area) with its shift
    // state, and a click on a column header.
    void ClickItem(TListItem* item, TShiftState shift = {});
    void ColClick(TListColumn* column);
    // The width that fits the column's texts (and its caption with header).
    int ColumnContentWidth(int index, bool header) const;

    TLVChangeEvent OnChange;
    TLVChangingEvent OnChanging;
    TLVSelectItemEvent OnSelectItem;
    TLVDeletedEvent OnDeletion;
    TLVDeletedEvent OnInsert;
    TLVCompareEvent OnCompare;
    TLVColumnClickEvent OnColumnClick;
    TLVEditingEvent OnEditing;
    TLVEditedEvent OnEdited;

    void KeyDown(Word& key, TShiftState shift) override;

  protected:
    void Notification(TComponent* component, TOperation operation) override;

  private:
    friend class TListItem;
    friend class TListItems;
    friend class TListColumns;
    // A state change of one item with its events; false when refused or already so.
    bool ChangeState(TListItem* item, TItemState state, bool on);
    bool CanChange(TListItem* item, TItemChange change);
    void ItemChanged(TListItem* item, TItemChange change);
    void ItemInserted(TListItem* item);
    void ItemDeleting(TListItem* item);
    void ItemsChanged();
    void ColumnsChanged() { Changed("Columns"); }
    void SortIf(bool wanted);
    void SetImages(TImageList*& field, TImageList* images, std::string_view name);

    std::unique_ptr<TListColumns> columns_;
    std::unique_ptr<TListItems> items_;
    TViewStyle viewStyle_ = vsIcon;
    bool rowSelect_ = false;
    bool multiSelect_ = false;
    bool readOnly_ = false;
    bool hideSelection_ = true;
    bool gridLines_ = false;
    bool checkboxes_ = false;
    bool columnClick_ = true;
    bool showColumnHeaders_ = true;
    TSortType sortType_ = stNone;
    TImageList* largeImages_ = nullptr;
    TImageList* smallImages_ = nullptr;
    TImageList* stateImages_ = nullptr;
    TListItem* editing_ = nullptr;
    std::string editText_;
    bool sorting_ = false;
};

}  // namespace kz
