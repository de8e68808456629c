// TImageList.
#include "platform/vcl/imglist.h"

#include <algorithm>

namespace kz {

// The names are listed in the same order as the TDrawingStyle enumerators in the header, so keep
// the two lists aligned.
KZ_DEFINE_ENUM(TDrawingStyle, "dsFocus", "dsSelected", "dsNormal", "dsTransparent")

KZ_DEFINE_CLASS(TImageList, TComponent)
void TImageList::DescribeClass(TClassBuilder<TImageList>& b) {
    // DrawingStyle and Count are registered without a setter. BkColor carries TypeInfoColor, so it
    // is described as a color rather than a plain integer.
    b.Property("Width", &TImageList::Width, &TImageList::SetWidth)
        .Property("Height", &TImageList::Height, &TImageList::SetHeight)
        .Property("Masked", &TImageList::Masked, &TImageList::SetMasked)
        .Property("BkColor", &TImageList::BkColor, &TImageList::SetBkColor, &TypeInfoColor())
        .Property("DrawingStyle", &TImageList::DrawingStyle)
        .Property("Count", &TImageList::Count)
        .EventProperty("OnChange", &TImageList::OnChange);
}

TImageList::TImageList(TComponent* owner) : TComponent(owner) {}

// A width below 1 is raised to 1, so 0 or -5 both become 1. Stored images are cut to width_ by
// height_ and indexed with width_ as the row stride, so they are dropped on any real change.
// Setting the current width keeps them and fires no OnChange.
void TImageList::SetWidth(int width) {
    width = std::max(1, width);
    if (width == width_) return;
    width_ = width;
    images_.clear();
    Change();
}

// Same rules as SetWidth: the height is at least 1, and a change empties the list because every
// stored image is sized and indexed by height_.
void TImageList::SetHeight(int height) {
    height = std::max(1, height);
    if (height == height_) return;
    height_ = height;
    images_.clear();
    Change();
}

// Only later Cut calls use the new flag. Images already stored keep the transparency they were cut
// with.
void TImageList::SetMasked(bool v) {
    if (v == masked_) return;
    masked_ = v;
    Change();
}

void TImageList::SetBkColor(TColor color) {
    if (color == bkColor_) return;
    bkColor_ = color;
    Change();
}

// Copies cell number cell of a strip laid out left to right. Cell k reads source columns k*width_
// to k*width_+width_-1; with width 16, cell 2 reads x 32 to 47. A non-empty mask takes precedence
// over maskColor. A pixel is only stored as transparent when masked_ is set, so an unmasked list
// keeps every covered pixel opaque.
TImageList::Image TImageList::Cut(const TBitmap& image, const TBitmap* mask, TColor maskColor,
                                  int cell) const {
    Image out;
    // The size is computed in size_t so that a large width times a large height is not multiplied
    // in int.
    size_t n = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    out.pixels.assign(n, clWhite);
    // Whatever the source does not cover stays transparent.
    out.transparent.assign(n, true);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            int sx = cell * width_ + x;
            // When the source is narrower or shorter than the cell, the uncovered positions keep
            // the initial white, transparent value.
            if (sx >= image.Width() || y >= image.Height()) continue;
            size_t i =
                static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
            TColor c = image.Pixel(sx, y);
            out.pixels[i] = c;
            bool clear = false;
            if (mask && !mask->Empty())
                clear = ColorToRGB(mask->Pixel(sx, y)) != clBlack;
            else if (maskColor != clNone)
                clear = c == maskColor;
            out.transparent[i] = masked_ && clear;
        }
    }
    return out;
}

// The cell count is the source width divided by width_, and at least 1. With width 16, a 40-pixel
// strip gives 2 images and its last 8 columns are ignored; a 10-pixel one gives 1 image whose
// right 6 columns are transparent. OnChange fires once per call, not once per cell.
int TImageList::AddImages(const TBitmap& image, const TBitmap* mask, TColor maskColor) {
    // An empty bitmap adds nothing, fires no OnChange and returns -1 instead of an index.
    if (image.Empty()) return -1;
    int first = Count();
    int cells = std::max(1, image.Width() / width_);
    for (int cell = 0; cell < cells; ++cell)
        images_.push_back(Cut(image, mask, maskColor, cell));
    Change();
    return first;
}

int TImageList::Add(const TBitmap& image, const TBitmap* mask) {
    return AddImages(image, mask, clNone);
}

int TImageList::AddMasked(const TBitmap& image, TColor maskColor) {
    // For clDefault, the bitmap's own TransparentColor is used as the transparent color.
    if (maskColor == clDefault) maskColor = image.TransparentColor();
    return AddImages(image, nullptr, maskColor);
}

// Every index-taking method relies on this check, which throws EListError naming the bad index
// before anything is read or changed.
const TImageList::Image& TImageList::At(int index) const {
    if (index < 0 || index >= Count())
        throw EListError("Invalid image list index (" + std::to_string(index) + ")");
    return images_[static_cast<size_t>(index)];
}

void TImageList::Replace(int index, const TBitmap& image, const TBitmap* mask) {
    // At is called only for its bounds check, so an invalid index throws before images_ is
    // touched.
    At(index);
    // Only cell 0 is cut, and no mask color is used. A wider bitmap therefore contributes just its
    // leftmost width_ columns.
    images_[static_cast<size_t>(index)] = Cut(image, mask, clNone, 0);
    Change();
}

void TImageList::Delete(int index) {
    At(index);
    images_.erase(images_.begin() + index);
    Change();
}

void TImageList::Clear() {
    if (images_.empty()) return;
    images_.clear();
    Change();
}

// Both indices are checked before the vector changes. Erasing and then inserting at to leaves the
// image at index to. For example, moving 0 to 2 in [A,B,C] gives [B,C] after the erase and [B,C,A]
// after the insert.
void TImageList::Move(int from, int to) {
    At(from);
    At(to);
    Image image = std::move(images_[static_cast<size_t>(from)]);
    images_.erase(images_.begin() + from);
    images_.insert(images_.begin() + to, std::move(image));
    Change();
}

// Starts from a white cell and writes only the opaque pixels. After conversion, a transparent
// pixel and a genuinely white one look the same.
TBitmap TImageList::ToBitmap(const Image& image) const {
    TBitmap bitmap(width_, height_, clWhite);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            size_t i =
                static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
            if (!image.transparent[i]) bitmap.SetPixel(x, y, image.pixels[i]);
        }
    }
    return bitmap;
}

void TImageList::GetBitmap(int index, TBitmap& bitmap) const {
    TBitmap image = ToBitmap(At(index));
    bitmap.Assign(&image);
}

// Starts all black and whitens every transparent position.
void TImageList::GetMask(int index, TBitmap& mask) const {
    const Image& image = At(index);
    TBitmap m(width_, height_, clBlack);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (image.transparent[static_cast<size_t>(y) * static_cast<size_t>(width_) +
                                  static_cast<size_t>(x)])
                m.SetPixel(x, y, clWhite);
    mask.Assign(&m);
}

// The index is validated first and throws when invalid. Coordinates outside the cell count as
// transparent instead of throwing.
bool TImageList::IsTransparent(int index, int x, int y) const {
    const Image& image = At(index);
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return true;
    return image
        .transparent[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

void TImageList::Draw(TCanvas* canvas, int x, int y, int index, bool enabled) const {
    // Unlike the other index-taking methods, a bad index or a null canvas here returns silently.
    if (!canvas || index < 0 || index >= Count()) return;
    TBitmap bitmap = ToBitmap(At(index));
    // White is the transparent color, so the white left by ToBitmap for transparent pixels is not
    // painted. White pixels of the image itself are also left unpainted.
    bitmap.Transparent = true;
    bitmap.SetTransparentColor(clWhite);
    if (!enabled) {
        // The greyed state is the right-hand cell of the widened glyph.
        TBitmap wide = WidenGlyph(bitmap);
        // Copies columns width_ to 2*width_-1 of the widened glyph into a bitmap of cell size.
        TBitmap grey(width_, height_, clWhite);
        for (int row = 0; row < height_; ++row)
            for (int col = 0; col < width_; ++col)
                grey.SetPixel(col, row, wide.Pixel(width_ + col, row));
        canvas->Draw(x, y, grey);
        return;
    }
    canvas->Draw(x, y, bitmap);
}

// Each mutation funnels through here, so OnChange receives this list as its sender.
void TImageList::Change() {
    OnChange(this);
}

}  // namespace kz
