// Menu items on a screen of the context manager: pointer presses and
// releases, the two ways of confirming, colours and layers, and what they
// draw.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/EngineEvent.h"
#include "engine/core/VekException.h"
#include "engine/render/font/TextLabel.h"
#include "engine/render/gui/ItemConfirmDialog.h"
#include "engine/render/gui/MenuButton.h"
#include "engine/render/gui/MenuCallout.h"
#include "engine/render/gui/MenuItem.h"
#include "engine/render/gui/MenuScreenContext.h"
#include "engine/text/TextKeys.h"
#include "tests/render/GuiFixture.h"
#include "tests/render/PngFile.h"

namespace rendertest {
namespace {

class MenuItemTest : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        startManager();
        screen = new MenuScreenContext();
        manager->push(screen);
    }

    MenuItem* item(float x, float y) {
        auto* i = new MenuItem(x, y, 0.0f);
        i->setPanel(100, 40, 1, 3);
        screen->addChild(i);
        return i;
    }

    // A press and a release at a view point over two frames.
    void click(float x, float y) {
        pointAt(x, y);
        PointerTracker* tracker = press();
        frame();
        release(tracker);
        frame();
    }

    MenuCallout* callout() const {
        for (BasicLink* node = screen->firstChild; node != nullptr; node = node->next)
            if (auto* c = dynamic_cast<MenuCallout*>(node); c != nullptr && c->pendingDelete == 0)
                return c;
        return nullptr;
    }

    template <class T>
    T* childOf(VekBase& parent) const {
        for (BasicLink* node = parent.firstChild; node != nullptr; node = node->next)
            if (auto* c = dynamic_cast<T*>(node); c != nullptr && c->pendingDelete == 0)
                return c;
        return nullptr;
    }

    MenuScreenContext* screen = nullptr;
};

TEST_F(MenuItemTest, PressAndReleaseOnTheItemActivates) {
    MenuItem* a = item(0, 0);
    pointAt(0, 0);
    PointerTracker* tracker = press();
    frame();
    EXPECT_EQ(tracker->claimedBy, a) << "the press belongs to the item";
    EXPECT_FLOAT_EQ(a->flash, 1.0f);
    EXPECT_EQ(a->bActivated, 0);
    release(tracker);
    frame();
    EXPECT_EQ(a->bActivated, 1);
    EXPECT_EQ(a->selectCount, 0);
    // The flash fades out in a quarter of a second.
    a->update(0.0, 0.125);
    EXPECT_FLOAT_EQ(a->flash, 0.5f);
    a->update(0.0, 0.125);
    EXPECT_FLOAT_EQ(a->flash, 0.0f);
}

TEST_F(MenuItemTest, ADraggedPressSelectsNothing) {
    MenuItem* a = item(-100, 0);
    MenuItem* b = item(100, 0);
    pointAt(-100, 0);
    PointerTracker* tracker = press();
    frame();
    pointAt(100, 0);
    frame();
    release(tracker);
    frame();
    EXPECT_EQ(focus->hovered.get(), b);
    EXPECT_EQ(a->bActivated, 0);
    EXPECT_EQ(b->bActivated, 0) << "A's claim keeps B from reacting";
    EXPECT_FLOAT_EQ(b->flash, 0.0f);
}

TEST_F(MenuItemTest, DisabledAndPassiveItems) {
    MenuItem* a = item(0, 0);
    a->bDisabled = 1;
    a->addCaption(U"Off", 4, 0.0f);
    click(0, 0);
    EXPECT_EQ(a->bActivated, 0) << "a disabled item ignores the selection";
    EXPECT_EQ(a->color, GUIcolors.disabledPanel);
    EXPECT_EQ(a->pCaption->color, GUIcolors.disabledPanel);
    EXPECT_EQ(a->contentColor, GUIcolors.disabledContent);

    a->bDisabled = 0;
    a->bPassive = 1;
    PointerTracker* tracker = press();
    frame();
    EXPECT_EQ(tracker->claimedBy, nullptr) << "a passive item never claims the pointer";
    release(tracker);
    frame();
    EXPECT_EQ(a->bActivated, 0);
}

TEST_F(MenuItemTest, TwoStepConfirmationThroughTheCallout) {
    MenuItem* a = item(0, 0);
    a->bNeedsConfirm = 1;
    a->pHintHost = screen;
    const VString hint = U"\n\x1E{small}" + VString(table->text(TextKey::SELECTAGAINTOCONFIRM)) + U"\x1E{/small}";

    // The first selection asks: a callout above the item, with the hint.
    click(0, 0);
    EXPECT_EQ(a->bActivated, 0);
    EXPECT_EQ(a->selectCount, 1);
    MenuCallout* shown = callout();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(a->calloutRef.get(), shown);
    EXPECT_EQ(shown->paragraph.text, VString(table->text(TextKey::CONFIRM)) + hint);
    EXPECT_EQ(shown->color, MenuItem::kCalloutPanel);
    EXPECT_FLOAT_EQ(shown->position.y - shown->pSkin->origin.y, 20.0f + shown->textHeight * 0.5f)
        << "above the item, arrow down at its top edge";
    EXPECT_EQ(manager->profile.selectAgainHints, 1);

    // The second activates and removes the callout.
    click(0, 0);
    EXPECT_EQ(a->bActivated, 1);
    EXPECT_EQ(a->selectCount, 0);
    EXPECT_EQ(callout(), nullptr);
    a->bActivated = 0;

    // Leaving the item in between cancels.
    click(0, 0);
    ASSERT_NE(callout(), nullptr);
    pointAt(200, 200);
    frame();
    EXPECT_EQ(a->selectCount, 0);
    EXPECT_EQ(callout(), nullptr);
    click(0, 0);
    EXPECT_EQ(a->bActivated, 0) << "a fresh first selection";

    // After three hints the prompt stands alone.
    ASSERT_EQ(manager->profile.selectAgainHints, 3);
    pointAt(200, 200);
    frame();
    click(0, 0);
    ASSERT_NE(callout(), nullptr);
    EXPECT_EQ(callout()->paragraph.text, VString(table->text(TextKey::CONFIRM)));

    // With the profile's confirmation off the first selection activates.
    manager->profile.bConfirmChoices = 0;
    pointAt(200, 200);
    frame();
    click(0, 0);
    EXPECT_EQ(a->bActivated, 1);
}

TEST_F(MenuItemTest, ConfirmationWithADialog) {
    MenuItem* a = item(0, 100);
    a->bNeedsConfirm = 1;
    a->bConfirmWithDialog = 1;
    a->pHintHost = screen;
    a->dialogFirstCaption = U"Reset";
    a->dialogSecondCaption = U"Keep";
    click(0, 100);
    auto* dialog = childOf<ItemConfirmDialog>(*screen);
    ASSERT_NE(dialog, nullptr) << "appended to the host, not pushed";
    EXPECT_EQ(manager->lastChild, screen);
    EXPECT_EQ(a->dialogResult, -1);
    ASSERT_NE(dialog->pFirstButton, nullptr);

    // The first button answers 0; the item activates at its next update.
    const Vec3f first = dialog->pFirstButton->position;
    click(first.x, first.y);
    EXPECT_EQ(a->dialogResult, 0);
    EXPECT_EQ(a->bActivated, 0);
    frame();
    EXPECT_EQ(a->dialogResult, -1) << "taken by the item";
    EXPECT_EQ(a->bActivated, 1);
    frame();
    EXPECT_EQ(childOf<ItemConfirmDialog>(*screen), nullptr) << "the finished dialog is gone";

    // The second button: no activation, the answer stays 1.
    a->bActivated = 0;
    click(0, 100);
    dialog = childOf<ItemConfirmDialog>(*screen);
    ASSERT_NE(dialog, nullptr);
    const Vec3f second = dialog->pSecondButton->position;
    click(second.x, second.y);
    frame();
    frame();
    EXPECT_EQ(childOf<ItemConfirmDialog>(*screen), nullptr);
    EXPECT_EQ(a->dialogResult, 1);
    EXPECT_EQ(a->bActivated, 0);

    // Escape closes it without an answer, and the screen stays open.
    click(0, 100);
    ASSERT_NE(childOf<ItemConfirmDialog>(*screen), nullptr);
    EXPECT_EQ(a->dialogResult, -1);
    poll(*manager);
    CodeEvent* escape = pressKey(1);
    manager->tick(0.0, 0.0);
    EXPECT_NE(escape->owner, manager.get()) << "the dialog took the key";
    frame();
    frame();
    EXPECT_EQ(childOf<ItemConfirmDialog>(*screen), nullptr);
    EXPECT_EQ(screen->bFinished, 0);
    EXPECT_EQ(a->dialogResult, -1);
    EXPECT_EQ(a->bActivated, 0);

    // An item that goes while its dialog is open takes the dialog's answer
    // target with it: the dialog closes and writes nowhere.
    click(0, 100);
    dialog = childOf<ItemConfirmDialog>(*screen);
    ASSERT_NE(dialog, nullptr);
    delete a;
    EXPECT_EQ(dialog->pResult, nullptr);
    EXPECT_EQ(dialog->bFinished, 1);
    frame();
    frame();
    EXPECT_EQ(childOf<ItemConfirmDialog>(*screen), nullptr);
}

// The dialog's backdrop takes the screen's own items out of key navigation:
// Right from the item goes to the dialog's second button, not to the item
// further right that would score better.
TEST_F(MenuItemTest, KeysReachOnlyTheButtonsOfTheItemsDialog) {
    MenuItem* a = item(0, 100);
    item(250, 100);
    a->bNeedsConfirm = 1;
    a->bConfirmWithDialog = 1;
    a->pHintHost = screen;
    a->dialogFirstCaption = U"Reset";
    a->dialogSecondCaption = U"Keep";
    click(0, 100);
    auto* dialog = childOf<ItemConfirmDialog>(*screen);
    ASSERT_NE(dialog, nullptr);
    for (int i = 0; i < 2; ++i) {
        poll(*manager);
        pressKey(205); // Right
        manager->tick(0.0, 0.0);
    }
    frame();
    EXPECT_EQ(focus->hovered.get(), dialog->pSecondButton);
    EXPECT_EQ(input->mousePosition.x, 320.0f + dialog->pSecondButton->position.x);
}

TEST_F(MenuItemTest, LayersCaptionsAndColours) {
    MenuItem* a = item(0, 0);
    auto* content = new Renderable();
    auto* dim = new Renderable();
    auto* label = new Renderable();
    label->color = VColor{1, 2, 3, 4};
    a->contentLayer.addChild(content);
    a->dimLayer.addChild(dim);
    a->labelLayer.addChild(label);
    frame();
    EXPECT_EQ(a->color, GUIcolors.panel);
    EXPECT_EQ(content->color, GUIcolors.content);
    VColor half = GUIcolors.content;
    half.a = std::uint8_t(half.a / 2);
    EXPECT_EQ(dim->color, half);
    EXPECT_EQ(label->color, (VColor{1, 2, 3, 4}));
    // The layers follow the item.
    a->position = Vec3f{10, 20, 0};
    a->updateTransform();
    EXPECT_EQ(content->worldMatrix.at(3, 0), 10.0f);
    EXPECT_EQ(label->worldMatrix.at(3, 1), 20.0f);

    // Halfway through the flash: halfway to white.
    a->flash = 0.5f;
    a->update(0.0, 0.0);
    EXPECT_EQ(a->color.r, std::uint8_t((255.0f - GUIcolors.panel.r) * 0.5f + GUIcolors.panel.r));

    // New colours reach an existing item.
    const VColor saved = GUIcolors.panel;
    GUIcolors.panel = VColor{9, 9, 9, 9};
    EngineEvent changed;
    changed.kind = GUIcolorScheme::kColorsChangedEvent;
    EXPECT_TRUE(a->onEvent(&changed));
    EXPECT_EQ(a->panel, (VColor{9, 9, 9, 9}));
    GUIcolors.panel = saved;

    // Captions: place 2 on a 100 x 40 panel ends 4 units left of it.
    a->addCaption(U"Left", 2, 0.0f);
    EXPECT_EQ(a->pCaption->flags, 20u);
    EXPECT_EQ(a->pCaption->position, (Vec3f{-54, 0, 0}));
    EXPECT_EQ(fatalText([&] { a->addCaption(U"Again", 0, 0.0f); }),
              "Error: `Assertion failed.` Statement: `???` Function: `???` File: `MenuItem` Line: `343` "
              "Build: `VN1 v2.1hv WIN 32-bit REL DX11`");

    // The inner rectangle of an odd-sized panel.
    MenuItem* odd = item(0, -100);
    odd->setPanel(101, 45, 1, 3);
    EXPECT_EQ(odd->innerRect.left, -48.0f);
    EXPECT_EQ(odd->innerRect.top, 20.0f);
    EXPECT_EQ(odd->innerRect.right, 48.0f);
    EXPECT_EQ(odd->innerRect.bottom, -20.0f);
}

// Drawn: the panel in its colour, white at the peak of a press; the
// callout's green panel above the item after the first of two selections.
TEST_F(MenuItemTest, DrawsTheHighlightAndTheCallout) {
    MenuItem* a = item(0, -100);
    a->bNeedsConfirm = 1;
    a->pHintHost = screen;
    auto drawn = [this] {
        EXPECT_TRUE(graphics->beginFrame());
        manager->render();
        auto image = capture();
        graphics->present();
        return image;
    };
    manager->profile.selectAgainHints = MenuItem::kSelectAgainHints;
    frame();
    auto image = drawn();
    const std::uint32_t idle = pixel(*image, 0, -100);
    const VColor p = GUIcolors.panel;
    // The panel's alpha blends it over black.
    EXPECT_NEAR(double((idle >> 8) & 0xFF), p.g * p.a / 255.0, 1.0) << std::hex << idle;
    EXPECT_NEAR(double((idle >> 16) & 0xFF), p.b * p.a / 255.0, 1.0) << std::hex << idle;
    EXPECT_EQ(pixel(*image, 0, -130) & 0xFFFFFF, 0u) << "nothing under the item";

    pointAt(0, -100);
    PointerTracker* tracker = press();
    frame();
    image = drawn();
    EXPECT_EQ(pixel(*image, 0, -100) & 0xFFFFFF, 0xFFFFFFu) << "white at the press";

    release(tracker);
    frame();
    image = drawn();
    MenuCallout* shown = callout();
    ASSERT_NE(shown, nullptr);
    // The callout's panel, green, fills the area above the item; its arrow
    // reaches down to the item's top edge.
    const int above = -100 + 20 + 10 + int(shown->textHeight) / 2;
    const std::uint32_t green = rgba(96, 192, 0, 0);
    EXPECT_EQ(pixel(*image, -int(shown->textWidth) / 2 - 5, above) & 0xFFFFFF, green);
    EXPECT_EQ(pixel(*image, 0, -100 + 21) & 0xFFFFFF, green) << "the arrow's tip";
    EXPECT_NE(pixel(*image, 20, -100 + 21) & 0xFFFFFF, green) << "beside the arrow";
    int text = 0;
    for (int y = above - 8; y < above + 8; ++y)
        for (int x = -40; x < 40; ++x)
            text += (pixel(*image, x, y) & 0xFFFFFF) == rgba(48, 96, 0, 0) ? 1 : 0;
    EXPECT_GT(text, 5) << "the prompt in the callout's text colour";
}

// The two-step confirmation in the game's own art, written to the build
// folder (frames/menu-item-callout.png) for a reviewer to look at: a button
// after its first selection, with the callout above it.
class MenuItemPictureTest : public MenuItemTest {
protected:
    void SetUp() override {
        gameArt = true;
        MenuItemTest::SetUp();
    }
};

TEST_F(MenuItemPictureTest, CalloutWrittenToTheBuildFolder) {
    auto* quit = new MenuButton(200.0f, -150.0f, 0.0f);
    quit->setContent(140, 44, U"Quit", static_cast<Skin*>(resources.find(U"ui-icons32x32:3", true)),
                     MenuButton::kIconBesideCaption);
    quit->bNeedsConfirm = 1;
    quit->pHintHost = screen;
    screen->addChild(quit);
    click(200.0f, -150.0f);
    ASSERT_NE(callout(), nullptr);
    ASSERT_TRUE(graphics->beginFrame());
    manager->render();
    auto picture = capture();
    graphics->present();
    const char* program = std::getenv("VEK_PROGRAM_DIR");
    const std::filesystem::path dir =
        program != nullptr ? std::filesystem::path(program).parent_path() / "frames" : std::filesystem::path("frames");
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(writePng((dir / "menu-item-callout.png").string(), *picture));
    // The callout's green above the button.
    int green = 0;
    for (int y = -150 + 22; y < -150 + 100; ++y)
        for (int x = 200 - 80; x < 200 + 80; ++x)
            green += ((pixel(*picture, x, y) >> 8) & 0xFF) > 120 && (pixel(*picture, x, y) & 0xFF) < 120 ? 1 : 0;
    EXPECT_GT(green, 2000);
    picture.reset();
}

} // namespace
} // namespace rendertest
