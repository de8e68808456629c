// Code pages through iconv, with one cached conversion descriptor per direction and thread.
#include "platform/rtl/codepage.h"

#include <iconv.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <memory>

#include "platform/rtl/sysutils.h"

namespace kz {

namespace {

// 0 means no override. Both settings are process-wide atomics that any thread may read.
std::atomic<int> acpOverride{0};
std::atomic<bool> big5RoundTrip{false};

class Converter {
  public:
    // iconv_open returns (iconv_t)-1 on failure; the object is still made and ok() reports the
    // failure, so a failed pair is cached like a good one.
    Converter(const std::string& to, const std::string& from)
        : cd_(iconv_open(to.c_str(), from.c_str())) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts all of in; on an unconvertible or malformed sequence writes '?' and skips
    // `skip(in, pos)` bytes. Returns false only when the descriptor is unusable.
    template <class Skip>
    bool Run(std::string_view in, std::string& out, Skip skip) {
        if (!ok()) return false;
        // Resetting the shift state first keeps state left by an earlier call on this cached
        // descriptor out of this one.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        out.clear();
        out.reserve(in.size() * 2 + 8);
        char buffer[4096];
        size_t pos = 0;
        while (pos < in.size()) {
            char* src = const_cast<char*>(in.data() + pos);
            size_t srcLeft = in.size() - pos;
            char* dst = buffer;
            size_t dstLeft = sizeof buffer;
            // Output goes through a 4096-byte buffer; E2BIG only means the buffer filled, so the
            // loop appends what it has and continues from the new position.
            size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            out.append(buffer, static_cast<size_t>(dst - buffer));
            pos = in.size() - srcLeft;
            if (r == static_cast<size_t>(-1) && errno != E2BIG) {
                out += '?';
                // Any other error means the input at pos is invalid or cut short; skipping at
                // least one byte guarantees progress, and the state is reset before going on.
                pos += std::max<size_t>(1, skip(in, pos));
                iconv(cd_, nullptr, nullptr, nullptr, nullptr);
            }
        }
        return true;
    }

  private:
    iconv_t cd_;
};

Converter& GetConverter(int to, int from) {
    // Each thread has its own cache keyed by (to, from), since an iconv descriptor keeps state;
    // entries live until the thread ends, so the returned reference stays valid.
    thread_local std::map<std::pair<int, int>, std::unique_ptr<Converter>> cache;
    auto& slot = cache[{to, from}];
    if (!slot) slot = std::make_unique<Converter>(CodePageName(to), CodePageName(from));
    return *slot;
}

size_t Utf8Skip(std::string_view s, size_t pos) {
    // Skips what Utf8Offset counts as one character, so one bad UTF-8 character becomes one '?'.
    return Utf8Offset(s.substr(pos), 1);
}

size_t ByteSkip(std::string_view, size_t) {
    // In legacy input, each '?' stands for one skipped byte.
    return 1;
}

}  // namespace

int GetACP() {
    if (int o = acpOverride.load()) return o;
    // The variable counts only when it parses, is positive and iconv can convert from it;
    // otherwise the result is 936.
    if (const char* env = std::getenv("KZN_ACP")) {
        int cp;
        if (TryStrToInt(env, cp) && cp > 0 && IsCodePageSupported(cp)) return cp;
    }
    return CP_GB;
}

void SetACPOverride(int codePage) {
    acpOverride.store(codePage);
}

std::string CodePageName(int codePage) {
    switch (codePage) {
        case CP_UTF8:
            return "UTF-8";
        case 20127:
            return "ASCII";
        case 28591:
            return "ISO-8859-1";
        default:
            // For example, 950 becomes "CP950".
            return "CP" + std::to_string(codePage);
    }
}

bool IsCodePageSupported(int codePage) {
    if (codePage == CP_UTF8) return true;
    return GetConverter(CP_UTF8, codePage).ok();
}

void SetBig5RoundTrip(bool enabled) {
    big5RoundTrip.store(enabled);
}
bool Big5RoundTripEnabled() {
    return big5RoundTrip.load();
}

char32_t Big5RoundTripCodePoint(uint8_t lead, uint8_t trail) {
    // First range: lead 0x81 with trail 0x80 gives (0x80 + 0x20) * 256 + 0x01 = 0xA001, and lead
    // 0xFE with trail 0xA0 gives 0xC07E.
    if (lead >= 0x81 && trail >= 0x80 && trail <= 0xA0)
        return static_cast<char32_t>((trail + 0x20) * 256 + (lead - 0x80));
    // Second range: trail 0xC0 gives 0xC101 and trail 0xFE gives 0xC13F; trail 0xE0 is left out,
    // so 0xC121 is never produced.
    if (lead == 0xA3 && ((trail >= 0xC0 && trail <= 0xDF) || (trail >= 0xE1 && trail <= 0xFE)))
        return static_cast<char32_t>(0xC100 + (trail - 0xBF));
    return 0;
}

bool Big5RoundTripBytes(char32_t u, uint8_t& lead, uint8_t& trail) {
    unsigned low = u & 0xFF;
    // Inverse of the first range: 0xA001 has low byte 1, which gives lead 0x81 and trail 0xA0 -
    // 0x20 = 0x80.
    if (u >= 0xA001 && u <= 0xC07E && low >= 1 && low <= 126) {
        lead = static_cast<uint8_t>(low + 0x80);
        trail = static_cast<uint8_t>((u >> 8) - 0x20);
        return true;
    }
    if ((u >= 0xC101 && u <= 0xC120) || (u >= 0xC122 && u <= 0xC13F)) {
        lead = 0xA3;
        trail = static_cast<uint8_t>(low + 0xBF);
        return true;
    }
    return false;
}

namespace {

bool RoundTripApplies(int codePage) {
    return codePage == CP_BIG5 && Big5RoundTripEnabled();
}

// Three bytes are enough because every code point of the mapping is below 0x10000.
void AppendUtf8(std::string& out, char32_t u) {
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

// Decodes the code point of a three-byte UTF-8 sequence at i (the only length the mapping's
// code points have); 0 otherwise.
char32_t ThreeByteCodePoint(std::string_view s, size_t i) {
    if (i + 3 > s.size()) return 0;
    auto b0 = static_cast<uint8_t>(s[i]), b1 = static_cast<uint8_t>(s[i + 1]),
         b2 = static_cast<uint8_t>(s[i + 2]);
    if ((b0 & 0xF0) != 0xE0 || (b1 & 0xC0) != 0x80 || (b2 & 0xC0) != 0x80) return 0;
    return static_cast<char32_t>(((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F));
}

// Declared ahead because the round-trip walkers below call them before their definitions.
std::string EncodePlain(std::string_view utf8, int codePage);
std::string DecodePlain(std::string_view bytes, int codePage);

// Both directions walk the text, hand the ordinary runs to iconv and map the special pairs.
std::string EncodeRoundTrip(std::string_view utf8) {
    std::string out;
    // run marks the start of ordinary text not yet converted, which goes through iconv before each
    // mapped pair is written: "a" followed by U+A001 gives EncodePlain("a") and then 0x81 0x80.
    size_t run = 0, i = 0;
    while (i < utf8.size()) {
        uint8_t lead, trail;
        char32_t u = ThreeByteCodePoint(utf8, i);
        if (u && Big5RoundTripBytes(u, lead, trail)) {
            out += EncodePlain(utf8.substr(run, i - run), CP_BIG5);
            out += static_cast<char>(lead);
            out += static_cast<char>(trail);
            i += 3;
            run = i;
        } else {
            i += Utf8Offset(utf8.substr(i), 1);
        }
    }
    out += EncodePlain(utf8.substr(run), CP_BIG5);
    return out;
}

std::string DecodeRoundTrip(std::string_view bytes) {
    std::string out;
    size_t run = 0, i = 0;
    while (i < bytes.size()) {
        auto lead = static_cast<uint8_t>(bytes[i]);
        // Bytes up to 0x80 stand alone, and a final byte has no trail; both stay in the run for
        // iconv.
        if (lead <= 0x80 || i + 1 >= bytes.size()) {
            ++i;
            continue;
        }
        char32_t u = Big5RoundTripCodePoint(lead, static_cast<uint8_t>(bytes[i + 1]));
        if (u) {
            out += DecodePlain(bytes.substr(run, i - run), CP_BIG5);
            AppendUtf8(out, u);
            run = i + 2;
        }
        // Any other byte starts a pair, so both bytes are stepped over even when the pair is
        // unmapped; this keeps a trail byte from being read as a lead.
        i += 2;
    }
    out += DecodePlain(bytes.substr(run), CP_BIG5);
    return out;
}

}  // namespace

std::string UnicodeToCodePage(std::string_view utf8, int codePage) {
    // The mapping is used only for 950 while it is enabled; every other page goes straight to
    // iconv.
    if (RoundTripApplies(codePage)) return EncodeRoundTrip(utf8);
    return EncodePlain(utf8, codePage);
}

std::string CodePageToUnicode(std::string_view bytes, int codePage) {
    if (RoundTripApplies(codePage)) return DecodeRoundTrip(bytes);
    return DecodePlain(bytes, codePage);
}

namespace {

std::string EncodePlain(std::string_view utf8, int codePage) {
    // UTF-8 to UTF-8 returns the input unchanged and unchecked; an unusable descriptor also
    // returns the input unchanged.
    if (codePage == CP_UTF8) return std::string(utf8);
    std::string out;
    if (!GetConverter(codePage, CP_UTF8).Run(utf8, out, Utf8Skip)) return std::string(utf8);
    return out;
}

std::string DecodePlain(std::string_view bytes, int codePage) {
    if (codePage == CP_UTF8) return std::string(bytes);
    std::string out;
    if (!GetConverter(CP_UTF8, codePage).Run(bytes, out, ByteSkip)) return std::string(bytes);
    return out;
}

}  // namespace

std::string ConvertCodePage(std::string_view bytes, int fromCodePage, int toCodePage) {
    std::string out;
    bool failed = false;
    // Any unconvertible sequence sets failed, and the whole result is then empty instead of
    // holding '?'.
    auto fail = [&](std::string_view, size_t) {
        failed = true;
        return size_t{1};
    };
    if (!GetConverter(toCodePage, fromCodePage).Run(bytes, out, fail) || failed) return {};
    return out;
}

}  // namespace kz
