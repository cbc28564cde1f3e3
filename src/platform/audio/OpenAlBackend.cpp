// OpenAL Soft under the Audio service. The service computes every gain and the direction of
// every sound itself, so OpenAL's own distance model, Doppler and listener stay neutral: each
// source is listener-relative and only placed in the direction it should pan to.
#include "platform/audio/OpenAlBackend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <map>
#include <unordered_map>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/audio/PendingAudioBackend.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Log.h"
#include "platform/loop/Engine.h"
#include "platform/render/LaunchClock.h"

namespace vt {

namespace {

// Renders the service's voices on OpenAL sources. A voice takes a source at start, gets its clip's
// buffer once the bank has the samples, and gives the source back at stop for reuse. Buffers are
// shared by all voices of a clip and live as long as the backend. Each entry point makes the
// context current first, because al calls act on the current context.
class OpenAlBackend final : public AudioBackend {
public:
    OpenAlBackend(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {}
    ~OpenAlBackend() override;

    const char* name() const override { return "openal"; }
    void attach(SoundBank& bank) override {
        bank_ = &bank;
        // Samples are made on worker threads; a voice whose clip is not ready yet starts, at the
        // right point in the clip, as soon as it is.
        bank.prepareInBackground();
    }
    void start(std::uint64_t voice, const VoiceStart& start, const VoiceMix& mix) override;
    void update(std::uint64_t voice, const VoiceMix& mix) override;
    void stop(std::uint64_t voice) override;

private:
    struct Voice {
        ALuint source = 0;
        std::string clip;
        bool bound = false;    // the clip's buffer is attached
        bool started = false;  // alSourcePlay was called once
        // Stays true when a clip runs out on the device, so further unpaused updates do not start
        // it again; the voice remains until stop is called.
        bool playing = false;  // as last asked of OpenAL
    };
    ALuint bufferFor(const std::string& clip);
    void apply(Voice& v, const VoiceMix& mix);
    void checkError(const char* what);

    ALCdevice* device_;
    ALCcontext* context_;
    SoundBank* bank_ = nullptr;
    std::map<std::string, ALuint> buffers_;
    std::unordered_map<std::uint64_t, Voice> voices_;
    // Sources of stopped voices, with no buffer attached, waiting for the next start.
    std::vector<ALuint> freeSources_;
    bool errorLogged_ = false;
};

// Teardown goes from the inside out: sources, buffers, context, device. OpenAL refuses to delete a
// buffer that a source still uses, and a device cannot be closed while it has a context.
OpenAlBackend::~OpenAlBackend() {
    alcMakeContextCurrent(context_);
    // Sources of voices still playing join the idle ones, so one loop releases both.
    for (auto& [id, v] : voices_) freeSources_.push_back(v.source);
    for (ALuint s : freeSources_) {
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, 0);
        alDeleteSources(1, &s);
    }
    for (auto& [name, b] : buffers_) alDeleteBuffers(1, &b);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

// Reading the error also clears it, so this must run even when nothing will be logged. Only the
// first failure is written, since a lasting one would otherwise repeat every frame.
void OpenAlBackend::checkError(const char* what) {
    ALenum e = alGetError();
    if (e != AL_NO_ERROR && !errorLogged_) {
        errorLogged_ = true;
        vt::log().write(std::string("AUDIO: OpenAL error in ") + what + ": " + (alGetString(e) ? alGetString(e) : "?"));
    }
}

// Uploads a clip on first use and returns the same buffer afterwards. Without samples it returns 0
// and caches nothing, so a later call looks again.
ALuint OpenAlBackend::bufferFor(const std::string& clip) {
    auto it = buffers_.find(clip);
    if (it != buffers_.end()) return it->second;
    const ClipPcm* pcm = bank_ ? bank_->pcm(clip) : nullptr;
    if (!pcm) return 0;
    ALuint b = 0;
    alGenBuffers(1, &b);
    // The size is in bytes over all channels: one second of stereo at 44100 Hz is 88200 samples,
    // or 176400 bytes.
    alBufferData(b, pcm->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm->samples.data(),
                 static_cast<ALsizei>(pcm->samples.size() * sizeof(std::int16_t)), pcm->sampleRate);
    checkError("alBufferData");
    buffers_[clip] = b;
    return b;
}

void OpenAlBackend::start(std::uint64_t voice, const VoiceStart& start, const VoiceMix& mix) {
    alcMakeContextCurrent(context_);
    ALuint s = 0;
    if (!freeSources_.empty()) {
        s = freeSources_.back();
        freeSources_.pop_back();
    } else {
        alGenSources(1, &s);
        if (alGetError() != AL_NO_ERROR) {
            if (!errorLogged_) vt::log().write("AUDIO: out of OpenAL sources, '" + start.clip + "' not played");
            errorLogged_ = true;
            // No entry is made for this voice, so later update and stop calls with its id do
            // nothing.
            return;
        }
    }
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
    Voice& v = voices_[voice];
    // A reused source begins with all three flags false, so apply binds the new clip and treats
    // its first play as a fresh start.
    v = Voice{s, start.clip};
    apply(v, mix);
}

void OpenAlBackend::update(std::uint64_t voice, const VoiceMix& mix) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    alcMakeContextCurrent(context_);
    apply(it->second, mix);
}

// Brings the source in line with the frame's mix; start and update both end here. Gain, pitch,
// looping and position are set every time, while play and pause are issued only on a change.
void OpenAlBackend::apply(Voice& v, const VoiceMix& mix) {
    alSourcef(v.source, AL_GAIN, mix.gain);
    alSourcef(v.source, AL_PITCH, mix.pitch);
    alSourcei(v.source, AL_LOOPING, mix.loop ? AL_TRUE : AL_FALSE);
    // Pan: between straight ahead (2D) and the sound's own direction (3D). OpenAL looks down -z.
    Vec3 p{};
    // The pan's length is the blend, and the rest is filled up with straight ahead. For a sound to
    // the right at blend 0.5, pan (0.5, 0, 0) becomes (0.5, 0, 0.5), normalized to about (0.71, 0,
    // 0.71), which is 45 degrees to the right. A zero pan leaves the source at the listener.
    if (float blend = mix.pan.magnitude(); blend > 1e-6f) p = (mix.pan + Vec3{0, 0, 1} * (1 - blend)).normalized();
    alSource3f(v.source, AL_POSITION, p.x, p.y, -p.z);
    if (!v.bound) {
        // Retried on every update until the samples are ready, so the calling thread does not wait
        // for them.
        if (!bank_ || !bank_->ready(v.clip)) return;
        alSourcei(v.source, AL_BUFFER, static_cast<ALint>(bufferFor(v.clip)));
        v.bound = true;
    }
    const bool want = !mix.paused;
    if (want && !v.playing) {
        // Uses the time of this frame, not the offset at start: a clip from 0 whose samples arrive
        // 0.3 seconds later at normal pitch begins at 0.3. Resuming after a pause skips this, as
        // OpenAL keeps the position.
        if (!v.started && mix.time > 0) alSourcef(v.source, AL_SEC_OFFSET, mix.time);
        alSourcePlay(v.source);  // resumes a paused source where it stood
        v.started = v.playing = true;
    } else if (!want && v.playing) {
        alSourcePause(v.source);
        v.playing = false;
    }
    checkError("a voice update");
}

void OpenAlBackend::stop(std::uint64_t voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    alcMakeContextCurrent(context_);
    alSourceStop(it->second.source);
    // Detaching the buffer leaves the idle source without the old clip.
    alSourcei(it->second.source, AL_BUFFER, 0);
    freeSources_.push_back(it->second.source);
    voices_.erase(it);
}

}  // namespace

// Each failure path releases what was already opened before returning null. On success the backend
// owns both handles and frees them in its destructor.
std::unique_ptr<AudioBackend> openOpenAlBackend(const std::string& deviceName) {
    ALCdevice* device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    if (!device) return nullptr;
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    alDistanceModel(AL_NONE);
    alDopplerFactor(0.0f);
    // Drops any error left by the set-up, so the first check in the backend reports only its own
    // calls.
    alGetError();
    return std::make_unique<OpenAlBackend>(device, context);
}

// Here, not in Audio.cpp, so that only the window module reaches OpenAL.
std::shared_ptr<Audio> Audio::createWithDevice(Engine& engine, const std::string& deviceName) {
    return createWithBackend(engine, openOpenAlBackend(deviceName));
}

std::shared_ptr<Audio> Audio::createOpeningDevice(Engine& engine, const std::string& deviceName) {
    // The name is captured by value because the lambda may run on a worker thread after this
    // function has returned.
    auto open = [deviceName] {
        std::unique_ptr<AudioBackend> device = openOpenAlBackend(deviceName);
        markLaunch("sound device opened");
        return device;
    };
    return createWithBackend(engine, std::make_unique<PendingAudioBackend>(open, engine.log()));
}

}  // namespace vt
