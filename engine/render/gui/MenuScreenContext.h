#pragma once
// Base of the front end's menu screens and dialogs. It saves the pointer
// position when another screen covers it and restores it when it is on top
// again; without that, keyboard and joystick users would lose their place.
// Its items are its child renderables; the context manager
// moves the pointer among the targets they publish.

#include <cstdint>

#include "engine/render/Context.h"

class MenuScreenContext : public Context {
public:
    // The class is registered as "_2d933d1f".
    static constexpr std::uint32_t kClassHash = 0x2d933d1fu;

    MenuScreenContext();
    ~MenuScreenContext() override;

    static ClassInfo& staticClassInfo();
    ClassInfo* classInfo() const override;

    // Subclasses that override these call them first.
    void onActivate(std::uint8_t pending) override;
    void onDeactivate(std::uint8_t closing) override;

    // Screen pixels (origin bottom left, y up); z is the pointer's world z.
    Vec3f savedPointer;
};
