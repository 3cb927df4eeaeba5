#pragma once
// The named resources the menu widgets take from the resource manager: the
// game's fonts ("fontSmall", "fontMedium", ...), skins such as
// "ui-icons32x32:2", atlas frames of a panel image, and the interface sounds.
// Every lookup is required: a missing name is the resource manager's fatal
// error.

#include <cstdint>

#include "engine/core/VString.h"

class FontQuad2;
class Quad;
class Skin;
class Sound;
class Texture;

// One of the game's fonts, registered under its resource name.
FontQuad2* requiredFont(const VString& name);
// A skin registered under its own name (an atlas frame as "image:frame").
Skin* requiredSkin(const VString& name);
// A texture registered under its image's name.
Texture* requiredTexture(const VString& name);
// A sound effect registered under its name.
Sound* requiredSound(const VString& name);
// Atlas frame index of the texture registered under imageName.
Quad* requiredAtlasFrame(const VString& imageName, std::int32_t index);
// Plays the sound resource once, to its end.
void playSoundNamed(const VString& name);
