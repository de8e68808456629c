// Colours, cursors, character sets, fonts, bitmaps and the recording canvas.
#include "platform/vcl/graphics.h"

#include <algorithm>
#include <cmath>

#include "platform/rtl/sysutils.h"
#include "platform/vcl/backend.h"

namespace kz {

// Maps colour values to their names for streaming and display. clLtGray and clDkGray reuse the
// values of clSilver and clGray, so either name reads back to those colours.
const TIdentMap& ColorIdents() {
    static const TIdentMap map = {
        {clBlack, "clBlack"},
        {clMaroon, "clMaroon"},
        {clGreen, "clGreen"},
        {clOlive, "clOlive"},
        {clNavy, "clNavy"},
        {clPurple, "clPurple"},
        {clTeal, "clTeal"},
        {clGray, "clGray"},
        {clSilver, "clSilver"},
        {clRed, "clRed"},
        {clLime, "clLime"},
        {clYellow, "clYellow"},
        {clBlue, "clBlue"},
        {clFuchsia, "clFuchsia"},
        {clAqua, "clAqua"},
        {clWhite, "clWhite"},
        {clSilver, "clLtGray"},
        {clGray, "clDkGray"},
        {clNone, "clNone"},
        {clDefault, "clDefault"},
        {clScrollBar, "clScrollBar"},
        {clBackground, "clBackground"},
        {clActiveCaption, "clActiveCaption"},
        {clInactiveCaption, "clInactiveCaption"},
        {clMenu, "clMenu"},
        {clWindow, "clWindow"},
        {clWindowFrame, "clWindowFrame"},
        {clMenuText, "clMenuText"},
        {clWindowText, "clWindowText"},
        {clCaptionText, "clCaptionText"},
        {clActiveBorder, "clActiveBorder"},
        {clInactiveBorder, "clInactiveBorder"},
        {clAppWorkSpace, "clAppWorkSpace"},
        {clHighlight, "clHighlight"},
        {clHighlightText, "clHighlightText"},
        {clBtnFace, "clBtnFace"},
        {clBtnShadow, "clBtnShadow"},
        {clGrayText, "clGrayText"},
        {clBtnText, "clBtnText"},
        {clInactiveCaptionText, "clInactiveCaptionText"},
        {clBtnHighlight, "clBtnHighlight"},
        {cl3DDkShadow, "cl3DDkShadow"},
        {cl3DLight, "cl3DLight"},
        {clInfoText, "clInfoText"},
        {clInfoBk, "clInfoBk"},
    };
    return map;
}

// Ties the colour names to an integer type. A property registered with it, such as the font's
// Color, can then be written and read by name.
const TTypeInfo& TypeInfoColor() {
    static const TTypeInfo info{TTypeKind::tkInteger, "TColor", {}, nullptr, &ColorIdents()};
    return info;
}

// System colours have the 0x80000000 bit set, which is the sign bit of TColor, so they are
// negative values. Any other value is masked to 24 bits: clNone (0x1FFFFFFF) becomes 0xFFFFFF and
// clDefault (0x20000000) becomes 0.
TColor ColorToRGB(TColor color) {
    // The classic palette of the system colours.
    static const TColor system[] = {
        0xC8C8C8, 0x000000, 0x6A240A, 0x808080, 0xFFFFFF, 0xFFFFFF, 0x000000, 0x000000, 0x000000,
        0xFFFFFF, 0xC0C0C0, 0xC0C0C0, 0x808080, 0x6A240A, 0xFFFFFF, 0xC0C0C0, 0x808080, 0x808080,
        0x000000, 0xC0C0C0, 0xFFFFFF, 0x404040, 0xC0C0C0, 0x000000, 0xE1FFFF};
    if ((color & clSystemColor) != 0) {
        // The low byte is the system colour index; for example, clBtnShadow (0x80000010) gives
        // index 16. An index past the end of the table resolves to clBlack instead of reading out
        // of bounds.
        int index = color & 0xFF;
        return index < static_cast<int>(std::size(system)) ? system[index] : clBlack;
    }
    return color & 0xFFFFFF;
}

// A named value gives its name; any other value gives "$" and eight hex digits. The unsigned cast
// keeps an unnamed system value such as 0x8000001E from printing as a negative number.
std::string ColorToString(TColor color) {
    std::string ident;
    if (IntToIdent(color, ident, ColorIdents())) return ident;
    return "$" + IntToHex(static_cast<uint32_t>(color), 8);
}

// Names take priority over numbers. Text that is neither a name nor an integer TryStrToInt accepts
// raises EConvertError.
TColor StringToColor(const std::string& text) {
    int32_t value;
    if (IdentToInt(text, value, ColorIdents()) || TryStrToInt(text, value)) return value;
    throw EConvertError("'" + text + "' is not a valid colour");
}

// Every cursor except crDefault is negative, so these names are the only readable form of those
// values.
const TIdentMap& CursorIdents() {
    static const TIdentMap map = {
        {crDefault, "crDefault"},     {crNone, "crNone"},           {crArrow, "crArrow"},
        {crCross, "crCross"},         {crIBeam, "crIBeam"},         {crSizeNESW, "crSizeNESW"},
        {crSizeNS, "crSizeNS"},       {crSizeNWSE, "crSizeNWSE"},   {crSizeWE, "crSizeWE"},
        {crUpArrow, "crUpArrow"},     {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},
        {crNoDrop, "crNoDrop"},       {crHSplit, "crHSplit"},       {crVSplit, "crVSplit"},
        {crMultiDrag, "crMultiDrag"}, {crSQLWait, "crSQLWait"},     {crNo, "crNo"},
        {crAppStart, "crAppStart"},   {crHelp, "crHelp"},           {crHandPoint, "crHandPoint"},
        {crSizeAll, "crSizeAll"},
    };
    return map;
}

const TTypeInfo& TypeInfoCursor() {
    static const TTypeInfo info{TTypeKind::tkInteger, "TCursor", {}, nullptr, &CursorIdents()};
    return info;
}

const TIdentMap& CharsetIdents() {
    static const TIdentMap map = {
        {ANSI_CHARSET, "ANSI_CHARSET"},
        {DEFAULT_CHARSET, "DEFAULT_CHARSET"},
        {SYMBOL_CHARSET, "SYMBOL_CHARSET"},
        {GB2312_CHARSET, "GB2312_CHARSET"},
        {CHINESEBIG5_CHARSET, "CHINESEBIG5_CHARSET"},
        {OEM_CHARSET, "OEM_CHARSET"},
    };
    return map;
}

const TTypeInfo& TypeInfoCharset() {
    static const TTypeInfo info{
        TTypeKind::tkInteger, "TFontCharset", {}, nullptr, &CharsetIdents()};
    return info;
}

// The names must stay in the same order as the TFontStyle enumerators, because each name is
// matched to an enumerator by its position.
KZ_DEFINE_ENUM(TFontStyle, "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut")

// ---- TFont ---------------------------------------------------------------------------------

KZ_DEFINE_CLASS(TFont, TPersistent)
void TFont::DescribeClass(TClassBuilder<TFont>& b) {
    // Height and Size both read and write the same pixel height, so a stream that holds both
    // applies them in turn. Charset and Color carry their name maps so their values stream as
    // names.
    b.Property("Charset", &TFont::GetCharset, &TFont::SetCharset, &TypeInfoCharset())
        .Property("Color", &TFont::GetColor, &TFont::SetColor, &TypeInfoColor())
        .Property("Height", &TFont::GetHeight, &TFont::SetHeight)
        .Property("Name", &TFont::GetName, &TFont::SetName)
        .Property("Size", &TFont::GetSize, &TFont::SetSize)
        .Property("Style", &TFont::GetStyle, &TFont::SetStyle)
        .EventProperty("OnChange", &TFont::OnChange);
}

void TFont::SetName(const std::string& name) {
    // An empty name is ignored and the previous name is kept. OnChange fires only on a real
    // change, which also holds for the other setters.
    if (name == name_ || name.empty()) return;
    name_ = name;
    Changed();
}

void TFont::SetHeight(int height) {
    if (height == height_) return;
    height_ = height;
    Changed();
}

int TFont::GetSize() const {
    // Converts pixels to points at 96 pixels per inch. For example, height -11 gives -11*72/96 =
    // -8.25, which rounds to -8 and is returned as 8. A positive height gives a negative size.
    return -static_cast<int>(std::lround(height_ * 72.0 / PixelsPerInch));
}

void TFont::SetSize(int size) {
    // The reverse conversion. Size 8 gives 8*96/72 = 10.67, which rounds to 11 and is stored as
    // height -11, so 8 round-trips. Size 10 gives -13, which reads back as 10.
    SetHeight(-static_cast<int>(std::lround(size * static_cast<double>(PixelsPerInch) / 72.0)));
}

void TFont::SetCharset(TFontCharset charset) {
    if (charset == charset_) return;
    charset_ = charset;
    Changed();
}

void TFont::SetColor(TColor color) {
    if (color == color_) return;
    color_ = color;
    Changed();
}

void TFont::SetStyle(TFontStyles style) {
    if (style == style_) return;
    style_ = style;
    Changed();
}

void TFont::Assign(const TPersistent* src) {
    if (auto f = As<TFont>(src)) {
        // Assigning an equal font is a no-op, so OnChange does not fire. Otherwise all five fields
        // are copied before a single Changed, so a handler never sees a half-copied font; the
        // handler itself is not copied.
        if (Equals(*f)) return;
        name_ = f->name_;
        height_ = f->height_;
        charset_ = f->charset_;
        color_ = f->color_;
        style_ = f->style_;
        Changed();
        return;
    }
    TPersistent::Assign(src);
}

// Compares all five font fields, including colour. FontSnapshot relies on this, while Measure
// deliberately ignores colour.
bool TFont::Equals(const TFont& o) const {
    return name_ == o.name_ && height_ == o.height_ && charset_ == o.charset_ &&
           color_ == o.color_ && style_ == o.style_;
}

// ---- TBitmap -------------------------------------------------------------------------------

KZ_DEFINE_CLASS(TBitmap, TPersistent)
void TBitmap::DescribeClass(TClassBuilder<TBitmap>& b) {
    b.Property("Transparent", &TBitmap::Transparent);
}

TBitmap::TBitmap(int width, int height, TColor fill) {
    SetSize(width, height, fill);
}

void TBitmap::SetSize(int width, int height, TColor fill) {
    // Negative sizes are clamped to 0, which makes the bitmap Empty. Every pixel is refilled, so
    // the old content is lost even when the size is unchanged. The product is formed in size_t so
    // a large width times height does not overflow int.
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), fill);
}

TColor TBitmap::Pixel(int x, int y) const {
    // Reads outside the bitmap return clNone. WidenGlyph treats clNone like a transparent pixel.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return clNone;
    // Pixels are stored row-major; for example, (2, 1) in a bitmap 10 wide is element 12.
    return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

void TBitmap::SetPixel(int x, int y, TColor color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = color;
}

TColor TBitmap::TransparentColor() const {
    // clDefault marks "not set". Otherwise the colour comes from the bottom-left pixel (0,
    // height-1), and an empty bitmap has no transparent colour (clNone).
    if (transparentColor_ != clDefault) return transparentColor_;
    return Empty() ? clNone : Pixel(0, height_ - 1);
}

// Copies the pixels, size and transparency settings. Unlike TFont, no change event is raised.
void TBitmap::Assign(const TPersistent* src) {
    if (auto b = As<TBitmap>(src)) {
        width_ = b->width_;
        height_ = b->height_;
        pixels_ = b->pixels_;
        transparentColor_ = b->transparentColor_;
        Transparent = b->Transparent;
        return;
    }
    TPersistent::Assign(src);
}

TBitmap WidenGlyph(const TBitmap& glyph) {
    int w = glyph.Width(), h = glyph.Height();
    TColor transparent = glyph.TransparentColor();
    // The result is two cells wide, first filled with the transparent colour so untouched pixels
    // stay see-through. The left cell then gets an exact copy of the glyph.
    TBitmap wide(w * 2, h, transparent);
    wide.SetTransparentColor(transparent);
    wide.Transparent = true;
    // Resolved through the palette first, so the disabled cell holds plain RGB values rather than
    // system colour codes.
    const TColor shadow = ColorToRGB(clBtnShadow), highlight = ColorToRGB(clBtnHighlight);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            TColor c = glyph.Pixel(x, y);
            wide.SetPixel(x, y, c);
        }
    }
    // The disabled cell: an embossed silhouette of the darker pixels.
    auto dark = [&](int x, int y) {
        TColor c = glyph.Pixel(x, y);
        if (c == clNone || c == transparent) return false;
        TColor rgb = ColorToRGB(c);
        // RGB is stored as 0x00BBGGRR, so the low byte is red. The weights are 30/59/11 percent.
        // For example, clGray (128,128,128) has luminance 128 and counts as dark; clSilver at 192
        // does not, since the test is strictly below 192.
        int lum = ((rgb & 0xFF) * 30 + (rgb >> 8 & 0xFF) * 59 + (rgb >> 16 & 0xFF) * 11) / 100;
        return lum < 192;
    };
    // Highlights are drawn in a first pass, then shadows over them. Where a dark pixel's
    // lower-right neighbour is also dark, the shadow wins. The clamps keep the offset pixel inside
    // the second cell at its right and bottom edges.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (dark(x, y))
                wide.SetPixel(w + std::min(x + 1, w - 1), std::min(y + 1, h - 1), highlight);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (dark(x, y)) wide.SetPixel(w + x, y, shadow);
    return wide;
}

// ---- TCanvas -------------------------------------------------------------------------------

void TCanvas::FillRect(const TRect& r) {
    // The brush colour is captured now, so changing BrushColor afterwards does not alter
    // operations already recorded.
    ops_.push_back({Op::Kind::FillRect, r, {}, BrushColor, nullptr, nullptr, false});
}

std::shared_ptr<const TFont> TCanvas::FontSnapshot() {
    // A new copy is made only when Font differs from the last snapshot, colour included.
    // Operations recorded earlier keep their own shared pointer, so replacing font_ does not
    // change or free the font they were drawn with.
    if (!font_ || !font_->Equals(Font)) {
        auto copy = std::make_shared<TFont>();
        copy->Assign(&Font);
        font_ = std::move(copy);
    }
    return font_;
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
    int width = 0, height = 0;
    Measure(text, width, height);
    // The recorded rectangle is the measured extent from (x, y). The text colour is the font
    // colour, not the brush.
    ops_.push_back({Op::Kind::TextOut, Bounds(x, y, width, height), text, Font.GetColor(), nullptr,
                    FontSnapshot(), false});
}

void TCanvas::TextRect(const TRect& r, int x, int y, const std::string& text) {
    // The whole rectangle is filled with the brush first. The text then runs from (x, y) to the
    // rectangle's bottom-right and is marked for clipping there.
    FillRect(r);
    ops_.push_back({Op::Kind::TextOut, Rect(x, y, r.Right, r.Bottom), text, Font.GetColor(),
                    nullptr, FontSnapshot(), true});
}

void TCanvas::Draw(int x, int y, const TBitmap& bitmap) {
    // The bitmap is copied, so later changes to the caller's bitmap do not reach the recorded
    // operation.
    auto copy = std::make_shared<TBitmap>();
    copy->Assign(&bitmap);
    ops_.push_back({Op::Kind::Draw,
                    Bounds(x, y, bitmap.Width(), bitmap.Height()),
                    {},
                    clNone,
                    copy,
                    nullptr,
                    false});
}

void TCanvas::MoveTo(int x, int y) {
    // Only moves the pen; nothing is recorded.
    pen_ = {x, y};
}

void TCanvas::LineTo(int x, int y) {
    // The rectangle holds the start and end points as given, not normalised, so Right may be less
    // than Left. A pen width below 1 is recorded as 1.
    ops_.push_back({Op::Kind::Line,
                    Rect(pen_.X, pen_.Y, x, y),
                    {},
                    PenColor,
                    nullptr,
                    nullptr,
                    false,
                    std::max(1, PenWidth)});
    // The pen ends at the target point, so consecutive LineTo calls draw a connected path.
    pen_ = {x, y};
}

void TCanvas::Measure(const std::string& text, int& width, int& height) const {
    constexpr size_t kShortText = 8;
    constexpr size_t kMaxRemembered = 256;
    IWidgetBackend* backend = WidgetBackend();
    // The cache limit counts bytes, not characters: eight ASCII characters qualify, but only two
    // or three multi-byte characters do.
    bool remember = text.size() <= kShortText;
    if (remember) {
        // The colour does not change a text's size.
        bool sameFont = measuredFont_.GetName() == Font.GetName() &&
                        measuredFont_.GetHeight() == Font.GetHeight() &&
                        measuredFont_.GetCharset() == Font.GetCharset() &&
                        measuredFont_.GetStyle() == Font.GetStyle();
        // The cache is dropped when any size-relevant font field changes or the back end pointer
        // differs. Without this, sizes measured in one font would be returned for another.
        if (!sameFont || measuredBy_ != backend) {
            measured_.clear();
            measuredFont_.Assign(&Font);
            measuredBy_ = backend;
        }
        if (auto it = measured_.find(text); it != measured_.end()) {
            width = it->second.first;
            height = it->second.second;
            return;
        }
    }
    // The estimate is used when there is no back end or the back end cannot measure. For example,
    // height -11 gives px 11, so "ab" measures 5+5 = 10 wide and 13 high. A character whose lead
    // byte is 0x80 or above counts the full 11. Utf8Offset steps one whole character at a time.
    if (!backend || !backend->MeasureText(Font, text, width, height)) {
        // The estimate from the font height: half of it per ASCII character, all of it for
        // others.
        int px = std::abs(Font.GetHeight());
        width = 0;
        for (size_t i = 0; i < text.size(); i += Utf8Offset(std::string_view(text).substr(i), 1))
            width += static_cast<unsigned char>(text[i]) < 0x80 ? px / 2 : px;
        height = px + 2;
    }
    if (remember) {
        // When the cache reaches 256 entries it is emptied entirely, not trimmed. Estimated sizes
        // are cached the same way as measured ones.
        if (measured_.size() >= kMaxRemembered) measured_.clear();
        measured_.emplace(text, std::make_pair(width, height));
    }
}

// Each call performs a full measurement. A caller needing both dimensions of a long text pays for
// it twice, because only short texts are cached.
int TCanvas::TextWidth(const std::string& text) const {
    int width = 0, height = 0;
    Measure(text, width, height);
    return width;
}

int TCanvas::TextHeight(const std::string& text) const {
    int width = 0, height = 0;
    Measure(text, width, height);
    return height;
}

}  // namespace kz
