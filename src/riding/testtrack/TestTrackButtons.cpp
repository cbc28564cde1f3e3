/*
 * Passes button events on as flags on the tagged bike; the controller acts on them in its own
 * passes, so nothing moves during the call itself.
 */
#include "riding/testtrack/TestTrackButtons.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/scene/Registry.h"
#include "riding/Motorcycle_Controller.h"

// Logs and returns null when no bike is found, and the callers then drop the press.
Motorcycle_Controller* TestTrackButtons::bike() const {
    vt::GameObject* o = world().findWithTag("OurPlayer");
    Motorcycle_Controller* mc = o ? o->getComponent<Motorcycle_Controller>() : nullptr;
    if (!mc) vt::log().write("TestTrackButtons: no bike tagged OurPlayer");
    return mc;
}

void TestTrackButtons::Throttle(bool held) {
    if (auto* mc = bike()) mc->isAccBtn = held;
}
void TestTrackButtons::Brake(bool held) {
    if (auto* mc = bike()) mc->isBrakeBtn = held;
}
void TestTrackButtons::LeanBack(bool held) {
    if (auto* mc = bike()) mc->isLeftBtn = held;
}
void TestTrackButtons::LeanForward(bool held) {
    if (auto* mc = bike()) mc->isRightBtn = held;
}
// The release is ignored, so letting go does not cancel a request already made.
void TestTrackButtons::Jump(bool pressed) {
    if (!pressed) return;
    if (auto* mc = bike()) mc->isJump = true;
}
void TestTrackButtons::Boost(bool pressed) {
    if (!pressed) return;
    if (auto* mc = bike()) mc->isNos = true;
}

// Scene button entries refer to these names, so renaming one means changing the scenes too.
VT_COMPONENT(TestTrackButtons) {
    t.method("Throttle", &TestTrackButtons::Throttle);
    t.method("Brake", &TestTrackButtons::Brake);
    t.method("LeanBack", &TestTrackButtons::LeanBack);
    t.method("LeanForward", &TestTrackButtons::LeanForward);
    t.method("Jump", &TestTrackButtons::Jump);
    t.method("Boost", &TestTrackButtons::Boost);
}
