// Recognising the attachment delete, and numbering serials.
#include "server/service/service_statements.h"

#include <algorithm>
#include <vector>

#include "server/db/sql_text.h"

namespace kz {

namespace {

// The text of a '...' literal with doubled quotes undone; nullopt for anything else.
std::optional<std::string> LiteralText(const TSqlToken& t) {
    if (t.Kind != TSqlTokenKind::String || t.Text.size() < 2 || t.Text.front() != '\'' ||
        t.Text.back() != '\'')
        return std::nullopt;
    std::string out;
    std::string_view body = t.Text.substr(1, t.Text.size() - 2);
    for (size_t i = 0; i < body.size(); ++i) {
        out += body[i];
        if (body[i] == '\'') {
            if (i + 1 >= body.size() || body[i + 1] != '\'') return std::nullopt;
            ++i;
        }
    }
    return out;
}

}  // namespace

std::optional<TAttachmentDelete> ParseAttachmentDelete(std::string_view sql) {
    std::vector<TSqlToken> tokens;
    for (const TSqlToken& t : ScanSql(sql, TSqlLexicon::Client()))
        if (t.Significant()) tokens.push_back(t);
    while (!tokens.empty() && tokens.back().IsSymbol(';'))
        tokens.pop_back();
    // DELETE FROM ATTACH WHERE Parent = 'p' AND CompanyID = 'c' AND KeyValues = 'k'
    if (tokens.size() != 15) return std::nullopt;
    const char* words[] = {"DELETE", "FROM", "ATTACH", "WHERE"};
    for (size_t i = 0; i < 4; ++i)
        if (!tokens[i].IsWord(words[i])) return std::nullopt;
    const char* columns[] = {"Parent", "CompanyID", "KeyValues"};
    std::string values[3];
    for (size_t c = 0; c < 3; ++c) {
        size_t at = 4 + c * 4;
        if (c > 0 && !tokens[at - 1].IsWord("AND")) return std::nullopt;
        if (!tokens[at].IsWord(columns[c]) || !tokens[at + 1].IsSymbol('=')) return std::nullopt;
        std::optional<std::string> v = LiteralText(tokens[at + 2]);
        if (!v) return std::nullopt;
        values[c] = *v;
    }
    return TAttachmentDelete{values[0], values[1], values[2]};
}

std::optional<std::string> NextSerial(const std::vector<std::string>& used,
                                      const std::string& prefix, int width) {
    unsigned long long highest = 0;
    int longest = 0;
    for (const std::string& value : used) {
        std::string v = value;
        while (!v.empty() && v.back() == ' ')
            v.pop_back();
        if (v.size() <= prefix.size() || v.compare(0, prefix.size(), prefix) != 0) continue;
        std::string digits = v.substr(prefix.size());
        if (digits.size() > 19 || digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        highest = std::max(highest, std::stoull(digits));
        longest = std::max(longest, static_cast<int>(digits.size()));
    }
    std::string next = std::to_string(highest + 1);
    int digits = width > 0 ? width : std::max(longest, 1);
    if (static_cast<int>(next.size()) > digits) {
        // Without a fixed width the serial may grow; a fixed one must not overflow.
        if (width > 0) return std::nullopt;
        digits = static_cast<int>(next.size());
    }
    return prefix + std::string(static_cast<size_t>(digits) - next.size(), '0') + next;
}

}  // namespace kz
