#pragma once
// A freshly built text table, and an engine object with an input service for
// the tests that go through `vek`.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Vek.h"
#include "engine/platform/VekInput.h"
#include "engine/text/TextTable.h"

class TextTableTest : public ::testing::Test {
protected:
    std::unique_ptr<TextTable> table = std::make_unique<TextTable>();
};

// Installs an engine object with an input service as `vek` for one test.
class EngineScope {
public:
    EngineScope() {
        engine.input = &input;
        previous = vek;
        vek = &engine;
    }
    ~EngineScope() { vek = previous; }
    EngineScope(const EngineScope&) = delete;
    EngineScope& operator=(const EngineScope&) = delete;

    Vek engine;
    VekInput input;

private:
    Vek* previous = nullptr;
};
