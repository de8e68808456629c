// Display dates in every kind and with the common separators must parse to a neutral value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/data/libstrs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    int kind = data[0] % 7;
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    for (const char* sep : {"/", "-", "", "年"}) {
        std::string d8 = kz::DateTextToDate8(text, kind, sep);
        if (d8 != "0" && d8.size() < 8) std::abort();
        kz::TDateTime d = kz::ParseDateByKind(text, kind, sep);
        (void)kz::FormatDateByKind(kind, sep, d);
        (void)kz::IsValidDate8(d8);
        (void)kz::StrToDate8(text);
        (void)kz::StrToDateTime17(text);
    }
    (void)kz::AddTimes(text, text, 1);
    return 0;
}
