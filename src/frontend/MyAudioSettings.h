#pragma once
// The two sound switches, sound effects and background music, process-wide and mirrored in the
// settings store ("SFX", "BackgroundSound"). Only the value 1 counts as on.
//
// CONTRACT SKELETON: the switches and toggles exist with their final names; start() and the
// toggles' store writes come with the sound work.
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
