// Common routines: code pages of strings and variant arrays, and the stored-password codec.
#include "framework/data/libstrs.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"

namespace kz {

// Passes straight through to UnicodeToCodePage, so any failure there reaches the caller; Convert
// catches it only for Variants.
std::string WideToAnsi(std::string_view wide, int codePage) {
    return UnicodeToCodePage(wide, codePage);
}

std::string AnsiToWide(std::string_view ansi, int codePage) {
    return CodePageToUnicode(ansi, codePage);
}

namespace {

enum class Direction { ToAnsi, ToWide };

void ConvertInPlace(Variant& v, int codePage, Direction dir);

void ConvertArray(Variant& v, int codePage, Direction dir) {
    // Every dimension is walked, and nested arrays are converted wherever they sit.
    for (Variant& e : v.MutableArray()->Elements())
        ConvertInPlace(e, codePage, dir);
}

// Only text values change. Going to ANSI, a std::string becomes an AnsiString tagged with
// codePage. Going to wide, an AnsiString's bytes become a wide string. Every other type is left as
// it is.
void ConvertInPlace(Variant& v, int codePage, Direction dir) {
    if (v.IsArray()) {
        ConvertArray(v, codePage, dir);
    } else if (dir == Direction::ToAnsi) {
        if (auto s = v.Get<std::string>())
            v = AnsiString{WideToAnsi(*s, codePage), uint16_t(codePage)};
    } else if (auto a = v.GetAnsi()) {
        // The bytes are read with the codePage argument, not with the code page stored in the
        // AnsiString.
        v = AnsiToWide(a->bytes, codePage);
    }
}

// Conversion runs on a copy, so a throw halfway through an array still leaves the caller with the
// untouched original. Empty and Null come back unchanged. A failure goes to the daily alert log,
// prefixed with the given line tag.
Variant Convert(const Variant& v, int codePage, Direction dir, const char* line) {
    if (v.IsEmptyOrNull()) return v;
    Variant copy = v;
    try {
        ConvertInPlace(copy, codePage, dir);
        return copy;
    } catch (const std::exception& e) {
        WriteAlertLog("libstrs", std::string(line) + e.what(), "D");
        return v;
    }
}

// The scrambling key; any reversible byte transformation keeps the stored form.
constexpr uint8_t kKey[] = {0x4B, 0x5A, 0x1F, 0x93, 0x2C, 0xE7, 0x61, 0xB8,
                            0x0D, 0x75, 0xA6, 0x38, 0xD1, 0x5E, 0x87, 0xF2};

// XORs with the key byte at position i mod 16, then adds 7*i mod 256. For example, at i=40 it uses
// key index 8 and adds 24.
uint8_t Scramble(uint8_t b, size_t i) {
    return static_cast<uint8_t>((b ^ kKey[i % sizeof kKey]) + static_cast<uint8_t>(i * 7));
}

// Reverses Scramble step by step in the opposite order, subtracting and then XORing, so
// Unscramble(Scramble(b, i), i) == b for every byte and position.
uint8_t Unscramble(uint8_t b, size_t i) {
    return static_cast<uint8_t>(static_cast<uint8_t>(b - static_cast<uint8_t>(i * 7)) ^
                                kKey[i % sizeof kKey]);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Variant VarWideToAnsi(const Variant& v, int codePage) {
    return Convert(v, codePage, Direction::ToAnsi, "LINE[2735] ");
}

Variant VarAnsiToWide(const Variant& v, int codePage) {
    return Convert(v, codePage, Direction::ToWide, "LINE[115] ");
}

// An empty password is stored as the encoded marker, so the stored form is never empty. Each byte
// becomes two lowercase hex digits: "ab" gives four characters.
std::string EncodePassword(std::string_view clear) {
    std::string_view text = clear.empty() ? std::string_view(kEmptyPasswordMarker) : clear;
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() * 2);
    for (size_t i = 0; i < text.size(); ++i) {
        uint8_t b = Scramble(static_cast<uint8_t>(text[i]), i);
        out += hex[b >> 4];
        out += hex[b & 0xF];
    }
    return out;
}

// Reads the text as hex pairs, upper or lower case. Pair i/2 is unscrambled at the same position
// the encoder used. A decoded marker gives back the empty password. Any error is logged and
// returns kPasswordErrorMarker instead of throwing.
std::string DecodeSQLSa(std::string_view stored) {
    try {
        std::string clear;
        clear.reserve(stored.size() / 2);
        for (size_t i = 0; i < stored.size(); i += 2) {
            int hi = HexDigit(stored[i]);
            // A trailing odd character has no partner, so lo becomes -1 and the pair is rejected.
            int lo = i + 1 < stored.size() ? HexDigit(stored[i + 1]) : -1;
            if (hi < 0 || lo < 0) {
                throw EConvertError("'" + std::string(stored.substr(i, 2)) +
                                    "' is not a valid hexadecimal pair");
            }
            clear += static_cast<char>(Unscramble(static_cast<uint8_t>(hi * 16 + lo), i / 2));
        }
        return clear == kEmptyPasswordMarker ? std::string() : clear;
    } catch (const std::exception& e) {
        LogException(&e, EncodePassword("DecodeSQLSa"), "解析 Sa 时发生错误!");
        return kPasswordErrorMarker;
    }
}

}  // namespace kz
