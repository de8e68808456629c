// The numbered glyph store, read with libpng.
#include "framework/controls/glyph_store.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "framework/data/install_path.h"
#include "platform/rtl/file_utils.h"
#include "platform/rtl/sysutils.h"
#include "platform/vcl/graphics.h"

namespace kz {

// Tries the installation path first and the program's own directory second, skipping either when
// it is empty; the first of them that has a "Glyphs/" subfolder wins, and an empty string means
// neither has one.
std::string GlyphFolder() {
    for (const std::string& base : {GetInstallPath(), GetModuleDirectory()}) {
        if (base.empty()) continue;
        std::string folder = IncludeTrailingPathDelimiter(base) + "Glyphs/";
        if (DirectoryExists(folder)) return folder;
    }
    return {};
}

int GetMaxBmpID() {
    std::string folder = GlyphFolder();
    if (folder.empty()) return 0;
    int highest = 0;
    std::error_code ec;
    // The error_code overload means an unreadable folder gives an empty walk instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::string name = entry.path().filename().string();
        if (ExtractFileExt(name) != ".png") continue;
        int32_t n;
        // Only names that are whole integers count, so "back.png" and "12a.png" are ignored.
        // Because highest starts at 0, negative numbers never count. Example: 3.png, 17.png and
        // back.png give 17.
        if (TryStrToInt(ChangeFileExt(name, ""), n) && n > highest) highest = n;
    }
    return highest;
}

bool LoadBmp(TBitmap* bitmap, int index) {
    std::string folder = GlyphFolder();
    // Index 0 and negative indices are never glyphs; in that case the bitmap is not touched.
    if (!bitmap || folder.empty() || index <= 0) return false;
    std::string path = folder + std::to_string(index) + ".png";
    if (!FileExists(path)) return false;
    // Any read error escapes from here as an exception, so the existence check above only tells a
    // missing glyph apart from a damaged one.
    LoadPngBitmap(path, bitmap);
    return true;
}

void LoadPngBitmap(const std::string& path, TBitmap* bitmap) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        throw Exception("Cannot read the image " + path + ": " + image.message);
    // Setting the format after the header is read makes libpng convert any source into 8-bit RGBA,
    // four bytes per pixel. The offsets in the loop below depend on this.
    image.format = PNG_FORMAT_RGBA;
    // The size is checked before the pixel buffer is allocated. The image started by begin_read
    // has to be released on this path.
    if (image.width > 4096 || image.height > 4096) {
        png_image_free(&image);
        throw Exception("The image " + path + " is too large for a glyph");
    }
    // With RGBA and a row stride of 0 (tightly packed rows), the size is width * height * 4.
    // Example: a 16x16 glyph needs 1024 bytes.
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        // The message is copied before png_image_free releases the image it lives in.
        std::string message = image.message;
        png_image_free(&image);
        throw Exception("Cannot read the image " + path + ": " + message);
    }
    int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
    // The whole bitmap starts in the transparent colour, so pixels skipped below stay transparent.
    bitmap->SetSize(w, h, clFuchsia);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Example: with w = 16, the pixel at x = 2, y = 1 starts at byte (16 + 2) * 4 = 72.
            const png_byte* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
            if (p[3] < 128) continue;  // transparent: stays the transparent colour
            // There is no blending: any alpha of 128 or more counts as fully opaque. Red goes in
            // the low byte, then green, then blue, so r=0x12, g=0x34, b=0x56 gives 0x563412. An
            // opaque pixel that is exactly clFuchsia becomes transparent as well.
            bitmap->SetPixel(x, y, p[0] | p[1] << 8 | p[2] << 16);
        }
    }
    bitmap->SetTransparentColor(clFuchsia);
    bitmap->Transparent = true;
}

}  // namespace kz
