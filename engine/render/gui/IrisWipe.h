#pragma once
// Transition between front-end screens: a black ring about the context's
// origin. At amount 1 its hole is closed; at 0 the hole is wider than the
// view, corners included, so nothing is covered. The inner edge is a 30-unit
// soft fade. amount moves toward target at 1.0 per second, and the geometry is
// rebuilt each drawn frame. Main thread only.

#include "engine/render/Renderable.h"

class VertexBuffer;

class IrisWipe : public Renderable {
public:
    // Segments of the circle; each strip has 2 x (kSegments + 1) vertices.
    static constexpr int kSegments = 128;
    static constexpr int kStripVertices = 2 * (kSegments + 1);
    // Beyond the view's corners, and the width of the soft edge.
    static constexpr float kMargin = 30.0f;

    IrisWipe();
    ~IrisWipe() override;

    // Moves amount toward target by dt; the engine object's own update is
    // not run.
    void update(double time, double dt) override;
    // Nothing at all while amount is 0.
    void draw() override;

    // The distance from the view's centre to its corners plus the margin.
    static float outerRadius();
    // The ring (opaque black from radius R in to r) and the soft edge (from
    // opaque at r to transparent at r - 30), as triangle strips of
    // kStripVertices vertices; both are marked for upload.
    void buildGeometry(VertexBuffer& ring, VertexBuffer& edge) const;

    float amount = 0.0f;
    float target = 0.0f;
};
