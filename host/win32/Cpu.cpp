/*
 * Wraps the processor's identification query, with zeros preset for builds that are not x86.
 */
#include "host/win32/Cpu.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace host {

void cpuid(int registers[4], int leaf) {
    unsigned int a = 0;
    unsigned int b = 0;
    unsigned int c = 0;
    unsigned int d = 0;
#if defined(__x86_64__) || defined(__i386__)
    // The subleaf is fixed at 0, so further subleaves cannot be read through this call.
    __cpuid_count(static_cast<unsigned int>(leaf), 0, a, b, c, d);
#endif
    registers[0] = static_cast<int>(a);
    registers[1] = static_cast<int>(b);
    registers[2] = static_cast<int>(c);
    registers[3] = static_cast<int>(d);
}

} // namespace host
