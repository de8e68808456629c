// The InfoPower-style data components.
#include "platform/vcl/ww_controls.h"

#include "platform/rtl/sysutils.h"

namespace kz {

namespace {

// The part of a map-list line before its first tab (display) or after it (value).
std::string DisplayPart(const std::string& line) {
    // Only the first tab splits a line: "Red\tR\tx" shows "Red" and stores "R\tx". A line with no
    // tab is both its display text and its value.
    size_t tab = line.find('\t');
    return tab == std::string::npos ? line : line.substr(0, tab);
}

std::string ValuePart(const std::string& line) {
    size_t tab = line.find('\t');
    return tab == std::string::npos ? line : line.substr(tab + 1);
}

// The length check comes first, so the prefix is never cut from a shorter text. An empty prefix
// begins every text, and case is ignored through SameText.
bool StartsWithText(const std::string& text, const std::string& prefix) {
    return prefix.size() <= text.size() && SameText(text.substr(0, prefix.size()), prefix);
}

}  // namespace

// ---- TwwDataSource -------------------------------------------------------------------------

KZ_DEFINE_CLASS(TwwDataSource, TDataSource)
void TwwDataSource::DescribeClass(TClassBuilder<TwwDataSource>&) {}

// ---- TwwClientDataSet ----------------------------------------------------------------------

KZ_DEFINE_CLASS(TwwClientDataSet, TClientDataSet)
void TwwClientDataSet::DescribeClass(TClassBuilder<TwwClientDataSet>& b) {
    // ControlType is published through ControlTypeList, which hands out the inherited ControlType
    // strings, while PictureMasks is the list this class owns. Setting either one copies the lines
    // in with Assign.
    b.ObjectProperty("ControlType", &TwwClientDataSet::ControlTypeList,
                     &TwwClientDataSet::SetControlTypeList)
        .ObjectProperty("PictureMasks", &TwwClientDataSet::PictureMasks,
                        &TwwClientDataSet::SetPictureMasks);
}

// The picture-mask list is created here and owned by the data set, so PictureMasks never returns
// null.
TwwClientDataSet::TwwClientDataSet(TComponent* owner)
    : TClientDataSet(owner), pictureMasks_(std::make_unique<TStringList>()) {}

TwwClientDataSet::~TwwClientDataSet() = default;

std::optional<TwwControlType> TwwClientDataSet::ControlTypeOf(std::string_view fieldName) const {
    std::string kind, params;
    // FindControlType fills in the kind and the parameter text from the field's entry; a field
    // without an entry has no control type.
    if (!FindControlType(fieldName, kind, params)) return std::nullopt;
    TwwControlType type;
    // The kind is trimmed because callers compare it with SameText, but the parameters are kept
    // exactly as they stand.
    type.Kind = Trim(kind);
    type.ParamText = params;
    if (!params.empty()) {
        size_t start = 0;
        // Looping while start <= size keeps a trailing empty parameter: "Y;N" gives "Y" and "N",
        // while "Y;N;" gives "Y", "N" and "". An empty parameter text gives no parameters at all
        // because of the check above.
        while (start <= params.size()) {
            size_t end = params.find(';', start);
            if (end == std::string::npos) end = params.size();
            type.Params.push_back(params.substr(start, end - start));
            start = end + 1;
        }
    }
    return type;
}

// Lines are scanned in order and the first one naming the field wins. Names are trimmed and
// compared without regard to case.
std::string TwwClientDataSet::PictureMaskOf(std::string_view fieldName) const {
    for (int i = 0; i < pictureMasks_->Count(); ++i) {
        const std::string& line = pictureMasks_->Get(i);
        size_t tab = line.find('\t');
        // A tab anywhere in the line makes the tab the separator, even when a ';' comes before it.
        // Only lines with no tab split at their first ';'. So "Zip;#####;A" gives "#####;A", while
        // "Phone\t(###)###\tX" gives "(###)###".
        size_t sep = tab != std::string::npos ? tab : line.find(';');
        if (sep == std::string::npos || !SameText(Trim(line.substr(0, sep)), fieldName)) continue;
        std::string rest = line.substr(sep + 1);
        // The picture ends at the next separator of the same kind (flags may follow it); a
        // ";"-separated entry keeps a picture's own ";" escapes by taking the rest whole.
        if (tab != std::string::npos) return rest.substr(0, rest.find('\t'));
        return rest;
    }
    // A field with no line, or whose lines have no separator, gets an empty picture, and callers
    // read that as no picture.
    return {};
}

// ---- TwwDBCustomEdit -----------------------------------------------------------------------

KZ_DEFINE_CLASS(TwwDBCustomEdit, TDBEdit)
void TwwDBCustomEdit::DescribeClass(TClassBuilder<TwwDBCustomEdit>& b) {
    b.Property("PictureMask", &TwwDBCustomEdit::PictureMask, &TwwDBCustomEdit::SetPictureMask)
        .Property("UsePictureMask", &TwwDBCustomEdit::UsePictureMask,
                  &TwwDBCustomEdit::SetUsePictureMask)
        .Property("AutoFillPicture", &TwwDBCustomEdit::AutoFillPicture,
                  &TwwDBCustomEdit::SetAutoFillPicture);
}

TwwDBCustomEdit::TwwDBCustomEdit(TComponent* owner) : TDBEdit(owner) {}

void TwwDBCustomEdit::SetPictureMask(const std::string& v) {
    // A picture that does not parse is refused when it is set, not at the first key.
    if (!v.empty()) TPictureMask check(v);
    // The assignment is reached only if building the mask above did not throw, so a refused
    // picture leaves the old one in place.
    pictureMask_ = v;
}

std::string TwwDBCustomEdit::EffectivePicture() const {
    // With UsePictureMask off, every picture is switched off, the data set's included. The edit's
    // own mask comes before the data set's entry for the field.
    if (!usePictureMask_) return {};
    if (!pictureMask_.empty()) return pictureMask_;
    TField* f = Field();
    if (!f) return {};
    // Only a TwwClientDataSet carries picture masks; any other data set gives no picture.
    if (auto* ds = As<TwwClientDataSet>(f->DataSet())) return ds->PictureMaskOf(f->FieldName());
    return {};
}

std::optional<std::string> TwwDBCustomEdit::ThroughPicture(const std::string& text) const {
    std::string picture = EffectivePicture();
    // With no picture, or when IsMasked reports the edit as masked, the text passes through
    // unchanged. Otherwise a TPictureMask is built anew on each call, and autoFill_ is handed to
    // Accept, which is how AutoFillPicture reaches the mask.
    if (picture.empty() || IsMasked()) return text;
    try {
        return TPictureMask(picture).Accept(text, autoFill_);
    } catch (const EPictureError&) {
        // A broken picture from the data set's settings does not lock the field.
        return text;
    }
}

void TwwDBCustomEdit::KeyPress(char& key) {
    unsigned char c = static_cast<unsigned char>(key);
    // Control characters, bytes from 0x7F up, and unpictured, masked or read-only edits all keep
    // the inherited key handling. Only printable ASCII goes through the picture.
    if (c < 0x20 || c >= 0x7F || EffectivePicture().empty() || IsMasked() ||
        TCustomEdit::ReadOnly()) {
        TDBEdit::KeyPress(key);
        return;
    }
    // This builds the text the key would produce: the selection is removed and the key is inserted
    // at the caret. Delete and Insert count from 1, hence the + 1. For example, "1234" with "3"
    // selected (SelStart 2, SelLength 1) and the key 'x' gives "12x4".
    std::string text = Caption();
    Delete(text, SelStart() + 1, SelLength());
    Insert(std::string(1, key), text, SelStart() + 1);
    std::optional<std::string> accepted = ThroughPicture(text);
    if (!accepted) {
        Beep();
        // Clearing the key keeps the inherited handling from typing the refused character.
        key = 0;
        return;
    }
    // From here on the edit writes the text itself, so the key is swallowed even when the length
    // check below refuses the change.
    key = 0;
    // The limit is checked on the accepted text, which may differ from what was typed when the
    // picture fills characters in.
    if (MaxLength() > 0 && Length(*accepted) > MaxLength()) {
        Beep();
        return;
    }
    // The inherited TextEdited is called directly rather than this class's override, so the
    // accepted text is not run through the picture a second time.
    TDBEdit::TextEdited(*accepted);
}

void TwwDBCustomEdit::TextEdited(const std::string& text) {
    // Edited text goes through the same picture check. Refused text is dropped with a beep and is
    // not passed on.
    std::optional<std::string> accepted = ThroughPicture(text);
    if (!accepted) {
        Beep();
        return;
    }
    TDBEdit::TextEdited(*accepted);
}

void TwwDBCustomEdit::UpdateData() {
    std::string picture = EffectivePicture();
    std::string text = GetText();
    // Before the field is written, a non-empty text must complete the picture. An empty text is
    // allowed, and a picture that fails to parse counts as complete because complete stays true.
    if (!picture.empty() && !IsMasked() && !text.empty()) {
        bool complete = true;
        try {
            complete = TPictureMask(picture).IsComplete(text);
        } catch (const EPictureError&) {
        }
        if (!complete) {
            // The message names the field's display name, or the edit's Name when no field is
            // bound. Since the throw comes first, the inherited UpdateData is not reached.
            std::string name = Field() ? Field()->DisplayName() : Name();
            throw EPictureError("Field '" + name + "': '" + text + "' does not match the picture " +
                                picture);
        }
    }
    TDBEdit::UpdateData();
}

KZ_DEFINE_CLASS(TwwDBEdit, TwwDBCustomEdit)
void TwwDBEdit::DescribeClass(TClassBuilder<TwwDBEdit>&) {}

// ---- TwwDBCustomComboBox -------------------------------------------------------------------

KZ_DEFINE_CLASS(TwwDBCustomComboBox, TDBComboBox)
void TwwDBCustomComboBox::DescribeClass(TClassBuilder<TwwDBCustomComboBox>& b) {
    b.Property("MapList", &TwwDBCustomComboBox::MapList, &TwwDBCustomComboBox::SetMapList)
        .Property("ShowMatchText", &TwwDBCustomComboBox::ShowMatchText,
                  &TwwDBCustomComboBox::SetShowMatchText);
}

TwwDBCustomComboBox::TwwDBCustomComboBox(TComponent* owner) : TDBComboBox(owner) {}

void TwwDBCustomComboBox::SetMapList(bool v) {
    // Setting the same value returns early, so the list and the field's text are not shown again
    // for nothing.
    if (v == mapList_) return;
    mapList_ = v;
    // The lines show other texts now: the list and the field's text are shown again.
    Changed("Items");
    DataChange();
}

std::string TwwDBCustomComboBox::ItemText(int index) const {
    const std::string& line = Items()->Get(index);
    // With MapList off, the whole line is both the shown text and the value; ItemValue below
    // follows the same rule.
    return mapList_ ? DisplayPart(line) : line;
}

std::string TwwDBCustomComboBox::ItemValue(int index) const {
    const std::string& line = Items()->Get(index);
    return mapList_ ? ValuePart(line) : line;
}

std::string TwwDBCustomComboBox::GetComboValue(const std::string& displayText) const {
    // Matching here is exact, case included, and the first matching line wins, unlike field names
    // elsewhere in this code, which ignore case.
    for (int i = 0; i < Items()->Count(); ++i)
        if (ItemText(i) == displayText) return ItemValue(i);
    return displayText;
}

std::string TwwDBCustomComboBox::GetComboDisplay(const std::string& value) const {
    // A value that no line holds is shown as it is stored, so a value missing from the list still
    // appears.
    for (int i = 0; i < Items()->Count(); ++i)
        if (ItemValue(i) == value) return ItemText(i);
    return value;
}

std::string TwwDBCustomComboBox::ValueOfText(const std::string& text) const {
    // These two conversions are what the data link uses. With MapList off, the shown text and the
    // stored value are the same.
    return mapList_ ? GetComboValue(text) : text;
}

std::string TwwDBCustomComboBox::TextOfValue(const std::string& value) const {
    return mapList_ ? GetComboDisplay(value) : value;
}

void TwwDBCustomComboBox::KeyPress(char& key) {
    unsigned char c = static_cast<unsigned char>(key);
    // Only backspace (8) and printable ASCII take part in completion. Other keys, or a box without
    // ShowMatchText or without an edit part, keep the inherited handling.
    bool typing = c == 8 || (c >= 0x20 && c < 0x7F);
    if (!showMatchText_ || !HasEditPart() || !typing) {
        TDBComboBox::KeyPress(key);
        return;
    }
    // The inherited KeyPress is skipped on this path, so OnKeyPress is fired here. A handler that
    // clears the key cancels it.
    OnKeyPress(this, key);
    if (key == 0) return;
    // What the user typed is kept apart from the completion shown after it.
    if (!StartsWithText(Caption(), typed_)) typed_ = Caption();
    std::string typed = typed_;
    if (c == 8) {
        // Backspace removes the last typed character, not a character of the completion shown
        // after it.
        if (!typed.empty()) Delete(typed, Length(typed), 1);
    } else {
        typed += key;
    }
    key = 0;
    int match = -1;
    // An empty typed text matches no line. Example: with items "Red" and "Rose", typing "r" shows
    // "Red"; typing "o" next gives typed_ "ro" and shows "Rose", because the match ignores case.
    if (!typed.empty())
        for (int i = 0; i < Items()->Count() && match < 0; ++i)
            if (StartsWithText(ItemText(i), typed)) match = i;
    // When no line matches, the typed text itself is shown.
    TextEdited(match >= 0 ? ItemText(match) : typed);
    // typed_ is kept only when the caption took the new text. Otherwise the next key starts again
    // from the caption at the check above.
    if (StartsWithText(Caption(), typed)) typed_ = typed;
}

KZ_DEFINE_CLASS(TwwDBComboBox, TwwDBCustomComboBox)
void TwwDBComboBox::DescribeClass(TClassBuilder<TwwDBComboBox>&) {}

// ---- TwwCustomDialog -----------------------------------------------------------------------

KZ_DEFINE_CLASS(TwwCustomDialog, TComponent)
void TwwCustomDialog::DescribeClass(TClassBuilder<TwwCustomDialog>& b) {
    b.ObjectProperty("Grid", &TwwCustomDialog::Grid, &TwwCustomDialog::SetGrid);
}

TwwCustomDialog::TwwCustomDialog(TComponent* owner) : TComponent(owner) {}

TwwCustomDialog::~TwwCustomDialog() {
    // Clearing the grid in the destructor also drops the free notification that the grid holds for
    // this dialog.
    SetGrid(nullptr);
}

void TwwCustomDialog::SetGrid(TWinControl* grid) {
    if (grid == grid_) return;
    // The notification moves from the old grid to the new one, so only the bound grid reports its
    // freeing to this dialog.
    if (grid_) grid_->RemoveFreeNotification(this);
    grid_ = grid;
    if (grid_) grid_->FreeNotification(this);
}

void TwwCustomDialog::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    // When the bound grid is freed, the pointer is cleared, so Grid() returns null instead of a
    // freed control.
    if (operation == opRemove && component == grid_) grid_ = nullptr;
}

}  // namespace kz
