// The numbered glyph store: PNG strips of square images named <number>.png in the folder
// "Glyphs" of the installation (or beside the running program).
#pragma once

#include <string>

namespace kz {

class TBitmap;

// The folder the glyphs are read from (with a trailing separator); empty when there is none.
std::string GlyphFolder();
// The highest glyph number present; 0 when the store is empty.
int GetMaxBmpID();
// Loads glyph index into bitmap; false when it is missing. A damaged file raises Exception.
bool LoadBmp(TBitmap* bitmap, int index);
// Reads a PNG file into a bitmap (transparent pixels take the colour clFuchsia, which becomes
// the bitmap's transparent colour); raises Exception when the file cannot be read.
void LoadPngBitmap(const std::string& path, TBitmap* bitmap);

}  // namespace kz
