#pragma once
// A sound device opened on a thread of its own, so that the window's first frame never waits for
// it (the sound server's connection and the card's set-up take from a few to hundreds of
// milliseconds). The opening starts once the first frame is on screen. Until the device is in use
// nothing is heard and nothing is lost: every voice the service starts meanwhile is kept with its
// latest mix, and all of them start on the device in the first frame after it opened, each at the
// point of its clip it has reached by then (a loop goes on where it stands; a one-shot that ended
// meanwhile is never heard). Without a device the game runs silent, with the log line
// "AUDIO: device not found, running silent".
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include "platform/audio/AudioBackend.h"

namespace vt {

class Log;

class PendingAudioBackend final : public AudioBackend {
public:
    // Opens the device (on the worker); null when there is none.
    using Opener = std::function<std::unique_ptr<AudioBackend>()>;

    PendingAudioBackend(Opener open, Log& log);
    // Waits for an opening still under way, then closes the device it made.
    ~PendingAudioBackend() override;
    PendingAudioBackend(const PendingAudioBackend&) = delete;
    PendingAudioBackend& operator=(const PendingAudioBackend&) = delete;

    // "opening" until the device is in use, then its own name ("null" without a device).
    const char* name() const override;
    void attach(SoundBank& bank) override { bank_ = &bank; }
    // The first call starts the opening: it comes in the first frame's audio update, after that
    // frame was drawn and shown, so the device's own start (its libraries and configuration, the
    // sound server) takes nothing from the first frame. A later call takes the device over once
    // it is open.
    void beginFrame() override;
    void start(std::uint64_t voice, const VoiceStart& start, const VoiceMix& mix) override;
    void update(std::uint64_t voice, const VoiceMix& mix) override;
    void stop(std::uint64_t voice) override;

    // The device once in use (null before, and the silent backend without a device).
    AudioBackend* device() { return device_.get(); }
    // Voices waiting for the device.
    std::size_t waiting() const { return waiting_.size(); }

private:
    struct Waiting {
        VoiceStart start;
        VoiceMix mix;  // as of the last frame
    };
    // Takes the device over once the worker is done (only at the start of a frame, so a frame's
    // voices all go to one backend): true from then on.
    bool poll();

    Log& log_;
    Opener open_;
    std::unique_ptr<AudioBackend> opened_;  // written by the worker before done_
    std::atomic<bool> done_{false};
    std::thread worker_;
    std::unique_ptr<AudioBackend> device_;  // in use
    SoundBank* bank_ = nullptr;
    std::map<std::uint64_t, Waiting> waiting_;  // by voice id: they start in this order
};

}  // namespace vt
