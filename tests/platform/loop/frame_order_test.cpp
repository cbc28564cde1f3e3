// The engine's call order: creation, one frame's phases, and objects made or destroyed mid-frame.
#include <gtest/gtest.h>

#include "Recorder.h"
#include "SceneTestContext.h"
#include "platform/scene/SceneManager.h"

namespace vt::test {
namespace {

// Checks what the engine calls, and in what order, as frames are run one at a time. Recorder
// components append a line such as "A:update" to the list behind calls(), which all tests share;
// each test empties it first, and takeCalls() drains it so that a comparison sees only what
// happened since the last one. At 50 frames a second each frame holds exactly one fixed step,
// which makes the expected lists exact. The later tests count calls on small engine systems
// instead, to tell live, replayed and presented frames apart.
app::Options at50fps() {
    app::Options o;
    o.fps = 50;  // exactly one fixed step per frame
    return o;
}

// The plain auto makes a copy, so the result survives the clear() of the shared list.
std::vector<std::string> takeCalls() {
    auto out = calls();
    calls().clear();
    return out;
}

TEST(FrameOrder, CreationThenEachFramesPhasesInOrder) {
    SceneTestContext ctx(at50fps());
    // Making the context, or an earlier test, may have left lines in the shared list.
    calls().clear();
    ASSERT_EQ(ctx.loadJson(R"({"objects": [
        {"name": "A", "components": [{"type": "Recorder", "label": "A", "invokeDelay": 0,
                                      "routineAtStart": true, "spawnAtFrame": 2}]},
        {"name": "B", "components": [{"type": "Recorder", "label": "B", "destroySelfAtFrame": 2}]}
    ]})"),
              "");
    struct Step {
        const char* when;
        std::vector<std::string> expected;
    };
    // In frame 1 each object's start runs to its end before the next one's, so the sequence A
    // begins in start comes before B:start. The call with delay 0 runs after the updates and
    // before the late calls, and so does a sequence that waited a frame. A child made during frame
    // 2's updates gets no start, update or late call until frame 3, where its start precedes the
    // fixed step.
    const std::vector<Step> steps = {
        {"load", {"A:awake", "A:enable", "B:awake", "B:enable"}},
        {"frame 1",
         {"A:start", "A:sequence-begin", "B:start", "A:fixed", "B:fixed", "A:update", "B:update", "A:scheduled",
          "A:late", "B:late"}},
        // A spawns a child during its update (awake/enable at once); B asks for its own end, keeps
        // its late call and goes at the end of the frame.
        {"frame 2",
         {"A:fixed", "B:fixed", "A:update", "A-child:awake", "A-child:enable", "B:update", "A:sequence-after-frame",
          "A:late", "B:late", "B:disable", "B:destroy"}},
        {"frame 3",
         {"A-child:start", "A:fixed", "A-child:fixed", "A:update", "A-child:update", "A:late", "A-child:late"}},
    };
    for (const Step& s : steps) {
        // The "load" step checks what loadJson() has already caused, so no frame is run for it.
        if (std::string(s.when) != "load") ctx.runFrames(1);
        EXPECT_EQ(takeCalls(), s.expected) << s.when;
    }
    EXPECT_EQ(ctx.find("B"), nullptr);
}

// While inactive the object gets no calls at all, not even awake. With recordFrames off the
// per-frame calls stay out of the list, leaving just the lifecycle ones.
TEST(FrameOrder, InactiveObjectIsCreatedWhenFirstActivated) {
    SceneTestContext ctx(at50fps());
    calls().clear();
    ASSERT_EQ(ctx.loadJson(R"({"objects": [
        {"name": "Sleeper", "active": false, "components": [{"type": "Recorder", "label": "S", "recordFrames": false}]}
    ]})"),
              "");
    ctx.runFrames(3);
    EXPECT_TRUE(takeCalls().empty());
    // The search has to include inactive objects, as this one has not been activated yet.
    GameObject* s = ctx.world().findIncludingInactive("Sleeper");
    ASSERT_NE(s, nullptr);
    s->setActive(true);
    // Awake and enable come inside setActive(), before another frame runs; start waits for the
    // next frame.
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"S:awake", "S:enable"}));
    ctx.runFrames(1);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"S:start"}));
    s->setActive(false);
    s->setActive(true);
    // Awake belongs to the first activation only; switching off and on again repeats just disable
    // and enable.
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"S:disable", "S:enable"}));
}

TEST(FrameOrder, DisabledComponentGetsAwakeButNotStartUntilEnabled) {
    SceneTestContext ctx(at50fps());
    calls().clear();
    ASSERT_EQ(ctx.loadJson(R"({"objects": [
        {"name": "O", "components": [{"type": "Recorder", "label": "O", "enabled": false}]}
    ]})"),
              "");
    ctx.runFrames(2);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"O:awake"}));
    ctx.component<Recorder>("O")->setEnabled(true);
    ctx.runFrames(1);
    // The enabled component is started and takes part in the fixed step, update and late call of
    // that same frame.
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"O:enable", "O:start", "O:fixed", "O:update", "O:late"}));
}

// Fixed steps depend on scaled time, updates on the number of frames.
TEST(FrameOrder, FixedStepsFollowScaledTime) {
    struct Case {
        double fps;
        float scale;
        int frames;
        int expectedSteps;
    };
    // A step is 0.02 s. At 25 fps a frame lasts 0.04 s and holds two steps, so 25 frames give 50.
    // At 60 fps some frames hold none, but 60 frames still make one second and 50 steps. At scale
    // 0.5, 50 frames are half a second of game time: 25 steps.
    const Case cases[] = {
        {50, 1, 50, 50}, {100, 1, 100, 50}, {25, 1, 25, 50}, {60, 1, 60, 50}, {50, 0.5f, 50, 25}, {50, 0, 50, 0},
    };
    for (const Case& c : cases) {
        app::Options o;
        o.fps = c.fps;
        SceneTestContext ctx(o);
        ASSERT_EQ(ctx.loadJson(
                      R"({"objects": [{"name": "O", "components": [{"type": "Recorder", "recordFrames": false}]}]})"),
                  "");
        ctx.engine().time().setTimeScale(c.scale);
        ctx.runFrames(c.frames);
        auto* r = ctx.component<Recorder>("O");
        EXPECT_EQ(r->fixedSteps, c.expectedSteps) << "fps " << c.fps << " scale " << c.scale;
        // Updates run once a frame whatever the scale, even at 0.
        EXPECT_EQ(r->updates, c.frames);
    }
    calls().clear();
}

TEST(FrameOrder, DeltaTimeIsCappedAndFixedInsideSteps) {
    SceneTestContext ctx;
    ctx.engine().time().setMaximumDeltaTime(0.1f);
    ctx.engine().frame(5.0f);
    EXPECT_FLOAT_EQ(ctx.engine().time().deltaTime(), 0.1f);
    // The clock moves by the capped 0.1 s, not by the 5 s handed in, so a long stall is dropped
    // rather than carried into game time.
    EXPECT_NEAR(ctx.engine().time().time(), 0.1, 1e-6);
}

// A system replaced as a service leaves the frame: only the new one is driven afterwards.
TEST(FrameOrder, AReplacedSystemIsNoLongerDriven) {
    struct Counting : EngineSystem {
        int renders = 0;
        void render() override { ++renders; }
    };
    SceneTestContext ctx;
    auto first = std::make_shared<Counting>();
    auto second = std::make_shared<Counting>();
    ctx.engine().provide<Counting>(first);
    ctx.runFrames(1);
    // Provided under the same type, so it takes the first one's place. The test's own pointer
    // keeps the first alive so that its count can still be read.
    ctx.engine().provide<Counting>(second);
    ctx.runFrames(2);
    EXPECT_EQ(first->renders, 1);
    EXPECT_EQ(second->renders, 2);
}

// A replayed frame (practice rewinds) runs the game's phases exactly as a live frame does and
// leaves out the systems that face the player; a frame driver takes frame() over and runs the
// frames it wants; a scene replaced between frames ends like a frame's load.
TEST(FrameOrder, ReplayedFramesAndTheFrameDriver) {
    struct Counting : EngineSystem {
        bool player = false;
        int polls = 0, renders = 0, audio = 0, loads = 0;
        void pollInput() override { ++polls; }
        void render() override { ++renders; }
        void updateAudio() override { ++audio; }
        void sceneLoaded() override { ++loads; }
        bool facesPlayer() const override { return player; }
    };
    // A type of its own, because services are kept by type: a second Counting would replace the
    // first instead of running beside it.
    struct Facing : Counting {};
    SceneTestContext ctx(at50fps());
    auto game = std::make_shared<Counting>();
    auto facing = std::make_shared<Facing>();
    facing->player = true;
    ctx.engine().provide<Counting>(game);
    ctx.engine().provide<Facing>(facing);
    calls().clear();
    ASSERT_EQ(ctx.loadJson(R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "label": "A"}]}]})"), "");
    // Two frames get the one-time start out of the way, so the live frame recorded next holds only
    // calls that repeat.
    ctx.runFrames(2);
    takeCalls();
    ctx.runFrames(1);
    const std::vector<std::string> live = takeCalls();
    ASSERT_FALSE(live.empty());
    // 0.02 s is the length of a frame at 50 fps, so the replayed frame also holds one fixed step
    // and can match the live list.
    ctx.engine().runFrame(0.02f, true);
    EXPECT_EQ(takeCalls(), live) << "the game's calls of a replayed frame";
    EXPECT_FALSE(ctx.engine().replayingFrame());
    // Two warm-up frames, one live and one replayed make 4. The facing system misses the replayed
    // one and stays at 3.
    EXPECT_EQ(game->polls, 4);
    EXPECT_EQ(game->renders, 4);
    EXPECT_EQ(facing->polls, 3) << "no input taken in a replayed frame";
    EXPECT_EQ(facing->renders, 3) << "nothing drawn";
    EXPECT_EQ(facing->audio, 3) << "nothing heard";

    std::vector<bool> seen;
    ctx.engine().setFrameDriver([&](float dt) {
        seen.push_back(ctx.engine().replayingFrame());
        ctx.engine().runFrame(dt, true);
        ctx.engine().runFrame(dt, true);
        ctx.engine().runFrame(dt);
        // The driver removes itself from inside its own call. This is its last statement, so
        // nothing it captured is used afterwards.
        ctx.engine().setFrameDriver(nullptr);
    });
    // Two counters: engine().frames() counts drawn frames, time().frameCount() simulated ones. The
    // driver's two replayed frames and one live frame move them by 1 and 3.
    const long long before = ctx.engine().frames();
    const long long simulatedBefore = ctx.engine().time().frameCount();
    ctx.runFrames(1);
    EXPECT_EQ(ctx.engine().time().frameCount(), simulatedBefore + 3) << "the driver ran three frames for one";
    EXPECT_EQ(ctx.engine().frames(), before + 1) << "one of them drawn: replayed frames are not counted";
    EXPECT_EQ(facing->renders, 4);
    EXPECT_FALSE(ctx.engine().hasFrameDriver()) << "it cleared itself";
    ctx.runFrames(1);
    EXPECT_EQ(ctx.engine().frames(), before + 2);

    std::string error;
    const int index = ctx.engine().scenes().indexOf("testtrack");
    ASSERT_GE(index, 0);
    const int gameRenders = game->renders;
    ASSERT_TRUE(ctx.engine().loadSceneBetweenFrames(index, &error)) << error;
    // The count is 1, not 2: the loadJson() above does not reach sceneLoaded(), while loading a
    // scene by index does.
    EXPECT_EQ(game->loads, 1);
    EXPECT_EQ(facing->loads, 1);
    EXPECT_EQ(game->renders, gameRenders + 1) << "the load's frame ends";
    EXPECT_EQ(facing->renders, 5) << "without drawing";
    EXPECT_FALSE(ctx.engine().loadSceneBetweenFrames(999, &error));
}

// A presented frame (a long rewind's progress) polls the input backends and draws, and runs
// nothing of the game: no behaviour call, the clock and the simulation's frame count stand still.
// A focus change never reaches the game in a replayed frame: it waits for the next live one.
TEST(FrameOrder, PresentedFramesAndFocusChangesDuringReplayedFrames) {
    struct Counting : EngineSystem {
        bool player = false;
        int polls = 0, renders = 0, audio = 0;
        void pollInput() override { ++polls; }
        void render() override { ++renders; }
        void updateAudio() override { ++audio; }
        bool facesPlayer() const override { return player; }
    };
    // Again a separate type, so that both systems stay provided.
    struct Facing : Counting {};
    // Keeps each value delivered, so the tests below can check both the value and how often it
    // came.
    struct Focus : Behaviour {
        std::vector<bool> seen;
        void onApplicationFocus(bool f) override { seen.push_back(f); }
    };
    SceneTestContext ctx(at50fps());
    auto game = std::make_shared<Counting>();
    auto facing = std::make_shared<Facing>();
    facing->player = true;
    ctx.engine().provide<Counting>(game);
    ctx.engine().provide<Facing>(facing);
    ASSERT_EQ(ctx.loadJson(R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "label": "A"}]}]})"), "");
    Focus& focus = ctx.world().createObject("F").addComponent<Focus>();
    ctx.runFrames(3);
    calls().clear();
    // Taken after three ordinary frames, so there is a running clock to hold still.
    const Time::Clock clock = ctx.engine().time().clock();
    const long long simulated = ctx.engine().time().frameCount();
    const long long drawn = ctx.engine().frames();
    const int gamePolls = game->polls, gameRenders = game->renders;
    const int facingPolls = facing->polls, facingRenders = facing->renders, facingAudio = facing->audio;

    ctx.engine().presentFrame(0.02f);
    ctx.engine().presentFrame(0.02f);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(calls().empty()) << "no behaviour ran: " << calls().front();
    const Time::Clock after = ctx.engine().time().clock();
    // Compared exactly: a presented frame must not touch the clock, not even by a rounding error.
    EXPECT_EQ(after.time, clock.time);
    EXPECT_EQ(after.fixedTime, clock.fixedTime);
    EXPECT_EQ(after.accumulator, clock.accumulator);
    EXPECT_EQ(ctx.engine().time().frameCount(), simulated);
    EXPECT_EQ(ctx.engine().frames(), drawn + 2) << "both were drawn";
    // The game's system is not even polled; only systems that face the player take part.
    EXPECT_EQ(game->polls, gamePolls);
    EXPECT_EQ(game->renders, gameRenders);
    EXPECT_EQ(facing->polls, facingPolls + 2) << "the window's events are taken";
    EXPECT_EQ(facing->renders, facingRenders + 2);
    EXPECT_EQ(facing->audio, facingAudio) << "nothing heard";

    ctx.engine().setApplicationFocus(false);
    ctx.engine().runFrame(0.02f, true);
    ctx.engine().runFrame(0.02f, true);
    EXPECT_TRUE(focus.seen.empty()) << "the replayed frames leave the focus change for the player's frame";
    ctx.runFrames(1);
    // The change was held over both replayed frames and arrives once, in the first live one.
    EXPECT_EQ(focus.seen, std::vector<bool>{false});
    ctx.runFrames(1);
    EXPECT_EQ(focus.seen.size(), 1u) << "delivered once";
}

}  // namespace
}  // namespace vt::test
