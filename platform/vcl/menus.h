// Menus: items with shortcuts, check marks and radio groups, owner drawing; main and pop-up
// menus, and the shortcut search the key path uses.
#pragma once

#include <string>
#include <vector>

#include "platform/rtl/component.h"
#include "platform/vcl/graphics.h"
#include "platform/vcl/keys.h"

namespace kz {

class TMenu;
class TImageList;

using TMenuDrawItemEvent =
    Event<void(TObject* Sender, TCanvas* ACanvas, TRect ARect, bool Selected)>;

class TMenuItem : public TComponent {
    KZ_CLASS(TMenuItem, TComponent)
  public:
    explicit TMenuItem(TComponent* owner);
    ~TMenuItem() override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    TShortCut ShortCut() const { return shortCut_; }
    void SetShortCut(TShortCut sc) { shortCut_ = sc; }
    bool Checked() const { return checked_; }
    void SetChecked(bool checked);
    bool RadioItem() const { return radioItem_; }
    void SetRadioItem(bool v) { radioItem_ = v; }
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int v) { groupIndex_ = v; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v) { enabled_ = v; }
    bool Visible() const { return visible_; }
    void SetVisible(bool v) { visible_ = v; }
    bool AutoCheck() const { return autoCheck_; }
    void SetAutoCheck(bool v) { autoCheck_ = v; }
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& v) { hint_ = v; }
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int v) { imageIndex_ = v; }
    bool IsLine() const { return caption_ == "-"; }

    // Sub-items (not owned: the owner of the menu frees them).
    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Items(int index) const;
    TMenuItem* Parent() const { return parent_; }
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    void Remove(TMenuItem* item);
    int IndexOf(const TMenuItem* item) const;
    // The sub-item with that caption (ignoring "&" and case), or nullptr.
    TMenuItem* Find(std::string_view caption) const;
    TMenu* GetParentMenu() const;

    TNotifyEvent OnClick;
    TMenuDrawItemEvent OnDrawItem;
    // Runs the item as a click does: radio and auto-check handling, then OnClick.
    virtual void Click();
    // Owner drawing: the item's OnDrawItem, or the menu's picture of the item (a check mark
    // for a checked item without one) in a left margin, the caption and the short-cut.
    void DrawItem(TCanvas* canvas, TRect rect, bool selected);

  private:
    friend class TMenu;
    std::string caption_;
    TShortCut shortCut_ = 0;
    bool checked_ = false, radioItem_ = false, enabled_ = true, visible_ = true;
    bool autoCheck_ = false;
    int groupIndex_ = 0, imageIndex_ = -1;
    std::string hint_;
    std::vector<TMenuItem*> items_;
    TMenuItem* parent_ = nullptr;
    TMenu* menu_ = nullptr;
};

class TMenu : public TComponent {
    KZ_CLASS(TMenu, TComponent)
  public:
    explicit TMenu(TComponent* owner);
    ~TMenu() override;
    TMenuItem* Items() const { return items_; }
    bool OwnerDraw = false;
    // The pictures of the items (ImageIndex), drawn by owner-drawn menus.
    TImageList* Images() const { return images_; }
    void SetImages(TImageList* images);
    // The enabled, visible item with that shortcut (searching sub-menus), or nullptr.
    TMenuItem* FindItem(TShortCut shortCut) const;
    // Clicks the item with the shortcut of key and shift; true when there was one.
    bool IsShortCut(Word key, TShiftState shift);

  protected:
    void Notification(TComponent* component, TOperation operation) override;

  private:
    TMenuItem* items_;
    TImageList* images_ = nullptr;
};

class TMainMenu : public TMenu {
    KZ_CLASS(TMainMenu, TMenu)
  public:
    using TMenu::TMenu;
};

class TPopupMenu : public TMenu {
    KZ_CLASS(TPopupMenu, TMenu)
  public:
    using TMenu::TMenu;
    TNotifyEvent OnPopup;
    TComponent* PopupComponent = nullptr;
    // Shows the menu at a screen point; headless it only runs OnPopup and records the point.
    virtual void Popup(int x, int y);
    TPoint LastPopupPoint;
};

}  // namespace kz
