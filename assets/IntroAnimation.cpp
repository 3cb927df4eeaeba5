#include "assets/Generators.h"
namespace assets { void generateIntroAnimation(const Output&) {} }
