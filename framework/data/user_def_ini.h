// TUserDefIni: the local settings file "UserDef.ini" in the client directory, which keeps the
// user's default print format per report and record key.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/rtl/string_list.h"

namespace kz {

class TUserDefIni {
  public:
    // The section of the default print formats.
    static constexpr const char* kSection = "VoucherFormatDef";
    // What a key without a default format answers, and the format that removes a default.
    static constexpr const char* kNoFormat = "<New>";
    // A file larger than this is not read (nor rewritten): it is no settings file of ours.
    static constexpr std::uintmax_t kMaxFileSize = 4u << 20;

    // "UserDef.ini" in the client directory of the configuration; loads it.
    TUserDefIni();
    // The given file; loads it.
    explicit TUserDefIni(std::string fileName);

    // "key=value" lines of the section, as last loaded; owned.
    std::unique_ptr<TStringList> Entries;
    // Empty when no client directory is configured.
    std::string FileName;

    // Reads the section again; a missing, unreadable or oversized file gives no entries.
    void Load();
    // The default format of the report for the record key value, or "<New>".
    std::string GetDefaultFormat(const std::string& report, const std::string& keyValue) const;
    // Stores the default format ("<New>", in any case, removes it), then loads again. Raises
    // when the file cannot be written or a text cannot be kept on one line of it.
    void SetDefaultFormat(const std::string& report, const std::string& keyValue,
                          const std::string& format);
    void DeleteDefaultFormat(const std::string& report, const std::string& keyValue);

    // The file's key of a report and record key value: "report_key" with every "=" written as
    // "$EQUAL$" and the blanks around it dropped, as the file keeps it.
    static std::string EntryKey(const std::string& report, const std::string& keyValue);

  private:
    // Raises unless the file may be rewritten.
    void CheckWritable() const;
};

}  // namespace kz
