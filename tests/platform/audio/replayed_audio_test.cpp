// Sound over replayed frames (a practice rewind re-running the ride unseen) and over a restart of
// the scene in the same process: the voices' simulated state is the same as in drawn frames, the
// device hears only what still sounds when drawing resumes, and a loop carried over a restart goes
// on in the voice the player was hearing.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "SceneTestContext.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"

namespace vt {
namespace {

// The listener, a looping engine on the bike, the music, and a crowd source that waits to be
// played. `extra` adds objects (a fan's loop) to the first scene only.
std::string sceneJson(const std::string& extra = "") {
    return std::string(R"({"name": "rewind", "objects": [
  {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -10]},
  {"name": "Bike", "position": [3, 1, 0], "children": [
    {"name": "Frame", "components": [
      {"type": "AudioSource", "clip": "engine", "loop": true, "volume": 0.6, "pitch": 1.2}]}]},
  {"name": "Sound", "components": [{"type": "AudioSource", "clip": "music", "loop": true, "volume": 0.5}]},
  {"name": "Crowd", "position": [-4, 0, 0], "components": [
    {"type": "AudioSource", "clip": "crowd_ooh", "playOnAwake": false}]})") +
           extra + "]}";
}

const char* kFan = R"(,
  {"name": "Fan", "components": [{"type": "AudioSource", "clip": "crowd_ooh", "loop": true, "volume": 0.3}]},
  {"name": "Ferry", "position": [0, -1, 0]})";

struct Rig {
    test::SceneTestContext ctx;
    Audio* audio = nullptr;
    NullAudioBackend* rec = nullptr;

    explicit Rig(const std::string& extra = "") {
        EXPECT_EQ(ctx.loadJson(sceneJson(extra)), "");
        audio = ctx.engine().service<Audio>();
        rec = audio ? audio->recorder() : nullptr;
    }
    AudioSource& source(const std::string& path) { return *ctx.component<AudioSource>(path); }
    void frame(bool replayed) { ctx.engine().runFrame(ctx.frameTime(), replayed); }
    const NullAudioBackend::Live* live(const std::string& clip, const std::string& path = "") const {
        for (auto& [id, v] : rec->live())
            if (v.start.clip == clip && (path.empty() || v.start.sourcePath == path)) return &v;
        return nullptr;
    }
    std::uint64_t liveId(const std::string& clip, const std::string& path) const {
        for (auto& [id, v] : rec->live())
            if (v.start.clip == clip && v.start.sourcePath == path) return id;
        return 0;
    }
    // What game code and the simulation see, without what reached the device.
    std::string simulated() {
        std::string s;
        for (const Audio::VoiceState& v : audio->voices())
            s += v.clip + "@" + v.sourcePath + (v.oneShot ? " shot" : "") + (v.loop ? " loop" : "") +
                 (v.paused ? " paused" : "") + " t=" + std::to_string(v.time) + "\n";
        for (const char* path : {"Bike/Frame", "Sound", "Crowd"}) {
            AudioSource& a = source(path);
            s += std::string(path) + (a.isPlaying() ? " playing " : " idle ") + std::to_string(a.time()) + "\n";
        }
        return s;
    }
};

TEST(ReplayedAudio, VoicesRunAsInDrawnFramesAndOnlyWhatStillSoundsAtTheResumeIsHeard) {
    // What the game does before frame f; frames [kFrom, kTo) are replayed in the second run.
    constexpr int kFrom = 5, kTo = 90, kEnd = 160;
    const std::map<int, std::function<void(Rig&)>> script = {
        {10, [](Rig& r) { r.source("Crowd").playOneShot("hit", 0.5f); }},  // 0.5 s: over at frame ~40
        {20,
         [](Rig& r) {
             r.audio->playClipAtPoint("star_pickup", {0, 0, 0});
         }},  // 0.9 s: over at ~75
        {60,
         [](Rig& r) {
             r.source("Bike/Frame").setPitch(1.5f);
             r.source("Bike/Frame").setVolume(0.4f);
         }},
        {70, [](Rig& r) { r.source("Crowd").play(); }},  // 1.7 s: still sounding at the resume
        {80, [](Rig& r) { r.source("Sound").pause(); }},
        {85, [](Rig& r) { r.source("Sound").unPause(); }},
        {120, [](Rig& r) { r.source("Crowd").playOneShot("hit", 1); }},  // drawn in both runs
    };
    Rig drawn, rewound;
    ASSERT_TRUE(drawn.rec && rewound.rec);
    for (int f = 0; f < kEnd; ++f) {
        for (Rig* r : {&drawn, &rewound})
            if (auto it = script.find(f); it != script.end()) it->second(*r);
        drawn.frame(false);
        rewound.frame(f >= kFrom && f < kTo);
        ASSERT_EQ(rewound.simulated(), drawn.simulated()) << "after frame " << f;
        if (f == kTo - 1) {
            // The device was told nothing during the replayed frames.
            const auto* engine = rewound.live("engine");
            ASSERT_NE(engine, nullptr);
            EXPECT_FLOAT_EQ(engine->mix.pitch, 1.2f) << "no update reached the device";
            EXPECT_EQ(rewound.rec->played().size(), 2u) << "engine and music, started before the replay";
        }
        if (f == kTo) {
            // The resume: the loop at the simulation's pitch and volume, in the voice it had.
            const auto* engine = rewound.live("engine");
            ASSERT_NE(engine, nullptr);
            EXPECT_FLOAT_EQ(engine->mix.pitch, 1.5f);
            EXPECT_FLOAT_EQ(engine->mix.volume, 0.4f);
            EXPECT_FALSE(rewound.live("music")->mix.paused);
        }
    }
    // Drawn throughout, every sound was heard (the check below can fail).
    EXPECT_EQ(drawn.rec->playedClip("hit").size(), 2u);
    EXPECT_EQ(drawn.rec->playedClip("star_pickup").size(), 1u);

    // Started and ended unseen: never heard.
    ASSERT_EQ(rewound.rec->playedClip("hit").size(), 1u) << "only the drawn one";
    EXPECT_EQ(rewound.rec->playedClip("hit")[0]->start.offset, 0.0f);
    EXPECT_TRUE(rewound.rec->playedClip("star_pickup").empty());
    // Loops begun before the replay were not started again.
    EXPECT_EQ(rewound.rec->playedClip("engine").size(), 1u);
    EXPECT_EQ(rewound.rec->playedClip("music").size(), 1u);
    // Caught part-way: started where the simulation had it, silent at first, full within the fade.
    ASSERT_EQ(rewound.rec->playedClip("crowd_ooh").size(), 1u);
    const auto* ooh = rewound.rec->playedClip("crowd_ooh")[0];
    const float dt = rewound.ctx.frameTime();
    EXPECT_NEAR(ooh->start.offset, (kTo - 70) * dt, 1e-4f);
    EXPECT_FLOAT_EQ(ooh->mix.gain, 0.0f);
    EXPECT_FLOAT_EQ(ooh->mix.volume, 1.0f);
    EXPECT_EQ(drawn.rec->playedClip("crowd_ooh")[0]->start.offset, 0.0f) << "drawn: from its start";
}

TEST(ReplayedAudio, FadeInOfAClipCaughtPartWay) {
    Rig r;
    ASSERT_TRUE(r.rec);
    r.frame(false);
    r.source("Crowd").play();
    for (int i = 0; i < 20; ++i) r.frame(true);
    std::vector<float> gains;
    const int fadeFrames = static_cast<int>(Audio::kFadeSeconds / r.ctx.frameTime()) + 1;
    for (int i = 0; i < fadeFrames + 2; ++i) {
        r.frame(false);
        gains.push_back(r.live("crowd_ooh")->mix.gain);
    }
    EXPECT_EQ(gains.front(), 0.0f);
    for (std::size_t i = 1; i < gains.size(); ++i) EXPECT_GT(gains[i], gains[i - 1] - 1e-6f) << "frame " << i;
    EXPECT_GT(gains[1], 0.0f);
    EXPECT_LT(gains[1], 1.0f);
    EXPECT_FLOAT_EQ(gains.back(), 1.0f) << "full gain after " << Audio::kFadeSeconds << " s";
}

// A rewind: what the device plays is carried, the scene reloads, frames replay, drawing resumes.
TEST(ReplayedAudio, ARestartKeepsTheLoopsGoingAndFadesOutTheRest) {
    struct Case {
        const char* name;
        bool carry;
        bool boarded;  // the bike rode onto the ferry (its sounds' paths change) before the restart
    } cases[] = {
        {"carried over the restart", true, false},
        {"carried, the bike on the ferry", true, true},
        {"a plain scene load", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool carry = c.carry;
        Rig r(kFan);
        ASSERT_TRUE(r.rec);
        for (int i = 0; i < 30; ++i) r.frame(false);
        const std::uint64_t music = r.liveId("music", "Sound"), engine = r.liveId("engine", "Bike/Frame");
        const std::uint64_t fan = r.liveId("crowd_ooh", "Fan");
        if (c.boarded) r.ctx.find("Bike")->transform().setParent(&r.ctx.find("Ferry")->transform(), true);
        ASSERT_TRUE(music && engine && fan);
        r.source("Crowd").playOneShot("hit");
        r.audio->playClipAtPoint("crowd_cheer", {0, 0, 0});  // the crowd of the ride being left
        r.frame(false);
        const std::uint64_t hit = r.liveId("hit", "Crowd"), cheer = r.liveId("crowd_cheer", "");
        ASSERT_TRUE(hit && cheer);
        const float cheerGain = r.rec->live().at(cheer).mix.gain;

        if (carry) {
            r.audio->carryOverRestart();
            for (const Audio::VoiceState& v : r.audio->voices())
                EXPECT_NE(v.clip, "crowd_cheer") << "a clip at a point leaves with its ride";
        }
        ASSERT_EQ(r.ctx.loadJson(sceneJson()), "");  // the same scene without the fan
        r.source("Bike/Frame").setPitch(0.8f);
        for (int i = 0; i < 40; ++i) r.frame(true);
        if (carry) {
            EXPECT_EQ(r.audio->carriedCount(), 5u);
            for (std::uint64_t id : {music, engine, fan, hit, cheer})
                EXPECT_NE(r.rec->live().count(id), 0u) << "held on the device until drawing resumes: " << id;
        } else {
            EXPECT_EQ(r.rec->live().count(hit), 0u) << "an ordinary load stops its sources' sounds at once";
        }
        r.frame(false);
        for (const Audio::VoiceState& v : r.audio->voices()) EXPECT_TRUE(v.heard) << v.clip << "@" << v.sourcePath;
        // The simulation's own clock of the music is the restarted scene's in both cases.
        EXPECT_NEAR(r.source("Sound").time(), 40 * r.ctx.frameTime(), 1e-4f);
        if (carry) {
            EXPECT_EQ(r.rec->playedClip("music").size(), 1u) << "the music goes on, not restarted";
            EXPECT_EQ(r.liveId("music", "Sound"), music);
            EXPECT_EQ(r.rec->playedClip("engine").size(), 1u) << "the engine goes on, not restarted";
            EXPECT_NE(r.rec->live().count(engine), 0u);
            EXPECT_FLOAT_EQ(r.rec->live().at(engine).mix.pitch, 0.8f) << "at the restarted ride's pitch";
            EXPECT_FLOAT_EQ(r.rec->live().at(engine).mix.gain, 0.6f) << "no fade for a voice that goes on";
            // The rest fades out: quieter at once, gone within the fade.
            EXPECT_EQ(r.audio->carriedCount(), 3u);
            ASSERT_NE(r.rec->live().count(cheer), 0u);
            EXPECT_LT(r.rec->live().at(cheer).mix.gain, cheerGain);
            EXPECT_GT(r.rec->live().at(cheer).mix.gain, 0.0f);
            r.ctx.runSeconds(Audio::kFadeSeconds);
            EXPECT_EQ(r.audio->carriedCount(), 0u);
            for (std::uint64_t id : {fan, hit, cheer}) EXPECT_EQ(r.rec->live().count(id), 0u) << id;
        } else {
            EXPECT_EQ(r.rec->playedClip("music").size(), 2u) << "an ordinary load starts its music anew";
            EXPECT_EQ(r.rec->live().count(music), 0u);
            EXPECT_NE(r.rec->live().count(cheer), 0u) << "a clip at a point outlives an ordinary load";
        }
    }
}

}  // namespace
}  // namespace vt
