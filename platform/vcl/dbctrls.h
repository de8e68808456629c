// The data-aware controls: an edit, a memo, a static text, a check box and a combo box that each
// show one field of the current record of a data source and write what the user changed back
// into it.
#pragma once

#include <string>

#include "platform/db/data_source.h"
#include "platform/vcl/mask.h"
#include "platform/vcl/stdctrls.h"

namespace kz {

// The link of a data-aware control to its field, with what every such control shares: the
// field it shows is watched, so that a field freed under the control is let go at once; the
// control may change the field only when the control, the link, the field, the data set and
// the data source all allow it.
class TDBControlLink : public TFieldDataLink {
  public:
    explicit TDBControlLink(TComponent* control);
    ~TDBControlLink() override;
    TDBControlLink(const TDBControlLink&) = delete;
    TDBControlLink& operator=(const TDBControlLink&) = delete;

    // Whether typing may change the field now (it may put the data set into edit).
    bool CanEdit() const;
    // Puts the data set into edit for a change the user is making; false when it cannot be.
    bool BeginEdit();
    // Follows the field the link resolves to (called whenever the link reports a change).
    void WatchField();
    // The control's Notification: a freed field or data source is dropped.
    void Notification(TComponent* component, TOperation operation);
    // Escape in a modified control: its text goes back to the field's value, and an edit that
    // the control itself started and that changed nothing is cancelled.
    void CancelChange();
    // The data set was put into edit by this control's typing.
    bool StartedEdit() const { return startedEdit_; }

  private:
  protected:
    void ActiveChanged() override;
    void EditingChanged() override;
    void LayoutChanged() override;

  private:
    TComponent* control_;
    TField* watched_ = nullptr;
    bool startedEdit_ = false;
};

// An edit bound to a field: the field's edit mask, its edit text while the edit has the focus
// and can change the field, its display text otherwise. Typing puts the data set into edit;
// leaving the edit writes the text into the field (an error of the field keeps the text and
// the focus); Escape gives back the field's value.
class TDBEdit : public TCustomMaskEdit {
    KZ_CLASS(TDBEdit, TCustomMaskEdit)
  public:
    explicit TDBEdit(TComponent* owner);
    ~TDBEdit() override;

    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSource* source);
    const std::string& DataField() const { return link_.FieldName(); }
    void SetDataField(const std::string& name);
    TField* Field() const { return link_.Field(); }
    // The link's notices: the field's value, the link's state, and the write of the value.
    void LinkDataChange();
    void LinkStateChange();
    void LinkUpdateData();
    // The control's own read-only setting; the edit also refuses changes whenever the field
    // cannot be modified (TCustomEdit::ReadOnly tells the state in force).
    bool ReadOnly() const { return link_.ReadOnly(); }
    void SetReadOnly(bool v);

    void KeyDown(Word& key, TShiftState shift) override;
    void KeyPress(char& key) override;
    void TextEdited(const std::string& text) override;
    void DoEnter() override;
    void DoExit() override;

  protected:
    void Notification(TComponent* component, TOperation operation) override;
    void Change() override;
    // Shows the field (its edit text when focused), or nothing without one.
    virtual void DataChange();
    // Writes the control's value into the field.
    virtual void UpdateData();
    TDBControlLink& Link() { return link_; }
    bool IsFocused() const { return focused_; }

  private:
    void StateChanged();
    TDBControlLink link_;
    bool focused_ = false;
    bool showing_ = false;
    bool maxLengthFromField_ = false;
};

// A memo bound to a field; memo fields show their whole text.
class TDBMemo : public TCustomMemo {
    KZ_CLASS(TDBMemo, TCustomMemo)
  public:
    explicit TDBMemo(TComponent* owner);
    ~TDBMemo() override;

    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSource* source);
    const std::string& DataField() const { return link_.FieldName(); }
    void SetDataField(const std::string& name);
    TField* Field() const { return link_.Field(); }
    // The link's notices: the field's value, the link's state, and the write of the value.
    void LinkDataChange();
    void LinkStateChange();
    void LinkUpdateData();
    bool ReadOnly() const { return link_.ReadOnly(); }
    void SetReadOnly(bool v);

    void KeyDown(Word& key, TShiftState shift) override;
    void KeyPress(char& key) override;
    void TextEdited(const std::string& text) override;
    void DoEnter() override;
    void DoExit() override;

  protected:
    void Notification(TComponent* component, TOperation operation) override;
    void Change() override;

  private:
    void DataChange();
    void StateChanged();
    TDBControlLink link_;
    bool focused_ = false;
    bool showing_ = false;
};

// A label that shows a field's display text.
class TDBText : public TLabel {
    KZ_CLASS(TDBText, TLabel)
  public:
    explicit TDBText(TComponent* owner);
    ~TDBText() override;

    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSource* source);
    const std::string& DataField() const { return link_.FieldName(); }
    void SetDataField(const std::string& name);
    TField* Field() const { return link_.Field(); }
    // The link's notices: the field's value, the link's state, and the write of the value.
    void LinkDataChange();
    void LinkStateChange();
    void LinkUpdateData();

  protected:
    void Notification(TComponent* component, TOperation operation) override;

  private:
    void DataChange();
    TDBControlLink link_;
};

// A check box bound to a field. A Boolean field is checked when true; any other field is
// checked when its text is one of ValueChecked and unchecked when it is one of ValueUnchecked
// (each a ";"-separated list, compared without regard to case; the first value is the one
// written); a null field, or a text that is neither, shows grayed.
class TDBCheckBox : public TCustomCheckBox {
    KZ_CLASS(TDBCheckBox, TCustomCheckBox)
  public:
    explicit TDBCheckBox(TComponent* owner);
    ~TDBCheckBox() override;

    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSource* source);
    const std::string& DataField() const { return link_.FieldName(); }
    void SetDataField(const std::string& name);
    TField* Field() const { return link_.Field(); }
    // The link's notices: the field's value, the link's state, and the write of the value.
    void LinkDataChange();
    void LinkStateChange();
    void LinkUpdateData();
    bool ReadOnly() const { return link_.ReadOnly(); }
    void SetReadOnly(bool v);
    const std::string& ValueChecked() const { return valueChecked_; }
    void SetValueChecked(const std::string& v);
    const std::string& ValueUnchecked() const { return valueUnchecked_; }
    void SetValueUnchecked(const std::string& v);

    // The state a field's text gives under the two value lists.
    TCheckBoxState StateOfText(const std::string& text) const;
    void Toggle() override;
    void KeyDown(Word& key, TShiftState shift) override;
    void DoExit() override;

  protected:
    void Notification(TComponent* component, TOperation operation) override;

  private:
    void DataChange();
    void UpdateData();
    TDBControlLink link_;
    std::string valueChecked_ = "True";
    std::string valueUnchecked_ = "False";
};

// A combo box bound to a field: the field's text is shown (a drop-down list shows it when it
// is one of the lines), and the text or the chosen line is written back.
class TDBComboBox : public TCustomComboBox {
    KZ_CLASS(TDBComboBox, TCustomComboBox)
  public:
    explicit TDBComboBox(TComponent* owner);
    ~TDBComboBox() override;

    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSource* source);
    const std::string& DataField() const { return link_.FieldName(); }
    void SetDataField(const std::string& name);
    TField* Field() const { return link_.Field(); }
    // The link's notices: the field's value, the link's state, and the write of the value.
    void LinkDataChange();
    void LinkStateChange();
    void LinkUpdateData();
    bool ReadOnly() const { return link_.ReadOnly(); }
    void SetReadOnly(bool v);
    bool EditReadOnly() const override { return !link_.CanEdit(); }

    void SelectByUser(int index) override;
    void TextEdited(const std::string& text) override;
    void KeyDown(Word& key, TShiftState shift) override;
    void DoExit() override;
    // New lines may hold the field's text: it is shown again (unless the user changed it).
    void ItemsChanged(TItemsChange change, int index, int other) override;

  protected:
    void Notification(TComponent* component, TOperation operation) override;
    void Change() override;
    // The value the field stores for the text shown, and the text shown for a stored value.
    virtual std::string ValueOfText(const std::string& text) const { return text; }
    virtual std::string TextOfValue(const std::string& value) const { return value; }
    void DataChange();
    TDBControlLink& Link() { return link_; }

  private:
    void UpdateData();
    void StateChanged();
    TDBControlLink link_;
    bool showing_ = false;
};

}  // namespace kz
