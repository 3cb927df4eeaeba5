#pragma once
// The Mouse screen: the mouse buttons for fire and missile (never the same
// one), the marker style, mouse capture and the sensitivity, which applies
// only while the mouse is captured and so is greyed out without capture.
// Toggling capture and every step of the sensitivity apply the settings.

#include "engine/render/gui/MenuScreenContext.h"

class MenuCheckbox;
class MenuEnumBar;

class ContextMouse : public MenuScreenContext {
public:
    ContextMouse();
    ~ContextMouse() override;

    // The children, then the capture box and the sensitivity bar.
    void onUpdate(double time, double dt) override;

    MenuCheckbox* pCaptureCheckbox = nullptr;
    MenuEnumBar* pSensitivityBar = nullptr;

private:
    void greySensitivityWithoutCapture();
};
