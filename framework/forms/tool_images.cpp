// The toolbar pictures, drawn from simple shapes so that no image file has to ship with the
// program.
#include "framework/forms/tool_images.h"

#include <cmath>
#include <cstdlib>

#include "platform/vcl/graphics.h"
#include "platform/vcl/imglist.h"

namespace kz {

namespace {

constexpr TColor kClear = clFuchsia;
constexpr TColor kInk = static_cast<TColor>(0x404040);
constexpr TColor kGreen = static_cast<TColor>(0x2E9B2E);
constexpr TColor kRed = static_cast<TColor>(0x2020C8);
constexpr TColor kBlue = static_cast<TColor>(0xB06020);
constexpr TColor kPaper = clWhite;

// Draws into the picture at column offset left of a strip.
class TPicture {
  public:
    TPicture(TBitmap& strip, int index) : strip_(strip), left_(index * kToolImageSize) {}
    void Dot(int x, int y, TColor c) {
        if (x >= 0 && y >= 0 && x < kToolImageSize && y < kToolImageSize)
            strip_.SetPixel(left_ + x, y, c);
    }
    void Fill(int x0, int y0, int x1, int y1, TColor c) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                Dot(x, y, c);
    }
    void Frame(int x0, int y0, int x1, int y1, TColor c) {
        Line(x0, y0, x1, y0, c);
        Line(x1, y0, x1, y1, c);
        Line(x1, y1, x0, y1, c);
        Line(x0, y1, x0, y0, c);
    }
    void Line(int x0, int y0, int x1, int y1, TColor c, int width = 1) {
        const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        int err = dx + dy;
        for (;;) {
            Fill(x0, y0, x0 + width - 1, y0 + width - 1, c);
            if (x0 == x1 && y0 == y1) return;
            const int e2 = 2 * err;
            if (e2 >= dy) err += dy, x0 += sx;
            if (e2 <= dx) err += dx, y0 += sy;
        }
    }
    // A triangle pointing left (dir -1) or right (dir 1) with its tip at x.
    void Arrow(int x, int cy, int half, int dir, TColor c) {
        for (int i = 0; i <= half; ++i)
            Line(x - dir * i, cy - i, x - dir * i, cy + i, c);
    }
    void Ring(int cx, int cy, double r, TColor c, double from = 0, double to = 360) {
        for (double a = from; a <= to; a += 4) {
            const double rad = a * 3.14159265358979 / 180;
            Fill(static_cast<int>(std::lround(cx + r * std::cos(rad))),
                 static_cast<int>(std::lround(cy - r * std::sin(rad))),
                 static_cast<int>(std::lround(cx + r * std::cos(rad))),
                 static_cast<int>(std::lround(cy - r * std::sin(rad))), c);
        }
    }

  private:
    TBitmap& strip_;
    int left_;
};

}  // namespace

void AddProgramToolImages(TImageList* list) {
    if (!list) return;
    TBitmap strip(kToolImageSize * kToolImageCount, kToolImageSize, kClear);
    {
        TPicture p(strip, 0);  // add: a sheet with a plus
        p.Fill(3, 2, 12, 15, kPaper);
        p.Frame(3, 2, 12, 15, kInk);
        p.Fill(10, 8, 16, 10, kGreen);
        p.Fill(12, 6, 14, 12, kGreen);
    }
    {
        TPicture p(strip, 1);  // query: a magnifier
        p.Ring(7, 7, 4.5, kInk);
        p.Fill(5, 5, 9, 9, static_cast<TColor>(0xF0E0C0));
        p.Line(11, 11, 15, 15, kInk, 2);
    }
    {
        TPicture p(strip, 2);  // edit: a pencil over a sheet
        p.Fill(2, 3, 11, 16, kPaper);
        p.Frame(2, 3, 11, 16, kInk);
        p.Line(6, 13, 15, 4, kBlue, 2);
        p.Dot(5, 15, kInk);
    }
    {
        TPicture p(strip, 3);  // delete: a cross
        p.Line(3, 3, 14, 14, kRed, 2);
        p.Line(14, 3, 3, 14, kRed, 2);
    }
    {
        TPicture p(strip, 4);  // print: a printer with paper
        p.Fill(5, 2, 12, 7, kPaper);
        p.Frame(5, 2, 12, 7, kInk);
        p.Fill(2, 8, 15, 13, static_cast<TColor>(0xC0C0C0));
        p.Frame(2, 8, 15, 13, kInk);
        p.Fill(5, 12, 12, 16, kPaper);
        p.Frame(5, 12, 12, 16, kInk);
    }
    {
        TPicture p(strip, 5);  // first: a bar and a left arrow
        p.Fill(3, 4, 4, 13, kBlue);
        p.Arrow(6, 8, 5, -1, kBlue);
    }
    {
        TPicture p(strip, 6);  // prior
        p.Arrow(5, 8, 5, -1, kBlue);
    }
    {
        TPicture p(strip, 7);  // next
        p.Arrow(12, 8, 5, 1, kBlue);
    }
    {
        TPicture p(strip, 8);  // last: a right arrow and a bar
        p.Arrow(11, 8, 5, 1, kBlue);
        p.Fill(13, 4, 14, 13, kBlue);
    }
    {
        TPicture p(strip, 9);  // refresh: a circular arrow
        p.Ring(8, 9, 5.5, kGreen, 30, 330);
        p.Ring(8, 9, 4.5, kGreen, 30, 330);
        p.Arrow(13, 6, 3, 1, kGreen);
    }
    list->AddMasked(strip, kClear);
}

void AddSingleToolImages(TImageList* list) {
    if (!list) return;
    TBitmap strip(kToolImageSize * 2, kToolImageSize, kClear);
    {
        TPicture p(strip, 0);  // save: a check mark
        p.Line(3, 9, 7, 13, kGreen, 2);
        p.Line(7, 13, 14, 4, kGreen, 2);
    }
    {
        TPicture p(strip, 1);  // cancel: a ring crossed out
        p.Ring(8, 8, 6, kRed);
        p.Line(4, 12, 12, 4, kRed, 2);
    }
    list->AddMasked(strip, kClear);
}

void AddCalculatorAndFilterImages(TImageList* list) {
    if (!list) return;
    TBitmap strip(kToolImageSize * 2, kToolImageSize, kClear);
    {
        TPicture p(strip, 0);  // calculator: a display and keys
        p.Fill(3, 1, 14, 16, static_cast<TColor>(0xC0C0C0));
        p.Frame(3, 1, 14, 16, kInk);
        p.Fill(5, 3, 12, 5, kPaper);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                p.Fill(5 + col * 3, 8 + row * 3, 6 + col * 3, 9 + row * 3, kInk);
    }
    {
        TPicture p(strip, 1);  // colour filter: a funnel over coloured bands
        p.Fill(2, 2, 15, 3, kRed);
        p.Fill(2, 4, 15, 5, kGreen);
        for (int i = 0; i <= 5; ++i)
            p.Line(2 + i, 6 + i, 15 - i, 6 + i, kBlue);
        p.Fill(7, 12, 10, 16, kBlue);
    }
    list->AddMasked(strip, kClear);
}

void AddSortImages(TImageList* list) {
    if (!list) return;
    constexpr int size = 12;
    TBitmap strip(size * 2, size, kClear);
    for (int i = 0; i <= 4; ++i) {
        // 0: ascending (tip up), 1: descending (tip down).
        for (int x = 6 - i; x <= 6 + i; ++x) {
            strip.SetPixel(x - 1, 3 + i, kInk);
            strip.SetPixel(size + x - 1, 8 - i, kInk);
        }
    }
    list->AddMasked(strip, kClear);
}

void AddQueryRunImage(TImageList* list) {
    if (!list) return;
    TBitmap strip(kToolImageSize, kToolImageSize, kClear);
    TPicture p(strip, 0);  // run the query: a green triangle pointing right
    for (int i = 0; i <= 6; ++i)
        p.Line(5 + i, 2 + i, 5 + i, 15 - i, kGreen);
    list->AddMasked(strip, kClear);
}

}  // namespace kz
