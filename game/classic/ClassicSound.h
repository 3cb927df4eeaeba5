#pragma once
// How classic objects play their sounds: once, to the end, through a
// temporary channel; the sound's own minimum interval drops plays that come
// too soon.

#include <cstdint>

class ResourceHandle;

// Panned by the play-field x: -1 at the view's left edge, 0 in the middle,
// +1 at the right edge (the channel clamps beyond).
void playSoundPanned(ResourceHandle* sound, std::int32_t x);
// Without pan.
void playSoundCentred(ResourceHandle* sound);
