// Common routines: the alert log, the error log and exception reports.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "framework/data/libstrs.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/file_utils.h"
#include "tests/framework/data/test_install.h"

namespace kz {
namespace {

// Every expected stamp below is the same instant, so the base fixture's clock must stand still at
// it. ErrorLog reads that day's error-log file.
class LibstrsLogs : public test::InstallFixture {
  protected:
    // The error-log file of the test day.
    std::string ErrorLog() const { return ReadInstallFile("Log/Alert_FlowForge_20240515.log"); }
    // Error-log lines carry the time to the second, without the milliseconds that alert-log lines
    // add.
    static std::string ErrorLine(const std::string& text) {
        return "[2024/05/15 10:20:30] " + text + "\n";
    }
};

TEST_F(LibstrsLogs, AlertLogFileNamesFollowThePeriod) {
    struct Row {
        const char* name;
        const char* logName;
        const char* period;
        const char* file;
    };
    // The period letter picks the file stamp: M gives year and month, D the full date, Y the year.
    // Any other text, lowercase letters included, falls back to daily. A log name containing a dot
    // gets no .log ending.
    const Row rows[] = {
        {"month", "libstrs", "M", "Alert_libstrs_202405.log"},
        {"day", "libstrs", "D", "Alert_libstrs_20240515.log"},
        {"year", "libstrs", "Y", "Alert_libstrs_2024.log"},
        {"unknown period is daily", "libstrs", "W", "Alert_libstrs_20240515.log"},
        {"empty period is daily", "libstrs", "", "Alert_libstrs_20240515.log"},
        {"period letters are exact", "libstrs", "m", "Alert_libstrs_20240515.log"},
        {"name with a dot keeps no extension", "trace.txt", "Y", "Alert_trace.txt_2024"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Alert logs append, so the Log folder is removed before each row to leave only that row's
        // line.
        std::filesystem::remove_all(root_ / "kzn" / "Log");
        EXPECT_TRUE(WriteAlertLog(r.logName, "hello", r.period));
        EXPECT_EQ(ReadInstallFile(std::string("Log/") + r.file),
                  "[2024/05/15 10:20:30:045] hello\n");
    }
}

TEST_F(LibstrsLogs, AlertLogAppendsOneLinePerCall) {
    ASSERT_TRUE(WriteAlertLog("libstrs", "first", "M"));
    // Percent signs and multi-byte text are written literally, one line per call.
    ASSERT_TRUE(WriteAlertLog("libstrs", "second 100% 说", "M"));
    EXPECT_EQ(ReadInstallFile("Log/Alert_libstrs_202405.log"),
              "[2024/05/15 10:20:30:045] first\n[2024/05/15 10:20:30:045] second 100% 说\n");
}

TEST_F(LibstrsLogs, AlertLogCreatesMissingInstallAndLogFolders) {
    WriteRegistry(Path("deep/new/kzn"), "", "0");
    ASSERT_TRUE(WriteAlertLog("libstrs", "x", "D"));
    EXPECT_TRUE(FileExists(Path("deep/new/kzn/Log/Alert_libstrs_20240515.log")));
}

TEST_F(LibstrsLogs, AlertLogFailuresGiveFalse) {
    // A plain file where the folder should be.
    WriteInstallFile("Log", "not a folder");
    // A file named Log, or a folder in the log file's place, makes the write return false instead
    // of throwing.
    EXPECT_FALSE(WriteAlertLog("libstrs", "x", "D"));
    // The plain file must go first, or it alone would cause the second failure.
    std::filesystem::remove(root_ / "kzn" / "Log");
    // A folder where the file should be.
    MakeInstallDir("Log/Alert_libstrs_20240515.log");
    EXPECT_FALSE(WriteAlertLog("libstrs", "x", "D"));
}

TEST_F(LibstrsLogs, AlertLogWithoutInstallationUsesTheProgramFolder) {
    RemoveRegistry();
    // With no registry entry the log lands in the program's own folder, which other runs share.
    // The process id keeps the name apart, and the Log folder is removed only if this test created
    // it.
    std::string name = "kzlogtest" + std::to_string(::getpid());
    std::string file = GetModuleDirectory() + "Log/Alert_" + name + "_2024.log";
    bool hadFolder = DirectoryExists(GetModuleDirectory() + "Log");
    ASSERT_TRUE(WriteAlertLog(name, "x", "Y"));
    EXPECT_EQ(test::ReadWholeFile(file), "[2024/05/15 10:20:30:045] x\n");
    std::filesystem::remove(file);
    if (!hadFolder) std::filesystem::remove(GetModuleDirectory() + "Log");
}

TEST_F(LibstrsLogs, ErrorLogUsesShortDateAndLongTime) {
    ASSERT_TRUE(WriteErrorLog("boom"));
    ASSERT_TRUE(WriteErrorLog("again"));
    EXPECT_EQ(ErrorLog(), ErrorLine("boom") + ErrorLine("again"));
}

TEST_F(LibstrsLogs, ErrorLogWithoutInstallationGoesToTheTemporaryFolder) {
    RemoveRegistry();
    // Without an installation the error log goes to the Log folder under the temporary folder,
    // here root_/tmp.
    ASSERT_TRUE(WriteErrorLog("boom"));
    EXPECT_EQ(test::ReadWholeFile(root_ / "tmp" / "Log" / "Alert_FlowForge_20240515.log"),
              ErrorLine("boom"));
}

TEST_F(LibstrsLogs, ErrorLogFailureGivesFalse) {
    MakeInstallDir("Log/Alert_FlowForge_20240515.log");
    EXPECT_FALSE(WriteErrorLog("boom"));
}

TEST_F(LibstrsLogs, LogExceptionReportBlocks) {
    const std::string dashes = "----------------------------------";
    const EConvertError convert("100% wrong %d");
    const EDBEngineError db("engine", {{100, "first"}, {200, "second %s"}});
    const EDBEngineError dbEmpty("engine", {});
    const EWin32Error win("access denied", 5);
    const EInOutError io("disk full", 28);
    struct Row {
        const char* name;
        const std::exception* e;
        const char* context;
        const char* note;
        std::string expected;
    };
    // Each block opens with a dashed header that names the context after on, unless the context is
    // blank; the context is kept untrimmed. With an exception, a header line follows, then one
    // line per message: codes for database, system and I/O errors, class and message for others.
    // The message count comes next. The note line appears only when the note is not blank, and
    // percent signs pass through unformatted.
    const Row rows[] = {
        {"runtime exception", &convert, "Ctx", "N",
         ErrorLine(dashes + " on Ctx " + dashes) + ErrorLine("讯息信息:") +
             ErrorLine("Exception is EConvertError\r\nMessage 01: 100% wrong %d") +
             ErrorLine("ErrorMessage Count: 1") + ErrorLine("Programer Message: N")},
        {"database errors, one line each", &db, "Save", "",
         ErrorLine(dashes + " on Save " + dashes) + ErrorLine("讯息信息:") +
             ErrorLine("EDBEngineError Error 01: Code: 100, Message: first") +
             ErrorLine("EDBEngineError Error 02: Code: 200, Message: second %s") +
             ErrorLine("ErrorMessage Count: 2")},
        {"database error without entries", &dbEmpty, "", "",
         ErrorLine(dashes + dashes) + ErrorLine("讯息信息:") + ErrorLine("ErrorMessage Count: 0")},
        {"system error", &win, "", "",
         ErrorLine(dashes + dashes) + ErrorLine("讯息信息:") +
             ErrorLine("EWin32Error Error 01: Code: 5, Message: access denied") +
             ErrorLine("ErrorMessage Count: 1")},
        {"input/output error", &io, "", "",
         ErrorLine(dashes + dashes) + ErrorLine("讯息信息:") +
             ErrorLine("EInOutError Error 01: Code: 28, Message: disk full") +
             ErrorLine("ErrorMessage Count: 1")},
        {"no exception, blank context and note", nullptr, "   ", " \t ",
         ErrorLine(dashes + dashes)},
        {"context kept as given once not blank", nullptr, " Ctx ", "",
         ErrorLine(dashes + " on  Ctx  " + dashes)},
        {"note without exception", nullptr, "", "see ticket",
         ErrorLine(dashes + dashes) + ErrorLine("Programer Message: see ticket")},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::filesystem::remove_all(root_ / "kzn" / "Log");
        LogException(r.e, r.context, r.note);
        EXPECT_EQ(ErrorLog(), r.expected);
    }
}

TEST_F(LibstrsLogs, LogExceptionOfAStandardException) {
    const std::runtime_error e("plain failure");
    LogException(&e, "", "");
    std::string log = ErrorLog();
    // Only fragments are checked, leaving the class text after Exception is unchecked.
    EXPECT_NE(log.find("] Exception is "), std::string::npos) << log;
    EXPECT_NE(log.find("\r\nMessage 01: plain failure\n"), std::string::npos) << log;
    EXPECT_NE(log.find(ErrorLine("ErrorMessage Count: 1")), std::string::npos) << log;
}

TEST_F(LibstrsLogs, LogExceptionNeverRaisesWhenTheLogCannotBeWritten) {
    WriteInstallFile("Log", "not a folder");
    const EConvertError e("x");
    // A failed write inside LogException raises nothing, unlike WriteErrorLog, which reports
    // false.
    EXPECT_NO_THROW(LogException(&e, "Ctx", "N"));
}

TEST_F(LibstrsLogs, UnreadablePasswordIsReported) {
    // A rejected stored text returns the error marker and writes a full exception block, whose
    // context is the encoded form of the routine's name.
    EXPECT_EQ(DecodeSQLSa("zz"), kPasswordErrorMarker);
    const std::string dashes = "----------------------------------";
    std::string log = ErrorLog();
    // rfind at position 0 tests that the log starts with this header.
    EXPECT_EQ(
        log.rfind(ErrorLine(dashes + " on " + EncodePassword("DecodeSQLSa") + " " + dashes), 0), 0u)
        << log;
    EXPECT_NE(log.find(ErrorLine("讯息信息:")), std::string::npos) << log;
    EXPECT_NE(log.find("Exception is EConvertError\r\nMessage 01: "), std::string::npos) << log;
    EXPECT_NE(log.find(ErrorLine("ErrorMessage Count: 1")), std::string::npos) << log;
    // The note line's distance from the end equals its own length, so it is the log's last line.
    EXPECT_EQ(log.size() - log.rfind(ErrorLine("Programer Message: 解析 Sa 时发生错误!")),
              ErrorLine("Programer Message: 解析 Sa 时发生错误!").size())
        << log;

    // Readable text is not reported.
    std::filesystem::remove_all(root_ / "kzn" / "Log");
    // Successful decoding writes no log at all.
    EXPECT_EQ(DecodeSQLSa(EncodePassword("sa")), "sa");
    EXPECT_FALSE(InstallFileExists("Log/Alert_FlowForge_20240515.log"));
}

}  // namespace
}  // namespace kz
