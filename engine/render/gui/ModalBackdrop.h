#pragma once
// What makes a dialog modal. As the dialog's first child it dims the whole
// view with a see-through dark layer (plus a soft blurred circle in mode 2)
// that fades in over half a second, wins the pointer search with a
// score of exactly 1.0 so nothing beneath can be hovered or pressed, and
// removes the navigation targets published before it in the frame, so that
// the keys reach only the dialog's own buttons (updated after it). It never
// changes state: the fade reads its time in the state it was made in.

#include <cstdint>

#include "engine/core/VColor.h"
#include "engine/core/VekBase.h"

class ModalBackdrop : public VekBase {
public:
    static constexpr std::int32_t kModeNone = 0;
    static constexpr std::int32_t kModeVeil = 1;
    static constexpr std::int32_t kModeVeilAndCircle = 2;

    ModalBackdrop();
    ~ModalBackdrop() override;

    // The engine object's update, then every navigation target published so
    // far this frame is destroyed.
    void update(double time, double dt) override;
    // The veil (and in mode 2 the circle) over what the current context's
    // camera shows at z = 0; nothing in mode 0.
    void draw() override;
    // Always 1.0: the pointer search stops here.
    float score() override;

    // The fade's strength: 2 x timeInState, held in 0..1.
    float fade() const;
    // The colours at the fade's present strength: the veil reaches alpha 176,
    // the circle 255.
    VColor veilColour() const;
    VColor circleColour() const;

    std::int32_t mode = kModeNone;
};
