// The masked edit: typing, deleting and the exit check go through its TEditMask.
#include "platform/rtl/sysutils.h"
#include "platform/vcl/mask.h"

namespace kz {

namespace {
std::string Join(const std::vector<std::string>& chars) {
    std::string out;
    for (const auto& c : chars)
        out += c;
    return out;
}
}  // namespace

KZ_DEFINE_CLASS(TCustomMaskEdit, TCustomEdit)
void TCustomMaskEdit::DescribeClass(TClassBuilder<TCustomMaskEdit>& b) {
    b.Property("EditMask", &TCustomMaskEdit::EditMask, &TCustomMaskEdit::SetEditMask)
        .Property("EditText", &TCustomMaskEdit::EditText, &TCustomMaskEdit::SetEditText);
}

TCustomMaskEdit::TCustomMaskEdit(TComponent* owner) : TCustomEdit(owner) {}

// Returns early on an identical mask so the text is not laid out again. The typed characters are
// taken from the caption while the old mask is still in place, because InputText needs it to tell
// input positions from literals. They are then laid out on the new mask with its blank, and the
// current Modified flag is kept.
void TCustomMaskEdit::SetEditMask(const std::string& editMask) {
    if (editMask == mask_.EditMask()) return;
    std::string input = mask_.InputText(Caption());
    mask_ = TEditMask(editMask);
    Changed("EditMask");
    PutText(mask_.FormatInput(input, mask_.Blank()), Modified());
}

// The value is not stored. It is derived from the shown caption each time.
std::string TCustomMaskEdit::GetText() const {
    return mask_.Unformat(Caption());
}

// Text set by the program goes through CharCase and Format and does not count as a user change, so
// PutText gets false.
void TCustomMaskEdit::SetText(const std::string& text) {
    if (!IsMasked()) {
        TCustomEdit::SetText(text);
        return;
    }
    PutText(mask_.Format(ApplyCharCase(text)), false);
}

// Unlike SetText, this takes text already in edit form, with literals and blanks, through
// FormatEditText.
void TCustomMaskEdit::SetEditText(const std::string& text) {
    if (!IsMasked()) {
        TCustomEdit::SetText(text);
        return;
    }
    PutText(mask_.FormatEditText(ApplyCharCase(text)), false);
}

// This is the path for user input, so the result is marked modified (true).
void TCustomMaskEdit::TextEdited(const std::string& text) {
    if (!IsMasked()) {
        TCustomEdit::TextEdited(text);
        return;
    }
    PutText(mask_.FormatEditText(ApplyCharCase(text)), true);
}

// FirstMissing gives a negative number when no required position is empty. The caret is moved to
// the gap before Validate runs, so it is already there if Validate throws.
void TCustomMaskEdit::ValidateEdit() {
    if (!IsMasked() || !Modified()) return;
    int missing = mask_.FirstMissing(Caption());
    if (missing < 0) return;
    SetSelection(missing, 0);
    mask_.Validate(Caption());
}

// Puts back enterText_, the caption that DoEnter captured.
void TCustomMaskEdit::Reset() {
    if (!Modified()) return;
    PutText(enterText_, false);
}

void TCustomMaskEdit::PutEditText(std::vector<std::string> chars, int caret) {
    PutText(Join(chars), true);
    SetSelection(caret, 0);
}

// Only non-literal positions in [from, to) get the mask's blank; literals stay. The loop also
// stops at the mask length, so a range past the end is cut short. The caret goes to from.
void TCustomMaskEdit::BlankRange(int from, int to) {
    std::vector<std::string> chars = SplitChars(Caption());
    for (int p = from; p < to && p < mask_.Length(); ++p)
        if (!mask_.Position(p).IsLiteral()) chars[static_cast<size_t>(p)] = {mask_.Blank()};
    PutEditText(std::move(chars), from);
}

// mask_.Type decides the outcome from the current positions, the selection and the character. Only
// Typed rewrites the text; Refused, like read-only, beeps.
void TCustomMaskEdit::TypeChar(const std::string& ch) {
    if (ReadOnly()) {
        Beep();
        return;
    }
    TEditMask::TTyping typing = mask_.Type(SplitChars(Caption()), SelStart(), SelLength(), ch);
    switch (typing.Result) {
        case TEditMask::TTyping::Unchanged:
            break;
        case TEditMask::TTyping::CaretMoved:
            SetSelection(typing.Caret, 0);
            break;
        case TEditMask::TTyping::Typed:
            PutEditText(std::move(typing.Chars), typing.Caret);
            break;
        case TEditMask::TTyping::Refused:
            Beep();
            break;
    }
}

void TCustomMaskEdit::KeyDown(Word& key, TShiftState shift) {
    if (!IsMasked()) {
        TCustomEdit::KeyDown(key, shift);
        return;
    }
    // TWinControl's handler is called directly, so TCustomEdit's own key handling never sees
    // masked text.
    TWinControl::KeyDown(key, shift);
    if (NavigationKey(key, shift)) return;
    if (key == VK_ESCAPE && shift.Empty() && Modified()) {
        // Escape abandons the changes; only an unchanged edit lets the form have it.
        Reset();
        key = 0;
    } else if (key == VK_DELETE && !ReadOnly()) {
        // With no selection, max(SelLength, 1) blanks the one position at the caret. For example,
        // SelStart 3 blanks [3, 4). Setting key to 0 consumes the key.
        BlankRange(SelStart(), SelStart() + std::max(SelLength(), 1));
        key = 0;
    }
}

void TCustomMaskEdit::KeyPress(char& key) {
    if (!IsMasked()) {
        TCustomEdit::KeyPress(key);
        return;
    }
    TWinControl::KeyPress(key);
    unsigned char c = static_cast<unsigned char>(key);
    // Backspace blanks the selection if there is one. Otherwise it blanks the input position
    // before the caret found by PrevInput, or does nothing when PrevInput is negative.
    if (c == 8) {
        if (ReadOnly()) {
            Beep();
        } else if (SelLength() > 0) {
            BlankRange(SelStart(), SelStart() + SelLength());
        } else if (int p = mask_.PrevInput(SelStart()); p >= 0) {
            BlankRange(p, p + 1);
        }
    } else if (c >= 0x20 && c < 0x7F) {
        TypeChar(std::string(1, key));
    }
}

void TCustomMaskEdit::DoEnter() {
    enterText_ = Caption();
    TCustomEdit::DoEnter();
}

void TCustomMaskEdit::DoExit() {
    // If ValidateEdit throws, the base DoExit does not run.
    ValidateEdit();
    TCustomEdit::DoExit();
}

KZ_DEFINE_CLASS(TMaskEdit, TCustomMaskEdit)
void TMaskEdit::DescribeClass(TClassBuilder<TMaskEdit>&) {}

}  // namespace kz
