#include "engine/render/gui/GuiClasses.h"

// The colour scheme, themes, pointer and iris wipe are not registered classes
// (they answer their base's record), so the list is empty so far; each GUI
// class with a record of its own adds its staticClassInfo() call here.
void registerGuiClasses() {}
