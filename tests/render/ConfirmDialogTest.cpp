// The confirm dialog pushed on the context manager over a menu screen: its
// layout in 48-unit cells, its answer, key and pointer navigation between its
// buttons, and the picture of it over the menu beneath.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/render/font/TextLabel.h"
#include "engine/render/gui/ConfirmDialog.h"
#include "engine/render/gui/MenuBox.h"
#include "engine/render/gui/MenuButton.h"
#include "engine/render/gui/MenuScreenContext.h"
#include "engine/render/gui/ModalBackdrop.h"
#include "engine/render/gui/RenderableParagraph2.h"
#include "engine/text/TextKeys.h"
#include "tests/render/GuiFixture.h"
#include "tests/render/PngFile.h"

namespace rendertest {
namespace {

constexpr std::int32_t kEnter = 28, kRight = 205;

class ConfirmDialogTest : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        startManager();
        menu = new MenuScreenContext();
        for (int i = 0; i < 3; ++i) {
            auto* b = new MenuButton(0.0f, 120.0f - 100.0f * float(i), 0.0f);
            b->setContent(240, 44, i == 0 ? U"Start" : i == 1 ? U"Options" : U"Quit",
                          static_cast<Skin*>(resources.find(U"ui-icons32x32:3", true)), 0);
            menu->addChild(b);
        }
        manager->push(menu);
        frame();
    }

    void TearDown() override {
        image.reset();
        GuiFixture::TearDown();
    }

    ConfirmDialog* open(const VString& first, const VString& second, const VString& title = U"") {
        auto* d = new ConfirmDialog();
        d->message = U"Are you sure?";
        d->title = title;
        d->firstCaption = first;
        d->secondCaption = second;
        d->pResult = &answer;
        d->build();
        manager->push(d);
        return d;
    }

    void clickAt(const Vec3f& at) {
        pointAt(at.x, at.y);
        PointerTracker* t = press();
        frame();
        release(t);
        frame();
    }

    MemoryImageFile* drawn() {
        EXPECT_TRUE(graphics->beginFrame());
        manager->render();
        image = capture();
        graphics->present();
        return image.get();
    }

    MenuScreenContext* menu = nullptr;
    std::int32_t answer = 7;
    std::unique_ptr<MemoryImageFile> image;
};

TEST_F(ConfirmDialogTest, LaidOutInCells) {
    ConfirmDialog* d = open(U"Yes", U"No");
    EXPECT_EQ(answer, -1) << "written by build";
    EXPECT_EQ(d->bDeleteWhenClosed, 1);
    // Children: backdrop, box, message, the two buttons.
    ASSERT_EQ(d->childCount, 5);
    auto* backdrop = dynamic_cast<ModalBackdrop*>(d->firstChild);
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->mode, ModalBackdrop::kModeVeilAndCircle);
    auto* box = dynamic_cast<MenuBox*>(d->childAt(1));
    auto* text = dynamic_cast<RenderableParagraph2*>(d->childAt(2));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(text, nullptr);
    // A one-line message: 192 wide, six columns with the margins, four rows.
    EXPECT_EQ(text->wrapWidth, 192.0f);
    EXPECT_EQ(box->width, 288);
    EXPECT_EQ(box->height, 192);
    EXPECT_EQ(box->color, GUIcolors.baseDark);
    EXPECT_EQ(text->textColor, GUIcolors.accent);
    EXPECT_EQ(text->position, (Vec3f{0, 24, 0})) << "240 mod 48 is 0; 24 above the box's centre";
    ASSERT_NE(d->pFirstButton, nullptr);
    ASSERT_NE(d->pSecondButton, nullptr);
    EXPECT_EQ(d->pFirstButton->width, 140);
    EXPECT_EQ(d->pFirstButton->position, (Vec3f{-72, -72, 0}));
    EXPECT_EQ(d->pSecondButton->position, (Vec3f{72, -72, 0}));
    EXPECT_EQ(d->pFirstButton->icon->pSkin, resources.find(U"ui-icons32x32:2", true));
    EXPECT_EQ(d->pSecondButton->icon->pSkin, resources.find(U"ui-icons32x32:3", true));
    EXPECT_EQ(d->bCloseOnAnyInput, 0);
}

TEST_F(ConfirmDialogTest, TitleAndButtonCounts) {
    // A title adds a row; its label sits in the top row, m units in.
    ConfirmDialog* titled = open(U"Yes", U"No", U"Reset");
    auto* box = static_cast<MenuBox*>(titled->childAt(1));
    EXPECT_EQ(box->height, 192) << "a line, a title row and a button row: still the minimum of four rows";
    auto* heading = dynamic_cast<TextLabel*>(titled->childAt(3));
    ASSERT_NE(heading, nullptr);
    const int m = (48 - fonts[1]->height) / 2;
    EXPECT_EQ(heading->position, (Vec3f{-144.0f + float(m), 72.0f, 0.0f}));
    EXPECT_EQ(heading->flags, 17u);
    EXPECT_EQ(heading->color, GUIcolors.flashPanel);
    EXPECT_EQ(heading->maxWidth, 284 - 2 * m);
    EXPECT_EQ(static_cast<RenderableParagraph2*>(titled->childAt(2))->position.y, 0.0f);
    manager->lastChild->destroy();

    // Only the second caption: one button, the first caption and the check
    // mark, answering 0.
    ConfirmDialog* one = open(U"", U"Keep");
    ASSERT_NE(one->pFirstButton, nullptr);
    EXPECT_EQ(one->pSecondButton, nullptr);
    EXPECT_EQ(one->pFirstButton->caption, nullptr);
    EXPECT_EQ(one->pFirstButton->width, 284);
    EXPECT_EQ(one->pFirstButton->icon->pSkin, resources.find(U"ui-icons32x32:2", true));
    frame();
    clickAt(one->pFirstButton->position);
    EXPECT_EQ(answer, 0);

    // No caption: no button, any press closes it.
    frame();
    ConfirmDialog* none = open(U"", U"");
    EXPECT_EQ(none->childCount, 3);
    EXPECT_EQ(none->bCloseOnAnyInput, 1);
    frame();
    clickAt(Vec3f{200, 200, 0});
    EXPECT_EQ(manager->lastChild, menu);
    EXPECT_EQ(answer, -1);
}

TEST_F(ConfirmDialogTest, AnswerLandsInTheOpenersIntegerAndTheDialogCloses) {
    for (int button : {0, 1}) {
        ConfirmDialog* d = open(U"Yes", U"No");
        frame();
        EXPECT_EQ(manager->pTop, d);
        EXPECT_EQ(answer, -1) << "until answered";
        clickAt((button == 0 ? d->pFirstButton : d->pSecondButton)->position);
        EXPECT_EQ(answer, button);
        frame();
        EXPECT_EQ(manager->lastChild, menu) << "closed and deleted by the manager";
        EXPECT_EQ(menu->bFinished, 0) << "a pushed dialog closes only itself";
    }
    // Without an answer target it still closes.
    ConfirmDialog* d = open(U"Yes", U"No");
    d->pResult = nullptr;
    frame();
    clickAt(d->pFirstButton->position);
    frame();
    EXPECT_EQ(manager->lastChild, menu);
}

TEST_F(ConfirmDialogTest, KeysAndPointerMoveBetweenTheButtons) {
    // Under key navigation the dialog opens with the pointer on the first
    // button; Right moves it to the second, Enter chooses it.
    poll(*manager);
    pressKey(kRight);
    manager->tick(0.0, 0.0);
    ASSERT_EQ(manager->navigationMode, ContextManager::kKeyNavigation);
    ConfirmDialog* d = open(U"Yes", U"No");
    frame(); // activated: the pointer goes to the top middle and snaps
    frame();
    EXPECT_EQ(focus->hovered.get(), d->pFirstButton) << "equally near, published first";
    poll(*manager);
    pressKey(kRight);
    manager->tick(0.0, 0.0);
    frame();
    EXPECT_EQ(focus->hovered.get(), d->pSecondButton);
    // The menu's buttons beneath are out of reach: Right again stays.
    poll(*manager);
    pressKey(kRight);
    manager->tick(0.0, 0.0);
    frame();
    EXPECT_EQ(focus->hovered.get(), d->pSecondButton);
    poll(*manager);
    pressKey(kEnter);
    manager->tick(0.0, 0.0);
    frame();
    frame();
    EXPECT_EQ(answer, 1);

    // The backdrop covers the menu: its buttons are not hovered.
    ConfirmDialog* again = open(U"Yes", U"No");
    frame();
    pointAt(0, 220);
    frame();
    EXPECT_EQ(focus->hovered.get(), again->firstChild) << "the backdrop wins the pointer";
    pointAt(again->pSecondButton->position.x, again->pSecondButton->position.y);
    frame();
    EXPECT_EQ(focus->hovered.get(), again->pSecondButton);
}

// The back action on a screen that asks first: the real dialog with the
// texts of CONFIRM, YES and NO; Yes closes the dialog and the screen beneath
// together, No and Escape only the dialog.
TEST_F(ConfirmDialogTest, ManagersBackActionAsksWithTheDialog) {
    auto* asking = new MenuScreenContext();
    asking->bConfirmClose = 1;
    asking->bDeleteWhenClosed = 1;
    manager->push(asking);
    frame();
    auto escape = [this] {
        poll(*manager);
        pressKey(1);
        manager->tick(0.0, 0.0);
    };
    escape();
    auto* dialog = dynamic_cast<ConfirmDialog*>(manager->lastChild);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(asking->bFinished, 0) << "open until the answer";
    EXPECT_EQ(dialog->message, VString(table->text(TextKey::CONFIRM)));
    EXPECT_EQ(dialog->message, VString(U"Are you sure?"));
    EXPECT_EQ(dialog->firstCaption, VString(table->text(TextKey::YES)));
    EXPECT_EQ(dialog->secondCaption, VString(table->text(TextKey::NO)));
    EXPECT_EQ(dialog->pResult, &manager->confirmAnswer);
    frame();
    ASSERT_EQ(manager->pTop, dialog);

    // No: the dialog goes, the answer stays 1.
    clickAt(dialog->pSecondButton->position);
    frame();
    EXPECT_EQ(manager->pTop, asking);
    EXPECT_EQ(manager->confirmAnswer, 1);

    // Escape on the dialog: it closes with no answer.
    escape();
    dialog = static_cast<ConfirmDialog*>(manager->lastChild);
    EXPECT_EQ(manager->confirmAnswer, -1);
    frame();
    escape();
    frame();
    EXPECT_EQ(manager->pTop, asking);
    EXPECT_EQ(manager->confirmAnswer, -1);

    // Yes: the dialog and the screen that asked retire together.
    escape();
    dialog = static_cast<ConfirmDialog*>(manager->lastChild);
    frame();
    clickAt(dialog->pFirstButton->position);
    frame();
    EXPECT_EQ(manager->pTop, menu);
    EXPECT_EQ(manager->lastChild, menu);
    EXPECT_EQ(manager->confirmAnswer, -1);

    // With the profile's confirmation off the screen closes at once.
    manager->profile.bConfirmChoices = 0;
    auto* plain = new MenuScreenContext();
    plain->bConfirmClose = 1;
    plain->bDeleteWhenClosed = 1;
    manager->push(plain);
    frame();
    escape();
    EXPECT_EQ(plain->bFinished, 1);
    EXPECT_EQ(manager->lastChild, plain);
}

// The dialog over its backdrop with the menu still visible beneath.
TEST_F(ConfirmDialogTest, DrawnOverTheMenuBeneath) {
    MemoryImageFile* before = drawn();
    const std::uint32_t menuButton = pixel(*before, -110, 120) & 0xFFFFFF;
    ASSERT_NE(menuButton, 0u) << "the menu's first button";

    ConfirmDialog* d = open(U"Yes", U"No");
    frame();
    static_cast<ModalBackdrop*>(d->firstChild)->update(0.0, 0.5); // past the fade-in
    MemoryImageFile* after = drawn();

    // Beneath the veil the menu's button is still there, darker: lighter
    // than the veil over nothing at the mirrored place.
    const std::uint32_t veiled = pixel(*after, -110, 120) & 0xFFFFFF;
    const std::uint32_t bare = pixel(*after, -110, -120) & 0xFFFFFF;
    EXPECT_NE(bare, 0u);
    EXPECT_GT(veiled >> 16, bare >> 16) << std::hex << veiled << " " << bare;
    EXPECT_LT(veiled >> 16, menuButton >> 16);
    // The box in the scheme's dark base colour; the buttons on it.
    const VColor dark = GUIcolors.baseDark;
    EXPECT_EQ(pixel(*after, -130, 60) & 0xFFFFFF, rgba(dark.r, dark.g, dark.b, 0));
    EXPECT_NE(pixel(*after, -72 - 60, -72) & 0xFFFFFF, pixel(*after, -130, 60) & 0xFFFFFF);
    // The message in the accent colour (white) above the box's centre.
    int text = 0;
    for (int y = 10; y < 40; ++y)
        for (int x = -80; x < 80; ++x)
            text += (pixel(*after, x, y) & 0xFFFFFF) == 0xFFFFFFu ? 1 : 0;
    EXPECT_GT(text, 10);
}

// The same scene in the game's own art and font, written to the build folder
// (frames/confirm-dialog-over-menu.png) for a reviewer to look at.
class ConfirmDialogPictureTest : public ConfirmDialogTest {
protected:
    void SetUp() override {
        gameArt = true;
        ConfirmDialogTest::SetUp();
    }
};

TEST_F(ConfirmDialogPictureTest, WrittenToTheBuildFolder) {
    ConfirmDialog* d = open(U"Yes", U"No", U"Quit the game");
    frame();
    static_cast<ModalBackdrop*>(d->firstChild)->update(0.0, 0.5);
    MemoryImageFile* picture = drawn();
    const char* program = std::getenv("VEK_PROGRAM_DIR");
    const std::filesystem::path dir =
        program != nullptr ? std::filesystem::path(program).parent_path() / "frames" : std::filesystem::path("frames");
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "confirm-dialog-over-menu.png";
    ASSERT_TRUE(writePng(file.string(), *picture));
    EXPECT_GT(std::filesystem::file_size(file), 1000u);
    // The box and its buttons are lit; the menu shows dimly beside the box.
    EXPECT_NE(pixel(*picture, 0, 0) & 0xFFFFFF, 0u);
    EXPECT_NE(pixel(*picture, int(d->pFirstButton->position.x), int(d->pFirstButton->position.y)) & 0xFFFFFF, 0u);
}

} // namespace
} // namespace rendertest
