#pragma once
// Chase view: the camera stays `distance` behind its target along a fixed compass heading of 42
// degrees, eases toward `height` above it and looks at it. Runs after every per-frame update so
// it sees where the bike ended up this frame.
//   {"type": "SmoothFollow", "target": "Bike/Frame", "distance": 10, "height": 5}
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

class SmoothFollow : public vt::Behaviour {
public:
    // The heading the camera turns toward, whatever the target's own heading.
    static constexpr float kHeading = 42.0f;

    vt::Ref<vt::GameObject> target;
    float distance = 10;
    float height = 5;
    float heightDamping = 2;
    float rotationDamping = 3;

protected:
    void lateUpdate() override;
};

// Interpolates angles in degrees along the shorter arc; t is clamped to 0..1.
float lerpAngleDegrees(float from, float to, float t);
