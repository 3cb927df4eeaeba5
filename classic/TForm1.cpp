#include "classic/TForm1.h"

#include <cstdlib>
#include <ctime>

#include "classic/VekDX.h"
#include "classic/VekFileManager.h"
#include "classic/VekInput.h"
#include "host/vcl/TApplication.h"
#include "host/win32/Cursor.h"

namespace classic {

TForm1* Form1 = nullptr;

TForm1::TForm1() : host::TForm("Vornak", 640, 480, true) { FormCreate(); }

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
    display = new VekDX(this, 1, 640, 480, 16);
    display->frameTimer.start(framePeriodMs);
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
    if (!assetsLoaded) {
        // Asset loading belongs here once the loader exists; until then nothing is loaded.
        assetsLoaded = 1;
        playIntro();
        display->children.deleteAll();
        display->scrollY_ = 0;
        display->input->waitAllReleased();
    }
    runGame();
    host::Application().Terminate();
}

void TForm1::playIntro() { display->playAnimation(introAnimation, 0, 0); }

void TForm1::runGame() {
    // The game controller and messenger are not built yet: there is no game to run and no
    // closing screens to show, so the program ends after the intro.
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
