#pragma once
// The Sound screen: audio quality, the sound and music volumes, stereo
// panning, music during the game and mute. The player hears changes while
// editing: a step of either volume bar applies the settings in that frame
// (the sound bar also plays a notch at the new volume), the mute box applies
// them when toggled, and closing the screen applies everything once more
// (quality and panning take effect there, the quality at the next start).

#include "game/menu/ContextAppliedOnClose.h"

class MenuEnumBar;

class ContextSound : public ContextAppliedOnClose {
public:
    ContextSound();
    ~ContextSound() override;

    // The rows update, then a changed volume is applied (the sound bar's
    // first; the music bar's waits a frame when both changed).
    void onUpdate(double time, double dt) override;

    MenuEnumBar* pSoundVolumeBar = nullptr;
    MenuEnumBar* pMusicVolumeBar = nullptr;
};
