/*
 * Puts VekGraphics on a desktop, settings and command line that a test controls. ScriptedWindow
 * answers the desktop and monitor queries from its public fields, and GraphicsFixture installs it
 * beside an in-memory settings file before the test body runs. A test changes these first and then
 * calls start() or startWithDevice(), because the VekGraphics constructor is what reads them.
 * TearDown destroys the graphics object while its surroundings are still installed, then unhooks
 * them.
 */
#pragma once
// The platform fixture plus the graphics service's surroundings: user settings
// in memory, a scripted window and desktop, the command line, and the shader
// files (loose or in an archive) that device creation reads.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/MemoryIniFile.h"
#include "engine/core/PlatformUtils.h"
#include "engine/platform/GraphicsWindow.h"
#include "engine/platform/VekGraphics.h"
#include "host/d3d11/ShaderTag.h"
#include "tests/platform/PlatformFixture.h"

namespace platformtest {

// A desktop and window as a test describes them; window calls are recorded.
class ScriptedWindow : public GraphicsWindow {
public:
    void desktopSize(std::int32_t& w, std::int32_t& h) override {
        w = desktop.width();
        h = desktop.height();
    }
    bool desktopRefreshRate(std::uint32_t& hertz) override {
        hertz = 60;
        return true;
    }
    bool workArea(IntRect& area) override {
        area = work;
        return true;
    }
    std::vector<Monitor> monitors() override { return monitorList; }
    bool setWindowPos(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) override {
        ++setWindowPosCalls;
        // Passing the call on keeps the base class recording placedRect, which the placement tests
        // read.
        return GraphicsWindow::setWindowPos(left, top, width, height);
    }
    bool getWindowPlacement(Placement& placement) override {
        // The base fills the placement first; for a minimised window the normal rectangle is then
        // replaced by 160 x 27 pixels far off the desktop.
        GraphicsWindow::getWindowPlacement(placement);
        if (minimised)
            placement.normal = IntRect(-32000, -32000, -31840, -31973);
        return true;
    }

    IntRect desktop{0, 0, 1920, 1080};
    // Forty pixels shorter than the desktop, so centring shows which of the two was used: a window
    // 1008 high sits at y 16 here but would sit at y 36 on the full 1080.
    IntRect work{0, 0, 1920, 1040};
    std::vector<Monitor> monitorList{Monitor{IntRect(0, 0, 1920, 1080), true, true}};
    int setWindowPosCalls = 0;
    bool minimised = false;
};

inline const char* const kShaderNames[] = {"vertex.my",
                                           "pixel.solid",
                                           "pixel.maskcutout",
                                           "pixel.textured",
                                           "pixel.gradientramp.rgb",
                                           "pixel.gradientramp.a",
                                           "pixel.overlaycolor",
                                           "pixel.grayscale.fast",
                                           "pixel.grayscale.proper",
                                           "pixel.wireframe"};

inline std::string shaderPath(const std::string& name) {
    // Searching backwards from position 0 tests the prefix alone: "vertex.my" becomes
    // shaders/compiled/vertex.my.cso.vs_5_0.release, and a name without the prefix gets ps_5_0.
    const bool vertex = name.rfind("vertex.", 0) == 0;
    return "shaders/compiled/" + name + ".cso." + (vertex ? "vs_5_0" : "ps_5_0") + ".release";
}

inline Bytes shaderTag(const std::string& name) {
    // Must choose the profile by the same prefix rule as shaderPath(), or a file's name and its
    // tag disagree.
    return host::writeShaderTag(name, name.rfind("vertex.", 0) == 0 ? "vs_5_0" : "ps_5_0");
}

class GraphicsFixture : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        settings = std::make_unique<MemoryIniFile>(U"settings.ini", MemoryIniFile::kEmpty);
        engine->settings = settings.get();
        GraphicsWindow::install(&window);
        // The arguments are global, so they are put aside and emptied here; otherwise switches
        // left from elsewhere would steer the start.
        savedArguments = commandLineArguments;
        commandLineArguments.clear();
    }

    void TearDown() override {
        graphics.reset();
        engine->graphics = nullptr;
        GraphicsWindow::install(nullptr);
        commandLineArguments = savedArguments;
        engine->settings = nullptr;
        settings.reset();
        PlatformFixture::TearDown();
    }

    VekGraphics& start() {
        // A second start() in one test builds the new object before the old one is destroyed;
        // references from the first call are dead afterwards.
        graphics = std::make_unique<VekGraphics>();
        engine->graphics = graphics.get();
        return *graphics;
    }

    // Shader tag files as loose files under shaders/compiled/.
    void writeLooseShaders() {
        for (const char* name : kShaderNames)
            writeFile(shaderPath(name), shaderTag(name));
    }

    // The shader archive "<base>.shaders.<scales>x" holding every tag file.
    void writeShaderArchive(const std::string& base) {
        std::vector<RawEntry> entries;
        for (const char* name : kShaderNames) {
            RawEntry e;
            // Hashes the same relative path that the loose file has, so both forms answer to one
            // name.
            e.hash = hashOf(fromUtf8(shaderPath(name), false));
            e.data = shaderTag(name);
            entries.push_back(e);
        }
        writeFile(base + ".shaders.222x", buildWad(entries));
    }

    // Settings, start and device with swap chain, loose shader files.
    VekGraphics& startWithDevice(std::int32_t screenMode = 0) {
        // Files and settings have to be in place before start(), and the device comes last, from
        // presentationChanged().
        newFileManager(FileManager::kModeLoose);
        writeLooseShaders();
        settings->setInt(U"VekGraphics", U"presentation_desired.screenMode", screenMode);
        VekGraphics& g = start();
        g.presentationChanged(1, 2);
        return g;
    }

    ScriptedWindow window;
    std::unique_ptr<MemoryIniFile> settings;
    std::unique_ptr<VekGraphics> graphics;
    std::vector<VString> savedArguments;
};

} // namespace platformtest
