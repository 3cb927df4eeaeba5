/*
 * Checks how a menu panel turns its type, border style, border size and dimensions into a bordered
 * skin with a four by four grid of vertices. A typical test registers an image under the name its
 * panel type looks up, sets the panel's fields, calls rebuildSkin and reads back the skin's
 * texture rectangle, insets and vertices. The fields have to be set before rebuildSkin, because
 * the skin is built from them at that moment. The last test draws the panel and compares pixels
 * instead.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/platform/ResourceManager.h"
#include "engine/render/Quad.h"
#include "engine/render/Texture.h"
#include "engine/render/gui/MenuPanel.h"
#include "engine/render/gui/MenuPanelSkin.h"
#include "tests/render/RenderFixture.h"

namespace rendertest {
namespace {

// Each panel image is a row of twelve 20 x 30 atlas skins, so the skin a panel
// picked shows in its left texture coordinate.
class MenuPanelTest : public RenderFixture {
protected:
    static constexpr int kSkins = 12;
    static constexpr int kSkinW = 20;
    static constexpr int kSkinH = 30;

    void SetUp() override {
        RenderFixture::SetUp();
        newFileManager(FileManager::kModeLoose);
        writeLooseShaders();
        startDevice();
        // The panels find their image by name through this pointer, so it has to be set before a
        // test calls rebuildSkin.
        engine->resourceManager = &resources;
    }

    void TearDown() override {
        // The resource manager is a member of the fixture, so the engine must let go of it before
        // the fixture is destroyed.
        engine->resourceManager = nullptr;
        RenderFixture::TearDown();
    }

    // The texture keeps the full width of twelve skins even when fewer are registered, so a short
    // image lacks the later skins but leaves the coordinates of the others unchanged.
    void registerImage(const char32_t* name, int skins = kSkins) {
        Texture& t = keep(new Texture(kSkins * kSkinW, kSkinH, 1, 0));
        // The list holds plain pointers: clearing it alone would drop the skins the texture came
        // with without deleting them.
        for (Skin* s : t.skins)
            delete s;
        t.skins.clear();
        for (int i = 0; i < skins; ++i) {
            auto* q = new Quad();
            q->texture = &t;
            q->setPixelRect(IntRect(kSkinW * i, 0, kSkinW * i + kSkinW, kSkinH));
            t.skins.push_back(q);
        }
        resources.add(name, &t);
    }

    // The cast is unchecked and the pointer is dereferenced, so call this after a rebuildSkin that
    // succeeded; a new panel and one whose rebuild failed have a null pSkin.
    static MenuPanelSkin& skinOf(MenuPanel& p) { return *static_cast<MenuPanelSkin*>(p.pSkin); }
    // The atlas skin whose left texture coordinate the grid shows.
    static int atlasIndex(MenuPanelSkin& s) {
        // A horizontal flip swaps the two u values, so the smaller one is the left edge either
        // way. The exact float comparison relies on the panel's skin keeping the atlas skin's
        // value unrounded; -1 means that no skin matched.
        const float u = std::min(s.uvRect[0], s.uvRect[2]);
        for (std::size_t i = 0; i < s.texture->skins.size(); ++i)
            if (static_cast<Quad*>(s.texture->skins[i])->uvRect[0] == u)
                return static_cast<int>(i);
        return -1;
    }

    ResourceManager resources;
};

TEST_F(MenuPanelTest, ConstructedSelectableWithDefaultsAndNoSkin) {
    MenuPanel p;
    EXPECT_EQ(p.selectable, 1);
    EXPECT_EQ(p.width, 1);
    EXPECT_EQ(p.height, 1);
    EXPECT_EQ(p.panelType, 0);
    EXPECT_EQ(p.borderStyle, 0);
    EXPECT_EQ(p.borderSize, 3);
    EXPECT_EQ(p.pSkin, nullptr);
}

TEST_F(MenuPanelTest, FilledPanelFrameStaysNineUnitsWide) {
    registerImage(U"ui-panel-filled");
    MenuPanel p;
    p.panelType = 1;
    p.borderStyle = 1;
    p.width = 200;
    p.height = 44;
    p.rebuildSkin();
    MenuPanelSkin& s = skinOf(p);
    EXPECT_EQ(p.ownsSkin, 1);
    EXPECT_EQ(atlasIndex(s), 3);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(s.insets[k], 9);
    // The grid lines sit at the outer edges and one inset further in. Border size is 3 by default,
    // giving 2 * 3 + 3 = 9, so x runs 100, 100 - 9 = 91 and y runs 22, 22 - 9 = 13.
    const float xs[4] = {-100, -91, 91, 100};
    const float ys[4] = {22, 13, -13, -22};
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(s.vertexAt(j, i).x, xs[i]) << j << "," << i;
            EXPECT_FLOAT_EQ(s.vertexAt(j, i).y, ys[j]) << j << "," << i;
        }
    // The texture is cut 9 texels in from each edge of the 20 x 30 atlas skin.
    EXPECT_FLOAT_EQ(s.columnFractions[1], 9.0f / kSkinW);
    // Rows are measured from the opposite edge here: 1 - 9/30 = 0.7, while the column above is
    // 9/20 = 0.45.
    EXPECT_FLOAT_EQ(s.rowFractions[2], 1.0f - 9.0f / kSkinH);
    EXPECT_TRUE(s.vertexBuffer.dirty);
}

// One row of the table: the style and border size put in, then the atlas skin expected and how it
// is turned. A flip shows as swapped ends of the texture rectangle, a rotation as an exchanged
// image width.
struct StyleCase {
    int style;
    int size;
    int index;
    bool flipU, flipV, rotate;
};

TEST_F(MenuPanelTest, BorderStylesPickAtlasSkinAndOrientation) {
    registerImage(U"ui-panel-simple");
    // Styles 2 to 5 share skin 11 and styles 6 to 9 share skin 7, told apart by flips and
    // rotation. For style 1 and for the values outside the range, 12 and -1, the expected index
    // equals the border size, so -1 with size 2 gives skin 2. Style 0 stays on skin 0 for both
    // sizes.
    const StyleCase cases[] = {
        {0, 3, 0, false, false, false}, {0, 1, 0, false, false, false}, {1, 3, 3, false, false, false},
        {2, 3, 11, true, false, false}, {3, 3, 11, false, false, false}, {4, 3, 11, true, false, true},
        {5, 3, 11, false, true, false}, {6, 3, 7, false, false, true},  {7, 3, 7, false, true, true},
        {8, 3, 7, false, false, false}, {9, 3, 7, false, true, false},  {12, 3, 3, false, false, false},
        {-1, 2, 2, false, false, false},
    };
    for (const StyleCase& c : cases) {
        MenuPanel p;
        p.borderStyle = c.style;
        p.borderSize = c.size;
        p.width = 100;
        p.height = 50;
        p.rebuildSkin();
        MenuPanelSkin& s = skinOf(p);
        SCOPED_TRACE(c.style);
        EXPECT_EQ(atlasIndex(s), c.index);
        EXPECT_EQ(s.uvRect[0] > s.uvRect[2], c.flipU);
        EXPECT_EQ(s.uvRect[1] > s.uvRect[3], c.flipV);
        // A quarter turn exchanges the sides of the 20 x 30 skin, so a rotated one reports 30 as
        // its width.
        EXPECT_FLOAT_EQ(s.imageWidth, c.rotate ? kSkinH : kSkinW);
        // The frame follows the border size, whichever skin is shown.
        EXPECT_EQ(s.insets[0], 2 * c.size + 3);
        EXPECT_FLOAT_EQ(s.vertexAt(0, 1).x - s.vertexAt(0, 0).x, 2.0f * c.size + 3);
    }
}

TEST_F(MenuPanelTest, BorderSizeZeroGivesThreeUnitFrame) {
    registerImage(U"ui-panel-outline");
    MenuPanel p;
    p.panelType = 2;
    p.borderStyle = 1;
    p.borderSize = 0;
    p.width = 40;
    p.height = 20;
    p.rebuildSkin();
    MenuPanelSkin& s = skinOf(p);
    EXPECT_EQ(atlasIndex(s), 0);
    // The inset is 2 * 0 + 3 = 3, so the inner corner lies at -20 + 3 = -17 across and 10 - 3 = 7
    // up.
    EXPECT_FLOAT_EQ(s.vertexAt(1, 1).x, -17.0f);
    EXPECT_FLOAT_EQ(s.vertexAt(1, 1).y, 7.0f);
}

TEST_F(MenuPanelTest, RebuildTwiceLeavesOneSkinOfTheNewSize) {
    registerImage(U"ui-panel-translucent");
    MenuPanel p;
    p.panelType = 3;
    p.width = 60;
    p.height = 30;
    p.rebuildSkin();
    p.width = 80;
    p.rebuildSkin();
    EXPECT_NE(p.pSkin, nullptr);
    EXPECT_EQ(p.ownsSkin, 1);
    // Vertex 3 of the top row is the right edge: 80 / 2 = 40. A skin left over from the first
    // build would show 30.
    EXPECT_FLOAT_EQ(skinOf(p).vertexAt(0, 3).x, 40.0f);
}

TEST_F(MenuPanelTest, FailuresAreFatal) {
    registerImage(U"ui-panel-simple", 2);
    MenuPanel p;
    p.width = 10;
    p.height = 10;
    // This first build succeeds with the default style, which needs skin 0 alone. It gives the
    // panel a skin, without which the null check after the next failure would prove nothing.
    p.rebuildSkin();
    p.panelType = 4;
    EXPECT_EQ(fatalText([&] { p.rebuildSkin(); }),
              "Error: `Uknown panel type.` Function: `???` File: `MenuPanel` Line: `107` "
              "Build: `VN1 v2.1hv WIN 32-bit REL DX11`");
    EXPECT_EQ(p.pSkin, nullptr); // the old skin is gone
    // Type 1 is a known type, but its image was not registered in this test, so the failure now
    // comes from the resource lookup.
    p.panelType = 1;
    EXPECT_NE(fatalText([&] { p.rebuildSkin(); }).find("Could not find resource 'ui-panel-filled'."),
              std::string::npos);
    // Style 1 with border 3 needs atlas skin 3, which this image lacks.
    p.panelType = 0;
    p.borderStyle = 1;
    EXPECT_NE(fatalText([&] { p.rebuildSkin(); }), "");
    EXPECT_EQ(p.pSkin, nullptr);
}

// Drawn on the rasterizer: each skin of the image is a 20 x 20 red frame
// five texels wide around white. Border size 1 cuts a frame of 2 x 1 + 3 = 5:
// whatever the panel's size, the red band stays 5 units wide, the white
// middle stretches, and the panel's colour tints both.
TEST_F(MenuPanelTest, DrawnFrameKeepsItsWidthAtAnySize) {
    Texture& t = keep(new Texture(kSkins * 20, 20, 1, 0));
    MemoryImageFile image(kSkins * 20, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < kSkins * 20; ++x) {
            const int u = x % 20;
            const bool frame = u < 5 || u >= 15 || y < 5 || y >= 15;
            image.row(y)[x] = frame ? rgba(255, 0, 0, 255) : rgba(255, 255, 255, 255);
        }
    t.uploadRect(image);
    for (Skin* s : t.skins)
        delete s;
    t.skins.clear();
    for (int i = 0; i < kSkins; ++i) {
        auto* q = new Quad();
        q->texture = &t;
        q->setPixelRect(IntRect(20 * i, 0, 20 * i + 20, 20));
        t.skins.push_back(q);
    }
    resources.add(U"ui-panel-outline", &t);
    const std::uint32_t red = rgba(255, 0, 0, 255), green = rgba(0, 255, 0, 255);
    // The narrowest panel matches the 20-unit width of a skin; the wider ones stretch the middle
    // from 10 units to 30 and 50.
    for (int w : {20, 40, 60}) {
        MenuPanel p;
        p.panelType = 2;
        p.borderStyle = 1;
        p.borderSize = 1;
        p.width = w;
        p.height = 30;
        p.color = VColor{255, 255, 0, 255}; // yellow: red stays red, white turns yellow
        p.rebuildSkin();
        beginPixelFrame();
        p.draw();
        auto frame = capture();
        const int hw = w / 2;
        for (int x = -hw; x < hw; ++x) {
            // Pixels run from -hw up to hw - 1, so the right band starts at hw - 5. At width 40
            // that makes the bands -20 to -16 and 15 to 19.
            const bool band = x < -hw + 5 || x >= hw - 5;
            EXPECT_EQ(at(*frame, x, 0), band ? red : rgba(255, 255, 0, 255)) << "width " << w << " x " << x;
        }
        for (int y = -15; y < 15; ++y) {
            const bool band = y < -10 || y >= 10;
            // Column 0 lies in the middle at each width, so red here can come from the top and
            // bottom bands alone. With height 30 they cover -15 to -11 and 10 to 14.
            EXPECT_EQ(at(*frame, 0, y) == red, band) << "width " << w << " y " << y;
        }
        if (hw < 32) {
            // Column hw is the first one past the right edge; the mask leaves alpha out of the
            // comparison.
            EXPECT_EQ(at(*frame, hw, 0) & 0xFFFFFF, 0u) << "nothing beyond the panel";
        }
        EXPECT_NE(at(*frame, 0, 0), green);
    }
}

} // namespace
} // namespace rendertest
