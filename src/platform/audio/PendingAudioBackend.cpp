/*
 * Stands in for a sound device while a worker thread opens the real one. beginFrame launches the
 * worker once and then polls; the worker stores opened_ and raises done_, and poll moves the
 * result into device_. Until then start, update and stop only edit waiting_, which poll replays;
 * afterwards they forward to device_. No lock guards these fields, so the calls must come from one
 * thread.
 */
#include "platform/audio/PendingAudioBackend.h"

#include "platform/audio/NullAudioBackend.h"
#include "platform/core/Log.h"

namespace vt {

PendingAudioBackend::PendingAudioBackend(Opener open, Log& log) : log_(log), open_(std::move(open)) {}

PendingAudioBackend::~PendingAudioBackend() {
    // Destroying a joinable thread ends the program, and the worker still writes opened_ and
    // done_.
    if (worker_.joinable()) worker_.join();
}

const char* PendingAudioBackend::name() const { return device_ ? device_->name() : "opening"; }

void PendingAudioBackend::beginFrame() {
    if (!worker_.joinable() && !device_ && !done_.load(std::memory_order_acquire)) {
        worker_ = std::thread([this] {
            opened_ = open_ ? open_() : nullptr;
            done_.store(true, std::memory_order_release);
        });
        return;
    }
    poll();
}

bool PendingAudioBackend::poll() {
    if (device_) return true;
    if (!done_.load(std::memory_order_acquire)) return false;
    // done_ is the worker's last write, so this join hardly waits, and opened_ is then free to
    // move.
    worker_.join();
    if (opened_) {
        device_ = std::move(opened_);
    } else {
        log_.write("AUDIO: device not found, running silent");
        device_ = std::make_unique<NullAudioBackend>();
    }
    if (bank_) device_->attach(*bank_);
    for (auto& [voice, w] : waiting_) {
        // Where the clip stands now, as for a voice whose samples were not ready when it began.
        w.start.offset = w.mix.time;
        device_->start(voice, w.start, w.mix);
    }
    waiting_.clear();
    return true;
}

void PendingAudioBackend::start(std::uint64_t voice, const VoiceStart& start, const VoiceMix& mix) {
    if (device_)
        device_->start(voice, start, mix);
    else
        waiting_[voice] = {start, mix};
}

void PendingAudioBackend::update(std::uint64_t voice, const VoiceMix& mix) {
    if (device_) {
        device_->update(voice, mix);
        return;
    }
    auto it = waiting_.find(voice);
    if (it != waiting_.end()) it->second.mix = mix;
}

void PendingAudioBackend::stop(std::uint64_t voice) {
    if (device_)
        device_->stop(voice);
    else
        waiting_.erase(voice);
}

}  // namespace vt
