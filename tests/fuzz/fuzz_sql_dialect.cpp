// Arbitrary text as client SQL: adapted for each engine and put through the read-only checker.
// Only EDatabaseError may come out, and the scanner must keep every byte of either text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/db/db_types.h"
#include "server/db/sql_dialect.h"
#include "server/db/sql_text.h"

namespace {

void ScansWhole(std::string_view sql, const kz::TSqlLexicon& lexicon) {
    std::string joined;
    for (const kz::TSqlToken& t : kz::ScanSql(sql, lexicon))
        joined += t.Text;
    if (joined != sql) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string sql(reinterpret_cast<const char*>(data), size);
    ScansWhole(sql, kz::TSqlLexicon::Client());
    for (kz::TSqlEngine engine : {kz::TSqlEngine::Sqlite, kz::TSqlEngine::PostgreSql}) {
        kz::TSqlDialect dialect(engine);
        std::string adapted;
        try {
            adapted = dialect.Adapt(sql);
        } catch (const kz::EDatabaseError&) {
            continue;
        }
        ScansWhole(adapted, dialect.Lexicon());
        try {
            kz::CheckReadOnlyQuery(adapted, dialect.Lexicon());
            // What passes is one statement.
            if (!kz::IsSingleStatement(adapted, dialect.Lexicon())) std::abort();
        } catch (const kz::EDatabaseError&) {
        }
        std::vector<kz::TSqlPlaceholder> numbered;
        try {
            (void)kz::NumberPlaceholders(adapted, dialect.Lexicon(), numbered);
        } catch (const kz::EDatabaseError&) {
        }
    }
    return 0;
}
