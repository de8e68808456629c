// Page controls, tab controls, tool bars and status bars.
#include "platform/vcl/comctrls.h"

#include <algorithm>

#include "platform/vcl/forms.h"

namespace kz {

KZ_DEFINE_ENUM(TTabPosition, "tpTop", "tpBottom", "tpLeft", "tpRight")
KZ_DEFINE_ENUM(TTabStyle, "tsTabs", "tsButtons", "tsFlatButtons")
KZ_DEFINE_ENUM(TToolButtonStyle, "tbsButton", "tbsCheck", "tbsDropDown", "tbsSeparator",
               "tbsDivider")
KZ_DEFINE_ENUM(TStatusPanelStyle, "psText", "psOwnerDraw")
KZ_DEFINE_ENUM(TStatusPanelBevel, "pbNone", "pbLowered", "pbRaised")

namespace {
// Keeps a component reference that clears itself when the component is freed.
template <class T>
bool SetReference(TComponent* self, T*& field, T* value) {
    // Returns false when nothing changes, so callers send their change notice only on a real
    // change. The free notification is dropped from the old component before subscribing to the
    // new one, so Notification(opRemove) only ever arrives for the component currently held.
    if (field == value) return false;
    if (field) field->RemoveFreeNotification(self);
    field = value;
    if (value) value->FreeNotification(self);
    return true;
}
}  // namespace

// ---- TTabSheet -----------------------------------------------------------------------------

KZ_DEFINE_CLASS(TTabSheet, TWinControl)
void TTabSheet::DescribeClass(TClassBuilder<TTabSheet>& b) {
    b.Property("Highlighted", &TTabSheet::Highlighted, &TTabSheet::SetHighlighted)
        .Property("ImageIndex", &TTabSheet::ImageIndex, &TTabSheet::SetImageIndex)
        .Property("PageIndex", &TTabSheet::PageIndex, &TTabSheet::SetPageIndex)
        .Property("TabIndex", &TTabSheet::TabIndex)
        .Property("TabVisible", &TTabSheet::TabVisible, &TTabSheet::SetTabVisible)
        .EventProperty("OnHide", &TTabSheet::OnHide)
        .EventProperty("OnShow", &TTabSheet::OnShow);
}

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) {
    // A sheet is shown only while it is the active page.
    InitVisible(false);
    // alClient makes the sheet fill the page control's client area, which AdjustClientRect has
    // already narrowed by the tab strip.
    SetAlign(alClient);
}

TTabSheet::~TTabSheet() {
    // Unlinks the sheet so pages_ keeps no pointer to it. If this sheet was active, RemovePage
    // picks the page that replaces it.
    if (pageControl_) pageControl_->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* pageControl) {
    SetParent(pageControl);
}

void TTabSheet::SetParent(TWinControl* parent) {
    TPageControl* next = As<TPageControl>(parent);
    // The order matters: the sheet leaves its old page control before reparenting and joins the
    // new one after. If the parent stays the same control, pageControl_ equals next, so nothing is
    // removed or re-added. A parent that is not a TPageControl leaves the sheet unlinked.
    if (pageControl_ && pageControl_ != next) pageControl_->RemovePage(this);
    TWinControl::SetParent(parent);
    if (next && pageControl_ != next) next->InsertPage(this);
}

int TTabSheet::PageIndex() const {
    if (!pageControl_) return -1;
    const auto& pages = pageControl_->pages_;
    // This is the position in pages_, counting hidden-tab pages too. The value is -1 when the
    // sheet belongs to no page control.
    return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetPageIndex(int index) {
    if (pageControl_) pageControl_->MovePage(this, index);
}

// Counts only tab-visible pages before this one. With pages A (tab shown), B (tab hidden) and C
// (tab shown), C has TabIndex 1 while its PageIndex is 2, and B has TabIndex -1.
int TTabSheet::TabIndex() const {
    if (!pageControl_ || !tabVisible_) return -1;
    int index = 0;
    for (const TTabSheet* page : pageControl_->pages_) {
        if (page == this) return index;
        if (page->tabVisible_) ++index;
    }
    return -1;
}

void TTabSheet::SetTabVisible(bool v) {
    if (v == tabVisible_) return;
    tabVisible_ = v;
    Changed("TabVisible");
    // Lets the page control move the active page away from a tab that just vanished, or activate a
    // newly shown tab when no page is active.
    if (pageControl_) pageControl_->TabVisibilityChanged(this);
}

void TTabSheet::SetImageIndex(int v) {
    if (v == imageIndex_) return;
    imageIndex_ = v;
    // The image and the highlight belong to the tab, so the page control is told that its "Tabs"
    // changed rather than the sheet itself.
    if (pageControl_) pageControl_->Changed("Tabs");
}

void TTabSheet::SetHighlighted(bool v) {
    if (v == highlighted_) return;
    highlighted_ = v;
    if (pageControl_) pageControl_->Changed("Tabs");
}

void TTabSheet::SetText(const std::string& text) {
    TWinControl::SetText(text);
    if (pageControl_) pageControl_->Changed("Tabs");
}

// ---- TPageControl --------------------------------------------------------------------------

KZ_DEFINE_CLASS(TPageControl, TWinControl)
void TPageControl::DescribeClass(TClassBuilder<TPageControl>& b) {
    b.ObjectProperty("ActivePage", &TPageControl::ActivePage, &TPageControl::SetActivePage)
        .Property("ActivePageIndex", &TPageControl::ActivePageIndex,
                  &TPageControl::SetActivePageIndex)
        .ObjectProperty("Images", &TPageControl::Images, &TPageControl::SetImages)
        .Property("MultiLine", &TPageControl::MultiLine, &TPageControl::SetMultiLine)
        .Property("PageCount", &TPageControl::PageCount)
        .Property("Style", &TPageControl::Style, &TPageControl::SetStyle)
        .Property("TabHeight", &TPageControl::TabHeight, &TPageControl::SetTabHeight)
        .Property("TabIndex", &TPageControl::TabIndex, &TPageControl::SetTabIndex)
        .Property("TabPosition", &TPageControl::TabPosition, &TPageControl::SetTabPosition)
        .Property("TabWidth", &TPageControl::TabWidth, &TPageControl::SetTabWidth)
        .EventProperty("OnChange", &TPageControl::OnChange)
        .EventProperty("OnChanging", &TPageControl::OnChanging);
}

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner) {
    SetBounds(0, 0, 289, 193);
    SetTabStop(true);
}

TPageControl::~TPageControl() {
    // Clears each sheet's back pointer so that a sheet destroyed later does not call RemovePage on
    // this freed control.
    for (TTabSheet* page : pages_)
        page->pageControl_ = nullptr;
    pages_.clear();
    activePage_ = nullptr;
}

TTabSheet* TPageControl::Pages(int index) const {
    if (index < 0 || index >= PageCount())
        throw EListError("Page index out of bounds (" + std::to_string(index) + ")");
    return pages_[static_cast<size_t>(index)];
}

void TPageControl::InsertPage(TTabSheet* page) {
    pages_.push_back(page);
    page->pageControl_ = this;
    Changed("Tabs");
    AlignControls();
    // The first tab-visible page inserted while no page is active becomes active. Every other
    // newly inserted page is hidden, since only the active page is shown.
    if (!activePage_ && page->tabVisible_)
        SetActivePage(page);
    else if (page != activePage_)
        page->SetVisible(false);
}

void TPageControl::RemovePage(TTabSheet* page) {
    auto it = std::find(pages_.begin(), pages_.end(), page);
    if (it == pages_.end()) return;
    TTabSheet* next = nullptr;
    // The successor must be found before the erase, because FindNextPage starts from the page's
    // position. No successor is sought while the control itself is being destroyed. FindNextPage
    // returns the page itself when it is the only tab-visible page, and that case is treated as
    // having no successor.
    if (page == activePage_ && !IsDestroying()) {
        next = FindNextPage(page, true, true);
        if (next == page) next = nullptr;
    }
    pages_.erase(std::find(pages_.begin(), pages_.end(), page));
    page->pageControl_ = nullptr;
    if (page == activePage_) {
        // activePage_ is cleared before SetActivePage(next) runs. The removed page is therefore
        // not treated as the old page: it is neither hidden nor sent OnHide.
        activePage_ = nullptr;
        if (next) SetActivePage(next);
        Changed("ActivePage");
    }
    Changed("Tabs");
    AlignControls();
}

void TPageControl::MovePage(TTabSheet* page, int index) {
    auto it = std::find(pages_.begin(), pages_.end(), page);
    if (it == pages_.end()) return;
    // The clamp uses the count before the erase, and that count equals the number of valid insert
    // positions after it. With 3 pages, index 7 becomes 2 (last) and -1 becomes 0.
    index = std::clamp(index, 0, PageCount() - 1);
    pages_.erase(it);
    pages_.insert(pages_.begin() + index, page);
    Changed("Tabs");
    AlignControls();
}

void TPageControl::SetActivePage(TTabSheet* page) {
    // Sheets of other page controls are ignored. nullptr is accepted and leaves no page active.
    if (page && page->pageControl_ != this) return;
    if (page == activePage_) return;
    TTabSheet* old = activePage_;
    TCustomForm* form = GetParentForm(this);
    if (form && old && form->ActiveControl() && old->ContainsControl(form->ActiveControl())) {
        // The focus may not stay on a page that is about to be hidden: it goes to the tabs,
        // as when the user clicks one. An exit check that keeps it there keeps the page.
        if (!form->Visible())
            form->SetActiveControl(this);
        else if (CanFocus())
            form->FocusControl(this);
        else
            form->FocusControl(nullptr);
        // Moving the focus runs the focused control's exit check. If that check keeps the focus
        // inside the old page, the page change is abandoned and activePage_ is untouched.
        if (form->ActiveControl() && old->ContainsControl(form->ActiveControl())) return;
    }
    activePage_ = page;
    if (page) {
        // The new page is brought to the front and shown before the old one is hidden, so there is
        // no moment when neither page is visible. OnShow fires before OnHide.
        page->BringToFront();
        page->SetVisible(true);
        page->OnShow(page);
    }
    if (old) {
        old->SetVisible(false);
        old->OnHide(old);
    }
    Changed("ActivePage");
}

int TPageControl::ActivePageIndex() const {
    return activePage_ ? activePage_->PageIndex() : -1;
}

void TPageControl::SetActivePageIndex(int index) {
    // Any out-of-range index, including -1, deactivates every page.
    SetActivePage(index >= 0 && index < PageCount() ? pages_[static_cast<size_t>(index)] : nullptr);
}

int TPageControl::TabIndex() const {
    return activePage_ ? activePage_->TabIndex() : -1;
}

void TPageControl::SetTabIndex(int index) {
    // Unlike SetActivePageIndex, an index with no tab is simply ignored and the active page stays.
    if (TTabSheet* page = TabPage(index)) SetActivePage(page);
}

int TPageControl::TabCount() const {
    return static_cast<int>(
        std::count_if(pages_.begin(), pages_.end(), [](TTabSheet* p) { return p->tabVisible_; }));
}

TTabSheet* TPageControl::TabPage(int index) const {
    if (index < 0) return nullptr;
    for (TTabSheet* page : pages_)
        if (page->tabVisible_ && index-- == 0) return page;
    return nullptr;
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* current, bool goForward,
                                      bool checkTabVisible) const {
    int n = PageCount();
    if (n == 0) return nullptr;
    auto it = std::find(pages_.begin(), pages_.end(), current);
    // If the current page is not in the list, the start is placed just before the first page to be
    // visited. Going forward starts at n-1, so the first step lands on 0; going backward starts at
    // 0, so with n = 3 the first step lands on (0+3-1)%3 = 2.
    int start =
        it == pages_.end() ? (goForward ? n - 1 : 0) : static_cast<int>(it - pages_.begin());
    int i = start;
    // Each page is visited once, with the starting page checked last. The result can therefore be
    // current itself when it is the only eligible page; it is nullptr when none is eligible.
    do {
        i = goForward ? (i + 1) % n : (i + n - 1) % n;
        TTabSheet* page = pages_[static_cast<size_t>(i)];
        if (!checkTabVisible || page->tabVisible_) return page;
    } while (i != start);
    return nullptr;
}

void TPageControl::SelectNextPage(bool goForward, bool checkTabVisible) {
    TTabSheet* page = FindNextPage(activePage_, goForward, checkTabVisible);
    // Goes through ChangeTo so that OnChanging can veto the change and OnChange reports it, as
    // with a click on a tab.
    if (page && page != activePage_) ChangeTo(page);
}

void TPageControl::ClickTab(int tabIndex) {
    TTabSheet* page = TabPage(tabIndex);
    if (page && page != activePage_) ChangeTo(page);
}

void TPageControl::ChangeTo(TTabSheet* page) {
    if (!CanChange()) return;
    SetActivePage(page);
    // OnChange fires only if the page really became active. A focus exit check inside
    // SetActivePage can keep the old page.
    if (activePage_ == page) Change();
}

void TPageControl::TabVisibilityChanged(TTabSheet* page) {
    Changed("Tabs");
    AlignControls();
    if (page->tabVisible_) {
        // A tab that reappears becomes active only when no page is active.
        if (!activePage_) SetActivePage(page);
        return;
    }
    if (page != activePage_) return;
    // The active page lost its tab: the tab that takes its place (or the last) becomes active.
    int former = 0;
    for (TTabSheet* p : pages_) {
        if (p == page) break;
        if (p->tabVisible_) ++former;
    }
    int tabs = TabCount();
    if (tabs > 0) SetActivePage(TabPage(std::min(former, tabs - 1)));
}

bool TPageControl::CanChange() {
    bool allow = true;
    // allow starts true; an OnChanging handler vetoes the change by setting it to false.
    OnChanging(this, allow);
    return allow;
}

void TPageControl::Change() {
    OnChange(this);
}

bool TPageControl::DialogKey(Word key, TShiftState shift) {
    // Ctrl+Tab moves to the next tab and Ctrl+Shift+Tab to the previous one. Both are consumed, so
    // the key never reaches the base dialog handling.
    if (key == VK_TAB && shift.Contains(ssCtrl)) {
        SelectNextPage(!shift.Contains(ssShift));
        return true;
    }
    return TWinControl::DialogKey(key, shift);
}

void TPageControl::SetImages(TImageList* images) {
    if (SetReference(this, images_, images)) Changed("Images");
}

void TPageControl::Notification(TComponent* component, TOperation operation) {
    TWinControl::Notification(component, operation);
    // The image list is being freed, so the reference is dropped.
    if (operation == opRemove && component == images_) images_ = nullptr;
}

void TPageControl::SetMultiLine(bool v) {
    if (v == multiLine_) return;
    multiLine_ = v;
    Changed("MultiLine");
}

int TPageControl::TabStripSize() const {
    // Without any visible tab there is no strip, and the pages take the whole client area. A
    // positive TabHeight is used as given. Otherwise the strip is measured as the font's text
    // height on a scratch canvas plus 8.
    if (TabCount() == 0) return 0;
    if (tabHeight_ > 0) return tabHeight_;
    TCanvas canvas;
    canvas.Font.Assign(Font());
    return canvas.TextHeight("Ag") + 8;
}

void TPageControl::AdjustClientRect(TRect& rect) const {
    const int strip = TabStripSize();
    switch (tabPosition_) {
        case tpTop:
            // Each edge is limited by the opposite one so the rectangle never inverts. For
            // example, with a client height of 20 and a strip of 25, Top ends equal to Bottom.
            rect.Top = std::min(rect.Bottom, rect.Top + strip);
            break;
        case tpBottom:
            rect.Bottom = std::max(rect.Top, rect.Bottom - strip);
            break;
        case tpLeft:
            rect.Left = std::min(rect.Right, rect.Left + strip);
            break;
        case tpRight:
            rect.Right = std::max(rect.Left, rect.Right - strip);
            break;
    }
}

void TPageControl::SetTabPosition(TTabPosition v) {
    if (v == tabPosition_) return;
    tabPosition_ = v;
    Changed("TabPosition");
    // Position and tab height move the client area, so the pages are realigned. Style and tab
    // width only change how tabs are drawn, so they skip AlignControls.
    AlignControls();
}

void TPageControl::SetStyle(TTabStyle v) {
    if (v == style_) return;
    style_ = v;
    Changed("Style");
}

void TPageControl::SetTabHeight(int v) {
    if (v == tabHeight_) return;
    tabHeight_ = v;
    Changed("TabHeight");
    AlignControls();
}

void TPageControl::SetTabWidth(int v) {
    if (v == tabWidth_) return;
    tabWidth_ = v;
    Changed("TabWidth");
}

// ---- TTabControl ---------------------------------------------------------------------------

KZ_DEFINE_CLASS(TTabControl, TWinControl)
void TTabControl::DescribeClass(TClassBuilder<TTabControl>& b) {
    b.ObjectProperty("Images", &TTabControl::Images, &TTabControl::SetImages)
        .Property("MultiLine", &TTabControl::MultiLine, &TTabControl::SetMultiLine)
        .Property("TabIndex", &TTabControl::TabIndex, &TTabControl::SetTabIndex)
        .Property("TabPosition", &TTabControl::TabPosition, &TTabControl::SetTabPosition)
        .ObjectProperty("Tabs", &TTabControl::Tabs, &TTabControl::SetTabs)
        .EventProperty("OnChange", &TTabControl::OnChange)
        .EventProperty("OnChanging", &TTabControl::OnChanging);
}

TTabControl::TTabControl(TComponent* owner)
    : TWinControl(owner), tabs_(std::make_unique<TStringList>()) {
    SetBounds(0, 0, 289, 193);
    SetTabStop(true);
    // Every edit of the tab list goes through TabsChanged, which keeps tabIndex_ within range.
    tabs_->OnChange = TNotifyEvent(this, &TTabControl::TabsChanged);
}

void TTabControl::TabsChanged(TObject*) {
    int n = tabs_->Count();
    // The first tab is chosen as soon as there is one; a chosen tab that went stays in range.
    if (n == 0)
        tabIndex_ = -1;
    else if (tabIndex_ < 0)
        tabIndex_ = 0;
    else if (tabIndex_ >= n)
        tabIndex_ = n - 1;
    Changed("Tabs");
}

void TTabControl::SetTabIndex(int index) {
    // -1 means no tab is selected. Out-of-range values and the current index are ignored silently,
    // without a notice.
    if (index < -1 || index >= tabs_->Count() || index == tabIndex_) return;
    tabIndex_ = index;
    Changed("TabIndex");
}

void TTabControl::ChangeTo(int index) {
    bool allow = true;
    OnChanging(this, allow);
    if (!allow) return;
    SetTabIndex(index);
    OnChange(this);
}

void TTabControl::ClickTab(int index) {
    if (index >= 0 && index < tabs_->Count() && index != tabIndex_) ChangeTo(index);
}

void TTabControl::SelectNextTab(bool goForward) {
    int n = tabs_->Count();
    if (n < 2) return;
    // Selection wraps at either end. With 3 tabs, going backward from 0 gives (0+2)%3 = 2. With
    // nothing selected, either direction picks 0. With fewer than two tabs there is nowhere to
    // move.
    int next = tabIndex_ < 0 ? 0 : (tabIndex_ + (goForward ? 1 : n - 1)) % n;
    ChangeTo(next);
}

void TTabControl::SetImages(TImageList* images) {
    if (SetReference(this, images_, images)) Changed("Images");
}

void TTabControl::Notification(TComponent* component, TOperation operation) {
    TWinControl::Notification(component, operation);
    if (operation == opRemove && component == images_) images_ = nullptr;
}

void TTabControl::SetMultiLine(bool v) {
    if (v == multiLine_) return;
    multiLine_ = v;
    Changed("MultiLine");
}

void TTabControl::SetTabPosition(TTabPosition v) {
    if (v == tabPosition_) return;
    tabPosition_ = v;
    Changed("TabPosition");
}

// ---- TToolButton ---------------------------------------------------------------------------

KZ_DEFINE_CLASS(TToolButton, TGraphicControl)
void TToolButton::DescribeClass(TClassBuilder<TToolButton>& b) {
    b.Property("AllowAllUp", &TToolButton::AllowAllUp, &TToolButton::SetAllowAllUp)
        .Property("Down", &TToolButton::Down, &TToolButton::SetDown)
        .ObjectProperty("DropdownMenu", &TToolButton::DropdownMenu, &TToolButton::SetDropdownMenu)
        .Property("Grouped", &TToolButton::Grouped, &TToolButton::SetGrouped)
        .Property("ImageIndex", &TToolButton::ImageIndex, &TToolButton::SetImageIndex)
        .Property("Indeterminate", &TToolButton::Indeterminate, &TToolButton::SetIndeterminate)
        .Property("Index", &TToolButton::Index)
        .Property("Marked", &TToolButton::Marked, &TToolButton::SetMarked)
        .ObjectProperty("MenuItem", &TToolButton::MenuItem, &TToolButton::SetMenuItem)
        .Property("Style", &TToolButton::Style, &TToolButton::SetStyle)
        .Property("Wrap", &TToolButton::Wrap, &TToolButton::SetWrap);
}

TToolButton::TToolButton(TComponent* owner) : TGraphicControl(owner) {
    // The base version is named explicitly so the override, which rearranges a parent bar, is
    // bypassed.
    TGraphicControl::SetBounds(0, 0, 23, 22);
}

TToolButton::~TToolButton() {
    // Takes the button out of its bar's list so that the bar keeps no pointer to it.
    if (TToolBar* bar = ToolBar()) bar->RemoveButton(this);
}

TToolBar* TToolButton::ToolBar() const {
    return As<TToolBar>(Parent());
}

void TToolButton::SetParent(TWinControl* parent) {
    if (TToolBar* old = ToolBar(); old && old != parent) old->RemoveButton(this);
    // This is read after the removal but before reparenting, so it is still the old parent. The
    // new bar therefore inserts the button only when the parent really changes to a different bar.
    // InsertButton also ignores duplicates.
    TToolBar* before = ToolBar();
    TGraphicControl::SetParent(parent);
    if (TToolBar* bar = ToolBar(); bar && bar != before) bar->InsertButton(this);
}

int TToolButton::Index() const {
    TToolBar* bar = ToolBar();
    return bar ? bar->IndexOf(this) : -1;
}

void TToolButton::SetStyle(TToolButtonStyle style) {
    if (style == style_) return;
    bool wasSeparator = IsSeparator();
    style_ = style;
    // Separators are narrow gaps; a button that stops being one takes the bar's size again.
    if (IsSeparator() && !wasSeparator) TGraphicControl::SetBounds(Left(), Top(), 8, Height());
    Changed("Style");
    if (TToolBar* bar = ToolBar()) bar->ArrangeButtons();
}

void TToolButton::SetDropdownMenu(TPopupMenu* menu) {
    if (SetReference(this, dropdownMenu_, menu)) Changed("DropdownMenu");
}

void TToolButton::SetMenuItem(TMenuItem* item) {
    // The item's caption, hint, image and enabled state are copied only when the link changes to a
    // non-null item. Clearing the link leaves the button looking as it does.
    if (!SetReference(this, menuItem_, item) || !item) return;
    // The button takes the item's look, as when the two are linked in the designer.
    SetText(item->Caption());
    SetHint(item->Hint());
    SetImageIndex(item->ImageIndex());
    SetEnabled(item->Enabled());
}

void TToolButton::Notification(TComponent* component, TOperation operation) {
    TGraphicControl::Notification(component, operation);
    if (operation != opRemove) return;
    if (component == dropdownMenu_) dropdownMenu_ = nullptr;
    // A freed menu or item is dropped so that Click and DropMenu never reach it.
    if (component == menuItem_) menuItem_ = nullptr;
}

void TToolButton::SetImageIndex(int v) {
    if (v == imageIndex_) return;
    imageIndex_ = v;
    Changed("ImageIndex");
}

std::vector<TToolButton*> TToolButton::Group() const {
    std::vector<TToolButton*> group;
    TToolBar* bar = ToolBar();
    // There is no group off a bar, for an ungrouped button, or for any style but tbsCheck.
    if (!bar || !grouped_ || style_ != tbsCheck) return group;
    auto member = [](const TToolButton* b) { return b->grouped_ && b->style_ == tbsCheck; };
    int index = Index();
    int first = index, last = index;
    // The group is the unbroken run of grouped check buttons around this one, in bar order; any
    // other button ends the run. With [G, G, separator, G] and this button at index 1, the group
    // is just index 0, and the button at index 3 stands alone.
    while (first > 0 && member(bar->buttons_[static_cast<size_t>(first - 1)]))
        --first;
    while (last + 1 < bar->ButtonCount() && member(bar->buttons_[static_cast<size_t>(last + 1)]))
        ++last;
    for (int i = first; i <= last; ++i)
        if (i != index) group.push_back(bar->buttons_[static_cast<size_t>(i)]);
    return group;
}

void TToolButton::SetDown(bool v) {
    if (v == down_) return;
    down_ = v;
    // Going down releases whichever other member of the run was down. Going up touches no other
    // button.
    if (v)
        for (TToolButton* other : Group())
            if (other->down_) {
                other->down_ = false;
                other->Changed("Down");
            }
    Changed("Down");
}

void TToolButton::SetGrouped(bool v) {
    if (v == grouped_) return;
    grouped_ = v;
    Changed("Grouped");
}

void TToolButton::SetAllowAllUp(bool v) {
    allowAllUp_ = v;
    // The group shares one setting.
    for (TToolButton* other : Group())
        other->allowAllUp_ = v;
    Changed("AllowAllUp");
}

void TToolButton::SetMarked(bool v) {
    if (v == marked_) return;
    marked_ = v;
    Changed("Marked");
}

void TToolButton::SetIndeterminate(bool v) {
    if (v == indeterminate_) return;
    indeterminate_ = v;
    Changed("Indeterminate");
}

void TToolButton::SetWrap(bool v) {
    if (v == wrap_) return;
    wrap_ = v;
    Changed("Wrap");
    if (TToolBar* bar = ToolBar()) bar->ArrangeButtons();
}

void TToolButton::SetVisible(bool visible) {
    TGraphicControl::SetVisible(visible);
    if (TToolBar* bar = ToolBar()) bar->ArrangeButtons();
}

void TToolButton::SetText(const std::string& text) {
    TGraphicControl::SetText(text);
    TToolBar* bar = ToolBar();
    if (bar && bar->ShowCaptions()) bar->ArrangeButtons();
}

void TToolButton::SetBounds(int left, int top, int width, int height) {
    TGraphicControl::SetBounds(left, top, width, height);
    TToolBar* bar = ToolBar();
    if (!placing_ && bar) bar->ArrangeButtons();
}

void TToolButton::Click() {
    if (!Enabled() || IsSeparator()) return;
    if (style_ == tbsCheck) {
        // A grouped button that is down stays down unless the group may be all up.
        if (!(down_ && grouped_ && !allowAllUp_)) SetDown(!down_);
    }
    // A button whose style is not tbsDropDown opens its menu on any click. A tbsDropDown button
    // opens it only through ArrowClick.
    if (style_ != tbsDropDown && dropdownMenu_) DropMenu();
    // A linked menu item stands in for a missing OnClick handler: the item's click replaces the
    // button's own click entirely.
    if (menuItem_ && !OnClick) {
        menuItem_->Click();
        return;
    }
    TGraphicControl::Click();
}

bool TToolButton::ArrowClick() {
    if (style_ != tbsDropDown || !Enabled()) return false;
    return DropMenu();
}

bool TToolButton::DropMenu() {
    if (!dropdownMenu_) return false;
    // The menu opens under the button's left edge, in screen coordinates.
    TCustomForm* form = GetParentForm(this);
    // The point below the button is measured relative to the form, and the form's Left and Top are
    // then added. For example, a button at (10, 5) in the form with height 22, on a form at (100,
    // 200), gives (110, 227).
    TPoint p = ClientToParent({0, Height()}, form);
    if (form) {
        p.X += form->Left();
        p.Y += form->Top();
    }
    // Records which button opened the menu, for the menu's handlers.
    dropdownMenu_->PopupComponent = this;
    dropdownMenu_->Popup(p.X, p.Y);
    return true;
}

// ---- TToolBar ------------------------------------------------------------------------------

KZ_DEFINE_CLASS(TToolBar, TWinControl)
void TToolBar::DescribeClass(TClassBuilder<TToolBar>& b) {
    b.Property("AutoSize", &TToolBar::AutoSize, &TToolBar::SetAutoSize)
        .Property("ButtonCount", &TToolBar::ButtonCount)
        .Property("ButtonHeight", &TToolBar::ButtonHeight, &TToolBar::SetButtonHeight)
        .Property("ButtonWidth", &TToolBar::ButtonWidth, &TToolBar::SetButtonWidth)
        .ObjectProperty("DisabledImages", &TToolBar::DisabledImages, &TToolBar::SetDisabledImages)
        .Property("Flat", &TToolBar::Flat, &TToolBar::SetFlat)
        .ObjectProperty("HotImages", &TToolBar::HotImages, &TToolBar::SetHotImages)
        .ObjectProperty("Images", &TToolBar::Images, &TToolBar::SetImages)
        .Property("Indent", &TToolBar::Indent, &TToolBar::SetIndent)
        .Property("List", &TToolBar::List, &TToolBar::SetList)
        .Property("ShowCaptions", &TToolBar::ShowCaptions, &TToolBar::SetShowCaptions)
        .Property("Wrapable", &TToolBar::Wrapable, &TToolBar::SetWrapable);
}

TToolBar::TToolBar(TComponent* owner) : TWinControl(owner) {
    SetBounds(0, 0, 150, 29);
    SetAlign(alTop);
}

TToolBar::~TToolBar() {
    buttons_.clear();
}

TToolButton* TToolBar::Buttons(int index) const {
    if (index < 0 || index >= ButtonCount())
        throw EListError("Button index out of bounds (" + std::to_string(index) + ")");
    return buttons_[static_cast<size_t>(index)];
}

int TToolBar::IndexOf(const TToolButton* button) const {
    auto it = std::find(buttons_.begin(), buttons_.end(), button);
    return it == buttons_.end() ? -1 : static_cast<int>(it - buttons_.begin());
}

void TToolBar::InsertButton(TToolButton* button) {
    if (IndexOf(button) >= 0) return;
    buttons_.push_back(button);
    Changed("Buttons");
    ArrangeButtons();
}

void TToolBar::RemoveButton(TToolButton* button) {
    auto it = std::find(buttons_.begin(), buttons_.end(), button);
    if (it == buttons_.end()) return;
    buttons_.erase(it);
    Changed("Buttons");
    if (!IsDestroying()) ArrangeButtons();
}

void TToolBar::MoveButton(TToolButton* button, int index) {
    auto it = std::find(buttons_.begin(), buttons_.end(), button);
    if (it == buttons_.end()) return;
    buttons_.erase(it);
    // The clamp applies after the erase, so the range includes the end. With 4 buttons, index 9
    // becomes 3, which places the button last.
    index = std::clamp(index, 0, ButtonCount());
    buttons_.insert(buttons_.begin() + index, button);
    Changed("Buttons");
    ArrangeButtons();
}

int TToolBar::ButtonExtent(const TToolButton* button) const {
    if (button->IsSeparator()) return button->Width();
    int width = buttonWidth_;
    // Captions widen a button only when ShowCaptions is on. The image width plus 4 is counted only
    // in List mode, and 8 pixels of padding are added. For example, with ButtonWidth 23 and a
    // caption 40 pixels wide, the width is max(23, 48) = 48, and a tbsDropDown button gets 62.
    if (showCaptions_ && !button->Caption().empty()) {
        TCanvas canvas;
        canvas.Font.Assign(Font());
        int image = images_ && button->ImageIndex() >= 0 && list_ ? images_->Width() + 4 : 0;
        width = std::max(width, canvas.TextWidth(button->Caption()) + image + 8);
    }
    if (button->Style() == tbsDropDown) width += 14;  // the arrow
    return width;
}

void TToolBar::ArrangeButtons() {
    // Guards against re-entry: SetHeight during AutoSize and a button's SetBounds could both call
    // back here. placing_ below also stops each button's SetBounds override from rearranging
    // again.
    if (arranging_) return;
    arranging_ = true;
    int x = indent_, y = 0;
    rows_ = 0;
    bool rowOpen = false;
    for (TToolButton* button : buttons_) {
        // Hidden buttons take no space and keep their old bounds.
        if (!button->Visible()) continue;
        int width = ButtonExtent(button);
        // A button moves down only when Wrapable is on, the row already holds something, and x is
        // past the indent. A button wider than the whole bar therefore sits alone on its row
        // instead of wrapping forever. With ClientWidth 100, indent 0 and three 40-pixel buttons,
        // the third goes to (0, ButtonHeight) and rows_ becomes 2.
        if (wrapable_ && rowOpen && x + width > ClientWidth() && x > indent_) {
            x = indent_;
            y += buttonHeight_;
            rowOpen = false;
        }
        if (!rowOpen) {
            ++rows_;
            rowOpen = true;
        }
        button->placing_ = true;
        button->SetBounds(x, y, width, buttonHeight_);
        button->placing_ = false;
        x += width;
        // Wrap forces a row break after this button even when Wrapable is off.
        if (button->Wrap()) {
            x = indent_;
            y += buttonHeight_;
            rowOpen = false;
        }
    }
    // The height is counted as at least one row, plus 2. For example, with ButtonHeight 22, two
    // rows give 46, and an empty bar gives 24.
    if (autoSize_) SetHeight(std::max(1, rows_) * buttonHeight_ + 2);
    arranging_ = false;
    // The notice is sent after the guard is released, so handlers may rearrange again.
    Changed("Buttons");
}

void TToolBar::SetImageList(TImageList*& field, TImageList* images, std::string_view name) {
    if (SetReference(this, field, images)) {
        Changed(name);
        // Image lists change button extents in List mode, so the buttons are laid out again.
        ArrangeButtons();
    }
}

void TToolBar::SetImages(TImageList* images) {
    SetImageList(images_, images, "Images");
}
void TToolBar::SetDisabledImages(TImageList* images) {
    SetImageList(disabledImages_, images, "DisabledImages");
}
void TToolBar::SetHotImages(TImageList* images) {
    SetImageList(hotImages_, images, "HotImages");
}

void TToolBar::Notification(TComponent* component, TOperation operation) {
    TWinControl::Notification(component, operation);
    if (operation != opRemove) return;
    if (component == images_) images_ = nullptr;
    if (component == disabledImages_) disabledImages_ = nullptr;
    if (component == hotImages_) hotImages_ = nullptr;
}

void TToolBar::SetShowCaptions(bool v) {
    if (v == showCaptions_) return;
    showCaptions_ = v;
    Changed("ShowCaptions");
    ArrangeButtons();
}

void TToolBar::SetFlat(bool v) {
    if (v == flat_) return;
    flat_ = v;
    Changed("Flat");
}

void TToolBar::SetList(bool v) {
    if (v == list_) return;
    list_ = v;
    Changed("List");
    ArrangeButtons();
}

void TToolBar::SetWrapable(bool v) {
    if (v == wrapable_) return;
    wrapable_ = v;
    Changed("Wrapable");
    ArrangeButtons();
}

void TToolBar::SetButtonWidth(int v) {
    // Sizes below 1 are raised to 1, so every row and button keeps some extent.
    v = std::max(1, v);
    if (v == buttonWidth_) return;
    buttonWidth_ = v;
    Changed("ButtonWidth");
    ArrangeButtons();
}

void TToolBar::SetButtonHeight(int v) {
    v = std::max(1, v);
    if (v == buttonHeight_) return;
    buttonHeight_ = v;
    Changed("ButtonHeight");
    ArrangeButtons();
}

void TToolBar::SetIndent(int v) {
    if (v == indent_) return;
    indent_ = v;
    ArrangeButtons();
}

void TToolBar::SetAutoSize(bool v) {
    if (v == autoSize_) return;
    autoSize_ = v;
    ArrangeButtons();
}

// ---- TStatusPanel --------------------------------------------------------------------------

KZ_DEFINE_CLASS(TStatusPanel, TCollectionItem)
void TStatusPanel::DescribeClass(TClassBuilder<TStatusPanel>& b) {
    b.Property("Alignment", &TStatusPanel::Alignment, &TStatusPanel::SetAlignment)
        .Property("Bevel", &TStatusPanel::Bevel, &TStatusPanel::SetBevel)
        .Property("Style", &TStatusPanel::Style, &TStatusPanel::SetStyle)
        .Property("Text", &TStatusPanel::Text, &TStatusPanel::SetText)
        .Property("Width", &TStatusPanel::Width, &TStatusPanel::SetWidth);
}

TStatusPanel::TStatusPanel(TCollection* collection) : TCollectionItem(collection) {}

void TStatusPanel::SetText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    // Width passes true and the other setters pass false. Assign, which can change the width, also
    // passes true.
    Changed(false);
}

void TStatusPanel::SetWidth(int width) {
    if (width == width_) return;
    width_ = width;
    Changed(true);
}

void TStatusPanel::SetAlignment(TAlignment alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    Changed(false);
}

void TStatusPanel::SetStyle(TStatusPanelStyle style) {
    if (style == style_) return;
    style_ = style;
    Changed(false);
}

void TStatusPanel::SetBevel(TStatusPanelBevel bevel) {
    if (bevel == bevel_) return;
    bevel_ = bevel;
    Changed(false);
}

std::string TStatusPanel::DisplayName() const {
    // An empty text falls back to the base item's display name.
    return text_.empty() ? TCollectionItem::DisplayName() : text_;
}

void TStatusPanel::Assign(const TPersistent* src) {
    auto p = As<TStatusPanel>(src);
    // Sources that are not panels are left to the base class to handle.
    if (!p) {
        TCollectionItem::Assign(src);
        return;
    }
    text_ = p->text_;
    width_ = p->width_;
    alignment_ = p->alignment_;
    style_ = p->style_;
    bevel_ = p->bevel_;
    Changed(true);
}

KZ_DEFINE_CLASS(TStatusPanels, TCollection)
void TStatusPanels::DescribeClass(TClassBuilder<TStatusPanels>&) {}

TStatusPanels::TStatusPanels(TStatusBar* owner)
    : TOwnedCollection<TStatusPanel>(owner, "Panels"), owner_(owner) {}

void TStatusPanels::Update(TCollectionItem* item) {
    TCollection::Update(item);
    // Any panel edit is reported to the bar as a "Panels" change. A collection without an owner
    // only does the base update.
    if (owner_) owner_->Changed("Panels");
}

// ---- TStatusBar ----------------------------------------------------------------------------

KZ_DEFINE_CLASS(TStatusBar, TWinControl)
void TStatusBar::DescribeClass(TClassBuilder<TStatusBar>& b) {
    b.Property("AutoHint", &TStatusBar::AutoHint, &TStatusBar::SetAutoHint)
        .ObjectProperty("Panels", &TStatusBar::Panels, &TStatusBar::SetPanels)
        .Property("SimplePanel", &TStatusBar::SimplePanel, &TStatusBar::SetSimplePanel)
        .Property("SimpleText", &TStatusBar::SimpleText, &TStatusBar::SetSimpleText)
        .Property("SizeGrip", &TStatusBar::SizeGrip, &TStatusBar::SetSizeGrip)
        .EventProperty("OnDrawPanel", &TStatusBar::OnDrawPanel)
        .EventProperty("OnHint", &TStatusBar::OnHint);
}

TStatusBar::TStatusBar(TComponent* owner)
    : TWinControl(owner), panels_(std::make_unique<TStatusPanels>(this)) {
    SetBounds(0, 0, 150, 19);
    SetAlign(alBottom);
}

TStatusBar::~TStatusBar() {
    // The panels are released in the destructor body, before the TWinControl base is destroyed.
    panels_.reset();
}

void TStatusBar::SetSimplePanel(bool v) {
    if (v == simplePanel_) return;
    simplePanel_ = v;
    Changed("SimplePanel");
}

void TStatusBar::SetSimpleText(const std::string& text) {
    if (text == simpleText_) return;
    simpleText_ = text;
    Changed("SimpleText");
}

void TStatusBar::SetSizeGrip(bool v) {
    if (v == sizeGrip_) return;
    sizeGrip_ = v;
    Changed("SizeGrip");
}

void TStatusBar::SetAutoHint(bool v) {
    autoHint_ = v;
}

TRect TStatusBar::PanelRect(int index) const {
    TStatusPanel* panel = panels_->Items(index);
    int left = 0;
    for (int i = 0; i < index; ++i)
        left += panels_->Items(i)->Width();
    // Panels run left to right at their widths, and the last one stretches to the client width,
    // never narrower than its start. For example, with widths 50, 80 and 30 and ClientWidth 300,
    // panel 2 spans 130 to 300.
    int right =
        index == panels_->Count() - 1 ? std::max(left, ClientWidth()) : left + panel->Width();
    return Rect(left, 0, right, ClientHeight());
}

void TStatusBar::Paint() {
    canvas_.Clear();
    canvas_.Font.Assign(Font());
    // In simple mode the bar shows only SimpleText across the whole client area, and the panels
    // are not drawn.
    if (simplePanel_) {
        canvas_.TextRect(ClientRect(), 2, 2, simpleText_);
        return;
    }
    for (int i = 0; i < panels_->Count(); ++i) {
        TStatusPanel* panel = panels_->Items(i);
        TRect r = PanelRect(i);
        if (panel->Style() == psOwnerDraw) {
            // Owner-draw panels are left entirely to OnDrawPanel, which receives the panel and its
            // rectangle.
            OnDrawPanel(this, panel, r);
            continue;
        }
        int textWidth = canvas_.TextWidth(panel->Text());
        int x = r.Left + 2;
        // Text starts 2 pixels in from the left. For a panel spanning 130 to 300 with text 40
        // pixels wide, right justification gives x = 300-2-40 = 258, and centring gives
        // 130+(170-40)/2 = 195.
        if (panel->Alignment() == taRightJustify) x = r.Right - 2 - textWidth;
        if (panel->Alignment() == taCenter) x = r.Left + (r.Width() - textWidth) / 2;
        canvas_.TextRect(r, x, r.Top + 2, panel->Text());
    }
}

}  // namespace kz
