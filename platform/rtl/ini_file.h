// INI files with the profile semantics: case-insensitive sections and keys, file order kept,
// a missing or unreadable file reads as empty, writing creates the file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/string_list.h"

namespace kz {

class TIniFile {
  public:
    // Reads the file at once; later writes update both the file and this object.
    explicit TIniFile(std::string fileName);

    const std::string& FileName() const { return fileName_; }

    // A key that is present gives its value (blanks around it and one pair of surrounding
    // quotes removed), even when that is empty; an absent key gives the default.
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view def) const;
    // The value read as an integer (decimal, "$" or "0x" hexadecimal); the default otherwise.
    int ReadInteger(std::string_view section, std::string_view key, int def) const;
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;
    // Key names of the section in file order.
    void ReadSection(std::string_view section, TStrings& keys) const;
    // "name=value" lines of the section in file order.
    void ReadSectionValues(std::string_view section, TStrings& lines) const;
    void ReadSections(TStrings& sections) const;
    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;

    // Writes go to the file at once (EInOutError when it cannot be written).
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int value);
    void WriteBool(std::string_view section, std::string_view key, bool value);
    void EraseSection(std::string_view section);
    void DeleteKey(std::string_view section, std::string_view key);

  private:
    struct Line {
        std::string raw;      // the line as it stands in the file
        std::string section;  // for section headers
        std::string key;      // for key lines
        std::string value;
        enum class Kind { Other, Section, Key } kind = Kind::Other;
    };
    void Parse(std::string_view text);
    void Reload();
    void Save() const;
    // Index of the section header line, -1 when absent.
    int FindSection(std::string_view section) const;
    // Index of the key line in the section starting after header index s, -1 when absent.
    int FindKey(int s, std::string_view key) const;
    int SectionEnd(int s) const;

    std::string fileName_;
    std::vector<Line> lines_;
};

}  // namespace kz
