/*
 * Turns the engine's calls on a Recorder into "label:event" lines in one shared list. Optional
 * fields make start schedule Ping or launch a coroutine, and make update spawn a child or destroy
 * its own object on a chosen frame. The list lasts for the whole process and is not cleared here,
 * so leftover lines from an earlier test stay in it.
 */
#include "Recorder.h"

#include "platform/core/World.h"
#include "platform/loop/Engine.h"
#include "platform/scene/Registry.h"

namespace vt::test {

std::vector<std::string>& calls() {
    static std::vector<std::string> list;
    return list;
}

void Recorder::start() {
    note("start");
    // A delay of 0 still schedules Ping; only a negative one, such as the default -1, turns it
    // off.
    if (invokeDelay >= 0) invoke("Ping", invokeDelay);
    if (routineAtStart) startRoutine(sequence());
}

void Recorder::update() {
    ++updates;
    if (recordFrames) note("update");
    long long f = engine().frames();
    if (f == spawnAtFrame) {
        GameObject& child = world().createObject(label + "-child");
        child.setActive(false);  // so the label is set before awake
        auto& r = child.addComponent<Recorder>();
        r.label = label + "-child";
        child.setActive(true);
    }
    if (f == destroySelfAtFrame) world().destroy(gameObject());
}

Routine Recorder::sequence() {
    note("sequence-begin");
    co_await nextFrame();
    note("sequence-after-frame");
    co_await waitSeconds(0.1);
    note("sequence-end");
}

}  // namespace vt::test

namespace vt::test {
VT_COMPONENT(Recorder) {
    t.field("label", &Recorder::label);
    t.field("recordFrames", &Recorder::recordFrames);
    t.field("spawnAtFrame", &Recorder::spawnAtFrame);
    t.field("destroySelfAtFrame", &Recorder::destroySelfAtFrame);
    t.field("invokeDelay", &Recorder::invokeDelay);
    t.field("routineAtStart", &Recorder::routineAtStart);
    t.method("Ping", &Recorder::Ping);
}
}  // namespace vt::test
