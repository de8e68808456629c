// Scripted runs: reading command lines and key chords, and kzhost --headless --script driving
// the test program's window with scripts on standard input.
#include "host/script_runner.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "host/host_run.h"
#include "platform/rtl/sysutils.h"
#include "tests/host/script_run_fixture.h"

namespace kz {
namespace {

// ---- command lines -------------------------------------------------------------------------

struct LineCase {
    const char* name;
    const char* line;
    std::optional<TScriptVerb> verb;  // nothing: no command (blank, comment) or an error
    // The argument expected when a command is read; unused for refused lines.
    const char* argument;
    const char* error;  // the message of the EScriptError, when the line is refused
};

// Each row is one script line and what ParseScriptLine makes of it. Trailing CR and LF go and
// verbs match in any case. Most arguments lose their surrounding blanks, but type drops only the
// one space after the verb, so the argument of TypeKeepsSpaces keeps its leading and trailing
// blanks. In error messages each control byte shows as '?', and a word longer than 60 bytes is cut
// and ends in '...'.
const LineCase kLines[] = {
    {"Blank", "   \t", std::nullopt, "", nullptr},
    {"Comment", "  # focus edtName", std::nullopt, "", nullptr},
    {"Focus", "focus edtName", TScriptVerb::Focus, "edtName", nullptr},
    {"FocusPath", "focus  sp01.BeginEdit \r", TScriptVerb::Focus, "sp01.BeginEdit", nullptr},
    {"VerbCase", "CLICK btnOK", TScriptVerb::Click, "btnOK", nullptr},
    {"TypeKeepsSpaces", "type  two  spaces \r\n", TScriptVerb::Type, " two  spaces ", nullptr},
    {"TypeUtf8", "type 螺丝 M6", TScriptVerb::Type, "螺丝 M6", nullptr},
    {"Key", "key Ctrl+Alt+V", TScriptVerb::Key, "Ctrl+Alt+V", nullptr},
    {"AnswerFile", "answer /tmp/my list.xlsx", TScriptVerb::Answer, "/tmp/my list.xlsx", nullptr},
    {"Show", "show grdItems.Columns", TScriptVerb::Show, "grdItems.Columns", nullptr},
    {"Dump", "dump cdsItems", TScriptVerb::Dump, "cdsItems", nullptr},
    {"Wait", "wait", TScriptVerb::Wait, "", nullptr},
    {"Close", "close  ", TScriptVerb::Close, "", nullptr},
    {"Texts", "TEXTS", TScriptVerb::Texts, "", nullptr},
    {"Screenshot", "screenshot  /tmp/my shot.png ", TScriptVerb::Screenshot, "/tmp/my shot.png",
     nullptr},
    {"TextsArgument", "texts grdItems", std::nullopt, "", "texts takes no argument"},
    {"MissingFile", "screenshot", std::nullopt, "", "screenshot needs a file name"},
    {"FileNameControlCharacter", "screenshot a\x1b.png", std::nullopt, "",
     "the file name 'a?.png' holds a control character"},
    {"UnknownCommand", "press F9", std::nullopt, "", "unknown command 'press'"},
    {"MissingName", "focus", std::nullopt, "", "focus needs a control name"},
    {"MissingText", "type", std::nullopt, "", "type needs text"},
    {"MissingButton", "answer  ", std::nullopt, "", "answer needs a button"},
    {"WaitArgument", "wait 5", std::nullopt, "", "wait takes no argument"},
    {"NotAName", "click btn OK", std::nullopt, "", "'btn OK' is not a name"},
    {"EmptyPathPart", "dump grd..DataSet", std::nullopt, "", "'grd..DataSet' is not a name"},
    {"ShowWithoutProperty", "show edtName", std::nullopt, "",
     "show needs NAME.PROPERTY, not 'edtName'"},
    {"BadChord", "key Ctrl+Hyper+X", std::nullopt, "", "unknown key 'Ctrl+Hyper+X'"},
    {"ControlBytesQuoted", "\x01\x1b[2J\x7f", std::nullopt, "", "unknown command '??[2J?'"},
    // Cut at 60 bytes, which falls inside the "Ö": the whole character goes.
    {"LongWordCut", "focus a1234567890123456789012345678901234567890123456789012345678Öb",
     std::nullopt, "",
     "'a1234567890123456789012345678901234567890123456789012345678...' is not a name"},
};

// A line with an error must throw EScriptError with exactly that message; any other line must give
// a command exactly when verb is set, with that verb and argument.
TEST(ScriptCommandTest, LinesReadAsCommands) {
    for (const LineCase& c : kLines) {
        SCOPED_TRACE(c.name);
        if (c.error) {
            try {
                ParseScriptLine(c.line);
                // Reached only when no exception came; the loop still goes on to the next line.
                ADD_FAILURE() << "accepted";
            } catch (const EScriptError& e) {
                EXPECT_EQ(e.Message(), c.error);
            }
            continue;
        }
        std::optional<TScriptCommand> command = ParseScriptLine(c.line);
        // Blank and comment lines give no command and no error.
        ASSERT_EQ(command.has_value(), c.verb.has_value());
        if (!command) continue;
        EXPECT_EQ(command->Verb, *c.verb);
        EXPECT_EQ(command->Argument, c.argument);
    }
}

struct ChordCase {
    const char* text;
    Word key;  // 0: no chord
    // The modifiers expected with the key, exactly.
    TShiftState shift;
};

// Key names match in any case, blanks may surround '+', and Control and Esc are accepted aliases.
// Modifiers must come before the key and each only once; a letter comes back uppercase, so a gives
// 'A'. F2, F9 and F12 are read while F0 and F13 are refused. An empty text, a '+' at either end,
// an unknown modifier or a non-ASCII key gives no chord.
const ChordCase kChords[] = {
    {"F9", VK_F9, {}},
    {"f12", VK_F12, {}},
    {"Ctrl+F2", VK_F2, {ssCtrl}},
    {"Shift+Tab", VK_TAB, {ssShift}},
    {"Ctrl+Alt+V", 'V', {ssCtrl, ssAlt}},
    {"control + shift + a", 'A', {ssCtrl, ssShift}},
    {"Enter", VK_RETURN, {}},
    {"Escape", VK_ESCAPE, {}},
    {"Esc", VK_ESCAPE, {}},
    {"Down", VK_DOWN, {}},
    {"PageUp", VK_PRIOR, {}},
    {"PageDown", VK_NEXT, {}},
    {"Insert", VK_INSERT, {}},
    {"Delete", VK_DELETE, {}},
    {"Space", VK_SPACE, {}},
    {"Backspace", VK_BACK, {}},
    {"Home", VK_HOME, {}},
    {"7", '7', {}},
    {"F0", 0, {}},
    {"F13", 0, {}},
    {"Ctrl+", 0, {}},
    {"+A", 0, {}},
    {"Ctrl+Ctrl+A", 0, {}},
    {"A+Ctrl", 0, {}},
    {"Hyper+A", 0, {}},
    {"é", 0, {}},
    {"", 0, {}},
};

// A row with key 0 must give no chord; any other must give that key and exactly those modifiers.
TEST(ScriptCommandTest, KeyChords) {
    for (const ChordCase& c : kChords) {
        SCOPED_TRACE(c.text);
        std::optional<TKeyChord> chord = ParseKeyChord(c.text);
        ASSERT_EQ(chord.has_value(), c.key != 0);
        if (!chord) continue;
        EXPECT_EQ(chord->Key, c.key);
        EXPECT_EQ(chord->Shift, c.shift);
    }
}

// CR LF, LF and CR each become the two characters \n and a tab becomes \t, so a dialog's message
// prints on one output line, as the greeting dialog's Hello, Bo?\nAgain? does in the runs below;
// non-ASCII text passes unchanged.
TEST(ScriptCommandTest, OneLineText) {
    EXPECT_EQ(OneLineText("a\r\nb\nc\rd\te"), "a\\nb\\nc\\nd\\te");
    EXPECT_EQ(OneLineText("plain 文字"), "plain 文字");
}

// ---- runs of kzhost ------------------------------------------------------------------------

using ScriptRunTest = test::ScriptRunFixture;
using test::HostRun;

struct RunCase {
    const char* name;
    const char* script;
    // The whole expected standard output; %DIR% in it is expanded as in the script before
    // comparing.
    const char* out;
};

// Scripts that run to their end: what they print.
const RunCase kRuns[] = {
    {"FocusTypeShow",
     "# the name first\n"
     "focus edtName\n"
     "type Ann 李, M6\n"
     "\n"
     "show edtName.Text\n"
     "show frmTst.ActiveControl\n"
     "focus grdItems\n"
     "show frmTst.ActiveControl\n",
     "edtName.Text = Ann 李, M6\n"
     "frmTst.ActiveControl = edtName\n"
     "frmTst.ActiveControl = grdItems\n"},
    {"TextIntoAComboBox",
     // Typed text and keys share the box's limit of three characters.
     "focus cboCity\n"
     "type 台北市x\n"
     "show cboCity.Text\n"
     "key Backspace\n"
     "type 1\n"
     "show cboCity.Text\n",
     "cboCity.Text = 台北市\n"
     "cboCity.Text = 台北1\n"},
    {"KeyChords",
     // F9 reaches the form's key preview, Ctrl+L the menu, Tab and Shift+Tab move the focus.
     "key F9\n"
     "show lblAnswer.Caption\n"
     "type abc\n"
     "key Backspace\n"
     "show edtName.Text\n"
     "key Ctrl+L\n"
     "show edtName.Text\n"
     "key Tab\n"
     "show frmTst.ActiveControl\n"
     "key Shift+Tab\n"
     "show frmTst.ActiveControl\n",
     "lblAnswer.Caption = F9\n"
     "edtName.Text = ab\n"
     "edtName.Text = \n"
     "frmTst.ActiveControl = btnGreet\n"
     "frmTst.ActiveControl = edtName\n"},
    {"AnswersAndDialogLines",
     "type Bo\n"
     "answer no\n"
     "click btnGreet\n"
     "show lblAnswer.Caption\n"
     "click btnGreet\n"
     "show lblAnswer.Caption\n",
     "dialog confirmation Confirm | Hello, Bo?\\nAgain?\n"
     "lblAnswer.Caption = no\n"
     "dialog confirmation Confirm | Hello, Bo?\\nAgain?\n"
     "lblAnswer.Caption = yes\n"},
    {"FileDialogs",
     "answer %DIR%/list\n"
     "click btnSave\n"
     "show lblAnswer.Caption\n"
     "answer cancel\n"
     "click btnSave\n"
     "show lblAnswer.Caption\n",
     "dialog save Save As | %DIR%/list.txt\n"
     "lblAnswer.Caption = saved %DIR%/list.txt\n"
     "dialog save Save As | cancel\n"
     "lblAnswer.Caption = not saved\n"},
    {"ProgramErrorShowsAndGoesOn",
     "click btnFail\n"
     "key F9\n"
     "show lblAnswer.Caption\n",
     "dialog error  | The part list is locked\n"
     "lblAnswer.Caption = F9\n"},
    {"DumpGridAndDataSet",
     // The grid in its column order with its own titles; the data set's visible fields.
     "dump grdItems\n"
     "dump cdsItems\n"
     "dump grdItems.DataSource\n",
     "Name\tCode\tQuantity\nBolt\tA01\t12\n螺丝\tA02\t7\nNut\tB01\t30\n"
     "Code\tName\tQty\nA01\tBolt\t12\nA02\t螺丝\t7\nB01\tNut\t30\n"
     "Code\tName\tQty\nA01\tBolt\t12\nA02\t螺丝\t7\nB01\tNut\t30\n"},
    {"DumpComesBackToTheRecord",
     "focus grdItems\n"
     "key Down\n"
     "show lblAnswer.Caption\n"
     "dump cdsItems\n"
     "key Down\n"
     "show lblAnswer.Caption\n",
     "lblAnswer.Caption = at A02\n"
     "Code\tName\tQty\nA01\tBolt\t12\nA02\t螺丝\t7\nB01\tNut\t30\n"
     "lblAnswer.Caption = at B01\n"},
    {"DumpWhileEditing",
     // Typing in the grid edits the record; the dump reads it in place instead of posting.
     "focus grdItems\n"
     "key Down\n"
     "key Down\n"
     "type Bolt M6\n"
     "key Tab\n"
     "dump cdsItems\n"
     "dump grdItems\n",
     "Code\tName\tQty\nA01\tBolt\t12\nA02\t螺丝\t7\nB01\tBolt M6\t30\n"
     "Name\tCode\tQuantity\nBolt\tA01\t12\n螺丝\tA02\t7\nBolt M6\tB01\t30\n"},
    {"FieldRefusesTypedText",
     // The last column holds a number: leaving the cell shows the field's refusal.
     "focus grdItems\n"
     "key End\n"
     "type many\n"
     "key Tab\n",
     "dialog error  | 'many' is not a valid integer value for field 'Qty'\n"},
    {"ModalForm",
     "click btnAsk\n"
     "focus edtReply\n"
     "type fine\n"
     "click btnOK\n"
     "show lblAnswer.Caption\n"
     "click btnAsk\n"
     "close\n"
     "show lblAnswer.Caption\n",
     "dialog form Question | TForm\n"
     "lblAnswer.Caption = reply fine\n"
     "dialog form Question | TForm\n"
     "lblAnswer.Caption = no reply\n"},
};

// Each case starts its own kzhost process, so no state passes between scripts. A run must exit 0
// with nothing on standard error, even when the program's exception shows as a dialog line on
// standard output.
TEST_F(ScriptRunTest, ScriptsPrintWhatThePersonSees) {
    for (const RunCase& c : kRuns) {
        SCOPED_TRACE(c.name);
        // Run kills a process still going after 120 seconds and reports a failure, so a hanging
        // script does not stall the loop.
        HostRun run = Run(c.script);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, Expand(c.out));
        EXPECT_EQ(run.err, "");
    }
}

// Both answers are queued before the click: the existing file's name for the save dialog, and no
// for the overwrite question it raises. The save dialog's line still comes first and shows cancel,
// an outcome that only the answer to that question decides.
TEST_F(ScriptRunTest, OverwritePromptPrintsAfterItsFileDialog) {
    // The file has to exist before the run for the overwrite prompt to appear.
    test::WriteWholeFile(Path("tmp/old.txt"), "old");
    HostRun run = Run("answer %DIR%/old.txt\nanswer no\nclick btnSave\nshow lblAnswer.Caption\n");
    EXPECT_EQ(run.status, 0) << run.err;
    // The file chosen was not taken: the dialog ends cancelled.
    EXPECT_EQ(run.out, Expand("dialog save Save As | cancel\n"
                              "dialog warning Save As | %DIR%/old.txt already exists.\\n"
                              "Do you want to replace it?\n"
                              "lblAnswer.Caption = not saved\n"));
}

struct ErrorCase {
    const char* name;
    const char* script;
    const char* out;  // what was printed before the script stopped
    // Standard error exactly: script:, the 1-based line number counting blank and comment lines,
    // and the reason; UnknownCommand stops at 3 after a comment and a blank line.
    const char* err;
};

// Scripts that stop: the line and the reason on standard error, exit code 4, and nothing run
// after the line.
const ErrorCase kErrors[] = {
    {"UnknownCommand", "# a comment\n\nfrob x\nshow edtName.Text\n", "",
     "script:3: unknown command 'frob'\n"},
    {"UnknownName", "key F9\nclick btnNone\nkey F9\n", "",
     "script:2: the form has no component named 'btnNone'\n"},
    {"BadChord", "key Ctrl+Q\nkey Meta+Q\n", "", "script:2: unknown key 'Meta+Q'\n"},
    {"PathHoldsNothing", "dump grdItems.PopupMenu\n", "",
     "script:1: grdItems.PopupMenu holds nothing\n"},
    {"UnknownProperty", "show edtName.Colour\n", "",
     "script:1: edtName.Colour: Property 'Colour' does not exist in class TEdit\n"},
    {"DisabledButton", "click btnOff\nshow lblAnswer.Caption\n", "",
     "script:1: btnOff is disabled\n"},
    {"FocusOnALabel", "focus lblAnswer\n", "",
     "script:1: lblAnswer is not a control that takes the focus\n"},
    {"NoTextInput", "focus btnGreet\ntype 李\n", "",
     "script:2: '李' cannot be typed into btnGreet: it takes no text input\n"},
    {"AnswerNotAButtonOfTheDialog", "answer ok\nclick btnGreet\nshow lblAnswer.Caption\n",
     "dialog confirmation Confirm | Hello, ?\\nAgain?\n",
     "script:1: the dialog \"Confirm\" has no OK button\n"},
    {"FileNameForAMessage", "answer out.txt\nclick btnGreet\n",
     "dialog confirmation Confirm | Hello, ?\\nAgain?\n",
     "script:1: 'out.txt' names no button of the dialog \"Confirm\"\n"},
    {"ButtonForAFileDialog", "answer yes\nclick btnSave\n", "dialog save Save As | cancel\n",
     "script:1: the Save As dialog asks for a file, not 'yes'\n"},
    {"TypeNotUtf8", "focus edtName\ntype ab\xff\n", "",
     "script:2: the text to type is not UTF-8\n"},
    {"TypeControlCharacter", "type a\x01b\nshow edtName.Text\n", "",
     "script:1: the text to type holds a control character\n"},
    {"NotADataSet", "dump edtName\n", "", "script:1: edtName is neither a data set nor a grid\n"},
    {"ErrorInsideAModalForm", "click btnAsk\nfocus edtNone\nshow lblAnswer.Caption\n",
     "dialog form Question | TForm\n", "script:2: the form has no component named 'edtNone'\n"},
    {"ScreenshotHeadless", "screenshot %DIR%/shot.png\nkey F9\n", "",
     "script:1: screenshot needs the window on a screen: this run is headless\n"},
};

// Every case exits with kHostScriptFailed, and out holds only what the lines before the failing
// one printed. An answer that does not fit is blamed on its own answer line, though only the
// dialog opened by a later line shows the misfit, and that dialog's line is printed first.
TEST_F(ScriptRunTest, ScriptErrorsStopWithTheLine) {
    for (const ErrorCase& c : kErrors) {
        SCOPED_TRACE(c.name);
        HostRun run = Run(c.script);
        EXPECT_EQ(run.status, kHostScriptFailed);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
}

// texts prints NAME.PROPERTY = value lines; the greeting's dialog line is dropped before checking,
// and the first loop checks for lines that must appear.
TEST_F(ScriptRunTest, TextsListWhatTheWindowShows) {
    HostRun run = Run("focus edtName\ntype Ann\nclick btnGreet\ntexts\n");
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> lines;
    // rfind at position 0 tests for a prefix, so lines starting with dialog are left out.
    for (const std::string& line : SplitString(run.out, "\n"))
        if (!line.empty() && line.rfind("dialog ", 0) != 0) lines.push_back(line);
    auto has = [&lines](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    // Texts of controls, their string lists and collection items, menus; what the program
    // set at run time as it stands.
    for (const char* line :
         {"edtName.Text = Ann", "lblAnswer.Caption = yes", "btnGreet.Caption = Greet",
          "mniClear.Caption = Clear", "cboCity.Items[0] = 台北市", "cboCity.Items[1] = 高雄市",
          "grdItems.Columns[2].Title.Caption = Quantity"})
        EXPECT_TRUE(has(line)) << line << "\n" << run.out;
    // Each kept line must have the name = value form.
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        EXPECT_NE(line.find(" = "), std::string::npos);
        // No names, no repeated captions, no data sets, no other windows.
        EXPECT_EQ(line.find(".Name = "), std::string::npos);
        // btnGreet is listed by its Caption only.
        EXPECT_NE(line, "btnGreet.Text = Greet");
        // rfind at position 0 again tests for a prefix.
        EXPECT_NE(line.rfind("cdsItems", 0), 0u);
        EXPECT_NE(line.rfind("dlgSave", 0), 0u);
    }
}

// A script file may start with a UTF-8 byte order mark and end its lines in CR LF; key F9 is still
// read as the first command.
TEST_F(ScriptRunTest, ScriptFromAFileAndMissingScripts) {
    test::WriteWholeFile(Path("tmp/greet.txt"), "\xEF\xBB\xBFkey F9\r\nshow lblAnswer.Caption\r\n");
    // Given extra arguments, Run passes them instead of --script -, so the script comes from the
    // file and the empty standard input plays no part.
    HostRun run = Run("", {"--script", Path("tmp/greet.txt")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "lblAnswer.Caption = F9\n");

    // A script file that cannot be read fails before anything runs, with kHostSetupFailed instead
    // of kHostScriptFailed and nothing on standard output.
    run = Run("", {"--script", Path("tmp/none.txt")});
    EXPECT_EQ(run.status, kHostSetupFailed);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("cannot read the script"), std::string::npos) << run.err;
}

TEST_F(ScriptRunTest, CommandsAfterTheWindowIsGone) {
    // Closing hides the window; the script goes on with it. A modal run's window is gone
    // when its modal loop ends.
    HostRun run = Run("close\nwait\nshow lblAnswer.Caption\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "lblAnswer.Caption = \n");
    run = Run("close\nkey F9\n", {"--modal", "--script", "-"});
    EXPECT_EQ(run.status, kHostScriptFailed);
    EXPECT_EQ(run.err, "script:2: no window to key on: the program's window is closed\n");
}

TEST_F(ScriptRunTest, ScriptsAreBounded) {
    HostRun run = Run("type " + std::string(kMaxScriptLine + 10, 'x') + "\nkey F9\n");
    EXPECT_EQ(run.status, kHostScriptFailed);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "script:1: the line is longer than 65536 bytes\n");

    std::string replies;
    for (int i = 0; i < 1001; ++i)
        replies += "answer yes\n";
    run = Run(replies + "click btnGreet\n");
    EXPECT_EQ(run.status, kHostScriptFailed);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "script:1001: more than 1000 replies wait for dialogs\n");
}

}  // namespace
}  // namespace kz
