/*
 * Tests bFinished before reading Escape, so the key press finishes the dialog now and
 * pendingDelete follows on the next update.
 */
#include "engine/render/gui/ItemConfirmDialog.h"

#include "engine/core/Vek.h"
#include "engine/platform/VekInput.h"

namespace {

constexpr std::int32_t kEscapeKey = 1;

} // namespace

void ItemConfirmDialog::onUpdate(double time, double dt) {
    if (bFinished != 0)
        pendingDelete = 1;
    if (vek->input != nullptr && vek->input->claimCodeEvent(this, kEscapeKey, VekInput::kAnyModifiers))
        bFinished = 1;
    ConfirmDialog::onUpdate(time, dt);
}
