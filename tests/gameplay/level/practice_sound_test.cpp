// What the player hears after a practice rewind and while watching a ride, on the real gameplay
// scene with the recording audio backend: sounds begun and ended in the replayed frames are not
// heard, one caught part-way starts where the ride has it, the engine and the music go on in the
// voices the player was hearing, and the simulation's sound state is the ride's own.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "LevelTestSupport.h"
#include "gameplay/Practice.h"
#include "gameplay/PracticeRide.h"
#include "platform/audio/Audio.h"
#include "platform/audio/NullAudioBackend.h"

namespace vt::test {
namespace {

struct PracticeOn {
    PracticeOn() { Practice::on = true; }
    ~PracticeOn() { Practice::on = false; }
};

// Every voice of the simulation as game code could see it (what reached the device left out).
std::string simulated(Audio& a) {
    std::ostringstream s;
    for (const Audio::VoiceState& v : a.voices())
        s << v.clip << "@" << v.sourcePath << (v.oneShot ? " shot" : "") << (v.paused ? " paused" : "")
          << " t=" << v.time << "\n";
    return s.str();
}

// The device's voices started since the last call: "clip@source +offset", one a line.
struct Heard {
    NullAudioBackend* rec;
    std::size_t seen = 0;
    std::vector<std::string> take(bool withOffset = true) {
        std::vector<std::string> out;
        for (; seen < rec->played().size(); ++seen) {
            const auto& p = rec->played()[seen];
            std::ostringstream s;
            s << p.start.clip << "@" << p.start.sourcePath;
            if (withOffset) s << " +" << p.start.offset;
            out.push_back(s.str());
        }
        return out;
    }
};

const NullAudioBackend::Live* liveAt(NullAudioBackend& rec, const std::string& clip, std::uint64_t* id = nullptr) {
    for (auto& [voice, v] : rec.live())
        if (v.start.clip == clip && !v.start.oneShot) {
            if (id) *id = voice;
            return &v;
        }
    return nullptr;
}

std::vector<std::string> heardWithOffsets(NullAudioBackend& rec, std::size_t last) {
    std::vector<std::string> out;
    for (std::size_t i = rec.played().size() - last; i < rec.played().size(); ++i)
        out.push_back(rec.played()[i].start.clip + " +" + std::to_string(rec.played()[i].start.offset));
    return out;
}

std::map<std::string, float> gains(NullAudioBackend& rec) {
    std::map<std::string, float> out;
    for (auto& [voice, v] : rec.live()) out[v.start.clip + "@" + v.start.sourcePath] = v.mix.gain;
    return out;
}

bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

TEST(PracticeSound, ARewindAcrossAStarAndACrashHearsOnlyWhatStillSounds) {
    PracticeOn on;
    LevelScene s;
    ASSERT_EQ(s.load({1, 0, 3}, "sound_crash_level.json"), "");
    Audio& audio = *s.ctx.engine().service<Audio>();
    NullAudioBackend& rec = *audio.recorder();
    PracticeRide& practice = *s.ctx.engine().service<PracticeRide>();
    s.holdThrottle(true);

    // The first ride, frame by frame: the simulation's voices and the engine as heard.
    struct Frame {
        std::string voices;
        VoiceMix engine;
        std::map<std::string, float> gains;  // of every voice on the device
    };
    std::vector<Frame> ride;
    std::size_t star = 0, crash = 0;
    for (std::size_t f = 1; f <= 60 * 20 && (!crash || f < crash + 90); ++f) {
        s.ctx.runFrames(1);
        const auto* engine = liveAt(rec, "engine");
        ASSERT_NE(engine, nullptr) << "frame " << f;
        ride.push_back({simulated(audio), engine->mix, gains(rec)});
        if (!star && !rec.playedClip("star_pickup").empty()) star = f;
        if (!crash && !rec.playedClip("bone_crack").empty()) crash = f;
    }
    ASSERT_GT(star, 0u) << "the bike picked up the star";
    ASSERT_GT(crash, star + 60) << "and crashed into the bar a while later";
    ASSERT_FALSE(rec.playedClip("crowd_ooh").empty());
    ASSERT_GE(practice.framesRidden(), crash + 60) << "the ride is recorded past the crash";
    const auto at = [&](std::size_t frames) -> const Frame& { return ride[frames - 1]; };  // after `frames`

    std::uint64_t music = 0;
    ASSERT_NE(liveAt(rec, "music", &music), nullptr);
    const float dt = s.ctx.frameTime();
    struct Case {
        const char* name;
        std::size_t frame;
        std::vector<std::string> heard;  // starts at the resume, by prefix
    } cases[] = {
        // bone_crack and hit (0.5 s) are over; the crowd's ooh (1.7 s) and the fail panel's
        // dialog (0.5 s, begun later) are not.
        {"0.7 s after the crash", crash + 42, {"crowd_ooh@", "dialog@"}},
        {"just after the crash", crash + 6, {"bone_crack@", "hit@", "crowd_ooh@"}},
        {"a second after the star", star + 60, {}},  // its 0.9 s chime is over
        {"during the star's chime", star + 20, {"star_pickup@"}},
        {"before the star", star - 30, {}},
    };
    Heard heard{&rec};
    heard.take();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(practice.rewindNow(c.frame));
        s.ctx.runFrames(1);  // the first drawn frame
        EXPECT_EQ(simulated(audio), at(c.frame + 1).voices) << "the simulation's sound state is the ride's";
        const std::vector<std::string> got = heard.take(false);
        ASSERT_EQ(got.size(), c.heard.size()) << ::testing::PrintToString(heardWithOffsets(rec, got.size()));
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(startsWith(got[i], c.heard[i])) << got[i];
        for (std::size_t i = rec.played().size() - got.size(); i < rec.played().size(); ++i) {
            const auto& p = rec.played()[i];
            // Where the ride has it: frames since it began there, the same number here.
            EXPECT_GT(p.start.offset, 0.0f) << p.start.clip;
            EXPECT_EQ(p.mix.gain, 0.0f) << p.start.clip << ": faded in";
            for (const Audio::VoiceState& v : audio.voices()) {
                if (v.clip == p.start.clip) {
                    EXPECT_NEAR(p.start.offset, v.time, 1e-5) << v.clip;
                }
            }
        }
        // The engine goes on in its voice at the ride's pitch and gain; the music is not restarted.
        std::uint64_t id = 0;
        const auto* engine = liveAt(rec, "engine", &id);
        ASSERT_NE(engine, nullptr);
        EXPECT_FLOAT_EQ(engine->mix.pitch, at(c.frame + 1).engine.pitch);
        EXPECT_FLOAT_EQ(engine->mix.gain, at(c.frame + 1).engine.gain);
        std::uint64_t musicNow = 0;
        ASSERT_NE(liveAt(rec, "music", &musicNow), nullptr);
        EXPECT_EQ(musicNow, music) << "the same music voice plays on";
        // Once the fade is over the player hears what the ride sounded like at that moment.
        const int fade = static_cast<int>(Audio::kFadeSeconds / dt) + 1;
        s.ctx.runFrames(fade);
        EXPECT_EQ(gains(rec), at(c.frame + 1 + static_cast<std::size_t>(fade)).gains);
        EXPECT_EQ(audio.carriedCount(), 0u) << "the sounds of the ride left behind have faded out";
        heard.take();
    }
}

// A finished ride watched from the complete panel sounds as it did: the same clips at the same
// frames, from their starts, while the engine and the music go on in the voices already sounding.
// Skipped with the back key, the rest of the ride is not heard; at its panel the player hears what
// the ride sounded like there, the clips caught part-way faded in.
TEST(PracticeSound, AWatchedRideSoundsAsTheRideDid) {
    const auto isLoop = [](const std::string& h) { return startsWith(h, "engine@") || startsWith(h, "music@"); };
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "skipped with the back key" : "watched to the end");
        LevelScene s;
        ASSERT_EQ(s.load({1, 0, 3}, "sound_level.json"), "");
        Audio& audio = *s.ctx.engine().service<Audio>();
        NullAudioBackend& rec = *audio.recorder();
        PracticeRide& practice = *s.ctx.engine().service<PracticeRide>();
        s.holdThrottle(true);
        Heard heard{&rec};
        // The ride: "frame clip@source +offset" of every start but the level's loops, and the gains
        // heard after each frame (frames of the attempt, 1 = the first after the load).
        std::vector<std::string> ride;
        std::vector<std::map<std::string, float>> gainsAfter(1);
        std::size_t panelAt = 0;
        for (std::size_t n = 1; n <= 60 * 30 && (!panelAt || n <= panelAt + 30); ++n) {
            s.ctx.runFrames(1);
            for (const std::string& h : heard.take())
                if (!isLoop(h) && !panelAt) ride.push_back(std::to_string(n) + " " + h);
            gainsAfter.push_back(gains(rec));
            if (!panelAt && s.panel() == "complete") panelAt = n;
        }
        ASSERT_GT(panelAt, 0u) << "the ride finished";
        ASSERT_EQ(rec.playedClip("engine").size(), 1u);
        ASSERT_EQ(rec.playedClip("music").size(), 1u);
        bool starHeard = false;
        for (const std::string& e : ride) starHeard = starHeard || e.find("star_pickup@") != std::string::npos;
        EXPECT_TRUE(starHeard) << ::testing::PrintToString(ride);

        heard.take();
        std::uint64_t engine = 0, music = 0;
        ASSERT_NE(liveAt(rec, "engine", &engine), nullptr);
        ASSERT_NE(liveAt(rec, "music", &music), nullptr);
        s.level().WatchRide();
        std::vector<std::string> watched;
        for (std::size_t n = 1; n <= 60 * 30 && (n == 1 || practice.watching()); ++n) {
            if (skip && n == 60) s.in->tapKey(Key::Escape, s.in->nextFrame());
            s.ctx.runFrames(1);
            for (const std::string& h : heard.take()) watched.push_back(std::to_string(n) + " " + h);
        }
        ASSERT_FALSE(practice.watching());
        ASSERT_EQ(s.panel(), "complete");
        if (!skip) {
            EXPECT_EQ(watched, ride);
        } else {
            // What was watched sounded as the ride did, up to the skip.
            ASSERT_LT(watched.size(), ride.size());
            EXPECT_EQ(watched, std::vector<std::string>(ride.begin(), ride.begin() + watched.size()));
            s.ctx.runFrames(1);  // drawing resumes at the panel
            const std::vector<std::string> caught = heard.take();
            EXPECT_FALSE(caught.empty()) << "the finish still sounds at the panel";
            for (const std::string& h : caught) {
                EXPECT_FALSE(isLoop(h)) << h;
                EXPECT_GT(std::stof(h.substr(h.rfind('+') + 1)), 0.0f) << h << ": caught part-way";
            }
        }
        // Once any fade is over the panel sounds as the ride's did, in the same voices of the loops.
        const std::size_t at = panelAt + (skip ? 1 : 0);
        const int fade = static_cast<int>(Audio::kFadeSeconds / s.ctx.frameTime()) + 1;
        s.ctx.runFrames(fade);
        EXPECT_EQ(gains(rec), gainsAfter[at + static_cast<std::size_t>(fade)]);
        std::uint64_t engineNow = 0, musicNow = 0;
        ASSERT_NE(liveAt(rec, "engine", &engineNow), nullptr);
        ASSERT_NE(liveAt(rec, "music", &musicNow), nullptr);
        EXPECT_EQ(engineNow, engine) << "the engine went on in its voice";
        EXPECT_EQ(musicNow, music) << "the music was not restarted";
        EXPECT_EQ(rec.playedClip("engine").size(), 1u);
        EXPECT_EQ(rec.playedClip("music").size(), 1u);
    }
}

}  // namespace
}  // namespace vt::test
