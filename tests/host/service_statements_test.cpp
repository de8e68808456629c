// The statements the service object recognises, and serial numbering.
#include "server/service/service_statements.h"

#include <gtest/gtest.h>

#include "platform/rtl/exceptions.h"

namespace kz {
namespace {

// ParseAttachmentDelete accepts one shape: a delete from ATTACH with Parent, CompanyID and
// KeyValues compared by = and joined by AND, in that order. Keywords and names match in any case,
// spacing is free and a trailing semicolon is allowed. A doubled quote comes back as a single
// quote, and an empty key is allowed.
TEST(AttachmentDelete, Recognised) {
    struct Row {
        const char* name;
        const char* sql;
        const char* parent;
        const char* company;
        const char* key;
    };
    const Row rows[] = {
        {"as the form sends it",
         " DELETE FROM ATTACH  WHERE Parent = 'COPI06'       AND CompanyID = 'PRTest65'       "
         "AND KeyValues = '2201||0001' ",
         "COPI06", "PRTest65", "2201||0001"},
        {"other case and blanks",
         "delete from attach where parent='A' and companyid='B' and keyvalues='C'", "A", "B", "C"},
        {"trailing semicolon",
         "DELETE FROM ATTACH WHERE Parent='A' AND CompanyID='B' AND KeyValues='C';", "A", "B", "C"},
        {"doubled quote in a value",
         "DELETE FROM ATTACH WHERE Parent='A' AND CompanyID='B' AND KeyValues='O''Brien'", "A", "B",
         "O'Brien"},
        {"empty key", "DELETE FROM ATTACH WHERE Parent='A' AND CompanyID='B' AND KeyValues=''", "A",
         "B", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::optional<TAttachmentDelete> d = ParseAttachmentDelete(r.sql);
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(d->Parent, r.parent);
        EXPECT_EQ(d->CompanyID, r.company);
        EXPECT_EQ(d->KeyValues, r.key);
    }
}

// Everything else gives nullopt. That covers another table, a missing or reordered condition, OR,
// an operator other than =, an unquoted value, a second statement, a comment, a statement other
// than DELETE, and the empty string.
TEST(AttachmentDelete, Refused) {
    struct Row {
        const char* name;
        const char* sql;
    };
    const Row rows[] = {
        {"another table",
         "DELETE FROM KZUSER WHERE Parent='A' AND CompanyID='B' AND KeyValues='C'"},
        {"no condition", "DELETE FROM ATTACH"},
        {"missing key condition", "DELETE FROM ATTACH WHERE Parent='A' AND CompanyID='B'"},
        {"or instead of and",
         "DELETE FROM ATTACH WHERE Parent='A' OR CompanyID='B' AND KeyValues='C'"},
        {"tautology appended",
         "DELETE FROM ATTACH WHERE Parent='A' AND CompanyID='B' AND KeyValues='C' OR 1=1"},
        {"second statement",
         "DELETE FROM ATTACH WHERE Parent='A' AND CompanyID='B' AND KeyValues='C'; DROP TABLE "
         "KZUSER"},
        {"injected through a value",
         "DELETE FROM ATTACH WHERE Parent='A' AND CompanyID='B' AND KeyValues='' OR ''=''"},
        {"number instead of text",
         "DELETE FROM ATTACH WHERE Parent=1 AND CompanyID='B' AND "
         "KeyValues='C'"},
        {"other column order",
         "DELETE FROM ATTACH WHERE CompanyID='B' AND Parent='A' AND KeyValues='C'"},
        {"other operator",
         "DELETE FROM ATTACH WHERE Parent<>'A' AND CompanyID='B' AND "
         "KeyValues='C'"},
        {"select", "SELECT * FROM ATTACH"},
        {"update", "UPDATE ATTACH SET Parent='A'"},
        {"empty", ""},
        {"comment hides the rest",
         "DELETE FROM ATTACH WHERE Parent='A' -- AND CompanyID='B' AND KeyValues='C'"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_FALSE(ParseAttachmentDelete(r.sql).has_value()) << r.sql;
    }
}

// NextSerial returns the prefix followed by the highest matching serial plus one. Only used values
// starting with the prefix whose remainder is all digits count, and trailing blanks are dropped.
// nullopt means the width cannot hold the next number, as with 9 at width 1.
TEST(NextSerial, Numbering) {
    struct Row {
        const char* name;
        std::vector<std::string> used;
        const char* prefix;
        int width;
        std::optional<std::string> next;
    };
    const Row rows[] = {
        {"first of a fixed width", {}, "", 4, "0001"},
        {"after the highest", {"0001", "0007", "0003"}, "", 4, "0008"},
        {"with prefix", {"2024050001", "2024050002", "2024040009"}, "202405", 4, "2024050003"},
        {"other prefixes ignored", {"2024040009"}, "202405", 4, "2024050001"},
        {"blank padded values", {"0005  "}, "", 4, "0006"},
        {"non-numeric serials ignored", {"00A1", "0002"}, "", 4, "0003"},
        {"used up", {"0009"}, "", 1, std::nullopt},
        {"free width follows longest", {"007", "12"}, "", 0, "013"},
        {"free width grows", {"99"}, "", 0, "100"},
        {"free width first", {}, "", 0, "1"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(NextSerial(r.used, r.prefix, r.width), r.next);
    }
}

}  // namespace
// ComposeUserSetting treats the first path part as the section and the remaining parts as nested
// elements. Siblings are kept and an element of the same name is replaced. Stored text that does
// not parse or holds another section is discarded. In values, <, > and & are escaped but quotes
// are not. The path "." takes the value as a whole document, names the section after its root and
// ignores the stored text.
TEST(UserSetting, ComposedIntoTheStoredSection) {
    struct Case {
        const char* name;
        std::string stored, path, value;
        const char* section;
        const char* content;
    } cases[] = {
        {"new section", "", "Grid/Width", "80", "Grid", "<Grid><Width>80</Width></Grid>"},
        {"kept siblings", "<Grid><Height>5</Height></Grid>", "Grid/Width", "80", "Grid",
         "<Grid><Height>5</Height><Width>80</Width></Grid>"},
        {"replaced value", "<Grid><Width>5</Width></Grid>", "Grid/Width", "9", "Grid",
         "<Grid><Width>9</Width></Grid>"},
        {"damaged stored text starts afresh", "<Grid><Wid", "Grid/Width", "1", "Grid",
         "<Grid><Width>1</Width></Grid>"},
        {"stored text of another section", "<Other/>", "Grid", "x", "Grid", "<Grid>x</Grid>"},
        {"markup in a value stays text", "", "Grid/Note", "<a>&'\"", "Grid",
         "<Grid><Note>&lt;a&gt;&amp;'\"</Note></Grid>"},
        {"a whole document", "ignored", ".", "<Colors><Row>1</Row></Colors>", "Colors",
         "<Colors><Row>1</Row></Colors>"},
    };
    for (const Case& c : cases) {
        TUserSetting s = ComposeUserSetting(c.stored, c.path, c.value);
        EXPECT_EQ(s.Section, c.section) << c.name;
        EXPECT_EQ(s.Content, c.content) << c.name;
    }
}

TEST(UserSetting, WhatIsNotASettingIsRefused) {
    // deep has kMaxSettingDepth + 1 parts, one more than the depth limit allows.
    std::string deep = "A";
    for (size_t i = 0; i < kMaxSettingDepth; ++i)
        deep += "/A";
    // The explicit lengths keep the embedded NUL and the text after it inside the strings; without
    // them the literals would end at the NUL.
    struct Case {
        const char* name;
        std::string path, value;
    } cases[] = {
        {"blank part", "Grid//Width", "1"},
        {"not a name", "Bad Section/x", "1"},
        {"too deep", deep, "1"},
        {"NUL in a value", "Grid/Width", std::string("8\0<x/>", 6)},
        {"too large", "Grid/Width", std::string(kMaxUserSetting + 1, 'x')},
        {"not a document", ".", "<unclosed"},
        {"no document element", ".", "<!-- only a comment -->"},
        {"document after a NUL", ".", std::string("<A/>\0<B/>", 9)},
    };
    // Each refusal must be thrown as the platform Exception type, not reported through the
    // returned setting.
    for (const Case& c : cases)
        EXPECT_THROW(ComposeUserSetting("", c.path, c.value), Exception) << c.name;
}

}  // namespace kz
