/*
 * Chooses where keyboard or joystick movement sends the pointer. publish adds screen positions to
 * the input service's list, and findNavigationTarget scores the whole list against a start and a
 * direction, then returns the best position. The scores are stored in the targets, so each search
 * overwrites those of the last.
 */
#include "engine/render/gui/NavigationTarget.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Vek.h"
#include "engine/platform/VekGraphics.h"

namespace {

// The design view, while there is no graphics service.
constexpr int kDesignWidth = 640;
constexpr int kDesignHeight = 480;

// A direction of exactly zero asks for the nearest target.
bool isZero(const Vec3f& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

float scoreOf(const NavigationTarget& t, const Vec3f& from, const Vec3f& direction, int width, int height) {
    // Written as a negated range so that a NaN coordinate is rejected too.
    if (!(t.x >= 0.0f && t.x < float(width) && t.y > 0.0f && t.y <= float(height)))
        return NavigationTarget::kUnscored;
    const Vec3f d{t.x - from.x, t.y - from.y, t.z - from.z};
    const float dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (isZero(direction))
        return 256.0f / std::max(dist, 1.0f);
    // The target the pointer already sits on must not hold it in place.
    if (dist < 4.0f)
        return -1.0f;
    // For a pointer moving right, a target 100 pixels to the right scores 2.56, and one 100 right
    // and 100 up scores 1.28.
    const float cosine = direction.x * (d.x / dist) + direction.y * (d.y / dist) + direction.z * (d.z / dist);
    return float(double(cosine) * 256.0 / double(dist));
}

} // namespace

NavigationTarget::~NavigationTarget() = default;

NavigationTarget* NavigationTarget::publish(const Vec3f& screen) {
    if (vek == nullptr || vek->input == nullptr)
        return nullptr;
    auto* target = new NavigationTarget(screen.x, screen.y, screen.z);
    // The returned pointer lasts only until the list is next emptied.
    vek->input->navigationTargets.appendChild(target);
    return target;
}

Vec3f findNavigationTarget(BasicLink& list, const Vec3f& from, const Vec3f& direction, int width, int height) {
    for (ChildIterator it(&list, 0); it.next();) {
        auto* t = static_cast<NavigationTarget*>(it.current);
        t->score = scoreOf(*t, from, direction, width, height);
    }
    const NavigationTarget* best = nullptr;
    for (ChildIterator it(&list, 0); it.next();) {
        const auto* t = static_cast<const NavigationTarget*>(it.current);
        // The small threshold also drops targets at a right angle whose cosine is just above zero
        // through rounding.
        if (double(t->score) > 0.01 && (best == nullptr || t->score > best->score))
            best = t;
    }
    return best ? Vec3f{best->x, best->y, best->z} : from;
}

Vec3f findNavigationTarget(const Vec3f& from, const Vec3f& direction) {
    if (vek == nullptr || vek->input == nullptr)
        return from;
    const VekGraphics* g = vek->graphics;
    return findNavigationTarget(vek->input->navigationTargets, from, direction, g ? g->gameWidth : kDesignWidth,
                                g ? g->gameHeight : kDesignHeight);
}
