/*
 * Adds keyboard shortcuts for boosting and for switching the main camera between chase and side
 * view. The switch hands the followed target from one camera component to the other and tells the
 * bike which view is active.
 */
#include "riding/testtrack/TestTrackKeys.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/scene/Registry.h"
#include "riding/CameraFollow2D.h"
#include "riding/Motorcycle_Controller.h"
#include "riding/SmoothFollow.h"

// Returns null without logging; callers skip the bike part.
Motorcycle_Controller* TestTrackKeys::bike() const {
    vt::GameObject* o = world().findWithTag("OurPlayer");
    return o ? o->getComponent<Motorcycle_Controller>() : nullptr;
}

void TestTrackKeys::update() {
    auto* in = engine().service<vt::Input>();
    if (!in) return;
    if (in->getKeyDown(vt::Key::LeftShift) || in->getKeyDown(vt::Key::N))
        if (auto* mc = bike()) mc->isNos = true;
    if (in->getKeyDown(vt::Key::F1)) ToggleCamera();
}

void TestTrackKeys::ToggleCamera() {
    vt::GameObject* cam = world().mainCamera();
    auto* chase = cam ? cam->getComponent<SmoothFollow>() : nullptr;
    auto* side = cam ? cam->getComponent<CameraFollow2D>() : nullptr;
    if (!chase || !side) {
        vt::log().write("TestTrackKeys: the main camera needs SmoothFollow and CameraFollow2D");
        return;
    }
    // The chase component's state decides the direction, and setting both from it leaves exactly
    // one enabled.
    const bool toSide = chase->enabled();
    vt::Ref<vt::GameObject> target = toSide ? chase->target : side->target;
    chase->setEnabled(!toSide);
    side->setEnabled(toSide);
    if (toSide) {
        side->target = target;
        side->cam = cam;
        // If the target is gone, the camera keeps its own x and y and only its depth and rotation
        // change.
        vt::Vec3 p = target ? target->transform().position() : cam->transform().position();
        cam->transform().setPositionAndRotation({p.x, p.y, sideDepth}, vt::Quat::identity());
    } else {
        // No repositioning is needed here, as SmoothFollow places the camera itself in its next
        // late update.
        chase->target = target;
    }
    if (auto* mc = bike()) mc->is2D = toSide;
}

VT_COMPONENT(TestTrackKeys) {
    t.field("sideDepth", &TestTrackKeys::sideDepth);
    t.method("ToggleCamera", &TestTrackKeys::ToggleCamera);
}
