/*
 * Checks how one colour record becomes the global colour scheme, and how the GUI themes turn a
 * style number into the three skins of a target. setGUIcolors fills GUIcolors from a base colour,
 * a style mode and an alpha step, then sends an event to the existing objects, which can already
 * read the finished scheme. The themes look up a texture by name in the engine's resource manager
 * and build skins from its atlas regions. Both the scheme and the resource manager pointer are
 * global state, so the fixtures reset them around each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/EngineEvent.h"
#include "engine/core/IntRect.h"
#include "engine/platform/ResourceManager.h"
#include "engine/render/NineSlicePanelSkin.h"
#include "engine/render/Quad.h"
#include "engine/render/gui/GUIcolorScheme.h"
#include "engine/render/gui/GUIcolorSet.h"
#include "engine/render/gui/GUIthemeMinimal.h"
#include "engine/render/gui/GUIthemeStandard.h"
#include "engine/render/gui/GUIthemeTarget.h"
#include "tests/render/RenderFixture.h"

namespace rendertest {
namespace {

// Fills just the first colour of the record; the other entries keep their defaults.
GUIcolorSet record(VColor base, std::int32_t mode, std::int32_t step) {
    GUIcolorSet r;
    r.colors[0] = base;
    r.styleMode = mode;
    r.alphaStep = step;
    return r;
}

constexpr VColor kBlue{0, 64, 128, 255};

class GuiColourSchemeTest : public RenderFixture {
protected:
    // GUIcolors outlives a test, and slots that a call leaves alone keep old values, so each test
    // starts from an empty scheme.
    void SetUp() override {
        RenderFixture::SetUp();
        GUIcolors = GUIcolorScheme();
    }
};

TEST_F(GuiColourSchemeTest, TheGameDefaultRecordGivesTheDocumentedScheme) {
    setGUIcolors(record(kBlue, 1, 19), true);
    const GUIcolorScheme& s = GUIcolors;
    // The dark base is 0.6 of the base, cut to whole numbers: 64 * 0.6 = 38.4 gives 38 and 128 *
    // 0.6 = 76.8 gives 76.
    EXPECT_EQ(s.baseDark, (VColor{0, 38, 76, 255}));
    EXPECT_EQ(s.base, kBlue);
    EXPECT_EQ(s.baseDarkFaded, (VColor{0, 38, 76, 210}));
    EXPECT_EQ(s.accent, kWhite);
    EXPECT_EQ(s.content, kWhite);
    // The alpha fits step / 23 of 255: 19 / 23 * 255 = 210.65, cut to 210.
    EXPECT_EQ(s.panel, (VColor{0, 64, 128, 210}));
    EXPECT_EQ(s.disabledPanel, (VColor{64, 64, 64, 210}));
    EXPECT_EQ(s.disabledContent, (VColor{0, 0, 0, 97}));
    EXPECT_EQ(s.flashPanel, kWhite);
    EXPECT_EQ(s.flashContent, kBlue);
    EXPECT_EQ(s.pale, (VColor{229, 235, 242, 255}));
    EXPECT_EQ(s.caption, kBlue);
    EXPECT_EQ(s.captionAlt, kBlue);
}

// Accent, content and caption by style mode, without the force-white flag;
// dark or faint bases fall back to mode 2 unless the mode is 3.
TEST_F(GuiColourSchemeTest, StyleModesAndTheirFallbacks) {
    // The expected colours fit simple blends. Mode 0 takes 0.75 and 0.25 of the base, and mode 1
    // doubles it for the content, with 256 held at 255. Modes 2 and 3 move the dark base towards
    // white by 0.3 and 0.6 for the accent, and the base by 0.4 and 0.7 for the content. For
    // example, the mode 2 accent has green 38 + 0.3 * 217 = 103.1, cut to 103. The caption is the
    // base in modes 0 and 1 and equals the content in modes 2 and 3.
    struct Case {
        VColor base;
        std::int32_t mode, step;
        VColor accent, content, caption;
    } cases[] = {
        {kBlue, 0, 19, {0, 48, 96, 255}, {0, 16, 32, 255}, kBlue},
        {kBlue, 1, 19, kBlue, {0, 128, 255, 255}, kBlue},
        {kBlue, 2, 19, {76, 103, 129, 255}, {102, 140, 178, 255}, {102, 140, 178, 255}},
        {kBlue, 3, 19, {153, 168, 183, 255}, {178, 197, 216, 255}, {178, 197, 216, 255}},
        // Faint (f < 0.25) and dark (value < 0.2) bases use mode 2.
        {kBlue, 1, 5, {76, 103, 129, 255}, {102, 140, 178, 255}, {102, 140, 178, 255}},
        {{20, 30, 40, 255}, 1, 19, {84, 89, 93, 255}, {114, 120, 126, 255}, {114, 120, 126, 255}},
        {{20, 30, 40, 255}, 3, 19, {157, 160, 162, 255}, {184, 187, 190, 255}, {184, 187, 190, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " step " << c.step << " red " << int(c.base.r));
        // Cleared for each case, so that a slot the call failed to set cannot pass with the
        // previous case's colour.
        GUIcolors = GUIcolorScheme();
        setGUIcolors(record(c.base, c.mode, c.step), false);
        EXPECT_EQ(GUIcolors.accent, c.accent);
        EXPECT_EQ(GUIcolors.content, c.content);
        EXPECT_EQ(GUIcolors.caption, c.caption);
        EXPECT_EQ(GUIcolors.captionAlt, c.caption);
    }
}

TEST_F(GuiColourSchemeTest, FaintStepSetsAlphasAndTheDisabledPanelFloor) {
    setGUIcolors(record(kBlue, 1, 5), false);
    EXPECT_EQ(GUIcolors.panel.a, 55);
    EXPECT_EQ(GUIcolors.baseDarkFaded.a, 55);
    // The panel alpha here is 5 / 23 * 255 = 55, but the disabled panel does not go below 64.
    EXPECT_EQ(GUIcolors.disabledPanel, (VColor{64, 64, 64, 64}));
    EXPECT_EQ(GUIcolors.disabledContent.a, 213);
    setGUIcolors(record(kBlue, 1, 0), false);
    EXPECT_EQ(GUIcolors.panel.a, 0);
    EXPECT_EQ(GUIcolors.disabledPanel.a, 64);
    EXPECT_EQ(GUIcolors.disabledContent.a, 255);
    // Step 23 is the full end of the range: the panel is opaque and the disabled content has faded
    // from 255 at step 0 to 64.
    setGUIcolors(record(kBlue, 1, 23), false);
    EXPECT_EQ(GUIcolors.panel.a, 255);
    EXPECT_EQ(GUIcolors.disabledContent.a, 64);
}

// An unknown mode is no error: the slots that depend on it keep their values
// (zero before any call), the others are computed.
TEST_F(GuiColourSchemeTest, UnknownModeKeepsTheModeDependentSlots) {
    setGUIcolors(record(kBlue, 7, 19), false);
    EXPECT_EQ(GUIcolors.accent, VColor());
    EXPECT_EQ(GUIcolors.content, VColor());
    EXPECT_EQ(GUIcolors.caption, VColor());
    EXPECT_EQ(GUIcolors.panel, (VColor{0, 64, 128, 210}));

    setGUIcolors(record(kBlue, 1, 19), false);
    // This base is bright and step 19 is not faint, so the fallback to mode 2 does not hide the
    // unknown mode.
    setGUIcolors(record({200, 10, 10, 255}, 9, 19), false);
    EXPECT_EQ(GUIcolors.accent, kBlue) << "left from the previous call";
    EXPECT_EQ(GUIcolors.caption, kBlue);
    EXPECT_EQ(GUIcolors.base, (VColor{200, 10, 10, 255}));
    // Force-white applies whatever the mode.
    setGUIcolors(record(kBlue, 9, 19), true);
    EXPECT_EQ(GUIcolors.content, kWhite);
    EXPECT_EQ(GUIcolors.accent, kWhite);
}

TEST_F(GuiColourSchemeTest, SlotsByTheGameScreensNumbers) {
    setGUIcolors(record(kBlue, 1, 19), true);
    EXPECT_EQ(GUIcolors.slotByNumber(0), &GUIcolors.baseDark);
    EXPECT_EQ(GUIcolors.slotByNumber(2), &GUIcolors.baseDarkFaded);
    EXPECT_EQ(GUIcolors.slotByNumber(4), &GUIcolors.accent);
    EXPECT_EQ(GUIcolors.slotByNumber(5), &GUIcolors.panel);
    EXPECT_EQ(GUIcolors.slotByNumber(6), &GUIcolors.content);
    EXPECT_EQ(GUIcolors.slotByNumber(7), &GUIcolors.disabledPanel);
    EXPECT_EQ(GUIcolors.slotByNumber(8), &GUIcolors.disabledContent);
    EXPECT_EQ(GUIcolors.slotByNumber(13), &GUIcolors.pale);
    EXPECT_EQ(GUIcolors.slotByNumber(14), &GUIcolors.caption);
    EXPECT_EQ(GUIcolors.slotByNumber(15), &GUIcolors.captionAlt);
    // Numbers without a slot, inside the range as well as beyond either end, give null instead of
    // a neighbouring slot.
    for (int n : {-1, 1, 3, 9, 12, 16})
        EXPECT_EQ(GUIcolors.slotByNumber(n), nullptr) << n;
}

// Records the colour events it receives; one may delete another object or
// create a new one from its handler.
class ColourListener : public VekBase {
public:
    bool onEvent(EngineEvent* event) override {
        kinds.push_back(event->kind);
        EXPECT_EQ(event->sender, nullptr);
        EXPECT_EQ(event->subject, nullptr);
        // Copied during the event, so the test can tell whether the scheme was already filled when
        // the broadcast began.
        seenCaption = GUIcolors.caption;
        // Deleting an object that is still waiting for its event tests that the walk over the
        // objects survives a removal.
        if (victim) {
            delete victim;
            victim = nullptr;
        }
        if (spawn)
            spawned = new ColourListener();
        return true;
    }
    std::vector<std::uint32_t> kinds;
    VColor seenCaption;
    VekBase* victim = nullptr;
    // Stays set after use, so a listener that spawns should hear one event only; a second would
    // overwrite the pointer in spawned.
    bool spawn = false;
    ColourListener* spawned = nullptr;
};

TEST_F(GuiColourSchemeTest, EveryExistingObjectHearsKind13AfterTheSchemeIsSet) {
    auto* first = new ColourListener();
    auto* second = new ColourListener();
    auto* delegator = new VekBase();
    auto* delegate = new ColourListener();
    // Events sent to the delegator are passed to this listener, which is also an object in its own
    // right.
    delegator->eventDelegate = delegate;
    first->victim = second; // deleted before its turn
    first->spawn = true;    // made during the walk: not told
    setGUIcolors(record(kBlue, 1, 19), true);
    EXPECT_EQ(first->kinds, std::vector<std::uint32_t>{13});
    EXPECT_EQ(first->seenCaption, kBlue) << "the scheme is complete before the broadcast";
    ASSERT_NE(first->spawned, nullptr);
    EXPECT_TRUE(first->spawned->kinds.empty());
    // The delegate hears it twice: once itself, once through the delegator.
    EXPECT_EQ(delegate->kinds, (std::vector<std::uint32_t>{13, 13}));
    // The second listener is missing from this cleanup because the first one deleted it in its
    // handler.
    delete first->spawned;
    delete first;
    delete delegator;
    delete delegate;
}

// A texture with three atlas regions, registered under its name.
class GuiThemeTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // The themes find their textures through this pointer, so it must be set before makeSkin
        // is called.
        engine->resourceManager = &resources;
    }
    void TearDown() override {
        // The manager is a member of the fixture and dies with it, so the engine must let go of it
        // first.
        engine->resourceManager = nullptr;
        RenderFixture::TearDown();
    }

    Texture& themeTexture(const char32_t* name) {
        Texture& t = keep(new Texture(48, 16, 1, 0));
        // The texture already comes with skins of its own. They are deleted and the list emptied,
        // so that indices 0 to 2 mean the three regions made below.
        for (Skin* s : t.skins)
            delete s;
        t.skins.clear();
        for (int i = 0; i < 3; ++i) {
            auto* q = new Quad();
            q->texture = &t;
            // The regions are 16 x 16 and lie side by side, starting at x 0, 16 and 32.
            q->setPixelRect(IntRect(16 * i, 0, 16 * i + 16, 16));
            t.skins.push_back(q);
        }
        resources.add(name, &t);
        return t;
    }

    // Gives null for a missing skin, so a comparison fails cleanly instead of reading through a
    // null pointer.
    static const Quad* sourceOf(const NineSlicePanelSkin* s) { return s ? s->source : nullptr; }

    ResourceManager resources;
};

TEST_F(GuiThemeTest, ThemesStartWithTheirValues) {
    GUIthemeStandard standard(nullptr);
    GUIthemeMinimal minimal(nullptr);
    EXPECT_EQ(standard.metricA, 20);
    EXPECT_EQ(standard.metricB, 3);
    EXPECT_EQ(standard.frameWeight, 1);
    EXPECT_EQ(minimal.metricA, 10);
    EXPECT_EQ(minimal.metricB, 1);
    EXPECT_EQ(minimal.frameWeight, 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(standard.insets[i], 5);
        EXPECT_EQ(minimal.insets[i], 3);
    }
    // Four different values pin the argument order as left, top, right, bottom, which the border
    // checks below rely on.
    const IntRect r(1, 2, 3, 4);
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.top, 2);
    EXPECT_EQ(r.bottom, 4);
    EXPECT_EQ(r.right, 3);
}

TEST_F(GuiThemeTest, StandardStylesPickTheirTexturesAndSlots) {
    const char32_t* names[] = {U"gui-invisible",
                               U"gui-standard-generic",
                               U"gui-standard-thickframe",
                               U"gui-standard-thinframe",
                               U"gui-standard-groove",
                               U"gui-standard-panel-bevelinner",
                               U"gui-standard-editbox",
                               U"gui-standard-button",
                               U"gui-standard-button-nogroove",
                               U"gui-standard-tab",
                               U"gui-standard-tab-selected"};
    // Kept in the order of the names, so style n uses entry n - 1.
    std::vector<Texture*> textures;
    for (const char32_t* n : names)
        textures.push_back(&themeTexture(n));
    // One theme serves the whole loop, because the frame weight that style 3 raises from 1 to 2
    // has to be seen to last through the later styles.
    GUIthemeStandard theme(nullptr);
    for (int style = 1; style <= 11; ++style) {
        SCOPED_TRACE(style);
        GUIthemeTarget target;
        // The order here is left, top, bottom, right, unlike IntRect: (2, 3, 4, 1) comes out as
        // IntRect(2, 3, 1, 4). The two tab styles ignore these insets and use fixed borders.
        target.setInsets(2, 3, 4, 1);
        theme.makeSkin(target, style);
        Texture& t = *textures[style - 1];
        // Region 0 goes to the third skin, and regions 1 and 2 to the first and second.
        EXPECT_EQ(sourceOf(target.firstSkin), t.skins[1]);
        EXPECT_EQ(sourceOf(target.secondSkin), t.skins[2]);
        EXPECT_EQ(sourceOf(target.thirdSkin), t.skins[0]);
        const IntRect expected = style >= 10 ? IntRect(10, 5, 10, 5) : IntRect(2, 3, 1, 4);
        EXPECT_EQ(target.thirdSkin->borders, expected);
        EXPECT_EQ(theme.frameWeight, style >= 3 ? 2 : 1) << "the thick frame sets it for good";
    }
}

TEST_F(GuiThemeTest, StyleZeroLeavesTheTargetAndOtherStylesReplaceItsSkins) {
    themeTexture(U"gui-invisible");
    Texture& generic = themeTexture(U"gui-minimal-generic");
    GUIthemeMinimal theme(nullptr);
    GUIthemeTarget target;
    theme.makeSkin(target, 0);
    EXPECT_EQ(target.firstSkin, nullptr);
    theme.makeSkin(target, 7);
    EXPECT_EQ(sourceOf(target.firstSkin), generic.skins[1]);
    EXPECT_EQ(target.firstSkin->borders, IntRect(0, 0, 0, 0));
    // The count is taken while the target already holds its skins, so replacing them must destroy
    // as many objects as it creates.
    const std::int32_t objectsBefore = engine->objectList.childCount;
    theme.makeSkin(target, 1);
    EXPECT_EQ(engine->objectList.childCount, objectsBefore) << "the old skins are destroyed";
    EXPECT_NE(sourceOf(target.firstSkin), generic.skins[1]);
    theme.makeSkin(target, 0);
    EXPECT_NE(target.firstSkin, nullptr) << "style 0 changes nothing";
    // The lowest and highest styles that use the generic texture; 7 above stands for those
    // between.
    for (int style : {2, 11}) {
        theme.makeSkin(target, style);
        EXPECT_EQ(sourceOf(target.secondSkin), generic.skins[2]);
    }
    EXPECT_EQ(theme.frameWeight, 0);
}

TEST_F(GuiThemeTest, BadStylesAndMissingTexturesAreFatal) {
    GUIthemeStandard standard(nullptr);
    GUIthemeMinimal minimal(nullptr);
    GUIthemeTarget target;
    // The whole message is compared, so a change to its layout or to any of its fields breaks this
    // test.
    const std::string standardText = "Error: `Unhandled style` Function: `???` File: `GUIthemeStandard` Line: `64` "
                                     "Build: `VN1 v2.1hv WIN 32-bit REL DX11`";
    EXPECT_EQ(fatalText([&] { standard.makeSkin(target, 12); }), standardText);
    EXPECT_EQ(fatalText([&] { standard.makeSkin(target, -1); }), standardText);
    EXPECT_EQ(fatalText([&] { minimal.makeSkin(target, 12); }),
              "Error: `Unhandled style` Function: `???` File: `GUIthemeMinimal` Line: `44` "
              "Build: `VN1 v2.1hv WIN 32-bit REL DX11`");
    // Style 4 is valid, so the call gets past the style check and stops at the lookup, as this
    // test registers no textures.
    EXPECT_NE(fatalText([&] { minimal.makeSkin(target, 4); }).find("Could not find resource 'gui-minimal-generic'."),
              std::string::npos);
    // None of the failed calls left a skin behind in the target.
    EXPECT_EQ(target.firstSkin, nullptr);
}

} // namespace
} // namespace rendertest
