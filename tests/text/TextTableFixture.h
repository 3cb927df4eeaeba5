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

// Installs an engine object with an input service as `vek` for one test. The
// engine object is installed before the input service starts (its object
// lists are engine objects) and stays installed until the service is gone.
class EngineScope {
public:
    EngineScope() { engine.input = &input; }
    EngineScope(const EngineScope&) = delete;
    EngineScope& operator=(const EngineScope&) = delete;

private:
    struct Installed {
        explicit Installed(Vek& engine) : previous(vek) { vek = &engine; }
        ~Installed() { vek = previous; }
        Vek* previous;
    };

public:
    Vek engine;

private:
    Installed installed{engine};

public:
    VekInput input;
};
