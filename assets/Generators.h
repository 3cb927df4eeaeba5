#pragma once
#include "assets/Output.h"

// The kinds of generated files; each is one build step of its own.
namespace assets {

void generateImages(const Output& out);
void generateFonts(const Output& out);
void generateSounds(const Output& out);
void generateStaticFiles(const Output& out);
void generateIntroAnimation(const Output& out);
void packClassicArchive(const Output& out);

} // namespace assets
