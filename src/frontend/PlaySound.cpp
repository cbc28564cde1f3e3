#include "frontend/PlaySound.h"

#include "frontend/MyAudioSettings.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/scene/Registry.h"

vt::Ref<vt::AudioSource> PlaySound::audioEffect;
vt::Ref<PlaySound> PlaySound::instance;

namespace {
bool effectsOn() { return MyAudioSettings::soundEffects == 1; }
}  // namespace

void PlaySound::awake() {
    audioEffect = gameObject().getComponent<vt::AudioSource>();
    BgMusicCheck();
    instance = this;
}

void PlaySound::onEnable() { BgMusicCheck(); }

void PlaySound::BgMusicCheck() {
    vt::AudioSource* music = audioEffect.get();
    if (!music) return;
    if (MyAudioSettings::background == 1) {
        // Resume where it was held; start it only when it is not sounding at all, so a check
        // while the music plays does not restart the tune.
        music->unPause();
        if (!music->isPlaying()) music->play();
    } else {
        music->pause();
    }
}

void PlaySound::PauseBgMusic() {
    if (audioEffect) audioEffect->pause();
}

void PlaySound::PlayEffect(vt::AudioSource* audioSrc, const std::string& clip, float volume) {
    if (!effectsOn() || !audioSrc || clip.empty()) return;
    audioSrc->playOneShot(clip, volume);
}

void PlaySound::PlayClipAtPoint(const std::string& clip, vt::Vec3 position, float volume) {
    if (!effectsOn() || clip.empty()) return;
    if (vt::Audio* a = vt::Audio::current()) a->playClipAtPoint(clip, position, volume);
}

void PlaySound::PlayCrowdSound() { PlayClipAtPoint(CrowdSound, transform().position(), 1); }

// The crash plays the crowd too, as the scenes expect.
void PlaySound::PlayCrashSound() { PlayClipAtPoint(CrowdSound, transform().position(), 1); }

VT_COMPONENT(PlaySound) {
    t.field("CrowdSound", &PlaySound::CrowdSound);
    t.method("PlayCrowdSound", &PlaySound::PlayCrowdSound);
    t.method("PlayCrashSound", &PlaySound::PlayCrashSound);
}
