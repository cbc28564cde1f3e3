#pragma once
// The menu controller of the menu scene.
//
// For now only its class-wide fields, which the level and the bike read. Navigation, level
// selection, the garage, rewards and the `Instance` accessor are added by the menu work.
#include "platform/core/Component.h"

class MainMenu : public vt::Behaviour {
public:
    // Class-wide state: one value for the whole run, untouched by scene loads.
    static int CurrentLevel;      // 1-based level to play
    static int CurrentBike;       // 0..6, not restored from the settings store
    static int Currentlives;      // lives allowance of the level
    static bool isAcceleormeter;  // tilt steering chosen (else on-screen buttons)
};
