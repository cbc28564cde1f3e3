#pragma once
// The "level" section of the run report (--report): how the level went, for tests, tools and
// replays. Tools take `phase == "finished"` as a finished level.
//   {"active": true, "number": 1, "bike": 0, "phase": "finished", "timeS": 41, "stars": 2,
//    "coins": 2502, "panel": "complete", "lives": 3, "settings": {"lives": 3, "levels": 1, "coins": 2502}}
// active: a level controller is in the scene; phase: "countdown", "riding", "finished" or
// "failed"; coins: what the finish paid (0 before); panel: "pause", "fail", "complete", "rateus"
// or "none"; settings: every value the level code wrote to the settings store in this run.
#include <nlohmann/json.hpp>

#include "platform/loop/EngineSystem.h"

namespace vt {
class Engine;
}

class LevelReport {
public:
    // Adds the section to the engine's report.
    static void install(vt::Engine& engine);
    static nlohmann::ordered_json section();
};
