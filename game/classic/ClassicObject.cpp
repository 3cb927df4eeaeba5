/*
 * Forwards the engine's draw call to the virtual process(), which does nothing by default.
 */
#include "game/classic/ClassicObject.h"

void ClassicObject::draw() { process(); }

void ClassicObject::process() {}
