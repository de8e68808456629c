// INI files with the profile semantics.
#include "platform/rtl/ini_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/file_utils.h"
#include "platform/rtl/sysutils.h"

namespace kz {

namespace {

// Strips one matching pair of double or single quotes: "\"abc\"" gives abc, while a lone quote
// character (size 1) or mismatched quotes such as 'x" come back unchanged.
std::string Unquote(std::string v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

}  // namespace

TIniFile::TIniFile(std::string fileName) : fileName_(std::move(fileName)) {
    // A file that cannot be read leaves lines_ empty here rather than throwing, so reads return
    // their defaults.
    Reload();
}

void TIniFile::Reload() {
    // Cleared before reading, so a failed read gives an empty document rather than the previous
    // contents.
    lines_.clear();
    std::string text;
    if (ReadFileText(fileName_, text)) Parse(text);
}

void TIniFile::Parse(std::string_view text) {
    // Drops a leading UTF-8 byte order mark; Save does not write it back.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    size_t i = 0;
    while (i < text.size()) {
        // A line ends at CR or LF; a following LF is consumed further down so that CRLF counts as
        // one break.
        size_t e = text.find_first_of("\r\n", i);
        if (e == std::string_view::npos) e = text.size();
        Line line;
        line.raw = std::string(text.substr(i, e - i));
        std::string t = Trim(line.raw);
        // The section name is the trimmed text between '[' and the first ']', so "[ Main ] ;x"
        // gives Main; without ']' the rest of the line is taken.
        if (!t.empty() && t[0] == '[') {
            size_t close = t.find(']');
            line.kind = Line::Kind::Section;
            line.section =
                Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
        } else if (!t.empty() && t[0] != ';') {
            size_t eq = t.find('=');
            if (eq != std::string::npos && eq > 0) {
                line.kind = Line::Kind::Key;
                line.key = Trim(t.substr(0, eq));
                // The value is trimmed before unquoting, so k = " a " reads as " a " with its
                // inner blanks kept.
                line.value = Unquote(Trim(t.substr(eq + 1)));
            }
        }
        // Blank, comment and unrecognised lines are kept too, so Save writes every line back from
        // raw in its original order.
        lines_.push_back(std::move(line));
        i = e;
        if (i < text.size() && text[i] == '\r') ++i;
        if (i < text.size() && text[i] == '\n') ++i;
    }
}

// Returns the first matching header; a later header with the same name is reached by no read or by
// the key lookups.
int TIniFile::FindSection(std::string_view section) const {
    std::string wanted = Trim(section);
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Line::Kind::Section && SameText(lines_[i].section, wanted))
            return static_cast<int>(i);
    return -1;
}

// Returns the index of the next header or lines_.size(), so a section's body is the open range (s,
// end); s must be a valid index.
int TIniFile::SectionEnd(int s) const {
    size_t i = static_cast<size_t>(s) + 1;
    while (i < lines_.size() && lines_[i].kind != Line::Kind::Section)
        ++i;
    return static_cast<int>(i);
}

int TIniFile::FindKey(int s, std::string_view key) const {
    // Accepts FindSection's -1 so callers can chain the two lookups; with duplicate keys the first
    // in the section wins.
    if (s < 0) return -1;
    std::string wanted = Trim(key);
    int end = SectionEnd(s);
    for (int i = s + 1; i < end; ++i) {
        const Line& l = lines_[static_cast<size_t>(i)];
        if (l.kind == Line::Kind::Key && SameText(l.key, wanted)) return i;
    }
    return -1;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view def) const {
    int k = FindKey(FindSection(section), key);
    return k < 0 ? std::string(def) : lines_[static_cast<size_t>(k)].value;
}

int TIniFile::ReadInteger(std::string_view section, std::string_view key, int def) const {
    int k = FindKey(FindSection(section), key);
    // A present key whose text is not a number still goes through StrToIntDef with the caller's
    // default.
    return k < 0 ? def : StrToIntDef(lines_[static_cast<size_t>(k)].value, def);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
    // The default is passed as 1 or 0, and any nonzero integer such as 2 or -1 reads as true.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::ReadSection(std::string_view section, TStrings& keys) const {
    keys.Clear();
    int s = FindSection(section);
    if (s < 0) return;
    for (int i = s + 1, end = SectionEnd(s); i < end; ++i) {
        const Line& l = lines_[static_cast<size_t>(i)];
        if (l.kind == Line::Kind::Key) keys.Add(l.key);
    }
}

void TIniFile::ReadSectionValues(std::string_view section, TStrings& out) const {
    out.Clear();
    int s = FindSection(section);
    if (s < 0) return;
    for (int i = s + 1, end = SectionEnd(s); i < end; ++i) {
        const Line& l = lines_[static_cast<size_t>(i)];
        if (l.kind == Line::Kind::Key) out.Add(l.key + "=" + l.value);
    }
}

void TIniFile::ReadSections(TStrings& sections) const {
    sections.Clear();
    // Unlike the other reads this walks every header, and the IndexOf check keeps each name once.
    for (const Line& l : lines_)
        if (l.kind == Line::Kind::Section && sections.IndexOf(l.section) < 0)
            sections.Add(l.section);
}

bool TIniFile::SectionExists(std::string_view section) const {
    return FindSection(section) >= 0;
}

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const {
    return FindKey(FindSection(section), key) >= 0;
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    // Another writer may have changed the file since it was read: start from what is there.
    Reload();
    Line line;
    line.kind = Line::Kind::Key;
    line.key = Trim(key);
    // The value is written as given, so on the next read it is trimmed and unquoted again.
    line.value = std::string(value);
    line.raw = line.key + "=" + line.value;
    int s = FindSection(section);
    if (s < 0) {
        // A blank line separates a new section from the text above it unless the file is empty or
        // already ends blank.
        if (!lines_.empty() && !Trim(lines_.back().raw).empty()) lines_.push_back(Line{});
        Line header;
        header.kind = Line::Kind::Section;
        header.section = Trim(section);
        header.raw = "[" + header.section + "]";
        lines_.push_back(std::move(header));
        lines_.push_back(std::move(line));
    } else if (int k = FindKey(s, key); k >= 0) {
        // The whole line is replaced, so its previous formatting and quoting are not kept.
        lines_[static_cast<size_t>(k)] = std::move(line);
    } else {
        // New keys go after the section's last non-blank line.
        int at = SectionEnd(s);
        // Example: header at 0, a key at 1, blanks at 2 and 3, next header at 4: at goes from 4
        // down to 2, so blank lines stay before the next header.
        while (at > s + 1 && Trim(lines_[static_cast<size_t>(at - 1)].raw).empty())
            --at;
        lines_.insert(lines_.begin() + at, std::move(line));
    }
    Save();
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
    WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void TIniFile::EraseSection(std::string_view section) {
    Reload();
    int s = FindSection(section);
    if (s < 0) return;
    // Loops because the same name may head several sections; each erase removes a header and its
    // body up to the next header.
    while (s >= 0) {
        lines_.erase(lines_.begin() + s, lines_.begin() + SectionEnd(s));
        s = FindSection(section);
    }
    Save();
}

void TIniFile::DeleteKey(std::string_view section, std::string_view key) {
    Reload();
    int k = FindKey(FindSection(section), key);
    if (k < 0) return;
    // Only the first match, in the first section of that name, is removed; absent keys cause no
    // Save.
    lines_.erase(lines_.begin() + k);
    Save();
}

void TIniFile::Save() const {
    std::string text;
    // Every line, including the last, is ended with CRLF.
    for (const Line& l : lines_)
        text.append(l.raw).append("\r\n");
    // Write beside the file and rename, so a failed write never leaves half a file behind.
    std::string temp = fileName_ + ".tmp" + std::to_string(::getpid());
    FILE* f = std::fopen(temp.c_str(), "wb");
    bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose is checked because buffered data may only fail to reach the disk when the file is
    // closed.
    if (f) ok = (std::fclose(f) == 0) && ok;
    int err = errno;
    if (ok && std::rename(temp.c_str(), fileName_.c_str()) == 0) return;
    // Keeps errno from whichever step failed last, falling back to the value saved after closing.
    err = errno ? errno : err;
    std::remove(temp.c_str());
    throw EInOutError("Unable to write to " + fileName_, err);
}

}  // namespace kz
