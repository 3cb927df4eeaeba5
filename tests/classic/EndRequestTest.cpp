// Asking the classic program to end (the window's close button, SIGTERM, SIGINT) at any moment of
// its run: whatever runs stops at once, the closing screens are skipped, and the form is torn
// down in its usual order, so that the high-score table is written.

#include <gtest/gtest.h>

#include <SDL.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "classic/TForm1.h"
#include "classic/engine/VekDX.h"
#include "classic/engine/VekFileManager.h"
#include "classic/engine/VekInput.h"
#include "classic/engine/VekListOwner.h"
#include "classic/game/GameController.h"
#include "host/input/DikCodes.h"
#include "host/input/InputDevices.h"
#include "host/input/ScancodeTables.h"
#include "host/vcl/EndRequest.h"
#include "host/win32/MessageQueue.h"
#include "host/win32/Window.h"
#include "tests/classic/GameFixture.h"
#include "tests/classic/KeyboardOnlyDevices.h"
#include "tests/classic/ProgramFolder.h"
#include "tests/classic/SignalCatching.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using classic::GameController;
using classic::TForm1;

enum class Way { closeButton, sigterm, sigint };

// One run of the form's whole program (what its first paint runs) on the generated archive, with
// an injected clock, in a working folder of its own where the high-score table lands.
class ProgramRun {
public:
    explicit ProgramRun(const fs::path& folder) : here_(folder) {
        host::EndRequest::clear();
        host::setInputDevices(&keys);
        form = std::make_unique<TForm1>();
        classic::Form1 = form.get();
        form->display = new classic::VekDX(
            form.get(), 0, 640, 480, 16, [this] { return clock_; },
            [this](std::int32_t ms) {
                if (requested)
                    sleptAfterRequest += ms;
                else if (onSleep)
                    onSleep(ms);
                clock_ += ms;
            });
        form->display->frameTimer.start(TForm1::framePeriodMs);
        form->display->createInput(classic::VekInput::keyboardFlag);
        form->display->fileManager().open(generatedArchive().string());
        form->fontList = new classic::VekListOwner(form->display);
        form->imageList = new classic::VekListOwner(form->display);
        form->soundList = new classic::VekListOwner(form->display);
    }
    ~ProgramRun() {
        destroyForm();
        host::setInputDevices(nullptr);
        // A close left unread must not reach the next run's window, which may get the same ids.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        host::resetMessageQueue();
        host::EndRequest::clear();
    }

    void request(Way way) {
        if (requested)
            return;
        requested = true;
        framesAtRequest = form->display->frameCount;
        switch (way) {
        case Way::closeButton: {
            // What the display reports when the window's close button is pressed.
            SDL_Event event{};
            event.type = SDL_WINDOWEVENT;
            event.window.event = SDL_WINDOWEVENT_CLOSE;
            event.window.windowID = SDL_GetWindowID(host::sdlWindowOf(form->Handle()));
            SDL_PushEvent(&event);
            break;
        }
        case Way::sigterm:
            std::raise(SIGTERM);
            break;
        case Way::sigint:
            std::raise(SIGINT);
            break;
        }
    }

    void destroyForm() {
        form.reset();
        classic::Form1 = nullptr;
    }

    host::EndRequest catching; // before the form, as in the program
    GameKeys keys;
    std::unique_ptr<TForm1> form;
    std::function<void(std::int32_t)> onSleep;
    bool requested = false;
    std::int64_t sleptAfterRequest = 0;
    int framesAtRequest = -1;

private:
    WorkingFolder here_;
    std::int32_t clock_ = 5000;
};

// What the player does until the moment of the request.
enum class Behaviour {
    watchesAnimation, // touches nothing; the request comes at the animation's first frame
    watchesStory,     // touches nothing; the request comes at the story's first frame
    holdsEscape,      // skips the animation and then holds Escape, which shortens no logo picture
    joins,       // taps Escape through the intro, then joins a game at the title
    asksToQuit,  // taps Escape through the intro, then presses Escape at the title
    quits,       // ... and answers the quit question with Q
};

struct Moment {
    const char* name;
    Behaviour player;
    Way way;
};

class EndRequestMoment : public ::testing::TestWithParam<Moment> {
protected:
    void SetUp() override {
        if (generatedArchive().empty())
            GTEST_SKIP() << "no generated Vornak.dat (run a full build)";
        folder_ = buildFolder() / "classic-end-tests" / GetParam().name;
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }

    fs::path folder_;
};

// Plays the moment's player and asks to end once its moment has come.
void script(ProgramRun& run, const Moment& moment) {
    TForm1& form = *run.form;
    run.keys.beforeRead = [&run, &form, moment, reads = 0, lastFrame = -1, joinedAt = -1, askedToQuit = false,
                           readsAfterRequest = 0]() mutable {
        if (!form.assetsLoaded)
            return;
        ++reads;
        if (run.requested) {
            // A run that carries on regardless is wound up by hand, so that it fails rather than
            // hangs: Escape anew on every other poll ends each wait, and the game loop is told to quit.
            if (++readsAfterRequest > 100) {
                form.quit = 1;
                run.keys.held = (reads % 2 == 1) ? std::set<int>{host::DIK_ESCAPE} : std::set<int>{};
            }
            return;
        }
        const int frame = form.display->frameCount;
        const bool sameFrame = frame == lastFrame;
        lastFrame = frame;
        GameController* game = form.gameController;
        switch (moment.player) {
        case Behaviour::watchesAnimation: // the first poll after loading
            run.request(moment.way);
            return;
        case Behaviour::watchesStory: // the display's first frame is the story's
            if (frame == 1)
                run.request(moment.way);
            return;
        case Behaviour::holdsEscape:
            run.keys.held = {host::DIK_ESCAPE};
            return;
        default:
            break;
        }
        if (game == nullptr) {
            // Escape anew on every other poll: the animation, each logo and the story end early.
            run.keys.held = (reads % 2 == 1) ? std::set<int>{host::DIK_ESCAPE} : std::set<int>{};
            return;
        }
        run.keys.held.clear();
        const bool atTitle = game->state == GameController::title && game->titleCounter >= 20;
        if (moment.player == Behaviour::joins) {
            if (joinedAt < 0 && atTitle) {
                run.keys.queued = {{host::DIK_LSHIFT}, {}};
                joinedAt = frame;
            } else if (game->state == GameController::play && frame >= joinedAt + 10) {
                run.request(moment.way);
            }
        } else if (!askedToQuit && atTitle) {
            run.keys.queued = {{host::DIK_ESCAPE}, {}};
            if (moment.player == Behaviour::quits)
                run.keys.queued.push_back({host::DIK_Q});
            askedToQuit = true;
        } else if (askedToQuit && moment.player == Behaviour::asksToQuit && sameFrame) {
            run.request(moment.way); // polled twice in one frame: the question waits for a key
        }
    };
    run.onSleep = [&run, &form, moment](std::int32_t ms) {
        // 100 ms at a time: a skippable wait (a logo picture, a closing screen).
        const bool inWait = ms == 100 && form.assetsLoaded;
        if (moment.player == Behaviour::holdsEscape && inWait)
            run.request(moment.way);
        if (moment.player == Behaviour::quits && inWait && form.quit)
            run.request(moment.way);
    };
}

TEST_P(EndRequestMoment, EndsAtOnceAndTheFormIsDestroyedInOrderWritingTheTable) {
    const Moment& moment = GetParam();
    const fs::path table = folder_ / GameController::scoreFileName;
    {
        ProgramRun run(folder_);
        script(run, moment);
        run.form->runProgram();

        ASSERT_TRUE(run.requested) << "the moment never came";
        EXPECT_TRUE(host::EndRequest::pending());
        EXPECT_EQ(run.sleptAfterRequest, 0) << "something still waited";
        // The frame under way when the question was asked is finished; no other frame runs.
        EXPECT_EQ(run.form->display->frameCount - run.framesAtRequest, moment.player == Behaviour::asksToQuit ? 1 : 0);
        // A request to end answers the quit question: quit.
        EXPECT_EQ(run.form->quit, moment.player == Behaviour::asksToQuit || moment.player == Behaviour::quits ? 1 : 0);
        // The game was made (its end writes the table) and the window outlived the close.
        ASSERT_NE(run.form->gameController, nullptr);
        EXPECT_NE(run.form->messenger, nullptr);
        EXPECT_TRUE(host::IsWindow(run.form->Handle()));
        EXPECT_FALSE(fs::exists(table)) << "written before the form's end";

        run.destroyForm();
    }
    ASSERT_TRUE(fs::exists(table));
    EXPECT_EQ(fs::file_size(table), 100u);
}

INSTANTIATE_TEST_SUITE_P(
    AnyMoment, EndRequestMoment,
    ::testing::Values(Moment{"IntroAnimation", Behaviour::watchesAnimation, Way::closeButton},
                      Moment{"LogoPicture", Behaviour::holdsEscape, Way::sigint},
                      Moment{"Story", Behaviour::watchesStory, Way::sigterm},
                      Moment{"Play", Behaviour::joins, Way::closeButton},
                      Moment{"QuitQuestion", Behaviour::asksToQuit, Way::sigterm},
                      Moment{"ClosingScreen", Behaviour::quits, Way::sigint}),
    [](const ::testing::TestParamInfo<Moment>& info) { return std::string(info.param.name); });

TEST(EndRequestCatching, SignalsOnlyRaiseTheFlagAndTheEarlierActionsComeBackAfterwards) {
    struct sigaction before {};
    sigaction(SIGTERM, nullptr, &before);
    for (int signalNumber : {SIGTERM, SIGINT}) {
        host::EndRequest catching;
        host::EndRequest::clear();
        std::raise(signalNumber);
        EXPECT_TRUE(host::EndRequest::pending()) << signalNumber;
    }
    struct sigaction after {};
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
    host::EndRequest::clear();
}

// The built program itself, asked to end by a signal while its intro plays (about a second and a
// half after it has taken the signals: the assets are loaded by then).
TEST(EndRequestProgram, TheProgramEndsPromptlyOnSigtermAndSigintAndWritesTheTable) {
    const fs::path program = programFolder() / "vornak";
    if (!fs::exists(program) || generatedArchive().empty())
        GTEST_SKIP() << "no built program and archive in " << programFolder();
    struct Child {
        int signalNumber;
        fs::path folder;
        pid_t pid = -1;
    };
    Child children[] = {{SIGTERM, buildFolder() / "classic-end-tests" / "program-sigterm"},
                        {SIGINT, buildFolder() / "classic-end-tests" / "program-sigint"}};
    std::string path = program.string();
    char* argv[] = {path.data(), nullptr};
    for (Child& child : children) {
        fs::remove_all(child.folder);
        fs::create_directories(child.folder);
        fs::create_symlink(fs::absolute(generatedArchive()), child.folder / TForm1::archiveName);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, child.folder.c_str());
        ASSERT_EQ(posix_spawn(&child.pid, path.c_str(), &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
    }
    for (Child& child : children)
        EXPECT_TRUE(waitUntilCatching(child.pid, child.signalNumber)) << "signal " << child.signalNumber;
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    for (Child& child : children)
        kill(child.pid, child.signalNumber);
    for (Child& child : children) {
        int status = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (waitpid(child.pid, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (std::chrono::steady_clock::now() >= end) {
            kill(child.pid, SIGKILL);
            waitpid(child.pid, nullptr, 0);
            ADD_FAILURE() << "signal " << child.signalNumber << " did not end the program";
            continue;
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "signal " << child.signalNumber;
        const fs::path table = child.folder / GameController::scoreFileName;
        EXPECT_TRUE(fs::exists(table) && fs::file_size(table) == 100u) << "signal " << child.signalNumber;
    }
}

} // namespace
