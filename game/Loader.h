#pragma once
// Bookkeeping for everything the game loads. Each resource is parented to the
// game object's resourceOwner, so shut-down frees them all at once, and is
// entered in the resource manager by name; a texture's atlas skins go in as
// "name:0", "name:1", ...

#include "engine/core/VString.h"

class Texture;
class VekBase;

void addResource(const VString& name, VekBase* resource);
void addAtlasResource(const VString& name, Texture* texture);

// Registers the pages of a bitmap font, "<folderPrefix>gfx/font/<fileBase>-<i>.tga"
// for i = 1, 2, ... up to the first missing one, as resourceName + i, each with
// its ".charmap" memory file. A font without page 1 is fatal.
void loadFontPages(const VString& resourceName, const VString& folderPrefix, const VString& fileBase);
