// TSqlDialect: what differs between the engines the server runs on, and the adaptation of
// the few features of the original server's SQL dialect that arrive as text from clients.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "server/db/sql_text.h"

namespace kz {

enum class TSqlEngine : uint8_t { Sqlite, PostgreSql };

class TSqlDialect {
  public:
    explicit TSqlDialect(TSqlEngine engine) : engine_(engine) {}

    TSqlEngine Engine() const { return engine_; }
    // What the "SQLTYPE" query answers: "SQLITE" or "POSTGRESQL".
    std::string SqlType() const;
    // How this engine reads quoting and comments.
    TSqlLexicon Lexicon() const;
    // An expression for the current local date and time, as GETDATE() gives it.
    std::string CurrentTimestamp() const;

    // Client text made runnable here; literals, quoted names and comments are kept as they
    // are. The result is this engine's text, not the client's: adapt the client's text once,
    // never an adapted one. Each rule takes in the whole construct it rewrites (a run of "$$",
    // a chain of qualifiers), so ordinary texts come out the same if adapted again, but not
    // every text does (a column named TOP right after SELECT, once its TOP is gone):
    //   SELECT [DISTINCT] TOP n ... -> SELECT [DISTINCT] ... LIMIT n (in subqueries too)
    //   $$ADMMC, COMP01..ADMMC, COMP01.dbo.ADMMC -> ADMMC (the company database is ours)
    //   [name] -> "name" ("name" in lower case on PostgreSQL, where unquoted names are)
    //   ISNULL(a, b) -> COALESCE(a, b); GETDATE() -> CurrentTimestamp();
    //   SUBSTRING(x, a, b) -> substr(x, a, b) on SQLite
    // "+" between strings is left alone: the client writes "||" once SQLTYPE has told it.
    // Raises EDatabaseError for what has no equivalent (TOP ... PERCENT, WITH TIES).
    std::string Adapt(std::string_view sql) const;

  private:
    TSqlEngine engine_;
};

}  // namespace kz
