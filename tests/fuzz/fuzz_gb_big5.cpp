// Feeds arbitrary bytes through both table conversions.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/data/gb_big5.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const kz::TGBBig5Tables tables = [] {
        kz::TGBBig5Tables t;
        t.LoadFromFile(KZ_SOURCE_DIR "/data/Language");
        return t;
    }();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string big5 = tables.GBToBig5(text);
    std::string gb = tables.Big5ToGB(text);
    // Every input byte yields at least one output byte (pairs yield at least one too).
    if (big5.size() < size / 2 || gb.size() < size / 2) std::abort();
    return 0;
}
