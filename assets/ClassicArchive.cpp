#include "assets/Generators.h"
namespace assets { void packClassicArchive(const Output&) {} }
