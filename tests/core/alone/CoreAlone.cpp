// Linked with every object of the engine core and nothing above it: the link
// fails as soon as any core file calls into the platform, text, render or app
// libraries. Running it touches the engine object's core half.

#include <cstdio>

#include "engine/core/Vek.h"

int main() {
    Vek engine;
    // The service pointers exist in the core, the services do not.
    const bool servicesUnset = engine.graphics == nullptr && engine.input == nullptr && engine.textTable == nullptr;
    std::puts(servicesUnset ? "engine core links alone" : "engine core: a service was set without its library");
    return servicesUnset ? 0 : 1;
}
