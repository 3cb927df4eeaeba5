/*
 * Each query turns a player's binding from the classic profile into an input code or mouse button,
 * looks up its event and reads one flag from it. Codes go through findCode() and mouse buttons
 * through mouseWentDown(); both clear the event's owner once it is found. No input object, or no
 * matching event, reads as not pressed.
 */
#include "game/classic/PlayerControls.h"

#include "engine/core/Vek.h"
#include "engine/platform/ButtonEvent.h"
#include "engine/platform/CodeEvent.h"
#include "engine/platform/VekInput.h"
#include "game/classic/ClassicGameState.h"

namespace PlayerControls {

namespace {

// Codes of 0 or below never reach the lookup, so the 0 from joystickDirection() reads as not held.
CodeEvent* findCode(std::int32_t code) {
    if (code <= 0 || vek->input == nullptr) {
        return nullptr;
    }
    CodeEvent* event = vek->input->findCodeEvent(nullptr, code, VekInput::kAnyModifiers);
    if (event != nullptr) {
        event->owner = nullptr;
    }
    return event;
}

}  // namespace

std::int32_t joystickDirection(std::int32_t i, std::int32_t k) {
    const std::int32_t j = classicProfile().joystickIndex[i];
    // Each joystick takes a block of 48 codes from 256: index 1 with k = 2 gives 256 + 48 + 2 =
    // 306.
    return j >= 0 && j <= 3 ? 256 + 48 * j + k : 0;
}

bool codeHeld(std::int32_t code) {
    const CodeEvent* event = findCode(code);
    return event != nullptr && event->held != 0;
}

bool codeWentDown(std::int32_t code) {
    const CodeEvent* event = findCode(code);
    return event != nullptr && event->pressed != 0;
}

bool mouseWentDown(std::int32_t button) {
    if (vek->input == nullptr) {
        return false;
    }
    ButtonEvent* event = vek->input->findButtonEvent(nullptr, button);
    if (event == nullptr) {
        return false;
    }
    event->owner = nullptr;
    return event->justPressed != 0;
}

bool leftHeld(std::int32_t i) {
    return codeHeld(classicProfile().keyLeft[i]) || codeHeld(joystickDirection(i, 2));
}

bool rightHeld(std::int32_t i) {
    return codeHeld(classicProfile().keyRight[i]) || codeHeld(joystickDirection(i, 3));
}

bool firePressed(std::int32_t i, bool allowMouse) {
    const ClassicProfile& p = classicProfile();
    // The first input found down ends the test, so the later ones are then not looked up and their
    // events keep their owner.
    return codeWentDown(p.keyFire[i]) || codeWentDown(p.joyFire[i]) ||
           (allowMouse && mouseWentDown(p.mouseFireButton));
}

bool missilePressed(std::int32_t i, bool allowMouse) {
    const ClassicProfile& p = classicProfile();
    return codeWentDown(p.keyMissile[i]) || codeWentDown(p.joyMissile[i]) ||
           (allowMouse && mouseWentDown(p.mouseMissileButton));
}

}  // namespace PlayerControls
