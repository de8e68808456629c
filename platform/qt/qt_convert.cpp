// Conversions between the component model's values and Qt's.
#include "platform/qt/qt_convert.h"

#include <QApplication>
#include <QBitmap>
#include <QKeyEvent>
#include <QStringList>

namespace kz {

namespace {
// Virtual keys of the punctuation and the numeric pad that keys.h does not name.
constexpr Word VK_PAUSE = 0x13;
constexpr Word VK_CAPITAL = 0x14;
constexpr Word VK_SNAPSHOT = 0x2C;
constexpr Word VK_MULTIPLY = 0x6A;
constexpr Word VK_ADD = 0x6B;
constexpr Word VK_SUBTRACT = 0x6D;
constexpr Word VK_DECIMAL = 0x6E;
constexpr Word VK_DIVIDE = 0x6F;
constexpr Word VK_NUMPAD0 = 0x60;
constexpr Word VK_OEM_1 = 0xBA;
constexpr Word VK_OEM_PLUS = 0xBB;
constexpr Word VK_OEM_COMMA = 0xBC;
constexpr Word VK_OEM_MINUS = 0xBD;
constexpr Word VK_OEM_PERIOD = 0xBE;
constexpr Word VK_OEM_2 = 0xBF;
constexpr Word VK_OEM_3 = 0xC0;
constexpr Word VK_OEM_4 = 0xDB;
constexpr Word VK_OEM_5 = 0xDC;
constexpr Word VK_OEM_6 = 0xDD;
constexpr Word VK_OEM_7 = 0xDE;

// The model's colour holds red in the low byte, green in the next and blue in the third; higher
// bits are ignored, so 0x0000FF becomes red 255, green 0, blue 0.
QColor FromRGB(TColor rgb) {
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}
}  // namespace

// Returns false for colours without the system bit, for clNone, clDefault and any system colour
// not listed, and such colours are then converted as plain RGB. The role is written only when the
// function returns true, so callers must read it only then. Every mapped colour uses the Active
// group except clGrayText, which reads disabled text.
bool SystemColorRole(TColor color, QPalette::ColorGroup& group, QPalette::ColorRole& role) {
    if ((color & clSystemColor) == 0 || color == clNone || color == clDefault) return false;
    group = QPalette::Active;
    switch (color) {
        case clScrollBar:
        case clBtnFace:
            role = QPalette::Button;
            return true;
        case clMenu:
            role = QPalette::Window;
            return true;
        case clWindow:
            role = QPalette::Base;
            return true;
        case clMenuText:
            role = QPalette::WindowText;
            return true;
        case clWindowText:
            role = QPalette::Text;
            return true;
        case clActiveCaption:
        case clHighlight:
            role = QPalette::Highlight;
            return true;
        case clCaptionText:
        case clHighlightText:
            role = QPalette::HighlightedText;
            return true;
        case clAppWorkSpace:
        case clBtnShadow:
            role = QPalette::Dark;
            return true;
        case clGrayText:
            group = QPalette::Disabled;
            role = QPalette::Text;
            return true;
        case clBtnText:
            role = QPalette::ButtonText;
            return true;
        case clBtnHighlight:
            role = QPalette::Light;
            return true;
        case cl3DDkShadow:
            role = QPalette::Shadow;
            return true;
        case cl3DLight:
            role = QPalette::Midlight;
            return true;
        case clInfoText:
            role = QPalette::ToolTipText;
            return true;
        case clInfoBk:
            role = QPalette::ToolTipBase;
            return true;
        default:
            return false;
    }
}

// clNone becomes fully transparent and clDefault is treated as clWindow. System colours come from
// the application palette only once a QApplication exists; before that they go through ColorToRGB.
QColor ToQColor(TColor color) {
    if (color == clNone) return QColor(Qt::transparent);
    if (color == clDefault) color = clWindow;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
    if (qApp && SystemColorRole(color, group, role))
        return QApplication::palette().color(group, role);
    return FromRGB(ColorToRGB(color));
}

// The model's family is tried first. CJK fonts follow, with the traditional face first for the
// Big5 charset and the simplified face first otherwise, and then the general fallbacks. A negative
// height is the character height in pixels; a positive one is scaled by 4/5, so 15 gives 12
// pixels. Heights 0 and 1 both end up as 1 pixel.
QFont ToQFont(const TFont& font) {
    QStringList families;
    families << ToQString(font.GetName());
    switch (font.GetCharset()) {
        case CHINESEBIG5_CHARSET:
            families << "Noto Sans CJK TC"
                     << "Noto Sans CJK SC";
            break;
        default:
            families << "Noto Sans CJK SC"
                     << "Noto Sans CJK TC";
            break;
    }
    families << "DejaVu Sans"
             << "sans-serif";
    QFont f;
    f.setFamilies(families);
    int height = font.GetHeight();
    // A positive height counts the internal leading too: about a fifth of the cell.
    int pixels = height < 0 ? -height : height * 4 / 5;
    f.setPixelSize(std::max(1, pixels));
    TFontStyles style = font.GetStyle();
    f.setBold(style.Contains(fsBold));
    f.setItalic(style.Contains(fsItalic));
    f.setUnderline(style.Contains(fsUnderline));
    f.setStrikeOut(style.Contains(fsStrikeOut));
    return f;
}

// Cursors not listed, including the default arrow, get the arrow shape; several model cursors
// share one Qt shape.
Qt::CursorShape ToQtCursorShape(TCursor cursor) {
    switch (cursor) {
        case crNone:
            return Qt::BlankCursor;
        case crCross:
            return Qt::CrossCursor;
        case crIBeam:
            return Qt::IBeamCursor;
        case crSizeNESW:
            return Qt::SizeBDiagCursor;
        case crSizeNS:
        case crVSplit:
            return Qt::SizeVerCursor;
        case crSizeNWSE:
            return Qt::SizeFDiagCursor;
        case crSizeWE:
        case crHSplit:
            return Qt::SizeHorCursor;
        case crUpArrow:
            return Qt::UpArrowCursor;
        case crHourGlass:
        case crSQLWait:
            return Qt::WaitCursor;
        case crDrag:
        case crMultiDrag:
            return Qt::DragCopyCursor;
        case crNoDrop:
        case crNo:
            return Qt::ForbiddenCursor;
        case crAppStart:
            return Qt::BusyCursor;
        case crHelp:
            return Qt::WhatsThisCursor;
        case crHandPoint:
            return Qt::PointingHandCursor;
        case crSizeAll:
            return Qt::SizeAllCursor;
        default:
            return Qt::ArrowCursor;
    }
}

// Qt's codes for A–Z and 0–9 already match the virtual keys and are returned as they are, but a
// keypad digit moves into the numeric pad range (keypad 5 gives VK_NUMPAD0 + 5). F1 to F24 are
// offset from VK_F1. Shifted symbols report the key they share in the cases below, e.g. '!' gives
// '1', and any key not listed gives 0.
Word VirtualKeyOf(const QKeyEvent* event) {
    int key = event->key();
    bool keypad = event->modifiers().testFlag(Qt::KeypadModifier);
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<Word>(key);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<Word>(keypad ? VK_NUMPAD0 + (key - Qt::Key_0) : key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return static_cast<Word>(VK_F1 + (key - Qt::Key_F1));
    switch (key) {
        case Qt::Key_Backspace:
            return VK_BACK;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return VK_TAB;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return VK_RETURN;
        case Qt::Key_Shift:
            return VK_SHIFT;
        case Qt::Key_Control:
            return VK_CONTROL;
        case Qt::Key_Alt:
            return VK_MENU;
        case Qt::Key_Pause:
            return VK_PAUSE;
        case Qt::Key_CapsLock:
            return VK_CAPITAL;
        case Qt::Key_Escape:
            return VK_ESCAPE;
        case Qt::Key_Space:
            return VK_SPACE;
        case Qt::Key_PageUp:
            return VK_PRIOR;
        case Qt::Key_PageDown:
            return VK_NEXT;
        case Qt::Key_End:
            return VK_END;
        case Qt::Key_Home:
            return VK_HOME;
        case Qt::Key_Left:
            return VK_LEFT;
        case Qt::Key_Up:
            return VK_UP;
        case Qt::Key_Right:
            return VK_RIGHT;
        case Qt::Key_Down:
            return VK_DOWN;
        case Qt::Key_Print:
            return VK_SNAPSHOT;
        case Qt::Key_Insert:
            return VK_INSERT;
        case Qt::Key_Delete:
            return VK_DELETE;
        case Qt::Key_Asterisk:
            // Off the keypad, '*' reports the '8' key it shares.
            return keypad ? VK_MULTIPLY : Word('8');
        case Qt::Key_Plus:
            return keypad ? VK_ADD : VK_OEM_PLUS;
        case Qt::Key_Minus:
            return keypad ? VK_SUBTRACT : VK_OEM_MINUS;
        case Qt::Key_Period:
            return keypad ? VK_DECIMAL : VK_OEM_PERIOD;
        case Qt::Key_Slash:
            return keypad ? VK_DIVIDE : VK_OEM_2;
        case Qt::Key_Semicolon:
        case Qt::Key_Colon:
            return VK_OEM_1;
        case Qt::Key_Equal:
            return VK_OEM_PLUS;
        case Qt::Key_Comma:
        case Qt::Key_Less:
            return VK_OEM_COMMA;
        case Qt::Key_Underscore:
            return VK_OEM_MINUS;
        case Qt::Key_Greater:
            return VK_OEM_PERIOD;
        case Qt::Key_Question:
            return VK_OEM_2;
        case Qt::Key_QuoteLeft:
        case Qt::Key_AsciiTilde:
            return VK_OEM_3;
        case Qt::Key_BracketLeft:
        case Qt::Key_BraceLeft:
            return VK_OEM_4;
        case Qt::Key_Backslash:
        case Qt::Key_Bar:
            return VK_OEM_5;
        case Qt::Key_BracketRight:
        case Qt::Key_BraceRight:
            return VK_OEM_6;
        case Qt::Key_Apostrophe:
        case Qt::Key_QuoteDbl:
            return VK_OEM_7;
        case Qt::Key_Exclam:
            return Word('1');
        case Qt::Key_At:
            return Word('2');
        case Qt::Key_NumberSign:
            return Word('3');
        case Qt::Key_Dollar:
            return Word('4');
        case Qt::Key_Percent:
            return Word('5');
        case Qt::Key_AsciiCircum:
            return Word('6');
        case Qt::Key_Ampersand:
            return Word('7');
        case Qt::Key_ParenLeft:
            return Word('9');
        case Qt::Key_ParenRight:
            return Word('0');
        default:
            return 0;
    }
}

// The Meta modifier has no shift state and is dropped.
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers) {
    TShiftState shift;
    if (modifiers.testFlag(Qt::ShiftModifier)) shift.Include(ssShift);
    if (modifiers.testFlag(Qt::ControlModifier)) shift.Include(ssCtrl);
    if (modifiers.testFlag(Qt::AltModifier)) shift.Include(ssAlt);
    return shift;
}

// The same state as above, with a flag for each mouse button held down.
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
    TShiftState shift = ShiftStateOf(modifiers);
    if (buttons.testFlag(Qt::LeftButton)) shift.Include(ssLeft);
    if (buttons.testFlag(Qt::RightButton)) shift.Include(ssRight);
    if (buttons.testFlag(Qt::MiddleButton)) shift.Include(ssMiddle);
    return shift;
}

// Buttons other than right and middle, including extra buttons, count as the left button.
TMouseButton MouseButtonOf(Qt::MouseButton button) {
    switch (button) {
        case Qt::RightButton:
            return mbRight;
        case Qt::MiddleButton:
            return mbMiddle;
        default:
            return mbLeft;
    }
}

// Alt suppresses every character. Ctrl+letter gives its control code (Ctrl+A gives 1, Ctrl+Z gives
// 26), and any other Ctrl combination gives 0. Backspace, Return and Escape give 8, '\r' and 27,
// and Tab gives none. Otherwise only a single printable ASCII character from the event's text is
// returned, so 'é' or a composed sequence gives 0.
char KeyCharOf(const QKeyEvent* event, Word key, TShiftState shift) {
    if (shift.Contains(ssAlt)) return 0;
    if (shift.Contains(ssCtrl)) {
        // Ctrl+letter types its control code (Ctrl+A selects all in an edit).
        if (key >= 'A' && key <= 'Z') return static_cast<char>(key - 'A' + 1);
        return 0;
    }
    switch (key) {
        case VK_BACK:
            return 8;
        case VK_RETURN:
            return '\r';
        case VK_ESCAPE:
            return 27;
        case VK_TAB:
            return 0;
        default:
            break;
    }
    QString text = event->text();
    if (text.size() == 1 && text[0].unicode() >= 0x20 && text[0].unicode() < 0x7F)
        return static_cast<char>(text[0].unicode());
    return 0;
}

// With transparent set, pixels equal to the bitmap's transparent colour become fully clear. The
// match is between model colour values, before conversion; other pixels go through ColorToRGB,
// with the same byte order as FromRGB.
QImage ToQImage(const TBitmap& bitmap, bool transparent) {
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_ARGB32);
    TColor see = transparent ? bitmap.TransparentColor() : clNone;
    for (int y = 0; y < bitmap.Height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < bitmap.Width(); ++x) {
            TColor c = bitmap.Pixel(x, y);
            if (transparent && c == see) {
                line[x] = qRgba(0, 0, 0, 0);
                continue;
            }
            TColor rgb = ColorToRGB(c);
            line[x] = qRgb(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
        }
    }
    return image;
}

// The glyph is a strip of equal cells side by side, each width/cells wide, and any leftover
// columns are dropped. A 64-wide strip with 4 cells gives cell 2 the columns 32 to 47.
// Out-of-range arguments, an empty glyph or a zero cell width give a null pixmap.
QPixmap GlyphCell(const TBitmap& glyph, int cells, int cell) {
    if (glyph.Empty() || cells < 1 || cell < 0 || cell >= cells) return {};
    int width = glyph.Width() / cells;
    if (width <= 0) return {};
    // Glyphs show their background colour through, as button glyphs always did.
    QImage image = ToQImage(glyph, true);
    return QPixmap::fromImage(image.copy(cell * width, 0, width, glyph.Height()));
}

// A null list or an index out of range gives a null pixmap. Each mask pixel that is not black
// clears the matching image pixel; black mask pixels keep the image.
QPixmap ImageListPixmap(const TImageList* images, int index) {
    if (!images || index < 0 || index >= images->Count()) return {};
    TBitmap bitmap, mask;
    images->GetBitmap(index, bitmap);
    images->GetMask(index, mask);
    QImage image = ToQImage(bitmap, false);
    for (int y = 0; y < mask.Height(); ++y)
        for (int x = 0; x < mask.Width(); ++x)
            if (mask.Pixel(x, y) != clBlack) image.setPixel(x, y, qRgba(0, 0, 0, 0));
    return QPixmap::fromImage(image);
}

// Counts the code points before a UTF-16 position by skipping low surrogates, with the position
// clamped to the text's length. In "a😀b" (units a, high, low, b), position 3 gives 2, and a
// negative position gives 0.
int CharIndexOf(const QString& text, int utf16Position) {
    int chars = 0;
    int end = std::min<int>(utf16Position, static_cast<int>(text.size()));
    for (int i = 0; i < end; ++i)
        if (!text[i].isLowSurrogate()) ++chars;
    return chars;
}

// Steps over a surrogate pair as one character. In "a😀b", index 2 gives position 3, and an index
// past the end gives the text's length.
int Utf16PositionOf(const QString& text, int charIndex) {
    int chars = 0;
    int i = 0;
    for (; i < text.size() && chars < charIndex; ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size()) ++i;
        ++chars;
    }
    return i;
}

// A hint is split at its first '|': "Short|Long" gives "Short", and a hint without '|' is returned
// whole.
QString ShortHint(const std::string& hint) {
    QString text = ToQString(hint);
    int bar = static_cast<int>(text.indexOf('|'));
    return bar >= 0 ? text.left(bar) : text;
}

}  // namespace kz
