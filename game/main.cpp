// tarnwick's process entry: everything is in the libraries.

#include "game/ProgramEntry.h"

int main(int argc, char** argv) { return wWinMain(nullptr, nullptr, argc, argv, host::SW_SHOWNORMAL); }
