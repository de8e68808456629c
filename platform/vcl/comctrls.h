// The common controls that frame a program window: page controls with tab sheets, a plain tab
// control, tool bars with tool buttons, and status bars with panels.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/collection.h"
#include "platform/vcl/controls.h"
#include "platform/vcl/imglist.h"
#include "platform/vcl/listview.h"
#include "platform/vcl/menus.h"

namespace kz {

class TPageControl;
class TToolBar;
class TStatusBar;

using TTabChangingEvent = Event<void(TObject* Sender, bool& AllowChange)>;

enum TTabPosition { tpTop, tpBottom, tpLeft, tpRight };
KZ_DECLARE_ENUM(TTabPosition);
enum TTabStyle { tsTabs, tsButtons, tsFlatButtons };
KZ_DECLARE_ENUM(TTabStyle);

// ---- pages ---------------------------------------------------------------------------------

class TTabSheet : public TWinControl {
    KZ_CLASS(TTabSheet, TWinControl)
  public:
    explicit TTabSheet(TComponent* owner);
    ~TTabSheet() override;

    // Placing a sheet on a page control (as its page control or as its parent) makes it the
    // last page.
    TPageControl* PageControl() const { return pageControl_; }
    void SetPageControl(TPageControl* pageControl);
    void SetParent(TWinControl* parent) override;
    // Position among all pages; setting it moves the page.
    int PageIndex() const;
    void SetPageIndex(int index);
    // Position among the visible tabs; -1 when the tab is hidden.
    int TabIndex() const;
    bool TabVisible() const { return tabVisible_; }
    void SetTabVisible(bool v);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int v);
    bool Highlighted() const { return highlighted_; }
    void SetHighlighted(bool v);
    void SetText(const std::string& text) override;

    TNotifyEvent OnShow;
    TNotifyEvent OnHide;

  private:
    friend class TPageControl;
    TPageControl* pageControl_ = nullptr;
    bool tabVisible_ = true;
    bool highlighted_ = false;
    int imageIndex_ = 0;
};

class TPageControl : public TWinControl {
    KZ_CLASS(TPageControl, TWinControl)
  public:
    explicit TPageControl(TComponent* owner);
    ~TPageControl() override;

    int PageCount() const { return static_cast<int>(pages_.size()); }
    TTabSheet* Pages(int index) const;
    TTabSheet* ActivePage() const { return activePage_; }
    // Shows the page and hides the one before; the focus leaves a page that is hidden. No
    // change events: those belong to the user's choice of a tab.
    void SetActivePage(TTabSheet* page);
    int ActivePageIndex() const;
    void SetActivePageIndex(int index);
    // The active page's position among the visible tabs (-1 when its tab is hidden).
    int TabIndex() const;
    void SetTabIndex(int index);
    int TabCount() const;
    // The page of the index-th visible tab.
    TTabSheet* TabPage(int index) const;

    // The next (or previous) page after current, wrapping; only pages with a visible tab when
    // checkTabVisible. nullptr when there is none.
    TTabSheet* FindNextPage(TTabSheet* current, bool goForward, bool checkTabVisible) const;
    // Moves to the next page as the user does (Ctrl+Tab): OnChanging may refuse, OnChange
    // follows.
    void SelectNextPage(bool goForward, bool checkTabVisible = true);
    // The user clicks the index-th visible tab.
    void ClickTab(int tabIndex);

    TImageList* Images() const { return images_; }
    void SetImages(TImageList* images);
    bool MultiLine() const { return multiLine_; }
    void SetMultiLine(bool v);
    TTabPosition TabPosition() const { return tabPosition_; }
    void SetTabPosition(TTabPosition v);
    TTabStyle Style() const { return style_; }
    void SetStyle(TTabStyle v);
    int TabHeight() const { return tabHeight_; }
    void SetTabHeight(int v);
    int TabWidth() const { return tabWidth_; }
    void SetTabWidth(int v);
    // The depth of the strip the tabs take on their side (0 without a visible tab): TabHeight
    // when set, else what the font needs.
    int TabStripSize() const;
    // The pages fill what the tab strip leaves.
    void AdjustClientRect(TRect& rect) const override;

    TNotifyEvent OnChange;
    TTabChangingEvent OnChanging;

  protected:
    virtual bool CanChange();
    virtual void Change();
    // Ctrl+Tab and Ctrl+Shift+Tab turn the pages.
    bool DialogKey(Word key, TShiftState shift) override;
    void Notification(TComponent* component, TOperation operation) override;

  private:
    friend class TTabSheet;
    void InsertPage(TTabSheet* page);
    void RemovePage(TTabSheet* page);
    void MovePage(TTabSheet* page, int index);
    void TabVisibilityChanged(TTabSheet* page);
    void ChangeTo(TTabSheet* page);

    std::vector<TTabSheet*> pages_;
    TTabSheet* activePage_ = nullptr;
    TImageList* images_ = nullptr;
    bool multiLine_ = false;
    TTabPosition tabPosition_ = tpTop;
    TTabStyle style_ = tsTabs;
    int tabHeight_ = 0;
    int tabWidth_ = 0;
};

// A row of tabs without pages: the program reacts to the chosen tab itself.
class TTabControl : public TWinControl {
    KZ_CLASS(TTabControl, TWinControl)
  public:
    explicit TTabControl(TComponent* owner);

    TStrings* Tabs() const { return tabs_.get(); }
    void SetTabs(TStrings* tabs) { tabs_->Assign(tabs); }
    int TabIndex() const { return tabIndex_; }
    // No change events; -1 selects no tab.
    void SetTabIndex(int index);
    void ClickTab(int index);
    void SelectNextTab(bool goForward);
    TImageList* Images() const { return images_; }
    void SetImages(TImageList* images);
    bool MultiLine() const { return multiLine_; }
    void SetMultiLine(bool v);
    TTabPosition TabPosition() const { return tabPosition_; }
    void SetTabPosition(TTabPosition v);

    TNotifyEvent OnChange;
    TTabChangingEvent OnChanging;

  protected:
    void Notification(TComponent* component, TOperation operation) override;

  private:
    void ChangeTo(int index);
    void TabsChanged(TObject* sender);
    std::unique_ptr<TStringList> tabs_;
    int tabIndex_ = -1;
    TImageList* images_ = nullptr;
    bool multiLine_ = false;
    TTabPosition tabPosition_ = tpTop;
};

// ---- tool bars -----------------------------------------------------------------------------

enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };
KZ_DECLARE_ENUM(TToolButtonStyle);

class TToolButton : public TGraphicControl {
    KZ_CLASS(TToolButton, TGraphicControl)
  public:
    explicit TToolButton(TComponent* owner);
    ~TToolButton() override;

    TToolBar* ToolBar() const;
    void SetParent(TWinControl* parent) override;
    // Position on the tool bar (-1 when on none).
    int Index() const;

    TToolButtonStyle Style() const { return style_; }
    void SetStyle(TToolButtonStyle style);
    TPopupMenu* DropdownMenu() const { return dropdownMenu_; }
    void SetDropdownMenu(TPopupMenu* menu);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int v);
    // Setting a grouped button down lets the others of its group up.
    bool Down() const { return down_; }
    void SetDown(bool v);
    bool Grouped() const { return grouped_; }
    void SetGrouped(bool v);
    bool AllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool v);
    bool Marked() const { return marked_; }
    void SetMarked(bool v);
    bool Indeterminate() const { return indeterminate_; }
    void SetIndeterminate(bool v);
    bool Wrap() const { return wrap_; }
    void SetWrap(bool v);
    TMenuItem* MenuItem() const { return menuItem_; }
    void SetMenuItem(TMenuItem* item);
    bool IsSeparator() const { return style_ == tbsSeparator || style_ == tbsDivider; }

    void SetVisible(bool visible) override;
    void SetText(const std::string& text) override;
    void SetBounds(int left, int top, int width, int height) override;

    // A click on the face: check buttons change state, a button whose whole face drops a menu
    // shows it, then OnClick (or the menu item's click).
    void Click() override;
    // A click on the arrow of a drop-down button: shows its menu below the button; true when
    // a menu was shown.
    bool ArrowClick();
    // The other buttons of this one's check group, in order.
    std::vector<TToolButton*> Group() const;

  protected:
    void Notification(TComponent* component, TOperation operation) override;

  private:
    friend class TToolBar;
    bool DropMenu();
    TToolButtonStyle style_ = tbsButton;
    TPopupMenu* dropdownMenu_ = nullptr;
    TMenuItem* menuItem_ = nullptr;
    int imageIndex_ = -1;
    bool down_ = false, grouped_ = false, allowAllUp_ = false, marked_ = false;
    bool indeterminate_ = false, wrap_ = false;
    bool placing_ = false;
};

class TToolBar : public TWinControl {
    KZ_CLASS(TToolBar, TWinControl)
  public:
    explicit TToolBar(TComponent* owner);
    ~TToolBar() override;

    int ButtonCount() const { return static_cast<int>(buttons_.size()); }
    // In position order (separators included).
    TToolButton* Buttons(int index) const;
    int IndexOf(const TToolButton* button) const;
    // Moves a button to another position.
    void MoveButton(TToolButton* button, int index);

    TImageList* Images() const { return images_; }
    void SetImages(TImageList* images);
    TImageList* DisabledImages() const { return disabledImages_; }
    void SetDisabledImages(TImageList* images);
    TImageList* HotImages() const { return hotImages_; }
    void SetHotImages(TImageList* images);
    bool ShowCaptions() const { return showCaptions_; }
    void SetShowCaptions(bool v);
    bool Flat() const { return flat_; }
    void SetFlat(bool v);
    bool List() const { return list_; }
    void SetList(bool v);
    bool Wrapable() const { return wrapable_; }
    void SetWrapable(bool v);
    int ButtonWidth() const { return buttonWidth_; }
    void SetButtonWidth(int v);
    int ButtonHeight() const { return buttonHeight_; }
    void SetButtonHeight(int v);
    int Indent() const { return indent_; }
    void SetIndent(int v);
    // The bar's height follows its rows of buttons.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);
    int RowCount() const { return rows_; }

    // Places the buttons left to right, starting a new row after a wrapping button.
    void ArrangeButtons();

  protected:
    void Notification(TComponent* component, TOperation operation) override;

  private:
    friend class TToolButton;
    void InsertButton(TToolButton* button);
    void RemoveButton(TToolButton* button);
    void SetImageList(TImageList*& field, TImageList* images, std::string_view name);
    int ButtonExtent(const TToolButton* button) const;

    std::vector<TToolButton*> buttons_;
    TImageList* images_ = nullptr;
    TImageList* disabledImages_ = nullptr;
    TImageList* hotImages_ = nullptr;
    bool showCaptions_ = false, flat_ = false, list_ = false, wrapable_ = true;
    bool autoSize_ = false;
    int buttonWidth_ = 23, buttonHeight_ = 22, indent_ = 0;
    int rows_ = 0;
    bool arranging_ = false;
};

// ---- status bars ---------------------------------------------------------------------------

enum TStatusPanelStyle { psText, psOwnerDraw };
KZ_DECLARE_ENUM(TStatusPanelStyle);
enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };
KZ_DECLARE_ENUM(TStatusPanelBevel);

class TStatusPanel : public TCollectionItem {
    KZ_CLASS(TStatusPanel, TCollectionItem)
  public:
    explicit TStatusPanel(TCollection* collection = nullptr);

    const std::string& Text() const { return text_; }
    void SetText(const std::string& text);
    int Width() const { return width_; }
    void SetWidth(int width);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment);
    TStatusPanelStyle Style() const { return style_; }
    void SetStyle(TStatusPanelStyle style);
    TStatusPanelBevel Bevel() const { return bevel_; }
    void SetBevel(TStatusPanelBevel bevel);

    std::string DisplayName() const override;
    void Assign(const TPersistent* src) override;

  private:
    std::string text_;
    int width_ = 50;
    TAlignment alignment_ = taLeftJustify;
    TStatusPanelStyle style_ = psText;
    TStatusPanelBevel bevel_ = pbLowered;
};

class TStatusPanels : public TOwnedCollection<TStatusPanel> {
    KZ_CLASS(TStatusPanels, TCollection)
  public:
    explicit TStatusPanels(TStatusBar* owner);
    TStatusBar* Owner() const { return owner_; }

  protected:
    void Update(TCollectionItem* item) override;

  private:
    TStatusBar* owner_;
};

using TDrawPanelEvent = Event<void(TStatusBar* StatusBar, TStatusPanel* Panel, const TRect& Rect)>;

class TStatusBar : public TWinControl {
    KZ_CLASS(TStatusBar, TWinControl)
  public:
    explicit TStatusBar(TComponent* owner);
    ~TStatusBar() override;

    TStatusPanels* Panels() const { return panels_.get(); }
    void SetPanels(TStatusPanels* panels) { panels_->Assign(panels); }
    // One panel across the bar showing SimpleText instead of the panels.
    bool SimplePanel() const { return simplePanel_; }
    void SetSimplePanel(bool v);
    const std::string& SimpleText() const { return simpleText_; }
    void SetSimpleText(const std::string& text);
    bool SizeGrip() const { return sizeGrip_; }
    void SetSizeGrip(bool v);
    bool AutoHint() const { return autoHint_; }
    void SetAutoHint(bool v);

    TCanvas* Canvas() { return &canvas_; }
    // The panel's rectangle: panels sit side by side; the last one takes the rest.
    TRect PanelRect(int index) const;
    // Draws the panels: text panels as text, owner-drawn ones through OnDrawPanel.
    void Paint();

    TDrawPanelEvent OnDrawPanel;
    TNotifyEvent OnHint;

  private:
    friend class TStatusPanels;
    std::unique_ptr<TStatusPanels> panels_;
    bool simplePanel_ = false;
    std::string simpleText_;
    bool sizeGrip_ = true;
    bool autoHint_ = false;
    TCanvas canvas_;
};

}  // namespace kz
