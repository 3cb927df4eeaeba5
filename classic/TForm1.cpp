#include "classic/TForm1.h"

#include <cstdlib>
#include <ctime>

#include "classic/Sound.h"
#include "classic/SpriteFont.h"
#include "classic/Surface.h"
#include "classic/VekDX.h"
#include "classic/VekFileManager.h"
#include "classic/VekInput.h"
#include "host/audio/DirectSoundBuffer.h"
#include "host/vcl/TApplication.h"
#include "host/win32/Cursor.h"

namespace classic {

namespace {

constexpr int screenWidth = 640;
constexpr int screenHeight = 480;
constexpr int centreX = 320;
constexpr int alignCentre = 6;
constexpr int pictureTop = 230;

} // namespace

TForm1* Form1 = nullptr;

TForm1::TForm1() : host::TForm("Vornak", screenWidth, screenHeight, true) { FormCreate(); }

TForm1::~TForm1() { FormDestroy(); }

void TForm1::FormCreate() {
    display = nullptr;
    fontList = imageList = soundList = nullptr;
    assetsLoaded = painted = activated = quit = 0;
}

void TForm1::FormActivate() {
    host::ShowCursor(host::FALSE);
    if (display != nullptr)
        return;
    display = new VekDX(this, 1, screenWidth, screenHeight, 16);
    display->frameTimer.start(framePeriodMs);
    // Every frame of the game repaints the whole screen itself.
    display->clearBack = 0;
    display->createSound();
    display->createInput(VekInput::keyboardFlag);
    display->fileManager().open(archiveName);
    fontList = new VekListOwner(display);
    imageList = new VekListOwner(display);
    soundList = new VekListOwner(display);
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    activated = 1;
}

void TForm1::FormPaint() {
    if (activated != 1 || painted != 0)
        return;
    painted = 1;
    display->log("Entering Form::Paint()");
    host::ShowCursor(host::FALSE);
    if (!assetsLoaded) {
        loadAssets();
        assetsLoaded = 1;
        playIntro();
        display->children.deleteAll();
        display->scrollY_ = 0;
        display->input->waitAllReleased();
        if (startGame())
            mainLoop();
    }
    showClosingScreens();
    host::Application().Terminate();
}

void TForm1::loadAssets() {
    // Step not built yet: the pictures, chains, sounds and fonts of the game are not loaded, so
    // every asset member stays null.
}

void TForm1::playIntro() {
    // Only the opening animation; the rest of the intro comes with asset loading.
    display->playAnimation(introAnimation, 0, 0);
}

bool TForm1::startGame() {
    // Step not built yet: the game controller and the messenger. Without them nothing would ever
    // ask to quit, so the program goes straight to its closing screens.
    return gameController != nullptr;
}

void TForm1::mainLoop() {
    while (!quit && !host::Application().Terminated()) {
        display->process();
        host::Application().ProcessMessages();
    }
}

std::int32_t TForm1::panFor(int x, int scrollX) {
    // Integer division truncates towards zero, as the pan formula expects.
    return static_cast<std::int32_t>((static_cast<std::int64_t>(x - scrollX) * 16 * 625 - 3200000) / 1280);
}

void TForm1::playSound(Sound* sound, int x) {
    if (sound == nullptr || sound->buffer == nullptr || !display->soundEnabled())
        return;
    sound->buffer->SetPan(panFor(x, display->scrollX()));
    sound->buffer->Stop();
    sound->buffer->SetCurrentPosition(0);
    sound->buffer->Play(0, 0, 0);
}

void TForm1::wipeToBlack() {
    display->front->blitTo(*display->back, 0, 0);
    FrameTimer timer = display->frameTimer;
    timer.start(display->frameTimer.period);
    for (int band = 0; 245 - band - 1 > 0; band = (band + 245) / 2) {
        const host::RECT top{0, 0, screenWidth, band};
        const host::RECT bottom{0, screenHeight - band, screenWidth, screenHeight};
        display->back->fill(&top, 0);
        display->back->fill(&bottom, 0);
        display->frame();
        timer.wait();
    }
}

void TForm1::drawCentred(SpriteFont* font, int y, const std::string& text) {
    if (font != nullptr)
        font->draw(*display->back, centreX, y, text, alignCentre);
}

bool TForm1::confirmQuit() {
    wipeToBlack();
    display->back->fill(nullptr, 0);
    drawCentred(fontSmall, 235, "press esc to go back or any other key to quit");
    display->frame();
    display->input->waitAllReleased();
    display->input->waitKey();
    return !display->input->isDown(VekInput::escapeKey);
}

void TForm1::showClosingScreen(const ScreenText* lines, int count, bool withPicture, int waitMs) {
    display->back->fill(nullptr, 0);
    // The picture goes on between the texts above it and those below, as the screen is read.
    bool pictureDrawn = !withPicture;
    for (int i = 0; i < count; ++i) {
        if (!pictureDrawn && lines[i].y > pictureTop) {
            display->back->loadBMP("gfx/vn2.bmp", Surface::centre, pictureTop);
            pictureDrawn = true;
        }
        drawCentred(lines[i].large ? fontLarge : fontSmall, lines[i].y, lines[i].text);
    }
    if (!pictureDrawn)
        display->back->loadBMP("gfx/vn2.bmp", Surface::centre, pictureTop);
    display->frame();
    display->waitSkippable(waitMs);
}

void TForm1::showClosingScreens() {
    // The screens are made of the fonts; until asset loading exists there is nothing to show.
    if (fontSmall == nullptr || fontLarge == nullptr)
        return;
    static constexpr ScreenText first[] = {
        {false, 180, "did you know..."},
        {false, 210, "you can compare yourself against"},
        {false, 230, "people from all over the world"},
        {false, 250, "by uploading your high scores"},
        {false, 270, "to the vornak internet high score tables!"},
    };
    static constexpr ScreenText second[] = {
        {false, 180, "the chickens are back and they're taking over the solar system!"},
        {false, 200, "continue your adventure in"},
        {false, 270, "Ostravel!"},
    };
    static constexpr ScreenText third[] = {
        {false, 190, "visit"},
        {true, 220, makerAddress},
        {false, 265, "for more information"},
    };
    showClosingScreen(first, 5, false, 10000);
    showClosingScreen(second, 3, true, 10000);
    showClosingScreen(third, 3, false, 60000);
}

void TForm1::FormDestroy() {
    if (display == nullptr)
        return;
    delete soundList;
    delete imageList;
    delete fontList;
    delete display;
    soundList = imageList = fontList = nullptr;
    display = nullptr;
}

} // namespace classic
