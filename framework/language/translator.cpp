// The conversion module over the installed GB/BIG5 code tables.
#include "framework/language/translator.h"

#include <mutex>
#include <unordered_map>

#include "framework/data/gb_big5.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"

namespace kz {

namespace {

using CharMap = std::unordered_map<std::string, std::string>;

// Character maps in Unicode, built once from the byte tables: every GB (BIG5) character and
// what the table turns it into, when that differs.
struct Maps {
    // Keys and values are UTF-8 texts of single characters.
    CharMap gbToBig5;
    CharMap big5ToGB;
};

// Walks every byte pair in the loop ranges, decodes it from code page from, runs it through the
// table and decodes the result from code page to; emplace keeps the first entry when two pairs
// decode to the same source.
void Fill(CharMap& map, int count, int (*index)(uint8_t, uint8_t),
          std::string (TGBBig5Tables::*convert)(std::string_view) const,
          const TGBBig5Tables& tables, int from, int to) {
    for (unsigned a = 0x81; a <= 0xFE; ++a) {
        for (unsigned t = 0x40; t <= 0xFE; ++t) {
            int i = index(static_cast<uint8_t>(a), static_cast<uint8_t>(t));
            // Pairs the index function places outside the table are skipped.
            if (i < 0 || i >= count) continue;
            std::string pair{static_cast<char>(a), static_cast<char>(t)};
            std::string source = ConvertCodePage(pair, from, CP_UTF8);
            // Pairs that decode to nothing or to more than one unit are not mapped.
            if (source.empty() || Length(source) != 1) continue;
            std::string target = ConvertCodePage((tables.*convert)(pair), to, CP_UTF8);
            // Characters the table leaves unchanged are kept out of the map; MapText copies them
            // as they are anyway.
            if (!target.empty() && Length(target) == 1 && target != source)
                map.emplace(source, target);
        }
    }
}

const Maps& TheMaps() {
    static Maps maps;
    static std::once_flag once;
    // call_once builds both maps a single time, even when several threads ask first at once.
    std::call_once(once, [] {
        const TGBBig5Tables& t = TGBBig5Tables::Installed();
        Fill(maps.gbToBig5, t.GBCount(), GBKLinearIndex, &TGBBig5Tables::GBToBig5, t, CP_GB,
             CP_BIG5);
        Fill(maps.big5ToGB, t.Big5Count(), Big5LinearIndex, &TGBBig5Tables::Big5ToGB, t, CP_BIG5,
             CP_GB);
    });
    return maps;
}

std::string MapText(std::string_view text, const CharMap& map) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        size_t n = Utf8Offset(text.substr(i), 1);
        // Bytes below 0x80 are copied without a lookup.
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            out += text[i];
        } else {
            auto it = map.find(std::string(text.substr(i, n)));
            if (it != map.end())
                out += it->second;
            else
                out.append(text.substr(i, n));
        }
        i += n;
    }
    return out;
}

}  // namespace

TTranslator::TTranslator() {
    const TGBBig5Tables& t = TGBBig5Tables::Installed();
    // Building the maps here makes the first conversion not pay for the table walk.
    if (t.GBCount() == 0 || t.Big5Count() == 0) throw Exception("Load Library Language Error!");
    TheMaps();
}

std::string TTranslator::GBtoBIG5(std::string_view text) const {
    return MapText(text, TheMaps().gbToBig5);
}

std::string TTranslator::BIG5toGB(std::string_view text) const {
    return MapText(text, TheMaps().big5ToGB);
}

}  // namespace kz
