#include "frontend/MyAudioSettings.h"

#include "frontend/PlaySound.h"
#include "platform/audio/AudioSource.h"
#include "platform/loop/Engine.h"
#include "platform/scene/Registry.h"
#include "platform/store/SettingsStore.h"
#include "state/SettingsKeys.h"

int MyAudioSettings::background = 1;
int MyAudioSettings::soundEffects = 1;

namespace {

vt::SettingsStore* store() {
    vt::Engine* eng = vt::Engine::current();
    return eng ? eng->service<vt::SettingsStore>() : nullptr;
}

// The stored value when the key exists; otherwise the switch's value is stored.
void loadOrCreate(vt::SettingsStore& s, state::IntKey key, int& value) {
    if (s.hasKey(key.name))
        value = state::read(s, key);
    else
        state::write(s, key, value);
}

// Flips a switch: the new value is written and saved first, then taken; returns what the store holds.
int toggle(state::IntKey key, int& value) {
    vt::SettingsStore* s = store();
    if (!s) {
        value = 1 - value;
        return value;
    }
    state::write(*s, key, 1 - value);
    s->save();
    value = 1 - value;
    return state::read(*s, key);
}

}  // namespace

void MyAudioSettings::start() {
    if (vt::SettingsStore* s = store()) {
        loadOrCreate(*s, state::keys::sfx, soundEffects);
        loadOrCreate(*s, state::keys::backgroundSound, background);
    }
    PlaySound::BgMusicCheck();
    if (PlaySound::audioEffect) PlaySound::audioEffect->setMute(false);
}

int MyAudioSettings::ToggleSaveSoundEffectsSettings() { return toggle(state::keys::sfx, soundEffects); }

int MyAudioSettings::ToggleSaveBackgroundSoundSettings() { return toggle(state::keys::backgroundSound, background); }

VT_COMPONENT(MyAudioSettings) {}
