// Menu buttons' two layouts of icon and caption, and the menu box that frames
// other renderables.

#include <gtest/gtest.h>

#include <memory>

#include "engine/render/font/TextLabel.h"
#include "engine/render/gui/MenuBox.h"
#include "engine/render/gui/MenuButton.h"
#include "tests/render/GuiFixture.h"

namespace rendertest {
namespace {

class MenuButtonTest : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        screen = std::make_unique<Context>();
    }

    void TearDown() override {
        screen.reset();
        GuiFixture::TearDown();
    }

    MenuButton& button(float x, float y) {
        auto* b = new MenuButton(x, y, 0.0f);
        screen->addChild(b);
        return *b;
    }

    Skin* icon() { return static_cast<Skin*>(resources.find(U"ui-icons32x32:2", true)); }

    std::unique_ptr<Context> screen;
};

TEST_F(MenuButtonTest, IconBesideTheCaption) {
    MenuButton& b = button(0, 0);
    EXPECT_EQ(b.font, resources.find(U"fontSmall", true));
    b.setContent(92, 44, U"Back", icon(), MenuButton::kIconBesideCaption);
    EXPECT_EQ(b.panelType, 1);
    EXPECT_EQ(b.borderSize, 3);
    ASSERT_NE(b.icon, nullptr);
    ASSERT_NE(b.caption, nullptr);
    EXPECT_EQ(b.icon->parentObject(), &b.contentLayer);
    EXPECT_EQ(b.caption->parentObject(), &b.contentLayer);
    // Inner rectangle {-44, 20, 44, -20}: a 40-unit square at the left, the
    // caption centred in the rest.
    EXPECT_EQ(b.icon->position, (Vec3f{-24, 0, 0}));
    EXPECT_EQ(b.icon->scale.x, 1.0f);
    EXPECT_EQ(b.caption->flags, 18u);
    EXPECT_EQ(b.caption->position, (Vec3f{20, 0, 0}));

    // Without a caption the icon takes the whole inner rectangle.
    MenuButton& iconOnly = button(0, 100);
    iconOnly.setContent(30, 30, U"", icon(), MenuButton::kIconBesideCaption);
    EXPECT_EQ(iconOnly.caption, nullptr);
    EXPECT_EQ(iconOnly.icon->position, (Vec3f{0, 0, 0}));
    EXPECT_FLOAT_EQ(iconOnly.icon->scale.x, 26.0f / 32.0f) << "shrunk to fit";

    // No icon: the caption is centred on the full button, and one too long is
    // scaled down to the width available.
    MenuButton& wide = button(0, -100);
    wide.setContent(60, 44, U"A caption far too long for it", nullptr, MenuButton::kIconBesideCaption);
    EXPECT_EQ(wide.icon, nullptr);
    EXPECT_EQ(wide.caption->position, (Vec3f{0, 0, 0}));
    EXPECT_NEAR(wide.caption->pSkin->width, 56.0f, 0.01f);
}

TEST_F(MenuButtonTest, IconAboveTheCaption) {
    MenuButton& b = button(0, 0);
    b.setContent(44, 44, U"", icon(), MenuButton::kIconAboveCaption);
    EXPECT_EQ(b.icon->position, (Vec3f{0, 0, 0}));
    EXPECT_FLOAT_EQ(b.icon->scale.x, 1.0f) << "never enlarged";

    MenuButton& both = button(100, 0);
    both.setContent(140, 92, U"Resume", icon(), MenuButton::kIconAboveCaption);
    const float h = float(fonts[0]->height);
    // The caption's strip sits on the 6-unit bottom margin.
    EXPECT_FLOAT_EQ(both.caption->position.y, -44.0f + 6.0f + h * 0.5f);
    EXPECT_EQ(both.icon->position.y, float(int((44.0f + (-44.0f + 6.0f + h)) * 0.5f)));
    // Icon and caption follow the button and take its content colour.
    EXPECT_EQ(both.icon->worldMatrix.at(3, 0), 100.0f);
    both.update(0.0, 0.0);
    EXPECT_EQ(both.caption->color, both.contentColor);
}

TEST_F(MenuButtonTest, BoxFramesItsChildrenAndIsNeverAKeyTarget) {
    auto* box = new MenuBox(3, 200, 100);
    screen->addChild(box);
    EXPECT_EQ(box->panelType, 0);
    EXPECT_EQ(box->borderStyle, 1);
    EXPECT_EQ(box->selectable, 0);
    EXPECT_EQ(box->pickable, 1);
    EXPECT_EQ(box->pSkin->width, 200.0f);
    auto* inner = new Renderable();
    box->addChild(inner);
    inner->position = Vec3f{5, 6, 0};
    box->position = Vec3f{100, 50, 0};
    box->updateTransform();
    EXPECT_EQ(inner->worldMatrix.at(3, 0), 105.0f);
    EXPECT_EQ(inner->worldMatrix.at(3, 1), 56.0f);

    // The pointer finds it; the keys do not.
    pointAt(100, 50);
    poll(*screen);
    screen->tick(0.0, 0.0);
    EXPECT_EQ(focus->hovered.get(), box);
    EXPECT_EQ(input->navigationTargets.firstChild, nullptr);

    // Drawn: its panel, then its children over it: a marker and a button
    // with its icon and caption, all placed relative to the box.
    box->color = VColor{0, 0, 255, 255};
    inner->setSkin(static_cast<Skin*>(resources.find(U"ui-icons32x32:2", true)));
    inner->color = VColor{255, 0, 0, 255};
    auto* b = new MenuButton(0.0f, -25.0f, 0.0f);
    b->setContent(120, 40, U"OK", icon(), MenuButton::kIconBesideCaption);
    box->addChild(b);
    box->updateTransform();
    b->update(0.0, 0.0);
    b->color = VColor{0, 255, 0, 255};
    ASSERT_TRUE(graphics->beginFrame());
    screen->render();
    auto image = capture();
    EXPECT_EQ(pixel(*image, 100 - 90, 50) & 0xFFFFFF, rgba(0, 0, 255, 0));
    EXPECT_EQ(pixel(*image, 105, 56) & 0xFFFFFF, rgba(255, 0, 0, 0));
    EXPECT_EQ(pixel(*image, 100, 50 + 55) & 0xFFFFFF, 0u);
    // The button's panel (green here) at the box's centre less 25; its icon,
    // in the content colour (white), in the left square.
    EXPECT_EQ(pixel(*image, 100 + 50, 25) & 0xFFFFFF, rgba(0, 255, 0, 0));
    EXPECT_EQ(pixel(*image, 100 - 40, 25) & 0xFFFFFF, 0xFFFFFFu);
    int caption = 0;
    for (int y = 15; y < 35; ++y)
        for (int x = 100 - 20; x < 100 + 58; ++x)
            caption += (pixel(*image, x, y) & 0xFFFFFF) == 0xFFFFFFu ? 1 : 0;
    EXPECT_GT(caption, 5) << "the caption right of the icon";
    graphics->present();
}

} // namespace
} // namespace rendertest
