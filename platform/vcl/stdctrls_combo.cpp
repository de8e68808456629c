// The combo box.
#include <algorithm>

#include "platform/rtl/sysutils.h"
#include "platform/vcl/stdctrls.h"

namespace kz {

// ---- TCustomComboBox -----------------------------------------------------------------------

namespace {
// Returns the first index whose text matches exactly, case included. With duplicates the earliest
// one wins, and no match gives -1.
int IndexOfExact(const TCustomComboBox& combo, const std::string& text) {
    for (int i = 0; i < combo.Items()->Count(); ++i)
        if (combo.ItemText(i) == text) return i;
    return -1;
}

// Same scan as IndexOfExact but compares with SameText, so it is the looser fallback match.
int IndexOfText(const TCustomComboBox& combo, const std::string& text) {
    for (int i = 0; i < combo.Items()->Count(); ++i)
        if (SameText(combo.ItemText(i), text)) return i;
    return -1;
}
}  // namespace

KZ_DEFINE_CLASS(TCustomComboBox, TWinControl)
void TCustomComboBox::DescribeClass(TClassBuilder<TCustomComboBox>& b) {
    b.ObjectProperty("Items", &TCustomComboBox::Items, &TCustomComboBox::SetItems)
        .Property("ItemIndex", &TCustomComboBox::ItemIndex, &TCustomComboBox::SetItemIndex)
        .Property("Style", &TCustomComboBox::Style, &TCustomComboBox::SetStyle)
        .Property("DropDownCount", &TCustomComboBox::DropDownCount,
                  &TCustomComboBox::SetDropDownCount)
        .Property("DropDownWidth", &TCustomComboBox::DropDownWidth,
                  &TCustomComboBox::SetDropDownWidth)
        .Property("Sorted", &TCustomComboBox::Sorted, &TCustomComboBox::SetSorted)
        .Property("MaxLength", &TCustomComboBox::MaxLength, &TCustomComboBox::SetMaxLength)
        .Property("ItemHeight", &TCustomComboBox::ItemHeight, &TCustomComboBox::SetItemHeight)
        .Property("DroppedDown", &TCustomComboBox::DroppedDown, &TCustomComboBox::SetDroppedDown)
        .Property("ImeName", &TCustomComboBox::ImeName, &TCustomComboBox::SetImeName)
        .Property("ImeMode", &TCustomComboBox::ImeMode, &TCustomComboBox::SetImeMode)
        .EventProperty("OnChange", &TCustomComboBox::OnChange)
        .EventProperty("OnSelect", &TCustomComboBox::OnSelect)
        .EventProperty("OnDropDown", &TCustomComboBox::OnDropDown)
        .EventProperty("OnCloseUp", &TCustomComboBox::OnCloseUp)
        .EventProperty("OnDrawItem", &TCustomComboBox::OnDrawItem)
        .EventProperty("OnMeasureItem", &TCustomComboBox::OnMeasureItem);
}

// The combo owns its item list through items_, which is handed this combo. Default bounds are 145
// by 21.
TCustomComboBox::TCustomComboBox(TComponent* owner)
    : TWinControl(owner), items_(std::make_unique<TControlItems>(this)) {
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 145, 21);
}

TCustomComboBox::~TCustomComboBox() = default;

// Writes through TWinControl::SetText, not the combo's own SetText, so showing an item never
// re-runs text matching or moves itemIndex_. A negative index blanks the text.
void TCustomComboBox::ShowItem(int index) {
    TWinControl::SetText(index >= 0 ? ItemText(index) : std::string());
}

// Any out-of-range index becomes -1, which blanks the text. For example, 5 with three items gives
// -1. The early return needs the caption to still show the item, so reassigning the current index
// after the user typed over it restores the item's text.
void TCustomComboBox::SetItemIndex(int index) {
    if (index < -1 || index >= items_->Count()) index = -1;
    if (index == itemIndex_ && (index < 0 || Caption() == ItemText(index))) return;
    itemIndex_ = index;
    ShowItem(index);
    Changed("ItemIndex");
}

// With an edit part the typed text is kept as given. Without one, the text is replaced by the
// matched item: an exact match is tried first, then SameText. For example, with items "Apple" and
// "apple", SetText("APPLE") selects 0 and shows "Apple". No match blanks the text.
void TCustomComboBox::SetText(const std::string& text) {
    int old = itemIndex_;
    if (HasEditPart()) {
        TWinControl::SetText(text);
        // The index is re-matched only when the current item no longer equals the text, so a
        // selected duplicate keeps its own index.
        if (itemIndex_ < 0 || ItemText(itemIndex_) != text) itemIndex_ = IndexOfExact(*this, text);
    } else {
        int index = IndexOfExact(*this, text);
        itemIndex_ = index >= 0 ? index : IndexOfText(*this, text);
        ShowItem(itemIndex_);
    }
    if (itemIndex_ != old) Changed("ItemIndex");
}

// Keeps itemIndex_ on the same item as the list changes, then reports the index and list changes
// separately.
void TCustomComboBox::ItemsChanged(TItemsChange change, int index, int other) {
    int old = itemIndex_;
    switch (change) {
        case TItemsChange::Inserted:
            // An insert at or before the selection pushes it down: selected 2 with an insert at 1
            // or at 2 becomes 3.
            if (itemIndex_ >= index) ++itemIndex_;
            break;
        case TItemsChange::Deleted:
            // Deleting an earlier item shifts the selection up by one. Deleting the selected item
            // itself deselects.
            if (itemIndex_ > index) {
                --itemIndex_;
            } else if (itemIndex_ == index) {
                itemIndex_ = -1;
                if (!HasEditPart()) ShowItem(-1);
            }
            break;
        case TItemsChange::Cleared:
            // The typed text of an edit part survives, as it does when the list is reloaded.
            itemIndex_ = -1;
            if (!HasEditPart()) ShowItem(-1);
            break;
        case TItemsChange::Replaced:
            // Refreshes the shown text only when the selected item's text was replaced.
            if (index == itemIndex_) ShowItem(index);
            break;
        case TItemsChange::Exchanged:
            itemIndex_ = TControlItems::Exchanged(itemIndex_, index, other);
            break;
        case TItemsChange::Other:
            // If Reordering gives a permutation, the selection follows its item. Otherwise it is
            // kept only if still in range and still matching the caption, else re-found by exact
            // caption.
            if (itemIndex_ >= 0) {
                std::vector<int> order = items_->Reordering();
                if (!order.empty())
                    itemIndex_ = TControlItems::Reordered(order, itemIndex_);
                else if (itemIndex_ >= items_->Count() || ItemText(itemIndex_) != Caption())
                    itemIndex_ = IndexOfExact(*this, Caption());
            }
            break;
    }
    if (itemIndex_ != old) Changed("ItemIndex");
    // The Items notification is held back while the list has an update open, but an ItemIndex move
    // is still reported.
    if (items_->UpdateCount() == 0) Changed("Items");
}

void TCustomComboBox::SetStyle(TComboBoxStyle v) {
    if (v == style_) return;
    style_ = v;
    // Switching to a style without an edit part forces the text back to the selected item, or
    // blank when none is selected.
    if (!HasEditPart()) ShowItem(itemIndex_);
    Changed("Style");
}

void TCustomComboBox::SetSorted(bool v) {
    if (v == Sorted()) return;
    items_->SetSorted(v);
    Changed("Sorted");
}

void TCustomComboBox::SetDropDownWidth(int v) {
    if (v == dropDownWidth_) return;
    dropDownWidth_ = v;
    Changed("DropDownWidth");
}

void TCustomComboBox::SetItemHeight(int v) {
    // Zero or negative heights are ignored rather than stored.
    if (v <= 0 || v == itemHeight_) return;
    itemHeight_ = v;
    Changed("ItemHeight");
}

void TCustomComboBox::SetDroppedDown(bool v) {
    if (v == droppedDown_) return;
    // The list may still be filled by OnDropDown before it opens.
    if (v) OnDropDown(this);
    droppedDown_ = v;
    Changed("DroppedDown");
    // Runs after the state and notification, so OnCloseUp handlers already see DroppedDown as
    // false.
    if (!v) OnCloseUp(this);
}

void TCustomComboBox::Clear() {
    // Blanks the text itself, because the Cleared case in ItemsChanged leaves an edit part's text
    // alone.
    TWinControl::SetText("");
    items_->Clear();
}

void TCustomComboBox::Change() {
    OnChange(this);
}

void TCustomComboBox::Select() {
    // A user selection raises OnSelect when it is assigned, and otherwise falls back to OnChange.
    if (OnSelect)
        OnSelect(this);
    else
        Change();
}

void TCustomComboBox::SelectByUser(int index) {
    // The new index is applied and shown before Click and Select run, so their handlers see the
    // new ItemIndex.
    if (index < 0 || index >= items_->Count()) return;
    SetItemIndex(index);
    Click();
    Select();
}

void TCustomComboBox::TextEdited(const std::string& text) {
    // Without an edit part, typed text only picks a matching item and raises no OnChange.
    if (!HasEditPart()) {
        SetText(text);
        return;
    }
    if (text == Caption()) return;
    SetText(text);
    Change();
}

void TCustomComboBox::DrawItem(int index, TRect rect, TOwnerDrawState state) {
    // The canvas font and brush are set before any handler runs, so OnDrawItem starts from them.
    // The handler is used only in the owner-draw styles; otherwise the item is filled and written
    // 2 pixels in.
    canvas_.Font.Assign(Font());
    canvas_.BrushColor = state.Contains(odSelected) ? clHighlight : Color();
    bool ownerDraw = style_ == csOwnerDrawFixed || style_ == csOwnerDrawVariable;
    if (ownerDraw && OnDrawItem) {
        OnDrawItem(this, index, rect, state);
        return;
    }
    canvas_.FillRect(rect);
    canvas_.TextOut(rect.Left + 2, rect.Top, ItemText(index));
}

void TCustomComboBox::KeyDown(Word& key, TShiftState shift) {
    TWinControl::KeyDown(key, shift);
    // The Alt test must come before the plain Up and Down cases, or Alt+Down would move the
    // selection instead of toggling the list. Setting key to 0 marks the key as used.
    if ((key == VK_DOWN || key == VK_UP) && shift.Contains(ssAlt)) {
        SetDroppedDown(!droppedDown_);
        key = 0;
    } else if (key == VK_F4 && shift.Empty()) {
        SetDroppedDown(!droppedDown_);
        key = 0;
    } else if (key == VK_DOWN) {
        // Down at the last item, or Up at the first or with nothing selected, still uses the key
        // without moving. Down with no selection picks item 0.
        if (itemIndex_ + 1 < items_->Count()) SelectByUser(itemIndex_ + 1);
        key = 0;
    } else if (key == VK_UP) {
        if (itemIndex_ > 0) SelectByUser(itemIndex_ - 1);
        key = 0;
    } else if ((key == VK_RETURN || key == VK_ESCAPE) && droppedDown_) {
        // Closing the list uses the key; it is not the form's Enter or Escape.
        SetDroppedDown(false);
        key = 0;
    }
}

void TCustomComboBox::KeyPress(char& key) {
    TWinControl::KeyPress(key);
    unsigned char c = static_cast<unsigned char>(key);
    if (HasEditPart()) {
        std::string text = Caption();
        // Editing here works only at the end of the text: backspace (8) drops the last character
        // and printable ASCII is appended. Other characters are ignored.
        if (c == 8 && !text.empty()) {
            Delete(text, Length(text), 1);
            TextEdited(text);
        } else if (c >= 0x20 && c < 0x7F) {
            if (maxLength_ > 0 && Length(text) >= maxLength_) {
                Beep();
                return;
            }
            TextEdited(text + key);
        }
        return;
    }
    if (c < 0x20 || c >= 0x7F) return;
    // A drop-down list jumps to the next line starting with the letter typed.
    int n = items_->Count();
    // Searches cyclically, starting after the selection. With itemIndex_ 2 and 5 items it checks
    // 3, 4, 0, 1, 2, and with -1 it starts at 0. An empty list skips the loop, so the modulo never
    // divides by zero.
    for (int step = 1; step <= n; ++step) {
        int i = (itemIndex_ + step) % n;
        std::string s = ItemText(i);
        if (!s.empty() && SameText(s.substr(0, 1), std::string(1, key))) {
            SelectByUser(i);
            return;
        }
    }
}

KZ_DEFINE_CLASS(TComboBox, TCustomComboBox)
void TComboBox::DescribeClass(TClassBuilder<TComboBox>&) {}

}  // namespace kz
