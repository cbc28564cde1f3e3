#pragma once
// Sound playback: owns the background-music source and plays one-shot effects only while effects
// are switched on (MyAudioSettings).
// Clips are sound-bank names ("crowd_cheer", "explosion", ...).
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace vt {
class AudioSource;
}

class PlaySound : public vt::Behaviour {
public:
    static vt::Ref<vt::AudioSource> audioEffect;  // the background-music source
    static vt::Ref<PlaySound> instance;           // the most recently created PlaySound

    std::string CrowdSound;  // clip name in the sound bank

    static void BgMusicCheck();
    static void PauseBgMusic();
    static void PlayEffect(vt::AudioSource* audioSrc, const std::string& clip, float volume);
    static void PlayClipAtPoint(const std::string& clip, vt::Vec3 position, float volume);
    void PlayCrowdSound();
    void PlayCrashSound();

protected:
    void awake() override;
    void onEnable() override;
};
