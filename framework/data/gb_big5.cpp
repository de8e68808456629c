// The GB/BIG5 code tables and the table conversions.
#include "framework/data/gb_big5.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "framework/data/install_path.h"
#include "framework/data/keystone_ini.h"
#include "framework/data/libstrs.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/file_utils.h"
#include "platform/rtl/message_hook.h"

namespace kz {

int GBKLinearIndex(uint8_t a, uint8_t t) {
    if (((a >= 0xA1 && a <= 0xA9) || (a >= 0xB0 && a <= 0xF7)) && t >= 0xA1 && t <= 0xFE)
        return a * 94 + t - 15295;
    int r = t - 64;
    if (r < 0) return -1;
    if (a >= 0x81 && a <= 0xA0 && r <= 190) return r + a * 191 - 16461;
    if (a >= 0xAA && a <= 0xFE && r <= 96) return r + a * 97 - 2200;
    if (a >= 0xA8 && a <= 0xA9 && r <= 96) return r + a * 97 + 6239;
    return -1;
}

int Big5LinearIndex(uint8_t a, uint8_t t) {
    if (t >= 0x40 && t <= 0x7E) return a * 157 + t - 25341;
    if (t >= 0xA1 && t <= 0xFE) return a * 157 + t - 25375;
    return -1;
}

bool TGBBig5Tables::LoadFromFile(const std::string& path) {
    std::string text;
    big5ToGB_.clear();
    gbToBig5_.clear();
    gbPairs_.clear();
    big5Pairs_.clear();
    if (!ReadFileText(path, text)) return false;
    LoadFromText(text);
    return true;
}

void TGBBig5Tables::LoadFromText(std::string_view text) {
    big5ToGB_.clear();
    gbToBig5_.clear();
    big5ToGB_.reserve(14758);
    gbToBig5_.reserve(22729);
    size_t i = 0;
    while (i < text.size()) {
        size_t e = text.find('\n', i);
        if (e == std::string_view::npos) e = text.size();
        std::string_view line = text.substr(i, e - i);
        i = e + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '[') continue;
        bool big5 = line.substr(0, 4) == "BIG5";
        if (!big5 && line.substr(0, 2) != "GB") continue;
        // The value is the second "="-separated field.
        size_t eq = line.find('=');
        std::string_view value;
        if (eq != std::string_view::npos) {
            value = line.substr(eq + 1);
            value = value.substr(0, value.find('='));
        }
        (big5 ? big5ToGB_ : gbToBig5_).push_back(HexCode4(value));
    }
    BuildPairTables();
}

namespace {

// Pair-table values besides codes: what the loop does with a pair that has no code. No usable
// code is this small (Usable gives 0 for a code whose bytes are both blanks or controls).
constexpr uint16_t kSystem = 0;    // convert the pair through the system code pages
constexpr uint16_t kCopyLead = 1;  // not a pair: the lead byte is copied and the scan goes on
constexpr uint16_t kByte80 = 2;    // BIG5 A3E1 becomes the single byte 0x80

// A table entry is usable unless both of its bytes are blanks or control characters.
uint16_t Usable(uint16_t code) {
    return ((code >> 8) <= ' ' && (code & 0xFF) <= ' ') ? 0 : code;
}

// The pair table of a direction: entries by pair code (lead << 8 | trail), with the rules for
// pairs that are no codes folded in, so that the loop makes one lookup per pair.
std::vector<uint16_t> PairTable(const std::vector<uint16_t>& table, bool big5) {
    std::vector<uint16_t> pairs(65536, kSystem);
    for (unsigned a = 0x80; a <= 0xFF; ++a) {
        for (unsigned t = 0; t <= 0xFF; ++t) {
            const auto lead = static_cast<uint8_t>(a);
            const auto trail = static_cast<uint8_t>(t);
            const int i = big5 ? Big5LinearIndex(lead, trail) : GBKLinearIndex(lead, trail);
            uint16_t& entry = pairs[a << 8 | t];
            if (i >= 0 && i < static_cast<int>(table.size()))
                entry = Usable(table[static_cast<size_t>(i)]);
            // GB: a lead byte before 0x7F stands alone. BIG5: only the two trail ranges
            // make a pair, and A3E1 (the euro sign) stands for the byte 0x80.
            if (!big5 && t == 0x7F) entry = kCopyLead;
            if (big5 && !((t >= 0x40 && t <= 0x7E) || (t >= 0xA1 && t <= 0xFE))) entry = kCopyLead;
            if (big5 && a == 0xA3 && t == 0xE1) entry = kByte80;
        }
    }
    return pairs;
}

const std::vector<uint16_t>& EmptyPairs(bool big5) {
    static const std::vector<uint16_t> gb = PairTable({}, false);
    static const std::vector<uint16_t> b5 = PairTable({}, true);
    return big5 ? b5 : gb;
}

// Output of the conversion loops. Every path but two writes at most as many bytes as it
// reads, so room for the rest of the input is enough; the byte 0x80 (one byte becoming two)
// and the system conversion make room for themselves.
class Output {
  public:
    explicit Output(size_t inputSize) : buffer_(inputSize + 16, '\0'), at_(buffer_.data()) {}
    char* at() { return at_; }
    void Advance(char* to) { at_ = to; }
    // Room for `extra` more bytes beyond one per remaining input byte.
    void Reserve(size_t remaining, size_t extra) {
        const size_t used = static_cast<size_t>(at_ - buffer_.data());
        if (used + remaining + extra + 16 <= buffer_.size()) return;
        buffer_.resize(std::max(buffer_.size() * 2, used + remaining + extra + 16));
        at_ = buffer_.data() + used;
    }
    std::string Take() {
        buffer_.resize(static_cast<size_t>(at_ - buffer_.data()));
        return std::move(buffer_);
    }

  private:
    std::string buffer_;
    char* at_;
};

// The conversion loop of both directions. ASCII goes through in runs of eight bytes at a time;
// each double-byte pair costs one lookup.
std::string Convert(std::string_view s, const uint16_t* pairs, bool big5) {
    Output out(s.size());
    const char* p = s.data();
    const char* const end = p + s.size();
    char* o = out.at();
    while (p < end) {
        const auto a = static_cast<uint8_t>(*p);
        if (a < 0x80) {
            uint64_t word;
            while (end - p >= 8) {
                std::memcpy(&word, p, 8);
                if (word & 0x8080808080808080ull) break;
                std::memcpy(o, p, 8);
                o += 8;
                p += 8;
            }
            while (p < end && static_cast<uint8_t>(*p) < 0x80)
                *o++ = *p++;
            continue;
        }
        if (!big5 && a == 0x80) {
            out.Advance(o);
            out.Reserve(static_cast<size_t>(end - p), 1);
            o = out.at();
            *o++ = '\xA3';
            *o++ = '\xE1';
            ++p;
            continue;
        }
        if (end - p < 2) {
            *o++ = *p++;
            continue;
        }
        const uint16_t code = pairs[a << 8 | static_cast<uint8_t>(p[1])];
        if (code > kByte80) {
            o[0] = static_cast<char>(code >> 8);
            o[1] = static_cast<char>(code & 0xFF);
            o += 2;
            p += 2;
        } else if (code == kCopyLead) {
            *o++ = *p++;
        } else if (code == kByte80) {
            *o++ = '\x80';
            p += 2;
        } else {
            const std::string converted =
                UnicodeToCodePage(CodePageToUnicode(std::string_view(p, 2), big5 ? CP_BIG5 : CP_GB),
                                  big5 ? CP_GB : CP_BIG5);
            out.Advance(o);
            out.Reserve(static_cast<size_t>(end - p), converted.size());
            o = out.at();
            o = std::copy(converted.begin(), converted.end(), o);
            p += 2;
        }
    }
    out.Advance(o);
    return out.Take();
}

}  // namespace

void TGBBig5Tables::BuildPairTables() {
    gbPairs_ = PairTable(gbToBig5_, false);
    big5Pairs_ = PairTable(big5ToGB_, true);
}

std::string TGBBig5Tables::GBToBig5(std::string_view s) const {
    return Convert(s, (gbPairs_.empty() ? EmptyPairs(false) : gbPairs_).data(), false);
}

std::string TGBBig5Tables::Big5ToGB(std::string_view s) const {
    return Convert(s, (big5Pairs_.empty() ? EmptyPairs(true) : big5Pairs_).data(), true);
}

std::string TGBBig5Tables::FindTableFile() {
    return FindTableFile(GetModuleDirectory());
}

std::string TGBBig5Tables::FindTableFile(const std::string& programDir) {
    std::string clientPath;
    {
        TKeystoneIniC ini;
        clientPath = ini.ClientPath;
    }
    for (const std::string& dir : {clientPath, programDir, SharedDataDirectory(programDir)}) {
        if (dir.empty()) continue;
        std::string path = IncludeTrailingPathDelimiter(dir) + "Language";
        if (FileExists(path)) return path;
    }
    return {};
}

const TGBBig5Tables& TGBBig5Tables::Installed() {
    static TGBBig5Tables tables;
    static std::once_flag once;
    std::call_once(once, [] {
        std::string path = FindTableFile();
        if (path.empty() || !tables.LoadFromFile(path)) ShowMessage("Can't find file Language !!");
    });
    return tables;
}

std::string GBToBig5(std::string_view gb) {
    return TGBBig5Tables::Installed().GBToBig5(gb);
}
std::string Big5ToGB(std::string_view big5) {
    return TGBBig5Tables::Installed().Big5ToGB(big5);
}

}  // namespace kz
