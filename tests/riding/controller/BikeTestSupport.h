#pragma once
// A headless bike on a short flat (fixtures/arena.json): the rig template, the HUD it refers to,
// the follow cameras and the flip effects. Class-wide state is put back to its start values first,
// since it outlives scenes (and tests).
#include <gtest/gtest.h>

#include <string>

#include "SceneTestContext.h"
#include "platform/input/ScriptedInput.h"
#include "riding/Motorcycle_Controller.h"

namespace vt::test {

void resetRidingStatics();

class BikeTest : public ::testing::Test {
protected:
    void SetUp() override;
    // Loads a fixture under tests/ (arena by default) and runs one frame, so set-up has run.
    void load(const std::string& fixture = "riding/controller/fixtures/arena.json");
    // Runs frames until `n` physics steps have passed (frames at 60 per second, steps at 50).
    void runSteps(int n);

    SceneTestContext ctx;
    Motorcycle_Controller* bike = nullptr;
    ScriptedInput* input = nullptr;
};

}  // namespace vt::test
