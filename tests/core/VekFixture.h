#pragma once
// A test fixture that provides the engine object every VekBase needs.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Vek.h"

class VekFixture : public ::testing::Test {
protected:
    void SetUp() override {
        previous = vek;
        engine = std::make_unique<Vek>();
        vek = engine.get();
    }
    void TearDown() override {
        // Every object a test made must be gone again.
        EXPECT_EQ(liveObjects(), 0);
        engine.reset();
        vek = previous;
    }

    // Objects alive now (the engine's global list).
    int liveObjects() const { return engine->objectList.childCount; }

    std::unique_ptr<Vek> engine;
    Vek* previous = nullptr;
};
