// Menus.
#include "platform/vcl/menus.h"

#include <algorithm>

#include "platform/rtl/sysutils.h"
#include "platform/vcl/backend.h"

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

TMenuItem::~TMenuItem() {
    for (TMenuItem* item : items_)
        item->parent_ = nullptr;
    if (parent_) parent_->Remove(this);
}

void TMenuItem::SetCaption(const std::string& caption) {
    caption_ = caption;
}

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

void TMenuItem::Insert(int index, TMenuItem* item) {
    if (!item) return;
    if (item->parent_) throw EComponentError("Menu inserted twice");
    index = std::clamp(index, 0, Count());
    items_.insert(items_.begin() + index, item);
    item->parent_ = this;
}

void TMenuItem::Remove(TMenuItem* item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end()) return;
    items_.erase(it);
    item->parent_ = nullptr;
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

TMenuItem* TMenuItem::Find(std::string_view caption) const {
    std::string wanted = StringReplaceAll(caption, "&", "");
    for (TMenuItem* item : items_)
        if (SameText(StringReplaceAll(item->caption_, "&", ""), wanted)) return item;
    return nullptr;
}

TMenu* TMenuItem::GetParentMenu() const {
    const TMenuItem* root = this;
    while (root->parent_)
        root = root->parent_;
    return root->menu_;
}

void TMenuItem::Click() {
    if (!enabled_) return;
    if (autoCheck_) SetChecked(!checked_);
    OnClick(this);
}

void TMenuItem::DrawItem(TCanvas* canvas, TRect rect, bool selected) {
    if (OnDrawItem) {
        OnDrawItem(this, canvas, rect, selected);
        return;
    }
    canvas->BrushColor = selected ? clHighlight : clMenu;
    canvas->FillRect(rect);
    canvas->TextOut(rect.Left + 2, rect.Top + 2, StringReplaceAll(caption_, "&", ""));
}

KZ_DEFINE_CLASS(TMenu, TComponent)
void TMenu::DescribeClass(TClassBuilder<TMenu>& b) {
    b.ObjectProperty("Items", &TMenu::Items).Property("OwnerDraw", &TMenu::OwnerDraw);
}

TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(new TMenuItem(nullptr)) {
    items_->menu_ = this;
}

TMenu::~TMenu() {
    items_->menu_ = nullptr;
    delete items_;
}

namespace {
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

void TPopupMenu::Popup(int x, int y) {
    LastPopupPoint = {x, y};
    OnPopup(this);
    if (IWidgetBackend* backend = WidgetBackend()) backend->Popup(this, x, y);
}

}  // namespace kz
