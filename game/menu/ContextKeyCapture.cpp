#include "game/menu/ContextKeyCapture.h"

#include "engine/core/Vek.h"
#include "engine/platform/CodeEvent.h"
#include "engine/platform/VekInput.h"

ContextKeyCapture::ContextKeyCapture() = default;

ContextKeyCapture::~ContextKeyCapture() = default;

void ContextKeyCapture::onUpdate(double time, double dt) {
    auto* oldest = static_cast<CodeEvent*>(vek->input->codeEvents.firstChild);
    if (oldest != nullptr && bFinished == 0) {
        // A record's owner keeps it through its press only: once it repeats,
        // any listener may take it. So the key that opened the prompt, held
        // until it repeats, is bound.
        const bool repeating = oldest->fired != 0 && oldest->pressed == 0;
        const bool free = oldest->owner == nullptr || oldest->owner == this || repeating;
        if (free && oldest->fired != 0) {
            oldest->owner = this;
            if (piTarget != nullptr)
                *piTarget = oldest->code;
            bFinished = 1;
        }
    }
    ConfirmDialog::onUpdate(time, dt);
}
