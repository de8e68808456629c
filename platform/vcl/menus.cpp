// Menus.
#include "platform/vcl/menus.h"

#include <algorithm>

#include "platform/rtl/sysutils.h"
#include "platform/vcl/backend.h"
#include "platform/vcl/imglist.h"

namespace kz {

KZ_DEFINE_CLASS(TMenuItem, TComponent)
void TMenuItem::DescribeClass(TClassBuilder<TMenuItem>& b) {
    b.Property("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption)
        .Property("ShortCut", &TMenuItem::ShortCut, &TMenuItem::SetShortCut, &TypeInfoShortCut())
        .Property("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked)
        .Property("RadioItem", &TMenuItem::RadioItem, &TMenuItem::SetRadioItem)
        .Property("GroupIndex", &TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex)
        .Property("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled)
        .Property("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible)
        .Property("AutoCheck", &TMenuItem::AutoCheck, &TMenuItem::SetAutoCheck)
        .Property("Hint", &TMenuItem::Hint, &TMenuItem::SetHint)
        .Property("ImageIndex", &TMenuItem::ImageIndex, &TMenuItem::SetImageIndex)
        .EventProperty("OnClick", &TMenuItem::OnClick)
        .EventProperty("OnDrawItem", &TMenuItem::OnDrawItem);
}

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

// Children are detached rather than deleted here, so they no longer point at this item. The item
// then leaves its own parent.
TMenuItem::~TMenuItem() {
    for (TMenuItem* item : items_)
        item->parent_ = nullptr;
    if (parent_) parent_->Remove(this);
}

void TMenuItem::SetCaption(const std::string& caption) {
    caption_ = caption;
}

// Only radio siblings under the same parent with the same GroupIndex are unchecked. Their flags
// are written directly, with no recursion. Unchecking an item leaves the others alone.
void TMenuItem::SetChecked(bool checked) {
    checked_ = checked;
    // Checking a radio item clears the others of its group.
    if (checked && radioItem_ && parent_) {
        for (TMenuItem* sibling : parent_->items_)
            if (sibling != this && sibling->radioItem_ && sibling->groupIndex_ == groupIndex_)
                sibling->checked_ = false;
    }
}

TMenuItem* TMenuItem::Items(int index) const {
    if (index < 0 || index >= Count())
        throw EListError("Menu index out of bounds (" + std::to_string(index) + ")");
    return items_[static_cast<size_t>(index)];
}

void TMenuItem::Add(TMenuItem* item) {
    Insert(Count(), item);
}

// A null item is ignored, and an item that already has a parent throws. The index is clamped: on 3
// items, Insert(99) appends at 3 and Insert(-1) goes to 0.
void TMenuItem::Insert(int index, TMenuItem* item) {
    if (!item) return;
    if (item->parent_) throw EComponentError("Menu inserted twice");
    index = std::clamp(index, 0, Count());
    items_.insert(items_.begin() + index, item);
    item->parent_ = this;
}

void TMenuItem::Remove(TMenuItem* item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    // Removing an item that is not a child does nothing.
    if (it == items_.end()) return;
    items_.erase(it);
    item->parent_ = nullptr;
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

// Accelerator '&' marks and case are ignored, so "&File" matches "file". The first match wins.
TMenuItem* TMenuItem::Find(std::string_view caption) const {
    std::string wanted = StringReplaceAll(caption, "&", "");
    for (TMenuItem* item : items_)
        if (SameText(StringReplaceAll(item->caption_, "&", ""), wanted)) return item;
    return nullptr;
}

// Only the root item created by TMenu has menu_ set, so an item not attached under a menu gets
// nullptr.
TMenu* TMenuItem::GetParentMenu() const {
    const TMenuItem* root = this;
    while (root->parent_)
        root = root->parent_;
    return root->menu_;
}

void TMenuItem::Click() {
    if (!enabled_) return;
    // The toggle happens before OnClick, so the handler sees the new Checked state. A disabled
    // item does nothing at all.
    if (autoCheck_) SetChecked(!checked_);
    OnClick(this);
}

void TMenuItem::DrawItem(TCanvas* canvas, TRect rect, bool selected) {
    // OnDrawItem replaces all of the default drawing.
    if (OnDrawItem) {
        OnDrawItem(this, canvas, rect, selected);
        return;
    }
    canvas->BrushColor = selected && enabled_ ? clHighlight : clMenu;
    canvas->FillRect(rect);
    const TMenu* menu = GetParentMenu();
    const TImageList* images = menu ? menu->Images() : nullptr;
    // The margin holds the picture, or the check mark.
    const int margin = images ? images->Width() + 6 : 20;
    const int middle = (rect.Top + rect.Bottom) / 2;
    // A valid picture takes the place of the check mark, so the mark is drawn only when there is
    // no picture.
    if (images && imageIndex_ >= 0 && imageIndex_ < images->Count()) {
        images->Draw(canvas, rect.Left + 3, middle - images->Height() / 2, imageIndex_, enabled_);
    } else if (checked_) {
        canvas->PenColor = enabled_ ? clMenuText : clGrayText;
        canvas->MoveTo(rect.Left + 5, middle);
        canvas->LineTo(rect.Left + 8, middle + 3);
        canvas->LineTo(rect.Left + 14, middle - 3);
    }
    // Disabled wins over selected, and selected wins over normal.
    canvas->Font.SetColor(!enabled_ ? clGrayText : selected ? clHighlightText : clMenuText);
    const std::string caption = StringReplaceAll(caption_, "&", "");
    const int top = middle - canvas->TextHeight(caption) / 2;
    canvas->TextOut(rect.Left + margin + 2, top, caption);
    // The shortcut text is right-aligned, 8 pixels in from the right edge.
    if (shortCut_ != 0) {
        const std::string keys = ShortCutToText(shortCut_);
        canvas->TextOut(rect.Right - canvas->TextWidth(keys) - 8, top, keys);
    }
}

KZ_DEFINE_CLASS(TMenu, TComponent)
void TMenu::DescribeClass(TClassBuilder<TMenu>& b) {
    b.ObjectProperty("Items", &TMenu::Items)
        .Property("OwnerDraw", &TMenu::OwnerDraw)
        .ObjectProperty("Images", &TMenu::Images, &TMenu::SetImages);
}

// The root item has no owner. It belongs to the menu, which marks it here and deletes it in the
// destructor.
TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(new TMenuItem(nullptr)) {
    items_->menu_ = this;
}

// Moving the free notification lets Notification clear images_ when the list is destroyed.
void TMenu::SetImages(TImageList* images) {
    if (images_) images_->RemoveFreeNotification(this);
    images_ = images;
    if (images_) images_->FreeNotification(this);
}

void TMenu::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == images_) images_ = nullptr;
}

TMenu::~TMenu() {
    // With menu_ cleared first, GetParentMenu finds no menu while the tree is being deleted.
    items_->menu_ = nullptr;
    delete items_;
}

namespace {
// The search is depth-first. A hidden or disabled item is skipped together with its whole subtree.
TMenuItem* FindShortCut(const TMenuItem* parent, TShortCut sc) {
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* item = parent->Items(i);
        if (!item->Visible() || !item->Enabled()) continue;
        if (item->ShortCut() == sc) return item;
        if (TMenuItem* found = FindShortCut(item, sc)) return found;
    }
    return nullptr;
}
}  // namespace

TMenuItem* TMenu::FindItem(TShortCut shortCut) const {
    // scNone never matches and skips the search.
    return shortCut == scNone ? nullptr : FindShortCut(items_, shortCut);
}

bool TMenu::IsShortCut(Word key, TShiftState shift) {
    TMenuItem* item = FindItem(ShortCut(key, shift));
    if (!item) return false;
    item->Click();
    return true;
}

KZ_DEFINE_CLASS(TMainMenu, TMenu)
void TMainMenu::DescribeClass(TClassBuilder<TMainMenu>&) {}

KZ_DEFINE_CLASS(TPopupMenu, TMenu)
void TPopupMenu::DescribeClass(TClassBuilder<TPopupMenu>& b) {
    b.EventProperty("OnPopup", &TPopupMenu::OnPopup);
}

// OnPopup fires before the backend shows the menu, so a handler can change the items first.
// Without a backend, only the event happens.
void TPopupMenu::Popup(int x, int y) {
    LastPopupPoint = {x, y};
    OnPopup(this);
    if (IWidgetBackend* backend = WidgetBackend()) backend->Popup(this, x, y);
}

}  // namespace kz
