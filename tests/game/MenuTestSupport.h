#pragma once
// Menu screens and widgets on the loaded game: a blank menu screen pushed on
// the game's context manager over whatever loading left on top, the mouse
// moved and pressed through the input service's window entry points (menu
// units: origin at the view's centre, y up), keys held in the input service's
// event list, and frames written into the build folder. Also the classic
// game's main menu reached from the loaded game, with keys from scripted
// devices.

#include <gtest/gtest.h>

#include "engine/platform/CodeEvent.h"
#include "engine/platform/VekGraphics.h"
#include "engine/platform/VekInput.h"
#include "engine/render/gui/ContextManager.h"
#include "engine/render/Renderable.h"
#include "engine/render/gui/MenuScreenContext.h"
#include "game/ContextClassicGame.h"
#include "game/ContextMainClassic.h"
#include "host/input/InputDevices.h"
#include "tests/game/GameTestSupport.h"
#include "tests/platform/InputTestFixture.h"

namespace menutest {

class MenuFixture : public gametest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        // No window here: the mouse's window pixels show the 640 x 480 view one
        // to one.
        VekInput::viewportSource = &VekInput::standardViewport;
        startGame();
        ASSERT_TRUE(loadAll());
        ASSERT_EQ(viewWidth(), 640);
        ASSERT_EQ(viewHeight(), 480);
        vek->input->setInputMode(1);
        vek->input->setMouseCapture(false);
    }

    void TearDown() override {
        GameFixture::TearDown();
        VekInput::viewportSource = &VekInput::engineViewport;
    }

    ContextManager& manager() { return *game->contextManager; }
    Context* top() { return dynamic_cast<Context*>(manager().lastChild); }

    // A blank menu screen on top of the stack after one frame.
    MenuScreenContext* pushBlankScreen() {
        auto* screen = new MenuScreenContext;
        screen->bDeleteWhenClosed = 1;
        manager().push(screen);
        tick();
        return screen;
    }
    // Pushes a screen and runs one frame, so that it is the active top.
    template <class Screen>
    Screen* show(Screen* screen) {
        manager().push(screen);
        tick();
        return screen;
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) {
            tick();
        }
    }

    // The view's size in pixels.
    static int viewWidth() { return vek->graphics->gameWidth; }
    static int viewHeight() { return vek->graphics->gameHeight; }
    // The mouse at the window pixel of a menu point.
    static void moveTo(float x, float y) {
        VekInput& in = *vek->input;
        if (in.awaitingWarp != 0) {
            in.onMouseMove(in.warpTarget[0], in.warpTarget[1]); // the cursor arrives where it was sent
        }
        vek->input->onMouseMove(int(float(viewWidth()) / 2.0f + x), int(float(viewHeight()) / 2.0f - y));
    }
    // A full click (press frame, release frame) at a menu point.
    void clickAt(float x, float y) {
        moveTo(x, y);
        tick();
        vek->input->onMouseButtonDown(0);
        tick();
        vek->input->onMouseButtonUp(0);
        tick();
    }
    void pressAt(float x, float y) {
        moveTo(x, y);
        tick();
        vek->input->onMouseButtonDown(0);
        tick();
    }
    void release() {
        vek->input->onMouseButtonUp(0);
        tick();
    }
    // A click on a menu item's centre.
    void clickItem(const Renderable* item) { clickAt(item->worldMatrix.at(3, 0), item->worldMatrix.at(3, 1)); }

    // A key record as the poll leaves it while the key is held; the next poll
    // drops it unless the test adds it again.
    static CodeEvent* holdKey(std::int32_t code) {
        auto* e = new CodeEvent();
        e->code = code;
        e->pressed = 1;
        e->fired = 1;
        vek->input->codeEvents.addChild(e);
        return e;
    }
};

// The main menu on top once the screens loading left (maker's logo, intro)
// are closed; keys come from scripted devices.
class ClassicMenuFixture : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        host::setInputDevices(&devices);
        for (int i = 0; i < 10 && menu() == nullptr; ++i) {
            top()->bFinished = 1;
            ticks(2);
        }
        ASSERT_NE(menu(), nullptr);
    }
    void TearDown() override {
        MenuFixture::TearDown();
        host::setInputDevices(nullptr);
    }

    ContextMainClassic* menu() { return dynamic_cast<ContextMainClassic*>(top()); }
    ContextClassicGame* screen() { return dynamic_cast<ContextClassicGame*>(top()); }

    // The menu's start: the screen is on top and the title begins.
    ContextClassicGame* open() {
        menu()->startGame();
        ticks(2);
        return screen();
    }
    // A key's press frame, then its release frame.
    void press(std::uint8_t key) {
        devices.setVirtualKey(key, true);
        tick();
        devices.setVirtualKey(key, false);
        tick();
    }

    inputtest::ScriptedDevices devices;
};

} // namespace menutest
