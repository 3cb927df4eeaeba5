/*
 * Runs the whole program from the form's first paint: loading with a progress bar, the intro, the
 * game loop and the closing screens. FormActivate must come first, as it creates the display and
 * the lists that hold the assets. The display's child list connects the stages: intro and game add
 * their objects to it, and display->process() runs them frame by frame. A pending end request is
 * tested between steps, so the stages return one after the other instead of being broken off.
 */
#include "classic/TForm1.h"

#include <cstdlib>
#include <ctime>

#include "classic/DelaySprite.h"
#include "classic/DelayText.h"
#include "classic/game/Background.h"
#include "classic/game/Direction.h"
#include "classic/game/GameController.h"
#include "classic/IntroChicken.h"
#include "classic/game/Messenger.h"
#include "classic/engine/Sound.h"
#include "classic/engine/Sprite.h"
#include "classic/engine/SurfaceChain.h"
#include "classic/engine/SpriteFont.h"
#include "classic/engine/Surface.h"
#include "classic/engine/VekDX.h"
#include "classic/engine/VekFileManager.h"
#include "classic/engine/VekInput.h"
#include "host/audio/DirectSoundBuffer.h"
#include "host/vcl/EndRequest.h"
#include "host/vcl/TApplication.h"
#include "host/win32/Cursor.h"

namespace classic {

namespace {

constexpr int screenWidth = 640;
constexpr int screenHeight = 480;
constexpr int formCentreX = 320;
constexpr int alignCentre = 6;
constexpr int pictureTop = 230;

} // namespace

TForm1* Form1 = nullptr;

TForm1::TForm1() : host::TForm("Vornak", screenWidth, screenHeight, true) { FormCreate(); }

TForm1::~TForm1() { FormDestroy(); }

// Called from the constructor. The null display set here is what FormActivate and FormDestroy take
// to mean that nothing has been created yet.
void TForm1::FormCreate() {
    display = nullptr;
    fontList = imageList = soundList = nullptr;
    assetsLoaded = painted = activated = quit = 0;
}

void TForm1::FormActivate() {
    host::ShowCursor(host::FALSE);
    // A later activation hides the cursor again but must not build a second display.
    if (display != nullptr)
        return;
    display = new VekDX(this, 1, screenWidth, screenHeight, 16);
    display->frameTimer.start(framePeriodMs);
    // No clearing needed: the game redraws every pixel each frame.
    display->clearBack = 0;
    // Has to come before loadAssets, which hands display->sound to the sounds it makes.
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
    // Set before the program runs, because mainLoop processes messages from inside this call and a
    // further paint must not start the program again.
    painted = 1;
    display->log("Entering Form::Paint()");
    host::ShowCursor(host::FALSE);
    runProgram();
    host::Application().Terminate();
}

void TForm1::runProgram() {
    if (!assetsLoaded) {
        loadAssets();
        assetsLoaded = 1;
        playIntro();
        // The intro can be cut short at any frame, so its remaining objects, its scroll offset and
        // a key still held down are cleared here before the game sees them.
        display->children.deleteAll();
        display->scrollY_ = 0;
        display->input->waitAllReleased();
        // Made even when the program was asked to end: its loop then runs no frame, and the game
        // controller's end still writes the high-score table, as every run's end does.
        if (startGame())
            mainLoop();
    }
    showClosingScreens();
}

// Fills three nested rectangles from the outside in, so the order matters: the frame colour, then
// black one pixel further in, then the bar. What stays visible is a one-pixel outline and a
// one-pixel black gap around the bar.
void TForm1::drawProgressBar(int x, int y, int filled, int width, int height) {
    const host::RECT frame{x - 2, y - 2, x + width + 2, y + height + 2};
    const host::RECT inside{x - 1, y - 1, x + width + 1, y + height + 1};
    const host::RECT bar{x, y, x + filled, y + height};
    display->back->fill(&frame, barFrameColour);
    display->back->fill(&inside, 0);
    display->back->fill(&bar, barFillColour);
}

// Redraws the screen from black and shows it. A step is worth 4 pixels of the 200, so step 25
// fills half of the bar and step 50 all of it.
void TForm1::showProgress(int step) {
    display->back->fill(nullptr, 0);
    drawProgressBar(218, 230, 4 * step, 200, 20);
    display->frame();
}

// Stores the asset in the form's member for quick use and in the list for ownership: FormDestroy
// deletes the lists, not the members. The bar moves on after the asset has been made, and the
// asset is returned so that the caller can adjust it.
template <class Asset>
Asset* TForm1::loadInto(Asset*& member, VekListOwner* list, int step, Asset* asset) {
    member = asset;
    list->children.append(asset);
    showProgress(step);
    return asset;
}

void TForm1::loadAssets() {
    // Both colours are matched before the first showProgress, which draws with them.
    barFrameColour = display->front->colorMatch(host::RGB(0, 220, 255));
    barFillColour = display->front->colorMatch(host::RGB(255, 255, 255));
    showProgress(1);
    fillDirectionTables();
    showProgress(2);
    // Steps 1 and 2 are used up above. The helpers below advance this counter by one for each
    // asset, so the order of the calls sets the progress shown.
    int step = 3;
    auto surface = [&](Surface*& member, const char* path) {
        return loadInto(member, imageList, step++, new Surface(display, path));
    };
    auto chain = [&](SurfaceChain*& member, const char* prefix) {
        return loadInto(member, imageList, step++, new SurfaceChain(display, prefix));
    };
    auto sound = [&](Sound*& member, const char* path) {
        // The sound gets the address of the flag, not its present value.
        loadInto(member, soundList, step++, new Sound(display, display->sound, path, &display->soundEnabled_));
    };
    auto font = [&](SpriteFont*& member, const char* prefix) {
        return loadInto(member, fontList, step++, new SpriteFont(display, prefix));
    };
    Surface* sky = surface(skySurface, "gfx/salmonsky.bmp");
    sky->setHotSpot(0);
    sky->bltFlags = 0; // the sky covers the screen: no colour key
    chain(chickenbChain, "gfx/chickenb")->setCollisionScale(0.75);
    chain(chickenAttackChain, "gfx/chicken-attack")->setCollisionScale(0.75);
    chain(fighterChain, "gfx/fighter")->setCollisionScale(0.5);
    chain(sparcChain, "gfx/sparc");
    chain(crystalChain, "gfx/crystal")->setCollisionScale(0.25);
    chain(smokeChain, "gfx/smoke");
    chain(missileChain, "gfx/missile");
    chain(exhaustChain, "gfx/exhaust")->setHotSpot(8); // top centre: the flame hangs below the ship
    chain(shieldChain, "gfx/shield");
    chain(eggChain, "gfx/egg")->link(1, 1, -1);
    chain(chickenlegChain, "gfx/chickenleg");
    chain(giftboxChain, "gfx/giftbox")->link(2, 0, -1);
    chain(asteroidBigRockChain, "gfx/asteroid-big-rock")->link(2, 0, -1);
    chain(asteroidSmallRockChain, "gfx/asteroid-small-rock")->link(2, 0, -1);
    chain(asteroidBigFireChain, "gfx/asteroid-big-fire")->link(2, 0, -1);
    chain(asteroidSmallFireChain, "gfx/asteroid-small-fire")->link(2, 0, -1);
    chain(featherChain, "gfx/feather");
    surface(earthSurface, "gfx/earth_0.bmp");
    surface(heartSurface, "gfx/heart.bmp");
    SurfaceChain* burger = chain(burgerChain, "gfx/burger");
    burger->link(2, 0, -1);
    burger->getSurf(0)->delay = 10;
    burger->getSurf(1)->delay = 10;
    chain(talkbubbleChain, "gfx/talkbubble");
    surface(logoSmallSurface, "gfx/logo-small_0.bmp");
    chain(chickenBossChain, "gfx/chicken-boss")->setCollisionScale(0.75);
    sound(snd2001, "sfx/2001.wav");
    sound(sndSpace, "sfx/space.wav");
    sound(sndBonewah, "sfx/bonewah.wav");
    sound(sndFanfar1, "sfx/fanfar1.wav");
    sound(sndFx11, "sfx/fx11.wav");
    sound(sndFx110, "sfx/fx110.wav");
    sound(sndRdfx31, "sfx/rdfx31.wav");
    sound(sndRdfx31Boss, "sfx/rdfx31-boss.wav");
    sound(sndTr3_239, "sfx/tr3_239.wav");
    sound(sndCannonfire, "sfx/cannonfire.wav");
    sound(sndFx113, "sfx/fx113.wav");
    sound(sndChomp, "sfx/chomp.wav");
    sound(sndGpolice12, "sfx/gpolice_12.wav");
    sound(sndHarley1, "sfx/harley1.wav");
    font(fontLarge, "gfx/alphabet");
    font(fontSmall, "gfx/alphabet-s")->spaceWidth = 6;
    font(fontTiny, "gfx/font3x7")->spaceWidth = 2;
    // The last font is step 43, so the bar is filled up from 44. Adding or removing an asset above
    // shifts that number, and this start has to move with it.
    for (int rest = 44; rest <= progressSteps; ++rest)
        showProgress(rest);
}

// Runs one frame and then returns true if the intro should stop, for an end request or a fresh
// press of Escape. A key merely held down from earlier does not count.
bool TForm1::introFrame() {
    display->process();
    return host::EndRequest::pending() ||
           (display->input != nullptr && display->input->isNewlyPressed(VekInput::escapeKey));
}

// Returns true as soon as one frame asks to stop, leaving the rest unplayed; false means that all
// the frames ran.
bool TForm1::introFrames(int count) {
    for (int i = 0; i < count; ++i)
        if (introFrame())
            return true;
    return false;
}

void TForm1::showLogo(const char* path, int waitMs) {
    display->back->fill(nullptr, 0);
    display->back->loadBMP(path, Surface::centre, Surface::centre);
    display->frame();
    display->waitSkippable(waitMs);
}

namespace {

// The display's child list takes the sprite, so the returned pointer is not for the caller to
// delete.
DelaySprite* delaySprite(VekDX* display, int x, int y, Surface* surface, int delay, int lifetime) {
    auto* sprite = new DelaySprite(display, x, y, surface);
    sprite->delay = delay;
    sprite->lifetime = lifetime;
    display->children.append(sprite);
    return sprite;
}

void addText(VekDX* display, int y, const char* text, int delay, int duration) {
    display->children.append(new DelayText(display, y, text, delay, duration));
}

} // namespace

void TForm1::playIntro() {
    display->front->fill(nullptr, 0);
    display->back->fill(nullptr, 0);
    display->playAnimation(introAnimation, 0, 0);
    if (host::EndRequest::pending())
        return;
    // Started before the logos so that it loops while they and the story are shown. A sound that
    // has no buffer is passed over.
    if (snd2001 != nullptr && snd2001->buffer != nullptr && display->soundEnabled())
        snd2001->playLooping();
    struct Logo {
        const char* path;
        int waitMs;
    };
    static constexpr Logo logos[] = {{"gfx/presents.bmp", 2000}, {"gfx/vekDX.bmp", 2000}, {"gfx/Drumvale.bmp", 2000},
                                     {"gfx/Lumenkin.bmp", 2000}, {"gfx/dolby.bmp", 2000},  {"gfx/logo.bmp", 5000}};
    for (const Logo& logo : logos) {
        // Escape shortens one picture; a request to end stops them all.
        if (host::EndRequest::pending())
            return;
        showLogo(logo.path, logo.waitMs);
    }
    if (host::EndRequest::pending())
        return;
    playStory();
}

// Plays the story on a timeline counted in frames: the delays and lifetimes of the objects run
// down as the loops below call introFrame. Changing the length of a loop therefore shifts what is
// on the screen in the scenes after it. A true result from a frame leaves the story at once, and
// runProgram clears up what is left.
void TForm1::playStory() {
    // The sky scrolls behind both scenes and repaints the whole screen every frame.
    auto* sky = new Background(display, -1, -1, 0, 0);
    sky->targetSpeed = 1;
    display->children.append(sky);
    // The scenes with the earth take 381 + 300 + 230 = 911 frames, so a lifetime of 905 removes it
    // just before the change to the hero.
    delaySprite(display, 320, 240, earthSurface, 0, 905);
    addText(display, 200, "a long time ago", 100, 120);
    addText(display, 240, "in a galaxy far away...", 100, 120);
    addText(display, 160, "the", 300, 130);
    addText(display, 200, "chicken invasion", 300, 130);
    addText(display, 240, "begins!", 300, 130);
    // This loop takes 381 frames. The second group of texts ends at frame 430 and so is still
    // showing when the particles appear.
    for (int s = -380; s <= 0; ++s) {
        display->scrollY_ = s;
        if (introFrame())
            return;
    }
    for (int i = 0; i < introParticles; ++i)
        display->children.append(new IntroChicken(display));
    if (introFrames(300))
        return;
    // These delays count from this point. The last two lines end after 250 frames, 20 frames into
    // the scroll that follows the 230-frame loop.
    addText(display, 200, "meanwhile...", 0, 40);
    addText(display, 200, "a couple of light years away", 50, 80);
    addText(display, 200, "our hero is faced with", 150, 100);
    addText(display, 240, "problems of his own...", 150, 100);
    // Takes the scroll from 0 to 460, after which the next scene starts afresh at -480.
    for (int i = 0; i < 230; ++i) {
        display->scrollY_ += 2;
        if (introFrame())
            return;
    }
    sky->targetSpeed = 4;
    display->children.append(new Sprite(display, 340, 240, burgerChain->getSurf(0)));
    display->children.append(new Sprite(display, 250, 300, fighterChain->getSurf(4)));
    // Steps of 8 cover the 480 pixels in 61 frames, with the sky set faster to match.
    for (int s = -480; s <= 0; s += 8) {
        display->scrollY_ = s;
        if (introFrame())
            return;
    }
    display->scrollY_ = 0;
    sky->targetSpeed = 0;
    if (introFrames(50))
        return;
    // The bubbles show in turn, in frames 1 to 80, 101 to 180 and 201 to 240, and the 280 frames
    // leave 40 empty ones at the end. That last result is not needed, as the story is over either
    // way.
    delaySprite(display, 200, 230, talkbubbleChain->getSurf(0), 0, 80);
    delaySprite(display, 380, 350, talkbubbleChain->getSurf(1), 100, 80);
    delaySprite(display, 200, 230, talkbubbleChain->getSurf(2), 200, 40);
    introFrames(280);
}

bool TForm1::startGame() {
    // The controller runs before the messenger in every frame, so messages show over the game.
    gameController = new GameController(display);
    display->children.append(gameController);
    messenger = new Messenger(display);
    display->children.append(messenger);
    return gameController != nullptr;
}

// The conditions are tested before a frame is run, and messages are handled after it, so a request
// to close that arrives there takes effect before the next frame.
void TForm1::mainLoop() {
    while (!quit && !host::Application().Terminated() && !host::EndRequest::pending()) {
        display->process();
        host::Application().ProcessMessages();
    }
}

// Maps the position on the screen to a DirectSound pan: the left edge gives -2500, the centre at
// 320 gives 0 and the right edge at 640 gives 2500. One pixel off centre gives 7 or -7. The 64-bit
// product keeps far-off positions from overflowing.
std::int32_t TForm1::panFor(int x, int scrollX) {
    // Integer division truncates towards zero, as the pan formula expects.
    return static_cast<std::int32_t>((static_cast<std::int64_t>(x - scrollX) * 16 * 625 - 3200000) / 1280);
}

void TForm1::playSound(Sound* sound, int x) {
    if (sound == nullptr || sound->buffer == nullptr || !display->soundEnabled())
        return;
    sound->buffer->SetPan(panFor(x, display->scrollX()));
    // A sound has one buffer, so a new call cuts off the one still playing: it is stopped and
    // rewound, since Play alone would let it run on from where it is.
    sound->buffer->Stop();
    sound->buffer->SetCurrentPosition(0);
    sound->buffer->Play(0, 0, 0);
}

// Closes black bands in from the top and bottom, halving the distance left each time: 0, 122, 183,
// 214, 229, 237, 241, 243. At 241 they cover the 480 lines between them. The next value, 244, ends
// the loop, which without that test would stay at 244 for good.
void TForm1::wipeToBlack() {
    // The picture now on the screen is copied back first, so that the bands are drawn over what
    // the player last saw.
    display->front->blitTo(*display->back, 0, 0);
    // A copy with the same period paces the wipe and leaves the display's own timer as it was.
    FrameTimer timer = display->frameTimer;
    timer.start(display->frameTimer.period);
    for (int band = 0; 245 - band - 1 > 0 && !host::EndRequest::pending(); band = (band + 245) / 2) {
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
        font->draw(*display->back, formCentreX, y, text, alignCentre);
}

// Returns true to quit and false when Escape was the answer.
bool TForm1::confirmQuit() {
    wipeToBlack();
    display->back->fill(nullptr, 0);
    drawCentred(fontSmall, 235, "press esc to go back or any other key to quit");
    display->frame();
    // The key that brought up the question may still be down; without this wait it could answer
    // the question itself.
    display->input->waitAllReleased();
    display->input->waitKey();
    // Asked to end while the question is up: that is the answer.
    return host::EndRequest::pending() || !display->input->isDown(VekInput::escapeKey);
}

// Draws the lines in order and expects them sorted by y, because the picture goes in before the
// first line below 230. On the second screen that is after the lines at 180 and 200 and before the
// one at 270.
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
    // Covers a screen whose texts all lie at or above the picture's top.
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
    struct Screen {
        const ScreenText* lines;
        int count;
        bool withPicture;
        int waitMs;
    };
    // The counts are written by hand and must match the arrays above, as showClosingScreen reads
    // that many lines.
    static constexpr Screen screens[] = {{first, 5, false, 10000}, {second, 3, true, 10000}, {third, 3, false, 60000}};
    for (const Screen& screen : screens) {
        // A request to end skips the screens still to come.
        if (host::EndRequest::pending())
            return;
        showClosingScreen(screen.lines, screen.count, screen.withPicture, screen.waitMs);
    }
}

// Does nothing when no display was made. The lists go before the display because their assets were
// created with it, and the pointers are cleared so that a second call finds nothing to delete.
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
