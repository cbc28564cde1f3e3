#pragma once
// The two sound switches, sound effects and background music, process-wide and mirrored in the
// settings store ("SFX", "BackgroundSound"). Only the value 1 counts as on.
//
// At its start the switches take the stored values (or store theirs when the keys are absent),
// then the music follows them. Each toggle writes and saves the store at once; the music follows a
// new setting only at the next PlaySound::BgMusicCheck().
#include "platform/core/Component.h"

class MyAudioSettings : public vt::Behaviour {
public:
    static int background;    // 1: music on
    static int soundEffects;  // 1: effects on

    static int ToggleSaveSoundEffectsSettings();
    static int ToggleSaveBackgroundSoundSettings();

protected:
    void start() override;
};
