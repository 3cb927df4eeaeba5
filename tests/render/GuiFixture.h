#pragma once
// Menu widget tests: a 640 x 480 back buffer (one unit a pixel, origin in
// the middle, y up, as a context's default camera shows it), the engine's
// input service and pointer focus, the English text set, the game's default
// GUI colours and the named resources the widgets look up: "fontSmall" and
// "fontMedium" (system fonts), the four panel images, "ui-panel-arrow",
// "ui-icons32x32" frames 2 and 3, "circleBlur:0" and the three interface
// sounds (silent: no audio service). Panels are plain white, icons a white
// square; the art's shape does not matter to what the tests check.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Vek.h"
#include "engine/platform/CodeEvent.h"
#include "engine/platform/MemoryFile.h"
#include "engine/platform/PointerFocus.h"
#include "engine/platform/PointerTracker.h"
#include "engine/platform/ResourceManager.h"
#include "engine/platform/Sound.h"
#include "engine/platform/VekInput.h"
#include "engine/render/Quad.h"
#include "engine/render/font/FontQuad2.h"
#include "engine/render/gui/ContextManager.h"
#include "engine/render/gui/GUIcolorScheme.h"
#include "engine/render/gui/GUIcolorSet.h"
#include "engine/text/TextTable.h"
#include "tests/render/RenderFixture.h"

namespace rendertest {

class GuiFixture : public RenderFixture {
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    void SetUp() override {
        RenderFixture::SetUp();
        // A work area that fits the whole 640 x 480 view at one pixel a unit.
        window.work = IntRect(0, 0, kWidth + 32, kHeight + 32);
        settings->setDouble(U"VekGraphics", U"presentation_desired.windowed_windowSizeA", 1.0);
        newFileManager(FileManager::kModeLoose);
        writeLooseShaders();
        startDevice();
        engine->resourceManager = &resources;
        input = std::make_unique<VekInput>();
        input->inputMode = 1;
        engine->input = input.get();
        focus = std::make_unique<PointerFocus>();
        focus->useBestScore = 1;
        engine->pointerFocus = focus.get();
        table = std::make_unique<TextTable>();
        table->selectTextSet(0);
        engine->textTable = table.get();
        registerResources();
        GUIcolorSet record;
        record.colors[0] = VColor{0, 64, 128, 255};
        record.styleMode = 1;
        record.alphaStep = 19;
        setGUIcolors(record, true);
    }

    void TearDown() override {
        engine->currentContext = nullptr;
        if (manager != nullptr) {
            // Pushed screens belong to the test: they go with the manager.
            while (manager->lastChild != nullptr)
                delete manager->lastChild;
            manager.reset();
        }
        input->pointerTrackers.destroyChildren();
        fonts.clear();
        ttf.reset();
        sounds.clear();
        engine->textTable = nullptr;
        table.reset();
        engine->pointerFocus = nullptr;
        focus.reset();
        engine->input = nullptr;
        input.reset();
        engine->resourceManager = nullptr;
        RenderFixture::TearDown();
    }

    // A context manager for screens the test pushes (and leaves to it).
    ContextManager& startManager() {
        manager = std::make_unique<ContextManager>();
        return *manager;
    }

    // One engine frame of the manager: the poll, then its update.
    void frame() {
        poll(*manager);
        manager->tick(0.0, 0.0);
    }

    // One unit of the view: pixel (x, y) with y up and the origin in the middle.
    static std::uint32_t pixel(const MemoryImageFile& image, int x, int y) {
        return image.row(kHeight / 2 - 1 - y)[kWidth / 2 + x];
    }

    // The pointer at a view point (the game position the input service keeps).
    void pointAt(float x, float y) { input->mousePosition = Vec3f{x + kWidth / 2.0f, y + kHeight / 2.0f, 0.0f}; }

    // A press at the pointer now; stepped by the input poll of frame().
    PointerTracker* press() {
        auto* tracker = new PointerTracker();
        tracker->pressFrame = engine->frameNumber + 1;
        input->pointerTrackers.addChild(tracker);
        return tracker;
    }
    void release(PointerTracker* tracker) { tracker->releaseFrame = engine->frameNumber + 1; }

    CodeEvent* pressKey(std::int32_t code) {
        auto* e = new CodeEvent();
        e->code = code;
        e->pressed = 1;
        e->fired = 1;
        input->codeEvents.addChild(e);
        return e;
    }

    // The start of an engine frame: last frame's records and targets go, the
    // pointer trackers step, and the pointer focus finds what is under the
    // pointer in root's tree.
    void poll(VekBase& root) {
        ++engine->frameNumber;
        input->codeEvents.destroyChildren();
        input->navigationTargets.destroyChildren();
        input->pointerTrackers.update(0.0, 0.0);
        focus->update(&root);
    }

    FontQuad2& font(const VString& name) {
        auto f = std::make_unique<FontQuad2>(name);
        f->addProviderGDI(12, 0);
        f->init();
        fonts.push_back(std::move(f));
        return *fonts.back();
    }

    // A texture of n equal w x h frames, left to right in rows within the
    // 256-unit limit of a blank texture, each drawn by paint(x, y).
    template <class Paint>
    Texture& frames(const VString& name, int n, int w, int h, Paint paint) {
        const int perRow = std::min(n, 256 / w);
        const int rows = (n + perRow - 1) / perRow;
        Texture& t = keep(new Texture(perRow * w, rows * h, 1, 0));
        MemoryImageFile image(perRow * w, rows * h);
        for (int y = 0; y < rows * h; ++y)
            for (int x = 0; x < perRow * w; ++x)
                image.row(y)[x] = paint(x % w, y % h);
        t.uploadRect(image);
        for (Skin* s : t.skins)
            delete s;
        t.skins.clear();
        for (int i = 0; i < n; ++i) {
            const int left = w * (i % perRow), top = h * (i / perRow);
            auto* q = new Quad();
            q->texture = &t;
            q->setPixelRect(IntRect(left, top, left + w, top + h));
            t.skins.push_back(q);
        }
        resources.add(name, &t);
        return t;
    }

    // The generated game art of a full build, or an empty path.
    static std::filesystem::path gameArtDir() {
        const char* program = std::getenv("VEK_PROGRAM_DIR");
        if (program == nullptr)
            return {};
        const auto data = std::filesystem::path(program).parent_path() / "data";
        return std::filesystem::exists(data / "gfx/gui/panel-filled.tga") ? data : std::filesystem::path();
    }

    // The game's own pictures and font under the names the widgets use, read
    // as loose files at the game's 2 pixels a unit.
    void registerGameArt(const std::filesystem::path& data) {
        struct Image {
            const char32_t* name;
            const char* path;
            std::uint32_t flags;
        };
        const Image images[] = {
            {U"ui-panel-simple", "gfx/gui/panel-simple.tga", 2},     {U"ui-panel-filled", "gfx/gui/panel-filled.tga", 2},
            {U"ui-panel-outline", "gfx/gui/panel-outline.tga", 2},   {U"ui-panel-translucent", "gfx/gui/panel-translucent.tga", 2},
            {U"ui-panel-arrow", "gfx/gui/panel-arrow.tga", 2},       {U"ui-icons32x32", "gfx/gui/icons-32x32.tga", 0},
            {U"circleBlur", "gfx/system/circleblur.tga", 0},         {U"mousePointer", "gfx/gui/mousepointer.tga", 2},
        };
        for (const Image& image : images) {
            std::filesystem::create_directories(std::filesystem::path(image.path).parent_path());
            for (const char* suffix : {"", ".ini"})
                if (std::filesystem::exists(data / (std::string(image.path) + suffix)))
                    std::filesystem::copy_file(data / (std::string(image.path) + suffix),
                                               std::string(image.path) + suffix,
                                               std::filesystem::copy_options::overwrite_existing);
            Texture& t = keep(new Texture(fromUtf8(image.path, false), 2, image.flags));
            t.ensureLoaded();
            resources.add(image.name, &t);
            for (std::size_t i = 0; i < t.skins.size(); ++i)
                resources.add(VString(image.name) + U":" + fromUtf8(std::to_string(i), false), t.skins[i]);
        }
        std::filesystem::create_directories("gfx/font");
        std::filesystem::copy_file(data / "gfx/font/HATTEN-VN1.ttf", "gfx/font/HATTEN-VN1.ttf",
                                   std::filesystem::copy_options::overwrite_existing);
        ttf = std::make_unique<MemoryFile>(U"gfx/font/HATTEN-VN1.ttf", 0);
        const std::pair<const char32_t*, int> sizes[] = {{U"fontSmall", 14}, {U"fontMedium", 20}};
        for (const auto& [name, size] : sizes) {
            auto f = std::make_unique<FontQuad2>(name);
            f->addProviderTruetype(ttf.get(), size, 0, 1.0f, 1.0f);
            f->addProviderGDI(size, 1);
            f->init();
            resources.add(name, f.get());
            fonts.push_back(std::move(f));
        }
    }

    void registerResources() {
        const std::filesystem::path art = gameArt ? gameArtDir() : std::filesystem::path();
        if (!art.empty())
            registerGameArt(art);
        else
            registerPlainArt();
        for (const char32_t* name : {U"ui_beeps_1", U"ui_beeps_2", U"ui_beeps_4"}) {
            sounds.push_back(std::make_unique<Sound>(VString(U"sfx/") + name + U".ogg", 0, 1));
            resources.add(name, sounds.back().get());
        }
    }

    void registerPlainArt() {
        resources.add(U"fontSmall", &font(U"[small]"));
        resources.add(U"fontMedium", &font(U"[medium]"));
        const auto white = [](int, int) { return rgba(255, 255, 255, 255); };
        for (const char32_t* name : {U"ui-panel-simple", U"ui-panel-filled", U"ui-panel-outline",
                                     U"ui-panel-translucent"})
            frames(name, 12, 32, 32, white);
        resources.add(U"ui-panel-simple:2", static_cast<Texture*>(resources.find(U"ui-panel-simple", true))->skins[2]);
        // The arrow in the middle of the bottom edge: a body down to row 52,
        // then a triangle with an 18-unit base whose tip touches the edge.
        frames(U"ui-panel-arrow", 2, 64, 64, [](int x, int y) {
            const bool body = y < 52;
            const bool arrow = y >= 52 && std::abs(2 * x - 63) <= (63 - y) * 18 / 12;
            return body || arrow ? rgba(255, 255, 255, 255) : 0u;
        });
        Texture& icons = frames(U"ui-icons32x32", 4, 32, 32, [](int x, int y) {
            return x >= 6 && x < 26 && y >= 6 && y < 26 ? rgba(255, 255, 255, 255) : 0u;
        });
        resources.add(U"ui-icons32x32:2", icons.skins[2]);
        resources.add(U"ui-icons32x32:3", icons.skins[3]);
        Texture& pointer = frames(U"mousePointer", 2, 8, 8, white);
        resources.add(U"mousePointer:0", pointer.skins[0]);
        resources.add(U"mousePointer:1", pointer.skins[1]);
        // The blurred circle at half strength all over: what lies under it
        // shows through everywhere.
        Texture& circle = frames(U"circleBlur", 1, 8, 8, [](int, int) { return rgba(255, 255, 255, 128); });
        resources.add(U"circleBlur:0", circle.skins[0]);
    }

    // Set before SetUp: the generated game art instead of the plain pictures
    // (for pictures a reviewer looks at); plain without a full build.
    bool gameArt = false;
    ResourceManager resources;
    std::unique_ptr<MemoryFile> ttf;
    std::unique_ptr<ContextManager> manager;
    std::unique_ptr<VekInput> input;
    std::unique_ptr<PointerFocus> focus;
    std::unique_ptr<TextTable> table;
    std::vector<std::unique_ptr<FontQuad2>> fonts;
    std::vector<std::unique_ptr<Sound>> sounds;
};

} // namespace rendertest
