// Scheduled calls and timed sequences: cancelling, stopping, time scale 0.
#include <gtest/gtest.h>

#include <algorithm>

#include "Recorder.h"
#include "SceneTestContext.h"
#include "platform/loop/Engine.h"

namespace vt::test {
namespace {

// Drives the engine's scheduler through its two kinds of delayed work, calls by name and coroutine
// sequences, and checks when they run and when they must not. Calls are queued on a Recorder,
// whose "O:scheduled" lines in the shared calls() list are counted here; sequences write the
// engine's frame number to a list owned by the test. Time passes only when a test runs frames or
// seconds. The last tests stop game time, by scale or by suspending, and check that pending work
// waits and is not lost.
int countOf(const std::string& what) {
    return static_cast<int>(std::count(calls().begin(), calls().end(), what));
}

// Loads one Recorder and runs a frame, so that it has started before a test queues anything. r
// belongs to the scene in ctx and is valid only while its object lives.
struct Fixture {
    SceneTestContext ctx;
    Recorder* r = nullptr;
    Fixture() {
        calls().clear();
        // EXPECT rather than ASSERT, because an ASSERT returns from the function and cannot be
        // used in a constructor.
        EXPECT_EQ(ctx.loadJson(R"({"objects": [{"name": "O", "components": [
            {"type": "Recorder", "label": "O", "recordFrames": false}]}]})"),
                  "");
        ctx.runFrames(1);
        r = ctx.component<Recorder>("O");
    }
};

TEST(Scheduling, SeveralPendingCallsRunOnceEachInDueOrder) {
    // The later call is queued first. After 0.3 s only the 0.2 s one has run, and after 0.6 s
    // both; two calls of one name are separate entries and do not replace each other.
    Fixture f;
    f.r->invoke("Ping", 0.5f);
    f.r->invoke("Ping", 0.2f);
    EXPECT_TRUE(f.r->isInvoking("Ping"));
    EXPECT_EQ(f.ctx.engine().scheduler().pendingCalls(), 2u);
    f.ctx.runSeconds(0.3);
    EXPECT_EQ(countOf("O:scheduled"), 1);
    EXPECT_TRUE(f.r->isInvoking("Ping"));
    f.ctx.runSeconds(0.3);
    EXPECT_EQ(countOf("O:scheduled"), 2);
    EXPECT_FALSE(f.r->isInvoking("Ping"));
}

TEST(Scheduling, CancelByNameAndCancelAll) {
    Fixture f;
    f.r->invoke("Ping", 0.1f);
    f.r->invoke("Other", 0.1f);
    f.r->cancelInvoke("Ping");
    EXPECT_FALSE(f.r->isInvoking("Ping"));
    EXPECT_TRUE(f.r->isInvoking("Other"));
    // Queued again so that two different names are pending when everything is cancelled.
    f.r->invoke("Ping", 0.1f);
    f.r->cancelInvoke();
    EXPECT_FALSE(f.r->isInvoking("Ping"));
    EXPECT_FALSE(f.r->isInvoking("Other"));
    f.ctx.runSeconds(0.5);
    EXPECT_EQ(countOf("O:scheduled"), 0);
}

TEST(Scheduling, UnknownMethodIsALogLineNotACrash) {
    Fixture f;
    f.r->invoke("NoSuchMethod", 0);
    // Two frames give the call with delay 0 time to come due.
    f.ctx.runFrames(2);
    EXPECT_TRUE(f.ctx.log().contains("has no method 'NoSuchMethod'"));
}

TEST(Scheduling, CallsOfADestroyedBehaviourNeverRun) {
    Fixture f;
    f.r->invoke("Ping", 0.1f);
    f.ctx.world().destroy(f.r->gameObject());
    f.ctx.runSeconds(0.5);
    EXPECT_EQ(countOf("O:scheduled"), 0);
    EXPECT_EQ(f.ctx.engine().scheduler().pendingCalls(), 0u);
}

// frames must be set before a routine starts, and the list must outlive it.
struct Steps : Behaviour {
    std::vector<long long>* frames;
    Routine run(int n) {
        for (int i = 0; i < n; ++i) {
            frames->push_back(engine().frames());
            // The number is stored before the wait, so the first entry comes from the frame that
            // starts the routine, and one more resume is needed after the last entry to leave the
            // loop.
            co_await nextFrame();
        }
    }
    Routine timed(double s) {
        co_await waitSeconds(s);
        // Negated, so the entry cannot be mistaken for one from run().
        frames->push_back(-engine().frames());
    }
};

TEST(TimedSequences, WaitOneFrameResumesInTheNextFrame) {
    SceneTestContext ctx;
    std::vector<long long> seen;
    GameObject& o = ctx.world().createObject("o");
    auto& s = o.addComponent<Steps>();
    s.frames = &seen;
    ctx.runFrames(1);
    s.startRoutine(s.run(3));  // runs now (frame 1), then frames 2 and 3
    ctx.runFrames(5);
    EXPECT_EQ(seen, (std::vector<long long>{1, 2, 3}));
    EXPECT_EQ(ctx.engine().scheduler().runningRoutines(), 0u);
}

TEST(TimedSequences, StoppedByStopAllAndByDestruction) {
    SceneTestContext ctx;
    std::vector<long long> seen;
    GameObject& a = ctx.world().createObject("a");
    GameObject& b = ctx.world().createObject("b");
    auto& sa = a.addComponent<Steps>();
    auto& sb = b.addComponent<Steps>();
    sa.frames = &seen;
    sb.frames = &seen;
    ctx.runFrames(1);
    sa.startRoutine(sa.run(100));
    sb.startRoutine(sb.run(100));
    EXPECT_EQ(ctx.engine().scheduler().runningRoutines(), 2u);
    // Stopping takes effect at once, while the destruction of b waits for the end of the frame,
    // which is why the list is cleared only after one more frame.
    sa.stopAllRoutines();
    ctx.world().destroy(b);
    ctx.runFrames(1);  // b's sequence may take its frame-2 step before b goes at the frame's end
    seen.clear();
    ctx.runFrames(5);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(ctx.engine().scheduler().runningRoutines(), 0u);
}

TEST(TimeScaleZero, StopsStepsCallsAndSequencesButNotFrames) {
    SceneTestContext ctx;
    std::vector<long long> seen;
    calls().clear();
    ASSERT_EQ(ctx.loadJson(R"({"objects": [{"name": "O", "components": [
        {"type": "Recorder", "label": "O", "recordFrames": false}]}]})"),
              "");
    ctx.runFrames(1);
    auto* r = ctx.component<Recorder>("O");
    auto& s = r->gameObject().addComponent<Steps>();
    s.frames = &seen;
    ctx.runFrames(1);
    r->invoke("Ping", 0.5f);
    s.startRoutine(s.timed(0.5));
    ctx.runSeconds(0.25);
    int stepsBefore = r->fixedSteps, updatesBefore = r->updates;
    double timeBefore = ctx.engine().time().time();

    ctx.engine().time().setTimeScale(0);
    ctx.runSeconds(2);
    EXPECT_EQ(r->fixedSteps, stepsBefore);
    // Updates do not stop: 2 s at 60 frames a second are 120 of them.
    EXPECT_EQ(r->updates, updatesBefore + 120);
    EXPECT_EQ(ctx.engine().time().time(), timeBefore);
    EXPECT_EQ(countOf("O:scheduled"), 0);
    EXPECT_TRUE(seen.empty());

    // Back to 1: both were a quarter second from due and run after that much more.
    ctx.engine().time().setTimeScale(1);
    // 0.25 + 0.2 = 0.45 s is still short of 0.5; the next 0.1 s passes it. The paused 2 s count
    // for nothing.
    ctx.runSeconds(0.2);
    EXPECT_EQ(countOf("O:scheduled"), 0);
    EXPECT_TRUE(seen.empty());
    ctx.runSeconds(0.1);
    EXPECT_EQ(countOf("O:scheduled"), 1);
    EXPECT_EQ(seen.size(), 1u);
    // About 0.3 s at 0.02 s a step is 15 steps; asking for more than 10 leaves room for rounding.
    EXPECT_GT(r->fixedSteps, stepsBefore + 10);
}

// Stricter than time scale 0: updates stop as well, and only unscaled time goes on.
TEST(Suspended, FramesOnlyTakeInputAndDrawUntilResumed) {
    Fixture f;
    f.r->invoke("Ping", 0.1f);
    Ref<GameObject> doomed = &f.ctx.world().createObject("Doomed");
    // Asked for before suspending, so it is still pending when the frames stop doing the game's
    // work. The Ref turns false once the object is really gone.
    f.ctx.world().destroy(*doomed);
    const int steps = f.r->fixedSteps, updates = f.r->updates;
    const double t = f.ctx.engine().time().time(), real = f.ctx.engine().time().unscaledTime();
    f.ctx.engine().setSuspended(true);
    f.ctx.runSeconds(1);
    EXPECT_EQ(f.r->fixedSteps, steps);
    EXPECT_EQ(f.r->updates, updates);
    EXPECT_EQ(f.ctx.engine().time().time(), t);
    EXPECT_NEAR(f.ctx.engine().time().unscaledTime(), real + 1, 1e-6);
    EXPECT_EQ(countOf("O:scheduled"), 0);
    EXPECT_TRUE(doomed) << "destruction waits too";
    f.ctx.engine().setSuspended(false);
    f.ctx.runSeconds(0.2);
    EXPECT_EQ(countOf("O:scheduled"), 1);
    EXPECT_FALSE(doomed);
    EXPECT_GT(f.r->updates, updates);
}

}  // namespace
}  // namespace vt::test
