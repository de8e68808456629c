// TListView with its columns and items.
#include "platform/vcl/listview.h"

#include <algorithm>

#include "platform/rtl/sysutils.h"

namespace kz {

// Each name list follows the order of its enum's declaration in the header.
KZ_DEFINE_ENUM(TViewStyle, "vsIcon", "vsSmallIcon", "vsList", "vsReport")
KZ_DEFINE_ENUM(TSortType, "stNone", "stData", "stText", "stBoth")
KZ_DEFINE_ENUM(TItemChange, "ctText", "ctImage", "ctState")
KZ_DEFINE_ENUM(TItemState, "isNone", "isCut", "isDropHilited", "isFocused", "isSelected",
               "isActivating")
KZ_DEFINE_ENUM(TSearchDirection, "sdLeft", "sdRight", "sdAbove", "sdBelow", "sdAll")

// ---- TListColumn ---------------------------------------------------------------------------

KZ_DEFINE_CLASS(TListColumn, TCollectionItem)
void TListColumn::DescribeClass(TClassBuilder<TListColumn>& b) {
    // Tag is registered without a setter.
    b.Property("Alignment", &TListColumn::Alignment, &TListColumn::SetAlignment)
        .Property("AutoSize", &TListColumn::AutoSize, &TListColumn::SetAutoSize)
        .Property("Caption", &TListColumn::Caption, &TListColumn::SetCaption)
        .Property("ImageIndex", &TListColumn::ImageIndex, &TListColumn::SetImageIndex)
        .Property("MaxWidth", &TListColumn::MaxWidth, &TListColumn::SetMaxWidth)
        .Property("MinWidth", &TListColumn::MinWidth, &TListColumn::SetMinWidth)
        .Property("Tag", &TListColumn::Tag)
        .Property("Width", &TListColumn::Width, &TListColumn::SetWidth);
}

TListColumn::TListColumn(TCollection* collection) : TCollectionItem(collection) {}

// Returns null when the column's collection is not a TListColumns or that collection has no owner.
TListView* TListColumn::ListView() const {
    auto columns = dynamic_cast<TListColumns*>(Collection());
    return columns ? columns->Owner() : nullptr;
}

void TListColumn::SetCaption(const std::string& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    Changed(false);
}

// The two sentinel widths are replaced by a measured content width; with no list view, the current
// width is kept. The result is then clamped, where a limit of 0 means no limit. With min 50 and
// max 200, a request of 30 gives 50 and one of 500 gives 200.
void TListColumn::SetWidth(int width) {
    if (width == ColumnTextWidth || width == ColumnHeaderWidth) {
        TListView* lv = ListView();
        width = lv ? lv->ColumnContentWidth(Index(), width == ColumnHeaderWidth) : width_;
    }
    if (minWidth_ > 0) width = std::max(width, minWidth_);
    if (maxWidth_ > 0) width = std::min(width, maxWidth_);
    if (width == width_) return;
    width_ = width;
    Changed(false);
}

void TListColumn::SetAlignment(TAlignment alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    Changed(false);
}

void TListColumn::SetAutoSize(bool v) {
    if (v == autoSize_) return;
    autoSize_ = v;
    Changed(false);
}

// Negative values become 0, meaning no minimum. The width is pushed up only when it is currently
// below the new minimum, and only that push fires Changed.
void TListColumn::SetMinWidth(int v) {
    minWidth_ = std::max(0, v);
    if (minWidth_ > 0 && width_ < minWidth_) SetWidth(minWidth_);
}

// Negative values become 0, meaning no maximum. The width is pulled down only when it currently
// exceeds the limit.
void TListColumn::SetMaxWidth(int v) {
    maxWidth_ = std::max(0, v);
    if (maxWidth_ > 0 && width_ > maxWidth_) SetWidth(maxWidth_);
}

void TListColumn::SetImageIndex(int v) {
    if (v == imageIndex_) return;
    imageIndex_ = v;
    Changed(false);
}

std::string TListColumn::DisplayName() const {
    return caption_.empty() ? TCollectionItem::DisplayName() : caption_;
}

// Fields are copied directly, bypassing the setters. No min or max clamping is applied, and
// Changed fires once after all fields are copied.
void TListColumn::Assign(const TPersistent* src) {
    auto c = As<TListColumn>(src);
    if (!c) {
        TCollectionItem::Assign(src);
        return;
    }
    caption_ = c->caption_;
    alignment_ = c->alignment_;
    autoSize_ = c->autoSize_;
    minWidth_ = c->minWidth_;
    maxWidth_ = c->maxWidth_;
    imageIndex_ = c->imageIndex_;
    width_ = c->width_;
    Tag = c->Tag;
    Changed(false);
}

KZ_DEFINE_CLASS(TListColumns, TCollection)
void TListColumns::DescribeClass(TClassBuilder<TListColumns>&) {}

TListColumns::TListColumns(TListView* owner)
    : TOwnedCollection<TListColumn>(owner, "Columns"), owner_(owner) {}

// The base update runs first, then the owning view's ColumnsChanged, so the view sees every change
// made to any column.
void TListColumns::Update(TCollectionItem* item) {
    TCollection::Update(item);
    if (owner_) owner_->ColumnsChanged();
}

// ---- TListItem -----------------------------------------------------------------------------

KZ_DEFINE_CLASS(TListItem, TPersistent)
void TListItem::DescribeClass(TClassBuilder<TListItem>& b) {
    b.Property("Caption", &TListItem::Caption, &TListItem::SetCaption)
        .Property("Checked", &TListItem::Checked, &TListItem::SetChecked)
        .Property("Focused", &TListItem::Focused, &TListItem::SetFocused)
        .Property("ImageIndex", &TListItem::ImageIndex, &TListItem::SetImageIndex)
        .Property("Indent", &TListItem::Indent, &TListItem::SetIndent)
        .Property("Selected", &TListItem::Selected, &TListItem::SetSelected)
        .Property("StateIndex", &TListItem::StateIndex, &TListItem::SetStateIndex)
        .ObjectProperty("SubItems", &TListItem::SubItems, &TListItem::SetSubItems);
}

TListItem::TListItem(TListItems* owner)
    : owner_(owner), subItems_(std::make_unique<TStringList>()) {
    // The list view is looked up on each notification. An item that has been removed from its list
    // (owner_ null) therefore stops notifying.
    subItems_->OnChange = TNotifyEvent::Function([this](TObject*) {
        if (TListView* lv = ListView()) lv->ItemsChanged();
    });
}

TListItem::~TListItem() = default;

// ItemDeleting runs before Remove, so OnDeletion handlers still find the item in its list.
// TListItems::Delete removes an item before freeing it, so owner_ is already null here and the
// deletion is not announced twice.
void TListItem::BeforeDestruction() {
    // Freeing an item that is still listed deletes it from its list first.
    if (owner_) {
        // A local copy is kept because Remove sets owner_ to null.
        TListItems* owner = owner_;
        TListView* lv = owner->Owner();
        if (lv) lv->ItemDeleting(this);
        owner->Remove(this);
    }
    TPersistent::BeforeDestruction();
}

TListView* TListItem::ListView() const {
    return owner_ ? owner_->Owner() : nullptr;
}

int TListItem::Index() const {
    return owner_ ? owner_->IndexOf(this) : -1;
}

// A listed item is freed by this call, so nothing may touch the item after it returns. A detached
// item is left alone.
void TListItem::Delete() {
    if (owner_) owner_->Delete(Index());
}

// A veto from OnChanging leaves the caption unchanged. The list is re-sorted only for text-based
// sort types, which can change this item's Index.
void TListItem::SetCaption(const std::string& caption) {
    if (caption == caption_) return;
    TListView* lv = ListView();
    if (lv && !lv->CanChange(this, ctText)) return;
    caption_ = caption;
    if (!lv) return;
    lv->ItemChanged(this, ctText);
    lv->SortIf(lv->sortType_ == stText || lv->sortType_ == stBoth);
}

void TListItem::SetImageIndex(int index) {
    if (index == imageIndex_) return;
    TListView* lv = ListView();
    if (lv && !lv->CanChange(this, ctImage)) return;
    imageIndex_ = index;
    if (lv) lv->ItemChanged(this, ctImage);
}

void TListItem::SetStateIndex(int index) {
    if (index == stateIndex_) return;
    TListView* lv = ListView();
    if (lv && !lv->CanChange(this, ctState)) return;
    stateIndex_ = index;
    if (lv) lv->ItemChanged(this, ctState);
}

// Unlike the other setters, this one asks no OnChanging and fires no OnChange; it only reports an
// Items change.
void TListItem::SetIndent(int indent) {
    if (indent == indent_) return;
    indent_ = indent;
    if (TListView* lv = ListView()) lv->ItemsChanged();
}

void TListItem::SetChecked(bool checked) {
    if (checked == checked_) return;
    TListView* lv = ListView();
    if (lv && !lv->CanChange(this, ctState)) return;
    checked_ = checked;
    if (lv) lv->ItemChanged(this, ctState);
}

// A detached item just flips its state bit without events. A snapshot of the item vector is
// iterated because the handlers fired by ChangeState may insert or delete items.
void TListItem::SetSelected(bool selected) {
    TListView* lv = ListView();
    if (!lv) {
        selected ? states_.Include(isSelected) : states_.Exclude(isSelected);
        return;
    }
    if (selected == Selected()) return;
    // A single-selection list lets go of the old selection first.
    if (selected && !lv->multiSelect_) {
        for (TListItem* other : std::vector<TListItem*>(owner_->items_))
            if (other != this && other->Selected()) lv->ChangeState(other, isSelected, false);
    }
    lv->ChangeState(this, isSelected, selected);
}

void TListItem::SetFocused(bool focused) {
    TListView* lv = ListView();
    if (!lv) {
        focused ? states_.Include(isFocused) : states_.Exclude(isFocused);
        return;
    }
    if (focused == Focused()) return;
    // Focus is exclusive regardless of MultiSelect, so the previous focused item loses focus
    // first.
    if (focused) {
        for (TListItem* other : std::vector<TListItem*>(owner_->items_))
            if (other != this && other->Focused()) lv->ChangeState(other, isFocused, false);
    }
    lv->ChangeState(this, isFocused, focused);
}

// The data pointer is stored without asking OnChanging. Only data-based sort types trigger a
// re-sort.
void TListItem::SetData(void* data) {
    if (data == data_) return;
    data_ = data;
    if (TListView* lv = ListView()) lv->SortIf(lv->sortType_ == stData || lv->sortType_ == stBoth);
}

bool TListItem::EditCaption() {
    TListView* lv = ListView();
    return lv && lv->BeginEdit(this);
}

void TListItem::CancelEdit() {
    TListView* lv = ListView();
    if (lv && lv->EditingItem() == this) lv->CancelEdit();
}

// The bool argument is ignored. Only a TopItem change is signalled.
void TListItem::MakeVisible(bool) {
    if (TListView* lv = ListView()) lv->Changed("TopItem");
}

// Fields are copied through the setters, so each one is subject to OnChanging and may trigger a
// re-sort. Selection and focus states are not copied.
void TListItem::Assign(const TPersistent* src) {
    auto item = As<TListItem>(src);
    if (!item) {
        TPersistent::Assign(src);
        return;
    }
    SetCaption(item->caption_);
    SetData(item->data_);
    SetImageIndex(item->imageIndex_);
    SetStateIndex(item->stateIndex_);
    SetIndent(item->indent_);
    SetChecked(item->checked_);
    subItems_->Assign(item->subItems_.get());
}

// A list whose name path is P gives P.Items[3] for the item at index 3. A detached item returns
// just its class name.
std::string TListItem::GetNamePath() const {
    if (!owner_) return ClassName();
    return owner_->GetNamePath() + "[" + std::to_string(Index()) + "]";
}

// ---- TListItems ----------------------------------------------------------------------------

KZ_DEFINE_CLASS(TListItems, TPersistent)
void TListItems::DescribeClass(TClassBuilder<TListItems>& b) {
    b.Property("Count", &TListItems::Count);
}

TListItems::TListItems(TListView* owner) : owner_(owner) {}

// owner_ is cleared before each item is freed, so BeforeDestruction neither removes the item from
// this half-destroyed list nor fires OnDeletion.
TListItems::~TListItems() {
    for (TListItem* item : items_) {
        item->owner_ = nullptr;
        TObject::Free(item);
    }
}

TListItem* TListItems::Item(int index) const {
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return items_[static_cast<size_t>(index)];
}

TListItem* TListItems::Add() {
    return Insert(Count());
}

// The index is clamped: -5 inserts at 0, and anything past Count appends. OnInsert fires after the
// item is in place.
TListItem* TListItems::Insert(int index) {
    index = std::clamp(index, 0, Count());
    auto item = New<TListItem>(this);
    items_.insert(items_.begin() + index, item);
    if (owner_) owner_->ItemInserted(item);
    return item;
}

// The index is validated first and throws when invalid, then the deletion is announced, the item
// detached and finally freed. Freeing last means BeforeDestruction finds owner_ null and does not
// notify again.
void TListItems::Delete(int index) {
    TListItem* item = Item(index);
    if (owner_) owner_->ItemDeleting(item);
    Remove(item);
    TObject::Free(item);
}

// An item that is not in the list is ignored. The item is detached but not freed, so the caller
// then owns it.
void TListItems::Remove(TListItem* item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end()) return;
    items_.erase(it);
    item->owner_ = nullptr;
    if (owner_) owner_->ItemsChanged();
}

// Every OnDeletion fires before any item is removed. BeginUpdate folds the per-item Items changes
// into one sent by EndUpdate. Pointers in gone are only compared until found, so an item that a
// handler already deleted and freed is simply skipped.
void TListItems::Clear() {
    if (items_.empty()) return;
    BeginUpdate();
    std::vector<TListItem*> gone = items_;
    if (owner_)
        for (TListItem* item : gone)
            owner_->ItemDeleting(item);
    for (TListItem* item : gone) {
        auto it = std::find(items_.begin(), items_.end(), item);
        if (it == items_.end()) continue;  // a deletion handler took it already
        items_.erase(it);
        item->owner_ = nullptr;
        TObject::Free(item);
    }
    EndUpdate();
}

int TListItems::IndexOf(const TListItem* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TListItems::BeginUpdate() {
    ++updateCount_;
}

// The update count nests. An unmatched EndUpdate is ignored, and only the outermost one reports an
// Items change.
void TListItems::EndUpdate() {
    if (updateCount_ > 0 && --updateCount_ == 0 && owner_) owner_->ItemsChanged();
}

// The try block keeps BeginUpdate and EndUpdate balanced when a setter or handler throws during
// the copy.
void TListItems::Assign(const TPersistent* src) {
    auto other = As<TListItems>(src);
    if (!other) {
        TPersistent::Assign(src);
        return;
    }
    if (other == this) return;
    BeginUpdate();
    try {
        Clear();
        for (TListItem* item : other->items_)
            Add()->Assign(item);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

std::string TListItems::GetNamePath() const {
    std::string path = owner_ ? owner_->GetNamePath() : std::string();
    return path.empty() ? "Items" : path + ".Items";
}

// ---- TListView -----------------------------------------------------------------------------

KZ_DEFINE_CLASS(TListView, TWinControl)
void TListView::DescribeClass(TClassBuilder<TListView>& b) {
    b.ObjectProperty("Columns", &TListView::Columns, &TListView::SetColumns)
        .Property("Checkboxes", &TListView::Checkboxes, &TListView::SetCheckboxes)
        .Property("ColumnClick", &TListView::ColumnClick, &TListView::SetColumnClick)
        .Property("GridLines", &TListView::GridLines, &TListView::SetGridLines)
        .Property("HideSelection", &TListView::HideSelection, &TListView::SetHideSelection)
        .ObjectProperty("Items", &TListView::Items, &TListView::SetItems)
        .ObjectProperty("LargeImages", &TListView::LargeImages, &TListView::SetLargeImages)
        .Property("MultiSelect", &TListView::MultiSelect, &TListView::SetMultiSelect)
        .Property("ReadOnly", &TListView::ReadOnly, &TListView::SetReadOnly)
        .Property("RowSelect", &TListView::RowSelect, &TListView::SetRowSelect)
        .Property("ShowColumnHeaders", &TListView::ShowColumnHeaders,
                  &TListView::SetShowColumnHeaders)
        .ObjectProperty("SmallImages", &TListView::SmallImages, &TListView::SetSmallImages)
        .Property("SortType", &TListView::SortType, &TListView::SetSortType)
        .ObjectProperty("StateImages", &TListView::StateImages, &TListView::SetStateImages)
        .Property("ViewStyle", &TListView::ViewStyle, &TListView::SetViewStyle)
        .EventProperty("OnChange", &TListView::OnChange)
        .EventProperty("OnChanging", &TListView::OnChanging)
        .EventProperty("OnColumnClick", &TListView::OnColumnClick)
        .EventProperty("OnCompare", &TListView::OnCompare)
        .EventProperty("OnDeletion", &TListView::OnDeletion)
        .EventProperty("OnEdited", &TListView::OnEdited)
        .EventProperty("OnEditing", &TListView::OnEditing)
        .EventProperty("OnInsert", &TListView::OnInsert)
        .EventProperty("OnSelectItem", &TListView::OnSelectItem);
}

TListView::TListView(TComponent* owner)
    : TWinControl(owner),
      columns_(std::make_unique<TListColumns>(this)),
      items_(std::make_unique<TListItems>(this)) {
    // A new list view starts at 250 by 150, is a tab stop and uses the window color.
    SetBounds(0, 0, 250, 150);
    SetTabStop(true);
    SetColor(clWindow);
}

TListView::~TListView() {
    // Items and columns go quietly: no handler should see a half-destroyed list.
    editing_ = nullptr;
    // With owner_ null, neither TListItems nor the items' BeforeDestruction can call back into
    // this view while items_ is being reset.
    items_->owner_ = nullptr;
    items_.reset();
    columns_.reset();
}

void TListView::SetViewStyle(TViewStyle style) {
    if (style == viewStyle_) return;
    viewStyle_ = style;
    Changed("ViewStyle");
}

void TListView::SetRowSelect(bool v) {
    if (v == rowSelect_) return;
    rowSelect_ = v;
    Changed("RowSelect");
}

void TListView::SetMultiSelect(bool v) {
    if (v == multiSelect_) return;
    multiSelect_ = v;
    // When MultiSelect is turned off, the first selected item in list order stays selected and the
    // others are deselected, each firing the usual events.
    if (!v) {
        bool first = true;
        for (TListItem* item : std::vector<TListItem*>(items_->items_)) {
            if (!item->Selected()) continue;
            if (!first) ChangeState(item, isSelected, false);
            first = false;
        }
    }
    Changed("MultiSelect");
}

void TListView::SetReadOnly(bool v) {
    if (v == readOnly_) return;
    readOnly_ = v;
    Changed("ReadOnly");
}

void TListView::SetHideSelection(bool v) {
    if (v == hideSelection_) return;
    hideSelection_ = v;
    Changed("HideSelection");
}

void TListView::SetGridLines(bool v) {
    if (v == gridLines_) return;
    gridLines_ = v;
    Changed("GridLines");
}

void TListView::SetCheckboxes(bool v) {
    if (v == checkboxes_) return;
    checkboxes_ = v;
    Changed("Checkboxes");
}

void TListView::SetColumnClick(bool v) {
    if (v == columnClick_) return;
    columnClick_ = v;
    Changed("ColumnClick");
}

void TListView::SetShowColumnHeaders(bool v) {
    if (v == showColumnHeaders_) return;
    showColumnHeaders_ = v;
    Changed("ShowColumnHeaders");
}

void TListView::SetSortType(TSortType type) {
    if (type == sortType_) return;
    sortType_ = type;
    // Changed fires before the sort. Switching to stNone leaves the current order in place.
    Changed("SortType");
    SortIf(type != stNone);
}

// The free notification lets Notification clear the field when the image list is destroyed. The
// old list's notification is removed so a detached list no longer reports here.
void TListView::SetImages(TImageList*& field, TImageList* images, std::string_view name) {
    if (field == images) return;
    if (field) field->RemoveFreeNotification(this);
    field = images;
    if (images) images->FreeNotification(this);
    Changed(name);
}

void TListView::SetLargeImages(TImageList* images) {
    SetImages(largeImages_, images, "LargeImages");
}
void TListView::SetSmallImages(TImageList* images) {
    SetImages(smallImages_, images, "SmallImages");
}
void TListView::SetStateImages(TImageList* images) {
    SetImages(stateImages_, images, "StateImages");
}

void TListView::Notification(TComponent* component, TOperation operation) {
    TWinControl::Notification(component, operation);
    if (operation != opRemove) return;
    // The checks are independent because one image list may fill several of the three slots.
    if (component == largeImages_) largeImages_ = nullptr;
    if (component == smallImages_) smallImages_ = nullptr;
    if (component == stateImages_) stateImages_ = nullptr;
}

// Returns the first selected item in list order.
TListItem* TListView::Selected() const {
    return GetNextItem(nullptr, sdAll, {isSelected});
}

void TListView::SetSelected(TListItem* item) {
    if (item) {
        item->SetSelected(true);
        return;
    }
    ClearSelection();
}

int TListView::SelCount() const {
    return static_cast<int>(std::count_if(items_->items_.begin(), items_->items_.end(),
                                          [](const TListItem* i) { return i->Selected(); }));
}

void TListView::ClearSelection() {
    for (TListItem* item : std::vector<TListItem*>(items_->items_))
        if (item->Selected()) ChangeState(item, isSelected, false);
}

void TListView::SelectAll() {
    // In single-selection mode this does nothing.
    if (!multiSelect_) return;
    for (TListItem* item : std::vector<TListItem*>(items_->items_))
        if (!item->Selected()) ChangeState(item, isSelected, true);
}

TListItem* TListView::ItemFocused() const {
    return GetNextItem(nullptr, sdAll, {isFocused});
}

void TListView::SetItemFocused(TListItem* item) {
    if (item) {
        item->SetFocused(true);
        return;
    }
    if (TListItem* focused = ItemFocused()) focused->SetFocused(false);
}

bool TListView::CanChange(TListItem* item, TItemChange change) {
    // During destruction every change is allowed without asking the OnChanging handlers.
    if (IsDestroying()) return true;
    bool allow = true;
    OnChanging(this, item, change, allow);
    return allow;
}

void TListView::ItemChanged(TListItem* item, TItemChange change) {
    if (IsDestroying()) return;
    OnChange(this, item, change);
    ItemsChanged();
}

// Returns false when the item already has that state or OnChanging vetoes the change. During
// destruction the bit changes without any events. OnSelectItem fires only for isSelected, while
// Changed("Selection") fires for focus too.
bool TListView::ChangeState(TListItem* item, TItemState state, bool on) {
    if (item->states_.Contains(state) == on) return false;
    if (!CanChange(item, ctState)) return false;
    on ? item->states_.Include(state) : item->states_.Exclude(state);
    if (IsDestroying()) return true;
    OnChange(this, item, ctState);
    if (state == isSelected) OnSelectItem(this, item, on);
    Changed("Selection");
    return true;
}

void TListView::ItemInserted(TListItem* item) {
    OnInsert(this, item);
    ItemsChanged();
}

void TListView::ItemDeleting(TListItem* item) {
    // Deleting the item being edited ends the edit without OnEdited.
    if (editing_ == item) {
        editing_ = nullptr;
        Changed("Editing");
    }
    if (!IsDestroying()) OnDeletion(this, item);
}

void TListView::ItemsChanged() {
    // items_ is checked because it is null once the destructor has reset it. While TListItems is
    // inside BeginUpdate, the change is held back for EndUpdate.
    if (items_ && items_->updateCount_ == 0) Changed("Items");
}

void TListView::SortIf(bool wanted) {
    // sorting_ stops a caption or data change made during a sort from starting a nested sort.
    if (wanted && !sorting_) AlphaSort();
}

bool TListView::AlphaSort() {
    return CustomSort({}, 0);
}

// With fewer than two items, this returns true with no events. An explicit compare wins, then
// OnCompare; otherwise captions are compared ignoring case, with a case-sensitive tiebreak, so
// "apple" and "Apple" are ordered by CompareStr. stable_sort keeps equal items in their old order.
// If the comparison throws, sorting_ is reset and no Items change is sent.
bool TListView::CustomSort(const TLVCompare& compare, intptr_t data) {
    if (items_->items_.size() < 2) return true;
    sorting_ = true;
    auto byDefault = [this](TListItem* a, TListItem* b, intptr_t d) {
        if (OnCompare) {
            int result = 0;
            OnCompare(this, a, b, d, result);
            return result;
        }
        int result = CompareText(a->caption_, b->caption_);
        return result != 0 ? result : CompareStr(a->caption_, b->caption_);
    };
    try {
        std::stable_sort(items_->items_.begin(), items_->items_.end(),
                         [&](TListItem* a, TListItem* b) {
                             return (compare ? compare(a, b, data) : byDefault(a, b, data)) < 0;
                         });
    } catch (...) {
        sorting_ = false;
        throw;
    }
    sorting_ = false;
    ItemsChanged();
    return true;
}

// isNone is dropped from the requested states, and an item matches when it has every remaining
// one. sdAbove and sdLeft search backward; the other directions search forward. The start item
// itself is skipped. With 5 items and start index 2, sdAbove checks indices 1 and 0. A start not
// in the list gives IndexOf -1, so a forward search begins at 0 and a backward one finds nothing.
TListItem* TListView::GetNextItem(TListItem* start, TSearchDirection direction,
                                  TItemStates states) const {
    states.Exclude(isNone);
    const auto& list = items_->items_;
    int n = static_cast<int>(list.size());
    int step = direction == sdAbove || direction == sdLeft ? -1 : 1;
    int i = start ? items_->IndexOf(start) : (step > 0 ? -1 : n);
    for (i += step; i >= 0 && i < n; i += step) {
        TListItem* item = list[static_cast<size_t>(i)];
        if ((item->states_ * states) == states) return item;
    }
    return nullptr;
}

// Both partial (prefix) and full matching ignore case.
TListItem* TListView::FindCaption(int startIndex, std::string_view value, bool partial,
                                  bool inclusive, bool wrap) const {
    const auto& list = items_->items_;
    int n = static_cast<int>(list.size());
    auto matches = [&](const TListItem* item) {
        if (!partial) return SameText(item->caption_, value);
        return item->caption_.size() >= value.size() &&
               SameText(std::string_view(item->caption_).substr(0, value.size()), value);
    };
    // Without inclusive, the search begins after startIndex, and a negative start is clamped to 0.
    // With 5 items, startIndex 3, not inclusive and wrap set, index 4 is checked first, then 0 to
    // 3.
    int from = std::max(0, inclusive ? startIndex : startIndex + 1);
    for (int i = from; i < n; ++i)
        if (matches(list[static_cast<size_t>(i)])) return list[static_cast<size_t>(i)];
    if (wrap)
        for (int i = 0; i < std::min(from, n); ++i)
            if (matches(list[static_cast<size_t>(i)])) return list[static_cast<size_t>(i)];
    return nullptr;
}

// Data is matched by pointer equality, using the same start and wrap rules as FindCaption.
TListItem* TListView::FindData(int startIndex, const void* value, bool inclusive, bool wrap) const {
    const auto& list = items_->items_;
    int n = static_cast<int>(list.size());
    int from = std::max(0, inclusive ? startIndex : startIndex + 1);
    for (int i = from; i < n; ++i)
        if (list[static_cast<size_t>(i)]->data_ == value) return list[static_cast<size_t>(i)];
    if (wrap)
        for (int i = 0; i < std::min(from, n); ++i)
            if (list[static_cast<size_t>(i)]->data_ == value) return list[static_cast<size_t>(i)];
    return nullptr;
}

bool TListView::BeginEdit(TListItem* item) {
    // Refuses a null item, a read-only view and an item from another list.
    if (!item || readOnly_ || item->ListView() != this) return false;
    // An edit already in progress is committed before OnEditing is asked, even if the new edit is
    // then refused.
    if (editing_) EndEdit();
    bool allow = true;
    OnEditing(this, item, allow);
    if (!allow) return false;
    editing_ = item;
    editText_ = item->caption_;
    Changed("Editing");
    return true;
}

void TListView::SetEditText(const std::string& text) {
    if (!editing_) return;
    editText_ = text;
}

// editing_ is cleared before any handler runs, so a nested EndEdit does nothing. The text is
// applied only if the item is still listed. It goes through SetCaption, so OnChanging can veto it
// and a text sort may move the item.
void TListView::EndEdit() {
    if (!editing_) return;
    TListItem* item = editing_;
    editing_ = nullptr;
    std::string text = editText_;
    Changed("Editing");
    OnEdited(this, item, text);
    if (items_->IndexOf(item) >= 0) item->SetCaption(text);
}

void TListView::CancelEdit() {
    // The edited text is discarded without calling OnEdited.
    if (!editing_) return;
    editing_ = nullptr;
    Changed("Editing");
}

// Ctrl and Shift count only in multi-select mode, and Ctrl takes precedence when both are held. A
// click on no item clears the selection unless Ctrl is held. Click fires in every case.
void TListView::ClickItem(TListItem* item, TShiftState shift) {
    if (item && item->ListView() != this) return;
    bool ctrl = multiSelect_ && shift.Contains(ssCtrl);
    bool range = multiSelect_ && shift.Contains(ssShift);
    if (!item) {
        if (!ctrl) ClearSelection();
    } else if (ctrl) {
        item->SetSelected(!item->Selected());
        item->SetFocused(true);
    } else if (range) {
        // The range runs from the focused item to the clicked one, inclusive. With focus at 2, a
        // Shift-click on 5 selects 2 to 5 and deselects the rest. Focus then moves to the clicked
        // item, which becomes the next anchor.
        TListItem* anchor = ItemFocused() ? ItemFocused() : item;
        int a = std::min(anchor->Index(), item->Index());
        int b = std::max(anchor->Index(), item->Index());
        for (TListItem* other : std::vector<TListItem*>(items_->items_)) {
            int i = other->Index();
            if ((i < a || i > b) && other->Selected()) ChangeState(other, isSelected, false);
        }
        for (int i = a; i <= b; ++i)
            ChangeState(items_->Item(i), isSelected, true);
        item->SetFocused(true);
    } else {
        for (TListItem* other : std::vector<TListItem*>(items_->items_))
            if (other != item && other->Selected()) ChangeState(other, isSelected, false);
        item->SetSelected(true);
        item->SetFocused(true);
    }
    Click();
}

void TListView::ColClick(TListColumn* column) {
    if (columnClick_ && column) OnColumnClick(this, column);
}

// Column 0 measures captions, and column k measures sub-item k-1; items with no such sub-item are
// skipped. Text is measured on a fresh canvas using the view's font. An empty list measured
// without the header gives 0.
int TListView::ColumnContentWidth(int index, bool header) const {
    TCanvas canvas;
    canvas.Font.Assign(Font());
    // Room for the cell margins on both sides.
    constexpr int margin = 12;
    int width = 0;
    for (const TListItem* item : items_->items_) {
        const std::string* text = nullptr;
        if (index == 0)
            text = &item->caption_;
        else if (index - 1 < item->subItems_->Count())
            text = &item->subItems_->Get(index - 1);
        if (text) width = std::max(width, canvas.TextWidth(*text) + margin);
    }
    if (header && index >= 0 && index < columns_->Count())
        width = std::max(width, canvas.TextWidth(columns_->Items(index)->Caption()) + margin);
    return width;
}

void TListView::KeyDown(Word& key, TShiftState shift) {
    // The base handler runs first, and a key it sets to 0 is treated as consumed.
    TWinControl::KeyDown(key, shift);
    int n = items_->Count();
    if (key == 0 || n == 0) return;
    TListItem* focused = ItemFocused();
    // With no focused item, current is -1, so Up gives max(0,-2) = 0 and Down gives 0. With 3
    // items and focus on the last, Down stays at index 2.
    int current = focused ? focused->Index() : -1;
    int target = -1;
    switch (key) {
        case VK_UP:
            target = std::max(0, current - 1);
            break;
        case VK_DOWN:
            target = std::min(n - 1, current + 1);
            break;
        case VK_HOME:
            target = 0;
            break;
        case VK_END:
            target = n - 1;
            break;
        case VK_SPACE:
            // Space toggles the check only when checkboxes are shown and an item has focus.
            if (checkboxes_ && focused) focused->SetChecked(!focused->Checked());
            return;
        case VK_F2:
            if (focused) focused->EditCaption();
            return;
        default:
            return;
    }
    TListItem* item = items_->Item(target);
    // Keyboard navigation always leaves just the target selected, whatever the MultiSelect
    // setting.
    for (TListItem* other : std::vector<TListItem*>(items_->items_))
        if (other != item && other->Selected()) ChangeState(other, isSelected, false);
    item->SetSelected(true);
    item->SetFocused(true);
}

}  // namespace kz
