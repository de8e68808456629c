// The glyph drawing surface and the PNG writer.
#include "tools/gen_glyphs/glyph_canvas.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kz::glyphs {

namespace {

// Rasterises glyph shapes into a square grid of samples, kSamples per pixel in each direction, and
// turns them into pixels. Every shape goes through Paint, which visits the samples in the shape's
// bounding box and asks a shape-specific test whether each sample centre is inside. A hit marks
// the sample covered and overwrites its colour, so later shapes cover earlier ones. Rgba reduces
// each pixel's samples to one opaque or transparent pixel, and WritePng hands that buffer to
// libpng's simplified API. SegmentDistance clamps the projection onto the segment to its ends,
// which gives Line its round ends; a zero-length segment measures from its single point and draws
// a dot.
double SegmentDistance(Pt p, Pt a, Pt b) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Non-zero winding rule.
bool InsidePolygon(Pt p, const std::vector<Pt>& poly) {
    // Non-zero winding: an edge crossing the sample's row upward with the point on its positive
    // side adds one, a downward crossing on the negative side subtracts one, and the half-open
    // test on y counts a vertex lying exactly on the row once.
    int winding = 0;
    for (size_t i = 0, n = poly.size(); i < n; ++i) {
        Pt a = poly[i], b = poly[(i + 1) % n];
        double cross = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
        if (a.y <= p.y) {
            if (b.y > p.y && cross > 0) ++winding;
        } else if (b.y <= p.y && cross < 0) {
            --winding;
        }
    }
    return winding != 0;
}

}  // namespace

// At size 16 there are 16 x 4 = 64 samples per side, each 16 / 64 = 0.25 design units wide; at
// size 32 each is 0.125.
GlyphCanvas::GlyphCanvas(int size)
    : size_(size),
      samplesPerSide_(size * kSamples),
      unitsPerSample_(static_cast<double>(kGrid) / (size * kSamples)),
      covered_(static_cast<size_t>(samplesPerSide_) * samplesPerSide_, false),
      colour_(covered_.size(), Rgb{0, 0, 0}) {}

template <class Inside>
void GlyphCanvas::Paint(double x0, double y0, double x1, double y1, Rgb colour, Inside inside) {
    // Floor for the start and ceil for the end include every sample the box touches, and the clamp
    // cuts shapes at the grid edge instead of writing outside the vectors. For FillRect(3, 3, 5,
    // 13) at size 16, x runs over samples 12 to 19, with centres 3.125 to 4.875.
    auto first = [&](double v) {
        return std::clamp(static_cast<int>(std::floor(v / unitsPerSample_)), 0, samplesPerSide_);
    };
    auto last = [&](double v) {
        return std::clamp(static_cast<int>(std::ceil(v / unitsPerSample_)), 0, samplesPerSide_);
    };
    for (int sy = first(y0), ey = last(y1); sy < ey; ++sy) {
        for (int sx = first(x0), ex = last(x1); sx < ex; ++sx) {
            // Each sample is tested at its centre.
            Pt p{(sx + 0.5) * unitsPerSample_, (sy + 0.5) * unitsPerSample_};
            if (!inside(p)) continue;
            size_t i = static_cast<size_t>(sy) * samplesPerSide_ + sx;
            covered_[i] = true;
            colour_[i] = colour;
        }
    }
}

void GlyphCanvas::FillRect(double x0, double y0, double x1, double y1, Rgb colour) {
    Paint(x0, y0, x1, y1, colour,
          [&](Pt p) { return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1; });
}

void GlyphCanvas::FrameRect(double x0, double y0, double x1, double y1, double width, Rgb colour) {
    // Four strips inside the rectangle; the corners are painted twice in the same colour.
    FillRect(x0, y0, x1, y0 + width, colour);
    FillRect(x0, y1 - width, x1, y1, colour);
    FillRect(x0, y0, x0 + width, y1, colour);
    FillRect(x1 - width, y0, x1, y1, colour);
}

void GlyphCanvas::FillPolygon(std::initializer_list<Pt> points, Rgb colour) {
    std::vector<Pt> poly(points);
    // Fewer than three points enclose no area and draw nothing; the vertex bounding box limits
    // which samples are tested.
    if (poly.size() < 3) return;
    double x0 = poly[0].x, x1 = x0, y0 = poly[0].y, y1 = y0;
    for (Pt p : poly) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    Paint(x0, y0, x1, y1, colour, [&](Pt p) { return InsidePolygon(p, poly); });
}

void GlyphCanvas::FillCircle(Pt c, double radius, Rgb colour) {
    Paint(c.x - radius, c.y - radius, c.x + radius, c.y + radius, colour,
          [&](Pt p) { return std::hypot(p.x - c.x, p.y - c.y) <= radius; });
}

void GlyphCanvas::Ring(Pt c, double radius, double width, Rgb colour) {
    // The ring covers samples within width / 2 of the circle, reaching equally inside and outside
    // it, so the box uses the outer radius.
    double outer = radius + width / 2;
    Paint(c.x - outer, c.y - outer, c.x + outer, c.y + outer, colour,
          [&](Pt p) { return std::abs(std::hypot(p.x - c.x, p.y - c.y) - radius) <= width / 2; });
}

void GlyphCanvas::Arc(Pt c, double radius, double width, double from, double to, Rgb colour) {
    double outer = radius + width / 2;
    Paint(c.x - outer, c.y - outer, c.x + outer, c.y + outer, colour, [&](Pt p) {
        if (std::abs(std::hypot(p.x - c.x, p.y - c.y) - radius) > width / 2) return false;
        // atan2 in screen coordinates makes 90 degrees point down.
        double angle = std::atan2(p.y - c.y, p.x - c.x) * 180 / std::numbers::pi;
        // The angle is measured forward from `from`, so `to` may go beyond 360 to cross zero. For
        // Undo's arc from 180 to 440, a point right of the centre (0) gives 180 + fmod(540, 360) =
        // 360 and is drawn, while a point straight below (90) gives 180 + 270 = 450 and is left
        // open. The +720 keeps fmod's argument non-negative while `from` is at most 540.
        double along = from + std::fmod(angle - from + 720.0, 360.0);
        return along <= to;
    });
}

void GlyphCanvas::Line(Pt a, Pt b, double width, Rgb colour) {
    double half = width / 2;
    // The bounding box is padded by half the width on every side to hold the round ends.
    Paint(std::min(a.x, b.x) - half, std::min(a.y, b.y) - half, std::max(a.x, b.x) + half,
          std::max(a.y, b.y) + half, colour,
          [&](Pt p) { return SegmentDistance(p, a, b) <= half; });
}

void GlyphCanvas::Polyline(std::initializer_list<Pt> points, double width, Rgb colour) {
    // Each pair of neighbouring points becomes one Line whose round ends fill the joins, so fewer
    // than two points draw nothing; prev points into the list's array, which lasts for the whole
    // call.
    const Pt* prev = nullptr;
    for (const Pt& p : points) {
        if (prev) Line(*prev, p, width, colour);
        prev = &p;
    }
}

std::vector<uint8_t> GlyphCanvas::Rgba() const {
    std::vector<uint8_t> out(static_cast<size_t>(size_) * size_ * 4, 0);
    for (int y = 0; y < size_; ++y) {
        for (int x = 0; x < size_; ++x) {
            int count = 0, r = 0, g = 0, b = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    // The row index of the sample is the pixel row times kSamples plus sy; the
                    // column follows the same pattern.
                    size_t i = static_cast<size_t>(y * kSamples + sy) * samplesPerSide_ +
                               x * kSamples + sx;
                    if (!covered_[i]) continue;
                    ++count;
                    r += colour_[i].r, g += colour_[i].g, b += colour_[i].b;
                }
            }
            // A pixel needs more than half its 16 samples: 9 covered makes it opaque, 8 leaves it
            // transparent. The mean takes covered samples only, so edges keep the shape's colour
            // instead of fading toward black.
            if (count * 2 <= kSamples * kSamples) continue;
            uint8_t* px = &out[(static_cast<size_t>(y) * size_ + x) * 4];
            px[0] = static_cast<uint8_t>(r / count);
            px[1] = static_cast<uint8_t>(g / count);
            px[2] = static_cast<uint8_t>(b / count);
            px[3] = 255;
        }
    }
    return out;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    // A buffer of the wrong size is refused before libpng is called.
    if (rgba.size() != static_cast<size_t>(width) * height * 4) return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // A row stride of 0 tells libpng the rows are packed at width x 4 bytes; png_image_free then
    // releases whatever libpng kept, whether or not the write succeeded.
    bool ok = png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

}  // namespace kz::glyphs
