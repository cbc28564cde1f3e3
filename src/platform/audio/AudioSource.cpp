/*
 * Registers a scene sound emitter and passes its requests to the engine's audio service. The
 * object keeps only its settings; whether something sounds and how far it has got are asked of the
 * service, which receives the source itself with each call. Being enabled may start the clip, and
 * being disabled stops whatever the service plays for it. Without a service, commands do nothing
 * and queries report silence.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/loop/Engine.h"
#include "platform/scene/Registry.h"

namespace vt {

VT_COMPONENT(AudioSource) {
    t.field("clip", &AudioSource::clip);
    t.field("volume", &AudioSource::volume);
    t.field("pitch", &AudioSource::pitch);
    t.field("loop", &AudioSource::loop);
    t.field("playOnAwake", &AudioSource::playOnAwake);
    t.field("mute", &AudioSource::mute);
    t.field("spatialBlend", &AudioSource::spatialBlend);
    t.field("minDistance", &AudioSource::minDistance);
    t.field("maxDistance", &AudioSource::maxDistance);
    t.method("Play", &AudioSource::play);
    t.method("Pause", &AudioSource::pause);
    t.method("UnPause", &AudioSource::unPause);
    t.method("Stop", &AudioSource::stop);
}

// Returns null both for a world without an engine, silently, and for an engine without the
// service, which is logged; callers must check the result.
Audio* AudioSource::audio() const {
    World& w = world();
    if (!w.hasEngine()) return nullptr;
    Audio* a = w.engine().service<Audio>();
    if (!a) {
        static bool logged = false;  // one line per process is enough to see the set-up is wrong
        if (!logged) vt::log().write("AUDIO: no audio service, sources are silent");
        logged = true;
    }
    return a;
}

void AudioSource::play() {
    if (Audio* a = audio()) a->play(*this);
}

void AudioSource::pause() {
    if (Audio* a = audio()) a->setSourcePaused(*this, true);
}

void AudioSource::unPause() {
    if (Audio* a = audio()) a->setSourcePaused(*this, false);
}

void AudioSource::stop() {
    if (Audio* a = audio()) a->stop(*this);
}

bool AudioSource::isPlaying() const {
    Audio* a = audio();
    return a && a->isPlaying(*this);
}

void AudioSource::playOneShot(const std::string& oneShotClip, float volumeScale) {
    if (Audio* a = audio()) a->playOneShot(*this, oneShotClip, volumeScale);
}

float AudioSource::time() const {
    Audio* a = audio();
    return a ? a->time(*this) : 0.0f;
}

void AudioSource::onEnable() {
    // An empty clip name is skipped here, so a source used just for one-shots can leave
    // playOnAwake on.
    if (playOnAwake && !clip.empty()) play();
}

void AudioSource::onDisable() {
    // Only when something may be playing: a source switched off at tear-down needs no service.
    if (World& w = world(); w.hasEngine())
        if (Audio* a = w.engine().service<Audio>()) a->stop(*this);
}

}  // namespace vt
