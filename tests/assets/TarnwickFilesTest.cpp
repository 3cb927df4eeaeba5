// tarnwick's other files: the static settings, the font and its charmaps, the sounds,
// the shader tags, and the archive's entry list (no two names share a hash).
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <set>

#include "AssetFiles.h"
#include "engine/text/TextTable.h"
#include "host/d3d11/ShaderTag.h"
#include "host/raster/BuiltinShaders.h"

namespace assettest {
namespace {

namespace fs = std::filesystem;

// The settings file is read twice: readIni gives the parsed sections, readFile the raw bytes,
// since a parsed result cannot show what stood before the first section.
TEST(TarnwickFiles, StaticSettingsHoldTheThreeScaleFactors) {
    IniFile ini = readIni(programDir() / "VN1.cfg.static");
    auto bytes = readFile(programDir() / "VN1.cfg.static");
    ASSERT_FALSE(bytes.empty());
    // A byte order mark, a comment or a blank line at the top would fail here.
    EXPECT_EQ(bytes[0], '[') << "nothing may stand before the first section";
    // This points into ini, so ini has to stay alive and unchanged until the last lookup.
    const std::map<std::string, std::string>* graphics = nullptr;
    for (const auto& [name, keys] : ini)
        if (name == "Graphics")
            graphics = &keys;
    ASSERT_NE(graphics, nullptr);
    for (const char* key : {"hq2x_generic", "hq2x_ui", "hq2x_font"}) {
        // The assert has to come before at(), which throws on a missing key. The value is then
        // compared as text, so "2.0" would not pass for "2".
        ASSERT_TRUE(graphics->count(key)) << key;
        EXPECT_EQ(graphics->at(key), "2") << key;
    }
}

TEST(TarnwickFiles, GameFontIsAnOutlineFontCoveringTheTexts) {
    fs::path ttf = dataDir() / "gfx/font/HATTEN-VN1.ttf";
    FT_Library lib;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    FT_Face face;
    ASSERT_EQ(FT_New_Face(lib, ttf.c_str(), 0, &face), 0);
    // A font can hold outlines and bitmap strikes side by side, so being scalable does not rule
    // strikes out and both checks are needed.
    EXPECT_EQ(face->num_fixed_sizes, 0) << "embedded bitmap strikes are fatal for the glyph provider";
    EXPECT_TRUE(FT_IS_SCALABLE(face));
    // The set absorbs duplicates: 0xC5 also lies in the Latin-1 range added below, but its own
    // entry keeps it required if that range is ever narrowed.
    std::set<uint32_t> needed = {0xC5}; // measured at start-up
    // The two ranges give 95 + 96 = 191 characters. The gap from 0x7F to 0x9F holds control codes,
    // which have no glyph to ask for.
    for (uint32_t c = 0x20; c < 0x7F; ++c)
        needed.insert(c);
    for (uint32_t c = 0xA0; c <= 0xFF; ++c)
        needed.insert(c);
    // Every printable character of the built-in texts; the control range is the pages' work.
    const TextTable table;
    for (int32_t key = 0; key < TextTable::kKeyCount; ++key)
        for (char32_t c : table.textInSet(key, 0))
            if (c >= 0x20)
                needed.insert(uint32_t(c));
    // FreeType returns glyph index 0 for a character the font lacks. EXPECT lets the loop go on,
    // so one run lists the missing characters together.
    for (uint32_t c : needed)
        EXPECT_NE(FT_Get_Char_Index(face, c), 0u) << "U+" << std::hex << c;
    // The face belongs to the library, so it is released first.
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    auto notice = readFile(programDir() / "HATTEN-VN1.ttf-copyright.txt");
    EXPECT_FALSE(notice.empty()) << "the font's licence travels with it";
}

// A charmap is a row of 32-bit values: a 1, the number of codes, then the codes. Five codes make 8
// + 4 * 5 = 28 bytes, and their number must equal the number of skins on the page.
TEST(TarnwickFiles, CharmapsListTheControlGlyphsOfTheirPages) {
    for (const char* size : {"tiny", "small", "medium", "large"}) {
        fs::path page = dataDir() / (std::string("gfx/font/font-") + size + "-0to31-1.tga");
        auto map = readFile(page.string() + ".charmap");
        ASSERT_GE(map.size(), 8u) << size;
        uint32_t n = u32(map, 4);
        EXPECT_EQ(u32(map, 0), 1u);
        // The cast widens the product on 64-bit builds. In 32 bits a count of 0x40000000 would
        // wrap to 0, let an 8-byte file pass and send the loop below past its end.
        ASSERT_EQ(map.size(), 8 + 4 * size_t(n)) << size;
        EXPECT_EQ(n, readSkins(page, readTga(page)).size()) << size;
        std::vector<uint32_t> codes;
        for (uint32_t i = 0; i < n; ++i)
            codes.push_back(u32(map, 8 + 4 * i));
        // Comparing vectors checks the order of the codes too, not just which ones are present.
        EXPECT_EQ(codes, (std::vector<uint32_t>{3, 4, 5, 6, 13})) << size;
    }
}

struct SoundCase {
    const char* name;
    int channels;
};

// Effects are mono and the theme is stereo. A mono entry also gets the silent-ends check below, so
// the channel count here decides which rules apply.
const SoundCase kSounds[] = {
    {"sfx/ui_beeps_1.ogg", 1},      {"sfx/ui_beeps_2.ogg", 1},      {"sfx/ui_beeps_4.ogg", 1},
    {"sfx/ui_sliderNotch.ogg", 1},  {"sfx/speechbeep.ogg", 1},      {"sfx/firework-launch.ogg", 1},
    {"sfx/firework-explode.ogg", 1}, {"sfx/vn1/bonewah.ogg", 1},    {"sfx/vn1/cannonfire.ogg", 1},
    {"sfx/vn1/Chomp.ogg", 1},       {"sfx/vn1/fanfar1.ogg", 1},     {"sfx/vn1/FX11.ogg", 1},
    {"sfx/vn1/Fx110.ogg", 1},       {"sfx/vn1/FX113.ogg", 1},       {"sfx/vn1/gpolice_12.ogg", 1},
    {"sfx/vn1/harley1.ogg", 1},     {"sfx/vn1/Rdfx31-boss.ogg", 1}, {"sfx/vn1/RDFX31.ogg", 1},
    {"sfx/vn1/space.ogg", 1},       {"sfx/vn1/tr3_239.ogg", 1},     {"music/theme-VN1.ogg", 2},
};

TEST(TarnwickFiles, SoundsDecodeAtTheRightRateAndLevel) {
    for (const SoundCase& s : kSounds) {
        SCOPED_TRACE(s.name);
        Decoded d = decodeOgg(dataDir() / s.name);
        EXPECT_EQ(d.rate, 44100);
        EXPECT_EQ(d.channels, s.channels);
        // A frame is one sample per channel: one second of stereo is 44100 frames but 88200
        // samples.
        EXPECT_EQ(long(d.samples.size()), d.frames * d.channels);
        float peak = 0;
        for (float v : d.samples)
            peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.5f) << "too quiet";
        // Vorbis is lossy, so a decoded peak may land slightly above full scale. The limit leaves
        // 5 % for that.
        EXPECT_LT(peak, 1.05f) << "clipping";
        if (s.channels == 1) { // one-shots fade in and out: no click at either end
            EXPECT_LT(std::fabs(d.samples.front()), 0.05f);
            EXPECT_LT(std::fabs(d.samples.back()), 0.05f);
        }
    }
}

TEST(TarnwickFiles, MenuMusicLoopsInWholeBars) {
    Decoded d = decodeOgg(dataDir() / "music/theme-VN1.ogg");
    // Four beats at 120 BPM last 2 seconds, so a bar is 88200 frames. This rests on the 44100
    // rate, which the test above checks for the same file.
    const long bar = 44100 * 2; // 4 beats at 120 BPM
    EXPECT_EQ(d.frames % bar, 0) << d.frames << " frames";
    // Zero frames would also divide evenly, so a minimum is needed: 8 bars are 705600 frames, or
    // 16 seconds.
    EXPECT_GE(d.frames, 8 * bar);
    EXPECT_LT(loopSeamRatio(d.samples, d.channels), 3.0) << "the end does not flow into the start";
}

// Walks the tag field by field: "VSHD", a 1, the stage (0 vertex, 1 pixel), the name's length, the
// name, the profile's length, the profile. For "vertex.my" with "vs_5_0" that is 20 + 9 + 6 = 35
// bytes.
TEST(TarnwickFiles, ShaderTagsNameTheirRoutineForEveryProfile) {
    const char* shaders[] = {"vertex.my",        "pixel.solid",          "pixel.maskcutout",       "pixel.textured",
                             "pixel.gradientramp.rgb", "pixel.gradientramp.a", "pixel.overlaycolor",
                             "pixel.grayscale.fast",   "pixel.grayscale.proper", "pixel.wireframe"};
    const char* profiles[][2] = {{"vs_5_0", "ps_5_0"},
                                 {"vs_4_0", "ps_4_0"},
                                 {"vs_4_0_level_9_3", "ps_4_0_level_9_3"},
                                 {"vs_4_0_level_9_1", "ps_4_0_level_9_1"}};
    for (const auto& profile : profiles) {
        for (const char* name : shaders) {
            // rfind with position 0 can match only at the start, which makes it a prefix test. The
            // result picks the column of the profile pair and the expected stage.
            bool vertex = std::string(name).rfind("vertex.", 0) == 0;
            std::string p = profile[vertex ? 0 : 1];
            std::string file = std::string("shaders/compiled/") + name + ".cso." + p + ".release";
            SCOPED_TRACE(file);
            auto b = readFile(dataDir() / file);
            // 20 bytes are the four leading fields plus the profile length, the size of a tag with
            // two empty strings.
            ASSERT_GE(b.size(), 20u);
            EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "VSHD");
            EXPECT_EQ(u32(b, 4), 1u);
            EXPECT_EQ(u32(b, 8), vertex ? 0u : 1u);
            uint32_t len = u32(b, 12);
            ASSERT_LE(16 + len + 4, b.size());
            EXPECT_EQ(std::string(b.begin() + 16, b.begin() + 16 + len), name);
            uint32_t plen = u32(b, 16 + len);
            // Equality rather than a lower bound, so stray bytes after the profile fail as well.
            ASSERT_EQ(20 + len + plen, b.size());
            EXPECT_EQ(std::string(b.begin() + 20 + len, b.end()), p);
            // ... and the graphics stand-in accepts it and has the routine it names.
            auto tag = host::parseShaderTag(b.data(), b.size());
            ASSERT_TRUE(tag.has_value());
            if (vertex) {
                EXPECT_EQ(tag->name, host::raster::kEngineVertexShaderName);
            } else {
                EXPECT_TRUE(host::raster::pixelShaderByName(tag->name).has_value()) << tag->name;
            }
        }
    }
}

TEST(TarnwickFiles, ArchiveEntriesExistWithExactCaseAndDistinctHashes) {
    // The packing step's entry list: every name the program opens in archive mode.
    auto list = readFile(dataDir() / "archive-222x.list");
    std::string text(list.begin(), list.end());
    std::vector<std::string> names;
    // An entry counts only once its newline is found, so a last line without one is dropped. A
    // carriage return would stay in the name and make the file lookup fail.
    for (size_t pos = 0, end; (end = text.find('\n', pos)) != std::string::npos; pos = end + 1)
        names.push_back(text.substr(pos, end - pos));
    // Counted before the shader list is appended to the same vector, so 124 covers the first list
    // alone.
    EXPECT_EQ(names.size(), 124u);
    auto shaders = readFile(dataDir() / "archive-shaders.list");
    std::string shaderText(shaders.begin(), shaders.end());
    for (size_t pos = 0, end; (end = shaderText.find('\n', pos)) != std::string::npos; pos = end + 1)
        names.push_back(shaderText.substr(pos, end - pos));

    std::set<uint32_t> hashes;
    std::set<std::string> unique;
    for (const std::string& name : names) {
        EXPECT_TRUE(unique.insert(name).second) << "listed twice: " << name;
        // insert reports false when the value is already present. A name listed twice therefore
        // fails both checks, while a true collision fails just this one.
        EXPECT_TRUE(hashes.insert(djb2(name)).second) << "hash collision: " << name;
        // The .preload files are there too: the packing step writes them before packing.
        EXPECT_TRUE(fs::exists(dataDir() / name)) << name;
    }
    // Spot checks of names that differ only in case between the programs.
    EXPECT_TRUE(fs::exists(dataDir() / "gfx/vn1/chickenB.tga"));
    // This holds only on a file system that tells upper from lower case.
    EXPECT_FALSE(fs::exists(dataDir() / "gfx/vn1/chickenb.tga"));
    EXPECT_TRUE(fs::exists(dataDir() / "sfx/vn1/RDFX31.ogg"));
    EXPECT_TRUE(fs::exists(dataDir() / "sfx/vn1/Rdfx31-boss.ogg"));
}

} // namespace
} // namespace assettest
