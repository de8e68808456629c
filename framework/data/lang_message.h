// Language directories and message texts from the per-class language files.
#pragma once

#include <string>
#include <string_view>

namespace kz {

// install directory + "MultiLanguage/" + CHS|CHT|ENG + "/" for the reader's UI code page;
// empty for an unmapped code page or a directory that does not exist.
void GetLanguageDir(bool serverSide, std::string& dir);
std::string GetLanguageDir(bool serverSide);

// The attribute Msg of the first element named messageId in GetLanguageDir + unitName +
// ".Lng"; def whenever the file, the element or the XML is missing or broken.
void GetLangMessage(bool serverSide, std::string_view unitName, std::string_view messageId,
                    std::string& text, std::string_view def);
std::string GetLangMessage(bool serverSide, std::string_view unitName, std::string_view messageId,
                           std::string_view def);

}  // namespace kz
