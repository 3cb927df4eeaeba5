#pragma once
// The confirmation dialog a menu item opens in its host screen (it is not
// pushed on the context manager). Besides its buttons it closes on Escape
// without an answer, and takes that key press so that the manager's back
// action does not also close the screen beneath it. Once finished it flags
// itself for deletion, so that its host deletes it.

#include "engine/render/gui/ConfirmDialog.h"

class ItemConfirmDialog : public ConfirmDialog {
public:
    void onUpdate(double time, double dt) override;
};
