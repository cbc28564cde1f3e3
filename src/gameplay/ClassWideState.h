#pragma once
// Every class-wide field the riding and level code keeps across scene loads, taken as one value.
//
// An attempt at a level starts from these values as much as from the scene file: a rewind puts
// them back before it reloads the level, so the replayed frames meet what the first ones met.
// References to live objects (`instance`, the checkpoint reached last) are not taken: the scene
// sets them again, and the old ones point into a scene that is gone.
#include <array>

#include "platform/core/Math.h"
#include "platform/scene/FieldCodec.h"

struct ClassWideState {
    // Motorcycle_Controller
    bool crash = false;
    bool isControllable = true;
    int score = 0;
    int bFlip = 0;
    int fFlip = 0;
    float NOS = 0;
    bool crashed = false;
    int BFlipAchievementCount = 0;
    int FFlipAchievementCount = 0;
    // BodyTrigger
    bool finish = false;
    int Star = 0;
    int coinsAwarded = 0;
    // Checkpoint
    vt::Json moto;
    int scoreAtLastPoint = 0;
    // GamePlayDesign
    bool isLevelComplete = false;
    bool LevelPanel = false;
    bool isMenuAdSkipped = false;
    bool isCheckPointCollected = false;
    vt::Vec3 checkPointsPosition{0, 0, 0};
    std::array<bool, 3> isStar{false, false, false};
    float timeS = 0;
    // MainMenu
    int CurrentLevel = 1;
    int CurrentBike = 0;
    int Currentlives = 0;
    bool isAcceleormeter = false;
    bool LoadLvl = false;
    bool MenuBool = false;
    int ReusableLives = 0;
    int menuBonusLives = 0;
    // MyAudioSettings
    int background = 1;
    int soundEffects = 1;

    // The fields as they are now.
    static ClassWideState take();
    // Puts every field back (the checkpoint reached last is cleared: its scene is gone).
    void restore() const;
    bool operator==(const ClassWideState&) const = default;
};
