// tarnwick's packed archives in the program folder, for both scale sets, opened the way
// the program opens them (the engine's file manager and WAD reader): every listed name is
// found with its exact case, images hold their archive form at the set's size, and the
// atlas descriptions cut the same skins as the loose tree does at that scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AssetFiles.h"
#include "engine/core/NameHash.h"
#include "engine/core/VString.h"
#include "engine/core/Vek.h"
#include "engine/core/VekBase.h"
#include "engine/platform/FileManager.h"
#include "engine/platform/MemoryImageFile.h"
#include "engine/render/Quad.h"
#include "engine/render/Texture.h"

namespace assettest {
namespace {

namespace fs = std::filesystem;

struct ScaleSet {
    const char* name; // "222x"
    int factor;       // pixels per unit of every texture in the set
};

void PrintTo(const ScaleSet& set, std::ostream* os) { *os << set.name; }

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::vector<std::string> readList(const fs::path& path) {
    auto bytes = readFile(path);
    std::string text(bytes.begin(), bytes.end());
    std::vector<std::string> names;
    for (size_t pos = 0, end; (end = text.find('\n', pos)) != std::string::npos; pos = end + 1)
        if (end > pos)
            names.push_back(text.substr(pos, end - pos));
    return names;
}

VString v(const std::string& text) { return fromUtf8(text, false); }

// What a texture made from an image shows the game: sizes and every skin's frame.
struct TextureShape {
    int contentWidth = 0, contentHeight = 0, logicalWidth = 0, logicalHeight = 0, alphaBlend = 0;
    std::vector<std::vector<float>> skins; // left, top, right, bottom, origin x, origin y, width, height
};

TextureShape shapeOf(const std::string& image, int scale) {
    Texture texture(v(image), scale, 0);
    TextureShape shape{texture.contentWidth, texture.contentHeight, texture.logicalWidth, texture.logicalHeight,
                       texture.bAlphaBlend, {}};
    for (::Skin* skin : texture.skins) {
        auto* q = static_cast<Quad*>(skin);
        shape.skins.push_back({float(q->pixelRect.left), float(q->pixelRect.top), float(q->pixelRect.right),
                               float(q->pixelRect.bottom), q->origin.x, q->origin.y, q->width, q->height});
    }
    return shape;
}

// The engine object with a file manager that reads the program folder's archives of one
// scale set (data and shaders), as the program does.
class TarnwickArchives : public ::testing::TestWithParam<ScaleSet> {
protected:
    void SetUp() override {
        previousVek = vek;
        previousDirectory = fs::current_path();
        engine = std::make_unique<Vek>();
        vek = engine.get();
        vek->rootObject = new VekBase();
        vek->hq2x_generic = vek->hq2x_ui = vek->hq2x_font = GetParam().factor;
        vek->loadMode = 1; // textures only check that their image exists
        names = readList(dataDir() / (std::string("archive-") + GetParam().name + ".list"));
        shaderNames = readList(dataDir() / "archive-shaders.list");
        openArchives();
    }

    void TearDown() override {
        closeFileManager();
        fs::current_path(previousDirectory);
        delete vek->rootObject;
        vek->rootObject = nullptr;
        engine.reset();
        vek = previousVek;
    }

    void openArchives() {
        closeFileManager();
        vek->fileManager = new FileManager();
        vek->fileManager->mode = FileManager::kModeArchive;
        // Opening both into one entry map also proves no name of one hashes like a name
        // of the other: the second insertion would throw.
        vek->fileManager->loadWad(v((programDir() / "VN1.dat").string()));
        vek->fileManager->loadWad(v((programDir() / "VN1.dat.shaders").string()));
    }

    // The loose tree as a developer run at this scale reads it.
    void openLooseTree() {
        closeFileManager();
        vek->fileManager = new FileManager();
        vek->fileManager->mode = FileManager::kModeLoose;
        fs::current_path(dataDir());
    }

    void closeFileManager() {
        delete vek->fileManager;
        vek->fileManager = nullptr;
    }

    FileManager& files() { return *vek->fileManager; }

    fs::path archivePath(const std::string& base) const {
        return programDir() / (base + "." + GetParam().name);
    }

    // The loose file an entry was made from: at factor 1 the override folder's copy wins.
    fs::path looseSource(const std::string& name) const {
        fs::path replacement = dataDir() / "override.hq1x" / name;
        if (GetParam().factor == 1 && fs::exists(replacement))
            return replacement;
        return dataDir() / name;
    }

    std::vector<uint8_t> entryBytes(const std::string& name) {
        std::uint32_t size = 0;
        auto file = files().open(v(name), false, &size);
        std::vector<uint8_t> bytes(size);
        if (size != 0)
            file->read(bytes.data(), size, true);
        return bytes;
    }

    std::vector<std::string> names, shaderNames;

private:
    std::unique_ptr<Vek> engine;
    Vek* previousVek = nullptr;
    fs::path previousDirectory;
};

TEST_P(TarnwickArchives, HoldExactlyTheListedNamesWithTheirExactCase) {
    ASSERT_EQ(names.size(), 124u);
    for (const auto& [base, listed] : {std::pair{std::string("VN1.dat"), names}, {"VN1.dat.shaders", shaderNames}}) {
        SCOPED_TRACE(base);
        auto header = readFile(archivePath(base));
        ASSERT_GE(header.size(), 16u);
        EXPECT_EQ(std::string(header.begin(), header.begin() + 8), "VEK WAD ");
        EXPECT_EQ(u32(header, 8), 4u);
        EXPECT_EQ(u32(header, 12), listed.size()) << "entries beyond the list";
        std::set<uint32_t> tableHashes;
        for (uint32_t i = 0; i < u32(header, 12); ++i)
            tableHashes.insert(u32(header, 16 + 16 * size_t(i)));
        std::set<uint32_t> listHashes;
        for (const std::string& name : listed)
            listHashes.insert(djb2(name));
        EXPECT_EQ(tableHashes, listHashes) << "the table holds other names than the list";
    }
    std::vector<std::string> all = names;
    all.insert(all.end(), shaderNames.begin(), shaderNames.end());
    for (const std::string& name : all) {
        EXPECT_TRUE(files().hasWadEntry(v(name))) << name;
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        if (lower != name) {
            EXPECT_FALSE(files().hasWadEntry(v(lower))) << "only the exact case may be found: " << lower;
        }
    }
    for (const std::string& name : names) {
        if (endsWith(name, ".tga") || endsWith(name, ".jpg")) {
            EXPECT_TRUE(files().hasWadEntry(v(name + ".preload"))) << name;
            EXPECT_FALSE(files().hasWadEntry(v(name + ".ini"))) << "never read in archive mode: " << name;
            EXPECT_FALSE(files().hasWadEntry(v(name + ".wadcreate"))) << "never shipped: " << name;
        }
    }
}

TEST_P(TarnwickArchives, FilesOtherThanImagesAreStoredAsTheyAre) {
    std::vector<std::string> all = names;
    all.insert(all.end(), shaderNames.begin(), shaderNames.end());
    int compared = 0;
    for (const std::string& name : all) {
        if (endsWith(name, ".tga") || endsWith(name, ".preload"))
            continue;
        EXPECT_EQ(entryBytes(name), readFile(looseSource(name))) << name;
        ++compared;
    }
    EXPECT_EQ(compared, 2 + 4 + 21 + 1 + 10) << "JPEGs, charmaps, Ogg files, the font and the shader tags";
}

// The archive form decodes to the loose TGA at the set's size: the same pixels at factor
// 2, the gamma-correct half at factor 1 (colour channels averaged as light, alpha plainly).
TEST_P(TarnwickArchives, ImagesHoldTheirArchiveFormAtTheSetsSize) {
    const bool halved = GetParam().factor == 1;
    for (const std::string& name : names) {
        if (!endsWith(name, ".tga"))
            continue;
        SCOPED_TRACE(name);
        const Picture loose = readTga(dataDir() / name);
        MemoryImageFile image(v(name), 0);
        ASSERT_EQ(image.width, halved ? loose.width / 2 : loose.width);
        ASSERT_EQ(image.height, halved ? loose.height / 2 : loose.height);
        int wrong = 0;
        for (int y = 0; y < image.height; ++y) {
            const std::uint32_t* row = image.row(y);
            // The halved sets are sampled along diagonals: the colour maths is slow.
            for (int x = halved ? (y % 7) : 0; x < image.width; x += halved ? 7 : 1) {
                const std::uint32_t p = row[x];
                for (int c = 0; c < 4; ++c) {
                    const int got = int((p >> (8 * c)) & 0xFF);
                    int want;
                    if (!halved) {
                        want = loose.at(x, y)[c];
                    } else if (c == 3) {
                        want = (loose.at(2 * x, 2 * y)[3] + loose.at(2 * x + 1, 2 * y)[3] +
                                loose.at(2 * x, 2 * y + 1)[3] + loose.at(2 * x + 1, 2 * y + 1)[3]) / 4;
                    } else {
                        double light = 0;
                        for (int dy = 0; dy < 2; ++dy)
                            for (int dx = 0; dx < 2; ++dx)
                                light += std::pow(loose.at(2 * x + dx, 2 * y + dy)[c] / 255.0, 2.2);
                        want = int(std::pow(light / 4, 1 / 2.2) * 255.0);
                    }
                    wrong += std::abs(got - want) > (halved && c < 3 ? 1 : 0) ? 1 : 0;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << "channels that differ from the loose image";
    }
}

// A texture read from the archive (its `.preload`) equals the texture the same image makes
// from the loose tree (header and `.ini`) at the set's scale.
TEST_P(TarnwickArchives, AtlasDescriptionsCutTheSkinsOfTheLooseTree) {
    const int scale = GetParam().factor;
    std::vector<std::string> images;
    for (const std::string& name : names)
        if (endsWith(name, ".preload"))
            images.push_back(name.substr(0, name.size() - 8));
    ASSERT_EQ(images.size(), 49u);
    std::vector<TextureShape> packed;
    for (const std::string& image : images)
        packed.push_back(shapeOf(image, scale));
    openLooseTree();
    for (size_t i = 0; i < images.size(); ++i) {
        SCOPED_TRACE(images[i]);
        const TextureShape loose = shapeOf(images[i], scale);
        EXPECT_EQ(packed[i].contentWidth, loose.contentWidth);
        EXPECT_EQ(packed[i].contentHeight, loose.contentHeight);
        EXPECT_EQ(packed[i].logicalWidth, loose.logicalWidth);
        EXPECT_EQ(packed[i].logicalHeight, loose.logicalHeight);
        EXPECT_EQ(packed[i].alphaBlend, loose.alphaBlend);
        EXPECT_EQ(packed[i].alphaBlend, endsWith(images[i], ".tga") ? 1 : 0);
        EXPECT_EQ(packed[i].skins, loose.skins);
    }
    // Spot check of the stored bytes: the starfield is 640 x 480 units at either scale.
    openArchives();
    auto sky = entryBytes("gfx/starfield-vn1.jpg.preload");
    ASSERT_EQ(sky.size(), 20u + 24u);
    EXPECT_EQ(u32(sky, 0), 2u);
    EXPECT_EQ(u32(sky, 4), 640u * scale);
    EXPECT_EQ(u32(sky, 8), 480u * scale);
    EXPECT_EQ(sky[12], 0);
    EXPECT_EQ(u32(sky, 16), 1u);
}

TEST(TarnwickProgramFolder, HoldsTheSettingsTheArchivesAndTheClassicArchive) {
    for (const char* file : {"VN1.cfg.static", "VN1.dat.222x", "VN1.dat.111x", "VN1.dat.shaders.222x",
                             "VN1.dat.shaders.111x", "Vornak.dat"})
        EXPECT_TRUE(fs::is_regular_file(programDir() / file)) << file;
}

// The packing tool refuses an empty name list with a reason instead of leaving no archive
// behind a confusing error.
TEST(TarnwickProgramFolder, PackingToolRefusesAnEmptyNameList) {
    const fs::path tool = programDir().parent_path() / "tools" / "wadpack";
    const fs::path work = fs::temp_directory_path() / ("vek-wadpack-" + std::to_string(::getpid()));
    fs::create_directories(work);
    { std::ofstream(work / "empty.list"); }
    const std::string command = tool.string() + " --root " + work.string() + " --list " + (work / "empty.list").string() +
                                " --base VN1.dat --factors 222 --out " + work.string() + " > " +
                                (work / "out.txt").string() + " 2>&1";
    EXPECT_NE(std::system(command.c_str()), 0);
    auto said = readFile(work / "out.txt");
    EXPECT_NE(std::string(said.begin(), said.end()).find("names no file"), std::string::npos);
    EXPECT_FALSE(fs::exists(work / "VN1.dat.222x"));
    fs::remove_all(work);
}

INSTANTIATE_TEST_SUITE_P(ScaleSets, TarnwickArchives, ::testing::Values(ScaleSet{"222x", 2}, ScaleSet{"111x", 1}),
                         [](const ::testing::TestParamInfo<ScaleSet>& info) {
                             return std::string("set") + info.param.name;
                         });

} // namespace
} // namespace assettest
