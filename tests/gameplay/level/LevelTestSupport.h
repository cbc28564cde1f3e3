#pragma once
// The real gameplay scene with test levels: content/scenes/scene2.json is loaded with the content
// of its first LevelsToEnable children replaced by fixture levels (tests/gameplay/level/fixtures),
// so the tests stay valid whatever the shipped levels become.
#include <string>
#include <vector>

#include "SceneTestContext.h"
#include "gameplay/GamePlayDesign.h"
#include "platform/input/ScriptedInput.h"
#include "riding/Motorcycle_Controller.h"

namespace vt::test {

// Every class-wide field the level code reads, back to its value at application start.
void resetGameStatics();

struct LevelChoice {
    int level = 1;
    int bike = 0;
    int lives = 3;
};

class LevelScene {
public:
    // A content directory of its own: the real content, with scenes/scene2.json written per load,
    // so the scene is in the build list and "restart" and "continue" reload it.
    explicit LevelScene(app::Options options = {});
    ~LevelScene();

    // Loads scene2 for `choice`; every LevelsToEnable child holds `fixture` (a file under
    // fixtures/). Returns the loader's error, empty on success.
    std::string load(LevelChoice choice = {}, const std::string& fixture = "short_level.json");
    // Reloads after a panel button asked for a scene load (restart, continue).
    void runUntilPhase(const std::string& phase, double maxSeconds);

    GamePlayDesign& level();
    Motorcycle_Controller* bike();
    // Runs past the countdown (3.5 s).
    void runCountdown();
    void holdThrottle(bool on);
    // Panel shown, as the run report names it.
    std::string panel();

private:
    std::string contentDir_;

public:
    SceneTestContext ctx;
    ScriptedInput* in = nullptr;

private:
    std::string sceneWith(const std::string& fixture) const;
    static app::Options withContent(app::Options options, std::string& dir);
};

}  // namespace vt::test
