// Common routines: strings, button captions and code helpers.
#include "framework/data/libstrs.h"

#include <algorithm>
#include <vector>

#include "platform/rtl/sysutils.h"

namespace kz {

std::string PadLeft(std::string_view text, int width, char pad) {
    int missing = width - Length(text);
    return missing > 0 ? StringOfChar(pad, missing) + std::string(text) : std::string(text);
}

std::string PadRight(std::string_view text, int width, char pad) {
    int missing = width - Length(text);
    return missing > 0 ? std::string(text) + StringOfChar(pad, missing) : std::string(text);
}

std::string ExpandTabs(std::string_view text, int every) {
    every = std::max(1, every);
    std::string out;
    out.reserve(text.size());
    size_t start = 0;
    for (size_t tab = text.find('\t'); tab != std::string_view::npos;
         tab = text.find('\t', start)) {
        out.append(text.substr(start, tab - start));
        const int column = Length(out);
        out.append(static_cast<size_t>(every - column % every), ' ');
        start = tab + 1;
    }
    out.append(text.substr(start));
    return out;
}

std::string GetField(std::string_view text, std::string_view sep, int n) {
    if (n < 1 || sep.empty()) return n == 1 ? std::string(text) : std::string();
    size_t start = 0;
    for (int i = 1; i < n; ++i) {
        size_t at = text.find(sep, start);
        if (at == std::string_view::npos) return {};
        start = at + sep.size();
    }
    size_t end = text.find(sep, start);
    return std::string(text.substr(start, end == std::string_view::npos ? end : end - start));
}

int CountFields(std::string_view text, std::string_view sep) {
    if (text.empty()) return 0;
    if (sep.empty()) return 1;
    int n = 1;
    for (size_t at = text.find(sep); at != std::string_view::npos;
         at = text.find(sep, at + sep.size()))
        ++n;
    return n;
}

std::string SplitFirst(std::string& text, std::string_view sep) {
    size_t at = sep.empty() ? std::string::npos : text.find(sep);
    std::string head;
    if (at == std::string::npos) {
        head.swap(text);
    } else {
        head = text.substr(0, at);
        text.erase(0, at + sep.size());
    }
    return head;
}

// Replaces the leftmost occurrence again and again until none is left, so that a replacement
// that joins with its neighbours to form a new occurrence is replaced too. Done in one pass:
// the output grows as a stack on which the search text is matched with a KMP automaton whose
// state is kept per output character; on a match the occurrence is popped and the replacement
// is scanned next, as if it stood in the input. Every character is pushed once per time it is
// scanned, so the work is linear in the text and the replacements made.
std::string ReplaceAll(std::string_view text, std::string_view search, std::string_view replacement,
                       bool trim) {
    // A replacement containing the search text would be found again for ever.
    if (search.empty() || SameText(search, replacement) ||
        replacement.find(search) != std::string_view::npos)
        return trim ? Trim(text) : std::string(text);
    if (text.find(search) == std::string_view::npos) return trim ? Trim(text) : std::string(text);

    const size_t m = search.size();
    // fail[k]: length of the longest proper border of search[0, k).
    std::vector<size_t> fail(m + 1, 0);
    for (size_t k = 1, b = 0; k < m; ++k) {
        while (b > 0 && search[k] != search[b])
            b = fail[b];
        if (search[k] == search[b]) ++b;
        fail[k + 1] = b;
    }

    std::string out;
    out.reserve(text.size());
    std::vector<size_t> state;  // state[i]: matched length after out[0, i)
    state.reserve(text.size() + 1);
    state.push_back(0);
    std::string pending;  // replacement text still to scan, last character first
    size_t next = 0;
    while (true) {
        if (pending.empty() && state.back() == 0) {
            // Nothing is matched: everything up to the next first character of the search
            // text is copied as it stands.
            const size_t to = std::min(text.find(search[0], next), text.size());
            out.append(text.substr(next, to - next));
            state.resize(state.size() + (to - next), 0);
            next = to;
        }
        char c;
        if (!pending.empty()) {
            c = pending.back();
            pending.pop_back();
        } else if (next < text.size()) {
            c = text[next++];
        } else {
            break;
        }
        size_t k = state.back();
        while (k > 0 && search[k] != c)
            k = fail[k];
        if (search[k] == c) ++k;
        out.push_back(c);
        state.push_back(k);
        if (k == m) {
            out.resize(out.size() - m);
            state.resize(state.size() - m);
            pending.append(replacement.rbegin(), replacement.rend());
        }
    }
    return trim ? Trim(out) : out;
}

std::string ZeroPad(int digits, int64_t value) {
    bool negative = value < 0;
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string d = std::to_string(magnitude);
    if (digits > static_cast<int>(d.size()))
        d.insert(0, static_cast<size_t>(digits) - d.size(), '0');
    return negative ? "-" + d : d;
}

bool IsLocalHost(std::string_view host) {
    return host == "127.0.0.1";
}

std::string ButtonCaption(std::string_view name) {
    static const std::pair<const char*, const char*> captions[] = {
        {"Yes", "是(&Y)"},        {"No", "否(&N)"},      {"OK", "确定"},
        {"Cancel", "取消"},       {"Abort", "中断(&A)"}, {"Retry", "重试(&R)"},
        {"Ignore", "忽略(&I)"},   {"All", "全部(&A)"},   {"NoToAll", "全否(&o)"},
        {"YesToAll", "全是(&A)"}, {"Help", "帮助(&H)"},
    };
    for (const auto& [english, chinese] : captions)
        if (name == english) return chinese;
    return std::string(name);
}

uint16_t HexCode4(std::string_view text) {
    if (text.size() < 5) return 0;
    uint16_t code = 0;
    for (char c : text.substr(1, 4)) {
        int d = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                       : -1;
        if (d < 0) return 0;
        code = static_cast<uint16_t>(code * 16 + d);
    }
    return code;
}

std::string CodeToStr(uint16_t code) {
    return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

}  // namespace kz
