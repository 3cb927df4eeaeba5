// Every picture of both programs: the tarnwick atlases (2 px per unit), the classic
// BMP frames (1 px per unit, black keyed) and the two contact sheets.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "assets/Art.h"
#include "assets/Atlas.h"
#include "assets/Canvas.h"
#include "assets/ContactSheet.h"
#include "assets/Draw.h"
#include "assets/FontSet.h"
#include "assets/Generators.h"
#include "assets/ImageFiles.h"
#include "assets/IntroAnimation.h"

namespace assets {

namespace {

constexpr int kTarnwickDensity = 2;
constexpr double kTurn = 2 * draw::kPi;

// A frame's size in units; Canvas::render also gets the density, so 40 x 40 means 80 x 80 pixels
// for tarnwick and 40 x 40 for the classic program.
struct Size {
    int w, h;
};

// One animated (or single) sprite with the frame art generated from its index.
struct Sprite {
    std::string tga;          // tarnwick file, "" if the classic program only
    // Left empty, the classic program gets no files for this sprite.
    std::string classic;      // classic chain prefix ("gfx/fighter") or a single entry name
    // When false, `classic` is used as the whole file name, so more than one frame would overwrite
    // the same file.
    bool classicChain = true; // frames are prefix_i.bmp
    int frames = 1;
    // Asked for each frame, since frames of one sprite may differ in size, as the egg and its
    // splat do.
    std::function<Size(int)> size;
    // Draws one frame; the arguments are the context, the width and height to fill, and the frame
    // index.
    std::function<void(cairo_t*, double, double, int)> art;
    // Used for the tarnwick atlas only; writeClassic chooses the columns of its own preview.
    int columns = 0;
    // An empty function means no adjustment for any frame.
    std::function<std::pair<int, int>(int)> adjust; // tarnwick origin adjustment, px
    bool keyed = true;                              // classic: black is transparent
};

// Writes each picture to its program's tree and records it on that program's contact sheet. The
// sheets are collected in memory and reach the disk only in finish, so that call comes after all
// the others.
class ImageWriter {
public:
    explicit ImageWriter(const Output& out)
        : m_out(out), m_tarnwick("tarnwick: every generated image (on grey)", 0x505060),
          m_classic("vornak: every generated picture (as blitted on black)", 0x000000) {}

    // The same art is rendered separately for each program at its own density, so the classic
    // frames are drawn at their final size and not scaled down from the tarnwick ones.
    void sprite(const Sprite& s) {
        if (!s.tga.empty())
            writeTarnwick(s);
        if (!s.classic.empty())
            writeClassic(s);
    }

    // For pictures that are already pixels and need no drawing function; they go through a
    // one-entry atlas, and the sheet shows what the atlas actually wrote.
    void tarnwickPicture(const std::string& name, const Image& image) {
        Atlas single;
        single.add(image);
        m_tarnwick.add(name, single.write(m_out.dataPath(name)), 0.5);
    }

    // Writes the picture twice under the same name: at full size, and at half size below
    // override.hq1x/.
    void jpeg(const std::string& name, const Image& full) {
        writeJpeg(m_out.dataPath(name), full);
        writeJpeg(m_out.dataPath("override.hq1x/" + name), full.halved());
        m_tarnwick.add(name, full, 0.25, 700);
    }

    // writeBmp ignores alpha, so the picture must already be flattened or opaque.
    void classicPicture(const std::string& name, const Image& image) {
        writeBmp(m_out.classicPath(name), image);
        m_classic.add(name, image, 1.0, 700);
    }

    // Pictures written by another step, shown on the sheets only.
    void preview(const std::string& name, const Image& image) { m_tarnwick.add(name, image, 2.0); }
    // Adds to the sheet without writing a classic file.
    void classicPreview(const std::string& name, const Image& image) { m_classic.add(name, image, 1.0, 640); }

    void finish() {
        m_tarnwick.write(m_out.buildPath("contact-tarnwick.png"));
        m_classic.write(m_out.buildPath("contact-vornak.png"));
    }

private:
    void writeTarnwick(const Sprite& s) {
        Atlas atlas(s.columns);
        for (int i = 0; i < s.frames; ++i) {
            Size size = s.size(i);
            // Capturing by reference is enough because the drawing is finished by the time render
            // returns the frame.
            Image frame = Canvas::render(size.w, size.h, kTarnwickDensity,
                                         [&](cairo_t* cr, double w, double h) { s.art(cr, w, h, i); });
            // The adjustment is in pixels, unlike the frame size, which is in units.
            auto adj = s.adjust ? s.adjust(i) : std::pair<int, int>(0, 0);
            atlas.add(std::move(frame), adj.first, adj.second);
        }
        // write also returns the packed picture, so the sheet shows the atlas itself and not a
        // second packing.
        Image packed = atlas.write(m_out.dataPath(s.tga));
        m_tarnwick.add(s.tga + " (" + std::to_string(s.frames) + ")", packed, 1.0, 720);
    }

    // Writes one BMP per frame; the atlas here serves only the contact sheet and is never written
    // as a game file.
    void writeClassic(const Sprite& s) {
        Atlas sheet(s.frames > 16 ? 16 : 0, false);
        for (int i = 0; i < s.frames; ++i) {
            Size size = s.size(i);
            Image frame =
                Canvas::render(size.w, size.h, 1, [&](cairo_t* cr, double w, double h) { s.art(cr, w, h, i); });
            // Keyed frames are composited over black, and mostly covered dark pixels are lifted
            // off the key colour so that they do not turn into holes. Unkeyed frames pass through
            // as rendered, and writeBmp then drops their alpha.
            Image flat = s.keyed ? frame.flattenOverBlack() : frame;
            // A chain "gfx/egg" of six frames becomes gfx/egg_0.bmp to gfx/egg_5.bmp.
            std::string name = s.classicChain ? s.classic + "_" + std::to_string(i) + ".bmp" : s.classic;
            writeBmp(m_out.classicPath(name), flat);
            sheet.add(flat);
        }
        std::string label = s.classicChain ? s.classic + "_0.." + std::to_string(s.frames - 1) : s.classic;
        m_classic.add(label, sheet.pack(), 2.0, 720);
    }

    // Only a reference, so the Output must outlive the writer.
    const Output& m_out;
    ContactSheet m_tarnwick;
    ContactSheet m_classic;
};

// A size function that ignores the frame index, for sprites whose frames are all equally large.
std::function<Size(int)> fixed(int w, int h) {
    return [=](int) { return Size{w, h}; };
}

// Frame i of n drawn by `draw` rotated clockwise by i/n of a turn about the centre.
std::function<void(cairo_t*, double, double, int)> turning(int n, std::function<void(cairo_t*, double, double)> draw) {
    // Captures by value because the returned function outlives this call and its parameters.
    return [=](cairo_t* cr, double w, double h, int i) {
        // Rotates the context before drawing, so the art itself knows nothing of the angle. With n
        // = 32, frame 8 is a quarter turn; a frame 32 would repeat frame 0, so the cycle closes
        // without a doubled picture.
        draw::rotateAbout(cr, w / 2, h / 2, kTurn * i / n);
        draw(cr, w, h);
    };
}

// Sprites that mostly go to both programs; the last two have no classic name and go to tarnwick
// only. The initialisers are positional, so they depend on the field order in Sprite. Where the
// frame index carries two values, the frame count is the product of their ranges.
void classicSprites(ImageWriter& out) {
    using namespace art;
    // The asteroids take the angle as an argument instead of having the context rotated by
    // turning.
    out.sprite({"gfx/vn1/asteroid-big-fire.tga", "gfx/asteroid-big-fire", true, 32, fixed(40, 40),
                [](cairo_t* cr, double w, double h, int i) { asteroid(cr, w, h, kTurn * i / 32, true, 11); }});
    out.sprite({"gfx/vn1/asteroid-big-rock.tga", "gfx/asteroid-big-rock", true, 32, fixed(40, 40),
                [](cairo_t* cr, double w, double h, int i) { asteroid(cr, w, h, kTurn * i / 32, false, 23); }});
    out.sprite({"gfx/vn1/asteroid-small-fire.tga", "gfx/asteroid-small-fire", true, 32, fixed(24, 24),
                [](cairo_t* cr, double w, double h, int i) { asteroid(cr, w, h, kTurn * i / 32, true, 37); }});
    out.sprite({"gfx/vn1/asteroid-small-rock.tga", "gfx/asteroid-small-rock", true, 32, fixed(24, 24),
                [](cairo_t* cr, double w, double h, int i) { asteroid(cr, w, h, kTurn * i / 32, false, 41); }});
    // heading g (32 steps clockwise from up) x wing phase k (8 steps)
    out.sprite({"gfx/vn1/chicken-attack.tga", "gfx/chicken-attack", true, 256, fixed(40, 40),
                [](cairo_t* cr, double w, double h, int i) {
                    // The integer division picks the heading and the remainder below picks the
                    // wing phase. Frame 77 has heading 9 (9/32 of a turn, 101.25 degrees) and
                    // phase 5. The phase runs fastest here, whereas in sparc the direction does.
                    draw::rotateAbout(cr, w / 2, h / 2, kTurn * (i / 8) / 32);
                    // Dividing by 7 makes the eight phases run from exactly 0 to exactly 1.
                    chickenTop(cr, w, h, (i % 8) / 7.0);
                },
                6});
    // Ten frames divided by 9.0 cover 0 to 1 with both ends included; an integer 9 would give 0
    // for all but the last.
    out.sprite({"gfx/vn1/chicken-boss.tga", "gfx/chicken-boss", true, 10, fixed(96, 80),
                [](cairo_t* cr, double w, double h, int i) { chickenBoss(cr, w, h, i / 9.0); }});
    out.sprite({"gfx/vn1/chickenB.tga", "gfx/chickenb", true, 10, fixed(40, 36),
                [](cairo_t* cr, double w, double h, int i) { chickenFront(cr, w, h, i / 9.0); }});
    out.sprite({"gfx/vn1/chickenleg.tga", "gfx/chickenleg", true, 32, fixed(20, 20), turning(32, drumstick)});
    out.sprite({"gfx/vn1/crystal.tga", "gfx/crystal", true, 32, fixed(16, 16), turning(32, crystal)});
    out.sprite({"gfx/vn1/earth.tga", "gfx/earth_0.bmp", false, 1, fixed(160, 160),
                [](cairo_t* cr, double w, double h, int) {
                    // planet returns pixels, so its resolution has to match the target. One unit
                    // is measured in device pixels to find the density d, the planet is made d
                    // times larger, and painting it at 1/d puts one planet pixel on one device
                    // pixel. For tarnwick d is 2, giving 320 pixels across and (80 - 3) * 2 = 154
                    // for the second argument; for the classic program these are 160 and 77.
                    double px = 1, py = 0;
                    cairo_user_to_device_distance(cr, &px, &py);
                    int d = int(std::lround(px));
                    Canvas::paint(cr, planet(int(w) * d, (w / 2 - 3) * d, 5), 0, 0, 1.0 / d);
                }});
    // Frame 0 is the whole egg in a narrow cell; frames 1 to 5 are the splat, which needs a wider
    // one.
    out.sprite({"gfx/vn1/egg.tga", "gfx/egg", true, 6, [](int i) { return i == 0 ? Size{12, 14} : Size{28, 14}; },
                [](cairo_t* cr, double w, double h, int i) {
                    if (i == 0)
                        egg(cr, w, h);
                    else
                        eggSplat(cr, w, h, (i - 1) / 4.0);
                }});
    // Two values in four frames: i % 2 alternates, and the flag is set for frames 2 and 3.
    out.sprite({"gfx/vn1/exhaust.tga", "gfx/exhaust", true, 4, fixed(8, 16),
                [](cairo_t* cr, double w, double h, int i) { exhaust(cr, w, h, i % 2, i >= 2); }});
    out.sprite({"gfx/vn1/feather.tga", "gfx/feather", true, 8, fixed(12, 12),
                [](cairo_t* cr, double w, double h, int i) {
                    // Swings from -45 degrees in frame 0 to +45 in frame 7, in steps of 90/7,
                    // about 12.9 degrees. Both ends are included because this is a swing and not a
                    // closed turn.
                    draw::rotateAbout(cr, w / 2, h / 2, (-45.0 + 90.0 * i / 7) * draw::kPi / 180);
                    feather(cr, w, h);
                }});
    // Centred on frame 4: frame 0 gives -1, frame 4 gives 0 and frame 8 gives +1.
    out.sprite({"gfx/vn1/fighter.tga", "gfx/fighter", true, 9, fixed(48, 40),
                [](cairo_t* cr, double w, double h, int i) { fighterTop(cr, w, h, (i - 4) / 4.0); }});
    out.sprite({"gfx/vn1/giftbox.tga", "gfx/giftbox", true, 32, fixed(24, 24),
                [](cairo_t* cr, double w, double h, int i) { giftbox(cr, w, h, kTurn * i / 32); }});
    out.sprite({"gfx/vn1/logo-small.tga", "gfx/logo-small_0.bmp", false, 1, fixed(240, 80),
                [](cairo_t* cr, double w, double h, int) { logoTitle(cr, w, h, "Vornak"); }});
    out.sprite({"gfx/vn1/missile.tga", "gfx/missile", true, 32, fixed(16, 16), turning(32, missile)});
    // Eleven frames give steps of 0.1 from 0 to 1.
    out.sprite({"gfx/vn1/shield.tga", "gfx/shield", true, 11, fixed(60, 60),
                [](cairo_t* cr, double w, double h, int i) { shield(cr, w, h, i / 10.0); }});
    out.sprite({"gfx/vn1/smoke.tga", "gfx/smoke", true, 21, fixed(32, 32),
                [](cairo_t* cr, double w, double h, int i) { smoke(cr, w, h, i, 21); }});
    // direction q (32 steps) + 32 x age r (4 steps)
    out.sprite({"gfx/vn1/sparc.tga", "gfx/sparc", true, 128, fixed(12, 12),
                [](cairo_t* cr, double w, double h, int i) { sparc(cr, w, h, kTurn * (i % 32) / 32, i / 32); }});
    out.sprite({"gfx/vn1/heart.tga", "gfx/heart.bmp", false, 1, fixed(10, 10),
                [](cairo_t* cr, double w, double h, int) { heart(cr, w, h, 0xE82030); }});
    out.sprite({"gfx/vn1/burgerjoint.tga", "gfx/burger", true, 2, fixed(192, 120),
                [](cairo_t* cr, double w, double h, int i) { burgerJoint(cr, w, h, i == 0); }});
    out.sprite({"gfx/vn1/highscore_box.tga", "", true, 2, fixed(36, 36),
                [](cairo_t* cr, double w, double h, int i) { highscoreBox(cr, w, h, i == 1); }});
    out.sprite({"gfx/vn1/mouse_predictor.tga", "", true, 5, fixed(32, 32),
                [](cairo_t* cr, double w, double h, int i) { mousePredictor(cr, w, h, i); }});
}

// Pictures for tarnwick alone. Drawn art goes through sprite with an empty classic name, while
// pictures that arrive as finished pixels go through tarnwickPicture or jpeg.
void tarnwickPictures(ImageWriter& out) {
    using namespace art;
    // Two frames of different sizes in a single column; the second one's origin is moved by 128
    // pixels, which is 64 units at this density.
    out.sprite({"gfx/logo.tga", "", true, 2, [](int i) { return i == 0 ? Size{400, 112} : Size{288, 40}; },
                [](cairo_t* cr, double w, double h, int i) {
                    if (i == 0)
                        logoTitle(cr, w, h, "Vornak");
                    else
                        logoStreak(cr, w, h);
                },
                1, [](int i) { return i == 0 ? std::pair(0, 0) : std::pair(0, 128); }});
    out.tarnwickPicture("gfx/logo-earth.tga", planet(480, 220, 5));
    out.jpeg("gfx/starfield-vn1.jpg", starfield(1280, 960, kTarnwickDensity, 808));
    out.sprite({"gfx/puppet_chicken.tga", "", true, 6, fixed(64, 64),
                [](cairo_t* cr, double w, double h, int i) { chickenFront(cr, w, h, i / 5.0); }, 3});
    out.sprite({"gfx/puppet_fighter.tga", "", true, 1, fixed(96, 64),
                [](cairo_t* cr, double w, double h, int) { fighterSide(cr, w, h); }});
    out.jpeg("gfx/upsell.jpg", upsell(1024, 320, kTarnwickDensity));
    out.sprite({"gfx/flareSmall.tga", "", true, 1, fixed(16, 16),
                [](cairo_t* cr, double w, double h, int) { flare(cr, w, h); }});
    out.sprite({"gfx/system/halvornmark.tga", "", true, 1, fixed(256, 128),
                [](cairo_t* cr, double w, double h, int) { studioMark(cr, w, h); }});
    out.sprite({"gfx/system/circleblur.tga", "", true, 1, fixed(128, 128),
                [](cairo_t* cr, double w, double h, int) { circleBlur(cr, w, h); }});
    out.sprite({"gfx/gui/loadingBar.tga", "", true, 2, fixed(240, 24),
                [](cairo_t* cr, double w, double h, int i) { loadingBar(cr, w, h, i == 1); }, 1});
    // The adjustment of (24, 32) is in pixels: the cell is 48 x 64 pixels, so it amounts to half
    // the cell each way.
    out.sprite({"gfx/gui/mousepointer.tga", "", true, 2, fixed(24, 32),
                [](cairo_t* cr, double w, double h, int i) { mousePointer(cr, w, h, i == 1); }, 2,
                [](int) { return std::pair(24, 32); }});
    const std::pair<const char*, PanelStyle> panels[] = {{"gfx/gui/panel-simple.tga", PanelStyle::Simple},
                                                         {"gfx/gui/panel-filled.tga", PanelStyle::Filled},
                                                         {"gfx/gui/panel-outline.tga", PanelStyle::Outline},
                                                         {"gfx/gui/panel-translucent.tga", PanelStyle::Translucent},
                                                         {"gfx/gui/panel-glow.tga", PanelStyle::Glow}};
    for (const auto& [name, style] : panels) {
        // A plain copy, because C++17 does not let a lambda capture a structured binding.
        PanelStyle st = style;
        // The frame index is ignored: all twelve cells of a panel come from the same call with the
        // same style.
        out.sprite({name, "", true, 12, fixed(32, 32),
                    [st](cairo_t* cr, double w, double h, int) { panel(cr, w, h, st); }, 4});
    }
    out.sprite({"gfx/gui/panel-arrow.tga", "", true, 2, fixed(64, 64),
                [](cairo_t* cr, double w, double h, int i) { panelArrow(cr, w, h, i == 1); }, 2});
    out.sprite({"gfx/gui/panel-speech.tga", "", true, 4, fixed(96, 64),
                [](cairo_t* cr, double w, double h, int i) { speechBalloon(cr, w, h, i); }, 2});
    out.sprite({"gfx/gui/scissorWidget.tga", "", true, 1, fixed(32, 32),
                [](cairo_t* cr, double w, double h, int) { scissorWidget(cr, w, h); }});
    out.sprite({"gfx/gui/icons-16x16.tga", "", true, 4, fixed(16, 16),
                [](cairo_t* cr, double w, double h, int i) { icon16(cr, w, h, i); }, 4});
    out.sprite({"gfx/gui/icons-32x32.tga", "", true, 16, fixed(32, 32),
                [](cairo_t* cr, double w, double h, int i) { icon32(cr, w, h, i); }, 4});
}

// Renders one classic picture at 1 pixel per unit and flattens it with true black kept, as these
// pictures are not lifted off the key colour.
Image render1(int w, int h, const std::function<void(cairo_t*, double, double)>& draw) {
    return Canvas::render(w, h, 1, [&](cairo_t* cr, double ww, double hh) { draw(cr, ww, hh); })
        .flattenOverBlack(false);
}

void classicPictures(ImageWriter& out) {
    using namespace art;
    out.classicPicture("gfx/salmonsky.bmp", salmonSky(640, 480));
    const struct {
        int w, h;
        const char* text;
        bool downRight;
    } bubbles[] = {{208, 64, "I'll have the chicken burger.", true},
                   {208, 64, "Would you like fries with that?", false},
                   {96, 48, "Uhh...", true}};
    // The index becomes part of the file name, so the order of the table decides which text ends
    // up in which file. The bound must follow the table's length.
    for (int i = 0; i < 3; ++i) {
        const auto& b = bubbles[i];
        out.classicPicture("gfx/talkbubble_" + std::to_string(i) + ".bmp",
                           render1(b.w, b.h, [&](cairo_t* cr, double w, double h) {
                               talkBubble(cr, w, h, b.text, b.downRight);
                           }));
    }
    out.classicPicture("gfx/presents.bmp", render1(400, 60, presentsCard));
    const char* cards[] = {"gfx/vekDX.bmp", "gfx/Drumvale.bmp", "gfx/Lumenkin.bmp", "gfx/dolby.bmp"};
    // creditCard receives only the index, so the names above must stay in the order of the cards
    // it draws.
    for (int i = 0; i < 4; ++i)
        out.classicPicture(cards[i], render1(320, 120, [i](cairo_t* cr, double w, double h) {
                               creditCard(cr, w, h, i);
                           }));
    out.classicPicture("gfx/logo.bmp",
                       render1(480, 160, [](cairo_t* cr, double w, double h) { logoTitle(cr, w, h, "Vornak"); }));
    out.classicPicture("gfx/vn2.bmp", render1(240, 36, followUpTitle));
}

// Renders the fonts again just for the contact sheets; generateFonts writes the files the programs
// load.
void fontPictures(ImageWriter& out) {
    for (const FontPage& page : fontPages()) {
        Atlas atlas = renderFontPage(page);
        out.preview(page.file, atlas.pack());
    }
    for (const ClassicFont& font : classicFonts()) {
        Atlas sheet(32, false);
        // The loop keeps the returned vector alive until it ends, so its glyphs can be moved out
        // instead of copied. The 94 glyphs fill three rows of 32 columns, the last one partly.
        for (Image& glyph : renderClassicFont(font))
            sheet.add(std::move(glyph));
        out.classicPreview(font.prefix + "_33..126", sheet.pack());
    }
}

} // namespace

// Runs each group of pictures through one writer, so both contact sheets cover the whole set, and
// writes the sheets at the end.
void generateImages(const Output& out) {
    ImageWriter writer(out);
    tarnwickPictures(writer);
    classicSprites(writer);
    classicPictures(writer);
    fontPictures(writer);
    int frames = introFrameCount();
    // Samples the intro at a quarter, half and three quarters, plus its last frame: 100 frames
    // would give 25, 50, 75 and 99. The count must be at least 1, or the last index would be -1.
    for (int f : {frames / 4, frames / 2, frames * 3 / 4, frames - 1})
        writer.classicPreview("gfx/halvorn.uan frame " + std::to_string(f), introFrame(f).flattenOverBlack(false));
    writer.finish();
}

} // namespace assets
