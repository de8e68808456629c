// The InfoPower-style data components: a data source, a client data set that carries the
// control types and picture masks of its fields, a data edit with picture masks, a data combo
// box with a map list, and the base of non-visual dialogs bound to a grid.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/client_data_set.h"
#include "platform/vcl/dbctrls.h"
#include "platform/vcl/ww_picture.h"

namespace kz {

class TwwDataSource : public TDataSource {
    KZ_CLASS(TwwDataSource, TDataSource)
  public:
    using TDataSource::TDataSource;
};

// The control type of a field: the kind ("CustomEdit", "CheckBox", ...) and its parameters.
struct TwwControlType {
    std::string Kind;
    std::vector<std::string> Params;
    // The parameters as they stand in the entry, ";"-separated.
    std::string ParamText;
};

// A client data set with the control types of its fields ("FIELD;Kind;params" entries, such
// as "MC003;CustomEdit;cboMC003G" or "MA032;CheckBox;Y;N") and their picture masks
// ("FIELD;picture" entries; a tab may separate them instead when the picture holds ';').
// Field names are compared without regard to case.
class TwwClientDataSet : public TClientDataSet {
    KZ_CLASS(TwwClientDataSet, TClientDataSet)
  public:
    explicit TwwClientDataSet(TComponent* owner);
    ~TwwClientDataSet() override;

    TStrings* ControlTypeList() const {
        return &const_cast<TwwClientDataSet*>(this)->ControlType();
    }
    void SetControlTypeList(TStrings* list) { ControlType().Assign(list); }
    TStrings* PictureMasks() const { return pictureMasks_.get(); }
    void SetPictureMasks(TStrings* list) { pictureMasks_->Assign(list); }

    // The field's control type; nothing when it has no entry.
    std::optional<TwwControlType> ControlTypeOf(std::string_view fieldName) const;
    // The field's picture mask; empty when it has none.
    std::string PictureMaskOf(std::string_view fieldName) const;

  private:
    std::unique_ptr<TStringList> pictureMasks_;
};

// A data edit whose text may be held to a picture mask: the edit's own PictureMask, else the
// one its data set (a TwwClientDataSet) gives the field. Characters the picture does not allow
// are refused as they are typed; with AutoFillPicture the picture's fixed characters are put
// in; leaving the edit with a text the picture does not complete raises EPictureError.
class TwwDBCustomEdit : public TDBEdit {
    KZ_CLASS(TwwDBCustomEdit, TDBEdit)
  public:
    explicit TwwDBCustomEdit(TComponent* owner);

    const std::string& PictureMask() const { return pictureMask_; }
    void SetPictureMask(const std::string& v);
    bool UsePictureMask() const { return usePictureMask_; }
    void SetUsePictureMask(bool v) { usePictureMask_ = v; }
    bool AutoFillPicture() const { return autoFill_; }
    void SetAutoFillPicture(bool v) { autoFill_ = v; }
    // The picture in force (own, else the data set's for the field); empty when none.
    std::string EffectivePicture() const;

    void KeyPress(char& key) override;
    void TextEdited(const std::string& text) override;

  protected:
    void UpdateData() override;

  private:
    // The text after the typed change, or nothing when the picture refuses it.
    std::optional<std::string> ThroughPicture(const std::string& text) const;
    std::string pictureMask_;
    bool usePictureMask_ = true;
    bool autoFill_ = true;
};

class TwwDBEdit : public TwwDBCustomEdit {
    KZ_CLASS(TwwDBEdit, TwwDBCustomEdit)
  public:
    using TwwDBCustomEdit::TwwDBCustomEdit;
};

// A data combo box. With MapList on, each line is "display text<tab>stored value": the field
// keeps the value and the box shows the display text (in its list too); a line without a tab
// stands for itself. ShowMatchText completes what is typed to the first line it begins.
class TwwDBCustomComboBox : public TDBComboBox {
    KZ_CLASS(TwwDBCustomComboBox, TDBComboBox)
  public:
    explicit TwwDBCustomComboBox(TComponent* owner);

    bool MapList() const { return mapList_; }
    void SetMapList(bool v);
    bool ShowMatchText() const { return showMatchText_; }
    void SetShowMatchText(bool v) { showMatchText_ = v; }

    std::string ItemText(int index) const override;
    // The value of the first line whose display text is displayText (the text itself when no
    // line shows it), and the display text of the first line whose value is value (the value
    // itself when no line has it).
    std::string GetComboValue(const std::string& displayText) const;
    std::string GetComboDisplay(const std::string& value) const;
    // The stored value of a line.
    std::string ItemValue(int index) const;

    void KeyPress(char& key) override;

  protected:
    std::string ValueOfText(const std::string& text) const override;
    std::string TextOfValue(const std::string& value) const override;

  private:
    bool mapList_ = false;
    bool showMatchText_ = false;
    std::string typed_;
};

class TwwDBComboBox : public TwwDBCustomComboBox {
    KZ_CLASS(TwwDBComboBox, TwwDBCustomComboBox)
  public:
    using TwwDBCustomComboBox::TwwDBCustomComboBox;
};

// The base of the non-visual dialogs that work on a grid (search, filter): the grid they are
// bound to, let go when it is freed, and Execute, which runs the dialog.
class TwwCustomDialog : public TComponent {
    KZ_CLASS(TwwCustomDialog, TComponent)
  public:
    explicit TwwCustomDialog(TComponent* owner);
    ~TwwCustomDialog() override;

    TWinControl* Grid() const { return grid_; }
    void SetGrid(TWinControl* grid);
    // Runs the dialog; true when the user confirmed it.
    virtual bool Execute() = 0;

  protected:
    void Notification(TComponent* component, TOperation operation) override;

  private:
    TWinControl* grid_ = nullptr;
};

}  // namespace kz
