#pragma once
// Makes sure the class record of every registered class of the font library
// exists before the registry is finalised (see registerRenderClasses).
void registerFontClasses();
