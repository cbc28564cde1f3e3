#include "platform/audio/Audio.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/loop/Engine.h"

namespace vt {

namespace {

// Playback rates a device can take; a NaN (a pitch formula dividing by zero) plays at 1.
float safePitch(float p) { return std::isfinite(p) ? clampf(p, 0.0f, 4.0f) : 1.0f; }
float safeUnit(float v) { return std::isfinite(v) ? clampf(v, 0.0f, 1.0f) : 0.0f; }

// Linear roll-off: full volume up to minDistance, silent from maxDistance.
float rolloff(float d, float minD, float maxD) {
    if (d <= minD) return 1;
    if (d >= maxD || maxD <= minD) return 0;
    return (maxD - d) / (maxD - minD);
}

void addReport(Engine& engine, const std::shared_ptr<Audio>& audio) {
    std::weak_ptr<Audio> weak = audio;
    engine.addReportSection("audio", [weak]() -> nlohmann::json {
        auto a = weak.lock();
        if (!a) return nullptr;
        return {{"backend", a->backendName()}, {"voices", a->voiceCount()}, {"paused", a->paused()}};
    });
}

}  // namespace

Audio::Audio(Engine& engine, std::unique_ptr<AudioBackend> backend) : engine_(engine), backend_(std::move(backend)) {
    if (!backend_) backend_ = std::make_unique<NullAudioBackend>();
    backend_->attach(bank_);
}

Audio::~Audio() {
    for (Voice& v : voices_) stopVoice(v);
}

std::shared_ptr<Audio> Audio::createSilent(Engine& engine) {
    auto a = std::make_shared<Audio>(engine, std::make_unique<NullAudioBackend>());
    addReport(engine, a);
    return a;
}

std::shared_ptr<Audio> Audio::createWithBackend(Engine& engine, std::unique_ptr<AudioBackend> backend) {
    if (!backend) {
        engine.log().write("AUDIO: device not found, running silent");
        backend = std::make_unique<NullAudioBackend>();
    }
    auto a = std::make_shared<Audio>(engine, std::move(backend));
    addReport(engine, a);
    return a;
}

Audio* Audio::current() {
    Engine* e = Engine::current();
    return e ? e->service<Audio>() : nullptr;
}

NullAudioBackend* Audio::recorder() { return dynamic_cast<NullAudioBackend*>(backend_.get()); }

const ClipInfo* Audio::clipOrLog(const std::string& clip, const std::string& where) {
    if (clip.empty()) return nullptr;
    if (const ClipInfo* c = bank_.find(clip)) return c;
    if (std::find(unknownClips_.begin(), unknownClips_.end(), clip) == unknownClips_.end()) {
        unknownClips_.push_back(clip);
        engine_.log().write("AUDIO: unknown clip '" + clip + "'" + (where.empty() ? "" : " on " + where) +
                            ", not played");
    }
    return nullptr;
}

void Audio::play(AudioSource& s) {
    // The main voice restarts; one-shots carry on.
    for (Voice& v : voices_)
        if (v.owner == &s && !v.oneShot) stopVoice(v);
    std::erase_if(voices_, [&](const Voice& v) { return v.owner == &s && !v.oneShot; });
    const ClipInfo* c = clipOrLog(s.clip, s.gameObject().path());
    if (!c) return;
    voices_.push_back({nextVoice_++, c, Ref<AudioSource>(&s), &s, false, 1.0f, {}});
}

void Audio::playOneShot(AudioSource& s, const std::string& clip, float scale) {
    if (paused_) return;
    const ClipInfo* c = clipOrLog(clip, s.gameObject().path());
    if (!c) return;
    voices_.push_back(
        {nextVoice_++, c, Ref<AudioSource>(&s), &s, true, std::isfinite(scale) ? std::max(scale, 0.0f) : 0.0f, {}});
}

void Audio::playClipAtPoint(const std::string& clip, Vec3 position, float volume) {
    if (paused_) return;
    const ClipInfo* c = clipOrLog(clip, "");
    if (!c) return;
    voices_.push_back({nextVoice_++, c, Ref<AudioSource>(), nullptr, true, safeUnit(volume), position});
}

void Audio::setSourcePaused(const AudioSource& s, bool paused) {
    for (Voice& v : voices_)
        if (v.owner == &s) v.sourcePaused = paused;
}

void Audio::stop(const AudioSource& s) {
    for (Voice& v : voices_)
        if (v.owner == &s) stopVoice(v);
    std::erase_if(voices_, [&](const Voice& v) { return v.owner == &s; });
}

bool Audio::isPlaying(const AudioSource& s) const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return v.owner == &s && !v.sourcePaused; });
}

float Audio::time(const AudioSource& s) const {
    for (const Voice& v : voices_)
        if (v.owner == &s && !v.oneShot) return static_cast<float>(v.time);
    return 0;
}

void Audio::stopVoice(Voice& v) {
    if (v.started) backend_->stop(v.id);
    v.started = false;
}

Vec3 Audio::panOf(Vec3 position, float blend) const {
    if (blend <= 0) return {};
    Vec3 dir = (listenerRot_.inverse() * (position - listenerPos_)).normalized();
    return dir * blend;
}

VoiceMix Audio::mixOf(const Voice& v) const {
    VoiceMix m;
    m.time = static_cast<float>(v.time);
    float blend = 1, minD = 1, maxD = 500;
    bool mute = false;
    if (const AudioSource* s = v.source.get()) {
        m.position = s->transform().position();
        m.volume = safeUnit(s->volume) * (v.oneShot ? v.scale : 1.0f);
        m.pitch = safePitch(s->pitch);
        m.loop = !v.oneShot && s->loop;
        blend = safeUnit(s->spatialBlend);
        minD = s->minDistance;
        maxD = s->maxDistance;
        mute = s->mute;
    } else {
        m.position = v.point;
        m.volume = v.scale;
    }
    const float att = rolloff(distance(m.position, listenerPos_), minD, maxD);
    m.gain = mute ? 0.0f : m.volume * lerpf(1.0f, att, blend) * volume_;
    m.pan = panOf(m.position, blend);
    m.paused = paused_ || v.sourcePaused;
    return m;
}

void Audio::updateAudio() {
    backend_->beginFrame();
    if (GameObject* cam = engine_.world().mainCamera()) {
        listenerPos_ = cam->transform().position();
        listenerRot_ = cam->transform().rotation();
    }
    const double dt = engine_.time().unscaledDeltaTime();
    for (Voice& v : voices_) {
        const bool sourceGone = v.owner && !v.source;
        if (sourceGone) {
            stopVoice(v);
            v.clip = nullptr;
            continue;
        }
        VoiceMix m = mixOf(v);
        // Time moves on only for what sounded since the last update: not in the frame a voice
        // starts or resumes, but in the frame it is paused.
        if (v.audible) {
            v.time += dt * m.pitch;
            const double length = v.clip->length();
            if (v.time >= length) {
                if (!m.loop) {
                    stopVoice(v);
                    v.clip = nullptr;
                    continue;
                }
                v.time = std::fmod(v.time, length);
            }
            m.time = static_cast<float>(v.time);
        }
        if (!v.started) {
            VoiceStart st;
            st.clip = v.clip->name;
            if (const AudioSource* s = v.source.get()) {
                st.sourcePath = s->gameObject().path();
                st.sourceId = s->id();
            }
            st.oneShot = v.oneShot && v.owner;
            st.atPoint = !v.owner;
            st.offset = static_cast<float>(v.time);
            backend_->start(v.id, st, m);
            v.started = true;
        } else {
            backend_->update(v.id, m);
        }
        v.audible = !m.paused;
    }
    std::erase_if(voices_, [](const Voice& v) { return v.clip == nullptr; });
}

}  // namespace vt
