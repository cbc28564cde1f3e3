/*
 * Finds a shared effect source by its child position under "AudioSources" and plays it. Both play
 * functions check the effects setting before the lookup, so with effects off nothing is searched
 * or logged.
 */
#include "gameplay/HazardSounds.h"

#include <string>

#include "frontend/MyAudioSettings.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace hazard_sounds {

vt::AudioSource* source(vt::World& world, int index) {
    vt::GameObject* holder = world.find("AudioSources");
    vt::Transform* child = holder ? holder->transform().child(index) : nullptr;
    auto* src = child ? child->gameObject().getComponent<vt::AudioSource>() : nullptr;
    if (!src) vt::log().write("hazards: \"AudioSources\" has no audio source at child " + std::to_string(index));
    return src;
}

void play(vt::World& world, int index) {
    if (MyAudioSettings::soundEffects != 1) return;
    if (vt::AudioSource* s = source(world, index)) s->play();
}

void playIfIdle(vt::World& world, int index) {
    if (MyAudioSettings::soundEffects != 1) return;
    // Repeated calls during playback leave the sound running instead of starting it over.
    if (vt::AudioSource* s = source(world, index); s && !s->isPlaying()) s->play();
}

}  // namespace hazard_sounds
