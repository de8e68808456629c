// Stored password text of any shape decodes to a text; encoding then decoding gives it back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/data/libstrs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)kz::DecodeSQLSa(text);
    if (!text.empty() && text != kz::kEmptyPasswordMarker &&
        kz::DecodeSQLSa(kz::EncodePassword(text)) != text)
        std::abort();
    return 0;
}
