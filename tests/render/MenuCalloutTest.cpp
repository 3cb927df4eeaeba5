// The confirmation callout: its size from the text, its place inside the
// bounds with the arrow sliding back toward the item, and its end with the
// item.

#include <gtest/gtest.h>

#include <memory>

#include "engine/render/GridSkin.h"
#include "engine/render/gui/MenuCallout.h"
#include "tests/render/GuiFixture.h"

namespace rendertest {
namespace {

const VColor kPanel{96, 192, 0, 255};
const VColor kText{48, 96, 0, 255};
const VColor kEmphasis{192, 255, 128, 255};
const ViewRect kView{-320.0f, 240.0f, 320.0f, -240.0f};

class MenuCalloutTest : public GuiFixture {
protected:
    void TearDown() override {
        callouts.clear();
        owner.reset();
        GuiFixture::TearDown();
    }

    MenuCallout& make(const Vec3f& anchor, std::int32_t side, const VString& text, float minW, float minH,
                      const ViewRect& bounds = kView) {
        if (owner == nullptr)
            owner = std::make_unique<VekBase>();
        callouts.push_back(std::make_unique<MenuCallout>(anchor, 1, side, owner.get(), kPanel, kText, kEmphasis,
                                                         text, minW, minH, bounds));
        return *callouts.back();
    }

    static GridSkin& grid(MenuCallout& c) { return *static_cast<GridSkin*>(c.pSkin); }

    std::unique_ptr<VekBase> owner;
    std::vector<std::unique_ptr<MenuCallout>> callouts;
};

TEST_F(MenuCalloutTest, ShortTextKeepsTheMinimumWidth) {
    MenuCallout& c = make(Vec3f{0, 0, 0}, MenuCallout::kBottom, U"Sure?", 100.0f, 0.0f);
    const float h = float(fonts[0]->height);
    EXPECT_EQ(c.textWidth, 100.0f);
    EXPECT_EQ(c.textHeight, 2.0f * float(int((h + 4.0f) * 0.5f)));
    EXPECT_EQ(c.pSkin->width, 120.0f) << "10 units more on every side";
    EXPECT_EQ(c.pSkin->height, c.textHeight + 20.0f);
    EXPECT_EQ(c.paragraph.wrapWidth, 96.0f);
    EXPECT_EQ(c.color, kPanel);
    EXPECT_EQ(c.ownsSkin, 1);
    // No clamping: the arrow band sits in the middle of the bottom edge and
    // the text area's bottom edge lies on the anchor.
    EXPECT_EQ(c.arrowShift, Vec3f{});
    EXPECT_EQ(c.pSkin->origin, (Vec3f{0.0f, -c.textHeight * 0.5f, 0.0f}));
    GridSkin& g = grid(c);
    EXPECT_FLOAT_EQ(g.vertexAt(0, 2).x, -9.0f);
    EXPECT_FLOAT_EQ(g.vertexAt(0, 3).x, 9.0f);
    EXPECT_FLOAT_EQ(g.vertexAt(0, 1).x, -60.0f + 15.0f);
    EXPECT_FLOAT_EQ(g.vertexAt(5, 0).y, -(c.textHeight + 20.0f) * 0.5f);
    // The paragraph follows the panel's centre.
    EXPECT_FLOAT_EQ(c.paragraph.worldMatrix.at(3, 1), c.textHeight * 0.5f);

    // Below the minimum of 48.
    MenuCallout& small = make(Vec3f{0, 0, 0}, MenuCallout::kTop, U"?", 0.0f, 30.0f);
    EXPECT_EQ(small.textWidth, 48.0f);
    EXPECT_EQ(small.textHeight, 30.0f) << "the minimum height";
}

TEST_F(MenuCalloutTest, LongTextWidensInStepsUpToHalfTheView) {
    VString text;
    for (int i = 0; i < 12; ++i)
        text += U"word ";
    MenuCallout& c = make(Vec3f{0, 0, 0}, MenuCallout::kBottom, text, 40.0f, 0.0f);
    // 48, 144, 240: at 240 the text is no taller than half the width.
    const float w = c.textWidth;
    EXPECT_EQ(int(w - 48.0f) % 96, 0);
    EXPECT_LE(c.paragraph.contentHeight, w * 0.5f);
    EXPECT_GT(w, 48.0f);
    // A text that never gets short enough stops at half the view.
    VString wall;
    for (int i = 0; i < 200; ++i)
        wall += U"word ";
    MenuCallout& tall = make(Vec3f{0, 0, 0}, MenuCallout::kBottom, wall, 40.0f, 0.0f);
    EXPECT_EQ(tall.textWidth, 336.0f) << "the first step at or past 320";
    EXPECT_GT(tall.paragraph.contentHeight, 336.0f * 0.5f);
}

TEST_F(MenuCalloutTest, KeptInsideTheBoundsWithTheArrowSlidingBack) {
    // Sticking out 30 units at the right: moved left, arrow moved right.
    const float hw = 50.0f;
    MenuCallout& right = make(Vec3f{320.0f - hw + 30.0f, 0, 0}, MenuCallout::kBottom, U"Sure?", 100.0f, 0.0f);
    EXPECT_FLOAT_EQ(right.position.x, 320.0f - hw);
    EXPECT_FLOAT_EQ(right.arrowShift.x, 30.0f);
    EXPECT_FLOAT_EQ(grid(right).vertexAt(0, 2).x, 30.0f - 9.0f);
    // Far out: the arrow stops 9 units short of the text area's half width.
    MenuCallout& far = make(Vec3f{400.0f, 0, 0}, MenuCallout::kBottom, U"Sure?", 100.0f, 0.0f);
    EXPECT_FLOAT_EQ(far.arrowShift.x, hw - 9.0f);
    // Above the top: moved down, the side arrow's band moves up.
    MenuCallout& top = make(Vec3f{0, 250.0f, 0}, MenuCallout::kLeft, U"Sure?", 0.0f, 40.0f);
    const float hh = top.textHeight * 0.5f;
    EXPECT_FLOAT_EQ(top.position.y - top.pSkin->origin.y + hh, 240.0f);
    EXPECT_FLOAT_EQ(top.arrowShift.y, hh - 9.0f);
    // A panel wider than the bounds ends against the right edge.
    MenuCallout& wide = make(Vec3f{0, 0, 0}, MenuCallout::kBottom, U"Sure?", 100.0f, 0.0f,
                             ViewRect{-20.0f, 240.0f, 20.0f, -240.0f});
    EXPECT_FLOAT_EQ(wide.position.x + hw, 20.0f);
}

TEST_F(MenuCalloutTest, StopsDrawingWhenItsItemIsGone) {
    auto item = std::make_unique<VekBase>();
    auto screen = std::make_unique<Context>();
    auto* c = new MenuCallout(Vec3f{0, 0, 0}, 1, MenuCallout::kBottom, item.get(), kPanel, kText, kEmphasis,
                              U"Sure?", 100.0f, 0.0f, kView);
    screen->addChild(c);
    auto drawn = [&] {
        EXPECT_TRUE(graphics->beginFrame());
        screen->render();
        auto image = capture();
        graphics->present();
        return image;
    };
    const int middle = int(c->textHeight / 2);
    const std::uint32_t green = rgba(96, 192, 0, 0);
    auto image = drawn();
    EXPECT_EQ(pixel(*image, -55, middle) & 0xFFFFFF, green);
    EXPECT_EQ(pixel(*image, 0, -5) & 0xFFFFFF, green) << "the arrow under the anchor";
    EXPECT_EQ(pixel(*image, -20, -5) & 0xFFFFFF, 0u) << "beside the arrow";
    int text = 0;
    for (int y = middle - 8; y < middle + 8; ++y)
        for (int x = -45; x < 45; ++x)
            text += (pixel(*image, x, y) & 0xFFFFFF) == rgba(48, 96, 0, 0) ? 1 : 0;
    EXPECT_GT(text, 5) << "the text in its colour";
    item.reset();
    EXPECT_EQ(c->ownerRef.get(), nullptr);
    image = drawn();
    EXPECT_EQ(pixel(*image, -55, middle) & 0xFFFFFF, 0u);
    screen.reset();
}

} // namespace
} // namespace rendertest
