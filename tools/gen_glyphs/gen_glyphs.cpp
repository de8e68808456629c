// Draws the numbered glyph store: one PNG file "<number>.png" per glyph, a single square image
// each, into the folder given (an installation's "Glyphs" folder).
//
//   gen_glyphs [--size PIXELS] DIR     writes the glyphs
//   gen_glyphs --list                  prints "number name" for every glyph
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/gen_glyphs/glyph_catalogue.h"

int main(int argc, char** argv) {
    using namespace kz::glyphs;
    CLI::App app{"gen_glyphs: draws the numbered button glyphs as PNG files"};
    int size = GlyphCanvas::kGrid;
    bool list = false;
    std::string dir;
    app.add_option("--size", size, "side of each glyph in pixels")->check(CLI::Range(8, 256));
    app.add_flag("--list", list, "print the glyph numbers and names instead of drawing");
    app.add_option("dir", dir, "folder the PNG files are written to");
    CLI11_PARSE(app, argc, argv);

    if (list) {
        for (const GlyphDesign& glyph : Catalogue())
            std::printf("%d %s\n", glyph.number, glyph.name);
        return 0;
    }
    if (dir.empty()) {
        std::fprintf(stderr, "gen_glyphs: name the folder to write to\n%s", app.help().c_str());
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "gen_glyphs: cannot create %s: %s\n", dir.c_str(),
                     ec.message().c_str());
        return 1;
    }
    for (const GlyphDesign& glyph : Catalogue()) {
        GlyphCanvas canvas(size);
        glyph.draw(canvas);
        std::string path = (std::filesystem::path(dir) / (std::to_string(glyph.number) + ".png"));
        if (!WritePng(path, size, size, canvas.Rgba())) {
            std::fprintf(stderr, "gen_glyphs: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
