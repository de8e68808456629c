// A small drawing surface for button glyphs: shapes are given on a 16 x 16 design grid, drawn
// with 4 x 4 samples per pixel and reduced to pixels that are either opaque or transparent,
// because the glyph store keeps one transparent colour and no partial transparency.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace kz::glyphs {

struct Rgb {
    uint8_t r, g, b;
};

struct Pt {
    double x, y;
};

class GlyphCanvas {
  public:
    static constexpr int kGrid = 16;    // design units per side
    static constexpr int kSamples = 4;  // samples per pixel and direction

    // A square canvas of size pixels; design coordinates are scaled to it.
    explicit GlyphCanvas(int size);
    int Size() const { return size_; }

    // Shapes, in design units; pixel k of a 16-pixel glyph spans [k, k + 1).
    void FillRect(double x0, double y0, double x1, double y1, Rgb colour);
    // A frame of the given width inside the rectangle.
    void FrameRect(double x0, double y0, double x1, double y1, double width, Rgb colour);
    void FillPolygon(std::initializer_list<Pt> points, Rgb colour);
    void FillCircle(Pt centre, double radius, Rgb colour);
    void Ring(Pt centre, double radius, double width, Rgb colour);
    // Part of a ring from angle `from` to `to` in degrees, clockwise on screen (0 = right,
    // 90 = down); the ends are square.
    void Arc(Pt centre, double radius, double width, double from, double to, Rgb colour);
    // A stroke with round ends.
    void Line(Pt a, Pt b, double width, Rgb colour);
    void Polyline(std::initializer_list<Pt> points, double width, Rgb colour);

    // The pixels as RGBA rows, top to bottom: a pixel is opaque when more than half of its
    // samples are covered, in the mean colour of those samples; otherwise fully transparent.
    std::vector<uint8_t> Rgba() const;

  private:
    template <class Inside>
    void Paint(double x0, double y0, double x1, double y1, Rgb colour, Inside inside);
    int size_;
    int samplesPerSide_;
    double unitsPerSample_;
    std::vector<bool> covered_;
    std::vector<Rgb> colour_;
};

// Writes RGBA pixels as a PNG file; false when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace kz::glyphs
