// The standard controls: label, edit, memo, buttons, check box, radio button, group box and
// scroll box; list box and combo box follow in stdctrls_lists.h.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/controls.h"
#include "platform/vcl/forms.h"

namespace kz {

enum TTextLayout { tlTop, tlCenter, tlBottom };
KZ_DECLARE_ENUM(TTextLayout);
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
KZ_DECLARE_ENUM(TEditCharCase);
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
KZ_DECLARE_ENUM(TScrollStyle);
enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
KZ_DECLARE_ENUM(TCheckBoxState);
// The input method a text control asks for when it takes the focus (ImeName names one).
enum TImeMode {
    imDisable,
    imClose,
    imOpen,
    imDontCare,
    imSAlpha,
    imAlpha,
    imHira,
    imSKata,
    imKata,
    imChinese,
    imSHanguel,
    imHanguel
};
KZ_DECLARE_ENUM(TImeMode);

class TLabel : public TGraphicControl {
    KZ_CLASS(TLabel, TGraphicControl)
  public:
    explicit TLabel(TComponent* owner);

    void SetText(const std::string& text) override;
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment v);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);
    TTextLayout Layout() const { return layout_; }
    void SetLayout(TTextLayout v);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool v);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v);
    bool ShowAccelChar() const { return showAccelChar_; }
    void SetShowAccelChar(bool v);
    TWinControl* FocusControl() const { return focusControl_; }
    void SetFocusControl(TWinControl* control);
    // The caption as drawn: without the accelerator marks when ShowAccelChar is set.
    std::string DisplayText() const;
    // Fits the bounds to the caption (AutoSize); right-aligned labels keep their right edge.
    void AdjustBounds();

  protected:
    void Notification(TComponent* component, TOperation operation) override;

  private:
    TAlignment alignment_ = taLeftJustify;
    bool autoSize_ = true;
    TTextLayout layout_ = tlTop;
    bool wordWrap_ = false;
    bool transparent_ = false;
    bool showAccelChar_ = true;
    TWinControl* focusControl_ = nullptr;
};

// The single-line edit and the base of the memo and the masked edit. Positions (SelStart,
// SelLength) count characters. Text set by the program fires OnChange and clears Modified;
// what the user types (keys, TextEdited) sets Modified.
class TCustomEdit : public TWinControl {
    KZ_CLASS(TCustomEdit, TWinControl)
  public:
    explicit TCustomEdit(TComponent* owner);

    void SetText(const std::string& text) override;
    // The user replaced the whole text (the back end's input path).
    virtual void TextEdited(const std::string& text);

    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int v);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool v);
    char PasswordChar() const { return passwordChar_; }
    void SetPasswordChar(char v);
    TEditCharCase CharCase() const { return charCase_; }
    void SetCharCase(TEditCharCase v);
    bool AutoSelect() const { return autoSelect_; }
    void SetAutoSelect(bool v) { autoSelect_ = v; }
    bool HideSelection() const { return hideSelection_; }
    void SetHideSelection(bool v);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle v);
    bool Modified() const { return modified_; }
    void SetModified(bool v) { modified_ = v; }
    const std::string& ImeName() const { return imeName_; }
    void SetImeName(const std::string& v) { imeName_ = v; }
    TImeMode ImeMode() const { return imeMode_; }
    void SetImeMode(TImeMode v) { imeMode_ = v; }

    int SelStart() const { return selStart_; }
    void SetSelStart(int v);
    int SelLength() const { return selLength_; }
    void SetSelLength(int v);
    std::string SelText() const;
    // Replaces the selection (as typing would, without the limits of MaxLength).
    void SetSelText(const std::string& text);
    void SelectAll();
    void ClearSelection();
    void Clear() { SetText(""); }

    TNotifyEvent OnChange;

    void KeyDown(Word& key, TShiftState shift) override;
    void KeyPress(char& key) override;
    void DoEnter() override;
    // Types text over the selection with ReadOnly and MaxLength applied; false (with a beep)
    // when refused. Key presses arrive here, and so does text that comes without keys (an
    // input method's, a script's non-ASCII characters).
    bool TypeText(const std::string& text);

  protected:
    virtual void Change();
    // Sets the window text: user edits mark the control modified, programmatic ones clear it.
    // OnChange fires once when the text differs.
    void PutText(const std::string& text, bool byUser);
    std::string ApplyCharCase(const std::string& text) const;
    void SetSelection(int start, int length);
    // Caret keys (arrows, Home, End; Shift extends the selection); true when key was one.
    bool NavigationKey(Word key, TShiftState shift);
    // While locked, OnChange waits and fires once at the end if the text changed.
    void LockChange();
    void UnlockChange();
    // Counts the changes of the window text, for views that cache it.
    unsigned TextVersion() const { return textVersion_; }

  private:
    int maxLength_ = 0;
    bool readOnly_ = false;
    char passwordChar_ = 0;
    TEditCharCase charCase_ = ecNormal;
    bool autoSelect_ = true;
    bool hideSelection_ = true;
    TBorderStyle borderStyle_ = bsSingle;
    bool modified_ = false;
    std::string imeName_;
    TImeMode imeMode_ = imDontCare;
    int selStart_ = 0;
    int selLength_ = 0;
    bool caretAtStart_ = false;  // a selection extended leftwards keeps its anchor at the end
    int changeLock_ = 0;
    bool changePending_ = false;
    unsigned textVersion_ = 0;
};

class TEdit : public TCustomEdit {
    KZ_CLASS(TEdit, TCustomEdit)
  public:
    using TCustomEdit::TCustomEdit;
};

class TCustomMemo;

// The lines of a memo: a view of its text, which stays the one source. A trailing line break
// does not make an extra empty line; adding a line ends it with a break.
class TMemoStrings : public TStrings {
    KZ_CLASS(TMemoStrings, TStrings)
  public:
    explicit TMemoStrings(TCustomMemo* memo) : memo_(memo) {}
    int Count() const override;
    const std::string& Get(int index) const override;
    void Put(int index, std::string_view s) override;
    TObject* GetObject(int) const override { return nullptr; }
    void PutObject(int, TObject*) override {}
    void Insert(int index, std::string_view s) override;
    void Delete(int index) override;
    void Clear() override;

  protected:
    void SetUpdateState(bool updating) override;

  private:
    friend class TCustomMemo;
    void Sync() const;
    TCustomMemo* memo_;
    mutable std::vector<std::string> lines_;
    mutable std::vector<size_t> starts_;  // byte offset of each line in the memo's text
    mutable unsigned version_ = ~0u;
};

class TCustomMemo : public TCustomEdit {
    KZ_CLASS(TCustomMemo, TCustomEdit)
  public:
    explicit TCustomMemo(TComponent* owner);
    ~TCustomMemo() override;

    // Line breaks are kept as LF whatever the source used.
    void SetText(const std::string& text) override;
    void TextEdited(const std::string& text) override;
    TStrings* Lines() const { return lines_.get(); }
    void SetLines(TStrings* lines) { lines_->Assign(lines); }
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle v);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool v);
    bool WantReturns() const { return wantReturns_; }
    void SetWantReturns(bool v) { wantReturns_ = v; }
    bool WantTabs() const { return wantTabs_; }
    void SetWantTabs(bool v) { wantTabs_ = v; }
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment v);

    void KeyDown(Word& key, TShiftState shift) override;
    void DoEnter() override;

  private:
    friend class TMemoStrings;
    void LinesChanged(const std::string& text);
    void LinesUpdating(bool updating);
    std::unique_ptr<TMemoStrings> lines_;
    TScrollStyle scrollBars_ = ssNone;
    bool wordWrap_ = true;
    bool wantReturns_ = true;
    bool wantTabs_ = false;
    TAlignment alignment_ = taLeftJustify;
};

class TMemo : public TCustomMemo {
    KZ_CLASS(TMemo, TCustomMemo)
  public:
    using TCustomMemo::TCustomMemo;
};

// Buttons, check boxes and radio buttons.
class TButtonControl : public TWinControl {
    KZ_CLASS(TButtonControl, TWinControl)
  public:
    explicit TButtonControl(TComponent* owner);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool v);

  protected:
    // Set while a state is changed without it counting as a click.
    bool ClicksDisabled() const { return clicksDisabled_ > 0; }
    struct TClicksDisabled {
        explicit TClicksDisabled(TButtonControl* c) : c_(c) { ++c_->clicksDisabled_; }
        ~TClicksDisabled() { --c_->clicksDisabled_; }
        TClicksDisabled(const TClicksDisabled&) = delete;
        TClicksDisabled& operator=(const TClicksDisabled&) = delete;
        TButtonControl* c_;
    };

  private:
    int clicksDisabled_ = 0;
    bool wordWrap_ = false;
};

// A push button. Clicking gives the parent form the button's ModalResult; a Default button
// answers Enter and a Cancel button Escape when the form passes them round as dialog keys.
class TButton : public TButtonControl {
    KZ_CLASS(TButton, TButtonControl)
  public:
    explicit TButton(TComponent* owner);
    bool Default() const { return default_; }
    void SetDefault(bool v);
    bool Cancel() const { return cancel_; }
    void SetCancel(bool v) { cancel_ = v; }
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult v) { modalResult_ = v; }
    // The button Enter clicks now: the focused button, else the default one while the focus
    // is on a control that is not a button.
    bool IsActive() const;
    void Click() override;
    void KeyUp(Word& key, TShiftState shift) override;

  private:
    bool default_ = false;
    bool cancel_ = false;
    TModalResult modalResult_ = mrNone;
};

// A check box. Setting the state fires OnClick; Toggle is the user's click.
class TCustomCheckBox : public TButtonControl {
    KZ_CLASS(TCustomCheckBox, TButtonControl)
  public:
    explicit TCustomCheckBox(TComponent* owner);
    TCheckBoxState State() const { return state_; }
    void SetState(TCheckBoxState v);
    bool Checked() const { return state_ == cbChecked; }
    void SetChecked(bool v) { SetState(v ? cbChecked : cbUnchecked); }
    bool AllowGrayed() const { return allowGrayed_; }
    void SetAllowGrayed(bool v) { allowGrayed_ = v; }
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment v);
    // Unchecked, then grayed when allowed, then checked, then unchecked again.
    virtual void Toggle();
    void KeyUp(Word& key, TShiftState shift) override;

  private:
    TCheckBoxState state_ = cbUnchecked;
    bool allowGrayed_ = false;
    TAlignment alignment_ = taRightJustify;
};

class TCheckBox : public TCustomCheckBox {
    KZ_CLASS(TCheckBox, TCustomCheckBox)
  public:
    using TCustomCheckBox::TCustomCheckBox;
};

// A radio button. Checking one unchecks the radio buttons beside it (same parent); only the
// one that becomes checked fires OnClick.
class TRadioButton : public TButtonControl {
    KZ_CLASS(TRadioButton, TButtonControl)
  public:
    explicit TRadioButton(TComponent* owner);
    bool Checked() const { return checked_; }
    void SetChecked(bool v);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment v);
    void KeyUp(Word& key, TShiftState shift) override;

  private:
    bool checked_ = false;
    TAlignment alignment_ = taRightJustify;
};

class TCustomGroupBox : public TCustomControl {
    KZ_CLASS(TCustomGroupBox, TCustomControl)
  public:
    explicit TCustomGroupBox(TComponent* owner);
};

class TGroupBox : public TCustomGroupBox {
    KZ_CLASS(TGroupBox, TCustomGroupBox)
  public:
    using TCustomGroupBox::TCustomGroupBox;
};

class TScrollingWinControl;

// One scroll bar of a scrolling control: Range is the extent of the content, Position the
// offset of the view (within 0 .. Range - the visible extent).
class TControlScrollBar : public TPersistent {
    KZ_CLASS(TControlScrollBar, TPersistent)
  public:
    TControlScrollBar(TScrollingWinControl* control, bool horizontal)
        : control_(control), horizontal_(horizontal) {}
    int Position() const { return position_; }
    void SetPosition(int v);
    int Range() const { return range_; }
    void SetRange(int v);
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    int Increment() const { return increment_; }
    void SetIncrement(int v) { increment_ = v; }
    bool Tracking() const { return tracking_; }
    void SetTracking(bool v) { tracking_ = v; }
    bool IsHorizontal() const { return horizontal_; }
    // The extent that can be scrolled away.
    int MaxPosition() const;
    void Assign(const TPersistent* src) override;

  private:
    TScrollingWinControl* control_;
    bool horizontal_;
    int position_ = 0;
    int range_ = 0;
    bool visible_ = true;
    int increment_ = 8;
    bool tracking_ = false;
};

class TScrollingWinControl : public TWinControl {
    KZ_CLASS(TScrollingWinControl, TWinControl)
  public:
    explicit TScrollingWinControl(TComponent* owner);
    ~TScrollingWinControl() override;
    TControlScrollBar* HorzScrollBar() const { return horz_.get(); }
    void SetHorzScrollBar(TControlScrollBar* v) { horz_->Assign(v); }
    TControlScrollBar* VertScrollBar() const { return vert_.get(); }
    void SetVertScrollBar(TControlScrollBar* v) { vert_->Assign(v); }
    bool AutoScroll() const { return autoScroll_; }
    void SetAutoScroll(bool v);
    // Scrolls so that the control (a descendant) is inside the view.
    void ScrollInView(TControl* control);

  private:
    friend class TControlScrollBar;
    void ScrollBarChanged(const TControlScrollBar* bar);
    std::unique_ptr<TControlScrollBar> horz_;
    std::unique_ptr<TControlScrollBar> vert_;
    bool autoScroll_ = true;
};

class TScrollBox : public TScrollingWinControl {
    KZ_CLASS(TScrollBox, TScrollingWinControl)
  public:
    explicit TScrollBox(TComponent* owner);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle v);

  private:
    TBorderStyle borderStyle_ = bsSingle;
};

}  // namespace kz

#include "platform/vcl/stdctrls_lists.h"
