/*
 * Stores the display pointer without taking ownership of it.
 */
#include "classic/engine/VekBase.h"

namespace classic {

VekBase::VekBase(DisplayContext* display) : display(display) {}

} // namespace classic
