// Lexical handling of SQL text: the scanner, placeholder numbering and the read-only check.
#include "server/db/sql_text.h"

#include <algorithm>
#include <map>

#include "platform/db/db_types.h"
#include "platform/rtl/sysutils.h"

namespace kz {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
// Bytes of multi-byte UTF-8 characters count as letters, as both engines take them in names.
bool IsIdentStart(char c) {
    auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' || u >= 0x80;
}
// '$' may continue a word but never start one, so "a$b" is one word while a leading '$' goes to
// Dollar.
bool IsIdentChar(char c) {
    return IsIdentStart(c) || IsDigit(c) || c == '$';
}

// Splits text into tokens that cover every byte in order, since each step advances at least one
// byte. Joining their Text gives back the input, which NumberPlaceholders relies on.
class Scanner {
  public:
    Scanner(std::string_view sql, const TSqlLexicon& lexicon) : s_(sql), lex_(lexicon) {}

    std::vector<TSqlToken> Run() {
        while (i_ < s_.size())
            Step();
        return std::move(out_);
    }

  private:
    // Past the end this returns '\0', so lookaheads need no bounds checks of their own.
    char At(size_t k) const { return k < s_.size() ? s_[k] : '\0'; }

    void Emit(TSqlTokenKind kind, size_t begin) {
        out_.push_back({kind, s_.substr(begin, i_ - begin)});
    }

    void Step() {
        size_t begin = i_;
        char c = s_[i_];
        if (IsSpace(c)) {
            while (i_ < s_.size() && IsSpace(s_[i_]))
                ++i_;
            return Emit(TSqlTokenKind::Space, begin);
        }
        // A line comment stops before its newline, which becomes part of the following Space
        // token.
        if (c == '-' && At(i_ + 1) == '-') {
            while (i_ < s_.size() && s_[i_] != '\n')
                ++i_;
            return Emit(TSqlTokenKind::Comment, begin);
        }
        if (c == '/' && At(i_ + 1) == '*') return BlockComment(begin);
        if (c == '\'') return Quoted(begin, '\'', TSqlTokenKind::String, false);
        // E'...' escape strings are recognised only under a lexicon with DollarQuotes; otherwise E
        // is read as the start of a word.
        if ((c == 'E' || c == 'e') && At(i_ + 1) == '\'' && lex_.DollarQuotes) {
            ++i_;
            return Quoted(begin, '\'', TSqlTokenKind::String, true);
        }
        if (c == '"') return Quoted(begin, '"', TSqlTokenKind::QuotedName, false);
        if (c == '`' && lex_.BracketNames)
            return Quoted(begin, '`', TSqlTokenKind::QuotedName, false);
        // A bracketed name ends at the first ']' with no doubling; without one it runs to the end
        // of the text.
        if (c == '[' && lex_.BracketNames) {
            size_t end = s_.find(']', i_ + 1);
            i_ = end == std::string_view::npos ? s_.size() : end + 1;
            return Emit(TSqlTokenKind::QuotedName, begin);
        }
        if (c == '$') return Dollar(begin);
        if (c == '?') {
            ++i_;
            while (IsDigit(At(i_)))
                ++i_;
            return Emit(TSqlTokenKind::Param, begin);
        }
        if (c == ':') {
            // "::" is taken as one symbol so that a cast such as x::int is not read as the named
            // parameter ":int".
            if (At(i_ + 1) == ':') {
                i_ += 2;
                return Emit(TSqlTokenKind::Symbol, begin);
            }
            if (IsIdentStart(At(i_ + 1))) {
                ++i_;
                // A named parameter stops before '$', although words may contain it.
                while (i_ < s_.size() && IsIdentChar(s_[i_]) && s_[i_] != '$')
                    ++i_;
                return Emit(TSqlTokenKind::Param, begin);
            }
        }
        // ".5" and "1." both scan as numbers.
        if (IsDigit(c) || (c == '.' && IsDigit(At(i_ + 1)))) return Number(begin);
        if (IsIdentStart(c)) {
            while (i_ < s_.size() && IsIdentChar(s_[i_]))
                ++i_;
            return Emit(TSqlTokenKind::Word, begin);
        }
        ++i_;
        Emit(TSqlTokenKind::Symbol, begin);
    }

    void BlockComment(size_t begin) {
        int depth = 0;
        while (i_ < s_.size()) {
            if (s_[i_] == '/' && At(i_ + 1) == '*' && (depth == 0 || lex_.NestedComments)) {
                ++depth;
                i_ += 2;
            } else if (s_[i_] == '*' && At(i_ + 1) == '/') {
                i_ += 2;
                if (--depth == 0) break;
            } else {
                ++i_;
            }
        }
        Emit(TSqlTokenKind::Comment, begin);
    }

    // A doubled quote stands for itself; escape strings also take a backslash before any byte.
    void Quoted(size_t begin, char quote, TSqlTokenKind kind, bool backslashes) {
        ++i_;
        while (i_ < s_.size()) {
            if (backslashes && s_[i_] == '\\') {
                // A backslash skips the byte after it; a backslash as the last byte overshoots the
                // end, which the clamp below repairs.
                i_ += 2;
            } else if (s_[i_] == quote) {
                ++i_;
                // A doubled quote, as in 'it''s', stays inside the literal.
                if (At(i_) != quote) break;
                ++i_;
            } else {
                ++i_;
            }
        }
        i_ = std::min(i_, s_.size());
        Emit(kind, begin);
    }

    void Dollar(size_t begin) {
        // "$1", "$12": positional parameters.
        if (IsDigit(At(i_ + 1))) {
            ++i_;
            while (IsDigit(At(i_)))
                ++i_;
            return Emit(TSqlTokenKind::Param, begin);
        }
        if (lex_.DollarQuotes) {
            // A dollar-quoted string starts at "$$" or "$tag$" and runs to the next identical tag,
            // so "$f$ a ' b $f$" is a single String token; without that tag it runs to the end.
            size_t k = i_ + 1;
            if (IsIdentStart(At(k)))
                while (k < s_.size() && IsIdentChar(s_[k]) && s_[k] != '$')
                    ++k;
            if (At(k) == '$') {
                std::string_view tag = s_.substr(i_, k + 1 - i_);
                size_t end = s_.find(tag, k + 1);
                i_ = end == std::string_view::npos ? s_.size() : end + tag.size();
                return Emit(TSqlTokenKind::String, begin);
            }
        }
        // Outside dollar quoting "$$" is one symbol, the form in which the adapter matches its
        // company prefix.
        i_ += At(i_ + 1) == '$' ? 2 : 1;
        Emit(TSqlTokenKind::Symbol, begin);
    }

    void Number(size_t begin) {
        while (IsDigit(At(i_)))
            ++i_;
        if (At(i_) == '.') ++i_;
        while (IsDigit(At(i_)))
            ++i_;
        // An exponent is taken only when a digit follows it, with or without a sign: "1end" scans
        // as the number "1" and then the word "end".
        if ((At(i_) == 'e' || At(i_) == 'E') &&
            (IsDigit(At(i_ + 1)) ||
             ((At(i_ + 1) == '+' || At(i_ + 1) == '-') && IsDigit(At(i_ + 2))))) {
            // Skips the 'e' together with either the sign or the first digit.
            i_ += 2;
            while (IsDigit(At(i_)))
                ++i_;
        }
        Emit(TSqlTokenKind::Number, begin);
    }

    std::string_view s_;
    TSqlLexicon lex_;
    size_t i_ = 0;
    std::vector<TSqlToken> out_;
};

// Words that have no place in a query that only reads, wherever they stand (a data-changing
// WITH, SELECT ... INTO, FOR UPDATE). ATTACH and DETACH are statements of their own, refused
// by the first word; inside a SELECT they can only name something (the attachment table).
constexpr std::string_view kWritingWords[] = {
    "INSERT", "UPDATE", "DELETE", "MERGE",  "INTO",    "DROP", "CREATE", "ALTER",   "TRUNCATE",
    "GRANT",  "REVOKE", "PRAGMA", "VACUUM", "REINDEX", "COPY", "CALL",   "EXECUTE", "LOCK",
};

}  // namespace

bool TSqlToken::IsWord(std::string_view word) const {
    return Kind == TSqlTokenKind::Word && SameText(Text, word);
}

std::vector<TSqlToken> ScanSql(std::string_view sql, const TSqlLexicon& lexicon) {
    return Scanner(sql, lexicon).Run();
}

// Each parameter becomes mark plus a number counted from 1 in order of first appearance; repeats
// of a name (compared without case) or of a position reuse their number. In "a=:x AND b=? AND
// c=:X" with '$' this gives $1, $2, $1, and numbered holds two entries.
std::string NumberPlaceholders(std::string_view sql, const TSqlLexicon& lexicon,
                               std::vector<TSqlPlaceholder>& numbered, char mark) {
    numbered.clear();
    std::map<std::string, int> numbers;  // "#3" for the fourth "?", ":name" in upper case
    int nextPosition = 0;
    std::string out;
    out.reserve(sql.size() + 8);
    for (const TSqlToken& t : ScanSql(sql, lexicon)) {
        if (t.Kind != TSqlTokenKind::Param) {
            out += t.Text;
            continue;
        }
        TSqlPlaceholder p;
        std::string key;
        if (t.Text[0] == ':') {
            p.Name = std::string(t.Text.substr(1));
            key = ":" + UpperCase(p.Name);
        } else {
            // Numbers past what an engine binds (65535 on PostgreSQL) are refused here, before
            // they could overflow.
            std::string_view digits = t.Text.substr(1);
            // More than five digits is refused before StrToInt runs, so the conversion cannot
            // overflow.
            if (digits.size() > 5 || (!digits.empty() && StrToInt(digits) > 65535))
                DatabaseError("Invalid parameter number in " + std::string(t.Text));
            // A bare "?" takes one past the highest position seen so far: "?3 ?" gives positions 2
            // and 3. "?0" is refused by the check below.
            int n = digits.empty() ? nextPosition + 1 : StrToInt(digits);
            if (n < 1) DatabaseError("Invalid parameter number in " + std::string(t.Text));
            p.Position = n - 1;
            nextPosition = std::max(nextPosition, n);
            key = "#" + std::to_string(p.Position);
        }
        auto [it, added] = numbers.emplace(key, static_cast<int>(numbered.size()) + 1);
        if (added) numbered.push_back(std::move(p));
        out += mark + std::to_string(it->second);
    }
    return out;
}

// True when no significant token other than ';' follows the first ';', so "SELECT 1;;" counts as
// one statement.
bool IsSingleStatement(std::string_view sql, const TSqlLexicon& lexicon) {
    bool ended = false;
    for (const TSqlToken& t : ScanSql(sql, lexicon)) {
        if (t.IsSymbol(';'))
            ended = true;
        else if (ended && t.Significant())
            return false;
    }
    return true;
}

void CheckReadOnlyQuery(std::string_view sql, const TSqlLexicon& lexicon) {
    std::vector<TSqlToken> tokens = ScanSql(sql, lexicon);
    std::vector<const TSqlToken*> sig;
    for (const TSqlToken& t : tokens)
        if (t.Significant()) sig.push_back(&t);
    size_t first = 0;
    // Leading parentheses are skipped, so "(SELECT ...)" is judged by its SELECT.
    while (first < sig.size() && sig[first]->IsSymbol('('))
        ++first;
    // Empty text, or text made only of parentheses, ends up here.
    if (first >= sig.size()) DatabaseError("A read-only query needs a SELECT statement");
    if (!sig[first]->IsWord("SELECT") && !sig[first]->IsWord("WITH"))
        DatabaseError("Only a SELECT statement may run as a read-only query, not " +
                      UpperCase(sig[first]->Text));
    bool ended = false;
    for (const TSqlToken* t : sig) {
        if (t->IsSymbol(';')) {
            ended = true;
            continue;
        }
        if (ended) DatabaseError("A read-only query must be a single statement");
        // Only Word tokens are compared, so writing words inside strings, comments or quoted names
        // pass, while an unquoted column named UPDATE is refused.
        if (t->Kind != TSqlTokenKind::Word) continue;
        for (std::string_view w : kWritingWords)
            if (SameText(t->Text, w))
                DatabaseError("A read-only query may not use " + std::string(w));
    }
}

bool IsSqlIdentifier(std::string_view name) {
    // Identifiers here are ASCII only, up to 63 bytes long, and may not start with a digit or '$'.
    // This is stricter than the scanner, which accepts bytes of 0x80 and above in words.
    if (name.empty() || name.size() > 63 || IsDigit(name[0]) || name[0] == '$') return false;
    for (char c : name) {
        auto u = static_cast<unsigned char>(c);
        bool ok =
            (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || IsDigit(c) || c == '_' || c == '$';
        if (!ok) return false;
    }
    return true;
}

void CheckSqlIdentifier(std::string_view name, std::string_view what, bool allowSchema) {
    // The name is split at the first dot, so "A.B.C" fails because "B.C" is not an identifier.
    size_t dot = allowSchema ? name.find('.') : std::string_view::npos;
    bool ok = dot == std::string_view::npos
                  ? IsSqlIdentifier(name)
                  : IsSqlIdentifier(name.substr(0, dot)) && IsSqlIdentifier(name.substr(dot + 1));
    if (!ok) DatabaseError("Invalid " + std::string(what) + " name '" + std::string(name) + "'");
}

// Doubles each embedded double quote: a"b becomes "a""b".
std::string QuoteSqlName(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

}  // namespace kz
