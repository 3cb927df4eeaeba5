// The fixed settings file, the shader tag files and the archive entry lists.
#include <string>
#include <vector>

#include "assets/Generators.h"
#include "host/d3d11/ShaderTag.h"

namespace assets {

namespace {

// Writes fixed text and small generated files: a settings file, one tag file per pairing of shader
// and profile, and the lists of names for packing the archives. generateStaticFiles drives it all,
// taking the data list from dataArchiveList and collecting the shader list while it writes the
// tags. The names are kept by hand, so an asset added or renamed elsewhere has to be changed here
// as well.
const char* const kStaticSettings = "[Vek]\n"
                                    "warning=Do NOT modify this file unless you are explicitly instructed to do so!\n"
                                    "\n"
                                    "[Graphics]\n"
                                    "hq2x_font=2\n"
                                    "hq2x_generic=2\n"
                                    "hq2x_ui=2\n";

// The prefix before the first dot matters: "vertex." selects the vertex profile, and other names
// get the pixel profile. The order here is also the order in the shader list.
const char* const kShaders[] = {"vertex.my",
                                "pixel.solid",
                                "pixel.maskcutout",
                                "pixel.textured",
                                "pixel.gradientramp.rgb",
                                "pixel.gradientramp.a",
                                "pixel.overlaycolor",
                                "pixel.grayscale.fast",
                                "pixel.grayscale.proper",
                                "pixel.wireframe"};

// Vertex and pixel profile per feature level (11_0, 10_x, 9_3, 9_1).
const char* const kProfiles[][2] = {{"vs_5_0", "ps_5_0"},
                                    {"vs_4_0", "ps_4_0"},
                                    {"vs_4_0_level_9_3", "ps_4_0_level_9_3"},
                                    {"vs_4_0_level_9_1", "ps_4_0_level_9_1"}};

// Every name of the data archive, in load order (images, their descriptions, charmaps,
// sounds, the font), for the archive packing step.
std::string dataArchiveList() {
    // Names under "gfx/font/" get a charmap entry in addition to the two entries made for an
    // image, so that folder prefix has a meaning here.
    const char* images[] = {
        "gfx/gui/loadingBar.tga",          "gfx/gui/mousepointer.tga",         "gfx/system/halvornmark.tga",
        "gfx/logo.tga",                    "gfx/logo-earth.tga",               "gfx/system/circleblur.tga",
        "gfx/starfield-vn1.jpg",           "gfx/puppet_chicken.tga",           "gfx/puppet_fighter.tga",
        "gfx/upsell.jpg",                  "gfx/flareSmall.tga",               "gfx/gui/panel-simple.tga",
        "gfx/gui/panel-filled.tga",        "gfx/gui/panel-arrow.tga",          "gfx/gui/panel-speech.tga",
        "gfx/gui/panel-outline.tga",       "gfx/gui/panel-translucent.tga",    "gfx/gui/panel-glow.tga",
        "gfx/gui/scissorWidget.tga",       "gfx/gui/icons-16x16.tga",          "gfx/gui/icons-32x32.tga",
        "gfx/vn1/asteroid-big-fire.tga",   "gfx/vn1/asteroid-big-rock.tga",    "gfx/vn1/asteroid-small-fire.tga",
        "gfx/vn1/asteroid-small-rock.tga", "gfx/vn1/chicken-attack.tga",       "gfx/vn1/chicken-boss.tga",
        "gfx/vn1/chickenB.tga",            "gfx/vn1/chickenleg.tga",           "gfx/vn1/crystal.tga",
        "gfx/vn1/earth.tga",               "gfx/vn1/egg.tga",                  "gfx/vn1/exhaust.tga",
        "gfx/vn1/feather.tga",             "gfx/vn1/fighter.tga",              "gfx/vn1/giftbox.tga",
        "gfx/vn1/logo-small.tga",          "gfx/vn1/missile.tga",              "gfx/vn1/shield.tga",
        "gfx/vn1/smoke.tga",               "gfx/vn1/sparc.tga",                "gfx/vn1/heart.tga",
        "gfx/vn1/burgerjoint.tga",         "gfx/vn1/highscore_box.tga",        "gfx/vn1/mouse_predictor.tga",
        "gfx/font/font-tiny-0to31-1.tga",  "gfx/font/font-small-0to31-1.tga",  "gfx/font/font-medium-0to31-1.tga",
        "gfx/font/font-large-0to31-1.tga"};
    // These match the Ogg names that generateSounds writes, upper and lower case included. An Ogg
    // file added there is listed only if it is added here too.
    const char* sounds[] = {"sfx/ui_beeps_1.ogg",      "sfx/ui_beeps_2.ogg",        "sfx/ui_beeps_4.ogg",
                            "sfx/ui_sliderNotch.ogg",  "sfx/speechbeep.ogg",        "sfx/firework-launch.ogg",
                            "sfx/firework-explode.ogg", "sfx/vn1/bonewah.ogg",      "sfx/vn1/cannonfire.ogg",
                            "sfx/vn1/Chomp.ogg",       "sfx/vn1/fanfar1.ogg",       "sfx/vn1/FX11.ogg",
                            "sfx/vn1/Fx110.ogg",       "sfx/vn1/FX113.ogg",         "sfx/vn1/gpolice_12.ogg",
                            "sfx/vn1/harley1.ogg",     "sfx/vn1/Rdfx31-boss.ogg",   "sfx/vn1/RDFX31.ogg",
                            "sfx/vn1/space.ogg",       "sfx/vn1/tr3_239.ogg",       "music/theme-VN1.ogg"};
    std::string list;
    // One image gives two neighbouring lines, for example "gfx/logo.tga" and
    // "gfx/logo.tga.preload".
    for (const char* i : images)
        list += std::string(i) + "\n" + i + ".preload\n";
    // A second pass over the images, so that the charmaps follow all the images and descriptions
    // instead of standing between them. A result of 0 from find means that the name starts with
    // the folder.
    for (const char* i : images)
        if (std::string(i).find("gfx/font/") == 0)
            list += std::string(i) + ".charmap\n";
    for (const char* s : sounds)
        list += std::string(s) + "\n";
    list += "gfx/font/HATTEN-VN1.ttf\n";
    return list;
}

} // namespace

// Writes 40 tag files, 10 shaders times 4 profiles, but lists only the 10 of the first profile.
void generateStaticFiles(const Output& out) {
    writeTextFile(out.programPath("VN1.cfg.static"), kStaticSettings);
    std::string shaderList;
    for (const auto& profile : kProfiles) {
        for (const char* name : kShaders) {
            // Searching backwards from position 0 can match only at the very start, so this is a
            // prefix test.
            bool vertex = std::string(name).rfind("vertex.", 0) == 0;
            const char* p = profile[vertex ? 0 : 1];
            // For the first shader and profile this gives
            // "shaders/compiled/vertex.my.cso.vs_5_0.release".
            std::string file = std::string("shaders/compiled/") + name + ".cso." + p + ".release";
            // The graphics stand-in's own tag writer: the tags name its rasterizer routines.
            writeFile(out.dataPath(file), host::writeShaderTag(name, p));
            // Compares addresses to recognise the first row of kProfiles. This works because the
            // loop variable is a reference; with a copy the addresses would differ and the list
            // would stay empty.
            if (&profile == &kProfiles[0])
                shaderList += file + "\n";
        }
    }
    std::string data = dataArchiveList();
    // Both archives get the same list of names; only the shader files are listed separately.
    writeTextFile(out.dataPath("archive-222x.list"), data);
    writeTextFile(out.dataPath("archive-111x.list"), data);
    writeTextFile(out.dataPath("archive-shaders.list"), shaderList);
}

} // namespace assets
