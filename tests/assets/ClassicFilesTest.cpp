// The classic program's archive Vornak.dat and what it holds: sprite chains without gaps,
// picture sizes, glyph sets of one height, WAV headers, the looping title tune and the
// opening animation.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "AssetFiles.h"

namespace assettest {
namespace {

// The archive read as the program reads it: count, 88-byte records, data.
class ClassicArchive : public ::testing::Test {
protected:
    // Reads and checks the archive once for the whole suite; the tests then share the three
    // containers. The checks here cover the record table, while the entries' contents are left to
    // the tests.
    static void SetUpTestSuite() {
        bytes = new std::vector<uint8_t>(readFile(programDir() / "Vornak.dat"));
        entries = new std::map<std::string, std::pair<size_t, size_t>>();
        order = new std::vector<std::string>();
        const auto& b = *bytes;
        uint32_t count = u32(b, 0);
        for (uint32_t k = 0; k < count; ++k) {
            // Records follow the four-byte count: record 2 starts at 4 + 176 = 180, with its
            // offset field at 260 and its size at 264.
            size_t rec = 4 + 88 * size_t(k);
            std::string field(b.begin() + long(rec), b.begin() + long(rec) + 80);
            size_t nul = field.find('\0');
            ASSERT_NE(nul, std::string::npos) << "name without terminator in record " << k;
            ASSERT_LE(nul, 79u);
            for (size_t i = nul; i < 80; ++i)
                ASSERT_EQ(field[i], '\0') << "name field not zero-filled in record " << k;
            std::string name = field.substr(0, nul);
            size_t offset = u32(b, rec + 80), size = u32(b, rec + 84);
            ASSERT_LE(offset + size, b.size()) << name;
            // Data may not overlap the record table, which ends at 4 + 88 * count.
            ASSERT_GE(offset, 4 + 88 * size_t(count)) << name;
            // emplace reports false for a name already present, so a duplicate fails here instead
            // of vanishing in the map.
            ASSERT_TRUE(entries->emplace(name, std::make_pair(offset, size)).second) << "duplicate " << name;
            order->push_back(name);
        }
    }
    static void TearDownTestSuite() {
        delete bytes;
        delete entries;
        delete order;
    }

    static bool has(const std::string& name) { return entries->count(name) != 0; }
    // Returns a copy of the entry's bytes. An unknown name makes at() throw, so tests that want to
    // go on or give a clear message ask has() first.
    static std::vector<uint8_t> entry(const std::string& name) {
        auto [offset, size] = entries->at(name);
        return {bytes->begin() + long(offset), bytes->begin() + long(offset + size)};
    }

    static std::vector<uint8_t>* bytes;
    static std::map<std::string, std::pair<size_t, size_t>>* entries;
    // Names in record order, used to look for entries nobody expects.
    static std::vector<std::string>* order;
};

std::vector<uint8_t>* ClassicArchive::bytes = nullptr;
std::map<std::string, std::pair<size_t, size_t>>* ClassicArchive::entries = nullptr;
std::vector<std::string>* ClassicArchive::order = nullptr;

// Frames are named from prefix_0.bmp to prefix_(frames - 1).bmp.
struct Chain {
    const char* prefix;
    int frames;
    int w, h; // px (0: free)
};

const Chain kChains[] = {
    {"gfx/chickenb", 10, 40, 36},          {"gfx/chicken-attack", 256, 40, 40},
    {"gfx/fighter", 9, 48, 40},            {"gfx/sparc", 128, 12, 12},
    {"gfx/crystal", 32, 16, 16},           {"gfx/smoke", 21, 32, 32},
    {"gfx/missile", 32, 16, 16},           {"gfx/exhaust", 4, 8, 16},
    {"gfx/shield", 11, 60, 60},            {"gfx/egg", 6, 0, 14},
    {"gfx/chickenleg", 32, 20, 20},        {"gfx/giftbox", 32, 24, 24},
    {"gfx/asteroid-big-rock", 32, 40, 40}, {"gfx/asteroid-small-rock", 32, 24, 24},
    {"gfx/asteroid-big-fire", 32, 40, 40}, {"gfx/asteroid-small-fire", 32, 24, 24},
    {"gfx/feather", 8, 12, 12},            {"gfx/burger", 2, 192, 120},
    {"gfx/talkbubble", 3, 0, 0},           {"gfx/chicken-boss", 10, 96, 80},
};

// Single pictures under their full names; a trailing _0 here is part of the name and not expanded.
const struct {
    const char* name;
    int w, h;
} kPictures[] = {
    {"gfx/salmonsky.bmp", 640, 480}, {"gfx/earth_0.bmp", 160, 160}, {"gfx/heart.bmp", 10, 10},
    {"gfx/logo-small_0.bmp", 240, 80}, {"gfx/presents.bmp", 400, 60}, {"gfx/vekDX.bmp", 320, 120},
    {"gfx/Drumvale.bmp", 320, 120}, {"gfx/Lumenkin.bmp", 320, 120}, {"gfx/dolby.bmp", 320, 120},
    {"gfx/logo.bmp", 480, 160},     {"gfx/vn2.bmp", 240, 36},
};

const char* const kWavs[] = {"sfx/2001.wav",    "sfx/space.wav",       "sfx/bonewah.wav", "sfx/fanfar1.wav",
                             "sfx/fx11.wav",    "sfx/fx110.wav",       "sfx/rdfx31.wav",  "sfx/rdfx31-boss.wav",
                             "sfx/tr3_239.wav", "sfx/cannonfire.wav",  "sfx/fx113.wav",   "sfx/chomp.wav",
                             "sfx/gpolice_12.wav", "sfx/harley1.wav"};

TEST_F(ClassicArchive, HoldsEveryEntryAndNothingElse) {
    std::set<std::string> expected;
    for (const Chain& c : kChains)
        for (int i = 0; i < c.frames; ++i)
            expected.insert(std::string(c.prefix) + "_" + std::to_string(i) + ".bmp");
    for (const auto& p : kPictures)
        expected.insert(p.name);
    // Codes 33 to 126 are the printable ASCII characters without the space, 94 per set.
    for (const char* prefix : {"gfx/alphabet_", "gfx/alphabet-s_", "gfx/font3x7_"})
        for (int c = 33; c <= 126; ++c)
            expected.insert(prefix + std::to_string(c) + ".bmp");
    for (const char* w : kWavs)
        expected.insert(w);
    expected.insert("gfx/halvorn.uan");
    expected.insert("sfx/logo-sting.wav"); // loaded by the animation
    // 724 chain frames, 11 pictures, 3 * 94 = 282 glyphs, 14 sounds and the two names above make
    // 1033. As a set drops repeats, the sum also shows that no name is listed twice; a change to a
    // table has to change this number.
    EXPECT_EQ(expected.size(), 1033u);
    // Checked in both directions: this loop finds missing entries, the next one finds extra ones.
    for (const std::string& name : expected)
        EXPECT_TRUE(has(name)) << "missing " << name;
    for (const std::string& name : *order)
        EXPECT_TRUE(expected.count(name)) << "unexpected entry " << name;
}

TEST_F(ClassicArchive, ChainsStopAtTheirCountAndHaveTheirSizes) {
    for (const Chain& c : kChains) {
        SCOPED_TRACE(c.prefix);
        // One more frame would join the animation loop.
        EXPECT_FALSE(has(std::string(c.prefix) + "_" + std::to_string(c.frames) + ".bmp"));
        for (int i = 0; i < c.frames; ++i) {
            std::string name = std::string(c.prefix) + "_" + std::to_string(i) + ".bmp";
            if (!has(name))
                continue; // reported by the entry test
            Picture p = readBmpBytes(entry(name));
            if (c.w) {
                EXPECT_EQ(p.width, c.w) << name;
            }
            if (c.h) {
                EXPECT_EQ(p.height, c.h) << name;
            }
            bool ink = false; // black is the key: a frame must show something
            // Stops at the first pixel that shows. A pixel of (7, 3, 7) still counts as black, one
            // of (0, 4, 0) doesn't.
            for (size_t k = 0; k < p.rgba.size() && !ink; k += 4)
                ink = p.rgba[k] >= 8 || p.rgba[k + 1] >= 4 || p.rgba[k + 2] >= 8;
            EXPECT_TRUE(ink) << name << " is all key colour";
        }
    }
    // The table leaves these widths free because they differ within a chain, so single frames are
    // pinned here.
    EXPECT_EQ(readBmpBytes(entry("gfx/egg_0.bmp")).width, 12);
    EXPECT_EQ(readBmpBytes(entry("gfx/egg_1.bmp")).width, 28);
    EXPECT_EQ(readBmpBytes(entry("gfx/talkbubble_2.bmp")).width, 96);
}

TEST_F(ClassicArchive, PicturesHaveTheirSizesAndTheSkyTiles) {
    for (const auto& pic : kPictures) {
        ASSERT_TRUE(has(pic.name)) << pic.name;
        Picture p = readBmpBytes(entry(pic.name));
        EXPECT_EQ(p.width, pic.w) << pic.name;
        EXPECT_EQ(p.height, pic.h) << pic.name;
    }
    Picture sky = readBmpBytes(entry("gfx/salmonsky.bmp"));
    // across adds up the colour steps from the bottom row to the top row, inside those between the
    // neighbouring rows 239 and 240. Both cover the full width, so they compare directly.
    double across = 0, inside = 0;
    for (int x = 0; x < sky.width; ++x)
        for (int c = 0; c < 3; ++c) {
            across += std::abs(sky.at(x, 0)[c] - sky.at(x, sky.height - 1)[c]);
            inside += std::abs(sky.at(x, 240)[c] - sky.at(x, 239)[c]);
        }
    // The wrap may be up to twice as rough as the middle of the picture. The floor of 1 keeps the
    // limit above zero when the two middle rows are equal.
    EXPECT_LT(across, 2.0 * std::max(1.0, inside)) << "the sky does not tile top to bottom";
}

TEST_F(ClassicArchive, GlyphSetsShareOneCellHeight) {
    const struct {
        const char* prefix;
        int height;
    } fonts[] = {{"gfx/alphabet_", 32}, {"gfx/alphabet-s_", 16}, {"gfx/font3x7_", 8}};
    for (const auto& f : fonts) {
        for (int c = 33; c <= 126; ++c) {
            std::string name = f.prefix + std::to_string(c) + ".bmp";
            ASSERT_TRUE(has(name)) << name;
            Picture p = readBmpBytes(entry(name));
            // The height is fixed for each set, while widths may vary from glyph to glyph.
            EXPECT_EQ(p.height, f.height) << name;
            EXPECT_GE(p.width, 1) << name;
        }
    }
}

TEST_F(ClassicArchive, SoundsHaveCanonicalHeaders) {
    for (const char* name : kWavs) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(has(name));
        Wav w = readWavBytes(entry(name));
        // The title tune is the one stereo sound in the list.
        bool stereo = std::string(name) == "sfx/2001.wav";
        EXPECT_EQ(w.channels, stereo ? 2 : 1);
        EXPECT_EQ(w.rate, 22050);
        EXPECT_EQ(w.blockAlign, w.channels * 2);
        // Works out the bits per sample from the block size: 4 / 2 * 8 for stereo and 2 / 1 * 8
        // for mono both give 16.
        EXPECT_EQ(w.blockAlign / w.channels * 8, 16);
        EXPECT_FALSE(w.samples.empty());
    }
    Wav tune = readWavBytes(entry("sfx/2001.wav"));
    std::vector<float> f(tune.samples.begin(), tune.samples.end());
    // The jump from the last frame back to the first has to stay under three times the tune's own
    // 95th percentile step.
    EXPECT_LT(loopSeamRatio(f, 2), 3.0) << "the title tune does not loop seamlessly";
}

// Plays the animation's commands into a frame buffer, checking every bound the player checks.
TEST_F(ClassicArchive, OpeningAnimationDecodesWithinItsPicture) {
    ASSERT_TRUE(has("gfx/halvorn.uan"));
    auto b = entry("gfx/halvorn.uan");
    int w = int(u32(b, 0)), h = int(u32(b, 4));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    // Never cleared between frames: each one draws over the last, so at the end it holds the sum
    // of them all.
    std::vector<uint16_t> screen(size_t(w) * h, 0);
    // Commands start after three header words, of which the first two are the size read above.
    size_t pos = 12;
    int frames = 0, sounds = 0;
    bool ended = false;
    // A stream without its closing 0 command can't loop forever, as u32 throws once pos runs past
    // the data.
    while (!ended) {
        uint32_t op = u32(b, pos);
        pos += 4;
        switch (op) {
        case 0:
            ended = true;
            break;
        case 1: {
            uint32_t size = u32(b, pos);
            pos += 4;
            // For 640 x 480 the limit is 2 * (641 * 481 + 1920) = 620482 bytes.
            ASSERT_LT(size, 2u * ((w + 1) * (h + 1) + 4 * h));
            size_t end = pos + size;
            ASSERT_LE(end, b.size());
            int x = 0, y = 0;
            for (;;) {
                uint16_t word = u16(b, pos);
                pos += 2;
                if (word == 0x8000)
                    break;
                // Above 0x8000 the word is a negative 16-bit number that moves down by its size
                // and back to the left edge: 0xFFFF goes down one row, 0xFFFE two.
                if (word > 0x8000) {
                    y += 0x10000 - word;
                    x = 0;
                    ASSERT_LT(y, h);
                    continue;
                }
                // Any other word is a count of pixels to skip, which keep what earlier frames
                // drew, followed by a run length and its pixels. From x = 0, a skip of 10 and a
                // run of 5 fill columns 10 to 14 and leave x at 15.
                x += word;
                uint16_t n = u16(b, pos);
                pos += 2;
                ASSERT_LE(x + n, w) << "run past the right edge";
                for (int i = 0; i < n; ++i, pos += 2) {
                    uint16_t px = u16(b, pos);
                    // Pixels use 15 bits, so the top bit has to be clear.
                    ASSERT_EQ(px & 0x8000, 0);
                    screen[size_t(y) * w + x + i] = px;
                }
                x += n;
            }
            // The size covers the end word too, so a frame must stop exactly where its size says.
            ASSERT_EQ(pos, end);
            ++frames;
            break;
        }
        case 2:
            pos += 4;
            break;
        case 3: {
            std::string path(b.begin() + long(pos), b.begin() + long(pos) + 256);
            // The name sits in a fixed 256-byte field and ends at its first zero byte; without
            // one, resize throws.
            path.resize(path.find('\0'));
            EXPECT_TRUE(has(path)) << path;
            ++sounds;
            pos += 256;
            break;
        }
        case 4:
            // The first word is an index into the sounds loaded so far: after two loads, 0 and 1
            // pass and 2 fails. A sound therefore has to be loaded before it is named here.
            EXPECT_LT(int(u32(b, pos)), sounds);
            pos += 8;
            break;
        case 5:
            pos += 4;
            break;
        default:
            FAIL() << "unknown command " << op;
        }
    }
    // Nothing may follow the closing command.
    EXPECT_EQ(pos, b.size());
    EXPECT_GE(frames, 40);
    // Counts the pixels of the finished picture that aren't black.
    size_t lit = 0;
    for (uint16_t px : screen)
        lit += px != 0;
    EXPECT_GT(lit, 1000u) << "the final picture shows the studio mark";
}

} // namespace
} // namespace assettest
