// Language directories and message texts.
#include "framework/data/lang_message.h"

#include "framework/data/generation.h"

#include <pugixml.hpp>

#include "framework/data/keystone_ini.h"
#include "platform/rtl/file_utils.h"

namespace kz {

void GetLanguageDir(bool serverSide, std::string& dir) {
    dir.clear();
    std::string installPath, codePage;
    // A full reader is built on each call, so each lookup reads the registry and setting file
    // again. Its install path already ends with a separator. For example, "/opt/kzn/" with UI
    // "950" gives "/opt/kzn/MultiLanguage/CHT/".
    if (serverSide) {
        TKeystoneIniS ini;
        installPath = ini.ServerPath;
        codePage = ini.UICodePage;
    } else {
        TKeystoneIniC ini;
        installPath = ini.ClientPath;
        codePage = ini.UICodePage;
    }
    std::string lang = LanguageCodeOf(codePage);
    if (lang.empty() || installPath.empty()) return;
    std::string candidate = installPath + "MultiLanguage/" + lang + "/";
    if (DirectoryExists(candidate)) dir = candidate;
}

std::string GetLanguageDir(bool serverSide) {
    std::string dir;
    GetLanguageDir(serverSide, dir);
    return dir;
}

namespace {

// Element names are XML names; anything else cannot be looked up (and must not reach XPath).
bool IsXmlName(std::string_view s) {
    if (s.empty()) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        // Digits, "-" and "." are allowed only after the first character, and bytes from 0x80 let
        // multibyte names pass. For example, "Msg1" passes while "1Msg" or "a/b" fails, so
        // messageId cannot change the shape of the query.
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80 ||
                  (i > 0 && ((c >= '0' && c <= '9') || c == '-' || c == '.'));
        if (!ok) return false;
    }
    return true;
}

}  // namespace

void GetLangMessage(bool serverSide, std::string_view unitName, std::string_view messageId,
                    std::string& text, std::string_view def) {
    // Set first so that every early return below yields def.
    text = std::string(def);
    // Generation 6 reads no language files: its texts are the fixed ones.
    if constexpr (kGeneration6) return;
    try {
        std::string dir = GetLanguageDir(serverSide);
        if (dir.empty() || !IsXmlName(messageId)) return;
        std::string file = dir + std::string(unitName) + ".Lng";
        if (!FileExists(file)) return;
        pugi::xml_document doc;
        if (!doc.load_file(file.c_str())) return;
        // For example, messageId "ErrNoData" gives "//ErrNoData/@Msg", and select_node takes the
        // first match in document order.
        std::string query = "//" + std::string(messageId) + "/@Msg";
        pugi::xpath_node node = doc.select_node(query.c_str());
        if (!node) return;
        // A node that is not an attribute carries no message text.
        text = node.attribute() ? node.attribute().value() : "";
    } catch (...) {
        // Any exception raised while finding the directory or reading the file falls back to def.
        text = std::string(def);
    }
}

std::string GetLangMessage(bool serverSide, std::string_view unitName, std::string_view messageId,
                           std::string_view def) {
    std::string text;
    GetLangMessage(serverSide, unitName, messageId, text, def);
    return text;
}

}  // namespace kz
