// Picture masks of the InfoPower-style edits: a pattern a field's text must follow, checked as
// the user types and filled in with its fixed characters.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/exceptions.h"

namespace kz {

KZ_EXCEPTION_CLASS(EPictureError, Exception);

// A picture: '#' a digit, '?' a letter, '&' a letter made upper case, '~' a letter made lower
// case, '@' any character, '!' any character made upper case, ';' takes the next character
// literally, '*' repeats the element after it any number of times ('*3' exactly three times),
// '[...]' is optional, '{a,b}' one of the alternatives (',' also separates alternatives in
// '[...]'); every other character stands for itself. Positions count characters, not bytes.
class TPictureMask {
  public:
    // EPictureError for a picture that does not parse (an unclosed group, a dangling ';').
    explicit TPictureMask(std::string_view picture);

    const std::string& Picture() const { return picture_; }
    // Whether the whole text follows the picture.
    bool IsComplete(std::string_view text) const;
    // The text as the picture makes it when some text that follows the picture starts with it:
    // cases converted and, with autoFill, the fixed characters the picture requires put in
    // (also those that must come next). Nothing when no such text starts with it.
    std::optional<std::string> Accept(std::string_view text, bool autoFill) const;

  private:
    struct TState {
        enum Kind { Char, Split, Match } Type = Match;
        char Class = 0;       // the picture character, 0 for a literal
        std::string Literal;  // the literal character (UTF-8)
        int Out = -1, Out1 = -1;
    };
    struct TFragment {
        int Start = -1;
        std::vector<std::pair<int, int>> Outs;  // (state, which exit) left open
    };
    using TSet = std::vector<int>;

    int Add(TState state);
    void Patch(const std::vector<std::pair<int, int>>& outs, int to);
    TFragment ParseAlternatives(size_t& pos, char close);
    TFragment ParseSequence(size_t& pos, char close);
    TFragment ParseItem(size_t& pos);
    TFragment ParseAtom(size_t& pos);
    TFragment Empty();

    void AddClosure(TSet& set, int state) const;
    TSet Start() const;
    // The states after one character, and the character as the first match makes it.
    TSet Step(const TSet& set, const std::string& ch, std::string* made) const;
    bool HasMatch(const TSet& set) const;
    // The one literal every way on requires next, if there is one and the text may not end.
    std::optional<std::string> ForcedLiteral(const TSet& set) const;

    std::string picture_;
    std::vector<std::string> chars_;
    std::vector<TState> states_;
    int start_ = -1;
};

}  // namespace kz
