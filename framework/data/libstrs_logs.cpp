// Common routines: the alert and error logs.
#include "framework/data/install_path.h"
#include "framework/data/libstrs.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/file_utils.h"
#include "platform/rtl/sysutils.h"

namespace kz {

namespace {

// The "Log" folder below dir, created when missing; empty when it cannot be made.
std::string LogFolder(const std::string& dir) {
    // An empty dir falls back to the module's own directory.
    std::string base = dir.empty() ? GetModuleDirectory() : dir;
    std::string folder = IncludeTrailingPathDelimiter(base) + "Log/";
    // If the folder cannot be created, the result is empty, so AppendLine writes nothing and
    // reports false.
    return ForceDirectories(folder) ? folder : std::string();
}

bool AppendLine(const std::string& folder, const std::string& fileName, const std::string& line) {
    if (folder.empty()) return false;
    return AppendFileText(folder + fileName, line + "\n");
}

}  // namespace

// Period "M" gives one file per month, "Y" one per year, and anything else one per day. A name
// containing a dot gets no ".log" suffix. Any exception becomes a false return.
bool WriteAlertLog(std::string_view name, std::string_view text, std::string_view period) {
    try {
        TDateTime now = Now();
        const char* stamp = period == "M" ? "YYYYMM" : period == "Y" ? "YYYY" : "YYYYMMDD";
        std::string fileName = "Alert_" + std::string(name) + "_" + FormatDateTime(stamp, now);
        if (name.find('.') == std::string_view::npos) fileName += ".log";
        std::string line =
            "[" + FormatDateTime("YYYY/MM/DD hh:nn:ss:zzz", now) + "] " + std::string(text);
        return AppendLine(LogFolder(GetInstallPath()), fileName, line);
    } catch (...) {
        return false;
    }
}

// Always writes a daily file. The time stamp follows the default format settings, and the folder
// comes from GetInstallPathOrTemp.
bool WriteErrorLog(std::string_view text) {
    try {
        TDateTime now = Now();
        const TFormatSettings& fs = DefaultFormatSettings();
        std::string fileName = "Alert_FlowForge_" + FormatDateTime("YYYYMMDD", now) + ".log";
        std::string line = "[" + FormatDateTime(fs.ShortDateFormat + " " + fs.LongTimeFormat, now) +
                           "] " + std::string(text);
        return AppendLine(LogFolder(GetInstallPathOrTemp()), fileName, line);
    } catch (...) {
        return false;
    }
}

// Each part is a separate WriteErrorLog line: the dashed header, the per-type details, the count
// and the note. An EDBEngineError numbers its errors from 01, and its count is their number, 0
// when there are none. Every other type reports a count of 1.
void LogException(const std::exception* e, std::string_view context, std::string_view note) {
    try {
        std::string ctx = Trim(context);
        std::string dashes = "----------------------------------";
        // Emptiness is tested on the trimmed context, but the untrimmed one is printed.
        WriteErrorLog(dashes + (ctx.empty() ? "" : " on " + std::string(context) + " ") + dashes);
        if (e) {
            WriteErrorLog("讯息信息:");
            int count = 1;
            if (auto db = dynamic_cast<const EDBEngineError*>(e)) {
                count = 0;
                for (const auto& err : db->Errors) {
                    ++count;
                    WriteErrorLog(Format("EDBEngineError Error %.2d: Code: %d, Message: %s",
                                         {count, err.ErrorCode, err.Message}));
                }
            } else if (auto w = dynamic_cast<const EWin32Error*>(e)) {
                WriteErrorLog(Format("EWin32Error Error %.2d: Code: %d, Message: %s",
                                     {1, static_cast<long long>(w->ErrorCode), w->Message()}));
            } else if (auto io = dynamic_cast<const EInOutError*>(e)) {
                WriteErrorLog(Format("EInOutError Error %.2d: Code: %d, Message: %s",
                                     {1, io->ErrorCode, io->Message()}));
            } else {
                // Exceptions outside the framework's own hierarchy are labelled "std::exception".
                auto kzE = dynamic_cast<const Exception*>(e);
                std::string className = kzE ? kzE->ClassName() : "std::exception";
                WriteErrorLog(Format("Exception is %s\r\nMessage %.2d: ", {className, 1}) +
                              e->what());
            }
            WriteErrorLog(Format("ErrorMessage Count: %d", {count}));
        }
        if (!Trim(note).empty()) WriteErrorLog("Programer Message: " + std::string(note));
    } catch (...) {
        // Reporting a failure must never become one.
    }
}

}  // namespace kz
