// Resource names, resource trackers and deferred loading by load mode, and the
// memory files that hold whole files.

#include "PlatformFixture.h"

#include "engine/core/ResourceDirectory.h"
#include "engine/platform/MemoryFile.h"
#include "engine/platform/Resource.h"
#include "engine/platform/ResourceManager.h"
#include "engine/platform/ResourceTracker.h"

using namespace platformtest;
using ::testing::HasSubstr;

namespace {

// Counts load calls in an integer outside the object, so the total survives the deletion of the
// resource.
class CountingResource : public Resource {
public:
    explicit CountingResource(int* counter) : loads(counter) {}
    void ensureLoaded() override { ++*loads; }
    int* loads;
};

using ResourceTest = PlatformFixture;

TEST_F(ResourceTest, NamesAndObjectsBothWays) {
    // The backslashes keep the text from containing a trigraph: two question marks followed by an
    // opening parenthesis would be read as a square bracket under older language rules. The count
    // is taken first because the file manager has already logged the same line.
    const int started = logCount("?\?\?(): Starting...");
    EXPECT_GE(started, 1); // the file manager's
    auto* manager = new ResourceManager();
    EXPECT_EQ(logCount("?\?\?(): Starting..."), started + 1);
    EXPECT_EQ(ResourceDirectory::current(), manager);
    // Stack objects: the manager keeps their addresses, and deleting it later must leave them
    // alone.
    VekBase logo;
    VekBase skin;
    VekBase stranger;
    manager->add(U"logo", &logo);
    manager->add(U"logo:0", &skin);
    EXPECT_EQ(manager->find(U"logo", true), &logo);
    EXPECT_EQ(manager->find(U"logo:0", false), &skin);
    EXPECT_EQ(manager->nameOf(&skin), U"logo:0");
    EXPECT_EQ(manager->nameOf(&stranger), U"");
    // Names are matched by case. With false as the second argument a miss gives null, with true it
    // is a fatal error, as shown below.
    EXPECT_EQ(manager->find(U"Logo", false), nullptr);
    EXPECT_EQ(manager->count, 2);

    EXPECT_THAT(fatalText([&] { manager->find(U"missing:3", true); }),
                HasSubstr("Error: `Could not find resource 'missing:3'.`"));
    EXPECT_THAT(fatalText([&] { manager->find(U"missing:3", true); }), HasSubstr("File: `ResourceManager"));
    // A name can be registered once. The refused call leaves the count at 2.
    EXPECT_THAT(fatalText([&] { manager->add(U"logo", &stranger); }), HasSubstr("Assertion failed."));
    EXPECT_EQ(manager->count, 2);

    delete manager;
    EXPECT_EQ(ResourceDirectory::current(), nullptr);
    EXPECT_EQ(logCount("?\?\?(): Destroying 2 resources."), 1);
}

TEST_F(ResourceTest, TrackersOnlyInLoadModeOne) {
    int loads = 0;
    for (int mode : {0, 2}) {
        vek->loadMode = mode;
        // The object is still alive when the child count is read, so the zero means that no
        // tracker was made, not that one has already gone.
        CountingResource resource(&loads);
        EXPECT_EQ(vek->rootObject->childCount, 0) << mode;
    }
    vek->loadMode = 1;
    // Created with new because the test picks the moment at which each one dies.
    auto* first = new CountingResource(&loads);
    auto* second = new CountingResource(&loads);
    auto* third = new CountingResource(&loads);
    ASSERT_EQ(vek->rootObject->childCount, 3);

    // The tick loads one waiting resource per step, in creation order.
    EXPECT_TRUE(ResourceTracker::processFirst(vek->rootObject));
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(vek->rootObject->childCount, 2);

    // A resource that dies first: its tracker goes without a call.
    delete second;
    auto* tracker = static_cast<ResourceTracker*>(vek->rootObject->firstChild);
    // The first tracker left after one step, so this is the second one. It stays in the tree with
    // an empty reference after its resource is deleted.
    EXPECT_EQ(tracker->resource.get(), nullptr);
    // Clearing away an orphaned tracker counts as a step too: the result is true while the load
    // count stays at 1.
    EXPECT_TRUE(ResourceTracker::processFirst(vek->rootObject));
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(ResourceTracker::processFirst(vek->rootObject));
    EXPECT_EQ(loads, 2);
    // False means that no tracker was left to process.
    EXPECT_FALSE(ResourceTracker::processFirst(vek->rootObject));
    EXPECT_EQ(vek->rootObject->childCount, 0);
    delete first;
    delete third;
}

class MemoryFileTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        // The byte total is static and shared by all memory files, so it is reset before each
        // test.
        MemoryFile::bytesHeld = 0;
        files().mode = FileManager::kModeLoose;
        writeFile("data.bin", "0123456789");
    }
};

TEST_F(MemoryFileTest, LoadsAtOnceUnlessDeferredInALoadingMode) {
    // In mode 0 the deferred flag has no effect and the constructor loads. The inner block ends
    // the object's life, to show that its 10 bytes are subtracted again.
    vek->loadMode = 0;
    {
        MemoryFile now(U"data.bin", MemoryFile::kDeferred);
        EXPECT_EQ(now.block.size, 10);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(now.block.pData), 10), "0123456789");
        EXPECT_EQ(MemoryFile::bytesHeld, 10);
    }
    EXPECT_EQ(MemoryFile::bytesHeld, 0);

    vek->loadMode = 2;
    MemoryFile later(U"data.bin", MemoryFile::kDeferred);
    EXPECT_EQ(later.block.size, 0);
    EXPECT_EQ(MemoryFile::bytesHeld, 0);
    // Mode 2 leaves the file without a tracker, so it stays empty until load() is called by hand.
    EXPECT_EQ(vek->rootObject->childCount, 0);
    later.load();
    later.load(); // already loaded: nothing changes
    EXPECT_EQ(MemoryFile::bytesHeld, 10);
    later.unload();
    EXPECT_EQ(MemoryFile::bytesHeld, 0);
    later.load();
    EXPECT_EQ(MemoryFile::bytesHeld, 10);

    // Without the flag the constructor loads even in mode 2. The total is 20 because the other
    // file still holds its 10 bytes.
    MemoryFile notDeferred(U"data.bin", 0);
    EXPECT_EQ(MemoryFile::bytesHeld, 20);
}

TEST_F(MemoryFileTest, MissingFilesFailAtConstruction) {
    vek->loadMode = 2;
    // A deferred file is still verified when it is constructed, so a missing one fails here and
    // not at some later load. In mode 0 the constructor opens the file at once, hence the
    // different message.
    EXPECT_THAT(fatalText([&] { MemoryFile deferred(U"none.bin", MemoryFile::kDeferred); }),
                HasSubstr("File none.bin verification failed (errno 2:"));
    vek->loadMode = 0;
    EXPECT_THAT(fatalText([&] { MemoryFile now(U"none.bin", MemoryFile::kDeferred); }),
                HasSubstr("Failed to open file 'none.bin' (errno 2:"));
    EXPECT_EQ(MemoryFile::bytesHeld, 0);
}

TEST_F(MemoryFileTest, EmptyNameNeverLoads) {
    MemoryFile nothing(U"", 0);
    nothing.load();
    EXPECT_EQ(nothing.block.size, 0);
    EXPECT_EQ(MemoryFile::bytesHeld, 0);
}

TEST_F(MemoryFileTest, ArchiveEntriesDiskFlagAndOverride) {
    writeFile("VN1.dat.122x", buildWad({entry(U"packed.bin", "abc")}));
    writeFile("override.hq1x/data.bin", "small");
    vek->hq2x_generic = 1;
    vek->loadMode = 1;
    files().mode = FileManager::kModeArchive;
    files().loadWad(U"VN1.dat");

    MemoryFile packed(U"packed.bin", MemoryFile::kDeferred);
    EXPECT_EQ(packed.block.size, 0);
    packed.load();
    EXPECT_EQ(packed.block.size, 3);

    // The file is there on disk, but in archive mode a name without the disk flag is looked up in
    // the archive.
    EXPECT_THAT(fatalText([&] { MemoryFile loose(U"data.bin", MemoryFile::kDeferred); }),
                HasSubstr("File 'data.bin' does not exist."));
    MemoryFile fromDisk(U"data.bin", MemoryFile::kDeferred | MemoryFile::kDisk);
    // The disk flag applies to this one file: the manager's own switch is back at 0, so later
    // lookups use the archive again.
    EXPECT_EQ(files().diskOnly, 0);
    fromDisk.load();
    EXPECT_EQ(fromDisk.block.size, 10);
    // Not deferred, so it loads at once. The 5 bytes are those of the override folder's "small";
    // the plain file would give 10.
    MemoryFile overridden(U"data.bin", MemoryFile::kDisk | MemoryFile::kOverride);
    EXPECT_EQ(overridden.block.size, 5);
    EXPECT_EQ(files().diskOnly, 0);
}

} // namespace
