/*
 * Checks how Property objects, each bound to a member variable by pointer, move that member to and
 * from a Packet and to and from text. The same serializeValue call serves both directions, and the
 * packet's mode decides whether the member is read or written. Flags on the property and on the
 * packet select the encoding and decide which children a container passes on. Pointers to
 * resources are translated through the installed ResourceDirectory, for which the tests supply a
 * small map.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "engine/core/Packet.h"
#include "engine/core/PropertyContainer.h"
#include "engine/core/PropertyDouble.h"
#include "engine/core/PropertyFloat.h"
#include "engine/core/PropertyInt.h"
#include "engine/core/PropertyPointer.h"
#include "engine/core/PropertyUInt32.h"
#include "engine/core/PropertyVColor.h"
#include "engine/core/ResourceDirectory.h"
#include "engine/core/VekBasePointer.h"
#include "tests/core/VekFixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Resources by name, as the resource manager provides them.
struct TestDirectory : ResourceDirectory {
    // Holds plain pointers to objects that live in the test body; the directory neither creates
    // nor deletes them.
    std::map<VString, VekBase*> byName;
    // Searches the map by value and gives an empty string for an object it does not know.
    VString nameOf(const VekBase* resource) const override {
        for (const auto& [name, object] : byName) {
            if (object == resource) {
                return name;
            }
        }
        return VString();
    }
    // Needs an exact name and returns null when there is none; the flag has no effect here.
    VekBase* find(const VString& name, bool) const override {
        const auto found = byName.find(name);
        return found == byName.end() ? nullptr : found->second;
    }
};

class PropertyTest : public VekFixture {
protected:
    // Directories are installed by address and are locals of the test body, so the global pointer
    // is cleared before the next test can follow it.
    void TearDown() override {
        ResourceDirectory::install(nullptr);
        VekFixture::TearDown();
    }
    // The property is taken by non-const reference because writing can alter the bound member: a
    // double is rounded to float on the way out.
    static Bytes write(Property& property, std::uint32_t flags = 0) {
        Packet packet;
        packet.beginWrite(flags);
        property.serializeValue(packet);
        return packet.data();
    }
    static void read(Property& property, const Bytes& bytes, std::uint32_t flags = 0) {
        Packet packet;
        packet.beginRead(bytes, flags);
        property.serializeValue(packet);
        EXPECT_FALSE(packet.hasFailed());
    }
};

} // namespace

TEST_F(PropertyTest, ContainerSkipsPropertiesFlaggedForAnyStream) {
    std::int32_t a = 1;
    std::int32_t b = 2;
    std::int32_t c = 3;
    PropertyContainer container(U"c", 0);
    container.addChild(new PropertyInt(U"a", Property::kSkipOnReplication, &a));
    container.addChild(new PropertyInt(U"b", Property::kSkipOnLocal, &b));
    container.addChild(new PropertyInt(U"c", 0, &c));
    // The packet has neither direction nor locality flags beyond plain writing, yet both flagged
    // children are left out and just the value 3 remains.
    EXPECT_EQ((Bytes{0x03}), write(container));
}

// A skipped child takes up no bytes. Writing leaves out "received" and gives 5 and 7; reading
// leaves out "sent", so 0x0A goes to "received" and 0x0B to "both".
TEST_F(PropertyTest, ContainerHonoursReadOnlyAndWriteOnly) {
    std::int32_t sent = 5;
    std::int32_t received = 6;
    std::int32_t both = 7;
    PropertyContainer container(U"c", 0);
    container.addChild(new PropertyInt(U"sent", Property::kWriteOnly, &sent));
    container.addChild(new PropertyInt(U"received", Property::kReadOnly, &received));
    container.addChild(new PropertyInt(U"both", 0, &both));
    EXPECT_EQ((Bytes{0x05, 0x07}), write(container));
    read(container, {0x0A, 0x0B});
    EXPECT_EQ(5, sent);
    EXPECT_EQ(10, received);
    EXPECT_EQ(11, both);
}

TEST_F(PropertyTest, StreamedValues) {
    std::int32_t negative = -1;
    PropertyInt signedInt(U"", 0, &negative);
    // The signed form of -1 is 0x40 plus the magnitude 1.
    EXPECT_EQ((Bytes{0x41}), write(signedInt));
    std::int32_t big = 300;
    PropertyInt unsignedInt(U"", Property::kUnsignedVarInt, &big);
    // The unsigned form stores seven bits per byte, lowest first, with the top bit marking that
    // more follow: 300 is 2 * 128 + 44, so 44 + 128 = 0xAC comes first, then 2.
    EXPECT_EQ((Bytes{0xAC, 0x02}), write(unsignedInt));

    // A double travels as a float and takes the converted value itself.
    double tenth = 0.1;
    PropertyDouble full(U"", 0, &tenth);
    EXPECT_EQ(4u, write(full).size());
    EXPECT_EQ(static_cast<double>(0.1f), tenth);
    double halfTenth = 0.1;
    PropertyDouble half(U"", Property::kHalfFloat, &halfTenth);
    EXPECT_EQ(2u, write(half).size());
    // The member takes the value rounded to float, not the coarser one that the two bytes can
    // hold.
    EXPECT_EQ(static_cast<double>(0.1f), halfTenth);

    float one = 1.0f;
    PropertyFloat floatHalf(U"", Property::kHalfFloat, &one);
    // One is 0x3C00 as a half float, sent with the low byte first.
    EXPECT_EQ((Bytes{0x00, 0x3C}), write(floatHalf));

    VColor colour{0x11, 0x22, 0x33, 0x44};
    PropertyVColor vcolor(U"", 0, &colour);
    // The first and third components change places in the stream and the fourth stays last. The
    // text form differs: there the fourth component comes first.
    EXPECT_EQ((Bytes{0x33, 0x22, 0x11, 0x44}), write(vcolor));
    VColor back;
    PropertyVColor readBack(U"", 0, &back);
    read(readBack, {0x33, 0x22, 0x11, 0x44});
    EXPECT_EQ(colour, back);

    std::uint32_t word = 0xA1B2C3D4;
    PropertyUInt32 uint32(U"", 0, &word);
    EXPECT_EQ((Bytes{0xD4, 0xC3, 0xB2, 0xA1}), write(uint32));
}

TEST_F(PropertyTest, TextForms) {
    std::int32_t number = -42;
    PropertyInt integer(U"n", 0, &number);
    EXPECT_EQ(U"-42", integer.toString());
    EXPECT_EQ(U"n=-42", integer.describeProperty());
    // Parsing skips leading spaces and stops at the first character that does not belong to the
    // number.
    integer.fromString(U"  17 apples");
    EXPECT_EQ(17, number);
    integer.fromString(U"apples");
    EXPECT_EQ(17, number) << "text without a number keeps the member";

    double d = 0.25;
    PropertyDouble dbl(U"d", 0, &d);
    EXPECT_EQ(U"0.250000", dbl.toString());
    dbl.fromString(U"1.5e2");
    EXPECT_EQ(150.0, d);

    float f = 2.5f;
    PropertyFloat flt(U"f", 0, &f);
    EXPECT_EQ(U"2.500000", flt.toString());
    flt.fromString(U"x");
    EXPECT_EQ(2.5f, f);

    // Printed in decimal, read back as hexadecimal.
    std::uint32_t u = 16;
    PropertyUInt32 uint32(U"u", 0, &u);
    EXPECT_EQ(U"16", uint32.toString());
    uint32.fromString(U"16");
    // The decimal text "16" read as hexadecimal is 1 * 16 + 6, so printing and parsing do not
    // round-trip for this type.
    EXPECT_EQ(22u, u);

    VColor colour{0x11, 0x22, 0x33, 0x44};
    PropertyVColor vcolor(U"c", 0, &colour);
    EXPECT_EQ(U"44112233", vcolor.toString());
    // Cleared first, so the comparison below can succeed only through the parsed text.
    colour = VColor{};
    vcolor.fromString(U"44112233");
    EXPECT_EQ((VColor{0x11, 0x22, 0x33, 0x44}), colour);
    EXPECT_EQ(U"c=44112233", vcolor.describeProperty());
}

TEST_F(PropertyTest, ContainerTexts) {
    PropertyContainer empty(U"Group", 0);
    EXPECT_EQ(U"Group()", empty.describeProperty());
    EXPECT_EQ(U"(empty)", empty.toString());

    VekBase object;
    PropertyContainer all(U"Obj", 0);
    object.describeProperties(&all);
    // A filled container's toString is just a placeholder; the nested values appear in
    // describeProperty, where an inner group is written with its own brackets.
    EXPECT_EQ(U"...", all.toString());
    EXPECT_EQ(U"Obj(objectUID=-1,StateBase(state=0,timeInState=0.000000,stateLeft=0.000000,stateGoto=0))",
              all.describeProperty());
}

TEST_F(PropertyTest, PointerTexts) {
    VekBase* target = nullptr;
    PropertyPointer pointer(U"pObject", 0, &target, &VekBase::staticClassInfo());
    EXPECT_EQ(U"NULL", pointer.toString());
    EXPECT_EQ(U"pObject:NULL", pointer.describeProperty());

    VekBasePointer object;
    target = &object;
    // The description uses the class of the object pointed to, not the declared VekBase, followed
    // by its UID, here the default -1.
    EXPECT_EQ(U"pObject:VekBasePointer-1", pointer.describeProperty());
    const VString text = pointer.toString();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(U'^', text[0]);
    // With no directory installed, the text is '^' and the address in hexadecimal.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&object), parseHex64(text.substr(1)));

    // A pointer is never made from a number; 0 clears it.
    pointer.fromString(U"1234");
    EXPECT_EQ(&object, target);
    pointer.fromString(U"00400000");
    EXPECT_EQ(&object, target);
    pointer.fromString(U"0");
    EXPECT_EQ(nullptr, target);

    TestDirectory directory;
    directory.byName[U"logo:0"] = &object;
    ResourceDirectory::install(&directory);
    // Once a directory is installed, a known name sets the pointer, and toString gives the name in
    // place of the address.
    pointer.fromString(U"logo:0");
    EXPECT_EQ(&object, target);
    EXPECT_EQ(U"logo:0", pointer.toString());
}

// The name is looked up on writing and resolved again on reading, so the member is cleared in
// between to prove that it comes back from the bytes. A count of zero stands for no resource and
// sets the member to null.
TEST_F(PropertyTest, ResourcePointersTravelByName) {
    VekBase texture;
    TestDirectory directory;
    directory.byName[U"tex"] = &texture;
    ResourceDirectory::install(&directory);

    VekBase* member = &texture;
    PropertyPointer pointer(U"", Property::kResource, &member, &VekBase::staticClassInfo());
    const Bytes bytes = write(pointer);
    ASSERT_EQ(4u, bytes.size()); // count and three scrambled bytes
    member = nullptr;
    read(pointer, bytes);
    EXPECT_EQ(&texture, member);
    read(pointer, {0x00});
    EXPECT_EQ(nullptr, member);
}

// A raw copy needs both the property's flag and a local packet. If the packet is not local, or
// vetoes raw pointers, the object's UID is written instead: 5 becomes the single byte 0x05.
TEST_F(PropertyTest, RawPointerCopiesOnlyOnLocalStreams) {
    VekBase object;
    VekBase* member = &object;
    PropertyPointer pointer(U"", Property::kRawPointer, &member, &VekBase::staticClassInfo());
    EXPECT_EQ(sizeof(void*), write(pointer, Packet::kLocal).size());

    // Refused raw copies fall back to the object reference (its UID).
    object.objectUID = 5;
    Packet vetoed;
    vetoed.beginWrite(Packet::kLocal);
    vetoed.noRawPointers = 1;
    pointer.serializeValue(vetoed);
    EXPECT_EQ((Bytes{0x05}), vetoed.data());
    EXPECT_EQ((Bytes{0x05}), write(pointer, 0));
}

// The source holds values other than the defaults, so copied members can be told from untouched
// ones.
TEST_F(PropertyTest, ObjectStateCopiesThroughALocalStream) {
    VekBase source;
    source.state = 4;
    source.timeInState = 1.5;
    source.stateLeft = 2.0;
    source.stateGoto = 9;
    source.objectUID = 77;
    Packet packet;
    packet.beginWrite(Packet::kLocal);
    source.serialize(packet);

    VekBase copy;
    Packet reader;
    reader.beginRead(packet.data(), Packet::kLocal);
    copy.serialize(reader);
    EXPECT_FALSE(reader.hasFailed());
    // Being at the end shows that the reader consumed exactly what the writer produced; a member
    // skipped on one side only would leave bytes over or run short.
    EXPECT_TRUE(reader.atEnd());
    EXPECT_EQ(4, copy.state);
    EXPECT_EQ(1.5, copy.timeInState);
    // Members flagged for either kind of stream are never written by a
    // container: the countdown, the pending state and objectUID stay behind.
    EXPECT_EQ(0.0, copy.stateLeft);
    EXPECT_EQ(0, copy.stateGoto);
    EXPECT_EQ(-1, copy.objectUID);
    source.objectUID = -1;
}
