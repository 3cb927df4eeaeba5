#pragma once

#include <cstdint>

#include "host/vcl/TForm.h"

namespace classic {

class VekDX;
class VekListOwner;

// The program's one borderless 640x480 form: it owns the display and the asset lists; its first
// paint after the first activation runs the program.
class TForm1 : public host::TForm {
public:
    static constexpr const char* archiveName = "Vornak.dat";
    static constexpr const char* introAnimation = "gfx/halvorn.uan";
    static constexpr int framePeriodMs = 38;

    TForm1();
    ~TForm1() override;

    void FormCreate();
    void FormActivate() override;
    void FormPaint() override;
    void FormClose() override {}
    void FormDestroy();

    // Intro and asset loading: for now the opening animation only.
    void playIntro();
    // The game loop and what follows it; not built yet, so the program ends after the intro.
    void runGame();

    VekDX* display = nullptr;
    VekListOwner* fontList = nullptr;
    VekListOwner* imageList = nullptr;
    VekListOwner* soundList = nullptr;
    std::uint8_t assetsLoaded = 0;
    std::uint8_t painted = 0;
    std::uint8_t activated = 0;
    std::uint8_t quit = 0;
};

// The form the game classes reach the shell through.
extern TForm1* Form1;

} // namespace classic
