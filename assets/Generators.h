#pragma once
#include <string>

#include "assets/Output.h"

// The kinds of generated files; each is one build step of its own.
namespace assets {

void generateImages(const Output& out);
void generateFonts(const Output& out);
void generateSounds(const Output& out);
void generateStaticFiles(const Output& out);
void generateIntroAnimation(const Output& out);
void packClassicArchive(const Output& out);
// The `.preload` and `.wadcreate` companions of every texture of the scale set's entry
// list ("222x", "111x"), written into the loose tree before that set is packed.
void writeArchiveCompanions(const Output& out, const std::string& set);

} // namespace assets
