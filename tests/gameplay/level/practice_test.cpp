// Practice rewinds and watched rides on the real gameplay scene and physics: a rewind to any frame
// leaves the world, the clock and every class-wide field exactly as the ride had them at that
// frame, and the ride goes on from there under the player's input; holding the rewind goes back
// further; a practice ride leaves the data directory as it was; watching a finished ride ends in
// the ride's own end state and pays nothing a second time.
#include "gameplay/Practice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "LevelTestSupport.h"
#include "ads/AdsManager.h"
#include "frontend/MainMenu.h"
#include "gameplay/ClassWideState.h"
#include "gameplay/LevelSave.h"
#include "gameplay/PracticeRide.h"
#include "gameplay/RideKeeper.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "riding/BodyTrigger.h"

namespace vt::test {
namespace {

namespace fs = std::filesystem;

// Practice on for one test, off again after it (the switch is class-wide).
struct PracticeOn {
    explicit PracticeOn(bool on = true) { Practice::on = on; }
    ~PracticeOn() { Practice::on = false; }
};

PracticeRide& practice(LevelScene& s) { return *s.ctx.engine().service<PracticeRide>(); }

// Everything a rewind must bring back, taken after a frame.
struct Moment {
    std::uint64_t hash = 0;
    ClassWideState statics;
    double time = 0, fixedTime = 0, accumulator = 0;
    float startTimer = 0, gameStartTimer = 0;
    std::string phase, panel;
    std::size_t recorded = 0;
    std::size_t splits = 0;
};

Moment momentOf(LevelScene& s) {
    Moment m;
    m.hash = s.ctx.engine().service<PhysicsWorld>()->stateHash();
    m.statics = ClassWideState::take();
    const Time::Clock c = s.ctx.engine().time().clock();
    m.time = c.time;
    m.fixedTime = c.fixedTime;
    m.accumulator = c.accumulator;
    GamePlayDesign& g = s.level();
    m.startTimer = g.StartTimer;
    m.gameStartTimer = g.GameStartTimer;
    m.phase = g.phase();
    m.panel = g.panelShown();
    m.recorded = practice(s).framesRidden();
    m.splits = s.ctx.engine().service<RideKeeper>()->splits().size();
    return m;
}

void expectSame(const Moment& got, const Moment& want, const std::string& where) {
    EXPECT_EQ(got.hash, want.hash) << where << ": physics state";
    EXPECT_TRUE(got.statics == want.statics) << where << ": class-wide fields";
    EXPECT_EQ(got.time, want.time) << where;
    EXPECT_EQ(got.fixedTime, want.fixedTime) << where;
    EXPECT_EQ(got.accumulator, want.accumulator) << where;
    EXPECT_EQ(got.startTimer, want.startTimer) << where;
    EXPECT_EQ(got.gameStartTimer, want.gameStartTimer) << where;
    EXPECT_EQ(got.phase, want.phase) << where;
    EXPECT_EQ(got.panel, want.panel) << where;
    EXPECT_EQ(got.recorded, want.recorded) << where << ": recorded frames";
    EXPECT_EQ(got.splits, want.splits) << where << ": split times";
}

// Throttle from the start, a lean back and a jump on the way: score, a signal and the finish of the
// short level, then the complete panel.
void scriptRide(ScriptedInput& in) {
    in.keyDown(Key::UpArrow, 0);
    in.keyDown(Key::LeftArrow, 120).keyUp(Key::LeftArrow, 126);
    in.tapKey(Key::Space, 170);
}

constexpr std::size_t kLastKey = 171;  // the jump's key goes up

// Frames 0..n, the moment after each (index 0: right after the load).
std::vector<Moment> ride(LevelScene& s, int n) {
    std::vector<Moment> out{momentOf(s)};
    for (int i = 0; i < n; ++i) {
        s.ctx.runFrames(1);
        out.push_back(momentOf(s));
    }
    return out;
}

TEST(PracticeRewind, AnyFrameComesBackExactlyAndTheRideGoesOnFromIt) {
    PracticeOn on;
    LevelScene s;
    ASSERT_EQ(s.load({2, 1, 4}), "");
    scriptRide(*s.in);
    constexpr int kFrames = 600;
    const std::vector<Moment> first = ride(s, kFrames);
    ASSERT_EQ(first.back().phase, "finished") << "the ride reaches the finish";
    ASSERT_EQ(first.back().panel, "complete");
    // The finish ends the recording: a rewind goes back within what was recorded.
    const std::size_t recorded = practice(s).framesRidden();
    ASSERT_LT(recorded, static_cast<std::size_t>(kFrames));
    ASSERT_TRUE(first[recorded].statics.isCheckPointCollected) << "the ride passed the signal";
    ASSERT_TRUE(first[recorded].statics.finish);

    struct Case {
        const char* name;
        std::size_t frame;
    } cases[] = {
        {"just before the finish", recorded - 1},
        {"after the jump", 180},
        {"during the lean", 123},
        {"just before the lean", 119},
        {"during the countdown", 60},
        {"the first frame", 1},
        {"the start", 0},
    };
    for (const Case& c : cases) {
        // Each rewind starts from a world that rode on past that frame again.
        ASSERT_TRUE(practice(s).rewindNow(c.frame)) << c.name;
        expectSame(momentOf(s), first[c.frame], c.name);
        // The player rides on. Past the script's last key the input is what it was the first
        // time (the throttle still held), so the ride retraces itself frame for frame.
        if (c.frame <= kLastKey) continue;
        const std::size_t on = std::min<std::size_t>(c.frame + 60, recorded);
        for (std::size_t f = c.frame; f < on; ++f) s.ctx.runFrames(1);
        EXPECT_EQ(momentOf(s).hash, first[on].hash) << c.name << ": riding on from the rewound frame";
    }
    EXPECT_EQ(practice(s).rewinds(), static_cast<int>(std::size(cases)));
}

// R pressed and held for a while, then let go: the ride goes on from 3 s back per press plus 3 s
// per half second held, never before the start; the game stands still meanwhile.
TEST(PracticeRewind, HoldingTheRewindGoesFurtherBack) {
    enum How { R, HudButton, PanelButton };  // the fail panel's button goes one step per click
    struct Case {
        const char* name;
        int heldFrames;
        How how;
        double back;  // seconds
    } cases[] = {
        {"a tap", 1, R, 3},
        {"held just under half a second", 29, R, 3},
        {"held half a second", 31, R, 6},
        {"held a second", 61, R, 9},
        {"the HUD button held a second", 61, HudButton, 9},
        {"a click on the panel's button", 1, PanelButton, 3},
        {"held past the start", 400, R, 1e9},
    };
    constexpr int kRide = 720;  // 12 s
    for (const Case& c : cases) {
        PracticeOn on;
        LevelScene s;
        ASSERT_EQ(s.load({2, 1, 4}, "long_level.json"), "");
        s.in->keyDown(Key::UpArrow, 0);
        const std::vector<Moment> first = ride(s, kRide);
        ASSERT_EQ(first.back().phase, "riding") << c.name;
        if (c.how == HudButton)
            s.level().RewindButton(true);
        else if (c.how == PanelButton)
            s.level().RewindTap();
        else
            s.in->keyDown(Key::R, kRide);
        s.ctx.runFrames(1);
        ASSERT_TRUE(practice(s).scrubbing()) << c.name;
        ASSERT_TRUE(s.ctx.engine().suspended()) << c.name << ": the game stands still";
        const std::uint64_t still = momentOf(s).hash;
        s.ctx.runFrames(c.heldFrames - 1);
        EXPECT_EQ(momentOf(s).hash, still) << c.name << ": nothing moved while held";
        const std::size_t target = practice(s).scrubTarget();
        const std::size_t want = c.back > 100 ? 0 : static_cast<std::size_t>(kRide - c.back * 60 + 0.5);
        EXPECT_EQ(target, want) << c.name;
        if (c.how == HudButton)
            s.level().RewindButton(false);
        else if (c.how == R)
            s.in->keyUp(Key::R, s.in->nextFrame());
        s.ctx.runFrames(1);  // let go: the rewind runs before the next frame
        EXPECT_FALSE(practice(s).scrubbing()) << c.name;
        s.ctx.runFrames(1);
        // A rewind of more than one drawn frame's share goes on over the next frames.
        for (int i = 0; i < 10 && practice(s).rewinding(); ++i) s.ctx.runFrames(1);
        ASSERT_FALSE(practice(s).rewinding()) << c.name;
        EXPECT_FALSE(s.ctx.engine().suspended()) << c.name;
        EXPECT_EQ(practice(s).rewinds(), 1) << c.name;
        // The frame after the rewind is the next of the ride: the rewound frame plus one.
        EXPECT_EQ(momentOf(s).hash, first[target + 1].hash) << c.name;
        EXPECT_EQ(practice(s).framesRidden(), target + 1) << c.name;
    }
}

// A rewind of more than kReplayPerFrame frames is spread over drawn frames: each replays its share
// and draws the world as the ride had it there, with "REWIND  n%" and the bar; the player's keys
// meanwhile do nothing; the live frame after the last share is the ride's next frame.
TEST(PracticeRewind, ALongRewindShowsItsProgressAndComesOutTheSame) {
    PracticeOn on;
    LevelScene s;
    ASSERT_EQ(s.load({2, 1, 4}, "long_level.json"), "");
    s.in->keyDown(Key::UpArrow, 0);
    constexpr int kRide = 1500;  // 25 s
    const std::vector<Moment> first = ride(s, kRide);
    ASSERT_EQ(first.back().phase, "riding");
    Engine& engine = s.ctx.engine();
    s.in->tapKey(Key::R, kRide);
    s.ctx.runFrames(2);  // pressed, let go: the rewind begins with the next frame
    const std::size_t target = practice(s).scrubTarget();
    ASSERT_EQ(target, static_cast<std::size_t>(kRide - 180));
    const std::size_t per = PracticeRide::kReplayPerFrame;
    ASSERT_GT(target, 2 * per) << "the case needs three drawn frames";
    // Keys pressed during the rewind: none of them reaches the game.
    const long long pressAt = s.in->nextFrame() + 1;
    s.in->tapKey(Key::R, pressAt).tapKey(Key::Escape, pressAt);

    GameObject* label = engine.world().findIncludingInactive("Rewind Time");
    GameObject* bar = engine.world().findIncludingInactive("Rewind Progress");
    for (std::size_t replayed = per; replayed < target; replayed += per) {
        SCOPED_TRACE(replayed);
        const long long drawn = engine.frames();
        s.ctx.runFrames(1);
        EXPECT_EQ(engine.frames(), drawn + 1);
        ASSERT_TRUE(practice(s).rewinding());
        EXPECT_DOUBLE_EQ(practice(s).rewindProgress(), static_cast<double>(replayed) / target);
        // The world is the ride's at that frame (a drawn frame in between ran nothing).
        EXPECT_EQ(momentOf(s).hash, first[replayed].hash);
        EXPECT_EQ(engine.time().clock().time, first[replayed].time);
        label = engine.world().findIncludingInactive("Rewind Time");
        bar = engine.world().findIncludingInactive("Rewind Progress");
        ASSERT_TRUE(label && bar);
        EXPECT_TRUE(label->activeInHierarchy() && bar->activeInHierarchy());
        char want[32];
        std::snprintf(want, sizeof want, "REWIND  %d%%", static_cast<int>(100.0 * replayed / target));
        EXPECT_EQ(label->getComponent<Text>()->text, want);
        EXPECT_FLOAT_EQ(bar->transform().find("Fill")->gameObject().getComponent<Image>()->fillAmount,
                        static_cast<float>(replayed) / target);
        EXPECT_EQ(s.level().panelShown(), "none");
    }
    s.ctx.runFrames(1);
    EXPECT_FALSE(practice(s).rewinding());
    EXPECT_EQ(practice(s).rewinds(), 1);
    EXPECT_FALSE(practice(s).scrubbing()) << "the R pressed meanwhile started nothing";
    EXPECT_EQ(s.level().panelShown(), "none") << "nor did the Escape (no pause panel)";
    label = engine.world().findIncludingInactive("Rewind Time");
    bar = engine.world().findIncludingInactive("Rewind Progress");
    EXPECT_FALSE(label->activeSelf());
    EXPECT_FALSE(bar->activeSelf());
    expectSame(momentOf(s), first[target + 1], "the frame after the rewind");
    for (int i = 0; i < 60; ++i) s.ctx.runFrames(1);
    EXPECT_EQ(momentOf(s).hash, first[target + 61].hash) << "riding on";
    EXPECT_EQ(practice(s).report()["last_rewind_frames"], target);
}

// A crash late in a ride, then the fail panel's REWIND: the long rewind takes the ride back to
// before the crash, the panel is gone and the ride goes on exactly as it went the first time.
TEST(PracticeRewind, ALongRewindFromTheFailPanelGoesOnFromBeforeTheCrash) {
    PracticeOn on;
    LevelScene s;
    ASSERT_EQ(s.load({2, 1, 4}, "long_level.json"), "");
    s.in->keyDown(Key::UpArrow, 0);
    constexpr int kRide = 1300;
    const std::vector<Moment> first = ride(s, kRide);
    ASSERT_EQ(first.back().phase, "riding");
    s.level().LevelFail();
    ASSERT_TRUE(s.ctx.runUntil([&] { return s.panel() == "fail"; }, 5));
    s.level().RewindTap();
    s.ctx.runFrames(2);  // the scrub, then let go
    const std::size_t target = practice(s).scrubTarget();
    ASSERT_LT(target, static_cast<std::size_t>(kRide)) << "back to before the crash";
    ASSERT_GT(target, PracticeRide::kReplayPerFrame);
    int drawn = 0;
    do {
        s.ctx.runFrames(1);
        ++drawn;
    } while (practice(s).rewinding() && drawn < 20);
    EXPECT_EQ(drawn, static_cast<int>((target + PracticeRide::kReplayPerFrame - 1) / PracticeRide::kReplayPerFrame));
    EXPECT_EQ(s.panel(), "none");
    expectSame(momentOf(s), first[target + 1], "after the rewind");
    s.ctx.runFrames(100);
    EXPECT_EQ(momentOf(s).hash, first[target + 101].hash) << "riding on";
    EXPECT_EQ(momentOf(s).phase, "riding");
}

// A long rewind under way ends when something else loads a scene (the new scene is not rewound)
// or when a rewind is run at once; the next frames are live ones.
TEST(PracticeRewind, ALongRewindDroppedMidwayLeavesLiveFrames) {
    for (bool load : {true, false}) {
        SCOPED_TRACE(load ? "a scene load" : "a rewind at once");
        PracticeOn on;
        LevelScene s;
        ASSERT_EQ(s.load({2, 1, 4}, "long_level.json"), "");
        s.in->keyDown(Key::UpArrow, 0);
        s.ctx.runFrames(1200);
        s.in->tapKey(Key::R, s.in->nextFrame());
        s.ctx.runFrames(3);
        ASSERT_TRUE(practice(s).rewinding());
        Engine& engine = s.ctx.engine();
        if (load) {
            ASSERT_TRUE(engine.loadSceneBetweenFrames(engine.scenes().indexOf("testtrack")));
        } else {
            ASSERT_TRUE(practice(s).rewindNow(300));
        }
        EXPECT_FALSE(practice(s).rewinding());
        const long long simulated = engine.time().frameCount();
        s.ctx.runFrames(2);
        EXPECT_EQ(engine.time().frameCount(), simulated + 2) << "two live frames, nothing replayed";
        EXPECT_FALSE(engine.hasFrameDriver());
        EXPECT_EQ(practice(s).rewinds(), load ? 0 : 1);
        if (!load) EXPECT_EQ(practice(s).framesRidden(), 302u);
    }
}

// Off practice the R key and the rewind do nothing: the normal game is unchanged.
TEST(PracticeRewind, OffPracticeTheKeyDoesNothing) {
    LevelScene s;
    ASSERT_EQ(s.load({2, 1, 4}, "long_level.json"), "");
    s.in->keyDown(Key::UpArrow, 0);
    s.ctx.runFrames(300);
    s.in->keyDown(Key::R, s.in->nextFrame());
    s.ctx.runFrames(40);
    EXPECT_FALSE(practice(s).scrubbing());
    EXPECT_FALSE(s.ctx.engine().suspended());
    EXPECT_EQ(practice(s).rewinds(), 0);
    EXPECT_EQ(practice(s).framesRidden(), 340u);
}

// Every file of the data directory and its bytes.
std::map<std::string, std::string> filesIn(const std::string& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        out[fs::relative(e.path(), dir).string()] = ss.str();
    }
    return out;
}

// Level 5 asks for a rating at a real finish; a crash, a continue, a rewind and a finish in
// practice store nothing, pay nothing, spend no life and show no rating panel. The same ride off
// practice does change the data directory (the check can fail).
TEST(PracticeRide, StoresNothingAndSpendsNoLife) {
    for (bool practiceOn : {true, false}) {
        SCOPED_TRACE(practiceOn ? "practice" : "a normal ride");
        PracticeOn on(practiceOn);
        LevelScene s;
        ASSERT_EQ(s.load({5, 0, 3}), "");
        SettingsStore& store = *s.ctx.engine().service<SettingsStore>();
        s.ctx.runFrames(1);  // the scene's own start (the sound switches write their defaults)
        store.flush();
        const auto before = filesIn(s.ctx.dataDir());
        const std::size_t adsBefore = AdsManager::calls().size();
        s.in->keyDown(Key::UpArrow, 1);
        s.ctx.runFrames(200);
        if (practiceOn) {
            s.in->tapKey(Key::R, s.in->nextFrame());
            s.ctx.runFrames(3);
            EXPECT_EQ(practice(s).rewinds(), 1);
        }
        s.ctx.runUntil([&] { return s.level().completed() || s.level().panelShown() == "rateus"; }, 40);
        s.ctx.runSeconds(5);
        store.flush();
        if (practiceOn) {
            EXPECT_EQ(s.panel(), "complete") << "no rating panel in practice";
            EXPECT_EQ(filesIn(s.ctx.dataDir()), before) << "the data directory is unchanged";
            EXPECT_TRUE(levelsave::written().empty()) << levelsave::written().dump();
            EXPECT_EQ(store.getInt("coins"), 0);
            EXPECT_EQ(store.getInt("levels"), 0);
            for (std::size_t i = adsBefore; i < AdsManager::calls().size(); ++i)
                EXPECT_TRUE(AdsManager::calls()[i].find("Banner") != std::string::npos) << AdsManager::calls()[i];
        } else {
            EXPECT_EQ(s.panel(), "rateus");
            EXPECT_NE(filesIn(s.ctx.dataDir()), before);
            EXPECT_GT(store.getInt("coins"), 0);
        }
    }
    // A crash and a continue in practice keep the lives.
    PracticeOn on;
    LevelScene s;
    ASSERT_EQ(s.load({2, 0, 3}), "");
    s.ctx.runSeconds(1);
    s.level().LevelFail();
    s.ctx.runSeconds(1);
    ASSERT_EQ(s.panel(), "fail");
    s.level().GameButtonDesign("continue");
    s.ctx.runFrames(2);
    EXPECT_EQ(MainMenu::Currentlives, 3);
    EXPECT_TRUE(levelsave::written().empty()) << levelsave::written().dump();
}

// A finished ride watched from the complete panel: the level is re-ridden from its recorded
// inputs to its own complete panel, ending in the state the ride ended in; nothing is paid,
// stored or counted again. The back key skips to the panel.
TEST(WatchRide, ReplaysTheRideToItsEndAndPaysNothingTwice) {
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "skipped with the back key" : "watched to the end");
        LevelScene s;
        ASSERT_EQ(s.load({2, 1, 4}), "");
        scriptRide(*s.in);
        ASSERT_TRUE(s.ctx.runUntil([&] { return s.panel() == "complete"; }, 40));
        const std::uint64_t end = momentOf(s).hash;
        const int coins = s.ctx.engine().service<SettingsStore>()->getInt("coins");
        ASSERT_GT(coins, 0);
        const nlohmann::ordered_json written = levelsave::written();
        const std::size_t ads = AdsManager::calls().size();
        const int finishCoins = BodyTrigger::coinsAwarded;
        s.ctx.runFrames(10);  // the player looks at the panel a moment
        s.level().WatchRide();
        s.ctx.runFrames(1);
        ASSERT_TRUE(practice(s).watching());
        EXPECT_EQ(s.panel(), "none") << "the ride starts again";
        int frames = 1;
        if (skip) {
            s.ctx.runFrames(30);
            frames += 30;
            s.in->tapKey(Key::Escape, s.in->nextFrame());
        }
        while (practice(s).watching() && frames < 60 * 40) {
            s.ctx.runFrames(1);
            ++frames;
        }
        EXPECT_FALSE(practice(s).watching());
        EXPECT_EQ(s.panel(), "complete") << "back on the panel";
        if (skip) {
            EXPECT_LT(frames, 40) << "the back key skipped the ride";
        }
        // The world is where the ride left it when its panel came up.
        EXPECT_EQ(momentOf(s).hash, end);
        EXPECT_EQ(BodyTrigger::coinsAwarded, finishCoins) << "the panel shows the same result";
        EXPECT_EQ(s.ctx.engine().service<SettingsStore>()->getInt("coins"), coins) << "paid once";
        EXPECT_EQ(levelsave::written(), written) << "nothing stored again";
        for (std::size_t i = ads; i < AdsManager::calls().size(); ++i)
            EXPECT_TRUE(AdsManager::calls()[i].find("Banner") != std::string::npos)
                << "no ad for the watched finish: " << AdsManager::calls()[i];
        EXPECT_FALSE(Practice::watching);
        // The panel works as before.
        s.level().GameButtonDesign("restart");
        s.ctx.runFrames(2);
        EXPECT_EQ(s.level().phase(), "countdown");
    }
}

// The back key early in a long watched ride (one that did not finish: the watch ends 10 s after
// the recording): the rest is replayed a share a drawn frame with "SKIP  n%" and the bar, and
// the world ends where watching it to the end leaves it.
TEST(WatchRide, ALongRideSkippedGoesOnOverDrawnFramesToTheSameEnd) {
    std::uint64_t ends[2] = {0, 0};
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "skipped" : "watched to the end");
        LevelScene s;
        ASSERT_EQ(s.load({2, 1, 4}, "long_level.json"), "");
        s.in->keyDown(Key::UpArrow, 0);
        s.ctx.runFrames(1500);
        ASSERT_TRUE(practice(s).watch());
        s.ctx.runFrames(30);
        if (skip) s.in->tapKey(Key::Escape, s.in->nextFrame());
        std::vector<std::string> shown;
        int drawn = 0;
        while (practice(s).watching() && drawn < 60 * 40) {
            const long long before = s.ctx.engine().frames();
            s.ctx.runFrames(1);
            EXPECT_EQ(s.ctx.engine().frames(), before + 1);
            ++drawn;
            GameObject* label = s.ctx.engine().world().findIncludingInactive("Rewind Time");
            if (label && label->activeInHierarchy()) shown.push_back(label->getComponent<Text>()->text);
        }
        EXPECT_FALSE(practice(s).watching());
        ends[skip] = momentOf(s).hash;
        EXPECT_FALSE(s.ctx.engine().world().findIncludingInactive("Rewind Progress")->activeSelf());
        EXPECT_FALSE(s.ctx.engine().hasFrameDriver());
        if (!skip) {
            EXPECT_TRUE(shown.empty());
            continue;
        }
        // 1470 frames of ride and some 600 of its tail, 480 a frame: the back key's frame (the
        // first share), three that show how far it is, and the last.
        EXPECT_EQ(drawn, 5);
        ASSERT_EQ(shown.size(), 3u);
        EXPECT_EQ(shown.front(), "SKIP  66%");
        EXPECT_EQ(shown.back(), "SKIP  100%") << "the ride is done, its tail is not";
    }
    EXPECT_EQ(ends[1], ends[0]);
}

}  // namespace
}  // namespace vt::test
