#pragma once
// The audio service (engine.service<Audio>()): plays the AudioSources' clips and clips at a point
// through a backend, with the listener at the main camera.
//
// It keeps the logic of every voice itself (time into the clip, end of a clip, pause, volume,
// distance roll-off), so what the game sees (isPlaying, time) is the same with a real device and
// headless. Voices advance in unscaled frame time: sound goes on while the game's time scale is
// 0. updateAudio (phase 7) moves the listener, advances the voices and hands the frame to the
// backend.
//
// Pausing all audio holds every voice where it stands and resumes it there; a source started
// while all audio is paused starts paused. One-shots and clips at a point requested meanwhile are
// dropped rather than saved up for the moment audio comes back.
//
// Replayed frames (Engine::runFrame(dt, true), a practice rewind re-running the ride): the voices
// go on exactly as in a drawn frame, so what game code reads back is the same, but nothing
// reaches the device. At the next drawn frame each voice still sounding starts on the device
// where the simulation has it: a sound that began and ended in replayed frames is never heard, a
// loop goes on at its present pitch and volume, and a clip caught part-way starts at its offset
// with a short fade-in (its tail is still the world's sound; a cut-in would click).
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/loop/EngineSystem.h"

namespace vt {

class Engine;
class AudioSource;
class NullAudioBackend;

class Audio : public EngineSystem {
public:
    Audio(Engine& engine, std::unique_ptr<AudioBackend> backend);
    ~Audio() override;
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Silent, recording what plays (headless and tests).
    static std::shared_ptr<Audio> createSilent(Engine& engine);
    // The sound device through OpenAL ("" = the default one). Without a device: the log line
    // "AUDIO: device not found, running silent" and the silent backend.
    // (Part of the window module, OpenAlBackend.cpp; headless programs do not link it.)
    static std::shared_ptr<Audio> createWithDevice(Engine& engine, const std::string& deviceName = "");
    // The same device opened on a worker thread (PendingAudioBackend.h): the game goes on at once,
    // silent until the device is in use; a missing one logs the same line when that is known.
    static std::shared_ptr<Audio> createOpeningDevice(Engine& engine, const std::string& deviceName = "");
    // A device's backend; null logs "AUDIO: device not found, running silent" and runs silent.
    static std::shared_ptr<Audio> createWithBackend(Engine& engine, std::unique_ptr<AudioBackend> backend);

    // The audio of the engine being driven (Engine::current()), or nullptr.
    static Audio* current();

    // Plays a clip once, positional (3D, linear roll-off 1..500), where it is asked.
    void playClipAtPoint(const std::string& clip, Vec3 position, float volume = 1);

    // Before a rewind or a watched ride reloads the scene in this process: what the device plays
    // now stays on it until the next drawn frame. A loop the reloaded ride plays again (the music,
    // the engine; by source path, else by clip) carries on in its voice instead of starting over;
    // everything else (the ride being left: its crash, its crowd, its panel's sounds) then fades
    // out within kFadeSeconds rather than being cut with a click. Clips at a point leave the
    // simulation at once: they belong to the ride being left.
    void carryOverRestart();

    // What the simulation plays, for the report and tests.
    struct VoiceState {
        std::string clip;
        std::string sourcePath;  // "" for a clip at a point
        bool oneShot = false;
        bool loop = false;
        double time = 0;
        bool paused = false;
        bool heard = false;  // on the device
    };
    std::vector<VoiceState> voices() const;
    // Device voices kept over a restart: not taken up yet, or fading out.
    std::size_t carriedCount() const { return carried_.size(); }
    // The last kRecentStarts voices started on the device, oldest first (the report's "started":
    // what a player heard begin, and where in the clip).
    struct Start {
        long long frame;
        std::string clip;
        std::string sourcePath;
        float offset;
        float gain;  // as heard (a voice faded in: once its fade is over)
    };
    static constexpr std::size_t kRecentStarts = 24;
    const std::deque<Start>& recentStarts() const { return recent_; }

    // All audio at once (the listener's pause).
    void setPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }
    // The listener's volume, 0..1, over everything.
    void setVolume(float v) { volume_ = clampf(v, 0, 1); }
    float volume() const { return volume_; }
    Vec3 listenerPosition() const { return listenerPos_; }

    SoundBank& bank() { return bank_; }
    bool hasClip(std::string_view clip) const { return bank_.find(clip) != nullptr; }
    const char* backendName() const { return backend_->name(); }
    AudioBackend& backend() { return *backend_; }
    // The recording backend when audio is silent, else nullptr.
    NullAudioBackend* recorder();
    std::size_t voiceCount() const { return voices_.size(); }

    void updateAudio() override;
    // Runs in replayed frames too (see above): the voices' simulated state must not depend on
    // whether a frame is drawn; updateAudio itself holds back what reaches the device.
    bool facesPlayer() const override { return false; }

    // The fade-in of a clip started part-way after a rewind, and the fade-out of what a restart
    // leaves behind.
    static constexpr float kFadeSeconds = 0.05f;

private:
    friend class AudioSource;
    struct Voice {
        std::uint64_t id;
        const ClipInfo* clip;
        Ref<AudioSource> source;   // empty for a clip at a point
        const AudioSource* owner;  // identity of the source, valid while `source` is
        bool oneShot;
        float scale;  // one-shot volume scale, or the volume of a clip at a point
        Vec3 point;
        double time = 0;  // seconds into the clip
        bool sourcePaused = false;
        std::uint64_t device = 0;  // the backend's voice (0: not on the device)
        bool audible = false;      // sounding since the last update (not paused)
        float fade = 1;            // fade-in of a clip started part-way, 0..1
    };
    struct Carried {
        std::uint64_t device;
        std::string clip;
        std::string sourcePath;  // "" for a clip at a point
        bool loop;
        VoiceMix mix;  // as the restart found it
        float fade = 1;
    };

    // For AudioSource.
    void play(AudioSource& s);
    void playOneShot(AudioSource& s, const std::string& clip, float scale);
    void setSourcePaused(const AudioSource& s, bool paused);
    void stop(const AudioSource& s);
    bool isPlaying(const AudioSource& s) const;
    float time(const AudioSource& s) const;

    const ClipInfo* clipOrLog(const std::string& clip, const std::string& where);
    void stopVoice(Voice& v);
    void startOnDevice(Voice& v, VoiceMix& m);
    void takeUpCarried();
    VoiceMix mixOf(const Voice& v) const;
    Vec3 panOf(Vec3 position, float blend) const;

    Engine& engine_;
    SoundBank bank_;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<Voice> voices_;
    std::vector<Carried> carried_;
    std::deque<Start> recent_;
    std::vector<std::string> unknownClips_;  // logged once each
    std::uint64_t nextVoice_ = 1;
    bool paused_ = false;
    float volume_ = 1;
    Vec3 listenerPos_;
    Quat listenerRot_;
};

}  // namespace vt
