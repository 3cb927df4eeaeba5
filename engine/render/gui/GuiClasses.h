#pragma once
// Makes sure the class record of every registered class of the GUI library
// exists before ClassRegistry::finalize() (see registerEngineClasses for why a
// static library needs this list).
void registerGuiClasses();
