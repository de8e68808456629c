// The commands of a scripted run (kzhost --script): one command per line, read into a command
// and its argument, and the key chords the "key" command names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/rtl/exceptions.h"
#include "platform/vcl/keys.h"

namespace kz {

// A line a script cannot run: unknown command, missing or bad argument, unknown name.
KZ_EXCEPTION_CLASS(EScriptError, Exception);

enum class TScriptVerb {
    Focus,
    Type,
    Key,
    Click,
    Answer,
    Show,
    Dump,
    Wait,
    Close,
    Texts,
    Screenshot
};

struct TScriptCommand {
    TScriptVerb Verb = TScriptVerb::Wait;
    // What follows the command word: a name, a chord, a button or file name, or (for "type")
    // the text exactly as written.
    std::string Argument;
};

// The longest line a script may hold; a longer one is refused rather than read whole.
constexpr size_t kMaxScriptLine = 64 * 1024;

// The command of one line; nothing for a blank line or a comment ("#" first). EScriptError
// for an unknown command or a missing or superfluous argument.
std::optional<TScriptCommand> ParseScriptLine(std::string_view line);

struct TKeyChord {
    Word Key = 0;
    TShiftState Shift;
};

// "F9", "Ctrl+F2", "Shift+Tab", "Ctrl+Alt+V", "Escape", "PageDown", a letter or a digit
// (names without regard to case); nothing when the text names no key.
std::optional<TKeyChord> ParseKeyChord(std::string_view text);

// Script text quoted for a message: control characters as "?", cut after 60 bytes (at a
// character's start) with "...".
std::string QuotedScriptText(std::string_view text);

// The name of a verb as scripts write it.
const char* VerbName(TScriptVerb verb);

}  // namespace kz
