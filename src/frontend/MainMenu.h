#pragma once
// The menu controller of the menu scene.
//
// CONTRACT SKELETON: the class-wide fields, `Instance` and `rewardCoins` that other parts use.
// Navigation, level selection, the garage and the rewards are added by the menu work.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class MainMenu : public vt::Behaviour {
public:
    // Class-wide state: one value for the whole run, untouched by scene loads.
    static int CurrentLevel;      // 1-based level to play
    static int CurrentBike;       // 0..6, not restored from the settings store
    static int Currentlives;      // lives allowance of the level
    static bool isAcceleormeter;  // tilt steering chosen (else on-screen buttons)

    static vt::Ref<MainMenu> instance;
    // The menu controller of the loaded menu scene, or null outside the menu.
    static MainMenu* Instance();

    // Adds 100 to the stored "coins" (a finished rewarded video in the menu).
    void rewardCoins();
};
