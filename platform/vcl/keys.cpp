// Shift states and shortcuts.
#include "platform/vcl/keys.h"

#include "platform/rtl/sysutils.h"

namespace kz {

// The names follow the order of the TShiftStateItem enumerators in the header.
KZ_DEFINE_ENUM(TShiftStateItem, "ssShift", "ssAlt", "ssCtrl", "ssLeft", "ssRight", "ssMiddle",
               "ssDouble")

TShortCut ShortCut(Word key, TShiftState shift) {
    // Only the low byte can hold a key, because the high bits carry scShift, scCtrl and scAlt. A
    // key such as 0x0141 yields scNone.
    if ((key & 0xFF00) != 0) return scNone;
    // For 'A' (0x41) with Shift and Ctrl, the result is 0x41|0x2000|0x4000 = 0x6041. The
    // mouse-button and ssDouble items are not encoded.
    TShortCut sc = key;
    if (shift.Contains(ssShift)) sc |= scShift;
    if (shift.Contains(ssCtrl)) sc |= scCtrl;
    if (shift.Contains(ssAlt)) sc |= scAlt;
    return sc;
}

void ShortCutToKey(TShortCut shortCut, Word& key, TShiftState& shift) {
    // Only the low byte is taken as the key. Any bits between 0x100 and 0x1FFF are ignored.
    key = shortCut & 0xFF;
    shift = {};
    if (shortCut & scShift) shift.Include(ssShift);
    if (shortCut & scCtrl) shift.Include(ssCtrl);
    if (shortCut & scAlt) shift.Include(ssAlt);
}

namespace {

std::string KeyName(Word key) {
    // F-keys are named by their offset from VK_F1; VK_F5 (0x74) gives 0x74-0x70+1, which is "F5".
    // Digit and letter key codes equal their ASCII characters, so they name themselves.
    if (key >= VK_F1 && key <= VK_F12) return "F" + std::to_string(key - VK_F1 + 1);
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, char(key));
    switch (key) {
        case VK_BACK:
            return "BkSp";
        case VK_TAB:
            return "Tab";
        case VK_RETURN:
            return "Enter";
        case VK_ESCAPE:
            return "Esc";
        case VK_SPACE:
            return "Space";
        case VK_PRIOR:
            return "PgUp";
        case VK_NEXT:
            return "PgDn";
        case VK_END:
            return "End";
        case VK_HOME:
            return "Home";
        case VK_LEFT:
            return "Left";
        case VK_UP:
            return "Up";
        case VK_RIGHT:
            return "Right";
        case VK_DOWN:
            return "Down";
        case VK_INSERT:
            return "Ins";
        case VK_DELETE:
            return "Del";
        default:
            return {};
    }
}

}  // namespace

std::string ShortCutToText(TShortCut shortCut) {
    std::string name = KeyName(shortCut & 0xFF);
    // A key without a name gives empty text even when modifier flags are set. Modifiers are always
    // written in the order Shift, Ctrl, Alt.
    if (name.empty()) return {};
    std::string prefix;
    if (shortCut & scShift) prefix += "Shift+";
    if (shortCut & scCtrl) prefix += "Ctrl+";
    if (shortCut & scAlt) prefix += "Alt+";
    return prefix + name;
}

// Each piece before a '+' must be Shift, Ctrl or Alt, compared without regard to case and in any
// order. Any other piece returns scNone at once. "Shift+Ctrl+A" gives flags 0x6000, leaves rest as
// "A" and returns 0x6041.
TShortCut TextToShortCut(std::string_view text) {
    std::string rest = Trim(text);
    TShortCut flags = 0;
    while (true) {
        size_t plus = rest.find('+');
        // A '+' that is the last character is left in rest for the key lookup instead of being
        // split off.
        if (plus == std::string::npos || plus + 1 == rest.size()) break;
        std::string part = Trim(rest.substr(0, plus));
        if (SameText(part, "Shift"))
            flags |= scShift;
        else if (SameText(part, "Ctrl"))
            flags |= scCtrl;
        else if (SameText(part, "Alt"))
            flags |= scAlt;
        else
            return scNone;
        rest.erase(0, plus + 1);
    }
    // The key is found by comparing the remaining text with the name of every code from 1 to 0xFF.
    for (Word key = 1; key < 0x100; ++key)
        if (SameText(KeyName(key), rest)) return flags | key;
    return scNone;
}

const TTypeInfo& TypeInfoShortCut() {
    // TShortCut is described to the type system as an integer kind.
    static const TTypeInfo info{TTypeKind::tkInteger, "TShortCut"};
    return info;
}

}  // namespace kz
