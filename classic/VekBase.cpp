/*
 * Stores the display pointer as given, without checking it for null.
 */
#include "classic/VekBase.h"

namespace classic {

VekBase::VekBase(DisplayContext* display) : display(display) {}

} // namespace classic
