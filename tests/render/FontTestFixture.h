#pragma once
// Font tests: a graphics device for the glyph pages and a system font (the
// platform text provider) at a chosen font scale.

#include <memory>

#include "engine/core/Vek.h"
#include "engine/render/Quad.h"
#include "engine/render/QuadSoup.h"
#include "engine/render/font/FontQuad2.h"
#include "tests/render/RenderFixture.h"

namespace rendertest {

class FontFixture : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        newFileManager(FileManager::kModeLoose);
        writeLooseShaders();
        startDevice();
    }

    void TearDown() override {
        fonts.clear();
        RenderFixture::TearDown();
    }

    // A system font of pixel size 12 at font scale f, initialised.
    FontQuad2& systemFont(int f = 1, bool tabular = false) {
        vek->hq2x_font = f;
        auto font = std::make_unique<FontQuad2>(U"[test]");
        font->bTabularDigits = tabular ? 1 : 0;
        font->addProviderGDI(12, 0);
        font->init();
        fonts.push_back(std::move(font));
        return *fonts.back();
    }

    std::vector<std::unique_ptr<FontQuad2>> fonts;
};

} // namespace rendertest
