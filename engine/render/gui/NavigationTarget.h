#pragma once
// One place that keyboard and joystick navigation can move the menu pointer
// to: the screen position of a visible selectable renderable, published during
// its update. Targets are nodes of the input service's navigation target list
// in publication order; the input poll destroys them all at the start of each
// frame, so only this frame's targets are ever chosen from. Picking the next
// one looks at screen positions alone, which is why screens need not track
// the order of their items.

#include "engine/core/BasicLink.h"
#include "engine/platform/VekInput.h"

class NavigationTarget : public BasicLink {
public:
    // The score of a target not (yet) scored, or off the view.
    static constexpr float kUnscored = -999.0f;

    NavigationTarget() = default;
    NavigationTarget(float x, float y, float z) : x(x), y(y), z(z) {}
    ~NavigationTarget() override;

    // Appends a target at (x, y, z) to the input service's list; nothing
    // without an input service.
    static NavigationTarget* publish(const Vec3f& screen);

    // Screen pixels from the bottom-left corner of the view (y up), and the
    // published point's world z.
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float score = kUnscored;
};

// The position of the best target of `list` for a pointer at `from` moving in
// `direction` (a unit vector, or zero for the nearest target), or `from` when
// no target qualifies. Only targets inside a view of width x height pixels
// count. Targets ahead score cos(angle) x 256 / distance; those behind or
// beside score 0 or less, and those within 4 pixels -1, so they are never
// chosen for a direction. Ties go to the target published first.
Vec3f findNavigationTarget(BasicLink& list, const Vec3f& from, const Vec3f& direction, int width, int height);

// The same over the input service's list and the graphics view's size.
Vec3f findNavigationTarget(const Vec3f& from, const Vec3f& direction);
