// Reading the lines of a scripted run.
#include "host/script_command.h"

#include <array>
#include <cctype>
#include <utility>

#include "platform/rtl/component.h"
#include "platform/rtl/sysutils.h"

namespace kz {

namespace {

// One script verb: its enum value, the word that starts its line, and what its argument must be.
struct TVerbInfo {
    TScriptVerb Verb;
    const char* Name;
    // What the argument is, for the message when it is missing; nullptr: the verb takes none.
    const char* Argument;
};

// VerbName and ParseScriptLine scan this table by verb or by name, so a verb is known to them only
// through an entry here.
constexpr std::array<TVerbInfo, 11> kVerbs{{
    {TScriptVerb::Focus, "focus", "a control name"},
    {TScriptVerb::Type, "type", "text"},
    {TScriptVerb::Key, "key", "a key"},
    {TScriptVerb::Click, "click", "a name"},
    {TScriptVerb::Answer, "answer", "a button"},
    {TScriptVerb::Show, "show", "NAME.PROPERTY"},
    {TScriptVerb::Dump, "dump", "a name"},
    {TScriptVerb::Wait, "wait", nullptr},
    {TScriptVerb::Close, "close", nullptr},
    {TScriptVerb::Texts, "texts", nullptr},
    {TScriptVerb::Screenshot, "screenshot", "a file name"},
}};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// A component name, or a path of names through published properties.
bool IsNamePath(std::string_view text) {
    // Each dot-separated part must be a valid identifier, so 'Form1.Edit1' is checked as 'Form1'
    // and then 'Edit1'.
    if (text.empty()) return false;
    size_t start = 0;
    while (true) {
        size_t dot = text.find('.', start);
        std::string_view part =
            text.substr(start, dot == std::string_view::npos ? dot : dot - start);
        if (!IsValidIdent(part)) return false;
        if (dot == std::string_view::npos) return true;
        start = dot + 1;
    }
}

// Key names as scripts write them, with the short forms menus show.
constexpr std::array<std::pair<const char*, Word>, 24> kKeyNames{{
    {"Tab", VK_TAB},       {"Enter", VK_RETURN}, {"Return", VK_RETURN},  {"Escape", VK_ESCAPE},
    {"Esc", VK_ESCAPE},    {"Space", VK_SPACE},  {"Backspace", VK_BACK}, {"BkSp", VK_BACK},
    {"Up", VK_UP},         {"Down", VK_DOWN},    {"Left", VK_LEFT},      {"Right", VK_RIGHT},
    {"Home", VK_HOME},     {"End", VK_END},      {"PageUp", VK_PRIOR},   {"PgUp", VK_PRIOR},
    {"PageDown", VK_NEXT}, {"PgDn", VK_NEXT},    {"Insert", VK_INSERT},  {"Ins", VK_INSERT},
    {"Delete", VK_DELETE}, {"Del", VK_DELETE},   {"Prior", VK_PRIOR},    {"Next", VK_NEXT},
}};

std::optional<Word> KeyOfName(const std::string& name) {
    // A single letter maps to its upper-case key code and a single digit to its own character
    // code, so 'a' and 'A' give the same key; any other single character is no key.
    if (name.size() == 1) {
        unsigned char c = static_cast<unsigned char>(name[0]);
        if (std::isalpha(c)) return static_cast<Word>(std::toupper(c));
        if (std::isdigit(c)) return static_cast<Word>(c);
        return std::nullopt;
    }
    // F-keys are 'F' or 'f' plus one or two digits from 1 to 12, so 'F5' gives VK_F1 + 4, while
    // 'F13' or 'F0' gives none.
    if ((name[0] == 'F' || name[0] == 'f') && name.size() <= 3) {
        int n = 0;
        for (size_t i = 1; i < name.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(name[i]))) return std::nullopt;
            n = n * 10 + (name[i] - '0');
        }
        if (n >= 1 && n <= 12) return static_cast<Word>(VK_F1 + n - 1);
        return std::nullopt;
    }
    // Named keys match without regard to case, so 'pgup' and 'PageUp' both give VK_PRIOR.
    for (const auto& [text, key] : kKeyNames)
        if (SameText(text, name)) return key;
    return std::nullopt;
}

}  // namespace

// Shows at most 60 bytes. When the cut would fall inside a UTF-8 character, it moves back to that
// character's first byte, so no partial character is printed. Control bytes become '?', and '...'
// marks a cut.
std::string QuotedScriptText(std::string_view text) {
    constexpr size_t kShown = 60;
    size_t length = text.size();
    if (length > kShown) {
        length = kShown;
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
    }
    std::string out = "'";
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        out += c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
    }
    if (length < text.size()) out += "...";
    return out + "'";
}

const char* VerbName(TScriptVerb verb) {
    for (const TVerbInfo& v : kVerbs)
        if (v.Verb == verb) return v.Name;
    return "?";
}

// Modifiers come before the key, joined by '+', each at most once. 'Ctrl+Shift+F5' gives Ctrl and
// Shift with VK_F5, while 'Ctrl+Ctrl+A', 'A+Ctrl' or a trailing '+' gives nullopt.
std::optional<TKeyChord> ParseKeyChord(std::string_view text) {
    TKeyChord chord;
    std::string rest = Trim(text);
    while (true) {
        size_t plus = rest.find('+');
        std::string part = Trim(rest.substr(0, plus));
        if (part.empty()) return std::nullopt;
        if (plus == std::string::npos) {
            std::optional<Word> key = KeyOfName(part);
            if (!key) return std::nullopt;
            chord.Key = *key;
            return chord;
        }
        TShiftStateItem modifier;
        if (SameText(part, "Ctrl") || SameText(part, "Control"))
            modifier = ssCtrl;
        else if (SameText(part, "Alt"))
            modifier = ssAlt;
        else if (SameText(part, "Shift"))
            modifier = ssShift;
        else
            return std::nullopt;
        if (chord.Shift.Contains(modifier)) return std::nullopt;
        chord.Shift.Include(modifier);
        rest.erase(0, plus + 1);
    }
}

std::optional<TScriptCommand> ParseScriptLine(std::string_view line) {
    // Line ends are dropped first, so lines read with or without their CR or LF parse alike.
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.remove_suffix(1);
    size_t start = 0;
    while (start < line.size() && IsBlank(line[start]))
        ++start;
    // Blank lines, and lines whose first non-blank character is '#', are not commands.
    if (start == line.size() || line[start] == '#') return std::nullopt;
    size_t end = start;
    while (end < line.size() && !IsBlank(line[end]))
        ++end;
    std::string_view word = line.substr(start, end - start);
    const TVerbInfo* info = nullptr;
    // The verb word matches without regard to case.
    for (const TVerbInfo& v : kVerbs)
        if (SameText(v.Name, word)) info = &v;
    if (!info) throw EScriptError("unknown command " + QuotedScriptText(word));

    TScriptCommand command;
    command.Verb = info->Verb;
    // Typed text is kept as written, spaces and all; only the one blank after the word goes.
    if (info->Verb == TScriptVerb::Type)
        command.Argument = std::string(line.substr(std::min(end + 1, line.size())));
    else
        command.Argument = Trim(line.substr(end));
    // Verbs without an argument reject any trailing text, so 'wait 5' is an error.
    if (!info->Argument) {
        if (!command.Argument.empty())
            throw EScriptError(std::string(info->Name) + " takes no argument");
        return command;
    }
    // For type, an argument of only blanks counts as given, since it is not trimmed; a bare 'type'
    // still fails here.
    if (command.Argument.empty())
        throw EScriptError(std::string(info->Name) + " needs " + info->Argument);
    const std::string& arg = command.Argument;
    switch (info->Verb) {
        case TScriptVerb::Focus:
        case TScriptVerb::Click:
        case TScriptVerb::Dump:
            if (!IsNamePath(arg)) throw EScriptError(QuotedScriptText(arg) + " is not a name");
            break;
        case TScriptVerb::Show:
            // show needs at least one dot, so 'Edit1.Text' passes and 'Edit1' does not.
            if (arg.find('.') == std::string::npos || !IsNamePath(arg))
                throw EScriptError("show needs NAME.PROPERTY, not " + QuotedScriptText(arg));
            break;
        case TScriptVerb::Key:
            // The chord is parsed here only to check it; the command keeps the key text as
            // written.
            if (!ParseKeyChord(arg)) throw EScriptError("unknown key " + QuotedScriptText(arg));
            break;
        case TScriptVerb::Screenshot:
            // A screenshot file name may hold spaces but no control bytes.
            for (char c : arg)
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                    throw EScriptError("the file name " + QuotedScriptText(arg) +
                                       " holds a control character");
            break;
        default:
            break;
    }
    return command;
}

}  // namespace kz
