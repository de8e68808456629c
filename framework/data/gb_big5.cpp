// The GB/BIG5 code tables and the table conversions.
#include "framework/data/gb_big5.h"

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

// A table entry is usable unless both of its bytes are blanks or control characters.
uint16_t Usable(uint16_t code) {
    return ((code >> 8) <= ' ' && (code & 0xFF) <= ' ') ? 0 : code;
}

void FillPairs(const std::vector<uint16_t>& table, int (*index)(uint8_t, uint8_t),
               std::vector<uint16_t>& pairs) {
    pairs.assign(65536, 0);
    for (unsigned a = 0x80; a <= 0xFF; ++a) {
        for (unsigned t = 0; t <= 0xFF; ++t) {
            int i = index(static_cast<uint8_t>(a), static_cast<uint8_t>(t));
            if (i >= 0 && i < static_cast<int>(table.size()))
                pairs[a << 8 | t] = Usable(table[static_cast<size_t>(i)]);
        }
    }
}

// Output buffer for the conversion loops: every input byte yields at most two output bytes,
// except through the system fallback, which checks for room itself.
class Output {
  public:
    explicit Output(size_t inputSize) : buffer_(inputSize * 2 + 8, '\0'), at_(0) {}
    void Put(char c) { buffer_[at_++] = c; }
    void Put2(uint16_t code) {
        buffer_[at_++] = static_cast<char>(code >> 8);
        buffer_[at_++] = static_cast<char>(code & 0xFF);
    }
    void Copy(const char* p, size_t n) {
        std::memcpy(&buffer_[at_], p, n);
        at_ += n;
    }
    void System(std::string_view pair, int from, int to) {
        std::string converted = UnicodeToCodePage(CodePageToUnicode(pair, from), to);
        if (at_ + converted.size() + 8 > buffer_.size()) buffer_.resize(buffer_.size() * 2 + 16);
        Copy(converted.data(), converted.size());
    }
    std::string Take() {
        buffer_.resize(at_);
        return std::move(buffer_);
    }

  private:
    std::string buffer_;
    size_t at_;
};

// Copies a run of ASCII bytes starting at i; returns the index after it.
size_t CopyAscii(std::string_view s, size_t i, Output& out) {
    size_t j = i;
    while (j < s.size() && static_cast<uint8_t>(s[j]) < 0x80)
        ++j;
    out.Copy(s.data() + i, j - i);
    return j;
}

}  // namespace

void TGBBig5Tables::BuildPairTables() {
    FillPairs(gbToBig5_, GBKLinearIndex, gbPairs_);
    FillPairs(big5ToGB_, Big5LinearIndex, big5Pairs_);
}

std::string TGBBig5Tables::GBToBig5(std::string_view s) const {
    Output out(s.size());
    size_t i = 0, n = s.size();
    while (i < n) {
        auto a = static_cast<uint8_t>(s[i]);
        if (a < 0x80) {
            i = CopyAscii(s, i, out);
        } else if (a == 0x80) {
            out.Put2(0xA3E1);
            ++i;
        } else if (i + 1 < n && static_cast<uint8_t>(s[i + 1]) != 0x7F) {
            uint16_t code =
                gbPairs_.empty() ? 0 : gbPairs_[a << 8 | static_cast<uint8_t>(s[i + 1])];
            if (code)
                out.Put2(code);
            else
                out.System(s.substr(i, 2), CP_GB, CP_BIG5);
            i += 2;
        } else {
            out.Put(s[i++]);
        }
    }
    return out.Take();
}

std::string TGBBig5Tables::Big5ToGB(std::string_view s) const {
    Output out(s.size());
    size_t i = 0, n = s.size();
    while (i < n) {
        auto a = static_cast<uint8_t>(s[i]);
        auto t = i + 1 < n ? static_cast<uint8_t>(s[i + 1]) : 0;
        if (a < 0x80) {
            i = CopyAscii(s, i, out);
        } else if (i + 1 < n && ((t >= 0x40 && t <= 0x7E) || (t >= 0xA1 && t <= 0xFE))) {
            if (a == 0xA3 && t == 0xE1) {
                out.Put('\x80');
            } else if (uint16_t code = big5Pairs_.empty() ? 0 : big5Pairs_[a << 8 | t]) {
                out.Put2(code);
            } else {
                out.System(s.substr(i, 2), CP_BIG5, CP_GB);
            }
            i += 2;
        } else {
            out.Put(s[i++]);
        }
    }
    return out.Take();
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
