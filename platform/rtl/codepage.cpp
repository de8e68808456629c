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

std::atomic<int> acpOverride{0};

class Converter {
  public:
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
            size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            out.append(buffer, static_cast<size_t>(dst - buffer));
            pos = in.size() - srcLeft;
            if (r == static_cast<size_t>(-1) && errno != E2BIG) {
                out += '?';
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
    thread_local std::map<std::pair<int, int>, std::unique_ptr<Converter>> cache;
    auto& slot = cache[{to, from}];
    if (!slot) slot = std::make_unique<Converter>(CodePageName(to), CodePageName(from));
    return *slot;
}

size_t Utf8Skip(std::string_view s, size_t pos) {
    return Utf8Offset(s.substr(pos), 1);
}

size_t ByteSkip(std::string_view, size_t) {
    return 1;
}

}  // namespace

int GetACP() {
    if (int o = acpOverride.load()) return o;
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
            return "CP" + std::to_string(codePage);
    }
}

bool IsCodePageSupported(int codePage) {
    if (codePage == CP_UTF8) return true;
    return GetConverter(CP_UTF8, codePage).ok();
}

std::string UnicodeToCodePage(std::string_view utf8, int codePage) {
    if (codePage == CP_UTF8) return std::string(utf8);
    std::string out;
    if (!GetConverter(codePage, CP_UTF8).Run(utf8, out, Utf8Skip)) return std::string(utf8);
    return out;
}

std::string CodePageToUnicode(std::string_view bytes, int codePage) {
    if (codePage == CP_UTF8) return std::string(bytes);
    std::string out;
    if (!GetConverter(CP_UTF8, codePage).Run(bytes, out, ByteSkip)) return std::string(bytes);
    return out;
}

std::string ConvertCodePage(std::string_view bytes, int fromCodePage, int toCodePage) {
    std::string out;
    bool failed = false;
    auto fail = [&](std::string_view, size_t) {
        failed = true;
        return size_t{1};
    };
    if (!GetConverter(toCodePage, fromCodePage).Run(bytes, out, fail) || failed) return {};
    return out;
}

}  // namespace kz
