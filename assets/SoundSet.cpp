#include "assets/Generators.h"
namespace assets { void generateSounds(const Output&) {} }
