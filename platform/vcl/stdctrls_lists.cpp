// The item list of the list controls, and the list box.
#include <algorithm>
#include <deque>
#include <map>

#include "platform/rtl/sysutils.h"
#include "platform/vcl/stdctrls.h"

namespace kz {

// Keeps a list box's per-line state in step with its lines. TControlItems wraps each editing call
// of the string list in Run, which records what the call is about to do. Any Changed raised while
// the call runs reads that record, applies the same edit to known_ (a copy of the lines as last
// reported) and passes the change to the owner's ItemsChanged. TCustomListBox is such an owner: it
// inserts, erases, swaps or permutes states_ and moves itemIndex_ and anchor_ the same way, so a
// selection follows its line. A change without detail arrives as Other, and the owner then matches
// the lines it knew against the present ones through Reordering.
KZ_DEFINE_ENUM(TOwnerDrawStateItem, "odSelected", "odGrayed", "odDisabled", "odChecked",
               "odFocused", "odDefault", "odHotLight", "odInactive", "odNoAccel", "odNoFocusRect",
               "odReserved1", "odReserved2", "odComboBoxEdit")
KZ_DEFINE_ENUM(TListBoxStyle, "lbStandard", "lbOwnerDrawFixed", "lbOwnerDrawVariable", "lbVirtual",
               "lbVirtualOwnerDraw")
KZ_DEFINE_ENUM(TComboBoxStyle, "csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed",
               "csOwnerDrawVariable")

// ---- TControlItems -------------------------------------------------------------------------

KZ_DEFINE_CLASS(TControlItems, TStringList)
void TControlItems::DescribeClass(TClassBuilder<TControlItems>&) {}

// The pending detail is saved and restored around f, also when f throws, so a nested Run or a
// failed edit leaves the outer record as it was; after f returns, a Changed raised outside any Run
// sees the default, Other.
template <class F>
void TControlItems::Run(TItemsChange change, int index, int other, F&& f) {
    TPending saved = pending_;
    pending_ = {change, index, other};
    try {
        f();
    } catch (...) {
        pending_ = saved;
        throw;
    }
    pending_ = saved;
}

int TControlItems::Add(std::string_view s) {
    int index = Count();
    // A sorted list inserts at the position Find reports, so the recorded index is taken from Find
    // too; an unsorted list appends at index Count().
    if (Sorted()) Find(s, index);
    // result starts at the predicted index and is overwritten by whatever the base Add returns.
    int result = index;
    Run(TItemsChange::Inserted, index, -1, [&] { result = TStringList::Add(s); });
    return result;
}

void TControlItems::Insert(int index, std::string_view s) {
    Run(TItemsChange::Inserted, index, -1, [&] { TStringList::Insert(index, s); });
}

void TControlItems::Delete(int index) {
    Run(TItemsChange::Deleted, index, -1, [&] { TStringList::Delete(index); });
}

void TControlItems::Clear() {
    Run(TItemsChange::Cleared, -1, -1, [&] { TStringList::Clear(); });
}

void TControlItems::Put(int index, std::string_view s) {
    Run(TItemsChange::Replaced, index, -1, [&] { TStringList::Put(index, s); });
}

void TControlItems::PutObject(int index, TObject* object) {
    Run(TItemsChange::Replaced, index, -1, [&] { TStringList::PutObject(index, object); });
}

void TControlItems::Exchange(int a, int b) {
    Run(TItemsChange::Exchanged, a, b, [&] { TStringList::Exchange(a, b); });
}

void TControlItems::Changed() {
    TPending p = pending_;
    // Only the one notification of the operation carries its detail.
    pending_ = {};
    // Cleared and Other carry index -1; clamping to 0 keeps i a valid size_t, and only the cases
    // that carry a real index use it.
    size_t i = static_cast<size_t>(std::max(p.index, 0));
    switch (p.change) {
        case TItemsChange::Inserted:
            // known_ mirrors the lines as the owner last saw them; each detailed case repeats the
            // edit on it, reading any new text from the list itself.
            known_.insert(known_.begin() + static_cast<ptrdiff_t>(i), Get(p.index));
            break;
        case TItemsChange::Deleted:
            known_.erase(known_.begin() + static_cast<ptrdiff_t>(i));
            break;
        case TItemsChange::Cleared:
            known_.clear();
            break;
        case TItemsChange::Replaced:
            known_[i] = Get(p.index);
            break;
        case TItemsChange::Exchanged:
            std::swap(known_[i], known_[static_cast<size_t>(p.other)]);
            break;
        case TItemsChange::Other:
            break;
    }
    // The owner is told before known_ is refreshed for Other, because its Reordering compares
    // known_, still holding the old lines, with the present ones.
    owner_->ItemsChanged(p.change, p.index, p.other);
    if (p.change == TItemsChange::Other) known_ = ToVector();
    // The base notification comes last, once the owner's state already matches the lines.
    TStringList::Changed();
}

// Matches each present line with the earliest unused old position of the same text. Example:
// known_ {"b","a","b"}, present {"a","b","b"}: where holds b→{0,2} and a→{1}, giving order
// {1,0,2}, so order[new] is the old index. A different count, a new text, or a text occurring more
// often than before yields empty.
std::vector<int> TControlItems::Reordering() const {
    if (static_cast<int>(known_.size()) != Count()) return {};
    std::map<std::string, std::deque<int>> where;
    for (size_t i = 0; i < known_.size(); ++i)
        where[known_[i]].push_back(static_cast<int>(i));
    std::vector<int> order;
    order.reserve(known_.size());
    for (int i = 0; i < Count(); ++i) {
        auto it = where.find(Get(i));
        if (it == where.end() || it->second.empty()) return {};
        order.push_back(it->second.front());
        it->second.pop_front();
    }
    return order;
}

// Inverse lookup in order: with order {1,0,2}, old index 0 is found at position 1, which is its
// new index; -1 when it is absent.
int TControlItems::Reordered(const std::vector<int>& order, int oldIndex) {
    auto it = std::find(order.begin(), order.end(), oldIndex);
    return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

// a maps to b, b to a, and any other index, -1 included, stays as it is.
int TControlItems::Exchanged(int index, int a, int b) {
    return index == a ? b : index == b ? a : index;
}

namespace {
// The styles for which DrawItem hands painting over to OnDrawItem.
bool IsOwnerDraw(TListBoxStyle style) {
    return style == lbOwnerDrawFixed || style == lbOwnerDrawVariable || style == lbVirtualOwnerDraw;
}
}  // namespace

// ---- TCustomListBox ------------------------------------------------------------------------

KZ_DEFINE_CLASS(TCustomListBox, TWinControl)
void TCustomListBox::DescribeClass(TClassBuilder<TCustomListBox>& b) {
    // SelCount is registered with a getter only; the other properties pair a getter with a setter.
    b.ObjectProperty("Items", &TCustomListBox::Items, &TCustomListBox::SetItems)
        .Property("ItemIndex", &TCustomListBox::ItemIndex, &TCustomListBox::SetItemIndex)
        .Property("MultiSelect", &TCustomListBox::MultiSelect, &TCustomListBox::SetMultiSelect)
        .Property("ExtendedSelect", &TCustomListBox::ExtendedSelect,
                  &TCustomListBox::SetExtendedSelect)
        .Property("Sorted", &TCustomListBox::Sorted, &TCustomListBox::SetSorted)
        .Property("Style", &TCustomListBox::Style, &TCustomListBox::SetStyle)
        .Property("ItemHeight", &TCustomListBox::ItemHeight, &TCustomListBox::SetItemHeight)
        .Property("Columns", &TCustomListBox::Columns, &TCustomListBox::SetColumns)
        .Property("TopIndex", &TCustomListBox::TopIndex, &TCustomListBox::SetTopIndex)
        .Property("IntegralHeight", &TCustomListBox::IntegralHeight,
                  &TCustomListBox::SetIntegralHeight)
        .Property("BorderStyle", &TCustomListBox::BorderStyle, &TCustomListBox::SetBorderStyle,
                  &TypeInfoBorderStyle())
        .Property("SelCount", &TCustomListBox::SelCount)
        .Property("ImeName", &TCustomListBox::ImeName, &TCustomListBox::SetImeName)
        .Property("ImeMode", &TCustomListBox::ImeMode, &TCustomListBox::SetImeMode)
        .EventProperty("OnDrawItem", &TCustomListBox::OnDrawItem)
        .EventProperty("OnMeasureItem", &TCustomListBox::OnMeasureItem);
}

// The control creates its own item list with itself as owner, so every edit of Items reaches
// ItemsChanged.
TCustomListBox::TCustomListBox(TComponent* owner)
    : TWinControl(owner), items_(std::make_unique<TControlItems>(this)) {
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 121, 97);
}

TCustomListBox::~TCustomListBox() = default;

// Bounds are checked against the item count, so states_ must hold exactly one entry per line; an
// out-of-range index throws EListError.
const TListItemState& TCustomListBox::ItemState(int index) const {
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return states_[static_cast<size_t>(index)];
}

TListItemState& TCustomListBox::ItemState(int index) {
    // Reuses the const overload's check; the reference it returns points into states_ of this
    // non-const object.
    return const_cast<TListItemState&>(std::as_const(*this).ItemState(index));
}

void TCustomListBox::ItemStateChanged() {
    Changed("Selection");
}

void TCustomListBox::ItemsChanged(TItemsChange change, int index, int other) {
    // Cleared and Other pass -1; clamping keeps at a valid iterator, and only Inserted and Deleted
    // use it.
    auto at = states_.begin() + std::max(index, 0);
    switch (change) {
        case TItemsChange::Inserted:
            states_.insert(at, TListItemState{});
            // itemIndex_ and anchor_ at or after the new line move down by one; -1 stays as long
            // as index is not negative.
            if (itemIndex_ >= index) ++itemIndex_;
            if (anchor_ >= index) ++anchor_;
            break;
        case TItemsChange::Deleted:
            states_.erase(at);
            itemIndex_ = itemIndex_ == index  ? -1
                         : itemIndex_ > index ? itemIndex_ - 1
                                              : itemIndex_;
            anchor_ = anchor_ == index ? -1 : anchor_ > index ? anchor_ - 1 : anchor_;
            break;
        case TItemsChange::Cleared:
            states_.clear();
            itemIndex_ = anchor_ = -1;
            // Clearing also resets the scroll position to the first line.
            topIndex_ = 0;
            break;
        case TItemsChange::Replaced:
            // The text changed but the line stayed, so its selection and check state stay with it.
            break;
        case TItemsChange::Exchanged:
            std::swap(states_[static_cast<size_t>(index)], states_[static_cast<size_t>(other)]);
            itemIndex_ = TControlItems::Exchanged(itemIndex_, index, other);
            anchor_ = TControlItems::Exchanged(anchor_, index, other);
            break;
        case TItemsChange::Other: {
            // For a permutation, moved[new] takes states_[order[new]], so each state travels with
            // its text, and itemIndex_ and anchor_ follow through Reordered.
            std::vector<int> order = items_->Reordering();
            if (order.size() == states_.size() && !order.empty()) {
                std::vector<TListItemState> moved;
                for (int from : order)
                    moved.push_back(states_[static_cast<size_t>(from)]);
                states_ = std::move(moved);
                if (itemIndex_ >= 0) itemIndex_ = TControlItems::Reordered(order, itemIndex_);
                if (anchor_ >= 0) anchor_ = TControlItems::Reordered(order, anchor_);
            } else if (static_cast<int>(states_.size()) != Count()) {
                // Not a permutation and a different count: every state is reset and the selection
                // is lost; with the same count but changed texts, the states stay in place.
                states_.assign(static_cast<size_t>(Count()), TListItemState{});
                itemIndex_ = anchor_ = -1;
            }
            break;
        }
    }
    // Items is announced only outside a BeginUpdate block.
    if (items_->UpdateCount() == 0) Changed("Items");
}

void TCustomListBox::SetItemIndex(int index) {
    // Any out-of-range index, like -1, means no selection.
    if (index < -1 || index >= Count()) index = -1;
    // In multiple selection, setting the index selects that line alone, makes it the Shift anchor
    // and notifies even when the index is unchanged; single selection returns early for an
    // unchanged index.
    if (multiSelect_) {
        for (auto& s : states_)
            s.Selected = false;
        if (index >= 0) states_[static_cast<size_t>(index)].Selected = true;
        anchor_ = index;
    } else if (index == itemIndex_) {
        return;
    }
    itemIndex_ = index;
    Changed("ItemIndex");
    ItemStateChanged();
}

void TCustomListBox::SetMultiSelect(bool v) {
    if (v == multiSelect_) return;
    multiSelect_ = v;
    for (auto& s : states_)
        s.Selected = false;
    // Entering multiple selection carries the single selected line over as the only set flag; on
    // leaving, the flags are cleared and itemIndex_ remains the selection.
    if (v && itemIndex_ >= 0) states_[static_cast<size_t>(itemIndex_)].Selected = true;
    Changed("MultiSelect");
}

bool TCustomListBox::Selected(int index) const {
    const TListItemState& s = ItemState(index);
    // ItemState validates index and throws when it is out of range; single selection ignores the
    // flags and compares with itemIndex_.
    return multiSelect_ ? s.Selected : index == itemIndex_;
}

void TCustomListBox::SetSelected(int index, bool selected) {
    TListItemState& s = ItemState(index);
    // In single selection, selecting a line moves itemIndex_ there, and deselecting clears it only
    // when that line was the selected one.
    if (multiSelect_) {
        s.Selected = selected;
    } else if (selected) {
        itemIndex_ = index;
    } else if (itemIndex_ == index) {
        itemIndex_ = -1;
    }
    ItemStateChanged();
}

int TCustomListBox::SelCount() const {
    // Single selection has either one selected line or none.
    if (!multiSelect_) return itemIndex_ >= 0 ? 1 : 0;
    return static_cast<int>(
        std::count_if(states_.begin(), states_.end(), [](const auto& s) { return s.Selected; }));
}

void TCustomListBox::ClearSelection() {
    for (auto& s : states_)
        s.Selected = false;
    // In multiple selection itemIndex_ is the focused line, so it is kept.
    if (!multiSelect_) itemIndex_ = -1;
    ItemStateChanged();
}

void TCustomListBox::SelectAll() {
    // Without multiple selection there is nothing to select in bulk.
    if (!multiSelect_) return;
    for (auto& s : states_)
        s.Selected = true;
    ItemStateChanged();
}

void TCustomListBox::DeleteSelected() {
    items_->BeginUpdate();
    // Walking from the end means deleting line i never shifts the lower indices still to be
    // visited; while the update bracket is open, ItemsChanged skips the per-line Items
    // announcement.
    for (int i = Count() - 1; i >= 0; --i)
        if (Selected(i)) items_->Delete(i);
    items_->EndUpdate();
}

void TCustomListBox::SetSorted(bool v) {
    if (v == Sorted()) return;
    items_->SetSorted(v);
    Changed("Sorted");
}

void TCustomListBox::SetStyle(TListBoxStyle v) {
    if (v == style_) return;
    style_ = v;
    Changed("Style");
}

void TCustomListBox::SetItemHeight(int v) {
    // Zero or negative heights are ignored.
    if (v <= 0 || v == itemHeight_) return;
    itemHeight_ = v;
    Changed("ItemHeight");
}

void TCustomListBox::SetColumns(int v) {
    // Negative column counts are ignored.
    if (v < 0 || v == columns_) return;
    columns_ = v;
    Changed("Columns");
}

void TCustomListBox::SetTopIndex(int v) {
    // The index is clamped to the last line, or to 0 for an empty list. Example: 5 lines, v 9 → 4.
    v = std::clamp(v, 0, std::max(0, Count() - 1));
    if (v == topIndex_) return;
    topIndex_ = v;
    Changed("TopIndex");
}

void TCustomListBox::SetBorderStyle(TBorderStyle v) {
    if (v == borderStyle_) return;
    borderStyle_ = v;
    Changed("BorderStyle");
}

TRect TCustomListBox::ItemRect(int index) const {
    // Rows are counted from topIndex_, so lines scrolled above the view get negative tops.
    // Example: index 3, topIndex_ 1, height 16 → top 32, bottom 48.
    int top = (index - topIndex_) * itemHeight_;
    return Rect(0, top, ClientWidth(), top + itemHeight_);
}

int TCustomListBox::ItemAtPos(TPoint pos, bool existing) const {
    // Example: Y 40, height 16, topIndex_ 2 → 2 + 40/16 = 4; max(1, …) keeps the division defined.
    int index = pos.Y < 0 ? -1 : topIndex_ + pos.Y / std::max(1, itemHeight_);
    if (pos.X < 0 || pos.X >= ClientWidth() || index < 0 || index >= Count())
        return existing ? -1 : Count();
    return index;
}

void TCustomListBox::SelectByUser(int index, TShiftState shift) {
    // An invalid index returns before Click.
    if (index < 0 || index >= Count()) return;
    if (!multiSelect_) {
        SetItemIndex(index);
    } else if (!extendedSelect_ || shift.Contains(ssCtrl)) {
        TListItemState& s = states_[static_cast<size_t>(index)];
        s.Selected = !s.Selected;
        itemIndex_ = anchor_ = index;
        Changed("ItemIndex");
        ItemStateChanged();
    } else if (shift.Contains(ssShift) && anchor_ >= 0) {
        int lo = std::min(anchor_, index), hi = std::max(anchor_, index);
        for (int i = 0; i < Count(); ++i)
            states_[static_cast<size_t>(i)].Selected = i >= lo && i <= hi;
        itemIndex_ = index;
        Changed("ItemIndex");
        ItemStateChanged();
    } else {
        // A plain click in extended mode goes through SetItemIndex, which selects the line alone
        // and moves the anchor there.
        SetItemIndex(index);
    }
    Click();
}

void TCustomListBox::DrawItem(int index, TRect rect, TOwnerDrawState state) {
    // Font and brush are set before the owner-draw branch, so OnDrawItem receives a canvas already
    // prepared for the line's state.
    canvas_.Font.Assign(Font());
    canvas_.BrushColor = state.Contains(odSelected) ? clHighlight : Color();
    // Owner drawing needs both an owner-draw style and an assigned handler; otherwise the default
    // fill and text are used.
    if (IsOwnerDraw(style_) && OnDrawItem) {
        OnDrawItem(this, index, rect, state);
        return;
    }
    canvas_.FillRect(rect);
    canvas_.TextOut(rect.Left + 2, rect.Top, items_->Get(index));
}

void TCustomListBox::KeyDown(Word& key, TShiftState shift) {
    // OnKeyDown runs first and may consume the key by zeroing it, which then falls to the default
    // case and returns.
    TWinControl::KeyDown(key, shift);
    if (Count() == 0) return;
    int target = -1;
    switch (key) {
        case VK_UP:
            // From no selection (-1), Up gives max(0, -2) = 0 and Down gives 0, so either key
            // selects the first line.
            target = std::max(0, itemIndex_ - 1);
            break;
        case VK_DOWN:
            target = std::min(Count() - 1, itemIndex_ + 1);
            break;
        case VK_HOME:
            target = 0;
            break;
        case VK_END:
            target = Count() - 1;
            break;
        default:
            return;
    }
    // Ctrl is removed so arrow keys never toggle, while Shift still extends from the anchor; a key
    // landing on the current line acts only when multiple selection left that line unselected.
    if (target != itemIndex_ || (multiSelect_ && !Selected(target)))
        SelectByUser(target, shift - TShiftState{ssCtrl});
}

// TListBox registers no properties of its own beyond those of TCustomListBox.
KZ_DEFINE_CLASS(TListBox, TCustomListBox)
void TListBox::DescribeClass(TClassBuilder<TListBox>&) {}

}  // namespace kz
