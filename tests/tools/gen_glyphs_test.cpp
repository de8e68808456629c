// The glyph generator: the store it draws is read back through the glyph store and the glyph
// buttons, holds every number the framework uses, scales with --size and is reproducible.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "framework/controls/g_speed_button.h"
#include "framework/controls/glyph_store.h"
#include "platform/vcl/graphics.h"
#include "tests/framework/data/test_install.h"

namespace kz {
namespace {

namespace fs = std::filesystem;

// status is the generator's exit code, or -1 when popen fails or the process did not exit
// normally. out is its standard output only.
struct Outcome {
    int status;
    std::string out;
};

// Runs the generator with the arguments (already quoted where needed).
Outcome RunGenerator(const std::string& args) {
    // KZ_GEN_GLYPHS gives the generator's path. Standard error is discarded, so failing runs print
    // nothing into the test log.
    std::string command = std::string("'") + KZ_GEN_GLYPHS + "' " + args + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {-1, {}};
    std::string out;
    char buffer[256];
    // Reads until fread returns 0, at end of output.
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

std::string Quoted(const std::string& path) {
    return "'" + path + "'";
}

class GenGlyphsTest : public test::InstallFixture {
  protected:
    // number -> name, from the generator's own list.
    std::map<int, std::string> Listed() {
        std::map<int, std::string> glyphs;
        Outcome run = RunGenerator("--list");
        EXPECT_EQ(run.status, 0);
        std::istringstream lines(run.out);
        int number;
        std::string name;
        while (lines >> number >> name)
            glyphs[number] = name;
        return glyphs;
    }

    // Writes the store into the install's Glyphs folder, which LoadBmp and the buttons read from.
    void GenerateStore() { ASSERT_EQ(RunGenerator(Quoted(Install() + "Glyphs")).status, 0); }
};

TEST_F(GenGlyphsTest, EveryGlyphLoadsFromTheStore) {
    std::map<int, std::string> listed = Listed();
    ASSERT_FALSE(listed.empty());
    GenerateStore();
    // The store's highest number must equal the highest listed one.
    EXPECT_EQ(GetMaxBmpID(), listed.rbegin()->first);
    std::map<std::vector<TColor>, int> seen;
    for (const auto& [number, name] : listed) {
        SCOPED_TRACE(std::to_string(number) + " " + name);
        TBitmap bitmap;
        ASSERT_TRUE(LoadBmp(&bitmap, number));
        EXPECT_EQ(bitmap.Width(), 16);
        EXPECT_EQ(bitmap.Height(), 16);
        int opaque = 0;
        for (TColor c : bitmap.Pixels())
            opaque += c != bitmap.TransparentColor();
        EXPECT_GE(opaque, 12);            // something to see
        // 256 - 12 = 244, so at most 244 of the 256 pixels may be opaque.
        EXPECT_LE(opaque, 16 * 16 - 12);  // and ground for the button face to show through
        // Keyed by the whole pixel vector, so two glyphs that draw the same picture collide and
        // the second one is reported.
        auto [at, fresh] = seen.emplace(bitmap.Pixels(), number);
        EXPECT_TRUE(fresh) << "the same picture as glyph " << at->second;
    }
    // Unlisted numbers below the maximum are gaps, and loading one of them must fail.
    for (int missing = 1; missing < GetMaxBmpID(); ++missing) {
        if (listed.count(missing)) continue;
        TBitmap bitmap;
        EXPECT_FALSE(LoadBmp(&bitmap, missing)) << missing;
    }
}

TEST_F(GenGlyphsTest, TheNumbersTheFrameworkUsesShowOnTheButtons) {
    struct Row {
        int number;
        const char* name;
    };
    const Row rows[] = {
        {1, "first"},     {2, "prior"},  {3, "next"},       {4, "last"},
        {5, "add"},       {8, "lookup"}, {9, "delete-one"}, {10, "delete-all"},
        {11, "save"},     {13, "ok"},    {14, "find"},      {15, "print"},
        {18, "calendar"}, {19, "list"},  {20, "range"},     {81, "run-query"},
    };
    std::map<int, std::string> listed = Listed();
    GenerateStore();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.number);
        // operator[] inserts "" for a number missing from the list, so a missing glyph shows up as
        // a name mismatch.
        EXPECT_EQ(listed[r.number], r.name);
        TGSpeedButton button(nullptr);
        button.SetGlyphIndex(r.number);
        EXPECT_EQ(button.Caption(), "");
        EXPECT_EQ(button.NumGlyphs(), 1);
        EXPECT_EQ(button.Glyph()->Width(), 16);
    }
    // A TF2Button gets glyph 8 without being told, and that glyph is already loaded.
    TF2Button lookup(nullptr);
    EXPECT_EQ(lookup.GlyphIndex(), 8);
    EXPECT_FALSE(lookup.Glyph()->Empty());
}

// Mirror images are drawn from mirrored shapes, so the pixels must mirror exactly.
TEST_F(GenGlyphsTest, MirroredDesignsGiveMirroredPixels) {
    struct Row {
        int left;
        int right;
        bool horizontal;
    };
    // 2/3 and 1/4 mirror left to right. 28/29 mirror top to bottom, so pixel (x, y) matches (x,
    // 15-y) of the other.
    const Row rows[] = {{2, 3, true}, {1, 4, true}, {28, 29, false}};
    GenerateStore();
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.left) + "/" + std::to_string(r.right));
        TBitmap a, b;
        ASSERT_TRUE(LoadBmp(&a, r.left));
        ASSERT_TRUE(LoadBmp(&b, r.right));
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(a.Pixel(x, y), r.horizontal ? b.Pixel(15 - x, y) : b.Pixel(x, 15 - y))
                    << x << "," << y;
    }
}

TEST_F(GenGlyphsTest, SizeSetsTheSideOfEveryGlyph) {
    struct Row {
        const char* args;
        bool ok;
        int side;
    };
    // Sides 8 to 24 are accepted. 7, 300 and a non-number fail and must create no folder.
    const Row rows[] = {
        {"--size 16", true, 16}, {"--size 24", true, 24},  {"--size 8", true, 8},
        {"--size 7", false, 0},  {"--size 300", false, 0}, {"--size x", false, 0},
    };
    std::map<int, std::string> listed = Listed();
    int i = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.args);
        // Each row writes to its own folder (sizes0, sizes1, …), so one row's output cannot
        // satisfy another's check.
        std::string dir = Path("sizes" + std::to_string(i++));
        Outcome run = RunGenerator(std::string(r.args) + " " + Quoted(dir));
        EXPECT_EQ(run.status == 0, r.ok) << run.status;
        if (!r.ok) {
            EXPECT_FALSE(fs::exists(dir));
            continue;
        }
        for (const auto& [number, name] : listed) {
            TBitmap bitmap;
            // Every listed number must have its own PNG at the requested side.
            LoadPngBitmap(dir + "/" + std::to_string(number) + ".png", &bitmap);
            EXPECT_EQ(bitmap.Width(), r.side) << name;
            EXPECT_EQ(bitmap.Height(), r.side) << name;
        }
    }
    EXPECT_NE(RunGenerator("").status, 0);  // no folder named
}

// Two runs into separate folders must give byte-identical files of the same names. The file count
// must equal the listed count, so each folder holds one file per glyph.
TEST_F(GenGlyphsTest, TheSameStoreEveryTime) {
    ASSERT_EQ(RunGenerator(Quoted(Path("one"))).status, 0);
    ASSERT_EQ(RunGenerator(Quoted(Path("two"))).status, 0);
    int files = 0;
    for (const auto& entry : fs::directory_iterator(Path("one"))) {
        ++files;
        EXPECT_EQ(test::ReadWholeFile(entry.path()),
                  test::ReadWholeFile(fs::path(Path("two")) / entry.path().filename()))
            << entry.path().filename();
    }
    EXPECT_EQ(files, static_cast<int>(Listed().size()));
}

}  // namespace
}  // namespace kz
