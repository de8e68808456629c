// Character relations read from OpenCC's dictionaries.
#include "tools/character_forms.h"

#include <opencc/DictEntry.hpp>
#include <opencc/Lexicon.hpp>
#include <opencc/MarisaDict.hpp>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace kz::tools {

// Builds the relations used to find other written forms of a character, and wraps iconv for short
// conversions. ReadPairs loads one OpenCC .ocd2 dictionary and keeps only the entries whose key
// and value are both single characters. The constructor turns each listed source into its own
// multimap, in the listed order, swapping key and value for the reversed sources. Direct walks
// those maps in that order, so the order of kSources decides which form comes first, and Forms
// adds one more step of the same lookup. IsBig5Extension is a plain range test on the int code
// built from lead and trail bytes.
bool IsBig5Extension(int code) {
    return (code >= 0xF9D6 && code <= 0xF9FE) || (code >= 0xC6A1 && code <= 0xC8FE) ||
           code == 0xA3E1;
}

namespace {

bool IsOneCharacter(const std::string& utf8) {
    if (utf8.empty()) return false;
    // A UTF-8 character has exactly one byte that is not a continuation byte (10xxxxxx), so a
    // three-byte character counts 1 and two characters count 2.
    return std::count_if(utf8.begin(), utf8.end(), [](char c) {
               return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
           }) == 1;
}

// Pairs of single characters of one dictionary; phrases are of no use to a character table.
std::vector<std::pair<std::string, std::string>> ReadPairs(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) throw std::runtime_error("cannot read OpenCC dictionary " + path);
    std::shared_ptr<opencc::MarisaDict> dict;
    try {
        dict = opencc::MarisaDict::NewFromFile(f);
    } catch (...) {
        // The file is closed before the rethrow, and any parse error becomes a runtime_error that
        // names the path.
        std::fclose(f);
        throw std::runtime_error("cannot read OpenCC dictionary " + path);
    }
    std::fclose(f);
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& entry : *dict->GetLexicon()) {
        const std::string key = entry->Key();
        if (!IsOneCharacter(key)) continue;
        for (const std::string& value : entry->Values())
            if (IsOneCharacter(value) && value != key) pairs.emplace_back(key, value);
    }
    return pairs;
}

}  // namespace

CharacterForms::CharacterForms(const std::string& dataDir) {
    struct Source {
        const char* file;
        bool reverse;
    };
    // Nearest relations first: what a simplified character is written as in traditional text,
    // then a variant's standard form, then regional variants, then the simplified side.
    static constexpr Source kSources[] = {
        {"STCharacters", false},
        {"TWVariantsRev", false},
        {"HKVariantsRev", false},
        {"JPVariantsRev", false},
        {"JPShinjitaiCharacters", false},
        {"TWVariants", false},
        {"HKVariants", false},
        {"TSCharacters", true},
        {"TSCharacters", false},
        {"STCharacters", true},
        {"JPVariants", false},
        {"JPShinjitaiCharacters", true},
    };
    for (const Source& source : kSources) {
        Relation relation;
        // A multimap keeps all values of a key, and emplace puts a repeated key after the ones
        // already there, so the dictionary's candidate order survives within each relation.
        for (auto& [key, value] : ReadPairs(dataDir + "/" + source.file + ".ocd2")) {
            if (source.reverse) {
                relation.emplace(value, key);
            } else {
                relation.emplace(key, value);
            }
        }
        // One relation per source entry, in source order; a file listed twice becomes two separate
        // relations, one for each direction.
        relations_.push_back(std::move(relation));
    }
}

std::vector<std::string> CharacterForms::Direct(const std::string& ch) const {
    std::vector<std::string> forms;
    for (const Relation& relation : relations_) {
        auto [first, last] = relation.equal_range(ch);
        // Duplicates across relations are skipped, and the first relation to yield a form fixes
        // its place.
        for (auto it = first; it != last; ++it)
            if (std::find(forms.begin(), forms.end(), it->second) == forms.end())
                forms.push_back(it->second);
    }
    return forms;
}

std::vector<std::string> CharacterForms::Forms(const std::string& ch) const {
    std::vector<std::string> forms = Direct(ch);
    const size_t direct = forms.size();
    // Only the first `direct` entries are expanded, so the search stops after two steps. An index
    // is used because push_back can reallocate the vector.
    for (size_t i = 0; i < direct; ++i) {
        for (const std::string& form : Direct(forms[i]))
            if (form != ch && std::find(forms.begin(), forms.end(), form) == forms.end())
                forms.push_back(form);
    }
    return forms;
}

// iconv_open signals failure with (iconv_t)-1; that value is stored as it is so ok() can test it
// and the destructor closes only a real descriptor.
Iconv::Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}

Iconv::~Iconv() {
    if (ok()) iconv_close(cd_);
}

std::optional<std::string> Iconv::Convert(std::string_view in, bool allowSubstitutes) {
    // Resetting the shift state first keeps an earlier, possibly failed, call from affecting this
    // one.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    // The output is limited to 64 bytes; a longer result makes iconv fail, and that yields
    // nothing.
    char out[64];
    char* inp = const_cast<char*>(in.data());
    size_t inleft = in.size();
    char* outp = out;
    size_t outleft = sizeof out;
    size_t done = iconv(cd_, &inp, &inleft, &outp, &outleft);
    // iconv returns the number of irreversible conversions, so a non-zero count means a substitute
    // was used.
    if (done == static_cast<size_t>(-1) || inleft != 0 || (done != 0 && !allowSubstitutes))
        return std::nullopt;
    // The flush call writes any closing shift sequence a stateful target encoding needs.
    done = iconv(cd_, nullptr, nullptr, &outp, &outleft);
    if (done == static_cast<size_t>(-1) || (done != 0 && !allowSubstitutes)) return std::nullopt;
    return std::string(out, outp);
}

}  // namespace kz::tools
