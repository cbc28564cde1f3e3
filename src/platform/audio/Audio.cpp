/*
 * Keeps a list of voices with their own clocks, apart from the device that sounds them. The play
 * calls only add to the list; updateAudio() then moves each clock on, works out gain and pan, and
 * starts or updates the device voice. A voice that is over gets a null clip and is erased after
 * the loop. On a restart the device voices move to a second list, from which new loops take them
 * up while the rest fade out.
 */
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
// A volume or blend that is not finite becomes 0, so it cannot spread into the gain.
float safeUnit(float v) { return std::isfinite(v) ? clampf(v, 0.0f, 1.0f) : 0.0f; }

// Linear roll-off: full volume up to minDistance, silent from maxDistance.
float rolloff(float d, float minD, float maxD) {
    // With a range of 10 to 110, a distance of 35 gives (110 - 35) / 100 = 0.75. An empty or
    // reversed range is caught before the division.
    if (d <= minD) return 1;
    if (d >= maxD || maxD <= minD) return 0;
    return (maxD - d) / (maxD - minD);
}

void addReport(Engine& engine, const std::shared_ptr<Audio>& audio) {
    // The engine keeps this callback, so a strong pointer here would keep the audio alive through
    // it.
    std::weak_ptr<Audio> weak = audio;
    engine.addReportSection("audio", [weak]() -> nlohmann::json {
        auto a = weak.lock();
        if (!a) return nullptr;
        std::size_t heard = 0;
        for (const Audio::VoiceState& v : a->voices()) heard += v.heard ? 1 : 0;
        nlohmann::json started = nlohmann::json::array();
        for (const Audio::Start& st : a->recentStarts())
            started.push_back({{"frame", st.frame},
                               {"clip", st.clip},
                               {"source", st.sourcePath},
                               {"offset", st.offset},
                               {"gain", st.gain}});
        return {{"backend", a->backendName()},  {"voices", a->voiceCount()}, {"heard", heard},
                {"carried", a->carriedCount()}, {"paused", a->paused()},     {"started", std::move(started)}};
    });
}

}  // namespace

Audio::Audio(Engine& engine, std::unique_ptr<AudioBackend> backend) : engine_(engine), backend_(std::move(backend)) {
    // From here on backend_ is never null, which the calls below rely on.
    if (!backend_) backend_ = std::make_unique<NullAudioBackend>();
    backend_->attach(bank_);
}

Audio::~Audio() {
    for (Voice& v : voices_) stopVoice(v);
    // A device voice belongs to one of the two lists at a time, so both must be stopped.
    for (const Carried& c : carried_) backend_->stop(c.device);
}

std::shared_ptr<Audio> Audio::createSilent(Engine& engine) {
    auto a = std::make_shared<Audio>(engine, std::make_unique<NullAudioBackend>());
    addReport(engine, a);
    return a;
}

std::shared_ptr<Audio> Audio::createWithBackend(Engine& engine, std::unique_ptr<AudioBackend> backend) {
    // The constructor would replace a null backend as well; doing it here puts the reason in the
    // log.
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
    // Each unknown name is logged once, however many sources ask for it or how often.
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
    // Stopping comes before erasing, because the device handle is lost with the entry.
    std::erase_if(voices_, [&](const Voice& v) { return v.owner == &s && !v.oneShot; });
    // Looked up after the old voice has gone, so an empty or unknown clip leaves the source's main
    // voice silent.
    const ClipInfo* c = clipOrLog(s.clip, s.gameObject().path());
    if (!c) return;
    voices_.push_back({nextVoice_++, c, Ref<AudioSource>(&s), &s, false, 1.0f, {}});
}

void Audio::playOneShot(AudioSource& s, const std::string& clip, float scale) {
    // One-shots asked for during a pause are dropped, while play() still adds its voice then.
    if (paused_) return;
    const ClipInfo* c = clipOrLog(clip, s.gameObject().path());
    if (!c) return;
    // The scale has no upper limit: a source at volume 0.5 with a scale of 2 plays at 1.
    voices_.push_back(
        {nextVoice_++, c, Ref<AudioSource>(&s), &s, true, std::isfinite(scale) ? std::max(scale, 0.0f) : 0.0f, {}});
}

void Audio::playClipAtPoint(const std::string& clip, Vec3 position, float volume) {
    if (paused_) return;
    const ClipInfo* c = clipOrLog(clip, "");
    if (!c) return;
    // A null owner marks a voice without a source, which tells it apart from one whose source has
    // since gone.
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
    // The global pause does not count here, and a voice counts as soon as it is added, before it
    // reaches the device.
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return v.owner == &s && !v.sourcePaused; });
}

float Audio::time(const AudioSource& s) const {
    for (const Voice& v : voices_)
        if (v.owner == &s && !v.oneShot) return static_cast<float>(v.time);
    return 0;
}

void Audio::stopVoice(Voice& v) {
    if (v.device) backend_->stop(v.device);
    // Zero stands for no device voice, so stopping twice is harmless.
    v.device = 0;
}

void Audio::carryOverRestart() {
    for (Voice& v : voices_) {
        if (v.owner && !v.source) continue;  // gone already: stopped at the next update
        if (v.device) {
            const AudioSource* s = v.source.get();
            const VoiceMix m = mixOf(v);
            // The mix is copied now because the source may be gone by the time the sound fades
            // out.
            carried_.push_back({v.device, v.clip->name, s ? s->gameObject().path() : "", m.loop, m});
            v.device = 0;  // the device voice is the carried one's now
        }
        // Voices at a point have no source whose end would clear them away, so they leave the list
        // here.
        if (!v.owner) v.clip = nullptr;
    }
    std::erase_if(voices_, [](const Voice& v) { return v.clip == nullptr; });
}

std::vector<Audio::VoiceState> Audio::voices() const {
    std::vector<VoiceState> out;
    out.reserve(voices_.size());
    for (const Voice& v : voices_) {
        if (!v.clip) continue;
        VoiceState st;
        st.clip = v.clip->name;
        if (const AudioSource* s = v.source.get()) {
            st.sourcePath = s->gameObject().path();
            st.loop = !v.oneShot && s->loop;
        }
        st.oneShot = v.oneShot;
        st.time = v.time;
        st.paused = paused_ || v.sourcePaused;
        // This tells whether the voice has a device voice; a muted or paused one still counts.
        st.heard = v.device != 0;
        out.push_back(std::move(st));
    }
    return out;
}

void Audio::takeUpCarried() {
    // A loop's device voice is only a player of its clip: the mix is set in full every frame. So
    // the same source path takes it up first (its own voice); failing that any loop of the clip
    // (the bike re-parented onto a vehicle since, say). A loop's offset does not matter to anyone.
    for (bool samePath : {true, false})
        for (Voice& v : voices_) {
            const AudioSource* s = v.source.get();
            if (v.device || !v.clip || v.oneShot || !s || !s->loop) continue;
            const std::string path = samePath ? s->gameObject().path() : "";
            // A carried loop that has begun to fade is no longer offered, so the new voice must be
            // there by the first drawn update with time passing.
            auto it = std::find_if(carried_.begin(), carried_.end(), [&](const Carried& c) {
                return c.loop && c.fade >= 1 && c.clip == v.clip->name && (!samePath || c.sourcePath == path);
            });
            if (it == carried_.end()) continue;
            v.device = it->device;
            // Removed at once, so that no second voice takes the same device voice and the
            // fade-out does not stop it.
            carried_.erase(it);
        }
}

void Audio::startOnDevice(Voice& v, VoiceMix& m) {
    // Noted before the fade-in below, so the report does not show the 0 that a faded start begins
    // with.
    recent_.push_back({engine_.frames(), v.clip->name, "", static_cast<float>(v.time), m.gain});
    if (recent_.size() > kRecentStarts) recent_.pop_front();
    // Part-way into the clip (only after replayed frames): faded in, so it does not cut in.
    if (v.time > 0) {
        // The mix is worked out again so that the device already starts at gain 0.
        v.fade = 0;
        m = mixOf(v);
    }
    VoiceStart st;
    st.clip = v.clip->name;
    if (const AudioSource* s = v.source.get()) {
        st.sourcePath = s->gameObject().path();
        st.sourceId = s->id();
    }
    st.oneShot = v.oneShot && v.owner;
    st.atPoint = !v.owner;
    st.offset = static_cast<float>(v.time);
    recent_.back().sourcePath = st.sourcePath;
    backend_->start(v.id, st, m);
    // The voice's id doubles as its device handle. A voice that took up a carried one holds the
    // older handle instead, so device calls must use device and not id.
    v.device = v.id;
}

Vec3 Audio::panOf(Vec3 position, float blend) const {
    if (blend <= 0) return {};
    // The direction is turned into the listener's own axes, and its length carries the blend: 0.5
    // gives a vector half as long.
    Vec3 dir = (listenerRot_.inverse() * (position - listenerPos_)).normalized();
    return dir * blend;
}

VoiceMix Audio::mixOf(const Voice& v) const {
    VoiceMix m;
    m.time = static_cast<float>(v.time);
    // These defaults serve voices at a point, which are fully spatial.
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
    // The blend decides how much distance matters: an attenuation of 0.4 at blend 0.5 gives 0.7,
    // and a volume of 0.5 makes that 0.35 before the master volume and fade.
    m.gain = mute ? 0.0f : m.volume * lerpf(1.0f, att, blend) * volume_ * v.fade;
    m.pan = panOf(m.position, blend);
    m.paused = paused_ || v.sourcePaused;
    return m;
}

void Audio::updateAudio() {
    backend_->beginFrame();
    // Without a main camera the listener stays where it last was.
    if (GameObject* cam = engine_.world().mainCamera()) {
        listenerPos_ = cam->transform().position();
        listenerRot_ = cam->transform().rotation();
    }
    // Unscaled time keeps the clocks at normal speed when game time is slowed or stopped.
    const double dt = engine_.time().unscaledDeltaTime();
    // In a replayed frame the voices go on but nothing reaches the device.
    const bool drawn = !engine_.replayingFrame();
    // This must come before the loop, which would otherwise start a second device voice for the
    // same sound.
    if (drawn && !carried_.empty()) takeUpCarried();
    for (Voice& v : voices_) {
        const bool sourceGone = v.owner && !v.source;
        if (sourceGone) {
            stopVoice(v);
            v.clip = nullptr;
            continue;
        }
        if (drawn && v.device && v.fade < 1) v.fade = std::min(1.0f, v.fade + static_cast<float>(dt) / kFadeSeconds);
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
                // The remainder keeps the loop in step: at a length of 2 s, 2.05 becomes 0.05,
                // even after a frame longer than the clip.
                v.time = std::fmod(v.time, length);
            }
            // The mix was taken before the clock moved, so its time is brought up to date.
            m.time = static_cast<float>(v.time);
        }
        if (drawn) {
            if (v.device)
                backend_->update(v.device, m);
            else
                startOnDevice(v, m);
        }
        v.audible = !m.paused;
    }
    std::erase_if(voices_, [](const Voice& v) { return v.clip == nullptr; });
    if (drawn) {
        // What the restarted ride did not take up fades out.
        for (Carried& c : carried_) {
            c.fade -= static_cast<float>(dt) / kFadeSeconds;
            if (c.fade <= 0) {
                backend_->stop(c.device);
                continue;
            }
            // The fade is applied to a copy; scaling the stored mix would multiply the gain down
            // again every frame.
            VoiceMix m = c.mix;
            m.gain *= c.fade;
            backend_->update(c.device, m);
        }
        std::erase_if(carried_, [](const Carried& c) { return c.fade <= 0; });
    }
}

}  // namespace vt
