// The data-aware controls and the link they share.
#include "platform/vcl/dbctrls.h"

#include "platform/rtl/sysutils.h"

namespace kz {

namespace {

// Set while a control shows its field: the text it puts in is not the user's change.
class TShowing {
  public:
    // Saves the flag's previous value before setting it, and the destructor restores that value. A
    // nested guard therefore leaves the flag true until the outermost guard ends. Copying is
    // deleted so each saved value is restored exactly once.
    explicit TShowing(bool& flag) : flag_(flag), saved_(flag) { flag_ = true; }
    ~TShowing() { flag_ = saved_; }
    TShowing(const TShowing&) = delete;
    TShowing& operator=(const TShowing&) = delete;

  private:
    bool& flag_;
    bool saved_;
};

// The items of a ";"-separated value list, trimmed.
std::vector<std::string> ValueList(const std::string& values) {
    // Splits on ";" and trims each item; for example "Yes; Y" gives "Yes" and "Y". The result is
    // never empty: "" gives one empty item.
    std::vector<std::string> out;
    size_t start = 0;
    // Using "<=" keeps the piece after the last ";", so "a;b;" gives "a", "b" and "". It also lets
    // the loop run once on an empty string.
    while (start <= values.size()) {
        size_t end = values.find(';', start);
        if (end == std::string::npos) end = values.size();
        out.push_back(Trim(values.substr(start, end - start)));
        start = end + 1;
    }
    return out;
}

// Binds the link's notices to the control's handlers.
template <class C>
void BindLink(TDBControlLink& link, C* control) {
    // Each notice calls the control's Link* handler through the captured control pointer. Editing
    // changes and active changes both go to LinkStateChange.
    link.OnDataChange = TNotifyEvent::Function([control](TObject*) { control->LinkDataChange(); });
    link.OnEditingChange =
        TNotifyEvent::Function([control](TObject*) { control->LinkStateChange(); });
    link.OnActiveChange =
        TNotifyEvent::Function([control](TObject*) { control->LinkStateChange(); });
    link.OnUpdateData = TNotifyEvent::Function([control](TObject*) { control->LinkUpdateData(); });
    // Only a windowed control that can take focus is focused; for a control that is not a
    // TWinControl, such as TDBText, this does nothing.
    link.OnFocusControl = TNotifyEvent::Function([control](TObject*) {
        if (auto* w = As<TWinControl>(control); w && w->CanFocus()) w->SetFocus();
    });
}

}  // namespace

// ---- TDBControlLink ------------------------------------------------------------------------

TDBControlLink::TDBControlLink(TComponent* control) : control_(control) {
    // The link keeps the control as its Control, and also in control_, which is the component
    // registered for field free notifications.
    Control = control;
}

TDBControlLink::~TDBControlLink() {
    // Drops the free-notification registration made in WatchField, so the watched field no longer
    // notifies this control.
    if (watched_) watched_->RemoveFreeNotification(control_);
}

// No data source or no right to modify means no editing. Otherwise the link can edit if it is
// already editing, or if the source's AutoEdit lets the first change put the data set into edit.
bool TDBControlLink::CanEdit() const {
    if (!CanModify() || !DataSource()) return false;
    return Editing() || DataSource()->AutoEdit;
}

// Returns true at once when already editing. Edit() may fail to start editing, so the result is
// read back from Editing().
bool TDBControlLink::BeginEdit() {
    if (!CanEdit()) return false;
    if (Editing()) return true;
    bool browsing = DataSet() && DataSet()->State() == TDataSetState::dsBrowse;
    Edit();
    // Marks the edit as this link's own only when this call moved the data set from browse into
    // edit. CancelChange relies on this mark.
    if (Editing() && browsing) startedEdit_ = true;
    return Editing();
}

// Moves the free notification from the previously watched field to the current Field(). It is
// called after each change that can replace the field object.
void TDBControlLink::WatchField() {
    TField* field = Field();
    // Returning on the same field avoids registering the same field twice.
    if (field == watched_) return;
    if (watched_) watched_->RemoveFreeNotification(control_);
    watched_ = field;
    if (watched_) watched_->FreeNotification(control_);
}

void TDBControlLink::Notification(TComponent* component, TOperation operation) {
    // Only the removal of the watched field matters here; every other notice is ignored.
    if (operation != opRemove || !component || component != watched_) return;
    // The field has left its data set's list already: looking the name up again lets go of
    // it (or finds a field that took its name).
    watched_ = nullptr;
    SetFieldName(FieldName());
    // Registers with the field found by the name lookup, if any.
    WatchField();
}

void TDBControlLink::CancelChange() {
    TDataSet* ds = DataSet();
    // The decision is made before Reset. The data set is cancelled only if this link started the
    // edit, the data set is still in edit, and the record holds no modifications, so an edit begun
    // elsewhere survives.
    bool cancel = startedEdit_ && ds && ds->State() == TDataSetState::dsEdit && !ds->Modified();
    Reset();
    if (cancel) ds->Cancel();
}

void TDBControlLink::ActiveChanged() {
    // After the base reacts to an active change, the field object may differ, so the watch is
    // renewed.
    TFieldDataLink::ActiveChanged();
    WatchField();
}

void TDBControlLink::EditingChanged() {
    // Clears the mark before the base passes on the notice, so a later CancelChange cannot cancel
    // an edit started by someone else.
    if (!Editing()) startedEdit_ = false;
    TFieldDataLink::EditingChanged();
}

void TDBControlLink::LayoutChanged() {
    // A layout change can rebuild the fields, so the watch follows the current one.
    TFieldDataLink::LayoutChanged();
    WatchField();
}

// ---- TDBEdit -------------------------------------------------------------------------------

KZ_DEFINE_CLASS(TDBEdit, TCustomMaskEdit)
void TDBEdit::DescribeClass(TClassBuilder<TDBEdit>& b) {
    // Registers the DataSource, DataField and ReadOnly properties with their getter and setter.
    b.ObjectProperty("DataSource", &TDBEdit::DataSource, &TDBEdit::SetDataSource)
        .Property("DataField", &TDBEdit::DataField, &TDBEdit::SetDataField)
        .Property("ReadOnly", &TDBEdit::ReadOnly, &TDBEdit::SetReadOnly);
}

TDBEdit::TDBEdit(TComponent* owner) : TCustomMaskEdit(owner), link_(this) {
    // StateChanged right after binding makes the edit read-only until the link can edit; with no
    // data source, that is immediately.
    BindLink(link_, this);
    StateChanged();
}

TDBEdit::~TDBEdit() {
    // Detaching the data source stops the link from sending notices to a control being destroyed.
    link_.SetDataSource(nullptr);
}

// The field is re-watched after the source changes, because the same field name may now resolve to
// another field.
void TDBEdit::SetDataSource(TDataSource* source) {
    link_.SetDataSource(source);
    link_.WatchField();
    StateChanged();
}

void TDBEdit::SetDataField(const std::string& name) {
    link_.SetFieldName(name);
    link_.WatchField();
    StateChanged();
}

void TDBEdit::SetReadOnly(bool v) {
    link_.SetReadOnly(v);
    StateChanged();
}

void TDBEdit::Notification(TComponent* component, TOperation operation) {
    TCustomMaskEdit::Notification(component, operation);
    link_.Notification(component, operation);
}

void TDBEdit::StateChanged() {
    // The edit is read-only exactly when the link cannot edit; for example, with AutoEdit off and
    // the data set browsing.
    TCustomMaskEdit::SetReadOnly(!link_.CanEdit());
}

void TDBEdit::DataChange() {
    // While this guard lives, the Change calls caused by setting the text do not mark the link
    // modified.
    TShowing showing(showing_);
    if (TField* f = link_.Field()) {
        SetEditMask(f->EditMask);
        // The field's size becomes MaxLength only if the user set none (0) or the current one came
        // from a field. With field size 30 and MaxLength 0 it becomes 30, and a later size-10
        // field gives 10. A user-set 5 stays 5.
        if (IsStringType(f->DataType()) && f->Size() > 0 &&
            (MaxLength() == 0 || maxLengthFromField_)) {
            SetMaxLength(f->Size());
            maxLengthFromField_ = true;
        }
        // A focused, editable control shows the field's editing Text; otherwise it shows
        // DisplayText.
        if (focused_ && link_.CanEdit())
            SetText(f->Text());
        else
            SetEditText(f->DisplayText());
    } else {
        // With no field, the mask and text are cleared, and only a field-derived MaxLength is
        // undone.
        SetEditMask("");
        SetEditText("");
        if (maxLengthFromField_) SetMaxLength(0);
        maxLengthFromField_ = false;
    }
    StateChanged();
}

void TDBEdit::UpdateData() {
    // ValidateEdit runs before the text is written to the field.
    ValidateEdit();
    if (TField* f = link_.Field()) f->SetText(GetText());
}

void TDBEdit::Change() {
    // Only the user's changes are the link's to write; the field's own text is not.
    if (!showing_ && TCustomEdit::Modified()) link_.Modified();
    TCustomMaskEdit::Change();
}

void TDBEdit::KeyDown(Word& key, TShiftState shift) {
    // Escape with no modifiers reverts only a modified link; the key is then consumed. Otherwise
    // Escape goes on to the base, and from there to dialog keys.
    if (key == VK_ESCAPE && shift.Empty() && link_.IsModified()) {
        link_.CancelChange();
        SelectAll();
        key = 0;
        return;
    }
    // Delete and Shift+Insert change the text in KeyDown, so they need edit mode. When edit mode
    // is refused, the key is consumed with a beep.
    bool edits = key == VK_DELETE || (key == VK_INSERT && shift.Contains(ssShift));
    if (edits && !link_.BeginEdit()) {
        Beep();
        key = 0;
        return;
    }
    TCustomMaskEdit::KeyDown(key, shift);
}

void TDBEdit::KeyPress(char& key) {
    // Other control characters, such as 13 and 27, pass to the base without starting an edit.
    unsigned char c = static_cast<unsigned char>(key);
    // Backspace, paste, cut and every printable character change the text.
    if ((c == 8 || c == 22 || c == 24 || c >= 0x20) && !link_.BeginEdit()) {
        Beep();
        key = 0;
        return;
    }
    TCustomMaskEdit::KeyPress(key);
}

void TDBEdit::TextEdited(const std::string& text) {
    // On a refused change made other than by keys, DataChange puts the field's text back.
    if (!link_.BeginEdit()) {
        Beep();
        DataChange();
        return;
    }
    TCustomMaskEdit::TextEdited(text);
}

void TDBEdit::DoEnter() {
    // focused_ is set first, so the next DataChange shows the field's editing Text.
    focused_ = true;
    link_.Reset();
    TCustomMaskEdit::DoEnter();
}

void TDBEdit::DoExit() {
    // If writing the record throws, the text is selected and the exception propagates. focused_
    // stays true and the base DoExit does not run.
    try {
        link_.UpdateRecord();
    } catch (...) {
        SelectAll();
        throw;
    }
    focused_ = false;
    link_.Reset();
    TCustomMaskEdit::DoExit();
}

// This and the next two handlers are the targets that BindLink wires to the link's notices.
void TDBEdit::LinkDataChange() {
    DataChange();
}

void TDBEdit::LinkStateChange() {
    StateChanged();
}

void TDBEdit::LinkUpdateData() {
    UpdateData();
}

// ---- TDBMemo -------------------------------------------------------------------------------

KZ_DEFINE_CLASS(TDBMemo, TCustomMemo)
void TDBMemo::DescribeClass(TClassBuilder<TDBMemo>& b) {
    b.ObjectProperty("DataSource", &TDBMemo::DataSource, &TDBMemo::SetDataSource)
        .Property("DataField", &TDBMemo::DataField, &TDBMemo::SetDataField)
        .Property("ReadOnly", &TDBMemo::ReadOnly, &TDBMemo::SetReadOnly);
}

TDBMemo::TDBMemo(TComponent* owner) : TCustomMemo(owner), link_(this) {
    BindLink(link_, this);
    StateChanged();
}

TDBMemo::~TDBMemo() {
    link_.SetDataSource(nullptr);
}

void TDBMemo::SetDataSource(TDataSource* source) {
    link_.SetDataSource(source);
    link_.WatchField();
    StateChanged();
}

void TDBMemo::SetDataField(const std::string& name) {
    link_.SetFieldName(name);
    link_.WatchField();
    StateChanged();
}

void TDBMemo::SetReadOnly(bool v) {
    link_.SetReadOnly(v);
    StateChanged();
}

void TDBMemo::Notification(TComponent* component, TOperation operation) {
    TCustomMemo::Notification(component, operation);
    link_.Notification(component, operation);
}

void TDBMemo::StateChanged() {
    TCustomMemo::SetReadOnly(!link_.CanEdit());
}

void TDBMemo::DataChange() {
    // Blob fields are shown with AsString whatever the focus; with no field the memo is emptied.
    TShowing showing(showing_);
    std::string text;
    if (TField* f = link_.Field()) {
        if (IsBlobType(f->DataType()))
            text = f->AsString();
        else
            text = focused_ && link_.CanEdit() ? f->Text() : f->DisplayText();
    }
    SetText(text);
    StateChanged();
}

void TDBMemo::Change() {
    // As in TDBEdit, only changes made outside DataChange, while the memo reports itself modified,
    // mark the link.
    if (!showing_ && TCustomEdit::Modified()) link_.Modified();
    TCustomMemo::Change();
}

void TDBMemo::KeyDown(Word& key, TShiftState shift) {
    // Unlike TDBEdit, Escape here reverts without selecting the text.
    if (key == VK_ESCAPE && shift.Empty() && link_.IsModified()) {
        link_.CancelChange();
        key = 0;
        return;
    }
    // Enter (with WantReturns, no Alt) and Tab (with WantTabs, no Ctrl) insert into the memo, so
    // they need edit mode like Delete.
    bool edits = key == VK_DELETE ||
                 (key == VK_RETURN && WantReturns() && !shift.Contains(ssAlt)) ||
                 (key == VK_TAB && WantTabs() && !shift.Contains(ssCtrl));
    if (edits && !link_.BeginEdit()) {
        Beep();
        key = 0;
        return;
    }
    TCustomMemo::KeyDown(key, shift);
}

void TDBMemo::KeyPress(char& key) {
    unsigned char c = static_cast<unsigned char>(key);
    if ((c == 8 || c == 22 || c == 24 || c >= 0x20) && !link_.BeginEdit()) {
        Beep();
        key = 0;
        return;
    }
    TCustomMemo::KeyPress(key);
}

void TDBMemo::TextEdited(const std::string& text) {
    if (!link_.BeginEdit()) {
        Beep();
        DataChange();
        return;
    }
    TCustomMemo::TextEdited(text);
}

void TDBMemo::DoEnter() {
    focused_ = true;
    link_.Reset();
    TCustomMemo::DoEnter();
}

void TDBMemo::DoExit() {
    // An exception from UpdateRecord propagates without changing focused_ or calling the base
    // DoExit.
    link_.UpdateRecord();
    focused_ = false;
    link_.Reset();
    TCustomMemo::DoExit();
}

void TDBMemo::LinkDataChange() {
    DataChange();
}

void TDBMemo::LinkStateChange() {
    StateChanged();
}

void TDBMemo::LinkUpdateData() {
    // The memo's text is written straight to the field: blob fields with SetAsString, others with
    // SetText. There is no ValidateEdit step.
    TField* f = link_.Field();
    if (!f) return;
    if (IsBlobType(f->DataType()))
        f->SetAsString(Caption());
    else
        f->SetText(Caption());
}

// ---- TDBText -------------------------------------------------------------------------------

KZ_DEFINE_CLASS(TDBText, TLabel)
void TDBText::DescribeClass(TClassBuilder<TDBText>& b) {
    b.ObjectProperty("DataSource", &TDBText::DataSource, &TDBText::SetDataSource)
        .Property("DataField", &TDBText::DataField, &TDBText::SetDataField);
}

TDBText::TDBText(TComponent* owner) : TLabel(owner), link_(this) {
    BindLink(link_, this);
    // A field's text is shown as it stands: "&" is no accelerator mark here.
    SetShowAccelChar(false);
    // With AutoSize off, the label keeps its bounds when the field's text changes.
    SetAutoSize(false);
}

TDBText::~TDBText() {
    link_.SetDataSource(nullptr);
}

void TDBText::SetDataSource(TDataSource* source) {
    link_.SetDataSource(source);
    link_.WatchField();
    // A label has no read-only state, so its setters only refresh the caption.
    DataChange();
}

void TDBText::SetDataField(const std::string& name) {
    link_.SetFieldName(name);
    link_.WatchField();
    DataChange();
}

void TDBText::Notification(TComponent* component, TOperation operation) {
    TLabel::Notification(component, operation);
    link_.Notification(component, operation);
}

void TDBText::DataChange() {
    TField* f = link_.Field();
    // No field shows an empty caption.
    SetCaption(f ? f->DisplayText() : std::string());
}

void TDBText::LinkDataChange() {
    DataChange();
}

// A label neither edits nor writes, so both of these notices are ignored.
void TDBText::LinkStateChange() {}

void TDBText::LinkUpdateData() {}

// ---- TDBCheckBox ---------------------------------------------------------------------------

KZ_DEFINE_CLASS(TDBCheckBox, TCustomCheckBox)
void TDBCheckBox::DescribeClass(TClassBuilder<TDBCheckBox>& b) {
    b.ObjectProperty("DataSource", &TDBCheckBox::DataSource, &TDBCheckBox::SetDataSource)
        .Property("DataField", &TDBCheckBox::DataField, &TDBCheckBox::SetDataField)
        .Property("ReadOnly", &TDBCheckBox::ReadOnly, &TDBCheckBox::SetReadOnly)
        .Property("ValueChecked", &TDBCheckBox::ValueChecked, &TDBCheckBox::SetValueChecked)
        .Property("ValueUnchecked", &TDBCheckBox::ValueUnchecked, &TDBCheckBox::SetValueUnchecked);
}

TDBCheckBox::TDBCheckBox(TComponent* owner) : TCustomCheckBox(owner), link_(this) {
    BindLink(link_, this);
    // The check box starts unchecked, which DataChange also shows when there is no field.
    SetState(cbUnchecked);
}

TDBCheckBox::~TDBCheckBox() {
    link_.SetDataSource(nullptr);
}

void TDBCheckBox::SetDataSource(TDataSource* source) {
    link_.SetDataSource(source);
    link_.WatchField();
    DataChange();
}

void TDBCheckBox::SetDataField(const std::string& name) {
    link_.SetFieldName(name);
    link_.WatchField();
    DataChange();
}

// Only the link changes; Toggle then refuses through BeginEdit.
void TDBCheckBox::SetReadOnly(bool v) {
    link_.SetReadOnly(v);
}

void TDBCheckBox::SetValueChecked(const std::string& v) {
    valueChecked_ = v;
    DataChange();
}

void TDBCheckBox::SetValueUnchecked(const std::string& v) {
    valueUnchecked_ = v;
    DataChange();
}

void TDBCheckBox::Notification(TComponent* component, TOperation operation) {
    TCustomCheckBox::Notification(component, operation);
    link_.Notification(component, operation);
}

// The checked list is searched first, so a value in both lists counts as checked. Matching ignores
// case. With ValueChecked "True;Yes", the text "yes" gives cbChecked, and unmatched text gives
// cbGrayed.
TCheckBoxState TDBCheckBox::StateOfText(const std::string& text) const {
    for (const std::string& v : ValueList(valueChecked_))
        if (SameText(v, text)) return cbChecked;
    for (const std::string& v : ValueList(valueUnchecked_))
        if (SameText(v, text)) return cbUnchecked;
    return cbGrayed;
}

void TDBCheckBox::DataChange() {
    TField* f = link_.Field();
    TCheckBoxState state = cbUnchecked;
    if (f) {
        // A null field shows grayed; Boolean fields are read with AsBoolean, others by their text.
        if (f->IsNull())
            state = cbGrayed;
        else if (f->DataType() == TFieldType::ftBoolean)
            state = f->AsBoolean() ? cbChecked : cbUnchecked;
        else
            state = StateOfText(f->Text());
    }
    // The TClicksDisabled object lives until the function ends and so covers the SetState call.
    TClicksDisabled quiet(this);
    SetState(state);
}

void TDBCheckBox::UpdateData() {
    TField* f = link_.Field();
    if (!f) return;
    // Grayed writes null. For a non-Boolean field, the first item of the matching list is written:
    // "True;Yes" writes "True", and an empty list string writes "".
    if (State() == cbGrayed) {
        f->Clear();
    } else if (f->DataType() == TFieldType::ftBoolean) {
        f->SetAsBoolean(Checked());
    } else {
        f->SetText(ValueList(Checked() ? valueChecked_ : valueUnchecked_).front());
    }
}

void TDBCheckBox::Toggle() {
    // The toggle is refused with a beep when the link cannot edit. Once toggled, the link is
    // marked modified, so UpdateRecord writes the new state.
    if (!link_.BeginEdit()) {
        Beep();
        return;
    }
    TCustomCheckBox::Toggle();
    link_.Modified();
}

void TDBCheckBox::KeyDown(Word& key, TShiftState shift) {
    if (key == VK_ESCAPE && shift.Empty() && link_.IsModified()) {
        link_.CancelChange();
        key = 0;
        return;
    }
    TCustomCheckBox::KeyDown(key, shift);
}

void TDBCheckBox::DoExit() {
    // The record is written before focus leaves.
    link_.UpdateRecord();
    TCustomCheckBox::DoExit();
}

void TDBCheckBox::LinkDataChange() {
    DataChange();
}

void TDBCheckBox::LinkStateChange() {}

void TDBCheckBox::LinkUpdateData() {
    UpdateData();
}

// ---- TDBComboBox ---------------------------------------------------------------------------

KZ_DEFINE_CLASS(TDBComboBox, TCustomComboBox)
void TDBComboBox::DescribeClass(TClassBuilder<TDBComboBox>& b) {
    b.ObjectProperty("DataSource", &TDBComboBox::DataSource, &TDBComboBox::SetDataSource)
        .Property("DataField", &TDBComboBox::DataField, &TDBComboBox::SetDataField)
        .Property("ReadOnly", &TDBComboBox::ReadOnly, &TDBComboBox::SetReadOnly);
}

TDBComboBox::TDBComboBox(TComponent* owner) : TCustomComboBox(owner), link_(this) {
    BindLink(link_, this);
}

TDBComboBox::~TDBComboBox() {
    link_.SetDataSource(nullptr);
}

void TDBComboBox::SetDataSource(TDataSource* source) {
    link_.SetDataSource(source);
    link_.WatchField();
    DataChange();
}

void TDBComboBox::SetDataField(const std::string& name) {
    link_.SetFieldName(name);
    link_.WatchField();
    DataChange();
}

void TDBComboBox::SetReadOnly(bool v) {
    link_.SetReadOnly(v);
    StateChanged();
}

void TDBComboBox::Notification(TComponent* component, TOperation operation) {
    TCustomComboBox::Notification(component, operation);
    link_.Notification(component, operation);
}

void TDBComboBox::StateChanged() {
    // The combo box only tells its peer that ReadOnly changed; unlike the edit, it does not set a
    // read-only flag of its own.
    Changed("ReadOnly");
}

void TDBComboBox::DataChange() {
    TShowing showing(showing_);
    TField* f = link_.Field();
    // The field's text is mapped through TextOfValue before it is shown; no field shows an empty
    // text.
    SetText(f ? TextOfValue(f->Text()) : std::string());
    StateChanged();
}

void TDBComboBox::UpdateData() {
    TField* f = link_.Field();
    if (!f) return;
    // With an edit part the typed caption is used; otherwise the selected item's text is used, or
    // "" when nothing is selected. ValueOfText maps it back for the field.
    std::string text = HasEditPart()      ? Caption()
                       : ItemIndex() >= 0 ? ItemText(ItemIndex())
                                          : std::string();
    f->SetText(ValueOfText(text));
}

void TDBComboBox::Change() {
    // Unlike the edit and the memo, every change outside DataChange marks the link, without
    // checking a modified flag.
    if (!showing_) link_.Modified();
    TCustomComboBox::Change();
}

void TDBComboBox::SelectByUser(int index) {
    // A refused selection beeps and redisplays the field's value.
    if (!link_.BeginEdit()) {
        Beep();
        DataChange();
        return;
    }
    TCustomComboBox::SelectByUser(index);
    link_.Modified();
}

void TDBComboBox::TextEdited(const std::string& text) {
    if (!link_.BeginEdit()) {
        Beep();
        DataChange();
        return;
    }
    TCustomComboBox::TextEdited(text);
}

void TDBComboBox::KeyDown(Word& key, TShiftState shift) {
    // While the list is dropped down, Escape goes to the base instead of reverting the record.
    if (key == VK_ESCAPE && shift.Empty() && !DroppedDown() && link_.IsModified()) {
        link_.CancelChange();
        key = 0;
        return;
    }
    TCustomComboBox::KeyDown(key, shift);
}

void TDBComboBox::ItemsChanged(TItemsChange change, int index, int other) {
    TCustomComboBox::ItemsChanged(change, index, other);
    // The field is shown again after the items change, so its text follows the new list. This is
    // skipped during a batch update, while the user has unsaved changes, or while the list is
    // open.
    if (Items()->UpdateCount() == 0 && !link_.IsModified() && !DroppedDown()) DataChange();
}

void TDBComboBox::DoExit() {
    link_.UpdateRecord();
    TCustomComboBox::DoExit();
}

void TDBComboBox::LinkDataChange() {
    // The list the user is choosing from is not changed under them.
    if (!DroppedDown()) DataChange();
}

void TDBComboBox::LinkStateChange() {
    StateChanged();
}

void TDBComboBox::LinkUpdateData() {
    UpdateData();
}

}  // namespace kz
