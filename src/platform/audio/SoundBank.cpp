/*
 * Turns a fixed table of recipes into named clips whose samples are rendered at most once. The
 * constructor makes a ClipInfo and an Entry per recipe, without samples. pcm installs a deferred
 * future, rendered by the first caller to need it, while prepareInBackground installs asynchronous
 * ones for clips nobody has asked for yet. mutex_ guards only the futures; the two lists don't
 * change after construction, so lookups by name take no lock.
 */
#include "platform/audio/SoundBank.h"

#include <chrono>

#include "platform/audio/SoundBankRecipes.h"

namespace vt {

using namespace soundbank;

namespace {

// Music first: it is the longest to make and the menu starts it at once.
const Recipe kRecipes[] = {
    {"music", 2, kMusicFrames, true, 0.80f, &music},
    {"engine", 1, kEngineFrames, true, 0.70f, &engine},
    {"click", 1, seconds(0.07), false, 0.55f, &click},
    {"dialog", 1, seconds(0.5), false, 0.60f, &dialog},
    {"star_pickup", 1, seconds(0.9), false, 0.70f, &starPickup},
    {"checkpoint", 1, seconds(1.4), false, 0.70f, &checkpoint},
    {"bone_crack", 1, seconds(0.5), false, 0.90f, &boneCrack},
    {"hit", 1, seconds(0.5), false, 0.90f, &hit},
    {"crowd_ooh", 1, seconds(1.7), false, 0.80f, &crowdOoh},
    {"crowd_cheer", 1, seconds(2.8), false, 0.80f, &crowdCheer},
    {"explosion", 1, seconds(2.5), false, 0.95f, &explosion},
};

ClipPcm make(const Recipe& r) {
    synth::Buffer b = r.make(r.frames);
    // Forces the length announced in ClipInfo, cutting or padding with silence; a stereo recipe
    // such as music counts two samples per frame.
    b.resize(r.frames * static_cast<std::size_t>(r.channels), 0.0f);
    synth::normalize(b, r.peak);
    ClipPcm pcm;
    pcm.sampleRate = static_cast<int>(kRate);
    pcm.channels = r.channels;
    pcm.samples = synth::toPcm16(b);
    return pcm;
}

}  // namespace

struct SoundBank::Entry {
    const Recipe* recipe;
    std::shared_future<ClipPcm> pcm;  // empty until someone asked for it
};

SoundBank::SoundBank() {
    for (const Recipe& r : kRecipes) {
        infos_.push_back({r.name, static_cast<int>(kRate), r.channels, r.frames, r.loop});
        entries_.push_back(std::make_unique<Entry>(Entry{&r, {}}));
    }
}

SoundBank::~SoundBank() {
    // Background work must finish before the entries go.
    for (auto& e : entries_)
        if (e->pcm.valid()) e->pcm.wait();
}

const ClipInfo* SoundBank::find(std::string_view name) const {
    for (const ClipInfo& c : infos_)
        if (c.name == name) return &c;
    return nullptr;
}

SoundBank::Entry* SoundBank::entry(std::string_view name) const {
    for (auto& e : entries_)
        if (name == e->recipe->name) return e.get();
    return nullptr;
}

const ClipPcm* SoundBank::pcm(std::string_view name) {
    Entry* e = entry(name);
    if (!e) return nullptr;
    std::shared_future<ClipPcm> f;
    {
        std::lock_guard lock(mutex_);
        if (!e->pcm.valid()) e->pcm = std::async(std::launch::deferred, make, std::cref(*e->recipe)).share();
        // The copy lets get() run outside the lock, so rendering one clip doesn't hold up requests
        // for others.
        f = e->pcm;
    }
    // The reference points into state shared with the entry's own future, so it outlives f and
    // stays valid as long as the bank.
    return &f.get();
}

bool SoundBank::ready(std::string_view name) const {
    Entry* e = entry(name);
    if (!e) return false;
    std::lock_guard lock(mutex_);
    // A deferred future that hasn't run reports deferred here, so asking never triggers the
    // rendering.
    return e->pcm.valid() && e->pcm.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void SoundBank::prepareInBackground() {
    std::lock_guard lock(mutex_);
    for (auto& e : entries_)
        if (!e->pcm.valid()) e->pcm = std::async(std::launch::async, make, std::cref(*e->recipe)).share();
}

}  // namespace vt
