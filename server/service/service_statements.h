// Statements the service accepts as text from clients beyond single SELECTs: the one write it
// knows, the removal of a record's attachment rows, is recognised and re-issued with bound
// values; anything else is refused.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kz {

struct TAttachmentDelete {
    std::string Parent;     // program
    std::string CompanyID;  // company
    std::string KeyValues;  // the record's key values joined with "||"
};

// Recognises " DELETE FROM ATTACH WHERE Parent = '...' AND CompanyID = '...' AND KeyValues =
// '...' " (keywords and names without regard to case, any blanks, an optional ";");
// nullopt for any other text.
std::optional<TAttachmentDelete> ParseAttachmentDelete(std::string_view sql);

// The next serial after the used ones: values are the serials already stored, prefix the
// text every serial starts with, width the number of digits after it (0: as many as the
// longest used one, at least one). nullopt when the next number does not fit the width.
std::optional<std::string> NextSerial(const std::vector<std::string>& used,
                                      const std::string& prefix, int width);

// A user setting as it is stored: the section (the document element's name) and the whole XML
// text of the section.
struct TUserSetting {
    std::string Section;
    std::string Content;
};

// Limits of user settings: what a client may store in one section, and how deep a path goes.
constexpr size_t kMaxUserSetting = 1 << 20;
constexpr size_t kMaxSettingDepth = 32;

// The section after writing value at path ("Section/Child/..." or "." for a whole section
// given as an XML document) into the stored text of that section (empty, or damaged: started
// afresh). Raises Exception for a path or document that is not a setting, or one too large.
TUserSetting ComposeUserSetting(const std::string& stored, const std::string& path,
                                const std::string& value);
// The section a path names (its first part); Exception when it is not a setting path.
std::string SettingSection(const std::string& path);

}  // namespace kz
