#pragma once

#include <cstdint>
#include <string>

#include "host/vcl/TForm.h"

namespace classic {

class GameController;
class Messenger;
class Sound;
class SpriteFont;
class Surface;
class SurfaceChain;
class VekDX;
class VekListOwner;

// The program's one borderless 640x480 form: it owns the display, the asset lists and the game
// controllers; its first paint after the first activation runs the whole program.
class TForm1 : public host::TForm {
public:
    static constexpr const char* archiveName = "Vornak.dat";
    static constexpr const char* introAnimation = "gfx/halvorn.uan";
    static constexpr int framePeriodMs = 38;
    static constexpr int progressSteps = 50;
    static constexpr int introParticles = 200;
    // The maker's address on the last closing screen.
    static constexpr const char* makerAddress = "www.halvorn.example";

    TForm1();
    ~TForm1() override;

    void FormCreate();
    void FormActivate() override;
    void FormPaint() override;
    void FormClose() override {}
    void FormDestroy();
    // What the first paint runs: loading, the intro, the game loop and the closing screens. A
    // request to end (host::EndRequest) cuts the sequence that runs short and skips the rest.
    void runProgram();

    // Plays a sound once, panned by its screen x: -2500 at the left edge, +2500 at the right.
    void playSound(Sound* sound, int x);
    static std::int32_t panFor(int x, int scrollX);
    // The quit question; true means quit.
    bool confirmQuit();
    // Closes the picture shown with two black bands from the top and bottom edges.
    void wipeToBlack();
    void showClosingScreens();

    // Loads every asset of the archive behind a 50-step progress bar; fatal on any missing file.
    void loadAssets();
    // The opening animation, the logo pictures and the two story scenes; Escape cuts it short.
    void playIntro();
    void drawProgressBar(int x, int y, int filled, int width, int height);
    // One step of the loading bar: a black screen with the bar filled 4 pixels a step.
    void showProgress(int step);
    // Creates the game controller and the messenger as the display's last children; true once the
    // game exists.
    bool startGame();
    void mainLoop();

    VekDX* display = nullptr;
    VekListOwner* fontList = nullptr;
    VekListOwner* imageList = nullptr;
    VekListOwner* soundList = nullptr;
    std::uint8_t assetsLoaded = 0;
    std::uint8_t painted = 0;
    std::uint8_t activated = 0;
    Surface* skySurface = nullptr;
    SurfaceChain* chickenbChain = nullptr;
    SurfaceChain* chickenChain2 = nullptr;
    SurfaceChain* chickenChain3 = nullptr;
    SurfaceChain* chickenAttackChain = nullptr;
    SurfaceChain* fighterChain = nullptr;
    SurfaceChain* sparcChain = nullptr;
    SurfaceChain* crystalChain = nullptr;
    SurfaceChain* smokeChain = nullptr;
    SurfaceChain* missileChain = nullptr;
    SurfaceChain* exhaustChain = nullptr;
    SurfaceChain* shieldChain = nullptr;
    SurfaceChain* eggChain = nullptr;
    SurfaceChain* chickenlegChain = nullptr;
    SurfaceChain* giftboxChain = nullptr;
    SurfaceChain* asteroidBigRockChain = nullptr;
    SurfaceChain* asteroidSmallRockChain = nullptr;
    SurfaceChain* asteroidBigFireChain = nullptr;
    SurfaceChain* asteroidSmallFireChain = nullptr;
    SurfaceChain* featherChain = nullptr;
    Surface* earthSurface = nullptr;
    Surface* heartSurface = nullptr;
    SurfaceChain* burgerChain = nullptr;
    SurfaceChain* talkbubbleChain = nullptr;
    Surface* logoSmallSurface = nullptr;
    SurfaceChain* chickenBossChain = nullptr;
    Sound* snd2001 = nullptr;
    Sound* sndSpace = nullptr;
    Sound* sndBonewah = nullptr;
    Sound* sndFanfar1 = nullptr;
    Sound* sndFx11 = nullptr;
    Sound* sndFx110 = nullptr;
    Sound* sndRdfx31 = nullptr;
    Sound* sndRdfx31Boss = nullptr;
    Sound* sndTr3_239 = nullptr;
    Sound* sndCannonfire = nullptr;
    Sound* sndFx113 = nullptr;
    Sound* sndChomp = nullptr;
    Sound* sndGpolice12 = nullptr;
    Sound* sndHarley1 = nullptr;
    GameController* gameController = nullptr;
    Messenger* messenger = nullptr;
    std::uint32_t barFrameColour = 0;
    std::uint32_t barFillColour = 0;
    SpriteFont* fontLarge = nullptr;
    SpriteFont* fontSmall = nullptr;
    SpriteFont* fontTiny = nullptr;
    std::uint8_t quit = 0;

private:
    struct ScreenText {
        bool large;
        int y;
        const char* text;
    };
    template <class Asset>
    Asset* loadInto(Asset*& member, VekListOwner* list, int step, Asset* asset);
    // One display frame of the intro; true when Escape was newly pressed during it or the program
    // was asked to end.
    bool introFrame();
    bool introFrames(int count);
    void playStory();
    void showLogo(const char* path, int waitMs);
    void drawCentred(SpriteFont* font, int y, const std::string& text);
    void showClosingScreen(const ScreenText* lines, int count, bool withPicture, int waitMs);
};

// The form the game classes reach the shell through.
extern TForm1* Form1;

} // namespace classic
