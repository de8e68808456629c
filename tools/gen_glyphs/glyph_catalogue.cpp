// The glyph designs, drawn on the 16 x 16 design grid in a small flat palette.
#include "tools/gen_glyphs/glyph_catalogue.h"

#include <array>

namespace kz::glyphs {

namespace {

// Defines each glyph as a function that draws on a GlyphCanvas in design units, and lists the
// glyphs with number and name in kCatalogue, which Catalogue exposes as a span. Shapes paint in
// call order and later ones overwrite earlier ones where they overlap, so the order of calls
// inside a design is part of the picture. The palette constants below give every colour the
// designs use. Numbers run 1 to 29 and then 81, and the tool writes and lists the glyphs in array
// order.
constexpr Rgb kInk{0x27, 0x33, 0x46};
constexpr Rgb kBlue{0x25, 0x68, 0xc9};
constexpr Rgb kSky{0xa9, 0xcb, 0xf2};
constexpr Rgb kGreen{0x23, 0x96, 0x42};
constexpr Rgb kRed{0xcf, 0x33, 0x2c};
constexpr Rgb kGold{0xf0, 0xbc, 0x36};
constexpr Rgb kAmber{0xc4, 0x8a, 0x16};
constexpr Rgb kPaper{0xfc, 0xfc, 0xf9};
constexpr Rgb kGrey{0x85, 0x8f, 0x9c};
constexpr Rgb kSilver{0xd2, 0xd8, 0xdf};

// A sheet of paper with a dark edge.
void Sheet(GlyphCanvas& c, double x0, double y0, double x1, double y1) {
    // The paper is filled first and the frame drawn over its edge; in the other order the fill
    // would hide the frame.
    c.FillRect(x0, y0, x1, y1, kPaper);
    c.FrameRect(x0, y0, x1, y1, 1, kInk);
}

// An arrow head pointing along (dx, dy) with its tip at `tip`.
void Head(GlyphCanvas& c, Pt tip, double dx, double dy, double size, Rgb colour) {
    // (nx, ny) is (dx, dy) turned a quarter, so the base sits `size` behind the tip and reaches
    // `size` to each side. Exit's Head({15, 8}, 1, 0, 3) gives the normal (0, 1) and corners (12,
    // 11) and (12, 5): a base six units wide at x 12, where the shaft ends.
    double nx = -dy, ny = dx;
    c.FillPolygon({tip,
                   {tip.x - dx * size + nx * size, tip.y - dy * size + ny * size},
                   {tip.x - dx * size - nx * size, tip.y - dy * size - ny * size}},
                  colour);
}

void First(GlyphCanvas& c) {
    c.FillRect(3, 3, 5, 13, kBlue);
    c.FillPolygon({{13, 3}, {13, 13}, {6, 8}}, kBlue);
}

void Prior(GlyphCanvas& c) {
    c.FillPolygon({{11, 3}, {11, 13}, {4, 8}}, kBlue);
}

void Next(GlyphCanvas& c) {
    c.FillPolygon({{5, 3}, {5, 13}, {12, 8}}, kBlue);
}

void Last(GlyphCanvas& c) {
    c.FillPolygon({{3, 3}, {3, 13}, {10, 8}}, kBlue);
    c.FillRect(11, 3, 13, 13, kBlue);
}

void Add(GlyphCanvas& c) {
    c.FillRect(7, 2, 9, 14, kGreen);
    c.FillRect(2, 7, 14, 9, kGreen);
}

void Remove(GlyphCanvas& c) {
    c.FillRect(2, 7, 14, 9, kRed);
}

void Edit(GlyphCanvas& c) {
    // Pencil body, then a red end on the same diagonal, then the dark point at the lower left,
    // then a grey base line.
    c.Line({5.5, 10.5}, {11, 5}, 3, kGold);
    c.Line({11.5, 4.5}, {12.5, 3.5}, 3, kRed);
    c.FillPolygon({{2.5, 13.5}, {3.3, 10.2}, {5.8, 12.7}}, kInk);
    c.FillRect(2, 15, 14, 16, kGrey);
}

void Lookup(GlyphCanvas& c) {
    for (double x : {3.0, 7.0, 11.0})
        c.FillRect(x, 10, x + 2, 12, kInk);
}

void DeleteOne(GlyphCanvas& c) {
    c.Line({4.5, 4.5}, {11.5, 11.5}, 2.4, kRed);
    c.Line({11.5, 4.5}, {4.5, 11.5}, 2.4, kRed);
}

void DeleteAll(GlyphCanvas& c) {
    c.FillRect(6, 1, 10, 2, kInk);
    c.FillRect(2, 2, 14, 4, kInk);
    c.FillPolygon({{3, 5}, {13, 5}, {12, 15}, {4, 15}}, kGrey);
    for (double x : {5.0, 7.5, 10.0})
        c.FillRect(x, 7, x + 1, 13, kSilver);
}

void Save(GlyphCanvas& c) {
    // Five points, with the upper-right corner cut off at a slant.
    c.FillPolygon({{1, 1}, {13, 1}, {15, 3}, {15, 15}, {1, 15}}, kBlue);
    c.FillRect(4, 1, 11, 6, kSilver);
    c.FillRect(8, 2, 10, 5, kInk);
    c.FillRect(3, 9, 13, 15, kPaper);
    c.FillRect(5, 11, 11, 12, kSilver);
}

void Undo(GlyphCanvas& c) {
    // The arc runs from the left, over the top, and round to 80 degrees, leaving the lower left
    // open. Its start, (4.5, 9), is the middle of the head's base from x 1 to 8, so the head
    // carries the stroke downward.
    c.Arc({9, 9}, 4.5, 2, 180, 440, kBlue);
    c.FillPolygon({{1, 9}, {8, 9}, {4.5, 13}}, kBlue);
}

void Ok(GlyphCanvas& c) {
    c.Polyline({{2.5, 8.5}, {6, 12}, {13.5, 4}}, 2.4, kGreen);
}

void Find(GlyphCanvas& c) {
    c.FillCircle({6.5, 6.5}, 3.6, kSky);
    // The ring's inner edge is at 4 - 0.8 = 3.2, inside the disc's radius of 3.6, so the ring is
    // drawn after the disc and covers its rim.
    c.Ring({6.5, 6.5}, 4, 1.6, kInk);
    c.Line({9.8, 9.8}, {13.5, 13.5}, 2.6, kInk);
}

void Print(GlyphCanvas& c) {
    Sheet(c, 4, 1, 12, 7);
    c.FillRect(1, 6, 15, 12, kGrey);
    c.FillRect(2, 7, 14, 8, kSilver);
    c.FillRect(11, 9, 13, 10, kGreen);
    Sheet(c, 4, 10, 12, 15);
    c.FillRect(6, 12, 10, 13, kSilver);
}

void Open(GlyphCanvas& c) {
    c.FillPolygon({{1, 3}, {6, 3}, {7.5, 4.5}, {13, 4.5}, {13, 14}, {1, 14}}, kAmber);
    c.FillPolygon({{4, 7.5}, {15.5, 7.5}, {13, 14}, {1, 14}}, kGold);
}

void Refresh(GlyphCanvas& c) {
    // From 355 degrees, just above the right, the arc runs down, left and up to 630 = 270, the top
    // point (8, 3.5); the head's base at x 7.5 spans y 0.5 to 6.5, centred on that point, and
    // points right.
    c.Arc({8, 8.5}, 5, 2, 355, 630, kGreen);
    c.FillPolygon({{7.5, 0.5}, {7.5, 6.5}, {11.5, 3.5}}, kGreen);
}

void Calendar(GlyphCanvas& c) {
    Sheet(c, 1, 2, 15, 15);
    // The red band is drawn over the sheet's top rows, frame included; the two dark rings come
    // after it so they stay on top.
    c.FillRect(1, 2, 15, 6, kRed);
    c.FillRect(4, 1, 5, 3, kInk);
    c.FillRect(11, 1, 12, 3, kInk);
    for (double y : {7.5, 10.5})
        for (double x : {3.0, 6.0, 9.0, 12.0})
            c.FillRect(x, y, x + 1.5, y + 1.5, kInk);
}

void List(GlyphCanvas& c) {
    for (double y : {2.0, 7.0, 12.0}) {
        c.FillRect(1, y, 4, y + 3, kBlue);
        c.FillRect(6, y + 1, 15, y + 2, kInk);
    }
}

void Range(GlyphCanvas& c) {
    c.FillRect(1, 3, 3, 13, kInk);
    c.FillRect(13, 3, 15, 13, kInk);
    c.FillRect(3, 7, 13, 9, kBlue);
}

void Help(GlyphCanvas& c) {
    // The hook runs from 170 degrees, just below the left, over the top to 420 = 60 on the lower
    // right, where the stroke toward the stem begins.
    c.Arc({8, 5.5}, 3.2, 2.2, 170, 420, kBlue);
    c.Line({9.7, 8.2}, {8, 10}, 2.2, kBlue);
    c.FillRect(7, 12, 9, 14, kBlue);
}

void Exit(GlyphCanvas& c) {
    c.FillRect(2, 1, 9, 15, kSilver);
    c.FrameRect(2, 1, 9, 15, 1, kInk);
    c.FillRect(6, 7, 7, 9, kInk);
    c.Line({8, 8}, {12, 8}, 2, kRed);
    Head(c, {15, 8}, 1, 0, 3, kRed);
}

void Export(GlyphCanvas& c) {
    Sheet(c, 1, 1, 12, 12);
    c.FillRect(1, 1, 12, 4, kGreen);
    c.FillRect(5, 4, 6, 12, kSilver);
    c.FillRect(2, 7, 11, 8, kSilver);
    c.FillRect(2, 9.5, 11, 10.5, kSilver);
    c.Line({7, 14}, {12, 14}, 2, kGreen);
    // The shaft from x 7 to 12 has a round end of radius 1, reaching x 13, which is where this
    // head's base lies (15.5 - 2.5).
    Head(c, {15.5, 14}, 1, 0, 2.5, kGreen);
}

void Copy(GlyphCanvas& c) {
    Sheet(c, 1, 1, 10, 11);
    Sheet(c, 6, 5, 15, 15);
    c.FillRect(8, 8, 13, 9, kSilver);
    c.FillRect(8, 11, 13, 12, kSilver);
}

void Filter(GlyphCanvas& c) {
    c.FillPolygon({{1, 2}, {15, 2}, {9.5, 8}, {9.5, 14.5}, {6.5, 12.5}, {6.5, 8}}, kBlue);
}

void Bars(GlyphCanvas& c, bool ascending) {
    const double widths[] = {3, 6, 9};
    for (int i = 0; i < 3; ++i) {
        double y = 2 + i * 5.0;
        // Rows sit at y 2, 7 and 12; ascending gives widths 3, 6 and 9 from top to bottom,
        // descending gives 9, 6 and 3.
        c.FillRect(1, y, 1 + widths[ascending ? i : 2 - i], y + 2, kInk);
    }
}

void SortAscending(GlyphCanvas& c) {
    Bars(c, true);
    c.FillRect(12, 5, 14, 15, kBlue);
    Head(c, {13, 1}, 0, -1, 3, kBlue);
}

void SortDescending(GlyphCanvas& c) {
    Bars(c, false);
    c.FillRect(12, 1, 14, 11, kBlue);
    Head(c, {13, 15}, 0, 1, 3, kBlue);
}

void Up(GlyphCanvas& c) {
    c.FillPolygon({{8, 1.5}, {14.5, 8}, {10, 8}, {10, 14.5}, {6, 14.5}, {6, 8}, {1.5, 8}}, kBlue);
}

void Down(GlyphCanvas& c) {
    c.FillPolygon({{8, 14.5}, {14.5, 8}, {10, 8}, {10, 1.5}, {6, 1.5}, {6, 8}, {1.5, 8}}, kBlue);
}

void RunQuery(GlyphCanvas& c) {
    c.FillCircle({6, 6}, 3.4, kSky);
    c.Ring({6, 6}, 3.8, 1.6, kInk);
    c.Line({8.8, 8.8}, {10, 10}, 2.4, kInk);
    // The green triangle is drawn last so it lies over the lens handle.
    c.FillPolygon({{9, 8}, {15.5, 11.75}, {9, 15.5}}, kGreen);
}

// Each number names the file "<number>.png", so a number used twice would have its later design
// overwrite the earlier file.
constexpr std::array kCatalogue = {
    GlyphDesign{1, "first", First},
    GlyphDesign{2, "prior", Prior},
    GlyphDesign{3, "next", Next},
    GlyphDesign{4, "last", Last},
    GlyphDesign{5, "add", Add},
    GlyphDesign{6, "remove", Remove},
    GlyphDesign{7, "edit", Edit},
    GlyphDesign{8, "lookup", Lookup},
    GlyphDesign{9, "delete-one", DeleteOne},
    GlyphDesign{10, "delete-all", DeleteAll},
    GlyphDesign{11, "save", Save},
    GlyphDesign{12, "undo", Undo},
    GlyphDesign{13, "ok", Ok},
    GlyphDesign{14, "find", Find},
    GlyphDesign{15, "print", Print},
    GlyphDesign{16, "open", Open},
    GlyphDesign{17, "refresh", Refresh},
    GlyphDesign{18, "calendar", Calendar},
    GlyphDesign{19, "list", List},
    GlyphDesign{20, "range", Range},
    GlyphDesign{21, "help", Help},
    GlyphDesign{22, "exit", Exit},
    GlyphDesign{23, "export", Export},
    GlyphDesign{24, "copy", Copy},
    GlyphDesign{25, "filter", Filter},
    GlyphDesign{26, "sort-ascending", SortAscending},
    GlyphDesign{27, "sort-descending", SortDescending},
    GlyphDesign{28, "up", Up},
    GlyphDesign{29, "down", Down},
    GlyphDesign{81, "run-query", RunQuery},
};

}  // namespace

// The span refers to a constexpr array with static storage, so it stays valid for the whole
// program.
std::span<const GlyphDesign> Catalogue() {
    return kCatalogue;
}

}  // namespace kz::glyphs
