// The edit-mask language: parsing, laying values out on a mask and reading them back.
#include <algorithm>

#include "platform/rtl/edit_mask.h"
#include "platform/rtl/format.h"
#include "platform/rtl/sysutils.h"

namespace kz {

// Each step advances by the length of one character and by at least one byte, so the loop ends
// even when Utf8Offset returns 0. A multi-byte character becomes one entry, and positions
// throughout the mask code count these entries.
std::vector<std::string> SplitChars(std::string_view text) {
    std::vector<std::string> chars;
    for (size_t i = 0; i < text.size();) {
        size_t n = std::max<size_t>(1, Utf8Offset(text.substr(i), 1));
        chars.emplace_back(text.substr(i, n));
        i += n;
    }
    return chars;
}

namespace {
std::string Join(const std::vector<std::string>& chars) {
    std::string out;
    for (const auto& c : chars)
        out += c;
    return out;
}

// Only single-byte ASCII digits count, so a multi-byte character is never a digit.
bool IsDigit(std::string_view ch) {
    return ch.size() == 1 && ch[0] >= '0' && ch[0] <= '9';
}

// Characters beyond ASCII count as letters: the masks take Chinese text in letter positions.
bool IsLetter(std::string_view ch) {
    // An empty string reads as the character 0 and is no letter.
    if (ch.size() > 1) return true;
    char c = ch.empty() ? 0 : ch[0];
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
}  // namespace

// The mask section runs up to the first ';'. A case directive applies to every input position that
// follows until another directive changes it, and literals carry no case. The ':' and '/' literals
// copy the default separators when the mask is parsed.
TEditMask::TEditMask(std::string_view editMask) : editMask_(editMask) {
    const TFormatSettings& fs = DefaultFormatSettings();
    TMaskCase currentCase = TMaskCase::None;
    auto literal = [&](std::string text) {
        TPosition p;
        p.Literal = std::move(text);
        positions_.push_back(std::move(p));
    };
    size_t i = 0;
    for (; i < editMask.size(); ++i) {
        char c = editMask[i];
        if (c == ';') break;
        switch (c) {
            case '\\':
                // A '\' at the very end adds nothing. Otherwise i moves to the last byte of the
                // quoted character, and the loop's ++i steps past it.
                if (i + 1 < editMask.size()) {
                    size_t n = std::max<size_t>(1, Utf8Offset(editMask.substr(i + 1), 1));
                    literal(std::string(editMask.substr(i + 1, n)));
                    i += n;
                }
                break;
            case '!':
                leadingBlanks_ = true;
                break;
            case '>':
                currentCase = TMaskCase::Upper;
                break;
            case '<':
                // "<>" is read as one directive that clears the case, so its '>' does not then
                // switch to upper case.
                if (i + 1 < editMask.size() && editMask[i + 1] == '>') {
                    currentCase = TMaskCase::None;
                    ++i;
                } else {
                    currentCase = TMaskCase::Lower;
                }
                break;
            case ':':
                literal(std::string(1, fs.TimeSeparator));
                break;
            case '/':
                literal(std::string(1, fs.DateSeparator));
                break;
            case '_':
                literal(" ");
                break;
            case 'L':
            case 'l':
            case 'A':
            case 'a':
            case 'C':
            case 'c':
            case '0':
            case '9':
            case '#': {
                TPosition p;
                p.Code = c;
                p.Case = currentCase;
                positions_.push_back(std::move(p));
                break;
            }
            default: {
                size_t n = std::max<size_t>(1, Utf8Offset(editMask.substr(i), 1));
                literal(std::string(editMask.substr(i, n)));
                // This is n - 1 because the loop's ++i adds the last byte of the character.
                i += n - 1;
                break;
            }
        }
    }
    // Without a ';' the defaults stay: literals saved, blank '_'.
    if (i >= editMask.size()) return;
    // Example: for "00/00;0;*", rest is "0;*", so saveLiterals_ is false and blank_ is '*'. Any
    // save character other than '0' keeps literals. With "99;;x" the save section is empty and the
    // blank is 'x'.
    std::string_view rest = editMask.substr(i + 1);
    if (!rest.empty() && rest[0] != ';') {
        saveLiterals_ = rest[0] != '0';
        rest.remove_prefix(1);
    }
    if (rest.size() >= 2 && rest[0] == ';') blank_ = rest[1];
}

std::string TEditMask::BlankText() const {
    return Format("");
}

std::string TEditMask::ApplyCase(int index, std::string_view ch) const {
    // Position uses vector::at, so an index out of range throws std::out_of_range.
    switch (Position(index).Case) {
        case TMaskCase::Upper:
            return UpperCase(ch);
        case TMaskCase::Lower:
            return LowerCase(ch);
        case TMaskCase::None:
            break;
    }
    return std::string(ch);
}

bool TEditMask::IsCharAllowed(int index, std::string_view ch) const {
    if (index < 0 || index >= Length() || ch.empty()) return false;
    switch (Position(index).Code) {
        case 'L':
        case 'l':
            return IsLetter(ch);
        case 'A':
        case 'a':
            return IsLetter(ch) || IsDigit(ch);
        case 'C':
        case 'c':
            // Only control characters are refused. The lead byte of a multi-byte character is at
            // least 0x80 when read unsigned, so those characters pass.
            return static_cast<unsigned char>(ch[0]) >= 0x20;
        case '0':
        case '9':
            return IsDigit(ch);
        case '#':
            return IsDigit(ch) || ch == "+" || ch == "-";
        default:
            return false;
    }
}

int TEditMask::NextInput(int index) const {
    // A negative index is clamped to 0.
    for (int i = std::max(index, 0); i < Length(); ++i)
        if (!Position(i).IsLiteral()) return i;
    return Length();
}

int TEditMask::PrevInput(int index) const {
    // An index past the end is clamped to Length().
    for (int i = std::min(index, Length()) - 1; i >= 0; --i)
        if (!Position(i).IsLiteral()) return i;
    return -1;
}

TEditMask::TTyping TEditMask::Type(std::vector<std::string> chars, int pos, int selLength,
                                   std::string_view ch) const {
    // chars comes in by value, so only a Typed result carries a changed edit text.
    TTyping t;
    auto literalAt = [&](int p) {
        return p >= 0 && p < Length() && Position(p).IsLiteral() && Position(p).Literal == ch;
    };
    if (selLength == 0) {
        if (literalAt(pos)) {
            t.Result = TTyping::CaretMoved;
            t.Caret = pos + 1;
            return t;
        }
        // Typing the literal the caret has just passed leaves the text unchanged, so typing "/"
        // right after an automatic skip over "/" does not skip again.
        if (literalAt(pos - 1)) return t;
    }
    const int at = NextInput(pos);
    if (at >= Length() || !IsCharAllowed(at, ch)) {
        // A separator typed early ends the part.
        for (int p = std::max(pos, 0); p < Length(); ++p)
            if (literalAt(p)) {
                t.Result = TTyping::CaretMoved;
                t.Caret = p + 1;
                return t;
            }
        t.Result = TTyping::Refused;
        return t;
    }
    // Pads a short edit text with blanks so that index at is valid. A longer text keeps its
    // length.
    chars.resize(std::max(chars.size(), static_cast<size_t>(Length())), std::string(1, blank_));
    // Only input positions in the selection are blanked; literals stay.
    for (int p = std::max(pos, 0); p < pos + selLength && p < Length(); ++p)
        if (!Position(p).IsLiteral()) chars[static_cast<size_t>(p)] = {blank_};
    chars[static_cast<size_t>(at)] = ApplyCase(at, ch);
    t.Result = TTyping::Typed;
    t.Chars = std::move(chars);
    // The caret skips any literals after the typed position: typing at 1 in "99/99" leaves it at
    // 3.
    t.Caret = NextInput(at + 1);
    return t;
}

std::string TEditMask::Format(std::string_view value) const {
    return Format(value, blank_);
}

std::string TEditMask::FormatInput(std::string_view input, char blank) const {
    if (!IsMasked()) return std::string(input);
    const std::string blankText(1, blank);
    std::vector<std::string> chars = SplitChars(input);
    std::vector<int> inputs;
    std::vector<std::string> out;
    for (int p = 0; p < Length(); ++p) {
        out.push_back(Position(p).IsLiteral() ? Position(p).Literal : blankText);
        if (!Position(p).IsLiteral()) inputs.push_back(p);
    }
    // Characters beyond the number of input positions are dropped. With '!' the characters fill
    // the last input positions: for "!999" and input "12", skip is 1, which gives "_12".
    size_t used = std::min(chars.size(), inputs.size());
    size_t skip = leadingBlanks_ ? inputs.size() - used : 0;
    for (size_t k = 0; k < used; ++k) {
        int p = inputs[skip + k];
        // A space in the input shows as the blank character.
        out[static_cast<size_t>(p)] = chars[k] == " " ? blankText : ApplyCase(p, chars[k]);
    }
    return Join(out);
}

std::string TEditMask::Format(std::string_view value, char blank) const {
    if (!IsMasked()) return std::string(value);
    if (!saveLiterals_) return FormatInput(value, blank);
    const std::string blankText(1, blank);
    std::vector<std::string> chars = SplitChars(value);
    std::vector<std::string> out(positions_.size());
    auto put = [&](int p, const std::string& ch) {
        out[static_cast<size_t>(p)] = ch == " " ? blankText : ApplyCase(p, ch);
    };
    int n = Length();
    // The value holds the literals too: each run of input positions takes what stands before
    // the next literal in the value, padded or cut to its width.
    size_t at = 0;
    // Once a run's closing literal is missing from the rest of the value, every later run takes
    // characters in order, and only a literal that matches exactly is consumed.
    bool positional = false;
    for (int p = 0; p < n;) {
        if (Position(p).IsLiteral()) {
            out[static_cast<size_t>(p)] = Position(p).Literal;
            if (at < chars.size() && chars[at] == Position(p).Literal) ++at;
            ++p;
            continue;
        }
        int end = p;
        while (end < n && !Position(end).IsLiteral())
            ++end;
        size_t stop = chars.size();
        if (!positional && end < n) {
            // This looks only for the literal that ends this run.
            auto it = std::find(chars.begin() + static_cast<ptrdiff_t>(at), chars.end(),
                                Position(end).Literal);
            if (it == chars.end())
                positional = true;
            else
                stop = static_cast<size_t>(it - chars.begin());
        }
        size_t width = static_cast<size_t>(end - p);
        size_t take = std::min(width, stop - at);
        // Example: "99/99" with value "1/5" gives "1_/5_"; with '!' the padding puts each part at
        // the right of its run, giving "_1/_5".
        size_t pad = leadingBlanks_ && !positional ? width - take : 0;
        for (int q = p; q < end; ++q)
            out[static_cast<size_t>(q)] = blankText;
        for (size_t k = 0; k < take; ++k)
            put(p + static_cast<int>(pad + k), chars[at + k]);
        at = positional ? at + take : stop;
        p = end;
    }
    return Join(out);
}

std::string TEditMask::FormatEditText(std::string_view editText) const {
    if (!IsMasked()) return std::string(editText);
    std::vector<std::string> chars = SplitChars(editText);
    const std::string blankText(1, blank_);
    std::string out;
    // Edit-text character i maps straight to mask position i. Literal positions always take the
    // mask's literal, missing characters show as blank and extra characters are dropped.
    for (int p = 0; p < Length(); ++p) {
        size_t i = static_cast<size_t>(p);
        if (Position(p).IsLiteral())
            out += Position(p).Literal;
        else if (i >= chars.size() || chars[i] == blankText)
            out += blankText;
        else
            out += ApplyCase(p, chars[i]);
    }
    return out;
}

std::string TEditMask::InputText(std::string_view editText) const {
    if (!IsMasked()) return std::string(editText);
    // Running FormatEditText first gives exactly Length() characters, so the indexing below stays
    // in range.
    std::vector<std::string> chars = SplitChars(FormatEditText(editText));
    const std::string blankText(1, blank_);
    std::vector<std::string> raw;
    for (int p = 0; p < Length(); ++p)
        if (!Position(p).IsLiteral()) raw.push_back(chars[static_cast<size_t>(p)]);
    if (leadingBlanks_) {
        auto first = std::find_if(raw.begin(), raw.end(), [&](auto& c) { return c != blankText; });
        raw.erase(raw.begin(), first);
    } else {
        // Example: input characters "12_4_" give "12_4", then "12 4" once inner blanks become
        // spaces.
        while (!raw.empty() && raw.back() == blankText)
            raw.pop_back();
    }
    for (auto& c : raw)
        if (c == blankText) c.assign(1, ' ');
    return Join(raw);
}

std::string TEditMask::Unformat(std::string_view editText) const {
    if (!saveLiterals_ || !IsMasked()) return InputText(editText);
    // Saved literals: the value keeps every position, empty ones as spaces.
    return FormatInput(InputText(editText), ' ');
}

int TEditMask::FirstMissing(std::string_view editText) const {
    std::vector<std::string> chars = SplitChars(FormatEditText(editText));
    const std::string blankText(1, blank_);
    for (int p = 0; p < Length(); ++p) {
        const TPosition& pos = Position(p);
        // Only the upper-case codes L A C 0 are required.
        if (!pos.IsRequired()) continue;
        const std::string& c = chars[static_cast<size_t>(p)];
        // Any-character positions accept a typed space.
        if (c == blankText || (c == " " && pos.Code != 'C')) return p;
    }
    return -1;
}

void TEditMask::Validate(std::string_view editText) const {
    if (FirstMissing(editText) >= 0)
        throw EMaskError("Invalid input value. Use escape key to abandon changes");
}

bool TEditMask::Fits(std::string_view value) const {
    if (!IsMasked()) return true;
    const std::string editText = Format(value);
    // A value is refused for an empty required position, for a character its position does not
    // accept, or for text that is lost when laid out.
    if (FirstMissing(editText) >= 0) return false;
    const std::vector<std::string> chars = SplitChars(editText);
    const std::string blankText(1, blank_);
    for (int p = 0; p < Length(); ++p) {
        const std::string& c = chars[static_cast<size_t>(p)];
        if (Position(p).IsLiteral() || c == blankText) continue;
        if (!IsCharAllowed(p, c)) return false;
    }
    // Laying out drops what finds no position (and a literal in the wrong place); reading
    // the value back shows it.
    return UpperCase(Trim(Unformat(editText))) == UpperCase(Trim(value));
}

std::string FormatMaskText(std::string_view editMask, std::string_view value) {
    // The mask is parsed again on each call.
    return TEditMask(editMask).Format(value, ' ');
}

}  // namespace kz
