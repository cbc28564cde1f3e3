/*
 * Records each started voice twice: in a history that stop leaves alone, and in a table of current
 * voices whose mix follows every update.
 */
#include "platform/audio/NullAudioBackend.h"

namespace vt {

void NullAudioBackend::start(std::uint64_t voice, const VoiceStart& start, const VoiceMix& mix) {
    played_.push_back({voice, start, mix});
    live_[voice] = {start, mix};
}

void NullAudioBackend::update(std::uint64_t voice, const VoiceMix& mix) {
    auto it = live_.find(voice);
    if (it != live_.end()) it->second.mix = mix;
}

void NullAudioBackend::stop(std::uint64_t voice) { live_.erase(voice); }

// The pointers refer into played_, so a later start or clearHistory can invalidate them.
std::vector<const NullAudioBackend::Played*> NullAudioBackend::playedClip(const std::string& clip) const {
    std::vector<const Played*> out;
    for (const Played& p : played_)
        if (p.start.clip == clip) out.push_back(&p);
    return out;
}

}  // namespace vt
