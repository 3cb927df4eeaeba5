#pragma once
// The prompt of a MenuKeyBinding: a dialog without buttons, titled with the
// control's name, that covers the screen (which stays visible beneath) and
// waits for the next key or joypad press. It looks only at the oldest press
// record of the input service: when that record is free (or fires an
// auto-repeat, which frees it for any listener) and fires in this poll, the
// prompt claims it, writes its code to piTarget and closes. Mouse clicks are
// not press records, so they never end it; the context manager's back action
// (the thumb button, or Escape behind a held key) closes it without a code.

#include <cstdint>

#include "engine/render/gui/ConfirmDialog.h"

class ContextKeyCapture : public ConfirmDialog {
public:
    ContextKeyCapture();
    ~ContextKeyCapture() override;

    // Takes the oldest press when it may, then the dialog's own update.
    void onUpdate(double time, double dt) override;

    std::int32_t* piTarget = nullptr; // not owned: the binding's pendingCode
};
