#pragma once
// The level controller of a level scene, carried by the object tagged "scripts".
//
// For now this holds only what the riding code meets: the class-wide fields other components read
// and write, the HUD reference, the cached `Instance` lookup and the end-of-level hooks, which only
// log until the level lifecycle, the HUD buttons and the result panels are built on top of it
// (level assembly, countdown, clock, pause, the result labels and the rating panel come later).
#include <array>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

class GamePlayDesign : public vt::Behaviour {
public:
    // Class-wide state: one value for the whole run, untouched by scene loads.
    static vt::Ref<GamePlayDesign> instance;
    static bool isLevelComplete;
    static bool LevelPanel;
    static bool isMenuAdSkipped;
    static bool isCheckPointCollected;
    static vt::Vec3 checkPointsPosition;
    static std::array<bool, 3> isStar;
    static float timeS;

    // The level controller of the loaded scene; looks again once the cached one is gone.
    static GamePlayDesign* Instance();

    // Scene fields. HUD: child 0 the on-screen steering buttons, child 1 the tilt set,
    // child 8 the checkpoint notice.
    vt::Ref<vt::GameObject> HUD;

    // End-of-level hooks. Until the result panels exist they only record and log the call.
    void LevelFail();
    void LevelComplete();
    void reward();

    // How many times each hook ran on this controller (the stand-in's observable effect).
    int levelFailCalls = 0;
    int levelCompleteCalls = 0;
    int rewardCalls = 0;

protected:
    void awake() override;
};
