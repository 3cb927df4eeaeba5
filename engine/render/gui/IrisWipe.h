#pragma once
// The front end's screen transition: a black ring centred on its context's
// origin whose hole shrinks to nothing as amount goes to 1 (closed) and grows
// past the corners of the view as it goes to 0 (open), with a 30-unit soft
// inner edge. amount follows target at 1.0 per second. The geometry is made
// afresh in every drawn frame. Main thread only.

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
