#pragma once
// Turns the classic images, sounds and fonts that loading registered by name
// into the fixed handles of the game object's classic part: a Surface or a
// SurfaceChain per image (with its set-up), a handle per sound and font. A
// missing resource is fatal through the resource manager.

class VekBase;
struct ClassicGameState;

void loadClassicAssets(ClassicGameState& game, VekBase* fontLarge, VekBase* fontMedium, VekBase* fontSmall,
                       VekBase* fontTiny);
// Deletes classicResources (and with it every handle, surface and chain) and
// clears the members that pointed into it.
void releaseClassicAssets(ClassicGameState& game);
