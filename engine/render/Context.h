#pragma once
// One screen or layer in the object tree, holding its renderables and objects
// as children. Each has its own clock and Camera, optionally a clear colour
// and background/foreground contexts, plus close flags the context manager
// consults. Nothing runs unless the owner calls tick and render. Main thread
// only.

#include <cstdint>

#include "engine/core/VColor.h"
#include "engine/core/VekBase.h"
#include "engine/platform/VekInput.h"

class Camera;

class Context : public VekBase {
public:
    Context();
    // Deletes the camera; the children go with the VekBase part.
    ~Context() override;

    static ClassInfo& staticClassInfo();
    ClassInfo* classInfo() const override;

    // One frame step; the arguments are not used: the step is the time
    // keeper's frame delta, clamped to the engine's maxFrameStep.
    void update(double time, double dt) override;
    // Clears (when clearColor is set), draws through the camera, restores the
    // view matrix.
    void draw() override;

    // What an owner calls once per frame.
    virtual void tick(double time, double dt);
    virtual void render();
    // The context manager's hooks; nothing here.
    virtual void onActivate(std::uint8_t pending);
    virtual void onDeactivate(std::uint8_t closing);
    // The per-frame logic of subclasses; here the state timer and the
    // children's updates.
    virtual void onUpdate(double time, double dt);
    // The drawing of subclasses; here the children's draws.
    virtual void drawContents();

    // Brings the pointer fields up to date, at most once per engine frame.
    void refreshPointer();
    // refreshPointer, then the pointer in this context's world coordinates.
    Vec3f getPointerPosition();

    std::uint8_t bFinished = 0;
    std::uint8_t bDeleteWhenClosed = 0;
    std::uint8_t bCloseOnBack = 1;
    std::uint8_t bCloseOnAnyInput = 0;
    std::uint8_t bConfirmClose = 0;
    std::uint8_t bShowPointer = 1;
    std::uint8_t bHideFpsText = 0;
    double duration = 0.0;
    VColor clearColor;
    Context* pBackground = nullptr; // not owned
    Context* pForeground = nullptr; // not owned
    Camera* pCamera = nullptr;      // owned
    std::uint8_t bActivatePending = 0;
    double time = 0.0;
    double dt = 0.0;
    std::int32_t pointerFrame = 0;
    Vec3f pointerPosition;
    Vec3f pointerPrevious;
    Vec3f pointerDelta;
};
