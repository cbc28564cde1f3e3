#pragma once
// Flat side view: the camera tracks its target in x and y and keeps its own depth and
// orientation. The bike sets `target` to its frame at set-up and to the rider at a crash.
//   {"type": "CameraFollow2D", "target": "Bike/Frame"}
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

class CameraFollow2D : public vt::Behaviour {
public:
    vt::Ref<vt::GameObject> target;
    vt::Ref<vt::GameObject> cam;  // the camera object itself, taken at start

protected:
    void start() override;
    void update() override;
};
