// Every screen of the program drawn at a fixed moment of the injected clock and
// compared with its reference picture in tests/golden/classic/: the intro's
// animation, logos and story, the title with the high-score table, two players
// in play with their HUDs, the name entry, the quit question, the three closing
// screens and the error box of a start without the archive. One run of the
// program serves the whole table.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "classic/game/GameController.h"
#include "classic/game/HighScoreEditor.h"
#include "classic/game/HighScoreFile.h"
#include "classic/game/Player.h"
#include "classic/engine/Surface.h"
#include "classic/game/WaveController.h"
#include "host/ddraw/DirectDrawSurface.h"
#include "host/win32/MessageBox.h"
#include "host/win32/MessageBoxPicture.h"
#include "tests/classic/GameFixture.h"
#include "tests/golden/GoldenImage.h"

namespace {

using namespace classic;

constexpr int dikEscape = 1, dikQ = 16, dikW = 17, dikA = 30, dikD = 32, dikLeftShift = 42, dikRightShift = 54;
constexpr int dikRightArrow = 205;

// The window's picture as 8-bit RGB, each 5- or 6-bit channel spread over 0..255.
golden::Picture pictureOf(const host::DirectDrawSurface& surface) {
    golden::Picture p = golden::blankPicture(surface.width(), surface.height());
    const bool is565 = surface.format().dwGBitMask == 0x07E0;
    const auto spread = [](std::uint32_t v, int bits) { return std::uint8_t(v * 255 / ((1u << bits) - 1)); };
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const std::uint16_t v = surface.pixel(x, y);
            std::uint8_t* o = p.at(x, y);
            o[0] = is565 ? spread(v >> 11, 5) : spread((v >> 10) & 0x1F, 5);
            o[1] = is565 ? spread((v >> 5) & 0x3F, 6) : spread((v >> 5) & 0x1F, 5);
            o[2] = spread(v & 0x1F, 5);
        }
    }
    return p;
}

// A message box's picture (0x00RRGGBB words) as 8-bit RGB.
golden::Picture pictureOf(const host::MessageBoxPicture& box) {
    golden::Picture p = golden::blankPicture(box.width(), box.height());
    const std::vector<std::uint32_t> words = box.draw(0);
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const std::uint32_t v = words[std::size_t(y) * std::size_t(p.width) + std::size_t(x)];
            std::uint8_t* o = p.at(x, y);
            o[0] = std::uint8_t(v >> 16);
            o[1] = std::uint8_t(v >> 8);
            o[2] = std::uint8_t(v);
        }
    }
    return p;
}

// Rows taken at moments of a sequence that runs by itself (the intro, the
// closing screens): each when the injected clock first reaches its time after
// the sequence began, at a read of the keyboard, which every frame and every
// step of a wait does. A row may be taken at more than one moment.
struct Moment {
    std::int32_t ms;
    const char* row;
};

class ClassicGoldenFrames : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        if (IsSkipped())
            return;
        // The blinking texts follow the frame count, which earlier tests of the binary moved on.
        display().frameCount = 0;
        display().lastFrameStart = 0;
    }
    void TearDown() override {
        keys().beforeRead = nullptr;
        GameFixture::TearDown();
    }

    void check(const std::string& row) { table.check(row, pictureOf(*display().front->dds)); }

    // Takes the moments' rows while `sequence` runs; a moment the sequence
    // never reached fails its row. Returns how long the sequence lasted.
    std::int32_t atMoments(const std::vector<Moment>& moments, const std::function<void()>& sequence) {
        const std::int32_t start = clock_;
        std::size_t next = 0;
        keys().beforeRead = [&] {
            for (; next < moments.size() && clock_ - start >= moments[next].ms; ++next) {
                SCOPED_TRACE("at " + std::to_string(moments[next].ms) + " ms");
                check(moments[next].row);
            }
        };
        sequence();
        keys().beforeRead = nullptr;
        for (; next < moments.size(); ++next)
            ADD_FAILURE() << "row \"" << moments[next].row << "\": the sequence ended after " << clock_ - start
                          << " ms, before " << moments[next].ms << " ms";
        return clock_ - start;
    }

    golden::Table table{golden::sourceFolder() / "tests/golden/classic",
                        buildFolder() / "golden-failures/classic"};
};

// The game from the title to the quit question, acting at every read of the
// keyboard on what the game shows, and taking its rows on the way.
class TwoPlayerScript {
public:
    enum Phase { title, joining, playing, typing, finishing, asking, done };

    TwoPlayerScript(GameKeys& keys, std::function<void(const std::string&)> check)
        : keys_(keys), check_(std::move(check)) {}

    void act() {
        GameController* g = Form1->gameController;
        if (g == nullptr || !keys_.queued.empty())
            return;
        if (++polls > 20000) { // a script gone wrong fails the test rather than hanging it
            Form1->quit = 1;
            return;
        }
        switch (phase) {
        case title:
            if (g->state == GameController::title && g->titleCounter == 30) {
                check_("title-high-scores");
                press({dikLeftShift, dikRightShift}); // both fire keys: both players join
                phase = joining;
            }
            break;
        case joining:
            // The fighters part: the first to the left, the second to the right.
            keys_.held = ++steering <= 25 ? std::set<int>{dikA, dikRightArrow} : std::set<int>{};
            if (g->waveController != nullptr && g->waveController->state == WaveController::inProgress &&
                g->waveController->timeInState == 40) {
                check_("play-two-players");
                // A score for the first player that makes the table, one for the second that does not.
                g->players[0]->score = 12340;
                g->players[1]->score = 50;
                g->players[0]->lives = 0;
                g->players[1]->lives = 0;
                phase = playing;
            }
            break;
        case playing:
            if (g->state == GameController::highScoreEntry && g->editorLayer->children.head != nullptr) {
                // a, right twice, c, right twice, e.
                for (const std::set<int>& k : {std::set<int>{dikLeftShift}, {dikD}, {dikD}, {dikLeftShift}, {dikD},
                                               {dikD}, std::set<int>{dikLeftShift}})
                    press(k);
                phase = typing;
            }
            break;
        case typing:
            if (auto* editor = static_cast<HighScoreEditor*>(g->editorLayer->children.head);
                editor != nullptr && editor->name == "ace") {
                check_("name-entry");
                press({dikW});         // from the top row up to the bottom row: "end"
                press({dikLeftShift}); // ... and done
                phase = finishing;
            }
            break;
        case finishing:
            if (g->state == GameController::title && g->titleCounter > 10) {
                press({dikEscape});
                phase = asking;
            }
            break;
        case asking:
            // The question waits for a key: the first read with nothing queued is its wait.
            check_("quit-question");
            keys_.queued.push_back({dikQ});
            phase = done;
            break;
        default:
            break;
        }
    }

    Phase phase = title;
    int polls = 0;
    int steering = 0;

private:
    void press(const std::set<int>& k) {
        keys_.queued.push_back(k);
        keys_.queued.push_back({});
    }

    GameKeys& keys_;
    std::function<void(const std::string&)> check_;
};

TEST_F(ClassicGoldenFrames, EveryScreenMatchesItsReferencePicture) {
    WorkingFolder here(scoreFolder);
    std::string names[5] = {"empty", "empty", "empty", "empty", "empty"};
    std::int32_t scores[5] = {500, 400, 300, 200, 100};
    std::string error;
    ASSERT_TRUE(HighScoreFile::write(GameController::scoreFileName, names, scores, error)) << error;

    // The intro: the opening animation, two of the logo pictures and the story. Each story row
    // is the first frame of a text or a balloon (the story runs at 38 ms a frame from 18.94 s):
    // one that came a frame later would be missing from it.
    atMoments({{600, "intro-animation"},
               {4500, "intro-logo-presents"},
               {16000, "intro-logo-game"},
               {18940 + 100 * 38, "intro-story-long-ago"},
               {18940 + 300 * 38, "intro-story-invasion"},
               {18940 + 731 * 38, "intro-story-light-years"},
               {18940 + 1122 * 38, "intro-story-fries"},
               {18940 + 1222 * 38, "intro-story-last-balloon"}},
              [] { form().playIntro(); });
    display().children.deleteAll();
    display().scrollY_ = 0;

    ASSERT_TRUE(form().startGame());
    TwoPlayerScript script(keys(), [this](const std::string& row) { check(row); });
    keys().beforeRead = [&script] { script.act(); };
    form().mainLoop();
    keys().beforeRead = nullptr;
    EXPECT_EQ(script.phase, TwoPlayerScript::done) << "after " << script.polls << " reads of the keyboard";
    EXPECT_EQ(form().quit, 1);
    display().children.deleteAll(); // the end of the run writes the table, here in the score folder

    // The closing screens, each at its last moment and the next one's first: a screen shown a
    // moment too long or too short fails a row; the last one ends the program after 60 s.
    const std::int32_t closing = atMoments({{9900, "closing-1-high-score-tables"},
                                            {10000, "closing-2-sequel"},
                                            {19900, "closing-2-sequel"},
                                            {20000, "closing-3-address"},
                                            {79900, "closing-3-address"}},
                                           [] { form().showClosingScreens(); });
    EXPECT_EQ(closing, 80000) << "the closing screens' 10, 10 and 60 seconds";

    // Started from a folder without the archive: the box the player sees, laid out for the
    // program's 640 x 480 screen as its window shows it.
    std::vector<host::MessageBoxRecord> boxes;
    host::setMessageBoxObserver([&boxes](const host::MessageBoxRecord& box) {
        boxes.push_back(box);
        return host::IDOK;
    });
    display().terminate = [](int) {};
    {
        const std::filesystem::path empty = scoreFolder / "without-archive";
        std::filesystem::create_directories(empty);
        WorkingFolder there(empty);
        ::testing::internal::CaptureStderr();
        EXPECT_THROW(display().fileManager().open("Vornak.dat"), std::runtime_error);
        ::testing::internal::GetCapturedStderr();
    }
    host::setMessageBoxObserver(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    const host::MessageBoxPicture box(boxes[0].caption, boxes[0].text, boxes[0].flags, 640, 480);
    ASSERT_TRUE(box.usable()) << "the system font";
    table.check("error-box", pictureOf(box));

    table.finish();
}

} // namespace
