// Reading and writing one True/False user setting through the broker.
#include "framework/data/user_define.h"

#include <pugixml.hpp>

#include "framework/data/brokers.h"
#include "platform/rtl/sysutils.h"

namespace kz {

// Asks the broker's "GetUserDefine" counter for the section's XML, passing company, user, program
// and section, then looks for the key element directly below the document element. A blank answer,
// XML that does not parse, a missing element, no broker or a thrown exception all give def.
bool ReadUserDefine(TBrokers* brokers, const std::string& program, const std::string& section,
                    const std::string& key, bool def) {
    if (!brokers) return def;
    try {
        const std::string text = VarToStr(brokers->GetCounter(
            "GetUserDefine", VarArrayOf({Variant(brokers->CompanyID), Variant(brokers->UserID),
                                         Variant(program), Variant(section)})));
        if (Trim(text).empty()) return def;
        pugi::xml_document doc;
        if (!doc.load_buffer(text.data(), text.size())) return def;
        const pugi::xml_node node = doc.document_element().child(key.c_str());
        if (!node) return def;
        // Only the exact text "True" counts as true, so "true", "1" or a padded "True " give false
        // rather than def.
        return std::string(node.text().as_string()) == "True";
    } catch (const std::exception&) {
        return def;
    }
}

// Sends the key as "section/key" with the text "True" or "False". An Empty answer, a false answer,
// no broker or an exception all count as not stored.
bool WriteUserDefine(TBrokers* brokers, const std::string& program, const std::string& section,
                     const std::string& key, bool value) {
    if (!brokers) return false;
    try {
        const Variant answer = brokers->GetCounter(
            "SetUserDefine",
            VarArrayOf({Variant(brokers->CompanyID), Variant(brokers->UserID), Variant(program),
                        Variant(section + "/" + key), Variant(value ? "True" : "False")}));
        return !answer.IsEmpty() && answer.AsBoolean();
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace kz
