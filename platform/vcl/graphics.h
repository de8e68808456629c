// Colours (with the system colours), cursors, font character sets, fonts, bitmaps and a
// canvas that records what is drawn on it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/rtl/component.h"
#include "platform/rtl/string_list.h"
#include "platform/vcl/types.h"

namespace kz {

using TColor = int32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
// System colours: 0x80000000 + the system colour index.
constexpr TColor clSystemColor = static_cast<TColor>(0x80000000u);
constexpr TColor clScrollBar = clSystemColor | 0;
constexpr TColor clBackground = clSystemColor | 1;
constexpr TColor clActiveCaption = clSystemColor | 2;
constexpr TColor clInactiveCaption = clSystemColor | 3;
constexpr TColor clMenu = clSystemColor | 4;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowFrame = clSystemColor | 6;
constexpr TColor clMenuText = clSystemColor | 7;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clCaptionText = clSystemColor | 9;
constexpr TColor clActiveBorder = clSystemColor | 10;
constexpr TColor clInactiveBorder = clSystemColor | 11;
constexpr TColor clAppWorkSpace = clSystemColor | 12;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clInactiveCaptionText = clSystemColor | 19;
constexpr TColor clBtnHighlight = clSystemColor | 20;
constexpr TColor cl3DDkShadow = clSystemColor | 21;
constexpr TColor cl3DLight = clSystemColor | 22;
constexpr TColor clInfoText = clSystemColor | 23;
constexpr TColor clInfoBk = clSystemColor | 24;

const TIdentMap& ColorIdents();
const TTypeInfo& TypeInfoColor();
// The RGB value (0x00BBGGRR) of a colour; system colours resolve to the classic palette.
TColor ColorToRGB(TColor color);
std::string ColorToString(TColor color);
TColor StringToColor(const std::string& text);  // EConvertError for unknown text

using TCursor = int32_t;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;
const TIdentMap& CursorIdents();
const TTypeInfo& TypeInfoCursor();

using TFontCharset = int32_t;
constexpr TFontCharset ANSI_CHARSET = 0;
constexpr TFontCharset DEFAULT_CHARSET = 1;
constexpr TFontCharset SYMBOL_CHARSET = 2;
constexpr TFontCharset GB2312_CHARSET = 134;
constexpr TFontCharset CHINESEBIG5_CHARSET = 136;
constexpr TFontCharset OEM_CHARSET = 255;
const TIdentMap& CharsetIdents();
const TTypeInfo& TypeInfoCharset();

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
KZ_DECLARE_ENUM(TFontStyle);
using TFontStyles = Set<TFontStyle>;

constexpr int PixelsPerInch = 96;

class TFont : public TPersistent {
    KZ_CLASS(TFont, TPersistent)
  public:
    TFont() = default;
    const std::string& GetName() const { return name_; }
    void SetName(const std::string& name);
    int GetHeight() const { return height_; }
    void SetHeight(int height);
    // Points; Height is the negative pixel height at 96 pixels per inch.
    int GetSize() const;
    void SetSize(int size);
    TFontCharset GetCharset() const { return charset_; }
    void SetCharset(TFontCharset charset);
    TColor GetColor() const { return color_; }
    void SetColor(TColor color);
    TFontStyles GetStyle() const { return style_; }
    void SetStyle(TFontStyles style);

    void Assign(const TPersistent* src) override;
    bool Equals(const TFont& other) const;
    TNotifyEvent OnChange;

  private:
    void Changed() { OnChange(this); }
    std::string name_ = "MS Sans Serif";
    int height_ = -11;
    TFontCharset charset_ = DEFAULT_CHARSET;
    TColor color_ = clWindowText;
    TFontStyles style_;
};

// A bitmap of 0x00BBGGRR pixels.
class TBitmap : public TPersistent {
    KZ_CLASS(TBitmap, TPersistent)
  public:
    TBitmap() = default;
    TBitmap(int width, int height, TColor fill = clWhite);
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }
    void SetSize(int width, int height, TColor fill = clWhite);
    TColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor color);
    // The transparent colour: the bottom-left pixel unless set explicitly.
    TColor TransparentColor() const;
    void SetTransparentColor(TColor color) { transparentColor_ = color; }
    bool Transparent = false;
    void Assign(const TPersistent* src) override;
    const std::vector<TColor>& Pixels() const { return pixels_; }

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<TColor> pixels_;
    TColor transparentColor_ = clDefault;
};

// Turns a one-cell glyph into two cells: the glyph, then a greyed copy for the disabled state
// (dark pixels become the shadow colour with a highlight one pixel down and right).
TBitmap WidenGlyph(const TBitmap& glyph);

// A canvas that records its drawing operations; the Qt back end paints them.
class TCanvas {
  public:
    struct Op {
        enum class Kind { FillRect, TextOut, Draw, Line } kind;
        TRect rect;
        std::string text;
        TColor color = clNone;
        // The drawn bitmap (Draw only), so that a painting back end can show it.
        std::shared_ptr<const TBitmap> bitmap;
        // The font a text was drawn in (TextOut only) and whether it is clipped to rect
        // (TextRect); TextOut's rect is only the extent the text is expected to take.
        std::shared_ptr<const TFont> font;
        bool clip = false;
        // The pen's width (Line only); a wider line grows right of (below) its points.
        int penWidth = 1;
    };
    TFont Font;
    TColor BrushColor = clWhite;
    TColor PenColor = clBlack;
    int PenWidth = 1;
    void FillRect(const TRect& r);
    void TextOut(int x, int y, const std::string& text);
    void TextRect(const TRect& r, int x, int y, const std::string& text);
    void Draw(int x, int y, const TBitmap& bitmap);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    TPoint PenPos() const { return pen_; }
    // Sizes from the font height: a fixed average width per character (double for CJK).
    int TextWidth(const std::string& text) const;
    int TextHeight(const std::string& text) const;
    const std::vector<Op>& Ops() const { return ops_; }
    void Clear() { ops_.clear(); }

  private:
    // The font texts are drawn in; one snapshot serves every text until the font changes, so
    // that a cell drawn character by character does not copy the font for each one.
    std::shared_ptr<const TFont> FontSnapshot();
    // Measures through the back end, remembering the sizes of short texts in the current
    // font: a cell drawn digit by digit asks for the same few sizes again and again.
    void Measure(const std::string& text, int& width, int& height) const;

    std::vector<Op> ops_;
    TPoint pen_;
    std::shared_ptr<const TFont> font_;
    mutable TFont measuredFont_;
    mutable const void* measuredBy_ = nullptr;  // the back end the sizes came from
    mutable std::unordered_map<std::string, std::pair<int, int>> measured_;
};

}  // namespace kz
