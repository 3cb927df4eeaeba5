#pragma once
// Makes sure the class record of every class of the engine core exists.
//
// Records are built on first use, and a static library leaves out the object
// files nobody refers to; this list refers to each of them, so the registry
// holds every core class whatever the program uses. Their order does not
// matter: the registry keeps its table order (ClassRegistry.cpp) on its own.
// Each library above the core keeps a list like this one for its classes, and
// the program calls all of them before ClassRegistry::finalize().
void registerEngineClasses();
