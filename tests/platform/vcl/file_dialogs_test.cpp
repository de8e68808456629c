// Open and save dialogs headless: scripted answers and cancels in the transcript, the default
// extension and folder, the overwrite question; and the clipboard's store.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/vcl/clipbrd.h"
#include "platform/vcl/file_dialogs.h"

namespace kz {
namespace {

// The fixture clears the scripted dialogs before and after each test, so answers a test queued but
// did not use, and transcript entries, never carry over into the next test.
class FileDialogsTest : public ::testing::Test {
  protected:
    void SetUp() override { ScriptedDialogs()->Clear(); }
    void TearDown() override { ScriptedDialogs()->Clear(); }
    // Renders each transcript entry through TranscriptLine, so a whole run can be compared as one
    // vector of strings.
    std::vector<std::string> Lines() {
        std::vector<std::string> out;
        for (const auto& e : ScriptedDialogs()->Transcript())
            out.push_back(TranscriptLine(e));
        return out;
    }
};

TEST_F(FileDialogsTest, AnswersAndCancelsAreRecorded) {
    auto* open = New<TOpenDialog>(nullptr);
    open->Filter = "Text|*.txt|All|*";
    open->Title = "Load rules";
    open->InitialDir = "/data";
    open->DefaultExt = "txt";
    struct Case {
        const char* name;
        std::optional<std::string> answer;  // nothing: not queued
        bool result;
        std::string fileName;
    };
    // The cases run in order against one dialog. "notes" has no extension, so DefaultExt "txt" is
    // added and the relative name is joined to InitialDir "/data", giving "/data/notes.txt". A
    // failed Execute leaves FileName at the last accepted path "/tmp/x.txt".
    const Case cases[] = {
        {"relative with extension", "a.csv", true, "/data/a.csv"},
        {"default extension", "notes", true, "/data/notes.txt"},
        {"absolute", "/tmp/x.txt", true, "/tmp/x.txt"},
        {"cancelled", std::string(), false, "/tmp/x.txt"},
        {"not queued", std::nullopt, false, "/tmp/x.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty answer string stands for a scripted cancel. std::nullopt queues nothing, and
        // the transcript below shows that an unscripted Execute is also recorded as a cancel.
        if (c.answer && c.answer->empty())
            ScriptedDialogs()->CancelFile();
        else if (c.answer)
            ScriptedDialogs()->AnswerFile(*c.answer);
        EXPECT_EQ(open->Execute(), c.result);
        EXPECT_EQ(open->FileName, c.fileName);
    }
    // Each line reads "dialog <kind> <title> | <chosen path or cancel>".
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "dialog open Load rules | /data/a.csv",
                           "dialog open Load rules | /data/notes.txt",
                           "dialog open Load rules | /tmp/x.txt",
                           "dialog open Load rules | cancel",
                           "dialog open Load rules | cancel",
                       }));
    TObject::Free(open);
}

TEST_F(FileDialogsTest, SaveAsksBeforeReplacingAndOpenNeedsAFile) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "kz_file_dialogs_test";
    std::filesystem::create_directories(dir);
    // The file must exist so that saving under its name raises the overwrite question.
    std::ofstream(dir / "have.xls") << "x";
    auto* save = New<TSaveDialog>(nullptr);
    save->InitialDir = dir.string();
    save->Options.Include(ofOverwritePrompt);
    // Answers are taken in the order the dialog asks: first the file name, then the reply to the
    // overwrite question. With mrNo the save fails.
    ScriptedDialogs()->AnswerFile("have.xls");
    ScriptedDialogs()->Answer(mrNo);
    EXPECT_FALSE(save->Execute());
    ScriptedDialogs()->AnswerFile("have.xls");
    ScriptedDialogs()->Answer(mrYes);
    EXPECT_TRUE(save->Execute());
    EXPECT_EQ(save->FileName, (dir / "have.xls").string());
    auto* open = New<TOpenDialog>(nullptr);
    open->Options.Include(ofFileMustExist);
    ScriptedDialogs()->AnswerFile((dir / "missing.xls").string());
    EXPECT_FALSE(open->Execute());
    std::vector<std::string> lines = Lines();
    // Six entries: the two Execute calls on the save dialog and the one on the open dialog. The
    // save dialog has no Title set, so it shows "Save As", and the open dialog shows "Open".
    // Entries 2 and 4 are not checked here.
    ASSERT_EQ(lines.size(), 6u);
    // rfind with position 0 is a prefix test, so the wording of the warning after the title is
    // left free.
    EXPECT_EQ(lines[0].rfind("dialog warning Save As | ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "dialog save Save As | cancel");
    EXPECT_EQ(lines[3], "dialog save Save As | " + (dir / "have.xls").string());
    EXPECT_EQ(lines[5], "dialog open Open | cancel");
    TObject::Free(save);
    TObject::Free(open);
    std::filesystem::remove_all(dir);
}

// Without a system clipboard the text is kept inside the process. Tabs and multibyte UTF-8 come
// back byte for byte.
TEST(Clipboard, HeadlessTextStaysInTheProcess) {
    Clipboard()->SetAsText("价格\t12");
    EXPECT_EQ(Clipboard()->AsText(), "价格\t12");
    EXPECT_TRUE(Clipboard()->HasText());
    Clipboard()->Clear();
    EXPECT_FALSE(Clipboard()->HasText());
}

}  // namespace
}  // namespace kz
