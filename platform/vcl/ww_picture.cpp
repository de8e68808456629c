// Picture masks: the picture becomes a small automaton that runs over the characters typed.
#include "platform/vcl/ww_picture.h"

#include <algorithm>

#include "platform/rtl/sysutils.h"
#include "platform/vcl/mask.h"

namespace kz {

namespace {

// A picture comes from settings: its size is bounded so that a hostile one cannot exhaust
// memory or the stack.
constexpr size_t kMaxStates = 4096;
// The count after '*' is checked as each digit is read, so '*999' stops at its third digit (9, 99,
// 999) instead of building a large number.
constexpr int kMaxRepeat = 255;
// Bounds how many '[' or '{' groups may be open at once while ParseAtom recurses through them.
constexpr int kMaxDepth = 32;

bool IsDigit(const std::string& ch) {
    return ch.size() == 1 && ch[0] >= '0' && ch[0] <= '9';
}

// Letters of other scripts (anything beyond ASCII) count as letters.
bool IsLetter(const std::string& ch) {
    if (ch.size() != 1) return !ch.empty();
    char c = ch[0];
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsPictureChar(char c) {
    return c == '#' || c == '?' || c == '&' || c == '~' || c == '@' || c == '!';
}

}  // namespace

TPictureMask::TPictureMask(std::string_view picture)
    : picture_(picture), chars_(SplitChars(picture)) {
    size_t pos = 0;
    // The whole picture is read as one top-level sequence, which stops early only at a stray ']'
    // or '}'; outside brackets a ',' is an ordinary literal.
    TFragment f = ParseSequence(pos, 0);
    if (pos != chars_.size())
        throw EPictureError("Invalid picture mask '" + picture_ + "': unexpected '" + chars_[pos] +
                            "'");
    // Every exit still open leads to the one Match state, so reaching it means the text may end
    // here.
    TState match;
    match.Type = TState::Match;
    Patch(f.Outs, Add(match));
    start_ = f.Start;
}

// States are only ever appended, so the indices stored in Out and Out1 stay valid; repeated copies
// from '*N' count against the same limit.
int TPictureMask::Add(TState state) {
    if (states_.size() >= kMaxStates)
        throw EPictureError("Picture mask '" + picture_ + "' is too complex");
    states_.push_back(std::move(state));
    return static_cast<int>(states_.size()) - 1;
}

// Each pair names a state and which of its exits is open: 0 sets Out, any other value sets Out1.
void TPictureMask::Patch(const std::vector<std::pair<int, int>>& outs, int to) {
    for (auto [state, which] : outs)
        (which == 0 ? states_[static_cast<size_t>(state)].Out
                    : states_[static_cast<size_t>(state)].Out1) = to;
}

// An empty fragment is a Split whose only exit, Out, is left open; Out1 stays -1, which AddClosure
// skips.
TPictureMask::TFragment TPictureMask::Empty() {
    TState s;
    s.Type = TState::Split;
    int id = Add(s);
    return {id, {{id, 0}}};
}

// Items are chained: each item's open exits are patched to the next item's start, and the last
// item's exits stay open for the caller.
TPictureMask::TFragment TPictureMask::ParseSequence(size_t& pos, char close) {
    TFragment seq;
    while (pos < chars_.size()) {
        const std::string& c = chars_[pos];
        if (close && (c == std::string(1, close) || c == ",")) break;
        if (!close && (c == "]" || c == "}")) break;
        TFragment item = ParseItem(pos);
        if (seq.Start < 0) {
            seq = std::move(item);
        } else {
            Patch(seq.Outs, item.Start);
            seq.Outs = std::move(item.Outs);
        }
    }
    return seq.Start < 0 ? Empty() : seq;
}

TPictureMask::TFragment TPictureMask::ParseAlternatives(size_t& pos, char close) {
    std::vector<TFragment> alternatives;
    while (true) {
        alternatives.push_back(ParseSequence(pos, close));
        // Running out of characters before a ',' or the closing bracket means the group was never
        // closed.
        if (pos >= chars_.size())
            throw EPictureError("Invalid picture mask '" + picture_ + "': missing '" +
                                std::string(1, close) + "'");
        if (chars_[pos] == ",") {
            ++pos;
            continue;
        }
        ++pos;  // the closing bracket
        break;
    }
    TFragment result = alternatives.back();
    // Splits are built from the last alternative back: for '{a,b,c}' the result is Split(a,
    // Split(b, c)), with the open exits of all three collected.
    for (size_t i = alternatives.size() - 1; i-- > 0;) {
        TState s;
        s.Type = TState::Split;
        s.Out = alternatives[i].Start;
        s.Out1 = result.Start;
        int id = Add(s);
        std::vector<std::pair<int, int>> outs = alternatives[i].Outs;
        outs.insert(outs.end(), result.Outs.begin(), result.Outs.end());
        result = {id, std::move(outs)};
    }
    return result;
}

TPictureMask::TFragment TPictureMask::ParseItem(size_t& pos) {
    if (chars_[pos] != "*") return ParseAtom(pos);
    ++pos;
    int count = -1;
    while (pos < chars_.size() && IsDigit(chars_[pos])) {
        count = std::max(count, 0) * 10 + (chars_[pos][0] - '0');
        if (count > kMaxRepeat)
            throw EPictureError("Picture mask '" + picture_ + "' repeats too often");
        ++pos;
    }
    if (pos >= chars_.size())
        throw EPictureError("Invalid picture mask '" + picture_ + "': '*' repeats nothing");
    if (count >= 0) {
        // Exactly count times: the element is read again for each copy.
        size_t from = pos;
        TFragment seq = Empty();
        for (int i = 0; i < count; ++i) {
            pos = from;
            TFragment copy = ParseAtom(pos);
            Patch(seq.Outs, copy.Start);
            seq.Outs = std::move(copy.Outs);
        }
        // '*0' still consumes its element so parsing goes on after it; the states that element
        // adds are never reached.
        if (count == 0) ParseAtom(pos);
        return seq;
    }
    // Without a count, '*' makes a loop: the Split enters the element through Out, the element
    // returns to the Split, and Out1 is the way on, so '*#' takes zero or more digits.
    TFragment atom = ParseAtom(pos);
    TState s;
    s.Type = TState::Split;
    s.Out = atom.Start;
    int id = Add(s);
    Patch(atom.Outs, id);
    return {id, {{id, 1}}};
}

TPictureMask::TFragment TPictureMask::ParseAtom(size_t& pos) {
    // Nesting depth is counted across the recursive calls; the catch below restores it before an
    // error leaves, so a later picture on the same thread starts from zero.
    static thread_local int depth = 0;
    const std::string& c = chars_[pos];
    if (c == "[" || c == "{") {
        if (depth >= kMaxDepth)
            throw EPictureError("Picture mask '" + picture_ + "' nests too deeply");
        ++depth;
        ++pos;
        TFragment group;
        try {
            group = ParseAlternatives(pos, c == "[" ? ']' : '}');
        } catch (...) {
            --depth;
            throw;
        }
        --depth;
        // '{...}' must take one alternative, so it needs no extra Split.
        if (c == "{") return group;
        TState s;
        s.Type = TState::Split;
        s.Out = group.Start;
        int id = Add(s);
        // '[...]' is optional: its Split either enters the group or skips it through Out1, which
        // joins the group's open exits.
        group.Outs.emplace_back(id, 1);
        return {id, std::move(group.Outs)};
    }
    TState s;
    s.Type = TState::Char;
    // ';' makes the following character a literal, so ';#' matches only '#'.
    if (c == ";") {
        if (++pos >= chars_.size())
            throw EPictureError("Invalid picture mask '" + picture_ + "': ';' at the end");
        s.Literal = chars_[pos];
    } else if (c.size() == 1 && IsPictureChar(c[0])) {
        s.Class = c[0];
    } else {
        s.Literal = c;
    }
    ++pos;
    int id = Add(s);
    return {id, {{id, 0}}};
}

// Collects a state and everything reachable from it through Split exits without reading a
// character; the duplicate check stops the loops that '*' builds.
void TPictureMask::AddClosure(TSet& set, int state) const {
    if (state < 0 || std::find(set.begin(), set.end(), state) != set.end()) return;
    set.push_back(state);
    const TState& s = states_[static_cast<size_t>(state)];
    if (s.Type == TState::Split) {
        AddClosure(set, s.Out);
        AddClosure(set, s.Out1);
    }
}

TPictureMask::TSet TPictureMask::Start() const {
    TSet set;
    AddClosure(set, start_);
    return set;
}

TPictureMask::TSet TPictureMask::Step(const TSet& set, const std::string& ch,
                                      std::string* made) const {
    TSet next;
    bool first = true;
    for (int id : set) {
        const TState& s = states_[static_cast<size_t>(id)];
        if (s.Type != TState::Char) continue;
        std::string out;
        bool ok = false;
        switch (s.Class) {
            case 0:
                // A literal matches itself, or a single-byte character differing only in case; the
                // picture's own character is output, so typing 'x' for literal 'X' gives 'X'.
                ok = ch == s.Literal || (ch.size() == 1 && SameText(ch, s.Literal));
                out = s.Literal;
                break;
            case '#':
                ok = IsDigit(ch);
                out = ch;
                break;
            case '?':
            case '&':
            case '~':
                ok = IsLetter(ch);
                out = s.Class == '&' ? UpperCase(ch) : s.Class == '~' ? LowerCase(ch) : ch;
                break;
            case '@':
            case '!':
                ok = true;
                out = s.Class == '!' ? UpperCase(ch) : ch;
                break;
            default:
                break;
        }
        if (!ok) continue;
        // When several states accept the character, the first in set order decides how it is
        // written.
        if (first && made) *made = out;
        first = false;
        AddClosure(next, s.Out);
    }
    return next;
}

bool TPictureMask::HasMatch(const TSet& set) const {
    for (int id : set)
        if (states_[static_cast<size_t>(id)].Type == TState::Match) return true;
    return false;
}

// Nothing is forced when the text could end here or when any pending state accepts a class or a
// different literal.
std::optional<std::string> TPictureMask::ForcedLiteral(const TSet& set) const {
    std::optional<std::string> literal;
    for (int id : set) {
        const TState& s = states_[static_cast<size_t>(id)];
        if (s.Type == TState::Match) return std::nullopt;
        if (s.Type != TState::Char) continue;
        if (s.Class != 0 || (literal && *literal != s.Literal)) return std::nullopt;
        literal = s.Literal;
    }
    return literal;
}

bool TPictureMask::IsComplete(std::string_view text) const {
    TSet set = Start();
    for (const std::string& ch : SplitChars(text)) {
        set = Step(set, ch, nullptr);
        // Once no state is left, no further character can help, so the text is rejected early.
        if (set.empty()) return false;
    }
    return HasMatch(set);
}

std::optional<std::string> TPictureMask::Accept(std::string_view text, bool autoFill) const {
    TSet set = Start();
    std::string out;
    auto fill = [&] {
        // Each fill consumes a state of the picture: it ends.
        for (size_t guard = 0; guard < states_.size(); ++guard) {
            std::optional<std::string> literal = ForcedLiteral(set);
            if (!literal) return;
            out += *literal;
            set = Step(set, *literal, nullptr);
        }
    };
    for (const std::string& ch : SplitChars(text)) {
        std::string made;
        TSet next = Step(set, ch, &made);
        // A rejected character is retried after the forced literals are put in: with '###-####'
        // and '1234', the '4' fails at '-', fill adds '-', and the result is '123-4'.
        if (next.empty() && autoFill) {
            fill();
            next = Step(set, ch, &made);
        }
        if (next.empty()) return std::nullopt;
        out += made;
        set = std::move(next);
    }
    // After the last character the literals that must follow are added too, so '123' becomes
    // '123-'; empty text gets none.
    if (autoFill && !text.empty()) fill();
    return out;
}

}  // namespace kz
