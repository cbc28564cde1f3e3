#pragma once
// Class-wide switches of practice rides and watched rides (PracticeRide.h).
//
// `on`: the next levels are ridden as practice (the level selection's PRACTICE switch, or
// `--practice`); off at start-up, never saved. `watching`: a finished ride is being watched.
// While either holds, a ride is "quiet": it writes no settings-store key (progress, stars, coins,
// lives, ad counters), keeps no best ride, shows no interstitial or video and no rating panel.
struct Practice {
    static inline bool on = false;
    static inline bool watching = false;
    static bool quiet() { return on || watching; }
};
