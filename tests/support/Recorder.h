#pragma once
// A behaviour that writes every call it receives into one shared list, so tests can assert the
// order of the engine's calls.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/loop/Routine.h"

namespace vt::test {

std::vector<std::string>& calls();

class Recorder : public Behaviour {
public:
    std::string label = "r";
    bool recordFrames = true;     // update/fixed/late lines (off keeps long runs readable)
    int spawnAtFrame = -1;         // creates a child object with a Recorder in update of that frame
    int destroySelfAtFrame = -1;   // requests its own destruction in update of that frame
    float invokeDelay = -1;        // schedules Ping at start
    bool routineAtStart = false;   // starts Sequence at start
    int updates = 0, fixedSteps = 0;

    void Ping() { note("scheduled"); }
    void note(const std::string& what) { calls().push_back(label + ":" + what); }

protected:
    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void start() override;
    void fixedUpdate() override {
        ++fixedSteps;
        if (recordFrames) note("fixed");
    }
    void update() override;
    void lateUpdate() override {
        if (recordFrames) note("late");
    }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }

private:
    Routine sequence();
};

}  // namespace vt::test
