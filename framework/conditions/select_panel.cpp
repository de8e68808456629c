// TSelectPanel: its class record, children, properties, modes and the user's actions.
#include "framework/conditions/select_panel.h"

#include "framework/language/code_converter.h"
#include "platform/vcl/forms.h"

namespace kz {

KZ_DEFINE_ENUM(TSelectStyle, "sp_Range", "sp_Discrete", "sp_UserChoice")
KZ_DEFINE_ENUM(TValueType, "vt_String", "vt_Number", "vt_Date", "vt_Time", "vt_Float",
               "vt_OtherMask")
KZ_DEFINE_ENUM(TDateType, "dt_NoneCare", "dt_YYYYMMDD", "dt_MMDDYYYY", "dt_DDMMYYYY", "dt_YYMMDD",
               "dt_YYYMMDD")

namespace {

// Walks the whole tree below parent, not only the direct children. Each TWinControl child has its
// own children visited recursively, so nested editors and buttons follow the panel's enabled
// state.
void EnableTree(TWinControl* parent, bool enabled) {
    for (TControl* c : parent->ControlList()) {
        c->SetEnabled(enabled);
        if (auto w = As<TWinControl>(c)) EnableTree(w, enabled);
    }
}

// Runs once during the static initialization of this file. It registers the panel and its three
// child classes, and gives the panel a handler for converting its texts. The constructor names
// this constant, which ties the registration to the code that builds a panel.
const bool kSelectPanelRegistered = [] {
    RegisterClass(TSelectPanel::StaticClass());
    RegisterClass(TLumCheckBox::StaticClass());
    RegisterClass(TLumMaskEdit::StaticClass());
    RegisterClass(TLumListView::StaticClass());
    TCodeConverter::RegisterClassTexts(
        TSelectPanel::StaticClass(),
        [](TComponent* component, const TCodeConverter& converter, int kind) {
            // The handler is registered for the TSelectPanel class, but it still checks the
            // component and ignores anything that is not a panel. For a panel, kind 1 passes every
            // text through Big5ToGbText, and any other kind passes it through GbToBig5Text.
            auto panel = As<TSelectPanel>(component);
            if (!panel) return;
            panel->ConvertTexts([&](const std::string& text) {
                return kind == 1 ? converter.Big5ToGbText(text) : converter.GbToBig5Text(text);
            });
        });
    return true;
}();

}  // namespace

KZ_DEFINE_CLASS(TSelectPanel, TCustomGroupBox)
void TSelectPanel::DescribeClass(TClassBuilder<TSelectPanel>& b) {
    // Publishes the panel's properties and events under these names. The list-like values (word
    // lists, hints, captions, columns, items) use ObjectProperty. Several of the accessors only
    // forward to the item list child.
    b.Property("AutoChangeDateSite", &TSelectPanel::AutoChangeDateSite,
               &TSelectPanel::SetAutoChangeDateSite)
        .ObjectProperty("BeginWords", &TSelectPanel::BeginWords, &TSelectPanel::SetBeginWords)
        .Property("ColumnsAutoSize", &TSelectPanel::ColumnsAutoSize,
                  &TSelectPanel::SetColumnsAutoSize)
        .Property("CanOpenWin", &TSelectPanel::CanOpenWin, &TSelectPanel::SetCanOpenWin)
        .Property("CheckDuplicate", &TSelectPanel::CheckDuplicate, &TSelectPanel::SetCheckDuplicate)
        .ObjectProperty("ChildHints", &TSelectPanel::ChildHints, &TSelectPanel::SetChildHints)
        .ObjectProperty("ColumnCaptions", &TSelectPanel::ColumnCaptions,
                        &TSelectPanel::SetColumnCaptions)
        .ObjectProperty("Columns", &TSelectPanel::Columns, &TSelectPanel::SetColumns)
        .Property("DateType", &TSelectPanel::DateType, &TSelectPanel::SetDateType)
        .Property("DateSign", &TSelectPanel::DateSign, &TSelectPanel::SetDateSign)
        .Property("Discard", &TSelectPanel::Discard, &TSelectPanel::SetDiscard)
        .Property("EditMask", &TSelectPanel::EditMask, &TSelectPanel::SetEditMask)
        .ObjectProperty("FinalWords", &TSelectPanel::FinalWords, &TSelectPanel::SetFinalWords)
        .Property("GlyphIndex", &TSelectPanel::GlyphIndex, &TSelectPanel::SetGlyphIndex)
        .Property("HintWord", &TSelectPanel::HintWord, &TSelectPanel::SetHintWord)
        .Property("HideSelection", &TSelectPanel::HideSelection, &TSelectPanel::SetHideSelection)
        .ObjectProperty("Items", &TSelectPanel::Items, &TSelectPanel::SetItems)
        .Property("OtherHeight", &TSelectPanel::OtherHeight, &TSelectPanel::SetOtherHeight)
        .Property("OtherWidth", &TSelectPanel::OtherWidth, &TSelectPanel::SetOtherWidth)
        .Property("ShowColumnHeader", &TSelectPanel::ShowColumnHeader,
                  &TSelectPanel::SetShowColumnHeader)
        .Property("SortListBox", &TSelectPanel::SortListBox, &TSelectPanel::SetSortListBox)
        .Property("Style", &TSelectPanel::Style, &TSelectPanel::SetStyle)
        .Property("UseDiscard", &TSelectPanel::UseDiscard, &TSelectPanel::SetUseDiscard)
        .Property("UserChoice", &TSelectPanel::UserChoice, &TSelectPanel::SetUserChoice)
        .Property("UseVertical", &TSelectPanel::UseVertical, &TSelectPanel::SetUseVertical)
        .Property("ValueType", &TSelectPanel::ValueType, &TSelectPanel::SetValueType)
        .EventProperty("OnOpenWinClick", &TSelectPanel::OnOpenWinClick)
        .EventProperty("OnClearClick", &TSelectPanel::OnClearClick)
        .EventProperty("OnDeleteClick", &TSelectPanel::OnDeleteClick)
        .EventProperty("OnTypeClick", &TSelectPanel::OnTypeClick)
        .EventProperty("OnStyleChanging", &TSelectPanel::OnStyleChanging)
        .EventProperty("OnStyleChange", &TSelectPanel::OnStyleChange)
        .EventProperty("OnItemSelect", &TSelectPanel::OnItemSelect)
        .EventProperty("OnItemChange", &TSelectPanel::OnItemChange)
        .EventProperty("OnItemChanging", &TSelectPanel::OnItemChanging);
}

TSelectPanel::TSelectPanel(TComponent* owner)
    : TCustomGroupBox(owner),
      beginWords_(std::make_unique<TStringList>(TStringList{"起", "起"})),
      finalWords_(std::make_unique<TStringList>(TStringList{"止", "止"})),
      childHints_(std::make_unique<TStringList>(
          TStringList{"用户自定输入方式", "区间选择-起始信息", "区间选择-起始信息开窗",
                      "区间选择-截止信息", "区间选择-截止信息开窗", "多选-己选择的信息",
                      "多选-信息开窗", "多选-删除一笔信息", "多选-删除己选信息"})),
      captionList_(std::make_unique<TStringList>()) {
    (void)kSelectPanelRegistered;
    LoadLanguageTexts();
    CreateChildren();
    // The change handlers are attached only after CreateChildren. WordsChanged, ApplyHints and
    // CaptionsChanged all reach into the children, which do not exist before that call.
    beginWords_->OnChange = TNotifyEvent(this, &TSelectPanel::WordsChanged);
    finalWords_->OnChange = TNotifyEvent(this, &TSelectPanel::WordsChanged);
    childHints_->OnChange = TNotifyEvent(this, &TSelectPanel::ApplyHints);
    captionList_->OnChange = TNotifyEvent(this, &TSelectPanel::CaptionsChanged);
    // Pushes the nine default hints onto the children. Entry i of the list goes to the child with
    // TSelectPanelChild value i.
    ApplyHints(nullptr);
    // Starts at 353 by 45 and keeps the current position.
    SetBounds(Left(), Top(), 353, 45);
    // The panel that matches the current style must be visible before the first layout pass.
    ShowActivePanel();
    Arrange();
}

TSelectPanel::~TSelectPanel() {
    // The children go while the word lists their handlers read are still here.
    DestroyComponents();
}

void TSelectPanel::CreateChildren() {
    // Sets the name and the parent, then returns the pointer with its own type so it can be stored
    // in the typed member. Every child is owned by the panel, even those whose parent is one of
    // the inner panels.
    auto make = []<class T>(T* control, const char* name, TWinControl* parent) {
        control->SetName(name);
        control->SetParent(parent);
        return control;
    };
    typeCheck_ = make(new TLumCheckBox(this), "TypeCheck", this);
    // The mode switch starts with hintWord_ as its caption and userChoice_ as its check state.
    typeCheck_->SetCaption(hintWord_);
    typeCheck_->SetChecked(userChoice_);
    typeCheck_->OnClick = TNotifyEvent(this, &TSelectPanel::TypeCheckClick);

    rangePanel_ = make(new TPanel(this), "RangePanel", this);
    listPanel_ = make(new TPanel(this), "ListPanel", this);
    // Both mode panels are plain containers with no bevel and no caption; only one of them is
    // shown at a time (see ShowActivePanel).
    for (TPanel* panel : {rangePanel_, listPanel_}) {
        panel->SetBevelOuter(bvNone);
        panel->SetCaption("");
    }
    beginLabel_ = make(new TLabel(this), "BeginLabel", rangePanel_);
    beginEdit_ = make(new TLumMaskEdit(this), "BeginEdit", rangePanel_);
    beginButton_ = make(new TF2Button(this), "BeginButton", rangePanel_);
    endLabel_ = make(new TLabel(this), "EndLabel", rangePanel_);
    endEdit_ = make(new TLumMaskEdit(this), "EndEdit", rangePanel_);
    endButton_ = make(new TF2Button(this), "EndButton", rangePanel_);
    for (TLabel* label : {beginLabel_, endLabel_})
        label->SetAutoSize(false);

    itemList_ = make(new TLumListView(this), "ItemList", listPanel_);
    itemList_->SetMultiSelect(true);
    itemList_->SetRowSelect(true);
    itemList_->SetReadOnly(true);
    itemList_->SetSortType(stNone);
    itemList_->SetHideSelection(false);
    itemList_->SetShowColumnHeaders(false);
    // One placeholder column. Any later change to the column captions replaces all columns through
    // CaptionsChanged.
    itemList_->Columns()->Add()->SetCaption("Data");
    listButton_ = make(new TF2Button(this), "ListButton", listPanel_);
    deleteButton_ = make(new TGSpeedButton(this), "DeleteButton", listPanel_);
    clearButton_ = make(new TGSpeedButton(this), "ClearButton", listPanel_);
    deleteButton_->SetGlyphIndex(kDeleteOneGlyph);
    clearButton_->SetGlyphIndex(kDeleteAllGlyph);

    // The casts give the list a single element type. Every button here is flat, and all of them
    // report to ButtonClick, which picks the action by sender.
    for (TGSpeedButton* button :
         {static_cast<TGSpeedButton*>(beginButton_), static_cast<TGSpeedButton*>(endButton_),
          static_cast<TGSpeedButton*>(listButton_), deleteButton_, clearButton_}) {
        button->SetFlat(true);
        button->OnClick = TNotifyEvent(this, &TSelectPanel::ButtonClick);
    }

    // The user's pointer and keys on the children reach the panel's own handlers.
    for (TControl* c : std::initializer_list<TControl*>{beginEdit_, endEdit_, itemList_})
        WireChild(c, true, true);
    // Unlike the editors and the list above, whose mouse coordinates pass through unchanged, the
    // panels and labels have their points translated into the panel's coordinates. Their clicks
    // are still forwarded.
    for (TControl* c :
         std::initializer_list<TControl*>{rangePanel_, listPanel_, beginLabel_, endLabel_})
        WireChild(c, false, true);
    // The mode switch and the five buttons are translated the same way. They keep their own
    // OnClick, so ButtonClick and TypeCheckClick are not replaced by a forwarded click.
    for (TControl* c : std::initializer_list<TControl*>{typeCheck_, beginButton_, endButton_,
                                                        listButton_, deleteButton_, clearButton_})
        WireChild(c, false, false);
    // Entering any of these containers or editors reaches EnterPanel, so the panel raises its own
    // enter event no matter which child takes the focus first.
    for (TWinControl* w : std::initializer_list<TWinControl*>{typeCheck_, rangePanel_, beginEdit_,
                                                              endEdit_, listPanel_, itemList_})
        WireFocus(w);
    // Keys are forwarded with the child that had them as sender. Mouse events, by contrast, are
    // reported with the panel as sender.
    for (TWinControl* w : std::initializer_list<TWinControl*>{beginEdit_, endEdit_, itemList_}) {
        w->OnKeyDown = TKeyEvent::Function([this](TObject* sender, Word& key, TShiftState shift) {
            OnKeyDown(sender, key, shift);
        });
        w->OnKeyUp = TKeyEvent::Function(
            [this](TObject* sender, Word& key, TShiftState shift) { OnKeyUp(sender, key, shift); });
        w->OnKeyPress = TKeyPressEvent::Function(
            [this](TObject* sender, char& key) { OnKeyPress(sender, key); });
    }
    // A null item is reported with index -1. The IsDestroying guard keeps list events raised while
    // the panel is being torn down from reaching the handlers.
    itemList_->OnSelectItem =
        TLVSelectItemEvent::Function([this](TObject* sender, TListItem* item, bool selected) {
            if (!IsDestroying()) OnItemSelect(sender, item, item ? item->Index() : -1, selected);
        });
    itemList_->OnChange =
        TLVChangeEvent::Function([this](TObject* sender, TListItem* item, TItemChange change) {
            if (!IsDestroying()) OnItemChange(sender, item, change);
        });
    itemList_->OnChanging = TLVChangingEvent::Function(
        [this](TObject* sender, TListItem* item, TItemChange change, bool& allow) {
            if (!IsDestroying()) OnItemChanging(sender, item, change, allow);
        });
}

void TSelectPanel::WireChild(TControl* child, bool ownCoordinates, bool forwardClick) {
    // With ownCoordinates false, a point such as (5, 3) inside a child is mapped by ClientToParent
    // to where it lies within the panel. With ownCoordinates true, it is passed unchanged.
    auto at = [this, child, ownCoordinates](int x, int y) {
        return ownCoordinates ? TPoint{x, y} : child->ClientToParent({x, y}, this);
    };
    child->OnMouseDown = TMouseEvent::Function(
        [this, at](TObject*, TMouseButton button, TShiftState shift, int x, int y) {
            TPoint p = at(x, y);
            OnMouseDown(this, button, shift, p.X, p.Y);
        });
    child->OnMouseUp = TMouseEvent::Function(
        [this, at](TObject*, TMouseButton button, TShiftState shift, int x, int y) {
            TPoint p = at(x, y);
            OnMouseUp(this, button, shift, p.X, p.Y);
        });
    child->OnMouseMove =
        TMouseMoveEvent::Function([this, at](TObject*, TShiftState shift, int x, int y) {
            TPoint p = at(x, y);
            OnMouseMove(this, shift, p.X, p.Y);
        });
    // Double-clicks are forwarded from every wired child, whatever forwardClick says.
    child->OnDblClick = TNotifyEvent::Function([this](TObject*) { OnDblClick(this); });
    // The buttons' and the mode switch's clicks are their own actions.
    if (forwardClick) child->OnClick = TNotifyEvent::Function([this](TObject*) { OnClick(this); });
}

void TSelectPanel::WireFocus(TWinControl* child) {
    child->OnEnter = TNotifyEvent(this, &TSelectPanel::ChildEntered);
}

// Maps each enumerator to its child. A value outside the enumerators yields nullptr. ApplyHints
// casts plain indexes to this type, so the order of the hint list follows the order of the
// enumerators.
TControl* TSelectPanel::Child(TSelectPanelChild child) const {
    switch (child) {
        case TSelectPanelChild::TypeCheck:
            return typeCheck_;
        case TSelectPanelChild::BeginEdit:
            return beginEdit_;
        case TSelectPanelChild::BeginButton:
            return beginButton_;
        case TSelectPanelChild::EndEdit:
            return endEdit_;
        case TSelectPanelChild::EndButton:
            return endButton_;
        case TSelectPanelChild::ItemList:
            return itemList_;
        case TSelectPanelChild::ListButton:
            return listButton_;
        case TSelectPanelChild::DeleteButton:
            return deleteButton_;
        case TSelectPanelChild::ClearButton:
            return clearButton_;
    }
    return nullptr;
}

std::vector<TObject*> TSelectPanel::OpenWinButtons() const {
    return {beginButton_, endButton_, listButton_};
}

// ---- properties ----------------------------------------------------------------------------

bool TSelectPanel::ColumnsAutoSize() const {
    return itemList_->ColumnsAutoSize();
}

void TSelectPanel::SetColumnsAutoSize(bool v) {
    itemList_->SetColumnsAutoSize(v);
}

void TSelectPanel::SetCanOpenWin(bool v) {
    // Shows or hides all three lookup buttons together. Arrange then reflows the editors into the
    // freed or needed space.
    canOpenWin_ = v;
    for (TF2Button* button : {beginButton_, endButton_, listButton_})
        button->SetVisible(v);
    Arrange();
}

TCheckDuplicate TSelectPanel::CheckDuplicate() const {
    return itemList_->CheckDuplicate;
}

void TSelectPanel::SetCheckDuplicate(TCheckDuplicate v) {
    itemList_->CheckDuplicate = v;
    // Any duplicate check other than cd_None turns sorting on. In list mode, duplicates already in
    // the list are removed at once; in range mode the list is left alone.
    if (v == cd_None) return;
    SetSortListBox(true);
    if (!IsRangeMode()) itemList_->RemoveDuplicates();
}

TStrings* TSelectPanel::ColumnCaptions() const {
    // The caption list is rebuilt from the current columns on every read. readingCaptions_ makes
    // CaptionsChanged, the list's change handler, ignore this filling, so the columns are not
    // rebuilt from a half-filled list.
    readingCaptions_ = true;
    {
        TStringsUpdate update(*captionList_);
        captionList_->Clear();
        for (int i = 0; i < itemList_->Columns()->Count(); ++i)
            captionList_->Add(itemList_->Column(i)->Caption());
    }
    readingCaptions_ = false;
    return captionList_.get();
}

void TSelectPanel::SetColumnCaptions(TStrings* v) {
    // When the given list is captionList_ itself, copying it would change nothing, so the columns
    // are rebuilt directly. Otherwise the copy changes captionList_, and its handler
    // CaptionsChanged rebuilds them.
    if (v == captionList_.get()) {
        CaptionsChanged(nullptr);
        return;
    }
    captionList_->Assign(v);
}

void TSelectPanel::CaptionsChanged(TObject*) {
    if (readingCaptions_) return;
    // Replaces every column with one per caption, each ColumnHeaderWidth wide. For example, the
    // captions "Code" and "Name" give exactly two columns. EndUpdate runs both on success and
    // before an exception is passed on.
    TListColumns* columns = itemList_->Columns();
    columns->BeginUpdate();
    try {
        columns->Clear();
        for (int i = 0; i < captionList_->Count(); ++i) {
            TListColumn* column = columns->Add();
            column->SetCaption(captionList_->Get(i));
            column->SetWidth(ColumnHeaderWidth);
        }
    } catch (...) {
        columns->EndUpdate();
        throw;
    }
    columns->EndUpdate();
}

TListColumns* TSelectPanel::Columns() const {
    return itemList_->Columns();
}

void TSelectPanel::SetColumns(TListColumns* v) {
    itemList_->SetColumns(v);
}

void TSelectPanel::SetGlyphIndex(int v) {
    glyphIndex_ = v;
    // If any of the three buttons throws while taking the index, the index falls back to 0 on the
    // panel and on all three buttons, so the buttons never show different glyphs.
    try {
        for (TF2Button* button : {beginButton_, endButton_, listButton_})
            button->SetGlyphIndex(v);
    } catch (const std::exception&) {
        glyphIndex_ = 0;
        for (TF2Button* button : {beginButton_, endButton_, listButton_})
            button->SetGlyphIndex(0);
    }
}

void TSelectPanel::SetHintWord(const std::string& v) {
    hintWord_ = v;
    Arrange();
}

bool TSelectPanel::HideSelection() const {
    return itemList_->HideSelection();
}

void TSelectPanel::SetHideSelection(bool v) {
    itemList_->SetHideSelection(v);
}

TListItems* TSelectPanel::Items() const {
    return itemList_->Items();
}

void TSelectPanel::SetItems(TListItems* v) {
    itemList_->SetItems(v);
}

bool TSelectPanel::ShowColumnHeader() const {
    return itemList_->ShowColumnHeaders();
}

void TSelectPanel::SetShowColumnHeader(bool v) {
    itemList_->SetShowColumnHeaders(v);
}

void TSelectPanel::SetSortListBox(bool v) {
    sortListBox_ = v;
    // The list is kept sorted by its text when set, and in insertion order otherwise.
    itemList_->SetSortType(v ? stText : stNone);
}

void TSelectPanel::ApplyHints(TObject*) {
    // Skipped while convertingTexts_ is set. Entry i goes to child i. Entries beyond the child
    // count are ignored, and a shorter list leaves the remaining children's hints as they were.
    if (convertingTexts_) return;
    for (int i = 0; i < kSelectPanelChildCount && i < childHints_->Count(); ++i)
        Child(static_cast<TSelectPanelChild>(i))->SetHint(childHints_->Get(i));
}

void TSelectPanel::WordsChanged(TObject*) {
    // A change to either word list only needs a new layout.
    Arrange();
}

// ---- modes ---------------------------------------------------------------------------------

bool TSelectPanel::IsRangeMode() const {
    // sp_Range is always range mode and sp_Discrete never is. sp_UserChoice is range mode only
    // while the switch is checked: checked means begin and end editors, unchecked means the item
    // list.
    return style_ == sp_Range || (style_ == sp_UserChoice && typeCheck_->Checked());
}

bool TSelectPanel::BeingRead() const {
    auto reading = [](const TComponent* c) {
        return c && (c->IsLoading() || c->ComponentState().Contains(csReading));
    };
    // True while the panel or its parent is being read from a stream. The size exchanges are
    // skipped then, so streamed bounds are not swapped.
    return reading(this) || reading(Parent());
}

void TSelectPanel::ExchangeSize() {
    // Swaps the shown size with the stored other size. For example, a 353 by 45 panel whose other
    // size is 353 by 120 becomes 353 by 120 and stores 353 by 45. Calling it twice restores the
    // original sizes.
    int width = Width();
    int height = Height();
    SetBounds(Left(), Top(), otherWidth_, otherHeight_);
    otherWidth_ = width;
    otherHeight_ = height;
}

void TSelectPanel::SetStyle(TSelectStyle v) {
    if (v == style_) return;
    // At run time, OnStyleChanging may refuse the new style. In the designer, the change always
    // goes ahead.
    if (!Designing()) {
        bool accept = true;
        OnStyleChanging(this, style_, v, accept);
        if (!accept) return;
    }
    TSelectStyle old = style_;
    style_ = v;
    // The horizontal range is one line; every other mode needs the taller other size.
    if ((old == sp_Range) != (v == sp_Range) && !useVertical_ && !BeingRead()) ExchangeSize();
    ShowActivePanel();
    Arrange();
    if (!Designing()) OnStyleChange(this, old, v);
}

void TSelectPanel::SetUseVertical(bool v) {
    if (v == useVertical_) return;
    useVertical_ = v;
    // Only the horizontal range layout has its own size, so toggling the vertical layout swaps
    // sizes only in range style. In every state, the other size holds whichever of the two sizes
    // is not shown.
    if (style_ == sp_Range && !BeingRead()) ExchangeSize();
    Arrange();
}

void TSelectPanel::SetUserChoice(bool v) {
    userChoice_ = v;
    // TypeCheckClick returns at once while syncingCheck_ is set. So setting the switch from code
    // neither repeats this work nor raises OnTypeClick.
    syncingCheck_ = true;
    typeCheck_->SetChecked(v);
    syncingCheck_ = false;
    ShowActivePanel();
    Arrange();
}

void TSelectPanel::TypeCheckClick(TObject*) {
    if (syncingCheck_ || IsDestroying()) return;
    // A user toggle is copied into userChoice_ before the panels are switched, so UserChoice
    // always matches the switch.
    userChoice_ = typeCheck_->Checked();
    ShowActivePanel();
    Arrange();
    if (!Designing()) OnTypeClick(this);
}

void TSelectPanel::ShowActivePanel() {
    // The mode switch is visible only in sp_UserChoice.
    typeCheck_->SetVisible(style_ == sp_UserChoice);
    const bool range = IsRangeMode();
    TPanel* shown = range ? rangePanel_ : listPanel_;
    TPanel* hidden = range ? listPanel_ : rangePanel_;
    TCustomForm* form = GetParentForm(this);
    TWinControl* active = form ? form->ActiveControl() : nullptr;
    // This is checked before the old panel is hidden, while the active control can still be found
    // inside it.
    const bool focusHidden = active && hidden->Visible() && hidden->ContainsControl(active);
    shown->SetVisible(true);
    shown->BringToFront();
    hidden->SetVisible(false);
    hidden->SendToBack();
    // The focus may not stay on an editor that is no longer shown.
    if (focusHidden) {
        // The focus moves to the first editor of the mode now shown: the begin editor for a range,
        // the item list otherwise.
        TWinControl* target = range ? static_cast<TWinControl*>(beginEdit_) : itemList_;
        if (target->CanFocus()) target->SetFocus();
    }
}

void TSelectPanel::Loaded() {
    // After streaming, properties set during reading have skipped their size swaps. The panel is
    // shown and laid out once with the final values.
    TCustomGroupBox::Loaded();
    ShowActivePanel();
    Arrange();
}

void TSelectPanel::SetEnabled(bool enabled) {
    // The base setter changes only the panel itself; EnableTree carries the state down to every
    // nested child.
    TCustomGroupBox::SetEnabled(enabled);
    EnableTree(this, enabled);
}

// ---- focus ---------------------------------------------------------------------------------

void TSelectPanel::SetFocus() {
    // Focusing the panel sends the focus to the first editor of the visible mode.
    if (IsRangeMode())
        beginEdit_->SetFocus();
    else
        itemList_->SetFocus();
}

void TSelectPanel::ChildEntered(TObject*) {
    EnterPanel();
}

void TSelectPanel::DoEnter() {
    EnterPanel();
}

void TSelectPanel::EnterPanel() {
    // Both a child's OnEnter and the panel's own DoEnter land here. The base enter handling runs
    // only while focusInside_ is false, so it runs once per entry, not once per child.
    if (focusInside_ || IsDestroying()) return;
    focusInside_ = true;
    TCustomGroupBox::DoEnter();
}

void TSelectPanel::WndProc(TMessage& message) {
    TCustomGroupBox::WndProc(message);
    // A font change alters the sizes of the texts, so the children are laid out again after the
    // base class has applied it.
    if (message.Msg == CM_FONTCHANGED) Arrange();
}

void TSelectPanel::Resize() {
    // The children are laid out before the base class's resize handling runs.
    Arrange();
    TCustomGroupBox::Resize();
}

// ---- the user's actions --------------------------------------------------------------------

void TSelectPanel::ButtonClick(TObject* sender) {
    // The three lookup buttons open a window for their own editor. The delete and clear buttons
    // act on the item list.
    if (IsDestroying()) return;
    if (sender == beginButton_)
        OpenWin(beginEdit_);
    else if (sender == endButton_)
        OpenWin(endEdit_);
    else if (sender == listButton_)
        OpenWin(itemList_);
    else if (sender == deleteButton_)
        DeleteValues();
    else if (sender == clearButton_)
        ClearValues();
}

void TSelectPanel::OpenWin(TWinControl* control) {
    // A disabled control gets no window. The control is focused first, and if it could not take
    // the focus nothing happens.
    if (!control->Enabled()) return;
    if (!control->Focused() && control->CanFocus()) control->SetFocus();
    // As with any lookup button: only the control that holds the focus gets a window.
    if (!control->Focused()) return;
    if (TCustomForm* form = GetParentForm(this))
        form->Perform(WM_F2LOOKUP, 0, reinterpret_cast<intptr_t>(control));
    if (!Designing()) OnOpenWinClick(this, control);
}

void TSelectPanel::DeleteValues() {
    bool accept = true;
    // At run time, OnDeleteClick may veto the deletion. In the designer, the focused item is
    // always deleted.
    if (!Designing()) OnDeleteClick(this, accept);
    if (accept) itemList_->DeleteFocused();
}

void TSelectPanel::ClearValues() {
    // Clearing asks no one: every item goes, unlike with DeleteValues. The list then takes the
    // focus if it can, and OnClearClick is raised only afterwards.
    itemList_->Items()->Clear();
    if (itemList_->CanFocus()) itemList_->SetFocus();
    if (!Designing()) OnClearClick(this);
}

}  // namespace kz
