/*
 * Base behaviour of a skin: an origin offset, a box hit test and identity point mapping, all
 * virtual so that derived skins can replace them.
 */
#include "engine/render/Skin.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/NameHash.h"

namespace {

// The void pointer holds a BasicLink address, so a receiver must cast it back to BasicLink*, not
// to Skin*.
void* makeSkin() { return static_cast<BasicLink*>(new Skin()); }

} // namespace

ClassInfo& Skin::staticClassInfo() {
    static ClassInfo record(classNameHash(U"Skin"), U"Skin", &VekBase::staticClassInfo(), sizeof(Skin), makeSkin);
    return record;
}

ClassInfo* Skin::classInfo() const { return &staticClassInfo(); }

Skin::Skin() = default;
Skin::~Skin() = default;

void Skin::applyOrigin(Matrix4& m) {
    m.at(3, 0) -= origin.x;
    m.at(3, 1) -= origin.y;
    m.at(3, 2) -= origin.z;
}

bool Skin::hitTest(const Vec3f& p) {
    return -width / 2 <= p.x && p.x < width / 2 && -height / 2 <= p.y && p.y < height / 2;
}

void Skin::draw(Renderable*) {}

Vec3f Skin::cornerPoint() { return Vec3f{centre.x + width / 2, centre.y + height / 2, centre.z}; }

Vec3f Skin::mapPoint(const Vec3f& point) { return point; }

Vec3f Skin::unmapPoint(const Vec3f& point) { return point; }

// With width 10, height 4 and centre (0, 0), mode 7 gives origin (-5, 2), the top left corner.
// Modes 0 and 5 both give the centre; a mode outside 0 to 9 leaves the origin as it was.
void Skin::setAnchor(std::int32_t mode) {
    static const float kOffsets[10][2] = {{0, 0},  {-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                          {0, 0},  {1, 0},   {-1, 1}, {0, 1},  {1, 1}};
    if (mode < 0 || mode > 9)
        return;
    origin = Vec3f{centre.x + kOffsets[mode][0] * width / 2, centre.y + kOffsets[mode][1] * height / 2, centre.z};
}
