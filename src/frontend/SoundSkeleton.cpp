// Contract skeleton of the sound switches and playback; replaced by the sound work.
#include "frontend/MyAudioSettings.h"
#include "frontend/PlaySound.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Registry.h"

// MyAudioSettings.cpp and PlaySound.cpp define these same members, so a program can link either
// them or this file, not both.
int MyAudioSettings::background = 1;
int MyAudioSettings::soundEffects = 1;
// Swaps 1 and 0 in memory and returns the new value; nothing is stored.
int MyAudioSettings::ToggleSaveSoundEffectsSettings() { return soundEffects = 1 - soundEffects; }
int MyAudioSettings::ToggleSaveBackgroundSoundSettings() { return background = 1 - background; }
void MyAudioSettings::start() {}

vt::Ref<vt::AudioSource> PlaySound::audioEffect;
vt::Ref<PlaySound> PlaySound::instance;
// The playback calls do nothing, so callers link and run silently.
void PlaySound::BgMusicCheck() {}
void PlaySound::PauseBgMusic() {}
void PlaySound::PlayEffect(vt::AudioSource*, const std::string&, float) {}
void PlaySound::PlayClipAtPoint(const std::string&, vt::Vec3, float) {}
void PlaySound::PlayCrowdSound() {}
void PlaySound::PlayCrashSound() {}
// Only instance is set; audioEffect stays empty.
void PlaySound::awake() { instance = this; }
void PlaySound::onEnable() {}

VT_COMPONENT(MyAudioSettings) {}
VT_COMPONENT(PlaySound) { t.field("CrowdSound", &PlaySound::CrowdSound); }
