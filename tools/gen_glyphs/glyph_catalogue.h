// The numbered glyphs of the glyph store: what each number shows. Numbers the framework relies
// on: 8 the lookup ("[F2]") button, 9 and 10 the select panel's delete-one and delete-all
// buttons, 81 the query form's run-query button.
#pragma once

#include <span>

#include "tools/gen_glyphs/glyph_canvas.h"

namespace kz::glyphs {

struct GlyphDesign {
    int number;
    const char* name;
    void (*draw)(GlyphCanvas& canvas);
};

// Every glyph, by ascending number.
std::span<const GlyphDesign> Catalogue();

}  // namespace kz::glyphs
