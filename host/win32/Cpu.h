#pragma once
// The processor identification instruction.

#include <cstdint>

namespace host {

// The __cpuid intrinsic (renamed: the compiler defines a macro of that name).
// Fills registers[0..3] with EAX, EBX, ECX, EDX of leaf `leaf`. On a
// processor without the instruction every register reads 0.
void cpuid(int registers[4], int leaf);

} // namespace host
