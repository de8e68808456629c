// Recognising the attachment delete, numbering serials, and composing user settings.
#include "server/service/service_statements.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"
#include "server/db/sql_text.h"

namespace kz {

namespace {

// The text of a '...' literal with doubled quotes undone; nullopt for anything else.
std::optional<std::string> LiteralText(const TSqlToken& t) {
    // A token must be a String token that starts and ends with a quote; fewer than two characters
    // cannot hold both quotes, so it is refused.
    if (t.Kind != TSqlTokenKind::String || t.Text.size() < 2 || t.Text.front() != '\'' ||
        t.Text.back() != '\'')
        return std::nullopt;
    std::string out;
    std::string_view body = t.Text.substr(1, t.Text.size() - 2);
    // Inside the body every quote must be doubled: for the body ab''c the output is ab'c, while a
    // lone quote, as in a'b, returns nullopt. The second quote of each pair is skipped.
    for (size_t i = 0; i < body.size(); ++i) {
        out += body[i];
        if (body[i] == '\'') {
            if (i + 1 >= body.size() || body[i + 1] != '\'') return std::nullopt;
            ++i;
        }
    }
    return out;
}

}  // namespace

// Only significant tokens are kept, so blanks between words do not count toward the fixed token
// positions. Any number of trailing semicolons is dropped before the count.
std::optional<TAttachmentDelete> ParseAttachmentDelete(std::string_view sql) {
    std::vector<TSqlToken> tokens;
    for (const TSqlToken& t : ScanSql(sql, TSqlLexicon::Client()))
        if (t.Significant()) tokens.push_back(t);
    while (!tokens.empty() && tokens.back().IsSymbol(';'))
        tokens.pop_back();
    // DELETE FROM ATTACH WHERE Parent = 'p' AND CompanyID = 'c' AND KeyValues = 'k'
    if (tokens.size() != 15) return std::nullopt;
    // The fifteen tokens are the four leading words, three groups of column, "=" and literal, and
    // the two ANDs between those groups.
    const char* words[] = {"DELETE", "FROM", "ATTACH", "WHERE"};
    for (size_t i = 0; i < 4; ++i)
        if (!tokens[i].IsWord(words[i])) return std::nullopt;
    const char* columns[] = {"Parent", "CompanyID", "KeyValues"};
    std::string values[3];
    for (size_t c = 0; c < 3; ++c) {
        // Group c starts at token 4 + 4c, so the columns sit at 4, 8 and 12 and the literals at 6,
        // 10 and 14. The AND before a later group sits at 7 or 11.
        size_t at = 4 + c * 4;
        if (c > 0 && !tokens[at - 1].IsWord("AND")) return std::nullopt;
        if (!tokens[at].IsWord(columns[c]) || !tokens[at + 1].IsSymbol('=')) return std::nullopt;
        std::optional<std::string> v = LiteralText(tokens[at + 2]);
        if (!v) return std::nullopt;
        values[c] = *v;
    }
    // The values are in the order of columns: Parent, CompanyID, KeyValues.
    return TAttachmentDelete{values[0], values[1], values[2]};
}

std::optional<std::string> NextSerial(const std::vector<std::string>& used,
                                      const std::string& prefix, int width) {
    unsigned long long highest = 0;
    int longest = 0;
    for (const std::string& value : used) {
        std::string v = value;
        // Trailing blanks are stripped, so a value padded with blanks still counts as a serial.
        while (!v.empty() && v.back() == ' ')
            v.pop_back();
        // A value that is only the prefix, or that does not start with it, is skipped. A suffix
        // with a non-digit or more than 19 digits is also skipped. Nineteen digits always fit an
        // unsigned long long, so neither stoull nor highest + 1 can overflow.
        if (v.size() <= prefix.size() || v.compare(0, prefix.size(), prefix) != 0) continue;
        std::string digits = v.substr(prefix.size());
        if (digits.size() > 19 || digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        highest = std::max(highest, std::stoull(digits));
        longest = std::max(longest, static_cast<int>(digits.size()));
    }
    std::string next = std::to_string(highest + 1);
    // Example: prefix A, used A007 and "A12 ", width 0. Then highest is 12, longest is 3, and the
    // result is A013. With width 2 and used A99, the next number 100 does not fit and nullopt
    // comes back. With width 0 the same input gives A100.
    int digits = width > 0 ? width : std::max(longest, 1);
    if (static_cast<int>(next.size()) > digits) {
        // Without a fixed width the serial may grow; a fixed one must not overflow.
        if (width > 0) return std::nullopt;
        digits = static_cast<int>(next.size());
    }
    return prefix + std::string(static_cast<size_t>(digits) - next.size(), '0') + next;
}

namespace {

// The first character must be a letter or an underscore, and the rest letters, digits, '_', '-' or
// '.'. There is no colon, so no namespace prefix is allowed. Characters are widened to unsigned
// char before the ctype calls.
bool IsXmlName(const std::string& name) {
    if (name.empty()) return false;
    unsigned char first = static_cast<unsigned char>(name[0]);
    if (!std::isalpha(first) && first != '_') return false;
    for (char c : name) {
        unsigned char u = static_cast<unsigned char>(c);
        if (!std::isalnum(u) && c != '_' && c != '-' && c != '.') return false;
    }
    return true;
}

// Each part is trimmed. The loop stops once the parts exceed kMaxSettingDepth, so a very long path
// is not split to its end. Empty parts, as in A//B or A/, fail IsXmlName and raise.
std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        parts.push_back(Trim(
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start)));
        if (slash == std::string::npos || parts.size() > kMaxSettingDepth) break;
        start = slash + 1;
    }
    if (parts.size() > kMaxSettingDepth)
        throw Exception("SetUserDefine: the path '" + path.substr(0, 200) + "' is too deep");
    for (const std::string& p : parts)
        if (!IsXmlName(p))
            throw Exception("SetUserDefine: '" + path.substr(0, 200) + "' is not a setting path");
    return parts;
}

std::string XmlText(const pugi::xml_document& doc) {
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return out.str();
}

}  // namespace

// SplitPath always yields at least one part, because it adds a part before it can stop, so [0]
// exists.
std::string SettingSection(const std::string& path) {
    return SplitPath(path)[0];
}

TUserSetting ComposeUserSetting(const std::string& stored, const std::string& path,
                                const std::string& value) {
    // The parser stops at a NUL: text after one would be stored without being checked.
    if (value.find('\0') != std::string::npos)
        throw Exception("SetUserDefine: the value holds a NUL character");
    // The size is checked before any parsing.
    if (value.size() > kMaxUserSetting)
        throw Exception("SetUserDefine: the value is larger than " +
                        std::to_string(kMaxUserSetting) + " bytes");
    TUserSetting out;
    // A whole section must parse with a valid document element name. The value is stored exactly
    // as given, not saved again.
    if (path == ".") {
        pugi::xml_document doc;
        if (!doc.load_buffer(value.data(), value.size()) || !doc.document_element())
            throw Exception("SetUserDefine: the value is not an XML document");
        out.Section = doc.document_element().name();
        if (!IsXmlName(out.Section))
            throw Exception("SetUserDefine: bad section '" + out.Section + "'");
        out.Content = value;
        return out;
    }
    std::vector<std::string> parts = SplitPath(path);
    out.Section = parts[0];
    pugi::xml_document doc;
    // A damaged stored section is started afresh rather than blocking every later write.
    if (stored.empty() || stored.find('\0') != std::string::npos ||
        !doc.load_buffer(stored.data(), stored.size()) || !doc.document_element() ||
        out.Section != doc.document_element().name()) {
        doc.reset();
        doc.append_child(out.Section.c_str());
    }
    pugi::xml_node node = doc.document_element();
    // The first existing child of each name is reused and missing ones are appended. Example: path
    // S/A/B written to <S><A>x</A></S> gives <S><A>x<B>value</B></A></S>.
    for (size_t i = 1; i < parts.size(); ++i) {
        pugi::xml_node child = node.child(parts[i].c_str());
        node = child ? child : node.append_child(parts[i].c_str());
    }
    // The earlier NUL check makes c_str() carry the whole value.
    node.text().set(value.c_str());
    out.Content = XmlText(doc);
    // This is checked after composing: a stored section and a value that each fit can still exceed
    // the limit together.
    if (out.Content.size() > kMaxUserSetting)
        throw Exception("SetUserDefine: the section would be larger than " +
                        std::to_string(kMaxUserSetting) + " bytes");
    return out;
}

}  // namespace kz
