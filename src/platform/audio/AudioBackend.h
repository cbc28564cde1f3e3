#pragma once
// The seam between the Audio service and a sound device. The service decides everything (what
// plays, how loud, where, when it ends, pause); a backend only renders what it is told, once per
// frame in updateAudio. Backends: OpenAlBackend (a real device) and NullAudioBackend (silent,
// records what was played for tests).
#include <cstdint>
#include <string>

#include "platform/core/Math.h"

namespace vt {

// What does not change while a voice plays.
struct VoiceStart {
    std::string clip;
    std::string sourcePath;      // scene path of the source's object; "" for a clip at a point
    std::uint64_t sourceId = 0;  // the AudioSource's id; 0 for a clip at a point
    bool oneShot = false;        // played on top of a source's own clip
    bool atPoint = false;        // Audio::playClipAtPoint
    float offset = 0;            // seconds into the clip at which it starts
};

// What the service sets every frame.
struct VoiceMix {
    float volume = 1;  // the source's volume (times the one-shot scale), before mute and distance
    float gain = 1;    // what reaches the listener: volume, mute, roll-off and listener volume
    float pitch = 1;
    bool loop = false;
    float time = 0;  // seconds into the clip now
    Vec3 position;   // world position
    // Direction for panning in listener space (x right, y up, z forward), scaled by the spatial
    // blend: zero for a plain 2D sound.
    Vec3 pan;
    bool paused = false;  // by the source or by pausing all audio
};

class SoundBank;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    // The clips' samples come from here (the service's bank, attached once before any start).
    virtual void attach(SoundBank& /*bank*/) {}
    // Called first in every audio update, before the frame's start/update/stop calls.
    virtual void beginFrame() {}
    virtual void start(std::uint64_t voice, const VoiceStart& start, const VoiceMix& mix) = 0;
    virtual void update(std::uint64_t voice, const VoiceMix& mix) = 0;
    virtual void stop(std::uint64_t voice) = 0;
};

}  // namespace vt
