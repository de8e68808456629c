// The edit and the memo with its lines.
#include <algorithm>

#include "platform/rtl/sysutils.h"
#include "platform/vcl/stdctrls.h"

namespace kz {

// ---- TCustomEdit ---------------------------------------------------------------------------

KZ_DEFINE_CLASS(TCustomEdit, TWinControl)
void TCustomEdit::DescribeClass(TClassBuilder<TCustomEdit>& b) {
    b.Property("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength)
        .Property("ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly)
        .Property("PasswordChar", &TCustomEdit::PasswordChar, &TCustomEdit::SetPasswordChar)
        .Property("CharCase", &TCustomEdit::CharCase, &TCustomEdit::SetCharCase)
        .Property("AutoSelect", &TCustomEdit::AutoSelect, &TCustomEdit::SetAutoSelect)
        .Property("HideSelection", &TCustomEdit::HideSelection, &TCustomEdit::SetHideSelection)
        .Property("BorderStyle", &TCustomEdit::BorderStyle, &TCustomEdit::SetBorderStyle,
                  &TypeInfoBorderStyle())
        .Property("SelStart", &TCustomEdit::SelStart, &TCustomEdit::SetSelStart)
        .Property("SelLength", &TCustomEdit::SelLength, &TCustomEdit::SetSelLength)
        .Property("ImeName", &TCustomEdit::ImeName, &TCustomEdit::SetImeName)
        .Property("ImeMode", &TCustomEdit::ImeMode, &TCustomEdit::SetImeMode)
        .EventProperty("OnChange", &TCustomEdit::OnChange);
}

// Default bounds are 121 by 21.
TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 121, 21);
}

void TCustomEdit::SetText(const std::string& text) {
    // A programmatic change goes through PutText with byUser false, which clears Modified and
    // moves the caret to 0.
    PutText(ApplyCharCase(text), false);
}

// The user replaced the whole text, so the caret goes to the end of the re-cased value.
void TCustomEdit::TextEdited(const std::string& text) {
    std::string value = ApplyCharCase(text);
    PutText(value, true);
    SetSelection(Length(value), 0);
}

void TCustomEdit::PutText(const std::string& text, bool byUser) {
    // Modified is set before the equality check, so even assigning identical text by code clears
    // it.
    modified_ = byUser;
    if (text == Caption()) return;
    TWinControl::SetText(text);
    // Bumped on every real change. TMemoStrings compares it to know when its line cache is stale.
    ++textVersion_;
    if (!byUser) {
        SetSelection(0, 0);
    } else {
        int length = Length(text);
        // The old selection is kept and clamped to the new length. SetSelection clamps again if
        // selStart_ is now past the end.
        SetSelection(std::min(selStart_, length), std::min(selLength_, length - selStart_));
    }
    Change();
}

void TCustomEdit::Change() {
    // While locked, any number of changes collapse into one pending OnChange, raised by the
    // outermost UnlockChange.
    if (changeLock_ > 0) {
        changePending_ = true;
        return;
    }
    OnChange(this);
}

void TCustomEdit::LockChange() {
    ++changeLock_;
}

void TCustomEdit::UnlockChange() {
    // An unlock with no lock open is ignored, and only the unlock that brings the count to 0
    // flushes a pending change.
    if (changeLock_ == 0 || --changeLock_ > 0) return;
    if (changePending_) {
        changePending_ = false;
        Change();
    }
}

std::string TCustomEdit::ApplyCharCase(const std::string& text) const {
    switch (charCase_) {
        case ecUpperCase:
            return UpperCase(text);
        case ecLowerCase:
            return LowerCase(text);
        case ecNormal:
            break;
    }
    return text;
}

void TCustomEdit::SetMaxLength(int v) {
    // Negative values become 0, which TypeText treats as no limit. The notification is sent even
    // when the value is unchanged.
    maxLength_ = std::max(0, v);
    Changed("MaxLength");
}

void TCustomEdit::SetReadOnly(bool v) {
    if (v == readOnly_) return;
    readOnly_ = v;
    Changed("ReadOnly");
}

void TCustomEdit::SetPasswordChar(char v) {
    if (v == passwordChar_) return;
    passwordChar_ = v;
    Changed("PasswordChar");
}

void TCustomEdit::SetCharCase(TEditCharCase v) {
    if (v == charCase_) return;
    charCase_ = v;
    Changed("CharCase");
    // The current text is re-cased at once, keeping the Modified flag as it was.
    PutText(ApplyCharCase(Caption()), modified_);
}

void TCustomEdit::SetHideSelection(bool v) {
    if (v == hideSelection_) return;
    hideSelection_ = v;
    Changed("HideSelection");
}

void TCustomEdit::SetBorderStyle(TBorderStyle v) {
    if (v == borderStyle_) return;
    borderStyle_ = v;
    Changed("BorderStyle");
}

// Clamps to the text: with 5 characters, start 7 and length 3 become start 5 and length 0.
// caretAtStart_ is reset on every call, even a no-op. Both start and length changes are reported
// as SelStart.
void TCustomEdit::SetSelection(int start, int length) {
    int total = Length(Caption());
    start = std::clamp(start, 0, total);
    length = std::clamp(length, 0, total - start);
    caretAtStart_ = false;
    if (start == selStart_ && length == selLength_) return;
    selStart_ = start;
    selLength_ = length;
    Changed("SelStart");
}

void TCustomEdit::SetSelStart(int v) {
    SetSelection(v, 0);
}

void TCustomEdit::SetSelLength(int v) {
    SetSelection(selStart_, v);
}

std::string TCustomEdit::SelText() const {
    // Copy is 1-based, hence the +1 on the 0-based selStart_.
    return Copy(Caption(), selStart_ + 1, selLength_);
}

// Replaces the selection with the re-cased text and puts the caret after it. The Modified flag is
// kept.
void TCustomEdit::SetSelText(const std::string& text) {
    std::string value = Caption();
    Delete(value, selStart_ + 1, selLength_);
    std::string typed = ApplyCharCase(text);
    Insert(typed, value, selStart_ + 1);
    int caret = selStart_ + Length(typed);
    PutText(value, modified_);
    SetSelection(caret, 0);
}

void TCustomEdit::SelectAll() {
    SetSelection(0, Length(Caption()));
}

void TCustomEdit::ClearSelection() {
    if (selLength_ > 0) SetSelText("");
}

// The length check runs after the selection is removed. With MaxLength 5 and two of "abcde"
// selected, 3 + 1 is within the limit. A rejection beeps and leaves the text untouched.
bool TCustomEdit::TypeText(const std::string& text) {
    if (readOnly_) {
        Beep();
        return false;
    }
    std::string typed = ApplyCharCase(text);
    std::string value = Caption();
    Delete(value, selStart_ + 1, selLength_);
    if (maxLength_ > 0 && Length(value) + Length(typed) > maxLength_) {
        Beep();
        return false;
    }
    Insert(typed, value, selStart_ + 1);
    int caret = selStart_ + Length(typed);
    PutText(value, true);
    SetSelection(caret, 0);
    return true;
}

// caret is the moving end of the selection and anchor the fixed one. Plain Left or Right with a
// selection collapses it to its start or end. Example on "hello", selection 1..3 with the caret at
// the end: Shift+Left gives (1,1), again (1,0), again (0,1) with the caret at the start.
bool TCustomEdit::NavigationKey(Word key, TShiftState shift) {
    int end = selStart_ + selLength_;
    int caret = caretAtStart_ ? selStart_ : end;
    int anchor = caretAtStart_ ? end : selStart_;
    bool extend = shift.Contains(ssShift);
    int next;
    switch (key) {
        case VK_LEFT:
            next = extend || selLength_ == 0 ? caret - 1 : selStart_;
            break;
        case VK_RIGHT:
            next = extend || selLength_ == 0 ? caret + 1 : end;
            break;
        case VK_HOME:
            next = 0;
            break;
        case VK_END:
            next = Length(Caption());
            break;
        default:
            // Other keys return false so KeyDown can go on to handle Delete.
            return false;
    }
    next = std::clamp(next, 0, Length(Caption()));
    if (!extend) {
        SetSelection(next, 0);
        return true;
    }
    SetSelection(std::min(anchor, next), std::abs(next - anchor));
    // Must follow SetSelection, which resets caretAtStart_.
    caretAtStart_ = next < anchor;
    return true;
}

void TCustomEdit::KeyDown(Word& key, TShiftState shift) {
    TWinControl::KeyDown(key, shift);
    // Navigation works even when read-only. Delete only edits when writable.
    if (NavigationKey(key, shift) || key != VK_DELETE || readOnly_) return;
    // With no selection, Delete selects the next character. At the end of the text the length
    // clamps to 0 and nothing is removed.
    if (selLength_ == 0) SetSelection(selStart_, 1);
    if (selLength_ > 0) TypeText("");
}

void TCustomEdit::KeyPress(char& key) {
    TWinControl::KeyPress(key);
    unsigned char c = static_cast<unsigned char>(key);
    if (c == 8) {
        if (readOnly_) {
            Beep();
            return;
        }
        // Backspace selects the previous character and removes it. At position 0 with no selection
        // nothing happens.
        if (selLength_ == 0 && selStart_ > 0) SetSelection(selStart_ - 1, 1);
        if (selLength_ > 0) TypeText("");
    } else if (c == 1) {
        SelectAll();
    } else if (c >= 0x20 && c < 0x7F) {
        TypeText(std::string(1, key));
    }
}

void TCustomEdit::DoEnter() {
    // The text is selected before the base entry handling runs.
    if (autoSelect_) SelectAll();
    TWinControl::DoEnter();
}

KZ_DEFINE_CLASS(TEdit, TCustomEdit)
void TEdit::DescribeClass(TClassBuilder<TEdit>&) {}

// ---- TMemoStrings --------------------------------------------------------------------------

KZ_DEFINE_CLASS(TMemoStrings, TStrings)
void TMemoStrings::DescribeClass(TClassBuilder<TMemoStrings>& b) {
    b.Property("Text", &TStrings::Text, &TStrings::SetText);
}

// Rebuilds the line cache only when the memo's text version moved, splitting on '\n' and recording
// each line's start offset. A trailing newline adds no empty line: "a\nb\n" gives "a" and "b" at 0
// and 2. "a\n\nb" gives three lines, and empty text gives none.
void TMemoStrings::Sync() const {
    if (version_ == memo_->TextVersion()) return;
    version_ = memo_->TextVersion();
    lines_.clear();
    starts_.clear();
    const std::string& text = memo_->Caption();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        starts_.push_back(start);
        lines_.emplace_back(text, start, end - start);
        start = end + 1;
    }
}

int TMemoStrings::Count() const {
    Sync();
    return static_cast<int>(lines_.size());
}

const std::string& TMemoStrings::Get(int index) const {
    Sync();
    CheckIndex(index, Count());
    return lines_[static_cast<size_t>(index)];
}

void TMemoStrings::Put(int index, std::string_view s) {
    // Count() also syncs, so starts_ and lines_ are current before being used. Only the line's
    // content is replaced, and its newline stays.
    CheckIndex(index, Count());
    std::string text = memo_->Caption();
    size_t i = static_cast<size_t>(index);
    text.replace(starts_[i], lines_[i].size(), s);
    memo_->LinesChanged(text);
}

void TMemoStrings::Insert(int index, std::string_view s) {
    CheckIndex(index, Count() + 1);
    std::string text = memo_->Caption();
    std::string line = std::string(s) + "\n";
    // Appending first ends an unterminated last line. For example, "a" with Insert(1, "b") becomes
    // "a\nb\n". Any other index inserts before that line's start.
    if (index == Count()) {
        if (!text.empty() && text.back() != '\n') text += '\n';
        text += line;
    } else {
        text.insert(starts_[static_cast<size_t>(index)], line);
    }
    memo_->LinesChanged(text);
}

void TMemoStrings::Delete(int index) {
    CheckIndex(index, Count());
    std::string text = memo_->Caption();
    size_t i = static_cast<size_t>(index);
    // Removes the line with its newline. A last line without one is clamped to the text's end.
    size_t end = std::min(text.size(), starts_[i] + lines_[i].size() + 1);
    text.erase(starts_[i], end - starts_[i]);
    memo_->LinesChanged(text);
}

void TMemoStrings::Clear() {
    // The edit goes through LinesChanged and SetText, so it counts as a programmatic change with
    // Modified cleared.
    memo_->LinesChanged("");
}

void TMemoStrings::SetUpdateState(bool updating) {
    // While the strings are updating, the memo's OnChange is held, and one change is raised when
    // updating ends.
    memo_->LinesUpdating(updating);
}

// ---- TCustomMemo ---------------------------------------------------------------------------

namespace {
// Turns "\r\n" and a lone "\r" into "\n". For example, "a\r\nb\rc" becomes "a\nb\nc". Text without
// '\r' is returned unchanged.
std::string UnixBreaks(const std::string& text) {
    if (text.find('\r') == std::string::npos) return text;
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}
}  // namespace

KZ_DEFINE_CLASS(TCustomMemo, TCustomEdit)
void TCustomMemo::DescribeClass(TClassBuilder<TCustomMemo>& b) {
    b.ObjectProperty("Lines", &TCustomMemo::Lines, &TCustomMemo::SetLines)
        .Property("ScrollBars", &TCustomMemo::ScrollBars, &TCustomMemo::SetScrollBars)
        .Property("WordWrap", &TCustomMemo::WordWrap, &TCustomMemo::SetWordWrap)
        .Property("WantReturns", &TCustomMemo::WantReturns, &TCustomMemo::SetWantReturns)
        .Property("WantTabs", &TCustomMemo::WantTabs, &TCustomMemo::SetWantTabs)
        .Property("Alignment", &TCustomMemo::Alignment, &TCustomMemo::SetAlignment);
}

TCustomMemo::TCustomMemo(TComponent* owner)
    : TCustomEdit(owner), lines_(std::make_unique<TMemoStrings>(this)) {
    SetBounds(0, 0, 185, 89);
}

TCustomMemo::~TCustomMemo() = default;

void TCustomMemo::SetText(const std::string& text) {
    // Normalised breaks are what TMemoStrings splits on.
    TCustomEdit::SetText(UnixBreaks(text));
}

void TCustomMemo::TextEdited(const std::string& text) {
    TCustomEdit::TextEdited(UnixBreaks(text));
}

void TCustomMemo::LinesChanged(const std::string& text) {
    SetText(text);
}

void TCustomMemo::LinesUpdating(bool updating) {
    if (updating)
        LockChange();
    else
        UnlockChange();
}

void TCustomMemo::SetScrollBars(TScrollStyle v) {
    if (v == scrollBars_) return;
    scrollBars_ = v;
    Changed("ScrollBars");
}

void TCustomMemo::SetWordWrap(bool v) {
    if (v == wordWrap_) return;
    wordWrap_ = v;
    Changed("WordWrap");
}

void TCustomMemo::SetAlignment(TAlignment v) {
    if (v == alignment_) return;
    alignment_ = v;
    Changed("Alignment");
}

void TCustomMemo::KeyDown(Word& key, TShiftState shift) {
    TCustomEdit::KeyDown(key, shift);
    // Keys the memo types itself are kept from the form's dialog keys (default button, Tab).
    if (key == VK_RETURN && wantReturns_ && !shift.Contains(ssAlt)) {
        TypeText("\n");
        key = 0;
    } else if (key == VK_TAB && wantTabs_ && !shift.Contains(ssCtrl)) {
        TypeText("\t");
        key = 0;
    }
}

void TCustomMemo::DoEnter() {
    // A memo keeps its caret where it was: no select-all on entry.
    TWinControl::DoEnter();
}

KZ_DEFINE_CLASS(TMemo, TCustomMemo)
void TMemo::DescribeClass(TClassBuilder<TMemo>&) {}

}  // namespace kz
