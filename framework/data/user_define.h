// The user's own settings kept on the server ("GetUserDefine" / "SetUserDefine" through the
// broker's counter): a section is an XML document whose elements hold "True" or "False".
#pragma once

#include <string>

namespace kz {

class TBrokers;

// Program code that stands for every program of the user.
inline constexpr const char* kEveryProgram = "********************";

// The element key below the document element of the section: true exactly when its text is
// "True"; def when there is no such element, no broker, or anything fails.
bool ReadUserDefine(TBrokers* brokers, const std::string& program, const std::string& section,
                    const std::string& key, bool def);
// Stores "True" or "False" under "section/key"; false when the broker could not store it.
bool WriteUserDefine(TBrokers* brokers, const std::string& program, const std::string& section,
                     const std::string& key, bool value);

}  // namespace kz
