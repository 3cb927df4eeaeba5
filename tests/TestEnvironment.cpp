// Linked into every test binary: the paths and the headless request that the
// tests need, fixed when the tests were built, so a binary runs the same from
// any working folder as it does under CTest. A value already in the
// environment wins, so CTest or a developer can point a run elsewhere.

#include <cstdlib>

namespace {

struct TestEnvironment {
    TestEnvironment() {
        // The sources (reference images, sample files) and the program folder
        // (the generated data and the programs) of this build.
        setenv("VEK_SOURCE_DIR", VEK_TEST_SOURCE_DIR, 0);
        setenv("VEK_PROGRAM_DIR", VEK_TEST_PROGRAM_DIR, 0);
        // Tests never open a window or a sound device: they ask for the
        // headless drivers explicitly, whatever display the shell has.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
};

// Built before main, so before GoogleTest runs any test.
const TestEnvironment environment;

} // namespace
