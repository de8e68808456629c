// TImageList: a strip of equally sized images with masks, drawn by index on tool buttons,
// list views and menus.
#pragma once

#include <vector>

#include "platform/rtl/component.h"
#include "platform/rtl/string_list.h"
#include "platform/vcl/graphics.h"

namespace kz {

enum TDrawingStyle { dsFocus, dsSelected, dsNormal, dsTransparent };
KZ_DECLARE_ENUM(TDrawingStyle);

class TImageList : public TComponent {
    KZ_CLASS(TImageList, TComponent)
  public:
    explicit TImageList(TComponent* owner);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Changing a dimension empties the list: the stored images no longer fit.
    void SetWidth(int width);
    void SetHeight(int height);
    int Count() const { return static_cast<int>(images_.size()); }
    bool Masked() const { return masked_; }
    void SetMasked(bool v);
    TColor BkColor() const { return bkColor_; }
    void SetBkColor(TColor color);
    TDrawingStyle DrawingStyle = dsNormal;

    // Adds the images of a bitmap as wide as one or more images, cut left to right; mask
    // pixels that are not black leave the image transparent there. Returns the first index.
    int Add(const TBitmap& image, const TBitmap* mask = nullptr);
    // As Add, with the pixels of maskColor transparent (clDefault: the bottom-left pixel).
    int AddMasked(const TBitmap& image, TColor maskColor);
    void Replace(int index, const TBitmap& image, const TBitmap* mask = nullptr);
    void Delete(int index);
    void Clear();
    void Move(int from, int to);
    // The image at its size; transparent pixels are white.
    void GetBitmap(int index, TBitmap& bitmap) const;
    // The image's mask: black where the image shows, white where it is transparent.
    void GetMask(int index, TBitmap& mask) const;
    bool IsTransparent(int index, int x, int y) const;
    // Draws the image (greyed when not enabled) onto the canvas.
    void Draw(TCanvas* canvas, int x, int y, int index, bool enabled = true) const;

    TNotifyEvent OnChange;

  private:
    struct Image {
        std::vector<TColor> pixels;
        std::vector<bool> transparent;
    };
    Image Cut(const TBitmap& image, const TBitmap* mask, TColor maskColor, int cell) const;
    int AddImages(const TBitmap& image, const TBitmap* mask, TColor maskColor);
    const Image& At(int index) const;
    TBitmap ToBitmap(const Image& image) const;
    void Change();

    int width_ = 16;
    int height_ = 16;
    bool masked_ = true;
    TColor bkColor_ = clNone;
    std::vector<Image> images_;
};

}  // namespace kz
