// The shipped GB/BIG5 code table checked as a whole against iconv's BIG5 and CP950 tables and
// the character forms OpenCC records: no GB character is lost while BIG5 has a form of it, and
// none lands in the vendor extension range when standard BIG5 has a form.
#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/data/gb_big5.h"
#include "tools/character_forms.h"

namespace kz {
namespace {

using tools::Iconv;

// Checks the shipped GB-to-BIG5 table in two ways: a sweep over every GB double-byte code, and a
// fixed list of characters whose expected BIG5 form is written out. The fixture loads the table
// and the OpenCC relations once per suite into static members. Each test gets its own iconv
// converters, and SetUp stops a test when the load or any converter failed. A BIG5 or GB code is
// an int made of the lead byte shifted left eight bits with the trail byte added. CodeText prints
// such a code as four upper-case hex digits, so lead 0x81 with trail 0x40 reads "8140".
std::string CodeText(int code) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", code);
    return text;
}

class ShippedLanguageTable : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        tables_ = new TGBBig5Tables;
        loaded_ = tables_->LoadFromFile(std::string(KZ_SOURCE_DIR) + "/data/Language");
        forms_ = new tools::CharacterForms(KZ_OPENCC_DATA_DIR);
    }
    static void TearDownTestSuite() {
        delete tables_;
        delete forms_;
    }
    void SetUp() override {
        ASSERT_TRUE(loaded_);
        ASSERT_TRUE(gbDecoder_.ok() && big5Decoder_.ok() && big5Encoder_.ok() &&
                    cp950Encoder_.ok());
    }

    // The double-byte code both BIG5 tables give the character, or nothing.
    std::optional<int> Big5Code(const std::string& utf8) {
        // Both tables must agree on one two-byte result, so a character that only CP950 has, that
        // the two convert differently, or that yields a single byte counts as having no code.
        const auto big5 = big5Encoder_.Convert(utf8, true);
        const auto cp950 = cp950Encoder_.Convert(utf8, true);
        if (!big5 || !cp950 || *big5 != *cp950 || big5->size() != 2) return std::nullopt;
        // The bytes are widened as unsigned char, so lead 0xA4 with trail 0x40 gives 0xA440 rather
        // than a negative value.
        return static_cast<unsigned char>((*big5)[0]) << 8 | static_cast<unsigned char>((*big5)[1]);
    }

    // The first form of the character (itself included) that standard BIG5 holds.
    std::optional<std::pair<std::string, int>> StandardForm(const std::string& ch) {
        // The character itself is tried first, so a character with its own standard code comes
        // back unchanged; other forms follow in the nearest-first order Forms gives.
        std::vector<std::string> candidates{ch};
        for (std::string& form : forms_->Forms(ch))
            candidates.push_back(std::move(form));
        for (const std::string& candidate : candidates) {
            const auto code = Big5Code(candidate);
            if (code && !tools::IsBig5Extension(*code)) return std::make_pair(candidate, *code);
        }
        return std::nullopt;
    }

    static TGBBig5Tables* tables_;
    static bool loaded_;
    static tools::CharacterForms* forms_;
    Iconv gbDecoder_{"UTF-8", "CP936"};
    Iconv big5Decoder_{"UTF-8", "CP950"};
    Iconv big5Encoder_{"BIG5", "UTF-8"};
    Iconv cp950Encoder_{"CP950", "UTF-8"};
};

TGBBig5Tables* ShippedLanguageTable::tables_ = nullptr;
bool ShippedLanguageTable::loaded_ = false;
tools::CharacterForms* ShippedLanguageTable::forms_ = nullptr;

TEST_F(ShippedLanguageTable, EveryGBCharacterWithABig5FormKeepsIt) {
    std::vector<std::string> lost;
    std::vector<std::string> extension;
    // Lead 0x81-0xFE and trail 0x40-0xFE without 0x7F make 126 x 190 = 23940 candidate codes; any
    // the CP936 decoder rejects is skipped.
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) continue;
            const std::string gb{static_cast<char>(lead), static_cast<char>(trail)};
            const auto ch = gbDecoder_.Convert(gb, true);
            if (!ch) continue;
            // What the conversion really gives, the system fallback for "no entry" included.
            const std::string big5 = tables_->GBToBig5(gb);
            const auto shown = big5Decoder_.Convert(big5, true);
            const std::string where = "GB " + CodeText(lead << 8 | trail) + " " + *ch;
            // Output that is not valid CP950 or not exactly two bytes is lost, but it is reported
            // only when some form of the character has a standard BIG5 code.
            if (!shown || big5.size() != 2) {
                if (const auto form = StandardForm(*ch))
                    lost.push_back(where + ": BIG5 has " + form->first + " " +
                                   CodeText(form->second));
                continue;
            }
            const int code =
                static_cast<unsigned char>(big5[0]) << 8 | static_cast<unsigned char>(big5[1]);
            // A two-byte result in standard BIG5 passes; only extension codes go on to the search
            // for a standard alternative.
            if (!tools::IsBig5Extension(code)) continue;
            auto form = StandardForm(*ch);
            // When neither the GB character nor its forms have a standard code, the forms of the
            // character the table chose are tried, so an extension code is reported only when a
            // standard alternative exists.
            if (!form) form = StandardForm(*shown);
            if (form)
                extension.push_back(where + " -> " + CodeText(code) + " " + *shown +
                                    ": standard BIG5 has " + form->first + " " +
                                    CodeText(form->second));
        }
    }
    // Puts each entry on its own indented line of the failure message.
    auto list = [](const std::vector<std::string>& items) {
        std::string text;
        for (const std::string& item : items)
            text += "  " + item + "\n";
        return text;
    };
    // EXPECT rather than ASSERT, so both lists are reported in one run.
    EXPECT_TRUE(lost.empty()) << lost.size() << " characters become \"?\":\n" << list(lost);
    EXPECT_TRUE(extension.empty()) << extension.size() << " characters go to the extension range:\n"
                                   << list(extension);
}

TEST_F(ShippedLanguageTable, CharactersWithoutAnOpenCCFormInBig5) {
    struct Row {
        const char* name;
        const char* simplified;
        const char* traditional;
    };
    const Row rows[] = {
        {"amount in capital numerals", "壹仟贰佰叁拾肆元", "壹仟貳佰參拾肆元"},
        {"alkali variant", "硷", "鹼"},
        {"shovel", "锨", "杴"},
        {"acyl", "酰", "醯"},
        {"element names as written in Taiwan", "钚锎锝锿镅镎镥", "鈽鉲鎝鑀鋂錼鎦"},
        {"standard form before the extension range", "里", "裡"},
        {"variants OpenCC leaves", "珏礴飚", "玨礡飆"},
    };
    Iconv toGb("CP936", "UTF-8");
    for (const Row& r : rows) {
        // Attaches the row name to any failure raised in this iteration.
        SCOPED_TRACE(r.name);
        const auto gb = toGb.Convert(r.simplified, true);
        // A row that CP936 cannot encode ends the test here, before the table is asked.
        ASSERT_TRUE(gb);
        // Decoding without substitutes: a result that is not fully CP950 shows as "(not BIG5)" in
        // the failure message instead of ending the test.
        EXPECT_EQ(big5Decoder_.Convert(tables_->GBToBig5(*gb)).value_or("(not BIG5)"),
                  r.traditional);
    }
}

}  // namespace
}  // namespace kz
