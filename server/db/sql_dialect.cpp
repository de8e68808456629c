// TSqlDialect: engine names and the adaptation of client text, token by token.
#include "server/db/sql_dialect.h"

#include <vector>

#include "platform/db/db_types.h"
#include "platform/rtl/sysutils.h"

namespace kz {

std::string TSqlDialect::SqlType() const {
    return engine_ == TSqlEngine::Sqlite ? "SQLITE" : "POSTGRESQL";
}

TSqlLexicon TSqlDialect::Lexicon() const {
    return engine_ == TSqlEngine::Sqlite ? TSqlLexicon::Sqlite() : TSqlLexicon::PostgreSql();
}

std::string TSqlDialect::CurrentTimestamp() const {
    // SQLite keeps dates as text; this is the form its connection writes and reads.
    return engine_ == TSqlEngine::Sqlite ? "datetime('now','localtime')" : "LOCALTIMESTAMP";
}

namespace {

class Adapter {
  public:
    Adapter(const TSqlDialect& dialect, std::string_view sql)
        : dialect_(dialect), t_(ScanSql(sql, TSqlLexicon::Client())) {}

    std::string Run() {
        size_t k = 0;
        while (k < t_.size())
            k = Step(k);
        CloseFrames(-1);
        return std::move(out_);
    }

  private:
    // A SELECT whose TOP became a LIMIT: the LIMIT goes after its last token, found when the
    // parenthesis around it closes, at ";" or at the end.
    struct Frame {
        int depth;
        std::string limit;
    };

    size_t NextSig(size_t k) const {
        while (k < t_.size() && !t_[k].Significant())
            ++k;
        return k;
    }
    bool SigIs(size_t k, char c) const { return k < t_.size() && t_[k].IsSymbol(c); }
    bool IsNameAt(size_t k) const {
        return k < t_.size() &&
               (t_[k].Kind == TSqlTokenKind::Word || t_[k].Kind == TSqlTokenKind::QuotedName);
    }

    void Write(std::string_view text, bool significant = true) {
        out_ += text;
        if (significant) lastSigEnd_ = out_.size();
    }

    void CloseFrames(int depth) {
        while (!frames_.empty() && frames_.back().depth > depth) {
            std::string clause = " LIMIT " + frames_.back().limit;
            out_.insert(lastSigEnd_, clause);
            lastSigEnd_ += clause.size();
            frames_.pop_back();
        }
    }

    size_t Step(size_t k) {
        const TSqlToken& tok = t_[k];
        if (!tok.Significant()) {
            Write(tok.Text, false);
            return k + 1;
        }
        if (tok.IsSymbol('(')) {
            ++depth_;
        } else if (tok.IsSymbol(')')) {
            CloseFrames(depth_ - 1);
            --depth_;
        } else if (tok.IsSymbol(';')) {
            CloseFrames(depth_ - 1);
        }
        if (tok.Kind == TSqlTokenKind::Symbol && tok.Text == "$$") return CompanyPrefix(k);
        if (IsNameAt(k) && (prev_ == nullptr || !prev_->IsSymbol('.'))) {
            // The whole chain names the database: "A..B..C" is C, as "A..C" is.
            size_t at = k;
            while (size_t skip = DatabaseQualifier(at))
                at += skip;
            if (at != k) return Remember(at);
        }
        if (tok.Kind == TSqlTokenKind::QuotedName && tok.Text[0] == '[') {
            std::string_view inner =
                tok.Text.substr(1, tok.Text.size() - (tok.Text.back() == ']' ? 2 : 1));
            // A bracketed name is read without regard to case, as unquoted names are:
            // PostgreSQL keeps those in lower case.
            bool fold = dialect_.Engine() == TSqlEngine::PostgreSql && IsSqlIdentifier(inner);
            Write(QuoteSqlName(fold ? LowerCase(inner) : std::string(inner)));
            return Remember(k + 1);
        }
        if (tok.IsWord("TOP") && TopFollowsSelect()) return Top(k);
        if (SigIs(NextSig(k + 1), '(')) {
            if (tok.IsWord("ISNULL")) {
                Write("COALESCE");
                return Remember(k + 1);
            }
            if (tok.IsWord("SUBSTRING") && dialect_.Engine() == TSqlEngine::Sqlite) {
                Write("substr");
                return Remember(k + 1);
            }
            size_t close = NextSig(NextSig(k + 1) + 1);
            if (tok.IsWord("GETDATE") && SigIs(close, ')')) {
                Write(dialect_.CurrentTimestamp());
                return Remember(close + 1);
            }
        }
        Write(tok.Text);
        return Remember(k + 1);
    }

    // Keeps the last two significant tokens read, for TOP to see its SELECT.
    size_t Remember(size_t next) {
        for (size_t k = next; k-- > 0;)
            if (t_[k].Significant()) {
                prevPrev_ = prev_;
                prev_ = &t_[k];
                break;
            }
        return next;
    }

    bool TopFollowsSelect() const {
        if (prev_ && prev_->IsWord("SELECT")) return true;
        return prev_ && (prev_->IsWord("DISTINCT") || prev_->IsWord("ALL")) && prevPrev_ &&
               prevPrev_->IsWord("SELECT");
    }

    // "$$ADMMC" and "$$..ADMMC" name a table of the company database, which is this one; so
    // does "$$$$ADMMC": a run of prefixes goes as one, else what is left would be read again.
    size_t CompanyPrefix(size_t k) {
        size_t at = SkipPrefixes(k + 1);
        if (IsNameAt(at)) return at;
        if (SigIs(at, '.') && SigIs(at + 1, '.') && IsNameAt(at + 2)) return at + 2;
        Write(t_[k].Text);
        return Remember(k + 1);
    }

    // Past a run of "$$" prefixes at k.
    size_t SkipPrefixes(size_t k) const {
        while (k < t_.size() && t_[k].Kind == TSqlTokenKind::Symbol && t_[k].Text == "$$")
            ++k;
        return k;
    }

    // How many tokens of "DB..NAME" or "DB.dbo.NAME" (NAME perhaps prefixed "$$") at k name
    // the database; 0 for none.
    size_t DatabaseQualifier(size_t k) const {
        if (SigIs(k + 1, '.') && SigIs(k + 2, '.') && IsNameAt(SkipPrefixes(k + 3)))
            return SkipPrefixes(k + 3) - k;
        if (SigIs(k + 1, '.') && k + 2 < t_.size() && t_[k + 2].IsWord("dbo") &&
            SigIs(k + 3, '.') && IsNameAt(SkipPrefixes(k + 4)))
            return SkipPrefixes(k + 4) - k;
        return 0;
    }

    size_t Top(size_t k) {
        size_t n = NextSig(k + 1);
        size_t end = n;
        std::string limit;
        auto countAt = [&](size_t at) {
            return at < t_.size() &&
                   (t_[at].Kind == TSqlTokenKind::Number ||
                    (t_[at].Kind == TSqlTokenKind::Param && t_[at].Text[0] == ':'));
        };
        if (countAt(n)) {
            limit = t_[n].Text;
        } else if (SigIs(n, '(') && countAt(NextSig(n + 1)) &&
                   SigIs(NextSig(NextSig(n + 1) + 1), ')')) {
            limit = t_[NextSig(n + 1)].Text;
            end = NextSig(NextSig(n + 1) + 1);
        } else {
            // A "?" would change places with the parameters after it.
            DatabaseError("TOP needs a number or a named parameter here");
        }
        size_t after = NextSig(end + 1);
        if (after < t_.size() && t_[after].IsWord("PERCENT"))
            DatabaseError("TOP ... PERCENT has no equivalent on " + dialect_.SqlType());
        if (after < t_.size() && t_[after].IsWord("WITH") && NextSig(after + 1) < t_.size() &&
            t_[NextSig(after + 1)].IsWord("TIES"))
            DatabaseError("TOP ... WITH TIES has no equivalent on " + dialect_.SqlType());
        for (const Frame& f : frames_)
            if (f.depth == depth_) DatabaseError("Only one SELECT of a statement may have a TOP");
        frames_.push_back({depth_, limit});
        ++end;
        if (end < t_.size() && t_[end].Kind == TSqlTokenKind::Space) ++end;
        return end;
    }

    const TSqlDialect& dialect_;
    std::vector<TSqlToken> t_;
    std::string out_;
    size_t lastSigEnd_ = 0;
    int depth_ = 0;
    std::vector<Frame> frames_;
    const TSqlToken* prev_ = nullptr;
    const TSqlToken* prevPrev_ = nullptr;
};

}  // namespace

std::string TSqlDialect::Adapt(std::string_view sql) const {
    return Adapter(*this, sql).Run();
}

}  // namespace kz
