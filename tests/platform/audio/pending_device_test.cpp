// The sound device opened on a worker (PendingAudioBackend): the game runs on meanwhile, and what
// it asked for before the device was there starts on it where it stands. The "device" here is the
// recording backend, handed over when the test lets the opening finish.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/PendingAudioBackend.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/loop/Engine.h"

namespace vt {
namespace {

constexpr float kDt = 1.0f / 60;

class PendingDeviceTest : public ::testing::Test {
protected:
    // The opening waits for open(); with `device` false it finds no device.
    void makeAudio(bool device) {
        std::shared_future<void> go = gate_.get_future().share();
        auto backend = std::make_unique<PendingAudioBackend>(
            [go, device, this]() -> std::unique_ptr<AudioBackend> {
                asked_ = true;
                go.wait();
                if (!device) return nullptr;
                return std::make_unique<NullAudioBackend>();
            },
            engine_.log());
        pending_ = backend.get();
        audio_ = &engine_.provide<Audio>(Audio::createWithBackend(engine_, std::move(backend)));
        engine_.world().createObject("Camera").setTag("MainCamera");
    }
    void open() { gate_.set_value(); }
    // Frames until the device is taken over (it happens at the start of a frame's audio update).
    void runUntilOpen() {
        for (int i = 0; i < 500 && std::string(pending_->name()) == "opening"; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            engine_.frame(kDt);
        }
        ASSERT_NE(std::string(pending_->name()), "opening") << "the opening never finished";
    }
    AudioSource& source(const char* name, const char* clip, bool loop) {
        AudioSource& s = engine_.world().createObject(name).addComponent<AudioSource>();
        s.clip = clip;
        s.loop = loop;
        return s;
    }
    NullAudioBackend* device() { return dynamic_cast<NullAudioBackend*>(pending_->device()); }

    Engine engine_{{VANTREL_CONTENT_DIR}};
    std::promise<void> gate_;
    std::atomic<bool> asked_{false};  // the opening began
    PendingAudioBackend* pending_ = nullptr;
    Audio* audio_ = nullptr;
};

TEST_F(PendingDeviceTest, WhatWasAskedForMeanwhileStartsOnTheDeviceWhereItStands) {
    makeAudio(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(asked_) << "the device is opened before the first frame is drawn";
    AudioSource& engineSound = source("Bike", "engine", true);
    AudioSource& paused = source("Crowd", "crowd_ooh", true);
    AudioSource& stopped = source("Horn", "hit", false);
    engineSound.play();
    paused.play();
    stopped.play();
    audio_->playClipAtPoint("click", {}, 1);  // 0.07 s: over before the device is there
    for (int i = 0; i < 30; ++i) {
        if (i == 5) paused.pause();
        if (i == 10) stopped.stop();
        engine_.frame(kDt);
    }
    for (int i = 0; i < 500 && !asked_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(asked_) << "the first frame's audio update starts the opening";
    EXPECT_STREQ(pending_->name(), "opening");
    EXPECT_EQ(pending_->device(), nullptr);
    EXPECT_EQ(pending_->waiting(), 2u);    // the engine and the paused crowd
    EXPECT_TRUE(engineSound.isPlaying());  // the game sees the same logic meanwhile

    open();
    runUntilOpen();
    ASSERT_NE(device(), nullptr);
    EXPECT_STREQ(audio_->backendName(), "null");  // the device's own name from now on
    EXPECT_EQ(pending_->waiting(), 0u);
    ASSERT_EQ(device()->played().size(), 2u) << "only what still sounds (or waits, paused) is started";
    const auto& first = device()->played()[0];
    const auto& second = device()->played()[1];
    EXPECT_EQ(first.start.clip, "engine");
    EXPECT_EQ(second.start.clip, "crowd_ooh");
    // Half a second and more into the loop, not from its start.
    EXPECT_GE(first.start.offset, 29 * kDt - 1e-4f);
    EXPECT_FLOAT_EQ(first.start.offset, first.mix.time);
    EXPECT_FALSE(first.mix.paused);
    EXPECT_TRUE(second.mix.paused);
    EXPECT_GT(second.start.offset, 0.0f);
    EXPECT_FLOAT_EQ(second.start.offset, paused.time());  // where it was paused

    // From then on the device follows every frame.
    engine_.frame(kDt);
    ASSERT_EQ(device()->live().size(), 2u);
    EXPECT_FLOAT_EQ(device()->live().begin()->second.mix.time, engineSound.time());
    engineSound.stop();
    engine_.frame(kDt);
    EXPECT_EQ(device()->live().size(), 1u);
    audio_->playClipAtPoint("click", {}, 1);
    engine_.frame(kDt);
    EXPECT_EQ(device()->played().back().start.clip, "click");
}

TEST_F(PendingDeviceTest, NoDeviceRunsSilentWithOneLogLineOnceThatIsKnown) {
    makeAudio(false);
    AudioSource& s = source("Src", "engine", true);
    s.play();
    engine_.frame(kDt);
    EXPECT_EQ(engine_.log().count("AUDIO: device not found, running silent"), 0u);
    open();
    runUntilOpen();
    for (int i = 0; i < 3; ++i) engine_.frame(kDt);
    EXPECT_EQ(engine_.log().count("AUDIO: device not found, running silent"), 1u);
    EXPECT_STREQ(audio_->backendName(), "null");
    EXPECT_TRUE(s.isPlaying());
    ASSERT_NE(device(), nullptr);  // the silent backend took the voice over
    EXPECT_EQ(device()->live().size(), 1u);
}

TEST(PendingDevice, ClosingWhileTheDeviceIsStillOpeningWaitsForIt) {
    std::promise<void> gate;
    std::shared_future<void> go = gate.get_future().share();
    bool closed = false;
    std::thread later;
    {
        Log log;
        PendingAudioBackend pending(
            [go, &closed]() -> std::unique_ptr<AudioBackend> {
                go.wait();
                struct Device final : AudioBackend {
                    bool* closed;
                    explicit Device(bool* c) : closed(c) {}
                    ~Device() override { *closed = true; }
                    const char* name() const override { return "device"; }
                    void start(std::uint64_t, const VoiceStart&, const VoiceMix&) override {}
                    void update(std::uint64_t, const VoiceMix&) override {}
                    void stop(std::uint64_t) override {}
                };
                return std::make_unique<Device>(&closed);
            },
            log);
        VoiceStart start;
        start.clip = "engine";
        pending.start(1, start, VoiceMix{});
        pending.beginFrame();  // the first frame's audio update starts the opening
        later = std::thread([&gate] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            gate.set_value();
        });
    }  // waits for the opening, then closes the device it made
    EXPECT_TRUE(closed);
    later.join();
}

}  // namespace
}  // namespace vt
