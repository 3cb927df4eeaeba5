#pragma once
// The screen that owns a running classic game. While it is the top screen the
// engine ticks every 38 ms, the mouse is captured as the profile asks and is
// read in classic 640 x 480 coordinates, and each drawn frame runs the game
// controller and then the messenger. Escape, the in-game menu key and a
// joystick menu button quit when pressed on the title and pause during play.
// Closing the screen deletes the game's controllers. Main thread only.

#include <cstdint>

#include "engine/render/Context.h"

class ContextClassicGame : public Context {
public:
    // The classic frame period in seconds.
    static constexpr double kFramePeriod = 0.038;

    // A screen that the manager deletes when it closes and that handles
    // Escape itself; no menu pointer is drawn over the game.
    ContextClassicGame();
    // Deletes the running game's controller and messenger.
    ~ContextClassicGame() override;

    void onActivate(std::uint8_t pending) override;
    void onDeactivate(std::uint8_t closing) override;
    // The screen's children, then one classic frame.
    void drawContents() override;

    // Pointer, game controller, messenger, then the pause and quit keys.
    virtual void frame();
    // Classic frame period; mouse capture as the profile sets it.
    virtual void useClassicTiming();
    // The profile's frame period; mouse capture off.
    virtual void useNormalTiming();
    virtual void onClosed();

    // The pointer in classic coordinates (x right 0..640, y down 0..480) from
    // a pointer in the game's view units (y up).
    static void classicMouse(float x, float y, std::int32_t& mouseX, std::int32_t& mouseY);

private:
    // The first of Escape, the in-game menu key and the two joysticks' menu
    // buttons that went down in this frame and no one else owns; claims it.
    bool menuKeyWentDown();
    // Sets the frame period, counted from now.
    static void setFramePeriod(double seconds);
};
