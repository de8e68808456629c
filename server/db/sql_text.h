// Lexical handling of SQL text: tokens that keep literals, quoted names and comments whole, so
// that rewriting placeholders and checking client statements never look inside them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kz {

enum class TSqlTokenKind : uint8_t {
    Space,
    Comment,  // "-- ..." up to the line end, "/* ... */"
    Word,     // keywords and unquoted names
    Number,
    String,      // '...', E'...' and, where the engine has them, $tag$...$tag$
    QuotedName,  // "...", and [...] / `...` where the engine takes them
    Param,       // ?, ?NNN, :name, $NNN
    Symbol,      // one character, or "::" and "$$"
};

struct TSqlToken {
    TSqlTokenKind Kind;
    std::string_view Text;
    bool Significant() const {
        return Kind != TSqlTokenKind::Space && Kind != TSqlTokenKind::Comment;
    }
    // A word compared without case: IsWord("select") holds for "SELECT" and "Select".
    bool IsWord(std::string_view word) const;
    bool IsSymbol(char c) const {
        return Kind == TSqlTokenKind::Symbol && Text.size() == 1 && Text[0] == c;
    }
};

// What the engine reading the text takes as quoting; the engines differ, and a checker must
// read the text as its engine will.
struct TSqlLexicon {
    bool DollarQuotes = false;    // PostgreSQL $tag$...$tag$; off, "$$" is a symbol
    bool NestedComments = false;  // PostgreSQL nests /* */
    bool BracketNames = false;    // SQLite and SQL Server [name] (SQLite also `name`)

    static TSqlLexicon Sqlite() { return {false, false, true}; }
    static TSqlLexicon PostgreSql() { return {true, true, false}; }
    // The text clients write for the original server (SQL Server dialect).
    static TSqlLexicon Client() { return {false, false, true}; }
};

// An unterminated literal, quoted name or comment runs to the end of the text.
std::vector<TSqlToken> ScanSql(std::string_view sql, const TSqlLexicon& lexicon);

// A placeholder of the text: the position among the "?" marks, or a name (":name").
struct TSqlPlaceholder {
    int Position = -1;
    std::string Name;
};

// Rewrites the placeholders ("?", "?NNN", ":name", "$NNN") to numbered ones, $1, $2 ... (or
// ?1, ?2 ... with mark '?'), one number per distinct name, and lists what each number stands
// for. A "?" takes the position after the highest so far, named ones aside, on every engine.
std::string NumberPlaceholders(std::string_view sql, const TSqlLexicon& lexicon,
                               std::vector<TSqlPlaceholder>& numbered, char mark = '$');

// Whether nothing but blanks, comments and ";" follows the first ";" of the text.
bool IsSingleStatement(std::string_view sql, const TSqlLexicon& lexicon);

// Raises EDatabaseError unless the text is one SELECT (or WITH ... SELECT) statement that
// writes nothing; a trailing ";" is allowed.
void CheckReadOnlyQuery(std::string_view sql, const TSqlLexicon& lexicon);

// Whether a name can be used as a table or savepoint name: a letter or "_", then letters,
// digits, "_" or "$", at most 63 characters (what PostgreSQL keeps of a name).
bool IsSqlIdentifier(std::string_view name);
// Raises EDatabaseError naming what is refused when the name is not an identifier; a table
// name may carry one schema ("SCHEMA.TABLE").
void CheckSqlIdentifier(std::string_view name, std::string_view what, bool allowSchema = false);
// The name in double quotes ("a""b" for a"b).
std::string QuoteSqlName(std::string_view name);

}  // namespace kz
