// Conversions between the component model's values and Qt's: texts, colours, fonts, cursors,
// keys, shift states, bitmaps and character positions.
#pragma once

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QString>
#include <Qt>
#include <string>

#include "platform/vcl/controls.h"
#include "platform/vcl/graphics.h"
#include "platform/vcl/imglist.h"
#include "platform/vcl/keys.h"

class QKeyEvent;

namespace kz {

inline QString ToQString(const std::string& s) {
    return QString::fromStdString(s);
}
inline std::string FromQString(const QString& s) {
    return s.toStdString();
}

// A colour: plain RGB values as they are, system colours from the application's palette where
// it has a matching role (so the window follows the style), else from the classic palette.
QColor ToQColor(TColor color);
// The palette role a system colour stands for; false for other colours.
bool SystemColorRole(TColor color, QPalette::ColorGroup& group, QPalette::ColorRole& role);

// A font: the name first, then a family for the character set (GB2312 and BIG5 ask for the
// simplified or traditional CJK face), then the generic sans-serif; Height is in pixels (a
// negative height is the character height, a positive one the cell height).
QFont ToQFont(const TFont& font);

Qt::CursorShape ToQtCursorShape(TCursor cursor);

// The virtual key of a key event (0 for keys the model has no code for) and the shift state.
Word VirtualKeyOf(const QKeyEvent* event);
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers);
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
TMouseButton MouseButtonOf(Qt::MouseButton button);
// The character a key types as the model's key-press path takes it: printable ASCII from the
// event's text, Backspace, Enter and Escape as control characters, Ctrl+letter as its control
// code; 0 when the key types nothing the model handles.
char KeyCharOf(const QKeyEvent* event, Word key, TShiftState shift);

// A bitmap as an image; with transparent the bitmap's transparent colour shows through.
QImage ToQImage(const TBitmap& bitmap, bool transparent);
// One cell of a glyph strip of cells square cells; empty when the strip has no such cell.
QPixmap GlyphCell(const TBitmap& glyph, int cells, int cell);
// An image of an image list with its mask; null for an index out of range.
QPixmap ImageListPixmap(const TImageList* images, int index);

// Character positions (as the model counts them) in a Qt string and back.
int CharIndexOf(const QString& text, int utf16Position);
int Utf16PositionOf(const QString& text, int charIndex);

// The short part of a hint ("short|long").
QString ShortHint(const std::string& hint);

}  // namespace kz
