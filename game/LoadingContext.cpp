/*
 * Loads the game's resources in numbered steps spread over frames while a bar shows the share
 * done. Each onUpdate calls step() until the time budget is used up, a yield is asked for or a new
 * screen lies on top. step() runs the next number through runStep(), which handles the special
 * cases itself and turns the other numbers into indices of three tables. The order matters:
 * settings come before music, the page bitmaps and the TrueType file before the fonts, and the
 * game's screens last. Loaded objects are handed to the game's resourceOwner, so this class
 * deletes none of them.
 */
#include "game/LoadingContext.h"

#include <iterator>

#include "engine/core/FatalError.h"
#include "engine/core/TimeKeeper.h"
#include "engine/core/Vek.h"
#include "engine/platform/FileManager.h"
#include "engine/platform/MemoryFile.h"
#include "engine/platform/ResourceManager.h"
#include "engine/platform/Sound.h"
#include "engine/render/Quad.h"
#include "engine/render/Texture.h"
#include "engine/render/font/FontQuad2.h"
#include "engine/render/gui/GUIcolorScheme.h"
#include "game/GameBase.h"
#include "game/Loader.h"
#include "game/LoadingBar.h"

namespace {

enum class Scale { Generic, Ui };

// One texture or sound of the manifest.
struct ManifestRow {
    // Must rise by one from row to row: runStep finds a row by its number minus the first row's
    // step, so step 8 is kRows[4].
    std::int32_t step;
    bool sound;
    const char32_t* path;
    const char32_t* name;
    Scale scale;             // textures: which upscale factor
    std::uint32_t flags;     // texture flags, or sound flags
    std::uint32_t playbacks; // sounds: at most this many at once
};

// A row added or removed shifts the steps after it: the counted assertion, the font step
// constants, kStepCount and the step test in loadRow have to be changed with it.
constexpr ManifestRow kRows[] = {
    {4, false, U"gfx/system/halvornmark.tga", U"halvornmark", Scale::Generic, 0, 0},
    {5, false, U"gfx/logo.tga", U"logo", Scale::Generic, 0, 0},
    {6, false, U"gfx/logo-earth.tga", U"logo-earth", Scale::Generic, 0, 0},
    {7, false, U"gfx/system/circleblur.tga", U"circleBlur", Scale::Generic, 0, 0},
    {8, false, U"gfx/starfield-vn1.jpg", U"starfieldVN1", Scale::Generic, 0, 0},
    {9, false, U"gfx/puppet_chicken.tga", U"puppet_chicken", Scale::Generic, 0, 0},
    {10, false, U"gfx/puppet_fighter.tga", U"puppet_fighter", Scale::Generic, 0, 0},
    {11, false, U"gfx/upsell.jpg", U"upsell", Scale::Generic, 0, 0},
    {12, false, U"gfx/flareSmall.tga", U"flareSmall", Scale::Generic, 0, 0},
    {13, false, U"gfx/gui/panel-simple.tga", U"ui-panel-simple", Scale::Ui, 2, 0},
    {14, false, U"gfx/gui/panel-filled.tga", U"ui-panel-filled", Scale::Ui, 2, 0},
    {15, false, U"gfx/gui/panel-arrow.tga", U"ui-panel-arrow", Scale::Ui, 2, 0},
    {16, false, U"gfx/gui/panel-speech.tga", U"ui-panel-speech", Scale::Ui, 2, 0},
    {17, false, U"gfx/gui/panel-outline.tga", U"ui-panel-outline", Scale::Ui, 2, 0},
    {18, false, U"gfx/gui/panel-translucent.tga", U"ui-panel-translucent", Scale::Ui, 2, 0},
    {19, false, U"gfx/gui/panel-glow.tga", U"ui-panel-glow", Scale::Ui, 2, 0},
    {20, false, U"gfx/gui/scissorWidget.tga", U"ui-scissorWidget", Scale::Ui, 0, 0},
    {21, false, U"gfx/gui/icons-16x16.tga", U"ui-icons16x16", Scale::Ui, 0, 0},
    {22, false, U"gfx/gui/icons-32x32.tga", U"ui-icons32x32", Scale::Ui, 0, 0},
    {23, true, U"sfx/ui_beeps_1.ogg", U"ui_beeps_1", Scale::Generic, 2, 2},
    {24, true, U"sfx/ui_beeps_2.ogg", U"ui_beeps_2", Scale::Generic, 2, 2},
    {25, true, U"sfx/ui_beeps_4.ogg", U"ui_beeps_4", Scale::Generic, 2, 2},
    {26, true, U"sfx/ui_sliderNotch.ogg", U"ui_sliderNotch", Scale::Generic, 2, 2},
    {27, true, U"sfx/speechbeep.ogg", U"speechBeep", Scale::Generic, 0, 2},
    {28, true, U"sfx/firework-launch.ogg", U"fireworkLaunch", Scale::Generic, 0, 3},
    {29, true, U"sfx/firework-explode.ogg", U"fireworkExplode", Scale::Generic, 0, 3},
    {30, false, U"gfx/vn1/asteroid-big-fire.tga", U"bmp_asteroidBigFire", Scale::Generic, 0, 0},
    {31, false, U"gfx/vn1/asteroid-big-rock.tga", U"bmp_asteroidBigRock", Scale::Generic, 0, 0},
    {32, false, U"gfx/vn1/asteroid-small-fire.tga", U"bmp_asteroidSmallFire", Scale::Generic, 0, 0},
    {33, false, U"gfx/vn1/asteroid-small-rock.tga", U"bmp_asteroidSmallRock", Scale::Generic, 0, 0},
    {34, false, U"gfx/vn1/chicken-attack.tga", U"bmp_chickenAttack", Scale::Generic, 0, 0},
    {35, false, U"gfx/vn1/chicken-boss.tga", U"bmp_chickenBoss", Scale::Generic, 0, 0},
    {36, false, U"gfx/vn1/chickenB.tga", U"bmp_chickenFlap", Scale::Generic, 0, 0},
    {37, false, U"gfx/vn1/chickenleg.tga", U"bmp_chickenLeg", Scale::Generic, 0, 0},
    {38, false, U"gfx/vn1/crystal.tga", U"bmp_crystal", Scale::Generic, 0, 0},
    {39, false, U"gfx/vn1/earth.tga", U"bmp_planet", Scale::Generic, 0, 0},
    {40, false, U"gfx/vn1/egg.tga", U"bmp_egg", Scale::Generic, 0, 0},
    {41, false, U"gfx/vn1/exhaust.tga", U"bmp_exhaust", Scale::Generic, 0, 0},
    {42, false, U"gfx/vn1/feather.tga", U"bmp_feather", Scale::Generic, 0, 0},
    {43, false, U"gfx/vn1/fighter.tga", U"bmp_fighter", Scale::Generic, 0, 0},
    {44, false, U"gfx/vn1/giftbox.tga", U"bmp_giftbox", Scale::Generic, 0, 0},
    {45, false, U"gfx/vn1/logo-small.tga", U"bmp_logoSmall", Scale::Generic, 0, 0},
    {46, false, U"gfx/vn1/missile.tga", U"bmp_missile", Scale::Generic, 0, 0},
    {47, false, U"gfx/vn1/shield.tga", U"bmp_shield", Scale::Generic, 0, 0},
    {48, false, U"gfx/vn1/smoke.tga", U"bmp_smoke", Scale::Generic, 0, 0},
    {49, false, U"gfx/vn1/sparc.tga", U"bmp_sparc", Scale::Generic, 0, 0},
    {50, false, U"gfx/vn1/heart.tga", U"bmp_heart", Scale::Generic, 0, 0},
    {51, false, U"gfx/starfield-vn1.jpg", U"bmp_sky", Scale::Generic, 0, 0},
    {52, false, U"gfx/vn1/burgerjoint.tga", U"bmp_burgerjoint", Scale::Generic, 0, 0},
    {53, false, U"gfx/vn1/highscore_box.tga", U"bmp_highscore_box", Scale::Generic, 0, 0},
    {54, false, U"gfx/vn1/mouse_predictor.tga", U"bmp_mouse_predictor", Scale::Generic, 0, 0},
    {55, true, U"sfx/vn1/bonewah.ogg", U"wav_bonewah", Scale::Generic, 0, 2},
    {56, true, U"sfx/vn1/cannonfire.ogg", U"wav_boom", Scale::Generic, 0, 2},
    {57, true, U"sfx/vn1/Chomp.ogg", U"wav_chomp", Scale::Generic, 0, 2},
    {58, true, U"sfx/vn1/fanfar1.ogg", U"wav_fanfare", Scale::Generic, 0, 2},
    {59, true, U"sfx/vn1/FX11.ogg", U"wav_eggSplat", Scale::Generic, 0, 2},
    {60, true, U"sfx/vn1/Fx110.ogg", U"wav_eggDrop", Scale::Generic, 0, 2},
    {61, true, U"sfx/vn1/FX113.ogg", U"wav_explosion", Scale::Generic, 0, 2},
    {62, true, U"sfx/vn1/gpolice_12.ogg", U"wav_missile", Scale::Generic, 0, 2},
    {63, true, U"sfx/vn1/harley1.ogg", U"wav_harley", Scale::Generic, 0, 2},
    {64, true, U"sfx/vn1/Rdfx31-boss.ogg", U"wav_chickenBoss", Scale::Generic, 0, 2},
    {65, true, U"sfx/vn1/RDFX31.ogg", U"wav_chicken", Scale::Generic, 0, 2},
    {66, true, U"sfx/vn1/space.ogg", U"wav_getBonus", Scale::Generic, 0, 2},
    {67, true, U"sfx/vn1/tr3_239.ogg", U"wav_shot", Scale::Generic, 0, 2},
};

// Bitmap pages of the four font sizes (steps 68 to 71).
struct FontPagesRow {
    // loadFontPages appends the page number to both names: page 1 of the first row is
    // gfx/font/font-tiny-0to31-1.tga, registered as fontTiny0to31Tex1.
    const char32_t* resourceName;
    const char32_t* fileBase;
};
constexpr FontPagesRow kFontPages[] = {{U"fontTiny0to31Tex", U"font-tiny-0to31"},
                                       {U"fontSmall0to31Tex", U"font-small-0to31"},
                                       {U"fontMedium0to31Tex", U"font-medium-0to31"},
                                       {U"fontLarge0to31Tex", U"font-large-0to31"}};

// The five fonts (steps 73 to 77).
struct FontRow {
    const char32_t* fontName;
    const char32_t* resourceName;
    FontQuad2* GlobalBase::*member;
    // Has to match a resourceName of kFontPages, without the page number.
    const char32_t* pages;
    std::int32_t pixelSize;
    std::int32_t trueTypeAdvance;
    std::int32_t systemAdvance;
    bool tabularDigits;
    bool outlined;
};
// The index is the step minus 73. The last row reuses the pages and size of the large font and
// differs in being outlined, so four page sets serve five fonts.
constexpr FontRow kFonts[] = {
    {U"[tiny]", U"fontTiny", &GlobalBase::fontTiny, U"fontTiny0to31Tex", 10, 0, 1, true, false},
    {U"[small]", U"fontSmall", &GlobalBase::fontSmall, U"fontSmall0to31Tex", 14, 0, 1, true, false},
    {U"[medium]", U"fontMedium", &GlobalBase::fontMedium, U"fontMedium0to31Tex", 20, 0, 0, true, false},
    {U"[large]", U"fontLarge", &GlobalBase::fontLarge, U"fontLarge0to31Tex", 40, 1, 1, false, false},
    {U"[largeBlurred]", U"fontLargeBlurred", &GlobalBase::fontLargeBlurred, U"fontLarge0to31Tex", 40, 1, 1, false,
     true},
};

static_assert(std::size(kRows) == 64, "steps 4 to 67");
constexpr std::int32_t kSettingsStep = 2;
constexpr std::int32_t kFirstFontPagesStep = 68;
constexpr std::int32_t kTrueTypeStep = 72;
constexpr std::int32_t kFirstFontStep = 73;
// The starfield's tiles are placed by their lower-left corner.
constexpr std::int32_t kLowerLeftAnchor = 1;

// A name that does not yield a Quad trips the assertion. The constructor calls this for the bar,
// so the bar's atlas has to be registered before this screen is made, ahead of every step.
Quad* atlasQuad(const char32_t* name) {
    auto* quad = dynamic_cast<Quad*>(vek->resourceManager->find(name, true));
    VEK_ASSERT(quad != nullptr);
    return quad;
}

void loadRow(const ManifestRow& row) {
    if (row.sound) {
        addResource(row.name, new Sound(row.path, row.flags, row.playbacks));
        return;
    }
    const std::int32_t scale = row.scale == Scale::Ui ? vek->hq2x_ui : vek->hq2x_generic;
    auto* texture = new Texture(row.path, scale, row.flags);
    addAtlasResource(row.name, texture);
    // Only the picture of step 8 gets the corner anchor. Step 51 loads the same image file again
    // as bmp_sky and leaves its anchor alone.
    if (row.step == 8) {
        texture->skins[0]->setAnchor(kLowerLeftAnchor);
    }
}

// Until the game's palette is applied the toolkit's base colour is white; our
// scheme starts all zero, which would leave the bar invisible.
VColor initialBaseColour() {
    const VColor base = GUIcolors.base;
    // Only the all-zero colour is replaced; an opaque black base, with alpha 255, would be kept.
    return base == VColor{} ? VColor{255, 255, 255, 255} : base;
}

} // namespace

LoadingContext::LoadingContext() {
    Vek::log(U"Loading resources...");
    bDeleteWhenClosed = 1;
    bCloseOnBack = 0;
    bShowPointer = 0;
    bHideFpsText = 1;
    clearColor = VColor{0, 0, 0, 255};
    bar = new LoadingBar(atlasQuad(U"gui-game-loadingBar:1"), atlasQuad(U"gui-game-loadingBar:0"));
    bar->color = initialBaseColour();
    bar->fill.color = bar->color;
    // An archive-creation run only checks the files; nothing is shown.
    if (vek->fileManager != nullptr && vek->fileManager->mode == FileManager::kModeCreation) {
        bar->hidden = 1;
    }
    addChild(bar);
    bar->updateTransform();
    // Ends the first update after step 1, so that the bar gets on the screen before the slow work
    // starts.
    yieldFlag = 1;
    stepsDone = 0;
    totalSteps = step(true);
}

LoadingContext::~LoadingContext() = default;

// The time given to onUpdate stands still during a frame, so the budget is measured on this clock,
// read anew between steps.
double LoadingContext::now() const {
    return vek->timeKeeper != nullptr ? vek->timeKeeper->getMonotonicTime() : 0.0;
}

// With countOnly it returns the total and runs nothing. Otherwise it runs one step and returns how
// many are done; once all are done, further calls run nothing and return the total, which keeps
// the bar full.
std::int32_t LoadingContext::step(bool countOnly) {
    if (countOnly || stepsDone >= kStepCount) {
        return kStepCount;
    }
    const std::int32_t number = stepsDone + 1;
    runStep(number);
    stepsDone = number;
    if (number == kSettingsStep) {
        yieldFlag = 1; // the new frame period and presentation start with the next frame
    }
    return stepsDone;
}

// At least one step runs per update, and the deadline is tested after a step, not during it: one
// slow file can overrun the budget, but each update still makes progress until the steps run out.
void LoadingContext::onUpdate(double time, double dt) {
    Context::onUpdate(time, dt);
    const double deadline = now() + kFrameBudget;
    for (;;) {
        const std::int32_t done = step(false);
        bar->setProgress(static_cast<float>(done) / static_cast<float>(totalSteps));
        if (yieldFlag != 0) {
            yieldFlag = 0;
            return;
        }
        if (parent != nullptr && parent->lastChild != this) {
            // The last step has pushed the game's screens above this one.
            yieldFlag = 1;
            return;
        }
        if (now() >= deadline) {
            return;
        }
    }
}

void LoadingContext::runStep(std::int32_t number) {
    switch (number) {
    case 1:
        return; // the bar is shown empty
    // Comes before step 3 so that the profile's sound switch and volumes are in force when the
    // music starts.
    case kSettingsStep:
        setGUIcolors(game->guiColors, game->profile.whiteHighlights != 0);
        game->applySettings();
        return;
    case 3:
        playMenuMusic();
        return;
    // Has to stay ahead of the fonts, since loadFont asserts that fontTTF is registered. Step 72
    // must also be caught here: the range tests below would take it for kFontPages[4], past the
    // end of the four rows.
    case kTrueTypeStep:
        addResource(U"fontTTF", new MemoryFile(U"gfx/font/HATTEN-VN1.ttf", MemoryFile::kOverride));
        return;
    // kStepCount has to follow directly on the last font step, 77: a larger count would send
    // numbers past the end of kFonts.
    case kStepCount:
        game->createContexts();
        vek->loadingFinished = true;
        // Only marks the screen as finished: onUpdate still uses the bar and the parent after this
        // step returns. bDeleteWhenClosed lets the object go once it is closed.
        bFinished = 1;
        return;
    default:
        break;
    }
    // Tested from the highest range down: step 75 is kFonts[2], step 70 is kFontPages[2] and step
    // 10 is kRows[6].
    if (number >= kFirstFontStep) {
        loadFont(number);
    } else if (number >= kFirstFontPagesStep) {
        const FontPagesRow& pages = kFontPages[number - kFirstFontPagesStep];
        loadFontPages(pages.resourceName, U"", pages.fileBase);
    } else {
        loadRow(kRows[number - kRows[0].step]);
    }
}

void LoadingContext::loadFont(std::int32_t number) {
    const FontRow& row = kFonts[number - kFirstFontStep];
    auto* trueType = dynamic_cast<MemoryFile*>(vek->resourceManager->find(U"fontTTF", true));
    VEK_ASSERT(trueType != nullptr);
    auto* font = new FontQuad2(row.fontName);
    // The game's pointer does not own the font: addResource at the end hands it to resourceOwner,
    // which frees it at shut-down.
    game->*row.member = font;
    // The fill is fully transparent and the outline opaque white, so only the outline shows.
    if (row.outlined) {
        font->outlineRadius = 1;
        font->outlineStyle = 2;
        font->fillColor = VColor{0, 0, 0, 0};
        font->outlineColor = VColor{255, 255, 255, 255};
    }
    font->bTabularDigits = row.tabularDigits ? 1 : 0;
    font->bClearToWhite = 1;
    // Three glyph sources for one font, all added before init: the bitmap pages, the TrueType file
    // shared by the five fonts, and the system's GDI at the same pixel size.
    font->addProviderTexture(row.pages);
    font->addProviderTruetype(trueType, row.pixelSize, row.trueTypeAdvance, 1.0f, 1.0f);
    font->addProviderGDI(row.pixelSize, row.systemAdvance);
    font->init();
    addResource(row.resourceName, font);
}
