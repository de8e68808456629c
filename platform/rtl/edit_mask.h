// The edit-mask language (TEditMask): what a masked edit lets the user type and what a data
// set checks a field's text against. Pure text work, with no control attached.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/exceptions.h"

namespace kz {

KZ_EXCEPTION_CLASS(EMaskError, Exception);

enum class TMaskCase { None, Upper, Lower };

// A parsed edit mask "mask;save;blank". The mask section lists the positions of the edit text:
// input characters (L l A a C c 0 9 #, upper case required, lower case optional), literals
// (anything else, '\' quoting the next character, '_' a space, ':' and '/' the time and date
// separators) and directives that are not positions ('!' optional characters show as leading
// blanks, '>' '<' '<>' case conversion). The save section '0' keeps literals out of the value;
// the blank section is the character that shows an empty position ('_' by default).
class TEditMask {
  public:
    struct TPosition {
        char Code = 0;  // the input character of the mask; 0 for a literal
        std::string Literal;
        TMaskCase Case = TMaskCase::None;
        bool IsLiteral() const { return Code == 0; }
        bool IsRequired() const { return Code == 'L' || Code == 'A' || Code == 'C' || Code == '0'; }
    };

    TEditMask() = default;
    explicit TEditMask(std::string_view editMask);

    const std::string& EditMask() const { return editMask_; }
    bool IsMasked() const { return !positions_.empty(); }
    bool SaveLiterals() const { return saveLiterals_; }
    char Blank() const { return blank_; }
    bool LeadingBlanks() const { return leadingBlanks_; }
    int Length() const { return static_cast<int>(positions_.size()); }
    const TPosition& Position(int index) const { return positions_.at(static_cast<size_t>(index)); }

    // The edit text of an empty value.
    std::string BlankText() const;
    // A value (as Text holds it) laid out on the mask: the edit text.
    std::string Format(std::string_view value) const;
    // Any text put in place position by position: literals restored, missing positions blank,
    // the rest kept as it stands.
    std::string FormatEditText(std::string_view editText) const;
    // The value of an edit text: literals dropped unless saved, the optional blanks trimmed
    // (at the end, or at the start with '!'), remaining blanks as spaces.
    std::string Unformat(std::string_view editText) const;

    // Whether ch (one character) may be typed at position index.
    bool IsCharAllowed(int index, std::string_view ch) const;
    // ch as the case directive of the position makes it.
    std::string ApplyCase(int index, std::string_view ch) const;
    // The first required position left empty in editText; -1 when there is none.
    int FirstMissing(std::string_view editText) const;
    // EMaskError when a required position is empty.
    void Validate(std::string_view editText) const;
    // Whether a value (as Text holds it) fits the mask: every character lands on a position
    // that accepts it, nothing is left over and no required position stays empty. Case
    // directives convert rather than refuse. Any value fits an empty mask.
    bool Fits(std::string_view value) const;
    // The first input position at or after index (Length() when none), the last before index
    // (-1 when none).
    int NextInput(int index) const;
    int PrevInput(int index) const;

    // What typing one character does to an edit text (its characters) with the caret at pos
    // and selLength characters chosen: the literal at the caret is stepped over (and the one
    // just stepped over changes nothing); a character the next input position refuses moves
    // the caret past the next such literal, or is refused; otherwise the chosen input
    // positions are blanked and the character lands on the next input position.
    struct TTyping {
        enum Kind { Unchanged, CaretMoved, Typed, Refused } Result = Unchanged;
        std::vector<std::string> Chars;  // Typed: the new edit text
        int Caret = 0;                   // CaretMoved, Typed: where the caret goes
    };
    TTyping Type(std::vector<std::string> chars, int pos, int selLength, std::string_view ch) const;

    // The format with an explicit blank (FormatMaskText uses spaces).
    std::string Format(std::string_view value, char blank) const;
    // The characters typed in the input positions (no literals), trimmed as Unformat does,
    // and the reverse: such characters laid out on the input positions.
    std::string InputText(std::string_view editText) const;
    std::string FormatInput(std::string_view input, char blank) const;

  private:
    std::string editMask_;
    std::vector<TPosition> positions_;
    bool saveLiterals_ = true;
    bool leadingBlanks_ = false;
    char blank_ = '_';
};

// The value laid out on the mask with spaces for the empty positions, as displays show it.
std::string FormatMaskText(std::string_view editMask, std::string_view value);

// The text of a character position in UTF-8 texts: positions count characters.
std::vector<std::string> SplitChars(std::string_view text);

}  // namespace kz
