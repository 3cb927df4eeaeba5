// Every tarnwick image: format, skins, sizes the code divides by, even numbers, seams,
// colour bleed, classic sprites without origin adjustment.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>

#include "AssetFiles.h"

namespace assettest {
namespace {

namespace fs = std::filesystem;

struct ImageCase {
    const char* name;
    int skins;      // required number of skins
    bool exact;     // exactly `skins` (frame chains the code indexes), else at least
    int skinW = 0;  // size of every skin in units (0: not fixed)
    int skinH = 0;
};

const ImageCase kImages[] = {
    {"gfx/gui/loadingBar.tga", 2, true},
    {"gfx/gui/mousepointer.tga", 2, true},
    {"gfx/system/halvornmark.tga", 1, false},
    {"gfx/logo.tga", 2, false},
    {"gfx/logo-earth.tga", 1, false},
    {"gfx/system/circleblur.tga", 1, false},
    {"gfx/puppet_chicken.tga", 1, false, 64, 64},
    {"gfx/puppet_fighter.tga", 1, false},
    {"gfx/flareSmall.tga", 1, false},
    {"gfx/gui/panel-simple.tga", 4, false, 32, 32},
    {"gfx/gui/panel-filled.tga", 4, false, 32, 32},
    {"gfx/gui/panel-arrow.tga", 2, false, 64, 64},
    {"gfx/gui/panel-speech.tga", 4, false, 96, 64},
    {"gfx/gui/panel-outline.tga", 4, false, 32, 32},
    {"gfx/gui/panel-translucent.tga", 4, false, 32, 32},
    {"gfx/gui/panel-glow.tga", 1, false},
    {"gfx/gui/scissorWidget.tga", 1, false},
    {"gfx/gui/icons-16x16.tga", 3, false, 16, 16},
    {"gfx/gui/icons-32x32.tga", 16, false, 32, 32},
    {"gfx/vn1/asteroid-big-fire.tga", 32, true, 40, 40},
    {"gfx/vn1/asteroid-big-rock.tga", 32, true, 40, 40},
    {"gfx/vn1/asteroid-small-fire.tga", 32, true, 24, 24},
    {"gfx/vn1/asteroid-small-rock.tga", 32, true, 24, 24},
    {"gfx/vn1/chicken-attack.tga", 256, true, 40, 40},
    {"gfx/vn1/chicken-boss.tga", 10, true, 96, 80},
    {"gfx/vn1/chickenB.tga", 10, true, 40, 36},
    {"gfx/vn1/chickenleg.tga", 32, true, 20, 20},
    {"gfx/vn1/crystal.tga", 32, true, 16, 16},
    {"gfx/vn1/earth.tga", 1, true, 160, 160},
    {"gfx/vn1/egg.tga", 2, false},
    {"gfx/vn1/exhaust.tga", 4, true, 8, 16},
    {"gfx/vn1/feather.tga", 8, true, 12, 12},
    {"gfx/vn1/fighter.tga", 9, true, 48, 40},
    {"gfx/vn1/giftbox.tga", 32, true, 24, 24},
    {"gfx/vn1/logo-small.tga", 1, true, 240, 80},
    {"gfx/vn1/missile.tga", 32, true, 16, 16},
    {"gfx/vn1/shield.tga", 11, true, 60, 60},
    {"gfx/vn1/smoke.tga", 21, true, 32, 32},
    {"gfx/vn1/sparc.tga", 128, true, 12, 12},
    {"gfx/vn1/heart.tga", 1, true, 10, 10},
    {"gfx/vn1/burgerjoint.tga", 2, false, 192, 120},
    {"gfx/vn1/highscore_box.tga", 2, false, 36, 36},
    {"gfx/vn1/mouse_predictor.tga", 5, true, 32, 32},
    {"gfx/font/font-tiny-0to31-1.tga", 5, true, 8, 8},
    {"gfx/font/font-small-0to31-1.tga", 5, true, 12, 12},
    {"gfx/font/font-medium-0to31-1.tga", 5, true, 16, 16},
    {"gfx/font/font-large-0to31-1.tga", 5, true, 30, 30},
};

constexpr int kPx = 2;       // stored px per unit
constexpr int kSeamPx = 508; // page seams every 254 units
constexpr int kPagePx = 512;

class TarnwickImage : public ::testing::TestWithParam<ImageCase> {};

TEST_P(TarnwickImage, FollowsTheImageRules) {
    const ImageCase& c = GetParam();
    fs::path path = dataDir() / c.name;
    ASSERT_TRUE(fs::exists(path)) << c.name;
    Picture pic = readTga(path);
    std::vector<Skin> skins = readSkins(path, pic);

    // Sizes: even in units (the engine halves every number for the 1-px-per-unit set).
    EXPECT_EQ(pic.width % (2 * kPx), 0) << c.name << " width " << pic.width;
    EXPECT_EQ(pic.height % (2 * kPx), 0) << c.name << " height " << pic.height;

    if (c.exact) {
        EXPECT_EQ(int(skins.size()), c.skins) << c.name;
    } else {
        EXPECT_GE(int(skins.size()), c.skins) << c.name;
    }

    bool classicSprite = std::string(c.name).rfind("gfx/vn1/", 0) == 0 && std::string(c.name) != "gfx/vn1/burgerjoint.tga";
    for (size_t k = 0; k < skins.size(); ++k) {
        const Skin& s = skins[k];
        SCOPED_TRACE(std::string(c.name) + " skin " + std::to_string(k));
        for (int v : {s.left, s.top, s.width, s.height, s.adjustX, s.adjustY})
            EXPECT_EQ(v % 2, 0);
        EXPECT_GE(s.left, 0);
        EXPECT_GE(s.top, 0);
        EXPECT_LE(s.left + s.width, pic.width);
        EXPECT_LE(s.top + s.height, pic.height);
        if (c.skinW) {
            EXPECT_EQ(s.width, c.skinW * kPx);
        }
        if (c.skinH) {
            EXPECT_EQ(s.height, c.skinH * kPx);
        }
        if (classicSprite) {
            EXPECT_EQ(s.adjustX, 0);
            EXPECT_EQ(s.adjustY, 0);
        }
        // A frame that fits between two seams must not straddle one.
        for (int seam = kSeamPx; seam < pic.height && pic.height > kPagePx; seam += kSeamPx)
            if (s.height <= kSeamPx - 8) {
                EXPECT_FALSE(s.top < seam && s.top + s.height > seam) << "crosses the y seam at " << seam / kPx;
            }
        for (int seam = kSeamPx; seam < pic.width && pic.width > kPagePx; seam += kSeamPx)
            if (s.width <= kSeamPx - 8) {
                EXPECT_FALSE(s.left < seam && s.left + s.width > seam) << "crosses the x seam at " << seam / kPx;
            }
        bool visible = false;
        for (int y = s.top; y < s.top + s.height && !visible; ++y)
            for (int x = s.left; x < s.left + s.width && !visible; ++x)
                visible = pic.at(x, y)[3] > 0;
        EXPECT_TRUE(visible) << "empty frame";
    }

    // Colour bleed: no transparent black that filtering could pull into an edge.
    int black = 0;
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x) {
            const uint8_t* p = pic.at(x, y);
            black += p[3] == 0 && p[0] == 0 && p[1] == 0 && p[2] == 0;
        }
    EXPECT_EQ(black, 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(All, TarnwickImage, ::testing::ValuesIn(kImages), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
});

TEST(TarnwickImages, GeometryTheCodeReliesOn) {
    // Both skins of the bar and the pointer match, the pointer's hot spot is the arrow tip.
    for (const char* name : {"gfx/gui/loadingBar.tga", "gfx/gui/mousepointer.tga", "gfx/vn1/highscore_box.tga"}) {
        fs::path p = dataDir() / name;
        auto skins = readSkins(p, readTga(p));
        ASSERT_GE(skins.size(), 2u) << name;
        EXPECT_EQ(skins[0].width, skins[1].width) << name;
        EXPECT_EQ(skins[0].height, skins[1].height) << name;
    }
    fs::path pointer = dataDir() / "gfx/gui/mousepointer.tga";
    for (const Skin& s : readSkins(pointer, readTga(pointer))) {
        EXPECT_EQ(s.adjustX, 24);
        EXPECT_EQ(s.adjustY, 32);
    }
    // Font glyphs sit with their bottom-left corner on the pen: adjust (+w/2, -h/2).
    for (const char* name : {"gfx/font/font-tiny-0to31-1.tga", "gfx/font/font-large-0to31-1.tga"}) {
        fs::path p = dataDir() / name;
        for (const Skin& s : readSkins(p, readTga(p))) {
            EXPECT_EQ(s.adjustX, s.width / 2) << name;
            EXPECT_EQ(s.adjustY, -s.height / 2) << name;
        }
    }
    // Interface images would be halved to fit a 256-unit page, font pages a 512-unit one.
    for (const ImageCase& c : kImages) {
        std::string name = c.name;
        int limit = name.rfind("gfx/gui/", 0) == 0 ? 256 : (name.rfind("gfx/font/", 0) == 0 ? 512 : 0);
        if (!limit)
            continue;
        Picture p = readTga(dataDir() / name);
        EXPECT_LE(p.width, limit * kPx) << name;
        EXPECT_LE(p.height, limit * kPx) << name;
    }
    // The logo's second layer sits 64 units below the common position.
    fs::path logo = dataDir() / "gfx/logo.tga";
    auto logoSkins = readSkins(logo, readTga(logo));
    ASSERT_GE(logoSkins.size(), 2u);
    EXPECT_EQ(logoSkins[1].adjustY, 128);
    // Missile frame 0 doubles as the stock icon on a 12-unit pitch: at most 10 units of ink wide.
    fs::path missile = dataDir() / "gfx/vn1/missile.tga";
    Picture m = readTga(missile);
    Skin s0 = readSkins(missile, m)[0];
    int minX = s0.width, maxX = -1;
    for (int y = s0.top; y < s0.top + s0.height; ++y)
        for (int x = s0.left; x < s0.left + s0.width; ++x)
            if (m.at(x, y)[3] > 32) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
    EXPECT_LE(maxX - minX + 1, 10 * kPx);
    // The visible Earth stays inside the orbit of the puppet chickens (radius < 130 units).
    Picture earth = readTga(dataDir() / "gfx/logo-earth.tga");
    double cx = earth.width / 2.0, cy = earth.height / 2.0, far = 0;
    for (int y = 0; y < earth.height; ++y)
        for (int x = 0; x < earth.width; ++x)
            if (earth.at(x, y)[3] > 200)
                far = std::max(far, std::hypot(x + 0.5 - cx, y + 0.5 - cy));
    EXPECT_LT(far / kPx, 130.0);
}

// Mean colour difference per channel across the wrap edge, minus the mean difference
// between neighbouring lines inside the picture: near 0 for a picture that tiles.
double seamExcess(const Picture& p, bool horizontal) {
    double across = 0, inside = 0;
    int n = horizontal ? p.height : p.width;
    int len = horizontal ? p.width : p.height;
    for (int i = 0; i < n; ++i) {
        auto px = [&](int j) { return horizontal ? p.at(j, i) : p.at(i, j); };
        for (int c = 0; c < 3; ++c) {
            across += std::abs(px(0)[c] - px(len - 1)[c]);
            inside += std::abs(px(len / 2)[c] - px(len / 2 - 1)[c]);
        }
    }
    return (across - inside) / (3.0 * n);
}

TEST(TarnwickImages, JpegsAreColourBaselineAndTile) {
    const struct {
        const char* name;
        int w, h; // units
        bool tilesVertically;
    } jpegs[] = {{"gfx/starfield-vn1.jpg", 640, 480, true}, {"gfx/upsell.jpg", 1024, 320, false}};
    for (const auto& j : jpegs) {
        int components = 0;
        Picture full = readJpeg(dataDir() / j.name, &components);
        EXPECT_EQ(components, 3) << j.name;
        EXPECT_EQ(full.width, j.w * kPx) << j.name;
        EXPECT_EQ(full.height, j.h * kPx) << j.name;
        Picture small = readJpeg(dataDir() / "override.hq1x" / j.name, &components);
        EXPECT_EQ(components, 3) << j.name;
        EXPECT_EQ(small.width, j.w) << j.name;
        EXPECT_EQ(small.height, j.h) << j.name;
        EXPECT_LT(seamExcess(full, true), 1.5) << j.name << " left-right seam";
        if (j.tilesVertically) {
            EXPECT_LT(seamExcess(full, false), 1.5) << j.name << " top-bottom seam";
        }
    }
    // No TGA may sit in the override folder: it would be halved twice.
    for (const auto& e : fs::recursive_directory_iterator(dataDir() / "override.hq1x"))
        EXPECT_NE(e.path().extension(), ".tga") << e.path();
}

} // namespace
} // namespace assettest
