// Settings a client writes into its user-defined sections: stored text, path and value from the
// input (split at the first two NUL bytes). Either a section whose text reads back as XML with
// the section as its document element, or Exception; never a crash.
#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/rtl/exceptions.h"
#include "server/service/service_statements.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t a = input.find('\0');
    size_t b = a == std::string::npos ? std::string::npos : input.find('\0', a + 1);
    std::string stored = input.substr(0, a);
    std::string path = a == std::string::npos ? "." : input.substr(a + 1, b - a - 1);
    std::string value = b == std::string::npos ? std::string() : input.substr(b + 1);
    try {
        kz::TUserSetting s = kz::ComposeUserSetting(stored, path, value);
        pugi::xml_document doc;
        if (!doc.load_buffer(s.Content.data(), s.Content.size()) || !doc.document_element() ||
            s.Section != doc.document_element().name())
            std::abort();
        if (s.Content.size() > kz::kMaxUserSetting) std::abort();
    } catch (const kz::Exception&) {
    }
    return 0;
}
