// Panels, bevels, radio groups, timers, gauges and check-list boxes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/stdctrls.h"

namespace kz {

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
KZ_DECLARE_ENUM(TBevelCut);
enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
KZ_DECLARE_ENUM(TBevelShape);
enum TBevelStyle { bsLowered, bsRaised };
KZ_DECLARE_ENUM(TBevelStyle);
enum TGaugeKind { gkText, gkHorizontalBar, gkVerticalBar, gkPie, gkNeedle };
KZ_DECLARE_ENUM(TGaugeKind);

class TCustomPanel : public TCustomControl {
    KZ_CLASS(TCustomPanel, TCustomControl)
  public:
    explicit TCustomPanel(TComponent* owner);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment v);
    TBevelCut BevelInner() const { return bevelInner_; }
    void SetBevelInner(TBevelCut v);
    TBevelCut BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TBevelCut v);
    int BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(int v);
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int v);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle v);
    bool FullRepaint() const { return fullRepaint_; }
    void SetFullRepaint(bool v) { fullRepaint_ = v; }
    // Aligned children stay inside the border and the bevels.
    void AdjustClientRect(TRect& rect) const override;

  private:
    TAlignment alignment_ = taCenter;
    TBevelCut bevelInner_ = bvNone;
    TBevelCut bevelOuter_ = bvRaised;
    int bevelWidth_ = 1;
    int borderWidth_ = 0;
    TBorderStyle borderStyle_ = bsNone;
    bool fullRepaint_ = true;
};

class TPanel : public TCustomPanel {
    KZ_CLASS(TPanel, TCustomPanel)
  public:
    using TCustomPanel::TCustomPanel;
};

// A small window showing one line of text over the other controls (a text too wide for the
// control that holds it). It lies on a form: ActivateHint places it on a rectangle of the
// form's client area and shows it; ReleaseHint hides it again.
class THintWindow : public TCustomPanel {
    KZ_CLASS(THintWindow, TCustomPanel)
  public:
    explicit THintWindow(TComponent* owner);
    // The rectangle, at 0,0, that the text needs in the window's font.
    TRect CalcHintRect(const std::string& text) const;
    void ActivateHint(TWinControl* form, TRect rect, const std::string& text);
    void ReleaseHint();
    bool Active() const { return Visible() && Parent() != nullptr; }
};

class TBevel : public TGraphicControl {
    KZ_CLASS(TBevel, TGraphicControl)
  public:
    explicit TBevel(TComponent* owner);
    TBevelShape Shape() const { return shape_; }
    void SetShape(TBevelShape v);
    TBevelStyle Style() const { return style_; }
    void SetStyle(TBevelStyle v);

  private:
    TBevelShape shape_ = bsBox;
    TBevelStyle style_ = bsLowered;
};

// A group box of radio buttons, one per line of Items, laid out in Columns. ItemIndex is the
// checked line; OnClick fires whenever a line becomes the checked one.
class TCustomRadioGroup : public TCustomGroupBox {
    KZ_CLASS(TCustomRadioGroup, TCustomGroupBox)
  public:
    explicit TCustomRadioGroup(TComponent* owner);
    ~TCustomRadioGroup() override;

    TStrings* Items() const { return items_.get(); }
    void SetItems(TStrings* items) { items_->Assign(items); }
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index);
    int Columns() const { return columns_; }
    void SetColumns(int v);
    int ButtonCount() const { return static_cast<int>(buttons_.size()); }
    TRadioButton* Buttons(int index) const { return buttons_.at(static_cast<size_t>(index)); }
    void SetEnabled(bool enabled) override;

  protected:
    void Resize() override;

  private:
    void ItemsChanged(TObject* sender);
    void ButtonClick(TObject* sender);
    void ArrangeButtons();
    std::unique_ptr<TStringList> items_;
    std::vector<TRadioButton*> buttons_;
    int itemIndex_ = -1;
    int columns_ = 1;
    bool updating_ = false;
};

class TRadioGroup : public TCustomRadioGroup {
    KZ_CLASS(TRadioGroup, TCustomRadioGroup)
  public:
    using TCustomRadioGroup::TCustomRadioGroup;
};

// A timer runs while Enabled with a non-zero Interval. Headless nothing runs by itself: Tick
// fires it once, AdvanceTimers moves a clock for every timer; a back end installs an
// ITimerHost and calls Tick when its own timers expire.
class TTimer : public TComponent {
    KZ_CLASS(TTimer, TComponent)
  public:
    explicit TTimer(TComponent* owner);
    ~TTimer() override;
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    int Interval() const { return interval_; }
    void SetInterval(int v);
    bool Running() const { return enabled_ && interval_ > 0; }
    TNotifyEvent OnTimer;
    // Fires OnTimer when the timer runs.
    void Tick();

  private:
    friend int AdvanceTimers(int milliseconds);
    void Restart();
    bool enabled_ = true;
    int interval_ = 1000;
    int elapsed_ = 0;
};

class ITimerHost {
  public:
    virtual ~ITimerHost() = default;
    // A timer was created or its Enabled or Interval changed (it restarts).
    virtual void TimerChanged(TTimer* timer) = 0;
    virtual void TimerRemoved(TTimer* timer) = 0;
};

// The timers of the process in creation order.
const std::vector<TTimer*>& Timers();
void SetTimerHost(ITimerHost* host);
// Moves the headless clock on: each running timer fires once for every interval that has
// elapsed since it (re)started or last fired. Returns how many times timers fired.
int AdvanceTimers(int milliseconds);

class TGauge : public TGraphicControl {
    KZ_CLASS(TGauge, TGraphicControl)
  public:
    explicit TGauge(TComponent* owner);
    int MinValue() const { return minValue_; }
    // EInvalidOperation when the minimum would pass the maximum (or the reverse).
    void SetMinValue(int v);
    int MaxValue() const { return maxValue_; }
    void SetMaxValue(int v);
    int Progress() const { return progress_; }
    // Kept within MinValue .. MaxValue.
    void SetProgress(int v);
    void AddProgress(int v) { SetProgress(progress_ + v); }
    int PercentDone() const;
    TGaugeKind Kind() const { return kind_; }
    void SetKind(TGaugeKind v);
    TColor ForeColor() const { return foreColor_; }
    void SetForeColor(TColor v);
    TColor BackColor() const { return backColor_; }
    void SetBackColor(TColor v);
    bool ShowText() const { return showText_; }
    void SetShowText(bool v);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle v);

  private:
    int minValue_ = 0;
    int maxValue_ = 100;
    int progress_ = 0;
    TGaugeKind kind_ = gkHorizontalBar;
    TColor foreColor_ = clBlack;
    TColor backColor_ = clWhite;
    bool showText_ = true;
    TBorderStyle borderStyle_ = bsSingle;
};

// A list box with a check box on each line. Check marks follow their lines; the user's toggle
// (a click on the box, Space) fires OnClickCheck, setting them in code does not.
class TCheckListBox : public TCustomListBox {
    KZ_CLASS(TCheckListBox, TCustomListBox)
  public:
    explicit TCheckListBox(TComponent* owner);
    bool Checked(int index) const { return State(index) == cbChecked; }
    void SetChecked(int index, bool v) { SetState(index, v ? cbChecked : cbUnchecked); }
    TCheckBoxState State(int index) const { return ItemState(index).State; }
    void SetState(int index, TCheckBoxState v);
    bool ItemEnabled(int index) const { return ItemState(index).Enabled; }
    void SetItemEnabled(int index, bool v);
    bool AllowGrayed() const { return allowGrayed_; }
    void SetAllowGrayed(bool v) { allowGrayed_ = v; }
    bool Flat() const { return flat_; }
    void SetFlat(bool v);
    // How many lines are checked.
    int CheckedCount() const;

    TNotifyEvent OnClickCheck;

    // The user toggled a line: unchecked, grayed when allowed, checked; disabled lines refuse.
    void ToggleByUser(int index);
    void KeyPress(char& key) override;

  private:
    bool allowGrayed_ = false;
    bool flat_ = true;
};

}  // namespace kz
