#pragma once
// The silent backend: used headless, in tests and when there is no sound device. It keeps a list
// of everything started and the current state of every voice, so tests can assert what was heard.
#include <map>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace vt {

class NullAudioBackend final : public AudioBackend {
public:
    struct Played {
        std::uint64_t voice;
        VoiceStart start;
        VoiceMix mix;  // as it started
    };
    struct Live {
        VoiceStart start;
        VoiceMix mix;  // as of the last frame
    };

    const char* name() const override { return "null"; }
    void start(std::uint64_t voice, const VoiceStart& start, const VoiceMix& mix) override;
    void update(std::uint64_t voice, const VoiceMix& mix) override;
    void stop(std::uint64_t voice) override;

    // Every voice started so far, in order.
    const std::vector<Played>& played() const { return played_; }
    // The voices still playing (or paused).
    const std::map<std::uint64_t, Live>& live() const { return live_; }
    std::vector<const Played*> playedClip(const std::string& clip) const;
    void clearHistory() { played_.clear(); }

private:
    std::vector<Played> played_;
    std::map<std::uint64_t, Live> live_;
};

}  // namespace vt
