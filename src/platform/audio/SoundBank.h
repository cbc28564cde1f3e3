#pragma once
// Our own sounds, synthesized rather than loaded: the engine loop, crash and crowd sounds, pickups,
// interface sounds and the background music. Clips are known by name from the start; their samples
// are made on first use, or on worker threads after prepareInBackground(), in which case asking
// for a clip waits only for that clip.
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace vt {

class SoundBank {
public:
    SoundBank();
    ~SoundBank();
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;

    // Every clip, in a fixed order: "engine", "music", "bone_crack", "hit", "crowd_ooh",
    // "crowd_cheer", "star_pickup", "explosion", "checkpoint", "dialog", "click".
    const std::vector<ClipInfo>& clips() const { return infos_; }
    const ClipInfo* find(std::string_view name) const;
    // The samples of a clip (made now if nobody made them yet); nullptr for an unknown name.
    const ClipPcm* pcm(std::string_view name);
    // True once the samples exist (never waits).
    bool ready(std::string_view name) const;
    void prepareInBackground();

private:
    struct Entry;
    Entry* entry(std::string_view name) const;
    std::vector<ClipInfo> infos_;
    std::vector<std::unique_ptr<Entry>> entries_;
    mutable std::mutex mutex_;
};

}  // namespace vt
