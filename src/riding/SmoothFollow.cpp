/*
 * Eases the camera's height and heading from its own current values, but applies the distance in
 * full, so the camera lags only in climb and turn. With no target it stays where it is.
 */
#include "riding/SmoothFollow.h"

#include <cmath>

#include "platform/loop/Engine.h"
#include "platform/scene/Registry.h"

// From 350 to 10, delta goes from -340 to 20, so t = 0.5 gives 360. The result is not wrapped back
// into 0-360.
float lerpAngleDegrees(float from, float to, float t) {
    float delta = std::fmod(to - from, 360.0f);
    if (delta < 0) delta += 360.0f;
    if (delta > 180.0f) delta -= 360.0f;
    return from + delta * vt::clampf(t, 0, 1);
}

void SmoothFollow::lateUpdate() {
    vt::GameObject* t = target.get();
    if (!t) return;
    const float dt = engine().time().deltaTime();
    vt::Transform& self = transform();
    const vt::Vec3 targetPos = t->transform().position();

    const float wantedHeight = targetPos.y + height;
    const float heading = lerpAngleDegrees(self.eulerAngles().y, kHeading, rotationDamping * dt);
    const float currentHeight = vt::lerpf(self.position().y, wantedHeight, heightDamping * dt);

    const vt::Vec3 back = vt::Quat::euler({0, heading, 0}) * vt::Vec3::forward();
    vt::Vec3 pos = targetPos - back * distance;
    // back is level, so the height comes from the eased value alone.
    pos.y = currentHeight;
    self.setPosition(pos);
    self.lookAt(targetPos, vt::Vec3::up());
}

VT_COMPONENT(SmoothFollow) {
    t.field("target", &SmoothFollow::target);
    t.field("distance", &SmoothFollow::distance);
    t.field("height", &SmoothFollow::height);
    t.field("heightDamping", &SmoothFollow::heightDamping);
    t.field("rotationDamping", &SmoothFollow::rotationDamping);
}
