// Generates the GB/BIG5 code table file "Language" from glibc iconv and OpenCC.
//
// GB to BIG5 takes, for each character, the first of: OpenCC's conversions, a short list of
// our own (kOwnBig5Forms), the character itself, and the related forms OpenCC's character
// dictionaries record; a code inside standard BIG5 beats one in the vendor extension range.
//
// The converter looks entries up by the linear index of a double-byte code, in file order,
// so every index is written, holes included. Positions that no code occupies (GBK leads
// 0xAA-0xAF in the first region) are written as "GB----=$0000": the key only has to start
// with "GB", and "----" cannot be mistaken for a code. "$0000" means "no table entry".

#include <iconv.h>
#include <opencc/opencc.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/character_forms.h"

namespace kz {
namespace {

constexpr int kBig5TableSize = 14758;
constexpr int kGbTableSize = 22729;

// Indices of the GBK first region that belong to leads 0xAA-0xAF, which live in another
// region; the only positions of either table without a code.
struct IndexRange {
    int first;
    int end;
};
constexpr IndexRange kBig5Holes = {0, 0};
constexpr IndexRange kGbHoles = {(0xAA - 0xA1) * 94, (0xB0 - 0xA1) * 94};

// Same arithmetic as the converter's reader; the two must agree on every code.
int Big5Index(int lead, int trail) {
    if (lead < 0xA1 || lead > 0xFE) return -1;
    if (trail >= 0x40 && trail <= 0x7E) return lead * 157 + trail - 25341;
    if (trail >= 0xA1 && trail <= 0xFE) return lead * 157 + trail - 25375;
    return -1;
}

int GbIndex(int lead, int trail) {
    if (((lead >= 0xA1 && lead <= 0xA9) || (lead >= 0xB0 && lead <= 0xF7)) && trail >= 0xA1 &&
        trail <= 0xFE)
        return lead * 94 + trail - 15295;
    const int r = trail - 64;
    if (r < 0 || trail > 0xFE) return -1;
    if (lead >= 0x81 && lead <= 0xA0 && r <= 190) return r + lead * 191 - 16461;
    if (lead >= 0xAA && lead <= 0xFE && r <= 96) return r + lead * 97 - 2200;
    if (lead >= 0xA8 && lead <= 0xA9 && r <= 96) return r + lead * 97 + 6239;
    return -1;
}

// Index -> code (lead << 8 | trail), -1 where no code has the index. Checks that the index
// function is one-to-one, that exactly the expected positions stay empty and that every
// code gives its own index again, so a slip in the arithmetic fails the generator instead
// of shifting part of the table.
std::vector<int> InvertIndex(int (*index)(int, int), int size, IndexRange holes) {
    std::vector<int> codes(size, -1);
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const int i = index(lead, trail);
            if (i < 0) continue;
            if (i >= size) throw std::runtime_error("index out of table range");
            if (codes[i] != -1) throw std::runtime_error("two codes share one index");
            codes[i] = lead << 8 | trail;
        }
    }
    for (int i = 0; i < size; ++i) {
        const bool hole = i >= holes.first && i < holes.end;
        if ((codes[i] == -1) != hole) throw std::runtime_error("unexpected table hole");
        if (!hole && index(codes[i] >> 8, codes[i] & 0xFF) != i)
            throw std::runtime_error("index round trip failed");
    }
    return codes;
}

using tools::Iconv;

// An iconv conversion the generator cannot do without.
void RequireIconv(const Iconv& cd, const char* to, const char* from) {
    if (!cd.ok())
        throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
}

class OpenCC {
  public:
    explicit OpenCC(const char* config) : handle_(opencc_open(config)) {
        if (handle_ == reinterpret_cast<opencc_t>(-1))
            throw std::runtime_error(std::string("OpenCC cannot load ") + config + ": " +
                                     opencc_error());
    }
    ~OpenCC() { opencc_close(handle_); }
    OpenCC(const OpenCC&) = delete;
    OpenCC& operator=(const OpenCC&) = delete;

    std::string Convert(const std::string& text) {
        char* out = opencc_convert_utf8(handle_, text.data(), text.size());
        if (out == nullptr) throw std::runtime_error(std::string("OpenCC: ") + opencc_error());
        std::string result(out);
        opencc_convert_utf8_free(out);
        return result;
    }

  private:
    opencc_t handle_;
};

bool IsOneCodePoint(const std::string& utf8) {
    int count = 0;
    for (unsigned char c : utf8) {
        if ((c & 0xC0) != 0x80) ++count;
    }
    return count == 1;
}

std::optional<int> DoubleByteCode(Iconv& encoder, const std::string& utf8) {
    const auto bytes = encoder.Convert(utf8);
    if (!bytes || bytes->size() != 2) return std::nullopt;
    return static_cast<unsigned char>((*bytes)[0]) << 8 | static_cast<unsigned char>((*bytes)[1]);
}

// Forms that no OpenCC table gives inside BIG5, each checked against the BIG5 code table by
// hand. Taiwan names some chemical elements with other characters than the traditional forms
// of the mainland names (鈽 for 钚, not 鈈), and for a few characters OpenCC knows only a form
// that BIG5 lacks. 墒 has no BIG5 form at all (only HKSCS has it) and stays without an entry.
constexpr std::pair<const char*, const char*> kOwnBig5Forms[] = {
    {"叁", "參"},  // capital numeral three in amounts; OpenCC gives 叄, not in BIG5
    {"硷", "鹼"},  // variant of 碱
    {"锨", "杴"},  // shovel; OpenCC gives 鍁, not in BIG5
    {"酰", "醯"},  // acyl
    {"钚", "鈽"},  // plutonium
    {"锎", "鉲"},  // californium
    {"锝", "鎝"},  // technetium
    {"锿", "鑀"},  // einsteinium
    {"镅", "鋂"},  // americium
    {"镎", "錼"},  // neptunium
    {"镥", "鎦"},  // lutetium
    {"珏", "玨"},  // variant; OpenCC leaves it unchanged
    {"礴", "礡"},  // variant; OpenCC leaves it unchanged
    {"飚", "飆"},  // variant; OpenCC gives 飈, not in BIG5
    {"碁", "棋"},  // 碁 itself lies in the extension range
    {"麫", "麵"},  // variant of 麵; its simplified form 面 would lose the meaning
    {"麯", "麴"},  // variant of 麴; likewise not 曲
};

// Source code -> target code, or 0 when the table has nothing better than the system
// conversion. The character is converted alone, never as part of a phrase, because the
// table works character by character.
class Mapper {
  public:
    // The conversions are tried in order: the first whose result the target code page holds
    // wins (the general tables prefer forms BIG5 lacks, such as 爲 for 为; the Taiwan
    // tables give the ones it has).
    Mapper(const char* from_charset, const char* to_charset,
           std::initializer_list<const char*> opencc_configs)
        : decoder_("UTF-8", from_charset), encoder_(to_charset, "UTF-8") {
        RequireIconv(decoder_, "UTF-8", from_charset);
        RequireIconv(encoder_, to_charset, "UTF-8");
        for (const char* config : opencc_configs)
            opencc_.push_back(std::make_unique<OpenCC>(config));
    }

    // Further candidates after the conversions: the own forms, then every related form; and
    // codes that are taken only when no candidate has a code outside them.
    void AddFallbacks(const tools::CharacterForms* forms,
                      std::span<const std::pair<const char*, const char*>> own,
                      bool (*avoid)(int)) {
        forms_ = forms;
        own_ = own;
        avoid_ = avoid;
    }

    int Map(int code) {
        const char pair[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
        const auto ch = decoder_.Convert(std::string_view(pair, 2));
        if (!ch || !IsOneCodePoint(*ch)) return 0;
        std::vector<std::string> candidates;
        for (const auto& opencc : opencc_)
            candidates.push_back(opencc->Convert(*ch));
        for (const auto& [from, to] : own_)
            if (*ch == from) candidates.emplace_back(to);
        // A variant missing from the target code page: the unconverted character is still
        // better than falling back to the system conversion when it exists there.
        candidates.push_back(*ch);
        if (forms_ != nullptr) {
            for (std::string& form : forms_->Forms(*ch))
                candidates.push_back(std::move(form));
        }
        int avoided = 0;
        for (const std::string& candidate : candidates) {
            if (!IsOneCodePoint(candidate)) continue;
            const auto target = DoubleByteCode(encoder_, candidate);
            if (!target) continue;
            if (avoid_ == nullptr || !avoid_(*target)) return *target;
            if (avoided == 0) avoided = *target;
        }
        return avoided;
    }

  private:
    Iconv decoder_;
    Iconv encoder_;
    std::vector<std::unique_ptr<OpenCC>> opencc_;
    const tools::CharacterForms* forms_ = nullptr;
    std::span<const std::pair<const char*, const char*>> own_;
    bool (*avoid_)(int) = nullptr;
};

struct TableStats {
    int mapped = 0;
    int unmapped = 0;
    int holes = 0;
};

void AppendHex4(std::string& out, int value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kDigits[(value >> shift) & 0xF];
}

TableStats AppendTable(std::string& out, const char* prefix, const std::vector<int>& codes,
                       Mapper& mapper) {
    TableStats stats;
    for (const int code : codes) {
        out += prefix;
        if (code == -1) {
            out += "----=$0000\r\n";
            ++stats.holes;
            continue;
        }
        const int target = mapper.Map(code);
        AppendHex4(out, code);
        out += "=$";
        AppendHex4(out, target);
        out += "\r\n";
        ++(target != 0 ? stats.mapped : stats.unmapped);
    }
    return stats;
}

void WriteAll(const std::string& path, const std::string& text) {
    const bool to_stdout = path == "-";
    std::FILE* f = to_stdout ? stdout : std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        throw std::runtime_error("cannot create " + path + ": " + std::strerror(errno));
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    const bool closed = to_stdout ? std::fflush(f) == 0 : std::fclose(f) == 0;
    if (!written || !closed) throw std::runtime_error("cannot write " + path);
}

int Run(const std::string& output_path) {
    const auto start = std::chrono::steady_clock::now();
    const auto big5_codes = InvertIndex(Big5Index, kBig5TableSize, kBig5Holes);
    const auto gb_codes = InvertIndex(GbIndex, kGbTableSize, kGbHoles);

    std::string text;
    text.reserve(1024 * 1024);
    Mapper big5_to_gb("CP950", "CP936", {"t2s.json", "tw2s.json"});
    text += "[BIG5toGB]\r\n";
    const TableStats big5 = AppendTable(text, "BIG5", big5_codes, big5_to_gb);
    Mapper gb_to_big5("CP936", "CP950", {"s2t.json", "s2tw.json"});
    const tools::CharacterForms forms(KZ_OPENCC_DATA_DIR);
    gb_to_big5.AddFallbacks(&forms, kOwnBig5Forms, tools::IsBig5Extension);
    text += "[GBtoBIG5]\r\n";
    const TableStats gb = AppendTable(text, "GB", gb_codes, gb_to_big5);
    WriteAll(output_path, text);

    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    std::fprintf(stderr,
                 "BIG5->GB: %d mapped, %d unmapped, %d holes; GB->BIG5: %d mapped, %d unmapped, "
                 "%d holes; %zu bytes in %lld ms\n",
                 big5.mapped, big5.unmapped, big5.holes, gb.mapped, gb.unmapped, gb.holes,
                 text.size(), static_cast<long long>(ms));
    return 0;
}

}  // namespace
}  // namespace kz

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_language_table OUTPUT_FILE|-\n");
        return 2;
    }
    try {
        return kz::Run(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gen_language_table: %s\n", e.what());
        return 1;
    }
}
