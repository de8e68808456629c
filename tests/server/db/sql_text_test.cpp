// The SQL scanner as each engine reads text: tokens, placeholders, statements, names.
#include <gtest/gtest.h>

#include "platform/db/db_types.h"
#include "server/db/sql_text.h"

namespace kz::test {
namespace {

// Tokens as "Kind:text", blanks left out.
std::vector<std::string> Tokens(std::string_view sql, const TSqlLexicon& lexicon) {
    // These names are indexed by the numeric value of TSqlTokenKind, so they must keep the enum's
    // order. Adding or reordering a kind there would mislabel tokens here.
    static const char* kinds[] = {"Space",  "Comment", "Word",  "Number",
                                  "String", "Name",    "Param", "Symbol"};
    std::vector<std::string> out;
    // Space tokens are dropped so expectations list only the tokens that matter. Comment tokens
    // are kept.
    for (const TSqlToken& t : ScanSql(sql, lexicon))
        if (t.Kind != TSqlTokenKind::Space)
            out.push_back(std::string(kinds[static_cast<int>(t.Kind)]) + ":" + std::string(t.Text));
    return out;
}

// The lexicon chooses whose rules the scan follows, so the same text can scan differently. For
// example, [a;b] is one quoted name on SQLite, while on PostgreSQL brackets are symbols.
struct TokenCase {
    const char* name;
    TSqlLexicon lexicon;
    const char* sql;
    std::vector<std::string> tokens;
};

TEST(SqlScanner, KeepsLiteralsNamesAndCommentsWhole) {
    const TokenCase cases[] = {
        {"StringWithDoubledQuote", TSqlLexicon::Sqlite(), "'it''s; ok'", {"String:'it''s; ok'"}},
        {"QuotedNameWithQuote", TSqlLexicon::Sqlite(), R"("a""b")", {R"(Name:"a""b")"}},
        {"LineComment",
         TSqlLexicon::Sqlite(),
         "a -- ; b\nc",
         {"Word:a", "Comment:-- ; b", "Word:c"}},
        {"BlockCommentFlat",
         TSqlLexicon::Sqlite(),
         "/* /* */ x */",
         {"Comment:/* /* */", "Word:x", "Symbol:*", "Symbol:/"}},
        {"BlockCommentNested",
         TSqlLexicon::PostgreSql(),
         "/* /* */ x */ y",
         {"Comment:/* /* */ x */", "Word:y"}},
        {"DollarQuoted",
         TSqlLexicon::PostgreSql(),
         "$f$ ; ' $f$;",
         {"String:$f$ ; ' $f$", "Symbol:;"}},
        {"DollarsNotQuoting", TSqlLexicon::Client(), "$$ADMMC", {"Symbol:$$", "Word:ADMMC"}},
        {"EscapeString",
         TSqlLexicon::PostgreSql(),
         R"(E'a\'b' c)",
         {R"(String:E'a\'b')", "Word:c"}},
        {"NoEscapeStringOnSqlite",
         TSqlLexicon::Sqlite(),
         R"(E'a\' c)",
         {"Word:E", R"(String:'a\')", "Word:c"}},
        {"Brackets", TSqlLexicon::Sqlite(), "[a;b]", {"Name:[a;b]"}},
        {"BracketsNotNamesOnPostgreSql",
         TSqlLexicon::PostgreSql(),
         "a[1]",
         {"Word:a", "Symbol:[", "Number:1", "Symbol:]"}},
        {"Placeholders",
         TSqlLexicon::PostgreSql(),
         "? ?2 :name $3 a::int",
         {"Param:?", "Param:?2", "Param::name", "Param:$3", "Word:a", "Symbol:::", "Word:int"}},
        {"Numbers",
         TSqlLexicon::Sqlite(),
         "1.5e-3 .5 7",
         {"Number:1.5e-3", "Number:.5", "Number:7"}},
        {"UnterminatedString", TSqlLexicon::Sqlite(), "'abc; x", {"String:'abc; x"}},
        {"ChineseName", TSqlLexicon::Sqlite(), "名稱 = 1", {"Word:名稱", "Symbol:=", "Number:1"}},
    };
    for (const TokenCase& c : cases)
        EXPECT_EQ(Tokens(c.sql, c.lexicon), c.tokens) << c.name;
}

// NumberPlaceholders rewrites each placeholder into PostgreSQL's $n form and records what each $n
// stands for. Names are compared without regard to case and keep their number, so :x and :X are
// both $1. ?2 means the second position, "#1", and a plain ? after it takes "#2". Marks inside
// literals, comments or quoted names stay as they are.
TEST(SqlScanner, NumbersPlaceholdersForPostgreSql) {
    struct Case {
        const char* name;
        const char* sql;
        const char* numbered;
        std::vector<std::string> stand;  // "#0" for the first position, ":name" for a name
    };
    const Case cases[] = {
        {"Positions", "a = ? AND b = ?", "a = $1 AND b = $2", {"#0", "#1"}},
        {"Names", "a = :x AND b = :y", "a = $1 AND b = $2", {":x", ":y"}},
        {"NameTwice", "a = :x OR b = :X", "a = $1 OR b = $1", {":x"}},
        {"NumberedMark", "a = ?2 AND b = ?", "a = $1 AND b = $2", {"#1", "#2"}},
        {"InLiteralsAndComments", "'?' ? -- ?\n\":x\"", "'?' $1 -- ?\n\":x\"", {"#0"}},
        {"CastIsNoName", "a::text = :v", "a::text = $1", {":v"}},
    };
    for (const Case& c : cases) {
        std::vector<TSqlPlaceholder> numbered;
        EXPECT_EQ(NumberPlaceholders(c.sql, TSqlLexicon::PostgreSql(), numbered), c.numbered)
            << c.name;
        std::vector<std::string> stand;
        for (const TSqlPlaceholder& p : numbered)
            stand.push_back(p.Position >= 0 ? "#" + std::to_string(p.Position) : ":" + p.Name);
        EXPECT_EQ(stand, c.stand) << c.name;
    }
}

// Zero is refused, and so is any number above 65535, including numbers too large for 32-bit or
// 64-bit integers; each of these throws EDatabaseError. The boundary $65535 is accepted and maps
// to zero-based position 65534. The text still reads $1 because it is the first distinct
// placeholder.
TEST(SqlScanner, RefusesPlaceholderNumbersNoEngineBinds) {
    for (const char* sql : {"select $0", "select ?0", "select $65536", "select ?99999",
                            "select $111111111111111111111", "select ?2147483648"}) {
        std::vector<TSqlPlaceholder> numbered;
        EXPECT_THROW(NumberPlaceholders(sql, TSqlLexicon::PostgreSql(), numbered), EDatabaseError)
            << sql;
    }
    std::vector<TSqlPlaceholder> numbered;
    EXPECT_EQ(NumberPlaceholders("select $65535", TSqlLexicon::PostgreSql(), numbered),
              "select $1");
    ASSERT_EQ(numbered.size(), 1u);
    EXPECT_EQ(numbered[0].Position, 65534);
}

TEST(SqlScanner, FindsASecondStatementAsTheEngineWould) {
    struct Case {
        const char* name;
        TSqlLexicon lexicon;
        const char* sql;
        bool single;
    };
    const Case cases[] = {
        {"One", TSqlLexicon::Sqlite(), "select 1", true},
        {"TrailingSemicolons", TSqlLexicon::Sqlite(), "select 1; ; -- end\n", true},
        {"Two", TSqlLexicon::Sqlite(), "select 1; select 2", false},
        {"SemicolonInLiteral", TSqlLexicon::Sqlite(), "select ';x'", true},
        {"CommentEndsAtLine", TSqlLexicon::Sqlite(), "select 1 --\n; delete from t", false},
        {"FlatCommentEndsEarly", TSqlLexicon::Sqlite(), "select 1 /* /* */ ; delete from t */",
         false},
        {"NestedCommentHolds", TSqlLexicon::PostgreSql(), "select 1 /* /* */ ; x */", true},
        {"DollarQuoteHolds", TSqlLexicon::PostgreSql(), "select $$;$$", true},
        {"DollarsDoNotQuoteOnSqlite", TSqlLexicon::Sqlite(), "select $$;$$", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSingleStatement(c.sql, c.lexicon), c.single) << c.name;
}

// CheckReadOnlyQuery throws EDatabaseError for text that could change data. Each case gives a
// fragment the message must contain, or an empty fragment for accepted text. Text starting with
// SELECT, WITH or a parenthesis is accepted, and keywords inside literals are ignored. Empty text,
// a second statement, a WITH ending in DELETE, SELECT INTO and FOR UPDATE are refused.
TEST(SqlScanner, ReadOnlyCheckOnTheText) {
    struct Case {
        const char* name;
        const char* sql;
        const char* refusal;  // a piece of the message, empty when accepted
    };
    const Case cases[] = {
        {"Select", "SELECT a FROM t", ""},
        {"With", "with x as (select 1) select * from x", ""},
        {"Parenthesised", "(select 1)", ""},
        {"KeywordInLiteral", "select 'delete' from t", ""},
        {"Delete", "delete from t", "not DELETE"},
        {"Empty", " -- nothing\n", "needs a SELECT"},
        {"Second", "select 1; select 2", "single statement"},
        {"WithDelete", "with x as (select 1) delete from t", "may not use DELETE"},
        {"SelectInto", "select * into u from t", "may not use INTO"},
        {"ForUpdate", "select * from t for update", "may not use UPDATE"},
    };
    for (const Case& c : cases) {
        std::string message;
        try {
            CheckReadOnlyQuery(c.sql, TSqlLexicon::PostgreSql());
        } catch (const EDatabaseError& e) {
            message = e.Message();
        }
        // An empty refusal means no exception was expected, so the message must stay empty.
        if (*c.refusal == 0) {
            EXPECT_EQ(message, "") << c.name;
        } else {
            // Only a fragment is matched, so the wording around it can change. The full message is
            // streamed to help diagnose failures.
            EXPECT_NE(message.find(c.refusal), std::string::npos) << c.name << ": " << message;
        }
    }
}

// IsSqlIdentifier accepts only a plain unquoted name. The first character is a letter or
// underscore, and $ is allowed after it. Non-ASCII names such as 名稱 and a 64-character name are
// refused. CheckSqlIdentifier throws instead of returning false. With its third argument it allows
// one schema qualifier, as in "erp.ADMMC", but never two.
TEST(SqlScanner, Identifiers) {
    struct Case {
        std::string name;
        bool ok;
    };
    const Case cases[] = {
        {"ADMMC", true},
        {"_x1", true},
        {"a$b", true},
        {"", false},
        {"1abc", false},
        {"$x", false},
        {"x; drop table y", false},
        {"a b", false},
        {"\"x\"", false},
        {"名稱", false},
        {"a.b", false},
        {std::string(64, 'a'), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSqlIdentifier(c.name), c.ok) << c.name;
    EXPECT_NO_THROW(CheckSqlIdentifier("erp.ADMMC", "table", true));
    EXPECT_THROW(CheckSqlIdentifier("erp.ADMMC", "table"), EDatabaseError);
    EXPECT_THROW(CheckSqlIdentifier("a.b.c", "table", true), EDatabaseError);
    // QuoteSqlName wraps the name in double quotes and doubles any quote inside it.
    EXPECT_EQ(QuoteSqlName(R"(a"b)"), R"("a""b")");
}

}  // namespace
}  // namespace kz::test
