/*
 * Checks how class records enter a registry, get their numbers and are linked into a tree of
 * parents and children. The tests build ClassInfo records against a ClassRegistry, call finalize
 * and then read the results: the byId table, the classId in the records and the chains of
 * firstChild and nextSibling. Several tests use a registry of their own. The last one reads the
 * shared engine registry, to which other tests may add, so it looks for known classes and does not
 * expect a fixed total.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/core/ClassInfo.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/NameHash.h"
#include "engine/core/Property.h"
#include "engine/core/RPC.h"
#include "engine/core/VekBase.h"

namespace {

// Records in a registry of the test's own, so finalisation can be watched
// from the start.
struct PrivateRegistry {
    // Members are destroyed in reverse order, so the registry outlives the records built against
    // it.
    ClassRegistry registry;
    // Held by pointer so that a record keeps its address when the vector grows; parents and
    // siblings point at one another.
    std::vector<std::unique_ptr<ClassInfo>> records;

    // A hash of 0 means "derive it from the name", so a test cannot force a record to have hash 0
    // through this call.
    ClassInfo* add(const char32_t* name, ClassInfo* parent, std::uint32_t hash = 0) {
        const std::uint32_t nameHash = hash != 0 ? hash : hashVString(name, kNameHashSeed);
        records.push_back(std::make_unique<ClassInfo>(registry, nameHash, name, parent, 8, nullptr));
        return records.back().get();
    }
    ClassInfo* addRoot(const char32_t* name) {
        records.push_back(
            std::make_unique<ClassInfo>(registry, hashVString(name, kNameHashSeed), name, nullptr, 8, nullptr));
        return records.back().get();
    }

    // Follows the sibling chain until null, so the order of the result is the order of the links,
    // and a class without children gives an empty list.
    std::vector<VString> childNames(const ClassInfo* parent) const {
        std::vector<VString> names;
        for (const ClassInfo* child = parent->firstChild; child != nullptr; child = child->nextSibling) {
            names.push_back(child->name);
        }
        return names;
    }
};

} // namespace

TEST(ClassRegistryTest, NumbersClassesInAscendingHashOrder) {
    PrivateRegistry r;
    ClassInfo* root = r.addRoot(U"Alpha");
    ClassInfo* b = r.add(U"Bravo", root);
    ClassInfo* c = r.add(U"Charlie", b);
    // A record is unnumbered, with id -1, until finalize has run.
    EXPECT_EQ(-1, root->classId);
    r.registry.finalize();

    ASSERT_EQ(3u, r.registry.byId.size());
    std::uint32_t lastHash = 0;
    for (std::size_t id = 0; id < r.registry.byId.size(); ++id) {
        ClassInfo* record = r.registry.byId[id];
        EXPECT_EQ(static_cast<std::int32_t>(id), record->classId);
        // The first record has no predecessor to compare with. The strict comparison also rules
        // out two equal neighbours.
        if (id > 0) {
            EXPECT_LT(lastHash, record->nameHash);
        }
        lastHash = record->nameHash;
        EXPECT_EQ(record, r.registry.findByHash(record->nameHash));
    }
    // Three records take the ids 0 to 2, so 3 is the first id past the end and -1 is the id of an
    // unnumbered record. Both must give null.
    EXPECT_EQ(nullptr, r.registry.findById(3));
    EXPECT_EQ(nullptr, r.registry.findById(-1));
    // Charlie's parent is Bravo and Bravo's parent is Alpha, so the relation has to hold over two
    // steps. A class counts as its own kind, but a parent is not of its child's kind.
    EXPECT_TRUE(c->isKindOf(root));
    EXPECT_TRUE(c->isKindOf(c));
    EXPECT_FALSE(root->isKindOf(c));
    EXPECT_EQ(nullptr, root->parent);

    // A second call changes nothing.
    r.registry.finalize();
    EXPECT_EQ(3u, r.registry.byId.size());
}

TEST(ClassRegistryTest, RootNamingItselfAsParentStoresNull) {
    ClassRegistry registry;
    ClassInfo root(registry, 11u, U"Own", &root, 4, nullptr);
    ClassInfo child(registry, 12u, U"Child", &root, 4, nullptr);
    registry.finalize();
    // Keeping the self-reference would make a walk up the parents endless and list the root among
    // its own children. The child, built with the same pointer, must still be linked below it.
    EXPECT_EQ(nullptr, root.parent);
    EXPECT_EQ(nullptr, root.nextSibling);
    EXPECT_EQ(&child, root.firstChild);
}

TEST(ClassRegistryTest, EqualHashesAreRejectedEveryTime) {
    PrivateRegistry r;
    r.addRoot(U"One");
    // Two different names, one hash: the check is on the hash alone.
    r.add(U"Two", nullptr, 0xDEADBEEF);
    r.add(U"Three", nullptr, 0xDEADBEEF);
    try {
        r.registry.finalize();
        FAIL() << "finalize accepted equal hashes";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ("Bad class hashes.", error.what());
    }
    // The failure leaves no half-filled table and the registry stays unfinalised. The next call
    // therefore runs the check again and throws again, while a repeated call after success does
    // nothing.
    EXPECT_TRUE(r.registry.byId.empty());
    EXPECT_THROW(r.registry.finalize(), std::runtime_error);
    EXPECT_FALSE(r.registry.isFinalized());
}

TEST(ClassRegistryTest, TableOrderHoldsWhateverTheOrderOfBuilding) {
    PrivateRegistry r;
    // Built in an order unlike the engine's class table...
    ClassInfo* property = r.addRoot(U"Property");
    r.add(U"PropertyUInt32", property);
    r.add(U"PropertyFloat", property);
    r.add(U"PropertyInt", property);
    r.add(U"PropertyPointer", property);
    r.add(U"Extra", property);
    r.add(U"PropertyVColor", property);
    r.registry.finalize();
    // ...children still come in table order; records the table does not know
    // follow in the order they were built.
    const std::vector<VString> expected = {U"PropertyPointer", U"PropertyInt",    U"PropertyFloat",
                                           U"PropertyVColor",  U"PropertyUInt32", U"Extra"};
    // PropertyContainer, PropertyInt64 and PropertyDouble also have places in the table but are
    // not built here; their absence leaves no gap in the chain.
    EXPECT_EQ(expected, r.childNames(property));
    // The newest registration heads the list.
    EXPECT_EQ(U"Extra", r.registry.registered->name);
}

TEST(ClassRegistryTest, ClassesRegisteredByHashHaveNineCharacterNames) {
    // Leading zeros are kept.
    EXPECT_EQ(U"_0000abcd", ClassInfo::hashName(0xABCD));
    // The name is an underscore and eight lower-case hex digits, which makes nine characters for
    // the largest hash too.
    EXPECT_EQ(U"_ffffffff", ClassInfo::hashName(0xFFFFFFFF));
    EXPECT_EQ(hashVString(U"SetStateMessage", kNameHashSeed), classNameHash(U"SetStateMessage"));
}

TEST(ClassRegistryTest, EngineRegistryHoldsTheCoreClassesInTableOrder) {
    ClassRegistry& registry = ClassRegistry::instance();
    // Another test may have finalised the shared registry already. Calling it again is harmless,
    // so this test does not depend on the order in which tests run.
    registry.finalize();
    ASSERT_TRUE(registry.isFinalized());
    // Test classes built after finalisation (in other tests) stay unnumbered.
    EXPECT_LE(registry.byId.size(), registry.recordCount());
    EXPECT_EQ(0, registry.byId.front()->classId);

    const std::vector<VString> propertyChildren = {U"PropertyPointer", U"PropertyContainer", U"PropertyInt",
                                                   U"PropertyInt64",   U"PropertyDouble",    U"PropertyFloat",
                                                   U"PropertyVColor",  U"PropertyUInt32"};
    std::vector<VString> names;
    for (ClassInfo* child = Property::staticClassInfo().firstChild; child != nullptr; child = child->nextSibling) {
        names.push_back(child->name);
    }
    // The comparison is exact, so another direct child of Property linked by finalize would need
    // its place in the list above.
    EXPECT_EQ(propertyChildren, names);

    // The calls are registered by hash; the first child of RPC is the first
    // message of the table.
    ClassInfo* firstMessage = RPC::staticClassInfo().firstChild;
    ASSERT_NE(nullptr, firstMessage);
    // A class registered by hash has the hash text as its name, so it is recognised by nameHash
    // and its name is checked by shape alone.
    EXPECT_EQ(classNameHash(U"DestroyChildrenMessage"), firstMessage->nameHash);
    EXPECT_EQ(9u, firstMessage->name.size());
    EXPECT_EQ(U'_', firstMessage->name[0]);
    EXPECT_EQ(nullptr, RPC::staticClassInfo().parent);
    EXPECT_EQ(&BasicLink::staticClassInfo(), VekBase::staticClassInfo().parent);

    for (const char32_t* name : {U"BasicLink", U"Vek", U"VekBase", U"Logger", U"ErrorManager", U"VekNetwork",
                                 U"VekBasePointer", U"RPC", U"Property"}) {
        EXPECT_NE(nullptr, registry.findByName(name)) << toUtf8(name);
    }
    for (std::size_t id = 0; id < registry.byId.size(); ++id) {
        EXPECT_EQ(static_cast<std::int32_t>(id), registry.byId[id]->classId);
    }
}
