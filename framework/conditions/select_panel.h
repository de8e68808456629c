// TSelectPanel: the input of one query criterion on a column, either a range (a lower and an
// upper bound), a list of chosen values, or a choice between the two left to the user. It keeps
// what the user entered consistent (a reversed range is swapped when the focus leaves, listed
// duplicates go), asks its form for lookup windows and reports the user's actions; the query
// form reads the two bound texts and the listed values and makes the condition of them.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/conditions/lum_controls.h"
#include "framework/conditions/lum_list_view.h"
#include "framework/controls/g_speed_button.h"
#include "platform/vcl/extctrls.h"

namespace kz {

enum TSelectStyle { sp_Range, sp_Discrete, sp_UserChoice };
KZ_DECLARE_ENUM(TSelectStyle);
// How the bounds are compared when the focus leaves the panel.
enum TValueType { vt_String, vt_Number, vt_Date, vt_Time, vt_Float, vt_OtherMask };
KZ_DECLARE_ENUM(TValueType);
// How a date bound is read: the order of its parts (year, month, day) and, for the last two,
// years counted from 1912.
enum TDateType { dt_NoneCare, dt_YYYYMMDD, dt_MMDDYYYY, dt_DDMMYYYY, dt_YYMMDD, dt_YYYMMDD };
KZ_DECLARE_ENUM(TDateType);

// The panel and the editor (or the list) for which a lookup window is wanted.
using TOpenWinClickEvent = Event<void(TObject* Sender, TWinControl* Control)>;
using TDeleteClickEvent = Event<void(TObject* Sender, bool& Accept)>;
using TStyleChangingEvent =
    Event<void(TObject* Sender, TSelectStyle CurrentStyle, TSelectStyle NewStyle, bool& Accept)>;
using TStyleChangeEvent =
    Event<void(TObject* Sender, TSelectStyle OldStyle, TSelectStyle NewStyle)>;
// The list's item events, with the item's position; the list is the sender. (The key events
// the panel passes on keep their editor or the list as sender too; pointer events of the
// children reach the panel's own handlers with the panel as sender.)
using TListViewSelectItemEvent =
    Event<void(TObject* Sender, TListItem* Item, int Index, bool Selected)>;
using TListViewDataChangeEvent = Event<void(TObject* Sender, TListItem* Item, TItemChange Change)>;
using TListViewDataChangingEvent =
    Event<void(TObject* Sender, TListItem* Item, TItemChange Change, bool& AllowChange)>;

// Glyph numbers of the two delete buttons in the glyph store.
constexpr int kDeleteOneGlyph = 9;
constexpr int kDeleteAllGlyph = 10;
// Children by their index in ChildHints.
enum class TSelectPanelChild {
    TypeCheck,
    BeginEdit,
    BeginButton,
    EndEdit,
    EndButton,
    ItemList,
    ListButton,
    DeleteButton,
    ClearButton
};
constexpr int kSelectPanelChildCount = 9;

class TSelectPanel : public TCustomGroupBox {
    KZ_CLASS(TSelectPanel, TCustomGroupBox)
  public:
    explicit TSelectPanel(TComponent* owner);
    ~TSelectPanel() override;

    // The children, created with the panel and owned by it.
    TLumCheckBox* TypeCheck() const { return typeCheck_; }
    TPanel* RangePanel() const { return rangePanel_; }
    TLabel* BeginLabel() const { return beginLabel_; }
    TLumMaskEdit* BeginEdit() const { return beginEdit_; }
    TF2Button* BeginButton() const { return beginButton_; }
    TLabel* EndLabel() const { return endLabel_; }
    TLumMaskEdit* EndEdit() const { return endEdit_; }
    TF2Button* EndButton() const { return endButton_; }
    TPanel* ListPanel() const { return listPanel_; }
    TLumListView* ItemList() const { return itemList_; }
    TF2Button* ListButton() const { return listButton_; }
    TGSpeedButton* DeleteButton() const { return deleteButton_; }
    TGSpeedButton* ClearButton() const { return clearButton_; }
    TControl* Child(TSelectPanelChild child) const;
    // The three open-window buttons (whose glyphs the base form widens).
    std::vector<TObject*> OpenWinButtons() const;

    // ---- published properties ----
    bool AutoChangeDateSite() const { return autoChangeDateSite_; }
    void SetAutoChangeDateSite(bool v) { autoChangeDateSite_ = v; }
    // Line 0: the bound labels of the horizontal layout; line 1: of the vertical one.
    TStrings* BeginWords() const { return beginWords_.get(); }
    void SetBeginWords(TStrings* v) { beginWords_->Assign(v); }
    bool ColumnsAutoSize() const;
    void SetColumnsAutoSize(bool v);
    bool CanOpenWin() const { return canOpenWin_; }
    void SetCanOpenWin(bool v);
    TCheckDuplicate CheckDuplicate() const;
    // Any value but cd_None also sorts the list; outside range mode duplicates go at once.
    void SetCheckDuplicate(TCheckDuplicate v);
    // Hints of the children by TSelectPanelChild; a line applies when the list has it.
    TStrings* ChildHints() const { return childHints_.get(); }
    void SetChildHints(TStrings* v) { childHints_->Assign(v); }
    // The captions of the list's columns; writing replaces the columns, one per line.
    TStrings* ColumnCaptions() const;
    void SetColumnCaptions(TStrings* v);
    TListColumns* Columns() const;
    void SetColumns(TListColumns* v);
    TDateType DateType() const { return dateType_; }
    void SetDateType(TDateType v) { dateType_ = v; }
    const std::string& DateSign() const { return dateSign_; }
    void SetDateSign(const std::string& v) { dateSign_ = v; }
    const std::string& Discard() const { return discard_; }
    void SetDiscard(const std::string& v) { discard_ = v; }
    const std::string& EditMask() const { return editMask_; }
    // Both editors take the mask; BlankText becomes what an empty editor holds under it.
    void SetEditMask(const std::string& v);
    TStrings* FinalWords() const { return finalWords_.get(); }
    void SetFinalWords(TStrings* v) { finalWords_->Assign(v); }
    int GlyphIndex() const { return glyphIndex_; }
    // The glyph of the three open-window buttons; glyph 0 for all when loading raises.
    void SetGlyphIndex(int v);
    const std::string& HintWord() const { return hintWord_; }
    void SetHintWord(const std::string& v);
    bool HideSelection() const;
    void SetHideSelection(bool v);
    TListItems* Items() const;
    void SetItems(TListItems* v);
    int OtherHeight() const { return otherHeight_; }
    void SetOtherHeight(int v) { otherHeight_ = v; }
    int OtherWidth() const { return otherWidth_; }
    void SetOtherWidth(int v) { otherWidth_ = v; }
    bool ShowColumnHeader() const;
    void SetShowColumnHeader(bool v);
    bool SortListBox() const { return sortListBox_; }
    void SetSortListBox(bool v);
    TSelectStyle Style() const { return style_; }
    // OnStyleChanging may refuse; the size is exchanged with the other size when the change
    // enters or leaves sp_Range in the horizontal layout; OnStyleChange follows.
    void SetStyle(TSelectStyle v);
    bool UseDiscard() const { return useDiscard_; }
    void SetUseDiscard(bool v) { useDiscard_ = v; }
    // In sp_UserChoice: the range (true) or the list (false).
    bool UserChoice() const { return userChoice_; }
    void SetUserChoice(bool v);
    bool UseVertical() const { return useVertical_; }
    void SetUseVertical(bool v);
    TValueType ValueType() const { return valueType_; }
    void SetValueType(TValueType v) { valueType_ = v; }

    // ---- published events (OnExit, OnKeyDown, OnKeyUp and OnKeyPress are inherited) ----
    TOpenWinClickEvent OnOpenWinClick;
    TNotifyEvent OnClearClick;
    TDeleteClickEvent OnDeleteClick;
    TNotifyEvent OnTypeClick;
    TStyleChangingEvent OnStyleChanging;
    TStyleChangeEvent OnStyleChange;
    TListViewSelectItemEvent OnItemSelect;
    TListViewDataChangeEvent OnItemChange;
    TListViewDataChangingEvent OnItemChanging;

    // ---- operations ----
    // sp_Range, or sp_UserChoice while TypeCheck is checked.
    bool IsRangeMode() const;
    // The focus goes to the lower bound in range mode, to the list otherwise.
    void SetFocus() override;
    // The panel and every control inside it.
    void SetEnabled(bool enabled) override;
    // What an empty bound editor holds under the current mask.
    const std::string& BlankText() const { return blankText_; }
    // A bound read as a date by DateType and DateSign; nullopt for an empty or blank text, a
    // part that is not a number, an impossible day or dt_NoneCare.
    std::optional<TDateTime> ReadDateBound(std::string_view text) const;
    // The focus entering the panel from outside: OnEnter, once for all its children.
    void DoEnter() override;
    // The exit check: trims the bounds unless the mask starts with "!", swaps a reversed range
    // as ValueType says, then OnExit. The form runs it when the focus leaves the panel; moves
    // between the panel's own children are no exit.
    void DoExit() override;
    // Lays the children out for the current mode and size.
    void Arrange();
    // Every text of the panel through convert (the form's code-page conversion): the word
    // lists, HintWord, the hints of the children as they stand, column and item captions.
    void ConvertTexts(const std::function<std::string(const std::string&)>& convert);

    void WndProc(TMessage& message) override;

  protected:
    void Resize() override;
    void Loaded() override;

  private:
    void CreateChildren();
    // Replaces the built-in texts by the messages of the panel's language file in the user's
    // language; a message the file lacks keeps its built-in text, converted for display.
    void LoadLanguageTexts();
    void WireChild(TControl* child, bool ownCoordinates, bool forwardClick);
    void WireFocus(TWinControl* child);
    void ShowActivePanel();
    void ExchangeSize();
    bool Designing() const { return ComponentState().Contains(csDesigning); }
    bool BeingRead() const;
    void ApplyHints(TObject* sender);
    void WordsChanged(TObject* sender);
    void CaptionsChanged(TObject* sender);
    void ButtonClick(TObject* sender);
    void TypeCheckClick(TObject* sender);
    // The user's actions.
    void OpenWin(TWinControl* control);
    void DeleteValues();
    void ClearValues();
    void ChildEntered(TObject* sender);
    void LayoutRange(int width, int height);
    void LayoutVertical(int width, int height);
    void LayoutList(int width, int height);
    int TextWidth(const std::string& text) const;
    int TextHeight() const;
    static std::string Line(const TStrings* words, int index);
    // Exit check parts.
    void TrimBound(TLumMaskEdit* edit);
    bool Reversed(TLumMaskEdit* lower, TLumMaskEdit* upper);
    bool SkipsSwap(const std::string& bound) const;
    void SwapBounds();
    void EnterPanel();

    TLumCheckBox* typeCheck_ = nullptr;
    TPanel* rangePanel_ = nullptr;
    TLabel* beginLabel_ = nullptr;
    TLumMaskEdit* beginEdit_ = nullptr;
    TF2Button* beginButton_ = nullptr;
    TLabel* endLabel_ = nullptr;
    TLumMaskEdit* endEdit_ = nullptr;
    TF2Button* endButton_ = nullptr;
    TPanel* listPanel_ = nullptr;
    TLumListView* itemList_ = nullptr;
    TF2Button* listButton_ = nullptr;
    TGSpeedButton* deleteButton_ = nullptr;
    TGSpeedButton* clearButton_ = nullptr;

    bool autoChangeDateSite_ = true;
    std::unique_ptr<TStringList> beginWords_;
    std::unique_ptr<TStringList> finalWords_;
    std::unique_ptr<TStringList> childHints_;
    // What ColumnCaptions hands out; refreshed from the columns on every read.
    std::unique_ptr<TStringList> captionList_;
    mutable bool readingCaptions_ = false;
    bool canOpenWin_ = true;
    TDateType dateType_ = dt_NoneCare;
    std::string dateSign_ = "/";
    std::string discard_;
    std::string editMask_;
    int glyphIndex_ = 8;
    std::string hintWord_ = "区间选择";
    int otherHeight_ = 105;
    int otherWidth_ = 200;
    bool sortListBox_ = false;
    TSelectStyle style_ = sp_Range;
    bool useDiscard_ = false;
    bool userChoice_ = true;
    bool useVertical_ = false;
    TValueType valueType_ = vt_String;
    std::string blankText_;
    bool focusInside_ = false;
    bool syncingCheck_ = false;
    // While ConvertTexts runs, a change of ChildHints does not reapply the hints.
    bool convertingTexts_ = false;
};

}  // namespace kz
