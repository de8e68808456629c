// Other written forms of a Chinese character, from OpenCC's character dictionaries, and the
// BIG5 code ranges that only some systems have.
#pragma once

#include <iconv.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kz::tools {

// CP950 codes outside standard BIG5: the ETEN additions at F9D6-F9FE (碁銹裏墻恒粧嫺 and box
// drawing), the user-defined rows C6A1-C8FE and the euro sign at A3E1. Many BIG5 systems
// lack them, so a form inside standard BIG5 is preferred wherever there is one.
bool IsBig5Extension(int code);

// The relations between single characters that OpenCC's dictionaries record: simplified to
// traditional (every candidate, not only the first), regional variants to the standard form
// and back, Japanese forms to the traditional ones, and the reverse of each.
class CharacterForms {
  public:
    // Reads the dictionaries from OpenCC's data folder; throws when one cannot be read.
    explicit CharacterForms(const std::string& dataDir);

    // Forms of the character (UTF-8), nearest first: the direct relations in a fixed order
    // (traditional forms, then variants, then the simplified side), then the same relations
    // of those forms. The character itself is not included.
    std::vector<std::string> Forms(const std::string& ch) const;

  private:
    using Relation = std::multimap<std::string, std::string>;
    std::vector<std::string> Direct(const std::string& ch) const;
    std::vector<Relation> relations_;
};

// One iconv conversion of short texts (a character or a few), whole input or nothing.
class Iconv {
  public:
    // ok() tells whether iconv knows the pair.
    Iconv(const char* to, const char* from);
    ~Iconv();
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // The whole input converted, or nothing. A conversion iconv makes only with a substitute
    // (irreversible) counts as nothing unless substitutes are allowed: the code table must hold
    // real equivalents only.
    std::optional<std::string> Convert(std::string_view in, bool allowSubstitutes = false);

  private:
    iconv_t cd_;
};

}  // namespace kz::tools
