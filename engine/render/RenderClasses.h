#pragma once
// Makes sure the class record of every registered class of the rendering
// library exists (see registerEngineClasses for why a static library needs
// this list). The program calls it before ClassRegistry::finalize().
void registerRenderClasses();
