#pragma once
// A running classic game's surroundings on top of the classic fixture: fonts
// behind the four font handles, the text table and the panel image the title
// draws, scripted input, a messenger, a five-row high-score table whose saves
// are counted, and helpers to press keys and run whole frames of the game
// controller. The controllers start as a game screen starts them.

#include <memory>

#include "engine/core/Vek.h"
#include "engine/platform/ButtonEvent.h"
#include "engine/platform/CodeEvent.h"
#include "engine/platform/VekInput.h"
#include "engine/render/Skin.h"
#include "engine/render/font/FontQuad2.h"
#include "engine/text/TextTable.h"
#include "game/classic/HighScoreEntry.h"
#include "game/classic/Messenger.h"
#include "game/classic/ResourceHandle.h"
#include "tests/game/ClassicFixture.h"
#include "tests/platform/InputTestFixture.h"

namespace classictest {

class ClassicPlayFixture : public ClassicFixture {
protected:
    void SetUp() override {
        ClassicFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        for (int i = 0; i < 4; ++i) {
            fonts[i] = std::make_unique<FontQuad2>(U"[classic]");
            fonts[i]->addProviderGDI(10 + 4 * i, 0);
            fonts[i]->init();
        }
        state.fontTinyHandle->resource = fonts[0].get();
        state.fontSmallHandle->resource = fonts[1].get();
        state.fontMediumHandle->resource = fonts[2].get();
        state.fontLargeHandle->resource = fonts[3].get();
        auto* panel = new Texture(U"gfx/gui/panel-simple.tga", vek->hq2x_ui, 0);
        add(U"ui-panel-simple", panel);
        resources.add(U"ui-panel-simple:2", panel->skins[2]);
        table = std::make_unique<TextTable>();
        table->selectTextSet(0);
        vek->textTable = table.get();

        host::setInputDevices(&devices);
        inputtest::scriptedViewport() = PointerViewport();
        VekInput::viewportSource = &inputtest::readScriptedViewport;
        input = std::make_unique<VekInput>();
        vek->input = input.get();
        input->setInputMode(0);

        for (int i = 0; i < 5; ++i) {
            rows[i].name.assign(U"empty");
            rows[i].score = 100000 - 10000 * i;
        }
        profile.highScores = rows;
        profile.saveProfile = [this] { ++saves; };
        messenger = std::make_unique<Messenger>();
        state.messenger = messenger.get();
        state.gameController = new GameController();
    }

    void TearDown() override {
        delete state.gameController;
        state.gameController = nullptr;
        state.messenger = nullptr;
        messenger.reset();
        vek->input = nullptr;
        input.reset();
        VekInput::viewportSource = &VekInput::engineViewport;
        host::setInputDevices(nullptr);
        vek->textTable = nullptr;
        table.reset();
        for (auto& font : fonts) {
            font.reset();
        }
        ClassicFixture::TearDown();
    }

    // An input code that goes down in the next frame.
    void press(int code) {
        auto* event = new CodeEvent();
        event->code = code;
        event->pressed = 1;
        event->held = 1;
        input->codeEvents.appendChild(event);
    }
    void click(int button) {
        auto* event = new ButtonEvent(button);
        event->justPressed = 1;
        event->down = 1;
        input->buttonEvents.appendChild(event);
    }
    // Frames of the game as the game screen runs them; the inputs pressed
    // before count in the first frame only.
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) {
            ++vek->frameNumber;
            controller().process();
            messenger->process();
            input->codeEvents.deleteChildren();
            input->buttonEvents.deleteChildren();
        }
    }
    // Frames until the condition holds (at most `limit`); the count run.
    template <typename Condition>
    int framesUntil(Condition done, int limit = 5000) {
        int n = 0;
        while (!done() && n < limit) {
            frames();
            ++n;
        }
        return n;
    }

    std::unique_ptr<FontQuad2> fonts[4];
    std::unique_ptr<TextTable> table;
    inputtest::ScriptedDevices devices;
    std::unique_ptr<VekInput> input;
    std::unique_ptr<Messenger> messenger;
    HighScoreEntry rows[5];
    int saves = 0;
};

}  // namespace classictest
