#include "engine/render/gui/GuiClasses.h"

#include "engine/render/gui/Console.h"
#include "engine/render/gui/ContextManager.h"
#include "engine/render/gui/MenuScreenContext.h"

// The colour scheme, themes, pointer and iris wipe are not registered classes
// (they answer their base's record); each GUI class with a record of its own
// adds its staticClassInfo() call here.
void registerGuiClasses() {
    ContextManager::staticClassInfo();
    Console::staticClassInfo();
    MenuScreenContext::staticClassInfo();
}
