// Audio sources and the audio service, headless: what is played is read back from the recording
// backend.
#include <gtest/gtest.h>

#include "SceneTestContext.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"

namespace vt {
namespace {

// A camera (the listener) looking down +z from z = -10, a looping engine on the bike, a crowd
// source that waits to be played.
const char* kScene = R"({"name": "audio", "objects": [
  {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -10]},
  {"name": "Bike", "position": [3, 1, 0], "children": [
    {"name": "Frame", "components": [
      {"type": "AudioSource", "clip": "engine", "loop": true, "volume": 0.6, "pitch": 1.2}]}]},
  {"name": "Crowd", "position": [-4, 0, 0], "components": [
    {"type": "AudioSource", "clip": "crowd_ooh", "playOnAwake": false}]}
]})";

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(ctx.loadJson(kScene), "");
        audio = ctx.engine().service<Audio>();
        ASSERT_NE(audio, nullptr);
        rec = audio->recorder();
        ASSERT_NE(rec, nullptr);
        engine = ctx.component<AudioSource>("Bike/Frame");
        crowd = ctx.component<AudioSource>("Crowd");
        ASSERT_TRUE(engine && crowd);
    }
    // The live voice of a clip, or nullptr.
    const NullAudioBackend::Live* live(const std::string& clip) const {
        for (auto& [id, v] : rec->live())
            if (v.start.clip == clip) return &v;
        return nullptr;
    }
    float dt() const { return ctx.frameTime(); }

    test::SceneTestContext ctx;
    Audio* audio = nullptr;
    NullAudioBackend* rec = nullptr;
    AudioSource* engine = nullptr;
    AudioSource* crowd = nullptr;
};

TEST_F(AudioTest, PlayOnAwakeIsRecordedWithClipSourceVolumePitchPositionAndLoop) {
    ctx.runFrames(1);
    ASSERT_EQ(rec->played().size(), 1u);  // the crowd waits for play()
    const auto& p = rec->played()[0];
    EXPECT_EQ(p.start.clip, "engine");
    EXPECT_EQ(p.start.sourcePath, "Bike/Frame");
    EXPECT_EQ(p.start.sourceId, engine->id());
    EXPECT_FALSE(p.start.oneShot);
    EXPECT_FALSE(p.start.atPoint);
    EXPECT_FLOAT_EQ(p.mix.volume, 0.6f);
    EXPECT_FLOAT_EQ(p.mix.gain, 0.6f);  // 2D: no roll-off
    EXPECT_FLOAT_EQ(p.mix.pitch, 1.2f);
    EXPECT_TRUE(p.mix.loop);
    EXPECT_EQ(p.mix.position, Vec3(3, 1, 0));
    EXPECT_TRUE(engine->isPlaying());
    EXPECT_FALSE(crowd->isPlaying());
}

TEST_F(AudioTest, PitchVolumeAndPositionFollowTheSourceEveryFrame) {
    ctx.runFrames(1);
    const float pitches[] = {0.5f, 1.0f, 1.8f};
    for (float pitch : pitches) {
        engine->setPitch(pitch);
        engine->setVolume(0.3f);
        engine->gameObject().transform().parent()->setPosition({10, 2, 0});
        const float before = engine->time();
        ctx.runFrames(1);
        const auto* v = live("engine");
        ASSERT_NE(v, nullptr);
        EXPECT_FLOAT_EQ(v->mix.pitch, pitch);
        EXPECT_FLOAT_EQ(v->mix.volume, 0.3f);
        EXPECT_EQ(v->mix.position, Vec3(10, 2, 0));
        // The clip runs at the pitch: time advances by frame time times pitch.
        EXPECT_NEAR(engine->time() - before, dt() * pitch, 1e-5f);
    }
    // A pitch formula dividing by zero plays at 1 rather than breaking the device.
    engine->setPitch(std::numeric_limits<float>::quiet_NaN());
    ctx.runFrames(1);
    EXPECT_FLOAT_EQ(live("engine")->mix.pitch, 1.0f);
}

TEST_F(AudioTest, LinearRollOffMuteAndListenerVolume) {
    struct Case {
        float blend, distance, minD, maxD;
        bool mute;
        float listenerVolume, gain;
    } cases[] = {
        {1, 1, 2, 12, false, 1, 1},                                          // inside minDistance
        {1, 2, 2, 12, false, 1, 1},          {1, 7, 2, 12, false, 1, 0.5f},  // half way
        {1, 12, 2, 12, false, 1, 0},         {1, 40, 2, 12, false, 1, 0},    // beyond maxDistance
        {0, 40, 2, 12, false, 1, 1},                                         // 2D ignores distance
        {0.5f, 7, 2, 12, false, 1, 0.75f},   {1, 7, 2, 12, true, 1, 0},      // muted keeps playing silently
        {0, 0, 1, 500, false, 0.25f, 0.25f},
    };
    ctx.runFrames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "blend " << c.blend << " distance " << c.distance << " mute " << c.mute);
        crowd->spatialBlend = c.blend;
        crowd->minDistance = c.minD;
        crowd->maxDistance = c.maxD;
        crowd->mute = c.mute;
        crowd->loop = true;
        audio->setVolume(c.listenerVolume);
        crowd->gameObject().transform().setPosition({0, 0, -10 + c.distance});
        if (!crowd->isPlaying()) crowd->play();
        ctx.runFrames(1);
        const auto* v = live("crowd_ooh");
        ASSERT_NE(v, nullptr);
        EXPECT_NEAR(v->mix.gain, c.gain, 1e-5f);
        EXPECT_TRUE(crowd->isPlaying());
    }
}

TEST_F(AudioTest, ListenerFollowsTheMainCameraAndPansPositionalSounds) {
    crowd->spatialBlend = 1;
    crowd->loop = true;
    crowd->play();
    ctx.runFrames(1);
    EXPECT_EQ(audio->listenerPosition(), Vec3(0, 0, -10));
    EXPECT_LT(live("crowd_ooh")->mix.pan.x, -0.3f);              // the crowd at x = -4 is to the left
    EXPECT_FLOAT_EQ(live("engine")->mix.pan.magnitude(), 0.0f);  // 2D
    ctx.find("Camera")->transform().setPosition({-8, 0, -1});
    ctx.runFrames(1);
    EXPECT_EQ(audio->listenerPosition(), Vec3(-8, 0, -1));
    EXPECT_GT(live("crowd_ooh")->mix.pan.x, 0.3f);  // now to the right
}

TEST_F(AudioTest, PauseAllHoldsEverySourceAndResumesWhereTheyStood) {
    crowd->loop = true;
    crowd->play();
    ctx.runFrames(30);
    engine->playOneShot("explosion", 1);  // 2.5 s, still sounding when the pause begins
    ctx.runFrames(10);
    ASSERT_EQ(rec->live().size(), 3u);

    audio->setPaused(true);
    ctx.runFrames(1);  // the pause takes hold at the end of this frame
    const float engineAt = engine->time(), crowdAt = crowd->time();
    for (auto& [id, v] : rec->live()) EXPECT_TRUE(v.mix.paused) << v.start.clip;
    // Requests meanwhile: a source's play starts paused; one-shots and clips at a point are dropped.
    AudioSource& late = ctx.world().createObject("Late").addComponent<AudioSource>();
    late.clip = "checkpoint";
    late.play();
    engine->playOneShot("hit", 1);
    audio->playClipAtPoint("star_pickup", {0, 0, 0});
    ctx.runFrames(60);
    EXPECT_FLOAT_EQ(engine->time(), engineAt);
    EXPECT_FLOAT_EQ(crowd->time(), crowdAt);
    EXPECT_TRUE(engine->isPlaying());  // held, not stopped
    EXPECT_TRUE(rec->playedClip("hit").empty());
    EXPECT_TRUE(rec->playedClip("star_pickup").empty());
    ASSERT_EQ(rec->playedClip("checkpoint").size(), 1u);
    EXPECT_TRUE(rec->playedClip("checkpoint")[0]->mix.paused);
    EXPECT_EQ(rec->live().size(), 4u);

    audio->setPaused(false);
    ctx.runFrames(1);
    for (auto& [id, v] : rec->live()) EXPECT_FALSE(v.mix.paused) << v.start.clip;
    ctx.runFrames(9);
    // Resumed at the end of the first frame, then on for nine more.
    EXPECT_NEAR(engine->time(), engineAt + 9 * dt() * engine->pitch, 1e-4f);
    EXPECT_NEAR(crowd->time(), crowdAt + 9 * dt(), 1e-4f);
    EXPECT_NEAR(late.time(), 9 * dt(), 1e-4f);  // started with the resume, from its beginning
}

TEST_F(AudioTest, SourcePauseHoldsOnlyThatSource) {
    ctx.runFrames(10);
    engine->pause();
    ctx.runFrames(1);
    const float at = engine->time();
    ctx.runFrames(20);
    EXPECT_FALSE(engine->isPlaying());
    EXPECT_TRUE(live("engine")->mix.paused);
    EXPECT_FLOAT_EQ(engine->time(), at);
    engine->unPause();
    ctx.runFrames(5);
    EXPECT_TRUE(engine->isPlaying());
    EXPECT_NEAR(engine->time(), at + 4 * dt() * engine->pitch, 1e-4f);
    // play() restarts from the beginning.
    engine->play();
    ctx.runFrames(1);
    EXPECT_FLOAT_EQ(engine->time(), 0.0f);
    EXPECT_EQ(rec->playedClip("engine").size(), 2u);
}

TEST_F(AudioTest, OneShotPlaysOnTopOfTheLoopAndEndsOnItsOwn) {
    ctx.runFrames(5);
    engine->playOneShot("hit", 0.5f);
    ctx.runFrames(1);
    ASSERT_NE(live("hit"), nullptr);
    ASSERT_NE(live("engine"), nullptr);  // the loop goes on underneath
    const auto* shot = rec->playedClip("hit")[0];
    EXPECT_TRUE(shot->start.oneShot);
    EXPECT_EQ(shot->start.sourcePath, "Bike/Frame");
    EXPECT_FLOAT_EQ(shot->mix.volume, 0.3f);  // scale times the source's volume
    EXPECT_FLOAT_EQ(shot->mix.pitch, 1.2f);   // at the source's pitch
    EXPECT_FALSE(shot->mix.loop);
    // A second one-shot overlaps the first.
    engine->playOneShot("hit", 1);
    ctx.runFrames(1);
    EXPECT_EQ(rec->live().size(), 3u);

    const float hitLength = audio->bank().find("hit")->length();
    ctx.runSeconds(hitLength / 1.2f + 0.1);
    EXPECT_EQ(live("hit"), nullptr);
    EXPECT_NE(live("engine"), nullptr);
    EXPECT_TRUE(engine->isPlaying());

    engine->playOneShot("hit", 1);
    engine->stop();  // ends the clip and the source's one-shots
    ctx.runFrames(1);
    EXPECT_TRUE(rec->live().empty());
    EXPECT_FALSE(engine->isPlaying());
}

TEST_F(AudioTest, SourceAddedAtRunTimePlaysAndEndsWithItsClip) {
    GameObject& rider = ctx.world().createObject("Rider");
    rider.transform().setPosition({1, 2, 3});
    AudioSource& crack = rider.addComponent<AudioSource>();
    crack.clip = "bone_crack";
    crack.spatialBlend = 1;
    ctx.runFrames(2);
    EXPECT_TRUE(rec->playedClip("bone_crack").empty());  // added after its enable: nothing plays by itself
    crack.play();
    EXPECT_TRUE(crack.isPlaying());
    const long long playedAt = ctx.engine().frames();
    ctx.runFrames(1);
    ASSERT_EQ(rec->playedClip("bone_crack").size(), 1u);
    EXPECT_EQ(rec->playedClip("bone_crack")[0]->start.sourcePath, "Rider");
    EXPECT_EQ(rec->playedClip("bone_crack")[0]->mix.position, Vec3(1, 2, 3));
    EXPECT_TRUE(ctx.runUntil([&] { return !crack.isPlaying(); }, 2.0));
    EXPECT_EQ(live("bone_crack"), nullptr);
    const double heard = static_cast<double>(ctx.engine().frames() - playedAt) * dt();
    EXPECT_NEAR(heard, audio->bank().find("bone_crack")->length() + dt(), dt());
}

TEST_F(AudioTest, ClipAtPointIsPositionalAndFreeStanding) {
    ASSERT_EQ(Audio::current(), audio);  // how game code without a scene object reaches it
    Audio::current()->playClipAtPoint("star_pickup", {0, 0, 240}, 0.8f);  // 250 from the listener
    ctx.runFrames(1);
    ASSERT_EQ(rec->playedClip("star_pickup").size(), 1u);
    const auto* p = rec->playedClip("star_pickup")[0];
    EXPECT_TRUE(p->start.atPoint);
    EXPECT_EQ(p->start.sourceId, 0u);
    EXPECT_EQ(p->mix.position, Vec3(0, 0, 240));
    EXPECT_FLOAT_EQ(p->mix.volume, 0.8f);
    EXPECT_NEAR(p->mix.gain, 0.8f * (500 - 250) / 499.0f, 1e-4f);
    ctx.runSeconds(audio->bank().find("star_pickup")->length() + 0.1);
    EXPECT_EQ(live("star_pickup"), nullptr);
}

TEST_F(AudioTest, DisablingOrDestroyingASourceSilencesItAndReenablingReplays) {
    ctx.runFrames(3);
    engine->playOneShot("explosion");
    ctx.runFrames(1);
    engine->gameObject().setActive(false);
    ctx.runFrames(1);
    EXPECT_TRUE(rec->live().empty());
    EXPECT_FALSE(engine->isPlaying());
    engine->gameObject().setActive(true);  // playOnAwake: the clip starts over
    ctx.runFrames(1);
    EXPECT_EQ(rec->playedClip("engine").size(), 2u);
    EXPECT_NE(live("engine"), nullptr);
    ctx.world().destroy(*ctx.find("Bike"));
    ctx.runFrames(2);
    EXPECT_TRUE(rec->live().empty());
    EXPECT_EQ(audio->voiceCount(), 0u);
}

TEST_F(AudioTest, UnknownClipIsOneLogLineAndNoSound) {
    crowd->clip = "kazoo";
    crowd->play();
    crowd->play();
    crowd->playOneShot("kazoo");
    ctx.runFrames(1);
    EXPECT_EQ(ctx.log().count("AUDIO: unknown clip 'kazoo' on Crowd, not played"), 1u);
    EXPECT_TRUE(rec->playedClip("kazoo").empty());
    EXPECT_FALSE(crowd->isPlaying());
}

TEST_F(AudioTest, SoundGoesOnWhileTheGameTimeIsStopped) {
    ctx.runFrames(1);
    ctx.engine().time().setTimeScale(0);
    const float at = engine->time();
    ctx.runFrames(10);
    EXPECT_NEAR(engine->time(), at + 10 * dt() * engine->pitch, 1e-4f);
}

}  // namespace
}  // namespace vt
