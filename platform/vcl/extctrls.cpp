// Panels, bevels, radio groups, timers, gauges and check-list boxes.
#include "platform/vcl/extctrls.h"

#include <algorithm>

namespace kz {

// Provides bordered panels and a hint window built on them, bevels, a radio group that keeps one
// radio button per string item, timers advanced by explicit calls, a range gauge and a check-list
// box. Property setters store the value and call Changed with the property's name, and each
// DescribeClass registers the published properties with the class builder. Timers add themselves
// to a process-wide registry on construction and remove themselves on destruction. AdvanceTimers,
// called by the host or a test, is what makes them fire, and an optional ITimerHost is told about
// every change. The radio group rebuilds its buttons whenever its item list reports a change.
KZ_DEFINE_ENUM(TBevelCut, "bvNone", "bvLowered", "bvRaised", "bvSpace")
KZ_DEFINE_ENUM(TBevelShape, "bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine",
               "bsRightLine", "bsSpacer")
KZ_DEFINE_ENUM(TBevelStyle, "bsLowered", "bsRaised")
KZ_DEFINE_ENUM(TGaugeKind, "gkText", "gkHorizontalBar", "gkVerticalBar", "gkPie", "gkNeedle")

// ---- TCustomPanel --------------------------------------------------------------------------

KZ_DEFINE_CLASS(TCustomPanel, TCustomControl)
void TCustomPanel::DescribeClass(TClassBuilder<TCustomPanel>& b) {
    b.Property("Alignment", &TCustomPanel::Alignment, &TCustomPanel::SetAlignment)
        .Property("BevelInner", &TCustomPanel::BevelInner, &TCustomPanel::SetBevelInner)
        .Property("BevelOuter", &TCustomPanel::BevelOuter, &TCustomPanel::SetBevelOuter)
        .Property("BevelWidth", &TCustomPanel::BevelWidth, &TCustomPanel::SetBevelWidth)
        .Property("BorderWidth", &TCustomPanel::BorderWidth, &TCustomPanel::SetBorderWidth)
        .Property("BorderStyle", &TCustomPanel::BorderStyle, &TCustomPanel::SetBorderStyle,
                  &TypeInfoBorderStyle())
        .Property("FullRepaint", &TCustomPanel::FullRepaint, &TCustomPanel::SetFullRepaint);
}

TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner) {
    // A new panel is 185 by 41 pixels until its owner resizes it.
    SetBounds(0, 0, 185, 41);
}

THintWindow::THintWindow(TComponent* owner) : TCustomPanel(owner) {
    SetVisible(false);
    SetAlignment(taLeftJustify);
    SetBevelOuter(bvNone);
    SetBorderStyle(bsSingle);
    SetColor(clInfoBk);
}

// A temporary canvas with the window's font measures the text, with 8 pixels of padding across and
// 4 down. For example, text measuring 60 by 13 gives a rectangle of 68 by 17.
TRect THintWindow::CalcHintRect(const std::string& text) const {
    TCanvas canvas;
    canvas.Font.Assign(Font());
    return Rect(0, 0, canvas.TextWidth(text) + 8, canvas.TextHeight(text) + 4);
}

void THintWindow::ActivateHint(TWinControl* form, TRect rect, const std::string& text) {
    // Without a form there is nothing to parent the hint to, so the call is ignored.
    if (!form) return;
    if (Parent() != form) SetParent(form);
    SetCaption(text);
    // The rectangle's corners become left, top, width and height.
    SetBounds(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top);
    // Bringing the window to the front before showing it keeps it above the form's other children.
    BringToFront();
    SetVisible(true);
}

void THintWindow::ReleaseHint() {
    SetVisible(false);
}

void TCustomPanel::SetAlignment(TAlignment v) {
    alignment_ = v;
    Changed("Alignment");
}

void TCustomPanel::SetBevelInner(TBevelCut v) {
    bevelInner_ = v;
    Changed("BevelInner");
    // The bevels change the client inset from AdjustClientRect, so the children are aligned again.
    AlignControls();
}

void TCustomPanel::SetBevelOuter(TBevelCut v) {
    bevelOuter_ = v;
    Changed("BevelOuter");
    AlignControls();
}

void TCustomPanel::SetBevelWidth(int v) {
    // The bevel width is kept at 1 or more.
    bevelWidth_ = std::max(1, v);
    Changed("BevelWidth");
    AlignControls();
}

void TCustomPanel::SetBorderWidth(int v) {
    // Negative border widths become 0.
    borderWidth_ = std::max(0, v);
    Changed("BorderWidth");
    AlignControls();
}

void TCustomPanel::SetBorderStyle(TBorderStyle v) {
    borderStyle_ = v;
    Changed("BorderStyle");
    AlignControls();
}

void TCustomPanel::AdjustClientRect(TRect& rect) const {
    // Example: BorderWidth 2, bsSingle and both bevels of width 1 give an inset of 5, so
    // (0,0,185,41) becomes (5,5,180,36). The max calls keep the right and bottom edges from
    // passing the left and top edges, so a tiny panel gets an empty rectangle, not an inverted
    // one.
    int inset = borderWidth_ + (borderStyle_ == bsSingle ? 1 : 0);
    if (bevelOuter_ != bvNone) inset += bevelWidth_;
    if (bevelInner_ != bvNone) inset += bevelWidth_;
    rect =
        Rect(rect.Left + inset, rect.Top + inset, std::max(rect.Left + inset, rect.Right - inset),
             std::max(rect.Top + inset, rect.Bottom - inset));
}

KZ_DEFINE_CLASS(TPanel, TCustomPanel)
void TPanel::DescribeClass(TClassBuilder<TPanel>&) {}

KZ_DEFINE_CLASS(THintWindow, TCustomPanel)
void THintWindow::DescribeClass(TClassBuilder<THintWindow>&) {}

// ---- TBevel --------------------------------------------------------------------------------

KZ_DEFINE_CLASS(TBevel, TGraphicControl)
void TBevel::DescribeClass(TClassBuilder<TBevel>& b) {
    b.Property("Shape", &TBevel::Shape, &TBevel::SetShape)
        .Property("Style", &TBevel::Style, &TBevel::SetStyle);
}

TBevel::TBevel(TComponent* owner) : TGraphicControl(owner) {
    // A new bevel is 50 by 50 pixels.
    SetBounds(0, 0, 50, 50);
}

void TBevel::SetShape(TBevelShape v) {
    shape_ = v;
    Changed("Shape");
}

void TBevel::SetStyle(TBevelStyle v) {
    style_ = v;
    Changed("Style");
}

// ---- TCustomRadioGroup ---------------------------------------------------------------------

KZ_DEFINE_CLASS(TCustomRadioGroup, TCustomGroupBox)
void TCustomRadioGroup::DescribeClass(TClassBuilder<TCustomRadioGroup>& b) {
    b.ObjectProperty("Items", &TCustomRadioGroup::Items, &TCustomRadioGroup::SetItems)
        .Property("ItemIndex", &TCustomRadioGroup::ItemIndex, &TCustomRadioGroup::SetItemIndex)
        .Property("Columns", &TCustomRadioGroup::Columns, &TCustomRadioGroup::SetColumns);
}

TCustomRadioGroup::TCustomRadioGroup(TComponent* owner)
    : TCustomGroupBox(owner), items_(std::make_unique<TStringList>()) {
    // The group owns the list, and every edit to it reaches ItemsChanged.
    items_->OnChange = TNotifyEvent(this, &TCustomRadioGroup::ItemsChanged);
}

TCustomRadioGroup::~TCustomRadioGroup() {
    // The handler is detached before the list is destroyed, so no change notification during its
    // destruction reaches ItemsChanged.
    items_->OnChange = nullptr;
}

void TCustomRadioGroup::ItemsChanged(TObject*) {
    // updating_ makes ButtonClick ignore the clicks that checking buttons causes while the set is
    // rebuilt.
    updating_ = true;
    while (ButtonCount() > items_->Count()) {
        TObject::Free(buttons_.back());
        buttons_.pop_back();
    }
    while (ButtonCount() < items_->Count()) {
        // New buttons take the group's enabled state and report their clicks to ButtonClick.
        auto button = new TRadioButton(this);
        button->SetEnabled(Enabled());
        button->SetParentShowHint(false);
        button->OnClick = TNotifyEvent(this, &TCustomRadioGroup::ButtonClick);
        button->SetParent(this);
        buttons_.push_back(button);
    }
    // Shrinking the list clamps the selection. For example, index 4 becomes 2 when three items
    // remain, and -1 when none remain.
    if (itemIndex_ >= ButtonCount()) itemIndex_ = ButtonCount() - 1;
    for (int i = 0; i < ButtonCount(); ++i) {
        buttons_[static_cast<size_t>(i)]->SetCaption(items_->Get(i));
        buttons_[static_cast<size_t>(i)]->SetChecked(i == itemIndex_);
    }
    updating_ = false;
    // Layout and notification come after updating_ is cleared, once captions and checks match the
    // items.
    ArrangeButtons();
    Changed("Items");
}

void TCustomRadioGroup::ButtonClick(TObject* sender) {
    if (updating_) return;
    // Only the group's own buttons count, and the selected index is the button's position.
    auto it = std::find(buttons_.begin(), buttons_.end(), sender);
    if (it == buttons_.end()) return;
    itemIndex_ = static_cast<int>(it - buttons_.begin());
    Changed("ItemIndex");
    Click();
}

void TCustomRadioGroup::SetItemIndex(int index) {
    // The index is clamped to -1 through count-1; for example, 7 with three items becomes 2.
    index = std::clamp(index, -1, ButtonCount() - 1);
    if (index == itemIndex_) return;
    // The old button is unchecked with updating_ set, so its click does not reach ButtonClick.
    if (itemIndex_ >= 0) {
        updating_ = true;
        buttons_[static_cast<size_t>(itemIndex_)]->SetChecked(false);
        updating_ = false;
    }
    itemIndex_ = index;
    // Checking the button clicks it, and its click is the group's.
    if (index >= 0)
        buttons_[static_cast<size_t>(index)]->SetChecked(true);
    else
        Changed("ItemIndex");
}

void TCustomRadioGroup::SetColumns(int v) {
    // The column count is kept between 1 and 16, and an unchanged value neither re-lays out nor
    // notifies.
    v = std::clamp(v, 1, 16);
    if (v == columns_) return;
    columns_ = v;
    ArrangeButtons();
    Changed("Columns");
}

void TCustomRadioGroup::SetEnabled(bool enabled) {
    TCustomGroupBox::SetEnabled(enabled);
    // Each existing radio button follows the group's enabled state.
    for (TRadioButton* b : buttons_)
        b->SetEnabled(enabled);
}

void TCustomRadioGroup::Resize() {
    TCustomGroupBox::Resize();
    // The buttons depend on the group's width and height, so each resize lays them out again.
    ArrangeButtons();
}

void TCustomRadioGroup::ArrangeButtons() {
    // The early return also keeps perColumn from being 0 in the divisions below.
    if (buttons_.empty()) return;
    int count = ButtonCount();
    int perColumn = (count + columns_ - 1) / columns_;
    int fontHeight = std::abs(Font()->GetHeight());
    int buttonWidth = (Width() - 10) / columns_;
    int free = Height() - fontHeight - 5;
    int buttonHeight = free / perColumn;
    // Example: 5 buttons, 2 columns, width 185, height 105, font height 13. That gives 3 per
    // column, width 87, free height 87, button height 29 and top margin 14, so button 3 lands at
    // (95, 14). Buttons fill each column from top to bottom.
    int topMargin = fontHeight + 1 + (free % perColumn) / 2;
    for (int i = 0; i < count; ++i) {
        buttons_[static_cast<size_t>(i)]->SetBounds((i / perColumn) * buttonWidth + 8,
                                                    (i % perColumn) * buttonHeight + topMargin,
                                                    buttonWidth, buttonHeight);
    }
}

KZ_DEFINE_CLASS(TRadioGroup, TCustomRadioGroup)
void TRadioGroup::DescribeClass(TClassBuilder<TRadioGroup>&) {}

// ---- TTimer --------------------------------------------------------------------------------

namespace {
// The list holds every live timer in creation order, and host, when set, is told about each
// change.
struct TTimerRegistry {
    std::vector<TTimer*> timers;
    ITimerHost* host = nullptr;
};
TTimerRegistry& Registry() {
    static TTimerRegistry registry;
    return registry;
}
// The linear search tells whether a timer was freed while a handler ran.
bool IsLive(const TTimer* timer) {
    const auto& t = Registry().timers;
    return std::find(t.begin(), t.end(), timer) != t.end();
}
}  // namespace

const std::vector<TTimer*>& Timers() {
    return Registry().timers;
}

// Passing nullptr stops the notifications.
void SetTimerHost(ITimerHost* host) {
    Registry().host = host;
}

// Example: interval 100, elapsed 30, advancing 250 gives 280, fires twice and leaves 80. The
// return value is the number of ticks across all timers.
int AdvanceTimers(int milliseconds) {
    int fired = 0;
    // Handlers may create or free timers: work on a copy and skip the freed.
    std::vector<TTimer*> snapshot = Registry().timers;
    for (TTimer* timer : snapshot) {
        if (!IsLive(timer) || !timer->Running()) continue;
        timer->elapsed_ += milliseconds;
        // The conditions are rechecked before each tick, because a handler may free, stop or
        // retime its own timer.
        while (IsLive(timer) && timer->Running() && timer->elapsed_ >= timer->interval_) {
            timer->elapsed_ -= timer->interval_;
            ++fired;
            timer->Tick();
        }
    }
    return fired;
}

KZ_DEFINE_CLASS(TTimer, TComponent)
void TTimer::DescribeClass(TClassBuilder<TTimer>& b) {
    b.Property("Enabled", &TTimer::Enabled, &TTimer::SetEnabled)
        .Property("Interval", &TTimer::Interval, &TTimer::SetInterval)
        .EventProperty("OnTimer", &TTimer::OnTimer);
}

TTimer::TTimer(TComponent* owner) : TComponent(owner) {
    Registry().timers.push_back(this);
    if (ITimerHost* host = Registry().host) host->TimerChanged(this);
}

TTimer::~TTimer() {
    auto& t = Registry().timers;
    // Removing the timer here makes AdvanceTimers skip it even when it is still in the current
    // snapshot.
    t.erase(std::remove(t.begin(), t.end(), this), t.end());
    if (ITimerHost* host = Registry().host) host->TimerRemoved(this);
}

void TTimer::Restart() {
    // Changing Enabled or Interval starts a fresh period, so time already counted is dropped.
    elapsed_ = 0;
    if (ITimerHost* host = Registry().host) host->TimerChanged(this);
}

void TTimer::SetEnabled(bool v) {
    // An unchanged value keeps the elapsed time.
    if (v == enabled_) return;
    enabled_ = v;
    Restart();
}

void TTimer::SetInterval(int v) {
    // Negative intervals are stored as 0.
    v = std::max(0, v);
    if (v == interval_) return;
    interval_ = v;
    Restart();
}

void TTimer::Tick() {
    // Running is checked again, since the timer may have been stopped between scheduling and this
    // call.
    if (Running()) OnTimer(this);
}

// ---- TGauge --------------------------------------------------------------------------------

KZ_DEFINE_CLASS(TGauge, TGraphicControl)
void TGauge::DescribeClass(TClassBuilder<TGauge>& b) {
    b.Property("MinValue", &TGauge::MinValue, &TGauge::SetMinValue)
        .Property("MaxValue", &TGauge::MaxValue, &TGauge::SetMaxValue)
        .Property("Progress", &TGauge::Progress, &TGauge::SetProgress)
        .Property("PercentDone", &TGauge::PercentDone)
        .Property("Kind", &TGauge::Kind, &TGauge::SetKind)
        .Property("ForeColor", &TGauge::ForeColor, &TGauge::SetForeColor, &TypeInfoColor())
        .Property("BackColor", &TGauge::BackColor, &TGauge::SetBackColor, &TypeInfoColor())
        .Property("ShowText", &TGauge::ShowText, &TGauge::SetShowText)
        .Property("BorderStyle", &TGauge::BorderStyle, &TGauge::SetBorderStyle,
                  &TypeInfoBorderStyle());
}

TGauge::TGauge(TComponent* owner) : TGraphicControl(owner) {
    SetBounds(0, 0, 100, 100);
}

void TGauge::SetMinValue(int v) {
    if (v == minValue_) return;
    // Raising the minimum above the maximum throws unless the gauge is loading, when the range may
    // be inverted for a while. Progress is raised to the new minimum.
    if (v > maxValue_ && !IsLoading())
        throw EInvalidOperation("Value must be between " + std::to_string(INT32_MIN + 1) + " and " +
                                std::to_string(maxValue_ - 1));
    minValue_ = v;
    progress_ = std::max(progress_, v);
    Changed("MinValue");
}

void TGauge::SetMaxValue(int v) {
    if (v == maxValue_) return;
    // This mirrors SetMinValue: the maximum may not drop below the minimum outside loading, and
    // progress is lowered to fit.
    if (v < minValue_ && !IsLoading())
        throw EInvalidOperation("Value must be between " + std::to_string(minValue_ + 1) + " and " +
                                std::to_string(INT32_MAX));
    maxValue_ = v;
    progress_ = std::min(progress_, v);
    Changed("MaxValue");
}

void TGauge::SetProgress(int v) {
    // The upper bound max(min, max) keeps std::clamp valid, since it needs lo <= hi, even while
    // loading left the range inverted.
    v = std::clamp(v, minValue_, std::max(minValue_, maxValue_));
    if (v == progress_) return;
    progress_ = v;
    Changed("Progress");
}

int TGauge::PercentDone() const {
    // The 64-bit arithmetic keeps extreme ranges from overflowing. Example: min 0, max 200,
    // progress 50 gives 25, and truncation turns 1 of 3 into 33. An empty or inverted span gives
    // 0.
    int64_t span = static_cast<int64_t>(maxValue_) - minValue_;
    if (span <= 0) return 0;
    return static_cast<int>((static_cast<int64_t>(progress_) - minValue_) * 100 / span);
}

void TGauge::SetKind(TGaugeKind v) {
    kind_ = v;
    Changed("Kind");
}

void TGauge::SetForeColor(TColor v) {
    foreColor_ = v;
    Changed("ForeColor");
}

void TGauge::SetBackColor(TColor v) {
    backColor_ = v;
    Changed("BackColor");
}

void TGauge::SetShowText(bool v) {
    showText_ = v;
    Changed("ShowText");
}

void TGauge::SetBorderStyle(TBorderStyle v) {
    borderStyle_ = v;
    Changed("BorderStyle");
}

// ---- TCheckListBox -------------------------------------------------------------------------

KZ_DEFINE_CLASS(TCheckListBox, TCustomListBox)
void TCheckListBox::DescribeClass(TClassBuilder<TCheckListBox>& b) {
    b.Property("AllowGrayed", &TCheckListBox::AllowGrayed, &TCheckListBox::SetAllowGrayed)
        .Property("Flat", &TCheckListBox::Flat, &TCheckListBox::SetFlat)
        .EventProperty("OnClickCheck", &TCheckListBox::OnClickCheck);
}

TCheckListBox::TCheckListBox(TComponent* owner) : TCustomListBox(owner) {}

void TCheckListBox::SetState(int index, TCheckBoxState v) {
    // Each state change is followed by ItemStateChanged, so per-item state and its display stay in
    // step.
    ItemState(index).State = v;
    ItemStateChanged();
}

void TCheckListBox::SetItemEnabled(int index, bool v) {
    ItemState(index).Enabled = v;
    ItemStateChanged();
}

void TCheckListBox::SetFlat(bool v) {
    flat_ = v;
    Changed("Flat");
}

int TCheckListBox::CheckedCount() const {
    // Counts the items that Checked reports, over the whole list.
    int n = 0;
    for (int i = 0; i < Count(); ++i)
        if (Checked(i)) ++n;
    return n;
}

void TCheckListBox::ToggleByUser(int index) {
    // Out-of-range or disabled items are ignored, with no OnClickCheck.
    if (index < 0 || index >= Count() || !ItemEnabled(index)) return;
    // With AllowGrayed the cycle is unchecked, grayed, checked and back to unchecked. Without it,
    // the state only switches between unchecked and checked, unless an item was set to grayed.
    switch (State(index)) {
        case cbUnchecked:
            SetState(index, allowGrayed_ ? cbGrayed : cbChecked);
            break;
        case cbChecked:
            SetState(index, cbUnchecked);
            break;
        case cbGrayed:
            SetState(index, cbChecked);
            break;
    }
    OnClickCheck(this);
}

void TCheckListBox::KeyPress(char& key) {
    TCustomListBox::KeyPress(key);
    // Space toggles the current item after the base handling. An ItemIndex of -1 is rejected by
    // ToggleByUser's range check.
    if (key == ' ') ToggleByUser(ItemIndex());
}

}  // namespace kz
