// The asset generator: `assetgen <kind> <data> <classic> <program> <build>`, one kind per
// build step so that ninja runs them side by side.
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <string>

#include "assets/Generators.h"

// Looks up the build step named by the first argument and runs it on an Output made from the four
// folders. The exit code is 0 on success, 1 when a step throws and 2 for wrong usage.
int main(int argc, char** argv) {
    using Step = void (*)(const assets::Output&);
    // The companion steps take an extra argument, so lambdas supply it; having no captures, they
    // convert to the plain function pointer.
    const std::map<std::string, Step> steps = {
        {"images", assets::generateImages},         {"fonts", assets::generateFonts},
        {"sounds", assets::generateSounds},         {"static", assets::generateStaticFiles},
        {"intro", assets::generateIntroAnimation}, {"classic-archive", assets::packClassicArchive},
        {"companions-222x", [](const assets::Output& out) { assets::writeArchiveCompanions(out, "222x"); }},
        {"companions-111x", [](const assets::Output& out) { assets::writeArchiveCompanions(out, "111x"); }},
    };
    // Six counts the program name too. It is tested first, so argv[1] is read only when present.
    if (argc != 6 || !steps.count(argv[1])) {
        std::fprintf(stderr, "usage: assetgen <kind> <data folder> <classic folder> <program folder> <build folder>\n"
                             "kinds: images fonts sounds static intro classic-archive companions-222x companions-111x\n");
        return 2;
    }
    try {
        assets::Output out(argv[2], argv[3], argv[4], argv[5]);
        steps.at(argv[1])(out);
        // Runs only after the step has succeeded, since an exception skips it.
        out.writeClassicList(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "assetgen %s: %s\n", argv[1], e.what());
        return 1;
    }
    return 0;
}
